/*
 * Refines NURBS surfaces at the edges or knots picked with the tool, and serves the panel that
 * steers it. Panel values live in two places: the mode is a tag of the tool itself, the others are
 * tags of the shared refine options, and the getter and setter choose between them by control id.
 * Each mesh update exports the picked zones as reference data, builds a refinement from them and
 * the options, and keeps it as the plugin's current result.
 */
#include "tools/edit/EdgeRefine.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "nurbs/edits/RefineNurbs.h"
#include "options/Opt.h"
#include "tools/edit/EditPlugin.h"

EdgeRefineLwPlugin EdgeRefine_lw_plugin;

namespace {

// Must equal the number of names in kRefineModeItems without the closing null, as the setter wraps
// the chosen mode by it.
constexpr int REFINE_MODES = 3;

RefineOpt* RefineOptions() {
  return g_opt.object ? g_opt.object->ChildAs<RefineOpt>(Opt::TAG_REFINE) : nullptr;
}

Tag* RefineOptTag(int i) {
  RefineOpt* o = RefineOptions();
  return o ? o->TagAt(i) : nullptr;
}

Tag* RefineModeTag() {
  RefineTool* t = EdgeRefine_lw_plugin.tool.object;
  return t ? t->TagAt(RefineTool::TAG_MODE) : nullptr;
}

const char* const kRefineModeItems[] = {"Select Edge", "Add Knot", "Remove Knot", nullptr};

// The select-all road feeds the zones picks without a press: in the knot modes there is no
// press to measure closeness against, so the button edits nothing there.
void RefineSelectAllFnc(LWXPanelID, int) {
  RefineTool* t = EdgeRefine_lw_plugin.tool.object;
  if (t && !t->EditZoneMode()) SelectAllEdges(t);
}

}  // namespace

int EdgeRefineActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<RefineTool>::ActivateServer(EdgeRefine_lw_plugin, version, global, local, serverData);
}

LWXPanelID EdgeRefineLwPlugin::Panel() {
  PanelHints hints;
  hints.Items(EDGE_REFINE_MODE, kRefineModeItems)
      .Hint(HS_XPH_CHOICESTYLE, EDGE_REFINE_MODE, 1)
      .Button(EDGE_REFINE_SELECT_ALL, &RefineSelectAllFnc);
  EditVaultSaveHint<EdgeRefine_lw_plugin>(hints)
      .Divider(EDGE_REFINE_SELECT_ALL)
      .Divider(EDGE_REFINE_MODE)
      .Divider(EDGE_REFINE_NORM_KNOT);
  // The table is static and built on the first call only, whereas the hints are assembled anew for
  // each panel.
  static const s_EditPanelTables t(&kSelectAllEdgesRow,
                                   {{EDGE_REFINE_MODE, "Manual Mode", "iChoice"},
                                    {EDGE_REFINE_NORM_KNOT, "Normalize Knot(s)", "iBoolean"},
                                    {EDGE_REFINE_SHOW_CP, "Show Control Points", "iBoolean"},
                                    {EDGE_REFINE_SHOW_KNOT_VAL, "Show Knot Values", "iBoolean"}});
  return MakeEditPanel(xpanel, panel, t, hints, GetEdgeRefine, SetEdgeRefine);
}

void EdgeRefineLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  StartEditBuild(*this, op);
  const RefineOpt* o = RefineOptions();
  bool any = false;
  // Entries of zones can be null, so a nonzero count does not prove that something is picked; the
  // search stops at the first real zone.
  for (int i = 0; i < tool.object->zones.count && !any; ++i) any = tool.object->zones.items[i] != nullptr;
  if (!o || !any) {
    // With no options or no zone the former result is dropped, so an earlier refinement does not
    // outlive its picks.
    ReplaceEditResult(*this, nullptr);
    return;
  }
  RefDataCell<double> data;
  tool.object->ExportRefData(data);
  auto* edit = new RefineNurbs<double>(*nurbs.object, data, *o);
  LwNurbs::WriteRemove(op, *edit);
  ReplaceEditResult(*this, edit);
}

void* GetEdgeRefine(void*, unsigned long id) {
  Tag* t = nullptr;
  switch (id) {
    case EDGE_REFINE_MODE: t = RefineModeTag(); break;
    // The tolerance is a double and returns the address of its cell's value directly; the other
    // controls are integers and share the IntM exit below.
    case EDGE_REFINE_REDUCE_TOL: {
      DblCell* c = TagValueAs<DblCell>(RefineOptTag(RefineOpt::TAG_REDUCE_TOL));
      return c ? &c->value : nullptr;
    }
    case EDGE_REFINE_NORM_KNOT: t = RefineOptTag(RefineOpt::TAG_NORM_KNOT); break;
    case EDGE_REFINE_SHOW_CP: t = RefineOptTag(RefineOpt::TAG_SHOW_CP); break;
    case EDGE_REFINE_SHOW_KNOT_VAL: t = RefineOptTag(RefineOpt::TAG_SHOW_KNOT_VAL); break;
    default: break;
  }
  return t ? t->IntM() : nullptr;
}

int SetEdgeRefine(void*, unsigned long id, void* value) {
  Tag* t = nullptr;
  switch (id) {
    case EDGE_REFINE_MODE: t = RefineModeTag(); break;
    case EDGE_REFINE_REDUCE_TOL: {
      Tag* tol = RefineOptTag(RefineOpt::TAG_REDUCE_TOL);
      DblCell* c = TagValueAs<DblCell>(tol);
      if (!c || !value) return 2;
      // A reference into the caller's buffer, so the correction reaches the caller too: -0.5
      // becomes 0 both there and in the cell.
      double& v = *static_cast<double*>(value);
      if (!(v >= 0)) v = 0;  // never negative; a NaN counts as no value
      tol->Dirty();
      c->value = v;
      return 2;
    }
    case EDGE_REFINE_NORM_KNOT: t = RefineOptTag(RefineOpt::TAG_NORM_KNOT); break;
    case EDGE_REFINE_SHOW_CP: t = RefineOptTag(RefineOpt::TAG_SHOW_CP); break;
    case EDGE_REFINE_SHOW_KNOT_VAL: t = RefineOptTag(RefineOpt::TAG_SHOW_KNOT_VAL); break;
    default: return 0;
  }
  // IntDirt is called only when there is a value to store, so a null value leaves the tag
  // untouched. A known id still returns 2 then; only an unknown id returns 0.
  int* s = t && value ? t->IntDirt() : nullptr;
  if (s) {
    const int v = *static_cast<const int*>(value);
    *s = id == EDGE_REFINE_MODE ? WrapIndex(v, REFINE_MODES) : v;
  }
  return 2;
}
