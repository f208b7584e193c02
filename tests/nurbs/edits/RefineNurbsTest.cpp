/*
 * These tests run RefineNurbs, which inserts and removes knots on picked edges of curves, flat
 * surfaces and grid surfaces. The picks are written as zones, packed by FillData into the flat
 * arrays of a RefDataCell, and handed to the edit with the source and the options. The result
 * holds only the touched elements, and replaced names their source ids in the same order. Shape is
 * checked by sampling the source and the result at equal parameters. Later tests replay a recorded
 * run through the cell interface and draw the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "EditFixtures.h"
#include "cells/Crc64.h"
#include "cells/VaultObj.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/RecordingViewport.h"
#include "geometry/surfaces/FlatSurface.h"
#include "nurbs/edits/RefineNurbs.h"

namespace refine_nurbs_test {

namespace {

using namespace edittest;

using RefineNurbsT = EditTest;

using NSeg = NurbsSegment<double>;
using NSur = NurbsSurface<double>;

DynamicArray<int> Ids(std::vector<int> v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, 8);
  return a;
}

// A cubic curve of five control points (inner knot 0.5) on new points.
int AddCubicCurve(Nurbs<double>& n, double y) {
  // The first new id must be taken before the points are added, since the segment refers to b up
  // to b + 4.
  const int b = n.pnts.Count();
  AddPnts(n, {V3(0, y, 0), V3(1, y + 1, 0), V3(2, y - 1, 0.5), V3(3, y + 1, 0), V3(4, y, 0)});
  auto* c = new NurbsCurve<double>(n.pnts);
  auto* s = new NSeg(n.pnts, Ids({b, b + 1, b + 2, b + 3, b + 4}), DynamicArray<double>(), 3, false);
  c->segs.AddOwned(s, 1);
  return AddElem(n, c);
}

// A flat surface whose outline is a cubic arc (edge 0) closed by a line (edge 1).
int AddFlat(Nurbs<double>& n) {
  const int b = n.pnts.Count();
  AddPnts(n, {V3(0, 10, 0), V3(1, 12, 0), V3(2, 11, 0), V3(3, 12, 0), V3(4, 10, 0)});
  auto* c = new NurbsCurve<double>(n.pnts);
  auto* s = new NSeg(n.pnts, Ids({b, b + 1, b + 2, b + 3, b + 4}), DynamicArray<double>(), 3, false);
  c->segs.AddOwned(s, 2);
  // The line runs from the arc's last point back to its first by id, so the loop closes without a
  // duplicate point.
  c->segs.AddOwned(new NSeg(n.pnts, b + 4, b), 2);
  c->RefreshClosed();
  auto* f = new FlatSurface<double>(n.pnts);
  f->loops.AddOwned(c, 1);
  return AddElem(n, f);
}

// A bicubic 4 x 4 grid surface at x offset x0; its ids in rows along u, first row given or new.
int AddBicubic(Nurbs<double>& n, double x0, const std::vector<int>& firstRow = {}) {
  // With firstRow the surface reuses a neighbour's border points and adds only 12 of its own. The
  // positions are not compared, so x0 must be chosen to make the two surfaces meet.
  DynamicGrid<int> ids;
  EXPECT_TRUE(ids.Alloc(4, 4));
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) {
      if (u == 0 && !firstRow.empty()) {
        ids[u][v] = firstRow[v];
        continue;
      }
      ids[u][v] = n.pnts.Count();
      // The sine makes the height uneven, so a wrongly placed control point shows up when the
      // shape is sampled.
      AddPnts(n, {V3(x0 + u, v, 0.3 * std::sin(u + 2.0 * v))});
    }
  auto* s = new NSur(n.pnts);
  EXPECT_TRUE(s->AllocGrid(ids, nullptr));
  s->AllocEdg();
  return AddElem(n, s);
}

// The ids come in v order, as the firstRow argument of AddBicubic expects them.
std::vector<int> LastRow(const Nurbs<double>& n, int e) {
  const auto& s = static_cast<const NSur&>(*n.elems.items[e]);
  std::vector<int> r;
  for (int v = 0; v < s.CountV(); ++v) r.push_back(s.GridPC(s.CountU() - 1, v).pntId);
  return r;
}

// A zone with its values written in place; FillData turns the lists into runs.
struct Zone {
  std::vector<EdgTopo> edgs;
  std::vector<double> knots;
  std::vector<int> knotsI;
};

void FillData(RefDataCell<double>& d, const std::vector<Zone>& zones) {
  for (const Zone& z : zones) {
    // The runs start at the current array counts, so the zone must be added before its own edges
    // and knots. A second zone after one with a single edge gets an edge run that starts at 1.
    d.zones.Add(RefEdg{Interval1D(d.edgs.count, int(z.edgs.size())), Interval1D(d.knots.count, int(z.knots.size())),
                       Interval1D(d.knotsI.count, int(z.knotsI.size()))},
                4);
    for (const EdgTopo& e : z.edgs) d.edgs.Add(e, 4);
    for (double k : z.knots) d.knots.Add(k, 4);
    for (int k : z.knotsI) d.knotsI.Add(k, 4);
  }
}

// The options must outlive the edit when it is recorded or drawn; a run alone reads them once.
std::unique_ptr<RefineNurbs<double>> Refine(const Nurbs<double>& src, const std::vector<Zone>& zones,
                                            const RefineOpt& opt = RefineOpt()) {
  // The data cell ends with this call, while the replay test asks the edit for its selection
  // afterwards, so the edit cannot depend on this object staying alive.
  RefDataCell<double> d;
  FillData(d, zones);
  return std::make_unique<RefineNurbs<double>>(src, d, opt);
}

// For a flat surface ih chooses the loop; for a curve it is ignored and the first segment is
// returned.
const BaseSegment<double>& CurSeg(const Nurbs<double>& n, int e, int ih = 0) {
  const Element<double>& el = *n.elems.items[e];
  if (el.Type() == kElemFlatSurface) return static_cast<const FlatSurface<double>&>(el).S(ih, 0);
  return *Cur(n, e).Seg().items[0];
}

std::vector<double> Knots(const BKnot<double>& k) { return std::vector<double>(k.items, k.items + k.count); }

// The greatest distance of 200 samples over the valid range of two segments.
double SegDist(const BaseSegment<double>& a, const BaseSegment<double>& b) {
  const BKnot<double>& k = *a.Knot();
  // The valid range lies between the end knots: for 0 0 0 0 1 2 2 2 2 of degree 3, items 3 and 5
  // give 0 to 2. It is taken from a alone, so b must be defined over the same range.
  const double t0 = k.items[k.degree], t1 = k.items[k.count - k.degree - 1];
  double d = 0;
  for (int i = 0; i < 200; ++i) {
    const double t = t0 + (t1 - t0) * i / 199.0;
    Vec3<double> p, q;
    a.CalcPnt(p, t);
    b.CalcPnt(q, t);
    d = std::max(d, (p - q).Length());
  }
  return d;
}

double SurDist(const NSur& a, const NSur& b) {
  double d = 0;
  for (int i = 0; i < 200; ++i) {
    // The index is split into 20 steps along u and 10 along v, both from 0 to 1 inclusive, so the
    // borders are sampled too.
    const double u = (i % 20) / 19.0, v = (i / 20) / 9.0;
    Vec3<double> p, q;
    a.CalcPnt(p, u, v);
    b.CalcPnt(q, u, v);
    d = std::max(d, (p - q).Length());
  }
  return d;
}

TEST_F(RefineNurbsT, InsertedKnotsKeepEveryKindInShape) {
  Nurbs<double> src;
  const int cur = AddCubicCurve(src, 0), flat = AddFlat(src), sur = AddBicubic(src, 10);
  // Zones of their own: edges of one zone with equal point counts would be welded together.
  auto r = Refine(src, {{{EdgTopo{cur, 0, 0, -1}}, {0.3, 0.7}, {}},
                        {{EdgTopo{flat, 0, 0, -1}}, {0.3, 1.7}, {}},
                        {{EdgTopo{sur, 0, 1, -1}}, {0.3, 0.7}, {}}});
  ASSERT_EQ(r->elems.count, 3);
  EXPECT_EQ(Ints(r->replaced), (std::vector<int>{cur, flat, sur}));
  // Each inserted knot adds one control point: 5 + 2 = 7.
  EXPECT_EQ(CurSeg(*r, 0).Count(), 7);
  EXPECT_EQ(CurSeg(*r, 1).Count(), 7);
  EXPECT_LT(SegDist(CurSeg(*r, 0), CurSeg(src, cur)), 1e-12);
  EXPECT_LT(SegDist(CurSeg(*r, 1), CurSeg(src, flat)), 1e-12);
  const auto& got = static_cast<const NSur&>(*r->elems.items[2]);
  // Side 1 runs along v, so its two values raise the v count from 4 to 6 and leave u alone.
  EXPECT_EQ(got.CountU(), 4);
  EXPECT_EQ(got.CountV(), 6);
  EXPECT_LT(SurDist(got, static_cast<const NSur&>(*src.elems.items[sur])), 1e-12);
  // The result is self-contained: every reference names one of its own points.
  for (int i = 0; i < r->elems.count; ++i) {
    PntTopo t;
    t.elem = i;
    do EXPECT_LT(r->elems.items[i]->Pnt(t), r->pnts.Count());
    while (r->elems.items[i]->IterElemP(t));
  }
}

TEST_F(RefineNurbsT, ZoneCases) {
  Nurbs<double> src;
  const int cur = AddCubicCurve(src, 0), flat = AddFlat(src), sur = AddBicubic(src, 10), cur2 = AddCubicCurve(src, 5);
  // The segments are not normalised: this curve runs from 0 to 2, so knot values in a zone are
  // given in that range. The grid surfaces run from 0 to 1.
  const std::vector<double> curKnots = Knots(*CurSeg(src, cur).Knot());  // 0 0 0 0 1 2 2 2 2
  struct Case {
    const char* what;
    std::vector<Zone> zones;
    std::vector<int> replaced;
    std::function<void(const RefineNurbs<double>&)> check;
  };
  const Case cases[] = {
      {"a zone without values or indices changes no curve and blocks the grid direction",
       {{{EdgTopo{cur, 0, 0, -1}, EdgTopo{sur, 0, 0, -1}}, {}, {}}, {{EdgTopo{sur, 0, 2, -1}}, {0.5}, {}}},
       {cur, sur},
       [&](const RefineNurbs<double>& r) {
         EXPECT_EQ(Knots(*CurSeg(r, 0).Knot()), curKnots);
         // Sides 0 and 2 both run along u. The empty first zone has already claimed that
         // direction, so the 0.5 of the second zone is not inserted, though the surface still
         // counts as replaced.
         EXPECT_EQ(static_cast<const NSur&>(*r.elems.items[1]).CountU(), 4);
       }},
      {"two zones on one grid direction: the first applies",
       {{{EdgTopo{sur, 0, 0, -1}}, {0.5}, {}}, {{EdgTopo{sur, 0, 2, -1}}, {0.25, 0.75}, {}}},
       {sur},
       [&](const RefineNurbs<double>& r) {
         // Only 0.5 is there; 0.25 and 0.75 from the second zone are left out entirely, not
         // combined with it.
         EXPECT_EQ(Knots(static_cast<const NSur&>(*r.elems.items[0]).knotU),
                   (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
       }},
      {"a value equal to a removed knot keeps the multiplicity",
       {{{EdgTopo{cur, 0, 0, -1}}, {1.0}, {4}}},
       {cur},
       [&](const RefineNurbs<double>& r) {
         // Index 4 is the inner knot 1. It is removed and the value 1.0 is inserted, so the vector
         // ends as it began.
         EXPECT_EQ(Knots(*CurSeg(r, 0).Knot()), curKnots);
         EXPECT_LT(SegDist(CurSeg(r, 0), CurSeg(src, cur)), 1e-12);
       }},
      {"an edge against the flat surface's orientation mirrors and sorts its values",
       {{{EdgTopo{flat, 0, 0, 1}}, {0.3, 0.2}, {}}},
       {flat},
       [&](const RefineNurbs<double>& r) {
         const std::vector<double> k = Knots(*CurSeg(r, 0).Knot());
         // A failed ASSERT leaves only this lambda, which is enough to protect the indexing below.
         // Nine knots plus two make 11.
         ASSERT_EQ(k.size(), 11u);
         EXPECT_DOUBLE_EQ(k[4], 1.0);
         // The range ends at 2, so 0.3 becomes 2 - 0.3 = 1.7 and 0.2 becomes 1.8. The inner knot 1
         // stays in front of them.
         EXPECT_DOUBLE_EQ(k[5], 1.7);
         EXPECT_DOUBLE_EQ(k[6], 1.8);
       }},
      {"untouched elements stay out, the rest in order of first pick",
       {{{EdgTopo{cur2, 0, 0, -1}, EdgTopo{cur, 0, 0, -1}, EdgTopo{cur2, 0, 0, -1}}, {0.25}, {}}},
       {cur2, cur},
       [&](const RefineNurbs<double>& r) { EXPECT_EQ(r.elems.count, 2); }},
      {"a removal index past the knot vector is skipped",
       {{{EdgTopo{cur, 0, 0, -1}, EdgTopo{sur, 0, 0, -1}}, {}, {99, -3}}},
       {cur, sur},
       [&](const RefineNurbs<double>& r) {
         // The vector has nine knots, so neither 99 nor -3 names one. Both elements are still
         // listed as replaced.
         EXPECT_EQ(Knots(*CurSeg(r, 0).Knot()), curKnots);
         EXPECT_EQ(static_cast<const NSur&>(*r.elems.items[1]).CountU(), 4);
       }},
      {"an edge naming no element of the source is skipped",
       {{{EdgTopo{42, 0, 0, -1}, EdgTopo{-1, 0, 0, -1}, EdgTopo{cur, 0, 7, -1}, EdgTopo{sur, 0, 0, -1}}, {0.5}, {}}},
       {sur},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = Refine(src, c.zones);
    EXPECT_EQ(Ints(r->replaced), c.replaced);
    // This must stop the test on a mismatch, because the checks index the result's elements
    // without looking at the count.
    ASSERT_EQ(r->elems.count, int(c.replaced.size()));
    if (c.check) c.check(*r);
  }
}

// Edges in one zone that end up with equal point counts are welded, so a border refined on both
// surfaces stays one border. If each surface made its own points there, the two would come apart
// when one is moved.
TEST_F(RefineNurbsT, NeighboursRefinedTogetherShareTheirNewPoints) {
  Nurbs<double> src;
  const int a = AddBicubic(src, 0);
  const int b = AddBicubic(src, 3, LastRow(src, a));
  // A's side 1 and B's side 3 are one mesh edge walked from both sides.
  auto r = Refine(src, {{{EdgTopo{a, 0, 1, 1}, EdgTopo{b, 0, 3, 0}}, {0.3}, {}}});
  ASSERT_EQ(r->elems.count, 2);
  const auto& ra = static_cast<const NSur&>(*r->elems.items[0]);
  const auto& rb = static_cast<const NSur&>(*r->elems.items[1]);
  ASSERT_EQ(ra.CountV(), 5);
  ASSERT_EQ(rb.CountV(), 5);
  for (int v = 0; v < 5; ++v) {
    // The last row of A and the first row of B must hold the same ids, not merely equal positions.
    EXPECT_EQ(ra.GridPC(3, v).pntId, rb.GridPC(0, v).pntId) << v;
    EXPECT_LT((r->pnts.Pos(ra.GridPC(3, v).pntId) - V3(3, 0, 0)).x, 1e-12);
  }
  // A has 4 rows of 5 points, and B adds 3 rows, since its first row is A's last: 20 + 15 = 35.
  EXPECT_EQ(r->pnts.Count(), 4 * 5 + 3 * 5);

  // Both sides of one surface in one zone: nothing is welded across it.
  auto one = Refine(src, {{{EdgTopo{a, 0, 1, -1}, EdgTopo{a, 0, 3, -1}}, {0.3}, {}}});
  ASSERT_EQ(one->elems.count, 1);
  // Sides 1 and 3 are opposite borders and both run along v. The value 0.3 goes in once, giving 4
  // x 5 points, and the two borders keep separate points.
  EXPECT_EQ(one->pnts.Count(), 4 * 5);
}

TEST_F(RefineNurbsT, RunsOutsideTheDataReadNothing) {
  Nurbs<double> src;
  const int cur = AddCubicCurve(src, 0);
  RefDataCell<double> d;
  FillData(d, {{{EdgTopo{cur, 0, 0, -1}}, {0.5}, {}}});
  RefineOpt opt;
  // The data has one edge, one knot and no removal indices. Each zone breaks one run: five edges,
  // a knot run that starts at the end, and a negative start. One bad run is enough to drop the
  // whole zone, even though its edges may be valid.
  for (RefEdg bad : {RefEdg{Interval1D(0, 5), Interval1D(0, 1), Interval1D(0, 0)},
                     RefEdg{Interval1D(0, 1), Interval1D(1, 1), Interval1D(0, 0)},
                     RefEdg{Interval1D(0, 1), Interval1D(0, 0), Interval1D(-1, 1)}}) {
    RefDataCell<double> b;
    b.Copy(d);
    // The zone is overwritten in memory, so the checks made on import do not apply and the edit
    // has to test the runs itself.
    b.zones.items[0] = bad;
    RefineNurbs<double> r(src, b, opt);
    EXPECT_EQ(r.elems.count, 0);
    EXPECT_EQ(r.replaced.count, 0);
  }
}

TEST_F(RefineNurbsT, NormKnotMapsEachEdgeOntoTheUnitRange) {
  Nurbs<double> src;
  const int cur = AddCubicCurve(src, 0);
  RefineOpt opt;
  SetTag(opt, RefineOpt::TAG_NORM_KNOT, 1);
  auto r = Refine(src, {{{EdgTopo{cur, 0, 0, -1}}, {0.5}, {}}}, opt);
  // The zone value 0.5 belongs to the source range of 0 to 2. After halving, it stands at 0.25 and
  // the old inner knot 1 at 0.5.
  EXPECT_EQ(Knots(*CurSeg(*r, 0).Knot()), (std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1}));
}

// A registry-made edit fed the recorded cells rebuilds the result.
TEST_F(RefineNurbsT, RecordedCaseReplays) {
  Nurbs<double> src;
  const int a = AddBicubic(src, 0);
  AddBicubic(src, 3, LastRow(src, a));
  const int cur = AddCubicCurve(src, 20);
  RefineOpt opt;
  // The first zone welds two surfaces and the second both inserts and removes a knot, so the
  // replay has to reproduce each kind of work.
  auto r = Refine(src, {{{EdgTopo{0, 0, 1, 1}, EdgTopo{1, 0, 3, 0}}, {0.3}, {}}, {{EdgTopo{cur, 0, 0, -1}}, {0.6}, {4}}},
                  opt);
  std::unique_ptr<VaultObj> v(r->Vault());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->toolKey, Crc64("REFINENURBD"));
  EXPECT_EQ(v->tolerance, 0);
  ASSERT_NE(v->opt.object, nullptr);
  ASSERT_NE(v->sel.object, nullptr);
  const auto& want = static_cast<const Nurbs<double>&>(*v->sceneOut.object);
  // Variant 0 passes all three cells. Variant 1 leaves out the options and must give the same
  // result, as the recorded run used the defaults. Variant 2 leaves out the source and must give
  // no elements.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    std::unique_ptr<Cell> e(Cell::CreateByKey(v->toolKey));
    ASSERT_NE(e, nullptr);
    // The replay works on a copy of the recorded scene, not on the object the vault holds.
    std::unique_ptr<Nurbs<double>> source(StreamCopy(static_cast<const Nurbs<double>&>(*v->sceneIn.object)));
    if (variant != 1) e->Processing(*v->opt.object);
    e->Processing(*v->sel.object);
    if (variant != 2) e->Processing(*source);
    auto& edit = static_cast<RefineNurbs<double>&>(*e);
    // Processing hands the cells over one at a time; the result is read only after Alloc, which
    // therefore has to come last.
    edit.Alloc();
    if (variant == 2) {
      EXPECT_EQ(edit.elems.count, 0);
      continue;
    }
    double err = -1;
    EXPECT_TRUE(edit.OutNurbs()->IsEqualErrThresh(err, want, 1e-12));
    EXPECT_EQ(edit.pnts.Count(), want.pnts.Count());
  }
  RefineNurbs<float> f;
  EXPECT_EQ(f.CellSKey(), Crc64("REFINENURBF"));
  EXPECT_EQ(f.BaseCellSKey(), 0x778438365f2873c4ull);
  EXPECT_EQ(RefDataCell<double>::SKEY, Crc64("REFDATAD"));
  EXPECT_EQ(RefDataCell<float>::SKEY, Crc64("REFDATAF"));
}

TEST_F(RefineNurbsT, DrawShowsControlPointsAndKnotValuesByOption) {
  Nurbs<double> src;
  const int cur = AddCubicCurve(src, 0);
  RefineOpt opt;
  auto r = Refine(src, {{{EdgTopo{cur, 0, 0, -1}}, {0.5}, {}}}, opt);
  struct Case {
    int showCP, showVal;
  };
  // The counts are indexed by showCP and then showVal. All four combinations are drawn before any
  // are compared.
  size_t pnts[2][2], texts[2][2];
  for (Case c : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
    // The tags change after the edit was built and still affect Draw, so the edit reads the
    // caller's options at drawing time and opt must outlive it.
    SetTag(opt, RefineOpt::TAG_SHOW_CP, c.showCP);
    SetTag(opt, RefineOpt::TAG_SHOW_KNOT_VAL, c.showVal);
    RecordingViewport<double> vp;
    r->Draw(vp);
    pnts[c.showCP][c.showVal] = vp.pnts.size();
    texts[c.showCP][c.showVal] = vp.texts.size();
    EXPECT_FALSE(vp.lines.empty() && vp.crosses.empty()) << "the knots are always drawn";
  }
  EXPECT_GT(pnts[1][0], pnts[0][0]);
  EXPECT_GT(texts[0][1], texts[0][0]);
  // Control points add points but no labels, so the two options stay independent.
  EXPECT_EQ(texts[1][0], texts[0][0]);
}

}  // namespace

}  // namespace refine_nurbs_test
