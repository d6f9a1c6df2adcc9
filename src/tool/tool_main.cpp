// orv-tool: looks at, converts and draws the program's show, frame and ILDA
// files without a window.
#include "tool/tool_commands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

const char* const Usage =
    "Использование: orv-tool КОМАНДА [ПАРАМЕТРЫ]\n"
    "\n"
    "  info ФАЙЛ... [--json]\n"
    "      формат, кадры, точки, границы X и Y, цвета, гашение и допущенные\n"
    "      отклонения от формата ILDA\n"
    "  convert ВХОД ВЫХОД [--format 0|1|4|5] [--frame N] [--force]\n"
    "      перевод между .alz, .ild и .ilz (кадр N, счёт с 1);\n"
    "      --format: формат ILDA (5 по умолчанию или формат исходного файла .ild)\n"
    "  render ВХОД ВЫХОД [--frame N | --all] [--size PX] [--fps N] [--force]\n"
    "      картинка, как её рисует имитация лазера: .png, .svg или .gif (весь\n"
    "      фильм с его интервалом кадров); --all в .png или .svg: файл на кадр\n"
    "\n"
    "Код выхода: 0 готово, 1 файл отвергнут или не записан, 2 ошибка в команде.\n";

} // namespace

void PrintError(const QString& text)
{
    QTextStream(stderr) << "orv-tool: " << text << '\n';
}

int UsageError(const QString& text)
{
    PrintError(text);
    QTextStream(stderr) << "Справка: orv-tool --help\n";
    return ToolUsage;
}

ToolProgress::ToolProgress(int total)
    : total_(total), terminal_(isatty(STDERR_FILENO) == 1), startMs_(QDateTime::currentMSecsSinceEpoch())
{
}

ToolProgress::~ToolProgress()
{
    if (shown_)
        std::fputc('\n', stderr);
}

void ToolProgress::step(int done)
{
    if (!terminal_ || QDateTime::currentMSecsSinceEpoch() - startMs_ < 1000)
        return;
    shown_ = true;
    QTextStream(stderr) << "\rкадр " << done << " из " << total_ << Qt::flush;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orv-tool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return UsageError(QStringLiteral("не указана команда"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream(stdout) << Usage;
        return ToolDone;
    }
    if (command == QLatin1String("--version")) {
        QTextStream(stdout) << "orv-tool " << ORV_VERSION << '\n';
        return ToolDone;
    }
    if (command == QLatin1String("info"))
        return RunInfo(args);
    if (command == QLatin1String("convert"))
        return RunConvert(args);
    if (command == QLatin1String("render"))
        return RunRender(args);
    return UsageError(QStringLiteral("неизвестная команда %1").arg(command));
}
