#pragma once
// The list of connected cells: weak references to cells that want to hear of something (a tag's
// links, the interface timer). It never owns the cells; one that is gone drops out when the list
// is next walked.

#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"

class Cell;

class Synapser {
 public:
  Container<SSlave<Cell> > connections;  // owns the references, not the cells; in order of adding

  Synapser() = default;
  Synapser(const Synapser&) = delete;
  Synapser& operator=(const Synapser&) = delete;
  virtual ~Synapser();

  // True when an entry refers to the same cell as cell (an empty cell matches an empty entry).
  bool Find(const SSlave<Cell>& cell) const;
  // Removes the first entry referring to cell, the last entry taking its slot; the new count.
  int DeleteFast(SSlave<Cell>& cell);
  // Marks every live cell that is not dirty yet dirty, dropping the gone ones.
  void DirtyConnectedCells();
  // Hands message to every live cell, dropping the gone ones; the last non-empty reply.
  SSlave<Cell> ProcessingConnectedCells(const Cell& message);
};
