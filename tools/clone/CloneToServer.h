#pragma once
// The clone-to servers ("Clone To Point", "Clone To Array"): one record and one set of callbacks
// drive a clone object of the server's kind. The record keeps a snap store (the layer, read for
// snapping; the snap engine over it is also the clone object's source object) and a source
// store (the selection, which receives the copies). The road of host/LwTool.h routes the host's
// callbacks; the presses, drags and releases go through the clone object's Mouse, the drawing
// through its Draw, and the build places and writes the copies. The panels are in
// panelCloneTo.cpp.

#include "host/LwTool.h"
#include "hostsdk/xpanel.h"

class BShapeLibrary;
class CloneObj;
class CShapeLibrary;
class Elements;

class st_CloneToData : public LwToolData {
 public:
  LwElements* snapStore = nullptr;
  CSnap* snap = nullptr;
  LwElements* srcStore = nullptr;
  CloneObj* clone = nullptr;  // owns the library
  bool refreshFirst = false;  // the build refreshes the object once more before resetting it

  // Stores, engine, a new library and the clone object make, joined with the options; test 1.
  explicit st_CloneToData(CloneObj* (*make)(Elements&, BShapeLibrary*));
  // The clone object, the source store, the snap engine and the snap store, in this order: no
  // destructor reaches a store or engine already gone.
  ~st_CloneToData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* InStore() override { return snapStore; }
  // The layer for snapping, the engine's topology, and the selection while none is read.
  void ReadStores(st_MeshEditOp* op) override;
  // Once the input is complete: the copies placed, mapped to world and written.
  void Compute(st_MeshEditOp* op) override;
  CShapeLibrary* Library() const;
};

class st_CloneToPointData : public st_CloneToData {
 public:
  st_CloneToPointData();
};

class st_CloneToArrayData : public st_CloneToData {
 public:
  st_CloneToArrayData();
};

// The callbacks the clone-to servers fill besides the road's.
struct CloneToTool {
  static void Draw(void* inst, st_LWWireDrawAccess* access);
  static int Adjust(void* inst, st_LWToolEvent* event, int i);
  static int Down(void* inst, st_LWToolEvent* event);
  static void Up(void* inst, st_LWToolEvent* event);
};

int Activate_CloneToPoint(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_CloneToArray(int version, HostGlobalFunc global, void* local, void* serverData);

// ---- the numeric panels (panelCloneTo.cpp) ----
LWXPanelID PanelCloneToPoint(void* inst);
LWXPanelID PanelCloneToArray(void* inst);
// The point panel's get and set; the line panel shares them.
void* GetClone(void* inst, unsigned long id);
int SetClone(void* inst, unsigned long id, void* value);
