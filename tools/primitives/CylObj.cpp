/*
 * Builds cylinders, cones and tubes from a kind, radii, depth, side count and offset, either as
 * polygons or as NURBS surfaces. In the object, tags hold these values; Rebuild collects them and
 * calls the static AllocCylinder, which checks the radii and picks the builder. The object itself
 * asks for polygons, while other callers may choose surfaces. Tags are reached by fixed index, so
 * AllocTags has to append them in the order of the enum. IniObj links the tags to the cylinder
 * options and attaches the one static panel.
 */
#include "tools/primitives/CylObj.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/CylPrim.h"
#include "document/PrimObj.h"
#include "document/TCirMode.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"
#include "view/Ucs.h"

// The qualified call states what a constructor does anyway: virtual dispatch does not reach
// overrides in derived classes at this point.
CylObj::CylObj() : PrimToolObj({"Create Cylinder", TAG_CIR_T, TAG_PAN, kPanelTypeLegacy, kPanelTypeLegacyCount}) { CylObj::AllocTags(); }
CylObj::~CylObj() {}

KELBO_CELL_KEYS_DEF(CylObj, BoolObj)

namespace {

void SetIntTag(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

void SetDistTag(Tag* t, double v) {
  DistCell* c = TagValueAs<DistCell>(t);
  if (!c) return;
  t->Dirty();
  TAG_CALL_INI(c, v);
}

}  // namespace

// Each step runs only when the count equals the index its tag must get. With 3 tags "CirT" lands
// at 3, the count becomes 4 and the next test passes, so a partly filled list is completed from
// where it stopped. More than 8 tags means there is nothing left to add.
void CylObj::AllocTags() {
  if (tags.count <= 2) BoolObj::AllocTags();
  if (tags.count < 3 || tags.count > 8) return;
  if (tags.count == 3) AddTag("CirT", new CircTool());
  if (tags.count == 4) SetIntTag(AddTag("Prim", new ec_CylPrim()), 0);
  if (tags.count == 5) SetIntTag(AddTag("Sides", new IntCell()), 4);
  if (tags.count == 6) SetDistTag(AddTag("Offset", new DistCell()), 0.1);
  if (tags.count == 7) AddTag("ShowDim", new IntCell());
  if (tags.count == 8) AddTag("Pan", NumPanel::Create());
}

// Repeats the starting values given in AllocTags (sides 4, offset 0.1, the rest 0), so a change to
// one belongs in the other.
void CylObj::DefaultTags() {
  if (HCell* pan = TagValueAs<HCell>(*this, TAG_PAN)) pan->DefaultTags();
  SetIntTag(TagAt(TAG_SHOW_DIM), 0);
  SetDistTag(TagAt(TAG_OFFSET), 0.1);
  SetIntTag(TagAt(TAG_SIDES), 4);
  SetIntTag(TagAt(TAG_PRIM), 0);
  if (HCell* tool = TagValueAs<HCell>(*this, TAG_CIR_T)) tool->DefaultTags();
  BoolObj::DefaultTags();
}

void CylObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) { AllocPanelTypeLegacyTag(*this, entry, holder); }

int CylObj::StatTagFind(const char* name) {
  static const char* const kNames[] = {"CirT", "Prim", "Sides", "Offset", "ShowDim", "Pan"};
  // The position in kNames plus TAG_CIR_T is the tag index: "Sides" at 2 gives 5. A null name
  // skips the loop and goes straight to the base lookup.
  for (int i = 0; name && i < 6; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return TAG_CIR_T + i;
  return BoolObj::StatTagFind(name);
}

CircTool* CylObj::CirT() const { return TagValueAs<CircTool>(*this, TAG_CIR_T); }

void CylObj::Rebuild() { AllocCylinder(); }

void CylObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  const Tag* showDim = TagAt(TAG_SHOW_DIM);
  if (CircTool* t = CirT()) t->DrawHelpers(viewport, true, showDim && showDim->Int() != 0);
}

void CylObj::IniObj() {
  BoolObj::IniObj();
  // Each pair names the object's tag and the option it follows; a pair with either side missing is
  // skipped.
  for (auto [mine, theirs] : {std::pair{int(TAG_PRIM), int(CylObjOpt::TAG_PRIM)},
                              std::pair{int(TAG_SIDES), int(CylObjOpt::TAG_SIDES)},
                              std::pair{int(TAG_OFFSET), int(CylObjOpt::TAG_OFFSET)}})
    if (Tag* opt = CylOptTag(theirs))
      if (Tag* t = TagAt(mine)) t->ConnectOptRecur(*opt);
  ConnectUvByName(*this);
  CircTool* tool = CirT();
  // Mode, depth, fix and panel all need the circle input, so without it only the links made above
  // remain.
  if (!tool) return;
  if (Tag* mode = CylOptTag(CylObjOpt::TAG_MODE)) tool->IniMode(*mode, true);
  ConnectToolDepth(*tool);
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  IniPrimObjPanel(*this, TAG_PAN, *tool, true, CylObj_GetNumPanel());
}

// ---- the builders ----

