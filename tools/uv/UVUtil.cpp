/*
 * Keeps the choices shared by the UV utilities in step with the scene and the options, and frames
 * the mapping a derived class supplies. IniScene stores the scene, fills the lists of UV maps and
 * materials, then makes the choices fit them; Refresh repeats part of this for dirty tags. Panel
 * buttons send message cells to Processing. Modify opens a node's edit, calls ModifyUV and closes
 * the edit; ApplyMatIndex and RewriteMapped are the steps a mapping can use to write its polygons
 * back.
 */
#include "tools/uv/UVUtil.h"

#include <algorithm>
#include <cstring>

#include "cells/ListCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "host/LwSysIO.h"
#include "host/panel/NumPanel.h"
#include "mesh/Elements.h"
#include "mesh/Material.h"
#include "mesh/Polys.h"
#include "mesh/quad/QuadElem.h"
#include "options/Opt.h"
#include "tools/framework/CsTool.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

struct s_UvUtilTagRow {
  const char* name;
  Cell* (*create)();
  unsigned long long key;
};

Cell* NewUvUtilMaterial() { return new CMaterial(); }

// Rows stand in the order of UVUtil's TAG_ enum. Row 0 has no create function, so loops that make
// cells must start at 1. The material rows create a CMaterial but carry BMaterial's key, the type
// under which Material() reads them.
const s_UvUtilTagRow kUvUtilTags[UVUtil::TAG_COUNT] = {
    {"SetSuggest", nullptr, 0},  // Choice's, made by Choice
    {"UvMapPointer", &StringCell::Create, StringCell::SKEY},
    {"UvMaps", &StringContCell::Create, StringContCell::SKEY},
    {"Apply", &BoolCell::Create, BoolCell::SKEY},
    {"Only", &BoolCell::Create, BoolCell::SKEY},
    {"ApplyMat", &NewUvUtilMaterial, BMaterial::SKEY},
    {"OnlyMat", &NewUvUtilMaterial, BMaterial::SKEY},
    {"Materials", &MaterialsCell::Create, MaterialsCell::SKEY},
};

// The utility's tag i paired with the options' "UtilUV" tag, in link order.
const int kLinkedUvUtilTags[5] = {UVUtil::TAG_UV_MAP_POINTER, UVUtil::TAG_APPLY, UVUtil::TAG_ONLY,
                                  UVUtil::TAG_APPLY_MAT, UVUtil::TAG_ONLY_MAT};

// A null entry compares as empty text and so sorts first. The order is that of strcmp, by bytes:
// "Zinc" comes before "brick".
bool TextLess(const DynamicString<char>* a, const DynamicString<char>* b) {
  return std::strcmp(a ? a->Text() : "", b ? b->Text() : "") < 0;
}

// Looks at names alone, so materials of equal name may end up in either order.
bool MaterialLess(const CMaterial* a, const CMaterial* b) {
  return std::strcmp(a ? a->NameP() : "", b ? b->NameP() : "") < 0;
}

bool Listed(const Container<DynamicString<char>>& list, const char* name) {
  for (int i = 0; i < list.count; ++i)
    if (list.items[i] && std::strcmp(list.items[i]->Text(), name) == 0) return true;
  return false;
}

// Does not look for duplicates; callers ask Listed first. Adding "brick" to "1", "wood" gives "1",
// "brick", "wood", and the first entry is what RefreshUvMapPointer falls back on.
void AddSorted(Container<DynamicString<char>>& list, const char* name) {
  list.AddOwned(new DynamicString<char>(name), 8);
  std::sort(list.items, list.items + list.count, &TextLess);
}

// A path from the utility to its tag i.
TagPath UvUtilPath(int i) {
  // The item addresses the tag by index and key, the string path by names and keys. Both come from
  // one table row, so they cannot disagree.
  TagPath path;
  const s_UvUtilTagRow& row = kUvUtilTags[i];
  path.AddItem(UVUtil::SKEY, i, row.key, row.name);
  path.finalName = row.name;
  path.SetStringPath("UVUtil", UVUtil::SKEY, row.name, row.key);
  return path;
}

