// The rectangle tool's numeric panel: the sketch colour, the boolean choice, the work area's
// polygon switch, the kind of shape with its library browser, the input's mode, centre and sizes
// with the size presets, and the dimension switch.
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/primitives/RectangleTool.h"
#include "view/Hnd.h"

// Gives the host the rectangle tool's numeric panel and carries each edit back to the tool and its
// options. PanelRectangle opens the panel with the control table and two callbacks, then sends
// hints that attach item lists, limits and popups. The host reads through GetRectangle, which
// returns pointers to values, and writes through SetRectangle, where accepted ids end in AfterSet.
// Opening, the preset choice and the popup callbacks share rect_sizeSL, so they work on one size
// record.
SSlave<Cell> rect_sizeSL;

namespace {

enum : unsigned long {
  ID_SKETCH_COLOR = PRIM_ID_SKETCH_COLOR,
  ID_BOOL_GEOMETRY = PRIM_ID_BOOL_GEOMETRY,
  ID_BOOL_MODE = PRIM_ID_BOOL_MODE,
  ID_POLYGON = PRIM_ID_POLYGON,
  ID_PRIMITIVE = 0x8010,
  ID_FREEZE_ERR = PRIM_ID_FREEZE_ERR,
  ID_BASE_MODE = 0x8011,
  ID_CENTER = 0x8012,
  ID_SIZE_PRESET = 0x8900,
  ID_WIDTH = 0x8013,
  ID_HEIGHT = 0x8014,
  ID_SHOW_DIM = 0x8017,
};

constexpr int kControls = 16;
const st_XPControl kControlRows[kControls + 1] = {
    {ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {ID_BOOL_GEOMETRY, "Boolean Geometry", "iChoice"},
    {ID_BOOL_MODE, "Boolean Mode", "iChoice"},
    {ID_POLYGON, "Polygon", "iBoolean"},
    {ID_PRIMITIVE, "Primitive", "iChoice"},
    {ID_FREEZE_ERR, "max freeze error", "distance"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
    {ID_BASE_MODE, "Base Mode", "iChoice"},
    {ID_CENTER, "Center", "distance3"},
    {ID_SIZE_PRESET, "Size Preset", "iPopChoice"},
    {ID_WIDTH, "Width", "distance"},
    {ID_HEIGHT, "Height", "distance"},
    {ID_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

// Built once, on the first call, and static because callers keep a bare pointer into it. The array
// sits in a struct since a lambda cannot return a plain array by value.
const st_XPData* DataRows() {
  static const auto rows = [] {
    struct Rows {
      st_XPData r[kControls + 1];
    } d{};
    PanelDataRows(kControlRows, kControls, d.r);
    return d;
  }();
  return rows.r;
}

// A choice control exchanges the position of its text, so "add" in kModeItems is 1 and "LIB2D" in
// kPrimItems is 2. Reordering entries changes what a stored option means; the null ends each list.
const char* const kGeometryItems[] = {"curves", "polygons", nullptr};
const char* const kModeItems[] = {"off", "add", "sub", "int", "cut", nullptr};
const char* const kPrimItems[] = {"RECT", "LIB1D", "LIB2D", nullptr};
const char* const kBaseModeItems[] = {"Center", "Corner", "Rotate", nullptr};

// The size popup never shows a current entry.
int size_popup_choice = -1;

st_RectangleData& Data(void* inst) { return *static_cast<st_RectangleData*>(inst); }

}  // namespace

LWXPanelID panelRectangle = nullptr;

namespace {

void RefreshView() {
  const st_LWXPanelFuncs* xp = glv.xpanel;
  if (xp && xp->viewRefresh && panelRectangle) xp->viewRefresh(panelRectangle);
}

// What the panel changed reaches the tool, the options files, the panel and the host.
int AfterSet(st_RectangleData& d) {
  // The tool is brought up to date first, because the refreshed panel reads its values back
  // through GetRectangle.
  d.tool->Refresh();
  SaveOptions(options, g_opt);
  RefreshView();
  d.test = 1;
  d.redraw = 1;
  return HS_XPRC_DRAW;
}

}  // namespace

void* GetRectangle(void* inst, unsigned long id) {
  st_RectangleData& d = Data(inst);
  RectTool& tool = *d.tool;
  const bool fileLib = d.lib->cur && d.lib->cur->libType != -1;
  bool shared = false;
  // The flag, not the pointer, tells whether the id was answered, so a null answer for a shared
  // control still goes back to the host instead of falling into the switch.
  if (void* v = PrimCurPanelGet(id, d.boolean, *d.layer, fileLib, shared); shared) return v;
  switch (id) {
    case ID_PRIMITIVE:
      return PanelIntOf(RectOptTag(RectObjOpt::TAG_PRIM));
    case ID_BASE_MODE:
      return PanelIntOf(tool.TagAt(RectTool::TAG_MODE));
    case ID_CENTER: {
      return tool.HndPanelPos(tool.CenterHnd.object);
    }
    case ID_SIZE_PRESET:
      // The host reads through the pointer after this call has returned, so it must not point at a
      // local.
      return &size_popup_choice;
    case ID_WIDTH:
      return RectSizeValue(tool, RectToolSize::TAG_X);
    case ID_HEIGHT:
      return RectSizeValue(tool, RectToolSize::TAG_Y);
    case ID_SHOW_DIM:
      return PanelIntOf(RectOptTag(RectObjOpt::TAG_SHOW_DIM));
    default:
      return LibBrowserGet(0, id);
  }
}

int SetRectangle(void* inst, unsigned long id, void* value) {
  st_RectangleData& d = Data(inst);
  RectTool& tool = *d.tool;
  if (id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0]) {
    LibBrowserSet(0, id, value, &d);
    return AfterSet(d);
  }
  if (PrimCurPanelSet(id, value, d.boolean)) return AfterSet(d);
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  // Both readers dereference without a test, so a case checks value for null before calling one. A
  // null leaves the setting alone but still reaches AfterSet.
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_PRIMITIVE:
      if (value) {
        // The 3 is the number of entries in kPrimItems and has to grow with it. Option and library
        // get the same wrapped number, so they agree on the kind.
        const int prim = WrapIndex(intOf(), 3);
        PanelStoreInt(RectOptTag(RectObjOpt::TAG_PRIM), prim);
        d.lib->ChangeLibIndex_LOCK(prim, true);
      }
      break;
    case ID_BASE_MODE:
      if (value) tool.ChangeMode(intOf());
      break;
    case ID_CENTER:
      // w is null for a missing value and for a conversion that yields nothing; the origin stays
      // put in both cases.
      if (const double* w = value ? tool.ConvHndPosUCStoLW(static_cast<const double*>(value)) : nullptr)
        tool.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
      break;
    case ID_SIZE_PRESET:
      ChooseRectSize(rect_sizeSL, tool, static_cast<const int*>(value));
      break;
    case ID_WIDTH:
      if (value) tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_X, dblOf());
      break;
    case ID_HEIGHT:
      if (value) tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_Y, dblOf());
      break;
    case ID_SHOW_DIM:
      if (value) PanelStoreInt(RectOptTag(RectObjOpt::TAG_SHOW_DIM), intOf());
      break;
    default:
      // An unknown id leaves before AfterSet, so nothing is saved or redrawn for it.
      return HS_XPRC_NONE;
  }
  return AfterSet(d);
}

