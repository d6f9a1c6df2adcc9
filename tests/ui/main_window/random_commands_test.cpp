// Thousands of random commands from a fixed seed through the real main window:
// buttons, bars, strip presses, popup and menu items, every frame and range
// command, transforms, morphs, files saved and reopened in the temporary folder,
// playback and effects ticks. After every command the store's invariants are
// checked; on a failure the seed, the step and the last commands are printed so
// that the sequence can be replayed (ORV_RANDOM_SEED, ORV_RANDOM_STEPS). Each test
// has a fixed seed of its own; ORV_RANDOM_SEED=n mixes n into each of them, so
// that one n gives every test a different sequence.
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/show_file.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"
#include "ui/windows/about_form.h"
#include "ui/views/film_strip.h"
#include "ui/windows/form_tools.h"
#include "ui/views/laser_preview.h"
#include "ui/windows/window_gl_form.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The frames and the spare slots behind them, as one block.
constexpr size_t FrameSlots = size_t(TapeSlotCount - SettingsSlotCount);

// Gives fallback when the variable is unset or does not hold an integer, so a mistyped
// ORV_RANDOM_STEPS leaves the test's own length in force. A value of 0 counts as given.
int EnvInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// A message the current command may show: its kind and a text it must contain
// (empty: any text).
struct Allowed {
    // An entry excuses a box but does not demand it: checkMessages() accepts a command that shows
    // none. One entry covers any number of matching boxes in its step, and the kind must match as
    // well as the text.
    MessageKind kind;
    QString contains;
};

// Save commands ask the pool for Show, Figure or Effect. Ini and Junk files are reached only by
// the commands that take a file of any kind, so no save dialog is ever answered with them.
enum class FileKind { Show, Figure, Effect, Ini, Junk };

struct PoolFile {
    QString name;
    FileKind kind;
};

const char* KindName(MessageKind k)
{
    switch (k) {
    case MessageKind::Error: return "Error";
    case MessageKind::Warning: return "Warning";
    case MessageKind::Information: return "Information";
    case MessageKind::Confirmation: return "Confirmation";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about missing cases can point out a new kind.
    return "?";
}

// The text both openShow() and insertFigure() expect for a file whose size does not fit. The
// comparison looks for it inside the message, so the box may say more.
const QString WrongFormat = QStringLiteral("Файл имеет другой формат!");

} // namespace

// The fixture keeps a weighted table of commands. runSequence() seeds the generator, draws a
// command, runs it, then compares the boxes it raised with the ones it allowed and tests the
// store. A command follows a fixed order: note what it is about to do, queue answers for the
// dialogs it may open, allow the boxes it may raise, act, then check the result. The queued
// answers must come before the action, because the dialog is answered while the action runs.
class RandomCommandsTest : public AppFixture {
protected:
    struct Command {
        // Named in the failure message when a full sequence never drew this command.
        const char* name;
        // Share of the draws relative to the sum of all weights, not a percentage. The table adds
        // up to 157, so weight 1 comes about 32 times in 5000 steps and weight 22 about 700 times.
        int weight;
        std::function<void()> run;
    };

    void SetUp() override
    {
        AppFixture::SetUp();
        // Sized once to hold the frames and spare slots, because openShow() copies that whole
        // block into it with memcpy and does not resize it.
        frameCopy.assign(FrameSlots, 0);
        // The kind says who may write a file, not what is in it. "missing.alz" is absent only
        // until a save picks it, since it counts as a Show file; "big.alz" counts as Junk, so only
        // writeJunk() creates it. The pool must not change after this, as answerPoolFile() hands
        // out pointers into it.
        pool = {
            {QStringLiteral("show0.alz"), FileKind::Show},   {QStringLiteral("show1.alz"), FileKind::Show},
            {QStringLiteral("fig0.ilz"), FileKind::Figure},  {QStringLiteral("fig1.ilz"), FileKind::Figure},
            {QStringLiteral("eff0.fls"), FileKind::Effect},  {QStringLiteral("eff1.fls"), FileKind::Effect},
            {QString::fromLatin1(IniFileName), FileKind::Ini}, {QStringLiteral("junk.bin"), FileKind::Junk},
            {QStringLiteral("missing.alz"), FileKind::Show},  {QStringLiteral("big.alz"), FileKind::Junk},
        };
        buildCommands();
    }

    // ----- randomness and the record of commands -----

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // True for percent of 100 draws: chance(0) is never true and chance(100) always is. It uses up
    // one draw either way, so adding, removing or moving a call changes every later command of the
    // same seed.
    bool chance(int percent) { return pick(0, 99) < percent; }
    // The list must not be empty, since pick() needs its lower end to be no greater than its upper
    // one. The result refers into the list and lives as long as it does.
    template <class T> const T& oneOf(const std::vector<T>& v) { return v[size_t(pick(0, int(v.size()) - 1))]; }

    // Called before the action, so that the command that fails, or stops the program, is already
    // the newest line of the record.
    void note(const std::string& text)
    {
        history.push_back(std::to_string(step) + ": " + text);
        // Keeps the last 20 lines, not the last 20 steps: a command that also records a dialog
        // answer takes two lines or more.
        if (history.size() > 20)
            history.pop_front();
    }
    std::string replayText() const
    {
        std::ostringstream out;
        // This seed is the one the generator was really given. When the environment supplied a
        // number, seed already holds the mixed value, so the number to set again is printed beside
        // it.
        out << "seed " << seed;
        if (environmentSeed)
            out << " (ORV_RANDOM_SEED=" << *environmentSeed << ")";
        out << ", step " << step << "; last commands:\n";
        for (const std::string& h : history)
            out << "  " << h << '\n';
        return out.str();
    }
    void fail(const std::string& what)
    {
        // Only the first failure is reported. The flag also ends the loop in runSequence(),
        // because commands run on a broken store would only add failures that follow from the
        // first.
        if (failed)
            return;
        failed = true;
        ADD_FAILURE() << what << "\n" << replayText();
    }
    void check(bool ok, const std::string& what)
    {
        if (!ok)
            fail(what);
    }

    // ----- control helpers -----

    template <class T> T* control(const char* name)
    {
        // Looks in the main window first and in the tools form second, so a name present in both
        // gives the main window's control. A name found in neither is recorded as a failure and
        // returns null, which the caller has to test before use.
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            w = FormTools->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            fail(std::string("no control ") + name);
        return w;
    }
    // A press on a speed button; false when the button does not respond (a
    // disabled tool bar during playback).
    bool press(const char* name)
    {
        // A missing button has already been recorded as a failure by control(). A disabled one is
        // an ordinary case, so callers whose checks depend on the click look at isEnabled() before
        // they queue any answers.
        TSpeedButton* b = control<TSpeedButton>(name);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        return true;
    }
    void trigger(QObject* owner, const char* name)
    {
        auto* a = owner->findChild<QAction*>(QString::fromLatin1(name));
        if (!a) {
            fail(std::string("no menu item ") + name);
            return;
        }
        // Runs the item without opening its menu, so whatever the window does when a menu pops up
        // has to be called separately, as the popup item command does with PopupMenuTapePopup().
        a->trigger();
    }
    void popup(const char* name) { trigger(find<QMenu>(QStringLiteral("PopupMenuTape")), name); }
    void menu(const char* name) { trigger(form->menuBar(), name); }

