/*
 * Gathers surface and polygon picks into zones kept in the tool's own zone list. A pick is
 * filtered by kind, then either clears the tool first (when the pick mode is not 0) or is offered
 * to the zones already there. A new zone is made only when none of them took the pick. Callers get
 * the index of the zone that holds the pick, or -1 for a pick of another kind.
 */
#include "tools/framework/PickSurfTool.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "view/ZoneKinds.h"

PickSurfTool::PickSurfTool() {
  AllocTags();
  Reset();
}

PickSurfTool::PickSurfTool(Snap& snap) : EditTool(snap) {
  AllocTags();
  Reset();
}

PickSurfTool::~PickSurfTool() {}
KELBO_CELL_KEYS_DEF(PickSurfTool, EditTool)

void PickSurfTool::AllocTags() {
  EditTool::AllocTags();
  // The count test puts the tag at index 1, the value of TAG_PICK_MODE, and fails once the tag has
  // been added.
  if (tags.count == TAG_PICK_MODE) AddTag("PickMode", new IntCell());
}

void PickSurfTool::DefaultTags() {
  if (Tag* t = TagAt(TAG_PICK_MODE))
    if (int* v = t->IntDirt()) *v = 0;
  EditTool::DefaultTags();
}

namespace {
SurfZone* SurfZoneAt(Container<Zone>& zones, int i) {
  Zone* z = zones.items[i];
  return z && IsKindOfKey(z->CellSKey(), SurfZone::SKEY) ? static_cast<SurfZone*>(z) : nullptr;
}
}  // namespace

int OfferPickToSurfZones(EditTool& tool, const GeomPick<double>& pick) {
  Container<Zone>& zones = tool.zones;
  for (int j = 0; j < zones.count; ++j) {
    SurfZone* zj = SurfZoneAt(zones, j);
    if (!zj || zj->AddPick(pick) < 0) continue;
    // The grown zone may now touch another one. The first that accepts it absorbs it and slot j is
    // deleted: with j = 1, k = 3 gives 2, while k = 0 stays 0.
    for (int k = 0; k < zones.count; ++k) {
      SurfZone* zk = k == j ? nullptr : SurfZoneAt(zones, k);
      if (!zk || !zk->AddZone(*zj)) continue;
      DynamicArray<int> gone;
      gone.Add(j, 1);
      zones.Delete(gone);
      DropDeadSlaves(tool.hnds);
      return k > j ? k - 1 : k;  // the slots after j moved down by one
    }
    return j;
  }
  return -1;
}

int PickSurfTool::AddPickToZones(const GeomPick<double>& pick, int step) {
  if (!pick.IsESurfPick() && !pick.IsPolPick()) return -1;
  const Tag* mode = TagAt(TAG_PICK_MODE);
  if (mode && mode->Int() != 0) {
    Reset();
  } else if (const int j = OfferPickToSurfZones(*this, pick); j >= 0) {
    return j;
  }
  Zone* z = new SurfZone(*this, pick);
  zones.AddOwned(z, step);
  return zones.count - 1;
}
