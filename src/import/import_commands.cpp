/*
 * Carries out the text, import, path order and SD card commands that RegisterImportCommands()
 * binds to their ids. A command that changes frames first reads its arguments and rejects what it
 * cannot use, then opens an UndoStep and names the frames to it, and only then writes them and
 * reports them through noteKadrs(). Drawings for the current frame go through MadeBuffer, while
 * scrolling text and the path order work on the stored frames directly. A command returns false
 * when it was refused, failed or was cancelled.
 */
#include "import/import_commands.h"

#include "core/safe_file.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "import/drawing_file.h"
#include "import/font_library.h"
#include "import/frame_fitting.h"
#include "import/path_order.h"
#include "import/sd_profile.h"
#include "import/video_tracing.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
// The context must be the same "TBaseForm" that the QT_TRANSLATE_NOOP marks carry, or the
// translation is not found.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TBaseForm", text);
}

// A missing, unreadable or non-finite argument gives the fallback, while a number out of range is
// pulled to the nearer limit: a size of 250 becomes 100. The fallback itself is not clamped.
double Number(const CommandArgs& args, int i, double fallback, double lo, double hi)
{
    if (args.size() <= i)
        return fallback;
    bool ok = false;
    const double v = args[i].toDouble(&ok);
    return ok && std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

TextRequest RequestOf(const CommandArgs& args)
{
    TextRequest r;
    r.text = args.value(0).toString();
    r.font = args.value(1).toString();
    r.size = Number(args, 2, r.size, 1, 100);
    r.spacing = Number(args, 3, r.spacing, -50, 200);
    // The fraction is cut off after clamping, so the cast gets 0, 1 or 2 and nothing else.
    r.alignment = TextAlignment(int(Number(args, 4, 1, 0, 2)));
    return r;
}

// The drawing into the current frame through MadeBuffer, as a figure goes.
FrameFit DrawIntoCurrentKadr(const Drawing& drawing)
{
    const FrameFit fit = WriteDrawingIntoFrame(drawing, MadeBuffer, MadeAttr);
    MadeToTape();
    return fit;
}

QString SimplifiedMessage(const QString& name, const FrameFit& fit)
{
    // An empty text when everything fitted, so callers ask simplified() before showing it.
    if (!fit.simplified())
        return {};
    return Tr(QT_TRANSLATE_NOOP("TBaseForm", "%1: %2 точек не помещаются в кадр: %3 линий упрощено, %4 самых мелких не вошли; в кадре %5 точек"))
        .arg(name).arg(fit.sourcePoints).arg(fit.simplifiedStrokes).arg(fit.droppedStrokes).arg(fit.points);
}

bool DrawTextCommand(const CommandArgs& args)
{
    QString error;
    const TextDrawing text = DrawTextRequest(RequestOf(args), &error);
    if (!error.isEmpty()) {
        Commands().host().tell(HostMessage::Warning, error);
        return false;
    }
    // Opened after the text has been drawn without error, so a missing font leaves no step in the
    // history. The merge key lets the next edit of the same text continue this step.
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Текст"), TextMergeKey);
    // The frame has to be named before it is overwritten, as the step needs its old contents.
    step.kadr(CurrentKadr);
    const FrameFit fit = DrawIntoCurrentKadr(text.drawing);
    Document().noteKadrs(CurrentKadr, CurrentKadr);
    Commands().host().status(fit.simplified() ? SimplifiedMessage(Tr(QT_TRANSLATE_NOOP("TBaseForm", "Текст")), fit)
                                              : Tr(QT_TRANSLATE_NOOP("TBaseForm", " Текст: %1 точек")).arg(std::max(fit.points, 1)));
    return true;
}

bool ScrollTextCommand(const CommandArgs& args)
{
    QString error;
    TextRequest request = RequestOf(args);
    // Argument 4 is the first frame here, but RequestOf() has read it as the alignment; this line
    // puts that right.
    request.alignment = TextAlignment::Left;
    const TextDrawing text = DrawTextRequest(request, &error);
    if (!error.isEmpty()) {
        Commands().host().tell(HostMessage::Warning, error);
        return false;
    }
    const ShowRange& range = Document().range();
    // Frames are counted from 1 in the arguments and the range, from 0 in the store: 10 becomes 9.
    const int first = int(Number(args, 4, range.begin, 1, KadrCount)) - 1;
    const int last = int(Number(args, 5, range.finish, 1, KadrCount)) - 1;
    if (last < first)
        return false;
    const QRectF bounds = text.drawing.bounds();
    // From the text's left edge at the picture's right edge to its right edge at the left one.
    const double from = 1e9 - bounds.left(), to = -1e9 - bounds.right();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Бегущая строка"));
    step.kadrs(first, last);
    const int count = last - first + 1;
    for (int k = first; k <= last; ++k) {
        // A single frame would divide by zero; 0.5 gives the middle of the way, where the text is
        // centred. Five frames take 0, 0.25, 0.5, 0.75 and 1.
        const double t = count > 1 ? double(k - first) / (count - 1) : 0.5;
        // Each frame starts from the unshifted drawing, so dx is the whole offset and rounding
        // does not add up.
        Drawing shifted = text.drawing;
        const double dx = from + (to - from) * t;
        // Only what is inside the picture: points beyond its edge are cut off
        // at the edge by the frame writer's clamp, so strokes fully outside go.
        std::vector<DrawnStroke> kept;
        for (DrawnStroke& s : shifted.strokes) {
            bool inside = false;
            for (QPointF& p : s.points) {
                p.rx() += dx;
                inside = inside || std::abs(p.x()) <= 1e9;
            }
            if (inside)
                kept.push_back(std::move(s));
        }
        shifted.strokes = std::move(kept);
        WriteDrawingIntoFrame(shifted, Kadr(k), KadrAttr(k));
    }
    // The show may grow to take in the new frames but is not shortened when they end earlier.
    LastKadr = std::max(LastKadr, int32_t(last));
    Document().noteKadrs(first, last);
    Commands().host().status(Tr(QT_TRANSLATE_NOOP("TBaseForm", " Бегущая строка: кадры %1 .. %2")).arg(first + 1).arg(last + 1));
    return true;
}

bool OptimiseOrderCommand(const CommandArgs&)
{
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Оптимизировать порядок"));
    step.kadr(CurrentKadr);
    // This reorders the stored frame in place, past MadeBuffer, so TapeToMade() has to follow when
    // something changed.
    const PathOrderReport r = OptimiseFrameOrder(Kadr(CurrentKadr), KadrAttr(CurrentKadr));
    if (r.changed) {
        TapeToMade(CurrentKadr);
        Document().noteKadrs(CurrentKadr, CurrentKadr);
    }
    // 1e9 is half the picture's width, or 100 %: a travel of 2.5e9 shows as 250 %.
    const double before = r.travelBefore / 1e7, after = r.travelAfter / 1e7; // percent of the picture's half width
    Commands().host().status(Tr(QT_TRANSLATE_NOOP("TBaseForm", " Порядок: %1 линий, холостой ход %2 % → %3 %"))
                                 .arg(r.paths).arg(before, 0, 'f', 0).arg(after, 0, 'f', 0));
    return true;
}

bool ImportDrawingCommand(const CommandArgs& args)
{
    QString path = args.value(0).toString();
    if (path.isEmpty())
        path = Commands().host().askOpenPath(QStringLiteral("OpenDialogDrawing"));
    if (path.isEmpty())
        return false;
    // The file is read before the undo step is opened, so an unreadable one changes nothing.
    const DrawingFile read = ReadDrawingFile(path, DrawingOptionsOf(args, Document().drawingColour()));
    if (!read.error.isEmpty()) {
        Commands().host().tell(HostMessage::Warning, read.error);
        return false;
    }
    // Optimised for the scanners, then placed in the picture.
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Импорт рисунка"));
    step.kadr(CurrentKadr);
    // The box of 0.9e9 leaves a tenth of the half width free at each side. The order is optimised
    // afterwards because OptimiseFrameOrder() works on a stored frame and not on a Drawing.
    const FrameFit fit = DrawIntoCurrentKadr(FitDrawing(read.drawing, ShowBox(0.9e9)));
    OptimiseFrameOrder(Kadr(CurrentKadr), KadrAttr(CurrentKadr));
    TapeToMade(CurrentKadr);
    Document().noteKadrs(CurrentKadr, CurrentKadr);
    const QString name = QFileInfo(path).fileName();
    if (fit.simplified())
        Commands().host().tell(HostMessage::Information, SimplifiedMessage(name, fit));
    Commands().host().status(Tr(QT_TRANSLATE_NOOP("TBaseForm", " %1: %2 точек")).arg(name).arg(fit.points));
    return true;
}

bool ImportVideoCommand(const CommandArgs& args)
{
    const QString path = args.value(0).toString();
    if (path.isEmpty())
        return false;
    const ShowRange& range = Document().range();
    const int first = int(Number(args, 1, range.begin, 1, KadrCount)) - 1;
    const int last = int(Number(args, 2, range.finish, 1, KadrCount)) - 1;
    if (last < first)
        return false;
    TraceOptions options;
    options.colour = Document().drawingColour();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Импорт видео"));
    // The whole requested range is named beforehand, as the number of frames the video will fill
    // is not known yet.
    step.kadrs(first, last);
    const VideoImport video = TraceVideoIntoFrames(path, first, last, options, VideoProgress());
    if (!video.ok) {
        // A cancelled import gives no warning, since the user asked for it.
        if (!video.cancelled)
            Commands().host().tell(HostMessage::Warning, video.error);
        return false;
    }
    // Only the frames really filled count: from first = 9, 20 frames end at 28, even if last is
    // higher.
    LastKadr = std::max(LastKadr, int32_t(first + video.frames - 1));
    TapeToMade(CurrentKadr);
    Document().noteKadrs(first, first + video.frames - 1);
    Commands().host().status(Tr(QT_TRANSLATE_NOOP("TBaseForm", " Видео: %1 кадров")).arg(video.frames));
    return true;
}

bool SaveSdCardCommand(const CommandArgs& args)
{
    const QString path = args.value(0).toString();
    if (path.isEmpty())
        return false;
    const int format = int(Number(args, 1, 1, 0, 1));
    const int rate = int(Number(args, 2, 30000, 1000, 100000));
    const QString name = QFileInfo(path).fileName();
    // The name is checked before anything is encoded or written.
    if (!IsShortFileName(path)) {
        Commands().host().tell(HostMessage::Warning,
                               Tr(QT_TRANSLATE_NOOP("TBaseForm", "Файл %1 не записан: карта SD берёт имена до 8 знаков и расширение до 3 "
                                                                 "(латинские буквы, цифры, «_» и «-»)."))
                                   .arg(name));
        return false;
    }
    QString error;
    if (!WriteWholeFile(path, EncodeStoreForSdCard(format, rate, QFileInfo(path).completeBaseName()), &error)) {
        Commands().host().tell(HostMessage::Error, error);
        return false;
    }
    Commands().host().status(Tr(QT_TRANSLATE_NOOP("TBaseForm", " Карта SD: %1, ILDA %2, %3 точек в секунду")).arg(name).arg(format).arg(rate));
    return true;
}

} // namespace

