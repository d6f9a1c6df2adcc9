/*
 * Sets up a top-level window kept above others, 236 by 236 pixels at first, which Qt fills with
 * black from its palette.
 */
#include "ui/window_gl_form.h"

TWindowGLForm* WindowGLForm = nullptr;

TWindowGLForm::TWindowGLForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WindowGLForm"));
    setWindowTitle(QStringLiteral("Иммитация лазера"));
    resize(236, 236);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
}

void TWindowGLForm::forceRedraw()
{
}
