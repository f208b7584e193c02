// The area, clone and boolean-mode sub-cells of the tools and the buttons they keep.
#include "tools/framework/ToolSubCells.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/MeshFixtures.h"
#include "mesh/cut/CutEdg.h"
#include "support/SnapFixtures.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "view/Ucs.h"

namespace tool_sub_cells_test {

namespace {

using V3 = Vec3<double>;

// Drives the tool's sub-cells by writing tag values, calling Refresh, and reading back the tags
// and the buttons that land in the tool's shared button list. The fixture joins three objects: a
// tool owning the area and clone cells, an option cell whose two int tags SetPol and SetObj link
// to the area cell, and an object with one rectangle for the work plane to rest on. A button needs
// its conditions met before a Refresh makes it; later refreshes only show or hide it. The
// boolean-mode test attaches its own button set to the same tool.
class ToolSubCellsTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    tool = std::make_unique<CsTool>();
    area = new CsArea();
    cloned = new CsCloned();
    tool->AddTag("Area", area);
    tool->AddTag("Clone", cloned);
    opts = std::make_unique<HCell>();
    polOpt = opts->AddTag("Pol", new IntCell());
    objOpt = opts->AddTag("Obj", new IntCell());
    obj = std::make_unique<GObj>(store);
    AddPolygon(*obj, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(0, 2, 0)});
  }
  // The tool goes first: by now its area cell may be linked to tags in opts, and its work plane
  // may hold a pick on obj.
  void TearDown() override {
    tool.reset();
    opts.reset();
    obj.reset();
    OptionsFixture::TearDown();
  }
  // The work plane set and resting on the rectangle.
  void RestOnPolygon() {
    Ucs* u = tool->WorkUcs();
    // With world axes and a zero origin, plane coordinates equal world x and y, so box corners can
    // be compared with world points directly.
    u->cs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    u->allocated = true;
    // Polygon 0 is the 4 x 2 rectangle from SetUp, and (1, 1, 0) lies inside it.
    u->SetObjPick(*obj, PolPick<double>(0, V3(1, 1, 0)));
  }
  // The pointer is used unchecked, so the tag must hold an int. The cell reacts at its next
  // Refresh, not here.
  static void Set(Tag& t, int v) { *t.IntDirt() = v; }

  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  std::unique_ptr<CsTool> tool;
  std::unique_ptr<HCell> opts;
  // Raw pointers into cells handed to AddTag: they are valid only while the tool or opts lives and
  // are not deleted here.
  CsArea* area = nullptr;
  CsCloned* cloned = nullptr;
  Tag* polOpt = nullptr;
  Tag* objOpt = nullptr;
};

TEST_F(ToolSubCellsTest, FreshCellsAndKeys) {
  EXPECT_EQ(area->tags.count, 3);
  EXPECT_EQ(area->TagAt(CsArea::TAG_ENABLED)->Int(), 0);
  EXPECT_TRUE(area->tags.items[CsArea::TAG_POL]->IsExTag());
  EXPECT_TRUE(area->tags.items[CsArea::TAG_OBJ]->IsExTag());
  EXPECT_EQ(cloned->TagAt(CsCloned::TAG_COUNT)->Int(), 1);
  EXPECT_EQ(cloned->TagAt(CsCloned::TAG_CLONED)->Int(), 0);
  int scratch = 0;
  // The lookup is case-sensitive, and an unknown name gives -1.
  EXPECT_EQ(CsCloned::StatTagFind945("Count", scratch), CsCloned::TAG_COUNT);
  EXPECT_EQ(CsCloned::StatTagFind945("count", scratch), -1);
  EXPECT_EQ(area->OwnerTool(), tool.get());
  EXPECT_EQ(cloned->OwnerTool(), tool.get());
  for (unsigned long long key : {CsArea::SKEY, CsCloned::SKEY, ec_2D3D::SKEY, ec_HV::SKEY}) {
    // The caller owns the cell that the factory returns, hence the unique_ptr. Reading the key
    // back ties each registered key to the right class.
    std::unique_ptr<Cell> c(Cell::CreateByKey(key));
    ASSERT_NE(c, nullptr) << std::hex << key;
    EXPECT_EQ(c->CellSKey(), key);
  }
  ec_2D3D depth;
  ec_HV hv;
  EXPECT_EQ(depth.Int(), -1);
  EXPECT_EQ(depth.Count(), 2);
  EXPECT_EQ(hv.Int(), -1);
  EXPECT_EQ(hv.Count(), 2);
}

