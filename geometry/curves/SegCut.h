#pragma once
// A cut or nearest-point result on a segment: the parameter, a distance (the largest finite
// value while unset), the point (owned, made on first use) and a counted link to the Index
// record that ties it to the cut made at the same place on another segment. Seg2Cut is the
// planar twin without link.

#include <limits>

#include "foundation/containers/Index.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "math/Vec.h"

template <class T>
class SegCut {
 public:
  T t = T(0);
  T dist = std::numeric_limits<T>::max();
  SObject<Vec3<T>> pnt;
  SSlave<Index> link;

  SegCut() = default;
  SegCut(const Vec3<T>& p, T at) : t(at) { pnt.object = new Vec3<T>(p); }
  // An own copy of the point; the link block is shared.
  SegCut(const SegCut& o) : t(o.t), dist(o.dist), link(o.link) { pnt.CopyObj(o.pnt); }
  SegCut& operator=(const SegCut& o) {
    if (this == &o) return *this;
    t = o.t;
    dist = o.dist;
    pnt.CopyObj(o.pnt);
    link = o.link;
    return *this;
  }
  virtual ~SegCut() = default;

  SegCut* Clone() const { return new SegCut(*this); }

  bool IsPnt() const { return pnt.object != nullptr; }
  const Vec3<T>& Pnt() const { return *pnt.object; }

  // The link stays.
  void Set(const Vec3<T>& p, T at, T d) {
    Set(p, at);
    dist = d;
  }
  void Set(const Vec3<T>& p, T at) {
    pnt.ResetObj();
    pnt.object = new Vec3<T>(p);
    t = at;
  }
};

template <class T>
class Seg2Cut {
 public:
  T t = T(0);
  T dist = std::numeric_limits<T>::max();
  SObject<Vec2<T>> pnt;

  Seg2Cut() = default;
  Seg2Cut(const Seg2Cut& o) : t(o.t), dist(o.dist) { pnt.CopyObj(o.pnt); }
  Seg2Cut& operator=(const Seg2Cut& o) {
    if (this == &o) return *this;
    t = o.t;
    dist = o.dist;
    pnt.CopyObj(o.pnt);
    return *this;
  }
  virtual ~Seg2Cut() = default;

  Seg2Cut* Clone() const { return new Seg2Cut(*this); }

  void Set(const Vec2<T>& p, T at, T d) {
    pnt.ResetObj();
    pnt.object = new Vec2<T>(p);
    t = at;
    dist = d;
  }
};
