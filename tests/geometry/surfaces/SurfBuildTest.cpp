// The surface builders (ruled strips, walls between two surfaces, four-sided patches, rail
// sweeps) and the static extrusion of planar loops into a closed body. Orientation is judged by
// right-handed normals computed here from stored points and surface samples, and "outward" by
// an inside test of the body the faces bound.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace surf_build_test {

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Segs = Container<Seg>;
using NSeg = NurbsSegment<double>;
using Frames = Container<DynamicArray<CSys<double>>>;

V3 RCross(V3 const& a, V3 const& b) {
  return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

struct World {
  ::Points<double> pts;
  Container<Surf> out;

  int P(double x, double y, double z) { return pts.AddNewPoint(V3(x, y, z), 64); }
  Seg* Line(int a, int b) { return new LineSegment<double>(pts, a, b); }
  Seg* Curve(std::vector<int> const& ids, int degree = 2) {
    DynamicArray<int> d;
    for (int id : ids) d.Add(id, 8);
    DynamicArray<double> w;
    return new NSeg(pts, d, w, degree, false);
  }
  // A closed polyline through the ids.
  void Polyline(Segs& c, std::vector<int> const& ids) {
    for (size_t k = 0; k < ids.size(); ++k) c.AddOwned(Line(ids[k], ids[(k + 1) % ids.size()]), 4);
  }
  FSurf& F(int i) { return static_cast<FSurf&>(*out.items[i]); }
  NurbsSurface<double>& N(int i) { return *static_cast<NSurf&>(*out.items[i]).surf.object; }

  // Loop 0 of a flat face as stored point ids, each segment's control points but its last.
  std::vector<int> LoopIds(FSurf const& f) const {
    std::vector<int> ids;
    Segs const& segs = f.loops.items[0]->segs;
    for (int k = 0; k < segs.count; ++k)
      for (int j = 0; j + 1 < segs.items[k]->Count(); ++j) ids.push_back(segs.items[k]->Pnt(j));
    return ids;
  }
  // Right-handed Newell normal of loop 0 of a flat face, with a point of the face near its
  // first corner (the centroid may lie in a hole).
  void FlatFrame(FSurf const& f, V3& n, V3& c) const {
    std::vector<int> ids = LoopIds(f);
    n = c = V3();
    for (size_t k = 0; k < ids.size(); ++k) {
      V3 const& a = pts.Pos(ids[k]);
      V3 const& b = pts.Pos(ids[(k + 1) % ids.size()]);
      n += V3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      c += a * (1.0 / double(ids.size()));
    }
    n = n * (1.0 / n.Length());
    V3 const& first = pts.Pos(ids[0]);
    c = first + (c - first) * 0.05;
  }
};

// Right-handed normal Sv x Su of a NURBS face (the normal its frozen quads get) by central
// differences, with the point, at relative parameters (fu, fv).
void NurbsFrame(NurbsSurface<double> const& s, double fu, double fv, V3& n, V3& p) {
  const double u = s.UMin() + fu * (s.UMax() - s.UMin()), v = s.VMin() + fv * (s.VMax() - s.VMin());
  const double hu = 1e-5 * (s.UMax() - s.UMin()), hv = 1e-5 * (s.VMax() - s.VMin());
  V3 a, b, c, d;
  s.CalcPnt(a, u + hu, v);
  s.CalcPnt(b, u - hu, v);
  s.CalcPnt(c, u, v + hv);
  s.CalcPnt(d, u, v - hv);
  s.CalcPnt(p, u, v);
  n = RCross(c - d, a - b);
  n = n * (1.0 / n.Length());
}

// Every face's right-handed normal leaves the body: a step along it lands outside, a step back
// inside.
void ExpectOutward(World& w, int from, int to, std::function<bool(V3 const&)> inside, char const* what) {
  const double e = 1e-3;
  for (int i = from; i < to; ++i) {
    V3 n, c;
    if (w.out.items[i]->IsFSurf()) {
      w.FlatFrame(w.F(i), n, c);
    } else {
      NurbsFrame(w.N(i), 0.4, 0.6, n, c);
    }
    EXPECT_FALSE(inside(c + n * e)) << what << ": face " << i;
    EXPECT_TRUE(inside(c - n * e)) << what << ": face " << i;
  }
}

bool Between(double x, double a, double b) { return x > a && x < b; }

}  // namespace

// ---------------------------------------------------------------- ruled strips

