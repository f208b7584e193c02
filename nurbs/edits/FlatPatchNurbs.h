#pragma once
// The flat patch edit: every picked edge becomes a curve of its own, coincident ends and
// duplicate edges are merged, and each closed region the curves bound in the plane of a view axis
// (with its holes) becomes one flat surface facing along that axis. The result holds the new
// surfaces only. Instantiated for double and float in FlatPatchNurbs.cpp.

#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/MergeNurbs.h"

template <class T>
class FlatPatchNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0xab3a55346e58ab1bull : 0x2edb96e33d8cc63dull;  // "FLATPATCHD" / "FLATPATCHF"

  SSlave<FlatPatchOpt> opt;  // not owned; its defaults serve while empty
  DynamicArray<EdgTopo> etps;  // the picked edges
  Nurbs<T> edgCurs;            // one curve per picked edge
  SObject<MergeNurbs<T>> merged;

  FlatPatchNurbs() = default;
  // The tolerance is kept in the object's own field, which a recorded case stores.
  FlatPatchNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, const FlatPatchOpt& options, T tol);
  ~FlatPatchNurbs() override;

  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  // An EtpsCell, a FlatPatchOpt or a source object.
  SSlave<Cell> Processing(const Cell& message) override;
  void Alloc() override { AllocFlatPatch(this->tol); }
  VaultObj* Vault() const override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::SKEY; }

  void AllocFlatPatch(T tol);
  // The unit facing direction of view axis a: +X, +Y, +Z, -X, -Y, -Z for 0 to 5 (mod 8), else zero.
  static Vec3<T> CalcFacing(int axis);
};

extern template class FlatPatchNurbs<double>;
extern template class FlatPatchNurbs<float>;
