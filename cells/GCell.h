#pragma once
// Gate cells: roots of cell trees bound to one gate. A gate cell made for a key registers itself
// in the gate-cell table under a clone of that key, so it can be found anywhere by an equal key;
// the table owns it from then on.

#include "cells/HCell.h"
#include "cells/VirtualGate.h"
#include "foundation/containers/HashContainer.h"
#include "foundation/containers/SObject.h"

class Chunk;
class GCell;

// Keys of the gate-cell table hash by ShortHashKey and compare by the keys' operator==.
unsigned long long HashKeyOf(const SObject<const GateKey>& key);
bool IsEqualKey(const SObject<const GateKey>& stored, const SObject<const GateKey>& key);

using GCellEntry = Pair<SObject<const GateKey>, SObject<GCell> >;

class GCellTable : public HashContainer<SObject<const GateKey>, SObject<GCell>, 75> {
 public:
  // Emptied through Reset, so the cells destroyed with their pairs find the count 0 and leave
  // the slots alone.
  ~GCellTable();
  // The entry registered under a key equal to key, or null; an entry whose cell is gone is none.
  GCellEntry* FindMP(const GateKey& key) const;
};

class GCell : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x441ec00aae3b4de5ull;  // "GCell"
  static GCellTable s_gcelltable;

  SObject<VirtualGate> gate;

  GCell();
  // Makes the gate that serves key, hands it the key and registers this cell under a clone of key.
  explicit GCell(const GateKey& key);
  ~GCell() override;

  void Dirty() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  VirtualGate* GateP() override;
  const GateKey* GateKeyC() const override;
  // Per-frame work of a gate cell; none here.
  virtual void Frame();

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // Rebuilds a hierarchy of chunks in pre-order into holder, which must hold a gate cell: its
  // gate moves to the new root, which replaces it. False, holder unchanged, on bad chunks.
  static bool Create(SObject<GCell>& holder, Container<Chunk>& list);
};

// Start-up gives the gate-cell table 64 empty slots; shut-down destroys every pair.
void StartupGCellTable();
void ShutdownGCellTable();