// The utility itself: where its buttons send their cells.
TagPath UvUtilSelf() {
  // Index -1 with key 0 stands for no tag, which leaves the utility as the target.
  TagPath path;
  path.AddItem(UVUtil::SKEY, -1, 0, "UVUtil");
  path.SetStringPath("UVUtil", UVUtil::SKEY);
  return path;
}

void FillApply(TagPath& path) { path.Copy(UvUtilPath(UVUtil::TAG_APPLY)); }
void FillOnly(TagPath& path) { path.Copy(UvUtilPath(UVUtil::TAG_ONLY)); }
// The conditions find the switch through the panel and a path, because AddUvMatPanel is static and
// has no utility to ask.
bool ApplyOn(NumPanel& panel) { return IsPathNonZero(panel, &FillApply); }
bool OnlyOn(NumPanel& panel) { return IsPathNonZero(panel, &FillOnly); }

// The message's class is all it says: Processing tells the buttons apart by its CellSKey.
void AddMessageButton(NumPanel& panel, s_PanGenHelper& gen, Cell* message, const char* label) {
  SObject<Cell> m;
  m.object = message;
  panel.AddBtnControl(gen, UvUtilSelf(), m, label, ConditionWrapper());
}

}  // namespace

// ---------------------------------------------------------------- the cell

UVUtil::UVUtil() {
  // The tags must exist before they can be linked. In the loop k is both the option's tag index
  // and the place in kLinkedUvUtilTags: k = 2 ties the options' "Only" to TAG_ONLY, which is 4
  // here. Without the options UVUtilOptTag gives null and the choice stays unlinked.
  UVUtil::AllocTags();
  for (int k = 0; k < 5; ++k) {
    Tag* mine = TagAt(kLinkedUvUtilTags[k]);
    Tag* opt = UVUtilOptTag(k);
    if (mine && opt) mine->ConnectOptRecur(*opt);
  }
}

UVUtil::~UVUtil() {}

unsigned long long UVUtil::BaseCellSKeyStat() { return Util::SKEY; }
unsigned long long UVUtil::BaseCellSKey() const { return Util::SKEY; }
unsigned long long UVUtil::CellSKey() const { return SKEY; }
const char* UVUtil::CellName() const { return "UVUtil"; }

void UVUtil::AllocTags() {
  if (tags.count == 0) Choice::AllocTags();
  // The seven choices are added only behind exactly one tag, which keeps their indexes equal to
  // the enum. A second call finds eight tags and adds nothing.
  if (tags.count != 1) return;
  for (int i = 1; i < TAG_COUNT; ++i) AddTag(kUvUtilTags[i].name, kUvUtilTags[i].create());
}

void UVUtil::DefaultTags() {
  // Only the two switches are reset here; the chosen map and materials stay as they are.
  for (int i : {TAG_ONLY, TAG_APPLY})
    if (BoolCell* b = TagValueAs<BoolCell>(*this, i)) {
      b->value = false;
      TagAt(i)->Dirty();
    }
  SetSuggestDefault();
}

int UVUtil::StatTagFind1150(const char* name) {
  // A null name ends the loop before its first comparison and gives -1.
  for (int i = 0; name && i < TAG_COUNT; ++i)
    if (std::strcmp(kUvUtilTags[i].name, name) == 0) return i;
  return -1;
}

bool UVUtil::Flag(int tag) const {
  // A missing tag, or one that holds no BoolCell, reads as off.
  const BoolCell* b = TagValueAs<BoolCell>(*this, tag);
  return b && b->value;
}

BMaterial* UVUtil::Material(int tag) const { return TagValueAs<BMaterial>(*this, tag); }

const char* UVUtil::UvMapName() const {
  const StringCell* s = TagValueAs<StringCell>(*this, TAG_UV_MAP_POINTER);
  // An empty choice gives empty text; the default name comes from Modify, which writes it into the
  // cell before asking here.
  return s && !s->value.IsEmpty() ? s->value.Text() : "";
}

// ---------------------------------------------------------------- the lists

