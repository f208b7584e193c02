/*
 * Brings values stored under an older layout to their present place. LegacyTagFindFnc picks the
 * table entry that fits the version of the data, and HandOver follows a legacy tag's path to the
 * replacing tag and passes the old value on. A miss is reported by the result, -1 or false.
 */
#include "cells/LegacyTag.h"

#include <cstring>

#include "cells/EnumICell.h"
#include "cells/HCell.h"

LegacyTag::LegacyTag(Cell& owner, double changeVersion, Cell* value, const DynamicString<char>& name,
                     double targetVersion, const TagPath& path)
    : Tag(owner, name.Count() > 0 ? name.Text() : nullptr, value), changeVersion(changeVersion), targetVersion(targetVersion), path(path) {
  if (value && IsKindOfKey(value->CellSKey(), HCell::SKEY)) static_cast<HCell*>(value)->ConnectTagParent(*this);
}

LegacyTag::~LegacyTag() {}
unsigned long long LegacyTag::BaseCellSKey() const { return Tag::SKEY; }
unsigned long long LegacyTag::CellSKey() const { return SKEY; }
const char* LegacyTag::CellName() const { return "LegacyTag"; }
Cell* LegacyTag::Create() { return nullptr; }
unsigned long long LegacyTag::BaseCellSKeyStat() { return Tag::SKEY; }

// With deliver false this only tests whether the path resolves to a tag index. True does not prove
// that a value arrived: it is also the answer when either side has no value.
bool LegacyTag::HandOver(HCell& node, bool deliver) {
  if (targetVersion == 0) return true;  // the old value has no new place
  SSlave<HCell> where;
  Index index;
  if (!node.EvalTagPath(where, index, path, targetVersion) || index.value < 0 || !where.Obj()) return false;
  if (!deliver) return true;
  HCell* holder = where.Obj();
  if (index.value >= holder->tags.count) return false;
  Tag* target = holder->TagAt(index.value);
  Cell* to = target ? target->value.object : nullptr;
  if (!to || !value.object) return true;
  // Enumeration cells take nothing from messages: an old value of the target's own enumeration
  // class is copied in.
  if (to->CellSKey() == value.object->CellSKey() && IsKindOfKey(to->CellSKey(), EnumICell::SKEY))
    to->Copy(*value.object);
  else
    to->Processing(*value.object);
  return true;
}

int LegacyTagFindFnc(const s_LegacyTagDesc* table, int n, double version, const char* name, bool byKey,
                     unsigned long long key, double maxDelta) {
  if (!table || !name) return -1;
  int best = -1;
  double bestDelta = 0;
  for (int i = 0; i < n; ++i) {
    if (std::strcmp(table[i].name ? table[i].name : "", name) != 0) continue;
    if (byKey && table[i].valueKey != key) continue;
    double d = table[i].changeVersion - version;
    if (!(d >= 0 && d < maxDelta)) continue;
    // For data of version 2 and entries changed at 1, 3 and 5 the distances are -1, 1 and 3: the
    // first is rejected and the second wins. The <= lets a later entry replace an earlier one at
    // equal distance.
    if (best == -1 || d <= bestDelta) {
      best = i;
      bestDelta = d;
    }
  }
  return best;
}
