/*
 * Builds a roof over a rectangle drawn with the rectangle input and describes its panel. IniObj
 * hands the input the mode, size and orientation tags of the object's data, so what is typed in
 * the panel and what is drawn meet in the same settings. A rebuild reads the sizes, their signs
 * and the orientation back from the input, takes the slopes from the shared roof settings and
 * passes both to the roof builder. The constructor has to make the tags before either step can
 * find them.
 */
#include "tools/roofs/RectRoofObj.h"

#include <cfloat>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/roofs/RoofBuilder.h"
#include "tools/roofs/RoofObjBind.h"
#include "tools/roofs/RoofOpt.h"
#include "view/Ucs.h"

namespace {

// Each row's destination is the row of the same index in kRectRoofLegacyDest, so "OrientHV", row
// 2, goes to the data's orientation tag and the five rows after it go to the shared roof settings.
const s_LegacyTagDesc kRectRoofLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, kRoofLegacyVersion},
    {"OrientHV", ec_HV::SKEY, kRoofLegacyVersion},
    {"Type", ec_RoofType::SKEY, kRoofLegacyVersion},
    {"SideSlope", DblCell::SKEY, kRoofLegacyVersion},
    {"CustFrontBack", IntCell::SKEY, kRoofLegacyVersion},
    {"FrontSlope", DblCell::SKEY, kRoofLegacyVersion},
    {"BackSlope", DblCell::SKEY, kRoofLegacyVersion},
};
// Change it together with both tables: too low and the last legacy names are left out, too high
// and the destination table ends in zero-filled entries.
constexpr int kRectRoofLegacyCount = 8;
const s_RoofLegacyDest kRectRoofLegacyDest[kRectRoofLegacyCount] = {
    {-1, 0, 0},
    {-1, 0, 0},
    {RectRoofObj::TAG_DATA, RectRoofObjOpt::SKEY, RectRoofObjOpt::TAG_ORIENT_HV},
    {RectRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_TYPE},
    {RectRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_SIDE_SLOPE},
    {RectRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_CUST_FRONT_BACK},
    {RectRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_FRONT_SLOPE},
    {RectRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_BACK_SLOPE},
};

}  // namespace

// Qualified since a more derived override would not be reached from a constructor anyway.
RectRoofObj::RectRoofObj() { RectRoofObj::AllocTags(); }
RectRoofObj::~RectRoofObj() {}

KELBO_CELL_KEYS_DEF(RectRoofObj, BoolObj)

void RectRoofObj::AllocTags() { AllocRoofTags("RecT", &RectTool::Create, &RectRoofObjOpt::Create); }

RoofObjBase::s_RoofLegacy RectRoofObj::RoofLegacy() const { return {kRectRoofLegacy, kRectRoofLegacyDest, kRectRoofLegacyCount}; }

int RectRoofObj::StatTagFind(const char* name) { return FindRoofTag(name, "RecT"); }

RectTool* RectRoofObj::RecT() const { return TagValueAs<RectTool>(*this, TAG_REC_T); }
RectRoofObjOpt* RectRoofObj::Data() const { return TagValueAs<RectRoofObjOpt>(*this, TAG_DATA); }

void RectRoofObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  if (RectTool* t = RecT()) t->DrawHelpers(viewport, true, OptTagInt(Roof(), RoofOpt::TAG_RECT_SHOW_DIM, 0) != 0);
}

// Connecting the options comes first, so the tags passed on to the input are already linked. Each
// tag is checked by itself, and a missing one leaves that part of the input as it was; a missing
// tool or data stops before the panel is bound.
void RectRoofObj::IniObj() {
  BoolObj::IniObj();
  ConnectRoofObjOptions(*this, TAG_DATA, Opt::TAG_RECT_ROOF, TAG_ROOF);
  RectTool* tool = RecT();
  RectRoofObjOpt* data = Data();
  if (!tool || !data) return;
  if (Tag* mode = data->TagAt(RectRoofObjOpt::TAG_MODE)) tool->IniModeSize(*mode, true);
  if (Tag* size = data->TagAt(RectRoofObjOpt::TAG_SIZE)) tool->SetSize(*size);
  // Orientation is linked tag to tag, with the input's own tag connected to the data's, so both
  // the tag in the data and the one in the input must exist.
  if (Tag* hv = data->TagAt(RectRoofObjOpt::TAG_ORIENT_HV))
    if (Tag* mine = tool->TagAt(CsTool::TAG_ORIENT_HV)) mine->ConnectOptRecur(*hv);
  // This tag comes from the general options, not from the rectangle roof's data.
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  IniPrimObjPanel(*this, TAG_PAN, *tool, false, RectRoofObj_GetNumPanel());
}

