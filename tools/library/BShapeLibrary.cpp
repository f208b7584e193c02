/*
 * Keeps the folders of a shape library, the files of the chosen folder and the shapes loaded from
 * them. Choosing a record scans its type's folder under the root into dirs, then the chosen folder
 * into files, and gives presets an empty slot for each file. Slots are filled on demand by
 * IsPresetValid or by the loading thread, which tells the notify cell. For scanned folders files
 * and presets run in parallel, so an index means the same entry in both. Choosing a library or
 * folder stops the loader before taking the mutex; the root and the store must be set before the
 * first scan.
 */
#include "tools/library/BShapeLibrary.h"

#include <cstring>
#include <memory>
#include <string>

#include "cells/ExTag.h"
#include "cells/ListCells.h"
#include "cells/Tag.h"
#include "document/BoxPrim.h"
#include "foundation/containers/WrapIndex.h"
#include "document/PrimObj.h"
#include "foundation/containers/ContFnc.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "tools/library/Shape1D2D.h"
#include "tools/library/Shape3D.h"

namespace {

// Without the closing zero, hence the + 1 on the buffers.
constexpr int MAX_PATH_CHARS = 260;

// Holds the recursive mutex for one scope.
class Lock {
 public:
  // The mutex has to be recursive: ChangeDirIndex_LOCK, for one, holds it while
  // RefreshLibDirFile_LOCK takes it again.
  explicit Lock(Mutex& m) : mutex(m) { mutex._Lock(); }
  ~Lock() { mutex.Unlock(); }
  // A copy would unlock the mutex a second time.
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  Mutex& mutex;
};

// The result always ends in a zero and holds at most cap - 1 characters: a buffer of 261 takes
// 260. cap must be at least 1 and from must not be null.
void CopyCut(char* to, const char* from, size_t cap) {
  const size_t n = std::min(std::strlen(from), cap - 1);
  std::memcpy(to, from, n);
  to[n] = 0;
}

// Guards each index into libDesc; the value -1, a record without a library type, fails here.
bool ValidType(int t) { return t >= 0 && t < LIB_TYPE_COUNT; }

}  // namespace

BShapeLibrary::BShapeLibrary() { AllocTags(); }

BShapeLibrary::~BShapeLibrary() {
  // The thread reads the lists and the notify target, so it has to end before either goes.
  StopLoading();
  notify = SSlave<Cell>();
}

// Returns only when the thread has ended, because destroying the loader waits for it.
void BShapeLibrary::StopLoading() { loader.reset(); }

BShapeLibrary::LoadingPresetsThread::~LoadingPresetsThread() {
  // Raised before the wait: Main looks at it before each file and while it waits for the mutex, so
  // the wait stays short.
  stop = true;
  WaitForEnd();
}

int BShapeLibrary::LoadingPresetsThread::Main() {
  for (int j = 0; j < lib.files.count && !stop; ++j) {
    // Already loaded on demand, so it is not read again.
    if (j < lib.presets.count && lib.presets.items[j]) continue;
    const int k = lib.cur && lib.cur->dirIndex >= 0 && lib.cur->dirIndex < lib.dirs.count ? lib.cur->dirIndex : 0;
    // The file is read without the mutex, so a slow read does not hold up the browser.
    std::unique_ptr<OldLibFile> f(
        lib.dirs.count > 0 ? lib.LoadNew(lib.dirs.items[k]->name, lib.files.items[j]->name) : nullptr);
    // Polled instead of blocking: a caller that holds the mutex may be waiting for this thread to
    // end, and a blocking lock would then never return.
    while (lib.mutex.TryLock() != 1) {
      if (stop) return 0;
      Thread::Sleep(1, nullptr);
    }
    // Checked again under the mutex, since IsPresetValid may have filled the slot during the read;
    // the second copy is then dropped by f.
    if (j < lib.presets.count && !lib.presets.items[j]) lib.presets.items[j] = f.release();
    lib.mutex.Unlock();
    // Sent after the unlock, so the target does not run with the mutex held by this thread.
    if (Cell* target = lib.notify.Obj()) target->Processing(BShapeLibrary_ShapeLoaded(j));
  }
  if (stop) return 0;
  // Left until the loop is over, because the filter removes entries and would shift the index j
  // counts by.
  lib.ApplySubTypeFilter();
  return 0;
}

