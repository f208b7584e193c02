/*
 * Measures from the vector tool's start handle to its end handle, shows the result in a panel and
 * can leave it in the mesh. The handles hold the measurement: the panel's offset, distance and
 * total are worked out from them when read, and typed values are turned back into a change of the
 * vector tool. Colour, unit and the permanent flag sit in the shared options instead, so they are
 * not tied to one tool record. That flag decides between Compute, which writes the polygon, and
 * DrawMore, which shows the distance on screen. PanelDistance fetches the panel functions that the
 * flip button later needs.
 */
#include "tools/measure/DistanceTool.h"

#include <algorithm>

#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/VectorTool.h"
#include "tools/measure/Dimension.h"
#include "view/Hnd.h"

const st_LWXPanelFuncs* xpanfDistance = nullptr;

namespace {

OPTIONS& DistRec() { return *options.ObjDefer(); }

st_DistanceData& DistData(void* inst) { return *static_cast<st_DistanceData*>(inst); }

}  // namespace

// The store must exist before the engine, which keeps to it by reference. Mode 2 is set before the
// option tags are focused.
st_DistanceData::st_DistanceData() {
  lwElements = new LwElements();
  snap = new CSnap(*lwElements, DistRec().snapOptions);
  vectorTool = new VectorTool();
  SetDimensionInputMode(*vectorTool, VectorTool::TAG_MODE, 2);
  vectorTool->FocusOptTags();
  test = 1;
}

// Defined here because the header only declares the three classes; delete needs their full types
// to run the destructors.
st_DistanceData::~st_DistanceData() {
  delete lwElements;
  delete snap;
  delete vectorTool;
}

BTool* st_DistanceData::ToolM() { return vectorTool; }

void st_DistanceData::ReadStores(st_MeshEditOp* op) { ReadDimensionStores(*lwElements, *snap, op); }

void st_DistanceData::Compute(st_MeshEditOp* op) {
  const Hnd* start = vectorTool->pivotHnd.object;
  const Hnd* end = vectorTool->dirHnd.object;
  // Both handles must exist before their positions are read below. Writing the test as !(Dist() >
  // 0) turns away a NaN as well as a zero length.
  if (!DistRec().i2972 || !start || !end || !(vectorTool->Dist() > 0)) return;
  const Vec3<double> ends[2] = {start->pos, end->pos};
  WriteDimensionAt(op, DIM_DISTANCE, ends, 2);
}

void st_DistanceData::DrawMore(Viewport& viewport) { vectorTool->DrawHelpers(viewport, DistRec().i2972 == 0); }

int Activate_w_DistanceTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_DistanceData>(version, global, local, PanelDistance);
}

