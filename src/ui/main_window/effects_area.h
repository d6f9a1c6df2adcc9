#pragma once
// The effects area of the main window: the tabs "Вращение", "Движение" and
// "Размеры", the beam settings and the preview with the beam switch under it.
// It builds the controls into the containers the window lays out and keeps
// them to itself; the window and the other areas reach them through this
// interface only (and tests by objectName).
#include "document/show_changes.h"

#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QWidget;
class TBoundControls;
class TCheckBox;
class TLaserPreview;
class TRadioGroup;
class TScrollBar;
class TSpeedButton;

// Its texts keep the window's translation context, "TBaseForm".
class TEffectsArea {
public:
    // Where the area builds: the three tab pages, the two groups, and the
    // window's client area, which holds the beam switch under the preview group.
    struct Places {
        QWidget* rotatePage = nullptr;  // "Вращение"
        QWidget* movePage = nullptr;    // "Движение"
        QWidget* sizePage = nullptr;    // "Размеры"
        QGroupBox* beamGroup = nullptr; // "Установки луча "
        QGroupBox* previewGroup = nullptr; // " Просмотр "
        QWidget* clientArea = nullptr;
    };
    explicit TEffectsArea(const Places& places);
    TEffectsArea(const TEffectsArea&) = delete;
    TEffectsArea& operator=(const TEffectsArea&) = delete;

    // A change of one of the area's bound controls (by objectName) runs its
    // value command; the window's named handlers call it.
    void changed(const char* control);
    // The controls of the changed settings slots show their values.
    void showSlots(const ShowChanges& what);
    // Every control and label of the area shows the settings (after a load).
    void showSettings();

    // One tick of the engine: the output frame from the settings and the bars.
    void step();
    // The preview shows the output frame, grey while the beam is switched off.
    void present();

    // The beam switch ("Луч"): down while the beam is on.
    bool beamOn() const;
    void toggleBeam(); // as a press on the switch
    void onBeamSwitch(std::function<void()> clicked);

    // For the window's layout and the places of other windows.
    TLaserPreview* preview() const { return PaintBoxLaser; }
    QFrame* previewSquare() const { return ShapeLaser; }
    QWidget* beamSwitch() const;

private:
    void buildRotate(QWidget* page);
    void buildMove(QWidget* page);
    void buildSize(QWidget* page);
    void buildBeam(QGroupBox* group);
    void buildPreview(QGroupBox* group, QWidget* clientArea);
    void bindControls(QWidget* clientArea);

    TBoundControls* Bindings = nullptr; // the effect and beam controls
    // Group " Просмотр " and the beam switch
    TLaserPreview* PaintBoxLaser = nullptr;
    TSpeedButton* SpeedButtonLaserOn = nullptr;
    QFrame* ShapeLaser = nullptr;
    // Tab "Вращение"
    TRadioGroup* RadioGroupRotate = nullptr;
    TScrollBar *ScrollBarSpeedRotate = nullptr, *ScrollBarRotateKoleb = nullptr;
    QLabel *LabelSpeedRotate = nullptr, *LabelRotateKoleb = nullptr;
    // Tab "Движение"
    TCheckBox *CheckBoxSdwig = nullptr, *CheckBoxMoveTogez = nullptr;
    TScrollBar *ScrollBarMoveLevelX = nullptr, *ScrollBarMoveLevelY = nullptr, *ScrollBarMoveSpeedX = nullptr,
               *ScrollBarMoveSpeedY = nullptr;
    QLabel *LabelMovelevelX = nullptr, *LabelMovelevelY = nullptr, *LabelMoveSpeedX = nullptr,
           *LabelMoveSpeedY = nullptr;
    // Tab "Размеры"
    TRadioGroup* RadioGroupEffekt = nullptr;
    TScrollBar *ScrollBarEffectXlevel = nullptr, *ScrollBarEffectYlevel = nullptr, *ScrollBarSpeedEffekt = nullptr,
               *ScrollBarEffOption = nullptr;
    QLabel *LabelXlevelEffekt = nullptr, *LabelYlevelEffekt = nullptr, *LabelSpeedEffekt = nullptr,
           *LabelEffOption = nullptr;
    // Group "Установки луча "
    TCheckBox *CheckBoxX_Ycheng = nullptr, *CheckBoxInvX = nullptr, *CheckBoxInvY = nullptr;
    TScrollBar *ScrollBarBeemPosX = nullptr, *ScrollBarBeemPosY = nullptr, *ScrollBarBeamRotate = nullptr,
               *ScrollBarBeamSizeX = nullptr, *ScrollBarBeamSizeY = nullptr, *ScrollBarBeamSpeed = nullptr;
    QLabel *LabelRotatBeam = nullptr, *LabelBeamSpeed = nullptr;
};
