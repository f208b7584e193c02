#include "foundation/containers/SPointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace s_pointer_test {

namespace {

struct Obj {
  static int alive;
  int tag;
  explicit Obj(int t = 0) : tag(t) { ++alive; }
  virtual ~Obj() { --alive; }
};
int Obj::alive = 0;

// Appends a pointer sharing a new object from its own slot.
SPointer<Obj>* AddSlot(SContainer<Obj>& c, int tag) {
  SPointer<Obj>* p = new SPointer<Obj>();
  c.AddOwned(p, 1);
  p->MoveObj(new Obj(tag), c, c.count - 1);
  return p;
}

std::vector<int> Tags(const SContainer<Obj>& c) {
  std::vector<int> r;
  for (int i = 0; i < c.count; ++i) r.push_back(c.items[i]->obj->tag);
  return r;
}

// Every pointer's slot reference names the slot it stands in.
void ExpectRefsRight(const SContainer<Obj>& c) {
  for (int i = 0; i < c.count; ++i) {
    SRefHolder<Obj>* h = c.items[i]->holder;
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->slots.count, 1);
    EXPECT_EQ(h->slots.items[0]->container, &c);
    EXPECT_EQ(h->slots.items[0]->index, i);
  }
}

}  // namespace

TEST(SPointer, OwnsHandsOverAndReleases) {
  SPointer<Obj> e;
  EXPECT_FALSE(e.ReleaseObj());
  EXPECT_EQ(e.ExcludeObj(), nullptr);
  EXPECT_TRUE(e.IsListItem());

  {
    SPointer<Obj> p;
    p.MoveObj(new Obj(1));
    EXPECT_EQ(Obj::alive, 1);
    EXPECT_EQ(p.holder->sharers.count, 1);
    // A second MoveObj releases the first object.
    p.MoveObj(new Obj(2));
    EXPECT_EQ(Obj::alive, 1);
    EXPECT_EQ(p.obj->tag, 2);
  }
  EXPECT_EQ(Obj::alive, 0);

  SPointer<Obj> q;
  q.MoveObj(new Obj(3));
  Obj* o = q.ExcludeObj();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->tag, 3);
  EXPECT_EQ(q.holder, nullptr);
  EXPECT_EQ(q.obj, nullptr);
  EXPECT_EQ(Obj::alive, 1);
  delete o;

  q.MoveObj(new Obj(4));
  EXPECT_TRUE(q.ReleaseObj());
  EXPECT_EQ(Obj::alive, 0);

  SPointer<Obj> stranger;
  q.MoveObj(new Obj(5));
  EXPECT_EQ(q.holder->Release(&stranger), 1);
  q.ReleaseObjAll(false);  // the only listed sharer deletes like ReleaseObj
  EXPECT_EQ(Obj::alive, 0);
  EXPECT_EQ(q.holder, nullptr);
}

TEST(SPointer, ReplaceReachesEverySharer) {
  SContainer<Obj> c;
  SPointer<Obj>* p = AddSlot(c, 1);
  // Join a listed sharer by hand: the lists admit several sharers of one object.
  SPointer<Obj> listed;
  listed.holder = p->holder;
  listed.obj = p->obj;
  p->holder->sharers.Add(&listed, 4);

  Obj* b = new Obj(2);
  p->ReplaceObj(b);
  EXPECT_EQ(Obj::alive, 1);
  EXPECT_EQ(p->obj, b);
  EXPECT_EQ(listed.obj, b);
  EXPECT_EQ(p->holder->sharers.count + p->holder->slots.count, 2);
  p->ReplaceObj(b);  // the current object again: kept
  EXPECT_EQ(Obj::alive, 1);

  EXPECT_FALSE(listed.ReleaseObj());
  EXPECT_EQ(Obj::alive, 1);
  c.Delete(0, false);  // the last sharer deletes
  EXPECT_EQ(Obj::alive, 0);
  EXPECT_EQ(c.count, 0);

  SPointer<Obj> empty;
  empty.ReplaceObj(new Obj(3));  // an empty pointer takes the object over
  EXPECT_EQ(empty.obj->tag, 3);
}

TEST(SPointer, ContainerDeleteRenumbers) {
  struct Case {
    int at;
    bool fast;
    std::vector<int> want;
  };
  for (auto t : {Case{0, false, {2, 3}}, Case{0, true, {3, 2}}, Case{2, false, {1, 2}}, Case{2, true, {1, 2}},
                 Case{1, false, {1, 3}}, Case{1, true, {1, 3}}}) {
    {
      SContainer<Obj> c;
      for (int tag : {1, 2, 3}) AddSlot(c, tag);
      c.Delete(t.at, t.fast);
      EXPECT_EQ(Tags(c), t.want);
      EXPECT_EQ(Obj::alive, 2);
      ExpectRefsRight(c);
    }
    EXPECT_EQ(Obj::alive, 0);
  }

  SContainer<Obj> big;
  for (int tag = 0; tag < 9; ++tag) AddSlot(big, tag);
  big.Delete(2, false);
  big.Delete(0, true);
  big.Delete(3, false);
  EXPECT_EQ(Tags(big), (std::vector<int>{8, 1, 3, 5, 6, 7}));
  ExpectRefsRight(big);
}

TEST(SPointer, ReleaseAllDeletesTheSlotSharers) {
  for (bool fast : {true, false}) {
    {
      SContainer<Obj> c;
      AddSlot(c, 8);  // another object, untouched
      SPointer<Obj>* keep = AddSlot(c, 7);
      for (int k = 0; k < 4; ++k) {
        SPointer<Obj>* s = new SPointer<Obj>();
        c.AddOwned(s, 1);
        // Share keep's object from another slot.
        s->holder = keep->holder;
        s->obj = keep->obj;
        auto* r = new SContainerObjRef<Obj>();
        r->container = &c;
        r->index = c.count - 1;
        SRefHolder<Obj>* h = keep->holder;
        h->slots.AddOwned(r, 4);
      }
      AddSlot(c, 9);
      keep->ReleaseObjAll(fast);
      EXPECT_EQ(Tags(c), (std::vector<int>{8, 7, 9}));
      ExpectRefsRight(c);
      EXPECT_EQ(Obj::alive, 3);
      keep->ReleaseObjAll(fast);  // now the only sharer, in a slot: nothing changes
      EXPECT_EQ(Obj::alive, 3);
    }
    EXPECT_EQ(Obj::alive, 0);
  }
}

}  // namespace s_pointer_test
