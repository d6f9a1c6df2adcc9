#pragma once
// The laser simulator window "Иммитация лазера": a black, always-on-top square
// window that draws the output frame (UsbBuffer) with OpenGL. Its 50 ms timer
// redraws it when the frame changed or every eleventh tick (a picture already on
// the screen is not painted again); closing it only hides it, and dragging its
// picture moves it. Its OpenGL view, and with it the OpenGL stack, is made when
// the window is first shown.
#include "ui/program_windows.h"
#include "ui/views/simulator_view.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class TWindowGLForm : public QWidget {
    Q_OBJECT
public:
    explicit TWindowGLForm(QWidget* parent = nullptr);
    ~TWindowGLForm() override;

    // Makes the next refresh tick redraw (slot 1 of the simulator cache := 10000000).
    void forceRedraw();

    void FormCreate();
    void FormResize();
    void FormDestroy();
    void TimerRefreshTimer();
    void FiguraToGL();
    void setVisible(bool visible) override;

    QTimer* TimerRefresh = nullptr;

    // The view drawing the picture here (None: not shown yet, or no OpenGL, and
    // the window stays black).
    SimulatorViewKind viewKind() const { return kind; }
    // The rendered picture read back from OpenGL; a null image without a view.
    QImage grabPicture();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void keepSquare();
    void buildView();

    bool viewBuilt = false;
    SimulatorViewKind kind = SimulatorViewKind::None;
    TWindowDragger dragger{this};
    TSimulatorGLWindow* glWindow = nullptr;
    QWidget* glContainer = nullptr;
    TSimulatorGLWidget* glWidget = nullptr;
};