TEST_F(ToolSubCellsTest, AreaButtonsOnlyOnAPickedPolygonAndObjWins) {
  area->SetPol(*polOpt);
  area->SetObj(*objOpt);
  Set(*area->TagAt(CsArea::TAG_ENABLED), 1);
  // Enabled and linked, but the work plane has no pick yet, so this refresh must make nothing.
  area->Refresh();
  EXPECT_EQ(area->polBut.Obj(), nullptr) << "no picked polygon, no buttons";
  EXPECT_FALSE(area->IsPick());

  RestOnPolygon();
  tool->planeBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(6, 1));
  // None of the cell's own tags changed since the last Refresh, only the work plane and the plane
  // box, so it is marked dirty by hand.
  area->Dirty();
  area->Refresh();
  ASSERT_NE(area->polBut.Obj(), nullptr);
  ASSERT_NE(area->objBut.Obj(), nullptr);
  EXPECT_EQ(tool->toolButs.buttons.count, 2);
  EXPECT_TRUE(area->polBut->shown);
  EXPECT_EQ(area->polBut->col, 1);
  EXPECT_EQ(area->objBut->col, 3);
  // Anchored at the upper corner of the area box grown by the plane box.
  ASSERT_NE(area->polBut->hnd.Obj(), nullptr);
  // The x comes from the plane box (6 against the rectangle's 4), the y from the rectangle (2
  // against the box's 1).
  EXPECT_EQ(area->polBut->hnd->pos, V3(6, 2, 0));

  // Both options on at once is a conflict that Refresh settles by writing 0 back into the linked
  // Pol tag.
  Set(*polOpt, 1);
  Set(*objOpt, 1);
  area->Dirty();
  area->Refresh();
  EXPECT_EQ(polOpt->Int(), 0) << "obj wins";
  EXPECT_EQ(objOpt->Int(), 1);
  EXPECT_TRUE(area->IsObjVal());
  EXPECT_FALSE(area->IsPolVal());

  Set(*objOpt, 0);
  Set(*polOpt, 1);
  area->Refresh();
  EXPECT_EQ(polOpt->Int(), 1);
  EXPECT_TRUE(area->IsPolVal());
  EXPECT_FALSE(area->IsObjVal());

  // Disabling hides the buttons but keeps them, so both can still be dereferenced.
  Set(*area->TagAt(CsArea::TAG_ENABLED), 0);
  area->Refresh();
  EXPECT_FALSE(area->polBut->shown);
  EXPECT_FALSE(area->objBut->shown);
  EXPECT_FALSE(area->IsPolVal()) << "disabled";
  // There is no Refresh after this write: IsObjVal has to check Enabled itself rather than rely on
  // the option having been cleared.
  Set(*objOpt, 1);
  EXPECT_FALSE(area->IsObjVal()) << "disabled";
  EXPECT_EQ(tool->toolButs.buttons.count, 2) << "made once";
}

TEST_F(ToolSubCellsTest, AreaWithoutLinksMakesNoButton) {
  // Everything but SetPol and SetObj is in place here, so the missing links alone must stop the
  // buttons. IsPolVal must also cope with an unlinked option.
  RestOnPolygon();
  Set(*area->TagAt(CsArea::TAG_ENABLED), 1);
  area->Refresh();
  EXPECT_EQ(tool->toolButs.buttons.count, 0);
  EXPECT_FALSE(area->IsPolVal());
}

TEST_F(ToolSubCellsTest, CloneCountAndButtons) {
  Tag& count = *cloned->TagAt(CsCloned::TAG_COUNT);
  Tag& on = *cloned->TagAt(CsCloned::TAG_CLONED);
  Set(count, 0);
  cloned->Refresh();
  EXPECT_EQ(count.Int(), 0) << "a disabled cell leaves the count";

  Set(*cloned->TagAt(CsCloned::TAG_ENABLED), 1);
  // Once enabled, Refresh raises the count to at least 1, so 0 becomes 1.
  Set(count, 0);
  cloned->Refresh();
  EXPECT_EQ(count.Int(), 1);
  EXPECT_EQ(cloned->minusBut.Obj(), nullptr) << "made when Cloned changes";

  // Enabling was not enough. The minus and plus buttons are made by the first refresh that sees
  // Cloned change.
  Set(on, 1);
  cloned->Refresh();
  ASSERT_NE(cloned->minusBut.Obj(), nullptr);
  ASSERT_NE(cloned->plusBut.Obj(), nullptr);
  EXPECT_EQ(cloned->minusBut->type, 2);
  EXPECT_EQ(cloned->plusBut->type, 1);
  EXPECT_TRUE(cloned->minusBut->shown);
  EXPECT_TRUE(cloned->plusBut->shown);
  Set(on, 0);
  cloned->Refresh();
  EXPECT_FALSE(cloned->minusBut->shown) << "hidden while not cloned";
  EXPECT_FALSE(cloned->plusBut->shown);
  EXPECT_EQ(tool->toolButs.buttons.count, 2) << "made once";
  // The lower limit holds with Cloned off too, as it depends only on Enabled: -4 becomes 1.
  Set(count, -4);
  cloned->Refresh();
  EXPECT_EQ(count.Int(), 1);
}

