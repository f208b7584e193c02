/*
 * Holds the settings of a shingle object, moves them to and from presets, builds its geometry and
 * describes its panel. The state is eight part switches, each followed by the library view of its
 * shape, a connector list and a parameter cell. ExportShinglePreset gathers these into a preset
 * and ImportShinglePreset spreads one back over them. Refresh first settles whether a picked
 * preset file or the edited settings win, then empties the geometry and has AllocShingles lay it
 * anew through a temporary ShingleRoof. The panel reaches the same tags by path, so tag numbers,
 * row order and path names have to agree.
 */
#include "tools/roofs/ShinglesObj.h"

#include <cfloat>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "document/Wrap.h"
#include "host/LwSysIO.h"
#include "host/panel/PanStrItems.h"
#include "math/CSys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/FloorObj.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/library/Lib.h"
#include "tools/library/LibOpt.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/AutoRoofObj.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShingleRoof.h"
#include "tools/roofs/ShinglesPreset.h"

// ---------------------------------------------------------------- the messages

#define KELBO_SHINGLES_MESSAGE_DEF(Class) \
  Class::~Class() {}                      \
  KELBO_CELL_KEYS_DEF(Class, Cell)
// These types differ only in their keys, and Processing tells them apart by SKEY. A new message
// needs a line here and a branch there.
KELBO_SHINGLES_MESSAGE_DEF(ShinglesObj_NewPreset)
KELBO_SHINGLES_MESSAGE_DEF(ShinglesObj_SavePreset)
KELBO_SHINGLES_MESSAGE_DEF(ShinglesObj_DeletePreset)
KELBO_SHINGLES_MESSAGE_DEF(ShinglesObj_NewLib)
KELBO_SHINGLES_MESSAGE_DEF(ShinglesObj_DeleteLib)
KELBO_SHINGLES_MESSAGE_DEF(ShinglesObj_AddConnector)
KELBO_SHINGLES_MESSAGE_DEF(ShinglesObj_DeleteConnector)
#undef KELBO_SHINGLES_MESSAGE_DEF

