// The figure page's commands by id, without a window: each figure kind draws
// into the current frame in one undo step, the channels and the drawing
// colour change only what they name, and the effect files round-trip.
#include "core/drawing_colour.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/figure_commands.h"
#include "document/figure_making.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "figures/dinamic_figura.h"
#include "figures/figure_page.h"
#include "figures/figures.h"
#include "state/lasting_state.h"

#include <QColor>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A frame is its points and its attributes, and a figure writes both, so the comparison covers
// both. The vectors own copies, which lets a snapshot outlive later resets and redraws of the
// store.
struct FrameBytes {
    std::vector<int32_t> points;
    std::vector<PointAttr> attr;
    bool operator==(const FrameBytes&) const = default;
};

FrameBytes FrameOf(int k)
{
    return {std::vector<int32_t>(Kadr(k), Kadr(k) + KadrSlotCount),
            std::vector<PointAttr>(KadrAttr(k), KadrAttr(k) + KadrAttrCount)};
}

// Each test begins from the state start() sets up. Tests also call start() halfway, to compare two
// runs from the same beginning or to show that values came from a file and not from what was left
// in the slots.
class FigureCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { ResetLastingState(); }

    // The figure slots a new page starts with, and frame 3 as the current one.
    static void start()
    {
        ResetLastingState();
        SettingsBlock[Slot::FigureSizeX] = 200;
        SettingsBlock[Slot::FigureSizeY] = 200;
        SettingsBlock[Slot::FigureInner] = 50;
        SettingsBlock[Slot::FigureOption] = 120;
        SettingsBlock[Slot::FigureCorners] = 5;
        SettingsBlock[Slot::FigureSizesLinked] = 1;
        // Frame 3 of a show that ends at 5 has neighbours on both sides, so a figure drawn into
        // the wrong frame can be noticed.
        CurrentKadr = 3;
        LastKadr = 5;
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that can't be opened reads as empty; the caller's size check catches that.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A failed ASSERT here leaves only this helper, not the test that called it; the test is
        // still marked as failed. The size check catches a partial write.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FigureCommandsTest, EachKindDrawsItsFigureIntoTheCurrentFrameAsOneUndoStep)
{
    // Kinds count from 1 because 0 means no figure, the value figure.off leaves in the slot. The
    // kind is also the index of its command's name.
    for (int kind = 1; kind <= 8; ++kind) {
        SCOPED_TRACE(FigureKindCommands[kind]);
        // The generator itself on the same start, at a density that is not the bar's default.
        start();
        FigurePage().density = 120;
        // The generator is called directly, so the kind is stored by hand. The whole settings
        // block is compared later, and the command stores the kind as well.
        SettingsBlock[Slot::FigureKind] = kind;
        ASSERT_TRUE(GreateFigureOfKind(kind, 120));
        const FrameBytes expected = FrameOf(3);
        const std::vector<int32_t> expectedSlots(SettingsBlock, SettingsBlock + SettingsSlotCount);

        // A second start wipes the generator's drawing and the history, so the command works from
        // the same slots and its step is the only one counted. The density 120 must now come from
        // the page, as the command gets no argument.
        start();
        FigurePage().density = 120;
        const FrameBytes before = FrameOf(3);
        QSignalSpy spy(&Document(), &ShowDocument::changed);
        ASSERT_TRUE(Commands().run(QString::fromLatin1(FigureKindCommands[kind])));
        EXPECT_EQ(FrameOf(3), expected);
        EXPECT_GT(KadrLeng(3), 0);
        EXPECT_EQ(std::vector<int32_t>(SettingsBlock, SettingsBlock + SettingsSlotCount), expectedSlots);
        // Neither neighbour has been written since the reset, so they are equal unless the command
        // drew into one of them.
        EXPECT_EQ(FrameOf(2), FrameOf(4)) << "only the current frame is drawn into";
        EXPECT_EQ(TakeFigureMade() != nullptr, true);

        ASSERT_EQ(spy.count(), 1) << "one change for the whole command";
        const auto what = spy.at(0).at(0).value<ShowChanges>();
        EXPECT_TRUE(what.has(ShowPart::Figures));
        EXPECT_TRUE(what.has(ShowPart::Frames));
        EXPECT_EQ(what.firstKadr, 3);
        EXPECT_EQ(what.lastKadr, 3);

        ASSERT_EQ(Document().history().undoCount(), 1);
        EXPECT_STREQ(Document().history().undoName(), "Фигуры");
        ASSERT_TRUE(Document().history().undo());
        EXPECT_EQ(FrameOf(3), before);
        // The kind slot goes back to 0 with the frame, which shows that the one step holds the
        // settings as well as the points.
        EXPECT_EQ(SettingsBlock[Slot::FigureKind], 0);
    }
}

TEST_F(FigureCommandsTest, NoFigureKindDrawsNothingAndSaysNothing)
{
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.circle")));
    const FrameBytes circle = FrameOf(3);
    (void)TakeFigureMade();
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.off")));
    EXPECT_EQ(SettingsBlock[Slot::FigureKind], 0);
    EXPECT_EQ(FrameOf(3), circle) << "the drawn figure stays";
    // The circle's figure was taken above, so anything found here would have been made by
    // figure.off.
    EXPECT_EQ(TakeFigureMade(), nullptr);
    EXPECT_FALSE(StepDinamicFigure()) << "nothing animates without a kind";
}

TEST_F(FigureCommandsTest, ChannelCommandsSetToggleAndSwitchOffOnlyTheirChannel)
{
    struct Case {
        CommandArgs args;
        bool before, after;
    };
    // An argument sets the channel to its value; no argument toggles it. The two empty cases
    // therefore start from opposite states and end in opposite states.
    const Case cases[] = {{{true}, false, true}, {{false}, true, false}, {{}, false, true}, {{}, true, false}};
    for (int c = 0; c < DinamicChannelCount; ++c) {
        for (const Case& k : cases) {
            SCOPED_TRACE(DinamicChannelCommands[c]);
            // Resetting the page for each case leaves the other channels off, which is why the
            // loop below can expect false for every channel but c.
            ResetFigurePage();
            FigurePage().channels[c].on = k.before;
            QSignalSpy spy(&Document(), &ShowDocument::changed);
            ASSERT_TRUE(Commands().run(QString::fromLatin1(DinamicChannelCommands[c]), k.args));
            for (int other = 0; other < DinamicChannelCount; ++other)
                EXPECT_EQ(FigurePage().channels[other].on, other == c ? k.after : false) << other;
            ASSERT_EQ(spy.count(), 1);
            EXPECT_TRUE(spy.at(0).at(0).value<ShowChanges>().has(ShowPart::Figures));
        }
    }
    for (DinamicChannelBars& ch : FigurePage().channels)
        ch.on = true;
    // The value 17 is a marker: offAll may clear only the on flags, so the speed has to survive
    // it.
    FigurePage().channels[ChannelY].speed = 17;
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.offAll")));
    for (const DinamicChannelBars& ch : FigurePage().channels)
        EXPECT_FALSE(ch.on);
    EXPECT_EQ(FigurePage().channels[ChannelY].speed, 17) << "the bars stay";
}

TEST_F(FigureCommandsTest, TheAnimatedFigureMovesOnlyChannelsThatAreOnInOneStep)
{
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.circle")));
    const FrameBytes circle = FrameOf(3);
    const int stepsBefore = Document().history().undoCount();
    // The result says that a figure kind is chosen, not that something moved: with no channel on
    // it is true and the size stays at 200.
    EXPECT_TRUE(StepDinamicFigure());
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeX], 200) << "no channel is on";
    FigurePage().channels[ChannelX].on = true;
    for (int t = 0; t < 5; ++t)
        ASSERT_TRUE(StepDinamicFigure());
    EXPECT_LT(SettingsBlock[Slot::FigureSizeX], 200);
    // The sizes are linked in start(), yet Y stays at 200 while X shrinks, so the animation moves
    // its own channel without applying the link.
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeY], 200);
    EXPECT_NE(FrameOf(3), circle) << "the circle is redrawn at its new size";
    // Six calls were made, one idle and five that moved X, and together they add one step. A
    // single undo therefore returns to the circle at size 200.
    EXPECT_EQ(Document().history().undoCount(), stepsBefore + 1) << "the ticks are one step";
    ASSERT_TRUE(Document().history().undo());
    EXPECT_EQ(FrameOf(3), circle);
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeX], 200);
}

