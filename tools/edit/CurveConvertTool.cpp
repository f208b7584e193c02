/*
 * Converts the selection's curves into NURBS curves, host curves or chains of two-point polygons,
 * depending on the mode option. The input comes from two places: host curves are found among the
 * store's elements, while the remaining curves are those the snap engine holds. Each converter
 * removes the elements it replaces and writes the new ones through the same store. Sampled points
 * are also gathered in the global draw_cur_points, which Compute empties at its start, DrawMore
 * shows and the end callback empties again.
 */
#include "tools/edit/CurveConvertTool.h"

#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorFrame.h"
#include "view/Viewport.h"

VectorArray<Vec3<double>, double> draw_cur_points;

// A missing options record or a stored value below 1 gives 1, so 0 and -3 both sample with one
// division. The panel raises small values itself; this guards a value that reached the record
// another way.
int CurveConvertDivisions() {
  const int d = options.object ? options.object->i1408 : 1;
  return d < 1 ? 1 : d;
}

// Without the options record the mode is 0, the conversion to NURBS curves.
int CurveConvertMode() { return options.object ? options.object->i1404 : 0; }

namespace curve_convert_detail {

void AddDrawn(const VectorArray<Vec3<double>, double>& pts) {
  for (int i = 0; i < pts.count; ++i) draw_cur_points.Add(pts.items[i], 64);
}

// The curve's segments sampled with div divisions; closed adds no repeated end.
void SampleCurve(VectorArray<Vec3<double>, double>& out, const Cur& c, int div, bool closed) {
  DynamicArray<Vec3<double>> at;
  BaseSegment<double>::IterateIsoDivPoints(at, c.Seg(), div, closed, false);
  for (int i = 0; i < at.count; ++i) out.Add(at.items[i], at.count);
}

// Two-point polygons from sample i to sample (i + 1) mod n, n - 1 of them, or n when closed.
void WriteLineChain(LwElements& store, const VectorArray<Vec3<double>, double>& pts, bool closed) {
  st_MeshEditOp* op = store.op;
  // Both the host's state and its face callback are needed to write, and a single sample has no
  // line to give.
  if (!op || !op->state || !op->addFace || pts.count < 2) return;
  DynamicArray<st_GCoreVertex*> ids;
  for (int i = 0; i < pts.count; ++i) ids.Add(store.WritePnt(pts.items[i]), pts.count);
  const int n = ids.count;
  // Four samples give the pairs 0-1, 1-2 and 2-3. When closed, the loop runs once more and the
  // remainder turns index 4 into 0, which adds 3-0.
  for (int i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    st_GCoreVertex* pair[2] = {ids.items[i], ids.items[(i + 1) % n]};
    // A point that could not be written costs only the lines touching it; the rest of the chain is
    // still made.
    if (pair[0] && pair[1]) op->addFace(op->state, nullptr, 2, pair);
  }
}

// The null test comes before the count is read, and an element with fewer than two points has no
// segment to sample.
bool IsHostCurve(const LwElements& store, int e) {
  return store.IsLWCurve(e) && store.inElems.items[e] && store.inElems.items[e]->count >= 2;
}

void ToNurbs(LwElements& store, Curs& layer, int div) {
  Curs made;
  for (int e = 0; e < store.inElems.count; ++e) {
    if (!IsHostCurve(store, e)) continue;
    // The element is removed before it is sampled, so the sampling relies on the store still
    // holding the points it read.
    store.Remove(e);
    VectorArray<Vec3<double>, double> samples;
    store.CalculateLWCurvePoints(samples, e, div);
    const int c = made.AddGICur2(samples, 3, false, -1, 0);
    // A negative index means no curve was made, so there is no entry to refresh or colour.
    if (c >= 0) {
      Cur& cur = made.C(c);
      for (int k = 0; k < cur.segs.count; ++k) cur.segs.items[k]->RefreshNewPnt(*made.points);
      cur.sketchColor = store.SketchColor(e);
    }
    AddDrawn(samples);
  }
  for (int i = 0; i < layer.curves.count; ++i) {
    Cur& src = layer.C(i);
    // Only polylines are replaced here. The engine's other curves are skipped and stay in the
    // layer as they are.
    if (!src.IsPolyLine()) continue;
    VectorArray<Vec3<double>, double> cps;
    // The polyline's control points become the points to interpolate, so the division count plays
    // no part and nothing is added to the drawn samples.
    BaseSegment<double>::ExportCP(cps, src.Seg(), src.closed);
    const int c = made.AddEmptyCur(src.sketchColor, -1, layer.curves.count);
    made.C(c).AllocInterp(*made.points, cps, 3, src.closed);
    store.Remove(src.elemIndex);
  }
  // Both loops collect into made, and the curves are written once at the end together with the
  // points they share.
  store.WriteCurs(made.curves, *made.points, nullptr);
}

void ToHostCurves(LwElements& store, Curs& layer, int div) {
  // The store's own host curves are not visited, since they already have the form this mode
  // produces.
  for (int i = 0; i < layer.curves.count; ++i) {
    const Cur& src = layer.C(i);
    store.Remove(src.elemIndex);
    VectorArray<Vec3<double>, double> samples;
    // Sampled as open even when src is closed: DrawLWCur gets only the list of samples and no
    // closed flag, so the list itself has to run to the end of the curve.
    SampleCurve(samples, src, div, false);
    if (st_GCorePolygon* pol = store.DrawLWCur(samples)) store.drawSketchColor(pol, src.sketchColor);
    AddDrawn(samples);
  }
}

void ToLines(LwElements& store, Curs& layer, int div) {
  for (int e = 0; e < store.inElems.count; ++e) {
    if (!IsHostCurve(store, e)) continue;
    store.Remove(e);
    VectorArray<Vec3<double>, double> samples;
    store.CalculateLWCurvePoints(samples, e, div);
    WriteLineChain(store, samples, false);
    AddDrawn(samples);
  }
  for (int i = 0; i < layer.curves.count; ++i) {
    const Cur& src = layer.C(i);
    store.Remove(src.elemIndex);
    VectorArray<Vec3<double>, double> samples;
    // The closed flag goes to both calls. The sampling leaves out the repeated end point and the
    // chain then adds the line back to the first sample; passing it to only one would double the
    // end or leave a gap.
    SampleCurve(samples, src, div, src.closed);
    WriteLineChain(store, samples, src.closed);
    AddDrawn(samples);
  }
}

}  // namespace curve_convert_detail

