#include "tools/modify/RotTool.h"

#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorFrame.h"
#include "tools/modify/ModifyOpt.h"
#include "view/LwViewport.h"

st_RotData::st_RotData() {
  OPTIONS* o = options.object;
  out = new LwElements();
  in = new LwElements();
  obj = new GObj(*out);
  snap = new CSnap(*in, o ? o->snapOptions : NoSnapOptions());
  tool = new AngleTool();
  if (int* mode = tool->TagAt(AngleTool::TAG_MODE)->IntDirt()) *mode = 0;
  if (Tag* enabled = tool->CloneChildTag(CsCloned::TAG_ENABLED))
    if (int* v = enabled->IntDirt()) *v = 1;
  tool->FocusOptTags();
  test = 1;
}

st_RotData::~st_RotData() {
  delete out;
  delete in;
  delete obj;
  delete snap;
  delete tool;
}

BTool* st_RotData::ToolM() { return tool; }

LwViewport& st_RotData::DownViewportM() {
  static LwViewport down_viewport;
  return down_viewport;
}

void st_RotData::Compute(st_MeshEditOp*) {
  AngleTool& t = *tool;
  CSys<double> cs;
  // A NaN angle would turn every point into NaN.
  if (!t.IsPhased() || t.Angle() == 0 || !std::isfinite(t.Angle()) || !t.CalcToolCSys(cs)) return;
  t.Refresh();
  out->Rotate(cs, t.Angle(), 0.0, t.CloneCount(), ModifySegFull());
}

void st_RotData::DrawMore(Viewport& viewport) {
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG);
  tool->DrawHelpers(viewport, false, show && show->Int() != 0);
}

namespace rot_tool_panel {

enum : unsigned long {
  ID_ANGLE = 0x8001,
  ID_CLONED = 0x8002,
  ID_CLONE_COUNT = 0x8003,
  ID_CLONE_MODE = 0x8004,
  ID_SHOW_ANGLE = 0x8005,
};

const st_XPControl kControls[] = {
    {ID_ANGLE, "Angle", "angle"},
    {ID_CLONED, "Cloned <ShiftKey>", "iBoolean"},
    {ID_CLONE_COUNT, "Clone Count", "integer"},
    {ID_CLONE_MODE, "Clone Mode", "iChoice"},
    {ID_SHOW_ANGLE, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

const st_XPData kData[] = {
    {ID_ANGLE, "Angle", "angle"},
    {ID_CLONED, "Cloned <ShiftKey>", "integer"},
    {ID_CLONE_COUNT, "Clone Count", "integer"},
    {ID_CLONE_MODE, "Clone Mode", "integer"},
    {ID_SHOW_ANGLE, "Show Angle", "integer"},
    {0, nullptr, nullptr},
};

const char* kSegFullNames[] = {"Segment", "Full", nullptr};

const uintptr_t kHints[] = {
    HS_XPH_ITEMS,   ID_CLONE_MODE, reinterpret_cast<uintptr_t>(kSegFullNames), 0,
    HS_XPH_DIVIDER, ID_ANGLE,      0,
    HS_XPH_DIVIDER, ID_CLONE_MODE, 0,
    0,
};

AngleTool& Tool(void* inst) { return *static_cast<st_RotData*>(inst)->tool; }

void StoreIntDirty(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

void* GetRot(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  AngleTool& t = Tool(inst);
  switch (id) {
    case ID_ANGLE: {
      DblCell* a = TagValueAs<DblCell>(t.TagAt(AngleTool::TAG_ANGLE));
      return a ? &a->value : nullptr;
    }
    case ID_CLONED: {
      Tag* c = t.CloneChildTag(CsCloned::TAG_CLONED);
      return c ? c->IntM() : nullptr;
    }
    case ID_CLONE_COUNT: {
      Tag* c = t.CloneChildTag(CsCloned::TAG_COUNT);
      return t.IsCloning() && c ? c->IntM() : nullptr;
    }
    case ID_CLONE_MODE: {
      Tag* m = Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL);
      return t.IsCloning() && m ? m->IntM() : nullptr;
    }
    case ID_SHOW_ANGLE: {
      Tag* s = ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG);
      return s ? s->IntM() : nullptr;
    }
    default: return nullptr;
  }
}

int SetRot(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  AngleTool& t = Tool(inst);
  const int i = *static_cast<const int*>(value);
  switch (id) {
    case ID_ANGLE: {
      Tag* a = t.TagAt(AngleTool::TAG_ANGLE);
      DblCell* c = TagValueAs<DblCell>(a);
      if (!c) return HS_XPRC_NONE;
      a->Dirty();
      c->value = *static_cast<const double*>(value);
      break;
    }
    case ID_CLONED: StoreIntDirty(t.CloneChildTag(CsCloned::TAG_CLONED), i); break;
    case ID_CLONE_COUNT: StoreIntDirty(t.CloneChildTag(CsCloned::TAG_COUNT), i); break;
    case ID_CLONE_MODE: StoreIntDirty(Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL), WrapIndex(i, ec_SegFull::COUNT)); break;
    case ID_SHOW_ANGLE: StoreIntDirty(ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG), i); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelRot(void*) { return LwTool::MakePanel(kControls, kData, kHints, GetRot, SetRot); }

}  // namespace rot_tool_panel

int Activate_w_RotTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwFrame<st_RotData>(version, global, local, rot_tool_panel::PanelRot);
}
