// The refine tool over a strip of three bicubic patches and a cubic curve, seen from the top at
// 0.01 per pixel: rings picked into zones, knots queued and unqueued by presses, the export the
// refine edit reads, and the Edge Refine panel's values.
#include "tools/edit/RefineTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "nurbs/NurbsFixtures.h"
#include "nurbs/edits/RefineNurbs.h"
#include "options/Opt.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/edit/EdgeRefine.h"

namespace refine_tool_test {

namespace {

using nurbstest::AddCurve;
using nurbstest::AddElem;
using nurbstest::AddPnts;
using NSur = NurbsSurface<double>;
using V3 = Vec3<double>;

// A bicubic patch in the X-Z plane from x0 to x0 + 3, z 0 to 3 (v = z / 3), its first row given or new.
int AddStripPatch(Nurbs<double>& n, double x0, const std::vector<int>& firstRow) {
  // Holds the point ids of the 4 x 4 control net, u along x and v along z. Passing another patch's
  // last row as firstRow makes the two share points by id, which joins them; equal positions alone
  // would not.
  DynamicGrid<int> ids;
  EXPECT_TRUE(ids.Alloc(4, 4));
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) {
      if (u == 0 && !firstRow.empty()) {
        ids[u][v] = firstRow[v];
        continue;
      }
      // The id is the point count before the point is added, so this line must come before
      // AddPnts.
      ids[u][v] = n.pnts.Count();
      // The rows are evenly spaced in z, so z grows linearly with v and a click at height z has
      // the parameter z / 3. The wave in y bends the patch, so a wrongly refined surface shows up
      // in SurDist.
      AddPnts(n, {V3(x0 + u, 0.2 * std::sin(u + 2.0 * v), v)});
    }
  auto* s = new NSur(n.pnts);
  EXPECT_TRUE(s->AllocGrid(ids, nullptr));
  s->AllocEdg();
  return AddElem(n, s);
}

// Gives the ids along the patch's far u border, at x0 + 3, which is where the next strip patch
// begins.
std::vector<int> LastRowIds(const Nurbs<double>& n, int e) {
  const auto& s = static_cast<const NSur&>(*n.elems.items[e]);
  std::vector<int> r;
  for (int v = 0; v < s.CountV(); ++v) r.push_back(s.GridPC(s.CountU() - 1, v).pntId);
  return r;
}

const NSur& Sur(const Nurbs<double>& n, int e) { return static_cast<const NSur&>(*n.elems.items[e]); }

// The greatest distance of two surfaces sampled on a 100 x 100 grid of their common domain.
double SurDist(const NSur& a, const NSur& b) {
  // The domain of a spline runs from knot number degree to knot number count - degree - 1. A cubic
  // with 8 knots spans items 3 to 4; with three more knots it spans items 3 to 7.
  const auto range = [](const BKnot<double>& k) { return std::pair(k.items[k.degree], k.items[k.count - k.degree - 1]); };
  const auto [u0, u1] = range(a.knotU);
  const auto [v0, v1] = range(a.knotV);
  double d = 0;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) {
      // Dividing by 99 puts the first and last of the 100 samples exactly on the borders. The
      // domain is taken from a, so b must cover the same one.
      const double u = u0 + (u1 - u0) * i / 99.0, v = v0 + (v1 - v0) * j / 99.0;
      V3 p, q;
      a.CalcPnt(p, u, v);
      b.CalcPnt(q, u, v);
      d = std::max(d, (p - q).Length());
    }
  return d;
}

