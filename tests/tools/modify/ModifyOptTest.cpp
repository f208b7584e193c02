// The modify options: the ten tags with their created values and classes, the default pass, the
// allocation guard and the name lookup.
#include "tools/modify/ModifyOpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "plugin/RegisterAllCells.h"

namespace modify_opt_test {

namespace {

struct Row {
  const char* name;
  unsigned long long key;
  int value;
};
// The order is the tags' index order: ExpectRows compares row i with TagAt(i), and the name lookup
// must return the row's own position.
const std::vector<Row> kRows = {
    {"DragMode", ec_SelMode::SKEY, 0},     {"DragRefine", ec_DragRefine::SKEY, 1},
    {"DragCtrl", ec_DragCtrl::SKEY, 0},    {"DragShowDim", IntCell::SKEY, 0},
    {"MoveShowDist", IntCell::SKEY, 1},    {"RotShowAng", IntCell::SKEY, 1},
    {"ScaleType", ec_ScaleType::SKEY, 0},  {"ScaleShowRatio", IntCell::SKEY, 0},
    {"ScaleShowDist", IntCell::SKEY, 1},   {"MirrorClone", IntCell::SKEY, 1},
};

void ExpectRows(const ModifyOpt& m, const char* when) {
  // The fatal check stops here on a wrong count, since the loop would otherwise read past the end
  // of kRows.
  ASSERT_EQ(m.tags.count, int(kRows.size())) << when;
  for (int i = 0; i < m.tags.count; ++i) {
    const Tag* t = m.TagAt(i);
    EXPECT_EQ(std::string(t->name.Text()), kRows[i].name) << when;
    EXPECT_EQ(t->value.object->CellSKey(), kRows[i].key) << kRows[i].name;
    EXPECT_EQ(t->Int(), kRows[i].value) << kRows[i].name << " " << when;
  }
}

}  // namespace

TEST(ModifyOpt, CreatedAndDefaultValuesAgree) {
  StartupProgramTables();
  ModifyOpt m;
  EXPECT_EQ(m.CellSKey(), 0xe9fa197451acbec1ull);
  EXPECT_EQ(m.BaseCellSKey(), 0x3c9b5c209794d713ull);
  EXPECT_STREQ(m.CellName(), "ModifyOpt");
  ExpectRows(m, "created");
  // 3 - v equals v for no integer, so each integer value really changes before the defaults are
  // restored: a 0 becomes 3 and a 1 becomes 2.
  for (int i = 0; i < m.tags.count; ++i)
    if (int* v = m.TagAt(i)->IntM()) *v = 3 - *v;
  m.DefaultTags();
  ExpectRows(m, "after the defaults");
  // A second allocation must find the tags in place and leave the count at ten.
  m.AllocTags();
  EXPECT_EQ(m.tags.count, 10);
  int scratch = 0;
  for (int i = 0; i < int(kRows.size()); ++i) EXPECT_EQ(ModifyOpt::StatTagFind727(kRows[i].name, scratch), i);
  // Only an exact name is found: another case, an empty name, a prefix or a trailing space gives
  // -1.
  for (const char* other : {"dragmode", "", "Drag", "MirrorClone "}) EXPECT_EQ(ModifyOpt::StatTagFind727(other, scratch), -1);
}

}  // namespace modify_opt_test
