/*
 * Scales the selected elements from the vector tool's pivot, direction handle, factor and frame.
 * The type buttons, Compute and the numeric panel share their state: the type and the show flag
 * are option tags, the factor is a cell of the tool. SetScale writes these places, GetScale reads
 * them back, and Compute takes them at the next build.
 */
#include "tools/modify/ScaleTool.h"

#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/PanelRows.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"
#include "view/LwViewport.h"

st_ScaleData::st_ScaleData() : VectorFrameData(3) {
  if (Tag* type = ModifyOptTag(ModifyOpt::TAG_SCALE_TYPE)) {
    // The order matches kScaleTypeNames, since buttons and panel choice share one option: 0, 1 and
    // 2 are the values Compute passes to the scaling.
    const char* labels[3] = {"1D", "2D", "3D"};
    for (int i = 0; i < 3; ++i) tool->AddBToolButton(0, i, 0, 3, i, labels[i], *type);
  }
}

LwViewport& st_ScaleData::DownViewportM() {
  // Made at the first call and shared by every record of this kind, so it outlives each of them.
  static LwViewport down_viewport;
  return down_viewport;
}

void st_ScaleData::Compute(st_MeshEditOp*) {
  VectorTool& t = *tool;
  CSys<double> cs;
  // The tests run from left to right, so the frame is computed only once both handles exist, and
  // cs is filled by the time it is used.
  if (!t.IsPhased() || !t.dirHnd.object || !t.PivotHnd() || !t.CalcToolCSys(cs)) return;
  // Comes before the handle positions and the factor are read, so that anything it changes in them
  // enters this scaling.
  t.Refresh();
  const Tag* type = ModifyOptTag(ModifyOpt::TAG_SCALE_TYPE);
  obj->Scale(t.PivotHnd()->pos, t.dirHnd.object->pos, type ? type->Int() : 0, t.Scale(), cs);
}

void st_ScaleData::DrawMore(Viewport& viewport) {
  const Tag* show = ModifyOptTag(ModifyOpt::TAG_SCALE_SHOW_DIST);
  tool->DrawHelpers(viewport, show && show->Int() != 0);
}

namespace scale_tool_panel {

enum : unsigned long {
  ID_FACTOR = 0x8001,
  ID_DISTANCE = 0x8002,
  ID_MODE = 0x8003,
  ID_SHOW_DIST = 0x8005,
};

// The ids tie each row to its case in GetScale and SetScale; the zero row ends the list.
constexpr st_XPControl kControls[] = {
    {ID_MODE, "Mode", "iChoice"},
    {ID_FACTOR, "Factor", "percent"},
    {ID_DISTANCE, "Distance", "distance"},
    {ID_SHOW_DIST, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

const char* const kScaleTypeNames[] = {"1D", "2D", "3D", nullptr};

VectorTool& Tool(void* inst) { return *static_cast<st_ScaleData*>(inst)->tool; }

DblCell* FactorCell(VectorTool& t) { return TagValueAs<DblCell>(t.TagAt(VectorTool::TAG_SCALE)); }

// A missing tag, or one that gives no int, is passed over silently.
void StoreScaleInt(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

// The factor stored with its tag marked; false when the tool has none.
bool StoreFactor(VectorTool& t, double f) {
  DblCell* c = FactorCell(t);
  if (!c) return false;
  t.TagAt(VectorTool::TAG_SCALE)->Dirty();
  c->value = f;
  return true;
}

// Answers with the address of the value, so each case needs storage that outlives the call: the
// option's int, the tool's cell or a static.
void* GetScale(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  VectorTool& t = Tool(inst);
  switch (id) {
    case ID_MODE: {
      Tag* m = ModifyOptTag(ModifyOpt::TAG_SCALE_TYPE);
      return m ? m->IntM() : nullptr;
    }
    case ID_FACTOR: {
      DblCell* c = FactorCell(t);
      return c ? &c->value : nullptr;
    }
    case ID_DISTANCE: {
      if (!t.scaleHnd.object) return nullptr;
      static double scaled;
      // The distance has no cell of its own here and is worked out at each call: a full distance
      // of 2 and a factor of 1.5 show 3.
      scaled = t.Dist() * t.Scale();
      return &scaled;
    }
    case ID_SHOW_DIST: {
      Tag* s = ModifyOptTag(ModifyOpt::TAG_SCALE_SHOW_DIST);
      return s ? s->IntM() : nullptr;
    }
    default: return nullptr;
  }
}

int SetScale(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  VectorTool& t = Tool(inst);
  const auto i = [value] { return *static_cast<const int*>(value); };
  // Read as a double only for the controls that carry one.
  auto v = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_MODE: StoreScaleInt(ModifyOptTag(ModifyOpt::TAG_SCALE_TYPE), WrapIndex(i(), 3)); break;
    case ID_FACTOR:
      if (!StoreFactor(t, v())) return HS_XPRC_NONE;
      break;
    // The reverse of GetScale: 3 entered over a full distance of 2 stores the factor 1.5.
    case ID_DISTANCE: {
      // Without a distance to divide by, no factor gives the value: the factor stays.
      const double f = v() / t.Dist();
      if (!std::isfinite(f) || !StoreFactor(t, f)) return HS_XPRC_NONE;
      break;
    }
    case ID_SHOW_DIST: StoreScaleInt(ModifyOptTag(ModifyOpt::TAG_SCALE_SHOW_DIST), i()); break;
    default: return HS_XPRC_NONE;
  }
  // Refused values and unknown ids have returned by now, so this runs only for a control that was
  // handled.
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelScale(void*) {
  PanelHints hints;
  hints.Items(ID_MODE, kScaleTypeNames).Divider(ID_DISTANCE);
  return LwTool::MakePanel(kControls, kData, hints.End(), GetScale, SetScale);
}

}  // namespace scale_tool_panel

int Activate_w_ScaleTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwFrame<st_ScaleData>(version, global, local, scale_tool_panel::PanelScale);
}
