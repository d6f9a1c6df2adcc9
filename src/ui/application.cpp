#include "ui/application.h"

#include "ui/windows/about_form.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "ui/windows/laser_output_form.h"
#include "ui/windows/window_gl_form.h"
#include "ui/toolkit/quit_signals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

TBaseForm* BaseForm = nullptr;

void CreateAppWindows()
{
    QCoreApplication::setApplicationName(QStringLiteral("ORV cartoon tolmaris"));
    BaseForm = new TBaseForm;
    AboutForm = new TAboutForm(BaseForm);
    WindowGLForm = new TWindowGLForm(BaseForm);
    FormTools = new TFormTools(BaseForm);
    LaserOutputForm = new TLaserOutputForm(BaseForm);
    InstallLaserStopKey();
    // The show as the windows leave it at start has no changes to lose.
    BaseForm->MarkShowSaved();
}

void DestroyAppWindows()
{
    RemoveLaserStopKey();
    delete BaseForm; // owns the other windows; the laser output window's end disarms
    BaseForm = nullptr;
    AboutForm = nullptr;
    GuideForm = nullptr;
    WindowGLForm = nullptr;
    FormTools = nullptr;
    LaserOutputForm = nullptr;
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

// --help and --version answer, and a wrong option is told, before any window
// system is needed; returns the show file to open, if one was named.
QString ParseCommandLine(int argc, char** argv)
{
    const QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    InstallQtTranslations(); // Qt's own option texts in Russian too
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ORV animator: редактор и проигрыватель лазерных шоу"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("ФАЙЛ"), QStringLiteral("фильм (.alz или .ild), открываемый при запуске"),
                                 QStringLiteral("[ФАЙЛ]"));
    parser.process(core); // exits after --help, --version or a wrong option
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs(qPrintable(QStringLiteral("orv-animator: можно открыть только один файл\n")), stderr);
        std::exit(2);
    }
    return files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();
}

} // namespace

int RunOrvAnimator(int argc, char** argv)
{
    KeepRendererThreadsFew(); // before any thread, for the OpenGL stack the simulator loads
    const QString file = ParseCommandLine(argc, argv);
    QApplication app(argc, argv);
    InstallQtTranslations();
    CreateAppWindows();
    InstallQuitSignals(BaseForm, [] { BaseForm->CloseBySignal(); }); // the laser output stops first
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
