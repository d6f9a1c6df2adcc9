// The live effects engine's timer, its tabs, the beam settings and the preview.
#include "core/settings_slots.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "ui/main_window/undo_merge.h"
#include "output/effects_engine.h"
#include "ui/main_window/base_form.h"
#include "ui/toolkit/window_place.h"
#include "ui/views/laser_preview.h"
#include "ui/windows/laser_output_form.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>

namespace {
QString Num(int64_t v)
{
    return QString::number(v);
}

QString RotateText(int position)
{
    return QCoreApplication::translate("TBaseForm", "Поворот на %1 гр").arg(position - 127);
}

QString BeamSpeedText(int position)
{
    return QCoreApplication::translate("TBaseForm", "Скор.луча %1").arg(position);
}

// A caption label and, to its right, the label that shows a bar's value.
QLabel* CaptionAndValue(QWidget* parent, int y, const QString& caption, const QString& valueName, int value,
                        int valueX = 170)
{
    QLabel* text = MakeLabel(QString(), caption, parent);
    text->setGeometry(8, y, valueX - 10, 16);
    QLabel* shown = MakeLabel(valueName, Num(value), parent);
    shown->setGeometry(valueX, y, 50, 16);
    return shown;
}

TScrollBar* Bar(QWidget* parent, const char* name, int min, int max, int position, int y, int pageStep,
                const QString& hint = QString(), int x = 8, int width = 216)
{
    auto* bar = new TScrollBar(QString::fromLatin1(name), min, max, position, pageStep, parent);
    bar->setGeometry(x, y, width, 16);
    if (!hint.isEmpty())
        bar->setToolTip(hint);
    return bar;
}

int32_t Slot01(bool on)
{
    return on ? 1 : 0;
}
} // namespace

