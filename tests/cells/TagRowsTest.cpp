/*
 * Checks node classes whose tags come from a constant table of rows, each giving a name, a kind, a
 * creator and a default. A small base class adds two tags by hand, and the derived classes append
 * their rows behind them, so a row's index is its position plus two. The same table drives
 * allocation, lookup by name, defaults and legacy lookups. Base defaults write to a log, which
 * shows that the chain reached them.
 */
#include <gtest/gtest.h>

#include <string>

#include "CellTestNodes.h"
#include "cells/ExTag.h"
#include "cells/TagRows.h"

namespace tag_rows_test {

using namespace celltest;

namespace {

// A base with two tags of its own that records when its defaults run.
class Base : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x5a17;
  std::string* log = nullptr;
  Base() { Base::AllocTags(); }
  void AllocTags() override {
    // The count guards make the call repeatable and keep "A" and "B" at 0 and 1, which the first
    // row index 2 of the derived classes depends on.
    if (tags.count < 1) AddTag("A", new IntCell());
    if (tags.count < 2) AddTag("B", new DblCell());
  }
  void DefaultTags() override {
    if (log) *log += "base;";
    static_cast<IntCell*>(TagAt(0)->value.object)->Ini(7);
  }
  // The null test has to come first, since a std::string cannot be built from a null pointer. "A"
  // is not found here, only "B".
  static int StatTagFind(const char* name) { return name && std::string(name) == "B" ? 1 : -1; }
};

class Derived : public Base {
 public:
  // TAG_COUNT covers the base's tags too: two plus four rows is 6. The values must follow the
  // order of kRows.
  enum { TAG_D = 2, TAG_E = 3, TAG_F = 4, TAG_G = 5, TAG_COUNT = 6 };
  Derived() { Derived::AllocTags(); }
  KELBO_TAG_ROWS_OBJ_DECL()
  KELBO_TAG_ROWS_LEGACY_DECL()
};

// A node whose first tag is its type; its defaults note the type they find and clear it.
class TypedNode : public HCell {
 public:
  // -2 is neither a type used here nor the -1 that DefaultTags leaves, so it means the defaults
  // have not run.
  int seen = -2;
  TypedNode() { AddTag("Type", new TestEnum()); }
  void DefaultTags() override {
    seen = *TagAt(0)->IntM();
    *TagAt(0)->IntM() = -1;
  }
  static Cell* Create() { return new TypedNode(); }
};

constexpr s_TagRow kRows[] = {
    {"D", ROW_INT, &IntCell::Create, 4, false},
    {"E", ROW_DBL, &DblCell::Create, 0.5, false},
    {"F", ROW_NODE, &TestNode::Create, 0, false},
    {"G", ROW_ENUM, &TestEnum::Create, 2, false},
};
// Two entries share a name but differ in value class and change version, so a lookup must use
// distance or key to choose.
constexpr s_LegacyTagDesc kLegacy[] = {{"Old", IntCell::SKEY, 2.0}, {"Old", DblCell::SKEY, 3.0}};
constexpr s_TagRows kTags = TagRowsAfter<Derived::TAG_D, Derived::TAG_COUNT>(kRows, kLegacy, 2);

// An object whose one row is an external tag, for its owner to bind.
class Linked : public Base {
 public:
  enum { TAG_X = 2, TAG_COUNT = 3 };
  Linked() { Linked::AllocTags(); }
  KELBO_TAG_ROWS_OBJ_DECL()
};

constexpr s_TagRow kLinkedRows[] = {{"X", ROW_EXTAG, &NoRowCell, 0, false}};
constexpr s_TagRows kLinkedTags = TagRowsAfter<Linked::TAG_X, Linked::TAG_COUNT>(kLinkedRows);

}  // namespace

KELBO_TAG_ROWS_OBJ_DEF(Derived, Base, kTags)
KELBO_TAG_ROWS_LEGACY_DEF(Derived, kTags)
KELBO_TAG_ROWS_OBJ_DEF(Linked, Base, kLinkedTags)