TEST(SurfBuild, Extrude2SegTwoLinesGiveTheQuadInStripOrder) {
  World w;
  const int a = w.P(0, 0, 0), b = w.P(2, 0, 0), c = w.P(0, 1, 1), d = w.P(2, 1, 1);
  Seg* s1 = w.Line(a, b);
  Seg* s2 = w.Line(c, d);
  ASSERT_EQ(Surf::CreateExtrude2Seg(w.out, w.pts, *s1, *s2), 0);
  ASSERT_TRUE(w.out.items[0]->IsFSurf());
  EXPECT_EQ(w.LoopIds(w.F(0)), (std::vector<int>{a, c, d, b}));
  EXPECT_TRUE(w.F(0).loops.items[0]->closed);
  delete s1;
  delete s2;
}

TEST(SurfBuild, Extrude2SegRefusesWhatMakesNoStrip) {
  World w;
  const int a = w.P(0, 0, 0), b = w.P(2, 0, 0), c = w.P(0, 1, 0), d = w.P(2, 1, 0), e = w.P(1, 1, 1),
            g = w.P(1.5, 1, 1);
  Seg* line = w.Line(a, b);
  Seg* arc = w.Curve({c, e, d});
  Seg* cubic = w.Curve({c, e, g, d}, 3);
  auto* loose = new LineSegment<double>(V3(0, 1, 0), V3(2, 1, 0));  // ends not in the store
  NSeg empty;
  struct Case {
    Seg const *s1, *s2;
    char const* what;
  };
  for (Case k : {Case{line, arc, "a line with a curve"}, Case{arc, line, "a curve with a line"},
                 Case{arc, cubic, "curves of 3 and 4 control points"}, Case{line, loose, "an end outside the store"},
                 Case{&empty, &empty, "no control points"}}) {
    EXPECT_EQ(Surf::CreateExtrude2Seg(w.out, w.pts, *k.s1, *k.s2), -1) << k.what;
    EXPECT_EQ(w.out.count, 0) << k.what;
  }
  for (Seg* s : {line, arc, cubic, static_cast<Seg*>(loose)}) delete s;
}

TEST(SurfBuild, Extrude2SegTwoArcsGiveARuledSurfaceWithStraightRulings) {
  World w;
  Seg* s1 = w.Curve({w.P(0, 0, 0), w.P(1, 0, 1), w.P(2, 0, 0)});
  Seg* s2 = w.Curve({w.P(0, 3, 1), w.P(1, 3, 3), w.P(2, 3, 1)});
  ASSERT_EQ(Surf::CreateExtrude2Seg(w.out, w.pts, *s1, *s2), 0);
  ASSERT_TRUE(w.out.items[0]->IsNSurf());
  NurbsSurface<double> const& s = w.N(0);
  for (double fu : {0.0, 0.3, 0.5, 1.0}) {
    const double u = s.UMin() + fu * (s.UMax() - s.UMin());
    V3 p0, p1, q, on0, on1;
    s.CalcPnt(p0, u, s.VMin());
    s.CalcPnt(p1, u, s.VMax());
    // The ruling runs from s1's point to s2's point at the same parameter.
    s1->CalcPnt(on0, u);
    s2->CalcPnt(on1, u);
    EXPECT_NEAR((p0 - on0).Length(), 0, 1e-12) << fu;
    EXPECT_NEAR((p1 - on1).Length(), 0, 1e-12) << fu;
    for (double fv : {0.25, 0.7}) {
      s.CalcPnt(q, u, s.VMin() + fv * (s.VMax() - s.VMin()));
      EXPECT_NEAR((q - (p0 + (p1 - p0) * fv)).Length(), 0, 1e-12) << fu << " " << fv;
    }
  }
  delete s1;
  delete s2;
}

// ---------------------------------------------------------------- walls between two surfaces

TEST(SurfBuild, Bridge2SurfWallsOfTwoParallelSquaresFaceOut) {
  for (bool acw : {true, false}) {
    World w;
    std::vector<int> lo, hi;
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}}) lo.push_back(w.P(x, y, 0)), hi.push_back(w.P(x, y, 1));
    if (!acw) {
      std::swap(lo[1], lo[3]);
      std::swap(hi[1], hi[3]);
    }
    Segs sl, sh;
    w.Polyline(sl, lo);
    w.Polyline(sh, hi);
    FSurf a(w.pts, sl), b(w.pts, sh);
    a.SetElemSketchMat(4, 5, 6);
    Surf::CreateBridge2Surf(w.out, w.pts, a, b);
    ASSERT_EQ(w.out.count, 4) << acw;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(w.out.items[i]->elem, 4);
      EXPECT_EQ(w.out.items[i]->sketch, 5);
      EXPECT_EQ(w.out.items[i]->mat, 6);
    }
    ExpectOutward(w, 0, 4, [](V3 const& p) { return Between(p.x, 0, 2) && Between(p.y, 0, 2) && Between(p.z, 0, 1); },
                  acw ? "anticlockwise squares" : "clockwise squares");
  }
}

