#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/sorting/SortArray.h"

namespace sort_array_test {

namespace {

// A record with payload, so that whole moves are checked, not just keys; it offers operator< alone.
struct Rec {
  int key;
  int id;
  bool operator<(const Rec& o) const { return key < o.key; }
};

std::vector<int> MakeInput(const std::string& pattern, int n, std::mt19937& rng) {
  std::vector<int> v(n);
  for (int k = 0; k < n; ++k) {
    if (pattern == "random")
      v[k] = int(rng());
    else if (pattern == "sorted")
      v[k] = k - n / 2;
    else if (pattern == "reversed")
      v[k] = n - k;
    else
      v[k] = int(rng() % 4) - 1;  // few distinct
  }
  if (pattern == "random" && n > 2) {
    v[0] = INT_MIN;
    v[n - 1] = INT_MAX;
  }
  return v;
}

std::vector<int> Sizes() {
  std::vector<int> s;
  for (int n = 0; n <= 64; ++n) s.push_back(n);
  for (int n : {99, 100, 101, 255, 256, 1000, 1023, 1999, 2000}) s.push_back(n);
  return s;
}

constexpr int kLo = 5, kPad = 3, kGuard = -12345;

}  // namespace

// Every front end against std::sort, as a run inside a larger array whose rest must stay as it was.
TEST(SortArray, MatchesStdSortOnEveryShape) {
  std::mt19937 rng(42);
  for (const char* pattern : {"random", "sorted", "reversed", "few"}) {
    for (int n : Sizes()) {
      const std::vector<int> in = MakeInput(pattern, n, rng);
      std::vector<int> want = in;
      std::sort(want.begin(), want.end());
      const int lo = kLo, hi = kLo + n - 1;
      const std::string what = std::string(pattern) + " n " + std::to_string(n);

      std::vector<int> ints(kLo + n + kPad, kGuard), viaSort;
      std::copy(in.begin(), in.end(), ints.begin() + kLo);
      viaSort = ints;
      SortArray(ints.data(), lo, hi);
      sort(viaSort.data(), lo, hi);
      ASSERT_TRUE(std::equal(want.begin(), want.end(), ints.begin() + kLo)) << what;
      ASSERT_EQ(viaSort, ints) << what;
      for (int k = 0; k < kLo; ++k) ASSERT_EQ(ints[k], kGuard) << what;
      for (int k = kLo + n; k < int(ints.size()); ++k) ASSERT_EQ(ints[k], kGuard) << what;

      std::vector<double> dbl(in.begin(), in.end());
      SortArray(dbl.data(), 0, n - 1);
      ASSERT_TRUE(std::equal(want.begin(), want.end(), dbl.begin())) << what;

      // Records move whole: every (key, id) pair survives, and keys come out ascending.
      std::vector<Rec> recs(n);
      for (int k = 0; k < n; ++k) recs[k] = {in[k], k};
      SortArray(recs.data(), 0, n - 1);
      std::vector<bool> seen(n, false);
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(recs[k].key, want[k]) << what;
        ASSERT_EQ(in[recs[k].id], recs[k].key) << what;
        ASSERT_FALSE(seen[recs[k].id]) << what;
        seen[recs[k].id] = true;
      }

      // Pointers: only the pointers move, the objects stay where and what they are.
      std::vector<Rec> objs(n);
      std::vector<Rec*> ptrs(kLo + n + kPad, nullptr);
      for (int k = 0; k < n; ++k) {
        objs[k] = {in[k], k};
        ptrs[kLo + k] = &objs[k];
      }
      SortCont(ptrs.data(), lo, hi);
      std::vector<Rec*> ptrSet(ptrs.begin() + kLo, ptrs.begin() + kLo + n);
      std::sort(ptrSet.begin(), ptrSet.end());
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(ptrs[kLo + k]->key, want[k]) << what;
        ASSERT_EQ(ptrSet[k], &objs[k]) << what;
        ASSERT_TRUE(objs[k].id == k && objs[k].key == in[k]) << what;
      }
      for (int k = 0; k < kLo; ++k) ASSERT_EQ(ptrs[k], nullptr) << what;
      for (int k = kLo + n; k < int(ptrs.size()); ++k) ASSERT_EQ(ptrs[k], nullptr) << what;
    }
  }
}

// Heaps of high order only appear in long runs.
TEST(SortArray, SortsLongRandomRuns) {
  std::mt19937 rng(7);
  for (int n : {65537, 300000}) {
    std::vector<int> v(n);
    for (int& x : v) x = int(rng() % 100000);
    std::vector<int> want = v;
    std::sort(want.begin(), want.end());
    SortArray(v.data(), 0, n - 1);
    ASSERT_EQ(v, want) << n;
  }
}

