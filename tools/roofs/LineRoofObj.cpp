/*
 * Turns a chain of points into a roof mesh and ties the chain input, the band settings and the
 * shared roof settings to one panel. The constructor makes the tags, IniObj then links them to the
 * options and to the input, and each rebuild reads the chain, side and width back from the input
 * and the slopes from the roof settings. The panel is one static object, described once and handed
 * to each roof object by IniObj.
 */
#include "tools/roofs/LineRoofObj.h"

#include <cfloat>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "host/panel/PanStrItems.h"
#include "mesh/Polys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/roofs/RoofBuilder.h"
#include "tools/roofs/RoofObjBind.h"
#include "tools/roofs/RoofOpt.h"
#include "ui/UiCells.h"
#include "view/Ucs.h"

namespace {

// Rows pair by index with kLineRoofLegacyDest: row 2, "Type", lands in the roof settings' type
// tag. A row added, removed or moved here needs the same change there, or old values land in the
// wrong tags.
const s_LegacyTagDesc kLineRoofLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, kRoofLegacyVersion},
    {"Type", ec_RoofType::SKEY, kRoofLegacyVersion},
    {"SideSlope", DblCell::SKEY, kRoofLegacyVersion},
    {"CustFrontBack", IntCell::SKEY, kRoofLegacyVersion},
    {"FrontSlope", DblCell::SKEY, kRoofLegacyVersion},
    {"BackSlope", DblCell::SKEY, kRoofLegacyVersion},
};
// Sizes the destination table but not the name table, which takes its length from its rows. If it
// is raised without a new destination row, the spare entry is filled with zeros, not with the -1
// of the rows that have no destination.
constexpr int kLineRoofLegacyCount = 7;
const s_RoofLegacyDest kLineRoofLegacyDest[kLineRoofLegacyCount] = {
    {-1, 0, 0},
    {-1, 0, 0},
    {LineRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_TYPE},
    {LineRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_SIDE_SLOPE},
    {LineRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_CUST_FRONT_BACK},
    {LineRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_FRONT_SLOPE},
    {LineRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_BACK_SLOPE},
};

}  // namespace

// The call is qualified because a constructor does not dispatch to a more derived class: the tags
// made here are this class's own.
LineRoofObj::LineRoofObj() { LineRoofObj::AllocTags(); }
LineRoofObj::~LineRoofObj() {}

KELBO_CELL_KEYS_DEF(LineRoofObj, BoolObj)

void LineRoofObj::AllocTags() { AllocRoofTags("NetT", &NetTool::Create, &LineRoofObjOpt::Create); }

RoofObjBase::s_RoofLegacy LineRoofObj::RoofLegacy() const { return {kLineRoofLegacy, kLineRoofLegacyDest, kLineRoofLegacyCount}; }

// "NetT" must stay the same string that AllocTags passes, as the tool's tag is looked up by that
// name.
int LineRoofObj::StatTagFind(const char* name) { return FindRoofTag(name, "NetT"); }

NetTool* LineRoofObj::NetT() const { return TagValueAs<NetTool>(*this, TAG_NET_T); }
LineRoofObjOpt* LineRoofObj::Data() const { return TagValueAs<LineRoofObjOpt>(*this, TAG_DATA); }

void LineRoofObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  NetTool* tool = NetT();
  const RoofOpt* roof = Roof();
  if (!tool) return;
  const LwScene* s = lw_scene.object;
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, OptTagInt(roof, RoofOpt::TAG_LINE_SHOW_DIST, 0) != 0,
                    OptTagInt(roof, RoofOpt::TAG_LINE_SHOW_ANG, 0) != 0, false, false, true);
}

// Options are connected first, then the input takes over the band's side and width tags, so panel,
// buttons and input work on the same settings. A missing tool or data ends the set-up before the
// panel is bound; a missing side or width tag skips just its own links.
void LineRoofObj::IniObj() {
  BoolObj::IniObj();
  ConnectRoofObjOptions(*this, TAG_DATA, Opt::TAG_LINE_ROOF, TAG_ROOF);
  NetTool* tool = NetT();
  LineRoofObjOpt* data = Data();
  if (!tool || !data) return;
  ec_NetMode mode;
  mode.value = 1;
  tool->IniMode(mode);
  Tag* side = data->TagAt(LineRoofObjOpt::TAG_SIDE);
  if (side) tool->SetSide(*side);
  if (Tag* width = data->TagAt(LineRoofObjOpt::TAG_WIDTH)) tool->SetWidth(*width);
  if (side) {
    tool->AddBToolButton(1, 1, 0, 3, NetTool::SIDE_LEFT, "left", *side);
    tool->AddBToolButton(1, 2, 0, 3, NetTool::SIDE_RIGHT, "right", *side);
    tool->AddBToolButton(1, 3, 0, 3, NetTool::SIDE_CENT, "cent", *side);
  }
  IniPrimObjPanel(*this, TAG_PAN, *tool, true, LineRoofObj_GetNumPanel());
}

