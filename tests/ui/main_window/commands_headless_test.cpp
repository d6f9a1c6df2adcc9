// Every command of the tool bars, menus and strip menu that works on the show
// alone gives the same show run by id without any window as a click on its
// control gives in the editor, from the same start (one fixture, a table over
// the whole command table).
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"

#include <QAction>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Show {
    std::vector<int32_t> tape;
    std::vector<PointAttr> attrs;
    std::vector<int32_t> clipboard;
    int32_t last = 0, current = 0;
    int steps = 0;
    std::string step;

    static Show now()
    {
        Show s;
        s.tape.assign(Tape, Tape + TapeSlotCount);
        s.attrs.assign(TapeAttr, TapeAttr + TapeAttrCount);
        s.clipboard.assign(KadrClipboard, KadrClipboard + KadrSlotCount);
        s.last = LastKadr;
        s.current = CurrentKadr;
        s.steps = ShowHistory().undoCount();
        s.step = ShowHistory().undoName() ? ShowHistory().undoName() : "";
        return s;
    }
    // Where the two differ first, or empty.
    std::string difference(const Show& o) const
    {
        if (last != o.last)
            return "LastKadr " + std::to_string(last) + " / " + std::to_string(o.last);
        if (current != o.current)
            return "CurrentKadr " + std::to_string(current) + " / " + std::to_string(o.current);
        if (steps != o.steps || step != o.step)
            return "undo steps " + std::to_string(steps) + " '" + step + "' / " + std::to_string(o.steps) + " '" + o.step + "'";
        for (size_t i = 0; i < tape.size(); ++i)
            if (tape[i] != o.tape[i])
                return i < size_t(SettingsSlotCount) ? "settings slot " + std::to_string(i)
                                                      : "frame " + std::to_string((i - SettingsSlotCount) / KadrSlotCount)
                                                            + " slot " + std::to_string((i - SettingsSlotCount) % KadrSlotCount);
        if (std::memcmp(attrs.data(), o.attrs.data(), attrs.size() * sizeof(PointAttr)) != 0)
            return "attributes";
        if (clipboard != o.clipboard)
            return "clipboard";
        return {};
    }
};

// Six frames of distinct points with the design settings' figure values, the
// third frame current, frames 2 .. 4 the range, frame 1 in the clipboard.
void StartShow()
{
    for (int k = 0; k < 6; ++k) {
        const int points = 12 + 5 * k;
        for (int p = 0; p < points; ++p) {
            Kadr(k)[2 * p] = (p * 31 - 150 + 40 * k) * 1000000;
            Kadr(k)[2 * p + 1] = (p * 17 - 90 - 30 * k) * 1000000;
        }
        Kadr(k)[LengSlot] = points - 1;
        KadrAttr(k)[3] = PackColour({200, 10, 30, k % 2 == 1});
    }
    LastKadr = 5;
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.select"), {2}));
    ASSERT_TRUE(Commands().run(QStringLiteral("range.set"), {2, 4, 5}));
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.copy"), {1}));
    ShowHistory().clear();
}

// The commands on the show alone: not those that ask for files, open
// windows, play, or drive the laser output.
bool OnTheShowAlone(const Command& c)
{
    for (const char* kind : {"window.", "app.", "playback.", "output.", "show.new", "show.open", "show.save",
                             "frame.openInsert", "frame.save", "settings.", "figure.saveSetup", "figure.loadSetup",
                             "figure.colour", "options.loadIni", "options.saveIni"})
        if (c.id.startsWith(QLatin1String(kind)))
            return false;
    return c.run && !c.controls.isEmpty();
}

class CommandsHeadlessTest : public AppFixture {
protected:
    void click(const QString& control)
    {
        if (auto* button = form->findChild<TSpeedButton*>(control))
            button->click();
        else if (auto* item = form->findChild<QAction*>(control))
            item->trigger();
        else
            ADD_FAILURE() << "no control " << control.toStdString();
    }
};

} // namespace

TEST_F(CommandsHeadlessTest, EveryCommandByIdWithoutAWindowGivesWhatItsControlGives)
{
    std::vector<std::pair<QString, QString>> rows; // id, the control clicked
    for (const Command& c : Commands().all())
        if (OnTheShowAlone(c))
            rows.emplace_back(c.id, c.controls.first());
    ASSERT_GT(rows.size(), 30u);

    for (const auto& [id, control] : rows) {
        SCOPED_TRACE(id.toStdString() + " / " + control.toStdString());
        // The click in the editor.
        DestroyAppWindows();
        ResetLastingState();
        CreateAppWindows();
        form = BaseForm;
        // The settings as the editor's start leaves them: both runs start there.
        const std::vector<int32_t> settings(SettingsBlock, SettingsBlock + SettingsSlotCount);
        StartShow();
        click(control);
        const Show clicked = Show::now();

        // The id, with no window at all.
        DestroyAppWindows();
        form = nullptr;
        ResetLastingState();
        std::copy(settings.begin(), settings.end(), SettingsBlock);
        StartShow();
        // The strip's menu acts on the frame the mouse last pointed at: no press
        // has pointed at one yet, so the first.
        const bool pointed = id == QLatin1String("strip.markStart") || id == QLatin1String("strip.markFinish")
                          || id == QLatin1String("strip.setLast");
        Commands().run(id, pointed ? CommandArgs{0} : CommandArgs{});
        const Show byId = Show::now();
        EXPECT_EQ(byId.difference(clicked), std::string());
    }
    CreateAppWindows();
    form = BaseForm;
}