    // A bar position around the bar's range, sometimes far outside it.
    int barValue(const TScrollBar* b)
    {
        // For a bar from 0 to 100 the span is 100 and the usual draw lies between -27 and 127, so
        // about a third of the values fall outside. The extra 2 gives a bar with equal limits
        // something outside its range too.
        const int span = b->maximum() - b->minimum();
        if (chance(2))
            return chance(50) ? INT_MIN : INT_MAX;
        // Draws from far outside on one side. The bar's own limits must lie within -100000 and
        // 100000, otherwise pick() would be given a reversed range.
        if (chance(10))
            return chance(50) ? pick(-100000, b->minimum()) : pick(b->maximum(), 100000);
        return pick(b->minimum() - span / 4 - 2, b->maximum() + span / 4 + 2);
    }
    void setBar(const char* name)
    {
        TScrollBar* b = control<TScrollBar>(name);
        if (!b)
            return;
        const int v = barValue(b);
        note(std::string(name) + ".setPosition(" + std::to_string(v) + ")");
        b->setPosition(v);
        // The limits are read again after the call rather than taken from before it, so the
        // position is judged against the range the bar has now.
        check(b->position() >= b->minimum() && b->position() <= b->maximum(),
              std::string(name) + " left its range");
    }
    void toggle(const char* name)
    {
        TCheckBox* c = control<TCheckBox>(name);
        if (!c)
            return;
        note(std::string(name) + ".toggle()");
        c->setChecked(!c->isChecked());
    }

    // Runs n ticks of the effects timer.
    void effectTicks(int n)
    {
        // Calls the handler directly instead of waiting for a timer, so that ticks fall at steps
        // chosen by the seed and not by the clock, and the sequence can be repeated.
        for (int i = 0; i < n; ++i)
            form->TimerEffectsTimer();
    }

    QString filePath(const PoolFile& f) const { return path(f.name); }

    // ----- the commands -----

