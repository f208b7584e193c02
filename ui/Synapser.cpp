/*
 * Keeps a list of weak references to cells and passes a dirty mark or a message on to those still
 * alive. The entries are heap objects held by pointer, and lookup and removal compare the cell
 * behind an entry, not the entry itself. Both passes over the list also remove entries whose cell
 * is gone.
 */
#include "ui/Synapser.h"

#include "cells/Cell.h"

namespace {

bool IsSameCell(const SSlave<Cell>& a, const SSlave<Cell>& b) {
  Cell* oa = a.Obj();
  Cell* ob = b.Obj();
  // Two empty references count as equal, so a search for a dead cell matches the first entry whose
  // cell is dead.
  if (!oa || !ob) return !oa && !ob;
  return a.block == b.block || oa == ob;
}

}  // namespace

Synapser::~Synapser() {}

bool Synapser::Find(const SSlave<Cell>& cell) const {
  for (int i = 0; i < connections.count; ++i)
    if (connections.items[i] && IsSameCell(*connections.items[i], cell)) return true;
  return false;
}

int Synapser::DeleteFast(SSlave<Cell>& cell) {
  for (int i = 0; i < connections.count; ++i) {
    if (connections.items[i] && IsSameCell(*connections.items[i], cell)) {
      connections.DeleteFast(i);
      break;
    }
  }
  return connections.count;
}

void Synapser::DirtyConnectedCells() {
  int i = 0;
  while (i < connections.count) {
    SSlave<Cell>* entry = connections.items[i];
    Cell* target = entry ? entry->Obj() : nullptr;
    if (!target) {
      // The slot now holds the former last entry, not yet visited.
      connections.DeleteFast(i);
      continue;
    }
    if (!target->IsDirty()) target->Dirty();
    ++i;
  }
}

SSlave<Cell> Synapser::ProcessingConnectedCells(const Cell& message) {
  SSlave<Cell> answer;
  int i = 0;
  while (i < connections.count) {
    SSlave<Cell>* entry = connections.items[i];
    Cell* target = entry ? entry->Obj() : nullptr;
    if (!target) {
      // The slot now holds the former last entry, not yet visited.
      connections.DeleteFast(i);
      continue;
    }
    SSlave<Cell> reply = target->Processing(message);
    // The last differing reply wins: replies A, A and B give B.
    if (reply.Obj() && reply.Obj() != answer.Obj()) answer = reply;
    ++i;
  }
  return answer;
}
