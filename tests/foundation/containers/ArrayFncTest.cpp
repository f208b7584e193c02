/*
 * Checks the helpers that shift, reverse, sort out runs, search loops and copy cyclic intervals.
 * Where an answer is easy to define but awkward to compute, the result is compared with
 * std::rotate, std::reverse or a slow reference written from the definition, over many sizes or
 * random loops. Fixed cases then pin down the edges: wrapping past the end, empty input, loops
 * without a break, and outputs that must be appended to or left alone.
 */
#include "foundation/containers/ArrayFnc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/containers/Index.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/StaticArray.h"

namespace array_fnc_test {

namespace {

ObjectArray<int> Arr(const std::vector<int>& v) {
  ObjectArray<int> a;
  a.Alloc(int(v.size()));
  for (int i = 0; i < a.count; ++i) a[i] = v[i];
  return a;
}

// Needs items and count, and so serves ObjectArray but not the plain arrays, which are copied by
// range instead.
template <class A>
std::vector<int> Vec(const A& a) {
  return std::vector<int>(a.items, a.items + a.count);
}

std::vector<int> Rotated(std::vector<int> v, int k) {
  int n = int(v.size());
  // std::rotate turns left, so a right shift by k becomes a left turn by -k brought into 0 to n-1.
  // For n = 5 and k = 2 that is 3, giving 3, 4, 0, 1, 2. The test on n avoids a modulo by zero.
  if (n > 0) std::rotate(v.begin(), v.begin() + ((-k % n) + n) % n, v.end());
  return v;
}

struct Seg {
  int reversed = 0;
  void Reverse() { ++reversed; }
};

}  // namespace

TEST(ArrayFnc, RotationMatchesStdRotate) {
  for (int n = 0; n <= 50; ++n) {
    std::vector<int> base(n);
    std::iota(base.begin(), base.end(), 100);
    // Goes past two full turns in both directions, so negative shifts, multiples of n and shifts
    // longer than the array are covered.
    for (int k = -2 * n - 1; k <= 2 * n + 1; ++k) {
      std::vector<int> want = Rotated(base, k);
      std::vector<int> raw = base;
      int* p = raw.data();
      ShiftArrayFnc(p, n, k);
      ASSERT_EQ(raw, want) << "n " << n << " k " << k;
      ObjectArray<int> obj = Arr(base);
      ShiftArrayFnc(obj, n, k);
      ASSERT_EQ(Vec(obj), want) << "n " << n << " k " << k;
    }
  }
  // Only the first n items take part.
  StaticArray<int, 4, 4> s;
  for (int i = 0; i < 4; ++i) s[i] = i;
  ShiftArrayFnc(s, 3, 1);
  EXPECT_EQ(std::vector<int>(s.items, s.items + 4), (std::vector<int>{2, 0, 1, 3}));
}

TEST(ArrayFnc, ShiftByOneGapAndReversal) {
  int a[] = {1, 2, 3};
  ShiftArrayFnc(a, 3);
  EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{3, 1, 2}));

  ObjectArray<int> g = Arr({10, 11, 12, 13, 14, 15});
  // Items 1 to 3 move to places 3 to 5 and the last two values are lost. The gap at 1 and 2 keeps
  // its old 11 and 12 for the caller to overwrite.
  ShiftArrayRightEnd(g, 1, 2);
  EXPECT_EQ(Vec(g), (std::vector<int>{10, 11, 12, 11, 12, 13}));
  ShiftArrayRightEnd(g, 4, 2);  // count <= i + k: nothing
  EXPECT_EQ(Vec(g), (std::vector<int>{10, 11, 12, 11, 12, 13}));

  // Lengths 0 to 9 cover the empty array as well as odd sizes, whose middle item stays in place.
  for (int n = 0; n <= 9; ++n) {
    std::vector<int> v(n), w;
    std::iota(v.begin(), v.end(), 0);
    w = v;
    ReverseArray(v.data(), n);
    std::reverse(w.begin(), w.end());
    EXPECT_EQ(v, w);
  }

  // The recursive form swaps the pointers and also calls Reverse on each item. The middle one is
  // not swapped but must still be reversed once.
  Seg s0, s1, s2;
  Seg* segs[] = {&s0, &s1, &s2};
  ReverseArrayRecur(segs, 3);
  EXPECT_EQ(segs[0], &s2);
  EXPECT_EQ(segs[2], &s0);
  EXPECT_EQ(s0.reversed + s1.reversed + s2.reversed, 3);
  EXPECT_EQ(s1.reversed, 1);
}

