#pragma once
// The global options: the preset folder, how distances are written and the viewport buttons.
// GlobalOpt is tag 0 ("Global") of the options tree; UnitsData and PortAxisOpt are its sub-cells.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"

// 0: presets in the plug-in's own folder; 1: in a folder the user chose.
KELBO_ENUM_CELL(ec_PresetPath, 0x5eb6fba8c3aab33ull, 2)

// "System" (ec_DistUnits, 0), "Digits" (IntCell, 2), "KnotDigits" (IntCell, 2).
class UnitsData : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x767938afa0bbfe71ull;  // "UnitsData"
  enum { TAG_SYSTEM = 0, TAG_DIGITS = 1, TAG_KNOT_DIGITS = 2 };
  UnitsData();
  ~UnitsData() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};

// "PortAxis" (IntCell, 1).
class PortAxisOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xc3880130367866e8ull;  // "PortAxisOpt"
  PortAxisOpt();
  ~PortAxisOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};

class GlobalOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x43b8e31dca93b818ull;  // "GlobalOpt"
  enum { TAG_PRESET_PATH_TYPE = 0, TAG_PRESET_PATH = 1, TAG_UNITS = 2, TAG_PICK_PORT_AXIS = 3 };
  GlobalOpt();
  ~GlobalOpt() override;
  void AllocTags() override;
  // Every tag back to its first value, except the preset folder, which stays.
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};

