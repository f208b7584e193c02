/*
 * Two layer-editing servers whose builds follow one pattern: read the layer into `nurbs`, make the
 * tool if there is none yet, take its single zone and hand the zone's picks to a NURBS edit. The
 * edit is written to the layer and then becomes the plugin's result, while a build without a
 * usable zone sets a null result and writes nothing. The flat patch panel reads and writes option
 * tags directly, so each build takes its settings from the same place the panel stored them.
 */
#include "tools/edit/FlatPatchServer.h"

#include "cells/Tag.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/FlatPatchNurbs.h"
#include "nurbs/edits/PatchNurbs.h"
#include "options/Opt.h"
#include "tools/edit/EditPlugin.h"
#include "view/Buttons.h"
#include "view/QuadZone.h"
#include "view/ZoneKinds.h"

FlatPatchLwPlugin FlatPatch_lw_plugin;
QuadsToPatchLwPlugin QuadsToPatch_lw_plugin;

namespace {

constexpr double kFlatPatchTol = double(1e-5f);

// Finds the cell by tag name and compares its key before the cast, so a missing options object,
// tag or value, or a cell of another type, gives null. Callers have to test for it.
FlatPatchOpt* FlatPatchOptions() {
  HCell* o = g_opt.object;
  Tag* t = o ? o->TagAt(o->FindTag("FlatPatch")) : nullptr;
  Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == FlatPatchOpt::SKEY ? static_cast<FlatPatchOpt*>(c) : nullptr;
}

// Null for an id that has no tag, such as the select-all button, and also while the options are
// missing.
Tag* FlatPatchIdTag(unsigned long id) {
  int tag = -1;
  switch (id) {
    case FLAT_PATCH_AXIS: tag = FlatPatchOpt::TAG_AXIS; break;
    case FLAT_PATCH_HOLES: tag = FlatPatchOpt::TAG_HOLES; break;
    case FLAT_PATCH_REM_CUR: tag = FlatPatchOpt::TAG_REM_CUR; break;
    default: return nullptr;
  }
  FlatPatchOpt* o = FlatPatchOptions();
  return o ? o->TagAt(tag) : nullptr;
}

}  // namespace

int FlatPatchActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EdgeTool>::ActivateServer(FlatPatch_lw_plugin, version, global, local, serverData);
}

LWXPanelID FlatPatchLwPlugin::Panel() {
  PanelHints hints;
  hints.Items(FLAT_PATCH_AXIS, kViewAxisItems)
      .Button(FLAT_PATCH_SELECT_ALL, &EditSelectAllFnc<FlatPatch_lw_plugin>);
  EditVaultSaveHint<FlatPatch_lw_plugin>(hints)
      .Divider(FLAT_PATCH_SELECT_ALL)
      .Divider(FLAT_PATCH_HOLES)
      .Divider(FLAT_PATCH_REM_CUR);
  static const s_EditPanelTables t(&kSelectAllEdgesRow,
                                   {{FLAT_PATCH_AXIS, "Ground Viewport", "iPopChoice"},
                                    {FLAT_PATCH_HOLES, "Make Holes", "iBoolean"},
                                    {FLAT_PATCH_REM_CUR, "Remove Selected Curves", "iBoolean"}});
  return MakeEditPanel(xpanel, panel, t, hints, GetFlatPatch, SetFlatPatch);
}

void FlatPatchLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadEditLayer(*this, op, HS_LAYER_FGBG);
  FlatPatchOpt* o = FlatPatchOptions();
  if (!tool.object) {
    // Its links stay unset: every switch reads as on, so curves and all surface edges are offered.
    auto* t = new EdgeTool(*nurbs.object);
    // The buttons are bound to the option's own tag. They are added only while the tool is being
    // made, so later builds leave the group as it is.
    if (Tag* axis = o ? o->TagAt(FlatPatchOpt::TAG_AXIS) : nullptr) {
      ButGroup& g = t->buttons.AddGrpM(1, 4, 6, Vec2<int>(0, -30));
      g.Reset();
      g.AddBut(new PAxisBut(*axis, Vec2<int>(0, 0)), 1);
    }
    t->FocusOptTags();
    tool.object = t;
  }
  const EdgesZone* z = OnlyEdgesZone(*tool.object);
  if (!z || !o) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  auto* r = new FlatPatchNurbs<double>(*nurbs.object, z->edges, *o, kFlatPatchTol);
  LwNurbs::WriteRemove(op, *r);
  ReplaceEditResult(*this, r);
}

void* GetFlatPatch(void*, unsigned long id) {
  Tag* t = FlatPatchIdTag(id);
  return t ? t->IntM() : nullptr;
}

// Returns 0 for an id without a tag. A null value stores nothing but still returns 2.
int SetFlatPatch(void*, unsigned long id, void* value) {
  Tag* t = FlatPatchIdTag(id);
  if (!t) return 0;
  if (int* s = value ? t->IntDirt() : nullptr) *s = *static_cast<const int*>(value);
  return 2;
}

int QuadsToPatchActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<QuadSurfTool>::ActivateServer(QuadsToPatch_lw_plugin, version, global, local, serverData);
}

LWXPanelID QuadsToPatchLwPlugin::Panel() {
  PanelHints hints;
  hints.Button(QUADS_TO_PATCH_SELECT_ALL, &EditSelectAllFnc<QuadsToPatch_lw_plugin>);
  static const s_EditPanelTables t(&kSelectAllEdgesRow, {});
  return MakeEditPanel(xpanel, panel, t, hints, GetQuadsToPatch, SetQuadsToPatch);
}

void QuadsToPatchLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  ReadEditLayer(*this, op, HS_LAYER_PRIMARY);
  if (!tool.object) {
    auto* t = new QuadSurfTool(*nurbs.object);
    t->autoMask = true;
    t->FocusOptTags();
    tool.object = t;
  }
  const QuadZone* z = tool.object->OnlyZone();
  const f_SnapMask mask = tool.object->mask;
  // Only these two exact mask values lead to a conversion; under any other mask the result is
  // cleared and the layer is left as it was read.
  if (!z || (mask != QuadSurfTool::MASK_QUADS && mask != QuadSurfTool::MASK_SURFS)) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  QuadNurbs* r = nullptr;
  // The mask alone picks the direction. The test above leaves just two values, so the other branch
  // can only be MASK_SURFS.
  if (mask == QuadSurfTool::MASK_QUADS)
    r = new QuadToPatchNurbs(*nurbs.object, z->grid);
  else
    r = new PatchToQuadNurbs(*nurbs.object, z->grid);
  LwNurbs::WriteRemove(op, *r);
  ReplaceEditResult(*this, r);
}

void* GetQuadsToPatch(void*, unsigned long) { return nullptr; }

int SetQuadsToPatch(void*, unsigned long, void*) { return 0; }
