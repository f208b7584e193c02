#pragma once
// Surface: the abstract base of every surface element (faces, flat and grid surfaces). It adds
// the surface slots to the element's (normals, flipping, loop start, edge adjacency, the grid
// view of four-sided faces, centre, closest point and ray hits) and three frames built on them.
// Instantiated for double and float in Surface.cpp.

#include "foundation/containers/Container.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/SurFoot.h"
#include "math/CSys.h"
#include "math/Range.h"

template <class T>
class Surface : public Element<T> {
 public:
  using Element<T>::bubble;
  using Element<T>::pnts;

  Surface() = default;
  explicit Surface(const Points<T>& store) : Element<T>(store) {}

  // ---- slots added to the element's, in order ----
  virtual void RefreshNewPnt(Points<T>& store) = 0;
  virtual void FlipNorm() {}
  virtual void ShiftEdg(int ih) {}
  virtual void IterEdgAcw(EdgTopo& e) const {}
  virtual EdgTopo CalcEdg(const Container<Element<T>>& elems, int elem, int pA, int pB) const {
    return EdgTopo{-1, 0, 0, -1};
  }
  // The edge of another surface of elems through the same points as e.
  virtual bool CalcIncidEdg(EdgTopo& out, const Container<Element<T>>& elems, const EdgTopo& e) const;
  // The opposite edge of a one-loop, four-edge surface.
  virtual bool CalcOpositeEdg(EdgTopo& out, const EdgTopo& e) const;
  // Points along the edge, then across it.
  virtual Vec2<int> CalcGridCountUV(const EdgTopo& e) const { return Vec2<int>(0, 0); }
  virtual PntTopo CalcGridPT(const EdgTopo& e, int a, int b) const { return PntTopo{-1, -1, 0, 0, 0, 0, 0}; }
  virtual void CalcCenter(Vec3<T>& c) const {}
  virtual bool CalcPntNorm(Vec3<T>& n, const PntTopo& p) const { return CalcSurfNorm(n); }
  virtual bool CalcSurfNorm(Vec3<T>& n) const = 0;
  virtual bool CalcSurfRayI(BRay<T>& r) const = 0;
  virtual bool IteratePnt(SurFoot<T, Vec3<T>>& foot, const Vec3<T>& p, const Range<T>& range) const { return false; }
  virtual bool IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T tol) const { return false; }

  // ---- frames ----
  // Turns the surface until its normal lies within 90 degrees of dir.
  bool AlignNorm(const Vec3<T>& dir);
  // Origin and I from the first edge, K the normal, J = Cross(K, I).
  bool CalcSurfCSys(CSys<T>& cs) const;
  // K towards the viewer along the ray; false when the first edge runs along the ray.
  bool CalcProjCSys(CSys<T>& cs, const BRay<T>& ray) const;
};

// The edge of another surface of elems through the same points as edge e of self, which may be
// any element (a curve lying on a surface edge too).
template <class T>
bool CalcElemIncidEdg(const Element<T>& self, EdgTopo& out, const Container<Element<T>>& elems, const EdgTopo& e);

extern template class Surface<double>;
extern template class Surface<float>;
