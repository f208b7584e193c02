// The Jitter server driven by the stand-in host in the top view: a uniform move along the tool's
// frame, random offsets that follow the program's generator and repeat build after build, the
// clear button, and the panel's storing rules.
#include "tools/modify/JitterTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hostsdk/globals.h"
#include "math/CSys.h"
#include "math/Rand.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/clone/ArrayTool.h"

namespace jitter_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kServer = "MENU_KELBO2018_JitterTool";
using P3 = std::array<double, 3>;

st_JitterData& Rec(memhost::ToolSession& t) { return *static_cast<st_JitterData*>(t.record.instance); }

// Maps each file's path to its bytes, so comparing two such maps shows a file that was added,
// removed or changed.
std::map<std::string, std::string> Files(const std::string& home) {
  std::map<std::string, std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(home))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      out[e.path().string()] = s.str();
    }
  return out;
}

class JitterServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::vector<st_GCoreVertex*> points;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // A selected unit cube from (x, 0, z): eight points, six quads.
  void Cube(double x, double z) {
    std::vector<st_GCoreVertex*> v;
    for (int k = 0; k < 8; ++k) {
      // The bits of k are the corner: bit 0 adds to x, bit 1 to z and bit 2 to y. Corner 6 is
      // therefore (x, 1, z + 1).
      v.push_back(host.AddPoint(x + (k & 1), (k >> 2) & 1, z + ((k >> 1) & 1)));
      host.SelectPoint(v.back(), true);
      // Gathered over all cubes in the order they are made, so cube c owns entries 8c to 8c + 7.
      points.push_back(v.back());
    }
    // Corner numbers as built above; {4, 6, 7, 5}, for example, is the top, where bit 2 is set.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces)
      host.SelectPolygon(host.AddPolygon(HS_FACE, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]}), true);
  }
  std::vector<P3> Positions() {
    std::vector<P3> out;
    for (st_GCoreVertex* id : points) {
      const memhost::Point* p = host.PointOf(id);
      // A missing point yields zeros and keeps its place, so the entries still line up with
      // points.
      out.push_back(p ? P3{p->pos[0], p->pos[1], p->pos[2]} : P3{});
    }
    return out;
  }
  // The tool placed by a click at the origin; its frame.
  static CSys<double> Place(memhost::ToolSession& t) {
    const double o[3] = {0, 0, 0};
    t.Down(o);
    CSys<double> cs;
    // The frame is asked for only once the press has put the tool in its phase; otherwise the
    // check fails without calculating it.
    EXPECT_TRUE(Rec(t).tool->IsPhased() && Rec(t).tool->CalcToolCSys(cs));
    return cs;
  }
};

std::vector<P3> Offsets(const std::vector<P3>& before, const std::vector<P3>& after) {
  std::vector<P3> d;
  for (size_t i = 0; i < before.size(); ++i)
    d.push_back({after[i][0] - before[i][0], after[i][1] - before[i][1], after[i][2] - before[i][2]});
  return d;
}

}  // namespace

TEST_F(JitterServer, UniformAndRandomPointOffsets) {
  Cube(3, 3);
  const std::vector<P3> before = Positions();
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  p->SetInt(JITTER_GEOMETRY, 0);
  p->SetInt(JITTER_RANDOM, 1);
  p->Set3(JITTER_MOVE_MAX, 1, 0, 0);
  const CSys<double> cs = Place(t);
  for (const P3& d : Offsets(before, Positions())) {
    EXPECT_NEAR(d[0], cs.I.x, 1e-9);
    EXPECT_NEAR(d[1], cs.I.y, 1e-9);
    EXPECT_NEAR(d[2], cs.I.z, 1e-9);
  }

  // Random: three draws a point, in the frame, from the seed at every build.
  p->SetInt(JITTER_RANDOM, 0);
  p->SetInt(JITTER_SEED, 1234);
  p->Set3(JITTER_MOVE_MIN, 0, 0, 0);
  p->Set3(JITTER_MOVE_MAX, 1, 2, 3);
  // Read without another click, because a panel change rebuilds the placed tool at once.
  const std::vector<P3> first = Positions();
  // Starts the program's own generator from the same seed, so the test can repeat the draws of the
  // build.
  Rand::m_lcr_value = 1234;
  std::vector<P3> expected;
  for (size_t i = 0; i < points.size(); ++i) {
    // The three draws are separate declarators, which run from left to right; as arguments of one
    // call their order would not be fixed.
    const double a = Rand::ValT<double>(), b = 2 * Rand::ValT<double>(), c = 3 * Rand::ValT<double>();
    const Vec3<double> w = cs.I * a + cs.J * b + cs.K * c;
    expected.push_back({w.x, w.y, w.z});
  }
  std::vector<P3> got = Offsets(before, first);
  // Both lists are sorted, so the test does not depend on which point received which triple of
  // draws.
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], expected[i][k], 1e-9) << i;
  p->SetInt(JITTER_SEED, 1234);  // one more build with the same settings
  // Equal to the last bit: a build starts from the untouched positions and from the seed, so
  // offsets do not add up over builds.
  EXPECT_EQ(Positions(), first);
  t.End(1);
}

