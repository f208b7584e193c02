// The primitive option cells and the automatic curve boolean: the geometry choice and the mode
// follow the selection and the snap mode, the buttons follow both, and the cut marks are drawn
// by mode.
#include "tools/framework/AutoBool_cur.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "geometry/curves/Curs.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/MeshFixtures.h"
#include "mesh/cut/CutEdg.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"
#include "view/Ucs.h"

namespace auto_bool_cur_test {

namespace {

using V3 = Vec3<double>;

class PrimOptCells : public OptionsFixture {};

TEST_F(PrimOptCells, TagsDefaultsAndKeys) {
  PrimOpt prim;
  // Listed in tag index order, since the loop below looks each name up by its index.
  const char* names[5] = {"CurPolBoolean", "CurBoolean", "CurUcsPol", "DepthType", "Depth"};
  ASSERT_EQ(prim.tags.count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(prim.TagAt(i)->name.Text(), names[i]);
  EXPECT_EQ(prim.TagAt(PrimOpt::TAG_DEPTH_TYPE)->value.object->CellSKey(), ec_2D3D::SKEY);
  EXPECT_EQ(prim.TagAt(PrimOpt::TAG_DEPTH)->value.object->CellSKey(), DistCell::SKEY);
  // Values other than the defaults go in first, so that the zeros read after DefaultTags show a
  // reset and not an untouched cell.
  for (int i = 0; i < 4; ++i) *prim.TagAt(i)->IntM() = 3;
  static_cast<DistCell*>(prim.TagAt(PrimOpt::TAG_DEPTH)->value.object)->value = 2.5;
  prim.DefaultTags();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(prim.TagAt(i)->Int(), 0) << names[i];
  EXPECT_EQ(static_cast<DistCell*>(prim.TagAt(PrimOpt::TAG_DEPTH)->value.object)->value, 0.0);

  RectObjOpt rect;
  const char* rnames[4] = {"Mode", "OrientHV", "Prim", "ShowDim"};
  // Mode is the one tag of the rectangle options that does not start at 0.
  const int rdefaults[4] = {1, 0, 0, 0};
  ASSERT_EQ(rect.tags.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(rect.TagAt(i)->name.Text(), rnames[i]);
    EXPECT_EQ(rect.TagAt(i)->Int(), rdefaults[i]) << rnames[i];
  }
  EXPECT_EQ(rect.TagAt(RectObjOpt::TAG_MODE)->value.object->CellSKey(), ec_TRectMode::SKEY);
  EXPECT_EQ(rect.TagAt(RectObjOpt::TAG_ORIENT_HV)->value.object->CellSKey(), ec_HV::SKEY);

  ec_RefToolMode fresh;
  // A new cell starts at -1, outside its three entries 0 to 2.
  EXPECT_EQ(fresh.Int(), -1);
  EXPECT_EQ(fresh.Count(), 3);
  // The type keys are compared with literals, so a changed key fails here.
  EXPECT_EQ(PrimOpt::SKEY, 0x435952fdb3646fb2ull);
  EXPECT_EQ(RectObjOpt::SKEY, 0x72a13d273d19eae2ull);
  EXPECT_EQ(ec_RefToolMode::SKEY, 0x87be345196201e18ull);
}

TEST(PrimOptModes, StoredModesWrapIntoTheFive) {
  const int stored[] = {0, 4, 5, -5, -1, -6, 12};
  // The remainder by five is taken upwards for negative values: -1 and -6 both give 4, -5 gives 0,
  // and 12 gives 2.
  const int built[] = {0, 4, 0, 0, 4, 4, 2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(RtBoolOf(stored[i]), built[i]) << stored[i];
}

// Joins a new tool and the curve boolean to the shared primitive options. The tests set option
// tags directly, ask the boolean to refresh, and read back the tags and buttons.
class AutoBoolCur : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    tool = std::make_unique<CsTool>();
    // A plain pointer into the tool's own cells, so it has to be fetched again whenever the tool
    // is replaced.
    area = static_cast<CsArea*>(tool->TagAt(CsTool::TAG_AREA)->value.object);
    ASSERT_EQ(area->CellSKey(), CsArea::SKEY);
    // Belongs to the global options and not to the tool, so it stays valid when a test builds
    // another tool.
    prim = g_opt.object->ChildAs<PrimOpt>(Opt::TAG_PRIM);
    ASSERT_NE(prim, nullptr);
    boolean.Initialize(tool.get(), nullptr, *Tag(PrimOpt::TAG_CUR_POL_BOOLEAN), *Tag(PrimOpt::TAG_CUR_BOOLEAN),
                       *Tag(PrimOpt::TAG_CUR_UCS_POL));
  }
  void TearDown() override {
    // The tool goes while the options its buttons refer to still exist.
    tool.reset();
    OptionsFixture::TearDown();
  }
  ::Tag* Tag(int i) { return prim->TagAt(i); }
  int Get(int i) { return Tag(i)->Int(); }
  // Changes the stored value alone; the choice, the mode and the buttons are brought into line
  // when a test calls the refresh methods.
  void Set(int i, int v) { *Tag(i)->IntM() = v; }
  static void SetSnapMode(int m) { *g_opt.object->Snap()->TagAt(SnapOpt::TAG_MODE)->IntM() = m; }
  // A layer object with the selection asked for; the polygon under the work plane is always there.
  std::unique_ptr<GObj> Layer(bool curves, bool polygons) {
    auto o = std::make_unique<GObj>(store);
    // Polygon 0 of the layer, a 4 x 2 rectangle at z = 0, which RestOnPolygon picks at the inner
    // point (1,1,0). It is not a selected volume by itself.
    AddPolygon(*o, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(0, 2, 0)});
    if (curves) AddPolyline(*o, {V3(0, 0, 0), V3(1, 0, 0)});
    // As the layer's read leaves a selected polygon: a volume of it, with no cut edge yet.
    if (polygons) o->volumes.AddObject(o->polys, false, 4, nullptr);
    return o;
  }
  // Gives the work plane the world axes and the view type asked for, then ties it to polygon 0.
  // IsPolVal needs this tie as well as the option.
  void RestOnPolygon(GObj& o, int axis) {
    Ucs* u = tool->WorkUcs();
    u->cs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    u->allocated = true;
    u->axis = axis;
    u->SetObjPick(o, PolPick<double>(0, V3(1, 1, 0)));
  }

