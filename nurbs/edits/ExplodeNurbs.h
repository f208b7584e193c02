#pragma once
// The explode edit: curves cut into separate curves at their joints (how many pieces depends on
// ec_ExplCurTo), surfaces given their own copies of the points they share, either for every
// element of the chosen kinds or only along picked edges, where a picked surface edge becomes a
// seam and the other shared edges stay welded. ExplRemap adds the bookkeeping of point copies to
// the point remapping. Instantiated for double and float in ExplodeNurbs.cpp.

#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "geometry/Remap.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/ExplCurTo.h"

template <class T>
class BaseCurve;

template <class T>
class ExplRemap : public Remap<T> {
 public:
  DynamicArray<int> copies;      // per source point: how many new points were made from it
  DynamicArray<int> topoNewPnt;  // per source incidence: its new point, -1 none
  DynamicArray<int> newPntSrc;   // per new point in creation order: the source point it copies
  DynamicArray<int> posTopo;     // per result control point position: its source incidence, -1 none

  ExplRemap(Points<T>& target, const Points<T>& source);
  // A new point copying source point p; returns its number.
  int AddNewPnt(int p);
  // Creates the new points in the target and re-points every result element.
  void RemapExplPnts(Container<Element<T>>& elems);
};

template <class T>
class ExplodeNurbs : public EtpNurbs<T> {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0x749ee8a0c04116b7ull : 0xf17f2b7793957b91ull;  // "EXPLNURBD" / "EXPLNURBF"

  SSlave<ExplodeOpt> opt;             // shared, not owned; its defaults serve while empty
  SObject<ExplRemap<T>> remap;        // the last run's, kept for drawing

  ExplodeNurbs() = default;
  // Every edge of the kinds the options choose (curves for "ExplCur", surfaces for "ExplSur").
  ExplodeNurbs(const Nurbs<T>& source, const ExplodeOpt& options, T tolerance);
  ExplodeNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, const ExplodeOpt& options, T tolerance);
  ~ExplodeNurbs() override;

  unsigned long long BaseCellSKey() const override { return EtpNurbs<T>::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  // An ExplodeOpt becomes the options; anything else goes to the edge edit.
  SSlave<Cell> Processing(const Cell& message) override;
  // A source without its incidence list gets it first; then the edge states and the explode.
  void Alloc() override;
  // Every split source point with its number of copies above it.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EtpNurbs<T>::SKEY; }

  void AllocExplode();
  int ExplodeSur(ExplRemap<T>& rm, int elem, int step);
  void ExplodeSurPnt(ExplRemap<T>& rm, int p);
  // The element kinds the options choose.
  static f_ElemType CalcKinds(const ExplodeOpt* options);
};

// Appends the pieces of one curve (source element elem with its edge states) to result; returns
// (first result index, number of pieces). A null remap records no position incidences and leaves
// the pieces' points as source ids (the merge edit remaps them itself).
template <class T>
Interval1D ExplodeCurveFnc(Nurbs<T>& result, DynamicArray<EdgTopo>& outEdges, ExplRemap<T>* rm,
                           const BaseCurve<T>& curve, int elem, const DynamicArray<EtpI>& states, int cutTo, int step);
// Assigns the new points of one piece whose position incidences start at posStart.
template <class T>
void ExplodeCurPtRemapNewPntsFnc(ExplRemap<T>& rm, const BaseCurve<T>& piece, int posStart, bool closed);

extern template class ExplRemap<double>;
extern template class ExplRemap<float>;
extern template class ExplodeNurbs<double>;
extern template class ExplodeNurbs<float>;
