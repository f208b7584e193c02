/*
 * Checks a hash table that probes slot by slot and holds pairs made with new: when it grows, where
 * colliding keys land, and what replacing, rehashing and resetting do to the entries. Entries go
 * in through Move, which takes ownership, and are read back through FindP, which answers the entry
 * or null, and FindInternal, which answers its slot or -1. A static destruction count shows which
 * entries were deleted.
 */
#include "foundation/containers/HashContainer.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace hash_container_test {

namespace {
using Key = HashKeySimple<unsigned long long, unsigned long long>;

// A value that counts its destructions, so that each deletion is seen exactly once.
struct Counted {
  static int deaths;
  int v = 0;
  Counted() = default;
  Counted(int v) : v(v) {}
  ~Counted() { ++deaths; }
};
int Counted::deaths = 0;

using Table = HashContainer<Key, Counted, 75>;

// The exact death counts hold only if building a pair destroys no temporary Counted.
Pair<Key, Counted>* Entry(unsigned long long k, int v) { return new Pair<Key, Counted>{Key(k), Counted(v)}; }
}  // namespace

TEST(HashContainer, GrowsBeforeTheLoadPassesThreeQuarters) {
  Table t;
  t.ResizeAndRehash(64);
  struct Step { int insert, slots; };
  // The load may reach exactly 75 percent: the 48th entry still fits in 64 slots and the 49th
  // doubles them, as 96 and 97 do at 128.
  std::vector<Step> want = {{48, 64}, {49, 128}, {96, 128}, {97, 256}, {192, 256}, {193, 512}, {384, 512}, {385, 1024}, {500, 1024}};
  size_t w = 0;
  std::mt19937_64 rng(7);
  std::vector<unsigned long long> keys;
  for (int i = 1; i <= 500; ++i) {
    keys.push_back(rng());
    ASSERT_TRUE(t.Move(Entry(keys.back(), i), 1));
    if (w < want.size() && want[w].insert == i) {
      EXPECT_EQ(t.slots.count, want[w].slots) << "after insert " << i;
      EXPECT_EQ(t.slots.capacity, want[w].slots);
      ++w;
    }
  }
  EXPECT_EQ(t.count, 500);
  for (size_t i = 0; i < keys.size(); ++i) {
    Pair<Key, Counted>* e = t.FindP(Key(keys[i]));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->second.v, int(i) + 1);
    EXPECT_EQ(t.FindInternal(Key(keys[i])) >= 0, true);
  }
  EXPECT_EQ(t.FindP(Key(12345)), nullptr);
  EXPECT_EQ(t.FindInternal(Key(12345)), -1);

  Table bulk;
  bulk.ResizeAndRehash(64);
  // One entry goes in but 64 are announced, more than the 48 that 64 slots may hold, so the table
  // doubles.
  bulk.Move(Entry(1, 1), 64);
  EXPECT_EQ(bulk.slots.count, 128) << "n counts the entries about to come";
}

TEST(HashContainer, CollidingKeysProbeOnAndWrapToSlotZero) {
  Table t;
  t.ResizeAndRehash(64);
  // 63, 127 and 191 all have home slot 63, the last one.
  for (unsigned long long k : {63ull, 127ull, 191ull}) t.Move(Entry(k, int(k)), 1);
  EXPECT_EQ(t.FindInternal(Key(63)), 63);
  EXPECT_EQ(t.FindInternal(Key(127)), 0);
  EXPECT_EQ(t.FindInternal(Key(191)), 1);
  // 255 % 64 is 63 as well, so the search passes slots 63, 0 and 1, then stops at the free slot 2.
  EXPECT_EQ(t.FindInternal(Key(255)), -1) << "a free slot ends the probe";
  EXPECT_EQ(t.FindP(Key(191))->second.v, 191);
}

TEST(HashContainer, EqualKeyReplacesAndDeletesTheOldEntryOnce) {
  Counted::deaths = 0;
  {
    Table t;
    t.ResizeAndRehash(64);
    t.Move(Entry(5, 1), 1);
    // 69 % 64 is 5, so this key collides with the first one.
    t.Move(Entry(69, 2), 1);
    int before = Counted::deaths;
    int slot = t.FindInternal(Key(5));
    EXPECT_TRUE(t.Move(Entry(5, 3), 1));
    EXPECT_EQ(Counted::deaths - before, 1);
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.FindInternal(Key(5)), slot);
    EXPECT_EQ(t.FindP(Key(5))->second.v, 3);
    before = Counted::deaths;
    t.ResizeAndRehash(256);
    EXPECT_EQ(Counted::deaths, before) << "rehashing moves entries, it deletes none";
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.FindP(Key(69))->second.v, 2);
    before = Counted::deaths;
  }
  EXPECT_EQ(Counted::deaths, 3) << "the replaced entry, then the two left, each once";
}

TEST(HashContainer, ATableWithoutSlotsStartsAt64) {
  Table t;
  EXPECT_EQ(t.FindP(Key(1)), nullptr);
  EXPECT_TRUE(t.Move(Entry(1, 1), 1));
  EXPECT_EQ(t.slots.count, 64);
  t.Reset();
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.slots.count, 0);
  EXPECT_EQ(t.slots.capacity, 0);
  EXPECT_TRUE(t.Move(Entry(2, 2), 1)) << "after emptying, as after shut-down";
  EXPECT_EQ(t.FindP(Key(2))->second.v, 2);

  struct C { int n, slots; };
  // The size asked for is rounded up to a power of two; zero or less makes no slots.
  for (C c : {C{0, 0}, C{-4, 0}, C{1, 1}, C{5, 8}, C{500, 512}, C{1024, 1024}}) {
    Table e(c.n);
    EXPECT_EQ(e.slots.count, c.slots) << c.n;
  }
}

TEST(HashContainer, PointerKeysHashAsTheirAddress) {
  HashContainer<HashKeySimple<int*, unsigned long long>, int, 75> t(1024);
  // Eight neighbouring ints span far less than 1024 bytes, so no two addresses share a home slot
  // and the slot can be computed directly below.
  static int cells[8];
  for (int i = 0; i < 8; ++i) t.Move(new Pair<HashKeySimple<int*, unsigned long long>, int>{&cells[i], i}, 1);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(t.FindP(&cells[i])->second, i);
    EXPECT_EQ(t.FindInternal(&cells[i]) >= 0, true);
  }
  EXPECT_EQ(t.slots.items[reinterpret_cast<uintptr_t>(&cells[3]) % 1024]->second, 3);
}

}  // namespace hash_container_test
