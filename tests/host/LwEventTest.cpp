/*
 * Feeds LwEvent with tool events from a simulated host view and checks what it makes of them: ray,
 * flags, host point and snapped lengths. The shared fixture starts the program tables and options
 * and replaces the keyboard query with one driven by a flag. A press goes through Down, which
 * fills the event and ties it to the viewport; a drag then goes through Adjust, which moves the
 * point but keeps what the press set. Grid settings live in two places: the point and drag tests
 * set the options object, the length test sets the snap tags.
 */
#include "host/LwEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cells/Cell.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/system/SysIO.h"
#include "host/LwSysIO.h"
#include "hostsdk/tool.h"
#include "memhost/View.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "plugin/RegisterAllCells.h"
#include "view/Hnd.h"
#include "view/LwViewport.h"

namespace lw_event_test {

namespace {

using V3 = Vec3<double>;

// A global, because SysIO::s_keyState is a bare function pointer and the function behind it can
// carry no state of its own.
bool g_shift = false;
bool Keys(int key) { return key == KEY_SHIFT && g_shift; }

class LwEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables start before the options, and TearDown shuts them down in the reverse order.
    StartupProgramTables();
    StartupOptions();
    // The key query is static and outlives the fixture, so it is saved here and put back in
    // TearDown.
    savedKeys = SysIO::s_keyState;
    SysIO::s_keyState = &Keys;
    g_shift = false;
  }
  void TearDown() override {
    SysIO::s_keyState = savedKeys;
    // Down creates the system services when they are missing. Dropping them here makes the next
    // test start without them.
    sys.ResetObj();
    ShutdownOptions();
    ShutdownCellTables();
  }
  Tag* SnapTag(int i) { return g_opt.object->Snap()->TagAt(i); }
  // Writes straight into the cells behind the snap tags. The casts are unchecked, so the grid tag
  // must hold a BoolCell and the unit tag a DblCell.
  void SetGrid(int mode, bool on, double step) {
    *SnapTag(SnapOpt::TAG_MODE)->IntM() = mode;
    static_cast<BoolCell*>(SnapTag(SnapOpt::TAG_GRID)->value.object)->value = on;
    static_cast<DblCell*>(SnapTag(SnapOpt::TAG_GRID_UNIT)->value.object)->value = step;
  }
  bool (*savedKeys)(int) = nullptr;
  LwEvent e;
  LwViewport vp;
};

TEST_F(LwEventTest, TopViewLooksAlongYWherEverThePress) {
  memhost::View top = memhost::View::Axis(1, 0.01);
  // In a parallel view the direction is the same for every press and only the origin moves, so
  // exact comparison works.
  for (memhost::ScreenPos at : {memhost::ScreenPos{0, 0}, memhost::ScreenPos{130, -40}, memhost::ScreenPos{-7, 300}}) {
    st_LWToolEvent he = top.Event(at, at, 0);
    e.Down(&he, &vp);
    EXPECT_EQ(e.EventRay().dir, V3(0, 1, 0));
    EXPECT_EQ(e.EventRay().origin, V3(he.posSnap[0], he.posSnap[1], he.posSnap[2]));
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.view.Obj(), &vp);
    EXPECT_EQ(e.PAxis(), 1) << "the view axis (0, 1, 0)";
    EXPECT_EQ(e.pressVpt, e.eventVpt);
    EXPECT_EQ(e.extra, V3(he.ray[0], he.ray[1], he.ray[2]));
  }
}

TEST_F(LwEventTest, FlagsFromShiftAndConstrain) {
  memhost::View top = memhost::View::Axis(1, 0.01);
  st_LWToolEvent he = top.Event({10, 10}, {10, 10}, HS_TOOLF_CONSTRAIN);
  g_shift = true;
  e.Down(&he, &vp);
  // Shift adds 1 and the host's constrain flag adds 2. Releasing Shift leaves 2, and Alt alone
  // gives 0, so each Down computes the flags afresh.
  EXPECT_EQ(e.flags, 3);
  EXPECT_NE(sys.object, nullptr) << "the system services are made when missing";
  g_shift = false;
  e.Down(&he, &vp);
  EXPECT_EQ(e.flags, 2);
  st_LWToolEvent plain = top.Event({10, 10}, {10, 10}, HS_TOOLF_ALT);
  e.Down(&plain, &vp);
  EXPECT_EQ(e.flags, 0);
}

TEST_F(LwEventTest, HostPointFollowsTheGridMode) {
  memhost::View top = memhost::View::Axis(1, 0.01);
  top.grid = 0.5;
  // At 0.01 units per pixel this lies 0.37 and 0.61 from the axes, off the 0.5 grid, so raw and
  // snapped points differ. Without that the mode checks would prove nothing.
  st_LWToolEvent he = top.Event({37, -61}, {37, -61}, 0);
  const V3 raw(he.posRaw[0], he.posRaw[1], he.posRaw[2]), snapped(he.posSnap[0], he.posSnap[1], he.posSnap[2]);
  ASSERT_NE(raw, snapped);
  for (int mode : {0, 1, 2}) {
    options.object->snapOptions.gridMode = mode;
    e.Down(&he, &vp);
    EXPECT_EQ(e.SnapPlatfPnt(), mode == 1 ? snapped : raw) << "grid mode " << mode;
    e.Adjust(&he);
    EXPECT_EQ(e.SnapPlatfPnt(), mode == 1 ? snapped : raw) << "grid mode " << mode;
  }
}

