/*
 * Collects picked curve segments and edges into rail zones and hands them back as flat arrays for
 * the sweep. Picks enter through AddPickToZones, which extends a zone or starts a new one;
 * ExportRailsLegacy and ExportCurI later walk the zones' chains. Settings live in tags whose
 * positions must match the enums, and changed tags take effect in Refresh, which passes them on to
 * the zones and the value type.
 */
#include "tools/edit/ProfileTool.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "geometry/curves/Curs.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/framework/ValType.h"
#include "view/HPick.h"
#include "view/ProfileZone.h"

KELBO_ENUM_CELL_DEF(ec_RadAngMode)
const char* const ec_RadAngMode_Names[2] = {"Diameter", "Angle"};

ProfileObjOpt::ProfileObjOpt() { AllocTags(); }
ProfileObjOpt::~ProfileObjOpt() {}
KELBO_CELL_KEYS_DEF(ProfileObjOpt, HCell)

void ProfileObjOpt::AllocTags() {
  // A tag is appended just when the count equals its own index, so an empty cell gets both tags
  // and a cell with one tag gets Pivot alone. The blocks must therefore stay in enum order.
  if (tags.count == TAG_PLACEMENT) {
    ec_ProfHndPlace* placement = new ec_ProfHndPlace();
    placement->value = 0;
    AddTag("Placement", placement);
  }
  if (tags.count == TAG_PIVOT) {
    Vec2DCell* pivot = new Vec2DCell();
    pivot->value = Vec2<double>(0.5, 0.5);
    AddTag("Pivot", pivot);
  }
}

void ProfileObjOpt::DefaultTags() {
  if (Tag* t = TagAt(TAG_PIVOT); t && t->value.object && IsKindOfKey(t->value.object->CellSKey(), Vec2DCell::SKEY)) {
    static_cast<Vec2DCell*>(t->value.object)->value = Vec2<double>(0.5, 0.5);
    // The value was written straight into the cell, past the tag, so the tag is marked dirty by
    // hand.
    t->Dirty();
  }
  if (Tag* t = TagAt(TAG_PLACEMENT))
    if (int* v = t->IntDirt()) *v = 0;
}

namespace profile_tool_detail {

// This helper and the two below return null both for a null pointer and for a cell of another
// kind, so callers need a single test.
ValType* ValTypeOf(Tag* t) {
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), ValType::SKEY) ? static_cast<ValType*>(c) : nullptr;
}

ProfileZone* ProfileZoneOf(Zone* z) {
  return z && IsKindOfKey(z->CellSKey(), ProfileZone::SKEY) ? static_cast<ProfileZone*>(z) : nullptr;
}

ProfileHPick* ProfileNodeOf(PosHPick* n) {
  return n && IsKindOfKey(n->CellSKey(), ProfileHPick::SKEY) ? static_cast<ProfileHPick*>(n) : nullptr;
}

}  // namespace profile_tool_detail

// While the EditTool constructor runs, a virtual call cannot reach this class's AllocTags, so each
// constructor here calls it itself.
ProfileTool::ProfileTool() { AllocTags(); }

ProfileTool::ProfileTool(Snap& snap) : EditTool(snap) { AllocTags(); }

ProfileTool::ProfileTool(Snap& snap, Tag& placementOpt) : EditTool(snap) {
  AllocTags();
  // Connected before Refresh, so that the placement taken from the options is applied right away.
  if (Tag* own = TagAt(TAG_PLACEMENT)) own->ConnectOptRecur(placementOpt);
  Refresh();
}

ProfileTool::~ProfileTool() {}
KELBO_CELL_KEYS_DEF(ProfileTool, EditTool)

void ProfileTool::AllocTags() {
  // The base tags come first; the chain below starts only if they leave the count at 1, the index
  // of HndMode.
  if (tags.count == 0) EditTool::AllocTags();
  if (tags.count == TAG_HND_MODE) {
    ec_RadAngMode* mode = new ec_RadAngMode();
    mode->value = 0;
    AddTag("HndMode", mode);
  }
  if (tags.count == TAG_PLACEMENT) {
    ec_ProfHndPlace* placement = new ec_ProfHndPlace();
    placement->value = 0;
    AddTag("Placement", placement);
  }
  if (tags.count == TAG_PROF_VAL_TYPE) AddTag("ProfValType", new ValType());
}

void ProfileTool::DefaultTags() {
  if (ValType* v = profile_tool_detail::ValTypeOf(TagAt(TAG_PROF_VAL_TYPE))) v->DefaultTags();
  if (Tag* t = TagAt(TAG_PLACEMENT))
    if (int* v = t->IntDirt()) *v = 0;
  if (Tag* t = TagAt(TAG_HND_MODE))
    if (int* v = t->IntDirt()) *v = 0;
  EditTool::DefaultTags();
}

void ProfileTool::Reset() {
  // The handle mode goes back to the size, while this method leaves Placement as the user set it.
  if (Tag* t = TagAt(TAG_HND_MODE))
    if (int* v = t->IntDirt()) *v = 0;
  zones.Reset();
  EditTool::Reset();
}

