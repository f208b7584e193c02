// The roof option cells: tag names and order, first values, option marks, the lookups, the
// defaults restored last to first, and the end slopes following the side slope.
#include "tools/roofs/RoofOpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "tools/construction/RectToolSize.h"

namespace roof_opt_test {

namespace {

// Pi / 4, or 45 degrees in radians, the first value of all three slopes. The checks compare it
// exactly, with no tolerance, so the literal must give the same double as the cell's default.
const double kQuarter = 0.7853981633974483;

// Collects the names by tag index, so comparing the result with a list checks the order and the
// count as well as the spelling.
std::vector<std::string> Names(const HCell& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.tags.count; ++i) v.push_back(c.TagAt(i)->name.Text());
  return v;
}

// A tag's number: the integer of an integer or enumeration, else the double.
double Value(const HCell& c, int i) {
  const Tag* t = c.TagAt(i);
  if (const int* p = t->IntMP()) return *p;
  // The cast result is used unchecked, so the tag must hold a number; callers leave out a node tag
  // such as "Size".
  return TagValueAs<DblCell>(t)->value;
}

// An integer tag takes v cut toward zero, so pass whole numbers within int range.
void SetValue(HCell& c, int i, double v) {
  Tag* t = c.TagAt(i);
  if (int* p = t->IntM())
    *p = int(v);
  else
    TagValueAs<DblCell>(t)->value = v;
}

// Clears the mark on the cell's own tags only, not on those of a nested cell. Called after the
// setup writes, so that a dirty tag seen later was marked by the call under test.
void Clean(HCell& c) {
  for (int i = 0; i < c.tags.count; ++i) c.TagAt(i)->flags &= ~Tag::FLAG_DIRTY;
}

class RoofOptCells : public doctest::Tables {};

}  // namespace

TEST_F(RoofOptCells, TagsValuesMarksAndLookups) {
  struct Case {
    HCell* cell;
    std::vector<std::string> names;
    std::vector<double> values;  // "Size" (a node) reads as -1
    std::vector<bool> opt;
  };
  RoofOpt roof;
  RectRoofObjOpt rect;
  NGonRoofObjOpt ngon;
  LineRoofObjOpt line;
  const Case cases[] = {
      {&roof,
       {"Type", "SideSlope", "CustFrontBack", "FrontSlope", "BackSlope", "RectShowDim", "NGonShowDim", "LineShowId",
        "LineShowDist", "LineShowAng", "Unify"},
       {0, kQuarter, 0, kQuarter, kQuarter, 0, 0, 0, 0, 0, 0},
       std::vector<bool>(11, false)},
      {&rect, {"Mode", "Size", "OrientHV"}, {1, -1, 0}, {true, false, true}},
      {&ngon, {"Mode", "TipEdge", "Sides"}, {0, 0, 8}, {true, false, false}},
      {&line, {"Side", "Width"}, {2, 1.0}, {false, false}},
  };
  for (const Case& c : cases) {
    // Has to stop the test on a mismatch: the loop below uses the tag index on names, values and
    // opt, and extra tags would read past their ends.
    ASSERT_EQ(Names(*c.cell), c.names) << c.cell->CellName();
    for (int i = 0; i < c.cell->tags.count; ++i) {
      // Skipping -1 also keeps Value away from the node tag, which has no number to read.
      if (c.values[i] != -1) EXPECT_EQ(Value(*c.cell, i), c.values[i]) << c.cell->CellName() << " " << c.names[i];
      EXPECT_EQ((c.cell->TagAt(i)->flags & Tag::FLAG_OPT) != 0, c.opt[i]) << c.cell->CellName() << " " << c.names[i];
    }
  }
  const RectToolSize* size = TagValueAs<RectToolSize>(rect, RectRoofObjOpt::TAG_SIZE);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(TagValueAs<DblCell>(*size, RectToolSize::TAG_X)->value, 1.0);
  EXPECT_EQ(TagValueAs<DblCell>(*size, RectToolSize::TAG_SIGN_Y)->value, 1.0);

  // A lookup gives the tag's index: "Unify" is the last of eleven names, so 10.
  EXPECT_EQ(RoofOpt::StatTagFind("Unify"), 10);
  EXPECT_EQ(RectRoofObjOpt::StatTagFind("OrientHV"), 2);
  EXPECT_EQ(NGonRoofObjOpt::StatTagFind("Sides"), 2);
  EXPECT_EQ(LineRoofObjOpt::StatTagFind("Width"), 1);
  // Case counts: "Unify" is found, "unify" is not.
  for (const char* unknown : {"Nope", "unify", ""}) EXPECT_EQ(RoofOpt::StatTagFind(unknown), -1) << unknown;
  EXPECT_EQ(RoofOpt::StatTagFind(nullptr), -1);

  // Made by key as the options tree and the objects make them.
  for (unsigned long long key : {RoofOpt::SKEY, RectRoofObjOpt::SKEY, NGonRoofObjOpt::SKEY, LineRoofObjOpt::SKEY}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(key));
    ASSERT_NE(c, nullptr) << std::hex << key;
    // Catches a key that is tied to the wrong class.
    EXPECT_EQ(c->CellSKey(), key);
  }
}

