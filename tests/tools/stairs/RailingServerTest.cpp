// The railing and edge-to-railing servers driven by the stand-in host: the railing section of
// their panels, the railing a drawn chain writes, and the railings laid along picked box edges
// in the frame of the ground viewport.
#include "tools/stairs/RailingServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/construction/NetTool.h"
#include "tools/edit/ProfileTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairOpt.h"
#include "tools/stairs/StairsOpt.h"

namespace railing_server_test {

// C linkage makes this name the same object as the module's own descriptor, even though it is
// declared inside a namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

using V3 = Vec3<double>;
constexpr const char* kRailing = "MENU_KELBO2018_Railing";
constexpr const char* kEdge = "MENU_KELBO2018_EdgToRailing";

class RailingServers : public ::testing::Test {
 protected:
  memhost::Module module;
  // Declared after the module so that it is destroyed before it.
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();

  void SetUp() override {
    // A fatal failure here keeps the test body from running against a module that did not link.
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host->SetLayers(1, {1});
  }
  // Whatever the host recorded as a failure during a test fails that test, even if its own checks
  // passed.
  void TearDown() override { EXPECT_EQ(host->Failures(), ""); }

  std::vector<V3> Points() {
    std::vector<V3> out;
    for (const memhost::Point* p : host->LivePoints(0)) out.emplace_back(p->pos[0], p->pos[1], p->pos[2]);
    return out;
  }
  // A press and release at the same place, so there is no drag between them.
  static void Click(memhost::ToolSession& t, V3 a, int flags = 0) {
    const double p[3] = {a.x, a.y, a.z};
    t.Down(p, flags);
    t.Up(p, flags);
  }
  // Looked up by name and not through a session, so a test can compare what a panel call stored
  // with what the panel reports.
  static RailingOpt& Railing() { return *StairOptCell<RailingOpt>("Railing"); }
  static Tag* Axis() {
    HCell* pick = TagValueAs<HCell>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS));
    return pick->TagAt(0);
  }
};

// Distance of p from the segment a-b.
double OffSegment(V3 p, V3 a, V3 b) {
  // The position along a-b is held between 0 and 1, so a point past an end is measured from that
  // end and not from the endless line. The two ends must differ, as the squared length is a
  // divisor.
  const V3 ab = b - a;
  double t = (p - a).Dot(ab) / ab.Dot(ab);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return (p - (a + ab * t)).Length();
}

TEST_F(RailingServers, OnlyVersionFourActivates) {
  // Versions on both sides of four are tried, and the layer must stay empty afterwards.
  for (const char* server : {kRailing, kEdge})
    for (int version : {3, 5}) {
      memhost::ToolSession t(*host, module, server, version);
      EXPECT_EQ(t.activateResult, 1) << server << " " << version;
    }
  EXPECT_TRUE(host->LivePolygons(0).empty());
}

