/*
 * Measures the area or volume of picked polygons and writes the result into the mesh as a
 * dimension. A press sets a pending flag and asks for a build; Compute then picks a polygon,
 * gathers the faces to measure, cuts a private copy into triangles and passes their host points to
 * WriteDimension. Both tools run this same path, with Kind() choosing between them. Their panels
 * share one getter and one setter, driven by a table of ids and options fields.
 */
#include "tools/measure/AreaTool.h"

#include <cstdint>

#include "document/LwScene.h"
#include "foundation/containers/DynamicArray.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "mesh/Polys.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/measure/Dimension.h"

namespace {

constexpr double kFaceDimTripleTol = 1e-10;

OPTIONS& FaceDimRec() { return *options.ObjDefer(); }

// What differs between the two panels: the ids of the unit and permanent switches, the area
// mode's (0 for none), and the options fields behind them.
struct s_FaceDimPanel {
  unsigned long unit, permanent, mode;
  int32_t OPTIONS::*colourMode;
  int32_t OPTIONS::*permanentField;
  int32_t OPTIONS::*modeField;
};

// The order is unit, permanent, mode for the ids but colour, permanent, mode for the fields. The
// members within each group have the same type, so a swapped pair would still compile.
constexpr s_FaceDimPanel kAreaPanel{AREA_UNIT, AREA_PERMANENT, AREA_MODE, &OPTIONS::i2980, &OPTIONS::i2988,
                                    &OPTIONS::i2984};
// The mode id 0 and the null field belong together: the id is what keeps the field from being
// used.
constexpr s_FaceDimPanel kVolumePanel{VOLUME_UNIT, VOLUME_PERMANENT, 0, &OPTIONS::i2992, &OPTIONS::i2996, nullptr};

void* GetFaceDim(const s_FaceDimPanel& p, void* inst, unsigned long vid) {
  if (!inst) return nullptr;
  OPTIONS& o = FaceDimRec();
  if (vid == FACE_DIM_COLOR_MODE) return &(o.*p.colourMode);
  // A random colour has no user's colour to show.
  if (vid == FACE_DIM_SKETCH_COLOR) return o.*p.colourMode == 0 ? &o.i464 : nullptr;
  // p.mode is tested first because the volume panel has no field behind modeField.
  if (p.mode && vid == p.mode) return &(o.*p.modeField);
  // The unit is not reached through a field in the table; it is read here and set in SetFaceDim
  // through the dimension module's own functions.
  if (vid == p.unit) return DimensionUnitM();
  if (vid == p.permanent) return &(o.*p.permanentField);
  return nullptr;
}

int SetFaceDim(const s_FaceDimPanel& p, void* inst, unsigned long vid, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  OPTIONS& o = FaceDimRec();
  // Read only once the control is known.
  const auto v = [value] { return *static_cast<const int*>(value); };
  if (vid == FACE_DIM_COLOR_MODE)
    o.*p.colourMode = v();
  else if (vid == FACE_DIM_SKETCH_COLOR)
    o.i464 = v();
  else if (p.mode && vid == p.mode)
    o.*p.modeField = v();
  else if (vid == p.unit)
    SetDimensionUnit(v());
  else if (vid == p.permanent)
    o.*p.permanentField = v();
  else
    return HS_XPRC_NONE;
  // Reached only for an id this panel knows; others return HS_XPRC_NONE without touching an
  // option.
  return LwTool::PanelSet(inst);
}

// A press only asks for a build, which picks under the press and keeps what it wrote.
int DownFaceDim(void* inst, st_LWToolEvent* event) {
  LwTool::Down(inst, event);
  auto& d = *static_cast<st_AreaData*>(inst);
  // Compute clears this flag when it reads it, so one press yields at most one dimension however
  // many builds follow.
  d.pickPending = 1;
  d.test = 4;
  return 1;
}

template <class R>
int ActivateFaceDim(int version, HostGlobalFunc global, void* local, LWXPanelID (*panel)(void*)) {
  // The record type R is all that separates the two tools here. The slots below are changed only
  // after this call has succeeded, and the three null ones leave the tool without handles to drag.
  const int r = ActivateLwTool<R>(version, global, local, panel);
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      f->count = nullptr;
      f->handle = nullptr;
      f->adjust = nullptr;
      f->down = DownFaceDim;
    }
  return r;
}

