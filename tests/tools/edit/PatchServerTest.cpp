// The patch zone's sorting of picked edges into sections and rails, and the "Patch", "Flat
// Patch" and "Quads To Patch" servers driven by the stand-in host in the top view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "nurbs/NurbsFixtures.h"
#include "nurbs/host/LwNurbs.h"
#include "support/SnapFixtures.h"
#include "tools/edit/FlatPatchServer.h"
#include "tools/edit/PatchServer.h"
#include "tools/edit/PatchZone.h"
#include "tools/framework/EditTool.h"

namespace patch_server_test {

// The sorting tests build a curve store in memory and call the zone directly, with no host. The
// server tests write such a store into layer 0, activate a session, choose the elements through
// the panel or the tool object, and let Pump run the build. They then end the session with End(1)
// and read the layer back as a list of element type numbers, in which 1 is a curve and the
// surfaces have higher numbers. The layer has to be written before the session is made, and the
// result is read after the session ends.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using namespace nurbstest;

// A quadratic curve through (1,0,-1) .. (3,0,-1) rising to z = 1: it crosses z = 0 twice.
int AddArch(Nurbs<double>& n) {
  // The index is taken before the points are appended, so the ids below stay right whatever n
  // already holds.
  const int first = n.pnts.pnts.count;
  AddPnts(n, {V3(1, 0, -1), V3(2, 0, 3), V3(3, 0, -1)});
  DynamicArray<int> ids;
  for (int i = 0; i < 3; ++i) ids.Add(first + i, 4);
  auto* c = new NurbsCurve<double>(n.pnts);
  // With three points and degree 2, z(t) = -1 + 8t - 8t², which is 1 at t = 0.5 and 0 near t =
  // 0.146 and t = 0.854. Those crossings lie at about x = 1.29 and x = 2.71, both within a section
  // running from x = 0 to x = 4.
  c->segs.AddOwned(new NurbsSegment<double>(n.pnts, ids, DynamicArray<double>(), 2, false), 1);
  return AddElem(n, c);
}

class PatchZoneTable : public OptionsFixture {};

TEST_F(PatchZoneTable, EdgesSortIntoSectionsAndRails) {
  Nurbs<double> n;
  // Two sections along X at z = 0 and z = 2; rails along Z from the first section's start.
  AddPnts(n, {V3(0, 0, 0), V3(4, 0, 0), V3(0, 0, 2), V3(4, 0, 2), V3(0, 0, 0), V3(0, 0, 2)});
  const int s0 = AddCurve(n, {0, 1});
  const int s1 = AddCurve(n, {2, 3});
  // The rail has end points of its own, 4 and 5, at the positions of points 0 and 2. It shares no
  // point index with the sections, so their contact has to be found from position.
  const int rail = AddCurve(n, {4, 5});
  const int arch = AddArch(n);
  // Called once the last curve is in and before a tool is made on n.
  n.AllocPntTopo();
  struct Case {
    const char* name;
    double railT;        // where the rail is clicked
    int railAt;          // AddPick's answer for the rail
  };
  // The answer is 2 for both clicks, but a click at 0.9 is nearer the z = 2 end, so that case also
  // covers the reversal of the rail.
  const Case cases[] = {
      {"clicked near its start: a rail from U[0]", 0.1, 2},
      {"clicked near its end: it ends on U[0], so it is turned", 0.9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tool and zone for each case, because the last step of a case empties the zone. The
    // curves in n are shared.
    EditTool tool(n);
    // The pick given to the constructor becomes U[0], the section the rails are measured from.
    PatchZone z(tool, CurPick<double>(s0, 0, -1, 0.1));
    EXPECT_EQ(z.AddPick(CurPick<double>(s1, 0, -1, 0.1)), 1) << "a second disjoint section";
    EXPECT_EQ(z.U.count, 2);
    // The arch meets U[0] at two places, so it is neither a section nor a rail. The two checks
    // after this one make sure the refused pick left no cut or crossing behind.
    EXPECT_EQ(z.AddPick(CurPick<double>(arch, 0, -1, 0.1)), -1) << "crosses a section twice";
    EXPECT_EQ(z.U.items[0]->Cuts().count, 0);
    EXPECT_EQ(z.crossings.count, 0);
    EXPECT_EQ(z.AddPick(CurPick<double>(rail, 0, -1, c.railT)), c.railAt);
    ASSERT_EQ(z.V.count, 1);
    const PatchEdg<double>& v = *z.V.items[0];
    EXPECT_NEAR(v.S().StartCP().z, 0, 1e-12) << "a rail starts on U[0]";
    ASSERT_EQ(v.Cuts().count, 2);
    // The result packs two indices into 64 bits: the low half is the position in U, and the high
    // half is read by the shift below.
    const int64_t f = PatchEdg<double>::FindEdgSegCutI(z.U, *v.Cuts().items[1]);
    EXPECT_EQ(f & 0xffffffff, 1) << "the rail's second crossing is on U[1]";
    EXPECT_EQ(f >> 32, 0);
    Container<NurbsSegment<double>> sections, rails;
    DynamicGrid<Vec3<double>> grid;
    z.CalcPatchSeg(sections, rails, grid);
    EXPECT_EQ(sections.count, 2);
    // One rail was picked at x = 0, so a count of two or more means the zone supplied the missing
    // one itself.
    EXPECT_GE(rails.count, 2) << "the end rail is built";
    // The rail was added at railT and is removed with a pick at 0.5, so the match cannot depend on
    // the click's place along the curve. The answer 2 equals the number of sections left.
    EXPECT_EQ(z.RemPick(CurPick<double>(rail, 0, -1, 0.5)), 2) << "a rail removed keeps the sections";
    EXPECT_EQ(z.extras.count, 0);
    // The answer is 0 although s1 was added as well: without its first section the zone keeps
    // nothing.
    EXPECT_EQ(z.RemPick(CurPick<double>(s0, 0, -1, 0.5)), 0) << "removing U[0] empties the zone";
  }
}

TEST_F(PatchZoneTable, ClosedAndOpenSectionsAreNotLoftedTogether) {
  Nurbs<double> n;
  AddPnts(n, {V3(0, 0, 0), V3(4, 0, 0), V3(0, 0, 2), V3(4, 0, 2), V3(4, 0, 4), V3(0, 0, 4)});
  const int open = AddCurve(n, {0, 1});
  DynamicArray<int> ids;
  // Points 2 to 5 form the closed curve, which stays between z = 2 and z = 4. It cannot touch the
  // open section at z = 0, so a crossing is not what gets it refused.
  for (int i = 2; i < 6; ++i) ids.Add(i, 4);
  auto* c = new NurbsCurve<double>(n.pnts);
  c->segs.AddOwned(new NurbsSegment<double>(n.pnts, ids, DynamicArray<double>(), 2, true), 1);
  const int closed = AddElem(n, c);
  n.AllocPntTopo();
  EditTool tool(n);
  PatchZone z(tool, CurPick<double>(open, 0, -1, 0.1));
  EXPECT_EQ(z.AddPick(CurPick<double>(closed, 0, -1, 0.1)), -1);
  EXPECT_EQ(z.U.count, 1);
}

class PatchServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(2, {1}, {});
  }
  // Problems the host has recorded fail the test here, even when the test's own checks pass.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // Empties the layer between cases that share one host object. Polygons go before points, so no
  // point is removed while a polygon still uses it.
  void ClearLayer() {
    memhost::Edit* e = host.BeginEdit(0, false);
    for (const memhost::Polygon* p : host.LivePolygons(0)) e->op.removePolygon(e->op.state, p->id);
    for (const memhost::Point* p : host.LivePoints(0)) e->op.removePoint(e->op.state, p->id);
    host.CommitEdit(e);
  }
  void WriteLayer(const Nurbs<double>& n) {
    memhost::Edit* e = host.BeginEdit(0, false);
    LwNurbs::Write(&e->op, n);
    host.CommitEdit(e);
  }
  std::vector<int> Types() {
    memhost::Edit* e = host.BeginEdit(0, false);
    // The elements are read into n while the edit is open; the loop after the commit needs n
    // alone.
    LwNurbs n(&e->op, memhost::Host::Global, HS_LAYER_PRIMARY);
    host.CommitEdit(e);
    std::vector<int> out;
    for (int i = 0; i < n.elems.count; ++i) out.push_back(n.elems.items[i]->Type());
    return out;
  }
};

