/*
 * Builds, copies, edits, evaluates and streams a curve held as a knot vector and control points in
 * homogeneous form (x * w, y * w, z * w, w). The constructors end in a few shared allocators that
 * set points and knots together, since evaluation needs one knot count to fit the other. The box
 * and the bubble are derived from the control points, so an edit has to update the box and set
 * bubble.axis to -1. Evaluation computes homogeneous derivatives first and then divides out the
 * weight. After Import, RefreshP must supply the positions before RefreshBox or evaluation makes
 * sense.
 */
#include "geometry/curves/NurbsSegment.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/stream/MemBlock.h"
#include "geometry/curves/BasisFnc.h"

// ---- construction ----

template <class T>
NurbsSegment<T>::NurbsSegment(const Points<T>& pts, int id, const BKnot<T>& k, int index) {
  AllocSingular(pts, id, k);
  if (index >= 0) segId = index;
}

template <class T>
NurbsSegment<T>::NurbsSegment(const Points<T>& pts, int a, int b) {
  AllocTwo(pts.Pos(a), a, pts.Pos(b), b, T(0), T(1));
}

template <class T>
NurbsSegment<T>::NurbsSegment(const Vec3<T>& a, const Vec3<T>& b) {
  AllocLine(a, b);
}

template <class T>
NurbsSegment<T>::NurbsSegment(const Vec3<T>& a, const Vec3<T>& b, int ida, int idb) {
  AllocTwo(a, ida, b, idb, T(0), T(1));
}

template <class T>
NurbsSegment<T>::NurbsSegment(const Points<T>& pts, const DynamicArray<int>& ids, const DynamicArray<T>& weights,
                              int degree, bool closedReq) {
  const int n = ids.count;
  // A closed curve repeats its first p control points at the end. Closed degree 3 over 5 ids
  // allocates 8 points, of which 5, 6 and 7 repeat 0, 1 and 2.
  const bool cl = closedReq && n >= degree;
  // A degree needs at least one point more than its value, so 3 ids with degree 5 give degree 2.
  const int p = degree < n - 1 ? degree : n - 1;
  if (!cp.Alloc(n + (cl && p > 0 ? p : 0))) return;  // memory refused (noted): an empty segment
  for (int j = 0; j < n; ++j) {
    // A weight the list does not give, or a non-positive one, counts as 1.
    const T w = j >= weights.count || weights.items[j] <= T(0) ? T(1) : weights.items[j];
    const Vec3<T>& q = pts.Pos(ids.items[j]);
    PntPw<T>& r = cp.items[j];
    r.pntId = ids.items[j];
    r.pw = Vec4<T>(q.x * w, q.y * w, q.z * w, w);
  }
  AllocDefKnotWrap(n, p, cl);
  // The ids are enough for the box, because the wrapped control points only repeat positions.
  if (n > 0) box.Set(pts, ids);
}

template <class T>
NurbsSegment<T>::NurbsSegment(const ObjectArray<PntPw<T>>& pw, const BKnot<T>& k, int index) {
  cp.AddArray(pw);
  // A partial copy is dropped completely, so that points and knots never disagree in number.
  if (cp.count != pw.count) {  // memory refused (noted): an empty segment
    cp.count = 0;
    return;
  }
  knot = k;
  if (index >= 0) segId = index;
  RefreshClosed();
  RefreshBox();
}

// ---- allocation ----

template <class T>
void NurbsSegment<T>::AllocDefKnotWrap(int n, int p, bool cl) {
  if (cl)
    for (int j = 0; j < p; ++j) cp.items[n + j] = cp.items[j];
  closed = cl;
  // Must follow the wrap and take cp.count, not n, as the repeated points need knots too.
  knot.AllocDefKnot(p, cl ? e_KnotPeriodic : e_KnotClamped, cp.count);
  bubble.axis = -1;
}