    void buildCommands()
    {
        // The commands outlive this function, so each lambda that draws from a list captures it by
        // value. The lists hold pointers to string literals, which stay valid for the whole run. A
        // name that no longer matches a control makes the test fail when it is drawn.
        const std::vector<const char*> figureButtons = {
            "SpeedButtonOffMade", "SpeedButtonCucle",  "SpeedButtonSpiral",  "SpeedButtonSetka",  "SpeedButtonMnogoUglov",
            "SpeedButtonStars",   "SpeedButtonPikaFig", "SpeedButtonHotStat", "SpeedButtonMadeSinus"};
        const std::vector<const char*> figureBars = {"ScrollBarGorzStat",   "ScrollBarVertStat",   "ScrollBarSizeInStat",
                                                     "ScrollBarOptionStat", "ScrollBarCornerStat", "ScrollBarPoints"};
        const std::vector<const char*> channelButtons = {"SpeedButtonSpeedX", "SpeedButtonSpeedY", "SpeedButtonSpeedin",
                                                         "SpeedButtonSpeedkolvo", "SpeedButtonSpeedCorner"};
        const std::vector<const char*> channelBars = {
            "ScrollBarDinamSpeedX",   "ScrollBarDinamSpeedY",     "ScrollBarDinamSpeedIn", "ScrollBarDinamSpeedKolvo",
            "ScrollBarDinamSpeedCorner", "ScrollBarDinamLowerX",  "ScrollBarDinamLowerY",  "ScrollBarDinamLowerIn",
            "ScrollBarDinamLowerKolvo", "ScrollBarDinamLowerCorner", "ScrollBarDinamHighX", "ScrollBarDinamHighY",
            "ScrollBarDinamHighIn",   "ScrollBarDinamHighKLV",    "ScrollBarDinamHighCorn"};
        const std::vector<const char*> effectBars = {
            "ScrollBarSpeedRotate", "ScrollBarRotateKoleb", "ScrollBarMoveLevelX",   "ScrollBarMoveLevelY",
            "ScrollBarMoveSpeedX",  "ScrollBarMoveSpeedY",  "ScrollBarEffectXlevel", "ScrollBarEffectYlevel",
            "ScrollBarSpeedEffekt", "ScrollBarEffOption",   "ScrollBarBeemPosX",     "ScrollBarBeemPosY",
            "ScrollBarBeamRotate",  "ScrollBarBeamSizeX",   "ScrollBarBeamSizeY",    "ScrollBarBeamSpeed"};
        const std::vector<const char*> effectChecks = {"CheckBoxSdwig", "CheckBoxMoveTogez", "CheckBoxX_Ycheng",
                                                       "CheckBoxInvX", "CheckBoxInvY"};
        const std::vector<const char*> optionChecks = {"CheckBoxInsertKadr", "CheckBoxRepeat", "CheckBoxSpringCopyGroup",
                                                       "CheckBoxLoadINI", "CheckBoxSaveINI"};
        const std::vector<const char*> optionBars = {"ScrollBarLevelRotate", "ScrollBarSizeTool", "ScrollBarSdwigs"};
        // Frame commands: tool button and, where there is one, its menu item.
        struct FrameCommand {
            // The type is local to this function, which is why frameCommand() and undoRoundTrip()
            // take their argument as const auto&.
            const char* button;
            // Null when the command has no menu item; both users test it before they choose the
            // menu.
            const char* item;
        };
        const std::vector<FrameCommand> frameCommands = {
            {"SpeedButtonCutKadr", "N26"},        {"SpeedButtonCopyKadrToBuff", "N27"},
            {"SpeedButtonPasteKadr", "N28"},      {"SpeedButtonPasteKadrInsert", "N29"},
            {"SpeedButtonClearKadr", "N30"},      {"SpeedButtonDelkadr", "N31"},
            {"SpeedButtonDoubleKadr", "N38"},     {"SpeedButtonDelUpMax", nullptr},
            {"SpeedButtonUndo", "N65"},           {"SpeedButtonMirrorGor", "N36"},
            {"SpeedButtonMirrorVert", "N35"},     {"SpeedButtonRotateTape", "N37"},
            {"SpeedButtonKadrBolse", "N45"},      {"SpeedButtonKadrMenee", "N44"},
            {"SpeedButtonSdvigLeft", nullptr},    {"SpeedButtonSdvigRgt", nullptr},
            {"SpeedButtonSdvigUp", nullptr},      {"SpeedButtonSdvigDown", nullptr},
            {"SpeedButtonMadeTapeRotate", "N48"}, {"SpeedButtonSwapBegEnd", "itemReverseTape"},
            {"SpeedButtonCopyGroup", "itemCopyGroup"}, {"SpeedButtonAvtoMorphing", nullptr},
        };
        const std::vector<const char*> popupItems = {"PopurMarkStart", "PopurMarkFinish", "itemBegCopy", "popurLastKadr",
                                                     "N1", "N2", "N5", "N3", "N6", "PopurRepaintKadr", "ItemTostart",
                                                     "itemFinishKadr", "N7"};
        // Main-menu items without a dialog (the file items have their own commands).
        const std::vector<const char*> menuItems = {
            "itemToTape", "itemCircle",  "itemSpiral",  "itemLines",    "itemGrids",      "itemPolygons",
            "itemStars",  "itemRays",    "itemStart",   "itemStop",     "itemRefresh",    "itemBeamOnOff",
            "itemMorphing", "itemToVertical", "itemToHorizontal", "itemToPoint", "itemNormalizeMin",
            "itemNormalizeMax", "itemHelp", "itemSaveTape", "itemOpenKadrFile", "itemSaveKadrFile", "itemSimulator",
            "itemRepaintKadr"};
        const std::vector<const char*> rangeFields = {"SpinEditCrossBegin", "SpinEditCrossFinish", "SpinEditBegKardCopy"};
        const std::vector<const char*> morphs = {"SpeedButtonMorfingLinear", "SpeedButtonMorfingGor",
                                                 "SpeedButtonMorfingVertical", "SpeedButtonMorfingToPoint",
                                                 "SpeedButton15"};

        commands = {
            {"figure button", 6, [=, this] {
                 const char* b = oneOf(figureButtons);
                 note(std::string(b) + ".click()");
                 press(b);
             }},
            {"figure bar", 8, [=, this] { setBar(oneOf(figureBars)); }},
            {"sizes together", 1, [this] { toggle("CheckBoxSizeTogeze"); }},
            {"drawing colour", 1, [this] {
                 if (chance(20)) {
                     note("SpeedButtonFigureColour.click() (cancelled)");
                 } else {
                     const QColor c(pick(0, 255), pick(0, 255), pick(0, 255));
                     note("SpeedButtonFigureColour.click() -> " + c.name().toStdString());
                     dialogs.answerColour(c);
                 }
                 press("SpeedButtonFigureColour");
                 // When the button is disabled no dialog opens and the queued colour stays behind.
                 // Without this line a later press meant to be cancelled would receive it.
                 dialogs.colours.clear();
             }},
            {"channel button", 3, [=, this] {
                 const char* b = oneOf(channelButtons);
                 note(std::string(b) + ".click()");
                 press(b);
             }},
            {"channel bar", 4, [=, this] { setBar(oneOf(channelBars)); }},
            {"channels off", 1, [this] {
                 note("SpeedButtonOffall.click()");
                 press("SpeedButtonOffall");
             }},
            {"animated figure step", 3, [this] {
                 const int n = pick(1, 10);
                 note("GreateDinamicFigura x" + std::to_string(n));
                 for (int i = 0; i < n; ++i)
                     form->GreateDinamicFigura();
             }},
            {"effects ticks", 6, [this] {
                 const int n = pick(1, 12);
                 note("TimerEffectsTimer x" + std::to_string(n));
                 effectTicks(n);
             }},
            {"strip press", 12, [this] { stripPress(); }},
            {"strip near the end", 2, [this] { driveNearEnd(); }},
            {"pointer move", 4, [this] {
                 const int x = pick(-30, Cinema::Width + 30), y = pick(-10, Cinema::Height + 10);
                 note("PaintBoxCinemaMouseMove(" + std::to_string(x) + ", " + std::to_string(y) + ")");
                 form->PaintBoxCinemaMouseMove(x, y);
             }},
            {"double click", 1, [this] {
                 note("PaintBoxCinemaDblClick()");
                 // The empty text accepts any Warning box, but an Error or Confirmation box would
                 // still fail the step.
                 allow({MessageKind::Warning, QString()});
                 form->PaintBoxCinemaDblClick();
             }},
            {"frame scroll bar", 4, [this] { setBar("ScrollBarTape"); }},
            {"popup item", 8, [=, this] {
                 const char* item = oneOf(popupItems);
                 note(std::string("popup ") + item);
                 // Triggering an item does not open the menu, so the handler that prepares it on
                 // opening is called by hand first.
                 form->PopupMenuTapePopup();
                 popup(item);
             }},
            {"frame command", 22, [=, this] { frameCommand(oneOf(frameCommands)); }},
            {"undo round trip", 3, [=, this] { undoRoundTrip(oneOf(frameCommands)); }},
            {"menu item", 3, [=, this] {
                 const char* item = oneOf(menuItems);
                 note(std::string("menu ") + item);
                 menu(item);
             }},
            {"range field", 8, [=, this] { rangeField(oneOf(rangeFields)); }},
            {"morph", 5, [=, this] {
                 const char* b = oneOf(morphs);
                 note(std::string(b) + ".click()");
                 // The refusal is allowed, not required: which frames the range fields name is
                 // left to earlier commands, so both outcomes are accepted here.
                 allow({MessageKind::Error, QStringLiteral("Невозможно выполнить морфинг,")});
                 press(b);
             }},
            {"options step", 3, [=, this] {
                 if (chance(50)) {
                     setBar(oneOf(optionBars));
                 } else {
                     // Takes any slot number between the two names, so the three frame settings
                     // must stay next to each other, with the angle first and the shift step last.
                     const int slot = pick(Slot::FrameRotateAngle, Slot::FrameShiftStep);
                     const int v = pick(0, 255);
                     note("SettingsBlock[" + std::to_string(slot) + "] = " + std::to_string(v));
                     // The write goes straight to the settings and passes no command of the
                     // window. It needs an undo step of its own, because the settings belong to
                     // the tape that undoRoundTrip() and the undo-all test compare byte for byte;
                     // an unrecorded write would make them differ. The step must be open before
                     // the write.
                     UndoStep step("test"); // as a command would
                     step.settings();
                     SettingsBlock[slot] = v;
                 }
             }},
            {"settings word from a show head", 2, [this] {
                 // A show's head can give any named slot any 16-bit value, which
                 // the controls only partly bring back into their ranges.
                 static const int slots[] = {
                     Slot::PlaybackPeriod, Slot::ExchangeXY,    Slot::InvertX,        Slot::InvertY,
                     Slot::BeamPosX,       Slot::BeamPosY,      Slot::BeamSizeX,      Slot::BeamSizeY,
                     Slot::BeamRotate,     Slot::BeamSpeed,     Slot::RotateMode,     Slot::RotateSpeed,
                     Slot::RotateSwing,    Slot::MoveOn,        Slot::MoveSpeedX,     Slot::MoveSpeedY,
                     Slot::MoveLevelX,     Slot::MoveLevelY,    Slot::MoveLevelsLinked, Slot::SizeMode,
                     Slot::SizeSpeedX,     Slot::SizeLevelX,    Slot::SizeLevelY,     Slot::SizeSpeedY,
                     Slot::SizeLevelsLinked, Slot::FigureKind,  Slot::FigureSizeX,    Slot::FigureSizeY,
                     Slot::FigureOption,   Slot::FigureCorners, Slot::FigureSizesLinked, Slot::FigureInner,
                     Slot::LoadIniOnOpen,  Slot::SaveIniOnClose, Slot::FrameRotateAngle, Slot::FrameSizeStep,
                     Slot::FrameShiftStep};
                 const int slot = slots[pick(0, int(std::size(slots)) - 1)];
                 // Half of the draws use the whole signed 16-bit range; the other half stay
                 // between -2 and 260, just around the limits of a byte, which the wide draw would
                 // seldom hit.
                 const int v = chance(50) ? pick(-32768, 32767) : pick(-2, 260);
                 note("SettingsBlock[" + std::to_string(slot) + "] = " + std::to_string(v));
                 UndoStep step("test"); // as Open would
                 step.settings();
                 SettingsBlock[slot] = v;
             }},
            {"options switch", 2, [=, this] {
                 // The second draw is made only when the first fails, so the shares are 10, 9 and
                 // 81 percent.
                 if (chance(10)) {
                     note("FormTools.SpeedButtonUpDateClick()");
                     FormTools->SpeedButtonUpDateClick();
                 } else if (chance(10)) {
                     note("FormTools.FormActivate()");
                     FormTools->FormActivate();
                 } else {
                     toggle(oneOf(optionChecks));
                 }
             }},
            {"new", 1, [this] {
                 const bool item = chance(50);
                 note(item ? "menu itemNewTape" : "SpeedButtonNewTape.click()");
                 // Leaves before the answer is queued and the result is checked: a disabled button
                 // does nothing, and the check for an empty show would then fail. The menu item
                 // has no such test.
                 if (!item && !Part<TSpeedButton>(form, "SpeedButtonNewTape")->isEnabled())
                     return;
                 // Taken before the command, because a cancelled New must leave exactly this
                 // value, while a New that goes ahead must give 0.
                 const int lastBefore = LastKadr;
                 const bool cancelled = answerUnsavedQuestion();
                 if (item)
                     menu("itemNewTape");
                 else
                     press("SpeedButtonNewTape");
                 check(cancelled ? LastKadr == lastBefore : LastKadr == 0, "New did not do what the answer said");
             }},
            {"save show", 3, [this] { saveShow(); }},
            {"open show", 3, [this] { openShow(); }},
            {"save figure", 2, [this] { saveFigure(); }},
            {"insert figure", 2, [this] { insertFigure(); }},
            {"save effect", 2, [this] { saveEffect(); }},
            {"load effect", 2, [this] { loadEffect(); }},
            {"junk file", 2, [this] { writeJunk(); }},
            {"ini buttons", 1, [this] {
                 const bool save = chance(50);
                 note(save ? "SpeedButtonSaveIniFile.click()" : "SpeedButtonLoadInitFile.click()");
                 press(save ? "SpeedButtonSaveIniFile" : "SpeedButtonLoadInitFile");
                 // Only saving has a result known beforehand. Loading may meet random bytes or no
                 // file at all, after writeJunk(). No box is allowed for it, so it has to cope
                 // with either silently, and the store is then checked as after any command.
                 if (save)
                     check(QFileInfo(path(QString::fromLatin1(IniFileName))).size() == IniFileSize,
                           "the saved settings file is not 256 bytes");
             }},
            {"play", 2, [this] {
                 note("SpeedButtonPlay.click()");
                 press("SpeedButtonPlay");
             }},
            {"playback ticks", 4, [this] {
                 // The handler is called whether or not playback is on, so ticks that arrive while
                 // it is stopped are covered as well.
                 const int n = pick(1, 30);
                 note("TimerTapeTimer x" + std::to_string(n));
                 for (int i = 0; i < n; ++i)
                     form->TimerTapeTimer();
             }},
            {"repeat", 1, [this] { toggle("CheckBoxRepeat"); }},
            {"speed bar", 1, [this] { setBar("ScrollBarSpeed"); }},
            {"radio group", 3, [this] {
                 const bool rotate = chance(50);
                 TRadioGroup* g = control<TRadioGroup>(rotate ? "RadioGroupRotate" : "RadioGroupEffekt");
                 // Goes two past the last item and two below -1, the index for no selection. With
                 // four items the draw is -3 to 6; 6 must end as 3 and -3 as -1.
                 const int i = pick(-3, g->count() + 2);
                 note(std::string(rotate ? "RadioGroupRotate" : "RadioGroupEffekt") + ".setItemIndex(" +
                      std::to_string(i) + ")");
                 g->setItemIndex(i);
                 check(g->itemIndex() == std::clamp(i, -1, g->count() - 1), "a radio group did not clamp");
             }},
            {"effect check box", 3, [=, this] { toggle(oneOf(effectChecks)); }},
            {"effect bar", 6, [=, this] { setBar(oneOf(effectBars)); }},
            {"beam switch", 1, [this] {
                 note("SpeedButtonLaserOn.click()");
                 press("SpeedButtonLaserOn");
             }},
            {"simulator tick", 2, [this] {
                 const int n = pick(1, 5);
                 note("WindowGLForm.TimerRefreshTimer x" + std::to_string(n));
                 for (int i = 0; i < n; ++i)
                     WindowGLForm->TimerRefreshTimer();
             }},
            {"about timer", 1, [this] {
                 const int n = pick(1, 4);
                 note("AboutForm.Timer1Timer x" + std::to_string(n));
                 for (int i = 0; i < n; ++i)
                     AboutForm->Timer1Timer();
             }},
            {"status timer", 2, [this] {
                 note("TimerStatusBarInfoTimer()");
                 form->TimerStatusBarInfoTimer();
             }},
            {"shell buttons", 1, [this] {
                 static const char* const buttons[] = {"SpeedButtonRefresh", "SpeedButtonTools", "SpeedButtonAbout",
                                                       "SpeedButtonGLaser", "SpeedButtonNeoUSB", "SpeedButtonColor"};
                 // The upper end is the last index of the six names above and has to change with
                 // them.
                 const char* b = buttons[pick(0, 5)];
                 note(std::string(b) + ".click()");
                 press(b);
             }},
        };
        // Adds to the member, which starts at 0, so the table may be built only once for each
        // fixture.
        for (const Command& c : commands)
            totalWeight += c.weight;
    }

