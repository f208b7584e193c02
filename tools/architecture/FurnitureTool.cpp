/*
 * Places a shape from the preset library into a rectangle set with the mouse or the numeric panel,
 * stretched to fit it. The rectangle tool supplies a frame whose axis lengths become the scale,
 * the library supplies the shape, and BuildFurniture joins the two and writes the result to the
 * store. The panel callbacks edit the same tool and options that the build reads, and an accepted
 * edit goes through AfterFurnitureSet, which saves the options and reports the change. The library
 * browser finds its library through glv, so PanelFurniture must set that before the panel is made.
 */
#include "tools/architecture/FurnitureTool.h"

#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ElementTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"
#include "view/Hnd.h"

// Null until PanelFurniture has run; AfterFurnitureSet uses it to refresh the open panel.
LWXPanelID panelFurniture = nullptr;

namespace {

st_FurnitureData& FurnitureRec(void* inst) { return *static_cast<st_FurnitureData*>(inst); }

// Without an options object, callers share one zeroed static record, so GetFurniture can still
// return the address of a field.
OPTIONS& FurnitureOptions() {
  static OPTIONS fallback{};
  return options.object ? *options.object : fallback;
}

// Finds the tag by name instead of by a fixed index; a negative index means it was not found and
// gives null.
Tag* FurnitureModeTag() {
  int scratch = 0;
  const int i = Opt::StatTagFind910("FurnitureMode", scratch);
  return i >= 0 ? Opt::OptTag(i) : nullptr;
}

// A missing size record or value reads as 0, which fails BuildFurniture's size test, so nothing is
// placed.
double SizeOf(RectTool& t, int i) {
  RectToolSize* rec = t.SizeRec();
  const double* v = rec ? PanelDblOf(rec->TagAt(i)) : nullptr;
  return v ? *v : 0;
}

// The axis divided by its length; a zero axis stays zero.
Vec3<double> UnitOrZero(const Vec3<double>& a, double length) { return length > 0 ? a / length : Vec3<double>(); }

}  // namespace

st_FurnitureData::st_FurnitureData() {
  OPTIONS* o = options.object;
  tool = Own(new RectTool());
  if (Tag* mode = FurnitureModeTag()) tool->IniModeSize(*mode, false);
  if (Tag* size = Opt::OptTag(Opt::TAG_RECT_SIZE)) tool->SetSize(*size);
  ConnectToolDepth(*tool);
  lib = Own(new CShapeLibrary());
  const GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  lib->IniElemRootPathNotify(elements, g ? g->PresetPath() : "", SSlave<Cell>());
  // The options' library has to be in the table before index 0 can be selected; without options
  // the table gets no entry here.
  if (o) {
    lib->libTable.Add(&o->lib1172, 1);
    lib->ChangeLibIndex_LOCK(0, true);
  }
  // Comes last because it takes the library, which must already be set up.
  tool->ReadyRectTool(RectOptTag(RectObjOpt::TAG_ORIENT_HV), lib);
  test = 1;
}

BTool* st_FurnitureData::ToolM() { return tool; }

void st_FurnitureData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(0, 0, SnapLayers(), op);
  snap->ResetGeom();
  snap->AllocObjectTopo(false);
}

void st_FurnitureData::Compute(st_MeshEditOp* op) { BuildFurniture(*this, op); }

void st_FurnitureData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false, FurnitureOptions().i2448 != 0);
  // The helpers are drawn on each call, but the store's contents only once the tool is phased and
  // a scene exists.
  if (tool->IsPhased() && lw_scene.object) {
    LwWrap wrap(*lw_scene.object);
    elements->WriteMat(wrap);
  }
}

void BuildFurniture(st_FurnitureData& d, st_MeshEditOp*) {
  RectTool& t = *d.tool;
  const double tol = BuildTolerance();
  // Both sides must exceed the tolerance, so a rectangle that is still a point or a line places
  // nothing.
  if (SizeOf(t, RectToolSize::TAG_X) > tol && SizeOf(t, RectToolSize::TAG_Y) > tol && t.IsPhased() &&
      WrapLibShape(*d.lib) && lw_wrap.object) {
    d.elements->BuildBegin(*lw_wrap.object);
    CSys<double> T;
    if (t.CalcTransfCS(T, false)) {
      // Splits the frame into unit axes and a scale. With I = (2,0,0), J = (0,0.5,0) and K =
      // (0,0,1), the scale is (2, 0.5, 1) and the placing frame has three unit axes. The lengths
      // are taken from T before place is changed.
      const Vec3<double> scale(T.I.Length(), T.J.Length(), T.K.Length());
      CSys<double> place = T;
      place.I = UnitOrZero(T.I, scale.x);
      place.J = UnitOrZero(T.J, scale.y);
      place.K = UnitOrZero(T.K, scale.z);
      if (Shape3D* shape = LibShape3D(*d.lib)) {
        Polys mesh(*d.elements);
        // The last argument follows the panel's "Shape Instances" choice: 0 for polygons, 1 for
        // instances.
        shape->_TransfShape(mesh, place, scale, FurnitureOptions().i2040 != 0 ? 1 : 0);
        WritePlaced(*d.elements, mesh);
      }
    }
  }
  // Cleared even when nothing was placed, so an unfinished rectangle does not keep the request
  // pending.
  d.test = 0;
}

void EndFurniture(void* inst, int) {
  st_FurnitureData& d = FurnitureRec(inst);
  // Undoes ReadStores in reverse: the snap data goes before the store.
  d.snap->FreeSnapObj();
  d.elements->Reset(false);
  d.tool->Reset();
  SaveOptions(options, g_opt);
  d.test = 1;
}

