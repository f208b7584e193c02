// The rectangle stair's numeric panel: sketch colour and surface, the steps, rails and beams of
// the options' "Steps" and "Railing", step snapping, the rectangle's mode, size presets and sizes,
// the 2D or 3D choice with the height, and the dimension switch.
#include <cstdint>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/RectangleStairTool.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairPanel.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

// Shared by the opening of the panel, the choice of a size preset and the two popup callbacks. The
// callbacks don't use their void* argument, so this reference is their only way to the sizes.
SSlave<Cell> rectstair_sizeSL;
// Set once a panel has opened; SetRectangleStair hands it to StairPanelAfterSet.
LWXPanelID panelRectangleStair = nullptr;

namespace rect_stair_panel {

// Ids set from STAIR_ID_ constants have no case of their own below and go on to StairPanelGet and
// StairPanelSet, so they must keep the shared values. The others are handled in this panel's own
// switches.
enum : unsigned long {
  ID_SKETCH_COLOR = STAIR_ID_SKETCH_COLOR,
  ID_SURFACE = STAIR_ID_SURFACE,
  ID_TYPE = STAIR_ID_TYPE,
  ID_REDUCE = STAIR_ID_REDUCE,
  ID_STEP_DEPTH = STAIR_ID_STEP_DEPTH,
  ID_STEP_SNAP = STAIR_ID_STEP_SNAP,
  ID_STEP_HEIGHT = STAIR_ID_STEP_HEIGHT,
  ID_THICKNESS = STAIR_ID_THICKNESS,
  ID_STEP_OFFSET = STAIR_ID_STEP_OFFSET,
  ID_RAIL = STAIR_ID_RAIL,
  ID_RAIL_PRESET = STAIR_ID_RAIL_PRESET,
  ID_HIGH = STAIR_ID_HIGH,
  ID_LOW = STAIR_ID_LOW,
  ID_RAIL_OFFSET = STAIR_ID_RAIL_OFFSET,
  ID_BEAM = STAIR_ID_BEAM,
  ID_BEAM_COUNT = STAIR_ID_BEAM_COUNT,
  ID_BEAM_OFFSET = STAIR_ID_BEAM_OFFSET,
  ID_RECT_MODE = 0x8030,
  ID_SIZE_PRESET = 0x8900,
  ID_WIDTH = 0x8033,
  ID_LENGTH = 0x8034,
  ID_DEPTH_TYPE = 0x8035,
  ID_HEIGHT = 0x8036,
  ID_SHOW_DIM = 0x8037,
};

// Counts the controls without the ending zero row. A row added without raising it makes too many
// initializers and doesn't compile.
constexpr int kControls = 24;
// StairPanelHasRow checks ids against this list too, so a shared stair control that has no row
// here can be neither read nor set through this panel.
constexpr st_XPControl kControlRows[kControls + 1] = {
    {ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {ID_SURFACE, "Surface", "iPopChoice"},
    {ID_TYPE, "Type", "iChoice"},
    {ID_REDUCE, "Reduce", "iBoolean"},
    {ID_STEP_DEPTH, "Step Depth (aprox)", "distance"},
    {ID_STEP_SNAP, "Step Snap", "iBoolean"},
    {ID_STEP_HEIGHT, "Step Height", "distance"},
    {ID_THICKNESS, "Step Thickness", "distance"},
    {ID_STEP_OFFSET, "Step Depth Offset", "distance"},
    {ID_RAIL, "Railing", "iPopChoice"},
    {ID_RAIL_PRESET, "Railing Preset", "iPopChoice"},
    {ID_HIGH, "High", "distance"},
    {ID_LOW, "Low", "distance"},
    {ID_RAIL_OFFSET, "Offset", "distance"},
    {ID_BEAM, "Beams", "iChoice"},
    {ID_BEAM_COUNT, "Count", "integer"},
    {ID_BEAM_OFFSET, "Offset", "distance"},
    {ID_RECT_MODE, "Rect Mode", "iChoice"},
    {ID_SIZE_PRESET, "Size Preset", "iPopChoice"},
    {ID_WIDTH, "Width", "distance"},
    {ID_LENGTH, "Length", "distance"},
    {ID_DEPTH_TYPE, "", "iChoice"},
    {ID_HEIGHT, "Height", "distance"},
    {ID_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kDataRows = PanelRows(kControlRows);

const char* const kRectModeItems[] = {"Center", "Corner", "Rotate", nullptr};

// The size popup never shows a current entry.
int size_popup_choice = -1;

// Only casts, so inst has to be this stair's record.
st_RectangleStairData& Data(void* inst) { return *static_cast<st_RectangleStairData*>(inst); }

}  // namespace rect_stair_panel

// Returns pointers to live values, null for a control without one. Both inst and its tool must
// exist, as they are dereferenced before the id is looked at.
void* GetRectangleStair(void* inst, unsigned long id) {
  using namespace rect_stair_panel;
  st_RectangleStairData& d = Data(inst);
  RectTool& tool = *d.tool;
  StepsOpt* steps = StairOptCell<StepsOpt>("Steps");
  // Without steps options the stair doesn't count as 3D, and Height then has no value.
  const bool in3d = steps && !Stair::IsTool2d(*steps);
  switch (id) {
    case ID_RECT_MODE:
      return PanelIntOf(tool.TagAt(RectTool::TAG_MODE));
    case ID_SIZE_PRESET:
      // The caller gets an address, so the -1 has to live outside this function.
      return &size_popup_choice;
    case ID_WIDTH:
      return RectSizeValue(tool, RectToolSize::TAG_X);
    case ID_LENGTH:
      return RectSizeValue(tool, RectToolSize::TAG_Y);
    case ID_DEPTH_TYPE:
      return PanelIntOf(tool.TagAt(CsTool::TAG_DEPTH_TYPE));
    case ID_HEIGHT:
      return in3d ? PanelDblOf(tool.TagAt(CsTool::TAG_DEPTH)) : nullptr;
    case ID_SHOW_DIM:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_RECT_SHOW_DIM));
    default: {
      bool handled = false;
      // StairPanelGet is asked only for ids that have a row in this panel.
      return StairPanelHasRow(kControlRows, id) ? StairPanelGet(id, handled) : nullptr;
    }
  }
}

// Stores a value by the same split of ids as the getter. A null value, an id without a row or one
// that StairPanelSet turns down returns HS_XPRC_NONE; whatever was stored goes on to
// StairPanelAfterSet.
int SetRectangleStair(void* inst, unsigned long id, void* value) {
  using namespace rect_stair_panel;
  st_RectangleStairData& d = Data(inst);
  RectTool& tool = *d.tool;
  if (!value) return HS_XPRC_NONE;
  // The value's type is the control's: read only as the case needs it.
  const auto iv = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_RECT_MODE:
      tool.ChangeMode(iv());
      break;
    case ID_SIZE_PRESET:
      ChooseRectSize(rectstair_sizeSL, tool, static_cast<const int*>(value));
      break;
    case ID_WIDTH:
      // Width and length are written through the tool's size cell with SetValDirt, not through the
      // bare pointer that the getter hands out.
      tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_X, dblOf());
      break;
    case ID_LENGTH:
      tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_Y, dblOf());
      break;
    case ID_DEPTH_TYPE:
      // There are two depth types, so the choice is folded into 0 or 1 before it is stored.
      StairStoreInt(tool.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(iv(), 2), true);
      break;
    case ID_HEIGHT:
      // The depth handle is made active first, then the new height is stored in the depth tag.
      tool.SetDepthHndActive();
      StairStoreDbl(tool.TagAt(CsTool::TAG_DEPTH), dblOf(), true);
      break;
    case ID_SHOW_DIM:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_RECT_SHOW_DIM), iv(), false);
      break;
    default:
      if (!StairPanelHasRow(kControlRows, id) || !StairPanelSet(id, value)) return HS_XPRC_NONE;
  }
  return StairPanelAfterSet(d, d.tool, panelRectangleStair);
}

