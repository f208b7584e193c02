/*
 * Stores, compares, prints and streams chains of steps through a tree of cells, and walks such a
 * chain from a starting node to a node and tag index. The walk follows stored indices when no
 * version is given and the path does not ask for names; otherwise it goes by names, and a legacy
 * tag met on the last step restarts it with that tag's own path. Step names and the final name are
 * borrowed pointers which copies share, so their text must outlive every path using it. A failed
 * walk leaves the caller's node and index as they were.
 */
#include "cells/TagPath.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "cells/HCell.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "foundation/containers/ContFnc.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"

// ---------------------------------------------------------------- s_TagPathItem

s_TagPathItem::s_TagPathItem(unsigned long long nodeKey, int index, unsigned long long valueKey, const char* name)
    : nodeKey(nodeKey), index(index), valueKey(valueKey), name(name ? name : "") {}

s_TagPathItem::s_TagPathItem(const s_TagPathItem& other)
    : nodeKey(other.nodeKey), index(other.index.value), valueKey(other.valueKey), name(other.name) {}

s_TagPathItem& s_TagPathItem::operator=(const s_TagPathItem& other) {
  nodeKey = other.nodeKey;
  index.value = other.index.value;
  valueKey = other.valueKey;
  name = other.name;
  return *this;
}

// Not transitive: if B and C are unrelated kinds of A, a step at A equals one at B and one at C,
// yet those two differ. Steps therefore cannot be sorted or hashed by this equality.
bool s_TagPathItem::operator==(const s_TagPathItem& other) const {
  if (index.value != other.index.value || valueKey != other.valueKey) return false;
  return nodeKey == other.nodeKey || IsKindOfKey(nodeKey, other.nodeKey) || IsKindOfKey(other.nodeKey, nodeKey);
}

s_TagPathItem* s_TagPathItem::Clone() const { return new s_TagPathItem(*this); }

bool s_TagPathItem::Export(MemBlockWriter& writer) const {
  bool ok = writer.WriteNext(nodeKey);
  ok &= writer.WriteNext(index.value);
  ok &= writer.WriteNext(valueKey);
  return ok;
}

// Reads in the order Export writes and stops at the first failure, leaving the fields after it
// unchanged. name keeps its old value.
bool s_TagPathItem::Import(MemBlockReader& reader, double) {
  return reader.ReadNext(nodeKey) && reader.ReadNext(index.value) && reader.ReadNext(valueKey);
}

// ---------------------------------------------------------------- TagPath

TagPath::TagPath(const TagPath& other)
    : Container<s_TagPathItem>(other), finalName(other.finalName), printable(other.printable) {}

// byName is not taken over; a caller that needs it sets it itself, as TagPathCell::Ini does.
void TagPath::Copy(const TagPath& other) {
  // Without this check Reset would empty the source before its steps are copied.
  if (&other == this) return;
  // Appending to the steps already there would make a path that reaches nothing.
  Reset();
  items = CopyContToCont(items, count, capacity, other.items, other.count);
  finalName = other.finalName;
  printable.SetString(other.printable);
}