// The registry makes the panel form: a library made by key is always shown in a browser.
unsigned long long BShapeLibrary::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long BShapeLibrary::CellSKey() const { return SKEY; }
const char* BShapeLibrary::CellName() const { return "BShapeLibrary"; }
Cell* BShapeLibrary::Create() { return new CShapeLibrary(); }
unsigned long long BShapeLibrary::BaseCellSKeyStat() { return HCell::SKEY; }

// Tags are found by position, so they must be added in the order of their TAG_ numbers. Each test
// against the count lets a repeated call add only those that are absent.
void BShapeLibrary::AllocTags() {
  if (tags.count <= TAG_DIR_INDEX) AddTag("DirIndex", new IntCell());
  if (tags.count <= TAG_FILE_INDEX) AddTag("FileIndex", new IntCell());
  if (tags.count <= TAG_FILE_NAMES) AddTag("FileNames", new StringContCell());
  if (tags.count <= TAG_DIR_NAMES) AddTag("DirNames", new StringContCell());
  if (tags.count <= TAG_EX_LIB_TYPE)
    AddExTag(*this, "ExLibType");
}

void BShapeLibrary::DefaultTags() {}

// Scans nothing. With cur cleared the library stays idle until ChangeLibIndex_LOCK picks a record.
void BShapeLibrary::IniElemRootPathNotify(Elements* el, const char* rootPath, SSlave<Cell> notifyTarget) {
  Lock lock(mutex);
  elements = el;
  root.SetString(rootPath ? rootPath : "");
  notify = notifyTarget;
  cur = nullptr;
}

// The first exact match wins, upper and lower case being different; without a match the selection
// stays as it was. cur must be set.
bool BShapeLibrary::SelectFile(const char* text, bool byPath) {
  for (int f = 0; f < files.count; ++f)
    if (std::strcmp(byPath ? files.items[f]->path : files.items[f]->name, text) == 0) {
      cur->fileIndex = f;
      return true;
    }
  return false;
}

// Each list is tested against its own count, since presets can be shorter than files.
void BShapeLibrary::DropSlot(int i) {
  if (i < 0) return;
  if (i < files.count) DeleteItemInCont(files.items, files.count, i);
  if (i < presets.count) DeleteItemInCont(presets.items, presets.count, i);
}

// Negative indexes become 0 and large ones wrap: with 7 records, 8 selects record 1 and -3 selects
// record 0. With rescan false the lists are left empty for the caller to fill.
void BShapeLibrary::ChangeLibIndex_LOCK(int i, bool rescan) {
  StopLoading();
  if (libTable.count == 0) return;
  Lock lock(mutex);
  dirs.Reset();
  files.Reset();
  presets.Reset();
  cur = libTable.items[std::max(i, 0) % libTable.count];
  if (!rescan || !cur) return;
  if (cur->libType != -1) {
    RefreshLibDir_LOCK();
    RefreshLibDirFile_LOCK();
  } else if (cur->w3 != -1) {
    RefreshPrimitive_LOCK();
  }
}

// An index out of range changes no selection or list, though the loader has been stopped by then.
void BShapeLibrary::ChangeDirIndex_LOCK(int i) {
  StopLoading();
  Lock lock(mutex);
  if (i < 0 || !cur || i >= dirs.count) return;
  cur->dirIndex = i;
  RefreshLibDirFile_LOCK();
}

// Tries each record of type t until one has the folder and the file, compared by name, and answers
// its table index. After -1 the last record tried stays the current one.
int BShapeLibrary::ChangeFileIndex_LOCK(e_LibType t, const DynamicString<char>& folder,
                                        const DynamicString<char>& file) {
  StopLoading();
  Lock lock(mutex);
  const char* dirName = folder.Text() ? folder.Text() : "";
  const char* fileName = file.Text() ? file.Text() : "";
  for (int j = 0; j < libTable.count; ++j) {
    if (!libTable.items[j] || libTable.items[j]->libType != int(t)) continue;
    // No rescan here: it would also read the files of a folder that may not be the wanted one.
    ChangeLibIndex_LOCK(j, false);
    RefreshLibDir_LOCK();
    for (int k = 0; k < dirs.count; ++k) {
      if (std::strcmp(dirs.items[k]->name, dirName) != 0) continue;
      cur->dirIndex = k;
      RefreshLibDirFile_LOCK();
      if (SelectFile(fileName, false)) return j;
    }
  }
  return -1;
}