class RefineToolT : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    p0 = AddStripPatch(n, 0, {});
    p1 = AddStripPatch(n, 3, LastRowIds(n, p0));
    p2 = AddStripPatch(n, 6, LastRowIds(n, p1));
    // Built once the three patches are in place, because the ring a pick selects runs across the
    // points they share.
    n.AllocPntTopo();
    tool = std::make_unique<RefineTool>(n);
    e.view = &vp;
    e.kind = 0;
  }
  void TearDown() override {
    tool.reset();
    OptionsFixture::TearDown();
  }
  void SetMode(int m) { *tool->TagAt(RefineTool::TAG_MODE)->IntM() = m; }
  // The parameter of the point at z on a vertical edge (its segment runs either way).
  double EdgTAtZ(int elem, int edg, double z) const {
    std::unique_ptr<BaseSegment<double>> s(n.elems.items[elem]->CalcEdgSeg(EdgTopo{elem, 0, edg, -1}));
    V3 a;
    // The start point tells the direction of the edge. For z = 1 the fraction is 1/3 if the edge
    // starts at z = 0, and 1 - 1/3 = 2/3 if it starts at z = 3.
    s->CalcPnt(a, s->StartT());
    const double f = a.z < 1.5 ? z / 3 : 1 - z / 3;
    return s->StartT() + (s->EndT() - s->StartT()) * f;
  }
  // A press on edge edg of elem at z, in a stroke of its own.
  bool Press(int elem, int edg, double z) {
    Container<GeomPick<double>> picks;
    picks.AddOwned(new ESurPick<double>(elem, 0, edg, -1, EdgTAtZ(elem, edg, z)), 1);
    tool->event = &e;
    tool->pickMode = 0;
    // A press counts as having done something if the number of queued knots or of zones changed. A
    // change that kept both totals would read as false.
    const int before = Queued(), zones = tool->zones.count;
    tool->ProcessingPicksToZones(picks);
    // The pick mode and the event are taken back after the call, so the next press begins a new
    // stroke and does not continue this one.
    tool->pickMode = -1;
    tool->event = static_cast<const BEvent*>(nullptr);
    return Queued() != before || tool->zones.count != zones;
  }
  int Queued() const {
    // Adds up knots waiting to be inserted and knots marked for removal, so a press in either knot
    // mode shows in the total. Empty zone slots are skipped.
    int q = 0;
    for (int i = 0; i < tool->zones.count; ++i)
      if (const auto* z = static_cast<const RefineZone*>(tool->zones.items[i])) q += z->knotT.count + z->remKnotI.count;
    return q;
  }
  const RefineZone& Zone0() const { return static_cast<const RefineZone&>(*tool->zones.items[0]); }
  // Goes through the exported data, the way the edit itself does. The result is a separate object,
  // and n keeps the unrefined patches for comparison.
  std::unique_ptr<RefineNurbs<double>> Build() const {
    RefDataCell<double> d;
    tool->ExportRefData(d);
    return std::make_unique<RefineNurbs<double>>(n, d, RefineOpt());
  }

  Nurbs<double> n;
  int p0 = -1, p1 = -1, p2 = -1;
  RecordingViewport vp{1, 0.01};
  TestEvent e;
  std::unique_ptr<RefineTool> tool;
};

TEST_F(RefineToolT, OnePickTakesTheWholeRingAndAnyOfItsEdgesDropsIt) {
  EXPECT_EQ(tool->PickMask(), 0x410u);
  EXPECT_TRUE(Press(p0, 3, 1.5));
  ASSERT_EQ(tool->zones.count, 1);
  EXPECT_EQ(tool->zones.items[0]->CellSKey(), RefineZone::SKEY);
  std::vector<std::pair<int, int>> ring;
  for (int i = 0; i < Zone0().edges.count; ++i) ring.push_back({Zone0().edges.items[i].elem, Zone0().edges.items[i].edg});
  std::sort(ring.begin(), ring.end());
  // Two opposite edges per patch: borders shared by neighbours are listed once for each patch. The
  // list is sorted because the order of the edges in the zone is not part of the check.
  EXPECT_EQ(ring, (std::vector<std::pair<int, int>>{{p0, 1}, {p0, 3}, {p1, 1}, {p1, 3}, {p2, 1}, {p2, 3}}));
  for (auto [elem, edg] : std::vector<std::pair<int, int>>{{p0, 3}, {p1, 3}, {p2, 1}}) {
    SCOPED_TRACE(elem * 10 + edg);
    EXPECT_TRUE(Press(elem, edg, 1.0));
    EXPECT_EQ(tool->zones.count, 0) << "the zone went";
    // Picks the ring again so that the next round has a zone to drop, this time through an edge of
    // another patch.
    EXPECT_TRUE(Press(p0, 3, 1.5));
  }
}

