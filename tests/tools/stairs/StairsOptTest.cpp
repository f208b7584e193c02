// The railing and steps options: tags, defaults, lookups, streams, old names, the tool reference,
// the riser height link and the railing presets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/EnumCells.h"
#include "cells/ExTag.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "support/DialogServices.h"
#include "support/SnapFixtures.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/VectorTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

namespace stairs_opt_test {

using celltest::ByteImage;

namespace {

class StairsOptTest : public OptionsFixture {
 protected:
  // Names come out in tag index order, so comparing the result with a fixed list checks the
  // position of each tag as well as its name.
  static std::vector<std::string> TagNames(const HCell& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.tags.count; ++i) out.push_back(c.tags.items[i]->name.Text());
    return out;
  }
  // The cast is unchecked: the index must belong to a tag whose value is a DblCell or a kind of
  // it. Int below likewise needs a tag with an integer, since IntMP gives null for the others.
  static double Dbl(const HCell& c, int i) { return static_cast<DblCell*>(c.TagAt(i)->value.object)->value; }
  static int Int(const HCell& c, int i) { return *c.TagAt(i)->IntMP(); }
  static void SetDbl(HCell& c, int i, double v) { static_cast<DblCell*>(c.TagAt(i)->value.object)->value = v; }
  static void SetInt(HCell& c, int i, int v) { *c.TagAt(i)->IntM() = v; }
  // The version is the caller's choice, so a test can present the same bytes as old or as current
  // data and watch which names are still understood.
  static bool ImportAt(HCell& c, const ByteImage& data, double version) {
    MemBlock m(11);
    celltest::Fill(m, data.b);
    MemBlockReader r(m);
    return c.Import(r, version);
  }
  // The reader is made only after the export has filled the block, and the import runs at the
  // current data version. Comparing Values of both cells afterwards shows whether anything was
  // lost on the way.
  static bool RoundTrip(const HCell& from, HCell& to) {
    MemBlock m(7);
    MemBlockWriter w(m);
    if (!from.Export(w)) return false;
    MemBlockReader r(m);
    return to.Import(r, CELL_DATA_VERSION);
  }
  static HCell& Preset(StepsOpt& s) { return *static_cast<HCell*>(s.TagAt(StepsOpt::TAG_RAIL_PRESET)->value.object); }
};

// Every tag's value as a number, for comparing whole cells.
std::vector<double> Values(const HCell& c) {
  // Nested cells are flattened in place, so the result can be longer than the tag list. For
  // StepsOpt the railing preset at tag 12 unfolds into 36 numbers, which gives 15 + 36 = 51
  // values, and the beam tags after it move from 13 to 48 and on.
  std::vector<double> out;
  for (int i = 0; i < c.tags.count; ++i) {
    Tag* t = c.TagAt(i);
    Cell* v = t->value.object;
    // Values that are neither a double, an integer nor a nested cell add nothing, which shifts the
    // later positions. StairsOpt has booleans and therefore gets a conversion of its own in its
    // test.
    if (IsKindOfKey(v->CellSKey(), DblCell::SKEY))
      out.push_back(static_cast<DblCell*>(v)->value);
    else if (t->IntMP())
      out.push_back(*t->IntMP());
    else if (IsKindOfKey(v->CellSKey(), HCell::SKEY))
      for (double x : Values(*static_cast<HCell*>(v))) out.push_back(x);
  }
  return out;
}

// The position in this list is the tag index the lookups must return: "High" is 1, "Offset" is 3
// and "FillStartEndDrift" is 35. Inserting a name in the middle renumbers all that follow.
const std::vector<std::string> kRailingNames = {
    "SidesPerSeg", "High", "Low", "Offset", "RailProfile", "RailSize", "RailExtend", "SubRailProfile", "SubRailSize",
    "SubRailExtend", "SubRailHighDrift", "SubRailLowDrift", "SubRailCount", "Post", "PostLShape", "PostStep",
    "PostSize", "PostPlace", "SubPost", "SubPostLShape", "SubPostStep", "SubPostSize", "SubPostPlace",
    "SubPostHighDrift", "SubPostLowDrift", "SubPostStartEndDrift", "SubPostDivide", "SubPostDistance",
    "SubPostCount", "Fill", "FillThickness", "FillH", "FillV", "FillHighDrift", "FillLowDrift",
    "FillStartEndDrift"};
// Runs parallel to kRailingNames, entry for entry: index 1 is the "High" of 0.9, index 28 the
// "SubPostCount" of 3 and index 33 the "FillHighDrift" of -0.02. A change to one list needs the
// same change in the other.
const std::vector<double> kRailingDefaults = {8, 0.9,  0, 0,    3,     0.04, 0.1,  0,   0.03, 0,    0,   0.3,
                                              1, 0,    0, 0,    0.05,  0,    0,    0,   0,    0.03, 0,   0,
                                              0, 0,    1, 0.1,  3,     0,    0.01, 2,   0,    -0.02, 0.02, 0.02};

const std::vector<std::string> kStepsNames = {"Geometry",  "Reduce",   "SidesPerSeg", "Type",      "Platf",
                                              "StepDepth", "StepOffset", "StepHeight", "Thickness", "Rail",
                                              "LeftRail",  "RightRail", "RailPreset", "Beam",      "BeamCount",
                                              "BeamOffset"};

// Laid out the way Values flattens a StepsOpt: 12 values before the preset, the 36 railing
// defaults in the place of tag 12, then the three beam values.
std::vector<double> StepsDefaults() {
  std::vector<double> v = {0, 0, 4, 0, 0, 0.3, 0, 0.15, 0.05, 0, 1, 1};
  v.insert(v.end(), kRailingDefaults.begin(), kRailingDefaults.end());
  for (double x : {0.0, 1.0, 0.0}) v.push_back(x);
  return v;
}

// Every tag of a cell moved off its default (enumerations to their last item).
void EditAll(HCell& c) {
  for (int i = 0; i < c.tags.count; ++i) {
    Tag* t = c.TagAt(i);
    Cell* v = t->value.object;
    // The enumeration test has to come before the plain integer one, because adding 7 would push
    // an enumeration outside its items. One with four items goes from 0 to 3, and one already at 3
    // goes to 0, so the value changes either way. Booleans are passed over.
    if (IsKindOfKey(v->CellSKey(), DblCell::SKEY))
      static_cast<DblCell*>(v)->value += 1.25;
    else if (IsKindOfKey(v->CellSKey(), EnumICell::SKEY))
      *t->IntM() = static_cast<EnumICell*>(v)->Count() - 1 == *t->IntMP() ? 0 : static_cast<EnumICell*>(v)->Count() - 1;
    else if (t->IntMP())
      *t->IntM() += 7;
    else if (IsKindOfKey(v->CellSKey(), HCell::SKEY))
      EditAll(*static_cast<HCell*>(v));
  }
}

}  // namespace