TEST_F(FigureCommandsTest, TheColourCommandSetsTheDrawingColourAndNeedsAColour)
{
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    EXPECT_FALSE(Commands().run(QStringLiteral("figure.colour"))) << "without a window nobody chooses";
    // An invalid QColor is refused just like a missing one, and neither refusal sends a change.
    EXPECT_FALSE(Commands().run(QStringLiteral("figure.colour"), {QColor()}));
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.colour"), {QColor(12, 34, 56)}));
    EXPECT_EQ(Document().drawingColour(), (PointColour{12, 34, 56, false}));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).value<ShowChanges>().has(ShowPart::Colour));
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.circle")));
    // The colour reaches the frame only when a figure is drawn; the first point's attribute
    // decodes to the colour set before the circle.
    EXPECT_EQ(DecodeAttr(KadrAttr(3)[0]), (PointColour{12, 34, 56, false}));
}

TEST_F(FigureCommandsTest, AnEffectFileRoundTripsThePageAndItsKindWithoutDrawingTheNewKind)
{
    FigurePageValues& page = FigurePage();
    // The page values are mostly distinct, so a field stored in another one's place shows up. Only
    // the two sizes match, since they are linked.
    page.density = 77;
    page.sizeX = 150;
    page.sizeY = 150;
    page.inner = 33;
    page.option = 44;
    page.corners = 7;
    // The order is on, speed, lower, upper: this channel is on, with speed 9 and a range of 40 to
    // 180.
    page.channels[ChannelX] = {true, 9, 40, 180};
    page.channels[ChannelKolvo] = {true, 2, 3, 11};
    page.channels[ChannelCorner] = {false, 4, 3, 222}; // the lower corner shift comes back as the count's
    // The kind is set without drawing, so frame 3 holds no figure while the file still records
    // kind 5.
    SettingsBlock[Slot::FigureKind] = 5;
    const QString file = dir.filePath(QStringLiteral("setup.fls"));
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.saveSetup"), {file}));
    const QByteArray bytes = readFile(file);
    ASSERT_EQ(bytes.size(), EffectFileSize);
    // Decoding the saved bytes directly checks the writer by itself; otherwise a save and a load
    // that shared the same mistake would agree with each other.
    const EffectSetup saved = DecodeEffectSetup(reinterpret_cast<const uint8_t*>(bytes.constData()));
    EXPECT_EQ(saved.density, 77);
    EXPECT_EQ(saved.corners, 7);
    EXPECT_EQ(saved.kind, 5);
    EXPECT_EQ(saved.channels[ChannelX].upper, 180);

    start();
    const FrameBytes empty = FrameOf(3);
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.loadSetup"), {file}));
    EXPECT_EQ(FigurePage().density, 77);
    EXPECT_EQ(FigurePage().sizeX, 150);
    EXPECT_EQ(FigurePage().sizeY, 150);
    EXPECT_EQ(FigurePage().inner, 33);
    EXPECT_EQ(FigurePage().option, 44);
    EXPECT_EQ(FigurePage().corners, 7);
    EXPECT_TRUE(FigurePage().channels[ChannelX].on);
    EXPECT_EQ(FigurePage().channels[ChannelX].speed, 9);
    EXPECT_EQ(FigurePage().channels[ChannelCorner].lower, 3);
    EXPECT_EQ(SettingsBlock[Slot::FigureKind], 5);
    // Loading has to fill both places: the page values checked above and the settings slots the
    // generators work from.
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeX], 150);
    EXPECT_EQ(SettingsBlock[Slot::FigureCorners], 7);
    EXPECT_EQ(FrameOf(3), empty) << "the kind chosen before (none) redraws, not the loaded one";
    EXPECT_STREQ(Document().history().undoName(), "Загрузить эффект");
    EXPECT_EQ(Document().history().undoCount(), 1);
}

