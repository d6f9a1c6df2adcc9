/*
 * Converts one file into another by way of the global store: the input is loaded there, and the
 * output is encoded from it in the format that its name selects. Arguments and an existing output
 * are checked before the load, so a refusal at that stage leaves the store alone. Losses from
 * loading and encoding gather in one list, which is printed and, with --strict, turns into a
 * refusal. The bytes are built whole in memory and written as the last step, so an earlier refusal
 * leaves the output file untouched.
 */
#include "tool/tool_commands.h"
#include "tool/tool_ilda.h"
#include "tool/tool_load.h"
#include "import/sd_profile.h"

#include "core/figure_file.h"
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// Frames first .. last of the store, each point once.
template <class Point> void ForEachPoint(int first, int last, Point point)
{
    // Both ends are included. A negative length is raised to 0, so an empty frame still has its
    // point 0 visited.
    for (int k = first; k <= last; ++k) {
        const int points = BoundedLeng(std::max(KadrLeng(k), 0)) + 1;
        for (int j = 0; j < points; ++j)
            point(k, j);
    }
}

bool FramesHoldColours(int first, int last)
{
    bool colours = false;
    // Any attribute other than 0 counts, whether it stands for a colour or for blanking.
    ForEachPoint(first, last, [&](int k, int j) { colours = colours || KadrAttr(k)[j] != 0; });
    return colours;
}

// The points whose coordinates fall between the steps of 65,536 units of the
// .alz and .ilz files (they keep the top 16 bits of each).
int PointsOffFileSteps(int first, int last)
{
    int off = 0;
    // Each point adds 0 or 1, so one that is off in both X and Y counts once. Comparing with 0
    // also serves negative coordinates: -65537 % 65536 is -1, which counts as off.
    ForEachPoint(first, last, [&](int k, int j) { off += Kadr(k)[2 * j] % 65536 != 0 || Kadr(k)[2 * j + 1] % 65536 != 0; });
    return off;
}

// What a file of the program's own (.alz or .ilz) loses of frames first .. last.
QStringList OwnFileLosses(int first, int last, const char* colourText)
{
    // `colourText` arrives untranslated, only marked by the caller with QT_TRANSLATE_NOOP, and is
    // looked up here; that lets each file type have its own wording.
    QStringList losses;
    if (FramesHoldColours(first, last))
        losses << QCoreApplication::translate("OrvTool", colourText);
    if (const int off = PointsOffFileSteps(first, last); off > 0)
        losses << QCoreApplication::translate("OrvTool", "потеря: файл хранит координаты с шагом 65 536 единиц, "
                                                         "координаты %1 точек огрублены до него")
                      .arg(off);
    return losses;
}

} // namespace

