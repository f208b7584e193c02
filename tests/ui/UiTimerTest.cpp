/*
 * Replaces the system clock with a counter the test advances, and checks the time steps a timer
 * hands to the cells connected to it. The clock has to be swapped before the timer is made,
 * because the timer takes its first reading then.
 */
#include "ui/UiTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "cells/HCell.h"
#include "foundation/system/SysIO.h"
#include "ui/UiCells.h"

namespace ui_timer_test {

namespace {

int64_t g_micros = 0;
int64_t FakeClock() { return g_micros; }

// Records the time steps it is handed.
struct StepListener : HCell {
  std::vector<float> steps;
  SSlave<Cell> Processing(const Cell& m) override {
    if (m.CellSKey() == UiBox_Process_TimeDelta_Act::SKEY)
      steps.push_back(static_cast<const UiBox_Process_TimeDelta_Act&>(m).value);
    return SSlave<Cell>();
  }
};

struct ClockSeam : ::testing::Test {
  // Read when the fixture is constructed, before SetUp installs the fake, so TearDown can put the
  // earlier clock back.
  int64_t (*saved)() = SysIO::s_processorMicros;
  void SetUp() override {
    g_micros = 5000000;
    SysIO::s_processorMicros = &FakeClock;
  }
  void TearDown() override { SysIO::s_processorMicros = saved; }
};

}  // namespace

TEST_F(ClockSeam, TimerHandsTheStepInSecondsToConnectedCells) {
  UiTimer timer;
  EXPECT_EQ(timer.lastReading, 5000000);
  EXPECT_EQ(timer.lastStep, 0.0f);
  StepListener a, b;
  for (StepListener* l : {&a, &b}) {
    auto* ref = new SSlave<Cell>();
    *ref = static_cast<const Cell*>(l);
    timer.connections.AddOwned(ref, 2);
  }
  g_micros += 250000;
  timer.Refresh();
  g_micros += 16000;
  timer.Refresh();
  // 250000 and 16000 microseconds arrive as 0.25 and 0.016 seconds, each measured from the reading
  // before.
  EXPECT_EQ(a.steps, (std::vector<float>{0.25f, 0.016f}));
  EXPECT_EQ(b.steps, a.steps);
  EXPECT_EQ(timer.lastReading, 5266000);
  SSlave<Cell> ref;
  ref = static_cast<const Cell*>(&b);
  timer.DeleteFast(ref);
  timer.Refresh();  // no time passed
  EXPECT_EQ(a.steps.back(), 0.0f);
  EXPECT_EQ(b.steps.size(), 2u);
}

TEST(SysIOClock, ProcessorTimeMovesForward) {
  const int64_t t0 = SysIO::ProcessorMicros();
  volatile double x = 0;
  // The volatile keeps the compiler from removing the loop that uses up processor time.
  for (int i = 0; i < 2000000; ++i) x = x + i * 0.5;
  EXPECT_GT(SysIO::ProcessorMicros(), t0);
}

}  // namespace ui_timer_test
