// The flat tool surface alone (construction, orientation, picks, comparison, repair) and flat
// faces extruded and frozen over a small surface topology of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "SurfaceTestUtil.h"
#include "foundation/containers/ItemObj.h"
#include "geometry/Remap.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "math/VectorArray.h"
#include "mesh/Pol.h"
#include "mesh/SurfTopo.h"

namespace f_surf_test {

namespace {

using Seg = BaseSegment<double>;
using Segs = Container<BaseSegment<double>>;
using Picks = Container<Container<ItemObj<int, ItemObj<int, ESurPick<double>>>>>;

DynamicArray<int> Ids(std::initializer_list<int> l) {
  DynamicArray<int> a;
  for (int i : l) a.Add(i, int(l.size()));
  return a;
}

std::vector<int> Vec(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }

// The ids of a loop's segment ends, in order.
std::vector<std::vector<int>> SegEnds(const FSurf& f, int ih) {
  std::vector<std::vector<int>> r;
  for (int j = 0; j < f.EdgCount(ih); ++j) {
    const Seg& s = *f[ih].items[j];
    r.push_back({s.Pnt(0), s.Pnt(s.Count() - 1)});
  }
  return r;
}

void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Appends a pick entry (segment, (point id, pick at t)) to the list of loop ih, making lists as needed.
void AddPick(Picks& picks, int ih, int seg, int id, double t) {
  while (picks.count <= ih) picks.AddOwned(new Container<ItemObj<int, ItemObj<int, ESurPick<double>>>>(), 1);
  auto& list = *picks.items[ih];
  auto* e = new ItemObj<int, ItemObj<int, ESurPick<double>>>(
      seg, new ItemObj<int, ESurPick<double>>(id, new ESurPick<double>(0, ih, seg, -1, t)));
  list.AddOwned(e, 4);
}

// A store, the faces over it and their topology.
struct Mesh {
  Points<double> pts;
  Container<Surf> surfs;
  SurfTopoD topo{surfs, pts};

