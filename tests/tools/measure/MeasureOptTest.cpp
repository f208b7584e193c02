// The information options: four switch tags with their defaults, and results that the tree's
// stream, copy and compare never see.
#include "tools/measure/MeasureOpt.h"

#include <gtest/gtest.h>

#include <vector>

#include "cells/ByteImage.h"
#include "cells/Tag.h"
#include "plugin/RegisterAllCells.h"

namespace measure_opt_test {

namespace {

// Puts something into result members of several kinds, so that a stream, copy or comparison that
// wrongly included them would show a difference.
void FillResults(InfoOpt& o) {
  o.polCount = 3;
  o.pntCount = 9;
  o.materials.AddOwned(new DynamicString<char>("S"), 1);
  o.zonePolCount.Add(3, 1);
  o.zoneMaterials.AddEmpty(1);
  Pnt<double> label;
  label.elemPntI = 7;
  o.polLabels.Add(label, 1);
}

std::vector<int> Values(const InfoOpt& o) {
  std::vector<int> v;
  for (int i = 0; i < o.tags.count; ++i) v.push_back(o.TagAt(i)->Int());
  return v;
}

class InfoOptions : public ::testing::Test {
 protected:
  void SetUp() override { StartupProgramTables(); }
};

}  // namespace

TEST_F(InfoOptions, FreshTagsAndEmptyResults) {
  InfoOpt o;
  ASSERT_EQ(o.tags.count, InfoOpt::TAG_COUNT);
  const char* names[] = {"ShowGeom", "ShowMat", "ShowPolId", "ShowPntId"};
  for (int i = 0; i < InfoOpt::TAG_COUNT; ++i) EXPECT_STREQ(o.TagAt(i)->name.Text(), names[i]);
  EXPECT_EQ(Values(o), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(o.polCount + o.fsurCount + o.nsurCount + o.pntCount, 0);
  EXPECT_EQ(o.materials.count + o.zonePntCount.count + o.zoneMaterials.count + o.polLabels.count, 0);
  // A second allocation must not append another set of tags.
  o.AllocTags();
  EXPECT_EQ(o.tags.count, InfoOpt::TAG_COUNT);
  EXPECT_STREQ(o.CellName(), "InfoOpt");
  EXPECT_EQ(o.BaseCellSKey(), HCell::SKEY);
}

TEST_F(InfoOptions, DefaultsRestoreAndDirtyEveryTag) {
  InfoOpt o;
  o.Refresh();
  // Moves each tag off its default: the first two become 1 - 1 = 0, the third 1 - 0 = 1 and the
  // fourth 5, against defaults of 1, 1, 0, 0.
  for (int i = 0; i < InfoOpt::TAG_COUNT; ++i) *o.TagAt(i)->IntM() = i == 3 ? 5 : 1 - (i < 2);
  o.Refresh();
  o.DefaultTags();
  EXPECT_EQ(Values(o), (std::vector<int>{1, 1, 0, 0}));
  for (int i = 0; i < InfoOpt::TAG_COUNT; ++i) EXPECT_TRUE(o.TagAt(i)->IsDirty()) << i;
}

TEST_F(InfoOptions, StreamAndCopyCarryTagsOnly) {
  InfoOpt withResults;
  FillResults(withResults);
  *withResults.TagAt(InfoOpt::TAG_SHOW_PNT_ID)->IntM() = 1;
  // Same tag values as the filled node but no results, so equal bytes below show that the results
  // were not written.
  InfoOpt plain;
  *plain.TagAt(InfoOpt::TAG_SHOW_PNT_ID)->IntM() = 1;

  MemBlock a(1024), b(1024);
  MemBlockWriter wa(a), wb(b);
  ASSERT_TRUE(withResults.Export(wa));
  ASSERT_TRUE(plain.Export(wb));
  EXPECT_EQ(celltest::Bytes(a), celltest::Bytes(b));

  // An import into a node holding results keeps them; the tags take the stream's values.
  InfoOpt target;
  // Results are in place before the import, and the pnt id tag still has its default 0, so the
  // checks can tell what was kept from what was read.
  FillResults(target);
  MemBlockReader r(a);
  ASSERT_TRUE(target.Import(r, 1.0));
  EXPECT_EQ(target.TagAt(InfoOpt::TAG_SHOW_PNT_ID)->Int(), 1);
  EXPECT_EQ(target.polCount, 3);
  EXPECT_EQ(target.materials.count, 1);
  EXPECT_EQ(target.polLabels.count, 1);

  InfoOpt copy;
  copy.Copy(withResults);
  EXPECT_EQ(Values(copy), Values(withResults));
  EXPECT_EQ(copy.polCount, 0);
  EXPECT_EQ(copy.materials.count + copy.polLabels.count, 0);
  // The copy has a polCount of 0 and the source 3, yet they compare equal because their tags
  // agree.
  EXPECT_TRUE(copy.operator==(withResults)) << "the results take no part in the comparison";
}

}  // namespace measure_opt_test
