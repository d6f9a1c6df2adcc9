#pragma once
// The cue grid: pages of 8 × 8 pads, each holding a cue the operator fires
// at a gig (from the mouse, a key, OSC, MIDI or DMX), and what is lit now.
//
// Pages and pads are numbered from 1, as the window, the keys, OSC and the
// command ids name them; `CueSheet::pad` takes those numbers and answers
// nothing for numbers outside the grid, so no outside number reaches past it.
//
// The sheet (what the pads hold, their modes and groups) is the show's and is
// covered by undo; what is lit, the master and the blackout are the moment's.
#include <QObject>
#include <QString>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

inline constexpr int CuePageCount = 8;
inline constexpr int CueColumns = 8;
inline constexpr int CueRows = 8;
inline constexpr int CuePadCount = CueColumns * CueRows;
inline constexpr int CueMasterMax = 100;

enum class CueKind : uint8_t {
    Empty,
    Frames,        // a frame range of the show: first .. last (0-based frames), speed, loop; only it plays
    ShowFile,      // a show file (.alz, .ild) opened when fired
    FrameFile,     // a frame file (.ilz) read into the show when fired
    FigureSetup,   // an animated-figure set-up (.fls) loaded when fired
    EffectPreset,  // a saved set of the effect and beam controls' values
    TimelineSection, // from .. to seconds of the timeline
    Command,       // a command id with its arguments
};

enum class PadMode : uint8_t {
    Flash,  // lit while held: a release takes it back
    Toggle, // one fire lights it, the next puts it out
    Solo,   // lights it and puts out the other pads of its group
};

// One value of a bound control (control_bindings.h) by its command id.
struct PresetValue {
    QString command;
    int value = 0;
    bool operator==(const PresetValue&) const = default;
};

struct Cue {
    CueKind kind = CueKind::Empty;
    QString name;           // shown on the pad; empty: made from what it holds
    PadMode mode = PadMode::Toggle;
    int group = 0;          // solo pads of one group (1 ..) put each other out
    // Frames
    int firstKadr = 0, lastKadr = 0;
    int speed = -1;         // the playback speed bar's value; -1: leave it
    bool loop = false;
    // ShowFile, FrameFile, FigureSetup
    QString file;
    // EffectPreset
    std::vector<PresetValue> preset;
    // TimelineSection
    double fromSeconds = 0, toSeconds = 0;
    // Command
    QString command;
    QVariantList args;

    bool empty() const { return kind == CueKind::Empty; }
    bool operator==(const Cue&) const = default;
};

struct CuePage {
    QString name;
    std::array<Cue, CuePadCount> pads;
    bool operator==(const CuePage&) const = default;
};

// What the grid holds: saved beside the show, kept by undo.
struct CueSheet {
    std::array<CuePage, CuePageCount> pages;

    // The pad at page 1 .. CuePageCount, pad 1 .. CuePadCount; null outside.
    const Cue* pad(int64_t page, int64_t pad) const;
    Cue* pad(int64_t page, int64_t pad);
    bool operator==(const CueSheet&) const = default;
};

// Whether page and pad name a pad of the grid (1-based).
bool IsCuePad(int64_t page, int64_t pad);

// The name a pad shows: its own, else what it holds (a file's name, a command id).
QString CueCaption(const Cue& cue);

class CueGrid : public QObject {
    Q_OBJECT
public:
    CueGrid();

    const CueSheet& sheet() const { return sheet_; }
    // Replaces pad (page, pad) with cue as one undo step named stepName (a
    // literal in the "CueGrid" context); false outside the grid or when
    // nothing changed.
    bool setCue(int page, int pad, const Cue& cue, const char* stepName);
    // Replaces the whole sheet as one undo step (an opened cue file).
    void setSheet(const CueSheet& sheet, const char* stepName);

    // ----- Playing -----
    // Fires a pad: runs what it holds and lights it by its mode (a velocity of
    // 0 is a release, as a MIDI note off). False outside the grid, for an
    // empty pad, or when what it holds was refused.
    bool fire(int page, int pad, int velocity = 127);
    // A flash pad goes out and its effect preset's values go back; other
    // modes ignore it. False when nothing went out.
    bool release(int page, int pad);
    bool lit(int page, int pad) const;
    // Every lit pad as (page, pad), in grid order.
    std::vector<std::pair<int, int>> litPads() const;

    // The output's master intensity, 0 .. 100 (values outside are clamped),
    // and the blackout: every point blanked while it is on.
    void setMaster(int master);
    int master() const { return master_; }
    void setBlackout(bool on);
    bool blackout() const { return blackout_; }

    // Start-up state: an empty sheet, nothing lit, master 100, no blackout.
    void reset();

Q_SIGNALS:
    void sheetChanged();              // what the pads hold (an edit, an undo, an opened file)
    void padLit(int page, int pad, bool lit);
    void masterChanged(int master);
    void blackoutChanged(bool on);

private:
    bool run(const Cue& cue, int page, int pad);
    void putOut(int page, int pad);
    void followPlayer();
    static int index(int page, int pad) { return (page - 1) * CuePadCount + (pad - 1); }

    CueSheet sheet_;
    std::array<bool, CuePageCount * CuePadCount> lit_{};
    // The values a lit flash pad's preset replaced, given back on its release.
    std::array<std::vector<PresetValue>, CuePageCount * CuePadCount> before_;
    int master_ = CueMasterMax;
    bool blackout_ = false;
    int framesPad_ = -1; // the index of the pad whose frames the player plays
    bool followingPlayer_ = false;
};

// The program's one grid.
CueGrid& Cues();

// The current values of the effect and beam controls, as a preset.
std::vector<PresetValue> CaptureEffectPreset();
