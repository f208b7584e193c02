/*
 * Keeps a box or pyramid as parameters in tags and makes its polygons from them on a rebuild. The
 * member AllocBox reads kind, sides and depth and hands them to the static AllocBox, which picks
 * the polygon or the NURBS builder; both run the generator in a temporary object and pass its
 * result on. Tag allocation, name lookup and panel paths rely on the same tag order. The static
 * builders read no tags, so the box tool can run them on its own object.
 */
#include "tools/primitives/BoxObj.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/BoxPrim.h"
#include "document/PrimObj.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"
#include "view/Ucs.h"

namespace {

// AllocLegacyTag picks its cases by position in this table: row 0 goes to Choice, row 4 is sent on
// to the kind's new place, rows 1 to 3 get a value of their own type. Moving a row means changing
// those cases too.
const s_LegacyTagDesc kBoxObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, BoxObj::LEGACY_VERSION},
    {"PolygonsNurbs", ec_PolysType::SKEY, BoxObj::LEGACY_VERSION},
    {"FreezeErr", DistCell::SKEY, BoxObj::LEGACY_VERSION},
    {"Prim", ec_BoxPrim::SKEY, BoxObj::LEGACY_VERSION},
};
constexpr int kBoxObjLegacyCount = 5;

}  // namespace

BoxObj::BoxObj() : PrimToolObj({"Create Box", TAG_REC_T, TAG_PAN, kBoxObjLegacy, kBoxObjLegacyCount}) { BoxObj::AllocTags(); }
BoxObj::~BoxObj() {}

KELBO_CELL_KEYS_DEF(BoxObj, BoolObj)

void BoxObj::AllocTags() {
  // A step runs only when the count equals the index its tag must get, so a partly filled object
  // is completed from where it stands: with 5 tags only Data and Pan are added, with 7 nothing.
  // These lines must keep the order of the TAG_ enum.
  if (tags.count <= 2) BoolObj::AllocTags();
  if (tags.count < 3 || tags.count > 6) return;
  if (tags.count == 3) AddTag("RecT", new RectTool());
  if (tags.count == 4) AddTag("Size", new PopupRectToolSize());
  if (tags.count == 5) AddTag("Data", new BoxObjOpt());
  if (tags.count == 6) AddTag("Pan", NumPanel::Create());
}

void BoxObj::DefaultTags() {
  for (int i = TAG_PAN; i >= TAG_REC_T; --i)
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  BoolObj::DefaultTags();
}

void BoxObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // Emptied first, so an entry outside the table leaves the holder without a tag.
  holder.ResetObj();
  if (entry < 1 || entry >= kBoxObjLegacyCount) return;
  const s_LegacyTagDesc& d = kBoxObjLegacy[entry];
  // The kind moved into Data, so its legacy tag carries the path there. It starts at -1, which is
  // no kind, where 0 would already mean a box; the member AllocBox refuses -1.
  if (entry == 4) {
    TagPath toPrim;
    toPrim.byName = 1;
    toPrim.AddItem(BoxObj::SKEY, TAG_DATA, BoxObjOpt::SKEY, "Data");
    toPrim.AddItem(BoxObjOpt::SKEY, BoxObjOpt::TAG_PRIM, ec_BoxPrim::SKEY, "Prim");
    auto* prim = new ec_BoxPrim();
    prim->value = -1;
    holder.object = new LegacyTag(*this, d.changeVersion, prim, DynamicString<char>(d.name), PRIM_TARGET_VERSION, toPrim);
    return;
  }
  Cell* value = entry == 1 ? static_cast<Cell*>(new ObjPanel()) : nullptr;
  if (entry == 2) {
    auto* type = new ec_PolysType();
    type->value = -1;
    value = type;
  }
  if (entry == 3) value = new DistCell();
  holder.object = new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), 0, TagPath());
}

