// Rounded mesh edges end to end: the strip between the trimmed faces (fillet, chamfer, blend),
// the corner blends where rounded edges meet, and no NaN where the faces continue each other.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "OffsetFixtures.h"
#include "cells/EnumCells.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/Angles.h"

namespace round_edg_test {

using namespace offsfix;

// Faces with picked edges, rounded into a fresh output.
struct RoundRun {
  meshfix::FaceStore store;
  Polys m{store};
  Polys out{store};
  SMesh mesh{m};
  Container<HndParam> params;
  DynamicArray<int> touched;

  void Round(int mode) {
    mesh.AllocFromEdges(touched, params);
    ec_RoundMode cell;
    cell.value = mode;
    Container<NurbsSegment<double>> segs;
    mesh.Round(out, cell, segs, 1e-6);
  }
  int Count(bool nurbs) const {
    int n = 0;
    for (int i = 0; i < out.surfs.count; ++i) n += (dynamic_cast<const NSurf*>(out.surfs.items[i]) != nullptr) == nurbs;
    return n;
  }
};

struct BoxRun : RoundRun {
  // The box [0,sx] x [0,sy] x [0,sz], faces anticlockwise seen from outside: bottom, top, front
  // (y = 0), back, left (x = 0), right; without its top, the left face is the fourth.
  // nurbsFront (nurbsLeft) makes the front (left) face a flat NURBS patch over the same points,
  // its edge 0 the edge x = y = 0 either way. The front patch has frontRows rows along that edge,
  // the ones between its ends through points of their own.
  BoxRun(double sx, double sy, double sz, bool withTop = true, bool nurbsFront = false, bool nurbsLeft = false,
         int frontRows = 2) {
    for (int k = 0; k < 8; ++k) {
      const double x = (k == 1 || k == 2 || k == 5 || k == 6) ? sx : 0;
      const double y = (k == 2 || k == 3 || k == 6 || k == 7) ? sy : 0;
      m.pnts.AddNewPoint(V3(x, y, k >= 4 ? sz : 0), 16);
    }
    AddFace(m, {0, 3, 2, 1});
    if (withTop) AddFace(m, {4, 5, 6, 7});
    if (nurbsFront) {
      std::vector<std::vector<int>> rows{{0, 1}};
      for (int i = 1; i + 1 < frontRows; ++i) {
        const double z = sz * i / (frontRows - 1);
        rows.push_back({m.pnts.AddNewPoint(V3(0, 0, z), 16), m.pnts.AddNewPoint(V3(sx, 0, z), 16)});
      }
      rows.push_back({4, 5});
      AddGrid(m, rows);
    } else {
      AddFace(m, {0, 1, 5, 4});
    }
    AddFace(m, {2, 3, 7, 6});
    if (nurbsLeft) AddGrid(m, {{4, 7}, {0, 3}});
    else AddFace(m, {0, 4, 7, 3});
    AddFace(m, {1, 2, 6, 5});
  }
  void PickAll(double v) {
    for (int f = 0; f < 6; ++f)
      for (int e = 0; e < 4; ++e) PickEdge(params, f, e, v);
  }
};

// A pyramid over the regular n-gon of radius 1 in z = 0 with its apex at (0, 0, 1.2): the base
// face first, then side i over base points i and i + 1, whose edge 1 runs from base point i + 1
// to the apex.
struct PyramidRun : RoundRun {
  explicit PyramidRun(int n) {
    for (int i = 0; i < n; ++i) m.pnts.AddNewPoint(V3(std::cos(kTwoPi * i / n), std::sin(kTwoPi * i / n), 0), 16);
    m.pnts.AddNewPoint(V3(0, 0, 1.2), 16);
    std::vector<int> base;
    for (int i = n - 1; i >= 0; --i) base.push_back(i);
    AddFace(m, base);
    for (int i = 0; i < n; ++i) AddFace(m, {i, (i + 1) % n, n});
  }
  // The apex edge of base point i.
  void PickApexEdge(int i, double v) {
    const int n = m.surfs.count - 1;
    PickEdge(params, 1 + (i + n - 1) % n, 1, v);
  }
};

// Every output point is finite.
bool AllFinite(const Polys& m) {
  for (int i = 0; i < m.pnts.Count(); ++i) {
    const V3 p = m.pnts.Pos(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

// Every directed edge of the flat faces used once and its reverse once, after joining points
// that coincide within 1e-9; the enclosed volume by the divergence theorem.
struct Closure {
  bool closed = true;
  double volume = 0;
};

Closure FlatClosure(const Polys& m) {
  std::vector<V3> reps;
  auto key = [&](int id) {
    const V3 p = m.pnts.Pos(id);
    for (size_t i = 0; i < reps.size(); ++i)
      if ((reps[i] - p).Length() < 1e-9) return int(i);
    reps.push_back(p);
    return int(reps.size() - 1);
  };
  std::map<std::pair<int, int>, int> uses;
  Closure c;
  for (int i = 0; i < m.surfs.count; ++i) {
    auto* f = dynamic_cast<const FSurf*>(m.surfs.items[i]);
    if (!f) {
      c.closed = false;
      continue;
    }
    for (int h = 0; h < f->loops.count; ++h) {
      const auto& segs = f->loops.items[h]->segs;
      const V3 o = m.pnts.Pos(segs.items[0]->Pnt(0));
      for (int k = 0; k < segs.count; ++k) {
        const BaseSegment<double>& s = *segs.items[k];
        const int a = s.Pnt(0), b = s.Pnt(s.Count() - 1);
        ++uses[{key(a), key(b)}];
        c.volume += o.Dot(V3::CrossRight(m.pnts.Pos(a), m.pnts.Pos(b))) / 6;
      }
    }
  }
  for (auto& [e, n] : uses)
    if (n != 1 || uses.count({e.second, e.first}) == 0 || uses.at({e.second, e.first}) != 1) c.closed = false;
  return c;
}

TEST(RoundEdg, ChamferOfOneBoxEdgeIsAFlatQuadAndTheBoxStaysClosed) {
  BoxRun r(2, 1, 3);
  PickEdge(r.params, 4, 0, 0.4);  // x = 0, y = 0
  r.Round(1);
  ASSERT_EQ(r.Count(true), 0);
  ASSERT_EQ(r.out.surfs.count, 7);
  const double w = 0.4 / std::sqrt(2.0);
  // The quad's four points stand w from the edge on the two faces.
  std::vector<V3> q = LoopPnts(r.out, *r.out.surfs.items[6]);
  ASSERT_EQ(q.size(), 4u);
  for (V3 p : q) EXPECT_TRUE((std::fabs(p.x) < 1e-9 && std::fabs(p.y - w) < 1e-9) || (std::fabs(p.y) < 1e-9 && std::fabs(p.x - w) < 1e-9));
  const Closure c = FlatClosure(r.out);
  EXPECT_TRUE(c.closed);
  EXPECT_NEAR(std::fabs(c.volume), 6 - 0.4 * 0.4 * 3 / 4, 1e-9);
}

TEST(RoundEdg, FilletAndBlendOfOneBoxEdgeAreOneStripMeetingBothTrimmedFaces) {
  for (int mode : {0, 2}) {
    BoxRun r(2, 1, 3);
    PickEdge(r.params, 4, 0, 0.4);
    r.Round(mode);
    ASSERT_EQ(r.Count(true), 1) << mode;
    const NurbsSurface<double>* s = nullptr;
    for (int i = 0; i < r.out.surfs.count; ++i)
      if (auto* n = dynamic_cast<const NSurf*>(r.out.surfs.items[i])) s = n->surf.object;
    ASSERT_NE(s, nullptr);
    VectorArray<Vec3<double>, double> pts;
    s->EvalIsoPntsNorms(pts, nullptr, 20, false);
    ASSERT_GT(pts.count, 0);
    for (int i = 0; i < pts.count; ++i) {
      const V3 p = pts.items[i];
      EXPECT_GE(p.z, -1e-9);
      EXPECT_LE(p.z, 3 + 1e-9);
      // A fillet keeps to the circle about the axis x = y = 0.4.
      if (mode == 0) EXPECT_NEAR(std::hypot(p.x - 0.4, p.y - 0.4), 0.4, 0.4 * 3e-4) << i;
      EXPECT_GE(p.x, -1e-9);
      EXPECT_GE(p.y, -1e-9);
    }
    // The two faces at the edge come first, trimmed 0.4 back from it: left 0.6 x 3, front 1.6 x 3.
    EXPECT_NEAR(FaceArea(r.out, *r.out.surfs.items[0]), 0.6 * 3, 1e-9) << mode;
    EXPECT_NEAR(FaceArea(r.out, *r.out.surfs.items[1]), 1.6 * 3, 1e-9) << mode;
    EXPECT_TRUE(AllFinite(r.out));
  }
}

TEST(RoundEdg, CoplanarFacesGetNoNaN) {
  // Two squares in z = 0 sharing the edge x = 10: a fillet there has nothing to round, a blend of
  // distance 2 a flat gap to fill.
  for (int mode : {0, 2}) {
    meshfix::FaceStore store;
    Polys m{store}, out{store};
    Grid(m, 2, 1, 10);
    SMesh mesh{m};
    Container<HndParam> params;
    DynamicArray<int> touched;
    PickEdge(params, 0, 1, 2);
    mesh.AllocFromEdges(touched, params);
    ec_RoundMode cell;
    cell.value = mode;
    Container<NurbsSegment<double>> segs;
    mesh.Round(out, cell, segs, 1e-6);
    EXPECT_TRUE(AllFinite(out)) << mode;
    int strips = 0;
    double low = 1e9, high = -1e9;
    for (int i = 0; i < out.surfs.count; ++i)
      if (auto* n = dynamic_cast<const NSurf*>(out.surfs.items[i])) {
        ++strips;
        VectorArray<Vec3<double>, double> pts;
        n->surf.object->EvalIsoPntsNorms(pts, nullptr, 8, false);
        for (int k = 0; k < pts.count; ++k) {
          EXPECT_TRUE(std::isfinite(pts.items[k].x) && std::isfinite(pts.items[k].y) && std::isfinite(pts.items[k].z));
          EXPECT_NEAR(pts.items[k].z, 0, 1e-9);
          low = std::fmin(low, pts.items[k].x);
          high = std::fmax(high, pts.items[k].x);
        }
      }
    if (mode == 0) {
      // Nothing rounded: the two squares stay whole, still sharing the edge's points.
      EXPECT_EQ(strips, 0);
      ASSERT_EQ(out.surfs.count, 2);
      EXPECT_NEAR(FaceArea(out, *out.surfs.items[0]), 100, 1e-9);
      EXPECT_NEAR(FaceArea(out, *out.surfs.items[1]), 100, 1e-9);
    } else {
      // A blend cuts both faces back by its distance and fills the gap with a flat strip.
      EXPECT_EQ(strips, 1);
      EXPECT_NEAR(low, 8, 1e-9);
      EXPECT_NEAR(high, 12, 1e-9);
    }
  }
}

TEST(RoundEdg, ChamferOfEveryBoxEdgeClosesWithCornerTriangles) {
  BoxRun r(2, 2, 2);
  r.PickAll(0.25);
  r.Round(1);
  EXPECT_EQ(r.Count(true), 0);
  EXPECT_EQ(r.out.surfs.count, 26);
  const Closure c = FlatClosure(r.out);
  EXPECT_TRUE(c.closed);
  const double w = 0.25 / std::sqrt(2.0);
  // The box less 12 prisms of section w^2/2 and length 2 - 2w, and at each corner the cube of
  // side w less the tetrahedron under its triangle.
  EXPECT_NEAR(std::fabs(c.volume), 8 - 12 * (w * w / 2) * (2 - 2 * w) - 8 * (5 * w * w * w / 6), 1e-9);
}

TEST(RoundEdg, FilletOfEveryBoxEdgeGivesStripsAndThreeSidedCornerPatchesInsideTheBox) {
  BoxRun r(2, 2, 2);
  r.PickAll(0.25);
  r.Round(0);
  EXPECT_EQ(r.Count(false), 6);
  EXPECT_EQ(r.Count(true), 12 + 8);
  EXPECT_TRUE(AllFinite(r.out));
  for (int i = 0; i < r.out.surfs.count; ++i)
    if (auto* n = dynamic_cast<const NSurf*>(r.out.surfs.items[i])) {
      VectorArray<Vec3<double>, double> pts;
      n->surf.object->EvalIsoPntsNorms(pts, nullptr, 8, false);
      for (int k = 0; k < pts.count; ++k) {
        const V3 p = pts.items[k];
        // Inside the box and off its edges: every point lies near one face at most 0.25 deep.
        for (double c : {p.x, p.y, p.z}) {
          EXPECT_GE(c, -1e-9) << i;
          EXPECT_LE(c, 2 + 1e-9) << i;
        }
        EXPECT_FALSE(std::fmin(p.x, 2 - p.x) < 0.07 && std::fmin(p.y, 2 - p.y) < 0.07) << i;
      }
    }
}

// How many control points the output's two NURBS strips share; -1 unless there are two.
int StripsSharedPoints(const Polys& out) {
  std::vector<std::set<int>> grids;
  for (int i = 0; i < out.surfs.count; ++i)
    if (auto* n = dynamic_cast<const NSurf*>(out.surfs.items[i])) {
      const NurbsSurface<double>& g = *n->surf.object;
      std::set<int>& ids = grids.emplace_back();
      for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v) ids.insert(g.PntLegacy(u, v));
    }
  if (grids.size() != 2) return -1;
  int shared = 0;
  for (int id : grids[0]) shared += grids[1].count(id) ? 1 : 0;
  return shared;
}

TEST(RoundEdg, CornersByWhichEdgesAreRounded) {
  {
    // One of three rounded: the top face cuts its corner along the strip end.
    BoxRun r(2, 1, 3);
    PickEdge(r.params, 4, 0, 0.4);
    r.Round(1);
    std::vector<V3> top;
    for (int i = 0; i < r.out.surfs.count; ++i)
      if (r.out.surfs.items[i]->elem == 1) top = LoopPnts(r.out, *r.out.surfs.items[i]);
    const double w = 0.4 / std::sqrt(2.0);
    EXPECT_FALSE(HasPnt(top, V3(0, 0, 3)));
    EXPECT_TRUE(HasPnt(top, V3(w, 0, 3)));
    EXPECT_TRUE(HasPnt(top, V3(0, w, 3)));
  }
  {
    // Two of three rounded: the strips meet at the corner with the same control points.
    BoxRun r(2, 1, 3);
    PickEdge(r.params, 4, 0, 0.4);  // x = 0, y = 0
    PickEdge(r.params, 2, 0, 0.4);  // y = 0, z = 0
    r.Round(0);
    EXPECT_GE(StripsSharedPoints(r.out), 4);
    EXPECT_TRUE(AllFinite(r.out));
  }
}

TEST(RoundEdg, ApexCornersOfFourAndFiveEdges) {
  {
    // Four edges, two opposite rounded: the two strips are stitched at the apex.
    PyramidRun r(4);
    r.PickApexEdge(1, 0.2);
    r.PickApexEdge(3, 0.2);
    r.Round(0);
    EXPECT_GE(StripsSharedPoints(r.out), 4);
    EXPECT_TRUE(AllFinite(r.out));
  }
  // Every apex edge chamfered: three and four edges get a flat corner face that closes the
  // pyramid, five get nothing and leave the apex open.
  struct Case {
    int n;
    int surfaces;  // faces, strip quads and the corner face
    bool closed;
  };
  for (const Case& k : {Case{3, 4 + 3 + 1, true}, Case{4, 5 + 4 + 1, true}, Case{5, 6 + 5, false}}) {
    PyramidRun r(k.n);
    for (int i = 0; i < k.n; ++i) r.PickApexEdge(i, 0.2);
    r.Round(1);
    EXPECT_EQ(r.out.surfs.count, k.surfaces) << k.n;
    EXPECT_EQ(r.Count(true), 0) << k.n;
    EXPECT_EQ(FlatClosure(r.out).closed, k.closed) << k.n;
    EXPECT_TRUE(AllFinite(r.out)) << k.n;
  }
}

TEST(RoundEdg, ACornerOnTheMeshBorderBuildsNothing) {
  // The box without its top: the chamfered edge x = 0, y = 0 ends on the open border at z = 3,
  // where no face may close the notch; its foot at z = 0 cuts the bottom face's corner.
  BoxRun r(2, 1, 3, false);
  PickEdge(r.params, 3, 0, 0.4);
  r.Round(1);
  const double w = 0.4 / std::sqrt(2.0);
  int top = 0, bottom = 0;
  for (int i = 0; i < r.out.surfs.count; ++i) {
    const std::vector<V3> loop = LoopPnts(r.out, *r.out.surfs.items[i]);
    top += HasPnt(loop, V3(w, 0, 3)) && HasPnt(loop, V3(0, w, 3));
    bottom += HasPnt(loop, V3(w, 0, 0)) && HasPnt(loop, V3(0, w, 0));
  }
  EXPECT_EQ(top, 1) << "the strip quad alone";
  EXPECT_EQ(bottom, 2) << "the strip quad and the cut bottom face";
  EXPECT_TRUE(AllFinite(r.out));
}

// The volume enclosed by the output: flat faces as fans of their straight loops, NURBS patches
// sampled on a divs x divs grid of their parameter domain and facing along Sv x Su, the
// surfaces' own normal. A patch facing in takes its volume away twice.
double OutputVolume(const Polys& m, int divs) {
  double v = 0;
  for (int i = 0; i < m.surfs.count; ++i) {
    if (auto* n = dynamic_cast<const NSurf*>(m.surfs.items[i])) {
      const NurbsSurface<double>& s = *n->surf.object;
      auto at = [&](int a, int b) {
        V3 p;
        s.CalcPnt(p, s.UMin() + (s.UMax() - s.UMin()) * a / divs, s.VMin() + (s.VMax() - s.VMin()) * b / divs);
        return p;
      };
      for (int a = 0; a < divs; ++a)
        for (int b = 0; b < divs; ++b) {
          const V3 p00 = at(a, b), p10 = at(a + 1, b), p11 = at(a + 1, b + 1), p01 = at(a, b + 1);
          v += p00.Dot(V3::CrossRight(p01, p11)) / 6 + p00.Dot(V3::CrossRight(p11, p10)) / 6;
        }
      continue;
    }
    auto* f = dynamic_cast<const FSurf*>(m.surfs.items[i]);
    if (!f) continue;
    for (int h = 0; h < f->loops.count; ++h) {
      const auto& segs = f->loops.items[h]->segs;
      const V3 o = m.pnts.Pos(segs.items[0]->Pnt(0));
      for (int k = 0; k < segs.count; ++k) {
        const BaseSegment<double>& seg = *segs.items[k];
        v += o.Dot(V3::CrossRight(m.pnts.Pos(seg.Pnt(0)), m.pnts.Pos(seg.Pnt(seg.Count() - 1)))) / 6;
      }
    }
  }
  return v;
}

TEST(RoundEdg, FilletOfEveryBoxEdgeEnclosesTheBallRoundedBoxWithinFivePercent) {
  BoxRun r(2, 2, 2);
  r.PickAll(0.25);
  r.Round(0);
  const double rad = 0.25;
  // A ball of the radius rolled inside every edge and corner takes from the box the edge prisms
  // of section r^2 - pi r^2 / 4 and the corner cubes less their ball octants.
  const double removed =
      12 * (rad * rad - kPi * rad * rad / 4) * (2 - 2 * rad) + 8 * (rad * rad * rad - kPi * rad * rad * rad / 6);
  const double v = OutputVolume(r.out, 32);
  EXPECT_NEAR(v, 8 - removed, 0.05 * removed);
}


// The strip of each rounded edge the mesh kept.
std::vector<const RoundEdg*> Strips(const SMesh& mesh) {
  std::vector<const RoundEdg*> out;
  for (int i = 0; i < mesh.edgs.count; ++i)
    if (mesh.edgs.items[i] && mesh.edgs.items[i]->round.object) out.push_back(mesh.edgs.items[i]->round.object);
  return out;
}

TEST(RoundEdg, RailEndsAlignWithRoundedNeighboursOnly) {
  // One box edge alone has no rounded neighbour; with every edge picked each rail's first and
  // last spots keep to the neighbouring shadows' lines, and no spot between them does.
  for (bool all : {false, true}) {
    BoxRun r(2, 2, 2);
    if (all) r.PickAll(0.25);
    else PickEdge(r.params, 4, 0, 0.25);
    r.Round(0);
    const std::vector<const RoundEdg*> strips = Strips(r.mesh);
    ASSERT_EQ(strips.size(), all ? 12u : 1u);
    for (const RoundEdg* e : strips)
      for (const auto* lists : {&e->spotsA, &e->spotsB}) {
        ASSERT_EQ(lists->count, 1) << all;
        const Container<EdgSpot<double>>& l = *lists->items[0];
        ASSERT_GE(l.count, 2);
        for (int k = 0; k < l.count; ++k) EXPECT_EQ(l.items[k]->aligned, all && (k == 0 || k == l.count - 1)) << k;
      }
  }
}

TEST(RoundEdg, NurbsFacesGiveTheirRailsFromTheCellsBehindTheStrip) {
  // The edge x = y = 0 with a NURBS front face, and the left one NURBS or flat: the cells along
  // the edge go, the next row gives the NURBS rail, and the fillet keeps to its circle. With 3 or
  // 4 rows the patch's edge runs through its rows' points where the flat face has one line: the
  // two faces still meet there, and no face is lost; against a NURBS left face of two rows the
  // left cell is raised to the front's degree.
  struct Case {
    bool left;
    int rows;
  };
  for (const Case& k : {Case{false, 2}, Case{true, 2}, Case{false, 3}, Case{false, 4}, Case{true, 3}, Case{true, 4}}) {
    const bool left = k.left;
    BoxRun r(2, 1, 3, true, true, left, k.rows);
    PickEdge(r.params, 4, 0, 0.4);
    r.Round(0);
    const std::vector<const RoundEdg*> strips = Strips(r.mesh);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->railA.count, strips[0]->railB.count) << left << k.rows;
    EXPECT_GE(strips[0]->railA.count, 1) << left << k.rows;
    EXPECT_EQ(r.Count(false), left ? 4 : 5) << k.rows;
    EXPECT_EQ(r.Count(true), left ? 3 : 2) << k.rows;
    EXPECT_TRUE(AllFinite(r.out));
    int strip = 0;
    for (int i = 0; i < r.out.surfs.count; ++i) {
      auto* n = dynamic_cast<const NSurf*>(r.out.surfs.items[i]);
      if (!n) continue;
      VectorArray<Vec3<double>, double> pts;
      n->surf.object->EvalIsoPntsNorms(pts, nullptr, 20, false);
      bool curved = false;
      for (int k = 0; k < pts.count; ++k) curved |= pts.items[k].x > 1e-9 && pts.items[k].y > 1e-9;
      if (!curved) {
        // What is left of a NURBS face starts 0.4 from the edge.
        for (int k = 0; k < pts.count; ++k) EXPECT_GE(std::fmax(pts.items[k].x, pts.items[k].y), 0.4 - 1e-6) << i;
        continue;
      }
      ++strip;
      for (int k = 0; k < pts.count; ++k)
        EXPECT_NEAR(std::hypot(pts.items[k].x - 0.4, pts.items[k].y - 0.4), 0.4, 0.4 * 3e-4) << k;
    }
    EXPECT_EQ(strip, 1) << left << k.rows;
  }
}

TEST(RoundEdg, AStripEndingAtAPointOfTwoEdgesIsClosedByATriangleFacingAlongTheStrip) {
  // The box edge x = y = 0 split at z = 1.5 and only its lower half chamfered: the point between
  // the halves has two edges, and a triangle closes the strip end there, facing down the strip.
  RoundRun r;
  for (V3 p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0), V3(0, 0, 3), V3(2, 0, 3), V3(2, 1, 3),
               V3(0, 1, 3), V3(0, 0, 1.5)})
    r.m.pnts.AddNewPoint(p, 16);
  AddFace(r.m, {0, 3, 2, 1});
  AddFace(r.m, {4, 5, 6, 7});
  AddFace(r.m, {0, 1, 5, 4, 8});
  AddFace(r.m, {2, 3, 7, 6});
  AddFace(r.m, {0, 8, 4, 7, 3});
  AddFace(r.m, {1, 2, 6, 5});
  PickEdge(r.params, 4, 0, 0.4);  // from (0, 0, 0) to (0, 0, 1.5)
  r.Round(1);
  int triangles = 0;
  for (int i = 0; i < r.out.surfs.count; ++i) {
    auto* f = dynamic_cast<const FSurf*>(r.out.surfs.items[i]);
    if (!f || f->loops.count != 1 || f->loops.items[0]->segs.count != 3) continue;
    std::vector<V3> t = LoopPnts(r.out, *f);
    if (!HasPnt(t, V3(0, 0, 1.5))) continue;
    ++triangles;
    const V3 normal = V3::CrossRight(t[1] - t[0], t[2] - t[0]);
    EXPECT_GE(normal.Dot(V3(0, 0, -1)), 0);
  }
  EXPECT_EQ(triangles, 1);
  const Closure c = FlatClosure(r.out);
  EXPECT_TRUE(c.closed);
  EXPECT_NEAR(std::fabs(c.volume), 6 - 0.4 * 0.4 / 4 * 1.5, 1e-9);
}

