#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "document/GObj.h"
#include "tests/mesh/MeshFixtures.h"

namespace g_obj_shape_dims_test {

namespace {

using V3 = Vec3<double>;
using Ranges = DynamicArray<Range<double>>;

Ranges Of(std::initializer_list<std::pair<double, double>> list) {
  Ranges r;
  for (auto [a, b] : list) {
    Range<double> x;
    x.min = a;
    x.max = b;
    r.Add(x, 4);
  }
  return r;
}

CSys<double> Frame(V3 i, V3 j, V3 k, V3 o = V3()) { return CSys<double>{i, j, k, o}; }

BBox<double> Box(V3 lo, V3 hi) {
  BBox<double> b;
  b.min = lo;
  b.max = hi;
  b.valid = true;
  return b;
}

// A shape of loose points (a triangle's points, the others on no polygon) and one line.
class ShapeObj : public ::testing::Test {
 protected:
  meshfix::FaceStore store;
  GObj obj{store};
  Ranges fixed[3];

  void Points(std::initializer_list<V3> list) {
    for (const V3& p : list) obj.polys.pnts.AddNewPoint(p, 8);
    const int triangle[3] = {0, 1, 2};
    obj.polys.AddPol(triangle, 3, 4);
  }
  V3 P(int i) const { return obj.polys.pnts.Pos(i); }
};

TEST(GObjShapeDims, EvaluateTakesTheFirstHoldingIntervalAndNeverDividesByZero) {
  const Ranges from = Of({{0, 1}, {1, 3}, {5, 5}});
  const Ranges to = Of({{0, 2}, {7, 8}, {4, 9}});
  struct Case { double x, want; };
  for (Case c : {Case{0.5, 1}, Case{1, 2}, Case{2, 7.5}, Case{5, 4}, Case{4, 0}, Case{-1, 0}})
    EXPECT_DOUBLE_EQ(GObj::TransfShape3D_DimIntervals_Evaluate(from, to, c.x), c.want) << "x " << c.x;
}

TEST_F(ShapeObj, WithoutFixedIntervalsEveryAxisScalesByItsLengthThenTheFramePlaces) {
  Points({V3(1, 0, 0), V3(3, 1, 0), V3(2, 0.5, 2)});
  obj.curs.AddLine(V3(1, 0, 0), V3(3, 1, 2), 0, 4);
  obj.TransfShape3D_DimIntervals(Frame(V3(3, 0, 0), V3(0, 2, 0), V3(0, 0, 0.5), V3(10, 20, 30)), V3(1, 1, 1), fixed,
                                 Box(V3(1, 0, 0), V3(3, 1, 2)));
  EXPECT_EQ(P(0), V3(13, 20, 30));
  EXPECT_EQ(P(1), V3(19, 22, 30));
  EXPECT_EQ(P(2), V3(16, 21, 31));
  EXPECT_EQ(obj.curs.points->Pos(1), V3(19, 22, 31));
  BBox<double> box;
  obj.curs.CalcBox(box);
  EXPECT_EQ(box.max, V3(19, 22, 31)) << "the curve's box follows its points";
}

TEST_F(ShapeObj, FixedIntervalsKeepTheirScaleAndOnlyTheirPartInsideTheBoxCounts) {
  Points({V3(1, 0, 0), V3(5, 0, 0), V3(9, 0, 0)});
  // Inside [0, 10]: fixed [0, 2] and [8, 10], free [2, 8] takes 20 - 4 = 16.
  fixed[0] = Of({{-2, 2}, {8, 12}});
  obj.TransfShape3D_DimIntervals(Frame(V3(2, 0, 0), V3(0, 1, 0), V3(0, 0, 1)), V3(1, 1, 1), fixed,
                                 Box(V3(0, 0, 0), V3(10, 0, 0)));
  EXPECT_DOUBLE_EQ(P(0).x, 1);
  EXPECT_DOUBLE_EQ(P(1).x, 2 + 3 * 16.0 / 6);
  EXPECT_DOUBLE_EQ(P(2).x, 19);
}

TEST_F(ShapeObj, AllFixedScalesByTheFixedFactorAndKeepsZeroInPlace) {
  Points({V3(-1, 0, 0), V3(0, 0, 0), V3(3, 0, 0)});
  fixed[0] = Of({{-1, 3}});
  obj.TransfShape3D_DimIntervals(Frame(V3(5, 0, 0), V3(0, 1, 0), V3(0, 0, 1)), V3(2, 1, 1), fixed,
                                 Box(V3(-1, 0, 0), V3(3, 0, 0)));
  EXPECT_DOUBLE_EQ(P(0).x, -2);
  EXPECT_DOUBLE_EQ(P(1).x, 0);
  EXPECT_DOUBLE_EQ(P(2).x, 6);
}

TEST_F(ShapeObj, ZeroLengthIntervalsAndFlatAxesGiveNoNaN) {
  Points({V3(0, 0, 0), V3(4, 1, 0), V3(2, 0, 0)});
  fixed[0] = Of({{-1, 0}});  // touches the box: a fixed piece [0, 0]
  fixed[2] = Of({{0, 0}});   // the flat axis all fixed
  obj.TransfShape3D_DimIntervals(Frame(V3(2, 0, 0), V3(0, 1, 0), V3(0, 0, 3)), V3(1, 1, 1), fixed,
                                 Box(V3(0, 0, 0), V3(4, 1, 0)));
  EXPECT_EQ(P(0), V3(0, 0, 0));
  EXPECT_EQ(P(1), V3(8, 1, 0));
  EXPECT_EQ(P(2), V3(4, 0, 0));
}

TEST_F(ShapeObj, ANonFiniteFrameOrBoxChangesNothing) {
  Points({V3(1, 0, 0), V3(3, 1, 0), V3(2, 0.5, 2)});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  obj.TransfShape3D_DimIntervals(Frame(V3(nan, 0, 0), V3(0, 1, 0), V3(0, 0, 1)), V3(1, 1, 1), fixed,
                                 Box(V3(1, 0, 0), V3(3, 1, 2)));
  obj.TransfShape3D_DimIntervals(Frame(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)), V3(1, 1, 1), fixed,
                                 Box(V3(1, 0, 0), V3(3, nan, 2)));
  EXPECT_EQ(P(1), V3(3, 1, 0));
}

}  // namespace

}  // namespace g_obj_shape_dims_test