    // A press anywhere in and around the strip, in every band and third.
    void stripPress()
    {
        // Reaches 30 pixels past both sides, so the handler also gets columns that belong to no
        // cell.
        const int x = pick(-30, Cinema::Width + 30);
        int y;
        // Each case has a quarter of the draws. Neighbouring bands share their edge value, so the
        // exact boundary rows come up far more often than one draw over the whole height would
        // give.
        switch (pick(0, 3)) {
        case 0: y = pick(-5, Cinema::TopBandEnd); break;                          // top band and its edge
        case 1: y = pick(Cinema::TopBandEnd, Cinema::BottomBandStart); break;     // frame band
        case 2: y = pick(Cinema::BottomBandStart, Cinema::Height + 10); break;    // bottom band
        default: y = pick(-20, Cinema::Height + 20); break;
        }
        // One press in ten uses the right button and one in ten goes through a real mouse event;
        // the rest call the handler with the left button. An event drawn for a point outside the
        // strip falls back to the direct call.
        const int kind = pick(0, 9);
        if (kind == 0) {
            note("PaintBoxCinemaMouseDown(right, " + std::to_string(x) + ", " + std::to_string(y) + ")");
            form->PaintBoxCinemaMouseDown(Qt::RightButton, x, y);
            form->PopupMenuTapePopup();
        } else if (kind == 1 && x >= 0 && y >= 0 && x < Cinema::Width && y < Cinema::Height) {
            note("press event at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            TFilmStrip* strip = find<TFilmStrip>(QStringLiteral("PaintBoxCinema"));
            const QPointF at(x, y);
            QMouseEvent event(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            // sendEvent() handles the event before it returns, so the checks after the command see
            // its result. It does not take ownership, which is why the event may live on the
            // stack.
            QApplication::sendEvent(strip, &event);
        } else {
            note("PaintBoxCinemaMouseDown(left, " + std::to_string(x) + ", " + std::to_string(y) + ")");
            form->PaintBoxCinemaMouseDown(Qt::LeftButton, x, y);
        }
    }

    // The show's end and the current frame brought near frame 999 through the
    // window: the range end field, then "to the last frame".
    void driveNearEnd()
    {
        const int finish = pick(990, 1000);
        note("SpinEditCrossFinish.typeText(" + std::to_string(finish) + "), popup itemFinishKadr");
        // Typed as text rather than set as a value, so the field's own reading of input is part of
        // the path.
        control<TSpinEdit>("SpinEditCrossFinish")->typeText(QString::number(finish));
        popup("itemFinishKadr");
        if (chance(50)) {
            const int back = pick(0, 8);
            note("  and CurrentKadr -= " + std::to_string(back));
            // Steps back by 0 to 8 frames, so the current frame is not always exactly the last
            // one. The subtraction is done in 64 bits and then clamped, so the index stays valid
            // whatever it was.
            CurrentKadr = ClampKadr(int64_t(CurrentKadr) - back);
            // CurrentKadr was assigned directly, not by a command of the window, so the strip is
            // brought up to date here.
            form->FullCinema();
        }
    }

    void frameCommand(const auto& c)
    {
        // A command without a menu item always goes through its button; otherwise the menu is used
        // in two cases out of five. Short-circuiting means no draw is spent when there is no item.
        if (c.item && chance(40)) {
            note(std::string("menu ") + c.item);
            menu(c.item);
        } else {
            note(std::string(c.button) + ".click()");
            press(c.button);
        }
    }

    // What an undo step brings back: the settings, the frames, their
    // attributes and the show's last frame.
    struct ShowBytes {
        // The whole tape, settings included, not only the frames. CurrentKadr is left out on
        // purpose of the comparison: these checks do not require undo to bring back the current
        // frame.
        std::vector<int32_t> tape;
        std::vector<PointAttr> attrs;
        // Held apart because the last frame's number is a variable of its own and a change to it
        // would not show in the tape.
        int32_t last;
        bool operator==(const ShowBytes&) const = default;
    };
    // Where two show states first differ, for the failure message.
    static std::string firstDifference(const ShowBytes& a, const ShowBytes& b)
    {
        if (a.last != b.last)
            return "LastKadr " + std::to_string(a.last) + " / " + std::to_string(b.last);
        // Both states come from showBytes(), so their lengths are equal and one index serves both.
        // The last frame is compared first, as it is the shortest explanation of a difference.
        for (size_t i = 0; i < a.tape.size(); ++i)
            if (a.tape[i] != b.tape[i])
                return "Tape slot " + std::to_string(i);
        for (size_t i = 0; i < a.attrs.size(); ++i)
            if (a.attrs[i] != b.attrs[i])
                return "attribute " + std::to_string(i);
        // An ordinary result: the undo-all test builds its message before the check is made, so
        // this also runs when the states are equal.
        return "nothing";
    }
    static ShowBytes showBytes() { return {{Tape, Tape + TapeSlotCount}, {TapeAttr, TapeAttr + TapeAttrCount}, LastKadr}; }

    // A command, then Undo: the show comes back exactly as it was before the
    // command; then "Повторить": exactly as the command left it.
    void undoRoundTrip(const auto& c)
    {
        note("undo round trip: " + std::string(c.button) + ", Undo, Redo");
        const ShowBytes before = showBytes();
        // Taken after the record line and before the command, so that the count afterwards tells
        // whether the command added a step.
        const int steps = ShowHistory().undoCount();
        if (c.item && chance(50))
            menu(c.item);
        else
            press(c.button);
        // The second condition separates the two reasons for an unchanged state. A command that
        // did nothing leaves no redo steps, while Undo itself leaves one behind and must not be
        // mistaken for it.
        if (ShowHistory().undoCount() == steps && ShowHistory().redoCount() == 0)
            return; // the command changed nothing (or was Undo itself at the history's end)
        const ShowBytes after = showBytes();
        // The same command as the Undo button, reached through its menu item. The state after the
        // command has to be copied before this line, because Redo is compared with it.
        menu("N65");
        if (ShowHistory().redoCount() == 0)
            return; // an undo with nothing left to undo
        if (std::string(c.button) == "SpeedButtonUndo")
            return; // undone twice: checked by the sequences of UndoTest
        check(showBytes() == before, std::string("Undo after ") + c.button + " did not bring the show back");
        menu("itemRedo");
        check(showBytes() == after, std::string("Redo after ") + c.button + " did not do it again");
    }

    void rangeField(const char* name)
    {
        // Draws 1 and 2 share a branch, so typed text gets two cases in six and every other kind
        // of input one. The range is demanded only after setValue() and leave(); text just typed
        // is not checked here, since a half-typed number may lie outside.
        TSpinEdit* f = control<TSpinEdit>(name);
        switch (pick(0, 5)) {
        case 5: {
            // Holds both ends of int and one value past the upper end, then small numbers and
            // values around the show's length. Random digits would almost never hit these exactly.
            static const char* const edges[] = {"2147483647", "-2147483648", "2147483646", "2147483648", "0", "-1",
                                                "1", "2", "990", "991", "998", "999", "1000", "1001", "1090", "1091"};
            // Sixteen texts, so 15 is the last index; a text added to the list needs a larger
            // bound.
            const char* text = edges[pick(0, 15)];
            note(std::string(name) + ".typeText(\"" + text + "\")");
            f->typeText(QString::fromLatin1(text));
            break;
        }
        case 0: {
            const int v = pick(-200, 1300);
            note(std::string(name) + ".setValue(" + std::to_string(v) + ")");
            f->setValue(v);
            check(f->value() >= f->minValue() && f->value() <= f->maxValue(), std::string(name) + " did not clamp");
            break;
        }
        case 1:
        case 2: {
            // Forty digits and three other characters, so about 93 percent of the characters are
            // digits and many texts are valid numbers, while a misplaced sign, a space or a letter
            // still turns up.
            static const char alphabet[] = "0123456789012345678901234567890123456789- x";
            QString text;
            // Length 0 types an empty text. One time in ten the text may have up to 12 characters,
            // enough for a number that does not fit in an int.
            const int n = pick(0, chance(10) ? 12 : 4);
            // The array has 44 bytes with its terminator, so the last usable index is 42; the
            // terminator itself is never typed.
            for (int i = 0; i < n; ++i)
                text += QLatin1Char(alphabet[pick(0, int(sizeof alphabet) - 2)]);
            note(std::string(name) + ".typeText(\"" + text.toStdString() + "\")");
            f->typeText(text);
            break;
        }
        case 3:
            note(std::string(name) + ".leave()");
            f->leave();
            // Leaving the field is where typed text must have become a valid value, whatever it
            // was before.
            check(f->value() >= f->minValue() && f->value() <= f->maxValue(),
                  std::string(name) + " holds an out-of-range value after leave()");
            break;
        default: {
            const bool up = chance(50);
            note(std::string(name) + (up ? ".stepUp()" : ".stepDown()"));
            if (up)
                f->stepUp();
            else
                f->stepDown();
            break;
        }
        }
    }

    // ----- files -----

    // One of the pool's files; answered to the next file dialog, or a cancel.
    const PoolFile* answerPoolFile(std::vector<FileKind> kinds)
    {
        // An empty answer stands for a cancelled dialog, and the null result tells the caller that
        // no file may be expected afterwards.
        if (chance(8)) {
            dialogs.answerFile(std::nullopt);
            note("  (dialog cancelled)");
            return nullptr;
        }
        // An empty list of kinds accepts the whole pool, so the load commands also meet files of
        // the wrong kind, the settings file and files that do not exist.
        std::vector<const PoolFile*> candidates;
        for (const PoolFile& f : pool)
            if (kinds.empty() || std::find(kinds.begin(), kinds.end(), f.kind) != kinds.end())
                candidates.push_back(&f);
        const PoolFile* f = oneOf(candidates);
        dialogs.answerFile(filePath(*f));
        note("  (dialog answers " + f->name.toStdString() + ")");
        return f;
    }

    void saveShow()
    {
        const bool item = chance(50);
        note(item ? "menu itemSaveAsTape" : "SpeedButtonSaveAsTape.click()");
        if (!item && !Part<TSpeedButton>(form, "SpeedButtonSaveAsTape")->isEnabled())
            return;
        // The answer for the file dialog is queued first and the one for the overwrite box after
        // it, in the order in which the command asks.
        const PoolFile* f = answerPoolFile({FileKind::Show});
        bool overwrite = true;
        // Must be read before the command, since a successful save creates the file and every save
        // would then look like an overwrite.
        const bool existed = f && QFileInfo::exists(filePath(*f));
        if (existed) {
            overwrite = chance(70);
            dialogs.answerMessage(overwrite ? MessageButton::Yes : MessageButton::No);
            allow({MessageKind::Warning, QStringLiteral("Такой файл есть на диске, переписать?")});
        }
        // The expected size follows from the show's length at the moment of saving, so it is read
        // before the command runs.
        const int last = LastKadr;
        const qint64 oldSize = existed ? QFileInfo(filePath(*f)).size() : -1;
        if (item)
            menu("itemSaveAsTape");
        else
            press("SpeedButtonSaveAsTape");
        if (f && overwrite)
            check(QFileInfo(filePath(*f)).size() == ShowFileSize(last), "the saved show has the wrong size");
        // overwrite can be false only when the file existed, so oldSize holds a real size here and
        // not -1. Only the size is compared, not the content.
        if (f && !overwrite)
            check(QFileInfo(filePath(*f)).size() == oldSize, "Save as answered No still replaced the file");
    }

    void openShow()
    {
        const bool item = chance(50);
        note(item ? "menu itemOpenTape" : "SpeedButtonLoadTape.click()");
        if (!item && !Part<TSpeedButton>(form, "SpeedButtonLoadTape")->isEnabled())
            return;
        const int currentBefore = CurrentKadr;
        const int lastBefore = LastKadr;
        const bool cancelled = answerUnsavedQuestion();
        // With the question cancelled no file answer is queued, because the file dialog must not
        // open at all.
        const PoolFile* f = cancelled ? nullptr : answerPoolFile({});
        // Copies the frames and the spare slots but not the settings. It has to come before the
        // command, as both the cancelled and the refused case are compared with it.
        std::memcpy(frameCopy.data(), Kadr(0), FrameSlots * sizeof(int32_t));
        if (cancelled) {
            if (item)
                menu("itemOpenTape");
            else
                press("SpeedButtonLoadTape");
            check(CurrentKadr == currentBefore && LastKadr == lastBefore, "a cancelled Open moved a frame index");
            check(std::memcmp(frameCopy.data(), Kadr(0), FrameSlots * sizeof(int32_t)) == 0,
                  "a cancelled Open changed the frames");
            return;
        }
        // Stays -1 when the dialog is cancelled or the file does not exist, so both take the same
        // branch below as a file that is too short: the show must be unchanged.
        qint64 size = -1;
        if (f) {
            const QString p = filePath(*f);
            if (!QFileInfo::exists(p)) {
                allow({MessageKind::Error, QStringLiteral("Файл не существует !")});
            } else {
                size = QFileInfo(p).size();
                if (size < ShowMinBytes)
                    allow({MessageKind::Error, WrongFormat});
                if (size > ShowMaxBytes) // the cut is said in a box
                    allow({MessageKind::Warning, QStringLiteral("длиннее 1000 кадров")});
            }
        }
        if (item)
            menu("itemOpenTape");
        else
            press("SpeedButtonLoadTape");
        // Demanded also when the file dialog was cancelled or the file was refused. Only Cancel on
        // the question about unsaved changes leaves the current frame where it was.
        check(CurrentKadr == 0, "Open did not make frame 0 current");
        if (size >= ShowMinBytes) {
            // Integer division drops an odd last byte and then an unfinished last frame. A head
            // followed by two and a half frames gives 2, so LastKadr must be 1. A file with more
            // than KadrCount frames is cut, and LastKadr becomes KadrCount - 1.
            const qint64 frames = (size / 2 - ShowHeadWords) / KadrSlotCount;
            check(LastKadr == int(std::min<qint64>(frames, KadrCount) - 1), "Open set the wrong last frame");
        } else {
            check(LastKadr == lastBefore, "a refused Open changed the last frame");
            check(std::memcmp(frameCopy.data(), Kadr(0), FrameSlots * sizeof(int32_t)) == 0,
                  "a refused Open changed the frames");
        }
    }

    // New and Open ask first when the show has changes: answered Discard, or
    // now and then Cancel (true: the command must then leave the show alone).
    bool answerUnsavedQuestion()
    {
        // Must be called before the command, while the show still has its changes. The result
        // false covers two cases: no question will come, or it will be answered Discard; in both
        // the command goes ahead.
        if (!form->ShowModified())
            return false;
        const bool cancel = chance(20);
        note(cancel ? "  (the question answers Cancel)" : "  (the question answers Discard)");
        dialogs.answerMessage(cancel ? MessageButton::Cancel : MessageButton::Discard);
        allow({MessageKind::Confirmation, QStringLiteral("Сохранить изменения?")});
        return cancel;
    }

    void saveFigure()
    {
        note("SpeedButtonSaveKadr.click()");
        // A disabled button writes nothing, so the size check at the end would fail for a file
        // that was never saved.
        if (!Part<TSpeedButton>(form, "SpeedButtonSaveKadr")->isEnabled())
            return;
        const PoolFile* f = answerPoolFile({FileKind::Figure});
        press("SpeedButtonSaveKadr");
        if (f)
            check(QFileInfo(filePath(*f)).size() == 8192, "the saved figure is not 8192 bytes");
    }

    void insertFigure()
    {
        const bool item = chance(50);
        note(item ? "popup PopurOpenFigura" : "SpeedButtonOpenInsertKadr.click()");
        if (!item && !Part<TSpeedButton>(form, "SpeedButtonOpenInsertKadr")->isEnabled())
            return;
        const PoolFile* f = answerPoolFile({});
        // The size is compared in whole 16-bit words: 8192 and 8193 bytes both give 4096 and no
        // error is allowed for them, while 8191 gives 4095 and may be refused.
        if (f) {
            const QString p = filePath(*f);
            if (!QFileInfo::exists(p))
                allow({MessageKind::Error, QDir::toNativeSeparators(p)}); // names the file
            else if (QFileInfo(p).size() / 2 != 4096)
                allow({MessageKind::Error, WrongFormat});
            // With this box checked the figure goes in as a new frame, which a full show has no
            // room for. The message is allowed whatever the show's length is, so its absence is
            // not noticed here.
            if (FormTools->CheckBoxInsertKadr->isChecked())
                allow({MessageKind::Error, QStringLiteral("Лента уже занимает все 1000 кадров")});
        }
        if (item)
            popup("PopurOpenFigura");
        else
            press("SpeedButtonOpenInsertKadr");
    }

    void saveEffect()
    {
        note("SpeedButtonSaveeffect.click()");
        const PoolFile* f = answerPoolFile({FileKind::Effect});
        press("SpeedButtonSaveeffect");
        // The file has this size whatever the effect is, and loadEffect() uses the same number as
        // the least it expects.
        if (f)
            check(QFileInfo(filePath(*f)).size() == 256, "the saved effect file is not 256 bytes");
    }

    void loadEffect()
    {
        note("SpeedButtonLoadEffect.click()");
        const PoolFile* f = answerPoolFile({});
        if (f) {
            const QString p = filePath(*f);
            // Only a missing or short file may raise an error. Any other file of at least 256
            // bytes, a show or random bytes included, has to load without a box.
            if (!QFileInfo::exists(p) || QFileInfo(p).size() < 256)
                allow({MessageKind::Error, QDir::toNativeSeparators(p)});
        }
        press("SpeedButtonLoadEffect");
    }

    // Random bytes of a random length, some of them long enough for a show; or
    // a settings file of random bytes (sometimes none at all).
    void writeJunk()
    {
        if (chance(5)) {
            // A show longer than the store: 1000 frames and some words more.
            const qint64 n = ShowMaxBytes + pick(0, 3) * 8192 + pick(0, 9);
            note("big.alz := " + std::to_string(n) + " bytes of a repeated random block");
            // One block is drawn and repeated, so a file of several megabytes costs 4096 draws
            // instead of millions.
            QByteArray block(4096, '\0');
            for (char& b : block)
                b = char(pick(0, 255));
            QByteArray bytes;
            bytes.reserve(n);
            // The last piece is cut to what is left, so the file ends at exactly n bytes even when
            // n is not a multiple of the block.
            while (bytes.size() < n)
                bytes += block.left(int(std::min<qint64>(block.size(), n - bytes.size())));
            QFile file(path(QStringLiteral("big.alz")));
            // Checked at once, because a short or absent file would later look like a fault of
            // Open. The file is closed when the object goes out of scope, before the next command
            // can read it.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != n)
                fail("could not write big.alz");
            return;
        }
        const bool ini = chance(30);
        const QString name = ini ? QString::fromLatin1(IniFileName) : QStringLiteral("junk.bin");
        // The settings commands are thus also tried without a file, until a save or a later draw
        // writes it again.
        if (ini && chance(25)) {
            note("settings file removed");
            QFile::remove(path(name));
            return;
        }
        // Lengths that sit just below, at and just above the sizes the load commands decide by,
        // such as 255 and 256 for an effect and 8191, 8192 and 8193 for a figure. Twelve entries,
        // matched by the bound 11 below.
        static const int lengths[] = {0, 1, 255, 256, 8191, 8192, 8193, 8703, 8704, 8705, 16897, 40000};
        const int n = ini ? (chance(70) ? IniFileSize : pick(0, 600))
                          : (chance(70) ? lengths[pick(0, 11)] : pick(0, 60000));
        note(name.toStdString() + " := " + std::to_string(n) + " random bytes");
        QByteArray bytes(n, '\0');
        for (char& b : bytes)
            b = char(pick(0, 255));
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != n)
            fail("could not write " + name.toStdString());
    }

    // ----- invariants -----

    void allow(Allowed a) { allowed.push_back(std::move(a)); }

    void checkMessages()
    {
        // The list of boxes is never emptied, as the totals at the end count it, so the scan
        // starts at the first box this command added.
        for (qsizetype i = messagesSeen; i < dialogs.messages.size(); ++i) {
            const AskedMessage& m = dialogs.messages[i];
            // Every save of a show in other colours than the drawing colour asks
            // first (Save, Save as, the question before New, Open and closing);
            // unanswered, the box says Yes.
            bool ok = m.kind == MessageKind::Warning
                      && m.text == QStringLiteral("Цвета и гашение в файле .alz не сохраняются. Сохранить?");
            for (const Allowed& a : allowed)
                ok = ok || (a.kind == m.kind && (a.contains.isEmpty() || m.text.contains(a.contains)));
            check(ok, std::string("unexpected ") + KindName(m.kind) + " box: " + m.text.toStdString());
        }
        messagesSeen = dialogs.messages.size();
        // Allowances and unused answers end with their command. One left over, for instance from a
        // dialog that never opened, would excuse a box or answer a question in a later step.
        allowed.clear();
        dialogs.files.clear();
        dialogs.buttons.clear();
    }

    void checkInvariants()
    {
        // These two indexes are used all over to address frames, so they are tested first: a bad
        // one explains any later difference best.
        check(CurrentKadr >= 0 && CurrentKadr <= MaxKadrIndex, "CurrentKadr " + std::to_string(CurrentKadr));
        check(LastKadr >= 0 && LastKadr <= MaxKadrIndex, "LastKadr " + std::to_string(LastKadr));
        for (int s = 0; s < TapeSpareSlots; ++s)
            check(Tape[KadrBase(KadrCount) + s] == 0, "a slot behind frame 999 was written");
        // The working frames: a walk bounded by Leng stays in the buffer.
        int64_t sum = 0;
        for (const int32_t* buffer : {MadeBuffer, JobBuffer, UsbBuffer, KadrClipboard}) {
            // The stored length is limited before it is used, since a buffer may hold any number
            // there. It is the index of the last point, not a count, so the loop includes it;
            // point j takes slots 2j and 2j + 1.
            const int last = BoundedLeng(buffer[LengSlot]);
            for (int j = 0; j <= last; ++j)
                sum += buffer[2 * j] ^ buffer[2 * j + 1];
        }
        // The sum is compared with nothing. Folding it into the recorded checksum gives the reads
        // a use, and a repeated run can be compared by it.
        checksum ^= sum;
        check(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position() >= find<TScrollBar>(QStringLiteral("ScrollBarTape"))->minimum() &&
                  find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position() <= find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum(),
              "ScrollBarTape left its range");
    }

    void renderViews()
    {
        // Paints into an image instead of the screen, so the result can be read back pixel by
        // pixel.
        QImage strip(Cinema::Width, Cinema::Height, QImage::Format_RGB32);
        strip.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read below.
            QPainter painter(&strip);
            form->PaintBoxCinemaPaint(painter);
        }
        // The strip always shows the red square of the current cell.
        bool red = false;
        // Left edge of the current cell's square. The scan goes along the top edge of the square
        // and stops at the first pure red pixel, so one such pixel is enough.
        const int x0 = Cinema::SquareLeft + Cinema::Pitch * Cinema::CurrentCell;
        for (int x = x0; x <= x0 + Cinema::SquareSize && !red; ++x)
            red = strip.pixel(x, Cinema::SquareTop) == qRgb(255, 0, 0);
        check(red, "the film strip lost the current frame's square");
        QImage preview(TLaserPreview::Side, TLaserPreview::Side, QImage::Format_RGB32);
        preview.fill(Qt::black);
        // Declared after the image, so it is destroyed first; a painter must end before the image
        // it draws on. Nothing is compared for the preview: the drawing only has to get through
        // with whatever values the sequence left.
        QPainter painter(&preview);
        find<TLaserPreview>(QStringLiteral("PaintBoxLaser"))->paintTo(painter);
    }

