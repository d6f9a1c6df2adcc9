#pragma once
// The OpenGL picture of the laser simulator. Two interchangeable views draw the
// same picture (SimulatorPicture) with OpenGL 1.x immediate mode: an OpenGL
// window in a window container (the default, cheaper under software rendering)
// and a QOpenGLWidget. Where the platform has no OpenGL the simulator keeps no
// view at all and stays a black plain widget.
#include "output/simulator_cache.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QOpenGLWindow>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <functional>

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

// Mesa's software renderer starts one rasterizer thread per core for each
// context; the simulator's small line loop needs none of them. Sets
// LP_NUM_THREADS (unless the user did) for the OpenGL stack loaded after it.
void KeepRendererThreadsFew();

// The texture the scanner view's picture goes through, and the size it has.
struct ScannerTexture {
    unsigned id = 0;
    QSize size;
};
// Draws an RGBA8888 picture over the whole viewport through a texture of the
// fixed pipeline (made the first time, then only its pixels replaced): the
// scanner view's picture.
void PaintScannerImage(QOpenGLFunctions_1_1* gl1, ScannerTexture& texture, const QImage& image);

// What a view last put on the screen: the picture and the size in pixels it
// was drawn at. A picture that is already there needs no paint: the window
// system asks for one itself when the window's content is lost.
class TShownPicture {
public:
    void record(const QSize& pixels);
    bool shows(const QSize& pixels) const;

private:
    bool drawn = false;
    QSize size;
    SimulatorPictureData picture;
};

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
    // A right click asks `menu` for the window's menu at the pointer.
    TSimulatorGLWindow(TWindowDragger* dragger, std::function<void(const QPoint&)> menu);
    // Asks for a paint of SimulatorPicture unless the window shows it already.
    void presentPicture();
    // Draws this picture in place of SimulatorPicture (null: the frame again).
    void setScannerImage(const QImage* image) { scannerImage = image; }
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
    QSize pixelSize() const;

    TWindowDragger* dragger;
    std::function<void(const QPoint&)> menu;
    QOpenGLFunctions_1_1* gl1 = nullptr;
    TShownPicture shown;
    const QImage* scannerImage = nullptr;
    ScannerTexture texture;
};

class TSimulatorGLWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit TSimulatorGLWidget(QWidget* parent);
    // Asks for a paint of SimulatorPicture unless the widget shows it already.
    void presentPicture();
    void setScannerImage(const QImage* image) { scannerImage = image; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    QSize pixelSize() const;

    QOpenGLFunctions_1_1* gl1 = nullptr;
    TShownPicture shown;
    const QImage* scannerImage = nullptr;
    ScannerTexture texture;
};
