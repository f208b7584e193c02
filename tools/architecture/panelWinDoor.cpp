// The window-and-door tool server: activation, the build that places the layers' shapes and
// drills their wall, the end, and the numeric panel over the options record's block.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/ElementTool.h"
#include "tools/architecture/OpeningObj.h"
#include "tools/architecture/WinDoor.h"
#include "tools/architecture/WinDoorTool.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"
#include "view/Hnd.h"

// Runs the tool that fits library shapes for windows and doors into a drawn rectangle and cuts the
// opening out of the wall there. Activation creates a record whose constructor readies three
// layers, each with its own shape library; Compute then goes through BuildWinDoor to PlaceWinDoor.
// The panel works mainly on the shared options record, while the size and centre belong to the
// RectTool. RefreshWindoorPanelShapeLibrary fills the shared glv state that the library browser
// and the rotate button depend on, so it runs before the panel opens and again after a change of
// layer.
LWXPanelID panelWinDoor = nullptr;
// Filled when the panel opens and read by the two popup callbacks, which make no use of an
// instance.
SSlave<Cell> windoor_sizeSL;

namespace windoor_tool_detail {

st_WinDoorData& WinDoorRec(void* inst) { return *static_cast<st_WinDoorData*>(inst); }

// Gives a record in every case: while there is no options object, callers share one static
// fallback, so the panel code can read and write without a null test.
OPTIONS& WinDoorOptions() {
  static OPTIONS fallback{};
  return options.object ? *options.object : fallback;
}

// Looks the tool's options up by name on each call, so nothing is cached between calls. Null if
// the options object, the name or the child is missing.
Tag* WinDoorTag(int i) {
  int scratch = 0;
  const int at = Opt::StatTagFind910("WinDoor", scratch);
  WinDoorObjOpt* w = g_opt.object && at >= 0 ? g_opt.object->ChildAs<WinDoorObjOpt>(at) : nullptr;
  return w ? w->TagAt(i) : nullptr;
}

// The window block (0) or the door block (1) of layer j.
st_LIB_OPTIONS* LibBlock(OPTIONS& o, int type, int j) {
  // The blocks are separate fields of the record, so these tables turn type and layer into one of
  // them: type 1 with layer 2 gives lib2276. j is not tested and has to be 0 to 2.
  st_LIB_OPTIONS* windows[3] = {&o.lib2116, &o.lib2148, &o.lib2180};
  st_LIB_OPTIONS* doors[3] = {&o.lib2212, &o.lib2244, &o.lib2276};
  return type == 1 ? doors[j] : windows[j];
}

}  // namespace windoor_tool_detail

// Used as an index into the three-element layer arrays, so a stored value outside 0 to 2, such as
// 3 or -1, falls back to layer 0.
int WinDoorLayer(const OPTIONS& o) { return o.i2048 >= 0 && o.i2048 < 3 ? o.i2048 : 0; }

st_WinDoorData::st_WinDoorData() {
  using namespace windoor_tool_detail;
  OPTIONS* o = options.object;
  if (Tag* mode = WinDoorTag(WinDoorObjOpt::TAG_MODE)) tool->IniModeSize(*mode, false);
  if (Tag* size = Opt::OptTag(Opt::TAG_RECT_SIZE)) tool->SetSize(*size);
  const GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  for (int j = 0; j < 3; ++j) {
    auto* lib = new CShapeLibrary();
    // The list takes ownership, and the order of adding makes the list index the layer number that
    // Lib expects.
    libs.AddOwned(lib, 3);
    lib->IniElemRootPathNotify(out, g ? g->PresetPath() : "", SSlave<Cell>());
    // Without an options record the library still exists, so Lib(j) finds it, but no tables are
    // added and no type is chosen.
    if (!o) continue;
    // The window block goes in first and the door block second, so the index given to
    // ChangeLibIndex_LOCK equals the stored library type. Swapping the two lines would exchange
    // windows and doors.
    lib->libTable.Add(LibBlock(*o, 0, j), 16);
    lib->libTable.Add(LibBlock(*o, 1, j), 16);
    lib->ChangeLibIndex_LOCK(o->winDoorLibType[j] == 1 ? 1 : 0, true);
  }
  // Comes after the loop because it needs the first layer's library.
  tool->ReadyRectTool(WinDoorTag(WinDoorObjOpt::TAG_ORIENT_HV), Lib(0));
  SwitchCornersOn(*tool);
  test = 1;
}