int Activate_w_FurnitureTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_FurnitureData>(version, global, local, PanelFurniture);
  // Only end is replaced; the build reaches this tool through Compute.
  if (r == 0) static_cast<st_LWMeshEditTool*>(local)->end = EndFurniture;
  return r;
}

// ---------------------------------------------------------------- the numeric panel

namespace {

enum : unsigned long {
  ID_FURN_INSTANCES = 0x8647,
  ID_FURN_BASE_MODE = 0x8011,
  ID_FURN_CENTER = 0x8012,
  ID_FURN_WIDTH = 0x8013,
  ID_FURN_HEIGHT = 0x8014,
  ID_FURN_SHOW_DIM = 0x8017,
};

// The type names must agree with the pointers used by GetFurniture and SetFurniture: int for
// choices and booleans, double for distances, three doubles for the centre. The zero row ends the
// table.
constexpr st_XPControl kFurnitureRows[] = {
    {ID_FURN_INSTANCES, "Shape Instances", "iChoice"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
    {ID_FURN_BASE_MODE, "Base Mode", "iChoice"},
    {ID_FURN_CENTER, "Center", "distance3"},
    {ID_FURN_WIDTH, "Width", "distance"},
    {ID_FURN_HEIGHT, "Height", "distance"},
    {ID_FURN_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kFurnitureData = PanelRows(kFurnitureRows);

// An item's position is the value stored, so reordering these lists changes what saved settings
// mean.
const char* const kFurnitureInstanceItems[] = {"polygons", "instances", nullptr};
const char* const kFurnitureModeItems[] = {"Center", "Corner", "Rotate", nullptr};

// The tool is refreshed first, so the panel redraws from its updated values.
int AfterFurnitureSet(st_FurnitureData& d) {
  d.tool->Refresh();
  SaveOptions(options, g_opt);
  PanelViewRefresh(panelFurniture);
  return LwTool::PanelChanged(d);
}

}  // namespace

// Returns pointers to the values themselves, not copies, and null where a tag or record is
// missing. Ids not listed here go to the library browser.
void* GetFurniture(void* inst, unsigned long id) {
  st_FurnitureData& d = FurnitureRec(inst);
  RectTool& t = *d.tool;
  switch (id) {
    case ID_FURN_INSTANCES:
      return &FurnitureOptions().i2040;
    case ID_FURN_BASE_MODE:
      return PanelIntOf(FurnitureModeTag());
    case ID_FURN_CENTER: {
      return t.HndPanelPos(t.CenterHnd.object);
    }
    case ID_FURN_WIDTH:
    case ID_FURN_HEIGHT: {
      RectToolSize* rec = t.SizeRec();
      return rec ? PanelDblOf(rec->TagAt(id == ID_FURN_WIDTH ? RectToolSize::TAG_X : RectToolSize::TAG_Y)) : nullptr;
    }
    case ID_FURN_SHOW_DIM:
      return &FurnitureOptions().i2448;
    default:
      return LibBrowserGet(0, id);
  }
}

int SetFurniture(void* inst, unsigned long id, void* value) {
  st_FurnitureData& d = FurnitureRec(inst);
  RectTool& t = *d.tool;
  if (id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0]) {
    LibBrowserSet(0, id, value, &d);
    return AfterFurnitureSet(d);
  }
  // These read through value unchecked, so each use below sits behind a null test.
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    case ID_FURN_INSTANCES:
      if (value) FurnitureOptions().i2040 = intOf();
      break;
    case ID_FURN_BASE_MODE:
      if (value) t.ChangeMode(intOf());
      break;
    case ID_FURN_CENTER:
      // The panel shows the centre in UCS coordinates, so it is converted before the tool's origin
      // moves; a null value or a failed conversion leaves the origin alone.
      if (const double* w = value ? t.ConvHndPosUCStoLW(static_cast<const double*>(value)) : nullptr) {
        t.DirtyRecur();
        t.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
      }
      break;
    case ID_FURN_WIDTH:
      if (value) t.SizeDirtSynap().SetValDirt(RectToolSize::TAG_X, dblOf());
      break;
    case ID_FURN_HEIGHT:
      if (value) t.SizeDirtSynap().SetValDirt(RectToolSize::TAG_Y, dblOf());
      break;
    case ID_FURN_SHOW_DIM:
      if (value) FurnitureOptions().i2448 = intOf();
      break;
    default:
      return HS_XPRC_NONE;
  }
  return AfterFurnitureSet(d);
}

LWXPanelID PanelFurniture(void* inst) {
  st_FurnitureData& d = FurnitureRec(inst);
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // GetFurniture and SetFurniture pass the browser only slot 0, so this library must be there; the
  // other slots are cleared.
  glv.lib[0] = d.lib;
  glv.lib[1] = nullptr;
  glv.other[0] = glv.other[1] = nullptr;
  PanelHints hints;
  hints.Items(ID_FURN_INSTANCES, kFurnitureInstanceItems)
      .Items(ID_FURN_BASE_MODE, kFurnitureModeItems)
      .Hint(HS_XPH_MIN, ID_FURN_WIDTH, 0)
      .Hint(HS_XPH_MIN, ID_FURN_HEIGHT, 0);
  LibBrowserHints(hints, 0);
  hints.Divider(ID_FURN_INSTANCES).Divider(ID_FURN_HEIGHT);
  LWXPanelID panel = LwTool::MakePanel(kFurnitureRows, kFurnitureData, hints.End(), GetFurniture, SetFurniture);
  panelFurniture = panel;
  return panel;
}
