// The rectangle, polygon and line roof objects: their tags, defaults and rename rules, their
// links to the options and their inputs, the rebuild from the inputs, and the three panel
// descriptions with their conditions.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../construction/ToolHarness.h"
#include "../primitives/PrimPolysChecks.h"
#include "RoofMeshCheck.h"
#include "cells/ByteImage.h"
#include "cells/EnumCells.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/TCirMode.h"
#include "math/Angles.h"
#include "options/Opt.h"
#include "support/DescribingPanel.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/roofs/LineRoofObj.h"
#include "tools/roofs/NGonRoofObj.h"
#include "tools/roofs/RectRoofObj.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"

namespace roof_obj_test {

namespace {

using V3 = Vec3<double>;

// Tag names in tag order, so comparing the whole list also pins the index of each tag.
std::vector<std::string> Names(const HCell& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.tags.count; ++i) v.push_back(c.TagAt(i)->name.Text());
  return v;
}

// The index must be that of a double tag, as the cell is read without a check.
double Dbl(const HCell* c, int i) { return TagValueAs<DblCell>(*c, i)->value; }
void SetDbl(HCell* c, int i, double v) {
  TagValueAs<DblCell>(*c, i)->value = v;
  // The value is written straight into the cell, so the tag has to be marked dirty by hand.
  c->TagAt(i)->Dirty();
}
void SetInt(HCell* c, int i, int v) {
  *c->TagAt(i)->IntM() = v;
  c->TagAt(i)->Dirty();
}

// The roof objects over the options, their inputs driven in the stand-in host's top view.
class RoofObjects : public constrtest::ToolHarness {
 protected:
  // The roofs are destroyed before the base class tears down, while what the harness set up is
  // still there.
  void TearDown() override {
    rect.reset();
    ngon.reset();
    line.reset();
    ToolHarness::TearDown();
  }
  // A test has to point this at the input of its own roof before the first Press; it is null until
  // then.
  CsTool& Driven() override { return *driven; }
  template <class T>
  std::unique_ptr<T> Make() {
    // The cast holds because the key asked for is T's own. Defaults come first and IniObj after
    // them, and the options are taken over on the way, so a test that wants other settings writes
    // them into the options before calling this.
    std::unique_ptr<T> o(static_cast<T*>(Cell::CreateByKey(T::SKEY)));
    EXPECT_NE(o, nullptr);
    o->DefaultTags();
    o->IniObj();
    return o;
  }
  // The live settings cell inside the global options, not a copy: what a test writes here is what
  // the next Make picks up.
  static HCell* OptChild(int i) { return TagValueAs<HCell>(*g_opt.object, i); }

  CsTool* driven = nullptr;
  std::unique_ptr<RectRoofObj> rect;
  std::unique_ptr<NGonRoofObj> ngon;
  std::unique_ptr<LineRoofObj> line;
};

}  // namespace

