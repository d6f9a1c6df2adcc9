// Colour and blanking through the real window: the frame commands carry them
// with the points, morphing blends them, "Перекрасить" and the drawing colour
// (its button, its file, generated and loaded frames), and the .alz warning.
#include "core/drawing_colour.h"
#include "core/figure_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "support/app_fixture.h"
#include "ui/main_window/strip_area.h"
#include "ui/windows/form_tools.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <algorithm>
#include <functional>

namespace {

const PointColour Red{255, 0, 0, false};
const PointColour Blue{0, 0, 255, false};
const QString AlzWarning = QStringLiteral("Цвета и гашение в файле .alz не сохраняются. Сохранить?");

// Frame k is recognised by its tag in point 0; its attributes follow a pattern of
// its own, with every third point blanked. An all-zero frame has tag -1 and
// attributes all zero (lit in the start colour).
int32_t Tag(int k) { return 1000 + k; }
PointAttr AttrOf(int tag, int j)
{
    if (tag < 0)
        return 0;
    // The colour tells both the frame and the point: tag 3, point 5 gives red 22, green 5, blue
    // 247, blanked. Green wraps at 256, so points 5 and 261 share it. Red is at least 1 for tag 0,
    // so a tagged frame never looks like an empty one.
    return EncodeAttr({uint8_t(7 * tag + 1), uint8_t(j), uint8_t(250 - tag), j % 3 == 2});
}

int Holds(int k)
{
    const int32_t* f = Kadr(k);
    if (std::all_of(f, f + KadrSlotCount, [](int32_t v) { return v == 0; }))
        return -1;
    // Undoes Tag: 1003 in point 0 means the points of frame 3, wherever they lie now.
    return f[0] - 1000;
}

// The first point of frame k whose attribute is not that of the frame its
// points came from, or -1.
int StrayAttr(int k)
{
    // The pattern is chosen by the points found in the frame, not by its position. A frame that
    // moved together with its colours passes, and an emptied one must have all its attributes at
    // zero.
    const int tag = Holds(k);
    for (int j = 0; j < KadrAttrCount; ++j)
        if (KadrAttr(k)[j] != AttrOf(tag, j))
            return j;
    return -1;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives empty bytes, so comparing with a non-empty expectation
    // also proves that the file exists.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool AllIn(const PointAttr* attrs, int count, PointAttr a)
{
    return std::all_of(attrs, attrs + count, [a](PointAttr v) { return v == a; });
}

class ColourTest : public AppFixture {
public: // the command table drives the window through these
    // A show of frames 0 .. last, each tagged and coloured, with frame c current.
    void show(int last, int c)
    {
        for (int k = 0; k <= last; ++k) {
            Kadr(k)[0] = Tag(k);
            Kadr(k)[1] = -Tag(k);
            Kadr(k)[LengSlot] = 4;
            for (int j = 0; j < KadrAttrCount; ++j)
                KadrAttr(k)[j] = AttrOf(Tag(k) - 1000, j);
        }
        LastKadr = last;
        goTo(c);
    }
    void goTo(int c)
    {
        // Sets the number and loads the working frame together, so the commands find both in step.
        CurrentKadr = c;
        TapeToMade(c);
    }
    void click(const char* name) { find<TSpeedButton>(QString::fromLatin1(name))->click(); }
    void trigger(const char* name)
    {
        QAction* a = form->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    TSpinEdit* field(const char* name) { return find<TSpinEdit>(QString::fromLatin1(name)); }
    void chooseDrawingColour(PointColour c)
    {
        // The answer is queued before the click, because the colour dialog takes it while the
        // click is still being handled.
        dialogs.answerColour(QColor(c.r, c.g, c.b));
        click("SpeedButtonFigureColour");
    }
};

// One row of the command table. The name serves as the test's name, so it may hold only letters,
// digits and underscores.
struct FrameCommand {
    const char* name;
    std::function<void(ColourTest&)> run;
    bool framesMove; // false: every frame holds its own points again afterwards
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const FrameCommand& c, std::ostream* os) { *os << c.name; }

class FrameCommandColourTest : public ColourTest, public ::testing::WithParamInterface<FrameCommand> {};

} // namespace

TEST_P(FrameCommandColourTest, ColoursAndBlankingTravelWithTheirPoints)
{
    show(7, 3);
    GetParam().run(*this);
    bool moved = false;
    // Goes over every frame, past the show's end too, since a command can push frames there.
    // Frames 8 and up are expected to be empty.
    for (int k = 0; k < KadrCount; ++k) {
        EXPECT_EQ(StrayAttr(k), -1) << "frame " << k << " holds the points of frame " << Holds(k);
        moved |= Holds(k) != (k <= 7 ? k : -1);
    }
    // Without this a button that did nothing would pass, because untouched frames always match
    // their own colours.
    EXPECT_EQ(moved, GetParam().framesMove) << "the command acted";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FrameCommandColourTest,
    ::testing::Values(
        FrameCommand{"Cut", [](ColourTest& t) { t.click("SpeedButtonCutKadr"); }, true},
        FrameCommand{"CopyThenPaste",
                     [](ColourTest& t) {
                         // Copies frame 3, made current by show(7, 3), then pastes at frame 6.
                         t.click("SpeedButtonCopyKadrToBuff");
                         t.goTo(6);
                         t.click("SpeedButtonPasteKadr");
                         t.goTo(6);
                     },
                     true},
        FrameCommand{"CopyThenInsert",
                     [](ColourTest& t) {
                         t.goTo(6);
                         t.click("SpeedButtonCopyKadrToBuff");
                         t.goTo(1);
                         t.click("SpeedButtonPasteKadrInsert");
                         t.goTo(1);
                     },
                     true},
        FrameCommand{"Duplicate", [](ColourTest& t) { t.click("SpeedButtonDoubleKadr"); t.goTo(4); }, true},
        FrameCommand{"Delete", [](ColourTest& t) { t.click("SpeedButtonDelkadr"); }, true},
        FrameCommand{"CutThenUndo",
                     [](ColourTest& t) {
                         t.click("SpeedButtonCutKadr");
                         // Undo has to bring the colours back along with the points, so here every
                         // frame must hold its own points again.
                         t.click("SpeedButtonUndo");
                         t.goTo(3);
                     },
                     false},
        FrameCommand{"Reverse",
                     [](ColourTest& t) {
                         // The fields count frames from 1, so 2 to 7 means the frames with indexes
                         // 1 to 6.
                         t.field("SpinEditCrossBegin")->setValue(2);
                         t.field("SpinEditCrossFinish")->setValue(7);
                         t.click("SpeedButtonSwapBegEnd");
                         t.goTo(3);
                     },
                     true},
        FrameCommand{"CopyRange",
                     [](ColourTest& t) {
                         t.field("SpinEditCrossBegin")->setValue(1);
                         t.field("SpinEditCrossFinish")->setValue(3);
                         t.field("SpinEditBegKardCopy")->setValue(5);
                         t.click("SpeedButtonCopyGroup");
                         t.goTo(3);
                     },
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourTest, MorphBlendsTheColoursAndKeepsTheBlankingOfTheFirstFrame)
{
    show(4, 0);
    for (int j = 0; j < KadrAttrCount; ++j) {
        // Point 2 is blanked only in the first frame and point 3 only in the last, so the frames
        // between show which end the blanking comes from.
        KadrAttr(0)[j] = EncodeAttr({255, 0, 0, j == 2});
        KadrAttr(4)[j] = EncodeAttr({0, 0, 255, j == 3});
    }
    field("SpinEditCrossBegin")->setValue(1);
    field("SpinEditCrossFinish")->setValue(5);
    click("SpeedButtonMorfingLinear");
    // For n = 1 to 3 the exact values are 191.25, 127.5 and 63.75, rounded to 191, 128 and 64.
    // Blue rises as red falls, hence expected[4 - n]: frame 1 has red 191 and blue 64.
    const uint8_t expected[4] = {255, 191, 128, 64}; // 255 * (1 - n / 4), to the nearest
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(DecodeAttr(KadrAttr(n)[0]), (PointColour{expected[n], 0, expected[4 - n], false}));
        // 2040 is the last point the morph writes, so the blend is checked at both ends of its
        // range.
        EXPECT_EQ(DecodeAttr(KadrAttr(n)[2040]), (PointColour{expected[n], 0, expected[4 - n], false}));
        EXPECT_TRUE(AttrBlanked(KadrAttr(n)[2]));
        EXPECT_FALSE(AttrBlanked(KadrAttr(n)[3]));
    }
    EXPECT_EQ(DecodeAttr(KadrAttr(4)[3]), (PointColour{0, 0, 255, true})) << "the end frame stays";

    // Shrinking to a point gives the end frame the first frame's colours and blanking.
    click("SpeedButtonMorfingToPoint");
    EXPECT_TRUE(std::equal(KadrAttr(0), KadrAttr(0) + KadrAttrCount, KadrAttr(4)));
    for (int n = 1; n <= 3; ++n) // the morph writes points 0 .. 2040
        EXPECT_TRUE(std::equal(KadrAttr(0), KadrAttr(0) + 2041, KadrAttr(n))) << n;
}

TEST_F(ColourTest, RecolourGivesTheRangeOrTheCurrentFrameTheDrawingColourAndKeepsTheBlanking)
{
    chooseDrawingColour(Blue);
    const PointAttr blue = EncodeAttr(Blue);
    const PointAttr blueBlanked = EncodeAttr({0, 0, 255, true});
    for (const char* item : {"itemRepaintKadr", "PopurRepaintKadr"}) {
        SCOPED_TRACE(item);
        // Built anew for each menu item, or the second would find the frames already recoloured by
        // the first. The current frame 6 lies outside the range, so recolouring it by mistake
        // would show.
        show(7, 6);
        field("SpinEditCrossBegin")->setValue(2);
        field("SpinEditCrossFinish")->setValue(4);
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QStringLiteral("Перекрасить"));
        action->trigger();
        for (int k = 0; k <= 7; ++k) {
            // The fields hold 2 and 4 and count from 1, which gives indexes 1 to 3.
            const bool inRange = k >= 1 && k <= 3;
            for (int j = 0; j < KadrAttrCount; ++j) {
                const PointAttr want = !inRange ? AttrOf(k, j) : j % 3 == 2 ? blueBlanked : blue;
                // An ASSERT, so one wrong frame doesn't print a failure for each of its points.
                ASSERT_EQ(KadrAttr(k)[j], want) << "frame " << k << " point " << j;
            }
        }
    }
    EXPECT_EQ(form->action(QStringLiteral("itemRepaintKadr"))->parent()->objectName(), QStringLiteral("MenuKadr"));

    // Only frames of the show are recoloured: a range past the show's end holds
    // none of them, and the current frame is recoloured instead.
    show(7, 6);
    field("SpinEditCrossBegin")->setValue(6); // the end follows to 8, the show's end to frame 7
    form->stripArea().point(2);
    // Ends the show at the frame pointed to, index 2. The chosen range now lies wholly behind it.
    trigger("popurLastKadr");
    ASSERT_EQ(LastKadr, 2);
    goTo(1);
    trigger("itemRepaintKadr");
    EXPECT_EQ(KadrAttr(1)[0], blue);
    EXPECT_EQ(MadeAttr[0], blue) << "the working frame follows";
    // Frames 5 to 7 are inside the range but past the end of the show, so they must keep their
    // colours, as must frames 0 and 2.
    for (int k : {0, 2, 5, 6, 7})
        EXPECT_EQ(KadrAttr(k)[0], AttrOf(k, 0)) << k;
}

TEST_F(ColourTest, FiguresAreMadeInTheChosenDrawingColourWhichOutlivesARestart)
{
    EXPECT_EQ(DrawingColour(), StartColour);
    click("SpeedButtonCucle");
    EXPECT_TRUE(AllIn(KadrAttr(0), KadrAttrCount, EncodeAttr(StartColour)));

    chooseDrawingColour(Red);
    ASSERT_EQ(dialogs.colourDialogs.size(), 1);
    // The dialog must open on the colour in use, which is still the start colour.
    EXPECT_EQ(dialogs.colourDialogs[0].initial, QColor(0, 255, 0));
    EXPECT_EQ(dialogs.colourDialogs[0].title, QStringLiteral("Цвет фигуры"));
    EXPECT_EQ(DrawingColour(), Red);
    EXPECT_EQ(DecodeAttr(KadrAttr(0)[0]), StartColour) << "choosing recolours nothing";
    goTo(2);
    click("SpeedButtonStars");
    EXPECT_TRUE(AllIn(KadrAttr(2), KadrAttrCount, EncodeAttr(Red)));
    EXPECT_TRUE(AllIn(MadeAttr, KadrAttrCount, EncodeAttr(Red)));

    // No answer is queued this time, which the fixture's dialogs treat as a cancel.
    click("SpeedButtonFigureColour"); // cancelled: nothing changes
    EXPECT_EQ(DrawingColour(), Red);

    DestroyAppWindows();
    // Puts the state that outlives the windows back to its defaults. The next check confirms that
    // the colour is gone from memory, so the red found after the restart must have been stored
    // elsewhere.
    ResetLastingState();
    EXPECT_EQ(DrawingColour(), StartColour);
    CreateAppWindows();
    // The old pointer belongs to a destroyed window, and the helpers such as find and click need
    // the new one.
    form = BaseForm;
    EXPECT_EQ(DrawingColour(), Red);
    const QImage swatch = find<TSpeedButton>(QStringLiteral("SpeedButtonFigureColour"))->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(255, 0, 0));
    click("SpeedButtonSpiral");
    EXPECT_TRUE(AllIn(KadrAttr(0), KadrAttrCount, EncodeAttr(Red)));
}

TEST_F(ColourTest, TheAnimatedFigureIsMadeInTheDrawingColour)
{
    chooseDrawingColour(Blue);
    click("SpeedButtonCucle");
    click("SpeedButtonSpeedX");
    // Spoils one point, so the tick can pass only by making the whole frame again in the drawing
    // colour.
    KadrAttr(0)[5] = EncodeAttr(Red);
    // Calls the timer's handler directly, so the test gets exactly one step and doesn't wait for
    // real time.
    form->TimerEffectsTimer();
    EXPECT_TRUE(AllIn(KadrAttr(0), KadrAttrCount, EncodeAttr(Blue)));
    EXPECT_TRUE(AllIn(UsbAttr, KadrAttrCount, EncodeAttr(Blue))) << "the output frame carries the colour";
}

TEST_F(ColourTest, ShowsAndFiguresReadFromFilesAreLitInTheDrawingColour)
{
    show(2, 0);
    const QString alz = path(QStringLiteral("show.alz"));
    // Written from frames that have many colours, so the single colour found after loading can't
    // come from what was there before.
    WriteFile(alz, EncodeShow(Tape, 2));
    const QString ilz = path(QStringLiteral("figure.ilz"));
    WriteFile(ilz, EncodeFigure(Kadr(1)));
    chooseDrawingColour(Blue);

    dialogs.answerMessage(MessageButton::Discard); // the changes made here need no saving
    dialogs.answerFile(alz);
    click("SpeedButtonLoadTape");
    ASSERT_EQ(LastKadr, 2);
    // Checks the whole attribute tape, including the frames past the end of the loaded show.
    EXPECT_TRUE(AllIn(TapeAttr, TapeAttrCount, EncodeAttr(Blue)));
    EXPECT_TRUE(AllIn(MadeAttr, KadrAttrCount, EncodeAttr(Blue)));

    // A figure inserted before frame 1 moves frames 1 and 2 up with their colours.
    show(2, 1);
    FormTools->CheckBoxInsertKadr->setChecked(true);
    dialogs.answerFile(ilz);
    click("SpeedButtonOpenInsertKadr");
    ASSERT_EQ(LastKadr, 3);
    EXPECT_TRUE(AllIn(KadrAttr(1), KadrAttrCount, EncodeAttr(Blue)));
    for (int k : {0, 2, 3})
        EXPECT_EQ(StrayAttr(k), -1) << k;
    // The old frame 1 now lies at index 2. With the colour check above, this shows that points and
    // colours moved up together.
    EXPECT_EQ(Holds(2), 1);
}

namespace {
struct SaveCase {
    const char* name;
    std::function<void()> colour; // what the show's frames hold besides the drawing colour
    bool warns;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class AlzWarningTest : public ColourTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the colour choice and the clicks need the windows.
        ColourTest::SetUp();
        chooseDrawingColour(Red);
        for (int k = 0; k <= 2; ++k) {
            CurrentKadr = k;
            click("SpeedButtonCucle");
        }
        CurrentKadr = 0;
        LastKadr = 2;
        // Runs last, on top of three circles drawn in red, so each case differs from a show that
        // needs no warning only by its own change.
        GetParam().colour();
    }
};
} // namespace

