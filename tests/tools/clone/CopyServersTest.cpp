// The vector, radial and array copy servers driven by the stand-in host: activation, the copies
// each writes from a selected unit cube, the panels' tables and rules, and done after a build.
#include "tools/clone/CopyServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "tools/clone/ArrayTool.h"
#include "tools/clone/CloneObj.h"
#include "tools/clone/CloneOpt.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorTool.h"

namespace copy_servers_test {

// The C linkage makes this declaration, though it stands inside a namespace, name the one global
// object the module defines. It stays outside the unnamed namespace below, where the name would
// get internal linkage and no longer reach that object.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
// The tests compare these names by address, not by text, so a table that is matched against one of
// them must hold the constant itself and not a copy of its characters.
constexpr const char* kVector = "MENU_KELBO2018_VectorClone";
constexpr const char* kRadial = "MENU_KELBO2018_RadialClone";
constexpr const char* kArray = "MENU_KELBO2018_ArrayClone";

// A selected unit cube from (1, 0, 1) to (2, 1, 2) on the primary layer.
class CopyServers : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  // A fatal failure here keeps the test body from running, so the tests may take it that the
  // module is linked and the cube exists.
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(2, {1}, {2});
    std::vector<st_GCoreVertex*> v;
    // The bits of i choose the corner: bit 0 is x, bit 1 is y and bit 2 is z. For i = 5 this gives
    // (2, 0, 2).
    for (int i = 0; i < 8; ++i) v.push_back(host.AddPoint(1 + (i & 1), (i >> 1) & 1, 1 + (i >> 2)));
    // Each face lists its corners along the outline, so neighbours differ in one bit of the index:
    // 0, 1, 3, 2 goes round the side at z = 1, where 0, 1, 2, 3 would cross itself. The six
    // outlines also turn the same way as seen from outside.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
      st_GCorePolygon* p = host.AddPolygon(HS_FACE, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]}, "S1");
      host.SelectPolygon(p, true);
    }
  }
  // Adds a check to each test: whatever the host noted as a failure during the body is compared
  // with the empty text here and so fails the test.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  static void Click(memhost::ToolSession& t, V3 p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Up(w);
  }
  // The centre of every cube the layer holds (each eight points in write order), sorted.
  std::vector<V3> Centres() {
    std::vector<V3> c;
    const auto pts = host.LivePoints(0);
    // Relies on the eight points of a cube standing together in the layer's list. An incomplete
    // group at the end is passed over, which is why the callers check the number of points
    // separately.
    for (size_t i = 0; i + 8 <= pts.size(); i += 8) {
      V3 s(0, 0, 0);
      for (size_t k = i; k < i + 8; ++k) s = s + V3(pts[k]->pos[0], pts[k]->pos[1], pts[k]->pos[2]);
      c.push_back(s / 8.0);
    }
    // Sorting goes by coordinates rounded to a millionth. Two centres whose x differs just by
    // rounding noise, such as 1.5 and 1.5 + 1e-15, then count as equal in x and are ordered by y
    // and z, so the sequence can be compared with a written list.
    std::sort(c.begin(), c.end(), [](V3 a, V3 b) {
      return std::make_tuple(std::round(a.x * 1e6), std::round(a.y * 1e6), std::round(a.z * 1e6)) <
             std::make_tuple(std::round(b.x * 1e6), std::round(b.y * 1e6), std::round(b.z * 1e6));
    });
    return c;
  }
  static void ExpectNear(const std::vector<V3>& got, const std::vector<V3>& want) {
    // The sizes must agree before the loop, since it uses the index of one list in the other. The
    // assertion leaves just this helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
      EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
      EXPECT_NEAR(got[i].z, want[i].z, 1e-9) << i;
    }
  }
};

// Makes a recognisable function pointer out of a number. It serves for comparison alone and must
// not be called.
template <class F>
F Sentinel(uintptr_t v) {
  return reinterpret_cast<F>(v);
}

