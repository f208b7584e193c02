/*
 * Extrudes a layer's geometry along the vector set with a VectorTool. ReadStores loads one store
 * for snapping and a second for the edit; BuildExtrude then takes the vector from the tool and the
 * remaining settings from the global options and passes them to obj->Extrude. The panel callbacks
 * read and write those same options and the tool's distance, so a change made there takes effect
 * at the next build. DrawMore only draws the tool's helpers.
 */
#include "tools/edit/ExtrudeTool.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/framework/VectorFrame.h"
#include "tools/framework/VectorTool.h"
#include "view/Hnd.h"
#include "view/Viewport.h"

namespace {

// The flat options' extend mode and "Show Dimension"; 0 without the record.
int32_t* ExtendModeP() { return options.object ? &options.object->i1300 : nullptr; }
// Gives the address rather than the value, so the panel can read and store through it; DrawMore
// uses it too.
int32_t* ExtrudeShowDimP() { return options.object ? &options.object->i1308 : nullptr; }

// A hundredth of a pixel of the scene's event view, or of a view-less event.
double ExtrudeTolerance() {
  // The tolerance follows the zoom of the view: a pixel size of 0.02 gives 0.0002. Without a scene
  // or a view the fixed pixel size of BEvent is used.
  const LwScene* s = lw_scene.object;
  const Viewport* vp = s ? s->event.view.Obj() : nullptr;
  return 0.01 * (vp ? vp->PixSize() : BEvent::kNoViewPixSize);
}

}  // namespace

void st_ExtrudeToolData::ReadStores(st_MeshEditOp* op) {
  // The snap's topology is allocated only after its own mesh is loaded, and obj only after the
  // second load into out.
  in->AddLwMesh(0, 0, SnapLayers(), op);
  snap->AllocObjectTopo(false);
  out->AddLwMesh(1, 0, 0, op);
  obj->Alloc(true, true, true, true, true, false);
}

void st_ExtrudeToolData::Compute(st_MeshEditOp* op) { BuildExtrude(*this, op); }

void st_ExtrudeToolData::DrawMore(Viewport& viewport) {
  const int32_t* dim = ExtrudeShowDimP();
  // A missing options record counts as the dimension being off.
  tool->DrawHelpers(viewport, dim && *dim != 0);
}

// Extrudes only when the pivot and the direction handle exist and the distance is above zero; a
// distance of 0 or -1 writes nothing. test is cleared either way, so a build that had nothing to
// do is not left pending.
void BuildExtrude(st_ExtrudeToolData& d, st_MeshEditOp*) {
  VectorTool& t = *d.tool;
  OPTIONS* o = options.object;
  if (t.IsPivot() && t.dirHnd.object && t.Dist() > 0 && o && lw_wrap.object) {
    d.out->BuildBegin(*lw_wrap.object);
    ec_PolysType type;
    // The choice between polygons and NURBS comes from the shared option tag, the same one the
    // "Geometry Type" control shows.
    type.value = PanelIntVal(Opt::OptTag(Opt::TAG_POLYGONS_NURBS));
    d.obj->Extrude(type, t.CalcOffsetVec(), Opt::FreezeErr(), 8, ExtrudeTolerance(), o->i1300,
                   get_active_UVmap_name(), o->uv656);
  }
  d.test = 0;
}

// The numeric panel; its names are the tool's own.
namespace extrude_tool_panel {

enum : unsigned long {
  ID_GEOMETRY = PRIM_POL_ID_GEOMETRY,
  ID_EXTEND = 0x8002,
  ID_FREEZE_ERR = 0x8409,
  ID_OFFSET = 0x8004,
  ID_SHOW_DIM = 0x8005,
};

constexpr st_XPControl kControls[] = {
    {ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_EXTEND, "Extend Mode", "iBoolean"},
    {ID_FREEZE_ERR, "max freeze error", "distance"},
    {ID_OFFSET, "Offset", "distance"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {ID_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

// The order matches the stored number: 0 is polygons, the value GetExtrude tests before it offers
// the freeze error.
const char* const kGeometryItems[] = {"polygons", "nurbs", nullptr};

st_ExtrudeToolData& Data(void* inst) { return *static_cast<st_ExtrudeToolData*>(inst); }

// Returns an address for the panel to read, or null when the control has no value at present.
void* GetExtrude(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  VectorTool& t = *Data(inst).tool;
  switch (id) {
    case ID_GEOMETRY: return PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS));
    case ID_EXTEND: return ExtendModeP();
    case ID_FREEZE_ERR:
      // The freeze error has a value only while the geometry type is 0, polygons; with nurbs
      // chosen the result is null.
      return PanelIntVal(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)) == 0 ? PanelDblOf(Opt::OptTag(Opt::TAG_FREEZE_ERR))
                                                                    : nullptr;
    case ID_OFFSET: return PanelDblOf(t.TagAt(VectorTool::TAG_DIST));
    case PRIM_POL_ID_UV_ACTIVE:
    case PRIM_POL_ID_UV_REAL_WORLD:
    case PRIM_POL_ID_UV_SIZE_U:
    case PRIM_POL_ID_UV_SIZE_V: {
      // UvBlockPanelGet needs this flag as an argument, but the switch has already selected the UV
      // ids, so it is not read afterwards.
      bool handled = false;
      return UvBlockPanelGet(PrimPolUv(), id, true, handled);
    }
    case ID_SHOW_DIM: return ExtrudeShowDimP();
    default: return nullptr;
  }
}

// value points to a double for the freeze error and the offset, and to an int for the extend mode
// and the dimension. The geometry and UV ids are passed on untouched to PrimPolPanelSet.
int SetExtrude(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  VectorTool& t = *Data(inst).tool;
  switch (id) {
    case ID_GEOMETRY:
    case PRIM_POL_ID_UV_ACTIVE:
    case PRIM_POL_ID_UV_REAL_WORLD:
    case PRIM_POL_ID_UV_SIZE_U:
    case PRIM_POL_ID_UV_SIZE_V: PrimPolPanelSet(id, value); break;
    case ID_EXTEND:
    case ID_SHOW_DIM:
      // Without the options record nothing is stored, yet the call still ends in PanelSet.
      if (int32_t* p = id == ID_EXTEND ? ExtendModeP() : ExtrudeShowDimP()) *p = *static_cast<int*>(value);
      break;
    // The pixel size goes along with the entered error.
    case ID_FREEZE_ERR: PanelStoreFreezeErr(*static_cast<double*>(value), PanelEventPixSize()); break;
    // The distance is changed through the tool and not written into its tag here, although
    // GetExtrude reads that tag directly.
    case ID_OFFSET: t.ChangeDist(*static_cast<double*>(value)); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelExtrude(void*) {
  PanelHints hints;
  hints.Items(ID_GEOMETRY, kGeometryItems).Divider(ID_OFFSET).Divider(PRIM_POL_ID_UV_SIZE_V);
  return LwTool::MakePanel(kControls, kData, hints.End(), GetExtrude, SetExtrude);
}

}  // namespace extrude_tool_panel

int Activate_w_ExtrudeTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwFrame<st_ExtrudeToolData>(version, global, local, extrude_tool_panel::PanelExtrude);
  // On failure the host's record is left alone and the code returned as it is.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      f->down = LwTool::Down;
      // There is no release handler, unlike the surface extrusion server, which sets
      // LwTool::UpRebuild here.
      f->up = nullptr;
    }
  return r;
}
