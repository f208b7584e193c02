/*
 * Runs the join edit over a layer for two servers, one taking the whole layer and the other the
 * edges picked into a zone. Each build reads the layer, constructs the edit from it and the join
 * options, writes the outcome to the layer and keeps the edit as the plugin's result. Both panels
 * share one getter and one setter that work on the tags of the join options, so a change made in
 * either panel is seen by both servers.
 */
#include "tools/edit/JoinTools.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "nurbs/edits/JoinNurbs.h"
#include "options/Opt.h"
#include "tools/edit/EditPlugin.h"
#include "view/ZoneKinds.h"

JoinLwPlugin Join_lw_plugin;
EdgeJoinLwPlugin EdgeJoin_lw_plugin;

namespace {

JoinOpt* JoinOptions() { return g_opt.object ? g_opt.object->ChildAs<JoinOpt>(Opt::TAG_JOIN) : nullptr; }

Tag* JoinTag(int i) {
  JoinOpt* o = JoinOptions();
  return o ? o->TagAt(i) : nullptr;
}

// Reads as 0 when the options or the tag are missing, which makes the rows that depend on the
// switch disappear.
int JoinFlag(int i) { return OptTagInt(JoinOptions(), i, 0); }

// Null stands both for a row that should not be shown now and for a missing tag.
int* JoinIntShown(int i, bool shown) {
  Tag* t = shown ? JoinTag(i) : nullptr;
  return t ? t->IntM() : nullptr;
}

// Removes the sources of the first stage that ran, then writes the output; the later stages'
// lists index the stage before them, not the layer. Nothing when no stage ran.
void WriteJoinEdit(st_MeshEditOp* op, const Nurbs<double>& source, JoinNurbs<double>& edit) {
  EtpNurbs<double>* first = edit.first.Obj();
  if (!first) return;
  // The `replaced` list holds positions in `source`, so `source` has to be the very object the
  // edit was built from.
  LwNurbs::Remove(op, source, first->replaced);
  if (Nurbs<double>* out = edit.OutNurbs()) LwNurbs::Write(op, *out);
}

const char* const kThreshItems[] = {"Default", "Custom", nullptr};

const s_EditPanelTables& JoinTables(bool edge) {
  // Both forms use the same rows and differ only in the leading select-all row. The static tables
  // are filled on the first call; later calls return them unchanged.
  const std::initializer_list<s_EditPanelRow> rows = {
      {JOIN_MERGE_PNT, "Merge Points", "iBoolean"},
      {JOIN_THRESH_TYPE, "Threshold", "iPopChoice"},
      {JOIN_THRESH_VALUE, "Value", "distance"},
      {JOIN_CUR, "Curves", "iBoolean"},
      {JOIN_MERGE_CUR_SEG, "Merge Segments", "iBoolean"},
      {JOIN_INT_CUR, "Intersect Curves ", "iBoolean"},
      {JOIN_SUR, "Surfaces", "iBoolean"},
      {JOIN_MERGE_SUR, "Merge Surfaces", "iBoolean"}};
  static const s_EditPanelTables join(nullptr, rows), edgeJoin(&kSelectAllEdgesRow, rows);
  return edge ? edgeJoin : join;
}

}  // namespace

int JoinActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EditTool>::ActivateServer(Join_lw_plugin, version, global, local, serverData);
}

int EdgeJoinActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EdgeTool>::ActivateServer(EdgeJoin_lw_plugin, version, global, local, serverData);
}

LWXPanelID JoinLwPlugin::Panel() {
  PanelHints hints;
  EditVaultSaveHint<Join_lw_plugin>(hints.Items(JOIN_THRESH_TYPE, kThreshItems))
      .Dividers({JOIN_THRESH_VALUE, JOIN_INT_CUR, JOIN_MERGE_SUR});
  const s_EditPanelTables& t = JoinTables(false);
  return MakeEditPanel(xpanel, panel, t, hints, GetJoin, SetJoin);
}

LWXPanelID EdgeJoinLwPlugin::Panel() {
  PanelHints hints;
  hints.Items(JOIN_THRESH_TYPE, kThreshItems).Button(JOIN_SELECT_ALL, &EditSelectAllFnc<EdgeJoin_lw_plugin>);
  EditVaultSaveHint<EdgeJoin_lw_plugin>(hints).Dividers(
      {JOIN_SELECT_ALL, JOIN_THRESH_VALUE, JOIN_INT_CUR, JOIN_MERGE_SUR});
  const s_EditPanelTables& t = JoinTables(true);
  return MakeEditPanel(xpanel, panel, t, hints, GetJoin, SetJoin);
}

void JoinLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  StartEditBuild(*this, op);
  const JoinOpt* o = JoinOptions();
  // An empty layer leaves nothing to join, so the former result is dropped and the host's layer is
  // not written.
  if (!o || nurbs.object->elems.count == 0) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  auto* edit = new JoinNurbs<double>(*nurbs.object, *o);
  WriteJoinEdit(op, *nurbs.object, *edit);
  ReplaceEditResult(*this, edit);
}

void EdgeJoinLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  // Hands over the curve and surface switches as tags, where the whole-layer form passes none.
  StartEditBuild(*this, op, JoinTag(JoinOpt::TAG_JOIN_CUR), JoinTag(JoinOpt::TAG_JOIN_SUR));
  const JoinOpt* o = JoinOptions();
  const EdgesZone* zone = OnlyEdgesZone(*tool.object);
  if (!o || !zone) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  auto* edit = new JoinNurbs<double>(*nurbs.object, zone->edges, *o);
  WriteJoinEdit(op, *nurbs.object, *edit);
  ReplaceEditResult(*this, edit);
}

void* GetJoin(void*, unsigned long id) {
  // These two switches govern the other rows. With curves on and surfaces off, the point,
  // threshold type and curve rows get an address, while JOIN_MERGE_SUR gets null.
  const bool cur = JoinFlag(JoinOpt::TAG_JOIN_CUR) != 0;
  const bool sur = JoinFlag(JoinOpt::TAG_JOIN_SUR) != 0;
  switch (id) {
    case JOIN_MERGE_PNT:
      return JoinIntShown(JoinOpt::TAG_MERGE_PNT, cur || sur);
    case JOIN_THRESH_TYPE:
      return JoinIntShown(JoinOpt::TAG_THRESH_TYPE, cur || sur);
    case JOIN_THRESH_VALUE: {
      const JoinOpt* o = JoinOptions();
      // Shows the threshold the options calculate, whereas SetJoin stores into the custom
      // threshold tag. The const is cast away because the panel interface takes a plain pointer.
      return o ? const_cast<double*>(o->CalcThreshMP()) : nullptr;
    }
    case JOIN_CUR:
      return JoinIntShown(JoinOpt::TAG_JOIN_CUR, true);
    case JOIN_MERGE_CUR_SEG:
      return JoinIntShown(JoinOpt::TAG_MERGE_CUR_SEG, cur);
    case JOIN_INT_CUR:
      return JoinIntShown(JoinOpt::TAG_INT_CUR, cur);
    case JOIN_SUR:
      return JoinIntShown(JoinOpt::TAG_JOIN_SUR, true);
    case JOIN_MERGE_SUR:
      return JoinIntShown(JoinOpt::TAG_MERGE_SUR, sur);
    default:
      return nullptr;
  }
}

int SetJoin(void*, unsigned long id, void* value) {
  int tag = -1;
  switch (id) {
    case JOIN_MERGE_PNT: tag = JoinOpt::TAG_MERGE_PNT; break;
    case JOIN_THRESH_TYPE: tag = JoinOpt::TAG_THRESH_TYPE; break;
    case JOIN_THRESH_VALUE: tag = JoinOpt::TAG_THRESH_CUSTOM; break;
    case JOIN_CUR: tag = JoinOpt::TAG_JOIN_CUR; break;
    case JOIN_MERGE_CUR_SEG: tag = JoinOpt::TAG_MERGE_CUR_SEG; break;
    case JOIN_INT_CUR: tag = JoinOpt::TAG_INT_CUR; break;
    case JOIN_SUR: tag = JoinOpt::TAG_JOIN_SUR; break;
    case JOIN_MERGE_SUR: tag = JoinOpt::TAG_MERGE_SUR; break;
    default: return 0;
  }
  Tag* t = JoinTag(tag);
  // The id is known, so the answer is 2 even though nothing is stored.
  if (!t || !value) return 2;
  // The custom threshold is the one setting here held as a double, so it has to be handled before
  // `value` is read as an int below. Its cell is written directly, which is why the tag is marked
  // dirty by hand.
  if (tag == JoinOpt::TAG_THRESH_CUSTOM) {
    if (DblCell* c = TagValueAs<DblCell>(t)) {
      t->Dirty();
      c->value = *static_cast<const double*>(value);
    }
    return 2;
  }
  const int v = *static_cast<const int*>(value);
  // The threshold type is wrapped to the two entries of kThreshItems; the other settings are
  // stored as they come.
  if (int* s = t->IntDirt()) *s = tag == JoinOpt::TAG_THRESH_TYPE ? WrapIndex(v, 2) : v;
  return 2;
}
