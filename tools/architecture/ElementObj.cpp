/*
 * Keeps a library element as a document object: a vector tool gives the place, a library view
 * gives the shape, and the object holds the resulting mesh. IniObj ties the library tag to the
 * options, presets the tool and prepares the panel. After a change, Refresh empties the geometry
 * and AllocElement fills it again from the current handles and shape; Write then hands it to the
 * store. The panel layout is described once in a static panel that each object's own panel is
 * initialised from.
 */
#include "tools/architecture/ElementObj.h"

#include "cells/EnumCells.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "mesh/Material.h"
#include "nurbs/edits/EditOpt.h"
#include "options/Opt.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/VectorTool.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "view/Hnd.h"
#include "view/Ucs.h"

namespace element_obj_rows {

// The position in this list is the entry number that AllocLegacyTag receives: 0 is handed on to
// Choice, 1 is the old panel. Reordering the rows would read old data into the wrong tag.
const s_LegacyTagDesc kElementObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, ElementObj::LEGACY_VERSION},
};
// Must equal the number of rows above, since the tag table is given the bare pointer and this
// count.
constexpr int kElementObjLegacyCount = 2;

// The defaults are the class's own: "Lib" takes the element library's type before its own
// defaults, and "ShapeInstances", made unset, is set to polygons.
constexpr s_TagRow kRows[] = {
    {"VecT", ROW_NODE, &RowCellOf<VectorTool>, 0, false},
    {"Lib", ROW_NODE, &RowCellOf<LibTypeView>, 0, false},
    {"ShapeInstances", ROW_KEEP, &RowCellOf<ec_PolInst>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
// The four rows take the indexes from TAG_VEC_T on, 2 to 5, which ends just below TAG_COUNT, 6.
// Indexes 0 and 1 belong to the base class.
constexpr s_TagRows kTags =
    TagRowsAfter<ElementObj::TAG_VEC_T, ElementObj::TAG_COUNT>(kRows, kElementObjLegacy, kElementObjLegacyCount);

}  // namespace element_obj_rows

namespace {

// p expressed in frame: its offset from the origin along each axis.
Vec3<double> InFrame(const Vec3<double>& p, const CSys<double>& frame) {
  // The dot products are coordinates only if the axes are unit vectors at right angles. With the
  // origin at (1, 0, 0) and the world axes, the point (3, 2, 0) becomes (2, 2, 0).
  const Vec3<double> d = p - frame.O;
  return Vec3<double>(d.Dot(frame.I), d.Dot(frame.J), d.Dot(frame.K));
}

CSys<double> IdentityFrame() {
  CSys<double> f;
  f.I = Vec3<double>(1, 0, 0);
  f.J = Vec3<double>(0, 1, 0);
  f.K = Vec3<double>(0, 0, 1);
  f.O = Vec3<double>(0, 0, 0);
  return f;
}

}  // namespace

ElementObj::ElementObj() { ElementObj::AllocTags(); }
ElementObj::~ElementObj() {}

KELBO_CELL_KEYS_DEF(ElementObj, GObj)

SSlave<Cell> ElementObj::Processing(const Cell&) { return SSlave<Cell>(); }

void ElementObj::AllocTags() {
  // The base tags must fill indexes 0 and 1 before the rows go in behind them. The test keeps a
  // repeated call from making them twice.
  if (tags.count < TAG_VEC_T) GObj::AllocTags();
  AllocTagRows(*this, element_obj_rows::kTags);
}

void ElementObj::DefaultTags() {
  if (HCell* pan = TagValueAs<HCell>(*this, TAG_PAN)) pan->DefaultTags();
  if (int* v = TagAt(TAG_SHAPE_INSTANCES) ? TagAt(TAG_SHAPE_INSTANCES)->IntDirt() : nullptr) *v = 0;
  if (LibTypeView* lib = Lib()) {
    // The tag is marked changed only when the call reports that it set the type. It comes before
    // the library's own defaults, which depend on the type.
    if (TAG_CALL_INI<LibTypeView, ec_LibType::E>(lib, e_LibType(8))) TagAt(TAG_LIB)->Dirty();
    lib->DefaultTags();
  }
  if (HCell* tool = TagValueAs<HCell>(*this, TAG_VEC_T)) tool->DefaultTags();
  GObj::DefaultTags();
}

void ElementObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // Emptied first, so an entry this class does not know leaves the holder without an object.
  holder.ResetObj();
  if (entry != 1) return;
  const s_LegacyTagDesc& d = element_obj_rows::kElementObjLegacy[entry];
  holder.object =
      new LegacyTag(*this, d.changeVersion, DroppedPrimLegacyValue(d.name), DynamicString<char>(d.name), 0, TagPath());
}

KELBO_TAG_ROWS_LEGACY_DEF(ElementObj, element_obj_rows::kTags)

int ElementObj::StatTagFind1144(const char* name, int&) {
  // The object's own rows are searched first; only a name not found there goes to the base class.
  if (const int i = FindTagRow(element_obj_rows::kTags, name); i >= 0) return i;
  return LwGObj::StatTagFind(name);
}

