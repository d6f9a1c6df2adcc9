// Four outputs at once, each an IDN receiver on 127.0.0.1 at the same point
// rate, one with a keystone, one with blind zones, one with a grid warp, while
// the window's thread hands over a new 600-point frame every 30 ms and spends
// the time between drawing random-point frames the way the film strip draws
// them. Reports for each output the chunks, the gaps at its receiver, the send
// time against its schedule, and the output threads' CPU in all.
//   orv-outputs-steadiness [seconds, default 60] [points a second, default 30000]
// ORV_SHOW_GAPS=1 lists every chunk that came later than the one before lasted.
#include "core/app_settings.h"
#include "devices/laser_outputs.h"
#include "support/idn_responder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include <pthread.h>
#include <sched.h>

namespace {

constexpr int Outputs = 4;
constexpr int FramePoints = 600;

// Frame k: a star of 5 .. 9 tips, its size and colour going round.
void MakeFrame(int k, std::array<int32_t, 2 * FramePoints>& xy, std::array<PointAttr, FramePoints>& attr)
{
    const int tips = 5 + k % 5;
    const double size = 0.3 + 0.5 * (0.5 + 0.5 * std::sin(k * 0.05));
    for (int j = 0; j < FramePoints; ++j) {
        const double t = 2 * M_PI * j / (FramePoints - 1);
        const double r = size * (0.6 + 0.4 * std::cos(tips * t));
        xy[std::size_t(2 * j)] = int32_t(r * std::cos(t) * 1e9);
        xy[std::size_t(2 * j + 1)] = int32_t(r * std::sin(t) * 1e9);
        attr[std::size_t(j)] = EncodeAttr(PointColour{uint8_t(k % 256), uint8_t(255 - j % 200), uint8_t(j % 256), false});
    }
}

// Eleven frames of 2045 random points over the whole range, drawn as the strip
// draws its cells: its worst case, about 30 ms a redraw.
class StripLoad {
public:
    StripLoad() : image_(1100, 120, QImage::Format_RGB32)
    {
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> any(-71, 71);
        for (auto& cell : cells_)
            for (auto& p : cell)
                p = QPoint(any(rng), any(rng));
    }
    void redraw()
    {
        QPainter painter(&image_);
        painter.fillRect(image_.rect(), Qt::black);
        painter.setPen(QColor(0, 255, 0));
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            painter.save();
            painter.translate(50 + 100 * int(i), 60);
            painter.drawPolyline(cells_[i].data(), int(cells_[i].size()));
            painter.restore();
        }
    }

private:
    QImage image_;
    std::array<std::array<QPoint, 2045>, 11> cells_;
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// The profiles: as they are, a keystone, two blind zones, a smooth 5 x 5 warp.
OptimiserSettings Profile(int n, int rate)
{
    OptimiserSettings s;
    s.pointRate = rate;
    if (n == 1)
        s.correction.corners = {DevicePos{-30000, -32000}, {31000, -29000}, {27000, 30000}, {-25000, 32000}};
    if (n == 2)
        s.blindZones = {BlindZone{{{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}}, 100},
                        BlindZone{{{10000, 10000}, {20000, 12000}, {15000, 25000}}, 60}};
    if (n == 3) {
        s.correction.warp = GridWarp::Identity(5, 5, GridWarp::Kind::Smooth);
        for (std::size_t k = 0; k < s.correction.warp.nodes.size(); ++k)
            s.correction.warp.nodes[k].y += 900 * std::sin(double(k));
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int rate = argc > 2 ? std::clamp(atoi(argv[2]), 1000, 100000) : 30000;
    QTemporaryDir settingsDir; // the run's settings stay out of the user's own
    SetAppSettingsFile(settingsDir.filePath(QStringLiteral("orv-animator.ini")));

    // The receivers stand for devices, which run on hardware of their own: their
    // threads (made while this one runs first, whose way of running they take)
    // run first where the system allows it, so that they time the stream and not
    // this machine's load. The window's thread then runs as any other again.
    sched_param first{};
    first.sched_priority = std::min(30, sched_get_priority_max(SCHED_FIFO));
    const bool receiversFirst = pthread_setschedparam(pthread_self(), SCHED_FIFO, &first) == 0;
    std::vector<std::unique_ptr<IdnResponder>> units;
    std::vector<UdpAddress> targets;
    for (int n = 0; n < Outputs; ++n) {
        const std::string name = "Receiver " + std::to_string(n + 1);
        units.push_back(std::make_unique<IdnResponder>(name.c_str(), 3, uint8_t(0x10 + n)));
        targets.push_back(units.back()->address()); // loopback only, never a broadcast
    }
    sched_param ordinary{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &ordinary);
    std::printf("receivers %s\n", receiversFirst ? "run first" : "run as any thread (no real-time limit here)");
    LaserOutputs outputs(0);
    outputs.scanWaitMs = 300;
    outputs.scan(targets);
    if (outputs.idnDevices().size() != std::size_t(Outputs)) {
        std::fprintf(stderr, "orv-outputs-steadiness: %zu of %d receivers found\n", outputs.idnDevices().size(), Outputs);
        return 1;
    }
    // The receiver of each output, by the list's order.
    std::array<IdnResponder*, Outputs> unitOf{};
    for (int i = 0; i < Outputs; ++i)
        for (auto& u : units)
            if (outputs.idnDevices()[std::size_t(i)].address.port == u->address().port)
                unitOf[std::size_t(i)] = u.get();
    outputs.pick(LaserDeviceKind::Idn, 0);
    outputs.setSettings(Profile(0, rate));
    for (int i = 1; i < Outputs; ++i) {
        const int n = outputs.addOutput(LaserDeviceKind::Idn, i);
        outputs.setOutputSettings(n, Profile(i, rate));
    }

    std::array<int32_t, 2 * FramePoints> xy{};
    std::array<PointAttr, FramePoints> attr{};
    int frame = 0;
    if (outputs.arm() != ArmRefusal::None)
        return 1;
    for (int n = 1; n < Outputs; ++n)
        if (outputs.armOutput(n) != ArmRefusal::None)
            return 1;
    // The first frame at once: until a frame comes, an output plays its
    // blanked anchors alone, 8 points a pass.
    MakeFrame(frame, xy, attr);
    outputs.handOver(FramePoints, xy.data(), attr.data());

    // The effects tick's hand-over every 30 ms, the strip's redraws between.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        MakeFrame(++frame, xy, attr);
        outputs.handOver(FramePoints, xy.data(), attr.data());
    });
    tick.start(30);
    StripLoad load;
    QElapsedTimer loadTime;
    double loadMs = 0;
    int redraws = 0;
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        loadTime.start();
        load.redraw();
        loadMs += loadTime.nsecsElapsed() / 1e6;
        ++redraws;
    });
    busy.start(0);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    busy.stop();
    tick.stop();

    double cpu = outputs.stage().threadCpuSeconds();
    for (int n = 1; n < Outputs; ++n)
        cpu += outputs.outputStage(n)->threadCpuSeconds();
    outputs.stop(); // blanked points and the close on every output

    std::printf("%d outputs, %d s at %d points a second each; window thread: %d strip redraws, %.1f ms each, %d "
                "frames handed over\n",
                Outputs, seconds, rate, redraws, redraws ? loadMs / redraws : 0.0, frame);
    std::printf("output  profile     chunks  longest gap  gaps  send late median/p99/max (us)  closed\n");
    const char* const profiles[Outputs] = {"plain", "keystone", "blind zones", "grid warp"};
    int failures = 0;
    for (int i = 0; i < Outputs; ++i) {
        const IdnResponder& unit = *unitOf[std::size_t(i)];
        const auto arrivals = unit.chunkArrivals();
        const auto durations = unit.chunkDurations();
        double longestGap = 0;
        int overlong = 0;
        for (std::size_t k = 1; k < arrivals.size() && k < durations.size(); ++k) {
            const double interval = std::chrono::duration<double, std::micro>(arrivals[k] - arrivals[k - 1]).count();
            const double gap = interval - durations[k - 1]; // the receiver had nothing new after its chunk
            longestGap = std::max(longestGap, gap);
            if (gap > durations[k - 1] && getenv("ORV_SHOW_GAPS"))
                std::fprintf(stderr, "output %d chunk %zu: %.0f us after the one before, which lasts %u us\n", i + 1, k,
                             interval, durations[k - 1]);
            overlong += gap > durations[k - 1];
        }
        const OutputStage& stage = i == 0 ? outputs.stage() : *outputs.outputStage(i);
        const std::vector<double> late(stage.sendLateness().begin(), stage.sendLateness().end());
        const double p99 = Percentile(late, 0.99);
        const bool closed = unit.waitFor([&] { return unit.closeReceived(); }, 1000);
        std::printf("%6d  %-11s %6zu  %8.0f us  %4d  %8.0f / %6.0f / %6.0f         %s\n", i + 1, profiles[i],
                    arrivals.size(), longestGap, overlong, Percentile(late, 0.5), p99,
                    late.empty() ? 0.0 : *std::max_element(late.begin(), late.end()), closed ? "yes" : "no");
        failures += overlong > 0 || p99 > 2000 || !closed;
    }
    std::printf("output threads' CPU in all: %.3f s, %.2f %% of one core\n", cpu, 100 * cpu / seconds);
    SetAppSettingsFile(QString());
    return failures == 0 && cpu / seconds <= 0.05 ? 0 : 1;
}
