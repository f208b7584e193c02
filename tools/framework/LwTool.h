#pragma once
// The road from the host's tool callbacks to a tool. Every tool server keeps an instance record
// derived from LwToolData (the test code, the redraw flag and the tool's working objects) and
// fills the host's tables with the callbacks of LwTool, which route each host callback the one
// way all tools share; a tool's record adds only its own work (its build computation, extra
// drawing, its panel). ActivateLwTool is the activation of such a server.
//
// Codes: the test callback answers the test code (1 rebuild, 4 keep and build anew, 0 nothing);
// the dirty callback answers 3 while the redraw flag is set.
//
// The older interactive servers (move, rotate, scale, mirror snap, drag, knife, trim, extrude,
// offset, profile, engraver, the conversions) share one frame on this road: ActivateLwFrame, a
// record whose ReadStores calls ReadSelection, an EndMore for what the end resets beyond the
// road, and a view panel made by LwTool::MakePanel whose handled sets end in LwTool::PanelSet. A
// member's record derives from LwToolData and hands its working objects to Own, which deletes
// them with the record in the order taken; the member overwrites or clears the slots it does
// differently after the activation.

#include <cstdint>

#include "hostsdk/ids.h"
#include "hostsdk/tool.h"
#include "hostsdk/xpanel.h"

class BTool;
class CSnap;
class GObj;
class LwElements;
class LwViewport;
class Ucs;
class Viewport;
struct SNAP_OPTIONS;

class LwToolData {
 public:
  int test = 0;    // what the test callback answers
  int redraw = 0;  // non-zero: the dirty callback asks for a redraw

  LwToolData() = default;
  LwToolData(const LwToolData&) = delete;
  LwToolData& operator=(const LwToolData&) = delete;
  // Deletes the objects taken by Own, first taken first.
  virtual ~LwToolData();

  // The tool the mouse reaches; null: none.
  virtual BTool* ToolM() { return nullptr; }
  // The snap engine, made the scene's current snap at activation; null: none.
  virtual CSnap* SnapM() { return nullptr; }
  // The engine whose current result the draw shows; null: none.
  virtual CSnap* DrawnSnap() { return SnapM(); }
  // The output store (read with every element of the primary layer) and the input store the
  // snapping reads (every layer when the snap options' "SNAP" and "BG LAYERS" are both on).
  virtual LwElements* OutStore() { return nullptr; }
  virtual LwElements* InStore() { return nullptr; }
  // The viewport the down callback binds to the press: by default the one all servers share; a
  // server that keeps its own gets its own camera estimate.
  virtual LwViewport& DownViewportM();
  // The document object over the output store whose geometry the end clears; null: none.
  virtual GObj* LayerObj() { return nullptr; }
  // Re-reads the stores; the build calls it when the input store is stale.
  virtual void ReadStores(st_MeshEditOp* op);
  // The older servers' read: the input store as ReadStores reads it, the output store's selected
  // elements, then the snap engine's topology without UVs and the layer object's with them.
  void ReadSelection(st_MeshEditOp* op);
  // The layers an input store reads: 4 (every active layer) with the snap options' "SNAP" and
  // "BG LAYERS" both on, else 0 (the primary layer).
  static int SnapLayers();
  // The tool's own part of a build: compute the geometry and write it through the object's
  // writer. Called only with an edit state.
  virtual void Compute(st_MeshEditOp* op) {}
  // The test code a build leaves: 0, or 1 for a tool that asks to be built again at once.
  virtual int BuildTest() { return 0; }
  // True: a press or drag with the alternate flag does not reach the tool.
  virtual bool AltSkipsTool() { return false; }
  // The tool's second draw flag (its handles' values shown).
  virtual bool DrawsValues() { return false; }
  // What the tool draws after its handles, guides and marks.
  virtual void DrawMore(Viewport& viewport) {}
  // What the end resets after the tool, before the work plane is kept and the options saved.
  virtual void EndMore() {}
  // The work plane the end leaves in the scene; by default a construction tool's; null: none.
  virtual const Ucs* EndUcs();

  // Takes p: the record deletes it with itself, after every object taken before it. Answers p.
  template <class T>
  T* Own(T* p) {
    if (p) TakeOwned(p, &Free<T>);
    return p;
  }
  // Deletes the object slot holds (taken before) and takes p in its place and turn; a slot
  // holding nothing takes p last.
  template <class T>
  void Renew(T*& slot, T* p) {
    ReplaceOwned(slot, p, &Free<T>);
    slot = p;
  }

 private:
  struct OwnedObj {
    void* object;
    void (*free)(void*);
  };
  // A record holds a handful of working objects.
  static constexpr int kMaxOwned = 8;
  OwnedObj owned_[kMaxOwned] = {};
  int ownedCount_ = 0;

  template <class T>
  static void Free(void* p) {
    delete static_cast<T*>(p);
  }
  void TakeOwned(void* p, void (*free)(void*));
  void ReplaceOwned(void* old, void* p, void (*free)(void*));
};

