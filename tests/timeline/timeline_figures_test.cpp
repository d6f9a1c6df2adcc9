// A figure clip's frame against the figure page itself: the set-up loaded by
// "figure.loadSetup" and animated tick by tick as the page animates it gives,
// at every step, the very frame the clip draws at that step; the live figure
// state, the working frame and the current frame are left as they were; a file
// that is no set-up draws nothing; the ILDA render carries the figure.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/figure_making.h"
#include "figures/dinamic_figura.h"
#include "interchange/ilda_store.h"
#include "state/lasting_state.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/timeline_figures.h"
#include "timeline/timeline_ilda.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Drawn {
    std::vector<int32_t> slots;
    std::vector<PointAttr> attrs;
    bool operator==(const Drawn&) const = default;
};

// A frame's points and their attributes (Leng + 1 of them) and Leng itself.
Drawn PointsOf(const int32_t* slots, const PointAttr* attrs)
{
    const int count = BoundedLeng(slots[LengSlot]) + 1;
    Drawn d{std::vector<int32_t>(slots, slots + 2 * count), std::vector<PointAttr>(attrs, attrs + count)};
    d.slots.push_back(slots[LengSlot]);
    return d;
}

class TimelineFiguresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ResetLastingState(); }
    QString setup(const char* name, const EffectSetup& s) const
    {
        uint8_t block[EffectFileSize] = {};
        EncodeEffectSetup(s, block);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(block), EffectFileSize);
        return path;
    }
    // A circle whose outer sizes swing: X every tick, Y every other.
    static EffectSetup Swinging(int kind = 1)
    {
        EffectSetup s;
        s.kind = kind;
        s.density = 40;
        s.sizeX = 60;
        s.sizeY = 120;
        s.inner = 30;
        s.option = 100;
        s.corners = 6;
        s.channels[ChannelX] = {true, 1, 40, 130};
        s.channels[ChannelY] = {true, 3, 20, 200};
        s.channels[ChannelIn] = {false, 3, 20, 70};
        s.channels[ChannelKolvo] = {false, 7, 3, 9};
        s.channels[ChannelCorner] = {false, 5, 20, 200};
        return s;
    }
    QTemporaryDir dir;
};

TEST_F(TimelineFiguresTest, EachStepIsTheFrameThePageAnimatesToThere)
{
    const QString path = setup("swing.fls", Swinging());
    LastKadr = 3;
    CurrentKadr = 2;
    // The page: the set-up loaded, then its animation's ticks, the frame after each.
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.loadSetup"), {path}));
    bool made = false;
    MakeFigure(&made); // the page's figure of the set-up as it stands
    ASSERT_TRUE(made);
    std::vector<Drawn> page{PointsOf(Kadr(2), KadrAttr(2))};
    for (int tick = 1; tick <= 200; ++tick) {
        ASSERT_TRUE(StepDinamicFigure());
        page.push_back(PointsOf(Kadr(2), KadrAttr(2)));
    }
    ASSERT_NE(page[0], page[50]); // it does move

    ResetLastingState();
    LastKadr = 3;
    CurrentKadr = 1;
    Kadr(1)[0] = 777;
    MadeBuffer[0] = 555;
    SettingsBlock[Slot::FigureSizeX] = 17;
    const std::vector<int32_t> settings(SettingsBlock, SettingsBlock + SettingsSlotCount);
    FigureClipFrames figures;
    static int32_t slots[KadrSlotCount];
    static PointAttr attrs[KadrAttrCount];
    // In order, backwards, and jumping ahead.
    for (int step : {0, 1, 2, 3, 7, 50, 49, 200, 5, 120, 120}) {
        ASSERT_TRUE(figures.draw(path, step, slots, attrs)) << step;
        EXPECT_EQ(PointsOf(slots, attrs), page[size_t(step)]) << step;
    }
    EXPECT_EQ(std::vector<int32_t>(SettingsBlock, SettingsBlock + SettingsSlotCount), settings);
    EXPECT_EQ(Kadr(1)[0], 777);
    EXPECT_EQ(MadeBuffer[0], 555);
    EXPECT_EQ(DinamicCountdown[ChannelX], 0);
}

TEST_F(TimelineFiguresTest, AFileThatIsNoSetUpDrawsNothing)
{
    EffectSetup none = Swinging(0);
    QFile shortFile(dir.filePath(QStringLiteral("short.fls")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(EffectFileSize - 1, '\1'));
    shortFile.close();
    const QString paths[] = {setup("none.fls", none), shortFile.fileName(), dir.filePath(QStringLiteral("gone.fls"))};
    static int32_t slots[KadrSlotCount];
    static PointAttr attrs[KadrAttrCount];
    slots[0] = 99;
    FigureClipFrames figures;
    for (const QString& p : paths) {
        EXPECT_FALSE(figures.draw(p, 3, slots, attrs)) << p.toStdString();
        EXPECT_EQ(slots[0], 99);
    }
}

// The render draws the clip's figure at its step for each frame of the
// export; the frames clip beside it stays the tape's frame.
TEST_F(TimelineFiguresTest, TheIldaRenderCarriesTheFigureAtItsStep)
{
    const QString path = setup("swing.fls", Swinging());
    LastKadr = 0;
    Kadr(0)[LengSlot] = 0;
    Kadr(0)[0] = 40000000;
    Timeline t;
    TimelineClip frames;
    frames.length = 1;
    TimelineClip figure;
    figure.kind = TimelineClip::Kind::Figure;
    figure.figurePath = path;
    figure.start = 1;
    figure.length = 2;
    figure.speed = 10; // steps a second
    figure.rate = TimelineClip::Rate::PerSecond;
    t.tracks.push_back(TimelineTrack{{}, {frames, figure}});
    TimelineIldaOptions options;
    options.framesPerSecond = 10;
    options.effects = false;
    const std::vector<IldaFrame> rendered = RenderTimelineIlda(t, options);
    ASSERT_EQ(rendered.size(), 30u);
    EXPECT_EQ(rendered[5].points.size(), 1u);
    FigureClipFrames reference;
    static int32_t slots[KadrSlotCount];
    static PointAttr attrs[KadrAttrCount];
    for (int i : {10, 11, 17, 29}) {
        ASSERT_TRUE(reference.draw(path, i - 10, slots, attrs));
        const int count = BoundedLeng(slots[LengSlot]) + 1;
        ASSERT_EQ(rendered[size_t(i)].points.size(), size_t(count)) << i;
        for (int j = 0; j < count; j += 7) {
            EXPECT_EQ(rendered[size_t(i)].points[size_t(j)].x, ShowToIldaX(slots[2 * j])) << i << " " << j;
            EXPECT_EQ(rendered[size_t(i)].points[size_t(j)].y, ShowToIldaY(slots[2 * j + 1])) << i << " " << j;
        }
    }
    EXPECT_NE(rendered[10].points, rendered[29].points); // the animation moved it
}

} // namespace
