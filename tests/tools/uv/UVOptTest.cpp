// The UV option cells: the legacy tag of older UV options, the shared UV utility choices, the
// rectangle UV options with their mode cell, and the tile size with its preset popup.
#include "tools/uv/UVOpt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "math/Angles.h"
#include "mesh/Material.h"
#include "plugin/RegisterAllCells.h"
#include "tools/framework/CsToolModes.h"

namespace u_v_opt_test {

namespace {

// Copies the image into a memory block and imports from there. The caller supplies the version, so
// one image can be replayed as data of different ages.
bool ImportAt(HCell& c, const celltest::ByteImage& data, double version) {
  MemBlock m(11);
  celltest::Fill(m, data.b);
  MemBlockReader r(m);
  return c.Import(r, version);
}

// Names come out in index order, so comparing with a list checks the order of the tags as well as
// their names.
std::vector<std::string> TagNames(const HCell& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.tags.count; ++i) out.emplace_back(c.TagAt(i)->name.Text());
  return out;
}

// Asks the held cell itself for its key, so the tag must already hold a cell.
unsigned long long KeyAt(const HCell& c, int i) { return c.TagAt(i)->value.object->CellSKey(); }

// The cast is unchecked: the index must name a tag whose cell is a DblCell or derives from it, as
// the size, angle and percentage tags read here do.
double DblAt(const HCell& c, int i) { return static_cast<const DblCell*>(c.TagAt(i)->value.object)->value; }

// Returns a reference into the cell, so tests can both read a switch and overwrite it directly.
// The cast is unchecked, as above.
bool& FlagAt(HCell& c, int i) { return static_cast<BoolCell*>(c.TagAt(i)->value.object)->value; }

}  // namespace