template <class T>
void NurbsSegment<T>::AllocTwo(const Vec3<T>& a, int ida, const Vec3<T>& b, int idb, T t0, T t1) {
  AllocP(2);
  cp.items[0].AllocCp(a, ida);
  cp.items[1].AllocCp(b, idb);
  // Add appends, so old knots have to go first. The two points of degree 1 need 2 + 1 + 1 = 4
  // knots; each call adds one, and the 4 passed along is no repeat count.
  knot.Reset();
  knot.degree = 1;
  knot.Add(t0, 4);
  knot.Add(t0, 4);
  knot.Add(t1, 4);
  knot.Add(t1, 4);
  RefreshBox();
}

template <class T>
void NurbsSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b) {
  AllocTwo(a.CalcCp(), a.pntId, b.CalcCp(), b.pntId, T(0), T(1));
}

template <class T>
void NurbsSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) {
  AllocTwo(a.CalcCp(), a.pntId, b.CalcCp(), b.pntId, t0, t1);
}

template <class T>
void NurbsSegment<T>::AllocLine(const Vec3<T>& a, const Vec3<T>& b) {
  AllocTwo(a, -1, b, -1, T(0), T(1));
}

template <class T>
void NurbsSegment<T>::AllocSingular(const Points<T>& pts, int id, const BKnot<T>& k) {
  const int p = k.degree, K = k.count;
  // With equal knots at the start, the count follows from K = n + p + 1: 8 knots of degree 3 give
  // 4 control points. Testing K > p first keeps the read of items[p] inside the vector.
  int n = K > p && k.items[0] == k.items[p] ? K - p - 1 : K - 2 * p - 1;
  if (n < 0) n = 0;
  AllocP(n);
  const Vec3<T>& q = pts.Pos(id);
  for (int j = 0; j < n; ++j) cp.items[j].AllocCp(q, id);
  knot = k;
  bubble.axis = -1;
  // All control points coincide, so the box is that single position.
  box.Set2Pnt(q, q);
}

// ---- copies ----

template <class T>
void NurbsSegment<T>::Copy(const BaseSegment<T>& src, bool newPnt) {
  // Copying from itself would empty the very control points to be copied.
  if (&src == this) {
    if (newPnt) ClearPnt();
    return;
  }
  this->CopySeg(src);
  // A NURBS source is copied array by array; any other class is asked for its points, weights and
  // knots through the base interface, which gives its NURBS form.
  if (src.IsNSEG()) {
    CopyNSeg(static_cast<const NurbsSegment&>(src));
  } else {
    const int n = src.Count();
    AllocP(n);
    for (int j = 0; j < n; ++j) {
      PntPw<T>& r = cp.items[j];
      r.pntId = src.Pnt(j);
      r.uv = src.UvC(j);
      src.CalcPw4(r.pw, j);
    }
    src.CalcKnot(knot);
  }
  if (newPnt) ClearPnt();
}

template <class T>
void NurbsSegment<T>::CopyNSeg(const NurbsSegment& src) {
  this->CopyCpKnot(src);
}

