#pragma once
// What the clock tests and the steadiness benchmark share: a recording client
// with audio inputs that also notes the server frame of its first sample, a
// click track, and the rig that plays a click track through the song's clock
// while a feeder places laser frames on the clock's positions for the JACK
// laser driver, recording both.
#include "audio/jack_show_clock.h"
#include "devices/jack_driver.h"
#include "timeline/show_player_timed_feed.h"
#include "support/jack_server.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Keeps the calling thread busy for `d`, as a window thread redrawing is.
inline void HoldBusy(std::chrono::milliseconds d)
{
    volatile double sink = 0;
    const auto end = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < end)
        for (int i = 0; i < 1000; ++i)
            sink = sink + std::sqrt(double(i));
}

class JackTap {
public:
    JackTap(const std::string& server, int channels, std::size_t maxSamples, const char* name = "orv-tap")
        : data_(std::size_t(channels), std::vector<float>(maxSamples))
    {
        jack_status_t status{};
        client_ = jack_client_open(name, jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
        if (!client_)
            return;
        for (int i = 0; i < channels; ++i)
            ports_.push_back(jack_port_register(client_, ("in_" + std::to_string(i + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                                JackPortIsInput, 0));
        jack_set_process_callback(client_, Process, this);
        jack_activate(client_);
    }
    ~JackTap()
    {
        if (client_)
            jack_client_close(client_);
    }
    bool ok() const { return client_ != nullptr; }
    std::string port(int i) const { return jack_port_name(ports_[std::size_t(i)]); }
    bool connect(const std::string& from, int i) { return jack_connect(client_, from.c_str(), port(i).c_str()) == 0; }
    void record() { recording_ = true; }
    std::size_t recorded() const { return count_.load(std::memory_order_acquire); }
    const std::vector<float>& channel(int i) const { return data_[std::size_t(i)]; }
    uint32_t firstFrameTime() const { return first_; }
    bool waitFull(int ms) const
    {
        for (int i = 0; i < ms / 5 && recorded() < data_[0].size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return recorded() >= data_[0].size();
    }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* r = static_cast<JackTap*>(self);
        if (!r->recording_)
            return 0;
        const std::size_t at = r->count_.load(std::memory_order_relaxed);
        if (at == 0)
            r->first_ = jack_last_frame_time(r->client_);
        const std::size_t n = std::min<std::size_t>(frames, r->data_[0].size() - at);
        for (std::size_t i = 0; i < r->ports_.size(); ++i) {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(r->ports_[i], frames));
            std::copy(in, in + n, r->data_[i].begin() + std::ptrdiff_t(at));
        }
        r->count_.store(at + n, std::memory_order_release);
        return 0;
    }

    std::vector<std::vector<float>> data_;
    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> ports_;
    std::atomic<bool> recording_{false};
    std::atomic<std::size_t> count_{0};
    uint32_t first_ = 0;
};

// A mono song of silence with one-sample clicks of 1.0 every `every` frames, from frame `first`.
inline std::shared_ptr<DecodedAudio> ClickTrack(int rate, double seconds, int64_t every, int64_t first = 0)
{
    auto song = std::make_shared<DecodedAudio>();
    song->sampleRate = rate;
    song->channels = 1;
    song->samples.assign(std::size_t(seconds * rate), 0.0f);
    for (int64_t i = first; i < int64_t(song->samples.size()); i += every)
        song->samples[std::size_t(i)] = 1.0f;
    return song;
}

// The sample indices of a recording where it rises above half.
inline std::vector<int64_t> Rises(const std::vector<float>& v, std::size_t n, float level = 0.5f)
{
    std::vector<int64_t> at;
    for (std::size_t i = 0; i < n; ++i)
        if (v[i] > level && (i == 0 || v[i - 1] <= level))
            at.push_back(int64_t(i));
    return at;
}

// Plays a click track (a click at every frame's beginning) through the clock
// and shows, through the laser driver, the frames of a timeline whose frame
// F begins at the song position F / fps, placed by the program's own feed:
// the laser's red port is full for even frames and half for odd ones.
struct AudioToLaserFigures {
    std::vector<int64_t> lags; // laser change minus click, in samples, per frame change
    uint64_t xruns = 0;            // the server's late cycles while playing
    uint64_t audioGaps = 0;        // click spacings in the recording that are not one frame
    uint64_t laserDrySamples = 0;
    uint64_t droppedFrames = 0;
    int period = 0;
    bool ran = false;
};

template <class Busy>
AudioToLaserFigures MeasureAudioToLaser(const std::string& server, double seconds, int fps, Busy&& keepBusy)
{
    AudioToLaserFigures f;
    const int rate = 48000;
    const int64_t frameSamples = rate / fps;
    auto song = ClickTrack(rate, seconds + 1.0, frameSamples);
    JackTap tap(server, 2, std::size_t(seconds * rate), "orv-tap-laser");
    JackShowClock clock(JackClockOptions{server, "orv-song", false, {}});
    QString error;
    if (!tap.ok() || !clock.open(song, error))
        return f;
    auto counters = std::make_shared<JackCounters>();
    JackOutputOptions o;
    o.server = server;
    o.clientName = "orv-laser";
    o.timedFramePoints = 4096;
    JackDriver laser(o, counters);
    if (!laser.open(error))
        return f;
    tap.connect(clock.portName(0), 0);
    tap.connect(laser.clientName() + ":r", 1);
    std::atomic<bool> done{false};
    // The timeline: frames 0 and 1 in turn, `fps` a second, from the song's start.
    Timeline timeline;
    TimelineClip clip;
    clip.length = seconds + 1.0;
    clip.toKadr = 1;
    clip.speed = fps;
    clip.rate = TimelineClip::Rate::PerSecond;
    timeline.tracks.push_back(TimelineTrack{{}, {clip}});
    std::vector<DevicePoint> full(600), half(600);
    for (std::size_t i = 0; i < full.size(); ++i) {
        full[i] = DevicePoint{int16_t(i * 40), 0, 255, 0, 0};
        half[i] = DevicePoint{int16_t(i * 40), 0, 128, 0, 0};
    }
    std::thread feeder([&] {
        // The program's placement of the timeline's frames, looked at every millisecond.
        TimelineTimedFeed<DevicePoint> feed([&](const TimelineFrame& fr, double) -> std::span<const DevicePoint> {
            if (fr.source != TimelineFrame::Source::Kadr)
                return {};
            return fr.kadr % 2 ? half : full;
        });
        QString e;
        while (!done.load()) {
            feed.feed(timeline, 1, clock, laser, e);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    tap.record();
    const uint64_t xrunsBefore = clock.xruns();
    clock.start();
    keepBusy([&] { return tap.recorded() >= tap.channel(0).size(); }, seconds + 5.0);
    tap.waitFull(int(seconds * 1000) + 5000);
    done = true;
    feeder.join();
    clock.stop();
    JackClockMoment m;
    clock.moment(m);
    f.period = int(m.period);
    f.xruns = clock.xruns() - xrunsBefore;
    f.droppedFrames = laser.droppedFrames();
    laser.close();
    const std::size_t n = tap.recorded();
    // Blanked samples once the laser has begun: a frame that came too late.
    const auto& lit = tap.channel(1);
    const auto firstLit = std::find_if(lit.begin(), lit.begin() + std::ptrdiff_t(n), [](float v) { return v > 0.1f; });
    f.laserDrySamples = uint64_t(std::count_if(firstLit, lit.begin() + std::ptrdiff_t(n), [](float v) { return v <= 0.1f; }));
    const auto clicks = Rises(tap.channel(0), n);
    for (std::size_t k = 1; k < clicks.size(); ++k)
        f.audioGaps += clicks[k] - clicks[k - 1] != frameSamples;
    // The laser's changes: where its red level steps between full and half.
    std::vector<int64_t> changes;
    const auto& red = tap.channel(1);
    for (std::size_t i = 1; i < n; ++i)
        if (red[i - 1] > 0.1f && red[i] > 0.1f && std::fabs(red[i] - red[i - 1]) > 0.25f)
            changes.push_back(int64_t(i));
    // Each click after the first lit frame has its change: the nearest.
    for (std::size_t k = 1; k < clicks.size(); ++k) {
        if (clicks[k] < (changes.empty() ? INT64_MAX : changes.front()) - frameSamples / 2)
            continue;
        const auto it = std::lower_bound(changes.begin(), changes.end(), clicks[k] - frameSamples / 2);
        f.lags.push_back(it == changes.end() ? INT64_MAX : *it - clicks[k]);
    }
    f.ran = true;
    return f;
}