TEST_F(RoofObjects, TagsNamesAndFixedAnswers) {
  // One row per roof class: the name of its input tag, its static tag lookup, and the keys
  // expected of the input and of the data cell.
  struct Case {
    std::unique_ptr<GObj> obj;
    const char* tool;
    int (*find)(const char*);
    unsigned long long toolKey, dataKey;
  };
  Case cases[] = {
      {std::unique_ptr<GObj>(new RectRoofObj()), "RecT", &RectRoofObj::StatTagFind, RectTool::SKEY, RectRoofObjOpt::SKEY},
      {std::unique_ptr<GObj>(new NGonRoofObj()), "CirT", &NGonRoofObj::StatTagFind, CircTool::SKEY, NGonRoofObjOpt::SKEY},
      {std::unique_ptr<GObj>(new LineRoofObj()), "NetT", &LineRoofObj::StatTagFind, NetTool::SKEY, LineRoofObjOpt::SKEY},
  };
  for (Case& c : cases) {
    GObj& o = *c.obj;
    // The three classes share this layout except for the name at index 3, which is why the fixed
    // indices 3 to 6 below serve them all.
    EXPECT_EQ(Names(o), (std::vector<std::string>{"SetSuggest", "UV", "BoolOpt", c.tool, "Data", "Roof", "Pan"}))
        << o.CellName();
    EXPECT_EQ(o.TagAt(3)->value.object->CellSKey(), c.toolKey);
    EXPECT_EQ(o.TagAt(4)->value.object->CellSKey(), c.dataKey);
    EXPECT_EQ(o.TagAt(5)->value.object->CellSKey(), RoofOpt::SKEY);
    EXPECT_EQ(c.find("Roof"), 5);
    EXPECT_EQ(c.find("Pan"), 6);
    EXPECT_EQ(c.find("BoolOpt"), 2);
    // An unknown name gives -1, since 0 is a valid index, here that of "SetSuggest".
    EXPECT_EQ(c.find("Nope"), -1);
    EXPECT_STREQ(o.StartNote(), "Create Roof");
    EXPECT_TRUE(o.IsTool());
    EXPECT_EQ(o.CSysOwner(), 0);
    EXPECT_EQ(o.Tool(), o.TagAt(3)->value.object);
    EXPECT_EQ(o.PanelM(), o.TagAt(6)->value.object);
    EXPECT_EQ(o.BaseCellSKey(), BoolObj::SKEY);
  }
  // The keys are spelt out instead of compared with SKEY, so that changing a constant fails here.
  // The first one also appears in the panel paths further down.
  EXPECT_EQ(RectRoofObj().CellSKey(), 0x135fcf577089354bull);
  EXPECT_EQ(NGonRoofObj().CellSKey(), 0xdbb55dcb169c7f01ull);
  EXPECT_EQ(LineRoofObj().CellSKey(), 0x6e369526d033835eull);
}