void TBaseForm::buildEffects()
{
    // Tab "Вращение"
    RadioGroupRotate = new TRadioGroup(
        QStringLiteral("RadioGroupRotate"), QString(),
        {tr("Выключено"), tr("Против часовой стрелки"), tr("По часовой стрелке"),
         tr("Колебания")},
        TabSheetRotate);
    RadioGroupRotate->setGeometry(8, 6, 216, 100);
    RadioGroupRotate->setItemIndex(0);
    LabelSpeedRotate = CaptionAndValue(TabSheetRotate, 118, tr("Cкорость вращения "),
                                       QStringLiteral("LabelSpeedRotate"), 1);
    ScrollBarSpeedRotate = Bar(TabSheetRotate, "ScrollBarSpeedRotate", 1, 10, 1, 136, 1,
                               tr("Скорость вращения фигуры"));
    LabelRotateKoleb = CaptionAndValue(TabSheetRotate, 166, tr("Амплитуда колебаний "),
                                       QStringLiteral("LabelRotateKoleb"), 20);
    ScrollBarRotateKoleb = Bar(TabSheetRotate, "ScrollBarRotateKoleb", 1, 100, 20, 184, 10,
                               tr("Амплитуда качания"));

    // Tab "Движение"
    CheckBoxSdwig = new TCheckBox(QStringLiteral("CheckBoxSdwig"), tr("Включить \\ Выключить "), false,
                                  TabSheetMove);
    CheckBoxSdwig->setGeometry(8, 6, 216, 20);
    LabelMovelevelX = CaptionAndValue(TabSheetMove, 32, tr("Величина изменения X ="),
                                      QStringLiteral("LabelMovelevelX"), 22);
    ScrollBarMoveLevelX = Bar(TabSheetMove, "ScrollBarMoveLevelX", 1, 100, 22, 50, 10);
    LabelMovelevelY = CaptionAndValue(TabSheetMove, 72, tr("Величина изменения Y ="),
                                      QStringLiteral("LabelMovelevelY"), 20);
    ScrollBarMoveLevelY = Bar(TabSheetMove, "ScrollBarMoveLevelY", 1, 100, 20, 90, 10);
    CheckBoxMoveTogez = new TCheckBox(QStringLiteral("CheckBoxMoveTogez"), tr("Менять величину вместе "),
                                      true, TabSheetMove);
    CheckBoxMoveTogez->setGeometry(8, 112, 216, 20);
    LabelMoveSpeedX = CaptionAndValue(TabSheetMove, 140, tr("Cкорость смещения по X ="),
                                      QStringLiteral("LabelMoveSpeedX"), 20);
    ScrollBarMoveSpeedX = Bar(TabSheetMove, "ScrollBarMoveSpeedX", 1, 100, 20, 158, 10);
    LabelMoveSpeedY = CaptionAndValue(TabSheetMove, 180, tr("Cкорость смещения по Y = "),
                                      QStringLiteral("LabelMoveSpeedY"), 20);
    ScrollBarMoveSpeedY = Bar(TabSheetMove, "ScrollBarMoveSpeedY", 1, 100, 20, 198, 10);

    // Tab "Размеры"
    RadioGroupEffekt = new TRadioGroup(
        QStringLiteral("RadioGroupEffekt"), QString(),
        {tr("Выключено"), tr("Менять раздельно"), tr("Meнять вместе")},
        TabSheetSize);
    RadioGroupEffekt->setGeometry(8, 6, 216, 80);
    RadioGroupEffekt->setItemIndex(0);
    LabelXlevelEffekt = CaptionAndValue(TabSheetSize, 94, tr("Уровень изменения Х = "),
                                        QStringLiteral("LabelXlevelEffekt"), 30);
    ScrollBarEffectXlevel = Bar(TabSheetSize, "ScrollBarEffectXlevel", 1, 100, 30, 112, 10);
    LabelYlevelEffekt = CaptionAndValue(TabSheetSize, 134, tr("Уровень изменения Y = "),
                                        QStringLiteral("LabelYlevelEffekt"), 30);
    ScrollBarEffectYlevel = Bar(TabSheetSize, "ScrollBarEffectYlevel", 1, 100, 30, 152, 10);
    LabelSpeedEffekt = CaptionAndValue(TabSheetSize, 174, tr("Cкорость изменения  X = "),
                                       QStringLiteral("LabelSpeedEffekt"), 3);
    ScrollBarSpeedEffekt = Bar(TabSheetSize, "ScrollBarSpeedEffekt", 1, 10, 3, 192, 1);
    LabelEffOption = CaptionAndValue(TabSheetSize, 214, tr("Cкорость изменения  Y = "),
                                     QStringLiteral("LabelEffOption"), 3);
    ScrollBarEffOption = Bar(TabSheetSize, "ScrollBarEffOption", 1, 10, 3, 232, 1);

    // Group "Установки луча " (its bottom, y 320 .. 367, holds the two INI buttons)
    const QString invertHint = tr("Инвертировать сигнал");
    CheckBoxX_Ycheng = new TCheckBox(QStringLiteral("CheckBoxX_Ycheng"), QStringLiteral(" X<->Y"), false, GroupBoxBeam);
    CheckBoxX_Ycheng->setGeometry(8, 20, 70, 20);
    CheckBoxInvX = new TCheckBox(QStringLiteral("CheckBoxInvX"), tr("Inv Х"), false, GroupBoxBeam);
    CheckBoxInvX->setGeometry(80, 20, 64, 20);
    CheckBoxInvY = new TCheckBox(QStringLiteral("CheckBoxInvY"), QStringLiteral("Inv Y"), false, GroupBoxBeam);
    CheckBoxInvY->setGeometry(146, 20, 64, 20);
    for (TCheckBox* box : {CheckBoxX_Ycheng, CheckBoxInvX, CheckBoxInvY})
        box->setToolTip(invertHint);
    MakeLabel(QString(), tr("Позиция луча"), GroupBoxBeam)->setGeometry(8, 48, 204, 16);
    ScrollBarBeemPosX = Bar(GroupBoxBeam, "ScrollBarBeemPosX", 0, 255, 127, 66, 10, QString(), 8, 204);
    ScrollBarBeemPosY = Bar(GroupBoxBeam, "ScrollBarBeemPosY", 1, 255, 127, 86, 10, QString(), 8, 204);
    LabelRotatBeam = MakeLabel(QStringLiteral("LabelRotatBeam"), RotateText(127), GroupBoxBeam);
    LabelRotatBeam->setGeometry(8, 112, 204, 16);
    ScrollBarBeamRotate = Bar(GroupBoxBeam, "ScrollBarBeamRotate", 0, 255, 127, 130, 10, QString(), 8, 204);
    MakeLabel(QString(), tr("Размер"), GroupBoxBeam)->setGeometry(8, 156, 204, 16);
    ScrollBarBeamSizeX = Bar(GroupBoxBeam, "ScrollBarBeamSizeX", 1, 255, 100, 174, 10, QString(), 8, 204);
    ScrollBarBeamSizeY = Bar(GroupBoxBeam, "ScrollBarBeamSizeY", 1, 255, 100, 194, 10, QString(), 8, 204);
    LabelBeamSpeed = MakeLabel(QStringLiteral("LabelBeamSpeed"), BeamSpeedText(50), GroupBoxBeam);
    LabelBeamSpeed->setGeometry(8, 220, 204, 16);
    ScrollBarBeamSpeed = Bar(GroupBoxBeam, "ScrollBarBeamSpeed", 15, 250, 50, 238, 10,
                             tr("Скорость движения луча лазера в аппаратной части"), 8, 204);

    // Group " Просмотр ": the preview on its black square, and the beam switch under it.
    ShapeLaser = new QFrame(GroupBoxLaser);
    ShapeLaser->setObjectName(QStringLiteral("ShapeLaser"));
    ShapeLaser->setGeometry(16, 16, 65, 65);
    ShapeLaser->setAutoFillBackground(true);
    QPalette black = ShapeLaser->palette();
    black.setColor(QPalette::Window, Qt::black);
    ShapeLaser->setPalette(black);
    PaintBoxLaser = new TLaserPreview(GroupBoxLaser);
    PaintBoxLaser->move(16, 16);
    PaintBoxLaser->raise();
    SpeedButtonLaserOn = new TSpeedButton(QStringLiteral("SpeedButtonLaserOn"), tr("Луч"),
                                          tr("Вкл/выкл луча лазера"), ClientArea);
    SpeedButtonLaserOn->makeToggle();
    SpeedButtonLaserOn->setDown(true);
    SpeedButtonLaserOn->setGeometry(GroupBoxLaser->x(), GroupBoxLaser->y() + GroupBoxLaser->height() + 4, 95, 22);

    RadioGroupRotate->onClick([this] { RadioGroupRotateClick(); });
    ScrollBarSpeedRotate->onChange([this] { ScrollBarSpeedRotateChange(); });
    ScrollBarRotateKoleb->onChange([this] { ScrollBarRotateKolebChange(); });
    CheckBoxSdwig->onClick([this] { CheckBoxSdwigClick(); });
    ScrollBarMoveLevelX->onChange([this] { ScrollBarMoveLevelXChange(); });
    ScrollBarMoveLevelY->onChange([this] { ScrollBarMoveLevelYChange(); });
    CheckBoxMoveTogez->onClick([this] { CheckBoxMoveTogezClick(); });
    ScrollBarMoveSpeedX->onChange([this] { ScrollBarMoveSpeedXChange(); });
    ScrollBarMoveSpeedY->onChange([this] { ScrollBarMoveSpeedYChange(); });
    RadioGroupEffekt->onClick([this] { RadioGroupEffektClick(); });
    ScrollBarEffectXlevel->onChange([this] { ScrollBarEffectXlevelChange(); });
    ScrollBarEffectYlevel->onChange([this] { ScrollBarEffectYlevelChange(); });
    ScrollBarSpeedEffekt->onChange([this] { ScrollBarSpeedEffektChange(); });
    ScrollBarEffOption->onChange([this] { ScrollBarEffOptionChange(); });
    CheckBoxX_Ycheng->onClick([this] { CheckBoxX_YchengClick(); });
    CheckBoxInvX->onClick([this] { CheckBoxInvXClick(); });
    CheckBoxInvY->onClick([this] { CheckBoxInvYClick(); });
    ScrollBarBeemPosX->onChange([this] { ScrollBarBeemPosXChange(); });
    ScrollBarBeemPosY->onChange([this] { ScrollBarBeemPosYChange(); });
    ScrollBarBeamRotate->onChange([this] { ScrollBarBeamRotateChange(); });
    ScrollBarBeamSizeX->onChange([this] { ScrollBarBeamSizeXChange(); });
    ScrollBarBeamSizeY->onChange([this] { ScrollBarBeamSizeYChange(); });
    ScrollBarBeamSpeed->onChange([this] { ScrollBarBeamSpeedChange(); });
    SpeedButtonLaserOn->onClick([this] { SpeedButtonLaserOnClick(); });

    connect(TimerEffects, &QTimer::timeout, this, &TBaseForm::TimerEffectsTimer);
    TimerEffects->start(30);
}

