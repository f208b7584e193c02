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
#include "tools/library/CShapeLibrary.h"
#include "tools/primitives/PrimCurPanel.h"
#include "tools/primitives/PrimPolTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/RectangleStairTool.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

SSlave<Cell> rectstair_sizeSL;
LWXPanelID panelRectangleStair = nullptr;

namespace rect_stair_panel {

enum : unsigned long {
  ID_SKETCH_COLOR = PRIM_POL_ID_SKETCH_COLOR,
  ID_SURFACE = PRIM_POL_ID_SURFACE,
  ID_TYPE = 0x8001,
  ID_REDUCE = 0x8002,
  ID_STEP_DEPTH = 0x8008,
  ID_STEP_SNAP = 0x8009,
  ID_STEP_HEIGHT = 0x8010,
  ID_THICKNESS = 0x8011,
  ID_STEP_OFFSET = 0x8012,
  ID_RAIL = 0x8013,
  ID_RAIL_PRESET = 0x8014,
  ID_HIGH = 0x8015,
  ID_LOW = 0x8016,
  ID_RAIL_OFFSET = 0x8017,
  ID_BEAM = 0x8018,
  ID_BEAM_COUNT = 0x8019,
  ID_BEAM_OFFSET = 0x8020,
  ID_RECT_MODE = 0x8030,
  ID_SIZE_PRESET = 0x8900,
  ID_WIDTH = 0x8033,
  ID_LENGTH = 0x8034,
  ID_DEPTH_TYPE = 0x8035,
  ID_HEIGHT = 0x8036,
  ID_SHOW_DIM = 0x8037,
};

constexpr int kControls = 24;
const st_XPControl kControlRows[kControls + 1] = {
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

const char* const kTypeItems[] = {"box", "slab", "steps", nullptr};
const char* const kRailItems[] = {"None", "Curve", "Surface", "Preset", nullptr};
const char* const kBeamItems[] = {"None", "Curve", "Surface", nullptr};
const char* const kRectModeItems[] = {"Center", "Corner", "Rotate", nullptr};
const char* const kDepthTypeItems[] = {"2D", "3D", nullptr};

// The preset popups never show a current entry.
int railing_popup_choice = -1;
int size_popup_choice = -1;

st_RectangleStairData& Data(void* inst) { return *static_cast<st_RectangleStairData*>(inst); }

Tag* StepsTag(int i) {
  StepsOpt* s = StairOptCell<StepsOpt>("Steps");
  return s ? s->TagAt(i) : nullptr;
}
Tag* StairsTag(int i) {
  StairsOpt* s = StairOptCell<StairsOpt>("Stairs");
  return s ? s->TagAt(i) : nullptr;
}
Tag* RailingTag(int i) {
  RailingOpt* r = StairOptCell<RailingOpt>("Railing");
  return r ? r->TagAt(i) : nullptr;
}
double* SizeValue(RectTool& tool, int i) {
  RectToolSize* rec = tool.SizeRec();
  return rec ? PanelDblOf(rec->TagAt(i)) : nullptr;
}
void StoreBool(Tag* t, bool v) {
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), BoolCell::SKEY)) return;
  t->Dirty();
  static_cast<BoolCell*>(c)->value = v;
}
// Stores v; marks the tag first when asked.
void StoreDbl(Tag* t, double v, bool mark) {
  if (double* p = PanelDblOf(t)) {
    if (mark) t->Dirty();
    *p = v;
  }
}
// A distance that may not be negative is corrected after storing.
void StoreNonNegative(Tag* t, double v) {
  StoreDbl(t, v, false);
  if (double* p = PanelDblOf(t); p && *p < 0) *p = 0;
}
void StoreInt(Tag* t, int v, bool mark) {
  if (int* p = PanelIntOf(t)) {
    if (mark) t->Dirty();
    *p = v;
  }
}


int AfterSet(st_RectangleStairData& d) {
  d.tool->Refresh();
  SaveOptions(options, g_opt);
  PanelViewRefresh(panelRectangleStair);
  d.test = 1;
  d.redraw = 1;
  return HS_XPRC_DRAW;
}

}  // namespace rect_stair_panel