TEST(SurfBuild, Bridge2SurfNeedsEqualStructureAndOrientation) {
  World w;
  std::vector<int> lo, hi, hole, ell, ellFromReflex, flatLo, flatHi;
  for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}}) lo.push_back(w.P(x, y, 0)), hi.push_back(w.P(x, y, 1));
  for (auto [x, y] : {std::pair{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}}) hole.push_back(w.P(x, y, 0));
  // An L measured from its reflex corner takes the other side for its plane.
  for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}) ell.push_back(w.P(x, y, 0));
  for (int k = 0; k < 6; ++k) ellFromReflex.push_back(w.P(w.pts.Pos(ell[(k + 3) % 6]).x, w.pts.Pos(ell[(k + 3) % 6]).y, 1));
  for (int x = 0; x < 3; ++x) flatLo.push_back(w.P(x, 0, 0)), flatHi.push_back(w.P(x, 0, 1));
  Segs sl, sh, sho, se, ser, sfl, sfh;
  w.Polyline(sl, lo);
  w.Polyline(sh, hi);
  w.Polyline(sho, hole);
  w.Polyline(se, ell);
  w.Polyline(ser, ellFromReflex);
  w.Polyline(sfl, flatLo);
  w.Polyline(sfh, flatHi);
  FSurf a(w.pts, sl), b(w.pts, sh), holed(w.pts, sl), l0(w.pts, se), l1(w.pts, ser), line0(w.pts, sfl),
      line1(w.pts, sfh), empty(w.pts);
  holed.AddHole(sho, 1);
  ASSERT_NE(l0.CalcOrient(0), l1.CalcOrient(0));
  ASSERT_EQ(line0.CalcOrient(0), -1);
  struct Case {
    Surf const *a, *b;
    char const* what;
  };
  for (Case c : {Case{&l0, &l1, "other orientations"}, Case{&line0, &line1, "no orientation"},
                 Case{&holed, &b, "other loop counts"}, Case{&empty, &empty, "no loops"}}) {
    Surf::CreateBridge2Surf(w.out, w.pts, *c.a, *c.b);
    EXPECT_EQ(w.out.count, 0) << c.what;
  }
  // Edges of other control-point counts get no wall; the rest still do.
  Segs mixed;
  w.Polyline(mixed, hi);
  mixed.Replace(w.Curve({hi[1], w.P(3, 1, 1), hi[2]}), 1);
  FSurf m(w.pts, mixed);
  Surf::CreateBridge2Surf(w.out, w.pts, a, m);
  EXPECT_EQ(w.out.count, 3);
}

// ---------------------------------------------------------------- four-sided patches

TEST(SurfBuild, PatchOfAPlanarCurvedBoundaryIsOneFlatFace) {
  World w;
  const int c0 = w.P(0, 0, 0), c1 = w.P(2, 0, 0), c2 = w.P(2, 2, 0), c3 = w.P(0, 2, 0);
  Edg4<Segs> sides;
  sides[0].AddOwned(w.Curve({c0, w.P(1, -0.5, 0), c1}), 4);
  sides[1].AddOwned(w.Curve({c1, w.P(2.5, 1, 0), c2}), 4);
  sides[2].AddOwned(w.Curve({c2, w.P(1, 2.5, 0), c3}), 4);
  sides[3].AddOwned(w.Line(c3, c0), 4);
  sides[3].AddOwned(w.Line(c0, c0), 4);  // collapses: left out of the loop
  DynamicArray<int> ids;
  ids.Add(99, 1);
  Surf::CreatePatch(w.out, w.pts, ids, sides, 1e-9);
  ASSERT_EQ(w.out.count, 1);
  ASSERT_TRUE(w.out.items[0]->IsFSurf());
  ASSERT_EQ(ids.count, 2);
  EXPECT_EQ(ids.items[1], 0);
  NurbsCurve<double> const& loop = *w.F(0).loops.items[0];
  EXPECT_EQ(loop.segs.count, 4);
  EXPECT_TRUE(loop.closed);
  EXPECT_EQ(w.LoopIds(w.F(0)).front(), c0);
}

