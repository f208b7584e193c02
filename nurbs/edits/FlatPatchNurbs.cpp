/*
 * Turns picked edges into flat surfaces: the edges are copied into edgCurs, merged so that
 * touching ends share points, and traced by Loops into closed regions, each of which adds one
 * surface to the result. Processing only stores the picks, options and source; AllocFlatPatch does
 * the work, called by the constructor or by Alloc. The edge curves and the merge stay in the
 * object after the run.
 */
#include "nurbs/edits/FlatPatchNurbs.h"

#include "cells/ListCells.h"
#include "geometry/Remap.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/FlatSurface.h"
#include "math/CSys.h"
#include "nurbs/edits/EditFnc.h"
#include "nurbs/edits/Loops.h"

template <class T>
FlatPatchNurbs<T>::FlatPatchNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges,
                                  const FlatPatchOpt& options, T tolerance)
    : EditNurbs<T>(&source) {
  opt = &options;
  etps = edges;
  this->tol = tolerance;
  AllocFlatPatch(tolerance);
}

template <class T>
FlatPatchNurbs<T>::~FlatPatchNurbs() = default;

template <class T>
const char* FlatPatchNurbs<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "FLATPATCHD" : "FLATPATCHF";
}

template <class T>
Cell* FlatPatchNurbs<T>::Create() {
  return new FlatPatchNurbs<T>();
}

template <class T>
SSlave<Cell> FlatPatchNurbs<T>::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (key == EtpsCell::SKEY)
    etps = static_cast<const EtpsCell&>(message).value;
  else if (key == FlatPatchOpt::SKEY)
    opt = static_cast<const FlatPatchOpt*>(&message);
  else if (key == Nurbs<T>::SKEY)
    this->src = static_cast<const Nurbs<T>*>(&message);
  return SSlave<Cell>();
}

template <class T>
Vec3<T> FlatPatchNurbs<T>::CalcFacing(int axis) {
  // The second modulo is needed because % keeps the sign in C++: axis -1 gives -1, then 7, hence
  // the zero vector. Axis 4 sets d[1] to -1, which is -Y.
  const int a = ((axis % 8) + 8) % 8;
  Vec3<T> d(0, 0, 0);
  if (a < 6) d[a % 3] = a < 3 ? T(1) : T(-1);
  return d;
}

template <class T>
void FlatPatchNurbs<T>::AllocFlatPatch(T tolerance) {
  // Everything from the last run goes before the source is checked, so a missing source leaves an
  // empty result. The merge was built from edgCurs and is therefore dropped before it.
  ResetResultFnc<T>(*this);
  this->replaced.Reset();
  merged.ResetObj();
  ResetResultFnc<T>(edgCurs);
  const Nurbs<T>* s = this->src;
  if (!s) return;
  const int axis = OptTagInt(opt.Obj(), FlatPatchOpt::TAG_AXIS, 1);
  // Axes 6 and 7 name no view plane: no loop can be traced, so no picked curve may go either.
  if (CalcFacing(axis).LengthSq() == T(0)) return;
  edgCurs.AllocEdgCurs(*s, etps);
  edgCurs.ClearPlatf();
  if (OptTagInt(opt.Obj(), FlatPatchOpt::TAG_REM_CUR, 0) != 0) this->AddEditCurI(etps);
  AllocPntTopoIfMissingFnc(&edgCurs);
  merged.object = new MergeNurbs<T>(edgCurs, kElemMaskCurves, kMergePnt | kMergeEdg, tolerance);
  MergeNurbs<T>& m = *merged.object;
  m.AllocPntTopo();
  CSys<T> plane;
  // Wrapped exactly as in CalcFacing, so the tracing plane and the facing direction stay on the
  // same axis.
  plane.AllocPAxisLeft(e_PAxis(((axis % 8) + 8) % 8));
  const Loops<T> loops(m.elems, m.pnts, plane, OptTagInt(opt.Obj(), FlatPatchOpt::TAG_HOLES, 0) != 0, tolerance);
  const Vec3<T> facing = CalcFacing(axis);
  const DynamicArray<int> all;
  Remap<T> rm(this->pnts, m.pnts, m.elems, all);
  const int n = loops.surfRuns.count;
  for (int i = 0; i < n; ++i) {
    FlatSurface<T>* f = loops.CalcFlatSur(rm, i);
    f->AlignNorm(facing);
    Vec3<T> norm;
    f->CalcSurfNorm(norm);
    AddElemFnc<T>(*this, f, n);
  }
}

template <class T>
VaultObj* FlatPatchNurbs<T>::Vault() const {
  auto* sel = new EtpsCell();
  sel->value = etps;
  return VaultEditFnc<T>(*this, this->src, double(this->tol), SKEY, opt.Obj(), sel);
}

template class FlatPatchNurbs<double>;
template class FlatPatchNurbs<float>;
