#pragma once
// The window "Импорт рисунка": a drawing (SVG, DXF) or a picture (traced) with
// its settings — the flattening tolerance, and for a picture the threshold and
// the smoothing — and a preview of exactly what the current frame will hold
// (simplified to the frame's points, ordered for the scanners), redrawn at
// every whole value. OK runs import.drawing with those values (one undo step);
// Cancel changes nothing.
#include <QDialog>
#include <QImage>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

class TImportDrawingForm : public QDialog {
    Q_OBJECT
public:
    TImportDrawingForm(const QString& path, QWidget* parent);

    // The import.drawing arguments of the controls as they stand.
    QVariantList arguments() const;
    // The preview's points and lit lines (what the frame would get).
    int previewPoints() const { return previewPoints_; }
    int previewLines() const { return previewLines_; }
    const QImage& previewPicture() const { return picture_; }

private:
    void updatePreview();

    QString path_;
    QDoubleSpinBox* SpinEditImportTolerance = nullptr;
    QSpinBox* SpinEditImportThreshold = nullptr;
    QSpinBox* SpinEditImportSmoothing = nullptr;
    QLabel* ImagePreview = nullptr;
    QLabel* LabelImportPoints = nullptr;
    int previewPoints_ = 0;
    int previewLines_ = 0;
    QImage picture_;
};

// Opens the window for the file over the main window (window-modal, not
// blocking); it deletes itself when closed.
TImportDrawingForm* OpenImportDrawingForm(const QString& path, QWidget* parent);
