#include "tools/library/LibView.h"

#include "cells/ExTag.h"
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

LibOpt* LibView::LOptP() const {
  Tag* t = LinkedTag();
  Cell* v = t ? t->value.object : nullptr;
  return v && IsKindOfKey(v->CellSKey(), LibOpt::SKEY) ? static_cast<LibOpt*>(v) : nullptr;
}

LibOpt* LibView::TypedOpt() const {
  LibOpt* o = LOptP();
  return o && int(o->LType()) >= 0 && int(o->LType()) < LIB_TYPE_COUNT ? o : nullptr;
}

const char* LibView::RootPath() const {
  const Lib* r = root.Obj();
  return r ? r->path.Text() : "";
}

void LibView::Refresh() {
  if (!dirty) return;
  Tag* t = LinkedTag();
  if (t && t->IsDirty()) {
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
  const DynamicString<char>* text = r->PresetText();
  return text ? f->PresetDeferMP(Path<char>(text->Text()), o->Dir(), o->File()) : nullptr;
}

void LibView::ChangeDirI(int i) {
  LibOpt* o = LOptP();
  LibDir* typeItem = o ? o->typeDirLink.Obj() : nullptr;
  if (!typeItem || o->dirI == i || i < 0 || i >= typeItem->folders.count) return;
  LinkedTag()->Dirty();
  o->TagAt(LibOpt::TAG_DIR)->Dirty();
  o->DirM() = typeItem->folders.items[i]->name;
}

void LibView::ChangeFileI(int i) {
  LibOpt* o = LOptP();
  LibDir* dir = o ? o->dirLink.Obj() : nullptr;
  if (!dir || o->fileI == i || i < 0 || i >= dir->files.count) return;
  LinkedTag()->Dirty();
  o->TagAt(LibOpt::TAG_FILE)->Dirty();
  o->FileM() = dir->files.items[i]->name;
}

void LibView::NewDir(const char* name) {
  LibOpt* o = TypedOpt();
  if (!o || !name || !*name || !*RootPath()) return;
  Path<char> p(RootPath());
  p.JoinPath(libDesc[int(o->LType())].folder);
  p.JoinPath(name);
  if (!SysIO::MakeDirRecur(p.Text())) return;
  o->TagAt(LibOpt::TAG_DIR)->Dirty();
  o->DirM().SetString(name);
}

void LibView::DelDir() {
  LibOpt* o = TypedOpt();
  if (!o || !o->IsDir() || !*RootPath()) return;
  Path<char> p(RootPath());
  p.JoinPath(libDesc[int(o->LType())].folder);
  p.JoinPath(o->Dir().Text());
  if (!SysIO::DelDir(p.Text())) return;
  LibDir* typeItem = o->typeDirLink.Obj();
  o->TagAt(LibOpt::TAG_DIR)->Dirty();
  if (typeItem && o->dirI > 0 && o->dirI <= typeItem->folders.count)
    o->DirM() = typeItem->folders.items[o->dirI - 1]->name;
  else
    o->DirM().Reset();
}

void LibView::DelFile() {
  LibOpt* o = TypedOpt();
  if (!o || !o->IsFile() || !*RootPath()) return;
  Path<char> p(RootPath());
  p.JoinPath(libDesc[int(o->LType())].folder);
  p.JoinPath(o->Dir().Text());
  p.JoinPath(o->File().Text());
  if (SysIO::DelFile(p.Text())) o->TagAt(LibOpt::TAG_DIR)->Dirty();
}

bool LibView::SaveFile(OldLibFile& f) {
  LibOpt* o = TypedOpt();
  // Without a root the path would start at the file system's root.
  if (!o || !*RootPath() || !sys.object) return false;
  const char* answer = sys.object->GetStringDialog(o->File().Text());
  if (!answer || !*answer) return false;
  Path<char> name(answer, true);
  name.AddString(f.Ext());
  Path<char> p(RootPath());
  p.JoinPath(libDesc[int(o->LType())].folder);
  p.JoinPath(o->Dir().Text());
  p.JoinPath(name.Text());
  if (SysIO::IsFile(p.Text()) && sys.object->MessageOkCancel("File already exists!", "Do you want to overwrite?") == 0)
    return false;
  if (!f.SaveFile(p.Text())) return false;
  o->TagAt(LibOpt::TAG_FILE)->Dirty();
  o->FileM() = name;
  return true;
}

KELBO_OPT_CELL_DEF(AddLibView, LibView)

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
  if (int(view->LOptM().LType()) == int(t) && sub->value == -1 && sub2->value == -1) return false;
  view->TagAt(LibTypeView::TAG_LOPT)->Dirty();
  view->LOptM().LTypeM().value = int32_t(t);
  sub->value = -1;
  sub2->value = -1;
  return true;
}