TEST_F(RoofObjects, OlderTopLevelTagsLandInDataAndRoof) {
  // Data of 5.5103 with the roof's settings at the top level, and the old panel.
  celltest::ByteImage rectData;
  // The leading number is the count of records that follow and has to match them. Each record
  // carries a name, a class key, its bytes and its own version.
  rectData.I32(3)
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300")
      .Record("SideSlope", DblCell::SKEY, celltest::ByteImage().F64(0.5), "5.510300")
      .Record("OrientHV", 0x87c5e7ba895239c8ull, celltest::ByteImage().I32(1), "5.510300");
  RectRoofObj oldRect;
  ASSERT_TRUE(ImportAt(oldRect, rectData, 5.5103));
  // The old tags are moved, not added: the count stays that of a new object although two of the
  // names are no longer at the top level.
  EXPECT_EQ(oldRect.tags.count, RectRoofObj::TAG_COUNT);
  // 0.5 differs from the slope of a new roof, about 0.785, so finding it here proves that the
  // value was moved.
  EXPECT_EQ(Dbl(oldRect.Roof(), RoofOpt::TAG_SIDE_SLOPE), 0.5);
  EXPECT_EQ(oldRect.Data()->TagAt(RectRoofObjOpt::TAG_ORIENT_HV)->Int(), 1);

  celltest::ByteImage ngonData;
  // Both of these belong to the polygon roof itself, so they go to its data cell and not to the
  // shared roof settings.
  ngonData.I32(2)
      .Record("Sides", IntCell::SKEY, celltest::ByteImage().I32(5), "5.510300")
      .Record("TipEdge", ec_RoofTipEdge::SKEY, celltest::ByteImage().I32(1), "5.510300");
  NGonRoofObj oldNGon;
  ASSERT_TRUE(ImportAt(oldNGon, ngonData, 5.5103));
  EXPECT_EQ(oldNGon.Data()->TagAt(NGonRoofObjOpt::TAG_SIDES)->Int(), 5);
  EXPECT_EQ(oldNGon.Data()->TagAt(NGonRoofObjOpt::TAG_TIP_EDGE)->Int(), 1);

  celltest::ByteImage lineData;
  lineData.I32(1).Record("Type", ec_RoofType::SKEY, celltest::ByteImage().I32(2), "5.510300");
  LineRoofObj oldLine;
  ASSERT_TRUE(ImportAt(oldLine, lineData, 5.5103));
  EXPECT_EQ(oldLine.Roof()->TagAt(RoofOpt::TAG_TYPE)->Int(), 2);

  // The rules by name and by name and class: 2018.1 data is not matched.
  struct Rule {
    GObj* obj;
    const char* name;
    unsigned long long key;
    int entry;
  };
  // The entry is the position in the class's own rule table, so one name can differ between
  // classes: "BackSlope" is 7 for the rectangle and 6 for the line. The last row is a name that
  // the line roof has no rule for, hence -1.
  for (const Rule& r : {Rule{&oldRect, "Pan", ObjPanel::SKEY, 1}, Rule{&oldRect, "OrientHV", 0x87c5e7ba895239c8ull, 2},
                        Rule{&oldRect, "BackSlope", DblCell::SKEY, 7}, Rule{&oldNGon, "Sides", IntCell::SKEY, 3},
                        Rule{&oldNGon, "SideSlope", DblCell::SKEY, 4}, Rule{&oldLine, "Type", ec_RoofType::SKEY, 2},
                        Rule{&oldLine, "BackSlope", DblCell::SKEY, 6}, Rule{&oldLine, "OrientHV", 0, -1}}) {
    EXPECT_EQ(r.obj->LegacyTagFindByVerName(5.5103, r.name, LEGACY_ANY_DELTA), r.entry) << r.name;
    // The row that expects -1 has no class key to try, so the lookups by key are left out for it.
    if (r.entry > 0) {
      EXPECT_EQ(r.obj->LegacyTagFindByVerNameKey(5.5103, r.name, r.key, LEGACY_ANY_DELTA), r.entry) << r.name;
      // IntCell's key plus 1 is the key of none of these rules, so the name matches, the class
      // does not, and the answer has to be -1.
      EXPECT_EQ(r.obj->LegacyTagFindByVerNameKey(5.5103, r.name, IntCell::SKEY + 1, LEGACY_ANY_DELTA), -1) << r.name;
    }
    EXPECT_EQ(r.obj->LegacyTagFindByVerName(2018.1, r.name, LEGACY_ANY_DELTA), -1) << r.name;
  }
  // Entry 0 is a real match, so callers must test for -1 and not for zero.
  EXPECT_EQ(oldRect.LegacyTagFindByVerName(5.5, "ParentName", LEGACY_ANY_DELTA), 0);

  // The same tags in 2018.1 data are not moved.
  RectRoofObj newer;
  celltest::ByteImage newerData;
  newerData.I32(1).Record("SideSlope", DblCell::SKEY, celltest::ByteImage().F64(0.5), "2018.100000");
  ImportAt(newer, newerData, 2018.1);
  // The slope is still pi / 4, that of a new roof, and not the 0.5 in the data.
  EXPECT_EQ(Dbl(newer.Roof(), RoofOpt::TAG_SIDE_SLOPE), 0.7853981633974483);
}

