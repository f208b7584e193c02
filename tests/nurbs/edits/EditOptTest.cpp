/*
 * Checks the option cells of the nurbs edits: names, value types and defaults of their tags, the
 * reset to those defaults, the choice of the join tolerance and the streaming of enumeration
 * values. A table of rows describes the tags of one option class, and ExpectTags walks it in step
 * with the live cell. The first tests build options directly, while the last one creates them by
 * key through the registry and runs one loop over several classes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/Cell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/ExplCurTo.h"
#include "plugin/RegisterAllCells.h"
#include "support/StreamImage.h"

namespace edit_opt_test {

namespace {

// Integer values of enumeration tags are read through the class table.
class EditOpt : public ::testing::Test {
 protected:
  void SetUp() override { StartupProgramTables(); }
  void TearDown() override { ShutdownCellTables(); }
};

// The value is a double so that integer, enumeration and floating-point defaults fit one table;
// the small integers used convert exactly.
struct TagRow {
  const char* name;
  unsigned long long key;
  double value;
};

// Compares by position, so a reordered or inserted tag fails even if its name is right. When the
// counts differ, ASSERT_EQ leaves only this helper, and the calling test goes on.
void ExpectTags(const HCell& opt, const std::vector<TagRow>& rows) {
  ASSERT_EQ(opt.tags.count, int(rows.size()));
  for (int i = 0; i < int(rows.size()); ++i) {
    const Tag* t = opt.TagAt(i);
    EXPECT_STREQ(t->name.Text(), rows[i].name);
    EXPECT_EQ(t->value.object->CellSKey(), rows[i].key) << rows[i].name;
    // A DblCell is read directly. Other cells go through Int(), and the result is widened to
    // double for an exact comparison.
    const double v = rows[i].key == DblCell::SKEY ? static_cast<const DblCell*>(t->value.object)->value : t->Int();
    EXPECT_EQ(v, rows[i].value) << rows[i].name;
  }
}

const std::vector<TagRow> kExplode = {
    {"ExplCur", IntCell::SKEY, 1}, {"ExplCurTo", ec_ExplCurTo::SKEY, 0}, {"ExplSur", IntCell::SKEY, 1}};
const std::vector<TagRow> kJoin = {
    {"MergePnt", IntCell::SKEY, 1},    {"ThreshType", ec_MergeThresh::SKEY, 0},
    {"ThreshCustom", DblCell::SKEY, 9.999999747378752e-6}, {"JoinCur", IntCell::SKEY, 1},
    {"MergeCurSeg", IntCell::SKEY, 1}, {"IntCur", IntCell::SKEY, 1},
    {"JoinSur", IntCell::SKEY, 1},     {"MergeSur", IntCell::SKEY, 1}};

TEST_F(EditOpt, TagsInOrderWithTheirDefaults) {
  ExplodeOpt e;
  ExpectTags(e, kExplode);
  JoinOpt j;
  ExpectTags(j, kJoin);
  uint64_t bits;
  const double custom = static_cast<const DblCell*>(j.TagAt(JoinOpt::TAG_THRESH_CUSTOM)->value.object)->value;
  std::memcpy(&bits, &custom, 8);
  // The low 29 bits are zero, so this is 1e-5 rounded to single precision and widened again, about
  // 2.5e-13 below the double 1e-5. Writing the default as a double literal 1e-5 would break this
  // check.
  EXPECT_EQ(bits, 0x3EE4F8B580000000ull);
  std::unique_ptr<Cell> made(JoinOpt::Create());
  ExpectTags(static_cast<HCell&>(*made), kJoin);

  // Building again adds nothing; the defaults come back, the tags marked dirty.
  e.AllocTags();
  j.AllocTags();
  EXPECT_EQ(e.tags.count, 3);
  EXPECT_EQ(j.tags.count, 8);
  // The tags are refreshed first, so the dirty mark expected on MergePnt, whose value is not
  // altered, has to come from DefaultTags.
  for (int i = 0; i < j.tags.count; ++i) j.TagAt(i)->Refresh();
  *j.TagAt(JoinOpt::TAG_INT_CUR)->IntM() = 0;
  *j.TagAt(JoinOpt::TAG_THRESH_TYPE)->IntM() = 1;
  // Three tags are moved off their defaults, a plain integer, an enumeration and a double, so that
  // the reset is tried on each kind of value.
  static_cast<DblCell*>(j.TagAt(JoinOpt::TAG_THRESH_CUSTOM)->value.object)->value = 3;
  j.DefaultTags();
  ExpectTags(j, kJoin);
  EXPECT_TRUE(j.TagAt(JoinOpt::TAG_MERGE_PNT)->IsDirty());
  *e.TagAt(ExplodeOpt::TAG_EXPL_CUR_TO)->IntM() = 2;
  e.DefaultTags();
  ExpectTags(e, kExplode);
}

TEST_F(EditOpt, EffectiveJoinTolerance) {
  struct Case {
    int type;
    double custom, want;
  };
  // Type 0 ignores the custom value. Other types use it only when it is positive: 0 and -1 fall
  // back to the default, 0.5 is taken. Type 3 lies beyond the two values of ec_MergeThresh and
  // still counts as custom.
  for (const Case& c : {Case{0, 0.5, JoinOpt::DEFAULT_THRESH}, Case{1, 0, JoinOpt::DEFAULT_THRESH},
                        Case{1, -1, JoinOpt::DEFAULT_THRESH}, Case{1, 0.5, 0.5}, Case{3, 0.25, 0.25}}) {
    JoinOpt j;
    *j.TagAt(JoinOpt::TAG_THRESH_TYPE)->IntM() = c.type;
    static_cast<DblCell*>(j.TagAt(JoinOpt::TAG_THRESH_CUSTOM)->value.object)->value = c.custom;
    EXPECT_EQ(j.CalcThresh(), c.want) << c.type << " " << c.custom;
  }
}

TEST_F(EditOpt, EnumerationCellsStreamFourBytes) {
  ec_ExplCurTo to;
  ec_MergeThresh th;
  // A new cell holds -1, which keeps an unset value apart from choice 0.
  EXPECT_EQ(to.value, -1);
  EXPECT_EQ(th.value, -1);
  EXPECT_EQ(to.Count(), 4);
  EXPECT_EQ(th.Count(), 2);
  to.value = 3;
  th.value = 1;
  // The stream is the bare integer, four bytes with no count or header before it.
  EXPECT_EQ(streamtest::ExportBytes(to), streamtest::Image().I(3).b);
  EXPECT_EQ(streamtest::ExportBytes(th), streamtest::Image().I(1).b);
  const streamtest::Bytes two = streamtest::Image().I(2).b;
  ec_ExplCurTo in;
  EXPECT_TRUE(streamtest::ImportBytes(in, two, 4, 5.2036));
  EXPECT_EQ(in.value, 2);
  // Three bytes cannot hold the integer, so the import has to report failure; what it leaves in
  // the cell is not checked.
  ec_MergeThresh shortIn;
  EXPECT_FALSE(streamtest::ImportBytes(shortIn, two, 3));
  ec_ExplCurTo copy;
  copy.Copy(to);
  EXPECT_EQ(copy.Int(), 3);
}

TEST_F(EditOpt, PatchFamilyTagsInOrderWithTheirDefaults) {
  // The same tag name can have another default or position elsewhere: ShowKnotVal is 1 in this
  // table and 0 in the patch table, so the tables cannot share rows blindly.
  const std::vector<TagRow> refine = {{"ReduceTOL", DblCell::SKEY, 1e-7},
                                      {"NormKnot", IntCell::SKEY, 0},
                                      {"ShowCP", IntCell::SKEY, 1},
                                      {"ShowKnotVal", IntCell::SKEY, 1}};
  const std::vector<TagRow> soft = {{"ResetWght", IntCell::SKEY, 1},
                                    {"ShowNorm", IntCell::SKEY, 1},
                                    {"ShowTan", IntCell::SKEY, 1},
                                    {"ShowWght", IntCell::SKEY, 0}};
  const std::vector<TagRow> flat = {
      {"Holes", IntCell::SKEY, 0}, {"Axis", IntCell::SKEY, 1}, {"ShowIndex", IntCell::SKEY, 1}, {"RemCur", IntCell::SKEY, 0}};
  const std::vector<TagRow> patch = {{"Closed", IntCell::SKEY, 0},     {"CurSeg", IntCell::SKEY, 1},
                                     {"SurfEdg", IntCell::SKEY, 1},    {"OpenEdg", IntCell::SKEY, 0},
                                     {"RemCur", IntCell::SKEY, 0},     {"ShowIndex", IntCell::SKEY, 1},
                                     {"ShowOrient", IntCell::SKEY, 1}, {"ShowKnotVal", IntCell::SKEY, 0}};
  const std::vector<TagRow> terrain = {{"Mode", ec_TerProjMode::SKEY, 1},
                                       {"CountU", IntCell::SKEY, 3},
                                       {"CountV", IntCell::SKEY, 3},
                                       {"ShowPnt", IntCell::SKEY, 0},
                                       {"ShowIso", IntCell::SKEY, 0}};
  const std::vector<TagRow> offset = {{"Axis", IntCell::SKEY, 1}};
  const std::vector<TagRow> round = {{"Mode", ec_RoundMode::SKEY, 0},
                                     {"AngleThresh", DblCell::SKEY, 0.0349},
                                     {"ShowHnd", IntCell::SKEY, 1},
                                     {"ShowRadius", IntCell::SKEY, 1}};
  struct Case {
    unsigned long long key;
    const std::vector<TagRow>* rows;
  };
  for (const Case& c : {Case{OffsetOpt::SKEY, &offset}, Case{RoundObjOpt::SKEY, &round}, Case{RefineOpt::SKEY, &refine}, Case{SoftOpt::SKEY, &soft}, Case{FlatPatchOpt::SKEY, &flat},
                        Case{PatchOpt::SKEY, &patch}, Case{TerPatchOpt::SKEY, &terrain}}) {
    // Handling the created cell as an HCell lets one loop serve all the classes; a key added to
    // the list must name a class derived from it.
    std::unique_ptr<Cell> made(Cell::CreateByKey(c.key));
    ASSERT_NE(made, nullptr);
    auto& h = static_cast<HCell&>(*made);
    ExpectTags(h, *c.rows);
    h.AllocTags();
    EXPECT_EQ(h.tags.count, int(c.rows->size()));
    *h.TagAt(h.tags.count - 1)->IntM() = 7;
    // The last tag was just set to 7, while the last defaults in the tables are 0 or 1, so a reset
    // that stops early is noticed. The write goes through IntM, so a table added here needs an
    // integer tag at its end.
    h.DefaultTags();
    ExpectTags(h, *c.rows);
  }
}

}  // namespace

}  // namespace edit_opt_test
