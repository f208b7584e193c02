/*
 * Keeps the curve tools' boolean settings in step with the selection, and carries the boolean out.
 * The settings live in option tags shared by the buttons, the panel rows, the writer and the marks
 * drawn in the viewport. ReadStores reloads the layer and groups its curves into loops;
 * Refresh_curpol_mode then derives from the layer whether curves or polygons are cut and limits
 * the mode. WritePrimCur_boolean finally writes the plain shape, a curve boolean or a polygon cut.
 */
#include "tools/framework/AutoBool_cur.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/PrimObj.h"
#include "document/SceneHolders.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "mesh/Elements.h"
#include "mesh/SketchColor.h"
#include "mesh/cut/CutEdg.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

void SetShown(const SSlave<UcsBut>& b, bool on) {
  if (UcsBut* u = b.Obj()) u->shown = on;
}

// The polygons of the volumes: a volume read from the layer holds no cut edge until a boolean
// cuts it, so its edge records cannot tell whether polygons are selected.
int VolumeEntries(const GObj& o) {
  int n = 0;
  for (int i = 0; i < o.volumes.objects.count; ++i)
    if (const CutEdg* v = o.volumes.objects.items[i]) n += v->pols.count;
  return n;
}

// Sets a tag's integer through the tag, which marks it changed.
void SetInt(const SSlave<Tag>& t, int v) {
  // IntDirt is used for storing and Int for reading, so that merely looking at a value does not
  // mark it changed.
  if (Tag* tag = t.Obj())
    if (int* p = tag->IntDirt()) *p = v;
}

int GetInt(const Tag* tag) { return tag ? tag->Int() : 0; }

int GetInt(const SSlave<Tag>& t) { return GetInt(t.Obj()); }

}  // namespace

void AutoBool_cur::Initialize(CsTool* t, GObj*, Tag& polTag, Tag& boolTag, Tag& ucsPolTag) {
  curPolBoolean = &polTag;
  curBoolean = &boolTag;
  // The rows follow the BUT_ order. ADD and SLC share column 2 and value 1, since they are the
  // same mode on curves and on polygons; RefreshButtons shows at most one of them. From there on
  // index and value differ: CUT is button 5 but stores 4.
  static const struct {
    int col, value;
    const char* label;
  } rows[BUT_COUNT] = {{1, 0, "OFF"}, {2, 1, "ADD"}, {2, 1, "SLC"}, {3, 2, "SUB"}, {4, 3, "INT"}, {5, 4, "CUT"}};
  if (t)
    for (int i = 0; i < BUT_COUNT; ++i)
      buts[i] = t->AddBToolButton(1, rows[i].col, 0, 3, rows[i].value, rows[i].label, boolTag);
  tool = t;
  if (CsArea* area = CsArea::Of(t)) {
    if (Tag* en = area->TagAt(CsArea::TAG_ENABLED))
      if (int* v = en->IntM()) *v = 1;
    area->SetPol(ucsPolTag);
  }
}

bool AutoBool_cur::IsAreaPolVal() const {
  const CsArea* area = CsArea::Of(tool);
  return area && area->IsPolVal();
}

// The choice is forced only when one kind is selected: 0 curves and 12 polygons give 1, 3 curves
// and no polygons give 0. With both it stays as the user set it, and with neither it is left alone
// while the mode goes to off.
int* AutoBool_cur::Refresh_curpol_mode(GObj& layerObject) {
  const int c = layerObject.curs.curves.count;
  const int v = VolumeEntries(layerObject);
  nothingSelected = false;
  if (c == 0 && v > 0) SetInt(curPolBoolean, 1);
  else if (c == 0) nothingSelected = true;
  else if (v == 0) SetInt(curPolBoolean, 0);
  if (GetInt(curPolBoolean) == 1) {
    const int b = GetInt(curBoolean);
    // Limits the mode on polygons. With a non-zero snap mode, a stored 4 becomes off, and with the
    // area's "Pol" set so do 2 and 3. With snap mode 0, anything from 2 up becomes 1, the slice.
    if (SnapOpt::OptInt(SnapOpt::TAG_MODE, 0) != 0) {
      if (b >= (IsAreaPolVal() ? 2 : 4)) SetInt(curBoolean, 0);
    } else if (b >= 2) {
      SetInt(curBoolean, 1);
    }
  }
  // Comes last, so that an empty selection ends as off whatever the limits above stored.
  if (nothingSelected) SetInt(curBoolean, 0);
  Tag* t = curPolBoolean.Obj();
  return c > 0 && v > 0 && t ? t->IntM() : nullptr;
}

