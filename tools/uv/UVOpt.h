#pragma once
// The option cells of UV mapping.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/TagRows.h"
#include "tools/construction/RectToolSize.h"

class Tag;

// The UV options of generated geometry: "Active" (make a UV map), "RealWorld" (UV units are world
// distances over "SizeU" and "SizeV"), "StretchMode" (ec_UVStretchMode), "SizeU", "SizeV" and
// "Ratio" (carried, read by no mapping).
class UVOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x9024a2d9309f72afull;
  enum { TAG_ACTIVE = 0, TAG_REAL_WORLD = 1, TAG_STRETCH_MODE = 2, TAG_SIZE_U = 3, TAG_SIZE_V = 4, TAG_RATIO = 5 };
  static constexpr int TAG_COUNT = 6;
  // Files of this data version or older may hold "Constr", read and dropped.
  static constexpr double CONSTR_VERSION = 5.5;

  UVOpt();
  ~UVOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;
  KELBO_CELL_KEYS_DECL()

  // The index of the tag named name, or -1.
  static int StatTagFind273(const char* name);
};

// A UV tile size ("X" size U, "Y" size V) with a preset popup whose files live in the preset
// sub-folder "UvSize".
class PopupUvSize : public RectToolSize {
 public:
  static constexpr unsigned long long SKEY = 0x80d88ccb2ea38ba5ull;  // "PopupUvSize"

  PresetPopupCellManager popup{this, "UvSize"};

  PopupUvSize() = default;
  // The manager is bound to its own node.
  PopupUvSize(const PopupUvSize&) = delete;
  ~PopupUvSize() override;
  bool IsPopupCell() const override;
  const PresetPopupCellManager* PopupManager() const override;
  PresetPopupCellManager* PopupManagerM() override;
  KELBO_CELL_KEYS_DECL()
};

// Which polygons the rectangle UV mapping takes: 0 the picked one, 1 those in the work plane,
// 2 those facing it.
KELBO_ENUM_CELL(ec_UVRectMode, 0xa95fe6d90ea33d87ull, 3)

// The choices the UV tools and utilities share: the UV map to write, the material to apply and
// the one preferred, the tile size of the rectangle and quad utilities and their dimensions.
KELBO_TAG_ROWS_OPT_CELL(UVUtilOpt, 0xd3614514e036ba7ull, TAG_UV_MAP_POINTER, TAG_APPLY, TAG_ONLY, TAG_APPLY_MAT,
                        TAG_ONLY_MAT, TAG_UV_SIZE, TAG_SHOW_DIM)
// The rectangle UV mapping: which polygons ("UvMode", "DistPerc" of the picked polygon's diagonal,
// "Angle", "Back"), "Linked" (the rectangle's size is the tile size), the tile "Size", and the
// rectangle input's "RectMode", "OrientHV", "Fix" and "ShowDim". "Align" is the utility's.
KELBO_TAG_ROWS_OPT_CELL(RectUVOpt, 0xe34b58dc6d50e3edull, TAG_UV_MODE, TAG_DIST_PERC, TAG_ALIGN, TAG_ANGLE, TAG_BACK,
                        TAG_LINKED, TAG_SIZE, TAG_RECT_MODE, TAG_ORIENT_HV, TAG_FIX, TAG_SHOW_DIM)
// How a polygon of more than four points is read as a cell: 0 corners nearest the bounding box's
// corners, straight edges, inner UVs over the cell's two triangles; 1 the sharpest corners, arc
// lengths, inner UVs along the sides.
KELBO_ENUM_CELL(ec_TQuadMode, 0x25de2846192b5d14ull, 2)
// The quad UV mapping: "Mode" (ec_TQuadMode), "QuadTri" (kept, read by nothing), "OrientHV"
// (ec_HV: a quarter turn of the layout), "FlipU", "FlipV" (mirror) and "StretchU", "StretchV" (fit
// to one UV unit instead of real-world tiles).
class QuadUVOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x54fd6d362d46dc51ull;
  enum { TAG_MODE, TAG_QUAD_TRI, TAG_ORIENT_HV, TAG_FLIP_U, TAG_FLIP_V, TAG_STRETCH_U, TAG_STRETCH_V, TAG_COUNT };
  QuadUVOpt();
  ~QuadUVOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  static int StatTagFind(const char* name);
  static int StatTagFind777(const char* name, int&) { return StatTagFind(name); }
  // The stretch mode of a UV block for the two stretch flags: 0, 3 (U), 4 (V) or 5 (both).
  static int StretchMode(int stretchU, int stretchV);
};
// The half-widths of the random UV change of a piece of faces: the "PosU" and "PosV" offsets in
// UV units, the "Rotate" angle in radians and the "Scale" change (1 is 100 %).
KELBO_TAG_ROWS_OPT_CELL(RandUVOpt, 0xa916608b09070bdaull, TAG_POS_U, TAG_POS_V, TAG_ROTATE, TAG_SCALE)

// Tag i of the options' "UtilUV" / "RectUV" / "QuadUV" / "RandUV"; null without the options or the tag.
Tag* UVUtilOptTag(int i);
Tag* RectUVOptTag(int i);
Tag* QuadUVOptTag(int i);
Tag* RandUVOptTag(int i);