// The record of a tool over the host's primary layer: the output store (the layer's selected
// elements, which receive the result), the store the snap engine sees, the layer object over the
// output store and the engine, made and taken in that order; the tool's record takes its input
// and the rest after them.
class LayerToolData : public LwToolData {
 public:
  LwElements* out = nullptr;     // the edited layer: its selected elements; receives the result
  LwElements* snapIn = nullptr;  // what the snap engine sees
  GObj* layer = nullptr;         // over out: the selection the booleans act on
  CSnap* snap = nullptr;         // on the options' snap settings

  LayerToolData();
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return snapIn; }
  GObj* LayerObj() override { return layer; }
};

// The record of a tool over one store of the host mesh and the snap engine over it, made and
// taken in that order; the tool's record takes its input and the rest after them.
class SnapStoreData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // what the snap engine sees
  CSnap* snap = nullptr;           // on the options' snap settings

  SnapStoreData();
  CSnap* SnapM() override { return snap; }
  LwElements* InStore() override { return elements; }
};

// The snap options of an engine made without the options record: all off.
SNAP_OPTIONS& NoSnapOptions();

// What Fill does with the start slot: the construction tools empty it, the older servers' frame
// leaves it as the host gave it.
enum e_StartSlot { START_EMPTIED, START_KEPT };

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
  // Down, then the tool's Refresh: the older servers' press.
  static int DownRefresh(void* inst, st_LWToolEvent* event);
  // The tool's mouse-up; tools that fill the up slot add their own steps after it.
  static void Up(void* inst, st_LWToolEvent* event);
  // Adjust, but a drag with the alternate flag changes nothing, not even the codes.
  static int AdjustUnlessAlt(void* inst, st_LWToolEvent* event, int i);
  // Up, then test 1 and redraw 3: a release that asks for a build.
  static void UpRebuild(void* inst, st_LWToolEvent* event);
  static void Event(void* inst, int code);
  static int Test(void* inst);
  static const char* Build(void* inst, st_MeshEditOp* op);
  static void End(void* inst, int keep);

  // Fills the tool record with the instance and the test, build and end callbacks, and the
  // callback table with done, draw, help, dirty, count, handle, adjust, down, event and panel;
  // start is emptied or kept as asked, move and up are left as they are.
  static void Fill(st_LWMeshEditTool& record, LwToolData* inst, LWXPanelID (*panel)(void*),
                   e_StartSlot start = START_EMPTIED);
  // Version 4 only (else 1 at once): keeps globalm, loads the options; then record and tables,
  // the working objects (the record's constructor) and the scene's current snap.
  static int Activate(int version, HostGlobalFunc global, void* local, LwToolData* (*make)(),
                      LWXPanelID (*panel)(void*), e_StartSlot start = START_EMPTIED);
  // What a server without mouse work leaves after its activation: count, handle, adjust, move
  // and up empty, down and event as given (null: empty too).
  static void ClearMouseSlots(void* local, int (*down)(void*, st_LWToolEvent*) = nullptr,
                              void (*event)(void*, int) = nullptr);

  // A view panel of a tool's static tables (rows ending with an all-zero row; hints ending with
  // 0, null for none) read and written by get and set with the record as instance; null when
  // the host makes none.
  static LWXPanelID MakePanel(const st_XPControl* controls, const st_XPData* data, const uintptr_t* hints,
                              XPGetFunc get, XPSetFunc set);
  // What a set the panel handled leaves: the options saved, the tool refreshed, test 1 and
  // redraw 1; answers HS_XPRC_DRAW.
  static int PanelSet(void* inst);
  // The end of a set whose own steps came first: test 1 and redraw 1; answers HS_XPRC_DRAW.
  static int PanelChanged(LwToolData& d);
  // The text shown when a number typed into a panel is not a number.
  static constexpr const char* MSG_NOT_A_NUMBER = "The value typed is not a number: it was not taken.";
  // True, with that message, when the double a panel hands over is not a number: the set then
  // stores nothing.
  static bool RefuseNotANumber(const void* value);
  // The viewports of the presses and of the releases an up callback turns into the scene's
  // event, each kept for the library's lifetime: a perspective camera is estimated from the
  // presses one viewport has seen.
  static LwViewport& DownViewport();
  static LwViewport& UpViewport();
};

// The activation of a tool server whose record is R (made value-initialised).
template <class R>
int ActivateLwTool(int version, HostGlobalFunc global, void* local, LWXPanelID (*panel)(void*),
                   e_StartSlot start = START_EMPTIED) {
  return LwTool::Activate(version, global, local, []() -> LwToolData* { return new R(); }, panel, start);
}

// The activation of an older interactive server: the road's, start left as the host gave it,
// and the press refreshing the tool after its mouse-down.
template <class R>
int ActivateLwFrame(int version, HostGlobalFunc global, void* local, LWXPanelID (*panel)(void*)) {
  const int r = ActivateLwTool<R>(version, global, local, panel, START_KEPT);
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->down = LwTool::DownRefresh;
  return r;
}
