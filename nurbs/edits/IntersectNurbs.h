#pragma once
// The intersect edit: picked curve segments are broken where they cross each other (and where a
// curve crosses itself), so that a later merge and join can connect curves at their crossings.
// Surfaces among the edges are copied unchanged. The tolerance lives in the object's tolerance
// field. Instantiated for double and float in IntersectNurbs.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/Index.h"
#include "geometry/curves/CutCurve.h"
#include "nurbs/edits/EditNurbs.h"

template <class T>
class IntersectNurbs : public EtpNurbs<T> {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0x49309a4a74803d77ull : 0xccd1599d27545051ull;  // "INURBD" / "INURBF"
  // The base key the registry has always given this class: the explode's.
  static constexpr unsigned long long BASE_SKEY =
      sizeof(T) == sizeof(double) ? 0x749ee8a0c04116b7ull : 0xf17f2b7793957b91ull;

  Container<CutCurve<T>> cutCurs;  // per source element: curves with edge states only
  Container<Index> cuts;           // the crossing records of the cutting kernel

  IntersectNurbs() = default;
  IntersectNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, T tol);
  ~IntersectNurbs() override;

  unsigned long long BaseCellSKey() const override { return BASE_SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  // A source without its incidence list gets it first; then the edge states and the intersect.
  void Alloc() override;
  // A cross at every cut inside its segment.
  void Draw(BaseViewport<T>& vp) const override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return BASE_SKEY; }

  void AllocIntersect();
};

extern template class IntersectNurbs<double>;
extern template class IntersectNurbs<float>;
