// orv-tool: looks at, converts and draws the program's show, frame and ILDA
// files without a window.
#include "tool/tool_commands.h"

#include "core/language.h"
#include "core/safe_file.h"
#include "core/store.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdint>
#include <sys/mman.h>


namespace {

// The macro only marks the text for the translation tools and leaves it as it is. It is translated
// when --help prints it, since no translator is installed yet when this constant is set; the
// context "OrvTool" must be the same in both places.
const char* const Usage =
    QT_TRANSLATE_NOOP("OrvTool",
    "Использование: orv-tool КОМАНДА [ПАРАМЕТРЫ]\n"
    "\n"
    "  info ФАЙЛ... [--json]\n"
    "      формат, кадры, точки, границы X и Y, цвета, гашение и допущенные\n"
    "      отклонения от формата ILDA\n"
    "  convert ВХОД ВЫХОД [--format 0|1|4|5] [--frame N] [--force] [--strict]\n"
    "      перевод между .alz, .ild и .ilz (кадр N, счёт с 1);\n"
    "      --format: формат ILDA (5 по умолчанию или формат исходного файла .ild);\n"
    "      каждая потеря при переводе называется в stderr, --strict делает\n"
    "      любую потерю отказом (код 1, ничего не записано);\n"
    "      --profile sd [--rate N]: для проигрывателей SD-карт (формат 0 или 1,\n"
    "      стандартная палитра, кадры оптимизированы при N точек в секунду, имя 8.3)\n"
    "  render ВХОД ВЫХОД [--frame N | --all] [--size PX] [--fps N] [--force]\n"
    "      картинка, как её рисует имитация лазера: .png, .svg или .gif (весь\n"
    "      фильм с его интервалом кадров); --all в .png или .svg: файл на кадр\n"
    "      --scanner [--rate N] [--settle МС] [--damping Z] [--as-is]: что рисуют\n"
    "      сканеры (кадр через оптимизатор при N точек в секунду, или его точки как\n"
    "      есть с --as-is, и модель сканеров с их временем успокоения и\n"
    "      демпфированием), в .png или .gif\n"
    "  render-timeline ПРОЕКТ ВЫХОД [--fps N] [--format 0|1|4|5] [--size PX] [--no-effects] [--force]\n"
    "      таймлайн проекта шоу (.orvproj) с эффектами: файл ILDA .ild, .gif или\n"
    "      кадры .png (файл на кадр), N кадров в секунду (30 по умолчанию)\n"
    "  test-pattern ВЫХОД.ild [--format 0|1|4|5] [--force]\n"
    "      тестовая картинка ILDA для настройки сканеров (12 000 или 30 000\n"
    "      точек в секунду)\n"
    "  import ВХОД ВЫХОД [--format N] [--tolerance N] [--threshold N] [--smoothing N]\n"
    "         [--despeckle N] [--invert] [--font ID] [--size N] [--spacing N] [--align N] [--force]\n"
    "      рисунок .svg или .dxf, картинка (обводится) или текст .txt в один кадр,\n"
    "      линии в порядке наименьшего холостого хода\n"
    "\n"
    "Код выхода: 0 готово, 1 файл отвергнут или не записан, 2 ошибка в команде.\n");

// The tool fills the whole tape at once: huge pages make that 8 page faults a
// region instead of 4096 (the editor touches its pages one at a time and keeps
// small ones).
void AdviseHugePages(void* begin, size_t bytes)
{
    // 2 MiB, the size of a huge page. The masks below work only because it is a power of two.
    constexpr uintptr_t Huge = 2u << 20;
    // The start is rounded up and the end down, so that only whole huge pages inside the region
    // are advised. A region of 8 MiB at 0x300000 ends at 0xB00000; the advice then covers 0x400000
    // .. 0xA00000, which is three huge pages.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + Huge - 1) & ~(Huge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(Huge - 1);
    // A region that holds no whole aligned huge page gives to <= from, and the unsigned difference
    // could wrap to an enormous length. The result of madvise is not looked at: it is only advice,
    // and without it the memory works with small pages.
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before anything here fills the tape, because the advice matters when a page is first
    // touched. sizeof gives the size of the whole region only as long as Tape is declared as an
    // array, not as a pointer.
    AdviseHugePages(Tape, sizeof Tape);
    AdviseHugePages(TapeAttr, sizeof TapeAttr);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orv-tool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    // Has to come before the first translate call below, or the messages and the help would stay
    // in their Russian source text.
    InstallLanguage(StartLanguage(QString())); // the locale, or the editor's kept choice
    // Taken from argv itself: QCoreApplication::arguments() turns each byte of a
    // name that is not UTF-8 into U+FFFD, and the tool would then read or write
    // another file.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << PathFromBytes(QByteArray(argv[i]));
    if (args.isEmpty())
        return UsageError(QCoreApplication::translate("OrvTool", "не указана команда"));
    // Taking the command out leaves args with only what follows it, which is what each subcommand
    // expects. The list must not be empty here; the test above sees to that.
    const QString command = args.takeFirst();
    // Only the first argument is compared: in "info --help" the option goes to RunInfo.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        // Help that was asked for goes to stdout with status 0, while a usage error goes to stderr
        // with status 2.
        QTextStream(stdout) << QCoreApplication::translate("OrvTool", Usage);
        return ToolDone;
    }
    if (command == QLatin1String("--version")) {
        QTextStream(stdout) << "orv-tool " << ORV_VERSION << '\n';
        return ToolDone;
    }
    // The names are compared with case, so "Info" ends as an unknown command. What a subcommand
    // returns becomes the exit status of the process.
    if (command == QLatin1String("info"))
        return RunInfo(args);
    if (command == QLatin1String("convert"))
        return RunConvert(args);
    if (command == QLatin1String("render"))
        return RunRender(args);
    if (command == QLatin1String("render-timeline"))
        return RunRenderTimeline(args);
    if (command == QLatin1String("test-pattern"))
        return RunTestPattern(args);
    if (command == QLatin1String("import"))
        return RunImport(args);
    return UsageError(QCoreApplication::translate("OrvTool", "неизвестная команда %1").arg(command));
}
