// The effects area in the window: its handlers forward into TEffectsArea
// (effects_area.*), the effects timer ticks the engine, and the window's own
// bound controls (playback) are made here.
#include "core/store.h"
#include "document/control_bindings.h"
#include "live/cue_grid.h"
#include "live/cue_output_gate.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/effects_area.h"
#include "ui/main_window/timed_laser_feed.h"
#include "ui/toolkit/bound_controls.h"
#include "ui/toolkit/window_place.h"
#include "ui/windows/laser_output_form.h"

#include <QLabel>

void TBaseForm::buildEffects()
{
    effects_ = std::make_unique<TEffectsArea>(TEffectsArea::Places{
        TabSheetRotate, TabSheetMove, TabSheetSize, GroupBoxBeam, GroupBoxLaser, ClientArea});
    bindControls();
    effects_->onBeamSwitch([this] { SpeedButtonLaserOnClick(); });

    connect(TimerEffects, &QTimer::timeout, this, &TBaseForm::TimerEffectsTimer);
    // On its 30 ms schedule: a coarse timer may fire 1.5 ms either side, and
    // what came from outside waits for this tick.
    TimerEffects->setTimerType(Qt::PreciseTimer);
    TimerEffects->start(30);
    // A blackout or master changed between ticks reaches the laser at once.
    SetGateHandOver([] {
        if (LaserOutputForm)
            LaserOutputForm->HandOverFrame(UsbBuffer, UsbAttr);
    });
    connect(this, &QObject::destroyed, [] { SetGateHandOver({}); });
    // Frames placed ahead on a JACK output were gated as the grid was when they
    // were made: a blackout or a master changed drops them at once (the output
    // plays the frame just gated), and the next tick places them anew.
    const auto dropPlaced = [] {
        if (LaserOutputForm)
            LaserTimedFeed().end(LaserOutputForm->outputs());
    };
    connect(&Cues(), &CueGrid::blackoutChanged, this, dropPlaced);
    connect(&Cues(), &CueGrid::masterChanged, this, dropPlaced);
}

// ----- One tick of the engine -----

void TBaseForm::TimerEffectsTimer()
{
    LiveTickBeforeEffects(); // what came from outside since the last tick
    GreateDinamicFigura();
    effects_->step();
    LiveTickAfterEffects(); // the cue grid's blackout and master on the output frame
    if (LaserOutputForm)
        LaserOutputForm->HandOverFrame(UsbBuffer, UsbAttr); // nothing while disarmed
    if (LaserOutputForm) // a playing timeline's changes placed ahead on a JACK output
        LaserTimedFeed().tick(LaserOutputForm->outputs());
    LaserPreviev();
}

void TBaseForm::LaserPreviev()
{
    effects_->present();
}

void TBaseForm::SpeedButtonLaserOnClick()
{
    // The beam switch is the button's down state; the next redraw shows it.
}

// The menu item toggles the beam switch as a press on the button does.
void TBaseForm::itemBeamOnOffClick()
{
    effects_->toggleBeam();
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

// ----- The window's bound controls: each change runs its value command -----

void TBaseForm::bindControls()
{
    Bindings = new TBoundControls(this, {BoundGroup::Playback});
    bindPlaybackView();
    // A figure parameter redraws the figure through the window: a playback ends first.
    SetFigureRedraw([this] { FigureGreate(); });
    connect(this, &QObject::destroyed, [] { SetFigureRedraw({}); });
}

#define ORV_EFFECTS_HANDLER(Handler, control) \
    void TBaseForm::Handler() { effects_->changed(control); }
ORV_EFFECTS_HANDLER(RadioGroupRotateClick, "RadioGroupRotate")
ORV_EFFECTS_HANDLER(ScrollBarSpeedRotateChange, "ScrollBarSpeedRotate")
ORV_EFFECTS_HANDLER(ScrollBarRotateKolebChange, "ScrollBarRotateKoleb")
ORV_EFFECTS_HANDLER(CheckBoxSdwigClick, "CheckBoxSdwig")
ORV_EFFECTS_HANDLER(ScrollBarMoveLevelXChange, "ScrollBarMoveLevelX")
ORV_EFFECTS_HANDLER(ScrollBarMoveLevelYChange, "ScrollBarMoveLevelY")
ORV_EFFECTS_HANDLER(CheckBoxMoveTogezClick, "CheckBoxMoveTogez")
ORV_EFFECTS_HANDLER(ScrollBarMoveSpeedXChange, "ScrollBarMoveSpeedX")
ORV_EFFECTS_HANDLER(ScrollBarMoveSpeedYChange, "ScrollBarMoveSpeedY")
ORV_EFFECTS_HANDLER(RadioGroupEffektClick, "RadioGroupEffekt")
ORV_EFFECTS_HANDLER(ScrollBarEffectXlevelChange, "ScrollBarEffectXlevel")
ORV_EFFECTS_HANDLER(ScrollBarEffectYlevelChange, "ScrollBarEffectYlevel")
ORV_EFFECTS_HANDLER(ScrollBarSpeedEffektChange, "ScrollBarSpeedEffekt")
ORV_EFFECTS_HANDLER(ScrollBarEffOptionChange, "ScrollBarEffOption")
ORV_EFFECTS_HANDLER(CheckBoxX_YchengClick, "CheckBoxX_Ycheng")
ORV_EFFECTS_HANDLER(CheckBoxInvXClick, "CheckBoxInvX")
ORV_EFFECTS_HANDLER(CheckBoxInvYClick, "CheckBoxInvY")
ORV_EFFECTS_HANDLER(ScrollBarBeemPosXChange, "ScrollBarBeemPosX")
ORV_EFFECTS_HANDLER(ScrollBarBeemPosYChange, "ScrollBarBeemPosY")
ORV_EFFECTS_HANDLER(ScrollBarBeamRotateChange, "ScrollBarBeamRotate")
ORV_EFFECTS_HANDLER(ScrollBarBeamSizeXChange, "ScrollBarBeamSizeX")
ORV_EFFECTS_HANDLER(ScrollBarBeamSizeYChange, "ScrollBarBeamSizeY")
ORV_EFFECTS_HANDLER(ScrollBarBeamSpeedChange, "ScrollBarBeamSpeed")
#undef ORV_EFFECTS_HANDLER

// ----- Steps 12 .. 29 of ReturnAllScroll -----

void TBaseForm::ReturnEffectControls()
{
    effects_->showSettings();
}
