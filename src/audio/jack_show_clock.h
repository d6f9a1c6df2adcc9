#pragma once
// The song's clock: a JACK client that plays a decoded song through its own
// output ports, and whose position is the frames it has played. Between two
// periods the position moves on with the server's frame clock. Start, stop,
// seek and the loop's wrap fade over a few milliseconds so that nothing
// clicks; the process callback never locks, allocates or waits. Past the
// song's end it plays silence and goes on (a show may outlast its song).
//
// The laser output stays in step with the sound through the moment of the
// last period (which server frame played which song frame): a JACK laser
// driver of the same server is told to show a frame from the server frame
// that plays the frame's song position.
#include "audio/clock_loop.h"
#include "audio/decoded_audio.h"
#include "audio/show_clock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

struct JackClockOptions {
    std::string server;                   // empty: the default server
    std::string clientName = "orv-animator-song";
    bool connectToSpeakers = false;       // the song's channels to the physical playback ports, in order
    std::vector<std::string> connectTo;   // or to these ports, one per channel (an empty name: none)
};

// Which server frame played which song frame, as of the latest period.
struct JackClockMoment {
    uint32_t frameTime = 0;  // the server's frame clock at the period's first sample
    int64_t songFrame = 0;   // the song frame of that sample
    bool rolling = false;
    int sampleRate = 0;
    uint32_t period = 0;
};

class JackShowClock : public ShowClock {
public:
    explicit JackShowClock(JackClockOptions options = {});
    ~JackShowClock() override;

    // Connects to the server and starts the client (stopped at 0). A song at
    // another rate than the server's is resampled here, and rateNote() says
    // so. false with a text for the user when there is no server.
    bool open(std::shared_ptr<const DecodedAudio> song, QString& error);
    void close();
    bool isOpen() const { return client_ != nullptr; }

    double positionSeconds() const override;
    State state() const override;
    QString sourceName() const override;
    void start() override;
    void stop() override;
    void seek(double seconds) override;
    void setLoop(double fromSeconds, double toSeconds) override;

    // Empty, or what was done because the song's rate is not the server's.
    const QString& rateNote() const { return rateNote_; }
    bool moment(JackClockMoment& m) const;
    // The song frame playing at a server frame (extrapolated from the moment).
    int64_t songFrameAt(uint32_t frameTime) const;
    // The server frame that will next play a song position, for a laser
    // frame placed in time (a position behind us inside the loop: on the
    // loop's next lap); false when the clock is not rolling, or the position
    // lies behind the latest period outside the loop, or past the loop's end.
    bool frameTimeOf(double seconds, uint32_t& frameTime) const;
    uint32_t frameTimeNow() const;
    int sampleRate() const { return sampleRate_; }
    uint64_t xruns() const { return xruns_.load(std::memory_order_relaxed); }
    // The server went away: the position holds where it was, and the owner
    // should fall back to the system clock.
    bool gone() const { return gone_.load(std::memory_order_acquire); }
    std::string portName(int channel) const;
    // Samples over which start, stop, seek and a loop's wrap fade.
    static constexpr int FadeFrames = 64;

private:
    friend struct JackClockCallbacks;
    void process(uint32_t frames);
    void publish(uint32_t frameTime, int64_t songFrame, bool rolling);

    JackClockOptions options_;
    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> ports_;
    std::shared_ptr<const DecodedAudio> song_; // at the server's rate
    QString rateNote_;
    int sampleRate_ = 0;
    std::atomic<uint32_t> period_{0};

    // Asked by the other threads.
    std::atomic<bool> playing_{false};
    std::atomic<int64_t> seekTo_{-1};
    std::atomic<uint64_t> loop_{0}; // from << 32 | to, in song frames
    std::atomic<uint64_t> xruns_{0};
    std::atomic<bool> gone_{false};

    // The moment, under a sequence count (odd while written).
    std::atomic<uint32_t> sequence_{0};
    std::atomic<uint32_t> momentFrameTime_{0};
    std::atomic<int64_t> momentSongFrame_{0};
    std::atomic<bool> momentRolling_{false};

    // The callback's own.
    int64_t position_ = 0;
    float gain_ = 0.0f;
    int fadeIn_ = 0;
    int64_t pendingSeek_ = -1;
};

// The song at another rate (four-point Catmull-Rom), for a server that runs at that rate.
std::shared_ptr<const DecodedAudio> ResampledSong(const DecodedAudio& song, int rate);

// Seconds of a song frame count at a rate.
inline double SongSeconds(int64_t frames, int rate) { return rate > 0 ? double(frames) / rate : 0.0; }
