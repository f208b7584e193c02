#pragma once
// The clone-to servers ("Clone To Point", "Clone To Line", "Clone To Array", "Clone To Radial",
// "Clone To Surface"): one record and one set of callbacks
// drive a clone object of the server's kind. The record keeps a snap store (the layer, read for
// snapping; the snap engine over it is also the clone object's source object) and a source
// store (the selection, which receives the copies). The road of LwTool.h routes the host's
// callbacks; the presses, drags and releases go through the clone object's Mouse, the drawing
// through its Draw, and the build places and writes the copies. The panels are in
// panelCloneTo.cpp.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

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
  bool toWorld = true;        // the copies come in the object's frame and are mapped to world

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
  // The kind's step of a build before the object is reset.
  virtual void PrepareBuild() {}
  CShapeLibrary* Library() const;
};

class st_CloneToPointData : public st_CloneToData {
 public:
  st_CloneToPointData();
  void PrepareBuild() override;
};

class st_CloneToLineData : public st_CloneToData {
 public:
  st_CloneToLineData();
  // The chain's value type follows the line type.
  void PrepareBuild() override;
};

class st_CloneToArrayData : public st_CloneToData {
 public:
  st_CloneToArrayData();
};

class st_CloneToRadialData : public st_CloneToData {
 public:
  st_CloneToRadialData();
};

// The surface clone picks through the snap engine, whose geometry it keeps as surfaces only; it
// places in world.
class st_CloneToSurfaceData : public st_CloneToData {
 public:
  st_CloneToSurfaceData();
  void ReadStores(st_MeshEditOp* op) override;
};

// The callbacks the clone-to servers fill besides the road's.
struct CloneToTool {
  static void Draw(void* inst, st_LWWireDrawAccess* access);
  static int Adjust(void* inst, st_LWToolEvent* event, int i);
  static int Down(void* inst, st_LWToolEvent* event);
  static void Up(void* inst, st_LWToolEvent* event);
  // The surface clone's events: codes 0 to 3 reset the pick tool.
  static void EventSurface(void* inst, int code);
};

int Activate_CloneToPoint(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_CloneToArray(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_CloneToLine(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_CloneToRadial(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_CloneToSurface(int version, HostGlobalFunc global, void* local, void* serverData);

// ---- the numeric panels (panelCloneTo.cpp) ----
LWXPanelID PanelCloneToPoint(void* inst);
LWXPanelID PanelCloneToArray(void* inst);
LWXPanelID PanelCloneToLine(void* inst);
LWXPanelID PanelCloneToRadial(void* inst);
LWXPanelID PanelCloneToSurface(void* inst);
// The get and set of the point and line panels, by the kind of the record's clone object.
void* GetClone(void* inst, unsigned long id);
int SetClone(void* inst, unsigned long id, void* value);
void* GetRadial(void* inst, unsigned long id);
int SetRadial(void* inst, unsigned long id, void* value);
// The line panel's buttons: the chain closed, its last point deleted; a build asked, no redraw.
void BtnLineCloneCloseClickFunc(LWXPanelID panel, int id);
void BtnLineCloneUndoClickFunc(LWXPanelID panel, int id);
