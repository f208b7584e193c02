/*
 * Lays a railing along each curve of the object its parent node holds. IniObj connects the "Data"
 * tag to the options' "StairRailing" and fills the object's own panel from the static one, which
 * exists from library load. Refresh then copies the parent's curves into chains, has the base
 * class lay and freeze the railing over them, and finally sets a stair parent's "Rail" option so
 * that the stair leaves its rails to this object.
 */
#include "tools/stairs/StairRailingObj.h"

#include <algorithm>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/Wrap.h"
#include "geometry/curves/Cur.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairObj.h"
#include "tools/stairs/StepsOpt.h"

StairRailingObj::StairRailingObj() { StairRailingObj::AllocTags(); }
StairRailingObj::~StairRailingObj() {}

KELBO_CELL_KEYS_DEF(StairRailingObj, RailingObj)

void StairRailingObj::AllocTags() {
  if (tags.count <= TAG_RAILING) RailingObj::AllocTags();
  // Tags are appended by position, so a row is added only when the count equals its index. With 3
  // tags "Data" lands at 3 and the count of 4 lets "Pan" follow; a full set of 5 returns here,
  // which makes a repeated call harmless.
  if (tags.count < TAG_DATA || tags.count > TAG_PAN) return;
  if (tags.count == TAG_DATA) AddTag("Data", new StairRailingOpt());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void StairRailingObj::DefaultTags() {
  for (int i : {int(TAG_PAN), int(TAG_DATA)})
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  RailingDefault();
  UVDefault();
  SetSuggestDefault();
}

ec_Suggest StairRailingObj::CalcSuggestSelMethod() { return ec_Suggest(AutoParentMode("PickAutoParent")); }

bool StairRailingObj::IsSuggestValid(SSlave<Wrap>& candidate) {
  // With the auto parent mode at 0 every candidate passes, even an empty one; otherwise it must
  // hold a wrap of some kind.
  if (AutoParentMode("PickAutoParent") == 0) return true;
  const Wrap* w = candidate.Obj();
  return w && w->kind != Wrap::KIND_NONE;
}

HCell* StairRailingObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

bool StairRailingObj::CalcObjCSys(CSys<double>& out) {
  out = ParentCSys();
  return true;
}

void StairRailingObj::IniObj() {
  RailingObj::IniObj();
  int scratch = 0;
  const int data = Opt::StatTagFind910("StairRailing", scratch);
  if (data >= 0) ConnectOptChild(*this, TAG_DATA, data);
  NumPanel* pan = TagValueAs<NumPanel>(*this, TAG_PAN);
  if (!pan) return;
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  const int autoParent = Opt::StatTagFind910("PickAutoParent", scratch);
  // The conditional binds looser than &&, so both the options object and a found index are tested
  // before TagAt is reached.
  if (HCell* a = g_opt.object && autoParent >= 0 ? TagValueAs<HCell>(g_opt.object->TagAt(autoParent)) : nullptr)
    pan->AddTagsRootPath(*a, ROOT_PATH_DATA);
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(*StairRailingObj_GetNumPanel());
}

double StairRailingObj::ParentTolerance(const BBox<double>& box) {
  // A box of 3 by 4 by 0 has the diagonal 5 and gives 0.0005; an invalid box counts as 0 and gets
  // the floor of 1e-10.
  const double d = box.valid ? (box.max - box.min).Length() : 0.0;
  return std::max(1e-10, d / 10000);
}

void StairRailingObj::Refresh() {
  if (!IsDirty()) return;
  RailingObj::Refresh();
  Wrap* w = node.Obj();
  if (!w) return;
  RefreshSetSuggest(true);
  // Cleared before the parent is looked at, so a railing whose parent holds no object ends up
  // empty instead of keeping its old rails.
  ResetGeom();
  SSlave<Wrap> parentRef = w->ParentSL();
  Wrap* parent = parentRef.Obj();
  GObj* source = parent ? parent->GObjP() : nullptr;
  if (!source) return;
  const double tol = ParentTolerance(parent->BoxWorld(nullptr));

  Container<RailChain> paths;
  const int n = source->curs.curves.count;
  for (int i = 0; i < n; ++i) {
    auto* chain = new RailChain();
    if (const Cur* c = source->curs.curves.items[i])
      for (int k = 0; k < c->segs.count; ++k)
        if (c->segs.items[k]) chain->AddOwned(c->segs.items[k]->Clone(), c->segs.count);
    paths.AddOwned(chain, n);
  }
  CSys<double> frame;
  frame.AllocPAxisLeft(2);
  const PopupRailingObjOpt* railing = Railing();
  if (railing) {
    AllocRailing(paths, *railing, frame, tol);
    FreezeRailing(railing->Int(RailingOpt::TAG_SIDES_PER_SEG));
  }
  paths.Reset();

  if (!IsKindOfKey(source->CellSKey(), StairObj::SKEY)) return;
  StepsOpt* steps = static_cast<StairObj*>(source)->Steps();
  Tag* rail = steps ? steps->TagAt(StepsOpt::TAG_RAIL) : nullptr;
  int* value = rail ? rail->IntM() : nullptr;
  // Written and marked only on a real change, so later refreshes do not mark the stair's option
  // again.
  if (!value || *value == RAIL_CHILDREN) return;
  *value = RAIL_CHILDREN;
  rail->Dirty();
}

// ---- the static panel ----

LightWavePanel_StairRailingObj::LightWavePanel_StairRailingObj() {
  s_PanGenHelper gen(*this);
  AutoParentOpt::AddPanel_Choice(*this, gen);
  RailingObj::AddRailingPanel(*this, gen);
}

LightWavePanel_StairRailingObj::~LightWavePanel_StairRailingObj() {}

namespace stair_railing_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_StairRailingObj s_panel_StairRailingObj;
}  // namespace stair_railing_obj_detail

NumPanel* StairRailingObj_GetNumPanel() { return &stair_railing_obj_detail::s_panel_StairRailingObj; }
