#pragma once
// The soften edit: picked shared edges between surfaces made tangent-continuous. At every control
// point of a picked edge the surface normals of both sides decide one target normal; the
// changeable (grid) surfaces then move the control points beside the edge, first along it, then
// across it, so that they leave the edge inside the target tangent plane. The result holds a copy
// of every element touching a point of a picked edge. Double precision only; it answers with the
// cell identity of EditNurbs<double>.

#include <cstdint>

#include "foundation/containers/SMaster.h"
#include "math/Vec.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/RefDataCell.h"

// The normals met at one point of a picked edge, and the target normal they decide.
template <class T>
struct ShPntNorm {
  int32_t pnt = -1;     // in the source store
  int32_t softN = 0;    // normals from softened sides
  int32_t keepN = 0;    // normals from kept sides
  Vec3<T> softSum;
  Vec3<T> keepSum;
  Vec3<T> norm;         // zero until evaluated, and where no side is softened

  // The kept sides' plain mean, else the softened sides'; nothing without a softened side.
  void Eval();
};

// One result element: whether it is softened, its source and its result index.
struct SoftElem {
  bool soft = false;
  int32_t srcI = -1;
  int32_t newI = -1;
};

template <class T>
class SoftNurbs : public EditNurbs<T> {
 public:
  SSlave<SoftOpt> opt;  // not owned; its defaults serve while empty
  DynamicArray<ShEdg<T>> edgs;
  DynamicArray<int> pntMap;  // per source point its normal record, -1 none
  DynamicArray<ShPntNorm<T>> norms;
  DynamicArray<int> elemMap;  // per source element its result index, -1 none
  DynamicArray<SoftElem> softElems;

  SoftNurbs() = default;
  SoftNurbs(const Nurbs<T>& source, const DynamicArray<ShEdg<T>>& edges, const SoftOpt& options);
  ~SoftNurbs() override;

  // Normals, result elements, both phases, then the points and the UV-map names.
  void Alloc() override;
  // Target normals, softened elements with their centres, cross tangents and weights by option.
  void Draw(BaseViewport<T>& vp) const override;

  void AllocNormals();
  void AllocNewElem();
  // Tangents along the edges: the second and second-to-last points of qualifying edges.
  void SoftenPhase1();
  // Tangents across the edges: the first inner row of every side of a softened grid surface.
  void SoftenPhase2();

 private:
  // A picked edge names an existing edge of a source element.
  bool IsEdgUsable(const EdgTopo& e) const;
  // The record of a point, or null.
  const ShPntNorm<T>* Norm(int pnt) const;
};

extern template struct ShPntNorm<double>;
extern template class SoftNurbs<double>;
