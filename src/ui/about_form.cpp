/*
 * Sets up a titled dialog, 299 by 206 pixels, without controls.
 */
#include "ui/about_form.h"

TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    resize(299, 206);
}
