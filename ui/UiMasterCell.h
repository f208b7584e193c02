#pragma once
// The master cell editor: a bundle of boxes showing a cell class (its name, buttons that drag the
// class key or the bundle elsewhere, one row per tag), headed by an invisible master cell box.
// The slave cell box is a plain box with one extra tag holding a cell.

#include "ui/UiBox.h"

class UiMasterCell : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x98f2ce35a82a77a3ull;  // "UiMasterCell"

  UiMasterCell();
  ~UiMasterCell() override;

  void Refresh() override;
  void RefreshMinSize() override;
  void RefreshLayout() override;
  void Draw() override;
  bool ProcessWndEvent(const WndEvent& event) override;
  bool IsDropPossible(const WndEvent& event) override;
  SSlave<Cell> Processing(const Cell& message) override;
  // A master may hold cells that are not boxes.
  bool IsConnectable(unsigned long long key) override;
  KELBO_CELL_KEYS_DECL()

  // Adds the bundle of the class classKey to parent and answers its master; empty (nothing added)
  // for a global cell class, an unknown key or a factory that makes nothing.
  static SSlave<Cell> GenerateBundle(UiBox& parent, unsigned long long classKey, const e_UiBoxSize& size);
  // The key of the control class that edits a cell of class key, or 0 when there is none.
  static unsigned long long ControlKeyOf(unsigned long long key);
};

class UiSlaveCell : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x1b65c7136fc531d2ull;  // "UiSlaveCell"
  enum : int { TAG_SLAVE = UiBox::TAG_COUNT, TAG_SLAVE_COUNT };

  UiSlaveCell();
  ~UiSlaveCell() override;

  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};
