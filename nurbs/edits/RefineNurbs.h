#pragma once
// The refine edit: knots inserted into and removed from picked edges (curve segments, flat
// surface boundary segments and grid surface sides), zone by zone as the refine tool collected
// them. The result holds a refined copy of every touched element, neighbouring edges refined
// together welded through their new points. Instantiated for double and float in RefineNurbs.cpp.

#include "foundation/containers/SMaster.h"
#include "math/IntervalArr.h"
#include "math/Vec.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/RefDataCell.h"

template <class T>
class BKnot;

template <class T>
class RefineNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0x153188bc2d8fcf03ull : 0x90d04b6b7e5ba225ull;  // "REFINENURBD" / "REFINENURBF"

  SSlave<RefineOpt> opt;     // not owned; its defaults serve while empty
  RefDataCell<T> data;       // the edit's own copy
  DynamicArray<int> elemMap;  // per source element its refined copy; touched elements only

  RefineNurbs() = default;
  RefineNurbs(const Nurbs<T>& source, const RefDataCell<T>& data, const RefineOpt& options);
  ~RefineNurbs() override;

  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  // A refine data cell of this precision, a RefineOpt or a source object.
  SSlave<Cell> Processing(const Cell& message) override;
  void Alloc() override;
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::SKEY; }

  // edge: the picked edge with its element index in this object; picked: as picked.
  void RefineCurSeg(const EdgTopo& edge, const EdgTopo& picked, const IntervalArr<T>& knots,
                    const IntervalArr<int>& removals);
  void RefineFSurEdg(const EdgTopo& edge, const EdgTopo& picked, const IntervalArr<T>& knots,
                     const IntervalArr<int>& removals);
  void RefineGSurEdg(const EdgTopo& edge, const EdgTopo& picked, const IntervalArr<T>& knots,
                     const IntervalArr<int>& removals);
  static DynamicArray<T>& ReAllocKnotBuff(const IntervalArr<T>& knots, const BKnot<T>& knot, bool reversed);
  // Indices outside before's knot vector are left out: no knot of current answers them.
  static DynamicArray<int>& ReAllocKnotIBuff(const IntervalArr<int>& removals, const BKnot<T>& current,
                                             const BKnot<T>& before, bool reversed);

  // The calling thread's scratch arrays; grown to what is needed, never shrunk.
  static DynamicArray<Vec2<bool>>& RefinedBuffM();
  static DynamicArray<T>& KnotBuffM();
  static DynamicArray<int>& KnotIBuffM();

 private:
  // A picked edge the current source and data can serve.
  bool IsEdgUsable(const EdgTopo& e) const;
};

extern template class RefineNurbs<double>;
extern template class RefineNurbs<float>;