TEST_F(ToolSubCellsTest, BooleanModeButtons) {
  Tag* modeTag = opts->AddTag("Mode", new IntCell());
  // The raw pointer is kept so that the loop below can change the value in place.
  DblCell* valueCell = new DblCell();
  SSlave<Tag> valueTag;
  valueTag = opts->AddTag("Value", valueCell);
  AutoBool_pol boolean;
  boolean._Initialize(tool.get(), *modeTag, valueTag);
  ASSERT_EQ(tool->toolButs.buttons.count, 5);
  const char* labels[5] = {"OFF", "ADD", "SLC", "SUB", "INT"};
  // ADD and SLC both stand for mode 1, so the mode alone cannot tell them apart; the Value tag
  // decides which of the two is shown.
  const int values[5] = {0, 1, 1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(boolean.buts[i]->label.Text(), labels[i]);
    EXPECT_EQ(boolean.buts[i]->value, values[i]) << labels[i];
    EXPECT_EQ(boolean.buts[i]->type, 3) << labels[i];
  }
  // They can share a column because at most one of them is visible: SLC at value 0, ADD at 0.5.
  EXPECT_EQ(boolean.buts[AutoBool_pol::BUT_ADD]->col, boolean.buts[AutoBool_pol::BUT_SLC]->col);

  // The polyline gives the object a curve. With polygons only, RefreshButtons would hide all five,
  // as the last part shows.
  AddPolyline(*obj, {V3(0, 0, 0), V3(1, 0, 0)});
  struct Case {
    double value;
    bool enable, add, slc, others;
  };
  for (const Case& c : {Case{0.0, true, false, true, true}, Case{0.5, true, true, false, true},
                        Case{0.5, false, false, false, false}}) {
    valueCell->value = c.value;
    boolean.RefreshButtons(obj.get(), c.enable);
    EXPECT_EQ(boolean.buts[AutoBool_pol::BUT_ADD]->shown, c.add) << c.value;
    EXPECT_EQ(boolean.buts[AutoBool_pol::BUT_SLC]->shown, c.slc) << c.value;
    for (int i : {AutoBool_pol::BUT_OFF, AutoBool_pol::BUT_SUB, AutoBool_pol::BUT_INT})
      EXPECT_EQ(boolean.buts[i]->shown, c.others) << c.value << " " << labels[i];
  }

  // Without curves and cut edges the mode is forced off and everything hides, whatever enable says.
  *modeTag->IntM() = 2;
  // A second object is needed because the fixture's obj already has a curve. Mode 2 must drop to 0
  // here although enable is true.
  meshfix::FaceStore bare;
  GObj polygonsOnly(bare);
  AddPolygon(polygonsOnly, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  boolean.RefreshButtons(&polygonsOnly, true);
  EXPECT_EQ(modeTag->Int(), 0);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(boolean.buts[i]->shown) << labels[i];
}

TEST_F(ToolSubCellsTest, ToolButtonsAreOwnedAndHoldTheHostsHandle) {
  Tag& fix = *tool->TagAt(BTool::TAG_FIX);
  // The first two arguments come back as row and column. b only refers to the button, so it reads
  // null once the tool has deleted it.
  SSlave<UcsBut> b = tool->AddBToolButton(2, 4, 0, 0, 0, "FIX", fix);
  ASSERT_NE(b.Obj(), nullptr);
  EXPECT_TRUE(b->shown);
  EXPECT_EQ(b->owner.Obj(), tool.get());
  EXPECT_EQ(b->row, 2);
  EXPECT_EQ(b->col, 4);
  // These handles live on the stack and are still alive when the tool is deleted below.
  Hnd h1(V3(), 0), h2(V3(), 1);
  tool->hnds.AddEmptyM(2) = &h1;
  tool->hnds.AddEmptyM(2) = &h2;
  tool->hnd = &h1;
  EXPECT_EQ(tool->HndCount(), 2);
  // Both handles stay in the list, yet the count drops from 2 to 1 while a button is selected and
  // hnd is set.
  tool->toolButs.selected = 0;
  EXPECT_EQ(tool->HndCount(), 1) << "a tool button is pressed";
  // TearDown's own reset then finds an empty pointer and does nothing.
  tool.reset();
  EXPECT_EQ(b.Obj(), nullptr) << "deleted with the tool";
}

}  // namespace

}  // namespace tool_sub_cells_test