TEST(ArrayFnc, SortedRuns) {
  ObjectArray<int> k = Arr({0, 0, 0, 1, 2, 2});
  // The index may lie anywhere in the run: index 1 is inside the three zeros and index 5 is at the
  // end of the two twos.
  EXPECT_EQ(ArrayFindNeighbourRedundantCount(k, 1), 3);
  EXPECT_EQ(ArrayFindNeighbourRedundantCount(k, 3), 1);
  EXPECT_EQ(ArrayFindNeighbourRedundantCount(k, 5), 2);

  ObjectArray<int> c = Arr({0, 0, 0, 0, 1, 1, 1, 2});
  struct Case {
    int m;
    std::vector<int> want;
  };
  // With m = 2 the four zeros give starts 0 and 2, the three ones give 4, and their leftover and
  // the single 2 give none. A size of 1 yields no chunks at all.
  for (auto t : {Case{2, {0, 2, 4}}, Case{3, {0, 4}}, Case{1, {}}, Case{9, {}}}) {
    // The item already present must survive, which shows that starts are appended.
    ObjectArray<int> out = Arr({-5});
    ArrayFindChunksSorted(c, out, t.m);
    std::vector<int> want = {-5};
    want.insert(want.end(), t.want.begin(), t.want.end());
    EXPECT_EQ(Vec(out), want) << "m " << t.m;
  }

  ObjectArray<int> values, counts;
  ArrayFindOccurenceSorted(c, values, counts);
  EXPECT_EQ(Vec(values), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Vec(counts), (std::vector<int>{4, 3, 1}));

  int out = -1;
  // The values 1 and 2 both occur twice, and the earlier one wins the tie.
  EXPECT_TRUE(ArrayFindCommonItemSorted(Arr({1, 1, 2, 2, 3}), out));
  EXPECT_EQ(out, 1);
  EXPECT_TRUE(ArrayFindCommonItemSorted(Arr({1, 2, 2, 3, 3, 3}), out));
  EXPECT_EQ(out, 3);
  EXPECT_TRUE(ArrayFindCommonItemSorted(Arr({4}), out));
  EXPECT_EQ(out, 4);
  // An empty array has no common item, and the output must then keep what the caller put there.
  out = 77;
  EXPECT_FALSE(ArrayFindCommonItemSorted(ObjectArray<int>(), out));
  EXPECT_EQ(out, 77);

  // Unlike the run helpers above, this one is given unsorted input, and the repeated 3 is not next
  // to its twin.
  EXPECT_TRUE(ArrayIsUnique(Arr({3, 1, 2})));
  EXPECT_FALSE(ArrayIsUnique(Arr({3, 1, 3})));
  EXPECT_TRUE(ArrayIsUnique(ObjectArray<int>()));
}

namespace {

// Chunks as maximal cyclic runs of members, straight from their definition.
std::vector<Interval1D> ChunksByDefinition(const std::vector<int>& loop) {
  int n = int(loop.size());
  int members = int(std::count_if(loop.begin(), loop.end(), [](int v) { return v >= 0; }));
  if (members == 0) return {};
  // Without a separator no run has a start, so the whole loop counts as one chunk from 0.
  // Returning here also guarantees that the length loop below ends.
  if (members == n) return {Interval1D(0, n)};
  std::vector<Interval1D> r;
  for (int j = 0; j < n; ++j) {
    // A run starts at a member whose cyclic predecessor is a separator, so one that wraps past the
    // end is reported once, at its true start.
    if (loop[j] < 0 || loop[(j + n - 1) % n] >= 0) continue;
    int len = 0;
    while (loop[(j + len) % n] >= 0) ++len;
    r.push_back(Interval1D(j, len));
  }
  return r;
}

int SequenceByDefinition(const std::vector<int>& loop, int v, int m) {
  int n = int(loop.size());
  // A loop made up wholly of v has no start for its run and gives -1, even when it is long enough.
  if (n < m || n == 0 || std::count(loop.begin(), loop.end(), v) == n) return -1;
  for (int r = 0; r < n; ++r) {
    if (loop[r] != v || loop[(r + n - 1) % n] == v) continue;
    int len = 0;
    while (loop[(r + len) % n] == v) ++len;
    if (len >= m) return r;
  }
  return -1;
}

}  // namespace

