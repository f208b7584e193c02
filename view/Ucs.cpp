/*
 * Keeps the working coordinate system of a drawing tool, together with the pick it came from and
 * the view axis it was set up in. Alloc chooses the system from the snap mode, the view and the
 * scene's stored system. The Project methods then carry mouse rays onto its plane and, if wanted,
 * onto grid points, and Draw shows axes, grid and rulers from the same data. Axis values 0 to 5
 * are treated as axis views, while larger ones take the general path.
 */
#include "view/Ucs.h"

#include <algorithm>
#include <cmath>

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Viewport.h"

namespace {
// The rows' order gives the tag indices used with TagAt. The row count is written as 2 in
// AllocTags, DefaultTags, Copy and CopyValue, so a new row means changing each of them.
const s_TagRow kUcsRows[] = {
    {"UcsPol", ROW_INT, &IntCell::Create, 0, false},
    {"Corner", ROW_ENUM, &ec_Corn4::Create, 0, false},
};
}  // namespace

Ucs::Ucs() { AllocTags(); }

Ucs::Ucs(const Ucs& other) : HCell(other) {
  AllocTags();
  Copy(other);
  // Copy has just taken over the other object's flag; a copy constructed this way counts as
  // allocated regardless.
  allocated = true;
}

Ucs::~Ucs() {}

Cell* Ucs::Create() { return new Ucs(); }
unsigned long long Ucs::BaseCellSKeyStat() { return HCell::SKEY; }
unsigned long long Ucs::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long Ucs::CellSKey() const { return SKEY; }
const char* Ucs::CellName() const { return "Ucs"; }

void Ucs::AllocTags() { AllocTagRows(*this, kUcsRows, 2); }

void Ucs::DefaultTags() { DefaultTagRows(*this, kUcsRows, 2); }

void Ucs::Copy(const Cell& other) {
  // Copying onto itself has to stop here, because the pick is reset below before the other one's
  // is cloned. The key test is what allows the cast.
  if (&other == this || !IsKindOfKey(other.CellSKey(), SKEY)) return;
  const Ucs& o = static_cast<const Ucs&>(other);
  for (int i = 0; i < 2; ++i) {
    Tag* mine = TagAt(i);
    Tag* theirs = o.TagAt(i);
    if (mine && theirs) mine->Copy(*theirs);
  }
  pick.ResetObj();
  if (o.pick.object) pick.object = o.pick.object->Clone();
  axis = o.axis;
  cs = o.cs;
  allocated = o.allocated;
}

void Ucs::CopyValue(const Cell& other) {
  if (&other == this || !IsKindOfKey(other.CellSKey(), SKEY)) return;
  const Ucs& o = static_cast<const Ucs&>(other);
  for (int i = 0; i < 2; ++i) {
    Tag* mine = TagAt(i);
    Tag* theirs = o.TagAt(i);
    if (mine && theirs) mine->CopyValue(*theirs);
  }
  // Copy brings over the pick, axis and system, which the loop above does not touch.
  Copy(other);
}

void Ucs::Alloc(const CSys<double>& c) {
  cs = c;
  // 6 lies outside the axis views, so ProjectEventToCSys intersects the ray with the plane instead
  // of replacing one coordinate.
  axis = 6;
  allocated = true;
}

namespace {

Tag* SnapTag(int i) {
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  return s ? s->TagAt(i) : nullptr;
}

double GridUnit() { return SnapOpt::OptDbl(SnapOpt::TAG_GRID_UNIT, 0); }

// round(v / step) as a grid index, half away from zero; false when it cannot be counted.
bool GridIndex(double v, double step, int& i) {
  const double q = std::round(v / step);
  // Written as a negated comparison so that NaN fails as well. The bound keeps the conversion to
  // int within range, and i is left unset on failure. A v of 7.4 with step 2.5 gives 2.96, hence
  // index 3.
  if (!(std::fabs(q) <= 2147483647.0)) return false;
  i = int(q);
  return true;
}

}  // namespace

