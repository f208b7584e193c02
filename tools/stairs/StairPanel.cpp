// The shared controls of the stair panels: which of them apply follows the steps options (their
// tool's 2D or 3D kind, the step type, the rail and beam kinds) and the options tree's geometry.
#include "tools/stairs/StairPanel.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/WrapIndex.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

// In these lists an entry's position is the stored value, and a null ends the list. "steps" is 2
// and the rail's "Preset" is 3, which is the number StairPanelGet compares with, so reordering the
// texts would change what saved values mean.
const char* const kStairTypeItems[] = {"box", "slab", "steps", nullptr};
const char* const kStairRailItems[] = {"None", "Curve", "Surface", "Preset", nullptr};
const char* const kStairBeamItems[] = {"None", "Curve", "Surface", nullptr};
const char* const kStairGeometryItems[] = {"polygons", "nurbs", nullptr};
const char* const kStairDepthTypeItems[] = {"2D", "3D", nullptr};

namespace stair_panel {

// The preset popup never shows a current entry: one value, never changed, for every stair panel.
int railing_popup_choice = -1;

}  // namespace stair_panel

// The cell is looked up again on each call, so no pointer is held across changes to the options
// tree. A missing cell gives null, as in the two lookups below.
Tag* StairStepsTag(int i) {
  StepsOpt* s = StairOptCell<StepsOpt>("Steps");
  return s ? s->TagAt(i) : nullptr;
}
Tag* StairStairsTag(int i) {
  StairsOpt* s = StairOptCell<StairsOpt>("Stairs");
  return s ? s->TagAt(i) : nullptr;
}
Tag* StairRailingTag(int i) {
  RailingOpt* r = StairOptCell<RailingOpt>("Railing");
  return r ? r->TagAt(i) : nullptr;
}

Tag* StairGroundAxisTag() {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* block = g ? g->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS) : nullptr;
  Cell* v = block ? block->value.object : nullptr;
  // The block's class is checked before its first tag is taken; any missing link in the chain ends
  // in null.
  return v && IsKindOfKey(v->CellSKey(), HCell::SKEY) ? static_cast<HCell*>(v)->TagAt(0) : nullptr;
}

int* StairRailingPopupChoice() { return &stair_panel::railing_popup_choice; }

// Stores only into a BoolCell; a null tag or another class is ignored without a sign to the
// caller. With mark set, the tag is marked dirty before the value changes, even if the new value
// equals the old.
void StairStoreBool(Tag* t, bool v, bool mark) {
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), BoolCell::SKEY)) return;
  if (mark) t->Dirty();
  static_cast<BoolCell*>(c)->value = v;
}
void StairStoreInt(Tag* t, int v, bool mark) {
  if (int* p = PanelIntOf(t)) {
    if (mark) t->Dirty();
    *p = v;
  }
}
void StairStoreDbl(Tag* t, double v, bool mark) {
  if (double* p = PanelDblOf(t)) {
    if (mark) t->Dirty();
    *p = v;
  }
}
// Copies the flag into the caller's int and returns that int's address. Writing through the result
// changes only the copy, so a change has to go through StairStoreBool, and out must live as long
// as the pointer is used.
int* StairBoolAsInt(Tag* t, int& out) {
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), BoolCell::SKEY)) return nullptr;
  out = static_cast<BoolCell*>(c)->value ? 1 : 0;
  return &out;
}

namespace stair_panel {

// A distance that may not be negative is corrected after storing.
void StoreNonNegative(Tag* t, double v) {
  // The value is stored first and then corrected in place: -0.5 ends up as 0, while 0.5 stays.
  StairStoreDbl(t, v, false);
  if (double* p = PanelDblOf(t); p && *p < 0) *p = 0;
}

}  // namespace stair_panel

// These are exactly the ids whose value StairPanelSet reads as a double. A new distance control
// has to be added in both places, or its bytes would be read as the wrong type.
bool StairPanelIsDistance(unsigned long id) {
  switch (id) {
    case STAIR_ID_STEP_DEPTH:
    case STAIR_ID_STEP_HEIGHT:
    case STAIR_ID_THICKNESS:
    case STAIR_ID_STEP_OFFSET:
    case STAIR_ID_HIGH:
    case STAIR_ID_LOW:
    case STAIR_ID_RAIL_OFFSET:
    case STAIR_ID_BEAM_OFFSET:
      return true;
    default:
      return false;
  }
}

