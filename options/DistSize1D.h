#pragma once
// A node holding one length (tag "Dist"), and the same node offered with a preset popup whose
// files live in the preset sub-folder "Size1D".

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "options/PresetPopup.h"

class DistSize1D : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xe8776f6527e2e5b7ull;  // "DistSize1D"
  enum { TAG_DIST = 0 };

  DistSize1D();
  ~DistSize1D() override;
  // The current length in the unit system and digits of the global options.
  void PopupIniName(DynamicString<char>& name) const override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};

class PopupDistSize1D : public DistSize1D {
 public:
  static constexpr unsigned long long SKEY = 0x73680679045b384eull;  // "PopupDistSize1D"

  PresetPopupCellManager popup{this, "Size1D"};

  PopupDistSize1D() = default;
  // The manager is bound to its own node.
  PopupDistSize1D(const PopupDistSize1D&) = delete;
  ~PopupDistSize1D() override;
  bool IsPopupCell() const override;
  const PresetPopupCellManager* PopupManager() const override;
  PresetPopupCellManager* PopupManagerM() override;
  KELBO_CELL_KEYS_DECL()
};

