#pragma once
// How far a fillet, chamfer or blend cuts back each of the two surfaces that meet at a rounded
// edge: a closed formula between two planes, a one-dimensional search along the iso curve that
// crosses a NURBS surface through the middle of the edge otherwise. The searches are value
// functors solved by Iterator::IterateValue. Double only, in RoundSurface.cpp.

#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/BRay.h"
#include "math/IterValFunctor.h"
#include "math/Vec.h"

// A point of the crossing iso curve of an edge: x across the edge, the other parameter at the
// middle of its range.
template <class T>
class IterIsoFunctor : public IterValFunctor<T> {
 public:
  NurbsSurface<T> const* s = nullptr;
  int edge = 0;
  T r = T(0);
  T u = T(0), v = T(0);

  void Copy(const IterValFunctor<T>& other) override;

 protected:
  // Sets u, v and returns the surface point there.
  Vec3<T> IsoPnt(T x);
};

template <class T>
class IterChamferFlatFunctor : public IterIsoFunctor<T> {
 public:
  BRay<T> plane;
  Vec3<T> d;  // unit chamfer direction
  T Calculate(T x) override;
};

template <class T>
class IterFilletFlatFunctor : public IterIsoFunctor<T> {
 public:
  BRay<T> plane;
  Vec3<T> C;  // ball centre
  T Calculate(T x) override;
  void Copy(const IterValFunctor<T>& other) override;
};

template <class T>
class IterFilletUVFunctor : public IterIsoFunctor<T> {
 public:
  NurbsSurface<T> const* b = nullptr;
  T tol = T(0);
  DynamicArray<T> isoU, isoV;  // cells of surface b
  Vec3<T> C;
  Vec2<T> foot;
  T Calculate(T x) override;
  void Copy(const IterValFunctor<T>& other) override;
};

template <class T>
class IterChamferUVFunctor : public IterIsoFunctor<T> {
 public:
  NurbsSurface<T> const* b = nullptr;
  T tol = T(0);
  DynamicArray<T> isoU, isoV;
  Vec3<T> d;
  Vec2<T> foot;
  T Calculate(T x) override;
  void Copy(const IterValFunctor<T>& other) override;
};

template <class T>
class RoundSurface {
 public:
  // Distance from the edge at which a ball of radius r touches two planes; 0 for (nearly)
  // parallel planes and for planes folded onto each other.
  static T CalculateFilletFlat(Vec3<T> const& na, Vec3<T> const& nb, T r);
  // The chamfer of width r between two planes: its distance from the edge on each.
  static T CalculateChamferFlat(Vec3<T> const& na, Vec3<T> const& nb, T r);
  static bool CalculateChamferIsoFlat(Vec2<T>& uv, T& dist, NurbsSurface<T>& s, int edge, BRay<T> const& plane,
                                      BaseSegment<T> const& flatEdge, T r, T tol);
  static bool CalculateFilletIsoFlat(Vec3<T>& centre, Vec2<T>& uv, T& dist, NurbsSurface<T>& s, int edge,
                                     BRay<T> const& plane, BaseSegment<T> const& flatEdge, T r, T tol);
  static bool CalculateFilletIsoNurbs(Vec3<T>& centre, Vec2<T>& uv, NurbsSurface<T>& a, int edge,
                                      NurbsSurface<T>& b, T r, T tol);
  static bool CalculateChamferIsoNurbs(Vec2<T>& uvA, Vec2<T>& uvB, NurbsSurface<T>& a, NurbsSurface<T>& b,
                                       int edgeA, int edgeB, T r, T tol);
  static T CalculateBlend(NurbsSurface<T>& s, int edge, T r);
};

extern template class RoundSurface<double>;
