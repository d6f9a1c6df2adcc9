// The picture of what the scanners draw: the light a stretch gets is the time
// the beam spends there (a longer or faster way is dimmer, all the lit time is
// in the picture), it fades with the persistence, a repeated frame settles to
// the same picture whatever the time steps, and nothing outside the picture is
// touched however far the beam goes.
#include "devices/scanner_model_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int Side = 256;

// A lit circle of `points` points around the centre, entered lit (no blanked way).
std::vector<DevicePoint> Circle(double radius, int points, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<DevicePoint> out;
    for (int j = 0; j < points; ++j) {
        const double a = 2 * std::numbers::pi * j / points;
        out.push_back(DevicePoint{int16_t(std::lround(radius * std::cos(a))), int16_t(std::lround(radius * std::sin(a))), r, g, b});
    }
    return out;
}

double Total(const ScannerPicture& p, int channel)
{
    double sum = 0;
    for (int y = 0; y < p.side(); ++y)
        for (int x = 0; x < p.side(); ++x)
            sum += p.light(x, y, channel);
    return sum;
}

// The brightest light on the ring of this radius (device units), over its pixels.
double RingLight(const ScannerPicture& p, double radius, int channel)
{
    const double scale = p.side() / 65536.0;
    double best = 0;
    for (int k = 0; k < 360; ++k) {
        const double a = k * std::numbers::pi / 180;
        const int x = int((radius * std::cos(a) + 32768) * scale), y = int((32768 - radius * std::sin(a)) * scale);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = std::max(best, double(p.light(x + dx, y + dy, channel)));
    }
    return best;
}

TEST(ScannerPicture, TheLightOfAStretchIsTheTimeTheBeamSpendsThere)
{
    // One pass of a frame: all its lit time is in the picture, as shares of the pass.
    struct Case {
        std::vector<DevicePoint> stream;
        double litShare;
    } cases[] = {
        {Circle(12000, 400, 0, 255, 0), 1.0},
        {Circle(24000, 400, 0, 255, 0), 1.0},
        {[] {
             auto s = Circle(12000, 300, 0, 255, 0);
             for (int j = 0; j < 100; ++j) // a blanked quarter of the time
                 s.push_back(DevicePoint{int16_t(-20000 + 400 * j), -20000, 0, 0, 0});
             return s;
         }(),
         0.75},
    };
    for (const Case& c : cases) {
        ScannerPlayback playback;
        playback.setStream(c.stream, 30000, ScannerTuning{});
        ScannerPicture picture(Side);
        playback.drawSteady(picture);
        EXPECT_NEAR(Total(picture, 1), c.litShare, 0.02 * c.litShare) << c.stream.size();
        EXPECT_DOUBLE_EQ(Total(picture, 0), 0.0);
    }
    // The same time on a ring twice as long: half the light per unit length.
    ScannerPlayback small, large;
    small.setStream(Circle(8000, 400, 0, 255, 0), 30000, ScannerTuning{});
    large.setStream(Circle(16000, 400, 0, 255, 0), 30000, ScannerTuning{});
    ScannerPicture a(Side), b(Side);
    small.drawSteady(a);
    large.drawSteady(b);
    const double ratio = RingLight(b, 16000, 1) / RingLight(a, 8000, 1);
    EXPECT_NEAR(ratio, 0.5, 0.08);
    // A ring whose upper half has three times the points of its lower half:
    // the beam goes a third as fast there, and that half is three times as bright.
    std::vector<DevicePoint> uneven;
    for (int j = 0; j < 300; ++j) {
        const double a = std::numbers::pi * j / 300;
        uneven.push_back(DevicePoint{int16_t(std::lround(16000 * std::cos(a))), int16_t(std::lround(16000 * std::sin(a))), 0, 255, 0});
    }
    for (int j = 0; j < 100; ++j) {
        const double a = std::numbers::pi + std::numbers::pi * j / 100;
        uneven.push_back(DevicePoint{int16_t(std::lround(16000 * std::cos(a))), int16_t(std::lround(16000 * std::sin(a))), 0, 255, 0});
    }
    ScannerPlayback playback;
    playback.setStream(uneven, 30000, ScannerTuning{});
    ScannerPicture p(Side);
    playback.drawSteady(p);
    const double scale = Side / 65536.0;
    const auto near = [&](double angle) {
        const int x = int((16000 * std::cos(angle) + 32768) * scale), y = int((32768 - 16000 * std::sin(angle)) * scale);
        double sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                sum += p.light(x + dx, y + dy, 1);
        return sum;
    };
    EXPECT_NEAR(near(std::numbers::pi / 2) / near(-std::numbers::pi / 2), 3.0, 0.3);
}