TEST_F(RoofObjects, RectangleRoofFromTheDrawnRectangle) {
  // Type 1 is "Hipped" in the panel's list. It has to be in the options before Make, which copies
  // it into the new roof.
  SetInt(OptChild(Opt::TAG_ROOF), RoofOpt::TAG_TYPE, 1);
  rect = Make<RectRoofObj>();
  EXPECT_EQ(rect->Roof()->TagAt(RoofOpt::TAG_TYPE)->Int(), 1) << "the options' roof settings";
  EXPECT_EQ(rect->RecT()->Mode(), 1) << "the input's mode is \"Data\"'s";
  driven = rect->RecT();
  // Not drawn yet: nothing.
  EXPECT_FALSE(rect->AllocRectRoof());
  // A failed build leaves the mesh empty, so nothing half made can be drawn.
  EXPECT_EQ(rect->polys.pols.count, 0);

  Press(V3(0, 0, 0));
  // Mode 1 is "Corner", so the drag runs from one corner to the opposite one and gives 4 by 2.
  Drag(V3(4, 0, -2));
  Release();
  // The two end slopes are prepared differently: the front one gets a wrong value that the rebuild
  // must replace, while the back one keeps the right value and loses its dirty flag, so that a
  // needless write would show.
  SetDbl(rect->Roof(), RoofOpt::TAG_FRONT_SLOPE, 0.3);
  rect->Roof()->TagAt(RoofOpt::TAG_BACK_SLOPE)->flags &= ~Tag::FLAG_DIRTY;
  rect->ResetGeom();
  ASSERT_TRUE(rect->AllocRectRoof());
  // Four slopes and the underside.
  EXPECT_EQ(rect->polys.pols.count, 5);
  // The volume below means something only for a closed shell. Half the width of 2 at 45 degrees
  // gives height 1, so the wedge holds 2 * 1 / 6 * (8 + 2) = 10 / 3. The minus is needed because
  // the shell's winding makes the signed volume negative.
  EXPECT_EQ(rooftest::ClosedShellFault(rect->polys), "");
  // Hipped 4 x 2 at 45 degrees: set-backs 1, ridge 2.
  EXPECT_NEAR(-prim_polys_checks::SignedVolume(rect->polys), 2 * 1 / 6.0 * (2 * 4 + 2), 1e-9);
  // With the custom switch off, the build writes the main slope over the 0.3 set above.
  EXPECT_EQ(Dbl(rect->Roof(), RoofOpt::TAG_FRONT_SLOPE), kPi / 4) << "without its own end slopes";
  EXPECT_TRUE(rect->Roof()->TagAt(RoofOpt::TAG_FRONT_SLOPE)->IsDirty());
  EXPECT_FALSE(rect->Roof()->TagAt(RoofOpt::TAG_BACK_SLOPE)->IsDirty()) << "already equal";

  // A width of 0: false and nothing.
  SetDbl(rect->RecT()->SizeRec(), RectToolSize::TAG_X, 0);
  rect->ResetGeom();
  EXPECT_FALSE(rect->AllocRectRoof());
  // The five polygons of the build before must be gone too.
  EXPECT_EQ(rect->polys.pols.count, 0);
}

TEST_F(RoofObjects, PolygonRoofFromTheDrawnCircle) {
  // The options are changed before Make, so that both the side count and the input mode can be
  // seen to arrive in the new roof.
  SetInt(OptChild(Opt::TAG_NGON_ROOF), NGonRoofObjOpt::TAG_SIDES, 6);
  SetInt(OptChild(Opt::TAG_NGON_ROOF), NGonRoofObjOpt::TAG_MODE, 1);
  ngon = Make<NGonRoofObj>();
  EXPECT_EQ(ngon->CirT()->Mode(), 1) << "the input's mode is \"Data\"'s";
  EXPECT_EQ(ngon->Data()->TagAt(NGonRoofObjOpt::TAG_SIDES)->Int(), 6);
  driven = ngon->CirT();
  EXPECT_FALSE(ngon->AllocNGonRoof());
  Press(V3(0, 0, 0));
  Drag(V3(2, 0, 0));
  Release();
  ngon->ResetGeom();
  ASSERT_TRUE(ngon->AllocNGonRoof());
  // Six corners and the tip make 7 points; six triangles and the base make 7 polygons. Both counts
  // follow from the 6 sides set above.
  EXPECT_EQ(ngon->polys.pnts.Count(), 7);
  EXPECT_EQ(ngon->polys.pols.count, 7);
  EXPECT_EQ(rooftest::ClosedShellFault(ngon->polys), "");
}

