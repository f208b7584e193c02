/*
 * Fits a terrain surface to the layer and serves the panel that steers the fit. UpdateMesh reads
 * the layer into nurbs when none is held, makes the tool on the first active build, then builds a
 * surface from the options, writes it and keeps it as the current result. The panel functions
 * share no state with the plugin directly: they read and store option tags, which the next build
 * picks up.
 */
#include "tools/edit/TerrainPatch.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "nurbs/edits/TerrainPatchNurbs.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/EditPlugin.h"
#include "tools/edit/ProfileServer.h"
#include "tools/framework/ChainPanelValues.h"
#include "tools/framework/PrimPolTool.h"

TerrainPatchLwPlugin TerrainPatch_lw_plugin;

namespace terrain_patch_detail {

// The options cell is found by its tag name at each call. Null when the options are not loaded or
// the name is not found, so callers must test it.
TerPatchOpt* TerrainOptions() {
  int scratch = 0;
  const int i = Opt::StatTagFind910("TerPatch", scratch);
  return g_opt.object && i >= 0 ? g_opt.object->ChildAs<TerPatchOpt>(i) : nullptr;
}

// Relies on the ids from TERRAIN_MODE to TERRAIN_SHOW_ISO running in the same order as the tags of
// the options cell: 0x8012 minus 0x8010 gives tag 2. Ids outside that range give null.
Tag* TerrainOptTag(unsigned long id) {
  TerPatchOpt* o = TerrainOptions();
  return o && id >= TERRAIN_MODE && id <= TERRAIN_SHOW_ISO ? o->TagAt(int(id - TERRAIN_MODE)) : nullptr;
}

// The position in this list is the stored mode, 0 or 1. SetTerrainPatch folds into 2 values, so a
// new item needs that number changed too.
const char* const kTerrainModeItems[] = {"Points", "Objects", nullptr};

}  // namespace terrain_patch_detail

int TerrainPatchActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EditTool>::ActivateServer(TerrainPatch_lw_plugin, version, global, local, serverData);
}

LWXPanelID TerrainPatchLwPlugin::Panel() {
  using namespace terrain_patch_detail;
  PanelHints hints;
  hints.Items(TERRAIN_SKETCH_COLOR, chain_panel::SketchItems())
      .Popup(TERRAIN_SURFACE, &PrimPolSurfCount, &PrimPolSurfName)
      .Items(TERRAIN_GROUND, kViewAxisItems)
      .Items(TERRAIN_MODE, kTerrainModeItems)
      .Divider(TERRAIN_GROUND)
      .Divider(TERRAIN_COUNT_V);
  // Static, so the rows are built once, on the first call, while the hints are made anew each
  // time.
  static const s_EditPanelTables t(nullptr, {{TERRAIN_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
                                             {TERRAIN_SURFACE, "Surface", "iPopChoice"},
                                             {TERRAIN_GROUND, "Ground Viewport", "iPopChoice"},
                                             {TERRAIN_MODE, "Fitting To", "iChoice"},
                                             {TERRAIN_COUNT_U, "Count X", "integer"},
                                             {TERRAIN_COUNT_V, "Count Y", "integer"},
                                             {TERRAIN_SHOW_PNT, "Show Points", "iBoolean"},
                                             {TERRAIN_SHOW_ISO, "Show Iso Curves", "iBoolean"}});
  return MakeEditPanel(xpanel, panel, t, hints, GetTerrainPatch, SetTerrainPatch);
}

void TerrainPatchLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  using namespace terrain_patch_detail;
  // Comes before the active test, so the layer is read even by a build that writes nothing.
  if (!nurbs.object) {
    auto* n = new LwNurbs(op, global, HS_LAYER_FGBG);
    for (int i = 0; i < n->elems.count; ++i)
      if (n->elems.items[i]) n->elems.items[i]->AllocIso(1);
    nurbs.object = n;
  }
  if (!active) return;
  if (!tool.object) {
    auto* t = new EditTool(*nurbs.object);
    t->IniPAxisBut();
    t->FocusOptTags();
    tool.object = t;
  }
  const TerPatchOpt* o = TerrainOptions();
  // Without options there is nothing to fit with: the held result is replaced by none and the
  // layer stays unwritten.
  if (!o) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  const int* axis = chain_panel::TagIntP(ProfileGroundTag());
  // Without a ground tag, viewport 1 is used; a stored value is folded into 0..7 first.
  auto* result = new TerrainPatchNurbs<double>(*nurbs.object, WrapIndex(axis ? *axis : 1, 8), *o, kTerrainTol);
  // Written before the plugin takes over the pointer; from the next line on the result is held
  // there and replaced by the next build.
  LwNurbs::Write(op, *result);
  ReplaceEditResult(*this, result);
}

// Returns the address of the stored value, not a copy. Null means that the row has no value to
// show.
void* GetTerrainPatch(void*, unsigned long id) {
  using namespace terrain_patch_detail;
  switch (id) {
    case TERRAIN_SKETCH_COLOR:
      return chain_panel::TagIntP(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case TERRAIN_SURFACE:
      return get_surfindex(get_active_surface_name());
    case TERRAIN_GROUND:
      return chain_panel::TagIntP(ProfileGroundTag());
    default: {
      Tag* t = TerrainOptTag(id);
      return t ? t->IntM() : nullptr;
    }
  }
}

int SetTerrainPatch(void*, unsigned long id, void* value) {
  using namespace terrain_patch_detail;
  // May be null: each case then stores nothing but still returns its redraw code.
  int* v = static_cast<int*>(value);
  const auto store = [](Tag* t, int x) { chain_panel::TagStoreInt(t, x); };
  switch (id) {
    case TERRAIN_SKETCH_COLOR:
      if (int* s = v ? chain_panel::TagIntP(Opt::OptTag(Opt::TAG_SKETCH_COLOR)) : nullptr) *s = *v;
      SaveOptions(options, g_opt);
      return HS_XPRC_DRAW;
    case TERRAIN_SURFACE:
      if (v) set_active_surface(*v);
      return HS_XPRC_DRAW;
    case TERRAIN_GROUND:
      if (v) store(ProfileGroundTag(), *v);
      return HS_XPRC_DRAW;
    case TERRAIN_MODE:
      if (v) store(TerrainOptTag(id), WrapIndex(*v, 2));
      return HS_XPRC_DRAW;
    case TERRAIN_COUNT_U:
    case TERRAIN_COUNT_V:
      // The limit is written back through the caller's pointer as well, so an entry of 1 becomes 2
      // both there and in the tag.
      if (v && *v < 2) *v = 2;
      if (v) store(TerrainOptTag(id), *v);
      return HS_XPRC_DRAW;
    case TERRAIN_SHOW_PNT:
    case TERRAIN_SHOW_ISO:
      if (v) store(TerrainOptTag(id), *v);
      return HS_XPRC_DRAW;
    default:
      return 0;
  }
}
