// The Quad UV Legacy tool's numeric panel: the surface to apply, the tile size with its presets,
// the stretch switches, the layout and the mirrors.
#include <cstdint>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/uv/UVOpt.h"

// Link to the tile size cell, set when the panel is made. The popup callbacks get no usable
// instance and reach the presets through it, so they have to cope with it being empty.
SSlave<Cell> quadUV_Legacy;
// The panel made last, which SetQuadUV refreshes after an edit; null until one has been made.
LWXPanelID panelQuadUVLegacy = nullptr;

namespace panel_quad_uv_detail {

// These numbers have a meaning only within this panel: 0x8011 is the alignment here but the plane
// threshold in the Rectangle UV panel.
enum : unsigned long {
  ID_APPLY_SURFACE = 0x8401,
  ID_SURFACE = 0x8402,
  ID_SIZE_PRESET = 0x8417,
  ID_SIZE_U = 0x8412,
  ID_SIZE_V = 0x8413,
  ID_STRETCH_U = 0x8418,
  ID_STRETCH_V = 0x8419,
  ID_ALIGN = 0x8011,
  ID_FLIP_U = 0x8012,
  ID_FLIP_V = 0x8013,
};

constexpr int kQuadControls = 10;
// The array has one place more than kQuadControls for the closing null row. A control added here
// needs the count raised, an id, and a case in both the getter and the setter.
constexpr st_XPControl kQuadControlRows[kQuadControls + 1] = {
    {ID_APPLY_SURFACE, "Apply Surface", "iBoolean"},
    {ID_SURFACE, "Surface", "iPopChoice"},
    {ID_SIZE_PRESET, "Size Preset", "iPopChoice"},
    {ID_SIZE_U, "U Size", "distance"},
    {ID_SIZE_V, "V Size", "distance"},
    {ID_STRETCH_U, "Stretch U", "iBoolean"},
    {ID_STRETCH_V, "Stretch V", "iBoolean"},
    {ID_ALIGN, "Align UV", "iChoice"},
    {ID_FLIP_U, "Flip U", "iBoolean"},
    {ID_FLIP_V, "Flip V", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kQuadDataRows = PanelRows(kQuadControlRows);

// The position of a name is the value stored in the orientation tag: 0 for Horizontal, 1 for
// Vertical.
const char* const kAlignItems[] = {"Horizontal", "Vertical", nullptr};

// The size popup never shows a current entry.
int quad_size_popup_choice = -1;
// The getter must return an address that outlives the call, so the fallback index needs static
// storage.
int quad_surface_index = 0;

st_QuadUVData& QuadData(void* inst) { return *static_cast<st_QuadUVData*>(inst); }

// The tile size's X or Y, or null while that direction is stretched.
void* SizeValue(int i, int stretchTag) {
  PopupUvSize* size = RectUVSize();
  if (!size || PanelIntVal(QuadUVOptTag(stretchTag))) return nullptr;
  return PanelDblOf(size->TagAt(i));
}

}  // namespace panel_quad_uv_detail

// Returns the address of the current value, or null when the control has none at the moment.
// Surface name and orientation tag come in as arguments, so the function needs no instance. Flags
// and the surface index come back in variables shared with the Rectangle UV panel, so such a
// result holds only until the next request for one.
void* QuadUvPanelGet(unsigned long id, const char* surface, Tag* orient) {
  using namespace panel_quad_uv_detail;
  switch (id) {
    case ID_APPLY_SURFACE:
      return UvPanelFlag(UVUtilOptTag(UVUtilOpt::TAG_APPLY));
    case ID_SURFACE: {
      const BoolCell* apply = RectUVFlagOf(UVUtilOptTag(UVUtilOpt::TAG_APPLY));
      if (!apply || !apply->value) return nullptr;
      if (int* i = UvPanelSurfaceIndex(surface)) return i;
      // A name that is null or not in the host's list shows the first surface. The index is set to
      // 0 each time because the caller receives a writable address to it.
      quad_surface_index = 0;
      return &quad_surface_index;
    }
    case ID_SIZE_PRESET:
      return &quad_size_popup_choice;
    case ID_SIZE_U:
      return SizeValue(RectToolSize::TAG_X, QuadUVOpt::TAG_STRETCH_U);
    case ID_SIZE_V:
      return SizeValue(RectToolSize::TAG_Y, QuadUVOpt::TAG_STRETCH_V);
    case ID_STRETCH_U:
      return PanelIntOf(QuadUVOptTag(QuadUVOpt::TAG_STRETCH_U));
    case ID_STRETCH_V:
      return PanelIntOf(QuadUVOptTag(QuadUVOpt::TAG_STRETCH_V));
    case ID_ALIGN:
      return PanelIntOf(orient);
    case ID_FLIP_U:
      return PanelIntOf(QuadUVOptTag(QuadUVOpt::TAG_FLIP_U));
    case ID_FLIP_V:
      return PanelIntOf(QuadUVOptTag(QuadUVOpt::TAG_FLIP_V));
    default:
      return nullptr;
  }
}

void* GetQuadUV(void* inst, unsigned long id) {
  st_QuadUVData& d = panel_quad_uv_detail::QuadData(inst);
  return QuadUvPanelGet(id, d.SurfaceName(), d.tool->TagAt(CsTool::TAG_ORIENT_HV));
}

// The result tells whether the id is known and a value came, not whether something changed: a
// missing tag, cell or surface still gives true. The caller then saves and refreshes as usual.
bool QuadUvPanelSet(unsigned long id, void* value, DynamicString<char>& surface, Tag* orient, SSlave<Cell>& sizeSL) {
  using namespace panel_quad_uv_detail;
  if (!value) return false;
  // The value's type is the control's: read only as the case needs it.
  const auto i = [value] { return *static_cast<const int*>(value); };
  const auto dbl = [value] { return *static_cast<const double*>(value); };
  // The stretch switches are stored without marking their tags.
  const auto stretch = [&i](int tag) {
    if (int* v = PanelIntOf(QuadUVOptTag(tag))) *v = i();
  };
  switch (id) {
    case ID_APPLY_SURFACE:
      UvPanelStoreFlag(UVUtilOptTag(UVUtilOpt::TAG_APPLY), i());
      break;
    case ID_SURFACE:
      // An index without a surface name leaves the earlier choice in place.
      if (const char* s = get_surfname(nullptr, i())) surface.SetString(s);
      break;
    case ID_SIZE_PRESET:
      // The preset is applied by the cell's popup manager, so both the link and the manager must
      // exist; otherwise the choice has no effect.
      if (Cell* c = sizeSL.Obj())
        if (PresetPopupCellManager* m = c->PopupManagerM()) m->ChangePopupI(i());
      break;
    case ID_SIZE_U:
    case ID_SIZE_V:
      if (PopupUvSize* size = RectUVSize()) size->SetValDirt(id == ID_SIZE_U ? RectToolSize::TAG_X : RectToolSize::TAG_Y, dbl());
      break;
    case ID_STRETCH_U:
      stretch(QuadUVOpt::TAG_STRETCH_U);
      break;
    case ID_STRETCH_V:
      stretch(QuadUVOpt::TAG_STRETCH_V);
      break;
    case ID_ALIGN:
      // The 2 has to match the number of names in kAlignItems.
      PanelStoreInt(orient, WrapIndex(i(), 2));
      break;
    case ID_FLIP_U:
      PanelStoreInt(QuadUVOptTag(QuadUVOpt::TAG_FLIP_U), i());
      break;
    case ID_FLIP_V:
      PanelStoreInt(QuadUVOptTag(QuadUVOpt::TAG_FLIP_V), i());
      break;
    default:
      return false;
  }
  return true;
}

int SetQuadUV(void* inst, unsigned long id, void* value) {
  st_QuadUVData& d = panel_quad_uv_detail::QuadData(inst);
  // A refused edit returns here, before the options are saved or the tool and panel are refreshed.
  if (!QuadUvPanelSet(id, value, d.surface, d.tool->TagAt(CsTool::TAG_ORIENT_HV), quadUV_Legacy)) return HS_XPRC_NONE;
  SaveOptions(options, g_opt);
  d.tool->Refresh();
  PanelViewRefresh(panelQuadUVLegacy);
  return LwTool::PanelChanged(d);
}

int quadUVsizeLegacy_popupcount(void*) {
  // Looked up at each call rather than kept, because the link can be empty or be pointed at
  // another cell when a panel is made.
  Cell* c = quadUV_Legacy.Obj();
  return PresetPopupCount(c ? c->PopupManagerM() : nullptr);
}

const char* quadUVsizeLegacy_popupname(void*, int i) {
  Cell* c = quadUV_Legacy.Obj();
  return PresetPopupName(c ? c->PopupManagerM() : nullptr, i);
}

// The callbacks and the size link are parameters, so the same controls can serve another tool with
// its own state. The count and name functions should read the same link that is passed as sizeSL,
// since that is the one filled here.
LWXPanelID MakeQuadUvPanel(XPGetFunc get, XPSetFunc set, SSlave<Cell>& sizeSL, int (*count)(void*),
                           const char* (*name)(void*, int)) {
  using namespace panel_quad_uv_detail;
  // Sets the link only when it would change; without a size cell the earlier link stays.
  if (Cell* size = RectUVSize(); size && sizeSL.Obj() != size) sizeSL = size;
  PanelHints hints;
  hints.Items(ID_ALIGN, kAlignItems)
      .Popup(ID_SURFACE, &UvSurfaceCount, &UvSurfaceName)
      .Popup(ID_SIZE_PRESET, count, name)
      .Divider(ID_SURFACE)
      .Divider(ID_STRETCH_V);
  return LwTool::MakePanel(kQuadControlRows, kQuadDataRows, hints.End(), get, set);
}

LWXPanelID PanelQuadUV(void* inst) {
  (void)panel_quad_uv_detail::QuadData(inst);
  LWXPanelID panel = MakeQuadUvPanel(GetQuadUV, SetQuadUV, quadUV_Legacy, quadUVsizeLegacy_popupcount,
                                     quadUVsizeLegacy_popupname);
  // If no panel could be made, the earlier id is kept for the refresh in SetQuadUV.
  if (panel) panelQuadUVLegacy = panel;
  return panel;
}