    // Runs up to the given number of commands and checks after each one. A failure, or stopWhen
    // becoming true, ends it early. The tests set seed and stopWhen before the call, which is why
    // the generator is seeded here and not in SetUp().
    void runSequence(int steps)
    {
        bool given = false;
        const int fromEnvironment = qEnvironmentVariableIntValue("ORV_RANDOM_SEED", &given);
        if (given) {
            environmentSeed = fromEnvironment;
            // Mixes the environment's number with the test's own seed and overwrites seed with the
            // result. A test that calls this several times therefore has to assign seed before
            // each call, or the second call would mix an already mixed value.
            std::seed_seq mixed{uint32_t(fromEnvironment), seed};
            mixed.generate(&seed, &seed + 1);
        }
        steps = EnvInt("ORV_RANDOM_STEPS", steps);
        rng.seed(seed);
        std::vector<int> runs(commands.size(), 0);
        for (step = 0; step < steps && !failed && !(stopWhen && stopWhen()); ++step) {
            // Walks the table and subtracts weights until the rest fits. A draw of 14 passes
            // "figure button" (14 - 6 = 8) and "figure bar" (8 - 8 = 0) and stops at "sizes
            // together". As the draw is less than totalWeight, the walk cannot run past the end.
            int r = pick(0, totalWeight - 1);
            size_t i = 0;
            while (r >= commands[i].weight)
                r -= commands[i++].weight;
            ++runs[i];
            commands[i].run();
            // Comes right after the command, because it also clears the allowances and leftover
            // answers before the next one queues its own.
            checkMessages();
            checkInvariants();
            // Drawing is done at step 0 and every 50th step after it, to keep long runs short; the
            // call behind the loop covers the final state.
            if (step % 50 == 0)
                renderViews();
            playing += form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->down() ? 1 : 0;
            nearEnd += CurrentKadr >= MaxKadrIndex - 10 ? 1 : 0;
            fullShow += LastKadr == MaxKadrIndex ? 1 : 0;
        }
        renderViews();
        // Guards against a command that is in the table but never drawn. Skipped when stopWhen is
        // set. A run cut short by ORV_RANDOM_STEPS still has to meet it: 10 steps cannot reach all
        // 44 commands.
        for (size_t i = 0; i < commands.size() && !stopWhen; ++i)
            check(runs[i] > 0, std::string("the sequence never ran ") + commands[i].name);
        RecordProperty("checksum", std::to_string(checksum));
        int errors = 0;
        for (const AskedMessage& m : dialogs.messages)
            errors += m.kind == MessageKind::Error ? 1 : 0;
        std::printf("%d steps: %d playing, %d near frame 999, %d with a full show; %d message boxes (%d errors), "
                    "%d file dialogs\n",
                    step, playing, nearEnd, fullShow, int(dialogs.messages.size()), errors,
                    int(dialogs.fileDialogs.size()));
    }

