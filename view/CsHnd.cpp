#include "view/CsHnd.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/VecCells.h"
#include "math/BRay.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsTool.h"
#include "view/Ucs.h"

namespace {

// The pixel size at p: perspective and free views scale it by p's depth.
double DrawScale(const Viewport& vp, const Vec3<double>& p) {
  // World units per pixel, so callers multiply pixel counts by it: at 0.25 a glyph arm of 8 pixels
  // is 2 units long.
  double s = vp.PixSize();
  if (vp.PAxis() == 6 || vp.PAxis() == 7) vp.CalcObjPixScale(s, p);
  return s;
}

// The line of the plane box's diagonal corners, lifted by lift along the plane's normal.
void DrawBoxTrace(Viewport& vp, const CsTool& tool, const Ucs& u, double lift) {
  const BBox2D<double>& b = tool.planeBox;
  Vec3<double> a, c;
  u.cs.CalcPntCsToWorld(a, b.min.x, b.min.y, 0);
  u.cs.CalcPntCsToWorld(c, b.max.x, b.max.y, 0);
  const Vec3<double> up = UnitVec(u.cs.K) * lift;
  vp.DRAW_LINE(a + up, c + up, 1);
}

// A snap result without a chosen point carrying a geometry pick: nothing was snapped.
bool NothingSnapped(const BEvent& ev) {
  const CSnap* s = ev.snap.Obj();
  if (!s) return true;
  const SnapRes& r = s->res;
  const int b = r.best.value;
  // The index is checked before it is used; a negative best means no point was chosen.
  if (b < 0 || b >= r.pnts.count || !r.pnts.items[b]) return true;
  return !r.pnts.items[b]->pick.object;
}

}  // namespace

// ---------------------------------------------------------------- DepthHnd

DepthHnd::DepthHnd(const Vec3<double>& p, CsTool& t) : Hnd(p, 1, *t.TagAt(CsTool::TAG_DEPTH)), tool(&t) {}

// With the pivot at (1,2,0), K (0,0,1) and a value of 5 the handle lands at (1,2,5). A missing
// value counts as 0; without a frame or pivot the old position stays.
void DepthHnd::RefreshPos() {
  CSys<double> cs;
  if (!tool->CalcToolCSys(cs) || !tool->IsPivot()) return;
  const Hnd* pivot = tool->PivotHnd();
  const double* v = val.ValP();
  if (!pivot) return;
  pos = downPos = pivot->pos + cs.K * (v ? *v : 0);
}

void DepthHnd::MoveHnd(const BEvent& ev) {
  CSys<double> cs;
  if (!tool->CalcToolCSys(cs) || !tool->IsPivot() || !tool->PivotHnd()) return;
  const Vec3<double> p = tool->PivotHnd()->pos;
  const Vec3<double> s = ev.CalcSnapOut();
  double t = 0;
  const e_PAxis a = ev.PAxis();
  // Here the mouse stands for a ray, and the depth is read where that ray passes closest to the
  // depth line. The other views project the snapped point instead.
  if (a > 5) {
    const BRay<double>& r = ev.EventRay();
    double tr = 0, td = 0;
    if (MinDistLineLine(tr, td, r.origin, r.dir, p, cs.K)) {
      t = td;
      // The gap between these two points is compared in pixels: 50 units at a pixel size of 0.5
      // are 100 pixels, above the limit of 80, so the projection is used.
      const Vec3<double> onRay = r.origin + r.dir * tr, onLine = p + cs.K * td;
      // The line met behind the eye or past the horizon: the depth stays.
      if (!ev.IsPntInSight(onLine)) return;
      // Far from the mouse the closest approach says little: the snapped point's projection.
      if ((onRay - onLine).Length() / ev.PixSize() > 80) t = ProjPntToLineNorm(s, p, cs.K);
    }
  } else {
    t = ProjPntToLineNorm(s, p, cs.K);
  }
  // A depth taken from snapped geometry must stay exact; rounding would pull it off that geometry.
  if (NothingSnapped(ev))
    if (const Ucs* u = tool->WorkUcs()) ev.SnapLenght(t, *u);
  val.SetValLimitDirt(t);
  // Must follow the set: the position is rebuilt from the value as stored, which need not equal t.
  RefreshPos();
}