TEST_F(CopyServers, ActivationAnswersVersionFourOnlyAndBindsTheTools) {
  for (const char* name : {kVector, kRadial, kArray}) {
    SCOPED_TRACE(name);
    const memhost::Server* s = module.Find(name);
    ASSERT_NE(s, nullptr);
    // The versions on either side of 4 are refused with 1, and the zeroed table shows that done
    // was not filled in on the way.
    for (int v : {3, 5}) {
      st_LWToolFuncs f{};
      st_LWMeshEditTool r{};
      r.tools = &f;
      EXPECT_EQ(s->activate(v, &memhost::Host::Global, &r, nullptr), 1) << v;
      EXPECT_EQ(f.done, nullptr);
    }
    st_LWToolFuncs f{};
    // The start slot is filled beforehand, so that the comparison after activation proves the
    // server leaves this slot as the host set it. A null slot could not tell "left alone" from
    // "cleared".
    f.start = Sentinel<decltype(f.start)>(0x20);
    st_LWMeshEditTool r{};
    r.tools = &f;
    ASSERT_EQ(s->activate(4, &memhost::Host::Global, &r, nullptr), 0);
    EXPECT_EQ(f.start, Sentinel<decltype(f.start)>(0x20));
    // The array server alone handles the release of the button; the slot stays null for the other
    // two.
    EXPECT_EQ(f.up != nullptr, name == kArray);
    EXPECT_EQ(r.test(r.instance), 1);
    // No session owns this record, so the test itself calls done to end the instance. Afterwards
    // the scene's snapping must no longer refer to an object.
    f.done(r.instance);
    EXPECT_EQ(lw_scene.object->snap.Obj(), nullptr);
  }
  memhost::ToolSession v(host, module, kVector);
  auto& vd = *static_cast<st_VectorCloneData*>(v.record.instance);
  EXPECT_EQ(vd.tool->Mode(), 1);
  for (int i : {CsCloned::TAG_ENABLED, CsCloned::TAG_CLONED}) EXPECT_EQ(vd.tool->CloneChildTag(i)->Int(), 1);
  EXPECT_EQ(vd.CloneCount(), CloneOptChild("VectorCloneCount")->Int());
  ASSERT_NE(v.Panel(), nullptr);
  EXPECT_EQ(v.Panel()->SetInt(0x8005, 5), HS_XPRC_DRAW);
  EXPECT_EQ(CloneOptChild("VectorCloneCount")->Int(), 5) << "the count is linked to the option";
  v.End(0);
  memhost::ToolSession r(host, module, kRadial);
  auto& rd = *static_cast<st_RadialCloneData*>(r.record.instance);
  EXPECT_EQ(rd.tool->Mode(), 0);
  // The radial count lies one level deeper than the vector's: the option's value is itself a cell,
  // and the count is a tag of that cell.
  Tag* radial = CloneOptChild("RadialClone");
  ASSERT_NE(radial, nullptr);
  const Tag* count = static_cast<HCell*>(radial->value.object)->TagAt(RadialCloneOpt::TAG_COPY_COUNT);
  EXPECT_EQ(rd.CloneCount(), count->Int()) << "the radial options cell's count";
  r.End(0);
  memhost::ToolSession a(host, module, kArray);
  auto& ad = *static_cast<st_ArrayCloneData*>(a.record.instance);
  EXPECT_EQ(ad.tool->TagAt(CsTool::TAG_DEPTH_BUTT)->Int(), 0);
  EXPECT_TRUE(ad.tool->incX.Obj() && ad.tool->decY.Obj());
  a.End(0);
}

