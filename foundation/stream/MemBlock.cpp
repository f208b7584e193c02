#include "foundation/stream/MemBlock.h"

#include <cstdlib>

namespace {

Block* NewBlock(unsigned long long size) {
  Block* block = static_cast<Block*>(std::malloc(sizeof(Block)));
  if (!block) return nullptr;
  block->data = static_cast<unsigned char*>(std::malloc(size ? size : 1));
  if (!block->data) {
    std::free(block);
    return nullptr;
  }
  block->next = nullptr;
  return block;
}

}  // namespace

void Block::AllocNextBlock(unsigned long long size) { next = NewBlock(size); }

MemBlock::~MemBlock() {
  Block* block = firstBlock;
  while (block) {
    Block* next = block->next;
    std::free(block->data);
    std::free(block);
    block = next;
  }
}

unsigned long long MemBlock::CalcSize() const {
  if (!firstBlock) return 0;
  unsigned long long blocks = 1;
  for (const Block* b = firstBlock->next; b; b = b->next) ++blocks;
  return (blocks - 1) * blockSize + used;
}

Block* MemBlock::AllocFirstBlock() {
  if (!firstBlock) {
    firstBlock = NewBlock(blockSize);
    used = 0;
  }
  return firstBlock;
}

MemBlockWriter::MemBlockWriter(MemBlock& stream) : stream(stream) {
  if (stream.firstBlock) {
    current = stream.firstBlock;
    for (; current->next; ++currentIndex) current = current->next;
  }
}

bool MemBlockWriter::WriteNextRawSlow(const void* src, unsigned long long n) {
  if (!current) {
    // The first write makes the first block, even when it writes nothing.
    current = stream.AllocFirstBlock();
    currentIndex = 0;
    if (!current) return false;
    // Blocks linked since the writer was made: append after them, never over them.
    for (; current->next; ++currentIndex) current = current->next;
  }
  if (n == 0) return true;
  // A zero block size could never take a byte: refuse rather than loop.
  if (stream.blockSize == 0) return false;
  const unsigned char* from = static_cast<const unsigned char*>(src);
  for (;;) {
    unsigned long long room = stream.used < stream.blockSize ? stream.blockSize - stream.used : 0;
    unsigned long long k = n < room ? n : room;
    if (k) std::memcpy(current->data + stream.used, from, k);
    stream.used += k;
    from += k;
    n -= k;
    if (n == 0) return true;
    // A block is added only when bytes are still waiting, so a write that fills a block exactly
    // leaves that block current.
    current->AllocNextBlock(stream.blockSize);
    if (!current->next) return false;
    current = current->next;
    ++currentIndex;
    stream.used = 0;
  }
}

bool MemBlockWriter::WriteToPosRaw(const void* src, unsigned long long n, unsigned long long pos) {
  const unsigned long long bs = stream.blockSize;
  if (!stream.firstBlock || bs == 0) return false;
  unsigned long long target = pos / bs;
  // Placeholders lie mostly in the current block or just before it: start there when possible.
  Block* block = stream.firstBlock;
  unsigned long long index = 0;
  if (current && target >= currentIndex) {
    block = current;
    index = currentIndex;
  }
  for (; index < target; ++index) {
    block = block->next;
    if (!block) return false;
  }
  unsigned long long offset = pos - target * bs;
  const unsigned char* from = static_cast<const unsigned char*>(src);
  for (;;) {
    unsigned long long room = bs - offset;
    unsigned long long k = n < room ? n : room;
    std::memcpy(block->data + offset, from, k);
    from += k;
    n -= k;
    if (n == 0) return true;
    block = block->next;
    if (!block) return false;
    offset = 0;
  }
}

void MemBlockReader::EnterBlock(Block* block, unsigned long long index) {
  current = block;
  currentIndex = index;
  cursor = block->data;
  dataEnd = block->data + (block->next ? stream.blockSize : stream.used);
}

bool MemBlockReader::ReadNextRawSlow(void* dst, unsigned long long n) {
  if (!current) {
    if (!stream.firstBlock) return n == 0;
    EnterBlock(stream.firstBlock, 0);
  }
  unsigned char* to = static_cast<unsigned char*>(dst);
  for (;;) {
    unsigned long long avail = (unsigned long long)(dataEnd - cursor);
    unsigned long long k = n < avail ? n : avail;
    if (k) std::memcpy(to, cursor, k);
    cursor += k;
    to += k;
    n -= k;
    if (n == 0) return true;
    if (!current->next) return false;
    EnterBlock(current->next, currentIndex + 1);
  }
}

bool MemBlockReader::SetPos(unsigned long long pos) {
  Block* first = stream.firstBlock;
  if (!first) return pos == 0;
  const unsigned long long bs = stream.blockSize;
  bool inside = pos <= size;
  if (!inside) pos = size;
  // The end of the data is the end of the last block's data, even on a block boundary.
  unsigned long long target = pos == size ? (size == 0 ? 0 : (size - 1) / bs) : pos / bs;
  Block* block = first;
  unsigned long long index = 0;
  if (current && target >= currentIndex) {
    block = current;
    index = currentIndex;
  }
  for (; index < target && block->next; ++index) block = block->next;
  EnterBlock(block, index);
  unsigned long long want = pos - index * bs;
  unsigned long long have = (unsigned long long)(dataEnd - cursor);
  cursor += want < have ? want : have;
  return inside;
}