void AutoBool_cur::RefreshButtons() {
  if (nothingSelected) {
    for (const SSlave<UcsBut>& b : buts) SetShown(b, false);
    return;
  }
  const int pol = GetInt(curPolBoolean);
  if (pol == 1) {
    const Ucs* u = tool ? tool->WorkUcs() : nullptr;
    // The axis is read only from an allocated work plane, and 0 to 5 are the values that count as
    // an axis view.
    const bool axisView = u && u->allocated && u->axis >= 0 && u->axis <= 5;
    const bool more = (!IsAreaPolVal() && SnapOpt::OptInt(SnapOpt::TAG_MODE, 0) != 0) || axisView;
    SetShown(buts[BUT_OFF], true);
    SetShown(buts[BUT_SLC], true);
    SetShown(buts[BUT_ADD], false);
    SetShown(buts[BUT_CUT], false);
    // SUB and INT appear in an axis view, or when a snap mode is set and the area's "Pol" is not.
    SetShown(buts[BUT_SUB], more);
    SetShown(buts[BUT_INT], more);
  } else if (pol == 0) {
    // Curves offer every mode; only SLC is hidden, as ADD stands in its place.
    for (int i = 0; i < BUT_COUNT; ++i) SetShown(buts[i], i != BUT_SLC);
  }
}

namespace {

// The integer a panel row shows through its tag.
int* TagInt(Tag* t) { return t ? t->IntM() : nullptr; }
// Stores v through the tag, which marks it changed.
void StoreTagInt(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}
// The kind is checked before the cast, so a tag holding another cell gives null instead of a
// misread double.
double* FreezeErrCell() {
  Tag* t = Opt::OptTag(Opt::TAG_FREEZE_ERR);
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? &static_cast<DblCell*>(c)->value : nullptr;
}

}  // namespace

void* AutoBool_cur::PanelGet(GObj& layerObject, unsigned long id, bool freezeShown, double pixSize) {
  switch (id) {
    case PANEL_SKETCH_COLOR:
      return TagInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case PANEL_BOOL_GEOMETRY:
      // Not a plain read: showing this row also brings the stored choice and mode into line with
      // the selection.
      return Refresh_curpol_mode(layerObject);
    case PANEL_BOOL_MODE:
      return TagInt(curBoolean.Obj());
    case PANEL_POLYGON: {
      CsArea* a = CsArea::Of(tool);
      const Tag* en = a ? a->TagAt(CsArea::TAG_ENABLED) : nullptr;
      return en && en->Int() != 0 ? TagInt(PrimOptTag(PrimOpt::TAG_CUR_UCS_POL)) : nullptr;
    }
    case PANEL_FREEZE_ERR:
      if (!freezeShown || !g_opt.object) return nullptr;
      // Must precede the read below, so that the panel shows the value after it has been raised.
      g_opt.object->FreezeErrFix(pixSize);
      return FreezeErrCell();
    default:
      return nullptr;
  }
}

bool AutoBool_cur::PanelSet(unsigned long id, const void* value, double pixSize) {
  // Does not test for null; call it only once value has been checked.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case PANEL_SKETCH_COLOR:
      if (value) StoreTagInt(Opt::OptTag(Opt::TAG_SKETCH_COLOR), WrapIndex(intOf(), kSketchColorCount));
      return true;
    case PANEL_BOOL_GEOMETRY:
      if (value) StoreTagInt(curPolBoolean.Obj(), WrapIndex(intOf(), 2));
      // The choice decides which buttons are offered, so they are set again right after it.
      RefreshButtons();
      return true;
    case PANEL_BOOL_MODE:
      if (value) {
        // On polygons the remainder by 4 turns mode 4 into 0 and leaves 0 to 3 as they are.
        const int mode = RtBoolOf(intOf());
        // Polygons take no "cut": it becomes "off".
        StoreTagInt(curBoolean.Obj(), GetInt(curPolBoolean) == 1 ? mode % 4 : mode);
      }
      return true;
    case PANEL_POLYGON:
      if (value) StoreTagInt(PrimOptTag(PrimOpt::TAG_CUR_UCS_POL), intOf());
      if (tool) tool->Dirty();
      return true;
    case PANEL_FREEZE_ERR:
      if (value) PanelStoreFreezeErr(*static_cast<const double*>(value), pixSize);
      return true;
    default:
      return false;
  }
}

