/*
 * Defines the railing settings cell from one table of rows that gives each tag its name, value
 * class and default. Allocation, defaulting and lookup by name go through that table, and typed
 * getters read the values back by tag index. The preset-capable form adds a popup manager, and the
 * two functions at the end find that manager through the global options to serve host panels.
 */
#include "tools/stairs/RailingOpt.h"

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "foundation/text/DynamicString.h"
#include "options/Opt.h"

namespace {

// Rows stand in the order of the enum in RailingOpt.h, because the TAG_ constants index the tags
// built from them: row 1, "High" at 0.9, is TAG_HIGH. A new setting needs its row and its constant
// at the same position. A surplus row fails to compile, but a missing one leaves a zeroed row at
// the end.
const s_TagRow kRailingRows[RailingOpt::TAG_COUNT] = {
    {"SidesPerSeg", ROW_INT, &IntCell::Create, 8, false},
    {"High", ROW_DBL, &DistCell::Create, 0.9, false},
    {"Low", ROW_DBL, &DistCell::Create, 0, false},
    {"Offset", ROW_DBL, &DistCell::Create, 0, false},
    {"RailProfile", ROW_ENUM, &ec_RailProfile::Create, 3, false},
    {"RailSize", ROW_DBL, &DistCell::Create, 0.04, false},
    {"RailExtend", ROW_DBL, &DistCell::Create, 0.1, false},
    {"SubRailProfile", ROW_ENUM, &ec_RailProfile::Create, 0, false},
    {"SubRailSize", ROW_DBL, &DistCell::Create, 0.03, false},
    {"SubRailExtend", ROW_DBL, &DistCell::Create, 0, false},
    {"SubRailHighDrift", ROW_DBL, &DistCell::Create, 0, false},
    {"SubRailLowDrift", ROW_DBL, &DistCell::Create, 0.3, false},
    {"SubRailCount", ROW_INT, &IntCell::Create, 1, false},
    {"Post", ROW_ENUM, &ec_RailProfile::Create, 0, false},
    {"PostLShape", ROW_INT, &IntCell::Create, 0, false},
    {"PostStep", ROW_INT, &IntCell::Create, 0, false},
    {"PostSize", ROW_DBL, &DistCell::Create, 0.05, false},
    {"PostPlace", ROW_ENUM, &ec_RailPostPlace::Create, 0, false},
    {"SubPost", ROW_ENUM, &ec_RailProfile::Create, 0, false},
    {"SubPostLShape", ROW_INT, &IntCell::Create, 0, false},
    {"SubPostStep", ROW_INT, &IntCell::Create, 0, false},
    {"SubPostSize", ROW_DBL, &DistCell::Create, 0.03, false},
    {"SubPostPlace", ROW_ENUM, &ec_RailSubPostPlace::Create, 0, false},
    {"SubPostHighDrift", ROW_DBL, &DistCell::Create, 0, false},
    {"SubPostLowDrift", ROW_DBL, &DistCell::Create, 0, false},
    {"SubPostStartEndDrift", ROW_DBL, &DistCell::Create, 0, false},
    {"SubPostDivide", ROW_ENUM, &ec_RailSubPostDiv::Create, 1, false},
    {"SubPostDistance", ROW_DBL, &DistCell::Create, 0.1, false},
    {"SubPostCount", ROW_INT, &IntCell::Create, 3, false},
    {"Fill", ROW_INT, &IntCell::Create, 0, false},
    {"FillThickness", ROW_DBL, &DistCell::Create, 0.01, false},
    {"FillH", ROW_ENUM, &ec_RailFillingH::Create, 2, false},
    {"FillV", ROW_ENUM, &ec_RailFillingV::Create, 0, false},
    {"FillHighDrift", ROW_DBL, &DistCell::Create, -0.02, false},
    {"FillLowDrift", ROW_DBL, &DistCell::Create, 0.02, false},
    {"FillStartEndDrift", ROW_DBL, &DistCell::Create, 0.02, false},
};

constexpr char kRailingPresetFolder[] = "Railing";

// Goes from the options root to its "Railing" tag, to the cell held there, to that cell's manager,
// and gives null as soon as a link is missing. Both callers pass the result on as it is, null
// included.
PresetPopupCellManager* OptRailingPopup() {
  if (!g_opt.object) return nullptr;
  Tag* t = g_opt.object->TagAt(g_opt.object->FindTag("Railing"));
  Cell* c = t ? t->value.object : nullptr;
  return c ? c->PopupManagerM() : nullptr;
}

}  // namespace

// While this constructor runs, the virtual call resolves to RailingOpt's own AllocTags, even when
// a PopupRailingObjOpt is being built.
RailingOpt::RailingOpt() { AllocTags(); }
RailingOpt::~RailingOpt() {}
KELBO_CELL_KEYS_DEF(RailingOpt, HCell)
void RailingOpt::AllocTags() { AllocTagRows(*this, kRailingRows, TAG_COUNT); }
void RailingOpt::DefaultTags() { DefaultTagRows(*this, kRailingRows, TAG_COUNT); }
void RailingOpt::PopupIniName(DynamicString<char>& name) const { name.AddString(kRailingPresetFolder); }
int RailingOpt::StatTagFind(const char* name) { return FindTagRow(kRailingRows, TAG_COUNT, name); }

int RailingOpt::Int(int tag) const {
  const Tag* t = TagAt(tag);
  return t ? t->Int() : 0;
}

double RailingOpt::Dbl(int tag) const {
  const Tag* t = TagAt(tag);
  // The class is tested before the cast, and by kind rather than by equal key, so that cells
  // derived from DblCell are read too.
  const Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<const DblCell*>(c)->value : 0.0;
}

PopupRailingObjOpt::~PopupRailingObjOpt() {}
KELBO_CELL_KEYS_DEF(PopupRailingObjOpt, RailingOpt)
bool PopupRailingObjOpt::IsPopupCell() const { return true; }
// The manager is a member, so the pointer lasts only as long as this cell.
const PresetPopupCellManager* PopupRailingObjOpt::PopupManager() const { return &popup; }
PresetPopupCellManager* PopupRailingObjOpt::PopupManagerM() { return &popup; }

KELBO_OPT_CELL_DEF(StairRailingOpt, HCell)

int railing_popupcount(void*) { return PresetPopupCount(OptRailingPopup()); }

// The manager is looked up again on each call, so no pointer is kept across a change of the
// options tree.
const char* railing_popupname(void*, int i) { return PresetPopupName(OptRailingPopup(), i); }