void Ucs::SetObjPick(GObj& obj, const GeomPick<double>& p) {
  pick.ResetObj();
  pick.object = new WrapPick(p, obj);
}

void Ucs::Alloc(BEvent& e, Scene& scene, int corner) {
  Tag* modeTag = SnapTag(SnapOpt::TAG_MODE);
  const int mode = modeTag ? modeTag->Int() : 1;
  Ucs* stored = scene.storedUcs.object;
  // The snap mode matters only when the scene has a stored system. Mode 2 takes that system over
  // whole, mode 0 uses the view's system or the ground, mode 1 goes on to the steps below, and any
  // other mode keeps the system already here. Without a stored system each mode goes on below.
  if (stored) {
    if (mode == 2) {
      Copy(*stored);
      allocated = true;
      return;
    }
    if (mode == 0) {
      axis = e.PAxis();
      if (axis > 5 || !e.view)
        cs = GroundCSys();
      else
        cs = e.view->CSysC();
      allocated = true;
      return;
    }
    if (mode != 1) {
      allocated = true;
      return;
    }
  }
  axis = e.PAxis();
  if (Tag* c = TagAt(TAG_CORNER))
    if (int* v = c->IntDirt()) *v = corner;
  if (axis > 5 || !e.view) {
    // The face under the mouse through the scene's current snap engine; without an engine, or
    // with nothing under the mouse, the ground plane.
    pick.ResetObj();
    CSnap* snap = CurrentSnap(scene);
    if (!snap || !snap->PickUcs(*this, e)) cs = GroundCSys();
  } else {
    // In the same axis view the stored system is reused along with its origin; in another one the
    // view's directions are taken with the origin at zero.
    if (stored && stored->axis == axis) {
      cs = stored->cs;
    } else {
      const CSys<double>& v = e.view->CSysC();
      cs = CSys<double>{v.I, v.J, v.K, Vec3<double>(0, 0, 0)};
    }
    pick.ResetObj();
  }
  // Only this path records the system as the scene's previous one; the early returns above leave
  // that record alone.
  scene.PrevUcsDefer()->Copy(*this);
  allocated = true;
}

bool Ucs::CalcPolPickCorner(Vec3<double>& out, int corner, const CSys<double>& c) const {
  if (!IsPickPol()) return false;
  VectorArray<Vec3<double>, double> pts;
  if (!PickPolC()->ExportPolPntChain(pts)) return false;
  // A pick with its own system has its points in local coordinates, so they go to world first. The
  // input is passed as a temporary copy because the result is written into the same element.
  if (const CSys<double>* w = pick.object->cs.object)
    for (int k = 0; k < pts.count; ++k) w->CalcPntCsToWorld(pts.items[k], Vec3<double>(pts.items[k]));
  VectorArray<Vec2<double>, double> flat;
  // The flat points keep the order of pts, so the index found in 2D also picks the 3D corner. A
  // corner of -1 becomes ((-1 % 4) + 4) % 4 = 3.
  c.CalcPntsWorldToCs(flat, pts);
  // A true modulo: any integer names one of the four corners.
  const int k = flat.FindCornerPoint2D(e_Corn4(((corner % 4) + 4) % 4));
  if (k < 0) return false;
  out = pts.items[k];
  return true;
}

void Ucs::RefreshCorn(CsTool& tool) {
  Tag* c = TagAt(TAG_CORNER);
  // Work is done only after the corner tag has changed. The tag is refreshed even when no polygon
  // corner can be found, in which case the origin stays.
  if (!c || !c->IsDirty()) return;
  c->Refresh();
  Vec3<double> p;
  if (!allocated || !CalcPolPickCorner(p, c->Int(), cs)) return;
  const Vec3<double> d = p - cs.O;
  cs.O = p;
  tool.WorkUcsOriginModif(Vec2<double>(cs.I.Dot(d), cs.J.Dot(d)));
}

