#include <cmath>
#include <cstdint>
#include <utility>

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
#include "tools/clone/CloneObj.h"
#include "tools/clone/CloneOpt.h"
#include "tools/clone/CopyServers.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/modify/ModifyOpt.h"
#include "view/LwViewport.h"

st_RadialCloneData::st_RadialCloneData() {
  OPTIONS* o = options.object;
  out = new LwElements();
  in = new LwElements();
  obj = new GObj(*out);
  snap = new CSnap(*in, o ? o->snapOptions : NoSnapOptions());
  tool = new AngleTool();
  if (int* mode = tool->TagAt(AngleTool::TAG_MODE)->IntDirt()) *mode = 0;
  Tag* child = CloneOptChild("RadialClone");
  HCell* radial = TagValueAs<HCell>(child);
  if (radial)
    for (const auto& [own, opt] : {std::pair{int(CsTool::TAG_DEPTH_TYPE), int(RadialCloneOpt::TAG_DEPTH_TYPE)},
                                   std::pair{int(CsTool::TAG_DEPTH), int(RadialCloneOpt::TAG_DEPTH)}})
      if (Tag* a = tool->TagAt(own))
        if (Tag* b = radial->TagAt(opt)) a->ConnectOptRecur(*b);
  BindCopyServerClone(*tool, radial ? radial->TagAt(RadialCloneOpt::TAG_COPY_COUNT) : nullptr);
  tool->FocusOptTags();
  test = 1;
}

st_RadialCloneData::~st_RadialCloneData() {
  delete out;
  delete in;
  delete obj;
  delete snap;
  delete tool;
}

BTool* st_RadialCloneData::ToolM() { return tool; }

LwViewport& st_RadialCloneData::DownViewportM() {
  static LwViewport down_viewport;
  return down_viewport;
}

int st_RadialCloneData::CloneCount() const { return tool->CloneCount(); }

void st_RadialCloneData::Compute(st_MeshEditOp*) {
  AngleTool& t = *tool;
  t.Refresh();
  CSys<double> cs;
  // A NaN or infinite angle would write copies at no place.
  if (!t.IsPhased() || t.Angle() == 0 || !std::isfinite(t.Angle()) || !t.CalcToolCSys(cs)) return;
  t.Refresh();
  const double height = t.DepthType() == 1 ? OptTagDbl(&t, CsTool::TAG_DEPTH, 0) : 0;
  out->Rotate(cs, t.Angle(), height, CloneCount(), ModifySegFull());
}

void st_RadialCloneData::DrawMore(Viewport& viewport) {
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG);
  tool->DrawHelpers(viewport, false, show && show->Int() != 0);
}

namespace radial_clone_server {

enum : unsigned long {
  ID_ANGLE = 0x8001,
  ID_DEPTH_TYPE = 0x8002,
  ID_DEPTH = 0x8003,
  ID_CLONE_COUNT = 0x8005,
  ID_CLONE_MODE = 0x8006,
  ID_SHOW_ANG = 0x8007,
};

const st_XPControl kControls[] = {
    {ID_ANGLE, "Angle", "angle"},           {ID_DEPTH_TYPE, "", "iChoice"},
    {ID_DEPTH, "Depth", "distance"},        {ID_CLONE_COUNT, "Clone Count", "integer"},
    {ID_CLONE_MODE, "Clone Mode", "iChoice"}, {ID_SHOW_ANG, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};

const st_XPData kData[] = {
    {ID_ANGLE, "Angle", "angle"},           {ID_DEPTH_TYPE, "", "integer"},
    {ID_DEPTH, "Depth", "distance"},        {ID_CLONE_COUNT, "Clone Count", "integer"},
    {ID_CLONE_MODE, "Clone Mode", "integer"}, {ID_SHOW_ANG, "Show Angle", "integer"},
    {0, nullptr, nullptr},
};

const char* kDimNames[] = {"2D", "3D", nullptr};
const char* kSegFullNames[] = {"Segment", "Full", nullptr};

const uintptr_t kHints[] = {
    HS_XPH_ITEMS,   ID_DEPTH_TYPE, reinterpret_cast<uintptr_t>(kDimNames),     0,
    HS_XPH_ITEMS,   ID_CLONE_MODE, reinterpret_cast<uintptr_t>(kSegFullNames), 0,
    HS_XPH_DIVIDER, ID_DEPTH,      0,
    HS_XPH_DIVIDER, ID_CLONE_MODE, 0,
    0,
};

AngleTool& Tool(void* inst) { return *static_cast<st_RadialCloneData*>(inst)->tool; }

double* DblOf(Tag* t) {
  DblCell* c = TagValueAs<DblCell>(t);
  return c ? &c->value : nullptr;
}

void SetInt(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

void SetDbl(Tag* t, double v) {
  if (double* p = DblOf(t)) {
    t->Dirty();
    *p = v;
  }
}

void* GetRot(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  AngleTool& t = Tool(inst);
  switch (id) {
    case ID_ANGLE: return DblOf(t.TagAt(AngleTool::TAG_ANGLE));
    case ID_DEPTH_TYPE: {
      Tag* d = t.TagAt(CsTool::TAG_DEPTH_TYPE);
      return d ? d->IntM() : nullptr;
    }
    case ID_DEPTH: return t.DepthType() == 1 ? DblOf(t.TagAt(CsTool::TAG_DEPTH)) : nullptr;
    case ID_CLONE_COUNT: {
      Tag* c = t.CloneChildTag(CsCloned::TAG_COUNT);
      return t.IsCloning() && c ? c->IntM() : nullptr;
    }
    case ID_CLONE_MODE: {
      Tag* m = Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL);
      return t.IsCloning() && m ? m->IntM() : nullptr;
    }
    case ID_SHOW_ANG: {
      Tag* s = ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG);
      return s ? s->IntM() : nullptr;
    }
    default: return nullptr;
  }
}

int SetRot(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  AngleTool& t = Tool(inst);
  const double* v = static_cast<const double*>(value);
  const int i = *static_cast<const int*>(value);
  switch (id) {
    case ID_ANGLE: t.ChangeAngle(v[0]); break;
    case ID_DEPTH_TYPE: SetInt(t.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(i, 2)); break;
    case ID_DEPTH: SetDbl(t.TagAt(CsTool::TAG_DEPTH), v[0]); break;
    case ID_CLONE_COUNT: SetInt(t.CloneChildTag(CsCloned::TAG_COUNT), i); break;
    case ID_CLONE_MODE: SetInt(Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL), WrapIndex(i, ec_SegFull::COUNT)); break;
    case ID_SHOW_ANG: SetInt(ModifyOptTag(ModifyOpt::TAG_ROT_SHOW_ANG), i); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelRadialClone(void*) { return LwTool::MakePanel(kControls, kData, kHints, GetRot, SetRot); }

}  // namespace radial_clone_server

int Activate_RadialClone(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_RadialCloneData>(version, global, local, radial_clone_server::PanelRadialClone, START_KEPT);
}
