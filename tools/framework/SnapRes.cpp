/*
 * Collects the points that one mouse event could snap to, picks the best of them and draws it.
 * AddSnapPoint tests a point against the mouse and answers an index, through which the pick
 * setters tie the stored point to the geometry it came from; BestPick and the Is tests read from
 * that. Reset empties the points but keeps the projection points, which carry over from earlier
 * snaps. CalculateProjRays turns those into rays near the mouse, and snap points refer to the rays
 * by index, so rebuilding the rays makes older indices stale.
 */
#include "tools/framework/SnapRes.h"

#include <cmath>
#include <cstring>

#include "document/GObj.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "mesh/Pol.h"
#include "options/Options.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {
const char* const kRayLabels[3] = {"tan", "perp", "ortho"};
constexpr double kUnset = GeomPick<double>::UNSET;
}  // namespace

// ---------------------------------------------------------------- SnapPnt, ProjRay

SnapPnt::SnapPnt(const Vec3<double>& p, double d, const DynamicArray<int>* r) : pnt(p), dist(d) {
  if (r) rays.AddArray(*r);
}

// The pick is cloned, so the copy that AddUniqueProjPnt keeps stays valid after the original point
// and its pick are gone.
SnapPnt::SnapPnt(const SnapPnt& o) : pnt(o.pnt), dist(o.dist), flags(o.flags) {
  if (o.pick.object) pick.object = o.pick.object->Clone();
  rays.AddArray(o.rays);
}

// Exact comparison without a tolerance. Differing pick types make points unequal only when both
// have a pick, so a bare point equals a picked one at the same place.
bool SnapPnt::operator==(const SnapPnt& o) const {
  if (pick.object && o.pick.object && !pick.object->IsEqualType(*o.pick.object)) return false;
  return pnt.x == o.pnt.x && pnt.y == o.pnt.y && pnt.z == o.pnt.z;
}

template <class T>
const char* ProjRay<T>::Label() const {
  return kind >= 0 && kind < 3 ? kRayLabels[kind] : nullptr;
}
template class ProjRay<double>;

// ---------------------------------------------------------------- SnapRes

SnapRes::SnapRes(SNAP_OPTIONS& o) : opt(o) { Reset(); }
SnapRes::~SnapRes() {}

void SnapRes::Reset() {
  ucs = static_cast<const Ucs*>(nullptr);
  hasUcs = false;
  constr = nullptr;
  pivot.ResetObj();
  constrRay.ResetObj();
  pnts.Reset();
  best.value = -1;
  comment[0] = 0;
}

void SnapRes::SetSnapComment(const char* s) {
  std::strncpy(comment, s ? s : "", 8);
  comment[7] = 0;
}

void SnapRes::InitializeWorkplane(const BEvent& e, SSlave<Ucs>& plane, bool hasWorkPlane, const Constr* c) {
  ucs = plane;
  hasUcs = hasWorkPlane;
  constr = c;
  pivot.ResetObj();
  constrRay.ResetObj();
  if (!c) return;
  if (c->IsPivot())
    if (const Vec3<double>* p = c->Pivot()) pivot.object = new Vec3<double>(*p);
  const Ucs* u = ucs.Obj();
  const BRay<double>* r = c->CalcRay(e.EventRay(), (e.flags & 2) != 0, u ? &u->cs : nullptr);
  if (r) constrRay.object = new BRay<double>(*r);
}

