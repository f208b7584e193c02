#include <gtest/gtest.h>

#include "OpsFixtures.h"

namespace polys_transf_test {

using namespace opsfix;
using meshfix::FaceStore;
using meshfix::Ids;

namespace {

CSys<double> Frame(V3 o, V3 i, V3 j, V3 k) {
  CSys<double> cs;
  cs.O = o;
  cs.I = i;
  cs.J = j;
  cs.K = k;
  return cs;
}

// The unit square facing +z and the L-shaped hexagon beside it (sharing the edge x = 1,
// 0 <= y <= 1), the hexagon listed from its reflex corner (2, 1) and facing +z or -z.
void SquareAndL(Polys& m, bool lUp) {
  const int a = NewPnt(m, V3(0, 0, 0)), b = NewPnt(m, V3(1, 0, 0)), c = NewPnt(m, V3(1, 1, 0)), d = NewPnt(m, V3(0, 1, 0));
  AddIds(m, {a, b, c, d});
  const int e = NewPnt(m, V3(3, 0, 0)), f = NewPnt(m, V3(3, 2, 0)), g = NewPnt(m, V3(2, 2, 0)), h = NewPnt(m, V3(2, 1, 0));
  if (lUp)
    AddIds(m, {h, c, b, e, f, g});
  else
    AddIds(m, {h, g, f, e, b, c});
}

}  // namespace

TEST(PolysTransf, RightHandedFrameReversesPolygonsAndUv) {
  // The program's own frames are left-handed: Z along Cross(X, Y) = (0, 0, -1) here.
  struct Case {
    V3 k;
    bool reversed;
  };
  for (Case c : {Case{V3(0, 0, -1), false}, Case{V3(0, 0, 1), true}}) {
    FaceStore s;
    Polys m(s);
    AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    m.insts.AddOwned(new ShpInst(), 1);
    TagUv(m);
    m.TransfRightCStoPlatfCS(Frame(V3(5, 0, 0), V3(1, 0, 0), V3(0, 1, 0), c.k));
    EXPECT_EQ(List(m, 0), c.reversed ? (std::vector<int>{0, 3, 2, 1}) : (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(m.pnts.Pos(1), V3(6, 0, 0));
    EXPECT_EQ(m.insts.items[0]->cs.O, V3(5, 0, 0)) << "instances are mapped too";
    EXPECT_EQ(m.pols.items[0]->box.min, V3(5, 0, 0));
    ExpectUvAligned(m, 10);  // the values were taken before the move: compare the reversal only
    const UVMapD& map = *m.uvMaps.items[0];
    EXPECT_EQ(map.values.items[map.pols.items[0]->items[1]].x, c.reversed ? 0 : 1);
  }
}

TEST(PolysTransf, MovesAndScales) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  AddLoop(m, {V3(2, 0, 2), V3(3, 0, 2), V3(3, 1, 3)});
  for (int p = 0; p < 6; ++p) {
    m.pnts.pnts.items[p].state = kPntStateElem;
    m.pnts.pnts.items[p].elemPntI = p;
  }
  m.Move(V3(1, 0, 0));
  EXPECT_EQ(m.pnts.Pos(0), V3(1, 0, 0));
  EXPECT_EQ(m.pnts.pnts.items[0].state, kPntStateNew);
  EXPECT_EQ(m.pnts.pnts.items[0].elemPntI, -1);
  EXPECT_EQ(m.pols.items[0]->box.min, V3(1, 0, 0));

  // Uniform scale by -2 in a frame at (0, 0, 1): x and y mirror, z keeps its direction.
  const CSys<double> cs = Frame(V3(0, 0, 1), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1));
  m.ScaleLast(cs, -2, 2, 1, 3);
  EXPECT_EQ(m.pnts.Pos(3), V3(-6, 0, 3));
  EXPECT_EQ(m.pnts.Pos(5), V3(-8, -2, 5));
  EXPECT_EQ(m.pols.items[1]->box.min, V3(-8, -2, 3));
  m.ScaleLast(cs, 3, 0, 0, 1);  // along X only
  EXPECT_EQ(m.pnts.Pos(5), V3(-24, -2, 5));
  m.ScaleLast(cs, 3, 7, 0, 1);  // no such type
  EXPECT_EQ(m.pnts.Pos(5), V3(-24, -2, 5));
}

TEST(PolysTransf, FlipAndMirrorReverseListsWithUv) {
  FaceStore s;
  Polys m(s);
  SquareAndL(m, true);
  TagUv(m);
  m.topoPol.AllocPntPolI();
  DynamicArray<int> one = Ids({1});
  m.FlipPolysUV(one);
  EXPECT_LT(Facing(m, 1).z, 0);
  EXPECT_GT(Facing(m, 0).z, 0);
  EXPECT_TRUE(m.topoPol.IsAlloc());
  ExpectUvAligned(m);
  m.FlipPolysUV();
  EXPECT_GT(Facing(m, 1).z, 0);
  EXPECT_LT(Facing(m, 0).z, 0);
  EXPECT_FALSE(m.topoPol.IsAlloc());
  ExpectUvAligned(m);
  m.Align(V3(0, 0, 1));
  EXPECT_GT(Facing(m, 0).z, 0);
  EXPECT_GT(Facing(m, 1).z, 0);
  ExpectUvAligned(m);
  // Mirroring in the plane x = 0 turns the faces inside out; the flip that follows turns them back.
  m.Mirror(Frame(V3(), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)), V3(0, 0, 0), V3(0, 1, 0));
  EXPECT_EQ(m.pnts.Pos(1), V3(-1, 0, 0));
  EXPECT_GT(Facing(m, 0).z, 0);
  EXPECT_GT(Facing(m, 1).z, 0);
  EXPECT_EQ(m.pols.items[1]->box.min.x, -3);
}

}  // namespace polys_transf_test
