/*
 * Exercises a byte stream kept as a linked chain of equal-sized blocks, where only the last block
 * may be partly filled and the stream's used field holds that fill. A writer appends at the end
 * and can patch eight bytes at an earlier position; a reader walks the chain, reports its position
 * and what remains, and can seek. The tests compare the delivered bytes with a reference vector
 * and concentrate on block boundaries, the end of the data and streams without blocks.
 */
#include "foundation/stream/MemBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "StreamBytes.h"

namespace mem_block_test {

namespace {

// A stream nobody has written to has a null firstBlock and counts as 0.
int CountBlocks(const MemBlock& s) {
  int n = 0;
  for (const Block* b = s.firstBlock; b; b = b->next) ++n;
  return n;
}

// The i >> 8 term keeps pages of 256 bytes from repeating, so swapped blocks are noticed: with
// seed 1, byte 0 is 7 and byte 1024 is 11.
std::vector<uint8_t> Pattern(size_t n, unsigned seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 131 + seed * 7 + (i >> 8));
  return v;
}

}  // namespace

TEST(MemBlockWriter, BlockBoundaries) {
  struct Case {
    std::vector<unsigned> writes;
    int blocks;
    unsigned long long used, size;
  };
  // The size is (blocks - 1) * 1024 + used, so 3000 bytes give 2 * 1024 + 952. A full block stays
  // the last one with used = 1024 until more data comes, hence one block for {1000, 24, 0}. A
  // first write of zero bytes still allocates a block.
  for (const Case& c : {Case{{0}, 1, 0, 0}, Case{{1024}, 1, 1024, 1024}, Case{{1024, 1}, 2, 1, 1025},
                        Case{{3000}, 3, 952, 3000}, Case{{1000, 24, 0}, 1, 1024, 1024},
                        Case{{1023, 2, 2047}, 3, 1024, 3072}}) {
    MemBlock s(1024);
    MemBlockWriter w(s);
    std::vector<uint8_t> all;
    for (unsigned n : c.writes) {
      // Seeding with the bytes written so far gives the writes of a case different patterns, so
      // misplaced pieces show.
      auto p = Pattern(n, unsigned(all.size()));
      EXPECT_TRUE(w.WriteNextRaw(p.data(), n));
      all.insert(all.end(), p.begin(), p.end());
    }
    SCOPED_TRACE(::testing::PrintToString(c.writes));
    EXPECT_EQ(CountBlocks(s), c.blocks);
    EXPECT_EQ(s.used, c.used);
    EXPECT_EQ(s.CalcSize(), c.size);
    EXPECT_EQ(w.CalcPos(), c.size);
    EXPECT_EQ(StreamBytes(s), all);
  }
}

// Opening a writer allocates nothing; the first block comes with the first write, even one of zero
// bytes.
TEST(MemBlockWriter, EmptyStreamHasNoBlockAndNoPosition) {
  MemBlock s(1024);
  MemBlockWriter w(s);
  EXPECT_EQ(s.firstBlock, nullptr);
  EXPECT_EQ(s.CalcSize(), 0u);
  EXPECT_EQ(w.CalcPos(), 0u);
}

TEST(MemBlockWriter, ValueStraddlingABoundaryReadsBack) {
  MemBlock s(1024);
  MemBlockWriter w(s);
  // Leaves two free bytes in the first block, so the 4-byte integer is split two and two.
  auto pad = Pattern(1022);
  w.WriteNextRaw(pad.data(), pad.size());
  int32_t v = -123456789;
  w.WriteNext(v);
  EXPECT_EQ(CountBlocks(s), 2);
  MemBlockReader r(s);
  std::vector<uint8_t> skip(1022);
  ASSERT_TRUE(r.ReadNextRaw(skip.data(), skip.size()));
  int32_t back = 0;
  ASSERT_TRUE(r.ReadNext(back));
  EXPECT_EQ(back, v);
  EXPECT_EQ(r.CalcRemaining(), 0u);
}

