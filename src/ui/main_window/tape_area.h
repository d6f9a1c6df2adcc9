#pragma once
// The tape area of the main window: on the tab "Лента", the range fields,
// the splines group, PLAY and the speed bar with its label. It builds the
// controls into the tab page and keeps them to itself; the window reaches
// them through this interface only (and tests by objectName). The playback
// timer stays on the window.
#include <functional>

class QGroupBox;
class QLabel;
class QWidget;
class TScrollBar;
class TSpeedButton;
class TSpinEdit;
struct ShowRange;

// Its texts keep the window's translation context, "TBaseForm".
class TTapeArea {
public:
    // Builds the range fields and the splines group into the tab page.
    explicit TTapeArea(QWidget* page);
    TTapeArea(const TTapeArea&) = delete;
    TTapeArea& operator=(const TTapeArea&) = delete;
    // Builds PLAY, the speed bar and its label (after the figure page, so the
    // window's focus order stays).
    void buildPlayback();

    // The range fields: 0 "От кадра", 1 "До кадра", 2 "B кадр".
    enum Field { Begin = 0, Finish = 1, CopyTarget = 2 };
    // What was typed into a field goes to the document's range.
    void fieldChanged(Field field);
    // The fields show the document's range (a typed number stays as typed).
    void showRange(const ShowRange& range);
    // As a value the user gives the field (the strip's lower band).
    void setField(Field field, int value);

    // PLAY: down while a show plays.
    bool playing() const;
    void setPlaying(bool down); // the button only, as the timer's end of a show
    void clickPlay();           // as a press on the button
    void onPlay(std::function<void()> clicked);
    // The speed bar's label shows a playback period slot.
    void showSpeed(int slot);

private:
    TSpinEdit* field(Field field) const;

    QWidget* Page = nullptr; // TabSheetCinema
    QGroupBox* GroupBox1 = nullptr; // the range fields
    QGroupBox* GroupBox2 = nullptr; // "Сплайны "
    TSpinEdit* SpinEditCrossBegin = nullptr;
    TSpinEdit* SpinEditCrossFinish = nullptr;
    TSpinEdit* SpinEditBegKardCopy = nullptr;
    bool showingRange_ = false; // showRange is writing the fields: their changes are its own
    TSpeedButton *SpeedButtonMorfingLinear = nullptr, *SpeedButtonMorfingGor = nullptr,
                 *SpeedButtonMorfingVertical = nullptr, *SpeedButtonMorfingToPoint = nullptr,
                 *SpeedButton15 = nullptr, *SpeedButton16 = nullptr, *SpeedButton17 = nullptr;
    TSpeedButton* SpeedButtonPlay = nullptr;
    TScrollBar* ScrollBarSpeed = nullptr;
    QLabel* LabelSpeedShow = nullptr;
};
