#pragma once
// The global options: the preset folder, how distances are written and the viewport buttons.
// GlobalOpt is tag 0 ("Global") of the options tree; UnitsData and PortAxisOpt are its sub-cells.
// AutoParentOpt has the same form and serves three tags of the tree.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "foundation/text/DynamicString.h"

class NumPanel;
class Tag;
struct s_PanGenHelper;

// 0: presets in the plug-in's own folder; 1: in a folder the user chose.
KELBO_ENUM_CELL(ec_PresetPath, 0x5eb6fba8c3aab33ull, 2)

// The tag-list operations every option cell of this file overrides.
#define KELBO_OPTION_CELL_DECL(Class) \
  Class();                            \
  ~Class() override;                  \
  void AllocTags() override;          \
  void DefaultTags() override;        \
  static int StatTagFind(const char* name);

// "System" (ec_DistUnits, 0), "Digits" (IntCell, 2), "KnotDigits" (IntCell, 2).
class UnitsData : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x767938afa0bbfe71ull;  // "UnitsData"
  enum { TAG_SYSTEM = 0, TAG_DIGITS = 1, TAG_KNOT_DIGITS = 2 };
  KELBO_OPTION_CELL_DECL(UnitsData)
  KELBO_CELL_KEYS_DECL()
};

// "PortAxis" (IntCell, 1).
class PortAxisOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xc3880130367866e8ull;  // "PortAxisOpt"
  KELBO_OPTION_CELL_DECL(PortAxisOpt)
  KELBO_CELL_KEYS_DECL()
};

// "Mode" (ec_Suggest, 0): how a document object proposes its parent.
class AutoParentOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x60d3f20fce943fabull;  // "AutoParentOpt"
  enum { TAG_MODE = 0 };
  KELBO_OPTION_CELL_DECL(AutoParentOpt)
  // The auto-parent choice of a panel description; it declares no control in this system.
  static void AddPanel_Choice(NumPanel& panel, s_PanGenHelper& gen);
  KELBO_CELL_KEYS_DECL()
};

class GlobalOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x43b8e31dca93b818ull;  // "GlobalOpt"
  enum {
    TAG_PRESET_PATH_TYPE = 0,
    TAG_PRESET_PATH = 1,
    TAG_UNITS = 2,
    TAG_PICK_PORT_AXIS = 3,
    TAG_BUTTONS_ENABLED = 4,
    TAG_BUTTON_SIZE_PIX = 5,
    TAG_BUTTON_GAP_PIX = 6,
    TAG_BUTTON_CORN_OFFSET_X = 7,
    TAG_BUTTON_CORN_OFFSET_Y = 8,
  };
  static constexpr int TAG_COUNT = 18;
  // Every tag back to its first value, except the preset folder, which stays.
  KELBO_OPTION_CELL_DECL(GlobalOpt)
  KELBO_CELL_KEYS_DECL()

  // The plug-in's presets folder first, then the node's own refresh.
  void Refresh() override;
  // While the presets live in the plug-in's folder, keeps "PresetPath" on that folder's
  // "Presets"; empty when the plug-in's folder is unknown.
  void RefreshPluginPresetPath();
  // Lets the user choose the presets folder; a cancel changes nothing (false).
  bool SetUserPresetPath();

  // The preset folder's tag and text; null / "" when missing.
  Tag* PresetPathTag() const;
  const char* PresetPath() const;

  // A length in the unit system and decimals of the options tree's "Units"; automatic metric
  // units when the tree or its units are missing.
  static void PrintfDist(DynamicString<char>& out, double value);
  // The unit system and decimals PrintfDist prints with.
  static void ReadUnits(ec_DistUnits& unit, int& digits);
  // The tag i of the options tree's "Units" (UnitsData::TAG_SYSTEM ...); null without the tree
  // or its units.
  static Tag* UnitsTag(int i);

 private:
  // Stores text as the preset folder when it differs, and rebuilds the library browser.
  void ChangePresetPath(const char* text);
};

extern const char* const SHAPE_LIBRARY_DIRECTORY_TITLE;
extern const char* const SHAPE_LIBRARY_UPDATED_MESSAGE;
