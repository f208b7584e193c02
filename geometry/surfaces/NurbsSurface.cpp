/*
 * Builds, stores, evaluates and searches a rational surface given by a net of weighted control
 * points and one knot vector per direction. A net item carries a point id into the shared point
 * store and the homogeneous point (x·w, y·w, z·w, w); evaluation reads the homogeneous form, so
 * the two have to be kept in step. Evaluation also indexes the net through the knots, so a net
 * direction must have knot count - degree - 1 items. Building and importing therefore set net and
 * knots together and then recompute the box. The foot point searches along iso-curves evaluate
 * through CalcPnt, taking a shortcut where the curve is a straight chord.
 */
#include "geometry/surfaces/NurbsSurface.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/stream/MemBlock.h"
#include "geometry/Remap.h"
#include "geometry/surfaces/GridNetFnc.h"
#include "geometry/surfaces/SurfBasis.h"
#include "geometry/surfaces/SurfIterate.h"
#include "math/PAxis.h"
#include "math/VectorArray.h"

// ---- construction ----

template <class T>
Element<T>* NurbsSurface<T>::Clone(const Points<T>& store) const {
  // The ids in the net are copied unchanged, so they fit the new store only if it numbers its
  // points as this one does. The caller owns the result.
  NurbsSurface* c = new NurbsSurface(store, gpol);
  c->Copy(*this);
  return c;
}

// The cast is unchecked: other has to be a NurbsSurface. The base copies its own share and only
// the net is added here.
template <class T>
void NurbsSurface<T>::Copy(const Element<T>& other) {
  GridSurface<T>::Copy(other);
  grid = static_cast<const NurbsSurface&>(other).grid;
}

template <class T>
void NurbsSurface<T>::AllocIntrP(const GridSurface<T>& src, const Interval1D& rows, const Interval1D& cols) {
  if (!grid.AllocINTR(static_cast<const NurbsSurface&>(src).grid, rows, cols)) return;
}

// Builds the net from a grid of point ids, with weight 1 throughout when no weights are given. The
// ids are checked before the knots are touched, so a refused grid leaves the surface as it was.
template <class T>
bool NurbsSurface<T>::AllocGrid(const DynamicGrid<int>& idx, const DynamicGrid<T>* weights) {
  // One row would be its own repeat: a closed direction of no distinct rows, indexed mod 0.
  if (idx.nU < 2 || idx.nV < 2) return false;
  // Weights are read with the same indices as the ids, so both grids must have the same shape.
  if (weights && (weights->nU != idx.nU || weights->nV != idx.nV)) return false;
  for (int i = 0; i < idx.nU; ++i)
    for (int j = 0; j < idx.nV; ++j)
      if (idx[i][j] < 0 || idx[i][j] >= pnts->Count()) return false;
  this->AllocKnots(idx);
  // The net's size follows from the knots, which is why they are allocated first. In a closed
  // direction it need not equal the size of idx.
  const int nU = knotU.count - knotU.degree - 1, nV = knotV.count - knotV.degree - 1;
  if (!grid.Alloc(nU, nV)) return false;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      // In a closed direction the last row of idx stands for the first again, leaving nU - 1
      // distinct rows, and the net wraps over those. With idx.nU = 5, net rows 0 to 3 take their
      // own row, row 4 takes row 0 and row 5 takes row 1.
      const int si = closedU ? i % (idx.nU - 1) : i, sj = closedV ? j % (idx.nV - 1) : j;
      PntPw<T>& r = grid[i][j];
      const T w = weights ? (*weights)[si][sj] : T(1);
      const Vec3<T>& p = pnts->Pos(idx[si][sj]);
      r.pntId = idx[si][sj];
      r.state = -1;
      r.uv = Interval1D();
      // Homogeneous form: a point (2, 4, 6) of weight 0.5 is stored as (1, 2, 3, 0.5).
      r.pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
    }
  RefreshBox();
  return true;
}

