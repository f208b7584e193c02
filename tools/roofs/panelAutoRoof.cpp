// The automatic roof tool's numeric panel: surface and ground viewport; slope and the most
// elimination steps. The surface and ground viewport, and the panel's hints, serve the extended
// roof tool's panel too.
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "math/Angles.h"
#include "math/CSys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/roofs/AutoRoofObj.h"
#include "tools/roofs/AutoRoofTool.h"
#include "tools/roofs/RoofOpt.h"

namespace auto_roof_panel_detail {

// The first two take the shared ids, so the common get, set and hints serve them here; the other
// two belong to this panel alone.
enum : unsigned long {
  AR_SURFACE = ROOF_ID_SURFACE,
  AR_GROUND = ROOF_ID_GROUND,
  AR_SLOPE = 0x8001,
  AR_STEPS = 0x8002,
};

constexpr int kAutoRoofControls = 4;
const st_XPControl kAutoRoofControlRows[kAutoRoofControls + 1] = {
    {AR_SURFACE, "Surface", "iPopChoice"},
    {AR_GROUND, "Ground Viewport", "iPopChoice"},
    {AR_SLOPE, "Slope", "angle"},
    {AR_STEPS, "Max. Cycles", "integer"},
    {0, nullptr, nullptr},
};

// Built on the first call and kept for the program's life, so the returned pointer stays valid.
// The struct is needed because a lambda cannot return a bare array.
const st_XPData* AutoRoofDataRows() {
  static const auto rows = [] {
    struct Rows {
      st_XPData r[kAutoRoofControls + 1];
    } d{};
    PanelDataRows(kAutoRoofControlRows, kAutoRoofControls, d.r);
    return d;
  }();
  return rows.r;
}

// The host reports a choice by its place in this list, Top as 1 for example, and SetRoofSelValue
// feeds that number to GroundAxisCode, so the order must match what that function expects.
const char* const kAutoRoofGroundItems[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};

// The instance pointer is taken as that of the LwToolData base, so it is cast to that first; the
// second cast then finds the whole record even if that base does not sit at its start.
st_AutoRoofData& AutoRoofOf(void* inst) { return *static_cast<st_AutoRoofData*>(static_cast<LwToolData*>(inst)); }

// Null when the roof or its options are absent; the getter then answers null and the setter leaves
// the slope alone.
Tag* SlopeTag(st_AutoRoofData& d) {
  RoofOpt* r = d.roof ? d.roof->Roof() : nullptr;
  return r ? r->TagAt(RoofOpt::TAG_SIDE_SLOPE) : nullptr;
}

Tag* StepsTag(st_AutoRoofData& d) {
  AutoRoofObjOpt* a = d.roof ? d.roof->Data() : nullptr;
  return a ? a->TagAt(AutoRoofObjOpt::TAG_MAX_ITER) : nullptr;
}

}  // namespace auto_roof_panel_detail

void* GetRoofSelValue(st_RoofSelData& d, unsigned long id) {
  if (id == ROOF_ID_SURFACE) return get_surfindex(get_active_surface_name());
  if (id == ROOF_ID_GROUND) return &d.axis;
  return nullptr;
}

// True means the id was one of the two, even when a null value changed nothing; false lets the
// caller report an unhandled control.
bool SetRoofSelValue(st_RoofSelData& d, unsigned long id, const void* value) {
  // The value's type is the control's: read only as the case needs it.
  if (id == ROOF_ID_SURFACE) {
    if (value) set_active_surface(*static_cast<const int*>(value));
    return true;
  }
  if (id == ROOF_ID_GROUND) {
    if (value) d.axis = GroundAxisCode(*static_cast<const int*>(value));
    return true;
  }
  return false;
}

LWXPanelID MakeRoofSelPanel(const st_XPControl* controls, const st_XPData* data, XPGetFunc get, XPSetFunc set) {
  using namespace auto_roof_panel_detail;
  glv.other[0] = glv.other[1] = nullptr;
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  const auto w = [](auto v) { return uintptr_t(v); };
  // One flat run of pointer-sized words in which ids, functions and the item list stand side by
  // side. Each hint's words must keep their number and order, or those after it would be misread.
  const uintptr_t hints[] = {HS_XPH_POPUP,   ROOF_ID_SURFACE, w(&PrimPolSurfCount), w(&PrimPolSurfName),
                             HS_XPH_ITEMS,   ROOF_ID_GROUND,  w(kAutoRoofGroundItems), 0,
                             HS_XPH_DIVIDER, ROOF_ID_GROUND,  0,
                             0};
  return LwTool::MakePanel(controls, data, hints, get, set);
}

void* GetAutoRoof(void* inst, unsigned long id) {
  using namespace auto_roof_panel_detail;
  st_AutoRoofData& d = AutoRoofOf(inst);
  switch (id) {
    case AR_SLOPE: {
      DblCell* c = TagValueAs<DblCell>(SlopeTag(d));
      return c ? &c->value : nullptr;
    }
    case AR_STEPS: {
      IntCell* c = TagValueAs<IntCell>(StepsTag(d));
      return c ? &c->value : nullptr;
    }
    default:
      return GetRoofSelValue(d, id);
  }
}

int SetAutoRoof(void* inst, unsigned long id, void* value) {
  using namespace auto_roof_panel_detail;
  st_AutoRoofData& d = AutoRoofOf(inst);
  switch (id) {
    case AR_SLOPE:
      if (Tag* t = SlopeTag(d); t && value)
        if (DblCell* c = TagValueAs<DblCell>(t)) {
          t->Dirty();
          // Kept between 0 and kHalfPi: -0.2 becomes 0 and 2.0 becomes kHalfPi.
          const double v = *static_cast<const double*>(value);
          // A NaN is no slope: it becomes flat, which the solver refuses.
          c->value = v > kHalfPi ? kHalfPi : (v >= 0 ? v : 0.0);
        }
      break;
    case AR_STEPS:
      if (Tag* t = StepsTag(d); t && value)
        if (IntCell* c = TagValueAs<IntCell>(t)) {
          t->Dirty();
          const int v = *static_cast<const int*>(value);
          // At least one step: 0 and -5 both become 1, and no upper bound is set here.
          c->value = v < 1 ? 1 : v;
        }
      break;
    default:
      // Only an id that neither this switch nor the shared setter knows leaves here; a null value
      // or a missing cell still goes on to PanelSet.
      if (!SetRoofSelValue(d, id, value)) return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelAutoRoof(void*) {
  using namespace auto_roof_panel_detail;
  return MakeRoofSelPanel(kAutoRoofControlRows, AutoRoofDataRows(), GetAutoRoof, SetAutoRoof);
}
