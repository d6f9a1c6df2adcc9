/*
 * Draws frames of a loaded show as a PNG, an SVG, a numbered set of either, or an animated GIF.
 * RunRender checks the options before it loads the show into the store, then hands over to
 * WriteGif, WriteEveryFrame or a single EncodePicture. Pictures are built in memory and reach the
 * disk through WriteWholeFile. The scanner settings are file-wide state: RunRender sets them
 * before drawing starts, and the drawing code, including the worker threads, just reads them.
 */
#include "tool/frame_picture.h"
#include "tool/gif_writer.h"
#include "tool/tool_commands.h"
#include "tool/tool_load.h"

#include "core/safe_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "devices/optimiser.h"
#include "devices/scanner_model_picture.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Chosen from the suffix of the output name; Gif goes to WriteGif and is not meant for
// EncodePicture, whose branch for anything but Svg writes PNG.
enum class PictureKind { Png, Svg, Gif };

// Set by --scanner: the pictures show what the scanners draw, with these settings.
std::optional<OptimiserSettings> ScannerSettings;
// Has an effect only while ScannerSettings holds a value, since the plain picture does not look at
// it.
bool ScannerAsIs = false; // --as-is: the points played one by one, without the optimiser

// The picture of frame k: the frame's line, or what the scanners draw of it.
QImage FramePicture(int k, int side, bool antialiased)
{
    if (!ScannerSettings)
        return KadrPicture(k, side, antialiased);
    // A fresh playback state for each picture makes it independent of the frames before it, which
    // lets WriteEveryFrame draw frames in any order and on several threads. WriteGif keeps one
    // state across frames instead, so it does not use this function.
    ScannerPlayback mirrors;
    return KadrScannerPicture(k, side, *ScannerSettings, mirrors, ScannerAsIs);
}

// A decimal option within low .. high: fallback when it is not given.
std::optional<double> DecimalOption(const QCommandLineParser& parser, const QString& name, double low, double high,
                                    double fallback)
{
    // The fallback is returned without a range check, so the caller must pass a usable one. An
    // empty result means the option was given but is not a number in the range.
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !(value >= low && value <= high))
        return std::nullopt;
    return value;
}

// Black, a cube of 6 levels a channel and grey between: the palette of a scanner GIF.
QVector<QRgb> LightPalette()
{
    // Black goes in first, at index 0. The cube loop skips r + g + b == 0 so that black is not
    // added twice.
    QVector<QRgb> palette{qRgb(0, 0, 0)};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                if (r + g + b > 0)
                    palette.append(qRgb(r * 51, g * 51, b * 51));
    // The cube with black makes 6 * 6 * 6 = 216 entries, which leaves 40 greys to reach the 256 a
    // GIF palette can hold. They run from 1 * 6 + 3 = 9 to 40 * 6 + 3 = 243, so no channel
    // overflows.
    for (int v = 1; palette.size() < 256; ++v)
        palette.append(qRgb(v * 6 + 3, v * 6 + 3, v * 6 + 3));
    return palette;
}

// Encodes frame k, counted from 0, into *bytes without touching the disk. The bytes are of use
// only when it returns true; *error is filled when the PNG writer fails. It keeps its working
// objects local, so several threads can call it with their own buffers.
bool EncodePicture(PictureKind kind, int k, int side, QByteArray* bytes, QString* error)
{
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    if (kind == PictureKind::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(side, side));
        // The view box has the same size as the picture, so one drawing unit is one pixel of the
        // nominal size.
        svg.setViewBox(QRect(0, 0, side, side));
        svg.setTitle(QCoreApplication::translate("OrvTool", "Кадр %1").arg(k + 1));
        PaintKadrPicture(&svg, k, side);
        return true;
    }
    QImageWriter writer(&buffer, "png");
    if (!writer.write(FramePicture(k, side, true))) {
        *error = writer.errorString();
        return false;
    }
    return true;
}

// out-0001.png … for frame numbers 1 … (as the user counts them).
QString NumberedName(const QString& out, int k)
{
    // For out.png and k = 0 this gives out-0001.png in the same directory. Four digits is a
    // minimum width, not a limit. completeBaseName keeps inner dots: a.b.png becomes a.b-0001.png.
    const QFileInfo info(out);
    const QString name = QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(k + 1, 4, 10, QLatin1Char('0')).arg(info.suffix());
    return info.dir().filePath(name);
}

