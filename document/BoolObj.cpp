/*
 * Lets an object act either as a body of its own or as a boolean operand on its parent's object,
 * depending on the mode in its option cell. IniObj ties that cell to the options tree, Mouse can
 * switch the mode off, and IsSuggestValid filters the parents offered. WriteModifier then combines
 * the polygons with the target's volumes, taking its remaining settings from the options tree and
 * the construction tool.
 */
#include "document/BoolObj.h"

#include <cstring>

#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "host/panel/NumPanel.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/ToolSubCells.h"
#include "view/Focus.h"
#include "view/Ucs.h"

namespace {
// The options tree's child named name, or null.
Tag* OptTag(const char* name) {
  // Lookups give null while there is no options tree, so callers test the result.
  if (!g_opt.object) return nullptr;
  int scratch = 0;
  const int i = Opt::StatTagFind910(name, scratch);
  return i >= 0 ? g_opt.object->TagAt(i) : nullptr;
}

template <class T>
T* OptCell(const char* name) {
  return TagValueAs<T>(OptTag(name));
}
}  // namespace

BoolObj::BoolObj() { AllocTags(); }
BoolObj::BoolObj(Elements& s) : LwGObj(s) { AllocTags(); }
BoolObj::~BoolObj() {}

unsigned long long BoolObj::BaseCellSKey() const { return GObj::SKEY; }
unsigned long long BoolObj::CellSKey() const { return SKEY; }
const char* BoolObj::CellName() const { return "BoolObj"; }
Cell* BoolObj::Create() { return new BoolObj(); }
unsigned long long BoolObj::BaseCellSKeyStat() { return GObj::SKEY; }

// The base supplies tags 0 and 1, so the option cell lands at index 2, which TAG_BOOL_OPT relies
// on. With three tags present a further call adds nothing.
void BoolObj::AllocTags() {
  if (tags.count < 2) GObj::AllocTags();
  if (tags.count != 2) return;
  Tag* t = AddTag("BoolOpt", new BoolObjOpt());
  ConnectTagParent(*t);
}

void BoolObj::BoolOptDefault() {
  Tag* t = TagAt(TAG_BOOL_OPT);
  Cell* v = t ? t->value.object : nullptr;
  // The tag holds a plain Cell, so its class is checked before the cast.
  if (v && IsKindOfKey(v->CellSKey(), HCell::SKEY)) static_cast<HCell*>(v)->DefaultTags();
}

void BoolObj::DefaultTags() {
  BoolOptDefault();
  UVDefault();
  SetSuggestDefault();
}

int BoolObj::StatTagFind(const char* name) {
  if (!name) return -1;
  if (std::strcmp(name, "BoolOpt") == 0) return TAG_BOOL_OPT;
  return GObj::StatTagFind(name);
}

BoolObjOpt* BoolObj::BoolOpt() const { return TagValueAs<BoolObjOpt>(*this, TAG_BOOL_OPT); }

// A missing option cell counts as mode 0, which makes the object a building one.
int BoolObj::BoolMode() const {
  const BoolObjOpt* o = BoolOpt();
  return o ? o->BoolMode() : 0;
}

// Falls back to method 0 when the option or its mode tag is missing.
ec_Suggest BoolObj::CalcSuggestSelMethod() {
  const AutoParentOpt* a = OptCell<AutoParentOpt>("BoolAutoParent");
  const EnumICell* mode = a ? TagValueAs<EnumICell>(*a, AutoParentOpt::TAG_MODE) : nullptr;
  return ec_Suggest(mode ? mode->Int() : 0);
}

// An empty reference is accepted; a node without an object is refused.
bool BoolObj::IsSuggestValid(SSlave<Wrap>& candidate) {
  Wrap* w = candidate.Obj();
  if (!w) return true;
  // The host's wrap answers IsGObj false even over an object: the object itself decides.
  const GObj* g = w->GObjC();
  return g && g->IsBuild();
}

