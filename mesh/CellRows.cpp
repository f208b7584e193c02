// The class table's rows of materials and the segment scope.

#include "cells/CellRow.h"
#include "mesh/Material.h"
#include "mesh/SegFull.h"

CellRowList CellRowsOfMesh() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(BMaterial),
      KELBO_CELL_ROW(ec_SegFull),
  };
  return rows;
}
