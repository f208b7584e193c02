#pragma once
// Gates move a serialised stream between the program and one medium (a disk file, the clipboard,
// the drag-and-drop file); a gate key names the medium and the gate class that serves it. The
// chunk file, shared by every gate, is written and read here over the gate's own operations.

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/system/SysIO.h"

class Chunk;
class MemBlock;

class GateKey : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x9985c70673564b29ull;  // "GateKey"

  ~GateKey() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  // The class key of the gate class that serves this key.
  virtual unsigned long long GateNameShortKey() const = 0;
  // The key's hash in the gate-cell table; here GateNameShortKey() XOR CellSKey().
  virtual unsigned long long ShortHashKey() const;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};

class VirtualGate : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xefe87d631dc051bcull;  // "VirtualGate"

  ~VirtualGate() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;

  virtual void IniKey(const GateKey& key) = 0;
  // Mode 0 reads, 1 writes; false when the medium cannot be opened or the gate is open already.
  virtual bool Open(e_RW mode) = 0;
  // False when what was written did not all reach the medium.
  virtual bool Close() = 0;
  // Closes the gate after a failed write, taking away what the write left on the medium; false.
  virtual bool Abort();
  virtual bool Write(const void* data, unsigned long long size) = 0;
  virtual bool Read(void* data, unsigned long long size) = 0;
  virtual bool IsOpen() const = 0;
  virtual const GateKey& Key() const = 0;

  // The chunk file: a 32-bit count, then per chunk its record and data. Both open a closed gate
  // themselves and close it before they return.
  bool SaveChunks(const Container<Chunk>& chunks);
  bool LoadChunks(Container<Chunk>& chunks);
  // One cell as a one-chunk file (data version 2018.31, no children).
  bool SaveCell(const Cell& cell);

  // Fills an empty stream with size bytes of the medium; when crc is not 0 the CRC-64 of the
  // bytes must equal it.
  bool ReadMemBlock(MemBlock& stream, unsigned long long size, unsigned long long crc);
  bool WriteMemBlock(const MemBlock& stream);

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};

// Asks a gate for its mode; -1 until answered.
class VirtualGate_Get_GateMode_Msg : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xbe1cd6488efe7a8cull;  // "VirtualGate_Get_GateMode_Msg"
  int32_t mode = -1;

  ~VirtualGate_Get_GateMode_Msg() override;
  void Copy(const Cell& other) override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};

// CRC-64/WE of a block stream's data, blocks in chain order.
unsigned long long Crc64(const MemBlock& stream);
