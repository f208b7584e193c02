/*
 * Checks the array that keeps its items by value in one growing buffer: growth, copying,
 * appending, searching, reordering and streaming. The tests build small arrays, call one operation
 * and compare the items with a written result or with the standard library's answer on random
 * data. Growth gets special care, because an item passed by reference may live in the buffer that
 * is about to move, and because a refused growth must leave items, count and capacity as they
 * were. Random data comes from fixed seeds, so each run sees the same values.
 */
#include "foundation/containers/DynamicArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "foundation/containers/Cond.h"
#include "foundation/containers/IdxItem.h"
#include "foundation/stream/MemBlock.h"

namespace dynamic_array_test {

// One table pointer, the item pointer, count and capacity.
static_assert(sizeof(DynamicArray<int>) == 24);

namespace {

// Adds with step 1, so the result is full, with capacity equal to count. Tests rely on this to
// make the very next append grow the buffer.
template <class T>
DynamicArray<T> Make(std::initializer_list<T> v) {
  DynamicArray<T> a;
  for (const T& x : v) a.Add(x, 1);
  return a;
}

template <class T>
std::vector<T> Vec(const DynamicArray<T>& a) {
  return std::vector<T>(a.items, a.items + a.count);
}

using V = std::vector<int>;

TEST(DynamicArray, GrowsLinearlyByStepAndNeverShrinks) {
  struct GrowCase {
    int step, appends, wantCapacity;
  };
  // Capacity rises by whole steps: 17 appends with step 16 need a second step and end at 32.
  for (auto c : {GrowCase{16, 1, 16}, GrowCase{16, 17, 32}, GrowCase{1, 3, 3}}) {
    DynamicArray<int> a;
    for (int i = 0; i < c.appends; ++i) a.Add(i, c.step);
    EXPECT_EQ(a.capacity, c.wantCapacity) << "step " << c.step << ", " << c.appends << " appends";
  }
  DynamicArray<int> a;
  EXPECT_TRUE(a.ReAlloc(0));
  EXPECT_EQ(a.items, nullptr);
  // ReAlloc sets the count as well as making room, while ReAllocMem below changes the capacity
  // alone.
  EXPECT_TRUE(a.ReAlloc(3));
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.capacity, 3);
  EXPECT_TRUE(a.ReAllocMem(8));
  EXPECT_TRUE(a.ReAlloc(5));
  EXPECT_TRUE(a.ReAlloc(2));
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.capacity, 8);
  a.Reset();
  EXPECT_EQ(a.capacity, 8);
  // A request below the present capacity succeeds and changes nothing.
  EXPECT_TRUE(a.ReAllocMem(4));
  EXPECT_EQ(a.capacity, 8);
}

TEST(DynamicArray, CopiesTakeExactlyTheCount) {
  DynamicArray<int> a;
  EXPECT_TRUE(a.ReAllocMem(40));
  for (int x : {1, 2, 3}) a.Add(x, 1);
  DynamicArray<int>* clone = a.Clone();
  EXPECT_EQ(clone->capacity, 3);
  EXPECT_EQ(Vec(*clone), (V{1, 2, 3}));
  delete clone;

  DynamicArray<int> b = Make({9, 9, 9, 9, 9});
  int* buffer = b.items;
  b = a;
  // Three items fit the five places b already has, so the assignment reuses the buffer and
  // pointers to it stay valid.
  EXPECT_EQ(b.items, buffer);
  EXPECT_EQ(Vec(b), (V{1, 2, 3}));

  // Assigning to itself keeps the items (resetting first would empty it).
  DynamicArray<int>& self = b;
  b = self;
  EXPECT_EQ(Vec(b), (V{1, 2, 3}));

  DynamicArray<int> empty;
  DynamicArray<int> copy(empty);
  EXPECT_EQ(copy.items, nullptr);
  EXPECT_EQ(copy.capacity, 0);
}

