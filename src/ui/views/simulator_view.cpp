/*
 * Paints the laser simulator's picture with OpenGL's fixed pipeline, by the same routines for the
 * window and the widget. A view's presentPicture compares the global SimulatorPicture with its
 * TShownPicture record and calls update() only when a paint is needed; Qt then calls paintGL,
 * which draws through PaintView and renews the record. The function table gl1 is fetched in
 * initializeGL, so it is ready before the first paint. Both views share the paint counter, and
 * dragging the window variant goes through TWindowDragger.
 */
#include "ui/views/simulator_view.h"

#include "output/simulator_cache.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLFramebufferObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QWidget>
#include <QWindow>

namespace {

long paintCount = 0;
SimulatorViewKind requestedKind = SimulatorViewKind::None;

QSurfaceFormat SimulatorFormat()
{
    // The compatibility profile keeps glBegin and the other immediate-mode calls available.
    // Everything is drawn flat in painting order, so no depth or stencil buffer is requested.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    return format;
}

QOpenGLFunctions_1_1* FixedPipeline(QOpenGLContext* context)
{
    // OpenGL ES has no immediate mode, so it yields null here, and the painters take null as
    // "clear only".
    if (!context || context->isOpenGLES())
        return nullptr;
    return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context);
}

// Black, then the picture's line loop, each segment in the colour of the vertex it
// leads to (flat shading takes a line's colour from its second vertex, and the
// closing line of a loop from the first). With a blanked vertex the loop goes out
// as separate lines, leaving out those that lead to it. A context without the
// fixed pipeline only clears (the window stays black).
void PaintPicture(QOpenGLContext* context, QOpenGLFunctions_1_1* gl1, int pixelWidth, int pixelHeight)
{
    ++paintCount;
    QOpenGLFunctions* f = context->functions();
    f->glViewport(0, 0, pixelWidth, pixelHeight);
    f->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    if (!gl1)
        return;
    // Line state is set again on every paint because PaintScannerImage switches the stipple off in
    // the same context. The pattern 0xFFFF has all sixteen bits set, so lines come out solid even
    // with stippling enabled.
    gl1->glLineWidth(1.0f);
    gl1->glLineStipple(1, 0xFFFF);
    gl1->glEnable(GL_LINE_STIPPLE);
    gl1->glEnable(GL_LINE_SMOOTH);
    gl1->glShadeModel(GL_FLAT);
    const int n = SimulatorPicture.PointCount;
    const float* v = SimulatorPicture.Vertex;
    const uint8_t* c = SimulatorPicture.Colour;
    if (!SimulatorPicture.AnyBlanked) {
        gl1->glBegin(GL_LINE_LOOP);
        for (int j = 0; j < n; ++j) {
            gl1->glColor3ub(c[3 * j], c[3 * j + 1], c[3 * j + 2]);
            gl1->glVertex2f(v[2 * j], v[2 * j + 1]);
        }
        gl1->glEnd();
        return;
    }
    gl1->glBegin(GL_LINES);
    // A lone point has no other point to come from; n > 1 keeps it from being joined to itself.
    for (int j = 0; j < n && n > 1; ++j) {
        if (SimulatorPicture.Blanked[j])
            continue;
        // Point 0 is reached from the last point, which closes the loop. With n = 4 the segments
        // are 3-0, 0-1, 1-2 and 2-3; if point 2 is blanked only 1-2 is dropped, and 2-3 is still
        // drawn.
        const int from = j == 0 ? n - 1 : j - 1;
        gl1->glColor3ub(c[3 * j], c[3 * j + 1], c[3 * j + 2]);
        gl1->glVertex2f(v[2 * from], v[2 * from + 1]);
        gl1->glVertex2f(v[2 * j], v[2 * j + 1]);
    }
    gl1->glEnd();
}

