/*
 * Builds, copies, edits, evaluates and streams a B-spline segment held as control points in cp and
 * a knot vector in knot, which must agree: the knot count is the point count + degree + 1. A
 * control point with a valid id has its place in a point store, and its pos is a cached copy that
 * RefreshP reads again. The box and the bubble derive from those positions, so the edits bring
 * them up to date, while RefreshP leaves that to its caller. Import restores ids but no positions,
 * so RefreshP and then RefreshBox have to follow it.
 */
#include "geometry/curves/BezierSegment.h"

#include <cfloat>
#include <cmath>

#include "foundation/stream/MemBlock.h"

// ---- construction ----

template <class T>
BezierSegment<T>::BezierSegment(const ObjectArray<PntPw<T>>& w, const BKnot<T>& k, int index) {
  if (index >= 0) segId = index;
  if (!cp.Alloc(w.count)) return;  // memory refused (noted): an empty segment
  for (int j = 0; j < w.count; ++j) cp.items[j].AllocCp(w.items[j].CalcCp(), w.items[j].pntId);
  knot = k;
  RefreshClosed();
  RefreshBox();
}

template <class T>
BezierSegment<T>::BezierSegment(const Points<T>& pts, int i, const BKnot<T>& k, int index) {
  AllocSingular(pts, i, k);
  if (index >= 0) segId = index;
}

template <class T>
void BezierSegment<T>::AllocSingular(const Points<T>& pts, int i, const BKnot<T>& k) {
  // A cubic vector of 8 knots gives 8 - 3 - 1 = 4 control points; a vector too short for its
  // degree gives none.
  int n = k.count - k.degree - 1;
  if (n < 0) n = 0;
  AllocP(n);
  const Vec3<T>& q = pts.Pos(i);
  for (int j = 0; j < n; ++j) cp.items[j].AllocCp(q, i);
  knot = k;
  bubble.axis = -1;
  box.Set2Pnt(q, q);
}

template <class T>
void BezierSegment<T>::CopyBSeg(const BezierSegment& src) {
  this->CopyCpKnot(src);
}

// ---- allocation ----

namespace {

// Makes the knots {t0, t0, t1, t1}: 4 = 2 points + degree 1 + 1. The doubled ends put the line on
// its first point at t0 and on its second at t1.
template <class T>
void DefLineKnot(BKnot<T>& k, T t0, T t1) {
  k.Reset();
  k.degree = 1;
  k.Add(t0, 4);
  k.Add(t0, 4);
  k.Add(t1, 4);
  k.Add(t1, 4);
}

}  // namespace

template <class T>
void BezierSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b) {
  AllocLine(a, b, T(0), T(1));
}

template <class T>
void BezierSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) {
  // Positions and ids are read before AllocP, because a and b may refer to this segment's own
  // control points.
  const Vec3<T> pa = a.CalcCp(), pb = b.CalcCp();
  const int ia = a.pntId, ib = b.pntId;
  AllocP(2);
  cp.items[0].AllocCp(pa, ia);
  cp.items[1].AllocCp(pb, ib);
  DefLineKnot(knot, t0, t1);
  RefreshBox();
}

template <class T>
void BezierSegment<T>::AllocLine(const Vec3<T>& a, const Vec3<T>& b) {
  const Vec3<T> pa = a, pb = b;
  AllocP(2);
  // Id -1 ties the point to no stored point, so RefreshP leaves its position alone.
  cp.items[0].AllocCp(pa, -1);
  cp.items[1].AllocCp(pb, -1);
  DefLineKnot(knot, T(0), T(1));
  RefreshBox();
}

// ---- copies ----

