// The class table's rows of the web commands.

#include "cells/CellRow.h"
#include "host/WebCmd.h"

CellRowList CellRowsOfHost() {
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(WebSupportCmd),
      KELBO_CELL_ROW(WebForumCmd),
  };
  return rows;
}
