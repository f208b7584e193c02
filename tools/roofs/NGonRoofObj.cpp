/*
 * Builds a pointed roof from a circle input and the object's own corner and side settings, and
 * describes the panel that edits them. Tags are made in the constructor and linked to the options
 * and the input in IniObj; a rebuild then takes mode and radii from the input, tip or edge and the
 * side count from the object's data, and the slope from the shared roof settings. The panel
 * follows the same split, with paths that start either at the roof object or at the input.
 */
#include "tools/roofs/NGonRoofObj.h"

#include <cfloat>
#include <climits>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/TCirMode.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/roofs/RoofBuilder.h"
#include "tools/roofs/RoofObjBind.h"
#include "tools/roofs/RoofOpt.h"
#include "view/Ucs.h"

namespace {

// Read side by side with kNGonRoofLegacyDest, row for row: "Sides" is row 3 in both. Tip or edge
// and the side count go to the object's own data, the slope to the shared roof settings.
const s_LegacyTagDesc kNGonRoofLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, kRoofLegacyVersion},
    {"TipEdge", ec_RoofTipEdge::SKEY, kRoofLegacyVersion},
    {"Sides", IntCell::SKEY, kRoofLegacyVersion},
    {"SideSlope", DblCell::SKEY, kRoofLegacyVersion},
};
// Must match the rows of both tables. The name table is not sized by it, so the compiler does not
// report a count that is too small for the names.
constexpr int kNGonRoofLegacyCount = 5;
const s_RoofLegacyDest kNGonRoofLegacyDest[kNGonRoofLegacyCount] = {
    {-1, 0, 0},
    {-1, 0, 0},
    {NGonRoofObj::TAG_DATA, NGonRoofObjOpt::SKEY, NGonRoofObjOpt::TAG_TIP_EDGE},
    {NGonRoofObj::TAG_DATA, NGonRoofObjOpt::SKEY, NGonRoofObjOpt::TAG_SIDES},
    {NGonRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_SIDE_SLOPE},
};

}  // namespace

// Virtual calls in a constructor stop at the class being built, so the qualified name states which
// AllocTags runs.
NGonRoofObj::NGonRoofObj() { NGonRoofObj::AllocTags(); }
NGonRoofObj::~NGonRoofObj() {}

KELBO_CELL_KEYS_DEF(NGonRoofObj, BoolObj)

void NGonRoofObj::AllocTags() { AllocRoofTags("CirT", &CircTool::Create, &NGonRoofObjOpt::Create); }

RoofObjBase::s_RoofLegacy NGonRoofObj::RoofLegacy() const { return {kNGonRoofLegacy, kNGonRoofLegacyDest, kNGonRoofLegacyCount}; }

// The name has to agree with the one given to AllocRoofTags above, otherwise the input's tag
// cannot be found by name.
int NGonRoofObj::StatTagFind(const char* name) { return FindRoofTag(name, "CirT"); }

CircTool* NGonRoofObj::CirT() const { return TagValueAs<CircTool>(*this, TAG_CIR_T); }
NGonRoofObjOpt* NGonRoofObj::Data() const { return TagValueAs<NGonRoofObjOpt>(*this, TAG_DATA); }

void NGonRoofObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  if (CircTool* t = CirT()) t->DrawHelpers(viewport, true, OptTagInt(Roof(), RoofOpt::TAG_NGON_SHOW_DIM, 0) != 0);
}

// The mode tag handed to the input belongs to the data, which ConnectRoofObjOptions has linked to
// the options by then. Without a tool or data the panel is left unbound.
void NGonRoofObj::IniObj() {
  BoolObj::IniObj();
  ConnectRoofObjOptions(*this, TAG_DATA, Opt::TAG_NGON_ROOF, TAG_ROOF);
  CircTool* tool = CirT();
  NGonRoofObjOpt* data = Data();
  if (!tool || !data) return;
  if (Tag* mode = data->TagAt(NGonRoofObjOpt::TAG_MODE)) tool->IniMode(*mode, true);
  IniPrimObjPanel(*this, TAG_PAN, *tool, true, NGonRoofObj_GetNumPanel());
}

// Refuses a missing input or one still waiting for clicks before touching the geometry; after that
// the builder's own result decides.
bool NGonRoofObj::AllocNGonRoof() {
  CircTool* tool = CirT();
  if (!tool || !tool->IsPhased()) return false;
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  const NGonRoofObjOpt* data = Data();
  // Kept in a local because the builder takes the second radius by address. It is passed in each
  // mode, along with the mode itself.
  const double rB = tool->RadiusB();
  return AllocNGonRoofMesh(polys, OptTagDbl(Roof(), RoofOpt::TAG_SIDE_SLOPE, 0), tool->Mode(),
                           OptTagInt(data, NGonRoofObjOpt::TAG_TIP_EDGE, 0), tool->RadiusA(), &rB,
                           OptTagInt(data, NGonRoofObjOpt::TAG_SIDES, 0), -1, nullptr, uv);
}

