#pragma once
// Points: the shared point store under NURBS objects, meshes, curve sets and surfaces. Elements
// refer to a point by its index in the point list; each record carries what the write-back to
// the host needs. Exists in double (model and tools) and float (display) precision.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/surfaces/PntTopo.h"
#include "math/Interval1D.h"
#include "math/Vec.h"

// Point states as the write-back reads them.
enum : int32_t {
  kPntStateElem = 0,   // taken from an element store
  kPntStateHost = 1,   // exists unchanged in the host
  kPntStateNew = 2,    // to be created in the host
  kPntStateMoved = 3,  // the host point is moved to pos
};

// One stored point, copied bytewise.
template <class T>
struct Pnt {
  Vec3<T> pos;
  int32_t state = kPntStateNew;
  void* platfPnt = nullptr;  // the host's point id, opaque; null when the point has none
  Interval1D topoIntr;       // entries in the incidence list, {-1, 0} when not computed
  Interval1D uvIntr;         // entries in the UV list, {-1, 0} when none
  int32_t elemPntI = -1;     // index in the element store it was taken from, -1 otherwise
};

// One UV value of one UV map.
template <class T>
struct PntUv {
  int32_t uvMapI = -1;
  Vec2<T> uv;
};

template <class T>
class Points {
 public:
  DynamicArray<Pnt<T>> pnts;     // a point's index here is its identity everywhere
  DynamicArray<PntTopo> topos;   // element-point incidences, grouped per point
  DynamicArray<PntUv<T>> uvs;    // UV values of points and references, grouped in intervals

  Points() = default;
  virtual ~Points() = default;

  int Count() const { return pnts.count; }
  const Vec3<T>& Pos(int i) const { return pnts.items[i].pos; }

  // Appends a copy of a whole record; returns its index.
  int AddPoint(const Pnt<T>& p, int step);
  // Appends a new point at pos (state 2, no host point, empty intervals); returns its index.
  int AddNewPoint(const Vec3<T>& pos, int step);

  // A reference without a stored point gets a new one at its Cartesian position.
  template <class U>
  void RefreshNewPnt(U& r, int step) {
    if (r.pntId < 0) r.pntId = AddNewPoint(r.CalcCp(), step);
  }
  // The last wrap references repeat the first ones (a closed chain): they only take over the ids
  // of the references they repeat, and only where they have none.
  template <class U>
  void RefreshNewPnt(ObjectArray<U>& refs, int wrap) {
    int n = refs.count - wrap;
    for (int j = 0; j < n; ++j) RefreshNewPnt(refs.items[j], refs.count);
    if (wrap <= 0 || n <= 0) return;
    for (int j = n; j < refs.count; ++j)
      if (refs.items[j].pntId < 0) refs.items[j].pntId = refs.items[j % n].pntId;
  }

  // Copies the referenced point of src into this store once (map[i] == -1 marks "not yet") and
  // points the reference at the copy; only its point id and state are touched.
  template <class P>
  void RemapP(P& r, DynamicArray<int>& map, const Points& src, int step) {
    int i = r.pntId;
    if (i < 0) return;
    if (map.items[i] == -1) map.items[i] = AddPoint(src.pnts.items[i], step);
    r.pntId = map.items[i];
    r.state = -1;
  }
  template <class P>
  void RemapP(ObjectArray<P>& refs, DynamicArray<int>& map, const Points& src) {
    for (int j = 0; j < refs.count; ++j) RemapP(refs.items[j], map, src, refs.count);
  }
};
