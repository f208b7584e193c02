// The class table's rows of the cell tree, its value, enumeration, parameter and list cells, gates, arguments and the test vault.

#include "cells/Arg.h"
#include "cells/Cell.h"
#include "cells/CellRow.h"
#include "cells/Cmd.h"
#include "cells/DragDropGate.h"
#include "cells/EnumCells.h"
#include "cells/EnumICell.h"
#include "cells/ExTag.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "cells/HddGate.h"
#include "cells/LegacyTag.h"
#include "cells/ListCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TreeActs.h"
#include "cells/ValueCells.h"
#include "cells/VaultObj.h"
#include "cells/VecCells.h"
#include "cells/VirtualGate.h"

// Hands out the rows that let these classes be found by key. A class left out cannot be made by
// CreateByKey and is a kind of nothing, and the parent walk of its descendants stops at it. Row
// order carries no meaning for that walk, because parents are looked up by key when the question
// is asked, not when a row is registered.
CellRowList CellRowsOfCells() {
  // A class listed here must declare its own SKEY: an inherited one would compile and give two
  // rows the parent's key. Classes whose factory gives null, such as Cmd, still need a row, since
  // IsKindOfKey requires a descriptor at each step it walks. KELBO_CELL_ROW_LIST ends a row with
  // its own comma, so none follows the KELBO_ENUM_LIST line.
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(Cell),
      KELBO_CELL_ROW(HCell),
      KELBO_CELL_ROW(BTag),
      KELBO_CELL_ROW(Tag),
      KELBO_CELL_ROW(ExTag),
      KELBO_CELL_ROW(LegacyTag),
      KELBO_CELL_ROW(EnumICell),
      KELBO_CELL_ROW(TagPathCell),
      KELBO_CELL_ROW(IntCell),
      KELBO_CELL_ROW(BoolCell),
      KELBO_CELL_ROW(FloatCell),
      KELBO_CELL_ROW(DblCell),
      KELBO_CELL_ROW(DistCell),
      KELBO_CELL_ROW(AngleCell),
      KELBO_CELL_ROW(U64Cell),
      KELBO_CELL_ROW(SerialCell),
      KELBO_CELL_ROW(IdxCell),
      KELBO_CELL_ROW(StringCell),
      KELBO_CELL_ROW(PathCell),
      KELBO_CELL_ROW(GateKey),
      KELBO_CELL_ROW(VirtualGate),
      KELBO_CELL_ROW(VirtualGate_Get_GateMode_Msg),
      KELBO_CELL_ROW(GCell),
      KELBO_CELL_ROW(DragDropGateKey),
      KELBO_CELL_ROW(DragDropGate),
      KELBO_CELL_ROW(HCell_AddChild_Act),
      KELBO_CELL_ROW(HCell_Replace_Act),
      KELBO_CELL_ROW(Vec2DCell),
      KELBO_CELL_ROW(Vec2FCell),
      KELBO_CELL_ROW(Vec2ICell),
      KELBO_CELL_ROW(Vec3DCell),
      KELBO_CELL_ROW(Vec4DCell),
      KELBO_CELL_ROW(RayDCell),
      KELBO_CELL_ROW(CSysDCell),
      KELBO_CELL_ROW(FltBox2),
      KELBO_CELL_ROW(Vec3DIoCell),
      KELBO_ENUM_LIST(KELBO_CELL_ROW_LIST)
      KELBO_CELL_ROW(ec_Cage9),
      KELBO_CELL_ROW(ec_UiSymbol),
      KELBO_CELL_ROW(FlagsCell),
      KELBO_CELL_ROW(fc_UiButtMode),
      KELBO_CELL_ROW(fc_UiEditStyle),
      KELBO_CELL_ROW(DblParamCell),
      KELBO_CELL_ROW(FltParamCell),
      KELBO_CELL_ROW(IntParamCell),
      KELBO_CELL_ROW(DAV3DCell),
      KELBO_CELL_ROW(EtpsCell),
      KELBO_CELL_ROW(ClassContCell),
      KELBO_CELL_ROW(StringContCell),
      KELBO_CELL_ROW(MaterialsCell),
      KELBO_CELL_ROW(ContVec2DCell),
      KELBO_CELL_ROW(ContVec2FCell),
      KELBO_CELL_ROW(ContVec3DCell),
      KELBO_CELL_ROW(ContVec4DCell),
      KELBO_CELL_ROW(PFileContCell),
      KELBO_CELL_ROW(HddGateKey),
      KELBO_CELL_ROW(HddGate),
      KELBO_CELL_ROW(Arg),
      KELBO_CELL_ROW(CellListArg),
      KELBO_CELL_ROW(DebugArg),
      KELBO_CELL_ROW(DropArg),
      KELBO_CELL_ROW(KelboVerArg),
      KELBO_CELL_ROW(PlatfArg),
      KELBO_CELL_ROW(AdminServiceArg),
      KELBO_CELL_ROW(WindowPosArg),
      KELBO_CELL_ROW(PathArg),
      KELBO_CELL_ROW(ConfigPathArg),
      KELBO_CELL_ROW(ScenePathArg),
      KELBO_CELL_ROW(VaultObj),
      KELBO_CELL_ROW(Cmd),
  };
  // The span only refers to the array and takes its length from it; static storage keeps the rows
  // valid after the return.
  return rows;
}
