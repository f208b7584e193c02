#include "nurbs/edits/TerrainPatchNurbs.h"

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/WrapIndex.h"
#include "foundation/sorting/SortArray.h"
#include "foundation/system/TrEvalClass.h"
#include "geometry/pick/BaseViewport.h"
#include "math/BBox.h"
#include "nurbs/edits/EditFnc.h"

template <class T>
void TerrainProjPointsTR<T>::EvalTR(Interval1D part) {
  for (int i = part.start; i < part.start + part.count; ++i) {
    SurFoot<T, Vec3<T>>& f = feet.items[i];
    f = SurFoot<T, Vec3<T>>();
    const Vec3<T>& p = pnts.Pos(i);
    // A miss keeps the sentinel distance: the foot then takes no part in the fit.
    if (surf.IterateRay(f, BRay<T>(p, dir), tol)) f.pnt = p;
  }
}

template <class T>
void TerrainProjObjectTR<T>::EvalTR(Interval1D part) {
  for (int i = part.start; i < part.start + part.count; ++i) {
    SurFoot<T, Vec3<T>>& f = feet.items[i];
    for (int e = 0; e < src.elems.count; ++e) {
      const Element<T>* el = src.elems.items[e];
      if (!el || el->Type() < kElemTriangle || el->Type() > kElemNurbsSurface) continue;
      SurFoot<T, Vec3<T>> hit;
      if (!static_cast<const Surface<T>*>(el)->IterateRay(hit, rays.items[i], tol)) continue;
      if (hit.dist < f.dist) {
        f.dist = hit.dist;
        f.pnt = hit.pnt;
      }
    }
  }
}

template <class T>
int TerrainPatchNurbs<T>::CountOpt(const TerPatchOpt* opt, int tag) {
  const int n = OptTagInt(opt, tag, 3);
  return n < 2 ? 2 : n;
}

template <class T>
TerrainPatchNurbs<T>::TerrainPatchNurbs(const Nurbs<T>& source, e_PAxis axis, const TerPatchOpt& opt, T tolerance)
    : EditNurbs<T>(&source) {
  options = &opt;
  const int a = WrapIndex(int(axis), 8);
  if (a > 5) return;
  const bool objects = OptTagInt(&opt, TerPatchOpt::TAG_MODE, 1) != 0;
  BBox<T> box;
  if (objects)
    source.CalcBox(box);
  else
    source.CalcPntBox(box);
  if (!box.valid) return;
  for (int k = 0; k < 3; ++k)
    if (!(box.max[k] > box.min[k])) return;

  const int c = zpaxis[a], x = xpaxis[a], y = ypaxis[a];
  Vec3<T> dir(0, 0, 0);
  dir[c] = T(-zpsign[a]);
  const T level = a < 3 ? box.max[c] : box.min[c];
  Vec3<double> origin(0, 0, 0), spanU(0, 0, 0), spanV(0, 0, 0);
  origin[x] = (a == 2 || a == 3) ? box.max[x] : box.min[x];
  origin[y] = a == 4 ? box.max[y] : box.min[y];
  origin[c] = a < 3 ? box.min[c] : box.max[c];
  spanU[x] = xpsign[a] * (box.max[x] - box.min[x]);
  spanV[y] = ypsign[a] * (box.max[y] - box.min[y]);

  const int nU = CountOpt(&opt, TerPatchOpt::TAG_COUNT_U), nV = CountOpt(&opt, TerPatchOpt::TAG_COUNT_V);
  DynamicGrid<Vec3<double>> grid;
  grid.AllocScale(nU, nV, origin, spanU, spanV);
  DynamicGrid<int> ids;
  ids.Alloc(nU, nV);
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) ids[i][j] = this->pnts.AddNewPoint(grid[i][j], nU * nV);
  auto* s = new BezierSurface<T>(this->pnts);
  if (!s->AllocGrid(ids)) {
    delete s;
    ResetResultFnc<T>(*this);
    return;
  }
  s->ClearPnt();
  this->pnts.pnts.Reset();
  s->AllocIso(1);

  if (objects)
    ProjectObjects(*s, c, level, dir, tolerance);
  else
    ProjectPoints(*s, dir, tolerance);
  Fit(*s, tolerance);
  s->RefreshNewPnt(this->pnts);
  s->RefreshBox();
  AddElemFnc<T>(*this, s, 1);
}

template <class T>
TerrainPatchNurbs<T>::~TerrainPatchNurbs() = default;

template <class T>
void TerrainPatchNurbs<T>::ProjectPoints(const BezierSurface<T>& s, const Vec3<T>& dir, T tolerance) {
  const Points<T>& from = this->src->pnts;
  feet.Reset();
  feet.ReAlloc(from.pnts.count);
  TerrainProjPointsTR<T> work(s, from, dir, tolerance, feet);
  TrEvalClass(work, -1);
}

template <class T>
void TerrainPatchNurbs<T>::ProjectObjects(BezierSurface<T>& s, int c, T level, const Vec3<T>& dir, T tolerance) {
  s.CalcIsoFP(feet);
  RandomizeArray(feet.items, feet.count);
  DynamicArray<BRay<T>> rays;
  rays.ReAllocMem(feet.count);
  for (int k = 0; k < feet.count; ++k) {
    SurFoot<T, Vec3<T>>& f = feet.items[k];
    f.dist = SurFootSentinel<T>();
    Vec3<T> o = f.pnt;
    o[c] = level;
    rays.Add(BRay<T>(o, dir), feet.count);
  }
  TerrainProjObjectTR<T> work(rays, *this->src, tolerance, feet);
  TrEvalClass(work, -1);
  // A foot under nothing keeps its flat target and takes part in the fit all the same.
  for (int k = 0; k < feet.count; ++k)
    if (!feet.items[k].IsFound()) feet.items[k].dist = T(0);
}

template <class T>
void TerrainPatchNurbs<T>::Fit(BezierSurface<T>& s, T tolerance) {
  int used = 0;
  for (int k = 0; k < feet.count; ++k) used += feet.items[k].IsFound() ? 1 : 0;
  if (used == 0) return;
  for (passes = 1; passes <= kMaxPasses; ++passes) {
    T sum = T(0);
    for (int k = 0; k < feet.count; ++k) {
      SurFoot<T, Vec3<T>>& f = feet.items[k];
      if (!f.IsFound()) continue;
      Vec3<T> at;
      s.CalcPnt(at, f.uv.x, f.uv.y);
      sum += (f.pnt - at).Length();
      s.ReposFP(f);
    }
    meanDist = sum / T(used);
    if (meanDist < tolerance) break;
  }
  if (passes > kMaxPasses) passes = kMaxPasses;
}

template <class T>
void TerrainPatchNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const TerPatchOpt* opt = options.Obj();
  if (!opt) return;
  if (OptTagInt(opt, TerPatchOpt::TAG_SHOW_PNT, 0) != 0)
    for (int k = 0; k < feet.count; ++k)
      if (feet.items[k].IsFound()) vp.DRAW_PNT(feet.items[k].pnt, 2, 1);
  if (OptTagInt(opt, TerPatchOpt::TAG_SHOW_ISO, 0) != 0)
    for (int i = 0; i < this->elems.count; ++i) {
      const Element<T>* e = this->elems.items[i];
      if (e && (e->Type() == kElemBezierSurface || e->Type() == kElemNurbsSurface))
        static_cast<const GridSurface<T>*>(e)->DrawIso(vp, 1);
    }
}

template class TerrainProjPointsTR<double>;
template class TerrainProjObjectTR<double>;
template class TerrainPatchNurbs<double>;
