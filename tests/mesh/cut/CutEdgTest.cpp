// The cutting kernel: two meshes cut against each other keep their cut edges paired, coplanar
// faces give no cut, cutting again records nothing, and merged points leave the records.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "../ops/OpsFixtures.h"
#include "mesh/cut/CutEdg.h"

namespace cut_edg_test {

using namespace opsfix;
using meshfix::FaceStore;

namespace {

using Map = std::function<V3(V3)>;

// The box [0, s]^3 mapped by f, as six outward quads.
void Box(Polys& m, const Map& f, V3 s = V3(1, 1, 1)) {
  // Corner k takes its far x, y and z from bits 1, 2 and 4. The quads face outward only if f does
  // not mirror, which holds for the maps made by Rigid.
  int base = m.pnts.Count();
  for (int k = 0; k < 8; ++k) NewPnt(m, f(V3((k & 1) * s.x, ((k >> 1) & 1) * s.y, ((k >> 2) & 1) * s.z)));
  for (auto q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
    DynamicArray<int> l;
    for (int i : q) l.Add(base + i, 4);
    m.AddPol(l, 8);
  }
}

// A tetrahedron mapped by f, faces outward.
void Tetra(Polys& m, const Map& f) {
  int base = m.pnts.Count();
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)}) NewPnt(m, f(p));
  // The three faces at corner 0 look away from the axes' positive side, and {1, 2, 3} is the
  // slanted face looking away from the origin.
  for (auto q : {std::vector<int>{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}) {
    DynamicArray<int> l;
    for (int i : q) l.Add(base + i, 4);
    m.AddPol(l, 8);
  }
}

// The point is turned about the z axis by ax, then about the x axis by ay, and moved by t last.
// The lambda captures by value, so the map may outlive the call.
Map Rigid(double ax, double ay, V3 t) {
  return [=](V3 p) {
    V3 q(p.x * std::cos(ax) - p.y * std::sin(ax), p.x * std::sin(ax) + p.y * std::cos(ax), p.z);
    V3 r(q.x, q.y * std::cos(ay) - q.z * std::sin(ay), q.y * std::sin(ay) + q.z * std::cos(ay));
    return r + t;
  };
}

// The store is declared before the meshes built on it, and the tree after the CutEdg objects, so
// destruction runs in the safe reverse order. Fill ma and mb before calling Cut, which builds
// everything from them.
struct CutPair {
  FaceStore store;
  Polys ma{store}, mb{store};
  std::unique_ptr<CutEdg> a, b;
  std::unique_ptr<BBtree<Pol>> tree;

  void Cut(double tol) {
    a = std::make_unique<CutEdg>(ma, false, nullptr);
    b = std::make_unique<CutEdg>(mb, false, nullptr);
    // The tree covers b because b is the mesh handed to CUT_A_B. It stays a member so that a test
    // can cut again with it.
    tree = std::make_unique<BBtree<Pol>>(b->pols);
    a->CUT_A_B(*b, *tree, tol);
  }
};

