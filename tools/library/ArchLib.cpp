/*
 * Turns the layer's face polygons into a 3D library shape inside a mesh-edit tool and saves it
 * from the tool's panel. The mouse callbacks pass the event to the definition tool, ArchBuild
 * reloads the geometry when the layer has changed, and DrawMore rebuilds the shape from the tool's
 * markings at each draw. "add shape" makes the same shape again and hands it to the library. The
 * library index in the options picks the record and its sub-types. Button callbacks get no
 * instance, so they reach it through ArchLib_ref, which PanelArchLib has to set first.
 */
#include "tools/library/ArchLib.h"

#include <array>
#include <type_traits>

#include "document/GObj.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "hostsdk/meshedit.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/library/AddLibTool.h"
#include "tools/library/AddToLib.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/InstManager.h"
#include "tools/library/Shape3D.h"
#include "view/LwViewport.h"

st_ARCHLIB* ArchLib_ref = nullptr;

namespace archlib_detail {

// The position chosen here is stored as the library index, so the order must follow the library
// records. The null ends the list.
const char* const kLibTypes[] = {"Window", "Door", "Fence", "Column", "Shingle", "Element", "Furniture", nullptr};

// A view of one of the static name arrays below; names is null when count is 0.
struct SubTypes {
  int count;
  const char* const* names;
};
const char* const kWallNames[] = {"Front Wall", "Front-Back Wall"};
const char* const kShingleNames[] = {"Shingle", "Left",      "Right",      "Top",         "Top Start", "Top End",
                                     "Slope",   "Slope End", "Barge Left", "Barge Right", "Connect"};
const char* const kFurnitureNames[] = {"floor-base", "wall-base"};

// By library type 3 to 9; the element type's two unnamed sub-types are shown as none.
SubTypes SubTypesOf(int type) {
  // The counts are written by hand: change them together with the arrays, or get_subtype_name
  // reads past an end or hides a name.
  switch (type) {
    case 3:
    case 4:
      return {2, kWallNames};
    case 7:
      return {11, kShingleNames};
    case 9:
      return {2, kFurnitureNames};
    default:
      return {0, nullptr};
  }
}

// Folded at each read, so an index changed elsewhere still names a record; 0 without options.
int Current() {
  const OPTIONS* o = options.object;
  return o ? FoldLibIndex(o->i976) : 0;
}

// Answers -1 without a record, for which SubTypesOf gives no names.
int CurrentType() {
  const st_LIB_OPTIONS* r = ArchLibRecord(Current());
  return r ? r->libType : -1;
}

// The cast is unchecked: inst must be an st_ARCHLIB.
st_ARCHLIB& Of(void* inst) { return *static_cast<st_ARCHLIB*>(inst); }

// Null without a scene or when its last event holds no viewport; "add shape" then refuses to run.
Viewport* EventViewport() {
  LwScene* s = lw_scene.object;
  return s ? s->event.view.Obj() : nullptr;
}

// The shape the tool's markings make, placed by placed; report shows the failures.
bool MakeShape(st_ARCHLIB& d, Shape3D& shape, const CSys<double>& frame, CSys<double>& placed, bool report) {
  // Both the preview and "add shape" come through here, so the same markings give the same shape
  // on screen and on disk.
  return shape.CreateFromScene(ShapeLibraryRoot(), d.object, nullptr, 1, d.tool->partKind, placed, frame,
                               d.tool->settings, report);
}

// Sets test again after ArchBuild has cleared it, so a change to the markings is not lost.
void Marked(st_ARCHLIB& d, int redraw) {
  d.test = 1;
  d.redraw = redraw;
}

// ---- callbacks the road does not share ----

int ArchAdjust(void* inst, st_LWToolEvent* event, int) {
  st_ARCHLIB& d = Of(inst);
  if (LwScene* s = lw_scene.object; s && event) {
    // The scene's event is updated first because MouseMove reads it; the tool box follows once the
    // tool has its new state.
    s->event.Adjust(event);
    d.tool->MouseMove(s->event, *s);
    d.tool->Refresh();
    d.tool->RefreshToolBoxFromScene(d.object);
  }
  Marked(d, 3);
  return 0;
}

int ArchDown(void* inst, st_LWToolEvent* event) {
  st_ARCHLIB& d = Of(inst);
  if (LwScene* s = lw_scene.object; s && event) {
    LwViewport& vp = LwTool::DownViewport();
    // The viewport takes the press before the scene's event is tied to it, since MouseDown works
    // from that event.
    vp.RefreshDown(event);
    s->event.Down(event, &vp);
    d.tool->MouseDown(s->event, *s);
    d.tool->RefreshToolBoxFromScene(d.object);
  }
  Marked(d, 1);
  return 1;
}

void ArchUp(void* inst, st_LWToolEvent* event) {
  // The shared release runs first, so the redraw value set here is the one that stays.
  LwTool::Up(inst, event);
  Marked(Of(inst), 1);
}

void ArchEvent(void* inst, int code) {
  if (code < 0 || code > 2) return;
  st_ARCHLIB& d = Of(inst);
  d.tool->Reset();
  // Set after the reset, so the tool ends up laid out for the current library.
  d.tool->ChangeMode(Current());
  Marked(d, 3);
}

const char* ArchBuild(void* inst, st_MeshEditOp* op) {
  st_ARCHLIB& d = Of(inst);
  if (op && op->state) {
    // Both stores are refilled only when the layer has changed. The topology comes after them,
    // because object is built on model and snap on snapStore.
    if (d.model->CheckDirty()) {
      d.model->AddLwMesh(1, int(LW_FACE), 0, op);
      d.snapStore->AddLwMesh(0, 0, LwToolData::SnapLayers(), op);
      d.object->AllocObjectTopo(true);
      d.object->AllocVolumesUV(true, false);
      d.snap->AllocObjectTopo(true);
    }
    // Outside the dirty test, so materials are applied again even when the geometry was kept.
    ApplyLayerMaterials(*d.model, *d.object);
  }
  // The request is answered even without an operation; the null return reports no error.
  d.test = 0;
  return nullptr;
}

void ArchEnd(void* inst, int) {
  st_ARCHLIB& d = Of(inst);
  // The object and the snap stand on the two stores, so their geometry goes before the stores are
  // emptied.
  d.object->ResetGeom();
  d.snap->ResetGeom();
  d.model->Reset(true);
  d.snapStore->Reset(true);
  d.tool->Reset();
  SaveOptions(options, g_opt);
  d.test = 1;
}

}  // namespace archlib_detail

