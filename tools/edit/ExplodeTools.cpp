/*
 * Rebuilds an explode edit of the layer's NURBS at every mesh update and serves the panels that
 * set its options. Both UpdateMesh methods start the edit build and read the shared explode
 * options; they then either clear the held result or make a new ExplodeNurbs, write it to the host
 * operation and hold it. The plain form works on the whole NURBS object, the edge form on the
 * edges of one zone. GetExplode and SetExplode reach the same option tags, so both panels show and
 * change one set of values.
 */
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

constexpr double EXPLODE_TOLERANCE = 9.999999747378752e-6;
constexpr int EXPL_CUR_TO_KINDS = 4;

// Looked up anew on each call; null when the global options do not exist, and ExplodeTag passes
// that null on.
ExplodeOpt* ExplodeOptions() {
  return g_opt.object ? g_opt.object->ChildAs<ExplodeOpt>(Opt::TAG_EXPLODE) : nullptr;
}

Tag* ExplodeTag(int i) {
  ExplodeOpt* o = ExplodeOptions();
  return o ? o->TagAt(i) : nullptr;
}

const char* const kExplCurToItems[] = {"Segments", "Curves", nullptr};

PanelHints& ExplodeCurToHints(PanelHints& hints) {
  return hints.Hint(HS_XPH_CHOICESTYLE, EXPLODE_CUR_TO, 1).Items(EXPLODE_CUR_TO, kExplCurToItems);
}

// Both tables are function statics built on the first call from the same three rows, so the
// returned reference stays valid. They differ only in the select-all row.
const s_EditPanelTables& ExplodeTables(bool edge) {
  const std::initializer_list<s_EditPanelRow> rows = {{EXPLODE_CUR, "Curves", "iBoolean"},
                                                       {EXPLODE_CUR_TO, "Explode to:", "iChoice"},
                                                       {EXPLODE_SUR, "Surfaces", "iBoolean"}};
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
  PanelHints hints;
  EditVaultSaveHint<Explode_lw_plugin>(ExplodeCurToHints(hints)).Dividers({EXPLODE_CUR_TO, EXPLODE_SUR});
  const s_EditPanelTables& t = ExplodeTables(false);
  return MakeEditPanel(xpanel, panel, t, hints, GetExplode, SetExplode);
}

LWXPanelID EdgeExplodeLwPlugin::Panel() {
  PanelHints hints;
  ExplodeCurToHints(hints).Button(EXPLODE_SELECT_ALL, &EditSelectAllFnc<EdgeExplode_lw_plugin>);
  EditVaultSaveHint<EdgeExplode_lw_plugin>(hints).Dividers({EXPLODE_SELECT_ALL, EXPLODE_CUR_TO, EXPLODE_SUR});
  const s_EditPanelTables& t = ExplodeTables(true);
  return MakeEditPanel(xpanel, panel, t, hints, GetExplode, SetExplode);
}

void ExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  StartEditBuild(*this, op);
  const ExplodeOpt* o = ExplodeOptions();
  // With nothing to explode the held result is replaced by null, so the edit of an earlier build
  // does not linger.
  if (!o || nurbs.object->elems.count == 0) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  auto* edit = new ExplodeNurbs<double>(*nurbs.object, *o, EXPLODE_TOLERANCE);
  // The new edit goes to the host operation first and is then handed over as the plugin's current
  // result.
  LwNurbs::WriteRemove(op, *edit);
  ReplaceEditResult(*this, edit);
}

void EdgeExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  StartEditBuild(*this, op, ExplodeTag(ExplodeOpt::TAG_EXPL_CUR), ExplodeTag(ExplodeOpt::TAG_EXPL_SUR));
  const ExplodeOpt* o = ExplodeOptions();
  const EdgesZone* zone = OnlyEdgesZone(*tool.object);
  // Without a usable zone the result is cleared just as it is without options; zone is
  // dereferenced below.
  if (!o || !zone) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  auto* edit = new ExplodeNurbs<double>(*nurbs.object, zone->edges, *o, EXPLODE_TOLERANCE);
  LwNurbs::WriteRemove(op, *edit);
  ReplaceEditResult(*this, edit);
}

// Gives the address of the option's int, or null for an unknown id or a missing tag.
void* GetExplode(void*, unsigned long id) {
  Tag* t = nullptr;
  switch (id) {
    case EXPLODE_CUR:
      t = ExplodeTag(ExplodeOpt::TAG_EXPL_CUR);
      break;
    case EXPLODE_CUR_TO:
      // "Explode to" has a value only while the "Curves" option is 1; otherwise t stays null and
      // so does the result.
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
  // IntDirt is reached only with both a tag and a value, so a null value leaves the option
  // untouched. A known id still returns 2 then.
  int* s = t && value ? t->IntDirt() : nullptr;
  if (s) {
    const int v = *static_cast<const int*>(value);
    *s = tag == ExplodeOpt::TAG_EXPL_CUR_TO ? WrapIndex(v, EXPL_CUR_TO_KINDS) : v;
  }
  return 2;
}
