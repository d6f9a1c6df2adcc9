// A figure clip played through the real window: while the clock stands in
// the clip, the working frame the effects tick takes is the set-up's figure
// at the clip's step (the figure page's own figure of that set-up at its
// start), the frames of the show untouched; after it a frames clip shows its
// frame again, and the stop puts the current frame back.
#include "audio/show_clock.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/figure_making.h"
#include "figures/dinamic_figura.h"
#include "output/effects_engine.h"
#include "support/app_fixture.h"
#include "support/window_parts.h"
#include "timeline/show_player.h"
#include "timeline/timeline_figures.h"
#include "timeline/timeline_model.h"
#include "ui/windows/form_tools.h"

#include <QFile>

#include <cstring>

#include <vector>

namespace {

class StillClock final : public ShowClock {
public:
    double position = 0;
    bool running = false;
    double positionSeconds() const override { return position; }
    State state() const override { return running ? State::Running : State::Stopped; }
    QString sourceName() const override { return QStringLiteral("hand"); }
    void start() override { running = true; }
    void stop() override { running = false; }
    void seek(double seconds) override { position = seconds; }
    void setLoop(double, double) override {}
};

std::vector<int32_t> Points(const int32_t* slots)
{
    const int count = BoundedLeng(slots[LengSlot]) + 1;
    std::vector<int32_t> p(slots, slots + 2 * count);
    p.push_back(slots[LengSlot]);
    return p;
}

class TimelineFigureClipTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Player().setClock(&clock);
    }
    void TearDown() override
    {
        Player().stop();
        Player().setClock(nullptr);
        AppFixture::TearDown();
    }
    StillClock clock;
};

TEST_F(TimelineFigureClipTest, PlaybackShowsTheSetUpsFigureAtTheClipsStep)
{
    EffectSetup s;
    s.kind = 5; // a star
    s.density = 30;
    s.sizeX = 90;
    s.sizeY = 140;
    s.inner = 40;
    s.option = 100;
    s.corners = 7;
    s.channels[ChannelX] = {true, 1, 30, 200};
    uint8_t block[EffectFileSize] = {};
    EncodeEffectSetup(s, block);
    const QString fls = path(QStringLiteral("star.fls"));
    {
        QFile f(fls);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(block), EffectFileSize);
    }
    // The page's own star of that set-up, drawn into frame 4 by the window's commands.
    LastKadr = 4;
    CurrentKadr = 4;
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.loadSetup"), {fls}));
    MakeFigure();
    const std::vector<int32_t> pageStar = Points(Kadr(4));
    ASSERT_GT(pageStar.size(), 20u);
    SettingsBlock[Slot::FigureKind] = 0; // the page's own animation stays off: only the clip draws
    std::memset(Kadr(4), 0, KadrSlotCount * sizeof(int32_t));
    for (int k = 0; k <= 3; ++k) {
        std::memset(Kadr(k), 0, KadrSlotCount * sizeof(int32_t));
        Kadr(k)[0] = 1000 + k;
        Kadr(k)[LengSlot] = 0;
    }
    CurrentKadr = 1;
    const std::vector<int32_t> frame1(Kadr(1), Kadr(1) + KadrSlotCount);

    Timeline t;
    TimelineClip frames; // frame 1 from 3 s
    frames.start = 3;
    frames.length = 1;
    frames.fromKadr = frames.toKadr = 1;
    TimelineClip figure;
    figure.kind = TimelineClip::Kind::Figure;
    figure.figurePath = fls;
    figure.start = 1;
    figure.length = 2;
    figure.speed = 20;
    figure.rate = TimelineClip::Rate::PerSecond;
    t.tracks.push_back(TimelineTrack{{}, {figure, frames}});
    ShowTimeline().replace(t);

    clock.position = 1.0;
    ASSERT_TRUE(Commands().run(QStringLiteral("playback.start")));
    // PLAY pressed reloads the working frame from the tape (FullCinema); the
    // player's next look at the clock, 5 ms on, draws the figure there again.
    Player().timelineTick();
    EXPECT_EQ(Points(MadeBuffer), pageStar); // step 0: the page's star
    FigureClipFrames reference;
    static int32_t slots[KadrSlotCount];
    static PointAttr attrs[KadrAttrCount];
    clock.position = 2.0; // step 20: the channel has moved the star's width
    Player().timelineTick();
    ASSERT_TRUE(reference.draw(fls, 20, slots, attrs));
    EXPECT_EQ(Points(MadeBuffer), Points(slots));
    EXPECT_NE(Points(MadeBuffer), pageStar);
    form->TimerEffectsTimer(); // the effects tick takes it from the working frame
    EXPECT_EQ(UsbBuffer[LengSlot], slots[LengSlot]);
    EXPECT_EQ(std::vector<int32_t>(Kadr(1), Kadr(1) + KadrSlotCount), frame1); // the show's frames untouched
    EXPECT_EQ(CurrentKadr, 1);

    clock.position = 3.2; // the frames clip: frame 1, already the current one, is shown again
    Player().timelineTick();
    EXPECT_EQ(MadeBuffer[0], 1001);
    EXPECT_EQ(MadeBuffer[LengSlot], 0);

    clock.position = 1.5;
    Player().timelineTick();
    ASSERT_TRUE(Commands().run(QStringLiteral("playback.stop")));
    EXPECT_EQ(MadeBuffer[0], 1001); // stopped: the current frame again
}

} // namespace