TEST(SurfBuild, PatchStripsBetweenTwoChainsShareTheirStraightSides) {
  World w;
  // Side 0 along y = 0, side 2 back along y = 1 with heights that warp every strip.
  std::vector<int> A, B;
  for (int x = 0; x <= 3; ++x) A.push_back(w.P(x, 0, 0));
  for (int x = 3; x >= 0; --x) B.push_back(w.P(x, 1, x % 2));
  Edg4<Segs> sides;
  for (int k = 0; k < 3; ++k) sides[0].AddOwned(w.Line(A[k], A[k + 1]), 4);
  sides[1].AddOwned(w.Line(A[3], B[0]), 4);
  for (int k = 0; k < 3; ++k) sides[2].AddOwned(w.Line(B[k], B[k + 1]), 4);
  sides[3].AddOwned(w.Line(B[3], A[0]), 4);
  DynamicArray<int> ids;
  Surf::CreatePatch(w.out, w.pts, ids, sides, 1e-9);
  ASSERT_EQ(w.out.count, 3);
  ASSERT_EQ(ids.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ids.items[i], i);
    ASSERT_TRUE(w.out.items[i]->IsNSurf()) << i;
    NurbsSurface<double> const& s = w.N(i);
    // Corners on the chains' joints, in strip order.
    const int nU = s.grid.nU, nV = s.grid.nV;
    EXPECT_EQ(s.grid[0][0].pntId, A[i]) << i;
    EXPECT_EQ(s.grid[nU - 1][0].pntId, A[i + 1]) << i;
    EXPECT_EQ(s.grid[nU - 1][nV - 1].pntId, B[2 - i]) << i;
    EXPECT_EQ(s.grid[0][nV - 1].pntId, B[3 - i]) << i;
    // The side between strips i and i + 1 is the straight line between the joints.
    if (i == 2) continue;
    V3 const& a = w.pts.Pos(A[i + 1]);
    V3 const& b = w.pts.Pos(B[2 - i]);
    for (double fv : {0.2, 0.5, 0.9}) {
      V3 p, q;
      s.CalcPnt(p, s.UMax(), s.VMin() + fv * (s.VMax() - s.VMin()));
      NurbsSurface<double> const& next = w.N(i + 1);
      next.CalcPnt(q, next.UMin(), next.VMin() + fv * (next.VMax() - next.VMin()));
      const V3 d = (b - a) * (1.0 / (b - a).Length());
      EXPECT_NEAR((p - a - d * (p - a).Dot(d)).Length(), 0, 1e-9) << i << " " << fv;
      EXPECT_NEAR((p - q).Length(), 0, 1e-9) << i << " " << fv;
    }
  }
}

TEST(SurfBuild, PatchWithAnEmptySideFansOutFromOnePoint) {
  struct Case {
    bool curved;
    char const* what;
  };
  for (Case c : {Case{true, "arcs: warped strips"}, Case{false, "lines: flat triangles"}}) {
    World w;
    // A kink in side 0 keeps the boundary off one plane even where every strip is flat.
    std::vector<int> A;
    for (int x = 0; x <= 3; ++x) A.push_back(w.P(x, 0, x == 2 ? 0.5 : 0));
    const int apex = w.P(1.5, 2, 1);
    Edg4<Segs> sides;
    for (int k = 0; k < 3; ++k)
      sides[0].AddOwned(c.curved ? w.Curve({A[k], w.P(k + 0.5, 0, 0.5), A[k + 1]}) : w.Line(A[k], A[k + 1]),
                        4);
    sides[1].AddOwned(w.Line(A[3], apex), 4);
    sides[3].AddOwned(w.Line(apex, A[0]), 4);
    DynamicArray<int> ids;
    Surf::CreatePatch(w.out, w.pts, ids, sides, 1e-9);
    ASSERT_EQ(w.out.count, 3) << c.what;
    ASSERT_EQ(ids.count, 3) << c.what;
    for (int i = 0; i < 3; ++i) {
      if (c.curved) {
        ASSERT_TRUE(w.out.items[i]->IsNSurf()) << i;
        NurbsSurface<double> const& s = w.N(i);
        for (int u = 0; u < s.grid.nU; ++u) EXPECT_EQ(s.grid[u][s.grid.nV - 1].pntId, apex) << i << " " << u;
        EXPECT_EQ(s.grid[0][0].pntId, A[i]);
        EXPECT_EQ(s.grid[s.grid.nU - 1][0].pntId, A[i + 1]);
      } else {
        ASSERT_TRUE(w.out.items[i]->IsFSurf()) << i;
        // The collapsed side is left out: a triangle of the chain segment and two lines.
        EXPECT_EQ(w.LoopIds(w.F(i)), (std::vector<int>{A[i], A[i + 1], apex})) << i;
        EXPECT_TRUE(w.F(i).loops.items[0]->closed) << i;
      }
    }
  }
}

