#pragma once
// The road from the host's tool callbacks to a tool. Every tool server keeps an instance record
// derived from LwToolData (the test code, the redraw flag and the tool's working objects) and
// fills the host's tables with the callbacks of LwTool, which route each host callback the one
// way all tools share; a tool's record adds only its own work (its build computation, extra
// drawing, its panel). ActivateLwTool is the activation of such a server.
//
// Codes: the test callback answers the test code (1 rebuild, 4 keep and build anew, 0 nothing);
// the dirty callback answers 3 while the redraw flag is set.

#include "hostsdk/ids.h"
#include "hostsdk/tool.h"

class BTool;
class CSnap;
class GObj;
class LwElements;
class LwViewport;
class Ucs;
class Viewport;

class LwToolData {
 public:
  int test = 0;    // what the test callback answers
  int redraw = 0;  // non-zero: the dirty callback asks for a redraw

  LwToolData() = default;
  LwToolData(const LwToolData&) = delete;
  LwToolData& operator=(const LwToolData&) = delete;
  // Destroys the working objects.
  virtual ~LwToolData();

  // The tool the mouse reaches; null: none.
  virtual BTool* ToolM() { return nullptr; }
  // The snap engine, made the scene's current snap at activation; null: none.
  virtual CSnap* SnapM() { return nullptr; }
  // The output store (read with every element of the primary layer) and the input store the
  // snapping reads (every layer when the snap options' "SNAP" and "BG LAYERS" are both on).
  virtual LwElements* OutStore() { return nullptr; }
  virtual LwElements* InStore() { return nullptr; }
  // The document object over the output store whose geometry the end clears; null: none.
  virtual GObj* LayerObj() { return nullptr; }
  // Re-reads the stores; the build calls it when the input store is stale.
  virtual void ReadStores(st_MeshEditOp* op);
  // The tool's own part of a build: compute the geometry and write it through the object's
  // writer. Called only with an edit state.
  virtual void Compute(st_MeshEditOp* op) {}
  // What the tool draws after its handles, guides and marks.
  virtual void DrawMore(Viewport& viewport) {}
  // The work plane the end leaves in the scene; by default a construction tool's; null: none.
  virtual const Ucs* EndUcs();
};

// The callbacks, in the host's table order, then those of the tool record.
struct LwTool {
  static void Done(void* inst);
  static void Draw(void* inst, st_LWWireDrawAccess* access);
  static const char* Help(void* inst, st_LWToolEvent* event);
  static int Dirty(void* inst);
  static int Count(void* inst, st_LWToolEvent* event);
  static int Handle(void* inst, st_LWToolEvent* event, int i, double pos[3]);
  static int Adjust(void* inst, st_LWToolEvent* event, int i);
  static int Down(void* inst, st_LWToolEvent* event);
  // The tool's mouse-up; tools that fill the up slot add their own steps after it.
  static void Up(void* inst, st_LWToolEvent* event);
  static void Event(void* inst, int code);
  static int Test(void* inst);
  static const char* Build(void* inst, st_MeshEditOp* op);
  static void End(void* inst, int keep);

  // Fills the tool record with the instance and the test, build and end callbacks, and the
  // callback table with done, draw, help, dirty, count, handle, adjust, down, event and panel;
  // start is emptied, move and up are left as they are.
  static void Fill(st_LWMeshEditTool& record, LwToolData* inst, LWXPanelID (*panel)(void*));
  // Version 4 only (else 1 at once): keeps globalm, loads the options; then record and tables,
  // the working objects (the record's constructor) and the scene's current snap.
  static int Activate(int version, HostGlobalFunc global, void* local, LwToolData* (*make)(),
                      LWXPanelID (*panel)(void*));
  // The viewports of the presses and of the releases an up callback turns into the scene's
  // event, each kept for the library's lifetime: a perspective camera is estimated from the
  // presses one viewport has seen.
  static LwViewport& DownViewport();
  static LwViewport& UpViewport();
};

// The activation of a tool server whose record is R (made value-initialised).
template <class R>
int ActivateLwTool(int version, HostGlobalFunc global, void* local, LWXPanelID (*panel)(void*)) {
  return LwTool::Activate(version, global, local, []() -> LwToolData* { return new R(); }, panel);
}
