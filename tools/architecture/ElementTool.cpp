/*
 * Places a library shape on one point or stretches it between two, and writes it as polygons or as
 * an instance. Activation goes through the shared LwTool code, which calls back into the instance
 * to read the layers for snapping and to build. BuildElement takes the current shape, sets the
 * tool mode from its number of pivots, places it in a temporary mesh and writes that to the store.
 * The panel edits the same handles, library and options that the build reads. EndElement clears
 * the working state and saves what the next use should start from.
 */
#include "tools/architecture/ElementTool.h"

#include <cstdint>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/VectorTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"
#include "view/Hnd.h"
#include "view/Ucs.h"

// Null until PanelElement has run for the first time.
const st_LWXPanelFuncs* xpanfElement = nullptr;

bool WrapLibShape(BShapeLibrary& lib) {
  // The test for no files also protects the remainder below from a division by zero.
  if (!lib.cur || lib.files.count == 0) return false;
  // The index is written back, so callers see the wrapped one: index 7 with 5 files becomes 2.
  lib.cur->fileIndex %= lib.files.count;
  return lib.IsPresetValid(lib.cur->fileIndex);
}

Shape3D* LibShape3D(BShapeLibrary& lib) {
  int index = -1;
  // The cast gives null for any shape that is not a Shape3D, so callers must test the result.
  return dynamic_cast<Shape3D*>(lib.ShapeM(index));
}

void WritePlaced(Elements& store, Polys& mesh) {
  store.WritePolys(mesh.pols, mesh.uvMaps, nullptr);
  // Slots without an instance are passed over.
  for (int i = 0; i < mesh.insts.count; ++i)
    if (ShpInst* inst = mesh.insts.items[i]) store.WriteShpInst(*inst);
}

namespace {

st_ElementData& ElementRec(void* inst) { return *static_cast<st_ElementData*>(inst); }

OPTIONS& ElementOptions() {
  // Stands in when no options are loaded. It is static because GetElement gives out the address of
  // a field in it, which must outlive the call.
  static OPTIONS fallback{};
  return options.object ? *options.object : fallback;
}

}  // namespace

st_ElementData::st_ElementData() {
  OPTIONS* o = options.object;
  tool = Own(new VectorTool());
  // Mode 4 starts the tool with two handles; BuildElement drops to mode 0 when the shape needs
  // only one point.
  tool->PresetMode(4);
  lib = Own(new CShapeLibrary());
  const GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  // Without global options the preset path is an empty string.
  lib->IniElemRootPathNotify(elements, g ? g->PresetPath() : "", SSlave<Cell>());
  if (o) {
    // The option block has to be in the table before index 0 can be chosen. Without options
    // neither is done, and WrapLibShape guards the later uses of the library.
    lib->libTable.Add(&o->lib1140, 1);
    lib->ChangeLibIndex_LOCK(0, true);
  }
  tool->FocusOptTags();
  test = 1;
}

BTool* st_ElementData::ToolM() { return tool; }

// The store is read first, because the snap engine builds its objects from what the store holds.
void st_ElementData::ReadStores(st_MeshEditOp* op) {
  elements->AddLwMesh(0, 0, SnapLayers(), op);
  // The engine's read appends: without the reset it would hold what a kept edit removed.
  snap->ResetGeom();
  snap->AllocObjectTopo(false);
}

void st_ElementData::Compute(st_MeshEditOp* op) { BuildElement(*this, op); }

void st_ElementData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false);
  // Drawing can change the stored shape index too, as WrapLibShape writes the wrapped value back.
  if (WrapLibShape(*lib) && lw_scene.object) {
    LwWrap wrap(*lw_scene.object);
    elements->WriteMat(wrap);
  }
}

void BuildElement(st_ElementData& d, st_MeshEditOp*) {
  VectorTool& t = *d.tool;
  // Nothing is placed until the library names a shape that loads and the tool is phased, but test
  // is cleared all the same.
  if (WrapLibShape(*d.lib) && t.IsPhased()) {
    t.Refresh();
    // A temporary mesh on the tool's own store: the shape is complete in it before WritePlaced
    // sends it on.
    Polys mesh(*d.elements);
    if (Shape3D* shape = LibShape3D(*d.lib)) {
      const Ucs* work = t.WorkUcs();
      // Without a work plane the ground system is used. The handle positions go in as they are,
      // together with this frame, whereas ElementObj first converts them into its frame.
      const CSys<double> frame = work ? work->cs : Ucs::GroundCSys();
      const int mode = ElementOptions().i2040 == 1 ? 1 : 0;
      // A mode change may remake the handles: they are read after it.
      if (shape->pivots.count <= 1) {
        t.ChangeMode(0);
        if (const Hnd* pivot = t.pivotHnd.object) shape->_TransfElement1P(mesh, pivot->pos, frame, mode);
      } else if (shape->pivots.count == 2) {
        t.ChangeMode(4);
        const Hnd* pivot = t.pivotHnd.object;
        const Hnd* dir = t.dirHnd.object;
        // Start and end on the same spot give no direction, so the mesh stays empty and the write
        // below adds nothing.
        if (pivot && dir && t.Dist() > 0) shape->_TransfElement2P(mesh, pivot->pos, dir->pos, frame, mode);
      }
      WritePlaced(*d.elements, mesh);
    }
  }
  d.test = 0;
}