VectorTool* ElementObj::VecT() const { return TagValueAs<VectorTool>(*this, TAG_VEC_T); }
LibTypeView* ElementObj::Lib() const { return TagValueAs<LibTypeView>(*this, TAG_LIB); }
const BTool* ElementObj::Tool() const { return VecT(); }
BTool* ElementObj::ToolM() { return VecT(); }
HCell* ElementObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

// The geometry has to be emptied before AllocElement, which adds to the polygon set. When the
// shape or the handles are not ready, the object therefore stays empty instead of showing its
// former mesh.
void ElementObj::Refresh() {
  if (!IsDirty()) return;
  GObj::Refresh();
  ResetGeom();
  AllocElement();
}

void ElementObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  if (VectorTool* t = VecT()) t->DrawHelpers(viewport, false);
}

void ElementObj::Write() {
  WritePrimObjGeometry(*this);
  GObj::Write();
}

void ElementObj::IniObj() {
  GObj::IniObj();
  LibTypeView* lib = Lib();
  int scratch = 0;
  // The option is looked up by name, and a negative index means there is none; the library view
  // then keeps its own settings.
  const int child = Opt::StatTagFind910("ElementLOpt", scratch);
  if (Tag* opt = child >= 0 ? Opt::OptTag(child) : nullptr)
    if (Tag* mine = lib ? lib->TagAt(LibTypeView::TAG_LOPT) : nullptr) mine->ConnectOptRecur(*opt);
  VectorTool* tool = VecT();
  if (!tool) return;
  // Mode 4 gives a start and an end handle. AllocElement may change it later, once it knows how
  // many pivots the shape has.
  tool->PresetMode(4);
  IniPrimObjPanel(*this, TAG_PAN, *tool, true, ElementObj_GetNumPanel());
}

void ElementObj::AllocElement() {
  VectorTool* t = VecT();
  LibTypeView* lib = Lib();
  if (!t || !lib) return;
  Shape3D* shape = dynamic_cast<Shape3D*>(lib->ShapeDeferMP());
  CSys<double> F;
  // The order counts: the shape is tested before it is used, and CalcToolCSys fills F, which
  // everything below reads.
  if (!shape || !t->CalcToolCSys(F) || !shape->IsPresetValid() || !t->IsPhased()) return;
  const Hnd* pivot = t->pivotHnd.object;
  const Vec3<double> S = pivot ? InFrame(pivot->pos, F) : Vec3<double>();
  // The handle positions are already turned into coordinates of F, so the shape is placed in a
  // plain frame; passing F here would apply it twice.
  const CSys<double> identity = IdentityFrame();
  if (Wrap* w = node.Obj()) {
    // The node takes the name of the library file, or an empty name without one, even when the
    // handles then allow no placement.
    const LibOpt* ref = lib->LOptP();
    w->SetNodeName(DynamicString<char>(ref && ref->File().Text() ? ref->File().Text() : ""));
  }
  const Tag* inst = TagAt(TAG_SHAPE_INSTANCES);
  // Only 1 asks for a shape instance; a missing tag or another number gives polygons.
  const int mode = inst && inst->Int() == 1 ? 1 : 0;
  // Covers the whole polygon set, which is right only because Refresh emptied it and all polygons
  // in it come from this shape.
  auto remap = [&] { shape->RemapToOwnMats(polys, Interval1D(0, polys.pols.count)); };
  // A shape of one pivot or none needs only a point, a shape of two is stretched between two
  // points. With three or more pivots nothing is placed.
  if (shape->pivots.count <= 1) {
    t->ChangeMode(0);
    if (t->IsPivot()) {
      shape->_TransfElement1P(polys, S, identity, mode);
      remap();
    }
  } else if (shape->pivots.count == 2) {
    if (t->ChangeMode(4)) t->Reset();
    // Both handles are read after the mode change, not taken from S, so the points belong to the
    // handles the tool now has. A distance of 0 gives no direction to stretch along, and nothing
    // is placed.
    const Hnd* dir = t->dirHnd.object;
    if (t->IsPivot() && dir && t->Dist() > 0) {
      shape->_TransfElement2P(polys, InFrame(t->pivotHnd.object->pos, F), InFrame(dir->pos, F), identity, mode);
      remap();
    }
  }
}

// ---- the panel description ----

void DescribeElementObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  Ucs::AddSnapPanel(panel, gen, true, true);
  panel.AddGroup(gen, TagPath(), false, "Element", true);
  // One path from the object to its library view serves both controls below, so the drawn view and
  // the chooser act on the same tag.
  TagPath lib;
  FillPanelPath(lib, "ElementObj", ElementObj::SKEY, {{ElementObj::TAG_LIB, "Lib", LibTypeView::SKEY}});
  panel.AddGxControl(gen, lib, "Lib", always);
  panel.AddLibViewControl(gen, lib, "Lib", always);
}

LightWavePanel_ElementObj::LightWavePanel_ElementObj() {
  s_PanGenHelper gen(*this);
  DescribeElementObjPanel(*this, gen);
}

LightWavePanel_ElementObj::~LightWavePanel_ElementObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_ElementObj s_panel_ElementObj;
}  // namespace

NumPanel& ElementObj_GetNumPanel() { return s_panel_ElementObj; }
