/*
 * Exercises growable C arrays of ints and vertex ids, a search in a sorted id table, reorderings
 * in place, and a ring of ints. The growing functions work on malloc blocks that the caller owns:
 * they may move the block, so the returned pointer has to be stored back and freed at the end. The
 * int forms raise the count through a pointer, while the vertex id forms take it by value and
 * leave raising it to the caller. Refused memory is produced by lowering a global bound on buffer
 * size.
 */
#include "foundation/containers/LegacyArrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "foundation/system/BuildLimits.h"
#include "math/Vec.h"

namespace legacy_arrays_test {

namespace {
// A null array with a count of 0 gives an empty vector, which the refusal test relies on.
std::vector<int> Items(const int* a, int n) { return std::vector<int>(a, a + n); }

// Makes an id out of a plain number. Such ids are only stored and compared, never dereferenced.
st_GCoreVertex* Id(uintptr_t v) { return reinterpret_cast<st_GCoreVertex*>(v); }
}  // namespace

TEST(LegacyArrays, AppendsGrowAsNamed) {
  int n = 0;
  int* a = additempint(nullptr, &n, 7);
  a = additempint(a, &n, 8);
  EXPECT_EQ(Items(a, n), (std::vector<int>{7, 8}));
  free(a);

  // The 16 form keeps capacity at the next multiple of 16; ASan catches a missed growth.
  int m = 0;
  int* b = nullptr;
  // No capacity is passed, so the function must tell from the count alone when to grow: at 0, 16
  // and 32.
  for (int i = 0; i < 40; ++i) b = additempint16(b, &m, i);
  ASSERT_EQ(m, 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(b[i], i);
  free(b);
}

TEST(LegacyArrays, InsertAndRemove) {
  int n = 3;
  // One place more than the three items: includeItempIntStatic returns no pointer, so it could not
  // hand back a moved block.
  int* a = (int*)malloc(sizeof(int) * 4);
  a[0] = 1, a[1] = 2, a[2] = 3;
  includeItempIntStatic(a, &n, 1, 9);
  EXPECT_EQ(Items(a, n), (std::vector<int>{1, 9, 2, 3}));
  // A position equal to the count, here 4, appends.
  a = includeItempint(a, &n, 4, 5);
  a = includeItempint(a, &n, 0, 0);
  EXPECT_EQ(Items(a, n), (std::vector<int>{0, 1, 9, 2, 3, 5}));
  n = remitempint(a, n, n - 1);
  n = remitempint(a, n, 1);
  EXPECT_EQ(Items(a, n), (std::vector<int>{0, 9, 2, 3}));
  free(a);

  int z = 0;
  int* e = includeItempint(nullptr, &z, 0, 4);
  EXPECT_EQ(Items(e, z), (std::vector<int>{4}));
  free(e);
}

TEST(LegacyArrays, VertexIdArrays) {
  st_GCoreVertex** ids = nullptr;
  int n = 0;
  // The function gets the count as it was before the append; n++ raises it for the next call.
  ids = additempLWPntID(ids, n++, Id(10));
  ids = additempLWPntID(ids, n++, Id(30));
  ids = includeItempLWPntID(ids, n++, 1, Id(20));
  ids = includeItempLWPntID(ids, n++, 0, Id(5));
  ASSERT_EQ(n, 4);
  EXPECT_EQ(ids[0], Id(5));
  EXPECT_EQ(ids[1], Id(10));
  EXPECT_EQ(ids[2], Id(20));
  EXPECT_EQ(ids[3], Id(30));
  n = remitempLWPntID(ids, n, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ids[0], Id(10));

  // Pairs each id with its position in a new block, which the caller frees.
  PNTPNTID* t = createArray123PNTPNTID(ids, 3, 5);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(t[j].index, j);
    EXPECT_EQ(t[j].id, ids[j]);
  }
  free(t);
  free(ids);
}

// A refused block is never written through: the array and its count stay as they were (those whose
// caller raises the count answer null and keep the array), and the build learns why. The bound
// on one buffer stands in for an allocator that has run dry.
TEST(LegacyArrays, RefusedMemoryKeepsTheArray) {
  struct Case {
    const char* what;
    int count;  // items held, 1, 2, 3 …
    bool nullResult;
    void (*op)(int*& a, st_GCoreVertex**& ids, int& n);
  };
  const Case cases[] = {
      {"additempint onto none", 0, false,
       [](int*& a, st_GCoreVertex**&, int& n) { a = additempint(a, &n, 9); }},
      {"additempint", 3, false, [](int*& a, st_GCoreVertex**&, int& n) { a = additempint(a, &n, 9); }},
      {"additempint16 onto none", 0, false,
       [](int*& a, st_GCoreVertex**&, int& n) { a = additempint16(a, &n, 9); }},
      {"additempint16 at a full block", 16, false,
       [](int*& a, st_GCoreVertex**&, int& n) { a = additempint16(a, &n, 9); }},
      {"includeItempint", 3, false,
       [](int*& a, st_GCoreVertex**&, int& n) { a = includeItempint(a, &n, 1, 9); }},
      {"additempLWPntID onto none", 0, true,
       [](int*&, st_GCoreVertex**& ids, int& n) { ids = additempLWPntID(ids, n, Id(9)); }},
      {"additempLWPntID", 3, true,
       [](int*&, st_GCoreVertex**& ids, int& n) { ids = additempLWPntID(ids, n, Id(9)); }},
      {"includeItempLWPntID", 3, true,
       [](int*&, st_GCoreVertex**& ids, int& n) { ids = includeItempLWPntID(ids, n, 1, Id(9)); }},
  };
  for (const Case& c : cases) {
    int* a = nullptr;
    st_GCoreVertex** ids = nullptr;
    std::vector<int> want;
    for (int j = 0; j < c.count; ++j) want.push_back(j + 1);
    if (c.count > 0) {
      // A block of 16 ints is full at 16 items: the next append must grow it.
      a = (int*)malloc(sizeof(int) * size_t(c.count));
      ids = (st_GCoreVertex**)malloc(sizeof(st_GCoreVertex*) * size_t(c.count));
      for (int j = 0; j < c.count; ++j) a[j] = j + 1, ids[j] = Id(uintptr_t(j + 1));
    }
    int* heldA = a;
    st_GCoreVertex** heldIds = ids;
    int n = c.count;
    // Clears any earlier refusal, so that the one read after the call comes from that call.
    TakeBuildRefusal();
    // The bound equals the bytes of the ints already held, so one more int is too many, and the
    // wider ids exceed it too. With nothing held it is 0 and even a first block is refused.
    const size_t bound = SetMaxBufferBytes(sizeof(int) * size_t(c.count > 0 ? c.count : 0));
    c.op(a, ids, n);
    // The bound is global, so it is put back before anything else allocates.
    SetMaxBufferBytes(bound);
    EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory) << c.what;
    EXPECT_EQ(n, c.count) << c.what;
    if (c.nullResult) {
      EXPECT_EQ(ids, nullptr) << c.what;
      // The null answer overwrote the pointer but did not free the block; the saved pointer takes
      // it back for the checks and the free.
      ids = heldIds;
    } else {
      EXPECT_EQ(a, heldA) << c.what;
    }
    EXPECT_EQ(Items(a, c.count > 0 ? c.count : 0), c.count > 0 ? want : std::vector<int>{}) << c.what;
    for (int j = 0; j < c.count; ++j) EXPECT_EQ(ids[j], Id(uintptr_t(j + 1))) << c.what;
    free(a);
    free(ids);
  }
}