TEST_F(PatchServer, TwoPickedCurvesLoftIntoOneSurface) {
  Nurbs<double> n;
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 1), V3(3, 0, -1), V3(4, 0, 0), V3(0, 2, 0), V3(1, 2, -1), V3(3, 2, 1),
              V3(4, 2, 0)});
  for (int k = 0; k < 2; ++k) {
    DynamicArray<int> ids;
    // Curve k uses four consecutive points from 4k: 0 to 3 for the first and 4 to 7 for the
    // second, which makes two separate cubic curves.
    for (int i = 0; i < 4; ++i) ids.Add(4 * k + i, 4);
    auto* c = new NurbsCurve<double>(n.pnts);
    c->segs.AddOwned(new NurbsSegment<double>(n.pnts, ids, DynamicArray<double>(), 3, false), 1);
    AddElem(n, c);
  }
  WriteLayer(n);
  memhost::ToolSession t(host, module, "MENU_KELBO2018_Patch", HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  t.Pump();
  ASSERT_NE(Patch_lw_plugin.tool.object, nullptr);
  EXPECT_EQ(Patch_lw_plugin.drawn.object, nullptr) << "no pick, nothing built";
  EXPECT_EQ(p->GetInt(PATCH_CLOSED), std::nullopt);
  // Stands in for clicking the curves: it turns them into zones, and the next Pump builds the
  // loft.
  Patch_lw_plugin.tool.object->ProcessingAllToZones();
  t.Pump();
  ASSERT_NE(Patch_lw_plugin.drawn.object, nullptr);
  EXPECT_EQ(p->GetInt(PATCH_CLOSED), std::nullopt) << "a loft of two sections";
  t.End(1);
  const std::vector<int> types = Types();
  // Grid surfaces are the types from 6 up, and the two source curves are counted separately as
  // type 1.
  EXPECT_EQ(std::count_if(types.begin(), types.end(), [](int k) { return k >= 6; }), 1) << "one grid surface";
  EXPECT_EQ(std::count(types.begin(), types.end(), 1), 2) << "the curves stay";
}

