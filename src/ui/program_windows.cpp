#include "ui/program_windows.h"

#include "devices/laser_outputs.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/about_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "ui/windows/laser_output_form.h"
#include "ui/windows/window_gl_form.h"

#include <QCoreApplication>

ProgramWindowSet ProgramWindows;

ProgramWindowSet::~ProgramWindowSet()
{
    // Outputs still held here mean the process ends without DestroyAppWindows
    // (a benchmark, a probe): once the application object is gone their timers
    // cannot be stopped, so they are left to the system with the process.
    if (!QCoreApplication::instance())
        (void)outputs.release();
}

std::unique_ptr<LaserOutputs>& ProgramOutputs = ProgramWindows.outputs;
QPointer<TBaseForm>& BaseForm = ProgramWindows.base;
QPointer<TAboutForm>& AboutForm = ProgramWindows.about;
QPointer<TWindowGLForm>& WindowGLForm = ProgramWindows.simulator;
QPointer<TFormTools>& FormTools = ProgramWindows.tools;
QPointer<TLaserOutputForm>& LaserOutputForm = ProgramWindows.laserOutput;
QPointer<TGuideForm>& GuideForm = ProgramWindows.guide;