// Makes the ruled strip between two segments: s0 becomes column 0, s1 column 1, joined linearly in
// V. Both need the same number of points. The U knots come from s0 alone and are not compared with
// those of s1.
template <class T>
bool NurbsSurface<T>::Alloc2SegU(const BaseSegment<T>& s0, const BaseSegment<T>& s1) {
  const int n = s0.Count();
  if (s1.Count() != n) return false;
  if (!grid.Alloc(n, 2)) return false;
  for (int i = 0; i < n; ++i) {
    grid[i][0].ChangeP(*s0.PC(i));
    grid[i][1].ChangeP(*s1.PC(i));
  }
  s0.CalcKnot(knotU);
  knotV.AllocDefKnot(1, e_KnotClamped, 2);
  RefreshBox();
  return true;
}

// ---- element slots ----

template <class T>
void NurbsSurface<T>::RefreshBox() {
  // The box is taken over the control points, not the surface itself; with positive weights the
  // surface lies within their hull, so the box encloses it.
  box.SetAccumStart();
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) box.AddPnt(grid[i][j].CalcCp());
  box.valid = true;
  // The bubble belonged to the former points; -1 names no axis, so it matches no request for one.
  bubble.axis = -1;
}

template <class T>
void NurbsSurface<T>::RemapPntLegacy(Remap<T>& r) {
  r.target.RemapP(grid, r.map, r.source);
}

template <class T>
bool NurbsSurface<T>::IsEqual(const Element<T>& o) const {
  // The type test has to come before the cast, since other may be any element.
  if (o.Type() != kElemNurbsSurface) return false;
  const NurbsSurface& s = static_cast<const NurbsSurface&>(o);
  return GridSurface<T>::IsEqual(o) && IsEqualGrid(grid, s.grid);
}

// Reads what Export writes. Everything goes into local objects first and the members are assigned
// only after the last check, so a failed import leaves the surface unchanged, though the reader
// has moved on. Positions are not in the record: they are taken from the point store, which must
// be filled beforehand.
template <class T>
bool NurbsSurface<T>::Import(MemBlockReader& r, double version) {
  int32_t id = -1, nU = 0, nV = 0;
  if (!r.ReadNext(id) || !r.ReadNext(nU) || !r.ReadNext(nV)) return false;
  // Bytes per net item: 4 for the point id, the weight, and 8 for the start and count of the uv
  // range. That is 20 for double, so 1000 remaining bytes allow at most 50 items.
  const int64_t rec = 4 + int64_t(sizeof(T)) + 8;
  // Counts larger than the bytes left cannot be honest: refuse them before allocating.
  if (nU < 0 || nV < 0 || int64_t(nU) * int64_t(nV) > int64_t(r.CalcRemaining()) / rec) return false;
  // Rows without items (or items without rows) pass the byte test whatever their number.
  if ((nU == 0) != (nV == 0)) return false;
  DynamicGrid<PntPw<T>> net;
  if (!net.Alloc(nU, nV)) return false;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      int32_t pid = -1, us = -1, uc = 0;
      T w = T(0);
      if (!r.ReadNext(pid) || !r.ReadNext(w) || !r.ReadNext(us) || !r.ReadNext(uc)) return false;
      if (pid < 0 || pid >= pnts->Count()) return false;
      // An empty uv range may have any start. The sum is formed in 64 bits so that a large start
      // and count cannot wrap round and pass.
      if (uc < 0 || (uc > 0 && (us < 0 || int64_t(us) + uc > int64_t(pnts->uvs.count)))) return false;
      // A zero weight would leave no way to divide the position back out. NaN passes the first
      // test, as it differs from zero, and is caught by the second; negative weights are accepted.
      if (!(w != T(0)) || !std::isfinite(w)) return false;
      PntPw<T>& q = net[i][j];
      const Vec3<T>& p = pnts->Pos(pid);
      q.state = -1;
      q.pntId = pid;
      q.uv = Interval1D(us, uc);
      q.pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
    }
  BKnot<T> ku, kv;
  if (!ku.Import(r, version) || !kv.Import(r, version)) return false;
  // A surface with no net, no knots and degree 0 in both directions is a legal record and skips
  // the count checks.
  const bool empty = nU == 0 && nV == 0 && ku.count == 0 && kv.count == 0 && ku.degree == 0 && kv.degree == 0;
  if (!empty) {
    // Evaluation indexes the net through the knots: the counts must agree.
    if (ku.degree < 1 || kv.degree < 1) return false;
    if (nU != ku.count - ku.degree - 1 || nV != kv.count - kv.degree - 1) return false;
  }
  elemId = id;
  grid = net;
  knotU = ku;
  knotV = kv;
  // Box and closed state are not read here but derived, so this must follow the assignment of net
  // and knots.
  RefreshBox();
  this->RefreshClosed();
  return true;
}

