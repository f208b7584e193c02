// Facing by the Newell normal: an L-shaped outline listed from its reflex corner, facing the
// direction and facing away, through every routine that turns a loop to a direction.

#include <gtest/gtest.h>

#include <vector>

#include "geometry/AlignPolNorm.h"
#include "mesh/Pol.h"
#include "mesh/PolyFixtures.h"
#include "mesh/repair/IndexListFnc.h"

namespace orientation_test {

namespace {

const Vec3<double> kUp(0, 0, 1), kDown(0, 0, -1);

// The L (reflex corner 3) in the store, listed from the reflex corner; reversed it faces away.
struct LFixture {
  Points<double> store;
  VectorArray<Vec3<double>, double> pos;
  LFixture() {
    for (auto& q : polyfix::LHexagon()) {
      store.AddNewPoint(Vec3<double>(q.x, q.y, 0), 8);
      pos.Add(Vec3<double>(q.x, q.y, 0), 8);
    }
  }
  static DynamicArray<int> List(bool facingUp) {
    DynamicArray<int> l;
    for (int i : facingUp ? std::vector<int>{3, 4, 5, 0, 1, 2} : std::vector<int>{3, 2, 1, 0, 5, 4}) l.Add(i, 8);
    return l;
  }
};

Vec3<double> Newell(const VectorArray<Vec3<double>, double>& pos, const int* l, int n) {
  Vec3<double> s;
  for (int k = 1; k + 1 < n; ++k)
    s += Vec3<double>::CrossRight(pos.items[l[k]] - pos.items[l[0]], pos.items[l[k + 1]] - pos.items[l[0]]);
  return s;
}

// The loop faces dir and starts at a convex corner (its corner normal agrees with the facing).
void ExpectFacing(const VectorArray<Vec3<double>, double>& pos, const int* l, int n, const Vec3<double>& dir,
                  const char* who) {
  Vec3<double> nw = Newell(pos, l, n);
  EXPECT_GT(nw.Dot(dir), 0) << who;
  Vec3<double> c = Vec3<double>::CrossRight(pos.items[l[1]] - pos.items[l[0]], pos.items[l[n - 1]] - pos.items[l[0]]);
  EXPECT_GT(c.Dot(nw), 0) << who << ": the start is a reflex corner";
}

}  // namespace

TEST(Orientation, LFromReflexCornerFacesTheDirection) {
  LFixture f;
  for (bool up : {true, false})
    for (const Vec3<double>& dir : {kUp, kDown}) {
      {
        DynamicArray<int> l = LFixture::List(up);
        int shifts;
        _AlignPolNorm(shifts, f.store, l, dir);
        EXPECT_GT(shifts, 0);
        ExpectFacing(f.pos, l.items, l.count, dir, "_AlignPolNorm");
      }
      {
        DynamicArray<int> l = LFixture::List(up);
        AlignPolNormFnc(f.store, l, dir);
        ExpectFacing(f.pos, l.items, l.count, dir, "AlignPolNormFnc");
      }
      {
        DynamicArray<int> l = LFixture::List(up);
        Vec3<double> d = dir;
        ASSERT_TRUE(alignPolyToNormal(f.pos.items, l.items, l.count, d));
        ExpectFacing(f.pos, l.items, l.count, dir, "alignPolyToNormal");
      }
      {
        Pol p(f.store, LFixture::List(up));
        ASSERT_TRUE(p.AlignPol(dir));
        ExpectFacing(f.pos, p.points.items, p.points.count, dir, "AlignPol");
      }
      {
        Pol p(f.store, LFixture::List(up));
        CSys<double> cs;
        cs.O = Vec3<double>(0, 0, 0);
        cs.I = Vec3<double>(1, 0, 0);
        cs.K = dir;
        cs.J.Cross(cs.K, cs.I);
        p.Alloc2d(cs);
        ASSERT_NE(p.pol2d.object, nullptr);
        ExpectFacing(f.pos, p.points.items, p.points.count, dir, "Alloc2d(cs)");
      }
    }
}

TEST(Orientation, BridgedHoleKeepsTheOutlinesFacing) {
  for (bool up : {true, false}) {
    LFixture f;
    for (Vec3<double> q : {Vec3<double>(0.2, 0.2, 0), Vec3<double>(0.6, 0.2, 0), Vec3<double>(0.6, 0.6, 0),
                           Vec3<double>(0.2, 0.6, 0)}) {
      f.store.AddNewPoint(q, 8);
      f.pos.Add(q, 8);
    }
    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(2) = LFixture::List(up);
    DynamicArray<int>& hole = loops.AddEmptyM(2);
    for (int i : {6, 7, 8, 9}) hole.Add(i, 4);
    Pol p(f.store, loops, 1e-10);
    ASSERT_EQ(p.points.count, 12);
    EXPECT_GT(Newell(f.pos, p.points.items, p.points.count).Dot(up ? kUp : kDown), 0) << up;
  }
}

// Two neighbours facing the same way, one listed from its reflex corner, are not flipped.
TEST(Orientation, AlignPolToPolByFacingFrames) {
  Points<double> s;
  for (auto& q : polyfix::LHexagon()) s.AddNewPoint(Vec3<double>(q.x, q.y, 0), 8);
  int extra = s.AddNewPoint(Vec3<double>(3, 0, 0), 8);
  s.AddNewPoint(Vec3<double>(3, 1, 0), 8);
  DynamicArray<int> lList = LFixture::List(true);
  Pol l(s, lList);  // 3 4 5 0 1 2: edge 5 runs 2 -> 3
  int sq[4] = {1, extra, extra + 1, 2};  // shares the edge 1-2, run 2 -> 1 here
  Pol r(s, sq, 4);
  l.Alloc2d();
  r.Alloc2d();
  EXPECT_EQ(r.AlignPolToPol(l, 3, 4), 0);  // the square's edge 3 runs 2 -> 1, the L's edge 4 runs 1 -> 2
  EXPECT_EQ(l.AlignPolToPol(r, 4, 3), 0);
  // Reversed, the square faces away and is turned back.
  int back[4] = {1, 2, extra + 1, extra};
  Pol b(s, back, 4);
  b.Alloc2d();
  EXPECT_EQ(b.AlignPolToPol(l, 0, 4), 1);
  EXPECT_EQ(b.points.items[1], extra);
}

}  // namespace orientation_test