  meshfix::FaceStore store;
  std::unique_ptr<CsTool> tool;
  CsArea* area = nullptr;
  PrimOpt* prim = nullptr;
  AutoBool_cur boolean;
};

TEST_F(AutoBoolCur, ButtonsOnTheModeAndTheAreaLinked) {
  ASSERT_EQ(tool->toolButs.buttons.count, 6);
  const char* labels[6] = {"OFF", "ADD", "SLC", "SUB", "INT", "CUT"};
  // ADD and SLC share column 2 and value 1: they are two faces of the same mode, and the refresh
  // shows at most one of them. Six buttons thus cover five modes.
  const int cols[6] = {1, 2, 2, 3, 4, 5}, values[6] = {0, 1, 1, 2, 3, 4};
  for (int i = 0; i < 6; ++i) {
    const UcsBut& b = *boolean.buts[i];
    EXPECT_STREQ(b.label.Text(), labels[i]);
    EXPECT_EQ(b.row, 1);
    EXPECT_EQ(b.col, cols[i]) << labels[i];
    EXPECT_EQ(b.value, values[i]) << labels[i];
    EXPECT_EQ(b.type, 3);
    EXPECT_EQ(b.size, 0);
    // The buttons point at the option's tag itself, so pressing one and reading the option concern
    // the same value.
    EXPECT_EQ(b.tag.Obj(), Tag(PrimOpt::TAG_CUR_BOOLEAN));
  }
  EXPECT_EQ(area->TagAt(CsArea::TAG_ENABLED)->Int(), 1);
  // The area's "Pol" now reads the option: with the plane on a polygon it reports it.
  auto o = Layer(false, false);
  RestOnPolygon(*o, -1);
  // The plane already rests on the polygon here, but the option is still 0. Setting the option
  // turns the answer to true with no further call, which shows that the area reads the option's
  // own tag.
  EXPECT_FALSE(area->IsPolVal());
  Set(PrimOpt::TAG_CUR_UCS_POL, 1);
  EXPECT_TRUE(area->IsPolVal());
}

TEST_F(AutoBoolCur, ChoiceModeAndButtonsFollowTheSelection) {
  // One bit for each button, in the order of boolean.buts, so bit i stands for buts[i].
  enum { OFF = 1, ADD = 2, SLC = 4, SUB = 8, INT = 16, CUT = 32 };
  struct Case {
    bool curves, polygons;
    int snapMode;
    bool polVal;
    int axis;  // the work plane's view type; -2 no plane
    int pol, mode;          // stored before
    int wantPol, wantMode;  // after
    bool choice;            // the address of the choice is answered
    int shown;
  };
  // Curves alone force the choice to 0 and polygons alone to 1; with both selected the stored
  // choice stands, and with neither the mode becomes 0 and no button shows. Where polygons are
  // chosen, a mode without a shown button falls back to 1 under snap mode 0 and to 0 under snap
  // mode 1. For example, mode 4 under snap mode 1 ends at 0, since CUT is not offered.
  const Case cases[] = {
      {false, false, 0, false, -2, 0, 3, 0, 0, false, 0},
      {false, false, 1, false, -2, 1, 4, 1, 0, false, 0},
      {true, false, 0, false, -2, 1, 4, 0, 4, false, OFF | ADD | SUB | INT | CUT},
      {true, false, 1, true, -1, 1, 2, 0, 2, false, OFF | ADD | SUB | INT | CUT},
      {false, true, 0, false, -2, 0, 3, 1, 1, false, OFF | SLC},
      {false, true, 0, false, -2, 0, 1, 1, 1, false, OFF | SLC},
      {false, true, 1, false, -2, 0, 4, 1, 0, false, OFF | SLC | SUB | INT},
      {false, true, 1, false, -2, 0, 3, 1, 3, false, OFF | SLC | SUB | INT},
      {false, true, 1, true, -1, 0, 3, 1, 0, false, OFF | SLC},
      {false, true, 1, true, -1, 0, 1, 1, 1, false, OFF | SLC},
      {false, true, 1, true, 2, 0, 1, 1, 1, false, OFF | SLC | SUB | INT},
      {true, true, 0, false, -2, 1, 2, 1, 1, true, OFF | SLC},
      {true, true, 0, false, -2, 0, 4, 0, 4, true, OFF | ADD | SUB | INT | CUT},
      {true, true, 1, false, -2, 1, 4, 1, 0, true, OFF | SLC | SUB | INT},
  };
  const char* labels[6] = {"OFF", "ADD", "SLC", "SUB", "INT", "CUT"};
  int row = 0;
  for (const Case& c : cases) {
    // A new tool for each row, so that a work plane set in the row before does not reach this one.
    // The area pointer and the boolean are renewed with it, as both were tied to the old tool.
    tool = std::make_unique<CsTool>();
    area = static_cast<CsArea*>(tool->TagAt(CsTool::TAG_AREA)->value.object);
    boolean = AutoBool_cur();
    boolean.Initialize(tool.get(), nullptr, *Tag(PrimOpt::TAG_CUR_POL_BOOLEAN), *Tag(PrimOpt::TAG_CUR_BOOLEAN),
                       *Tag(PrimOpt::TAG_CUR_UCS_POL));
    auto o = Layer(c.curves, c.polygons);
    // For -2 the plane is left as the new tool has it, resting on nothing.
    if (c.axis != -2) RestOnPolygon(*o, c.axis);
    Set(PrimOpt::TAG_CUR_UCS_POL, c.polVal ? 1 : 0);
    SetSnapMode(c.snapMode);
    Set(PrimOpt::TAG_CUR_POL_BOOLEAN, c.pol);
    Set(PrimOpt::TAG_CUR_BOOLEAN, c.mode);
    // Checks the row's setup before the refresh: true needs both the option and a plane resting on
    // the polygon.
    ASSERT_EQ(area->IsPolVal(), c.polVal) << "row " << row;
    // Settles the choice and the mode first, since the buttons refreshed next depend on both. The
    // result is null unless curves and polygons are both selected.
    int* choice = boolean.Refresh_curpol_mode(*o);
    boolean.RefreshButtons();
    EXPECT_EQ(Get(PrimOpt::TAG_CUR_POL_BOOLEAN), c.wantPol) << "row " << row;
    EXPECT_EQ(Get(PrimOpt::TAG_CUR_BOOLEAN), c.wantMode) << "row " << row;
    EXPECT_EQ(choice != nullptr, c.choice) << "row " << row;
    if (choice) {
      // The address is that of the stored option, so a caller writing through it changes the
      // option itself.
      EXPECT_EQ(choice, Tag(PrimOpt::TAG_CUR_POL_BOOLEAN)->IntM());
    }
    EXPECT_EQ(boolean.nothingSelected, !c.curves && !c.polygons) << "row " << row;
    // The shift binds before the mask. OFF | SLC is 5, whose bits 0 and 2 show the first and third
    // buttons.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(boolean.buts[i]->shown, (c.shown >> i & 1) != 0) << "row " << row << " " << labels[i];
    ++row;
  }
}

TEST_F(AutoBoolCur, CutMarksByMode) {
  Curs shape;
  VectorArray<V3, double> pts;
  for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}) pts.Add(p, 4);
  // A closed 2 x 1 rectangle. The two cut points lie at the middle of its bottom and top sides and
  // split it into equal halves.
  shape.AddPolyLine(pts, true, -1, 1);
  VectorArray<V3, double> cuts;
  cuts.Add(V3(1, 0, 0), 2);
  cuts.Add(V3(1, 1, 0), 2);
  struct Case {
    int mode, pol;
    int col0Lines, col1Lines, points;  // lines in colours 0 and 1 (> 0 asked as "some"), cut points
  };
  // Mode 1 draws lines only with polygons chosen, mode 2 uses colour 1, mode 3 marks the cut
  // points for curves but draws lines for polygons, and mode 4 does both. The values 5 and -1 draw
  // nothing: they are not wrapped as RtBoolOf would wrap them, where -1 would become 4 and draw
  // lines and points.
  const Case cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {2, 0, 0, 1, 0}, {3, 0, 0, 0, 2},
                        {3, 1, 1, 0, 0}, {4, 0, 1, 0, 2}, {5, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    Set(PrimOpt::TAG_CUR_BOOLEAN, c.mode);
    Set(PrimOpt::TAG_CUR_POL_BOOLEAN, c.pol);
    // A new recorder for each row, so that the counts hold this row's drawing alone.
    RecordingViewport vp;
    DrawPrimCur_boolean_helpers(cuts, shape, vp);
    // Lines are checked as some or none, while the points below are counted exactly, one for each
    // cut.
    EXPECT_EQ(vp.CountLines(0) > 0, c.col0Lines > 0) << c.mode << "/" << c.pol;
    EXPECT_EQ(vp.CountLines(1) > 0, c.col1Lines > 0) << c.mode << "/" << c.pol;
    EXPECT_EQ(int(vp.pnts.size()), c.points) << c.mode << "/" << c.pol;
    for (const auto& p : vp.pnts) {
      EXPECT_EQ(p.brush, 2);
      EXPECT_EQ(p.col, 1);
    }
  }
}

}  // namespace

}  // namespace auto_bool_cur_test
