/*
 * Exercises the clipboard gate against a fake window: what a write leaves on the clipboard as
 * text, and what a read makes of that text. Text cells travel as plain text, while other cells
 * become a Base64 stream of chunks, and whatever cannot be read as such a stream comes back as a
 * string cell. Most tests place text with Put or through the gate, then look at the clipboard with
 * Get or read it back with ReadCell. The fixture starts the cell tables before it makes the
 * window, because the gate-cell table owns that window.
 */
#include "ui/ClipboardGate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cells/Chunk.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "plugin/RegisterAllCells.h"
#include "support/FakeWnd.h"

namespace clipboard_gate_test {

namespace {

// Plain RFC 4648 decoding, for reading what the gate put on the clipboard.
std::string Unbase64(const std::string& s) {
  const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : s) {
    if (c == '=') break;
    v = (v << 6) | unsigned(abc.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((v >> bits) & 0xFF);
    }
  }
  return out;
}

class Clipboard : public ::testing::Test {
 protected:
  WndGx* wnd = nullptr;
  void SetUp() override {
    StartupProgramTables();
    StartupGCellTable();
    wnd = FakeWnd::MakeRegistered();  // the gate-cell table owns it
    ASSERT_EQ(WndGx::WndM(), wnd);
  }
  // The table takes its window down with it, so there is no separate delete here.
  void TearDown() override { ShutdownGCellTable(); }
  void Put(const char* t) { wnd->SetClipboardText(DynamicString<char>(t)); }
  std::string Get() {
    DynamicString<char> t;
    wnd->GetClipboardText(t);
    return t.Text();
  }
};

}  // namespace

TEST_F(Clipboard, StrictBase64Reading) {
  struct Case {
    const char* text;
    std::vector<unsigned char> bytes;
  };
  // Padding in the wrong place, an incomplete group of four, and blanks or line breaks all yield
  // no bytes, yet Open still succeeds and keeps the text.
  for (const Case& c : {Case{"QQ==", {0x41}}, Case{"QUI=", {0x41, 0x42}}, Case{"QUJD", {0x41, 0x42, 0x43}},
                        Case{"=AAA", {}}, Case{"A=AA", {}}, Case{"AA=A", {}}, Case{"QUI", {}},
                        Case{"QU\nJD", {}}, Case{"QUJD\n", {}}, Case{"QU JD", {}}, Case{"", {}}}) {
    Put(c.text);
    ClipboardGate g;
    ASSERT_TRUE(g.Open(RW_READ));
    EXPECT_EQ(std::vector<unsigned char>(g.data.items, g.data.items + g.data.count), c.bytes) << c.text;
    EXPECT_STREQ(g.text.Text(), c.text);
    g.Close();
  }
}

TEST_F(Clipboard, TextCellGoesAsPlainText) {
  ClipboardGate g;
  StringCell s;
  s.value.SetString("abc");
  ASSERT_TRUE(g.Open(RW_WRITE));
  g.WriteCell(s);
  EXPECT_TRUE(g.Close());
  EXPECT_EQ(Get(), "abc");

  // Opened for writing and closed without a write: the clipboard stays.
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_TRUE(g.Close());
  // Closing a gate that is already closed still reports success.
  EXPECT_TRUE(g.Close());
  EXPECT_EQ(Get(), "abc");
  EXPECT_FALSE(g.Write("x", 1));
}

TEST_F(Clipboard, OtherCellsRoundTripAsOneChunk) {
  IntCell c;
  c.value = -5;
  ClipboardGate g;
  // The gate is not open here: WriteCell opens it and closes it again by itself.
  g.WriteCell(c);
  EXPECT_FALSE(g.IsOpen());
  std::string bytes = Unbase64(Get());
  // The stream begins with a 4-byte chunk count and the 8-byte class key.
  ASSERT_GE(bytes.size(), 12u);
  uint32_t n;
  uint64_t key;
  // Copied out because the key starts at offset 4, where a direct 64-bit access might be
  // misaligned.
  memcpy(&n, bytes.data(), 4);
  memcpy(&key, bytes.data() + 4, 8);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(key, IntCell::SKEY);
  // Two bytes for each character, 12 in all. The literal is split because a digit straight after
  // \0 would be read as part of an octal escape.
  EXPECT_NE(bytes.find(std::string("0\0.\0" "0\0" "0\0" "0\0" "0\0", 12)), std::string::npos);  // "0.0000"

  SMaster<Cell> out;
  ASSERT_TRUE(g.ReadCell(out));
  ASSERT_NE(out.Obj(), nullptr);
  EXPECT_NE(out.Obj(), &c);
  ASSERT_EQ(out->CellSKey(), IntCell::SKEY);
  EXPECT_EQ(static_cast<IntCell*>(out.Obj())->value, -5);
  EXPECT_FALSE(g.IsOpen());
}