int BoxObj::StatTagFind(const char* name) {
  static const char* const kNames[] = {"RecT", "Size", "Data", "Pan"};
  // The position in kNames is added to TAG_REC_T, so the names must keep the enum's order: Pan is
  // at 3 and gives 6. A null name skips the loop and goes on to BoolObj.
  for (int i = 0; name && i < 4; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return TAG_REC_T + i;
  return BoolObj::StatTagFind(name);
}

RectTool* BoxObj::RecT() const { return TagValueAs<RectTool>(*this, TAG_REC_T); }
PopupRectToolSize* BoxObj::Size() const { return TagValueAs<PopupRectToolSize>(*this, TAG_SIZE); }
BoxObjOpt* BoxObj::Data() const { return TagValueAs<BoxObjOpt>(*this, TAG_DATA); }

void BoxObj::Rebuild() { AllocBox(); }

void BoxObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  const BoxObjOpt* data = Data();
  const Tag* showDim = data ? data->TagAt(BoxObjOpt::TAG_SHOW_DIM) : nullptr;
  if (RectTool* t = RecT()) t->DrawHelpers(viewport, true, showDim && showDim->Int() != 0);
}

void BoxObj::IniObj() {
  BoolObj::IniObj();
  // Data and Size are linked to the options before the input is given their tags below; without an
  // input the rest, the panel included, is left out.
  ConnectOptChild(*this, TAG_DATA, Opt::TAG_BOX);
  ConnectOptChild(*this, TAG_SIZE, Opt::TAG_RECT_SIZE);
  ConnectUvByName(*this);
  RectTool* tool = RecT();
  if (!tool) return;
  Tag* mode = Data() ? Data()->TagAt(BoxObjOpt::TAG_MODE) : nullptr;
  if (mode) tool->IniModeSize(*mode, true);
  if (Tag* size = TagAt(TAG_SIZE)) tool->SetSize(*size);
  ConnectToolDepth(*tool);
  if (Tag* hv = BoxOptTag(BoxObjOpt::TAG_ORIENT_HV))
    if (Tag* mine = tool->TagAt(CsTool::TAG_ORIENT_HV)) mine->ConnectOptRecur(*hv);
  tool->IniDefBut();
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  IniPrimObjPanel(*this, TAG_PAN, *tool, false, BoxObj_GetNumPanel());
}

// ---- the builders ----

void BoxObj::AllocBox(GObj& obj, const ec_PolysType& type, const ec_BoxPrim& kind, double x, double y,
                      double depth, int sketchColor, const char* mapName, st_UV_OPTIONS& uv) {
  // Negative sides pass, as only a band around 0 is refused: x = -2 goes on with its sign. The
  // return comes before the colour is set, so obj stays untouched.
  if ((y > -kSideT && y < kSideT) || (x >= -kSideT && x <= kSideT)) return;
  if (type.value == 1)
    AllocBoxNurbs(obj, kind, x, y, depth);
  else if (type.value == 0)
    AllocBoxPolys(obj, kind, x, y, depth, mapName, uv);
  obj.polys.SetSketchColor(sketchColor);
}

void BoxObj::AllocBoxPolys(GObj& obj, const ec_BoxPrim& kind, double x, double y, double depth,
                           const char* mapName, st_UV_OPTIONS& uv) {
  _PrimObj prim(*obj.store);
  prim.AllocBoxPolys(kind, x, y, -depth, -1, mapName, uv);
  // The generator's faces point into the body.
  prim.polys.FlipPolysUV();
  TakePrimGeometry(obj, prim);
}

void BoxObj::AllocBoxNurbs(GObj& obj, const ec_BoxPrim& kind, double x, double y, double depth) {
  // Two turns cancel: with a depth of 2 the generator gets -2 and flips, and the loop flips back;
  // with -2 it gets 2, and only the loop flips. The test has to be against exactly 0, since the
  // generator flips for a depth as small as 1e-12 too.
  _PrimObj prim(*obj.store);
  prim.AllocBoxNurbs(kind, x, y, -depth, -1);
  // The generator flips everything for a positive depth (its height below 0) where a negative
  // one is wanted, also below its flat size: any non-zero depth turns every surface once more.
  if (depth != 0)
    for (int s = 0; s < prim.polys.surfs.count; ++s)
      if (Surf* f = prim.polys.surfs.items[s]) f->FlipSurf();
  TakePrimGeometry(obj, prim);
}

