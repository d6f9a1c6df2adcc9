#pragma once
// What the scanners draw, as it builds up on a wall: the path the mirrors
// trace (scanner_model.h) laid into a picture with the light each stretch gets
// — the beam's colour times the time it spends there — so a fast move is dim,
// a dwell bright and a blanked move dark, fading away with a persistence.
//
// The light is kept as the share of the time the beam spends on each pixel
// (an exponential average over the persistence), so a frame drawn again and
// again settles to the same picture whatever the time steps were.
#include "devices/scanner_model.h"

#include <cstdint>
#include <span>
#include <vector>

class ScannerPicture {
public:
    // A black square picture of side pixels (8 .. 4096); device +-32768 reaches its edges, +Y up.
    explicit ScannerPicture(int side = 256);
    int side() const { return side_; }
    void resize(int side);
    void clear();

    // Fades what is there as `seconds` pass, with this persistence (the time the
    // light takes to fall to 1/e).
    void fade(double seconds, double persistenceSeconds);
    // Lays the beam's way from `from` through the traced samples, each taking
    // `sampleSeconds`, its light weighted by `weight` (the share of time it stands for).
    void lay(const TracedPoint& from, std::span<const TracedPoint> traced, double sampleSeconds, double weight);

    // The light of one channel (0 red, 1 green, 2 blue) at a pixel: the share of time the beam's full colour spent there.
    float light(int x, int y, int channel) const
    {
        return light_[(std::size_t(y) * std::size_t(side_) + std::size_t(x)) * 3 + std::size_t(channel)] * scale_;
    }
    // The picture as 0xAARRGGBB pixels, row by row from the top, `pixels` holding side * side:
    // each channel 255 * (1 - exp(-gain * side * light)) (gain 0: the default exposure).
    void toArgb(uint32_t* pixels, double gain = 0) const;
    // The same as bytes red, green, blue, 255 (an RGBA8888 image, for a texture).
    void toRgbaBytes(uint8_t* bytes, double gain = 0) const;
    // The exposure at which a pass whose lit path runs four times the
    // picture's side shows its lines at about three quarters of full colour.
    static constexpr double DefaultGain = 6.0;

private:
    void deposit(double px, double py, double r, double g, double b);
    template <class Put> void tone(double gain, Put put) const;

    int side_ = 0;
    // The light is light_ times scale_: a fade changes only the scale, and the
    // values are brought back to it once it grows small.
    std::vector<float> light_;
    float scale_ = 1;
};

// A frame's stream played through the scanners over time, into a picture: the
// simulator's scanner view and the tool's picture both use it. The stream
// repeats, as the output stage repeats its frame until a newer one arrives.
class ScannerPlayback {
public:
    // The stream of one pass and the output it is played by. A stream that
    // differs from the one playing starts from its beginning; the mirrors keep
    // where they are.
    void setStream(std::span<const DevicePoint> points, int pointRate, const ScannerTuning& tuning);
    // Plays `seconds` of the stream (at most one second at a time) into the picture.
    void advance(double seconds, ScannerPicture& picture, double persistenceSeconds);
    // Settles the mirrors on the stream (`passes` passes, nothing drawn), then
    // lays exactly one pass into a cleared picture: the steady picture of the
    // frame repeated, as the tool writes it.
    void drawSteady(ScannerPicture& picture, int passes = 3);

    const ScannerState& mirrors() const { return state_; }
    int pointRate() const { return rate_; }
    std::size_t streamSize() const { return stream_.size(); }
    // Samples traced per stream point at this rate (enough for smooth curves).
    static int SamplesPerPoint(int pointRate);

private:
    void play(std::size_t points, ScannerPicture* picture, double weight);

    std::vector<DevicePoint> stream_;
    int rate_ = 30000;
    ScannerTuning tuning_;
    ScannerState state_;
    TracedPoint last_{};
    std::size_t next_ = 0;
    double carry_ = 0; // the part of a point not yet played
    std::vector<TracedPoint> traced_;
};
