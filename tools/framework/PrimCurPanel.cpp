/*
 * Connects the numeric panels of the curve tools to the tags and tools behind them. The small
 * helpers at the top turn a tag that may be null into a value, a pointer or a refusal, and the
 * panel functions below build on them. Shared controls are passed on to the boolean object
 * together with the current pixel size, while the rectangle and circle functions work on the
 * tool's size record. Getters hand out pointers to live values, and null means that there is
 * nothing to show.
 */
#include "tools/framework/PrimCurPanel.h"

#include <iterator>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/PresetPopup.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/PrimOpt.h"
#include "tools/library/CShapeLibrary.h"
#include "view/Hnd.h"

const char* const kPanelSketchItems[] = {sketchCOLORname[0], sketchCOLORname[1], sketchCOLORname[2],
                                         sketchCOLORname[3], sketchCOLORname[4], sketchCOLORname[5],
                                         sketchCOLORname[6], sketchCOLORname[7], sketchCOLORname[8],
                                         sketchCOLORname[9], sketchCOLORname[10], sketchCOLORname[11],
                                         sketchCOLORname[12], nullptr};
// Thirteen names and the closing null make 14 entries, so a change in the number of colours stops
// the build until the list is adapted.
static_assert(std::size(kPanelSketchItems) == kSketchColorCount + 1);

int* PanelIntOf(Tag* t) { return t ? t->IntM() : nullptr; }
// A missing tag reads as 0, the same as a stored 0; a caller that must tell them apart needs
// PanelIntOf.
int PanelIntVal(const Tag* t) { return t ? t->Int() : 0; }

bool PanelStoreInt(Tag* t, int v) {
  int* p = t ? t->IntDirt() : nullptr;
  if (p) *p = v;
  return p != nullptr;
}

// The kind is tested before the cast, since value exists only in cells of that kind. The pointer
// leads straight into the cell, so a write through it does not mark the tag changed;
// PanelStoreFreezeErr calls Dirty for that reason.
double* PanelDblOf(Tag* t) {
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? &static_cast<DblCell*>(c)->value : nullptr;
}

double PanelEventPixSize() {
  const LwScene* s = lw_scene.object;
  return s ? s->event.PixSize() : BEvent::kNoViewPixSize;
}

bool PanelStoreFreezeErr(double v, double pixSize) {
  Tag* t = Opt::OptTag(Opt::TAG_FREEZE_ERR);
  double* cell = PanelDblOf(t);
  // Both conditions are checked before anything is written, so a false return leaves the value and
  // its change mark as they were.
  if (!cell || !g_opt.object) return false;
  t->Dirty();
  *cell = v;
  // The limit depends on the view's pixel size, so it is applied after the new value is in place.
  g_opt.object->FreezeErrFix(pixSize);
  return true;
}

void* PrimCurPanelGet(unsigned long id, AutoBool_cur& boolean, GObj& layer, bool freezeShown, bool& handled) {
  // handled is set on both paths. A null result with handled true is a shared control without a
  // value, and with handled false it is an id for the caller to deal with.
  handled = id == PRIM_ID_SKETCH_COLOR || id == PRIM_ID_BOOL_GEOMETRY || id == PRIM_ID_BOOL_MODE ||
            id == PRIM_ID_POLYGON || id == PRIM_ID_FREEZE_ERR;
  if (!handled) return nullptr;
  // The freeze error matters only where a boolean mode meets polygons.
  const bool freeze = freezeShown && PanelIntVal(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)) != 0 &&
                      PanelIntVal(PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)) != 0;
  return boolean.PanelGet(layer, id, freeze, PanelEventPixSize());
}

bool PrimCurPanelSet(unsigned long id, const void* value, AutoBool_cur& boolean) {
  return boolean.PanelSet(id, value, PanelEventPixSize());
}

LWXPanelID OpenRectSizePanel(SSlave<Cell>& slot, RectTool& tool, const st_XPControl* controls,
                             const st_XPData* data, XPGetFunc get, XPSetFunc set) {
  RectToolSize* size = tool.SizeRec();
  // The slot is assigned only when it holds something else, and it keeps its old record when the
  // tool's size is no popup cell. The preset functions below read the record through this slot.
  if (size && size->IsPopupCell() && slot.Obj() != size) slot = static_cast<Cell*>(size);
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  const st_LWXPanelFuncs* xp = glv.xpanel;
  // The function table is stored in glv even when the host gave none, so it is tested here before
  // use.
  if (!xp || !xp->create) return nullptr;
  LWXPanelID panel = xp->create(HS_XPANEL_VIEW, controls);
  if (panel) xp->describe(panel, data, get, set);
  return panel;
}

void ChooseRectSize(SSlave<Cell>& slot, RectTool& tool, const int* i) {
  if (Cell* c = slot.Obj(); c && i)
    if (PresetPopupCellManager* m = c->PopupManagerM()) m->ChangePopupI(*i);
  if (Tag* size = tool.TagAt(RectTool::TAG_SIZE)) size->Dirty();
}

double* RectSizeValue(RectTool& tool, int i) {
  RectToolSize* rec = tool.SizeRec();
  return rec ? PanelDblOf(rec->TagAt(i)) : nullptr;
}

int RectSizeCount(SSlave<Cell>& slot) {
  Cell* c = slot.Obj();
  return PresetPopupCount(c ? c->PopupManagerM() : nullptr);
}

const char* RectSizeName(SSlave<Cell>& slot, int i) {
  Cell* c = slot.Obj();
  return PresetPopupName(c ? c->PopupManagerM() : nullptr, i);
}

void* CircInputPanelGet(CircTool& tool, e_CircInputControl control) {
  if (control == CIRC_INPUT_CENTER) {
    return tool.HndPanelPos(tool.HndAt(CircTool::HND_CENTER));
  }
  // A control that is neither the centre nor radius B is treated as radius A. For B the ellipse
  // mode is an extra condition on top of the record and the phase.
  const bool b = control == CIRC_INPUT_RADIUS_B;
  CircToolSize* s = tool.SizeRec();
  if (!s || !tool.IsPhased() || (b && tool.Mode() != CircTool::MODE_ELLIPTIC)) return nullptr;
  return PanelDblOf(s->TagAt(b ? CircToolSize::TAG_RADIUS_B : CircToolSize::TAG_RADIUS_A));
}

void CircInputPanelSet(CircTool& tool, e_CircInputControl control, const void* value) {
  if (!value) return;
  const double* v = static_cast<const double*>(value);
  if (control == CIRC_INPUT_RADIUS_A) {
    tool.ChangeRadiusA(*v);
  } else if (control == CIRC_INPUT_RADIUS_B) {
    tool.ChangeRadiusB(*v);
  } else if (const double* w = tool.ConvHndPosUCStoLW(v)) {
    tool.DirtyRecur();
    tool.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
  }
}
