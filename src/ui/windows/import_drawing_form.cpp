/*
 * Shows how a drawing file will look as a frame and imports it when the user agrees. Each change
 * of a setting runs updatePreview, which reads the file again, fits the drawing into a private
 * frame, orders its path and paints it. The preview and the import.drawing command both take their
 * values from arguments(), so they work with the same settings. Threshold and smoothing have
 * fields only for pictures that are traced.
 */
#include "ui/windows/import_drawing_form.h"

#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "import/frame_fitting.h"
#include "import/import_commands.h"
#include "import/path_order.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {
// In pixels, used for both the image and its label, so the picture fills the label without
// scaling.
constexpr int PreviewSide = 320;

// The frame's points as the simulator shows them: lit segments in their colours on black.
QImage FramePicture(const int32_t* slots, const PointAttr* attrs, int count)
{
    QImage image(PreviewSide, PreviewSide, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Slots hold x and y in pairs, with 1e9 at the edge of the field. -1e9 maps to pixel 0, 0 to
    // 160, 0.5e9 to 240 and 1e9 to 320. A larger y lies lower in the picture.
    const auto at = [&](int j) {
        return QPointF((slots[2 * j] / 1e9 + 1) * PreviewSide / 2, (slots[2 * j + 1] / 1e9 + 1) * PreviewSide / 2);
    };
    // Point j closes the segment from j - 1 and gives it its colour, and a blanked j leaves it
    // undrawn. Fewer than two points therefore give a black picture.
    for (int j = 1; j < count; ++j) {
        const PointColour c = DecodeAttr(attrs[j]);
        if (c.blanked)
            continue;
        painter.setPen(QPen(QColor(c.r, c.g, c.b), 1.5));
        painter.drawLine(at(j - 1), at(j));
    }
    return image;
}
} // namespace

