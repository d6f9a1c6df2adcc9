// The "Teкст" page through the real main window: typed lines are drawn into
// the current frame at once and follow the page's controls, a whole edit is
// one undo step, the scroller runs the text over the range's frames, and the
// order button shortens the current frame's blanked travel.
#include "support/app_fixture.h"
#include "support/window_parts.h"

#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "import/frame_fitting.h"
#include "import/import_commands.h"
#include "import/path_order.h"
#include "audio/show_clock.h"
#include "core/settings_slots.h"
#include "timeline/show_player.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/timeline_model.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <array>
#include <cstring>

namespace {
// Checks the text page by filling its controls and comparing the show's frames with frames made
// directly by the text and ordering functions. Expected draws a text into a Frame of its own, and
// FrameIs compares that with the show's memory. Other tests write strokes straight into a frame,
// or import files, and then press the page's buttons. Frame ranges are set counting from 1 while
// Kadr counts from 0, so a range of 2 to 11 means frames 1 to 10.
struct Frame {
    std::array<int32_t, KadrSlotCount> slots{};
    std::array<PointAttr, KadrAttrCount> attrs{};
};

// The arguments are taken by position: text, font, size, spacing, alignment. Unlike an imported
// drawing the result is neither fitted nor reordered here, so the page has to write the drawing
// just as it comes.
Frame Expected(const QVariantList& args)
{
    TextRequest r;
    r.text = args[0].toString();
    r.font = args[1].toString();
    r.size = args[2].toDouble();
    r.spacing = args[3].toDouble();
    r.alignment = TextAlignment(args[4].toInt());
    Frame f;
    WriteDrawingIntoFrame(DrawTextRequest(r).drawing, f.slots.data(), f.attrs.data());
    return f;
}

// The whole arrays are compared, so points left over from a longer text beyond the new last point
// make it false.
bool FrameIs(int k, const Frame& f)
{
    return std::memcmp(Kadr(k), f.slots.data(), sizeof f.slots) == 0 &&
           std::memcmp(KadrAttr(k), f.attrs.data(), sizeof f.attrs) == 0;
}
} // namespace

class TextPageTest : public AppFixture {};

