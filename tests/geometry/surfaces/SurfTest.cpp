// The tool surface base: edge export, pick snapping, the most aligned candidate and the
// side-wall rule of extrusions, over the mesh tests' loop surface.

#include <gtest/gtest.h>

#include "geometry/pick/GeomPick.h"
#include "mesh/MeshFixtures.h"
#include "mesh/SurfTopo.h"

namespace surf_test {

using meshfix::TestSurf;

namespace {

// A loop surface with a fixed normal; a zero normal cannot be computed.
class NormSurf : public TestSurf {
 public:
  Vec3<double> n;
  NormSurf(::Points<double> const& pts, Vec3<double> const& normal) : TestSurf(pts), n(normal) {}
  bool CalcNorm(Vec3<double>& out) const override {
    out = n;
    return n.LengthSq() > 0;
  }
};

struct Store {
  ::Points<double> pts;
  Container<Surf> surfs;
  explicit Store(int n) {
    // Ids run along rows of three at unit spacing, with integer division giving the row: point 4
    // lies at (1, 1).
    for (int i = 0; i < n; ++i) pts.AddNewPoint(Vec3<double>(i % 3, i / 3, 0), n);
  }
  // The container owns what is added here. Tests that keep a surface outside it delete it
  // themselves.
  void Add(Surf* s) { surfs.AddOwned(s, 4); }
};

// Lists start and end id of each segment in turn, so one comparison covers order, direction and
// number of edges.
std::vector<int> Ends(Container<BaseSegment<double>> const& segs) {
  std::vector<int> r;
  for (int i = 0; i < segs.count; ++i) r.insert(r.end(), {segs.items[i]->Pnt(0), segs.items[i]->Pnt(1)});
  return r;
}

}  // namespace

TEST(Surf, ExportEdgesSkipsCollapsedEdgesInLoopOrder) {
  Store s(8);
  TestSurf* f = TestSurf::Lines(s.pts, {0, 1, 2, 3});
  // A collapsed edge in each loop: outer 1-1, hole 5-5.
  f->loops.items[0]->items[1]->PM(1)->pntId = 1;
  f->AddSeg(1, new LineSegment<double>(s.pts, 4, 5));
  f->AddSeg(1, new LineSegment<double>(s.pts, 5, 5));
  f->AddSeg(1, new LineSegment<double>(s.pts, 5, 4));
  for (bool newPnt : {false, true}) {
    Container<BaseSegment<double>> out;
    f->ExportEdges(out, newPnt);
    // New points are not stored yet: they carry no id, but their positions.
    if (newPnt) {
      // Three of the four outer edges and two of the three hole edges survive, so there are five
      // segments and ten end ids.
      ASSERT_EQ(out.count, 5);
      EXPECT_EQ(Ends(out), std::vector<int>(10, -1));
      Vec3<double> p;
      // Segment 3 is the first of the hole, from 4 to 5, so its end must lie on point 5.
      out.items[3]->CalcPnt(p, out.items[3]->EndT());
      EXPECT_EQ(p, s.pts.Pos(5));
    } else {
      EXPECT_EQ(Ends(out), (std::vector<int>{0, 1, 2, 3, 3, 0, 4, 5, 5, 4}));
    }
    // Copies, not the surface's own segments.
    for (int i = 0; i < out.count; ++i) EXPECT_NE(out.items[i], f->loops.items[0]->items[0]);
  }
  delete f;
}

TEST(Surf, SnapPickToCenterTakesTheMiddleOfTheEdgeRange) {
  Store s(6);
  TestSurf* f = TestSurf::Lines(s.pts, {0, 1, 2});
  // The arc replaces edge 2, which runs from point 2 back to 0, so its control points start and
  // end there to keep the loop closed.
  DynamicArray<int> ids = meshfix::Ids({2, 3, 4, 0});
  DynamicArray<double> w;
  auto* arc = new NurbsSegment<double>(s.pts, ids, w, 2, false);
  arc->knot.Reset();
  arc->knot.degree = 2;
  // Degree 2 with four points needs seven knots, and the valid range runs from knot 2 to knot 4,
  // here 2 to 6. Its middle is 4, which differs from both the usual 0.5 and the inner knot 3.
  for (double k : {2.0, 2.0, 2.0, 3.0, 6.0, 6.0, 6.0}) arc->knot.Add(k, 8);
  f->loops.items[0]->Replace(arc, 2);

  struct Case {
    int ih, edg;
    double want;
  };
  // Edge 3 lies past the triangle's three edges, and loops 1 and -1 do not exist. Such picks keep
  // the -7 they were made with.
  for (Case c : {Case{0, 0, 0.5}, Case{0, 2, 4.0}, Case{0, 3, -7.0}, Case{1, 0, -7.0}, Case{-1, 0, -7.0}}) {
    ESurPick<double> pick(0, c.ih, c.edg, -1, -7.0);
    f->SnapPickToCenter(pick);
    EXPECT_DOUBLE_EQ(pick.EdgT(), c.want) << c.ih << " " << c.edg;
  }
  delete f;
}

TEST(Surf, FindMostAlignedSurfI) {
  Store s(3);
  const Vec3<double> up(0, 0, 1);
  for (Vec3<double> n : {Vec3<double>(1, 0, 1), Vec3<double>(-1, 0, 1), Vec3<double>(0, 0.1, 1),
                         Vec3<double>(0, 0, 0), Vec3<double>(0, 0, -1)})
    s.Add(new NormSurf(s.pts, n));

  struct Case {
    std::vector<int> cands;
    // A tie goes to the candidate listed first, which is why 0 and 1 are tried in both orders. A
    // normal facing away still beats having none, and index 7, past the five surfaces, is skipped.
    int want;
  };
  // 0 and 1 are equally far from up; 2 is nearer; 3 has no normal; 4 faces away.
  for (Case const& c : {Case{{}, -1}, Case{{0, 1}, 0}, Case{{1, 0}, 1}, Case{{0, 1, 2}, 2}, Case{{2, 0}, 2},
                        Case{{3, 4}, 4}, Case{{3}, -1}, Case{{7, 1}, 1}}) {
    DynamicArray<SIEO> cands;
    for (int k : c.cands) cands.Add(SIEO{k, 0, 5, 1}, 4);
    SIEO r = Surf::FindMostAlignedSurfI(up, s.surfs, cands);
    if (c.want == -1) {
      EXPECT_EQ(r, (SIEO{-1, -1, -1, -1}));
    } else {
      // The winner comes back as the whole record it was listed with, not only its surface index.
      EXPECT_EQ(r, (SIEO{c.want, 0, 5, 1}));
    }
  }
}

namespace {

// Exposes the side-wall rule of extrusions.
struct WallProbe : TestSurf {
  using TestSurf::WallNeeded;
};

}  // namespace

TEST(Surf, WallNeededWhereExactlyOneSelectedFaceMeetsTheEdge) {
  Store s(6);
  s.Add(TestSurf::Lines(s.pts, {0, 1, 4, 3}));
  s.Add(TestSurf::Lines(s.pts, {1, 2, 5, 4}));
  SurfTopoD topo(s.surfs, s.pts);
  topo.AllocPntSurfI();
  topo.AllocEdges();
  // Faces 0 and 1 both border 1-4 and run it in opposite directions, only face 0 has 0-1, and 0-5
  // joins two stored points without being an edge of either face.
  LineSegment<double> shared(s.pts, 4, 1), outer(s.pts, 0, 1), stray(s.pts, 0, 5);

  struct Case {
    std::vector<bool> sel;
    bool shared, outer, stray;
  };
  for (Case const& c : {Case{{true, true}, false, true, false}, Case{{true, false}, true, true, false},
                        Case{{false, true}, true, false, false}, Case{{false, false}, false, false, false},
                        Case{{true}, true, true, false}, Case{{}, false, false, false}}) {
    // The list may be shorter than the number of surfaces. A face without an entry counts as
    // unselected, so {true} behaves like {true, false}.
    DynamicArray<bool> sel;
    for (bool b : c.sel) sel.Add(b, 2);
    EXPECT_EQ(WallProbe::WallNeeded(topo, sel, shared), c.shared);
    EXPECT_EQ(WallProbe::WallNeeded(topo, sel, outer), c.outer);
    EXPECT_EQ(WallProbe::WallNeeded(topo, sel, stray), c.stray);
  }
}

TEST(Surf, BaseSlotsAnswerNothingAndClearTheirFlags) {
  Store s(3);
  TestSurf* f = TestSurf::Lines(s.pts, {0, 1, 2});
  // Both start true, so finding them false proves that the calls wrote to them.
  bool flag = true, failed = true;
  EXPECT_FALSE(f->FixSingular(flag));
  EXPECT_FALSE(flag);
  EXPECT_FALSE(f->FixDegeneratedNorm(failed));
  EXPECT_FALSE(failed);
  LineSegment<double> seg(s.pts, 0, 1);
  EXPECT_EQ(f->RefineEdge(s.pts, seg, IhPntI{0, 0}), -1) << "0 would name an opposite edge";
  delete f;
}

}  // namespace surf_test
