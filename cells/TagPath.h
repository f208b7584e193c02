#pragma once
// Tag paths: a chain of steps that names one tag (or one node) inside a tree of cells, from a
// node of a known class. Index paths step by stored tag indices; name paths step by tag names,
// go up with "PARENT" and follow legacy renames by data version. A stored step keeps its keys
// and index only (20 bytes); names are not written.

#include "cells/Cell.h"
#include "cells/CellDecl.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/Index.h"
#include "foundation/text/DynamicString.h"

// The name of the step that goes from a node to the node above it.
constexpr char TAG_PATH_PARENT[] = "PARENT";

struct s_TagPathItem {
  unsigned long long nodeKey = 0;  // the step starts from a node of this kind
  Index index;                     // tag index in that node; -1 when not given
  unsigned long long valueKey = 0;  // class key of the tag's value; 0 when not given
  const char* name = "";           // tag name (not owned); "" when not given

  s_TagPathItem() = default;
  s_TagPathItem(unsigned long long nodeKey, int index, unsigned long long valueKey, const char* name);
  s_TagPathItem(const s_TagPathItem& other);
  s_TagPathItem& operator=(const s_TagPathItem& other);

  // Same index and value key, node keys equal or one a kind of the other; names not compared.
  bool operator==(const s_TagPathItem& other) const;
  s_TagPathItem* Clone() const;
  bool Export(MemBlockWriter& writer) const;
  bool Import(MemBlockReader& reader, double version);
};

class TagPath : public Container<s_TagPathItem> {
 public:
  int byName = 0;              // 1: resolve by names even without a version
  const char* finalName = "";  // name of the last tag (not owned)
  DynamicString<char> printable;

  TagPath() = default;
  // Takes the items, finalName and printable; byName starts at 0.
  TagPath(const TagPath& other);
  TagPath& operator=(const TagPath&) = delete;

  void Copy(const TagPath& other);
  bool operator==(const TagPath& other) const;
  // printable := "name(key)" joined by "->" for every pair whose name is given, keys in hex.
  void SetStringPath(const char* name1, unsigned long long key1, const char* name2 = nullptr,
                     unsigned long long key2 = 0, const char* name3 = nullptr, unsigned long long key3 = 0,
                     const char* name4 = nullptr, unsigned long long key4 = 0, const char* name5 = nullptr,
                     unsigned long long key5 = 0);
  bool Import(MemBlockReader& reader, double version);
  // Appends a step (helper of the generated path tables).
  void AddItem(unsigned long long nodeKey, int index, unsigned long long valueKey, const char* name);
};

// A cell carrying one tag path.
class TagPathCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x41f4a378256c8694ull;  // "TagPathCell"
  TagPath value;

  KELBO_VALUE_CELL_DECL(TagPathCell)
  virtual void Ini(const TagPath& path);
};
