/*
 * Holds a sphere's parameters as tags and turns them into polygons. The constructor creates the
 * tags, and IniObj ties them and the circle input to the options and to the shared panel. Rebuild
 * runs the member AllocSph, which reads radii, mode and depth from the input and passes them to
 * the static builders. Those run a generator inside BuildPrimInto and reverse the faces it made.
 * The panel description at the end is filled once, when the library loads.
 */
#include "tools/primitives/SphObj.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <utility>

#include "cells/EnumCells.h"
#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/PrimObj.h"
#include "document/TCirMode.h"
#include "geometry/surfaces/Surf.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"

namespace {

// AllocLegacyTag looks entries up by position, and entry 0 must stay the parent name because that
// index is handed to Choice.
const s_LegacyTagDesc kSphObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, SphObj::LEGACY_VERSION},
    {"PolygonsNurbs", ec_PolysType::SKEY, SphObj::LEGACY_VERSION},
};
constexpr int kSphObjLegacyCount = 3;

// A null tag, or one whose IntDirt gives no pointer, is left alone, so callers can pass a lookup
// result unchecked.
void SetSphIntTag(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

}  // namespace

SphObj::SphObj() : PrimToolObj({"Create Sphere", TAG_CIR_T, TAG_PAN, kSphObjLegacy, kSphObjLegacyCount}) { SphObj::AllocTags(); }
SphObj::~SphObj() {}

KELBO_CELL_KEYS_DEF(SphObj, BoolObj)

void SphObj::AllocTags() {
  // The steps below append by position: each runs only when the count equals the index its tag
  // must have in the enum. From 3 tags all four run and end at TAG_COUNT, 7; an object already
  // holding 5 gets just ShowRad and Pan. Reordering them would break the TAG_ indices.
  if (tags.count <= 2) BoolObj::AllocTags();
  if (tags.count < 3 || tags.count > 6) return;
  if (tags.count == 3) AddTag("CirT", new CircTool());
  if (tags.count == 4) SetSphIntTag(AddTag("Sides", new IntCell()), 4);
  if (tags.count == 5) AddTag("ShowRad", new IntCell());
  if (tags.count == 6) AddTag("Pan", NumPanel::Create());
}

void SphObj::DefaultTags() {
  // Nested cells reset their own tags; the base class's defaults come last. Four sides matches the
  // value AllocTags gives a new object.
  if (HCell* pan = TagValueAs<HCell>(*this, TAG_PAN)) pan->DefaultTags();
  SetSphIntTag(TagAt(TAG_SHOW_RAD), 0);
  SetSphIntTag(TagAt(TAG_SIDES), 4);
  if (HCell* tool = TagValueAs<HCell>(*this, TAG_CIR_T)) tool->DefaultTags();
  BoolObj::DefaultTags();
}

void SphObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // The holder is emptied before the range check, so an index outside the table leaves it empty
  // instead of keeping an earlier tag.
  holder.ResetObj();
  if (entry < 1 || entry >= kSphObjLegacyCount) return;
  const s_LegacyTagDesc& d = kSphObjLegacy[entry];
  holder.object =
      new LegacyTag(*this, d.changeVersion, DroppedPrimLegacyValue(d.name), DynamicString<char>(d.name), 0, TagPath());
}

int SphObj::StatTagFind(const char* name) {
  // The names stand in enum order from TAG_CIR_T, so "ShowRad" at index 2 gives 3 + 2 = 5. A null
  // name skips the loop and goes to the base lookup.
  static const char* const kNames[] = {"CirT", "Sides", "ShowRad", "Pan"};
  for (int i = 0; name && i < 4; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return TAG_CIR_T + i;
  return BoolObj::StatTagFind(name);
}

CircTool* SphObj::CirT() const { return TagValueAs<CircTool>(*this, TAG_CIR_T); }

void SphObj::Rebuild() { AllocSph(); }

void SphObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  const Tag* showRad = TagAt(TAG_SHOW_RAD);
  if (CircTool* t = CirT()) t->DrawHelpers(viewport, true, showRad && showRad->Int() != 0);
}

void SphObj::IniObj() {
  BoolObj::IniObj();
  // Each pair links one of the object's tags to the option that supplies it; a pair with either
  // side missing is skipped.
  for (auto [mine, theirs] : {std::pair{int(TAG_SIDES), int(SphObjOpt::TAG_SIDES)},
                              std::pair{int(TAG_SHOW_RAD), int(SphObjOpt::TAG_SHOW_RAD)}})
    if (Tag* opt = SphOptTag(theirs))
      if (Tag* t = TagAt(mine)) t->ConnectOptRecur(*opt);
  ConnectUvByName(*this);
  CircTool* tool = CirT();
  if (!tool) return;
  if (Tag* mode = SphOptTag(SphObjOpt::TAG_MODE)) tool->IniMode(*mode, true);
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  IniPrimObjPanel(*this, TAG_PAN, *tool, true, SphObj_GetNumPanel());
}