TEST(UVOpt, ConstrOfOlderDataIsReadAndDropped) {
  StartupProgramTables();  // kinds of cells are told by the class table
  celltest::ByteImage data;
  // The leading 2 is the number of records that follow. The same bytes are imported twice below,
  // so the different handling of "Constr" comes from the version argument alone.
  data.I32(2)
      .Record("Constr", IntCell::SKEY, celltest::ByteImage().I32(7), "5.500000")
      .Record("SizeU", DistCell::SKEY, celltest::ByteImage().F64(2.5), "5.500000");
  UVOpt uv;
  EXPECT_TRUE(ImportAt(uv, data, 5.5));
  EXPECT_EQ(TagNames(uv), (std::vector<std::string>{"Active", "RealWorld", "StretchMode", "SizeU", "SizeV", "Ratio"}))
      << "no trace of the old tag";
  EXPECT_EQ(DblAt(uv, UVOpt::TAG_SIZE_U), 2.5) << "the record after it is read";

  // Index 0 is the old tag's place in the legacy table. The version limit includes 5.5 and
  // excludes 5.6; the second form also requires the cell key to match. A current tag such as
  // "Active" is not found here, and the current lookup does not know "Constr".
  EXPECT_EQ(uv.LegacyTagFindByVerName(5.5, "Constr", LEGACY_ANY_DELTA), 0);
  EXPECT_EQ(uv.LegacyTagFindByVerName(5.6, "Constr", LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(uv.LegacyTagFindByVerNameKey(5.0, "Constr", IntCell::SKEY, LEGACY_ANY_DELTA), 0);
  EXPECT_EQ(uv.LegacyTagFindByVerNameKey(5.0, "Constr", DblCell::SKEY, LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(uv.LegacyTagFindByVerName(5.0, "Active", LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(UVOpt::StatTagFind273("Constr"), -1);

  UVOpt later;
  EXPECT_TRUE(ImportAt(later, data, 5.6)) << "at 5.6 the record is an unknown one, skipped";
  EXPECT_EQ(later.tags.count, UVOpt::TAG_COUNT);
  EXPECT_EQ(DblAt(later, UVOpt::TAG_SIZE_U), 2.5);

  SObject<LegacyTag> legacy;
  // Index 1 is past the one legacy entry and must leave the holder empty; index 0 then fills the
  // same holder.
  uv.AllocLegacyTag(1, legacy);
  EXPECT_EQ(legacy.object, nullptr);
  uv.AllocLegacyTag(0, legacy);
  ASSERT_NE(legacy.object, nullptr);
}

TEST(UVOpt, DefaultsResetStretchMode) {
  StartupProgramTables();  // kinds of cells are told by the class table
  UVOpt uv;
  *uv.TagAt(UVOpt::TAG_STRETCH_MODE)->IntM() = 4;
  *uv.TagAt(UVOpt::TAG_ACTIVE)->IntM() = 1;
  // Both values were moved off zero first, so the zeros expected next can only come from the
  // reset.
  uv.DefaultTags();
  EXPECT_EQ(uv.TagAt(UVOpt::TAG_STRETCH_MODE)->Int(), 0);
  EXPECT_EQ(uv.TagAt(UVOpt::TAG_ACTIVE)->Int(), 0);
  // The constructor has already filled the cell, so a second allocation must find the tags in
  // place and leave the count unchanged.
  uv.AllocTags();
  EXPECT_EQ(uv.tags.count, UVOpt::TAG_COUNT) << "nothing added to a full cell";
}

TEST(UVUtilOpt, SevenTagsAndTheirDefaults) {
  StartupProgramTables();  // kinds of cells are told by the class table
  UVUtilOpt u;
  EXPECT_EQ(TagNames(u), (std::vector<std::string>{"UvMapPointer", "Apply", "Only", "ApplyMat", "OnlyMat", "UvSize",
                                                   "ShowDim"}));
  EXPECT_EQ(KeyAt(u, UVUtilOpt::TAG_UV_MAP_POINTER), StringCell::SKEY);
  EXPECT_EQ(KeyAt(u, UVUtilOpt::TAG_APPLY), BoolCell::SKEY);
  // The material is tested by kind, which also accepts a class derived from BMaterial; the other
  // keys are compared exactly.
  EXPECT_TRUE(IsKindOfKey(KeyAt(u, UVUtilOpt::TAG_APPLY_MAT), BMaterial::SKEY));
  EXPECT_EQ(KeyAt(u, UVUtilOpt::TAG_UV_SIZE), PopupUvSize::SKEY);
  // Going from index to name and back ties the order of the tag constants to the static name
  // lookup.
  for (int i = 0; i < UVUtilOpt::TAG_COUNT; ++i)
    EXPECT_EQ(UVUtilOpt::StatTagFind(u.TagAt(i)->name.Text()), i);
  // "Materials" is a tag of the utility, which lists what the scene has; it is not one of the
  // stored options.
  EXPECT_EQ(UVUtilOpt::StatTagFind("Materials"), -1);

  // The defaults reset the switches and the size, and leave the names and ShowDim as they are.
  static_cast<StringCell*>(u.TagAt(UVUtilOpt::TAG_UV_MAP_POINTER)->value.object)->Ini(DynamicString<char>("uv"));
  FlagAt(u, UVUtilOpt::TAG_APPLY) = true;
  FlagAt(u, UVUtilOpt::TAG_ONLY) = true;
  FlagAt(u, UVUtilOpt::TAG_SHOW_DIM) = true;
  // The reference is taken before DefaultTags and read after it, so the reset has to change this
  // cell in place. Replacing the cell would leave the reference dangling.
  auto& size = *static_cast<PopupUvSize*>(u.TagAt(UVUtilOpt::TAG_UV_SIZE)->value.object);
  size.SetValDirt(RectToolSize::TAG_X, 3);
  u.DefaultTags();
  EXPECT_STREQ(static_cast<StringCell*>(u.TagAt(UVUtilOpt::TAG_UV_MAP_POINTER)->value.object)->value.Text(), "uv");
  EXPECT_FALSE(FlagAt(u, UVUtilOpt::TAG_APPLY));
  EXPECT_FALSE(FlagAt(u, UVUtilOpt::TAG_ONLY));
  EXPECT_TRUE(FlagAt(u, UVUtilOpt::TAG_SHOW_DIM));
  EXPECT_EQ(size.Val(RectToolSize::TAG_X), 1.0);
  u.AllocTags();
  EXPECT_EQ(u.tags.count, UVUtilOpt::TAG_COUNT);
}

TEST(RectUVOpt, ElevenTagsDefaultsAndOptionMarks) {
  StartupProgramTables();  // kinds of cells are told by the class table
  RectUVOpt r;
  EXPECT_EQ(TagNames(r), (std::vector<std::string>{"UvMode", "DistPerc", "Align", "Angle", "Back", "Linked", "Size",
                                                   "RectMode", "OrientHV", "Fix", "ShowDim"}));
  EXPECT_EQ(KeyAt(r, RectUVOpt::TAG_UV_MODE), ec_UVRectMode::SKEY);
  EXPECT_EQ(KeyAt(r, RectUVOpt::TAG_ANGLE), AngleCell::SKEY);
  EXPECT_EQ(KeyAt(r, RectUVOpt::TAG_SIZE), PopupUvSize::SKEY);
  for (int i = 0; i < RectUVOpt::TAG_COUNT; ++i) {
    // Exactly these three tags carry FLAG_OPT; the comparison fails for a missing mark as well as
    // for an extra one.
    const bool marked = i == RectUVOpt::TAG_RECT_MODE || i == RectUVOpt::TAG_ORIENT_HV || i == RectUVOpt::TAG_FIX;
    EXPECT_EQ((r.TagAt(i)->flags & Tag::FLAG_OPT) != 0, marked) << i;
    EXPECT_EQ(RectUVOpt::StatTagFind(r.TagAt(i)->name.Text()), i);
  }
  // Run once after construction and once after DefaultTags, so both ways of reaching the defaults
  // are held to the same values.
  auto check = [&](const char* when) {
    EXPECT_EQ(r.TagAt(RectUVOpt::TAG_UV_MODE)->Int(), 0) << when;
    EXPECT_EQ(DblAt(r, RectUVOpt::TAG_DIST_PERC), 0.01) << when;
    EXPECT_EQ(DblAt(r, RectUVOpt::TAG_ANGLE), 0.017453292519943295) << when;
    EXPECT_EQ(r.TagAt(RectUVOpt::TAG_RECT_MODE)->Int(), 1) << when;
    EXPECT_FALSE(FlagAt(r, RectUVOpt::TAG_BACK)) << when;
    EXPECT_EQ(static_cast<PopupUvSize*>(r.TagAt(RectUVOpt::TAG_SIZE)->value.object)->Val(RectToolSize::TAG_Y), 1.0)
        << when;
  };
  check("constructed");
  *r.TagAt(RectUVOpt::TAG_UV_MODE)->IntM() = 2;
  *r.TagAt(RectUVOpt::TAG_RECT_MODE)->IntM() = 0;
  // The values checked by the lambda are moved away from their defaults here; otherwise the second
  // check would pass even if DefaultTags did nothing.
  static_cast<DblCell*>(r.TagAt(RectUVOpt::TAG_ANGLE)->value.object)->value = 1;
  static_cast<DblCell*>(r.TagAt(RectUVOpt::TAG_DIST_PERC)->value.object)->value = 1;
  FlagAt(r, RectUVOpt::TAG_BACK) = true;
  static_cast<PopupUvSize*>(r.TagAt(RectUVOpt::TAG_SIZE)->value.object)->SetValDirt(RectToolSize::TAG_Y, 4);
  r.DefaultTags();
  check("defaults");
}

TEST(RectUVOpt, ModeCellAndTileSize) {
  StartupProgramTables();  // kinds of cells are told by the class table
  SObject<Cell> made;
  made.object = Cell::CreateByKey(ec_UVRectMode::SKEY);
  ASSERT_NE(made.object, nullptr);
  EXPECT_EQ(made.object->CellSKey(), ec_UVRectMode::SKEY);
  // The quad mode cell is expected to report this same base key, so the two mode cells share one
  // direct base.
  EXPECT_EQ(made.object->BaseCellSKey(), 0x4dbae6439c1e6cabull);
  EXPECT_STREQ(made.object->CellName(), "ec_UVRectMode");
  // The 0 seen in a new RectUVOpt is therefore set by that cell's own defaults, not by the mode
  // cell's constructor.
  EXPECT_EQ(static_cast<ec_UVRectMode*>(made.object)->Int(), -1) << "the factory's cell is unset";
  EXPECT_EQ(static_cast<ec_UVRectMode*>(made.object)->Count(), 3);
  // The size does not depend on the number of choices: this cell has three, the quad mode cell
  // two, and both stream four bytes.
  EXPECT_EQ(celltest::PayloadOf(*made.object).size(), 4u);

  SObject<Cell> size;
  size.object = Cell::CreateByKey(PopupUvSize::SKEY);
  ASSERT_NE(size.object, nullptr);
  EXPECT_EQ(size.object->BaseCellSKey(), RectToolSize::SKEY);
  EXPECT_STREQ(size.object->CellName(), "PopupUvSize");
  EXPECT_TRUE(size.object->IsPopupCell());
  const PresetPopupCellManager* m = size.object->PopupManager();
  ASSERT_NE(m, nullptr);
  // The const and the mutable accessor must give one and the same manager, and its owner must
  // point back to this very cell.
  EXPECT_EQ(m, size.object->PopupManagerM());
  EXPECT_EQ(m->owner, size.object);
  EXPECT_STREQ(m->subFolder.Text(), "UvSize");
  // The popup variant adds no tags of its own to those of RectToolSize.
  EXPECT_EQ(static_cast<HCell*>(size.object)->tags.count, RectToolSize::TAG_COUNT);
}

// Dereferences IntM without a check, so the tag must hold a cell with an int value. The quad tests
// reach all seven tags through it, switches and mode cells alike.
int& IntAt(HCell& c, int i) { return *c.TagAt(i)->IntM(); }

TEST(QuadUVOpt, SevenZeroTagsStreamedAndFoundByName) {
  StartupProgramTables();  // kinds of cells are told by the class table
  QuadUVOpt q;
  EXPECT_EQ(TagNames(q),
            (std::vector<std::string>{"Mode", "QuadTri", "OrientHV", "FlipU", "FlipV", "StretchU", "StretchV"}));
  EXPECT_EQ(KeyAt(q, QuadUVOpt::TAG_MODE), ec_TQuadMode::SKEY);
  EXPECT_EQ(KeyAt(q, QuadUVOpt::TAG_ORIENT_HV), ec_HV::SKEY);
  for (int i = 0; i < QuadUVOpt::TAG_COUNT; ++i) {
    EXPECT_EQ(IntAt(q, i), 0) << i;
    EXPECT_FALSE(q.TagAt(i)->flags & Tag::FLAG_OPT) << i;
  }
  // 1 differs from the default 0, so a value the stream failed to restore would show in the fresh
  // cell.
  for (int i = 0; i < QuadUVOpt::TAG_COUNT; ++i) IntAt(q, i) = 1;

  // A stream of the changed cell restores every value into a fresh one.
  celltest::ByteImage data;
  // The payload has no header added here; it is put into an image unchanged so that ImportAt can
  // replay it.
  data.b = celltest::PayloadOf(q);
  QuadUVOpt read;
  ASSERT_TRUE(ImportAt(read, data, 10.0));
  for (int i = 0; i < QuadUVOpt::TAG_COUNT; ++i) EXPECT_EQ(IntAt(read, i), 1) << i;

  q.DefaultTags();
  for (int i = 0; i < QuadUVOpt::TAG_COUNT; ++i) EXPECT_EQ(IntAt(q, i), 0) << i;
  q.AllocTags();
  EXPECT_EQ(q.tags.count, QuadUVOpt::TAG_COUNT);

  int level = 0;
  const struct {
    const char* name;
    int index;
  } names[] = {{"Mode", 0}, {"QuadTri", 1}, {"StretchV", 6}, {"stretchv", -1}, {"Size", -1}, {nullptr, -1}};
  // The lookup is case sensitive ("stretchv" gives -1) and accepts a null name, which also gives
  // -1.
  for (const auto& n : names) EXPECT_EQ(QuadUVOpt::StatTagFind777(n.name, level), n.index) << (n.name ? n.name : "null");
}

TEST(QuadUVOpt, StretchFlagsAndModeCell) {
  // Indexed as [u][v]. The factors 7 and -2 show that any nonzero argument counts as set, even a
  // negative one: u=1, v=0 calls StretchMode(7, 0) and expects 3, while u=0, v=1 calls
  // StretchMode(0, -2) and expects 4.
  const int modes[2][2] = {{0, 4}, {3, 5}};
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 2; ++v) EXPECT_EQ(QuadUVOpt::StretchMode(u * 7, v * -2), modes[u][v]) << u << v;

  // Needed for creating the cell by key; the static StretchMode above works without the class
  // table.
  StartupProgramTables();
  SObject<Cell> made;
  made.object = Cell::CreateByKey(ec_TQuadMode::SKEY);
  ASSERT_NE(made.object, nullptr);
  EXPECT_EQ(made.object->BaseCellSKey(), 0x4dbae6439c1e6cabull);
  EXPECT_STREQ(made.object->CellName(), "ec_TQuadMode");
  EXPECT_EQ(static_cast<ec_TQuadMode*>(made.object)->Int(), -1) << "the factory's cell is unset";
  EXPECT_EQ(static_cast<ec_TQuadMode*>(made.object)->Count(), 2);
  EXPECT_EQ(celltest::PayloadOf(*made.object).size(), 4u);
}

}  // namespace u_v_opt_test