TEST_F(CopyServers, VectorCloneWritesCopiesAlongTheVector) {
  struct Case {
    int mode;
    // With three copies on a vector of length 6, mode 1 divides the length, 6 / 3 = 2 between
    // neighbours, while mode 0 moves each copy on by the whole 6. The centres then lie at x = 1.5,
    // 3.5, 5.5, 7.5 or at 1.5, 7.5, 13.5, 19.5.
    double step;
  } const cases[] = {{1, 2}, {0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    {
      memhost::ToolSession t(host, module, kVector);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->SetInt(0x8005, 3), HS_XPRC_DRAW);
      EXPECT_EQ(p->SetInt(0x8006, c.mode), HS_XPRC_DRAW);
      Click(t, V3(0, 0, 0));
      Click(t, V3(6, 0, 0));
      t.End(1);
    }
    // The source and three copies: 4 * 8 points and 4 * 6 faces. The copies share no points with
    // each other or with the source.
    EXPECT_EQ(host.LivePoints(0).size(), 32u);
    EXPECT_EQ(host.LivePolygons(0).size(), 24u);
    std::vector<V3> want;
    for (int j = 0; j < 4; ++j) want.push_back(V3(1.5 + j * c.step, 0.5, 1.5));
    ExpectNear(Centres(), want);
    // One undo has to take back the whole build. The next case also depends on it, since it starts
    // from the single cube again.
    EXPECT_EQ(host.Evaluate("UNDO"), 0);
    EXPECT_EQ(host.LivePoints(0).size(), 8u);
  }
}

TEST_F(CopyServers, AlternatePressAsksForANewEdit) {
  memhost::ToolSession t(host, module, kVector, HS_TOOL_VERSION, false);
  const double o[3] = {0, 0, 0};
  // The press itself reports 1; the wish for a new edit shows in test, which answers 4 here where
  // it answers 1 after activation.
  EXPECT_EQ(t.Down(o, HS_TOOLF_ALT), 1);
  EXPECT_EQ(t.record.test(t.record.instance), 4);
  t.End(0);
}

// Copies turned about the tool frame's Z (the top view's world Y through the centre at the
// origin), each raised by j times the depth in "3D".
TEST_F(CopyServers, RadialCloneTurnsCopiesAboutTheFrame) {
  for (double depth : {0.0, 2.0}) {
    SCOPED_TRACE(depth);
    {
      memhost::ToolSession t(host, module, kRadial);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      // The choice between 2D and 3D comes before the depth, because the panel offers a depth in
      // 3D alone.
      EXPECT_EQ(p->SetInt(0x8002, depth != 0 ? 1 : 0), HS_XPRC_DRAW);
      if (depth != 0) {
        EXPECT_EQ(p->SetFloat(0x8003, depth), HS_XPRC_DRAW);
      }
      // Centre, radius and angle, in this order. The third click already makes a quarter turn, and
      // the angle set through the panel below replaces it with the exact value.
      Click(t, V3(0, 0, 0));
      Click(t, V3(1, 0, 0));
      Click(t, V3(0, 0, 1));
      EXPECT_EQ(p->SetInt(0x8005, 4), HS_XPRC_DRAW);
      // In mode 0 copy j turns by j times the whole angle, here 90, 180, 270 and 360 degrees.
      EXPECT_EQ(p->SetInt(0x8006, 0), HS_XPRC_DRAW);
      EXPECT_EQ(p->SetFloat(0x8001, kHalfPi), HS_XPRC_DRAW);
      t.End(1);
    }
    EXPECT_EQ(host.LivePoints(0).size(), 40u);
    EXPECT_EQ(host.LivePolygons(0).size(), 30u);
    // The source (1.5, 0.5, 1.5) turned by 90 degrees four times: every quadrant once, the last
    // on the source; the rises 2, 4, 6 and 8 along the axis (either way up).
    std::set<std::pair<long, long>> quadrants;
    std::set<long> rises;
    const std::vector<V3> c = Centres();
    for (const V3& q : c) {
      EXPECT_NEAR(std::hypot(q.x, q.z), std::hypot(1.5, 1.5), 1e-9);
      // The coordinates are ±1.5, so they are doubled before rounding: 3 is a whole number, while
      // 1.5 lies halfway and the slightest noise would send it to 1 or to 2.
      quadrants.insert({std::lround(q.x * 2), std::lround(q.z * 2)});
      rises.insert(std::lround(std::fabs(q.y - 0.5)));
    }
    // Five cubes fill four places, because the copy turned by 360 degrees shares its quadrant with
    // the source.
    EXPECT_EQ(quadrants.size(), 4u);
    const std::set<long> want = depth != 0 ? std::set<long>{0, 2, 4, 6, 8} : std::set<long>{0};
    EXPECT_EQ(rises, want);
    EXPECT_EQ(host.Evaluate("UNDO"), 0);
  }
}

