/*
 * Shows either the output frame or a simulation of what one output's scanners draw, both driven by
 * one timer. scannerOutput_ picks the path: at 0 a tick asks the simulator cache whether to
 * repaint, above 0 it plays the elapsed time into scannerImage_ and then presents it. A switch
 * goes through setScannerOutput, which resets the stream, picture, clock and timer interval
 * together. The OpenGL view is made at the first showing, so a switch can come before it and the
 * drawing code tests for its absence. An output may also vanish between two ticks, which brings
 * the frame view back.
 */
#include "ui/windows/window_gl_form.h"

#include "devices/laser_outputs.h"
#include "document/command_table.h"
#include "output/simulator_cache.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {
constexpr int DesignWidth = 236;
constexpr int DesignHeight = 218;
constexpr int RefreshInterval = 50;
constexpr int ScannerRefreshInterval = 16; // 60 pictures a second
constexpr double LongestScannerStep = 0.1; // a stalled window does not replay seconds at once

// The settings output n runs with, and the point rate it really runs at (the
// device's own while it is armed).
bool OutputProfile(int n, OptimiserSettings& settings, int& rate)
{
    // Without ProgramOutputs only output 1 exists, with default settings. Otherwise two further
    // outputs, say, make 1, 2 and 3 valid. On false both results are left untouched.
    LaserOutputs* outputs = ProgramOutputs.get();
    if (n < 1 || (outputs ? n > outputs->furtherOutputs() + 1 : n > 1))
        return false;
    const OutputStage* stage = nullptr;
    if (!outputs) {
        settings = OptimiserSettings{};
    } else if (n == 1) {
        settings = outputs->settings();
        stage = &outputs->stage();
    } else {
        // Further outputs are counted from 1 themselves, so output 2 is further output 1.
        settings = outputs->outputSettings(n - 1);
        stage = outputs->outputStage(n - 1);
    }
    rate = Normalised(settings).pointRate;
    if (stage && stage->armed() && stage->pointRate() > 0)
        rate = stage->pointRate();
    return true;
}
} // namespace

