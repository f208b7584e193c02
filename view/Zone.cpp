/*
 * Implements the common part of a zone of an edit tool: a group of handles whose values, presses
 * and enabling are driven together. EnterHnd lists a handle both here and in the tool, and the
 * group methods then work on this zone's list, skipping handles that are gone. The object or
 * surface being edited belongs to the tool and is reached through it. Both boxes are built from
 * the points that ExportCP delivers.
 */
#include "view/Zone.h"

#include "cells/Tag.h"
#include "document/GObj.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "nurbs/Nurbs.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/EditTool.h"
#include "view/Viewport.h"

Zone::Zone(EditTool& t) : tool(t) {
  dirty = true;
  HCell::AllocTags();
}

Zone::~Zone() {}

unsigned long long Zone::BaseCellSKeyStat() { return HCell::SKEY; }
unsigned long long Zone::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long Zone::CellSKey() const { return SKEY; }
const char* Zone::CellName() const { return "Zone"; }

int Zone::AddPick(const GeomPick<double>&) { return -1; }
int Zone::RemPick(const GeomPick<double>&) { return 0; }
void Zone::ReversePicks() {}
bool Zone::ExportPicks(Container<GeomPick<double>>&) const { return true; }

bool Zone::IsGObj() const { return tool.obj.Obj() != nullptr; }
bool Zone::IsNurbs() const { return tool.nurbs.Obj() != nullptr; }
// The four accessors from here on dereference without a test, so callers need IsGObj or IsNurbs to
// hold first.
const GObj& Zone::GObjC() const { return *tool.obj.Obj(); }
GObj& Zone::GObjM() { return *tool.obj.Obj(); }
const Nurbs<double>& Zone::NurbsC() const { return *tool.nurbs.Obj(); }
Nurbs<double>& Zone::NurbsM() { return *tool.nurbs.Obj(); }

int Zone::CalcPicksZoneI(DynamicArray<int>& zoneI, const Container<GeomPick<double>>& picks,
                         const Container<Zone>& zones) {
  int assigned = 0;
  for (int j = 0; j < picks.count && j < zoneI.count; ++j) {
    const GeomPick<double>* p = picks.items[j];
    if (!p) continue;
    int decided = -1;  // the answer of the first zone that knows the pick
    int zone = -1;
    for (int z = 0; z < zones.count; ++z) {
      const Zone* zn = zones.items[z];
      if (!zn) continue;
      int used = zn->CalcPickUsed(*p);
      // The first zone answering 0 or 1 settles the pick, and later answers are ignored. Answers
      // of -1, 0, 1 assign zone 1, whereas 1, 0 assign none. Entries not assigned keep their old
      // value, so the caller has to fill zoneI beforehand.
      if (decided == -1 && (used == 0 || used == 1)) {
        decided = used;
        zone = z;
      }
    }
    if (decided == 0) {
      zoneI.items[j] = zone;
      ++assigned;
    }
  }
  return assigned;
}

// Two slaves are made because each list owns its entries; one shared between them would have two
// owners.
void Zone::EnterHnd(Hnd& h) {
  SSlave<Hnd>* mine = new SSlave<Hnd>();
  *mine = &h;
  hnds.AddOwned(mine, 16);
  SSlave<Hnd>* listed = new SSlave<Hnd>();
  *listed = &h;
  tool.hnds.AddOwned(listed, 16);
}

namespace {
// The live handle of slot i, or null.
Hnd* LiveHnd(const Container<SSlave<Hnd>>& hnds, int i) { return hnds.items[i] ? hnds.items[i]->Obj() : nullptr; }
}  // namespace

void Zone::AddValues(double d) {
  for (int i = 0; i < hnds.count; ++i) {
    Hnd* h = LiveHnd(hnds, i);
    if (!h) continue;
    const double* v = h->val.ValP();
    // A handle without a value counts as 0, so adding 2.5 passes 2.5 to the setter.
    h->val.SetValLimitDirt((v ? *v : 0.0) + d);
  }
}

void Zone::SetValues(double v) {
  for (int i = 0; i < hnds.count; ++i)
    if (Hnd* h = LiveHnd(hnds, i)) h->val.SetValLimitDirt(v);
}

void Zone::DownZone() {
  for (int i = 0; i < hnds.count; ++i)
    if (Hnd* h = LiveHnd(hnds, i)) h->DownHnd();
}

void Zone::AdjustValue(BEvent& e) {
  for (int i = 0; i < hnds.count; ++i)
    if (Hnd* h = LiveHnd(hnds, i)) h->AdjustValue(e);
}

void Zone::EnableSubHnd(bool on) {
  for (int i = 0; i < hnds.count; ++i)
    if (Hnd* h = LiveHnd(hnds, i)) h->SetEnabled(on);
}

bool Zone::IsTouched() const {
  for (int i = 0; i < hnds.count; ++i) {
    const Hnd* h = LiveHnd(hnds, i);
    const double* v = h ? h->val.ValP() : nullptr;
    // Handles that are gone or have no value count as untouched.
    if (v && !(*v == 0.0)) return true;  // a NaN compares unequal to 0 too
  }
  return false;
}

void Zone::CalcBox(BBox<double>& box) const {
  box.valid = false;
  VectorArray<Vec3<double>, double> pts;
  ExportCP(pts);
  box.Set(pts.items, pts.count);
}

bool Zone::CalcVptBox(BBox2D<double>& box, const Viewport& vp) const {
  const CSys<double>& cs = vp.CSysC();
  VectorArray<Vec3<double>, double> pts;
  ExportCP(pts);
  double big = 1.7976931348623157e308;
  // The box starts inside out so that the first point added sets both its minimum and its maximum.
  box.min = Vec2<double>(big, big);
  box.max = Vec2<double>(-big, -big);
  box.valid = true;
  e_PAxis axis = vp.PAxis();
  if (axis == 6 || axis == 7) {
    // In perspective a point is seen where the ray from the eye through it meets the view frame,
    // so dropping its depth would give the wrong place.
    const Vec3<double>& eye = vp.CamRay().origin;
    for (int i = 0; i < pts.count; ++i) {
      Vec3<double> dir = pts.items[i] - eye;
      // A point lying at the eye gives no direction to normalize.
      if (!dir.Normalize()) dir = Vec3<double>(0, 0, 0);
      Vec3<double> hit;
      cs.IntersectEventCSys(hit, BRay<double>(eye, dir));
      box.AddPnt(Vec2<double>(hit.x, hit.y));
    }
    return true;
  }
  if (axis >= 0 && axis <= 5) {
    for (int i = 0; i < pts.count; ++i) {
      Vec2<double> q;
      cs.CalcPntWorldToCs(q, pts.items[i]);
      box.AddPnt(q);
    }
    return true;
  }
  // Any other view type, such as the initial -1, has no projection here and leaves the box
  // invalid.
  box.valid = false;
  return false;
}