TEST_F(RoofObjects, LineRoofFromTheDrawnChain) {
  SetDbl(OptChild(Opt::TAG_LINE_ROOF), LineRoofObjOpt::TAG_WIDTH, 2);
  line = Make<LineRoofObj>();
  driven = line->NetT();
  EXPECT_EQ(line->NetT()->Width(), 2) << "the band's width is the options'";
  // Side 2 is "Center" in the panel's list: the band lies half to each side of the chain.
  EXPECT_EQ(line->NetT()->Side(), 2);
  EXPECT_FALSE(line->AllocLineRoof()) << "no chain";

  // Three clicks give two segments, 4 long and then 3 long, meeting at a right angle.
  for (const V3& p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, -3)}) {
    Press(p);
    Release();
  }
  // A wrong value, which the build must replace with the main slope, as for the rectangle.
  SetDbl(line->Roof(), RoofOpt::TAG_BACK_SLOPE, 1.0);
  line->ResetGeom();
  ASSERT_TRUE(line->AllocLineRoof());
  EXPECT_EQ(Dbl(line->Roof(), RoofOpt::TAG_BACK_SLOPE), kPi / 4);
  const int points = line->polys.pnts.Count();
  // Three points for each of the three chain points: the first six lie on the eaves and the last
  // three on the ridge. An ASSERT, because the loops below index up to 8.
  ASSERT_EQ(points, 9);
  EXPECT_EQ(rooftest::ClosedShellFault(line->polys), "");
  // On the drawing plane, rising along its z as the rectangle roof does (and wound as it is): a
  // band of section 1 along a middle line of 4 + 3.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(line->polys.pnts.Pos(i).z, 0) << i;
  // Half the width of 2 at 45 degrees rises by 1.
  for (int i = 6; i < 9; ++i) EXPECT_NEAR(line->polys.pnts.Pos(i).z, 1, 1e-12) << i;
  // The section is a triangle of 2 * 1 / 2 = 1, and 1 * (4 + 3) = 7. It is negative because of the
  // same winding as the rectangle roof's.
  EXPECT_NEAR(prim_polys_checks::SignedVolume(line->polys), -7, 1e-9);

  // The side buttons write into "Data"; a left band lies where the wall's left row does, left of
  // the chain's travel in the drawing plane.
  SetInt(line->Data(), LineRoofObjOpt::TAG_SIDE, 0);
  // The input sees the new side at once, before any rebuild.
  EXPECT_EQ(line->NetT()->Side(), 0);
  line->ResetGeom();
  ASSERT_TRUE(line->AllocLineRoof());
  VectorArray<V3, double> chain;
  // The chain is fetched in the drawing plane's coordinates, the ones the mesh points are in, so
  // the two can be subtracted.
  ASSERT_TRUE(line->NetT()->ExportChainCS(chain, nullptr, nullptr, nullptr));
  const V3 along = chain.items[1] - chain.items[0];
  // The direction turned a quarter counterclockwise: (4, 0) becomes (0, 4).
  const V3 leftOf(-along.y, along.x, 0);
  // Point 6 is the first ridge point. Over a centred band it would lie right above the chain and
  // the product would be 0, so the strict comparison tells the two apart.
  const V3 ridge0 = line->polys.pnts.Pos(6);
  EXPECT_GT((ridge0 - chain.items[0]).Dot(leftOf), 0) << "the ridge lies over the left band";

  // Locked: the first point repeats, a ring without end triangles.
  line->NetT()->Close();
  line->ResetGeom();
  ASSERT_TRUE(line->AllocLineRoof());
  EXPECT_EQ(rooftest::ClosedShellFault(line->polys), "");
  // The count of 9 was taken from the open chain: 9 / 3 = 3 chain points, which make three
  // segments once closed. Two slopes each and one more polygon give 7.
  EXPECT_EQ(line->polys.pols.count, 2 * (points / 3) + 1);
}

// ---- the static panel descriptions ----

namespace {

// The calls between the shared head (snap and boolean sections) and the UV section, as
// "kind:label".
std::vector<std::string> OwnCalls(const panelfix::DescribingPanel& p) {
  // The shared sections are described afresh here, so a change to them needs no change to the
  // lists expected below. The order, snap before boolean, must match that of the roof panels.
  panelfix::DescribingPanel head, tail;
  s_PanGenHelper g0(head), g1(tail);
  Ucs::AddSnapPanel(head, g0, true, true);
  BoolObj::AddPanel(head, g0);
  GObj::AddUvPanel(tail, g1);
  std::vector<std::string> out;
  // The head is compared call by call, while the tail is used only for its length.
  for (size_t i = 0; i < head.calls.size(); ++i) EXPECT_EQ(p.calls[i].kind + p.calls[i].label, head.calls[i].kind + head.calls[i].label);
  // Written as a sum because the sizes are unsigned, and a subtraction would wrap round if the
  // panel had fewer calls than the tail.
  for (size_t i = head.calls.size(); i + tail.calls.size() < p.calls.size(); ++i)
    out.push_back(p.calls[i].kind + ":" + p.calls[i].label);
  return out;
}

}  // namespace

