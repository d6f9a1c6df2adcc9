// The effects area: its tabs, the beam settings, the preview and the beam
// switch, built at their design places; the engine's tick that reads them.
#include "ui/main_window/effects_area.h"

#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "output/effects_engine.h"
#include "timeline/show_player.h"
#include "ui/toolkit/bound_controls.h"
#include "ui/toolkit/controls.h"
#include "ui/views/laser_preview.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace {
// Takes a 64-bit value so that bar positions (int) and settings slots (int32_t) both go in without
// narrowing.
QString Num(int64_t v)
{
    return QString::number(v);
}

// The bar runs 0..255 and cannot go negative, so 127 stands for no rotation and is subtracted for
// display: position 0 reads -127, 127 reads 0 and 255 reads 128.
QString RotateText(int position)
{
    return QCoreApplication::translate("TBaseForm", "Поворот на %1 гр").arg(position - 127);
}

// The position is shown as it is, with no offset. The first text, the bar's view and
// showSettings() all come through here, so the wording stays the same in all three.
QString BeamSpeedText(int position)
{
    return QCoreApplication::translate("TBaseForm", "Скор.луча %1").arg(position);
}

// A caption label and, to its right, the label that shows a bar's value.
QLabel* CaptionAndValue(QWidget* parent, int y, const QString& caption, const QString& valueName, int value,
                        int valueX = 170)
{
    // The caption gets no object name, as nothing looks it up later. It starts at x 8 and is
    // valueX - 10 wide, so with the default 170 it ends at 168, two pixels before the value.
    QLabel* text = MakeLabel(QString(), caption, parent);
    text->setGeometry(8, y, valueX - 10, 16);
    // Only this label is returned, because only its text changes later. The value passed in is
    // just the starting text, so it has to match the start position given to the bar below it.
    QLabel* shown = MakeLabel(valueName, Num(value), parent);
    shown->setGeometry(valueX, y, 50, 16);
    return shown;
}

// Mind the order of the neighbouring ints: min, max, position, then y, then the page step.
// Bar(page, "ScrollBarRotateKoleb", 1, 100, 20, 184, 10) is a bar of 1..100 standing at 20, placed
// at y 184, that pages by 10. Swapped arguments would still compile.
TScrollBar* Bar(QWidget* parent, const char* name, int min, int max, int position, int y, int pageStep,
                const QString& hint = QString(), int x = 8, int width = 216)
{
    // The same name string is used again in bindControls() to attach the bar's label, so renaming
    // a bar means changing both places.
    auto* bar = new TScrollBar(QString::fromLatin1(name), min, max, position, pageStep, parent);
    bar->setGeometry(x, y, width, 16);
    if (!hint.isEmpty())
        bar->setToolTip(hint);
    return bar;
}

} // namespace

// bindControls() has to come last: it copies the label pointers into its callbacks, and before the
// build calls they are still null. Every container in places must be set, since the controls are
// created inside them.
TEffectsArea::TEffectsArea(const Places& places)
{
    buildRotate(places.rotatePage);
    buildMove(places.movePage);
    buildSize(places.sizePage);
    buildBeam(places.beamGroup);
    buildPreview(places.previewGroup, places.clientArea);
    bindControls(places.clientArea);
}

void TEffectsArea::buildRotate(QWidget* page)
{
    RadioGroupRotate = new TRadioGroup(QStringLiteral("RadioGroupRotate"), QString(),
                                       {QCoreApplication::translate("TBaseForm", "Выключено"),
                                         QCoreApplication::translate("TBaseForm", "Против часовой стрелки"),
                                         QCoreApplication::translate("TBaseForm", "По часовой стрелке"),
                                         QCoreApplication::translate("TBaseForm", "Колебания")},
                                       page);
    RadioGroupRotate->setGeometry(8, 6, 216, 100);
    // Item 0 is "Выключено", so the effect stands switched off until settings are shown.
    RadioGroupRotate->setItemIndex(0);
    LabelSpeedRotate = CaptionAndValue(page, 118, QCoreApplication::translate("TBaseForm", "Cкорость вращения "),
                                       QStringLiteral("LabelSpeedRotate"), 1);
    ScrollBarSpeedRotate = Bar(page, "ScrollBarSpeedRotate", 1, 10, 1, 136, 1,
                               QCoreApplication::translate("TBaseForm", "Скорость вращения фигуры"));
    LabelRotateKoleb = CaptionAndValue(page, 166, QCoreApplication::translate("TBaseForm", "Амплитуда колебаний "),
                                       QStringLiteral("LabelRotateKoleb"), 20);
    ScrollBarRotateKoleb = Bar(page, "ScrollBarRotateKoleb", 1, 100, 20, 184, 10,
                               QCoreApplication::translate("TBaseForm", "Амплитуда качания"));
}

