/*
 * Lets a view browse and edit the library reference that its "Pointer" tag links to. Index changes
 * and file operations write names into the reference and mark tags dirty; Refresh then has the
 * tree bring the cached links and indices in step with the disk. The shape and preset getters go
 * through the cached file link, so they give null while no file is linked. AddLibView and
 * LibTypeView own references themselves and aim the pointer at one of them.
 */
#include "tools/library/LibView.h"

#include "cells/ExTag.h"
#include "cells/ListCells.h"
#include "cells/ValueCells.h"
#include "foundation/system/SysIO.h"
#include "host/LwSysIO.h"
#include "tools/library/Lib.h"
#include "tools/library/OldLibFile.h"

LibView::LibView() {
  AllocViewTags();
  root = g_lib.object;
}

LibView::~LibView() {}
unsigned long long LibView::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long LibView::CellSKey() const { return SKEY; }
const char* LibView::CellName() const { return "LibView"; }
Cell* LibView::Create() { return nullptr; }
unsigned long long LibView::BaseCellSKeyStat() { return HCell::SKEY; }

// Adds the tags still absent, in index order. Derived classes call it before adding their own
// tags, whose indices follow these.
void LibView::AllocViewTags() {
  if (tags.count <= TAG_OPTI) AddTag("OptI", new IntCell());
  if (tags.count <= TAG_SUBTYPE) static_cast<IntCell*>(AddTag("SubType", new IntCell())->value.object)->value = -1;
  if (tags.count <= TAG_SUBTYPE2) static_cast<IntCell*>(AddTag("SubType2", new IntCell())->value.object)->value = -1;
  if (tags.count <= TAG_POINTER)
    AddExTag(*this, "Pointer");
}

void LibView::SetPointer(Tag& t) {
  if (tags.count <= TAG_POINTER) return;
  static_cast<ExTag*>(tags.items[TAG_POINTER])->Relink(t);
}

Tag* LibView::LinkedTag() const {
  if (tags.count <= TAG_POINTER) return nullptr;
  return static_cast<ExTag*>(tags.items[TAG_POINTER])->target.Obj();
}

// The link may lead to a tag of another class, so the key is tested before the cast; no link, no
// value or another class gives null.
LibOpt* LibView::LOptP() const {
  Tag* t = LinkedTag();
  Cell* v = t ? t->value.object : nullptr;
  return v && IsKindOfKey(v->CellSKey(), LibOpt::SKEY) ? static_cast<LibOpt*>(v) : nullptr;
}

// The range is checked here because the callers index libDesc with the type.
LibOpt* LibView::TypedOpt() const {
  LibOpt* o = LOptP();
  return o && int(o->LType()) >= 0 && int(o->LType()) < LIB_TYPE_COUNT ? o : nullptr;
}

// An empty result means no tree or no preset root; the methods that make, delete or save on disk
// stop on it.
const char* LibView::RootPath() const {
  const Lib* r = root.Obj();
  return r ? r->path.Text() : "";
}

void LibView::Refresh() {
  if (!dirty) return;
  Tag* t = LinkedTag();
  if (t && t->IsDirty()) {
    // The linked tag is refreshed before the tree reads its names. Without a tree only the indices
    // are dropped.
    t->Refresh();
    if (Lib* r = root.Obj()) {
      r->RefreshLibView(*this, true, true);
    } else if (LibOpt* o = LOptP()) {
      o->dirI = -1;
      o->fileI = -1;
    }
  }
  HCell::Refresh();
}

Shape* LibView::ShapeP() const {
  const LibOpt* o = LOptP();
  const LibFile* f = o ? o->fileLink.Obj() : nullptr;
  return f ? f->ShapeP() : nullptr;
}

Shape* LibView::ShapeDeferMP() {
  LibOpt* o = LOptP();
  LibFile* f = o ? o->fileLink.Obj() : nullptr;
  return f ? f->ShapeDeferMP(Path<char>(RootPath()), o->Dir(), o->File()) : nullptr;
}

ShinglesPreset* LibView::PresetP() const {
  const LibOpt* o = LOptP();
  const LibFile* f = o ? o->fileLink.Obj() : nullptr;
  return f ? f->PresetP() : nullptr;
}

