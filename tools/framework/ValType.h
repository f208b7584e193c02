#pragma once
// The value type of a handle value: what the value is (a plain number such as a weight, a
// distance such as a radius, or an angle), how a drag edits it and how it is limited. Tools set
// it when they make their handles; the handle reads the three tags when it formats, steps and
// limits the value.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"

// How a drag edits the value: 0 directly on every drag without snapping, 1 only while shift is
// held, any other value the drag snaps and moves the handle.
KELBO_ENUM_CELL(ec_ValAdjust, 0xa6c23a2d6d185abbull, 2)
// The limit of a handle value ("Range" of ValType): 0 none, 1 not below 0, 2 not above 0, 3
// between the handle's minimum and maximum.
KELBO_ENUM_CELL(ec_ValRange, 0xe56a9b61c2c4c220ull, 4)

class ValType : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x906d0217d9b297c3ull;  // "ValType"
  enum { TAG_TYPE = 0, TAG_ADJUST = 1, TAG_RANGE = 2 };
  // Values of "Type".
  enum { TYPE_NUMBER = 0, TYPE_DIST = 1, TYPE_ANGLE = 2 };

  ValType();
  ~ValType() override;
  void AllocTags() override;
  // Only "Range" has a default (0); "Type" and "Adjust" keep their values.
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // Type 0 (weight), 1 (radius) or 2 (angle) with Adjust a and Range 1, 1 or 0; each tag dirty.
  void SetWeightDirt(int a) { SetDirt(TYPE_NUMBER, a, 1); }
  void SetRadiusDirt(int a) { SetDirt(TYPE_DIST, a, 1); }
  void SetAngleDirt(int a) { SetDirt(TYPE_ANGLE, a, 0); }
  // All three -1.
  void ResetDirt() { SetDirt(-1, -1, -1); }
  // The three tags as given, each dirty.
  void SetDirt(int type, int adjust, int range);
};
