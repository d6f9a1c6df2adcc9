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
#include "timeline/timeline_evaluation.h"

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

    // The clock a timeline plays from; the player's own system clock while none
    // is set (or after nullptr). The clock must outlive its use here.
    void setClock(ShowClock* clock);
    ShowClock& clock();
    // Looks at the clock once: the frame and the lane values of that moment.
    void timelineTick();
    const TimelineFrame& timelineFrame() const { return frame_; }
    const std::vector<LaneValue>& laneValues() const { return lanes_; }
    // The effects tick's input: while a timeline plays, its lanes' values over the bars'.
    void adjustEffects(EffectsInput& in) const;

    void reset();

Q_SIGNALS:
    void playingChanged(bool playing);
    // Playback moved CurrentKadr (the window shows the frame).
    void frameShown();

private:
    void end();
    bool playing_ = false;
    bool timelineRun_ = false; // this run follows the timeline
    struct FrameRange {
        int first = 0, last = -1; // last < 0: the whole tape
        bool loop = false;
    } range_;
    std::unique_ptr<ShowClock> ownClock_;
    ShowClock* clock_ = nullptr;
    QTimer timelineTimer_;
    TimelineFrame frame_;
    std::vector<LaneValue> lanes_;
};

ShowPlayer& Player();
// The playback commands' bodies ("playback.start", "playback.stop").
class CommandTable;
void RegisterPlaybackCommands(CommandTable& table);