// Answers an index from 0 up for a stored point, -2 for one within reach of the mouse but not
// stored, and -1 for a rejected one. Store 0 only tests, store 1 keeps the point, and store 2 in
// an eye view stores nothing but flags the points behind p as hidden.
Index SnapRes::AddSnapPoint(const BEvent& e, const Vec3<double>& p, e_SnapStore store, const DynamicArray<int>* rays) {
  const double tol = e.PixSize() * opt.snapThresholdPix;
  const double tol2 = tol * tol;
  const e_PAxis t = e.PAxis();
  const Ucs* u = hasUcs ? ucs.Obj() : nullptr;
  if (t >= 0 && t <= 5) {
    // In an axis view k is the depth axis and the distance uses just the two others: t = 4 gives k
    // = 1.
    const int i = xpaxis[t], j = ypaxis[t], k = t % 3;
    const Vec3<double> s = e.CalcSnapOut();
    const double d2 = (s[i] - p[i]) * (s[i] - p[i]) + (s[j] - p[j]) * (s[j] - p[j]);
    if (!(tol2 > d2)) return Index(-1);
    if (store == 0) return Index(-2);
    if (store != 1) return Index(-1);
    Vec3<double> q = p;
    if (u) q[k] = s[k];
    const int n = pnts.count;
    // dist holds the squared distance from the mouse here, but the squared depth from the eye in
    // the branch further down; code reading it has to know which view filled it.
    pnts.AddOwned(new SnapPnt(q, d2, rays), 16);
    // On a tie the later point wins, unlike in the eye view, where the earlier one stays.
    if (best.value < 0 || !(d2 > pnts.items[best.value]->dist)) best.value = n;
    return Index(n);
  }
  // Behind the eye nothing is under the mouse, wherever its mirror image falls.
  if (!e.IsPntInFront(p)) return Index(-1);
  if (u) {
    const double px = e.view ? e.view->PixSize() : BEvent::kNoViewPixSize;
    if (std::fabs((p - u->cs.O).Dot(UnitVec(u->cs.K))) > 0.01 * px) return Index(-1);
  }
  const Vec3<double> c = e.CamPnt();
  const Vec3<double> uu = UnitVec(p - c);
  const Vec3<double> zv = e.view ? e.view->CSysC().K : Vec3<double>(0, 0, 1);
  const Vec3<double>& o = e.EventRay().origin;
  const double den = uu.Dot(zv);
  // A line of sight along the view plane never meets the plane of the event point.
  if (den == 0) return Index(-1);
  // Moves p along its line of sight into the plane through the event point o, square to zv. With
  // the eye at the origin, zv = (0, 0, 1), p = (2, 0, 10) and o at z = 5, pp is (1, 0, 5), and its
  // distance from o is compared with the tolerance.
  const Vec3<double> pp = p + uu * ((o - p).Dot(zv) / den);
  const double d2 = (o - pp).LengthSq();
  if (!(tol2 > d2)) return Index(-1);
  if (store == 0) return Index(-2);
  const double depth2 = (p - c).LengthSq();
  if (store == 1) {
    const int n = pnts.count;
    pnts.AddOwned(new SnapPnt(p, depth2, rays), 16);
    // Nearness to the eye decides here, not nearness to the mouse: whatever passed the tolerance
    // counts as under it.
    if (best.value < 0 || pnts.items[best.value]->dist > depth2) best.value = n;
    return Index(n);
  }
  // Reaches only points stored before this call, so an occluder has to come after them. With tol2
  // = 0.01 and depth2 = 25, points whose dist exceeds 25.01 are flagged; best is not moved.
  if (store == 2)
    for (int k = 0; k < pnts.count; ++k)
      if (pnts.items[k]->dist > tol2 + depth2) pnts.items[k]->flags |= SnapPnt::FLAG_HIDDEN;
  return Index(-2);
}

// ---------------------------------------------------------------- picks

SnapPnt* SnapRes::At(const Index& i) const {
  // Both -1 and -2 fall outside the range, so an answer of AddSnapPoint can go to the setters
  // without a test.
  return i.value >= 0 && i.value < pnts.count ? pnts.items[i.value] : nullptr;
}

SnapPnt* SnapRes::Best() const { return At(best); }

const GeomPick<double>* SnapRes::BestPick() const {
  const SnapPnt* b = Best();
  return b ? b->pick.object : nullptr;
}

bool SnapRes::SetPick(const Index& i, GeomPick<double>* p) {
  SnapPnt* s = At(i);
  if (!s) {
    delete p;
    return false;
  }
  s->pick.ResetObj();
  s->pick.object = p;
  return true;
}

bool SnapRes::SetGeomSnapPnt(const Index& i, int p) {
  if (!At(i)) return false;
  return SetPick(i, new PntPick<double>(p));
}

bool SnapRes::SetGeomSnapCur(const Index& i, int c, int s, int q, double t) {
  if (!At(i)) return false;
  return SetPick(i, new CurPick<double>(c, s, q, t));
}

bool SnapRes::SetGeomSnapPol(const Index& i, int f, int e, double t) {
  if (!At(i)) return false;
  return SetPick(i, new PolPick<double>(f, 0, e, t != kUnset ? -1 : 0, t));
}

bool SnapRes::SetGeomSnapPol(const Index& i, int f, const Vec3<double>& p) {
  if (!At(i)) return false;
  return SetPick(i, new PolPick<double>(f, p));
}

bool SnapRes::SetGeomSnapObj(const Index& i, int f, int e, double t, int o) {
  if (!At(i)) return false;
  return SetPick(i, new PolObjPick<double>(f, 0, e, -1, t, o));
}

