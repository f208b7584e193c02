/*
 * Checks the options tree Opt against a table of its 90 children, and SnapOpt against one of its
 * 25 tags. Other tests follow a tree through its stream: Exported turns a node into bytes,
 * ImportInto reads bytes into another node, and exporting that one again shows whether anything
 * was lost. A stream is a count followed by entries of name, class key, data size and data, and
 * import finds children by name and key, not by position. The fixture sets up the class tables
 * first, before a tree is built or a cell made by key.
 */
#include "options/Opt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "cells/ByteImage.h"
#include "cells/Crc64.h"
#include "cells/EnumICell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/GlobalOpt.h"
#include "options/SnapOpt.h"
#include "plugin/RegisterAllCells.h"

namespace opt_test {

using celltest::ByteImage;

namespace {

// The tree's children: tag, class name, class key (CRC-64/WE of the class name, computed apart
// from the program), construction value ("" for a node with values of its own; for an
// auto-parent or library child the value of its first tag) and option mark.
struct ChildRow {
  const char* tag;
  const char* cls;
  unsigned long long key;
  const char* value;
  // 1 if the tag must carry Tag::FLAG_OPT; an integer so that the marks can be added up.
  int opt;
};

// A row's position is its tag index, and the tests below use bare indices such as 37 for
// ArrayCloneCountY and 73 for ElementLOpt, so a row put in shifts every index after it. An empty
// value column means that the child is checked as a node, not for a number.
const ChildRow kChildren[90] = {
    {"Global", "GlobalOpt", 0x43b8e31dca93b818ull, "", 0},
    {"SnapData", "SnapOpt", 0x42620945e1f9e88cull, "", 0},
    {"BoolAutoParent", "AutoParentOpt", 0x60d3f20fce943fabull, "0", 0},
    {"PickAutoParent", "AutoParentOpt", 0x60d3f20fce943fabull, "2", 0},
    {"WindowAutoParent", "AutoParentOpt", 0x60d3f20fce943fabull, "2", 0},
    {"PolygonsNurbs", "ec_PolysType", 0x2c4d7f3bc72119b2ull, "0", 1},
    {"FreezeErr", "DistCell", 0xc192119123276a27ull, "0.05", 1},
    {"SketchColor", "IntCell", 0xdf95f7aa8d070204ull, "12", 0},
    {"AutoLock", "IntCell", 0xdf95f7aa8d070204ull, "1", 0},
    {"Fix", "IntCell", 0xdf95f7aa8d070204ull, "0", 1},
    {"RectSize", "PopupRectToolSize", 0x61300ef98eeb8bcaull, "", 1},
    {"ArcSize", "ArcToolSize", 0xe03705ad3574711cull, "", 1},
    {"CircSize", "CircToolSize", 0x349eed6e7eb7f77ull, "", 1},
    {"Doctor", "DocObjData", 0xf317f3c3446bf42bull, "", 1},
    {"Prim", "PrimOpt", 0x435952fdb3646fb2ull, "", 1},
    {"BoolOpt", "BoolObjOpt", 0xb132622c912f5f54ull, "", 1},
    {"PrimUV", "UVOpt", 0x9024a2d9309f72afull, "", 1},
    {"Line", "LineObjOpt", 0x9f96118ef04a579ull, "", 1},
    {"Rect", "RectObjOpt", 0x72a13d273d19eae2ull, "", 1},
    {"Arc", "ArcObjOpt", 0xfa59efb17119e4a0ull, "", 1},
    {"Circ", "CircObjOpt", 0x7bce0da062753580ull, "", 1},
    {"Pol", "PolObjOpt", 0x8830b7515282ac5aull, "", 1},
    {"Box", "BoxObjOpt", 0xa338cffb59cca072ull, "", 1},
    {"Cyl", "CylObjOpt", 0xd62deb5bc77c303aull, "", 1},
    {"Sph", "SphObjOpt", 0x8a6759c239640da2ull, "", 1},
    {"Arcsec", "ArcsecObjOpt", 0x7fd2a213f4cd14dbull, "", 1},
    {"Pipe", "PipeObjOpt", 0xeae7c006f5427cdull, "", 1},
    {"PipeRadius", "DblCell", 0x8a5ac86916b5e1e4ull, "0.2", 1},
    {"UtilUV", "UVUtilOpt", 0xd3614514e036ba7ull, "", 0},
    {"RectUV", "RectUVOpt", 0xe34b58dc6d50e3edull, "", 0},
    {"QuadUV", "QuadUVOpt", 0x54fd6d362d46dc51ull, "", 1},
    {"RandUV", "RandUVOpt", 0xa916608b09070bdaull, "", 1},
    {"UtilMode", "ec_UtilMode", 0x2f54a66b45b1e9a0ull, "0", 0},
    {"Modify", "ModifyOpt", 0xe9fa197451acbec1ull, "", 0},
    {"Cut", "CutUtilOpt", 0x2f9714cf7a2b60d5ull, "", 1},
    {"ModifySegFull", "ec_SegFull", 0x5b07c216ca2fd949ull, "0", 0},
    {"ArrayCloneCountX", "IntCell", 0xdf95f7aa8d070204ull, "2", 0},
    {"ArrayCloneCountY", "IntCell", 0xdf95f7aa8d070204ull, "2", 0},
    {"ArrayCloneCountZ", "IntCell", 0xdf95f7aa8d070204ull, "0", 0},
    {"ArrayCloneShowDist", "IntCell", 0xdf95f7aa8d070204ull, "0", 0},
    {"CloneBoolean", "IntCell", 0xdf95f7aa8d070204ull, "0", 1},
    {"CloneSrc", "CloneSrcOpt", 0x9445acce31183191ull, "", 1},
    {"CloneLibOpt", "LibOpt", 0xb07c44433debcfd1ull, "", 1},
    {"CloneRail", "CloneRailOpt", 0x9cb6638677dccd3ull, "", 1},
    {"CloneRand", "CloneRandOpt", 0xacccbfd892ab7a22ull, "", 1},
    {"CloneColl", "CloneCollOpt", 0x13f854cbbfc70689ull, "", 1},
    {"VectorCloneCount", "IntCell", 0xdf95f7aa8d070204ull, "2", 1},
    {"PointClone", "PointCloneOpt", 0xea21618e1445bfabull, "", 1},
    {"LineClone", "LineCloneOpt", 0x866bc0f1706e5697ull, "", 1},
    {"ArrayClone", "ArrayCloneOpt", 0xdc8e0ed270ef0fe2ull, "", 1},
    {"RadialClone", "RadialCloneOpt", 0x1c015595d368da2full, "", 1},
    {"SurfaceClone", "SurfaceCloneOpt", 0x929712394df3bfecull, "", 1},
    {"Join", "JoinOpt", 0x26d6d6ae934f4360ull, "", 0},
    {"Explode", "ExplodeOpt", 0xa95ab2d4ae683cdull, "", 0},
    {"Refine", "RefineOpt", 0xafd8ee6fdc876394ull, "", 1},
    {"Patch", "PatchOpt", 0xe7299507bb405800ull, "", 1},
    {"FlatPatch", "FlatPatchOpt", 0xfd385fbb4cb781bcull, "", 1},
    {"TerPatch", "TerPatchOpt", 0x629571ca0957060dull, "", 1},
    {"SoftEdg", "SoftOpt", 0xe0cda554430a3c22ull, "", 1},
    {"Offset", "OffsetOpt", 0xa32f909ff60d6daeull, "", 1},
    {"Round", "RoundObjOpt", 0x7105840fd6497248ull, "", 1},
    {"Profile", "ProfileObjOpt", 0xce0a54621a4f1eb0ull, "", 1},
    {"Extrude", "ExtrudeOpt", 0x69717645f7c58f6dull, "", 1},
    {"ProfileAlign", "IntCell", 0xdf95f7aa8d070204ull, "0", 1},
    {"Info", "InfoOpt", 0x456211a81dc8d50eull, "", 0},
    {"Vault", "VaultOpt", 0xb82abe694c2edffdull, "", 0},
    {"Wall", "WallObjOpt", 0xd2759aa880e8a15ull, "", 1},
    {"WallUV", "UVOpt", 0x9024a2d9309f72afull, "", 1},
    {"Floor", "FloorObjOpt", 0x2d367f4d828be8c3ull, "", 1},
    {"FloorUV", "UVOpt", 0x9024a2d9309f72afull, "", 1},
    {"Window", "WindowObjOpt", 0x8a6bab3b7ce0ea7dull, "", 1},
    {"WinDoor", "WinDoorObjOpt", 0xf8c02e4255c43df4ull, "", 1},
    {"ElemPolInst", "ec_PolInst", 0xc45e9e80be14e8bcull, "0", 1},
    {"ElementLOpt", "LibOpt", 0xb07c44433debcfd1ull, "8", 1},
    {"Roof", "RoofOpt", 0xa1f1e5ab22bc86d9ull, "", 1},
    {"RoofUV", "UVOpt", 0x9024a2d9309f72afull, "", 1},
    {"AutoRoof", "AutoRoofObjOpt", 0x90f3d3a0ff3a587bull, "", 1},
    {"ExtendRoof", "ExtendRoofObjOpt", 0x6ce824d4a40b89daull, "", 1},
    {"LineRoof", "LineRoofObjOpt", 0x8c3567ab7b2cc916ull, "", 1},
    {"NGonRoof", "NGonRoofObjOpt", 0x2c1a278892183ba6ull, "", 1},
    {"RectRoof", "RectRoofObjOpt", 0x483311a0fc63a732ull, "", 1},
    {"ShinglesLibOpt", "LibOpt", 0xb07c44433debcfd1ull, "10", 1},
    {"Railing", "PopupRailingObjOpt", 0xc086d3a9425170c7ull, "", 1},
    {"LineRailing", "LineRailingOpt", 0x54d09fd69f8882b3ull, "", 1},
    {"StairRailing", "StairRailingOpt", 0x97457fc608cb996aull, "", 1},
    {"Fence", "FenceObjOpt", 0x9345e1f531eca9d6ull, "", 1},
    {"Stairs", "StairsOpt", 0xfe2045fafc926176ull, "", 1},
    {"Steps", "StepsOpt", 0xeb3bf67742e92741ull, "", 1},
    {"FurnitureMode", "ec_TRectMode", 0x64f16b900d28cd3cull, "1", 1},
    {"AddLib", "AddLibView", 0x6ecb2a1fbfbee7daull, "", 1},
};

class OptTree : public ::testing::Test {
 protected:
  // Lookups by key, such as CreateByKey and FindCellDesc, rely on these tables. It runs anew for
  // each test, so the setup must be repeatable.
  void SetUp() override { StartupProgramTables(); }
};

// The number a child holds: an integer or enumeration, a double, or a node's first tag.
double ChildValue(const Opt& opt, int i) {
  // Kinds are tested by key, so derived cells count too: FreezeErr holds a DistCell and is read as
  // a double, 0.05. For a node the first tag must exist and hold an integer, as with ElementLOpt,
  // which gives 8. Whatever is neither goes through Tag::Int.
  Tag* t = opt.TagAt(i);
  Cell* c = t->value.object;
  if (IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return static_cast<DblCell*>(c)->value;
  if (IsKindOfKey(c->CellSKey(), HCell::SKEY)) return static_cast<HCell*>(c)->TagAt(0)->Int();
  return t->Int();
}

std::vector<uint8_t> Exported(const HCell& node) {
  MemBlock m(1024);
  MemBlockWriter w(m);
  // An ASSERT cannot be used in a function that returns a value, so a failed export is recorded
  // and the bytes written so far still come back.
  EXPECT_TRUE(node.Export(w));
  return celltest::Bytes(m);
}

// Gives back the result of Import unchecked, because one caller expects a cut stream to fail.
bool ImportInto(HCell& node, const std::vector<uint8_t>& bytes, double version) {
  MemBlock m(1024);
  celltest::Fill(m, bytes);
  MemBlockReader r(m);
  return node.Import(r, version);
}

// The reference points into the tree, so it must not be kept past opt or past a change of that
// cell. The unchecked cast relies on this tag holding a DistCell, as its table row says.
DistCell& FreezeErr(Opt& opt) { return static_cast<DistCell&>(*opt.TagAt(Opt::TAG_FREEZE_ERR)->value.object); }

}  // namespace

TEST_F(OptTree, ChildrenInTableOrderWithKeysValuesAndMarks) {
  Opt opt;
  ASSERT_EQ(opt.tags.count, 90);
  int marked = 0;
  for (int i = 0; i < 90; ++i) {
    const ChildRow& r = kChildren[i];
    Tag* t = opt.TagAt(i);
    ASSERT_NE(t, nullptr) << i;
    EXPECT_STREQ(t->name.Text(), r.tag);
    Cell* c = t->value.object;
    EXPECT_EQ(c->CellSKey(), r.key) << r.tag;
    EXPECT_STREQ(c->CellName(), r.cls);
    // The key in the table is compared with the cell's key and also with a hash of the class name,
    // so a mistyped row is caught by itself.
    EXPECT_EQ(Crc64(r.cls), r.key) << r.cls;
    EXPECT_NE(Cell::FindCellDesc(r.key), nullptr) << r.cls;
    EXPECT_TRUE(IsKindOfKey(r.key, Cell::SKEY)) << r.cls;
    if (*r.value) {
      EXPECT_EQ(ChildValue(opt, i), std::stod(r.value)) << r.tag;
    } else {
      EXPECT_TRUE(IsKindOfKey(r.key, HCell::SKEY)) << r.cls;
    }
    EXPECT_EQ((t->flags & Tag::FLAG_OPT) != 0, r.opt != 0) << r.tag;
    marked += r.opt;
    // A node child knows the tag that holds it.
    if (IsKindOfKey(r.key, HCell::SKEY)) {
      EXPECT_EQ(static_cast<HCell*>(c)->parent.Obj(), t) << r.tag;
    }
  }
  // This adds up the table's own column, 90 rows less the 20 without a mark; the flags themselves
  // were compared row by row above.
  EXPECT_EQ(marked, 70);
  // Each class that stands more than once gives each tag its own cell.
  EXPECT_NE(opt.TagAt(16)->value.object, opt.TagAt(67)->value.object);
  // The option mark reaches the tags below a marked node.
  auto* element = static_cast<HCell*>(opt.TagAt(73)->value.object);
  EXPECT_TRUE(element->TagAt(0)->flags & Tag::FLAG_OPT);
  opt.AllocTags();
  EXPECT_EQ(opt.tags.count, 90);
}

TEST_F(OptTree, IdentityAndRegistry) {
  Opt opt;
  EXPECT_EQ(opt.CellSKey(), 0xb6b7589b51233f08ull);
  EXPECT_EQ(opt.BaseCellSKey(), 0x441ec00aae3b4de5ull);
  EXPECT_EQ(Opt::BaseCellSKeyStat(), 0x441ec00aae3b4de5ull);
  EXPECT_STREQ(opt.CellName(), "Opt");
  EXPECT_EQ(opt.gate.object, nullptr);
  // A stored options tree is read into a plain global cell.
  std::unique_ptr<Cell> byKey(Cell::CreateByKey(Opt::SKEY));
  ASSERT_NE(byKey, nullptr);
  // The key creates another class than the one that bears it, unlike the classes in the next test,
  // whose cells give back the key they were made by.
  EXPECT_EQ(byKey->CellSKey(), GCell::SKEY);
  // Only derived library views are made; the parents of derived cells reach the node class.
  EXPECT_EQ(Cell::CreateByKey(Crc64("LibView")), nullptr);
  for (const char* derived : {"PopupRectToolSize", "PopupRailingObjOpt", "AddLibView"})
    EXPECT_TRUE(IsKindOfKey(Crc64(derived), HCell::SKEY)) << derived;
  struct Msg {
    const char* name;
    unsigned long long key;
  };
  for (Msg m : {Msg{"Opt_SetDefault", 0xe8324d1c8fc3090bull}, Msg{"Opt_SetPresetPathUser", 0x884d1d9b2d03a4b7ull}}) {
    // CreateByKey hands over a new cell, or null when the class has no factory, and the caller
    // must delete it.
    std::unique_ptr<Cell> c(Cell::CreateByKey(m.key));
    ASSERT_NE(c, nullptr) << m.name;
    EXPECT_STREQ(c->CellName(), m.name);
    EXPECT_EQ(c->BaseCellSKey(), Cell::SKEY);
  }
}

TEST_F(OptTree, OtherClassesOfTheOptionsAreRegisteredUnderTheirKeys) {
  // Keys computed apart from the program (CRC-64/WE of the names); null: no factory of its own.
  struct Row {
    const char* name;
    unsigned long long key;
    // False for a class that is described but cannot be created: the descriptor of LibView is
    // found while CreateByKey returns null.
    bool made;
  };
  for (Row r : {Row{"UnitsData", 0x767938afa0bbfe71ull, true}, Row{"PortAxisOpt", 0xc3880130367866e8ull, true},
                Row{"ec_PresetPath", 0x5eb6fba8c3aab33ull, true}, Row{"ec_SnapAngle", 0x75faff620b96928cull, true},
                Row{"ec_UcsMode", 0x5f7c59f8495a8726ull, true}, Row{"ec_Corn4", 0x990aa619f33ee71full, true},
                Row{"ec_Suggest", 0xbddab4ec934467d9ull, true}, Row{"ec_LibType", 0x2df078207447b6d9ull, true},
                Row{"RectToolSize", 0xe51a343c738fc65full, true}, Row{"RailingOpt", 0xaa48f7507c3697f7ull, true},
                Row{"Lib", 0x4351ca20ccc1ab52ull, true}, Row{"LibView", 0x89fe5c5dc985a1e5ull, false}}) {
    EXPECT_EQ(Crc64(r.name), r.key) << r.name;
    ASSERT_NE(Cell::FindCellDesc(r.key), nullptr) << r.name;
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    EXPECT_EQ(c != nullptr, r.made) << r.name;
    if (c) {
      EXPECT_STREQ(c->CellName(), r.name);
      EXPECT_EQ(c->CellSKey(), r.key);
    }
  }
}

TEST_F(OptTree, FindsChildrenByExactName) {
  int scratch = 0;
  struct Case {
    const char* name;
    int index;
  };
  // The lookup is exact and minds case, and an empty or null name gives -1. The failure message
  // replaces a null name by text, because streaming a null char pointer is undefined.
  for (Case c : {Case{"AddLib", 89}, Case{"Global", 0}, Case{"global", -1}, Case{"ModifySegFull", 35},
                 Case{"Vault", 65}, Case{"", -1}, Case{nullptr, -1}})
    EXPECT_EQ(Opt::StatTagFind910(c.name, scratch), c.index) << (c.name ? c.name : "null");
}

TEST_F(OptTree, DefaultTagsRestoresConstructionValues) {
  Opt opt;
  // Overwrites what it can with values that no default here uses: -7 for doubles, 99 in a node's
  // first tag or in a plain integer cell. Children without an integer to write to are left as they
  // are.
  for (int i = 0; i < 90; ++i) {
    Tag* t = opt.TagAt(i);
    Cell* c = t->value.object;
    if (IsKindOfKey(c->CellSKey(), DblCell::SKEY)) static_cast<DblCell*>(c)->value = -7;
    else if (IsKindOfKey(c->CellSKey(), HCell::SKEY)) {
      if (int* v = static_cast<HCell*>(c)->TagAt(0) ? static_cast<HCell*>(c)->TagAt(0)->IntM() : nullptr) *v = 99;
    } else if (int* v = t->IntM()) *v = 99;
  }
  // Refreshing first means that a dirty tag below was marked by DefaultTags.
  opt.Refresh();
  opt.DefaultTags();
  for (int i = 0; i < 90; ++i) {
    const ChildRow& r = kChildren[i];
    if (*r.value) {
      EXPECT_EQ(ChildValue(opt, i), std::stod(r.value)) << r.tag;
      EXPECT_TRUE(opt.TagAt(i)->IsDirty()) << r.tag;
    }
  }
  // Nodes run their own defaults: the snap mode and the units' digits come back.
  EXPECT_EQ(ChildValue(opt, Opt::TAG_SNAP_DATA), 10);
  EXPECT_EQ(opt.Snap()->TagAt(SnapOpt::TAG_MODE)->Int(), 1);
  EXPECT_EQ(ChildValue(opt, 2), 0);
  EXPECT_EQ(ChildValue(opt, 3), 2);
  EXPECT_EQ(ChildValue(opt, 4), 2);
  // ElementLOpt and ShinglesLibOpt are LibOpt nodes like child 42, but the tree gives them their
  // own numbers again.
  EXPECT_EQ(ChildValue(opt, 73), 8);
  EXPECT_EQ(ChildValue(opt, 81), 10);
  // A library reference declares no defaults of its own: the clone reference keeps its value.
  EXPECT_EQ(ChildValue(opt, 42), 99);
}

// Stands in for the vault's node: counts the defaults it is asked for.
class CountingNode : public HCell {
 public:
  int defaulted = 0;
  // Does not call the base class, so the count is the only effect.
  void DefaultTags() override { ++defaulted; }
};

TEST_F(OptTree, VaultDefaultRunsOnlyTheVaultsDefaults) {
  Opt opt;
  Tag* vault = opt.TagAt(Opt::TAG_VAULT);
  ASSERT_NE(vault, nullptr);
  CountingNode* node = new CountingNode();
  // The old cell is released before the raw pointer is set, as a plain assignment would lose it.
  // From here the tree owns node, which stays valid while opt lives.
  vault->value.ResetObj();
  vault->value.object = node;
  // A value no default would give, so that a wider reset would show in FreezeErr.
  static_cast<DblCell*>(opt.TagAt(Opt::TAG_FREEZE_ERR)->value.object)->value = -7;
  opt.Refresh();
  opt.VaultDefault();
  EXPECT_EQ(node->defaulted, 1);
  EXPECT_EQ(ChildValue(opt, Opt::TAG_FREEZE_ERR), -7) << "the other children keep their values";
  EXPECT_FALSE(opt.TagAt(Opt::TAG_FREEZE_ERR)->IsDirty());
}

TEST_F(OptTree, FreezeErrFixRaisesToATenth) {
  Opt opt;
  EXPECT_EQ(FreezeErr(opt).value, 0.05);
  opt.Refresh();
  // The results fit a floor of one tenth of the argument. For 0.2 that is 0.02, below the present
  // 0.05, so nothing changes; for 1.0 it is 0.1, which replaces 0.05.
  opt.FreezeErrFix(0.2);
  EXPECT_EQ(FreezeErr(opt).value, 0.05);
  opt.FreezeErrFix(1.0);
  EXPECT_EQ(FreezeErr(opt).value, 0.1);
  EXPECT_FALSE(opt.TagAt(Opt::TAG_FREEZE_ERR)->IsDirty());
}

TEST_F(OptTree, StreamStartsWithTheGlobalEntry) {
  Opt opt;
  std::vector<uint8_t> bytes = Exported(opt);
  ByteImage prefix;
  prefix.I32(90).Str("Global").U64(0x43b8e31dca93b818ull);
  // Makes sure of the eight size bytes, which memcpy reads below at an offset that need not be
  // aligned.
  ASSERT_GT(bytes.size(), prefix.b.size() + 8);
  EXPECT_TRUE(std::equal(prefix.b.begin(), prefix.b.end(), bytes.begin()));
  uint64_t size = 0;
  std::memcpy(&size, bytes.data() + prefix.b.size(), 8);
  // The entry's data begins right after its eight-byte size, and size counts only that data.
  const size_t data = prefix.b.size() + 8;
  ByteImage version;
  version.Str("2018.310000");
  EXPECT_TRUE(std::equal(version.b.begin(), version.b.end(), bytes.begin() + data));
  // The entry ends with its zero byte, and the snap options follow.
  ASSERT_LT(data + size + 4 + 16, bytes.size());
  EXPECT_EQ(bytes[data + size - 1], 0);
  ByteImage next;
  next.Str("SnapData").U64(0x42620945e1f9e88cull);
  EXPECT_TRUE(std::equal(next.b.begin(), next.b.end(), bytes.begin() + data + size));

  // Round trip by name into a tree with other values.
  Opt changed;
  // Both values differ from the defaults 0.05 and 10, so they can only have come from the stream.
  FreezeErr(changed).value = 3;
  *changed.Snap()->TagAt(SnapOpt::TAG_SNAP_PIX)->IntM() = 33;
  std::vector<uint8_t> image = Exported(changed);
  Opt back;
  ASSERT_TRUE(ImportInto(back, image, 0));
  EXPECT_EQ(FreezeErr(back).value, 3);
  EXPECT_EQ(back.Snap()->TagAt(SnapOpt::TAG_SNAP_PIX)->Int(), 33);
  // Equal bytes show that the other children came through too, not just the two read above.
  EXPECT_EQ(Exported(back), image);
}

TEST_F(OptTree, EntriesInAnotherOrderFillEveryChildByName) {
  Opt changed;
  // 100 plus the index gives each plain child its own number, so two entries read into each
  // other's place would show. With one value for all, such a swap would go unseen.
  for (int i = 0; i < 90; ++i) {
    Tag* t = changed.TagAt(i);
    Cell* c = t->value.object;
    if (IsKindOfKey(c->CellSKey(), DblCell::SKEY)) static_cast<DblCell*>(c)->value = 100 + i;
    else if (int* v = t->IntM()) *v = 100 + i;
  }
  *changed.Snap()->TagAt(SnapOpt::TAG_GRIP_PIX)->IntM() = 77;
  const std::vector<uint8_t> image = Exported(changed);
  // Cut the stream into its entries (name, key, size, data) and write them back to front.
  std::vector<std::vector<uint8_t>> entries;
  size_t at = 4;
  while (at < image.size()) {
    int32_t chars = 0;
    std::memcpy(&chars, image.data() + at, 4);
    // The name has a four-byte length and two bytes per character, and the key takes eight bytes.
    // For "Global" that is 4 + 12 + 8 = 24, so the size stands at offset 24 of the entry and its
    // data at 32.
    const size_t head = 4 + 2 * size_t(chars) + 8;
    uint64_t size = 0;
    std::memcpy(&size, image.data() + at + head, 8);
    const size_t end = at + head + 8 + size_t(size);
    entries.emplace_back(image.begin() + at, image.begin() + end);
    at = end;
  }
  // A wrong step in the walk would give another count, and the new stream below promises 90
  // entries.
  ASSERT_EQ(entries.size(), 90u);
  ByteImage reversed;
  reversed.I32(90);
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) reversed.Raw(e->data(), e->size());
  Opt back;
  ASSERT_TRUE(ImportInto(back, reversed.b, 0));
  // Export writes in the tree's own order, so the reversed input must come out again as the
  // original image.
  EXPECT_EQ(Exported(back), image);
  EXPECT_EQ(back.Snap()->TagAt(SnapOpt::TAG_GRIP_PIX)->Int(), 77);
}

TEST_F(OptTree, ImportMatchesByNameAndKeyOnly) {
  auto intPayload = [](int v) { return ByteImage().I32(v); };
  auto dblPayload = [](double v) { return ByteImage().F64(v); };
  ByteImage img;
  // The count must match the records chained below it. Those that fit no child are stepped over
  // without an error, and as ArrayCloneCountX comes last, a wrong step over them would show in its
  // value. Y stands before X, against the tree's order.
  img.I32(6)
      .Record("ArrayCloneCountY", 0xdf95f7aa8d070204ull, intPayload(7))
      .Record("sketchcolor", 0xdf95f7aa8d070204ull, intPayload(3))      // wrong case
      .Record("AutoLock", 0x8a5ac86916b5e1e4ull, dblPayload(4))         // wrong class
      .Record("NoSuchChild", 0xdf95f7aa8d070204ull, intPayload(5))
      .Record("Prim", Crc64("PrimOpt"), ByteImage().I32(1).Record("Size", 0xdf95f7aa8d070204ull, intPayload(1)))
      .Record("ArrayCloneCountX", 0xdf95f7aa8d070204ull, intPayload(9));
  Opt opt;
  ASSERT_TRUE(ImportInto(opt, img.b, 0));
  // Indices 37, 36, 7 and 8 are ArrayCloneCountY, ArrayCloneCountX, SketchColor and AutoLock. The
  // last two keep their defaults, as one entry had the wrong case and the other the key of a
  // DblCell.
  EXPECT_EQ(opt.TagAt(37)->Int(), 7);
  EXPECT_EQ(opt.TagAt(36)->Int(), 9);
  EXPECT_EQ(opt.TagAt(7)->Int(), 12);
  EXPECT_EQ(opt.TagAt(8)->Int(), 1);
  // Without a "FreezeErr" entry the tolerance stays.
  EXPECT_EQ(FreezeErr(opt).value, 0.05);
  // "Prim" keeps its own five tags; the unknown "Size" inside it adds none.
  EXPECT_EQ(static_cast<HCell*>(opt.TagAt(14)->value.object)->tags.count, 5);

  // A stream that ends early fails as a whole.
  std::vector<uint8_t> cut(img.b.begin(), img.b.end() - 3);
  Opt other;
  EXPECT_FALSE(ImportInto(other, cut, 0));
}

TEST_F(OptTree, SnapOptionsValuesMaskAndLookup) {
  SnapOpt s;
  ASSERT_EQ(s.tags.count, 25);
  EXPECT_EQ(s.CellSKey(), 0x42620945e1f9e88cull);
  EXPECT_EQ(SnapOpt::BaseCellSKeyStat(), HCell::SKEY);
  struct Row {
    const char* name;
    unsigned long long key;
    double value;
  };
  const unsigned long long I = 0xdf95f7aa8d070204ull, B = 0x17d0ca2cda205beeull;
  // Rows stand in tag order. The AngleVal default is pi / 4, or 45 degrees.
  const Row rows[25] = {{"SnapPix", I, 10},
                        {"GripPix", I, 20},
                        {"SelPix", I, 5},
                        {"DeltaSens", I, 1},
                        {"DeltaWeightPrec", I, 2},
                        {"DeltaAnglePrec", I, 0},
                        {"Hover", I, 1},
                        {"Mode", 0x5f7c59f8495a8726ull, 1},
                        {"Corner", 0x990aa619f33ee71full, 0},
                        {"UcsRul", I, 1},
                        {"Grid", B, 0},
                        {"GridUnit", 0xc192119123276a27ull, 0.2},
                        {"AngleCtrl", B, 0},
                        {"AngleVal", 0x9af290b1c96b460cull, 0.7853981633974483},
                        {"AngleMode", 0x75faff620b96928cull, 1},
                        {"Surf", B, 1},
                        {"Edg", B, 1},
                        {"Pnt", B, 1},
                        {"Perp", B, 0},
                        {"Tan", B, 0},
                        {"Int", B, 0},
                        {"Pivot", B, 0},
                        {"Cent", B, 0},
                        {"Rul", B, 0},
                        {"RulDiv", I, 2}};
  // Booleans are read from the cell itself, DblCell and classes derived from it by their value,
  // and the rest through Tag::Int, all brought to double for one comparison.
  auto value = [&](int i) {
    Cell* c = s.TagAt(i)->value.object;
    if (c->CellSKey() == B) return double(static_cast<BoolCell*>(c)->value);
    if (IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return static_cast<DblCell*>(c)->value;
    return double(s.TagAt(i)->Int());
  };
  for (int i = 0; i < 25; ++i) {
    EXPECT_STREQ(s.TagAt(i)->name.Text(), rows[i].name);
    EXPECT_EQ(s.TagAt(i)->value.object->CellSKey(), rows[i].key) << rows[i].name;
    EXPECT_EQ(value(i), rows[i].value) << rows[i].name;
    EXPECT_EQ((s.TagAt(i)->flags & Tag::FLAG_OPT) != 0, i == SnapOpt::TAG_CORNER) << rows[i].name;
  }
  // With Surf, Edg and Pnt on, the mask has bits 12, 14 and 15, which is 0x1000 + 0x4000 + 0x8000.
  // With Pivot on in their place, it is bit 16.
  EXPECT_EQ(s.CalcSnapMask(), 0xd000u);
  for (int i : {SnapOpt::TAG_SURF, SnapOpt::TAG_EDG, SnapOpt::TAG_PNT})
    static_cast<BoolCell*>(s.TagAt(i)->value.object)->value = false;
  static_cast<BoolCell*>(s.TagAt(SnapOpt::TAG_PIVOT)->value.object)->value = true;
  EXPECT_EQ(s.CalcSnapMask(), 0x10000u);
  // DefaultTags must undo both changes, the three tags turned off and the one turned on.
  s.DefaultTags();
  EXPECT_EQ(s.CalcSnapMask(), 0xd000u);

  int scratch = 0;
  struct Case {
    const char* name;
    int index;
  };
  for (Case c : {Case{"RulDiv", 24}, Case{"GripPix", 1}, Case{"SnapPix", 0}, Case{"ruldiv", -1}})
    EXPECT_EQ(SnapOpt::StatTagFind261(c.name, scratch), c.index) << c.name;

  std::unique_ptr<Cell> angle(Cell::CreateByKey(0x75faff620b96928cull));
  ASSERT_NE(angle, nullptr);
  // An enumeration cell made by key starts at -1, while the AngleMode tag of a SnapOpt starts at
  // 1.
  EXPECT_EQ(static_cast<EnumICell&>(*angle).Int(), -1);
  EXPECT_EQ(static_cast<EnumICell&>(*angle).Count(), 4);
}

}  // namespace opt_test
