#pragma once
// The laser simulator window "Иммитация лазера": a black, always-on-top square
// window that draws the output frame (UsbBuffer) with OpenGL. Its 50 ms timer
// redraws it when the frame changed or every eleventh tick (a picture already on
// the screen is not painted again); closing it only hides it, and dragging its
// picture moves it. Its OpenGL view, and with it the OpenGL stack, is made when
// the window is first shown.
//
// Its right-click menu (and the command window.simulatorView) turns it into
// the scanner view: what the scanners of one output draw — that output's
// optimised, corrected stream of the output frame, at the output's point rate
// and tuning, through the scanners' model, with the light per unit length and
// a persistence — redrawn 60 times a second while it is shown.
#include "devices/optimiser.h"
#include "devices/scanner_model_picture.h"
#include "ui/program_windows.h"
#include "ui/views/simulator_view.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

class QMenu;

// How long the scanner view's light lasts (to 1/e), as the eye keeps a beam.
inline constexpr double ScannerViewPersistence = 0.05;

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

    // What it draws: 0 the output frame, n >= 1 what the scanners of output n
    // draw (1: the main output, 2 ..: the further ones). False, and nothing
    // changed, for an output that is not there.
    bool setScannerOutput(int n);
    int scannerOutput() const { return scannerOutput_; }
    // The right-click menu, its items made for the outputs there are now.
    QMenu* viewMenu();
    // Plays `seconds` of the chosen output's stream into the scanner picture
    // (each refresh tick plays the time since the last one).
    void scannerStep(double seconds);
    // The scanner view's picture of the last step (RGBA, square); null in the frame view.
    const QImage& scannerImage() const { return scannerImage_; }
    const ScannerPlayback& scannerPlayback() const { return playback_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void keepSquare();
    void buildView();
    void showViewMenu(const QPoint& globalPos);
    void scannerTick();
    int scannerSide() const;
    void showScannerImage(const QImage* image);

    bool viewBuilt = false;
    SimulatorViewKind kind = SimulatorViewKind::None;
    TWindowDragger dragger{this};
    TSimulatorGLWindow* glWindow = nullptr;
    QWidget* glContainer = nullptr;
    TSimulatorGLWidget* glWidget = nullptr;

    int scannerOutput_ = 0;
    QMenu* viewMenu_ = nullptr;
    OutputFrame scannerFrame_;
    OptimiserSettings scannerSettings_;
    bool scannerStreamMade_ = false;
    OptimisedFrame stream_;
    ScannerPlayback playback_;
    ScannerPicture picture_{256};
    QImage scannerImage_;
    QElapsedTimer scannerClock_;
};