bool BShapeLibrary::ChangeFileIndex_LOCK(const DynamicString<char>& path) {
  StopLoading();
  Lock lock(mutex);
  if (!cur) return false;
  const char* wanted = path.Text() ? path.Text() : "";
  const int oldDir = cur->dirIndex, oldFile = cur->fileIndex;
  // Folders can only be searched by making each the current one, so the old folder and file are
  // put back when none holds the path.
  for (int k = 0; k < dirs.count; ++k) {
    cur->dirIndex = k;
    RefreshLibDirFile_LOCK();
    if (SelectFile(wanted, true)) return true;
  }
  cur->dirIndex = oldDir;
  // The lists would otherwise show the last folder scanned under the restored folder's index.
  RefreshLibDirFile_LOCK();
  cur->fileIndex = oldFile;
  return false;
}

// Tells the user when the root is not set, so callers need no message of their own.
bool BShapeLibrary::HasRoot() const {
  if (root.Text() && root.Text()[0]) return true;
  sys.ObjDefer()->MessageError(SET_PRESET_PATH, nullptr);
  return false;
}

bool BShapeLibrary::AddLibDir_LOCK() {
  StopLoading();
  Lock lock(mutex);
  if (!cur || !ValidType(cur->libType) || !HasRoot()) return false;
  const char* name = sys.ObjDefer()->GetStringDialog(nullptr);
  DynamicString<char> parent;
  TypeFolderPath(parent);
  // A cancelled or empty dialog ends here, as AddDir refuses a null or empty name.
  if (!AddDir(dirs, parent.Text(), name)) return false;
  cur->dirIndex = dirs.count - 1;
  RefreshLibDirFile_LOCK();
  return true;
}

// False only when there is nothing to delete; a refused delete is reported to the user and still
// answers true.
bool BShapeLibrary::DelLibDir_LOCK() {
  StopLoading();
  Lock lock(mutex);
  if (!cur || dirs.count == 0) return false;
  const int k = cur->dirIndex;
  if (k < 0 || k >= dirs.count || !SysIO::DelDir(dirs.items[k]->path)) {
    sys.ObjDefer()->MessageError("Current library in not empty!", nullptr);
    return true;
  }
  DeleteItemInCont(dirs.items, dirs.count, k);
  // Selects the last folder left. When none is left this is -1, and the refresh below just empties
  // the lists.
  cur->dirIndex = dirs.count - 1;
  RefreshLibDirFile_LOCK();
  return true;
}

bool BShapeLibrary::delPreset_LOCK() {
  Lock lock(mutex);
  if (!cur) return false;
  if (files.count == 0 || cur->fileIndex < 0 || cur->fileIndex >= files.count) {
    cur->fileIndex = 0;
    return false;
  }
  // The disk comes first: if the file cannot be deleted, its entry stays in the lists.
  if (!SysIO::DelFile(files.items[cur->fileIndex]->path)) return false;
  DropSlot(cur->fileIndex);
  // Moves to the entry before: deleting 3 selects 2, while deleting 0 selects the file that took
  // its place.
  if (cur->fileIndex > 0) --cur->fileIndex;
  return true;
}

// The folder text is joined to the root with no separator added. Without a root the path stays
// empty, which RefreshLibDir_LOCK treats as a failure.
void BShapeLibrary::TypeFolderPath(DynamicString<char>& path) const {
  const char* r = root.Text() ? root.Text() : "";
  char cut[MAX_PATH_CHARS + 1];
  CopyCut(cut, r, sizeof cut);
  path.SetString(cut);
  if (cut[0] && ValidType(cur->libType)) path.AddString(libDesc[cur->libType].folder);
}

void BShapeLibrary::RefreshLibDir_LOCK() {
  Lock lock(mutex);
  if (!cur || !ValidType(cur->libType)) return;
  DynamicString<char> path;
  TypeFolderPath(path);
  const char* p = path.Text() ? path.Text() : "";
  // The folder is created when absent, so a new root starts with an empty library instead of an
  // error. The old list is dropped only once the folder is there.
  if (p[0] && SysIO::MakeDirRecur(p)) {
    dirs.Reset();
    SysIO::ScanDirectories(dirs, p, "*", true);
    return;
  }
  SysIO* io = sys.ObjDefer();
  io->MessageError(SHAPE_LIBRARY_INIT_FAILED, SET_PRESET_PATH);
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  // A newly chosen path does not alter root here, hence the request to restart.
  if (g && g->SetUserPresetPath())
    io->MessageError(PRESET_PATH_UPDATED, "Restart the tool to take effect!");
  else
    io->MessageError(PRESET_PATH_NOT_SET, nullptr);
}

