/*
 * Thickens picked surfaces and writes the results in place of their sources. ReadStores loads the
 * layer, reduces the snap's geometry to surfaces and turns the selection into zones; BuildExtrude
 * then walks the zones, taking each one's value as its distance. The zones name surfaces by index
 * in the snap's polys, so that geometry must stay as it was when they were made. The panel
 * callbacks change the zone values, the grouping or the shared options and finish through
 * LwTool::PanelSet.
 */
#include "tools/edit/ExtrudeServer.h"

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "document/SceneHolders.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/Remap.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/HostState.h"
#include "hostsdk/globals.h"
#include "hostsdk/xpanel.h"
#include "mesh/Polys.h"
#include "nurbs/edits/EditOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/ExtrSurfTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorFrame.h"
#include "view/ZoneKinds.h"

namespace {

ExtrudeOpt* ExtrudeOptions() { return g_opt.object ? g_opt.object->ChildAs<ExtrudeOpt>(Opt::TAG_EXTRUDE) : nullptr; }

Tag* ExtrudeOptTag(int i) {
  ExtrudeOpt* o = ExtrudeOptions();
  return o ? o->TagAt(i) : nullptr;
}

int ExtrudeOptInt(int i) { return OptTagInt(ExtrudeOptions(), i, 0); }

// Gives 0 when the zone has no value tag or the tag holds something other than a DblCell;
// BuildExtrude skips such a zone.
double ZoneValue(const Zone& z) {
  const Tag* t = z.TagAt(SurfZone::TAG_VALUE);
  const Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<const DblCell*>(c)->value : 0.0;
}

}  // namespace

st_ExtrudeData::st_ExtrudeData() {
  tool = Own(new ExtrSurfTool(*snap, 1));
  Tag* own = tool->TagAt(ExtrSurfTool::TAG_GROUPING);
  // The link is made only when both tags exist; otherwise the tool keeps working from its own tag.
  if (Tag* opt = ExtrudeOptTag(ExtrudeOpt::TAG_GROUPING); own && opt) own->ConnectOptRecur(*opt);
  tool->FocusOptTags();
  test = 1;
}

bool st_ExtrudeData::DrawsValues() { return ExtrudeOptInt(ExtrudeOpt::TAG_SHOW_DIM) != 0; }

// The order matters: the store is loaded, the snap built over it, its geometry reduced to
// surfaces, and only then are picks taken, so that they refer to the final surfaces.
void st_ExtrudeData::ReadStores(st_MeshEditOp* op) {
  out->AddLwMesh(0, 0, 0, op);
  snap->Alloc(true, false, true, false, false, false);
  // The surfaces' topology as the extrusion and the grouping read it.
  KeepSurfacesOnly(snap->polys);
  Container<GeomPick<double>> picks;
  snap->CalcSelSurfEdgPics(picks);
  // pickMode is 1 only while the selection is turned into zones, and goes back to -1 afterwards.
  tool->pickMode = 1;
  tool->ProcessingPicksToZones(picks);
  tool->pickMode = -1;
}

void st_ExtrudeData::Compute(st_MeshEditOp* op) { BuildExtrude(*this, op); }

// Gathers the solids of all zones in a separate Polys first; the sources are removed and the
// results written only after the last zone, so every extrusion reads unchanged input.
void BuildExtrude(st_ExtrudeData& d, st_MeshEditOp* op) {
  ExtrSurfTool& t = *d.tool;
  if (t.zones.count > 0 && lw_wrap.object) {
    d.out->BuildBegin(*lw_wrap.object);
    Polys& polys = d.snap->polys;
    Polys out(*d.out);
    // Made once outside the loop, so all zones share one mapping from the layer's points to those
    // of the result.
    Remap<double> remap(out.pnts, polys.pnts, 0);
    // Brings the stored option into the three modes that the panel lists.
    const e_ThicknessMode mode = WrapIndex(ExtrudeOptInt(ExtrudeOpt::TAG_THICKNESS), 3);
    DynamicArray<int> replaced;
    for (int i = 0; i < t.zones.count; ++i) {
      const Zone* z = t.zones.items[i];
      // The cast below holds only for surface zones, so empty slots and zones of another kind are
      // passed over.
      if (!z || !IsKindOfKey(z->CellSKey(), SurfZone::SKEY)) continue;
      const double dist = ZoneValue(*z);
      DynamicArray<int> surfs;
      static_cast<const SurfZone*>(z)->ExportSurfI(surfs);
      // An empty list would mean every surface.
      if (dist == 0 || surfs.count == 0) continue;
      polys.ExtrudeNurbs(out, remap, surfs, mode, dist);
      // Only surfaces that were really extruded are listed for removal: with two zones at 0.5 and
      // 0, the second zone's surfaces stay in the layer.
      for (int k = 0; k < surfs.count; ++k) replaced.Add(surfs.items[k], surfs.count);
    }
    // Must precede WritePolys, which takes the polygons from out; the surfaces left in out go to
    // WriteSurfaces.
    out.FSurfToPolys();
    for (int k = 0; k < replaced.count; ++k) {
      const int s = replaced.items[k];
      // The list holds indices into the snap's surfaces, while the store removes by element, hence
      // the step through elem.
      if (s >= 0 && s < polys.surfs.count && polys.surfs.items[s]) d.out->Remove(polys.surfs.items[s]->elem);
    }
    d.out->WritePolys(out.pols, out.uvMaps, nullptr);
    d.out->WriteSurfaces(out.surfs, out.pnts);
  }
  if (op && op->done) op->done(op->state, 0, 1);
  d.test = 0;
}

