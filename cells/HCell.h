#pragma once
// HCell: the node of every tree of cells. It owns an ordered list of named tags (each owning one
// value cell, possibly another node) and an ordered list of child nodes, and knows its parent
// weakly. Dirty marks climb from a tag through its node to the root and stop at the first node
// already dirty; Refresh clears them top-down through dirty nodes only.

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SObject.h"

class BTag;
class Tag;
class LegacyTag;
class TagPath;
class Index;
class VirtualGate;
class GateKey;
class Chunk;

class HCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x3c9b5c209794d713ull;  // "HCell"

  // The own master; its block holds a Cell pointer, as every cell's does, so one master type
  // serves weak references of every cell class. Its block is made on first use, as a tag's.
  mutable LazySMaster<Cell> self;
  bool dirty = true;
  Container<BTag> tags;
  SSlave<Cell> parent;  // the parent node, or the tag whose value this node is
  Container<HCell> children;

  HCell();
  // A copy is a new node of its own: no tags, children or parent; tags follow by Copy.
  HCell(const HCell& other);
  HCell& operator=(const HCell&) = delete;
  ~HCell() override;

  void Copy(const Cell& other) override;
  void CopyValue(const Cell& other) override;
  void Dirty() override;
  void DirtyRecur() override;
  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  bool IsDirty() const override;
  bool IsThisSM() const override;
  bool operator==(const Cell& other) const override;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  SMaster<Cell>* ThisSM() override;
  SSlave<Cell>* ThisSL() override;
  const SMaster<Cell>* ThisSMC() const override;
  const SSlave<Cell>* ThisSLC() const override;

  virtual void AllocTags();
  virtual void DefaultTags();
  virtual void AllocLegacyTag(int entry, SObject<LegacyTag>& holder);
  virtual void ConnectChild(HCell* child, int step);
  virtual void ConnectChild(HCell* child, int index, int step);
  virtual bool IsConnectable(unsigned long long key);
  virtual VirtualGate* GateP();
  virtual const GateKey* GateKeyC() const;
  virtual int LegacyTagFindByVerName(double version, const char* name, double maxDelta);
  virtual int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta);

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // The generated step of every tag list: a new tag of this node owning value (a new cell),
  // appended with growth step 1. Returns the tag.
  Tag* AddTag(const char* name, Cell* value);

  bool IsUnconnected(const HCell* other) const;
  void ConnectAdd(HCell* child);
  SSlave<HCell> ConnectAddSL(HCell* child);
  void DisconnectChild(const HCell* child);
  void DisconnectFromParent();
  void ConnectTagParent(Tag& tag);
  int FindTag(const char* name) const;
  // The tag at i when it is a Tag with a value (IsTag true), else null.
  Tag* TagAt(int i) const;

  // Resolves path from this node: node := the node holding the tag, index := the tag's index
  // there (-1: the node itself). version -1 is the current layout. False leaves both unchanged.
  bool EvalTagPath(SSlave<HCell>& node, Index& index, const TagPath& path, double version);

  // FocusOptRecur on every tag.
  void FocusOptTags();
  // A deep copy of the tree rooted at source, owned by the caller; links into the tree are
  // pointed at the copies. Null when a node cannot be cloned.
  static HCell* CloneHierarchy(const HCell& source);
  // Appends one chunk per node in pre-order (class key, data version, child count, the node's
  // payload). False at the first payload that cannot be written; that chunk is not appended.
  bool ExportHierarchy(Container<Chunk>& list) const;
};

// The largest double: no limit on the version distance of a legacy lookup.
constexpr double LEGACY_ANY_DELTA = 1.7976931348623157e308;
