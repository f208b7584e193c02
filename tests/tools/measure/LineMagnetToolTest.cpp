// The Line Magnet server driven by the stand-in host in the front view (work plane XY): which
// selected points move onto the plane through the line and the plane's normal, where they go,
// the markers of the moved points and the panel's threshold.
#include "tools/measure/LineMagnetTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/framework/VectorTool.h"

namespace line_magnet_tool_test {

// C linkage makes this the same descriptor object that other declarations of the name refer to;
// SetUp passes it to module.Linked.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_LineMagnetTool";

// Needs a successful activation, since a null instance is not checked for.
st_LineMagnetData& Rec(memhost::ToolSession& t) { return *static_cast<st_LineMagnetData*>(t.record.instance); }

// Each test starts with layer 1 in front and a linked module, and ends by asking the host for
// recorded failures.
class LineMagnetServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // A selected quad with p as its first corner, the others far from any line through the origin
  // along x.
  st_GCoreVertex* SeedQuad(V3 p) {
    // Only this corner is meant to come near the line. The other three lie at y 5 or 6, well
    // outside the thresholds used here.
    st_GCoreVertex* first = host.AddPoint(p.x, p.y, p.z);
    std::vector<st_GCoreVertex*> pts = {first, host.AddPoint(p.x, 5, 0), host.AddPoint(p.x + 1, 6, 0),
                                        host.AddPoint(p.x + 1, 5, 0)};
    host.SelectPolygon(host.AddPolygon(HS_FACE, pts), true);
    return first;
  }
  // Reads the position the host holds at the time of the call, so it shows moves made since the
  // point was added.
  V3 Pos(st_GCoreVertex* id) {
    const double* q = host.PointOf(id)->pos;
    return V3(q[0], q[1], q[2]);
  }
  // Press and release on the same spot, so nothing is dragged.
  static void Click(memhost::ToolSession& t, V3 p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Up(w);
  }
  static void Front(memhost::ToolSession& t) { t.view = memhost::View::Axis(2, 0.01); }
};

}  // namespace

