#include <gtest/gtest.h>

#include <memory>

#include "CellTestNodes.h"
#include "cells/ExTag.h"
#include "cells/Synapser.h"

namespace opt_tags_test {

using namespace celltest;

namespace {

class OptTags : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

int LinkCount(const BTag& t) { return t.connections.object ? t.connections.object->connections.count : 0; }

}  // namespace

TEST_F(OptTags, LifeCycleTheLastFocusWins) {
  TestNode options;
  options.T(0).SetOptFlagRecur();
  options.Val<IntCell>(0).value = 5;
  options.Refresh();

  TestNode tool1;
  auto tool2 = std::make_unique<TestNode>();
  tool1.T(0).ConnectOptRecur(options.T(0));
  tool2->T(0).ConnectOptRecur(options.T(0));
  EXPECT_EQ(tool1.Val<IntCell>(0).value, 5);  // the remembered value is taken over
  EXPECT_EQ(LinkCount(options.T(0)), 2);
  tool1.Refresh();
  tool2->Refresh();
  options.Refresh();

  tool1.FocusOptTags();
  tool2->FocusOptTags();  // the later focus wins
  tool1.Val<IntCell>(0).value = 9;
  *tool1.T(0).IntDirt() = 9;
  EXPECT_TRUE(options.T(0).IsDirty());
  options.Refresh();
  EXPECT_EQ(options.Val<IntCell>(0).value, 5);  // tool2 is the focus, it still holds 5
  tool2->Val<IntCell>(0).value = 11;
  tool2->T(0).Dirty();
  options.Refresh();
  EXPECT_EQ(options.Val<IntCell>(0).value, 11);

  // Dirt does not flow from an option tag back to the tools.
  tool1.Refresh();
  options.T(0).Dirty();
  EXPECT_FALSE(tool1.T(0).IsDirty());

  // The focused tool is gone: nothing is copied.
  tool2.reset();
  tool1.Val<IntCell>(0).value = 1;
  tool1.T(0).Dirty();
  options.Refresh();
  EXPECT_EQ(options.Val<IntCell>(0).value, 11);
  tool1.FocusOptTags();
  tool1.T(0).Dirty();
  options.Refresh();
  EXPECT_EQ(options.Val<IntCell>(0).value, 1);
}

TEST_F(OptTags, SubTagsLinkByNameOnlyWithEqualClasses) {
  // The option node holds "Q" (IntCell), then "A" as a DblCell and again as an IntCell. Values
  // copy tag by tag, so each tool node starts like the option node.
  HCell options;
  HCell* ov = new HCell();
  ov->AddTag("Q", new IntCell());
  ov->AddTag("A", new DblCell());
  ov->AddTag("A", new IntCell());
  static_cast<IntCell*>(ov->TagAt(0)->value.object)->value = 6;
  Tag* ot = options.AddTag("Sub", ov);
  ot->SetOptFlagRecur();
  EXPECT_TRUE(ov->TagAt(2)->flags & Tag::FLAG_OPT);

  // "A" meets the DblCell first: the search stops there and links nothing.
  HCell toolA;
  HCell* av = new HCell();
  av->AddTag("A", new IntCell());
  toolA.AddTag("Sub", av)->ConnectOptRecur(*ot);
  EXPECT_EQ(LinkCount(*av->TagAt(0)), 0);
  EXPECT_EQ(LinkCount(*ov->TagAt(2)), 0);

  HCell toolQ;
  HCell* qv = new HCell();
  qv->AddTag("Q", new IntCell());
  toolQ.AddTag("Sub", qv)->ConnectOptRecur(*ot);
  EXPECT_EQ(LinkCount(*qv->TagAt(0)), 1);
  EXPECT_EQ(LinkCount(*ov->TagAt(0)), 1);
  EXPECT_EQ(static_cast<IntCell*>(qv->TagAt(0)->value.object)->value, 6);
}

TEST_F(OptTags, ExternalTagsPassDirtToTheirOwner) {
  TestNode holder, other;
  ExTag ex(other, DynamicString<char>("X"));
  ex.SetTag(holder.T(1));
  ex.SetTag(holder.T(1));
  EXPECT_EQ(LinkCount(holder.T(1)), 2);
  EXPECT_EQ(ex.target.Obj(), &holder.T(1));
  EXPECT_FALSE(Eq(ex, ex));
  holder.Refresh();
  other.Refresh();
  holder.T(1).Dirty();
  EXPECT_TRUE(other.IsDirty());

  // A link to a destroyed external tag is dropped when the next link is added.
  {
    ExTag gone(other, DynamicString<char>("Y"));
    gone.SetTag(holder.T(2));
  }
  ExTag kept(other, DynamicString<char>("Z"));
  kept.SetTag(holder.T(2));
  EXPECT_EQ(LinkCount(holder.T(2)), 1);
}

}  // namespace opt_tags_test
