/*
 * Answers what a click means for an edit tool: how fine to build, in which plane, and on which
 * curve. The event functions read the current scene event on every call and fall back to fixed
 * values when there is no scene. The snap functions narrow the engine's best result down to a
 * curve pick, which the crossing test then cuts against all curves of its set.
 */
#include "tools/edit/EditPick.h"

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "geometry/curves/Curs.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/SnapRes.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

double EventTolerance() {
  const LwScene* s = lw_scene.object;
  // A pixel size of 0.5 gives a tolerance of 0.005.
  return 0.01 * (s ? s->event.PixSize() : BEvent::kNoViewPixSize);
}

int EventAxis() {
  const LwScene* s = lw_scene.object;
  return s ? s->event.PAxis() : -1;
}

int EventGroundAxis() {
  const int a = EventAxis();
  return a >= 0 && a < 6 ? a : 1;
}

const CSys<double>* EventPlane() {
  const LwScene* s = lw_scene.object;
  if (!s) return nullptr;
  const e_PAxis a = s->event.PAxis();
  const Ucs* work = lw_ucs.object;
  // A free view without a work plane falls through to the view's own frame below.
  if (s->event.view && a != 6 && a != 7) return &s->event.view->CSysC();
  if (work) return &work->cs;
  return s->event.view ? &s->event.view->CSysC() : nullptr;
}

const GeomPick<double>* BestSnapPick(const CSnap& snap) {
  const SnapRes& res = snap.SnapResult();
  const int b = res.best.value;
  const SnapPnt* best = b >= 0 && b < res.pnts.count ? res.pnts.items[b] : nullptr;
  return best ? best->pick.object : nullptr;
}

const CurPick<double>* BestCurPick(const CSnap& snap) {
  const GeomPick<double>* p = BestSnapPick(snap);
  return p && p->IsCurPick() ? static_cast<const CurPick<double>*>(p) : nullptr;
}

bool IsPickCrossed(Curs& curs, const CurPick<double>& pick, e_PAxis axis, double tol) {
  const int p = pick.item;
  if (p < 0 || p >= curs.curves.count || !curs.curves.items[p]) return false;
  Cur& picked = curs.C(p);
  // Cut as the trim cuts it: by every curve, itself included.
  picked.SetSegId123(0);
  Container<Index> cuts;
  for (int j = 0; j < curs.curves.count; ++j) curs.C(j).CutCurveBB(cuts, picked, axis, tol);
  // A curve meets itself at its own ends: only a cut away from them is a crossing.
  VectorArray<Vec3<double>, double> at;
  picked.ExportCutPoints(at, p, nullptr);
  // With tol 0.01, a cut 0.005 from the start is dropped, while one farther than 0.01 from both
  // ends counts.
  const Vec3<double> a = picked.StartPos(), b = picked.EndPos();
  bool crossed = false;
  for (int i = 0; i < at.count && !crossed; ++i)
    crossed = (at.items[i] - a).Length() > tol && (at.items[i] - b).Length() > tol;
  curs.ResetCuts();
  return crossed;
}

void EndKeepingTest(void* inst, int keep) {
  LwToolData& d = *static_cast<LwToolData*>(inst);
  // Saved before the common end runs, so that whatever it does to the code is undone afterwards.
  const int test = d.test;
  LwTool::End(inst, keep);
  d.test = test;
}
