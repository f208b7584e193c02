// Tag links: external tags and option tags.

#include "cells/ExTag.h"
#include "cells/HCell.h"
#include "cells/Synapser.h"
#include "foundation/containers/Container.h"

// Adds a weak link one way only, from tag to target; a mutual link takes two calls. Links to dead
// cells are dropped first, which keeps the list from filling up with them. A target already linked
// is added again.
void AddTagLink(BTag& tag, const Cell& target) {
  auto& c = tag.connections.ObjDefer()->connections;
  DropDeadSlaves(c);
  SSlave<Cell>* link = new SSlave<Cell>();
  *link = &target;
  c.AddOwned(link, 4);
}

namespace {

HCell* NodeValue(const Tag& t) {
  Cell* v = t.value.object;
  return v && IsKindOfKey(v->CellSKey(), HCell::SKEY) ? static_cast<HCell*>(v) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- ExTag

ExTag::ExTag(Cell& owner, const DynamicString<char>& name) : BTag(owner, name) {}
ExTag::~ExTag() { connections.ResetObj(); }

void AddExTag(HCell& node, const char* name) {
  auto* t = new ExTag(node, DynamicString<char>(name));
  if (node.tags.AddOwned(t, 1) < 0) delete t;  // no room (the refusal is noted)
}

void ExTag::Copy(const Cell& other) { name.SetString(static_cast<const BTag&>(other).name); }

void ExTag::Dirty() {
  if (owner) owner->Dirty();
  DirtyTagLinks(*this);
}

bool ExTag::operator==(const Cell&) const { return false; }
bool ExTag::Import(MemBlockReader&, double) { return true; }
bool ExTag::Export(MemBlockWriter&) const { return true; }
bool ExTag::IsExTag() const { return true; }
unsigned long long ExTag::BaseCellSKey() const { return BTag::SKEY; }
unsigned long long ExTag::CellSKey() const { return SKEY; }
const char* ExTag::CellName() const { return "ExTag"; }
Cell* ExTag::Create() { return nullptr; }
unsigned long long ExTag::BaseCellSKeyStat() { return BTag::SKEY; }

// Sets both sides: the target here and a link back in tag. An earlier target would keep its link
// to this one, so a change of target goes through Relink.
void ExTag::SetTag(Tag& tag) {
  target = &tag;
  AddTagLink(tag, *this);
}

void ExTag::Unlink() {
  // The link back is found through target, so target is cleared last. A target that has died gives
  // null here and needs only the clearing.
  if (Tag* old = target.Obj()) {
    if (Synapser* links = old->connections.object) {
      SSlave<Cell> me;
      me = static_cast<const Cell*>(this);
      links->DeleteFast(me);
    }
  }
  target = SSlave<Tag>();
}

void ExTag::Relink(Tag& tag) {
  Unlink();
  SetTag(tag);
}

// ---------------------------------------------------------------- option tags

void Tag::ConnectOptRecur(Tag& other) {
  if (&other == this) return;
  AddTagLink(*this, other);
  AddTagLink(other, *this);
  if (value.object && other.value.object) value.object->CopyValue(*other.value.object);
  HCell* mine = NodeValue(*this);
  HCell* theirs = NodeValue(other);
  if (!mine || !theirs) return;
  for (int i = 0; i < mine->tags.count; ++i) {
    Tag* t = mine->TagAt(i);
    if (!t) continue;
    for (int j = 0; j < theirs->tags.count; ++j) {
      Tag* o = theirs->TagAt(j);
      if (!o || !o->name.IsEqual(t->name)) continue;
      // The first tag of the name decides, whatever its value class.
      if (t->value.object && o->value.object && t->value.object->CellSKey() == o->value.object->CellSKey())
        t->ConnectOptRecur(*o);
      break;
    }
  }
}

void Tag::SetOptFlagRecur() {
  flags |= FLAG_OPT;
  if (HCell* node = NodeValue(*this))
    for (int i = 0; i < node->tags.count; ++i)
      if (Tag* t = node->TagAt(i)) t->SetOptFlagRecur();
}

void Tag::FocusOptRecur() {
  if (Synapser* links = connections.object) {
    SSlave<Cell> me;
    me = this;
    for (int i = 0; i < links->connections.count; ++i) {
      Cell* c = links->connections.items[i] ? links->connections.items[i]->Obj() : nullptr;
      // The list can also hold links to an ExTag, which is no Tag, so the exact class is tested
      // before the cast.
      if (!c || c->CellSKey() != Tag::SKEY) continue;
      Tag* opt = static_cast<Tag*>(c);
      if (!(opt->flags & FLAG_OPT) || !opt->connections.object || opt->connections.object->connections.count < 1)
        continue;
      // An option tag takes this tag as its focus only if it links back; with several such tags,
      // the last to get here stays its focus.
      if (opt->connections.object->Find(me)) opt->focus = this;
    }
  }
  if (HCell* node = NodeValue(*this)) node->FocusOptTags();
}

// Calls back into FocusOptRecur, so the two descend the tree together until no value is a node.
// Entries for which TagAt gives null, such as an ExTag, are passed over.
void HCell::FocusOptTags() {
  for (int i = 0; i < tags.count; ++i)
    if (Tag* t = TagAt(i)) t->FocusOptRecur();
}
