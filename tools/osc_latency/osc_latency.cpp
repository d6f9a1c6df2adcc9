// The time from an OSC message leaving a sender to its change leaving in the
// laser stream, end to end through the real windows: oscsend's library sends
// "/orv/output/blackout" on and off to the cue grid window's OSC server on
// 127.0.0.1, the effects tick applies it, the output stage streams IDN to a
// receiver on 127.0.0.1, which notes when its points go dark or lit again;
// meanwhile the window's thread is kept busy drawing strip frames (about
// 33 ms a redraw) between the ticks.
//   orv-osc-latency [messages, default 10000] [points a second, default 30000] [idle]
// (idle: without the strip load, for the floor of the tick alone)
#include "core/app_settings.h"
#include "core/store.h"
#include "live/osc_server.h"
#include "support/idn_responder.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"
#include "ui/views/film_strip.h"
#include "ui/windows/cue_grid_form.h"
#include "ui/windows/laser_output_form.h"

#include <lo/lo.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One frame: a circle of 100 lit points.
void MakeFrame()
{
    int32_t* f = Kadr(0);
    PointAttr* a = KadrAttr(0);
    for (int j = 0; j < 100; ++j) {
        const double t = 2 * M_PI * j / 99;
        f[2 * j] = int32_t(std::cos(t) * 1e9);
        f[2 * j + 1] = int32_t(std::sin(t) * 1e9);
        a[j] = EncodeAttr(PointColour{255, 255, 255, false});
    }
    f[LengSlot] = 99;
    LastKadr = 0;
    CurrentKadr = 0;
    TapeToMade(0);
}

// The strip's worst case, as orv-stream-check draws it.
class StripLoad {
public:
    StripLoad() : image_(Cinema::Width, Cinema::Height, QImage::Format_RGB32)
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
            painter.translate(Cinema::OriginX + Cinema::Pitch * int(i), Cinema::OriginY);
            painter.drawPolyline(cells_[i].data(), int(cells_[i].size()));
            painter.restore();
        }
    }

private:
    QImage image_;
    std::array<std::array<QPoint, FramePointCount>, Cinema::Cells> cells_;
};

// Whether a frame packet's points are all dark; nothing for other packets.
std::optional<bool> Dark(const std::vector<uint8_t>& p)
{
    if (p.size() < 8 || (p[7] != idn::ChunkFrame && p[7] != idn::ChunkFrameFirstFragment))
        return std::nullopt;
    const std::size_t first = idn::PacketHeaderBytes + idn::ChannelHeaderBytes
        + ((p[6] & 0x40) ? idn::ConfigBytes : 0) + idn::ChunkHeaderBytes;
    if (p.size() < first + idn::SampleBytes)
        return std::nullopt;
    for (std::size_t at = first; at + idn::SampleBytes <= p.size(); at += idn::SampleBytes)
        if (p[at + 4] || p[at + 5] || p[at + 6])
            return false;
    return true;
}

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int messages = argc > 1 ? std::max(2, atoi(argv[1])) : 10000;
    const int rate = argc > 2 ? std::clamp(atoi(argv[2]), 1000, 100000) : 30000;
    const bool idle = argc > 3 && std::strcmp(argv[3], "idle") == 0;
    QTemporaryDir settingsDir;
    SetAppSettingsFile(settingsDir.filePath(QStringLiteral("orv-animator.ini")));
    CreateAppWindows();
    MakeFrame();

    // The receiver: the time its points last changed between dark and lit.
    IdnResponder unit("Latency receiver");
    std::mutex mutex;
    std::condition_variable seen;
    bool dark = false;
    Clock::time_point changedAt;
    uint64_t changes = 0;
    unit.onStreamPacket = [&](const std::vector<uint8_t>& p) {
        const std::optional<bool> d = Dark(p);
        if (!d)
            return;
        std::lock_guard lock(mutex);
        if (*d != dark) {
            dark = *d;
            changedAt = Clock::now();
            ++changes;
            seen.notify_all();
        }
    };
    TLaserOutputForm* out = LaserOutputForm;
    out->CheckBoxBroadcast->setChecked(false); // loopback only
    out->EditAddress->setText(QString::fromStdString(unit.addressText()));
    out->SpeedButtonAddAddress->click();
    out->SpeedButtonScan->click();
    if (out->ListBoxDevices->count() != 1) {
        std::fprintf(stderr, "orv-osc-latency: the receiver was not found\n");
        return 1;
    }
    out->ListBoxDevices->setCurrentRow(0);
    out->SpinEditPointRate->setValue(rate);
    out->CheckBoxArm->click();

    // The OSC server as the user starts it, on a free loopback port.
    CueGridForm->findChild<QLineEdit*>(QStringLiteral("EditOscAddress"))->setText(QStringLiteral("127.0.0.1"));
    auto* port = CueGridForm->findChild<QSpinBox*>(QStringLiteral("SpinEditOscPort"));
    for (int p = 47700; p < 47800 && !Osc().running(); ++p) {
        port->setValue(p);
        CueGridForm->findChild<QCheckBox*>(QStringLiteral("CheckBoxOscOn"))->setChecked(true);
        CueGridForm->applyOsc();
    }
    if (!Osc().running()) {
        std::fprintf(stderr, "orv-osc-latency: no free port for OSC\n");
        return 1;
    }

    StripLoad load;
    int redraws = 0;
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        load.redraw();
        ++redraws;
    });
    if (!idle)
        busy.start(0);

    std::vector<double> latencies;
    int lost = 0;
    std::thread sender([&] {
        lo_address to = lo_address_new("127.0.0.1", QByteArray::number(Osc().port()).constData());
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> pause(0, 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the stream runs
        for (int i = 0; i < messages; ++i) {
            const bool wantDark = i % 2 == 0;
            std::unique_lock lock(mutex);
            const uint64_t before = changes;
            lock.unlock();
            const Clock::time_point sent = Clock::now();
            lo_send(to, "/orv/output/blackout", "i", wantDark ? 1 : 0);
            lock.lock();
            if (seen.wait_for(lock, std::chrono::seconds(1), [&] { return changes > before && dark == wantDark; }))
                latencies.push_back(std::chrono::duration<double, std::milli>(changedAt - sent).count());
            else
                ++lost;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(pause(rng))); // any phase of the tick
        }
        lo_address_free(to);
        QMetaObject::invokeMethod(qApp, [] { qApp->quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    sender.join();
    busy.stop();
    out->CheckBoxArm->click(); // disarm: blanked points, the close

    std::printf("%d blackout messages on and off, %d points a second, window thread %s (%d strip redraws)\n",
                messages, rate, idle ? "idle" : "busy", redraws);
    std::printf("message to the change in the laser stream: median %.1f ms, p99 %.1f ms, max %.1f ms; no change within 1 s: %d\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()), lost);
    const OscCounters c = Osc().counters();
    std::printf("OSC: %llu messages, %llu bad, %llu refused\n", (unsigned long long)c.messages,
                (unsigned long long)c.bad, (unsigned long long)c.refused);
    DestroyAppWindows();
    SetAppSettingsFile(QString());
    return lost == 0 && Percentile(latencies, 0.99) <= 40 ? 0 : 1;
}