BBox2D<double> Ucs::CalcAreaBoxCS() const {
  BBox2D<double> box;
  DynamicArray<int> ids;
  const Points<double>* store = nullptr;
  if (IsPickPol()) {
    const Pol* pol = PickPolC();
    store = pol->pnts;
    for (int k = 0; k < pol->points.count; ++k) ids.Add(pol->points.items[k], pol->points.count);
  } else if (IsPickSurf()) {
    const GObj* o = pick.object->SnapObjP();
    store = &o->polys.pnts;
    PickSurfC()->ExportPnt(ids, -1);
  }
  // With no usable pick or no points the box comes back with valid still false, which callers have
  // to check before reading min and max.
  if (!store || ids.count == 0) return box;
  for (int k = 0; k < ids.count; ++k) {
    if (ids.items[k] < 0 || ids.items[k] >= store->Count()) continue;
    Vec2<double> v;
    cs.CalcPntWorldToCs(v, store->Pos(ids.items[k]));
    // The first usable point sets both corners, so the box does not take in the origin by
    // accident. Points (2,5) and (-1,7) give min (-1,5) and max (2,7).
    if (!box.valid) {
      box.min = box.max = v;
      box.valid = true;
    } else {
      box.min = Vec2<double>(std::fmin(box.min.x, v.x), std::fmin(box.min.y, v.y));
      box.max = Vec2<double>(std::fmax(box.max.x, v.x), std::fmax(box.max.y, v.y));
    }
  }
  return box;
}

bool Ucs::IsEqualPick(const EventPick<double>& ep) const {
  if (!pick.object || !pick.object->pick.object || !ep.IsPick() || !ep.GPick()) return false;
  const WrapEventPick* w = dynamic_cast<const WrapEventPick*>(&ep);
  const Wrap* node = w && w->pick.object ? w->pick.object->wrap.Obj() : nullptr;
  // Only the wrap node and the item index are compared, so two picks on different edges of one
  // item count as equal. An event pick without a node matches only a pick that has none either.
  return pick.object->wrap.Obj() == node && pick.object->pick.object->ItemI() == ep.GPick()->ItemI();
}

void Ucs::ProjectEventToCSys(Vec3<double>& out, const BRay<double>& ray, e_PAxis a) const {
  if (a < 0 || a > 5 || a != axis) {
    cs.IntersectEventCSys(out, ray);
    return;
  }
  // In an axis view the ray's direction is not needed: its origin is kept and one coordinate is
  // replaced by that of the system's origin. Axes 1 and 4 both give a % 3 = 1 and so replace y.
  out = ray.origin;
  out[a % 3] = cs.O[a % 3];
}

void Ucs::ProjectEventToCSysCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis a) const {
  cs.IntersectEventCSysCsFast(out, ray, a == axis ? a : 6);
}

Vec2<int> Ucs::ProjectEventToGridCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis a) const {
  ProjectEventToCSysCS(out, ray, a);
  const double step = GridUnit();
  // A step of 0, below 0 or not finite (a panel or a file may hold one) rounds nothing.
  if (!(step > 0) || !std::isfinite(step)) return Vec2<int>(0, 0);
  int i, j;
  // If either coordinate cannot be counted, both stay unrounded. The (0,0) returned then is also
  // the index of the grid's origin, so it does not tell the caller that rounding failed.
  if (!GridIndex(out.x, step, i) || !GridIndex(out.y, step, j)) return Vec2<int>(0, 0);
  // With step 0.5 the point (1.3, -0.7) gives indices 3 and -1 and moves to (1.5, -0.5).
  out = Vec2<double>(i * step, j * step);
  return Vec2<int>(i, j);
}

Vec2<int> Ucs::ProjectEventToGrid(Vec3<double>& out, const BRay<double>& ray, e_PAxis a) const {
  Vec2<double> v;
  const Vec2<int> idx = ProjectEventToGridCS(v, ray, a);
  cs.CalcPntCsToWorld(out, v.x, v.y, 0.0);
  return idx;
}

