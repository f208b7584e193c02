/*
 * Describes the global option cells as tables of tag rows, from which one macro generates their
 * construction, reset and name lookup. On top of that it keeps the preset folder: the path type
 * decides whether the folder is derived at each refresh or stays as the user chose it, and a
 * changed path rebuilds the library browser. Distances are printed through static functions that
 * read the units from the one options tree, so they work without a GlobalOpt at hand.
 */
#include "options/GlobalOpt.h"

#include <cstring>
#include <iterator>

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "foundation/stream/MemBlock.h"
#include "host/LwSysIO.h"
#include "math/Units.h"
#include "options/Opt.h"
#include "tools/library/Lib.h"

KELBO_ENUM_CELL_DEF(ec_PresetPath)

const char* const SHAPE_LIBRARY_DIRECTORY_TITLE = "Shape Library Directory";
const char* const SHAPE_LIBRARY_UPDATED_MESSAGE = "Shape Library Directory updated!\nRestart the tool to take effect!";

namespace {

// A row's position is its tag index, so the order must match the TAG_ values of UnitsData: Digits
// is row 1 and TAG_DIGITS is 1.
const s_TagRow kUnitsRows[] = {
    {"System", ROW_ENUM, &ec_DistUnits::Create, 0, false},
    {"Digits", ROW_INT, &IntCell::Create, 2, false},
    {"KnotDigits", ROW_INT, &IntCell::Create, 2, false},
};

const s_TagRow kPortAxisRows[] = {{"PortAxis", ROW_INT, &IntCell::Create, 1, false}};

const s_TagRow kAutoParentRows[] = {{"Mode", ROW_ENUM, &ec_Suggest::Create, 0, false}};

// The array has a fixed size: one row too many does not compile, but one too few does and leaves
// an empty row at the end. Change TAG_COUNT and the TAG_ values together with the rows.
const s_TagRow kGlobalRows[GlobalOpt::TAG_COUNT] = {
    {"PresetPathType", ROW_ENUM, &ec_PresetPath::Create, 0, false},
    {"PresetPath", ROW_TEXT, &StringCell::Create, 0, false},
    {"Units", ROW_NODE, &UnitsData::Create, 0, false},
    {"PickPortAxis", ROW_NODE, &PortAxisOpt::Create, 0, false},
    {"ButtonsEnabled", ROW_INT, &IntCell::Create, 1, false},
    {"ButtonSizePix", ROW_INT, &IntCell::Create, 40, false},
    {"ButtonGapPix", ROW_INT, &IntCell::Create, 2, false},
    {"ButtonCornOffsetX", ROW_INT, &IntCell::Create, 0, false},
    {"ButtonCornOffsetY", ROW_INT, &IntCell::Create, 0, false},
    {"StatGObj", ROW_INT, &IntCell::Create, 1, false},
    {"StatPan", ROW_INT, &IntCell::Create, 1, false},
    {"StatMaterials", ROW_INT, &IntCell::Create, 1, false},
    {"StatSceneWraps", ROW_INT, &IntCell::Create, 1, false},
    {"MouseRay", ROW_INT, &IntCell::Create, 1, false},
    {"WrapSnapBuff", ROW_INT, &IntCell::Create, 1, false},
    {"LogBuild", ROW_INT, &IntCell::Create, 0, false},
    {"LogUndo", ROW_INT, &IntCell::Create, 0, false},
    {"LogWrapHierarchy", ROW_INT, &IntCell::Create, 0, false},
};

}  // namespace

// The members of a cell whose tags are the rows of Table.
#define KELBO_OPTION_CELL_DEF(Class, Table)                                                          \
  Class::Class() { AllocTags(); }                                                                   \
  Class::~Class() {}                                                                                \
  KELBO_CELL_KEYS_DEF(Class, HCell)                                                                 \
  void Class::AllocTags() { AllocTagRows(*this, Table, int(std::size(Table))); }                    \
  void Class::DefaultTags() { DefaultTagRows(*this, Table, int(std::size(Table))); }                \
  int Class::StatTagFind(const char* name) { return FindTagRow(Table, int(std::size(Table)), name); }

KELBO_OPTION_CELL_DEF(UnitsData, kUnitsRows)
KELBO_OPTION_CELL_DEF(PortAxisOpt, kPortAxisRows)
KELBO_OPTION_CELL_DEF(AutoParentOpt, kAutoParentRows)
KELBO_OPTION_CELL_DEF(GlobalOpt, kGlobalRows)