int BoolObj::Mouse(Scene& scene) {
  const int r = GObj::Mouse(scene);
  // Only result 7 of the base with the mode on goes further; other results pass through unchanged.
  if (r != 7 || BoolMode() == 0) return r;
  const Focus* f = scene.focus.object;
  // A linked parent gives the boolean something to work on, so the mode is kept.
  if (f && f->parent.Obj()) return r;
  BoolObjOpt* o = BoolOpt();
  Tag* t = o ? o->TagAt(BoolObjOpt::TAG_BOOL_MODE) : nullptr;
  Cell* v = t ? t->value.object : nullptr;
  if (!v || !IsKindOfKey(v->CellSKey(), EnumICell::SKEY)) return r;
  t->Dirty();
  static_cast<EnumICell*>(v)->IntM() = 0;
  return r;
}

void BoolObj::IniObj() {
  initialised = true;
  Tag* own = TagAt(TAG_BOOL_OPT);
  // The link needs both tags; if either is missing the object keeps its own option cell unlinked.
  if (Tag* opt = OptTag("BoolOpt"))
    if (own) own->ConnectOptRecur(*opt);
  HCell* pan = PanelM();
  if (pan && IsKindOfKey(pan->CellSKey(), NumPanel::SKEY))
    if (AutoParentOpt* a = OptCell<AutoParentOpt>("BoolAutoParent"))
      static_cast<NumPanel*>(pan)->AddTagsRootPath(*a, ROOT_PATH_DATA);
}

void BoolObj::WriteModifier(Wrap& parent, double tolerance) {
  GObj* target = parent.IsDocNode() ? parent.GObjM() : nullptr;
  // The work plane and the area setting are the construction tool's; without one the mode has
  // nothing to be written on.
  CsTool* tool = IsToolCast<CsTool>() ? static_cast<CsTool*>(ToolM()) : nullptr;
  if (target && tool && !Is2d()) {
    // Both operands are built over the target's store: v gets the volumes, o this object's
    // polygons.
    GObj v(*target->store);
    v.AllocVolumesUV(true, false);
    GObj o(*target->store);
    // Node frames are all the world system here (CalcWrapCSys), so the copy stays in place.
    o.polys.AddPolysNurbsUV(polys, true, true, false);
    const Tag* freeze = OptTag("FreezeErr");
    const Cell* fv = freeze ? freeze->value.object : nullptr;
    // Without a "FreezeErr" cell holding a double the curve tolerance is 0.
    const double curveTolerance =
        fv && IsKindOfKey(fv->CellSKey(), DblCell::SKEY) ? static_cast<const DblCell*>(fv)->value : 0;
    const BoolObjOpt* opt = BoolOpt();
    const Ucs* ucs = tool->WorkUcs();
    // A tool without a work plane falls back to the node frame.
    const CSys<double> cs = ucs ? ucs->cs : Wrap::CalcWrapCSys();
    const Tag* at = tool->TagAt(CsTool::TAG_AREA);
    const Cell* av = at ? at->value.object : nullptr;
    const bool slice = av && IsKindOfKey(av->CellSKey(), CsArea::SKEY) && static_cast<const CsArea*>(av)->IsPolVal();
    // Adding 5 before the remainder keeps small negative modes in 0..4: -1 becomes 4, 0 stays 0
    // and 3 stays 3.
    const e_RTBOOL mode = (BoolMode() + 5) % 5;
    o.WriteLegacy(mode, false, curveTolerance, opt ? opt->Reduce() : 0, &v, cs, slice, tolerance, nullptr);
  }
  // The base step runs in each case, also when the boolean was skipped.
  GObj::WriteModifier(parent, tolerance);
}

void BoolObj::AddPanel(NumPanel& panel, s_PanGenHelper& generator) {
  panel.AddGroup(generator, TagPath(), false, "Boolean", true);
  AutoParentOpt::AddPanel_Choice(panel, generator);
}
