#pragma once
// The railing settings (height band, top rail, sub-rails, posts, sub-posts, filling), their
// preset-capable form and the stair railing node of the options tree.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "options/PresetPopup.h"

class RailingOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xaa48f7507c3697f7ull;
  enum {
    TAG_SIDES_PER_SEG, TAG_HIGH, TAG_LOW, TAG_OFFSET, TAG_RAIL_PROFILE, TAG_RAIL_SIZE, TAG_RAIL_EXTEND,
    TAG_SUB_RAIL_PROFILE, TAG_SUB_RAIL_SIZE, TAG_SUB_RAIL_EXTEND, TAG_SUB_RAIL_HIGH_DRIFT, TAG_SUB_RAIL_LOW_DRIFT,
    TAG_SUB_RAIL_COUNT, TAG_POST, TAG_POST_L_SHAPE, TAG_POST_STEP, TAG_POST_SIZE, TAG_POST_PLACE, TAG_SUB_POST,
    TAG_SUB_POST_L_SHAPE, TAG_SUB_POST_STEP, TAG_SUB_POST_SIZE, TAG_SUB_POST_PLACE, TAG_SUB_POST_HIGH_DRIFT,
    TAG_SUB_POST_LOW_DRIFT, TAG_SUB_POST_START_END_DRIFT, TAG_SUB_POST_DIVIDE, TAG_SUB_POST_DISTANCE,
    TAG_SUB_POST_COUNT, TAG_FILL, TAG_FILL_THICKNESS, TAG_FILL_H, TAG_FILL_V, TAG_FILL_HIGH_DRIFT,
    TAG_FILL_LOW_DRIFT, TAG_FILL_START_END_DRIFT, TAG_COUNT
  };

  RailingOpt();
  ~RailingOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  void PopupIniName(DynamicString<char>& name) const override;
  KELBO_CELL_KEYS_DECL()

  // The index of the tag named exactly name, or -1.
  static int StatTagFind(const char* name);
  static int StatTagFind614(const char* name, int&) { return StatTagFind(name); }

  // Tag values as stored (an enumeration as its raw value); 0 for a missing tag or another class.
  int Int(int tag) const;
  double Dbl(int tag) const;
};

class PopupRailingObjOpt : public RailingOpt {
 public:
  static constexpr unsigned long long SKEY = 0xc086d3a9425170c7ull;

  PresetPopupCellManager popup{this, "Railing"};

  PopupRailingObjOpt() = default;
  // The manager is bound to its own node.
  PopupRailingObjOpt(const PopupRailingObjOpt&) = delete;
  ~PopupRailingObjOpt() override;
  bool IsPopupCell() const override;
  const PresetPopupCellManager* PopupManager() const override;
  PresetPopupCellManager* PopupManagerM() override;
  KELBO_CELL_KEYS_DECL()
};

KELBO_OPT_CELL(StairRailingOpt, 0x97457fc608cb996aull, HCell)

// The preset list of the options tree's "Railing" for host panels: refreshed, then counted.
int railing_popupcount(void* data);
// Entry i's text ("" for an entry without one); null outside the entries.
const char* railing_popupname(void* data, int i);