  int P(double x, double y, double z = 0) { return pts.AddNewPoint(Vec3<double>(x, y, z), 16); }
  FSurf* Poly(std::initializer_list<int> ids) {
    FSurf* f = new FSurf(pts);
    DynamicArray<int> a = Ids(ids);
    f->AllocPolygon(a);
    return f;
  }
  FSurf& Add(FSurf* f) {
    surfs.AddOwned(static_cast<Surf*>(f), 4);
    return *f;
  }
  void Build() {
    topo.AllocPntSurfI();
    topo.AllocEdges();
  }
  // A quadratic segment over stored ids (ends a and c, control point b).
  Seg* Curve(int a, int b, int c) {
    DynamicArray<int> ids = Ids({a, b, c});
    DynamicArray<double> w;
    return new NurbsSegment<double>(pts, ids, w, 2, false);
  }
};

// The unit square anticlockwise about +Z: ids 0..3.
struct Square : Mesh {
  Square() {
    P(0, 0);
    P(1, 0);
    P(1, 1);
    P(0, 1);
  }
};

}  // namespace

// ---------------------------------------------------------------- the surface alone

TEST(FSurf, PerpendicularPointsOutOfTheFace) {
  struct Case {
    std::initializer_list<int> ids;
    Vec3<double> want;
  };
  for (const Case& c : {Case{{0, 1, 2, 3}, Vec3<double>(0, -1, 0)}, Case{{0, 3, 2, 1}, Vec3<double>(-1, 0, 0)}}) {
    Square m;
    FSurf& f = m.Add(m.Poly(c.ids));
    EXPECT_EQ(f.CalcOrient(0), 0);
    BRay<double> r;
    f.CalcEdgPerpOut(r, f.CalcOrient(0), IhEdgT<double>{0, 0, 0.5});
    ExpectNear(r.dir, c.want);
    ExpectNear(r.origin, c.ids.begin()[1] == 1 ? Vec3<double>(0.5, 0, 0) : Vec3<double>(0, 0.5, 0));
  }
}

TEST(FSurf, BuildsFromSegmentsHolesAndCopies) {
  Square m;
  const int h0 = m.P(0.25, 0.25), h1 = m.P(0.75, 0.25), h2 = m.P(0.5, 0.75);
  Segs outer, hole;
  for (int k = 0; k < 4; ++k)
    outer.AddOwned(static_cast<Seg*>(new LineSegment<double>(m.pts, k, (k + 1) % 4)), 4);
  const int h[3] = {h0, h2, h1};
  for (int k = 0; k < 3; ++k)
    hole.AddOwned(static_cast<Seg*>(new LineSegment<double>(m.pts, h[k], h[(k + 1) % 3])), 3);
  FSurf f(m.pts, outer);
  f.AddHole(hole, 1);
  f.SetElemSketchMat(4, 5, 6);
  EXPECT_TRUE(f.loops.items[0]->closed);
  EXPECT_EQ(f.IhCount(), 2);
  EXPECT_EQ(f.CalcEdgCount(), 7);
  EXPECT_TRUE(f.IsValid());
  EXPECT_TRUE(f.IsLinear());
  EXPECT_EQ(f.Box().max.x, 1.0);

  Container<DynamicArray<int>> lists;
  f.ExportPnt(lists);
  ASSERT_EQ(lists.count, 2);
  EXPECT_EQ(Vec(*lists.items[0]), (std::vector<int>{0, 1, 2, 3}));

  // Storing the points closes every loop; all of them are stored already.
  f.RefreshNewPnt(m.pts);
  EXPECT_EQ(m.pts.Count(), 7);
  EXPECT_TRUE(f.IsPntInsideFSurf(Vec3<double>(0.1, 0.1, 0), 2, 1e-9));
  EXPECT_FALSE(f.IsPntInsideFSurf(Vec3<double>(0.5, 0.4, 0), 2, 1e-9));  // in the hole
  EXPECT_FALSE(f.IsPntInsideFSurf(Vec3<double>(1.5, 0.5, 0), 2, 1e-9));

  // A copy on new points keeps the shape and the attributes but no ids; a clone keeps the ids.
  Surf* c = f.CloneNewPnt(m.pts);
  Surf* d = f.Clone(m.pts);
  EXPECT_EQ(c->mat, 6);
  EXPECT_EQ(c->IhCount(), 2);
  EXPECT_EQ((*c)[0].items[1]->Pnt(0), -1);
  EXPECT_TRUE(d->IsEqual(f));
  c->RefreshNewPnt(m.pts);
  EXPECT_EQ(m.pts.Count(), 7 + 7);
  EXPECT_FALSE(c->IsEqual(f));
  delete c;
  delete d;
}

TEST(FSurf, PolygonTakesTheTopologysCurvedEdgeInItsOwnDirection) {
  Mesh m;
  const int a = m.P(0, 0), b = m.P(2, 0), c = m.P(1, 2), ctl = m.P(1, -0.5), low = m.P(1, -2);
  // The neighbour runs its curved edge from b to a.
  FSurf* n = new FSurf(m.pts);
  NurbsCurve<double>* loop = n->AddEmptyCurM(1);
  loop->MoveSegBB(m.Curve(b, ctl, a), 3);
  loop->MoveSegBB(new LineSegment<double>(m.pts, a, low), 3);
  loop->MoveSegBB(new LineSegment<double>(m.pts, low, b), 3);
  loop->RefreshClosed();
  m.Add(n);
  m.Build();

  DynamicArray<int> tri = Ids({a, b, c});
  Pol pol(m.pts, tri);
  FSurf f(m.pts);
  f.AllocPolygon(pol, m.topo);
  ASSERT_EQ(f.IhCount(), 1);
  ASSERT_EQ(f.EdgCount(0), 3);
  const Seg& e0 = *f[0].items[0];
  EXPECT_TRUE(e0.IsNSEG());
  EXPECT_EQ(e0.Count(), 3);
  EXPECT_EQ(e0.Pnt(0), a);
  EXPECT_EQ(e0.Pnt(1), ctl);
  EXPECT_EQ(e0.Pnt(2), b);
  EXPECT_TRUE(f[0].items[1]->IsLSEG());
  EXPECT_TRUE(f[0].items[2]->IsLSEG());
  EXPECT_EQ(SegEnds(f, 0), (std::vector<std::vector<int>>{{a, b}, {b, c}, {c, a}}));
  EXPECT_TRUE(f.loops.items[0]->closed);
}

TEST(FSurf, AlignFlipsOnlyAFaceTurnedAway) {
  Square m;
  FSurf& f = m.Add(m.Poly({0, 1, 2, 3}));
  Vec3<double> n;
  ASSERT_TRUE(f.CalcNorm(n));
  f.AlignSurf(Vec3<double>(1, 0, 0));  // exactly 90 degrees
  Vec3<double> same;
  f.CalcNorm(same);
  EXPECT_EQ(same, n);
  f.AlignSurf(-n);
  Vec3<double> flipped;
  f.CalcNorm(flipped);
  ExpectNear(flipped, -n);
}

TEST(FSurf, NormalRepairRotatesTheOuterLoop) {
  Mesh m;
  // The first corner is straight: the normal comes from a later rotation.
  const int a = m.P(0, 0), b = m.P(1, 0), c = m.P(2, 0), d = m.P(1, 1);
  FSurf& f = m.Add(m.Poly({a, b, c, d}));
  bool failed = true;
  Vec3<double> n;
  const bool hadNorm = f.CalcNorm(n);
  EXPECT_EQ(f.FixDegeneratedNorm(failed), !hadNorm);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(f.CalcNorm(n));

  // All in one line: every rotation fails.
  Mesh l;
  FSurf& g = l.Add(l.Poly({l.P(0, 0), l.P(1, 0), l.P(2, 0)}));
  EXPECT_TRUE(g.FixDegeneratedNorm(failed));
  EXPECT_TRUE(failed);
  const int start = g[0].items[0]->Pnt(0);
  g.AlignSurf(Vec3<double>(0, 0, 1));  // stops after a whole turn
  EXPECT_EQ(g[0].items[0]->Pnt(0), start);
}

TEST(FSurf, PicksSplitOpenSegmentsAtTheirIds) {
  Square m;
  FSurf& f = m.Add(m.Poly({0, 1, 2, 3}));
  const int p1 = m.P(1.0 / 3, 0), p2 = m.P(2.0 / 3, 0);
  Picks picks;
  AddPick(picks, 0, 0, 0, 0.0);  // the start: ignored
  AddPick(picks, 0, 0, p2, 2.0 / 3);
  AddPick(picks, 0, 0, p1, 1.0 / 3);
  AddPick(picks, 0, 0, 1, 1.0);  // the end: ignored
  AddPick(picks, 0, 2, 2, 0.0);  // start of segment 2: nothing to split
  const int before = m.pts.Count();
  f.IncludePicks(m.pts, picks);
  EXPECT_EQ(m.pts.Count(), before);
  EXPECT_EQ(SegEnds(f, 0), (std::vector<std::vector<int>>{{0, p1}, {p1, p2}, {p2, 1}, {1, 2}, {2, 3}, {3, 0}}));
  EXPECT_TRUE(f.loops.items[0]->closed);
  Vec3<double> q;
  f[0].items[1]->CalcPnt(q, f[0].items[1]->StartT());
  ExpectNear(q, Vec3<double>(1.0 / 3, 0, 0));

  // A loop without a list is dropped.
  Picks none;
  f.IncludePicks(m.pts, none);
  EXPECT_EQ(f.IhCount(), 0);
}

TEST(FSurf, PicksOnAClosedSegmentWrapTheirJoints) {
  Mesh m;
  for (int k = 0; k < 4; ++k) m.P(k == 1 ? 1 : (k == 3 ? -1 : 0), k == 0 ? -1 : (k == 2 ? 1 : 0));
  FSurf& f = m.Add(new FSurf(m.pts));
  DynamicArray<int> ring = Ids({0, 1, 2, 3});
  DynamicArray<double> w;
  f.AddEmptyCurM(1)->MoveSegBB(new NurbsSegment<double>(m.pts, ring, w, 2, true), 1);
  const Seg& s = *f[0].items[0];
  ASSERT_TRUE(s.closed);
  const double t0 = s.StartT() + 0.25 * (s.EndT() - s.StartT()), t1 = s.StartT() + 0.75 * (s.EndT() - s.StartT());
  Vec3<double> q0, q1;
  s.CalcPnt(q0, t0);
  s.CalcPnt(q1, t1);
  const int a = m.pts.AddNewPoint(q0, 4), b = m.pts.AddNewPoint(q1, 4);
  Picks picks;
  // Out of order, and the second pick twice at one parameter: one joint, the first pick's id.
  AddPick(picks, 0, 0, b, t1);
  AddPick(picks, 0, 0, a, t0);
  AddPick(picks, 0, 0, b + 100, t1);
  f.IncludePicks(m.pts, picks);
  ASSERT_EQ(f.EdgCount(0), 2);
  EXPECT_EQ(SegEnds(f, 0), (std::vector<std::vector<int>>{{a, b}, {b, a}}));
  EXPECT_TRUE(f.loops.items[0]->closed);
}

TEST(FSurf, PatchFromSegmentsClosesAnOpenChain) {
  Square m;
  Points<double> dest;
  Segs chain;
  for (int k = 0; k < 3; ++k) chain.AddOwned(static_cast<Seg*>(new LineSegment<double>(m.pts, k, k + 1)), 3);
  FSurf f(dest);
  Remap<double> remap(dest, m.pts, 0);
  ASSERT_TRUE(f.AllocPatchRemap(remap, chain));
  EXPECT_EQ(dest.Count(), 4);
  EXPECT_EQ(SegEnds(f, 0), (std::vector<std::vector<int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
  EXPECT_TRUE(f.loops.items[0]->closed);
  // A surface with a loop keeps it; a lone straight segment makes no patch.
  EXPECT_FALSE(f.AllocPatchRemap(remap, chain));
  FSurf g(dest);
  Segs one;
  one.AddOwned(static_cast<Seg*>(new LineSegment<double>(m.pts, 0, 2)), 1);
  EXPECT_FALSE(g.AllocPatchRemap(remap, one));
  EXPECT_EQ(g.IhCount(), 0);
}

TEST(FSurf, PointsAndNormalsOnThePlane) {
  Square m;
  FSurf& f = m.Add(m.Poly({0, 1, 2, 3}));
  f.RefreshBoxRecur();
  f.Move(Vec3<double>(0, 0, 2));
  Vec3<double> n, c;
  ASSERT_TRUE(f.CalcNorm(n));
  f.CalcCenter(c);
  ExpectNear(c, Vec3<double>(0.5, 0.5, 2));
  // One iso point per corner, from the edge that starts there; an id no edge uses gets none.
  Container<Container<Pair<SIEP, BRay<double>>>> iso(5);
  f.CalcIsoPntNorm(iso, 7);
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(iso.items[k]->count, 1);
    const Pair<SIEP, BRay<double>>& e = *iso.items[k]->items[0];
    EXPECT_EQ(e.first, (SIEP{7, 0, k, k}));
    ExpectNear(e.second.origin, m.pts.Pos(k) + Vec3<double>(0, 0, 2));
    EXPECT_EQ(e.second.dir, n);
  }
  EXPECT_EQ(iso.items[4]->count, 0);

  BRay<double> r;
  EXPECT_TRUE(f.CalcPntNorm(r, ESurPick<double>(0, 0, 2, -1, 0.5)));
  ExpectNear(r.origin, Vec3<double>(0.5, 1, 2));
  EXPECT_EQ(r.dir, n);
  EXPECT_TRUE(f.CalcPntNorm(r, FSurPick<double>(0, Vec3<double>(0.2, 0.3, 2))));
  ExpectNear(r.origin, Vec3<double>(0.2, 0.3, 2));
  EXPECT_FALSE(f.CalcPntNorm(r, ESurPick<double>(0, 0, 2, 1, GeomPick<double>::UNSET)));
  EXPECT_FALSE(f.CalcPnt(r.origin, ESurPick<double>(0, 0, 9, -1, 0.5)));
  EXPECT_EQ(f.PickPnt(ESurPick<double>(0, 0, 1, 1, GeomPick<double>::UNSET)), 2);
  EXPECT_EQ(f.PickPnt(ESurPick<double>(0, 0, 1, 5, GeomPick<double>::UNSET)), -1);
}

TEST(FSurf, EqualOuterLoopsFromAnyStartEitherWay) {
  struct Case {
    std::initializer_list<int> ids;
    bool want;
  };
  Mesh m;
  for (int k = 0; k < 5; ++k) m.P(k, k * k);
  FSurf* f = m.Poly({0, 1, 2, 3});
  for (const Case& c : {Case{{2, 3, 0, 1}, true}, Case{{0, 3, 2, 1}, true}, Case{{2, 1, 0, 3}, true},
                        Case{{0, 1, 2, 4}, false}, Case{{0, 2, 1, 3}, false}, Case{{0, 1, 2}, false}}) {
    FSurf* g = m.Poly(c.ids);
    EXPECT_EQ(f->IsEqual(*g), c.want) << c.ids.begin()[0] << c.ids.begin()[1] << c.ids.begin()[2];
    delete g;
  }
  // Holes are not compared.
  FSurf* h = m.Poly({1, 2, 3, 0});
  DynamicArray<int> hole = Ids({0, 4, 2});
  h->AllocPolygon(hole);
  EXPECT_TRUE(f->IsEqual(*h));
  delete h;
  delete f;
}

TEST(FSurf, SingularRepairDropsCollapsedEdgesAndLoops) {
  Square m;
  const int h = m.P(0.5, 0.5);
  // A square with a collapsed edge and a collapsed hole.
  FSurf& f = m.Add(m.Poly({0, 1, 1, 2, 3}));
  DynamicArray<int> dot = Ids({h, h});
  f.AllocPolygon(dot);
  bool lost = true;
  EXPECT_TRUE(f.IsEdgSingular(0, 1));
  EXPECT_FALSE(f.IsEdgOuterNotSing(0, 1));
  EXPECT_TRUE(f.FixSingular(lost));
  EXPECT_FALSE(lost);
  EXPECT_EQ(f.IhCount(), 1);
  EXPECT_EQ(f.EdgCount(0), 4);
  EXPECT_FALSE(f.FixSingular(lost));

  // A surface whose only loop collapses reports its loss.
  FSurf& g = m.Add(m.Poly({h, h}));
  EXPECT_TRUE(g.FixSingular(lost));
  EXPECT_TRUE(lost);
}

TEST(FSurf, RefineReplacesAnEdgeWithTheSameEnds) {
  Square m;
  const int mid = m.P(0.5, -0.1);
  FSurf& f = m.Add(m.Poly({0, 1, 2, 3}));
  std::unique_ptr<Seg> fwd(m.Curve(0, mid, 1)), rev(m.Curve(1, mid, 0)), other(m.Curve(0, mid, 2));
  EXPECT_EQ(f.RefineEdge(m.pts, *other, IhPntI{0, 0}), -1);
  EXPECT_TRUE(f[0].items[0]->IsLSEG());
  EXPECT_EQ(f.RefineEdge(m.pts, *fwd, IhPntI{0, -1}), -1);
  EXPECT_TRUE(f[0].items[0]->IsLSEG());
  f.RefineEdge(m.pts, *fwd, IhPntI{0, 0});
  EXPECT_EQ(f[0].items[0]->Count(), 3);
  f.RefineEdge(m.pts, *rev, IhPntI{0, 0});
  const Seg& e = *f[0].items[0];
  EXPECT_EQ((std::vector<int>{e.Pnt(0), e.Pnt(1), e.Pnt(2)}), (std::vector<int>{0, mid, 1}));
}

TEST(FSurf, MergesCoincidentPointsOnlyWithinReach) {
  Square m;
  FSurf& f = m.Add(m.Poly({0, 1, 2, 3}));
  const int twin = m.P(1, 1), origin = m.P(0, 0), far = m.P(5, 5), far2 = m.P(6, 5);
  // A hole through a twin of corner 2: it takes the outer loop's point.
  DynamicArray<int> hole = Ids({twin, 0, 3});
  f.AllocPolygon(hole);
  f.RefreshBoxRecur();
  EXPECT_TRUE(f.MergeSurfPoints(1e-9));
  EXPECT_EQ(f[1].items[0]->Pnt(0), 2);
  EXPECT_FALSE(f.MergeSurfPoints(1e-9));
  // A segment far away is refused by the box test; one through a twin of corner 0 gives it.
  LineSegment<double> away(m.pts, far, far2), near(m.pts, origin, far);
  away.RefreshBox(m.pts);
  near.RefreshBox(m.pts);
  EXPECT_FALSE(f.MergeSurfPointsBB(away, 1e-9));
  EXPECT_TRUE(f.MergeSurfPointsBB(near, 1e-9));
  EXPECT_EQ(f[0].items[0]->Pnt(0), origin);
  EXPECT_EQ(f[0].items[3]->Pnt(1), origin);

  // A NURBS face over the same square: every corner takes its grid point; one moved away gives none.
  for (double dz : {0.0, 3.0}) {
    NSurf n(m.pts);
    surftest::MakePlane(*n.surf.object, m.pts, 2, 2, 1, 1, dz);
    EXPECT_EQ(f.MergeSurfPointsBB(static_cast<const Surf&>(n), 1e-9), dz == 0.0);
    const int corner = n.surf.object->grid[1][1].pntId;
    EXPECT_EQ(f[0].items[1]->Pnt(1) == corner, dz == 0.0);
  }
}

// ---------------------------------------------------------------- over a topology

namespace {

// Two unit squares sharing the edge 1-4, both anticlockwise about +Z.
struct TwoSquares : Mesh {
  FSurf* a;
  FSurf* b;
  TwoSquares() {
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) P(i, j);
    a = &Add(Poly({0, 1, 4, 3}));
    b = &Add(Poly({1, 2, 5, 4}));
    Build();
  }
};

struct Extrusion {
  Points<double> dest;
  Container<Surf> out;
  Container<Seg> edgeSegs;
  DynamicArray<BRay<double>> rays;
  DynamicArray<bool> selected;

  explicit Extrusion(Mesh& m, std::initializer_list<bool> sel) {
    for (int i = 0; i < m.pts.Count(); ++i) rays.Add(BRay<double>(m.pts.Pos(i), Vec3<double>(0, 0, 1)), 8);
    for (bool s : sel) selected.Add(s, 4);
  }
  bool Run(Mesh& m, int face, Remap<double>& remap) {
    return m.surfs.items[face]->Extrude(out, remap, edgeSegs, m.topo, selected, rays, 1.0, 4);
  }
};

}  // namespace

TEST(FSurfExtrude, SelectedNeighboursShareTheExtrudedEdge) {
  TwoSquares m;
  Extrusion x(m, {true, true});
  Remap<double> remap(x.dest, m.pts, 0);
  EXPECT_TRUE(x.Run(m, 0, remap));
  const int copyA = 0;
  const int wallsA = x.out.count - 1;
  EXPECT_EQ(wallsA, 3);  // the shared edge gets none
  EXPECT_TRUE(x.Run(m, 1, remap));
  const int copyB = 1 + wallsA;
  EXPECT_EQ(x.out.count - copyB - 1, 3);
  const FSurf& ca = static_cast<const FSurf&>(*x.out.items[copyA]);
  const FSurf& cb = static_cast<const FSurf&>(*x.out.items[copyB]);
  ASSERT_EQ(ca.EdgCount(0), 4);
  ASSERT_EQ(cb.EdgCount(0), 4);
  // A's edge 1 (1 -> 4) is B's edge 3 (4 -> 1): one extruded segment, the same ids.
  const Seg& ea = *ca[0].items[1];
  const Seg& eb = *cb[0].items[3];
  EXPECT_EQ(ea.Pnt(0), eb.Pnt(1));
  EXPECT_EQ(ea.Pnt(1), eb.Pnt(0));
  EXPECT_GE(ea.Pnt(0), 0);
  ExpectNear(x.dest.Pos(ea.Pnt(0)), Vec3<double>(1, 0, 1));
  ExpectNear(x.dest.Pos(ea.Pnt(1)), Vec3<double>(1, 1, 1));
  // The whole extruded top has 6 distinct points.
  EXPECT_EQ(x.out.items[copyA]->mat, -1);
  std::vector<int> ids;
  for (const FSurf* c : {&ca, &cb})
    for (int k = 0; k < 4; ++k) ids.push_back((*c)[0].items[k]->Pnt(0));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()) - ids.begin(), 6);
}

