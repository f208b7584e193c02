#pragma once
// The working objects of an older server whose input is a vector tool (host/LwTool.h): the edit
// and snap stores, the layer object over the edit store, the snap engine over the snap store and
// the tool. One making and one freeing serve every such record (fields out, in, obj, snap, tool).

#include "document/GObj.h"
#include "host/LwElements.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/VectorTool.h"

// The snap options of an engine made without the options record: all off.
inline SNAP_OPTIONS& NoSnapOptions() {
  static SNAP_OPTIONS none{};
  return none;
}

// Every object made, the tool's "Mode" preset to mode; the caller binds the tool to the options.
template <class R>
void AllocVectorFrame(R& d, int mode) {
  OPTIONS* o = options.object;
  d.out = new LwElements();
  d.in = new LwElements();
  d.obj = new GObj(*d.out);
  d.snap = new CSnap(*d.in, o ? o->snapOptions : NoSnapOptions());
  d.tool = new VectorTool();
  d.tool->PresetMode(mode);
}

// In field order: no later destructor reaches a store.
template <class R>
void FreeVectorFrame(R& d) {
  delete d.out;
  delete d.in;
  delete d.obj;
  delete d.snap;
  delete d.tool;
}
