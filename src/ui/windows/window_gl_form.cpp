#include "ui/windows/window_gl_form.h"

#include "output/simulator_cache.h"

#include <QMouseEvent>
#include <QPalette>
#include <QVBoxLayout>


namespace {
constexpr int DesignWidth = 236;
constexpr int DesignHeight = 218;
constexpr int RefreshInterval = 50;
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
    setAutoFillBackground(true);
    resize(DesignWidth, DesignHeight);

    FormCreate();

    TimerRefresh = new QTimer(this);
    TimerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
    TimerRefresh->setInterval(RefreshInterval);
    connect(TimerRefresh, &QTimer::timeout, this, &TWindowGLForm::TimerRefreshTimer);
    TimerRefresh->start();
}

TWindowGLForm::~TWindowGLForm()
{
    FormDestroy();
}

void TWindowGLForm::FormCreate()
{
    keepSquare();
}

void TWindowGLForm::setVisible(bool visible)
{
    // The view is made before the window itself is first made on the screen.
    if (visible && !viewBuilt)
        buildView();
    QWidget::setVisible(visible);
}

void TWindowGLForm::buildView()
{
    viewBuilt = true;
    kind = ChosenSimulatorViewKind(); // the first call loads the OpenGL stack
    if (kind == SimulatorViewKind::None)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (kind == SimulatorViewKind::Window) {
        glWindow = new TSimulatorGLWindow(&dragger);
        glContainer = QWidget::createWindowContainer(glWindow, this);
        glContainer->setObjectName(QStringLiteral("SimulatorPicture"));
        layout->addWidget(glContainer);
    } else {
        glWidget = new TSimulatorGLWidget(this);
        glWidget->setObjectName(QStringLiteral("SimulatorPicture"));
        layout->addWidget(glWidget);
    }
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
    FiguraToGL();
}

void TWindowGLForm::FiguraToGL()
{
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
    if (event->button() == Qt::LeftButton)
        dragger.press(event->globalPosition().toPoint());
}

void TWindowGLForm::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        dragger.move(event->globalPosition().toPoint());
}

void TWindowGLForm::mouseReleaseEvent(QMouseEvent*)
{
    dragger.release();
}