TEST(ArrayFnc, LoopChunksAgainstDefinition) {
  // The fixed seed repeats the same loops on each run, so a reported trial number can be
  // reproduced.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 3000; ++trial) {
    int n = int(rng() % 12);
    std::vector<int> loop(n);
    // The share of separators is drawn anew for each loop, from none to all, so full and empty
    // loops turn up as well as mixed ones.
    int sepPercent = int(rng() % 101);
    for (int& v : loop) v = int(rng() % 100) < sepPercent ? -1 : int(rng() % 5);
    ObjectArray<int> a = Arr(loop);
    ObjectArray<Interval1D> out;
    Interval1D first = ArrayCalcChunks(out, a);
    std::vector<Interval1D> want = ChunksByDefinition(loop);
    std::vector<Interval1D> got(out.items, out.items + out.count);
    ASSERT_EQ(got, want) << "trial " << trial;
    EXPECT_EQ(first, want.empty() ? Interval1D(-1, 0) : want[0]);
  }
  ObjectArray<Interval1D> out;
  EXPECT_EQ(ArrayCalcChunks(out, Arr({5, 6, -1, 7, -1})), Interval1D(0, 2));
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out[1], Interval1D(3, 1));
}

TEST(ArrayFnc, LoopSequencesAgainstDefinition) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 3000; ++trial) {
    int n = int(rng() % 10);
    std::vector<int> loop(n);
    for (int& v : loop) v = int(rng() % 2);
    // The wanted length ranges from 1 to n + 1, so it can also be longer than the loop.
    int m = 1 + int(rng() % (n + 1));
    EXPECT_EQ(ArrayFindItemsSequenceLoop(Arr(loop), 1, m), SequenceByDefinition(loop, 1, m))
        << "trial " << trial;
  }
  // The run covers indices 2, 3 and 0, three items across the end, and is reported by its start.
  EXPECT_EQ(ArrayFindItemsSequenceLoop(Arr({1, 0, 1, 1}), 1, 3), 2);
  EXPECT_EQ(ArrayFindItemsSequenceLoop(Arr({1, 0, 1, 1}), 1, 4), -1);
  EXPECT_EQ(ArrayFindItemsSequenceLoop(Arr({1, 1, 1}), 1, 2), -1);

  int loop[] = {4, 7, 9};
  // The items 4 and 9 sit at indices 0 and 2, neighbours across the end, so the answer is 2, where
  // that pair begins. The next case shows that the order of the two values does not matter.
  EXPECT_EQ(ArrayFindTwoItemsNeighbourLoop(loop, 3, 4, 9), 2);
  EXPECT_EQ(ArrayFindTwoItemsNeighbourLoop(loop, 3, 7, 4), 0);
  EXPECT_EQ(ArrayFindTwoItemsNeighbourLoop(loop, 3, 4, 5), -1);
  EXPECT_EQ(ArrayFindTwoItemsNeighbourLoop(loop, 1, 4, 4), -1);
}

TEST(ArrayFnc, CyclicIntervalCopy) {
  int src[] = {0, 1, 2, 3, 4};
  int n = 5;
  // Starting from null with zero counts lets the function allocate. The returned pointer has to
  // replace dst, since the buffer may move when it grows.
  int* dst = nullptr;
  int count = 0, capacity = 0;
  // Both ends are included, so 3 to 1 wraps and copies four items. The second call appends after
  // them.
  dst = getIntervalFromArray(dst, count, capacity, src, n, 3, 1);
  EXPECT_EQ(std::vector<int>(dst, dst + count), (std::vector<int>{3, 4, 0, 1}));
  EXPECT_EQ(capacity, 5);
  dst = getIntervalFromArray(dst, count, capacity, src, n, 1, 2);
  EXPECT_EQ(std::vector<int>(dst, dst + count), (std::vector<int>{3, 4, 0, 1, 1, 2}));
  free(dst);
}

TEST(ArrayFnc, FindsTheItemOfASlave) {
  Container<Index> c;
  for (int v : {5, 6, 7}) c.AddOwned(new Index(v), 1);
  // A null item must not upset the search, nor may the empty reference at the end match it.
  c.AddOwned(static_cast<Index*>(nullptr), 1);
  SSlave<Index> s;
  s = c.items[2];
  EXPECT_EQ(ArrayFindSL(c, s), 2);
  Index outside(9);
  s = &outside;
  EXPECT_EQ(ArrayFindSL(c, s), -1);
  EXPECT_EQ(ArrayFindSL(c, SSlave<Index>()), -1);
}

}  // namespace array_fnc_test