TEST_F(StairsOptTest, RailingTagsDefaultsAndLookups) {
  PopupRailingObjOpt r;
  EXPECT_EQ(TagNames(r), kRailingNames);
  EXPECT_EQ(Values(r), kRailingDefaults);
  // The constructor has already made the tags, so a further call must leave the count at 36
  // instead of adding a second set.
  r.AllocTags();
  EXPECT_EQ(r.tags.count, 36);
  EditAll(r);
  EXPECT_NE(Values(r), kRailingDefaults);
  // Refresh comes before DefaultTags so that the dirty marks checked below stem from restoring the
  // defaults and not from the edits.
  r.Refresh();
  r.DefaultTags();
  EXPECT_EQ(Values(r), kRailingDefaults);
  for (int i = 0; i < r.tags.count; ++i) EXPECT_TRUE(r.tags.items[i]->IsDirty()) << kRailingNames[size_t(i)];
  for (size_t i = 0; i < kRailingNames.size(); ++i) EXPECT_EQ(RailingOpt::StatTagFind(kRailingNames[i].c_str()), int(i));
  int scratch = 0;
  EXPECT_EQ(RailingOpt::StatTagFind614("Offset", scratch), 3);
  // The lookup is case-sensitive: "High" is tag 1 but "high" is not found. A null name is answered
  // with -1 as well.
  EXPECT_EQ(RailingOpt::StatTagFind("high"), -1);
  EXPECT_EQ(RailingOpt::StatTagFind(nullptr), -1);

  DynamicString<char> name("My ");
  // The name is appended to the text already in the string, which is why it starts out as "My "
  // here.
  r.PopupIniName(name);
  EXPECT_STREQ(name.Text(), "My Railing");
  EXPECT_TRUE(r.IsPopupCell());
  EXPECT_FALSE(RailingOpt().IsPopupCell());
  EXPECT_EQ(StairRailingOpt().tags.count, 0);
  // The base key is asked both of an instance and of the registered class description, and the two
  // must agree.
  EXPECT_EQ(r.BaseCellSKey(), RailingOpt::SKEY);
  EXPECT_EQ(Cell::FindCellDesc(PopupRailingObjOpt::SKEY)->BaseCellSKeyStat(), RailingOpt::SKEY);
}