TEST_F(RefineToolT, AddedKnotsRefineEveryPatchOfTheRingInPlace) {
  // The zone has to be picked in mode 0 first; the later modes edit knots in a zone that is
  // already there.
  Press(p0, 3, 1.5);
  SetMode(1);
  EXPECT_TRUE(tool->EditZoneMode());
  EXPECT_TRUE(Press(p0, 3, 1.5));
  // At 0.01 per pixel, 0.001 is a tenth of a pixel, so the press counts as hitting the knot
  // already queued at 1.5.
  EXPECT_FALSE(Press(p1, 1, 1.5 + 0.001)) << "beside a queued knot";
  EXPECT_FALSE(Press(p0, 3, 0.001)) << "beside an end knot";
  EXPECT_FALSE(tool->EditPickInZone(ESurPick<double>(p0, 0, 3, -1, EdgTAtZ(p0, 3, 2.5)), 0, 2)) << "a drag";
  // Read against the ring or along it, the knot lands where it was clicked on every patch.
  EXPECT_TRUE(Press(p2, 1, 1.0));
  EXPECT_TRUE(Press(p1, 3, 2.7));
  ASSERT_EQ(Zone0().knotT.count, 3);

  auto r = Build();
  ASSERT_EQ(r->elems.count, 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const NSur& got = Sur(*r, k);
    // Maps the refined patch back to the one it was made from, so the test does not depend on
    // their order.
    const int src = r->replaced.items[k];
    // Each inserted knot adds one control row across the ring: 4 + 3 = 7 in v, while u keeps its
    // 4.
    EXPECT_EQ(got.CountV(), 7) << "three rows more";
    EXPECT_EQ(got.CountU(), 4);
    // Inserting a knot changes the control net but not the shape, so what is left is rounding
    // error.
    EXPECT_LT(SurDist(got, Sur(n, src)), 1e-12);
    for (double z : {1.5, 1.0, 2.7}) {
      const double* begin = got.knotV.items;
      // The patch runs from 0 to 1 in v over a height of 3, so the clicks at 1.5, 1.0 and 2.7 must
      // appear as the knots 0.5, 1/3 and 0.9.
      EXPECT_TRUE(std::any_of(begin, begin + got.knotV.count, [&](double k) { return std::abs(k - z / 3) < 1e-9; })) << z;
    }
  }

  SetMode(2);
  // This knot was queued through an edge of the last patch and is cancelled through one of the
  // first, so the queue belongs to the whole ring.
  EXPECT_TRUE(Press(p0, 1, 1.0)) << "cancels the queued knot";
  EXPECT_EQ(Zone0().knotT.count, 2);
  EXPECT_EQ(Zone0().remKnotI.count, 0) << "and marks nothing";
  EXPECT_FALSE(Press(p0, 3, 0.0)) << "an end knot is never marked";
  SetMode(7);
  // Calling EditPickInZone directly skips Press, which sets the event and clears it again, so it
  // is set by hand. The refusal then comes from the mode and not from a missing event.
  tool->event = &e;
  EXPECT_FALSE(tool->EditPickInZone(ESurPick<double>(p0, 0, 3, -1, EdgTAtZ(p0, 3, 2.0)), 0, 0)) << "no such mode";
}