TEST_F(RoofOptCells, DefaultsRestoreEveryTagAndMarkItDirty) {
  RoofOpt roof;
  SetValue(roof, RoofOpt::TAG_TYPE, 2);
  SetValue(roof, RoofOpt::TAG_FRONT_SLOPE, 0.3);
  SetValue(roof, RoofOpt::TAG_UNIFY, 1);
  Clean(roof);
  roof.DefaultTags();
  EXPECT_EQ(Value(roof, RoofOpt::TAG_TYPE), 0);
  EXPECT_EQ(Value(roof, RoofOpt::TAG_FRONT_SLOPE), 0.7853981633974483);
  EXPECT_EQ(Value(roof, RoofOpt::TAG_UNIFY), 0);
  // Only three tags were changed above, yet all must be dirty: restoring marks a tag even when its
  // value was already the default.
  for (int i = 0; i < roof.tags.count; ++i) EXPECT_TRUE(roof.TagAt(i)->IsDirty()) << i;

  // "Size" restores its own cell.
  RectRoofObjOpt rect;
  // This pointer is read again after DefaultTags, so the nested cell must be restored in place,
  // not replaced by a new one.
  RectToolSize* size = TagValueAs<RectToolSize>(rect, RectRoofObjOpt::TAG_SIZE);
  TagValueAs<DblCell>(*size, RectToolSize::TAG_X)->value = 7;
  SetValue(rect, RectRoofObjOpt::TAG_MODE, 0);
  SetValue(rect, RectRoofObjOpt::TAG_ORIENT_HV, 1);
  rect.DefaultTags();
  EXPECT_EQ(TagValueAs<DblCell>(*size, RectToolSize::TAG_X)->value, 1.0);
  EXPECT_EQ(Value(rect, RectRoofObjOpt::TAG_MODE), 1);
  EXPECT_EQ(Value(rect, RectRoofObjOpt::TAG_ORIENT_HV), 0);

  NGonRoofObjOpt ngon;
  SetValue(ngon, NGonRoofObjOpt::TAG_SIDES, 1000000000);
  LineRoofObjOpt line;
  SetValue(line, LineRoofObjOpt::TAG_WIDTH, 5);
  ngon.DefaultTags();
  line.DefaultTags();
  EXPECT_EQ(Value(ngon, NGonRoofObjOpt::TAG_SIDES), 8);
  EXPECT_EQ(Value(line, LineRoofObjOpt::TAG_WIDTH), 1.0);
}

TEST_F(RoofOptCells, EndSlopesFollowTheSideWithoutTheirOwn) {
  struct Case {
    int cust;
    double front, back;
    bool frontDirty, backDirty;
  };
  // With the side at 0.5, the first case changes both ends. In the second the front is already
  // 0.5, so only the back is written and marked. In the third the ends have their own slopes, so
  // neither is touched.
  for (const Case& c : {Case{0, 0.3, 0.9, true, true}, Case{0, 0.5, 0.6, false, true}, Case{1, 0.3, 0.9, false, false}}) {
    RoofOpt roof;
    SetValue(roof, RoofOpt::TAG_SIDE_SLOPE, 0.5);
    SetValue(roof, RoofOpt::TAG_CUST_FRONT_BACK, c.cust);
    SetValue(roof, RoofOpt::TAG_FRONT_SLOPE, c.front);
    SetValue(roof, RoofOpt::TAG_BACK_SLOPE, c.back);
    Clean(roof);
    RoofEndSlopesFollowSide(roof);
    EXPECT_EQ(Value(roof, RoofOpt::TAG_FRONT_SLOPE), c.cust ? c.front : 0.5) << c.cust;
    EXPECT_EQ(Value(roof, RoofOpt::TAG_BACK_SLOPE), c.cust ? c.back : 0.5) << c.cust;
    EXPECT_EQ(roof.TagAt(RoofOpt::TAG_FRONT_SLOPE)->IsDirty(), c.frontDirty) << c.front;
    EXPECT_EQ(roof.TagAt(RoofOpt::TAG_BACK_SLOPE)->IsDirty(), c.backDirty) << c.back;
    // The side slope is only read, so it must stay unmarked in every case.
    EXPECT_FALSE(roof.TagAt(RoofOpt::TAG_SIDE_SLOPE)->IsDirty());
  }
}

}  // namespace roof_opt_test