// The scanner view's picture where there is one, the frame's line loop otherwise.
void PaintView(QOpenGLContext* context, QOpenGLFunctions_1_1* gl1, int pixelWidth, int pixelHeight,
               const QImage* scannerImage, ScannerTexture& texture)
{
    if (!scannerImage || scannerImage->isNull() || !gl1) {
        PaintPicture(context, gl1, pixelWidth, pixelHeight);
        return;
    }
    // PaintPicture counts its own paints, so this branch counts separately and each PaintView call
    // adds exactly one.
    ++paintCount;
    QOpenGLFunctions* f = context->functions();
    f->glViewport(0, 0, pixelWidth, pixelHeight);
    f->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    PaintScannerImage(gl1, texture, *scannerImage);
}

} // namespace

void PaintScannerImage(QOpenGLFunctions_1_1* gl1, ScannerTexture& texture, const QImage& image)
{
    // The uploads below read the bytes as RGBA, four per pixel, so another format would give wrong
    // colours. Rows of such pixels also always meet the unpack alignment of 4.
    if (image.format() != QImage::Format_RGBA8888 || image.isNull())
        return;
    // OpenGL never hands out texture name 0, so 0 marks a texture not made yet.
    if (texture.id == 0)
        gl1->glGenTextures(1, &texture.id);
    gl1->glBindTexture(GL_TEXTURE_2D, texture.id);
    gl1->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // glTexSubImage2D can only refill storage of the same size, so a new size allocates again. A
    // fresh ScannerTexture holds an invalid QSize, which differs from any real image and leads the
    // first call here.
    if (texture.size != image.size()) {
        gl1->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl1->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl1->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        gl1->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        gl1->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          image.constBits());
        texture.size = image.size();
    } else {
        gl1->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                             image.constBits());
    }
    gl1->glDisable(GL_LINE_STIPPLE);
    gl1->glEnable(GL_TEXTURE_2D);
    // GL_REPLACE shows the texels as they are, unaffected by the last glColor3ub of a line
    // picture.
    gl1->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The image's first row at the top.
    gl1->glBegin(GL_QUADS);
    gl1->glTexCoord2f(0, 0);
    gl1->glVertex2f(-1, 1);
    gl1->glTexCoord2f(1, 0);
    gl1->glVertex2f(1, 1);
    gl1->glTexCoord2f(1, 1);
    gl1->glVertex2f(1, -1);
    gl1->glTexCoord2f(0, 1);
    gl1->glVertex2f(-1, -1);
    gl1->glEnd();
    // Left enabled, texturing would also apply to the lines of a later PaintPicture in this
    // context.
    gl1->glDisable(GL_TEXTURE_2D);
}

void KeepRendererThreadsFew()
{
    // 0: the thread that draws also rasterizes (as Mesa does on one core); the
    // picture is one line loop, far below a millisecond at the window's size.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "0");
}

void TShownPicture::record(const QSize& pixels)
{
    drawn = true;
    size = pixels;
    picture = SimulatorPicture;
}

bool TShownPicture::shows(const QSize& pixels) const
{
    // Until the first record(), and again after a reset to a default object, drawn is false and
    // the answer is no.
    return drawn && size == pixels && SamePicture(picture, SimulatorPicture);
}

bool PlatformHasOpenGL()
{
    // The probe runs once; its answer holds for the rest of the process.
    static const bool has = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        KeepRendererThreadsFew(); // the probe loads the OpenGL stack
        QOpenGLContext probe;
        probe.setFormat(SimulatorFormat());
        return probe.create();
    }();
    return has;
}

SimulatorViewKind ChosenSimulatorViewKind()
{
    if (!PlatformHasOpenGL())
        return SimulatorViewKind::None;
    // None in requestedKind means "no request", so it falls back to Window.
    return requestedKind == SimulatorViewKind::None ? SimulatorViewKind::Window : requestedKind;
}

void SetSimulatorViewKind(SimulatorViewKind kind)
{
    requestedKind = kind;
}