void BShapeLibrary::RefreshLibDirFile_LOCK() {
  Lock lock(mutex);
  if (!cur || !ValidType(cur->libType)) return;
  files.Reset();
  presets.Reset();
  if (dirs.count > 0) {
    // The stored index can be out of date, for instance after folders were removed outside the
    // program.
    if (cur->dirIndex < 0 || cur->dirIndex >= dirs.count) cur->dirIndex = 0;
    const char* dir = dirs.items[cur->dirIndex]->path;
    // The four scans add to one list, so the files are grouped by extension in this order.
    for (const char* mask : {"*.s1d", "*.s2d", "*.s3d", "*.psr"}) SysIO::ScanFiles(files, dir, mask, true);
    // When memory is refused presets stays empty, and IsPresetValid then turns down every index.
    if (!presets.ReAllocMem(files.count)) return;
    for (int i = 0; i < files.count; ++i) presets.items[i] = nullptr;
    presets.count = files.count;
  }
  ApplySubTypeFilter();
}

void BShapeLibrary::RefreshPresets_LOCK() {}

// Makes one stock shape without reading the disk: a box for w3 of 2 or 3, a square outline for 1,
// nothing for other values. It adds a preset with no matching file entry.
void BShapeLibrary::RefreshPrimitive_LOCK() {
  Lock lock(mutex);
  if (!cur || !elements) return;
  const int kind = cur->w3;
  OldLibFile* made = nullptr;
  if (kind == 2 || kind == 3) {
    _PrimObj prim(*elements);
    ec_PolysType polygons;
    polygons.value = 0;
    ec_BoxPrim shape;
    shape.value = kind == 3 ? 1 : 0;
    st_UV_OPTIONS noUv{};
    prim.AllocBox(polygons, shape, 1, 1, 1, -1, nullptr, noUv);
    prim.polys.Move(Vec3<double>(0.5, 0.5, 0));
    auto* s = new Shape3D(*elements, e_LibType(2));
    s->polys.AddPolysNurbsUV(prim.polys, true, true, true);
    made = s;
  } else if (kind == 1) {
    auto* s = new Shape2D(*elements, e_LibType(1));
    VectorArray<Vec3<double>, double> square;
    // The first corner is given again to close the outline, so four corners need five points; each
    // side is 0.8 long.
    for (const Vec3<double>& p : {Vec3<double>(0.1, 0.1, 0), Vec3<double>(0.9, 0.1, 0), Vec3<double>(0.9, 0.9, 0),
                                  Vec3<double>(0.1, 0.9, 0), Vec3<double>(0.1, 0.1, 0)})
      square.Add(p, 5);
    s->curs.AddPolyLine(square, false, -1, 1);
    made = s;
  }
  if (made) presets.AddOwned(made, 16);
}

// The caller owns the result. It can be null, or a shape whose file did not load, so callers also
// test state for 1.
OldLibFile* BShapeLibrary::LoadNew(const char* folder, const char* file) const {
  if (!cur || !ValidType(cur->libType) || !elements) return nullptr;
  // Taken before the load, so only refusals that happen during it count.
  const unsigned long refusals = BuildRefusalCount();
  OldLibFile* f = OldLibFile::FactoryLibFile(*elements, e_LibType(cur->libType));
  if (f) f->LoadFile(root.Text() ? root.Text() : "", folder, file);
  // Memory refused for the file: nothing is kept, so that a later build reads it again.
  if (BuildRefusalCount() != refusals) {
    delete f;
    return nullptr;
  }
  return f;
}

// Loads the slot on first use. True means only that the index is in range: the slot is still null
// when LoadNew gave nothing, so callers test the pointer too.
bool BShapeLibrary::IsPresetValid(int i) {
  if (!cur || cur->libType == -1 || dirs.count == 0 || i < 0 || files.count == 0 || i >= presets.count)
    return false;
  if (!presets.items[i]) {
    const int k = cur->dirIndex >= 0 && cur->dirIndex < dirs.count ? cur->dirIndex : 0;
    presets.items[i] = LoadNew(dirs.items[k]->name, files.items[i]->name);
  }
  return true;
}

