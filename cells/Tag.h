#pragma once
// Tags: named children of a node. BTag is the common base (name, owner, optional links);
// Tag owns one value cell and carries the dirty and option flags. In the tree stream a tag is
// its name, its value's class key and a sized, versioned envelope around the value's payload.

#include "cells/Cell.h"
#include "foundation/containers/SObject.h"
#include "foundation/text/DynamicString.h"

class Synapser;

// The data version of the current format, written as text ("%f") with every tag.
constexpr double CELL_DATA_VERSION = 2018.31;
// The version given to records whose version text is empty or begins with '0'.
constexpr char CELL_OLD_VERSION_TEXT[] = "5.2036";

class BTag : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xf9d9df0193d2db06ull;  // "BTag"

  // The own master; its block holds a Cell pointer, as every cell's does, so one master type
  // serves weak references of every cell class. The block is made by the first hook that hands
  // the master out: most tags are never referred to, and a tree has hundreds of them.
  mutable LazySMaster<Cell> self;
  Cell* owner;  // the node holding this tag (not owned)
  DynamicString<char> name;
  SObject<Synapser> connections;  // cells this tag notifies; absent until first needed

  BTag(Cell& owner, const DynamicString<char>& name);
  // The name straight from its text: no string in between.
  BTag(Cell& owner, const char* name);
  BTag(const BTag&) = delete;
  BTag& operator=(const BTag&) = delete;
  ~BTag() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  bool IsThisSM() const override;
  SMaster<Cell>* ThisSM() override;
  SSlave<Cell>* ThisSL() override;
  const SMaster<Cell>* ThisSMC() const override;
  const SSlave<Cell>* ThisSLC() const override;

  virtual bool IsTag() const;
  virtual bool IsExTag() const;

  static Cell* Create();  // a tag is never made by key
  static unsigned long long BaseCellSKeyStat();
};

// Marks the live cells on the links of tag dirty, dropping the entries whose cells are gone.
void DirtyTagLinks(BTag& tag);

class Tag : public BTag {
 public:
  static constexpr unsigned long long SKEY = 0xddf17e4cd14042e7ull;  // "Tag"
  static constexpr int FLAG_DIRTY = 1;
  static constexpr int FLAG_OPT = 2;

  int flags = FLAG_DIRTY;
  SObject<Cell> value;  // never null in a built tag
  SSlave<Cell> focus;   // followed by option tags

  // A dirty tag of owner owning value (a new cell).
  Tag(Cell& owner, const char* name, Cell* value);
  ~Tag() override;

  void Copy(const Cell& other) override;
  void CopyValue(const Cell& other) override;
  void Dirty() override;
  void DirtyRecur() override;
  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  bool IsDirty() const override;
  bool operator==(const Cell& other) const override;
  bool IsTag() const override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // The integer of an exact IntCell value or of an enumeration value; 0 / null otherwise.
  int Int() const;
  int* IntM();
  const int* IntMP() const;
  // As IntM, marking the tag dirty first when there is an integer.
  int* IntDirt();

  // Option tags: links this tag and other both ways and takes other's value, then the sub-tags
  // of equal names and value classes, when the values are nodes.
  void ConnectOptRecur(Tag& other);
  // Sets the option bit here and on every tag below the value.
  void SetOptFlagRecur();
  // Makes this tag the focus of every option tag linked with it both ways, then descends.
  void FocusOptRecur();

  // The envelope: size placeholder, version text, the value's payload, a trailing 0; the size is
  // patched afterwards.
  bool ExportTagData(MemBlockWriter& writer) const;
  static bool ImportTagHeader(MemBlockReader& reader, double version, DynamicString<char>& name,
                              unsigned long long& key, unsigned long long& size);
  // The rest of a record after its size; the value reads with its record's own version.
  bool ImportTagData(MemBlockReader& reader, double version);
  // The same within a record of size bytes: 1 read, 0 the data could not be read (the record
  // may be skipped), -1 the size cannot hold the record's own version text (the stream lies).
  int ImportTagDataSized(MemBlockReader& reader, unsigned long long size);
};

// Gives a tag's value its initial state; a text argument becomes a string first.
template <class T, class U>
bool TAG_CALL_INI(T* cell, const U& argument) {
  if constexpr (std::is_convertible_v<const U&, const char*>) {
    cell->Ini(DynamicString<char>(static_cast<const char*>(argument)));
  } else {
    cell->Ini(argument);
  }
  return true;
}