st_ARCHLIB::st_ARCHLIB() {
  using namespace archlib_detail;
  OPTIONS* o = options.object;
  model = Own(new LwElements());
  object = Own(new GObj(*model));
  snapStore = Own(new LwElements());
  // Static, so it outlives the constructor should the snap keep a reference to it.
  static SNAP_OPTIONS noSnap{};
  snap = Own(new CSnap(*snapStore, o ? o->snapOptions : noSnap));
  tool = Own(new AddLibTool());
  library = Own(new CShapeLibrary());
  // The root and the store come before ChangeLibIndex_LOCK below, whose folder scan needs the
  // root. The empty reference means nobody is told of loaded shapes.
  library->IniElemRootPathNotify(model, ShapeLibraryRoot(), SSlave<Cell>());
  for (int i = 0; i < kInstLibTypes; ++i)
    if (st_LIB_OPTIONS* r = ArchLibRecord(i)) library->libTable.Add(r, kInstLibTypes);
  // The index is read from the options file and shared with the Instance Manager: "Lib Type",
  // the library and the buttons must all see the record it names.
  if (o) o->i976 = FoldLibIndex(o->i976);
  library->ChangeLibIndex_LOCK(Current(), true);
  tool->shapeLib = library;
  tool->ChangeMode(Current());
  tool->FocusOptTags();
  test = 1;
}

st_ARCHLIB::~st_ARCHLIB() {
  // A panel made later by another instance keeps its slot; only this record's own entry is
  // cleared.
  if (ArchLib_ref == this) ArchLib_ref = nullptr;
}

BTool* st_ARCHLIB::ToolM() { return tool; }

