#pragma once
// Library views: the option cells through which objects choose one file of a shape library.
// Only derived views are made; the registry gives no plain LibView. LibTypeView owns the preset
// reference it points at.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "tools/library/LibOpt.h"

class Lib;
class OldLibFile;
class Shape;
class ShinglesPreset;
class Tag;

// Tags "OptI" (IntCell 0), "SubType" and "SubType2" (IntCell -1), "Pointer" (ExTag, the tag of
// the view's preset reference; not streamed).
class LibView : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x89fe5c5dc985a1e5ull;  // "LibView"
  enum { TAG_OPTI = 0, TAG_SUBTYPE = 1, TAG_SUBTYPE2 = 2, TAG_POINTER = 3 };
  // The tree of g_lib when the view was built; empty once that tree is replaced.
  SSlave<Lib> root;

  // The four tags; the link to the current tree.
  LibView();
  ~LibView() override;
  // A changed reference is brought in step with the disk through the tree.
  void Refresh() override;
  // "Pointer" leaves the tag it linked and links t, so a change of the reference dirties the view.
  void SetPointer(Tag& t);
  // The preset reference that "Pointer" links, or null.
  LibOpt* LOptP() const;
  // The shape of the chosen file, loaded on first use by the browser tree's file item; null
  // while the reference has no file link, as it has before the tree has placed it.
  virtual Shape* ShapeDeferMP();
  Shape* ShapeP() const;
  ShinglesPreset* PresetP() const;
  ShinglesPreset* PresetDeferMP();
  // Choose folder or file i of the reference's type or folder item; other positions change nothing.
  void ChangeDirI(int i);
  void ChangeFileI(int i);
  // Makes the folder on disk and selects it; nothing without a name or a type.
  void NewDir(const char* name);
  // Deletes the chosen folder when it is empty and selects the one before it.
  void DelDir();
  // Deletes the chosen file; the next refresh moves the reference.
  void DelFile();
  // Asks for a name and saves f under it (with f's extension) in the chosen folder, asking before
  // overwriting; false when cancelled or the write fails.
  bool SaveFile(OldLibFile& f);
  KELBO_CELL_KEYS_DECL()

 protected:
  // The four tags that are missing.
  void AllocViewTags();

 private:
  // The root's path text; empty without a root.
  const char* RootPath() const;
  // The reference when its type is in the table, else null.
  LibOpt* TypedOpt() const;
  // The tag that "Pointer" links, or null.
  Tag* LinkedTag() const;
};

// The architectural library types the add-to-library utility offers: 0 window to 5 element
// (library types 3 to 8).
KELBO_ENUM_CELL(ec_AddLibType, 0x43f13ea57c2cbeull, 6)

// The view of the add-to-library utility: one preset reference per offered type, the chosen type
// ("LibI") and the chosen part kind ("ShapeTypeI") with the names of the type's part kinds.
class AddLibView : public LibView {
 public:
  static constexpr unsigned long long SKEY = 0x6ecb2a1fbfbee7daull;  // "AddLibView"
  enum {
    TAG_SHAPE_TYPE_LIST = 4,
    TAG_SHAPE_TYPE_I = 5,
    TAG_LIB_I = 6,
    TAG_WIN_OPT = 7,  // then DoorOpt, FenOpt, ColOpt, ShinOpt and ElemOpt in type order
    TAG_COUNT_ADDLIB = 13
  };
  // The tags; "Pointer" links WinOpt.
  AddLibView();
  ~AddLibView() override;
  // A changed type binds "Pointer" to that type's reference and refills the part-kind names
  // with the part kind back at 0; then the view's own refresh.
  void Refresh() override;
  void AllocTags() override;
  // Every reference keeps its type; Window, part kind 0.
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};

// The plain view: tag "LOpt" holds its own preset reference, which "Pointer" links.
class LibTypeView : public LibView {
 public:
  static constexpr unsigned long long SKEY = 0x9f7d0e96324b3c38ull;  // "LibTypeView"
  enum { TAG_LOPT = 4 };
  LibTypeView();
  ~LibTypeView() override;
  void AllocTags() override;
  void DefaultTags() override;
  LibOpt& LOptM();
  KELBO_CELL_KEYS_DECL()
};

// Fixes which library a view browses: its reference's "LType" becomes t, "SubType" and
// "SubType2" -1; true when one of them changed (the reference's tag is then dirty).
template <class V, class T>
bool TAG_CALL_INI(V* view, const T& t);
template <>
bool TAG_CALL_INI<LibTypeView, ec_LibType::E>(LibTypeView* view, const ec_LibType::E& t);