    std::function<bool()> stopWhen; // a shorter sequence, which need not run every command
    // Replaced by the mixed value when the environment gives a number, so after that it is no
    // longer the constant the test assigned.
    uint32_t seed = 20261222; // each test's own; see runSequence for ORV_RANDOM_SEED
    std::optional<int> environmentSeed;
    // The engine gives the same numbers everywhere, but the standard leaves the way distributions
    // use them to the library, so a seed repeats a sequence only with the same standard library.
    std::mt19937 rng;
    // A member and not a loop variable, because note() and replayText() print it. After the loop
    // it holds the number of commands run.
    int step = 0;
    // Never reset: once set, a further runSequence() on the same fixture runs no commands.
    bool failed = false;
    std::deque<std::string> history;
    std::vector<Command> commands;
    int totalWeight = 0;
    std::vector<Allowed> allowed;
    qsizetype messagesSeen = 0;
    std::vector<PoolFile> pool;
    std::vector<int32_t> frameCopy;
    int64_t checksum = 0;
    // Counters of steps, for the summary line only. They go on growing when a test runs several
    // sequences.
    int playing = 0, nearEnd = 0, fullShow = 0;
};

TEST_F(RandomCommandsTest, FromAnEmptyShow)
{
    // Long enough for the rarest commands, one draw in 157, to be expected about 32 times, so the
    // check that every command ran does not depend on luck.
    runSequence(5000);
}

