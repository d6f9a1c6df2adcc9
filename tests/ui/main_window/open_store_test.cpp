// Open of a small show after a large one, through the real window: the store
// past the show's words reads as a cleared store (zero points, attributes lit in
// the drawing colour) for every command that reaches there, and holds no memory
// of its own in the start colour.
#include "core/drawing_colour.h"
#include "core/show_file.h"
#include "core/store.h"
#include "support/app_fixture.h"
#include "support/resident_pages.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

class OpenStoreTest : public AppFixture {
protected:
    void click(const char* name) { find<TSpeedButton>(QString::fromLatin1(name))->click(); }
    // Every slot and attribute of the store written with something else than a
    // cleared store holds, as a 1000-frame show in colours leaves it.
    void FillWholeStore()
    {
        for (int i = SettingsSlotCount; i < TapeSlotCount; ++i)
            Tape[i] = int32_t(uint32_t(i) * 2654435761u) | 1;
        std::fill(std::begin(TapeAttr), std::end(TapeAttr), EncodeAttr({1, 2, 3, true}));
        LastKadr = MaxKadrIndex;
        form->MarkShowSaved(); // Open asks nothing
    }
    // Opens a show of `frames` frames (frame k's point 0 at x = k + 1) as the user does.
    void openShow(int frames)
    {
        std::vector<int32_t> tape(TapeSlotCount, 0);
        for (int k = 0; k < frames; ++k) {
            tape[KadrBase(k)] = (k + 1) * 65536;
            tape[KadrBase(k) + LengSlot] = 5;
        }
        const QString file = path(QStringLiteral("small.alz"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeShow(tape.data(), frames - 1));
        f.close();
        dialogs.answerFile(file);
        click("SpeedButtonLoadTape");
        ASSERT_EQ(LastKadr, frames - 1);
    }
    static bool ClearedFrom(int k)
    {
        return std::all_of(Tape + KadrBase(k), std::end(Tape), [](int32_t v) { return v == 0; })
               && std::all_of(KadrAttr(k), std::end(TapeAttr), [](PointAttr a) { return a == DrawingAttr; });
    }
};

TEST_F(OpenStoreTest, TheStorePastASmallShowReadsClearedInTheDrawingColour)
{
    for (const PointColour colour : {StartColour, PointColour{255, 0, 0, false}}) {
        SCOPED_TRACE(colour.r);
        SetDrawingColour(colour);
        FillWholeStore();
        openShow(10);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(Kadr(k)[0], (k + 1) * 65536);
            EXPECT_EQ(Kadr(k)[1], 0) << "the file's zero, not the old show's value";
            EXPECT_EQ(KadrLeng(k), 5);
            EXPECT_TRUE(std::all_of(KadrAttr(k), KadrAttr(k + 1), [](PointAttr a) { return a == DrawingAttr; }));
        }
        EXPECT_TRUE(ClearedFrom(10));
    }
    ResetDrawingColour();
}

TEST_F(OpenStoreTest, ASmallShowHoldsOnlyItsOwnFramesInMemory)
{
    FillWholeStore();
    openShow(10);
    // The frames after the show: their pages were given back, not written with zeros.
    const size_t bytesAfter = sizeof(int32_t) * size_t(TapeSlotCount - KadrBase(11));
    EXPECT_EQ(ResidentPages(Kadr(11), bytesAfter), 0u);
    EXPECT_EQ(ResidentPages(KadrAttr(11), sizeof(PointAttr) * size_t(TapeAttrCount - 11 * KadrAttrCount)), 0u);
}

TEST_F(OpenStoreTest, CommandsThatReachPastTheShowFindClearedFrames)
{
    FillWholeStore();
    openShow(3);
    // The frame bar onto a frame past the show: the working frame is a cleared one.
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(90);
    ASSERT_EQ(CurrentKadr, 90);
    EXPECT_TRUE(std::all_of(MadeBuffer, MadeBuffer + KadrSlotCount, [](int32_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(MadeAttr, MadeAttr + KadrAttrCount, [](PointAttr a) { return a == DrawingAttr; }));
    // "Delete past the last frame" and the undo of it see the same zeros.
    click("SpeedButtonDelUpMax");
    EXPECT_TRUE(ClearedFrom(3));
    click("SpeedButtonUndo");
    EXPECT_EQ(LastKadr, 2);
    EXPECT_TRUE(ClearedFrom(3));
    EXPECT_EQ(Kadr(2)[0], 3 * 65536);
}

} // namespace