TEST_F(CopyServers, ArrayCloneSpacesCopiesByTheSelectionsExtent) {
  struct Case {
    int x, y;
    // The counts leave out the source, so the cubes number (x + 1) * (y + 1): 9 for 2 and 2, 4 for
    // 1 and 1.
    size_t cubes;
  } const cases[] = {{2, 2, 9}, {1, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    {
      memhost::ToolSession t(host, module, kArray);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->SetInt(0x8023, c.x), HS_XPRC_DRAW);
      EXPECT_EQ(p->SetInt(0x8024, c.y), HS_XPRC_DRAW);
      EXPECT_EQ(p->SetInt(0x8025, 0), HS_XPRC_DRAW);
      EXPECT_EQ(p->SetInt(0x8026, 0), HS_XPRC_DRAW);
      Click(t, V3(1, 0, 1));
      // The click alone has set the offsets: the selected cube measures 1 in both directions of
      // the plane, and nothing was typed.
      EXPECT_NEAR(*p->GetFloat(0x8013), 1, 1e-9);
      EXPECT_NEAR(*p->GetFloat(0x8014), 1, 1e-9);
      t.Pump();
      t.End(1);
    }
    EXPECT_EQ(host.LivePoints(0).size(), 8 * c.cubes);
    EXPECT_EQ(host.LivePolygons(0).size(), 6 * c.cubes);
    // Touching copies: every centre one grid cell of size 1 from the source, in the plane.
    std::set<std::pair<long, long>> cells;
    for (const V3& q : Centres()) {
      EXPECT_NEAR(q.y, 0.5, 1e-9);
      // Offsets from the source's centre become whole cell numbers. As the set drops duplicates,
      // its size equals the number of cubes only if no two copies share a cell.
      cells.insert({std::lround(q.x - 1.5), std::lround(q.z - 1.5)});
      // Rounding alone would file an offset of 1.3 under cell 1, so the distance to the nearest
      // whole number is checked too.
      EXPECT_NEAR(q.x - 1.5, std::round(q.x - 1.5), 1e-9);
    }
    EXPECT_EQ(cells.size(), c.cubes);
    EXPECT_EQ(host.Evaluate("UNDO"), 0);
  }
}

// What one server's panel must contain. Both lists are compared in order, so moving a control or a
// hint counts as a change.
struct PanelCase {
  const char* server;
  std::vector<std::pair<unsigned long, std::string>> rows;  // id, label
  std::vector<std::pair<unsigned long, unsigned long>> hints;  // code, id
};

