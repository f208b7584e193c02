#include "tools/framework/BTool.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/TagRows.h"
#include "view/Ucs.h"

namespace {
const s_TagRow kCsToolRows[] = {
    {"Fix", ROW_INT, &IntCell::Create, 0, false},
    {"Phase", ROW_INT, &IntCell::Create, 0, false},
    {"Def", ROW_INT, &IntCell::Create, 0, false},
    {"WorkUcs", ROW_NODE, &Ucs::Create, 0, false},
    {"DepthType", ROW_INT, &IntCell::Create, -1, false},
};

int IntTag(const HCell& c, int i, int otherwise) {
  Tag* t = c.TagAt(i);
  const Cell* v = t ? t->value.object : nullptr;
  return v && v->CellSKey() == IntCell::SKEY ? static_cast<const IntCell*>(v)->value : otherwise;
}
}  // namespace

BTool::BTool() {}
BTool::~BTool() {}
unsigned long long BTool::BaseCellSKeyStat() { return HCell::SKEY; }
unsigned long long BTool::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long BTool::CellSKey() const { return SKEY; }
const char* BTool::CellName() const { return "BTool"; }
void BTool::AllocTags() { AllocTagRows(*this, kCsToolRows, 1); }
void BTool::DefaultTags() { DefaultTagRows(*this, kCsToolRows, 1); }

CsTool::CsTool() { AllocTags(); }
CsTool::~CsTool() {}
Cell* CsTool::Create() { return new CsTool(); }
unsigned long long CsTool::BaseCellSKeyStat() { return BTool::SKEY; }
unsigned long long CsTool::BaseCellSKey() const { return BTool::SKEY; }
unsigned long long CsTool::CellSKey() const { return SKEY; }
const char* CsTool::CellName() const { return "CsTool"; }
void CsTool::AllocTags() { AllocTagRows(*this, kCsToolRows, 5); }
void CsTool::DefaultTags() { DefaultTagRows(*this, kCsToolRows, 5); }

Ucs* CsTool::WorkUcs() const {
  Tag* t = TagAt(TAG_WORK_UCS);
  Cell* v = t ? t->value.object : nullptr;
  return v && v->CellSKey() == Ucs::SKEY ? static_cast<Ucs*>(v) : nullptr;
}

int CsTool::DepthType() const { return IntTag(*this, TAG_DEPTH_TYPE, -1); }

bool CsTool::IsPhased() const { return IntTag(*this, TAG_PHASE, 0) > 0; }

bool CsTool::CalcToolCSys(CSys<double>& out) {
  Ucs* u = WorkUcs();
  if (!u) return false;
  out = u->cs;
  return true;
}

bool CsTool::SyncPlatfCSys(const CSys<double>& cs, e_SyncNodeCSys) {
  Ucs* u = WorkUcs();
  if (!u) return false;
  u->Alloc(cs);
  return true;
}

EditTool::~EditTool() {}
Cell* EditTool::Create() { return nullptr; }
unsigned long long EditTool::BaseCellSKeyStat() { return BTool::SKEY; }
unsigned long long EditTool::BaseCellSKey() const { return BTool::SKEY; }
unsigned long long EditTool::CellSKey() const { return SKEY; }
const char* EditTool::CellName() const { return "EditTool"; }
