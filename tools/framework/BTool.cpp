#include "tools/framework/BTool.h"

#include <climits>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/TagRows.h"
#include "tools/framework/BEvent.h"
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

namespace {
SSlave<BTool> RefOf(BTool* tool) {
  SSlave<BTool> r;
  r = tool;
  return r;
}
}  // namespace

BTool::BTool() : buttons(RefOf(this)) {}
BTool::~BTool() {}

const Cell* BTool::ParentChoiceC() const {
  const Cell* p = parent.Obj();
  if (!p || !IsKindOfKey(p->CellSKey(), BTag::SKEY)) return nullptr;
  return static_cast<const BTag*>(p)->owner;
}

int BTool::HndCount() const { return toolButs.selected < 0 && hnd.Obj() ? hnds.count : 1; }

int BTool::Handle(BEvent& e, Vec3<double>& pos, int) {
  const Hnd* h = hnd.Obj();
  if (!h) return 0;
  pos = e.EventRay().origin;
  return h->rank < INT_MAX ? h->rank + 1 : INT_MAX;
}

void BTool::IniPAxisBut() {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* block = g ? g->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS) : nullptr;
  Cell* v = block ? block->value.object : nullptr;
  Tag* axis = v && IsKindOfKey(v->CellSKey(), HCell::SKEY) ? static_cast<HCell*>(v)->TagAt(0) : nullptr;
  if (!axis) return;
  buttons.AddGrpM(1, 4, 6, Vec2<int>(0, -30)).AddBut(new PAxisBut(*axis, Vec2<int>(0, 0)), 1);
}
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
