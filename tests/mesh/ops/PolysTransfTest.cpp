/*
 * Checks the operations that move, scale, flatten, orient and mirror a polygon mesh in place. Each
 * test builds a small mesh, applies an operation and reads back point positions, polygon boxes and
 * the cyclic order of the point lists. Wherever a list may be reversed, the UV lists are tagged
 * first, so a corner that loses its UV value shows up. The orientation tests also watch the
 * point-to-polygon table, which some operations keep in step and others drop.
 */
#include <gtest/gtest.h>

#include "OpsFixtures.h"

namespace polys_transf_test {

using namespace opsfix;
using meshfix::FaceStore;
using meshfix::Ids;

namespace {

// Takes the axes as given, without checking them, so a test can build a frame of either
// handedness.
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
  // Neighbours agree in orientation when they run their shared edge in opposite directions. The
  // square goes b to c, so the upward L goes c to b and the downward one b to c.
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
    // Reversal keeps the first corner, so corner 1 becomes old point 3 at x = 0 instead of point 1
    // at x = 1.
    EXPECT_EQ(map.values.items[map.pols.items[0]->items[1]].x, c.reversed ? 0 : 1);
  }
}

TEST(PolysTransf, MovesScalesAndFreezes) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  AddLoop(m, {V3(2, 0, 1), V3(3, 0, 1), V3(3, 1, 2)});
  for (int p = 0; p < 6; ++p) {
    m.pnts.pnts.items[p].state = kPntStateElem;
    m.pnts.pnts.items[p].elemPntI = p;
  }
  // Covers the last polygon and the last three points, so point 3 goes from z = 1 to 2.
  m.MoveLast(V3(0, 0, 1), 1, 3);
  EXPECT_EQ(m.pnts.Pos(3), V3(2, 0, 2));
  EXPECT_EQ(m.pnts.Pos(0), V3(0, 0, 0)) << "only the last points move";
  EXPECT_EQ(m.pnts.pnts.items[3].state, kPntStateElem) << "a part move keeps the states";
  EXPECT_EQ(m.pols.items[1]->box.min, V3(2, 0, 2));
  EXPECT_EQ(m.pols.items[0]->box.max, V3(1, 1, 0));

  // A whole move also cuts each point's tie to its element point: the state becomes new and the
  // index -1.
  m.Move(V3(1, 0, 0));
  EXPECT_EQ(m.pnts.Pos(0), V3(1, 0, 0));
  EXPECT_EQ(m.pnts.pnts.items[0].state, kPntStateNew);
  EXPECT_EQ(m.pnts.pnts.items[0].elemPntI, -1);
  EXPECT_EQ(m.pols.items[0]->box.min, V3(1, 0, 0));

  // Uniform scale by -2 in a frame at (0, 0, 1): x and y mirror, z keeps its direction.
  const CSys<double> cs = Frame(V3(0, 0, 1), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1));
  // Point 5 is at (4, 1, 3) by now. Its x and y are multiplied by -2, while its height of 2 above
  // the frame is doubled, giving (-8, -2, 5).
  m.ScaleLast(cs, -2, 2, 1, 3);
  EXPECT_EQ(m.pnts.Pos(3), V3(-6, 0, 3));
  EXPECT_EQ(m.pnts.Pos(5), V3(-8, -2, 5));
  EXPECT_EQ(m.pols.items[1]->box.min, V3(-8, -2, 3));
  m.ScaleLast(cs, 3, 0, 0, 1);  // along X only
  EXPECT_EQ(m.pnts.Pos(5), V3(-24, -2, 5));
  m.ScaleLast(cs, 3, 7, 0, 1);  // no such type
  EXPECT_EQ(m.pnts.Pos(5), V3(-24, -2, 5));

  CSys<double> plane = Frame(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1));
  FaceStore s2;
  Polys f(s2);
  AddLoop(f, {V3(0, 0, 0.25), V3(1, 0, 0.5), V3(1, 1, -0.25)});
  // The distance must be strictly below the tolerance, on either side of the plane; 0.25 is exact
  // in binary, so the equality is reliable.
  f.FreezeToCS(plane, 0.25);
  EXPECT_EQ(f.pnts.Pos(0).z, 0.25) << "exactly tol away stays";
  EXPECT_EQ(f.pnts.Pos(1).z, 0.5);
  EXPECT_EQ(f.pnts.Pos(2).z, -0.25);
  f.FreezeToCS(plane, 0.3);
  EXPECT_EQ(f.pnts.Pos(0).z, 0);
  EXPECT_EQ(f.pnts.Pos(2).z, 0);
  EXPECT_EQ(f.pnts.Pos(1).z, 0.5);
}

TEST(PolysTransf, AlignSpreadsOrientationAcrossReflexStarts) {
  struct Case {
    bool lUp;
    bool lFlipped;
  };
  for (Case c : {Case{true, false}, Case{false, true}}) {
    FaceStore s;
    Polys m(s);
    SquareAndL(m, c.lUp);
    TagUv(m);
    const std::vector<int> square = List(m, 0), l = List(m, 1);
    m.topoPol.AllocPntPolI();
    // The seed polygon keeps its direction and its neighbour is turned to match. The L's first
    // corner is reflex and turns against its face, so a normal taken from that corner alone would
    // give the wrong answer.
    DynamicArray<int> seeds = Ids({0});
    m.AlignPolysUV(seeds);
    EXPECT_EQ(List(m, 0), square);
    EXPECT_EQ(List(m, 1) != l, c.lFlipped) << "L facing up " << c.lUp;
    EXPECT_GT(Facing(m, 1).z, 0) << "L facing up " << c.lUp;
    ExpectUvAligned(m);
    // The table follows the reversed list.
    for (int k = 0; k < 6; ++k) {
      DynamicArray<int> at;
      m.topoPol.PntInPolIncid(at, m.pols.items[1]->points.items[k], 1);
      ASSERT_EQ(at.count, 1);
      EXPECT_EQ(at.items[0], k);
    }
  }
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
  // Flipping everything drops the table, whereas flipping a given list above kept it.
  m.FlipPolysUV();
  EXPECT_GT(Facing(m, 1).z, 0);
  EXPECT_LT(Facing(m, 0).z, 0);
  EXPECT_FALSE(m.topoPol.IsAlloc());
  ExpectUvAligned(m);
  // At this point only the square faces down, so the two polygons need different treatment, and no
  // table is allocated.
  m.Align(V3(0, 0, 1));
  EXPECT_GT(Facing(m, 0).z, 0);
  EXPECT_GT(Facing(m, 1).z, 0);
  ExpectUvAligned(m);
  // Mirroring in the plane x = 0 turns the faces inside out; the flip that follows turns them back.
  m.Mirror(Frame(V3(), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)), V3(0, 0, 0), V3(0, 1, 0));
  EXPECT_EQ(m.pnts.Pos(1), V3(-1, 0, 0));
  EXPECT_GT(Facing(m, 0).z, 0);
  EXPECT_GT(Facing(m, 1).z, 0);
  // The L reached x = 3 before mirroring, so its refreshed box must start at -3.
  EXPECT_EQ(m.pols.items[1]->box.min.x, -3);
}

}  // namespace polys_transf_test