TEST_F(RefineToolT, SelectAllInTheKnotModesEditsNothing) {
  tool->ProcessingAllToZones();
  // In mode 0 selecting everything creates zones. The same call in mode 1 must neither add to them
  // nor queue a knot.
  const int zones = tool->zones.count;
  ASSERT_GT(zones, 0);
  SetMode(1);
  tool->ProcessingAllToZones();
  EXPECT_EQ(tool->zones.count, zones);
  EXPECT_EQ(Queued(), 0) << "no press to measure against";
}

// A cubic curve in the X-Z plane with the double interior knot 1 (0 0 0 0 1 1 2 2 2 2) and a line.
class RefineCurveT : public RefineToolT {
 protected:
  void SetUp() override {
    RefineToolT::SetUp();
    const int b = n.pnts.Count();
    AddPnts(n, {V3(0, 0, 10), V3(1, 0, 11), V3(2, 0, 10), V3(3, 0, 11), V3(4, 0, 10), V3(5, 0, 11)});
    DynamicArray<int> ids;
    for (int i = 0; i < 6; ++i) ids.Add(b + i, 8);
    BKnot<double> knots;
    knots.degree = 3;
    // Six points of degree 3 need 6 + 3 + 1 = 10 knots. Counted from 0, the double knot sits at
    // places 4 and 5, the indexes the removal test expects.
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 2.0, 2.0, 2.0, 2.0}) knots.Add(k, 16);
    auto* seg = new NurbsSegment<double>(n.pnts, ids, DynamicArray<double>(), 3, false);
    ASSERT_TRUE(seg->SetKnot(knots));
    auto* c = new NurbsCurve<double>(n.pnts);
    c->segs.AddOwned(seg, 1);
    cur = AddElem(n, c);
    AddPnts(n, {V3(0, 0, 20), V3(5, 0, 20)});
    line = AddCurve(n, {b + 6, b + 7});
    // The topology built by the base SetUp knows nothing of the curve and the line, so it is built
    // again after they are added.
    n.AllocPntTopo();
  }
  // Does for the curve what Press does for a patch edge, but takes the curve parameter itself,
  // since no height has to be converted.
  bool PressCur(double t) {
    Container<GeomPick<double>> picks;
    picks.AddOwned(new CurPick<double>(cur, 0, -1, t), 1);
    tool->event = &e;
    tool->pickMode = 0;
    const int before = Queued(), zones = tool->zones.count;
    tool->ProcessingPicksToZones(picks);
    tool->pickMode = -1;
    tool->event = static_cast<const BEvent*>(nullptr);
    return Queued() != before || tool->zones.count != zones;
  }
  int cur = -1, line = -1;
};

TEST_F(RefineCurveT, ADoubleKnotIsMarkedTwiceAndATwoPointEdgeMakesNoZone) {
  EXPECT_EQ(tool->AddPickToZones(CurPick<double>(line, 0, -1, 0.5), 1), -1);
  EXPECT_EQ(tool->zones.count, 0);
  ASSERT_TRUE(PressCur(0.5));
  ASSERT_EQ(tool->zones.count, 1);
  SetMode(2);
  EXPECT_TRUE(PressCur(1.0));
  // A press a little beside the knot still counts as hitting it and marks its second copy. The
  // third press finds no copy left, and the end knots 0 and 2 are refused.
  EXPECT_TRUE(PressCur(1.0 + 1e-4));
  EXPECT_FALSE(PressCur(1.0)) << "both are marked";
  EXPECT_FALSE(PressCur(0.0));
  EXPECT_FALSE(PressCur(2.0));
  EXPECT_EQ(std::vector<int>(Zone0().remKnotI.items, Zone0().remKnotI.items + Zone0().remKnotI.count),
            (std::vector<int>{4, 5}));
}