TEST_F(TextPageTest, TypedLinesFollowTheControlsLiveAndAreOneUndoStep)
{
    find<QTabWidget>(QStringLiteral("PageControlMade"))->setCurrentWidget(find(QStringLiteral("TabSheetText")));
    auto* memo = find<QPlainTextEdit>(QStringLiteral("MemoText"));
    auto* font = find<QComboBox>(QStringLiteral("ComboBoxTextFont"));
    auto* size = find<QSpinBox>(QStringLiteral("SpinEditTextSize"));
    auto* align = find<QComboBox>(QStringLiteral("ComboBoxTextAlign"));
    ASSERT_TRUE(memo && font && size && align);
    // The expected argument lists below name this font, so the start-up choice is settled first.
    ASSERT_EQ(font->currentData().toString(), QStringLiteral("hershey:cyrillic"));
    // A copy of the untouched frame, made in a lambda so that it can be const.
    const Frame empty = [] { Frame f; std::memcpy(f.slots.data(), Kadr(0), sizeof f.slots); std::memcpy(f.attrs.data(), KadrAttr(0), sizeof f.attrs); return f; }();
    // Nine separate edits, the line break among them; the single undo at the end has to take back
    // all of these and the three control changes.
    for (QChar c : QStringLiteral("ЛАЗЕР\nшоу"))
        memo->insertPlainText(QString(c)); // typed one key after another
    // Size 20, spacing 0 and alignment 1 are not set by the test: they have to match what the page
    // starts with.
    const QVariantList typed{QStringLiteral("ЛАЗЕР\nшоу"), QStringLiteral("hershey:cyrillic"), 20, 0, 1};
    EXPECT_TRUE(FrameIs(0, Expected(typed)));
    // Guards against a hollow success, since two frames without text would be equal as well.
    EXPECT_GT(KadrLeng(0), 50);
    struct Change {
        const char* what;
        std::function<void()> apply;
        QVariantList args;
    };
    // The changes add up: each argument list keeps the values set by the entries before it, so
    // their order matters.
    const Change changes[] = {
        {"size", [&] { size->setValue(35); }, {typed[0], typed[1], 35, 0, 1}},
        {"alignment", [&] { align->setCurrentIndex(2); }, {typed[0], typed[1], 35, 0, 2}},
        {"font", [&] { font->setCurrentIndex(font->findData(QStringLiteral("hershey:futural"))); }, {typed[0], QStringLiteral("hershey:futural"), 35, 0, 2}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_TRUE(FrameIs(0, Expected(c.args)));
    }
    // The whole edit goes back in one step.
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_TRUE(FrameIs(0, empty));
}

TEST_F(TextPageTest, TheScrollerRunsTheTextOverTheRangesFrames)
{
    find<QPlainTextEdit>(QStringLiteral("MemoText"))->setPlainText(QStringLiteral("ОРВ"));
    Document().setRange(ShowRange{2, 11, 20});
    find<QToolButton>(QStringLiteral("ButtonTextScroll"))->click();
    EXPECT_GE(LastKadr, 10);
    // The text moves right to left: the lit points' mean X falls from frame to frame.
    double previous = 2e9;
    int lit = 0;
    for (int k = 1; k <= 10; ++k) {
        double sum = 0;
        int n = 0;
        // The length is the index of the last point, hence the inclusive end; it is bounded before
        // it is used to index the arrays.
        for (int j = 0; j <= BoundedLeng(KadrLeng(k)); ++j)
            if (!AttrBlanked(KadrAttr(k)[j])) {
                sum += Kadr(k)[2 * j];
                ++n;
            }
        // A frame in which the text is wholly out of view has no lit points, and its mean would
        // divide by zero.
        if (n == 0)
            continue;
        ++lit;
        EXPECT_LT(sum / n, previous) << k;
        previous = sum / n;
        // Blanked points are held to the limit too. Widening to 64 bits first keeps abs defined
        // even for the smallest 32-bit value.
        for (int j = 0; j <= KadrLeng(k); ++j)
            ASSERT_LE(std::abs(int64_t(Kadr(k)[2 * j])), 1'000'000'000);
    }
    // Frames without light were skipped above, so this makes sure that the falling mean was seen
    // on enough of the ten.
    EXPECT_GE(lit, 6);
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    // Frame 5 lies in the middle of the range; a single undo has to empty it along with the rest.
    EXPECT_EQ(KadrLeng(5), 0);
}

TEST_F(TextPageTest, TheScrollerGoesOntoTheTimelineAtThePlayHead)
{
    find<QPlainTextEdit>(QStringLiteral("MemoText"))->setPlainText(QStringLiteral("ОРВ"));
    Document().setRange(ShowRange{5, 14, 20});
    Player().clock().seek(3.25);
    // The interval is in milliseconds, so this is frames per second. An interval of 50 would give
    // 20, and a clip of ten frames would last half a second.
    const double rate = 1000.0 / ShowPlayer::tapeInterval(SettingsBlock[Slot::PlaybackPeriod]);
    auto* button = find<QToolButton>(QStringLiteral("ButtonTextToTimeline"));
    ASSERT_TRUE(button);
    button->click();
    // The scroller in frames 4 .. 13, and a clip of them from the play head on, at the tape's rate.
    EXPECT_GE(LastKadr, 13);
    // The sizes are asserted, not just expected, because the elements are indexed right after.
    ASSERT_EQ(ShowTimeline().timeline().tracks.size(), 1u);
    ASSERT_EQ(ShowTimeline().timeline().tracks[0].clips.size(), 1u);
    // Taken by value, so the clip stays usable when later clicks change the timeline.
    const TimelineClip clip = ShowTimeline().timeline().tracks[0].clips[0];
    EXPECT_DOUBLE_EQ(clip.start, 3.25);
    EXPECT_DOUBLE_EQ(clip.length, 10 / rate);
    EXPECT_EQ(clip.fromKadr, 4);
    EXPECT_EQ(clip.toKadr, 13);
    EXPECT_FALSE(clip.loop);
    // Frame by frame the timeline plays the scroller's frames in order.
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        // Looks at the middle of each frame's time, half a frame in, so rounding at a border
        // cannot pick the neighbour.
        const TimelineFrame f = FrameAt(ShowTimeline().timeline(), 3.25 + (k + 0.5) / rate, LastKadr);
        EXPECT_EQ(f.source, TimelineFrame::Source::Kadr);
        EXPECT_EQ(f.kadr, 4 + k);
    }
    // Just before the clip starts at 3.25 the timeline has nothing to show.
    EXPECT_EQ(FrameAt(ShowTimeline().timeline(), 3.2, LastKadr).source, TimelineFrame::Source::None);
    // Once more at the same place: the first track is taken there, so a second one.
    button->click();
    // A clip is not laid over another on the same track; the new one starts at the same time on a
    // track of its own.
    ASSERT_EQ(ShowTimeline().timeline().tracks.size(), 2u);
    EXPECT_DOUBLE_EQ(ShowTimeline().timeline().tracks[1].clips.at(0).start, 3.25);
    // An empty text puts nothing anywhere.
    find<QPlainTextEdit>(QStringLiteral("MemoText"))->clear();
    button->click();
    EXPECT_EQ(ShowTimeline().timeline().tracks.size(), 2u);
    // The track count alone would miss a clip added to an existing track, so the clips are counted
    // too.
    EXPECT_EQ(ShowTimeline().timeline().tracks[0].clips.size() + ShowTimeline().timeline().tracks[1].clips.size(), 2u);
    Player().clock().seek(0);
}

TEST_F(TextPageTest, TheOrderButtonShortensTheCurrentFramesTravel)
{
    // Twenty short strokes zig-zagging from one side to the other.
    int32_t* f = Kadr(0);
    PointAttr* a = KadrAttr(0);
    for (int i = 0; i < 20; ++i) {
        // The strokes alternate sides and move outwards: -100000000, 140000000, -180000000 and so
        // on up to 860000000. Drawn in this order the jumps add up to about 18.2e9 in X, while one
        // sweep from the leftmost to the rightmost needs only 1.68e9.
        const int32_t x = (i % 2 ? 1 : -1) * (100'000'000 + 40'000'000 * i);
        for (int p = 0; p < 2; ++p) {
            f[2 * (2 * i + p)] = x;
            f[2 * (2 * i + p) + 1] = p * 30'000'000;
            // The first point of a stroke is blanked and the second lit, so the beam jumps dark to
            // the start and draws only the stroke itself.
            a[2 * i + p] = EncodeAttr(PointColour{255, 0, 0, p == 0});
        }
    }
    // Twenty strokes of two points are 40 points, and the last one has index 39.
    f[LengSlot] = 39;
    // The points were written past the document, so it has to be told which frames changed before
    // a command works on them.
    Document().noteKadrs(0, 0);
    std::array<int32_t, KadrSlotCount> before;
    std::memcpy(before.data(), f, sizeof before);
    std::array<PointAttr, KadrAttrCount> beforeAttrs;
    std::memcpy(beforeAttrs.data(), a, sizeof beforeAttrs);
    // The ordering runs on copies here, only for its measure of the travel; the show's frame keeps
    // the bad order for the button to improve.
    const double travelBefore = OptimiseFrameOrder(before.data(), beforeAttrs.data()).travelBefore;
    find<QToolButton>(QStringLiteral("ButtonOptimiseOrder"))->click();
    // The copies were reordered by the measuring, so they are filled again with what the button
    // left.
    std::memcpy(before.data(), f, sizeof before);
    std::memcpy(beforeAttrs.data(), a, sizeof beforeAttrs);
    const PathOrderReport again = OptimiseFrameOrder(before.data(), beforeAttrs.data());
    // The travel before this second ordering is the travel after the button's. At most half may
    // remain, and the 20 paths show that no stroke was lost or joined to another.
    EXPECT_LT(again.travelBefore, travelBefore / 2);
    EXPECT_EQ(again.paths, 20);
}

TEST_F(TextPageTest, TheFrameMenusItemOrdersTheFrameAndSaysTheTravelBeforeAndAfter)
{
    // Twelve short strokes zig-zagging from one side to the other.
    int32_t* f = Kadr(0);
    PointAttr* a = KadrAttr(0);
    for (int i = 0; i < 12; ++i)
        for (int p = 0; p < 2; ++p) {
            f[2 * (2 * i + p)] = (i % 2 ? 1 : -1) * (100'000'000 + 60'000'000 * i);
            f[2 * (2 * i + p) + 1] = p * 30'000'000;
            a[2 * i + p] = EncodeAttr(PointColour{0, 255, 0, p == 0});
        }
    // Twelve strokes of two points, so the last index is 23.
    f[LengSlot] = 23;
    Document().noteKadrs(0, 0);
    std::array<int32_t, KadrSlotCount> source;
    std::array<PointAttr, KadrAttrCount> sourceAttrs;
    // The source order is kept twice over: to work out the expected result and to check the undo.
    std::memcpy(source.data(), f, sizeof source);
    std::memcpy(sourceAttrs.data(), a, sizeof sourceAttrs);
    QAction* item = form->action(QStringLiteral("itemOptimiseOrder"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->parent()->objectName(), QStringLiteral("MenuKadr"));
    EXPECT_EQ(item->text(), QStringLiteral("Оптимизировать порядок"));
    item->trigger();
    // The status line: the paths and the blanked travel before and after, in
    // percent of the picture's half width, as the order measures them.
    std::array<int32_t, KadrSlotCount> copy = source;
    std::array<PointAttr, KadrAttrCount> copyAttrs = sourceAttrs;
    const PathOrderReport r = OptimiseFrameOrder(copy.data(), copyAttrs.data());
    // Asserted first, so that the two percentages in the status line really differ and cannot be
    // swapped unnoticed.
    ASSERT_LT(r.travelAfter, r.travelBefore / 2);
    // The half width is 1000000000, so dividing by 1e7 gives percent of it: a travel of 2.5e9
    // reads as 250. The numbers are rounded to whole percents, as in the window.
    EXPECT_EQ(StatusPanel(form, 6), QStringLiteral(" Порядок: 12 линий, холостой ход %1 % → %2 %")
                                        .arg(r.travelBefore / 1e7, 0, 'f', 0).arg(r.travelAfter / 1e7, 0, 'f', 0));
    // The menu item must give the very order of a direct call, not merely one as short.
    EXPECT_EQ(std::memcmp(f, copy.data(), sizeof copy), 0);
    // One step back gives the source order.
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_EQ(std::memcmp(f, source.data(), sizeof source), 0);
    EXPECT_EQ(std::memcmp(a, sourceAttrs.data(), sizeof sourceAttrs), 0);
}

TEST_F(TextPageTest, TheImportButtonsFillTheCurrentFrameAndTheRange)
{
    // A drawing into the current frame.
    const QString svg = path(QStringLiteral("ring.svg"));
    {
        QFile f(svg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"red\" fill=\"none\"/></svg>");
    }
    dialogs.answerFile(svg);
    find<QToolButton>(QStringLiteral("ButtonImportDrawing"))->click();
    // The import window shows the drawing; its OK imports it.
    auto* importForm = form->findChild<QDialog*>(QStringLiteral("ImportDrawingForm"));
    ASSERT_TRUE(importForm);
    importForm->findChild<QPushButton*>(QStringLiteral("ButtonImportOk"))->click();
    EXPECT_GT(KadrLeng(0), 10);
    // Point 2 is past the start, where the beam may still be blanked, so it has to be lit and in
    // the file's red.
    EXPECT_EQ(DecodeAttr(KadrAttr(0)[2]), (PointColour{255, 0, 0, false}));
    // A video of five frames into the range 3 .. 12: five frames written.
    const QString video = path(QStringLiteral("square.mkv"));
    // Needs ffmpeg on the path; execute also returns a non-zero value if it cannot be started.
    // Five frames a second for one second make the five frames. The black square moves from x 5 to
    // 37 and, 20 wide, stays inside the 80 pixels. FFV1 is lossless, so its edges stay sharp for
    // tracing.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("color=white:s=80x60:r=5:d=1"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=black:s=20x20:r=5:d=1"),
                                 QStringLiteral("-filter_complex"), QStringLiteral("[0][1]overlay=x='5+t*40':y=20"),
                                 QStringLiteral("-c:v"), QStringLiteral("ffv1"), video}),
              0);
    Document().setRange(ShowRange{3, 12, 20});
    dialogs.answerFile(video);
    find<QToolButton>(QStringLiteral("ButtonImportVideo"))->click();
    // The range starts at frame 2 counted from 0, so the five pictures go to frames 2 to 6.
    for (int k = 2; k < 7; ++k)
        EXPECT_GT(KadrLeng(k), 3) << k;
    // The range would reach to frame 11, but the import stops when the video ends, and the show's
    // last frame is the last one written.
    EXPECT_EQ(KadrLeng(7), 0);
    EXPECT_EQ(LastKadr, 6);
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_EQ(KadrLeng(4), 0);
}
