#pragma once
// Helpers of the edit tests: option cells set by tag, a stream round trip of an object (which
// drops its incidence list, as a recorded case's copy does) and small readers of results.

#include <gtest/gtest.h>

#include <vector>

#include "../NurbsFixtures.h"
#include "cells/Cell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "nurbs/edits/EditOpt.h"
#include "plugin/RegisterAllCells.h"

namespace edittest {

// Option tags of enumeration cells are read through the class table.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override { StartupProgramTables(); }
  void TearDown() override { ShutdownCellTables(); }
};

using namespace nurbstest;

inline std::vector<int> Ints(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }

inline void SetTag(HCell& opt, int tag, int v) { *opt.TagAt(tag)->IntM() = v; }

// A copy through the object's stream.
inline Nurbs<double>* StreamCopy(const Nurbs<double>& n) {
  MemBlock m(256);
  {
    MemBlockWriter w(m);
    EXPECT_TRUE(n.Export(w));
  }
  auto* out = new Nurbs<double>();
  MemBlockReader r(m);
  EXPECT_TRUE(out->Import(r, 2018.31));
  return out;
}

inline const BaseCurve<double>& Cur(const Nurbs<double>& n, int i) {
  return static_cast<const BaseCurve<double>&>(*n.elems.items[i]);
}

// The point ids of a curve, each segment's points in order.
inline std::vector<int> CurPnts(const Nurbs<double>& n, int i) {
  std::vector<int> out;
  const BaseCurve<double>& c = Cur(n, i);
  for (int j = 0; j < c.SegCount(); ++j)
    for (int q = 0; q < c.Seg().items[j]->Count(); ++q) out.push_back(c.Seg().items[j]->Pnt(q));
  return out;
}

// Segment j of curve i runs from its start to its end point id.
inline std::pair<int, int> SegEnds(const Nurbs<double>& n, int i, int j) {
  const BaseSegment<double>& s = *Cur(n, i).Seg().items[j];
  return {s.Pnt(0), s.Pnt(s.Count() - 1)};
}

}  // namespace edittest