// ----- One tick of the engine -----

void TBaseForm::TimerEffectsTimer()
{
    GreateDinamicFigura();
    EffectsInput in;
    ReadEffectSlots(SettingsBlock, in);
    in.moveSpeedX = ScrollBarMoveSpeedX->position();
    in.moveLevelX = ScrollBarMoveLevelX->position();
    in.moveSpeedY = ScrollBarMoveSpeedY->position();
    in.moveLevelY = ScrollBarMoveLevelY->position();
    in.rotateSpeed = ScrollBarSpeedRotate->position();
    in.rotateSwing = ScrollBarRotateKoleb->position();
    in.sizeSpeedX = ScrollBarSpeedEffekt->position();
    in.sizeLevelX = ScrollBarEffectXlevel->position();
    in.sizeSpeedY = ScrollBarEffOption->position();
    in.sizeLevelY = ScrollBarEffectYlevel->position();
    EffectsStep(in);
    if (LaserOutputForm)
        LaserOutputForm->HandOverFrame(UsbBuffer, UsbAttr); // nothing while disarmed
    LaserPreviev();
}

void TBaseForm::LaserPreviev()
{
    PaintBoxLaser->present(UsbBuffer, UsbAttr, SpeedButtonLaserOn->down());
}

void TBaseForm::SpeedButtonLaserOnClick()
{
    // The beam switch is the button's down state; the next redraw shows it.
}

