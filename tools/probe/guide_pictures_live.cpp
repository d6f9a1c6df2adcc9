/*
 * Fills the cue grid and the control map with sample entries, opens each window through its
 * command id and hands a grab of it to the caller's save function. Data goes in before the window
 * opens, and the event loop runs before each grab so that pending layout and painting can happen.
 * A window that isn't found is skipped without a save call.
 */
#include "probe/guide_pictures_live.h"

#include "probe/probe_controls.h"
#include "document/command_table.h"
#include "live/control_map.h"
#include "live/cue_grid.h"
#include "ui/windows/control_map_form.h"
#include "ui/windows/cue_grid_form.h"

#include <QImage>
#include <QToolButton>

namespace {

// Callers that leave out mode and group get a Toggle pad in group 0, as the refresh and section
// cues do.
Cue Named(CueKind kind, const char* name, PadMode mode = PadMode::Toggle, int group = 0)
{
    Cue c;
    c.kind = kind;
    c.name = QString::fromUtf8(name);
    c.mode = mode;
    c.group = group;
    return c;
}

// A grid as a show has it: frame ranges of the sample show, effect presets
// (one a flash), a solo group, a command; master at 80 %, two pads lit.
void FillGrid()
{
    Cue intro = Named(CueKind::Frames, "", PadMode::Solo, 1);
    intro.firstKadr = 0;
    intro.lastKadr = 3;
    intro.speed = 5;
    intro.loop = true;
    Cues().setCue(1, 1, intro, "guide");
    // The copy keeps speed 5, looping, Solo mode and group 1, so only the frame range differs: 4
    // to 7 after 0 to 3.
    Cue verse = intro;
    verse.firstKadr = 4;
    verse.lastKadr = 7;
    Cues().setCue(1, 2, verse, "guide");
    Cue spin = Named(CueKind::EffectPreset, "", PadMode::Flash);
    spin.preset = CaptureEffectPreset();
    Cues().setCue(1, 11, spin, "guide");
    Cue refresh = Named(CueKind::Command, "");
    refresh.command = QStringLiteral("view.refresh");
    Cues().setCue(1, 21, refresh, "guide");
    Cue section = Named(CueKind::TimelineSection, "");
    section.fromSeconds = 12;
    section.toSeconds = 28;
    Cues().setCue(1, 12, section, "guide");
    Cues().setMaster(80);
}

void FillMap()
{
    ControlMap& map = TheControlMap();
    map.add({{ControlSource::MidiNote, 1, 36}, ControlTarget::cuePad(0, 0)});
    map.add({{ControlSource::MidiNote, 1, 37}, ControlTarget::cuePad(0, 1)});
    // The result of control() is dereferenced at once, so the id must be one it can resolve; the
    // same holds for the other control ids here.
    map.add({{ControlSource::MidiCc, 1, 7}, *ControlTarget::control(QStringLiteral("beam.posX"))});
    map.add({{ControlSource::MidiCc, 1, 8}, *ControlTarget::control(QStringLiteral("effects.rotate.speed"))});
    map.add({{ControlSource::MidiNote, 1, 48}, ControlTarget::command(QStringLiteral("output.stop"))});
    map.add({{ControlSource::Dmx, 1, 40}, *ControlTarget::control(QStringLiteral("beam.sizeX"))});
}

} // namespace

void LiveControlPictures(const std::function<void(const QImage&, const char*)>& save)
{
    FillGrid();
    Commands().run(QStringLiteral("window.cueGrid"));
    RunFor(300);
    if (CueGridForm) {
        Cues().fire(1, 1); // its frames play
        Cues().fire(1, 21);
        RunFor(100);
        save(CueGridForm->grab().toImage(), "cue_grid.png");
        // Ends the playback that pad 1 started, so it doesn't run on behind the next picture.
        Commands().run(QStringLiteral("playback.stop"));
        Cues().fire(1, 21); // out again
        CueGridForm->hide();
    }
    FillMap();
    Commands().run(QStringLiteral("window.controlMap"));
    RunFor(300);
    if (auto* map = BaseForm->findChild<TControlMapForm*>(QStringLiteral("ControlMapForm"))) {
        map->resize(map->width() + 40, map->height() + 90); // every mapping in sight
        RunFor(200);
        save(map->grab().toImage(), "control_map.png");
        map->hide();
    }
}
