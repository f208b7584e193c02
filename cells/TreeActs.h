#pragma once
// Action cells that hand a tree from one part of the system to another as a message: given a
// node through Processing, they keep a deep copy of its tree as their child, which the receiver
// takes (adding it, or replacing something with it).

#include "cells/CellDecl.h"
#include "cells/HCell.h"

class HCell_AddChild_Act : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x11c7b8f10ee5783full;  // "HCell_AddChild_Act"
  SSlave<Cell> Processing(const Cell& cell) override;
  KELBO_CELL_KEYS_DECL()
};

class HCell_Replace_Act : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xdfec713c82da2b15ull;  // "HCell_Replace_Act"
  SSlave<Cell> Processing(const Cell& cell) override;
  KELBO_CELL_KEYS_DECL()
};

