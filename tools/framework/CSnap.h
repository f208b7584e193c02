#pragma once
// The snapping engine of a tool: a document object over the tool's input store (Snap is its
// abstract base). The scene keeps the running tool's engine as its current snap.

#include "document/GObj.h"

class Snap : public GObj {
 public:
  static constexpr unsigned long long SKEY = 0x6693945cd4188453ull;  // "Snap"
  explicit Snap(Elements& store) : GObj(store) {}
  unsigned long long BaseCellSKey() const override { return GObj::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override { return "Snap"; }
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat() { return GObj::SKEY; }
};

class CSnap : public Snap {
 public:
  static constexpr unsigned long long SKEY = 0xbc71262c9da26d22ull;  // "CSnap"
  explicit CSnap(Elements& store) : Snap(store) {}
  unsigned long long BaseCellSKey() const override { return Snap::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override { return "CSnap"; }
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat() { return Snap::SKEY; }

  // At a tool's end: the snap geometry goes.
  void FreeSnapObj() { ResetGeom(); }
};
