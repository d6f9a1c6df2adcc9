#pragma once
// The text area of the main window: the tab "Teкст". Lines of text, the font
// (Hershey, laserboy ILDA or an installed outline font), its size, spacing
// and alignment; every change draws the text into the current frame at once
// (text.draw, one undo step while the same text is edited). "Бегущая строка"
// runs it across the range fields' frames (text.scroll); "Порядок" orders the
// current frame's paths (frame.optimiseOrder); "Импорт рисунка..." opens an SVG,
// DXF or picture in the window "Импорт рисунка" (its settings and a preview;
// import.drawing fits it into the current frame); "Импорт видео..."
// traces a video into the range's frames with a progress bar and a cancel
// (import.video); "Строку на таймлайн" runs the scroller over the range and puts
// a clip of its frames on the timeline at the play head (timeline.clip.add).
#include <QVariantList>

class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class QWidget;
class TSpeedButton;

// Its texts keep the window's translation context, "TBaseForm".
class TTextArea {
public:
    explicit TTextArea(QWidget* page);
    TTextArea(const TTextArea&) = delete;
    TTextArea& operator=(const TTextArea&) = delete;

    // The text.draw / text.scroll arguments of the controls as they stand.
    QVariantList arguments() const;
    // Draws the text into the current frame (nothing while the text is empty).
    void draw();
    // The scroller over the range fields' frames (text.scroll), and a clip of
    // those frames at the play head (timeline.clip.add): false when either refused.
    bool scrollOntoTimeline();

private:
    QWidget* page_;
    QPlainTextEdit* MemoText = nullptr;
    QComboBox* ComboBoxTextFont = nullptr;
    QSpinBox* SpinEditTextSize = nullptr;
    QSpinBox* SpinEditTextSpacing = nullptr;
    QComboBox* ComboBoxTextAlign = nullptr;
    TSpeedButton* ButtonTextScroll = nullptr;
    TSpeedButton* ButtonOptimiseOrder = nullptr;
    TSpeedButton* ButtonImportDrawing = nullptr;
    TSpeedButton* ButtonImportVideo = nullptr;
    TSpeedButton* ButtonTextToTimeline = nullptr;
};

// Builds the area into the page; the page owns it (it goes with the page).
void BuildTextArea(QWidget* page);
