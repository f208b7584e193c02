#pragma once
// The option cells of the wall, floor, window and window-and-door tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"
#include "foundation/text/DynamicString.h"

class NumPanel;
class Wrap;

// How an opening finds the wall's depth: 0 "off", 1 "auto" (measured through the wall), 2 "user".
KELBO_ENUM_CELL(ec_DrillMode, 0xa74451f17e7e9a4dull, 3)

// The wall's settings: "CustSurf" (side surfaces on), "RightSurf" and "LeftSurf" (their names),
// "Side" (ec_LRC: 0 left, 1 right, 2 centre), "Width" (a PopupDistSize1D holding the width),
// "HeightType" (ec_2D3D) and "Height" (both option tags), and the chain's display switches
// "ShowId", "ShowDist" and "ShowAng".
class WallObjOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xd2759aa880e8a15ull;
  enum {
    TAG_CUST_SURF,
    TAG_RIGHT_SURF,
    TAG_LEFT_SURF,
    TAG_SIDE,
    TAG_WIDTH,
    TAG_HEIGHT_TYPE,
    TAG_HEIGHT,
    TAG_SHOW_ID,
    TAG_SHOW_DIST,
    TAG_SHOW_ANG,
    TAG_COUNT
  };
  WallObjOpt();
  ~WallObjOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  static int StatTagFind(const char* name);
  KELBO_CELL_KEYS_DECL()

  // The left (right) surface name: the stored one when it is not empty, else "Left Wall"
  // ("Right Wall").
  void CalcLeftSurf(DynamicString<char>& out) const;
  void CalcRightSurf(DynamicString<char>& out) const;
};

// Where a floor slab lies: 0 "Floor" (the source's low end), 1 "Ceiling" (its high end).
KELBO_ENUM_CELL(ec_FloorMode, 0xac21933b443f24e3ull, 2)

// The floor's settings: "Mode" (ec_FloorMode), "Reduce", "Offset", "Count" (the slabs), "Mode2D3D",
// "Thickness" and "ShowDim".
KELBO_TAG_ROWS_OPT_CELL(FloorObjOpt, 0x2d367f4d828be8c3ull, TAG_MODE, TAG_REDUCE, TAG_OFFSET, TAG_SLABS,
                        TAG_MODE_2D3D, TAG_THICKNESS, TAG_SHOW_DIM)
// The window's settings: "Name", "DrillMode", "DrillDepth", "Offset", the rectangle "Size" (a
// PopupRectToolSize), "ShowDim" and the geometry settings "Preset" (a PopupWindowOpt).
KELBO_TAG_ROWS_OPT_CELL(WindowObjOpt, 0x8a6bab3b7ce0ea7dull, TAG_NAME, TAG_DRILL_MODE, TAG_DRILL_DEPTH, TAG_OFFSET,
                        TAG_SIZE, TAG_SHOW_DIM, TAG_PRESET)
// The window-and-door settings: the rectangle's "Mode" (ec_TRectMode) and "OrientHV" (ec_HV),
// "DrillMode", "DrillDepth", the rectangle "Size" (a PopupRectToolSize), "ShowDim", and per layer
// of up to three stacked library shapes "Enabled<i>", "View<i>" (a WinDoorView choosing the
// shape), "Offset<i>" and "Rot<i>" (quarter turns).
KELBO_TAG_ROWS_OPT_CELL(WinDoorObjOpt, 0xf8c02e4255c43df4ull, TAG_MODE, TAG_ORIENT_HV, TAG_DRILL_MODE, TAG_DRILL_DEPTH,
                        TAG_SIZE, TAG_SHOW_DIM, TAG_ENABLED0, TAG_VIEW0, TAG_OFFSET0, TAG_ROT0, TAG_ENABLED1,
                        TAG_VIEW1, TAG_OFFSET1, TAG_ROT1, TAG_ENABLED2, TAG_VIEW2, TAG_OFFSET2, TAG_ROT2)

class Tag;
// Tag i of the options' "Wall"; null without the options or the tag.
Tag* WallOptTag(int i);
// The options' "Wall" itself; null without it.
WallObjOpt* WallOpt();
// Tag i of the options' "Floor"; null without the options or the tag.
Tag* FloorOptTag(int i);
// The "Mode" of the options' auto-parent child of that name (how a new object picks its
// parent); 0 without it.
int AutoParentMode(const char* child);
// Whether node may be the parent of an object that picks by that child: any under mode 0, else
// only a node that holds an object.
bool IsAutoParentValid(const char* child, const Wrap* node);
// The object's panel on its roots (the object, the options' "PickAutoParent" and the options
// tree), then initialised from the static description; nothing without a panel.
void IniAutoParentPanel(HCell& obj, NumPanel* pan, NumPanel& description);
