/*
 * Makes a roof slab with overhangs from the sloping polygons of a parent object. Refresh fetches
 * the parent and the ground frame, and AllocExtendRoof does the geometry: it picks the polygons
 * between flat and upright, thickens them, and pushes the slab's side walls outwards in two
 * passes, leaning walls first and upright ones second. The distances and the reduce switch come
 * from the Data tag, with fallbacks in the getters. The panel described at the end edits those
 * same cells through tag paths, so tags, names and keys must agree between the two.
 */
#include "tools/roofs/ExtendRoofObj.h"

#include <cfloat>
#include <cmath>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "host/panel/PanStrItems.h"
#include "math/Angles.h"
#include "math/CalcSurfNormFnc.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/FloorObj.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/roofs/RoofObjBind.h"
#include "tools/roofs/RoofOpt.h"

namespace extend_roof_obj_detail {

// Entry i here belongs to entry i of kExtendRoofLegacyDest, so a row added, moved or removed must
// change in both, along with the count. Entry 3, "Extend", for example, goes to TAG_EXTEND inside
// the Data tag.
const s_LegacyTagDesc kExtendRoofLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, kRoofLegacyVersion},
    {"ObjPortAxis", PortAxisOpt::SKEY, kRoofLegacyVersion},
    {"Extend", DistCell::SKEY, kRoofLegacyVersion},
    {"Thickness", DistCell::SKEY, kRoofLegacyVersion},
    {"Reduce", IntCell::SKEY, kRoofLegacyVersion},
};
constexpr int kExtendRoofLegacyCount = 6;
const s_RoofLegacyDest kExtendRoofLegacyDest[kExtendRoofLegacyCount] = {
    {-1, 0, 0},
    {-1, 0, 0},
    {ExtendRoofObj::TAG_DATA, ExtendRoofObjOpt::SKEY, ExtendRoofObjOpt::TAG_OBJ_PORT_AXIS},
    {ExtendRoofObj::TAG_DATA, ExtendRoofObjOpt::SKEY, ExtendRoofObjOpt::TAG_EXTEND},
    {ExtendRoofObj::TAG_DATA, ExtendRoofObjOpt::SKEY, ExtendRoofObjOpt::TAG_THICKNESS},
    {ExtendRoofObj::TAG_DATA, ExtendRoofObjOpt::SKEY, ExtendRoofObjOpt::TAG_REDUCE},
};
const s_RoofLegacy kExtendRoofRules{kExtendRoofLegacy, kExtendRoofLegacyDest, kExtendRoofLegacyCount};
constexpr s_TagRow kRows[] = {
    {"Data", ROW_NODE, &RowCellOf<ExtendRoofObjOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags =
    TagRowsAfter<ExtendRoofObj::TAG_DATA, ExtendRoofObj::TAG_COUNT>(kRows, kExtendRoofLegacy, kExtendRoofLegacyCount);

// K counts as principal within the single-precision value of 1e-5.
constexpr double kPrincipalTol = double(1e-5f);
// Taken: normals strictly between this and a right angle less this from K.
constexpr double kSlopeMargin = 0.001;

// The test is on the cell and not on its value, so a stored 0 is kept and does not turn into the
// fallback.
double DataDbl(const ExtendRoofObjOpt* data, int tag, double fallback) {
  const DblCell* c = data ? TagValueAs<DblCell>(*data, tag) : nullptr;
  return c ? c->value : fallback;
}

// A wall whose normal stands at a right angle to up (within the margin); one without a normal
// leans.
bool IsUprightWall(const Polys& mesh, int pol, const Vec3<double>& up) {
  const Pol* p = mesh.pols.items[pol];
  Vec3<double> n;
  if (!p || !CalcPolNormFnc(mesh.pnts, p->points, n)) return false;
  // The angle is in radians. A horizontal normal gives a difference of 0 and counts as upright,
  // whichever side it faces; a wall tilted by 0.1 degree gives about 0.0017, above the margin of
  // 0.001, and leans.
  return std::fabs(n.Angle(up) - kHalfPi) < kSlopeMargin;
}

// The listed polygons pushed out by d over point-to-polygon lists of theirs alone, so that every
// edge no other listed polygon shares is open; the new walls appended to walls.
void PushOut(Polys& mesh, DynamicArray<int>& list, double d, DynamicArray<int>* walls) {
  // Lists left from an earlier step may describe other polygons, so they go before the ones for
  // this push are made.
  mesh.ResetTopo();
  mesh.topoPol.AllocPntPolI(list);
  mesh.ExtrudePolysUV(nullptr, walls, d, &list, nullptr, true, nullptr, 0);
  // The extrusion has changed the mesh, so the lists built above no longer describe it and must
  // not reach the next step.
  mesh.ResetTopo();
}

}  // namespace extend_roof_obj_detail

ExtendRoofObj::ExtendRoofObj() { ExtendRoofObj::AllocTags(); }
ExtendRoofObj::ExtendRoofObj(Elements& s) : LwGObj(s) { ExtendRoofObj::AllocTags(); }
ExtendRoofObj::~ExtendRoofObj() {}

KELBO_CELL_KEYS_DEF(ExtendRoofObj, GObj)

KELBO_TAG_ROWS_OBJ_BUILD_DEF(ExtendRoofObj, LwGObj, extend_roof_obj_detail::kTags)

KELBO_TAG_ROWS_OBJ_FIND_DEF(ExtendRoofObj, LwGObj, extend_roof_obj_detail::kTags)

void ExtendRoofObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  // Entry 0 is "ParentName", which the Choice base restores itself; the roof rules hold no
  // destination for it.
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  AllocRoofLegacyTag(*this, extend_roof_obj_detail::kExtendRoofRules, entry, holder);
}