bool LineRoofObj::AllocLineRoof() {
  NetTool* tool = NetT();
  RoofOpt* roof = Roof();
  if (!tool || !roof) return false;
  VectorArray<Vec3<double>, double> line;
  if (!tool->ExportChainCS(line, nullptr, nullptr, nullptr) || line.count < 2) return false;
  // A closed chain needs its first point again at the end to get the closing segment: A B C D
  // becomes A B C D A, five points for four segments.
  if (tool->Locked() != 0) line.Add(line.items[0], line.count + 1);
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  // Takes the settings by reference and has to run before RoofShapeOf reads them, or the shape
  // would be built from end slopes not yet brought in line.
  RoofEndSlopesFollowSide(*roof);
  // The chain lies in its input's drawing plane (z = 0), so the roof rises along z as the
  // rectangle and polygon roofs do. That frame mirrors the band: left and right swap to keep the
  // band on the side the wall takes for the same setting, and the faces turn to run as the
  // rectangle roof's do.
  CSys<double> frame;
  frame.I = Vec3<double>(1, 0, 0);
  frame.J = Vec3<double>(0, 1, 0);
  frame.K = Vec3<double>(0, 0, 1);
  frame.O = Vec3<double>(0, 0, 0);
  // 1 - side swaps 0 and 1 and is kept to those two: 0 gives 1, 1 gives 0, while the centred 2
  // passes unchanged, where the subtraction would give -1.
  const int side = tool->Side();
  if (!AllocLineRoofMesh(polys, RoofShapeOf(*roof), line, frame, side == 0 || side == 1 ? 1 - side : side,
                         tool->Width(), -1, nullptr, uv))
    return false;
  // Turning the faces changes their point order, so topology is reset after it and the
  // point-to-polygon table is built last.
  polys.FlipPolysUV();
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  return true;
}

// ---- the static panel ----

namespace {

TagPath LineRoofPanelPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "LineRoofObj", LineRoofObj::SKEY, steps);
  return p;
}

// Paths from here start at the chain input, those of LineRoofPanelPath at the roof object. Side
// and width are edited through the input, the display switches through the roof settings.
TagPath LineNetPanelPath(std::initializer_list<PanelStep> steps) {
  TagPath p;
  FillPanelPath(p, "NetTool", NetTool::SKEY, steps);
  return p;
}

}  // namespace

void DescribeLineRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  constexpr PanelStep roof{LineRoofObj::TAG_ROOF, "Roof", RoofOpt::SKEY};
  Ucs::AddSnapPanel(panel, gen, true, true);
  BoolObj::AddPanel(panel, gen);
  DescribeRoofSlopes(panel, gen, 1);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  panel.AddEnumControl(gen, LineNetPanelPath({{NetTool::TAG_SIDE, "Side", ec_LRC::SKEY}}), ENUM_CONTROL_INDEX,
                       PanStrItems(3, "Left", "Right", "Center"), "", always);
  panel.AddDblControl(gen, LineNetPanelPath({{NetTool::TAG_WIDTH, "Width", DistCell::SKEY}}), UNIT_TYPE_DIST,
                      DblParamCell(0.0, 0.0, DBL_MAX), "Width", always);
  panel.AddSeparator(gen);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  NetTool::AddChainPanel(panel, gen);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, LineRoofPanelPath({roof, {RoofOpt::TAG_LINE_SHOW_DIST, "LineShowDist", IntCell::SKEY}}),
                       "Show Distance", always);
  panel.AddBoolControl(gen, LineRoofPanelPath({roof, {RoofOpt::TAG_LINE_SHOW_ANG, "LineShowAng", IntCell::SKEY}}),
                       "Show Angle", always);
  GObj::AddUvPanel(panel, gen);
}

LightWavePanel_LineRoofObj::LightWavePanel_LineRoofObj() {
  s_PanGenHelper gen(*this);
  DescribeLineRoofObjPanel(*this, gen);
}

LightWavePanel_LineRoofObj::~LightWavePanel_LineRoofObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_LineRoofObj s_panel_LineRoofObj;
}  // namespace

NumPanel& LineRoofObj_GetNumPanel() { return s_panel_LineRoofObj; }