TEST_F(RoofObjects, PanelDescriptionsInOrder) {
  struct Case {
    void (*describe)(NumPanel&, s_PanGenHelper&);
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {&DescribeRectRoofObjPanel,
       {"group:Roof", "enum:", "dbl:Slope", "bool:Custom Front-Back", "dbl:Front Slope", "dbl:Back Slope",
        "group:Tool", "enum:", "popupcell:", "dbl:Width", "dbl:Height", "sep:", "bool:Show Dimension"}},
      {&DescribeNGonRoofObjPanel,
       {"group:Roof", "enum:", "int:Sides", "dbl:Slope", "group:Tool", "enum:", "dbl:Radius A", "dbl:Radius B", "sep:",
        "bool:Show Dimension"}},
  };
  for (const Case& c : cases) {
    panelfix::DescribingPanel p;
    s_PanGenHelper gen(p);
    c.describe(p, gen);
    EXPECT_EQ(OwnCalls(p), c.calls);
    for (const auto& call : p.calls) {
      // The bars make the search match whole labels: "Radius" alone is not found in "Radius A".
      // Other numbers, such as those of the shared sections, are passed over.
      const std::string own = "|Slope|Front Slope|Back Slope|Width|Height|Radius A|Radius B|";
      if (call.kind != "dbl" || own.find("|" + call.label + "|") == std::string::npos) continue;
      EXPECT_EQ(call.min, 0) << call.label;
      // Unit 2 rows are angles and stop at pi / 2; unit 1 rows have no upper limit but that of the
      // type.
      if (call.unit == 2) EXPECT_EQ(call.max, 1.5707963267948966) << call.label;
      if (call.unit == 1) EXPECT_EQ(call.max, DBL_MAX) << call.label;
    }
  }
  // The line roof's: the roof group, the band, the chain's section between separators, the switches.
  panelfix::DescribingPanel chain, p;
  s_PanGenHelper gc(chain), gen(p);
  // The chain's section is recorded from its own source and spliced into the expected list, so
  // that it is not spelt out twice.
  NetTool::AddChainPanel(chain, gc);
  DescribeLineRoofObjPanel(p, gen);
  std::vector<std::string> want = {"group:Roof", "enum:", "dbl:Slope", "bool:Custom Front-Back", "dbl:Front Slope",
                                   "dbl:Back Slope", "group:Tool", "enum:", "dbl:Width", "sep:", "group:Tool"};
  for (const auto& call : chain.calls) want.push_back(call.kind + ":" + call.label);
  for (const char* s : {"sep:", "bool:Show Distance", "bool:Show Angle"}) want.push_back(s);
  EXPECT_EQ(OwnCalls(p), want);

  panelfix::DescribingPanel r, n;
  s_PanGenHelper gr(r), gn(n);
  DescribeRectRoofObjPanel(r, gr);
  DescribeNGonRoofObjPanel(n, gn);
  // The choice list is the call right after its group's heading, and as its label is empty it can
  // be found only by that position.
  const int type = r.Find("Roof", "group") + 1, mode = r.Find("Tool", "group") + 1;
  // The order is the meaning: a choice is stored as its position, so 1 is "Hipped". Reordering the
  // items would change what stored roofs show.
  EXPECT_EQ(r.calls[type].items, (std::vector<std::string>{"Gabled", "Hipped", "Side"}));
  EXPECT_EQ(r.calls[type].path, "RectRoofObj(135fcf577089354b)->Roof(a1f1e5ab22bc86d9)->Type(f82a4af6b365889f)");
  EXPECT_EQ(r.calls[mode].items, (std::vector<std::string>{"Center", "Corner", "Rotate"}));
  // The width is bound to the roof's own data, whereas the polygon roof's radii below are bound to
  // the input tool itself.
  EXPECT_EQ(r.calls[r.Find("Width", "dbl")].path,
            "RectRoofObj(135fcf577089354b)->Data(483311a0fc63a732)->Size(61300ef98eeb8bca)->X(c192119123276a27)");
  const int sides = n.Find("Sides", "int");
  // Fewer than three sides enclose no area.
  EXPECT_EQ(n.calls[sides].min, 3);
  EXPECT_EQ(n.calls[sides].max, INT_MAX);
  EXPECT_EQ(n.calls[n.Find("Tool", "group") + 1].items,
            (std::vector<std::string>{"Radius", "Diameter", "3 points", "Elliptic"}));
  EXPECT_EQ(n.calls[n.Find("Radius B", "dbl")].path,
            "CircTool(162b9400784276bc)->Size(349eed6e7eb7f77)->RadiusB(c192119123276a27)");
  const int side = p.Find("Tool", "group") + 1;
  // These positions are the side values used in the line roof test, 0 for left and 2 for centred.
  EXPECT_EQ(p.calls[side].items, (std::vector<std::string>{"Left", "Right", "Center"}));
  EXPECT_EQ(p.calls[side].path, "NetTool(ee7a389c9cc9edae)->Side(8c996939f313b6db)");
}

