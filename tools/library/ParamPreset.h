#pragma once
// ParamPreset: the base of parameter presets (".psr" files) with their tool list, an ordered
// list of library files (folder, file name, library type) with one selected item, kept as a text
// block inside the preset's file.

#include <cstdint>
#include <cstdio>

#include "cells/PFile.h"
#include "cells/ValueCells.h"
#include "foundation/containers/Container.h"
#include "tools/library/OldLibFile.h"

class BFile;
struct WFILE;

class ParamPreset : public OldLibFile {
 public:
  IdxCell selected;          // the selected item of the tool list, -1 when none
  Container<PFile> toolList;

  // The longest names a list item may have, terminator not counted.
  static constexpr int MAX_FOLDER_LEN = 259;
  static constexpr int MAX_FILE_LEN = 255;

  ParamPreset();
  ~ParamPreset() override;
  bool IsPresetValid() const override;
  const char* Ext() const override;
  // Every parameter to its default, the tool list included.
  virtual void Reset() = 0;
  // Takes every parameter of other.
  virtual void Copy(ParamPreset* other) = 0;
  using Cell::Copy;

  int Selected() const { return selected.value.value; }
  void ResetToolList();
  // The other's items, types and selection; sets loaded.
  void CopyToolList(ParamPreset& other);
  // Block version 2; the result of the last write (negative when a write failed).
  int SaveToolList(BFile& file);
  // Versions 1 and 2, appended to the list as it stands; any other version reads nothing. Every
  // item read is of the shingle library (type 7), whatever the file says.
  bool LoadToolList(BFile& file, int version);
  // The preset file's lines: each holds one value and nothing but blanks after it, so that a value
  // that lost its line end (a damaged file) is not taken for the next one. False at the end of the
  // file, for a line that does not hold its value, or a name longer than maxLen.
  static bool ReadLineInt(FILE* f, int32_t& v);
  static bool ReadLineReal(FILE* f, double& v);
  static bool ReadLineName(FILE* f, DynamicString<char>& name, int maxLen);
  // A new Shape3D of item i's type loaded from its folder and file; the caller owns it, loaded
  // or not (an item without a file name is not read). Null for an index outside the list or
  // without a store.
  class Shape* AllocShapeFromList(int i, const char* root, Elements* el);
  static void DecomposePath(Container<DynamicString<char>>& parts, const char* path);
  // The first item equal to p (type, folder, file name), -1 when none.
  int FindListFile(const PFile& p) const;
  // Appends the file of f's path (its last folder and its name) and selects it; false for a path
  // of fewer than three parts or a refused duplicate.
  bool _AddListFile_unsafe(WFILE& f, e_LibType t, bool refuseDuplicate);
  // Overwrites the selected item with f's file; false without a selection, for a short path or a
  // refused duplicate.
  bool _ReplaceListFile_unsafe(WFILE& f, e_LibType t, bool refuseDuplicate);

 private:
  // The record f names: false when its path has fewer than three parts.
  static bool ListFileOf(PFile& out, WFILE& f, e_LibType t);
};