// The menu item toggles the beam switch as a press on the button does.
void TBaseForm::itemBeamOnOffClick()
{
    SpeedButtonLaserOn->click();
}

void TBaseForm::SpeedButtonNeoUSBClick()
{
    TimerPolling->start();
    LaserPreviev();
    if (LaserOutputForm) {
        // Beside the preview, clear of the menus, tool bars and strip, as the simulator.
        TWindowPlace::of(LaserOutputForm, QStringLiteral("LaserOutputForm"), [this](const QSize& frame) {
            return simulatorPlace(frame);
        })->showPlaced();
        LaserOutputForm->activateWindow();
    }
}

// ----- Tab "Вращение" -----

void TBaseForm::RadioGroupRotateClick()
{
    UndoStep step(QT_TR_NOOP("Вращение"), UndoMerge::Settings + Slot::RotateMode);
    step.settings();
    SettingsBlock[Slot::RotateMode] = RadioGroupRotate->itemIndex();
}

void TBaseForm::ScrollBarSpeedRotateChange()
{
    UndoStep step(QT_TR_NOOP("Вращение"), UndoMerge::Settings + Slot::RotateSpeed);
    step.settings();
    SettingsBlock[Slot::RotateSpeed] = ScrollBarSpeedRotate->position();
    LabelSpeedRotate->setText(Num(ScrollBarSpeedRotate->position()));
}

