// The class table's rows of the document objects and the scene.

#include "cells/CellRow.h"
#include "cells/HCell.h"
#include "document/BoolObj.h"
#include "document/BoxPrim.h"
#include "document/Choice.h"
#include "document/CylPrim.h"
#include "document/DocObj.h"
#include "document/DocOpt.h"
#include "document/GObj.h"
#include "document/KelboObj.h"
#include "document/KelboOptUtil.h"
#include "document/LwScene.h"
#include "document/PipePrim.h"
#include "document/Scene.h"
#include "document/TCirMode.h"
#include "document/Util.h"

// Hands out the rows that tie a class key to its factory and its base key. IsKindOfKey follows
// such base keys, so a class checked through an ancestor, as BoolObj is through GObj, depends on
// its row.
CellRowList CellRowsOfDocument() {
  // The array is static so that it outlives the call. Choice is written out by hand because it
  // declares no Create of its own and borrows the one of HCell.
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(ec_Suggest),
      KELBO_CELL_ROW(DocObjData),
      KELBO_CELL_ROW(ec_BoolMode),
      KELBO_CELL_ROW(BoolObjOpt),
      {Choice::SKEY, &HCell::Create, &Choice::BaseCellSKeyStat},
      KELBO_CELL_ROW(Choice_SetSuggest),
      KELBO_CELL_ROW(GObj),
      KELBO_CELL_ROW(BoolObj),
      KELBO_CELL_ROW(KelboObj),
      KELBO_CELL_ROW(DocObj),
      KELBO_CELL_ROW(PolysCell),
      KELBO_CELL_ROW(UVMapsCell),
      KELBO_CELL_ROW(Util),
      KELBO_CELL_ROW(KelboOptUtil),
      KELBO_CELL_ROW(ResetOptCmd),
      KELBO_CELL_ROW(Scene),
      KELBO_CELL_ROW(LwScene),
      KELBO_CELL_ROW(ec_BoxPrim),
      KELBO_CELL_ROW(ec_CylPrim),
      KELBO_CELL_ROW(ec_PipePrim),
      KELBO_CELL_ROW(ec_PipeShape),
      KELBO_CELL_ROW(ec_PipeOffset),
      KELBO_CELL_ROW(ec_TCirMode),
  };
  return rows;
}