// Checks the range itself, so callers test the result for null instead of testing j.
CShapeLibrary* st_WinDoorData::Lib(int j) { return j >= 0 && j < libs.count ? libs.items[j] : nullptr; }

void st_WinDoorData::Compute(st_MeshEditOp* op) { BuildWinDoor(*this, op); }

void st_WinDoorData::DrawMore(Viewport& viewport) {
  // i2328 is the value behind the panel's Show Dimension switch.
  tool->DrawHelpers(viewport, false, windoor_tool_detail::WinDoorOptions().i2328 != 0);
}

namespace windoor_tool_detail {

// Works in stages: take a shape per layer, find the rectangle's frame, let WinDoor fit the shapes
// and make the drill body, cut the wall, write the shapes. A stage that fails returns early, so
// the output of the later ones is not written.
void PlaceWinDoor(st_WinDoorData& d) {
  OPTIONS& o = WinDoorOptions();
  RectTool& t = *d.tool;
  RectCorn* corn = t.Corn();
  if (!corn || !lw_wrap.object) return;
  d.out->BuildBegin(*lw_wrap.object);
  DynamicArray<Shape3D*> slots;
  for (int j = 0; j < 3; ++j) {
    CShapeLibrary* lib = d.Lib(j);
    // An unusable layer still takes a slot, as null, so that slots, offsets and turns with the
    // same index belong to the same layer. With layers 0 and 2 on, the list is shape, null, shape.
    slots.Add(o.winDoorOn[j] && lib && WrapLibShape(*lib) ? LibShape3D(*lib) : nullptr, 3);
  }
  double offsets[3];
  int turns[3];
  // WinDoor is given pointers to these local copies, so the options record cannot be changed
  // through them.
  std::copy(o.winDoorOffset, o.winDoorOffset + 3, offsets);
  std::copy(o.winDoorTurns, o.winDoorTurns + 3, turns);
  WinDoor wd(*d.out, d.layer, *corn, slots, offsets, turns);
  CSys<double> frame;
  const bool framed = t.CalcTransfCS(frame, false);
  // The cages are cleared before the frame test, so a rectangle without a frame does not keep
  // those of the previous build.
  t.cageStart.Reset();
  t.cageEnd.Reset();
  if (!framed) return;
  // Any value other than 1 counts as 0, which is "polygons" in the panel's list.
  wd.instanceMode = o.i2040 == 1 ? 1 : 0;
  wd.drillMode = o.i2316;
  wd.userDepth = o.d2320;
  SObject<Polys> drill;
  if (!wd.CreateWinDoor(drill, frame, BuildTolerance())) return;
  if (drill.object) {
    // frontVol may name no wall, so its range and the entry are tested before the cut. The cage
    // and the shapes still follow when there is no wall to drill.
    const int v = wd.frontVol;
    if (v >= 0 && v < d.layer->volumes.objects.count && d.layer->volumes.objects.items[v])
      DrillWallVolume(*d.out, *d.layer->volumes.objects.items[v], *drill.object, BuildTolerance());
    t.AddGizmoCage(*drill.object);
  }
  WritePlaced(*d.out, wd.polys);
}

}  // namespace windoor_tool_detail