TEST(SurfBuild, PatchMakesNothingForBoundariesItCannotPair) {
  World w;
  const int c0 = w.P(0, 0, 0), c1 = w.P(2, 0, 0), c2 = w.P(2, 2, 1), c3 = w.P(0, 2, 0);
  auto Arc = [&](int a, int b) { return w.Curve({a, w.P(1, 0.1, 0.7), b}); };
  auto Cubic = [&](int a, int b) { return w.Curve({a, w.P(0.7, 0.2, 0.5), w.P(1.3, 0.3, 0.5), b}, 3); };
  struct Case {
    std::function<void(Edg4<Segs>&)> fill;
    char const* what;
  };
  std::vector<Case> cases = {
      {[&](Edg4<Segs>& s) {
         s[0].AddOwned(Arc(c0, c1), 4), s[1].AddOwned(w.Line(c1, c2), 4), s[2].AddOwned(Cubic(c2, c3), 4),
             s[3].AddOwned(w.Line(c3, c0), 4);
       },
       "opposite sides of 3 and 4 control points"},
      {[&](Edg4<Segs>& s) {
         s[0].AddOwned(w.Line(c0, c1), 4), s[1].AddOwned(Arc(c1, c2), 4), s[2].AddOwned(w.Line(c2, c3), 4),
             s[3].AddOwned(Cubic(c3, c0), 4);
       },
       "single sides of 3 and 4 control points"},
      {[&](Edg4<Segs>& s) {
         const int m = w.P(1, 0, 0), n = w.P(1, 2, 0);
         s[0].AddOwned(w.Line(c0, m), 4), s[0].AddOwned(w.Line(m, c1), 4), s[1].AddOwned(w.Line(c1, c2), 4),
             s[2].AddOwned(w.Line(c2, n), 4);
         s[2].AddOwned(w.Line(n, w.P(0.5, 2, 0)), 4), s[2].AddOwned(w.Line(w.P(0.5, 2, 0), c3), 4),
             s[3].AddOwned(w.Line(c3, c0), 4);
       },
       "chains of 2 and 3 segments"},
      {[&](Edg4<Segs>& s) {
         const int m = w.P(1, 0, 0), n = w.P(2, 1, 0);
         s[0].AddOwned(w.Line(c0, m), 4), s[0].AddOwned(w.Line(m, c1), 4), s[1].AddOwned(w.Line(c1, n), 4),
             s[1].AddOwned(w.Line(n, c2), 4);
         s[2].AddOwned(w.Line(c2, c3), 4), s[2].AddOwned(w.Line(c3, w.P(0, 1, 0)), 4),
             s[3].AddOwned(w.Line(w.P(0, 1, 0), c0), 4);
         s[3].AddOwned(w.Line(c0, c0), 4);
       },
       "no single opposite sides"},
  };
  for (Case& c : cases) {
    Edg4<Segs> sides;
    c.fill(sides);
    DynamicArray<int> ids;
    ids.Add(7, 1);
    Surf::CreatePatch(w.out, w.pts, ids, sides, 1e-9);
    EXPECT_EQ(w.out.count, 0) << c.what;
    EXPECT_EQ(ids.count, 1) << c.what;
  }
}

// ---------------------------------------------------------------- rail sweeps