TEST_F(Clipboard, AnythingElsePastesAsText) {
  // "abc" is no whole group of four, "abcd" decodes to only 3 bytes, the third has a line break,
  // and "AQAAAA==" decodes to 1, 0, 0, 0: a count with no chunk behind it.
  for (const char* t : {"abc", "abcd", "QUJD\nQUJD", "AQAAAA=="}) {
    Put(t);
    ClipboardGate g;
    SMaster<Cell> out;
    ASSERT_TRUE(g.ReadCell(out)) << t;
    ASSERT_EQ(out->CellSKey(), StringCell::SKEY) << t;
    EXPECT_STREQ(static_cast<StringCell*>(out.Obj())->value.Text(), t);
    // Unlike a chunk paste, a text paste leaves the gate open, so the caller has to close it.
    EXPECT_TRUE(g.IsOpen());
    g.Close();
  }
}

// An empty text copied empties the clipboard: the next paste must not give what was there before.
TEST_F(Clipboard, EmptyTextCopiesAsEmpty) {
  Put("old");
  ClipboardGate g;
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_TRUE(g.WriteCell(StringCell()));
  EXPECT_TRUE(g.Close());
  EXPECT_EQ(Get(), "");
}

// A node keeps its own master, so a paste could never free it: refused when copied (the clipboard
// keeps its text), and a stream naming a node's class pastes as text, nothing of it kept (the leak
// check of the sanitizer build sees to that).
TEST_F(Clipboard, NodesAreRefusedBothWays) {
  Put("kept");
  ClipboardGate g;
  HCell node;
  EXPECT_FALSE(g.WriteCell(node));
  EXPECT_FALSE(g.IsOpen());
  EXPECT_EQ(Get(), "kept");

  // WriteCell refuses the node, so its stream is put together by hand to reach the reading side.
  Container<Chunk> list;
  Chunk* c = new Chunk(HCell::SKEY, 0.0, 0, 0);
  list.AddOwned(c, 1);
  {
    MemBlockWriter w(c->data);
    ASSERT_TRUE(node.Export(w));
  }
  ASSERT_TRUE(g.SaveChunks(list));
  const std::string stream = Get();
  SMaster<Cell> out;
  ASSERT_TRUE(g.ReadCell(out));
  ASSERT_EQ(out->CellSKey(), StringCell::SKEY);
  EXPECT_EQ(static_cast<StringCell*>(out.Obj())->value.Text(), stream);
  g.Close();
}

TEST_F(Clipboard, WithoutAWindowNothingMoves) {
  ClipboardGate g;
  Put("kept");
  delete wnd;  // destroyed outside the table: the gate's reference reads empty
  EXPECT_EQ(WndGx::WndM(), nullptr);
  EXPECT_FALSE(g.Open(RW_READ));
  SMaster<Cell> out;
  EXPECT_FALSE(g.ReadCell(out));
  StringCell s;
  s.value.SetString("lost");
  g.WriteCell(s);
  // Close succeeds although nothing could be written.
  EXPECT_TRUE(g.Close());
  ClipboardGate later;
  EXPECT_FALSE(later.Open(RW_WRITE));
  // Reading the clipboard needs a window again; the text has outlived the deleted one.
  wnd = FakeWnd::MakeRegistered();
  EXPECT_EQ(Get(), "kept");
}

TEST_F(Clipboard, KeyAndReadBounds) {
  ClipboardGateKey a, b;
  // The casts select the comparison of the base class; two separate keys count as equal.
  EXPECT_TRUE(static_cast<const Cell&>(a) == static_cast<const Cell&>(b));
  EXPECT_EQ(a.ShortHashKey(), ClipboardGate::SKEY ^ ClipboardGateKey::SKEY);
  ClipboardGate g;
  EXPECT_EQ(&g.Key(), &ClipboardGate::s_key);
  Put("QUI=");
  ASSERT_TRUE(g.Open(RW_READ));
  EXPECT_FALSE(g.Open(RW_READ));
  unsigned char buf[3];
  // A read is all or nothing: asking for 3 of the 2 bytes fails without using any up, so the next
  // read still gets both. At the end a read of 0 bytes succeeds and a read of 1 fails.
  EXPECT_FALSE(g.Read(buf, 3));
  EXPECT_TRUE(g.Read(buf, 2));
  EXPECT_TRUE(g.Read(buf, 0));
  EXPECT_FALSE(g.Read(buf, 1));
  EXPECT_FALSE(g.Write(buf, 1));
}

}  // namespace clipboard_gate_test