TEST(FSurfExtrude, LoneFaceWallsEveryEdgeAndTellsWhetherAllWereOpen) {
  {
    TwoSquares m;
    Extrusion x(m, {true, false});
    Remap<double> remap(x.dest, m.pts, 0);
    // The edge shared with the unselected face is walled but not open.
    EXPECT_FALSE(x.Run(m, 0, remap));
    EXPECT_EQ(x.out.count, 1 + 4);
  }
  {
    Square m;
    m.Add(m.Poly({0, 1, 2, 3}));
    m.Build();
    Extrusion x(m, {true});
    Remap<double> remap(x.dest, m.pts, 0);
    EXPECT_TRUE(x.Run(m, 0, remap));
    ASSERT_EQ(x.out.count, 1 + 4);
    for (int w = 1; w < 5; ++w) {
      EXPECT_TRUE(x.out.items[w]->IsFSurf());
      EXPECT_EQ(x.out.items[w]->EdgCount(0), 4);
    }
  }
}

TEST(FSurfFreeze, SharedEdgeGetsTheSameIdsInEitherOrder) {
  for (bool aFirst : {true, false}) {
    TwoSquares m;
    // Curved shared edge: 1 -> 4 for A, through a control point at (1.2, 0.5).
    const int ctl = m.P(1.2, 0.5);
    m.a->loops.items[0]->segs.Replace(m.Curve(1, ctl, 4), 1);
    m.b->loops.items[0]->segs.Replace(m.Curve(4, ctl, 1), 3);
    m.topo.Reset();
    m.Build();
    Container<Pol> out;
    Container<DynamicArray<int>> edgePnts;
    const int before = m.pts.Count();
    for (int k : aFirst ? std::vector<int>{0, 1} : std::vector<int>{1, 0})
      m.surfs.items[k]->Freeze(out, m.pts, edgePnts, m.topo, 1);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(edgePnts.count, m.topo.edges.count);
    const Pol& pa = *out.items[aFirst ? 0 : 1];
    const Pol& pb = *out.items[aFirst ? 1 : 0];
    // The curve is divided in two per span at least, its inner points made once.
    const int inner = m.pts.Count() - before;
    EXPECT_GE(inner, 1);
    EXPECT_EQ(pa.points.count, 4 + inner);
    EXPECT_EQ(pb.points.count, 4 + inner);
    std::vector<int> onA, onB;
    for (int k = 0; k < pa.points.count; ++k)
      if (pa.points.items[k] >= before) onA.push_back(pa.points.items[k]);
    for (int k = 0; k < pb.points.count; ++k)
      if (pb.points.items[k] >= before) onB.push_back(pb.points.items[k]);
    std::reverse(onB.begin(), onB.end());
    EXPECT_EQ(onA, onB) << (aFirst ? "A first" : "B first");
    for (int id : onA) EXPECT_GT(m.pts.Pos(id).x, 1.0);
    EXPECT_EQ(pa.spare, 0);
  }
}