void BuildWinDoor(st_WinDoorData& d, st_MeshEditOp*) {
  RectTool& t = *d.tool;
  // A side has to exceed the build tolerance, so a rectangle that is still a point or a line
  // places nothing.
  if (t.X() > BuildTolerance() && t.Y() > BuildTolerance() && t.IsPhased()) windoor_tool_detail::PlaceWinDoor(d);
  // Materials are written for a phased rectangle even if it is too small for shapes to be placed.
  if (t.IsPhased() && lw_scene.object) {
    LwWrap wrap(*lw_scene.object);
    d.out->WriteMat(wrap);
  }
  // There is no early return above, so the pending change is cleared even when nothing could be
  // placed.
  d.test = 0;
}

void EndWinDoor(void* inst, int keep) { EndOpening(inst, keep); }

// ActivateOpening takes the record type, the panel function and the end function, and the window
// tool's activation differs from this one in those three alone.
int Activate_w_WinDoorTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateOpening<st_WinDoorData>(version, global, local, PanelWinDoor, EndWinDoor);
}

// ---------------------------------------------------------------- the numeric panel

namespace windoor_tool_detail {

// ID_ROT90 has a second use as the key under which PanelWinDoor stores the record and ButtonRecord
// finds it.
enum : unsigned long {
  ID_INSTANCES = 0x8647,
  ID_DRILL_MODE = 0x800A,
  ID_DEPTH = 0x800B,
  ID_GRID = 0x8006,
  ID_GRID_VALUE = 0x8008,
  ID_LAYERS_ON = 0x800C,
  ID_LAYER = 0x800D,
  ID_LAYER_ON = 0x800E,
  ID_LIB_TYPE = 0x8001,
  ID_OFFSET = 0x8005,
  ID_ROT90 = 0x800F,
  ID_SIZE_PRESET = 0x8900,
  ID_WIDTH = 0x8003,
  ID_HEIGHT = 0x8004,
  ID_CENTER = 0x8002,
  ID_UV = 0x8410,
  ID_UV_REAL = 0x8411,
  ID_UV_U = 0x8412,
  ID_UV_V = 0x8413,
  ID_SHOW_DIM = 0x8010,
};

// The library rows use browser slot 0; the getter, the setter and the hints have to name the same
// slot. The zero row ends the table.
constexpr st_XPControl kWinDoorRows[] = {
    {ID_INSTANCES, "Shape Instances", "iChoice"},
    {ID_DRILL_MODE, "Drill Mode", "iChoice"},
    {ID_DEPTH, "Depth", "distance"},
    {ID_GRID, "Grid", "iChoice"},
    {ID_GRID_VALUE, "Value", "distance"},
    {ID_LAYERS_ON, "Enable Layers", "iBoolean"},
    {ID_LAYER, "Layers", "iChoice"},
    {ID_LAYER_ON, "Active Layer", "iBoolean"},
    {ID_LIB_TYPE, "Library Type", "iChoice"},
    {ID_OFFSET, "Offset", "distance"},
    {ID_ROT90, "Rotate Shape 90", "vButton"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
    {ID_SIZE_PRESET, "Size Preset", "iPopChoice"},
    {ID_WIDTH, "Width", "distance"},
    {ID_HEIGHT, "Height", "distance"},
    {ID_CENTER, "Center", "distance3"},
    {ID_UV, "Make UV Map", "iBoolean"},
    {ID_UV_REAL, "Real-World Size", "iBoolean"},
    {ID_UV_U, "U Size", "distance"},
    {ID_UV_V, "V Size", "distance"},
    {ID_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

// Derived from the rows at compile time, so a new control needs no second entry here.
constexpr auto kWinDoorData = PanelRows(kWinDoorRows);

const char* const kInstanceItems[] = {"polygons", "instances", nullptr};
// The index is stored as the drill mode; the depth value is shown and accepted for 2, "user".
const char* const kDrillItems[] = {"off", "auto", "user", nullptr};
// The getter shows the grid value for index 2, "UCS", so the order of these items matters.
const char* const kGridItems[] = {"OFF", "LW", "UCS", nullptr};
const char* const kLayerItems[] = {"1", "2", "3", nullptr};
const char* const kLibTypeItems[] = {"window", "door", nullptr};

// The size popup never shows a current entry.
int winDoorNoEntry = -1;

// Both arguments are evaluated before the call, so a value's address has to be valid to form even
// when it is then hidden.
void* WhenShown(bool shown, void* value) { return shown ? value : nullptr; }

// The current layer's shape is placed with its front-back box, where an offset means nothing.
bool FrontBackShape(st_WinDoorData& d, int j) {
  CShapeLibrary* lib = d.Lib(j);
  // With no library, no current choice or no files the answer is true, which makes the getter hide
  // the offset.
  if (!lib || !lib->cur || lib->files.count == 0) return true;
  const int i = lib->cur->fileIndex;
  if (!lib->IsPresetValid(i)) return true;
  // A preset that is not a Shape3D gives null from the cast and counts as front-back too.
  const Shape3D* s = dynamic_cast<Shape3D*>(lib->presets.items[i]);
  return !s || s->partKind == 1;
}

// Reads the host table from glv.xpanel, so RefreshWindoorPanelShapeLibrary has to have run; gives
// null when the table, getData or the panel is missing.
st_WinDoorData* ButtonRecord(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = glv.xpanel;
  return xp && xp->getData && panel ? static_cast<st_WinDoorData*>(xp->getData(panel, ID_ROT90)) : nullptr;
}

}  // namespace windoor_tool_detail

void* GetWinDoorPanel(void* inst, unsigned long id) {
  using namespace windoor_tool_detail;
  st_WinDoorData& d = WinDoorRec(inst);
  OPTIONS& o = WinDoorOptions();
  RectTool& t = *d.tool;
  // WinDoorLayer keeps j within 0 to 2, so the addresses into the layer arrays below are valid
  // even for a damaged stored index.
  const int j = WinDoorLayer(o);
  const bool layerOn = o.winDoorOn[j] != 0;
  const bool uvOn = o.uv1840.Active != 0;
  switch (id) {
    case ID_INSTANCES:
      return &o.i2040;
    case ID_DRILL_MODE:
      return &o.i2316;
    case ID_DEPTH:
      return WhenShown(o.i2316 == 2, &o.d2320);
    case ID_GRID:
      return &o.snapOptions.gridMode;
    case ID_GRID_VALUE:
      return WhenShown(o.snapOptions.gridMode == 2, &o.snapOptions.gridValue);
    case ID_LAYERS_ON:
      return &o.i2044;
    case ID_LAYER:
      return WhenShown(o.i2044 != 0, &o.i2048);
    case ID_LAYER_ON:
      // With layers disabled, both the layer choice and its switch are hidden, leaving layer 0 as
      // the one being edited.
      return WhenShown(o.i2044 != 0, &o.winDoorOn[j]);
    case ID_LIB_TYPE:
      return WhenShown(layerOn, &o.winDoorLibType[j]);
    case ID_OFFSET:
      return WhenShown(layerOn && !FrontBackShape(d, j), &o.winDoorOffset[j]);
    case ID_ROT90:
      return nullptr;
    case ID_SIZE_PRESET:
      return &winDoorNoEntry;
    case ID_WIDTH:
      return RectSizeValue(t, RectToolSize::TAG_X);
    case ID_HEIGHT:
      return RectSizeValue(t, RectToolSize::TAG_Y);
    case ID_CENTER: {
      return t.HndPanelPos(t.hnd.Obj());
    }
    case ID_UV:
      return &o.uv1840.Active;
    case ID_UV_REAL:
      return WhenShown(uvOn, &o.uv1840.RealWorld);
    case ID_UV_U:
      // The sizes need both the UV map and its real-world option, the same condition that uvBoth
      // sets for storing them.
      return WhenShown(uvOn && o.uv1840.RealWorld != 0, &o.uv1840.SizeU);
    case ID_UV_V:
      return WhenShown(uvOn && o.uv1840.RealWorld != 0, &o.uv1840.SizeV);
    case ID_SHOW_DIM:
      return &o.i2328;
    default:
      // The four library ids have no case of their own, so they reach the browser here.
      return LibBrowserGet(0, id);
  }
}

int SetWinDoorPanel(void* inst, unsigned long id, void* value) {
  using namespace windoor_tool_detail;
  st_WinDoorData& d = WinDoorRec(inst);
  OPTIONS& o = WinDoorOptions();
  RectTool& t = *d.tool;
  // Library controls come ahead of the null test below, so LibBrowserSet may be called with a null
  // value. If it answers HS_XPRC_NONE, the refresh and the saving are skipped.
  if (id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0]) {
    if (LibBrowserSet(0, id, value, &d) == HS_XPRC_NONE) return HS_XPRC_NONE;
    return OpeningPanelSet(d, panelWinDoor);
  }
  // iv and dv dereference value without a test, so this return has to stay above every use of
  // them.
  if (!value) return HS_XPRC_NONE;
  const auto iv = [value] { return *static_cast<const int*>(value); };
  const auto dv = [value] { return *static_cast<const double*>(value); };
  const int j = WinDoorLayer(o);
  const bool uvBoth = o.uv1840.Active != 0 && o.uv1840.RealWorld != 0;
  switch (id) {
    case ID_INSTANCES:
      o.i2040 = iv();
      break;
    case ID_DRILL_MODE:
      o.i2316 = iv();
      break;
    case ID_DEPTH:
      if (o.i2316 == 2) o.d2320 = dv();
      break;
    case ID_GRID:
      o.snapOptions.gridMode = iv();
      break;
    case ID_GRID_VALUE:
      o.snapOptions.gridValue = dv();
      break;
    case ID_LAYERS_ON:
      o.i2044 = iv();
      // Disabling layers also goes back to layer 0 and switches the others off. With layers 0 and
      // 2 on and 2 selected, the flags become 1, 0, 0 and the selection 0, so no hidden layer is
      // still built.
      if (!iv()) {
        o.i2048 = 0;
        o.winDoorOn[1] = o.winDoorOn[2] = 0;
      }
      RefreshWindoorPanelShapeLibrary(d);
      break;
    case ID_LAYER:
      // Stored before the refresh, which picks the browser's library from the new layer.
      o.i2048 = WrapIndex(iv(), 3);
      RefreshWindoorPanelShapeLibrary(d);
      break;
    case ID_LAYER_ON:
      // Layer 0 cannot be switched off: the refresh that follows sets its flag to 1 again.
      o.winDoorOn[j] = iv();
      RefreshWindoorPanelShapeLibrary(d);
      break;
    case ID_LIB_TYPE:
      // The stored type is limited to 0 or 1, since it is also the index of the window or door
      // table added in the constructor.
      o.winDoorLibType[j] = iv() == 1 ? 1 : 0;
      if (CShapeLibrary* lib = d.Lib(j)) lib->ChangeLibIndex_LOCK(o.winDoorLibType[j], true);
      break;
    case ID_OFFSET:
      o.winDoorOffset[j] = dv();
      break;
    case ID_SIZE_PRESET:
      {
      const int i = iv();
      ChooseRectSize(windoor_sizeSL, t, &i);
    }
      t.Refresh();
      break;
    case ID_WIDTH:
      t.SizeDirtSynap().SetValDirt(RectToolSize::TAG_X, dv());
      break;
    case ID_HEIGHT:
      t.SizeDirtSynap().SetValDirt(RectToolSize::TAG_Y, dv());
      break;
    case ID_CENTER:
      // The panel's position is converted from UCS to LW coordinates first; if no result comes
      // back, the tool stays where it is.
      if (const double* w = t.ConvHndPosUCStoLW(static_cast<const double*>(value))) {
        t.DirtyRecur();
        t.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
      }
      break;
    case ID_UV:
      o.uv1840.Active = iv();
      break;
    case ID_UV_REAL:
      if (o.uv1840.Active) o.uv1840.RealWorld = iv();
      break;
    case ID_UV_U:
      // A negative size is stored as 0; without both UV switches the entry is dropped, though the
      // panel is still refreshed.
      if (uvBoth) o.uv1840.SizeU = std::max(dv(), 0.0);
      break;
    case ID_UV_V:
      if (uvBoth) o.uv1840.SizeV = std::max(dv(), 0.0);
      break;
    case ID_SHOW_DIM:
      o.i2328 = iv();
      break;
    default:
      return HS_XPRC_NONE;
  }
  return OpeningPanelSet(d, panelWinDoor);
}

void BtnWinDoorRot90(LWXPanelID panel, int) {
  using namespace windoor_tool_detail;
  st_WinDoorData* d = ButtonRecord(panel);
  if (!d) return;
  OPTIONS& o = WinDoorOptions();
  int& q = o.winDoorTurns[WinDoorLayer(o)];
  // Counts quarter turns of the current layer's shape, wrapping at four: from 3 the next click
  // goes to 0.
  q = WrapIndex(q + 1, 4);
  // A click does not go through SetWinDoorPanel, so the change is flagged here.
  d->test = 1;
}

// Brings the shared panel state in line with the options. Callers change the layer settings first,
// because the library is chosen from them.
void RefreshWindoorPanelShapeLibrary(st_WinDoorData& d) {
  OPTIONS& o = windoor_tool_detail::WinDoorOptions();
  // Layer 0 is forced on, so there is a usable layer even when the other two are off.
  o.winDoorOn[0] = 1;
  const int j = WinDoorLayer(o);
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // A layer that is off leaves no library in the slot, although d still owns it.
  glv.lib[0] = o.winDoorOn[j] ? d.Lib(j) : nullptr;
  glv.other[0] = glv.other[1] = nullptr;
}

int windoorsize_popupcount(void*) { return RectSizeCount(windoor_sizeSL); }

const char* windoorsize_popupname(void*, int i) { return RectSizeName(windoor_sizeSL, i); }

LWXPanelID PanelWinDoor(void* inst) {
  using namespace windoor_tool_detail;
  st_WinDoorData& d = WinDoorRec(inst);
  // Runs before the panel is opened, so that glv already holds this tool's library and the host
  // table when the controls are set up.
  RefreshWindoorPanelShapeLibrary(d);
  LWXPanelID panel = OpenRectSizePanel(windoor_sizeSL, *d.tool, kWinDoorRows, kWinDoorData, GetWinDoorPanel,
                                       SetWinDoorPanel);
  if (!panel) return nullptr;
  const st_LWXPanelFuncs* xp = glv.xpanel;
  // The rotate button's callback is handed a panel id, so the record is attached to the panel for
  // it.
  if (xp->setData) xp->setData(panel, ID_ROT90, &d);
  PanelHints hints;
  hints.Items(ID_INSTANCES, kInstanceItems)
      .Items(ID_DRILL_MODE, kDrillItems)
      .Items(ID_GRID, kGridItems)
      .Items(ID_LAYER, kLayerItems)
      .Items(ID_LIB_TYPE, kLibTypeItems)
      .Hint(HS_XPH_MIN, ID_WIDTH, 0)
      .Hint(HS_XPH_MIN, ID_HEIGHT, 0);
  LibBrowserHints(hints, 0);
  hints.Popup(ID_SIZE_PRESET, &windoorsize_popupcount, &windoorsize_popupname).Button(ID_ROT90, &BtnWinDoorRot90);
  hints.DividerEach({LIB_ROWS_ID[0], ID_DEPTH, ID_GRID_VALUE, ID_LAYER_ON, ID_HEIGHT, ID_CENTER, ID_UV_V});
  if (xp->hint) xp->hint(panel, 0, hints.End());
  // Kept so that SetWinDoorPanel can name the open panel when it refreshes the view.
  panelWinDoor = panel;
  return panel;
}