template <class T>
void BezierSegment<T>::Copy(const BaseSegment<T>& src, bool newPnt) {
  // Copying from itself would empty the very control points to be copied.
  if (&src == this) {
    if (newPnt) ClearPnt();
    return;
  }
  this->CopySeg(src);
  if (src.IsBSEG()) {
    CopyBSeg(static_cast<const BezierSegment&>(src));
  } else if (src.IsLSEG()) {
    // A line becomes two control points that keep the source's ids, uv and parameter range.
    AllocP(2);
    cp.items[0].AllocCp(src.StartCP(), src.Pnt(0));
    cp.items[0].uv = src.UvC(0);
    cp.items[1].AllocCp(src.EndCP(), src.Pnt(1));
    cp.items[1].uv = src.UvC(1);
    src.CalcKnot(knot);
  } else {
    return;  // a NURBS source is not converted here
  }
  if (newPnt) ClearPnt();
}

template <class T>
void BezierSegment<T>::Reset() {
  // Only the count is cleared and the knots stay, so the segment must be filled again before it is
  // evaluated.
  segId = -1;
  box.valid = false;
  bubble.axis = -1;
  cp.count = 0;
}

// ---- refresh ----

// Ids outside the store keep their position instead of reading past the store's end.
template <class T>
void BezierSegment<T>::RefreshP(const Points<T>& pts, int k) {
  PntP<T>& r = cp.items[k];
  if (r.pntId < 0 || r.pntId >= pts.Count()) return;
  r.pos = pts.Pos(r.pntId);
}

template <class T>
void BezierSegment<T>::RefreshP(const Points<T>& pts) {
  for (int k = 0; k < cp.count; ++k) RefreshP(pts, k);
}

template <class T>
void BezierSegment<T>::RefreshBox() {
  // The curve lies within the hull of its control points, so this box encloses it but can be
  // larger than the curve.
  bubble.axis = -1;
  box.SetAccumStart();
  for (int k = 0; k < cp.count; ++k) box.AddPnt(cp.items[k].pos);
}

template <class T>
bool BezierSegment<T>::SetKnot(const BKnot<T>& k) {
  const int m = knot.count, p = knot.degree;
  // Open form: 8 knots of degree 3 and 7 knots of degree 2 both give 4 points, so the degree may
  // change. The closed form subtracts p once more, for the repeated points. On a mismatch nothing
  // is changed.
  const bool fits = closed ? k.count - 1 - 2 * k.degree == m - 1 - 2 * p : k.count - 1 - k.degree == m - 1 - p;
  if (!fits) return false;
  knot = k;
  return true;
}

// ---- edits ----

template <class T>
void BezierSegment<T>::Flatten2D() {
  for (int k = 0; k < cp.count; ++k) cp.items[k].pos.z = T(0);
  // A box that was not valid stays so; otherwise only its z range changes and no rebuild is
  // needed.
  if (!box.valid) return;
  bubble.axis = -1;
  box.min.z = box.max.z = T(0);
}

// The moves act on the control points as the NURBS segment's do: a chain moved as a whole must
// not leave its Bezier pieces behind.
template <class T>
void BezierSegment<T>::Move(const Vec3<T>& v) {
  // Only the cached positions move, so a later RefreshP puts points with a valid id back at their
  // stored place.
  for (int k = 0; k < cp.count; ++k) cp.items[k].pos += v;
  if (!box.valid) return;
  bubble.axis = -1;
  box.Move(v);
}

template <class T>
void BezierSegment<T>::Move2D(const Vec2<T>& v) {
  Move(Vec3<T>(v.x, v.y, T(0)));
}

template <class T>
void BezierSegment<T>::Scale2D(const Vec2<T>& s) {
  for (int k = 0; k < cp.count; ++k) cp.items[k].pos.x *= s.x, cp.items[k].pos.y *= s.y;
  // Rebuilt rather than scaled, since a negative factor would swap min and max.
  if (box.valid) RefreshBox();
}

