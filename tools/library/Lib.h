#pragma once
// The shape library browser: the system-wide tree of the libraries under the preset root. Its
// tag "PresetPath" links the global options' preset folder, so a change of the folder marks the
// tree dirty. One tree lives in g_lib; it is replaced whenever the preset root changes.
// The root holds one item per library type, each type item the folders found on disk, each
// folder item its files. Views resynchronise the one folder they need; items still on disk keep
// the shapes and presets they have loaded.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "foundation/containers/SObject.h"
#include "foundation/text/Path.h"
#include "tools/library/LibOpt.h"

class Tag;
class Shape;
class ShinglesPreset;
class LwElements;
class LibView;
class LibDir;
class LibFile;

// An item of the tree: its library type and name (the type folder text, a folder's name or a
// file name with its extension). Plain items hold nothing loaded.
class LibItem : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x2a1c452b2f3f5146ull;  // "LibItem"
  ec_LibType type;
  Path<char> name;

  LibItem();
  ~LibItem() override;
  KELBO_CELL_KEYS_DECL()

  virtual Shape* ShapeP() const;
  virtual ShinglesPreset* PresetP() const;
  virtual Shape* ShapeDeferMP(const Path<char>& root, const Path<char>& folder, const Path<char>& file);
  virtual ShinglesPreset* PresetDeferMP(const Path<char>& root, const Path<char>& folder, const Path<char>& file);

  // Merges found (in ascending strcmp order of names) into items (in the same order): items
  // still found stay with what they loaded, the others go, new entries get items of this item's
  // type. I is LibDir or LibFile, F the scan entry (WDIR or WFILE).
  template <class I, class F>
  void SyncItems(Container<I>& items, const Container<F>& found) const;
};

// A type item or a folder item.
class LibDir : public LibItem {
 public:
  static constexpr unsigned long long SKEY = 0x7e20f3154fba2ecfull;  // "LibDir"
  Container<LibDir> folders;
  Container<LibFile> files;

  LibDir();
  ~LibDir() override;
  KELBO_CELL_KEYS_DECL()

  // The first folder named as opt's "Dir" becomes its folder link and index; else the index -1.
  bool FindDir(LibOpt& opt);
  // The first file named as opt's "File" becomes its file link and index; else none.
  bool FindFile(LibOpt& opt);
  // The file of opt's name among those of the subtypes, else the first of them (opt's "File"
  // takes its name); false when none qualifies.
  bool FindFileFix(LibOpt& opt, int subType, int subType2);
  // Loads every file's shape not loaded yet; the number of files.
  int RefreshShapes(const char* root, const LibOpt& opt);
};

// A file item; it loads its shape or preset on first use and keeps it.
class LibFile : public LibItem {
 public:
  static constexpr unsigned long long SKEY = 0xb1bdbf62edaa9ad6ull;  // "LibFile"
  SObject<LwElements> elements;
  SObject<Shape> shape;
  SObject<ShinglesPreset> preset;

  LibFile();
  ~LibFile() override;
  KELBO_CELL_KEYS_DECL()

  Shape* ShapeP() const override;
  ShinglesPreset* PresetP() const override;
  // A file that fails to load stays as an empty object.
  Shape* ShapeDeferMP(const Path<char>& root, const Path<char>& folder, const Path<char>& file) override;
  ShinglesPreset* PresetDeferMP(const Path<char>& root, const Path<char>& folder, const Path<char>& file) override;
};

class Lib : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x4351ca20ccc1ab52ull;  // "Lib"
  enum { TAG_PRESET_PATH = 0 };
  Path<char> path;         // the preset root when the items were built
  Container<LibDir> items; // one per library type, or none while the path is empty

  // The tag, unlinked.
  Lib();
  // The tag, linked to presetPath, and the type items.
  explicit Lib(Tag& presetPath);
  ~Lib() override;
  KELBO_CELL_KEYS_DECL()

  // Links the tag to presetPath, first leaving the tag it linked before.
  void SetPresetPath(Tag& presetPath);
  // A new tree over presetPath takes the place of the one in g_lib, which is destroyed.
  static void ReplaceGlobal(Tag& presetPath);

  // The type items over the linked path, their folders made on disk; nothing without a path.
  void Alloc();
  // The items stand for the linked tag's current text.
  bool IsPath() const;
  // The linked tag's current text, or null.
  const DynamicString<char>* PresetText() const;
  // Rebuilds the items when the path changed.
  void Refresh() override;

  // Brings the view's reference in step with the disk.
  void RefreshLibView(LibView& v, bool findDir, bool fixFile);
  // Synchronises opt's type item and folder item with the disk and moves opt to an existing
  // folder and file. A type outside the table counts as none: links dropped, nothing read.
  void RefreshLibView(LibOpt& opt, int subType, int subType2, bool findDir, bool fixFile);
  // Links opt to the items as they are, without reading the disk; true when the file is found.
  bool FindFileItem(LibOpt& opt, int subType, int subType2);
  // The shape of opt's file, synchronising once when the items do not hold it yet.
  bool FindShapeDefer(LibOpt& opt, int subType, int subType2);

 private:
  // opt's type item, or null for a type outside the table or a tree without items.
  LibDir* TypeItem(const LibOpt& opt) const;
};

extern SObject<Lib> g_lib;