// ---- the builders ----

void SphObj::AllocSph(GObj& obj, const ec_PolysType& type, const ec_TCirMode& mode, double radiusA,
                      const double* radiusB, double depth, int sides, int sketchColor, const char* mapName,
                      st_UV_OPTIONS& uv) {
  // Written as a negated comparison so that a NaN radius is refused too.
  if (!(radiusA >= kRadiusT)) return;
  if (type.value == 1)
    AllocSphNurbs(obj, mode, radiusA, radiusB, depth);
  else if (type.value == 0)
    AllocSphPolys(obj, mode, radiusA, radiusB, depth, sides, mapName, uv);
  obj.polys.SetSketchColor(sketchColor);
}

void SphObj::AllocSphPolys(GObj& obj, const ec_TCirMode& mode, double radiusA, const double* radiusB, double depth,
                           int sides, const char* mapName, st_UV_OPTIONS& uv) {
  BuildPrimInto(obj, uv, [&](_PrimObj& prim) {
    prim.AllocSpherePolys(mode, radiusA, radiusB, depth, sides, mapName, uv);
    // The generator's faces point into the body.
    prim.polys.FlipPolysUV();
  });
}

void SphObj::AllocSphNurbs(GObj& obj, const ec_TCirMode& mode, double radiusA, const double* radiusB, double depth) {
  st_UV_OPTIONS none{};
  BuildPrimInto(obj, none, [&](_PrimObj& prim) {
    prim.AllocSphereNurbs(mode, radiusA, radiusB, depth, 0);
    // Patches are reversed one at a time, and empty slots in the surface list are passed over.
    for (int s = 0; s < prim.polys.surfs.count; ++s)
      if (Surf* f = prim.polys.surfs.items[s]) f->FlipSurf();
  });
}

// True means only that the input was phased: a radius A below kRadiusT still returns true although
// nothing was built.
bool SphObj::AllocSph() {
  const CircTool* tool = CirT();
  if (!tool || !tool->IsPhased()) return false;
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  // The type is fixed at 0, so a rebuild takes the polygon path and the NURBS builder is reached
  // only by calling the static functions.
  ec_PolysType polygons;
  polygons.value = 0;
  ec_TCirMode mode;
  mode.value = tool->Mode();
  const double radiusB = tool->RadiusB();
  const Tag* sides = TagAt(TAG_SIDES);
  AllocSph(*this, polygons, mode, tool->RadiusA(), &radiusB, RectTool::TagNumber(tool->TagAt(CsTool::TAG_DEPTH)),
           sides ? sides->Int() : 0, -1, nullptr, uv);
  return true;
}

// ---- the static panel ----

namespace {

// The depth shows while the input is in 3D and has a depth.
bool SphPanelDepth(NumPanel& p) {
  // The 3D test comes first, then the kind check that makes the cast to DblCell valid. A depth of
  // 0 hides the row; 0.25 shows it.
  if (!CsTool::PanelDepth3D(p)) return false;
  const Cell& c = p.TagPathToCell(&CsTool::FillDepth);
  return IsKindOfKey(c.CellSKey(), DblCell::SKEY) && static_cast<const DblCell&>(c).value != 0;
}

TagPath SphPanelPath(int tag, const char* name) {
  TagPath p;
  FillPanelPath(p, "SphObj", SphObj::SKEY, {{tag, name, IntCell::SKEY}});
  return p;
}

}  // namespace

void DescribeSphObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  DescribePrimObjHead(panel, gen, "Sphere");
  panel.AddIntControl(gen, SphPanelPath(SphObj::TAG_SIDES, "Sides"), IntParamCell(0, 1, INT_MAX), "Sides", always);
  CircTool::AddCircPanel(panel, gen, false);
  panel.AddDblControl(gen, PathOf(&CsTool::FillDepth), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "Depth",
                      ConditionWrapper(new FnCondition(&SphPanelDepth)));
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, SphPanelPath(SphObj::TAG_SHOW_RAD, "ShowRad"), "Show Dimension", always);
}

LightWavePanel_SphObj::LightWavePanel_SphObj() {
  s_PanGenHelper gen(*this);
  DescribeSphObjPanel(*this, gen);
}

LightWavePanel_SphObj::~LightWavePanel_SphObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_SphObj s_panel_SphObj;
}  // namespace

// The reference is usable only once this file's statics are constructed, so it must not be used
// from another file's static initialisers.
NumPanel& SphObj_GetNumPanel() { return s_panel_SphObj; }