TEST(MemBlockWriter, WriteToPos) {
  // The bytes all differ, and the lowest, 0x11, lands at the patch position, as on a little-endian
  // machine.
  const uint64_t value = 0x8877665544332211ull;
  struct Case {
    unsigned dataBytes;      // written before patching
    unsigned long long pos;  // patch position
    bool ok;
    std::vector<int> changed;  // positions that take the value's bytes, in order
  };
  std::vector<int> all8{1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027};
  // A patch that runs off the chain reports failure but keeps the bytes that did fit: at 1020 in a
  // single block, four of the eight are written. A position at or past the end of the chain
  // changes nothing.
  for (const Case& c : {Case{1024, 1020, false, {1020, 1021, 1022, 1023}},  // runs past the last block
                        Case{1100, 1020, true, all8},                        // four bytes in each block
                        Case{1024, 1024, false, {}},                         // = blocks x block size
                        Case{2048, 2048, false, {}},
                        Case{100, 10, true, {10, 11, 12, 13, 14, 15, 16, 17}},
                        Case{2000, 300, true, {300, 301, 302, 303, 304, 305, 306, 307}}}) {
    SCOPED_TRACE(c.pos);
    MemBlock s(1024);
    MemBlockWriter w(s);
    auto data = Pattern(c.dataBytes);
    w.WriteNextRaw(data.data(), data.size());
    int blocks = CountBlocks(s);
    unsigned long long used = s.used, pos = w.CalcPos();
    EXPECT_EQ(w.WriteToPos(value, c.pos), c.ok);
    for (size_t k = 0; k < c.changed.size(); ++k) data[c.changed[k]] = uint8_t(value >> (8 * k));
    EXPECT_EQ(StreamBytes(s), data);
    // Patching must neither add blocks nor move the append position.
    EXPECT_EQ(CountBlocks(s), blocks);
    EXPECT_EQ(s.used, used);
    EXPECT_EQ(w.CalcPos(), pos);
  }
  // Without a block even position 0 is refused.
  MemBlock empty(1024);
  MemBlockWriter w(empty);
  EXPECT_FALSE(w.WriteToPos(value, 0));
}

// The placeholder pattern the tree stream uses: write a zero size, the section, then patch.
TEST(MemBlockWriter, PatchedPlaceholdersAcrossManyBlocks) {
  // Small blocks make many of the 8-byte sizes straddle a boundary, both when written and when
  // patched.
  MemBlock s(64);
  MemBlockWriter w(s);
  std::vector<std::pair<uint64_t, uint64_t>> marks;  // position, section length
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    // The position has to be taken before the placeholder is written, as it is where the size is
    // patched in later.
    uint64_t at = w.CalcPos(), zero = 0;
    w.WriteNext(zero);
    auto body = Pattern(rng() % 150, i);
    w.WriteNextRaw(body.data(), body.size());
    marks.push_back({at, body.size()});
  }
  for (auto [at, len] : marks) ASSERT_TRUE(w.WriteToPos(len, at));
  MemBlockReader r(s);
  for (auto [at, len] : marks) {
    EXPECT_EQ(r.CalcPos(), at);
    uint64_t got = 0;
    ASSERT_TRUE(r.ReadNext(got));
    ASSERT_EQ(got, len);
    // Skips the 8-byte size and its section; after the last section this lands exactly on the end
    // of the data.
    ASSERT_TRUE(r.SetPos(at + 8 + len));
  }
  EXPECT_EQ(r.CalcRemaining(), 0u);
}

TEST(MemBlockReader, ReadsEndAtTheDataAndStayFailed) {
  MemBlock s(1024);
  MemBlockWriter w(s);
  auto data = Pattern(10);
  w.WriteNextRaw(data.data(), data.size());

  // A read that asks for too much delivers what there is, moves to the end and then fails; a
  // zero-length read succeeds even there.
  MemBlockReader r(s);
  uint8_t buf[16] = {};
  // The block's buffer has room for 11 bytes, the data does not.
  EXPECT_FALSE(r.ReadNextRaw(buf, 11));
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 10), data);
  EXPECT_EQ(r.CalcPos(), 10u);
  EXPECT_EQ(r.CalcRemaining(), 0u);
  EXPECT_FALSE(r.ReadNextRaw(buf, 1));
  EXPECT_TRUE(r.ReadNextRaw(buf, 0));

  MemBlockReader exact(s);
  EXPECT_TRUE(exact.ReadNextRaw(buf, 6));
  EXPECT_TRUE(exact.ReadNextRaw(buf, 4));
  EXPECT_FALSE(exact.ReadNextRaw(buf, 1));

  // 6 + 5 is one byte past the data yet well inside the block, so the limit must also hold for a
  // read starting mid-block.
  MemBlockReader off(s);
  EXPECT_TRUE(off.ReadNextRaw(buf, 6));
  EXPECT_FALSE(off.ReadNextRaw(buf, 5));
}

// The failed read leaves b as it was, and position 0 is the only one that can be set.
TEST(MemBlockReader, StreamWithoutBlocks) {
  MemBlock s(1024);
  MemBlockReader r(s);
  uint8_t b = 0x5a;
  EXPECT_TRUE(r.ReadNextRaw(&b, 0));
  EXPECT_FALSE(r.ReadNextRaw(&b, 1));
  EXPECT_EQ(b, 0x5a);
  EXPECT_EQ(r.CalcPos(), 0u);
  EXPECT_EQ(r.CalcRemaining(), 0u);
  EXPECT_TRUE(r.SetPos(0));
  EXPECT_FALSE(r.SetPos(1));
}