namespace {

class TagRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

}  // namespace

TEST_F(TagRowsTest, RowsFollowTheBaseTagsAndAreFoundByName) {
  Derived d;
  d.AllocTags();  // again: nothing is added twice
  ASSERT_EQ(d.tags.count, int(Derived::TAG_COUNT));
  const char* names[] = {"A", "B", "D", "E", "F", "G"};
  for (int i = 0; i < d.tags.count; ++i) EXPECT_STREQ(d.TagAt(i)->name.Text(), names[i]) << i;
  EXPECT_EQ(d.TagAt(Derived::TAG_D)->Int(), 4);
  EXPECT_EQ(static_cast<DblCell*>(d.TagAt(Derived::TAG_E)->value.object)->value, 0.5);
  EXPECT_EQ(d.TagAt(Derived::TAG_F)->value.object->CellSKey(), TestNode::Key());
  EXPECT_EQ(*d.TagAt(Derived::TAG_G)->IntM(), 2);

  // Starts at 2 because the search passes unknown names to the base, whose own search does not
  // answer to "A".
  for (int i = 2; i < 6; ++i) EXPECT_EQ(Derived::StatTagFind(names[i]), i) << names[i];
  EXPECT_EQ(Derived::StatTagFind("B"), 1);  // the base's
  EXPECT_EQ(Derived::StatTagFind("Z"), -1);
  EXPECT_EQ(Derived::StatTagFind(nullptr), -1);
}

// Each value is moved off its default first. The base's tag 0 must come back as 7, the rows as 4,
// 0.5 and 2.
TEST_F(TagRowsTest, DefaultsRestoreTheRowsThenTheBase) {
  std::string log;
  Derived d;
  d.log = &log;
  *d.TagAt(0)->IntM() = 1;
  *d.TagAt(Derived::TAG_D)->IntM() = 9;
  static_cast<DblCell*>(d.TagAt(Derived::TAG_E)->value.object)->value = 3;
  auto* child = static_cast<TestNode*>(d.TagAt(Derived::TAG_F)->value.object);
  child->Val<IntCell>(0).value = 5;
  *d.TagAt(Derived::TAG_G)->IntM() = 0;
  // Starting from clean tags makes the later IsDirty check prove that DefaultTags itself marks the
  // tag.
  d.dirty = true;
  d.Refresh();  // every tag clean
  ASSERT_FALSE(d.TagAt(Derived::TAG_D)->IsDirty());

  d.DefaultTags();
  EXPECT_EQ(log, "base;");
  EXPECT_EQ(d.TagAt(0)->Int(), 7);
  EXPECT_EQ(d.TagAt(Derived::TAG_D)->Int(), 4);
  EXPECT_TRUE(d.TagAt(Derived::TAG_D)->IsDirty());
  EXPECT_EQ(static_cast<DblCell*>(d.TagAt(Derived::TAG_E)->value.object)->value, 0.5);
  EXPECT_EQ(*d.TagAt(Derived::TAG_G)->IntM(), 2);
  // A node row keeps its cell and restores its own defaults (TestNode keeps its values).
  EXPECT_EQ(d.TagAt(Derived::TAG_F)->value.object, child);
}

