#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoofCheck.h"
#include "RoofCorpus.h"
#include "RoofMeshCheck.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Polys.h"
#include "tools/roofs/RoofSurf.h"

namespace roof_solver_test {

using namespace rooftest;

namespace {

constexpr double kTol = 1e-6;
const double k45 = M_PI / 4;

// One loop's faces and corner slopes built in the calling order. The lists go in the order the
// solver drops them: points, slopes, faces.
struct Lists {
  meshfix::FaceStore store;
  Polys mesh{store};
  CSys<double> frame = TopFrame();
  Container<RoofSurf> faces;
  Container<RoofSlope> slopes;
  Container<RoofPnt> points;

  explicit Lists(std::vector<V2> const& pts, double slope = k45) {
    const int n = int(pts.size());
    for (V2 const& p : pts) mesh.pnts.AddNewPoint(Vec3<double>(p.x, 0, p.y), 64);
    for (int j = 0; j < n; ++j) {
      LineSegment<double> seg(mesh.pnts, j, (j + 1) % n);
      faces.AddOwned(new RoofSurf(j, seg, slope, 1, frame.K), n);
    }
    for (int j = 0; j < n; ++j)
      slopes.AddOwned(new RoofSlope(j, points, *faces.items[j], *faces.items[(j + 1) % n], frame), n);
  }
  ~Lists() {
    points.Reset();
    slopes.Reset();
  }
};

// The graph stepped by hand.
struct Graph : Lists {
  using Lists::Lists;
  bool Step() { return RoofSlope::Eliminate(slopes, points, mesh.pnts, frame, kTol); }
  void Number() {
    for (int i = 0; i < points.count; ++i)
      if (points.items[i] && points.items[i]->pntI < 0) points.items[i]->pntI = mesh.pnts.AddNewPoint(points.items[i]->pnt, 64);
  }
  int Surfaces() const { return mesh.surfs.count; }
};

RoofSlope* LastSlope(Graph& g) { return g.slopes.items[g.slopes.count - 1]; }

double ShellVolume(Polys const& mesh) {
  double v = 0;
  for (int s = 1; s < mesh.surfs.count; ++s) {
    auto const& segs = (*static_cast<FSurf*>(mesh.surfs.items[s]))[0];
    Vec3<double> const& o = mesh.pnts.Pos(segs.items[0]->Pnt(0));
    for (int j = 1; j + 1 < segs.count; ++j) {
      Vec3<double> const& a = mesh.pnts.Pos(segs.items[j]->Pnt(0));
      Vec3<double> const& b = mesh.pnts.Pos(segs.items[j + 1]->Pnt(0));
      v += o.Dot(Vec3<double>::CrossRight(a, b)) / 6;
    }
  }
  return std::fabs(v);
}

bool HasNode(std::vector<Vec3<double>> const& nodes, double x, double y, double h) {
  for (Vec3<double> const& n : nodes)
    if (std::fabs(n.x - x) < 1e-5 && std::fabs(n.y - y) < 1e-5 && std::fabs(n.z - h) < 1e-5) return true;
  return false;
}

V2 Typed(V2 q, bool rounded) { return rounded ? V2(std::round(q.x * 1e9) / 1e9, std::round(q.y * 1e9) / 1e9) : q; }

// n corners at radius r and 0.9 r in turn: every edge's line touches one circle round the origin,
// whose radius is returned as the apex height.
double RegularStar(int n, double r, bool rounded, std::vector<V2>& pts) {
  pts.clear();
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, rk = k % 2 ? 0.9 * r : r;
    pts.push_back(Typed(V2(rk * std::cos(a), rk * std::sin(a)), rounded));
  }
  const double th = 2 * M_PI / n;
  const V2 p0(r, 0), p1(0.9 * r * std::cos(th), 0.9 * r * std::sin(th));
  return std::fabs(Cross2(p0, p1)) / (p1 - p0).Length();
}

// The highest roof point, and how far the one nearest the origin stands from (0, 0, apex).
double TopOf(Polys const& mesh) {
  double top = 0;
  for (int i = 0; i < mesh.pnts.Count(); ++i) top = std::max(top, mesh.pnts.Pos(i).y);
  return top;
}
double ApexMiss(Polys const& mesh, double apex) {
  double miss = HUGE_VAL;
  for (int i = 0; i < mesh.pnts.Count(); ++i) {
    Vec3<double> const& q = mesh.pnts.Pos(i);
    miss = std::min(miss, std::hypot(q.x, q.z) + std::fabs(q.y - apex));
  }
  return miss;
}

}  // namespace