LWXPanelID PanelDistance(void* inst) {
  // Fetched anew for each panel; without these functions no panel can be made.
  xpanfDistance = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  if (!xpanfDistance) return nullptr;
  // Controls and data are matched by id, not by name: DIST_PERMANENT is "permanent dimension" here
  // and "Show Distance" below. A new value needs a row in both tables, ahead of the zero row that
  // ends each.
  static const st_XPControl ctl[] = {{DIST_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
                                     {DIST_OFFSET, "Offset", "distance3"},
                                     {DIST_DISTANCE, "Distance", "distance"},
                                     {DIST_FLIP, "flip side", "vButton"},
                                     {DIST_TOTAL, "Total Distance", "distance"},
                                     {DIST_UNIT, "dimension unit", "iChoice"},
                                     {DIST_PERMANENT, "permanent dimension", "iBoolean"},
                                     {0, nullptr, nullptr}};
  static const st_XPData cdata[] = {{DIST_SKETCH_COLOR, "Sketch Color", "integer"},
                                    {DIST_OFFSET, "Offset", "distance3"},
                                    {DIST_DISTANCE, "Distance", "distance"},
                                    {DIST_FLIP, "flip side", "integer"},
                                    {DIST_TOTAL, "Total Distance", "distance"},
                                    {DIST_UNIT, "dimension unit", "integer"},
                                    {DIST_PERMANENT, "Show Distance", "integer"},
                                    {0, nullptr, nullptr}};
  // The hints are one flat array of integers, so pointers are cast to fit. The entries differ in
  // length, and a lone 0 closes the list.
  const auto w = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
  const uintptr_t hints[] = {HS_XPH_ITEMS,   DIST_SKETCH_COLOR, w(kPanelSketchItems),   0,
                             HS_XPH_ITEMS,   DIST_UNIT,         w(kDimensionUnitItems), 0,
                             HS_XPH_BUTTON,  DIST_FLIP,         w(reinterpret_cast<const void*>(&BtnDistaceFlip)),
                             HS_XPH_DIVIDER, DIST_SKETCH_COLOR, 0,
                             HS_XPH_DIVIDER, DIST_FLIP,         0,
                             HS_XPH_DIVIDER, DIST_TOTAL,        0,
                             0};
  LWXPanelID panel = LwTool::MakePanel(ctl, cdata, hints, GetDistance, SetDistance);
  // The button callback receives the panel but no record, so inst is stored under DIST_FLIP for
  // BtnDistaceFlip to fetch.
  if (panel && xpanfDistance->setData) xpanfDistance->setData(panel, DIST_FLIP, inst);
  return panel;
}

void* GetDistance(void* inst, unsigned long vid) {
  if (!inst) return nullptr;
  st_DistanceData& d = DistData(inst);
  VectorTool& t = *d.vectorTool;
  switch (vid) {
    case DIST_SKETCH_COLOR: return &DistRec().i464;
    case DIST_OFFSET: return t.CalcOffsetPanelMP();
    case DIST_DISTANCE: {
      // The caller gets a pointer, so the value has to outlive the call. One static serves every
      // record, and the next read overwrites it.
      static double dist;
      dist = t.Dist();
      return &dist;
    }
    case DIST_TOTAL: {
      static double tot_dist;
      // The store's dimensions plus the open measurement: with 5 stored and 2 between the handles
      // the panel shows 7.
      tot_dist = d.lwElements->CalculateTotalDistance();
      if (t.Dist() != 0) tot_dist += t.Dist();
      return &tot_dist;
    }
    case DIST_UNIT: return DimensionUnitM();
    case DIST_PERMANENT: return &DistRec().i2972;
    default: return nullptr;
  }
}

int SetDistance(void* inst, unsigned long vid, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  st_DistanceData& d = DistData(inst);
  VectorTool& t = *d.vectorTool;
  // Two views of the same value; the id decides which one may be read, doubles for the lengths and
  // an integer for the choices.
  const double* v = static_cast<const double*>(value);
  const int* i = static_cast<const int*>(value);
  switch (vid) {
    case DIST_OFFSET:
      // Without a start there is nothing to measure the offset from.
      if (const Hnd* start = t.pivotHnd.object) t.ChangeDirHnd(start->pos + Vec3<double>(v[0], v[1], v[2]));
      break;
    case DIST_DISTANCE: t.ChangeDist(*v); break;
    // The reverse of the total above: with 5 stored, typing 9 sets the distance to 4, while typing
    // 3 would give -2 and is held at 0.
    case DIST_TOTAL: t.ChangeDist(std::max(0.0, *v - d.lwElements->CalculateTotalDistance())); break;
    case DIST_UNIT: SetDimensionUnit(*i); break;
    case DIST_PERMANENT: DistRec().i2972 = *i; break;
    case DIST_SKETCH_COLOR: DistRec().i464 = *i; break;
    default: return HS_XPRC_NONE;
  }
  // Reached only after a value was handled; unknown ids, and DIST_FLIP with its own callback, have
  // already returned.
  return LwTool::PanelSet(inst);
}

// Runs outside SetDistance, so it sets the record's test field itself after turning the vector
// round.
void BtnDistaceFlip(LWXPanelID panel, int) {
  if (!xpanfDistance || !xpanfDistance->getData) return;
  auto* d = static_cast<st_DistanceData*>(xpanfDistance->getData(panel, DIST_FLIP));
  if (!d) return;
  d->vectorTool->FlipOrientation();
  d->test = 1;
}
