// Stable ids of panel parameters: one range per parameter, new ranges for changed or obsolete
// ones, and the table of maps growing by panel key.
#include "host/panel/ParamMapGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>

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
  EXPECT_EQ(m->records.count, 3) << "the obsolete record stays, only flagged";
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
}

// Many panels asking for their parameters again and again, in a random order, against a plain
// ordered map that hands out ranges the same way: every answer, the counter and the largest end.
TEST_F(ParamMap, PanelsAskingRepeatedlyGetTheModelsIds) {
  using Param = std::tuple<unsigned long long, int, int, int, std::string>;
  std::map<Param, int> model;
  int counter = 0, maxEnd = 0;
  std::mt19937 rng(17);
  for (int step = 0; step < 3000; ++step) {
    // Few distinct values per part, so that most requests repeat an earlier parameter.
    const unsigned long long key = 0x40ull * (rng() % 40);  // all in one home bucket of 64
    const int count = 1 + int(rng() % 3), type = int(rng() % 2), sub = int(rng() % 2);
    const std::string path = "Panel->Tag" + std::to_string(rng() % 4);
    const Param p{key, count, type, sub, path};
    auto found = model.find(p);
    if (found == model.end()) {
      found = model.emplace(p, counter).first;
      counter += count;
      maxEnd = std::max(maxEnd, counter);
    }
    ASSERT_EQ(Obtain(key, count, path.c_str(), type, sub), found->second) << "request " << step;
  }
  EXPECT_EQ(ParamMapGenerator::IdGeneratorDefer(), counter);
  EXPECT_EQ(ParamMapGenerator::s_max_id, maxEnd);
  int records = 0;
  for (unsigned long long k = 0; k < 40; ++k)
    if (ParamMapGenerator* m = ParamMapGenerator::FindParameterMap(0x40ull * k).Obj()) records += m->records.count;
  EXPECT_EQ(records, int(model.size())) << "one record per parameter";
}

// The whole life of a panel's map: ids obtained and found, exported and imported back (both
// succeed and the maps are what they were, since no file is written or read), then a record of
// an older run that nobody asks for again marked obsolete and replaced by a fresh range.
TEST_F(ParamMap, ExportAndImportKeepTheMapsAndObsoleteRecordsAreReplaced) {
  const unsigned long long panel = 0x5eedull;
  const int width = Obtain(panel, 1, "Box->Width");
  const int size = Obtain(panel, 3, "Box->Size");
  EXPECT_EQ(width, 0);
  EXPECT_EQ(size, 1);

  EXPECT_TRUE(ParamMapGenerator::ExportToHAndCpp());
  EXPECT_TRUE(ParamMapGenerator::ImportFromCpp());
  ParamMapGenerator* m = ParamMapGenerator::FindParameterMap(panel).Obj();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->records.count, 2);
  EXPECT_EQ(Obtain(panel, 3, "Box->Size"), size);
  EXPECT_EQ(Obtain(panel, 1, "Box->Width"), width);
  EXPECT_EQ(ParamMapGenerator::IdGeneratorDefer(), 4) << "no range drawn again";

  // An entry carried from an older run, unused in this one.
  ParamMapGenerator::Move(panel, new ParamMapItemRecord(100, 2, ec_ParamMapItemType(0), 0, false, Path("Box->Depth"),
                                                        false, ParamMapItemRecord::VERSION),
                          ParamMapGenerator::STEP);
  SSlave<ParamMapItemRecord> old =
      ParamMapGenerator::FindParameterMapItem(panel, 2, ec_ParamMapItemType(0), 0, Path("Box->Depth"));
  ASSERT_NE(old.Obj(), nullptr) << "it matches until it is marked";
  EXPECT_EQ(old->id, 100);
  m->MarkAllUnusedAsObsolete();
  EXPECT_TRUE(m->records.items[2]->obsolete);
  EXPECT_FALSE(m->records.items[0]->obsolete || m->records.items[1]->obsolete);
  EXPECT_EQ(ParamMapGenerator::FindParameterMapItem(panel, 2, ec_ParamMapItemType(0), 0, Path("Box->Depth")).Obj(),
            nullptr);
  EXPECT_EQ(Obtain(panel, 2, "Box->Depth"), 4) << "a new range from the counter";
  EXPECT_EQ(ParamMapGenerator::s_max_id, 6);
  EXPECT_EQ(m->records.count, 4);
}

}  // namespace

}  // namespace param_map_generator_test
