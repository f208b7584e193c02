/*
 * Tests the chunk file format and the rebuilding of a cell tree from a flat chunk list. An
 * in-memory gate takes the place of a disk file, so a test can compare the saved bytes or plant
 * its own bytes before loading. Saving and loading open and close the gate themselves, and the
 * tests check that it ends up closed. The last test skips the byte format: it builds chunks
 * directly and passes them to GCell::Create. The fixture registers the test classes first, since
 * loading refuses unknown keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CellTestNodes.h"
#include "cells/Chunk.h"
#include "cells/GCell.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"

namespace chunk_file_test {

namespace {

struct TestKey : GateKey {
  unsigned long long GateNameShortKey() const override { return 0; }
};

// A gate over a byte string, with a medium that can be told to refuse.
class StringGate : public VirtualGate {
 public:
  std::string bytes;
  size_t pos = 0;
  // -1 is closed, 0 is open for reading and 1 is open for writing.
  int mode = -1;
  int opens = 0, closes = 0;

  void IniKey(const GateKey&) override {}
  // Refuses a gate that is already open, without touching its state. Opening for writing drops the
  // old bytes; either mode starts again at position 0.
  bool Open(e_RW m) override {
    if (mode != -1) return false;
    ++opens;
    mode = m == RW_READ ? 0 : 1;
    if (mode == 1) bytes.clear();
    pos = 0;
    return true;
  }
  bool Close() override {
    // Closing a closed gate succeeds too, but isn't counted.
    if (mode != -1) ++closes;
    mode = -1;
    return true;
  }
  bool Write(const void* d, unsigned long long n) override {
    if (mode != 1) return false;
    bytes.append(static_cast<const char*>(d), n);
    return true;
  }
  bool Read(void* d, unsigned long long n) override {
    // Compares n with what is left instead of adding it to pos, so a huge n can't wrap around. pos
    // never passes the end, because a read moves it only after this check and Open resets it.
    if (mode != 0 || n > bytes.size() - pos) return false;
    std::memcpy(d, bytes.data() + pos, n);
    pos += n;
    return true;
  }
  bool IsOpen() const override { return mode != -1; }
  const GateKey& Key() const override {
    // Static because the caller gets a reference that must outlive the call.
    static TestKey key;
    return key;
  }
};

// Appends the raw bytes of v in the machine's own order. The explicit template argument at each
// call fixes the field width.
template <class T>
void Put(std::string& s, T v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

class ChunkFile : public ::testing::Test {
 protected:
  void SetUp() override { celltest::StartupWithTestCells(); }
};

}  // namespace

using celltest::TestNode;

TEST_F(ChunkFile, IntCellRecordByteImage) {
  IntCell c;
  // Four different bytes, so that a wrong byte order would show in the image.
  c.value = 0x01020304;
  StringGate g;
  ASSERT_TRUE(g.SaveCell(c));
  EXPECT_FALSE(g.IsOpen());

  std::string want;
  Put<uint32_t>(want, 1);
  Put<uint64_t>(want, IntCell::SKEY);
  // The marker -2 as a little-endian 32-bit integer.
  want += "\xFE\xFF\xFF\xFF";
  Put<uint64_t>(want, 0);
  Put<uint32_t>(want, 0);
  Put<uint64_t>(want, 4);
  Put<uint64_t>(want, 0xb9a085d78dad346dull);  // CRC-64/WE of 04 03 02 01 by an outside tool
  // Size of the version block: a 4-byte count plus 9 characters of 2 bytes each, 4 + 18 = 22.
  Put<uint64_t>(want, 22);
  Put<int32_t>(want, 9);
  for (char ch : std::string("2018.3100")) Put<int16_t>(want, ch);
  want += "\x04\x03\x02\x01";
  // 52 bytes up to and including the version block's size, 22 of version block and 4 of data make
  // 78.
  EXPECT_EQ(want.size(), 78u);
  EXPECT_EQ(g.bytes, want);

  Container<Chunk> list;
  ASSERT_TRUE(g.LoadChunks(list));
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.items[0]->key, IntCell::SKEY);
  EXPECT_STREQ(list.items[0]->version.Text(), "2018.3100");
  MemBlockReader r(list.items[0]->data);
  IntCell back;
  ASSERT_TRUE(back.Import(r, 2018.31));
  EXPECT_EQ(back.value, c.value);
}

TEST_F(ChunkFile, ReaderChecksAndOlderForms) {
  // Builds a file holding one record with the data "abcd". With versionBlock false, both the block
  // and its size field are left out.
  auto record = [](int32_t marker, bool versionBlock, uint64_t crc, uint64_t key = IntCell::SKEY) {
    std::string s;
    Put<uint32_t>(s, 1);
    Put<uint64_t>(s, key);
    Put<int32_t>(s, marker);
    Put<uint64_t>(s, 7);
    Put<uint32_t>(s, 0);
    Put<uint64_t>(s, 4);
    Put<uint64_t>(s, crc);
    if (versionBlock) {
      Put<uint64_t>(s, 4 + 2 * 3);
      Put<int32_t>(s, 3);
      for (char ch : std::string("1.5")) Put<int16_t>(s, ch);
    }
    s += "abcd";
    return s;
  };
  struct Case {
    int32_t marker;
    bool block;
    uint64_t crc;
    bool ok;
    const char* version;
  };
  const uint64_t good = 0x07022f35f1bd9d09ull;  // CRC-64/WE of "abcd" by an outside tool
  // Marker -2 uses the stored version "1.5" and checks the CRC, except that a stored CRC of 0 is
  // accepted unchecked; one flipped bit fails the load. Marker -1 still carries the block, yet the
  // version comes out as "5.2036". Marker 5 has no block and gives the same version.
  for (Case c : {Case{-2, true, good, true, "1.5"}, Case{-2, true, 0, true, "1.5"},
                 Case{-2, true, good ^ 1, false, ""}, Case{-1, true, good, true, "5.2036"},
                 Case{5, false, good, true, "5.2036"}}) {
    StringGate g;
    g.bytes = record(c.marker, c.block, c.crc);
    Container<Chunk> list;
    EXPECT_EQ(g.LoadChunks(list), c.ok) << c.marker << " " << c.crc;
    EXPECT_FALSE(g.IsOpen());
    if (c.ok) {
      ASSERT_EQ(list.count, 1);
      EXPECT_STREQ(list.items[0]->version.Text(), c.version);
      EXPECT_EQ(list.items[0]->reserved, 7u);
      EXPECT_EQ(list.items[0]->data.CalcSize(), 4u);
    }
  }
  // An unregistered class refuses the whole file; a cut file and a hostile data size fail.
  StringGate g;
  g.bytes = record(-2, true, good, 0x1234);
  Container<Chunk> list;
  EXPECT_FALSE(g.LoadChunks(list));
  // The version block's size field spans bytes 44 to 51, so a cut at 50 ends inside it.
  g.bytes = record(-2, true, good).substr(0, 50);
  EXPECT_FALSE(g.LoadChunks(list));
  std::string huge = record(-2, true, good);
  uint64_t big = 1ull << 60;
  // Offset 4 + 8 + 4 + 8 + 4 = 28 is the data size field, whose value of 4 becomes 2^60.
  std::memcpy(&huge[4 + 8 + 4 + 8 + 4], &big, 8);
  g.bytes = huge;
  EXPECT_FALSE(g.LoadChunks(list));
}

TEST_F(ChunkFile, EmptyListAndRefusedOpen) {
  StringGate g;
  Container<Chunk> none;
  ASSERT_TRUE(g.SaveChunks(none));
  // An empty list still writes its 4-byte chunk count.
  EXPECT_EQ(g.bytes, std::string(4, '\0'));
  g.mode = 0;  // open for reading: writes refused, the gate closed
  IntCell c;
  EXPECT_FALSE(g.SaveCell(c));
  EXPECT_FALSE(g.IsOpen());
}

// Pre-order chunks root(3), A(1), A1(0), an abstract child(1) with its child, B(0) rebuild into
// root{A{A1}, B}: the child whose class has no factory is passed over with its subtree.
TEST_F(ChunkFile, HierarchyRebuild) {
  // Appends one chunk and gives it to the list. A TestNode carries mark in its "A" tag so it can
  // be recognized after the rebuild, a GCell gets the payload of an empty HCell, and other keys
  // get no data.
  auto chunk = [](Container<Chunk>& l, unsigned long long key, unsigned children, int mark = 0) {
    Chunk* c = new Chunk(key, 2018.31, 0, children);
    MemBlockWriter w(c->data);
    if (key == TestNode::Key()) {
      TestNode n;
      n.Val<IntCell>(0).value = mark;
      n.Export(w);
    } else if (key == GCell::SKEY) {
      HCell empty;
      empty.Export(w);
    }
    l.AddOwned(c, 4);
  };
  Container<Chunk> list;
  // The count covers direct children as stored, so it is 3 even though one of them will make no
  // cell.
  chunk(list, GCell::SKEY, 3);
  chunk(list, TestNode::Key(), 1, 1);       // A
  chunk(list, TestNode::Key(), 0, 11);      // A1
  chunk(list, GateKey::SKEY, 1);            // registered, makes no cell
  chunk(list, TestNode::Key(), 0, 99);      //   its child, passed over too
  chunk(list, TestNode::Key(), 0, 2);       // B

  SObject<GCell> holder;
  holder.object = new GCell();
  holder.object->gate.object = new StringGate();
  // Kept so the test can see that the rebuilt root still has the gate the holder came with.
  VirtualGate* gate = holder.object->gate.object;
  ASSERT_TRUE(GCell::Create(holder, list));
  GCell* root = holder.object;
  EXPECT_EQ(root->GateP(), gate);
  auto mark = [](HCell* n) { return static_cast<TestNode*>(n)->Val<IntCell>(0).value; };
  ASSERT_EQ(root->children.count, 2);
  HCell* a = root->children.items[0];
  HCell* b = root->children.items[1];
  EXPECT_EQ(mark(a), 1);
  EXPECT_EQ(mark(b), 2);
  // B would gain a child here if the subtree passed over before it were miscounted.
  EXPECT_EQ(b->children.count, 0);
  ASSERT_EQ(a->children.count, 1);
  EXPECT_EQ(mark(a->children.items[0]), 11);
  EXPECT_EQ(a->children.items[0]->parent.Obj(), a);

  // A count that promises more chunks than follow fails and leaves the holder alone.
  list.items[0]->childCount = 9;
  // Only five chunks follow the root, fewer than the nine now promised.
  EXPECT_FALSE(GCell::Create(holder, list));
  EXPECT_EQ(holder.object, root);
  Container<Chunk> notGate;
  // The first chunk must be a GCell; a plain HCell at the top is refused.
  chunk(notGate, HCell::SKEY, 0);
  EXPECT_FALSE(GCell::Create(holder, notGate));
}

}  // namespace chunk_file_test