TEST(DynamicArray, AppendsUniqueAndIndexed) {
  DynamicArray<int> a = Make({3, 7});
  // -1 says that 7 is already there; a new item returns its index instead, as below.
  EXPECT_EQ(a.AddUnique(7, 4), -1);
  DynamicArray<int> b = Make({3, 5});
  EXPECT_EQ(b.capacity, 2);
  EXPECT_EQ(b.AddUnique(7, 4), 2);
  // The array was full at 2 and the step is 4, so 2 + 4 = 6.
  EXPECT_EQ(b.capacity, 6);

  DynamicArray<int> src = Make({10, 20, 30, 40});
  DynamicArray<int> idx = Make({3, 0, 3});
  DynamicArray<int> out = Make({1});
  // Picks from src by position, in the order of idx and with repeats: positions 3, 0, 3 give 40,
  // 10, 40. Room is made for exactly the three new items, 1 + 3 = 4.
  out.AddArray(src, idx);
  EXPECT_EQ(Vec(out), (V{1, 40, 10, 40}));
  EXPECT_EQ(out.capacity, 4);

  DynamicArray<double> d;
  d.AddArray(src);
  EXPECT_EQ(Vec(d), (std::vector<double>{10, 20, 30, 40}));
  EXPECT_EQ(d.capacity, 4);
  out.AddArray(DynamicArray<int>());
  EXPECT_EQ(out.count, 4);
}

// A full array appending its own item: growth moves the buffer the value is read from, which
// AddressSanitizer reports. NaN is the one value AddUnique does not find in the array holding it.
TEST(DynamicArray, AppendsOfItsOwnItemWhenFull) {
  DynamicArray<int> a = Make({5, 6, 7});
  a.Add(a.items[0], 1);
  EXPECT_EQ(Vec(a), (V{5, 6, 7, 5}));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  DynamicArray<double> u = Make({nan, 1.0});
  // NaN equals nothing, itself included, so it is appended at index 2 although items[0] holds it.
  // The array is full, so the value must also outlive the move of the buffer.
  EXPECT_EQ(u.AddUnique(u.items[0], 1), 2);
  EXPECT_TRUE(std::isnan(u.items[2]));

  DynamicArray<int> twice = Make({1, 2});
  // Source and target are the same object, so its count rises during the append; the copy has to
  // stop after the two items it started with.
  twice.AddArray(twice);
  EXPECT_EQ(Vec(twice), (V{1, 2, 1, 2}));
}

TEST(DynamicArray, FindAppendsToWhatOutHolds) {
  DynamicArray<int> a = Make({4, 1, 4});
  DynamicArray<int> out;
  EXPECT_TRUE(a.Find(out, 4));
  EXPECT_EQ(Vec(out), (V{0, 2}));
  // The value 5 does not occur, yet the answer is true, since out still holds the two earlier
  // hits. The result says whether out has entries, so a caller that wants to know about this one
  // search must pass an empty array, as below.
  EXPECT_TRUE(a.Find(out, 5));
  EXPECT_EQ(out.count, 2);
  DynamicArray<int> none;
  EXPECT_FALSE(a.Find(none, 5));
}

TEST(DynamicArray, BinarySearchesFollowTheirFixedProbes) {
  struct Case {
    std::vector<double> items;
    double key;
    int tree, span;
  };
  // tree is the index of an equal item or -1. span is the last item not above the key, 0 when the
  // key lies below all items and -1 for an empty array. For key 1 over {0, 0, 0, 1, 1, 1, 2, 2},
  // tree is 3, the first midpoint of 0 to 7, and span is 5, the last of the equal items. The NaN
  // case pins the answer for a key that compares false with everything.
  for (auto c : {Case{{2, 4, 6}, 1, -1, 0}, Case{{2, 4, 6}, 7, -1, 2}, Case{{2, 4, 6}, 5, -1, 1},
                 Case{{2, 4, 6}, 6, 2, 2}, Case{{1, 1, 1}, 1, 1, 2}, Case{{1, 2, 2, 2, 3}, 2, 2, 3},
                 Case{{0, 1, 2, 3}, 1.5, -1, 1}, Case{{0, 1, 2, 3}, 3, 3, 3}, Case{{0, 1, 2, 3}, -1, -1, 0},
                 Case{{0, 0, 0, 1, 1, 1, 2, 2}, 1, 3, 5}, Case{{0, 0, 0, 1, 1, 1, 2, 2}, 0.5, -1, 2},
                 Case{{0, 0, 0, 1, 1, 1, 2, 2}, 2, 6, 7}, Case{{}, 1, -1, -1}, Case{{5}, 5, 0, 0},
                 Case{{1, 2, 3}, NAN, -1, 1}}) {
    DynamicArray<double> a;
    for (double x : c.items) a.Add(x, 1);
    EXPECT_EQ(a.FindBinTree(c.key), c.tree) << "key " << c.key << " over " << c.items.size();
    EXPECT_EQ(a.FindBinTreeSpan(c.key), c.span) << "key " << c.key << " over " << c.items.size();
  }

  // Brute force: every key present in a sorted array is found at an equal item.
  std::mt19937 rng(7);
  // Up to 59 items drawn from 20 values make long runs of equal items. Keys run from -1 to 21, so
  // some lie outside the range on both sides.
  for (int n = 1; n < 60; ++n) {
    DynamicArray<int> a;
    for (int i = 0; i < n; ++i) a.Add(int(rng() % 20), 1);
    std::sort(a.items, a.items + n);
    for (int key = -1; key <= 21; ++key) {
      int found = a.FindBinTree(key);
      bool present = std::binary_search(a.items, a.items + n, key);
      EXPECT_EQ(found >= 0, present);
      // Which of several equal items is found is left open here, so the value is compared and not
      // the index.
      if (found >= 0) {
        EXPECT_EQ(a.items[found], key);
      }
      int span = a.FindBinTreeSpan(key);
      // upper_bound gives the first item above the key, and the one before it is the last not
      // above. A key below all items gives -1 here, which the span search reports as 0.
      int last = int(std::upper_bound(a.items, a.items + n, key) - a.items) - 1;
      EXPECT_EQ(span, last < 0 ? 0 : last);
    }
  }

  // Unsorted data still ends.
  DynamicArray<int> unsorted = Make({5, 1, 9, 0, 7, 3, 8});
  unsorted.FindBinTreeSpan(4);
  unsorted.FindBinTree(4);
}