// The order and widths of the fields must stay the same as in Import. The weight is written as T,
// so a float and a double surface give different records.
template <class T>
bool NurbsSurface<T>::Export(MemBlockWriter& w) const {
  if (!w.WriteNext(int32_t(elemId)) || !w.WriteNext(int32_t(grid.nU)) || !w.WriteNext(int32_t(grid.nV))) return false;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      const PntPw<T>& q = grid[i][j];
      if (!w.WriteNext(int32_t(q.pntId)) || !w.WriteNext(T(q.pw.w)) || !w.WriteNext(int32_t(q.uv.start)) ||
          !w.WriteNext(int32_t(q.uv.count)))
        return false;
    }
  // Both knot vectors are written before the results are combined, so a failure of the first does
  // not skip the second.
  const bool a = knotU.Export(w);
  const bool b = knotV.Export(w);
  return a && b;
}

template <class T>
void NurbsSurface<T>::Log(const char* text, int n) const {
  knotU.Log(text, "U");
  knotV.Log(text, "V");
}

template <class T>
void NurbsSurface<T>::RefreshNewPnt(Points<T>& store) {
  // For a closed direction the degree is passed, the usual number of rows that a periodic net
  // repeats from its start; 0 stands for no repeats.
  store.RefreshNewPnt(grid, closedU ? knotU.degree : 0, closedV ? knotV.degree : 0);
}

// ---- grid surface slots ----

template <class T>
GridSurface<T>* NurbsSurface<T>::CloneInsertKnot(const DynamicArray<T>* us, const DynamicArray<T>* vs) const {
  return CloneInsertKnotNet<T, NurbsSurface, PntPw<T>, Vec4<T>>(*this, us, vs);
}

template <class T>
GridSurface<T>* NurbsSurface<T>::CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& idx) const {
  return CloneRemoveKnotNet<T, NurbsSurface, PntPw<T>, Vec4<T>>(*this, e, idx);
}

template <class T>
void NurbsSurface<T>::ReposFP(SurFoot<T, Vec3<T>>& f) {
  SurfBasis<T> b;
  b.Alloc(knotU, knotV, f.uv.x, f.uv.y);
}

template <class T>
void NurbsSurface<T>::ShiftClosedU(int n) {
  ShiftClosedNetU(grid, knotU, n);
}

template <class T>
void NurbsSurface<T>::ShiftClosedV(int n) {
  ShiftClosedNetV(grid, knotV, n);
}

template <class T>
void NurbsSurface<T>::CalcPnt(Vec3<T>& p, T u, T v) const {
  SurfBasis<T> b;
  b.Alloc(knotU, knotV, u, v);
  b.CalcPnt(p, grid);
}

template <class T>
void NurbsSurface<T>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const {
  SurfBasisDer<T, 2> d(knotU, knotV, u, v);
  // The first index counts derivatives in u, the second in v: S[1][0] is the u tangent and S[0][1]
  // the v tangent. Both rays start at the surface point S[0][0].
  StaticGrid<Vec3<T>, 2, 2> S;
  d.CalcDerivPw(S, grid);
  du = BRay<T>(S[0][0], S[1][0]);
  dv = BRay<T>(S[0][0], S[0][1]);
}

