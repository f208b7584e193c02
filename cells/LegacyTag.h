#pragma once
// Legacy tags: the old form of a tag that a class renamed, retyped or moved. A record of older
// data that matches an entry of the class's legacy table is read into a temporary legacy tag,
// then handed to the tag that replaced it (found by a name path) or dropped.

#include "cells/Tag.h"
#include "cells/TagPath.h"

class HCell;

class LegacyTag : public Tag {
 public:
  static constexpr unsigned long long SKEY = 0x23bd5397a22ba813ull;  // "LegacyTag"

  double changeVersion;  // data up to this version carries the old tag
  double targetVersion;  // version the path resolves with; 0: the old value is dropped
  TagPath path;          // name path from the declaring class to the replacing tag

  LegacyTag(Cell& owner, double changeVersion, Cell* value, const DynamicString<char>& name, double targetVersion,
            const TagPath& path);
  ~LegacyTag() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;

  static Cell* Create();  // never made by key
  static unsigned long long BaseCellSKeyStat();

  // Finds the replacing tag from node; false when the path does not resolve to a tag. When
  // deliver, that tag's value receives this tag's value as a message.
  bool HandOver(HCell& node, bool deliver);
};

// One entry of a class's legacy table (the part the lookups read).
struct s_LegacyTagDesc {
  const char* name;
  unsigned long long valueKey;
  double changeVersion;
};

// The selection rule shared by every class: among the entries of that name (and, when byKey,
// of that value key) with 0 <= changeVersion - version < maxDelta, the one with the smallest
// distance, the higher number on ties; -1 when none qualifies.
int LegacyTagFindFnc(const s_LegacyTagDesc* table, int n, double version, const char* name, bool byKey,
                     unsigned long long key, double maxDelta);
