// The simulator's scanner view: one picture of 1/60 s of a 2045-point frame's
// stream at 30 000 points a second (the mirrors traced, the light laid in and
// faded, the picture toned), beside a plain copy of the picture's bytes; and
// with OpenGL (tools/on-xvfb, LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software
// renderer) the whole picture drawn through the view's texture, waited for
// with glFinish. 60 pictures a second leave 16.7 ms for each.
#include "devices/optimiser.h"
#include "devices/scanner_model_picture.h"
#include "ui/views/simulator_view.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr int FramePoints = 2045;

// A full frame: a rose of five petals in changing colours, lit all round.
const std::vector<DevicePoint>& Stream()
{
    static const std::vector<DevicePoint> points = [] {
        OutputFrame frame;
        frame.count = FramePoints;
        for (int j = 0; j < FramePoints; ++j) {
            const double a = 2 * std::numbers::pi * j / FramePoints;
            const double r = 0.8e9 * std::cos(5 * a);
            frame.xy[std::size_t(2 * j)] = int32_t(r * std::cos(a));
            frame.xy[std::size_t(2 * j + 1)] = int32_t(r * std::sin(a));
            frame.attr[std::size_t(j)] = EncodeAttr({uint8_t(j % 256), uint8_t(255 - j % 256), uint8_t(j * 7 % 256), false});
        }
        OptimisedFrame out;
        Optimise(frame, OptimiserSettings{}, DevicePoint{}, out);
        return out.points;
    }();
    return points;
}

void BM_ScannerViewPicture(benchmark::State& state)
{
    const int side = int(state.range(0));
    ScannerPlayback playback;
    playback.setStream(Stream(), 30000, ScannerTuning{});
    ScannerPicture picture(side);
    QImage image(side, side, QImage::Format_RGBA8888);
    for (auto _ : state) {
        playback.advance(1.0 / 60, picture, 0.05);
        picture.toRgbaBytes(image.bits());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["stream_points"] = double(Stream().size());
    state.counters["pictures_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScannerViewPicture)->Arg(236)->Arg(512)->Arg(640)->Arg(1024)->Unit(benchmark::kMillisecond);

// The limit beside it: the picture's bytes copied once.
void BM_ScannerViewPictureCopy(benchmark::State& state)
{
    const int side = int(state.range(0));
    std::vector<uint8_t> from(std::size_t(side) * std::size_t(side) * 4, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScannerViewPictureCopy)->Arg(236)->Arg(512)->Arg(640)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same picture drawn by the view's OpenGL code into a framebuffer.
void BM_ScannerViewOpenGL(benchmark::State& state)
{
    if (!PlatformHasOpenGL()) {
        state.SkipWithError("no OpenGL here: run under tools/on-xvfb (LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer)");
        return;
    }
    const int side = int(state.range(0));
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&surface)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto* gl1 = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(&context);
    if (!gl1) {
        state.SkipWithError("no fixed pipeline");
        return;
    }
    QOpenGLFramebufferObject target(side, side);
    target.bind();
    gl1->glViewport(0, 0, side, side);
    ScannerPlayback playback;
    playback.setStream(Stream(), 30000, ScannerTuning{});
    ScannerPicture picture(side);
    QImage image(side, side, QImage::Format_RGBA8888);
    ScannerTexture texture;
    for (auto _ : state) {
        playback.advance(1.0 / 60, picture, 0.05);
        picture.toRgbaBytes(image.bits());
        gl1->glClear(GL_COLOR_BUFFER_BIT);
        PaintScannerImage(gl1, texture, image);
        gl1->glFinish();
    }
    const QImage drawn = target.toImage();
    target.release();
    state.SetLabel(reinterpret_cast<const char*>(gl1->glGetString(GL_RENDERER)));
    // A picture that shows nothing would be a fast lie.
    int lit = 0;
    for (int y = 0; y < drawn.height(); y += 2)
        for (int x = 0; x < drawn.width(); x += 2)
            lit += qGray(drawn.pixel(x, y)) > 30;
    state.counters["lit_pixels_sampled"] = lit;
    state.counters["pictures_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (texture.id)
        gl1->glDeleteTextures(1, &texture.id);
    context.doneCurrent();
}
BENCHMARK(BM_ScannerViewOpenGL)->Arg(236)->Arg(512)->Arg(640)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