template <class T>
void NurbsSurface<T>::CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const {
  // Size 3 covers orders 0 to 2, so that the pure second derivatives S[2][0] and S[0][2] are
  // available; the mixed ones are not used.
  SurfBasisDer<T, 3> d(knotU, knotV, u, v);
  StaticGrid<Vec3<T>, 3, 3> S;
  d.CalcDerivPw(S, grid);
  duu = BRay<T>(S[0][0], S[2][0]);
  dvv = BRay<T>(S[0][0], S[0][2]);
}

namespace {

// S, Su and Sv through the textbook algorithms, on small per-call buffers.
template <class T>
void CalcFirstDers(const NurbsSurface<T>& s, T u, T v, Vec3<T>& S, Vec3<T>& Su, Vec3<T>& Sv) {
  // A and w hold the derivatives of the weighted position and of the weight; the quotient rule
  // then turns them into those of the real surface in K. If an allocation fails, S, Su and Sv keep
  // the caller's values.
  DynamicGrid<Vec3<T>> A, K;
  DynamicGrid<T> w;
  if (!A.Alloc(2, 2)) return;
  if (!K.Alloc(2, 2)) return;
  if (!w.Alloc(2, 2)) return;
  SurfaceDerivsAlg1(s.knotU, s.knotV, s.grid, u, v, 1, A.rows, w.rows);
  RatSurfaceDerivs<T>(A.rows, w.rows, 1, K.rows);
  S = K[0][0];
  Su = K[1][0];
  Sv = K[0][1];
}

}  // namespace

// The base's method is tried first; only where it finds no normal are the tangents computed here
// and crossed. On failure r is still overwritten, with the surface point and a direction that is
// not normalized.
template <class T>
bool NurbsSurface<T>::CalcRayNorm(BRay<T>& r, T u, T v) const {
  if (GridSurface<T>::CalcRayNorm(r, u, v)) return true;
  Vec3<T> S, Su, Sv;
  CalcFirstDers(*this, u, v, S, Su, Sv);
  r.origin = S;
  r.dir = Vec3<T>::CrossRight(Sv, Su);
  // Written as a negated comparison so that a NaN length fails too.
  if (!(r.dir.Length() > T(1e-10))) return false;
  r.dir.Normalize();
  return true;
}

// Folds the net's homogeneous coordinates into a running checksum; ids and knots do not enter.
// Values are narrowed to float first, so double differences below float precision do not show.
template <class T>
void NurbsSurface<T>::WangSumF32(unsigned& sum) const {
  auto fold = [&](T c) {
    const float f = float(c);
    uint32_t k;
    std::memcpy(&k, &f, 4);
    k = k + ~(k << 15);
    k = k ^ (k >> 10);
    k = k + (k << 3);
    k = k ^ (k >> 6);
    k = k + ~(k << 11);
    k = k ^ (k >> 16);
    const uint32_t s = uint32_t(sum);
    // Rotating the sum before each addition makes the order count. From 0, mixed values 1 then 2
    // give 4, while 2 then 1 give 5.
    sum = unsigned(((s << 1) | (s >> 31)) + k);
  };
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      const Vec4<T>& q = grid[i][j].pw;
      fold(q.x);
      fold(q.y);
      fold(q.z);
      fold(q.w);
    }
}

template <class T>
void NurbsSurface<T>::Cp(Vec3<T>& p, const GP& g) const {
  // The store's position wins over the net's own, so a point moved in the store is seen even
  // before the net is refreshed. Items without a valid id fall back to the net.
  const PntPw<T>& r = grid[g.u][g.v];
  if (r.pntId >= 0 && r.pntId < pnts->Count())
    p = pnts->Pos(r.pntId);
  else
    p = r.CalcCp();
}

// ---- evaluation ----