ShinglesPreset* LibView::PresetDeferMP() {
  LibOpt* o = LOptP();
  LibFile* f = o ? o->fileLink.Obj() : nullptr;
  Lib* r = root.Obj();
  if (!f || !r) return nullptr;
  // Takes the tag's current text, whereas ShapeDeferMP uses the path the items were built with.
  const DynamicString<char>* text = r->PresetText();
  return text ? f->PresetDeferMP(Path<char>(text->Text()), o->Dir(), o->File()) : nullptr;
}

void LibView::ChangeDirI(int i) {
  LibOpt* o = LOptP();
  LibDir* typeItem = o ? o->typeDirLink.Obj() : nullptr;
  // With three folders only 0 to 2 pass, and choosing the current index again marks nothing dirty.
  // Past this line LinkedTag cannot be null, since o was reached through it. dirI is not set here;
  // the tree sets it when it next synchronises.
  if (!typeItem || o->dirI == i || i < 0 || i >= typeItem->folders.count) return;
  LinkedTag()->Dirty();
  o->TagAt(LibOpt::TAG_DIR)->Dirty();
  o->DirM() = typeItem->folders.items[i]->name;
}

void LibView::ChangeFileI(int i) {
  LibOpt* o = LOptP();
  LibDir* dir = o ? o->dirLink.Obj() : nullptr;
  // Same guards as ChangeDirI, but against the files of the linked folder, so nothing happens
  // until a folder is linked.
  if (!dir || o->fileI == i || i < 0 || i >= dir->files.count) return;
  LinkedTag()->Dirty();
  o->TagAt(LibOpt::TAG_FILE)->Dirty();
  o->FileM() = dir->files.items[i]->name;
}

namespace libview_detail {

// A typed or stored name that would leave its folder: the error box, and nothing is done.
bool Refused(const char* name) {
  if (IsEntryName(name)) return false;
  sys.ObjDefer()->MessageError(ENTRY_NAME_REFUSED, ENTRY_NAME_RULE);
  return true;
}

// A stored folder name may be empty: the type's folder itself.
bool RefusedStored(const DynamicString<char>& name) { return !name.IsEmpty() && Refused(name.Text()); }

}  // namespace libview_detail

void LibView::NewDir(const char* name) {
  LibOpt* o = TypedOpt();
  if (!o || !name || !*name || !*RootPath()) return;
  if (libview_detail::Refused(name)) return;
  Path<char> p(RootPath());
  p.JoinPath(libDesc[int(o->LType())].folder);
  p.JoinPath(name);
  // The reference takes the new name only once the folder exists on disk; a failure leaves it
  // unchanged.
  if (!SysIO::MakeDirRecur(p.Text())) return;
  o->TagAt(LibOpt::TAG_DIR)->Dirty();
  o->DirM().SetString(name);
}

void LibView::DelDir() {
  LibOpt* o = TypedOpt();
  if (!o || !o->IsDir() || !*RootPath()) return;
  // Checked before the path is built, so that the deletion stays within the type's folder.
  if (libview_detail::Refused(o->Dir().Text())) return;
  Path<char> p(RootPath());
  p.JoinPath(libDesc[int(o->LType())].folder);
  p.JoinPath(o->Dir().Text());
  if (!SysIO::DelDir(p.Text())) return;
  LibDir* typeItem = o->typeDirLink.Obj();
  o->TagAt(LibOpt::TAG_DIR)->Dirty();
  // The folder before the deleted one takes over: dirI 2 selects item 1, while 0 or -1 clears the
  // name. The bound admits dirI equal to the count because only dirI - 1 is read.
  if (typeItem && o->dirI > 0 && o->dirI <= typeItem->folders.count)
    o->DirM() = typeItem->folders.items[o->dirI - 1]->name;
  else
    o->DirM().Reset();
}

void LibView::DelFile() {
  LibOpt* o = TypedOpt();
  if (!o || !o->IsFile() || !*RootPath()) return;
  if (libview_detail::RefusedStored(o->Dir()) || libview_detail::Refused(o->File().Text())) return;
  Path<char> p(RootPath());
  p.JoinPath(libDesc[int(o->LType())].folder);
  p.JoinPath(o->Dir().Text());
  p.JoinPath(o->File().Text());
  // The file name is kept; a refresh of the view runs with fixFile, which moves the reference to a
  // file that exists.
  if (SysIO::DelFile(p.Text())) o->TagAt(LibOpt::TAG_DIR)->Dirty();
}

