#include <gtest/gtest.h>

#include <algorithm>

#include "OpsFixtures.h"

namespace polys_reduce_test {

using namespace opsfix;
using meshfix::FaceStore;
using meshfix::Ids;

namespace {

constexpr double kAngle = 0.01;

// Two unit quads side by side over six points (0 1 2 / 3 4 5 from the bottom row up); the
// right one tilted about the shared edge by fold radians.
void TwoQuads(Polys& m, double fold) {
  for (double x : {0.0, 1.0}) {
    NewPnt(m, V3(x, 0, 0));
    NewPnt(m, V3(x, 1, 0));
  }
  NewPnt(m, V3(1 + std::cos(fold), 0, std::sin(fold)));
  NewPnt(m, V3(1 + std::cos(fold), 1, std::sin(fold)));
  AddIds(m, {0, 2, 3, 1});
  AddIds(m, {2, 4, 5, 3});
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(PolysReduce, CoplanarQuadsBecomeOneQuad) {
  FaceStore s;
  Polys m(s);
  TwoQuads(m, 0);
  TagUv(m);
  m.ReducePolysUV(true, true, kAngle);
  ASSERT_EQ(m.pols.count, 1);
  EXPECT_EQ(Sorted(List(m, 0)), (std::vector<int>{0, 1, 4, 5})) << "the shared edge's ends lie on straight runs";
  EXPECT_GT(Facing(m, 0).z, 0);
  ExpectUvAligned(m);
}

TEST(PolysReduce, FoldsSelectionStatesAndOutsideUsersKeepPolygonsApart) {
  {  // steeper than the angle
    FaceStore s;
    Polys m(s);
    TwoQuads(m, 0.1);
    m.ReducePolysUV(true, true, kAngle);
    EXPECT_EQ(m.pols.count, 2);
  }
  {  // one selected, one not
    FaceStore s;
    s.AddFace({0, 2, 3, 1});
    s.AddFace({2, 4, 5, 3});
    s.selected = {true, false};
    Polys m(s);
    TwoQuads(m, 0);
    m.pols.items[0]->elem = 0;
    m.pols.items[1]->elem = 1;
    m.ReducePolysUV(true, true, kAngle);
    EXPECT_EQ(m.pols.count, 2);
    s.selected = {true, true};
    m.ReducePolysUV(true, true, kAngle);
    EXPECT_EQ(m.pols.count, 1);
  }
  {  // point 2 is also used by an element outside the mesh
    FaceStore s;
    s.AddFace({0, 2, 3, 1});
    s.AddFace({2, 4, 5, 3});
    s.AddFace({2, 9, 8});
    s.pntElems.AddEmptyM(1).AddArray(Ids({0, 1, 2}));
    Polys m(s);
    TwoQuads(m, 0);
    m.pols.items[0]->elem = 0;
    m.pols.items[1]->elem = 1;
    m.pnts.pnts.items[2].elemPntI = 0;
    TagUv(m);
    m.ReducePolysUV(true, true, kAngle);
    ASSERT_EQ(m.pols.count, 1);
    EXPECT_EQ(Sorted(List(m, 0)), (std::vector<int>{0, 1, 2, 4, 5}));
    ExpectUvAligned(m);
  }
}

// A reduced polygon stands for its sources: it keeps their element, sketch colour and material,
// whether it was merged (and its straight runs then dropped) or only had its runs dropped.
TEST(PolysReduce, ReducedPolygonsKeepTheirSourcesAttributes) {
  struct Case {
    const char* what;
    bool merged;
  } cases[] = {{"merged", true}, {"straight run dropped", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaceStore s;
    Polys m(s);
    if (c.merged)
      TwoQuads(m, 0);
    else
      AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
    for (int k = 0; k < m.pols.count; ++k) m.pols.items[k]->SetElemSketchMat(3, 4, 5, 6);
    m.ReducePolysUV(true, true, kAngle);
    ASSERT_EQ(m.pols.count, 1);
    const Pol& p = *m.pols.items[0];
    EXPECT_EQ(p.points.count, 4);
    EXPECT_EQ(p.elem, 3);
    EXPECT_EQ(p.sketch, 4);
    EXPECT_EQ(p.mat, 5);
    EXPECT_EQ(p.spare, 6);
  }
}

TEST(PolysReduce, InPlaceAppendsReducedPolygonsAfterTheUntouched) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});  // 1 on a straight run
  AddLoop(m, {V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0)});
  AddLoop(m, {V3(9, 0, 0), V3(9, 1, 0)});  // two points: deleted when merging
  TagUv(m);
  m.ReducePolysUV(true, true, kAngle);
  ASSERT_EQ(m.pols.count, 2);
  EXPECT_EQ(List(m, 0), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(Sorted(List(m, 1)), (std::vector<int>{0, 2, 3, 4}));
  ExpectUvAligned(m);
}

TEST(PolysReduce, StraightFirstCornerStillJoinsItsNeighbour) {
  FaceStore s;
  Polys m(s);
  TwoQuads(m, 0);
  const int mid = NewPnt(m, V3(0.5, 0, 0));
  m.pols.items[0]->points = Ids({mid, 2, 3, 1, 0});
  TagUv(m);
  m.ReducePolysUV(true, true, kAngle);
  ASSERT_EQ(m.pols.count, 1);
  EXPECT_EQ(Sorted(List(m, 0)), (std::vector<int>{0, 1, 4, 5}));
  EXPECT_GT(Facing(m, 0).z, 0);
  ExpectUvAligned(m);
}

TEST(PolysReduce, SeparateFormListsReplacedSources) {
  FaceStore s;
  Polys m(s);
  TwoQuads(m, 0);
  AddLoop(m, {V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0)});
  Polys out(s);
  DynamicArray<int> replaced;
  m.ReducePolysUV(out, replaced, false, true, kAngle);
  EXPECT_EQ(Sorted(meshfix::Vec(replaced)), (std::vector<int>{0, 1}));
  ASSERT_EQ(out.pols.count, 1);
  EXPECT_EQ(Sorted(List(out, 0)), (std::vector<int>{0, 1, 2, 3, 4, 5})) << "without point reduction";
  EXPECT_EQ(out.pnts.Count(), m.pnts.Count());
  EXPECT_EQ(m.pols.count, 3) << "the source keeps its polygons";
}

TEST(PolysReduce, GroupWithoutAnOutlineKeepsItsMembers) {
  // Two copies of one triangle fold into nothing when unified: both must stay, not vanish.
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  AddIds(m, {0, 1, 2});
  Polys out(s);
  DynamicArray<int> replaced;
  m.ReducePolysUV(out, replaced, false, true, kAngle);
  EXPECT_EQ(replaced.count, 0);
  m.ReducePolysUV(true, true, kAngle);
  EXPECT_EQ(m.pols.count, 2);
}

}  // namespace polys_reduce_test
