#pragma once
// The data the refine and soft tools hand to their edits: refine zones (picked edges with the
// knots to insert and the knot indices to remove) and softened shared edges.
// RefDataCell is instantiated for double and float in RefDataCell.cpp.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "geometry/surfaces/PntTopo.h"

// One refine zone: its runs in the edge, knot value and knot index arrays.
struct RefEdg {
  Interval1D edgs;
  Interval1D knots;
  Interval1D knotsI;
};
static_assert(sizeof(RefEdg) == 24, "three runs of two int32 words");

template <class T>
class RefDataCell : public Cell {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0xbd0db45a1a8d6ab7ull : 0x38ec778d49590791ull;  // "REFDATAD" / "REFDATAF"

  DynamicArray<RefEdg> zones;
  DynamicArray<EdgTopo> edgs;  // the picked edges of all zones, zone after zone
  DynamicArray<T> knots;       // values to insert, zone after zone
  DynamicArray<int> knotsI;    // indices of knots to remove, zone after zone

  ~RefDataCell() override;
  void Copy(const Cell& other) override;
  bool Export(MemBlockWriter& writer) const override;
  // All four arrays, each zone's runs inside them; otherwise false with the cell left empty.
  bool Import(MemBlockReader& reader, double version) override;
  unsigned long long BaseCellSKey() const override { return Cell::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return Cell::SKEY; }

  // Room for the given numbers of zones, edges, values and indices.
  void AllocMem(int nZones, int nEdgs, int nKnots, int nKnotsI);
  void Reset();
  // Zone z's three runs lie inside their arrays.
  bool IsZoneValid(int z) const;
};

// One picked shared edge of the soft tool: which sides may change, and the two element edges.
template <class T>
struct ShEdg {
  bool soft0 = false;
  bool soft1 = false;
  EdgTopo etp0;
  EdgTopo etp1;
};

extern template class RefDataCell<double>;
extern template class RefDataCell<float>;
