/*
 * Checks how a path of steps leads from a node to one tag, and how data with an older tag layout
 * finds its place in the current one. A test node declares its present tags and a table of legacy
 * entries; a lookup by version picks an entry, the node builds a legacy tag for it, and that tag's
 * path names the present tag that takes the value. Evaluating a path gives a pair: the node that
 * holds the tag and the tag's index in it. The fixture registers the node class before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ByteImage.h"
#include "CellTestNodes.h"
#include "cells/TagPath.h"
#include "foundation/stream/MemBlock.h"

namespace tag_path_test {

using namespace celltest;

namespace {

// A node with the tags "DepthType" (IntCell), "Name" (StringCell), "ParentName" (StringCell)
// and "Sub" (a TestNode), and a legacy table:
//   0 "ParentName" StringCell, changed at 5.5, dropped;
//   1 "But2d" IntCell, changed at 5.2036, now DepthType (resolved at 5.2038);
//   2 "Name" IntCell, changed at 5.2036, now DepthType (resolved at 5.2038).
class LegacyNode : public HCell {
 public:
  static unsigned long long Key() {
    static const unsigned long long k = Crc64("LegacyNode");
    return k;
  }
  // The position of an entry is the number the lookups return and AllocLegacyTag switches on, so
  // reordering the table means renumbering there. The count 3 in both lookups must match it too.
  static constexpr s_LegacyTagDesc kTable[] = {
      {"ParentName", StringCell::SKEY, 5.5}, {"But2d", IntCell::SKEY, 5.2036}, {"Name", IntCell::SKEY, 5.2036}};

  LegacyNode() { AllocTags(); }
  unsigned long long CellSKey() const override { return Key(); }
  unsigned long long BaseCellSKey() const override { return HCell::SKEY; }
  void AllocTags() override {
    // A repeated call adds nothing. The order of the AddTag calls fixes the indices 0 to 3 that
    // Depth, Text and the index paths below rely on.
    if (tags.count) return;
    AddTag("DepthType", new IntCell());
    AddTag("Name", new StringCell());
    AddTag("ParentName", new StringCell());
    AddTag("Sub", new TestNode());
  }
  // Compares names only; the key 0 is just a filler beside the false flag. With unlimited
  // distance, "Name" at 5.2 therefore finds entry 2, although the present "Name" holds another
  // value class.
  int LegacyTagFindByVerName(double v, const char* name, double maxDelta) override {
    return LegacyTagFindFnc(kTable, 3, v, name, false, 0, maxDelta);
  }
  int LegacyTagFindByVerNameKey(double v, const char* name, unsigned long long key, double maxDelta) override {
    return LegacyTagFindFnc(kTable, 3, v, name, true, key, maxDelta);
  }
  // The holder owns its tag, so the previous one is deleted before it is replaced. An entry number
  // outside 0 to 2 leaves the holder null.
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override {
    TagPath toDepth;
    toDepth.byName = 1;
    toDepth.AddItem(Key(), -1, 0, "DepthType");
    delete holder.object;
    holder.object = nullptr;
    // Resolve version 0 and an empty path give the value no new place, so it is read from the
    // stream and then dropped.
    if (entry == 0)
      holder.object = new LegacyTag(*this, 5.5, new StringCell(), DynamicString<char>("ParentName"), 0, TagPath());
    if (entry == 1)
      holder.object = new LegacyTag(*this, 5.2036, new IntCell(), DynamicString<char>("But2d"), 5.2038, toDepth);
    if (entry == 2)
      holder.object = new LegacyTag(*this, 5.2036, new IntCell(), DynamicString<char>("Name"), 5.2038, toDepth);
  }
  static Cell* Create() { return new LegacyNode(); }
  // The cast is unchecked: it holds only while tag 0 is the IntCell that AllocTags puts there.
  int Depth() { return static_cast<IntCell*>(TagAt(0)->value.object)->value; }
  const char* Text(int i) { return static_cast<StringCell*>(TagAt(i)->value.object)->value.Text(); }
};

unsigned long long ParentIsHCell() { return HCell::SKEY; }
unsigned long long ParentIsNurbs() { return Crc64("NURBSD"); }
unsigned long long ParentIsCell() { return Cell::SKEY; }

class TagPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupWithTestCells();
    Cell::RegisterCell(LegacyNode::Key(), &LegacyNode::Create, &ParentIsHCell);
  }
};

// Blocks of 11 bytes are smaller than a single record, so reading has to carry on across block
// borders.
bool ImportOld(HCell& n, const ByteImage& data, double version) {
  MemBlock m(11);
  Fill(m, data.b);
  MemBlockReader r(m);
  return n.Import(r, version);
}

}  // namespace

// An entry qualifies when its change version is not below the data's, and the smallest distance
// wins. For IntCell "A" at 5.5 the distances are 0.1 and 0.2, giving entry 0; at 5.65 only 5.7 is
// left, giving entry 1. Without the key, the DblCell entry at 5.55 is nearer than both.
TEST(LegacyTagFind, ClosestChangeVersionAtOrAboveTheData) {
  const s_LegacyTagDesc t[] = {{"A", IntCell::SKEY, 5.6}, {"A", IntCell::SKEY, 5.7}, {"A", DblCell::SKEY, 5.55},
                               {"B", IntCell::SKEY, 5.6}, {"B", IntCell::SKEY, 5.6}};
  const double any = LEGACY_ANY_DELTA;
  EXPECT_EQ(LegacyTagFindFnc(t, 5, 5.5, "A", true, IntCell::SKEY, any), 0);
  EXPECT_EQ(LegacyTagFindFnc(t, 5, 5.65, "A", true, IntCell::SKEY, any), 1);
  EXPECT_EQ(LegacyTagFindFnc(t, 5, 5.5, "A", false, 0, any), 2);  // by name only
  EXPECT_EQ(LegacyTagFindFnc(t, 5, 5.6, "A", true, IntCell::SKEY, any), 0);  // d = 0 qualifies
  EXPECT_EQ(LegacyTagFindFnc(t, 5, 5.8, "A", true, IntCell::SKEY, any), -1);
  EXPECT_EQ(LegacyTagFindFnc(t, 5, 5.5, "B", true, IntCell::SKEY, any), 4);  // ties: the higher number
  EXPECT_EQ(LegacyTagFindFnc(t, 5, 5.5, "A", true, U64Cell::SKEY, any), -1);
  // The nearest IntCell entry is 0.1 away, more than the 0.05 allowed.
  EXPECT_EQ(LegacyTagFindFnc(t, 5, 5.5, "A", true, IntCell::SKEY, 0.05), -1);  // limited distance
}

TEST_F(TagPaths, LegacyRecordsOfOlderData) {
  // "But2d" at 5.2 lands in DepthType through a message; at 5.3 nothing recognises it.
  for (double version : {5.2, 5.3}) {
    LegacyNode n;
    ByteImage data;
    // Both runs carry the same record text 5.200000, so it is the version given to Import that
    // decides whether the entry applies: 5.2 lies below 5.2036, 5.3 above it. The "Name" record
    // holds a StringCell while the legacy "Name" is an IntCell, so it has to reach tag 1 as an
    // ordinary record.
    data.I32(2).Record("But2d", IntCell::SKEY, ByteImage().I32(4), "5.200000").Record("Name", StringCell::SKEY,
                                                                                       ByteImage().Str("n"));
    EXPECT_TRUE(ImportOld(n, data, version)) << version;
    EXPECT_EQ(n.Depth(), version == 5.2 ? 4 : 0) << version;
    EXPECT_STREQ(n.Text(1), "n");
  }
  // "ParentName" at 5.5 is read and dropped; at 5.6 it is an ordinary record.
  for (double version : {5.5, 5.6}) {
    // 5.5 equals the entry's change version, and a distance of 0 still qualifies; 5.6 is past it.
    LegacyNode n;
    ByteImage data;
    data.I32(1).Record("ParentName", StringCell::SKEY, ByteImage().Str("p"));
    EXPECT_TRUE(ImportOld(n, data, version));
    EXPECT_STREQ(n.Text(2), version == 5.5 ? "" : "p") << version;
  }
}

// A legacy entry whose new place cannot be found fails the whole node.
TEST_F(TagPaths, UnresolvableLegacyPathFailsTheImport) {
  // Answers every entry number with a path to a tag the node does not have.
  struct Broken : LegacyNode {
    void AllocLegacyTag(int, SObject<LegacyTag>& holder) override {
      TagPath bad;
      bad.byName = 1;
      bad.AddItem(LegacyNode::Key(), -1, 0, "Missing");
      delete holder.object;
      holder.object = new LegacyTag(*this, 5.2036, new IntCell(), DynamicString<char>("But2d"), 5.2038, bad);
    }
  } n;
  ByteImage data;
  data.I32(1).Record("But2d", IntCell::SKEY, ByteImage().I32(4));
  EXPECT_FALSE(ImportOld(n, data, 5.2));
}

// The last step is not entered but reported: step one enters the node in tag 3, step two only
// supplies index 2.
TEST_F(TagPaths, IndexPathsStepByStoredIndices) {
  LegacyNode n;
  TagPath p;
  p.AddItem(LegacyNode::Key(), 3, TestNode::Key(), "Sub");
  p.AddItem(TestNode::Key(), 2, StringCell::SKEY, "C");
  SSlave<HCell> node;
  Index index;
  ASSERT_TRUE(n.EvalTagPath(node, index, p, -1));
  EXPECT_EQ(node.Obj(), n.TagAt(3)->value.object);
  EXPECT_EQ(index.value, 2);

  // Index -1 in the second step designates the node reached by the first.
  p.items[1]->index.value = -1;
  // Evaluation ends at the step with index -1. The third step would give index 0, yet the result
  // stays -1.
  TagPath q;
  q.AddItem(LegacyNode::Key(), 3, TestNode::Key(), "Sub");
  q.AddItem(TestNode::Key(), -1, 0, "");
  q.AddItem(TestNode::Key(), 0, 0, "A");
  ASSERT_TRUE(n.EvalTagPath(node, index, q, -1));
  EXPECT_EQ(node.Obj(), n.TagAt(3)->value.object);
  EXPECT_EQ(index.value, -1);

  // The same steps by name ignore the stored indices.
  TagPath r;
  r.AddItem(LegacyNode::Key(), 0, 0, "Sub");  // index 0 would be DepthType
  r.AddItem(TestNode::Key(), 1, 0, "C");
  r.byName = 1;
  ASSERT_TRUE(n.EvalTagPath(node, index, r, -1));
  EXPECT_EQ(node.Obj(), n.TagAt(3)->value.object);
  EXPECT_EQ(index.value, 2);
}

// The node and index start with recognisable values, &other and 7, so a failing evaluation that
// wrote a partial result would show up.
TEST_F(TagPaths, FailuresLeaveTheResultUnchanged) {
  LegacyNode n;
  TestNode other;
  SSlave<HCell> node;
  node = &other;
  Index index(7);
  auto fails = [&](TagPath& p, double version) {
    EXPECT_FALSE(n.EvalTagPath(node, index, p, version));
    EXPECT_EQ(node.Obj(), &other);
    EXPECT_EQ(index.value, 7);
  };
  TagPath empty;
  fails(empty, -1);
  TagPath wrongClass;
  // The first step's key must fit the class of the node the path starts from, here a LegacyNode.
  wrongClass.AddItem(TestNode::Key(), 0, 0, "A");
  fails(wrongClass, -1);
  TagPath intoAValue;  // stepping into a value that is no node
  intoAValue.AddItem(LegacyNode::Key(), 0, 0, "DepthType");
  intoAValue.AddItem(IntCell::SKEY, 0, 0, "x");
  fails(intoAValue, -1);
  TagPath pastTheTags;
  pastTheTags.AddItem(LegacyNode::Key(), 9, 0, "x");
  fails(pastTheTags, -1);
  TagPath missing;
  missing.AddItem(LegacyNode::Key(), -1, 0, "Nope");
  fails(missing, 5.0);
  TagPath noParent;
  // The start node hangs in no other node, so there is nothing to step up to.
  noParent.AddItem(LegacyNode::Key(), -1, 0, TAG_PATH_PARENT);
  fails(noParent, 5.0);
}

// A step's key names the class of the node the step leaves. The parent step therefore carries
// TestNode, and the step after it LegacyNode.
TEST_F(TagPaths, ParentStepsFromATagValueToTheNodeHoldingIt) {
  LegacyNode n;
  HCell* sub = static_cast<HCell*>(n.TagAt(3)->value.object);
  TagPath p;
  p.byName = 1;
  p.AddItem(TestNode::Key(), -1, 0, TAG_PATH_PARENT);
  p.AddItem(LegacyNode::Key(), -1, 0, "Name");
  SSlave<HCell> node;
  Index index;
  ASSERT_TRUE(sub->EvalTagPath(node, index, p, -1));
  EXPECT_EQ(node.Obj(), &n);
  EXPECT_EQ(index.value, 1);

  // A child's parent is its node directly.
  auto* child = new TestNode();
  n.ConnectAdd(child);
  ASSERT_TRUE(child->EvalTagPath(node, index, p, -1));
  EXPECT_EQ(node.Obj(), &n);
}

// "Name" is both a present tag and a legacy entry. At exactly 5.2036 the entry wins and leads to
// DepthType; at 5.2 it would still qualify by distance, but the present tag goes first. "But2d"
// has no present tag, so there the entry applies at a lower version as well.
TEST_F(TagPaths, LegacyEntryWinsOnlyAtItsChangeVersion) {
  LegacyNode n;
  TagPath p;
  p.byName = 1;
  p.AddItem(LegacyNode::Key(), -1, 0, "Name");
  SSlave<HCell> node;
  Index index;
  ASSERT_TRUE(n.EvalTagPath(node, index, p, 5.2036));
  EXPECT_EQ(node.Obj(), &n);
  EXPECT_EQ(index.value, 0);  // DepthType, where the old "Name" went
  for (double version : {5.2, 5.3, -1.0}) {
    ASSERT_TRUE(n.EvalTagPath(node, index, p, version));
    EXPECT_EQ(index.value, 1) << version;
  }
  // A name known only as a legacy entry follows the entry's path.
  TagPath q;
  q.byName = 1;
  q.AddItem(LegacyNode::Key(), -1, 0, "But2d");
  ASSERT_TRUE(n.EvalTagPath(node, index, q, 5.0));
  EXPECT_EQ(index.value, 0);
  EXPECT_FALSE(n.EvalTagPath(node, index, q, 5.3));  // too new for the entry
}

// Arguments come in pairs of name and key. Keys print as lowercase hex without leading zeros, so
// the second one has 15 digits, and a new call replaces the whole text.
TEST_F(TagPaths, PrintableForm) {
  TagPath p;
  p.SetStringPath("PipeObj", 0xf8bb1ef28d616edfull, "Pipe", 0xeae7c006f5427cdull, "ShapeType", 0x40cb0a76b303ba1full);
  EXPECT_STREQ(p.printable.Text(), "PipeObj(f8bb1ef28d616edf)->Pipe(eae7c006f5427cd)->ShapeType(40cb0a76b303ba1f)");
  p.SetStringPath("A", 0);
  EXPECT_STREQ(p.printable.Text(), "A(0)");
}

// Two steps are equal when index and value key match and one node class is the other or descends
// from it, in either order; step names do not count. EDITNURBD leads to NURBSD and then to Cell,
// never to HCell, so that pair differs. Whole paths compare their finalName as well.
TEST_F(TagPaths, ItemEqualityRelatesNodeKinds) {
  const unsigned long long nurbs = Crc64("NURBSD"), edit = Crc64("EDITNURBD");
  Cell::RegisterCell(nurbs, nullptr, &ParentIsCell);
  Cell::RegisterCell(edit, nullptr, &ParentIsNurbs);
  EXPECT_TRUE(s_TagPathItem(nurbs, 2, IntCell::SKEY, "a") == s_TagPathItem(edit, 2, IntCell::SKEY, "b"));
  EXPECT_TRUE(s_TagPathItem(edit, 2, IntCell::SKEY, "a") == s_TagPathItem(nurbs, 2, IntCell::SKEY, "b"));
  EXPECT_FALSE(s_TagPathItem(edit, 2, IntCell::SKEY, "a") == s_TagPathItem(HCell::SKEY, 2, IntCell::SKEY, "a"));
  EXPECT_FALSE(s_TagPathItem(edit, 2, IntCell::SKEY, "a") == s_TagPathItem(edit, 3, IntCell::SKEY, "a"));
  EXPECT_FALSE(s_TagPathItem(edit, 2, IntCell::SKEY, "a") == s_TagPathItem(edit, 2, DblCell::SKEY, "a"));

  TagPath a, b;
  a.AddItem(nurbs, 1, 0, "x");
  b.AddItem(edit, 1, 0, "y");
  a.finalName = "x";
  b.finalName = "x";
  EXPECT_TRUE(a == b);
  b.finalName = "y";
  EXPECT_FALSE(a == b);
  TagPath c(a);
  EXPECT_TRUE(c == a);
  EXPECT_EQ(c.byName, 0);
}

// 20 bytes a step: node key, index, value key; names are not stored, so a read path resolves
// by index only.
TEST_F(TagPaths, PathCellStreamForm) {
  TagPathCell cell;
  TagPath p;
  p.AddItem(LegacyNode::Key(), 3, TestNode::Key(), "Sub");
  p.AddItem(TestNode::Key(), 1, DblCell::SKEY, "B");
  p.SetStringPath("LegacyNode", LegacyNode::Key());
  cell.Ini(p);
  MemBlock m(9);
  MemBlockWriter w(m);
  ASSERT_TRUE(cell.Export(w));
  // The printable text and the count come first. Each step then takes 21 bytes, a leading 1 and
  // the 20 bytes of its fields, so the two steps fill 42.
  ByteImage want;
  want.Str(p.printable.Text()).I32(2);
  want.U8(1).U64(LegacyNode::Key()).I32(3).U64(TestNode::Key());
  want.U8(1).U64(TestNode::Key()).I32(1).U64(DblCell::SKEY);
  EXPECT_EQ(Bytes(m), want.b);

  TagPathCell back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, CELL_DATA_VERSION));
  // Equal although the names were lost, because step equality ignores them.
  EXPECT_TRUE(Eq(back, cell));
  EXPECT_STREQ(back.value.items[0]->name, "");
  LegacyNode n;
  SSlave<HCell> node;
  Index index;
  ASSERT_TRUE(n.EvalTagPath(node, index, back.value, -1));
  EXPECT_EQ(index.value, 1);
  back.value.byName = 1;  // by name, the empty first name designates the start node
  ASSERT_TRUE(n.EvalTagPath(node, index, back.value, -1));
  EXPECT_EQ(node.Obj(), &n);
  EXPECT_EQ(index.value, -1);

  // A count the stream cannot hold is refused.
  MemBlock bad(16);
  // The stream ends right after the count, so not even one of the 1000 steps is there.
  Fill(bad, ByteImage().Str("").I32(1000).b);
  MemBlockReader br(bad);
  TagPathCell refused;
  EXPECT_FALSE(refused.Import(br, CELL_DATA_VERSION));

  // Copies and messages replace the steps.
  TagPathCell copy;
  // Starts with two steps of its own, so a copy that appended would end with four.
  copy.Ini(p);
  copy.Copy(cell);
  EXPECT_EQ(copy.value.count, 2);
  copy.Processing(back);
  EXPECT_EQ(copy.value.count, 2);
  EXPECT_STREQ(copy.value.items[0]->name, "");
}

}  // namespace tag_path_test