void* GetRectangleStair(void* inst, unsigned long id) {
  using namespace rect_stair_panel;
  st_RectangleStairData& d = Data(inst);
  RectTool& tool = *d.tool;
  StepsOpt* steps = StairOptCell<StepsOpt>("Steps");
  const bool in3d = steps && !Stair::IsTool2d(*steps);
  const int type = steps ? steps->EnumValue(StepsOpt::TAG_TYPE) : 0;
  const int rail = steps ? steps->EnumValue(StepsOpt::TAG_RAIL) : 0;
  const int beam = steps ? steps->EnumValue(StepsOpt::TAG_BEAM) : 0;
  const bool open = in3d && type == StepsOpt::TYPE_STEPS;
  const bool railed = in3d && rail >= 1 && rail <= 3;
  switch (id) {
    case ID_SKETCH_COLOR:
    case ID_SURFACE: {
      bool handled = false;
      return PrimPolPanelGet(id, handled);
    }
    case ID_TYPE:
      return in3d ? PanelIntOf(StepsTag(StepsOpt::TAG_TYPE)) : nullptr;
    case ID_REDUCE:
      return in3d ? PanelIntOf(StepsTag(StepsOpt::TAG_REDUCE)) : nullptr;
    case ID_STEP_DEPTH:
      return PanelDblOf(StepsTag(StepsOpt::TAG_STEP_DEPTH));
    case ID_STEP_SNAP:
      return PanelIntOf(StairsTag(StairsOpt::TAG_SNAP));
    case ID_STEP_HEIGHT:
      return in3d ? PanelDblOf(StepsTag(StepsOpt::TAG_STEP_HEIGHT)) : nullptr;
    case ID_THICKNESS:
      return open ? PanelDblOf(StepsTag(StepsOpt::TAG_THICKNESS)) : nullptr;
    case ID_STEP_OFFSET:
      return open ? PanelDblOf(StepsTag(StepsOpt::TAG_STEP_OFFSET)) : nullptr;
    case ID_RAIL:
      return in3d ? PanelIntOf(StepsTag(StepsOpt::TAG_RAIL)) : nullptr;
    case ID_RAIL_PRESET:
      return in3d && rail == 3 ? &railing_popup_choice : nullptr;
    case ID_HIGH:
      return railed ? PanelDblOf(RailingTag(RailingOpt::TAG_HIGH)) : nullptr;
    case ID_LOW:
      return railed && rail != 1 ? PanelDblOf(RailingTag(RailingOpt::TAG_LOW)) : nullptr;
    case ID_RAIL_OFFSET:
      return railed ? PanelDblOf(RailingTag(RailingOpt::TAG_OFFSET)) : nullptr;
    case ID_BEAM:
      return open ? PanelIntOf(StepsTag(StepsOpt::TAG_BEAM)) : nullptr;
    case ID_BEAM_COUNT:
      return open && beam != 0 ? PanelIntOf(StepsTag(StepsOpt::TAG_BEAM_COUNT)) : nullptr;
    case ID_BEAM_OFFSET:
      return open && beam != 0 && steps->Int(StepsOpt::TAG_BEAM_COUNT) > 1
                 ? PanelDblOf(StepsTag(StepsOpt::TAG_BEAM_OFFSET))
                 : nullptr;
    case ID_RECT_MODE:
      return PanelIntOf(tool.TagAt(RectTool::TAG_MODE));
    case ID_SIZE_PRESET:
      return &size_popup_choice;
    case ID_WIDTH:
      return SizeValue(tool, RectToolSize::TAG_X);
    case ID_LENGTH:
      return SizeValue(tool, RectToolSize::TAG_Y);
    case ID_DEPTH_TYPE:
      return PanelIntOf(tool.TagAt(CsTool::TAG_DEPTH_TYPE));
    case ID_HEIGHT:
      return in3d ? PanelDblOf(tool.TagAt(CsTool::TAG_DEPTH)) : nullptr;
    case ID_SHOW_DIM:
      return PanelIntOf(StairsTag(StairsOpt::TAG_RECT_SHOW_DIM));
    default:
      return nullptr;
  }
}

