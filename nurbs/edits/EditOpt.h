#pragma once
// The option cells of the edit, detail and patch tools, and the polygon-or-instance choice.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"
#include "cells/TagValue.h"

// Library shapes placed as 0 polygons or 1 shape instances.
KELBO_ENUM_CELL(ec_PolInst, 0xc45e9e80be14e8bcull, 2)
// The join's tolerance kind: 0 the default tolerance, 1 the custom one.
KELBO_ENUM_CELL(ec_MergeThresh, 0xd6befc854f4807e3ull, 2)
// What the terrain patch fits to: 0 the layer's points, 1 the top of its objects.
KELBO_ENUM_CELL(ec_TerProjMode, 0x5ab1b09ae767c24full, 2)

// The join tools' options: which kinds take part, which stages run, and with what tolerance.
class JoinOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x26d6d6ae934f4360ull;
  enum {
    TAG_MERGE_PNT,
    TAG_THRESH_TYPE,
    TAG_THRESH_CUSTOM,
    TAG_JOIN_CUR,
    TAG_MERGE_CUR_SEG,
    TAG_INT_CUR,
    TAG_JOIN_SUR,
    TAG_MERGE_SUR,
    TAG_COUNT
  };
  // 1e-5 as a single-precision value widened to double, as the join always used it.
  static constexpr double DEFAULT_THRESH = double(1e-5f);

  JoinOpt();
  ~JoinOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  // The custom tolerance when chosen and above 0, else DEFAULT_THRESH.
  double CalcThresh() const;
  // CalcThresh() copied into one static double, whose address the panels show.
  const double* CalcThreshMP() const;
  KELBO_CELL_KEYS_DECL()
};

// The explode tools' options: which kinds take part and how curves are cut (ec_ExplCurTo).
class ExplodeOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xa95ab2d4ae683cdull;
  enum { TAG_EXPL_CUR, TAG_EXPL_CUR_TO, TAG_EXPL_SUR, TAG_COUNT };

  ExplodeOpt();
  ~ExplodeOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};


// The refine tool's options: the reduction tolerance, knot normalising and what is drawn.
KELBO_TAG_ROWS_OPT_CELL(RefineOpt, 0xafd8ee6fdc876394ull, TAG_REDUCE_TOL, TAG_NORM_KNOT, TAG_SHOW_CP,
                        TAG_SHOW_KNOT_VAL)
// The patch tool's options; the patch edit reads "Closed" only.
KELBO_TAG_ROWS_OPT_CELL(PatchOpt, 0xe7299507bb405800ull, TAG_CLOSED, TAG_CUR_SEG, TAG_SURF_EDG, TAG_OPEN_EDG,
                        TAG_REM_CUR, TAG_SHOW_INDEX, TAG_SHOW_ORIENT, TAG_SHOW_KNOT_VAL)
// The flat patch tool's options: holes, the view axis of the plane, removal of the picked curves.
KELBO_TAG_ROWS_OPT_CELL(FlatPatchOpt, 0xfd385fbb4cb781bcull, TAG_HOLES, TAG_AXIS, TAG_SHOW_INDEX, TAG_REM_CUR)
// The terrain patch's options: what it fits to, the control counts across and up the view, and
// what is drawn. A count below 2 is taken as 2 where it is used.
KELBO_TAG_ROWS_OPT_CELL(TerPatchOpt, 0x629571ca0957060dull, TAG_MODE, TAG_COUNT_U, TAG_COUNT_V, TAG_SHOW_PNT,
                        TAG_SHOW_ISO)
// The soft tool's options: weights reset, and what is drawn.
KELBO_TAG_ROWS_OPT_CELL(SoftOpt, 0xe0cda554430a3c22ull, TAG_RESET_WGHT, TAG_SHOW_NORM, TAG_SHOW_TAN, TAG_SHOW_WGHT)
// The offset tool's options; the tool keeps them in the tree and reads none.
KELBO_TAG_ROWS_OPT_CELL(OffsetOpt, 0xa32f909ff60d6daeull, TAG_AXIS)
// The round tool's options: fillet, chamfer or blend (ec_RoundMode), the smallest angle in radians
// worth rounding, and what is drawn.
KELBO_TAG_ROWS_OPT_CELL(RoundObjOpt, 0x7105840fd6497248ull, TAG_MODE, TAG_ANGLE_THRESH, TAG_SHOW_HND,
                        TAG_SHOW_RADIUS)
// The surface extrusion's options: grouping of touching surfaces, the thickness mode (0 auto,
// 1 yes, 2 no; wrapped when used) and what is shown.
KELBO_TAG_ROWS_OPT_CELL(ExtrudeOpt, 0x69717645f7c58f6dull, TAG_GROUPING, TAG_THICKNESS, TAG_AUTO_SURF, TAG_SHOW_HND,
                        TAG_SHOW_DIM)