// Answers from rectstair_sizeSL, as the name callback below does, so count and names come from the
// same source.
int rectstarsize_popupcount(void*) { return RectSizeCount(rectstair_sizeSL); }

const char* rectstarsize_popupname(void*, int i) { return RectSizeName(rectstair_sizeSL, i); }

// Opens the panel through OpenRectSizePanel, which gets the rows and both callbacks, and then adds
// the hints. If opening fails it returns null and panelRectangleStair keeps its earlier value.
LWXPanelID PanelRectangleStair(void* inst) {
  using namespace rect_stair_panel;
  st_RectangleStairData& d = Data(inst);
  LWXPanelID panel =
      OpenRectSizePanel(rectstair_sizeSL, *d.tool, kControlRows, kDataRows, GetRectangleStair, SetRectangleStair);
  if (!panel) return nullptr;
  panelRectangleStair = panel;
  // Read only after the panel has opened, since the hints below are sent through it.
  const st_LWXPanelFuncs* xp = glv.xpanel;
  // The position in a fixed item list is the number that the matching control stores, so the lists
  // can't be reordered freely. Surface, railing preset and size preset ask callbacks for their
  // items instead. The beam count also gets a minimum of 1.
  PanelHints hints;
  hints.Items(ID_SKETCH_COLOR, kPanelSketchItems)
      .Items(ID_TYPE, kStairTypeItems)
      .Items(ID_RAIL, kStairRailItems)
      .Items(ID_BEAM, kStairBeamItems)
      .Items(ID_RECT_MODE, kRectModeItems)
      .Items(ID_DEPTH_TYPE, kStairDepthTypeItems)
      .Popup(ID_SURFACE, &PrimPolSurfCount, &PrimPolSurfName)
      .Popup(ID_RAIL_PRESET, &railing_popupcount, &railing_popupname)
      .Popup(ID_SIZE_PRESET, &rectstarsize_popupcount, &rectstarsize_popupname)
      .Hint(HS_XPH_MIN, ID_BEAM_COUNT, 1);
  for (unsigned long id : {ID_SURFACE, ID_REDUCE, ID_STEP_OFFSET, ID_HEIGHT, ID_RAIL_OFFSET, ID_BEAM_OFFSET})
    hints.Divider(id);
  xp->hint(panel, 0, hints.End());
  return panel;
}