bool LibView::SaveFile(OldLibFile& f) {
  LibOpt* o = TypedOpt();
  // Without a root the path would start at the file system's root.
  if (!o || !*RootPath() || !sys.object) return false;
  // The dialog starts from the current file name; a null or empty answer ends the save with
  // nothing written.
  const char* answer = sys.object->GetStringDialog(o->File().Text());
  if (!answer || !*answer) return false;
  if (libview_detail::Refused(answer) || libview_detail::RefusedStored(o->Dir())) return false;
  Path<char> name(answer, true);
  name.AddString(f.Ext());
  Path<char> p(RootPath());
  p.JoinPath(libDesc[int(o->LType())].folder);
  p.JoinPath(o->Dir().Text());
  p.JoinPath(name.Text());
  // The question appears only when the target exists, and an answer of 0 keeps the old file.
  if (SysIO::IsFile(p.Text()) && sys.object->MessageOkCancel("File already exists!", "Do you want to overwrite?") == 0)
    return false;
  if (!f.SaveFile(p.Text())) return false;
  // Reached only after a successful write, so a failed save keeps the old reference. The stored
  // name includes the extension, as the names of the tree's file items do.
  o->TagAt(LibOpt::TAG_FILE)->Dirty();
  o->FileM() = name;
  return true;
}

KELBO_ENUM_CELL_DEF(ec_AddLibType)

namespace addlibview_detail {

// The order is fixed: entry i belongs to tag TAG_WIN_OPT + i and library type kFirstType + i, so
// "ShinOpt" at 4 has type 7.
constexpr const char* kOptTags[6] = {"WinOpt", "DoorOpt", "FenOpt", "ColOpt", "ShinOpt", "ElemOpt"};
constexpr int kFirstType = 3;
const char* const kWallParts[] = {"Front Wall", "Front-Back Wall"};
// Refresh repeats the lengths of these two lists as 2 and 11; a change here needs the same change
// there.
const char* const kShingleParts[] = {"Shingle", "Left",      "Right",      "Top",         "Top Start", "Top End",
                                     "Slope",   "Slope End", "Barge Left", "Barge Right", "Connector"};

// The cast is unchecked: C must be the class with which the tag was created.
template <class C>
C& ValueOf(HCell& node, int tag) {
  return *static_cast<C*>(node.TagAt(tag)->value.object);
}

}  // namespace addlibview_detail

AddLibView::AddLibView() {
  AllocTags();
  SetPointer(*TagAt(TAG_WIN_OPT));
}

AddLibView::~AddLibView() {}
KELBO_CELL_KEYS_DEF(AddLibView, LibView)

void AddLibView::AllocTags() {
  using namespace addlibview_detail;
  if (tags.count >= TAG_COUNT_ADDLIB) return;
  AllocViewTags();
  if (tags.count == TAG_SHAPE_TYPE_LIST) AddTag("ShapeTypeList", new StringContCell());
  if (tags.count == TAG_SHAPE_TYPE_I) AddTag("ShapeTypeI", new IntCell());
  if (tags.count == TAG_LIB_I) static_cast<ec_AddLibType*>(AddTag("LibI", new ec_AddLibType())->value.object)->value = 0;
  // The index is worked out again from the tag count after each addition, so a partly filled set
  // resumes where it stopped. It ends at 6, or at once when an earlier tag is absent and the index
  // is negative.
  for (int i = tags.count - TAG_WIN_OPT; i >= 0 && i < 6; i = tags.count - TAG_WIN_OPT) {
    auto* o = new LibOpt();
    o->LTypeM().value = kFirstType + i;
    AddTag(kOptTags[i], o);
  }
}

