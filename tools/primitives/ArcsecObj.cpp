/*
 * Keeps an arc section as an object that can be rebuilt from its own tags: the arc input in
 * "ArcT", the section's values in "Data" and its panel in "Pan". IniObj ties these to the options,
 * and Rebuild reads them back through AllocArcsec, which passes radius, angle, band width and
 * sides to the polygon builder. Legacy entries from the older flat layout are redirected into the
 * nested tags. A single static panel describes the controls by tag paths.
 */
#include "tools/primitives/ArcsecObj.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "cells/EnumCells.h"
#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/PrimObj.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"

namespace {

// AllocLegacyTag works by position in this table: entry 0 goes to the base, 1 and 2 are dropped, 3
// is the depth, and 4 to 6 are values for "Data". Reordering rows would send values to the wrong
// tags.
const s_LegacyTagDesc kArcsecObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, ArcsecObj::LEGACY_VERSION},
    {"PolygonsNurbs", ec_PolysType::SKEY, ArcsecObj::LEGACY_VERSION},
    {"PrimDepth", DistCell::SKEY, ArcsecObj::LEGACY_VERSION},
    {"Sides", IntCell::SKEY, ArcsecObj::LEGACY_VERSION},
    {"Invert", IntCell::SKEY, ArcsecObj::LEGACY_VERSION},
    {"InvRad", DistCell::SKEY, ArcsecObj::LEGACY_VERSION},
};
constexpr int kArcsecObjLegacyCount = 7;

// A missing node reads as 0, so its switches count as off.
double ArcsecNumber(const HCell* node, int i) { return node ? RectTool::TagNumber(node->TagAt(i)) : 0; }

}  // namespace

ArcsecObj::ArcsecObj() : PrimToolObj({"Create Arc", TAG_ARC_T, TAG_PAN, kArcsecObjLegacy, kArcsecObjLegacyCount}) { ArcsecObj::AllocTags(); }
ArcsecObj::~ArcsecObj() {}

KELBO_CELL_KEYS_DEF(ArcsecObj, BoolObj)

void ArcsecObj::AllocTags() {
  // The steps continue from however many tags exist, so a partly filled object is completed
  // without duplicates. With 4 tags, for example, "ArcT" is already there and only "Data" and
  // "Pan" are added; with 6 or more nothing happens.
  if (tags.count <= 2) BoolObj::AllocTags();
  if (tags.count < 3 || tags.count > 5) return;
  if (tags.count == 3) AddTag("ArcT", new ArcTool());
  if (tags.count == 4) AddTag("Data", new ArcsecObjOpt());
  if (tags.count == 5) AddTag("Pan", NumPanel::Create());
}

void ArcsecObj::DefaultTags() {
  // Runs from the last own tag down to the first and then to the base; a tag without a value is
  // skipped.
  for (int i = TAG_PAN; i >= TAG_ARC_T; --i)
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  BoolObj::DefaultTags();
}

void ArcsecObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // Emptied before the range check, so an entry outside the table leaves the holder empty instead
  // of keeping an old value.
  holder.ResetObj();
  if (entry < 1 || entry >= kArcsecObjLegacyCount) return;
  const s_LegacyTagDesc& d = kArcsecObjLegacy[entry];
  // "Pan" and "PolygonsNurbs" have no new home: they get a placeholder value and an empty path.
  if (entry < 3) {
    holder.object = new LegacyTag(*this, d.changeVersion, DroppedPrimLegacyValue(d.name),
                                  DynamicString<char>(d.name), 0, TagPath());
    return;
  }
  // The depth moves into the input, the section's values into "Data".
  TagPath to;
  to.byName = 1;
  if (entry == 3) {
    to.AddItem(SKEY, TAG_ARC_T, ArcTool::SKEY, "ArcT");
    to.AddItem(ArcTool::SKEY, CsTool::TAG_DEPTH, DistCell::SKEY, "Depth");
  } else {
    // Indexed by entry - 4, so entry 5, "Invert", lands on TAG_INVERT. The order must follow the
    // last three rows of the legacy table.
    static const int kDataTags[] = {ArcsecObjOpt::TAG_SIDES, ArcsecObjOpt::TAG_INVERT, ArcsecObjOpt::TAG_INV_RAD};
    to.AddItem(SKEY, TAG_DATA, ArcsecObjOpt::SKEY, "Data");
    to.AddItem(ArcsecObjOpt::SKEY, kDataTags[entry - 4], d.valueKey, d.name);
  }
  // The cell must match the key in the table: "Sides" and "Invert" take an integer cell,
  // "PrimDepth" and "InvRad" a distance cell.
  Cell* value = d.valueKey == IntCell::SKEY ? static_cast<Cell*>(new IntCell()) : new DistCell();
  holder.object = new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), MOVED_TARGET_VERSION, to);
}

