#include "tools/roofs/AutoRoofObj.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "document/Wrap.h"
#include "geometry/curves/CGroups.h"
#include "geometry/surfaces/FSurf.h"
#include "host/panel/PanStrItems.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/FloorObj.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/roofs/RoofLimits.h"
#include "tools/roofs/RoofObjBind.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/roofs/RoofSurf.h"
#include "view/Viewport.h"

namespace auto_roof_obj_detail {

const s_LegacyTagDesc kAutoRoofLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, kRoofLegacyVersion},
    {"ObjPortAxis", PortAxisOpt::SKEY, kRoofLegacyVersion},
    {"SideSlope", DblCell::SKEY, kRoofLegacyVersion},
    {"MaxIter", IntCell::SKEY, kRoofLegacyVersion},
};
constexpr int kAutoRoofLegacyCount = 5;
const s_RoofLegacyDest kAutoRoofLegacyDest[kAutoRoofLegacyCount] = {
    {-1, 0, 0},
    {-1, 0, 0},
    {AutoRoofObj::TAG_DATA, AutoRoofObjOpt::SKEY, AutoRoofObjOpt::TAG_OBJ_PORT_AXIS},
    {AutoRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_SIDE_SLOPE},
    {AutoRoofObj::TAG_DATA, AutoRoofObjOpt::SKEY, AutoRoofObjOpt::TAG_MAX_ITER},
};
const s_RoofLegacy kAutoRoofRules{kAutoRoofLegacy, kAutoRoofLegacyDest, kAutoRoofLegacyCount};
constexpr s_TagRow kRows[] = {
    {"Data", ROW_NODE, &RowCellOf<AutoRoofObjOpt>, 0, false},
    {"Roof", ROW_NODE, &RowCellOf<RoofOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags =
    TagRowsAfter<AutoRoofObj::TAG_DATA, AutoRoofObj::TAG_COUNT>(kRows, kAutoRoofLegacy, kAutoRoofLegacyCount);

int PickAutoParentModeOfRoof() { return AutoParentMode("PickAutoParent"); }

}  // namespace auto_roof_obj_detail

AutoRoofObj::AutoRoofObj() { AutoRoofObj::AllocTags(); }
AutoRoofObj::AutoRoofObj(Elements& s) : LwGObj(s) { AutoRoofObj::AllocTags(); }
AutoRoofObj::~AutoRoofObj() {}

KELBO_CELL_KEYS_DEF(AutoRoofObj, GObj)

KELBO_TAG_ROWS_OBJ_BUILD_DEF(AutoRoofObj, LwGObj, auto_roof_obj_detail::kTags)

KELBO_TAG_ROWS_OBJ_FIND_DEF(AutoRoofObj, LwGObj, auto_roof_obj_detail::kTags)

void AutoRoofObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  AllocRoofLegacyTag(*this, auto_roof_obj_detail::kAutoRoofRules, entry, holder);
}

KELBO_TAG_ROWS_LEGACY_DEF(AutoRoofObj, auto_roof_obj_detail::kTags)

ec_Suggest AutoRoofObj::CalcSuggestSelMethod() {
  return ec_Suggest(auto_roof_obj_detail::PickAutoParentModeOfRoof());
}

bool AutoRoofObj::IsSuggestValid(SSlave<Wrap>& candidate) {
  return IsAutoParentValid("PickAutoParent", candidate.Obj());
}

void AutoRoofObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  CSys<double> cs;
  CalcObjCSys(cs);
  for (int i = 0; i < curs.curves.count; ++i)
    if (curs.curves.items[i]) viewport.DRAW_CUR(curs.C(i).segs, curs.C(i).closed, cs, 1);
}

HCell* AutoRoofObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

bool AutoRoofObj::CalcObjCSys(CSys<double>& out) {
  out = ParentCSys();
  return true;
}

void AutoRoofObj::Write() {
  WritePrimObjGeometry(*this);
  GObj::Write();
}

void AutoRoofObj::IniObj() {
  GObj::IniObj();
  int scratch = 0;
  const int data = Opt::StatTagFind910("AutoRoof", scratch);
  if (data >= 0) ConnectOptChild(*this, TAG_DATA, data);
  ConnectOptChild(*this, TAG_ROOF, Opt::TAG_ROOF);
  IniAutoParentPanel(*this, TagValueAs<NumPanel>(*this, TAG_PAN), AutoRoofObj_GetNumPanel());
}

CSys<double> AutoRoofObj::Ground() const { return PortAxisGround(Data(), AutoRoofObjOpt::TAG_OBJ_PORT_AXIS); }

void AutoRoofObj::Refresh() {
  SObject<GObj> parent;
  double tolerance = 0;
  CSys<double> ground;
  if (!BeginParentRebuild(*this, Ground(), parent, ground, tolerance)) return;
  const DblCell* slope = Roof() ? TagValueAs<DblCell>(*Roof(), RoofOpt::TAG_SIDE_SLOPE) : nullptr;
  const IntCell* steps = Data() ? TagValueAs<IntCell>(*Data(), AutoRoofObjOpt::TAG_MAX_ITER) : nullptr;
  if (!AllocAutoRoof(*parent.object, slope ? slope->value : 0, steps ? steps->value : 0, 0, tolerance, ground))
    ShowRoofError(refusal);
  parent.ResetObj();
}