bool BoxObj::AllocBox() {
  const BoxObjOpt* data = Data();
  const Tag* primTag = data ? data->TagAt(BoxObjOpt::TAG_PRIM) : nullptr;
  // As unsigned, a negative kind becomes a huge number, so one comparison refuses -1 as well as 2
  // and up. A missing tag counts as 0, the box.
  const unsigned prim = unsigned(primTag ? primTag->Int() : 0);
  if (prim > 1) return false;
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  const RectTool* tool = RecT();
  double depth = 0;
  if (tool && tool->DepthType() == 1) depth = RectTool::TagNumber(tool->TagAt(CsTool::TAG_DEPTH));
  const PopupRectToolSize* size = Size();
  const double x = size ? RectTool::TagNumber(size->TagAt(RectToolSize::TAG_X)) : 0;
  const double y = size ? RectTool::TagNumber(size->TagAt(RectToolSize::TAG_Y)) : 0;
  ec_PolysType polygons;
  polygons.value = 0;
  ec_BoxPrim kind;
  kind.value = int(prim);
  AllocBox(*this, polygons, kind, x, y, depth, -1, nullptr, uv);
  // True says only that the kind was accepted: without a Size both sides are 0 and the builder has
  // made nothing.
  return true;
}

// ---- the static panel ----

namespace {

// The steps are constexpr, so they are ready before the static panel at the end of the file is
// constructed and reads them.
constexpr PanelStep kBoxData{BoxObj::TAG_DATA, "Data", BoxObjOpt::SKEY};
constexpr PanelStep kBoxSize{BoxObj::TAG_SIZE, "Size", PopupRectToolSize::SKEY};
constexpr PanelStep kBoxRecT{BoxObj::TAG_REC_T, "RecT", RectTool::SKEY};

TagPath BoxPanelPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "BoxObj", BoxObj::SKEY, steps);
  return p;
}

// Both the 2D/3D control and the condition on the depth field get their path from here, so the two
// follow the same tag.
void FillBoxDepthType(TagPath& p) {
  FillPanelPath(p, "BoxObj", BoxObj::SKEY, {kBoxRecT, {CsTool::TAG_DEPTH_TYPE, "DepthType", ec_2D3D::SKEY}});
}
bool BoxPanelDepth3D(NumPanel& p) { return PathInt(p, &FillBoxDepthType, 0) == 1; }

}  // namespace

void DescribeBoxObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  const DblParamCell size(0.0, 0.0, DBL_MAX);
  DescribePrimObjHead(panel, gen, "Box");
  panel.AddEnumControl(gen, BoxPanelPath({kBoxData, {BoxObjOpt::TAG_PRIM, "Prim", ec_BoxPrim::SKEY}}),
                       ENUM_CONTROL_INDEX, PanStrItems(2, "Box", "Pyramid"), "", always);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  panel.AddEnumControl(gen, BoxPanelPath({kBoxData, {BoxObjOpt::TAG_MODE, "Mode", ec_TRectMode::SKEY}}),
                       ENUM_CONTROL_INDEX, PanStrItems(3, "Center", "Corner", "Rotate"), "", always);
  panel.AddPopupCellControl(gen, BoxPanelPath({kBoxSize}), "", always);
  panel.AddDblControl(gen, BoxPanelPath({kBoxSize, {RectToolSize::TAG_X, "X", DistCell::SKEY}}), UNIT_TYPE_DIST,
                      size, "Width", always);
  panel.AddDblControl(gen, BoxPanelPath({kBoxSize, {RectToolSize::TAG_Y, "Y", DistCell::SKEY}}), UNIT_TYPE_DIST,
                      size, "Height", always);
  panel.AddEnumControl(gen, PathOf(&FillBoxDepthType), ENUM_CONTROL_INDEX, PanStrItems(2, "2D", "3D"), "", always);
  panel.AddDblControl(gen, BoxPanelPath({kBoxRecT, {CsTool::TAG_DEPTH, "Depth", DistCell::SKEY}}), UNIT_TYPE_DIST,
                      DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Height",
                      ConditionWrapper(new FnCondition(&BoxPanelDepth3D)));
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, BoxPanelPath({kBoxData, {BoxObjOpt::TAG_SHOW_DIM, "ShowDim", IntCell::SKEY}}),
                       "Show Dimension", always);
  GObj::AddUvPanel(panel, gen);
}

LightWavePanel_BoxObj::LightWavePanel_BoxObj() {
  s_PanGenHelper gen(*this);
  DescribeBoxObjPanel(*this, gen);
}

LightWavePanel_BoxObj::~LightWavePanel_BoxObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_BoxObj s_panel_BoxObj;
}  // namespace

// Valid only once this file's statics are constructed, so it must not be called from another
// file's static initialiser.
NumPanel& BoxObj_GetNumPanel() { return s_panel_BoxObj; }
