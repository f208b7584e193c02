/*
 * Keeps a net of control points together with two knot vectors, and builds, streams, edits and
 * evaluates the surface they define. Each net item caches the position of its point in the store,
 * and evaluation and the box read that cache rather than the store. Builders and Import must
 * therefore leave net size, knots, positions and box in agreement: a direction has knot count -
 * degree - 1 items. Knot edits and evaluation are handed to shared net and basis helpers.
 */
#include "geometry/surfaces/BezierSurface.h"

#include <cstdint>

#include "foundation/stream/MemBlock.h"
#include "geometry/Remap.h"
#include "geometry/surfaces/GridNetFnc.h"
#include "geometry/surfaces/SurfBasis.h"

// ---- construction ----

template <class T>
Element<T>* BezierSurface<T>::Clone(const Points<T>& store) const {
  BezierSurface* c = new BezierSurface(store, gpol);
  c->Copy(*this);
  return c;
}

// other must be a BezierSurface, since the cast is not checked; the base part is copied first,
// then the net.
template <class T>
void BezierSurface<T>::Copy(const Element<T>& other) {
  GridSurface<T>::Copy(other);
  grid = static_cast<const BezierSurface&>(other).grid;
}

template <class T>
void BezierSurface<T>::AllocIntrP(const GridSurface<T>& src, const Interval1D& rows, const Interval1D& cols) {
  if (!grid.AllocINTR(static_cast<const BezierSurface&>(src).grid, rows, cols)) return;
}

namespace {

// An id grid a net can be built from: two rows and columns at least (one row would be its own
// repeat, a closed direction of no distinct rows) and every id inside the store.
template <class T>
bool IsIdGridUsable(const DynamicGrid<int>& ids, const Points<T>& store) {
  // With a single row the wrap in FillNet, i % (ids.nU - 1), would divide by zero.
  if (ids.nU < 2 || ids.nV < 2) return false;
  for (int i = 0; i < ids.nU; ++i)
    for (int j = 0; j < ids.nV; ++j)
      if (ids[i][j] < 0 || ids[i][j] >= store.Count()) return false;
  return true;
}

// A UV interval that lies inside the store's UV list, or names none.
template <class T>
bool IsUvInStore(const Points<T>& store, int64_t start, int64_t count) {
  // The sum is formed in 64 bits so that a start near the 32-bit limit cannot wrap round and pass.
  // With count 0 the start is ignored, so -1 is accepted.
  return count == 0 || (count > 0 && start >= 0 && start + count <= int64_t(store.uvs.count));
}

}  // namespace

// Fills the net from the id grid through the source item of each item (wrapped rows and
// columns repeat the first ones); fill(ref, u', v') sets id, UV interval and position.
template <class T, class F>
static void FillNet(BezierSurface<T>& s, const DynamicGrid<int>& ids, F fill) {
  // The knots come first because the net's size is read off them.
  s.AllocKnots(ids);
  const int nU = s.knotU.count - s.knotU.degree - 1, nV = s.knotV.count - s.knotV.degree - 1;
  if (!s.grid.Alloc(nU, nV)) return;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      PntP<T>& r = s.grid[i][j];
      r.state = -1;
      // The last id row of a closed direction repeats the first, so the wrap leaves it out: with 5
      // id rows, net row 5 reads id row 5 % 4 = 1.
      fill(r, s.closedU ? i % (ids.nU - 1) : i, s.closedV ? j % (ids.nV - 1) : j);
    }
  s.RefreshBox();
}

template <class T>
bool BezierSurface<T>::AllocGrid(const DynamicGrid<int>& ids) {
  if (!IsIdGridUsable(ids, *pnts)) return false;
  FillNet(*this, ids, [&](PntP<T>& r, int i, int j) {
    r.pntId = ids[i][j];
    r.uv = Interval1D();
    r.pos = pnts->Pos(r.pntId);
  });
  return true;
}

