// The clone option cells: tags and first values, defaults, streams.
#include "tools/clone/CloneOpt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "support/SnapFixtures.h"
#include "tools/clone/CollType.h"

namespace clone_opt_test {

// Every tag as "name=value", a point as its three components.
std::vector<std::string> Dump(const HCell& c) {
  // Turns a cell into text so that names, order and values are compared in one step. A tag that
  // matches none of the three value kinds gives an empty value after the equals sign.
  std::vector<std::string> out;
  for (int i = 0; i < c.tags.count; ++i) {
    const Tag* t = c.TagAt(i);
    std::string v;
    // Distances and angles also come through here as doubles, so the dump cannot tell a DistCell
    // or an AngleCell from a plain DblCell.
    if (const DblCell* d = TagValueAs<DblCell>(t))
      v = std::to_string(d->value);
    else if (const Vec3DCell* p = TagValueAs<Vec3DCell>(t))
      v = std::to_string(p->value.x) + "," + std::to_string(p->value.y) + "," + std::to_string(p->value.z);
    else if (t->IntMP())
      v = std::to_string(*t->IntMP());
    out.push_back(std::string(t->name.Text()) + "=" + v);
  }
  return out;
}

// Must format as Dump does. std::to_string prints six decimals, so 0.5 reads 0.500000 and
// differences below that precision do not show.
std::string D(double v) { return std::to_string(v); }

class CloneOpt : public OptionsFixture {};

TEST_F(CloneOpt, FreshCellsHoldTheirTagsInOrder) {
  const std::string half = D(0.5) + "," + D(0.5) + "," + D(0), zero = D(0) + "," + D(0) + "," + D(0);
  struct Case {
    std::unique_ptr<HCell> cell;
    std::vector<std::string> want;
  };
  // A plain array walked by reference, because the unique_ptr makes Case move-only and a loop by
  // value over a braced list would have to copy it.
  Case cases[] = {
      {std::make_unique<CloneSrcOpt>(),
       {"Type=0", "Axis=0", "Pivot=" + half, "Scale=" + D(1), "Instance=0", "NurbsDiv=16"}},
      {std::make_unique<CloneRailOpt>(),
       {"Spacing=0", "Priority=0", "Scaling=1", "Count=3", "Gap=" + D(0), "Align=1"}},
      {std::make_unique<CloneRandOpt>(), {"Enabled=0", "Pos=" + zero, "Rot=" + D(0), "Scale=" + D(0)}},
      {std::make_unique<CloneCollOpt>(), {"Type=0", "Ratio=" + D(1), "Self=0", "Scene=0", "Boolean=1"}},
      {std::make_unique<PointCloneOpt>(), {"RotHnd=0", "RandRot=" + D(0), "RandScale=" + D(0)}},
      {std::make_unique<ArrayCloneOpt>(),
       {"Spacing=0", "Priority=0", "Scaling=1", "CountX=3", "CountY=3", "CountZ=1", "GapX=" + D(0),
        "GapY=" + D(0), "GapZ=" + D(0), "DriftX=" + D(0), "Zipper=1", "ShowDim=0"}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(Dump(*c.cell), c.want) << c.cell->CellName();
    // Full cells take no more tags.
    c.cell->AllocTags();
    // The count is compared with the expected list, so an extra tag from the second AllocTags
    // would show.
    EXPECT_EQ(int(c.want.size()), c.cell->tags.count) << c.cell->CellName();
    // A cell created from its key must start in the same state as one built directly. The cast
    // below is unchecked and relies on the key giving an HCell.
    std::unique_ptr<Cell> made(Cell::CreateByKey(c.cell->CellSKey()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Dump(static_cast<HCell&>(*made)), c.want);
  }
  // The cell types are checked apart from the values, since the dumps above look the same for each
  // kind of double.
  CloneRailOpt rail;
  EXPECT_NE(TagValueAs<DistCell>(rail, CloneRailOpt::TAG_GAP), nullptr);
  CloneRandOpt rand;
  EXPECT_NE(TagValueAs<AngleCell>(rand, CloneRandOpt::TAG_ROT), nullptr);
  PointCloneOpt point;
  EXPECT_NE(TagValueAs<AngleCell>(point, PointCloneOpt::TAG_RAND_ROT), nullptr);
  ArrayCloneOpt array;
  for (int i : {ArrayCloneOpt::TAG_GAP_X, ArrayCloneOpt::TAG_GAP_Z, ArrayCloneOpt::TAG_DRIFT_X})
    EXPECT_NE(TagValueAs<DistCell>(array, i), nullptr) << i;
}

TEST_F(CloneOpt, DefaultsKeepInstanceAndPos) {
  CloneSrcOpt src;
  *src.TagAt(CloneSrcOpt::TAG_TYPE)->IntM() = 1;
  *src.TagAt(CloneSrcOpt::TAG_AXIS)->IntM() = 4;
  // Every tag of the source cell gets a value other than its default, so whatever still stands
  // after DefaultTags was kept on purpose.
  TagValueAs<Vec3DCell>(src.TagAt(CloneSrcOpt::TAG_PIVOT))->value = Vec3<double>(1, 2, 3);
  TagValueAs<DblCell>(src.TagAt(CloneSrcOpt::TAG_SCALE))->value = 7;
  *src.TagAt(CloneSrcOpt::TAG_INSTANCE)->IntM() = 1;
  *src.TagAt(CloneSrcOpt::TAG_NURBS_DIV)->IntM() = 3;
  // The refresh takes away the dirty marks left by the writes, so the marks checked below come
  // from DefaultTags.
  for (int i = 0; i < src.tags.count; ++i) src.TagAt(i)->Refresh();
  src.DefaultTags();
  const std::string half = D(0.5) + "," + D(0.5) + "," + D(0);
  EXPECT_EQ(Dump(src), (std::vector<std::string>{"Type=0", "Axis=0", "Pivot=" + half, "Scale=" + D(1),
                                                 "Instance=1", "NurbsDiv=16"}));
  // A reset value is marked dirty so that dependents update, while the kept Instance tag stays
  // unmarked.
  EXPECT_TRUE(src.TagAt(CloneSrcOpt::TAG_PIVOT)->IsDirty());
  EXPECT_FALSE(src.TagAt(CloneSrcOpt::TAG_INSTANCE)->IsDirty());

  CloneRandOpt rand;
  *rand.TagAt(CloneRandOpt::TAG_ENABLED)->IntM() = 1;
  // Pos keeps its (1, 2, 3) through the reset, whereas Enabled, Rot and Scale return to 0.
  TagValueAs<Vec3DCell>(rand.TagAt(CloneRandOpt::TAG_POS))->value = Vec3<double>(1, 2, 3);
  TagValueAs<DblCell>(rand.TagAt(CloneRandOpt::TAG_ROT))->value = 1;
  TagValueAs<DblCell>(rand.TagAt(CloneRandOpt::TAG_SCALE))->value = 0.5;
  rand.DefaultTags();
  EXPECT_EQ(Dump(rand), (std::vector<std::string>{"Enabled=0", "Pos=" + D(1) + "," + D(2) + "," + D(3),
                                                  "Rot=" + D(0), "Scale=" + D(0)}));

  ArrayCloneOpt array;
  for (int i = 0; i < array.tags.count; ++i) {
    Tag* t = array.TagAt(i);
    // A tag without an integer value is taken to hold a double, and the cast is not checked. A new
    // kind of tag in this cell would need its own branch here.
    if (t->IntMP()) *t->IntM() = 9;
    else TagValueAs<DblCell>(t)->value = 9;
  }
  array.DefaultTags();
  // Compared with a fresh cell because no tag of the array options is exempt from the reset.
  EXPECT_EQ(Dump(array), Dump(ArrayCloneOpt()));
}

TEST_F(CloneOpt, CollisionTypeOutsideTheTableSurvivesARoundTrip) {
  CloneCollOpt from, to;
  *from.TagAt(CloneCollOpt::TAG_TYPE)->IntM() = 7;
  // 0.25 has an exact binary form and fits the six printed decimals, so the text comparison loses
  // nothing.
  TagValueAs<DblCell>(from.TagAt(CloneCollOpt::TAG_RATIO))->value = 0.25;
  MemBlock m(7);
  MemBlockWriter w(m);
  ASSERT_TRUE(from.Export(w));
  // The reader is set up on the block after the export has filled it.
  MemBlockReader r(m);
  ASSERT_TRUE(to.Import(r, CELL_DATA_VERSION));
  EXPECT_EQ(Dump(to), Dump(from));
  // The stream neither clamps nor rejects the 7. An unknown type is dealt with when an instance is
  // placed, not when the cell is loaded.
  EXPECT_EQ(*to.TagAt(CloneCollOpt::TAG_TYPE)->IntMP(), 7);
}

}  // namespace clone_opt_test