namespace {

// One straight rail of 5 frames along +X from x0 to x0 + 10 (K pointing back along it).
void StraightRail(Frames& rails, double x0) {
  Segs path;
  ::Points<double> tmp;
  path.AddOwned(new NSeg(V3(x0, 0, 0), V3(x0 + 5, 0, 0)), 4);
  // A third control point keeps the segment from counting as a straight line of 2 frames.
  DynamicArray<int> ids;
  for (double x : {x0, x0 + 5, x0 + 10}) ids.Add(tmp.AddNewPoint(V3(x, 0, 0), 4), 4);
  DynamicArray<double> w;
  path.Replace(new NSeg(tmp, ids, w, 2, false), 0);
  NSeg::CreateRail(rails, path, V3(0, 0, 1), V3(0, 1, 0), false, 2, false);
}

// The unit square about the frame's origin, anticlockwise or clockwise in the frame's plane.
void SquareProfile(World& w, Segs& profile, bool acw) {
  std::vector<int> ids;
  for (auto [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) ids.push_back(w.P(x, y, 0));
  if (!acw) std::swap(ids[1], ids[3]);
  w.Polyline(profile, ids);
}

bool InsideBox(V3 const& p, double x1) { return Between(p.x, 0, x1) && Between(p.y, -1, 1) && Between(p.z, -1, 1); }

}  // namespace

TEST(SurfBuild, RailLoftOfAClosedSquareGivesFourLoftsAndTwoCapsFacingOut) {
  for (bool acw : {true, false}) {
    World w;
    Frames rails;
    StraightRail(rails, 0);
    ASSERT_EQ(rails.count, 1);
    ASSERT_EQ(rails.items[0]->count, 5);
    Segs profile;
    SquareProfile(w, profile, acw);
    VectorArray<Vec2<double>, double> none;
    Surf::CreateRailLoft(w.out, w.pts, rails, none, false, profile, true, 1, Vec2<double>(0, 0));
    ASSERT_EQ(w.out.count, 6) << acw;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(w.out.items[i]->IsNSurf()) << i;
      NurbsSurface<double> const& s = w.N(i);
      // 5 sections: frames 0..3 and the end copy at frame 4. The profile segment runs along U,
      // along V once an anticlockwise profile has flipped the normals.
      EXPECT_EQ(acw ? s.grid.nU : s.grid.nV, 5) << i;
      // Neighbouring profile segments share their seam, the last with the first.
      NurbsSurface<double> const& t = w.N((i + 1) % 4);
      for (int k = 0; k < 5; ++k) {
        const int a = acw ? s.grid[k][s.grid.nV - 1].pntId : s.grid[s.grid.nU - 1][k].pntId;
        const int b = acw ? t.grid[k][0].pntId : t.grid[0][k].pntId;
        EXPECT_EQ(a, b) << i << " " << k;
        EXPECT_GE(a, 0);
      }
    }
    ASSERT_TRUE(w.out.items[4]->IsFSurf());
    ASSERT_TRUE(w.out.items[5]->IsFSurf());
    ExpectOutward(w, 0, 6, [](V3 const& p) { return InsideBox(p, 10); }, acw ? "anticlockwise" : "clockwise");
  }
}

TEST(SurfBuild, RailLoftPlacesProfilesWithScaleRotationAndAspect) {
  World w;
  Frames rails;
  StraightRail(rails, 0);
  Segs profile;
  SquareProfile(w, profile, true);
  VectorArray<Vec2<double>, double> scaleRot;
  const double kHalfPi = 1.5707963267948966;
  scaleRot.Add(Vec2<double>(1, 0), 2);
  scaleRot.Add(Vec2<double>(3, kHalfPi), 2);
  const Vec2<double> off(0.5, 0);
  Surf::CreateRailLoft(w.out, w.pts, rails, scaleRot, false, profile, true, 0.5, off);
  ASSERT_EQ(w.out.count, 6);
  // The caps are the placed profiles at frames 0 and 4: scale 1, angle 0 and scale 3, angle pi/2.
  struct Case {
    int cap, frame;
    double s, a;
  };
  for (Case c : {Case{4, 0, 1, 0}, Case{5, 4, 3, kHalfPi}}) {
    CSys<double> const& f = rails.items[0]->items[c.frame];
    std::vector<int> got = w.LoopIds(w.F(c.cap));
    ASSERT_EQ(got.size(), 4u);
    // A cap turned outwards runs its loop the other way: compare the corners as a set.
    for (int k = 0; k < 4; ++k) {
      const V3 p = profile.items[k]->StartCP();
      const double x = (p.x - off.x) * c.s, y = (p.y - off.y) * c.s * 0.5;
      V3 want;
      f.CalcPntCsToWorld(want, x * std::cos(c.a) - y * std::sin(c.a), x * std::sin(c.a) + y * std::cos(c.a), 0);
      double nearest = 1e9;
      for (int id : got) nearest = std::fmin(nearest, (w.pts.Pos(id) - want).Length());
      EXPECT_NEAR(nearest, 0, 1e-12) << c.cap << " " << k;
    }
  }
}