TEST_F(RailingServers, RailingSectionRules) {
  memhost::ToolSession t(*host, module, kRailing);
  ASSERT_EQ(t.activateResult, 0);
  void* inst = t.record.instance;
  memhost::XPanel& p = *t.Panel();
  EXPECT_EQ(p.GetInt(0x8101), -1) << "the preset popup shows no entry";

  // Corrections reach the value the host handed over.
  double size = -0.5;
  // Called directly and not through the panel, because the value is corrected in the caller's own
  // variable. Both that variable and the stored option must show the corrected value.
  EXPECT_EQ(SetRailing(inst, 0x8111, &size), 2);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(Railing().Dbl(RailingOpt::TAG_RAIL_SIZE), 0);
  int count = 0;
  // A count has a lower bound of 1, not 0.
  EXPECT_EQ(SetRailing(inst, 0x814a, &count), 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Railing().Int(RailingOpt::TAG_SUB_POST_COUNT), 1);

  struct Wrap {
    int given, stored;
  };
  // The profiles run from 0 to 3. One past the end comes round to 0, values below zero give 3, and
  // 2 is kept as it is.
  for (const Wrap w : {Wrap{4, 0}, Wrap{-1, 3}, Wrap{-9, 3}, Wrap{2, 2}}) {
    EXPECT_EQ(p.SetInt(0x8110, w.given), 2);
    EXPECT_EQ(Railing().Int(RailingOpt::TAG_RAIL_PROFILE), w.stored) << w.given;
  }

  // Offered while their settings apply.
  const std::vector<unsigned long> subPost = {0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149, 0x814a};
  // With sub-posts off, none of their settings has a value, whatever the others hold.
  p.SetInt(0x8140, 0);
  for (unsigned long id : subPost) EXPECT_FALSE(p.Get(id).has_value()) << std::hex << id;
  p.SetInt(0x8140, 1);
  // 0x8148 chooses between two settings: at 0 the distance 0x8149 is offered, at 1 the count
  // 0x814a, never both.
  p.SetInt(0x8148, 0);
  EXPECT_TRUE(p.Get(0x8149).has_value());
  EXPECT_FALSE(p.Get(0x814a).has_value());
  p.SetInt(0x8148, 1);
  EXPECT_FALSE(p.Get(0x8149).has_value());
  EXPECT_TRUE(p.Get(0x814a).has_value());
  EXPECT_FALSE(p.Get(0x8143).has_value()) << "a \"Curve\" sub-post has no size";
  for (double offset : {0.0, 0.1}) {
    // Both settings depend on an offset being there at all, so they come and go with it.
    p.SetFloat(0x8104, offset);
    EXPECT_EQ(p.Get(0x8131).has_value(), offset != 0);
    EXPECT_EQ(p.Get(0x8141).has_value(), offset != 0);
  }
  p.SetFloat(0x8104, 0);

  // An unknown id must be turned down by both calls: reading gives null and setting gives 0.
  EXPECT_EQ(GetRailing(inst, 0x8199), nullptr);
  int v = 1;
  EXPECT_EQ(SetRailing(inst, 0x8199, &v), 0);
  EXPECT_EQ(p.dividers.count(0x8104) + p.dividers.count(0x8113) + p.dividers.count(0x8125) +
                p.dividers.count(0x8133) + p.dividers.count(0x814a) + p.dividers.count(0x8156),
            6u);
  // Puts the defaults back, so that the values set here do not stay behind in options that are
  // reached without the session.
  Railing().DefaultTags();
  t.End(0);
}

TEST_F(RailingServers, RailingAlongTheDrawnChain) {
  memhost::ToolSession t(*host, module, kRailing);
  ASSERT_EQ(t.activateResult, 0);
  Click(t, V3(0, 0, 0));
  EXPECT_TRUE(host->LivePolygons(0).empty()) << "one point writes nothing";
  Click(t, V3(2, 0, 0));
  const std::vector<V3> pts = Points();
  ASSERT_FALSE(pts.empty());
  // Only the round top rail, 0.9 up and extended 0.1 at both ends.
  double minX = 1e9, maxX = -1e9;
  for (const V3& q : pts) {
    // The rail's radius is 0.02, so 0.03 leaves a little room. A post would reach down to y 0 and
    // fail, which makes this a check that there is nothing but the rail.
    EXPECT_LT(OffSegment(q, V3(-0.1, 0.9, 0), V3(2.1, 0.9, 0)), 0.03) << q.x << " " << q.y << " " << q.z;
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
  }
  EXPECT_NEAR(minX, -0.1, 1e-6);
  EXPECT_NEAR(maxX, 2.1, 1e-6);
  for (const memhost::Polygon* f : host->LivePolygons(0)) {
    ASSERT_EQ(f->tags.count(LW_COLR), 1u);
    EXPECT_EQ(f->tags.at(LW_COLR), "White");
  }

  memhost::XPanel& p = *t.Panel();
  EXPECT_FALSE(p.Get(0x8006).has_value());
  EXPECT_EQ(p.SetInt(0x8001, 1), 2);
  EXPECT_TRUE(p.Get(0x8006).has_value()) << "\"Show Weight\" with a curve";
  const size_t built = host->LivePolygons(0).size();
  const double at[3] = {2, 0, 1};
  // Pumping is held back so that the test can ask the server for its answer between the press and
  // the release, before the host acts on it.
  t.autoPump = false;
  t.Down(at, HS_TOOLF_ALT);
  EXPECT_EQ(t.record.test(t.record.instance), 4);
  t.autoPump = true;
  t.Up(at, HS_TOOLF_ALT);
  EXPECT_GE(host->LivePolygons(0).size(), built) << "the railing stays";
  // The instance is of this type because the session was opened on the railing server.
  auto& d = *static_cast<st_RailingData*>(t.record.instance);
  EXPECT_GE(d.tool->PntCount(), 3) << "the alternate press still adds the point";
  // Back to the first type before the session ends, so that the choice does not stay behind.
  p.SetInt(0x8001, 0);
  t.End(1);
  EXPECT_FALSE(host->LivePolygons(0).empty());
}