// byName and printable take no part, and a null finalName equals an empty one.
bool TagPath::operator==(const TagPath& other) const {
  if (count != other.count) return false;
  if (std::strcmp(finalName ? finalName : "", other.finalName ? other.finalName : "") != 0) return false;
  for (int i = 0; i < count; ++i) {
    const s_TagPathItem* a = items[i];
    const s_TagPathItem* b = other.items[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (!(*a == *b)) return false;
  }
  return true;
}

void TagPath::SetStringPath(const char* name1, unsigned long long key1, const char* name2, unsigned long long key2,
                            const char* name3, unsigned long long key3, const char* name4, unsigned long long key4,
                            const char* name5, unsigned long long key5) {
  const char* names[5] = {name1, name2, name3, name4, name5};
  const unsigned long long keys[5] = {key1, key2, key3, key4, key5};
  printable.Reset();
  // The longest text is 16 hex digits, two brackets and the terminator, 19 bytes.
  char buf[32];
  for (int i = 0; i < 5; ++i) {
    // The first pair is written even without a name, and a later gap is skipped rather than ending
    // the text: ("A", 0x1f, null, 0, "B", 2) gives "A(1f)->B(2)".
    if (i > 0 && !names[i]) continue;
    if (i > 0) printable.AddString("->");
    printable.AddString(names[i] ? names[i] : "");
    std::snprintf(buf, sizeof(buf), "(%llx)", keys[i]);
    printable.AddString(buf);
  }
}

// printable comes first, matching TagPathCell::Export.
bool TagPath::Import(MemBlockReader& reader, double version) {
  if (!printable.Import(reader, version)) return false;
  return ContImport<TagPath, s_TagPathItem>(*this, reader, version);
}

void TagPath::AddItem(unsigned long long nodeKey, int index, unsigned long long valueKey, const char* name) {
  AddOwned(new s_TagPathItem(nodeKey, index, valueKey, name), 1);
}

// ---------------------------------------------------------------- TagPathCell

KELBO_VALUE_CELL_KEYS_DEF(TagPathCell, Cell)

void TagPathCell::Ini(const TagPath& path) {
  if (&path == &value) return;
  value.Copy(path);
  // Needed for a copied path to resolve the same way, since byName decides which walk is used.
  value.byName = path.byName;
}

// The cast is unchecked: other must be a TagPathCell or a kind of it.
void TagPathCell::Copy(const Cell& other) { Ini(static_cast<const TagPathCell&>(other).value); }

SSlave<Cell> TagPathCell::Processing(const Cell& message) {
  if (IsKindOfKey(message.CellSKey(), TagPathCell::SKEY)) Ini(static_cast<const TagPathCell&>(message).value);
  return SSlave<Cell>();
}

bool TagPathCell::operator==(const Cell& other) const {
  return CellSKey() == other.CellSKey() && value == static_cast<const TagPathCell&>(other).value;
}

bool TagPathCell::Export(MemBlockWriter& writer) const {
  if (!value.printable.Export(writer)) return false;
  return ContExport(value, writer);
}

bool TagPathCell::Import(MemBlockReader& reader, double version) { return value.Import(reader, version); }

// ---------------------------------------------------------------- resolving

namespace {

// The value of a tag as a node, or null when it is not one.
HCell* NodeOfTag(const Tag* t) {
  if (!t || !t->value.object || !IsKindOfKey(t->value.object->CellSKey(), HCell::SKEY)) return nullptr;
  return static_cast<HCell*>(t->value.object);
}

}  // namespace

bool HCell::EvalTagPath(SSlave<HCell>& node, Index& index, const TagPath& path, double version) {
  if (path.count < 1 || !path.items[0]) return false;
  if (!IsKindOfKey(CellSKey(), path.items[0]->nodeKey)) return false;
  HCell* cur = this;

  if (version == -1 && path.byName == 0) {
    int i = path.items[0]->index.value;
    for (int j = 1; j < path.count; ++j) {
      // A negative index means the current node itself, so any steps after it are ignored.
      if (i < 0) {
        node = cur;
        index.value = -1;
        return true;
      }
      // With indices 2 then 0, tag 2 of the first node must hold a node of the second step's
      // class; the answer is that node with index 0.
      const s_TagPathItem* step = path.items[j];
      Tag* t = cur->TagAt(i);
      // A path read from a stream may name any class: only a node can be stepped into.
      HCell* next = NodeOfTag(t);
      if (!step || !next || !IsKindOfKey(next->CellSKey(), step->nodeKey)) return false;
      cur = next;
      i = step->index.value;
    }
    // An index past the node's tags would be read by the caller as a tag.
    if (i >= cur->tags.count) return false;
    node = cur;
    index.value = i < 0 ? -1 : i;
    return true;
  }

  Container<LegacyTag> made;  // legacy tags of this walk, destroyed at its end
  LegacyTag* legacy = nullptr;
  int l = -1;
  bool onLegacy = false;
  for (int j = 0; j < path.count; ++j) {
    const s_TagPathItem* step = path.items[j];
    if (!step) return false;
    // The tag found by the previous step is entered only now, so the last step's tag need not hold
    // a node. At most one of l and onLegacy is set; with neither, cur is already the node to
    // search.
    if (l != -1) {
      cur = NodeOfTag(cur->TagAt(l));
      if (!cur) return false;
    } else if (onLegacy) {
      cur = NodeOfTag(legacy);
      if (!cur) return false;
    }
    const char* name = step->name ? step->name : "";
    if (!*name) {
      node = cur;
      index.value = -1;
      return true;
    }
    if (std::strcmp(name, TAG_PATH_PARENT) == 0) {
      Cell* p = cur->parent.Obj();
      if (!p) return false;
      // The parent may be the tag holding this node; the node above is then that tag's owner.
      if (IsKindOfKey(p->CellSKey(), BTag::SKEY)) p = static_cast<BTag*>(p)->owner;
      if (!p || !IsKindOfKey(p->CellSKey(), HCell::SKEY)) return false;
      cur = static_cast<HCell*>(p);
      // Clearing both marks makes the next step search cur itself, and a path ending in PARENT
      // answers that node with index -1.
      l = -1;
      onLegacy = false;
      continue;
    }
    LegacyTag* found = nullptr;
    if (version != -1) {
      int e = cur->LegacyTagFindByVerName(version, name, LEGACY_ANY_DELTA);
      if (e != -1) {
        SObject<LegacyTag> holder;
        cur->AllocLegacyTag(e, holder);
        found = holder.object;
        // made takes over the tag, so holder must let go of it or it would be destroyed twice.
        holder.object = nullptr;
        if (found) made.AddOwned(found, 1);
      }
    }
    l = cur->FindTag(name);
    // A current tag of that name wins unless the legacy entry changed at exactly the requested
    // version. For version 3, an entry with changeVersion 4 yields to the current tag, while one
    // with 3 is used; with no current tag the entry is used either way.
    if (!found) {
      if (l == -1) return false;
      onLegacy = false;
    } else if (l != -1 && version != found->changeVersion) {
      onLegacy = false;
    } else {
      legacy = found;
      onLegacy = true;
      l = -1;
    }
  }
  if (!onLegacy) {
    node = cur;
    index.value = l;
    return true;
  }
  // The legacy path starts from the node where the old name was looked up and may itself end on
  // another legacy tag. made must live until this call returns, as it owns the path being walked.
  return cur->EvalTagPath(node, index, legacy->path, legacy->targetVersion);
}