// The caller owns the result. A source with two control points becomes a new line over 0..1 with
// the same end ids, whatever its class or its own parameter range; this test therefore comes
// before the plain clone.
template <class T>
NurbsSegment<T>* NurbsSegment<T>::CloneNSeg(const BaseSegment<T>& src) {
  if (src.Count() == 2) {
    auto* s = new NurbsSegment(src.StartCP(), src.EndCP(), src.Pnt(0), src.Pnt(1));
    if (src.segId >= 0) s->segId = src.segId;
    return s;
  }
  if (src.IsNSEG()) return static_cast<NurbsSegment*>(src.Clone());
  auto* s = new NurbsSegment();
  s->Copy(src, false);
  return s;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneMove(const Vec3<T>& v, T k) const {
  return this->CloneMapped([&](const Vec3<T>& p) { return p + v * k; }, false);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneProject(const CSys<T>& cs) const {
  // Dividing by K.K lets K have any length. With O = 0, K = (0, 0, 2) and p = (1, 1, 3) the factor
  // is 6 / 4 = 1.5, which gives (1, 1, 0). A zero K leaves the points where they are.
  const T kk = cs.K.Dot(cs.K);
  return this->CloneMapped([&](const Vec3<T>& p) { return kk == T(0) ? p : p - cs.K * ((p - cs.O).Dot(cs.K) / kk); },
                           false);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneProject(const Vec3<T>& dir, const CSys<T>& cs) const {
  // Moves the control points along dir onto the plane instead of along its normal. Mapping control
  // points is enough because a parallel projection is affine.
  return this->CloneMapped(
      [&](const Vec3<T>& p) {
        Vec3<T> q;
        cs.IntersectEventCSys(q, BRay<T>(p, dir));
        return q;
      },
      false);
}

template <class T>
void NurbsSegment<T>::Reset() {
  segId = -1;
  box.valid = false;
  bubble.axis = -1;
  cp.count = 0;
  knot.Reset();
  lenArc.Reset();
}

// ---- refresh ----

// Ids outside the store (a stream that does not match it) keep their position instead of
// reading past the store's end.
template <class T>
void NurbsSegment<T>::RefreshP(const Points<T>& pts, int i) {
  PntPw<T>& r = cp.items[i];
  if (r.pntId < 0 || r.pntId >= pts.Count()) return;
  const Vec3<T>& q = pts.Pos(r.pntId);
  // The weight belongs to the segment, not to the point store, so it is kept: a stored point (1,
  // 2, 3) with weight 2 becomes (2, 4, 6, 2).
  const T w = r.pw.w;
  r.pw = Vec4<T>(q.x * w, q.y * w, q.z * w, w);
}

// The box is not touched here; call RefreshBox once the points are in place.
template <class T>
void NurbsSegment<T>::RefreshP(const Points<T>& pts) {
  for (int i = 0; i < cp.count; ++i) RefreshP(pts, i);
}

// Encloses the control points, not the curve, so the box can be larger than the curve needs.
// RefreshBoxFit gives the closer one.
template <class T>
void NurbsSegment<T>::RefreshBox() {
  bubble.axis = -1;
  box.SetAccumStart();
  for (int i = 0; i < cp.count; ++i) box.AddPnt(cp.items[i].CalcCp());
}

template <class T>
void NurbsSegment<T>::RefreshBoxFit() {
  bubble.axis = -1;
  box.SetAccumStart();
  if (!IsEvaluable()) return;
  const int p = knot.degree, m = knot.count;
  Vec3<T> q;
  // Only the spans between the outer p knots on each side carry the curve. Degree 2 with knots 0 0
  // 0 1 2 2 2 gives k = 2 and 3, so 16 samples; each span leaves its end to the next, and the last
  // end is added after the loop.
  for (int k = p; k <= m - p - 2; ++k) {
    const T a = knot.items[k], h = (knot.items[k + 1] - a) * T(0.125);
    for (int j = 0; j < 8; ++j) {
      CalcPnt(q, a + T(j) * h);
      box.AddPnt(q);
    }
  }
  CalcPnt(q, knot.items[m - p - 1]);
  box.AddPnt(q);
}

// ---- edits ----

template <class T>
void NurbsSegment<T>::Flatten2D() {
  for (int i = 0; i < cp.count; ++i) cp.items[i].pw.z = T(0);
  // A box that is not valid stays so, to be rebuilt later; changing its numbers would mean
  // nothing.
  if (!box.valid) return;
  bubble.axis = -1;
  box.min.z = box.max.z = T(0);
}

template <class T>
void NurbsSegment<T>::Move(const Vec3<T>& v) {
  for (int i = 0; i < cp.count; ++i) cp.items[i].MoveCp(v);
  if (!box.valid) return;
  bubble.axis = -1;
  // A shift moves the box exactly as it moves the points, so no rebuild is needed.
  box.Move(v);
}

template <class T>
void NurbsSegment<T>::Move2D(const Vec2<T>& v) {
  for (int i = 0; i < cp.count; ++i) cp.items[i].MoveCp(Vec3<T>(v.x, v.y, T(0)));
  if (!box.valid) return;
  bubble.axis = -1;
  box.min.x += v.x, box.min.y += v.y, box.max.x += v.x, box.max.y += v.y;
}

template <class T>
void NurbsSegment<T>::Scale2D(const Vec2<T>& s) {
  // The factor can be applied to the weighted coordinate directly, since (x * s) * w equals (x *
  // w) * s.
  for (int i = 0; i < cp.count; ++i) cp.items[i].pw.x *= s.x, cp.items[i].pw.y *= s.y;
  if (!box.valid) return;
  bubble.axis = -1;
  box.min.x *= s.x, box.min.y *= s.y, box.max.x *= s.x, box.max.y *= s.y;
}

template <class T>
void NurbsSegment<T>::RotateAcw2D(T a) {
  const T c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < cp.count; ++i) {
    const Vec3<T> p = cp.items[i].CalcCp();
    cp.items[i].ChangeCp(Vec3<T>(p.x * c - p.y * s, p.x * s + p.y * c, p.z));
  }
  // A turned box is no longer aligned with the axes, so it is rebuilt from the turned points.
  if (box.valid) RefreshBox();
}

// ---- evaluation ----

template <class T>
void NurbsSegment<T>::CalcTan(Vec3<T>& d, T t) const {
  // The result stays zero when the segment cannot be evaluated.
  d = Vec3<T>();
  if (!IsEvaluable()) return;
  Vec3<T> A[2], C[2];
  T w[2];
  CurveDerivsAlg1(knot, cp, t, 1, A, w);
  RatCurveDerivs(A, w, 1, C);
  d = C[1];
  d.Normalize();
}

template <class T>
void NurbsSegment<T>::CalcTan(BRay<T>& r, T t) const {
  CalcDer(r, t);
  r.dir.Normalize();
}

template <class T>
void NurbsSegment<T>::CalcDer(BRay<T>& r, T t) const {
  this->template CalcDerRay<2>(r, t);
}

template <class T>
void NurbsSegment<T>::CalcAcc(BRay<T>& r, T t) const {
  this->template CalcDerRay<3>(r, t);
}

template <class T>
void NurbsSegment<T>::CalcTanNext(BRay<T>& r, T t, int& span) const {
  CalcDerNext(r, t, span);
  r.dir.Normalize();
}

template <class T>
void NurbsSegment<T>::CalcDerNext(BRay<T>& r, T t, int& span) const {
  this->template CalcDerRay<2>(r, t, span);
}

template <class T>
void NurbsSegment<T>::CalcAccNext(BRay<T>& r, T t, int& span) const {
  this->template CalcDerRay<3>(r, t, span);
}

template <class T>
void NurbsSegment<T>::CalculatePw_CS(Vec4<T>& out, int i, const CSys<T>& cs) const {
  Vec3<T> q;
  cs.CalcPntWorldToCs(q, cp.items[i].CalcCp());
  // The change of system acts on the point without weight, and the weight is multiplied in again
  // afterwards, so that the shift of origin is scaled by it as well.
  const T w = cp.items[i].pw.w;
  out = Vec4<T>(q.x * w, q.y * w, q.z * w, w);
}

template <class T>
void NurbsSegment<T>::CalcDerCS(Vec2<T>& out, T t, const CSys<T>* cs) const {
  out = Vec2<T>();
  if (!IsEvaluable()) return;
  Vec3<T> A[2], C[2];
  T w[2];
  CurveDerivsAlg1(knot, cp, t, 1, A, w);
  RatCurveDerivs(A, w, 1, C);
  out = cs ? Vec2<T>(cs->I.Dot(C[1]), cs->J.Dot(C[1])) : Vec2<T>(C[1].x, C[1].y);
}

// ---- tests ----

template <class T>
void NurbsSegment<T>::WangSumF32_Pw(unsigned int& h) const {
  // The incoming h seeds the sum, so calls can be chained over several segments. Knots and point
  // ids do not enter it.
  uint32_t acc = h;
  for (int i = 0; i < cp.count; ++i) cp.items[i].pw.WangSumF32(acc);
  h = acc;
}

template <class T>
bool NurbsSegment<T>::IsNaN() const {
  for (int i = 0; i < cp.count; ++i) {
    const Vec4<T>& q = cp.items[i].pw;
    if (std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w)) return true;
  }
  return false;
}

template <class T>
bool NurbsSegment<T>::IsArc(T tol) const {
  if (cp.count != 3) return false;
  const Vec3<T> P0 = cp.items[0].CalcCp(), P1 = cp.items[1].CalcCp(), P2 = cp.items[2].CalcCp();
  if (std::fabs((P0 - P1).Length() - (P2 - P1).Length()) > tol) return false;
  const T w0 = cp.items[0].pw.w, w1 = cp.items[1].pw.w, w2 = cp.items[2].pw.w;
  if (std::fabs(w0 - w2) > tol) return false;
  // A circular arc needs equal legs, equal end weights and a middle weight of cos(theta) times the
  // end weight, theta being the angle at P0. The quarter circle (1, 0), (1, 1), (0, 1) has theta =
  // 45 degrees and needs w1 / w0 = 0.7071.
  const T theta = (P2 - P0).Angle(P1 - P0);
  return std::fabs(w1 / w0 - std::cos(theta)) <= tol;
}

template <class T>
bool NurbsSegment<T>::IsSingularP(T tol) const {
  if (cp.count <= 1) return true;
  const Vec3<T> a = cp.items[0].CalcCp();
  for (int i = 1; i < cp.count; ++i) {
    const Vec3<T> d = cp.items[i].CalcCp() - a;
    // The distance is measured per axis and from the first point only, so two other points may lie
    // up to 2 * tol apart.
    if (std::fabs(d.x) > tol || std::fabs(d.y) > tol || std::fabs(d.z) > tol) return false;
  }
  return true;
}

// ---- stream ----

template <class T>
bool NurbsSegment<T>::Export(MemBlockWriter& w) const {
  // The stream holds ids, weights and uv but no positions; those stay in the point store. Import
  // reads the fields in this same order, so both must change together.
  const int32_t n = cp.count;
  if (!w.WriteNextRaw(&n, 4)) return false;
  for (int i = 0; i < n; ++i) {
    const PntPw<T>& r = cp.items[i];
    const int32_t id = r.pntId;
    const T wt = r.pw.w;
    if (!w.WriteNextRaw(&id, 4) || !w.WriteNextRaw(&wt, sizeof(T)) || !r.uv.Export(w)) return false;
  }
  return knot.Export(w);
}

template <class T>
bool NurbsSegment<T>::Import(MemBlockReader& r, double version) {
  int32_t n = 0;
  if (!r.ReadNext(n)) {
    Reset();
    return false;
  }
  // Bytes per control point: id, weight and 8 for uv, which makes 20 in double and 16 in float.
  // Ten double points thus need at least 200 bytes left. The product is formed in long long so
  // that a large count cannot overflow.
  constexpr long long kRec = 4 + sizeof(T) + 8;
  // A count larger than the bytes left cannot be honest: refuse it before allocating.
  bool ok = n >= 0 && (long long)n * kRec <= (long long)r.CalcRemaining();
  if (ok) {
    AllocP(n);
    for (int i = 0; ok && i < n; ++i) {
      PntPw<T>& c = cp.items[i];
      int32_t id = -1;
      T wt = T(0);
      ok = r.ReadNext(id) && r.ReadNextRaw(&wt, sizeof(T)) && c.uv.Import(r, version);
      c.state = -1;
      c.pntId = id;
      // The position stays zero until RefreshP looks it up by id and multiplies it by this weight.
      c.pw = Vec4<T>(T(0), T(0), T(0), wt);
    }
  }
  ok = ok && knot.Import(r, version);
  // Evaluation relies on one control point per basis function and on the knot kernel's degree
  // range; an empty segment streams as n = 0 with an empty knot vector.
  if (ok) {
    const int p = knot.degree, K = knot.count;
    ok = n == 0 ? K == 0 : (p >= 1 && p <= 3 && K == n + p + 1);
  }
  // A failed read leaves an empty segment, not one with some of its points.
  if (!ok) {
    Reset();
    return false;
  }
  // Whatever was derived from the former control points no longer applies, and the box cannot be
  // built before the positions are known.
  lenArc.Reset();
  bubble.axis = -1;
  box.valid = false;
  return true;
}

// Instantiates only the members whose bodies are visible here; the knot editing and offset files
// instantiate their own.
template class NurbsSegment<double>;
template class NurbsSegment<float>;