bool RectRoofObj::AllocRectRoof() {
  RectTool* tool = RecT();
  RoofOpt* roof = Roof();
  if (!tool || !roof) return false;
  const double t = tool->CalcThresh();
  // Both sides must be strictly longer than the threshold: with t = 0.01, a 2 by 0.01 rectangle is
  // refused. Written as a negated "greater than", the test also refuses a NaN size, which a plain
  // "less or equal" would let through.
  if (!(tool->X() > t && tool->Y() > t)) return false;
  if (!tool->IsPhased()) return false;
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  // Has to come before RoofShapeOf in the next statement, which reads the same settings.
  RoofEndSlopesFollowSide(*roof);
  // The sizes were tested without sign; the sign goes in only here and tells the builder which way
  // the rectangle was drawn. X = 4 with SignX = -1 passes the test and reaches the builder as -4.
  return AllocRectRoofMesh(polys, RoofShapeOf(*roof), tool->Mode(), tool->OrientHV(), tool->X() * tool->SignX(),
                           tool->Y() * tool->SignY(), false, -1, nullptr, uv);
}

// ---- the static panel ----

namespace {

constexpr PanelStep kRectRoofData{RectRoofObj::TAG_DATA, "Data", RectRoofObjOpt::SKEY};
// The step carries the popup type's key because the data holds its size as a popup cell; the X and
// Y steps that follow it use the tags of RectToolSize.
constexpr PanelStep kRectRoofSize{RectRoofObjOpt::TAG_SIZE, "Size", PopupRectToolSize::SKEY};

TagPath RectRoofPanelPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "RectRoofObj", RectRoofObj::SKEY, steps);
  return p;
}

}  // namespace

// Mode and size are edited in the object's data, not in the input as the polygon roof's panel does
// it. They still reach the input because IniObj gave it these same tags.
void DescribeRectRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  const DblParamCell size(0.0, 0.0, DBL_MAX);
  Ucs::AddSnapPanel(panel, gen, true, true);
  BoolObj::AddPanel(panel, gen);
  DescribeRoofSlopes(panel, gen, 0);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  panel.AddEnumControl(gen,
                       RectRoofPanelPath({kRectRoofData, {RectRoofObjOpt::TAG_MODE, "Mode", ec_TRectMode::SKEY}}),
                       ENUM_CONTROL_INDEX, PanStrItems(3, "Center", "Corner", "Rotate"), "", always);
  panel.AddPopupCellControl(gen, RectRoofPanelPath({kRectRoofData, kRectRoofSize}), "", always);
  // Steps run from the outside in: from the roof object to its data, then the size, then X.
  // Leaving one out would make the path look for X in the wrong cell.
  panel.AddDblControl(gen, RectRoofPanelPath({kRectRoofData, kRectRoofSize, {RectToolSize::TAG_X, "X", DistCell::SKEY}}),
                      UNIT_TYPE_DIST, size, "Width", always);
  panel.AddDblControl(gen, RectRoofPanelPath({kRectRoofData, kRectRoofSize, {RectToolSize::TAG_Y, "Y", DistCell::SKEY}}),
                      UNIT_TYPE_DIST, size, "Height", always);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen,
                       RectRoofPanelPath({{RectRoofObj::TAG_ROOF, "Roof", RoofOpt::SKEY},
                                          {RoofOpt::TAG_RECT_SHOW_DIM, "RectShowDim", IntCell::SKEY}}),
                       "Show Dimension", always);
  GObj::AddUvPanel(panel, gen);
}

LightWavePanel_RectRoofObj::LightWavePanel_RectRoofObj() {
  s_PanGenHelper gen(*this);
  DescribeRectRoofObjPanel(*this, gen);
}

LightWavePanel_RectRoofObj::~LightWavePanel_RectRoofObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_RectRoofObj s_panel_RectRoofObj;
}  // namespace

// The panel is a static of this source file, and C++ sets no order between the statics of
// different files, so call this once the library has loaded, not from another static's
// constructor.
NumPanel& RectRoofObj_GetNumPanel() { return s_panel_RectRoofObj; }