void st_ARCHLIB::DrawMore(Viewport& vp) {
  tool->DrawHelpers(vp);
  CSys<double> frame;
  // The guides show at every stage, the shape only once the markings give a full coordinate
  // system.
  if (!tool->IsPhased() || !tool->CalcToolCSys(frame)) return;
  tool->RefreshToolCsys();
  // Built for this one draw and dropped at the end of it; only the button makes a shape that is
  // kept.
  Shape3D shape(*model, e_LibType(archlib_detail::CurrentType()));
  CSys<double> placed;
  if (archlib_detail::MakeShape(*this, shape, frame, placed, false)) shape.drawShapeViewport(&vp, placed);
}

int Activate_w_ArchLib(int version, HostGlobalFunc global, void* local, void*) {
  using namespace archlib_detail;
  // The shared activation fills the record first, so the replacements below are not overwritten;
  // its refusal is passed on unchanged.
  const int r = ActivateLwTool<st_ARCHLIB>(version, global, local, PanelArchLib);
  if (r != 0) return r;
  auto& rec = *static_cast<st_LWMeshEditTool*>(local);
  rec.build = ArchBuild;
  rec.end = ArchEnd;
  if (st_LWToolFuncs* f = rec.tools) {
    f->count = nullptr;
    f->adjust = ArchAdjust;
    f->down = ArchDown;
    f->up = ArchUp;
    f->event = ArchEvent;
  }
  return 0;
}

// ---- the numeric panel ----

namespace archlib_detail {

// One layout yields both the control table and the data table, so their ids and order cannot drift
// apart. Each table is built at its first use and stays valid afterwards.
template <class Row>
const Row* Rows() {
  constexpr bool controls = std::is_same_v<Row, st_XPControl>;
  static const auto rows = [] {
    // Ten rows and the closing empty one; a new row needs a larger size here.
    std::array<Row, 11> r{};
    const char* button = "vButton";
    const Row* block;
    if constexpr (controls)
      block = LibBrowserControls(0);
    else
      block = LibBrowserData(0);
    int n = 0;
    r[n++] = Row{ARCHLIB_TYPE_ID, "Lib Type", controls ? "iChoice" : "integer"};
    r[n++] = Row{ARCHLIB_SUBTYPE_ID, "Shape Type", controls ? "iPopChoice" : "integer"};
    r[n++] = Row{ADDLIB_ADD_ID, "add shape", button};
    r[n++] = block[0];
    // Only the data table needs this type in place of the one the browser block gives.
    if constexpr (!controls) r[n - 1].dataType = "dThumbnail";
    r[n++] = block[1];
    r[n++] = Row{ADDLIB_DEL_ID, "delete shape", button};
    r[n++] = block[2];
    r[n++] = Row{ADDLIB_NEWLIB_ID, "create library", button};
    r[n++] = Row{ADDLIB_DELLIB_ID, "delete library", button};
    r[n++] = block[3];
    r[n] = Row{0, nullptr, nullptr};
    return r;
  }();
  return rows.data();
}

}  // namespace archlib_detail

int get_subtype_count(void*) { return archlib_detail::SubTypesOf(archlib_detail::CurrentType()).count; }

// With library type 3, index 1 gives "Front-Back Wall" and index 2 gives null.
const char* get_subtype_name(void*, int index) {
  const archlib_detail::SubTypes t = archlib_detail::SubTypesOf(archlib_detail::CurrentType());
  return t.names && index >= 0 && index < t.count ? t.names[index] : nullptr;
}

