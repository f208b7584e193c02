/*
 * Builds a tool frame from two handles, and also holds a passive tool that has no frame of its
 * own. The first click creates both handles on the same snapped point and makes the pivot active.
 * Moves then carry the active handle's position into the frame, and a refresh carries the frame
 * back into the direction handle. The base class's own handling is called at every one of these
 * steps, so its state and the two handles have to stay in agreement.
 */
#include "tools/framework/PointCsTool.h"

#include "cells/VecCells.h"
#include "tools/framework/BEvent.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"

// ---------------------------------------------------------------- PointCsTool

PointCsTool::PointCsTool() {}
PointCsTool::~PointCsTool() {}
Cell* PointCsTool::Create() { return new PointCsTool(); }
unsigned long long PointCsTool::BaseCellSKeyStat() { return CsTool::SKEY; }
unsigned long long PointCsTool::BaseCellSKey() const { return CsTool::SKEY; }
unsigned long long PointCsTool::CellSKey() const { return SKEY; }
const char* PointCsTool::CellName() const { return "PointCsTool"; }

void PointCsTool::FirstMouseClick(BEvent& e, Scene& scene) {
  CsTool::FirstMouseClick(e, scene);
  SetPhase(1);
  // The frame starts along the plane's x-axis; its origin stays on the snapped point the
  // construction click gave it, where the pivot is made.
  if (BRay<double>* r = ToolRay()) {
    TagAt(TAG_TOOL_RAY_CS)->Dirty();
    r->dir = Vec3<double>(1, 0, 0);
  }
  const Vec3<double> p = e.CalcSnapOut();
  // The handles of an earlier click go before new ones are made, so one pair exists at a time. The
  // object holders keep the handles, while hnds lists them with the tool's other handles.
  pivotHnd.ResetObj();
  dirHnd.ResetObj();
  pivotHnd.object = new CsHnd(p, 0, *this, 32);
  hnds.AddEmptyM(16) = pivotHnd.object;
  dirHnd.object = new CsHnd(p, 0, *this, 0);
  hnds.AddEmptyM(16) = dirHnd.object;
  hnd = pivotHnd.object;
}

void PointCsTool::NextMouseClick(BEvent& e, Scene& scene) {
  CsTool::NextMouseClick(e, scene);
  // With no handle active, the pivot becomes the one the next move drags.
  if (!hnd.Obj()) hnd = pivotHnd.object;
}

int PointCsTool::MouseMove(BEvent& e, Scene& scene) {
  // A nonzero answer from the base ends the move before the frame is touched, and the caller gets
  // 9 on this path too.
  if (CsTool::MouseMove(e, scene) != 0) return 9;
  const Hnd* h = hnd.Obj();
  if (h && h == pivotHnd.object) {
    ToolCSysOriginModif(h->pos);
  } else if (h && h == dirHnd.object && pivotHnd.object) {
    // The x-axis is taken from pivot to direction handle, so this branch needs both.
    ToolCSysOriginIPntModif(pivotHnd.object->pos, h->pos);
  }
  return 9;
}

void PointCsTool::Refresh() {
  CSys<double> cs;
  // This undoes any distance the user dragged: with the origin at (2, 0, 0) and the x-axis (0, 1,
  // 0), the handle lands on (2, 1, 0). It runs before the base refresh, while dirty still has the
  // value it came in with.
  if (dirty && IsPhased() && dirHnd.object && CalcToolCSys(cs)) dirHnd.object->pos = cs.O + cs.I;
  CsTool::Refresh();
}

void PointCsTool::Draw(Viewport& viewport, bool withHnds, bool b) {
  if (pivotHnd.object && dirHnd.object) viewport.DRAW_LINE(pivotHnd.object->pos, dirHnd.object->pos, 0);
  CsTool::Draw(viewport, withHnds, b);
}

void PointCsTool::Reset() {
  pivotHnd.ResetObj();
  dirHnd.ResetObj();
  CsTool::Reset();
}

// ---------------------------------------------------------------- AdjustTool

AdjustTool::AdjustTool() {}
AdjustTool::~AdjustTool() {}
Cell* AdjustTool::Create() { return new AdjustTool(); }
unsigned long long AdjustTool::BaseCellSKeyStat() { return CsTool::SKEY; }
unsigned long long AdjustTool::BaseCellSKey() const { return CsTool::SKEY; }
unsigned long long AdjustTool::CellSKey() const { return SKEY; }
const char* AdjustTool::CellName() const { return "AdjustTool"; }

void AdjustTool::Reset() {
  active = 0;
  BTool::Reset();
}

bool AdjustTool::CalcToolCSys(CSys<double>& out) {
  out = Ucs::GroundCSys();
  return false;
}

int AdjustTool::MouseMove(BEvent& e, Scene& scene) {
  const int r = CsTool::MouseMove(e, scene);
  // A 0 from the base becomes 9, and other codes pass unchanged.
  return r != 0 ? r : 9;
}