int RunConvert(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("format"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("frame"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("force")));
    parser.addOption(QCommandLineOption(QStringLiteral("strict")));
    parser.addOption(QCommandLineOption(QStringLiteral("profile"), QString(), QStringLiteral("sd")));
    parser.addOption(QCommandLineOption(QStringLiteral("rate"), QString(), QStringLiteral("N")));
    // parse() takes the first string for the program's name and skips it, so one is put in front
    // of the arguments. Unlike process(), it reports an error instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("orv-tool convert")} + args))
        return UsageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: нужны два файла, ВХОД и ВЫХОД"));
    const QString in = files[0];
    const QString out = files[1];
    ToolFormat outFormat;
    if (!ToolFormatOfName(out, &outFormat))
        return UsageError(QCoreApplication::translate("OrvTool", "convert: %1: выход должен быть .alz, .ilz или .ild").arg(out));
    // The default of -1 lies outside 0 to 5, so it can only mean that no format was asked for. 2
    // and 3 fall inside the range and have to be refused by hand.
    const std::optional<int> asked = NumberOption(parser, QStringLiteral("format"), 0, 5, -1);
    if (!asked || *asked == 2 || *asked == 3)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --format принимает 0, 1, 4 или 5"));
    int ildaFormat = *asked;
    if (ildaFormat >= 0 && outFormat != ToolFormat::Ilda)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --format только для выхода .ild"));
    // The SD-card profile: indexed ILDA in the standard palette, optimised at a point rate, an 8.3 name.
    const bool sd = parser.isSet(QStringLiteral("profile"));
    const std::optional<int> rate = NumberOption(parser, QStringLiteral("rate"), 1000, 100000, 30000);
    // A format left out (-1) is accepted here and settled when the file is encoded.
    if (sd && (parser.value(QStringLiteral("profile")) != QLatin1String("sd") || outFormat != ToolFormat::Ilda ||
               (ildaFormat != -1 && ildaFormat != 0 && ildaFormat != 1) || !rate))
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --profile sd пишет .ild формата 0 или 1, --rate от 1000 до 100000"));
    if (sd && !IsShortFileName(out))
        return UsageError(QCoreApplication::translate("OrvTool", "convert: %1: проигрыватели SD-карт читают имена 8.3 (до 8 букв и цифр, точка, до 3)").arg(QFileInfo(out).fileName()));
    // Counted from 1 for the user; the store counts from 0, hence the `*frame - 1` further down.
    const std::optional<int> frame = NumberOption(parser, QStringLiteral("frame"), 1, KadrCount, 1);
    if (!frame)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --frame принимает номер кадра от 1 до 1000"));
    // Asks whether the option was given, not for its value: the default 1 looks the same as a
    // typed 1.
    if (parser.isSet(QStringLiteral("frame")) && outFormat != ToolFormat::Figure)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --frame только для выхода .ilz"));
    if (PathExists(out) && !parser.isSet(QStringLiteral("force"))) {
        PrintError(QCoreApplication::translate("OrvTool", "файл %1 уже есть; --force заменит его").arg(QDir::toNativeSeparators(out)));
        return ToolRefused;
    }
    ToolLoad load;
    QString error;
    // From here on the store holds the input's frames, and `load` knows the input's kind, its ILDA
    // format and what was lost in reading it.
    if (!LoadIntoStore(in, &load, &error)) {
        PrintError(error);
        return ToolRefused;
    }
    // Every loss is said; --strict makes any of them a refusal with nothing written.
    QStringList losses = load.lossLines();
    QByteArray bytes;
    switch (outFormat) {
    case ToolFormat::Show:
        losses << OwnFileLosses(0, ClampKadr(LastKadr),
                                QT_TRANSLATE_NOOP("OrvTool", "внимание: цвета и гашение в файле .alz не сохраняются"));
        bytes = EncodeShow(Tape, ClampKadr(LastKadr));
        break;
    case ToolFormat::Figure:
        // Can be checked only after the load. With three frames LastKadr is 2: --frame 3 asks for
        // index 2 and passes, --frame 4 asks for index 3 and is refused.
        if (*frame - 1 > ClampKadr(LastKadr)) {
            PrintError(QCoreApplication::translate("OrvTool", "в файле %1 нет кадра %2: кадров %3")
                           .arg(QDir::toNativeSeparators(in)).arg(*frame).arg(ClampKadr(LastKadr) + 1));
            return ToolRefused;
        }
        losses << OwnFileLosses(*frame - 1, *frame - 1,
                                QT_TRANSLATE_NOOP("OrvTool", "потеря: цвета и гашение в файле .ilz не сохраняются"));
        bytes = EncodeFigure(Kadr(*frame - 1));
        break;
    case ToolFormat::Ilda:
        if (sd) {
            // Format 0 is kept when asked for; 1 and no choice at all both give 1.
            bytes = EncodeStoreForSdCard(ildaFormat == 0 ? 0 : 1, *rate, QFileInfo(out).completeBaseName());
            break;
        }
        // Without --format an ILDA input keeps its own format; any other input gets 5, true colour
        // in 2D.
        if (ildaFormat < 0)
            ildaFormat = load.kind == ToolFormat::Ilda ? load.ildaFormat : 5;
        if (!EncodeStoreAsIlda(ildaFormat, out, &bytes, &error, &losses)) {
            PrintError(error);
            return ToolRefused;
        }
        break;
    }
    // Printed before the --strict check, so that a refusal comes after the losses that caused it.
    for (const QString& loss : losses)
        PrintError(loss);
    if (!losses.isEmpty() && parser.isSet(QStringLiteral("strict"))) {
        PrintError(QCoreApplication::translate("OrvTool", "--strict: файл %1 не записан, потому что при переводе есть потери")
                       .arg(QDir::toNativeSeparators(out)));
        return ToolRefused;
    }
    if (!WriteWholeFile(out, bytes, &error)) {
        PrintError(error);
        return ToolRefused;
    }
    return ToolDone;
}
