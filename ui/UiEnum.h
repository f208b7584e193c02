#pragma once
// The enumeration selector: one button per value of an enumeration cell held elsewhere (linked
// through the external tag "ExEnum"), the current value's button checked, a click setting the
// value. Which values show can be filtered by a message cell that another cell answers.

#include "cells/EnumICell.h"
#include "foundation/containers/Container.h"
#include "ui/UiBox.h"

class UiEnum : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x3259958af1ef2613ull;  // "UiEnum"
  enum : int { TAG_EX_ENUM = UiBox::TAG_COUNT, TAG_ENUM_COUNT };

  // The value filter: a clone is handed the value (an IntCell), then its answering cell.
  SObject<Cell> filter;
  SSlave<Cell> filterSource;
  Container<DynamicString<char>> labels;  // one per value, in value order

  UiEnum();
  // The labels run up to a null pointer; n only precedes them and is not read.
  UiEnum(const e_UiBoxSize& size, Tag* enumTag, int n, ...);
  ~UiEnum() override;

  void Refresh() override;
  SSlave<Cell> Processing(const Cell& message) override;
  void AllocTags() override;
  void DefaultTags() override;
  void RefreshMinSize() override;
  KELBO_CELL_KEYS_DECL()

  // Drops the registration in the tag linked before, then links tag.
  void SetExEnum(Tag& tag);
  void AddLabel(const char* label);
  // Writes index into the linked value, without a range check.
  void ProcessUiButtonSetBool(int32_t index);
  bool UiButtonGetState(int32_t index) const;
  bool UiButtonGetVisibility(int32_t index) const;

 private:
  // The linked enumeration cell, or null without a live link to one.
  EnumICell* LinkedEnum(Tag** tag = nullptr) const;
};

// The queries a selector's buttons send it: is this button's value the current one, and should
// it show. Answered by a selector, or copied from any BoolCell.
#define KELBO_UI_ENUM_ACT(Class, Key)                                   \
  class Class : public BoolCell {                                       \
   public:                                                              \
    static constexpr unsigned long long SKEY = Key;                     \
    int32_t index = -1;                                                 \
    ~Class() override;                                                  \
    void Copy(const Cell& other) override;                              \
    SSlave<Cell> Processing(const Cell& cell) override;                 \
    bool Import(MemBlockReader& reader, double version) override;       \
    bool Export(MemBlockWriter& writer) const override;                 \
    KELBO_CELL_KEYS_DECL()                                              \
  };

KELBO_UI_ENUM_ACT(UiEnum_Button_State_Act, 0xac3a147ade0d4372ull)
KELBO_UI_ENUM_ACT(UiEnum_Button_Visibility_Act, 0xa6c439634f51b86cull)
