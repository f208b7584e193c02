// Stable ids of panel parameters: one range per parameter, new ranges for changed or obsolete
// ones, and the table of maps growing by panel key.
#include "host/panel/ParamMapGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/Crc64.h"
#include "foundation/stream/MemBlock.h"
#include "plugin/RegisterAllCells.h"

namespace param_map_generator_test {

namespace {

class ParamMap : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupProgramTables();
    ParamMapGenerator::FreeAll();
  }
  void TearDown() override {
    ParamMapGenerator::FreeAll();
    ShutdownCellTables();
  }
  static TagPath Path(const char* text) {
    TagPath p;
    p.printable.SetString(text);
    return p;
  }
  static int Obtain(unsigned long long key, int count, const char* path, int type = 0, int sub = 0) {
    return ParamMapGenerator::ObtainId(key, count, ec_ParamMapItemType(type), sub, Path(path));
  }
};

TEST_F(ParamMap, RangesComeFromOneCounter) {
  EXPECT_EQ(Obtain(7, 3, "a"), 0);
  EXPECT_EQ(Obtain(7, 2, "b"), 3);
  EXPECT_EQ(ParamMapGenerator::s_max_id, 5);
  EXPECT_EQ(ParamMapGenerator::IdGeneratorDefer(), 5);
  EXPECT_EQ(Obtain(7, 3, "a"), 0) << "the same parameter again";
  EXPECT_EQ(ParamMapGenerator::IdGeneratorDefer(), 5) << "the counter moved once";

  // A difference in any one part makes another parameter.
  EXPECT_EQ(Obtain(7, 3, "a "), 5) << "path text";
  EXPECT_EQ(Obtain(7, 2, "a"), 8) << "count";
  EXPECT_EQ(Obtain(7, 3, "a", 1), 10) << "type";
  EXPECT_EQ(Obtain(7, 3, "a", 0, 1), 13) << "sub-index";
  EXPECT_EQ(Obtain(8, 3, "a"), 16) << "panel key";
  EXPECT_EQ(ParamMapGenerator::s_max_id, 19);

  SSlave<ParamMapItemRecord> r = ParamMapGenerator::FindParameterMapItem(7, 3, ec_ParamMapItemType(0), 0, Path("a"));
  ASSERT_NE(r.Obj(), nullptr);
  EXPECT_EQ(r->id, 0);
  EXPECT_DOUBLE_EQ(r->version, 2018.31);
  EXPECT_TRUE(r->used);
  EXPECT_EQ(ParamMapGenerator::FindParameterMapItem(9, 3, ec_ParamMapItemType(0), 0, Path("a")).Obj(), nullptr);
  EXPECT_EQ(ParamMapGenerator::FindParameterMap(9).Obj(), nullptr);
  EXPECT_EQ(ParamMapGenerator::FindParameterMap(7)->records.count, 6);
}

TEST_F(ParamMap, UnusedRecordsBecomeObsoleteAndNoLongerMatch) {
  // As an import would leave it: a record nobody has asked for in this run.
  ParamMapGenerator::Move(4, new ParamMapItemRecord(40, 2, ec_ParamMapItemType(0), 0, false, Path("old"), false, 2018.31),
                          ParamMapGenerator::STEP);
  EXPECT_EQ(Obtain(4, 1, "kept"), 0);
  ParamMapGenerator* m = ParamMapGenerator::FindParameterMap(4).Obj();
  ASSERT_NE(m, nullptr);
  m->MarkAllUnusedAsObsolete();
  EXPECT_TRUE(m->records.items[0]->obsolete);
  EXPECT_FALSE(m->records.items[1]->obsolete) << "requested in this run";
  EXPECT_EQ(Obtain(4, 2, "old"), 1) << "a new range, not the obsolete one";
  EXPECT_EQ(Obtain(4, 1, "kept"), 0);
}

TEST_F(ParamMap, TableGrowsAndFindsEveryMap) {
  ParamMapTable& t = ParamMapGenerator::ParamMapGeneratorsDefer();
  EXPECT_EQ(t.slots.count, 64) << "64 buckets on first use";
  for (int i = 0; i < 100; ++i) Obtain(0x1000 + 64ull * i, 1, "p");  // keys crowding one bucket
  EXPECT_GE(t.slots.count, 256);
  for (int i = 0; i < 100; ++i) {
    SSlave<ParamMapGenerator> m = ParamMapGenerator::FindParameterMap(0x1000 + 64ull * i);
    ASSERT_NE(m.Obj(), nullptr) << i;
    EXPECT_EQ(m->key, 0x1000 + 64ull * i);
    EXPECT_EQ(m->records.items[0]->id, i);
  }
  EXPECT_TRUE(ParamMapGenerator::ImportFromCpp());
  EXPECT_TRUE(ParamMapGenerator::ExportToHAndCpp());
}

TEST_F(ParamMap, ItemTypeCell) {
  EXPECT_EQ(Crc64("ec_ParamMapItemType"), ec_ParamMapItemType::SKEY);
  SObject<Cell> made;
  made.object = Cell::CreateByKey(ec_ParamMapItemType::SKEY);
  ASSERT_NE(made.object, nullptr);
  EXPECT_EQ(static_cast<ec_ParamMapItemType*>(made.object)->value, -1);
  EXPECT_EQ(made.object->BaseCellSKey(), Cell::SKEY);
  ec_ParamMapItemType t(0x01020304);
  EXPECT_EQ(celltest::PayloadOf(t), celltest::ByteImage().I32(0x01020304).b);
  ec_ParamMapItemType back;
  back.Copy(t);
  EXPECT_EQ(back.value, t.value);
  MemBlock m(3);
  celltest::Fill(m, {1, 2, 3});
  MemBlockReader r(m);
  EXPECT_FALSE(back.Import(r, 0)) << "three bytes are too few";
}

}  // namespace

}  // namespace param_map_generator_test
