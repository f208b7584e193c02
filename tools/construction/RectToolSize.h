#pragma once
// The size of a rectangle input: two sizes and the two sides they extend to, held apart from the
// tool so that it outlives it and can be shared with the options, panels and presets; and the
// same record offered with a preset popup whose files live in the preset sub-folder "RectSize".

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "options/PresetPopup.h"

class RectToolSize : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xe51a343c738fc65full;  // "RectToolSize"
  enum { TAG_X = 0, TAG_Y = 1, TAG_SIGN_X = 2, TAG_SIGN_Y = 3, TAG_COUNT = 4 };

  RectToolSize();
  ~RectToolSize() override;
  // Marks the record and tells the cells linked to the tag holding it, also when that tag is an
  // option tag (whose own dirt never reaches its links): a tool linked to the size must re-place
  // its handles after a typed size or a loaded preset.
  void Dirty() override;
  // "X x Y", each in the unit system and digits of the global options.
  void PopupIniName(DynamicString<char>& name) const override;
  void AllocTags() override;
  // SignY, SignX, Y, X back to 1, each marked dirty.
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // The index of the tag named exactly name, or -1.
  static int StatTagFind(const char* name);
  static int StatTagFind198(const char* name, int&) { return StatTagFind(name); }

  // The double of tag i; 0 when the tag or its value is missing.
  double Val(int i) const;
  // Writes v into tag i, the tag marked dirty first; nothing without the tag.
  void SetValDirt(int i, double v);
};

class PopupRectToolSize : public RectToolSize {
 public:
  static constexpr unsigned long long SKEY = 0x61300ef98eeb8bcaull;  // "PopupRectToolSize"

  PresetPopupCellManager popup{this, "RectSize"};

  PopupRectToolSize() = default;
  // The manager is bound to its own node.
  PopupRectToolSize(const PopupRectToolSize&) = delete;
  ~PopupRectToolSize() override;
  bool IsPopupCell() const override;
  const PresetPopupCellManager* PopupManager() const override;
  PresetPopupCellManager* PopupManagerM() override;
  KELBO_CELL_KEYS_DECL()
};
