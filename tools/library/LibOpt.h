#pragma once
// A preset reference: the library type, folder name and file name by which tools and their
// options name one file of one shape library, with a cache of where the browser tree last found
// it. LibOptContCell holds a list of references as one tag value.

#include <cstdint>

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "cells/ListCells.h"
#include "foundation/text/LibDesc.h"
#include "foundation/text/Path.h"

class LibDir;
class LibFile;

// One library type (e_LibType) as a tag value; -1 when none.
class ec_LibType : public EnumICell {
 public:
  static constexpr unsigned long long SKEY = 0x2df078207447b6d9ull;  // "ec_LibType"
  static constexpr int COUNT = LIB_TYPE_COUNT;
  using E = e_LibType;
  KELBO_ENUM_CELL_DECL(ec_LibType)
};

// "LType" (ec_LibType, -1), "Dir" (PathCell, the library folder's name), "File" (PathCell, the
// file name with its extension).
class LibOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xb07c44433debcfd1ull;  // "LibOpt"
  enum { TAG_LTYPE = 0, TAG_DIR = 1, TAG_FILE = 2 };

  // The cache: never serialised; only the browser tree fills it. The links are weak: they read
  // empty once the tree is rebuilt. They hold the tree's items (a type folder, a folder, a file).
  int32_t dirI = -1;
  int32_t fileI = -1;
  SSlave<LibDir> typeDirLink;
  SSlave<LibDir> dirLink;
  SSlave<LibFile> fileLink;

  LibOpt();
  LibOpt(e_LibType type, const DynamicString<char>& dir, const DynamicString<char>& file);
  LibOpt(const LibOpt& other);
  ~LibOpt() override;
  LibOpt* Clone() const { return new LibOpt(*this); }

  void AllocTags() override;
  // The three values stay as they are.
  void DefaultTags() override;
  // The tag values, both indices and the three links (the copies share the links' blocks).
  void Copy(const Cell& other) override;
  // Empties the cache; the tags stay.
  void Reset();

  e_LibType LType() const;
  const Path<char>& Dir() const;
  const Path<char>& File() const;
  ec_LibType& LTypeM();
  Path<char>& DirM();
  Path<char>& FileM();

  // A type and a folder name.
  bool IsDir() const;
  // A type, a folder name and a file name.
  bool IsFile() const;
  // Holds text: a positive count, a first character other than zero and the terminator last.
  static bool IsNameText(const DynamicString<char>& s);

  KELBO_CELL_KEYS_DECL()
};

class LibOptContCell : public ClassContCell {
 public:
  static constexpr unsigned long long SKEY = 0xdea56b94508d52d1ull;  // "LibOptContCell"
  Container<LibOpt> value;
  KELBO_VALUE_CELL_DECL(LibOptContCell)
  int Count() const override;
  // The "File" text of reference i; "" when empty.
  const char* Name(int i) const override;
  // Clones of v's references, in order.
  virtual void Ini(const Container<LibOpt>& v);
};