void AutoParentOpt::AddPanel_Choice(NumPanel&, s_PanGenHelper&) {}

Tag* GlobalOpt::PresetPathTag() const {
  Tag* t = TagAt(TAG_PRESET_PATH);
  // The key must be exactly that of StringCell; the callers cast the value without a check of
  // their own.
  return t && t->value.object && t->value.object->CellSKey() == StringCell::SKEY ? t : nullptr;
}

const char* GlobalOpt::PresetPath() const {
  Tag* t = PresetPathTag();
  return t ? static_cast<StringCell*>(t->value.object)->value.Text() : "";
}

void GlobalOpt::ChangePresetPath(const char* text) {
  Tag* t = PresetPathTag();
  // Equal text ends here, so repeated refreshes neither mark the tag dirty nor rebuild the
  // browser.
  if (!t || std::strcmp(PresetPath(), text) == 0) return;
  t->Dirty();
  static_cast<StringCell*>(t->value.object)->value.SetString(text);
  Lib::ReplaceGlobal(*t);
}

void GlobalOpt::Refresh() {
  // The path is settled first, so that the base refresh already works on its final text.
  RefreshPluginPresetPath();
  HCell::Refresh();
}

void GlobalOpt::RefreshPluginPresetPath() {
  Tag* type = TagAt(TAG_PRESET_PATH_TYPE);
  // Any type but 0 means that the folder is not derived, and the stored path stays untouched.
  if (!type || type->Int() != 0) return;
  Path<char> folder;
  if (!sys.ObjDefer()->PathToCurrentDLLDir(folder)) {
    // The text is emptied directly rather than through ChangePresetPath, so the tag is not marked
    // dirty and the browser is not rebuilt.
    if (Tag* t = PresetPathTag()) static_cast<StringCell*>(t->value.object)->value.SetString("");
    return;
  }
  DynamicString<char> text(folder.Text());
  const char* s = text.Text();
  const size_t n = std::strlen(s);
  // The separator is added only when it is missing: "/a/plug" and "/a/plug/" both give
  // "/a/plug/Presets", and an empty folder gives "Presets" with no leading slash.
  if (n > 0 && s[n - 1] != '/') text.AddString("/");
  text.AddString("Presets");
  ChangePresetPath(text.Text());
}

bool GlobalOpt::SetUserPresetPath() {
  Path<char> folder;
  if (!sys.ObjDefer()->SelectFolderDialog(folder, SHAPE_LIBRARY_DIRECTORY_TITLE)) return false;
  // Type 1 keeps RefreshPluginPresetPath from replacing the chosen folder at the next refresh, so
  // it has to change along with the path.
  if (Tag* type = TagAt(TAG_PRESET_PATH_TYPE))
    if (int* v = type->IntDirt()) *v = 1;
  ChangePresetPath(folder.Text());
  sys.ObjDefer()->MessageInfo(SHAPE_LIBRARY_UPDATED_MESSAGE, nullptr);
  return true;
}

Tag* GlobalOpt::UnitsTag(int i) {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* ut = g ? g->TagAt(TAG_UNITS) : nullptr;
  // The exact key guarantees that index i is counted in the rows of UnitsData and not in those of
  // some other node.
  if (!ut || !ut->value.object || ut->value.object->CellSKey() != UnitsData::SKEY) return nullptr;
  return static_cast<HCell*>(ut->value.object)->TagAt(i);
}

void GlobalOpt::ReadUnits(ec_DistUnits& unit, int& digits) {
  // These fallbacks stand unless the tree supplies a value, and each is replaced on its own. A
  // freshly built tree gives system 0 and 2 digits, while a missing one leaves -1 digits.
  digits = -1;
  unit.value = DIST_UNITS_AUTO_METRIC;
  if (Tag* s = UnitsTag(UnitsData::TAG_SYSTEM)) unit.value = s->Int();
  if (Tag* d = UnitsTag(UnitsData::TAG_DIGITS)) digits = d->Int();
}

void GlobalOpt::PrintfDist(DynamicString<char>& out, double value) {
  ec_DistUnits unit;
  int digits;
  ReadUnits(unit, digits);
  Units::Printf<1>(out, value, unit, digits);
}
