#pragma once
// Block stream: one serialised byte stream kept in a chain of equal-size blocks, so that appending
// never moves bytes already written; with its appending writer and its reader from the start.
// The stream keeps no running total; the writer and the reader keep their own block index instead.
#include <cstring>

struct Block {
  unsigned char* data;  // block-size bytes, owned by the block
  Block* next;          // null for the last block

  // Links a fresh block of size bytes (no successor) after this one, the last of its chain.
  // When memory cannot be had, next stays null.
  void AllocNextBlock(unsigned long long size);
};

class MemBlock {
 public:
  unsigned long long blockSize;  // set before the first block exists, then never changed
  Block* firstBlock = nullptr;
  unsigned long long used = 0;  // data bytes in the last block

  explicit MemBlock(unsigned long long blockSize) : blockSize(blockSize) {}
  virtual ~MemBlock();
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;

  // Walks the chain: (blocks - 1) x block size + used, 0 without blocks.
  unsigned long long CalcSize() const;
  // Makes the head block of an empty stream (for owners that fill a stream by linking blocks);
  // returns the head block, or null when memory cannot be had.
  Block* AllocFirstBlock();
};

class MemBlockWriter {
 public:
  MemBlock& stream;
  Block* current = nullptr;              // receives the next byte; null before the first write
  unsigned long long currentIndex = 0;  // index of current in the chain

  // Opened on an empty stream; on one that holds data it appends after that data.
  explicit MemBlockWriter(MemBlock& stream);

  // Appends n bytes. True, unless memory for a new block cannot be had.
  bool WriteNextRaw(const void* src, unsigned long long n) {
    if (current && n <= stream.blockSize - stream.used) {
      if (n) std::memcpy(current->data + stream.used, src, n);
      stream.used += n;
      return true;
    }
    return WriteNextRawSlow(src, n);
  }
  template <class T>
  bool WriteNext(const T& value) {
    return WriteNextRaw(&value, sizeof(T));
  }

  // Absolute position of the next byte to be written.
  unsigned long long CalcPos() const { return current ? currentIndex * stream.blockSize + stream.used : 0; }

  // Overwrites sizeof(T) bytes at pos, within the blocks that exist; false when they run out first
  // (the part that fits is written). Neither the current block nor used change.
  template <class T>
  bool WriteToPos(const T& value, unsigned long long pos) {
    return WriteToPosRaw(&value, sizeof(T), pos);
  }

 private:
  bool WriteNextRawSlow(const void* src, unsigned long long n);
  bool WriteToPosRaw(const void* src, unsigned long long n, unsigned long long pos);
};

class MemBlockReader {
 public:
  MemBlock& stream;
  Block* current = nullptr;                // holds the next byte; null before the first read
  const unsigned char* cursor = nullptr;   // the next byte, inside current's data
  const unsigned char* dataEnd = nullptr;  // end of current's data: the whole block, or used bytes of the last
  unsigned long long currentIndex = 0;     // index of current in the chain
  unsigned long long size;                 // the stream's size, taken once: reading never interleaves writing

  explicit MemBlockReader(MemBlock& stream) : stream(stream), size(stream.CalcSize()) {}

  // Copies the next n bytes to dst; false when the data ends first. The bytes up to the end are
  // copied and the reader stays at the end, so every further non-empty read fails too.
  bool ReadNextRaw(void* dst, unsigned long long n) {
    if (n <= (unsigned long long)(dataEnd - cursor)) {
      if (n) std::memcpy(dst, cursor, n);
      cursor += n;
      return true;
    }
    return ReadNextRawSlow(dst, n);
  }
  template <class T>
  bool ReadNext(T& value) {
    return ReadNextRaw(&value, sizeof(T));
  }

  // Position of the next byte within the current block.
  unsigned long long CalcOffset() const { return current ? (unsigned long long)(cursor - current->data) : 0; }
  unsigned long long CalcPos() const { return currentIndex * stream.blockSize + CalcOffset(); }
  unsigned long long CalcRemaining() const {
    unsigned long long pos = CalcPos();
    return pos < size ? size - pos : 0;
  }

  // Moves to absolute position pos (any block and offset, up to the end of the data). A position
  // beyond the data moves the reader to the end, so the next non-empty read fails; the result is false.
  bool SetPos(unsigned long long pos);

 private:
  bool ReadNextRawSlow(void* dst, unsigned long long n);
  void EnterBlock(Block* block, unsigned long long index);
};