// Empty and one-item ranges go nowhere near the array.
TEST(SortArray, EmptyAndSingleRangesReadNothing) {
  for (auto [lo, hi] : {std::pair{0, 0}, {3, 3}, {3, 2}, {0, -100}}) {
    SortArray<int>(nullptr, lo, hi);
    sort<double>(nullptr, lo, hi);
    SortCont<Rec>(nullptr, lo, hi);
    SortSmooth<int>(nullptr, lo, hi);
    sortSmoothP<Rec>(nullptr, lo, hi);
  }
}

TEST(SortArray, LeonardoTableFollowsItsRecurrence) {
  EXPECT_EQ(SmoothSortLEONARDO[0], 1u);
  EXPECT_EQ(SmoothSortLEONARDO[1], 1u);
  for (int k = 2; k < 46; ++k)
    EXPECT_EQ(uint64_t(SmoothSortLEONARDO[k]),
              uint64_t(SmoothSortLEONARDO[k - 1]) + SmoothSortLEONARDO[k - 2] + 1)
        << k;
  EXPECT_EQ(SmoothSortLEONARDO[45], 3672623805u);
  EXPECT_EQ(SmoothSortLEONARDO[46], 0u);
  EXPECT_EQ(SmoothSortLEONARDO[47], 0u);
}

// The inter-heap step on a rightmost root that is not yet in place, worked out by hand from the
// heap layout: heaps of orders 3 (items 0..4), 1 (item 5) and 0 (item 6), mask 0b1011, order 0.
// The new root travels left past every larger root and is then sifted into the order-3 heap.
TEST(SortArray, InterheapStepMovesARootIntoPlace) {
  struct Case {
    std::vector<int> in;
    uint64_t mask;
    int order;
    std::vector<int> want;
  };
  for (const Case& c : {Case{{5, 3}, 0b11, 0, {3, 5}},  // two single-item heaps of orders 1 and 0
                        Case{{1, 2, 3, 4, 9, 10, 0}, 0b1011, 0, {1, 2, 3, 0, 4, 9, 10}},
                        Case{{1, 2, 3, 4, 9, 10, 11}, 0b1011, 0, {1, 2, 3, 4, 9, 10, 11}},
                        Case{{1, 2, 3, 4, 9, 10, 6}, 0b1011, 0, {1, 2, 3, 4, 6, 9, 10}}}) {
    std::vector<int> v = c.in;
    sortSmoothInterheapSift<int>(v.data() + v.size() - 1, c.mask, c.order);
    EXPECT_EQ(v, c.want);

    // The pointer form moves the pointers the same way and leaves the objects alone.
    std::vector<Rec> recs;
    for (int k = 0; k < int(c.in.size()); ++k) recs.push_back(Rec{c.in[k], k});
    std::vector<Rec*> ptrs;
    for (Rec& r : recs) ptrs.push_back(&r);
    sortSmoothInterheapSiftP<Rec>(ptrs.data() + ptrs.size() - 1, c.mask, c.order);
    for (size_t k = 0; k < ptrs.size(); ++k) {
      EXPECT_EQ(ptrs[k]->key, c.want[k]) << k;
      EXPECT_EQ(recs[k].key, c.in[k]);
    }
  }
}

// Expected shuffles worked out independently with arbitrary-precision arithmetic.
TEST(RandomizeArray, ShufflesFromTheSharedState) {
  struct Case {
    uint64_t seed;
    std::vector<int> want;
    uint64_t wantState;
  };
  const Case cases[] = {
      {0, {1, 0}, 1442695040888963407ull},  // upper bits 335903614, even: r = 0, the two swap
      {0, {0, 3, 2, 1, 4}, 7401132627792533940ull},
      {987654321, {4, 7, 6, 3, 5, 1, 0, 2}, 12825860623954419730ull},
  };
  for (const Case& c : cases) {
    std::vector<int> a(c.want.size());
    for (int k = 0; k < int(a.size()); ++k) a[k] = k;
    Rand::m_lcr_value = c.seed;
    RandomizeArray(a.data(), int(a.size()));
    EXPECT_EQ(a, c.want) << "seed " << c.seed;
    EXPECT_EQ(Rand::m_lcr_value, c.wantState) << "seed " << c.seed;
  }
}

TEST(RandomizeArray, FewerThanTwoItemsLeaveArrayAndStateAlone) {
  int one = 9;
  for (int n : {0, 1}) {
    Rand::m_lcr_value = 12345;
    RandomizeArray(&one, n);
    EXPECT_EQ(one, 9);
    EXPECT_EQ(Rand::m_lcr_value, 12345u) << n;
  }
}

TEST(RandomizeArray, GivesAPermutationThatTheSeedRepeats) {
  std::vector<int> a(1000), b;
  for (int k = 0; k < 1000; ++k) a[k] = k;
  b = a;
  Rand::m_lcr_value = 77;
  RandomizeArray(a.data(), 1000);
  Rand::m_lcr_value = 77;
  RandomizeArray(b.data(), 1000);
  EXPECT_EQ(a, b);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(sorted[k], k);
}

}  // namespace sort_array_test