void TBaseForm::ScrollBarRotateKolebChange()
{
    UndoStep step(QT_TR_NOOP("Вращение"), UndoMerge::Settings + Slot::RotateSwing);
    step.settings();
    SettingsBlock[Slot::RotateSwing] = ScrollBarRotateKoleb->position();
    LabelRotateKoleb->setText(Num(ScrollBarRotateKoleb->position()));
}

// ----- Tab "Движение": each speed stays at or below its level -----

void TBaseForm::CheckBoxSdwigClick()
{
    UndoStep step(QT_TR_NOOP("Движение"), UndoMerge::Settings + Slot::MoveOn);
    step.settings();
    SettingsBlock[Slot::MoveOn] = Slot01(CheckBoxSdwig->isChecked());
}

void TBaseForm::ScrollBarMoveLevelXChange()
{
    UndoStep step(QT_TR_NOOP("Движение"), UndoMerge::Settings + Slot::MoveLevelX);
    step.settings();
    const int level = ScrollBarMoveLevelX->position();
    if (level < ScrollBarMoveSpeedX->position())
        ScrollBarMoveSpeedX->setPosition(level);
    SettingsBlock[Slot::MoveLevelX] = level;
    LabelMovelevelX->setText(Num(level));
    if (SettingsBlock[Slot::MoveLevelsLinked] == 1)
        ScrollBarMoveLevelY->setPosition(level);
}

void TBaseForm::ScrollBarMoveLevelYChange()
{
    UndoStep step(QT_TR_NOOP("Движение"), UndoMerge::Settings + Slot::MoveLevelY);
    step.settings();
    const int level = ScrollBarMoveLevelY->position();
    if (level < ScrollBarMoveSpeedY->position())
        ScrollBarMoveSpeedY->setPosition(level);
    SettingsBlock[Slot::MoveLevelY] = level;
    LabelMovelevelY->setText(Num(level));
    if (SettingsBlock[Slot::MoveLevelsLinked] == 1)
        ScrollBarMoveLevelX->setPosition(level);
}

void TBaseForm::CheckBoxMoveTogezClick()
{
    UndoStep step(QT_TR_NOOP("Движение"), UndoMerge::Settings + Slot::MoveLevelsLinked);
    step.settings();
    SettingsBlock[Slot::MoveLevelsLinked] = Slot01(CheckBoxMoveTogez->isChecked());
}

void TBaseForm::ScrollBarMoveSpeedXChange()
{
    UndoStep step(QT_TR_NOOP("Движение"), UndoMerge::Settings + Slot::MoveSpeedX);
    step.settings();
    if (ScrollBarMoveLevelX->position() < ScrollBarMoveSpeedX->position())
        ScrollBarMoveSpeedX->setPosition(ScrollBarMoveLevelX->position());
    SettingsBlock[Slot::MoveSpeedX] = ScrollBarMoveSpeedX->position();
    LabelMoveSpeedX->setText(Num(ScrollBarMoveSpeedX->position()) + QStringLiteral(" ms"));
}

void TBaseForm::ScrollBarMoveSpeedYChange()
{
    UndoStep step(QT_TR_NOOP("Движение"), UndoMerge::Settings + Slot::MoveSpeedY);
    step.settings();
    if (ScrollBarMoveLevelY->position() < ScrollBarMoveSpeedY->position())
        ScrollBarMoveSpeedY->setPosition(ScrollBarMoveLevelY->position());
    SettingsBlock[Slot::MoveSpeedY] = ScrollBarMoveSpeedY->position();
    LabelMoveSpeedY->setText(Num(ScrollBarMoveSpeedY->position()) + QStringLiteral(" ms"));
}

