/*
 * Runs a sorting network for short runs in two forms, one moving values and one moving pointers to
 * objects, on the same keys and expects the same order from both. Exhaustive 0/1 inputs cover runs
 * of 2 to 15 items, with guard items around the run to expose writes outside it. The remaining
 * tests pin down other spans, equal or unordered keys, and bare pointer values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/sorting/SortNetwork.h"
#include "foundation/sorting/SortNetworkP.h"

namespace sort_network_test {

namespace {

// Only operator<: the networks' `lower > higher` reads it with its arguments swapped.
struct Keyed {
  // A double, so that a key can also be NaN or a signed zero.
  double key;
  int id;
  bool operator<(const Keyed& o) const { return key < o.key; }
};

// Differs from both run keys, so a guard pulled into the run or a key pushed out of it changes the
// result.
constexpr int kGuard = 7;

}  // namespace

// Zero-one principle: every 0/1 input of every length, inside a larger array, in both forms.
TEST(SortNetwork, SortsEveryZeroOneInputInsideItsRunOnly) {
  for (int lo : {0, 3}) {
    for (int n = 2; n <= 15; ++n) {
      for (uint32_t bits = 0; bits < (1u << n); ++bits) {
        int a[24];
        Keyed objs[24];
        Keyed* p[24];
        for (int k = 0; k < 24; ++k) {
          a[k] = kGuard;
          objs[k] = {double(kGuard), k};
          p[k] = &objs[k];
        }
        for (int k = 0; k < n; ++k) {
          // Bit k of the counter is the key of slot k: n = 3 with bits = 0b101 gives 1, 0, 1, so
          // the expected run is one zero and then two ones.
          a[lo + k] = (bits >> k) & 1;
          objs[lo + k].key = a[lo + k];
        }
        SortNetwork(a, lo, lo + n - 1);
        SortNetworkP(p, lo, lo + n - 1);

        const int zeros = n - std::popcount(bits);
        bool ok = true;
        uint32_t seen = 0;
        for (int k = 0; k < 24; ++k) {
          const bool inRun = k >= lo && k < lo + n;
          const int want = !inRun ? kGuard : (k - lo < zeros ? 0 : 1);
          ok = ok && a[k] == want && p[k]->key == want;
          // The objects must not move, so ids still match their slots; outside the run the
          // pointers must be unchanged too.
          ok = ok && objs[k].id == k && (inRun || p[k] == &objs[k]);
          if (inRun) seen |= 1u << (p[k] - objs);
        }
        ASSERT_TRUE(ok) << "n " << n << ", lo " << lo << ", bits " << bits;
        // A pointer held twice would leave another object's bit clear. With n = 3 and lo = 3 the
        // full mask is 0b111 << 3 = 0b111000.
        ASSERT_EQ(seen, ((1u << n) - 1) << lo) << "pointers lost, n " << n;
      }
    }
  }
}

// Spans outside 1..14 must not even read: a null array would fault.
TEST(SortNetwork, OtherSpansReadNothing) {
  // {2, 17} spans 15 just as {0, 15} does, so the limit has to lie on hi - lo and not on hi.
  for (auto [lo, hi] : {std::pair{0, 0}, {5, 5}, {5, 4}, {0, -3}, {0, 15}, {2, 17}, {0, 1000}}) {
    SortNetwork<double>(nullptr, lo, hi);
    SortNetworkP<Keyed>(nullptr, lo, hi);
  }
  Keyed* nulls[16] = {};
  SortNetworkP(nulls, 0, 15);
}

// Equal and unordered keys never exchange, so the exact comparator order shows in the result.
TEST(SortNetwork, TiesNaNAndSignedZeroFollowTheComparatorOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> keys;
    std::vector<int> wantIds;
  };
  // For {2, 1, 1}, exchanging slots 0 and 2 first gives ids 2, 1, 0, while starting with slots 0
  // and 1 would end in 1, 2, 0. A comparison with NaN is false, so {2, nan, 1} only exchanges its
  // outer two.
  const Case cases[] = {
      {{2, 1, 1}, {2, 1, 0}},   {{nan, 1}, {0, 1}},    {{1, nan}, {0, 1}},
      {{2, nan, 1}, {2, 1, 0}}, {{-0.0, 0.0}, {0, 1}}, {{0.0, -0.0}, {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<Keyed> vals, objs;
    for (int k = 0; k < int(c.keys.size()); ++k) vals.push_back({c.keys[k], k});
    // Pointers are taken once objs has its final size, since growth would move the elements.
    objs = vals;
    std::vector<Keyed*> ptrs;
    for (Keyed& o : objs) ptrs.push_back(&o);
    const int hi = int(c.keys.size()) - 1;
    SortNetwork(vals.data(), 0, hi);
    SortNetworkP(ptrs.data(), 0, hi);
    for (int k = 0; k <= hi; ++k) {
      EXPECT_EQ(vals[k].id, c.wantIds[k]) << "value form, case of " << c.keys.size() << " at " << k;
      EXPECT_EQ(ptrs[k]->id, c.wantIds[k]) << "pointer form, case of " << c.keys.size() << " at " << k;
    }
  }
}

// Opaque host ids order by their unsigned value and are never dereferenced.
TEST(SortNetwork, PointerValuesOrderAsUnsignedAddresses) {
  struct st_Opaque;
  // A signed comparison would put the two values with the top bit set first; unsigned order puts
  // them last.
  const uintptr_t raw[] = {0x8000000000000010ull, 0x10, 0xFFFFFFFFFFFFFFF0ull, 0x7FFFFFFFFFFFFFF0ull, 0x20};
  st_Opaque* ids[5];
  for (int k = 0; k < 5; ++k) ids[k] = reinterpret_cast<st_Opaque*>(raw[k]);
  SortNetwork(ids, 0, 4);
  const uintptr_t want[] = {0x10, 0x20, 0x7FFFFFFFFFFFFFF0ull, 0x8000000000000010ull, 0xFFFFFFFFFFFFFFF0ull};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(reinterpret_cast<uintptr_t>(ids[k]), want[k]) << k;
}

}  // namespace sort_network_test