template <class T>
void BezierSegment<T>::RotateAcw2D(T a) {
  const T c = std::cos(a), s = std::sin(a);
  for (int k = 0; k < cp.count; ++k) {
    Vec3<T>& p = cp.items[k].pos;
    p = Vec3<T>(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
  }
  if (box.valid) RefreshBox();
}

// ---- evaluation ----

template <class T>
void BezierSegment<T>::CalcTan(Vec3<T>& d, T t) const {
  BRay<T> r;
  CalcTan(r, t);
  d = r.dir;
}

template <class T>
void BezierSegment<T>::CalcTan(BRay<T>& r, T t) const {
  this->template CalcDerRay<2>(r, t);
}

template <class T>
void BezierSegment<T>::CalcAcc(BRay<T>& r, T t) const {
  this->template CalcDerRay<3>(r, t);
}

template <class T>
void BezierSegment<T>::CalcTanNext(BRay<T>& r, T t, int& span) const {
  this->template CalcDerRay<2>(r, t, span);
}

template <class T>
void BezierSegment<T>::CalcAccNext(BRay<T>& r, T t, int& span) const {
  this->template CalcDerRay<3>(r, t, span);
}

// ---- tests ----

template <class T>
void BezierSegment<T>::WangSumF32_Pw(unsigned int& h) const {
  // h is carried in and out, so the sums of several segments can be chained; ids, uv and knots do
  // not enter.
  uint32_t acc = h;
  for (int k = 0; k < cp.count; ++k) cp.items[k].pos.WangSumF32(acc);
  h = acc;
}

template <class T>
bool BezierSegment<T>::IsNaN() const {
  for (int k = 0; k < cp.count; ++k) {
    const Vec3<T>& q = cp.items[k].pos;
    if (std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z)) return true;
  }
  return false;
}

template <class T>
bool BezierSegment<T>::IsSingularP(T tol) const {
  // Distances are taken from the first point only, so two other points may lie up to 2 * tol
  // apart.
  if (cp.count < 2) return true;
  for (int k = 1; k < cp.count; ++k)
    if ((cp.items[k].pos - cp.items[0].pos).Length() > tol) return false;
  return true;
}

// ---- stream ----

template <class T>
bool BezierSegment<T>::Export(MemBlockWriter& w) const {
  const int32_t n = cp.count;
  if (!w.WriteNextRaw(&n, 4)) return false;
  for (int k = 0; k < n; ++k) {
    const PntP<T>& r = cp.items[k];
    const int32_t id = r.pntId;
    if (!w.WriteNextRaw(&id, 4) || !r.uv.Export(w)) return false;
  }
  return knot.Export(w);
}

template <class T>
bool BezierSegment<T>::Import(MemBlockReader& r, double version) {
  // A control point takes at least 12 bytes, so n = 10 needs 120 left. The product is formed in 64
  // bits because a large n would overflow an int.
  int32_t n = 0;
  // A count larger than the bytes left cannot be honest: refuse it before allocating.
  bool ok = r.ReadNext(n) && n >= 0 && (long long)n * 12 <= (long long)r.CalcRemaining();
  if (ok) {
    AllocP(n);
    for (int k = 0; ok && k < n; ++k) {
      PntP<T>& c = cp.items[k];
      int32_t id = -1;
      ok = r.ReadNext(id) && c.uv.Import(r, version);
      c.pntId = id;
      c.state = -1;
    }
  }
  ok = ok && knot.Import(r, version);
  // A knot vector that does not match the control count would let evaluation read past the
  // array; an empty segment streams as n = 0 with an empty knot vector.
  if (ok) {
    const int p = knot.degree, K = knot.count;
    // For example, 4 points of degree 3 need exactly 8 knots.
    ok = n == 0 ? K == 0 : (p >= 1 && p <= 3 && K == n + p + 1);
  }
  if (!ok) {
    // A failed read ends as an empty segment, never as a half-filled one.
    cp.count = 0;
    knot.Reset();
    lenArc.Reset();
  }
  return ok;
}

// The member templates are defined in this source file, so another T needs its own line here to
// link.
template class BezierSegment<double>;
template class BezierSegment<float>;