TEST_F(CopyServers, PanelTablesAndRules) {
  const PanelCase cases[] = {
      {kVector,
       {{0x8000, "Offset"}, {0x8003, "Distance"}, {0x8001, "Start Point"}, {0x8002, "End Point"},
        {0x8005, "Clone Count"}, {0x8006, "Clone Mode"}, {0x8007, "Show Distance"}},
       {{HS_XPH_ITEMS, 0x8006}, {HS_XPH_DIVIDER, 0x8003}, {HS_XPH_DIVIDER, 0x8002}, {HS_XPH_DIVIDER, 0x8006}}},
      {kRadial,
       {{0x8001, "Angle"}, {0x8002, ""}, {0x8003, "Depth"}, {0x8005, "Clone Count"}, {0x8006, "Clone Mode"},
        {0x8007, "Show Angle"}},
       {{HS_XPH_ITEMS, 0x8002}, {HS_XPH_ITEMS, 0x8006}, {HS_XPH_DIVIDER, 0x8003}, {HS_XPH_DIVIDER, 0x8006}}},
      {kArray,
       {{0x8013, "Offset X"}, {0x8014, "Offset Y"}, {0x8015, "Offset Z"}, {0x8026, "Clone Mode"},
        {0x8023, "Clone Count X"}, {0x8024, "Clone Count Y"}, {0x8025, "Clone Count Z"}, {0x8030, "Show Distance"}},
       {{HS_XPH_ITEMS, 0x8026}, {HS_XPH_DIVIDER, 0x8015}, {HS_XPH_DIVIDER, 0x8025}}},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.server);
    memhost::ToolSession t(host, module, c.server);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    // The number of controls is asserted before the loop, which indexes the panel's list by the
    // expected one.
    ASSERT_EQ(p->controls.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(p->controls[i].id, c.rows[i].first);
      EXPECT_EQ(p->controls[i].label, c.rows[i].second);
    }
    ASSERT_EQ(p->hints.size(), c.hints.size());
    for (size_t i = 0; i < c.hints.size(); ++i) {
      EXPECT_EQ(p->hints[i].code, c.hints[i].first);
      EXPECT_EQ(p->hints[i].args[0], c.hints[i].second);
    }
    // Unknown ids: nothing read, nothing handled, the codes left.
    auto& d = *static_cast<LwToolData*>(t.record.instance);
    // 7 is a mark the servers are not seen to write, so finding it again shows that the unknown id
    // left the code untouched.
    d.test = 7;
    int v = 1;
    EXPECT_EQ(p->get(t.record.instance, 0x9000), nullptr);
    EXPECT_EQ(p->set(t.record.instance, 0x9000, &v), HS_XPRC_NONE);
    EXPECT_EQ(d.test, 7);
    // A handled set: the mode folded into 0..1, test and redraw 1.
    d.redraw = 0;
    const unsigned long mode = c.server == kArray ? 0x8026 : 0x8006;
    int folded = -1;  // straight through set: the stand-in's pump would clear the codes
    EXPECT_EQ(p->set(t.record.instance, mode, &folded), HS_XPRC_DRAW);
    // The -1 that went in is stored as 1. The three servers keep the mode in this one option,
    // whichever id their panel gives it.
    EXPECT_EQ(Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL)->Int(), 1);
    EXPECT_EQ(d.test, 1);
    EXPECT_EQ(d.redraw, 1);
    t.End(0);
  }
}

TEST_F(CopyServers, PanelNullRules) {
  {
    memhost::ToolSession t(host, module, kVector);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    Click(t, V3(0, 0, 0));
    EXPECT_FALSE(p->Get(0x8000).has_value()) << "no direction handle: no offset";
    Click(t, V3(3, 0, 0));
    ASSERT_TRUE(p->Get3(0x8000).has_value());
    EXPECT_NEAR((*p->Get3(0x8000))[0], 3, 1e-9);
    t.End(0);
  }
  {
    memhost::ToolSession t(host, module, kRadial);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    auto& d = *static_cast<st_RadialCloneData*>(t.record.instance);
    EXPECT_EQ(p->SetInt(0x8002, 0), HS_XPRC_DRAW);
    EXPECT_FALSE(p->Get(0x8003).has_value()) << "2D: no depth";
    // 3 is folded to 1 and means 3D, which brings the depth back.
    EXPECT_EQ(p->SetInt(0x8002, 3), HS_XPRC_DRAW);
    EXPECT_EQ(p->GetInt(0x8002), 1);
    EXPECT_TRUE(p->Get(0x8003).has_value());
    EXPECT_TRUE(p->Get(0x8005).has_value());
    *d.tool->CloneChildTag(CsCloned::TAG_CLONED)->IntM() = 0;
    EXPECT_FALSE(p->Get(0x8005).has_value()) << "not cloned: no count";
    EXPECT_FALSE(p->Get(0x8006).has_value());
    t.End(0);
  }
  {
    memhost::ToolSession t(host, module, kArray);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    // A negative count is accepted and stored as 0; the set is still reported as handled.
    EXPECT_EQ(p->SetInt(0x8023, -2), HS_XPRC_DRAW);
    EXPECT_EQ(CloneOptChild("ArrayCloneCountX")->Int(), 0);
    t.End(0);
  }
}

}  // namespace

}  // namespace copy_servers_test
