// The class table's contents: the row lists of every folder of the program, registered at
// start-up. A new folder of classes adds its list here; a new class goes into its folder's list.

#include "plugin/RegisterAllCells.h"

#include "cells/CellRow.h"
#include "options/Opt.h"
#include "plugin/OptRows.h"

// These functions are declared here by hand, with no header to check them against, so a misspelt
// or undefined one shows up at link time. A declaration alone registers nothing: the function must
// also be called in the loop of RegisterAllCells.
CellRowList CellRowsOfCells();
CellRowList CellRowsOfMesh();
CellRowList CellRowsOfNurbs();
CellRowList CellRowsOfNurbsEdits();
CellRowList CellRowsOfUi();
CellRowList CellRowsOfHost();
CellRowList CellRowsOfHostPanel();
CellRowList CellRowsOfOptions();
CellRowList CellRowsOfDocument();
CellRowList CellRowsOfView();
CellRowList CellRowsOfToolsFramework();
CellRowList CellRowsOfToolsArchitecture();
CellRowList CellRowsOfToolsClone();
CellRowList CellRowsOfToolsEdit();
CellRowList CellRowsOfToolsConstruction();
CellRowList CellRowsOfToolsLibrary();
CellRowList CellRowsOfToolsMeasure();
CellRowList CellRowsOfToolsModify();
CellRowList CellRowsOfToolsPrimitives();
CellRowList CellRowsOfToolsRoofs();
CellRowList CellRowsOfToolsStairs();
CellRowList CellRowsOfToolsUcs();
CellRowList CellRowsOfToolsUv();

void RegisterAllCells() {
  // The braced list calls the folder functions from left to right and holds their results by value
  // while the loop hands them on one at a time.
  for (CellRowList rows : {
      CellRowsOfCells(), CellRowsOfMesh(), CellRowsOfNurbs(), CellRowsOfNurbsEdits(),
      CellRowsOfUi(), CellRowsOfHost(), CellRowsOfHostPanel(), CellRowsOfOptions(),
      CellRowsOfDocument(), CellRowsOfView(), CellRowsOfToolsFramework(),
      CellRowsOfToolsArchitecture(), CellRowsOfToolsClone(), CellRowsOfToolsConstruction(), CellRowsOfToolsEdit(),
      CellRowsOfToolsLibrary(), CellRowsOfToolsMeasure(), CellRowsOfToolsModify(),
      CellRowsOfToolsPrimitives(), CellRowsOfToolsRoofs(), CellRowsOfToolsStairs(),
      CellRowsOfToolsUcs(), CellRowsOfToolsUv()})
    RegisterCellRows(rows);
}

// The order matters: StartupCellTables makes the slots that RegisterAllCells fills. The option
// rows come last, so the classes are registered by the time the tree is given rows that create its
// children.
void StartupProgramTables() {
  StartupCellTables();
  RegisterAllCells();
  Opt::SetRows(OptRows());
}
