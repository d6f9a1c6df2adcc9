#pragma once
// Playback, below the windows: "playback.start" and "playback.stop" run it,
// and the window's PLAY and "Стоп" run those commands.
//
// Without a timeline (no clip on it) the player plays the tape as PLAY always
// has: one frame further at each tick of the playback timer (the window's, at
// the speed bar's period), frame 0 after the last, and there, without
// "Повтор без конца", the end. With clips on the timeline it plays the
// timeline from a show clock: at each tick the frame shown is the one the
// timeline gives for the clock's position, and the effects tick takes the
// values of the effect lanes.
//
// The clock is the user's choice (show_player_clock.h): the song through
// JACK (the system clock, silently, when no server runs or the song cannot be
// read, and the state text says so), the system clock, or a timecode chased
// from a JACK port.
#include "timeline/show_player_clock.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/timeline_figures.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class ShowClock;
struct EffectsInput;

class ShowPlayer : public QObject {
    Q_OBJECT
public:
    // How often a playing timeline looks at its clock, in milliseconds.
    static constexpr int TimelineTickMs = 5;

    ShowPlayer();
    ~ShowPlayer() override;

    bool playing() const { return playing_; }
    // Whether the playback now follows the timeline (it has clips) rather than the tape.
    bool followsTimeline() const;
    // false when it already plays / stands.
    bool start();
    bool stop();
    // Plays the tape's frames first .. last only (0-based, held inside the
    // show), from first, at the tape's speed, again from first after last when
    // loop, else ending there; not the timeline. A playback running ends first.
    void playFrames(int first, int last, bool loop);
    // Whether the playback now is such a range.
    bool playsFrames() const { return playing_ && range_.last >= 0; }

    // One tick of the tape's playback timer; nothing unless it plays the tape.
    void tapeTick();
    // The playback period in milliseconds for the speed slot: slot × 10, at least 10.
    static int tapeInterval(int32_t slot);

    // A clock set from outside (a test's), over the chosen one; nullptr: the
    // chosen one again. The clock must outlive its use here.
    void setClock(ShowClock* clock);
    ShowClock& clock();

    // ----- The clock chosen, the position, the loop -----
    // Makes the clock of the choice now (the song read when its path changed);
    // false for a choice that names no clock. What did not work is said in
    // clockNote(), and the system clock plays meanwhile.
    bool chooseClock(const ClockChoice& choice);
    const ClockChoice& clockChoice() const { return clocks_.choice(); }
    // The JACK server the song and timecode clocks use (empty: the default).
    void setJackServer(const QString& name);
    const QString& jackServer() const { return clocks_.server(); }
    // What the clock is doing, for the window ("JACK: играет", "LTC: по инерции", ...).
    QString clockState() const;
    ChaseState chaseState() const;
    const QString& clockNote() const { return clocks_.note(); }
    // Moves the position (a scrub); the frame of the new place is shown at once.
    void seek(double seconds);
    // Plays from..to over and over while on; off: straight on.
    void setLoop(double fromSeconds, double toSeconds, bool on);
    const ClockLoop& loop() const { return loop_; }
    bool loopOn() const { return loopOn_; }
    // Plays from..to once and stops there (a cue's section of the timeline).
    bool playSection(double fromSeconds, double toSeconds);
    // Looks at the clock once: the frame and the lane values of that moment.
    void timelineTick();
    const TimelineFrame& timelineFrame() const { return frame_; }
    const std::vector<LaneValue>& laneValues() const { return lanes_; }
    // The effects tick's input: while a timeline plays, its lanes' values over the bars'.
    void adjustEffects(EffectsInput& in) const;

    void reset();

Q_SIGNALS:
    void playingChanged(bool playing);
    // The clock, its choice, its note or the loop changed.
    void clockChanged();
    // Playback moved CurrentKadr (the window shows the frame).
    void frameShown();

private:
    void end();
    // Makes the chosen clock again when the song's path or the server changed,
    // or the server went away; keeps the position.
    void refreshClock();
    // The frame and lane values of a moment, the frame shown.
    void showMoment(double t);
    void useClock(ShowClock* next);
    bool playing_ = false;
    bool timelineRun_ = false; // this run follows the timeline
    PlayerClocks clocks_;
    ShowClock* external_ = nullptr;
    struct FrameRange {
        int first = 0, last = -1; // last < 0: the whole tape
        bool loop = false;
    } range_;
    ShowClock* clock_ = nullptr;
    ClockLoop loop_;
    bool loopOn_ = false;
    double sectionEnd_ = -1.0; // playSection's end while it plays (< 0: none)
    QTimer timelineTimer_;
    TimelineFrame frame_;
    std::vector<LaneValue> lanes_;
    FigureClipFrames figures_;
    bool figureInMade_ = false; // the working frame holds a figure clip's frame
};

ShowPlayer& Player();
// The playback commands' bodies ("playback.start", "playback.stop").
class CommandTable;
void RegisterPlaybackCommands(CommandTable& table);
