/*
 * Places a single point and drags it. A press either moves the active handle or replaces the
 * stored point with a new handle, which becomes active; a move then snaps that handle and
 * refreshes the tool.
 */
#include "tools/framework/PointTool.h"

#include "document/LwScene.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "view/Ucs.h"

PointTool::PointTool() {}
PointTool::~PointTool() {}
KELBO_CELL_KEYS_DEF(PointTool, BTool)

void PointTool::Reset() {
  point.ResetObj();
  BTool::Reset();
}

bool PointTool::CalcToolCSys(CSys<double>& out) {
  out = Ucs::GroundCSys();
  return false;
}

int PointTool::MouseDown(BEvent& e, Scene&) {
  if (Hnd* h = hnd.Obj()) {
    h->pos = e.CalcSnapOut();
    return 8;
  }
  // The old point is deleted first, so the tool owns at most one.
  point.ResetObj();
  point.object = new Hnd(e.CalcSnapOut());
  hnds.AddEmptyM(16) = point.object;
  hnd = point.object;
  return 7;
}

int PointTool::MouseMove(BEvent& e, Scene& scene) {
  int code = buttons.MouseMove(e);
  if (code) return code;
  if (!hnd.Obj()) return code;
  // Without the scene's engine nothing is snapped: the event's own point stands.
  if (CSnap* snap = CurrentSnap(scene)) snap->SnapPoint(e, hnd, nullptr);
  // SnapPoint was given hnd itself, so the handle is fetched again here.
  if (Hnd* h = hnd.Obj()) {
    h->MoveHnd(e);
    Refresh();
  }
  return code;
}