// Curves of the lines between successive corners, closing back to the first.
void AddOutline(Nurbs<double>& n, std::initializer_list<V3> corners) {
  const int first = n.pnts.pnts.count;
  const int k = int(corners.size());
  AddPnts(n, corners);
  // The remainder leads the last curve back to the first corner: with four corners the pairs are
  // 0-1, 1-2, 2-3 and 3-0. Neighbouring curves share a point index, not just a position.
  for (int i = 0; i < k; ++i) AddCurve(n, {first + i, first + (i + 1) % k});
}

TEST_F(PatchServer, FlatPatchFillsOutlinesByItsOptions) {
  struct Case {
    const char* name;
    int holes, remCur, axis;
    int surfaces, curves;
  };
  // The outlines are a 4 by 4 square and a 2 by 2 square inside it, eight line curves together. In
  // the last row the curves stay although their removal is on, because no surface was built from
  // them.
  const Case cases[] = {
      {"holes on: one ring", 1, 0, 1, 1, 8},
      {"holes off: the ring and the inner disk", 0, 0, 1, 2, 8},
      {"remove the picked curves", 1, 1, 1, 1, 0},
      {"an axis without a view plane builds nothing and keeps the curves", 1, 1, -9, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nurbs<double> n;
    AddOutline(n, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 4), V3(0, 0, 4)});
    AddOutline(n, {V3(1, 0, 1), V3(3, 0, 1), V3(3, 0, 3), V3(1, 0, 3)});
    // The host object outlives a case, so surfaces left from the one before would be counted
    // again.
    ClearLayer();
    WriteLayer(n);
    memhost::ToolSession t(host, module, "MENU_KELBO2018_Flat Patch", HS_TOOL_VERSION, false);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    // The three options are set in each case before the build, so none is inherited from the
    // previous case.
    p->SetInt(FLAT_PATCH_HOLES, c.holes);
    p->SetInt(FLAT_PATCH_REM_CUR, c.remCur);
    p->SetInt(FLAT_PATCH_AXIS, c.axis);
    t.Pump();
    p->Button(FLAT_PATCH_SELECT_ALL);
    t.Pump();
    t.End(1);
    const std::vector<int> types = Types();
    // The limit is 5 here, one lower than in the loft test, so type 5 counts as a surface too.
    EXPECT_EQ(std::count_if(types.begin(), types.end(), [](int k) { return k >= 5; }), c.surfaces);
    EXPECT_EQ(std::count(types.begin(), types.end(), 1), c.curves);
  }
}

TEST_F(PatchServer, QuadsToPatchTurnsAGridOfQuadsIntoOneSurface) {
  Nurbs<double> n;
  for (int z = 0; z < 3; ++z)
    for (int x = 0; x < 4; ++x) AddPnts(n, {V3(x, 0, z)});
  // Points are numbered 4z + x, so the first quad has corners 0, 4, 5, 1. The grid gives 3 by 2,
  // or six, quads.
  for (int z = 0; z < 2; ++z)
    for (int x = 0; x < 3; ++x) AddQuad(n, 4 * z + x, 4 * (z + 1) + x, 4 * (z + 1) + x + 1, 4 * z + x + 1);
  WriteLayer(n);
  memhost::ToolSession t(host, module, "MENU_KELBO2018_Quads To Patch", HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->controls.size(), 1u);
  // These ids are answered with a null instance: reading gives null and writing gives 0.
  for (unsigned long id : {0x8000ul, 0x8001ul, 0x8010ul}) {
    EXPECT_EQ(GetQuadsToPatch(nullptr, id), nullptr);
    int v = 1;
    EXPECT_EQ(SetQuadsToPatch(nullptr, id, &v), 0);
  }
  t.Pump();
  EXPECT_EQ(Patch_lw_plugin.drawn.object, nullptr);
  p->Button(QUADS_TO_PATCH_SELECT_ALL);
  t.Pump();
  ASSERT_NE(QuadsToPatch_lw_plugin.tool.object, nullptr);
  EXPECT_EQ(QuadsToPatch_lw_plugin.tool.object->mask, QuadSurfTool::MASK_QUADS);
  t.End(1);
  const std::vector<int> types = Types();
  // A single element is left, so the surface has replaced the six quads.
  EXPECT_EQ(types.size(), 1u);
  // EXPECT_EQ above does not stop the test, so an empty list has to be guarded before its first
  // element is read.
  EXPECT_GE(types.empty() ? 0 : types[0], 6) << "one grid surface";
}

}  // namespace

}  // namespace patch_server_test
