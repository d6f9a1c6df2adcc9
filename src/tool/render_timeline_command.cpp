// orv-tool render-timeline PROJECT OUT: a show project's timeline rendered at
// a frame rate, the live effects with the lanes' values baked in (as the
// editor's export does), to an ILDA file, an animated GIF or PNG frames.
#include "tool/gif_writer.h"
#include "tool/tool_commands.h"
#include "tool/tool_load.h"

#include "core/safe_file.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"
#include "timeline/project_file.h"
#include "timeline/timeline_ilda.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A rendered frame in the simulator's look, as `render` draws a show's frame:
// black ground, a closed line through the points, each segment in the colour
// of the point it leads to, a segment to a blanked point dark; ILDA's +Y up.
QImage FramePicture(const IldaFrame& frame, int side, bool antialiased)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    const size_t n = frame.points.size();
    // A single point has no segment to draw, so the picture stays black, as it does for an empty
    // frame.
    if (n < 2)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    // Show coordinates of -1e9 .. 1e9 are spread over the whole side: with side 512, -1e9 lands on
    // 0, 0 on 256 and 1e9 on 512. Y is added without a change of sign, so a larger show Y lies
    // lower in the picture.
    const double half = side / 2.0;
    const auto at = [&](size_t j) {
        const IldaPoint& p = frame.points[j];
        return QPointF(half + double(IldaToShowX(p.x)) / 1e9 * half, half + double(IldaToShowY(p.y)) / 1e9 * half);
    };
    QPen pen;
    // A cosmetic pen keeps its width of one pixel whatever transformation the painter has.
    pen.setCosmetic(true);
    pen.setWidth(1);
    // Runs up to n itself so that i % n closes the figure: three points give 0 to 1, 1 to 2 and 2
    // to 0. The start of a segment is taken by index, so skipping a blanked point still leaves the
    // next line starting from that point.
    for (size_t i = 1; i <= n; ++i) {
        const IldaPoint& to = frame.points[i % n];
        if (to.blanked)
            continue;
        pen.setColor(QColor(to.r, to.g, to.b));
        painter.setPen(pen);
        painter.drawLine(at(i - 1), at(i % n));
    }
    return image;
}

// out-0001.png … for the frames counted from 1.
QString NumberedName(const QString& out, size_t i)
{
    // The index counts from 0 and the name from 1: i = 11 with out.png gives out-0012.png beside
    // it.
    const QFileInfo info(out);
    return info.dir().filePath(
        QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(qulonglong(i + 1), 4, 10, QLatin1Char('0')).arg(info.suffix()));
}

QVector<QRgb> FramesPalette(const std::vector<IldaFrame>& frames)
{
    // Blanked points draw nothing, so their colours are not counted and take no place in the
    // palette.
    std::map<QRgb, long long> uses;
    for (const IldaFrame& f : frames)
        for (const IldaPoint& p : f.points)
            if (!p.blanked)
                ++uses[qRgb(p.r, p.g, p.b)];
    return GifPaletteByUse(std::move(uses));
}

// Prints the message and gives back the exit status, so that a caller can report and leave in one
// return statement.
int Refused(const QString& text)
{
    PrintError(text);
    return ToolRefused;
}

int WriteGif(const QString& out, const std::vector<IldaFrame>& frames, int side, double fps)
{
    // The palette is handed to begin() before the first picture, so the colours of the whole
    // timeline have to be counted in advance.
    const QVector<QRgb> palette = FramesPalette(frames);
    AnimatedGifWriter gif;
    // A GIF counts its delays in hundredths of a second.
    const int delayCs = std::max(1, int(std::lround(100.0 / fps)));
    // Both places are filled by one two-argument arg() call, so a percent sign in the file name is
    // not taken for a place marker.
    const QString failed = QCoreApplication::translate("OrvTool", "файл %1 не записан: %2");
    if (!gif.begin(side, side, palette, delayCs))
        return Refused(failed.arg(QDir::toNativeSeparators(out), gif.error()));
    ToolProgress progress(int(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
        // Drawn without antialiasing, so that edges bring in no mixed shades that the palette
        // lacks; the flags ask for the nearest palette colour, not a dither pattern.
        const QImage picture = FramePicture(frames[i], side, false)
                                   .convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
        if (!gif.addFrame(picture))
            return Refused(failed.arg(QDir::toNativeSeparators(out), gif.error()));
        progress.step(int(i + 1));
    }
    QString error;
    // Kept apart from the writing below because the messages have different sources: the GIF
    // writer here, WriteWholeFile there.
    if (!gif.finish())
        return Refused(failed.arg(QDir::toNativeSeparators(out), gif.error()));
    if (!WriteWholeFile(out, gif.gif(), &error))
        return Refused(error);
    return ToolDone;
}

// Every frame into a file of its own, spread over the cores.
int WritePngs(const QString& out, const std::vector<IldaFrame>& frames, int side)
{
    // Frames are given out one at a time through this counter, so a worker that gets quick frames
    // simply takes more of them.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    QString firstError;
    const auto work = [&] {
        // frames is only read here and each worker has its own buffer and image writer, so the
        // drawing needs no lock. A failure stops the handing out of further frames, but files
        // already written stay.
        for (size_t i = next++; i < frames.size() && !failed; i = next++) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            QString error;
            if (!writer.write(FramePicture(frames[i], side, true)))
                error = QCoreApplication::translate("OrvTool", "файл %1 не записан: %2").arg(QDir::toNativeSeparators(NumberedName(out, i)), writer.errorString());
            else if (!WriteWholeFile(NumberedName(out, i), bytes, &error) && error.isEmpty())
                error = QCoreApplication::translate("OrvTool", "файл %1 не записан").arg(QDir::toNativeSeparators(NumberedName(out, i)));
            // A non-empty error is the sign of failure, which is why a failed write without a
            // message of its own gets a general one above.
            if (!error.isEmpty()) {
                std::lock_guard lock(errorLock);
                // Several workers may fail at about the same time; the first to get here sets the
                // flag and its message is the one reported.
                if (!failed.exchange(true))
                    firstError = error;
            }
        }
    };
    // The lower bound covers a core count reported as 0, for which no thread would start and no
    // file would be written.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 64);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::min(workers, frames.size()); ++i)
        threads.emplace_back(work);
    // Waiting here keeps the locals alive for as long as the workers use them and makes firstError
    // complete before it is read.
    for (std::thread& t : threads)
        t.join();
    return failed ? Refused(firstError) : ToolDone;
}

} // namespace

