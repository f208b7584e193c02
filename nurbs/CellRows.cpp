// The class table's rows of the NURBS objects.

#include "cells/CellRow.h"
#include "nurbs/Nurbs.h"

CellRowList CellRowsOfNurbs() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(Nurbs<double>),
      KELBO_CELL_ROW(Nurbs<float>),
  };
  return rows;
}