TEST_F(StairsOptTest, StepsTagsDefaultsAndLookups) {
  StepsOpt s;
  EXPECT_EQ(TagNames(s), kStepsNames);
  EXPECT_EQ(Values(s), StepsDefaults());
  EXPECT_EQ(Preset(s).CellSKey(), PopupRailingObjOpt::SKEY);
  // The parent of the preset is the tag that holds it, not the StepsOpt around that tag.
  EXPECT_EQ(Preset(s).parent.Obj(), static_cast<Cell*>(s.TagAt(StepsOpt::TAG_RAIL_PRESET)));
  s.AllocTags();
  EXPECT_EQ(s.tags.count, 16);
  EditAll(s);
  s.Refresh();
  s.DefaultTags();
  EXPECT_EQ(Values(s), StepsDefaults());
  // The preset's own tags are marked; its tag only hears of them.
  for (int i = 0; i < s.tags.count; ++i) EXPECT_TRUE(s.tags.items[i]->IsDirty()) << kStepsNames[size_t(i)];
  for (int i = 0; i < Preset(s).tags.count; ++i) EXPECT_TRUE(Preset(s).tags.items[i]->IsDirty());
  int scratch = 0;
  EXPECT_EQ(StepsOpt::StatTagFind632("Beam", scratch), 13);
  EXPECT_EQ(StepsOpt::StatTagFind632("Geometry", scratch), 0);
  EXPECT_EQ(StepsOpt::StatTagFind632("BeamOffset", scratch), 15);
  // "Snap" is a tag of StairsOpt, not of this cell, so the current lookup misses it even though
  // the table of old names still has an entry for it.
  EXPECT_EQ(StepsOpt::StatTagFind632("Snap", scratch), -1);
}

TEST_F(StairsOptTest, CellsRoundTripWithTheirValues) {
  {
    RailingOpt a, b;
    EditAll(a);
    ASSERT_TRUE(RoundTrip(a, b));
    EXPECT_EQ(Values(b), Values(a));
  }
  {
    PopupRailingObjOpt a, b;
    EditAll(a);
    ASSERT_TRUE(RoundTrip(a, b));
    EXPECT_EQ(Values(b), Values(a));
  }
  StepsOpt a, b;
  EditAll(a);
  SetInt(a, StepsOpt::TAG_TYPE, 7);  // out of range: kept as read
  ASSERT_TRUE(RoundTrip(a, b));
  EXPECT_EQ(Values(b), Values(a));
  EXPECT_EQ(Int(b, StepsOpt::TAG_TYPE), 7);
  // Import and export carry the raw 7 so that no data is lost, while EnumValue maps anything
  // outside the items to the first one. Code that branches on the type has to use EnumValue, not
  // the raw integer.
  EXPECT_EQ(b.EnumValue(StepsOpt::TAG_TYPE), 0) << "decisions read it as the first item";

  // The enumeration cells themselves: 4 raw bytes, -1 from the factory.
  for (auto key : {ec_StepsType::SKEY, ec_StairBeam::SKEY, ec_RailProfile::SKEY, ec_RailSubPostDiv::SKEY,
                   ec_RailSubPostPlace::SKEY}) {
    // CreateByKey hands over a new cell that the caller must delete. The -1 checked below lies
    // outside the items, so a cell fresh from the factory has no item chosen yet.
    Cell* c = Cell::CreateByKey(key);
    ASSERT_NE(c, nullptr) << std::hex << key;
    EXPECT_EQ(static_cast<EnumICell*>(c)->Int(), -1);
    delete c;
  }
  ec_StepsType t;
  MemBlock m(3);
  celltest::Fill(m, ByteImage().I32(7).b);
  MemBlockReader r(m);
  ASSERT_TRUE(t.Import(r, CELL_DATA_VERSION));
  EXPECT_EQ(t.Int(), 7);
  EXPECT_EQ(celltest::PayloadOf(t), ByteImage().I32(7).b);
  MemBlock shortBlock(3);
  // Three bytes are one short of the four that an enumeration reads, so the import has to report
  // failure.
  celltest::Fill(shortBlock, {1, 2, 3});
  MemBlockReader rs(shortBlock);
  EXPECT_FALSE(t.Import(rs, CELL_DATA_VERSION));
  // EditAll picks the last item from these counts, so they also decide which values the round
  // trips above carry.
  EXPECT_EQ(ec_RailProfile().Count(), 4);
  EXPECT_EQ(ec_RailSubPostDiv().Count(), 2);
  EXPECT_EQ(ec_RailSubPostPlace().Count(), 6);
  EXPECT_EQ(ec_StepsType().Count(), 3);
  EXPECT_EQ(ec_StairBeam().Count(), 3);
}

