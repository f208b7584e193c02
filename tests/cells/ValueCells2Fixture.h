#pragma once
// The class table with the test nodes and the geometric, enumeration, parameter and list cells.

#include "CellTestNodes.h"
#include "cells/RegisterValueCells2.h"
#include "cells/VecCells.h"

namespace celltest {

inline void StartupWithValueCells2() {
  StartupWithTestCells();
  if (!Cell::FindCellDesc(Vec2DCell::SKEY)) RegisterValueCells2();
}

}  // namespace celltest