bool SnapRes::SetGeomSnapObj(const Index& i, int f, const Vec3<double>& p, int o) {
  if (!At(i)) return false;
  return SetPick(i, new PolObjPick<double>(f, p, o));
}

bool SnapRes::SetGeomSnapSurf(const Index& i, int s, const Vec3<double>& p) {
  if (!At(i)) return false;
  return SetPick(i, new FSurPick<double>(s, p));
}

bool SnapRes::SetGeomSnapSurf(const Index& i, int s, const Vec2<double>& uv) {
  if (!At(i)) return false;
  return SetPick(i, new GSurPick<double>(s, uv));
}

// Differs from the next overload only in the last type: a double is a position t, an int becomes
// q. An integer literal meant as t would select the other one.
bool SnapRes::SetGeomSnapSurf(const Index& i, int s, int h, int e, double t) {
  if (!At(i)) return false;
  return SetPick(i, new ESurPick<double>(s, h, e, -1, t));
}

bool SnapRes::SetGeomSnapSurf(const Index& i, int s, int h, int e, int q) {
  if (!At(i)) return false;
  return SetPick(i, new ESurPick<double>(s, h, e, q, kUnset));
}

bool SnapRes::SetGeomSnapSurfIsoU(const Index& i, int s, int iso, double a, double b) {
  if (!At(i)) return false;
  GSurPick<double>* p = new GSurPick<double>(s, Vec2<double>(a, b));
  p->isoU = iso;
  return SetPick(i, p);
}

bool SnapRes::SetGeomSnapSurfIsoV(const Index& i, int s, int iso, double a, double b) {
  if (!At(i)) return false;
  GSurPick<double>* p = new GSurPick<double>(s, Vec2<double>(a, b));
  p->isoV = iso;
  return SetPick(i, p);
}

bool SnapRes::SetGeomSnapSurfCP(const Index& i, int s, int a, int b) {
  if (!At(i)) return false;
  GSurPick<double>* p = new GSurPick<double>(s, Vec2<double>(kUnset, kUnset));
  p->cp = Vec2<int32_t>(a, b);
  return SetPick(i, p);
}

void SnapRes::SetFaceSide(const BEvent& e, const Index& i, const Vec3<double>& n) {
  SnapPnt* s = At(i);
  if (!s || !e.HasEye()) return;
  if (n.Dot(e.CamPnt() - s->pnt) < 0) s->flags |= SnapPnt::FLAG_BACK;
  const SnapPnt* b = Best();
  // The best point need not be point i; it gives way only if it is flagged as back-facing and a
  // visible point lies at the same depth. The first such point in storage order wins.
  if (!b || !(b->flags & SnapPnt::FLAG_BACK)) return;
  // Depths a hundredth of a pixel apart are one place.
  const double tie = e.CalcScenePointThresh(0.01 * e.PixSize(), b->pnt);
  const double depth = std::sqrt(b->dist);
  for (int k = 0; k < pnts.count; ++k) {
    const SnapPnt* q = pnts.items[k];
    if (q && !(q->flags & (SnapPnt::FLAG_BACK | SnapPnt::FLAG_HIDDEN)) &&
        std::fabs(std::sqrt(q->dist) - depth) <= tie) {
      best.value = k;
      return;
    }
  }
}

bool SnapRes::IsCurSnap() const { return BestPick() && BestPick()->IsCurPick(); }
bool SnapRes::IsSurfSnap() const { return BestPick() && BestPick()->IsESurfPick(); }
bool SnapRes::IsPolSnap() const { return BestPick() && BestPick()->IsPolPick(); }
bool SnapRes::IsPolEdgSnap() const { return BestPick() && BestPick()->IsPolEdgI(); }
bool SnapRes::IsCurSegSnap() const { return BestPick() && BestPick()->IsCurSegT(); }
bool SnapRes::IsSurfEdgSnap() const { return BestPick() && BestPick()->IsSurfEdgI(); }

bool SnapRes::IsGeomRulerSnap() const {
  const SnapPnt* b = Best();
  return b && b->pick.object && (b->flags & SnapPnt::FLAG_RULER);
}

bool SnapRes::IsCurSegSnap(const Index& i) const {
  const SnapPnt* s = At(i);
  return s && s->pick.object && s->pick.object->IsCurSegT();
}

bool SnapRes::IsPolEdgSnap(const Index& i) const {
  const SnapPnt* s = At(i);
  return s && s->pick.object && s->pick.object->IsPolEdgI();
}