TEST_F(RoofObjects, PanelConditions) {
  rect = std::make_unique<RectRoofObj>();
  line = std::make_unique<LineRoofObj>();
  ngon = std::make_unique<NGonRoofObj>();
  panelfix::DescribingPanel pr, pl, pn;
  // The roots tell a panel which object a path starts from. The polygon roof needs two, since its
  // radius paths start at the circle tool and not at the roof.
  pr.AddTagsRootPath(*rect, ROOT_PATH_DATA);
  pl.AddTagsRootPath(*line, ROOT_PATH_DATA);
  pn.AddTagsRootPath(*ngon, ROOT_PATH_DATA);
  pn.AddTagsRootPath(*ngon->CirT(), ROOT_PATH_DATA);
  s_PanGenHelper gr(pr), gl(pl), gn(pn);
  DescribeRectRoofObjPanel(pr, gr);
  DescribeLineRoofObjPanel(pl, gl);
  DescribeNGonRoofObjPanel(pn, gn);
  struct Case {
    int type, cust;
    bool custOn, endsOn;
  };
  // The custom switch is on for types other than 0, and the end slopes need that and the switch
  // set. The row 0, 1 shows that a switch left set under type 0 does not enable them.
  for (const Case& c : {Case{0, 0, false, false}, Case{0, 1, false, false}, Case{1, 0, true, false},
                        Case{1, 1, true, true}, Case{2, 1, true, true}, Case{2, 0, true, false}}) {
    // The panels were described once, before the loop, so the conditions must be worked out anew
    // at each query and not stored.
    for (auto [obj, p] : {std::pair<GObj*, panelfix::DescribingPanel*>{rect.get(), &pr}, {line.get(), &pl}}) {
      HCell* roof = TagValueAs<HCell>(*obj, 5);
      SetInt(roof, RoofOpt::TAG_TYPE, c.type);
      SetInt(roof, RoofOpt::TAG_CUST_FRONT_BACK, c.cust);
      const std::string what = std::string(obj->CellName()) + " type " + std::to_string(c.type) + " cust " +
                               std::to_string(c.cust);
      EXPECT_EQ(p->Enabled(p->Find("Custom Front-Back", "bool")), c.custOn) << what;
      EXPECT_EQ(p->Enabled(p->Find("Front Slope", "dbl")), c.endsOn) << what;
      EXPECT_EQ(p->Enabled(p->Find("Back Slope", "dbl")), c.endsOn) << what;
      EXPECT_TRUE(p->Enabled(p->Find("Slope", "dbl"))) << what;
    }
  }
  for (int mode : {0, 1, 2, 3}) {
    SetInt(ngon->CirT(), CircTool::TAG_MODE, mode);
    // The second radius has a meaning only for an ellipse, which is mode 3.
    EXPECT_EQ(pn.Enabled(pn.Find("Radius B", "dbl")), mode == 3) << mode;
    EXPECT_TRUE(pn.Enabled(pn.Find("Radius A", "dbl")));
  }
  // The static panels are built and handed to the objects' own panels.
  EXPECT_EQ(RectRoofObj_GetNumPanel().CellSKey(), NumPanel::SKEY);
  // Repeated calls must hand out the same panel, while the line below checks that two classes do
  // not share one.
  EXPECT_EQ(&LineRoofObj_GetNumPanel(), &LineRoofObj_GetNumPanel());
  EXPECT_NE(&NGonRoofObj_GetNumPanel(), &RectRoofObj_GetNumPanel());
}

}  // namespace roof_obj_test