AutoRoofObjOpt* AutoRoofObj::Data() const { return TagValueAs<AutoRoofObjOpt>(*this, TAG_DATA); }
RoofOpt* AutoRoofObj::Roof() const { return TagValueAs<RoofOpt>(*this, TAG_ROOF); }

namespace auto_roof_obj_detail {

BBox<double> SourceBox(GObj& source) {
  BBox<double> box;
  source.polys.CalcBox(box);
  BBox<double> curves;
  source.curs.CalcBox(curves);
  if (curves.valid) {
    if (box.valid) box.AddBox(curves);
    else box = curves;
  }
  return box;
}

// Where a source stands farther from the origin than twice its extent, on an axis, its least
// coordinate there: every coordinate of the source less that one is exact, and the roof is built
// as it would be at the origin. Elsewhere 0: there the coordinates keep their digits as they are.
Vec3<double> RoofLocalOrigin(BBox<double> const& box) {
  Vec3<double> o;
  if (!box.valid) return o;
  for (int k = 0; k < 3; ++k) {
    const double lo = box.min[k], extent = box.max[k] - box.min[k];
    if (std::isfinite(lo) && std::isfinite(extent) && std::fabs(lo) >= 2 * extent) o[k] = lo;
  }
  return o;
}

CSys<double> RoofShiftFrame(Vec3<double> const& o) {
  CSys<double> cs;
  cs.I = Vec3<double>(1, 0, 0);
  cs.J = Vec3<double>(0, 1, 0);
  cs.K = Vec3<double>(0, 0, 1);
  cs.O = o;
  return cs;
}

// The footprint loops of the groups, worked out about the local origin, go back with the rest.
void MoveGroupsToWorld(CGroups& groups, CSys<double> const& at) {
  for (int g = 0; g < groups.groups.count; ++g) {
    CurGroup* group = groups.groups.items[g];
    if (!group) continue;
    for (Curs* c : {&group->open, &group->outline, &group->inlines, &group->work}) c->TransfPointsCsToWorld(at);
    if (group->box.valid) {
      group->box.min += at.O;
      group->box.max += at.O;
    }
    for (int e = 0; e < group->ends.count; ++e)
      if (st_CGCUR* end = group->ends.items[e]) {
        end->startRay.origin += at.O;
        end->endRay.origin += at.O;
      }
  }
}

}  // namespace auto_roof_obj_detail

bool AutoRoofObj::AllocAutoRoof(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                                const CSys<double>& ground) {
  using namespace auto_roof_obj_detail;
  const Vec3<double> o = RoofLocalOrigin(SourceBox(source));
  if (o.x == 0 && o.y == 0 && o.z == 0) return AllocAutoRoofNear(source, slope, maxIter, freezeTolerance, tol, ground);
  // Thousands of kilometres out a coordinate keeps a nanometre's digits or less, where the
  // footprint's and the solver's tolerances of a small outline lie: the roof is built over a copy
  // of the source about its own corner, then moved back.
  const CSys<double> at = RoofShiftFrame(o);
  GObj local(*store);
  local.polys.AddPolysNurbsUV(source.polys, true, true, false);
  local.polys.TransfWORLDtoCS(at);
  local.curs.AddCurs(*local.curs.points, source.curs);
  local.curs.TransfPointsWorldToCs(at);
  CSys<double> localGround = ground;
  localGround.O -= o;
  const bool built = AllocAutoRoofNear(local, slope, maxIter, freezeTolerance, tol, localGround);
  polys.TransfCStoWORLD(at);
  curs.TransfPointsCsToWorld(at);
  MoveGroupsToWorld(groups, at);
  return built;
}

bool AutoRoofObj::AllocAutoRoofNear(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                                    const CSys<double>& ground) {
  refusal = nullptr;
  // Points closer than the tolerance are joined: an outline with edges about that short folds
  // onto itself or vanishes, though it has a roof. A finer tolerance is tried then, down to where
  // the coordinates' rounding begins.
  const BBox<double> box = auto_roof_obj_detail::SourceBox(source);
  const double size = box.valid ? (box.max - box.min).Length() : 0;
  const double finest = std::max(kRoofFinestTol * size, 1e-12);
  const char* why = nullptr;
  const char* first = nullptr;
  for (double at = tol;; at *= 0.1) {
    ResetGeom();
    const int regions = AllocAutoRoofAt(source, slope, maxIter, freezeTolerance, at, ground, why);
    if (regions > 0) return true;
    if (regions < 0 && !first) first = why;
    // The slope and the cycles are no matter of the tolerance.
    if (why == kRoofSlopeText || why == kRoofCyclesText || !(at * 0.1 >= finest)) break;
  }
  ResetGeom();
  if (first) {
    refusal = why ? why : first;
    return false;
  }
  // Nothing to roof at any tolerance: the footprint to draw is the one at the caller's.
  AllocAutoRoofAt(source, slope, maxIter, freezeTolerance, tol, ground, why);
  return true;
}

