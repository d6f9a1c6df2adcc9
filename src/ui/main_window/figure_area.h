#pragma once
// The figure area of the main window: the tab "Фигуры" with the nine figure
// kinds, the parameter bars and their labels, "Цвет фигуры", the animated
// figure's channels and the buttons of its .fls files. It builds the controls
// into the tab page the window lays out and keeps them to itself; the window
// reaches them through this interface only (and tests by objectName).
#include "document/show_changes.h"
#include "figures/dinamic_figura.h"

#include <array>
#include <functional>

class QLabel;
class QWidget;
class TBoundControls;
class TCheckBox;
class TScrollBar;
class TSpeedButton;
class TSpeedButtonGroup;

// Its texts keep the window's translation context, "TBaseForm".
class TFigureArea {
public:
    // What the area's buttons run: the window's named handlers.
    struct Actions {
        std::function<void(int kind)> kind;               // a kind button 0 .. 8
        std::function<void(int channel, bool on)> channel; // a channel button of the animated figure
        std::function<void()> colour;                      // "Цвет фигуры"
        std::function<void()> offAll;                      // "Выкл все эффекты"
        std::function<void()> saveSetup;                   // "Сохранить эффект"
        std::function<void()> loadSetup;                   // "Загрузить эффект"
    };
    TFigureArea(QWidget* page, Actions actions);
    TFigureArea(const TFigureArea&) = delete;
    TFigureArea& operator=(const TFigureArea&) = delete;

    // A change of one of the area's bound controls (by objectName) runs its
    // value command; the window's named handlers call it.
    void changed(const char* control);
    // The controls of the changed settings slots show their values.
    void showSlots(const ShowChanges& what);
    // The bars, the check box and the labels show the settings (after a load).
    void showSettings();

    // The kind button of the figure kind slot is down (0 outside 1 .. 8).
    void showKind();
    // The kind buttons and the channel buttons follow the document.
    void showPage();
    // The colour button's swatch shows the drawing colour.
    void showDrawingColour();

private:
    void buildKinds(QWidget* page);
    void buildBars(QWidget* page);
    void buildAnimated(QWidget* page);
    void bindControls(QWidget* page);

    Actions actions_;
    TBoundControls* Bindings = nullptr; // the figure and animated figure controls
    TSpeedButtonGroup* FigureKindGroup = nullptr;
    std::array<TSpeedButton*, 9> FigureKindButtons{}; // by kind 0 .. 8: SpeedButtonOffMade .. SpeedButtonMadeSinus
    TScrollBar *ScrollBarGorzStat = nullptr, *ScrollBarVertStat = nullptr, *ScrollBarOptionStat = nullptr,
               *ScrollBarCornerStat = nullptr, *ScrollBarSizeInStat = nullptr, *ScrollBarPoints = nullptr;
    QLabel *LabelSizeXStat = nullptr, *LabelSizeYStat = nullptr, *LabelOptionStat = nullptr,
           *LabelCornerStat = nullptr, *LabelSizeInStat = nullptr;
    TCheckBox* CheckBoxSizeTogeze = nullptr;
    TSpeedButton* SpeedButtonFigureColour = nullptr;
    // The animated figure, by channel (ChannelX .. ChannelCorner)
    std::array<TSpeedButton*, DinamicChannelCount> ChannelButtons{}; // SpeedButtonSpeedX .. SpeedButtonSpeedCorner
    std::array<TScrollBar*, DinamicChannelCount> ChannelSpeeds{}, ChannelLowers{}, ChannelUppers{};
    TSpeedButton *SpeedButtonOffall = nullptr, *SpeedButtonSaveeffect = nullptr, *SpeedButtonLoadEffect = nullptr;
};