void CylObj::AllocCylinder(GObj& obj, const ec_PolysType& type, const ec_CylPrim& kind, const ec_TCirMode& mode,
                           double radiusA, const double* radiusB, double depth, double offset, int sides,
                           int sketchColor, const char* mapName, st_UV_OPTIONS& uv) {
  // Written as a negated comparison so that NaN is refused too; the second test stops infinity.
  if (!(radiusA >= kRadiusT) || !std::isfinite(radiusA)) return;
  // A negative second radius would mirror every ring and turn the faces inward.
  double b = 0;
  const double* rB = nullptr;
  if (radiusB) {
    // A second radius of -2 is used as 2. Its size is tested only in mode 3, the elliptic one; in
    // other modes it is passed on untested.
    b = std::fabs(*radiusB);
    rB = &b;
    if (mode.value == 3 && !(b >= kRadiusT && std::isfinite(b))) return;
  }
  if (type.value == 1)
    AllocCylinderNurbs(obj, kind, mode, radiusA, rB, depth, offset);
  else if (type.value == 0)
    AllocCylinderPolys(obj, kind, mode, radiusA, rB, depth, offset, sides, mapName, uv);
  // Also reached when the type matched neither builder, so the colour is set whether or not
  // anything was built.
  obj.polys.SetSketchColor(sketchColor);
}

void CylObj::AllocCylinderPolys(GObj& obj, const ec_CylPrim& kind, const ec_TCirMode& mode, double radiusA,
                                const double* radiusB, double depth, double offset, int sides,
                                const char* mapName, st_UV_OPTIONS& uv) {
  // The generator's counts are checked before it allocates.
  BuildPrimInto(obj, uv, [&](_PrimObj& prim) {
    // The sign is turned because the body extends toward -z: a depth of 2 is passed as -2.
    prim.AllocCylinderPolys(kind, mode, radiusA, radiusB, -depth, offset, sides, mapName, uv);
  });
}

void CylObj::AllocCylinderNurbs(GObj& obj, const ec_CylPrim& kind, const ec_TCirMode& mode, double radiusA,
                                const double* radiusB, double depth, double offset) {
  _PrimObj prim(*obj.store);
  // A failed profile ends the build before any geometry is handed to obj.
  if (!prim.AllocCylinderNurbsProfile(kind, mode, radiusA, radiusB, offset)) return;
  if (depth == 0) {
    prim.polys.Flip();
  } else if (kind.value != 1) {
    prim.ExtrudeUV(nullptr, Vec3<double>(0, 0, -depth), 0, 1e-10, nullptr);
  } else {
    if (depth < 0) prim.polys.Flip();
    // The sides run from the profile to one apex point, which for a depth of 2 lies at (0, 0, -2).
    prim.AddConeNurbsSides(prim.polys.pnts.AddNewPoint(Vec3<double>(0, 0, -depth), 1));
  }
  // Reached by all three branches, so the flat, extruded and cone results are handed over in the
  // same way.
  TakePrimGeometry(obj, prim);
}

void CylObj::AllocCylinder() {
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  const CircTool* tool = CirT();
  if (!tool) return;
  double depth = 0;
  // Only depth type 1 reads the depth tag; any other leaves 0, which means a flat shape.
  if (tool->DepthType() == 1) depth = RectTool::TagNumber(tool->TagAt(CsTool::TAG_DEPTH));
  ec_PolysType polygons;
  polygons.value = 0;
  ec_CylPrim kind;
  kind.value = TagAt(TAG_PRIM) ? TagAt(TAG_PRIM)->Int() : 0;
  ec_TCirMode mode;
  mode.value = tool->Mode();
  const double radiusB = tool->RadiusB();
  const int sides = TagAt(TAG_SIDES) ? TagAt(TAG_SIDES)->Int() : 0;
  const double offset = RectTool::TagNumber(TagAt(TAG_OFFSET));
  // The address of a local is enough, as it is used only during this call. The -1 and the null
  // stand for no sketch colour and no named map.
  AllocCylinder(*this, polygons, kind, mode, tool->RadiusA(), &radiusB, depth, offset, sides, -1, nullptr, uv);
}

// ---- the static panel ----

namespace {

void FillCylPrim(TagPath& p) { FillPanelPath(p, "CylObj", CylObj::SKEY, {{CylObj::TAG_PRIM, "Prim", ec_CylPrim::SKEY}}); }
// Kind 2 is "Tube", the third name in the panel's list, and the offset row depends on this
// condition.
bool CylPanelTube(NumPanel& p) { return PathInt(p, &FillCylPrim, 0) == 2; }

TagPath CylPanelPath(int tag, const char* name, unsigned long long key) {
  TagPath p;
  FillPanelPath(p, "CylObj", CylObj::SKEY, {{tag, name, key}});
  return p;
}

}  // namespace

void DescribeCylObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  DescribePrimObjHead(panel, gen, "Cylinder");
  panel.AddEnumControl(gen, PathOf(&FillCylPrim), ENUM_CONTROL_INDEX, PanStrItems(3, "Cylinder", "Cone", "Tube"), "",
                       always);
  panel.AddIntControl(gen, CylPanelPath(CylObj::TAG_SIDES, "Sides", IntCell::SKEY), IntParamCell(0, 1, INT_MAX),
                      "Sides", always);
  panel.AddDblControl(gen, CylPanelPath(CylObj::TAG_OFFSET, "Offset", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0.0, 0.0, DBL_MAX), "Offset", ConditionWrapper(new FnCondition(&CylPanelTube)));
  CircTool::AddCircPanel(panel, gen, true);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, CylPanelPath(CylObj::TAG_SHOW_DIM, "ShowDim", IntCell::SKEY), "Show Dimension", always);
  GObj::AddUvPanel(panel, gen);
}

LightWavePanel_CylObj::LightWavePanel_CylObj() {
  s_PanGenHelper gen(*this);
  DescribeCylObjPanel(*this, gen);
}

LightWavePanel_CylObj::~LightWavePanel_CylObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_CylObj s_panel_CylObj;
}  // namespace

// IniObj passes this same instance for each cylinder object, so they share one description.
NumPanel& CylObj_GetNumPanel() { return s_panel_CylObj; }
