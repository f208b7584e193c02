/*
 * Runs the press, drag and release gesture that moves picks into and out of zones. A mouse event
 * first goes to the base tool, then to a grabbed handle, then to the zones' values or to picking.
 * Picks from either source, and from select-all, meet in ProcessingPicksToZones, which chooses
 * between adding, removing and editing. The choice is kept in pickMode from press to release.
 * Changes to the zones' content invalidate zonesBox, which is rebuilt on the next request.
 */
#include "tools/framework/EditTool.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "nurbs/Nurbs.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/SnapNurbs.h"
#include "view/Viewport.h"

EditTool::EditTool() {
  // Virtual calls made in a constructor stop at this class, so a derived tool with tags of its own
  // has to call AllocTags again.
  AllocTags();
  Reset();
}

EditTool::EditTool(Snap& snap) {
  obj = &snap;
  AllocTags();
  Reset();
}

EditTool::EditTool(Nurbs<double>& n) {
  nurbs = &n;
  AllocTags();
  Reset();
}

// The zones go first: their handles are listed in the tool and die with them.
EditTool::~EditTool() { zones.Reset(); }

Cell* EditTool::Create() { return nullptr; }
unsigned long long EditTool::BaseCellSKeyStat() { return BTool::SKEY; }
unsigned long long EditTool::BaseCellSKey() const { return BTool::SKEY; }
unsigned long long EditTool::CellSKey() const { return SKEY; }
const char* EditTool::CellName() const { return "EditTool"; }

void EditTool::Refresh() {
  if (dirty)
    for (int i = 0; i < zones.count; ++i)
      if (Zone* z = zones.items[i]) z->Refresh();
  BTool::Refresh();
}

void EditTool::Reset() {
  zones.Reset();
  zonesBox.valid = false;
  BTool::Reset();
}

bool EditTool::IsPhased() const { return zones.count > 0; }

bool EditTool::CalcToolCSys(CSys<double>& cs) {
  GObj* o = obj.Obj();
  return o ? o->CalcObjCSys(cs) : false;
}

const BBox<double>& EditTool::ZonesBoxDefer() {
  // The cached box is reused until a change of zones clears its valid flag. With zones present
  // their exported points define the box; otherwise the whole NURBS object does. With neither, the
  // box is returned still invalid, so callers must test it.
  if (zonesBox.valid) return zonesBox;
  if (zones.count > 0) {
    zonesBox.SetAccumStart();
    VectorArray<Vec3<double>, double> pts;
    for (int i = 0; i < zones.count; ++i) {
      const Zone* z = zones.items[i];
      if (!z) continue;
      pts.count = 0;
      z->ExportCP(pts);
      for (int k = 0; k < pts.count; ++k) zonesBox.AddPnt(pts.items[k]);
    }
  } else if (const Nurbs<double>* n = nurbs.Obj()) {
    n->CalcBox(zonesBox);
  }
  return zonesBox;
}

bool EditTool::CalcVptBoxDefer(BBox2D<double>& box, const Viewport& vp) {
  if (vp.PAxis() > 5) return false;
  const BBox<double>& b = ZonesBoxDefer();
  // A box no point was added to still spans the accumulation start: buttons would go to infinity.
  if (!b.valid || b.min.x > b.max.x) return false;
  Vec2<double> lo, hi;
  vp.CSysC().CalcPntWorldToCs(lo, b.min);
  vp.CSysC().CalcPntWorldToCs(hi, b.max);
  box.Set2Pnt(lo, hi);
  return true;
}

namespace {
// The mark is doubled while flag bit 2 is set. The caller passes only modes 0 to 2, so the default
// case stands for removing.
const char* ModeMark(int mode, bool constrain) {
  switch (mode) {
    case 0: return constrain ? " ??" : " ?";
    case 1: return constrain ? " ++" : " +";
    default: return constrain ? " --" : " -";
  }
}
}  // namespace

