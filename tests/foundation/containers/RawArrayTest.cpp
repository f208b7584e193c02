/*
 * Checks functions that append to, insert into, delete from and rearrange arrays kept as a buffer,
 * a count and a capacity. Some take the three parts and either update the buffer pointer or return
 * the new one, which the caller has to store back; others take the whole array object. Triple
 * plays that object and frees its buffer when it goes out of scope. The later tests make
 * allocations fail, by a lowered global bound or by refusing a chosen request, and check that the
 * array keeps its buffer and items and that the failure is noted until TakeBuildRefusal reads it.
 */
#include "foundation/containers/RawArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace raw_array_test {

namespace {

// A raw triple that frees its buffer, plus the ReAlloc that EnlargeArray and
// AddArrayAritmeticAdd call (the dynamic array's rule: exact growth, count set).
template <class T>
struct Triple {
  T* items = nullptr;
  int count = 0;
  int capacity = 0;
  Triple() = default;
  // Without cap the array is exactly full, so the next append has to grow it. A larger cap leaves
  // spare room: {1, 2, 3} with 5 has two free places. A cap below the number of values would let
  // the loop write past the buffer.
  Triple(std::initializer_list<T> v, int cap = -1) {
    capacity = cap < 0 ? int(v.size()) : cap;
    if (capacity > 0) items = static_cast<T*>(std::malloc(sizeof(T) * capacity));
    for (T x : v) items[count++] = x;
  }
  ~Triple() {
    // Capacity, not the pointer, tells whether there is a buffer to free.
    if (capacity > 0) std::free(items);
  }
  // Capacity is never lowered, and a smaller n only cuts the count. Places gained are
  // uninitialised, so the caller must write them before reading.
  bool ReAlloc(int n) {
    if (capacity < n) {
      items = static_cast<T*>(capacity ? std::realloc(items, sizeof(T) * n) : std::malloc(sizeof(T) * n));
      capacity = n;
    }
    count = n;
    return true;
  }
  std::vector<T> Vec() const { return std::vector<T>(items, items + count); }
};

using V = std::vector<int>;

// An array with count items and room for capacity gets n more and must end with wantCapacity.
struct GrowCase {
  const char* what;
  int count, capacity, n;
  int wantCapacity;
};

// Every bulk append by its own row of the growth table, from one starting state.
TEST(RawArray, BulkAppendsGrowByTheirOwnRule) {
  const int src[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto run = [&](const char* what, int count, int cap, int n) {
    Triple<int> t;
    t.ReAlloc(cap);
    // ReAlloc left the count at cap, so it is set to the case's own number. The items stay unset,
    // since only sizes are checked here.
    t.count = count;
    std::string w = what;
    if (w == "AddArrayToArray") AddArrayToArray(t.items, t.count, t.capacity, src, n, 1);
    if (w == "addArrayToArray") t.items = addArrayToArray(t.items, t.count, t.capacity, src, n, 1);
    if (w == "InsertArrayToArray") t.items = InsertArrayToArray(t.items, t.count, t.capacity, 0, src, n);
    if (w == "AddArrayToArrayRev") t.items = AddArrayToArrayRev(t.items, t.count, t.capacity, src, n, 1);
    if (w == "AddArrayItemToArray") t.items = AddArrayItemToArray(t.items, t.count, t.capacity, 7, n);
    if (w == "AddArrayStepToArray") t.items = AddArrayStepToArray(t.items, t.count, t.capacity, 0, 1, n);
    // This also catches a name in the table that matches none of the calls above, as long as n is
    // not 0.
    EXPECT_EQ(t.count, count + (n > 0 ? n : 0)) << what;
    return t.capacity;
  };
  // Two growth rules show with 3 items, room for 4 and 5 more: count + n gives 8, capacity + n
  // gives 9. When the items fit, as 2 + 3 do in 8, the capacity stays.
  for (auto c : {GrowCase{"AddArrayToArray", 3, 4, 5, 8}, GrowCase{"addArrayToArray", 3, 4, 5, 8},
                 GrowCase{"InsertArrayToArray", 3, 4, 5, 8}, GrowCase{"AddArrayToArrayRev", 3, 4, 5, 9},
                 GrowCase{"AddArrayItemToArray", 3, 4, 5, 9}, GrowCase{"AddArrayStepToArray", 3, 4, 5, 9},
                 GrowCase{"AddArrayItemToArray", 4, 4, 0, 4}, GrowCase{"AddArrayToArray", 0, 0, 3, 3},
                 GrowCase{"AddArrayItemToArray", 0, 0, 3, 3}, GrowCase{"AddArrayItemToArray", 2, 8, 3, 8}})
    EXPECT_EQ(run(c.what, c.count, c.capacity, c.n), c.wantCapacity)
        << c.what << " count " << c.count << " capacity " << c.capacity << " n " << c.n;
}

TEST(RawArray, SingleAppendsGrowLinearlyByStep) {
  struct Case {
    int step, appends, wantCapacity;
  };
  // A full array gains step places at a time. With step 4, nine appends grow it at counts 0, 4 and
  // 8, to 4, 8 and 12.
  for (auto c : {Case{16, 1, 16}, Case{16, 16, 16}, Case{16, 17, 32}, Case{1, 3, 3}, Case{4, 9, 12}}) {
    Triple<int> t;
    // The answer is the index of the new item.
    for (int i = 0; i < c.appends; ++i) EXPECT_EQ(AddItemToArray(t.items, t.count, t.capacity, i, c.step), i);
    EXPECT_EQ(t.capacity, c.wantCapacity) << "step " << c.step << ", " << c.appends << " appends";
    EXPECT_EQ(t.count, c.appends);
    for (int i = 0; i < c.appends; ++i) EXPECT_EQ(t.items[i], i);
  }
  Triple<int> t{{1, 2, 3}, 5};
  int* before = t.items;
  // Two places are free, so the step of 16 goes unused and the buffer stays where it is.
  EXPECT_EQ(AddEmptyItemToArray(t.items, t.count, t.capacity, 16), 3);
  EXPECT_EQ(t.items, before);
  EXPECT_EQ(t.capacity, 5);
  // This append fills the fifth and last place; the next one finds the array full and grows it by
  // 2, from 5 to 7.
  t.items = addItemRefToArray(t.items, t.count, t.capacity, 9, 2);
  t.items = addItemRefToArray(t.items, t.count, t.capacity, 10, 2);
  EXPECT_EQ(t.capacity, 7);
  EXPECT_EQ(t.items[5], 10);
}

// Each append takes its value or range from the array's own buffer, which the growth (or the
// shift of an insert) moves; under AddressSanitizer a value read after the move is a fault.
TEST(RawArray, AppendsOfItsOwnItems) {
  struct Case {
    const char* what;
    // With 3 the array is full and the append has to grow it; with 8 there is room, so only the
    // shift of an insert can disturb the source.
    int capacity;
    void (*append)(Triple<int>&);
    V want;
  };
  // In the last case 6 and 7 are inserted at 0 from places 1 and 2. The shift leaves 5, 6, 5, 6,
  // 7, so a plain copy from the old places would read 6 and then 5, and give 6, 5, 5, 6, 7.
  const Case cases[] = {
      {"AddItemToArray",
       3,
       [](Triple<int>& t) { AddItemToArray(t.items, t.count, t.capacity, t.items[0], 1); },
       {5, 6, 7, 5}},
      {"addItemRefToArray",
       3,
       [](Triple<int>& t) { t.items = addItemRefToArray(t.items, t.count, t.capacity, t.items[0], 1); },
       {5, 6, 7, 5}},
      {"InsertItemToArray",
       3,
       [](Triple<int>& t) { t.items = InsertItemToArray(t.items, t.count, t.capacity, 1, t.items[0], 1); },
       {5, 5, 6, 7}},
      {"InsertItemToArray, no growth",
       8,
       [](Triple<int>& t) { t.items = InsertItemToArray(t.items, t.count, t.capacity, 0, t.items[1], 1); },
       {6, 5, 6, 7}},
      {"AddArrayItemToArray",
       3,
       [](Triple<int>& t) { t.items = AddArrayItemToArray(t.items, t.count, t.capacity, t.items[0], 2); },
       {5, 6, 7, 5, 5}},
      {"setArray",
       3,
       [](Triple<int>& t) { t.items = setArray(t.items, t.count, t.capacity, t.items[0], 4); },
       {5, 5, 5, 5}},
      {"AddArrayToArray",
       3,
       [](Triple<int>& t) { AddArrayToArray(t.items, t.count, t.capacity, t.items, 3); },
       {5, 6, 7, 5, 6, 7}},
      {"addArrayToArray",
       3,
       [](Triple<int>& t) { t.items = addArrayToArray(t.items, t.count, t.capacity, t.items + 1, 2); },
       {5, 6, 7, 6, 7}},
      {"AddArrayToArrayRev",
       3,
       [](Triple<int>& t) { t.items = AddArrayToArrayRev(t.items, t.count, t.capacity, t.items, 3); },
       {5, 6, 7, 7, 6, 5}},
      {"InsertArrayToArray",
       3,
       [](Triple<int>& t) { t.items = InsertArrayToArray(t.items, t.count, t.capacity, 1, t.items, 3); },
       {5, 5, 6, 7, 6, 7}},
      {"InsertArrayToArray, no growth",
       8,
       [](Triple<int>& t) { t.items = InsertArrayToArray(t.items, t.count, t.capacity, 0, t.items + 1, 2); },
       {6, 7, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    Triple<int> t{{5, 6, 7}, c.capacity};
    c.append(t);
    EXPECT_EQ(t.Vec(), c.want) << c.what;
  }
}

TEST(RawArray, EmptyBulkAppendTakesNoBuffer) {
  Triple<int> t;
  const int src[] = {1};
  // With n at 0 neither call may allocate, not even a block of the smallest size.
  AddArrayToArray(t.items, t.count, t.capacity, src, 0, 1);
  t.items = AddArrayItemToArray(t.items, t.count, t.capacity, 5, 0);
  EXPECT_EQ(t.items, nullptr);
  EXPECT_EQ(t.capacity, 0);
}

TEST(RawArray, InsertsShiftTheTail) {
  Triple<int> t{{1, 2}};
  t.items = InsertItemToArray(t.items, t.count, t.capacity, 0, 9, 1);
  EXPECT_EQ(t.Vec(), (V{9, 1, 2}));
  // Position 3 equals the count, so this appends. The array is full at 3 and grows by the step of
  // 4 to 7.
  t.items = InsertItemToArray(t.items, t.count, t.capacity, 3, 8, 4);
  EXPECT_EQ(t.Vec(), (V{9, 1, 2, 8}));
  EXPECT_EQ(t.capacity, 7);
  const int src[] = {5, 6};
  // Four items and two more fit in the 7 places, so this insert only shifts the tail.
  t.items = InsertArrayToArray(t.items, t.count, t.capacity, 1, src, 2);
  EXPECT_EQ(t.Vec(), (V{9, 5, 6, 1, 2, 8}));

  Triple<int> e;
  // An empty array takes its first buffer at the size of the step, 2.
  e.items = InsertItemToArray(e.items, e.count, e.capacity, 0, 4, 2);
  EXPECT_EQ(e.Vec(), V{4});
  EXPECT_EQ(e.capacity, 2);
}

TEST(RawArray, ReversedAndSequenceAppends) {
  Triple<int> t;
  const int src[] = {1, 2, 3};
  t.items = AddArrayToArrayRev(t.items, t.count, t.capacity, src, 3, 1);
  EXPECT_EQ(t.Vec(), (V{3, 2, 1}));
  // The arguments are the first value, the difference and the number of items: 10, 7, 4.
  t.items = AddArrayStepToArray(t.items, t.count, t.capacity, 10, -3, 3);
  EXPECT_EQ(t.Vec(), (V{3, 2, 1, 10, 7, 4}));

  // Item 10 is 10 * 0.1 afresh, not ten additions of 0.1.
  Triple<double> d;
  d.items = AddArrayStepToArray(d.items, d.count, d.capacity, 0.0, 0.1, 11);
  EXPECT_EQ(d.items[10], 10.0 * 0.1);
  // In double arithmetic ten additions of 0.1 end just below 1, while 10.0 * 0.1 rounds to exactly
  // 1. The exact comparisons therefore tell the two ways of computing apart.
  double sum = 0;
  for (int i = 0; i < 10; ++i) sum += 0.1;
  EXPECT_NE(d.items[10], sum);
}

TEST(RawArray, SetArrayKeepsALargeEnoughBuffer) {
  Triple<int> t{{1, 2, 3, 4}, 6};
  int* before = t.items;
  // setArray replaces the contents rather than appending: the count becomes 2 and the old four
  // items are gone.
  t.items = setArray(t.items, t.count, t.capacity, 7, 2);
  EXPECT_EQ(t.items, before);
  EXPECT_EQ(t.Vec(), (V{7, 7}));
  EXPECT_EQ(t.capacity, 6);
  // Nine items do not fit in 6 places, so the capacity becomes exactly 9.
  t.items = setArray(t.items, t.count, t.capacity, 5, 9);
  EXPECT_EQ(t.capacity, 9);
  EXPECT_EQ(t.Vec(), V(9, 5));
}

TEST(RawArray, DeleteIntervalPlainAndWrapping) {
  struct Case {
    int first, last;
    V want;
  };
  // Both ends are deleted too, and a first index above the last wraps through the end: 8..1
  // removes 8, 9, 0 and 1. 5..4 goes all the way round and empties the array, as 0..9 does.
  for (auto c :
       {Case{8, 1, {2, 3, 4, 5, 6, 7}}, Case{3, 5, {0, 1, 2, 6, 7, 8, 9}}, Case{5, 4, {}}, Case{0, 9, {}},
        Case{9, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, Case{9, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}) {
    Triple<int> t{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
    DeleteArrayInterval(t.items, t.count, c.first, c.last);
    EXPECT_EQ(t.Vec(), c.want) << c.first << ".." << c.last;
    // Deleting lowers the count only; the capacity stays.
    EXPECT_EQ(t.capacity, 10);
  }
  Triple<int> t{{1, 2, 3}};
  DeleteItemInArray(t.items, t.count, 0);
  EXPECT_EQ(t.Vec(), (V{2, 3}));
}

TEST(RawArray, ShrinkClosedLoops) {
  struct Case {
    V in, want;
  };
  // Equal neighbours become one, and since the loop is closed the last item is also a neighbour of
  // the first: 1, 2, 1 loses its final 1. A loop of equal items keeps one.
  for (auto c : {Case{{1, 1, 2, 3, 3, 1}, {1, 2, 3}}, Case{{4, 4}, {4}}, Case{{7}, {7}},
                 Case{{1, 2, 1}, {1, 2}}, Case{{5, 5, 5, 5}, {5}}}) {
    Triple<int> t(std::initializer_list<int>{});
    // The constructor takes an initializer_list, which a vector cannot supply, so the size is set
    // here and the values are copied in below.
    t.ReAlloc(int(c.in.size()));
    for (size_t i = 0; i < c.in.size(); ++i) t.items[i] = c.in[i];
    ShrinkArray(t.items, t.count);
    EXPECT_EQ(t.Vec(), c.want);
  }

  struct Incid {
    int key, tally;
  };
  // The second item joins the first, and the fourth joins it too, round the end of the loop: 1 + 1
  // + 1 gives the tally of 3. Key 2 has no equal neighbour and keeps its 1.
  Incid loop[] = {{1, 1}, {1, 1}, {2, 1}, {1, 1}};
  int n = 4;
  ShrinkArrayUnifyFnc(loop, n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(loop[0].key, 1);
  EXPECT_EQ(loop[0].tally, 3);
  EXPECT_EQ(loop[1].key, 2);
  EXPECT_EQ(loop[1].tally, 1);
}

TEST(RawArray, RepositionReplacesTheBuffer) {
  Triple<int> t{{10, 20, 30}, 8};
  // Each entry names the old item that goes to that place: old item 2 comes first, then old item
  // 0. Item 1 is not named and disappears.
  const int order[] = {2, 0};
  t.items = RepositionArrayFnc(t.items, t.count, t.capacity, order, 2);
  EXPECT_EQ(t.Vec(), (V{30, 10}));
  // The capacity fits the new order exactly; the 8 places of the old buffer are not kept.
  EXPECT_EQ(t.capacity, 2);
}

TEST(RawArray, ArrayObjectHelpers) {
  Triple<int> e;
  // The second argument is an index that has to exist afterwards: 5 gives a count of 6, and the
  // capacity comes to 5 + 10. Index 2 below exists already, so that call changes no count.
  EnlargeArray(e, 5, 10);
  EXPECT_EQ(e.capacity, 15);
  EXPECT_EQ(e.count, 6);
  EnlargeArray(e, 2, 10);
  EXPECT_EQ(e.count, 6);

  Triple<int> f{{1, 2, 3}, 5};
  // Seven items do not fit in 5 places, so the capacity grows by the four new ones to 9.
  AddItemsToArray(f, 4, 5, 6, 7);
  EXPECT_EQ(f.Vec(), (V{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(f.capacity, 9);

  Triple<int> loop{{0, 1, 2, 3, 4}};
  Triple<int> out;
  // Copies from index 3 up to and including index 1, passing the end of the loop: items 3, 4, 0,
  // 1. The next call has its first index below its last and does not wrap.
  AddArrayFromLoop(out, loop, 3, 1);
  EXPECT_EQ(out.Vec(), (V{3, 4, 0, 1}));
  AddArrayFromLoop(out, loop, 1, 2);
  EXPECT_EQ(out.Vec(), (V{3, 4, 0, 1, 1, 2}));

  Triple<int> base({9});
  // Appends each item of loop raised by 100. The capacity ends at exactly 1 + 5 because Triple's
  // ReAlloc adds no spare room.
  AddArrayAritmeticAdd(base, base.items, base.count, loop, 100);
  EXPECT_EQ(base.Vec(), (V{9, 100, 101, 102, 103, 104}));
  EXPECT_EQ(base.capacity, 6);
}

TEST(RawArray, UniformRunEndsOnTheLastValue) {
  Triple<double> src{{0.0, 10.0}};
  Triple<double> out;
  // Two given values and three more make five, so the step is 10 / (3 + 2 - 1) = 2.5.
  AddArrayUniform(out, src, 3);
  EXPECT_EQ(out.Vec(), (std::vector<double>{0, 2.5, 5, 7.5, 10}));

  // n + k - 1 = 0: one value, no division by zero.
  Triple<double> single({4.0});
  Triple<double> one;
  AddArrayUniform(one, single, 0);
  EXPECT_EQ(one.Vec(), std::vector<double>{4.0});
  // Dividing an int by zero is undefined, while a double would turn into a NaN, so the single
  // value is tried in both types.
  Triple<int> isingle({4});
  Triple<int> ione;
  AddArrayUniform(ione, isingle, 0);
  EXPECT_EQ(ione.Vec(), V{4});
}

TEST(RawArray, ReserveAheadForALoop) {
  Triple<int> t{{1, 2}, 10};
  int* before = t.items;
  // 2 items held and 8 wanted fill the 10 places exactly, so nothing is reserved and the answer is
  // false.
  EXPECT_FALSE(EnlargeArrayIntrMem(t, 0, 8, 2, 4));
  EXPECT_EQ(t.items, before);
  EXPECT_EQ(t.capacity, 10);

  // Iteration 1 of 4, 2 items held, 10 more wanted: m = 12, e = 2, r = 2, a = 6;
  // extra = ceil(((2 + 6) * 0.5 * 0.5 + 0.5 * 6) * 2) = 10.
  Triple<int> u{{1, 2}, 2};
  EXPECT_TRUE(EnlargeArrayIntrMem(u, 1, 10, 2, 4));
  EXPECT_EQ(u.capacity, 22);
  // Only room is reserved; the count stays until items are really added.
  EXPECT_EQ(u.count, 2);
  // The last iteration reserves just what it needs.
  Triple<int> w;
  EXPECT_TRUE(EnlargeArrayIntrMem(w, 3, 5, 1, 4));
  EXPECT_EQ(w.capacity, 5);
}

// Growth that the allocator refuses leaves the array exactly as it was and notes the failure;
// the bound on one buffer stands in for an allocator that has run dry.
TEST(RawArray, RefusedGrowthKeepsTheArray) {
  using Op = void (*)(Triple<int>&);
  const std::pair<const char*, Op> ops[] = {
      {"AddItemToArray", [](Triple<int>& t) { EXPECT_EQ(AddItemToArray(t.items, t.count, t.capacity, 9, 4), -1); }},
      {"AddEmptyItemToArray",
       [](Triple<int>& t) { EXPECT_EQ(AddEmptyItemToArray(t.items, t.count, t.capacity, 4), -1); }},
      {"InsertItemToArray", [](Triple<int>& t) { t.items = InsertItemToArray(t.items, t.count, t.capacity, 0, 9, 4); }},
      {"AddArrayToArray", [](Triple<int>& t) { AddArrayToArray(t.items, t.count, t.capacity, t.items, 2); }},
      {"addArrayToArray", [](Triple<int>& t) { t.items = addArrayToArray(t.items, t.count, t.capacity, t.items, 2); }},
      {"AddArrayToArrayRev",
       [](Triple<int>& t) { t.items = AddArrayToArrayRev(t.items, t.count, t.capacity, t.items, 2); }},
      {"AddArrayItemToArray", [](Triple<int>& t) { t.items = AddArrayItemToArray(t.items, t.count, t.capacity, 9, 5); }},
      {"AddArrayStepToArray",
       [](Triple<int>& t) { t.items = AddArrayStepToArray(t.items, t.count, t.capacity, 0, 1, 5); }},
      {"InsertArrayToArray",
       [](Triple<int>& t) { t.items = InsertArrayToArray(t.items, t.count, t.capacity, 1, t.items, 2); }},
      {"setArray", [](Triple<int>& t) { t.items = setArray(t.items, t.count, t.capacity, 9, 8); }},
      {"EnlargeArray", [](Triple<int>& t) { EnlargeArray(t, 6, 1); }},
      {"EnlargeArrayIntrMem", [](Triple<int>& t) { EnlargeArrayIntrMem(t, 0, 4, 2, 1000000); }},
      {"AddItemsToArray", [](Triple<int>& t) { AddItemsToArray(t, 9, 9, 9, 9); }},
      {"AddArrayUniform", [](Triple<int>& t) { AddArrayUniform(t, Triple<int>{0, 10}, 3); }},
      {"AddArrayFromLoop", [](Triple<int>& t) { AddArrayFromLoop(t, Triple<int>{4, 5, 6}, 2, 0); }},
      {"RepositionArrayFnc",
       [](Triple<int>& t) {
         // Five entries for three items: repeats are allowed, and the new buffer needs more than
         // the three ints the bound permits.
         const int order[] = {2, 1, 0, 0, 1};
         t.items = RepositionArrayFnc(t.items, t.count, t.capacity, order, 5);
       }},
  };
  // The bound is just the size of the full three-item array, so a larger buffer is refused. Triple
  // calls malloc directly and does not consult the bound, so the test arrays can still be built.
  const size_t limit = SetMaxBufferBytes(3 * sizeof(int));
  for (const auto& [name, op] : ops) {
    // Empties the note, so that each function has to leave its own.
    TakeBuildRefusal();
    Triple<int> t{1, 2, 3};
    int* before = t.items;
    op(t);
    EXPECT_EQ(t.items, before) << name;
    EXPECT_EQ(t.capacity, 3) << name;
    EXPECT_EQ(t.Vec(), (V{1, 2, 3})) << name;
    EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory) << name;
  }
  SetMaxBufferBytes(limit);
}

// The one door of the C allocations: a request past the bound, or the one a test refuses as a
// system out of memory would, answers null or false, leaves the block and its items as they
// were, and is noted for the build; the others pass.
TEST(RawArray, BufferDoorRefusesAndNotes) {
  TakeBuildRefusal();
  int* a = AllocBuffer<int>(3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{0, 0, 0})) << "zero-filled";
  for (int k = 0; k < 3; ++k) a[k] = k + 1;
  // From here one request passes and the one after it is refused. The answer is the setting that
  // was replaced, -1 for none.
  EXPECT_EQ(RefuseBufferAfter(1), -1) << "none was set";
  ASSERT_TRUE(ReallocBuffer(a, 4));
  a[3] = 4;
  // Taken after the successful growth, which may have moved the block.
  int* held = a;
  // This is the second request, so it fails, and a must still point to its four items.
  EXPECT_FALSE(ReallocBuffer(a, 1000));
  EXPECT_EQ(a, held);
  EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_LT(RefuseBufferAfter(-1), 0) << "the refusal was made";
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
  // Zero items still give a block that has to be freed. The request succeeds, so no refusal is
  // noted.
  int* b = AllocBuffer<int>(0, false);
  EXPECT_NE(b, nullptr) << "at least one item";
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::None);
  const size_t bound = SetMaxBufferBytes(8 * sizeof(int));
  // Nine ints are one more than the bound allows, for a new block and for a growing one alike.
  EXPECT_EQ(AllocBuffer<int>(9), nullptr);
  EXPECT_FALSE(ReallocBuffer(a, 9));
  EXPECT_EQ(a, held);
  SetMaxBufferBytes(bound);
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
  RefuseBufferAfter(5);
  // Nothing was requested in between, so all 5 are still left. Passing -1 also switches the
  // refusal off for later tests.
  EXPECT_EQ(RefuseBufferAfter(-1), 5) << "no request passed";
  std::free(a);
  std::free(b);
}

// Sizes past any machine fail without the bound being lowered: more items than an int counts,
// and more bytes than the bound allows.
TEST(RawArray, SizesPastAnyMachineFail) {
  struct Big {
    double v[8];
  };
  TakeBuildRefusal();
  Triple<Big> t;
  const Big b{};
  // 1 << 30 fits an int, but at 64 bytes an item the request is 2^36 bytes. In 32 bits that
  // product would wrap to 0, so the size has to be computed wider.
  t.items = AddArrayItemToArray(t.items, t.count, t.capacity, b, 1 << 30);
  EXPECT_EQ(t.capacity, 0);
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
  Triple<int> u{1};
  // The array is full at 1, and 1 + INT_MAX does not fit an int, so the growth has to be refused
  // instead of wrapping to a negative capacity.
  EXPECT_EQ(AddItemToArray(u.items, u.count, u.capacity, 2, INT_MAX), -1);
  EXPECT_EQ(u.Vec(), V{1});
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
}

}  // namespace

}  // namespace raw_array_test
