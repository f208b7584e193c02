/*
 * Stores a list of chunks on a medium and reads it back, using nothing but the gate's own Open,
 * Read, Write and Close. SaveCell wraps one cell in a one-chunk list and hands it to SaveChunks;
 * LoadChunks reads the same layout back, along with two older ones. Payloads travel as chains of
 * memory blocks, and the CRC written in each record is compared after the data is read. A failed
 * write ends in Abort, a failed read in Close.
 */
#include "cells/VirtualGate.h"

#include <cstdint>

#include "cells/Chunk.h"
#include "cells/Crc64.h"
#include "cells/Tag.h"
#include "foundation/stream/MemBlock.h"

namespace {

// Caps the block size in ReadMemBlock: 2500000 bytes arrive as blocks of 1048576, 1048576 and
// 402848.
constexpr unsigned long long READ_BLOCK_MAX = 1048576;

// Bytes of block b of a chain: the whole block, or the used part of the last one.
unsigned long long BlockBytes(const MemBlock& s, const Block* b) { return b->next ? s.blockSize : s.used; }

}  // namespace

unsigned long long Crc64(const MemBlock& stream) {
  // Starting from all ones and inverting at the end gives 0 for an empty stream, the value
  // ReadMemBlock takes as "no check".
  unsigned long long r = ~0ull;
  for (const Block* b = stream.firstBlock; b; b = b->next) {
    unsigned long long n = BlockBytes(stream, b);
    // The register's top byte and the data byte pick the table entry; the mask keeps the index in
    // 0..255 even if the data byte is signed.
    for (unsigned long long i = 0; i < n; ++i) r = (r << 8) ^ Crc64Table[(b->data[i] ^ (r >> 56)) & 0xFF];
  }
  return ~r;
}

// --- GateKey

GateKey::~GateKey() {}
unsigned long long GateKey::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long GateKey::CellSKey() const { return SKEY; }
const char* GateKey::CellName() const { return "GateKey"; }
unsigned long long GateKey::ShortHashKey() const { return GateNameShortKey() ^ CellSKey(); }
// The class has a pure virtual method, so there is no instance to make.
Cell* GateKey::Create() { return nullptr; }
unsigned long long GateKey::BaseCellSKeyStat() { return Cell::SKEY; }

// --- VirtualGate

VirtualGate::~VirtualGate() {}
unsigned long long VirtualGate::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long VirtualGate::CellSKey() const { return SKEY; }
const char* VirtualGate::CellName() const { return "VirtualGate"; }
Cell* VirtualGate::Create() { return nullptr; }

// The base version just closes, and an override can also remove partial output. The result is
// false so that a failing path can return Abort() directly.
bool VirtualGate::Abort() {
  Close();
  return false;
}
unsigned long long VirtualGate::BaseCellSKeyStat() { return Cell::SKEY; }

// Aborts the gate itself when a write fails, so a caller just returns false.
bool VirtualGate::WriteMemBlock(const MemBlock& stream) {
  for (const Block* b = stream.firstBlock; b; b = b->next) {
    unsigned long long n = BlockBytes(stream, b);
    if (n && !Write(b->data, n)) return Abort();
  }
  return true;
}

// Leaves the gate open on failure; LoadChunks closes it. A size of 0 succeeds at once, whatever
// the stream holds and whatever crc says.
bool VirtualGate::ReadMemBlock(MemBlock& stream, unsigned long long size, unsigned long long crc) {
  if (size == 0) return true;
  if (stream.firstBlock) return false;  // only an empty stream is filled
  // Must be set before the first allocation, because BlockBytes counts each block but the last as
  // blockSize bytes.
  stream.blockSize = size < READ_BLOCK_MAX ? size : READ_BLOCK_MAX;
  Block* last = nullptr;
  // Blocks are taken one at a time as the medium delivers, so a hostile size costs at most one
  // block beyond the bytes that really exist.
  for (unsigned long long left = size; left > 0;) {
    unsigned long long piece = left < stream.blockSize ? left : stream.blockSize;
    Block* b;
    if (!last) {
      b = stream.AllocFirstBlock();
    } else {
      last->AllocNextBlock(stream.blockSize);
      b = last->next;
    }
    if (!b) return false;
    // Stays 0 until the read succeeds, so a failed read leaves the new block counted as empty.
    stream.used = 0;
    if (!Read(b->data, piece)) return false;
    stream.used = piece;
    last = b;
    left -= piece;
  }
  return crc == 0 || Crc64(stream) == crc;
}

