// The Rectangle UV tool's numeric panel: the surface to apply, the mapping mode with its plane
// threshold and projection angle, the rectangle's mode, the tile size linked to the rectangle or
// typed with its presets, the fix switch and the dimension switch.
#include <cstdint>
#include <string_view>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/BTool.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/uv/UVOpt.h"

// Link to the tile size cell, filled by PanelRectangleUV and read by the preset popup's callbacks
// and by the preset case of SetRectangleUV.
SSlave<Cell> rectUV_sizeSL;
LWXPanelID panelRectangleUV = nullptr;

namespace {

enum : unsigned long {
  ID_APPLY_SURFACE = 0x8401,
  ID_SURFACE = 0x8402,
  ID_UV_MODE = 0x8010,
  ID_PLANE_THRESH = 0x8011,
  ID_PROJECT_ANGLE = 0x8012,
  ID_BACK = 0x8013,
  ID_RECT_MODE = 0x8014,
  ID_LINKED = 0x8015,
  ID_SIZE_PRESET = 0x8417,
  ID_SIZE_U = 0x8016,
  ID_SIZE_V = 0x8017,
  ID_FIX = 0x8018,
  ID_SHOW_DIM = 0x8019,
};

constexpr int kUvControls = 13;
constexpr st_XPControl kUvControlRows[kUvControls + 1] = {
    {ID_APPLY_SURFACE, "Apply Surface", "iBoolean"},
    {ID_SURFACE, "Surface", "iPopChoice"},
    {ID_UV_MODE, "Mapping Mode", "iChoice"},
    {ID_PLANE_THRESH, "Plane Thresh", "percent"},
    {ID_PROJECT_ANGLE, "Project Angle", "angle"},
    {ID_BACK, "Back Projection", "iBoolean"},
    {ID_RECT_MODE, "Rect Mode", "iChoice"},
    {ID_LINKED, "Rect UV Linked", "iBoolean"},
    {ID_SIZE_PRESET, "Size Preset", "iPopChoice"},
    {ID_SIZE_U, "Size U", "distance"},
    {ID_SIZE_V, "Size V", "distance"},
    {ID_FIX, "Fix", "iBoolean"},
    {ID_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kUvDataRows = PanelRows(kUvControlRows);

// The positions are the stored modes, and GetRectangleUV compares with them as plain numbers: 1 is
// Plane, 2 is Proj. Reordering the names, or adding one, also touches those comparisons and the 3
// used for wrapping in SetRectangleUV.
const char* const kUvModeItems[] = {"Polygon", "Plane", "Proj", nullptr};
const char* const kUvRectModeItems[] = {"Center", "Corner", "Rotate", nullptr};

// The size popup never shows a current entry.
int uv_size_popup_choice = -1;
// Flags are kept as one byte; the panel reads 32-bit integers.
int uv_flag_value = 0;
int uv_surface_index = 0;

}  // namespace

// Widens a one-byte flag into the shared integer and returns its address. The result must be read
// before the next call: if Apply Surface gives 1 and Back Projection is then asked for while off,
// the first address also reads 0.
int* UvPanelFlag(Tag* t) {
  const BoolCell* b = RectUVFlagOf(t);
  if (!b) return nullptr;
  uv_flag_value = b->value ? 1 : 0;
  return &uv_flag_value;
}

// The way back from UvPanelFlag: any nonzero integer becomes true, so 2 is later read as 1.
// Without a flag cell nothing is marked or stored.
void UvPanelStoreFlag(Tag* t, int v) {
  if (BoolCell* b = RectUVFlagOf(t)) {
    t->Dirty();
    b->value = v != 0;
  }
}

// Searches the host's surfaces by text and returns the address of a shared index, which the next
// successful search overwrites. Of two surfaces with the same name the lower index is found. A
// null name or no match gives null, and each caller decides what to show then.
int* UvPanelSurfaceIndex(const char* name) {
  if (!name) return nullptr;
  const int n = get_surfcount(nullptr);
  for (int i = 0; i < n; ++i)
    if (const char* s = get_surfname(nullptr, i); s && std::string_view(s) == name) {
      uv_surface_index = i;
      return &uv_surface_index;
    }
  return nullptr;
}

int UvSurfaceCount(void*) { return get_surfcount(nullptr); }
const char* UvSurfaceName(void*, int i) { return get_surfname(nullptr, i); }

// An empty choice stands for the host's active surface, asked for at each call, so it follows the
// host until a surface is picked. The text belongs to the chosen string or to the host; do not
// keep it past a change of either.
const char* ChosenSurfaceName(const DynamicString<char>& chosen) {
  return chosen.IsEmpty() ? get_active_surface_name() : chosen.Text();
}

namespace {

st_RectangleUVData& UvData(void* inst) { return *static_cast<st_RectangleUVData*>(inst); }

// Marks the tag and stores the number only if the tag holds a double; otherwise it does nothing.
void StoreDbl(Tag* t, double v) {
  if (double* p = PanelDblOf(t)) {
    t->Dirty();
    *p = v;
  }
}

void UvRefreshView() {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // The global, its function and the panel are each checked, since a value can be set before a
  // panel has been made.
  if (xp && xp->viewRefresh && panelRectangleUV) xp->viewRefresh(panelRectangleUV);
}

// What the panel changed reaches the tool, the options files, the panel and the host.
int UvAfterSet(st_RectangleUVData& d) {
  d.tool->Refresh();
  SaveOptions(options, g_opt);
  UvRefreshView();
  return LwTool::PanelChanged(d);
}

// The tile size's X or Y as the panel types it: through the rectangle while linked.
void StoreSize(st_RectangleUVData& d, int i, double v) {
  // While linked, the number goes through the size held by the rectangle tool; otherwise it goes
  // straight to the tile size cell. SetRectangleUV calls the tool's Refresh after either path.
  if (RectUVOptTag(RectUVOpt::TAG_LINKED) && RectUVOptTag(RectUVOpt::TAG_LINKED)->Int()) {
    d.tool->SizeDirtSynap().SetValDirt(i, v);
  } else if (PopupUvSize* size = RectUVSize()) {
    size->SetValDirt(i, v);
  }
}

}  // namespace

void* GetRectangleUV(void* inst, unsigned long id) {
  st_RectangleUVData& d = UvData(inst);
  // The mode decides which controls have a value: Polygon (0) gives null for threshold, angle and
  // back projection, Plane (1) has only the threshold, and Proj (2) has the angle and back
  // projection.
  const int mode = PanelIntVal(RectUVOptTag(RectUVOpt::TAG_UV_MODE));
  PopupUvSize* size = RectUVSize();
  switch (id) {
    case ID_APPLY_SURFACE:
      return UvPanelFlag(UVUtilOptTag(UVUtilOpt::TAG_APPLY));
    case ID_SURFACE: {
      const BoolCell* apply = RectUVFlagOf(UVUtilOptTag(UVUtilOpt::TAG_APPLY));
      // Unlike the Quad UV panel there is no fallback to the first surface: an unknown name gives
      // null.
      return apply && apply->value ? UvPanelSurfaceIndex(d.SurfaceName()) : nullptr;
    }
    case ID_UV_MODE:
      return PanelIntOf(RectUVOptTag(RectUVOpt::TAG_UV_MODE));
    case ID_PLANE_THRESH:
      return mode == 1 ? PanelDblOf(RectUVOptTag(RectUVOpt::TAG_DIST_PERC)) : nullptr;
    case ID_PROJECT_ANGLE:
      return mode == 2 ? PanelDblOf(RectUVOptTag(RectUVOpt::TAG_ANGLE)) : nullptr;
    case ID_BACK:
      return mode == 2 ? UvPanelFlag(RectUVOptTag(RectUVOpt::TAG_BACK)) : nullptr;
    case ID_RECT_MODE:
      return PanelIntOf(d.tool->TagAt(RectTool::TAG_MODE));
    case ID_LINKED:
      return PanelIntOf(RectUVOptTag(RectUVOpt::TAG_LINKED));
    case ID_SIZE_PRESET:
      return &uv_size_popup_choice;
    case ID_SIZE_U:
      return size ? PanelDblOf(size->TagAt(RectToolSize::TAG_X)) : nullptr;
    case ID_SIZE_V:
      return size ? PanelDblOf(size->TagAt(RectToolSize::TAG_Y)) : nullptr;
    case ID_FIX:
      return PanelIntOf(d.tool->TagAt(BTool::TAG_FIX));
    case ID_SHOW_DIM:
      return PanelIntOf(RectUVOptTag(RectUVOpt::TAG_SHOW_DIM));
    default:
      return nullptr;
  }
}

int SetRectangleUV(void* inst, unsigned long id, void* value) {
  st_RectangleUVData& d = UvData(inst);
  RectTool& tool = *d.tool;
  if (!value) return HS_XPRC_NONE;
  // The value's type is the control's: read only as the case needs it.
  const auto i = [value] { return *static_cast<const int*>(value); };
  const auto dbl = [value] { return *static_cast<const double*>(value); };
  // Lists each control whose value is a double, so that a value that is not a number is refused
  // before it reaches an option. The other ids point to an int and must stay out of this test; a
  // new percent, angle or distance control belongs in it.
  if ((id == ID_PLANE_THRESH || id == ID_PROJECT_ANGLE || id == ID_SIZE_U || id == ID_SIZE_V) &&
      LwTool::RefuseNotANumber(value))
    return HS_XPRC_NONE;
  switch (id) {
    case ID_APPLY_SURFACE:
      UvPanelStoreFlag(UVUtilOptTag(UVUtilOpt::TAG_APPLY), i());
      break;
    case ID_SURFACE:
      if (const char* s = get_surfname(nullptr, i())) d.surface.SetString(s);
      break;
    case ID_UV_MODE:
      // The 3 has to match the number of names in kUvModeItems.
      PanelStoreInt(RectUVOptTag(RectUVOpt::TAG_UV_MODE), WrapIndex(i(), 3));
      break;
    case ID_PLANE_THRESH:
      StoreDbl(RectUVOptTag(RectUVOpt::TAG_DIST_PERC), dbl());
      break;
    case ID_PROJECT_ANGLE:
      StoreDbl(RectUVOptTag(RectUVOpt::TAG_ANGLE), dbl());
      break;
    case ID_BACK:
      UvPanelStoreFlag(RectUVOptTag(RectUVOpt::TAG_BACK), i());
      break;
    case ID_RECT_MODE:
      tool.ChangeMode(i());
      break;
    case ID_LINKED: {
      PanelStoreInt(RectUVOptTag(RectUVOpt::TAG_LINKED), i());
      // Switching the link exchanges the size the tool works with: the tool's own UV size option
      // when linked, the general rectangle size when not. The switch is stored first, and Refresh
      // comes last so that it sees both changes.
      Tag* size = i() ? RectUVOptTag(RectUVOpt::TAG_SIZE) : Opt::OptTag(Opt::TAG_RECT_SIZE);
      if (size) tool.SetSize(*size);
      // Only turning the link on marks the rectangle's mode as well, and it does so before the
      // Refresh below.
      if (i())
        if (Tag* mode = tool.TagAt(RectTool::TAG_MODE)) mode->Dirty();
      tool.Refresh();
      break;
    }
    case ID_SIZE_PRESET:
      if (Cell* c = rectUV_sizeSL.Obj())
        if (PresetPopupCellManager* m = c->PopupManagerM()) m->ChangePopupI(i());
      // The preset is applied through the linked cell and not through the tool, so the tool's size
      // tag is marked by hand before the refresh.
      if (Tag* size = tool.TagAt(RectTool::TAG_SIZE)) size->Dirty();
      tool.Refresh();
      break;
    case ID_SIZE_U:
      StoreSize(d, RectToolSize::TAG_X, dbl());
      tool.Refresh();
      break;
    case ID_SIZE_V:
      StoreSize(d, RectToolSize::TAG_Y, dbl());
      tool.Refresh();
      break;
    case ID_FIX:
      PanelStoreInt(tool.TagAt(BTool::TAG_FIX), i());
      break;
    case ID_SHOW_DIM:
      PanelStoreInt(RectUVOptTag(RectUVOpt::TAG_SHOW_DIM), i());
      break;
    default:
      // An unknown id leaves before UvAfterSet, so nothing is saved and the host is not told of a
      // change.
      return HS_XPRC_NONE;
  }
  return UvAfterSet(d);
}

// Gets its cell from the shared link, since the argument is not used; an empty link passes a null
// manager on to PresetPopupCount.
int rectUVsize_popupcount(void*) {
  Cell* c = rectUV_sizeSL.Obj();
  return PresetPopupCount(c ? c->PopupManagerM() : nullptr);
}

const char* rectUVsize_popupname(void*, int i) {
  Cell* c = rectUV_sizeSL.Obj();
  return PresetPopupName(c ? c->PopupManagerM() : nullptr, i);
}

LWXPanelID PanelRectangleUV(void* inst) {
  (void)UvData(inst);
  // Done before the panel is made, so that the popup callbacks find the current size cell.
  if (Cell* size = RectUVSize(); size && rectUV_sizeSL.Obj() != size) rectUV_sizeSL = size;
  PanelHints hints;
  hints.Items(ID_UV_MODE, kUvModeItems).Items(ID_RECT_MODE, kUvRectModeItems);
  // The lower limit of 0 is given to the panel as a hint for these four controls; the setter
  // itself tests only for values that are not numbers.
  for (unsigned long id : {ID_PLANE_THRESH, ID_PROJECT_ANGLE, ID_SIZE_U, ID_SIZE_V}) hints.Hint(HS_XPH_MIN, id, 0);
  hints.Popup(ID_SURFACE, &UvSurfaceCount, &UvSurfaceName)
      .Popup(ID_SIZE_PRESET, &rectUVsize_popupcount, &rectUVsize_popupname)
      .Divider(ID_SURFACE)
      .Divider(ID_BACK)
      .Divider(ID_FIX);
  LWXPanelID panel = LwTool::MakePanel(kUvControlRows, kUvDataRows, hints.End(), GetRectangleUV, SetRectangleUV);
  // A failed attempt keeps the earlier id, which UvRefreshView goes on using.
  if (panel) panelRectangleUV = panel;
  return panel;
}
