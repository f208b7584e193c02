#pragma once
// The Drag & Weight tool ("MENU_KELBO2018_Drag"): a press picks control points, curve points,
// vertices, edges, faces and surface points of the selection and makes one drag handle, held to
// the "DragCtrl" direction; every adjust moves it (or, with shift over a weighted pick, changes
// the weight) and every build writes dragged copies in place of the picked sources. The release
// makes the edit final and begins a new one.

#include "cells/CellDecl.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SObject.h"
#include "geometry/Points.h"
#include "geometry/pick/GeomPick.h"
#include "tools/framework/BTool.h"
#include "tools/framework/LwTool.h"

class CSnap;
class DragCurs;
class DragPolys;
class LwElements;
class Snap;
class Tag;

class DragTool : public BTool {
 public:
  static constexpr unsigned long long SKEY = 0x9c4687bcacd94ae0ull;  // "DragTool"
  enum { TAG_DRAG_VAL = 1, TAG_DRAG_VAL_TYPE = 2 };

  Snap& pick;              // what the presses pick
  SObject<Hnd> drag;       // the drag handle; empty between drags
  Container<GeomPick<double>> curPicks, polPicks, surPicks;

  explicit DragTool(Snap& pick);
  ~DragTool() override;
  KELBO_CELL_KEYS_DECL()

  void AllocTags() override;
  // "DragValType" and "DragVal" run their defaults only when they are nodes; then "Fix".
  void DefaultTags() override;
  // The picks and the drag handle go, then the base reset.
  void Reset() override;
  // The fixed frame I (1,0,0), J (0,0,1), K (0,1,0) at the origin; false.
  bool CalcToolCSys(CSys<double>& out) override;
  bool IsPhased() const override { return drag.object != nullptr; }
  int MouseHover(BEvent& e) override { return 0; }
  // Picks curves, polygons and surfaces near the press and makes the drag handle at the last
  // pick's place with its constraint; 7.
  int MouseDown(BEvent& e, Scene& scene) override;
  int MouseUp(BEvent& e, Scene& scene) override;
  // Snaps the handle through the scene's snap, then changes its value (shift over a weight) or
  // moves it; 0, or the buttons' code.
  int MouseMove(BEvent& e, Scene& scene) override;
  // The handle's value: always with adjust mode 0, with mode 1 only when flag is set.
  void DrawHelpers(Viewport& viewport, bool flag) const;

  // "DragVal" as it stands; 0 when missing.
  double DragVal() const;
};

class st_DragData : public LwToolData {
 public:
  LwElements* out = nullptr;  // the selected elements of the primary layer
  LwElements* in = nullptr;   // what snapping reaches
  CSnap* pick = nullptr;      // over out: what the tool picks and drags
  CSnap* snap = nullptr;      // over in; the scene's current snap
  DragTool* tool = nullptr;

  st_DragData();
  // In field order.
  ~st_DragData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
};

int Activate_Drag(int version, HostGlobalFunc global, void* local, void* serverData);
// With a drag handle: the picked sources removed and their dragged copies written; test 0.
void BuildDrag(st_DragData& d, st_MeshEditOp* op);

// The dragged geometry of the last build; all empty between edits.
Points<double>* DragPoints();
DragCurs* DragCursHeld();
DragPolys* DragPolysHeld();
