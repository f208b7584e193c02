/*
 * Turns picks into zones that each carry an offset, then collects those offsets for a build.
 * AddPickToZones makes a zone from an aligned copy of the pick, and ExportOffsetParam later walks
 * the zones and sorts them into curve segments and surface edges. ReadPickSurfaces prepares the
 * snapping geometry on which such edges are picked.
 */
#include "tools/framework/SegTool.h"

#include <cmath>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "geometry/curves/BaseSegment.h"
#include "host/LwElements.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ValType.h"
#include "view/ZoneKinds.h"

SegTool::SegTool() {
  AllocTags();
  Reset();
}

SegTool::SegTool(Snap& snap) : EditTool(snap) {
  AllocTags();
  Reset();
  Tag* t = TagAt(TAG_DIST_VAL_TYPE);
  Cell* c = t ? t->value.object : nullptr;
  if (c && IsKindOfKey(c->CellSKey(), ValType::SKEY)) static_cast<ValType*>(c)->SetDirt(ValType::TYPE_DIST, 0, 0);
}

SegTool::~SegTool() {}
KELBO_CELL_KEYS_DEF(SegTool, EditTool)

void SegTool::AllocTags() {
  EditTool::AllocTags();
  // The count check puts the tag at index TAG_DIST_VAL_TYPE and makes a repeated call add nothing.
  if (tags.count == TAG_DIST_VAL_TYPE) AddTag("DistValType", new ValType());
}

int SegTool::AddPickToZones(const GeomPick<double>& pick, int step) {
  const GObj* o = obj.Obj();
  Tag* type = TagAt(TAG_DIST_VAL_TYPE);
  if (!pick.IsEdgI() || !o || !type) return -1;
  // The alignment changes the pick, so it is done on a clone and the caller's pick stays as it
  // was.
  SObject<GeomPick<double>> copy;
  copy.object = pick.Clone();
  if (!copy.object) return -1;
  o->AlignToEndSegPntI(*copy.object);
  Zone* z = new SegValZone(*this, *copy.object, *type);
  zones.AddOwned(z, step);
  return zones.count - 1;
}

bool SegTool::ExportOffsetParam(DynamicArray<int>& curOfSeg, DynamicArray<double>& dist,
                                Container<HndParam>& params, double tol) {
  GObj* o = obj.Obj();
  if (!o) return false;
  // Numbers the segments first: the ids index dist, which gets one slot per id, zeroed so that
  // segments without a zone export no offset.
  o->curs.SetUniqueSegID(curOfSeg);
  if (!dist.ReAlloc(curOfSeg.count)) return false;
  for (int i = 0; i < dist.count; ++i) dist.items[i] = 0;
  bool exported = false;
  for (int i = 0; i < zones.count; ++i) {
    const Zone* z = zones.items[i];
    if (!z || !IsKindOfKey(z->CellSKey(), SegValZone::SKEY)) continue;
    const GeomPick<double>* p = static_cast<const SegValZone*>(z)->pick.object;
    if (!p) continue;
    const Tag* t = z->TagAt(SegValZone::TAG_OFFSET);
    const DblCell* c = t && t->value.object && IsKindOfKey(t->value.object->CellSKey(), DblCell::SKEY)
                           ? static_cast<const DblCell*>(t->value.object)
                           : nullptr;
    const double d = c ? c->value : 0.0;
    if (p->IsCurSegI()) {
      const BaseSegment<double>* seg = o->PickSeg(*p);
      if (!seg || seg->segId < 0 || seg->segId >= dist.count) continue;
      // With tol 0.001 an offset of 0.0004 becomes 0 and -0.5 stays. A zeroed offset still counts
      // as exported, and a later zone on the same segment overwrites an earlier one.
      dist.items[seg->segId] = std::fabs(d) < tol ? 0.0 : d;
      exported = true;
    } else if (p->IsSurfEdgI()) {
      // Surface edges keep their offset as entered, without the tolerance; params owns the new
      // entry.
      params.AddOwned(new HndParam(p->Clone(), d), 16);
      exported = true;
    }
  }
  return exported;
}

void ReadPickSurfaces(LwElements& elements, CSnap& snap, st_MeshEditOp* op) {
  elements.AddLwMesh(0, 0, 4, op);
  snap.Alloc(true, false, true, false, false, false);
  // Must come before the resets below, which drop the polygons that the surfaces are made from.
  snap.polys.PolysToFSurf(nullptr);
  snap.polys.pols.Reset();
  snap.polys.topoPol.pntPols.Reset();
  snap.polys.uvMaps.Reset();
}
