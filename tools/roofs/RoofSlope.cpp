/*
 * Builds the lines along which two roof faces meet and joins two of them where they run together.
 * A slope is a ray in the frame's I, J plane from its start point, with a face on either side, and
 * stays open until it has an end point. One constructor starts a slope at an eave corner, the
 * other carries on from a point where two slopes met. EliminateLeftRight finds the meeting of two
 * neighbouring slopes, refuses it when another slope is in the way, and otherwise ends both at one
 * point, taking down what ran on from there before.
 */
#include <cmath>
#include <vector>

#include "tools/roofs/RoofSurf.h"

namespace {

// Measured in multiples of K, hence the division by K·K: with K = (0, 0, 2) a point 6 above the
// origin has height 3.
double Height(CSys<double> const& frame, Vec3<double> const& p) {
  const double kk = frame.K.Dot(frame.K);
  return kk == 0 ? 0 : (p - frame.O).Dot(frame.K) / kk;
}

Vec2<double> Unit2D(Vec2<double> v) {
  const double l = v.Length();
  return l > 1e-10 ? v * (1 / l) : Vec2<double>();
}

// Plain dot products, so the length is that of v in the plane only for unit axes; callers
// normalise the result.
Vec2<double> Dir2D(CSys<double> const& frame, Vec3<double> const& v) {
  return Vec2<double>(frame.I.Dot(v), frame.J.Dot(v));
}

void AppendRef(Container<SSlave<RoofSlope>>& list, RoofSlope* s) {
  SSlave<RoofSlope>& r = list.AddEmptyM(2);
  r = s;
}

}  // namespace

// The corner is the end of the left face's eave; the right face's eave is not read for it. For
// rises of equal length their sum bisects the angle between them, as (1, 0) and (0, 1) give (0.71,
// 0.71).
RoofSlope::RoofSlope(int idx, Container<RoofPnt>& points, RoofSurf& left, RoofSurf& right, CSys<double> const& frame)
    : thisSM(this), index(idx), kind(0) {
  leftSurf = &left;
  rightSurf = &right;
  BaseSegment<double> const& ls = *left.seg.object;
  const Vec3<double> p = ls.EndCP();
  auto* pnt = new RoofPnt(p, RoofPos2D(frame, p), ls.Pnt(ls.Count() - 1), *this);
  points.AddOwned(pnt, 64);
  ray2D.origin = pnt->pnt2D;
  ray2D.dir = Unit2D(Dir2D(frame, left.rise + right.rise));
  // The lists are crossed: a slope is the right side of its left face and the left side of its
  // right face.
  AppendRef(left.rightSlopes, this);
  AppendRef(right.leftSlopes, this);
}

RoofSlope::RoofSlope(int idx, SSlave<RoofPnt>& start, RoofSlope& s1, RoofSlope& s2, RoofSurf& left,
                     RoofSurf& right, CSys<double> const& frame, double tol)
    : thisSM(this), index(idx), kind(-1) {
  RoofPnt* p = start.Obj();
  const Vec2<double> d1 = s1.ray2D.dir, d2 = s2.ray2D.dir;
  const int k1 = s1.kind, k2 = s2.kind;
  Vec2<double> g = d1 + d2;
  // A kind 0 slope rises to the meeting point and a kind 1 slope falls from its start, so u and w
  // both point downhill. The guess halves the sector from w anticlockwise to u. Two kind 0 slopes
  // running at 45° and 135° give u at 225° and w at 315°; delta is -90°, made 270°, and the guess
  // is 315° + 135° = 90°, straight on between them.
  if (((k1 == 0 || k1 == 1) && k2 == 0) || (k1 == 0 && k2 == 1)) {
    const Vec2<double> u = k1 == 1 ? d1 : -d1;
    const Vec2<double> w = k2 == 1 ? d2 : -d2;
    double delta = u.AngleAcw() - w.AngleAcw();
    if (delta <= 0) delta += 2 * M_PI;
    const double h = delta / 2;
    g = Vec2<double>(w.x * std::cos(h) - w.y * std::sin(h), w.x * std::sin(h) + w.y * std::cos(h));
  }
  Vec3<double> dd = frame.I * g.x + frame.J * g.y;
  if (!dd.Normalize()) dd = Vec3<double>();
  const Vec3<double> pp = p ? p->pnt : frame.O;
  ray2D.origin = p ? p->pnt2D : Vec2<double>();
  Vec3<double> q;
  // The third plane stands across the guess, one unit ahead of the start. It picks a point of the
  // faces' common line, and since that point is ahead, the guess decides which way along the line
  // the slope runs.
  if (BRay<double>::Intersect3Plane(q, left.plane, right.plane, BRay<double>(pp + dd, dd))) {
    Vec3<double> e = q - pp;
    if (!e.Normalize()) e = Vec3<double>();
    ray2D.dir = Unit2D(Dir2D(frame, e));
    const double hp = Height(frame, pp), hq = Height(frame, q);
    // Kind 1 falls, 2 is level, 0 rises. With tol 0.01 and hp 2, an hq of 1.5 gives 1, 2.005 gives
    // 2 and 2.5 gives 0.
    kind = hp > hq + tol ? 1 : (hp >= hq - tol ? 2 : 0);
  } else {
    // No single meeting line: the guess direction stands.
    ray2D.dir = Unit2D(g);
    kind = 2;
  }
  leftSurf = &left;
  rightSurf = &right;
  if (p) p->ConnectStartPntSlopefAcw(right, left, *this);
  AppendRef(left.rightSlopes, this);
  AppendRef(right.leftSlopes, this);
}