// The length is changed in place: want is its value after the call, steps the returned count.
struct LenCase {
  int mode;
  bool grid;
  double step, length, want;
  int steps;
};

TEST_F(LwEventTest, LengthsSnapToTheGridStep) {
  // For example 1.3 / 0.5 = 2.6 rounds to 3 steps, giving 1.5, and 1.13 / 0.25 = 4.52 rounds to 5,
  // giving 1.25. With mode 0, the grid off or a step that is not positive, the length stays and
  // the count is 0.
  const LenCase cases[] = {
      {1, true, 0.5, 1.3, 1.5, 3},       {1, true, 0.5, -1.3, -1.5, -3},
      {2, true, 0.5, 0.2, 0.0, 0},       {2, true, 0.25, 1.13, 1.25, 5},
      {0, true, 0.5, 1.3, 1.3, 0},       {1, false, 0.5, 1.3, 1.3, 0},
      {1, true, 0.0, 1.3, 1.3, 0},       {1, true, -0.5, 1.3, 1.3, 0},
      {1, true, 1e-10, 1e300, 1e300, 0},  // more steps than an int counts
      {1, true, 0.5, std::numeric_limits<double>::quiet_NaN(), 0, 0},
  };
  for (const LenCase& c : cases) {
    SetGrid(c.mode, c.grid, c.step);
    double len = c.length;
    EXPECT_EQ(e.SnapPlatfLenght(len), c.steps) << c.mode << " " << c.step << " " << c.length;
    if (std::isnan(c.length)) EXPECT_TRUE(std::isnan(len));
    else EXPECT_DOUBLE_EQ(len, c.want) << c.mode << " " << c.step << " " << c.length;
  }
}

TEST_F(LwEventTest, AdjustKeepsWhatThePressSet) {
  memhost::View front = memhost::View::Axis(2, 0.01);
  st_LWToolEvent down = front.Event({5, 5}, {5, 5}, HS_TOOLF_CONSTRAIN);
  e.Down(&down, &vp);
  const Vec2<double> press = e.pressVpt;
  const int flags = e.flags, axis = e.PAxis();
  // Sent without the constrain flag, so the flags check below would fail if Adjust recomputed
  // them.
  st_LWToolEvent drag = front.Event({80, -20}, {5, 5}, 0);
  e.Adjust(&drag);
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(e.view.Obj(), &vp);
  EXPECT_EQ(e.flags, flags);
  EXPECT_EQ(e.PAxis(), axis);
  EXPECT_EQ(e.pressVpt, press);
  EXPECT_NE(e.eventVpt, press);
  EXPECT_EQ(e.EventRay().origin, V3(drag.posSnap[0], drag.posSnap[1], drag.posSnap[2]));
}

TEST_F(LwEventTest, PerspectiveDirectionFromTheEye) {
  const double eye[3] = {0, 5, 10}, target[3] = {0, 0, 0};
  memhost::View persp = memhost::View::Perspective(eye, target, 800);
  st_LWToolEvent he = persp.Event({40, 30}, {40, 30}, 0);
  e.Down(&he, &vp);
  const V3 d = e.EventRay().dir;
  // The direction must have unit length; it is compared with the host's ray within a tolerance
  // because it is computed from the eye.
  EXPECT_NEAR(d.Dot(d), 1.0, 1e-12);
  EXPECT_EQ(vp.PAxis(), 6);
  EXPECT_NEAR(d.x, he.ray[0], 1e-9);
  EXPECT_NEAR(d.y, he.ray[1], 1e-9);
  EXPECT_NEAR(d.z, he.ray[2], 1e-9);
}

}  // namespace

namespace {

// Under the host grid mode a distance handle changes by the host's snapped travel, not the raw one.
TEST_F(LwEventTest, DistanceDragTakesTheHostGridLength) {
  memhost::View top = memhost::View::Axis(1, 0.01);
  top.grid = 0.5;
  options.object->snapOptions.gridMode = 1;
  HCell node;
  Tag* value = node.AddTag("Value", new DistCell());
  static_cast<DblCell*>(value->value.object)->value = 1;
  Hnd h(V3(), 0, *value);
  st_LWToolEvent press = top.Event({10, 0}, {10, 0}, 0);  // world x 0.1
  e.Down(&press, &vp);
  // World x 0.1 snaps to 0, and travel is counted from that snapped press point.
  EXPECT_EQ(e.SnapPlatfDragLenght(), 0);
  h.DownHnd();
  st_LWToolEvent drag = top.Event({40, 0}, {10, 0}, 0);  // world x 0.4
  e.Adjust(&drag);
  // 0.4 snaps to 0.5, so the travel is 0.5 although the raw movement is 0.3. The handle adds it to
  // its starting value of 1.
  EXPECT_DOUBLE_EQ(e.SnapPlatfDragLenght(), 0.5);
  h.AdjustValue(e);
  EXPECT_DOUBLE_EQ(static_cast<DblCell*>(value->value.object)->value, 1.5);
  // Leftwards the travel is negative.
  st_LWToolEvent back = top.Event({-40, 0}, {10, 0}, 0);
  e.Adjust(&back);
  EXPECT_DOUBLE_EQ(e.SnapPlatfDragLenght(), -0.5);
  e.Down(&press, &vp);
  EXPECT_EQ(e.SnapPlatfDragLenght(), 0);
}

}  // namespace

}  // namespace lw_event_test