bool Ucs::CalcDrawGrid(double& step, const Viewport& vp) const {
  step = GridUnit();
  // The grid is worth drawing only when its lines are at least three pixels apart. At a pixel size
  // of 0.1 a step of 0.25 fails and 0.5 passes; step is set either way.
  return 3 * vp.PixSize() <= step;
}

void Ucs::Draw(Viewport& vp, const BEvent& e, int col) const {
  const e_Alignment a = vp.CalcAlignment(cs);
  const Tag* polTag = TagAt(TAG_UCS_POL);
  if (polTag && polTag->Int() != 0 && pick.object && pick.object->IsValidSnap() && pick.object->IsPolPick()) {
    const WrapPick& w = *pick.object;
    if (w.cs.object)
      vp.DRAW_POLYGON(w.PolC(), *w.cs.object, 2);
    else
      vp.DRAW_POLYGON(w.PolC(), 2);
  }
  const bool box = vp.IsBox();
  if (a != e_AlignSide) {
    if (box) {
      vp.DRAW_AXIS_SCRBOX(cs.O, cs.I, "X", col, 2);
      vp.DRAW_AXIS_SCRBOX(cs.O, cs.J, "Y", col, 2);
    } else {
      vp.DRAW_UCS(cs, col, 50);
    }
  } else if (box) {
    vp.DRAW_AXIS_SCRBOX(cs.O, cs.I, nullptr, col, 2);
  } else {
    vp.DRAW_AXIS(cs.O, cs.O + cs.I, col);
    vp.DRAW_AXIS(cs.O, cs.O + cs.J, col);
  }
  if (SnapOpt::OptBool(SnapOpt::TAG_GRID, false)) {
    const e_PAxis t = vp.PAxis();
    if (t >= 0 && t <= 5) {
      if (axis >= 0 && axis <= 5) {
        vp.DRAW_ORTHO_GRID(*this, e.gridIdx);
      } else {
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp.
        const double theta = std::acos(std::clamp(UnitVec(vp.CSysC().K).Dot(UnitVec(cs.K)), -1.0, 1.0));
        // Within 0.001 radians of a right angle the plane is seen edge on and its grid would
        // collapse into a line, so it is left out.
        if (!(theta > 1.5697963267948967 && theta < 1.5717963267948964)) vp.DRAW_UCS_GRID(*this, e.gridIdx);
      }
    } else if (t == 6 || t == 7) {
      vp.DRAW_UCS_GRID(*this, e.gridIdx);
    }
  }
  if (SnapOpt::OptInt(SnapOpt::TAG_UCS_RUL, 0) == 0 || !e.view) return;
  const Vec3<double> p = e.CalcSnapOut();
  const double zz = cs.K.Dot(cs.K);
  // The height of the point above the plane, in lengths of K; a zero K counts as height 0. The
  // rulers below make sense only for a point on the plane, and the negated test also turns NaN
  // away.
  const double h = zz != 0 ? cs.K.Dot(p - cs.O) / zz : 0;
  if (!(std::fabs(h) < 1e-10)) return;
  Vec2<double> uv;
  cs.CalcPntWorldToCs(uv, p);
  // A and B are the feet of the point on the X and Y axes.
  Vec3<double> A, B;
  cs.CalcPntCsToWorld(A, uv.x, 0.0, 0.0);
  cs.CalcPntCsToWorld(B, 0.0, uv.y, 0.0);
  vp.DRAW_CROSS(A, 10, cs, 1);
  vp.DRAW_CROSS(B, 10, cs, 1);
  // Each label goes to the side of its axis away from the point. For a point with positive y, sv
  // is 1 and the x distance is drawn 40 pixels towards negative J, given a J of unit length.
  const double su = uv.x < 0 ? -1 : 1, sv = uv.y < 0 ? -1 : 1;
  const double px = vp.PixSize();
  if (uv.x != 0) vp.DRAW_DISTANCE(A + cs.J * (-40 * px * sv), uv.x);
  if (uv.y != 0) vp.DRAW_DISTANCE(B + cs.I * (-40 * px * su), uv.y);
}