TEST_F(LineMagnetServer, PointsNearThePlaneMoveOntoIt) {
  // The comparison is strict: a point at exactly 0.1 stays, and a threshold of 0 moves nothing,
  // even a point on the line. Distance is measured to the endless plane, so x = 40 still counts.
  // Equal handles give no direction and so no plane.
  const struct {
    const char* name;
    double threshold;
    V3 a, b, p;
    bool moves;
  } table[] = {
      {"at exactly the threshold", 0.1, V3(0, 0, 0), V3(1, 0, 0), V3(0.5, 0.1, 0), false},
      {"just inside", 0.1, V3(0, 0, 0), V3(1, 0, 0), V3(0.5, 0.1 - 1e-9, 0), true},
      {"far along the line", 0.1, V3(0, 0, 0), V3(1, 0, 0), V3(40, -0.05, 0), true},
      {"a slanted line", 0.5, V3(0, 0, 0), V3(1, 1, 0), V3(1, 0.6, 0), true},
      {"both handles on one spot", 0.1, V3(0, 0, 0), V3(0, 0, 0), V3(0.5, 0.05, 0), false},
      {"a threshold of 0", 0.0, V3(0, 0, 0), V3(1, 0, 0), V3(0.5, 0, 0), false},
      {"a negative threshold", -1.0, V3(0, 0, 0), V3(1, 0, 0), V3(0.5, 0.05, 0), false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    host.NewObject();
    host.SetLayers(1, {1});
    st_GCoreVertex* id = SeedQuad(row.p);
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    EXPECT_EQ(Rec(t).vectorTool->Mode(), 4);
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    // Set before the clicks, because the second click already moves the points.
    EXPECT_EQ(panel->SetFloat(MAGNET_THRESHOLD, row.threshold), HS_XPRC_DRAW);
    EXPECT_EQ(options.object->d312, row.threshold);
    Front(t);
    Click(t, row.a);
    Click(t, row.b);
    const V3 u = row.b - row.a;
    // For the slanted line n is (-1,1,0)/√2. The point (1,0.6,0) lies about 0.28 away, under 0.5,
    // and lands on (0.8,0.8,0).
    const V3 n = UnitVec(CrossVec(V3(0, 0, 1), u));
    const V3 expected = row.moves ? row.p - n * (row.p - row.a).Dot(n) : row.p;
    EXPECT_NEAR((Pos(id) - expected).Length(), 0, 1e-9) << host.Dump();
    // The marker list is global and holds places from earlier runs, so rows that move nothing do
    // not judge it.
    if (row.moves) {
      ASSERT_EQ(magnet_movedPntPos.count, 1);
      EXPECT_NEAR((magnet_movedPntPos.items[0] - row.p).Length(), 0, 1e-12) << "marked where it was";
    }
    t.End(1);
    t.Done();
  }
}

// The list of moved points belongs to no session: a second activation that runs nothing still
// draws the first one's marker and leaves the list alone.
TEST_F(LineMagnetServer, MarkersOutliveTheActivation) {
  st_GCoreVertex* id = SeedQuad(V3(0.5, 0.05, 0));
  {
    memhost::ToolSession t(host, module, kServer);
    t.Panel()->SetFloat(MAGNET_THRESHOLD, 0.1);
    Front(t);
    Click(t, V3(0, 0, 0));
    Click(t, V3(1, 0, 0));
    EXPECT_NEAR(Pos(id).y, 0, 1e-12);
    t.End(1);
    t.Done();
  }
  ASSERT_EQ(magnet_movedPntPos.count, 1);
  memhost::ToolSession again(host, module, kServer);
  Front(again);
  again.Event(0);
  int markers = 0;
  // A marker is a moveTo followed directly by a circle, so the search starts at 1 to look one call
  // back. It sits at y 0.05, where the point was, not at 0, where it went.
  for (size_t i = 1; i < again.lastDraw.size(); ++i)
    if (again.lastDraw[i].fn == "circle" && again.lastDraw[i - 1].fn == "moveTo" &&
        std::abs(again.lastDraw[i - 1].pos[1] - 0.05f) < 1e-6)
      ++markers;
  EXPECT_EQ(markers, 1) << "the marker of the last run, where the point was";
  EXPECT_EQ(magnet_movedPntPos.count, 1) << "no run, nothing emptied";
  again.End(1);
}

TEST_F(LineMagnetServer, WithBackgroundSnappingOnlyThePrimarySelectionMoves) {
  host.SetLayers(2, {1}, {2});
  st_GCoreVertex* front = SeedQuad(V3(0.5, 0.05, 0));
  std::vector<st_GCoreVertex*> pts;
  for (const V3& q : {V3(2.5, 0.05, 0), V3(2.5, 5, 0), V3(3.5, 6, 0), V3(3.5, 5, 0)})
    pts.push_back(host.AddPoint(q.x, q.y, q.z, 1));
  // The trailing 1 puts this quad on the second layer, which is the background one here. It is
  // selected and just as near the line, so only its layer can keep it in place.
  host.SelectPolygon(host.AddPolygon(HS_FACE, pts, nullptr, 1), true);
  // Pumping is held back by the last argument so that both snap options are on before the stores
  // are first filled.
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  SNAP_OPTIONS& snap = options.object->snapOptions;
  snap.snap = snap.snapBg = 1;
  t.Pump();
  t.autoPump = true;
  // Both quads give 8 points to snap to, but only the front quad's 4 are candidates for moving.
  EXPECT_EQ(Rec(t).snapStore->inPnts.count, 8) << "the snapping sees the background layer";
  EXPECT_EQ(Rec(t).faceStore->inPnts.count, 4);
  t.Panel()->SetFloat(MAGNET_THRESHOLD, 0.1);
  Front(t);
  Click(t, V3(0, 0, 0));
  Click(t, V3(1, 0, 0));
  EXPECT_NEAR(Pos(front).y, 0, 1e-12) << host.Dump();
  // Compared exactly, since a point that was never written keeps its very value.
  EXPECT_EQ(Pos(pts[0]).y, 0.05) << "a selected background point within the threshold stays";
  EXPECT_EQ(magnet_movedPntPos.count, 1);
  t.End(1);
}

TEST_F(LineMagnetServer, APanelSetRewritesTheOptionsFileAtOnce) {
  const auto threshold = [] {
    Path<char> path;
    sys.ObjDefer()->PathToOptionsCfg(path, false);
    std::ifstream in(path.Text(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double v = -1;
    // The threshold is the 8 bytes at offset 312, hence the minimum size of 320. A missing or
    // short file yields -1, which matches neither value set below.
    if (bytes.size() >= 320) std::memcpy(&v, bytes.data() + 312, sizeof v);
    return v;
  };
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  // Two values, so the second has to replace the first on disk while the session is still open.
  // Both are exact in binary and can be compared with ==.
  for (double v : {0.375, 0.25}) {
    EXPECT_EQ(t.Panel()->SetFloat(MAGNET_THRESHOLD, v), HS_XPRC_DRAW);
    EXPECT_EQ(threshold(), v);
  }
  t.End(1);
}

}  // namespace line_magnet_tool_test