// The position is the stored value: 0 shows the user's colour in GetFaceDim, and anything else
// makes Compute ask for a random one.
const char* const kFaceDimColourModes[] = {"user", "random", nullptr};

// The host ids of the first three corners of every triangle of mesh; a polygon of fewer points
// adds none, so the list holds three per triangle.
void TriangleCorners(const Polys& mesh, const LwElements& store, DynamicArray<st_GCoreVertex*>& ids) {
  const auto hostId = [&](int pnt) -> st_GCoreVertex* {
    // Two lookups lead to the host id: the polygon's point index gives elemPntI, and that gives
    // the entry in pntIds. Point 7 with elemPntI 12 yields pntIds.items[12]; an index out of range
    // at either step yields null.
    const int e = pnt >= 0 && pnt < mesh.pnts.Count() ? mesh.pnts.pnts.items[pnt].elemPntI : -1;
    return e >= 0 && e < store.pntIds.count ? store.pntIds.items[e] : nullptr;
  };
  for (int j = 0; j < mesh.pols.count; ++j) {
    const Pol* p = mesh.pols.items[j];
    if (!p || p->points.count < 3) continue;
    // Only three corners are read, so a larger polygon would lose the rest; Compute cuts the faces
    // into triangles before it calls this.
    st_GCoreVertex* corner[3] = {hostId(p->points.items[0]), hostId(p->points.items[1]), hostId(p->points.items[2])};
    // A triangle with an unknown corner is dropped whole, since a partial one would shift the
    // grouping by three for all that follow.
    if (!corner[0] || !corner[1] || !corner[2]) continue;
    for (st_GCoreVertex* c : corner) ids.Add(c, 3 * mesh.pols.count);
  }
}

}  // namespace

void st_AreaData::Compute(st_MeshEditOp* op) {
  const bool pending = pickPending != 0;
  // Cleared before any early return, so a press that hits nothing is not tried again by a later
  // build.
  pickPending = 0;
  LwScene* scene = lw_scene.object;
  if (!pending || !scene || !snap->PickPolygon(scene->event)) return;
  const GeomPick<double>* pick = snap->res.BestPick();
  const Polys& faces = snap->polys;
  // No pick gives -1, which the range test below rejects together with stale or empty entries.
  const int f = pick ? pick->ItemI() : -1;
  if (f < 0 || f >= faces.pols.count || !faces.pols.items[f]) return;
  const bool volume = Kind() == DIM_VOLUME;
  DynamicArray<int> measured, elems;
  // A volume takes everything connected to the picked face; an area does so only in object mode
  // and otherwise measures that one polygon.
  if (volume || FaceDimRec().i2984 != 0)
    faces.CalculateConnected_slow(measured, nullptr, f);
  else
    measured.Add(f, 1);
  // The check for an existing dimension works on the store's polygon numbers, so the engine's
  // indices are translated first. It comes before the copying, and a hit ends the build with a
  // message and nothing written.
  faces.ExportElemPolys(elems, measured);
  if (lwElements->isDimensionAssignedOnPolygons(elems, op, volume ? LW_WVOL : LW_WARE)) {
    sys.ObjDefer()->MessageError(volume ? VOLUME_ASSIGNED : AREA_ASSIGNED, nullptr);
    return;
  }
  Polys local(*lwElements);
  // All points are copied, even those of faces that are not measured, so the point indices in the
  // copied polygons stay valid: point 9 of faces is also point 9 of local.
  for (int i = 0; i < faces.pnts.Count(); ++i) local.pnts.AddPoint(faces.pnts.pnts.items[i], faces.pnts.Count());
  for (int k = 0; k < measured.count; ++k) local.AddPol(*faces.pols.items[measured.items[k]], measured.count);
  local.topoPol.AllocPntPolI();
  // The triangles appended at the end are visited too and stay as they are.
  for (int j = 0; j < local.pols.count; ++j) local.TriplePolygonUV(j, kFaceDimTripleTol);
  local.ShrinkNull();
  if (volume) {
    // The table built earlier describes the polygons before they were cut into triangles, so the
    // closure test needs a fresh one.
    local.ResetTopo();
    local.topoPol.AllocPntPolI();
    // An open surface encloses no volume, so it ends in a message before anything is written.
    if (!local.IsPolVolumeObj()) {
      sys.ObjDefer()->MessageError(VOLUME_NOT_CLOSED, nullptr);
      return;
    }
  }
  DynamicArray<st_GCoreVertex*> ids;
  TriangleCorners(local, *lwElements, ids);
  const int32_t colourMode = volume ? FaceDimRec().i2992 : FaceDimRec().i2980;
  // ids holds three entries per triangle in the order of the triangles. The last argument asks for
  // a random colour and comes from the option of the tool's own panel.
  WriteDimension(op, Kind(), ids.items, ids.count, colourMode != 0);
}