TEST_F(FigureCommandsTest, LoadingRedrawsTheKindChosenBeforeAtTheLoadedSizes)
{
    EffectSetup s;
    s.density = 55;
    // The sizes differ on purpose. With the link on, X is set to 90 and then follows Y, so both
    // end at 60.
    s.sizeX = 90;
    s.sizeY = 60;
    s.inner = 50;
    s.option = 120;
    s.corners = 5;
    s.kind = 3;
    for (int c = 0; c < DinamicChannelCount; ++c)
        s.channels[c] = FigurePageValues{}.channels[c];
    uint8_t block[EffectFileSize] = {};
    EncodeEffectSetup(s, block);
    const QString file = dir.filePath(QStringLiteral("sizes.fls"));
    writeFile(file, QByteArray(reinterpret_cast<const char*>(block), EffectFileSize));

    // Linked sizes follow each other as the bars do: both end at the Y size.
    SettingsBlock[Slot::FigureKind] = 1;
    SettingsBlock[Slot::FigureSizeX] = 60;
    SettingsBlock[Slot::FigureSizeY] = 60;
    GreateCucle();
    const FrameBytes circle = FrameOf(3);

    start();
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.circle")));
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.loadSetup"), {file}));
    // The order matters here: the redraw uses the circle chosen earlier, and only the stored kind
    // becomes the file's 3. Frame 3 must match the circle above, not figure 3.
    EXPECT_EQ(SettingsBlock[Slot::FigureKind], 3);
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeX], 60);
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeY], 60);
    EXPECT_EQ(FrameOf(3), circle);
}