int EditTool::MouseDown(BEvent& e, Scene& scene) {
  // A nonzero code means the base tool took the press, and no gesture starts here.
  const int r = BTool::MouseDown(e, scene);
  if (r != 0) return r;
  event = &e;
  // Each press starts undecided and without a handle, so nothing from the previous stroke carries
  // over.
  pickMode = 0;
  hnd = static_cast<const Hnd*>(nullptr);
  // Handles can be grabbed only with bits 1 and 2 both clear. A grabbed handle ends the press
  // here, before any picking.
  if (!(e.flags & 3)) {
    Hnd::CalcSnapToHnd(hnd, hnds, e, e_AlignOblique);
    if (Hnd* h = hnd.Obj()) {
      h->DownHnd();
      return 7;
    }
  }
  // With bit 1 set the press picks nothing. It calls DownZone on the zones, and drags with the
  // same bit go to their AdjustValue.
  if (e.flags & 1) {
    for (int i = 0; i < zones.count; ++i)
      if (Zone* z = zones.items[i]) z->DownZone();
  } else {
    ProcessingMouseToZones(e);
  }
  return 7;
}

int EditTool::MouseMove(BEvent& e, Scene& scene) {
  const int r = BTool::MouseMove(e, scene);
  if (r != 0) return r;
  event = &e;
  if (Hnd* h = hnd.Obj()) {
    // An adjust code of 0 changes the value on every drag, and 1 does so only while bit 1 is set.
    // Every other case moves the handle.
    const int adjust = h->val.Adjust();
    if (adjust == 0 || (adjust == 1 && (e.flags & 1)))
      h->AdjustValue(e);
    else
      h->MoveHnd(e);  // a grabbed handle never turns the drag into picking
    Dirty();
    return 9;
  }
  if (e.flags & 1) {
    for (int i = 0; i < zones.count; ++i)
      if (Zone* z = zones.items[i]) z->AdjustValue(e);
    Dirty();
  } else {
    ProcessingMouseToZones(e);
  }
  return 9;
}

int EditTool::MouseUp(BEvent& e, Scene& scene) {
  BTool::MouseUp(e, scene);
  // Ending the gesture returns pickMode to -1, so the next press decides afresh. The handle
  // reference stays set until then, which is why Draw tests pickMode first.
  pickMode = -1;
  event = static_cast<const BEvent*>(nullptr);
  return 10;
}

void EditTool::ProcessingMouseToZones(BEvent& e) {
  Container<GeomPick<double>> picks;
  if (const Nurbs<double>* n = nurbs.Obj()) {
    const f_SnapMask mask = PickMask();
    SnapNurbs<double> snap(*n, e, mask, SnapOpt::OptInt(SnapOpt::TAG_SEL_PIX, 1));
    if (e.PAxis() == 6 || e.PAxis() == 7) snap.NearClipping(1, 1e-10);
    EventPick<double>::ExportGPick(picks, snap.picks);
    // Bit 2 widens the result: from the picks under the mouse when there are some, otherwise to
    // all elements the mask allows.
    if (e.flags & 2) {
      if (picks.count > 0)
        snap.CalcCtrlPicks(picks, mask);
      else
        snap.CalcAllPicks(picks, mask);
    }
  } else if (GObj* o = obj.Obj()) {
    if (IsKindOfKey(o->CellSKey(), Snap::SKEY)) {
      Snap& s = static_cast<Snap&>(*o);
      if (e.flags & 2)
        s.PickGeomAll(picks, PickMask(), e);
      else
        s.PickGeom(picks, PickMask(), e);
    }
  }
  ProcessingPicksToZones(picks);
}

namespace {
// An event that meets nothing: the snap passes over it stay empty, leaving the whole-object picks.
class NoEvent : public Event<double> {
 public:
  double CalcSelThresh() const override { return 0; }
  void CalcPntVpt(Vec2<double>& out, const Vec3<double>&) const override { out = Vec2<double>(); }
  bool IsIntersectBubble(const BBubble<double>&, double) const override { return false; }
  bool IsIntersectBox(const BBox<double>&, double) const override { return false; }
  bool IsIntersectBox2D(const BBox2D<double>&, double) const override { return false; }
  const Vec3<double>& CamPnt() const override { return ray.origin; }
  e_PAxis PAxis() const override { return 0; }
  double PixSize() const override { return 0; }
  const Vec2<double>& EventVpt() const override { return vpt; }
  const BRay<double>& EventRay() const override { return ray; }