// Returns the address of the live value for the control to show. Null with handled true means the
// control is known but doesn't apply now; handled false means the id isn't one of these.
void* StairPanelGet(unsigned long id, bool& handled) {
  handled = true;
  StepsOpt* steps = StairOptCell<StepsOpt>("Steps");
  // Without a "Steps" cell this is false, so every control limited to 3D returns null and steps is
  // not dereferenced further down.
  const bool in3d = steps && !Stair::IsTool2d(*steps);
  const int type = steps ? steps->EnumValue(StepsOpt::TAG_TYPE) : 0;
  const int rail = steps ? steps->EnumValue(StepsOpt::TAG_RAIL) : 0;
  const int beam = steps ? steps->EnumValue(StepsOpt::TAG_BEAM) : 0;
  const bool open = in3d && type == StepsOpt::TYPE_STEPS;
  // Covers "Curve", "Surface" and "Preset". For rail 1 the high and offset values are shown but
  // the low one isn't, and for rail 0 all three are absent.
  const bool railed = in3d && rail >= 1 && rail <= 3;
  switch (id) {
    case STAIR_ID_SKETCH_COLOR:
    case STAIR_ID_SURFACE: {
      // The inner answer goes to a local that is dropped, so handled stays true for these two ids
      // whatever the shared panel reports.
      bool shared = false;
      return PrimPolPanelGet(id, shared);
    }
    case STAIR_ID_GEOMETRY:
      return in3d ? PanelIntOf(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)) : nullptr;
    case STAIR_ID_SIDES_PER_SEG:
      // The division count applies only while the geometry choice is 0, "polygons". It lives in
      // the options record, not in a tag, hence the separate null check.
      return in3d && PanelIntVal(Opt::OptTag(Opt::TAG_POLYGONS_NURBS)) == 0 && options.object
                 ? &options.object->i1400
                 : nullptr;
    case STAIR_ID_TYPE:
      return in3d ? PanelIntOf(StairStepsTag(StepsOpt::TAG_TYPE)) : nullptr;
    case STAIR_ID_REDUCE:
      return in3d ? PanelIntOf(StairStepsTag(StepsOpt::TAG_REDUCE)) : nullptr;
    case STAIR_ID_PLATFORMS:
      return PanelIntOf(StairStepsTag(StepsOpt::TAG_PLATF));
    case STAIR_ID_STEP_DEPTH:
      return PanelDblOf(StairStepsTag(StepsOpt::TAG_STEP_DEPTH));
    case STAIR_ID_STEP_SNAP:
      return PanelIntOf(StairStairsTag(StairsOpt::TAG_SNAP));
    case STAIR_ID_STEP_HEIGHT:
      return in3d ? PanelDblOf(StairStepsTag(StepsOpt::TAG_STEP_HEIGHT)) : nullptr;
    case STAIR_ID_THICKNESS:
      return open ? PanelDblOf(StairStepsTag(StepsOpt::TAG_THICKNESS)) : nullptr;
    case STAIR_ID_STEP_OFFSET:
      return open ? PanelDblOf(StairStepsTag(StepsOpt::TAG_STEP_OFFSET)) : nullptr;
    case STAIR_ID_RAIL:
      return in3d ? PanelIntOf(StairStepsTag(StepsOpt::TAG_RAIL)) : nullptr;
    case STAIR_ID_RAIL_PRESET:
      // The shared value starts at -1, which matches no entry, and choosing a preset below doesn't
      // write to it.
      return in3d && rail == 3 ? &stair_panel::railing_popup_choice : nullptr;
    case STAIR_ID_HIGH:
      return railed ? PanelDblOf(StairRailingTag(RailingOpt::TAG_HIGH)) : nullptr;
    case STAIR_ID_LOW:
      return railed && rail != 1 ? PanelDblOf(StairRailingTag(RailingOpt::TAG_LOW)) : nullptr;
    case STAIR_ID_RAIL_OFFSET:
      return railed ? PanelDblOf(StairRailingTag(RailingOpt::TAG_OFFSET)) : nullptr;
    case STAIR_ID_BEAM:
      return open ? PanelIntOf(StairStepsTag(StepsOpt::TAG_BEAM)) : nullptr;
    case STAIR_ID_BEAM_COUNT:
      return open && beam != 0 ? PanelIntOf(StairStepsTag(StepsOpt::TAG_BEAM_COUNT)) : nullptr;
    case STAIR_ID_BEAM_OFFSET:
      // A single beam has nothing to be spaced from, so the offset appears from two beams on.
      // Reading steps directly is fine here because open implies that it exists.
      return open && beam != 0 && steps->Int(StepsOpt::TAG_BEAM_COUNT) > 1
                 ? PanelDblOf(StairStepsTag(StepsOpt::TAG_BEAM_OFFSET))
                 : nullptr;
    default:
      handled = false;
      return nullptr;
  }
}