TEST(DynamicArray, FloatHighLegacyEdges) {
  DynamicArray<double> a = Make({0.2, 0.5, 1.0});
  EXPECT_EQ(a.FindBinTreeFloatHigh_legacy(0.3), 1);
  EXPECT_EQ(a.FindBinTreeFloatHigh_legacy(0.5), 2);
  // Looks for the first item strictly above the key: 0.3 gives 1 and 0.5 gives 2. When no item is
  // above, three items answer with the last index, but a single item answers -1, as shown below;
  // callers must be ready for both.
  EXPECT_EQ(a.FindBinTreeFloatHigh_legacy(1.0), 2);
  EXPECT_EQ(a.FindBinTreeFloatHigh_legacy(-1.0), 0);
  DynamicArray<double> one = Make({0.4});
  EXPECT_EQ(one.FindBinTreeFloatHigh_legacy(0.3), 0);
  EXPECT_EQ(one.FindBinTreeFloatHigh_legacy(0.4), -1);
  EXPECT_EQ(DynamicArray<double>().FindBinTreeFloatHigh_legacy(0.0), -1);
}

TEST(DynamicArray, FindBinTreeUByRecordKey) {
  struct Incid {
    int point, occurrences;
  };
  DynamicArray<Incid> a;
  for (int p : {-3, 0, 4, 9}) a.Add(Incid{p, 1}, 1);
  // The key is a plain int compared with point, by which the records are sorted ascending.
  EXPECT_EQ(a.FindBinTreeU(-3), 0);
  EXPECT_EQ(a.FindBinTreeU(9), 3);
  EXPECT_EQ(a.FindBinTreeU(5), -1);
}

TEST(DynamicArray, ConditionIntervalsOverAClosedLoop) {
  CondEqual<bool> isTrue(true), isFalse(false);
  struct Case {
    std::vector<bool> flags;
    std::vector<std::pair<int, int>> want;
  };
  for (auto c :
       {Case{{true, false, true, true}, {{2, 3}}}, Case{{false, true, false, true}, {{1, 1}, {3, 1}}},
        Case{{true, true}, {{0, 2}}}, Case{{false, false}, {}}, Case{{}, {}}}) {
    DynamicArray<bool> a;
    for (bool f : c.flags) a.Add(f, 1);
    DynamicArray<Interval1D> out;
    a.FindConditionIntervals(out, isTrue, isFalse);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < out.count; ++i) got.push_back({out.items[i].start, out.items[i].count});
    EXPECT_EQ(got, c.want) << c.flags.size() << " flags";
  }
}

