/*
 * Runs three tools that turn layer geometry into library shapes, written once as templates over D
 * = 1, 2 or 3. Activate installs the callbacks; Build reads the layer into the record's snap
 * engine, Draw makes a temporary shape from that engine, and Btn_addLIB makes one again and hands
 * it to the library. Button callbacks receive no record, so PanelAddLib leaves it for them in
 * lib1d_ref, lib2d_ref or lib3d_ref. 3D also needs a viewport in the scene's event, which Down
 * stores at a press; without one, neither drawing nor adding makes a shape.
 */
#include "tools/library/AddToLib.h"

#include <array>
#include <type_traits>

#include "document/GObj.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "hostsdk/meshedit.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape1D2D.h"
#include "tools/library/Shape3D.h"
#include "view/LwViewport.h"

st_LIB1D* lib1d_ref = nullptr;
st_LIB2D* lib2d_ref = nullptr;
st_LIB3D* lib3d_ref = nullptr;

namespace addtolib_detail {

template <int D>
st_LIBND<D>*& Ref() {
  if constexpr (D == 1)
    return lib1d_ref;
  else if constexpr (D == 2)
    return lib2d_ref;
  else
    return lib3d_ref;
}

template <int D>
st_LIBND<D>& Of(void* inst) {
  return *static_cast<st_LIBND<D>*>(inst);
}

// Row 0 serves 1D, row 1 both 2D and 3D. A null ends each list, and shapeType is an index into it,
// so Freeform is 1.
const char* const kShapeTypes[2][3] = {{"Aligned", "Freeform", nullptr}, {"Single", "Multiple", nullptr}};

template <int D>
const char* const* ShapeTypeItems() {
  return kShapeTypes[D == 1 ? 0 : 1];
}

const st_LWXPanelFuncs* XPanel() { return HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL); }

// The viewport of the scene's current event; null before a press in a viewport.
Viewport* EventViewport() {
  LwScene* s = lw_scene.object;
  return s ? s->event.view.Obj() : nullptr;
}

}  // namespace addtolib_detail

st_LIB_OPTIONS* AddLibRecord(int dimension) {
  OPTIONS* o = options.object;
  if (!o) return nullptr;
  return dimension == 1 ? &o->lib880 : dimension == 2 ? &o->lib912 : &o->lib944;
}

const char* ShapeLibraryRoot() {
  const GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  const char* r = g ? g->PresetPath() : nullptr;
  return r ? r : "";
}

void ApplyLayerMaterials(LwElements& store, GObj& object) {
  DynamicArray<int> material, second;
  store.ReadMat(material, second);
  const auto apply = [&](Polys& polys) {
    for (int i = 0; i < polys.pols.count; ++i) {
      Pol* p = polys.pols.items[i];
      // An elem outside the material list leaves the polygon untouched. A polygon that has taken
      // its surface gets elem -1 and fails this test next time, so Build can call this after every
      // pass without mapping anything twice.
      if (!p || p->elem < 0 || p->elem >= material.count) continue;
      p->mat = material.items[p->elem];
      p->spare = -1;
      p->elem = -1;
    }
  };
  apply(object.polys);
  for (int v = 0; v < object.volumes.objects.count; ++v)
    if (CutEdg* c = object.volumes.objects.items[v]) apply(*c);
}

void ShowLibraryChoice(LWXPanelID panel, CShapeLibrary& lib, bool dirToo) {
  const st_LWXPanelFuncs* xp = addtolib_detail::XPanel();
  if (!panel || !xp) return;
  st_LIB_OPTIONS* r = lib.cur;
  if (xp->formSet) {
    // Keeps an index past the end from being shown: with three files, 0 to 2 are passed on and 3
    // becomes null.
    xp->formSet(panel, LIB_SHAPE_ID[0], r && r->fileIndex < lib.files.count ? &r->fileIndex : nullptr);
    if (dirToo) xp->formSet(panel, LIB_DIR_ID[0], r && r->dirIndex < lib.dirs.count ? &r->dirIndex : nullptr);
  }
  if (xp->viewRefresh) xp->viewRefresh(panel);
}

template <int D>
st_LIBND<D>::st_LIBND() {
  library = Own(new CShapeLibrary());
  library->IniElemRootPathNotify(elements, ShapeLibraryRoot(), SSlave<Cell>());
  if (st_LIB_OPTIONS* r = AddLibRecord(D)) library->libTable.Add(r, 1);
  library->ChangeLibIndex_LOCK(0, true);
  test = 1;
}

