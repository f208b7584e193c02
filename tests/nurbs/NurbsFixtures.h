#pragma once
// Small NURBS objects for the object and edit tests: points, polyline curves, faces and bilinear
// grid patches appended to a Nurbs<double>, each element's own index set to its position.

#include <initializer_list>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Triangle.h"
#include "nurbs/Nurbs.h"

namespace nurbstest {

using V3 = Vec3<double>;

inline int AddElem(Nurbs<double>& n, Element<double>* e) {
  e->elemId = n.elems.count;
  e->RefreshBox();
  n.elems.AddOwned(e, 4);
  return e->elemId;
}

inline void AddPnts(Nurbs<double>& n, std::initializer_list<V3> ps) {
  for (const V3& p : ps) n.pnts.AddNewPoint(p, 16);
}

// A curve of line segments through the ids (one segment per consecutive pair).
inline int AddCurve(Nurbs<double>& n, std::initializer_list<int> ids, bool closed = false) {
  DynamicArray<int> a;
  for (int i : ids) a.Add(i, 4);
  return AddElem(n, new NurbsCurve<double>(n.pnts, a, closed));
}

inline int AddTriangle(Nurbs<double>& n, int a, int b, int c) {
  return AddElem(n, new Triangle<double>(n.pnts, nullptr, Vec3<int>(a, b, c)));
}

inline int AddQuad(Nurbs<double>& n, int a, int b, int c, int d) {
  return AddElem(n, new Quad<double>(n.pnts, nullptr, Vec4<int>(a, b, c, d)));
}

// A bilinear patch: grid (u, v) ids [[a, b], [c, d]], so edge 0 runs a-c, 1 c-d, 2 d-b, 3 b-a.
inline int AddPatch(Nurbs<double>& n, int a, int b, int c, int d) {
  auto* s = new NurbsSurface<double>(n.pnts);
  DynamicGrid<int> ids;
  if (!ids.Alloc(2, 2)) {
    delete s;
    return -1;
  }
  ids[0][0] = a, ids[0][1] = b, ids[1][0] = c, ids[1][1] = d;
  s->AllocGrid(ids, nullptr);
  return AddElem(n, s);
}

// A square tube of four patches: bottom ring points 0..3, top ring 4..7; patch k spans ring
// corners k and k + 1, its edges 1 and 3 the vertical seams.
inline void MakeTube(Nurbs<double>& n) {
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1),
              V3(0, 1, 1)});
  for (int k = 0; k < 4; ++k) AddPatch(n, k, 4 + k, (k + 1) % 4, 4 + (k + 1) % 4);
}

}  // namespace nurbstest