void UVUtil::RefreshUvMaps() {
  // Names are only added, never removed, so one typed by the user, or one whose map has left the
  // scene, stays on offer.
  Scene* s = scene.Obj();
  StringContCell* maps = TagValueAs<StringContCell>(*this, TAG_UV_MAPS);
  if (!s || !maps) return;
  for (int i = 0; i < s->allNodes.count; ++i) {
    Wrap* node = s->allNodes.items[i] ? s->allNodes.items[i]->Obj() : nullptr;
    const QuadElem* in = node ? node->buff.ElemInDefer() : nullptr;
    for (int m = 0; in && m < in->inMaps.count; ++m) {
      const char* name = in->inMaps.items[m] ? in->inMaps.items[m]->name.Text() : "";
      if (*name && !Listed(maps->value, name)) AddSorted(maps->value, name);
    }
  }
}

void UVUtil::RefreshUvMapPointer() {
  StringCell* chosen = TagValueAs<StringCell>(*this, TAG_UV_MAP_POINTER);
  StringContCell* maps = TagValueAs<StringContCell>(*this, TAG_UV_MAPS);
  if (!chosen || !maps) return;
  const char* name = chosen->value.IsEmpty() ? "" : chosen->value.Text();
  if (Listed(maps->value, name)) return;
  // A name no map in the scene bears yet is put in the list so that it can be chosen there. An
  // empty choice takes the first entry, and stays empty when the list is empty too.
  if (*name) {
    AddSorted(maps->value, name);
  } else if (maps->value.count > 0 && maps->value.items[0]) {
    TagAt(TAG_UV_MAP_POINTER)->Dirty();
    chosen->value.SetString(maps->value.items[0]->Text());
  }
}

void UVUtil::RescanMaterials() {
  MaterialsCell* list = TagValueAs<MaterialsCell>(*this, TAG_MATERIALS);
  Scene* s = scene.Obj();
  if (!list || !s) return;
  // Emptied first, so materials that left the scene drop out, unlike the UV map names. Without a
  // scene the old list is kept.
  list->value.Reset();
  s->ScanMaterials(*list);
  std::sort(list->value.items, list->value.items + list->value.count, &MaterialLess);
}

void UVUtil::RefreshChosenMaterials() {
  const MaterialsCell* list = TagValueAs<MaterialsCell>(*this, TAG_MATERIALS);
  if (!list) return;
  for (int tag : {TAG_APPLY_MAT, TAG_ONLY_MAT}) {
    BMaterial* m = Material(tag);
    Tag* t = TagAt(tag);
    if (!m) continue;
    // With nothing to choose from, the choice is emptied, so ApplyMatIndex then finds no name and
    // returns -1.
    if (list->value.count == 0) {
      DirtyTagLinks(*t);
      m->Reset();
      continue;
    }
    const CMaterial* same = nullptr;
    // The search stops at the first entry of the same name; an unnamed choice matches none and
    // goes on to the fallback.
    for (int i = 0; !same && *m->NameP() && i < list->value.count; ++i)
      if (list->value.items[i] && std::strcmp(list->value.items[i]->NameP(), m->NameP()) == 0)
        same = list->value.items[i];
    if (same) {
      // The tag is marked only on a real difference, so a choice that already agrees with the list
      // causes no further refresh.
      if (!m->IsEqual(*same)) {
        static_cast<StringCell&>(*m) = *same;
        t->Dirty();
      }
      continue;
    }
    // The chosen name is gone or was empty: with "brick" and "wood" listed, a choice of "stone"
    // becomes "brick".
    const CMaterial* first = list->value.items[0];
    DirtyTagLinks(*t);
    if (first) {
      static_cast<StringCell&>(*m) = *first;
    } else {
      m->Reset();
    }
    t->Dirty();
  }
}

void UVUtil::IniScene(SSlave<Scene> s) {
  // The scene is stored first because both list steps read it. Each list is filled before its
  // choice is checked; checking the materials against a list not yet scanned would empty them. The
  // tags are used without a null test, so AllocTags must have made them all.
  scene = s;
  RefreshUvMaps();
  DirtyTagLinks(*TagAt(TAG_UV_MAPS));
  RefreshUvMapPointer();
  DirtyTagLinks(*TagAt(TAG_UV_MAP_POINTER));
  RescanMaterials();
  DirtyTagLinks(*TagAt(TAG_MATERIALS));
  RefreshChosenMaterials();
  DirtyTagLinks(*TagAt(TAG_APPLY_MAT));
  DirtyTagLinks(*TagAt(TAG_ONLY_MAT));
}