TEST(SurfBuild, RailLoftClosedSweepWrapsToTheFirstProfileWithoutCaps) {
  World w;
  Frames rails;
  StraightRail(rails, 0);
  Segs profile;
  SquareProfile(w, profile, false);
  VectorArray<Vec2<double>, double> none;
  const int before = w.pts.Count();
  Surf::CreateRailLoft(w.out, w.pts, rails, none, true, profile, true, 1, Vec2<double>(0, 0));
  ASSERT_EQ(w.out.count, 4);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(w.out.items[i]->IsNSurf());
    NurbsSurface<double> const& s = w.N(i);
    // The sweep (along V for a clockwise profile) ends on the profile it began with.
    for (int k = 0; k < s.grid.nU; ++k) EXPECT_EQ(s.grid[k][0].pntId, s.grid[k][s.grid.nV - 1].pntId) << i;
  }
  EXPECT_GT(w.pts.Count(), before);
}

TEST(SurfBuild, RailLoftIgnoresRailsOfFewerThanTwoFrames) {
  Frames two;
  StraightRail(two, 0);
  StraightRail(two, 10);
  auto lofted = [](Frames const& rails, World& w) {
    Segs profile;
    SquareProfile(w, profile, true);
    VectorArray<Vec2<double>, double> none;
    Surf::CreateRailLoft(w.out, w.pts, rails, none, false, profile, true, 1, Vec2<double>(0, 0));
  };
  World ref;
  lofted(two, ref);
  ASSERT_EQ(ref.out.count, 4 * 2 + 2);

  // The same rails with a one-frame rail between them, and with an empty one in front.
  for (int at : {1, 0}) {
    Frames three;
    for (int r = 0, k = 0; r < 3; ++r) {
      auto* list = new DynamicArray<CSys<double>>();
      if (r == at) {
        if (at == 1) list->Add(two.items[0]->items[2], 1);
      } else {
        *list = *two.items[k++];
      }
      three.AddOwned(list, 3);
    }
    World w;
    lofted(three, w);
    ASSERT_EQ(w.out.count, ref.out.count) << at;
    EXPECT_EQ(w.pts.Count(), ref.pts.Count()) << at;
    for (int i = 0; i < 8; ++i) {
      NurbsSurface<double> const &a = w.N(i), &b = ref.N(i);
      ASSERT_EQ(a.grid.nU, b.grid.nU);
      ASSERT_EQ(a.grid.nV, b.grid.nV);
      for (int u = 0; u < a.grid.nU; ++u)
        for (int v = 0; v < a.grid.nV; ++v) {
          EXPECT_EQ(a.grid[u][v].pntId, b.grid[u][v].pntId) << at << " " << i;
          EXPECT_EQ(a.grid[u][v].CalcCp(), b.grid[u][v].CalcCp()) << at << " " << i;
        }
    }
    ExpectOutward(w, 0, w.out.count, [](V3 const& p) { return InsideBox(p, 20); }, "two rails");
  }

  // Only rails of one frame or none: nothing placed, nothing made.
  Frames thin;
  for (int r = 0; r < 2; ++r) {
    auto* list = new DynamicArray<CSys<double>>();
    if (r == 1) list->Add(two.items[0]->items[0], 1);
    thin.AddOwned(list, 2);
  }
  World w;
  const int before = w.pts.Count();
  Segs profile;
  SquareProfile(w, profile, true);
  VectorArray<Vec2<double>, double> none;
  Surf::CreateRailLoft(w.out, w.pts, thin, none, false, profile, true, 1, Vec2<double>(0, 0));
  EXPECT_EQ(w.out.count, 0);
  EXPECT_EQ(w.pts.Count(), before + 4);
}

// ---------------------------------------------------------------- extrusion of planar loops

namespace {

// A 4 x 4 square with a 2 x 2 square hole, both at z = 0, the hole running the other way.
void FrameLoops(World& w, Container<Segs>& loops) {
  std::vector<int> outer, hole;
  for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {4, 4}, {0, 4}}) outer.push_back(w.P(x, y, 0));
  for (auto [x, y] : {std::pair{1, 1}, {1, 3}, {3, 3}, {3, 1}}) hole.push_back(w.P(x, y, 0));
  for (auto const& ids : {outer, hole}) {
    auto* c = new Segs();
    w.Polyline(*c, ids);
    loops.AddOwned(c, 2);
  }
}