// ----- Tab "Размеры" -----

void TBaseForm::RadioGroupEffektClick()
{
    UndoStep step(QT_TR_NOOP("Размеры"), UndoMerge::Settings + Slot::SizeMode);
    step.settings();
    SettingsBlock[Slot::SizeMode] = RadioGroupEffekt->itemIndex();
}

void TBaseForm::ScrollBarEffectXlevelChange()
{
    UndoStep step(QT_TR_NOOP("Размеры"), UndoMerge::Settings + Slot::SizeLevelX);
    step.settings();
    SettingsBlock[Slot::SizeLevelX] = ScrollBarEffectXlevel->position();
    if (SettingsBlock[Slot::SizeLevelsLinked] == 1)
        ScrollBarEffectYlevel->setPosition(ScrollBarEffectXlevel->position());
    LabelXlevelEffekt->setText(Num(ScrollBarEffectXlevel->position()));
}

void TBaseForm::ScrollBarEffectYlevelChange()
{
    UndoStep step(QT_TR_NOOP("Размеры"), UndoMerge::Settings + Slot::SizeLevelY);
    step.settings();
    SettingsBlock[Slot::SizeLevelY] = ScrollBarEffectYlevel->position();
    if (SettingsBlock[Slot::SizeLevelsLinked] == 1)
        ScrollBarEffectXlevel->setPosition(ScrollBarEffectYlevel->position());
    LabelYlevelEffekt->setText(Num(ScrollBarEffectYlevel->position()));
}

void TBaseForm::ScrollBarSpeedEffektChange()
{
    UndoStep step(QT_TR_NOOP("Размеры"), UndoMerge::Settings + Slot::SizeSpeedX);
    step.settings();
    SettingsBlock[Slot::SizeSpeedX] = ScrollBarSpeedEffekt->position();
    LabelSpeedEffekt->setText(Num(ScrollBarSpeedEffekt->position()));
}

void TBaseForm::ScrollBarEffOptionChange()
{
    UndoStep step(QT_TR_NOOP("Размеры"), UndoMerge::Settings + Slot::SizeSpeedY);
    step.settings();
    SettingsBlock[Slot::SizeSpeedY] = ScrollBarEffOption->position();
    LabelEffOption->setText(Num(ScrollBarEffOption->position()));
}

// ----- Group "Установки луча " -----

void TBaseForm::CheckBoxX_YchengClick()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::ExchangeXY);
    step.settings();
    SettingsBlock[Slot::ExchangeXY] = Slot01(CheckBoxX_Ycheng->isChecked());
}

void TBaseForm::CheckBoxInvXClick()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::InvertX);
    step.settings();
    SettingsBlock[Slot::InvertX] = Slot01(CheckBoxInvX->isChecked());
}

void TBaseForm::CheckBoxInvYClick()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::InvertY);
    step.settings();
    SettingsBlock[Slot::InvertY] = Slot01(CheckBoxInvY->isChecked());
}

void TBaseForm::ScrollBarBeemPosXChange()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::BeamPosX);
    step.settings();
    SettingsBlock[Slot::BeamPosX] = ScrollBarBeemPosX->position();
}

void TBaseForm::ScrollBarBeemPosYChange()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::BeamPosY);
    step.settings();
    SettingsBlock[Slot::BeamPosY] = ScrollBarBeemPosY->position();
}

void TBaseForm::ScrollBarBeamRotateChange()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::BeamRotate);
    step.settings();
    SettingsBlock[Slot::BeamRotate] = ScrollBarBeamRotate->position();
    LabelRotatBeam->setText(RotateText(ScrollBarBeamRotate->position()));
}

void TBaseForm::ScrollBarBeamSizeXChange()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::BeamSizeX);
    step.settings();
    SettingsBlock[Slot::BeamSizeX] = ScrollBarBeamSizeX->position();
}

