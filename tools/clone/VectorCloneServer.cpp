#include <cstdint>

#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "hostsdk/xpanel.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "tools/clone/CloneObj.h"
#include "tools/clone/CopyServers.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"
#include "view/LwViewport.h"

// Enabled and Cloned on, Count linked to the option; the option's value is taken.
void BindCopyServerClone(CsTool& tool, Tag* count) {
  for (int i : {CsCloned::TAG_ENABLED, CsCloned::TAG_CLONED})
    if (Tag* t = tool.CloneChildTag(i))
      if (int* v = t->IntDirt()) *v = 1;
  Tag* own = tool.CloneChildTag(CsCloned::TAG_COUNT);
  if (own && count) own->ConnectOptRecur(*count);
}

const ec_SegFull& CopyServerSegFull() {
  static const ec_SegFull segment{};
  const ec_SegFull* mode = g_opt.object ? g_opt.object->ChildAs<ec_SegFull>(Opt::TAG_MODIFY_SEG_FULL) : nullptr;
  return mode ? *mode : segment;
}

st_VectorCloneData::st_VectorCloneData() : VectorFrameData(1) {
  BindCopyServerClone(*tool, CloneOptChild("VectorCloneCount"));
  tool->FocusOptTags();
}

LwViewport& st_VectorCloneData::DownViewportM() {
  static LwViewport down_viewport;
  return down_viewport;
}

int st_VectorCloneData::CloneCount() const { return tool->CloneCount(); }

void st_VectorCloneData::Compute(st_MeshEditOp*) {
  VectorTool& t = *tool;
  t.Refresh();
  // A NaN distance is not greater than 0 either.
  if (t.IsPivot() && t.dirHnd.object && t.Dist() > 0) out->Move(t.CalcOffsetVec(), CloneCount(), CopyServerSegFull());
}

void st_VectorCloneData::DrawMore(Viewport& viewport) {
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST);
  tool->DrawHelpers(viewport, show && show->Int() != 0);
}

namespace vector_clone_server {

enum : unsigned long {
  ID_OFFSET = 0x8000,
  ID_START = 0x8001,
  ID_END = 0x8002,
  ID_DIST = 0x8003,
  ID_CLONE_COUNT = 0x8005,
  ID_CLONE_MODE = 0x8006,
  ID_SHOW_DIST = 0x8007,
};

const st_XPControl kControls[] = {
    {ID_OFFSET, "Offset", "distance3"},       {ID_DIST, "Distance", "distance"},
    {ID_START, "Start Point", "distance3"},   {ID_END, "End Point", "distance3"},
    {ID_CLONE_COUNT, "Clone Count", "integer"}, {ID_CLONE_MODE, "Clone Mode", "iChoice"},
    {ID_SHOW_DIST, "Show Distance", "iBoolean"}, {0, nullptr, nullptr},
};

const st_XPData kData[] = {
    {ID_OFFSET, "Offset", "distance3"},       {ID_DIST, "Distance", "distance"},
    {ID_START, "Start Point", "distance3"},   {ID_END, "End Point", "distance3"},
    {ID_CLONE_COUNT, "Clone Count", "integer"}, {ID_CLONE_MODE, "Clone Mode", "integer"},
    {ID_SHOW_DIST, "Show Distance", "integer"}, {0, nullptr, nullptr},
};

const char* kSegFullNames[] = {"Segment", "Full", nullptr};

const uintptr_t kHints[] = {
    HS_XPH_ITEMS,   ID_CLONE_MODE, reinterpret_cast<uintptr_t>(kSegFullNames), 0,
    HS_XPH_DIVIDER, ID_DIST,       0,
    HS_XPH_DIVIDER, ID_END,        0,
    HS_XPH_DIVIDER, ID_CLONE_MODE, 0,
    0,
};

VectorTool& Tool(void* inst) { return *static_cast<st_VectorCloneData*>(inst)->tool; }

void SetDirty(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

void* GetMove(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  VectorTool& t = Tool(inst);
  switch (id) {
    case ID_OFFSET: return t.CalcOffsetPanelMP();
    case ID_DIST: {
      static double dist;
      dist = t.Dist();
      return &dist;
    }
    case ID_START: return t.HndPanelPos(t.pivotHnd.object);
    case ID_END: return t.HndPanelPos(t.dirHnd.object);
    case ID_CLONE_COUNT: {
      Tag* c = t.CloneChildTag(CsCloned::TAG_COUNT);
      return c ? c->IntM() : nullptr;
    }
    case ID_CLONE_MODE: {
      Tag* m = Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL);
      return m ? m->IntM() : nullptr;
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
  VectorTool& t = Tool(inst);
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
    case ID_CLONE_COUNT: SetDirty(t.CloneChildTag(CsCloned::TAG_COUNT), i); break;
    case ID_CLONE_MODE: SetDirty(Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL), WrapIndex(i, ec_SegFull::COUNT)); break;
    case ID_SHOW_DIST: SetDirty(ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST), i); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelMove(void*) { return LwTool::MakePanel(kControls, kData, kHints, GetMove, SetMove); }

}  // namespace vector_clone_server

int Activate_VectorClone(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_VectorCloneData>(version, global, local, vector_clone_server::PanelMove, START_KEPT);
}