TEST_F(RefineToolT, ExportCarriesEachZoneAndStreamsToTheSameRefine) {
  RefDataCell<double> none;
  tool->ExportRefData(none);
  EXPECT_EQ(none.zones.count + none.edgs.count + none.knots.count + none.knotsI.count, 0);

  // One patch alone: its ring is the picked edge and the one opposite.
  Nurbs<double> one;
  const int s = AddStripPatch(one, 0, {});
  one.AllocPntTopo();
  tool = std::make_unique<RefineTool>(one);
  Press(s, 3, 1.5);
  SetMode(1);
  Press(s, 3, 1.0);
  RefDataCell<double> d;
  tool->ExportRefData(d);
  ASSERT_EQ(d.zones.count, 1);
  const RefEdg& z = d.zones.items[0];
  // A zone refers to the shared arrays by start and count: two edges from 0, one added knot from 0
  // and no removed knots.
  EXPECT_EQ(std::vector<int>({z.edgs.start, z.edgs.count, z.knots.start, z.knots.count, z.knotsI.start, z.knotsI.count}),
            (std::vector<int>{0, 2, 0, 1, 0, 0}));

  MemBlock m(64);
  {
    // The inner block ends the writer before the reader opens the same memory.
    MemBlockWriter w(m);
    ASSERT_TRUE(d.Export(w));
  }
  RefDataCell<double> back;
  MemBlockReader rd(m);
  ASSERT_TRUE(back.Import(rd, 1));
  const RefineOpt opt;
  RefineNurbs<double> a(one, d, opt), b(one, back, opt);
  ASSERT_EQ(a.elems.count, 1);
  ASSERT_EQ(b.elems.count, 1);
  EXPECT_EQ(Sur(a, 0).CountV(), 5);
  // The two are compared for exact equality, so the stream has to bring the knot values back
  // without rounding.
  EXPECT_EQ(SurDist(Sur(a, 0), Sur(b, 0)), 0.0);
}

TEST_F(RefineToolT, PanelValuesWrapAndNeverGoNegative) {
  double tol = -1;
  // The negative value is raised to 0 in the option and also in the variable passed in, so the
  // caller sees what was stored.
  EXPECT_EQ(SetEdgeRefine(nullptr, EDGE_REFINE_REDUCE_TOL, &tol), 2);
  EXPECT_EQ(tol, 0) << "the host's value too";
  EXPECT_EQ(*static_cast<double*>(GetEdgeRefine(nullptr, EDGE_REFINE_REDUCE_TOL)), 0);

  int v = 1;
  EXPECT_EQ(GetEdgeRefine(nullptr, EDGE_REFINE_MODE), nullptr) << "no tool";
  EXPECT_EQ(SetEdgeRefine(nullptr, EDGE_REFINE_MODE, &v), 2);
  // Ownership passes to the plugin's slot, which is where the panel functions look for a tool. The
  // fixture's pointer is then null, so its own reset in TearDown does nothing.
  EdgeRefine_lw_plugin.tool.object = tool.release();
  // There are three modes, and values wrap in both directions: -1 + 3 = 2, 5 - 3 = 2 and 3 - 3 =
  // 0. The remainder operator alone would leave -1 negative.
  for (auto [in, stored] : std::vector<std::pair<int, int>>{{-1, 2}, {1, 1}, {5, 2}, {3, 0}}) {
    v = in;
    EXPECT_EQ(SetEdgeRefine(nullptr, EDGE_REFINE_MODE, &v), 2);
    EXPECT_EQ(*static_cast<int*>(GetEdgeRefine(nullptr, EDGE_REFINE_MODE)), stored) << in;
  }
  EdgeRefine_lw_plugin.tool.ResetObj();
  // An id the panel does not know returns 0 from the setter, where the handled ones return 2, and
  // null from the getter.
  EXPECT_EQ(SetEdgeRefine(nullptr, 0x8002, &v), 0);
  EXPECT_EQ(GetEdgeRefine(nullptr, 0x8002), nullptr);
}

}  // namespace

}  // namespace refine_tool_test
