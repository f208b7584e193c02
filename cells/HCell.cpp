/*
 * Implements the tree node: it owns tags and child nodes, passes a dirty mark up through its
 * parents, and streams its tags as records. Dirty climbs until it meets a node already dirty and
 * Refresh descends only from dirty nodes, so both rely on a dirty node having dirty ancestors.
 * ConnectAdd sets the parent link that Dirty follows, while a node held as a tag's value has that
 * tag as its parent. Export leaves the children out; the chunk list read by GCell::Create carries
 * the hierarchy.
 */
#include "cells/HCell.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "foundation/containers/ContFnc.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"

HCell::HCell() {}

// Only the Cell part is copied; HCell's own members get their default initialisation.
HCell::HCell(const HCell& other) : Cell(other) {}

HCell::~HCell() {
  // Weak references read empty before the children and tags go.
  self.Leave();
}

unsigned long long HCell::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long HCell::CellSKey() const { return SKEY; }
const char* HCell::CellName() const { return "HCell"; }
bool HCell::IsDirty() const { return dirty; }
bool HCell::IsThisSM() const { return true; }
SMaster<Cell>* HCell::ThisSM() { return &self.For(this); }
SSlave<Cell>* HCell::ThisSL() { return &self.For(this); }
const SMaster<Cell>* HCell::ThisSMC() const { return &self.For(this); }
const SSlave<Cell>* HCell::ThisSLC() const { return &self.For(this); }
Cell* HCell::Create() { return new HCell(); }
unsigned long long HCell::BaseCellSKeyStat() { return Cell::SKEY; }

void HCell::AllocTags() {}
void HCell::DefaultTags() {}
void HCell::AllocLegacyTag(int, SObject<LegacyTag>&) {}
VirtualGate* HCell::GateP() { return nullptr; }
const GateKey* HCell::GateKeyC() const { return nullptr; }
// With -1, meaning no legacy entry, Import matches the record against the present tags instead.
int HCell::LegacyTagFindByVerName(double, const char*, double) { return -1; }
int HCell::LegacyTagFindByVerNameKey(double, const char*, unsigned long long, double) { return -1; }
bool HCell::IsConnectable(unsigned long long key) { return IsKindOfKey(key, HCell::SKEY); }

void HCell::Dirty() {
  if (dirty) return;
  dirty = true;
  if (Cell* p = parent.Obj()) p->Dirty();
}

// Reaches down into the tags but not into the children.
void HCell::DirtyRecur() {
  Dirty();
  for (int i = 0; i < tags.count; ++i)
    if (tags.items[i]) tags.items[i]->DirtyRecur();
}

void HCell::Refresh() {
  if (!dirty) return;
  // Cleared before the walk, so that a Dirty raised from below during it marks this node again
  // instead of being wiped at the end.
  dirty = false;
  for (int i = 0; i < tags.count; ++i)
    if (tags.items[i]) tags.items[i]->Refresh();
  for (int i = 0; i < children.count; ++i)
    if (children.items[i]) children.items[i]->Refresh();
}

// Pairs tags by index up to the shorter list; surplus tags and the children stay as they are. The
// cast is unchecked, so other must be an HCell.
void HCell::Copy(const Cell& other) {
  const HCell& o = static_cast<const HCell&>(other);
  if (&o == this) return;
  int n = tags.count < o.tags.count ? tags.count : o.tags.count;
  for (int i = 0; i < n; ++i)
    if (tags.items[i] && o.tags.items[i]) tags.items[i]->Copy(*o.tags.items[i]);
}

void HCell::CopyValue(const Cell& other) {
  const HCell& o = static_cast<const HCell&>(other);
  if (&o == this) return;
  int n = tags.count < o.tags.count ? tags.count : o.tags.count;
  for (int i = 0; i < n; ++i)
    if (tags.items[i] && o.tags.items[i]) tags.items[i]->CopyValue(*o.tags.items[i]);
}