TEST(DynamicArray, Reorderings) {
  struct Case {
    V in, reversed, flipped;
  };
  for (auto c : {Case{{1, 2, 3, 4}, {4, 3, 2, 1}, {1, 4, 3, 2}}, Case{{1, 2, 3}, {3, 2, 1}, {1, 3, 2}},
                 Case{{1, 2}, {2, 1}, {1, 2}}, Case{{1}, {1}, {1}}, Case{{}, {}, {}}}) {
    DynamicArray<int> a, b;
    for (int x : c.in) a.Add(x, 1), b.Add(x, 1);
    a.Reverse();
    // Item 0 stays in place and the rest is reversed, so {1, 2, 3, 4} becomes {1, 4, 3, 2}.
    b.FlipNorm();
    EXPECT_EQ(Vec(a), c.reversed);
    EXPECT_EQ(Vec(b), c.flipped);
  }

  DynamicArray<int> s = Make({9, 8, 7, 6, 5});
  // Sorts just the items at the listed positions and puts them back in list order. Positions 1 and
  // 4 hold 8 and 5, so 5 goes to 1 and 8 to 4.
  s.Sort(Make({1, 4}));
  EXPECT_EQ(Vec(s), (V{9, 5, 7, 6, 8}));
  DynamicArray<int> t = Make({9, 8, 7, 6, 5});
  // The list runs backwards, so the smallest item belongs at position 4, where 5 already is, and
  // nothing changes.
  t.Sort(Make({4, 1}));
  EXPECT_EQ(Vec(t), (V{9, 8, 7, 6, 5}));

  // Against std::sort over a selection longer than the networks take.
  std::mt19937 rng(3);
  DynamicArray<int> big, idx;
  for (int i = 0; i < 200; ++i) big.Add(int(rng() % 1000), 1);
  for (int i = 0; i < 200; i += 3) idx.Add(i, 1);
  std::vector<int> picked;
  for (int i = 0; i < idx.count; ++i) picked.push_back(big.items[idx.items[i]]);
  std::sort(picked.begin(), picked.end());
  std::vector<int> before = Vec(big);
  big.Sort(idx);
  // Every third position takes the next sorted value; all others must hold what they held before.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(big.items[i], i % 3 == 0 ? picked[i / 3] : before[i]);
}

// Element types with a table of virtual operations live in a buffer that is never constructed:
// every write must leave a callable object behind (UBSan checks the table pointer), and so must
// records that hold an Index.
struct Tagged {
  int v = 0;
  Tagged() = default;
  explicit Tagged(int x) : v(x) {}
  virtual ~Tagged() = default;
  virtual int Get() const { return v; }
  bool operator==(const Tagged& o) const { return v == o.v; }
  bool operator<(const Tagged& o) const { return v < o.v; }
  bool operator>(const Tagged& o) const { return v > o.v; }
};

TEST(DynamicArray, ItemsWithVirtualOperationsStayCallable) {
  DynamicArray<Tagged> a;
  for (int x : {5, 3, 9, 1}) a.Add(Tagged(x), 1);
  EXPECT_EQ(a.AddUnique(Tagged(7), 2), 4);
  // {5, 3, 9, 1, 7} turns into {7, 1, 9, 3, 5}, and sorting the first three positions gives {1, 7,
  // 9, 3, 5}.
  a.Reverse();
  a.Sort(Make({0, 1, 2}));
  DynamicArray<Tagged> b(a);
  std::vector<int> got;
  for (int i = 0; i < b.count; ++i) got.push_back(b.items[i].Get());
  EXPECT_EQ(got, (V{1, 7, 9, 3, 5}));
  b.Add(b.items[0], 1);  // full: the item is copied out as bytes before the buffer moves
  EXPECT_EQ(b.items[5].Get(), 1);

  DynamicArray<IdxItem<double>> items;
  IdxItem<double> it;
  for (int k : {4, 2}) {
    it.index = k;
    it.value = k * 0.5;
    items.Add(it, 1);
  }
  items.Reverse();
  EXPECT_EQ(items.items[0].index, 2);
  EXPECT_EQ(items.items[1].value, 2.0);
}

