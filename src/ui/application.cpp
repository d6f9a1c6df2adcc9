#include "ui/application.h"

#include "edit/undo_history.h"
#include "document/command_table.h"
#include "import/import_commands.h"

#include "core/language.h"
#include "core/safe_file.h"
#include "devices/laser_outputs.h"

#include "document/command_table.h"
#include "live/cue_commands.h"
#include "timeline/timeline_commands.h"
#include "ui/windows/about_form.h"
#include "ui/windows/cue_grid_form.h"
#include "ui/windows/control_map_commands.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "ui/windows/laser_output_form.h"
#include "ui/windows/timeline_form.h"
#include "ui/windows/window_gl_form.h"
#include "ui/toolkit/caption_fit.h"
#include "ui/toolkit/quit_signals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

void CreateAppWindows()
{
    QCoreApplication::setApplicationName(QStringLiteral("ORV cartoon tolmaris"));
    RegisterImportCommands(Commands());
    ProgramOutputs = std::make_unique<LaserOutputs>(EtherDreamListenPort); // disarmed
    RegisterCueCommands(Commands());
    RegisterTimelineCommands(Commands()); // before the window binds its controls to the commands
    RegisterTimelineWindow(Commands());
    BaseForm = new TBaseForm;
    AboutForm = new TAboutForm(BaseForm);
    WindowGLForm = new TWindowGLForm(BaseForm);
    FormTools = new TFormTools(BaseForm);
    LaserOutputForm = new TLaserOutputForm(*ProgramOutputs, BaseForm);
    new TCueGridForm(*ProgramOutputs, BaseForm);
    InstallLaserStopKey(*ProgramOutputs);
    RegisterOutsideStop(*ProgramOutputs); // "output.stop" for MIDI, DMX and OSC
    if (CurrentLanguage() != QLatin1String("ru"))
        FitCaptionsToTexts(BaseForm); // longer English captions get their room; Russian keeps its layout
    // The show as the windows leave it at start has no changes to lose, and
    // nothing to undo.
    ShowHistory().clear();
    BaseForm->MarkShowSaved();
}

void DestroyAppWindows()
{
    RemoveLaserStopKey();
    delete BaseForm.data(); // owns the other windows: every window pointer is null after it
    ProgramOutputs.reset(); // blanked points and the close before the program ends
}

QTranslator* InstallQtTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

namespace {

struct CommandLine {
    QString file;     // the show to open, if one was named
    QString language; // "ru" or "en"
};

// The --lang value among the arguments, before the parser (whose own texts
// are already in the chosen language) sees them; empty when not given.
QString LanguageArgument(const QStringList& arguments)
{
    QString value;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--lang") && i + 1 < arguments.size())
            value = arguments[i + 1];
        else if (arguments[i].startsWith(QLatin1String("--lang=")))
            value = arguments[i].mid(7);
    }
    return value;
}

// The file operands among the arguments, each with the bytes it had: Qt's
// arguments are text, in which a name that is not valid UTF-8 loses bytes.
// Options are those the parser knows (--lang takes the next argument unless
// given as --lang=...); "--" ends them.
QList<QByteArray> FileOperands(int argc, char** argv)
{
    QList<QByteArray> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--lang") {
            ++i;
        } else if (!options || arg == "-" || !arg.startsWith('-')) {
            files << arg;
        }
    }
    return files;
}

// --help and --version answer, and a wrong option is told, before any window
// system is needed.
CommandLine ParseCommandLine(int argc, char** argv)
{
    const QList<QByteArray> operands = FileOperands(argc, argv); // before Qt may take arguments away
    const QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    const QString asked = LanguageArgument(QCoreApplication::arguments());
    const QString language = StartLanguage(LanguageFromOption(asked));
    InstallLanguage(language); // Qt's own option texts in the same language
    if (!asked.isEmpty() && LanguageFromOption(asked).isEmpty()) {
        std::fputs(qPrintable(QCoreApplication::translate("Application", "orv-animator: --lang принимает ru или en\n")),
                   stderr);
        std::exit(2);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("Application", "ORV animator: редактор и проигрыватель лазерных шоу"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("lang"), QCoreApplication::translate("Application", "язык окна: ru или en"),
        QStringLiteral("ru|en")));
    parser.addPositionalArgument(QCoreApplication::translate("Application", "ФАЙЛ"),
                                 QCoreApplication::translate("Application", "фильм (.alz или .ild), открываемый при запуске"),
                                 QCoreApplication::translate("Application", "[ФАЙЛ]"));
    parser.process(core); // exits after --help, --version or a wrong option
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs(qPrintable(QCoreApplication::translate("Application", "orv-animator: можно открыть только один файл\n")),
                   stderr);
        std::exit(2);
    }
    if (files.isEmpty())
        return {QString(), language};
    const QString file = operands.size() == 1 ? PathFromBytes(operands.first()) : files.first();
    return {QDir::cleanPath(file.startsWith(QLatin1Char('/')) ? file : WorkingFolderFile(file)), language};
}

} // namespace

int RunOrvAnimator(int argc, char** argv)
{
    KeepRendererThreadsFew(); // before any thread, for the OpenGL stack the simulator loads
    const CommandLine line = ParseCommandLine(argc, argv);
    const QString file = line.file;
    QApplication app(argc, argv);
    InstallLanguage(line.language);
    CreateAppWindows();
    InstallQuitSignals(BaseForm, [] {
        ProgramOutputs->stop(); // blanked points and the close before any window is asked
        BaseForm->CloseBySignal();
    });
    BaseForm->showMaximized();
    QTimer::singleShot(0, BaseForm, [file] {
        BaseForm->OfferRecoveryCopy(); // over the window just shown
        if (!file.isEmpty())
            BaseForm->OpenTapeFile(file);
    });
    const int code = app.exec();
    DestroyAppWindows();
    return code;
}