template <class T>
bool NurbsSurface<T>::CalcPntCSys(CSys<T>& cs, T u, T v) const {
  Vec3<T> S, Su, Sv;
  CalcFirstDers(*this, u, v, S, Su, Sv);
  CalcPnt(cs.O, u, v);
  cs.I = Su;
  cs.I.Normalize();
  cs.J = Sv;
  cs.J.Normalize();
  const Vec3<T> zero;
  const bool iz = cs.I == zero, jz = cs.J == zero;
  if (!iz && !jz) {
    cs.K = Vec3<T>::CrossRight(Sv, Su);
    cs.K.Normalize();
    return true;
  }
  // Just one tangent vanishes, as on an edge collapsed to a point. The normal then comes from
  // CalcRayNorm and the missing axis from K and the remaining one; the argument orders keep the
  // handedness of the regular case. With both tangents zero there is no frame, and K is set to
  // zero.
  BRay<T> r;
  if (iz != jz && CalcRayNorm(r, u, v)) {
    cs.K = r.dir;
    if (iz)
      cs.I = Vec3<T>::CrossRight(cs.K, cs.J);
    else
      cs.J = Vec3<T>::CrossRight(cs.I, cs.K);
    return true;
  }
  cs.K = zero;
  return false;
}

template <class T>
Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& out, VectorArray<Vec3<T>, T>* norms, int n,
                                            bool flag) const {
  DynamicArray<T> us, vs;
  // Two control points across a direction make it linear, so one division is enough there whatever
  // n asks for.
  knotU.IterateIsoT(us, grid.nU < 3 ? 1 : n, closedU, flag);
  knotV.IterateIsoT(vs, grid.nV < 3 ? 1 : n, closedV, flag);
  const int total = us.count * vs.count;
  out.Reset();
  // A size of (0, 0) reports failure; NSurf::Freeze stops on it.
  if (!out.ReAllocMem(total)) return Vec2<int>(0, 0);
  if (norms) {
    norms->Reset();
    if (!norms->ReAllocMem(total)) return Vec2<int>(0, 0);
  }
  // A grid point's basis is its column's in u and its row's in v: each is evaluated once, the
  // spans searched on from the previous parameter, and the points are CalcPnt's to the last bit.
  DynamicArray<SegBasis<T>> bu;
  if (!bu.ReAllocMem(us.count)) return Vec2<int>(0, 0);
  for (int i = 0, span = -1; i < us.count; ++i) {
    SegBasis<T> b;
    b.AllocFrom(knotU, us.items[i], span);
    span = b.span;
    bu.Add(b, us.count);
  }
  SurfBasis<T> b;
  int spanV = -1;
  // u runs fastest: the point of column i and row j lies at j * us.count + i, which is how
  // NSurf::Freeze reads it.
  for (int j = 0; j < vs.count; ++j) {
    b.basisV.AllocFrom(knotV, vs.items[j], spanV);
    spanV = b.basisV.span;
    for (int i = 0; i < us.count; ++i) {
      Vec3<T> p;
      b.basisU = bu.items[i];
      b.CalcPnt(p, grid);
      out.Add(p, total);
      if (norms) {
        BRay<T> r;
        // The result is not tested, because an entry must be added either way to keep norms
        // parallel to out. Where no normal exists the entry is not of unit length.
        CalcRayNorm(r, us.items[i], vs.items[j]);
        norms->Add(r.dir, total);
      }
    }
  }
  return Vec2<int>(us.count, vs.count);
}

// ---- iso-curve foot points ----