bool DepthHnd::Draw(Viewport& vp) {
  CSys<double> cs;
  if (!tool->CalcToolCSys(cs)) return false;
  const e_Alignment al = vp.CalcAlignment(cs);
  if (IsDisabledViewport(al)) return false;
  if (al == e_AlignSide) {
    const Ucs* u = tool->WorkUcs();
    if (!u) return false;
    const double* v = val.ValP();
    DrawBoxTrace(vp, *tool, *u, v ? *v : 0);
    return true;
  }
  const double s = DrawScale(vp, pos);
  const Vec3<double> i = UnitVec(cs.I) * (8 * s), j = UnitVec(cs.J) * (8 * s);
  vp.DRAW_LINE(pos + i, pos + j, 1);
  vp.DRAW_LINE(pos - i, pos + j, 1);
  vp.DRAW_LINE(pos + i, pos - j, 1);
  vp.DRAW_LINE(pos - i, pos - j, 1);
  vp.DRAW_LINE(pos, pos - cs.K * ProjPntToLineNorm(pos, cs.O, cs.K), 0);
  return true;
}

void DepthHnd::DrawDim(Viewport& vp) const {
  if (!tool->IsPivot() || !tool->PivotHnd()) return;
  vp.DRAW_DISTANCE(tool->PivotHnd()->pos, pos, nullptr);
}

// ---------------------------------------------------------------- CsHnd

CsHnd::CsHnd(const Vec3<double>& p, int rank, CsTool& t, int type) : Hnd(p, rank), tool(&t), type(type) {}

const Ucs* CsHnd::WorkUcs() const { return tool->WorkUcs(); }

bool CsHnd::Draw(Viewport& vp) {
  CSys<double> cs;
  if (!tool->CalcToolCSys(cs) || !enabled || vp.CalcAlignment(cs) == e_AlignSide) return false;
  const double s = DrawScale(vp, pos);
  const Vec3<double> i = UnitVec(cs.I) * s, j = UnitVec(cs.J) * s;
  const Vec3<double>& p = pos;
  // The first matching bit wins, so a type with both GLYPH_CROSS and GLYPH_I draws just the cross.
  // A type without a glyph bit gets a point.
  if (type & GLYPH_CROSS) {
    vp.DRAW_LINE(p + i * 8, p - i * 8, 1);
    vp.DRAW_LINE(p + j * 8, p - j * 8, 1);
  } else if (type & GLYPH_II) {
    vp.DRAW_LINE(p + i * 8 + j * 1.5, p - i * 8 + j * 1.5, 1);
    vp.DRAW_LINE(p + i * 8 - j * 1.5, p - i * 8 - j * 1.5, 1);
  } else if (type & GLYPH_JJ) {
    vp.DRAW_LINE(p + j * 8 + i * 1.5, p - j * 8 + i * 1.5, 1);
    vp.DRAW_LINE(p + j * 8 - i * 1.5, p - j * 8 - i * 1.5, 1);
  } else if (type & GLYPH_J) {
    vp.DRAW_LINE(p + j * 6, p - j * 6, 1);
  } else if (type & GLYPH_I) {
    vp.DRAW_LINE(p + i * 6, p - i * 6, 1);
  } else {
    vp.DRAW_PNT(p, 2, 1);
  }
  return true;
}

namespace {
// The first live handle of the list whose type word has bit, or null.
Hnd* FirstWithBit(const Container<SSlave<Hnd>>& list, int bit) {
  for (int k = 0; k < list.count; ++k) {
    Hnd* h = list.items[k] ? list.items[k]->Obj() : nullptr;
    if (h && (h->GetCsHndType() & bit)) return h;
  }
  return nullptr;
}
}  // namespace