TEST_F(FigureCommandsTest, ShortMissingAndUnnamedEffectFilesAreRefusedAndChangeNothing)
{
    const QString shortFile = dir.filePath(QStringLiteral("short.fls"));
    // Every byte is 9, so values taken from this file in spite of its length would replace the
    // density 99 set below.
    writeFile(shortFile, QByteArray(100, char(9)));
    struct Case {
        const char* what;
        CommandArgs args;
        QString message; // part of what the host is told; empty: nothing
    };
    const Case cases[] = {
        {"short", {shortFile}, QStringLiteral("в файле 100 байт, а нужно 256")},
        {"missing", {dir.filePath(QStringLiteral("none.fls"))}, QStringLiteral("none.fls")},
        {"unnamed", {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        FigurePage().density = 99;
        // The host's list is not cleared between cases, so each one compares with the count taken
        // just before its own command.
        const qsizetype told = Commands().host().messages.size();
        EXPECT_FALSE(Commands().run(QStringLiteral("figure.loadSetup"), c.args));
        EXPECT_EQ(FigurePage().density, 99);
        EXPECT_EQ(SettingsBlock[Slot::FigureKind], 0);
        // An empty argument list is the unnamed case, refused before a step begins. The short and
        // missing files leave one step even though the load fails.
        EXPECT_EQ(Document().history().undoCount(), c.args.isEmpty() ? 0 : 1) << "a named file's step, as ever";
        const QStringList& messages = Commands().host().messages;
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages.size(), told);
        } else {
            ASSERT_EQ(messages.size(), told + 1);
            EXPECT_TRUE(messages.last().contains(c.message)) << messages.last().toStdString();
        }
    }
    const qsizetype told = Commands().host().messages.size();
    // The folder does not exist, so the file can't be created and the host gets one message.
    // Saving without a name is refused as well.
    EXPECT_FALSE(Commands().run(QStringLiteral("figure.saveSetup"), {dir.filePath(QStringLiteral("no/such/dir/x.fls"))}));
    EXPECT_EQ(Commands().host().messages.size(), told + 1);
    EXPECT_FALSE(Commands().run(QStringLiteral("figure.saveSetup")));
}

TEST_F(FigureCommandsTest, TheCommandsCarryTheirButtonsAndMenuItems)
{
    // Several controls may lead to one command, as SpeedButtonCucle and itemCircle both do to
    // figure.circle, so the table is keyed by control.
    const struct {
        const char* control;
        const char* id;
    } controls[] = {
        {"SpeedButtonOffMade", "figure.off"},      {"SpeedButtonCucle", "figure.circle"},
        {"itemCircle", "figure.circle"},           {"itemSpiral", "figure.spiral"},
        {"itemLines", "figure.hotLine"},           {"itemGrids", "figure.grid"},
        {"itemPolygons", "figure.polygon"},        {"itemStars", "figure.star"},
        {"itemRays", "figure.rays"},               {"SpeedButtonMadeSinus", "figure.sinus"},
        {"SpeedButtonOffall", "figure.offAll"},    {"SpeedButtonSaveeffect", "figure.saveSetup"},
        {"SpeedButtonLoadEffect", "figure.loadSetup"}, {"SpeedButtonFigureColour", "figure.colour"},
        {"SpeedButtonSpeedkolvo", "figure.dinamic.kolvo"},
    };
    for (const auto& c : controls) {
        const Command* command = Commands().forControl(QString::fromLatin1(c.control));
        ASSERT_NE(command, nullptr) << c.control;
        EXPECT_EQ(command->id, QString::fromLatin1(c.id)) << c.control;
    }
    EXPECT_EQ(Commands().forControl(QStringLiteral("itemToTape")), nullptr) << "shown only";
    EXPECT_EQ(Commands().find(QStringLiteral("figure.circle"))->textTranslated(), QStringLiteral("Круг"));
    EXPECT_EQ(Commands().find(QStringLiteral("figure.spiral"))->hintTranslated(), QStringLiteral("Создать Спираль"));
}
