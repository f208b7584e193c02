/*
 * Checks the array comparisons: item by item, reversed, as loops from given starts, through
 * IsEqual, and within a threshold that also reports an error. The same functions are fed value
 * arrays, containers of arrays, segments and stored points, so the tests also fix which parts of
 * an item count. Small tables pair inputs with expected answers, and NaN, empty arrays and unequal
 * lengths cover the edges.
 */
#include "foundation/containers/ArrayEqual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/Points.h"

namespace array_equal_test {

namespace {

template <class T>
ObjectArray<T> Arr(const std::vector<T>& v) {
  // Alloc sets the count that bounds the copy loop, so an empty vector gives an empty array.
  ObjectArray<T> a;
  a.Alloc(int(v.size()));
  for (int i = 0; i < a.count; ++i) a[i] = v[i];
  return a;
}

// A segment seen through its control point indices.
struct Seg {
  // There is no items array here, so a comparison has to go through Count and Pnt.
  std::vector<int> ids;
  int Count() const { return int(ids.size()); }
  int Pnt(int i) const { return ids[i]; }
};

// Equal by IsEqual only, which ignores the state.
struct Ref {
  int state = -1;
  int id = 0;
  bool IsEqual(const Ref& o) const { return id == o.id; }
};

}  // namespace

TEST(ArrayEqual, ElementWiseAndLoops) {
  // The flag op is the answer in the same order and rev the answer with b read backwards; {1, 2,
  // 1} is a palindrome and passes both.
  struct Case {
    std::vector<int> a, b;
    bool op, rev;
  };
  for (auto c :
       {Case{{}, {}, true, true}, Case{{}, {1}, false, false}, Case{{1, 2, 3}, {1, 2, 4}, false, false},
        Case{{1, 2, 3}, {3, 2, 1}, false, true}, Case{{1, 2, 1}, {1, 2, 1}, true, true}}) {
    EXPECT_EQ(IsEqualOpArray(Arr(c.a), Arr(c.b)), c.op);
    EXPECT_EQ(IsEqualOpArrayRev(Arr(c.a), Arr(c.b)), c.rev);
  }
  ObjectArray<int> p = Arr<int>({1, 2, 3, 4});
  // The last two numbers are the starts in each array. From 0 and 2 both read 1, 2, 3, 4, the
  // second wrapping after its last item.
  EXPECT_TRUE(IsEqualOpArrayFwdLoop(p, Arr<int>({3, 4, 1, 2}), 0, 2));
  EXPECT_FALSE(IsEqualOpArrayFwdLoop(p, Arr<int>({3, 4, 1, 2}), 0, 0));
  EXPECT_TRUE(IsEqualOpArrayRevLoop(p, Arr<int>({4, 3, 2, 1}), 0, 3));
  // The first array runs up from index 1 as 2, 3, 4, 1, and the second runs down from index 0
  // through 3, 2, 1 with the same values.
  EXPECT_TRUE(IsEqualOpArrayRevLoop(p, Arr<int>({2, 1, 4, 3}), 1, 0));
  EXPECT_FALSE(IsEqualOpArrayRevLoop(p, Arr<int>({4, 3, 2, 1}), 0, 0));

  double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN differs from itself, so even an array compared with itself must fail; a shortcut on equal
  // addresses would break this.
  ObjectArray<double> d = Arr<double>({1.0, nan});
  EXPECT_FALSE(IsEqualOpArray(d, d));
}

TEST(ArrayEqual, SegmentsAndIsEqualItems) {
  Seg s{{4, 9, 2}}, r{{2, 9, 4}};
  EXPECT_TRUE(IsEqualOpArray(s, s));
  EXPECT_FALSE(IsEqualOpArray(s, r));
  EXPECT_TRUE(IsEqualOpArrayRev(s, r));

  ObjectArray<Ref> a = Arr<Ref>({{0, 1}, {0, 2}});
  // The states differ while the ids match, so a match here can come only from IsEqual.
  ObjectArray<Ref> b = Arr<Ref>({{3, 1}, {-1, 2}});
  EXPECT_TRUE(IsEqualArray(a, b));
  b[1].id = 5;
  EXPECT_FALSE(IsEqualArray(a, b));
}

TEST(ArrayEqual, WithinThreshold) {
  using V = Vec3<double>;
  struct Case {
    std::vector<V> a, b;
    double thresh;
    bool want;
    double err;
  };
  // The limit applies to each coordinate, strictly, while the error is a length. The offset (3, 4,
  // 0) passes at 5 because 3 and 4 are below it, and reports 5; at 4 it fails. Identical points
  // fail at 0 since 0 is not below 0, but empty arrays pass.
  for (auto c : {Case{{{0, 0, 0}}, {{3, 4, 0}}, 5, true, 5}, Case{{{0, 0, 0}}, {{3, 4, 0}}, 4, false, 0},
                 Case{{{1, 1, 1}}, {{1, 1, 1}}, 0, false, 0}, Case{{}, {}, 0, true, 0},
                 Case{{{0, 0, 0}}, {{0, 0, 2}}, 2, false, 0},  // a difference equal to the threshold fails
                 Case{{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}}, 2, true, 1},
                 Case{{{0, 0, 0}}, {}, 1, false, 0}}) {
    // The odd start value shows that err is written on failure too, where it becomes 0.
    double err = -7;
    EXPECT_EQ(ArrayIsEqualErrThresh(err, Arr(c.a), Arr(c.b), c.thresh), c.want);
    EXPECT_EQ(err, c.err);
  }
  double err = -1;
  ObjectArray<V> n = Arr<V>({{std::nan(""), 0, 0}});
  EXPECT_FALSE(ArrayIsEqualErrThresh(err, n, n, 1.0));
  EXPECT_EQ(err, 0);
}

