/*
 * Builds the zones a rounding works from and hands the edge ones back as parameters.
 * AddPickToZones sorts a pick three ways: an open curve end, a corner of a curve, or an edge
 * between two surfaces. An open end first waits in a segment zone that pendingSeg points to, and
 * the next open end replaces that zone with a round zone joining both. Corner and edge zones must
 * reach the angle threshold when they are made, and ReduceAngleThresh applies it again to zones
 * already there. Both value tags must exist before a pick, because every round zone is built on
 * them.
 */
#include "tools/edit/RoundTool.h"

#include <cfloat>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/GObj.h"
#include "nurbs/edits/EditOpt.h"
#include "tools/framework/ValType.h"
#include "view/RoundZone.h"
#include "view/ZoneKinds.h"

RoundTool::RoundTool() {
  // Has to come before the loop below, which writes its rows into the ValType cells made here and
  // skips a tag that has none.
  AllocTags();
  Reset();
  const int rows[2][3] = {{ValType::TYPE_DIST, 0, 1}, {ValType::TYPE_DIST, 1, 1}};
  for (int k = 0; k < 2; ++k)
    if (ValType* v = TagValueAs<ValType>(TagAt(TAG_ROUND_VAL_TYPE + k))) v->SetDirt(rows[k][0], rows[k][1], rows[k][2]);
}

RoundTool::~RoundTool() {}
KELBO_CELL_KEYS_DEF(RoundTool, EditTool)

void RoundTool::AllocTags() {
  // Each step runs only when the count equals the index its tag must get, so a partly filled list
  // is completed in order and a second call adds nothing.
  if (tags.count == 0) EditTool::AllocTags();
  if (tags.count > 3) return;
  if (tags.count == TAG_DATA) AddTag("Data", new RoundObjOpt());
  if (tags.count == TAG_ROUND_VAL_TYPE) AddTag("RoundValType", new ValType());
  if (tags.count == TAG_RAY_VAL_TYPE) AddTag("RayValType", new ValType());
}

void RoundTool::DefaultTags() {
  for (int i : {TAG_RAY_VAL_TYPE, TAG_ROUND_VAL_TYPE, TAG_DATA})
    if (HCell* c = TagValueAs<HCell>(TagAt(i))) c->DefaultTags();
  EditTool::DefaultTags();
}

RoundObjOpt* RoundTool::Data() const { return TagValueAs<RoundObjOpt>(TagAt(TAG_DATA)); }

const ec_RoundMode* RoundTool::Mode() const {
  const RoundObjOpt* d = Data();
  return d ? TagValueAs<ec_RoundMode>(d->TagAt(RoundObjOpt::TAG_MODE)) : nullptr;
}

double RoundTool::AngleThresh() const { return OptTagDbl(Data(), RoundObjOpt::TAG_ANGLE_THRESH, 0.0349); }

namespace {

// Appends z when its angle reaches the threshold (a NaN angle does not); else deletes it.
int KeepIfSharp(RoundTool& tool, RoundZone* z, int step) {
  // Takes ownership of z on both paths: it is deleted or handed to the zone list, so a caller must
  // not use it afterwards. The result is the new zone's index, or -1.
  const double a = z->CalcThreshAngle();
  if (!(a >= tool.AngleThresh())) {
    delete z;
    return -1;
  }
  tool.zones.AddOwned(z, step);
  return tool.zones.count - 1;
}

}  // namespace