TEST_P(AlzWarningTest, WarnsOnceWhenTheFileWouldLoseColoursAndWritesOnlyOnYes)
{
    const QString file = path(QStringLiteral("out.alz"));
    // Taken before the save, so the written file is compared with the show as it was and not with
    // anything the save may have changed.
    const QByteArray expected = EncodeShow(Tape, LastKadr);

    dialogs.answerFile(file);
    // Where no warning is due this answer is never asked for, and the empty message list in the
    // other branch proves it.
    dialogs.answerMessage(MessageButton::No);
    click("SpeedButtonSaveAsTape");
    if (GetParam().warns) {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(dialogs.messages[0].text, AlzWarning);
        EXPECT_EQ(dialogs.messages[0].buttons, (QList<MessageButton>{MessageButton::Yes, MessageButton::No}));
        EXPECT_FALSE(QFile::exists(file)) << "No writes nothing";

        dialogs.answerFile(file);
        dialogs.answerMessage(MessageButton::Yes);
        click("SpeedButtonSaveAsTape");
        EXPECT_EQ(dialogs.messages.size(), 2);
    } else {
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    EXPECT_EQ(ReadFile(file), expected) << "the coordinates as always, byte for byte";
}

INSTANTIATE_TEST_SUITE_P(
    Shows, AlzWarningTest,
    ::testing::Values(SaveCase{"AllInTheDrawingColour", [] {}, false},
                      SaveCase{"ABlankedPoint", [] { KadrAttr(1)[100] = EncodeAttr({255, 0, 0, true}); }, true},
                      SaveCase{"AnotherColourAtTheLastPoint", [] { KadrAttr(2)[359] = EncodeAttr(Blue); }, true},
                      SaveCase{"OtherColoursOnlyPastLengOrPastTheShow",
                               [] {
                                   // Point 359 in the case above still warns and point 360
                                   // doesn't, so the limit lies exactly between them. Frame 3 gets
                                   // a length, so its blue point would count if the check went
                                   // past LastKadr, which is 2.
                                   KadrAttr(1)[360] = EncodeAttr(Blue);
                                   KadrAttr(3)[0] = EncodeAttr(Blue);
                                   Kadr(3)[LengSlot] = 10;
                               },
                               false},
                      SaveCase{"AFrameOfOnePointInTheStartColour", [] {
                                   // Zero attributes are the lit start colour, which differs from
                                   // the red drawing colour. With length 0 the frame has a single
                                   // point, and that alone must not warn.
                                   std::fill_n(KadrAttr(1), KadrAttrCount, 0);
                                   Kadr(1)[LengSlot] = 0;
                               },
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourTest, NoToTheColourWarningLeavesAnExistingFileAsItWas)
{
    const QString file = path(QStringLiteral("old.alz"));
    WriteFile(file, QByteArray("old contents"));
    Kadr(0)[LengSlot] = 3;
    // Point 1 lies within length 3, so its blanking would be lost and the warning is due.
    KadrAttr(0)[1] = EncodeAttr({0, 255, 0, true});
    dialogs.answerFile(file);
    // Answers are used in the order they are queued: first the question about overwriting, then
    // the one about colours. Swapped, the No would stop the save at the first question.
    dialogs.answerMessage(MessageButton::Yes); // overwrite
    dialogs.answerMessage(MessageButton::No);  // but lose the blanking: no
    click("SpeedButtonSaveAsTape");
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, AlzWarning);
    EXPECT_EQ(ReadFile(file), QByteArray("old contents"));
    // A save given up at the warning must leave the show marked as changed, or closing could drop
    // it without asking.
    EXPECT_TRUE(form->ShowModified()) << "the show is not saved";
}
