#include <gtest/gtest.h>

#include <memory>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

namespace {

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupCellTables();
  }
};

}  // namespace

TEST_F(Options, GlobalTagsAndDefaults) {
  Opt opt;
  GlobalOpt* g = opt.Global();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(opt.FindTag("Global"), 0);
  ASSERT_EQ(g->tags.count, 18);
  EXPECT_EQ(g->FindTag("PresetPath"), GlobalOpt::TAG_PRESET_PATH);
  EXPECT_EQ(g->FindTag("LogWrapHierarchy"), 17);
  EXPECT_EQ(g->TagAt(5)->Int(), 40);
  auto* units = static_cast<UnitsData*>(g->TagAt(GlobalOpt::TAG_UNITS)->value.object);
  EXPECT_EQ(units->TagAt(UnitsData::TAG_SYSTEM)->Int(), 0);
  EXPECT_EQ(units->TagAt(UnitsData::TAG_DIGITS)->Int(), 2);

  static_cast<StringCell*>(g->TagAt(GlobalOpt::TAG_PRESET_PATH)->value.object)->value.SetString("/p");
  *units->TagAt(UnitsData::TAG_DIGITS)->IntM() = 5;
  *g->TagAt(5)->IntM() = 1;
  opt.DefaultTags();
  EXPECT_EQ(units->TagAt(UnitsData::TAG_DIGITS)->Int(), 2);
  EXPECT_EQ(g->TagAt(5)->Int(), 40);
  EXPECT_STREQ(static_cast<StringCell*>(g->TagAt(GlobalOpt::TAG_PRESET_PATH)->value.object)->value.Text(), "/p");

  // A stored options tree is read into a plain gate cell.
  std::unique_ptr<Cell> byKey(Cell::CreateByKey(Opt::SKEY));
  ASSERT_NE(byKey, nullptr);
  EXPECT_EQ(byKey->CellSKey(), GCell::SKEY);
  std::unique_ptr<Cell> clone(g->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(*clone == *g);
}
