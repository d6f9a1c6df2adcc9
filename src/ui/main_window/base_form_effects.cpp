// The live effects engine's timer, its tabs, the beam settings and the preview.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "ui/main_window/undo_merge.h"
#include "output/effects_engine.h"
#include "ui/main_window/base_form.h"
#include "ui/toolkit/bound_controls.h"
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

    bindControls();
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
    ReadEffectBars(in); // the values the bars show, kept below the window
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

// ----- The bound controls: each change runs its value command -----

static_assert(BoundMerge::Settings == UndoMerge::Settings && BoundMerge::Figure == UndoMerge::Figure,
              "a bound control's drag merges as its handler's did");

void TBaseForm::bindControls()
{
    Bindings = new TBoundControls(this, {BoundGroup::Figure, BoundGroup::Dinamic, BoundGroup::Playback,
                                         BoundGroup::Effects, BoundGroup::Beam});
    const auto number = [](QLabel* label) { return [label](int v) { label->setText(Num(v)); }; };
    const auto ms = [](QLabel* label) { return [label](int v) { label->setText(Num(v) + QStringLiteral(" ms")); }; };
    Bindings->view("ScrollBarSpeedRotate", number(LabelSpeedRotate));
    Bindings->view("ScrollBarRotateKoleb", number(LabelRotateKoleb));
    Bindings->view("ScrollBarMoveLevelX", number(LabelMovelevelX));
    Bindings->view("ScrollBarMoveLevelY", number(LabelMovelevelY));
    Bindings->view("ScrollBarMoveSpeedX", ms(LabelMoveSpeedX));
    Bindings->view("ScrollBarMoveSpeedY", ms(LabelMoveSpeedY));
    Bindings->view("ScrollBarEffectXlevel", number(LabelXlevelEffekt));
    Bindings->view("ScrollBarEffectYlevel", number(LabelYlevelEffekt));
    Bindings->view("ScrollBarSpeedEffekt", number(LabelSpeedEffekt));
    Bindings->view("ScrollBarEffOption", number(LabelEffOption));
    Bindings->view("ScrollBarBeamRotate", [this](int v) { LabelRotatBeam->setText(RotateText(v)); });
    Bindings->view("ScrollBarBeamSpeed", [this](int v) { LabelBeamSpeed->setText(BeamSpeedText(v)); });
    Bindings->view("ScrollBarGorzStat", number(LabelSizeXStat));
    Bindings->view("ScrollBarVertStat", number(LabelSizeYStat));
    Bindings->view("ScrollBarSizeInStat", number(LabelSizeInStat));
    Bindings->view("ScrollBarOptionStat", number(LabelOptionStat));
    Bindings->view("ScrollBarCornerStat", number(LabelCornerStat));
    bindPlaybackView();
    // A figure parameter redraws the figure through the window: a playback ends first.
    SetFigureRedraw([this] { FigureGreate(); });
    connect(this, &QObject::destroyed, [] { SetFigureRedraw({}); });
}

#define ORV_BOUND_HANDLER(Handler, control) \
    void TBaseForm::Handler() { Bindings->changed(control); }
ORV_BOUND_HANDLER(RadioGroupRotateClick, "RadioGroupRotate")
ORV_BOUND_HANDLER(ScrollBarSpeedRotateChange, "ScrollBarSpeedRotate")
ORV_BOUND_HANDLER(ScrollBarRotateKolebChange, "ScrollBarRotateKoleb")
ORV_BOUND_HANDLER(CheckBoxSdwigClick, "CheckBoxSdwig")
ORV_BOUND_HANDLER(ScrollBarMoveLevelXChange, "ScrollBarMoveLevelX")
ORV_BOUND_HANDLER(ScrollBarMoveLevelYChange, "ScrollBarMoveLevelY")
ORV_BOUND_HANDLER(CheckBoxMoveTogezClick, "CheckBoxMoveTogez")
ORV_BOUND_HANDLER(ScrollBarMoveSpeedXChange, "ScrollBarMoveSpeedX")
ORV_BOUND_HANDLER(ScrollBarMoveSpeedYChange, "ScrollBarMoveSpeedY")
ORV_BOUND_HANDLER(RadioGroupEffektClick, "RadioGroupEffekt")
ORV_BOUND_HANDLER(ScrollBarEffectXlevelChange, "ScrollBarEffectXlevel")
ORV_BOUND_HANDLER(ScrollBarEffectYlevelChange, "ScrollBarEffectYlevel")
ORV_BOUND_HANDLER(ScrollBarSpeedEffektChange, "ScrollBarSpeedEffekt")
ORV_BOUND_HANDLER(ScrollBarEffOptionChange, "ScrollBarEffOption")
ORV_BOUND_HANDLER(CheckBoxX_YchengClick, "CheckBoxX_Ycheng")
ORV_BOUND_HANDLER(CheckBoxInvXClick, "CheckBoxInvX")
ORV_BOUND_HANDLER(CheckBoxInvYClick, "CheckBoxInvY")
ORV_BOUND_HANDLER(ScrollBarBeemPosXChange, "ScrollBarBeemPosX")
ORV_BOUND_HANDLER(ScrollBarBeemPosYChange, "ScrollBarBeemPosY")
ORV_BOUND_HANDLER(ScrollBarBeamRotateChange, "ScrollBarBeamRotate")
ORV_BOUND_HANDLER(ScrollBarBeamSizeXChange, "ScrollBarBeamSizeX")
ORV_BOUND_HANDLER(ScrollBarBeamSizeYChange, "ScrollBarBeamSizeY")
ORV_BOUND_HANDLER(ScrollBarBeamSpeedChange, "ScrollBarBeamSpeed")
#undef ORV_BOUND_HANDLER

// ----- Steps 12 .. 29 of ReturnAllScroll -----

void TBaseForm::ReturnEffectControls()
{
    // Each control takes its slot by the controls' rule (its command runs only
    // when that moves it); the labels then show the slots.
    SyncBoundGroup(BoundGroup::Effects);
    SyncBoundGroup(BoundGroup::Beam);
    Bindings->showGroup(BoundGroup::Effects);
    Bindings->showGroup(BoundGroup::Beam);
    const int32_t* s = SettingsBlock;
    LabelSpeedRotate->setText(Num(s[Slot::RotateSpeed]));
    LabelRotateKoleb->setText(Num(s[Slot::RotateSwing]));
    LabelMovelevelX->setText(Num(s[Slot::MoveLevelX]));
    LabelMovelevelY->setText(Num(s[Slot::MoveLevelY]));
    LabelMoveSpeedY->setText(Num(s[Slot::MoveSpeedY]));
    LabelMoveSpeedX->setText(Num(s[Slot::MoveSpeedX]));
    LabelXlevelEffekt->setText(Num(s[Slot::SizeLevelX]));
    LabelYlevelEffekt->setText(Num(s[Slot::SizeLevelY]));
    LabelEffOption->setText(Num(s[Slot::SizeSpeedY]));
    LabelSpeedEffekt->setText(Num(s[Slot::SizeSpeedX]));
    LabelBeamSpeed->setText(BeamSpeedText(ScrollBarBeamSpeed->position()));
    LabelRotatBeam->setText(RotateText(ScrollBarBeamRotate->position()));
}
