#pragma once
// The working objects of an older server whose input is a vector tool (LwTool.h): the edit and
// snap stores, the layer object over the edit store, the snap engine over the snap store and the
// tool. One making serves every such record (fields out, in, obj, snap, tool); the record
// owns what it makes.

#include <type_traits>

#include "document/GObj.h"
#include "host/LwElements.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/VectorTool.h"

// The snap options of an engine made without the options record: all off.
inline SNAP_OPTIONS& NoSnapOptions() {
  static SNAP_OPTIONS none{};
  return none;
}

// Every object made and taken by the record, in the order the record deletes them, the tool's
// "Mode" preset to mode; the caller binds the tool to the options. The layer object is of the
// record's field type (a GObj or a kind of it).
template <class R>
void AllocVectorFrame(R& d, int mode) {
  OPTIONS* o = options.object;
  d.out = d.Own(new LwElements());
  d.in = d.Own(new LwElements());
  d.obj = d.Own(new std::remove_pointer_t<decltype(d.obj)>(*d.out));
  d.snap = d.Own(new CSnap(*d.in, o ? o->snapOptions : NoSnapOptions()));
  d.tool = d.Own(new VectorTool());
  d.tool->PresetMode(mode);
}

// The record of an older server over these objects: its stores, layer object, snap engine and
// vector tool as the frame reaches them. The server adds its build, drawing and panel.
class VectorFrameData : public LwToolData {
 public:
  LwElements* out = nullptr;   // the selected elements of the primary layer; written by the build
  LwElements* in = nullptr;    // what the snap engine sees
  GObj* obj = nullptr;         // over out
  CSnap* snap = nullptr;       // over in; the scene's current snap while the tool runs
  VectorTool* tool = nullptr;

  // Every object made, the tool's "Mode" preset to mode; test 1.
  explicit VectorFrameData(int mode) {
    AllocVectorFrame(*this, mode);
    tool->FocusOptTags();
    test = 1;
  }

  BTool* ToolM() override { return tool; }
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  GObj* LayerObj() override { return obj; }
};
