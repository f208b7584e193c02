/*
 * Computes where a rounding touches the two surfaces beside an edge. Two planes need just
 * trigonometry. For a NURBS surface, a search function fills one prototype functor, MakeCopies
 * triples it, and SearchSpans runs it over the knot spans of the crossing direction until the
 * value meets r and the accept lambda agrees. Calculate leaves its by-products in the functor, and
 * the lambdas read them from items[1]. CalculateBlend stands apart and measures arc length along
 * the crossing curve.
 */
#include "mesh/offset/RoundSurface.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/containers/Container.h"
#include "geometry/curves/Iterator.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/SurfIterate.h"
#include "math/Range.h"

namespace {

// Below this angle two planes are one; above pi minus it they are folded onto each other.
constexpr double kFlatAngle = 0.001;

// Averages the ends of the valid knot domain: degree 1 with knots 0 0 2 6 6 takes items[3] = 6 and
// items[1] = 0 and gives 3. An empty vector gives 0.
template <class T>
T MidOf(BKnot<T> const& k) {
  return k.count > 0 ? (k.items[k.count - 1 - k.degree] + k.items[k.degree]) / T(2) : T(0);
}

// Edges 0 and 2 are crossed along v, edges 1 and 3 along u.
template <class T>
BKnot<T> const& CrossKnot(NurbsSurface<T> const& s, int edge) {
  return (edge & 1) == 0 ? s.knotV : s.knotU;
}

template <class T>
Vec3<T> UnitOf(Vec3<T> const& v) {
  T l = v.Length();
  return l > T(0) ? v / l : v;
}

// The edge frame at the middle of the edge's own parameter range.
template <class T>
void MidEdgFrame(CSys<T>& cs, NurbsSurface<T> const& s, int edge) {
  s.CalcEdgCSys(cs, edge, MidOf((edge & 1) == 0 ? s.knotU : s.knotV));
}

// accept runs after a span is solved. When it refuses, the search goes on with the next span, so a
// root that fails the final check does not end it.
template <class T, class F>
bool SearchSpans(Container<IterValFunctor<T>>& f, NurbsSurface<T> const& s, int edge, bool reverse, T r, T tol,
                 F&& accept) {
  DynamicArray<Range<T>> spans;
  CrossKnot(s, edge).LegacyIsoRangesT(spans, reverse);
  for (int i = 0; i < spans.count; ++i)
    if (Iterator<T>::IterateValue(f, spans.items[i].min, spans.items[i].max, r, tol) && accept()) return true;
  return false;
}

template <class F>
void MakeCopies(Container<IterValFunctor<double>>& f, F const& proto) {
  for (int i = 0; i < 3; ++i) f.AddOwned(static_cast<IterValFunctor<double>*>(new F(proto)), 3);
}

template <class T>
void IsoCells(DynamicArray<T>& us, DynamicArray<T>& vs, NurbsSurface<T> const& b) {
  b.knotU.IterateIsoT(us, 1, b.closedU, false);
  b.knotV.IterateIsoT(vs, 1, b.closedV, false);
}

template <class T>
bool EdgeDist(T& dist, BaseSegment<T> const& edge, Vec3<T> const& p, T tol) {
  SegCut<T> cut;
  if (!edge.IteratePnt(cut, p, std::numeric_limits<T>::max(), tol)) return false;
  dist = cut.dist;
  return true;
}

}  // namespace

// ---- functors ----

template <class T>
void IterIsoFunctor<T>::Copy(const IterValFunctor<T>& other) {
  IterValFunctor<T>::Copy(other);
  // Just the computed u and v move; s, edge and r are already equal in copies of one prototype.
  // Another functor type makes the cast null and changes nothing here.
  if (auto* o = dynamic_cast<const IterIsoFunctor*>(&other)) u = o->u, v = o->v;
}

