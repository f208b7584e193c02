/*
 * Serves the panel controls shared by the tools that draw curves, and builds the tables a panel is
 * made from. PrimCurPanelGet returns pointers to live option values, or null where a control has
 * no value at present, and PrimCurPanelSet stores a change. Both report an id they do not know, so
 * a caller can try its own controls next.
 */
#include "tools/primitives/PrimCurPanel.h"

#include <iterator>
#include <string_view>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "foundation/containers/WrapIndex.h"
#include "mesh/SketchColor.h"
#include "mesh/cut/RtBool.h"
#include "options/Opt.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/primitives/AutoBool_cur.h"
#include "tools/primitives/PrimOpt.h"

const char* const kPanelSketchItems[] = {sketchCOLORname[0], sketchCOLORname[1], sketchCOLORname[2],
                                         sketchCOLORname[3], sketchCOLORname[4], sketchCOLORname[5],
                                         sketchCOLORname[6], sketchCOLORname[7], sketchCOLORname[8],
                                         sketchCOLORname[9], sketchCOLORname[10], sketchCOLORname[11],
                                         sketchCOLORname[12], nullptr};
// The names are listed by hand, so a change in the number of colours stops the build here: 13
// names and the closing null make 14 entries.
static_assert(std::size(kPanelSketchItems) == kSketchColorCount + 1);

int* PanelIntOf(Tag* t) { return t ? t->IntM() : nullptr; }
int PanelIntVal(const Tag* t) { return t ? t->Int() : 0; }

// Returns false, with nothing stored, when the tag or its integer is missing.
bool PanelStoreInt(Tag* t, int v) {
  int* p = t ? t->IntDirt() : nullptr;
  if (p) *p = v;
  return p != nullptr;
}

// The class is checked before the cast, so a tag holding another kind of value gives null instead
// of a misread double.
double* PanelDblOf(Tag* t) {
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? &static_cast<DblCell*>(c)->value : nullptr;
}

double PanelEventPixSize() {
  const LwScene* s = lw_scene.object;
  return s ? s->event.PixSize() : BEvent::kNoViewPixSize;
}

namespace {

// The tag the area's "Pol" reads, while the area is enabled.
Tag* AreaPolTarget(CsTool& tool) {
  CsArea* a = CsArea::Of(&tool);
  const Tag* en = a ? a->TagAt(CsArea::TAG_ENABLED) : nullptr;
  return en && en->Int() != 0 ? PrimOptTag(PrimOpt::TAG_CUR_UCS_POL) : nullptr;
}

}  // namespace

void* PrimCurPanelGet(unsigned long id, AutoBool_cur& boolean, GObj& layer, CsTool& tool, bool freezeShown,
                      bool& handled) {
  handled = true;
  switch (id) {
    case PRIM_ID_SKETCH_COLOR:
      return PanelIntOf(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case PRIM_ID_BOOL_GEOMETRY:
      // This value comes from the boolean object, which works it out against the layer, and not
      // straight from the tag as the others do.
      return boolean.Refresh_curpol_mode(layer);
    case PRIM_ID_BOOL_MODE:
      return PanelIntOf(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN));
    case PRIM_ID_POLYGON:
      return PanelIntOf(AreaPolTarget(tool));
    case PRIM_ID_FREEZE_ERR:
      // The error matters only when a boolean runs against polygons. Mode 2 with geometry 0
      // therefore gives null, as does mode 0 with either geometry.
      if (PanelIntVal(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)) == 0 ||
          PanelIntVal(PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)) == 0 || !freezeShown || !g_opt.object)
        return nullptr;
      // Adjusted for the current pixel size before the pointer is handed out, so the panel reads
      // the adjusted value.
      g_opt.object->FreezeErrFix(PanelEventPixSize());
      return PanelDblOf(Opt::OptTag(Opt::TAG_FREEZE_ERR));
    default:
      handled = false;
      return nullptr;
  }
}

bool PrimCurPanelSet(unsigned long id, const void* value, AutoBool_cur& boolean, CsTool& tool) {
  // The value's type is the control's: read only as the case needs it.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case PRIM_ID_SKETCH_COLOR:
      if (value) PanelStoreInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(intOf(), kSketchColorCount));
      return true;
    case PRIM_ID_BOOL_GEOMETRY:
      if (value) PanelStoreInt(PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN), WrapIndex(intOf(), 2));
      // The buttons are refreshed even when no value came in.
      boolean.RefreshButtons();
      return true;
    case PRIM_ID_BOOL_MODE:
      if (value) {
        // With polygons, mode 4 gives 4 % 4 = 0, while 1 to 3 stay as they are.
        const int mode = RtBoolOf(intOf());
        // Polygons take no "cut": it becomes "off".
        PanelStoreInt(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN),
                      PanelIntVal(PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)) == 1 ? mode % 4 : mode);
      }
      return true;
    case PRIM_ID_POLYGON:
      if (value) PanelStoreInt(PrimOptTag(PrimOpt::TAG_CUR_UCS_POL), intOf());
      // The flag is kept in the options and not in the tool, so the tool has to be marked as
      // changed separately.
      tool.Dirty();
      return true;
    case PRIM_ID_FREEZE_ERR:
      if (double* v = PanelDblOf(Opt::OptTag(Opt::TAG_FREEZE_ERR)); v && value) {
        Opt::OptTag(Opt::TAG_FREEZE_ERR)->Dirty();
        *v = *static_cast<const double*>(value);
        // The new value is stored first, because the adjustment works on the option itself.
        g_opt.object->FreezeErrFix(PanelEventPixSize());
      }
      return true;
    default:
      return false;
  }
}

// The caller must give out room for n + 1 rows, since a zero row ends the table. An "iBoolean"
// control becomes "integer" data, while "distance" keeps its own name.
void PanelDataRows(const st_XPControl* controls, int n, st_XPData* out) {
  for (int i = 0; i < n; ++i) {
    const st_XPControl& c = controls[i];
    const std::string_view k = c.ctrlClass;
    const bool integer = k == "iPopChoice" || k == "iChoice" || k == "iBoolean";
    out[i] = {c.cid, c.label, integer ? "integer" : c.ctrlClass};
  }
  out[n] = {};
}

// Writes four slots from n and returns the next free one, so a call with n = 0 returns 4. The
// caller provides the room, and items must live as long as the hints are used.
int PanelItemsHint(uintptr_t* hints, int n, unsigned long id, const char* const* items) {
  hints[n++] = HS_XPH_ITEMS;
  hints[n++] = id;
  hints[n++] = uintptr_t(items);
  hints[n++] = 0;
  return n;
}