// The names stand in tag order, so "Data" at index 1 gives TAG_ARC_T + 1. A null or unknown name
// goes on to the base.
int ArcsecObj::StatTagFind(const char* name) {
  static const char* const kNames[] = {"ArcT", "Data", "Pan"};
  for (int i = 0; name && i < 3; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return TAG_ARC_T + i;
  return BoolObj::StatTagFind(name);
}

ArcTool* ArcsecObj::ArcT() const { return TagValueAs<ArcTool>(*this, TAG_ARC_T); }
ArcsecObjOpt* ArcsecObj::Data() const { return TagValueAs<ArcsecObjOpt>(*this, TAG_DATA); }

void ArcsecObj::Rebuild() { AllocArcsec(); }

void ArcsecObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  const ArcsecObjOpt* data = Data();
  if (ArcTool* t = ArcT())
    t->DrawHelpers(viewport, true, ArcsecNumber(data, ArcsecObjOpt::TAG_SHOW_DIM) != 0,
                   ArcsecNumber(data, ArcsecObjOpt::TAG_SHOW_ANG) != 0);
}

// The same validity test that AllocArcsec makes before it builds.
bool ArcsecObj::WritesGeometry() const {
  const ArcTool* t = ArcT();
  return t && t->IsValidArc();
}

// The base is set up first and the panel bound last, once the input has its mode, depth and fix.
// Without an input only the "Data" and UV connections are made.
void ArcsecObj::IniObj() {
  BoolObj::IniObj();
  ConnectOptChild(*this, TAG_DATA, Opt::TAG_ARCSEC);
  ConnectUvByName(*this);
  ArcTool* tool = ArcT();
  if (!tool) return;
  if (Tag* mode = ArcsecOptTag(ArcsecObjOpt::TAG_MODE)) tool->IniMode(*mode, true);
  ConnectToolDepth(*tool);
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  IniPrimObjPanel(*this, TAG_PAN, *tool, true, ArcsecObj_GetNumPanel());
}

// ---- the builders ----

double ArcsecObj::Depth() const {
  // A depth stored while the input is 2D is ignored and reads as 0.
  const ArcTool* t = ArcT();
  return t && t->DepthType() == 1 ? RectTool::TagNumber(t->TagAt(CsTool::TAG_DEPTH)) : 0;
}

// The unnamed parameter is ignored; the depth comes from the object's own input through Depth().
void ArcsecObj::AllocArcsec(const ec_PolysType& type, double r, double angle, double width, double, int sides,
                            int sketchColor, const char* mapName, st_UV_OPTIONS& uv) {
  // Written as negated comparisons so that a NaN radius or angle is rejected too. The angle is
  // tested by size, so a negative one passes, while a negative radius does not.
  if (!(r >= kSizeT) || !(std::fabs(angle) >= kSizeT)) return;
  const double depth = Depth();
  if (type.value == 1)
    AllocArcsecNurbs(r, angle, width, depth);
  else if (type.value == 0)
    AllocArcsecPolys(r, angle, width, depth, sides, mapName, uv);
  polys.SetSketchColor(sketchColor);
}

void ArcsecObj::AllocArcsecPolys(double r, double angle, double width, double depth, int sides, const char* mapName,
                                 st_UV_OPTIONS& uv) {
  BuildPrimInto(*this, uv, [&](_PrimObj& prim) {
    prim.AllocArcSectionPolys(r, angle, width, depth, sides, mapName, uv);
  });
}

