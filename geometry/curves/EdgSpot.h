#pragma once
// A frame along an edge for the edge rounding: the rail point with its parameter, the direction
// along the rail (X), across it within the surface (Y) and the surface normal (Z), and the
// rounding tool's own direction and alignment fields. A plain record copied field by field;
// new spots start with both flags cleared.

#include "math/BRay.h"
#include "math/Vec.h"

template <class T>
struct EdgSpot {
  T t = T(0);
  Vec3<T> pnt;
  Vec3<T> X;
  Vec3<T> Y;
  Vec3<T> Z;
  bool hasDir = false;  // dir replaces Y when the spot is not aligned
  Vec3<T> dir;
  bool aligned = false;  // the spot lies on the line of the neighbouring rounded edge's shadow
  T alignParam = T(0);

  EdgSpot* Clone() const { return new EdgSpot(*this); }

  // The corner of a cross-section between the frames s1 and s2: outA where s1's ray meets s2's
  // plane, outB where s2's ray meets s1's plane; an aligned spot takes the other's answer, and
  // of two aligned spots the one whose parameter lies off the other's range does.
  static void CalcProjPoints(Vec3<T>& outA, Vec3<T>& outB, const EdgSpot& s1, const EdgSpot& s2) {
    const BRay<T> r1(s1.pnt, s1.hasDir && !s1.aligned ? s1.dir : s1.Y);
    const BRay<T> r2(s2.pnt, s2.hasDir && !s2.aligned ? s2.dir : s2.Y);
    const BRay<T> p1(s1.pnt, s1.Z), p2(s2.pnt, s2.Z);
    auto fromA = [&] { r1.ProjectRayToPlaneOrRay(outA, p2, r2); };
    auto fromB = [&] { r2.ProjectRayToPlaneOrRay(outB, p1, r1); };
    int use = 0;  // 0 both, 1 outA only, 2 outB only
    if (!s1.aligned && s2.aligned) use = 1;
    else if (s1.aligned && !s2.aligned) use = 2;
    else if (s1.aligned && s2.aligned) {
      if (s1.alignParam < 0) use = 2;
      else if (s2.alignParam < 0) use = 1;
      else if (s1.alignParam > s2.alignParam) use = 2;
      else if (s2.alignParam > s1.alignParam) use = 1;
    }
    if (use != 2) fromA();
    if (use != 1) fromB();
    if (use == 1) outB = outA;
    if (use == 2) outA = outB;
  }
};