TEST(ScannerPicture, AFastBeamLaysAContinuousLineNotDots)
{
    // 40 points round a ring at 100 000 a second: each sample moves several pixels.
    ScannerPlayback playback;
    playback.setStream(Circle(16000, 40, 0, 255, 0), 100000, ScannerTuning{20, 1.0});
    ScannerPicture picture(Side);
    playback.drawSteady(picture);
    const double scale = Side / 65536.0;
    double weakest = 1e9;
    for (int k = 0; k < 720; ++k) {
        const double a = k * std::numbers::pi / 360;
        double best = 0;
        // The traced ring lies a little inside the points (the chords and the lag).
        for (double r = 15000; r <= 16100; r += 50) {
            const int x = int((r * std::cos(a) + 32768) * scale), y = int((32768 - r * std::sin(a)) * scale);
            best = std::max(best, double(picture.light(x, y, 1)));
        }
        weakest = std::min(weakest, best);
    }
    EXPECT_GT(weakest, 0.0) << "a gap in the line";
}

TEST(ScannerPicture, ARepeatedFrameSettlesToItsSteadyPictureWhateverTheSteps)
{
    const auto ring = Circle(16000, 500, 255, 0, 0);
    ScannerPlayback steady;
    steady.setStream(ring, 30000, ScannerTuning{});
    ScannerPicture expected(Side);
    steady.drawSteady(expected);
    for (const double step : {1.0 / 60, 1.0 / 200, 0.05}) {
        ScannerPlayback playback;
        playback.setStream(ring, 30000, ScannerTuning{});
        ScannerPicture picture(Side);
        for (double t = 0; t < 0.6; t += step)
            playback.advance(step, picture, 0.05);
        // The ring's light within a few per cent of the share of time per pixel.
        EXPECT_NEAR(RingLight(picture, 16000, 0) / RingLight(expected, 16000, 0), 1.0, 0.12) << step;
        EXPECT_NEAR(Total(picture, 0), 1.0, 0.05) << step;
    }
}

TEST(ScannerPicture, TheLightFadesWithThePersistence)
{
    ScannerPlayback playback;
    playback.setStream(Circle(16000, 500, 0, 0, 255), 30000, ScannerTuning{});
    ScannerPicture picture(Side);
    for (int k = 0; k < 40; ++k)
        playback.advance(0.01, picture, 0.05);
    const double lit = Total(picture, 2);
    // The frame turns dark: the light falls to 1/e in one persistence.
    const std::vector<DevicePoint> dark(500, DevicePoint{});
    playback.setStream(dark, 30000, ScannerTuning{});
    for (int k = 0; k < 5; ++k)
        playback.advance(0.01, picture, 0.05);
    EXPECT_NEAR(Total(picture, 2) / lit, std::exp(-1.0), 0.01);
    // No persistence: nothing stays.
    playback.advance(0.01, picture, 0);
    EXPECT_DOUBLE_EQ(Total(picture, 2), 0.0);
}

TEST(ScannerPicture, ABeamFarOutsideThePictureTouchesNothingOutsideIt)
{
    // Corners and beyond: the mirrors overshoot past the edges with little damping.
    std::vector<DevicePoint> stream;
    for (int j = 0; j < 64; ++j)
        stream.push_back(DevicePoint{int16_t(j % 2 ? 32767 : -32768), int16_t(j % 4 < 2 ? 32767 : -32768), 255, 255, 255});
    for (const int side : {8, 9, 64, 257}) {
        ScannerPlayback playback;
        playback.setStream(stream, 100000, ScannerTuning{2000, 0.05});
        ScannerPicture picture(side);
        playback.drawSteady(picture);
        std::vector<uint32_t> pixels(std::size_t(side) * std::size_t(side));
        picture.toArgb(pixels.data());
        EXPECT_GT(Total(picture, 0), 0.0) << side;
        EXPECT_LE(Total(picture, 0), 1.0 + 1e-3) << side;
    }
}

TEST(ScannerPicture, ItsPixelsAreTheLightToned)
{
    ScannerPicture picture(Side);
    ScannerPlayback playback;
    playback.setStream(Circle(16000, 500, 255, 128, 0), 30000, ScannerTuning{});
    playback.drawSteady(picture);
    std::vector<uint32_t> argb(std::size_t(Side) * Side);
    std::vector<uint8_t> rgba(std::size_t(Side) * Side * 4);
    picture.toArgb(argb.data());
    picture.toRgbaBytes(rgba.data());
    int lit = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const std::size_t j = std::size_t(y) * Side + std::size_t(x);
            const uint32_t p = argb[j];
            ASSERT_EQ(p >> 24, 0xffu);
            EXPECT_EQ(rgba[4 * j], (p >> 16) & 0xff);
            EXPECT_EQ(rgba[4 * j + 1], (p >> 8) & 0xff);
            EXPECT_EQ(rgba[4 * j + 2], p & 0xff);
            EXPECT_EQ(p & 0xff, 0u) << "no blue in the beam";
            const double expected = 255 * (1 - std::exp(-ScannerPicture::DefaultGain * Side * picture.light(x, y, 0)));
            EXPECT_NEAR(double((p >> 16) & 0xff), expected, 1.5);
            lit += ((p >> 16) & 0xff) > 128;
        }
    EXPECT_GT(lit, 200) << "the ring shows bright";
}

} // namespace
