#include "tools/edit/ExplodeTools.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "foundation/containers/WrapIndex.h"
#include "nurbs/edits/ExplodeNurbs.h"
#include "options/Opt.h"
#include "tools/edit/EditPlugin.h"
#include "view/ZoneKinds.h"

ExplodeLwPlugin Explode_lw_plugin;
EdgeExplodeLwPlugin EdgeExplode_lw_plugin;

namespace {

constexpr unsigned long EXPLODE_VAULT_SAVE = 0x840E;  // a control no panel has
constexpr double EXPLODE_TOLERANCE = 9.999999747378752e-6;
constexpr int EXPL_CUR_TO_KINDS = 4;

ExplodeOpt* ExplodeOptions() {
  return g_opt.object ? g_opt.object->ChildAs<ExplodeOpt>(Opt::TAG_EXPLODE) : nullptr;
}

Tag* ExplodeTag(int i) {
  ExplodeOpt* o = ExplodeOptions();
  return o ? o->TagAt(i) : nullptr;
}

const char* const kExplCurToItems[] = {"Segments", "Curves", nullptr};

const s_EditPanelTables& ExplodeTables(bool edge) {
  const std::initializer_list<s_EditPanelRow> rows = {{EXPLODE_CUR, "Curves", "iBoolean", "integer"},
                                                       {EXPLODE_CUR_TO, "Explode to:", "iChoice", "integer"},
                                                       {EXPLODE_SUR, "Surfaces", "iBoolean", "integer"}};
  static const s_EditPanelTables explode(nullptr, rows), edgeExplode(&kSelectAllEdgesRow, rows);
  return edge ? edgeExplode : explode;
}

}  // namespace

int ExplodeActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EditTool>::ActivateServer(Explode_lw_plugin, version, global, local, serverData);
}

int EdgeExplodeActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EdgeTool>::ActivateServer(EdgeExplode_lw_plugin, version, global, local, serverData);
}

LWXPanelID ExplodeLwPlugin::Panel() {
  const auto w = [](auto v) { return uintptr_t(v); };
  static const uintptr_t hints[] = {HS_XPH_CHOICESTYLE, EXPLODE_CUR_TO,
                                    1,                  HS_XPH_ITEMS,
                                    EXPLODE_CUR_TO,     w(kExplCurToItems),
                                    0,                  HS_XPH_BUTTON,
                                    EXPLODE_VAULT_SAVE, w(&EditSaveToVaultFnc<Explode_lw_plugin>),
                                    HS_XPH_DIVIDER,     EXPLODE_CUR_TO,
                                    EXPLODE_SUR,        0,
                                    0};
  const s_EditPanelTables& t = ExplodeTables(false);
  return MakeEditPanel(xpanel, panel, {t.controls.data(), t.data.data(), hints, GetExplode, SetExplode});
}

LWXPanelID EdgeExplodeLwPlugin::Panel() {
  const auto w = [](auto v) { return uintptr_t(v); };
  static const uintptr_t hints[] = {HS_XPH_CHOICESTYLE, EXPLODE_CUR_TO,
                                    1,                  HS_XPH_ITEMS,
                                    EXPLODE_CUR_TO,     w(kExplCurToItems),
                                    0,                  HS_XPH_BUTTON,
                                    EXPLODE_SELECT_ALL, w(&EditSelectAllFnc<EdgeExplode_lw_plugin>),
                                    HS_XPH_BUTTON,      EXPLODE_VAULT_SAVE,
                                    w(&EditSaveToVaultFnc<EdgeExplode_lw_plugin>),
                                    HS_XPH_DIVIDER,     EXPLODE_SELECT_ALL,
                                    EXPLODE_CUR_TO,     EXPLODE_SUR,
                                    0,                  0};
  const s_EditPanelTables& t = ExplodeTables(true);
  return MakeEditPanel(xpanel, panel, {t.controls.data(), t.data.data(), hints, GetExplode, SetExplode});
}

void ExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  StartEditBuild(*this, op);
  const ExplodeOpt* o = ExplodeOptions();
  if (!o || nurbs.object->elems.count == 0) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  auto* edit = new ExplodeNurbs<double>(*nurbs.object, *o, EXPLODE_TOLERANCE);
  LwNurbs::WriteRemove(op, *edit);
  ReplaceEditResult(*this, edit);
}

void EdgeExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  StartEditBuild(*this, op, ExplodeTag(ExplodeOpt::TAG_EXPL_CUR), ExplodeTag(ExplodeOpt::TAG_EXPL_SUR));
  const ExplodeOpt* o = ExplodeOptions();
  const EdgesZone* zone = OnlyEdgesZone(*tool.object);
  if (!o || !zone) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  auto* edit = new ExplodeNurbs<double>(*nurbs.object, zone->edges, *o, EXPLODE_TOLERANCE);
  LwNurbs::WriteRemove(op, *edit);
  ReplaceEditResult(*this, edit);
}

void* GetExplode(void*, unsigned long id) {
  Tag* t = nullptr;
  switch (id) {
    case EXPLODE_CUR:
      t = ExplodeTag(ExplodeOpt::TAG_EXPL_CUR);
      break;
    case EXPLODE_CUR_TO:
      if (OptTagInt(ExplodeOptions(), ExplodeOpt::TAG_EXPL_CUR, 0) == 1) t = ExplodeTag(ExplodeOpt::TAG_EXPL_CUR_TO);
      break;
    case EXPLODE_SUR:
      t = ExplodeTag(ExplodeOpt::TAG_EXPL_SUR);
      break;
    default:
      break;
  }
  return t ? t->IntM() : nullptr;
}

int SetExplode(void*, unsigned long id, void* value) {
  int tag = -1;
  switch (id) {
    case EXPLODE_CUR: tag = ExplodeOpt::TAG_EXPL_CUR; break;
    case EXPLODE_CUR_TO: tag = ExplodeOpt::TAG_EXPL_CUR_TO; break;
    case EXPLODE_SUR: tag = ExplodeOpt::TAG_EXPL_SUR; break;
    default: return 0;
  }
  Tag* t = ExplodeTag(tag);
  int* s = t && value ? t->IntDirt() : nullptr;
  if (s) {
    const int v = *static_cast<const int*>(value);
    *s = tag == ExplodeOpt::TAG_EXPL_CUR_TO ? WrapIndex(v, EXPL_CUR_TO_KINDS) : v;
  }
  return 2;
}