void EndElement(void* inst, int) {
  st_ElementData& d = ElementRec(inst);
  // The snap engine works over the store, so its objects go before the store is emptied.
  d.snap->FreeSnapObj();
  d.elements->Reset(false);
  d.tool->Reset();
  // The work plane is asked for after the reset and kept in the scene, where a later tool can find
  // it.
  if (const Ucs* u = d.tool->WorkUcs(); u && lw_scene.object) lw_scene.object->StoreUcs(*u);
  SaveOptions(options, g_opt);
  d.test = 1;
}

int Activate_w_ElementTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_ElementData>(version, global, local, PanelElement);
  // Set only after a successful activation, and after it, so that the shared end function is
  // replaced by this one.
  if (r == 0) static_cast<st_LWMeshEditTool*>(local)->end = EndElement;
  return r;
}

// ---------------------------------------------------------------- the numeric panel

namespace {

enum : unsigned long {
  ID_ELEM_INSTANCES = 0x8647,
  ID_ELEM_START = 0x8001,
  ID_ELEM_END = 0x8002,
};

// The library rows use slot 0 of the id tables, the slot that PanelElement fills with this tool's
// library. The null row ends the list.
constexpr st_XPControl kElementRows[] = {
    {ID_ELEM_INSTANCES, "Shape Instances", "iChoice"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
    {ID_ELEM_START, "Start Point", "distance3"},
    {ID_ELEM_END, "End Point", "distance3"},
    {0, nullptr, nullptr},
};

constexpr auto kElementData = PanelRows(kElementRows);

const char* const kElementInstanceItems[] = {"polygons", "instances", nullptr};

// Picks out the ids that the shared library browser handles, so SetElement can pass them on before
// its own cases.
bool IsLibBlockId(unsigned long id) {
  return id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0];
}

}  // namespace

void* GetElement(void* inst, unsigned long id) {
  st_ElementData& d = ElementRec(inst);
  switch (id) {
    case ID_ELEM_INSTANCES:
      return &ElementOptions().i2040;
    case ID_ELEM_START:
      return d.tool->HndPanelPos(d.tool->pivotHnd.object);
    case ID_ELEM_END:
      return d.tool->HndPanelPos(d.tool->dirHnd.object);
    default:
      // Every other id goes to the library browser, the library rows among them.
      return LibBrowserGet(0, id);
  }
}

int SetElement(void* inst, unsigned long id, void* value) {
  st_ElementData& d = ElementRec(inst);
  // Handled first because the browser takes the raw value, null included, while the cases below
  // test it.
  if (IsLibBlockId(id)) {
    LibBrowserSet(0, id, value, &d);
    return LwTool::PanelSet(inst);
  }
  VectorTool& t = *d.tool;
  switch (id) {
    case ID_ELEM_INSTANCES:
      // Stored without a range check; BuildElement takes 1 as instances and any other number as
      // polygons.
      if (value) ElementOptions().i2040 = *static_cast<const int*>(value);
      break;
    case ID_ELEM_START:
    case ID_ELEM_END:
      // The panel shows points in the work plane's coordinates, while the handles hold LightWave
      // ones. A null value or a failed conversion leaves the handle where it is.
      if (const double* w = value ? t.ConvHndPosUCStoLW(static_cast<const double*>(value)) : nullptr) {
        const Vec3<double> p(w[0], w[1], w[2]);
        if (id == ID_ELEM_START)
          t.ChangePivotHnd(p);
        else
          t.ChangeDirHnd(p);
      }
      break;
    default:
      return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelElement(void* inst) {
  st_ElementData& d = ElementRec(inst);
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // The browser finds its library through these shared slots. The ones this tool does not use are
  // cleared, so nothing of another tool's panel stays in them.
  glv.lib[0] = d.lib;
  glv.lib[1] = nullptr;
  glv.other[0] = glv.other[1] = nullptr;
  xpanfElement = glv.xpanel;
  PanelHints hints;
  hints.Items(ID_ELEM_INSTANCES, kElementInstanceItems);
  LibBrowserHints(hints, 0);
  hints.Divider(ID_ELEM_INSTANCES);
  return LwTool::MakePanel(kElementRows, kElementData, hints.End(), GetElement, SetElement);
}