template <class T>
Vec3<T> IterIsoFunctor<T>::IsoPnt(T x) {
  // An even edge runs along u, so u stays at its middle while x moves v across the edge; odd edges
  // swap the roles.
  if ((edge & 1) == 0)
    u = MidOf(s->knotU), v = x;
  else
    u = x, v = MidOf(s->knotV);
  Vec3<T> p;
  s->CalcPnt(p, u, v);
  return p;
}

template <class T>
T IterChamferFlatFunctor<T>::Calculate(T x) {
  this->t = x;
  const Vec3<T> p = this->IsoPnt(x);
  this->value = BRay<T>(p, d).IntersectRayPlane(plane);
  this->valid = std::isfinite(this->value);
  return this->value;
}

// Sets the ball centre off the surface by r, against its normal, and measures its distance to the
// plane. The ball touches both where that distance equals r: with r = 2, a centre 5 away is no
// solution, one 2 away is. Without a normal the old value is returned and valid is false.
template <class T>
T IterFilletFlatFunctor<T>::Calculate(T x) {
  this->t = x;
  this->IsoPnt(x);
  BRay<T> n;
  this->valid = this->s->CalcRayNorm(n, this->u, this->v);
  if (!this->valid) return this->value;
  C = n.origin - UnitOf(n.dir) * this->r;
  this->value = std::fabs((C - plane.origin).Dot(UnitOf(plane.dir)));
  return this->value;
}

template <class T>
void IterFilletFlatFunctor<T>::Copy(const IterValFunctor<T>& other) {
  IterIsoFunctor<T>::Copy(other);
  if (auto* o = dynamic_cast<const IterFilletFlatFunctor*>(&other)) C = o->C;
}

// Same centre as in the flat case, but measured to surface b, cell by cell. valid also tells
// whether a foot was found in this call, so a value left from an earlier sample is not compared
// against.
template <class T>
T IterFilletUVFunctor<T>::Calculate(T x) {
  this->t = x;
  this->valid = false;
  this->IsoPnt(x);
  BRay<T> n;
  if (!this->s->CalcRayNorm(n, this->u, this->v)) return this->value;
  C = n.origin - UnitOf(n.dir) * this->r;
  // The root search needs the distance on both sides of r, so every foot counts, not only
  // those already at r; the nearest over b's cells is the distance.
  Range<T> range;
  range.min = 0;
  range.max = std::numeric_limits<T>::max();
  for (int i = 0; i + 1 < isoU.count; ++i)
    for (int j = 0; j + 1 < isoV.count; ++j) {
      SurFoot<T, Vec3<T>> f;
      if (!IterateSurfPntFnc(f, C, *b, Vec2<T>(isoU.items[i], isoV.items[j]), Vec2<T>(isoU.items[i + 1], isoV.items[j + 1]),
                             range) ||
          !std::isfinite(f.dist) || (this->valid && f.dist >= this->value))
        continue;
      foot = f.uv;
      this->value = f.dist;
      this->valid = true;
    }
  return this->value;
}

template <class T>
void IterFilletUVFunctor<T>::Copy(const IterValFunctor<T>& other) {
  IterIsoFunctor<T>::Copy(other);
  if (auto* o = dynamic_cast<const IterFilletUVFunctor*>(&other)) C = o->C, foot = o->foot;
}

// Shoots a ray from p along d and takes the first cell of b hit within tol, not the nearest. If no
// cell is hit, valid stays false and the old value is returned.
template <class T>
T IterChamferUVFunctor<T>::Calculate(T x) {
  this->t = x;
  this->valid = false;
  const Vec3<T> p = this->IsoPnt(x);
  const BRay<T> ray(p, d);
  for (int i = 0; i + 1 < isoU.count; ++i)
    for (int j = 0; j + 1 < isoV.count; ++j) {
      SurFoot<T, Vec3<T>> f;
      if (!IterateSurfRayFnc(f, ray, *b, Vec2<T>(isoU.items[i], isoV.items[j]), Vec2<T>(isoU.items[i + 1], isoV.items[j + 1]),
                             tol) ||
          !f.IsFound() || f.dist > tol)
        continue;
      foot = f.uv;
      this->value = (f.pnt - p).Length();
      this->valid = true;
      return this->value;
    }
  return this->value;
}

