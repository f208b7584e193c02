// The Analyze server driven by the stand-in host: the marks drawn for the layer's curves in both
// modes, the tolerance of the ends that meet, and the panel's setting.
#include "tools/measure/AnalyzeTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "document/LwScene.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "view/Viewport.h"

namespace analyze_tool_test {

// C linkage makes this name the one module descriptor although it is declared inside a namespace;
// SetUp passes its address to the module.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kServer = "MENU_KELBO2018_AnalyzeTool";
// The tolerance expected while the scene's event holds no view. It is compared with EXPECT_EQ, so
// it has to match to the last bit.
constexpr double kNoPressTol = 1.5873015873015873e-6;

using P = std::array<double, 3>;
using Curve = std::vector<P>;

// Each test gets a fresh module and host, but lw_scene and options are globals that outlive them,
// so a test sets or reads back the parts it depends on.
class AnalyzeServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // Curves as the host's NURBS curves; equal positions share one point. A joint position gets
  // a negative weight, which ends a segment there and starts the next.
  void Seed(const std::vector<Curve>& curves, const std::vector<P>& joints = {}) {
    std::vector<std::pair<P, st_GCoreVertex*>> made;
    for (const Curve& c : curves) {
      std::vector<st_GCoreVertex*> ids;
      for (const P& p : c) {
        st_GCoreVertex* id = nullptr;
        // The lookup is by exact equality. Ends half a tolerance apart therefore stay two points,
        // and it is left to the tool to join them.
        for (auto& [q, v] : made)
          if (q == p) id = v;
        if (!id) made.push_back({p, id = host.AddPoint(p[0], p[1], p[2])});
        ids.push_back(id);
      }
      host.AddPolygon(HS_WCUR, ids);
    }
    // Without joints no weight map is made; the -1 is then unused because the loop below has
    // nothing to visit.
    const int weights = joints.empty() ? -1 : host.AddVMap(HS_WGHT, "NURBS Weight", 1);
    for (const P& j : joints)
      for (auto& [q, v] : made)
        if (q == j) host.SetValue(v, weights, {-1});
  }
  // The origins of the marks of the last redraw: each is a point drawn where the pen moved.
  static std::vector<P> Marks(const memhost::ToolSession& t) {
    std::vector<P> out;
    // Starts at 1 because each circle is paired with the call just before it; a circle that does
    // not follow a moveTo is not counted.
    for (size_t i = 1; i < t.lastDraw.size(); ++i)
      if (t.lastDraw[i].fn == "circle" && t.lastDraw[i - 1].fn == "moveTo") {
        const float* p = t.lastDraw[i - 1].pos;
        out.push_back({p[0], p[1], p[2]});
      }
    return out;
  }
};

}  // namespace

TEST_F(AnalyzeServer, MarksOfBothModes) {
  // The press of an earlier test may have left its viewport in the scene's event.
  memhost::ToolSession probe(host, module, kServer);
  // Read while the probe session is open. The rows below do not press the mouse, so the gaps built
  // from tol in the table are measured against this same value.
  const double tol = AnalyzeTolerance();
  probe.End(1);
  probe.Done();
  // Mode 0 counts both ends of every open curve, so two joined curves give 4. Mode 1 drops ends
  // that meet, which leaves 2. In the inner joint row the end at (1,0,0) lies on the joint,
  // leaving (0,0,0), (2,0,0) and (1,1,0); without the joint that end is marked too, giving 4.
  const struct {
    const char* name;
    std::vector<Curve> curves;
    int mode;
    int marks;
    std::vector<P> joints = {};
  } table[] = {
      {"no curves", {}, 0, 0},
      {"no curves, loops", {}, 1, 0},
      {"one open curve", {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}}, 0, 2},
      {"one open curve, loops", {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}}, 1, 2},
      {"two joined end to start", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 1, 0}}}, 0, 4},
      {"two joined end to start, loops", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 1, 0}}}, 1, 2},
      {"a closed curve", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}}, 0, 0},
      {"a closed curve, loops", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}}, 1, 0},
      {"facing ends half a tolerance apart", {{{0, 0, 0}, {1, 0, 0}}, {{1 + tol / 2, 0, 0}, {2, 1, 0}}}, 1, 2},
      {"facing ends two tolerances apart", {{{0, 0, 0}, {1, 0, 0}}, {{1 + 2 * tol, 0, 0}, {2, 1, 0}}}, 1, 4},
      {"an end on another curve's inner joint", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}, 1, 3,
       {{1, 0, 0}}},
      {"an end in the middle of another curve's segment", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}},
       1, 4},
      {"an unknown mode", {{{0, 0, 0}, {1, 0, 0}}}, 7, 0},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    host.NewObject();
    host.SetLayers(1, {1});
    Seed(row.curves, row.joints);
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SetInt(ANALYZE_SHOW_PROBLEM, row.mode), HS_XPRC_DRAW);
    // The value is stored as given, even the unknown mode 7, which then yields no marks.
    EXPECT_EQ(options.object->i2888, row.mode);
    // Rows that expect 0 marks need this: it shows that a redraw took place and drew none.
    EXPECT_GT(t.draws, 0);
    const std::vector<P> marks = Marks(t);
    EXPECT_EQ(static_cast<int>(marks.size()), row.marks) << host.Dump();
    ASSERT_NE(t.pending, nullptr);
    EXPECT_FALSE(t.pending->doneCalled) << "the build leaves the edit to the host";
    t.End(1);
    t.Done();
  }
}

TEST_F(AnalyzeServer, TheToleranceFollowsTheLastPress) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  // Clearing the view forces the fallback, whatever an earlier press left behind.
  lw_scene.object->event.view = static_cast<const Viewport*>(nullptr);
  EXPECT_EQ(AnalyzeTolerance(), kNoPressTol);
  t.view = memhost::View::Axis(2, 0.25);
  const double at[3] = {0, 0, 0};
  t.Down(at);
  const Viewport* v = lw_scene.object->event.view.Obj();
  ASSERT_NE(v, nullptr);
  // After a press the tolerance is a hundredth of the pixel size of the pressed view. The next
  // check makes sure this differs from the fallback, so the equality cannot hold by accident.
  EXPECT_EQ(AnalyzeTolerance(), 0.01 * v->PixSize());
  EXPECT_NE(AnalyzeTolerance(), kNoPressTol);
  t.Down(at, HS_TOOLF_ALT);
  EXPECT_NE(std::find(t.tests.begin(), t.tests.end(), 4), t.tests.end());
  t.End(1);
}

TEST_F(AnalyzeServer, TheChosenModeIsInForceOnTheNextActivation) {
  // The two curves meet at (1,0,0), so mode 0 shows 4 marks where mode 1 would show 2.
  Seed({{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 1, 0}}});
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.Panel()->SetInt(ANALYZE_SHOW_PROBLEM, 0), HS_XPRC_DRAW);
    EXPECT_EQ(Marks(t).size(), 4u);
    t.End(1);
    t.Done();
  }
  // A value changed in memory only: the next activation reads the file's.
  options.object->i2888 = 1;
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  // The 1 written to memory above must be replaced by the 0 that the first session's panel stored.
  EXPECT_EQ(options.object->i2888, 0);
  EXPECT_EQ(t.Panel()->GetInt(ANALYZE_SHOW_PROBLEM), 0);
  t.End(1);
}

}  // namespace analyze_tool_test
