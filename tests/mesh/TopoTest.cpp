/*
 * Builds small meshes and checks the tables that lead from a point to the polygons or surfaces
 * using it, and the neighbour queries answered from them. PolMesh and SurfMesh each hold a point
 * store, the shapes on it and the topology over both; tests fill the stores, build the tables and
 * then ask. The tables do not follow later edits by themselves, so entries are rebuilt, added or
 * removed by explicit calls, and one long mixed run compares the polygon lists with a plain model.
 * The last test, on normals, needs no tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MeshFixtures.h"
#include "mesh/PolTopo.h"
#include "mesh/SurfTopo.h"

namespace topo_test {

using namespace meshfix;

namespace {

// topo works on the stores beside it, so pols and pts are declared first. Points lie on a grid
// three wide: point 5 is at (2, 1).
struct PolMesh {
  Points<double> pts;
  Container<Pol> pols;
  PolTopo<double, Pol> topo{pols, pts};

  explicit PolMesh(int nPnts) {
    for (int i = 0; i < nPnts; ++i) pts.AddNewPoint(Vec3<double>(i % 3, i / 3, 0), nPnts);
  }
  int Add(std::initializer_list<int> ids) {
    pols.AddOwned(new Pol(pts, Ids(ids)), 4);
    return pols.count - 1;
  }
};

// A 3 x 3 grid of points, 2 x 2 quads; quad r * 2 + c has lower left corner r * 3 + c.
void Grid2x2(PolMesh& m) {
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      // For r = 1, c = 0: a = 3 and the quad is 3 4 7 6. Point 4, the centre, is a corner of all
      // four quads, which the queries rely on.
      int a = r * 3 + c;
      m.Add({a, a + 1, a + 4, a + 3});
    }
  m.topo.AllocPntPolI();
}

}  // namespace

TEST(PolTopo, EdgesAcrossPolygons) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> pols;
    int nPnts;
    // Polygon and edge number; edge e runs from the point at position e to the next one, so {0, 1}
    // on 0 1 2 is the edge 1-2.
    PE edge;
    int across;                  // PolEdgIncidPol
    std::vector<int> incident;  // PolEdgIncidPolys, sorted
  };
  const Case cases[] = {
      {"two triangles, shared edge", {{0, 1, 2}, {2, 1, 3}}, 4, {0, 1}, 1, {0, 1}},
      {"two triangles, boundary edge", {{0, 1, 2}, {2, 1, 3}}, 4, {0, 0}, -1, {0}},
      {"three polygons on one edge", {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, 5, {0, 0}, -1, {0, 1, 2}},
      // Outline 0 1 2 3, hole 4 5 6 7 hung on the bridge 0-4, run once each way.
      {"bridge edge", {{0, 1, 2, 3, 0, 4, 5, 6, 7, 4}}, 8, {0, 4}, -1, {}},
      {"ten polygons on one edge",
       {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {1, 0, 5}, {0, 1, 6}, {1, 0, 7}, {0, 1, 8}, {1, 0, 9}, {0, 1, 10}, {1, 0, 11}},
       12, {4, 0}, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    PolMesh m(c.nPnts);
    for (const auto& p : c.pols) {
      DynamicArray<int> ids;
      for (int v : p) ids.Add(v, 8);
      m.pols.AddOwned(new Pol(m.pts, ids), 4);
    }
    m.topo.AllocPntPolI();
    EXPECT_EQ(m.topo.PolEdgIncidPol(c.edge), c.across) << c.name;
    DynamicArray<int> inc;
    m.topo.PolEdgIncidPolys(c.edge, inc);
    std::vector<int> got = Vec(inc);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.incident) << c.name;
  }
}

TEST(PolTopo, BridgeCountsOnlyWithoutUnique) {
  PolMesh m(8);
  m.Add({0, 1, 2, 3, 0, 4, 5, 6, 7, 4});
  m.topo.AllocPntPolI();
  DynamicArray<SIEP> all, unique;
  m.topo.TwoPntIncidPolys(0, 4, all, false);
  m.topo.TwoPntIncidPolys(0, 4, unique, true);
  ASSERT_EQ(all.count, 2);
  // Point 0's list in order: position 0 meets 4 -> 0 (edge 9, against a -> b), position 4 meets 0 -> 4.
  EXPECT_EQ(all.items[0], (SIEP{0, 0, 9, 1}));
  EXPECT_EQ(all.items[1], (SIEP{0, 0, 4, 0}));
  // unique drops a polygon that meets the two points more than once, rather than keeping one of
  // its uses: both are in polygon 0, so nothing is left.
  EXPECT_EQ(unique.count, 0);
}

TEST(PolTopo, GridQueries) {
  PolMesh m(9);
  Grid2x2(m);
  EXPECT_EQ(m.topo.FindNPntSharedPol(Ids({4, 5, 8, 7})), 3);
  EXPECT_EQ(m.topo.FindNPntSharedPol(Ids({0, 2})), -1) << "points of two different quads";
  EXPECT_EQ(m.topo.FindNPntSharedPol(Ids({})), -1);
  EXPECT_EQ(m.topo.FindNPntSharedPol(Ids({4})), 0) << "first candidate of the point's list";

  DynamicArray<int> nb;
  // Neighbours are those joined by an edge: 1, 3, 5 and 7, while 0, 2, 6 and 8 share only a quad
  // with point 4.
  m.topo.PntIncidPnts(4, nb);
  EXPECT_EQ(Vec(nb), (std::vector<int>{1, 3, 5, 7}));
  DynamicArray<int> polsNb = Ids({9});
  m.topo.PolIncidPolys(0, polsNb);
  EXPECT_EQ(Vec(polsNb), (std::vector<int>{9, 1, 2, 3})) << "appended sorted after what out held";
  EXPECT_TRUE(m.topo.IsPolConnectedPol(0, 3)) << "corner 4 only";
  EXPECT_TRUE(m.topo.IsTopoPol(0));
  DynamicArray<int> at;
  EXPECT_EQ(m.topo.PntInPolIncid(at, 4, 3), 1);
  EXPECT_EQ(at.items[0], 0);
  DynamicArray<int> polys = Ids({2});
  m.topo.PntIncidPolys(4, polys);
  EXPECT_EQ(Vec(polys), (std::vector<int>{2, 0, 1, 3})) << "a polygon already in out is skipped";
}

TEST(PolTopo, IncrementalUpkeep) {
  PolMesh m(9);
  Grid2x2(m);
  // Only the table forgets quad 0; the polygon itself stays in pols, which is why PolCount is
  // still 4 and AddPolPntPolI can enter it again below.
  m.topo.RemovePol(0);
  EXPECT_EQ(m.topo.pntPols.items[4]->count, 3);
  EXPECT_FALSE(m.topo.IsPolConnectedPol(1, 0));
  EXPECT_EQ(m.topo.PolEdgIncidPol(PE{1, 3}), -1) << "quad 0 is gone from the shared edge";
  // A new point grows the table; the existing lists keep their entries.
  m.pts.AddNewPoint(Vec3<double>(9, 9, 0), 1);
  const DynamicArray<PPI>* kept = m.topo.pntPols.items[4];
  m.topo.AllocPntPolI(Ids({}));
  EXPECT_EQ(m.topo.pntPols.count, 10);
  EXPECT_EQ(m.topo.pntPols.items[4], kept);
  EXPECT_EQ(kept->count, 3);
  m.topo.AddPolPntPolI(0);
  EXPECT_EQ(m.topo.PolEdgIncidPol(PE{1, 3}), 0);
  EXPECT_EQ(m.topo.PolCount(), 4);
  EXPECT_EQ(m.topo.PolPntCount(2), 4);
}

// Building, removing, appending and emptying in a long mixed run, against a plain model of the
// lists: every list keeps its entries and their order whichever way it was filled.
TEST(PolTopo, ListsFollowEveryUpdate) {
  PolMesh m(12);
  // The eighth shape has point 4 twice, so entering it adds two entries to that point's list and
  // removing it must take both.
  const std::vector<std::vector<int>> shapes = {
      {0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}, {6, 7, 10, 9}, {7, 8, 11, 10},
      {0, 4, 8}, {2, 4, 6, 4}, {9, 10, 11}, {0, 1, 2, 5, 8, 11, 10, 9, 6, 3},
  };
  for (const auto& sh : shapes) {
    DynamicArray<int> ids;
    for (int v : sh) ids.Add(v, 8);
    m.pols.AddOwned(new Pol(m.pts, ids), 4);
  }
  m.pols.Replace(nullptr, 3);  // an empty slot is skipped by every build

  std::vector<std::vector<PPI>> want;
  auto add = [&](int pol) {
    const Pol* p = m.pols.items[pol];
    for (int k = 0; p && k < p->points.count; ++k)
      if (p->points.items[k] < int(want.size())) want[size_t(p->points.items[k])].push_back(PPI{pol, k});
  };
  auto remove = [&](int pol) {
    const Pol* p = m.pols.items[pol];
    for (int k = 0; p && k < p->points.count; ++k) {
      std::vector<PPI>& l = want[size_t(p->points.items[k])];
      // From the back, with the last entry moved into the gap: taking 0 out of [0 1 2] leaves [2
      // 1]. The entry moved in was already looked at, so none is missed, and the table must come
      // out in the same order.
      for (int j = int(l.size()) - 1; j >= 0; --j)
        if (l[size_t(j)].pol == pol) {
          l[size_t(j)] = l.back();
          l.pop_back();
        }
    }
  };
  auto check = [&](int step) {
    ASSERT_EQ(m.topo.pntPols.count, int(want.size())) << "step " << step;
    for (size_t p = 0; p < want.size(); ++p) {
      const DynamicArray<PPI>& l = *m.topo.pntPols.items[p];
      std::vector<std::pair<int, int>> got, exp;
      for (int i = 0; i < l.count; ++i) got.emplace_back(l.items[i].pol, l.items[i].pos);
      for (const PPI& e : want[p]) exp.emplace_back(e.pol, e.pos);
      ASSERT_EQ(got, exp) << "step " << step << ", point " << p;
    }
  };

  // A fixed seed gives the same steps in every run, so a failing step can be repeated. The low
  // eight bits are dropped because they repeat soonest in such a generator.
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const int nPols = m.pols.count;
  for (int step = 0; step < 400; ++step) {
    const int pol = int(next(uint32_t(nPols)));
    // Growing the point store, case 5, can be drawn only at every fiftieth step, eight times at
    // most in 400.
    switch (next(step % 50 == 0 ? 6u : 5u)) {
      case 0:  // a whole build on top of what the lists hold
        want.resize(size_t(m.pts.Count()));
        m.topo.AllocPntPolI();
        for (int i = 0; i < nPols; ++i) add(i);
        break;
      case 1: {  // a build of a few polygons, one of them twice
        // Polygon 99 does not exist and must be passed over, so the model adds just the first
        // three; pol is entered twice, as a build does not check for entries already there.
        DynamicArray<int> list = Ids({pol, (pol + 3) % nPols, pol, 99});
        want.resize(size_t(m.pts.Count()));
        m.topo.AllocPntPolI(list);
        for (int k = 0; k < 3; ++k) add(list.items[k]);
        break;
      }
      case 2:
        if (m.topo.pntPols.count == 0) break;
        m.topo.AddPolPntPolI(pol);
        add(pol);
        break;
      case 3:
        // Before the first build and after a reset there are no lists; remove would then index an
        // empty want.
        if (m.topo.pntPols.count == 0) break;
        m.topo.RemovePol(pol);
        remove(pol);
        break;
      case 4:
        m.topo.pntPols.Reset();
        want.clear();
        break;
      case 5:  // the table follows a growing point store on its next build
        m.pts.AddNewPoint(Vec3<double>(step, 0, 1), 1);
        break;
    }
    check(step);
    // A fatal assertion in check leaves only the lambda, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
}

namespace {

struct SurfMesh {
  Points<double> pts;
  Container<Surf> surfs;
  SurfTopo<double, Surf, BaseSegment<double>> topo{surfs, pts};

  explicit SurfMesh(int n) {
    for (int i = 0; i < n; ++i) pts.AddNewPoint(Vec3<double>(i, i * i, 0), n);
  }
  void Add(Surf* s) { surfs.AddOwned(s, 4); }
  // Both tables are made from the surfaces present now, so this follows the last Add; a point
  // added later leaves them out of date.
  void Build() {
    topo.AllocPntSurfI();
    topo.AllocEdges();
  }
};

}  // namespace

TEST(SurfTopo, UniqueEdgesAndTheirUses) {
  SurfMesh m(8);
  m.Add(TestSurf::Lines(m.pts, {0, 1, 2, 3}));
  m.Add(TestSurf::Lines(m.pts, {1, 0, 4, 5}));
  m.Build();
  EXPECT_EQ(m.topo.edges.count, 7) << "edge 0-1 once for both squares";

  LineSegment<double> rev(m.pts, 1, 0), fw(m.pts, 0, 1), open(m.pts, 1, 2), none(m.pts, 0, 2);
  // The answer is the unique edge's number and the direction: 0 as stored, 1 the other way, and -1
  // for both when there is no such edge.
  IdxItem<e_Order> f = m.topo.FindEdg(rev);
  EXPECT_EQ(f.index, 0);
  EXPECT_EQ(int(f.value), 1) << "stored the other way";
  EXPECT_EQ(int(m.topo.FindEdg(fw).value), 0);
  IdxItem<e_Order> n = m.topo.FindEdg(none);
  EXPECT_EQ(n.index, -1);
  EXPECT_EQ(int(n.value), -1);

  EXPECT_FALSE(m.topo.IsOpenEdg(fw));
  EXPECT_TRUE(m.topo.IsOpenEdg(open));
  DynamicArray<SIEO> uses;
  m.topo.EdgPntIncidNurbs(uses, fw);
  ASSERT_EQ(uses.count, 2);
  EXPECT_EQ(uses.items[0], (SIEO{0, 0, 0, 0}));
  EXPECT_EQ(uses.items[1], (SIEO{1, 0, 0, 1}));

  // Nothing into a non-empty list, nothing from a table of another point count.
  m.topo.EdgPntIncidNurbs(uses, fw);
  EXPECT_EQ(uses.count, 2);
  m.pts.AddNewPoint(Vec3<double>(), 1);
  DynamicArray<SIEO> stale;
  m.topo.EdgPntIncidNurbs(stale, fw);
  EXPECT_EQ(stale.count, 0);
  EXPECT_TRUE(m.topo.IsOpenEdg(fw)) << "an unbuilt table finds no uses";
}

TEST(SurfTopo, NeighboursAndSelections) {
  SurfMesh m(8);
  m.Add(TestSurf::Lines(m.pts, {0, 1, 2, 3}));
  m.Add(TestSurf::Lines(m.pts, {1, 0, 4, 5}));
  m.Add(TestSurf::Lines(m.pts, {6, 7, 6}));  // apart from the others
  m.Build();

  DynamicArray<SIEO> across;
  EXPECT_TRUE(m.topo.SurfEdgIncidNurbs(across, 0, 0, 0, true));
  ASSERT_EQ(across.count, 1);
  EXPECT_EQ(across.items[0].surf, 1);
  // The same square turned the other way round no longer agrees with its neighbour.
  static_cast<TestSurf*>(m.surfs.items[1])->orients[0] = 0;
  across.count = 0;
  m.topo.SurfEdgIncidNurbs(across, 0, 0, 0, true);
  EXPECT_EQ(across.count, 0);
  across.count = 0;
  // Without the demand for agreeing directions the neighbour is found again; the list is emptied
  // before each call so that a result stands alone.
  m.topo.SurfEdgIncidNurbs(across, 0, 0, 0, false);
  EXPECT_EQ(across.count, 1);

  DynamicArray<int> group;
  // The group spreads over shared edges from the given surface, which stays first; surface 2
  // shares none and is left out.
  m.topo.SurfConnectNurbs(group, Ids({1}));
  EXPECT_EQ(Vec(group), (std::vector<int>{1, 0}));
  EXPECT_TRUE(m.topo.IsTopoSurf(0));
  EXPECT_FALSE(m.topo.IsTopoSurf(2));

  DynamicArray<SIEO> two;
  m.topo.TwoPntIncidNurbs(0, 1, two);
  ASSERT_EQ(two.count, 2);
  EXPECT_EQ(two.items[0], (SIEO{0, 0, 0, 0})) << "the first square's edge 0 -> 1";
  EXPECT_EQ(two.items[1], (SIEO{1, 0, 0, 1})) << "the second square's edge 1 -> 0";
  DynamicArray<SIEP> unique;
  m.topo.PntIncidUniqueNurbs(0, unique);
  EXPECT_EQ(unique.count, 2) << "one incidence per surface";

  DynamicArray<IdxItem<e_Order>> at1;
  EXPECT_TRUE(m.topo.PntIncidEdg(at1, 1, -1));
  EXPECT_EQ(at1.count, 3) << "0-1 ends there, 1-2 and 1-4 start there";
  DynamicArray<bool> sel;
  m.topo.ExportEdgSel(sel, Ids({1}));
  int flagged = 0;
  for (int k = 0; k < sel.count; ++k) flagged += sel.items[k];
  EXPECT_EQ(flagged, 4);
  EXPECT_TRUE(sel.items[0]) << "the shared edge";

  SObject<BaseSegment<double>> seg;
  m.topo.ExportEdgNSeg(seg, MakeIdxOrder(0, 1));
  ASSERT_TRUE(seg.object);
  EXPECT_EQ(seg.object->Pnt(0), 1) << "order 1 starts at the unique edge's last point";
  Container<BaseSegment<double>> around;
  m.topo.PntIncidEdgSeg(0, around);
  EXPECT_EQ(around.count, 3) << "0-1 (both squares), 0-3 and 0-4, each once";
}

TEST(SurfTopo, OpenNurbsEdgeRegistersAllButItsLastPoint) {
  SurfMesh m(5);
  TestSurf* s = new TestSurf(m.pts);
  DynamicArray<double> w;
  // 0 and 1 are the ends and 4 the inner control point. Each edge enters its points but the last,
  // so the closed ring 0 4 1 2 has every point once.
  s->AddSeg(0, new NurbsSegment<double>(m.pts, Ids({0, 4, 1}), w, 2, false));
  s->AddSeg(0, new LineSegment<double>(m.pts, 1, 2));
  s->AddSeg(0, new LineSegment<double>(m.pts, 2, 0));
  m.Add(s);
  m.Build();
  ASSERT_EQ(m.topo.pntSurfs.items[4]->count, 1);
  EXPECT_EQ(m.topo.pntSurfs.items[4]->items[0], (SIEP{0, 0, 0, 1}));
  ASSERT_EQ(m.topo.pntSurfs.items[1]->count, 1) << "the NURBS edge leaves its last point to the next edge";
  EXPECT_EQ(m.topo.pntSurfs.items[1]->items[0], (SIEP{0, 0, 1, 0}));
}

TEST(SurfTopo, WalksAlongAGroupBoundary) {
  SurfMesh m(6);
  m.Add(TestSurf::Lines(m.pts, {0, 1, 2, 3}));
  m.Add(TestSurf::Lines(m.pts, {1, 4, 5, 2}));
  m.Build();
  LineSegment<double> e01(m.pts, 0, 1), e14(m.pts, 1, 4), e12(m.pts, 1, 2);
  int u01 = m.topo.FindEdg(e01).index, u14 = m.topo.FindEdg(e14).index, u12 = m.topo.FindEdg(e12).index;

  IdxItem<e_Order> next;
  SIEO at = m.topo.CalcNextSurfEdgI(next, MakeIdxOrder(u01, 0), SIEO{0, 0, 0, 0});
  EXPECT_EQ(next.index, u12);
  EXPECT_EQ(at.edg, 1);

  Container<SIEO> uses;
  for (int u = 0; u < m.topo.edges.count; ++u) {
    // An inner edge, with two uses, keeps its empty record; only edges with a single use, the
    // outer boundary, name one.
    SIEO& s = uses.AddEmptyM(8);
    DynamicArray<SIEO> all;
    m.topo.EdgPntIncidNurbs(all, *m.topo.edges.items[u]);
    if (all.count == 1) s = all.items[0];
  }
  // Both squares carry the same group value, which makes 1-2 an inner edge to cross, though
  // CalcNextSurfEdgI just above stops on it.
  DynamicArray<int> group = Ids({0, 0});
  IdxItem<e_Order> reached = m.topo.CalcNextGrEdg(MakeIdxOrder(u01, 0), uses, group);
  EXPECT_EQ(reached.index, u14) << "across the inner edge 1-2 into the second square";
  EXPECT_EQ(int(reached.value), 0);
}

// The result is not a unit vector but the one whose product with each face normal is 1, so a step
// along it moves the same distance off every face: (1, 0, 0) and (0, 0, 1) give (1, 0, 1), of
// length sqrt(2).
TEST(SurfTopo, ObjectNormalKeepsUnitDistance) {
  struct Case {
    const char* name;
    std::vector<Vec3<double>> normals;
    Vec3<double> want;
  };
  // Makes (r, 0, r) a unit vector; four of these around z need a length of sqrt(2), as r * sqrt(2)
  // = 1.
  const double r = 1 / std::sqrt(2.0);
  const Case cases[] = {
      {"one face", {{0, 0, 1}}, {0, 0, 1}},
      {"two faces at 90 degrees", {{1, 0, 0}, {0, 0, 1}}, {1, 0, 1}},
      {"a repeated direction counts once", {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {1, 0, 1}},
      {"cube corner", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 1, 1}},
      {"four faces around z at 45 degrees", {{r, 0, r}, {0, r, r}, {-r, 0, r}, {0, -r, r}}, {0, 0, std::sqrt(2.0)}},
  };
  SurfMesh m(1);
  for (const Case& c : cases) {
    Container<Pair<SIEP, BRay<double>>> normals;
    for (const auto& n : c.normals) normals.AddEmptyM(4).second = BRay<double>(Vec3<double>(5, 6, 7), n);
    BRay<double> out;
    m.topo.CalcPntObjNorm(out, normals, 0);
    EXPECT_EQ(out.origin, (Vec3<double>(5, 6, 7))) << c.name;
    EXPECT_NEAR((out.dir - c.want).Length(), 0, 1e-12) << c.name;
    for (const auto& n : c.normals) EXPECT_NEAR(out.dir.Dot(n), 1, 1e-12) << c.name << ": unit distance from every face";
  }
  BRay<double> untouched(Vec3<double>(1, 2, 3), Vec3<double>(4, 5, 6));
  m.topo.CalcPntObjNorm(untouched, Container<Pair<SIEP, BRay<double>>>(), 0);
  EXPECT_EQ(untouched.dir, (Vec3<double>(4, 5, 6)));
}

}  // namespace topo_test