st_CurveConvert::st_CurveConvert()
    : elements(new LwElements()),
      snap(Own(new CSnap(*elements, options.object ? options.object->snapOptions : NoSnapOptions()))) {
  Own(elements);  // deleted after the engine over it
  test = 1;
}

void st_CurveConvert::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(1, 0, 0, op);
  // Only curves are taken from the store, because the build uses nothing else of the engine.
  snap->curs.AllocCurs(*elements);
}

void st_CurveConvert::Compute(st_MeshEditOp*) {
  using namespace curve_convert_detail;
  // Emptied before the budget test, so a refused build or an unknown mode does not leave the
  // points of an earlier build on screen.
  draw_cur_points.Reset();
  if (lw_wrap.object) elements->BuildBegin(*lw_wrap.object);
  const int div = CurveConvertDivisions();
  // Every segment of the layer sampled div times at most, counted before anything is made.
  double segs = 0;
  for (int i = 0; i < snap->curs.curves.count; ++i) segs += snap->curs.C(i).segs.count;
  // A host curve is counted by its points, one more than its segments, which keeps the estimate on
  // the high side. A curve with 3 segments and a host curve with 5 points at 4 divisions give (3 +
  // 5) * 5 = 40. The sum is a double, so large counts cannot overflow, and a refusal comes before
  // any element is removed.
  for (int e = 0; e < elements->inElems.count; ++e)
    if (IsHostCurve(*elements, e)) segs += elements->inElems.items[e]->count;
  if (!FitsBuildBudget(segs * (double(div) + 1))) return;
  switch (CurveConvertMode()) {
    case 0: ToNurbs(*elements, snap->curs, div); break;
    case 1: ToHostCurves(*elements, snap->curs, div); break;
    case 2: ToLines(*elements, snap->curs, div); break;
    default: break;
  }
}

void st_CurveConvert::DrawMore(Viewport& viewport) {
  for (int i = 0; i < draw_cur_points.count; ++i) viewport.DRAW_PNT(draw_cur_points.items[i], 1, 1);
}

namespace curve_convert_panel {

enum : unsigned long { ID_MODE = 0x8000, ID_DIVISIONS = 0x8001 };

constexpr st_XPControl kControls[] = {
    {ID_MODE, "Conversion Mode", "iChoice"},
    {ID_DIVISIONS, "Segment Divisions", "integer"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

// The position in this list is the stored mode and must match the cases in Compute.
const char* const kModes[] = {"NURBS Curve", "LightWave Curve", "Polygon Line", nullptr};

void* GetCurveToLWCurve(void* inst, unsigned long id) {
  OPTIONS* o = options.object;
  if (!inst || !o) return nullptr;
  if (id == ID_MODE) return &o->i1404;
  if (id == ID_DIVISIONS) return &o->i1408;
  return nullptr;
}

int SetCurveToLWCurve(void* inst, unsigned long id, void* value) {
  OPTIONS* o = options.object;
  if (!inst || !value || (id != ID_MODE && id != ID_DIVISIONS)) return HS_XPRC_NONE;
  int& v = *static_cast<int*>(value);
  // v refers to the caller's own storage, so an entered 0 becomes 1 there as well as in the
  // options.
  if (id == ID_DIVISIONS && v < 1) v = 1;
  // Without the options record the value is dropped, yet PanelSet still runs.
  if (o) (id == ID_MODE ? o->i1404 : o->i1408) = v;
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelCurveToLWCurve(void*) {
  PanelHints hints;
  hints.Hint(HS_XPH_CHOICESTYLE, ID_MODE, 1).Items(ID_MODE, kModes);
  return LwTool::MakePanel(kControls, kData, hints.End(), GetCurveToLWCurve, SetCurveToLWCurve);
}

// Nothing saved and no work plane kept: the panel saved every change.
void EndCurveToLWCurve(void* inst, int) {
  st_CurveConvert& d = *static_cast<st_CurveConvert*>(inst);
  // The drawn points are global and would outlive this tool's data if they were not emptied here.
  draw_cur_points.Reset();
  d.snap->ResetGeom();
  d.elements->Reset(true);
  d.test = 1;
}

}  // namespace curve_convert_panel

int Activate_w_CurveConvert(int version, HostGlobalFunc global, void* local, void*) {
  using namespace curve_convert_panel;
  const int r = ActivateLwTool<st_CurveConvert>(version, global, local, PanelCurveToLWCurve, START_EMPTIED);
  if (r != 0) return r;
  static_cast<st_LWMeshEditTool*>(local)->end = EndCurveToLWCurve;
  // Cleared after ActivateLwTool has succeeded, so that no mouse function it set remains in the
  // record.
  LwTool::ClearMouseSlots(local);
  return 0;
}
