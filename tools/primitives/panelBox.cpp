// The box tool's numeric panel: the sketch colour, the surface, the polygon boolean, the kind with
// its library browser, the geometry type, the input's mode, centre, sizes with the size presets
// and depth, the UV switches and sizes, and the dimension switch.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/BoxPrim.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/primitives/BoxTool.h"
#include "view/Hnd.h"

// The popup callbacks ignore their data argument, so they and SetBox reach the size cell through
// this link. PanelBox sets it; until then Obj() has nothing to give and the preset list is empty.
SSlave<Cell> box_sizeSL;
// The panel most recently made by PanelBox, kept so that BoxAfterSet can refresh it.
LWXPanelID panelBox = nullptr;

namespace {

enum : unsigned long {
  ID_BOX_PRIMITIVE = 0x8010,
  ID_BOX_FREEZE_ERR = 0x8409,
  ID_BOX_BASE_MODE = 0x8011,
  ID_BOX_CENTER = 0x8012,
  ID_BOX_SIZE_PRESET = 0x8900,
  ID_BOX_WIDTH = 0x8013,
  ID_BOX_HEIGHT = 0x8014,
  ID_BOX_DEPTH_TYPE = 0x8015,
  ID_BOX_DEPTH = 0x8016,
  ID_BOX_SHOW_DIM = 0x8017,
};

// 23 rows, not counting the zero row that closes the table. The library rows use index 0 of the
// LIB_ arrays, the same browser slot that the get, set and hint calls below pass.
constexpr int kBoxControls = 23;
constexpr st_XPControl kBoxControlRows[kBoxControls + 1] = {
    {PRIM_POL_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_POL_ID_SURFACE, "Surface", "iPopChoice"},
    {PRIM_POL_ID_BOOL_MODE, "Polygon Boolean", "iChoice"},
    {PRIM_POL_ID_REDUCE, "Reduce", "iBoolean"},
    {ID_BOX_PRIMITIVE, "Primitive", "iChoice"},
    {PRIM_POL_ID_GEOMETRY, "Geometry Type", "iChoice"},
    {ID_BOX_FREEZE_ERR, "shape freeze error", "distance"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
    {ID_BOX_BASE_MODE, "Base Mode", "iChoice"},
    {ID_BOX_CENTER, "Center", "distance3"},
    {ID_BOX_SIZE_PRESET, "Size Preset", "iPopChoice"},
    {ID_BOX_WIDTH, "Width", "distance"},
    {ID_BOX_HEIGHT, "Height", "distance"},
    {ID_BOX_DEPTH_TYPE, "", "iChoice"},
    {ID_BOX_DEPTH, "Depth", "distance"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {ID_BOX_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

const char* const kBoxGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kBoxBoolItems[] = {"off", "add", "sub", "int", nullptr};
// The position is the kind stored in the options and also the index given to the library: 2 is
// LIB2D, the one kind for which GetBox shows the freeze error.
const char* const kBoxPrimItems[] = {"Box", "Pyr", "LIB2D", "LIB3D", nullptr};
const char* const kBoxBaseModeItems[] = {"Center", "Corner", "Rotate", nullptr};
const char* const kBoxDepthItems[] = {"2D", "3D", nullptr};

// The size popup never shows a current entry.
int box_size_popup_choice = -1;

st_BoxData& BoxData(void* inst) { return *static_cast<st_BoxData*>(inst); }

// Null when the input has no size record, so width and height then show no value.
double* BoxSizeValue(RectTool& tool, int i) {
  RectToolSize* rec = tool.SizeRec();
  return rec ? PanelDblOf(rec->TagAt(i)) : nullptr;
}

// What the panel changed reaches the tool, the options files, the panel and the host.
int BoxAfterSet(st_BoxData& d) {
  // The tool is refreshed before the options are saved and the panel redrawn, so both follow its
  // updated state. The host is told last.
  d.tool->Refresh();
  SaveOptions(options, g_opt);
  const st_LWXPanelFuncs* xp = glv.xpanel;
  // Both the function table and its viewRefresh entry may be absent, and no panel exists before
  // PanelBox has run; the refresh is then skipped, but the change is still reported.
  if (xp && xp->viewRefresh && panelBox) xp->viewRefresh(panelBox);
  return LwTool::PanelChanged(d);
}

}  // namespace

void* GetBox(void* inst, unsigned long id) {
  st_BoxData& d = BoxData(inst);
  RectTool& tool = *d.tool;
  bool shared = false;
  // Whether the id was a shared one decides the return, so a shared control with a null value does
  // not go on to the switch.
  if (void* v = PrimPolPanelGet(id, shared); shared) return v;
  switch (id) {
    case ID_BOX_PRIMITIVE:
      return PanelIntOf(BoxOptTag(BoxObjOpt::TAG_PRIM));
    case ID_BOX_FREEZE_ERR:
      return PanelIntVal(BoxOptTag(BoxObjOpt::TAG_PRIM)) == 2 ? PanelDblOf(Opt::OptTag(Opt::TAG_FREEZE_ERR)) : nullptr;
    case ID_BOX_BASE_MODE:
      return PanelIntOf(tool.TagAt(RectTool::TAG_MODE));
    case ID_BOX_CENTER: {
      return tool.HndPanelPos(tool.CenterHnd.object);
    }
    case ID_BOX_SIZE_PRESET:
      // SetBox applies a chosen preset without storing the choice here, so the popup goes on
      // reporting -1.
      return &box_size_popup_choice;
    case ID_BOX_WIDTH:
      return BoxSizeValue(tool, RectToolSize::TAG_X);
    case ID_BOX_HEIGHT:
      return BoxSizeValue(tool, RectToolSize::TAG_Y);
    case ID_BOX_DEPTH_TYPE:
      return PanelIntOf(tool.TagAt(CsTool::TAG_DEPTH_TYPE));
    case ID_BOX_DEPTH:
      // As with the freeze error, a null result marks a control that does not apply: in 2D there
      // is no depth to edit.
      return tool.DepthType() == 1 ? PanelDblOf(tool.TagAt(CsTool::TAG_DEPTH)) : nullptr;
    case ID_BOX_SHOW_DIM:
      return PanelIntOf(BoxOptTag(BoxObjOpt::TAG_SHOW_DIM));
    default:
      // Ids that match nothing above are left to library browser slot 0, whose answer is returned
      // as it is.
      return LibBrowserGet(0, id);
  }
}

int SetBox(void* inst, unsigned long id, void* value) {
  st_BoxData& d = BoxData(inst);
  RectTool& tool = *d.tool;
  // Library controls go first because the browser needs the raw value and the record; a null value
  // is passed on unchecked. They still finish with the common update.
  if (id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0]) {
    LibBrowserSet(0, id, value, &d);
    return BoxAfterSet(d);
  }
  // A shared control needs only the common update once its value is stored.
  if (PrimPolPanelSet(id, value)) return BoxAfterSet(d);
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_BOX_PRIMITIVE:
      if (value) {
        // Wrapped before use, because the same number is stored as the option and then selects the
        // library; an index outside the kinds would upset both.
        const int kind = WrapIndex(intOf(), ec_BoxPrim::COUNT);
        PanelStoreInt(BoxOptTag(BoxObjOpt::TAG_PRIM), kind);
        d.lib->ChangeLibIndex_LOCK(kind, true);
      }
      break;
    case ID_BOX_FREEZE_ERR:
      // The freeze error is stored together with the pixel size of the current panel event, not as
      // a bare number.
      if (value) PanelStoreFreezeErr(dblOf(), PanelEventPixSize());
      break;
    case ID_BOX_BASE_MODE:
      if (value) tool.ChangeMode(intOf());
      break;
    case ID_BOX_CENTER:
      // Conversion may give null, and then the box keeps its centre; otherwise the result is read
      // as three doubles.
      if (const double* w = value ? tool.ConvHndPosUCStoLW(static_cast<const double*>(value)) : nullptr) {
        tool.DirtyRecur();
        tool.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
      }
      break;
    case ID_BOX_SIZE_PRESET:
      // Three things must be there before a preset is applied: the linked size cell, a value and a
      // popup manager. The cell is the one PanelBox last linked.
      if (Cell* c = box_sizeSL.Obj(); c && value)
        if (PresetPopupCellManager* m = c->PopupManagerM()) m->ChangePopupI(intOf());
      // Runs whether or not a preset was applied, so a changed size is picked up by the Refresh in
      // BoxAfterSet.
      if (Tag* size = tool.TagAt(RectTool::TAG_SIZE)) size->Dirty();
      break;
    case ID_BOX_WIDTH:
      // The size is written through the tool's dirtying accessor, so no separate Dirty call is
      // needed here or for the height.
      if (value) tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_X, dblOf());
      break;
    case ID_BOX_HEIGHT:
      if (value) tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_Y, dblOf());
      break;
    case ID_BOX_DEPTH_TYPE:
      if (value) PanelStoreInt(tool.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(intOf(), 2));
      break;
    case ID_BOX_DEPTH:
      // Needs the tag, a value and a double inside the tag; the tag is marked dirty before the
      // write.
      if (Tag* t = tool.TagAt(CsTool::TAG_DEPTH); t && value)
        if (double* v = PanelDblOf(t)) {
          t->Dirty();
          *v = dblOf();
        }
      break;
    case ID_BOX_SHOW_DIM:
      if (value) PanelStoreInt(BoxOptTag(BoxObjOpt::TAG_SHOW_DIM), intOf());
      break;
    default:
      // An unknown id leaves early, skipping the options save and the panel refresh.
      return HS_XPRC_NONE;
  }
  return BoxAfterSet(d);
}

