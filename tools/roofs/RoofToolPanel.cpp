// The controls the roof tools' panels share: sketch colour, surface, the roof's type and slopes,
// and the UV block of the roof options.
#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "hostsdk/xpanel.h"
#include "math/Angles.h"
#include "options/Options.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/roofs/RoofTools.h"

namespace roof_tool_panel_detail {

// These ids share one switch with the sketch, surface and UV ids, so a new one must differ from
// all of those; a clash would not compile as a duplicate case or would keep the id from the UV
// block in the default branch.
enum : unsigned long {
  RP_TYPE = 0x8652,
  RP_SIDE_SLOPE = 0x8653,
  RP_CUST_FRONT_BACK = 0x8654,
  RP_FRONT_SLOPE = 0x8655,
  RP_BACK_SLOPE = 0x8656,
};

// The front and back slopes have a value only while the type is not 0 and the custom toggle is on,
// so both options are read afresh at each call.
bool RoofEndsShown() {
  return PanelIntVal(RoofToolOptTag(RoofOpt::TAG_TYPE)) != 0 &&
         PanelIntVal(RoofToolOptTag(RoofOpt::TAG_CUST_FRONT_BACK)) != 0;
}

// A slope entered is kept within flat and upright.
void StoreSlope(int tag, const void* value) {
  Tag* t = RoofToolOptTag(tag);
  double* v = PanelDblOf(t);
  // A missing option or an empty entry leaves before the tag is marked dirty, so nothing counts as
  // changed.
  if (!v || !value) return;
  const double s = *static_cast<const double*>(value);
  // The slope is an angle in radians: 2.0 is stored as half pi and -0.3 as 0. A NaN fails both
  // comparisons and so becomes 0 as well.
  t->Dirty();
  *v = s > kHalfPi ? kHalfPi : s > 0 ? s : 0;
}

}  // namespace roof_tool_panel_detail

using namespace roof_tool_panel_detail;

// A null result with handled still true means that the id is known but has no value at present, as
// with the end slopes of a type 0 roof.
void* RoofPanelGet(unsigned long id, bool& handled) {
  handled = true;
  switch (id) {
    case PRIM_POL_ID_SKETCH_COLOR:
    case PRIM_POL_ID_SURFACE:
      return PrimPolPanelGet(id, handled);
    case RP_TYPE:
      return PanelIntOf(RoofToolOptTag(RoofOpt::TAG_TYPE));
    case RP_SIDE_SLOPE:
      return PanelDblOf(RoofToolOptTag(RoofOpt::TAG_SIDE_SLOPE));
    case RP_CUST_FRONT_BACK:
      return PanelIntVal(RoofToolOptTag(RoofOpt::TAG_TYPE)) != 0
                 ? PanelIntOf(RoofToolOptTag(RoofOpt::TAG_CUST_FRONT_BACK))
                 : nullptr;
    case RP_FRONT_SLOPE:
      return RoofEndsShown() ? PanelDblOf(RoofToolOptTag(RoofOpt::TAG_FRONT_SLOPE)) : nullptr;
    case RP_BACK_SLOPE:
      return RoofEndsShown() ? PanelDblOf(RoofToolOptTag(RoofOpt::TAG_BACK_SLOPE)) : nullptr;
    default:
      // Whatever is not matched above goes to the UV block, which gets handled by reference and so
      // settles whether the id is known.
      return UvBlockPanelGet(RoofToolUv(), id, true, handled);
  }
}

bool RoofPanelSet(unsigned long id, void* value, bool sizeBack) {
  // The cast runs only when intOf is called, so each case must test value for null first.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case PRIM_POL_ID_SKETCH_COLOR:
    case PRIM_POL_ID_SURFACE:
      return PrimPolPanelSet(id, value);
    case RP_TYPE:
      if (value) PanelStoreInt(RoofToolOptTag(RoofOpt::TAG_TYPE), WrapIndex(intOf(), 3));
      return true;
    case RP_SIDE_SLOPE:
      StoreSlope(RoofOpt::TAG_SIDE_SLOPE, value);
      return true;
    case RP_CUST_FRONT_BACK:
      if (value) PanelStoreInt(RoofToolOptTag(RoofOpt::TAG_CUST_FRONT_BACK), intOf());
      return true;
    case RP_FRONT_SLOPE:
      StoreSlope(RoofOpt::TAG_FRONT_SLOPE, value);
      return true;
    case RP_BACK_SLOPE:
      StoreSlope(RoofOpt::TAG_BACK_SLOPE, value);
      return true;
    case PRIM_POL_ID_UV_SIZE_U:
    case PRIM_POL_ID_UV_SIZE_V:
      if (!sizeBack && value) {
        // The entry is read, never written back.
        double size = *static_cast<const double*>(value);
        return UvBlockPanelSet(RoofToolUv(), id, &size);
      }
      // With sizeBack the caller's own number is passed on, so a correction made to it shows in
      // the panel's value. A null value also takes this way.
      return UvBlockPanelSet(RoofToolUv(), id, value);
    default:
      return UvBlockPanelSet(RoofToolUv(), id, value);
  }
}

PanelHints& RoofPanelHints(PanelHints& hints, std::initializer_list<s_RoofPanelItems> items) {
  hints.Popup(PRIM_POL_ID_SURFACE, &PrimPolSurfCount, &PrimPolSurfName);
  hints.Items(PRIM_POL_ID_SKETCH_COLOR, kPanelSketchItems);
  for (const s_RoofPanelItems& row : items) hints.Items(row.id, row.items);
  return hints;
}
