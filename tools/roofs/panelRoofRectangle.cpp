// The rectangle roof's numeric panel: sketch colour and surface, the roof's type and slopes, the
// input's mode with the size presets and sizes, the UV block and the dimension switch.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "cells/Tag.h"
#include "foundation/containers/SMaster.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/roofs/RoofTools.h"

// The size record whose presets the popup lists; empty from load to unload.
SSlave<Cell> rectangle_sizeSL;

namespace panel_roof_rectangle_detail {

enum : unsigned long {
  RR_TYPE = 0x8652,
  RR_BACK_SLOPE = 0x8656,
  RR_BASE_MODE = 0x8011,
  RR_SIZE_PRESET = 0x8900,
  RR_WIDTH = 0x8013,
  RR_HEIGHT = 0x8014,
  RR_SHOW_DIM = 0x8017,
};

constexpr int kRoofRectControls = 16;
// The slope rows with bare ids have no cases in this panel's switches, because the shared roof
// functions are asked about every id first.
constexpr st_XPControl kRoofRectRows[kRoofRectControls + 1] = {
    {PRIM_POL_ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {PRIM_POL_ID_SURFACE, "Surface", "iPopChoice"},
    {RR_TYPE, "Roof Type", "iChoice"},
    {0x8653, "Side Slope", "angle"},
    {0x8654, "Custom Front-Back", "iBoolean"},
    {0x8655, "Front Slope", "angle"},
    {RR_BACK_SLOPE, "Back Slope", "angle"},
    {RR_BASE_MODE, "Base Mode", "iChoice"},
    {RR_SIZE_PRESET, "Size Preset", "iPopChoice"},
    {RR_WIDTH, "Width", "distance"},
    {RR_HEIGHT, "Height", "distance"},
    {PRIM_POL_ID_UV_ACTIVE, "Make UV Map", "iBoolean"},
    {PRIM_POL_ID_UV_REAL_WORLD, "Real-World Size", "iBoolean"},
    {PRIM_POL_ID_UV_SIZE_U, "U Size", "distance"},
    {PRIM_POL_ID_UV_SIZE_V, "V Size", "distance"},
    {RR_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};
constexpr auto kRoofRectData = PanelRows(kRoofRectRows);

const char* const kRoofTypeItems[] = {"gabled", "hipped", "side", nullptr};
const char* const kRoofRectBaseItems[] = {"Center", "Corner", "Rotate", nullptr};

// The setter is given only the instance, so the panel to refresh is remembered here. It changes
// only when a new panel has opened.
LWXPanelID roof_rect_panel = nullptr;

st_RoofRectangleData& RoofRectOf(void* inst) { return *static_cast<st_RoofRectangleData*>(inst); }

}  // namespace panel_roof_rectangle_detail

using namespace panel_roof_rectangle_detail;

void* GetRoofRectangle(void* inst, unsigned long id) {
  RectTool& tool = *RoofRectOf(inst).tool;
  bool shared = false;
  // A shared control without a value gives null with the flag set; testing the pointer instead
  // would send such an id on into the switch.
  if (void* v = RoofPanelGet(id, shared); shared) return v;
  // Static, because the host reads through the returned pointer after this function has ended.
  static int no_preset;
  switch (id) {
    case RR_BASE_MODE:
      return PanelIntOf(tool.TagAt(RectTool::TAG_MODE));
    case RR_SIZE_PRESET:
      // Written afresh on every query. As list indexes start at 0, -1 names no entry: choosing a
      // preset is an action, and the choice itself is not remembered here.
      no_preset = -1;
      return &no_preset;
    case RR_WIDTH:
      return RectSizeValue(tool, RectToolSize::TAG_X);
    case RR_HEIGHT:
      return RectSizeValue(tool, RectToolSize::TAG_Y);
    case RR_SHOW_DIM:
      // The dimension switch sits in the options record, not in the tool; without a record the
      // control has no value.
      return options.object ? &options.object->i2000 : nullptr;
    default:
      return nullptr;
  }
}

int SetRoofRectangle(void* inst, unsigned long id, void* value) {
  RectTool& tool = *RoofRectOf(inst).tool;
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  // Unlike an early return, this lets shared ids skip the switch and still reach the PanelSet and
  // the refresh at the end.
  if (!RoofPanelSet(id, value, true)) {
    switch (id) {
      case RR_BASE_MODE:
        if (value) tool.ChangeMode(intOf());
        break;
      case RR_SIZE_PRESET:
        // Passes the pointer itself, so the handling of a null value is left to ChooseRectSize.
        ChooseRectSize(rectangle_sizeSL, tool, static_cast<const int*>(value));
        break;
      case RR_WIDTH:
        // Width is the X size and height the Y size, the same pairing as in the getter; swapping
        // one side alone would cross the two fields.
        if (value) tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_X, dblOf());
        break;
      case RR_HEIGHT:
        if (value) tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_Y, dblOf());
        break;
      case RR_SHOW_DIM:
        if (value && options.object) options.object->i2000 = intOf();
        break;
      default:
        return HS_XPRC_NONE;
    }
  }
  const int r = LwTool::PanelSet(inst);
  // A preset or a new mode can alter what other controls show, so the whole panel is refreshed
  // after the tool has been told. The result of PanelSet is held in r meanwhile and returned
  // unchanged.
  PanelViewRefresh(roof_rect_panel);
  return r;
}

// Count and names come from the same record, so the popup's index always refers to the list that
// was counted.
int rectroofsize_popupcount(void*) { return RectSizeCount(rectangle_sizeSL); }

const char* rectroofsize_popupname(void*, int i) { return RectSizeName(rectangle_sizeSL, i); }

LWXPanelID PanelRoofRectangle(void* inst) {
  LWXPanelID panel = OpenRectSizePanel(rectangle_sizeSL, *RoofRectOf(inst).tool, kRoofRectRows, kRoofRectData,
                                       GetRoofRectangle, SetRoofRectangle);
  // On failure the remembered panel stays as it was, and no hints are sent.
  if (!panel) return nullptr;
  roof_rect_panel = panel;
  PanelHints hints;
  RoofPanelHints(hints, {{RR_TYPE, kRoofTypeItems}, {RR_BASE_MODE, kRoofRectBaseItems}});
  hints.Popup(RR_SIZE_PRESET, &rectroofsize_popupcount, &rectroofsize_popupname);
  hints.Dividers({PRIM_POL_ID_SURFACE, RR_BACK_SLOPE, RR_HEIGHT, PRIM_POL_ID_UV_SIZE_V});
  // The limit is set on the controls alone; SetRoofRectangle stores the number it receives without
  // clamping it.
  for (unsigned long id : {RR_WIDTH, RR_HEIGHT}) hints.Hint(HS_XPH_MIN, id, 0);
  // The panel was opened without hints, so they are sent now, while the local hints object still
  // holds the words. This needs glv.xpanel to be set by the time the panel is open.
  glv.xpanel->hint(panel, 0, hints.End());
  return panel;
}