bool RoofSlope::IsThisSM() const { return true; }
SMaster<RoofSlope> const* RoofSlope::ThisSMC() const { return &thisSM; }
SSlave<RoofSlope> const* RoofSlope::ThisSLC() const { return &thisSM; }
SMaster<RoofSlope>* RoofSlope::ThisSM() { return &thisSM; }
SSlave<RoofSlope>* RoofSlope::ThisSL() { return &thisSM; }
RoofSlope::~RoofSlope() = default;

// Seen from the start, the clockwise side is the right face; seen from the end, the slope points
// the other way and the sides swap. A null point, or one at neither end, gives an empty reference.
SSlave<RoofSurf> RoofSlope::CalcPntSurfCw(SSlave<RoofPnt> const& p) const {
  RoofPnt* q = p.Obj();
  if (q && q == startPnt.Obj()) return rightSurf;
  if (q && q == endPnt.Obj()) return leftSurf;
  return SSlave<RoofSurf>();
}

SSlave<RoofSurf> RoofSlope::CalcPntSurfAcw(SSlave<RoofPnt> const& p) const {
  RoofPnt* q = p.Obj();
  if (q && q == startPnt.Obj()) return leftSurf;
  if (q && q == endPnt.Obj()) return rightSurf;
  return SSlave<RoofSurf>();
}

namespace {

// The chain of first forward slopes from s, stopping where it would come back on itself.
std::vector<RoofSlope const*> ForwardChain(RoofSlope const* s) {
  std::vector<RoofSlope const*> chain;
  while (s) {
    for (RoofSlope const* c : chain)
      if (c == s) return chain;
    chain.push_back(s);
    RoofPnt* e = s->endPnt.Obj();
    if (!e) break;
    s = e->FindSlopeFwd().Obj();
  }
  return chain;
}

}  // namespace

// The chain holds at least this slope, so an open slope is its own last one; in a loop the last is
// the one before the first repeat.
SSlave<RoofSlope> RoofSlope::FindLastSlopeFwd() const {
  SSlave<RoofSlope> r;
  r = ForwardChain(this).back();
  return r;
}

// A slope counts as part of its own branch.
bool RoofSlope::IsInBranchFwd(SSlave<RoofSlope> const& u) const {
  RoofSlope* t = u.Obj();
  if (!t) return false;
  for (RoofSlope const* c : ForwardChain(this))
    if (c == t) return true;
  return false;
}

// A length along the ray for a unit direction, negative behind the origin: from (1, 0) along (1,
// 0), the point (4, 2) is at 3.
double RoofSlope::CalcParam(Vec2<double> const& q) const {
  const double dd = ray2D.dir.Dot(ray2D.dir);
  return dd == 0 ? 0 : (q - ray2D.origin).Dot(ray2D.dir) / dd;
}