template <class T>
void IterChamferUVFunctor<T>::Copy(const IterValFunctor<T>& other) {
  IterIsoFunctor<T>::Copy(other);
  if (auto* o = dynamic_cast<const IterChamferUVFunctor*>(&other)) foot = o->foot;
}

// ---- RoundSurface ----

template <class T>
T RoundSurface<T>::CalculateFilletFlat(Vec3<T> const& na, Vec3<T> const& nb, T r) {
  // a is the angle between the normals. With r = 2, 90 degrees gives 2 / tan 45 = 2 and 60 degrees
  // gives 2 / tan 60 = 1.15. The negated comparison below also sends NaN to 0.
  const T a = na.Angle(nb);
  // Folded faces would put the contact at infinity (tan 0); they get no round, like flat ones.
  if (!(a >= T(kFlatAngle)) || a > T(std::numbers::pi - kFlatAngle)) return T(0);
  return r / std::tan(T(std::numbers::pi / 2) - a / 2);
}

template <class T>
T RoundSurface<T>::CalculateChamferFlat(Vec3<T> const& na, Vec3<T> const& nb, T r) {
  const T a = na.Angle(nb);
  if (!(a >= T(kFlatAngle)) || a > T(std::numbers::pi - kFlatAngle)) return T(0);
  // Half the width over the sine of half the angle between the faces: r = 2 at 90 degrees gives 1
  // / 0.707 = 1.41, the leg of a right triangle with hypotenuse 2.
  return (r / 2) / std::sin(T(std::numbers::pi / 2) - a / 2);
}

template <class T>
bool RoundSurface<T>::CalculateChamferIsoFlat(Vec2<T>& uv, T& dist, NurbsSurface<T>& s, int edge,
                                              BRay<T> const& plane, BaseSegment<T> const& flatEdge, T r, T tol) {
  if (r < tol) return false;
  CSys<T> cs;
  MidEdgFrame(cs, s, edge);
  IterChamferFlatFunctor<T> proto;
  proto.s = &s, proto.edge = edge, proto.r = r, proto.plane = plane;
  proto.d = UnitOf(UnitOf(plane.dir) - cs.K);
  Container<IterValFunctor<T>> f;
  MakeCopies(f, proto);
  // Edges 1 and 2 lie at the upper end of the crossing parameter, so reversed spans start the
  // search at the edge itself.
  return SearchSpans(f, s, edge, edge == 1 || edge == 2, r, tol, [&]() {
    auto& m = static_cast<IterChamferFlatFunctor<T>&>(*f.items[1]);
    // uv is stored before the checks, so after a false return it may hold a rejected candidate.
    uv = Vec2<T>(m.u, m.v);
    if (!(tol > std::fabs(m.value - r))) return false;
    Vec3<T> p, q;
    s.CalcPnt(p, m.u, m.v);
    if (!BRay<T>(p, m.d).IntersectRayPlane(q, plane.origin, plane.dir)) return false;
    return EdgeDist(dist, flatEdge, q, tol);
  });
}

template <class T>
bool RoundSurface<T>::CalculateFilletIsoFlat(Vec3<T>& centre, Vec2<T>& uv, T& dist, NurbsSurface<T>& s, int edge,
                                             BRay<T> const& plane, BaseSegment<T> const& flatEdge, T r, T tol) {
  if (r < tol) return false;
  IterFilletFlatFunctor<T> proto;
  proto.s = &s, proto.edge = edge, proto.r = r, proto.plane = plane;
  Container<IterValFunctor<T>> f;
  MakeCopies(f, proto);
  return SearchSpans(f, s, edge, edge == 1 || edge == 2, r, tol, [&]() {
    auto& m = static_cast<IterFilletFlatFunctor<T>&>(*f.items[1]);
    uv = Vec2<T>(m.u, m.v);
    centre = m.C;
    if (!(tol > std::fabs(m.value - r))) return false;
    const Vec3<T> n = UnitOf(plane.dir);
    // Dropping the centre onto the plane gives the ball's contact point there; its distance to the
    // flat edge is the setback on that side.
    const Vec3<T> foot = m.C - n * (m.C - plane.origin).Dot(n);
    return EdgeDist(dist, flatEdge, foot, tol);
  });
}

