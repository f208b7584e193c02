/*
 * Checks the free functions that work on the raw slot array, count and capacity of an owning
 * container, where a slot holds a pointer or nothing. The first tests build a container from a
 * string, call a function and compare the slots, read back as a string, with the wanted one.
 * Deleted items write their names into a shared log, so a test that reads the log clears it first
 * and can then tell which items went and in what order. The last two tests turn to arrays that
 * hold their items by value.
 */
#include "foundation/containers/ContFnc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Index.h"

namespace cont_fnc_test {

namespace {
struct Item {
  static std::string dead;
  char name;
  explicit Item(char n) : name(n) {}
  Item* Clone() const { return new Item(name); }
  virtual ~Item() { dead += name; }
};
std::string Item::dead;

std::string Names(Item* const* items, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += items[i] ? items[i]->name : '.';
  return s;
}

// A '.' in names becomes an empty slot. Adding with step 1 keeps the array full, so capacity ends
// at exactly count + extra and each case decides whether its insert has to grow.
Container<Item> Make(char const* names, int extra = 0) {
  Container<Item> c;
  for (char const* p = names; *p; ++p) c.AddOwned(*p == '.' ? nullptr : new Item(*p), 1);
  EXPECT_TRUE(c.ReAllocMem(c.count + extra));
  return c;
}
}  // namespace

TEST(ContFnc, InsertItemBuildsTheGapIntoTheGrownArray) {
  struct C { char const* start; int extra, at, step; char const* want; int capacity; };
  for (C c : {C{"abc", 0, 3, 4, "abcX", 7}, C{"abc", 0, 0, 1, "Xabc", 4}, C{"abc", 0, 1, 2, "aXbc", 5},
              C{"abc", 2, 1, 9, "aXbc", 5}, C{"", 0, 0, 3, "X", 3}}) {
    Container<Item> k = Make(c.start, c.extra);
    // k.items must take the returned pointer, since growth may move the array. "abc" is full at 3,
    // so step 4 gives capacity 7; with two spare slots the step of 9 goes unused and capacity
    // stays 5.
    k.items = InsertItemToCont(k.items, k.count, k.capacity, new Item('X'), c.at, c.step);
    EXPECT_EQ(Names(k.items, k.count), c.want);
    EXPECT_EQ(k.capacity, c.capacity) << c.start << " at " << c.at;
  }
}

TEST(ContFnc, DeleteAndReplaceDeleteOnlyWhatLeaves) {
  Item::dead.clear();
  Container<Item> k = Make("ab.cd");
  DeleteItemInCont(k.items, k.count, 1);
  EXPECT_EQ(Names(k.items, k.count), "a.cd");
  DeleteItemInCont(k.items, k.count, 1);  // an empty slot: nothing to delete, the slot still goes
  EXPECT_EQ(Names(k.items, k.count), "acd");
  // The last item fills the hole: d moves to slot 0 and "acd" becomes "dc". The order is lost,
  // unlike with the delete above.
  DeleteItemInContFast(k.items, k.count, 0);
  EXPECT_EQ(Names(k.items, k.count), "dc");
  DeleteItemInContFast(k.items, k.count, 1);
  EXPECT_EQ(Names(k.items, k.count), "d");
  EXPECT_EQ(Item::dead, "bac");
  ReplaceInCont(k.items, k.count, new Item('Z'), 0);
  EXPECT_EQ(Item::dead, "bacd");
  EXPECT_EQ(Names(k.items, k.count), "Z");
  // Deletes Z but keeps the slot, so the Replace that follows finds nothing to delete.
  SetNullInCont(k.items, k.count, 0);
  ReplaceInCont(k.items, 0, new Item('Y'), 0);  // an empty slot only takes the pointer; the count plays no part
  EXPECT_EQ(Item::dead, "bacdZ");
  EXPECT_EQ(Names(k.items, k.count), "Y");
}

TEST(ContFnc, MoveAndInsertWholeContainers) {
  Item::dead.clear();
  {
    Container<Item> d = Make("ab");
    Container<Item> s = Make("x.y");
    MoveCont(d, d.items, d.count, s);
    EXPECT_EQ(Names(d.items, d.count), "abx.y");
    EXPECT_EQ(d.capacity, 5) << "one growth, to the combined size";
    EXPECT_EQ(s.count, 0);
    EXPECT_GT(s.capacity, 0) << "the source keeps its array";
    Container<Item> none;
    MoveCont(d, d.items, d.count, none);
    EXPECT_EQ(Names(d.items, d.count), "abx.y");

    Container<Item> t = Make("PQ");
    InsertCont(d, d.items, d.count, t, 1);
    EXPECT_EQ(Names(d.items, d.count), "aPQbx.y");
    Container<Item> u = Make("Z");
    InsertCont(d, d.items, d.count, u, d.count);
    EXPECT_EQ(Names(d.items, d.count), "aPQbx.yZ");
    EXPECT_EQ(Item::dead, "") << "moving deletes nothing";
  }
  // The log is read after the scope has closed. d held a, P, Q, b, x, y and Z, and the empty slot
  // adds no name; an item still held by its source as well would be logged twice.
  EXPECT_EQ(Item::dead.size(), 7u);
}

TEST(ContFnc, ShrinkDropsEmptySlotsAndDeadReferences) {
  Index a(1), c(3);
  Index* b = new Index(2);
  Container<SSlave<Index> > refs;
  for (Index* p : {&a, (Index*)nullptr, b, &c}) {
    SSlave<Index>* s = nullptr;
    if (p) {
      s = new SSlave<Index>;
      *s = p;
    }
    refs.AddOwned(s, 1);
  }
  // A reference never bound to an object. With the null slot and the one whose object is deleted
  // next, three of the five slots have to go.
  refs.AddOwned(new SSlave<Index>, 1);
  delete b;
  EXPECT_TRUE(ShrinkContEmpty(refs, refs.items, refs.count));
  ASSERT_EQ(refs.count, 2);
  EXPECT_EQ(refs.items[0]->Obj(), &a);
  EXPECT_EQ(refs.items[1]->Obj(), &c);
  EXPECT_FALSE(ShrinkContEmpty(refs, refs.items, refs.count));
  EXPECT_EQ(refs.count, 2);
}

TEST(ContFnc, DeleteOccurrencesFillsHolesFromTheEnd) {
  struct Rec { int index; double w; };
  struct C { std::vector<int> in; int key; std::vector<int> want; };
  // In the first case the 3 moves from the end into the hole at the front while the 2 stays, hence
  // {3, 2}; closing the gaps in order would give {2, 3}.
  for (C c : {C{{1, 2, 1, 3, 1}, 1, {3, 2}}, C{{4, 4, 4}, 4, {}}, C{{5, 6}, 7, {5, 6}}, C{{}, 1, {}}}) {
    DynamicArray<Rec> a;
    for (int v : c.in) a.Add(Rec{v, 0.5}, 1);
    int cap = a.capacity;
    DeleteItemOccurCont(a, c.key);
    std::vector<int> got;
    for (int i = 0; i < a.count; ++i) got.push_back(a.items[i].index);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(a.capacity, cap);
  }
  DynamicArray<int> plain;
  // Plain ints are compared with the key themselves, while the records above match by their index.
  for (int v : {9, 8, 9}) plain.Add(v, 1);
  DeleteItemOccurCont(plain, 9);
  ASSERT_EQ(plain.count, 1);
  EXPECT_EQ(plain.items[0], 8);
}

TEST(ContFnc, AddItemToObjArrayConstructsInPlace) {
  struct Obj {
    virtual ~Obj() = default;
    virtual int Get() const { return v; }
    int v = 0;
  };
  Obj* arr = nullptr;
  int count = 0, capacity = 0;
  Obj o;
  for (int i = 0; i < 5; ++i) {
    o.v = i * 10;
    EXPECT_EQ(AddItemToObjArray(arr, count, capacity, o, 4), i);
  }
  EXPECT_EQ(capacity, 8);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(arr[i].Get(), i * 10) << "a complete object, virtual table included";
  // Items 5, 6 and 7 fill the capacity of 8. At i = 8 the array grows while the argument still
  // refers into the old buffer, so the value has to survive the move.
  for (int i = 5; i < 9; ++i) AddItemToObjArray(arr, count, capacity, arr[3], 4);  // the last one grows it
  for (int i = 5; i < 9; ++i) EXPECT_EQ(arr[i].Get(), 30) << "appended from its own item " << i;
  free(arr);
}

}  // namespace cont_fnc_test
