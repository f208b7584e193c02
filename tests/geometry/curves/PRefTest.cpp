/*
 * Exercises control point references in weighted, plain and planar form, often through the PRef
 * base to check virtual dispatch. A reference joins a position with a point id, where -1 means
 * unregistered, and a state code recording the last kind of change. The tests follow how position,
 * id and state move together under edits, welding and copying.
 */
#include "geometry/curves/PRef.h"

#include <gtest/gtest.h>

#include "foundation/containers/ObjectArray.h"

namespace p_ref_test {

using V3 = Vec3<double>;

TEST(PRef, WeightedReferenceKeepsCartesianPosition) {
  PntPw<double> r;
  r.AllocCp(V3(1, 2, 3), 7);
  EXPECT_EQ(r.pntId, 7);
  EXPECT_EQ(r.state, -1);
  EXPECT_EQ(r.uv, Interval1D(-1, 0));
  r.ChangeWeight(2);
  // The weighted form stores coordinates already multiplied by the weight, so (1, 2, 3) at weight
  // 2 is held as (2, 4, 6, 2) and CalcCp divides again.
  EXPECT_EQ(r.pw, Vec4<double>(2, 4, 6, 2));
  EXPECT_EQ(r.CalcCp(), V3(1, 2, 3));
  EXPECT_EQ(r.Weight(), 2);
  r.ChangeCp(V3(-1, 0, 5));
  EXPECT_EQ(r.CalcCp(), V3(-1, 0, 5));
  r.MoveCp(V3(1, 1, 1));
  EXPECT_EQ(r.CalcCp(), V3(0, 1, 6));
  EXPECT_EQ(r.CalcPw4(), Vec4<double>(0, 2, 12, 2));

  PntP<double> q;
  q.AllocCp(V3(1, 1, 1), -1);
  // A plain reference has no weight to store: the call is ignored and the weight stays 1.
  q.ChangeWeight(5);
  EXPECT_EQ(q.Weight(), 1);
  EXPECT_EQ(q.CalcPw4(), Vec4<double>(1, 1, 1, 1));
  // Through the base: a plain reference takes the weighted one's point and Cartesian position.
  PRef<double>& base = q;
  base.ChangeP(r);
  EXPECT_EQ(q.pntId, 7);
  EXPECT_EQ(q.pos, V3(0, 1, 6));
}

TEST(PRef, StateCodesMarkOnlyRegisteredPoints) {
  struct Case {
    int id;
    int op;  // 0 merged, 1 modified, 2 moved modified, 3 legacy
    int wantState;
  };
  // Merging sets state 1 and modifying sets 2, but only with a valid id. The legacy change leaves
  // -1 even for id 4, and the position moves in every case.
  for (Case c : {Case{-1, 0, -1}, Case{4, 0, 1}, Case{-1, 1, -1}, Case{4, 1, 2}, Case{4, 2, 2}, Case{4, 3, -1}}) {
    PntPw<double> r;
    r.AllocCp(V3(1, 0, 0), c.id);
    r.ChangeWeight(3);
    PRef<double>& b = r;
    if (c.op == 0) b.ChangeCpOldMerged(V3(2, 0, 0));
    if (c.op == 1) b.ChangeCpOldModif(V3(2, 0, 0));
    if (c.op == 2) b.MoveCpOldModif(V3(1, 0, 0));
    if (c.op == 3) b.ChangeCpLegacy(V3(2, 0, 0));
    EXPECT_EQ(r.state, c.wantState) << "id " << c.id << " op " << c.op;
    EXPECT_EQ(r.CalcCp(), V3(2, 0, 0)) << "op " << c.op;
  }
}

TEST(PRef, WeldCopyAndEquality) {
  PntP<double> a, b;
  a.AllocCp(V3(0, 0, 0), -1);
  b.AllocCp(V3(1, 2, 3), -1);
  int next = 10;
  // Welding two unregistered references gives both the id in next and then advances it, so 10 is
  // used and 11 is left.
  EXPECT_TRUE(PRef<double>::WeldP(next, a, b));
  EXPECT_EQ(next, 11);
  EXPECT_EQ(a.pntId, 10);
  EXPECT_EQ(b.pntId, 10);
  EXPECT_EQ(a.state, 3);
  EXPECT_EQ(b.state, 3);
  EXPECT_TRUE(a.IsEqualPos(b));
  // One registered reference: refused, nothing changes.
  PntP<double> c;
  c.AllocCp(V3(5, 5, 5), -1);
  EXPECT_FALSE(PRef<double>::WeldP(next, c, a));
  EXPECT_EQ(next, 11);
  EXPECT_EQ(c.pntId, -1);
  EXPECT_EQ(c.pos, V3(5, 5, 5));

  // Equality ignores the state; position, id and UV run count.
  PntPw<double> x, y;
  x.AllocCp(V3(1, 2, 3), 2);
  y.Copy(x);
  y.state = 2;
  EXPECT_TRUE(x.IsEqual(y));
  y.uv = Interval1D(0, 1);
  EXPECT_FALSE(x.IsEqual(y));

  // Items of an array keep their own class through assignment.
  ObjectArray<PntPw<double>> arr;
  arr.Alloc(2);
  arr[1] = x;
  arr[1].ChangeWeight(2);
  EXPECT_EQ(static_cast<PRef<double>&>(arr[1]).Weight(), 2);
}

TEST(PRef, PlanarReferenceIgnoresPositionOperations) {
  PntP2<double> r;
  r.pos2 = Vec2<double>(3, 4);
  PRef<double>& b = r;
  b.AllocCp(V3(1, 1, 1), 5);
  b.ChangeCp(V3(9, 9, 9));
  b.MoveCp(V3(1, 1, 1));
  EXPECT_EQ(r.pntId, -1);
  EXPECT_EQ(r.pos2, Vec2<double>(3, 4));
  V3 p(7, 7, 7);
  b.CalcCp(p);
  EXPECT_EQ(p, V3(7, 7, 7));
  // The position is dropped, as in the calls above, but the id is still taken over.
  b.ChangeCpPnt(V3(0, 0, 0), 8);
  EXPECT_EQ(r.pntId, 8);
  EXPECT_EQ(b.Weight(), 1);
}

}  // namespace p_ref_test
