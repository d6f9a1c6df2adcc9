// A click on the timeline's ruler while the player stands moves the play
// head there and shows the frame of that moment, as a seek by its command does.
#include "audio/show_clock.h"
#include "core/store.h"
#include "document/command_table.h"
#include "support/app_fixture.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "ui/windows/timeline_form.h"
#include "ui/windows/timeline_view.h"

#include <QApplication>
#include <QTest>

#include <cmath>

namespace {

class TimelineRulerSeek : public AppFixture {};

TEST_F(TimelineRulerSeek, AClickOnTheRulerShowsTheFrameOfThatMoment)
{
    LastKadr = 9;
    Timeline t;
    TimelineClip c; // frames 0 .. 9, ten a second
    c.length = 1.0;
    c.toKadr = 9;
    c.speed = 10;
    c.rate = TimelineClip::Rate::PerSecond;
    t.tracks.push_back(TimelineTrack{{}, {c}});
    ShowTimeline().replace(t);
    ASSERT_TRUE(Commands().run(QStringLiteral("window.timeline"))); // the timeline shown
    TTimelineForm* window = TimelineWindow();
    window->resize(1400, 420);
    QApplication::processEvents();
    TTimelineView* view = window->view();
    view->layout().left = 0;
    view->layout().secondsPerPixel = 0.01; // 100 pixels a second
    CurrentKadr = 0;
    ASSERT_FALSE(Player().playing());
    for (const auto& [seconds, kadr] : std::vector<std::pair<double, int>>{{0.55, 5}, {0.25, 2}, {0.95, 9}}) {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(int(std::lround(view->layout().xAt(seconds))), TimelineLayout::RulerHeight - 4));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(int(std::lround(view->layout().xAt(seconds))), TimelineLayout::RulerHeight - 4));
        EXPECT_NEAR(Player().clock().positionSeconds(), seconds, 0.011);
        EXPECT_EQ(CurrentKadr, kadr) << "at " << seconds << " s";
    }
    EXPECT_FALSE(Player().playing());
}

} // namespace
