#pragma once
// What the line and polygon panels read and write alike: option integers through their tags, the
// sketch colour list, and the chain's point index and handle position.

#include "cells/Tag.h"
#include "mesh/SketchColor.h"
#include "tools/construction/NetTool.h"
#include "view/Hnd.h"

namespace chain_panel {

inline int* TagIntP(Tag* t) { return t ? t->IntM() : nullptr; }
inline int TagIntV(const Tag* t) { return t ? t->Int() : 0; }
// Stores v through the tag, which marks it changed; false without an integer there.
inline bool TagStoreInt(Tag* t, int v) {
  int* p = t ? t->IntDirt() : nullptr;
  if (p) *p = v;
  return p != nullptr;
}

// The sketch colour names, null-ended, for a choice's item list.
inline const char* const* SketchItems() {
  static const char* items[kSketchColorCount + 1] = {};
  if (!items[0])
    for (int i = 0; i < kSketchColorCount; ++i) items[i] = sketchCOLORname[i];
  return items;
}

// The active handle's position in work-plane coordinates; null without a handle.
inline void* HandlePosition(NetTool& tool) {
  const Hnd* h = tool.hnd.Obj();
  if (!h) return nullptr;
  const double p[3] = {h->pos.x, h->pos.y, h->pos.z};
  return const_cast<double*>(tool.ConvHndPosLWtoUCS(p));
}
// A work-plane position for the active handle, carried into the world.
inline void SetHandlePosition(NetTool& tool, const void* value) {
  if (const double* w = value ? tool.ConvHndPosUCStoLW(static_cast<const double*>(value)) : nullptr)
    tool.ChangePos(Vec3<double>(w[0], w[1], w[2]));
}

}  // namespace chain_panel
