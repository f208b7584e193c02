#include <gtest/gtest.h>

#include "foundation/containers/Cond.h"
#include "foundation/containers/IdxItem.h"
#include "foundation/containers/Index.h"
#include "foundation/containers/PairObj.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "foundation/containers/WSwap.h"

namespace holders_test {

// Records whose layout the program relies on: one table pointer plus the fields.
static_assert(sizeof(SObject<int>) == 16);
static_assert(sizeof(SSlave<Index>) == 16);
static_assert(sizeof(SMaster<Index>) == 16);
static_assert(sizeof(SRefBlock<Index>) == 24);
static_assert(sizeof(Index) == 32);

namespace {

// Counts live objects so that ASan and the count together catch double and missed deletes.
struct Counted {
  static int live;
  int v = 0;
  Counted() { ++live; }
  explicit Counted(int x) : v(x) { ++live; }
  Counted(const Counted& o) : v(o.v) { ++live; }
  virtual ~Counted() { --live; }
  // No master of its own.
  virtual bool IsThisSM() const { return false; }
  virtual const SMaster<Counted>* ThisSMC() const { return nullptr; }
  virtual const SSlave<Counted>* ThisSLC() const { return nullptr; }
};
int Counted::live = 0;

// A carrier: it holds its own master, made from this.
struct Carrier {
  static int live;
  SMaster<Carrier> self{this};
  int v = 0;
  Carrier() { ++live; }
  virtual ~Carrier() { --live; }
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Carrier>* ThisSMC() const { return &self; }
  virtual const SSlave<Carrier>* ThisSLC() const { return &self; }
  virtual SMaster<Carrier>* ThisSM() { return &self; }
  virtual SSlave<Carrier>* ThisSL() { return &self; }
};
int Carrier::live = 0;

// A class derived from a carrier: its slaves share the base's block.
struct DerivedCarrier : Carrier {
  int extra = 7;
};

class Holders : public ::testing::Test {
 protected:
  void SetUp() override { Counted::live = Carrier::live = 0; }
  void TearDown() override {
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(Carrier::live, 0);
  }
};

TEST_F(Holders, SObjectOwnsAndCopiesDeep) {
  {
    SObject<Counted> a;
    a.ResetObj();
    EXPECT_EQ(a.object, nullptr);
    Counted* p = a.ObjDefer();
    EXPECT_EQ(a.ObjDefer(), p);
    EXPECT_EQ(Counted::live, 1);
    p->v = 5;

    SObject<Counted> b;
    b.Alloc();
    b.CopyObj(a);
    EXPECT_NE(b.object, a.object);
    EXPECT_EQ(b.object->v, 5);
    b.object->v = 6;
    EXPECT_EQ(a.object->v, 5);

    // Copying from itself keeps the object (it used to read the one just deleted).
    b.CopyObj(b);
    ASSERT_NE(b.object, nullptr);
    EXPECT_EQ(b.object->v, 6);

    SObject<Counted> empty;
    b.CopyObj(empty);
    EXPECT_EQ(b.object, nullptr);
    EXPECT_EQ(Counted::live, 1);

    // Alloc on a full holder drops the old object instead of leaking it.
    a.Alloc();
    EXPECT_EQ(Counted::live, 1);
  }
  Counted kept;
  {
    SObject<Counted> borrowed;
    borrowed.object = &kept;
    borrowed.object = nullptr;  // taken back in line: not deleted
  }
  EXPECT_EQ(Counted::live, 1);
}

TEST_F(Holders, SlaveReadsNullAfterItsMasterGoes) {
  SSlave<Counted> s;
  {
    SMaster<Counted> m(new Counted(3));
    s = m;
    EXPECT_EQ(s->v, 3);
    EXPECT_EQ(s.block->count, 2);
  }
  EXPECT_EQ(s.Obj(), nullptr);
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(s.block->count, 1);  // the block waits for its last slave

  SMaster<Counted> none(nullptr);
  EXPECT_EQ(none.Obj(), nullptr);
  ASSERT_NE(none.block, nullptr);
  SMaster<Counted> def;
  EXPECT_EQ(def.block, nullptr);
}

TEST_F(Holders, CarrierLivesOnBySecondMasters) {
  auto* c = new Carrier;
  SSlave<Carrier> viaOwn;
  viaOwn = c;
  EXPECT_EQ(viaOwn.block, c->self.block);
  int before = c->self.block->count;
  viaOwn = c;
  EXPECT_EQ(c->self.block->count, before);

  // Pointing the carrier's own master at the carrier changes nothing.
  c->ThisSL()->operator=(c);
  EXPECT_EQ(c->self.block->count, before);

  SSlave<Carrier> viaSecond;
  {
    SMaster<Carrier> second(c);
    EXPECT_NE(second.block, c->self.block);
    viaSecond = second;
  }
  EXPECT_EQ(Carrier::live, 1);
  EXPECT_EQ(viaSecond.Obj(), nullptr);
  EXPECT_EQ(viaOwn.Obj(), c);

  delete c;
  EXPECT_EQ(viaOwn.Obj(), nullptr);
  viaOwn = static_cast<Carrier*>(nullptr);
  EXPECT_EQ(viaOwn.block, nullptr);
}

TEST_F(Holders, SlaveOfDerivedClassSharesTheBaseBlock) {
  SSlave<DerivedCarrier> s;
  {
    DerivedCarrier d;
    s = &d;
    EXPECT_EQ(s.block, d.self.block);
    EXPECT_EQ(s->extra, 7);
  }
  EXPECT_EQ(s.Obj(), nullptr);
}

TEST_F(Holders, ReassignedMasterDropsWhatItOwned) {
  SSlave<Counted> s;
  SMaster<Counted> m(new Counted(1));
  s = m;
  m = new Counted(2);
  EXPECT_EQ(Counted::live, 1);  // the first object went
  EXPECT_EQ(s->v, 2);           // slaves of the kept block read the new object
  m = m.Obj();
  EXPECT_EQ(Counted::live, 1);

  // A carrier moves the master to a new block; the old slaves keep the old block.
  auto* c = new Carrier;
  SMaster<Carrier> mc(nullptr);
  SSlave<Carrier> old;
  old = mc;
  mc = c;
  EXPECT_NE(mc.block, old.block);
  EXPECT_EQ(mc.Obj(), c);
  // Reassigning away from a carrier leaves it to its own holder.
  mc = static_cast<Carrier*>(nullptr);
  EXPECT_EQ(Carrier::live, 1);
  delete c;
}

TEST_F(Holders, UnifyJoinsAtMostOneLiveSlave) {
  SSlave<Index> a, b;
  EXPECT_TRUE(SSlave<Index>::Unify(a, b));
  ASSERT_NE(a.block, nullptr);
  EXPECT_EQ(a.block, b.block);
  EXPECT_EQ(a.block->count, 2);

  // Unified with itself, an empty slave gets a block of its own that it alone holds.
  SSlave<Index> self;
  EXPECT_TRUE(SSlave<Index>::Unify(self, self));
  ASSERT_NE(self.block, nullptr);
  EXPECT_EQ(self.block->count, 1);

  Index i1(1), i2(2);
  SSlave<Index> live1, live2, none;
  live1 = &i1;
  live2 = &i2;
  EXPECT_TRUE(SSlave<Index>::Unify(live1, none));
  EXPECT_EQ(none.Obj(), &i1);
  EXPECT_FALSE(SSlave<Index>::Unify(live1, live2));
  EXPECT_EQ(live2.Obj(), &i2);

  // Same object through different blocks: true, and nothing moves.
  SMaster<Index> second(&i1);
  SSlave<Index> viaSecond;
  viaSecond = second;
  EXPECT_TRUE(SSlave<Index>::Unify(live1, viaSecond));
  EXPECT_NE(live1.block, viaSecond.block);

  // Two different empty blocks end as one; the released one is freed (ASan sees leaks).
  SSlave<Index> c, d, e, f;
  SSlave<Index>::Unify(c, d);
  SSlave<Index>::Unify(e, f);
  EXPECT_TRUE(SSlave<Index>::Unify(c, e));
  EXPECT_EQ(c.block, e.block);
  EXPECT_EQ(c.block->count, 3);
  // A not-live slave joins the live one.
  EXPECT_TRUE(SSlave<Index>::Unify(f, live2));
  EXPECT_EQ(f.Obj(), &i2);
}

TEST_F(Holders, IndexCopiesHaveTheirOwnMaster) {
  Index none;
  EXPECT_EQ(none.value, -1);
  auto* src = new Index(4);
  SSlave<Index> s;
  s = src;
  Index copy(*src);
  EXPECT_EQ(copy.value, 4);
  EXPECT_NE(copy.thisSM.block, src->thisSM.block);
  delete src;
  EXPECT_EQ(s.Obj(), nullptr);
  SSlave<Index> t;
  t = &copy;
  EXPECT_EQ(t->value, 4);
}

TEST_F(Holders, SwapOfSlavesKeepsCounts) {
  Index i(1), j(2);
  SSlave<Index> a, b, c;
  a = &i;
  b = &i;
  WSwap(a, b);
  EXPECT_EQ(a.block, i.thisSM.block);
  EXPECT_EQ(i.thisSM.block->count, 3);
  c = &j;
  WSwap(a, c);
  EXPECT_EQ(a.Obj(), &j);
  EXPECT_EQ(c.Obj(), &i);
  EXPECT_EQ(i.thisSM.block->count, 3);
  EXPECT_EQ(j.thisSM.block->count, 2);
  int x = 5;
  WSwap(x, x);
  EXPECT_EQ(x, 5);
}

TEST_F(Holders, PairsConditionsAndIndexedItems) {
  {
    PairObj<Counted, Index> p;
    ASSERT_NE(p.first.object, nullptr);
    EXPECT_EQ(p.second.object->value, -1);
    EXPECT_EQ(Counted::live, 1);
  }
  CondEqual<bool> isFalse(false);
  EXPECT_TRUE(isFalse.IsCondition(false));
  EXPECT_FALSE(isFalse.IsCondition(true));
  const Cond<bool>& c = isFalse;
  EXPECT_TRUE(c.IsCondition(false));

  IdxItem<double> item;
  EXPECT_EQ(item.id.value, -1);
  item.index = 3;
  item.value = 0.5;
  IdxItem<double> other = item;
  EXPECT_EQ(other.index, 3);
  EXPECT_NE(other.id.thisSM.block, item.id.thisSM.block);
}

}  // namespace

}  // namespace holders_test