template <int D>
st_LIBND<D>::~st_LIBND() {
  // Clears the slot only while it still names this record; a panel opened later on another
  // instance may hold it, and its buttons must keep working.
  if (addtolib_detail::Ref<D>() == this) addtolib_detail::Ref<D>() = nullptr;
}

template class st_LIBND<1>;
template class st_LIBND<2>;
template class st_LIBND<3>;

namespace addtolib_detail {

template <int D>
using ShapeOf = std::conditional_t<D == 1, Shape1D, Shape2D>;

template <int D>
int ShapeType() {
  const st_LIB_OPTIONS* r = AddLibRecord(D);
  return r ? r->shapeType : 0;
}

template <int D>
e_LibType LibTypeOf() {
  const st_LIB_OPTIONS* r = AddLibRecord(D);
  // Without a record the type follows the dimension: 0 for 1D, 1 for 2D, 2 for 3D.
  return e_LibType(r ? r->libType : D - 1);
}

// The 3D shape the next press makes, at the cursor given; true when made.
bool MakeShape3D(st_LIB3D& d, Shape3D& shape, int* cursor, CSys<double>& placed, const Viewport& view) {
  // Draw and Btn_addLIB both come through here, so preview and added shape are made the same way.
  // The settings stay at their defaults, as no marking tool supplies them here, and the shape type
  // goes with a kind of -1.
  Shape3dSettings settings;
  return shape.CreateFromScene(ShapeLibraryRoot(), d.snap, cursor, ShapeType<3>(), -1, placed, view.viewCs, settings,
                               true);
}

template <int D>
void Draw(void* inst, st_LWWireDrawAccess* access) {
  st_LIBND<D>& d = Of<D>(inst);
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  if constexpr (D == 3) {
    if (const Viewport* view = EventViewport()) {
      Shape3D shape(*d.elements, LibTypeOf<3>());
      // A copy, so that redrawing cannot move the record's cursor, which Btn_addLIB uses for the
      // shape it adds.
      int cursor = d.cursor;
      CSys<double> placed;
      if (MakeShape3D(d, shape, &cursor, placed, *view)) shape.drawShapeViewport(&vp, placed);
    }
  } else {
    ShapeOf<D> shape(*d.elements, LibTypeOf<D>());
    shape.drawShapeViewport(&vp, ShapeType<D>(), d.snap, &d.cursor);
  }
  d.redraw = 0;
}

template <int D>
int Down(void* inst, st_LWToolEvent* event) {
  // 1D and 2D take nothing from a press, since their shapes are made without a viewport. 3D stores
  // the event in the scene, where EventViewport finds it, and raises test and redraw so that the
  // preview follows.
  if constexpr (D == 3) {
    st_LIB3D& d = Of<3>(inst);
    LwScene* s = lw_scene.object;
    if (s && event) {
      LwViewport& vp = LwTool::DownViewport();
      vp.RefreshDown(event);
      s->event.Down(event, &vp);
    }
    d.test = 1;
    d.redraw = 1;
  }
  return 1;
}

template <int D>
const char* Build(void* inst, st_MeshEditOp* op) {
  st_LIBND<D>& d = Of<D>(inst);
  if (op && op->state) {
    // 1D rereads the layer at every build, 2D and 3D only when CheckDirty reports a change.
    // Topology is allocated after AddLwMesh, because it is built on the geometry read there.
    if (D == 1 || d.elements->CheckDirty()) {
      d.elements->AddLwMesh(1, 0, 0, op);
      if constexpr (D == 3) {
        d.snap->AllocObjectTopo(true);
        d.snap->AllocVolumesUV(true, false);
      } else {
        d.snap->AllocObjectTopo(false);
      }
    }
    if constexpr (D == 3) ApplyLayerMaterials(*d.elements, *d.snap);
  }
  // A null op or state skips the reading but still clears test, which End, the add button and a 3D
  // press set to 1 again.
  d.test = 0;
  return nullptr;
}

template <int D>
void End(void* inst, int) {
  st_LIBND<D>& d = Of<D>(inst);
  d.snap->ResetGeom();
  d.elements->Reset(true);
  d.test = 1;
}

template <int D>
int Activate(int version, HostGlobalFunc global, void* local) {
  // The record's engine is no snap of the scene's: the scene keeps the one it had.
  LwScene* s = lw_scene.object;
  SSlave<CSnap> before;
  if (s) before = s->snap;
  const int r = ActivateLwTool<st_LIBND<D>>(version, global, local, PanelAddLib<D>);
  if (r != 0) return r;
  if (s) s->snap = before;
  auto& rec = *static_cast<st_LWMeshEditTool*>(local);
  rec.build = Build<D>;
  rec.end = End<D>;
  if (st_LWToolFuncs* f = rec.tools) {
    f->draw = Draw<D>;
    f->down = Down<D>;
    // The null entries leave the tool without handles to count, place or drag; it answers through
    // draw and down.
    f->count = nullptr;
    f->handle = nullptr;
    f->adjust = nullptr;
    f->event = nullptr;
  }
  return 0;
}

}  // namespace addtolib_detail