TEST(MemBlockReader, ReadEndingOnABlockBoundaryContinuesInTheNextBlock) {
  MemBlock s(16);
  MemBlockWriter w(s);
  // Fills blocks with 16, 16 and 8 bytes; the first read stops exactly at the end of the first.
  auto data = Pattern(40);
  w.WriteNextRaw(data.data(), data.size());
  MemBlockReader r(s);
  std::vector<uint8_t> a(16), b(24);
  ASSERT_TRUE(r.ReadNextRaw(a.data(), 16));
  EXPECT_EQ(r.CalcPos(), 16u);
  EXPECT_EQ(r.CalcRemaining(), 24u);
  ASSERT_TRUE(r.ReadNextRaw(b.data(), 24));
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(a, data);
  // A second reader delivers the same bytes.
  EXPECT_EQ(StreamBytes(s), data);
}

TEST(MemBlockReader, SetPos) {
  MemBlock s(16);
  MemBlockWriter w(s);
  auto data = Pattern(48);  // three full blocks
  w.WriteNextRaw(data.data(), data.size());
  MemBlockReader r(s);
  // Covers the first and last bytes of blocks (0, 16, 31, 47) and then goes backwards, which means
  // finding the block again from the start of the chain.
  for (unsigned long long pos : {0ull, 5ull, 16ull, 31ull, 47ull, 20ull, 3ull}) {
    ASSERT_TRUE(r.SetPos(pos));
    EXPECT_EQ(r.CalcPos(), pos);
    EXPECT_EQ(r.CalcRemaining(), 48 - pos);
    uint8_t b;
    ASSERT_TRUE(r.ReadNextRaw(&b, 1));
    EXPECT_EQ(b, data[pos]);
  }
  // The end of the data on a block boundary: nothing left to read.
  ASSERT_TRUE(r.SetPos(48));
  EXPECT_EQ(r.CalcRemaining(), 0u);
  uint8_t b;
  EXPECT_FALSE(r.ReadNextRaw(&b, 1));
  // Beyond the data: refused, and the reader is left at the end rather than in the middle.
  ASSERT_TRUE(r.SetPos(4));
  EXPECT_FALSE(r.SetPos(49));
  EXPECT_EQ(r.CalcPos(), 48u);
  EXPECT_FALSE(r.ReadNextRaw(&b, 1));
  // A successful seek makes the reader usable again after a refused one.
  ASSERT_TRUE(r.SetPos(0));
  ASSERT_TRUE(r.ReadNextRaw(&b, 1));
  EXPECT_EQ(b, data[0]);
}

TEST(MemBlockStream, OwnerFilledStreamReadsLikeAWrittenOne) {
  MemBlock s(8);
  auto data = Pattern(20);
  Block* b = s.AllocFirstBlock();
  ASSERT_NE(b, nullptr);
  std::memcpy(b->data, data.data(), 8);
  // Blocks added by hand must have the stream's own block size, because sizes and positions are
  // computed from it.
  b->AllocNextBlock(8);
  std::memcpy(b->next->data, data.data() + 8, 8);
  b->next->AllocNextBlock(8);
  std::memcpy(b->next->next->data, data.data() + 16, 4);
  // Only the last block's fill is recorded: 2 * 8 + 4 = 20 bytes.
  s.used = 4;
  EXPECT_EQ(s.CalcSize(), 20u);
  EXPECT_EQ(StreamBytes(s), data);
  // A writer opened on it appends after the data.
  MemBlockWriter w(s);
  EXPECT_EQ(w.CalcPos(), 20u);
  // Four of these bytes fill up the last block and two go into a new one.
  auto more = Pattern(6, 9);
  w.WriteNextRaw(more.data(), more.size());
  data.insert(data.end(), more.begin(), more.end());
  EXPECT_EQ(StreamBytes(s), data);
}

TEST(MemBlockStream, RandomRoundTrip) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 30; ++round) {
    unsigned bs = 1 + rng() % 100;
    MemBlock s(bs);
    std::vector<uint8_t> all;
    {
      MemBlockWriter w(s);
      int writes = rng() % 50;
      for (int i = 0; i < writes; ++i) {
        // Up to 3 * bs + 1 bytes, so a write may be empty, stay within a block or cross several.
        auto p = Pattern(rng() % (3 * bs + 2), rng());
        ASSERT_TRUE(w.WriteNextRaw(p.data(), p.size()));
        all.insert(all.end(), p.begin(), p.end());
        ASSERT_EQ(w.CalcPos(), all.size());
      }
    }
    ASSERT_EQ(s.CalcSize(), all.size());
    MemBlockReader r(s);
    size_t at = 0;
    while (at < all.size()) {
      // Lengths from 0 to 2 * bs, cut to what is left, fall out of step with the writes and so
      // split the data at other places.
      size_t n = std::min<size_t>(rng() % (2 * bs + 1), all.size() - at);
      std::vector<uint8_t> got(n);
      ASSERT_TRUE(r.ReadNextRaw(got.data(), n));
      ASSERT_TRUE(std::equal(got.begin(), got.end(), all.begin() + at));
      at += n;
      ASSERT_EQ(r.CalcPos(), at);
      ASSERT_EQ(r.CalcRemaining(), all.size() - at);
    }
    uint8_t b;
    EXPECT_FALSE(r.ReadNextRaw(&b, 1));
  }
}

}  // namespace mem_block_test
