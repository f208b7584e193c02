/*
 * Checks the growable row array, the owning grids of pointers, the fixed array, the value ring and
 * the object array by comparing their contents with hand-worked results or a plain vector model.
 * Grid tests build numbered objects, pass the grid through an operation that may return a
 * different pointer and update the dimensions by reference, then read the tags back. A shared
 * live-object count must return to zero once a grid is freed, which exposes lost or cloned
 * objects. One test lowers a global allocation bound and has to restore it before anything else
 * allocates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/containers/BStack.h"
#include "foundation/containers/Container2D.h"
#include "foundation/containers/DynamicArray2D.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/system/BuildLimits.h"

namespace two_dimensional_test {

namespace {

// A grid object that counts its lives, so every delete is seen exactly once under ASan.
struct Counted {
  // Shared by the tests in this program, so an object leaked in one test also upsets the counts
  // expected in the next.
  static int alive;
  int tag;
  explicit Counted(int t = -1) : tag(t) { ++alive; }
  Counted(const Counted& o) : tag(o.tag) { ++alive; }
  virtual ~Counted() { --alive; }
  Counted* Clone() const { return new Counted(*this); }
};
int Counted::alive = 0;

// An item with a table of virtual operations, like a control point.
struct VItem {
  // Nonzero defaults, together with the virtual call, tell a constructed item from zero-filled or
  // raw memory.
  int state = -1;
  int id = 7;
  virtual int Kind() const { return 1; }
};

using Grid = std::vector<std::vector<int>>;

Grid Tags(Counted*** g, int nU, int nV) {
  Grid r(nU, std::vector<int>(nV));
  // An empty cell reads as -99, a value no test uses as a tag, so a null stays distinct from a
  // default object's -1.
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) r[i][j] = g[i][j] ? g[i][j]->tag : -99;
  return r;
}

// Tag 10 * i + j names the starting cell, so 12 means row 1, column 2; this stays unique while v
// is at most 10. The caller owns the grid and must free it.
Counted*** Numbered(int& nU, int& nV, int u, int v) {
  Counted*** g = AllocContainer2D<Counted>(nU, nV, u, v);
  for (int i = 0; i < u; ++i)
    for (int j = 0; j < v; ++j) g[i][j]->tag = 10 * i + j;
  return g;
}

}  // namespace

TEST(DynamicArray2D, RowsGrowIndependently) {
  DynamicArray2D<int, 1, 16> a;
  // Adding to row 5 of an empty array makes six rows count as used but seven slots exist. Row 6 is
  // therefore an empty slot, while row 60 lies past the table and still counts as 0.
  a.Add(5, 42, 16, 1);
  EXPECT_EQ(a.capRows, 7);
  EXPECT_EQ(a.nRows, 6);
  EXPECT_EQ(a.counts[5], 1);
  EXPECT_EQ(a.capacities[5], 16);
  EXPECT_EQ(a[5][0], 42);
  for (int i : {0, 1, 2, 3, 4, 6}) EXPECT_EQ(a.capacities[i], 0);
  EXPECT_EQ(a.Count(6), 0);
  EXPECT_EQ(a.Count(60), 0);

  int items[] = {1, 2, 3};
  a.AddArray(1, items, 3, 1, 1);
  a.AddArray(1, items, 2, 1, 1);
  EXPECT_EQ(a.counts[1], 5);
  EXPECT_EQ(a.capacities[1], 5);  // bulk appends grow to the exact need
  EXPECT_EQ(a[1][4], 2);

  DynamicArray2D<int, 1, 1> b;
  // Appending no items still brings the row into being, so nRows becomes 3.
  b.AddArray(2, items, 0, 1, 1);
  EXPECT_EQ(b.nRows, 3);
  EXPECT_EQ(b.counts[2], 0);
}

// A full row appending its own items: the row's buffer moves as it grows.
TEST(DynamicArray2D, RowAppendsOfItsOwnItemsWhenFull) {
  DynamicArray2D<int, 1, 1> a;
  a.Add(0, 5, 1, 1);
  a.Add(0, 6, 1, 1);
  a.Add(0, a[0][0], 1, 1);
  // The source is the row's own buffer, so its items must be read before that buffer is released.
  // 5, 6, 5 gains its first two items again and ends as 5, 6, 5, 5, 6.
  a.AddArray(0, a[0], 2, 1, 1);
  ASSERT_EQ(a.Count(0), 5);
  EXPECT_EQ(std::vector<int>(a[0], a[0] + 5), (std::vector<int>{5, 6, 5, 5, 6}));
}

TEST(DynamicArray2D, CopyAndSlaveRows) {
  DynamicArray2D<int, 1, 1> a;
  a.Add(0, 3, 4, 1);
  a.AllocSlave(2, 3);
  for (int k = 0; k < 3; ++k) a[2][k] = 100 + k;
  EXPECT_EQ(a.nRows, 3);
  EXPECT_EQ(a.capacities[1], 0);

  DynamicArray2D<int, 1, 1> c;
  c.CopyToNew(a);
  EXPECT_EQ(c.nRows, 3);
  // The copy keeps the row's capacity of 4, not just its one item, and has buffers of its own.
  EXPECT_EQ(c.capacities[0], 4);
  EXPECT_EQ(c.capacities[1], 0);
  EXPECT_EQ(c[0][0], 3);
  EXPECT_EQ(c[2][2], 102);
  EXPECT_NE(c[2], a[2]);

  a.Free();
  EXPECT_EQ(a.nRows, 0);
  EXPECT_EQ(a.capRows, 0);
  a.Free();
  DynamicArray2D<int, 1, 1> empty, copy;
  copy.CopyToNew(empty);
  EXPECT_EQ(copy.capRows, 0);
}

TEST(Container2D, QuarterTurns) {
  int nU, nV;
  Counted*** g = Numbered(nU, nV, 2, 3);
  Grid start = Tags(g, nU, nV);

  // Clockwise, old (i, j) lands at (j, nU - 1 - i) with the old nU: in a 2 by 3 grid (0, 0) goes
  // to (0, 1) and (1, 2) to (2, 0). The dimensions swap through the references.
  g = rotateContainer2D_90(g, nU, nV, true);
  ASSERT_EQ(nU, 3);
  ASSERT_EQ(nV, 2);
  EXPECT_EQ(g[0][1]->tag, 0);   // old (0, 0)
  EXPECT_EQ(g[2][0]->tag, 12);  // old (1, 2)

  g = rotateContainer2D_90(g, nU, nV, false);
  EXPECT_EQ(Tags(g, nU, nV), start);

  for (bool cw : {true, false}) {
    for (int t = 0; t < 4; ++t) g = rotateContainer2D_90(g, nU, nV, cw);
    EXPECT_EQ(Tags(g, nU, nV), start);
  }
  // Still the six objects of the start: turning moves pointers and clones nothing.
  EXPECT_EQ(Counted::alive, 6);
  FreeContainer2D(g, nU, nV);
  EXPECT_EQ(nU, 0);
  EXPECT_EQ(nV, 0);
  EXPECT_EQ(Counted::alive, 0);
}

TEST(Container2D, InsertionsAgainstModel) {
  for (int at = 0; at <= 3; ++at) {
    int nU, nV;
    Counted*** g = Numbered(nU, nV, 3, 2);
    Grid want = Tags(g, nU, nV);
    Counted* col[2] = {new Counted(900), new Counted(901)};
    // The grid takes the objects over and nulls the caller's slots, so ownership is never double.
    // Position 3 equals nU and appends.
    g = InsertContainer2D_U_column(g, nU, nV, col, 0, at);
    want.insert(want.begin() + at, std::vector<int>{900, 901});
    EXPECT_EQ(Tags(g, nU, nV), want);
    EXPECT_EQ(col[0], nullptr);
    EXPECT_EQ(col[1], nullptr);

    // Folds at into 0 to 2, the valid places in rows of two, where 2 appends. The row needs four
    // objects because the column insertion raised nU to 4.
    int vat = at % 3;
    Counted* row[4] = {new Counted(500), new Counted(501), new Counted(502), new Counted(503)};
    g = InsertContainer2D_V_row(g, nU, nV, row, 0, vat);
    for (int k = 0; k < 4; ++k) want[k].insert(want[k].begin() + vat, 500 + k);
    EXPECT_EQ(Tags(g, nU, nV), want);
    for (Counted* p : row) EXPECT_EQ(p, nullptr);

    ReverseSlaveArray2D(g, nU, nV);
    for (auto& r : want) std::reverse(r.begin(), r.end());
    EXPECT_EQ(Tags(g, nU, nV), want);
    FreeContainer2D(g, nU, nV);
    EXPECT_EQ(Counted::alive, 0);
  }
}

TEST(Container2D, IntRowsReverse) {
  int r0[] = {1, 2, 3, 4}, r1[] = {5, 6, 7, 8};
  int* rows[] = {r0, r1};
  ReverseSlaveArray2D(rows, 2, 4);
  EXPECT_EQ(std::vector<int>(r0, r0 + 4), (std::vector<int>{4, 3, 2, 1}));
  ReverseSlaveArray2D(rows, 2, 1);
  EXPECT_EQ(r1[0], 8);
}

TEST(Container2D, CopyClonesEveryObject) {
  {
    Container2D<Counted> a;
    a.grid = Numbered(a.nU, a.nV, 2, 2);
    // The cell is nulled after the delete so that the grid's destructor does not free it again.
    // Three objects remain, and their clones make six.
    delete a.grid[1][0];
    a.grid[1][0] = nullptr;
    Container2D<Counted> b(a);
    EXPECT_EQ(Counted::alive, 6);
    EXPECT_NE(b.grid[0][1], a.grid[0][1]);
    EXPECT_EQ(b.grid[0][1]->tag, 1);
    EXPECT_EQ(b.grid[1][0], nullptr);
  }
  EXPECT_EQ(Counted::alive, 0);
  Container2D<Counted> empty;
  Container2D<Counted> copy(empty);
  EXPECT_EQ(copy.nU, 0);
}

// Blocks past the bound are refused as the system refuses them: what was there stays, and the
// items offered stay the caller's.
TEST(TwoDimensional, GrowthThatFailsKeepsWhatWasThere) {
  // Drops any refusal recorded earlier, so the check below speaks for this test alone.
  TakeBuildRefusal();
  DynamicArray2D<int, 1, 1> rows;
  rows.Add(0, 5, 1, 1);
  int nU, nV;
  Counted*** g = Numbered(nU, nV, 2, 2);
  const Grid tags = Tags(g, nU, nV);
  Counted* col[2] = {new Counted(900), new Counted(901)};
  ObjectArray<VItem> items;
  ASSERT_TRUE(items.ReAlloc(2));
  // Room for two pointers. Seven row slots, five ints, rows of three pointers and nine items each
  // need more, so each request below is refused. The checks up to the restore are non-fatal, so
  // none can leave the test with the bound still lowered.
  const size_t limit = SetMaxBufferBytes(2 * sizeof(void*));
  rows.Add(5, 7, 1, 1);  // seven row slots
  EXPECT_FALSE(rows.AllocSlave(1, 5));
  g = InsertContainer2D_V_row(g, nU, nV, col, 0, 1);  // rows of three
  // Starting at -1 shows that the failed allocation itself sets both dimensions to zero.
  int eU = -1, eV = -1;
  Counted*** none = AllocContainer2D<Counted>(eU, eV, 3, 1);
  EXPECT_FALSE(items.ReAlloc(9));
  SetMaxBufferBytes(limit);
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
  EXPECT_EQ(rows.nRows, 1);
  EXPECT_EQ(rows.Count(0), 1);
  EXPECT_EQ(rows[0][0], 5);
  EXPECT_EQ(rows.Count(1), 0);
  EXPECT_EQ(Tags(g, nU, nV), tags);
  ASSERT_NE(col[0], nullptr);
  EXPECT_EQ(col[1]->tag, 901);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(eU + eV, 0);
  EXPECT_EQ(items.count, 2);
  EXPECT_EQ(items.items[1].Kind(), 1);
  // With the bound restored, the same two objects are accepted, and freeing the grid then deletes
  // them too.
  g = InsertContainer2D_U_column(g, nU, nV, col, 0, 2);
  EXPECT_EQ(nU, 3);
  FreeContainer2D(g, nU, nV);
  EXPECT_EQ(Counted::alive, 0);
}

TEST(StaticArray, AssignmentCopiesCountedItemsOnly) {
  StaticArray<int, 3, 3> a;
  a[0] = 1, a[1] = 2, a[2] = 3;
  StaticArray<int, 3, 3> b;
  b.count = 2;
  b[0] = 8, b[1] = 9, b[2] = 10;
  // Copies b's count of 2 and that many items, so a[2] stays 3 and does not become 10.
  a = b;
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a[0], 8);
  EXPECT_EQ(a[2], 3);
  StaticArray<int, 0, 4> c;
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c[3], 0);
}

TEST(BStack, RingOfValues) {
  int v[] = {7, 8, 9};
  BStack<int>* r = new BStack<int>(v, 3);
  BStack<int>* n1 = r->next;
  EXPECT_EQ(n1->index, 1);
  EXPECT_EQ(n1->value, 8);
  EXPECT_EQ(r->prev->value, 9);
  EXPECT_EQ(r->prev->next, r);

  // Returns the following node, which keeps its index 2: the ring is relinked around the gap but
  // not renumbered. n1 must not be used afterwards.
  BStack<int>* after = n1->DeleteItem();
  EXPECT_EQ(after->index, 2);
  EXPECT_EQ(r->next, after);
  EXPECT_EQ(after->next, r);
  EXPECT_EQ(r->prev, after);
  // Destroying any node of the ring frees all of them (LSan checks).
  delete after;

  BStack<int>* lone = new BStack<int>(v, 1);
  // With no other node left there is nothing to return, hence null.
  EXPECT_EQ(lone->DeleteItem(), nullptr);
  EXPECT_EQ(BStack<int>::DeleteItem(nullptr), nullptr);
  BStack<int> none(v, 0);
  EXPECT_EQ(none.next, &none);
}

TEST(ObjectArray, ItemsAreConstructedAndCopiedInPlace) {
  ObjectArray<VItem> a;
  a.Alloc(3);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a[2].state, -1);
  EXPECT_EQ(a[2].Kind(), 1);
  a[1].id = 5;

  ObjectArray<VItem> b;
  b = a;
  EXPECT_EQ(b.count, 3);
  EXPECT_EQ(b.capacity, 3);
  EXPECT_EQ(b[1].id, 5);
  VItem* block = b.items;
  // Assigning an empty array drops the count to 0 but keeps the block for reuse.
  b = ObjectArray<VItem>();
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.items, block);

  ObjectArray<VItem>& self = a;
  a = self;  // a self-assignment keeps the items
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a[1].id, 5);
  // The source grows while it is being appended, so its first three items must survive the move;
  // a[4] is the copy of a[1].
  a.AddArray(a);
  EXPECT_EQ(a.count, 6);
  EXPECT_EQ(a[4].id, 5);

  ObjectArray<VItem> c;
  EXPECT_TRUE(c.ReAlloc(0));
  EXPECT_EQ(c.capacity, 0);
  EXPECT_TRUE(c.ReAlloc(2));
  c[1].id = 3;
  EXPECT_TRUE(c.ReAlloc(4));
  EXPECT_EQ(c.capacity, 4);
  EXPECT_EQ(c[1].id, 3);
  EXPECT_EQ(c[3].state, -1);
  // Shrinking lowers the count only; the capacity stays at 4.
  EXPECT_TRUE(c.ReAlloc(1));
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.capacity, 4);
}

}  // namespace two_dimensional_test
