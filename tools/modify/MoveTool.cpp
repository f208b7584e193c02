#include "tools/modify/MoveTool.h"

#include <cstdint>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "foundation/containers/WrapIndex.h"
#include "hostsdk/xpanel.h"
#include "host/LwElements.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorFrame.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"
#include "view/LwViewport.h"

namespace {

// Written directly into the value cell: not a user's change.
void MoveStoreQuiet(Tag* t, int v) {
  if (int* p = t ? t->IntM() : nullptr) *p = v;
}

}  // namespace

st_MoveData::st_MoveData() {
  AllocVectorFrame(*this, 1);
  if (Tag* enabled = tool->CloneChildTag(CsCloned::TAG_ENABLED))
    if (int* v = enabled->IntDirt()) *v = 1;
  tool->FocusOptTags();
  test = 1;
}

st_MoveData::~st_MoveData() { FreeVectorFrame(*this); }

BTool* st_MoveData::ToolM() { return tool; }

LwViewport& st_MoveData::DownViewportM() {
  static LwViewport down_viewport;
  return down_viewport;
}

int st_MoveData::CloneCount() const {
  return tool->CloneCount();
}

void st_MoveData::Compute(st_MeshEditOp* op) { BuildMove(*this, op); }

void st_MoveData::DrawMore(Viewport& viewport) {
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST);
  tool->DrawHelpers(viewport, show && show->Int() != 0);
}

void st_MoveData::EndMore() {
  MoveStoreQuiet(tool->CloneChildTag(CsCloned::TAG_CLONED), 0);
  MoveStoreQuiet(tool->CloneChildTag(CsCloned::TAG_COUNT), 1);
}

void BuildMove(st_MoveData& d, st_MeshEditOp*) {
  VectorTool& t = *d.tool;
  // A NaN distance is not greater than 0 either.
  if (t.IsPivot() && t.dirHnd.object && t.Dist() > 0) {
    const ec_SegFull segment{};
    const ec_SegFull* mode = g_opt.object ? g_opt.object->ChildAs<ec_SegFull>(Opt::TAG_MODIFY_SEG_FULL) : nullptr;
    d.out->Move(t.CalcOffsetVec(), d.CloneCount(), mode ? *mode : segment);
  }
  d.test = 0;
}

// The numeric panel; its names are the move's own (a utility has a panel of the same names).
namespace move_tool_panel {

enum : unsigned long {
  ID_OFFSET = 0x8000,
  ID_START = 0x8001,
  ID_END = 0x8002,
  ID_DIST = 0x8003,
  ID_CLONED = 0x8004,
  ID_CLONE_COUNT = 0x8005,
  ID_CLONE_MODE = 0x8006,
  ID_SHOW_DIST = 0x8007,
};

const st_XPControl kControls[] = {
    {ID_OFFSET, "Offset", "distance3"},       {ID_DIST, "Distance", "distance"},
    {ID_START, "Start Point", "distance3"},   {ID_END, "End Point", "distance3"},
    {ID_CLONED, "Cloned <ShiftKey>", "iBoolean"}, {ID_CLONE_COUNT, "Clone Count", "integer"},
    {ID_CLONE_MODE, "Clone Mode", "iChoice"}, {ID_SHOW_DIST, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};

const st_XPData kData[] = {
    {ID_OFFSET, "Offset", "distance3"},      {ID_DIST, "Distance", "distance"},
    {ID_START, "Start Point", "distance3"},  {ID_END, "End Point", "distance3"},
    {ID_CLONED, "Cloned <ShiftKey>", "integer"}, {ID_CLONE_COUNT, "Clone Count", "integer"},
    {ID_CLONE_MODE, "Clone Mode", "integer"}, {ID_SHOW_DIST, "Show Distance", "integer"},
    {0, nullptr, nullptr},
};

const char* kSegFullNames[] = {"Segment", "Full", nullptr};

const uintptr_t kHints[] = {
    HS_XPH_ITEMS,   ID_CLONE_MODE, reinterpret_cast<uintptr_t>(kSegFullNames), 0,
    HS_XPH_DIVIDER, ID_DIST,       0,
    HS_XPH_DIVIDER, ID_END,        0,
    HS_XPH_DIVIDER, ID_CLONE_MODE, 0,
    0,
};

st_MoveData& Data(void* inst) { return *static_cast<st_MoveData*>(inst); }

Tag* SegFullTag() { return Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL); }

void StoreDirty(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

void* GetMove(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  st_MoveData& d = Data(inst);
  VectorTool& t = *d.tool;
  const bool cloning = t.IsCloning();
  switch (id) {
    case ID_OFFSET: return t.CalcOffsetPanelMP();
    case ID_DIST: {
      static double dist;
      dist = t.Dist();
      return &dist;
    }
    case ID_START: return t.HndPanelPos(t.pivotHnd.object);
    case ID_END: return t.HndPanelPos(t.dirHnd.object);
    case ID_CLONED: {
      Tag* c = t.CloneChildTag(CsCloned::TAG_CLONED);
      return c ? c->IntM() : nullptr;
    }
    case ID_CLONE_COUNT: {
      Tag* c = t.CloneChildTag(CsCloned::TAG_COUNT);
      return cloning && c ? c->IntM() : nullptr;
    }
    case ID_CLONE_MODE: {
      Tag* m = SegFullTag();
      return cloning && m ? m->IntM() : nullptr;
    }
    case ID_SHOW_DIST: {
      Tag* s = ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST);
      return s ? s->IntM() : nullptr;
    }
    default: return nullptr;
  }
}

int SetMove(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  VectorTool& t = *Data(inst).tool;
  const double* v = static_cast<const double*>(value);
  const int i = *static_cast<const int*>(value);
  Vec3<double> p;
  switch (id) {
    case ID_OFFSET:
      if (t.pivotHnd.object) t.ChangeDirHnd(t.pivotHnd.object->pos + Vec3<double>(v[0], v[1], v[2]));
      break;
    case ID_DIST: t.ChangeDist(v[0]); break;
    case ID_START:
      if (t.PanelPosToWorld(v, p)) t.ChangePivotHnd(p);
      break;
    case ID_END:
      if (t.PanelPosToWorld(v, p)) t.ChangeDirHnd(p);
      break;
    case ID_CLONED: StoreDirty(t.CloneChildTag(CsCloned::TAG_CLONED), i); break;
    case ID_CLONE_COUNT: StoreDirty(t.CloneChildTag(CsCloned::TAG_COUNT), i); break;
    case ID_CLONE_MODE: StoreDirty(SegFullTag(), WrapIndex(i, ec_SegFull::COUNT)); break;
    case ID_SHOW_DIST: StoreDirty(ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST), i); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelMove(void*) { return LwTool::MakePanel(kControls, kData, kHints, GetMove, SetMove); }

}  // namespace move_tool_panel

int Activate_w_MoveTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwFrame<st_MoveData>(version, global, local, move_tool_panel::PanelMove);
}