TEST(LegacyArrays, BinstromFindsEveryStoredIdAndNothingElse) {
  for (int n : {1, 2, 3, 8, 33}) {
    std::vector<PNTPNTID> table(n);
    // Ids 16, 32, 48 …; stored indices scrambled so the answer is not the position.
    for (int j = 0; j < n; ++j) table[j] = {(j * 7 + 3) % 101, Id(uintptr_t(16 * (j + 1)))};
    for (int j = 0; j < n; ++j) EXPECT_EQ(binstrom(table[j].id, table.data(), n), table[j].index);
    // The ids 8, 24, 40 and so on fall below the first stored id, between each two neighbours and
    // above the last.
    for (int j = 0; j <= n; ++j) EXPECT_EQ(binstrom(Id(uintptr_t(16 * j + 8)), table.data(), n), -1);
    EXPECT_EQ(binstrom(Id(0), table.data(), n), -1);
  }
  EXPECT_EQ(binstrom(Id(16), nullptr, 0), -1);
  // Ids compare as unsigned addresses.
  PNTPNTID high[2] = {{0, Id(1)}, {1, Id(~uintptr_t(0))}};
  // Read as signed, the all-ones id would be -1 and sort before 1, and the search could turn the
  // wrong way.
  EXPECT_EQ(binstrom(Id(~uintptr_t(0)), high, 2), 1);
}

TEST(LegacyArrays, ShrinkKeepsFirstOccurrences) {
  // The -1 is dropped too, although it occurs only once.
  int a[] = {3, 5, 3, -1, 5, 7};
  int n = shrinkArrayInt(a, 6);
  EXPECT_EQ(Items(a, n), (std::vector<int>{3, 5, 7}));
}

