// The window-and-door cells: the options' tags and defaults, the library view that switches
// between the window and the door preset, and the quarter-turn button's stream.
#include "tools/architecture/WinDoorOpt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "support/SnapFixtures.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/construction/RectToolSize.h"
#include "tools/library/LibTree.h"
#include "tools/library/Shape3D.h"

namespace win_door_opt_test {

// The class table answers the kind checks.
class WinDoorCells : public OptionsFixture {};

// One check runs twice, on freshly built options and again after every value has been moved and
// DefaultTags called, so construction and reset must give the same state.
TEST_F(WinDoorCells, OptionTagsAndDefaults) {
  struct Row {
    const char* name;
    unsigned long long key;  // the value's class
    double value;            // the integer or double it holds; views and the size: not read
  };
  // A row's position is the tag index it is compared with, so the order here must follow the tags'
  // own order. Of the three layers only the first starts enabled.
  const Row rows[WinDoorObjOpt::TAG_COUNT] = {
      {"Mode", 0x64f16b900d28cd3cull, 1},   {"OrientHV", 0x87c5e7ba895239c8ull, 0},
      {"DrillMode", ec_DrillMode::SKEY, 1}, {"DrillDepth", DistCell::SKEY, 0},
      {"Size", PopupRectToolSize::SKEY, 0}, {"ShowDim", IntCell::SKEY, 0},
      {"Enabled0", BoolCell::SKEY, 1},      {"View0", WinDoorView::SKEY, 0},
      {"Offset0", DistCell::SKEY, 0},       {"Rot0", IntCell::SKEY, 0},
      {"Enabled1", BoolCell::SKEY, 0},      {"View1", WinDoorView::SKEY, 0},
      {"Offset1", DistCell::SKEY, 0},       {"Rot1", IntCell::SKEY, 0},
      {"Enabled2", BoolCell::SKEY, 0},      {"View2", WinDoorView::SKEY, 0},
      {"Offset2", DistCell::SKEY, 0},       {"Rot2", IntCell::SKEY, 0},
  };
  WinDoorObjOpt o;
  // Fatal on purpose: the loops below index the tags and this table together, and a differing
  // count would take one of them out of step.
  ASSERT_EQ(o.tags.count, WinDoorObjOpt::TAG_COUNT);
  auto check = [&](const char* when) {
    for (int i = 0; i < WinDoorObjOpt::TAG_COUNT; ++i) {
      const Row& r = rows[i];
      const Tag* t = o.TagAt(i);
      EXPECT_STREQ(t->name.Text(), r.name) << when;
      EXPECT_EQ(WinDoorObjOpt::StatTagFind(r.name), i) << when;
      EXPECT_EQ(t->value.object->CellSKey(), r.key) << when << ", " << r.name;
      // The kinds are tried in turn, double, boolean, then integer. A value that matches none of
      // them, such as a view, has only its name and class compared.
      if (const DblCell* d = TagValueAs<DblCell>(t))
        EXPECT_EQ(d->value, r.value) << when << ", " << r.name;
      else if (const BoolCell* b = TagValueAs<BoolCell>(t))
        EXPECT_EQ(b->value, r.value != 0) << when << ", " << r.name;
      else if (const int* v = t->IntMP())
        EXPECT_EQ(*v, int(r.value)) << when << ", " << r.name;
    }
  };
  check("fresh");

  // Every value moved off, then the defaults bring each back, the views' own included.
  for (int i = 0; i < o.tags.count; ++i) {
    // The numbers begin at 3, so none can equal a default of 0 or 1: index 3 gets 6, for example.
    // Booleans are flipped instead.
    Tag* t = o.TagAt(i);
    if (DblCell* d = TagValueAs<DblCell>(t))
      d->value = 3 + i;
    else if (BoolCell* b = TagValueAs<BoolCell>(t))
      b->value = !b->value;
    else if (int* v = t->IntM())
      *v = 3 + i;
  }
  // This reference is taken before DefaultTags and read after it, so the test relies on the view
  // being reset in place and not replaced by a new object.
  WinDoorView& view = *TagValueAs<WinDoorView>(o, WinDoorObjOpt::TAG_VIEW1);
  *view.TagAt(WinDoorView::TAG_OWN_OPTI)->IntM() = 1;
  view.WinOptM().LTypeM().value = 9;
  o.DefaultTags();
  check("after the defaults");
  EXPECT_EQ(view.TagAt(WinDoorView::TAG_OWN_OPTI)->Int(), 0);
  EXPECT_EQ(int(view.WinOptM().LType()), 3);
  EXPECT_EQ(int(view.DoorOptM().LType()), 4);

  // Lookup is case-sensitive, since "Rot2" is a tag and "rot2" is not, and a null name gives -1
  // like an unknown one.
  EXPECT_EQ(WinDoorObjOpt::StatTagFind("rot2"), -1);
  EXPECT_EQ(WinDoorObjOpt::StatTagFind(nullptr), -1);
  EXPECT_EQ(WinDoorView::StatTagFind("OptI"), WinDoorView::TAG_OWN_OPTI);
  EXPECT_EQ(WinDoorView::StatTagFind("DoorOpt"), WinDoorView::TAG_DOOR_OPT);
  EXPECT_EQ(WinDoorView::StatTagFind("Pointer"), -1);
}

TEST_F(WinDoorCells, QuarterTurnButtonStreamsExactlyFourBytes) {
  std::unique_ptr<Cell> made(Cell::CreateByKey(WinDoorObj_Rot90::SKEY));
  ASSERT_NE(made, nullptr);
  // The cast is unchecked, so it must come after the null check and relies on the key creating
  // exactly this class.
  auto& r = static_cast<WinDoorObj_Rot90&>(*made);
  EXPECT_EQ(r.value, -1);
  EXPECT_NE(r.thisSM.Obj(), nullptr);
  r.value = 5;
  MemBlock m(3);
  MemBlockWriter w(m);
  ASSERT_TRUE(r.Export(w));
  // A marker directly behind the value: if Import took more or fewer bytes than Export wrote, the
  // 9 would not come back intact.
  ASSERT_TRUE(w.WriteNext(int32_t(9)));
  MemBlockReader rd(m);
  WinDoorObj_Rot90 back;
  ASSERT_TRUE(back.Import(rd, 0));
  EXPECT_EQ(back.value, 5);
  int32_t next = 0;
  ASSERT_TRUE(rd.ReadNext(next));
  EXPECT_EQ(next, 9);
  EXPECT_EQ(rd.CalcRemaining(), 0u);
  // Three bytes are not a value.
  MemBlock shortStream(3);
  MemBlockWriter ws(shortStream);
  const uint8_t three[3] = {1, 2, 3};
  ASSERT_TRUE(ws.WriteNextRaw(three, 3));
  MemBlockReader rs(shortStream);
  // Only the failure result is checked; what the cell holds after a short read is left open.
  EXPECT_FALSE(back.Import(rs, 0));
}

class WinDoorViewTest : public LibTreeTest {};

TEST_F(WinDoorViewTest, OwnOptIChoosesTheDoorOrTheWindowPreset) {
  MakeDir(TypeDir(3) + "/W");
  WriteShape(TypeDir(3) + "/W/w.s3d", 0);
  MakeDir(TypeDir(4) + "/D");
  WriteShape(TypeDir(4) + "/D/d.s3d", 1);
  MakeTree();
  WinDoorView v;
  ASSERT_NE(v.LOptP(), nullptr);
  // A new view already points at the window preset, before any Refresh.
  EXPECT_EQ(int(v.LOptP()->LType()), 3);
  struct Step {
    int value;
    int wantType;
  };
  // The steps share one view, so their order matters: 1 selects the door, 0 the window, and other
  // values keep the last choice. That is why 7 gives 4 after the 1 but 3 after the 0.
  for (const Step s : {Step{1, 4}, Step{7, 4}, Step{0, 3}, Step{7, 3}, Step{-1, 3}, Step{1, 4}}) {
    SCOPED_TRACE("OptI " + std::to_string(s.value));
    *v.TagAt(WinDoorView::TAG_OWN_OPTI)->IntDirt() = s.value;
    // The preset is looked at only after Refresh, which follows each change of the value.
    v.Refresh();
    ASSERT_NE(v.LOptP(), nullptr);
    EXPECT_EQ(int(v.LOptP()->LType()), s.wantType);
    Shape* shape = v.ShapeDeferMP();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(int(shape->identifier.type), s.wantType);
    // Each type has a single shape file here, so the file name shows that the selection moved
    // along with the type.
    EXPECT_STREQ(v.LOptP()->File().Text(), s.wantType == 4 ? "d.s3d" : "w.s3d");
  }
}

}  // namespace win_door_opt_test