// X and Y each have their own level and speed bar. The levels start at 22 and 20 and the speeds
// both at 20; each label is created with the same number as its bar.
void TEffectsArea::buildMove(QWidget* page)
{
    CheckBoxSdwig = new TCheckBox(QStringLiteral("CheckBoxSdwig"),
                                  QCoreApplication::translate("TBaseForm", "Включить \\ Выключить "), false, page);
    CheckBoxSdwig->setGeometry(8, 6, 216, 20);
    LabelMovelevelX = CaptionAndValue(page, 32, QCoreApplication::translate("TBaseForm", "Величина изменения X ="),
                                      QStringLiteral("LabelMovelevelX"), 22);
    ScrollBarMoveLevelX = Bar(page, "ScrollBarMoveLevelX", 1, 100, 22, 50, 10);
    LabelMovelevelY = CaptionAndValue(page, 72, QCoreApplication::translate("TBaseForm", "Величина изменения Y ="),
                                      QStringLiteral("LabelMovelevelY"), 20);
    ScrollBarMoveLevelY = Bar(page, "ScrollBarMoveLevelY", 1, 100, 20, 90, 10);
    CheckBoxMoveTogez = new TCheckBox(QStringLiteral("CheckBoxMoveTogez"),
                                      QCoreApplication::translate("TBaseForm", "Менять величину вместе "), true, page);
    CheckBoxMoveTogez->setGeometry(8, 112, 216, 20);
    LabelMoveSpeedX = CaptionAndValue(page, 140, QCoreApplication::translate("TBaseForm", "Cкорость смещения по X ="),
                                      QStringLiteral("LabelMoveSpeedX"), 20);
    ScrollBarMoveSpeedX = Bar(page, "ScrollBarMoveSpeedX", 1, 100, 20, 158, 10);
    LabelMoveSpeedY = CaptionAndValue(page, 180, QCoreApplication::translate("TBaseForm", "Cкорость смещения по Y = "),
                                      QStringLiteral("LabelMoveSpeedY"), 20);
    ScrollBarMoveSpeedY = Bar(page, "ScrollBarMoveSpeedY", 1, 100, 20, 198, 10);
}

// The rows repeat every 40 pixels, with the bar 18 below its caption: caption at 94 and bar at
// 112, then 134 and 152, 174 and 192, 214 and 232. A new row has to keep that step to avoid
// overlapping.
void TEffectsArea::buildSize(QWidget* page)
{
    RadioGroupEffekt = new TRadioGroup(QStringLiteral("RadioGroupEffekt"), QString(),
                                       {QCoreApplication::translate("TBaseForm", "Выключено"),
                                         QCoreApplication::translate("TBaseForm", "Менять раздельно"),
                                         QCoreApplication::translate("TBaseForm", "Meнять вместе")},
                                       page);
    RadioGroupEffekt->setGeometry(8, 6, 216, 80);
    RadioGroupEffekt->setItemIndex(0);
    LabelXlevelEffekt = CaptionAndValue(page, 94, QCoreApplication::translate("TBaseForm", "Уровень изменения Х = "),
                                        QStringLiteral("LabelXlevelEffekt"), 30);
    ScrollBarEffectXlevel = Bar(page, "ScrollBarEffectXlevel", 1, 100, 30, 112, 10);
    LabelYlevelEffekt = CaptionAndValue(page, 134, QCoreApplication::translate("TBaseForm", "Уровень изменения Y = "),
                                        QStringLiteral("LabelYlevelEffekt"), 30);
    ScrollBarEffectYlevel = Bar(page, "ScrollBarEffectYlevel", 1, 100, 30, 152, 10);
    LabelSpeedEffekt = CaptionAndValue(page, 174, QCoreApplication::translate("TBaseForm", "Cкорость изменения  X = "),
                                       QStringLiteral("LabelSpeedEffekt"), 3);
    ScrollBarSpeedEffekt = Bar(page, "ScrollBarSpeedEffekt", 1, 10, 3, 192, 1);
    // Despite its name this pair is the Y speed: the caption says so, and showSettings() fills the
    // label from Slot::SizeSpeedY. The X speed is the SpeedEffekt pair above.
    LabelEffOption = CaptionAndValue(page, 214, QCoreApplication::translate("TBaseForm", "Cкорость изменения  Y = "),
                                     QStringLiteral("LabelEffOption"), 3);
    ScrollBarEffOption = Bar(page, "ScrollBarEffOption", 1, 10, 3, 232, 1);
}

