/*
 * Keeps the preset folder as a tree in memory: one LibDir per library type, under it the folders,
 * under those the files, which load their shape or preset when first asked. A LibOpt carries a
 * choice by name, and the find and refresh methods turn its names into links and indices into the
 * tree. FindShapeDefer tries the tree first and goes to the disk through RefreshLibView only on a
 * miss. The tree belongs to one path: IsPath tells whether the preset tag still holds it, and
 * Refresh rebuilds the tree when it does not.
 */
#include "tools/library/Lib.h"

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/ContFnc.h"
#include "foundation/sorting/SortArray.h"
#include "foundation/system/BuildLimits.h"
#include "foundation/system/SysIO.h"
#include "host/LwElements.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/LibView.h"
#include "tools/library/OldLibFile.h"
#include "tools/roofs/ShinglesPreset.h"

SObject<Lib> g_lib;

namespace lib_detail {

bool IsLibType(int t) { return t >= 0 && t < LIB_TYPE_COUNT; }

Path<char> JoinedPath(const char* root, const char* a, const char* b = nullptr) {
  Path<char> p(root);
  p.JoinPath(a);
  if (b) p.JoinPath(b);
  return p;
}

// Items of one list in name order against sorted scan entries: equal count and names.
template <class I, class F>
bool SameNames(const Container<I>& items, const Container<F>& found) {
  if (items.count != found.count) return false;
  for (int i = 0; i < found.count; ++i)
    if (!items.items[i] || items.items[i]->name.IsEmpty() || strcmp(items.items[i]->name.Text(), found.items[i]->name) != 0)
      return false;
  return true;
}

template <class F>
void SortByPath(Container<F>& found) {
  if (found.count > 1) SortCont<F>(found.items, 0, found.count - 1);
}

}  // namespace lib_detail

// --- LibItem

LibItem::LibItem() { type.value = -1; }
LibItem::~LibItem() {}
KELBO_CELL_KEYS_DEF(LibItem, HCell)

Shape* LibItem::ShapeP() const { return nullptr; }
ShinglesPreset* LibItem::PresetP() const { return nullptr; }
Shape* LibItem::ShapeDeferMP(const Path<char>&, const Path<char>&, const Path<char>&) { return nullptr; }
ShinglesPreset* LibItem::PresetDeferMP(const Path<char>&, const Path<char>&, const Path<char>&) { return nullptr; }

// Merges the names of found into items, deleting what is gone and inserting what is new, while
// matching items keep their object and what it has loaded. Both lists must be in strcmp order.
// With items A, C and found A, B, D: A stays, B goes in before C, C is less than D and is deleted,
// D is appended.
template <class I, class F>
void LibItem::SyncItems(Container<I>& items, const Container<F>& found) const {
  const int step = found.count > 0 ? found.count : 1;
  auto fresh = [&](int j) {
    I* item = new I();
    item->type.value = type.value;
    item->name.SetString(found.items[j]->name);
    return item;
  };
  int j = 0;
  while (j < found.count && j < items.count) {
    I* item = items.items[j];
    // A null or nameless item counts as smaller, so it is deleted.
    const int c = item && !item->name.IsEmpty() ? strcmp(item->name.Text(), found.items[j]->name) : -1;
    if (c == 0) {
      ++j;
    } else if (c < 0) {
      DeleteItemInCont(items.items, items.count, j);
    } else {
      I* made = fresh(j);
      const int had = items.count;
      items.items = InsertItemToCont(items.items, items.count, items.capacity, made, j, step);
      if (items.count == had) delete made;  // no room: the list stays as it was
      ++j;
    }
  }
  for (; j < found.count; ++j) items.AddOwned(fresh(j), step);
  while (items.count > found.count) items.DeleteLast();
}

template void LibItem::SyncItems<LibDir, WDIR>(Container<LibDir>&, const Container<WDIR>&) const;
template void LibItem::SyncItems<LibFile, WFILE>(Container<LibFile>&, const Container<WFILE>&) const;

// --- LibDir

LibDir::LibDir() {}
LibDir::~LibDir() {}
KELBO_CELL_KEYS_DEF(LibDir, LibItem)

bool LibDir::FindDir(LibOpt& opt) {
  for (int i = 0; i < folders.count; ++i) {
    if (folders.items[i] && folders.items[i]->name.IsEqual(opt.Dir())) {
      opt.dirLink = folders.items[i];
      opt.dirI = i;
      return true;
    }
  }
  // On a miss dirLink keeps its old value, so callers have to go by the result.
  opt.dirI = -1;
  return false;
}

bool LibDir::FindFile(LibOpt& opt) {
  for (int i = 0; i < files.count; ++i) {
    if (files.items[i] && files.items[i]->name.IsEqual(opt.File())) {
      opt.fileLink = files.items[i];
      opt.fileI = i;
      return true;
    }
  }
  opt.fileI = -1;
  opt.fileLink = nullptr;
  return false;
}