// ---- the static panel ----

namespace {

constexpr PanelStep kNGonRoofData{NGonRoofObj::TAG_DATA, "Data", NGonRoofObjOpt::SKEY};
constexpr PanelStep kNGonCircSize{CircTool::TAG_SIZE, "Size", CircToolSize::SKEY};

TagPath NGonRoofPanelPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "NGonRoofObj", NGonRoofObj::SKEY, steps);
  return p;
}

TagPath NGonCircPanelPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "CircTool", CircTool::SKEY, steps);
  return p;
}

// A plain function, not a ready path, because PathOf and PathInt both take its address. The mode
// control and the test for the second radius therefore look at the same tag.
void FillNGonCircMode(TagPath& p) {
  FillPanelPath(p, "CircTool", CircTool::SKEY, {{CircTool::TAG_MODE, "Mode", ec_TCirMode::SKEY}});
}
// 3 is the position of "Elliptic" in the mode control's list: Radius 0, Diameter 1, 3 points 2,
// Elliptic 3. Reordering that list or the enum means changing this number; the fallback 0 counts
// as not elliptic.
bool NGonRoofElliptic(NumPanel& p) { return PathInt(p, &FillNGonCircMode, 0) == 3; }

}  // namespace

void DescribeNGonRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  const DblParamCell size(0.0, 0.0, DBL_MAX);
  Ucs::AddSnapPanel(panel, gen, true, true);
  BoolObj::AddPanel(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Roof", true);
  panel.AddEnumControl(gen,
                       NGonRoofPanelPath({kNGonRoofData, {NGonRoofObjOpt::TAG_TIP_EDGE, "TipEdge", ec_RoofTipEdge::SKEY}}),
                       ENUM_CONTROL_INDEX, PanStrItems(2, "Tip", "Edge"), "", always);
  // The lower bound is 3, the fewest corners a polygon can have.
  panel.AddIntControl(gen, NGonRoofPanelPath({kNGonRoofData, {NGonRoofObjOpt::TAG_SIDES, "Sides", IntCell::SKEY}}),
                      IntParamCell(0, 3, INT_MAX), "Sides", always);
  // The angle is held in radians, and the upper bound is half of pi, so the slope runs from flat
  // to 90 degrees.
  panel.AddDblControl(gen,
                      NGonRoofPanelPath({{NGonRoofObj::TAG_ROOF, "Roof", RoofOpt::SKEY},
                                         {RoofOpt::TAG_SIDE_SLOPE, "SideSlope", DblCell::SKEY}}),
                      UNIT_TYPE_ANGLE, DblParamCell(0.0, 0.0, 1.5707963267948966), "Slope", always);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  panel.AddEnumControl(gen, PathOf(&FillNGonCircMode), ENUM_CONTROL_INDEX,
                       PanStrItems(4, "Radius", "Diameter", "3 points", "Elliptic"), "", always);
  panel.AddDblControl(gen, NGonCircPanelPath({kNGonCircSize, {CircToolSize::TAG_RADIUS_A, "RadiusA", DistCell::SKEY}}),
                      UNIT_TYPE_DIST, size, "Radius A", always);
  // The condition is tested against the panel it is given, so this field follows the mode chosen
  // there, while the first radius applies in all four modes.
  panel.AddDblControl(gen, NGonCircPanelPath({kNGonCircSize, {CircToolSize::TAG_RADIUS_B, "RadiusB", DistCell::SKEY}}),
                      UNIT_TYPE_DIST, size, "Radius B", When(&NGonRoofElliptic));
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen,
                       NGonRoofPanelPath({{NGonRoofObj::TAG_ROOF, "Roof", RoofOpt::SKEY},
                                          {RoofOpt::TAG_NGON_SHOW_DIM, "NGonShowDim", IntCell::SKEY}}),
                       "Show Dimension", always);
  GObj::AddUvPanel(panel, gen);
}

// The helper is bound to this panel and lives just for the description, so
// DescribeNGonRoofObjPanel must not keep a reference to it.
LightWavePanel_NGonRoofObj::LightWavePanel_NGonRoofObj() {
  s_PanGenHelper gen(*this);
  DescribeNGonRoofObjPanel(*this, gen);
}

LightWavePanel_NGonRoofObj::~LightWavePanel_NGonRoofObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_NGonRoofObj s_panel_NGonRoofObj;
}  // namespace

NumPanel& NGonRoofObj_GetNumPanel() { return s_panel_NGonRoofObj; }
