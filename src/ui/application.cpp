#include "ui/application.h"

#include "ui/windows/about_form.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/window_gl_form.h"

#include <QApplication>

TBaseForm* BaseForm = nullptr;

void CreateAppWindows()
{
    QCoreApplication::setApplicationName(QStringLiteral("ORV cartoon tolmaris"));
    BaseForm = new TBaseForm;
    AboutForm = new TAboutForm(BaseForm);
    WindowGLForm = new TWindowGLForm(BaseForm);
    FormTools = new TFormTools(BaseForm);
}

void DestroyAppWindows()
{
    delete BaseForm; // owns the other three
    BaseForm = nullptr;
    AboutForm = nullptr;
    WindowGLForm = nullptr;
    FormTools = nullptr;
}

int RunOrvAnimator(int argc, char** argv)
{
    QApplication app(argc, argv);
    CreateAppWindows();
    BaseForm->showMaximized();
    const int code = app.exec();
    DestroyAppWindows();
    return code;
}