TEST(LegacyArrays, ShiftMatchesRotateForAnyK) {
  for (int n = 0; n <= 9; ++n)
    for (int k = -2 * n - 1; k <= 2 * n + 1; ++k) {
      std::vector<int> a(n), want(n);
      std::iota(a.begin(), a.end(), 0);
      // Item j moves to j + k, wrapped. The second % lifts negative remainders: n 5, j 0, k -7
      // gives -2, then 3.
      for (int j = 0; j < n; ++j) want[((j + k) % n + n) % n] = a[j];
      shiftArrayInt(a.data(), n, k);
      EXPECT_EQ(a, want) << "n " << n << " k " << k;
    }
}

TEST(LegacyArrays, Reversals) {
  struct Case {
    std::vector<int> in, flip, rev;
  };
  // The flip keeps item 0 in place and reverses the rest, so two items stay as they are; the other
  // function reverses everything.
  for (auto c : {Case{{}, {}, {}}, Case{{0}, {0}, {0}}, Case{{0, 1}, {0, 1}, {1, 0}},
                 Case{{0, 1, 2, 3, 4}, {0, 4, 3, 2, 1}, {4, 3, 2, 1, 0}},
                 Case{{0, 1, 2, 3}, {0, 3, 2, 1}, {3, 2, 1, 0}}}) {
    std::vector<int> f = c.in, r = c.in;
    flipnormArrayInt(f.data(), int(f.size()));
    revArrayInt(r.data(), int(r.size()));
    EXPECT_EQ(f, c.flip);
    EXPECT_EQ(r, c.rev);
  }
  Vec3<double> v[3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, -3}};
  // Unlike the int form, this one also moves item 0: first and last swap, and the vectors keep
  // their signs.
  flipnormArrayEdge(v, 3);
  EXPECT_EQ(v[0], Vec3<double>(0, 0, -3));
  EXPECT_EQ(v[1], Vec3<double>(0, 2, 0));
  EXPECT_EQ(v[2], Vec3<double>(1, 0, 0));
}

TEST(LegacyArrays, SortPntArrayTAgainstStableSort) {
  std::mt19937 rng(4);
  for (int n = 0; n < 60; ++n) {
    std::vector<double> w(n);
    std::vector<int> o(n);
    for (int j = 0; j < n; ++j) {
      // Seven possible weights make many ties. The tags in o record the starting order, so a sort
      // that is not stable shows up.
      w[j] = double(rng() % 7);
      o[j] = 100 + j;
    }
    std::vector<std::pair<double, int>> want;
    for (int j = 0; j < n; ++j) want.push_back({w[j], o[j]});
    std::stable_sort(want.begin(), want.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    sortPntArrayT(o.data(), w.data(), n);
    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(w[j], want[j].first);
      EXPECT_EQ(o[j], want[j].second);
    }
  }
}

TEST(StackInt, RingLifecycle) {
  EXPECT_EQ(createStackInt(nullptr, 0), nullptr);
  int list[] = {4, 5, 6};
  st_StackInt* r = createStackInt(list, 3);
  EXPECT_EQ(r->value, 4);
  EXPECT_EQ(r->next->value, 5);
  EXPECT_EQ(r->prev->value, 6);
  EXPECT_EQ(r->next->next->next, r);

  st_StackInt* s = includeStackInt(r->next, 9);  // before 5
  EXPECT_EQ(s->value, 9);
  EXPECT_EQ(s->prev, r);
  // r->prev is the last node, 6. The ring is now 4, 9, 5, and r itself stays valid.
  deleteStackInt(r->prev);  // drops 6

  int room = 1;
  int* buf = (int*)malloc(sizeof(int));
  // room goes in as the buffer's size in ints and comes back as the number written, here 1 and
  // then 3. The old buffer is too small, so the returned pointer replaces it.
  buf = releaseStackInt(r, buf, &room);
  EXPECT_EQ(Items(buf, room), (std::vector<int>{4, 9, 5}));
  // Enough room: the buffer is reused.
  int* same = buf;
  room = 3;
  // The ring is still whole after the first call; read from s it gives 9, 5, 4. Only freeStackInt
  // frees it.
  buf = releaseStackInt(s, buf, &room);
  EXPECT_EQ(buf, same);
  EXPECT_EQ(Items(buf, room), (std::vector<int>{9, 5, 4}));
  free(buf);
  freeStackInt(r);

  // With no ring to join, the new node becomes a ring of one, linked to itself.
  st_StackInt* lone = includeStackInt(nullptr, 1);
  EXPECT_EQ(lone->next, lone);
  freeStackInt(lone);
  freeStackInt(nullptr);
}

}  // namespace legacy_arrays_test