// After the 4-byte count, each chunk has a 48-byte record (key 8, marker 4, reserved 8, children
// 4, data size 8, CRC 8, version size 8), then the version text and the data. LoadChunks depends
// on this order.
bool VirtualGate::SaveChunks(const Container<Chunk>& chunks) {
  if (!IsOpen() && !Open(RW_WRITE)) return false;
  auto fail = [this] { return Abort(); };
  uint32_t n = uint32_t(chunks.count);
  if (!Write(&n, 4)) return fail();
  for (int i = 0; i < chunks.count; ++i) {
    const Chunk* c = chunks.items[i];
    if (!c) return fail();
    // The version is exported to memory first because its size goes into the record ahead of its
    // bytes.
    MemBlock ver(1024);
    {
      MemBlockWriter w(ver);
      if (!c->version.Export(w)) return fail();
    }
    unsigned long long key = c->key, reserved = c->reserved;
    int32_t marker = CHUNK_MARKER;
    uint32_t children = c->childCount;
    unsigned long long d = c->data.CalcSize(), crc = Crc64(c->data), v = ver.CalcSize();
    if (!Write(&key, 8) || !Write(&marker, 4) || !Write(&reserved, 8) || !Write(&children, 4) ||
        !Write(&d, 8) || !Write(&crc, 8) || !Write(&v, 8))
      return fail();
    if (!WriteMemBlock(ver) || !WriteMemBlock(c->data)) return false;
  }
  return Close();
}

// Loaded chunks are appended, and those read before a failure stay in the container.
bool VirtualGate::LoadChunks(Container<Chunk>& chunks) {
  if (!IsOpen() && !Open(RW_READ)) return false;
  auto fail = [this] {
    Close();
    return false;
  };
  uint32_t n = 0;
  if (!Read(&n, 4)) return fail();
  for (uint32_t i = 0; i < n; ++i) {
    unsigned long long key = 0, reserved = 0, d = 0, crc = 0;
    int32_t marker = 0;
    uint32_t children = 0;
    if (!Read(&key, 8)) return fail();
    // A key without a class description ends the load before the rest of the record is read.
    if (!Cell::FindCellDesc(key)) return fail();
    if (!Read(&marker, 4) || !Read(&reserved, 8) || !Read(&children, 4) || !Read(&d, 8) || !Read(&crc, 8))
      return fail();
    Chunk* c;
    // Both markers are followed by a version size and text. With the old marker the text is read
    // to move past it, then replaced by CHUNK_OLD_VERSION. Any other marker value means a 40-byte
    // record with the data straight after the CRC.
    if (marker == CHUNK_MARKER || marker == CHUNK_MARKER_OLD) {
      unsigned long long v = 0;
      if (!Read(&v, 8)) return fail();
      MemBlock ver(1024);
      if (!ReadMemBlock(ver, v, 0)) return fail();
      DynamicString<char> text;
      MemBlockReader r(ver);
      if (!text.Import(r, CELL_DATA_VERSION)) return fail();
      c = marker == CHUNK_MARKER ? new Chunk(key, text, reserved, children)
                                 : new Chunk(key, CHUNK_OLD_VERSION, reserved, children);
    } else {
      c = new Chunk(key, CHUNK_OLD_VERSION, reserved, children);
    }
    // Added before its data is read, so the chunk is already in the list if that read fails.
    chunks.AddOwned(c, 16);
    if (!ReadMemBlock(c->data, d, crc)) return fail();
  }
  return Close();
}

bool VirtualGate::SaveCell(const Cell& cell) {
  Container<Chunk> list;
  Chunk* c = new Chunk(cell.CellSKey(), CELL_DATA_VERSION, 0, 0);
  list.AddOwned(c, 1);
  {
    MemBlockWriter w(c->data);
    // The export runs before the gate is opened, so a cell that fails to export leaves the medium
    // untouched.
    if (!cell.Export(w)) return false;
  }
  return SaveChunks(list);
}

// --- VirtualGate_Get_GateMode_Msg

VirtualGate_Get_GateMode_Msg::~VirtualGate_Get_GateMode_Msg() {}
void VirtualGate_Get_GateMode_Msg::Copy(const Cell& other) {
  // The key test has to precede the cast; a cell of another class leaves mode as it was.
  if (other.CellSKey() == SKEY) mode = static_cast<const VirtualGate_Get_GateMode_Msg&>(other).mode;
}
unsigned long long VirtualGate_Get_GateMode_Msg::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long VirtualGate_Get_GateMode_Msg::CellSKey() const { return SKEY; }
const char* VirtualGate_Get_GateMode_Msg::CellName() const { return "VirtualGate_Get_GateMode_Msg"; }
bool VirtualGate_Get_GateMode_Msg::Import(MemBlockReader& reader, double) { return reader.ReadNext(mode); }
bool VirtualGate_Get_GateMode_Msg::Export(MemBlockWriter& writer) const { return writer.WriteNext(mode); }
Cell* VirtualGate_Get_GateMode_Msg::Create() { return new VirtualGate_Get_GateMode_Msg(); }
unsigned long long VirtualGate_Get_GateMode_Msg::BaseCellSKeyStat() { return Cell::SKEY; }