DrawingFileOptions DrawingOptionsOf(const CommandArgs& args, PointColour colour)
{
    DrawingFileOptions options;
    options.trace.colour = colour;
    // The tolerance reaches pictures only when the argument was passed; otherwise pictureTolerance
    // stays as it is by default.
    if (args.size() > 1) {
        // From percent to a fraction: 0.1 becomes 0.001.
        options.tolerance = Number(args, 1, 0.1, 0.01, 10) / 100;
        options.pictureTolerance = true;
    }
    // Both values are percentages here and plain factors in TraceOptions: a threshold of 50 is
    // 0.5, a smoothing of 100 is 1.0.
    options.trace.threshold = Number(args, 2, 50, 0, 100) / 100;
    options.trace.smoothing = Number(args, 3, 100, 0, 133.4) / 100;
    return options;
}

TextDrawing DrawTextRequest(const TextRequest& request, QString* error)
{
    const QString id = request.font.isEmpty() ? DefaultFontId() : request.font;
    const std::shared_ptr<const StrokeFont> font = OpenFont(id, error);
    // The callers look at the error text and not at the drawing, because a text of spaces can give
    // an empty drawing too.
    if (!font)
        return {};
    TextStyle style;
    // The picture is 2e9 units high, so a size of 20 makes an em of 4e8.
    style.size = 2e9 * request.size / 100;
    style.spacing = request.spacing / 100;
    style.alignment = request.alignment;
    style.colour = Document().drawingColour();
    return DrawText(request.text, *font, style);
}

