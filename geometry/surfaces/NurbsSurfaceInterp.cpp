// NURBS surfaces from data: loft, patch and interpolation entry points (double only).

#include "foundation/containers/Container.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfInterp.h"
#include "math/VectorArray.h"

template <class T>
bool NurbsSurface<T>::AllocLoftSegU(const Container<NurbsSegment<T>>& sections,
                                    const VectorArray<Vec3<T>, T>& startTan,
                                    const VectorArray<Vec3<T>, T>& endTan, bool closed) {
  if (!Loft_NSegU(grid, knotU, knotV, sections, closed, startTan, endTan)) return false;
  this->RefreshClosed();
  // A section without a box would pull the union towards the origin.
  box.valid = false;
  for (int k = 0; k < sections.count; ++k)
    if (sections.items[k]->box.valid) this->AddBox(sections.items[k]->box);
  // Reached with an invalid box when no section had one; the surface then works out its own.
  if (!box.valid) RefreshBox();
  bubble.axis = -1;
  return true;
}

template <class T>
bool NurbsSurface<T>::AlloPatch(const Container<NurbsSegment<T>>& uCurves,
                                const Container<NurbsSegment<T>>& vCurves,
                                const DynamicGrid<Vec3<T>>& crossings, T tol, bool shareBoundary) {
  if (!Patch_NSegU_NSegV(grid, knotU, knotV, uCurves, vCurves, crossings, tol, shareBoundary)) return false;
  // Closure and box depend on the new net and knots, so they are refreshed after the patch has
  // succeeded.
  this->RefreshClosed();
  RefreshBox();
  return true;
}

template <class T>
bool NurbsSurface<T>::PatchLegacy(const NurbsSegment<T>& uFirst, const NurbsSegment<T>& uLast,
                                  const NurbsSegment<T>& vFirst, const NurbsSegment<T>& vLast,
                                  const Container<VectorArray<Vec3<T>, T>>* rows) {
  Container<NurbsSegment<T>> us, vs;
  // The containers own what AddOwned gives them, so the caller's curves are cloned instead of
  // handed over.
  us.AddOwned(NurbsSegment<T>::CloneNSeg(uFirst), 2);
  us.AddOwned(NurbsSegment<T>::CloneNSeg(uLast), 2);
  vs.AddOwned(NurbsSegment<T>::CloneNSeg(vFirst), 2);
  vs.AddOwned(NurbsSegment<T>::CloneNSeg(vLast), 2);
  // Rows are V curves, columns U curves: [i][k] is where V curve i meets U curve k.
  DynamicGrid<Vec3<T>> X;
  if (!X.Alloc(2, 2)) return false;
  // The corners come from the U curves alone: V curve 0 meets them at their starts and V curve 1
  // at their ends. So vFirst has to join the two starts and vLast the two ends; that is not tested
  // here.
  X[0][0] = uFirst.StartCP();
  X[1][0] = uFirst.EndCP();
  X[0][1] = uLast.StartCP();
  X[1][1] = uLast.EndCP();
  return AlloPatch(us, vs, X, T(1e-10), true);
}

// Interpolates a grid of stored points given by id. The ids are tested first and the solve writes
// to locals, so a refusal or a failed solve leaves the surface as it was.
template <class T>
bool NurbsSurface<T>::AddInterp(Points<T>& store, const DynamicGrid<int>& idx) {
  const int nU = idx.nU, nV = nU > 0 ? idx.nV : 0;
  // One row would count as its own repeat and leave nothing to interpolate.
  if (nU < 2 || nV < 2) return false;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j)
      if (idx[i][j] < 0 || idx[i][j] >= store.Count()) return false;
  // Closure is read from ids, not positions: a direction closes when its first and last lines name
  // the same points throughout. Two separate points at the same place do not close it.
  bool cU = true, cV = true;
  for (int j = 0; j < nV; ++j)
    if (idx[0][j] != idx[nU - 1][j]) cU = false;
  for (int i = 0; i < nU; ++i)
    if (idx[i][0] != idx[i][nV - 1]) cV = false;
  if (cU && cV) return false;
  DynamicGrid<Vec3<T>> Q;
  // The repeated line of a closed direction is left out. A 5 by 4 grid whose last row repeats the
  // first gives 4 by 4 data, while the degree below is still chosen from the full 5.
  if (!Q.Alloc(nU - (cU ? 1 : 0), nV - (cV ? 1 : 0))) return false;
  for (int i = 0; i < Q.nU; ++i)
    for (int j = 0; j < Q.nV; ++j) Q[i][j] = store.Pos(idx[i][j]);
  // A curve through n points can have degree n - 1 at most, and 3 is the cap: 2 points give 1, 3
  // give 2, and 4 or more give 3.
  auto degree = [](int n) { return n == 2 ? 1 : (n == 3 ? 2 : 3); };
  BKnot<T> ku, kv;
  DynamicGrid<PntPw<T>> net;
  if (!GlobalSurfInterp(Q, degree(nU), degree(nV), cU, cV, ku, kv, net)) return false;
  grid = net;
  knotU = ku;
  knotV = kv;
  this->RefreshClosed();
  // The corner ids are entered after this call and before RefreshNewPnt, so they are in place when
  // the net is matched with the store.
  this->ClearPnt();
  if (!cU && !cV) {
    // An interpolating surface passes through its corner data: those are its corner control points.
    grid[0][0].pntId = idx[0][0];
    grid[grid.nU - 1][0].pntId = idx[nU - 1][0];
    grid[0][grid.nV - 1].pntId = idx[0][nV - 1];
    grid[grid.nU - 1][grid.nV - 1].pntId = idx[nU - 1][nV - 1];
  }
  RefreshNewPnt(store);
  box.Set(store, grid);
  bubble.axis = -1;
  return true;
}

template bool NurbsSurface<double>::AllocLoftSegU(const Container<NurbsSegment<double>>&,
                                                  const VectorArray<Vec3<double>, double>&,
                                                  const VectorArray<Vec3<double>, double>&, bool);
template bool NurbsSurface<double>::AlloPatch(const Container<NurbsSegment<double>>&,
                                              const Container<NurbsSegment<double>>&,
                                              const DynamicGrid<Vec3<double>>&, double, bool);
template bool NurbsSurface<double>::PatchLegacy(const NurbsSegment<double>&, const NurbsSegment<double>&,
                                                const NurbsSegment<double>&, const NurbsSegment<double>&,
                                                const Container<VectorArray<Vec3<double>, double>>*);
template bool NurbsSurface<double>::AddInterp(Points<double>&, const DynamicGrid<int>&);