TEST(RoundEdg, ChamfersOfUnequalWidthsMeetingAtACornerCloseTheBox) {
  // The edge x = y = 0 and one of the bottom edges at the origin, one narrower than the other:
  // the wider chamfer's cut lies farther along the unrounded edge, and the narrower one's rail
  // must reach it over the face's short piece there, or a gap opens at the corner.
  struct Case {
    int face, edge;  // the bottom edge: front (y = 0) or left (x = 0)
    double vertical, bottom;
  };
  for (const Case& k : {Case{2, 0, 0.2, 0.4}, Case{4, 3, 0.2, 0.4}, Case{2, 0, 0.4, 0.2}, Case{4, 3, 0.4, 0.2}}) {
    BoxRun r(2, 2, 2);
    PickEdge(r.params, 4, 0, k.vertical);
    PickEdge(r.params, k.face, k.edge, k.bottom);
    r.Round(1);
    EXPECT_EQ(r.out.surfs.count, 8) << k.face << " " << k.vertical;
    EXPECT_TRUE(FlatClosure(r.out).closed) << k.face << " " << k.vertical;
    EXPECT_TRUE(AllFinite(r.out));
  }
}

TEST(RoundEdg, RailsCutIntoDifferentChunkCountsArePaddedOnceAndGetTheirStrip) {
  // The edge x = y = 0 between two NURBS faces and one bottom edge, of the front face or of the
  // left one: that face's offset line cuts the edge at z = 0.4 and the other face's does not, so
  // one rail has a chunk more. The other takes it collapsed to its end point, and the strip runs
  // in two pieces down to the bottom.
  for (int bottomEdge : {3, 0}) {
    BoxRun r(2, 1, 3, true, true, true);
    PickEdge(r.params, 4, 0, 0.4);
    PickEdge(r.params, 0, bottomEdge, 0.4);
    r.Round(0);
    const RoundEdg* vertical = nullptr;
    for (const RoundEdg* e : Strips(r.mesh))
      if (e->railA.count == 2 || e->railB.count == 2) vertical = e;
    ASSERT_NE(vertical, nullptr) << bottomEdge;
    ASSERT_EQ(vertical->railA.count, vertical->railB.count) << bottomEdge;
    int collapsed = 0;
    for (const auto* rail : {&vertical->railA, &vertical->railB})
      for (int j = 0; j < rail->count; ++j) collapsed += rail->items[j]->IsSingularPnt() ? 1 : 0;
    EXPECT_EQ(collapsed, 1) << bottomEdge;
    // The strip's pieces within the quarter x, y in [0, 0.4]: one above z = 0.4, one below.
    int above = 0, below = 0;
    for (int i = 0; i < r.out.surfs.count; ++i) {
      auto* n = dynamic_cast<const NSurf*>(r.out.surfs.items[i]);
      if (!n) continue;
      VectorArray<Vec3<double>, double> pts;
      n->surf.object->EvalIsoPntsNorms(pts, nullptr, 8, false);
      double lowZ = 1e9, highZ = -1e9, far = 0;
      for (int k = 0; k < pts.count; ++k) {
        lowZ = std::fmin(lowZ, pts.items[k].z);
        highZ = std::fmax(highZ, pts.items[k].z);
        far = std::fmax(far, std::fmax(pts.items[k].x, pts.items[k].y));
      }
      if (far > 0.4 + 1e-6) continue;
      above += lowZ > 0.4 - 1e-6 && highZ > 3 - 1e-6;
      below += lowZ < 1e-6 && highZ < 0.4 + 1e-6;
    }
    EXPECT_EQ(above, 1) << bottomEdge;
    EXPECT_GE(below, 1) << bottomEdge;
    EXPECT_TRUE(AllFinite(r.out));
  }
}

