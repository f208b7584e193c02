#pragma once
// The option cells of the wall, floor, window and window-and-door tools.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"
#include "foundation/text/DynamicString.h"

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

KELBO_OPT_CELL(FloorObjOpt, 0x2d367f4d828be8c3ull, HCell)
KELBO_OPT_CELL(WindowObjOpt, 0x8a6bab3b7ce0ea7dull, HCell)
KELBO_OPT_CELL(WinDoorObjOpt, 0xf8c02e4255c43df4ull, HCell)

class Tag;
// Tag i of the options' "Wall"; null without the options or the tag.
Tag* WallOptTag(int i);
// The options' "Wall" itself; null without it.
WallObjOpt* WallOpt();
