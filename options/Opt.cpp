/*
 * Builds the options tree from a row table handed over at start-up, and gives access to its
 * children by index and exact class. Import records whether the vault child was really read, and
 * the load code combines that with its own findings into the damaged flag. A reset passes a fresh
 * tree through memory into the existing one. The load flags and the row table are static, so every
 * Opt shares them, temporary ones included.
 */
#include "options/Opt.h"

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/SnapOpt.h"

SObject<Opt> g_opt;
bool Opt::s_loaded = false;
bool Opt::s_damaged = false;
bool Opt::s_tookVault = false;

const char* const DEFAULT_OPTIONS_LOADED_MESSAGE = "Default options loaded!";

Opt::Opt() { AllocTags(); }
Opt::~Opt() {}
unsigned long long Opt::BaseCellSKey() const { return GCell::SKEY; }
unsigned long long Opt::CellSKey() const { return SKEY; }
const char* Opt::CellName() const { return "Opt"; }
unsigned long long Opt::BaseCellSKeyStat() { return GCell::SKEY; }

bool Opt::IsLoaded() { return s_loaded; }
void Opt::SetLoaded(bool loaded) { s_loaded = loaded; }
bool Opt::IsDamaged() { return s_damaged; }
void Opt::SetDamaged(bool damaged) { s_damaged = damaged; }

const s_TagRow* Opt::s_rows = nullptr;

void Opt::SetRows(const s_TagRow* rows) { s_rows = rows; }

// Without its rows (before start-up) the tree stays empty rather than reading a null table.
void Opt::AllocTags() {
  // SetRows has to run before the tree is constructed; a tree built earlier has no children until
  // AllocTags is called again.
  if (s_rows) AllocTagRows(*this, s_rows, TAG_COUNT);
}
void Opt::DefaultTags() {
  if (s_rows) DefaultTagRows(*this, s_rows, TAG_COUNT);
}
void Opt::VaultDefault() {
  if (s_rows) DefaultTagRow(*this, s_rows, TAG_VAULT);
}

int Opt::StatTagFind910(const char* name, int&) { return s_rows ? FindTagRow(s_rows, TAG_COUNT, name) : -1; }

bool Opt::Import(MemBlockReader& reader, double version) {
  // Clean before the read, so that only a read of its own record marks the child: a record
  // whose name or key is not readable is skipped like one this program does not know.
  Cell* vault = ChildValue(TAG_VAULT);
  if (vault) vault->Refresh();
  // Cleared before the import, so a failed one reports false and not the answer of the load before
  // it.
  s_tookVault = false;
  if (!HCell::Import(reader, version)) return false;
  s_tookVault = vault && vault->IsDirty();
  return true;
}

bool Opt::TookVault() { return s_tookVault; }

Cell* Opt::ChildValue(int i) const {
  Tag* t = TagAt(i);
  return t ? t->value.object : nullptr;
}

Tag* Opt::OptTag(int i) { return g_opt.object ? g_opt.object->TagAt(i) : nullptr; }

GlobalOpt* Opt::Global() const { return ChildAs<GlobalOpt>(TAG_GLOBAL); }
SnapOpt* Opt::Snap() const { return ChildAs<SnapOpt>(TAG_SNAP_DATA); }

SSlave<Cell> Opt::Processing(const Cell& message) {
  // A message with any other key is ignored, and the reply is empty in every case.
  const unsigned long long key = message.CellSKey();
  if (key == Opt_SetPresetPathUser::SKEY) {
    if (GlobalOpt* g = Global()) g->SetUserPresetPath();
  } else if (key == Opt_SetDefault::SKEY) {
    SetDefaultOpt();
  }
  return SSlave<Cell>();
}

void Opt::SetDefaultOpt() {
  // Export and import copy values only, so pointers to the existing children stay valid. The
  // writer and reader run in the same program, hence the current data version. As with any import,
  // this one also sets the TookVault answer anew.
  Opt fresh;
  MemBlock block(1024);
  MemBlockWriter writer(block);
  if (!fresh.Export(writer)) return;
  MemBlockReader reader(block);
  Import(reader, CELL_DATA_VERSION);
  Dirty();
  // The import brings back path type 0, under which the folder is derived, so it is worked out now
  // instead of at the next refresh.
  if (GlobalOpt* g = Global()) g->RefreshPluginPresetPath();
  sys.ObjDefer()->MessageInfo(DEFAULT_OPTIONS_LOADED_MESSAGE, nullptr);
}

void Opt::FreezeErrFix(double size) {
  Tag* t = TagAt(TAG_FREEZE_ERR);
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return;
  const double v = size * 0.1;
  double& current = static_cast<DblCell*>(c)->value;
  // The value only grows: from 0.05, a size of 2 raises it to 0.2, while a size of 0.3 would give
  // 0.03 and changes nothing.
  if (current < v) current = v;
}

double Opt::FreezeErr() {
  const Tag* t = OptTag(TAG_FREEZE_ERR);
  const Cell* c = t ? t->value.object : nullptr;
  // The fallback lets callers ask before start-up and after shut-down.
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<const DblCell*>(c)->value : 0.05;
}

Opt_SetDefault::~Opt_SetDefault() {}
KELBO_CELL_KEYS_DEF(Opt_SetDefault, Cell)
Opt_SetPresetPathUser::~Opt_SetPresetPathUser() {}
KELBO_CELL_KEYS_DEF(Opt_SetPresetPathUser, Cell)