// A wall closed round the circle of radius 1 about the z axis, from z = 0 up to z = 1, and a flat
// disk on its top rim whose one boundary segment is the wall's top edge. Periodic: one patch of
// 8 columns, its edge a closed segment. Clamped: one rational quadratic circle ruled from the top
// rim down, its seam a shared line, so the edge starts and ends at one point.
struct RimRun : RoundRun {
  int disk = -1;
  explicit RimRun(bool clamped) {
    NurbsSurface<double>* s = nullptr;
    if (clamped) {
      NurbsSegment<double> rim[2];
      for (int z = 0; z < 2; ++z) {
        VectorArray<Vec3<double>, double> cps;
        DynamicArray<double> w;
        for (int j = 0; j <= 8; ++j) {
          const double a = kTwoPi * j / 8, f = j % 2 ? std::sqrt(2.0) : 1.0;
          cps.Add(V3(f * std::cos(a), f * std::sin(a), z), 9);
          w.Add(j % 2 ? std::sqrt(0.5) : 1.0, 9);
        }
        rim[z].AllocSeg(cps, &w, 2, false);
      }
      auto* n = new NSurf(m.pnts);
      s = n->surf.object;
      // Top rim first: the wall then faces outwards, and the disk made from its rim upwards.
      EXPECT_TRUE(s->Alloc2SegU(rim[1], rim[0]));
      s->RefreshNewPnt(m.pnts);
      DynamicGrid<PntPw<double>>& g = s->grid;
      for (int j = 0; j < g.nV; ++j) g[g.nU - 1][j].pntId = g[0][j].pntId;
      s->edges.Reset();
      s->AllocEdg();
      n->elem = m.surfs.count;
      m.surfs.AddOwned(n, 16);
    } else {
      std::vector<std::vector<int>> rows(2);
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 8; ++j)
          rows[i].push_back(m.pnts.AddNewPoint(V3(std::cos(kTwoPi * j / 8), std::sin(kTwoPi * j / 8), i), 32));
        rows[i].push_back(rows[i][0]);
      }
      s = AddGrid(m, rows)->surf.object;
    }
    for (int k = 0; k < 4 && disk < 0; ++k) {
      BaseSegment<double>* e = s->CalcGridEdg(k);
      if (e && e->TpCount() > 2 && e->StartCP().z > 0.5) {
        Container<BaseSegment<double>> segs;
        segs.AddOwned(NurbsSegment<double>::CloneNSeg(*e), 1);
        auto* f = new FSurf(m.pnts, segs);
        f->elem = m.surfs.count;
        f->RefreshBoxRecur();
        disk = m.surfs.count;
        m.surfs.AddOwned(f, 16);
      }
      delete e;
    }
  }
};

