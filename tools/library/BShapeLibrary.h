#pragma once
// BShapeLibrary: the working view of a tool's shape libraries. Given a table of library records,
// it lists the folders of the current record's type, the files of the current folder and, slot by
// slot beside the files, the file objects as they get loaded. Folder and file state is guarded by
// a recursive mutex, taken by the operations whose names end in "_LOCK".

#include <cstdint>
#include <memory>

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "cells/ValueCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/system/SysIO.h"
#include "foundation/system/Thread.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/LibDesc.h"
#include "options/Options.h"

class Elements;
class OldLibFile;

// Without a preset folder the library has no place for its folders and files.
inline constexpr const char* SHAPE_LIBRARY_INIT_FAILED = "Shape Library fails to initialize!";
inline constexpr const char* SET_PRESET_PATH = "Please set the Preset path!";
inline constexpr const char* PRESET_PATH_UPDATED = "Preset path updated!";
inline constexpr const char* PRESET_PATH_NOT_SET = "Preset path not set!";


class BShapeLibrary : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x84f3ca666584cde4ull;  // "BShapeLibrary"
  enum { TAG_DIR_INDEX = 0, TAG_FILE_INDEX = 1, TAG_FILE_NAMES = 2, TAG_DIR_NAMES = 3, TAG_EX_LIB_TYPE = 4 };

  // Loads the presets of the listed files one after the other and tells the notify target of
  // each. The owner starts it after a file scan and changes no list while it runs.
  class LoadingPresetsThread : public BThread {
   public:
    explicit LoadingPresetsThread(BShapeLibrary& library) : lib(library) {}
    // Sets the stop flag and waits for the end.
    ~LoadingPresetsThread() override;
    int Main() override;

   private:
    BShapeLibrary& lib;
  };

  Elements* elements = nullptr;              // not owned
  DynamicString<char> root;                  // own copy: the option may change while we live
  DynamicArray<st_LIB_OPTIONS*> libTable;    // the owner's records; never freed here
  st_LIB_OPTIONS* cur = nullptr;             // into libTable, null until chosen
  Container<WDIR> dirs;
  Container<WFILE> files;
  Container<OldLibFile> presets;             // one slot per file; null until loaded
  Mutex mutex;
  SSlave<Cell> notify;
  DynamicArray<int> subTypeFilter;           // empty: every file
  std::unique_ptr<LoadingPresetsThread> loader;  // empty unless the owner started one

  BShapeLibrary();
  BShapeLibrary(const BShapeLibrary&) = delete;
  BShapeLibrary& operator=(const BShapeLibrary&) = delete;
  ~BShapeLibrary() override;
  KELBO_CELL_KEYS_DECL()

  void AllocTags() override;
  void DefaultTags() override;

  virtual void IniElemRootPathNotify(Elements* el, const char* rootPath, SSlave<Cell> notifyTarget);

  void ChangeLibIndex_LOCK(int i, bool rescan);
  void ChangeDirIndex_LOCK(int i);
  // The table index of the record where the file was found; -1 when none has it.
  int ChangeFileIndex_LOCK(e_LibType t, const DynamicString<char>& folder, const DynamicString<char>& file);
  // On failure the indices are restored and the restored folder's files scanned again.
  bool ChangeFileIndex_LOCK(const DynamicString<char>& path);
  // Asks for a folder name and creates it under the type folder; it becomes the current folder.
  // Without a root it asks for nothing, makes nothing and tells the user to set one.
  bool AddLibDir_LOCK();
  bool DelLibDir_LOCK();
  // Saves file into the current folder under a name the user confirms. Only a written file is
  // listed, made current and owned by the library (true); on false the caller keeps file.
  // Without a root nothing is asked or written.
  bool movePreset_LOCK(const char* name, OldLibFile* file);
  bool delPreset_LOCK();
  void RefreshLibDir_LOCK();
  void RefreshLibDirFile_LOCK();
  void RefreshPresets_LOCK();
  // The built-in primitive of a record without library type, as preset 0 with no file behind it:
  // kind 1 a square outline, 2 a unit box, 3 a unit pyramid.
  void RefreshPrimitive_LOCK();

  // Loads slot i on first use; true whenever the slot exists, whatever the load gave.
  bool IsPresetValid(int i);
  // The preset may be any file class: callers convert by the library type they asked for.
  // With no file listed: null and index -1.
  OldLibFile* ShapeM(int& index);
  OldLibFile* ShapeMP();
  OldLibFile* GetPresetMP();
  int LoadShapeSubtype(const char* folder, const char* file) const;
  bool CalcShapeValid(const char* folder, const char* file) const;
  void ApplySubTypeFilter();
  void RefreshFromTags();

  // Stops and releases a running loading thread.
  void StopLoading();

  int PresetCount() const { return presets.count; }

  // Makes folder name in parent and lists it; an empty parent makes nothing, for parent "/" + name
  // would lie at the root of the file system.
  static bool AddDir(Container<WDIR>& dirs, const char* parent, const char* name);
  // Checks the name and appends its entry; an equal name asks to overwrite, and on OK the old
  // entry leaves the list and replaced is its position (else -1).
  static bool AddFile(Container<WFILE>& files, int& replaced, const char* folderPath, const char* name,
                      const char* ext);
  // The subtype of a loaded file: a three-dimensional shape's part kind, else -1.
  static int Subtype(const OldLibFile& f);

 private:
  // The root's first 260 characters and the type folder of the current record.
  void TypeFolderPath(DynamicString<char>& path) const;
  // With no root, tells the user to set one (false).
  bool HasRoot() const;
  OldLibFile* LoadNew(const char* folder, const char* file) const;
  void DropSlot(int i);
  // Makes the listed file of that name (or full path) current.
  bool SelectFile(const char* text, bool byPath);
};

// Carries the index of a preset the loading thread has loaded.
class BShapeLibrary_ShapeLoaded : public IdxCell {
 public:
  static constexpr unsigned long long SKEY = 0x126f638616cce23ull;  // "BShapeLibrary_ShapeLoaded"
  BShapeLibrary_ShapeLoaded();
  explicit BShapeLibrary_ShapeLoaded(int index);
  ~BShapeLibrary_ShapeLoaded() override;
  KELBO_CELL_KEYS_DECL()
};