LWXPanelID PanelArchLib(void* inst) {
  using namespace archlib_detail;
  st_ARCHLIB& d = Of(inst);
  ArchLib_ref = &d;
  PanelHints hints;
  hints.Button(ADDLIB_ADD_ID, &Btn_addARCHLIB)
      .Button(ADDLIB_DEL_ID, &Btn_delARCHLIB)
      .Button(ADDLIB_NEWLIB_ID, &Btn_newlibARCHLIB)
      .Button(ADDLIB_DELLIB_ID, &Btn_dellibARCHLIB);
  LibBrowserHints(hints, 0)
      .Hint(HS_XPH_CHOICESTYLE, ARCHLIB_TYPE_ID, 1)
      .Items(ARCHLIB_TYPE_ID, kLibTypes)
      .Popup(ARCHLIB_SUBTYPE_ID, &get_subtype_count, &get_subtype_name)
      .Divider(ARCHLIB_SUBTYPE_ID)
      .Divider(ADDLIB_ADD_ID)
      .Divider(ADDLIB_DEL_ID)
      .Divider(ADDLIB_DELLIB_ID);
  glv.xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // The browser rows use slot 0, so the library must be there before their values are read or set.
  glv.lib[0] = d.library;
  glv.other[0] = glv.other[1] = nullptr;
  d.panel = LwTool::MakePanel(Rows<st_XPControl>(), Rows<st_XPData>(), hints.End(), GetARCHLIBPanel, SetARCHLIBPanel);
  return d.panel;
}

// Answers the address of the live value, not a copy; ids other than the two type rows go to the
// browser.
void* GetARCHLIBPanel(void* inst, unsigned long id) {
  st_ARCHLIB& d = archlib_detail::Of(inst);
  if (id == ARCHLIB_TYPE_ID) return options.object ? &options.object->i976 : nullptr;
  if (id == ARCHLIB_SUBTYPE_ID) return &d.tool->partKind;
  return LibBrowserGet(0, id);
}

int SetARCHLIBPanel(void* inst, unsigned long id, void* value) {
  st_ARCHLIB& d = archlib_detail::Of(inst);
  if (id != ARCHLIB_TYPE_ID && id != ARCHLIB_SUBTYPE_ID) return LibBrowserSet(0, id, value, &d);
  const int* v = static_cast<const int*>(value);
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  if (v && id == ARCHLIB_TYPE_ID && options.object) {
    // The folded value is stored, so the tool and later readers of the options agree on one index.
    options.object->i976 = FoldLibIndex(*v);
    d.tool->ChangeMode(options.object->i976);
  } else if (v && id == ARCHLIB_SUBTYPE_ID) {
    d.tool->partKind = *v;
    d.tool->Refresh();
  }
  if (v && d.panel && xp && xp->viewRefresh) xp->viewRefresh(d.panel);
  // The tool was refreshed above where the value asks for it: no second refresh.
  SaveOptions(options, g_opt);
  return LwTool::PanelChanged(d);
}

void Btn_addARCHLIB(LWXPanelID, int) {
  using namespace archlib_detail;
  // Null until a panel is made and after its instance is gone.
  st_ARCHLIB* d = ArchLib_ref;
  if (!d) return;
  Marked(*d, 1);
  if (!d->tool->IsPhased() || !EventViewport()) {
    sys.ObjDefer()->MessageError("Tool is not active!", "Click into base viewport!");
    return;
  }
  // On the heap because the library keeps it after a successful save.
  auto* shape = new Shape3D(*d->model, e_LibType(CurrentType()));
  d->tool->Refresh();
  CSys<double> frame, placed;
  // Tested in this order: the frame, the shape made from it, then the save. The library owns the
  // shape only when the save answers true, so any failure deletes it here.
  if (!d->tool->CalcToolCSys(frame) || !MakeShape(*d, *shape, frame, placed, true) ||
      !d->library->movePreset_LOCK(nullptr, shape)) {
    delete shape;
    return;
  }
  ShowLibraryChoice(d->panel, *d->library, false);
}

void Btn_delARCHLIB(LWXPanelID, int) {
  if (st_ARCHLIB* d = ArchLib_ref) {
    d->library->delPreset_LOCK();
    // The last argument is false where only the files changed and true, as in the two handlers
    // below, where the folder list did.
    ShowLibraryChoice(d->panel, *d->library, false);
  }
}

void Btn_newlibARCHLIB(LWXPanelID, int) {
  if (st_ARCHLIB* d = ArchLib_ref) {
    d->library->AddLibDir_LOCK();
    ShowLibraryChoice(d->panel, *d->library, true);
  }
}

void Btn_dellibARCHLIB(LWXPanelID, int) {
  if (st_ARCHLIB* d = ArchLib_ref) {
    d->library->DelLibDir_LOCK();
    ShowLibraryChoice(d->panel, *d->library, true);
  }
}