// Both meshes hold the same cut edges, end for end.
::testing::AssertionResult Paired(const CutEdg& a, const CutEdg& b, double tol) {
  if (a.EdgCount() != b.EdgCount())
    return ::testing::AssertionFailure() << a.EdgCount() << " cut edges against " << b.EdgCount();
  for (int k = 0; k < a.EdgCount(); ++k) {
    // Ends are compared in order, so an edge stored the other way round on one side fails. The
    // slack is ten times the tolerance, 1e-6 for a tolerance of 1e-7.
    V3 a0 = a.edgPnts.items[a.edgPnt0.items[k]], a1 = a.edgPnts.items[a.edgPnt1.items[k]];
    V3 b0 = b.edgPnts.items[b.edgPnt0.items[k]], b1 = b.edgPnts.items[b.edgPnt1.items[k]];
    if ((a0 - b0).Length() > 10 * tol || (a1 - b1).Length() > 10 * tol)
      return ::testing::AssertionFailure() << "edge " << k << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(CutEdg, RandomPlacementsKeepCutEdgesPaired) {
  // The fixed seed repeats the same placements on every run of a build, so a failing index can be
  // reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> off(-0.8, 0.8), ang(0, 3.14159);
  const double tol = 1e-7;
  for (int i = 0; i < 60; ++i) {
    CutPair p;
    Map fa = Rigid(0, 0, V3(0, 0, 0));
    Map fb = Rigid(ang(rng), ang(rng), V3(off(rng) + 0.5, off(rng) + 0.5, off(rng) + 0.5));
    // Odd turns use boxes and even ones tetrahedra, 30 of each.
    if (i % 2) {
      Box(p.ma, fa);
      Box(p.mb, fb);
    } else {
      Tetra(p.ma, fa);
      Tetra(p.mb, fb);
    }
    p.Cut(tol);
    EXPECT_TRUE(Paired(*p.a, *p.b, tol)) << "placement " << i;
  }
}

// Placements that touch, share face planes or meet edge-on: the pairing must hold there too.
TEST(CutEdg, TouchingCoplanarAndEdgeOnPlacementsKeepThePairing) {
  struct Case {
    const char* name;
    Map f;
  };
  // This is pi / 4, a turn of 45 degrees.
  const double q = 0.7853981633974483;
  for (const Case& c : {Case{"touching face to face", Rigid(0, 0, V3(1, 0, 0))},
                        Case{"touching at an edge", Rigid(0, 0, V3(1, 1, 0))},
                        Case{"sharing a face plane, offset", Rigid(0, 0, V3(0.5, 0.5, 0))},
                        Case{"sharing two face planes", Rigid(0, 0, V3(0.5, 0, 0))},
                        Case{"an edge lying on a face", Rigid(q, 0, V3(1 + std::sqrt(0.5), 0.5, 0.25))},
                        Case{"a corner through a face", Rigid(q, q, V3(0.5, 0.5, 0.5))},
                        Case{"same box", Rigid(0, 0, V3(0, 0, 0))}}) {
    // The case names describe the boxes. Tetrahedra go through the same maps but may meet
    // differently: moved by (1, 0, 0), they share just the point (1, 0, 0) instead of a face.
    for (bool tetra : {false, true}) {
      CutPair p;
      if (tetra) {
        Tetra(p.ma, Rigid(0, 0, V3(0, 0, 0)));
        Tetra(p.mb, c.f);
      } else {
        Box(p.ma, Rigid(0, 0, V3(0, 0, 0)));
        Box(p.mb, c.f);
      }
      p.Cut(1e-7);
      EXPECT_TRUE(Paired(*p.a, *p.b, 1e-7)) << c.name << (tetra ? ", tetrahedra" : ", boxes");
    }
  }
}

TEST(CutEdg, CrossingBoxesRecordAClosedRingOnEachSide) {
  CutPair p;
  Box(p.ma, Rigid(0, 0, V3(0, 0, 0)));
  // This box spans x 0.5 to 1.5 and y and z 0.25 to 0.75. It stays clear of a's other faces, and
  // its own end faces lie on either side of x = 1 without touching it.
  Box(p.mb, Rigid(0, 0, V3(0.5, 0.25, 0.25)), V3(1, 0.5, 0.5));
  p.Cut(1e-7);
  ASSERT_TRUE(Paired(*p.a, *p.b, 1e-7));
  // The face x = 1 of a is crossed by b's four side faces: four cut edges around a rectangle.
  EXPECT_EQ(p.a->EdgCount(), 4);
  for (int k = 0; k < p.a->EdgCount(); ++k) {
    EXPECT_NEAR(p.a->edgPnts.items[p.a->edgPnt0.items[k]].x, 1, 1e-12);
    EXPECT_NEAR(p.a->edgPnts.items[p.a->edgPnt1.items[k]].x, 1, 1e-12);
  }
  // Every cut point ends two cut edges: the ring closes.
  for (int q = p.a->MeshPntCount(); q < p.a->edgPnts.count; ++q)
    if (p.a->pntEdgs.Count(q) > 0) { EXPECT_EQ(p.a->pntEdgs.Count(q), 2) << q; }
}

TEST(CutEdg, CoplanarFacesGiveNoCutEdge) {
  CutPair p;
  Box(p.ma, Rigid(0, 0, V3(0, 0, 0)));
  Box(p.mb, Rigid(0, 0, V3(0, 0, 1)));  // stacked: the face z = 1 is shared
  p.Cut(1e-7);
  EXPECT_TRUE(Paired(*p.a, *p.b, 1e-7));
  for (int k = 0; k < p.a->EdgCount(); ++k) {
    // The midpoint decides whether an edge runs through the interior of the shared face. Edges
    // along its outline are allowed: there the midpoint has x or y at 0 or 1 and fails the strict
    // bounds.
    V3 m = (p.a->edgPnts.items[p.a->edgPnt0.items[k]] + p.a->edgPnts.items[p.a->edgPnt1.items[k]]) * 0.5;
    EXPECT_FALSE(std::fabs(m.z - 1) < 1e-9 && m.x > 1e-9 && m.x < 1 - 1e-9 && m.y > 1e-9 && m.y < 1 - 1e-9)
        << "a cut edge inside the shared face";
  }
}

TEST(CutEdg, CuttingAgainRecordsNothing) {
  CutPair p;
  Box(p.ma, Rigid(0, 0, V3(0, 0, 0)));
  Box(p.mb, Rigid(0.3, 0.2, V3(0.6, 0.3, 0.4)));
  p.Cut(1e-7);
  int n = p.a->EdgCount();
  // The comparison after the second cut would mean nothing if the first had recorded no edges.
  ASSERT_GT(n, 0);
  p.a->CUT_A_B(*p.b, *p.tree, 1e-7);
  EXPECT_EQ(p.a->EdgCount(), n);
  EXPECT_TRUE(Paired(*p.a, *p.b, 1e-7));
}

TEST(CutEdg, SegmentsInsideAndEndingInsideAPolygon) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
  CutEdg c(m, false, nullptr);
  PNTEDGPARAMPARAM a, b;
  // The segment starts outside and crosses x = 0 on its way to the centre. That side is edge 3,
  // from corner 3 back to corner 0, so the first cut point is placed there.
  a.p = V3(-1, 1, 0);
  b.p = V3(1, 1, 0);
  c.cutPolygonWithEdge(0, nullptr, -1, a, b, 1e-9);
  ASSERT_EQ(c.EdgCount(), 1);
  int on = c.edgPnt0.items[0], in = c.edgPnt1.items[0];
  EXPECT_EQ(c.Placement(on, 0)->edg, 3);
  // An edge number of -1 marks a point in the polygon's interior.
  EXPECT_EQ(c.Placement(in, 0)->edg, -1);
  PNTEDGPARAMPARAM d, e;
  d.p = V3(0.5, 0.5, 0);
  e.p = V3(1.5, 0.5, 0);
  c.cutPolygonWithEdge(0, nullptr, -1, d, e, 1e-9);
  ASSERT_EQ(c.EdgCount(), 2);
  // The centre and both ends of the second segment are interior points; the point on the border is
  // not counted.
  EXPECT_EQ(c.polInPnts.Count(0), 3);
  // Merging a cut point into another leaves it without placements and edges, in place.
  int gone = c.edgPnt0.items[1];
  V3 at = c.edgPnts.items[gone];
  // The second cut edge started at (0.5, 0.5) and now starts at the centre, (1, 1). The merged
  // point keeps its slot and position, so the indices of other points stay valid.
  c.modifyExistingEdgPnt(gone, in, nullptr);
  EXPECT_EQ(c.pntPolEdg.Count(gone), 0);
  EXPECT_EQ(c.pntEdgs.Count(gone), 0);
  EXPECT_EQ(c.edgPnts.items[gone], at);
  EXPECT_EQ(c.edgPnt0.items[1], in);
  EXPECT_TRUE(c.edgeAlreadyExist(in, c.edgPnt1.items[1]));
  // Mesh points are never modified.
  c.modifyExistingEdgPnt(0, in, nullptr);
  // The centre ends the first cut edge and, since the merge, the second one too. The call with
  // mesh point 0 must not add to that.
  EXPECT_EQ(c.pntEdgs.Count(in), 2);
}

TEST(CutEdg, APointOnASharedEdgeIsPlacedOnBothPolygons) {
  FaceStore s;
  Polys m(s);
  for (V3 q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)}) NewPnt(m, q);
  AddIds(m, {0, 1, 2, 3});
  // The shared side x = 1 is edge 1 of the first square, running from point 1 to 2, and the
  // closing edge 3 of this one, running from 2 to 1.
  AddIds(m, {1, 4, 5, 2});
  CutEdg c(m, false, nullptr);
  c.edgPnts.Add(V3(1, 0.25, 0), 4);
  int q = c.edgPnts.count - 1;
  // Only the placement on polygon 0 is given; the one on the neighbour has to be added by the call
  // itself.
  c.add_pntpoledgt(0, q, 1, 0.25);
  ASSERT_EQ(c.pntPolEdg.Count(q), 2);
  EXPECT_DOUBLE_EQ(c.Placement(q, 0)->t, 0.25);
  // The neighbour walks the side the other way, so the parameter becomes 1 - 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(c.Placement(q, 1)->t, 0.75);
  EXPECT_EQ(c.Placement(q, 1)->edg, 3);
  // Removal must clear the point from both polygons, not just from the one it was added through.
  c.remove_pntpoledgt(q);
  EXPECT_EQ(c.polEdgPnts.Count(0) + c.polEdgPnts.Count(1), 0);
}

}  // namespace cut_edg_test