// Tags are compared place by place, and two null entries match. Children take no part.
bool HCell::operator==(const Cell& other) const {
  if (CellSKey() != other.CellSKey()) return false;
  const HCell& o = static_cast<const HCell&>(other);
  if (tags.count != o.tags.count) return false;
  for (int i = 0; i < tags.count; ++i) {
    const BTag* a = tags.items[i];
    const BTag* b = o.tags.items[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (!(*a == *b)) return false;
  }
  return true;
}

Tag* HCell::AddTag(const char* name, Cell* value) {
  Tag* t = new Tag(*this, name, value);
  // A node used as a value gets the tag as its parent, so its Dirty calls go to the tag.
  if (value && IsKindOfKey(value->CellSKey(), HCell::SKEY)) static_cast<HCell*>(value)->ConnectTagParent(*t);
  tags.AddOwned(t, 1);
  return t;
}

Tag* HCell::TagAt(int i) const {
  if (i < 0 || i >= tags.count || !tags.items[i] || !tags.items[i]->IsTag()) return nullptr;
  return static_cast<Tag*>(tags.items[i]);
}

// Takes the child into the list but leaves its parent link unset; ConnectAdd sets that.
void HCell::ConnectChild(HCell* child, int step) {
  children.AddOwned(child, step < 1 ? 1 : step);
  Dirty();
}

void HCell::ConnectChild(HCell* child, int index, int step) {
  // Out-of-range positions are clamped: with 3 children, index 7 becomes 3 and appends, and -2
  // becomes 0.
  if (index < 0) index = 0;
  if (index > children.count) index = children.count;
  children.items = InsertItemToCont(children.items, children.count, children.capacity, child, index, step < 1 ? 1 : step);
  Dirty();
}

bool HCell::IsUnconnected(const HCell* other) const {
  if (!other) return true;
  for (int i = 0; i < children.count; ++i)
    if (children.items[i] == other) return false;
  for (int i = 0; i < other->children.count; ++i)
    if (other->children.items[i] == this) return false;
  return true;
}

// Refuses silently: null, the node itself, a direct child or parent, or a kind that IsConnectable
// turns down. A refused child still belongs to the caller.
void HCell::ConnectAdd(HCell* child) {
  if (!child || child == this) return;
  if (!IsUnconnected(child) || !IsConnectable(child->CellSKey())) return;
  ConnectChild(child, 1);
  child->parent = static_cast<const Cell*>(this);
}

SSlave<HCell> HCell::ConnectAddSL(HCell* child) {
  ConnectAdd(child);
  SSlave<HCell> last;
  if (children.count > 0) last = children.items[children.count - 1];
  return last;
}

void HCell::DisconnectChild(const HCell* child) {
  for (int i = 0; i < children.count; ++i) {
    if (children.items[i] == child) {
      DeleteItemInCont(children.items, children.count, i);
      Dirty();
      return;
    }
  }
}

void HCell::DisconnectFromParent() {
  Cell* p = parent.Obj();
  // The parent may be a tag, set by ConnectTagParent; then nothing is disconnected and the node
  // stays alive.
  if (!p || !IsKindOfKey(p->CellSKey(), HCell::SKEY)) return;
  static_cast<HCell*>(p)->DisconnectChild(this);  // destroys this node
}

void HCell::ConnectTagParent(Tag& tag) { parent = static_cast<const Cell*>(&tag); }

// The index can be that of an entry that is not a Tag, for which TagAt gives null.
int HCell::FindTag(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < tags.count; ++i)
    if (tags.items[i] && std::strcmp(tags.items[i]->name.Text(), name) == 0) return i;
  return -1;
}

// ---------------------------------------------------------------- tree stream

bool HCell::Export(MemBlockWriter& writer) const {
  // Counts just the entries that the loop below writes, as Import at the current version refuses
  // any other number.
  int32_t n = 0;
  for (int i = 0; i < tags.count; ++i)
    if (tags.items[i] && tags.items[i]->IsTag()) ++n;
  if (!writer.WriteNext(n)) return false;
  for (int i = 0; i < tags.count; ++i) {
    const BTag* b = tags.items[i];
    if (!b || !b->IsTag()) continue;
    const Tag* t = static_cast<const Tag*>(b);
    // Count includes the terminator, so a name of 4 characters has count 5 and is written with
    // length 4.
    const int len = t->name.Count() > 0 ? t->name.Count() - 1 : 0;
    if (!StringExport(t->name.Text(), len, writer)) return false;
    // A tag without a value is written with key 0; Import passes over a record when its own tag
    // has no value.
    unsigned long long key = t->value.object ? t->value.object->CellSKey() : 0;
    if (!writer.WriteNext(key)) return false;
    if (!t->ExportTagData(writer)) return false;
  }
  return true;
}

namespace {

// A record's size must cover at least the version count and the trailing byte, and the record
// must end inside the stream; a size that lies would make a skip land anywhere.
bool IsRecordSizeSound(const MemBlockReader& reader, unsigned long long start, unsigned long long size) {
  if (size < 5) return false;
  // Compared by subtraction, as start + size could wrap for a huge size. In a stream of 100 bytes,
  // a record starting at 90 may have size 10 but not 11.
  return start <= reader.size && size <= reader.size - start;
}

// A value that read less than its record holds is followed by the next record, at the record's
// end; one that read past that end has taken bytes of the next record: false.
bool EndRecord(MemBlockReader& reader, unsigned long long start, unsigned long long size) {
  // With start 90 and size 10, a reader at 96 is moved on to 100, and one at 103 is an error. The
  // sum cannot wrap, because IsRecordSizeSound has passed the same values before.
  const unsigned long long pos = reader.CalcPos();
  if (pos > start + size) return false;
  if (pos < start + size) reader.SetPos(start + size);
  return true;
}

// Whether no two tags of node share a name: then the one tag a record's name matches is its only
// match.
bool HasDistinctTagNames(const HCell& node) {
  // Holds borrowed pointers into the tags' names, sorted by text so that equal names end up side
  // by side.
  std::vector<const char*> names;
  names.reserve(size_t(node.tags.count));
  for (int i = 0; i < node.tags.count; ++i)
    if (const Tag* t = node.TagAt(i)) names.push_back(t->name.Text());
  const auto less = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
  const auto same = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
  std::sort(names.begin(), names.end(), less);
  return std::adjacent_find(names.begin(), names.end(), same) == names.end();
}

}  // namespace