void ArcsecObj::AllocArcsecNurbs(double r, double angle, double width, double depth) {
  // All UV options are zero here, as this path takes none from its caller.
  st_UV_OPTIONS none{};
  BuildPrimInto(*this, none, [&](_PrimObj& prim) {
    // The generator's flat face; unlike the tool's, even a depth below its flat size extrudes.
    prim.AllocArcSectionNurbs(r, angle, width, 0, 0);
    // The face is made flat first and then extruded along z; the depth's sign is kept, so -0.5
    // extrudes towards negative z.
    if (std::fabs(depth) >= 1e-10) prim.ExtrudeUV(nullptr, Vec3<double>(0, 0, depth), 0, 1e-10, nullptr);
  });
}

// Rebuild path: the type is fixed at 0, so it makes polygons and never takes the NURBS branch.
// False means there was no valid input and nothing was changed.
bool ArcsecObj::AllocArcsec() {
  const ArcTool* tool = ArcT();
  if (!tool || !tool->IsValidArc()) return false;
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  const ArcsecObjOpt* data = Data();
  // "InvRad" counts only while "Invert" is on; otherwise the width is 0, whatever radius is
  // stored.
  const double width = ArcsecNumber(data, ArcsecObjOpt::TAG_INVERT) != 0 ? ArcsecNumber(data, ArcsecObjOpt::TAG_INV_RAD) : 0;
  ec_PolysType polygons;
  polygons.value = 0;
  AllocArcsec(polygons, tool->Radius(), tool->Angle(), width, 0, int(ArcsecNumber(data, ArcsecObjOpt::TAG_SIDES)), -1,
              nullptr, uv);
  return true;
}

// ---- the static panel ----

namespace {

constexpr PanelStep kArcsecData{ArcsecObj::TAG_DATA, "Data", ArcsecObjOpt::SKEY};

// Each path goes from the object through "Data" to one tag, so tag, name and key must describe the
// same cell.
TagPath ArcsecPanelPath(int tag, const char* name, unsigned long long key) {
  TagPath p;
  FillPanelPath(p, "ArcsecObj", ArcsecObj::SKEY, {kArcsecData, {tag, name, key}});
  return p;
}

// Kept as a function because two places need this path: the checkbox row, and the condition that
// shows the radius row.
void FillArcsecInvert(TagPath& p) {
  FillPanelPath(p, "ArcsecObj", ArcsecObj::SKEY, {kArcsecData, {ArcsecObjOpt::TAG_INVERT, "Invert", IntCell::SKEY}});
}
bool ArcsecPanelBand(NumPanel& p) { return IsPathNonZero(p, &FillArcsecInvert); }

}  // namespace

// Rows appear in the order of these calls. The inverted radius depends on ArcsecPanelBand, the
// other rows added directly here on no condition.
void DescribeArcsecObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  DescribePrimObjHead(panel, gen, "Arc Section");
  panel.AddIntControl(gen, ArcsecPanelPath(ArcsecObjOpt::TAG_SIDES, "Sides", IntCell::SKEY),
                      IntParamCell(0, 1, INT_MAX), "Sides", always);
  panel.AddBoolControl(gen, PathOf(&FillArcsecInvert), "Inverted Mode", always);
  panel.AddDblControl(gen, ArcsecPanelPath(ArcsecObjOpt::TAG_INV_RAD, "InvRad", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0.0, 0.0, DBL_MAX), "Inverted Radius",
                      ConditionWrapper(new FnCondition(&ArcsecPanelBand)));
  ArcTool::AddArcPanel(panel, gen, true);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, ArcsecPanelPath(ArcsecObjOpt::TAG_SHOW_DIM, "ShowDim", IntCell::SKEY), "Show Dimension",
                       always);
  panel.AddBoolControl(gen, ArcsecPanelPath(ArcsecObjOpt::TAG_SHOW_ANG, "ShowAng", IntCell::SKEY), "Show Angle",
                       always);
  GObj::AddUvPanel(panel, gen);
}

LightWavePanel_ArcsecObj::LightWavePanel_ArcsecObj() {
  s_PanGenHelper gen(*this);
  DescribeArcsecObjPanel(*this, gen);
}

LightWavePanel_ArcsecObj::~LightWavePanel_ArcsecObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_ArcsecObj s_panel_ArcsecObj;
}  // namespace

// IniObj binds objects to this one shared panel. It is a file static, so it may be used only after
// this file's statics have been constructed.
NumPanel& ArcsecObj_GetNumPanel() { return s_panel_ArcsecObj; }