namespace {

// The chord fraction nearest to the ray, clamped to [0, 1]; a chord along the ray (or of no
// length) has none and gives its start.
template <class T>
T ChordFraction(const BRay<T>& ray, const Vec3<T>& P0, const Vec3<T>& P1) {
  const T s = ray.ProjectRayToEdge(P0, P1);
  if (s == std::numeric_limits<T>::max()) return T(0);
  return s < T(0) ? T(0) : (s > T(1) ? T(1) : s);
}

// Iso samples: fixedU walks the curve u = fixed (t is v), otherwise v = fixed (t is u).
template <class T>
class IsoDistF : public IterPosDistFunctor<T> {
 public:
  using IterPosDistFunctor<T>::pnt;
  using IterPosDistFunctor<T>::dist;
  using IterPosDistFunctor<T>::t;
  const NurbsSurface<T>* surf = nullptr;
  T fixed = T(0);
  T maxDist = T(0);
  bool fixedU = true;

  void Eval(T at) {
    t = at;
    // The qualified name calls this class's CalcPnt directly, without virtual dispatch.
    if (fixedU)
      surf->NurbsSurface<T>::CalcPnt(pnt, fixed, at);
    else
      surf->NurbsSurface<T>::CalcPnt(pnt, at, fixed);
  }
};

template <class T>
class NSurfIsoRayDistF : public IsoDistF<T> {
 public:
  const BRay<T>* ray = nullptr;
  void Calculate(T at) override {
    this->Eval(at);
    this->dist = ray->Dist3D(this->pnt);
  }
  bool IsInRange(const IterPosDistFunctor<T>& last) const override {
    // Bounds the distance of the curve between two samples by a ball around their midpoint that
    // reaches both. With the midpoint 10 from the ray and the samples 4 apart, the ball comes no
    // nearer than 8: a maxDist of 7 drops the interval, 9 keeps it.
    const Vec3<T> M = (this->pnt + last.pnt) * T(0.5);
    const T r = (M - this->pnt).Length();
    return this->maxDist >= ray->Dist3D(M) - r;
  }
};

template <class T>
class NSurfIsoPntDistAxisF : public IsoDistF<T> {
 public:
  const Vec3<T>* target = nullptr;
  e_PAxis axis = 2;
  int c0 = 0, c1 = 1;
  void Calculate(T at) override {
    this->Eval(at);
    // Distance as seen along the axis: only the two other coordinates count, so depth along the
    // axis is ignored.
    this->dist = std::hypot(this->pnt[c0] - (*target)[c0], this->pnt[c1] - (*target)[c1]);
  }
  bool IsInRange(const IterPosDistFunctor<T>& last) const override {
    // The same bound as for the ray, with a circle in the plane across the axis in place of the
    // ball.
    BBubble<T> b;
    b.Set2PntAxis(this->pnt, last.pnt, axis);
    return this->maxDist >= std::hypot(b.centre[c0] - (*target)[c0], b.centre[c1] - (*target)[c1]) - b.radius;
  }
};

// The five-sample search; out takes the middle sample when it succeeds.
template <class T, class F>
bool RunIso(SegCut<T>& out, F* f, T t0, T t1) {
  if (!Iterator<T>::Iterate5PntMin(f, t0, t1)) return false;
  out.Set(f[2].pnt, f[2].t, f[2].dist);
  return true;
}

}  // namespace

