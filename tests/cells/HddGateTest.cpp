#include "cells/HddGate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cells/Chunk.h"
#include "cells/GCell.h"
#include "cells/ValueCells.h"
#include "tests/cells/CellEq.h"
#include "foundation/stream/MemBlock.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "plugin/RegisterAllCells.h"

namespace hdd_gate_test {

namespace fs = std::filesystem;
using celltest::Eq;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The published FNV-1a-64, which XORs each byte's value alone.
unsigned long long Fnv1a64(const std::string& s) {
  unsigned long long h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

class HddGateFiles : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    StartupProgramTables();
    char tmpl[] = "/tmp/kelbo_hdd_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(HddGateFiles, BytesPassUnchangedAndModesHold) {
  std::string path = dir + "/sub/a.txt";  // any extension, folders made on write
  HddGate g{DynamicString<char>(path.c_str())};
  EXPECT_FALSE(g.Write("x", 1));
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_FALSE(g.Open(RW_WRITE));
  EXPECT_FALSE(g.Read(nullptr, 0));
  EXPECT_TRUE(g.Write("ab", 2));
  EXPECT_TRUE(g.Write("zz", 0));
  EXPECT_TRUE(g.Write("\0c", 2));
  EXPECT_TRUE(g.Close());
  EXPECT_TRUE(g.Close());
  EXPECT_EQ(Slurp(path), std::string("ab\0c", 4));

  ASSERT_TRUE(g.Open(RW_READ));
  char buf[4];
  EXPECT_FALSE(g.Write("x", 1));
  EXPECT_TRUE(g.Read(buf, 0));
  EXPECT_TRUE(g.Read(buf, 3));
  EXPECT_FALSE(g.Read(buf, 2));  // short read
  EXPECT_TRUE(g.IsOpen());
  g.Close();

  // A cell saved through the gate is the chunk stream, byte for byte, and reads back.
  IntCell c;
  c.value = 77;
  ASSERT_TRUE(g.SaveCell(c));
  EXPECT_FALSE(g.IsOpen());
  EXPECT_EQ(fs::file_size(path), 78u);
  Container<Chunk> list;
  ASSERT_TRUE(g.LoadChunks(list));
  ASSERT_EQ(list.count, 1);
  IntCell back;
  MemBlockReader r(list.items[0]->data);
  ASSERT_TRUE(back.Import(r, 2018.31));
  EXPECT_EQ(back.value, 77);

  HddGate missing{DynamicString<char>((dir + "/none/x.kelbo").c_str())};
  EXPECT_FALSE(missing.Open(RW_READ));
  EXPECT_FALSE(missing.IsOpen());
}

// A write that did not reach the file makes the close fail and takes the partial file away; a
// chunk file to a full device fails as a whole, the device left as it was.
TEST_F(HddGateFiles, FailedWritesRemoveTheirPartialFile) {
  const std::string path = dir + "/partial.kelbo";
  HddGate g{DynamicString<char>(path.c_str())};
  ASSERT_TRUE(g.Open(RW_WRITE));
  ASSERT_TRUE(g.Write("abcd", 4));
  g.failed = true;  // as a write that did not reach the disk leaves it
  EXPECT_FALSE(g.Close());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(g.SaveCell(IntCell()));
  EXPECT_TRUE(fs::exists(path));
  if (fs::exists("/dev/full")) {
    HddGate full{DynamicString<char>("/dev/full")};
    EXPECT_FALSE(full.SaveCell(IntCell()));
    EXPECT_FALSE(full.IsOpen());
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
}

TEST(HddGate, DialogPathExtension) {
  struct Case {
    const char* chosen;
    const char* opened;
  };
  for (Case c : {Case{"a/b", "a/b.kelbo"}, Case{"a.x/b", "a.x/b.kelbo"}, Case{"a/", "a/.kelbo"},
                 Case{"", ".kelbo"}, Case{"b", "b.kelbo"}, Case{"a/b.txt", "a/b.txt"}, Case{"a.kelbo", "a.kelbo"}}) {
    Path<char> p(c.chosen);
    HddGate::AddDocExtension(p);
    EXPECT_STREQ(p.Text(), c.opened) << c.chosen;
  }
}

TEST_F(HddGateFiles, EmptyPathAsksTheHost) {
  memhost::Host host;
  LwGlobalFunc old = globalm;
  globalm = &memhost::Host::Global;
  HddGate g{DynamicString<char>("")};
  host.fileAnswers.push_back(dir + "/doc");
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_STREQ(g.key.path.Text(), (dir + "/doc.kelbo").c_str());
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_EQ(host.fileRequests[0].kind, 2);
  EXPECT_EQ(host.fileRequests[0].title, "Save Kelbo file");
  EXPECT_EQ(host.fileRequests[0].baseName, "kelbo");
  g.Close();
  EXPECT_TRUE(fs::exists(dir + "/doc.kelbo"));

  HddGate cancelled{DynamicString<char>("")};
  host.fileAnswers.push_back(std::nullopt);
  EXPECT_FALSE(cancelled.Open(RW_READ));
  EXPECT_TRUE(cancelled.key.path.IsEmpty());
  EXPECT_EQ(host.fileRequests.back().kind, 1);
  EXPECT_EQ(host.fileRequests.back().title, "Open Kelbo file");
  globalm = old;
  EXPECT_EQ(host.Failures(), "");
}

TEST(HddGateKey, NamesHashAndStream) {
  HddGateKey a, b;
  int n = 0;
  ASSERT_EQ(sscanf(a.path.Text(), "document%d.kelbo", &n), 1);
  DynamicString<char> want;
  want.Printf(64, "document%02i.kelbo", n + 1);
  EXPECT_STREQ(b.path.Text(), want.Text());
  EXPECT_EQ(HddGate().key.path.Text()[0], 'd');  // the gate's default key takes a name too

  const unsigned long long keys = HddGate::SKEY ^ HddGateKey::SKEY;
  HddGateKey ab(DynamicString<char>("/x/ab.kelbo")), ab2(DynamicString<char>("/x/ab.kelbo"));
  EXPECT_EQ(ab.ShortHashKey(), keys ^ Fnv1a64("/x/ab.kelbo"));
  // The published FNV-1a-64 vectors, so the oracle above cannot share a mistake with the code.
  EXPECT_EQ(HddGateKey(DynamicString<char>("a")).ShortHashKey(), keys ^ 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(HddGateKey(DynamicString<char>("foobar")).ShortHashKey(), keys ^ 0x85944171f73967e8ull);
  EXPECT_TRUE(Eq(ab, ab2));
  EXPECT_EQ(ab.ShortHashKey(), ab2.ShortHashKey());
  EXPECT_FALSE(Eq(ab, HddGateKey(DynamicString<char>("/x/ac.kelbo"))));
  EXPECT_EQ(HddGateKey(DynamicString<char>("")).ShortHashKey(), keys ^ 0xcbf29ce484222325ull);
  // A byte above 0x7F is taken sign-extended, unlike the published hash.
  unsigned long long e9 = (0xcbf29ce484222325ull ^ 0xFFFFFFFFFFFFFFE9ull) * 0x100000001b3ull;
  EXPECT_EQ(HddGateKey(DynamicString<char>("\xE9")).ShortHashKey(), keys ^ e9);

  MemBlock s(64);
  MemBlockWriter w(s);
  ASSERT_TRUE(HddGateKey(DynamicString<char>("ab")).Export(w));
  ASSERT_EQ(s.CalcSize(), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.firstBlock->data), 8), std::string("\x02\0\0\0a\0b\0", 8));
  MemBlockReader r(s);
  HddGateKey back(DynamicString<char>("zz"));
  ASSERT_TRUE(back.Import(r, 2018.31));
  EXPECT_STREQ(back.path.Text(), "ab");
}

TEST(GCellTable, GateCellsByKey) {
  StartupProgramTables();
  StartupGCellTable();
  HddGateKey k(DynamicString<char>("window.kelbo"));
  GCell* first = new GCell(k);
  ASSERT_NE(first->GateP(), nullptr);
  EXPECT_EQ(first->GateP()->CellSKey(), HddGate::SKEY);
  EXPECT_STREQ(static_cast<const HddGateKey*>(first->GateKeyC())->path.Text(), "window.kelbo");
  GCellEntry* e = GCell::s_gcelltable.FindMP(HddGateKey(DynamicString<char>("window.kelbo")));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->second.object, first);
  EXPECT_EQ(GCell::s_gcelltable.FindMP(HddGateKey(DynamicString<char>("other.kelbo"))), nullptr);

  // An equal key replaces the pair and destroys the first cell.
  SSlave<Cell> watch;
  watch = static_cast<const Cell*>(first);
  GCell* second = new GCell(k);
  EXPECT_EQ(watch.Obj(), nullptr);
  EXPECT_EQ(GCell::s_gcelltable.FindMP(k)->second.object, second);
  EXPECT_EQ(GCell::s_gcelltable.count, 1);

  // A registered cell destroyed by someone else is no longer found.
  delete second;
  EXPECT_EQ(GCell::s_gcelltable.FindMP(k), nullptr);
  GCell* third = new GCell(HddGateKey(DynamicString<char>("three.kelbo")));
  (void)third;
  ShutdownGCellTable();
  EXPECT_EQ(GCell::s_gcelltable.count, 0);
}

}  // namespace hdd_gate_test