int boxsize_popupcount(void*) {
  Cell* c = box_sizeSL.Obj();
  PresetPopupCellManager* m = c ? c->PopupManagerM() : nullptr;
  if (!m) return 0;
  // Names are refreshed before counting, so the count and the names read afterwards describe the
  // same list.
  m->PopupRefreshName();
  return m->PopupCount();
}

const char* boxsize_popupname(void*, int i) {
  Cell* c = box_sizeSL.Obj();
  PresetPopupCellManager* m = c ? c->PopupManagerM() : nullptr;
  // With 5 presets the valid indices are 0 to 4; an index outside the list, or a missing manager,
  // gives null.
  if (!m || i < 0 || i >= m->PopupCount()) return nullptr;
  return m->PopupName(i);
}

LWXPanelID PanelBox(void* inst) {
  st_BoxData& d = BoxData(inst);
  RectToolSize* size = d.tool->SizeRec();
  // Relinks only when the size record can drive a popup and is not already the linked cell;
  // otherwise the earlier link stays.
  if (size && size->IsPopupCell() && box_sizeSL.Obj() != size) box_sizeSL = static_cast<Cell*>(size);
  // BoxAfterSet takes viewRefresh from this table, so it is fetched before the panel can send a
  // change.
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // Slot 0 must point at this tool's library, since the browser calls in GetBox and SetBox pass
  // only the slot number.
  glv.lib[0] = d.lib;
  static constexpr auto rows = PanelRows(kBoxControlRows);
  PanelHints hints;
  hints.Hint(HS_XPH_CHOICESTYLE, ID_BOX_PRIMITIVE, 1)
      .Items(PRIM_POL_ID_GEOMETRY, kBoxGeometryItems)
      .Items(PRIM_POL_ID_SKETCH_COLOR, kPanelSketchItems)
      .Items(PRIM_POL_ID_BOOL_MODE, kBoxBoolItems)
      .Items(ID_BOX_PRIMITIVE, kBoxPrimItems)
      .Items(ID_BOX_BASE_MODE, kBoxBaseModeItems)
      .Items(ID_BOX_DEPTH_TYPE, kBoxDepthItems)
      .Hint(HS_XPH_MIN, ID_BOX_WIDTH, 0)
      .Hint(HS_XPH_MIN, ID_BOX_HEIGHT, 0)
      .Popup(PRIM_POL_ID_SURFACE, &PrimPolSurfCount, &PrimPolSurfName);
  // Adds the library browser's hints to the same set, and the chain then continues with the size
  // preset popup.
  LibBrowserHints(hints, 0)
      .Popup(ID_BOX_SIZE_PRESET, &boxsize_popupcount, &boxsize_popupname);
  hints.DividerEach({PRIM_POL_ID_SURFACE, PRIM_POL_ID_REDUCE, ID_BOX_DEPTH, PRIM_POL_ID_UV_SIZE_V});
  LWXPanelID panel = LwTool::MakePanel(kBoxControlRows, rows, hints.End(), GetBox, SetBox);
  // Recorded only after the panel is made, which is why BoxAfterSet tests it for null.
  panelBox = panel;
  return panel;
}