KELBO_TAG_ROWS_LEGACY_DEF(ExtendRoofObj, extend_roof_obj_detail::kTags)

ec_Suggest ExtendRoofObj::CalcSuggestSelMethod() { return ec_Suggest(AutoParentMode("PickAutoParent")); }

bool ExtendRoofObj::IsSuggestValid(SSlave<Wrap>& candidate) {
  return IsAutoParentValid("PickAutoParent", candidate.Obj());
}

void ExtendRoofObj::Draw(Viewport& viewport, Scene& scene) { GObj::Draw(viewport, scene); }

HCell* ExtendRoofObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

bool ExtendRoofObj::CalcObjCSys(CSys<double>& out) {
  out = ParentCSys();
  return true;
}

void ExtendRoofObj::Write() {
  WritePrimObjGeometry(*this);
  GObj::Write();
}

void ExtendRoofObj::IniObj() {
  GObj::IniObj();
  int scratch = 0;
  const int data = Opt::StatTagFind910("ExtendRoof", scratch);
  // A negative index means no such option entry was found, and Data is then not linked to one.
  if (data >= 0) ConnectOptChild(*this, TAG_DATA, data);
  IniAutoParentPanel(*this, TagValueAs<NumPanel>(*this, TAG_PAN), ExtendRoofObj_GetNumPanel());
}

ExtendRoofObjOpt* ExtendRoofObj::Data() const { return TagValueAs<ExtendRoofObjOpt>(*this, TAG_DATA); }

CSys<double> ExtendRoofObj::Ground() const { return PortAxisGround(Data(), ExtendRoofObjOpt::TAG_OBJ_PORT_AXIS); }

double ExtendRoofObj::Extend() const {
  return extend_roof_obj_detail::DataDbl(Data(), ExtendRoofObjOpt::TAG_EXTEND, 0.5);
}

double ExtendRoofObj::Thickness() const {
  return extend_roof_obj_detail::DataDbl(Data(), ExtendRoofObjOpt::TAG_THICKNESS, 0.1);
}

// A missing cell counts as switched on, since the fallback is 1.
bool ExtendRoofObj::Reduce() const { return OptTagInt(Data(), ExtendRoofObjOpt::TAG_REDUCE, 1) != 0; }

void ExtendRoofObj::Refresh() {
  SObject<GObj> parent;
  double tolerance = 0;
  CSys<double> ground;
  if (!BeginParentRebuild(*this, Ground(), parent, ground, tolerance)) return;
  DynamicArray<int> taken;
  AllocExtendRoof(taken, *parent.object, Extend(), Thickness(), Reduce(), ground);
  polys.ClearElem();
  // The parent is let go only now, because AllocExtendRoof reads its points and polygons by
  // reference.
  parent.ResetObj();
}