bool SnapRes::IsSurfEdgSnap(const Index& i) const {
  const SnapPnt* s = At(i);
  return s && s->pick.object && s->pick.object->IsSurfEdgI();
}

// ---------------------------------------------------------------- projection points and rays

bool SnapRes::AddUniqueProjPnt(const SnapPnt& sp, bool anchor) {
  for (int k = 0; k < projPnts.count; ++k)
    if (projPnts.items[k] && *projPnts.items[k] == sp) return false;
  projPnts.AddOwned(new SnapPnt(sp), 16);
  // Also corrects the option itself; with a limit of 0 the loop below would drop the point just
  // added.
  if (opt.projCount < 1) opt.projCount = 1;
  while (projPnts.count > opt.projCount) {
    // The oldest goes first. With a limit of 3 and four points, item 0 is deleted, items 1 to 3
    // move down, and the count is lowered directly because the pointer in the last slot now also
    // sits one below.
    delete projPnts.items[0];
    for (int k = 1; k < projPnts.count; ++k) projPnts.items[k - 1] = projPnts.items[k];
    --projPnts.count;
  }
  if (anchor) rulerAnchor = sp.pnt;
  return true;
}

void SnapRes::StoreBestSnapAsProjPnt() {
  const SnapPnt* b = Best();
  const bool anchor = b && opt.snap && opt.snapRuler && !(b->flags & SnapPnt::FLAG_RULER);
  if (opt.snap && opt.snapProj) {
    // Points with neither a pick nor the intersection flag are not remembered.
    if (b && (b->pick.object || (b->flags & SnapPnt::FLAG_INTERSECTION))) AddUniqueProjPnt(*b, anchor);
    return;
  }
  projPnts.Reset();
}

namespace {

// The unit tangent of segment s of a curve at t, added to dirs.
void AddTan(DynamicArray<Vec3<double>>& dirs, const BaseSegment<double>* s, double t, int step) {
  if (!s) return;
  Vec3<double> d;
  s->CalcTan(d, t);
  dirs.Add(UnitVec(d), step);
}

}  // namespace