// Takes the file opt names if it qualifies, else the first that does, and then writes that file's
// name into opt. With A of subtype 1 and B and C of subtype 2, asking for A with subtype 2 ends on
// B. Subtypes are read from loaded shapes, so with a filter RefreshShapes has to run first.
bool LibDir::FindFileFix(LibOpt& opt, int subType, int subType2) {
  auto qualifies = [&](const LibFile* f) {
    if (!f) return false;
    if (subType == -1 && subType2 == -1) return true;
    const Shape* s = f->ShapeP();
    const int st = s ? BShapeLibrary::Subtype(*s) : -1;
    // Without the -1 test, a file of unknown subtype would match whichever filter is left unset.
    return st != -1 && (st == subType || st == subType2);
  };
  int first = -1;
  for (int i = 0; i < files.count; ++i) {
    if (!qualifies(files.items[i])) continue;
    if (first < 0) first = i;
    if (files.items[i]->name.IsEqual(opt.File())) {
      opt.fileLink = files.items[i];
      opt.fileI = i;
      return true;
    }
  }
  if (first < 0) {
    opt.fileI = -1;
    opt.fileLink = nullptr;
    return false;
  }
  opt.fileLink = files.items[first];
  opt.fileI = first;
  opt.FileM() = files.items[first]->name;
  return true;
}

// The files must be those of opt.Dir(), since their paths are made from it. The result counts the
// whole list, not the shapes loaded now.
int LibDir::RefreshShapes(const char* root, const LibOpt& opt) {
  const Path<char> r(root);
  for (int i = 0; i < files.count; ++i)
    if (files.items[i] && !files.items[i]->ShapeP()) files.items[i]->ShapeDeferMP(r, opt.Dir(), files.items[i]->name);
  return files.count;
}

// --- LibFile

LibFile::LibFile() {}
LibFile::~LibFile() {}
KELBO_CELL_KEYS_DEF(LibFile, LibItem)

Shape* LibFile::ShapeP() const { return shape.object; }
ShinglesPreset* LibFile::PresetP() const { return preset.object; }

Shape* LibFile::ShapeDeferMP(const Path<char>& root, const Path<char>& folder, const Path<char>& file) {
  LwElements* el = elements.ObjDefer();
  if (shape.object) return shape.object;
  el->Reset(true);
  OldLibFile* f = OldLibFile::FactoryLibFile(*el, e_LibType(type.value));
  // A preset type has no shape to keep.
  Shape* s = f ? f->ShapeM() : nullptr;
  if (!s) {
    delete f;
    return nullptr;
  }
  // Kept whatever LoadFile answers, so the file is read once and later calls return the same
  // object.
  shape.object = s;
  s->LoadFile(root.Text(), folder.Text(), file.Text());
  return s;
}

ShinglesPreset* LibFile::PresetDeferMP(const Path<char>& root, const Path<char>& folder, const Path<char>& file) {
  if (preset.object) return preset.object;
  preset.object = new ShinglesPreset();
  preset.object->LoadFile(root.Text(), folder.Text(), file.Text());
  return preset.object;
}

// --- Lib

Lib::Lib() {
  AddExTag(*this, "PresetPath");
}

Lib::Lib(Tag& presetPath) : Lib() {
  SetPresetPath(presetPath);
  Alloc();
}

Lib::~Lib() {}
KELBO_CELL_KEYS_DEF(Lib, HCell)

void Lib::SetPresetPath(Tag& presetPath) {
  if (tags.count > TAG_PRESET_PATH) static_cast<ExTag*>(tags.items[TAG_PRESET_PATH])->Relink(presetPath);
}

void Lib::ReplaceGlobal(Tag& presetPath) {
  // A counter that rises, say from 3 to 4, while fresh is built means that fresh is incomplete.
  // With no old library to fall back on, fresh is taken all the same.
  const unsigned long refusals = BuildRefusalCount();
  Lib* fresh = new Lib(presetPath);
  // A library that memory was refused for lacks its path or folders: the old one stays.
  if (BuildRefusalCount() != refusals && g_lib.object) {
    delete fresh;
    return;
  }
  delete g_lib.object;
  g_lib.object = fresh;
}

void Lib::Alloc() {
  const DynamicString<char>* text = PresetText();
  if (!text || text->IsEmpty()) return;
  path = Path<char>(text->Text());
  // Position t has to hold the folder of type t, because TypeItem indexes by type. The loop also
  // sees to the folder on disk, so a later scan has a place to look.
  for (int t = 0; t < LIB_TYPE_COUNT; ++t) {
    LibDir* d = new LibDir();
    d->type.value = t;
    d->name.SetString(libDesc[t].folder);
    SysIO::MakeDirRecur(lib_detail::JoinedPath(path.Text(), libDesc[t].folder).Text());
    if (items.AddOwned(d, LIB_TYPE_COUNT) < 0) delete d;
  }
}