void AllocPrimCur_layer(GObj& layer, Curs& cutCurs, double tolerance) {
  // Kept curves from an earlier read would be cut again after an edit that removed them.
  layer.ResetGeom();
  // Reads the curves as well as the volumes, so it has to run before the grouping below, which
  // works on layer.curs.
  layer.AllocVolumesUV(true, true);
  // Still holds the loops of the previous read; without this they would be joined by the new ones
  // and cut twice.
  cutCurs.Reset();
  CGroups groups(layer.curs, layer.curs.CheckAxis(), tolerance);
  groups.ExportIloops(cutCurs);
}

void WritePrimCur_boolean(GObj& layer, Curs& cutCurs, Curs& shape, VectorArray<Vec3<double>, double>& cuts,
                          const CSys<double>& curveFrame, const CSys<double>& polygonFrame, bool slice,
                          double freezeErr, PrimCurCopy copy, double tolerance) {
  const e_RTBOOL mode = RtBoolOf(GetInt(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)));
  const int p = GetInt(PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN));
  // The mode decides, so a stored 5 writes the shape as "off" does.
  if (mode == e_RTBOOL_OFF) {
    layer.store->WriteCurs(shape.curves, *shape.points, nullptr);
  } else if (p == 0) {
    // Takes its freeze error from the options; the freezeErr argument serves the polygon branch
    // only.
    layer.AddCurs(cutCurs, shape, mode, curveFrame, Opt::FreezeErr(), tolerance, &cuts);
  } else {
    // Lives for this branch alone. It is built on the layer's store, so what it draws ends up in
    // the same output as the other two branches.
    _PrimObj prim(*layer.store);
    prim.flat = true;
    if (copy == PrimCurCopy::All) prim.curs.AddCurs(*prim.curs.points, shape);
    else prim.AllocSliceCurve(shape, 0);
    prim.Draw(true, mode, freezeErr, 0, &layer, polygonFrame, slice, tolerance, nullptr);
  }
}

// Shows what the chosen mode works with. Add and int draw the shape in colour 0 on polygons, and
// int on curves draws the cut points instead. Sub always draws the shape, in colour 1, and cut
// draws both shape and points. The stored mode is used unfolded here, so off and values outside 1
// to 4 draw nothing.
void DrawPrimCur_boolean_helpers(VectorArray<Vec3<double>, double>& cuts, Curs& shape, Viewport& viewport) {
  const Tag* bt = PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN);
  const Tag* pt = PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN);
  const int mode = bt ? bt->Int() : 0;
  const bool onPolygons = pt && pt->Int() != 0;
  auto curves = [&](int col) {
    for (int i = 0; i < shape.curves.count; ++i) viewport.DRAW_CUR(shape.C(i).segs, shape.C(i).closed, col);
  };
  auto points = [&]() {
    for (int i = 0; i < cuts.count; ++i) viewport.DRAW_PNT(cuts[i], 2, 1);
  };
  switch (mode) {
    case 1:
      if (onPolygons) curves(0);
      break;
    case 2:
      curves(1);
      break;
    case 3:
      if (onPolygons) curves(0);
      else points();
      break;
    case 4:
      curves(0);
      points();
      break;
    default:
      break;
  }
}

double BuildTolerance() {
  const LwScene* s = lw_scene.object;
  // Ties the tolerance to the zoom: a pixel size of 0.002 gives 0.00002, so zooming in makes the
  // build finer.
  return 0.01 * (s ? s->event.PixSize() : BEvent::kNoViewPixSize);
}

void st_PrimCurData::ReadStores(st_MeshEditOp* op) {
  snapIn->AddLwMesh(0, 0, SnapLayers(), op);
  // Has to precede AllocPrimCur_layer, because the layer object reads its curves and volumes from
  // the selection loaded here.
  out->AddLwMesh(1, 0, 0, op);
  snap->ResetGeom();
  snap->AllocObjectTopo(false);
  AllocPrimCur_layer(*layer, *cutCurs, BuildTolerance());
}
