/*
 * Collects picked surfaces into zones that carry a value each, and reduces a mesh to the surfaces
 * such a tool picks in. Each constructor appends the tags and resets the tool before a value type
 * is set, since that needs the tag. Picks enter through AddPickToZones, and RefreshGrouping sends
 * the existing ones through zone building again.
 */
#include "tools/edit/ExtrSurfTool.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "mesh/Polys.h"
#include "tools/framework/PickSurfTool.h"
#include "tools/framework/ValType.h"
#include "view/ZoneKinds.h"

// The polygons are converted before their lists are reset, or they would be lost. The surface
// topology comes last, because the conversions change the set of surfaces.
void KeepSurfacesOnly(Polys& polys, bool flatNurbs) {
  polys.PolysToFSurf(nullptr);
  if (flatNurbs) polys.NSurfToFSurf(1e-10);
  polys.pols.Reset();
  polys.topoPol.pntPols.Reset();
  polys.uvMaps.Reset();
  polys.topoSurf.Reset();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();
}

ExtrSurfTool::ExtrSurfTool() {
  AllocTags();
  Reset();
}

ExtrSurfTool::ExtrSurfTool(Snap& snap, int valType) : EditTool(snap) {
  AllocTags();
  Reset();
  SetValType(valType);
}

ExtrSurfTool::ExtrSurfTool(Nurbs<double>& n, int valType) : EditTool(n) {
  AllocTags();
  Reset();
  SetValType(valType);
}

ExtrSurfTool::~ExtrSurfTool() {}
KELBO_CELL_KEYS_DEF(ExtrSurfTool, EditTool)

void ExtrSurfTool::SetValType(int valType) {
  if (valType == -1) return;
  Tag* t = TagAt(TAG_HND_VAL_TYPE);
  Cell* c = t ? t->value.object : nullptr;
  if (c && IsKindOfKey(c->CellSKey(), ValType::SKEY)) static_cast<ValType*>(c)->SetDirt(valType, 0, 0);
}

void ExtrSurfTool::AllocTags() {
  EditTool::AllocTags();
  // A tag is added only when the count equals its index, which keeps the enum positions right:
  // from a count of 1, "Grouping" becomes tag 1 and "HndValType" tag 2.
  if (tags.count == TAG_GROUPING) {
    IntCell* grouping = new IntCell();
    grouping->value = 1;
    AddTag("Grouping", grouping);
  }
  if (tags.count == TAG_HND_VAL_TYPE) AddTag("HndValType", new ValType());
}

void ExtrSurfTool::DefaultTags() {
  if (Tag* t = TagAt(TAG_HND_VAL_TYPE); t && t->value.object && IsKindOfKey(t->value.object->CellSKey(), HCell::SKEY))
    static_cast<HCell*>(t->value.object)->DefaultTags();
  if (Tag* t = TagAt(TAG_GROUPING))
    if (int* v = t->IntDirt()) *v = 1;
  EditTool::DefaultTags();
}

int ExtrSurfTool::AddPickToZones(const GeomPick<double>& pick, int step) {
  if (!pick.IsESurfPick() && !pick.IsPolPick()) return -1;
  const Tag* grouping = TagAt(TAG_GROUPING);
  // A missing tag counts as grouping on; only a stored 0 goes straight to a new zone.
  if (!grouping || grouping->Int() != 0)
    if (const int j = OfferPickToSurfZones(*this, pick); j >= 0) return j;
  Tag* type = TagAt(TAG_HND_VAL_TYPE);
  if (!type) return -1;
  zones.AddOwned(new SurfZone(*this, pick, *type), step);
  return zones.count - 1;
}

void ExtrSurfTool::RefreshGrouping() {
  // The picks are copied out before Reset, which drops the zones holding them.
  Container<GeomPick<double>> picks;
  for (int i = 0; i < zones.count; ++i)
    if (zones.items[i]) zones.items[i]->ExportPicks(picks);
  Reset();
  DynamicArray<int> zoneOfPick;
  for (int i = 0; i < picks.count; ++i) zoneOfPick.Add(-1, picks.count);
  AddPicksToZones(zoneOfPick, picks);
}
