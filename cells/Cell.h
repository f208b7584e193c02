#pragma once
// Cell: the base of every settings, document, tool and interface object. A cell class is known by
// its 64-bit class key (CRC-64/WE of its cell name), its parent's key and its cell name; it writes
// and reads its own payload through the block stream. A plain cell carries no master of its own.
// The class table maps each registered key to the class's factory and parent-key function, so
// cells are made from keys read out of files and kinds are told by walking parent keys.

#include "foundation/containers/HashContainer.h"
#include "foundation/containers/SMaster.h"

class MemBlockWriter;
class MemBlockReader;
class PresetPopupCellManager;
class Cell;
template <class T>
class DynamicString;

// One registered class: its factory (may give null) and the function giving its parent key.
struct s_CellDesc {
  Cell* (*Create)();
  unsigned long long (*BaseCellSKeyStat)();
};

using CellTable = HashContainer<HashKeySimple<unsigned long long, unsigned long long>, s_CellDesc, 75>;

class Cell {
 public:
  static constexpr unsigned long long SKEY = 0x2531b29ce02fc7ull;  // "Cell"

  // The class table, given 64 empty slots and filled at start-up from the row lists.
  static CellTable s_cell_table;

  Cell() = default;
  Cell(const Cell&) = default;
  Cell& operator=(const Cell&) = default;
  virtual ~Cell();

  virtual void Copy(const Cell& other);
  virtual void CopyValue(const Cell& other);
  virtual void Dirty();
  virtual void DirtyRecur();
  virtual void Refresh();
  // Reacts to a message cell; the result refers to a reply cell, or is empty.
  virtual SSlave<Cell> Processing(const Cell& message);
  virtual unsigned long long BaseCellSKey() const;  // 0: Cell has no parent class
  virtual unsigned long long CellSKey() const;
  virtual const char* CellName() const;
  virtual bool IsDirty() const;
  virtual bool IsThisSM() const;
  virtual bool IsPopupCell() const;
  // Equal when both cells are of one class.
  virtual bool operator==(const Cell& other) const;
  // version: the data version of the stream, handed unchanged to nested imports.
  virtual bool Import(MemBlockReader& reader, double version);
  virtual bool Export(MemBlockWriter& writer) const;
  virtual SMaster<Cell>* ThisSM();
  virtual SSlave<Cell>* ThisSL();
  virtual const SMaster<Cell>* ThisSMC() const;
  virtual const SSlave<Cell>* ThisSLC() const;
  virtual void PopupIniName(DynamicString<char>& name) const;
  virtual const PresetPopupCellManager* PopupManager() const;
  virtual PresetPopupCellManager* PopupManagerM();

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // A new cell of this cell's class made equal to it (owned by the caller); null when the class
  // is not registered or its factory gives nothing.
  Cell* Clone() const;

  // The descriptor registered under key, or null.
  static const s_CellDesc* FindCellDesc(unsigned long long key);
  // A new cell of the class registered under key (owned by the caller); null for an unregistered
  // key and for a class whose factory gives nothing.
  static Cell* CreateByKey(unsigned long long key);
  // Enters one class into the table; false when the table has no room.
  static bool RegisterCell(unsigned long long key, Cell* (*create)(), unsigned long long (*baseKey)());
};

// True when key is ancestor or reaches it by walking parent keys through the class table;
// an unregistered key and key 0 are a kind of nothing.
bool IsKindOfKey(unsigned long long key, unsigned long long ancestor);

// Start-up: the class table gets 64 empty slots; the plug-in then registers its classes' rows.
void StartupCellTables();
// Shut-down: the class table is freed with its entries.
void ShutdownCellTables();