bool InsideFrame(V3 const& p, double z0, double z1) {
  const bool inOuter = Between(p.x, 0, 4) && Between(p.y, 0, 4);
  const bool inHole = Between(p.x, 1, 3) && Between(p.y, 1, 3);
  return inOuter && !inHole && Between(p.z, z0, z1);
}

}  // namespace

TEST(SurfBuild, ExtrudeLoopsIntoAClosedBody) {
  struct Case {
    double depth, offset;
  };
  for (Case c : {Case{2, 0}, Case{-2, 0}, Case{2, 0.5}, Case{-1.5, -0.25}}) {
    World w;
    Container<Segs> loops;
    FrameLoops(w, loops);
    const int before = w.pts.Count();
    FSurf::Extrude(w.out, w.pts, loops, V3(0, 0, 1), c.depth, c.offset, 9);
    // Walls of both loops, then the cap, then the base.
    ASSERT_EQ(w.out.count, 8 + 2) << c.depth;
    for (int i = 0; i < w.out.count; ++i) {
      EXPECT_TRUE(w.out.items[i]->IsFSurf());
      EXPECT_EQ(w.out.items[i]->mat, 9) << i;
    }
    FSurf& cap = w.F(8);
    FSurf& base = w.F(9);
    ASSERT_EQ(base.loops.count, 2);
    ASSERT_EQ(cap.loops.count, 2);
    // Each face stands where its stored points are: base at the offset, cap at offset + depth.
    for (auto [f, z] : {std::pair{&base, c.offset}, {&cap, c.offset + c.depth}})
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(w.pts.Pos(f->loops.items[j]->segs.items[k]->Pnt(0)).z, z);
    // Without an offset the base keeps the loops' own points; the cap always has new ones.
    EXPECT_EQ(base.loops.items[0]->segs.items[0]->Pnt(0) < before, c.offset == 0) << c.offset;
    EXPECT_GE(cap.loops.items[0]->segs.items[0]->Pnt(0), before);
    const double z0 = std::fmin(c.offset, c.offset + c.depth), z1 = std::fmax(c.offset, c.offset + c.depth);
    ExpectOutward(w, 0, w.out.count, [&](V3 const& p) { return InsideFrame(p, z0, z1); }, "frame");
  }
}

TEST(SurfBuild, ExtrudeAnArchedOutlineTurnsItsCurvedWallOutwards) {
  for (double depth : {1.0, -1.0}) {
    World w;
    // A 4 x 2 rectangle whose top is a quadratic arch through (4, 2), (2, 4), (0, 2).
    const int a = w.P(0, 0, 0), b = w.P(4, 0, 0), c = w.P(4, 2, 0), d = w.P(0, 2, 0);
    Container<Segs> loops;
    auto* outline = new Segs();
    outline->AddOwned(w.Line(a, b), 4);
    outline->AddOwned(w.Line(b, c), 4);
    outline->AddOwned(w.Curve({c, w.P(2, 4, 0), d}), 4);
    outline->AddOwned(w.Line(d, a), 4);
    loops.AddOwned(outline, 1);
    FSurf::Extrude(w.out, w.pts, loops, V3(0, 0, 1), depth, 0, 1);
    ASSERT_EQ(w.out.count, 4 + 2);
    EXPECT_TRUE(w.out.items[2]->IsNSurf());
    auto inside = [&](V3 const& p) {
      const double t = (4 - p.x) / 4;
      return Between(p.x, 0, 4) && p.y > 0 && p.y < 2 + 4 * t * (1 - t) && Between(p.z, std::fmin(0, depth), std::fmax(0, depth));
    };
    ExpectOutward(w, 0, w.out.count, inside, "arch");
  }
}

TEST(SurfBuild, ExtrudeWithoutDepthGivesTheBaseOnly) {
  World w;
  Container<Segs> loops;
  FrameLoops(w, loops);
  const int before = w.pts.Count();
  FSurf::Extrude(w.out, w.pts, loops, V3(0, 0, 1), 0, 0, 3);
  ASSERT_EQ(w.out.count, 1);
  EXPECT_EQ(w.F(0).loops.count, 2);
  EXPECT_EQ(w.out.items[0]->mat, 3);
  EXPECT_EQ(w.pts.Count(), before);

  Container<Segs> none;
  FSurf::Extrude(w.out, w.pts, none, V3(0, 0, 1), 1, 0, 3);
  EXPECT_EQ(w.out.count, 1);
}

}  // namespace surf_build_test
