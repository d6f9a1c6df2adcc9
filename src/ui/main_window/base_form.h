#pragma once
// The main window: the whole editor. One class; its implementation lives in
// several files by area (base_form_<area>.cpp). Handlers are named after the
// control and the event they serve.
#include "document/command_host.h"
#include "document/show_changes.h"
#include "interchange/ilda_model.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/dialogs.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QFrame;
class QMenu;
class QScrollArea;
class QAction;
class QTabWidget;
class QToolBar;
class TFilmStrip;
class TStripArea;
class TBoundControls;
class TEffectsArea;
class TFigureArea;
class TFilesArea;
class TStatusArea;
class TTapeArea;
class HeldRecoveryCopy;
struct Command;

class TBaseForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* parent = nullptr);
    ~TBaseForm() override;

    // ===== Shell: title, status line, windows (base_form.cpp) =====
    static inline const QString TitlePrefix = QStringLiteral("ORV animator: ");
    static inline const QString NoFileName = QStringLiteral("No Open File");
    // The document's file name as the title shows it (NoFileName while none is known).
    QString TitleFileName = NoFileName;
    void info(const QString& message);
    void TimerStatusBarInfoTimer();
    void FormCreate();
    void FormClose();
    void SpeedButtonRefreshClick();
    void SpeedButtonToolsClick();
    void SpeedButtonAboutClick();
    void SpeedButtonGLaserClick();
    void SpeedButtonColorClick(); // the user guide
    // Where the simulator opens first: beside the preview group, clear of the
    // menus, the tool bars and the strip, inside the screen (a frame rect).
    QRect simulatorPlace(const QSize& frame) const;
    void showFileError(const QString& text); // modal error box for a failed file operation
    QAction* action(const QString& objectName) const;

    // ===== Following the show document (base_form_document.cpp) =====
    // What a command changed, redrawn: the one road from the document to the views.
    void ShowDocumentChange(const ShowChanges& what);
    void ReturnChangedControls(const ShowChanges& what); // the controls of the changed settings slots
    void ShowRangeFields();    // the range fields B .. F and the copy target
    void ShowClipboardState(); // paste buttons, items and their hints
    void ShowChoices();        // the options window's check boxes of the document's choices
    void ShowFileState();      // the title: file name and the modified mark

    // ===== Settings file and control synchronisation (base_form_settings.cpp) =====
    void LoadIniBlock();
    void SaveIniBlock();
    void ReturnAllScroll();
    void SpeedButtonLoadInitFileClick();
    void SpeedButtonSaveIniFileClick();

    // ===== Show and figure files (base_form_files.cpp; the commands: document/file_commands.cpp) =====
    // The file dialogs, by name: the window's command host opens them (base_form_host.cpp).
    const TFilesArea& filesArea() const { return *files_; }
    void SpeedButtonNewTapeClick();
    void SpeedButtonLoadTapeClick();
    void SpeedButtonSaveAsTapeClick();
    void SpeedButtonSavePicClick();
    void SpeedButtonOpenInsertKadrClick();

    // ===== Files from outside the dialogs (base_form_launch.cpp) =====
    // Opens a show (.alz or .ild) as Open does, asking first about changes: the
    // command line, a drop on the window and the recent files.
    void OpenTapeFile(const QString& path);
    // The last eight shows opened or saved, newest first (the program's settings).
    QStringList RecentFiles() const;
    void NoteRecentFile(const QString& path);

    // ===== Unsaved changes, Save and the recovery copy (base_form_unsaved.cpp) =====
    // The document's: the show has changes to lose when it differs from the one
    // of the last successful Open, New or save (or came from a recovery copy).
    bool ShowModified() const;
    void MarkShowSaved();
    // Before New, Open or closing: asks save, discard or cancel when the show has
    // changes; true when the caller may go on.
    bool AskToSaveChanges();
    // TitlePrefix and the document's file name (in brackets or not) with Qt's
    // mark of unsaved changes, which then follows the show after every command.
    void ShowTitle(bool bracketed);
    // The mark is recomputed once the events of the moment are handled (one
    // digest of the show, however many changes asked for it).
    void requestModifiedMark();
    int modifiedMarkChecks() const { return modifiedMarkChecks_; } // digests taken for the mark
    void SpeedButtonSaveTapeClick();
    bool SaveTape();   // under TitleFileName without a question; Save as while no name is known
    bool SaveTapeAs(); // true when the show was written
    // A quit signal: a show with changes goes to the recovery copy, then the
    // window closes as its close control does, without a question.
    void CloseBySignal();
    // At start: offers each recovery copy that quit signals left.
    void OfferRecoveryCopy();
    static QString RecoveryCopyPath(); // this editor's own, beside the program's settings file
    bool WriteRecoveryCopy();
    void itemStartClick();
    void itemStopClick();
    void itemBeamOnOffClick();

    // ===== Film strip (base_form_strip.cpp, strip_area.*, ui/film_strip.*) =====
    TStripArea& stripArea() const { return *strip_; }
    // Reloads the working frame from the current frame, then redraws the strip,
    // its labels, the panels and the preview (the redraw is skipped while a show plays).
    void FullCinema();
    void PaintBoxCinemaMouseDown(Qt::MouseButton button, int x, int y);
    void PaintBoxCinemaMouseMove(int x, int y);
    void PaintBoxCinemaDblClick();
    void ScrollBarTapeChange();
    // Runs a command that, done, moves the tape bar to the current frame; the bar's
    // position clamps and its handler then takes that frame, in the same redraw.
    void RunMovingTapeBar(const char* id);
    void ItemTostartClick();
    void itemFinishKadrClick();
    void PopupMenuTapePopup();
    void ReturnStripControls(); // steps 9 .. 11 of ReturnAllScroll
    void PaintBoxCinemaPaint(class QPainter& painter); // frames, marks and squares, then the labels
    void NomberCinema();                               // the eleven frame numbers
    // The animated figure rewrote the current frame: repaints only its cell and panel "Leng".
    void CurrentCellCinema();

    // ===== The undo history (base_form_undo.cpp; edit.undo and edit.redo in
    // document/edit_commands.cpp) =====
    // Undo and redo of the last step; the views then show the store as the
    // step left it, from the change the command notes.
    void SpeedButtonUndoClick();
    void itemRedoClick();
    // The hints of the undo button, "Вернуть" and "Повторить" name their steps
    // (their enabled state is their commands').
    void ShowUndoState();
    // After an undo or redo that held the settings: every control shows them,
    // and the restored bytes stay as they were.
    void ShowRestoredSettings();

    // ===== Frame clipboard and frame commands (base_form_frames.cpp) =====
    // Each runs its frame.* command (frame.copy / frame.paste on frame k).
    void CopyKadr(int k);
    void SpeedButtonCopyKadrToBuffClick();
    void PasteKadr(int k);
    void SpeedButtonPasteKadrClick();
    void SpeedButtonPasteKadrInsertClick();
    void SpeedButtonDoubleKadrClick();
    void SpeedButtonCutKadrClick();
    void SpeedButtonClearKadrClick();
    void SpeedButtonDelkadrClick();
    void SpeedButtonDelUpMaxClick();

    // ===== Frame ranges, transforms and morphing (base_form_ranges.cpp) =====
    // The fields show the document's range; what is typed goes there by range.set.
    void SpinEditCrossBeginChange();
    void SpinEditCrossFinishChange();
    void NormalizaciaSpinEditCross();
    void SpeedButtonSwapBegEndClick();
    void SpeedButtonCopyGroupClick();
    void PopurMarkStartClick();
    void PopurMarkFinishClick();
    void popurLastKadrClick();
    void SpeedButtonMirrorGorClick();
    void SpeedButtonMirrorVertClick();
    void SpeedButtonRotateTapeClick();
    void SpeedButtonKadrBolseClick();
    void SpeedButtonKadrMeneeClick();
    void SpeedButtonSdvigLeftClick();
    void SpeedButtonSdvigRgtClick();
    void SpeedButtonSdvigUpClick();
    void SpeedButtonSdvigDownClick();
    void SpeedButtonMorfingLinearClick();
    void SpeedButtonMorfingGorClick();
    void SpeedButtonMorfingVerticalClick();
    void SpeedButtonMorfingToPointClick();
    void itemRepaintKadrClick(); // "Перекрасить": frames B .. F of the show, or the current one, in the drawing colour
    // The area owns the fields and the splines buttons; the handlers above forward into it.
    TTapeArea& tapeArea() const { return *tape_; }

    // ===== Figure area: figures and the animated figure (base_form_figures.cpp, figure_area.*) =====
    // The area owns the page's controls; the handlers below are its entry points.
    void FigureGreate();
    void FigureStepCovers(class UndoStep& step); // the settings, and the current frame when a figure kind is on
    void GreateDinamicFigura();
    void SaveDinamicFigura();
    void LoadDinamicFigura();
    void SpeedButtonOffallClick();
    void ReturnFigureControls(); // steps 1 .. 7 of ReturnAllScroll
    void SpeedButtonOffMadeClick();
    void SpeedButtonCucleClick();
    void SpeedButtonSpiralClick();
    void SpeedButtonSetkaClick();
    void SpeedButtonMnogoUglovClick();
    void SpeedButtonStarsClick();
    void SpeedButtonPikaFigClick();
    void SpeedButtonHotStatClick();
    void SpeedButtonMadeSinusClick();
    void ScrollBarGorzStatChange();
    void ScrollBarVertStatChange();
    void CheckBoxSizeTogezeClick();
    void ScrollBarSizeInStatChange();
    void ScrollBarOptionStatChange();
    void ScrollBarCornerStatChange();
    void ScrollBarPointsChange();
    void SpeedButtonSaveeffectClick();
    void SpeedButtonLoadEffectClick();
    void SpeedButtonFigureColourClick(); // "Цвет фигуры": the drawing colour through the colour dialog
    void ShowDrawingColour();            // the button's swatch follows the drawing colour
    // Runs a figure command; what it made or was told shows in the status line or an error box.
    bool runFigureCommand(const char* id, const QVariantList& args = {});
    void ShowFigurePage(); // the kind buttons and the channel buttons follow the document

    // ===== Playback (base_form_playback.cpp) =====
    void TimerTapeTimer();
    void ShowPlayingPosition();
    void ScrollBarSpeedChange();
    void SpeedButtonPlayClick();
    void FollowPlayer(); // PLAY, the tool bars and the strip show whether the player plays
    // Releases PLAY as a user release does: playback stops, both tool bars are enabled.
    void ReleasePlay();
    void ReturnPlaybackControls(); // step 8 of ReturnAllScroll
    void bindPlaybackView();
    void SetPlaybackToolBars(bool enabled); // both tool bars respond again (true) or not

    // ===== Effects area: tabs, beam settings and preview (base_form_effects.cpp, effects_area.*) =====
    // The area owns its controls; the handlers below forward into it.
    TEffectsArea& effectsArea() const { return *effects_; }
    void TimerEffectsTimer();
    void LaserPreviev();
    void SpeedButtonLaserOnClick();
    void SpeedButtonNeoUSBClick();
    void ReturnEffectControls(); // steps 12 .. 29 of ReturnAllScroll
    // The window's own bound controls (the playback controls): each
    // change runs its value command, each value shows on its control.
    void bindControls();
    // Tab "Вращение"
    void RadioGroupRotateClick();
    void ScrollBarSpeedRotateChange();
    void ScrollBarRotateKolebChange();
    // Tab "Движение"
    void CheckBoxSdwigClick();
    void ScrollBarMoveLevelXChange();
    void ScrollBarMoveLevelYChange();
    void CheckBoxMoveTogezClick();
    void ScrollBarMoveSpeedXChange();
    void ScrollBarMoveSpeedYChange();
    // Tab "Размеры"
    void RadioGroupEffektClick();
    void ScrollBarEffectXlevelChange();
    void ScrollBarEffectYlevelChange();
    void ScrollBarSpeedEffektChange();
    void ScrollBarEffOptionChange();
    // Group "Установки луча "
    void CheckBoxX_YchengClick();
    void CheckBoxInvXClick();
    void CheckBoxInvYClick();
    void ScrollBarBeemPosXChange();
    void ScrollBarBeemPosYChange();
    void ScrollBarBeamRotateChange();
    void ScrollBarBeamSizeXChange();
    void ScrollBarBeamSizeYChange();
    void ScrollBarBeamSpeedChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void followDocument(); // base_form_document.cpp
    void buildShell();     // tool bars, menus, status bar, pages (base_form.cpp)
    // The tool bars, the main menu and the strip's menu from the command table
    // (base_form_commands.cpp).
    void buildToolBars();
    void buildMenus();
    void buildStripMenu();
    void buildUndo(); // base_form_undo.cpp: the history's hints in the menu
    void buildRecentFiles(); // base_form_launch.cpp
    void fillRecentFiles();
    void buildStrip();     // base_form_strip.cpp
    void buildRanges();    // base_form_ranges.cpp
    void buildFigures();   // base_form_figures.cpp
    void buildPlayback();  // base_form_playback.cpp
    void buildEffects();   // base_form_effects.cpp
    void buildSettings();  // base_form_settings.cpp
    // base_form_commands.cpp: every button and menu item runs its command by
    // id; the window's own commands get their bodies.
    void bindToolBars();
    // A control whose command has no body, or may not run now, is shown disabled.
    void disableControlsWithoutOperation();
    void unbindCommands(); // the window's bodies leave the table with the window
    void attachBarFields(); // base_form.cpp: a typed-value field beside every bar that sets a value
    void fitClientArea();  // base_form.cpp: ClientArea's least size holds every control
    void followClientAreaSize(); // base_form_layout.cpp: the room of a larger window
    void layOutClientArea();
    std::vector<std::pair<QWidget*, QRect>> designPlaces_; // every control of ClientArea at the design size
    TSpeedButton* addToolButton(QToolBar* bar, const QString& name, const QString& hint);
    QAction* addCommandItem(QMenu* menu, const Command& command, bool inStrip);
    struct CommandControl {
        QString id;
        QObject* control; // a TSpeedButton or a QAction
    };
    std::vector<CommandControl> commandControls_;
    // Commands whose body is still this window's handler: their enabled state
    // is the handler's own until the body moves below the window.
    QStringList windowRunCommands_;
    void OpenRecoveryCopy(HeldRecoveryCopy& copy);
    void buildHost(); // base_form_host.cpp: the dialogs that answer the commands' questions
    std::unique_ptr<CommandHost> host_;
    std::unique_ptr<TFilesArea> files_;     // files_area.*: the file dialogs
    std::unique_ptr<TStatusArea> status_;   // status_area.*: StatusBar1 and TimerStatusBarInfo
    std::unique_ptr<TEffectsArea> effects_; // base_form_effects.cpp
    std::unique_ptr<TFigureArea> figures_;  // base_form_figures.cpp
    std::unique_ptr<TStripArea> strip_;     // base_form_strip.cpp
    std::unique_ptr<TTapeArea> tape_; // base_form_ranges.cpp, tape_area.*: the range fields, splines, PLAY, speed

    // ----- the shell's parts: the window's own; tests and tools reach them by objectName -----
    // The timers, the two tool bars, the scrolled client area with its two page
    // controls and their pages, and the preview and beam groups. The pages stay
    // here while their contents move into areas (the tape, figure and effects
    // areas build into them; the text and keyboard pages' areas are coming).
    QTimer* TimerEffects = nullptr;
    QTimer* TimerTape = nullptr;
    QTimer* TimerDinamicFigura = nullptr;
    QTimer* TimerPolling = nullptr;
    QToolBar* ToolBarFile = nullptr;
    QToolBar* ToolBarEdit = nullptr;
    // The controls sit at fixed places on ClientArea; a window smaller than
    // they need scrolls it instead of cutting them off.
    QScrollArea* ScrollBoxClient = nullptr;
    QWidget* ClientArea = nullptr;
    QTabWidget* PageControlMade = nullptr;
    QTabWidget* PageControlEffekt = nullptr;
    QWidget* TabSheetCinema = nullptr;   // "Лента"
    QWidget* TabSheetFigures = nullptr;  // "Фигуры"
    QWidget* TabSheetText = nullptr;     // "Teкст"
    QWidget* TabSheetDebug = nullptr;    // "Debug"
    QWidget* TabSheetKeyboard = nullptr; // "Keyboard"
    QWidget* TabSheetRotate = nullptr;   // "Вращение"
    QWidget* TabSheetMove = nullptr;     // "Движение"
    QWidget* TabSheetSize = nullptr;     // "Размеры"
    QGroupBox* GroupBoxLaser = nullptr;  // " Просмотр "
    QGroupBox* GroupBoxBeam = nullptr;   // "Установки луча "

    // The tool bars' buttons are built from the command table (base_form_commands.cpp);
    // these three change their hints, the last eight have no command yet.
    TSpeedButton* SpeedButtonUndo = nullptr;
    TSpeedButton* SpeedButtonPasteKadr = nullptr;
    TSpeedButton* SpeedButtonPasteKadrInsert = nullptr;
    std::array<TSpeedButton*, 8> SpeedButtonEdit{};
    // The settings file's buttons (in the beam group)
    TSpeedButton* SpeedButtonLoadInitFile = nullptr;
    TSpeedButton* SpeedButtonSaveIniFile = nullptr;
    QMenu* MenuRecentFiles = nullptr; // "Последние файлы"
    bool keepTapeBar_ = false; // "К первому кадру " and "К последнему кадру " leave the bar where it is
    uint64_t seenAppliedSteps_ = 0;  // base_form_undo.cpp: the history's applied steps last shown
    TBoundControls* Bindings = nullptr; // the window's own bound controls (bindControls)
    bool closingBySignal_ = false;
    QTimer* modifiedCheck_ = nullptr; // the title's mark, once an input or a change has been handled
    int modifiedMarkChecks_ = 0;
};
