#pragma once
// A preset reference: the library type, folder name and file name by which tools and their
// options name one file of one shape library.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "tools/library/LibDesc.h"

// One library type (e_LibType) as a tag value; -1 when none.
KELBO_ENUM_CELL(ec_LibType, 0x2df078207447b6d9ull, LIB_TYPE_COUNT)

// "LType" (ec_LibType, -1), "Dir" (PathCell, the library folder's name), "File" (PathCell, the
// file name with its extension).
class LibOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xb07c44433debcfd1ull;  // "LibOpt"
  enum { TAG_LTYPE = 0, TAG_DIR = 1, TAG_FILE = 2 };
  LibOpt();
  ~LibOpt() override;
  void AllocTags() override;
  // The three values stay as they are.
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};