 private:
  // These members exist because the interface returns references, which need storage that outlives
  // the call.
  BRay<double> ray;
  Vec2<double> vpt;
};
}  // namespace

void EditTool::ProcessingAllToZones() {
  const Nurbs<double>* n = nurbs.Obj();
  if (!n) return;
  const NoEvent none;
  const SnapNurbs<double> snap(*n, none, 0, 0);
  Container<GeomPick<double>> picks;
  snap.CalcAllPicks(picks, PickMask());
  // Starting undecided makes select-all a toggle: if some element is not yet held the missing ones
  // are added, and if all are held they are removed.
  pickMode = 0;
  ProcessingPicksToZones(picks);
  pickMode = -1;  // the select-all gesture ends with it
}

void EditTool::ProcessingPicksToZones(const Container<GeomPick<double>>& picks) {
  if (picks.count == 0) return;
  DynamicArray<int> zoneOfPick;
  // The list runs parallel to picks, and -1 means the pick is in no zone yet.
  for (int i = 0; i < picks.count; ++i) zoneOfPick.Add(-1, picks.count);
  const int held = Zone::CalcPicksZoneI(zoneOfPick, picks, zones);
  bool changed;
  if (EditZoneMode()) {
    pickMode = 3;
    changed = EditPicksInZones(zoneOfPick, picks);
  } else {
    // A call outside a gesture (the build code's own picks) decides for itself alone.
    int mode = pickMode;
    // One pick outside the zones is enough to choose adding. With 5 picks and 3 held, 3 < 5 gives
    // mode 1; with all 5 held the mode is 2.
    if (mode <= 0) mode = held < picks.count ? 1 : 2;
    // The first picks of a stroke fix its mode, so dragging back over elements just added does not
    // remove them again. At -1 nothing is stored.
    if (pickMode == 0) pickMode = mode;
    if (mode == 1)
      changed = AddPicksToZones(zoneOfPick, picks);
    else if (mode == 2)
      changed = RemPicksFromZones(zoneOfPick, picks);
    else
      changed = EditPicksInZones(zoneOfPick, picks);
  }
  if (changed) Dirty();
}

bool EditTool::AddPicksToZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks) {
  bool added = false;
  for (int j = 0; j < picks.count && j < zoneOfPick.count; ++j) {
    const GeomPick<double>* p = picks.items[j];
    // Picks that already have a zone are left alone, so a mixed stroke adds only the missing ones.
    if (!p || zoneOfPick.items[j] != -1) continue;
    bool held = false;  // an earlier pick of the same stroke may have brought it in
    for (int z = 0; z < zones.count && !held; ++z) held = zones.items[z] && zones.items[z]->CalcPickUsed(*p) == 0;
    if (held) continue;
    const int zone = AddPickToZones(*p, picks.count);
    if (zone == -1) continue;
    zoneOfPick.items[j] = zone;
    added = true;
  }
  if (!added) return false;
  Dirty();
  zonesBox.valid = false;
  return true;
}

bool EditTool::RemPicksFromZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks) {
  bool removed = false;
  for (int j = 0; j < picks.count && j < zoneOfPick.count; ++j) {
    const GeomPick<double>* p = picks.items[j];
    if (!p || zoneOfPick.items[j] == -1) continue;
    // The search goes on after a hit, so the pick leaves every zone that holds it and not just the
    // one listed in zoneOfPick.
    for (int z = 0; z < zones.count; ++z) {
      Zone* zn = zones.items[z];
      if (!zn) continue;  // emptied earlier in this stroke
      const int left = zn->RemPick(*p);
      // A negative result means this zone did not give up the pick; zero means it is now empty.
      if (left < 0) continue;
      removed = true;
      // Nulling instead of deleting keeps the indices steady while both loops run. CleanUpPickHnd
      // compacts the list once they are done.
      if (left == 0) SetNullInCont(zones.items, zones.count, z);
    }
  }
  if (!removed) return false;
  Dirty();
  CleanUpPickHnd();
  zonesBox.valid = false;
  return true;
}