// The lit colours of the show, most used first, behind black: the GIF palette.
QVector<QRgb> ShowPalette(int first, int last)
{
    // Counts points, not pixels: a colour with many points ranks high even if its lines are short.
    // Both first and last are included.
    std::map<QRgb, long long> uses;
    for (int k = first; k <= last; ++k) {
        // The stored length is the index of the last point, hence the + 1: a length of 0 still
        // means one point. Negative lengths are raised to 0 before they are bounded.
        const int points = BoundedLeng(std::max(KadrLeng(k), 0)) + 1;
        for (int j = 0; j < points; ++j) {
            const PointColour c = DecodeAttr(KadrAttr(k)[j]);
            if (!c.blanked)
                ++uses[qRgb(c.r, c.g, c.b)];
        }
    }
    return GifPaletteByUse(std::move(uses));
}

// Writes frames first to last, both included and counted from 0, with delayCs hundredths of a
// second for each. The GIF grows in memory and the output file is first touched at the very end,
// so a failure while adding frames leaves an existing file as it was.
int WriteGif(const QString& out, int first, int last, int side, int delayCs)
{
    // Scanner pictures have shades that are not among the colours of the points, so a palette
    // counted from the points would not fit them.
    const QVector<QRgb> palette = ScannerSettings ? LightPalette() : ShowPalette(first, last);
    AnimatedGifWriter gif;
    if (!gif.begin(side, side, palette, delayCs)) {
        PrintError(QCoreApplication::translate("OrvTool", "файл %1 не записан: %2").arg(QDir::toNativeSeparators(out), gif.error()));
        return ToolRefused;
    }
    ToolProgress progress(last - first + 1);
    ScannerPlayback mirrors; // the beam goes on from one frame to the next
    // The order matters with --scanner: mirrors carries the state left by one frame into the next.
    for (int k = first; k <= last; ++k) {
        // Without antialiasing every pixel is black or a point's own colour.
        const QImage picture = (ScannerSettings ? KadrScannerPicture(k, side, *ScannerSettings, mirrors, ScannerAsIs) : KadrPicture(k, side, false))
                                   .convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
        if (!gif.addFrame(picture)) {
            PrintError(QCoreApplication::translate("OrvTool", "файл %1 не записан: %2").arg(QDir::toNativeSeparators(out), gif.error()));
            return ToolRefused;
        }
        progress.step(k - first + 1);
    }
    QString error;
    // finish() must come before gif() is read. If it fails, WriteWholeFile is not called and error
    // stays empty, which is how the next line knows to take the message from the GIF writer.
    if (!gif.finish() || !WriteWholeFile(out, gif.gif(), &error)) {
        PrintError(error.isEmpty() ? QCoreApplication::translate("OrvTool", "файл %1 не записан: %2").arg(QDir::toNativeSeparators(out), gif.error()) : error);
        return ToolRefused;
    }
    return ToolDone;
}