namespace shingles_obj_detail {

// The shingle part kinds each part view offers, in part order.
struct PartKinds {
  // sub2 is -1 for a part that takes a single kind.
  int sub, sub2;
};
// The index is the part number, so the order must follow that of the switch and view tags. Part 1
// takes kinds 1 and 8, while part 3 takes kind 6 alone. Kind 10 has no row because connectors go
// to a list and have no switch.
constexpr PartKinds kPartKinds[ShinglesObj::PART_COUNT] = {{0, -1}, {1, 8},  {2, 9},  {6, -1},
                                                           {7, -1}, {3, -1}, {4, -1}, {5, -1}};
constexpr int kShingleShapes = 7;  // the library type of shingle shapes
constexpr int kShinglePresets = 10;
// A part kind, unrelated to the library type above that happens to have the same value.
constexpr int kConnectorKind = 10;

// The part (0 … 7) whose switch a shape of kind k turns on; -1 for none.
int PartOfKind(int k) {
  // Kind 8 gives part 1 and kind 6 gives part 3. Kind 10 matches no row and gives -1, so the
  // import has to test for connectors separately.
  for (int i = 0; i < ShinglesObj::PART_COUNT; ++i)
    if (k == kPartKinds[i].sub || k == kPartKinds[i].sub2) return i;
  return -1;
}

// A library type folded into 0 … 10.
e_LibType FoldedType(int t) { return e_LibType(((t % 11) + 11) % 11); }

// The library a view tag browses: its type and the part kinds it offers; type -1 for a tag that
// is no view.
struct ViewKind {
  int type, sub, sub2;
};
constexpr ViewKind ViewKindOf(int tag) {
  using S = ShinglesObj;
  if (tag == S::TAG_PRESET_LIB) return {kShinglePresets, -1, -1};
  if (tag == S::TAG_CONNECTOR_SHAPE_LIB) return {kShingleShapes, kConnectorKind, -1};
  // From TAG_SHINGLE on, switches sit at even offsets and their views at odd ones. Offset 5 is a
  // view, and 5 / 2 = 2 is its part, which offers kinds 2 and 9. Inserting a single tag in this
  // range would break the pairing.
  if (tag >= S::TAG_SHINGLE && tag <= S::TAG_TOP_END_LIB && (tag - S::TAG_SHINGLE) % 2 == 1) {
    const PartKinds& k = kPartKinds[(tag - S::TAG_SHINGLE) / 2];
    return {kShingleShapes, k.sub, k.sub2};
  }
  return {-1, -1, -1};
}

void SetKind(LibTypeView& v, const ViewKind& k) {
  // Writes the three values without calling Dirty itself; DefaultView marks the object's tag after
  // it.
  v.LOptM().LTypeM().value = k.type;
  *v.TagAt(LibView::TAG_SUBTYPE)->IntM() = k.sub;
  *v.TagAt(LibView::TAG_SUBTYPE2)->IntM() = k.sub2;
}

// The maker of the view at tag.
template <int Tag>
Cell* ViewRow() {
  // A row holds a plain function that takes no arguments, so the tag comes in as a template
  // argument and each view row gets a maker of its own.
  auto* v = new LibTypeView();
  SetKind(*v, ViewKindOf(Tag));
  return v;
}

// The view at tag back at its creation values, marked, then at the view's own defaults; its type stays.
void DefaultView(ShinglesObj& obj, int tag) {
  LibTypeView* v = obj.View(tag);
  if (!v) return;
  const ViewKind k = ViewKindOf(tag);
  SetKind(*v, k);
  obj.TagAt(tag)->Dirty();
  v->DefaultTags();
  // Only the type is written again; the two subtypes stay as DefaultTags leaves them.
  v->LOptM().LTypeM().value = k.type;
}

// The views are kept rows: the class's DefaultTags gives them back their kinds.
constexpr s_TagRow kRows[] = {
    {"ObjPortAxis", ROW_NODE, &RowCellOf<PortAxisOpt>, 0, false},
    {"PresetLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_PRESET_LIB>, 0, false},
    {"Shingle", ROW_BOOL, &BoolCell::Create, 0, false},
    {"ShingleLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_SHINGLE_LIB>, 0, false},
    {"Left", ROW_BOOL, &BoolCell::Create, 0, false},
    {"LeftLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_LEFT_LIB>, 0, false},
    {"Right", ROW_BOOL, &BoolCell::Create, 0, false},
    {"RightLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_RIGHT_LIB>, 0, false},
    {"Slope", ROW_BOOL, &BoolCell::Create, 0, false},
    {"SlopeLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_SLOPE_LIB>, 0, false},
    {"SlopeEnd", ROW_BOOL, &BoolCell::Create, 0, false},
    {"SlopeEndLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_SLOPE_END_LIB>, 0, false},
    {"Top", ROW_BOOL, &BoolCell::Create, 0, false},
    {"TopLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_TOP_LIB>, 0, false},
    {"TopStart", ROW_BOOL, &BoolCell::Create, 0, false},
    {"TopStartLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_TOP_START_LIB>, 0, false},
    {"TopEnd", ROW_BOOL, &BoolCell::Create, 0, false},
    {"TopEndLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_TOP_END_LIB>, 0, false},
    {"ConnectorShapeLib", ROW_KEEP, &ViewRow<ShinglesObj::TAG_CONNECTOR_SHAPE_LIB>, 0, false},
    {"ConnectorList", ROW_KEEP, &RowCellOf<LibOptContCell>, 0, false},
    {"ConnectorListAct", ROW_KEEP, &IntCell::Create, 0, false},
    {"Param", ROW_NODE, &RowCellOf<ShinglesPresetCell>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};

// The rows start at TAG_OBJ_PORT_AXIS, so a tag of a base class would index before the table.
// There is no range check: pass only tags that have a row here.
constexpr const char* TagName(int tag) { return kRows[tag - ShinglesObj::TAG_OBJ_PORT_AXIS].name; }

// Marks the tag even when the switch already has the wanted value. A tag that is absent or holds
// no BoolCell is left alone.
void SetFlag(ShinglesObj& obj, int tag, bool on) {
  Tag* t = obj.TagAt(tag);
  if (BoolCell* b = t ? TagValueAs<BoolCell>(t) : nullptr) {
    t->Dirty();
    b->value = on;
  }
}

// The view's reference replaced by a copy of from, its tag marked first.
void ChooseInView(LibTypeView& view, const LibOpt& from) {
  view.TagAt(LibTypeView::TAG_LOPT)->Dirty();
  view.LOptM().Copy(from);
}

// An absent tag counts as unchanged.
bool IsTagDirty(const HCell& node, int tag) {
  const Tag* t = node.TagAt(tag);
  return t && t->IsDirty();
}

// The position in this table is the entry number that AllocLegacyTag receives, so the order
// matters. Entry 0 is left to Choice, and the rest are built by this class.
const s_LegacyTagDesc kShinglesLegacy[ShinglesObj::LEGACY_COUNT] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"LeftRightSwitch", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"SlopeSwitch", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"TopSwitch", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"ShingleEnabled", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"ShingleShapeLib", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"LeftEnabled", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"LeftShapeLib", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"RightEnabled", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"RightShapeLib", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"SlopeEnabled", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"SlopeShapeLib", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"SlopeEndEnabled", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"SlopeEndShapeLib", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"TopEnabled", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"TopShapeLib", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"TopStartEnabled", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"TopStartShapeLib", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"TopEndEnabled", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"TopEndShapeLib", IntCell::SKEY, ShinglesObj::LEGACY_VERSION},
    {"Pan", ObjPanel::SKEY, ShinglesObj::LEGACY_VERSION},
};

// Binds the rows to tag numbers from TAG_OBJ_PORT_AXIS on. Allocation, lookup, defaults and legacy
// tags all work from this one table.
constexpr s_TagRows kTags = TagRowsAfter<ShinglesObj::TAG_OBJ_PORT_AXIS, ShinglesObj::TAG_COUNT>(
    kRows, kShinglesLegacy, ShinglesObj::LEGACY_COUNT);

}  // namespace shingles_obj_detail

// ---------------------------------------------------------------- the object

ShinglesObj::ShinglesObj() { ShinglesObj::AllocTags(); }
ShinglesObj::~ShinglesObj() {}

KELBO_CELL_KEYS_DEF(ShinglesObj, GObj)

KELBO_TAG_ROWS_OBJ_ALLOC_DEF(ShinglesObj, LwGObj, shingles_obj_detail::kTags)

void ShinglesObj::DefaultTags() {
  using namespace shingles_obj_detail;
  // From the last row to the first, each view in its turn.
  for (int tag = TAG_COUNT - 1; tag >= kTags.first; --tag) {
    if (ViewKindOf(tag).type >= 0)
      DefaultView(*this, tag);
    else
      DefaultTagRow(*this, kTags, tag);
  }
  LwGObj::DefaultTags();
}

KELBO_TAG_ROWS_OBJ_FIND_DEF(ShinglesObj, LwGObj, shingles_obj_detail::kTags)

void ShinglesObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  using namespace shingles_obj_detail;
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // Emptied before the range check, so an unknown entry leaves an empty holder and not the tag of
  // an earlier call.
  holder.ResetObj();
  if (entry < 1 || entry >= LEGACY_COUNT) return;
  const s_LegacyTagDesc& d = kShinglesLegacy[entry];
  // Just two value types are told apart. A table entry with any other key would get an IntCell, so
  // a new type needs its own case here.
  Cell* value = d.valueKey == ObjPanel::SKEY ? static_cast<Cell*>(new ObjPanel()) : new IntCell();
  holder.object = new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), 0, TagPath());
}

KELBO_TAG_ROWS_LEGACY_DEF(ShinglesObj, shingles_obj_detail::kTags)

ec_Suggest ShinglesObj::CalcSuggestSelMethod() { return ec_Suggest(AutoParentMode("PickAutoParent")); }

bool ShinglesObj::IsSuggestValid(SSlave<Wrap>& candidate) {
  return IsAutoParentValid("PickAutoParent", candidate.Obj());
}

void ShinglesObj::Draw(Viewport& viewport, Scene& scene) { GObj::Draw(viewport, scene); }

HCell* ShinglesObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

bool ShinglesObj::CalcObjCSys(CSys<double>& out) {
  // The object adds no placement of its own; its system is the parent's.
  out = ParentCSys();
  return true;
}

void ShinglesObj::Write() {
  WritePrimObjGeometry(*this);
  GObj::Write();
}

void ShinglesObj::IniObj() {
  GObj::IniObj();
  // Ties the ground axis and the preset reference to the program's options. When an option is
  // absent, that setting is simply left unconnected, and the panel below is still set up.
  if (Opt* opt = g_opt.object) {
    if (GlobalOpt* g = opt->Global())
      if (Tag* pick = g->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS))
        TagAt(TAG_OBJ_PORT_AXIS)->ConnectOptRecur(*pick);
    int scratch = 0;
    Tag* libOpt = Opt::OptTag(Opt::StatTagFind910("ShinglesLibOpt", scratch));
    if (LibTypeView* v = PresetLib(); v && libOpt) v->TagAt(LibTypeView::TAG_LOPT)->ConnectOptRecur(*libOpt);
  }
  IniAutoParentPanel(*this, TagValueAs<NumPanel>(*this, TAG_PAN), ShinglesObj_GetNumPanel());
}

// A missing switch reads as off, so the export skips that part.
bool ShinglesObj::PartOn(int i) const {
  const BoolCell* b = TagValueAs<BoolCell>(*this, PartFlagTag(i));
  return b && b->value;
}

LibTypeView* ShinglesObj::View(int tag) const { return TagValueAs<LibTypeView>(*this, tag); }
LibOptContCell* ShinglesObj::ConnectorList() const {
  return TagValueAs<LibOptContCell>(*this, TAG_CONNECTOR_LIST);
}
ShinglesPresetCell* ShinglesObj::Param() const { return TagValueAs<ShinglesPresetCell>(*this, TAG_PARAM); }

int ShinglesObj::PortAxis() const {
  const HCell* axis = TagValueAs<HCell>(*this, TAG_OBJ_PORT_AXIS);
  const Tag* a = axis ? axis->TagAt(0) : nullptr;
  // Without an axis cell the ground axis falls back to code 1.
  return a ? a->Int() : 1;
}

// ---------------------------------------------------------------- messages and presets

SSlave<Cell> ShinglesObj::Processing(const Cell& message) {
  // Messages handled here return an empty result; an unknown key goes on to Choice.
  const unsigned long long key = message.CellSKey();
  LibTypeView* presets = PresetLib();
  if (key == ShinglesObj_NewPreset::SKEY) {
    NewPreset();
  } else if (key == ShinglesObj_SavePreset::SKEY) {
    SavePreset();
  } else if (key == ShinglesObj_DeletePreset::SKEY) {
    // Marking the tag makes Refresh look into the preset reference. Whether anything is imported
    // then depends on the directory and file tags inside it.
    TagAt(TAG_PRESET_LIB)->Dirty();
    if (presets) presets->DelFile();
  } else if (key == ShinglesObj_NewLib::SKEY) {
    TagAt(TAG_PRESET_LIB)->Dirty();
    // A null name from the dialog creates no directory.
    if (const char* name = sys.ObjDefer()->GetStringDialog(nullptr); name && presets) presets->NewDir(name);
  } else if (key == ShinglesObj_DeleteLib::SKEY) {
    TagAt(TAG_PRESET_LIB)->Dirty();
    if (presets) presets->DelDir();
  } else if (key == ShinglesObj_AddConnector::SKEY) {
    AddConnector();
  } else if (key == ShinglesObj_DeleteConnector::SKEY) {
    DeleteConnector();
  } else {
    return Choice::Processing(message);
  }
  return SSlave<Cell>();
}

void ShinglesObj::NewPreset() {
  using namespace shingles_obj_detail;
  // Clears the switches, connectors and parameters. The part views keep their chosen shapes, so
  // switching a part on again brings back its last one.
  for (int i = 0; i < PART_COUNT; ++i) SetFlag(*this, PartFlagTag(i), false);
  if (LibOptContCell* list = ConnectorList()) {
    TagAt(TAG_CONNECTOR_LIST)->Dirty();
    list->value.Reset();
  }
  ParamDefault();
  // Keeps Refresh from importing over the new state when only the preset directory changes.
  unsavedPreset = true;
}

void ShinglesObj::SavePreset() {
  LibTypeView* presets = PresetLib();
  if (!presets) return;
  ShinglesPreset preset;
  ExportShinglePreset(preset);
  // The flag drops only after a successful save; a failed one leaves the settings protected as
  // unsaved.
  if (presets->SaveFile(preset)) unsavedPreset = false;
}

void ShinglesObj::AddConnector() {
  LibTypeView* view = View(TAG_CONNECTOR_SHAPE_LIB);
  LibOptContCell* list = ConnectorList();
  if (!view || !list || !view->LOptM().IsFile()) return;
  TagAt(TAG_CONNECTOR_LIST)->Dirty();
  // The list owns a copy, so browsing on in the view does not alter the entry. The new entry
  // becomes the active one: with two in the list before, the active number is now 2.
  list->value.AddOwned(view->LOptM().Clone(), 1);
  *TagAt(TAG_CONNECTOR_LIST_ACT)->IntDirt() = list->value.count - 1;
}

void ShinglesObj::DeleteConnector() {
  LibOptContCell* list = ConnectorList();
  Tag* act = TagAt(TAG_CONNECTOR_LIST_ACT);
  if (!list || !act) return;
  const int i = act->Int();
  if (i < 0 || i >= list->value.count) return;
  TagAt(TAG_CONNECTOR_LIST)->Dirty();
  // The number itself stays, but it now names the following entry, so it is marked as changed.
  // After the last of three is deleted it is still 2 with a count of 2, which ConnectorSelected
  // treats as no selection.
  act->Dirty();
  DynamicArray<int> gone;
  gone.Add(i, 1);
  list->value.Delete(gone);
}

void ShinglesObj::ExportShinglePreset(ShinglesPreset& preset) {
  using namespace shingles_obj_detail;
  // Switched-on parts come first in part order, then the connectors. The entries carry no part
  // number; the import finds the part again from the kind of the shape each file holds.
  preset.Reset();
  for (int i = 0; i < PART_COUNT; ++i) {
    if (!PartOn(i)) continue;
    const LibTypeView* v = View(PartViewTag(i));
    const LibOpt* o = v ? v->LOptP() : nullptr;
    const char* dir = o && o->Dir().Text() ? o->Dir().Text() : "";
    const char* file = o && o->File().Text() ? o->File().Text() : "";
    // A part without a reference still gets an entry, with empty names and type 10, since -1 folds
    // to (-1 + 11) % 11 = 10.
    preset.toolList.AddOwned(new PFile(dir, file, FoldedType(o ? int(o->LType()) : -1)), 16);
  }
  if (const LibOptContCell* list = ConnectorList()) {
    for (int i = 0; i < list->value.count; ++i) {
      const LibOpt* o = list->value.items[i];
      if (!o) continue;
      preset.toolList.AddOwned(new PFile(o->Dir().Text() ? o->Dir().Text() : "",
                                         o->File().Text() ? o->File().Text() : "", e_LibType(kShingleShapes)),
                               16);
    }
  }
  if (const ShinglesPresetCell* p = Param()) p->Export(preset);
}

void ShinglesObj::ImportShinglePreset(const ShinglesPreset* preset) {
  using namespace shingles_obj_detail;
  if (!preset) return;
  LibOptContCell* list = ConnectorList();
  Tag* act = TagAt(TAG_CONNECTOR_LIST_ACT);
  // All switches go off first, so a part the preset does not mention ends up off instead of
  // keeping its earlier state.
  for (int i = 0; i < PART_COUNT; ++i) SetFlag(*this, PartFlagTag(i), false);
  if (act) *act->IntDirt() = 0;
  if (list) {
    TagAt(TAG_CONNECTOR_LIST)->Dirty();
    list->value.Reset();
  }
  for (int e = 0; e < preset->toolList.count; ++e) {
    const PFile* entry = preset->toolList.items[e];
    if (!entry) continue;
    LibOpt opt(FoldedType(int(entry->type)), entry->directory, entry->name);
    const Shape3D* shape = FindShape(opt);
    // An entry whose shape is not found is dropped, and its part stays off unless another entry
    // turns it on.
    if (!shape) continue;
    const int k = shape->partKind;
    const int part = PartOfKind(k);
    // When several entries belong to one part, the last wins: kinds 1 and 8 both land in part 1,
    // and the later reference replaces the earlier.
    if (part >= 0) {
      if (LibTypeView* v = View(PartViewTag(part))) ChooseInView(*v, opt);
      SetFlag(*this, PartFlagTag(part), true);
    } else if (k == kConnectorKind) {
      if (LibTypeView* v = View(TAG_CONNECTOR_SHAPE_LIB)) ChooseInView(*v, opt);
      // After an import the first connector is the active one, while the connector view shows the
      // last one added.
      if (act) *act->IntM() = 0;
      if (list) {
        TagAt(TAG_CONNECTOR_LIST)->Dirty();
        list->value.AddOwned(opt.Clone(), 4);
      }
    }
  }
  if (ShinglesPresetCell* p = Param()) {
    TagAt(TAG_PARAM)->Dirty();
    p->Import(*preset);
  }
}

Shape3D* ShinglesObj::FindShape(LibOpt& ref) {
  if (!g_lib.object || !LibOpt::IsNameText(ref.File())) return nullptr;
  // Copied because the lookup takes ref by reference and may change its file name; the comparison
  // below needs the name that was asked for.
  const Path<char> wanted = ref.File();
  // The library falls back to the folder's first file; that is another shape.
  if (!g_lib.object->FindShapeDefer(ref, -1, -1) || !ref.File().IsEqual(wanted)) return nullptr;
  const LibFile* file = ref.fileLink.Obj();
  // Gives null both for a missing file and for a shape of another class, so callers need one test
  // only.
  return dynamic_cast<Shape3D*>(file ? file->ShapeP() : nullptr);
}

LibTypeView* ShinglesObj::PresetLibDirtSynap() {
  // Passes the change on to the cells connected to the preset tag. Without connections it just
  // returns the view.
  if (Tag* t = TagAt(TAG_PRESET_LIB); t && t->connections.object)
    t->connections.object->DirtyConnectedCells();
  return PresetLib();
}

void ShinglesObj::ParamDefault() {
  if (ShinglesPresetCell* p = Param()) p->DefaultTags();
}

// ---------------------------------------------------------------- refresh and build

void ShinglesObj::Refresh() {
  using namespace shingles_obj_detail;
  if (!IsDirty()) return;
  LibTypeView* presets = PresetLib();
  bool imported = false;
  if (presets && IsTagDirty(*this, TAG_PRESET_LIB)) {
    LibOpt& o = presets->LOptM();
    const bool d = IsTagDirty(o, LibOpt::TAG_DIR), f = IsTagDirty(o, LibOpt::TAG_FILE);
    // A newly picked file is imported even over unsaved edits. A changed directory alone is
    // imported only when there are none; otherwise just the view is refreshed and the edits stay.
    if (f || (d && !unsavedPreset)) {
      if (g_lib.object) g_lib.object->RefreshLibView(*presets, true, true);
      // Without a preset to read, imported stays false and the check for edits below still runs.
      if (ShinglesPreset* p = presets->PresetDeferMP()) {
        ImportShinglePreset(p);
        unsavedPreset = false;
        imported = true;
      }
    } else if (d && g_lib.object) {
      g_lib.object->RefreshLibView(*presets, true, false);
    }
  }
  // An import marks the switches and the parameters itself. Looking for edits after one would take
  // those marks for the user's and clear the file just chosen.
  if (!imported) {
    bool changed = IsTagDirty(*this, TAG_PARAM);
    for (int i = 0; i < PART_COUNT && !changed; ++i) {
      const LibTypeView* v = View(PartViewTag(i));
      const LibOpt* o = v ? v->LOptP() : nullptr;
      // For a part's shape only the file tag counts, so browsing directories in its view is not an
      // edit.
      changed = IsTagDirty(*this, PartFlagTag(i)) || (o && IsTagDirty(*o, LibOpt::TAG_FILE));
    }
    if (changed && presets) {
      unsavedPreset = true;
      LibOpt& o = presets->LOptM();
      // The settings no longer match the chosen file, so the name, index and link are cleared
      // together. The directory stays, ready for saving the edited preset.
      o.FileM().Reset();
      o.fileI = -1;
      o.fileLink = static_cast<const LibFile*>(nullptr);
      PresetLibDirtSynap();
    }
  }
  GObj::Refresh();
  Wrap* w = node.Obj();
  // Without a wrap there is no parent to take a roof from. The preset handling above has been done
  // by then, so the settings are still up to date.
  if (!w) return;
  RefreshSetSuggest(true);
  // The old shingles go first because the build appends to polys. If AllocShingles then finds no
  // parent volumes, the object stays empty.
  ResetGeom();
  AllocShingles(*w);
}

void ShinglesObj::AllocShingles(Wrap& w) {
  ShinglesPreset preset;
  ExportShinglePreset(preset);
  // Lives only for this build and serves to hold the volumes taken from the parent. The preset to
  // lay is passed to BuildShingles separately.
  ShingleRoof builder(*store);
  if (!w.CalcParent_nvol(builder, false, 2, 0)) return;
  const LibTypeView* presets = PresetLib();
  const LibOpt* o = presets ? presets->LOptP() : nullptr;
  // The node is named after the preset file. Once edits have cleared that file, the name is empty.
  w.SetNodeName(DynamicString<char>(o && o->File().Text() ? o->File().Text() : ""));
  CSys<double> ground, frame;
  ground.AllocPAxisLeft(GroundAxisCode(PortAxis()));
  // The ground axes are set up from the chosen axis and then expressed in the object's own system,
  // so slopes are measured against the ground even when the object is turned.
  w.GetPlatfObjCSys().CalcCSysWorldToCs(frame, ground);
  RoofShapes shapes(*this);
  builder.BuildShingles(polys, frame, preset, shapes, BUILD_TOL, nullptr);
}

// ---------------------------------------------------------------- the static panel

namespace shingles_obj_detail {

unsigned long long TagKey(int tag) {
  if (tag == ShinglesObj::TAG_OBJ_PORT_AXIS) return PortAxisOpt::SKEY;
  if (tag == ShinglesObj::TAG_CONNECTOR_LIST) return LibOptContCell::SKEY;
  if (tag == ShinglesObj::TAG_CONNECTOR_LIST_ACT) return IntCell::SKEY;
  if (tag == ShinglesObj::TAG_PARAM) return ShinglesPresetCell::SKEY;
  // Even offsets are switches, as in ViewKindOf. Whatever matches no test falls through to the
  // view key, so a row of another cell type needs a line of its own above.
  if (tag >= ShinglesObj::TAG_SHINGLE && tag <= ShinglesObj::TAG_TOP_END_LIB &&
      (tag - ShinglesObj::TAG_SHINGLE) % 2 == 0)
    return BoolCell::SKEY;
  return LibTypeView::SKEY;
}

// The tag is a template argument so that each path filler is a plain function whose address PathOf
// and the conditions can take.
template <int T>
void FillTag(TagPath& p) {
  FillPanelPath(p, "ShinglesObj", ShinglesObj::SKEY, {{T, TagName(T), TagKey(T)}});
}

// Two steps: the axis cell, then tag 0 inside it, the same tag that PortAxis reads.
void FillAxis(TagPath& p) {
  FillPanelPath(
      p, "ShinglesObj", ShinglesObj::SKEY,
      {{ShinglesObj::TAG_OBJ_PORT_AXIS, "ObjPortAxis", PortAxisOpt::SKEY}, {0, "PortAxis", IntCell::SKEY}});
}

template <int T>
void FillParam(TagPath& p) {
  // Indexed by the tags of ShinglesPresetCell, so the names must keep their order.
  static const char* const kParamNames[ShinglesPresetCell::TAG_COUNT] = {
      "Scaling",      "OverlayYFix",   "OverlayX",    "DriftX",     "OverhangX",    "OverlayY",
      "OverhangY",    "OverlayTop",    "OverhangTop", "OffsetTop",  "OverlaySlope", "OffsetSlope",
      "OverlayBarge", "OverhangBarge", "OffsetBarge", "InnerOffset"};
  // Relies on the switches being the lowest tags, up to TAG_OVERLAY_Y_FIX. The drift is a plain
  // number because it is a fraction; the others are distances.
  const unsigned long long key = T <= ShinglesPresetCell::TAG_OVERLAY_Y_FIX ? BoolCell::SKEY
                                 : T == ShinglesPresetCell::TAG_DRIFT_X     ? DblCell::SKEY
                                                                            : DistCell::SKEY;
  FillPanelPath(p, "ShinglesObj", ShinglesObj::SKEY,
                {{ShinglesObj::TAG_PARAM, "Param", ShinglesPresetCell::SKEY}, {T, kParamNames[T], key}});
}

// A path that ends at the object itself, which the message buttons use as their target.
void FillSelf(TagPath& p) {
  p.AddItem(ShinglesObj::SKEY, -1, 0, "ShinglesObj");
  p.SetStringPath("ShinglesObj", ShinglesObj::SKEY);
}

template <int T>
bool FlagOn(NumPanel& panel) {
  return IsPathNonZero(panel, &FillTag<T>);
}

bool ConnectorSelected(NumPanel& panel) {
  Cell& list = panel.TagPathToCell(&FillTag<ShinglesObj::TAG_CONNECTOR_LIST>);
  // The key is checked before the cast, so a cell of another type counts as an empty list. With a
  // count of 0 an active number of 0 fails the test below; with three entries 2 passes and 3 does
  // not.
  const int count =
      list.CellSKey() == LibOptContCell::SKEY ? static_cast<LibOptContCell&>(list).value.count : 0;
  return PathInt(panel, &FillTag<ShinglesObj::TAG_CONNECTOR_LIST_ACT>, count) < count;
}

// A part's preview, switch and view; the preview and view only while the switch is on.
template <int Flag>
void Part(NumPanel& panel, s_PanGenHelper& gen) {
  // Flag + 1 is the view that belongs to the switch, so this works only for the paired part tags.
  const TagPath view = PathOf(&FillTag<Flag + 1>);
  const char* name = TagName(Flag + 1);
  panel.AddGxControl(gen, view, name, When(&FlagOn<Flag>));
  // The switch has no condition: if it were hidden along with the view, a part that is off could
  // not be turned on again.
  panel.AddBoolControl(gen, PathOf(&FillTag<Flag>), "Enabled", ConditionWrapper());
  panel.AddLibViewControl(gen, view, name, When(&FlagOn<Flag>));
}

template <int T>
void Distance(NumPanel& panel, s_PanGenHelper& gen, const char* label) {
  // Negative values are allowed, so an overlay can also be set as a gap.
  panel.AddDblControl(gen, PathOf(&FillParam<T>), UNIT_TYPE_DIST, DblParamCell(0.0, -DBL_MAX, DBL_MAX), label,
                      ConditionWrapper());
}

}  // namespace shingles_obj_detail

void DescribeShinglesObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace shingles_obj_detail;
  using S = ShinglesObj;
  using P = ShinglesPresetCell;
  const ConditionWrapper always;
  AutoParentOpt::AddPanel_Choice(panel, gen);
  // Six choices, and the position of the chosen one is the axis code stored in the object.
  panel.AddComboControl(gen, PathOf(&FillAxis),
                        PanStrItems(6, portAxisName(0), portAxisName(1), portAxisName(2), portAxisName(3),
                                    portAxisName(4), portAxisName(5)),
                        "Ground Viewport", always);
  panel.AddGroup(gen, TagPath(), false, "Preset", true);
  panel.AddLibViewControl(gen, PathOf(&FillTag<S::TAG_PRESET_LIB>), "Preset", always);
  AddMessageBtn<ShinglesObj_NewPreset>(panel, gen, PathOf(&FillSelf), "New Preset", always);
  AddMessageBtn<ShinglesObj_SavePreset>(panel, gen, PathOf(&FillSelf), "Save Preset", always);
  AddMessageBtn<ShinglesObj_DeletePreset>(panel, gen, PathOf(&FillSelf), "Delete Preset", always);
  AddMessageBtn<ShinglesObj_NewLib>(panel, gen, PathOf(&FillSelf), "New Dir", always);
  AddMessageBtn<ShinglesObj_DeleteLib>(panel, gen, PathOf(&FillSelf), "Delete Dir", always);
  panel.AddGroup(gen, TagPath(), false, "Shingle", true);
  Part<S::TAG_SHINGLE>(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Left-Right", true);
  Part<S::TAG_LEFT>(panel, gen);
  Part<S::TAG_RIGHT>(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Slope shingles", true);
  Part<S::TAG_SLOPE>(panel, gen);
  Part<S::TAG_SLOPE_END>(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Ridge shingles", true);
  Part<S::TAG_TOP>(panel, gen);
  Part<S::TAG_TOP_START>(panel, gen);
  Part<S::TAG_TOP_END>(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Connector", true);
  const TagPath connector = PathOf(&FillTag<S::TAG_CONNECTOR_SHAPE_LIB>);
  panel.AddGxControl(gen, connector, "ConnectorShapeLib", When(&ConnectorSelected));
  // The choices are read from the connector list through its path, unlike the fixed strings of the
  // ground axis.
  panel.AddComboControl(gen, PathOf(&FillTag<S::TAG_CONNECTOR_LIST_ACT>),
                        PathOf(&FillTag<S::TAG_CONNECTOR_LIST>), "", always);
  AddMessageBtn<ShinglesObj_AddConnector>(panel, gen, PathOf(&FillSelf), "Add", always);
  AddMessageBtn<ShinglesObj_DeleteConnector>(panel, gen, PathOf(&FillSelf), "Delete", When(&ConnectorSelected));
  panel.AddLibViewControl(gen, connector, "ConnectorShapeLib", When(&ConnectorSelected));
  panel.AddGroup(gen, TagPath(), false, "Settings", true);
  panel.AddBoolControl(gen, PathOf(&FillParam<P::TAG_SCALING>), "Allow Shingle Scaling", always);
  panel.AddBoolControl(gen, PathOf(&FillParam<P::TAG_OVERLAY_Y_FIX>), "Fix Vert Overlay", always);
  Distance<P::TAG_OVERLAY_X>(panel, gen, "Horiz Overlay");
  // Unlike the distances, the drift is limited to 0 through 1.
  panel.AddDblControl(gen, PathOf(&FillParam<P::TAG_DRIFT_X>), UNIT_TYPE_FRACTION,
                      DblParamCell(0.0, 0.0, 1.0), "Horiz Drift", always);
  Distance<P::TAG_OVERHANG_X>(panel, gen, "Horiz Overhang");
  panel.AddSeparator(gen);
  Distance<P::TAG_OVERLAY_Y>(panel, gen, "Vert Overlay");
  Distance<P::TAG_OVERHANG_Y>(panel, gen, "Vert Overhang");
  panel.AddSeparator(gen);
  Distance<P::TAG_OVERLAY_TOP>(panel, gen, "Top Overlay");
  Distance<P::TAG_OVERHANG_TOP>(panel, gen, "Top Overhang");
  Distance<P::TAG_OFFSET_TOP>(panel, gen, "Top Offset");
  panel.AddSeparator(gen);
  Distance<P::TAG_OVERLAY_SLOPE>(panel, gen, "Slope Overlay");
  Distance<P::TAG_OFFSET_SLOPE>(panel, gen, "Slope Offset");
  panel.AddSeparator(gen);
  Distance<P::TAG_OVERLAY_BARGE>(panel, gen, "Barge Overlay");
  Distance<P::TAG_OVERHANG_BARGE>(panel, gen, "Barge Overhang");
  Distance<P::TAG_OFFSET_BARGE>(panel, gen, "Barge Offset");
  panel.AddSeparator(gen);
  Distance<P::TAG_INNER_OFFSET>(panel, gen, "Inner Offset");
}

LightWavePanel_ShinglesObj::LightWavePanel_ShinglesObj() {
  s_PanGenHelper gen(*this);
  DescribeShinglesObjPanel(*this, gen);
}

LightWavePanel_ShinglesObj::~LightWavePanel_ShinglesObj() {}

namespace shingles_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_ShinglesObj s_panel_ShinglesObj;
}  // namespace shingles_obj_detail

// One panel serves all shingle objects; IniObj passes it on when it sets up an object's own panel
// cell.
NumPanel& ShinglesObj_GetNumPanel() { return shingles_obj_detail::s_panel_ShinglesObj; }
