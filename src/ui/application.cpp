#include "ui/application.h"

#include "ui/windows/about_form.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "ui/windows/window_gl_form.h"
#include "ui/toolkit/quit_signals.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

TBaseForm* BaseForm = nullptr;

void CreateAppWindows()
{
    QCoreApplication::setApplicationName(QStringLiteral("ORV cartoon tolmaris"));
    BaseForm = new TBaseForm;
    AboutForm = new TAboutForm(BaseForm);
    WindowGLForm = new TWindowGLForm(BaseForm);
    FormTools = new TFormTools(BaseForm);
    // The show as the four windows leave it at start has no changes to lose.
    BaseForm->MarkShowSaved();
}

void DestroyAppWindows()
{
    delete BaseForm; // owns the other windows
    BaseForm = nullptr;
    AboutForm = nullptr;
    GuideForm = nullptr;
    WindowGLForm = nullptr;
    FormTools = nullptr;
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

int RunOrvAnimator(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallQtTranslations();
    CreateAppWindows();
    InstallQuitSignals(BaseForm, [] { BaseForm->CloseBySignal(); });
    BaseForm->showMaximized();
    QTimer::singleShot(0, BaseForm, &TBaseForm::OfferRecoveryCopy); // over the window just shown
    const int code = app.exec();
    DestroyAppWindows();
    return code;
}
