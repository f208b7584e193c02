/*
 * Exercises a flat surface made of an outline and optional holes, held as loops of curves over a
 * shared point store. Most tests build the square fixture, then flip, shift, walk, stream or snap
 * it and compare point ids, boxes and picks. Loop 0 is the outline, and changing the normal or the
 * start edge must leave the later loops alone. Snapping is driven by fake view events, and knot
 * drawing by a viewport that records its lines and texts.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "../curves/RecordingViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/pick/EventPick.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/FlatSurface.h"
#include "math/VectorArray.h"
#include "support/FakeEvent.h"
#include "support/StreamImage.h"

namespace flat_surface_test {

using streamtest::Bytes;
using streamtest::ExportBytes;
using streamtest::Image;
using streamtest::ImportBytes;
using V3 = Vec3<double>;

namespace {

// A 4 x 4 square outline of four lines (anticlockwise seen from +z) with a 1 x 1 square hole.
struct Square {
  Points<double> store;
  FlatSurface<double> s{store};
  explicit Square(bool hole = true) {
    const double xy[][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
    for (auto& p : xy) store.AddNewPoint(V3(p[0], p[1], 0), 8);
    Add({0, 1, 2, 3});
    if (hole) Add({4, 5, 6, 7});
    s.RefreshBox();
  }
  void Add(std::vector<int> ids) {
    DynamicArray<int> a;
    for (int i : ids) a.Add(i, 4);
    NurbsCurve<double>* c = new NurbsCurve<double>(store, a, true);
    c->RefreshBox();
    s.loops.AddOwned(c, 2);
  }
  // Start ids of the outline's segments in loop order, so a changed start edge or direction shows
  // up as a rotated or reversed list.
  std::vector<int> Outline() const {
    std::vector<int> ids;
    for (int k = 0; k < s.EdgCount(0); ++k) ids.push_back(s.S(0, k).Pnt(0));
    return ids;
  }
};

Container<EventPick<double>> Snap(const FlatSurface<double>& s, const Event<double>& e, f_SnapMask mask,
                                  double tol) {
  Container<EventPick<double>> out;
  s.CalcSnap(out, e, mask, 2, tol);
  return out;
}

}  // namespace

TEST(FlatSurface, WithoutLoops) {
  Points<double> store;
  FlatSurface<double> s(store);
  V3 n;
  EXPECT_FALSE(s.CalcSurfNorm(n));
  BRay<double> r;
  EXPECT_FALSE(s.CalcSurfRayI(r));
  s.FlipNorm();
  s.ShiftEdg(0);
  s.RefreshBox();
  EXPECT_TRUE(s.box.valid);
  // The empty box is inverted, so the first point merged by min and max would set both ends,
  // though valid is already true.
  EXPECT_EQ(s.box.min.x, std::numeric_limits<double>::max());
  EXPECT_EQ(s.box.max.x, -std::numeric_limits<double>::max());
  EXPECT_EQ(s.Count(), 0);
  PntTopo t;
  EXPECT_FALSE(s.IterElemLpEdgPnt(t));
  EdgTopo e;
  EXPECT_FALSE(s.IterElemEdg(e));
  // The buffer is shared rather than owned by s, so it is emptied first; the zero count then
  // proves that nothing was added.
  Element<double>::Pnt2dBuffM().Reset();
  s.AllocIslandCp2dBuff();
  EXPECT_EQ(Element<double>::Pnt2dBuffM().count, 0);
}

TEST(FlatSurface, FlipAndShiftTouchTheOutlineOnly) {
  Square a, b;
  b.s.FlipNorm();
  EXPECT_FALSE(b.s.IsEqual(a.s));
  EXPECT_FALSE(b.s.loops.items[0]->IsEqual(*a.s.loops.items[0]));
  EXPECT_TRUE(b.s.loops.items[1]->IsEqual(*a.s.loops.items[1]));
  V3 n;
  ASSERT_TRUE(b.s.CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, -1));
  a.s.ShiftEdg(2);
  // Edge 2 (2 -> 3) ends up last, so the outline now starts with the edge after it, (2 + 1) % 4 =
  // 3.
  EXPECT_EQ(a.Outline(), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(a.s.S(1, 0).Pnt(0), 4);
  EXPECT_EQ(a.s.Count(), 2);
  EXPECT_EQ(a.s.box.max, V3(4, 4, 0));
}

TEST(FlatSurface, LoopWalkAndPlanePositions) {
  Square f(false);
  PntTopo t;
  std::vector<int> ids;
  // Each id is read before the walk advances, and the walk also visits the end of the last edge,
  // so point 0 comes twice.
  do ids.push_back(f.s.Pnt(t));
  while (f.s.IterElemLpEdgPnt(t) && t.ih == 0);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 0}));
  f.s.AllocIslandCp2dBuff();
  const DynamicArray<Vec2<double>>& buf = Element<double>::Pnt2dBuffM();
  ASSERT_EQ(buf.count, 5);
  // Positions are relative to the first corner with x along the first edge; y is checked by size
  // alone, so the test does not depend on which way the second axis points.
  EXPECT_EQ(buf.items[0], Vec2<double>(0, 0));
  EXPECT_NEAR(buf.items[1].x, 4, 1e-12);
  EXPECT_NEAR(buf.items[2].x, 4, 1e-12);
  EXPECT_NEAR(std::abs(buf.items[2].y), 4, 1e-12);
  EXPECT_EQ(buf.items[4], buf.items[0]);
}

TEST(FlatSurface, StreamRoundTripAndRefusals) {
  Square f;
  f.s.elemId = 21;
  const Bytes b = ExportBytes(f.s);
  FlatSurface<double> back(f.store);
  ASSERT_TRUE(ImportBytes(back, b, b.size()));
  EXPECT_TRUE(back.IsEqual(f.s));
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back.box.max, V3(4, 4, 0));
  for (size_t n = 0; n < b.size(); n += 3) {
    FlatSurface<double> cut(f.store);
    EXPECT_FALSE(ImportBytes(cut, b, n)) << n;
    EXPECT_EQ(cut.Count(), 0) << n;  // no half-read loop kept
  }
  Bytes wrongType = b;
  wrongType[8] = 2;  // the first loop's type word
  Bytes noSegments = Image().I(21).I(1).I(1).I(4).I(0).b;  // a curve stream of no segments
  // Announces 1000 loops but carries just one more word, so the data runs out.
  Bytes tooMany = Image().I(21).I(1000).I(1).b;
  for (const Bytes* bad : {&wrongType, &noSegments, &tooMany}) {
    FlatSurface<double> s(f.store);
    EXPECT_FALSE(ImportBytes(s, *bad, bad->size()));
    EXPECT_EQ(s.Count(), 0);
  }
}

TEST(FlatSurface, SnapsTheFaceInPerspectiveOnlyAndNotInHoles) {
  Square f;
  const FakeEvent<double> camera = FakeEvent<double>::Persp(V3(3, 3, 10), Vec2<double>(3, 3));
  auto face = Snap(f.s, camera, kSnapSurf, 0.01);
  ASSERT_EQ(face.count, 1);
  const GeomPick<double>& p = *static_cast<GeomEventPick<double>*>(face.items[0])->pick.object;
  EXPECT_TRUE(p.IsFSurfPick());
  EXPECT_NEAR(face.items[0]->point.x, 3, 1e-12);
  EXPECT_EQ(Snap(f.s, FakeEvent<double>::Persp(V3(1.5, 1.5, 10), Vec2<double>(1.5, 1.5)), kSnapSurf, 0.01).count,
            0);
  // The same face point (3, 3) seen along z; this view's horizontal coordinate is the negated
  // world x.
  EXPECT_EQ(Snap(f.s, FakeEvent<double>::Ortho(2, Vec2<double>(-3, 3)), kSnapSurf, 0.01).count, 0);
  // Control points before edges; edges before the face.
  auto cp = Snap(f.s, FakeEvent<double>::Ortho(2, Vec2<double>(-4.05, 0)), kSnapSurfCP | kSnapSurfEdg, 0.1);
  ASSERT_EQ(cp.count, 1);
  EXPECT_EQ(cp.items[0]->point, V3(4, 0, 0));
  // World (3, 0.05) is 0.05 from edge 0 but about 1 from corner (4, 0), so only the edge is within
  // 0.1, at t = 3 / 4.
  auto edge = Snap(f.s, FakeEvent<double>::Ortho(2, Vec2<double>(-3, 0.05)), kSnapSurfCP | kSnapSurfEdg, 0.1);
  ASSERT_EQ(edge.count, 1);
  const GeomPick<double>& e = *static_cast<GeomEventPick<double>*>(edge.items[0])->pick.object;
  EXPECT_EQ(e.EdgI(), 0);
  EXPECT_NEAR(e.EdgT(), 0.75, 1e-9);
}

TEST(FlatSurface, InsideTestPlane) {
  EXPECT_EQ(FlatSurfPAxis(V3(0, 1, 0)), 1);
  EXPECT_EQ(FlatSurfPAxis(V3(0, -1, 0)), 1);
  // Signs are ignored and the largest component wins; when x and z tie in size, z is taken.
  EXPECT_EQ(FlatSurfPAxis(V3(std::sqrt(0.5), 0, -std::sqrt(0.5))), 2);
  EXPECT_EQ(FlatSurfPAxis(V3(-0.9, 0.1, 0.2)), 0);
  // A surface standing in y = 2 finds its face through the y plane.
  Points<double> store;
  FlatSurface<double> s(store);
  const double xz[][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  DynamicArray<int> ids;
  for (auto& p : xz) ids.Add(store.AddNewPoint(V3(p[0], 2, p[1]), 4), 4);
  NurbsCurve<double>* c = new NurbsCurve<double>(store, ids, true);
  c->RefreshBox();
  s.loops.AddOwned(c, 1);
  // Dropping y keeps the x and z extents; in the z plane the outline would collapse to the line y
  // = 2 and enclose nothing.
  EXPECT_EQ(Snap(s, FakeEvent<double>::Persp(V3(0.5, 8, 1), Vec2<double>(0.5, -1)), kSnapSurf, 0.01).count, 1);
}

TEST(FlatSurface, KnotTicksAndValues) {
  Points<double> store;
  FlatSurface<double> s(store);
  VectorArray<Vec3<double>, double> pts;
  for (int k = 0; k < 6; ++k) pts.Add(V3(std::cos(k), std::sin(k), 0), 6);
  NurbsCurve<double>* c = new NurbsCurve<double>(store);
  ASSERT_TRUE(c->AllocInterp(store, pts, 3, true));
  c->RefreshBox();
  s.loops.AddOwned(c, 1);
  ASSERT_TRUE(s.S(0, 0).closed);
  s.orient = 1;
  RecordingViewport<double> vp;
  s.DrawEdgKnots(vp, EdgTopo{}, 10, 1);
  s.DrawEdgKnotsVal(vp, EdgTopo{}, 10, 1);
  ASSERT_GT(vp.lines.size(), 1u);
  // Both calls record into one viewport, and the total is one text short of the lines, so one line
  // goes unlabelled.
  EXPECT_EQ(vp.texts.size() + 1, vp.lines.size());
  for (auto& l : vp.lines) EXPECT_NEAR(l.b.z, 0, 1e-12);  // in the surface's plane
}

}  // namespace flat_surface_test