bool HCell::Import(MemBlockReader& reader, double version) {
  // A node fresh from its factory may have no tags yet, and the records below need tags to land
  // in.
  if (tags.count == 0) AllocTags();
  if (version > CELL_DATA_VERSION) return false;  // newer data is refused
  int32_t n = 0;
  if (!reader.ReadNext(n) || n < 0) return false;
  DynamicString<char> name;
  unsigned long long key = 0, size = 0;
  // At the current version, records pair with tags by position, so the counts must agree and a
  // value that cannot be read whole fails the import. Tags read before a failure keep their new
  // values.
  if (version == CELL_DATA_VERSION) {
    int32_t own = 0;
    for (int i = 0; i < tags.count; ++i)
      if (tags.items[i] && tags.items[i]->IsTag()) ++own;
    if (n != own) return false;
    for (int i = 0; i < tags.count; ++i) {
      Tag* t = TagAt(i);
      if (!t) continue;
      if (!Tag::ImportTagHeader(reader, version, name, key, size)) return false;
      const unsigned long long d = reader.CalcPos();
      if (!IsRecordSizeSound(reader, d, size)) return false;
      // A record with another name or value class is skipped, and the tag keeps the value it has.
      if (t->value.object && key == t->value.object->CellSKey() && std::strcmp(name.Text(), t->name.Text()) == 0) {
        if (t->ImportTagDataSized(reader, size) != 1 || !EndRecord(reader, d, size)) return false;
      } else {
        reader.SetPos(d + size);
      }
    }
  } else {
    // Older data may lack tags or order them differently, so records are matched by name and value
    // class. The -1 forces a first check of the names; a later change in the number of tags forces
    // another.
    int next = 0, namesCounted = -1;
    bool distinctNames = false;
    for (int32_t r = 0; r < n; ++r) {
      if (!Tag::ImportTagHeader(reader, version, name, key, size)) return false;
      const unsigned long long d = reader.CalcPos();
      if (!IsRecordSizeSound(reader, d, size)) return false;
      // The legacy table is asked before the present tags, so an old name can be redirected even
      // where a tag still bears it.
      int entry = LegacyTagFindByVerNameKey(version, name.Text(), key, LEGACY_ANY_DELTA);
      if (entry != -1) {
        SObject<LegacyTag> legacy;
        AllocLegacyTag(entry, legacy);
        if (legacy.object) {
          int got = legacy.object->ImportTagDataSized(reader, size);
          if (got < 0) return false;
          // A read past the record's end counts as failed, and the reader then goes back to that
          // end so the next record starts in the right place.
          if (got == 1 && !EndRecord(reader, d, size)) got = 0;
          if (got == 0) reader.SetPos(d + size);
          // A value that could not be read whole is not handed to its new place.
          if (!legacy.object->HandOver(*this, got == 1)) return false;
          continue;
        }
      }
      const auto matches = [&](const Tag* t) {
        return t && t->value.object && t->value.object->CellSKey() == key && std::strcmp(t->name.Text(), name.Text()) == 0;
      };
      // Records mostly follow the order of the tags: the tag after the last one matched is tried
      // first, and is the first match when the names are distinct.
      Tag* match = nullptr;
      int at = next;
      if (matches(TagAt(at))) {
        if (namesCounted != tags.count) {
          distinctNames = HasDistinctTagNames(*this);
          namesCounted = tags.count;
        }
        // With duplicate names the tag at this position might be the second match, while the scan
        // below picks the first; so the shortcut is taken only when names are distinct.
        if (distinctNames) match = TagAt(at);
      }
      for (int i = 0; i < tags.count && !match; ++i) {
        Tag* t = TagAt(i);
        if (matches(t)) {
          match = t;
          at = i;
        }
      }
      // With tags A, B, C and records A, C: A matches at 0, so B is tried for the second record,
      // the scan finds C at 2, and next becomes 3, where TagAt gives null.
      if (match) next = at + 1;
      int got = match ? match->ImportTagDataSized(reader, size) : 0;
      // A negative result ends the import; 0 drops just this record, as does a record with no
      // matching tag.
      if (got < 0) return false;
      if (got == 1 && !EndRecord(reader, d, size)) got = 0;
      if (got == 0) reader.SetPos(d + size);
    }
  }
  // Marked only after the last record, so a failed import does not dirty the node from here.
  Dirty();
  return true;
}
