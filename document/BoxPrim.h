#pragma once
// The box variants: 0 box, 1 pyramid, 2 a 2D library shape extruded by the depth, 3 a 3D library
// shape; -1 when none.

#include "cells/EnumCells.h"

class ec_BoxPrim : public EnumICell {
 public:
  static constexpr unsigned long long SKEY = 0xd9861f4b628dd5afull;  // "ec_BoxPrim"
  static constexpr int COUNT = 4;
  KELBO_ENUM_CELL_DECL(ec_BoxPrim)
  // A kind of an older box stream, handed to the kind's new place, gives its value.
  SSlave<Cell> Processing(const Cell& message) override;
};
