#include "ui/WndGx.h"

#include "foundation/gates/HddGate.h"

namespace {

// The process's clipboard, shared by every window as a system clipboard is.
DynamicString<char>& MemClipboard() {
  static DynamicString<char> text;
  return text;
}

}  // namespace

WndGx::WndGx() : GCell(HddGateKey(DynamicString<char>(WND_GX_KEY_PATH))) {}
WndGx::~WndGx() {}
unsigned long long WndGx::BaseCellSKey() const { return GCell::SKEY; }
unsigned long long WndGx::CellSKey() const { return SKEY; }
const char* WndGx::CellName() const { return "WndGx"; }

void WndGx::SetClipboardText(const DynamicString<char>& text) { MemClipboard().SetString(text); }
void WndGx::GetClipboardText(DynamicString<char>& text) { text.SetString(MemClipboard()); }

WndGx* WndGx::WndM() {
  GCellEntry* e = GCell::s_gcelltable.FindMP(HddGateKey(DynamicString<char>(WND_GX_KEY_PATH)));
  if (!e || !e->second.object || !IsKindOfKey(e->second.object->CellSKey(), SKEY)) return nullptr;
  return static_cast<WndGx*>(e->second.object);
}

Cell* WndGx::Create() { return nullptr; }
unsigned long long WndGx::BaseCellSKeyStat() { return GCell::SKEY; }
