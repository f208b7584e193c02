/*
 * Walks a list of weak cell references to mark cells dirty or pass them a message, and finds or
 * removes single entries. Both walks go through VisitLive, so even marking or messaging can
 * shorten and reorder the list. Find and DeleteFast share IsSameCell, for which two references to
 * nothing are equal.
 */
#include "cells/Synapser.h"

#include "cells/Cell.h"

namespace {

bool IsSameCell(const SSlave<Cell>& a, const SSlave<Cell>& b) {
  Cell* oa = a.Obj();
  Cell* ob = b.Obj();
  if (!oa || !ob) return !oa && !ob;
  return a.block == b.block || oa == ob;
}

// Calls visit on every live cell in list order, dropping the entries whose cells are gone.
template <class F>
void VisitLive(Container<SSlave<Cell> >& list, F&& visit) {
  int i = 0;
  // The count is read anew each turn, so an entry that visit appends is visited in the same walk.
  while (i < list.count) {
    SSlave<Cell>* entry = list.items[i];
    Cell* target = entry ? entry->Obj() : nullptr;
    if (!target) {
      // The slot now holds the former last entry, not yet visited.
      list.DeleteFast(i);
      continue;
    }
    visit(*target);
    ++i;
  }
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
  VisitLive(connections, [](Cell& target) {
    if (!target.IsDirty()) target.Dirty();
  });
}

SSlave<Cell> Synapser::ProcessingConnectedCells(const Cell& message) {
  SSlave<Cell> answer;
  VisitLive(connections, [&](Cell& target) {
    SSlave<Cell> reply = target.Processing(message);
    if (reply.Obj() && reply.Obj() != answer.Obj()) answer = reply;
  });
  return answer;
}
