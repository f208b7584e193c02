#pragma once
// The option cells of the stairs, railings and fences.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

// How a drawn chain becomes a railing's path ("Mode": ec_LineType) and what its guides show.
KELBO_TAG_ROWS_OPT_CELL(LineRailingOpt, 0x54d09fd69f8882b3ull, TAG_MODE, TAG_SHOW_DIST, TAG_SHOW_ANG, TAG_SHOW_WGHT)
// The fence settings: the step snapping of the chain input (the last two rewritten by every
// build), the panel and column shapes with their switches and heights, and three display flags.
class FenceObjOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x9345e1f531eca9d6ull;
  enum {
    TAG_FENCE_STEP, TAG_FENCE_STEP_DIST, TAG_FENCE_STEP_OFFSET, TAG_ENABLED_FEN, TAG_HEIGHT_FEN, TAG_FEN_VIEW,
    TAG_ENABLED_COL, TAG_HEIGHT_COL, TAG_COL_VIEW, TAG_SHOW_ID, TAG_SHOW_DIST, TAG_SHOW_ANG, TAG_COUNT
  };
  FenceObjOpt();
  ~FenceObjOpt() override;
  void AllocTags() override;
  // The views' tags are marked only when their library type had to be set again.
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
  static int StatTagFind(const char* name);
  static int StatTagFind683(const char* name, int&) { return StatTagFind(name); }
};
