#pragma once
// The life of the process: the application title, Qt's translations and the windows.
#include "ui/program_windows.h"

class QTranslator;

// Creates the laser outputs, then the main, About, simulator, Options and
// laser output windows in this order (only the main window is shown by the
// program itself), and the stop key.
void CreateAppWindows();
// Destroys the windows, then the outputs (tests; the program ends with them).
void DestroyAppWindows();
// Qt's own texts (file dialogs, message-box buttons) in Russian, as the rest of
// the interface: qtbase_ru from Qt's translations folder. Returns the installed
// translator (owned by the application), nullptr when Qt's translations are missing.
QTranslator* InstallQtTranslations();
int RunOrvAnimator(int argc, char** argv);
