/*
 * Gives utilities their shared state: the scene, clone references per modified node, and a
 * fallback node when none is selected. ActiveWrap reaches that node through the tool's work plane
 * and its pick, once IsUcsPol has accepted the mode and the plane. The base has no tool, so both
 * answer empty until a subclass supplies one.
 */
#include "document/Util.h"

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "host/LwSysIO.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/framework/BTool.h"
#include "view/Ucs.h"

namespace {

// The work plane of a tool: the value of its "WorkUcs" tag.
const Ucs* WorkUcsOf(const BTool* tool) {
  // An index of -1 means no tag. Each later step passes null on, and the key is checked before the
  // cast.
  const int i = tool ? tool->FindTag("WorkUcs") : -1;
  Tag* t = i >= 0 ? tool->TagAt(i) : nullptr;
  const Cell* v = t ? t->value.object : nullptr;
  return v && IsKindOfKey(v->CellSKey(), Ucs::SKEY) ? static_cast<const Ucs*>(v) : nullptr;
}

}  // namespace

Util::Util() { AllocTags(); }
Util::~Util() {}

unsigned long long Util::BaseCellSKeyStat() { return Choice::SKEY; }
unsigned long long Util::BaseCellSKey() const { return Choice::SKEY; }
unsigned long long Util::CellSKey() const { return SKEY; }
const char* Util::CellName() const { return "Util"; }

void Util::Refresh() {
  if (IsDirty() && dirty) HCell::Refresh();
}

void Util::Reset() {
  Choice::Reset();
  clones.Reset();
}

void Util::IniScene(SSlave<Scene> s) {
  if (scene.Obj() == s.Obj()) return;
  scene = s;
}

void Util::RefreshWrapClones(Wrap& node, int index, int count, Scene&) {
  if (count < 0) count = 0;
  if (index < 0 || index >= clones.count || !clones.items[index]) return;
  Container<SSlave<Wrap> >& list = *clones.items[index];
  if (list.count == count) return;
  list.Reset();
  if (!list.ReAlloc(count)) return;
  for (int i = 0; i < count; ++i) *list.items[i] = node.ClonePlatfNode(count);
}

bool Util::IsUcsPol() const {
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  Tag* t = s ? s->TagAt(SnapOpt::TAG_MODE) : nullptr;
  const int mode = t ? t->Int() : 0;
  if (mode != 1 && mode != 2) return false;
  if (!IsTool()) return false;
  const Ucs* u = WorkUcsOf(Tool());
  return u && u->IsPickPol();
}

SSlave<Wrap> Util::ActiveWrap() {
  Scene* s = scene.Obj();
  // A selection takes precedence, even when its entries are dead, since only the count is tested.
  if (!s || s->selNodes.count > 0 || !IsUcsPol()) return SSlave<Wrap>();
  const Ucs* u = WorkUcsOf(Tool());
  const WrapPick* p = u ? u->pick.object : nullptr;
  if (!p) return SSlave<Wrap>();
  if (p->wrap.Obj()) return p->wrap;
  // A pick made on an object alone names the object's node.
  const GObj* o = p->obj.Obj();
  return o ? o->node : SSlave<Wrap>();
}

ec_UtilMode Util::UtilMode() {
  ec_UtilMode m;
  const int i = Opt::StatTagFind910("UtilMode", m.value);
  Tag* t = g_opt.object && i >= 0 ? g_opt.object->TagAt(i) : nullptr;
  m.value = t ? t->Int() : 0;
  return m;
}

void ShowOneShotError(const char* title, const char* text) {
  LwSysIO* s = sys.ObjDefer();
  if (!s || s->oneShotMsg) return;
  // Set before the box opens, so a repeated call returns at once; Scene::BeginChoice clears it.
  s->oneShotMsg = 1;
  s->MessageError(title, text);
}