TWindowGLForm::TWindowGLForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("WindowGLForm"));
    setWindowTitle(tr("Иммитация лазера"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // With no OpenGL view nothing else paints here, and this black fill is what shows.
    setAutoFillBackground(true);
    resize(DesignWidth, DesignHeight);

    FormCreate();

    TimerRefresh = new QTimer(this);
    TimerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
    TimerRefresh->setInterval(RefreshInterval);
    connect(TimerRefresh, &QTimer::timeout, this, &TWindowGLForm::TimerRefreshTimer);
    TimerRefresh->start();

    Commands().add("window.simulatorView", QT_TRANSLATE_NOOP("TBaseForm", "Вид имитатора: кадр или сканеры выхода"),
                   [this](const CommandArgs& args) {
                       // canConvert<int>() alone would also accept "1", 1.0 and true, so these
                       // types are turned away by name.
                       if (args.size() != 1 || !args[0].canConvert<int>() || args[0].typeId() == QMetaType::QString
                           || args[0].typeId() == QMetaType::Double || args[0].typeId() == QMetaType::Bool)
                           return false;
                       return setScannerOutput(args[0].toInt());
                   });
}

TWindowGLForm::~TWindowGLForm()
{
    // The command's function holds this window's pointer, so it is emptied before the window goes.
    Commands().setRun(QStringLiteral("window.simulatorView"), {});
    FormDestroy();
}

void TWindowGLForm::FormCreate()
{
    keepSquare();
}

// The interval follows the visible argument: a hidden window goes back to 50 ms even with a
// scanner output chosen, and its ticks take the frame path.
void TWindowGLForm::setVisible(bool visible)
{
    // The view is made before the window itself is first made on the screen.
    if (visible && !viewBuilt)
        buildView();
    QWidget::setVisible(visible);
    // The scanner view's quick ticks only while it is shown.
    if (TimerRefresh)
        TimerRefresh->setInterval(visible && scannerOutput_ > 0 ? ScannerRefreshInterval : RefreshInterval);
}

void TWindowGLForm::buildView()
{
    // Set before the kind is known, so a system without OpenGL is asked once and not at every
    // showing.
    viewBuilt = true;
    kind = ChosenSimulatorViewKind(); // the first call loads the OpenGL stack
    if (kind == SimulatorViewKind::None)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (kind == SimulatorViewKind::Window) {
        // An embedded native window receives the mouse itself, so it is given the dragger and the
        // menu call that this widget's own handlers use otherwise.
        glWindow = new TSimulatorGLWindow(&dragger, [this](const QPoint& at) { showViewMenu(at); });
        glContainer = QWidget::createWindowContainer(glWindow, this);
        glContainer->setObjectName(QStringLiteral("SimulatorPicture"));
        layout->addWidget(glContainer);
    } else {
        glWidget = new TSimulatorGLWidget(this);
        glWidget->setObjectName(QStringLiteral("SimulatorPicture"));
        layout->addWidget(glWidget);
    }
    // An output may have been chosen before the view existed; its picture is handed over now.
    showScannerImage(scannerOutput_ > 0 ? &scannerImage_ : nullptr);
}

void TWindowGLForm::FormDestroy()
{
    // The views take their rendering contexts with them.
    delete glContainer; // owns glWindow
    glContainer = nullptr;
    glWindow = nullptr;
    delete glWidget;
    glWidget = nullptr;
}

void TWindowGLForm::keepSquare()
{
    // The outer height follows the outer width; the frame's margins are known
    // only once the window system has decorated the window.
    const QRect outer = frameGeometry();
    // With a frame that adds 18 pixels of height and none of width, a client width of 236 gives a
    // client height of 218. The resize below comes back here through resizeEvent; the width is
    // unchanged, so the second pass finds the height already right and stops.
    const int verticalFrame = outer.height() - height();
    const int clientHeight = outer.width() - verticalFrame;
    if (clientHeight > 0 && clientHeight != height())
        resize(width(), clientHeight);
}

void TWindowGLForm::FormResize()
{
    keepSquare();
    forceRedraw();
}

void TWindowGLForm::forceRedraw()
{
    ForceSimulatorRedraw();
}

void TWindowGLForm::TimerRefreshTimer()
{
    if (scannerOutput_ > 0 && isVisible())
        scannerTick();
    else
        FiguraToGL();
}

bool TWindowGLForm::setScannerOutput(int n)
{
    OptimiserSettings settings;
    int rate = 0;
    // 0 needs no output and passes unchecked. An output that has gone is refused even if it is the
    // one being shown.
    if (n != 0 && !OutputProfile(n, settings, rate))
        return false;
    // Choosing the same view again leaves the running playback undisturbed.
    if (n == scannerOutput_)
        return true;
    scannerOutput_ = n;
    scannerStreamMade_ = false;
    picture_.clear();
    // With the clock invalid, the first tick plays 0 seconds instead of the time since an earlier
    // scanner view.
    scannerClock_.invalidate();
    if (n == 0) {
        scannerImage_ = QImage();
        showScannerImage(nullptr);
        TimerRefresh->setInterval(RefreshInterval);
        // The frame may not have changed meanwhile, and then the cache would not ask for a repaint
        // by itself.
        forceRedraw();
    } else {
        TimerRefresh->setInterval(isVisible() ? ScannerRefreshInterval : RefreshInterval);
        // A step of no time makes the stream and the image, so the views get a filled picture. It
        // reads scannerOutput_, which therefore has to be set above.
        scannerStep(0);
        showScannerImage(&scannerImage_);
    }
    return true;
}

void TWindowGLForm::showScannerImage(const QImage* image)
{
    if (glWindow)
        glWindow->setScannerImage(image);
    if (glWidget)
        glWidget->setScannerImage(image);
}

int TWindowGLForm::scannerSide() const
{
    // The side is in device pixels: a 300 by 280 window at ratio 1.5 gives 420, and 800 pixels are
    // held to 640.
    const qreal ratio = devicePixelRatioF();
    const int side = std::min(width(), height());
    // Larger windows show the picture scaled up: past 640 pixels its light and
    // tone would no longer make 60 pictures a second on a software renderer.
    return std::clamp(int(side * ratio + 0.5), 64, 640);
}

void TWindowGLForm::scannerStep(double seconds)
{
    // Settings and rate are read anew at each step, so a changed tuning or an output being armed
    // takes effect at the next one.
    OptimiserSettings settings;
    int rate = 0;
    if (!OutputProfile(scannerOutput_, settings, rate)) {
        // The output went away: back to the frame.
        setScannerOutput(0);
        // Switching to 0 never comes back into this method; scannerTick sees the 0 and presents
        // nothing.
        return;
    }
    // The output frame as the laser output window hands it over (points 0 .. Leng).
    const int32_t leng = UsbBuffer[LengSlot];
    // Leng is the index of the last point, so 99 means 100 points; a negative one means none.
    const int count = std::clamp(leng < 0 ? 0 : BoundedLeng(leng) + 1, 0, OutputFramePoints);
    // The counts are compared first, so memcmp covers equally long frames; xy holds two numbers
    // for each point.
    const bool sameFrame = scannerStreamMade_ && count == scannerFrame_.count
                           && std::memcmp(scannerFrame_.xy.data(), UsbBuffer, sizeof(int32_t) * 2 * std::size_t(count)) == 0
                           && std::memcmp(scannerFrame_.attr.data(), UsbAttr, sizeof(PointAttr) * std::size_t(count)) == 0;
    // Optimising is repeated only when the frame, the settings or the rate changed. Otherwise the
    // playback goes on within the stream it has.
    if (!sameFrame || !(settings == scannerSettings_) || rate != playback_.pointRate()) {
        scannerFrame_.count = count;
        std::copy(UsbBuffer, UsbBuffer + 2 * count, scannerFrame_.xy.begin());
        std::copy(UsbAttr, UsbAttr + count, scannerFrame_.attr.begin());
        scannerSettings_ = settings;
        // The new stream starts from where the simulated mirrors are now, so a change of frame
        // includes the way there. The clamp keeps the conversion to int16_t in range.
        const ScannerState& at = playback_.mirrors();
        const DevicePoint from{int16_t(std::clamp(at.x, -32768.0, 32767.0)), int16_t(std::clamp(at.y, -32768.0, 32767.0)), 0, 0, 0};
        Optimise(scannerFrame_, settings, from, stream_);
        playback_.setStream(stream_.points, rate, settings.scanner);
        scannerStreamMade_ = true;
    }
    picture_.resize(scannerSide());
    playback_.advance(seconds, picture_, ScannerViewPersistence);
    const int side = picture_.side();
    // The image is made again only when the side changed. Its rows of 4 bytes a pixel have no
    // padding, so the picture's bytes fit it as one block.
    if (scannerImage_.width() != side)
        scannerImage_ = QImage(side, side, QImage::Format_RGBA8888);
    picture_.toRgbaBytes(scannerImage_.bits());
}

void TWindowGLForm::scannerTick()
{
    // restart() returns the milliseconds since the last tick and starts counting anew: 16 ms
    // become 0.016 s.
    const double seconds = scannerClock_.isValid() ? scannerClock_.restart() / 1000.0 : 0.0;
    if (!scannerClock_.isValid())
        scannerClock_.start();
    // After a stall of 2 s only 0.1 s is played.
    scannerStep(std::min(seconds, LongestScannerStep));
    if (scannerOutput_ == 0)
        return;
    if (glWindow)
        glWindow->presentPicture();
    else if (glWidget)
        glWidget->presentPicture();
}

QMenu* TWindowGLForm::viewMenu()
{
    if (!viewMenu_) {
        viewMenu_ = new QMenu(this);
        viewMenu_->setObjectName(QStringLiteral("MenuSimulatorView"));
    }
    // The menu object is kept and its items are made again, so the check mark and the list follow
    // the present state.
    viewMenu_->clear();
    auto* group = new QActionGroup(viewMenu_);
    const auto item = [&](const QString& name, const QString& text, int n) {
        QAction* a = viewMenu_->addAction(text);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setChecked(n == scannerOutput_);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [n] { Commands().run(QStringLiteral("window.simulatorView"), {n}); });
    };
    item(QStringLiteral("itemSimulatorFrame"), tr("Кадр"), 0);
    // Without ProgramOutputs output 1 is still listed, as OutputProfile accepts it.
    const int outputs = ProgramOutputs ? ProgramOutputs->furtherOutputs() + 1 : 1;
    for (int n = 1; n <= outputs; ++n)
        item(QStringLiteral("itemSimulatorScanners%1").arg(n), tr("Что рисуют сканеры выхода %1").arg(n), n);
    return viewMenu_;
}

