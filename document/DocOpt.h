#pragma once
// The option cells of the document objects held by the options tree, and the suggest method with which an object proposes its parent.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"

// How a parent is suggested: 0 the current one kept, 1 the selected node, 2 the node under the mouse.
// Made by the class table it reads -1 (unset); constructed directly it starts at the given value.
class ec_Suggest : public EnumICell {
 public:
  static constexpr unsigned long long SKEY = 0xbddab4ec934467d9ull;
  static constexpr int COUNT = 3;
  explicit ec_Suggest(int v = 0) { value = v; }
  ec_Suggest(const ec_Suggest& other) : EnumICell(other) { value = other.value; }
  KELBO_ENUM_CELL_DECL(ec_Suggest)
};
KELBO_OPT_CELL(DocObjData, 0xf317f3c3446bf42bull, HCell)
KELBO_OPT_CELL(BoolObjOpt, 0xb132622c912f5f54ull, HCell)
