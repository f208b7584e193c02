#pragma once
// Library views: the option cells through which objects choose one file of a shape library.
// Only derived views are made; the registry gives no plain LibView. LibTypeView owns the preset
// reference it points at.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "tools/library/LibOpt.h"

class Shape;
class Tag;

// Tags "OptI" (IntCell 0), "SubType" and "SubType2" (IntCell -1), "Pointer" (ExTag, the tag of
// the view's preset reference; not streamed).
class LibView : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x89fe5c5dc985a1e5ull;  // "LibView"
  enum { TAG_OPTI = 0, TAG_SUBTYPE = 1, TAG_SUBTYPE2 = 2, TAG_POINTER = 3 };
  ~LibView() override;
  // "Pointer" leaves the tag it linked and links t, so a change of the reference dirties the view.
  void SetPointer(Tag& t);
  // The preset reference that "Pointer" links, or null.
  LibOpt* LOptP() const;
  // The shape of the chosen file, loaded on first use by the browser tree's file item; null
  // while the reference has no file link, as it has before the tree has placed it.
  virtual Shape* ShapeDeferMP();
  KELBO_CELL_KEYS_DECL()

 protected:
  // The four tags that are missing.
  void AllocViewTags();
};

// The view of the add-to-library utility.
KELBO_OPT_CELL(AddLibView, 0x6ecb2a1fbfbee7daull, LibView)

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
// "SubType2" -1; true.
template <class V, class T>
bool TAG_CALL_INI(V* view, const T& t);
template <>
bool TAG_CALL_INI<LibTypeView, ec_LibType::E>(LibTypeView* view, const ec_LibType::E& t);