TEST(DynamicArray, StreamRoundTripAndHooks) {
  DynamicArray<int> a = Make({1, -1});
  EXPECT_FALSE(a.IsThisSM());
  EXPECT_EQ(a.ThisSLC(), nullptr);
  MemBlock block(1024);
  {
    MemBlockWriter w(block);
    EXPECT_TRUE(a.Export(w));
  }
  ASSERT_EQ(block.CalcSize(), 12u);
  // The count as four bytes, then the items as they lie in memory, low byte first: 2, 1, -1. That
  // makes 4 + 2 * 4 = 12 bytes.
  const uint8_t want[] = {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  uint8_t got[12];
  MemBlockReader raw(block);
  ASSERT_TRUE(raw.ReadNextRaw(got, 12));
  EXPECT_EQ(0, memcmp(got, want, 12));

  DynamicArray<int> b = Make({7, 7, 7, 7, 7});
  MemBlockReader r(block);
  EXPECT_TRUE(b.Import(r, 2018.31));
  EXPECT_EQ(Vec(b), (V{1, -1}));
  // Importing replaces the five old items with two but keeps the buffer, as it is large enough.
  EXPECT_EQ(b.capacity, 5);

  // A count that the remaining bytes cannot hold fails before allocating and leaves b empty.
  MemBlock bad(1024);
  {
    MemBlockWriter w(bad);
    int32_t n = 3;
    w.WriteNextRaw(&n, 4);
    // Eight bytes follow where a count of 3 needs twelve. What they contain plays no part.
    w.WriteNextRaw(want, 8);
  }
  MemBlockReader rb(bad);
  EXPECT_FALSE(b.Import(rb, 2018.31));
  EXPECT_EQ(b.count, 0);
}

TEST(DynamicArray, RandomRoundTripsAndCutStreams) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    DynamicArray<double> a;
    int n = int(rng() % 300);
    for (int i = 0; i < n; ++i) a.Add(double(rng()) / 7.0, 1 + int(rng() % 5));
    MemBlock block(1024);
    {
      MemBlockWriter w(block);
      ASSERT_TRUE(a.Export(w));
    }
    std::vector<uint8_t> bytes(block.CalcSize());
    MemBlockReader all(block);
    ASSERT_TRUE(all.ReadNextRaw(bytes.data(), bytes.size()));

    DynamicArray<double> b;
    // A random capacity makes some imports fit the existing buffer and others grow it.
    EXPECT_TRUE(b.ReAllocMem(int(rng() % 400)));
    MemBlockReader r(block);
    ASSERT_TRUE(b.Import(r, 2018.31));
    EXPECT_EQ(Vec(b), Vec(a));

    // The same bytes cut short, or with a negative count, fail without harm.
    MemBlock cut(1024);
    {
      MemBlockWriter w(cut);
      // With items present, the count stays whole and at least one byte of the items is missing:
      // keep runs from 4 to size - 1. An empty array wrote just its four count bytes, so the cut
      // then falls within the count.
      size_t keep = bytes.size() > 4 ? 4 + rng() % (bytes.size() - 4) : rng() % 4;
      // Every seventh round keeps the full length and spoils the count instead, so the negative
      // number alone must cause the failure.
      if (round % 7 == 0) {
        int32_t negative = -1 - int32_t(rng() % 1000);
        memcpy(bytes.data(), &negative, 4);
        keep = bytes.size();
      }
      w.WriteNextRaw(bytes.data(), keep);
    }
    MemBlockReader rc(cut);
    EXPECT_FALSE(b.Import(rc, 2018.31));
    // A failed import may leave b in some state, but the count must never pass the capacity, as b
    // is used again by its destructor.
    EXPECT_LE(b.count, b.capacity);
  }
}

// A buffer the system will not give leaves the array as it was, and the failure is the caller's
// to see: a false answer, or no new item.
TEST(DynamicArray, GrowthThatFailsKeepsTheBuffer) {
  DynamicArray<double> past = Make({1.0});
  // The result is dropped: it tells of something before this test, not of the growth tried next.
  TakeBuildRefusal();
  EXPECT_FALSE(past.ReAlloc(INT_MAX));  // 16 GiB: past any buffer the bound allows
  EXPECT_FALSE(past.ReAllocMem(INT_MAX));
  EXPECT_EQ(Vec(past), std::vector<double>{1.0});
  DynamicArray<int> a = Make({1, 2, 3});
  int* before = a.items;
  const DynamicArray<double> wide = Make({7.0});
  // Exactly the 12 bytes that a already uses, so any growth of a is refused. The temporary made
  // for the AddArray call below needs 8 bytes and still fits.
  const size_t limit = SetMaxBufferBytes(3 * sizeof(int));
  a.Add(4, 1);
  a.AddArray(Make({5, 6}));
  a.AddArray(wide);  // the converting append, through ReAlloc
  SetMaxBufferBytes(limit);
  EXPECT_EQ(a.items, before);
  EXPECT_EQ(a.capacity, 3);
  EXPECT_EQ(Vec(a), (V{1, 2, 3}));
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
  // Growth that the bound allows works as before once it is back.
  EXPECT_TRUE(a.ReAlloc(5));
  EXPECT_EQ(a.count, 5);
}

}  // namespace

}  // namespace dynamic_array_test