void SnapRes::CalculateProjRays(const BEvent& e, GObj& obj) {
  projRays.Reset();
  if (!opt.snap || !opt.snapProj) return;
  PolTopo<double, Pol>& topo = obj.polys.topoPol;
  if (!topo.IsAlloc()) topo.AllocPntPolI();
  const Ucs* u = hasUcs ? ucs.Obj() : nullptr;
  // Without a work plane the rays use the world's XZ plane, with Z standing for its normal, the
  // world Y axis.
  const Vec3<double> X = u ? u->cs.I : Vec3<double>(1, 0, 0);
  const Vec3<double> Y = u ? u->cs.J : Vec3<double>(0, 0, 1);
  const Vec3<double> Z = u ? u->cs.K : Vec3<double>(0, 1, 0);
  const e_PAxis view = e.PAxis();
  const int step = projPnts.count > 0 ? projPnts.count : 1;
  Container<ProjRay<double>> found;
  for (int n = 0; n < projPnts.count; ++n) {
    const SnapPnt* sp = projPnts.items[n];
    if (!sp) continue;
    const Vec3<double>& P = sp->pnt;
    auto add = [&](const Vec3<double>& d, int kind) {
      found.AddOwned(new ProjRay<double>(P, d, kind), step);
    };
    if (opt.projOrtho) {
      add(X, 2);
      add(Y, 2);
    }
    if (!opt.projTan && !opt.projPerp) continue;
    DynamicArray<Vec3<double>> dirs;
    const GeomPick<double>* pk = sp->pick.object;
    if (pk && pk->IsCurPick()) {
      const Container<Cur>& curves = obj.curs.curves;
      const int c = pk->ItemI(), si = pk->EdgI();
      if (c >= 0 && c < curves.count && curves.items[c] && si >= 0 && si < curves.items[c]->segs.count) {
        const Cur& cur = *curves.items[c];
        const int ns = cur.segs.count;
        const BaseSegment<double>* s = cur.segs.items[si];
        const double t = pk->EdgT();
        // Inside a segment one tangent is enough. At a joint the neighbour's tangent is added too,
        // as the curve may have a kink there; a closed curve wraps around, so with four segments
        // the end of segment 3 is followed by segment 0.
        if (s && t != s->StartT() && t != s->EndT()) {
          AddTan(dirs, s, t, 4);
        } else if (s && t == s->EndT()) {
          if (si + 1 < ns || cur.closed) {
            const BaseSegment<double>* nx = cur.segs.items[(si + 1) % ns];
            if (nx) AddTan(dirs, nx, nx->StartT(), 4);
          }
          AddTan(dirs, s, s->EndT(), 4);
        } else if (s) {
          if (si > 0 || cur.closed) {
            const BaseSegment<double>* pv = cur.segs.items[(si + ns - 1) % ns];
            if (pv) AddTan(dirs, pv, pv->EndT(), 4);
          }
          AddTan(dirs, s, s->StartT(), 4);
        }
      }
    } else if (pk && pk->IsPolEdgI()) {
      const Container<Pol>& pols = obj.polys.pols;
      const int f = pk->ItemI(), ed = pk->EdgI();
      if (f >= 0 && f < pols.count && pols.items[f] && pols.items[f]->points.count > 0 && ed >= 0) {
        const Pol& pol = *pols.items[f];
        const int np = pol.points.count;
        DynamicArray<int> ids;
        // On an edge the directions lead to its two ends; at a corner they lead to the points that
        // the topology lists around it.
        if (pk->IsEdgT()) {
          ids.Add(pol.points.items[ed % np], 2);
          ids.Add(pol.points.items[(ed + 1) % np], 2);
        } else {
          const int at = pol.points.items[(ed + pk->EdgPntI()) % np];
          if (at >= 0 && at < topo.pntPols.count) topo.PntIncidPnts(at, ids);
        }
        for (int k = 0; k < ids.count; ++k) {
          if (ids.items[k] < 0 || ids.items[k] >= obj.polys.pnts.Count()) continue;
          Vec3<double> d = obj.polys.pnts.Pos(ids.items[k]) - P;
          if (view >= 0 && view <= 5) d[view % 3] = 0;
          dirs.Add(UnitVec(d), 4);
        }
      }
    }
    for (int k = 0; k < dirs.count; ++k) {
      if (opt.projTan) add(dirs.items[k], 0);
    }
    for (int k = 0; k < dirs.count; ++k) {
      // Crossing with Z keeps the perpendicular in the plane: (1, 0, 0) with Z = (0, 1, 0) gives
      // (0, 0, 1).
      if (opt.projPerp) add(UnitVec(CrossVec(dirs.items[k], Z)), 1);
    }
  }
  const Vec3<double> s = e.CalcSnapOut();
  for (int k = 0; k < found.count; ++k) {
    ProjRay<double>* r = found.items[k];
    Vec3<double> f;
    r->ProjPntToRayNorm(f, s);
    // Store 0 uses the mouse test alone: the ray is kept if its point nearest to the event
    // position is within reach, and no snap point is added.
    const Index i = AddSnapPoint(e, f, 0, nullptr);
    if (i.value == -2 || i.value >= 0) {
      projRays.AddOwned(r, step);
      // The ray now belongs to projRays; without this, found would delete it as it goes out of
      // scope.
      found.items[k] = nullptr;
    }
  }
}

// ---------------------------------------------------------------- drawing

void SnapRes::Draw(Viewport& vp, GObj& obj) {
  if (opt.snap && opt.snapProj)
    for (int k = 0; k < projPnts.count; ++k)
      if (projPnts.items[k]) vp.DRAW_CROSS(projPnts.items[k]->pnt, 4, vp.CSysC(), 1);
  if (constrRay.object) vp.DRAW_HAXIS(constrRay.object->origin, constrRay.object->origin + UnitVec(constrRay.object->dir), 1);
  if (IsGeomRulerSnap()) DrawRuler(vp, obj);
  const SnapPnt* b = Best();
  if (!b) return;
  vp.DRAW_TEXT_UP(b->pnt, 10, comment, 1);
  vp.DRAW_PNT(b->pnt, 0, 1);
  const double px = vp.PixSize();
  for (int n = 0; n < b->rays.count; ++n) {
    const int k = b->rays.items[n];
    if (k < 0 || k >= projRays.count || !projRays.items[k]) continue;
    const ProjRay<double>& r = *projRays.items[k];
    vp.DRAW_AXIS(r.origin, r.origin + r.dir, 0);
    vp.DRAW_CROSS(r.origin, 8, vp.CSysC(), 1);
    // A label needs 16 whole pixels between point and ray origin: 0.5 at a pixel size of 0.02 is
    // 25 and gets one. With no pixel size the count is 0 and the label is left out.
    const double pixels = px > 0 ? (b->pnt - r.origin).Length() / px : 0;
    if (std::isfinite(pixels) && std::trunc(pixels) >= 16 && r.Label()) vp.DRAW_TEXT_UP(r.origin, 10, r.Label(), 1);
  }
}