int Activate_w_lib1d(int version, HostGlobalFunc global, void* local, void*) {
  return addtolib_detail::Activate<1>(version, global, local);
}
int Activate_w_lib2d(int version, HostGlobalFunc global, void* local, void*) {
  return addtolib_detail::Activate<2>(version, global, local);
}
int Activate_w_lib3d(int version, HostGlobalFunc global, void* local, void*) {
  return addtolib_detail::Activate<3>(version, global, local);
}

// ---- the numeric panel ----

namespace addtolib_detail {

// "add shape", "Shape Type", then the browser block with "rename shape" (2D, 3D), "delete shape",
// "create library" and "delete library" among its rows; an all-zero row ends them.
template <int D, class Row>
const Row* Rows() {
  constexpr bool controls = std::is_same_v<Row, st_XPControl>;
  static const auto rows = [] {
    // Sized for the longest case: 2D and 3D fill ten rows plus the zero row, 1D nine plus the zero
    // row, so another row needs a larger array. The table is static, one for each D and row type,
    // which keeps the returned pointer valid after the call.
    std::array<Row, 11> r{};
    const char* button = controls ? "vButton" : "integer";
    const Row* block;
    if constexpr (controls)
      block = LibBrowserControls(0);
    else
      block = LibBrowserData(0);
    int n = 0;
    r[n++] = Row{ADDLIB_ADD_ID, "add shape", button};
    r[n++] = Row{ADDLIB_SHAPE_TYPE_ID, "Shape Type", controls ? "iChoice" : "integer"};
    r[n++] = block[0];
    if constexpr (!controls) r[n - 1].dataType = "dThumbnail";
    r[n++] = block[1];
    if (D != 1) r[n++] = Row{ADDLIB_RENAME_ID, "rename shape", button};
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

}  // namespace addtolib_detail

template <int D>
LWXPanelID PanelAddLib(void* inst) {
  using namespace addtolib_detail;
  st_LIBND<D>& d = Of<D>(inst);
  // From here the buttons of this D act on this record; making a panel for another instance moves
  // them to that one.
  Ref<D>() = &d;
  PanelHints hints;
  hints.Button(ADDLIB_ADD_ID, &Btn_addLIB<D>)
      .Button(ADDLIB_DEL_ID, &Btn_delLIB<D>)
      .Button(ADDLIB_NEWLIB_ID, &Btn_newlibLIB<D>)
      .Button(ADDLIB_DELLIB_ID, &Btn_dellibLIB<D>);
  LibBrowserHints(hints, 0);
  if (D == 3) hints.Hint(HS_XPH_CHOICESTYLE, ADDLIB_SHAPE_TYPE_ID, 1);
  hints.Items(ADDLIB_SHAPE_TYPE_ID, ShapeTypeItems<D>())
      .Divider(ADDLIB_SHAPE_TYPE_ID)
      .Divider(ADDLIB_DEL_ID)
      .Divider(ADDLIB_DELLIB_ID);
  glv.xpanel = XPanel();
  // Set before MakePanel, so the browser callbacks, called with index 0 to match this slot, have
  // their library from the start.
  glv.lib[0] = d.library;
  glv.other[0] = glv.other[1] = nullptr;
  d.panel = LwTool::MakePanel(Rows<D, st_XPControl>(), Rows<D, st_XPData>(), hints.End(), GetAddLibPanel<D>,
                              SetAddLibPanel<D>);
  return d.panel;
}

template <int D>
void* GetAddLibPanel(void*, unsigned long id) {
  if (id == ADDLIB_SHAPE_TYPE_ID) {
    st_LIB_OPTIONS* r = AddLibRecord(D);
    // Gives the address of the record's own field, so the panel reads the stored value and not a
    // copy.
    return r ? &r->shapeType : nullptr;
  }
  return LibBrowserGet(0, id);
}

template <int D>
int SetAddLibPanel(void* inst, unsigned long id, void* value) {
  st_LIBND<D>& d = addtolib_detail::Of<D>(inst);
  if (id != ADDLIB_SHAPE_TYPE_ID) return LibBrowserSet(0, id, value, &d);
  st_LIB_OPTIONS* r = AddLibRecord(D);
  // A null value or a missing record changes nothing, but PanelSet still runs.
  if (const int* v = static_cast<const int*>(value); v && r) r->shapeType = *v;
  return LwTool::PanelSet(&d);
}

template <int D>
void Btn_addLIB(LWXPanelID, int) {
  using namespace addtolib_detail;
  st_LIBND<D>* d = Ref<D>();
  if (!d) return;
  // 3D: a press with a viewport shows the choice; 1D, 2D: a shape made shows it.
  bool show = false;
  OldLibFile* made = nullptr;
  if constexpr (D == 3) {
    const Viewport* view = EventViewport();
    show = view != nullptr;
    if (view) {
      auto* shape = new Shape3D(*d->elements, LibTypeOf<3>());
      CSys<double> placed;
      made = shape;
      if (!MakeShape3D(*d, *shape, &d->cursor, placed, *view)) {
        delete shape;
        made = nullptr;
      }
    }
  } else {
    auto* shape = new ShapeOf<D>(*d->elements, LibTypeOf<D>());
    made = shape;
    if (!shape->CreateShape(d->snap, &d->cursor, ShapeType<D>())) {
      delete shape;
      made = nullptr;
    }
    show = made != nullptr;
  }
  // A true result means the library has kept the shape; otherwise it still belongs to this
  // function and is deleted. A shape that could not be made was deleted above and made reset to
  // null, so it never gets here.
  if (made && !d->library->movePreset_LOCK(nullptr, made)) delete made;
  if (show) ShowLibraryChoice(d->panel, *d->library, false);
  d->test = 1;
  d->redraw = 1;
}

template <int D>
void Btn_delLIB(LWXPanelID, int) {
  st_LIBND<D>* d = addtolib_detail::Ref<D>();
  if (!d) return;
  // Deleting a shape leaves the folder choice alone, so only the file index is shown again.
  d->library->delPreset_LOCK();
  ShowLibraryChoice(d->panel, *d->library, false);
}

template <int D>
void Btn_newlibLIB(LWXPanelID, int) {
  st_LIBND<D>* d = addtolib_detail::Ref<D>();
  if (!d) return;
  // A new folder can change both the folder and the file index, so both are shown again.
  d->library->AddLibDir_LOCK();
  ShowLibraryChoice(d->panel, *d->library, true);
}

template <int D>
void Btn_dellibLIB(LWXPanelID, int) {
  st_LIBND<D>* d = addtolib_detail::Ref<D>();
  if (!d) return;
  d->library->DelLibDir_LOCK();
  ShowLibraryChoice(d->panel, *d->library, true);
}

// The header only declares these templates, so each is instantiated here for every D; one left out
// would fail to link when another unit uses it.
#define KELBO_ADDLIB_INSTANCES(D)                                       \
  template LWXPanelID PanelAddLib<D>(void*);                            \
  template void* GetAddLibPanel<D>(void*, unsigned long);               \
  template int SetAddLibPanel<D>(void*, unsigned long, void*);          \
  template void Btn_addLIB<D>(LWXPanelID, int);                         \
  template void Btn_delLIB<D>(LWXPanelID, int);                         \
  template void Btn_newlibLIB<D>(LWXPanelID, int);                      \
  template void Btn_dellibLIB<D>(LWXPanelID, int);
KELBO_ADDLIB_INSTANCES(1)
KELBO_ADDLIB_INSTANCES(2)
KELBO_ADDLIB_INSTANCES(3)
#undef KELBO_ADDLIB_INSTANCES
