// The developer commands "Log Scene" and "Test" in the stand-in host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hostsdk/ids.h"
#include "math/Rand.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "support/Solids.h"

namespace dev_commands_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// The name contains a space, and it has to match the command's registered name exactly.
constexpr const char* LOG_SCENE = "MENU_KELBO2018_Log Scene";
constexpr const char* TEST = "MENU_KELBO2018_Test";

using solids::V3;

class DevCommands : public ::testing::Test {
 public:
  memhost::Module module;
  memhost::Host host;
  // The generator's state is shared by the whole program. It is kept here and put back in
  // TearDown, so the seeds set by these tests do not leak into others.
  uint64_t savedState = 0;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    savedState = Rand::m_lcr_value;
  }
  void TearDown() override {
    Rand::m_lcr_value = savedState;
    EXPECT_EQ(host.Failures(), "");
  }
  st_GCorePolygon* Face(const std::vector<V3>& corners, bool selected = true) {
    return solids::Face(host, corners, selected);
  }
  // The unit square at z 0 with the midpoint of its lower side: a five-point island.
  void Island() { Face({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); }
};

// The generator's own formula, kept apart from the program's.
double NextDraw(uint64_t& state) {
  // Must step exactly as the program does, wrapping at 64 bits, because the tests compare final
  // states.
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  // Uses the upper 32 bits and divides by 2^32 - 1, so both 0 and 1 can occur.
  return double(state >> 32) / 4294967295.0;
}

// Samples of [0, 1.1]^2 that lie outside the unit square and farther than 1e-4 from it.
int CountOutside(uint64_t& state) {
  // The state comes in by reference and is left 20 million draws further on, two for each sample.
  int n = 0;
  for (int i = 0; i < 10000000; ++i) {
    // x is drawn before y; the initialisers run from left to right, and swapping them would give
    // other samples.
    const double x = NextDraw(state) * 1.1, y = NextDraw(state) * 1.1;
    // Samples are never negative, so only the sides at x = 1 and y = 1 can be exceeded.
    const double dx = std::max(x - 1, 0.0), dy = std::max(y - 1, 0.0);
    // Compares squares: 1e-8 is 1e-4 squared. A sample at (1.00005, 0.5) gives 2.5e-9 and is not
    // counted, while (1.05, 0.5) gives 0.0025 and is.
    if (dx * dx + dy * dy > 1e-8) ++n;
  }
  return n;
}

TEST_F(DevCommands, TestScattersTheSamplesOutsideTheIslandAndContinuesTheSequence) {
  Island();
  const size_t before = host.LivePoints(0).size();
  Rand::m_lcr_value = 0x1234567890abcdefull;
  uint64_t mine = Rand::m_lcr_value;
  const int expected = CountOutside(mine);
  // Guards the test's own count: the square takes 1 / 1.21 of the area, leaving about 0.1736, less
  // the thin strip along its sides.
  EXPECT_NEAR(expected / 1e7, 0.174, 0.002);

  EXPECT_EQ(host.RunCommand(module, TEST), 0);
  // Equal states mean the command made just as many draws as the count did, including those for
  // samples it threw away.
  EXPECT_EQ(Rand::m_lcr_value, mine);
  auto pts = host.LivePoints(0);
  ASSERT_EQ(pts.size(), before + size_t(expected));
  // Collected in one flag because more than a million points are looked at.
  bool inRange = true;
  for (size_t k = before; k < pts.size(); ++k) {
    const double* p = pts[k]->pos;
    inRange = inRange && p[0] >= 0 && p[0] <= 1.1 && p[1] >= 0 && p[1] <= 1.1 && p[2] == 0;
  }
  EXPECT_TRUE(inRange);
  EXPECT_EQ(host.LivePolygons(0).size(), 1u);
  ASSERT_EQ(host.edits.size(), 1u);
  EXPECT_EQ(host.edits[0]->selMode, HS_OPSEL_USER);
  EXPECT_TRUE(host.edits[0]->finished);

  // The next run draws on from where the last one stopped: another set.
  const V3 first = {pts[before]->pos[0], pts[before]->pos[1], pts[before]->pos[2]};
  // Goes on from the state after the first run, without a new seed, as the command is expected to
  // do.
  const int second = CountOutside(mine);
  // Only the island is read back: the new points are no polygon.
  EXPECT_EQ(host.RunCommand(module, TEST), 0);
  EXPECT_EQ(Rand::m_lcr_value, mine);
  pts = host.LivePoints(0);
  ASSERT_EQ(pts.size(), before + size_t(expected) + size_t(second));
  const double* again = pts[before + size_t(expected)]->pos;
  EXPECT_NE(V3({again[0], again[1], again[2]}), first);
}