void RegisterImportCommands(CommandTable& table)
{
    table.add("text.draw", QT_TRANSLATE_NOOP("TBaseForm", "Текст в кадр"), DrawTextCommand);
    table.add("text.scroll", QT_TRANSLATE_NOOP("TBaseForm", "Бегущая строка"), ScrollTextCommand);
    {
        // Built by hand because it also carries a hint and a menu item, which the short form of
        // add() used around it is not given.
        Command order;
        order.id = QStringLiteral("frame.optimiseOrder");
        order.text = QT_TRANSLATE_NOOP("TBaseForm", "Оптимизировать порядок");
        order.hint = QT_TRANSLATE_NOOP("TBaseForm", "Линии кадра в порядке наименьшего холостого хода");
        order.controls = {QStringLiteral("itemOptimiseOrder")}; // in the menu "Кадр"
        order.run = OptimiseOrderCommand;
        table.add(std::move(order));
    }
    table.add("import.drawing", QT_TRANSLATE_NOOP("TBaseForm", "Импорт рисунка..."), ImportDrawingCommand);
    table.add("import.video", QT_TRANSLATE_NOOP("TBaseForm", "Импорт видео..."), ImportVideoCommand);
    table.add("show.saveSdCard", QT_TRANSLATE_NOOP("TBaseForm", "Для карты SD..."), SaveSdCardCommand);
}

std::function<bool(int, int)>& VideoProgress()
{
    // One object for the whole program, made at the first call. It is returned by reference, so
    // what the window assigns is what ImportVideoCommand() passes on.
    static std::function<bool(int, int)> progress;
    return progress;
}
