#pragma once
// Library views: the option cells through which objects choose one file of a shape library.
// Only derived views are made; the registry gives no plain LibView.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

class LibView : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x89fe5c5dc985a1e5ull;  // "LibView"
  ~LibView() override;
  KELBO_CELL_KEYS_DECL()
};

// The view of the add-to-library utility.
KELBO_OPT_CELL(AddLibView, 0x6ecb2a1fbfbee7daull, LibView)
