#pragma once
// Cell: the base of every settings, document, tool and interface object. A cell class is known by
// its 64-bit class key (CRC-64/WE of its cell name), its parent's key and its cell name; it writes
// and reads its own payload through the block stream. A plain cell carries no master of its own.

class MemBlockWriter;
class MemBlockReader;
template <class T>
class SSlave;
template <class T>
class SMaster;

class Cell {
 public:
  Cell() = default;
  Cell(const Cell&) = default;
  Cell& operator=(const Cell&) = default;
  virtual ~Cell();

  virtual unsigned long long BaseCellSKey() const;  // 0: Cell has no parent class
  virtual unsigned long long CellSKey() const;
  virtual const char* CellName() const;
  virtual bool IsThisSM() const;
  // Equal when both cells are of one class.
  virtual bool operator==(const Cell& other) const;
  // version: the data version of the stream, handed unchanged to nested imports.
  virtual bool Import(MemBlockReader& reader, double version);
  virtual bool Export(MemBlockWriter& writer) const;
  virtual SMaster<Cell>* ThisSM();
  virtual SSlave<Cell>* ThisSL();
  virtual const SMaster<Cell>* ThisSMC() const;
  virtual const SSlave<Cell>* ThisSLC() const;
};
