// Streams a 1000-frame show through the real windows and the IDN output stage to
// a receiver on 127.0.0.1 while the window's thread is kept busy drawing
// random-point frames the way the film strip draws them (about 33 ms a
// redraw), then reports the gaps at the receiver, the send-time jitter and the
// output thread's CPU.   orv-stream-check [seconds, default 60] [points a second, default 30000]
#include "core/app_settings.h"
#include "core/store.h"
#include "support/idn_responder.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"
#include "ui/views/film_strip.h"
#include "devices/laser_outputs.h"
#include "ui/windows/laser_output_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Frame k: a star of 5 .. 9 tips, 600 points, its size and colour going round the show.
void MakeShow()
{
    for (int k = 0; k < KadrCount; ++k) {
        int32_t* f = Kadr(k);
        PointAttr* a = KadrAttr(k);
        const int tips = 5 + k % 5;
        const double size = 0.3 + 0.5 * (0.5 + 0.5 * std::sin(k * 0.05));
        for (int j = 0; j < 600; ++j) {
            const double t = 2 * M_PI * j / 599;
            const double r = size * (0.6 + 0.4 * std::cos(tips * t));
            f[2 * j] = int32_t(r * std::cos(t) * 1e9);
            f[2 * j + 1] = int32_t(r * std::sin(t) * 1e9);
            a[j] = EncodeAttr(PointColour{uint8_t(k % 256), uint8_t(255 - j % 200), uint8_t(j % 256), false});
        }
        f[LengSlot] = 599;
    }
    LastKadr = MaxKadrIndex;
    CurrentKadr = 0;
    TapeToMade(0);
}

// Eleven random-point frames of 2045 points over the whole range, drawn as the
// strip draws its cells: the strip's worst case.
class StripLoad {
public:
    StripLoad() : image_(Cinema::Width, Cinema::Height, QImage::Format_RGB32)
    {
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> any(-71, 71); // the whole coordinate range at the strip's scale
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

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int rate = argc > 2 ? std::clamp(atoi(argv[2]), 1000, 100000) : 30000;
    // The run's settings stay out of the user's own settings file.
    QTemporaryDir settingsDir;
    SetAppSettingsFile(settingsDir.filePath(QStringLiteral("orv-animator.ini")));
    CreateAppWindows();
    MakeShow();

    IdnResponder unit("Steadiness receiver");
    TLaserOutputForm* out = LaserOutputForm;
    out->CheckBoxBroadcast->setChecked(false); // loopback only
    out->EditAddress->setText(QString::fromStdString(unit.addressText()));
    out->SpeedButtonAddAddress->click();
    out->SpeedButtonScan->click();
    if (out->ListBoxDevices->count() != 1) {
        std::fprintf(stderr, "orv-stream-check: the receiver was not found\n");
        return 1;
    }
    out->ListBoxDevices->setCurrentRow(0);
    out->SpinEditPointRate->setValue(rate);
    // Playback one frame each 30 ms tick; the strip load runs between the ticks.
    BaseForm->findChild<TScrollBar*>(QStringLiteral("ScrollBarSpeed"))->setPosition(3);
    BaseForm->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->click();
    out->CheckBoxArm->click();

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

    const double cpu = ProgramOutputs->stage().threadCpuSeconds();
    out->CheckBoxArm->click(); // disarm: blanked points, the close
    const auto arrivals = unit.chunkArrivals();
    const auto durations = unit.chunkDurations();
    const auto& lateness = ProgramOutputs->stage().sendLateness();

    double longestGap = 0, longestChunk = 0;
    int overlong = 0;
    for (std::size_t i = 1; i < arrivals.size() && i < durations.size(); ++i) {
        const double interval = std::chrono::duration<double, std::micro>(arrivals[i] - arrivals[i - 1]).count();
        const double gap = interval - durations[i - 1]; // time the device had nothing new after its chunk
        longestGap = std::max(longestGap, gap);
        longestChunk = std::max(longestChunk, double(durations[i - 1]));
        overlong += gap > durations[i - 1];
    }
    std::vector<double> late(lateness.begin(), lateness.end());
    std::printf("%d s at %d points a second, %zu chunks (%.0f chunks a second), playback at frame %zu\n",
                seconds, rate, arrivals.size(), arrivals.size() / double(seconds), std::size_t(CurrentKadr));
    std::printf("window thread: %d strip redraws, %.1f ms each\n", redraws, redraws ? loadMs / redraws : 0.0);
    std::printf("longest chunk %.0f us; longest gap after a chunk's duration %.0f us; gaps longer than the chunk: %d\n",
                longestChunk, longestGap, overlong);
    std::printf("send time against schedule: median %.0f us, p99 %.0f us, max %.0f us\n", Percentile(late, 0.5),
                Percentile(late, 0.99), late.empty() ? 0.0 : *std::max_element(late.begin(), late.end()));
    std::printf("output thread CPU: %.3f s, %.2f %% of one core\n", cpu, 100 * cpu / seconds);
    std::printf("close message received: %s\n", unit.waitFor([&] { return unit.closeReceived(); }, 1000) ? "yes" : "no");
    DestroyAppWindows();
    SetAppSettingsFile(QString());
    return overlong == 0 ? 0 : 1;
}