// Every frame into its own file, the frames spread over every core (each
// picture is independent of the others).
int WriteEveryFrame(PictureKind kind, const QString& out, int frames, int side)
{
    // next hands out frame numbers, done counts frames dealt with, and failed tells the workers to
    // stop. They are atomic because the workers and the calling thread share them without a lock.
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    QString firstError;
    const auto work = [&] {
        // next++ returns the old value, so no two workers get the same frame. After a failure the
        // others complete the picture in hand and take no more.
        for (int k = next++; k < frames && !failed; k = next++) {
            QByteArray bytes;
            QString error;
            if (!EncodePicture(kind, k, side, &bytes, &error) || !WriteWholeFile(NumberedName(out, k), bytes, &error)) {
                std::lock_guard lock(errorLock);
                // exchange returns the previous value, so just the first failure stores its
                // message and later ones do not overwrite it.
                if (!failed.exchange(true))
                    firstError = error.isEmpty() ? QCoreApplication::translate("OrvTool", "файл %1 не записан").arg(NumberedName(out, k)) : error;
            }
            ++done;
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // worker. The loop below starts no more threads than frames: 3 frames on 8 cores get 3
    // threads.
    const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
    std::vector<std::thread> threads;
    for (int i = 0; i < std::min(workers, frames); ++i)
        threads.emplace_back(work);
    ToolProgress progress(frames);
    // Progress is reported from the calling thread alone, about ten times a second. The test of
    // failed is needed because done never reaches frames once the workers stop early.
    while (done < frames && !failed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        progress.step(done);
    }
    // The workers use the locals of this function by reference, so they must be joined before it
    // returns, and before firstError is read without the lock.
    for (std::thread& t : threads)
        t.join();
    if (failed) {
        PrintError(firstError);
        return ToolRefused;
    }
    return ToolDone;
}

} // namespace

int RunRender(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("frame"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("all")));
    parser.addOption(QCommandLineOption(QStringLiteral("size"), QString(), QStringLiteral("PX")));
    parser.addOption(QCommandLineOption(QStringLiteral("fps"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("force")));
    parser.addOption(QCommandLineOption(QStringLiteral("scanner")));
    parser.addOption(QCommandLineOption(QStringLiteral("rate"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("settle"), QString(), QStringLiteral("MS")));
    parser.addOption(QCommandLineOption(QStringLiteral("damping"), QString(), QStringLiteral("Z")));
    parser.addOption(QCommandLineOption(QStringLiteral("as-is")));
    if (!parser.parse(QStringList{QStringLiteral("orv-tool render")} + args))
        return UsageError(parser.errorText());
    const bool scanner = parser.isSet(QStringLiteral("scanner"));
    // Refused instead of ignored, so that nobody takes a plain picture for one made with these
    // scanner values.
    for (const char* option : {"rate", "settle", "damping", "as-is"})
        if (!scanner && parser.isSet(QString::fromLatin1(option)))
            return UsageError(QCoreApplication::translate("OrvTool", "render: --%1 только вместе с --scanner").arg(QString::fromLatin1(option)));
    // Both are set anew on each call, so nothing is left over from an earlier run in the same
    // process.
    ScannerSettings.reset();
    ScannerAsIs = parser.isSet(QStringLiteral("as-is"));
    if (scanner) {
        OptimiserSettings s;
        const std::optional<int> rate = NumberOption(parser, QStringLiteral("rate"), 1000, 100000, s.pointRate);
        if (!rate)
            return UsageError(QCoreApplication::translate("OrvTool", "render: --rate принимает от 1000 до 100000 точек в секунду"));
        // The option is in milliseconds and the setting in microseconds: the default is divided by
        // 1000 here, and the result is multiplied back below, so --settle 0.5 becomes 500.
        const std::optional<double> settle = DecimalOption(parser, QStringLiteral("settle"), 0.01, 100, s.scanner.settlingMicros / 1000);
        if (!settle)
            return UsageError(QCoreApplication::translate("OrvTool", "render: --settle принимает от 0.01 до 100 мс"));
        const std::optional<double> damping = DecimalOption(parser, QStringLiteral("damping"), 0.05, 5, s.scanner.damping);
        if (!damping)
            return UsageError(QCoreApplication::translate("OrvTool", "render: --damping принимает от 0.05 до 5"));
        s.pointRate = *rate;
        s.scanner.settlingMicros = *settle * 1000;
        s.scanner.damping = *damping;
        ScannerSettings = s;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return UsageError(QCoreApplication::translate("OrvTool", "render: нужны два файла, ВХОД и ВЫХОД"));
    const QString in = files[0];
    const QString out = files[1];
    // Lower case, so OUT.PNG is accepted as well; the file name itself keeps its spelling.
    const QString suffix = QFileInfo(out).suffix().toLower();
    PictureKind kind;
    if (suffix == QLatin1String("png"))
        kind = PictureKind::Png;
    else if (suffix == QLatin1String("svg"))
        kind = PictureKind::Svg;
    else if (suffix == QLatin1String("gif"))
        kind = PictureKind::Gif;
    else
        return UsageError(QCoreApplication::translate("OrvTool", "render: %1: выход должен быть .png, .svg или .gif").arg(out));
    const bool all = parser.isSet(QStringLiteral("all"));
    const bool oneFrame = parser.isSet(QStringLiteral("frame"));
    if (all && oneFrame)
        return UsageError(QCoreApplication::translate("OrvTool", "render: --frame и --all вместе не бывают"));
    if (all && kind == PictureKind::Gif)
        return UsageError(QCoreApplication::translate("OrvTool", "render: .gif и так показывает весь фильм; --all для .png и .svg"));
    const std::optional<int> frameOption = NumberOption(parser, QStringLiteral("frame"), 1, KadrCount, 1);
    if (!frameOption)
        return UsageError(QCoreApplication::translate("OrvTool", "render: --frame принимает номер кадра от 1 до 1000"));
    const int frame = *frameOption;
    const std::optional<int> sideOption = NumberOption(parser, QStringLiteral("size"), 8, 8192, 512);
    if (!sideOption)
        return UsageError(QCoreApplication::translate("OrvTool", "render: --size принимает от 8 до 8192 точек"));
    const int side = *sideOption;
    if (scanner && kind == PictureKind::Svg)
        return UsageError(QCoreApplication::translate("OrvTool", "render: --scanner пишет .png или .gif"));
    if (scanner && side > 4096)
        return UsageError(QCoreApplication::translate("OrvTool", "render: с --scanner --size принимает от 8 до 4096 точек"));
    // The fallback 0 lies outside the accepted range and stands for "not given"; the tests of fps
    // > 0 rely on that.
    const std::optional<int> fpsOption = NumberOption(parser, QStringLiteral("fps"), 1, 100, 0);
    if (!fpsOption)
        return UsageError(QCoreApplication::translate("OrvTool", "render: --fps принимает от 1 до 100 кадров в секунду"));
    const int fps = *fpsOption;
    if (fps > 0 && kind != PictureKind::Gif)
        return UsageError(QCoreApplication::translate("OrvTool", "render: --fps только для .gif"));
    ToolLoad load;
    QString error;
    if (!LoadIntoStore(in, &load, &error)) {
        PrintError(error);
        return ToolRefused;
    }
    // LastKadr is an index from 0, so a value of 11 means 12 frames. This is known only after
    // loading, which is why --frame is checked against it here and not with the other options.
    const int frames = ClampKadr(LastKadr) + 1;
    if (frame > frames) {
        PrintError(QCoreApplication::translate("OrvTool", "в файле %1 нет кадра %2: кадров %3").arg(QDir::toNativeSeparators(in)).arg(frame).arg(frames));
        return ToolRefused;
    }
    const bool force = parser.isSet(QStringLiteral("force"));
    if (!force) {
        // With --all nothing is written under the plain output name, so the first numbered name is
        // looked for instead.
        const QString taken = all ? (PathExists(NumberedName(out, 0)) ? NumberedName(out, 0) : QString())
                                  : (PathExists(out) ? out : QString());
        if (!taken.isEmpty()) {
            PrintError(QCoreApplication::translate("OrvTool", "файл %1 уже есть; --force заменит его").arg(QDir::toNativeSeparators(taken)));
            return ToolRefused;
        }
    }
    // With --fps the delay is 100 / fps rounded to the nearest whole number: 30 gives (100 + 15) /
    // 30 = 3, and 40 gives (100 + 20) / 40 = 3. Without --frame the GIF covers the whole show.
    if (kind == PictureKind::Gif) {
        // The show's own interval (units of 10 ms, as the playback timer: at least 10 ms).
        const int delayCs = fps > 0 ? std::max(1, (100 + fps / 2) / fps)
                                    : std::max(1, SettingsBlock[Slot::PlaybackPeriod]);
        return oneFrame ? WriteGif(out, frame - 1, frame - 1, side, delayCs) : WriteGif(out, 0, frames - 1, side, delayCs);
    }
    if (all)
        return WriteEveryFrame(kind, out, frames, side);
    QByteArray bytes;
    // Writing starts only after the encoding succeeded, so a failed encoding does not replace an
    // existing file.
    if (!EncodePicture(kind, frame - 1, side, &bytes, &error) || !WriteWholeFile(out, bytes, &error)) {
        PrintError(error.isEmpty() ? QCoreApplication::translate("OrvTool", "файл %1 не записан").arg(QDir::toNativeSeparators(out)) : error);
        return ToolRefused;
    }
    return ToolDone;
}