OldLibFile* BShapeLibrary::ShapeM(int& index) {
  index = -1;
  if (!cur || files.count == 0) return nullptr;
  // The wrapped value is stored back, so stepping past either end of the list leaves a usable
  // selection.
  cur->fileIndex = WrapIndex(cur->fileIndex, files.count);
  if (!IsPresetValid(cur->fileIndex)) return nullptr;
  index = cur->fileIndex;
  // Still owned by presets, and possibly null even though index is set.
  return presets.items[index];
}

OldLibFile* BShapeLibrary::ShapeMP() {
  int index;
  return ShapeM(index);
}

OldLibFile* BShapeLibrary::GetPresetMP() { return files.count == 0 ? nullptr : ShapeMP(); }

// Only 3D shapes carry a part kind; others give -1 and pass a filter only if it lists -1.
int BShapeLibrary::Subtype(const OldLibFile& f) {
  const Shape3D* s = dynamic_cast<const Shape3D*>(&f);
  return s ? s->partKind : -1;
}

// Reads the whole file and discards it again; -1 stands both for a failed load and for a shape
// without a part kind.
int BShapeLibrary::LoadShapeSubtype(const char* folder, const char* file) const {
  std::unique_ptr<OldLibFile> f(LoadNew(folder, file));
  return f && f->state == 1 ? Subtype(*f) : -1;
}

// An empty filter answers false here, whereas ApplySubTypeFilter then keeps everything.
bool BShapeLibrary::CalcShapeValid(const char* folder, const char* file) const {
  std::unique_ptr<OldLibFile> f(LoadNew(folder, file));
  if (!f || f->state != 1) return false;
  const int s = Subtype(*f);
  for (int k = 0; k < subTypeFilter.count; ++k)
    if (subTypeFilter.items[k] == s) return true;
  return false;
}

void BShapeLibrary::ApplySubTypeFilter() {
  if (subTypeFilter.count == 0) return;
  for (int i = 0; i < files.count;) {
    bool keep = true;
    // The kind is known only from the loaded shape, so an active filter loads every file in the
    // folder. A file that did not load is kept.
    if (IsPresetValid(i) && presets.items[i] && presets.items[i]->state == 1) {
      const int s = Subtype(*presets.items[i]);
      keep = false;
      for (int k = 0; k < subTypeFilter.count && !keep; ++k) keep = subTypeFilter.items[k] == s;
    }
    // i advances only past a kept entry: dropping entry 1 of three moves entry 2 into its place,
    // which must be tested next.
    if (keep)
      ++i;
    else
      DropSlot(i);
  }
}

void BShapeLibrary::RefreshFromTags() {
  if (tags.count <= TAG_EX_LIB_TYPE) return;
  // The cast relies on AllocTags having put an ExTag at this position. An unset link, or one to a
  // value that is not an IntCell, changes nothing.
  Tag* t = static_cast<ExTag*>(tags.items[TAG_EX_LIB_TYPE])->target.Obj();
  IntCell* v = t ? dynamic_cast<IntCell*>(t->value.object) : nullptr;
  if (v) ChangeLibIndex_LOCK(v->value, true);
}

bool BShapeLibrary::AddDir(Container<WDIR>& list, const char* parent, const char* name) {
  if (!name || !name[0] || !parent || !parent[0]) return false;
  if (!IsEntryName(name)) {
    sys.ObjDefer()->MessageError(ENTRY_NAME_REFUSED, ENTRY_NAME_RULE);
    return false;
  }
  DynamicString<char> path;
  path.SetString(parent);
  path.AddString("/");
  path.AddString(name);
  char cut[MAX_PATH_CHARS + 1];
  CopyCut(cut, path.Text(), sizeof cut);
  // The folder is made before the entry is added, so a failure leaves the list as it was.
  if (!SysIO::MakeDirRecur(cut)) return false;
  WDIR& d = list.AddEmptyM(16);
  CopyCut(d.path, cut, sizeof d.path);
  CopyCut(d.name, name, sizeof d.name);
  return true;
}