namespace {

// The iso-curve u = fixed (fixedU) or v = fixed through [t0, t1]: its ends, and the straight
// case of a net two items wide across it.
template <class T>
bool IsoChord(const NurbsSurface<T>& s, Vec3<T>& P0, Vec3<T>& P1, T t0, T t1, T fixed, bool fixedU) {
  // The count is that of the direction the curve runs in: v when u is fixed. Two control points
  // there make a straight chord. Otherwise P0 and P1 stay unset and the caller has to iterate.
  if ((fixedU ? s.CountV() : s.CountU()) != 2) return false;
  if (fixedU) {
    s.CalcPnt(P0, fixed, t0);
    s.CalcPnt(P1, fixed, t1);
  } else {
    s.CalcPnt(P0, t0, fixed);
    s.CalcPnt(P1, t1, fixed);
  }
  return true;
}

template <class T>
bool IsoRayFoot(const NurbsSurface<T>& surf, SegCut<T>& out, const BRay<T>& ray, T t0, T t1, T fixed, T maxDist,
                bool fixedU) {
  Vec3<T> P0, P1;
  if (IsoChord(surf, P0, P1, t0, t1, fixed, fixedU)) {
    const T s = ChordFraction(ray, P0, P1);
    const Vec3<T> foot = P0 + (P1 - P0) * s;
    // The chord fraction is carried over to the parameter range: s = 0.25 on [2, 4] gives 2.5. out
    // is filled even when the foot turns out too far away and false is returned.
    out.Set(foot, t0 + s * (t1 - t0), ray.Dist3D(foot));
    return out.dist <= maxDist;
  }
  NSurfIsoRayDistF<T> f[5];
  // Each of the five samples evaluates on its own, so each needs the full setup. They point at the
  // caller's surface and ray, which have to outlive the search.
  for (auto& s : f) s.surf = &surf, s.ray = &ray, s.fixed = fixed, s.maxDist = maxDist, s.fixedU = fixedU;
  return RunIso(out, f, t0, t1);
}

template <class T>
bool IsoAxisFoot(const NurbsSurface<T>& surf, SegCut<T>& out, const Vec3<T>& target, e_PAxis axis, T t0, T t1,
                 T fixed, T maxDist, bool fixedU) {
  const int c0 = xpaxis[axis], c1 = ypaxis[axis];
  Vec3<T> P0, P1;
  if (IsoChord(surf, P0, P1, t0, t1, fixed, fixedU)) {
    const Vec3<T> d = P1 - P0, q = target - P0;
    const T l2 = d.LengthSq();
    // Projects the target onto the chord: d = (4, 0, 0) and q = (1, 3, 0) give 4 / 16 = 0.25. A
    // chord of no length gives its start instead of dividing by zero, and the clamp on the next
    // line keeps the foot between the ends.
    T s = l2 > T(0) ? (q.x * d.x + q.y * d.y + q.z * d.z) / l2 : T(0);
    s = s < T(0) ? T(0) : (s > T(1) ? T(1) : s);
    const Vec3<T> foot = P0 + d * s;
    out.Set(foot, t0 + s * (t1 - t0), std::hypot(foot[c0] - target[c0], foot[c1] - target[c1]));
    return out.dist <= maxDist;
  }
  NSurfIsoPntDistAxisF<T> f[5];
  for (auto& s : f)
    s.surf = &surf, s.target = &target, s.axis = axis, s.c0 = c0, s.c1 = c1, s.fixed = fixed, s.maxDist = maxDist,
    s.fixedU = fixedU;
  return RunIso(out, f, t0, t1);
}

}  // namespace

template <class T>
bool NurbsSurface<T>::IterateFootPntIsoU(SegCut<T>& out, const BRay<T>& ray, T t0, T t1, T u, T maxDist) const {
  return IsoRayFoot(*this, out, ray, t0, t1, u, maxDist, true);
}

template <class T>
bool NurbsSurface<T>::IterateFootPntIsoV(SegCut<T>& out, const BRay<T>& ray, T t0, T t1, T v, T maxDist) const {
  return IsoRayFoot(*this, out, ray, t0, t1, v, maxDist, false);
}

template <class T>
bool NurbsSurface<T>::IterateFootPntAxisIsoU(SegCut<T>& out, const Vec3<T>& target, e_PAxis axis, T t0, T t1, T u,
                                             T maxDist) const {
  return IsoAxisFoot(*this, out, target, axis, t0, t1, u, maxDist, true);
}

template <class T>
bool NurbsSurface<T>::IterateFootPntAxisIsoV(SegCut<T>& out, const Vec3<T>& target, e_PAxis axis, T t0, T t1, T v,
                                             T maxDist) const {
  return IsoAxisFoot(*this, out, target, axis, t0, t1, v, maxDist, false);
}

// The member templates are defined in this source file, so other units can link only against the
// types instantiated here.
template class NurbsSurface<double>;
template class NurbsSurface<float>;