int Activate_w_AreaTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateFaceDim<st_AreaData>(version, global, local, PanelArea);
}

int Activate_w_VolumeTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateFaceDim<st_VolumeData>(version, global, local, PanelVolume);
}

LWXPanelID PanelArea(void*) {
  static const st_XPControl ctl[] = {{FACE_DIM_COLOR_MODE, "sketch color mode", "iChoice"},
                                     {FACE_DIM_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
                                     {AREA_MODE, "area mode", "iChoice"},
                                     {AREA_UNIT, "dimension unit", "iChoice"},
                                     {AREA_PERMANENT, "permanent dimension", "iBoolean"},
                                     {0, nullptr, nullptr}};
  // The switch's data row is labelled apart from its control.
  static const st_XPData cdata[] = {{FACE_DIM_COLOR_MODE, "sketch color mode", "integer"},
                                    {FACE_DIM_SKETCH_COLOR, "Sketch Color", "integer"},
                                    {AREA_MODE, "area mode", "integer"},
                                    {AREA_UNIT, "dimension unit", "integer"},
                                    {AREA_PERMANENT, "show area", "integer"},
                                    {0, nullptr, nullptr}};
  // The position is the value kept in i2984: 0 measures the picked polygon, and Compute treats any
  // other value as the whole connected object.
  static const char* const modes[] = {"polygon", "object", nullptr};
  PanelHints hints;
  hints.Items(FACE_DIM_COLOR_MODE, kFaceDimColourModes)
      .Items(FACE_DIM_SKETCH_COLOR, kPanelSketchItems)
      .Items(AREA_MODE, modes)
      .Items(AREA_UNIT, kDimensionUnitItems)
      .Divider(FACE_DIM_SKETCH_COLOR)
      .Divider(AREA_MODE);
  return LwTool::MakePanel(ctl, cdata, hints.End(), GetArea, SetArea);
}

LWXPanelID PanelVolume(void*) {
  // There is no mode row, since Compute always takes the connected faces for a volume;
  // kVolumePanel carries 0 as its mode id for the same reason.
  static const st_XPControl ctl[] = {{FACE_DIM_COLOR_MODE, "sketch color mode", "iChoice"},
                                     {FACE_DIM_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
                                     {VOLUME_UNIT, "dimension unit", "iChoice"},
                                     {VOLUME_PERMANENT, "permanent dimension", "iBoolean"},
                                     {0, nullptr, nullptr}};
  // The switch's data row is labelled apart from its control.
  static const st_XPData cdata[] = {{FACE_DIM_COLOR_MODE, "sketch color mode", "integer"},
                                    {FACE_DIM_SKETCH_COLOR, "Sketch Color", "integer"},
                                    {VOLUME_UNIT, "dimension unit", "integer"},
                                    {VOLUME_PERMANENT, "show volume", "integer"},
                                    {0, nullptr, nullptr}};
  PanelHints hints;
  hints.Items(FACE_DIM_COLOR_MODE, kFaceDimColourModes)
      .Items(FACE_DIM_SKETCH_COLOR, kPanelSketchItems)
      .Items(VOLUME_UNIT, kDimensionUnitItems)
      .Divider(FACE_DIM_SKETCH_COLOR);
  return LwTool::MakePanel(ctl, cdata, hints.End(), GetVolume, SetVolume);
}

// MakePanel is given plain functions that have no room for a table argument, so these four
// wrappers each bind the shared getter or setter to one panel's table.
void* GetArea(void* inst, unsigned long vid) { return GetFaceDim(kAreaPanel, inst, vid); }
int SetArea(void* inst, unsigned long vid, void* value) { return SetFaceDim(kAreaPanel, inst, vid, value); }
void* GetVolume(void* inst, unsigned long vid) { return GetFaceDim(kVolumePanel, inst, vid); }
int SetVolume(void* inst, unsigned long vid, void* value) { return SetFaceDim(kVolumePanel, inst, vid, value); }