// A 4 by 2 by 1 box standing on y = 0, seen from above its near long side, so that a press on a
// long top edge meets that edge alone.
class EdgeRailingSession : public RailingServers {
 protected:
  size_t faces = 0;
  void SetUp() override {
    RailingServers::SetUp();
    std::vector<st_GCoreVertex*> c;
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 3 is (4, 1,
    // 0) and corner 6 is (0, 1, 2), so the quad {2, 6, 7, 3} is the top.
    for (int i = 0; i < 8; ++i) c.push_back(host->AddPoint(i & 1 ? 4 : 0, i & 2 ? 1 : 0, i & 4 ? 2 : 0, 0));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // The six faces share the eight points, so neighbouring faces have their edges in common.
    for (const auto& q : quads) host->AddPolygon(LW_FACE, {c[size_t(q[0])], c[size_t(q[1])], c[size_t(q[2])], c[size_t(q[3])]}, 0);
    faces = host->LivePolygons(0).size();
  }
  static memhost::View Above() {
    const double eye[3] = {2, 6, -5}, target[3] = {2, 1, 1};
    return memhost::View::Perspective(eye, target, 800);
  }
  BBox<double> RailBox() {
    BBox<double> b;
    b.SetAccumStart();
    // The box's own faces were added without a colour tag, while the railing's faces carry one.
    // Filtering by it leaves the bounds of the railings alone.
    for (const memhost::Polygon* f : host->LivePolygons(0))
      if (f->tags.count(LW_COLR))
        for (st_GCoreVertex* id : f->points) {
          const memhost::Point* q = host->PointOf(id);
          b.AddPnt(V3(q->pos[0], q->pos[1], q->pos[2]));
        }
    return b;
  }
};

TEST_F(EdgeRailingSession, RailingsAlongPickedEdgesInTheGroundFrame) {
  memhost::ToolSession t(*host, module, kEdge);
  ASSERT_EQ(t.activateResult, 0);
  // The view has to be in place before the first click, since the edges are picked through it.
  t.view = Above();
  *Axis()->IntDirt() = 1;
  auto& d = *static_cast<st_EdgToRailingData*>(t.record.instance);
  // The middle of the near top edge, then of the far one, each to become a zone of its own.
  Click(t, V3(2, 1, 0));
  Click(t, V3(2, 1, 2));
  ASSERT_EQ(d.tool->zones.count, 2);
  ASSERT_NE(t.pending, nullptr);
  EXPECT_TRUE(t.pending->doneCalled);
  EXPECT_EQ(t.pending->doneSel, 1);
  const size_t both = host->LivePolygons(0).size();
  ASSERT_GT(both, faces);
  BBox<double> b = RailBox();
  // The top edge is at y 1, the rail 0.9 above it, and its radius adds 0.02.
  EXPECT_NEAR(b.max.y, 1.92, 1e-6) << "rising along +Y";
  // The edges lie at z 0 and 2, and the rails reach 0.02 beyond them on the outside.
  EXPECT_NEAR(b.min.z, -0.02, 1e-6);
  EXPECT_NEAR(b.max.z, 2.02, 1e-6);

  memhost::XPanel& p = *t.Panel();
  EXPECT_EQ(p.SetInt(0x8403, 2), 2) << "\"Front\"";
  EXPECT_EQ(Axis()->Int(), 2) << "stored as given";
  b = RailBox();
  // Heights now count along +Z from the far edge: 2 + 0.9 + 0.02.
  EXPECT_NEAR(b.max.z, 2.92, 1e-6) << "rising along +Z";
  // Values outside the list on either side fall back to "Top" when building, which shows in the
  // same 1.92 as at the start.
  for (int stored : {7, -9}) {
    EXPECT_EQ(p.SetInt(0x8403, stored), 2);
    EXPECT_NEAR(RailBox().max.y, 1.92, 1e-6) << stored << " builds as \"Top\"";
  }
  EXPECT_EQ(p.SetInt(0x8403, 1), 2);
  // The same count as after the first build shows that the earlier railings were taken away each
  // time and did not pile up over the changes of axis.
  EXPECT_EQ(host->LivePolygons(0).size(), both) << "each build replaces the two railings";
  EXPECT_GE(p.refreshCount, 1);
  t.End(1);
  EXPECT_EQ(host->LivePolygons(0).size(), both) << "kept";
}

}  // namespace railing_server_test