// Returns true for an id it knows even when the target cell is missing and nothing is stored. It
// doesn't repeat the conditions of StairPanelGet, so a value can be stored for a control that is
// currently hidden.
bool StairPanelSet(unsigned long id, const void* value) {
  using namespace stair_panel;
  // The value's type is the control's: read only as the case needs it.
  const auto iv = [value] { return *static_cast<const int*>(value); };
  const auto dv = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case STAIR_ID_SKETCH_COLOR:
    case STAIR_ID_SURFACE:
      return PrimPolPanelSet(id, const_cast<void*>(value));
    case STAIR_ID_GEOMETRY:
      // The wrap count matches the two geometry items, keeping the stored index within the list.
      StairStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), WrapIndex(iv(), 2), false);
      return true;
    case STAIR_ID_SIDES_PER_SEG:
      if (options.object) {
        const int v = iv();
        // Values outside the limits are pulled to the nearest one instead of being refused.
        options.object->i1400 = v > STAIR_MAX_SIDES ? STAIR_MAX_SIDES : v < STAIR_MIN_SIDES ? STAIR_MIN_SIDES : v;
      }
      return true;
    case STAIR_ID_TYPE:
      StairStoreInt(StairStepsTag(StepsOpt::TAG_TYPE), WrapIndex(iv(), 3), false);
      return true;
    case STAIR_ID_REDUCE:
      StairStoreInt(StairStepsTag(StepsOpt::TAG_REDUCE), iv(), false);
      return true;
    case STAIR_ID_PLATFORMS:
      StairStoreInt(StairStepsTag(StepsOpt::TAG_PLATF), WrapIndex(iv(), 4), true);
      return true;
    case STAIR_ID_STEP_DEPTH:
      StoreNonNegative(StairStepsTag(StepsOpt::TAG_STEP_DEPTH), dv());
      return true;
    case STAIR_ID_STEP_SNAP:
      StairStoreInt(StairStairsTag(StairsOpt::TAG_SNAP), iv(), true);
      return true;
    case STAIR_ID_STEP_HEIGHT: {
      // A typed step height also turns automatic height off. When the input tool is a CsTool its
      // hnd is cleared and the force-height option is left alone; otherwise that option is
      // switched off.
      StairStoreDbl(StairStepsTag(StepsOpt::TAG_STEP_HEIGHT), dv(), false);
      StepsOpt* steps = StairOptCell<StepsOpt>("Steps");
      if (steps && steps->IsCsTool())
        steps->ToolCastM<CsTool>().hnd = static_cast<const Hnd*>(nullptr);
      else
        StairStoreBool(StairStairsTag(StairsOpt::TAG_FORCE_HEIGHT), false, true);
      StairStoreBool(StairStairsTag(StairsOpt::TAG_AUTO_HEIGHT), false, true);
      return true;
    }
    case STAIR_ID_THICKNESS:
      StoreNonNegative(StairStepsTag(StepsOpt::TAG_THICKNESS), dv());
      return true;
    case STAIR_ID_STEP_OFFSET:
      StairStoreDbl(StairStepsTag(StepsOpt::TAG_STEP_OFFSET), dv(), false);
      return true;
    case STAIR_ID_RAIL:
      StairStoreInt(StairStepsTag(StepsOpt::TAG_RAIL), WrapIndex(iv(), 5), true);
      return true;
    case STAIR_ID_RAIL_PRESET:
      // The index goes to the railing's popup manager, not into a tag, and is ignored if the
      // railing cell or its manager is missing.
      if (RailingOpt* r = StairOptCell<RailingOpt>("Railing"))
        if (PresetPopupCellManager* m = r->PopupManagerM()) m->ChangePopupI(iv());
      return true;
    case STAIR_ID_HIGH:
      StairStoreDbl(StairRailingTag(RailingOpt::TAG_HIGH), dv(), false);
      return true;
    case STAIR_ID_LOW:
      StairStoreDbl(StairRailingTag(RailingOpt::TAG_LOW), dv(), false);
      return true;
    case STAIR_ID_RAIL_OFFSET:
      StairStoreDbl(StairRailingTag(RailingOpt::TAG_OFFSET), dv(), false);
      return true;
    case STAIR_ID_BEAM:
      StairStoreInt(StairStepsTag(StepsOpt::TAG_BEAM), WrapIndex(iv(), 3), true);
      return true;
    case STAIR_ID_BEAM_COUNT:
      StairStoreInt(StairStepsTag(StepsOpt::TAG_BEAM_COUNT), iv(), true);
      return true;
    case STAIR_ID_BEAM_OFFSET:
      StairStoreDbl(StairStepsTag(StepsOpt::TAG_BEAM_OFFSET), dv(), true);
      return true;
    default:
      // An unknown id changes nothing, so the caller can offer it to another handler.
      return false;
  }
}

bool StairPanelHasRow(const st_XPControl* rows, unsigned long id) {
  // The table ends at a row whose cid is 0, so every table passed here needs that row, and an id
  // of 0 is not found.
  for (int i = 0; rows[i].cid; ++i)
    if (rows[i].cid == id) return true;
  return false;
}

int StairPanelAfterSet(LwToolData& record, BTool* tool, LWXPanelID panel) {
  // The steps run in this order so that the tool refreshes after the options are saved and the
  // panel is redrawn from the refreshed state. The tool may be null; the options and panel are
  // still handled.
  SaveOptions(options, g_opt);
  if (tool) tool->Refresh();
  PanelViewRefresh(panel);
  // Both flags are set and the draw code is returned on every call, whether or not the value
  // really changed.
  record.test = 1;
  record.redraw = 1;
  return HS_XPRC_DRAW;
}