TEST(ArrayEqual, ContainersCompareTheirObjects) {
  // Each row becomes a heap array owned by the container, so equal rows have different addresses
  // and must be compared by content.
  auto make = [](std::vector<std::vector<int>> rows) {
    Container<DynamicArray<int>> c;
    for (auto& r : rows) {
      auto* a = new DynamicArray<int>();
      for (int v : r) a->Add(v, 1);
      c.AddOwned(a, 1);
    }
    return c;
  };
  Container<DynamicArray<int>> a = make({{1, 2}, {}, {3}});
  EXPECT_TRUE(IsEqualOpArray(a, make({{1, 2}, {}, {3}})));
  EXPECT_FALSE(IsEqualOpArray(a, make({{1, 2}, {}, {4}})));
  EXPECT_FALSE(IsEqualOpArray(a, make({{1, 2}, {3}})));
  EXPECT_TRUE(IsEqualOpArray(Container<DynamicArray<int>>(), Container<DynamicArray<int>>()));

  // Plain value arrays of two kinds compare too.
  DynamicArray<int> d;
  d.Add(1, 1);
  d.Add(2, 1);
  EXPECT_TRUE(IsEqualOpArray(d, Arr<int>({1, 2})));
  EXPECT_TRUE(IsEqualOpArrayFwdLoop(d, Arr<int>({2, 1}), 1, 0));
}

TEST(ArrayEqual, StoredPointsAndUvRecords) {
  DynamicArray<Pnt<double>> a, b;
  Pnt<double> p;
  p.pos = Vec3<double>(0, 0, 0);
  a.Add(p, 1);
  p.pos = Vec3<double>(3, 4, 0);
  p.state = 0;  // only the position counts
  b.Add(p, 1);
  double err = -1;
  EXPECT_TRUE(ArrayIsEqualErrThresh(err, a, b, 5.0));
  EXPECT_EQ(err, 5);

  DynamicArray<PntUv<double>> u, v;
  PntUv<double> r;
  r.uvMapI = 1;
  r.uv = Vec2<double>(0.5, 0.5);
  u.Add(r, 1);
  r.uv = Vec2<double>(0.5, 0.25);
  v.Add(r, 1);
  EXPECT_TRUE(ArrayIsEqualErrThresh(err, u, v, 0.3));
  EXPECT_EQ(err, 0.25);
  // The coordinates are still within 0.3, so the failure comes from the differing map index alone.
  v.items[0].uvMapI = 2;
  EXPECT_FALSE(ArrayIsEqualErrThresh(err, u, v, 0.3));
  EXPECT_EQ(err, 0);
}

}  // namespace array_equal_test
