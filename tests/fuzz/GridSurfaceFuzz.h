#pragma once
// What the grid surface harnesses share: a small point store with UV records, and the walk and
// evaluations every accepted surface must survive, handing out only point ids of the store.
#include "FuzzDriver.h"
#include "geometry/surfaces/GridSurface.h"

template <class T>
struct GridFuzzStore {
  Points<T> pts;
  GridFuzzStore() {
    for (int i = 0; i < 8; ++i) pts.AddNewPoint(Vec3<T>(T(i % 3), T(i / 3), T(i % 2)), 8);
    PntUv<T> uv;
    uv.uvMapI = 0;
    for (int i = 0; i < 4; ++i) pts.uvs.Add(uv, 4);
  }
};

template <class T>
void CheckGridId(const Points<T>& pts, int id) {
  if (id < 0 || id >= pts.Count()) FuzzFinding("accepted, but a walk hands out a point outside the store");
}

// The walks over every item and the edges, then the evaluations at the corners of the range.
template <class T>
void WalkGridSurface(GridSurface<T>& s) {
  const Points<T>& pts = *s.pnts;
  unsigned sum = 0;
  s.WangSumF32(sum);
  if (s.CountU() == 0) return;
  PntTopo t;
  do {
    CheckGridId(pts, s.Pnt(t));
    CheckGridId(pts, s.TpPC(t).pntId);
  } while (s.IterElemP(t));
  do CheckGridId(pts, s.Pnt(t));
  while (s.IterElemLpEdgPnt(t));
  s.AllocEdg();
  s.AllocIso(1);
  Vec3<T> p;
  s.CalcCenter(p);
  s.CalcSurfNorm(p);
  BRay<T> a, b;
  s.CalcDer(a, b, s.UMin(), s.VMax());
  s.CalcAcc(a, b, s.UMax(), s.VMin());
  s.CalcRayNorm(a, s.UMin(), s.VMin());
  PntPw<T> w;
  s.Pw(w, GP(s.CountU() - 1, s.CountV() - 1));
  Range<T> all;
  all.min = T(0);
  all.max = T(1e6);
  SurFoot<T, Vec3<T>> f;
  s.IteratePnt(f, Vec3<T>(T(0.5), T(0.5), T(2)), all);
}
