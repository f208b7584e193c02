/*
 * Checks that a UniCut keeps its own clones of the sources it is copied from, and that deleting a
 * cut empties the slave that points to it.
 */
#include "geometry/UniCut.h"

#include <gtest/gtest.h>

namespace uni_cut_test {

namespace {

// A source that counts its live copies.
struct CountedSrc : SrcObj {
  static inline int alive = 0;
  int tag;
  explicit CountedSrc(int t) : tag(t) { ++alive; }
  // Clone goes through this constructor, so it must count as well, or the destructor would take
  // alive below zero.
  CountedSrc(const CountedSrc& o) : SrcObj(o), tag(o.tag) { ++alive; }
  ~CountedSrc() override { --alive; }
  SrcObj* Clone() const override { return new CountedSrc(*this); }
  bool IsEqual(const SrcObj& o) const override {
    auto* c = dynamic_cast<const CountedSrc*>(&o);
    return c && c->tag == tag;
  }
};

TEST(UniCut, OwnsItsSourcesAndEmptiesItsSlaves) {
  {
    auto* cut = new UniCut<double>(0.25, new CountedSrc(1));
    UniCut<double> none(0.5, nullptr);
    EXPECT_EQ(none.sources.count, 0);
    EXPECT_EQ(cut->sources.count, 1);
    UniCut<double> copy(0.75, cut->sources);
    ASSERT_EQ(copy.sources.count, 1);
    EXPECT_NE(copy.sources.items[0], cut->sources.items[0]);
    EXPECT_TRUE(copy.sources.items[0]->IsEqual(*cut->sources.items[0]));
    EXPECT_EQ(CountedSrc::alive, 2);
    SSlave<UniCut<double>> ref;
    ref = cut;
    EXPECT_EQ(ref.Obj(), cut);
    EXPECT_EQ(ref->t, 0.25);
    // Two sources are alive here, the cut's and the copy's clone. Deleting the cut leaves one,
    // which goes when the scope closes.
    delete cut;  // through the virtual destructor
    EXPECT_EQ(ref.Obj(), nullptr);
    EXPECT_EQ(CountedSrc::alive, 1);
  }
  EXPECT_EQ(CountedSrc::alive, 0);
}

}  // namespace

}  // namespace uni_cut_test