bool EditTool::EditPicksInZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks) {
  // Outside a gesture there is no event, and the type is passed on as -1.
  const e_MouseEventType type = event.Obj() ? event.Obj()->kind : -1;
  bool edited = false;
  for (int j = 0; j < picks.count && j < zoneOfPick.count; ++j)
    if (picks.items[j] && zoneOfPick.items[j] != -1 && EditPickInZone(*picks.items[j], zoneOfPick.items[j], type))
      edited = true;
  if (!edited) return false;
  Dirty();
  zonesBox.valid = false;
  return true;
}

// These defaults make the plain base inert: its mask is 0, it refuses each pick with -1 and it
// edits nothing. A derived tool overrides what it needs.
bool EditTool::EditPickInZone(const GeomPick<double>&, int, e_MouseEventType) { return false; }
int EditTool::AddPickToZones(const GeomPick<double>&, int) { return -1; }
f_SnapMask EditTool::PickMask() const { return 0; }
f_DrawZoneFlag EditTool::DrawZoneFlag() const { return 0; }
bool EditTool::EditZoneMode() const { return false; }

void EditTool::AddValues(double x) {
  for (int i = 0; i < zones.count; ++i) {
    Zone* z = zones.items[i];
    if (!z) continue;
    z->AddValues(x);
    z->DownZone();
  }
}

double* EditTool::ValueP() const {
  for (int i = 0; i < zones.count; ++i) {
    const Zone* z = zones.items[i];
    // Only the first zone with handles is consulted. If its first handle is gone the result is
    // null, and later zones are not tried.
    if (!z || z->hnds.count == 0) continue;
    const Hnd* h = z->hnds.items[0] ? z->hnds.items[0]->Obj() : nullptr;
    return h ? h->val.ValP() : nullptr;
  }
  return nullptr;
}

void EditTool::CleanUpPickHnd() {
  // The index list is empty, so the call serves only to squeeze out null entries. Zone indices
  // taken earlier may no longer match afterwards.
  zones.Delete(DynamicArray<int>());
  DropDeadSlaves(hnds);
}

void EditTool::Draw(Viewport& vp, bool withHnds, bool b) {
  const f_DrawZoneFlag flag = DrawZoneFlag();
  for (int i = 0; i < zones.count; ++i) {
    const Zone* z = zones.items[i];
    if (!z) continue;
    z->Draw(vp, flag, i);
    if (!(withHnds && b) || !z->IsTouched()) continue;
    for (int k = 0; k < z->hnds.count; ++k)
      if (const Hnd* h = z->hnds.items[k] ? z->hnds.items[k]->Obj() : nullptr) h->DrawValue(vp);
  }
  if (pickMode != -1) {
    const BEvent* e = event.Obj();
    // One mark at most is chosen: the grabbed handle, else all zone handles while bit 1 is set,
    // else the mode text. The text appears only in viewports whose axis matches the event's view.
    if (const Hnd* a = hnd.Obj()) {
      vp.DRAW_PNT(a->pos, 3, 1);
    } else if (e && (e->flags & 1)) {
      for (int i = 0; i < zones.count; ++i) {
        const Zone* z = zones.items[i];
        if (!z) continue;
        for (int k = 0; k < z->hnds.count; ++k)
          if (const Hnd* h = z->hnds.items[k] ? z->hnds.items[k]->Obj() : nullptr) vp.DRAW_PNT(h->pos, 3, 1);
      }
    } else if (e && pickMode >= 0 && pickMode <= 2 && e->view.Obj() && e->view.Obj()->PAxis() == vp.PAxis()) {
      vp.DRAW_TEXT_UP(e->CalcSnapOut(), 8, ModeMark(pickMode, (e->flags & 2) != 0), 1);
    }
  }
  BTool::Draw(vp, withHnds, b);
}
