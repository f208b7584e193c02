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

// The record of an older server whose build writes one store with a snap engine and a tool of
// class Tool, as the frame reaches them. The server makes them (owned by the record) and adds
// its own.
template <class Tool>
class ToolFrameData : public LwToolData {
 public:
  LwElements* out = nullptr;  // written by the build
  CSnap* snap = nullptr;      // the scene's current snap while the tool runs
  Tool* tool = nullptr;

  BTool* ToolM() override { return tool; }
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
};

// The record of an older server over these objects: its stores, layer object, snap engine and
// vector tool as the frame reaches them. The server adds its build, drawing and panel.
class VectorFrameData : public ToolFrameData<VectorTool> {
 public:
  // out: the selected elements of the primary layer; snap: over in.
  LwElements* in = nullptr;  // what the snap engine sees
  GObj* obj = nullptr;       // over out

  // Every object made, the tool's "Mode" preset to mode; test 1.
  explicit VectorFrameData(int mode) {
    AllocVectorFrame(*this, mode);
    tool->FocusOptTags();
    test = 1;
  }

  LwElements* InStore() override { return in; }
  GObj* LayerObj() override { return obj; }
};

// The record of an older server that edits the layer in place: one store read and written, the
// snap engine over it also holding the layer's geometry, taken in that order; the server takes
// its tool next. It draws no snap result, Alt leaves its tool alone and it leaves no work plane.
template <class Tool>
class InPlaceFrameData : public ToolFrameData<Tool> {
 public:
  InPlaceFrameData() {
    OPTIONS* o = options.object;
    this->out = this->Own(new LwElements());
    this->snap = this->Own(new CSnap(*this->out, o ? o->snapOptions : NoSnapOptions()));
  }

  CSnap* DrawnSnap() override { return nullptr; }
  GObj* LayerObj() override { return this->snap; }
  bool AltSkipsTool() override { return true; }
  const Ucs* EndUcs() override { return nullptr; }
};