int rectsize_popupcount(void*) { return RectSizeCount(rect_sizeSL); }

const char* rectsize_popupname(void*, int i) { return RectSizeName(rect_sizeSL, i); }

LWXPanelID PanelRectangle(void* inst) {
  st_RectangleData& d = Data(inst);
  // Slot 0 matches the browser number passed to the LibBrowser calls, and is filled before the
  // panel opens and can ask for values.
  glv.lib[0] = d.lib;
  // The popup lists the size record the tool's "Size" follows: the options' "RectSize".
  LWXPanelID panel = OpenRectSizePanel(rect_sizeSL, *d.tool, kControlRows, DataRows(), GetRectangle, SetRectangle);
  if (!panel) return nullptr;
  panelRectangle = panel;
  const st_LWXPanelFuncs* xp = glv.xpanel;
  const auto w = [](auto v) { return uintptr_t(v); };
  // A flat list of words: item and popup hints take four each, minimum and divider hints three.
  // The fixed ones need 5*4 + 2*3 + 4 + 2*3 and a closing zero, 37 in all, which leaves 91 for
  // LibBrowserHints.
  uintptr_t hints[128];
  int n = 0;
  for (const auto& [id, items] : {std::pair{ID_SKETCH_COLOR, kPanelSketchItems}, std::pair{ID_BOOL_GEOMETRY, kGeometryItems},
                                  std::pair{ID_BOOL_MODE, kModeItems}, std::pair{ID_PRIMITIVE, kPrimItems},
                                  std::pair{ID_BASE_MODE, kBaseModeItems}}) {
    hints[n++] = HS_XPH_ITEMS;
    hints[n++] = id;
    hints[n++] = w(items);
    hints[n++] = 0;
  }
  for (unsigned long id : {ID_WIDTH, ID_HEIGHT}) {
    hints[n++] = HS_XPH_MIN;
    hints[n++] = id;
    hints[n++] = 0;
  }
  // The call writes at the current end and returns the number of words added; without moving n by
  // it, the popup hint would overwrite them.
  n += LibBrowserHints(hints + n, 0);
  for (uintptr_t v : {uintptr_t(HS_XPH_POPUP), uintptr_t(ID_SIZE_PRESET), w(&rectsize_popupcount), w(&rectsize_popupname)})
    hints[n++] = v;
  for (unsigned long id : {ID_POLYGON, ID_HEIGHT}) {
    hints[n++] = HS_XPH_DIVIDER;
    hints[n++] = id;
    hints[n++] = 0;
  }
  hints[n++] = 0;
  xp->hint(panel, 0, hints);
  return panel;
}