// The numeric panel; its names are the server's own.
namespace extrude_panel {

enum : unsigned long {
  ID_GROUPING = 0x8000,
  ID_OFFSET = 0x8001,
  ID_THICKNESS = 0x8002,
  ID_SURF_A = 0x8004,
  ID_SURF_B = 0x8005,
  ID_SHOW_HND = 0x8006,
  ID_SHOW_DIM = 0x8007,
  ID_V_SIZE = 0x8413,
};

constexpr st_XPControl kControls[] = {
    {ID_GROUPING, "Grouping", "iBoolean"},
    {ID_OFFSET, "Offset", "distance"},
    {ID_THICKNESS, "Thickness", "iChoice"},
    {ID_SHOW_HND, "Show Handles", "iBoolean"},
    {ID_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

const char* const kThicknessItems[] = {"auto", "yes", "no", nullptr};

// Kept so that a set can refresh the panel.
const st_LWXPanelFuncs* extrude_xpanel = nullptr;
// Overwritten by each PanelExtrude call, so SetMassExtrude refreshes the panel made last.
LWXPanelID extrude_panel_id = nullptr;

int SurfCount(void*) { return get_surfcount(nullptr); }
const char* SurfName(void*, int i) { return get_surfname(nullptr, i); }

st_ExtrudeData& Data(void* inst) { return *static_cast<st_ExtrudeData*>(inst); }

// Returns the address of the value, or null where there is none to show. The offset is a double
// taken from the tool, the others are ints held in tags.
void* GetMassExtrude(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  ExtrSurfTool& t = *Data(inst).tool;
  Tag* tag = nullptr;
  switch (id) {
    case ID_GROUPING: tag = t.TagAt(ExtrSurfTool::TAG_GROUPING); break;
    case ID_OFFSET: return t.ValueP();
    case ID_THICKNESS: tag = ExtrudeOptTag(ExtrudeOpt::TAG_THICKNESS); break;
    case ID_SHOW_HND: tag = ExtrudeOptTag(ExtrudeOpt::TAG_SHOW_HND); break;
    case ID_SHOW_DIM:
      // The dimension setting has no value while the handles are switched off.
      if (ExtrudeOptInt(ExtrudeOpt::TAG_SHOW_HND) == 0) return nullptr;
      tag = ExtrudeOptTag(ExtrudeOpt::TAG_SHOW_DIM);
      break;
    default: return nullptr;
  }
  return tag ? tag->IntM() : nullptr;
}

// The type behind value depends on the id: a double for the offset, an int for the rest.
int SetMassExtrude(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  st_ExtrudeData& d = Data(inst);
  ExtrSurfTool& t = *d.tool;
  switch (id) {
    case ID_GROUPING:
      if (int* p = t.TagAt(ExtrSurfTool::TAG_GROUPING) ? t.TagAt(ExtrSurfTool::TAG_GROUPING)->IntDirt() : nullptr)
        *p = *static_cast<int*>(value);
      // Has to follow the store above, because AddPickToZones reads the tag while the picks are
      // offered again.
      t.RefreshGrouping();
      break;
    case ID_OFFSET:
      // One offset goes to every zone and replaces their separate distances: zones at 0.2 and 0.5
      // both become 1 when 1 is entered.
      for (int i = 0; i < t.zones.count; ++i)
        if (Zone* z = t.zones.items[i]) z->SetValues(*static_cast<double*>(value));
      break;
    case ID_THICKNESS:
    case ID_SHOW_HND:
    case ID_SHOW_DIM: {
      const int tag = id == ID_THICKNESS ? ExtrudeOpt::TAG_THICKNESS
                      : id == ID_SHOW_HND ? ExtrudeOpt::TAG_SHOW_HND
                                          : ExtrudeOpt::TAG_SHOW_DIM;
      if (int* p = ExtrudeOptTag(tag) ? ExtrudeOptTag(tag)->IntM() : nullptr) *p = *static_cast<int*>(value);
      break;
    }
    default: return HS_XPRC_NONE;
  }
  const int r = LwTool::PanelSet(inst);
  // Switching the handles also decides whether GetMassExtrude gives a value for "Show Dimension",
  // so the panel is refreshed after the store. The function table and the panel id are null until
  // PanelExtrude has run.
  if (extrude_xpanel && extrude_xpanel->viewRefresh && extrude_panel_id) extrude_xpanel->viewRefresh(extrude_panel_id);
  return r;
}

LWXPanelID PanelExtrude(void*) {
  PanelHints hints;
  hints.Items(ID_THICKNESS, kThicknessItems)
      .Popup(ID_SURF_A, &SurfCount, &SurfName)
      .Popup(ID_SURF_B, &SurfCount, &SurfName)
      .Divider(ID_THICKNESS)
      .Divider(ID_SURF_B)
      .Divider(ID_V_SIZE);
  extrude_xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  extrude_panel_id = LwTool::MakePanel(kControls, kData, hints.End(), GetMassExtrude, SetMassExtrude);
  return extrude_panel_id;
}

}  // namespace extrude_panel

int Activate_Extrude(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_ExtrudeData>(version, global, local, extrude_panel::PanelExtrude);
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      f->down = LwTool::Down;
      f->up = LwTool::UpRebuild;
    }
  return r;
}
