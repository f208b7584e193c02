#pragma once
// The snap options cell, child 1 ("SnapData") of the options tree: snap and selection radii in
// pixels, how handle values drag, the work-plane mode and corner, the grid, angle snapping and
// the snap switches shown in tool panels. Readers reach its tags by the indices below.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"

// An angle preset index, 0 to 3.
KELBO_ENUM_CELL(ec_SnapAngle, 0x75faff620b96928cull, 4)
// The work-plane mode: 0 Off, 1 Auto, 2 Fix.
KELBO_ENUM_CELL(ec_UcsMode, 0x5f7c59f8495a8726ull, 3)
// The corner of a picked polygon that becomes the work plane's origin: 0 left down, 1 right down,
// 2 right up, 3 left up.
KELBO_ENUM_CELL(ec_Corn4, 0x990aa619f33ee71full, 4)

// Texts of the tool panels' snap section and of the snap panel.
extern const char* const ec_UcsMode_Names[3];
extern const char* const ec_UcsMode_SnapNames[3];
extern const char* const ec_Corn4_Names[4];
extern const char* const ec_Corn4_SnapNames[4];

class SnapOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x42620945e1f9e88cull;  // "SnapOpt"
  static constexpr int TAG_COUNT = 25;
  enum {
    TAG_SNAP_PIX = 0,
    TAG_GRIP_PIX = 1,
    TAG_SEL_PIX = 2,
    TAG_DELTA_SENS = 3,
    TAG_DELTA_WEIGHT_PREC = 4,
    TAG_DELTA_ANGLE_PREC = 5,
    TAG_HOVER = 6,
    TAG_MODE = 7,
    TAG_CORNER = 8,
    TAG_UCS_RUL = 9,
    TAG_GRID = 10,
    TAG_GRID_UNIT = 11,
    TAG_ANGLE_CTRL = 12,
    TAG_ANGLE_VAL = 13,
    TAG_ANGLE_MODE = 14,
    TAG_SURF = 15,
    TAG_EDG = 16,
    TAG_PNT = 17,
    TAG_PERP = 18,
    TAG_TAN = 19,
    TAG_INT = 20,
    TAG_PIVOT = 21,
    TAG_CENT = 22,
    TAG_RUL = 23,
    TAG_RUL_DIV = 24,
  };
  // The snap-kind bits of CalcSnapMask.
  static constexpr uint32_t MASK_SURF = 0x1000, MASK_EDG = 0x4000, MASK_PNT = 0x8000, MASK_PIVOT = 0x10000;

  SnapOpt();
  ~SnapOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // The snap kinds of the Pivot, Surf, Edg and Pnt switches.
  uint32_t CalcSnapMask() const;
  // After a load: a mode or corner outside its values, a drag divisor below 1 and decimal counts
  // outside 0 to 9 would make later reads unsafe; they return to safe values.
  void Repair();
  // The index of the tag named exactly name, or -1; scratch is not used.
  static int StatTagFind261(const char* name, int& scratch);

  // Values of the options tree's snap options; fallback when the tree, the tag or a value of
  // that kind is missing. Integers are read from integer and enumeration cells.
  static int OptInt(int tag, int fallback);
  static bool OptBool(int tag, bool fallback);
  static double OptDbl(int tag, double fallback);
  // Marks the tree's snap option tag dirty and stores v (integer, enumeration or switch, v != 0);
  // false when the tree or the tag is missing or holds another kind of value.
  static bool OptSet(int tag, int v);

 private:
  bool IsOn(int tag) const;
};