// The group's bottom, y 320 .. 367, holds the window's two INI buttons.
void TEffectsArea::buildBeam(QGroupBox* group)
{
    const QString invertHint = QCoreApplication::translate("TBaseForm", "Инвертировать сигнал");
    CheckBoxX_Ycheng = new TCheckBox(QStringLiteral("CheckBoxX_Ycheng"), QStringLiteral(" X<->Y"), false, group);
    CheckBoxX_Ycheng->setGeometry(8, 20, 70, 20);
    CheckBoxInvX = new TCheckBox(QStringLiteral("CheckBoxInvX"), QCoreApplication::translate("TBaseForm", "Inv Х"),
                                 false, group);
    CheckBoxInvX->setGeometry(80, 20, 64, 20);
    CheckBoxInvY = new TCheckBox(QStringLiteral("CheckBoxInvY"), QStringLiteral("Inv Y"), false, group);
    CheckBoxInvY->setGeometry(146, 20, 64, 20);
    for (TCheckBox* box : {CheckBoxX_Ycheng, CheckBoxInvX, CheckBoxInvY})
        box->setToolTip(invertHint);
    MakeLabel(QString(), QCoreApplication::translate("TBaseForm", "Позиция луча"), group)->setGeometry(8, 48, 204, 16);
    // The empty QString() means no tooltip; it is spelled out only to reach the x and width
    // arguments after it. The bars here are 204 wide, not the 216 of the tab pages. X runs from 0
    // and Y from 1, and both start at 127.
    ScrollBarBeemPosX = Bar(group, "ScrollBarBeemPosX", 0, 255, 127, 66, 10, QString(), 8, 204);
    ScrollBarBeemPosY = Bar(group, "ScrollBarBeemPosY", 1, 255, 127, 86, 10, QString(), 8, 204);
    // Caption and number share one label, because the number stands inside the translated
    // sentence. The 127 matches the start position of the bar below and reads as a rotation of 0.
    LabelRotatBeam = MakeLabel(QStringLiteral("LabelRotatBeam"), RotateText(127), group);
    LabelRotatBeam->setGeometry(8, 112, 204, 16);
    ScrollBarBeamRotate = Bar(group, "ScrollBarBeamRotate", 0, 255, 127, 130, 10, QString(), 8, 204);
    MakeLabel(QString(), QCoreApplication::translate("TBaseForm", "Размер"), group)->setGeometry(8, 156, 204, 16);
    ScrollBarBeamSizeX = Bar(group, "ScrollBarBeamSizeX", 1, 255, 100, 174, 10, QString(), 8, 204);
    ScrollBarBeamSizeY = Bar(group, "ScrollBarBeamSizeY", 1, 255, 100, 194, 10, QString(), 8, 204);
    LabelBeamSpeed = MakeLabel(QStringLiteral("LabelBeamSpeed"), BeamSpeedText(50), group);
    LabelBeamSpeed->setGeometry(8, 220, 204, 16);
    // This bar does not start near zero: its range is 15..250, and its start of 50 is the number
    // already given to the label above.
    ScrollBarBeamSpeed
        = Bar(group, "ScrollBarBeamSpeed", 15, 250, 50, 238, 10,
              QCoreApplication::translate("TBaseForm", "Скорость движения луча лазера в аппаратной части"), 8, 204);
}

// The preview on its black square, and the beam switch under the group.
void TEffectsArea::buildPreview(QGroupBox* group, QWidget* clientArea)
{
    ShapeLaser = new QFrame(group);
    ShapeLaser->setObjectName(QStringLiteral("ShapeLaser"));
    ShapeLaser->setGeometry(16, 16, 65, 65);
    // A plain child widget lets its parent's background show through, so without this the black
    // set in the palette would not be painted.
    ShapeLaser->setAutoFillBackground(true);
    QPalette black = ShapeLaser->palette();
    black.setColor(QPalette::Window, Qt::black);
    ShapeLaser->setPalette(black);
    PaintBoxLaser = new TLaserPreview(group);
    PaintBoxLaser->move(16, 16);
    // The preview and the black square are siblings at the same spot (16, 16), so the stacking
    // order decides which one is seen; the preview must be on top.
    PaintBoxLaser->raise();
    SpeedButtonLaserOn
        = new TSpeedButton(QStringLiteral("SpeedButtonLaserOn"), QCoreApplication::translate("TBaseForm", "Луч"),
                           QCoreApplication::translate("TBaseForm", "Вкл/выкл луча лазера"), clientArea);
    SpeedButtonLaserOn->makeToggle();
    // The switch starts pressed, so beamOn() is true from the start, before anyone has clicked.
    SpeedButtonLaserOn->setDown(true);
    // The switch is a child of the client area but is placed by the group's coordinates, 4 pixels
    // under its bottom edge. That lines up only if the group sits directly in the client area and
    // already has its geometry when this area is built.
    SpeedButtonLaserOn->setGeometry(group->x(), group->y() + group->height() + 4, 95, 22);
}