void ExtendRoofObj::AllocExtendRoof(DynamicArray<int>& taken, GObj& source, double extend, double thickness,
                                    bool reduce, const CSys<double>& ground) {
  using namespace extend_roof_obj_detail;
  const Vec3<double> up = ground.K;
  const e_PAxis axis = up.RecognizePAxis(kPrincipalTol);
  // The axis code serves only as a gate: the six codes 0 to 5 pass, and for a tilted ground the
  // method returns with nothing taken and the geometry as it was.
  if (axis < 0 || axis > 5) return;
  // The upper limit comes first, then the lower. A roof plane pitched at 30 degrees has its normal
  // 0.524 from up and is taken. A flat floor at 0, a wall at 1.571 and an underside at 2.618 all
  // fall outside 0.001 to 1.570.
  source.polys.ExportOrientedPoly(taken, up, kHalfPi - kSlopeMargin, kSlopeMargin);
  if (taken.count == 0) return;

  // The same point order as the source's, so that the taken polygons keep their indices.
  const Points<double>& from = source.polys.pnts;
  for (int i = 0; i < from.Count(); ++i) polys.pnts.AddPoint(from.pnts.items[i], from.Count());
  polys.AddPolysEqualPntsUV(source.polys, taken);
  // The lists index points and polygons, so they are built only after both have been copied, and
  // before the extrusion that follows.
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();

  DynamicArray<int> walls;
  // No polygon list is passed, unlike in PushOut, so this thickens all the taken polygons
  // together. The side walls it makes are collected for sorting.
  polys.ExtrudePolysUV(nullptr, &walls, thickness, nullptr, nullptr, true, nullptr, 0);
  DynamicArray<int> upright, leaning;
  // On a plane pitched at 30 degrees with a level eave, the eave wall faces down the slope, 120
  // degrees from up, and is leaning. The wall along a straight gable end faces sideways at 90
  // degrees and is upright.
  for (int k = 0; k < walls.count; ++k) {
    const int w = walls.items[k];
    if (IsUprightWall(polys, w, up))
      upright.Add(w, walls.count);
    else
      leaning.Add(w, walls.count);
  }
  DynamicArray<int> bands;
  // Pushing the leaning walls makes new walls around them, kept in bands. The numbers already in
  // upright are used after this push, so it has to leave existing polygons at their indices.
  PushOut(polys, leaning, extend, &bands);
  if (upright.count > 0) {
    // The upright bands continue the gable ends over the new eave overhang. Without them the
    // second push would move only the old gable walls and leave a notch at the corners.
    for (int k = 0; k < bands.count; ++k)
      if (IsUprightWall(polys, bands.items[k], up)) upright.Add(bands.items[k], bands.count);
    PushOut(polys, upright, extend, nullptr);
  }
  if (reduce) {
    // Reducing comes last, as the wall lists above are no longer needed once polygons are removed
    // or merged. PushOut left the topology reset, so the point-to-polygon lists must be made again
    // first.
    polys.ShrinkNull();
    polys.topoPol.AllocPntPolI();
    polys.ReducePolysUV(true, true, kSlopeMargin);
  }
}

// ---- the static panel ----

namespace extend_roof_obj_detail {

void FillExtendRoofData(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "ExtendRoofObj", ExtendRoofObj::SKEY,
                {{ExtendRoofObj::TAG_DATA, "Data", ExtendRoofObjOpt::SKEY}, {tag, name, key}});
}
// The axis lies one level deeper than the other options: Data, then ObjPortAxis, then its integer
// cell at tag 0. That is why FillExtendRoofData, with its two steps, does not serve here.
void FillExtendRoofAxis(TagPath& p) {
  FillPanelPath(p, "ExtendRoofObj", ExtendRoofObj::SKEY,
                {{ExtendRoofObj::TAG_DATA, "Data", ExtendRoofObjOpt::SKEY},
                 {ExtendRoofObjOpt::TAG_OBJ_PORT_AXIS, "ObjPortAxis", PortAxisOpt::SKEY},
                 {0, "PortAxis", IntCell::SKEY}});
}
void FillExtendRoofExtend(TagPath& p) {
  FillExtendRoofData(p, ExtendRoofObjOpt::TAG_EXTEND, "Extend", DistCell::SKEY);
}
void FillExtendRoofThickness(TagPath& p) {
  FillExtendRoofData(p, ExtendRoofObjOpt::TAG_THICKNESS, "Thickness", DistCell::SKEY);
}
void FillExtendRoofReduce(TagPath& p) {
  FillExtendRoofData(p, ExtendRoofObjOpt::TAG_REDUCE, "Reduce", IntCell::SKEY);
}

}  // namespace extend_roof_obj_detail

void DescribeExtendRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace extend_roof_obj_detail;
  const ConditionWrapper always;
  AutoParentOpt::AddPanel_Choice(panel, gen);
  // The item order is the stored axis code, so the names must stay in the order 0 to 5.
  panel.AddComboControl(gen, PathOf(&FillExtendRoofAxis),
                        PanStrItems(6, portAxisName(0), portAxisName(1), portAxisName(2), portAxisName(3),
                                    portAxisName(4), portAxisName(5)),
                        "Ground Viewport", always);
  panel.AddGroup(gen, TagPath(), false, "Extend Roof", true);
  panel.AddDblControl(gen, PathOf(&FillExtendRoofExtend), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX),
                      "Extend", always);
  panel.AddDblControl(gen, PathOf(&FillExtendRoofThickness), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX),
                      "Thickness", always);
  panel.AddBoolControl(gen, PathOf(&FillExtendRoofReduce), "Reduce", always);
}

LightWavePanel_ExtendRoofObj::LightWavePanel_ExtendRoofObj() {
  s_PanGenHelper gen(*this);
  DescribeExtendRoofObjPanel(*this, gen);
}

LightWavePanel_ExtendRoofObj::~LightWavePanel_ExtendRoofObj() {}

namespace extend_roof_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_ExtendRoofObj s_panel_ExtendRoofObj;
}  // namespace extend_roof_obj_detail

// Hands out the one shared panel, which the caller does not own; a change made through this
// reference is seen by other users of it.
NumPanel& ExtendRoofObj_GetNumPanel() { return extend_roof_obj_detail::s_panel_ExtendRoofObj; }
