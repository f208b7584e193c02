// The extended roof tool's numeric panel: surface and ground viewport; the overhang, the thickness
// (both kept as typed, negative ones too) and the merge switch.
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/roofs/ExtendRoofObj.h"
#include "tools/roofs/ExtendRoofTool.h"
#include "tools/roofs/RoofOpt.h"

namespace extend_roof_panel_detail {

enum : unsigned long {
  ER_THICKNESS = 0x8001,
  ER_EXTEND = 0x8002,
  ER_REDUCE = 0x8003,
};

// Counts the rows without the closing null row, so a new control needs both a row and a higher
// count; the arrays add one for the end.
constexpr int kExtendRoofControls = 5;
const st_XPControl kExtendRoofControlRows[kExtendRoofControls + 1] = {
    {ROOF_ID_SURFACE, "Surface", "iPopChoice"},
    {ROOF_ID_GROUND, "Ground Viewport", "iPopChoice"},
    {ER_EXTEND, "Extend", "distance"},
    {ER_THICKNESS, "Thickness", "distance"},
    {ER_REDUCE, "Reduce", "iBoolean"},
    {0, nullptr, nullptr},
};

const st_XPData* ExtendRoofDataRows() {
  // Built on the first call and kept for good, because callers get a pointer into it.
  static const auto rows = [] {
    struct Rows {
      st_XPData r[kExtendRoofControls + 1];
    } d{};
    PanelDataRows(kExtendRoofControlRows, kExtendRoofControls, d.r);
    return d;
  }();
  return rows.r;
}

st_ExtendRoofData& ExtendRoofPanelOf(void* inst) {
  // The void pointer goes back to LwToolData first and only then down to the panel's own type:
  // inst has to arrive as the base pointer, and a direct cast would miss any offset between the
  // two.
  return *static_cast<st_ExtendRoofData*>(static_cast<LwToolData*>(inst));
}

// The "Data" tag a control shows; null for the other ids.
Tag* ExtendRoofTag(st_ExtendRoofData& d, unsigned long id) {
  // Looked up anew on each call; a tool without a roof or without data gives null, which
  // GetExtendRoof passes on as no value.
  ExtendRoofObjOpt* data = d.roof ? d.roof->Data() : nullptr;
  if (!data) return nullptr;
  switch (id) {
    case ER_THICKNESS:
      return data->TagAt(ExtendRoofObjOpt::TAG_THICKNESS);
    case ER_EXTEND:
      return data->TagAt(ExtendRoofObjOpt::TAG_EXTEND);
    case ER_REDUCE:
      return data->TagAt(ExtendRoofObjOpt::TAG_REDUCE);
    default:
      return nullptr;
  }
}

}  // namespace extend_roof_panel_detail

void* GetExtendRoof(void* inst, unsigned long id) {
  using namespace extend_roof_panel_detail;
  st_ExtendRoofData& d = ExtendRoofPanelOf(inst);
  if (id == ER_REDUCE) {
    IntCell* c = TagValueAs<IntCell>(ExtendRoofTag(d, id));
    // The address inside the cell is returned, so the panel reads the roof's live value, not a
    // copy.
    return c ? &c->value : nullptr;
  }
  if (id == ER_THICKNESS || id == ER_EXTEND) {
    DblCell* c = TagValueAs<DblCell>(ExtendRoofTag(d, id));
    return c ? &c->value : nullptr;
  }
  return GetRoofSelValue(d, id);
}

int SetExtendRoof(void* inst, unsigned long id, void* value) {
  using namespace extend_roof_panel_detail;
  st_ExtendRoofData& d = ExtendRoofPanelOf(inst);
  if (id == ER_REDUCE || id == ER_THICKNESS || id == ER_EXTEND) {
    Tag* t = ExtendRoofTag(d, id);
    // With no tag or no value nothing is stored, yet the call still ends in PanelSet.
    if (t && value) {
      t->Dirty();
      // The id decides how value is read: an int for the switch, a double for the two distances.
      // Reading it as the other type would store garbage.
      if (IntCell* c = id == ER_REDUCE ? TagValueAs<IntCell>(t) : nullptr) c->value = *static_cast<const int*>(value);
      if (DblCell* c = id != ER_REDUCE ? TagValueAs<DblCell>(t) : nullptr)
        c->value = *static_cast<const double*>(value);
    }
  } else if (!SetRoofSelValue(d, id, value)) {
    // An id that neither this panel nor the shared selection knows leaves before PanelSet, so the
    // tool isn't told of a change.
    return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelExtendRoof(void*) {
  using namespace extend_roof_panel_detail;
  return MakeRoofSelPanel(kExtendRoofControlRows, ExtendRoofDataRows(), GetExtendRoof, SetExtendRoof);
}
