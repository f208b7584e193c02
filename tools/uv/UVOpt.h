#pragma once
// The option cells of UV mapping.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

// The UV options of generated geometry: "Active" (make a UV map), "RealWorld" (UV units are world
// distances over "SizeU" and "SizeV"), "StretchMode" (ec_UVStretchMode), "SizeU", "SizeV" and
// "Ratio" (carried, read by no mapping).
class UVOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x9024a2d9309f72afull;
  enum { TAG_ACTIVE = 0, TAG_REAL_WORLD = 1, TAG_STRETCH_MODE = 2, TAG_SIZE_U = 3, TAG_SIZE_V = 4, TAG_RATIO = 5 };
  static constexpr int TAG_COUNT = 6;

  UVOpt();
  ~UVOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // The index of the tag named name, or -1.
  static int StatTagFind273(const char* name);
};
KELBO_OPT_CELL(UVUtilOpt, 0xd3614514e036ba7ull, HCell)
KELBO_OPT_CELL(RectUVOpt, 0xe34b58dc6d50e3edull, HCell)
KELBO_OPT_CELL(QuadUVOpt, 0x54fd6d362d46dc51ull, HCell)
KELBO_OPT_CELL(RandUVOpt, 0xa916608b09070bdaull, HCell)