TEST(FSurfFreeze, FaceWithAHoleIsOnePolygonFacingItsNormal) {
  Square m;
  const int h0 = m.P(0.25, 0.25), h1 = m.P(0.75, 0.25), h2 = m.P(0.5, 0.75);
  FSurf& f = m.Add(m.Poly({0, 1, 2, 3}));
  DynamicArray<int> hole = Ids({h0, h2, h1});
  f.AllocPolygon(hole);
  f.SetElemSketchMat(1, 2, 3);
  m.Build();
  Container<Pol> out;
  Container<DynamicArray<int>> edgePnts;
  f.Freeze(out, m.pts, edgePnts, m.topo, 0);
  ASSERT_EQ(out.count, 1);
  const Pol& p = *out.items[0];
  EXPECT_EQ(p.mat, 3);
  EXPECT_EQ(p.elem, 1);
  EXPECT_EQ(p.sketch, 2);
  EXPECT_EQ(p.spare, 0);
  Container<DynamicArray<int>> loops;
  p.SeparateIh(loops, false, false);
  ASSERT_EQ(loops.count, 2);
  EXPECT_EQ(loops.items[0]->count, 4);
  EXPECT_EQ(loops.items[1]->count, 3);
  Vec3<double> n, pn;
  f.CalcNorm(n);
  ASSERT_TRUE(CalcSurfNormFnc(m.pts, *loops.items[0], pn));
  EXPECT_GT(n.Dot(pn), 0.99);

  // Edges the topology does not know add nothing: no polygon from them.
  Square lone;
  FSurf& g = lone.Add(lone.Poly({0, 1, 2, 3}));
  Container<Pol> none;
  g.Freeze(none, lone.pts, edgePnts, lone.topo, 2);
  EXPECT_EQ(none.count, 0);
}

}  // namespace f_surf_test
