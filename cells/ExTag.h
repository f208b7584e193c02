#pragma once
// External tags: a tag of one object standing for a tag held by another. The held tag notifies
// the external tag through its links, which passes the dirt on to its own node. Never streamed
// and never made by key.

#include "cells/Tag.h"

class HCell;

class ExTag : public BTag {
 public:
  static constexpr unsigned long long SKEY = 0x716f4f99fae300aaull;  // "ExTag"

  SSlave<Tag> target;

  ExTag(Cell& owner, const DynamicString<char>& name);
  ~ExTag() override;

  // The name only.
  void Copy(const Cell& other) override;
  // Dirties the owner, then the live linked cells that are not dirty yet.
  void Dirty() override;
  // Never equal: an external tag stands for something held elsewhere.
  bool operator==(const Cell& other) const override;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  bool IsExTag() const override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;

  // Points at tag and adds this external tag to tag's links (a second call adds a second link).
  void SetTag(Tag& tag);
  // Leaves the tag linked before, dropping this from its links; unbound after.
  void Unlink();
  // Unlink, then SetTag.
  void Relink(Tag& tag);

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};

// Appends a weak reference to target on the links of tag (made when absent), first dropping the
// entries whose cells are gone.
void AddTagLink(BTag& tag, const Cell& target);

// Appends an unlinked external tag called name to node's tags.
void AddExTag(HCell& node, const char* name);
