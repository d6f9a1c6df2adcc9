// orv-tool test-pattern: the ILDA test pattern as a file, to be played at
// 12 000 or 30 000 points a second by any ILDA player.
#include "tool/tool_commands.h"
#include "tool/tool_ilda.h"

#include "core/safe_file.h"
#include "core/store.h"
#include "devices/test_pattern.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>

int RunTestPattern(const QStringList& args)
{
    QCommandLineParser parser;
    // The description is left empty because the help text comes from the Usage string in the main
    // program, not from this parser.
    parser.addOption(QCommandLineOption(QStringLiteral("format"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("force")));
    // parse() takes the first element as the program name and skips it, so a name is put before
    // args; without it the first real argument would be lost. Unlike process(), it returns false
    // on a bad option, which lets the command end with its own status 2.
    if (!parser.parse(QStringList{QStringLiteral("orv-tool test-pattern")} + args))
        return UsageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1 || !files[0].endsWith(QLatin1String(".ild"), Qt::CaseInsensitive))
        return UsageError(QCoreApplication::translate("OrvTool", "test-pattern: нужен один файл ВЫХОД .ild"));
    const QString out = files[0];
    const std::optional<int> format = NumberOption(parser, QStringLiteral("format"), 0, 5, 5);
    // Formats 2 and 3 lie inside the 0 .. 5 range, so NumberOption lets them through and they are
    // turned away here. With no option the value is 5; --format 9 gives nothing, and that is
    // tested before the value is read.
    if (!format || *format == 2 || *format == 3)
        return UsageError(QCoreApplication::translate("OrvTool", "test-pattern: --format принимает 0, 1, 4 или 5"));
    if (PathExists(out) && !parser.isSet(QStringLiteral("force"))) {
        PrintError(QCoreApplication::translate("OrvTool", "файл %1 уже есть; --force заменит его").arg(QDir::toNativeSeparators(out)));
        return ToolRefused;
    }
    // Static storage keeps the frame off the stack.
    static OutputFrame frame;
    TestPatternFrame(frame);
    ClearFramesForNew();
    for (int j = 0; j < frame.count; ++j) {
        Kadr(0)[2 * j] = frame.xy[std::size_t(2 * j)];
        Kadr(0)[2 * j + 1] = frame.xy[std::size_t(2 * j + 1)];
        KadrAttr(0)[j] = frame.attr[std::size_t(j)];
    }
    // The slot holds the index of the last point, not the number of points: 100 points are stored
    // as 99.
    Kadr(0)[LengSlot] = frame.count - 1;
    LastKadr = 0;
    QByteArray bytes;
    QString error;
    QStringList losses;
    // The file is touched only after the encoding has returned true with all the bytes in memory.
    if (!EncodeStoreAsIlda(*format, out, &bytes, &error, &losses) || !WriteWholeFile(out, bytes, &error)) {
        PrintError(error);
        return ToolRefused;
    }
    // Losses are told after the file is written and leave the exit status at 0.
    for (const QString& loss : losses)
        PrintError(loss);
    return ToolDone;
}
