/*
 * Exercises the class registry, which maps a class key to a factory and to a function giving the
 * parent's key. The fixture refills the shared table before each of its tests, so rows added or
 * emptied by one test don't reach the next. Those tests make cells by key, walk parent keys, clone
 * cells and empty the table. The last test runs outside the fixture, loads the program's classes
 * itself and reads the raw slots.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CellTestNodes.h"
#include "cells/ExTag.h"
#include "mesh/Material.h"
#include "plugin/RegisterAllCells.h"

namespace cell_registry_test {

using namespace celltest;

namespace {

class CellRegistry : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

unsigned long long ParentIsCell() { return Cell::SKEY; }
// A factory that runs but makes nothing, which differs from a row registered with no factory.
Cell* NoFactory() { return nullptr; }

}  // namespace

TEST_F(CellRegistry, CreatesByKeyThroughTheRegisteredFactory) {
  struct Row {
    unsigned long long key;
    unsigned long long madeKey;  // 0: no cell
  };
  const unsigned long long unregistered = Crc64("NoSuchCell");
  // An ancestor's factory makes the ancestor's class.
  ASSERT_TRUE(Cell::RegisterCell(Crc64("BTool"), &HCell::Create, &ParentIsCell));
  // A null result from the factory must come back from CreateByKey as plain null.
  ASSERT_TRUE(Cell::RegisterCell(Crc64("GObj"), &NoFactory, &ParentIsCell));
  for (Row r : {Row{Cell::SKEY, Cell::SKEY}, Row{HCell::SKEY, HCell::SKEY}, Row{IntCell::SKEY, IntCell::SKEY},
                Row{StringCell::SKEY, StringCell::SKEY}, Row{Crc64("BTool"), HCell::SKEY}, Row{Crc64("GObj"), 0},
                Row{BTag::SKEY, 0}, Row{Tag::SKEY, 0}, Row{LegacyTag::SKEY, 0}, Row{EnumICell::SKEY, 0},
                Row{ExTag::SKEY, 0}, Row{BMaterial::SKEY, 0},
                Row{unregistered, 0}, Row{0, 0}}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    if (r.madeKey == 0) {
      EXPECT_EQ(c, nullptr) << std::hex << r.key;
    } else {
      ASSERT_NE(c, nullptr) << std::hex << r.key;
      EXPECT_EQ(c->CellSKey(), r.madeKey);
    }
  }
}

TEST_F(CellRegistry, KindOfWalksParentKeys) {
  struct Row {
    unsigned long long key, ancestor;
    bool kind;
  };
  // A class is a kind of itself only if its key is in the table: IntCell under IntCell is true,
  // while 0 under 0 and NoSuchCell under NoSuchCell are false although the keys match.
  for (Row r : {Row{IntCell::SKEY, IntCell::SKEY, true}, Row{DistCell::SKEY, DblCell::SKEY, true},
                Row{DblCell::SKEY, DistCell::SKEY, false}, Row{AngleCell::SKEY, Cell::SKEY, true},
                Row{LegacyTag::SKEY, BTag::SKEY, true}, Row{BTag::SKEY, Tag::SKEY, false},
                Row{ExTag::SKEY, BTag::SKEY, true}, Row{BMaterial::SKEY, StringCell::SKEY, true},
                Row{TestNode::Key(), HCell::SKEY, true}, Row{TestEnum::Key(), EnumICell::SKEY, true},
                Row{IntCell::SKEY, EnumICell::SKEY, false}, Row{0, 0, false}, Row{0, Cell::SKEY, false},
                Row{Crc64("NoSuchCell"), Crc64("NoSuchCell"), false}, Row{Crc64("NoSuchCell"), Cell::SKEY, false}})
    EXPECT_EQ(IsKindOfKey(r.key, r.ancestor), r.kind) << std::hex << r.key << " / " << r.ancestor;
}

TEST_F(CellRegistry, CloneCopiesByClassOrGivesNull) {
  IntCell i;
  i.Ini(42);
  std::unique_ptr<Cell> c(i.Clone());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->CellSKey(), IntCell::SKEY);
  EXPECT_EQ(static_cast<IntCell&>(*c).value, 42);

  TestNode n;
  n.Val<StringCell>(2).Ini(DynamicString<char>("x"));
  std::unique_ptr<Cell> nc(n.Clone());
  ASSERT_NE(nc, nullptr);
  EXPECT_TRUE(*nc == n);

  // The key 0x1234 is in no table row, so there is no factory from which Clone could start a copy.
  struct Unregistered : Cell {
    unsigned long long CellSKey() const override { return 0x1234; }
  } u;
  EXPECT_EQ(u.Clone(), nullptr);
  Tag t(n, "t", new IntCell());  // registered with no factory
  EXPECT_EQ(t.Clone(), nullptr);
}

TEST_F(CellRegistry, ShutdownEmptiesTheTable) {
  ShutdownCellTables();
  EXPECT_EQ(Cell::s_cell_table.count, 0);
  EXPECT_EQ(Cell::CreateByKey(IntCell::SKEY), nullptr);
  // A second startup must work after a shutdown, and leaves at least 64 slots.
  StartupProgramTables();
  EXPECT_GE(Cell::s_cell_table.slots.count, 64);
  std::unique_ptr<Cell> c(Cell::CreateByKey(IntCell::SKEY));
  EXPECT_NE(c, nullptr);
}

// A class key is the CRC-64 of the cell's name, and a made cell answers the keys it was filed under.
TEST(CellRegistryRows, EveryMadeCellAnswersItsOwnKeys) {
  StartupProgramTables();
  int checked = 0;
  for (int i = 0; i < Cell::s_cell_table.slots.count; ++i) {
    auto* entry = Cell::s_cell_table.slots.items[i];
    // Empty slots are null, and classes registered without a factory have nothing to compare.
    if (!entry || !entry->second.Create) continue;
    std::unique_ptr<Cell> c(entry->second.Create());
    if (!c || c->CellSKey() != entry->first.key) continue;  // an ancestor's factory
    EXPECT_EQ(Crc64(c->CellName()), entry->first.key) << c->CellName();
    // The parent key is given twice, by the cell's virtual method and by its table row, and the
    // two must agree.
    EXPECT_EQ(c->BaseCellSKey(), entry->second.BaseCellSKeyStat()) << c->CellName();
    ++checked;
  }
  // Guards against a pass in which the skips above left nearly nothing compared.
  EXPECT_GT(checked, 50);
}

}  // namespace cell_registry_test
