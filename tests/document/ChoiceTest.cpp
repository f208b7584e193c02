/*
 * Exercises Choice, the base that passes mouse events to a tool and holds the request for a parent
 * object in its one tag. Tools that record their calls show which operation an event reached. The
 * request is followed from a message cell into the SetSuggest tag, and stored data of an older
 * form is imported to show that a dropped tag is still read past. The class tables are started for
 * each test, since tags, messages and tool kinds depend on them.
 */
#include "document/Choice.h"

#include <gtest/gtest.h>

#include <cstring>

#include "DocFixtures.h"
#include "cells/ByteImage.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"

namespace choice_test {

using namespace doctest;

namespace {

class ChoiceTest : public Tables {};

TEST_F(ChoiceTest, MouseGoesToTheToolByEventKind) {
  LwScene scene;
  RecordingTool<CsTool> tool;
  ToolChoice<Choice> c;
  struct Case {
    int kind, result, op;
  };
  // Kinds 0 to 3 reach press, release, move and hover, and the recorder answers 10 plus that
  // number. Kinds 4 and -1 reach no operation and give 0.
  for (Case k : {Case{0, 10, 0}, Case{1, 11, 1}, Case{2, 12, 2}, Case{3, 13, 3}, Case{4, 0, -1}, Case{-1, 0, -1}}) {
    scene.event.kind = k.kind;
    c.tool = nullptr;
    EXPECT_EQ(c.Mouse(scene), 0) << "without a tool, kind " << k.kind;
    c.tool = &tool;
    // Cleared on each round, or the operation of the round before would still show for the kinds
    // that reach nothing.
    tool.last = -1;
    EXPECT_EQ(c.Mouse(scene), k.result) << "kind " << k.kind;
    EXPECT_EQ(tool.last, k.op) << "kind " << k.kind;
  }
  EXPECT_EQ(tool.calls, 4);
}

TEST_F(ChoiceTest, TheSuggestMessageRequestsAParentWithoutMarkingTheTag) {
  Choice c;
  ASSERT_EQ(c.tags.count, 1);
  Tag* t = c.TagAt(Choice::TAG_SET_SUGGEST);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->name.Text(), "SetSuggest");
  EXPECT_EQ(c.SetSuggest(), 0);
  // The flag is cleared first so that the check after the message can tell whether the message set
  // it.
  t->flags &= ~Tag::FLAG_DIRTY;

  IntCell other;
  EXPECT_EQ(c.Processing(other).Obj(), nullptr);
  EXPECT_EQ(c.SetSuggest(), 0) << "another message changes nothing";

  SObject<Cell> msg;
  // The message carries no value that the test sets; its class alone is the request, and it turns
  // the tag from 0 to 1.
  msg.object = Cell::CreateByKey(Choice_SetSuggest::SKEY);
  ASSERT_NE(msg.object, nullptr);
  EXPECT_EQ(c.Processing(*msg.object).Obj(), nullptr);
  EXPECT_EQ(c.SetSuggest(), 1);
  EXPECT_FALSE(t->flags & Tag::FLAG_DIRTY);

