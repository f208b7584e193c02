/*
 * Binds the root of a cell tree to a gate, keeps such roots findable by key in one static table,
 * and rebuilds a tree from a flat list of chunks. The keyed constructor makes the gate and
 * registers the cell, FindMP reaches it by an equal key, and the destructor empties an entry that
 * still points at the cell. Create builds the new tree apart from the old one and swaps it in only
 * when the list has been read without error.
 */
#include "cells/GCell.h"

#include <cstdlib>

#include "cells/Chunk.h"
#include "foundation/stream/MemBlock.h"

GCellTable GCell::s_gcelltable;

unsigned long long HashKeyOf(const SObject<const GateKey>& key) { return key.object ? key.object->ShortHashKey() : 0; }

// Two null keys do not match: both sides must hold an object.
bool IsEqualKey(const SObject<const GateKey>& stored, const SObject<const GateKey>& key) {
  return stored.object && key.object && *stored.object == *key.object;
}

GCellTable::~GCellTable() { Reset(); }

// Probes slot by slot from the hash, wrapping at the end: with 64 slots, hash 130 starts at slot
// 2. A null slot ends the search, and the limit on tries ends it in a full table. An entry whose
// cell is gone still fills its slot, so keys placed beyond it stay reachable.
GCellEntry* GCellTable::FindMP(const GateKey& key) const {
  int S = slots.count;
  if (S <= 0) return nullptr;
  int k = int(key.ShortHashKey() % (unsigned long long)S);
  for (int tries = 0; tries < S; ++tries, k = k + 1 == S ? 0 : k + 1) {
    GCellEntry* e = slots.items[k];
    if (!e) return nullptr;
    if (e->first.object && *e->first.object == key) return e->second.object ? e : nullptr;
  }
  return nullptr;
}

GCell::GCell() {}

GCell::GCell(const GateKey& key) {
  unsigned long long gk = key.GateNameShortKey();
  // The kind check keeps the cast below valid; for a key that names no gate class, gate stays
  // null.
  if (IsKindOfKey(gk, VirtualGate::SKEY)) {
    if (Cell* g = Cell::CreateByKey(gk)) {
      gate.object = static_cast<VirtualGate*>(g);
      gate.object->IniKey(key);
    }
  }
  // A key class outside the table cannot be cloned: such a cell stays with its maker.
  Cell* clone = IsKindOfKey(key.CellSKey(), GateKey::SKEY) ? key.Clone() : nullptr;
  if (!clone) return;
  GCellEntry* e = new GCellEntry;
  e->first.object = static_cast<const GateKey*>(clone);
  e->second.object = this;
  if (!s_gcelltable.Move(e, 1)) {
    // The entry is still owned here when Move fails. Its cell pointer is cleared first, or
    // deleting the entry would destroy this cell inside its own constructor.
    e->second.object = nullptr;
    delete e;
  }
}

GCell::~GCell() {
  gate.ResetObj();
  // A registered cell destroyed by someone else leaves its entry empty, so that the table never
  // reaches a dead cell. While the table is being emptied its count is 0 and its slots are not
  // read.
  if (s_gcelltable.count > 0)
    for (int k = 0; k < s_gcelltable.slots.count; ++k) {
      GCellEntry* e = s_gcelltable.slots.items[k];
      if (e && e->second.object == this) e->second.object = nullptr;
    }
}

void GCell::Dirty() {
  // The gate hears every call, even when HCell::Dirty returns at once because the node is already
  // dirty.
  if (gate.object) gate.object->Dirty();
  HCell::Dirty();
}

unsigned long long GCell::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long GCell::CellSKey() const { return SKEY; }
const char* GCell::CellName() const { return "GCell"; }
VirtualGate* GCell::GateP() { return gate.object; }
const GateKey* GCell::GateKeyC() const { return gate.object ? &gate.object->Key() : nullptr; }
void GCell::Frame() {}
Cell* GCell::Create() { return new GCell(); }
unsigned long long GCell::BaseCellSKeyStat() { return HCell::SKEY; }

bool GCell::Create(SObject<GCell>& holder, Container<Chunk>& list) {
  if (list.count < 1 || !list.items[0] || !holder.object) return false;
  if (!IsKindOfKey(list.items[0]->key, GCell::SKEY)) return false;
  Cell* made = Cell::CreateByKey(list.items[0]->key);
  if (!made) return false;
  GCell* root = static_cast<GCell*>(made);
  auto import = [](Cell* c, Chunk* ch) {
    MemBlockReader r(ch->data);
    return c->Import(r, ch->version.GetDouble());
  };
  if (!import(root, list.items[0])) {
    delete root;
    return false;
  }
  // Expected child counts of the open nodes, innermost last.
  DynamicArray<long long> expected;
  // Child counts 2, 1, 0, 0 give a root with two children, the first of which has one child. The
  // stack grows to 2, 1, 0; the last two levels are then full and close, and the fourth chunk
  // becomes the root's second child.
  expected.Add((long long)list.items[0]->childCount, 16);
  HCell* parent = root;
  int next = 1;
  bool ok = true;
  while (ok && expected.count > 0) {
    long long want = expected.items[expected.count - 1];
    if (parent->children.count >= want) {
      --expected.count;
      if (expected.count > 0) {
        Cell* up = parent->parent.Obj();
        if (!up) {
          ok = false;
          break;
        }
        parent = static_cast<HCell*>(up);
      }
      continue;
    }
    // A child count that promises more chunks than follow is a broken list.
    if (next >= list.count || !list.items[next]) {
      ok = false;
      break;
    }
    Chunk* ch = list.items[next++];
    Cell* c = IsKindOfKey(ch->key, HCell::SKEY) ? Cell::CreateByKey(ch->key) : nullptr;
    if (c) {
      HCell* node = static_cast<HCell*>(c);
      // ConnectAdd refuses silently, so the child count tells whether it took the node. A refused
      // node has no owner and is deleted here; a connected one goes with root.
      int before = parent->children.count;
      parent->ConnectAdd(node);
      if (parent->children.count != before + 1) {
        delete node;
        ok = false;
        break;
      }
      if (!import(node, ch)) {
        ok = false;
        break;
      }
      expected.Add((long long)ch->childCount, 16);
      parent = node;
    } else {
      // No cell for this key: its chunk and its whole subtree are passed over.
      DynamicArray<long long> skip;
      skip.Add((long long)ch->childCount, 16);
      while (ok && skip.count > 0) {
        if (skip.items[skip.count - 1] == 0) {
          --skip.count;
          continue;
        }
        --skip.items[skip.count - 1];
        if (next >= list.count || !list.items[next]) {
          ok = false;
          break;
        }
        skip.Add((long long)list.items[next++]->childCount, 16);
      }
      // The skipped child never enters children, so the expected count drops instead; otherwise a
      // chunk of an outer level would be taken in here.
      --expected.items[expected.count - 1];
    }
  }
  if (!ok) {
    delete root;
    return false;
  }
  // The gate leaves the old cell before the delete, as ~GCell destroys the gate it holds. The
  // holder is also switched first: if it is the table's own entry, ~GCell no longer finds the old
  // cell there and leaves the entry filled.
  root->gate.object = holder.object->gate.object;
  holder.object->gate.object = nullptr;
  GCell* old = holder.object;
  holder.object = root;
  delete old;
  return true;
}

void StartupGCellTable() {
  GCell::s_gcelltable.Reset();
  GCell::s_gcelltable.ResizeAndRehash(64);
}

void ShutdownGCellTable() { GCell::s_gcelltable.Reset(); }