// The new entry always goes to the end, and replaced tells where an overwritten one stood, or -1.
// Overwriting entry 1 of three gives replaced 1 and the new entry at index 2.
bool BShapeLibrary::AddFile(Container<WFILE>& list, int& replaced, const char* folderPath, const char* name,
                            const char* ext) {
  replaced = -1;
  SysIO* io = sys.ObjDefer();
  if (!name || !name[0]) {
    io->MessageError("File name missing!", nullptr);
    return false;
  }
  std::string entry = name;
  if (entry.size() <= 1) {
    io->MessageError("File name too short!", nullptr);
    return false;
  }
  if (!IsEntryName(name)) {
    io->MessageError(ENTRY_NAME_REFUSED, ENTRY_NAME_RULE);
    return false;
  }
  const std::string folder = folderPath ? folderPath : "";
  const std::string extension = ext ? ext : "";
  // Checked on the whole path: a shorter name alone could still give a path past the limit.
  const long room = long(MAX_PATH_CHARS) - long(folder.size()) - 1 - long(extension.size());
  if (long(entry.size()) > room) {
    io->MessageError("Name was too long!", room < 2 ? nullptr : "It has been reduced.");
    if (room < 2) return false;
    entry.resize(size_t(room));
  }
  // The name field has its own limit. The name is cut before the extension is added, so the
  // extension is not the part that gets lost.
  const size_t nameRoom = sizeof(WFILE::name) - 1 - std::min(extension.size(), sizeof(WFILE::name) - 1);
  if (entry.size() > nameRoom) entry.resize(nameRoom);
  entry += extension;
  for (int i = 0; i < list.count; ++i) {
    // Compared with the extension on, as the list holds full file names.
    if (std::strcmp(list.items[i]->name, entry.c_str()) != 0) continue;
    if (io->MessageOkCancel("Save Preset.", "Overwrite existing file?") == 0) return false;
    DeleteItemInCont(list.items, list.count, i);
    replaced = i;
    break;
  }
  WFILE& f = list.AddEmptyM(16);
  CopyCut(f.name, entry.c_str(), sizeof f.name);
  CopyCut(f.path, (folder + "/" + entry).c_str(), sizeof f.path);
  return true;
}

// Takes ownership of file only when it answers true; otherwise the caller still has to delete it.
bool BShapeLibrary::movePreset_LOCK(const char* name, OldLibFile* file) {
  Lock lock(mutex);
  if (!cur || !file || !HasRoot()) return false;
  if (dirs.count == 0 || cur->dirIndex < 0 || cur->dirIndex >= dirs.count) {
    cur->dirIndex = 0;
    sys.ObjDefer()->MessageError("Library is empty!", "Create a new lib folder.");
    return false;
  }
  std::string proposed = name ? name : "";
  const size_t dot = proposed.rfind('.');
  const size_t slash = proposed.rfind('/');
  // Removes an extension but not a dot in a folder name: "a/b.s3d" becomes "a/b", while
  // "v1.2/roof" stays whole.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) proposed.resize(dot);
  const char* entered = sys.ObjDefer()->GetStringDialog(proposed.empty() ? nullptr : proposed.c_str());
  const char* ext = ValidType(cur->libType) ? libDesc[cur->libType].ext : nullptr;
  int replaced = -1;
  if (!AddFile(files, replaced, dirs.items[cur->dirIndex]->path, entered, ext)) return false;
  const int added = files.count - 1;
  // Saved before presets is touched, so a failure has only the files list to undo.
  if (!file->SaveFile(files.items[added]->path)) {
    sys.ObjDefer()->MessageError("Preset save failed!", files.items[added]->path);
    // The replaced entry had the same name and path: put it back where it stood.
    if (replaced >= 0) {
      WFILE* back = files.items[added];
      // With added 4 and replaced 1, entries 1 to 3 move up to 2 to 4, and the new entry then
      // takes place 1.
      for (int i = added; i > replaced; --i) files.items[i] = files.items[i - 1];
      files.items[replaced] = back;
    } else {
      DeleteItemInCont(files.items, files.count, added);
    }
    return false;
  }
  // AddFile has already moved the file entry to the end; dropping the old shape and adding the new
  // one last brings both lists back in step.
  if (replaced >= 0 && replaced < presets.count) DeleteItemInCont(presets.items, presets.count, replaced);
  presets.AddOwned(file, 16);
  cur->fileIndex = presets.count - 1;
  return true;
}

// -1 stands for no file; otherwise the value is the file's index at the time it was loaded.
BShapeLibrary_ShapeLoaded::BShapeLibrary_ShapeLoaded() { value.value = -1; }
BShapeLibrary_ShapeLoaded::BShapeLibrary_ShapeLoaded(int index) { value.value = index; }
BShapeLibrary_ShapeLoaded::~BShapeLibrary_ShapeLoaded() {}
KELBO_CELL_KEYS_DEF(BShapeLibrary_ShapeLoaded, IdxCell)