template <class T>
bool RoundSurface<T>::CalculateFilletIsoNurbs(Vec3<T>&, Vec2<T>& uv, NurbsSurface<T>& a, int edge,
                                              NurbsSurface<T>& b, T r, T tol) {
  if (r < tol) return false;
  IterFilletUVFunctor<T> proto;
  proto.s = &a, proto.edge = edge, proto.r = r, proto.b = &b, proto.tol = tol;
  IsoCells(proto.isoU, proto.isoV, b);
  Container<IterValFunctor<T>> f;
  MakeCopies(f, proto);
  return SearchSpans(f, a, edge, false, r, tol, [&]() {
    auto& m = static_cast<IterFilletUVFunctor<T>&>(*f.items[1]);
    uv = Vec2<T>(m.u, m.v);
    return true;
  });
}

template <class T>
bool RoundSurface<T>::CalculateChamferIsoNurbs(Vec2<T>& uvA, Vec2<T>& uvB, NurbsSurface<T>& a, NurbsSurface<T>& b,
                                               int edgeA, int edgeB, T r, T tol) {
  if (r < tol) return false;
  CSys<T> ca, cb;
  MidEdgFrame(ca, a, edgeA);
  MidEdgFrame(cb, b, edgeB);
  IterChamferUVFunctor<T> proto;
  proto.s = &a, proto.edge = edgeA, proto.r = r, proto.b = &b, proto.tol = tol;
  proto.d = UnitOf(cb.J - ca.J);
  IsoCells(proto.isoU, proto.isoV, b);
  Container<IterValFunctor<T>> f;
  MakeCopies(f, proto);
  return SearchSpans(f, a, edgeA, false, r, tol, [&]() {
    auto& m = static_cast<IterChamferUVFunctor<T>&>(*f.items[1]);
    uvA = Vec2<T>(m.u, m.v);
    uvB = m.foot;
    return true;
  });
}

// Returns a parameter, not a length: where the crossing curve reaches arc length r from the edge.
// 0 also stands for a bad edge index or a failed iso curve.
template <class T>
T RoundSurface<T>::CalculateBlend(NurbsSurface<T>& s, int edge, T r) {
  if (edge < 0 || edge > 3) return T(0);
  SObject<BaseSegment<T>> temp;
  const BaseSegment<T>* own = edge < s.edges.count ? s.edges.items[edge] : nullptr;
  if (!own) own = temp.object = s.CalcGridEdg(edge);
  NurbsSegment<T> iso;
  if (!own || s.CalcIsoSeg(iso, edge, own->MidT()) < 0) return T(0);
  Container<LenArc<T>> arcs;
  LenArc<T>::AllocLen(arcs, iso, *iso.Knot(), T(1e-10));
  if (edge == 0 || edge == 3) return LenArc<T>::CalcLengthT(arcs, iso, r);
  const T len = LenArc<T>::CalcLength(arcs, iso);
  const T tp = LenArc<T>::CalcLengthT(arcs, iso, len - r);
  // Mirrors the parameter so that both ends count from StartT: on an evenly parametrised curve
  // over 0 to 1 with length 10 and r = 2, tp is 0.8 and the result 1 - 0.8 = 0.2, as for edge 0.
  return iso.EndT() - (tp - iso.StartT());
}

template class IterIsoFunctor<double>;
template class IterChamferFlatFunctor<double>;
template class IterFilletFlatFunctor<double>;
template class IterFilletUVFunctor<double>;
template class IterChamferUVFunctor<double>;
template class RoundSurface<double>;