TEST(RoundEdg, AClosedRimBetweenAWallAndADiskGetsAOneSegmentRailOnEachSide) {
  // The rim has no neighbouring edges: each side's rail is the one segment round its loop, and
  // the strip between them stays within the band the round takes off the top of the wall.
  struct Case {
    bool clamped;
    int mode;
  };
  for (const Case& k :
       {Case{false, 0}, Case{false, 1}, Case{false, 2}, Case{true, 0}, Case{true, 1}, Case{true, 2}}) {
    RimRun r(k.clamped);
    ASSERT_GE(r.disk, 0);
    PickEdge(r.params, r.disk, 0, 0.2);
    r.Round(k.mode);
    const std::vector<const RoundEdg*> strips = Strips(r.mesh);
    ASSERT_EQ(strips.size(), 1u) << k.clamped << k.mode;
    EXPECT_EQ(strips[0]->railA.count, 1) << k.clamped << k.mode;
    EXPECT_EQ(strips[0]->railB.count, 1) << k.clamped << k.mode;
    // The wall's remainder and the strip, and the shrunken disk.
    EXPECT_EQ(r.Count(true), 2) << k.clamped << k.mode;
    EXPECT_EQ(r.Count(false), 1) << k.clamped << k.mode;
    EXPECT_TRUE(AllFinite(r.out));
    int band = 0;
    for (int i = 0; i < r.out.surfs.count; ++i)
      if (auto* n = dynamic_cast<const NSurf*>(r.out.surfs.items[i])) {
        VectorArray<Vec3<double>, double> pts;
        n->surf.object->EvalIsoPntsNorms(pts, nullptr, 8, false);
        double low = 1e9, high = -1e9;
        for (int q = 0; q < pts.count; ++q) low = std::fmin(low, pts.items[q].z), high = std::fmax(high, pts.items[q].z);
        band += low > 0.8 - 1e-6 && high < 1 + 1e-6;
      }
    EXPECT_EQ(band, 1) << k.clamped << k.mode;
  }
}

}  // namespace round_edg_test