// The same kind of sequence from a show that already fills the store, so that
// insertions, duplications and presses past frame 999 meet the store's end.
TEST_F(RandomCommandsTest, FromAFullShow)
{
    seed = 777001;
    for (int k = 0; k <= MaxKadrIndex; ++k) {
        int32_t* f = Kadr(k);
        // The index of the last point, so the frames have from 1 to 40 points and the shortest
        // possible frame is among them.
        const int leng = k % 40;
        for (int j = 0; j <= leng; ++j) {
            // The remainder is taken first and gives 0 to 199, so the product stays at or below
            // 1990000000 and fits 32 bits; the coordinates run from -1000000000 to 990000000. For
            // k = 5, j = 1 the remainder is 42 and the value -580000000.
            f[2 * j] = (j * 37 + k) % 200 * 10000000 - 1000000000;
            f[2 * j + 1] = (j * 53 + 3 * k) % 200 * 10000000 - 1000000000;
        }
        f[LengSlot] = leng;
    }
    LastKadr = MaxKadrIndex;
    // Four frames before the last one, so the first commands already work close to the end of the
    // store.
    CurrentKadr = 995;
    // The store was filled directly, without a command of the window, so these calls follow to
    // bring the window into line with it. They need CurrentKadr and LastKadr to be set already.
    TapeToMade(CurrentKadr);
    form->ReturnAllScroll();
    form->FullCinema();
    runSequence(5000);
}

