#pragma once
// The OpenGL picture of the laser simulator. Two interchangeable views draw the
// same picture (SimulatorPicture) with OpenGL 1.x immediate mode: an OpenGL
// window in a window container (the default, cheaper under software rendering)
// and a QOpenGLWidget. Where the platform has no OpenGL the simulator keeps no
// view at all and stays a black plain widget.
#include <QOpenGLWidget>
#include <QOpenGLWindow>
#include <QPoint>
#include <QPointer>

class QOpenGLFunctions_1_1;

enum class SimulatorViewKind { None, Window, Widget };

// Whether this platform gives the simulator an OpenGL context: not on the
// offscreen and minimal platforms, and only when a context can be created.
bool PlatformHasOpenGL();

// The view the simulator uses here: Window where OpenGL exists, None otherwise.
// SetSimulatorViewKind chooses another one for the windows created after it
// (None restores the choice by platform); an OpenGL view is never chosen where
// the platform has none.
SimulatorViewKind ChosenSimulatorViewKind();
void SetSimulatorViewKind(SimulatorViewKind kind);
void ResetSimulatorViewKind();

// Paints counted since start (or the last reset), both views together.
long SimulatorPaintCount();

// Moves a top-level window when its picture is dragged: through the window
// system where it can, otherwise by following the pointer.
class TWindowDragger {
public:
    explicit TWindowDragger(QWidget* window) : window(window) {}
    void press(const QPoint& globalPos);
    void move(const QPoint& globalPos);
    void release();
    bool dragging() const { return active; }

private:
    QWidget* window;
    bool active = false;
    QPoint pressGlobal;
    QPoint windowStart;
};

class TSimulatorGLWindow : public QOpenGLWindow {
    Q_OBJECT
public:
    explicit TSimulatorGLWindow(TWindowDragger* dragger);
    // The picture rendered at once into an image of the window's size (a null
    // image before the window has its context).
    QImage renderPicture();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TWindowDragger* dragger;
    QOpenGLFunctions_1_1* gl1 = nullptr;
};

class TSimulatorGLWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit TSimulatorGLWidget(QWidget* parent);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    QOpenGLFunctions_1_1* gl1 = nullptr;
};
