#pragma once
// StairsOpt: the settings of the stair tools as tools: input modes, display flags, the stair's
// height and its 2D or 3D kind, step snapping, and the edge stair's height switches. The settings
// of the steps themselves are StepsOpt's.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

class Tag;

class StairsOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xfe2045fafc926176ull;
  enum {
    TAG_SNAP, TAG_ORIENT_HV, TAG_HEIGHT_TYPE, TAG_HEIGHT, TAG_RECT_MODE, TAG_RECT_SHOW_DIM, TAG_CHAIN_WIDTH,
    TAG_CHAIN_SIDE, TAG_CHAIN_SHOW_DIST, TAG_CHAIN_SHOW_ANG, TAG_CHAIN_SHOW_ID, TAG_SPIRAL_SHOW_DIM,
    TAG_SPIRAL_SHOW_ANG, TAG_ARC_MODE, TAG_ARC_SHOW_DIM, TAG_ARC_SHOW_ANG, TAG_AUTO_HEIGHT, TAG_SHOW_HEIGHT,
    TAG_FORCE_HEIGHT, TAG_COUNT
  };

  StairsOpt();
  StairsOpt(const StairsOpt&) = delete;
  ~StairsOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // The index of the tag named exactly name, or -1.
  static int StatTagFind(const char* name);
  static int StatTagFind669(const char* name, int&) { return StatTagFind(name); }
};

// The options tree's child of that name ("Stairs", "Steps", "Railing"); null without the tree or
// the child.
Tag* StairOptChild(const char* name);
// Tag i of that child when its value is a C (or a kind of it); null otherwise.
template <class C>
C* StairOptCell(const char* name);
