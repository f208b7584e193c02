/*
 * Checks the container that owns its items through a slot array in which slots may be empty. The
 * fixture fills a container from a list of numbers, where 0 stands for an empty slot, and reads
 * the slots back the same way. A shared counter of living items goes up in every constructor and
 * down in the destructor, so each test can compare the slots with the number of objects that
 * exist. Further tests cover references that notice the deletion of their object, and growth that
 * is refused by a lowered memory bound.
 */
#include "foundation/containers/Container.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/containers/Index.h"

namespace container_test {

// Fixes the object size on a platform with 8-byte pointers; a change to the fields that alters it
// stops compilation here.
static_assert(sizeof(Container<int>) == 24);

namespace {

// Counting destructor: with ASan, a double delete crashes and a missed one shows in `live`.
struct Item {
  static int live;
  // -1 marks an item made by the default constructor, which is how items that the container
  // creates itself show up in Vals.
  int v = -1;
  bool reversed = false;
  Item() { ++live; }
  explicit Item(int x) : v(x) { ++live; }
  Item(const Item& o) : v(o.v), reversed(o.reversed) { ++live; }
  virtual ~Item() { --live; }
  // An item with v 99 clones to nothing, which lets a test see that a copy then keeps an empty
  // slot in its place.
  Item* Clone() const { return v == 99 ? nullptr : new Item(*this); }
  void Reverse() { reversed = !reversed; }
};
int Item::live = 0;

class ContainerTest : public ::testing::Test {
 protected:
  Container<Item> c;
  void SetUp() override { Item::live = 0; }
  void TearDown() override {
    // c is a member and would be destroyed only after TearDown, so it has to be emptied here
    // before the counter is checked. Containers local to a test body are already gone by now.
    c.ResetMem();
    EXPECT_EQ(Item::live, 0);
  }
  // Slots as values; an empty slot reads as 0.
  static std::vector<int> Vals(const Container<Item>& k) {
    std::vector<int> r;
    for (int i = 0; i < k.count; ++i) r.push_back(k.items[i] ? k.items[i]->v : 0);
    return r;
  }
  void Fill(std::vector<int> vals, int step = 1) {
    // 0 adds an empty slot and so cannot serve as the value of an item.
    for (int x : vals) c.AddOwned(x ? new Item(x) : nullptr, step);
  }
};

using V = std::vector<int>;

TEST_F(ContainerTest, GrowsByStepAndDeletesEachItemOnce) {
  Fill({1}, 4);
  EXPECT_EQ(c.capacity, 4);
  Item** before = c.items;
  Fill({2, 0, 4}, 4);
  EXPECT_EQ(c.items, before);
  Fill({5}, 4);
  EXPECT_EQ(c.capacity, 8);
  EXPECT_EQ(Vals(c), (V{1, 2, 0, 4, 5}));
  EXPECT_EQ(Item::live, 4);

  EXPECT_TRUE(c.ReAlloc(c.count));
  EXPECT_EQ(Item::live, 4);
  // Count goes from 5 to 7 and the two new slots get default items, 4 + 2 = 6. The slot that was
  // empty before stays empty, or the counter would show 7.
  EXPECT_TRUE(c.ReAlloc(7));
  EXPECT_EQ(Item::live, 6);
  EXPECT_TRUE(c.ReAlloc(0));
  EXPECT_EQ(Item::live, 0);
  EXPECT_EQ(c.capacity, 8);

  c.ResetMem();
  EXPECT_EQ(c.items, nullptr);
  c.ResetMem();
  EXPECT_EQ(c.AddEmpty(2), 0);
  EXPECT_EQ(c.capacity, 2);
  c.AddEmptyM(2).v = 3;
  EXPECT_EQ(Vals(c), (V{-1, 3}));

  Container<Item> counted(3);
  EXPECT_EQ(counted.capacity, 3);
  // Two items in c and three that the constructor with a count has created.
  EXPECT_EQ(Item::live, 5);
}

TEST_F(ContainerTest, CopiesAreDeepAndKeepEmptySlots) {
  Fill({1, 0, 3, 99});
  Container<Item> copy(c);
  EXPECT_EQ(Vals(copy), (V{1, 0, 3, 0}));  // 99 clones to nothing
  EXPECT_EQ(copy.capacity, 4);
  EXPECT_NE(copy.items[0], c.items[0]);

  Container<Item> target;
  target.AddOwned(new Item(8), 10);
  target = c;
  EXPECT_EQ(Vals(target), (V{1, 0, 3, 0}));
  EXPECT_EQ(target.capacity, 10);

  // Assigning to itself keeps the items (it used to delete them before copying).
  Container<Item>& self = target;
  target = self;
  EXPECT_EQ(Vals(target), (V{1, 0, 3, 0}));

  // Appends clones of the target's slots from last to first, empty ones included, and calls
  // Reverse on each clone: {1, 0, 3, 0} adds 0, 3, 0, 1 after what copy already held.
  copy.CopyRevRecur(target);
  EXPECT_EQ(Vals(copy), (V{1, 0, 3, 0, 0, 3, 0, 1}));
  EXPECT_TRUE(copy.items[5]->reversed);

  Container<Item> clones;
  clones.AddClones(Item(5), 3);
  EXPECT_EQ(Vals(clones), (V{5, 5, 5}));
  EXPECT_EQ(clones.capacity, 3);
}

TEST_F(ContainerTest, DeletionsAndCompaction) {
  Fill({1, 2, 3, 4, 5});
  c.DeleteFast(1);
  EXPECT_EQ(Vals(c), (V{1, 5, 3, 4}));
  c.DeleteFast(3);
  EXPECT_EQ(Vals(c), (V{1, 5, 3}));
  c.DeleteLast();
  EXPECT_EQ(Vals(c), (V{1, 5}));

  c.Reset();
  Fill({1, 0, 3, 4, 0, 6});
  DynamicArray<int> idx;
  idx.Add(3, 1);
  idx.Add(3, 1);
  // Slot 3 is listed twice; the second time it is already empty, so its item is deleted once.
  c.SetNull(idx);
  EXPECT_EQ(Vals(c), (V{1, 0, 3, 0, 0, 6}));
  // Every empty slot goes, not just the listed one: slots 1 and 4 were never in idx, yet {1, 3, 6}
  // is left.
  c.Delete(idx);
  EXPECT_EQ(Vals(c), (V{1, 3, 6}));
  c.Delete(DynamicArray<int>());
  EXPECT_EQ(c.count, 3);

  c.Replace(new Item(9), 1);
  EXPECT_EQ(Vals(c), (V{1, 9, 6}));
  c.ResetItemsNULL();
  EXPECT_EQ(Vals(c), (V{0, 0, 0}));
  EXPECT_EQ(Item::live, 0);

  // Every listed slot is emptied and its item deleted, in any order of the list, the first and
  // the last slot among them; the count stays.
  c.Reset();
  Fill({1, 2, 3, 4, 5, 6});
  DynamicArray<int> spread;
  for (int i : {5, 0, 3}) spread.Add(i, 4);
  c.SetNull(spread);
  EXPECT_EQ(Vals(c), (V{0, 2, 3, 0, 5, 0}));
  EXPECT_EQ(Item::live, 3);
}

TEST_F(ContainerTest, IntervalsAndCrop) {
  struct Case {
    int first, last;
    V want;
  };
  // Both ends are included and the slots form a ring. From 8 to 1 deletes slots 8, 9, 0 and 1;
  // from 5 to 4 goes all the way round and deletes everything.
  for (auto k : {Case{8, 1, {3, 4, 5, 6, 7, 8}}, Case{3, 5, {1, 2, 3, 7, 8, 9, 10}}, Case{5, 4, {}}}) {
    c.Reset();
    Fill({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    DeleteContInterval(c.items, c.count, k.first, k.last);
    EXPECT_EQ(Vals(c), k.want) << k.first << ".." << k.last;
    EXPECT_EQ(Item::live, int(k.want.size()));
  }
  struct CropCase {
    int start, length;
    V want;
  };
  // Start 8 with length 4 keeps slots 8, 9, 0 and 1, yet the survivors stay in storage order: 1,
  // 2, 9, 10. A length of 10 likewise keeps all without turning them.
  for (auto k : {CropCase{2, 3, {3, 4, 5}}, CropCase{8, 4, {1, 2, 9, 10}}, CropCase{0, 0, {}},
                 CropCase{4, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}) {
    c.Reset();
    Fill({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    c.Crop(Interval1D(k.start, k.length));
    EXPECT_EQ(Vals(c), k.want) << "start " << k.start << " length " << k.length;
    EXPECT_EQ(Item::live, int(k.want.size()));
  }
}

TEST_F(ContainerTest, ReverseAndDeferredSlots) {
  Fill({1, 0, 3});
  c.Reverse();
  EXPECT_EQ(Vals(c), (V{3, 0, 1}));
  // The first call creates the item in the empty slot; the second must return that same item,
  // still holding 7.
  c.GetDeferM(1)->v = 7;
  Item* kept = c.GetDeferM(1);
  EXPECT_EQ(kept->v, 7);
  EXPECT_EQ(Vals(c), (V{3, 7, 1}));

  Container<Item> one;
  one.AddOwned(new Item(4), 1);
  one.Reverse();
  EXPECT_EQ(Vals(one), V{4});
}

TEST(ContainerOfIndex, FindSLAndSlavesOfDeletedItems) {
  Container<Index> cuts;
  cuts.AddOwned(static_cast<Index*>(nullptr), 2);
  cuts.AddOwned(new Index(7), 2);
  SSlave<Index> a, b, stranger;
  a = cuts.items[1];
  b = a;
  Index outside(3);
  stranger = &outside;
  EXPECT_EQ(cuts.FindSL(a), 1);
  EXPECT_EQ(cuts.FindSL(stranger), -1);
  // Slot 0 is empty, so a search that matched null with null would answer 0 here.
  EXPECT_EQ(cuts.FindSL(SSlave<Index>()), -1);
  cuts.Reset();
  EXPECT_EQ(a.Obj(), nullptr);
  EXPECT_EQ(b.Obj(), nullptr);
}

// An item handed over when the slot array cannot grow stays alive for the caller that goes on
// using it, and the slots stay.
TEST_F(ContainerTest, RefusedGrowthLeavesTheHandedItemToTheCaller) {
  Fill({1, 2}, 1);
  Item** before = c.items;
  // The bound equals the two slots already in use, so a third cannot be had. The returned value is
  // the former bound, which has to be put back for the tests that follow.
  const size_t limit = SetMaxBufferBytes(2 * sizeof(Item*));
  Item* extra = new Item(3);
  EXPECT_EQ(c.AddOwned(extra, 1), -1);
  EXPECT_EQ(extra->v, 3);
  EXPECT_FALSE(c.ReAlloc(5));
  SetMaxBufferBytes(limit);
  EXPECT_EQ(c.items, before);
  EXPECT_EQ(Vals(c), (std::vector<int>{1, 2}));
  EXPECT_EQ(Item::live, 3);
  // The refused item never entered the container, so the caller still owns it and deletes it.
  delete extra;
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
}

}  // namespace

}  // namespace container_test