TEST(RoofSolver, FacesRiseInwardsAtTheSlope) {
  Graph g({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, M_PI / 6);
  RoofSurf& f = *g.faces.items[0];
  EXPECT_NEAR(f.rise.z, 1, 1e-12);  // into the footprint: +J
  // A point one unit in from the eave lies tan(30°) up the face's plane.
  const Vec3<double> p(1, std::tan(M_PI / 6), 1);
  EXPECT_NEAR((p - f.plane.origin).Dot(f.plane.dir), 0, 1e-12);
  RoofSlope& c = *g.slopes.items[0];  // corner (2, 0)
  EXPECT_NEAR(c.ray2D.dir.x, -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(c.ray2D.dir.y, std::sqrt(0.5), 1e-12);
  EXPECT_EQ(c.startPnt->pntI, 1);
  EXPECT_EQ(g.faces.items[0]->rightSlopes.items[0]->Obj(), &c);
  EXPECT_EQ(g.faces.items[1]->leftSlopes.items[0]->Obj(), &c);
}

TEST(RoofSolver, RectangleTakesTwoSteps) {
  Graph g({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  ASSERT_TRUE(g.Step());
  RoofSlope* ridge = LastSlope(g);
  ASSERT_EQ(g.slopes.count, 5);
  EXPECT_EQ(ridge->kind, 2);
  EXPECT_NEAR(ridge->startPnt->pnt2D.x, 1.5, 1e-12);
  EXPECT_NEAR(ridge->startPnt->pnt2D.y, 0.5, 1e-12);
  EXPECT_NEAR(ridge->startPnt->pnt.y, 0.5, 1e-12);
  EXPECT_NEAR(ridge->ray2D.dir.x, -1, 1e-12);
  EXPECT_TRUE(g.slopes.items[0]->IsClosed() && g.slopes.items[1]->IsClosed());
  EXPECT_FALSE(g.slopes.items[2]->IsClosed());

  // After one step only the face over x = 2 is bounded.
  g.Number();
  for (int j = 0; j < 4; ++j) g.faces.items[j]->ExportSurface(g.mesh, g.frame.K);
  ASSERT_EQ(g.Surfaces(), 1);
  EXPECT_EQ((*static_cast<FSurf*>(g.mesh.surfs.items[0]))[0].count, 3);

  Graph h({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  ASSERT_TRUE(h.Step());
  ASSERT_TRUE(h.Step());
  RoofSlope* r = h.slopes.items[4];
  ASSERT_TRUE(r->IsClosed());
  EXPECT_NEAR(r->endPnt->pnt2D.x, 0.5, 1e-12);
  EXPECT_NEAR(r->endPnt->pnt.y, 0.5, 1e-12);
  EXPECT_FALSE(h.Step());
}

TEST(RoofSolver, RectangleAndSquareRoofs) {
  {
    meshfix::FaceStore store;
    Polys mesh(store);
    ASSERT_TRUE(Solve(mesh, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, k45, 100, kTol));
    ASSERT_EQ(mesh.surfs.count, 5);
    std::multiset<int> sizes;
    for (int s = 1; s < 5; ++s) sizes.insert((*static_cast<FSurf*>(mesh.surfs.items[s]))[0].count);
    EXPECT_EQ(sizes, (std::multiset<int>{3, 3, 4, 4}));
    EXPECT_EQ(CheckShell(mesh, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, k45, kTol), "");
    EXPECT_NEAR(ShellVolume(mesh), 0.5 * 1 * (3 * 2 - 1) / 6, 1e-9);
  }
  {
    meshfix::FaceStore store;
    Polys mesh(store);
    ASSERT_TRUE(Solve(mesh, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, k45, 100, kTol));
    ASSERT_EQ(mesh.surfs.count, 5);
    for (int s = 1; s < 5; ++s) EXPECT_EQ((*static_cast<FSurf*>(mesh.surfs.items[s]))[0].count, 3);
    std::vector<Vec3<double>> nodes = RoofNodes(mesh);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(HasNode(nodes, 0.5, 0.5, 0.5));
  }
}

TEST(RoofSolver, ClockwiseInputGivesTheSameRoof) {
  for (RoofFootprint const& fp : RoofNamedFootprints()) {
    meshfix::FaceStore s1, s2;
    Polys a(s1), b(s2);
    ASSERT_TRUE(Solve(a, fp.pts, k45, 1000, kTol, false)) << fp.name;
    ASSERT_TRUE(Solve(b, fp.pts, k45, 1000, kTol, true)) << fp.name;
    std::vector<Vec3<double>> na = RoofNodes(a), nb = RoofNodes(b);
    EXPECT_EQ(na.size(), nb.size()) << fp.name;
    for (Vec3<double> const& n : na) EXPECT_TRUE(HasNode(nb, n.x, n.y, n.z)) << fp.name;
    EXPECT_EQ(CheckShell(b, fp.pts, k45, kTol), "") << fp.name;
  }
}

TEST(RoofSolver, StepLimitFailsAndLeavesTheMeshAlone) {
  for (int maxIter : {0, 1}) {
    meshfix::FaceStore store;
    Polys mesh(store);
    EXPECT_FALSE(Solve(mesh, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, k45, maxIter, kTol)) << maxIter;
    EXPECT_EQ(mesh.surfs.count, 1) << maxIter;
    EXPECT_EQ(mesh.pnts.Count(), 4) << maxIter;
  }
}

TEST(RoofSolver, NamedOutlinesHaveTheirRoofs) {
  struct Node {
    double x, y, h;
  };
  struct Case {
    int which;
    std::vector<Node> nodes;
  };
  const std::vector<RoofFootprint> named = RoofNamedFootprints();
  const std::vector<Case> cases{
      {0, {{0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}}},
      {1, {{0.5, -1.5, 1.5}, {0, -1, 1}, {0, 2, 1}, {-1.5, 1.5, 0.5}, {-0.5, 1.5, 0.5}}},
      {2,
       {{0.214286, 3.521000, 3.947460},
        {0.006172, -4.893690, 3.577700},
        {0.214286, 1.494380, 3.149140},
        {-0.059567, 0.431998, 2.982360}}},
      {3, {{2, 0, 1}, {2, 1, 1}, {0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}, {1.5, 1.5, 0.5}, {1.5, 2.5, 0.5}}},
      {4, {{0, 1, 1}, {0, 3, 1}, {0.5, -0.5, 0.5}, {0.5, 0.5, 0.5}, {0.5, 3.5, 0.5}, {1.5, 0.5, 0.5}, {1.5, 3.5, 0.5}}},
  };
  for (Case const& c : cases)
    for (double slope : {k45, M_PI / 6}) {
      RoofFootprint const& fp = named[size_t(c.which)];
      meshfix::FaceStore store;
      Polys mesh(store);
      ASSERT_TRUE(Solve(mesh, fp.pts, slope, 1000, kTol)) << fp.name;
      std::vector<Vec3<double>> nodes = RoofNodes(mesh);
      for (Node const& n : c.nodes)
        EXPECT_TRUE(HasNode(nodes, n.x, n.y, n.h * std::tan(slope)))
            << fp.name << " lacks (" << n.x << ", " << n.y << ") at " << n.h * std::tan(slope);
    }
}

// Each refusal names its cause: the slope, an outline that meets itself, or steps too few.
TEST(RoofSolver, DegenerateInputFails) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<V2> pts;
    double slope;
    const char* why;
    int maxIter = 1000;
  };
  const std::vector<V2> rect{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  const char* const slope = "Slope out of range!";
  const char* const outline = "Outline crosses itself!";
  for (Case const& c :
       {Case{"flat", rect, 0, slope}, Case{"half a degree", rect, 0.5 * M_PI / 180, slope},
        Case{"vertical", rect, M_PI / 2, slope}, Case{"NaN slope", rect, nan, slope},
        Case{"NaN corner", {{0, 0}, {2, nan}, {2, 1}, {0, 1}}, k45, outline},
        Case{"two segments", {{0, 0}, {2, 0}}, k45, outline}, Case{"no area", {{0, 0}, {1, 0}, {2, 0}}, k45, outline},
        Case{"repeated corner", {{0, 0}, {2, 0}, {2, 0}, {2, 1}, {0, 1}}, k45, outline},
        Case{"turning straight back", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0.5}, {1, 1}, {0, 1}}, k45, outline},
        Case{"crossing itself", {{0, 0}, {4, 0}, {4, 3}, {2, -1}, {0, 3}}, k45, outline},
        Case{"one step for two", rect, k45, "Too few cycles!", 1}}) {
    meshfix::FaceStore store;
    Polys mesh(store);
    const char* why = nullptr;
    EXPECT_FALSE(Solve(mesh, c.pts, c.slope, c.maxIter, kTol, false, nullptr, &why)) << c.what;
    EXPECT_STREQ(why, c.why) << c.what;
    EXPECT_EQ(mesh.surfs.count, 1) << c.what;
    EXPECT_EQ(mesh.pnts.Count(), int(c.pts.size())) << c.what;
  }
}

// Every step keeps the graph whole: each point's slopes anticlockwise, every live slope in the
// lists of both its faces, the outline neighbours of each open slope open themselves.
TEST(RoofSolver, GraphStaysWholeAfterEveryStep) {
  for (uint64_t seed = 0; seed < 20; ++seed) {
    RoofFootprint fp = seed % 2 ? RoofGridFootprint(seed, 6 + int(seed)) : RoofStar(seed, 8 + int(seed));
    Graph g(fp.pts);
    int steps = 0;
    while (g.Step() && ++steps < 1000) {
      for (int i = 0; i < g.slopes.count; ++i) {
        RoofSlope* s = g.slopes.items[i];
        if (!s) continue;
        auto listed = [&](Container<SSlave<RoofSlope>> const& l) {
          for (int j = 0; j < l.count; ++j)
            if (l.items[j] && l.items[j]->Obj() == s) return true;
          return false;
        };
        ASSERT_TRUE(s->leftSurf && s->rightSurf && s->startPnt) << fp.name;
        EXPECT_TRUE(listed(s->leftSurf->rightSlopes) && listed(s->rightSurf->leftSlopes)) << fp.name;
        if (!s->IsClosed()) {
          ASSERT_TRUE(s->frontNext && s->frontPrev) << fp.name;
          EXPECT_FALSE(s->frontNext->IsClosed()) << fp.name;
          EXPECT_EQ(s->frontNext->frontPrev.Obj(), s) << fp.name;
        }
      }
      for (int i = 0; i < g.points.count; ++i) {
        RoofPnt* p = g.points.items[i];
        if (!p || p->slopes.count < 2) continue;
        double last = -1;
        for (int j = 0; j < p->slopes.count; ++j) {
          RoofSlope* s = p->slopes.items[j]->Obj();
          ASSERT_TRUE(s) << fp.name;
          const double a = (s->startPnt.Obj() == p ? s->ray2D.dir : -s->ray2D.dir).AngleAcw();
          EXPECT_GE(a, last) << fp.name;
          last = a;
        }
      }
    }
    EXPECT_LT(steps, 1000) << fp.name;
    for (int i = 0; i < g.slopes.count; ++i)
      if (g.slopes.items[i]) { EXPECT_TRUE(g.slopes.items[i]->IsClosed()) << fp.name; }
  }
}

namespace {

// A square footprint 0 (0, 0), 1 (2, 0), 2 (2, 2), 3 (0, 2) with faces A over 0-1, C over 1-2, B
// over 2-3 and D over 3-0 and a link from A to B. Apart: the slopes at 1 and 2 end at P, those at
// 3 and 0 at T, so A and B close only together; touching: all four end at one point.
struct LinkedFaces : Lists {
  explicit LinkedFaces(bool touching) : Lists({{0, 0}, {2, 0}, {2, 2}, {0, 2}}) {
    RoofPnt* p = AddPoint(touching ? V2(1, 1) : V2(1.5, 1));
    RoofPnt* t = touching ? p : AddPoint(V2(0.5, 1));
    // Corner slope j starts at point j + 1.
    for (int j = 0; j < 4; ++j) {
      SSlave<RoofSlope> s;
      s = slopes.items[j];
      (j < 2 ? p : t)->ConnectEndPntSlope(s);
    }
    link = new RoofConnect(faces.items[0]->thisSM, faces.items[2]->thisSM);
    p->connects.AddOwned(link, 4);
    faces.items[0]->rightConnect = link;
    faces.items[2]->leftConnect = link;
  }
  RoofPnt* AddPoint(V2 q) {
    RoofPnt* p = RoofPnt::NewEmpty(Vec3<double>(q.x, 0.5, q.y), q);
    p->pntI = mesh.pnts.AddNewPoint(p->pnt, 8);
    points.AddOwned(p, 8);
    return p;
  }
  RoofConnect* link = nullptr;
};

}  // namespace

TEST(RoofSolver, LinkedFacesExportAsOneSurfaceWhenTheyCloseOnlyTogether) {
  struct Case {
    const char* what;
    bool touching;
    std::vector<int> order;
    int surfaces;
  };
  for (Case const& c : {Case{"apart, left first", false, {0, 1, 2, 3}, 3}, Case{"apart, right first", false, {2, 1, 0, 3}, 3},
                        Case{"touching, left first", true, {0, 1, 2, 3}, 4},
                        Case{"touching, right first", true, {2, 1, 0, 3}, 4}}) {
    LinkedFaces g(c.touching);
    EXPECT_TRUE(RoofSurf::RoofSurfIsEqual(g.faces.items[0]->thisSM, g.faces.items[2]->thisSM)) << c.what;
    EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(g.faces.items[0]->thisSM, g.faces.items[1]->thisSM)) << c.what;
    for (int j : c.order) g.faces.items[j]->ExportSurface(g.mesh, g.frame.K);
    EXPECT_EQ(g.mesh.surfs.count, c.surfaces) << c.what;
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(g.faces.items[j]->exported) << c.what;
    std::map<std::pair<int, int>, int> edges;
    for (int s = 0; s < g.mesh.surfs.count; ++s) {
      auto* fs = static_cast<FSurf*>(g.mesh.surfs.items[s]);
      EXPECT_TRUE(fs->loops.items[0]->closed) << c.what;
      auto const& segs = (*fs)[0];
      for (int j = 0; j < segs.count; ++j) ++edges[{segs.items[j]->Pnt(0), segs.items[j]->Pnt(1)}];
    }
    // Every eave written once: no face twice, none left out.
    for (int j = 0; j < 4; ++j) {
      const int uses = edges[{(j + 1) % 4, j}] + edges[{j, (j + 1) % 4}];
      EXPECT_EQ(uses, 1) << c.what;
    }
  }
}

TEST(RoofSolver, OpenSlopeWalksFollowLinks) {
  LinkedFaces g(false);
  // Reopen the slope at corner 2 (start of B): A's right side asks across the link.
  RoofSlope* s = g.slopes.items[1];
  g.points.items[4]->slopes.Reset();
  s->endPnt = nullptr;
  EXPECT_EQ(g.faces.items[2]->CalcLeftOpenSlope().Obj(), s);
  EXPECT_EQ(g.faces.items[0]->CalcRightOpenSlope().Obj(), nullptr);
  EXPECT_EQ(g.faces.items[1]->CalcRightOpenSlope().Obj(), s);
}

TEST(RoofSolver, DestroyPathFwdRemovesWhatStartsBeyond) {
  Graph g({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  ASSERT_TRUE(g.Step());
  RoofPnt* p = g.points.items[4];
  SSlave<RoofPnt> ps;
  ps = p;
  RoofPnt::DestroyPathFwd(ps, false, g.slopes, g.points);
  EXPECT_EQ(g.slopes.items[4], nullptr);
  EXPECT_EQ(p->slopes.count, 2);
  EXPECT_EQ(g.faces.items[0]->rightSlopes.count, 1);
  RoofPnt::DestroyPathFwd(ps, true, g.slopes, g.points);
  EXPECT_FALSE(ps);
  EXPECT_FALSE(g.slopes.items[0]->IsClosed());
}

// The event operations worked through by hand on the 2 × 1 rectangle: the meeting of the corner
// slopes at (2, 0) and (2, 1), the gap left between the long faces, and the level slope filling it.
TEST(RoofSolver, EventOperationsOnTheRectangle) {
  Graph g({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  SSlave<RoofSlope> s[4];
  for (int j = 0; j < 4; ++j) s[j] = g.slopes.items[j];
  Vec3<double> x;
  V2 x2;
  ASSERT_TRUE(RoofSlope::CalcIntersectPnt(x, x2, s[0], s[1], g.frame, kTol));
  EXPECT_NEAR(x2.x, 1.5, 1e-12);
  EXPECT_NEAR(x2.y, 0.5, 1e-12);
  EXPECT_NEAR(x.y, 0.5, 1e-12);
  // Two slopes meeting at the start of one of them give no event.
  SSlave<RoofPnt> p;
  ASSERT_TRUE(RoofSlope::EliminateLeftRight(p, s[0], s[1], g.slopes, g.points, g.frame, kTol));
  ASSERT_EQ(p->slopes.count, 2);
  EXPECT_EQ(p->slopes.items[0]->Obj(), s[0].Obj());
  EXPECT_EQ(p->slopes.items[1]->Obj(), s[1].Obj());
  EXPECT_EQ(p->CalcFwdSlopeCount(), 0);

  SSlave<RoofSlope> l, r;
  ASSERT_TRUE(p->CalcOpenEdges(l, r));
  EXPECT_EQ(l.Obj(), s[0].Obj());
  EXPECT_EQ(r.Obj(), s[1].Obj());
  auto* ridge = new RoofSlope(4, p, *l, *r, *l->leftSurf, *r->rightSurf, g.frame, kTol);
  g.slopes.AddOwned(ridge, 64);
  EXPECT_EQ(ridge->kind, 2);
  EXPECT_NEAR(ridge->ray2D.dir.x, -1, 1e-9);
  EXPECT_EQ(ridge->startPnt.Obj(), p.Obj());
  EXPECT_EQ(p->slopes.items[0]->Obj(), ridge);
  EXPECT_EQ(s[0]->FindLastSlopeFwd().Obj(), ridge);
  SSlave<RoofSlope> rs;
  rs = ridge;
  EXPECT_TRUE(s[1]->IsInBranchFwd(rs));
  EXPECT_FALSE(s[2]->IsInBranchFwd(rs));

  SSlave<RoofPnt> q;
  ASSERT_TRUE(RoofSlope::EliminateLeftRight(q, s[2], s[3], g.slopes, g.points, g.frame, kTol));
  EXPECT_NEAR(q->pnt2D.x, 0.5, 1e-12);
  q->ConnectEndPntSlopeAcw(s[3], rs);
  EXPECT_EQ(ridge->endPnt.Obj(), q.Obj());

  // Touching: a point on the ridge between its ends, beside it, beyond its start.
  std::unique_ptr<RoofPnt> on(RoofPnt::NewEmpty(Vec3<double>(1, 0.5, 0.5), V2(1, 0.5)));
  std::unique_ptr<RoofPnt> off(RoofPnt::NewEmpty(Vec3<double>(1, 0.5, 0.6), V2(1, 0.6)));
  std::unique_ptr<RoofPnt> past(RoofPnt::NewEmpty(Vec3<double>(2, 0.5, 0.5), V2(2, 0.5)));
  SSlave<RoofPnt> pon, poff, ppast;
  pon = on.get(), poff = off.get(), ppast = past.get();
  EXPECT_TRUE(ridge->IsPntTouchingInside(pon, kTol));
  EXPECT_FALSE(ridge->IsPntTouchingInside(poff, kTol));
  EXPECT_FALSE(ridge->IsPntTouchingInside(ppast, kTol));
  EXPECT_TRUE(ridge->IsPntTouchingInside(pon, V2(0.5, 0.5), kTol));
  EXPECT_FALSE(ridge->IsPntTouchingInside(pon, V2(1.2, 0.5), kTol));

  // Crossing: a ray up x = 1 crosses the ridge at 0.5 along it; a shorter one does not reach it.
  Graph h({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  RoofSlope& t = *h.slopes.items[0];
  t.ray2D.origin = V2(1, 0);
  t.ray2D.dir = V2(0, 1);
  EXPECT_TRUE(t.IsRayIntersectingInside(1, rs, kTol));
  EXPECT_FALSE(t.IsRayIntersectingInside(0.4, rs, kTol));
}

TEST(RoofSolver, MergeTwoPntAcwSplicesAtTheFace) {
  Graph g({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  SSlave<RoofSlope> s[4];
  for (int j = 0; j < 4; ++j) s[j] = g.slopes.items[j];
  SSlave<RoofPnt> p, q;
  ASSERT_TRUE(RoofSlope::EliminateLeftRight(p, s[0], s[1], g.slopes, g.points, g.frame, kTol));
  ASSERT_TRUE(RoofSlope::EliminateLeftRight(q, s[2], s[3], g.slopes, g.points, g.frame, kTol));
  SSlave<RoofSurf> f;
  f = g.faces.items[1];
  RoofPnt::MergeTwoPntAcw(p, q, f);
  EXPECT_EQ(p->slopes.count, 0);
  ASSERT_EQ(q->slopes.count, 4);
  RoofSlope* want[4] = {s[1].Obj(), s[0].Obj(), s[2].Obj(), s[3].Obj()};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(q->slopes.items[j]->Obj(), want[j]) << j;
  EXPECT_EQ(s[0]->endPnt.Obj(), q.Obj());
  EXPECT_EQ(s[1]->endPnt.Obj(), q.Obj());
}

TEST(RoofSolver, RefreshParallelLinksCoplanarFaces) {
  // Faces 0 over (0, 0)-(1, 0) and 4 over (2, 0)-(3, 0) lie in one plane; 1 and 2 do not.
  Graph g({{0, 0}, {1, 0}, {1, -1}, {2, -1}, {2, 0}, {3, 0}, {3, 2}, {0, 2}});
  std::unique_ptr<RoofPnt> p(RoofPnt::NewEmpty(Vec3<double>(1.5, 1, 1), V2(1.5, 1)));
  for (int j : {7, 4, 0}) {
    SSlave<RoofSlope> s;
    s = g.slopes.items[j];
    p->ConnectEndPntSlope(s);
  }
  p->RefreshParallel(kTol);
  ASSERT_EQ(p->connects.count, 1);
  EXPECT_EQ(p->connects.items[0]->leftSurf.Obj(), g.faces.items[4]);
  EXPECT_EQ(p->connects.items[0]->rightSurf.Obj(), g.faces.items[0]);
  EXPECT_TRUE(RoofSurf::RoofSurfIsEqual(g.faces.items[4]->thisSM, g.faces.items[0]->thisSM));
  EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(g.faces.items[0]->thisSM, g.faces.items[1]->thisSM));
  p.reset();
  // The links went with their point: the faces' references read empty.
  EXPECT_FALSE(g.faces.items[0]->leftConnect);
  EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(g.faces.items[4]->thisSM, g.faces.items[0]->thisSM));
}

// The stem wall of a T drawn in two strokes that meet at a reflex turn of 1e-5 to 1e-3 rad: the
// bend and the two nearly collinear halves reach the T's inner corners together. The split there
// once came back unchanged on every step until the step limit; each step now closes a corner, so
// the roof needs no more than a few steps per corner.
TEST(RoofSolver, RepeatedSplitEventOfABentWallMakesProgress) {
  struct Case {
    int wall;  // 1 the stem's right wall, 7 its left
    double turn;
  };
  for (Case c : {Case{1, 1e-5}, Case{1, 1e-4}, Case{1, 1e-3}, Case{7, 1e-5}, Case{7, 1e-3}}) {
    std::vector<V2> pts{{4, 0}, {8, 0}, {8, 12}, {12, 12}, {12, 16}, {0, 16}, {0, 12}, {4, 12}};
    V2 const a = pts[size_t(c.wall)], b = pts[size_t(c.wall + 1) % pts.size()];
    V2 const d = (b - a) * (1 / (b - a).Length());
    // Outwards, to the right of the anticlockwise wall: a reflex bend.
    pts.insert(pts.begin() + c.wall + 1, (a + b) * 0.5 + V2(d.y, -d.x) * (c.turn * 0.25 * (b - a).Length()));
    const int n = int(pts.size());
    for (double slope : {k45, M_PI / 6}) {
      meshfix::FaceStore store;
      Polys mesh(store);
      int steps = 0;
      ASSERT_TRUE(Solve(mesh, pts, slope, 4 * n, kTol, false, &steps))
          << c.wall << " " << c.turn << " " << steps;
      EXPECT_EQ(CheckShell(mesh, pts, slope, kTol), "") << c.wall << " " << c.turn;
    }
  }
}

// Two nearly straight corners turning opposite ways, as a wall drawn in three strokes: at every
// scale a roof, not a refusal.
TEST(RoofSolver, NearlyStraightSBendHasItsRoof) {
  const std::vector<V2> drawn{{5.8473509711390648, 24.921978317205372}, {5.876420559341625, 25.466147804494781},
                              {5.8903303217952612, 25.72653026904861},  {6.0721519067745362, 29.130142823609383},
                              {0.89522379918656725, 29.40669584872019}, {-0.63258366765796836, 0.80693847878632852}};
  for (double scale : {0.1, 1.0, 10.0, 100.0}) {
    std::vector<V2> pts;
    for (V2 const& p : drawn) pts.push_back(p * scale);
    for (double slope : {k45, M_PI / 6}) {
      meshfix::FaceStore store;
      Polys mesh(store);
      ASSERT_TRUE(Solve(mesh, pts, slope, 1000, kTol)) << scale;
      EXPECT_EQ(CheckShell(mesh, pts, slope, kTol * scale), "") << scale;
    }
  }
}

// Regular polygons with corners off their circle by a hair of the radius: the edge events near the
// apex come a hair apart, and the faces have to share one apex and every edge.
TEST(RoofSolver, NoisyRegularPolygonClosesAtItsApex) {
  struct Case {
    int n;
    double r, noise;
  };
  for (Case c : {Case{32, 38.37, 4e-10}, Case{64, 10, 1e-10}, Case{32, 38.37, 1e-8}, Case{32, 38.37, 1e-12}}) {
    for (uint64_t seed = 0; seed < 4; ++seed) {
      RoofRand rnd(seed);
      std::vector<V2> pts;
      for (int k = 0; k < c.n; ++k) {
        const double a = 2 * M_PI * k / c.n, r = c.r * (1 + (2 * rnd.Unit() - 1) * c.noise);
        pts.emplace_back(r * std::cos(a), r * std::sin(a));
      }
      meshfix::FaceStore store;
      Polys mesh(store);
      ASSERT_TRUE(Solve(mesh, pts, k45, 1000, kTol)) << c.n << " " << c.noise << " " << seed;
      EXPECT_EQ(CheckShell(mesh, pts, k45, kTol, 1e-9 * 2 * c.r), "") << c.n << " " << c.noise << " " << seed;
    }
  }
}

// Stars of corners at radius R and 0.9 R in turn, typed to 9 decimals or not. Every edge's line
// touches one circle, so the roof is a pyramid whose apex stands at that circle's radius; rounded,
// the apex crowds hundreds of events within a few tolerances, which made runaways, refusals and
// shells open at the apex. Rounding moves the lines by up to about 1e-8 at the centre, and the
// apex, where they meet best, by far less.
TEST(RoofSolver, RegularStarsCloseAtTheirApex) {
  struct Case {
    int n;
    std::vector<double> radii;
  };
  // 4,096 corners where they were left open (5) and ran away (20): the sanitized solve and
  // check take about a second each.
  const std::vector<double> all{1, 5, 10, 20, 50, 100, 128, 500, 1000};
  for (Case const& c : {Case{64, all}, Case{256, all}, Case{1024, all}, Case{4096, {5, 20}}}) {
    for (double r : c.radii) {
      for (bool rounded : {true, false}) {
        std::vector<V2> pts;
        const double apex = RegularStar(c.n, r, rounded, pts);
        SCOPED_TRACE(std::to_string(c.n) + " corners, radius " + std::to_string(r) + (rounded ? ", rounded" : ""));
        meshfix::FaceStore store;
        Polys mesh(store);
        ASSERT_TRUE(Solve(mesh, pts, k45, 100000, kTol));
        EXPECT_EQ(CheckShell(mesh, pts, k45, kTol), "");
        EXPECT_NEAR(TopOf(mesh), apex, 1e-9 * r);
      }
    }
  }
}

// The same stars with a wing in place of 64 corners: the crowd at the apex is a run of the
// outline, not all of it, and the wing's faces go on past the apex. Rounded, the runs ran away
// (radius 50) or left the roof open (5 and 1,000).
TEST(RoofSolver, StarWithAWingClosesAtTheStarsApex) {
  const int n = 1024, gap = 64;
  for (double r : {5.0, 50.0, 1000.0}) {
    for (bool rounded : {true, false}) {
      std::vector<V2> star, pts;
      const double apex = RegularStar(n, r, rounded, star);
      // The wing stands 0.3 r out from the middle half of the chord across the gap.
      const V2 a = star[0], b = star[gap], d = (b - a) * (1 / (b - a).Length()), out(d.y, -d.x);
      pts.push_back(a);
      for (V2 q : {a + (b - a) * 0.25, a + (b - a) * 0.25 + out * (0.3 * r), a + (b - a) * 0.75 + out * (0.3 * r),
                   a + (b - a) * 0.75})
        pts.push_back(Typed(q, rounded));
      pts.insert(pts.end(), star.begin() + gap, star.end());
      SCOPED_TRACE("radius " + std::to_string(r) + (rounded ? ", rounded" : ""));
      meshfix::FaceStore store;
      Polys mesh(store);
      ASSERT_TRUE(Solve(mesh, pts, k45, 100000, kTol));
      EXPECT_EQ(CheckShell(mesh, pts, k45, kTol), "");
      EXPECT_LE(ApexMiss(mesh, apex), 1e-9 * r);
    }
  }
}

// Star-shaped outlines of 2,611 corners 0.12 across with seeded spikes, typed to 9 decimals:
// the sliver faces along their spikes may start at a reflex corner, and the polygons made of
// them came out upside down, leaving the roof open.
TEST(RoofSolver, SpikyStarFacesStayUpAsPolygons) {
  for (uint64_t seed : {6, 33}) {
    RoofRand rnd(seed);
    std::vector<V2> pts;
    const int n = 2611;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * (k + 0.8 * rnd.Unit()) / n, r = 0.06 * (0.3 + 0.7 * rnd.Unit());
      pts.emplace_back(std::round(r * std::cos(a) * 1e9) / 1e9, std::round(r * std::sin(a) * 1e9) / 1e9);
    }
    for (bool reversed : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (reversed ? ", reversed" : ""));
      meshfix::FaceStore store;
      Polys mesh(store);
      ASSERT_TRUE(Solve(mesh, pts, k45, 100000, kTol, reversed));
      EXPECT_EQ(CheckShell(mesh, pts, k45, kTol), "");
      mesh.FSurfToPolys();
      EXPECT_EQ(PolygonsFacingDown(mesh, 1), 0);  // the footprint comes first
    }
  }
}

}  // namespace roof_solver_test
