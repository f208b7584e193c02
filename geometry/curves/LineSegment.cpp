/*
 * Implements the two-point segment on the positions, point ids and uv ranges held in cp[0] and
 * cp[1]. Constructors go through AllocLine, which also sets the box; the in-place edits then keep
 * a valid box in step with the positions. A point id of 0 or more refers to a Points store, and
 * RefreshP copies positions from there, while -1 marks an end that owns its position. Import
 * restores ids and uv ranges only, so RefreshP and RefreshBox must follow before the geometry is
 * used. The searches compute a parameter directly and report it through SegCut.
 */
#include "geometry/curves/LineSegment.h"

#include <cmath>

#include "foundation/stream/MemBlock.h"
#include "geometry/Remap.h"
#include "geometry/curves/SegDistF.h"

template <class T>
LineSegment<T>::LineSegment(const Points<T>& pts, int i, int j, int index) {
  // A negative index leaves segId at its initial value.
  if (index >= 0) segId = index;
  AllocLine(pts, i, j);
}

template <class T>
LineSegment<T>::LineSegment(const Points<T>& pts, int i, int j) {
  AllocLine(pts, i, j);
}

template <class T>
LineSegment<T>::LineSegment(const Vec3<T>& a, const Vec3<T>& b, int index) {
  AllocLine(a, b);
  if (index >= 0) segId = index;
}

template <class T>
LineSegment<T>::LineSegment(const Vec3<T>& a, const Vec3<T>& b) {
  AllocLine(a, b);
}

template <class T>
void LineSegment<T>::AllocLine(const Points<T>& pts, int i, int j) {
  cp[0].AllocCp(pts.Pos(i), i);
  cp[1].AllocCp(pts.Pos(j), j);
  RefreshBox();
}

template <class T>
void LineSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b) {
  // Position and point id are taken over; the uv ranges of a and b are not passed on.
  cp[0].AllocCp(a.CalcCp(), a.pntId);
  cp[1].AllocCp(b.CalcCp(), b.pntId);
  RefreshBox();
}

template <class T>
void LineSegment<T>::AllocLine(const Vec3<T>& a, const Vec3<T>& b) {
  // Id -1 ties the end to no stored point, so RefreshP leaves its position alone.
  cp[0].AllocCp(a, -1);
  cp[1].AllocCp(b, -1);
  RefreshBox();
}

template <class T>
void LineSegment<T>::PolyLine(Container<BaseSegment<T>>& out, const VectorArray<Vec3<T>, T>& pts, bool closed) {
  const int n = pts.count;
  if (n < 2) return;
  // The count is read before the line is added, so numbering continues after segments already in
  // out: with 2 present, three open points give ids 2 and 3.
  for (int i = 1; i < n; ++i) out.AddOwned(new LineSegment(pts.items[i - 1], pts.items[i], out.count), n);
  if (closed) out.AddOwned(new LineSegment(pts.items[n - 1], pts.items[0], out.count), n);
}

template <class T>
void LineSegment<T>::RectCS(Container<BaseSegment<T>>& out, T size) {
  const T h = size * T(0.5);
  const Vec3<T> c[4] = {Vec3<T>(-h, -h, 0), Vec3<T>(h, -h, 0), Vec3<T>(h, h, 0), Vec3<T>(-h, h, 0)};
  // Size 2 gives corners at -1 and 1; the modulo joins the fourth corner back to the first. No
  // index is passed, so these lines are not numbered.
  for (int k = 0; k < 4; ++k) out.AddOwned(new LineSegment(c[k], c[(k + 1) % 4]), 4);
}

// ---- copies ----

