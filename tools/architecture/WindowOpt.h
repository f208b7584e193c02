#pragma once
// The window's geometry settings: the frame shape (panes and top), the whole set with the
// derived values the window's geometry reads, its preset form, the window size presets and the
// enumeration cells of these settings (with the profile tool's handle placement).

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"
#include "foundation/containers/DynamicArray.h"
#include "math/Vec.h"
#include "options/PresetPopup.h"
#include "tools/construction/RectToolSize.h"

// What the window is built as: 0 "Curves", 1 "Polygons", 2 "Nurbs".
KELBO_ENUM_CELL(ec_WinGeom, 0x1da1602b1fcc5800ull, 3)
// Where a depth is measured from: 0 "Window", 1 "Wall".
KELBO_ENUM_CELL(ec_WinAlign, 0x1c28c90a05e777aeull, 2)
// The window's top: 0 "Flat", 1 "Triangle", 2 "Arch", 3 "Triangle Right", 4 "Triangle Left",
// 5 "Arch Right", 6 "Arch Left".
KELBO_ENUM_CELL(ec_WindowTopType, 0x43b02ec74f8209faull, 7)
// The profile tool's handle placement: 0 "Segment Ends", 1 "Corner Ends", 2 "Rail Ends".
KELBO_ENUM_CELL(ec_ProfHndPlace, 0xac7c8580498468f0ull, 3)

extern const char* const ec_WinGeom_Names[3];
extern const char* const ec_WinAlign_Names[2];
extern const char* const ec_WindowTopType_Names[7];
extern const char* const ec_ProfHndPlace_Names[3];

// The top types by value.
enum : int {
  kWinTopFlat = 0,
  kWinTopTriangle = 1,
  kWinTopArch = 2,
  kWinTopTriangleRight = 3,
  kWinTopTriangleLeft = 4,
  kWinTopArchRight = 5,
  kWinTopArchLeft = 6,
};

// Panes and top: rows "HCount", columns "VCount", "TopType" and its slope "TopSlope" (radians).
KELBO_TAG_ROWS_OPT_CELL(WindowShapeOpt, 0xc887abb127b6e9f5ull, TAG_H_COUNT, TAG_V_COUNT, TAG_TOP_TYPE, TAG_TOP_SLOPE)

class WindowOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x351a7ed4d12ef63cull;  // "WindowOpt"
  enum {
    TAG_GEOM_TYPE,
    TAG_SIDES,
    TAG_MATERIALS,
    TAG_GLASS_MAT,
    TAG_FRAME_MAT,
    TAG_WINDOW_SHAPE,
    TAG_IN_FRAME,
    TAG_IN_FRAME_SIZE,
    TAG_IN_FRAME_DEPTH,
    TAG_OUT_FRAME,
    TAG_OUT_FRAME_LEFT,
    TAG_OUT_FRAME_RIGHT,
    TAG_OUT_FRAME_DOWN,
    TAG_OUT_FRAME_UP,
    TAG_OUT_FRAME_SIZE,
    TAG_OUT_FRAME_DEPTH,
    TAG_OUT_FRAME_DEPTH_FROM,
    TAG_SILL,
    TAG_SILL_WALL,
    TAG_SILL_HEIGHT,
    TAG_SILL_DEPTH,
    TAG_SILL_EXTEND,
    TAG_SILL_DEPTH_FROM,
    TAG_GLASS,
    TAG_GLASS_THICK,
    TAG_COUNT
  };

  WindowOpt();
  ~WindowOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  // "Window1": the name offered when the set is saved as a preset.
  void PopupIniName(DynamicString<char>& name) const override;
  static int StatTagFind(const char* name);
  KELBO_CELL_KEYS_DECL()

  // The insets (left, bottom, right, top) of the shape area inside the window's rectangle:
  // positive moves the left and bottom sides in, negative the right and top sides.
  Vec4<double> CalcDrifts() const;
  bool IsOutFrame() const;
  // Whether the side (1 to 4) or the corner piece next to it (5 to 8) carries the outer frame;
  // OutFrame itself is the caller's test.
  bool IsOutSegFrame(int sideId) const;
  // Per id: its index when that side is framed, else -1.
  void CalcOutFrameSegI(DynamicArray<int>& result, DynamicArray<int> const& sideIds) const;
  double CalcMaxThick() const;
  // Where the outer frame starts in depth, for the window pushed in by offset.
  double CalcOutFrameDrift(double offset) const;

  const WindowShapeOpt* Shape() const;
  int TagInt(int tag) const;
  double TagDbl(int tag) const;
};

// The window's geometry settings with window presets (sub-folder "Window").
class PopupWindowOpt : public WindowOpt {
 public:
  static constexpr unsigned long long SKEY = 0x334db3185f50d960ull;  // "PopupWindowOpt"

  PresetPopupCellManager popup{this, "Window"};

  PopupWindowOpt() = default;
  // The manager is bound to its own node.
  PopupWindowOpt(const PopupWindowOpt&) = delete;
  ~PopupWindowOpt() override;
  bool IsPopupCell() const override;
  const PresetPopupCellManager* PopupManager() const override;
  PresetPopupCellManager* PopupManagerM() override;
  KELBO_CELL_KEYS_DECL()
};

// A rectangle size with size presets of its own (sub-folder "Window Size"); registered for
// stored data, the window itself sizes with a PopupRectToolSize.
class PopupWindowSizeOpt : public RectToolSize {
 public:
  static constexpr unsigned long long SKEY = 0x9a5d2b4f0bec4060ull;  // "PopupWindowSizeOpt"

  PresetPopupCellManager popup{this, "Window Size"};

  PopupWindowSizeOpt() = default;
  PopupWindowSizeOpt(const PopupWindowSizeOpt&) = delete;
  ~PopupWindowSizeOpt() override;
  bool IsPopupCell() const override;
  const PresetPopupCellManager* PopupManager() const override;
  PresetPopupCellManager* PopupManagerM() override;
  KELBO_CELL_KEYS_DECL()
};