template <class T>
bool BezierSurface<T>::AllocGrid(Remap<T>& remap, const DynamicGrid<int>& ids, const DynamicGrid<Interval1D>* uvs) {
  // Every check, the UV intervals included, is made before FillNet, so a refusal changes neither
  // this surface nor the remap's target.
  if (!uvs || uvs->nU != ids.nU || uvs->nV != ids.nV || !IsIdGridUsable(ids, remap.source)) return false;
  for (int i = 0; i < ids.nU; ++i)
    for (int j = 0; j < ids.nV; ++j)
      if (!IsUvInStore(remap.source, (*uvs)[i][j].start, (*uvs)[i][j].count)) return false;
  FillNet(*this, ids, [&](PntP<T>& r, int i, int j) {
    // The new id is looked up in pnts, so the remap's target has to be this surface's own store.
    r.pntId = remap.RemapOldPntFast(ids[i][j], nullptr);
    r.pos = pnts->Pos(r.pntId);
  });
  // The UV records are copied once per distinct item; a wrapped item shares its original's.
  const int dU = DU(), dV = DV();
  // Row order guarantees that the original is set before its repeat: with dU 4 and dV 3, item
  // (1,4) takes the interval of (1,1), written three steps earlier.
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j)
      grid[i][j].uv = (i < dU && j < dV) ? remap.RemapUvFast((*uvs)[i][j]) : grid[i % dU][j % dV].uv;
  return true;
}

// ---- element slots ----

template <class T>
void BezierSurface<T>::RefreshBox() {
  // With every weight 1 the surface lies in the convex hull of its control points, so a box round
  // the net also encloses the surface.
  box.SetAccumStart();
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) box.AddPnt(grid[i][j].pos);
  box.valid = true;
  bubble.axis = -1;
}

template <class T>
void BezierSurface<T>::RemapPntLegacy(Remap<T>& r) {
  r.target.RemapP(grid, r.map, r.source);
}

template <class T>
bool BezierSurface<T>::IsEqual(const Element<T>& o) const {
  // Tested first because the cast below relies on it.
  if (o.Type() != kElemBezierSurface) return false;
  return GridSurface<T>::IsEqual(o) && IsEqualGrid(grid, static_cast<const BezierSurface&>(o).grid);
}

// Everything is read into locals and assigned after the last check, which is what keeps a refused
// stream from touching the surface. An item takes 12 bytes, three 32-bit numbers. The product of
// the counts is formed in 64 bits, as 100000 x 100000 overflows 32, and negative counts are
// refused on their own, as -2 x -3 would give a plausible 6.
template <class T>
bool BezierSurface<T>::Import(MemBlockReader& r, double version) {
  int32_t id = -1, nU = 0, nV = 0;
  if (!r.ReadNext(id) || !r.ReadNext(nU) || !r.ReadNext(nV)) return false;
  // Counts larger than the bytes left cannot be honest: refuse them before allocating.
  if (nU < 0 || nV < 0 || int64_t(nU) * int64_t(nV) > int64_t(r.CalcRemaining()) / 12) return false;
  // Rows without items (or items without rows) pass the byte test whatever their number.
  if ((nU == 0) != (nV == 0)) return false;
  DynamicGrid<PntP<T>> net;
  if (!net.Alloc(nU, nV)) return false;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      int32_t pid = -1, us = -1, uc = 0;
      if (!r.ReadNext(pid) || !r.ReadNext(us) || !r.ReadNext(uc)) return false;
      // The id must be checked before Pos reads the store with it.
      if (pid < 0 || pid >= pnts->Count() || !IsUvInStore(*pnts, us, uc)) return false;
      PntP<T>& q = net[i][j];
      q.state = -1;
      q.pntId = pid;
      q.uv = Interval1D(us, uc);
      q.pos = pnts->Pos(pid);
    }
  BKnot<T> ku, kv;
  if (!ku.Import(r, version) || !kv.Import(r, version)) return false;
  // A surface without net and knots is accepted as empty. Otherwise 8 knots of degree 3, for
  // example, call for 8 - 3 - 1 = 4 rows.
  const bool empty = nU == 0 && ku.count == 0 && kv.count == 0 && ku.degree == 0 && kv.degree == 0;
  // Evaluation indexes the net through the knots: the counts must agree.
  if (!empty && (ku.degree < 1 || kv.degree < 1 || nU != ku.count - ku.degree - 1 || nV != kv.count - kv.degree - 1))
    return false;
  elemId = id;
  grid = net;
  knotU = ku;
  knotV = kv;
  // Box and closed flags are not in the stream; they are derived here, once net and knots are in
  // place.
  RefreshBox();
  this->RefreshClosed();
  return true;
}

template <class T>
bool BezierSurface<T>::Export(MemBlockWriter& w) const {
  // The order and the 32-bit widths must match what Import reads.
  if (!w.WriteNext(int32_t(elemId)) || !w.WriteNext(int32_t(grid.nU)) || !w.WriteNext(int32_t(grid.nV))) return false;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      const PntP<T>& q = grid[i][j];
      if (!w.WriteNext(int32_t(q.pntId)) || !w.WriteNext(int32_t(q.uv.start)) || !w.WriteNext(int32_t(q.uv.count)))
        return false;
    }
  return knotU.Export(w) && knotV.Export(w);
}