// The folder and file names survive, since LibOpt::DefaultTags changes nothing; the types,
// subtypes and indices get their starting values.
void AddLibView::DefaultTags() {
  using namespace addlibview_detail;
  for (int i = 5; i >= 0; --i) {
    LibOpt& o = ValueOf<LibOpt>(*this, TAG_WIN_OPT + i);
    o.LTypeM().value = kFirstType + i;
    o.DefaultTags();
    o.LTypeM().value = kFirstType + i;
  }
  ValueOf<ec_AddLibType>(*this, TAG_LIB_I).value = 0;
  ValueOf<IntCell>(*this, TAG_SHAPE_TYPE_I).value = 0;
  ValueOf<IntCell>(*this, TAG_SUBTYPE2).value = -1;
  ValueOf<IntCell>(*this, TAG_SUBTYPE).value = -1;
  ValueOf<IntCell>(*this, TAG_OPTI).value = 0;
}

void AddLibView::Refresh() {
  using namespace addlibview_detail;
  if (!dirty) return;
  Tag* libI = TagAt(TAG_LIB_I);
  if (libI && libI->IsDirty()) {
    libI->Refresh();
    const int v = libI->Int();
    if (v >= 0 && v < 6) {
      Tag& ref = *TagAt(TAG_WIN_OPT + v);
      SetPointer(ref);
      // Marking the newly linked reference dirty makes LibView::Refresh below synchronise it in
      // this same pass.
      ref.Dirty();
    }
    // The part list is about to change, so an index into the old one would no longer fit.
    if (int* kind = TagAt(TAG_SHAPE_TYPE_I)->IntDirt()) *kind = 0;
    Tag* listTag = TagAt(TAG_SHAPE_TYPE_LIST);
    auto& names = static_cast<StringContCell*>(listTag->value.object)->value;
    names.Reset();
    listTag->Dirty();
    // Values 0 and 1 get the two wall parts and 4 the eleven shingle parts; any other value leaves
    // the list empty.
    const char* const* parts = v == 0 || v == 1 ? kWallParts : v == 4 ? kShingleParts : nullptr;
    const int n = v == 0 || v == 1 ? 2 : v == 4 ? 11 : 0;
    for (int i = 0; i < n; ++i) names.AddOwned(new DynamicString<char>(parts[i]), n);
  }
  // Runs last, so that it works on the reference just selected.
  LibView::Refresh();
}

LibTypeView::LibTypeView() {
  AllocTags();
  SetPointer(*TagAt(TAG_LOPT));
}

LibTypeView::~LibTypeView() {}
KELBO_CELL_KEYS_DEF(LibTypeView, LibView)

void LibTypeView::AllocTags() {
  AllocViewTags();
  if (tags.count <= TAG_LOPT) AddTag("LOpt", new LibOpt());
}

// Unlike AddLibView, this also clears the folder and file names and sets the type to none.
void LibTypeView::DefaultTags() {
  LibOpt& o = LOptM();
  o.LTypeM().value = -1;
  o.DirM().Reset();
  o.FileM().Reset();
  static_cast<IntCell*>(TagAt(TAG_SUBTYPE2)->value.object)->value = -1;
  static_cast<IntCell*>(TagAt(TAG_SUBTYPE)->value.object)->value = -1;
  static_cast<IntCell*>(TagAt(TAG_OPTI)->value.object)->value = 0;
}

LibOpt& LibTypeView::LOptM() { return *static_cast<LibOpt*>(TagAt(TAG_LOPT)->value.object); }

template <>
bool TAG_CALL_INI<LibTypeView, ec_LibType::E>(LibTypeView* view, const ec_LibType::E& t) {
  IntCell* sub = static_cast<IntCell*>(view->TagAt(LibView::TAG_SUBTYPE)->value.object);
  IntCell* sub2 = static_cast<IntCell*>(view->TagAt(LibView::TAG_SUBTYPE2)->value.object);
  // False means nothing changed. Asking for the type already held still counts as a change when
  // either subtype is not -1, because both are put back.
  if (int(view->LOptM().LType()) == int(t) && sub->value == -1 && sub2->value == -1) return false;
  // Only the type is replaced; the old folder and file names stay until a refresh moves the
  // reference to existing ones.
  view->TagAt(LibTypeView::TAG_LOPT)->Dirty();
  view->LOptM().LTypeM().value = int32_t(t);
  sub->value = -1;
  sub2->value = -1;
  return true;
}