int RunRenderTimeline(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("fps"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("format"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("size"), QString(), QStringLiteral("PX")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-effects")));
    parser.addOption(QCommandLineOption(QStringLiteral("force")));
    if (!parser.parse(QStringList{QStringLiteral("orv-tool render-timeline")} + args))
        return UsageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return UsageError(QCoreApplication::translate("OrvTool", "render-timeline: нужны два файла, ПРОЕКТ и ВЫХОД"));
    const QString in = files[0];
    const QString out = files[1];
    const QString suffix = QFileInfo(out).suffix().toLower();
    const bool ilda = suffix == QLatin1String("ild");
    const bool gif = suffix == QLatin1String("gif");
    if (!ilda && !gif && suffix != QLatin1String("png"))
        return UsageError(QCoreApplication::translate("OrvTool", "render-timeline: %1: выход должен быть .ild, .gif или .png").arg(out));
    const std::optional<int> fps = NumberOption(parser, QStringLiteral("fps"), 1, 120, 30);
    if (!fps)
        return UsageError(QCoreApplication::translate("OrvTool", "render-timeline: --fps принимает от 1 до 120 кадров в секунду"));
    // The range check lets through 0 to 5, then 2 and 3 are taken out, which leaves the four
    // formats named in the message.
    const std::optional<int> format = NumberOption(parser, QStringLiteral("format"), 0, 5, 5);
    if (!format || *format == 2 || *format == 3)
        return UsageError(QCoreApplication::translate("OrvTool", "render-timeline: --format принимает 0, 1, 4 или 5"));
    // Asks whether the option was given, not for its value, because the default 5 is there for GIF
    // and PNG output too.
    if (parser.isSet(QStringLiteral("format")) && !ilda)
        return UsageError(QCoreApplication::translate("OrvTool", "render-timeline: --format только для .ild"));
    const std::optional<int> side = NumberOption(parser, QStringLiteral("size"), 8, 8192, 512);
    if (!side)
        return UsageError(QCoreApplication::translate("OrvTool", "render-timeline: --size принимает от 8 до 8192 точек"));
    if (parser.isSet(QStringLiteral("size")) && ilda)
        return UsageError(QCoreApplication::translate("OrvTool", "render-timeline: --size только для .gif и .png"));

    // The options have been checked by now, so a mistake on the command line is reported before a
    // file is read.
    const ProjectRead read = ReadProjectFile(in);
    if (!read.ok)
        return Refused(read.error);
    const ShowProject& project = read.project;
    if (project.showPath.isEmpty())
        return Refused(QCoreApplication::translate("OrvTool", "в проекте %1 не назван файл фильма").arg(QDir::toNativeSeparators(in)));
    ToolLoad load;
    QString error;
    // The rendering calls below get the timeline and the options but not the show, so it has to be
    // in the store before them.
    if (!LoadIntoStore(project.showPath, &load, &error))
        return Refused(error);
    TimelineIldaOptions options;
    options.framesPerSecond = *fps;
    options.format = IldaFormat(*format);
    options.effects = !parser.isSet(QStringLiteral("no-effects"));
    // Counted before the rendering, so an empty timeline is refused early and no output file is
    // created for it.
    const int count = TimelineIldaFrameCount(project.timeline.duration(), options.framesPerSecond);
    if (count == 0)
        return Refused(QCoreApplication::translate("OrvTool", "таймлайн проекта %1 пуст: нечего выводить").arg(QDir::toNativeSeparators(in)));

    // PNG output is always a numbered set, even for one frame, so the name to look for is
    // out-0001.png and not out.png.
    const QString taken = ilda || gif ? out : NumberedName(out, 0);
    if (!parser.isSet(QStringLiteral("force")) && PathExists(taken))
        return Refused(QCoreApplication::translate("OrvTool", "файл %1 уже есть; --force заменит его").arg(QDir::toNativeSeparators(taken)));
    if (ilda) {
        // Empty bytes mean that the export failed, with the reason in error; the output file is
        // not touched then.
        const QByteArray bytes = ExportTimelineIlda(project.timeline, options, &error);
        if (bytes.isEmpty())
            return Refused(error);
        return WriteWholeFile(out, bytes, &error) ? ToolDone : Refused(error);
    }
    // The rendered frames are held in memory together: WriteGif goes through them twice, for the
    // palette and for the pictures, and the workers of WritePngs pick them by index.
    const std::vector<IldaFrame> frames = RenderTimelineIlda(project.timeline, options);
    return gif ? WriteGif(out, frames, *side, options.framesPerSecond) : WritePngs(out, frames, *side);
}