void TBaseForm::ScrollBarBeamSizeYChange()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::BeamSizeY);
    step.settings();
    SettingsBlock[Slot::BeamSizeY] = ScrollBarBeamSizeY->position();
}

void TBaseForm::ScrollBarBeamSpeedChange()
{
    UndoStep step(QT_TR_NOOP("Установки луча "), UndoMerge::Settings + Slot::BeamSpeed);
    step.settings();
    SettingsBlock[Slot::BeamSpeed] = 255 - ScrollBarBeamSpeed->position();
    LabelBeamSpeed->setText(BeamSpeedText(ScrollBarBeamSpeed->position()));
}

// ----- Steps 12 .. 29 of ReturnAllScroll -----

void TBaseForm::ReturnEffectControls()
{
    int32_t* s = SettingsBlock;
    RadioGroupRotate->setItemIndex(s[Slot::RotateMode]);
    ScrollBarSpeedRotate->setPosition(s[Slot::RotateSpeed]);
    LabelSpeedRotate->setText(Num(s[Slot::RotateSpeed]));
    ScrollBarRotateKoleb->setPosition(s[Slot::RotateSwing]);
    LabelRotateKoleb->setText(Num(s[Slot::RotateSwing]));
    CheckBoxSdwig->setChecked(s[Slot::MoveOn] == 1);
    ScrollBarMoveLevelX->setPosition(s[Slot::MoveLevelX]);
    LabelMovelevelX->setText(Num(s[Slot::MoveLevelX]));
    ScrollBarMoveLevelY->setPosition(s[Slot::MoveLevelY]);
    LabelMovelevelY->setText(Num(s[Slot::MoveLevelY]));
    ScrollBarMoveSpeedY->setPosition(s[Slot::MoveSpeedY]);
    LabelMoveSpeedY->setText(Num(s[Slot::MoveSpeedY]));
    ScrollBarMoveSpeedX->setPosition(s[Slot::MoveSpeedX]);
    LabelMoveSpeedX->setText(Num(s[Slot::MoveSpeedX]));
    CheckBoxMoveTogez->setChecked(s[Slot::MoveLevelsLinked] == 1);
    RadioGroupEffekt->setItemIndex(s[Slot::SizeMode]);
    ScrollBarEffectXlevel->setPosition(s[Slot::SizeLevelX]);
    LabelXlevelEffekt->setText(Num(s[Slot::SizeLevelX]));
    ScrollBarEffectYlevel->setPosition(s[Slot::SizeLevelY]);
    LabelYlevelEffekt->setText(Num(s[Slot::SizeLevelY]));
    ScrollBarEffOption->setPosition(s[Slot::SizeSpeedY]);
    LabelEffOption->setText(Num(s[Slot::SizeSpeedY]));
    ScrollBarSpeedEffekt->setPosition(s[Slot::SizeSpeedX]);
    LabelSpeedEffekt->setText(Num(s[Slot::SizeSpeedX]));
    ScrollBarBeemPosX->setPosition(s[Slot::BeamPosX]);
    ScrollBarBeemPosY->setPosition(s[Slot::BeamPosY]);
    ScrollBarBeamSizeX->setPosition(s[Slot::BeamSizeX]);
    ScrollBarBeamSizeY->setPosition(s[Slot::BeamSizeY]);
    ScrollBarBeamSpeed->setPosition(255 - (s[Slot::BeamSpeed] & 0xFF));
    LabelBeamSpeed->setText(BeamSpeedText(ScrollBarBeamSpeed->position()));
    ScrollBarBeamRotate->setPosition(s[Slot::BeamRotate]);
    LabelRotatBeam->setText(RotateText(ScrollBarBeamRotate->position()));
    CheckBoxX_Ycheng->setChecked(s[Slot::ExchangeXY] == 1);
    CheckBoxInvY->setChecked(s[Slot::InvertY] == 1);
    CheckBoxInvX->setChecked(s[Slot::InvertX] == 1);
}