void ResetSimulatorViewKind()
{
    requestedKind = SimulatorViewKind::None;
    paintCount = 0;
}

long SimulatorPaintCount()
{
    return paintCount;
}

void TWindowDragger::press(const QPoint& globalPos)
{
    QWindow* handle = window->windowHandle();
    // When the window system takes over the move, active stays false and move() does nothing, so
    // the two cannot compete.
    if (handle && handle->startSystemMove()) {
        active = false;
        return;
    }
    active = true;
    pressGlobal = globalPos;
    windowStart = window->pos();
}

void TWindowDragger::move(const QPoint& globalPos)
{
    // The position is worked out from the press, not from the previous move, so errors cannot add
    // up. Pressed at (100, 50) with the window at (10, 10), a pointer at (130, 45) puts it at (40,
    // 5).
    if (active)
        window->move(windowStart + (globalPos - pressGlobal));
}

void TWindowDragger::release()
{
    active = false;
}

TSimulatorGLWindow::TSimulatorGLWindow(TWindowDragger* dragger, std::function<void(const QPoint&)> menu)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate), dragger(dragger), menu(std::move(menu))
{
    setFormat(SimulatorFormat());
}

void TSimulatorGLWindow::initializeGL()
{
    gl1 = FixedPipeline(context());
}

QSize TSimulatorGLWindow::pixelSize() const
{
    // glViewport counts device pixels while width() and height() are logical: 300 at a ratio of
    // 1.5 gives 450.
    const qreal ratio = devicePixelRatio();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void TSimulatorGLWindow::presentPicture()
{
    // A scanner image is never compared with what was shown, so each call with one set asks for a
    // paint.
    if (scannerImage || !shown.shows(pixelSize()))
        update();
}

void TSimulatorGLWindow::paintGL()
{
    const QSize pixels = pixelSize();
    PaintView(context(), gl1, pixels.width(), pixels.height(), scannerImage, texture);
    if (scannerImage)
        shown = TShownPicture(); // the frame's picture is no longer there
    else
        shown.record(pixels);
}

QImage TSimulatorGLWindow::renderPicture()
{
    if (!isValid())
        return QImage();
    makeCurrent();
    const QSize pixels = size() * devicePixelRatio();
    QOpenGLFramebufferObject target(pixels);
    target.bind();
    // This paint counts in paintCount too, but leaves the shown record alone since nothing reaches
    // the screen.
    PaintView(context(), gl1, pixels.width(), pixels.height(), scannerImage, texture);
    target.release();
    QImage image = target.toImage();
    doneCurrent();
    return image;
}

void TSimulatorGLWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragger->press(event->globalPosition().toPoint());
    else if (event->button() == Qt::RightButton && menu)
        menu(event->globalPosition().toPoint());
}

void TSimulatorGLWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Global positions are needed because the window itself moves under the pointer, which would
    // shift local ones.
    if (event->buttons() & Qt::LeftButton)
        dragger->move(event->globalPosition().toPoint());
}

void TSimulatorGLWindow::mouseReleaseEvent(QMouseEvent*)
{
    dragger->release();
}

TSimulatorGLWidget::TSimulatorGLWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    // The format has to be set before Qt creates the widget's context, hence in the constructor.
    setFormat(SimulatorFormat());
}

void TSimulatorGLWidget::initializeGL()
{
    gl1 = FixedPipeline(context());
}

QSize TSimulatorGLWidget::pixelSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void TSimulatorGLWidget::presentPicture()
{
    if (scannerImage || !shown.shows(pixelSize()))
        update();
}

void TSimulatorGLWidget::paintGL()
{
    const QSize pixels = pixelSize();
    PaintView(context(), gl1, pixels.width(), pixels.height(), scannerImage, texture);
    // The scanner image has replaced the frame's picture, so the record is emptied and the frame
    // is painted afresh when it returns.
    if (scannerImage)
        shown = TShownPicture();
    else
        shown.record(pixels);
}