// Random sequences, each as long as the history holds all its steps, then
// "Вернуть" until nothing is left: the show is back to its first bytes; then
// "Повторить" until nothing is left: the show is as the sequence left it.
TEST_F(RandomCommandsTest, UndoAllThenRedoAllRoundTrips)
{
    const UndoHistory& h = ShowHistory();
    // Stops before the oldest step could fall off: before the step limit, and
    // three whole-tape steps before the byte budget.
    stopWhen = [&h] {
        // Asked before each command, so the limit has to leave room for the command that is then
        // allowed to run. If the oldest step were lost, undoing everything would stop short of the
        // first state.
        return h.undoCount() >= UndoHistory::MaxSteps - 1
               || h.bytes() + 3 * KadrCount * UndoHistory::KadrBytes > UndoHistory::ByteBudget;
    };
    for (const uint32_t s : {11u, 22u, 33u, 44u}) {
        seed = s;
        std::printf("seed %u\n", s);
        // Empties the history so that the number of undo steps counts from this point; undoing
        // them all then has to end exactly at the state copied on the next line. The show itself
        // is not reset, so each seed starts from what the one before left.
        ShowHistory().clear();
        const ShowBytes start = showBytes();
        runSequence(400);
        const ShowBytes end = showBytes();
        // Read once before the loop, because undoCount() falls with every Undo. The same number is
        // used for Redo.
        const int steps = h.undoCount();
        for (int i = 0; i < steps; ++i)
            menu("N65");
        // Compared as well as the bytes: an Undo that took back more or less than one step would
        // show here even if the frames happened to agree.
        check(h.undoCount() == 0, "undo all left steps");
        check(showBytes() == start, "undo all did not bring back the first bytes: " + firstDifference(showBytes(), start));
        for (int i = 0; i < steps; ++i)
            menu("itemRedo");
        check(h.redoCount() == 0, "redo all left steps");
        check(showBytes() == end, "redo all did not bring back the last bytes: " + firstDifference(showBytes(), end));
        std::printf("  %d commands, %d steps\n", step, steps);
        // Ends the test at the first seed that fails, as the flag would keep later sequences from
        // running. The seed named is the one in the list, before any mixing with the environment's
        // number.
        ASSERT_FALSE(failed) << "seed " << s;
    }
}