void CsHnd::MoveHnd(const BEvent& ev) {
  // Taken before the base class handles the move, while pos is still the old position.
  const Vec3<double> delta = ev.CalcSnapOut() - pos;
  Hnd::MoveHnd(ev);
  const Container<SSlave<Hnd>>& list = tool->hnds;
  if (type & (PIVOT | MOVES_ALL)) {
    for (int k = 0; k < list.count; ++k) {
      Hnd* h = list.items[k] ? list.items[k]->Obj() : nullptr;
      if (h && h != this) h->pos += delta;
    }
    // A second pass, so that the pivot already has its new position when the tool origin is set
    // from it, whichever handle was dragged.
    for (int k = 0; k < list.count; ++k) {
      Hnd* h = list.items[k] ? list.items[k]->Obj() : nullptr;
      if (h && h->IsCsHnd() && h->IsPivot()) tool->ToolCSysOriginModif(h->pos);
    }
    return;
  }
  Vec3<double> dir;
  // The direction runs from the origin handle to the end handle whichever of them is dragged, so
  // dragging the other one does not flip the axis.
  if (type & AXIS_ORIGIN) {
    const Hnd* end = FirstWithBit(list, AXIS_END);
    if (!end) return;
    dir = end->pos - pos;
  } else if (type & AXIS_END) {
    const Hnd* start = FirstWithBit(list, AXIS_ORIGIN);
    if (!start) return;
    const Vec3<double> d = pos - start->pos;
    // An end dropped on its start gives no direction; the axis stays as it was.
    if (std::fabs(d.x) <= 1e-10 && std::fabs(d.y) <= 1e-10 && std::fabs(d.z) <= 1e-10) return;
    dir = d;
  } else {
    return;
  }
  tool->ToolCSysINormModif(UnitVec(dir));
}

// ---------------------------------------------------------------- OriginHnd

OriginHnd::OriginHnd(const Vec3<double>& p, int rank, CsTool& t) : Hnd(p, rank), tool(&t) {}

bool OriginHnd::Draw(Viewport& vp) {
  const Ucs* u = tool->WorkUcs();
  if (!enabled || !u || vp.CalcAlignment(u->cs) != e_AlignSide) return false;
  DrawBoxTrace(vp, *tool, *u, 0);
  return true;
}

void OriginHnd::MoveHnd(const BEvent& ev) {
  Ucs* u = tool->WorkUcs();
  if (!u) return;
  const Viewport* vp = ev.view.Obj();
  // Looking straight down the normal, mouse travel says nothing about a shift along it.
  if (vp && vp->IsUcsTop(u->cs)) return;
  const Vec3<double> k = u->cs.K;
  // The shift is measured from the current plane: origin at height 2, snapped point at 7, t is 5.
  double t = ProjPntToLineNorm(ev.CalcSnapOut(), u->cs.O, k);
  ev.SnapLenght(t, *u);
  if (t == 0) return;
  const Container<SSlave<Hnd>>& list = tool->hnds;
  for (int i = 0; i < list.count; ++i) {
    Hnd* h = list.items[i] ? list.items[i]->Obj() : nullptr;
    if (!h) continue;
    if (h->IsDepthHnd()) {
      const double* v = h->val.ValP();
      // The depth loses what the plane gains, so its level in the world stays put: plane from 0 to
      // 5, depth from 8 to 3, still at 8. That is why this handle's position is not moved.
      h->val.SetValLimitDirt((v ? *v : 0) - t);
    } else {
      h->pos += k * t;
      h->downPos += k * t;
    }
  }
  // The plane moves in place, so the tag below has to be marked dirty by hand.
  u->cs.O += k * t;
  if (Tag* r = tool->TagAt(CsTool::TAG_TOOL_RAY_CS)) r->Dirty();
}