TEST_F(JitterServer, ObjectsTurnAboutTheirOwnBottomCentre) {
  Cube(0, 0);
  Cube(4, 0);
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  p->SetInt(JITTER_GEOMETRY, 1);
  p->SetInt(JITTER_RANDOM, 1);
  p->SetInt(JITTER_PIVOT, 0);
  const CSys<double> cs = Place(t);
  // A quarter turn about the frame's world-vertical axis.
  const Vec3<double> up(0, 1, 0);
  // Picks the frame axis within 60 degrees of world up, either way round, so the test does not
  // assume how the tool orients its frame.
  const unsigned long axis = std::abs(cs.I.Dot(up)) > 0.5 ? 0 : std::abs(cs.J.Dot(up)) > 0.5 ? 1 : 2;
  double turn[3] = {0, 0, 0};
  // Half of pi, a quarter turn in radians.
  turn[axis] = 1.5707963267948966;
  p->Set3(JITTER_ROT_MAX, turn[0], turn[1], turn[2]);
  // Every cube maps onto itself about its own vertical centre line: the sets of corners stay.
  std::vector<P3> now = Positions();
  for (int c = 0; c < 2; ++c) {
    std::vector<P3> cube(now.begin() + 8 * c, now.begin() + 8 * c + 8);
    // Rounding to six decimals removes the noise of the turn, so the corners can be sorted and
    // compared exactly.
    for (P3& q : cube)
      for (double& v : q) v = std::round(v * 1e6) / 1e6 + 0.0;
    std::sort(cube.begin(), cube.end());
    std::vector<P3> want;
    // The corners the cube started with; for c = 1 and k = 3 that is (5, 0, 1). A cube turned
    // about a pivot shared with the other one would land elsewhere.
    for (int k = 0; k < 8; ++k) want.push_back({4.0 * c + (k & 1), double((k >> 2) & 1), double((k >> 1) & 1)});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(cube, want) << c;
  }
  // Pivots are held outside the session while it is active, so ending the tool has to empty them.
  EXPECT_EQ(JitterPivots().count, 2) << "one pivot a cube";
  t.End(1);
  EXPECT_EQ(JitterPivots().count, 0) << "the end forgets the pivots";
}

TEST_F(JitterServer, ClearAllAndTheStoringRules) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  OPTIONS& o = *options.object;
  p->SetInt(JITTER_GEOMETRY, 1);
  p->SetInt(JITTER_RANDOM, 0);
  // The maximum goes in first, because the minimum below is limited against it axis by axis: 5 and
  // 2 become 1, while 0.5 is kept.
  p->Set3(JITTER_MOVE_MAX, 1, 1, 1);
  p->Set3(JITTER_MOVE_MIN, 5, 0.5, 2);
  EXPECT_EQ((P3{o.d1736, o.d1744, o.d1752}), (P3{1, 0.5, 1})) << "a Min above the Max stores the Max";
  p->SetInt(JITTER_RESTRICT, 0);
  p->SetInt(JITTER_AXIS, 0);
  EXPECT_EQ(o.i1832, 2) << "the axis is not stored while the scale is free";
  p->SetInt(JITTER_SEED, -5);
  // A negative seed is stored as 0.
  EXPECT_EQ(o.i1556, 0);
  // Gives the clear button values to reset that are not already neutral.
  p->SetFloat(JITTER_SCALE_MAX, 2);
  p->Set3(JITTER_ROT_MAX, 0.5, 0.5, 0.5);

  // Taken after the last setting and right before the button, so a difference can only come from
  // the button.
  const std::map<std::string, std::string> saved = Files(host.home);
  p->Button(JITTER_CLEAR);
  EXPECT_EQ((std::vector<double>{o.d1712, o.d1720, o.d1728, o.d1736, o.d1744, o.d1752, o.d1760, o.d1768, o.d1776,
                                 o.d1784, o.d1792, o.d1800}),
            std::vector<double>(12, 0.0));
  // The two scale values go back to 1 and not 0, since 1 is the factor that leaves a size
  // unchanged.
  EXPECT_EQ(o.d1808, 1.0);
  EXPECT_EQ(o.d1816, 1.0);
  EXPECT_EQ(o.i1704, 1) << "the modes stay";
  EXPECT_EQ(Files(host.home), saved) << "the button saves nothing";
  t.End(1);
}

}  // namespace jitter_tool_test
