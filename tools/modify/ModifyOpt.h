#pragma once
// The option cell of the move, rotate, scale, mirror and drag tools (the options' "Modify"), and
// the enumeration cells of its choices.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"

class Tag;
class ec_SegFull;

// Ten tags: the drag's "DragMode" (ec_SelMode), "DragRefine" (ec_DragRefine), "DragCtrl"
// (ec_DragCtrl) and "DragShowDim"; the move's "MoveShowDist", the rotation's "RotShowAng", the
// scale's "ScaleType" (ec_ScaleType), "ScaleShowRatio" and "ScaleShowDist"; the mirror's
// "MirrorClone".
class ModifyOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xe9fa197451acbec1ull;
  enum {
    TAG_DRAG_MODE,
    TAG_DRAG_REFINE,
    TAG_DRAG_CTRL,
    TAG_DRAG_SHOW_DIM,
    TAG_MOVE_SHOW_DIST,
    TAG_ROT_SHOW_ANG,
    TAG_SCALE_TYPE,
    TAG_SCALE_SHOW_RATIO,
    TAG_SCALE_SHOW_DIST,
    TAG_MIRROR_CLONE,
    TAG_COUNT
  };

  ModifyOpt();
  ~ModifyOpt() override;
  // Nothing when the cell holds its ten tags already.
  void AllocTags() override;
  // From "MirrorClone" back to "DragMode".
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // The index of the tag named exactly name, else -1; scratch is not used.
  static int StatTagFind727(const char* name, int& scratch);
};

// Tag i of the options' "Modify"; null without the options or the tag.
Tag* ModifyOptTag(int i);
// The options tree's "ModifySegFull": how copies share a move or turn; "Segment" without it.
const ec_SegFull& ModifySegFull();

// Choices of "DragMode": 0 "Point", 1 "Edge", 2 "Surface".
KELBO_ENUM_CELL(ec_SelMode, 0x71e7fb38dd9da6aaull, 3)
// "DragRefine": 0 "Single", 1 "Dual".
KELBO_ENUM_CELL(ec_DragRefine, 0xfa09e55203c0a468ull, 2)
// "DragCtrl": 0 "perp", 1 "tan", 2 "ortho X", 3 "ortho Y", 4 "ortho Z".
KELBO_ENUM_CELL(ec_DragCtrl, 0x5ef031da3abc744cull, 5)
// "ScaleType": 0 "1D", 1 "2D", 2 "3D".
KELBO_ENUM_CELL(ec_ScaleType, 0xb007f63a23505662ull, 3)