// Follows the linked tag to its value, which may be a text or a path cell. Null stands for no
// usable path, and Alloc then leaves the library empty.
const DynamicString<char>* Lib::PresetText() const {
  if (tags.count <= TAG_PRESET_PATH) return nullptr;  // its tag was refused memory
  const Tag* t = static_cast<ExTag*>(tags.items[TAG_PRESET_PATH])->target.Obj();
  const Cell* v = t ? t->value.object : nullptr;
  if (!v) return nullptr;
  if (IsKindOfKey(v->CellSKey(), StringCell::SKEY)) return &static_cast<const StringCell*>(v)->value;
  if (IsKindOfKey(v->CellSKey(), PathCell::SKEY)) return &static_cast<const PathCell*>(v)->value;
  return nullptr;
}

bool Lib::IsPath() const {
  if (path.IsEmpty()) return false;
  const DynamicString<char>* text = PresetText();
  return text && path.IsEqual(*text);
}

void Lib::Refresh() {
  // Rebuilding throws away the loaded shapes, so it happens only for a changed path or an empty
  // tree.
  if (IsPath() && items.count > 0) return;
  path.Reset();
  items.Reset();
  Alloc();
  if (dirty) HCell::Refresh();
}

LibDir* Lib::TypeItem(const LibOpt& opt) const {
  const int t = int(opt.LType());
  // The second test covers a list that Alloc could not fill.
  if (!lib_detail::IsLibType(t) || t >= items.count) return nullptr;
  return items.items[t];
}

void Lib::RefreshLibView(LibView& v, bool findDir, bool fixFile) {
  LibOpt* opt = v.LOptP();
  if (!opt) return;
  const Tag* sub = v.TagAt(LibView::TAG_SUBTYPE);
  const Tag* sub2 = v.TagAt(LibView::TAG_SUBTYPE2);
  RefreshLibView(*opt, sub ? sub->Int() : -1, sub2 ? sub2->Int() : -1, findDir, fixFile);
}

// Works down the levels, matching folders and then files with the disk before choosing among them.
// A folder name that is not found gives way to the first folder, and with fixFile a file name
// gives way to the first qualifying file; where nothing can be chosen the name is cleared.
void Lib::RefreshLibView(LibOpt& opt, int subType, int subType2, bool findDir, bool fixFile) {
  if (!IsPath()) return;
  opt.Reset();
  LibDir* typeItem = TypeItem(opt);
  if (!typeItem) return;
  opt.typeDirLink = typeItem;
  const char* folder = libDesc[int(opt.LType())].folder;

  Container<WDIR> dirs;
  SysIO::ScanDirectories(dirs, lib_detail::JoinedPath(path.Text(), folder).Text(), "*", false);
  lib_detail::SortByPath(dirs);
  if (!lib_detail::SameNames(typeItem->folders, dirs)) typeItem->SyncItems(typeItem->folders, dirs);

  if (!findDir || typeItem->folders.count == 0) {
    opt.DirM().Reset();
    opt.FileM().Reset();
    return;
  }
  if (!typeItem->FindDir(opt)) {
    opt.dirLink = typeItem->folders.items[0];
    opt.dirI = 0;
    opt.DirM() = typeItem->folders.items[0]->name;
  }
  LibDir* dir = opt.dirLink.Obj();

  Container<WFILE> files;
  DynamicString<char> mask("*");
  mask.AddString(libDesc[int(opt.LType())].ext);
  SysIO::ScanFiles(files, lib_detail::JoinedPath(path.Text(), folder, dir->name.Text()).Text(), mask.Text(), false);
  lib_detail::SortByPath(files);
  if (!lib_detail::SameNames(dir->files, files)) dir->SyncItems(dir->files, files);

  // This reads the files of the whole folder, so it is done only for a filter, and before
  // FindFileFix asks for the subtypes.
  if (subType != -1 || subType2 != -1) dir->RefreshShapes(path.Text(), opt);
  if (!fixFile || !dir->FindFileFix(opt, subType, subType2)) opt.FileM().Reset();
}

// Looks in memory only and leaves the names in opt as they are; the two subtypes are not used.
bool Lib::FindFileItem(LibOpt& opt, int, int) {
  LibDir* typeItem = TypeItem(opt);
  if (!typeItem) return false;
  opt.typeDirLink = typeItem;
  if (!typeItem->FindDir(opt)) return false;
  return opt.dirLink.Obj()->FindFile(opt);
}

bool Lib::FindShapeDefer(LibOpt& opt, int subType, int subType2) {
  if (FindFileItem(opt, subType, subType2) && opt.fileLink.Obj()->ShapeDeferMP(path, opt.Dir(), opt.File()))
    return true;
  // The refresh may settle on another file, so a true result does not promise the name asked for;
  // opt holds the one found.
  RefreshLibView(opt, subType, subType2, true, true);
  LibFile* f = opt.fileLink.Obj();
  return f && f->ShapeDeferMP(path, opt.Dir(), opt.File());
}