template <class T>
void BezierSurface<T>::Log(const char* text, int n) const {
  knotU.Log(text, "U");
  knotV.Log(text, "V");
}

template <class T>
void BezierSurface<T>::RefreshNewPnt(Points<T>& store) {
  // A closed direction passes its degree as the number of repeated rows or columns, an open one 0.
  store.RefreshNewPnt(grid, closedU ? knotU.degree : 0, closedV ? knotV.degree : 0);
}

// ---- grid surface slots ----

template <class T>
GridSurface<T>* BezierSurface<T>::CloneInsertKnot(const DynamicArray<T>* us, const DynamicArray<T>* vs) const {
  // The net is worked on as Vec3, not as weighted Vec4, because every weight is 1.
  return CloneInsertKnotNet<T, BezierSurface, PntP<T>, Vec3<T>>(*this, us, vs);
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& idx) const {
  return CloneRemoveKnotNet<T, BezierSurface, PntP<T>, Vec3<T>>(*this, e, idx);
}

template <class T>
void BezierSurface<T>::ReposFP(SurFoot<T, Vec3<T>>& f) {
  SurfBasis<T> b;
  b.Alloc(knotU, knotV, f.uv.x, f.uv.y);
  b.CalcReposFP(grid, f.pnt);
}

template <class T>
void BezierSurface<T>::ShiftClosedU(int n) {
  // Net and knots go together, since evaluation finds its control points through the knots.
  ShiftClosedNetU(grid, knotU, n);
}

template <class T>
void BezierSurface<T>::ShiftClosedV(int n) {
  ShiftClosedNetV(grid, knotV, n);
}

template <class T>
void BezierSurface<T>::CalcPnt(Vec3<T>& p, T u, T v) const {
  SurfBasis<T> b;
  b.Alloc(knotU, knotV, u, v);
  b.CalcPnt(p, grid);
}

template <class T>
void BezierSurface<T>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const {
  // S[i][j] holds the derivative of order i in u and j in v, so S[0][0] is the surface point and
  // the origin of both rays.
  SurfBasisDer<T, 2> d(knotU, knotV, u, v);
  StaticGrid<Vec3<T>, 2, 2> S;
  d.CalcDerivP(S, grid);
  du = BRay<T>(S[0][0], S[1][0]);
  dv = BRay<T>(S[0][0], S[0][1]);
}

template <class T>
void BezierSurface<T>::CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const {
  // Size 3 gives orders 0 to 2; S[2][0] and S[0][2] are the pure second derivatives.
  SurfBasisDer<T, 3> d(knotU, knotV, u, v);
  StaticGrid<Vec3<T>, 3, 3> S;
  d.CalcDerivP(S, grid);
  duu = BRay<T>(S[0][0], S[2][0]);
  dvv = BRay<T>(S[0][0], S[0][2]);
}

// The base class's normal is preferred; the cross product of the tangents is the fallback. They
// are normalized first, so the product's length is the sine of their angle whatever the parameter
// speed: perpendicular tangents of length 0.001 and 1000 still give 1. The negated test also
// refuses NaN. r is overwritten even when the fallback returns false.
template <class T>
bool BezierSurface<T>::CalcRayNorm(BRay<T>& r, T u, T v) const {
  if (GridSurface<T>::CalcRayNorm(r, u, v)) return true;
  BRay<T> du, dv;
  CalcDer(du, dv, u, v);
  Vec3<T> a = du.dir, b = dv.dir;
  a.Normalize();
  b.Normalize();
  r.origin = du.origin;
  r.dir = Vec3<T>::CrossRight(b, a);
  if (!(r.dir.Length() > T(1e-10))) return false;
  r.dir.Normalize();
  return true;
}

template <class T>
void BezierSurface<T>::WangSumF32(unsigned& sum) const {
  uint32_t h = sum;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) grid[i][j].pos.WangSumF32(h);
  sum = h;
}

template <class T>
void BezierSurface<T>::Pw(PntPw<T>& out, const GP& g) const {
  const PntP<T>& q = grid[g.u][g.v];
  // State and UV interval are not taken over from q. With weight 1 the weighted coordinates equal
  // the position.
  out.state = -1;
  out.pntId = q.pntId;
  out.uv = Interval1D();
  out.pw = Vec4<T>(q.pos.x, q.pos.y, q.pos.z, T(1));
}

template class BezierSurface<double>;
template class BezierSurface<float>;
