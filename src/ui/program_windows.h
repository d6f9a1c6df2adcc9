#pragma once
// The windows and laser outputs of the running program, held by one owner.
// CreateAppWindows makes the outputs, then the windows; DestroyAppWindows
// destroys the windows, then the outputs. The main window owns the other
// windows (their Qt parent), and each pointer here turns null by itself the
// moment its window is destroyed, so none is left dangling when a window goes
// or the windows are destroyed and made again.
#include <QPointer>

#include <memory>

class LaserOutputs;
class TAboutForm;
class TBaseForm;
class TFormTools;
class TGuideForm;
class TLaserOutputForm;
class TWindowGLForm;

struct ProgramWindowSet {
    ~ProgramWindowSet();
    std::unique_ptr<LaserOutputs> outputs; // made before the windows, gone after them
    QPointer<TBaseForm> base;
    QPointer<TAboutForm> about;
    QPointer<TWindowGLForm> simulator;
    QPointer<TFormTools> tools;
    QPointer<TLaserOutputForm> laserOutput;
    QPointer<TGuideForm> guide; // made when the guide is first asked for
};
extern ProgramWindowSet ProgramWindows;

// The owner's parts under the names the windows have always had.
extern std::unique_ptr<LaserOutputs>& ProgramOutputs;
extern QPointer<TBaseForm>& BaseForm;
extern QPointer<TAboutForm>& AboutForm;
extern QPointer<TWindowGLForm>& WindowGLForm;
extern QPointer<TFormTools>& FormTools;
extern QPointer<TLaserOutputForm>& LaserOutputForm;
extern QPointer<TGuideForm>& GuideForm;
