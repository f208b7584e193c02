#pragma once
// The class key box: shows the 64-bit class key that another cell holds, as the class name and
// the key in hexadecimal, and sets that key to the class key of any cell dropped onto it. The key
// passes through a copy of the request cell, never straight from the holder.

#include "ui/UiBox.h"

class UiSKey : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0xbde251d06b19b464ull;  // "UiSKey"
  static constexpr uint32_t BACK_COLOUR = 0xff223344;
  static constexpr uint32_t TEXT_COLOUR = 0xffbbbbbb;

  SObject<Cell> request;  // a U64Cell-like partner that takes and gives the key
  SSlave<Cell> target;    // the key holder
  SObject<MeshGx> backMesh;
  SObject<MeshGx> textMesh;

  UiSKey();
  ~UiSKey() override;
  void Alloc();

  void Refresh() override;
  void RefreshMinSize() override;
  void Draw() override;
  bool ProcessWndEvent(const WndEvent& event) override;
  bool IsDropPossible(const WndEvent& event) override;
  KELBO_CELL_KEYS_DECL()

  // The key the target holds through a copy of the request; 0 without either.
  unsigned long long ReadKey() const;
  // "no cell", the class name or "invalid key", then " (0x%016llx)".
  static void KeyText(unsigned long long key, DynamicString<char>& text);
};