void UVUtil::Refresh() {
  if (IsDirty()) {
    if (Tag* t = TagAt(TAG_UV_MAPS); t && t->IsDirty()) {
      t->Refresh();
      RefreshUvMaps();
    }
    if (Tag* t = TagAt(TAG_UV_MAP_POINTER); t && t->IsDirty()) {
      t->Refresh();
      RefreshUvMapPointer();
    }
    Tag* apply = TagAt(TAG_APPLY_MAT);
    Tag* only = TagAt(TAG_ONLY_MAT);
    // One dirty material is enough to refresh both, as RefreshChosenMaterials goes over the two
    // together. The material list itself is not rescanned here; that happens in IniScene and on
    // the button's message.
    if (apply && only && (apply->IsDirty() || only->IsDirty())) {
      apply->Refresh();
      only->Refresh();
      RefreshChosenMaterials();
    }
  }
  Util::Refresh();
}

// ---------------------------------------------------------------- messages, edits, drawing

SSlave<Cell> UVUtil::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (key == UVUtil_RescanMaterials::SKEY) {
    RescanMaterials();
  } else if (key == UVUtil_NewUvMap::SKEY) {
    Tag* t = TagAt(TAG_UV_MAP_POINTER);
    StringCell* chosen = TagValueAs<StringCell>(t);
    LwSysIO* io = sys.ObjDefer();
    if (chosen) {
      t->Dirty();
      // Without a host or a typed text the name becomes empty, and the next RefreshUvMapPointer
      // replaces it with the first listed one.
      const char* typed = io ? io->GetStringDialog(nullptr) : nullptr;
      chosen->value.SetString(typed ? typed : "");
    }
  } else {
    Choice::Processing(message);
  }
  return SSlave<Cell>();
}

void UVUtil::Modify(Wrap& node, int, Scene&) {
  if (node.kind != 2 && node.kind != Wrap::KIND_KELBO) {
    ShowOneShotError(UV_UTIL_ERROR_TITLE, UV_UTIL_ERROR_TEXT);
    return;
  }
  // EndEditByUtil below is reached whether or not an object came back, so each opened edit is
  // closed.
  SSlave<GObj> object = node.buff.BeginEditByUtil(ModifyFlag());
  if (object.Obj()) {
    Tag* t = TagAt(TAG_UV_MAP_POINTER);
    StringCell* chosen = TagValueAs<StringCell>(t);
    // The default goes into the cell rather than straight to the mapping, so the choice shows the
    // name that is written. It must come before UvMapName is read.
    if (chosen && chosen->value.IsEmpty()) {
      t->Dirty();
      chosen->value.SetString(UV_UTIL_DEFAULT_MAP);
    }
    ModifyUV(object, node, UvMapName());
  }
  node.buff.EndEditByUtil();
}

void UVUtil::Draw(Viewport& viewport, Scene& s) {
  Util::Draw(viewport, s);
  for (int j = 0; j < outlines.count; ++j) {
    const VectorArray<Vec3<double>, double>* c = outlines.items[j];
    // The modulo closes the outline: with 4 points, k = 3 draws from point 3 back to point 0. An
    // empty outline draws nothing.
    for (int k = 0; c && k < c->count; ++k) viewport.DRAW_LINE(c->items[k], c->items[(k + 1) % c->count], 2);
  }
}

// ---------------------------------------------------------------- the panel block

