// The collapsing container's steps between its original and its maximum size.
#include "classes/ui/collapsing_container.h"

#include <gtest/gtest.h>

#include <QTest>

namespace orx {
namespace {

// Counts the calls of aftersizechange(), by which the tests tell that a movement has reached its
// target.
class Panel : public collapsing_container {
 public:
  using collapsing_container::collapsing_container;
  int arrivals = 0;
  void aftersizechange() override { ++arrivals; }
};

class CollapsingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.resize(500, 500);
    panel = new Panel(&screen);
    panel->setGeometry(20, 300, 100, 50);
    // The timer runs from construction. Stopping it leaves the steps to the test's own calls.
    panel->timerCollapse->stop();
    panel->norgwidth = 100;
    panel->norgheight = 50;
    panel->norgtop = 300;
    // Against the original 100 by 50 this makes both steps 10 pixels: (200 - 100) / 10 and (150 -
    // 50) / 10.
    panel->nmaxwidth = 200;
    panel->nmaxheight = 150;
  }
  QWidget screen;
  Panel* panel = nullptr;
};

TEST_F(CollapsingTest, TimerRunsFromCreationEvery20Ms) {
  Panel fresh;
  EXPECT_TRUE(fresh.timerCollapse->isActive());
  EXPECT_EQ(fresh.timerCollapse->interval(), 20);
  EXPECT_EQ(fresh.nnumbersteps, 10);
  EXPECT_FALSE(fresh.is_expanded);
}

TEST_F(CollapsingTest, GrowsUpAndRightInTenStepsKeepingItsBottomEdge) {
  panel->is_expanded = true;
  // No event loop runs in this test, so the timer adds no steps. It is started so that the check
  // after the loop can show the last step stopping it.
  panel->timerCollapse->start();
  for (int tick = 1; tick <= 10; ++tick) {
    panel->collapse_interval();
    EXPECT_EQ(panel->width(), 100 + 10 * tick);
    EXPECT_EQ(panel->height(), 50 + 10 * tick);
    EXPECT_EQ(panel->y() + panel->height(), 350);
    EXPECT_EQ(panel->x(), 20);
    EXPECT_EQ(panel->arrivals, tick == 10 ? 1 : 0);
  }
  EXPECT_FALSE(panel->timerCollapse->isActive());
  // The bottom edge stays at 300 + 50 = 350, so the top ends at 350 - 150 = 200.
  EXPECT_EQ(panel->geometry(), QRect(20, 200, 200, 150));
}

TEST_F(CollapsingTest, TimerDrivesTheWholeMovementAndBack) {
  panel->is_expanded = true;
  panel->timerCollapse->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->arrivals == 1; }, 10000));
  EXPECT_EQ(panel->size(), QSize(200, 150));
  panel->is_expanded = false;
  // Arrival stopped the timer, so the way back needs a new start. arrivals keeps counting, hence
  // 2.
  panel->timerCollapse->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->arrivals == 2; }, 10000));
  EXPECT_EQ(panel->geometry(), QRect(20, 300, 100, 50));
  EXPECT_FALSE(panel->timerCollapse->isActive());
}

TEST_F(CollapsingTest, UnevenStepsStillLandOnTheTarget) {
  panel->nmaxwidth = 105;  // 0.5 pixel a step
  panel->nmaxheight = 77;  // 2.7 pixels a step
  panel->is_expanded = true;
  int ticks = 0;
  // The limit of 100 ends the loop if the panel never arrives, for instance if half-pixel steps
  // were cut to 0.
  while (panel->arrivals == 0 && ticks < 100) {
    panel->collapse_interval();
    ++ticks;
  }
  EXPECT_LE(ticks, 10);
  EXPECT_EQ(panel->size(), QSize(105, 77));
  EXPECT_EQ(panel->y() + panel->height(), 350);
}

TEST_F(CollapsingTest, ContainerWithoutAMaximumStaysWhereItIs) {
  Panel fresh(&screen);
  fresh.setGeometry(10, 100, 80, 40);
  // No maximum was set, so one step stops the timer without reporting an arrival.
  fresh.collapse_interval();
  EXPECT_EQ(fresh.geometry(), QRect(10, 100, 80, 40));
  EXPECT_FALSE(fresh.timerCollapse->isActive());
  EXPECT_EQ(fresh.arrivals, 0);
}

}  // namespace
}  // namespace orx