// Both kinds set the type to 2, but at different moments. The typed row sets it before the node's
// defaults, which see 2 and clear it to -1. The first row runs the defaults on the 0 left by the
// test, then sets 2 and marks the tag.
TEST_F(TagRowsTest, TypedNodesTakeTheirTypeBeforeTheirDefaultsFirstNodesAfter) {
  constexpr s_TagRow rows[] = {
      {"T", ROW_NODE_TYPED, &TypedNode::Create, 2, false},
      {"F", ROW_NODE_FIRST, &TypedNode::Create, 2, false},
  };
  HCell node;
  AllocTagRows(node, rows, 2);
  ASSERT_EQ(node.tags.count, 2);
  for (int i = 0; i < 2; ++i) {
    auto* n = static_cast<TypedNode*>(node.TagAt(i)->value.object);
    EXPECT_EQ(n->TagAt(0)->Int(), 2) << rows[i].name << ": made with its type";
    *n->TagAt(0)->IntM() = 0;
  }
  node.dirty = true;
  node.Refresh();

  DefaultTagRows(node, rows, 2);
  struct Case {
    int seen;  // the type the node's own defaults found
    int type;  // the type after the row's defaults
    bool marked;
  };
  const Case cases[] = {{2, -1, false}, {0, 2, true}};
  for (int i = 0; i < 2; ++i) {
    const auto* n = static_cast<const TypedNode*>(node.TagAt(i)->value.object);
    EXPECT_EQ(n->seen, cases[i].seen) << rows[i].name;
    EXPECT_EQ(n->TagAt(0)->Int(), cases[i].type) << rows[i].name;
    EXPECT_EQ(node.TagAt(i)->IsDirty(), cases[i].marked) << rows[i].name;
  }
}

// Indices 0 and 1 belong to the base, 6 is past the end and -1 is no tag; each is ignored. Tag 0
// keeps 1, where the base's defaults would have made it 7.
TEST_F(TagRowsTest, OneRowDefaultsAloneAndOnlyAmongTheOwnRows) {
  Derived d;
  *d.TagAt(0)->IntM() = 1;
  *d.TagAt(Derived::TAG_D)->IntM() = 9;
  static_cast<DblCell*>(d.TagAt(Derived::TAG_E)->value.object)->value = 3;
  DefaultTagRow(d, kTags, Derived::TAG_E);
  EXPECT_EQ(static_cast<DblCell*>(d.TagAt(Derived::TAG_E)->value.object)->value, 0.5);
  EXPECT_EQ(d.TagAt(Derived::TAG_D)->Int(), 9);
  for (int outside : {0, 1, int(Derived::TAG_COUNT), -1}) DefaultTagRow(d, kTags, outside);
  EXPECT_EQ(d.TagAt(0)->Int(), 1) << "the base's tag is the base's";
}

// The row creates the tag itself but no target. Once the owner has bound it, defaults must keep
// both the tag object and its binding, while still running the base's defaults.
TEST_F(TagRowsTest, AnExternalRowIsAnUnboundTagThatTheDefaultsLeave) {
  HCell held;
  Tag* target = held.AddTag("V", new IntCell());
  std::string log;
  Linked l;
  l.log = &log;
  l.AllocTags();  // again: nothing is added twice
  ASSERT_EQ(l.tags.count, int(Linked::TAG_COUNT));
  BTag* x = l.tags.items[Linked::TAG_X];
  ASSERT_TRUE(x && x->IsExTag());
  EXPECT_STREQ(x->name.Text(), "X");
  auto* ex = static_cast<ExTag*>(x);
  EXPECT_EQ(ex->target.Obj(), nullptr);
  EXPECT_EQ(Linked::StatTagFind("X"), int(Linked::TAG_X));

  ex->SetTag(*target);
  l.DefaultTags();
  EXPECT_EQ(log, "base;");
  EXPECT_EQ(l.tags.items[Linked::TAG_X], x);
  EXPECT_EQ(ex->target.Obj(), target);
}

// Only changes at or after the data's version count. From 1.5 the distances are 0.5 and 1.5, so
// entry 0 wins unless the key asks for a DblCell; from 2.5 only 3.0 is left, and from 3.5 nothing.
TEST_F(TagRowsTest, LegacyLookupsReadTheRowsTable) {
  Derived d;
  EXPECT_EQ(d.LegacyTagFindByVerName(1.5, "Old", 10), 0);  // the nearest change
  EXPECT_EQ(d.LegacyTagFindByVerName(2.5, "Old", 10), 1);
  EXPECT_EQ(d.LegacyTagFindByVerNameKey(1.5, "Old", DblCell::SKEY, 10), 1);
  EXPECT_EQ(d.LegacyTagFindByVerName(3.5, "Old", 10), -1);
}

}  // namespace tag_rows_test
