#pragma once
// The display mesh of one NURBS surface or one flat surface bounded by curves, in single
// precision: points with normals, quads or triangles, per-point influences tying each mesh point
// to up to four control points, and boundary polylines. The surface polygon handler hands these
// arrays to the host as they are. Instantiated for float in NurbsFreeze.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "math/VectorArray.h"
#include "math/Vec.h"

template <class T>
class BaseSegment;
template <class T>
class NurbsSurface;
template <class T>
class NurbsCurve;

template <class T>
class NurbsFreeze {
 public:
  VectorArray<Vec3<T>, T> pnts;
  VectorArray<Vec3<T>, T> norms;        // one per point, or empty
  int32_t influenceCount = 0;           // entries per point in the influence arrays: 4 or 0
  DynamicArray<int> influenceI;         // control point numbers (host polygon vertex indices)
  DynamicArray<T> influenceW;
  int32_t polSize = 0;                  // 4 NURBS surface, 3 flat surface, 0 no mesh
  int32_t quadsU = 0;                   // NURBS surface: samples along U minus 1
  int32_t quadsV = 0;
  DynamicArray<int> polPnts;            // polSize point indices per polygon
  Container<DynamicArray<int>> lines;   // boundary polylines

  NurbsFreeze() = default;
  NurbsFreeze(const NurbsFreeze&) = delete;
  NurbsFreeze& operator=(const NurbsFreeze&) = delete;
  virtual ~NurbsFreeze();

  // Quads over the surface's iso samples; flag has no effect; normals always.
  void AllocNSurf(const NurbsSurface<T>& surface, int divisions, bool flag, bool influence);
  // Triangles of a flat surface: the first curve the outline, the others holes.
  void AllocFSurf(const Container<NurbsCurve<T>>& curves, int divisions, bool normals, bool influence);

  // The four influences of the segment's point at t: a line's nearer end (the end from 0.5 on), a
  // spline's span control points with their rational basis values; unused entries (0, 0).
  static void CalcSegInfluence(int* ids, T* ws, const BaseSegment<T>& seg, T t);
};

extern template class NurbsFreeze<float>;