  c.DefaultTags();
  EXPECT_EQ(c.SetSuggest(), 0);
  EXPECT_TRUE(t->flags & Tag::FLAG_DIRTY) << "the defaults mark the tag";
  c.AllocTags();
  EXPECT_EQ(c.tags.count, 1) << "a choice with tags gains none";
}

TEST_F(ChoiceTest, DefaultRowAnswersNo) {
  Choice c;
  SSlave<Wrap> none;
  EXPECT_TRUE(c.IsSuggestValid(none));
  EXPECT_FALSE(c.IsTool());
  EXPECT_FALSE(c.IsSuggestNecessary());
  EXPECT_EQ(c.CalcSuggestSelMethod().value, 0);
  EXPECT_STREQ(c.SuggestNoteA(), "Parent Object must be linked!");
  EXPECT_EQ(c.SuggestNoteB(), nullptr);
  EXPECT_EQ(c.StartNote(), nullptr);
  // Made by its key, a choice is a plain node.
  SObject<Cell> made;
  made.object = Cell::CreateByKey(Choice::SKEY);
  ASSERT_NE(made.object, nullptr);
  EXPECT_EQ(made.object->CellSKey(), HCell::SKEY);
}

TEST_F(ChoiceTest, ToolKindsByTheClassTable) {
  // The recorders declare no key of their own, so each counts as the tool class it derives from.
  RecordingTool<CsTool> cs;
  RecordingTool<EditTool> edit;
  ToolChoice<Choice> c;
  EXPECT_FALSE(c.IsToolCast<CsTool>());
  c.tool = &cs;
  EXPECT_TRUE(c.IsToolCast<CsTool>());
  EXPECT_FALSE(c.IsToolCast<EditTool>());
  c.tool = &edit;
  EXPECT_TRUE(c.IsToolCast<EditTool>());
  EXPECT_FALSE(c.IsToolCast<CsTool>());
}

// Imports hand-built bytes as if they had been stored at the given version, and returns what
// Import reports.
bool ImportAt(Choice& c, const celltest::ByteImage& data, double version) {
  MemBlock m(11);
  celltest::Fill(m, data.b);
  MemBlockReader r(m);
  return c.Import(r, version);
}

TEST_F(ChoiceTest, ParentNameOfOlderDataIsReadAndDropped) {
  celltest::ByteImage data;
  // The old record comes first on purpose. If its payload were not consumed in full, the
  // SetSuggest record behind it would be read from the wrong place and the 2 would not arrive.
  data.I32(2)
      .Record("ParentName", StringCell::SKEY, celltest::ByteImage().Str("wall"), "5.000000")
      .Record("SetSuggest", ec_SetSuggest::SKEY, celltest::ByteImage().I32(2), "5.000000");
  Choice c;
  EXPECT_TRUE(ImportAt(c, data, 5.0));
  EXPECT_EQ(c.tags.count, 1) << "no trace of the old tag";
  EXPECT_EQ(c.SetSuggest(), 2) << "the record after it is read";

  // The old name is known at 5.0, under index 0, and no longer at 6.0. The second lookup also
  // requires the class of the stored value, so an integer under the same name is not found.
  EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "ParentName", LEGACY_ANY_DELTA), 0);
  EXPECT_EQ(c.LegacyTagFindByVerName(6.0, "ParentName", LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.0, "ParentName", StringCell::SKEY, LEGACY_ANY_DELTA), 0);
  EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.0, "ParentName", IntCell::SKEY, LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "Other", LEGACY_ANY_DELTA), -1);
  Choice d;
  EXPECT_TRUE(ImportAt(d, data, 6.0)) << "at 6.0 an unknown record is skipped";
  EXPECT_EQ(d.tags.count, 1);

  SObject<LegacyTag> legacy;
  // ParentName is entry 0 and there is no entry 1, so the holder stays empty.
  c.AllocLegacyTag(1, legacy);
  EXPECT_EQ(legacy.object, nullptr);
}

TEST_F(ChoiceTest, SuggestMethodStartsUnsetByKeyAndZeroConstructed) {
  SObject<Cell> made;
  made.object = Cell::CreateByKey(ec_Suggest::SKEY);
  ASSERT_NE(made.object, nullptr);
  // The value by key is -1, outside the three choices, so code that makes the cell this way must
  // set it before use.
  EXPECT_EQ(static_cast<ec_Suggest*>(made.object)->Int(), -1);
  ec_Suggest direct;
  EXPECT_EQ(direct.Int(), 0);
  EXPECT_EQ(direct.Count(), 3);
  EXPECT_EQ(direct.BaseCellSKey(), EnumICell::SKEY);

  for (int n : {0, 3, 4}) {
    celltest::ByteImage img;
    const int32_t v = 2;
    // Copies only the first n bytes of the value: none and 3 must fail, and 4 give the 2 back.
    img.Raw(&v, size_t(n));
    MemBlock m(11);
    celltest::Fill(m, img.b);
    MemBlockReader r(m);
    ec_Suggest s;
    EXPECT_EQ(s.Import(r, 99.0), n == 4) << n << " bytes";
    if (n == 4) { EXPECT_EQ(s.Int(), 2); }
  }
}

}  // namespace

}  // namespace choice_test
