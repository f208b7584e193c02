#pragma once
// The window cell of the drawn interface, as far as the foundation reaches it: it registers in
// the gate-cell table under the disk-file key "window.kelbo", is found as the current window,
// and carries the plain-text clipboard of its platform. Here the clipboard is held in memory.

#include "cells/GCell.h"
#include "foundation/text/DynamicString.h"

class WndGx : public GCell {
 public:
  static constexpr unsigned long long SKEY = 0xe3e92fc1dca177d9ull;  // "WndGx"

  WndGx();
  ~WndGx() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;

  // Puts text on the clipboard as plain text, replacing what was there.
  virtual void SetClipboardText(const DynamicString<char>& text);
  // The plain text on the clipboard; empty when there is none.
  virtual void GetClipboardText(DynamicString<char>& text);

  // The window cell registered under the window key, or null.
  static WndGx* WndM();

  // No window cell is made by class key.
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};

constexpr char const* WND_GX_KEY_PATH = "window.kelbo";