int RoundTool::AddPickToZones(const GeomPick<double>& pick, int step) {
  const GObj* o = obj.Obj();
  const ec_RoundMode* mode = Mode();
  Tag* roundType = TagAt(TAG_ROUND_VAL_TYPE);
  Tag* rayType = TagAt(TAG_RAY_VAL_TYPE);
  if (!o || !mode || !roundType || !rayType) return -1;
  if (pick.IsCurPick() && pick.IsCurSegI()) {
    // A copy, because the nearest end point is written into it while the caller's pick is const.
    CurPick<double> work = static_cast<const CurPick<double>&>(pick);
    if (pick.IsEdgT()) work.edgPnt = o->curs.CalcNearestEndSegPntI(work);
    if (pick.IsEdgT() && o->curs.IsOpenCurPick(work)) {
      Cell* pending = pendingSeg.Obj();
      if (pending) {
        const SegZone& seg = *static_cast<SegZone*>(pending);
        SObject<GeomPick<double>> other;
        // Cloned before the loop deletes the waiting zone: seg refers into that zone and its pick
        // would go with it.
        other.object = seg.pick.object ? seg.pick.object->Clone() : nullptr;
        for (int i = 0; i < zones.count; ++i)
          if (zones.items[i] == pending) {
            delete zones.items[i];
            zones.items[i] = nullptr;
          }
        CleanUpPickHnd();
        if (!other.object) return -1;
        zones.AddOwned(new RoundZone(*this, *mode, 0, work, *other.object, *roundType, *rayType), step);
        return zones.count - 1;
      }
      auto* seg = new SegZone(*this, work);
      zones.AddOwned(seg, step);
      pendingSeg = static_cast<const Cell*>(seg);
      return zones.count - 1;
    }
    if (!o->curs.IsCornPick(work)) return -1;
    CurPick<double> before(-1, -1, -1, DBL_MAX), after(-1, -1, -1, DBL_MAX);
    o->curs.CalcCornPicks(before, after, work);
    return KeepIfSharp(*this, new RoundZone(*this, *mode, 1, before, after, *roundType, *rayType), step);
  }
  if (pick.IsSurfEdgI()) {
    const auto& e = static_cast<const ESurPick<double>&>(pick);
    // An open edge has no second surface to round towards.
    if (o->polys.IsSurfEdgOpen(e.item, e.ih, e.edg, false)) return -1;
    Container<GeomPick<double>> incid;
    o->polys.CalculateEdgIncidPicks(incid, pick, true);
    // The rounding runs between exactly two surfaces, so an edge that yields one or three incident
    // picks makes no zone.
    if (incid.count != 2 || !incid.items[0] || !incid.items[1]) return -1;
    return KeepIfSharp(*this, new RoundZone(*this, *mode, 2, *incid.items[0], *incid.items[1], *roundType, *rayType),
                       step);
  }
  return -1;
}

namespace {

// Null entries and zones of other kinds give DBL_MAX, which no threshold exceeds, so
// ReduceAngleThresh leaves them alone.
double RoundZoneAngle(const Zone* z) {
  return z && IsKindOfKey(z->CellSKey(), RoundZone::SKEY) ? static_cast<const RoundZone*>(z)->CalcThreshAngle()
                                                           : DBL_MAX;
}

}  // namespace

void RoundTool::ReduceAngleThresh() {
  const double least = AngleThresh();
  // Runs downwards so that the zone moved into a hole has been tested already. With zones A B C D
  // and B too flat, D, tested at index 3, moves to index 1 and the count becomes 3.
  for (int i = zones.count - 1; i >= 0; --i) {
    if (!(least > RoundZoneAngle(zones.items[i]))) continue;
    delete zones.items[i];
    zones.items[i] = zones.items[zones.count - 1];
    zones.items[zones.count - 1] = nullptr;
    --zones.count;
  }
  CleanUpPickHnd();
  zonesBox.valid = false;
}

// Adds to params without emptying it. An edge zone without a radius handle, or whose handle has no
// value, is exported with radius 0.
bool RoundTool::ExportFillet(Container<HndParam>& params, double) const {
  bool any = false;
  for (int i = 0; i < zones.count; ++i) {
    const Zone* z = zones.items[i];
    if (!z || !IsKindOfKey(z->CellSKey(), RoundZone::SKEY)) continue;
    const auto& r = *static_cast<const RoundZone*>(z);
    if (r.mode != 2 || !r.pick0.object) continue;
    const Hnd* h = r.radiusHnd.object;
    const double* v = h ? h->val.ValP() : nullptr;
    params.AddOwned(new HndParam(r.pick0.object->Clone(), v ? *v : 0.0), zones.count);
    any = true;
  }
  return any;
}