int SetRectangleStair(void* inst, unsigned long id, void* value) {
  using namespace rect_stair_panel;
  st_RectangleStairData& d = Data(inst);
  RectTool& tool = *d.tool;
  if (!value) return HS_XPRC_NONE;
  // The value's type is the control's: read only as the case needs it.
  const int iv = id == ID_STEP_DEPTH || id == ID_STEP_HEIGHT || id == ID_THICKNESS || id == ID_STEP_OFFSET ||
                         id == ID_HIGH || id == ID_LOW || id == ID_RAIL_OFFSET || id == ID_BEAM_OFFSET ||
                         id == ID_WIDTH || id == ID_LENGTH || id == ID_HEIGHT
                     ? 0
                     : *static_cast<const int*>(value);
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_SKETCH_COLOR:
    case ID_SURFACE:
      PrimPolPanelSet(id, value);
      break;
    case ID_TYPE:
      StoreInt(StepsTag(StepsOpt::TAG_TYPE), WrapIndex(iv, 3), false);
      break;
    case ID_REDUCE:
      StoreInt(StepsTag(StepsOpt::TAG_REDUCE), iv, false);
      break;
    case ID_STEP_DEPTH:
      StoreNonNegative(StepsTag(StepsOpt::TAG_STEP_DEPTH), dblOf());
      break;
    case ID_STEP_SNAP:
      StoreInt(StairsTag(StairsOpt::TAG_SNAP), iv, true);
      break;
    case ID_STEP_HEIGHT: {
      StoreDbl(StepsTag(StepsOpt::TAG_STEP_HEIGHT), dblOf(), false);
      StepsOpt* steps = StairOptCell<StepsOpt>("Steps");
      if (steps && steps->IsCsTool())
        steps->ToolCastM<CsTool>().hnd = static_cast<const Hnd*>(nullptr);
      else
        StoreBool(StairsTag(StairsOpt::TAG_FORCE_HEIGHT), false);
      StoreBool(StairsTag(StairsOpt::TAG_AUTO_HEIGHT), false);
      break;
    }
    case ID_THICKNESS:
      StoreNonNegative(StepsTag(StepsOpt::TAG_THICKNESS), dblOf());
      break;
    case ID_STEP_OFFSET:
      StoreDbl(StepsTag(StepsOpt::TAG_STEP_OFFSET), dblOf(), false);
      break;
    case ID_RAIL:
      StoreInt(StepsTag(StepsOpt::TAG_RAIL), WrapIndex(iv, 5), true);
      break;
    case ID_RAIL_PRESET:
      if (RailingOpt* r = StairOptCell<RailingOpt>("Railing"))
        if (PresetPopupCellManager* m = r->PopupManagerM()) m->ChangePopupI(iv);
      break;
    case ID_HIGH:
      StoreDbl(RailingTag(RailingOpt::TAG_HIGH), dblOf(), false);
      break;
    case ID_LOW:
      StoreDbl(RailingTag(RailingOpt::TAG_LOW), dblOf(), false);
      break;
    case ID_RAIL_OFFSET:
      StoreDbl(RailingTag(RailingOpt::TAG_OFFSET), dblOf(), false);
      break;
    case ID_BEAM:
      StoreInt(StepsTag(StepsOpt::TAG_BEAM), WrapIndex(iv, 3), true);
      break;
    case ID_BEAM_COUNT:
      StoreInt(StepsTag(StepsOpt::TAG_BEAM_COUNT), iv, true);
      break;
    case ID_BEAM_OFFSET:
      StoreDbl(StepsTag(StepsOpt::TAG_BEAM_OFFSET), dblOf(), true);
      break;
    case ID_RECT_MODE:
      tool.ChangeMode(iv);
      break;
    case ID_SIZE_PRESET:
      ChooseRectSize(rectstair_sizeSL, tool, &iv);
      break;
    case ID_WIDTH:
      tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_X, dblOf());
      break;
    case ID_LENGTH:
      tool.SizeDirtSynap().SetValDirt(RectToolSize::TAG_Y, dblOf());
      break;
    case ID_DEPTH_TYPE:
      StoreInt(tool.TagAt(CsTool::TAG_DEPTH_TYPE), WrapIndex(iv, 2), true);
      break;
    case ID_HEIGHT:
      tool.SetDepthHndActive();
      StoreDbl(tool.TagAt(CsTool::TAG_DEPTH), dblOf(), true);
      break;
    case ID_SHOW_DIM:
      StoreInt(StairsTag(StairsOpt::TAG_RECT_SHOW_DIM), iv, false);
      break;
    default:
      return HS_XPRC_NONE;
  }
  return AfterSet(d);
}

int rectstarsize_popupcount(void*) { return RectSizeCount(rectstair_sizeSL); }

const char* rectstarsize_popupname(void*, int i) { return RectSizeName(rectstair_sizeSL, i); }

LWXPanelID PanelRectangleStair(void* inst) {
  using namespace rect_stair_panel;
  st_RectangleStairData& d = Data(inst);
  LWXPanelID panel =
      OpenRectSizePanel(rectstair_sizeSL, *d.tool, kControlRows, DataRows(), GetRectangleStair, SetRectangleStair);
  if (!panel) return nullptr;
  panelRectangleStair = panel;
  const st_LWXPanelFuncs* xp = glv.xpanel;
  const auto w = [](auto v) { return uintptr_t(v); };
  uintptr_t hints[160];
  int n = 0;
  n = PanelItemsHint(hints, n, ID_SKETCH_COLOR, kPanelSketchItems);
  n = PanelItemsHint(hints, n, ID_TYPE, kTypeItems);
  n = PanelItemsHint(hints, n, ID_RAIL, kRailItems);
  n = PanelItemsHint(hints, n, ID_BEAM, kBeamItems);
  n = PanelItemsHint(hints, n, ID_RECT_MODE, kRectModeItems);
  n = PanelItemsHint(hints, n, ID_DEPTH_TYPE, kDepthTypeItems);
  for (uintptr_t v : {w(HS_XPH_POPUP), w(ID_SURFACE), w(&PrimPolSurfCount), w(&PrimPolSurfName), w(HS_XPH_POPUP),
                      w(ID_RAIL_PRESET), w(&railing_popupcount), w(&railing_popupname), w(HS_XPH_POPUP),
                      w(ID_SIZE_PRESET), w(&rectstarsize_popupcount), w(&rectstarsize_popupname)})
    hints[n++] = v;
  n = PanelHint(hints, n, HS_XPH_MIN, ID_BEAM_COUNT, 1);
  for (unsigned long id : {ID_SURFACE, ID_REDUCE, ID_STEP_OFFSET, ID_HEIGHT, ID_RAIL_OFFSET, ID_BEAM_OFFSET})
    n = PanelHint(hints, n, HS_XPH_DIVIDER, id, 0);
  hints[n++] = 0;
  xp->hint(panel, 0, hints);
  return panel;
}
