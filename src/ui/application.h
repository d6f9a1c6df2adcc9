#pragma once
// The life of the process: the application title and the four windows.
class TBaseForm;
extern TBaseForm* BaseForm;

// Creates the main, About, simulator and Options windows in this order (only
// the main window is shown by the program itself).
void CreateAppWindows();
// Destroys the four windows (tests; the program ends with them).
void DestroyAppWindows();
int RunOrvAnimator(int argc, char** argv);
