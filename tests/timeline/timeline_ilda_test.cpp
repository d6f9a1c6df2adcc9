// The ILDA render of a timeline with the effects baked in: a lane's change
// shows from its key on and not before, the frame count follows the rate, and
// the live engine and working buffers are as the render found them.
#include "core/store.h"
#include "output/effects_engine.h"
#include "state/lasting_state.h"
#include "timeline/timeline_ilda.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(TimelineIldaRender, LanesAreBakedInFromTheirKeyOnAndTheLiveEffectsStayAsTheyWere)
{
    ResetLastingState();
    for (int j = 0; j <= 9; ++j) {
        Kadr(0)[2 * j] = 50000000 * (j + 1);
        Kadr(0)[2 * j + 1] = 30000000 * j;
    }
    Kadr(0)[LengSlot] = 9;
    SettingsBlock[143] = SettingsBlock[144] = 127; // the beam in the middle
    SettingsBlock[145] = SettingsBlock[146] = 250;
    SettingsBlock[147] = 127;
    Timeline plain;
    TimelineClip c;
    c.length = 2;
    plain.tracks.push_back(TimelineTrack{{}, {c}});
    Timeline keyed = plain;
    keyed.lanes.push_back(EffectLane{QStringLiteral("beam.invertX"), {{1.0, 1, Keyframe::Change::Step}}});

    EffectsEngine.effectAngle = 33;
    UsbBuffer[0] = 4242;
    const EffectsEngineState engine = EffectsEngine;
    std::vector<int32_t> made(MadeBuffer, MadeBuffer + BufferSlotCount);

    TimelineIldaOptions options;
    options.framesPerSecond = 10;
    const std::vector<IldaFrame> a = RenderTimelineIlda(plain, options);
    const std::vector<IldaFrame> b = RenderTimelineIlda(keyed, options);
    ASSERT_EQ(a.size(), 20u);
    ASSERT_EQ(b.size(), 20u);
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].points.size(), 10u);
        if (i < 10)
            EXPECT_EQ(a[i].points, b[i].points) << i;
        else
            EXPECT_EQ(b[i].points.back().x, -a[i].points.back().x) << i;
    }
    EXPECT_EQ(EffectsEngine, engine);
    EXPECT_EQ(UsbBuffer[0], 4242);
    EXPECT_TRUE(std::equal(made.begin(), made.end(), MadeBuffer));

    QString error;
    options.framesPerSecond = 0.5;
    EXPECT_TRUE(ExportTimelineIlda(plain, options, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    ResetLastingState();
}

} // namespace
