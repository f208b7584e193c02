#pragma once
// One row of the class table: a class's key, its factory (null for abstract classes, an
// ancestor's for classes without one of their own) and its parent-key function. Each folder keeps
// the rows of its own classes in a list of its own; the plug-in registers all the lists.

#include <span>

#include "cells/Cell.h"

struct s_CellRow {
  unsigned long long key;
  Cell* (*create)();
  unsigned long long (*baseKey)();
};

using CellRowList = std::span<const s_CellRow>;

#define KELBO_CELL_ROW(Class) s_CellRow{Class::SKEY, &Class::Create, &Class::BaseCellSKeyStat}
#define KELBO_CELL_ROW_LIST(Class) KELBO_CELL_ROW(Class),

// Registers every row of the list in the class table, which has its slots already.
void RegisterCellRows(CellRowList rows);
