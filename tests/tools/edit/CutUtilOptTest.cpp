// The cut options: the seventeen tags with their created values and classes, the default pass
// from the last tag down, the allocation guard and the name lookup.
#include "tools/edit/CutUtilOpt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/TCirMode.h"
#include "plugin/RegisterAllCells.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CsToolModes.h"

namespace cut_util_opt_test {

namespace {

// Checks the cut options against one table of names, value classes and default values. The object
// is made by its class key and compared, then overwritten with values that differ from the
// defaults, reset and compared again. Row order is tag order: the same index serves the tag, its
// row and the result of the name lookup, so a new tag needs its row at the same place.
struct Row {
  const char* name;
  unsigned long long key;
  double value;
};
const std::vector<Row> kRows = {
    {"CutMode", ec_CutMode::SKEY, 0},       {"SlcType", ec_2D3D::SKEY, 0},
    {"CurDiv", IntCell::SKEY, 4},           {"KnifeBlades", IntCell::SKEY, 0},
    {"KnifeBladeCount", IntCell::SKEY, 1},  {"KnifeBladeDist", DistCell::SKEY, 0.1},
    {"LineMode", ec_LineType::SKEY, 0},     {"RectMode", ec_TRectMode::SKEY, 1},
    {"CircMode", ec_TCirMode::SKEY, 0},     {"ArcMode", ec_TArcMode::SKEY, 1},
    {"RectShowDim", BoolCell::SKEY, 0},     {"LineShowDist", BoolCell::SKEY, 0},
    {"LineShowAng", BoolCell::SKEY, 0},     {"LineShowWght", BoolCell::SKEY, 0},
    {"CircShowDim", BoolCell::SKEY, 0},     {"ArcShowDim", BoolCell::SKEY, 0},
    {"ArcShowAng", BoolCell::SKEY, 0},
};

// The class of the value decides how it is read. A distance goes through DblCell, so 0.1 is not
// cut to an integer; whatever is neither bool nor double is read as an int.
double Value(const Tag* t) {
  if (const BoolCell* b = TagValueAs<BoolCell>(t)) return b->value ? 1 : 0;
  if (const DblCell* d = TagValueAs<DblCell>(t)) return d->value;
  return t->Int();
}

// The values are chosen to differ from every default in the table: true against 0, 7.5 against
// 0.1, and 2 against 0, 1 and 4. A tag that the reset skipped therefore shows up.
void Scramble(CutUtilOpt& c) {
  for (int i = 0; i < c.tags.count; ++i) {
    Tag* t = c.TagAt(i);
    if (BoolCell* b = TagValueAs<BoolCell>(t)) b->value = true;
    else if (DblCell* d = TagValueAs<DblCell>(t)) d->value = 7.5;
    else *t->IntM() = 2;
  }
}

void ExpectRows(const CutUtilOpt& c, const char* when) {
  // Has to be fatal, because the loop indexes kRows by the tag count.
  ASSERT_EQ(c.tags.count, int(kRows.size())) << when;
  for (int i = 0; i < c.tags.count; ++i) {
    const Tag* t = c.TagAt(i);
    EXPECT_EQ(std::string(t->name.Text()), kRows[i].name) << when;
    EXPECT_EQ(t->value.object->CellSKey(), kRows[i].key) << kRows[i].name;
    EXPECT_EQ(Value(t), kRows[i].value) << kRows[i].name << " " << when;
  }
}

}  // namespace

TEST(CutUtilOpt, CreatedAndDefaultValuesAgree) {
  StartupProgramTables();
  std::unique_ptr<Cell> made(Cell::CreateByKey(0x2f9714cf7a2b60d5ull));
  ASSERT_NE(made, nullptr);
  // The key is confirmed before the static_cast, which checks nothing itself.
  ASSERT_EQ(made->CellSKey(), CutUtilOpt::SKEY);
  auto& c = static_cast<CutUtilOpt&>(*made);
  EXPECT_EQ(c.BaseCellSKey(), 0x3c9b5c209794d713ull);
  EXPECT_STREQ(c.CellName(), "CutUtilOpt");
  ExpectRows(c, "created");
  Scramble(c);
  c.DefaultTags();
  ExpectRows(c, "after the defaults");
  // The reset also has to mark each tag as changed.
  for (int i = 0; i < c.tags.count; ++i) EXPECT_TRUE(c.TagAt(i)->IsDirty()) << kRows[i].name;
  // A second call must find the tags in place and add none.
  c.AllocTags();
  EXPECT_EQ(c.tags.count, 17);
  for (int i = 0; i < int(kRows.size()); ++i) EXPECT_EQ(CutUtilOpt::StatTagFind(kRows[i].name), i);
  // The lookup wants the exact name: a prefix, an empty name, other case or a trailing space gives
  // -1.
  for (const char* other : {"Cut", "", "cutmode", "ArcShowAng "}) EXPECT_EQ(CutUtilOpt::StatTagFind(other), -1);
}

}  // namespace cut_util_opt_test