int AutoRoofObj::AllocAutoRoofAt(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                                 const CSys<double>& ground, const char*& why) {
  why = nullptr;
  ec_FloorMode wallBase;
  wallBase.value = 1;
  Curs holes;
  const BBox<double> box = FloorObj::CalcFloorCurs(*this, source, wallBase, ground, tol, &holes);
  if (!box.valid) return 0;
  const e_PAxis axis = ground.K.RecognizePAxis(tol);
  if (axis < 0 || axis > 5) return 0;
  const Vec3<double> up = ground.K;
  // The holes join the outlines for the grouping only: the curve set keeps the outlines to draw.
  const int outlines = curs.curves.count;
  curs.AddCurs(*curs.points, holes);
  // Walls meeting along the outline leave points in its straight runs; a hole bridged to such a
  // point keeps it past the polygon reduction, and the solver would split that run's face.
  curs.ReduceLines(tol);
  groups.Alloc(axis, tol);
  DynamicArray<int> added;
  for (int i = outlines; i < curs.curves.count; ++i) added.Add(i, 4);
  // A loop's own face inside a hole is the hole's and goes; an island inside the hole stays. A
  // hole crossing its outline cannot be kept out of the roof's base.
  const bool whole = CONVERT_Groups_Polys(polys, groups, freezeTolerance, true, up, tol, nullptr);
  curs.curves.Delete(added);
  if (!whole) {
    why = kRoofOutlineText;
    return -1;
  }
  polys.Join(1e-10);
  polys.ReducePolysUV(true, true, 1e-10);
  polys.PolysToFSurf(nullptr);

  polys.pols.Reset();
  polys.uvMaps.Reset();
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();

  const int regions = polys.surfs.count;
  int roofed = 0;
  for (int i = 0; i < regions; ++i) {
    FSurf* region = dynamic_cast<FSurf*>(polys.surfs.items[i]);
    if (!region) continue;
    if (!RoofSurf::SolveLoop(polys, *region, slope, maxIter, tol, ground, nullptr, &why)) return -1;
    region->AlignSurf(up * -1.0);
    ++roofed;
  }
  polys.FSurfToPolys();
  return roofed;
}

// ---- the static panel ----

namespace auto_roof_obj_detail {

void FillAutoRoofData(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "AutoRoofObj", AutoRoofObj::SKEY,
                {{AutoRoofObj::TAG_DATA, "Data", AutoRoofObjOpt::SKEY}, {tag, name, key}});
}
void FillAutoRoofAxis(TagPath& p) {
  FillPanelPath(p, "AutoRoofObj", AutoRoofObj::SKEY,
                {{AutoRoofObj::TAG_DATA, "Data", AutoRoofObjOpt::SKEY},
                 {AutoRoofObjOpt::TAG_OBJ_PORT_AXIS, "ObjPortAxis", PortAxisOpt::SKEY},
                 {0, "PortAxis", IntCell::SKEY}});
}
void FillAutoRoofSlope(TagPath& p) {
  FillPanelPath(p, "AutoRoofObj", AutoRoofObj::SKEY,
                {{AutoRoofObj::TAG_ROOF, "Roof", RoofOpt::SKEY}, {RoofOpt::TAG_SIDE_SLOPE, "SideSlope", DblCell::SKEY}});
}
void FillAutoRoofSteps(TagPath& p) { FillAutoRoofData(p, AutoRoofObjOpt::TAG_MAX_ITER, "MaxIter", IntCell::SKEY); }

}  // namespace auto_roof_obj_detail

void DescribeAutoRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace auto_roof_obj_detail;
  const ConditionWrapper always;
  AutoParentOpt::AddPanel_Choice(panel, gen);
  panel.AddComboControl(gen, PathOf(&FillAutoRoofAxis),
                        PanStrItems(6, portAxisName(0), portAxisName(1), portAxisName(2), portAxisName(3),
                                    portAxisName(4), portAxisName(5)),
                        "Ground Viewport", always);
  panel.AddGroup(gen, TagPath(), false, "Auto Roof", true);
  panel.AddDblControl(gen, PathOf(&FillAutoRoofSlope), UNIT_TYPE_ANGLE, DblParamCell(0.0, 0.0, kHalfPi), "Slope",
                      always);
  panel.AddIntControl(gen, PathOf(&FillAutoRoofSteps), IntParamCell(1, 1, INT_MAX), "Max. Cycles", always);
}

LightWavePanel_AutoRoofObj::LightWavePanel_AutoRoofObj() {
  s_PanGenHelper gen(*this);
  DescribeAutoRoofObjPanel(*this, gen);
}

LightWavePanel_AutoRoofObj::~LightWavePanel_AutoRoofObj() {}

namespace auto_roof_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_AutoRoofObj s_panel_AutoRoofObj;
}  // namespace auto_roof_obj_detail

NumPanel& AutoRoofObj_GetNumPanel() { return auto_roof_obj_detail::s_panel_AutoRoofObj; }