TEST_F(StairsOptTest, OldNamesReachTheirNewPlaces) {
  struct Case {
    const char* name;
    unsigned long long key;
    ByteImage payload;
    double version;
    const char* versionText;
    // An index into the table of old names, not a tag index: entry 4 leads to the left rail, while
    // 12 and 6 both lead to the height inside the railing preset. -1 means the name is unknown at
    // that version.
    int wantEntry;  // keyed lookup
  };
  const ByteImage zero = ByteImage().I32(0);
  const ByteImage height = ByteImage().F64(1.75);
  // The pairs sit on both sides of the version limits. "RailingRight" is known at 5.5 and gone at
  // 5.6; "RailingHeight" is known at 5.2036 and gone at 5.3, where "RailHigh" is found instead.
  const std::vector<Case> cases = {
      {"RailingRight", IntCell::SKEY, zero, 5.5, "5.500000", 4},
      {"RailingRight", IntCell::SKEY, zero, 5.6, "5.600000", -1},
      {"RailingHeight", DistCell::SKEY, height, 5.2036, "5.203600", 12},
      {"RailingHeight", DistCell::SKEY, height, 5.2036, "", 12},
      {"RailingHeight", DistCell::SKEY, height, 5.3, "5.300000", -1},
      {"RailHigh", DistCell::SKEY, height, 5.3, "5.300000", 6},
      {"Snap", IntCell::SKEY, ByteImage().I32(1), 5.5103, "5.510300", 0},
  };
  for (const Case& c : cases) {
    StepsOpt s;
    EXPECT_EQ(s.LegacyTagFindByVerNameKey(c.version, c.name, c.key, LEGACY_ANY_DELTA), c.wantEntry) << c.name;
    ByteImage data;
    data.I32(1).Record(c.name, c.key, c.payload, c.versionText);
    const std::vector<double> before = Values(s);
    // The import succeeds even when the name has no entry: such a record is skipped, and the cell
    // keeps its values.
    ASSERT_TRUE(ImportAt(s, data, c.version)) << c.name << " " << c.version;
    std::vector<double> want = before;
    if (c.wantEntry == 4) want[StepsOpt::TAG_LEFT_RAIL] = 0;
    // The index is one into the flattened values: 12 of them precede the preset and High is its
    // item 1, so want[13] changes from 0.9 to 1.75. "Snap" has an entry but no line here, because
    // its payload must not change any compared value.
    if (c.wantEntry == 12 || c.wantEntry == 6) want[12 + RailingOpt::TAG_HIGH] = 1.75;
    // Comparing the whole cell also catches an old record that lands in a second place or disturbs
    // a neighbour.
    EXPECT_EQ(Values(s), want) << c.name << " at " << c.version;
  }
  // A foreign value class: no entry by key, the one of that name by name only.
  StepsOpt s;
  EXPECT_EQ(s.LegacyTagFindByVerNameKey(5.0, "RailingOffset", IntCell::SKEY, LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(s.LegacyTagFindByVerName(5.0, "RailingOffset", LEGACY_ANY_DELTA), 13);
  EXPECT_EQ(s.LegacyTagFindByVerName(5.0, "RailingLeft", LEGACY_ANY_DELTA), 5);
  // The old left flag feeds the right rail.
  ByteImage left;
  left.I32(1).Record("RailingLeft", IntCell::SKEY, zero, "5.500000");
  ASSERT_TRUE(ImportAt(s, left, 5.5));
  // The sides are crossed for old data: "RailingLeft" sets the right rail and "RailingRight", in
  // the table above, the left one. Both rails start at 1, so the 0 shows which of them was
  // written.
  EXPECT_EQ(Int(s, StepsOpt::TAG_RIGHT_RAIL), 0);
  EXPECT_EQ(Int(s, StepsOpt::TAG_LEFT_RAIL), 1);
}

TEST_F(StairsOptTest, OldBeamsFlagKeepsTheBeams) {
  for (int flag : {1, 0, 5}) {
    StepsOpt s;
    // Starting from 2, which no flag produces, proves that a flag of 0 is really written and not
    // just left at the default. Any nonzero flag becomes 1, so 5 gives 1 and not 5.
    SetInt(s, StepsOpt::TAG_BEAM, 2);
    ByteImage data;
    data.I32(1).Record("BeamsBool", IntCell::SKEY, ByteImage().I32(flag), "5.500000");
    ASSERT_TRUE(ImportAt(s, data, 5.5));
    EXPECT_EQ(Int(s, StepsOpt::TAG_BEAM), flag ? 1 : 0) << flag;
  }
  // Newer data does not know the old names: skipped, nothing changes.
  StepsOpt s;
  ByteImage data;
  data.I32(1).Record("BeamsCount", IntCell::SKEY, ByteImage().I32(9), "5.600000");
  ASSERT_TRUE(ImportAt(s, data, 5.6));
  EXPECT_EQ(Int(s, StepsOpt::TAG_BEAM_COUNT), 1);
  ByteImage old;
  old.I32(1).Record("BeamsCount", IntCell::SKEY, ByteImage().I32(9), "5.500000");
  // The same cell is used again, so the 9 can only come from this import: the one at 5.6 left the
  // default of 1 in place.
  ASSERT_TRUE(ImportAt(s, old, 5.5));
  EXPECT_EQ(Int(s, StepsOpt::TAG_BEAM_COUNT), 9);
}

TEST_F(StairsOptTest, ToolReferenceKinds) {
  StepsOpt s;
  // The platform kind is set before any tool is there, so up to the NetTool below the false
  // answers of IsPlatform depend on the tool alone.
  SetInt(s, StepsOpt::TAG_PLATF, 2);
  EXPECT_FALSE(s.IsCsTool());
  EXPECT_FALSE(s.IsPlatform());
  {
    RectTool rect;
    // The reference does not own its tool. The RectTool dies at the end of this block, and the
    // reference must then read as empty instead of pointing at the dead object.
    s.tool = static_cast<const Cell*>(&rect);
    EXPECT_TRUE(s.IsCsTool());
    EXPECT_FALSE(s.IsPlatform());
    EXPECT_EQ(&s.ToolCastM<CsTool>(), static_cast<CsTool*>(&rect));
  }
  EXPECT_FALSE(s.IsCsTool()) << "a destroyed tool reads as none";
  EXPECT_FALSE(s.IsPlatform());
  VectorTool vec;
  s.tool = static_cast<const Cell*>(&vec);
  EXPECT_TRUE(s.IsCsTool());
  EXPECT_FALSE(s.IsPlatform());
  // Any cell can be assigned as the tool, so IsCsTool has to look at its class: a plain HCell is
  // accepted here but does not count as one.
  HCell plain;
  s.tool = static_cast<const Cell*>(&plain);
  EXPECT_FALSE(s.IsCsTool());
  NetTool net;
  s.tool = static_cast<const Cell*>(&net);
  EXPECT_TRUE(s.IsCsTool());
  // Both conditions must hold, a fitting tool and a platform kind other than the first item. The
  // VectorTool above fails the first with kind 2, and this same NetTool fails the second once the
  // kind is 0.
  EXPECT_TRUE(s.IsPlatform());
  SetInt(s, StepsOpt::TAG_PLATF, 0);
  EXPECT_FALSE(s.IsPlatform());
  SetInt(s, StepsOpt::TAG_PLATF, 9);
  EXPECT_FALSE(s.IsPlatform()) << "a value outside the items reads as None";
}

TEST_F(StairsOptTest, StairsTagsDefaultsAndLookups) {
  const std::vector<std::string> names = {
      "Snap", "OrientHV", "HeightType", "Height", "RectMode", "RectShowDim", "ChainWidth", "ChainSide",
      "ChainShowDist", "ChainShowAng", "ChainShowId", "SpiralShowDim", "SpiralShowAng", "ArcMode", "ArcShowDim",
      "ArcShowAng", "AutoHeight", "ShowHeight", "ForceHeight"};
  // Every value as a number, booleans as 0 or 1.
  auto values = [](const StairsOpt& c) {
    std::vector<double> out;
    for (int i = 0; i < c.tags.count; ++i) {
      // What is neither boolean nor double is read through IntMP without a null check, so a new
      // kind of value in StairsOpt needs its own branch here.
      Cell* v = c.TagAt(i)->value.object;
      if (IsKindOfKey(v->CellSKey(), BoolCell::SKEY))
        out.push_back(static_cast<BoolCell*>(v)->value ? 1 : 0);
      else if (IsKindOfKey(v->CellSKey(), DblCell::SKEY))
        out.push_back(static_cast<DblCell*>(v)->value);
      else
        out.push_back(*c.TagAt(i)->IntMP());
    }
    return out;
  };
  // Parallel to the names above: index 6 is the "ChainWidth" of 1, index 13 the "ArcMode" of 2 and
  // index 17 the "ShowHeight" that starts out on.
  const std::vector<double> defaults = {0, 0, 1, 0.0, 1, 0, 1.0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0};
  StairsOpt s;
  EXPECT_EQ(TagNames(s), names);
  EXPECT_EQ(values(s), defaults);
  s.AllocTags();
  EXPECT_EQ(s.tags.count, 19);
  EditAll(s);
  // EditAll does not touch booleans, so they are flipped by hand. Without this the next check,
  // which wants every single value off its default, would fail for these three.
  for (int i : {StairsOpt::TAG_AUTO_HEIGHT, StairsOpt::TAG_SHOW_HEIGHT, StairsOpt::TAG_FORCE_HEIGHT}) {
    auto* b = static_cast<BoolCell*>(s.TagAt(i)->value.object);
    b->value = !b->value;
  }
  for (size_t i = 0; i < defaults.size(); ++i) EXPECT_NE(values(s)[i], defaults[i]) << names[i];
  s.Refresh();
  s.DefaultTags();
  EXPECT_EQ(values(s), defaults);
  for (int i = 0; i < s.tags.count; ++i) EXPECT_TRUE(s.tags.items[i]->IsDirty()) << names[size_t(i)];
  int scratch = 0;
  EXPECT_EQ(StairsOpt::StatTagFind669("ForceHeight", scratch), 18);
  EXPECT_EQ(StairsOpt::StatTagFind669("ChainShowId", scratch), 10);
  EXPECT_EQ(StairsOpt::StatTagFind669("Snap", scratch), 0);
  EXPECT_EQ(StairsOpt::StatTagFind669("StepDepth", scratch), -1);
  EXPECT_EQ(Cell::FindCellDesc(StairsOpt::SKEY)->BaseCellSKeyStat(), HCell::SKEY);
  // The cell is back at its defaults, so the enumerations move to the same items as before, while
  // the booleans travel at their default values.
  EditAll(s);
  StairsOpt back;
  ASSERT_TRUE(RoundTrip(s, back));
  EXPECT_EQ(values(back), values(s));
}

TEST_F(StairsOptTest, StepHeightDirtiesItsLinks) {
  StepsOpt s;
  Tag* t = s.TagAt(StepsOpt::TAG_STEP_HEIGHT);
  HCell clean, dirty;
  {
    // This cell dies at the end of the block but its link stays in the list, which is why three
    // connections are still counted afterwards. Being added first, it also shows that dropping a
    // dead link does not make the walk miss the one behind it.
    HCell gone;
    AddTagLink(*t, gone);
    AddTagLink(*t, clean);
    AddTagLink(*t, dirty);
  }
  // Cleaned first so that the dirty mark found below can only come from the step height call.
  clean.Refresh();
  ASSERT_EQ(t->connections.object->connections.count, 3);
  // The call returns the height cell held by the tag, marks the linked cells dirty and drops links
  // whose cell is gone, taking the count from 3 to 2.
  DistCell* h = s.StepHeightDirtSynap();
  EXPECT_EQ(h, t->value.object);
  EXPECT_TRUE(clean.IsDirty());
  EXPECT_TRUE(dirty.IsDirty());
  EXPECT_EQ(t->connections.object->connections.count, 2);
  SSlave<Cell> c, d;
  c = static_cast<const Cell*>(&clean);
  d = static_cast<const Cell*>(&dirty);
  EXPECT_TRUE(t->connections.object->Find(c));
  EXPECT_TRUE(t->connections.object->Find(d));
}

TEST_F(StairsOptTest, RailingPresetsSaveListAndLoad) {
  // The process id in the folder name keeps test runs going on at the same time out of each
  // other's files.
  const std::string root = std::filesystem::temp_directory_path() / ("kelbo_rail_" + std::to_string(getpid()));
  std::filesystem::create_directories(root + "/presets/Railing");
  auto* preset = static_cast<StringCell*>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PRESET_PATH)->value.object);
  preset->value.SetString((root + "/presets/").c_str());
  Tag* rt = g_opt.object->TagAt(g_opt.object->FindTag("Railing"));
  ASSERT_NE(rt, nullptr);
  // A reference into the global options, not a copy, so the edits and the popup calls below act on
  // the railing held there.
  auto& rail = static_cast<PopupRailingObjOpt&>(*rt->value.object);
  DialogServices dialog;
  dialog.answer = "tall";
  // Must be set before the save entry is chosen, since the answer "tall" becomes the file name
  // tall.kelbo.
  rail.popup.services = &dialog;

  // With no presets saved the list holds just the two fixed entries, so the valid indices are 0
  // and 1, and both -1 and 2 give null.
  ASSERT_EQ(railing_popupcount(nullptr), 2);
  EXPECT_STREQ(railing_popupname(nullptr, 0), PRESET_SAVE_ENTRY);
  EXPECT_STREQ(railing_popupname(nullptr, 1), PRESET_OPEN_FOLDER_ENTRY);
  EXPECT_EQ(railing_popupname(nullptr, -1), nullptr);
  EXPECT_EQ(railing_popupname(nullptr, 2), nullptr);

  SetDbl(rail, RailingOpt::TAG_HIGH, 1.1);
  SetInt(rail, RailingOpt::TAG_POST, 2);
  rail.popup.ChangePopupI(0);  // "<Save Preset>"
  EXPECT_TRUE(std::filesystem::exists(root + "/presets/Railing/tall.kelbo"));
  ASSERT_EQ(railing_popupcount(nullptr), 3);
  EXPECT_STREQ(railing_popupname(nullptr, 0), "tall.kelbo");

  // The defaults are restored first, so the 1.1 and the post value of 2 checked below can only
  // have come from the file.
  rail.DefaultTags();
  EXPECT_EQ(Dbl(rail, RailingOpt::TAG_HIGH), 0.9);
  // Index 0 now loads instead of saving: saved files are listed before the fixed entries, so
  // "tall.kelbo" has taken the place the save entry had before.
  rail.popup.ChangePopupI(0);
  EXPECT_EQ(Dbl(rail, RailingOpt::TAG_HIGH), 1.1);
  EXPECT_EQ(Int(rail, RailingOpt::TAG_POST), 2);
  std::filesystem::remove_all(root);
}

}  // namespace stairs_opt_test