namespace {

// Needs a unit direction, and measures to the whole line, behind the origin too; callers check the
// parameter separately.
double DistToLine(BRay2<double> const& r, Vec2<double> const& p) {
  const Vec2<double> w = r.origin - p;
  return (w - r.dir * w.Dot(r.dir)).Length();
}

// The point of three planes, refused when their unit normals are too nearly dependent for the
// point to mean anything (a determinant that rounding leaves just off zero).
bool Meet3Planes(Vec3<double>& out, BRay<double> const& a, BRay<double> const& b, BRay<double> const& c) {
  // Unit normals make the limit below a measure of angle alone, whatever the lengths of the plane
  // directions. The negated comparison also turns away NaN.
  const Vec3<double> u = UnitVec(a.dir), v = UnitVec(b.dir), w = UnitVec(c.dir);
  const double det = u.Dot(Vec3<double>::CrossRight(v, w));
  if (!(std::fabs(det) > 1e-9)) return false;
  if (!BRay<double>::Intersect3Plane(out, a, b, c)) return false;
  return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

bool Near3(Vec3<double> const& a, Vec3<double> const& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

}  // namespace

// Takes a as the left slope and b as the right one, with the face between them shared: the planes
// met are a's two faces and b's right one, so swapped arguments give another point. An end that
// one slope already has is preferred, returned exactly, when both faces of the other slope pass
// through it.
bool RoofSlope::CalcIntersectPnt(Vec3<double>& x, Vec2<double>& x2D, SSlave<RoofSlope> a, SSlave<RoofSlope> b,
                                 CSys<double> const& frame, double tol) {
  RoofSlope* sa = a.Obj();
  RoofSlope* sb = b.Obj();
  if (!sa || !sb) return false;
  for (int k = 0; k < 2; ++k) {
    RoofSlope* own = k == 0 ? sa : sb;
    RoofSlope* other = k == 0 ? sb : sa;
    RoofPnt* e = own->endPnt.Obj();
    if (!e) continue;
    RoofSurf* fl = other->leftSurf.Obj();
    RoofSurf* fr = other->rightSurf.Obj();
    if (!fl || !fr) return false;
    const BRay<double> vert(e->pnt, frame.K);
    Vec3<double> c1, c2;
    // A face plane parallel to K gives no cut: the test fails.
    if (vert.IntersectRayPlane(c1, fl->plane.origin, fl->plane.dir) &&
        vert.IntersectRayPlane(c2, fr->plane.origin, fr->plane.dir) && Near3(c1, e->pnt, tol) &&
        Near3(c2, e->pnt, tol)) {
      x = e->pnt;
      x2D = e->pnt2D;
      return true;
    }
    // Only the first slope with an end is tried: b's end is looked at just when a is open.
    break;
  }
  RoofSurf* al = sa->leftSurf.Obj();
  RoofSurf* ar = sa->rightSurf.Obj();
  RoofSurf* br = sb->rightSurf.Obj();
  if (!al || !ar || !br) return false;
  if (!Meet3Planes(x, al->plane, ar->plane, br->plane)) return false;
  x2D = RoofPos2D(frame, x);
  return true;
}

bool RoofSlope::IsPntTouchingInside(SSlave<RoofPnt> const& p, double tol) const {
  RoofPnt* q = p.Obj();
  RoofPnt* e = endPnt.Obj();
  if (!e || !q || q == startPnt.Obj() || q == e) return false;
  if (!(DistToLine(ray2D, q->pnt2D) < tol)) return false;
  const double t = CalcParam(q->pnt2D);
  if (!(t > tol)) return false;
  // Both ends are kept clear by tol: on a slope of length 10 with tol 0.1, the point must lie
  // between 0.1 and 9.9.
  return CalcParam(e->pnt2D) - tol > t;
}

// The same question for a slope that would end at v, so an open slope can be asked too; here the
// ends have no margin.
bool RoofSlope::IsPntTouchingInside(SSlave<RoofPnt> const& p, Vec2<double> const& v, double tol) const {
  RoofPnt* q = p.Obj();
  if (!q || q == startPnt.Obj()) return false;
  const double tq = CalcParam(q->pnt2D);
  return CalcParam(v) > tq && tq > 0 && DistToLine(ray2D, q->pnt2D) < tol;
}

// The crossing must lie inside both slopes by more than tol, len being the trial length of this
// one. An open u does not count as crossed.
bool RoofSlope::IsRayIntersectingInside(double len, SSlave<RoofSlope> const& u, double tol) const {
  RoofSlope* t = u.Obj();
  if (!t || !t->endPnt) return false;
  double a = 0, b = 0;
  if (!BRay2<double>::IntersectRayRay(a, b, ray2D, t->ray2D)) return false;
  return tol < a && a < len - tol && b > tol && b < t->CalcParam(t->endPnt->pnt2D) - tol;
}

namespace {

RoofPnt* NewPoint(Container<RoofPnt>& points, Vec3<double> const& x, Vec2<double> const& x2D, SSlave<RoofSlope>& ls) {
  RoofPnt* n = RoofPnt::NewEmpty(x, x2D);
  points.AddOwned(n, 64);
  n->ConnectEndPntSlope(ls);
  return n;
}

}  // namespace

bool RoofSlope::EliminateLeftRight(SSlave<RoofPnt>& p, SSlave<RoofSlope> l, SSlave<RoofSlope> r,
                                   Container<RoofSlope>& slopes, Container<RoofPnt>& points,
                                   CSys<double> const& frame, double tol) {
  RoofSlope* L = l.Obj();
  RoofSlope* R = r.Obj();
  if (!L || !R || !L->startPnt || !R->startPnt) return false;
  Vec3<double> x;
  Vec2<double> x2;
  if (!CalcIntersectPnt(x, x2, l, r, frame, tol)) return false;
  const double tL = L->CalcParam(x2), tR = R->CalcParam(x2);
  // The meeting has to lie ahead of both starts; a negative parameter means the lines meet behind
  // one of them.
  if (!(tL > 0 && tR > 0)) return false;
  if ((x2 - L->startPnt->pnt2D).Length() < tol || (x2 - R->startPnt->pnt2D).Length() < tol) return false;
  RoofSlope* lastL = L->FindLastSlopeFwd().Obj();
  RoofSlope* lastR = R->FindLastSlopeFwd().Obj();
  for (int i = 0; i < slopes.count; ++i) {
    RoofSlope* t = slopes.items[i];
    if (!t || !t->endPnt) continue;
    RoofPnt* e = t->endPnt.Obj();
    RoofSlope* lt = t->FindLastSlopeFwd().Obj();
    // Slopes that run into the same last slope or last end point as l or r belong to their own
    // branches, l and r included, and do not block the meeting.
    if (lt == lastL || lt == lastR) continue;
    if (lt && lt->endPnt && ((lastL && lt->endPnt.Obj() == lastL->endPnt.Obj()) ||
                             (lastR && lt->endPnt.Obj() == lastR->endPnt.Obj())))
      continue;
    if (e == L->endPnt.Obj() || e == R->endPnt.Obj()) continue;
    SSlave<RoofSlope> ts;
    ts = t;
    if (L->IsPntTouchingInside(t->endPnt, x2, tol) || R->IsPntTouchingInside(t->endPnt, x2, tol) ||
        L->IsRayIntersectingInside(tL, ts, tol) || R->IsRayIntersectingInside(tR, ts, tol))
      return false;
  }
  for (int side = 0; side < 2; ++side) {
    RoofSlope* own = side == 0 ? L : R;
    RoofPnt* e = own->endPnt.Obj();
    if (!e) continue;
    SSlave<RoofPnt> es = own->endPnt;
    // An existing end at the meeting is kept and the other slope joins it. The path beyond goes
    // first, with false because the point is used again; below, where a new point replaces it, the
    // flag is true.
    if ((e->pnt2D - x2).Length() < tol) {
      RoofPnt::DestroyPathFwd(es, false, slopes, points);
      if (side == 0) e->ConnectEndPntSlopeAcw(l, r);
      else e->ConnectEndPntSlopeCw(r, l);
      p = es;
      return true;
    }
    // An end beyond the meeting is cut back: a slope ending at 8 with the meeting at 5 gets a new
    // end at 5. One that already ends at 3 does not reach the meeting, and the join is refused.
    if (own->CalcParam(e->pnt2D) > (side == 0 ? tL : tR)) {
      RoofPnt::DestroyPathFwd(es, true, slopes, points);
      RoofPnt* n = NewPoint(points, x, x2, l);
      n->ConnectEndPntSlopeAcw(l, r);
      p = n;
      return true;
    }
    return false;
  }
  // Both slopes are open from here on. A slope on the far side of either outer face may already
  // end at the meeting; then l and r join that point, the nearer of them next to that slope,
  // rather than a second point being made on the same spot.
  for (int side = 0; side < 2; ++side) {
    RoofSurf* f = side == 0 ? R->rightSurf.Obj() : L->leftSurf.Obj();
    if (!f) continue;
    Container<SSlave<RoofSlope>>& list = side == 0 ? f->rightSlopes : f->leftSlopes;
    for (int j = 0; j < list.count; ++j) {
      RoofSlope* u = list.items[j] ? list.items[j]->Obj() : nullptr;
      if (!u || !u->endPnt || (u->endPnt->pnt2D - x2).Length() >= tol) continue;
      SSlave<RoofPnt> es = u->endPnt;
      SSlave<RoofSlope> us;
      us = u;
      RoofPnt::DestroyPathFwd(es, false, slopes, points);
      if (!es) return false;
      if (side == 0) {
        es->ConnectEndPntSlopeCw(us, r);
        es->ConnectEndPntSlopeCw(r, l);
      } else {
        es->ConnectEndPntSlopeAcw(us, l);
        es->ConnectEndPntSlopeAcw(l, r);
      }
      p = es;
      return true;
    }
  }
  // A point passed in by the caller blocks just this last case, where a new point would be made
  // for two open slopes.
  if (p) return false;
  RoofPnt* n = NewPoint(points, x, x2, l);
  n->ConnectEndPntSlopeAcw(l, r);
  p = n;
  return true;
}