void ProfileTool::Refresh() {
  if (IsDirty()) {
    if (Tag* mode = TagAt(TAG_HND_MODE); mode && mode->IsDirty()) {
      mode->Refresh();
      if (ValType* v = profile_tool_detail::ValTypeOf(TagAt(TAG_PROF_VAL_TYPE))) {
        // The handle mode decides what the value type measures: 1 makes it an angle, 0 a radius.
        // It is switched only when the mode tag itself changed.
        if (mode->Int() == 1) v->SetAngleDirt(0);
        if (mode->Int() == 0) v->SetRadiusDirt(0);
      }
    }
    if (Tag* place = TagAt(TAG_PLACEMENT); place && place->IsDirty()) {
      place->Refresh();
      for (int i = 0; i < zones.count; ++i)
        if (ProfileZone* z = profile_tool_detail::ProfileZoneOf(zones.items[i])) z->RefreshPlacement();
    }
  }
  // Runs even when nothing was dirty, and after the tags above have been handled.
  EditTool::Refresh();
}

int ProfileTool::AddPickToZones(const GeomPick<double>& pick, int step) {
  if (!pick.IsCurSegI() && !pick.IsSurfEdgI() && !pick.IsPolEdgI()) return -1;
  // The first zone that accepts the pick keeps it, and its index is returned. A new zone is made
  // only when all refuse: with two zones present, it gets index 2.
  for (int i = 0; i < zones.count; ++i)
    if (zones.items[i] && zones.items[i]->AddPick(pick) != -1) return i;
  Tag* kind = TagAt(TAG_PROF_VAL_TYPE);
  if (!kind) return -1;
  zones.AddOwned(new ProfileZone(*this, pick, *kind), step);
  return zones.count - 1;
}

void ProfileTool::ExportCurI(DynamicArray<int>& out) const {
  for (int i = 0; i < zones.count; ++i) {
    const ProfileZone* z = profile_tool_detail::ProfileZoneOf(zones.items[i]);
    if (!z) continue;
    for (int j = 0; j < z->chain.count; ++j) {
      const GeomPick<double>* p = z->chain.items[j]->pick.object;
      // Edge picks have no curve index and are passed over.
      if (p && p->IsCurPick()) out.Add(p->ItemI(), zones.count);
    }
  }
  // Sorting brings equal indices together, which the pass below needs, as it compares with the
  // last kept value only.
  if (out.count > 1) SortArray<int>(out.items, 0, out.count - 1);
  int kept = 0;
  for (int i = 0; i < out.count; ++i)
    if (kept == 0 || out.items[kept - 1] != out.items[i]) out.items[kept++] = out.items[i];
  out.count = kept;
}

bool ProfileTool::ExportRailsLegacy(Curs& rails, VectorArray<Vec3<double>, double>& points, DynamicArray<double>& sizes,
                                    DynamicArray<double>& angles, Container<DynamicArray<int>>& railHandles) {
  const int n = zones.count;
  for (int i = 0; i < n; ++i) {
    ProfileZone* z = profile_tool_detail::ProfileZoneOf(zones.items[i]);
    if (!z) continue;
    // The handle list and the rail curve are added in the same turn, even when the zone yields no
    // segments, so index i means the same rail in both containers.
    railHandles.AddEmpty(n);
    DynamicArray<int>& mine = *railHandles.items[railHandles.count - 1];

    Container<BaseSegment<double>> segs;
    z->ExportRailNSeg(segs, e_PAxis(-1));
    const bool closed = ChainHPick::IsClosed(z->chain);
    Cur& cur = rails.AddEmptyCurM(n);
    for (int k = 0; k < segs.count; ++k) {
      BaseSegment<double>* s = segs.items[k];
      // The curve takes the segment over, so the slot is nulled first; otherwise segs would still
      // hold it when it goes out of scope.
      segs.items[k] = nullptr;
      if (s) cur.MoveSegBB(s, segs.count);
    }
    cur.closed = closed;
    BaseSegment<double>::RefreshNewPnt(*rails.points, cur.segs, closed);
    cur.RefreshClosed();

    VectorArray<Vec2<double>, double> pairs;
    z->ExportRadAng(pairs);
    const int step = z->chain.count + 1;
    auto take = [&](const ProfileHPick& node, int pair) {
      // The index is stored before the point is added, so points.count is exactly the position the
      // point is about to get.
      mine.Add(points.count, step);
      points.Add(node.hnd.object->pos, step);
      // A pair index outside the exported pairs, such as -1, makes the handle use the node's own
      // size and angle.
      const bool own = pair < 0 || pair >= pairs.count;
      sizes.Add(own ? node.Radius() : pairs.items[pair].x, step);
      angles.Add(own ? node.Angle() : pairs.items[pair].y, step);
    };
    for (int j = 0; j < z->chain.count; ++j) {
      const ProfileHPick* node = profile_tool_detail::ProfileNodeOf(z->chain.items[j]->start.Obj());
      // The first node without a handle ends the walk along this chain.
      if (!node || !node->hnd.object) break;
      take(*node, j);
    }
    // The loop took start nodes only, so an open rail still lacks its far end: three picks give
    // four handles when open and three when closed. The far end takes the last pair.
    if (!closed && z->chain.count > 0) {
      const ProfileHPick* node = profile_tool_detail::ProfileNodeOf(z->chain.items[z->chain.count - 1]->end.Obj());
      if (node && node->hnd.object) take(*node, pairs.count > 0 ? pairs.count - 1 : -1);
    }
  }
  // Zones of other kinds count as well, so true does not promise that rails holds a curve.
  return n > 0;
}

ProfileHPick* ProfileTool::ProfileHPickP() const {
  for (int i = 0; i < zones.count; ++i) {
    ProfileZone* z = profile_tool_detail::ProfileZoneOf(zones.items[i]);
    // The search stops at the first zone that has handles and nodes, even if its first node is of
    // another kind and the result is null.
    if (z && z->hnds.count > 0 && z->nodes.count > 0) return profile_tool_detail::ProfileNodeOf(z->nodes.items[0]);
  }
  return nullptr;
}
