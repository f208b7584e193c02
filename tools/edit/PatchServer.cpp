/*
 * Builds a NURBS loft or patch from the tool's single zone on each mesh update and ties the
 * panel's controls to the patch options. UpdateMesh reads the layer, makes the tool on first use,
 * lets the zone's U and V counts choose the kind of surface, writes it to the host and then keeps
 * it as the edit result. The panel callbacks store nothing themselves: an id is mapped to a tag of
 * the same options the tool reads.
 */
#include "tools/edit/PatchServer.h"

#include "cells/Tag.h"
#include "geometry/curves/NurbsSegment.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/PatchNurbs.h"
#include "options/Opt.h"
#include "tools/edit/EditPlugin.h"
#include "tools/edit/PatchZone.h"

PatchLwPlugin Patch_lw_plugin;

namespace {

// The options tree's "Patch" tag; null without the tree.
Tag* PatchOptTag() { return g_opt.object ? g_opt.object->TagAt(g_opt.object->FindTag("Patch")) : nullptr; }

PatchOpt* PatchOptions() {
  Tag* t = PatchOptTag();
  Cell* c = t ? t->value.object : nullptr;
  // The cell's key is compared before the cast, so a cell of another class gives null.
  return c && c->CellSKey() == PatchOpt::SKEY ? static_cast<PatchOpt*>(c) : nullptr;
}

// The options tag of a panel id; null for an unknown id.
Tag* PatchIdTag(unsigned long id) {
  int tag = -1;
  switch (id) {
    case PATCH_CLOSED: tag = PatchOpt::TAG_CLOSED; break;
    case PATCH_CUR_SEG: tag = PatchOpt::TAG_CUR_SEG; break;
    case PATCH_SURF_EDG: tag = PatchOpt::TAG_SURF_EDG; break;
    case PATCH_OPEN_EDG: tag = PatchOpt::TAG_OPEN_EDG; break;
    case PATCH_REM_CUR: tag = PatchOpt::TAG_REM_CUR; break;
    case PATCH_SHOW_INDEX: tag = PatchOpt::TAG_SHOW_INDEX; break;
    case PATCH_SHOW_ORIENT: tag = PatchOpt::TAG_SHOW_ORIENT; break;
    case PATCH_SHOW_KNOT_VAL: tag = PatchOpt::TAG_SHOW_KNOT_VAL; break;
    default: return nullptr;
  }
  PatchOpt* o = PatchOptions();
  return o ? o->TagAt(tag) : nullptr;
}

}  // namespace

int PatchActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<PatchTool>::ActivateServer(Patch_lw_plugin, version, global, local, serverData);
}

LWXPanelID PatchLwPlugin::Panel() {
  PanelHints hints;
  hints.Divider(PATCH_CLOSED).Divider(PATCH_OPEN_EDG).Divider(PATCH_REM_CUR);
  // Static, so the table is built on the first call only, while the hints are made anew each time.
  static const s_EditPanelTables t(nullptr,
                                   {{PATCH_CLOSED, "Closed U", "iBoolean"},
                                    {PATCH_CUR_SEG, "Curve Segments", "iBoolean"},
                                    {PATCH_SURF_EDG, "Surface Edges", "iBoolean"},
                                    {PATCH_OPEN_EDG, "Open Edges Only", "iBoolean"},
                                    {PATCH_REM_CUR, "Remove Selected Curves", "iBoolean"},
                                    {PATCH_SHOW_INDEX, "Show Index", "iBoolean"},
                                    {PATCH_SHOW_ORIENT, "Show Orientation", "iBoolean"},
                                    {PATCH_SHOW_KNOT_VAL, "Show Knot Values", "iBoolean"}});
  return MakeEditPanel(xpanel, panel, t, hints, GetPatch, SetPatch);
}

void PatchLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  // Has to come first: the tool and the surfaces below are built on the nurbs object.
  ReadEditLayer(*this, op, HS_LAYER_FGBG);
  Tag* optTag = PatchOptTag();
  const PatchOpt* o = PatchOptions();
  if (!optTag || !o) {
    // The earlier result is dropped, so no surface from a former build remains when nothing can be
    // built.
    ReplaceEditResult(*this, nullptr);
    return;
  }
  // Made once and kept over later updates, so the zone and its picks carry on from build to build.
  if (!tool.object) {
    tool.object = new PatchTool(*nurbs.object, *optTag);
    tool.object->FocusOptTags();
  }
  PatchZone* z = tool.object->OnlyZone();
  // A missing zone counts as 0 and 0. Two sections without rails give a loft, one section with one
  // rail gives a patch, and a single section alone gives nothing.
  const int nu = z ? z->U.count : 0, nv = z ? z->V.count : 0;
  PatchNurbs* r = nullptr;
  if (nu >= 2 && nv == 0) {
    Container<NurbsSegment<double>> sections;
    z->CalcLoftSeg(sections);
    r = new PatchNurbs(*nurbs.object, sections, *o, PatchNurbs::PATCH_TOL);
  } else if (nu >= 1 && nv >= 1) {
    Container<NurbsSegment<double>> sections, rails;
    DynamicGrid<Vec3<double>> grid;
    z->CalcPatchSeg(sections, rails, grid);
    r = new PatchNurbs(*nurbs.object, sections, rails, grid, PatchNurbs::PATCH_TOL);
  }
  if (!r) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  const Tag* rem = o->TagAt(PatchOpt::TAG_REM_CUR);
  if (rem && rem->Int() != 0) {
    Container<GeomPick<double>> picks;
    z->ExportPicks(picks);
    DynamicArray<EdgTopo> edges;
    for (int i = 0; i < picks.count; ++i) {
      const GeomPick<double>& p = *picks.items[i];
      // The second field comes from the pick only for surface edges; a curve segment puts 0 there.
      // Sections and rails are both listed, since ExportPicks returns both.
      edges.Add(EdgTopo{p.ItemI(), p.IsCurSegI() ? 0 : p.Ih(), p.EdgI(), -1}, 8);
    }
    r->AddEditCurI(edges);
  }
  // The surface is written while r is still held here; the next call hands it over.
  LwNurbs::WriteRemove(op, *r);
  ReplaceEditResult(*this, r);
}

void* GetPatch(void*, unsigned long id) {
  Tag* t = PatchIdTag(id);
  if (!t) return nullptr;
  if (id == PATCH_CLOSED) {
    // The instance argument is ignored, so the zone is found through the one global plugin.
    const PatchTool* tool = Patch_lw_plugin.tool.object;
    const PatchZone* z = tool ? tool->OnlyZone() : nullptr;
    if (!z || z->U.count < 3 || z->V.count != 0) return nullptr;
  }
  if (id == PATCH_OPEN_EDG) {
    const Tag* s = PatchIdTag(PATCH_SURF_EDG);
    if (!s || s->Int() == 0) return nullptr;
  }
  return t->IntM();
}

int SetPatch(void*, unsigned long id, void* value) {
  Tag* t = PatchIdTag(id);
  if (!t) return 0;
  // A null value writes nothing, yet a known id still returns 2; an unknown one returns 0.
  if (int* s = value ? t->IntDirt() : nullptr) *s = *static_cast<const int*>(value);
  return 2;
}
