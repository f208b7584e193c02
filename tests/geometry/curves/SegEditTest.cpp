/*
 * Changes segments by extending, shifting, turning and reversing them, and checks where the
 * control points land. Some calls edit the segment in place, while the Clone calls and the chain
 * form of Extend deliver new segments to the caller. Most curves come from a helper that takes
 * bare positions; tests that care about stored point ids set them first, then look whether the
 * edit dropped or swapped them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace seg_edit_test {

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using NSeg = NurbsSegment<double>;

std::unique_ptr<NSeg> Cubic(std::initializer_list<V3> pts) {
  VectorArray<V3, double> q;
  for (V3 p : pts) q.Add(p, 4);
  auto s = std::make_unique<NSeg>();
  s->AllocSeg(q, nullptr, 3, false);
  return s;
}

double Dist(const V3& a, const V3& b) { return (a - b).Length(); }

}  // namespace

TEST(SegEdit, ExtendLineAndChain) {
  LineSegment<double> l(V3(0, 0, 0), V3(1, 0, 0));
  // Order 0 lengthens the end, 1 + 2 = 3, and order 1 the start, 0 - 1 = -1; order 2 leaves the
  // start alone.
  l.Extend(2, e_Order(0));
  EXPECT_EQ(l.EndCP(), V3(3, 0, 0));
  EXPECT_EQ(l.box.max.x, 3);
  l.Extend(1, e_Order(1));
  EXPECT_EQ(l.StartCP(), V3(-1, 0, 0));
  l.Extend(1, e_Order(2));
  EXPECT_EQ(l.StartCP(), V3(-1, 0, 0));
  EXPECT_EQ(l.CloneExtendLine(1, e_Order(5)), nullptr);

  Points<double> pts;
  auto cp = Cubic({V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(3, 0, 0)});
  Seg& c = *cp;
  // Registering the points gives the curve ids, so IsNoPnt below shows that extending the chain
  // dropped them.
  c.RefreshNewPnt(pts);
  Container<Seg> in, out;
  in.AddOwned(c.Clone(), 4);
  EXPECT_TRUE(Seg::Extend(out, in, 1, 1));
  ASSERT_EQ(out.count, 3);
  EXPECT_EQ(out.items[0]->Count(), 2);
  EXPECT_NEAR(Dist(out.items[0]->EndCP(), V3(0, 0, 0)), 0, 1e-15);
  EXPECT_NEAR(out.items[0]->CalcLength(), 1, 1e-12);
  // The start tangent is (1, 1) / sqrt(2), so one unit backwards ends at minus sqrt(0.5) in x and
  // y.
  EXPECT_NEAR(Dist(out.items[0]->StartCP(), V3(-std::sqrt(0.5), -std::sqrt(0.5), 0)), 0, 1e-12);
  EXPECT_TRUE(out.items[1]->IsNoPnt());
  EXPECT_NEAR(Dist(out.items[2]->StartCP(), V3(3, 0, 0)), 0, 1e-15);
  EXPECT_NEAR(Dist(out.items[2]->EndCP(), V3(3 + std::sqrt(0.5), -std::sqrt(0.5), 0)), 0, 1e-12);
}

TEST(SegEdit, MoveKInterpolatesAlongTheChord) {
  auto sp = Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
  Seg& s = *sp;
  s.MoveK(V3(0, 3, 0), 1, 0);
  // The start moves by 3 and the end by 0; a point a third along the chord keeps two thirds of the
  // shift, 2.
  const V3 want[4] = {V3(0, 3, 0), V3(1, 2, 0), V3(2, 1, 0), V3(3, 0, 0)};
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(Dist(s.PC(j)->CalcCp(), want[j]), 0, 1e-12) << j;
}

TEST(SegEdit, CloneMoveEnds) {
  auto sp = Cubic({V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(3, 0, 0)});
  Seg& s = *sp;
  std::unique_ptr<Seg> same(s.CloneMove(V3(0, 0, 1), 0.0, 1.0));
  EXPECT_TRUE(same->IsEqual(s));
  std::unique_ptr<Seg> m(s.CloneMove(V3(0, 0, 1), 1.0, 2.0));
  EXPECT_NEAR(Dist(m->StartCP(), V3(0, 0, 1)), 0, 1e-12);
  EXPECT_NEAR(Dist(m->EndCP(), V3(3, 0, 2)), 0, 1e-12);
}

TEST(SegEdit, TeleportAndTransforms) {
  LineSegment<double> l(V3(0, 0, 0), V3(1, 0, 0));
  l.cp.items[0].pntId = 3;
  l.Teleport2Pnt(V3(0, 0, 0), V3(0, 2, 0), V3(0, 0, 1));
  EXPECT_EQ(l.StartCP(), V3(0, 0, 0));
  EXPECT_EQ(l.EndCP(), V3(0, 2, 0));
  EXPECT_TRUE(l.IsNoPnt());

  // A curve moves rigidly, turned about up and scaled by the ratio of the chords.
  auto cp = Cubic({V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(4, 0, 0)});
  Seg& c = *cp;
  c.Teleport2Pnt(V3(1, 1, 0), V3(1, 9, 0), V3(0, 0, 1));
  // The chord grows from 4 to 8 and turns a quarter left, so the offset (1, 1) becomes 2 * (-1,
  // 1).
  EXPECT_NEAR(Dist(c.PC(1)->CalcCp(), V3(1 - 2, 1 + 2, 0)), 0, 1e-12);
  EXPECT_NEAR(Dist(c.PC(2)->CalcCp(), V3(1 - 2, 1 + 4, 0)), 0, 1e-12);

  // Ends that meet leave the segment as it was instead of NaN.
  auto loopp = Cubic({V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(0, 0, 0)});
  Seg& loop = *loopp;
  loop.Teleport2Pnt(V3(1, 1, 0), V3(1, 9, 0), V3(0, 0, 1));
  EXPECT_FALSE(loop.IsNaN());
  EXPECT_EQ(loop.PC(1)->CalcCp(), V3(1, 1, 0));

  CSys<double> cs;
  cs.AllocI(V3(5, 1, 2), V3(0, 1, 0), V3(0, 0, 1));
  auto wp = Cubic({V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(3, 0, 0)});
  NSeg& w = *wp;
  // A weight other than 1 shows up a transform that moves weighted coordinates as if they were
  // plain.
  w.cp.items[2].ChangeWeight(3);
  w.TransfCsToWorld(cs);
  V3 q;
  cs.CalcPntCsToWorld(q, V3(2, 1, 0));
  EXPECT_NEAR(Dist(w.PC(2)->CalcCp(), q), 0, 1e-12);
  EXPECT_EQ(w.Weight(2), 3);
  EXPECT_TRUE(w.box.valid);
  w.TransfWorldToCs(cs);
  EXPECT_NEAR(Dist(w.PC(2)->CalcCp(), V3(2, 1, 0)), 0, 1e-12);
  EXPECT_NEAR(w.box.max.x, 3, 1e-12);
}

TEST(SegEdit, FlipNormSelfReversesLockedOutlines) {
  Points<float> pts;
  for (Vec3<float> p : {Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0), Vec3<float>(1, 1, 0)}) pts.AddNewPoint(p, 4);
  DynamicArray<int> ids;
  for (int id : {0, 1, 2, 0}) ids.Add(id, 4);
  DynamicArray<float> w;
  for (int k = 0; k < 4; ++k) w.Add(1.0f, 4);
  NurbsSegment<float> s(pts, ids, w, 2, false);
  ASSERT_TRUE(s.IsLocked());
  // Ids 0, 1, 2, 0 become 0, 2, 1, 0: the shared end stays and the inner two swap.
  s.FlipNormSelf();
  EXPECT_EQ(s.Pnt(1), 2);
  EXPECT_EQ(s.Pnt(2), 1);
  // An open outline that does not close on itself stays.
  ids.count = 3;
  NurbsSegment<float> o(pts, ids, w, 2, false);
  o.FlipNormSelf();
  EXPECT_EQ(o.Pnt(1), 1);
}

}  // namespace seg_edit_test
