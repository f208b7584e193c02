// Event picks in both precisions.

#include "tools/framework/EventPick.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/GObj.h"
#include "document/Wrap.h"
#include "view/Viewport.h"

// Appends clones, so the output owns its picks independently of the event picks. Entries without a
// geometric pick are skipped, and the output may end up shorter than the input.
template <class T>
void EventPick<T>::ExportGPick(Container<GeomPick<T>>& out, Container<EventPick<T>>& in) {
  for (int i = 0; i < in.count; ++i) {
    GeomPick<T>* g = in.items[i] ? in.items[i]->GPick() : nullptr;
    if (g) out.AddOwned(g->Clone(), in.count);
  }
}

namespace {

// The polygons a pick touches: those around a point, an edge's polygon and those across it, or
// the picked polygon alone.
void PickPolys(PolTopo<double, Pol>& topo, const GeomPick<double>& p, DynamicArray<int>& out) {
  if (p.IsPntPick()) {
    topo.PntIncidPolys(p.ItemI(), out);
  } else if (p.IsPolEdgI()) {
    // The edge's own polygon goes in first, which gives it precedence when CalcSharedPol looks for
    // the first match.
    out.Add(p.ItemI(), 4);
    DynamicArray<int> across;
    topo.PolEdgIncidPolys(PE{p.ItemI(), p.EdgI()}, across);
    for (int i = 0; i < across.count; ++i) out.Add(across.items[i], across.count);
  } else {
    out.Add(p.ItemI(), 1);
  }
}

}  // namespace

// Returns a newly allocated pick that the caller must own, or null when either pick is invalid,
// the objects differ or no polygon is common.
WrapPick* WrapEventPick::CalcSharedPol(const WrapEventPick& other) const {
  if (!IsPickValid() || !other.IsPickValid()) return nullptr;
  GObj* o = pick.object->obj.Obj();
  if (o != other.pick.object->obj.Obj()) return nullptr;
  const GeomPick<double>& p = *GPick();
  const GeomPick<double>& q = *other.GPick();
  if (p.IsPolPick() && q.IsPolPick() && p.ItemI() == q.ItemI()) return pick.object->Clone();
  // The lists are rebuilt each time: the store may have changed since they were built.
  PolTopo<double, Pol>& topo = o->polys.topoPol;
  topo.pntPols.Reset();
  topo.AllocPntPolI();
  DynamicArray<int> lp, lq;
  PickPolys(topo, p, lp);
  PickPolys(topo, q, lq);
  // The first match in the order of lp wins: {4, 7} against {7, 9} gives polygon 7.
  for (int i = 0; i < lp.count; ++i)
    for (int j = 0; j < lq.count; ++j) {
      if (lp.items[i] != lq.items[j]) continue;
      WrapPick* w = new WrapPick(PolPick<double>(lp.items[i], -1, -1, -1, GeomPick<double>::UNSET), pick.object->wrap);
      w->obj = pick.object->obj;
      // The frame is copied so that the new pick does not share the source pick's one.
      if (pick.object->cs.object) w->cs.object = new CSys<double>(*pick.object->cs.object);
      return w;
    }
  return nullptr;
}

namespace {

// The shared polygon of two picks, or null when either is not a wrapped pick.
WrapPick* SharedPol(const WrapEventPick& self, const EventPick<double>& other) {
  const WrapEventPick* w = dynamic_cast<const WrapEventPick*>(&other);
  return w ? self.CalcSharedPol(*w) : nullptr;
}

}  // namespace

bool WrapEventPick::CalcSharedPolNorm(Vec3<double>& n, const EventPick<double>& other) const {
  SObject<WrapPick> s;
  s.object = SharedPol(*this, other);
  return s.object && s.object->IsPolPick() && s.object->CalcNorm(n);
}

// Builds a mitre vector for the edge between two polygons, one shared with each neighbouring pick.
// The output n is written only on success.
bool WrapEventPick::CalcSharedEdgNorm(Vec3<double>& n, const EventPick<double>& a, const EventPick<double>& b) const {
  if (!IsPickValid() || !GPick()->IsEdgI() || !a.IsPickValid() || !b.IsPickValid()) return false;
  SObject<WrapPick> s1, s2;
  s1.object = SharedPol(*this, a);
  s2.object = SharedPol(*this, b);
  if (!s1.object || !s2.object || !s1.object->IsPolPick() || !s2.object->IsPolPick()) return false;
  // Both sides resolving to one polygon leaves no edge between two faces to bisect.
  if (s1.object->pick.object->ItemI() == s2.object->pick.object->ItemI()) return false;
  Vec3<double> na, nb;
  if (!s1.object->CalcNormObj(na) || !s2.object->CalcNormObj(nb)) return false;
  const Vec3<double> sum = na + nb;
  if (!(sum.Length() > 0)) return false;  // folded onto each other: no bisector
  // Rounding can push the cosine slightly past 1, where acos yields NaN, hence the clamp.
  const double half = std::acos(std::clamp(Vec3<double>::AngleCos(na, nb), -1.0, 1.0)) / 2;
  // Dividing by the cosine of the half angle keeps the offset from each face at 1. Normals (1,0,0)
  // and (0,0,1) are 90 degrees apart, so the length is 1 / cos 45, about 1.414, and r is (1,0,1).
  Vec3<double> r = UnitVec(sum) * (1 / std::cos(half));
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) return false;
  const WrapEventPick* wa = dynamic_cast<const WrapEventPick*>(&a);
  // The normals were taken in object space, so the result still has to pass through the frame, if
  // there is one. The input is a copy because r is also the output.
  if (wa && wa->pick.object->cs.object) wa->pick.object->cs.object->CalcVectorCsToWorld(r, Vec3<double>(r));
  n = r;
  return true;
}

void WrapEventPick::Draw(Viewport& vp) const {
  // The order of the table is the priority: the first entry whose bit is set is drawn, and the
  // function returns.
  static const struct {
    f_SnapMask bit;
    const char* label;
  } kLabels[] = {{kSnapInt, "int"},   {kSnapPerp, "perp"}, {kSnapRuler, "rul"}, {kSnapPivot, "pivot"},
                 {kSnapCent, "cent"}, {kSnapPnt, "pnt"},   {kSnapEdg, "edg"},   {kSnapPol, "pol"}};
  for (const auto& l : kLabels) {
    if (!(mask & l.bit)) continue;
    Vec2<int> p = vp.CalcPntWorldToPix(point);
    // The test keeps the shift by 6 pixels from overflowing at the lowest integers.
    if (p.y > INT32_MIN + 6) p.y -= 6;
    vp.DRAW_TEXT_PIX(p, l.label, 5, 4);
    if (l.bit == kSnapPerp)
      DrawPerp(vp);
    else
      vp.DRAW_CROSS_SCR(point, 6, 5);
    return;
  }
}

void WrapEventPick::DrawPerp(Viewport& vp) const {
  Vec3<double> a, b;
  if (pick.object && pick.object->IsEdg() && pick.object->CalcEdgPnt(a, b)) vp.DRAW_LINE(a, b, 5);
}

// The template members are defined in a source file, so both precisions must be instantiated here
// for other units to link.
template class EventPick<double>;
template class EventPick<float>;
template class GeomEventPick<double>;
template class GeomEventPick<float>;