TImportDrawingForm::TImportDrawingForm(const QString& path, QWidget* parent) : QDialog(parent), path_(path)
{
    setObjectName(QStringLiteral("ImportDrawingForm"));
    setWindowTitle(tr("Импорт рисунка: %1").arg(QFileInfo(path).fileName()));
    auto* form = new QFormLayout;
    SpinEditImportTolerance = new QDoubleSpinBox(this);
    SpinEditImportTolerance->setObjectName(QStringLiteral("SpinEditImportTolerance"));
    SpinEditImportTolerance->setRange(0.01, 10);
    SpinEditImportTolerance->setDecimals(2);
    SpinEditImportTolerance->setSingleStep(0.05);
    SpinEditImportTolerance->setValue(0.1);
    SpinEditImportTolerance->setKeyboardTracking(false); // a value is used only whole
    SpinEditImportTolerance->setToolTip(tr("Насколько линия может отойти от кривой рисунка, в процентах его размера: меньше — точнее и больше точек"));
    form->addRow(tr("Допуск, %"), SpinEditImportTolerance);
    // Kept in a variable, as the connections below exist only when the two extra fields do.
    const bool picture = IsTracedPicturePath(path);
    if (picture) {
        SpinEditImportThreshold = new QSpinBox(this);
        SpinEditImportThreshold->setObjectName(QStringLiteral("SpinEditImportThreshold"));
        SpinEditImportThreshold->setRange(0, 100);
        SpinEditImportThreshold->setValue(50);
        SpinEditImportThreshold->setKeyboardTracking(false);
        SpinEditImportThreshold->setToolTip(tr("Точки темнее этой яркости (в процентах) обводятся"));
        form->addRow(tr("Порог, %"), SpinEditImportThreshold);
        SpinEditImportSmoothing = new QSpinBox(this);
        SpinEditImportSmoothing->setObjectName(QStringLiteral("SpinEditImportSmoothing"));
        SpinEditImportSmoothing->setRange(0, 133);
        SpinEditImportSmoothing->setValue(100);
        SpinEditImportSmoothing->setKeyboardTracking(false);
        SpinEditImportSmoothing->setToolTip(tr("0 — одни углы, 133 — одни плавные кривые"));
        form->addRow(tr("Сглаживание"), SpinEditImportSmoothing);
    }
    ImagePreview = new QLabel(this);
    ImagePreview->setObjectName(QStringLiteral("ImagePreview"));
    ImagePreview->setFixedSize(PreviewSide, PreviewSide);
    LabelImportPoints = new QLabel(this);
    LabelImportPoints->setObjectName(QStringLiteral("LabelImportPoints"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonImportOk"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Импорт"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ButtonImportCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ImagePreview);
    layout->addWidget(LabelImportPoints);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The form closes first, but its fields can still be read: WA_DeleteOnClose deletes it
        // later, from the event loop. The arguments are collected before the command starts.
        accept();
        Commands().run(QStringLiteral("import.drawing"), arguments());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(SpinEditImportTolerance, &QDoubleSpinBox::valueChanged, this, [this] { updatePreview(); });
    if (picture) {
        connect(SpinEditImportThreshold, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
        connect(SpinEditImportSmoothing, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
    }
    // Runs once by hand, since the starting values were set before the connections and have
    // triggered nothing.
    updatePreview();
}

QVariantList TImportDrawingForm::arguments() const
{
    // 50 and 100 repeat the starting values of the two fields, so a file without them gets the
    // same settings as untouched fields would give. The order of the four values matters to both
    // readers of this list, DrawingOptionsOf and import.drawing.
    return {path_, SpinEditImportTolerance->value(), SpinEditImportThreshold ? SpinEditImportThreshold->value() : 50,
            SpinEditImportSmoothing ? SpinEditImportSmoothing->value() : 100};
}

void TImportDrawingForm::updatePreview()
{
    // What import.drawing writes into the frame, into a frame of the preview's own.
    const DrawingFile read = ReadDrawingFile(path_, DrawingOptionsOf(arguments(), Document().drawingColour()));
    // A failed read clears the picture and both counts, so nothing of an earlier preview remains
    // beside the error text.
    if (!read.error.isEmpty()) {
        ImagePreview->clear();
        picture_ = QImage();
        LabelImportPoints->setText(read.error);
        previewPoints_ = previewLines_ = 0;
        return;
    }
    // Both arrays start zeroed, as make_unique value-initialises them, and are freed when the
    // method returns.
    auto slots = std::make_unique<std::array<int32_t, KadrSlotCount>>();
    auto attrs = std::make_unique<std::array<PointAttr, KadrAttrCount>>();
    const FrameFit fit = WriteDrawingIntoFrame(FitDrawing(read.drawing, ShowBox(0.9e9)), slots->data(), attrs->data());
    // Done before painting, so the picture shows the path in its final order. fit was taken
    // earlier, so the counts shown and the number of points painted rely on this step keeping the
    // number of points.
    OptimiseFrameOrder(slots->data(), attrs->data());
    previewPoints_ = fit.points;
    previewLines_ = fit.strokes;
    picture_ = FramePicture(slots->data(), attrs->data(), fit.points);
    ImagePreview->setPixmap(QPixmap::fromImage(picture_));
    QString text = tr("%1 точек, %2 линий").arg(fit.points).arg(fit.strokes);
    // The second part appears only when the drawing had to be reduced. With 500 points kept from
    // 1200, 3 lines simplified and 2 dropped, the label names all of these numbers beside the
    // count of lines.
    if (fit.simplified())
        text += tr("; из %1 точек рисунка: %2 линий упрощено, %3 самых мелких не вошли")
                    .arg(fit.sourcePoints).arg(fit.simplifiedStrokes).arg(fit.droppedStrokes);
    LabelImportPoints->setText(text);
}

// show() returns at once, so the caller gets the form while it is still open. The form deletes
// itself when closed, and the pointer must not be used after that.
TImportDrawingForm* OpenImportDrawingForm(const QString& path, QWidget* parent)
{
    auto* form = new TImportDrawingForm(path, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), because a change of modality does not take effect on a visible window.
    form->setWindowModality(Qt::WindowModal);
    form->show();
    return form;
}