void TWindowGLForm::showViewMenu(const QPoint& globalPos)
{
    // popup() returns at once, so the menu has to outlive this call; viewMenu_ keeps it.
    viewMenu()->popup(globalPos);
}

void TWindowGLForm::contextMenuEvent(QContextMenuEvent* event)
{
    showViewMenu(event->globalPos());
}

void TWindowGLForm::FiguraToGL()
{
    // False means the picture on the screen can stay.
    if (!SimulatorRefreshTick(UsbBuffer, UsbAttr))
        return;
    if (glWindow)
        glWindow->presentPicture();
    else if (glWidget)
        glWidget->presentPicture();
}

QImage TWindowGLForm::grabPicture()
{
    if (glWindow)
        return glWindow->renderPicture();
    if (glWidget)
        return glWidget->grabFramebuffer();
    return QImage();
}

void TWindowGLForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TWindowGLForm::mousePressEvent(QMouseEvent* event)
{
    // Screen coordinates, since the window moves under the pointer and its own coordinates would
    // shift along.
    if (event->button() == Qt::LeftButton)
        dragger.press(event->globalPosition().toPoint());
}

void TWindowGLForm::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries the held buttons in buttons(); its button() is empty.
    if (event->buttons() & Qt::LeftButton)
        dragger.move(event->globalPosition().toPoint());
}

void TWindowGLForm::mouseReleaseEvent(QMouseEvent*)
{
    dragger.release();
}