TEST_F(DevCommands, TestAddsNothingWithoutOneIslandOrAnEdit) {
  // A faces value of 0 gives the island alone, so the last two rows would scatter points but for
  // the version or the refused edit.
  const struct {
    const char* what;
    int faces;  // 1: a four-point square; 2: the island and a triangle
    int version;
    bool refuse;
    int answer;
  } cases[] = {
      {"a quad", 1, 3, false, 0},
      {"two elements", 2, 3, false, 0},
      {"another version", 0, 2, false, 1},
      {"a refused edit", 0, 3, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a host of its own, whose failures must be checked in the loop since TearDown
    // looks at the fixture's host only.
    memhost::Host h;
    h.SetLayers(1, {1});
    std::vector<st_GCoreVertex*> ids;
    const std::vector<V3> corners =
        c.faces == 1 ? std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}
                     : std::vector<V3>{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const V3& p : corners) ids.push_back(h.AddPoint(p[0], p[1], p[2]));
    h.SelectPolygon(h.AddPolygon(HS_FACE, ids), true);
    if (c.faces == 2) {
      std::vector<st_GCoreVertex*> t = {h.AddPoint(3, 0, 0), h.AddPoint(4, 0, 0), h.AddPoint(3, 1, 0)};
      h.SelectPolygon(h.AddPolygon(HS_FACE, t), true);
    }
    h.refuseEdits = c.refuse;
    const std::string before = h.Dump();
    Rand::m_lcr_value = 99;
    EXPECT_EQ(h.RunCommand(module, TEST, c.version), c.answer);
    // The seed is untouched, so the command turns back before its first draw.
    EXPECT_EQ(Rand::m_lcr_value, 99u);
    EXPECT_EQ(h.Dump(), before);
    EXPECT_TRUE(h.messages.empty());
    // Unsuitable geometry is found with an edit already open, so those rows count one edit, and it
    // must still be finished.
    EXPECT_EQ(h.edits.size(), c.version == 3 && !c.refuse ? 1u : 0u);
    for (auto& e : h.edits) EXPECT_TRUE(e->finished);
    EXPECT_EQ(h.Failures(), "");
  }
}

TEST_F(DevCommands, LogSceneChangesNothing) {
  Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  // Five corners and not selected, so the scene mixes face sizes and selection states.
  Face({{0, 0, 1}, {0.5, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, false);
  Face({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}});
  const std::string before = host.Dump();
  EXPECT_EQ(host.RunCommand(module, LOG_SCENE), 0);
  EXPECT_EQ(host.Dump(), before);
  EXPECT_TRUE(host.messages.empty());
  ASSERT_EQ(host.edits.size(), 1u);
  EXPECT_EQ(host.edits[0]->selMode, HS_OPSEL_ALL);
  EXPECT_TRUE(host.edits[0]->finished);
}

TEST_F(DevCommands, LogSceneRefusals) {
  Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const std::string before = host.Dump();
  EXPECT_EQ(host.RunCommand(module, LOG_SCENE, 2), 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.edits.empty());
  EXPECT_EQ(host.Dump(), before);

  // The stages share one host, so each must undo the condition of the one before; the layers go
  // back to one further down.
  host.SetLayers(2, {1, 2});
  EXPECT_EQ(host.RunCommand(module, LOG_SCENE), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, "error");
  EXPECT_EQ(host.messages[0].line1.value_or(""), "Select only one foreground layer!");
  EXPECT_FALSE(host.messages[0].line2.has_value());
  EXPECT_TRUE(host.edits.empty());

  host.SetLayers(1, {1});
  host.refuseEdits = true;
  const std::string kept = host.Dump();
  EXPECT_EQ(host.RunCommand(module, LOG_SCENE), 0);
  // Still the one message from the layer stage: a refused edit ends the command silently.
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.Dump(), kept);
}

}  // namespace
}  // namespace dev_commands_test