template <class T>
BaseSegment<T>* LineSegment<T>::Clone() const {
  auto* s = new LineSegment();
  s->Copy(*this, false);
  return s;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneNewPnt() const {
  auto* s = new LineSegment();
  s->Copy(*this, true);
  return s;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneSingular(const Points<T>& pts, int i) const {
  // Both ends refer to the same point, giving a zero-length line that keeps this segment's id.
  return new LineSegment(pts, i, i, segId);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneMove(const Vec3<T>& v, T s) const {
  // Built from bare positions, so the copy has point ids -1 and does not take over segId. The
  // projecting, coordinate system and extruding copies work the same way.
  return new LineSegment(cp[0].pos + v * s, cp[1].pos + v * s);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneProject(const CSys<T>& cs) const {
  // Dividing by K·K makes the result independent of K's length: with K = (0, 0, 2) and a point 3
  // above O, d = 6 / 4 = 1.5 and K * d removes exactly 3. A zero K leaves the points unchanged.
  const T kk = cs.K.Dot(cs.K);
  auto proj = [&](const Vec3<T>& p) {
    const T d = kk == T(0) ? T(0) : (p - cs.O).Dot(cs.K) / kk;
    return p - cs.K * d;
  };
  return new LineSegment(proj(cp[0].pos), proj(cp[1].pos));
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneProject(const Vec3<T>& dir, const CSys<T>& cs) const {
  Vec3<T> a, b;
  cs.IntersectEventCSys(a, BRay<T>(cp[0].pos, dir));
  cs.IntersectEventCSys(b, BRay<T>(cp[1].pos, dir));
  return new LineSegment(a, b);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneWorldToCs(const CSys<T>& cs) const {
  Vec3<T> a, b;
  cs.CalcPntWorldToCs(a, cp[0].pos);
  cs.CalcPntWorldToCs(b, cp[1].pos);
  return new LineSegment(a, b);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneCsToWorld(const CSys<T>& cs) const {
  Vec3<T> a, b;
  cs.CalcPntCsToWorld(a, cp[0].pos);
  cs.CalcPntCsToWorld(b, cp[1].pos);
  return new LineSegment(a, b);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneExtrude(const DynamicArray<BRay<T>>& rays, T s) const {
  Vec3<T> e[2];
  for (int k = 0; k < 2; ++k) {
    const int id = cp[k].pntId;
    // Lines that share a point id get the same new end, so a connected chain stays connected.
    e[k] = id >= 0 && id < rays.count ? rays.items[id].origin + rays.items[id].dir * s : cp[k].pos;
  }
  return new LineSegment(e[0], e[1]);
}

template <class T>
void LineSegment<T>::Copy(const BaseSegment<T>& src, bool newPnt) {
  this->CopySeg(src);
  // The cast is valid only for a line, hence the test first.
  if (src.IsLSEG()) {
    const auto& l = static_cast<const LineSegment&>(src);
    cp[0] = l.cp[0];
    cp[1] = l.cp[1];
  } else {
    // Another class: its first and last control points become the ends.
    const int n = src.Count();
    // With a single control point both ends take it; with none, cp stays as it was.
    for (int k = 0; k < 2 && n > 0; ++k) {
      const PRef<T>& r = *src.PC(k == 0 ? 0 : n - 1);
      cp[k].state = r.state;
      cp[k].pntId = r.pntId;
      cp[k].uv = r.uv;
      cp[k].pos = r.CalcCp();
    }
  }
  if (newPnt) ClearPnt();
}

template <class T>
void LineSegment<T>::Reset() {
  // Positions are left in place, but the invalid box keeps later edits from updating stale bounds.
  closed = false;
  segId = -1;
  box.valid = false;
  bubble.axis = -1;
  for (int k = 0; k < 2; ++k) {
    cp[k].state = -1;
    cp[k].pntId = -1;
    cp[k].uv = Interval1D();
  }
}

template <class T>
BaseSegment<T>* LineSegment<T>::Crop(T t0, T t1) const {
  // Equal parameters pass and give a zero-length line. Crop(0.25, 2) runs from 0.25 to 1; the
  // result keeps segId, but its ends have no point ids.
  if (t0 > t1) return nullptr;
  if (t1 > T(1)) t1 = T(1);
  if (t0 < T(0)) t0 = T(0);
  Vec3<T> a, b;
  CalcPnt(a, t0);
  CalcPnt(b, t1);
  return new LineSegment(a, b, segId);
}

// ---- refresh ----

template <class T>
void LineSegment<T>::RefreshNewPnt(Points<T>& pts) {
  pts.RefreshNewPnt(cp[0], 2);
  pts.RefreshNewPnt(cp[1], 1);
}

// An id outside the store (a stream that does not match it) keeps its position instead of
// reading past the store's end.
template <class T>
void LineSegment<T>::RefreshP(const Points<T>& pts, int k) {
  const int id = cp[k].pntId;
  if (id >= 0 && id < pts.Count()) cp[k].pos = pts.Pos(id);
}

template <class T>
void LineSegment<T>::RefreshP(const Points<T>& pts) {
  RefreshP(pts, 0);
  RefreshP(pts, 1);
}

template <class T>
void LineSegment<T>::RefreshBox(const Points<T>& pts) {
  bubble.axis = -1;
  // Reads the store without writing to cp, so the box can be newer than the ends until RefreshP
  // runs.
  auto at = [&](int k) {
    const int id = cp[k].pntId;
    return id >= 0 && id < pts.Count() ? pts.Pos(id) : cp[k].pos;
  };
  box.Set2Pnt(at(0), at(1));
}

template <class T>
void LineSegment<T>::RefreshBox() {
  bubble.axis = -1;
  box.Set2Pnt(cp[0].pos, cp[1].pos);
}

template <class T>
void LineSegment<T>::RemapPLegacy(Remap<T>& r) {
  r.target.RemapP(cp[0], r.map, r.source, 2);
  r.target.RemapP(cp[1], r.map, r.source, 2);
}

template <class T>
void LineSegment<T>::ClearPnt() {
  for (int k = 0; k < 2; ++k) {
    cp[k].state = -1;
    cp[k].pntId = -1;
  }
}

// ---- edits ----

template <class T>
BaseSegment<T>* LineSegment<T>::Reverse() {
  // Whole references are swapped, so ids and uv ranges travel with their ends. The box covers the
  // same two points and needs no update. The returned pointer is this object, not a new one to
  // own.
  PntP<T> t = cp[0];
  cp[0] = cp[1];
  cp[1] = t;
  return this;
}

template <class T>
void LineSegment<T>::Flatten2D() {
  cp[0].pos.z = cp[1].pos.z = T(0);
  if (!box.valid) return;
  bubble.axis = -1;
  box.min.z = box.max.z = T(0);
}

template <class T>
void LineSegment<T>::Move(const Vec3<T>& v) {
  // Only the local positions move. An end with a valid point id returns to the stored position at
  // the next RefreshP.
  cp[0].pos += v;
  cp[1].pos += v;
  if (!box.valid) return;
  bubble.axis = -1;
  box.Move(v);
}

template <class T>
void LineSegment<T>::Move2D(const Vec2<T>& v) {
  for (int k = 0; k < 2; ++k) cp[k].pos.x += v.x, cp[k].pos.y += v.y;
  if (!box.valid) return;
  bubble.axis = -1;
  box.min.x += v.x, box.min.y += v.y, box.max.x += v.x, box.max.y += v.y;
}

template <class T>
void LineSegment<T>::Scale2D(const Vec2<T>& s) {
  for (int k = 0; k < 2; ++k) cp[k].pos.x *= s.x, cp[k].pos.y *= s.y;
  if (!box.valid) return;
  bubble.axis = -1;
  box.min.x *= s.x, box.min.y *= s.y, box.max.x *= s.x, box.max.y *= s.y;
}

template <class T>
void LineSegment<T>::RotateAcw2D(T a) {
  const T c = std::cos(a), s = std::sin(a);
  for (int k = 0; k < 2; ++k) {
    // Both old coordinates are saved first because the new y still needs the old x. A quarter turn
    // takes (1, 0) to (0, 1).
    const T x = cp[k].pos.x, y = cp[k].pos.y;
    cp[k].pos.x = x * c - y * s;
    cp[k].pos.y = y * c + x * s;
  }
  // Turning an axis-aligned box does not give the new bounds, so it is rebuilt from the ends; an
  // invalid box stays invalid.
  if (box.valid) RefreshBox();
}

// ---- evaluation ----

template <class T>
void LineSegment<T>::CalcIsoPnt(Vec3<T>& p, const PntTopo& tp) const {
  // The added 2 keeps the index at 0 or 1 for negative sums too: -1 % 2 is -1, which becomes 1.
  p = cp[(((tp.edg + tp.pnt) % 2) + 2) % 2].pos;
}

template <class T>
void LineSegment<T>::CalcTan(BRay<T>& r, T t) const {
  r.dir = UnitVec(cp[1].pos - cp[0].pos);
  CalcPnt(r.origin, t);
}

// ---- searches ----

template <class T>
bool LineSegment<T>::IteratePnt(SegCut<T>& c, const Vec3<T>& q, T maxDist, T) const {
  return IterateLinePntFnc<T>(c, q, cp[0].pos, cp[1].pos, maxDist);
}

template <class T>
bool LineSegment<T>::IteratePnt(SegCut<T>& c, const Vec3<T>& q, T t0, T t1, T maxDist) const {
  Vec3<T> a, b;
  CalcPnt(a, t0);
  CalcPnt(b, t1);
  if (!IterateLinePntFnc<T>(c, q, a, b, maxDist)) return false;
  // The search ran on the shortened line, so its 0..1 parameter is mapped back: 0.5 within 0.5..1
  // becomes 0.75.
  c.t = t0 + (t1 - t0) * c.t;
  return true;
}

template <class T>
bool LineSegment<T>::IterateRay(SegCut<T>& c, const BRay<T>& ray, T maxDist, T) const {
  const T d = ray.DistEdge(cp[0].pos, cp[1].pos);
  // Written as a negated comparison so that a NaN distance is rejected as well.
  if (!(maxDist >= d)) return false;
  T t = BRay<T>(cp[0].pos, cp[1].pos - cp[0].pos).ProjectRayToRay(ray);
  // The clamp keeps the hit on the segment. fmax also turns a NaN parameter into 0, so the start
  // point is then reported.
  t = std::fmin(T(1), std::fmax(T(0), t));
  Vec3<T> p;
  CalcPnt(p, t);
  c.Set(p, t, d);
  return true;
}

template <class T>
bool LineSegment<T>::IteratePntAxis(SegCut<T>& c, const Vec3<T>& q, e_PAxis ax, T maxDist, T) const {
  if (ax < 0 || ax > 5) return false;
  const int i = xaxis[ax], j = yaxis[ax];
  const Vec3<T>&a = cp[0].pos, &b = cp[1].pos;
  const T dx = b[i] - a[i], dy = b[j] - a[j];
  // Projects in the two view coordinates and ignores depth. For a = (0, 0), b = (4, 0) and q = (1,
  // 3), t = 4 / 16 = 0.25 and the distance is 3.
  T t = ((q[i] - a[i]) * dx + (q[j] - a[j]) * dy) / (dx * dx + dy * dy);
  // An end-on segment gives NaN, which min and max must not turn into a number.
  if (t > T(1)) t = T(1);
  if (t < T(0)) t = T(0);
  Vec3<T> p;
  CalcPnt(p, t);
  const T ex = p[i] - q[i], ey = p[j] - q[j];
  const T dist = std::sqrt(ex * ex + ey * ey);
  // A NaN parameter makes dist NaN too, and this form of the test then reports no hit.
  if (!(maxDist >= dist)) return false;
  c.Set(p, t, dist);
  return true;
}

template <class T>
bool LineSegment<T>::IteratePntAxis(SegCut<T>& c, const Vec3<T>& q, e_PAxis ax, T t0, T t1, T maxDist) const {
  // The nearest point of the whole line is found first and then rejected if outside t0..t1, not
  // moved to the range's end. On false, c may therefore already have been overwritten.
  if (!IteratePntAxis(c, q, ax, maxDist, T(1e-10))) return false;
  return t0 <= c.t && c.t <= t1;
}

template <class T>
bool LineSegment<T>::CalcNearPerp(Container<SegCut<T>>& out, const Vec3<T>& p, const BRay<T>&, e_PAxis axis) const {
  const Vec3<T>&a = cp[0].pos, &b = cp[1].pos;
  T t;
  if (axis >= 0 && axis <= 5) {
    const int i = xaxis[axis], j = yaxis[axis];
    const T dx = b[i] - a[i], dy = b[j] - a[j], dd = dx * dx + dy * dy;
    if (dd == T(0)) return false;
    t = ((p[i] - a[i]) * dx + (p[j] - a[j]) * dy) / dd;
  } else {
    const Vec3<T> d = b - a;
    const T dd = d.Dot(d);
    if (dd == T(0)) return false;
    t = (p - a).Dot(d) / dd;
  }
  // The foot is not clamped: on a line from x = 0 to 4, a point at x = 5 gives t = 20 / 16 = 1.25
  // and adds nothing. Zero-length lines have already returned, before the division.
  if (!(t >= T(0) && t <= T(1))) return false;
  Vec3<T> f;
  CalcPnt(f, t);
  out.AddOwned(new SegCut<T>(f, t), 1);
  return true;
}

// ---- tests ----

template <class T>
void LineSegment<T>::WangSumF32_Pw(unsigned int& h) const {
  uint32_t acc = h;
  // Only positions enter the hash; point ids and uv ranges have no influence.
  cp[0].pos.WangSumF32(acc);
  cp[1].pos.WangSumF32(acc);
  h = acc;
}

template <class T>
bool LineSegment<T>::IsNaN() const {
  for (int k = 0; k < 2; ++k)
    if (std::isnan(cp[k].pos.x) || std::isnan(cp[k].pos.y) || std::isnan(cp[k].pos.z)) return true;
  return false;
}

template <class T>
bool LineSegment<T>::IsSingularP(T tol) const {
  const Vec3<T> d = cp[1].pos - cp[0].pos;
  // Each axis is tested separately, not the length: a difference of 0.9 on all three axes is
  // singular for tol 1, though about 1.56 long. With tol 0 the strict test never holds.
  return std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol;
}

template <class T>
bool LineSegment<T>::IsEqual(const BaseSegment<T>& o) const {
  // The type must match before the cast below is valid.
  if (o.SegType() != kSegLine || o.closed != closed) return false;
  const auto& l = static_cast<const LineSegment&>(o);
  return cp[0].IsEqual(l.cp[0]) && cp[1].IsEqual(l.cp[1]);
}

// ---- stream ----

template <class T>
bool LineSegment<T>::Export(MemBlockWriter& w) const {
  for (int k = 0; k < 2; ++k) {
    const int32_t id = cp[k].pntId;
    if (!w.WriteNextRaw(&id, 4) || !cp[k].uv.Export(w)) return false;
  }
  return true;
}

template <class T>
bool LineSegment<T>::Import(MemBlockReader& r, double) {
  // All six values are read before cp is touched, so a short stream leaves the segment unchanged.
  // Indices 0 to 2 belong to the start, 3 to 5 to the end.
  int32_t v[6];
  for (int k = 0; k < 6; ++k)
    if (!r.ReadNext(v[k])) return false;
  for (int k = 0; k < 2; ++k) {
    cp[k].pntId = v[3 * k];
    cp[k].uv = Interval1D(v[3 * k + 1], v[3 * k + 2]);
    cp[k].state = -1;
  }
  return true;
}

template class LineSegment<double>;
template class LineSegment<float>;