// ----- The bound controls: each change runs its value command -----

void TEffectsArea::bindControls(QWidget* clientArea)
{
    // These are the same two groups that showSettings() brings up to date; a group added here
    // needs its calls there as well.
    Bindings = new TBoundControls(clientArea, {BoundGroup::Effects, BoundGroup::Beam});
    // Each helper returns a callback that runs long after this method has ended, so it holds a
    // copy of the label pointer, not a reference to the local parameter. The labels must live as
    // long as the bindings can call them.
    const auto number = [](QLabel* label) { return [label](int v) { label->setText(Num(v)); }; };
    // As above with the unit added, for the two move speeds: 20 is shown as "20 ms".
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
    // Local copies let the two callbacks below capture just the label they write to, instead of
    // this.
    QLabel* rotate = LabelRotatBeam;
    QLabel* speed = LabelBeamSpeed;
    Bindings->view("ScrollBarBeamRotate", [rotate](int v) { rotate->setText(RotateText(v)); });
    Bindings->view("ScrollBarBeamSpeed", [speed](int v) { speed->setText(BeamSpeedText(v)); });
}

// Only the control's name is passed on, not a value, so it has to be the exact object name the
// control was built with.
void TEffectsArea::changed(const char* control)
{
    Bindings->changed(control);
}

void TEffectsArea::showSlots(const ShowChanges& what)
{
    Bindings->showSlots(what);
}

// The order matters: both groups are synced with the settings first, then shown, and the labels
// are written last so that their text is the final one.
void TEffectsArea::showSettings()
{
    // Each control takes its slot by the controls' rule (its command runs only
    // when that moves it); the labels then show the slots.
    SyncBoundGroup(BoundGroup::Effects);
    SyncBoundGroup(BoundGroup::Beam);
    Bindings->showGroup(BoundGroup::Effects);
    Bindings->showGroup(BoundGroup::Beam);
    // The ten labels that follow read the slots directly, not the bars, so they show the stored
    // number whatever position a bar has taken.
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
    // These two texts come from the bar positions instead of the slots, so they are right only
    // after the syncing above has moved the bars.
    LabelBeamSpeed->setText(BeamSpeedText(ScrollBarBeamSpeed->position()));
    LabelRotatBeam->setText(RotateText(ScrollBarBeamRotate->position()));
}

// ----- The engine's tick and the preview -----

void TEffectsArea::step()
{
    // The input is built anew on each tick, so what a playing timeline changes in it does not
    // carry over to the next one. The timeline comes after both reads and before the engine's
    // step, so it adjusts a filled input and its changes still count for this frame.
    EffectsInput in;
    ReadEffectSlots(SettingsBlock, in);
    ReadEffectBars(in); // the values the bars show, kept below the window
    Player().adjustEffects(in); // a playing timeline's effect lanes
    EffectsStep(in);
}

void TEffectsArea::present()
{
    // Draws from the shared output buffers and computes nothing itself, so it shows whatever frame
    // they hold at the time of the call.
    PaintBoxLaser->present(UsbBuffer, UsbAttr, SpeedButtonLaserOn->down());
}

// The button's own state is the only record of the beam here; there is no separate flag to keep in
// step with it.
bool TEffectsArea::beamOn() const
{
    return SpeedButtonLaserOn->down();
}

// Uses click() and not setDown(), so that the switch acts as if pressed by hand instead of only
// changing its look.
void TEffectsArea::toggleBeam()
{
    SpeedButtonLaserOn->click();
}

void TEffectsArea::onBeamSwitch(std::function<void()> clicked)
{
    SpeedButtonLaserOn->onClick(std::move(clicked));
}

QWidget* TEffectsArea::beamSwitch() const
{
    return SpeedButtonLaserOn;
}