void UVUtil::AddUvMatPanel(NumPanel& panel, s_PanGenHelper& gen, bool prefer) {
  const ConditionWrapper always;
  const TagPath materials = UvUtilPath(TAG_MATERIALS);
  panel.AddGroup(gen, TagPath(), true, "Materials", true);
  panel.AddBoolControl(gen, UvUtilPath(TAG_APPLY), "Apply", always);
  panel.AddComboControl(gen, UvUtilPath(TAG_APPLY_MAT), materials, "", ConditionWrapper(new FnCondition(&ApplyOn)));
  if (prefer) {
    panel.BeginHGroup(gen);
    panel.AddBoolControl(gen, UvUtilPath(TAG_ONLY), "Prefer", always);
    panel.AddComboControl(gen, UvUtilPath(TAG_ONLY_MAT), materials, "", ConditionWrapper(new FnCondition(&OnlyOn)));
    panel.EndHGroup(gen);
  } else {
    // The preferred material's two tags stay part of the panel even when their row is not shown.
    panel.AddHiddenDataControl(gen, UvUtilPath(TAG_ONLY));
    panel.AddHiddenDataControl(gen, UvUtilPath(TAG_ONLY_MAT));
  }
  AddMessageButton(panel, gen, new UVUtil_RescanMaterials(), "Rescan Materials");
  panel.AddSeparator(gen);
  panel.AddGroup(gen, TagPath(), true, "UV Maps", true);
  panel.AddComboControl(gen, UvUtilPath(TAG_UV_MAP_POINTER), UvUtilPath(TAG_UV_MAPS), "UV Map", always);
  AddMessageButton(panel, gen, new UVUtil_NewUvMap(), "Create UV Map");
  panel.AddSeparator(gen);
}

// ---------------------------------------------------------------- the messages

UVUtil_NewUvMap::~UVUtil_NewUvMap() {}
KELBO_CELL_KEYS_DEF(UVUtil_NewUvMap, Cell)
UVUtil_RescanMaterials::~UVUtil_RescanMaterials() {}
KELBO_CELL_KEYS_DEF(UVUtil_RescanMaterials, Cell)

void UVUtil::IniUtilPanel(CsTool* tool, NumPanel& description) {
  auto* pan = static_cast<NumPanel*>(PanelM());
  if (!pan) return;
  // The roots are registered before the rows are built from the description, since the rows' paths
  // start from them. The tool and its work plane are optional, and so are the options.
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  if (tool) {
    pan->AddTagsRootPath(*tool, ROOT_PATH_DATA);
    if (Ucs* work = tool->WorkUcs()) pan->AddTagsRootPath(*work, ROOT_PATH_DATA);
  }
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(description);
}

TagPath UVUtil::UvSizePath(int tag, const char* name, unsigned long long key) {
  TagPath path;
  path.AddItem(Opt::SKEY, Opt::TAG_UTIL_UV, UVUtilOpt::SKEY, "UtilUV");
  path.AddItem(UVUtilOpt::SKEY, UVUtilOpt::TAG_UV_SIZE, PopupUvSize::SKEY, "UvSize");
  // A negative tag stops at the popup itself, and name and key go unused. Otherwise a third step
  // leads into it, for example Opt, "UtilUV", "UvSize", "X".
  if (tag < 0) {
    path.finalName = "UvSize";
    path.SetStringPath("Opt", Opt::SKEY, "UtilUV", UVUtilOpt::SKEY, "UvSize", PopupUvSize::SKEY);
    return path;
  }
  path.AddItem(PopupUvSize::SKEY, tag, key, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "UtilUV", UVUtilOpt::SKEY, "UvSize", PopupUvSize::SKEY, name, key);
  return path;
}

int UVUtil::ApplyMatIndex(GObj& o) const {
  const BMaterial* apply = Material(TAG_APPLY_MAT);
  // All three must hold: the switch on, a material present and a name in it. The -1 returned
  // otherwise is what RewriteMapped takes as "keep the materials".
  if (!Flag(TAG_APPLY) || !apply || !*apply->NameP()) return -1;
  CMaterial m;
  static_cast<StringCell&>(m) = *apply;
  return o.store->AddMatUniq(m, 4);
}

void UVUtil::RewriteMapped(GObj& o, Polys& polys, const DynamicArray<int>& mapped, int applyMat) {
  // Removal comes first because it needs the old element numbers, which the next loop overwrites
  // with -1. The entries of mapped index polys.pols and are not checked against its size.
  for (int j = 0; j < mapped.count; ++j) o.store->Remove(polys.pols.items[mapped.items[j]]->elem);
  // With applyMat 3 and mapped 0 and 2, those two polygons lose their element number and get
  // material 3, while polygon 1 is untouched. A negative applyMat leaves both fields alone.
  if (applyMat >= 0)
    for (int j = 0; j < mapped.count; ++j) {
      Pol& pol = *polys.pols.items[mapped.items[j]];
      pol.elem = -1;
      pol.mat = applyMat;
    }
  o.store->WritePolys(polys.pols, polys.uvMaps, &mapped);
}
