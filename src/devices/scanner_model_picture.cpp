#include "devices/scanner_model_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double DeviceSpan = 65536.0;
constexpr int ToneSteps = 256;  // table entries per unit of exposure
constexpr int ToneLimit = 12;   // exposures beyond this are full colour

const std::array<uint8_t, ToneSteps * ToneLimit + 1>& ToneTable()
{
    static const auto table = [] {
        std::array<uint8_t, ToneSteps * ToneLimit + 1> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = uint8_t(std::lround(255.0 * (1.0 - std::exp(-double(i) / ToneSteps))));
        return t;
    }();
    return table;
}

} // namespace

ScannerPicture::ScannerPicture(int side)
{
    resize(side);
}

void ScannerPicture::resize(int side)
{
    side = std::clamp(side, 8, 4096);
    if (side == side_)
        return;
    side_ = side;
    light_.assign(std::size_t(side) * std::size_t(side) * 3, 0.0f);
    scale_ = 1;
}

void ScannerPicture::clear()
{
    std::fill(light_.begin(), light_.end(), 0.0f);
    scale_ = 1;
}

void ScannerPicture::fade(double seconds, double persistenceSeconds)
{
    const double keep = persistenceSeconds > 0 ? std::exp(-std::max(seconds, 0.0) / persistenceSeconds) : 0.0;
    if (!(keep > 1e-30)) {
        clear();
        return;
    }
    scale_ = float(scale_ * keep);
    if (scale_ < 1e-6f) {
        for (float& v : light_)
            v *= scale_;
        scale_ = 1;
    }
}

void ScannerPicture::deposit(double px, double py, double r, double g, double b)
{
    // Bilinear: the light shared among the four pixels whose centres surround the point.
    const double fx = px - 0.5, fy = py - 0.5;
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    const double ax = fx - x0, ay = fy - y0;
    const std::array<double, 4> share{(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
    for (int k = 0; k < 4; ++k) {
        const double x = x0 + (k & 1), y = y0 + (k >> 1);
        if (x < 0 || y < 0 || x >= side_ || y >= side_)
            continue;
        float* pixel = &light_[(std::size_t(y) * std::size_t(side_) + std::size_t(x)) * 3];
        pixel[0] += float(r * share[std::size_t(k)]);
        pixel[1] += float(g * share[std::size_t(k)]);
        pixel[2] += float(b * share[std::size_t(k)]);
    }
}

void ScannerPicture::lay(const TracedPoint& from, std::span<const TracedPoint> traced, double sampleSeconds,
                         double weight)
{
    const double scale = side_ / DeviceSpan;
    const auto pixelX = [&](double x) { return (x + DeviceSpan / 2) * scale; };
    const auto pixelY = [&](double y) { return (DeviceSpan / 2 - y) * scale; };
    double x = pixelX(from.x), y = pixelY(from.y);
    const double energy = sampleSeconds * weight / 255.0 / scale_;
    for (const TracedPoint& t : traced) {
        const double nx = pixelX(t.x), ny = pixelY(t.y);
        if ((t.r | t.g | t.b) != 0 && std::isfinite(nx) && std::isfinite(ny)) {
            // The sample's time spread evenly along its way, in steps under a pixel:
            // the light per unit length falls as the beam moves faster.
            const double length = std::hypot(nx - x, ny - y);
            const int steps = int(std::clamp(std::ceil(length / 0.7), 1.0, 4.0 * side_));
            const double e = energy / steps;
            for (int k = 0; k < steps; ++k) {
                const double f = (k + 0.5) / steps;
                deposit(x + (nx - x) * f, y + (ny - y) * f, t.r * e, t.g * e, t.b * e);
            }
        }
        x = nx;
        y = ny;
    }
}

template <class Put> void ScannerPicture::tone(double gain, Put put) const
{
    const auto& table = ToneTable();
    const float exposure = float((gain > 0 ? gain : DefaultGain) * side_ * ToneSteps * scale_);
    const float top = float(table.size() - 1);
    const auto level = [&](float v) -> uint32_t {
        const float i = v * exposure;
        return i >= top ? 255u : table[std::size_t(std::max(i, 0.0f))];
    };
    const std::size_t n = std::size_t(side_) * std::size_t(side_);
    for (std::size_t j = 0; j < n; ++j) {
        const float* p = &light_[j * 3];
        put(j, level(p[0]), level(p[1]), level(p[2]));
    }
}

void ScannerPicture::toArgb(uint32_t* pixels, double gain) const
{
    tone(gain, [pixels](std::size_t j, uint32_t r, uint32_t g, uint32_t b) {
        pixels[j] = 0xff000000u | (r << 16) | (g << 8) | b;
    });
}

void ScannerPicture::toRgbaBytes(uint8_t* bytes, double gain) const
{
    tone(gain, [bytes](std::size_t j, uint32_t r, uint32_t g, uint32_t b) {
        uint8_t* p = bytes + 4 * j;
        p[0] = uint8_t(r);
        p[1] = uint8_t(g);
        p[2] = uint8_t(b);
        p[3] = 255;
    });
}

int ScannerPlayback::SamplesPerPoint(int pointRate)
{
    // A sample at least every 10 microseconds: far shorter than the mirrors' swing.
    return std::clamp(int(std::ceil(100000.0 / std::max(pointRate, 1))), 2, 16);
}

void ScannerPlayback::setStream(std::span<const DevicePoint> points, int pointRate, const ScannerTuning& tuning)
{
    pointRate = std::clamp(pointRate, 1000, 100000);
    if (pointRate == rate_ && tuning == tuning_ && std::equal(points.begin(), points.end(), stream_.begin(), stream_.end()))
        return;
    stream_.assign(points.begin(), points.end());
    rate_ = pointRate;
    tuning_ = tuning;
    next_ = 0;
    carry_ = 0;
}

void ScannerPlayback::play(std::size_t points, ScannerPicture* picture, double weight)
{
    if (stream_.empty())
        return;
    const int samples = SamplesPerPoint(rate_);
    const double sampleSeconds = 1.0 / rate_ / samples;
    while (points > 0) {
        const std::size_t take = std::min(points, stream_.size() - next_);
        traced_.clear();
        TraceScanners(std::span(stream_).subspan(next_, take), rate_, tuning_, samples, state_, traced_);
        if (picture)
            picture->lay(last_, traced_, sampleSeconds, weight);
        last_ = traced_.back();
        points -= take;
        next_ += take;
        if (next_ == stream_.size())
            next_ = 0;
    }
}

void ScannerPlayback::advance(double seconds, ScannerPicture& picture, double persistenceSeconds)
{
    seconds = std::clamp(seconds, 0.0, 1.0);
    picture.fade(seconds, persistenceSeconds);
    if (seconds <= 0 || !(persistenceSeconds > 0))
        return;
    const double points = seconds * rate_ + carry_;
    const double whole = std::floor(points);
    carry_ = points - whole;
    // What this step lays in, weighted so the picture of a repeated frame
    // settles to the share of time the beam spends on each pixel.
    const double weight = -std::expm1(-seconds / persistenceSeconds) / seconds;
    play(std::size_t(whole), &picture, weight);
}

void ScannerPlayback::drawSteady(ScannerPicture& picture, int passes)
{
    next_ = 0;
    carry_ = 0;
    play(std::size_t(std::max(passes, 0)) * stream_.size(), nullptr, 0);
    picture.clear();
    if (stream_.empty())
        return;
    const double passSeconds = double(stream_.size()) / rate_;
    play(stream_.size(), &picture, 1.0 / passSeconds);
}
