// The class table's contents: one row per cell class of the program, its key (CRC-64/WE of its
// cell name), its factory (null for abstract classes, an ancestor's for classes without one of
// their own) and its parent-key function. Each subsystem adds the rows of its classes.

#include "cells/Cell.h"
#include "cells/EnumICell.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "foundation/args/Arg.h"
#include "foundation/gates/ClipboardGate.h"
#include "foundation/gates/HddGate.h"
#include "foundation/system/WebCmd.h"
#include "tools/framework/Cmd.h"
#include "ui/WndGx.h"

namespace {

struct s_CellRow {
  unsigned long long key;
  Cell* (*create)();
  unsigned long long (*baseKey)();
};

#define KELBO_CELL_ROW(Class) {Class::SKEY, &Class::Create, &Class::BaseCellSKeyStat}

const s_CellRow kCellRows[] = {
    // Cell tree
    KELBO_CELL_ROW(Cell),
    KELBO_CELL_ROW(HCell),
    KELBO_CELL_ROW(BTag),
    KELBO_CELL_ROW(Tag),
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
    KELBO_CELL_ROW(IdxCell),
    KELBO_CELL_ROW(StringCell),
    KELBO_CELL_ROW(PathCell),
    KELBO_CELL_ROW(GateKey),
    KELBO_CELL_ROW(VirtualGate),
    KELBO_CELL_ROW(VirtualGate_Get_GateMode_Msg),
    KELBO_CELL_ROW(GCell),
    // Foundation
    KELBO_CELL_ROW(HddGateKey),
    KELBO_CELL_ROW(HddGate),
    KELBO_CELL_ROW(ClipboardGateKey),
    KELBO_CELL_ROW(ClipboardGate),
    KELBO_CELL_ROW(WebSupportCmd),
    KELBO_CELL_ROW(WebForumCmd),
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
    // Drawn interface
    KELBO_CELL_ROW(WndGx),
    // Tool framework
    KELBO_CELL_ROW(Cmd),
};

#undef KELBO_CELL_ROW

}  // namespace

void RegisterAllCells() {
  for (const s_CellRow& row : kCellRows) Cell::RegisterCell(row.key, row.create, row.baseKey);
}
