/*
 * Marks curve ends in the viewports by replacing the draw callback of a tool built on the shared
 * framework. ReadStores refills the element store and resets the curve engine working over it, and
 * DrawAnalyze then reads those curves on each draw. The panel and the drawing share one options
 * field, i2888, which picks the kind of mark.
 */
#include "tools/measure/AnalyzeTool.h"

#include "document/LwScene.h"
#include "host/LwElements.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "view/LwViewport.h"

namespace {

// A hundredth of the default pixel size 1/6300.
constexpr double kAnalyzeDefaultTol = 1.5873015873015873e-6;

st_AnalyzeData& AnalyzeRec(void* inst) { return *static_cast<st_AnalyzeData*>(inst); }

void DrawAnalyzeMark(Viewport& vp, const BRay<double>& ray) { vp.DRAW_RAY(ray, 2, 10, 1); }

void DrawAnalyze(void* inst, st_LWWireDrawAccess* access) {
  st_AnalyzeData& d = AnalyzeRec(inst);
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  const Curs& curs = d.snap->curs;
  const OPTIONS* o = options.object;
  // Without an options object the mode is -1, which matches neither branch, so nothing is marked.
  const int mode = o ? o->i2888 : -1;
  if (curs.curves.count > 0 && mode == 0) {
    for (int i = 0; i < curs.curves.count; ++i) {
      const Cur* c = curs.curves.items[i];
      // A closed curve has no ends, and the segment count must be tested before items[0] is read
      // below.
      if (!c || c->closed || c->segs.count == 0) continue;
      BRay<double> ray;
      const BaseSegment<double>& first = *c->segs.items[0];
      first.CalcTan(ray, first.StartT());
      DrawAnalyzeMark(vp, ray);
      c->CalcEndTan(ray);
      // The end tangent runs out of the curve, so it is reversed to make the stroke point back
      // into it, as the one at the start does.
      ray.dir = -ray.dir;
      DrawAnalyzeMark(vp, ray);
    }
  } else if (curs.curves.count > 0 && mode == 1) {
    CurEnds ends;
    curs.CalculateUnconnectedEnds(ends, AnalyzeTolerance());
    for (int i = 0; i < ends.count; ++i) DrawAnalyzeMark(vp, *ends.items[i]->first.object);
  }
  d.redraw = 0;
}

}  // namespace

double AnalyzeTolerance() {
  const LwScene* s = lw_scene.object;
  const Viewport* v = s ? s->event.view.Obj() : nullptr;
  // A missing scene and an empty view both end in the constant. A pixel size of 0.002 gives a
  // tolerance of 0.00002.
  return v ? 0.01 * v->PixSize() : kAnalyzeDefaultTol;
}

st_AnalyzeData::st_AnalyzeData() {
  // Created first because the CSnap below is built over it.
  lwElements = new LwElements();
  snap = Own(new CSnap(*lwElements, options.ObjDefer()->snapOptions));
  Own(lwElements);  // the engine goes before the store it reads
  test = 1;
}

GObj* st_AnalyzeData::LayerObj() { return snap; }

void st_AnalyzeData::ReadStores(st_MeshEditOp* op) {
  lwElements->AddLwMesh(0, 0, 0, op);
  // The engine's read appends: the geometry of the last read goes first.
  snap->ResetGeom();
  snap->AllocObjectTopo(false);
}

int Activate_w_AnalyzeTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_AnalyzeData>(version, global, local, PanelAnalyze);
  if (r != 0) return r;
  // The slot can be replaced only after ActivateLwTool has succeeded; a failure code is handed
  // back unchanged.
  if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->draw = DrawAnalyze;
  LwTool::ClearMouseSlots(local, LwTool::Down);
  return 0;
}

LWXPanelID PanelAnalyze(void*) {
  static constexpr st_XPControl ctl[] = {{ANALYZE_SHOW_PROBLEM, "Show Problem", "iChoice"}, {0, nullptr, nullptr}};
  static constexpr auto cdata = PanelRows(ctl);
  // The position in this list is the stored value: DrawAnalyze tests 0 for the first entry and 1
  // for the second, so the order must match its branches.
  static const char* const mode[] = {"Open Curve Ends", "Loop Disconnections", nullptr};
  PanelHints hints;
  hints.Items(ANALYZE_SHOW_PROBLEM, mode).Hint(HS_XPH_CHOICESTYLE, ANALYZE_SHOW_PROBLEM, 1).Divider(ANALYZE_SHOW_PROBLEM);
  return LwTool::MakePanel(ctl, cdata, hints.End(), GetAnalyze, SetAnalyze);
}

void* GetAnalyze(void* inst, unsigned long vid) {
  if (!inst || vid != ANALYZE_SHOW_PROBLEM) return nullptr;
  // The address of the option itself is returned, not of a copy.
  return &options.ObjDefer()->i2888;
}

int SetAnalyze(void* inst, unsigned long vid, void* value) {
  if (!inst || vid != ANALYZE_SHOW_PROBLEM) return HS_XPRC_NONE;
  // A null value changes nothing but still goes on to PanelSet.
  if (value) options.ObjDefer()->i2888 = *static_cast<const int*>(value);
  return LwTool::PanelSet(inst);
}
