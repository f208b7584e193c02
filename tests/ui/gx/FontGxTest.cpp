/*
 * Builds font files in memory, reads them into a FontGx and checks the glyph table, text
 * measuring, alignment, vertex output and bitmap blending against hand-worked numbers. Most tests
 * pass their bytes through Read, which returns a font even when the reading failed, so the result
 * flag has to be checked before the glyphs mean anything. The layout and drawing tests share the
 * font from LayoutFont, with expectations that depend on its glyph sizes, spacing and single
 * half-opaque texel. Drawing without a bitmap appends to the font's vertex list, so tests clear
 * the count when they need one draw's vertices alone.
 */
#include "ui/gx/FontGx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/ui/gx/AsfoWriter.h"

namespace font_gx_test {

using namespace asfo;

namespace {

// The font comes back whether or not the read succeeded, so a caller can also inspect what a
// refused read left behind. Without an ok pointer the result is dropped.
std::unique_ptr<FontGx> Read(const std::string& bytes, bool* ok = nullptr) {
  std::unique_ptr<FontGx> f(FontGx::MakeNew());
  // An exact-size heap copy, so that any read past the data is caught by the sanitizer.
  std::vector<char> copy(bytes.begin(), bytes.end());
  // Empty input goes in as a null pointer with size 0, because data() of an empty vector need not
  // be null.
  const bool read = f->ReadFromMemory(copy.empty() ? nullptr : copy.data(), unsigned(copy.size()));
  if (ok) *ok = read;
  return f;
}

ec_LRC Lrc(int v) {
  ec_LRC c;
  c.value = v;
  return c;
}
ec_DUC Duc(int v) {
  ec_DUC c;
  c.value = v;
  return c;
}

// An 8-bit atlas value becomes the alpha of a white pixel: 0x40 gives 0x40FFFFFF.
uint32_t Alpha(unsigned a) { return (a << 24) | 0xFFFFFFu; }

}  // namespace

TEST(FontGx, NewFontIsEmpty) {
  std::unique_ptr<FontGx> f(FontGx::MakeNew());
  EXPECT_EQ(f->atlasWidth, 0);
  EXPECT_EQ(f->atlas, nullptr);
  EXPECT_EQ(f->lineHeight, 1);
  EXPECT_EQ(f->charSpacing, 1);
  EXPECT_EQ(f->lineSpacing, 1);
  EXPECT_EQ(f->metric4, 0);
  ASSERT_NE(f->material.object, nullptr);
  EXPECT_EQ(f->material.object->texture, nullptr);
  // The first slot, an ordinary letter and the last 16-bit code: looking up a code must work
  // before anything is read, and gives an undefined glyph of width 0.
  for (int c : {0, int('A'), 0xFFFF}) EXPECT_FALSE(f->Glyph(c).defined);
  EXPECT_EQ(f->Glyph(0xFFFF).width, 0);
}

TEST(FontGx, ReadsEveryVersionWithItsRecordSize) {
  // Fields are code, uL, vT, uR, vB, topOffset, width and height. This record form states its
  // texture coordinates and size outright, so they must come back unchanged.
  const std::vector<Glyph34> g34 = {{'A', 0.125f, 0.25f, 0.5f, 0.75f, 3, 7, 9}, {'B', 0, 0, 1, 1, 0, 2, 2}};
  const std::string px32 = Pixels32({0x11223344, 0x55667788, 0x99aabbcc, 0xddeeff00});
  // The length is given because the first byte is zero; built from the literal alone, the string
  // would be empty.
  const std::string alpha8 = std::string("\x00\x40\x80\xff", 4);
  // Fields are code, left, top, right, bottom and topOffset, in texels. Coordinates and size have
  // to be derived from the corners, which are inclusive.
  const std::vector<Glyph56> g56 = {{'A', 0, 0, 0, 1, 3}, {'B', 1, 0, 1, 0, 0}};
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t pixel1;
    int metric4;
  };
  // The fourth argument changes meaning with the version: in 3 and 4 a 1 marks 32-bit pixels and a
  // 0 marks 8-bit ones, while in 5 and 6 a 0 marks 32-bit pixels. Only version 6 carries metric4,
  // so the others must leave it 0.
  const Case cases[] = {
      {"v3 32-bit", Font34(3, 2, 2, 1, 12, 1, 14, px32, g34), 0x55667788, 0},
      {"v3 8-bit", Font34(3, 2, 2, 0, 12, 1, 14, alpha8, g34), Alpha(0x40), 0},
      {"v4 32-bit", Font34(4, 2, 2, 1, 12, 1, 14, px32, g34), 0x55667788, 0},
      {"v4 8-bit", Font34(4, 2, 2, 0, 12, 1, 14, alpha8, g34), Alpha(0x40), 0},
      {"v5", Font56(5, 2, 2, 0, 12, 1, 14, 4, px32, g56), 0x55667788, 0},
      {"v6", Font56(6, 2, 2, 0, 12, 1, 14, 4, px32, g56, 77), 0x55667788, 77},
  };
  for (const Case& c : cases) {
    bool ok = false;
    auto f = Read(c.bytes, &ok);
    ASSERT_TRUE(ok) << c.name;
    EXPECT_EQ(f->atlasWidth, 2);
    EXPECT_EQ(f->lineHeight, 12) << c.name;
    EXPECT_EQ(f->charSpacing, 1);
    EXPECT_EQ(f->lineSpacing, 14);
    EXPECT_EQ(f->metric4, c.metric4) << c.name;
    EXPECT_EQ(f->atlas[1], c.pixel1) << c.name;
    const FontGx::s_Character& a = f->Glyph(int('A'));
    EXPECT_TRUE(a.defined);
    EXPECT_EQ(a.topOffset, 3) << c.name;
    // The version number starts at byte 4 with its low byte first, so this one byte tells which
    // record form the case used.
    if (c.bytes[4] <= 4) {
      EXPECT_EQ(a.uL, 0.125f);
      EXPECT_EQ(a.vB, 0.75f);
      EXPECT_EQ(a.width, 7);
      EXPECT_EQ(a.height, 9);
    } else {
      // Texel centres over the atlas size; width and height from the inclusive corners.
      EXPECT_EQ(a.uL, 0.25f);
      // Corners of 'A' are (0, 0) and (0, 1) in a 2 x 2 atlas: the top is (0 + 0.5) / 2 = 0.25 and
      // the bottom (1 + 0.5) / 2 = 0.75. Its height is 1 - 0 + 1 = 2.
      EXPECT_EQ(a.vT, 0.25f);
      EXPECT_EQ(a.uR, 0.25f);
      EXPECT_EQ(a.vB, 0.75f);
      EXPECT_EQ(a.width, 1);
      EXPECT_EQ(a.height, 2);
    }
    EXPECT_TRUE(f->Glyph(int('B')).defined) << c.name;
  }
}

TEST(FontGx, DecodesThePixelEncodings) {
  // One glyph is the least a font may hold; with no records the read would be refused whatever the
  // pixels were.
  const std::vector<Glyph56> g = {{'?', 0, 0, 0, 0, 0}};
  struct Case {
    uint8_t encoding;
    int32_t n;
    std::string data;
    std::vector<uint32_t> first;  // the first atlas pixels after the read
  };
  const uint32_t on = 0xFFFFFFFFu, off = 0x00FFFFFFu;
  // Packed pixels start at the low end of each byte. With one bit each, 0x05 lights pixels 0 and
  // 2, and 0x80 in the second byte lights pixel 15. With two bits, 0xe4 yields 0, 1, 2, 3, spread
  // to 0x00, 0x55, 0xaa, 0xff. With four, 0x2f yields 0xf and then 0x2, spread to 0xff and 0x22.
  // The closing 0 in a list checks that the next pixel was left untouched.
  const Case cases[] = {
      {0, 2, Pixels32({0x12345678, 0x9abcdef0}), {0x12345678, 0x9abcdef0, 0}},
      // Whole bytes: n = 10 takes two bytes and fills the first 16 pixels; the rest stays 0.
      {1,
       10,
       std::string("\x05\x80", 2),
       {on, off, on, off, off, off, off, off, off, off, off, off, off, off, off, on, 0}},
      {2, 4, std::string("\xe4", 1), {Alpha(0), Alpha(0x55), Alpha(0xaa), Alpha(0xff), 0}},
      {3, 3, std::string("\x2f\x0a", 2), {Alpha(0xff), Alpha(0x22), Alpha(0xaa), Alpha(0), 0}},
      // No pixel data: a negative count, or an encoding above 3.
      {1, -5, "", {0, 0}},
      {4, 8, "", {0, 0}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    auto f = Read(Font56(5, 8, 4, c.encoding, 12, 1, 14, c.n, c.data, g), &ok);
    ASSERT_TRUE(ok) << "encoding " << int(c.encoding);
    for (size_t i = 0; i < c.first.size(); ++i)
      EXPECT_EQ(f->atlas[i], c.first[i]) << "encoding " << int(c.encoding) << " pixel " << i;
  }
  // Decoding stops at the atlas's last pixel even inside a byte: 3 x 1 pixels from one byte.
  bool ok = false;
  auto f = Read(Font56(6, 3, 1, 1, 12, 1, 14, 3, std::string("\xff", 1), g), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(f->atlas[2], on);
}

TEST(FontGx, LaterRecordWinsAndFallbackFillsTheRest) {
  bool ok = false;
  // The two records for 'A' differ in width, 1 - 0 + 1 = 2 against 4 - 2 + 1 = 3, so the width
  // shows which one was kept.
  auto f = Read(Font56(6, 8, 8, 1, 12, 1, 14, 0, "",
                       {{'A', 0, 0, 1, 1, 0}, {'A', 2, 0, 4, 1, 0}, {'?', 5, 5, 6, 6, 1}}),
                &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(f->Glyph(int('A')).width, 3);
  // A code without a record answers with the metrics and coordinates of '?', yet stays marked as
  // undefined. Callers must use the flag, not the width, to tell whether a glyph exists.
  EXPECT_FALSE(f->Glyph(int('x')).defined);
  EXPECT_EQ(f->Glyph(int('x')).width, 2);
  EXPECT_EQ(f->Glyph(int('x')).topOffset, 1);
  EXPECT_EQ(f->Glyph(0).uL, f->Glyph(int('?')).uL);
}

TEST(FontGx, WithoutQuestionMarkTheLowestCodeStandsInAndHighBytesSelectTopSlots) {
  std::vector<Glyph56> g;
  // Codes 0x50 to 0x5B, each one texel wide and in its own column, so uL alone identifies the
  // glyph.
  for (int i = 0; i < 12; ++i) g.push_back({uint16_t(0x50 + i), uint16_t(2 * i), 0, uint16_t(2 * i), 3, 0});
  bool ok = false;
  auto f = Read(Font56(6, 32, 4, 1, 12, 1, 14, 0, "", g), &ok);
  ASSERT_TRUE(ok);
  const FontGx::s_Character& fallback = f->Glyph(0x50);
  for (unsigned code : {0xFFC3u, 0xFFA9u, unsigned('?')}) {
    EXPECT_FALSE(f->Glyph(code).defined);
    EXPECT_EQ(f->Glyph(code).uL, fallback.uL) << std::hex << code;
  }
  // A byte is widened with its sign: 0xC3 becomes 0xFFC3, while bytes up to 0x7f keep their value.
  // Text is therefore looked up byte by byte, and the two bytes drawn below give two glyphs, or 12
  // vertices.
  EXPECT_EQ(FontGx::CharCode('\xC3'), 0xFFC3u);
  EXPECT_EQ(FontGx::CharCode('\x7f'), 0x7Fu);
  f->verts.count = 0;
  EXPECT_TRUE(f->DrawToMemory(0, 0, "\xC3\xA9", 0xffffffff, 0, -100, -100, 100, 100));
  ASSERT_EQ(f->verts.count, 12);
  EXPECT_EQ(f->verts.items[0].u, fallback.uL);
  EXPECT_EQ(f->verts.items[6].u, fallback.uL);
  EXPECT_EQ(f->verts.items[6].x, 2.0f);  // one texel wide, then the spacing
}

TEST(FontGx, RefusesMalformedInput) {
  const std::string good = LayoutFont();
  bool goodOk = false;
  // The unpatched font must be accepted first; otherwise the refusals below could come from the
  // base font and prove nothing about the patches.
  Read(good, &goodOk);
  ASSERT_TRUE(goodOk);
  // Overwrites bytes in place and keeps the total length, so a patched case is not refused merely
  // for being cut short.
  auto patch = [&](size_t at, const std::string& bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  auto i32 = [](int32_t v) { return Bytes().Put(v).b; };
  const std::string px32 = Pixels32({1, 2, 3, 4});
  const std::vector<Glyph34> one = {{'A', 0, 0, 1, 1, 0, 1, 1}};
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Limits are tried one step outside: height 4097 where 4096 is the largest side, a pixel count
  // one above 32 * 16, and 65537 records. The last case is complete in form but holds no glyph,
  // which is refused too.
  const Case cases[] = {
      {"empty", ""},
      {"short", good.substr(0, 7)},
      {"header only", good.substr(0, 16)},
      {"magic", patch(0, "ASFX")},
      {"version 2", patch(4, i32(2))},
      {"version 7", patch(4, i32(7))},
      {"width 0", patch(8, i32(0))},
      {"height 4097", patch(12, i32(4097))},
      {"negative width", patch(8, i32(-1))},
      {"pixel count above the atlas", patch(33, i32(32 * 16 + 1))},
      {"more than 65536 records", Font34(4, 2, 2, 1, 12, 1, 14, px32, one, 65537)},
      {"v3 code above 0xFFFF", Font34(3, 2, 2, 1, 12, 1, 14, px32, {{0x10000, 0, 0, 1, 1, 0, 1, 1}})},
      {"v3 pixels past the end", Font34(3, 2, 2, 1, 12, 1, 14, px32.substr(0, 15), {})},
      {"v4 record past the end", Font34(4, 2, 2, 1, 12, 1, 14, px32, one).substr(0, 36 + 4 + 40)},
      {"record past the end", good.substr(0, good.size() - 1)},
      {"pixel data past the end", good.substr(0, 40)},
      {"no glyph", Font56(6, 2, 2, 0, 12, 1, 14, 0, "", {})},
  };
  for (const Case& c : cases) {
    bool ok = true;
    auto f = Read(c.bytes, &ok);
    EXPECT_FALSE(ok) << c.name;
    // A refused read leaves the font as it was.
    EXPECT_EQ(f->atlas, nullptr) << c.name;
    EXPECT_EQ(f->lineHeight, 1) << c.name;
  }
  // Over a read font, one refused after a glyph in a page the font does not use leaves every glyph.
  auto kept = Read(good);
  // Copies, not references: a reference would show the table's new contents and the comparison
  // below would always agree.
  const FontGx::s_Character a = kept->Glyph('A'), none = kept->Glyph(0x1234);
  // The new glyph comes first and '?' last. Dropping the final byte makes the read fail in the '?'
  // record, after 0x1234 has already been parsed.
  const std::string other = Font56(6, 8, 8, 1, 12, 1, 14, 0, "", {{0x1234, 0, 0, 1, 1, 0}, {'?', 2, 0, 3, 1, 0}});
  EXPECT_FALSE(kept->ReadFromMemory(other.data(), unsigned(other.size() - 1)));
  EXPECT_TRUE(kept->Glyph('A').defined && kept->Glyph('A').width == a.width && kept->Glyph('A').uL == a.uL);
  EXPECT_FALSE(kept->Glyph(0x1234).defined);
  // The refused font has its own '?' at another place, so an unchanged uL shows that the fallback
  // was not replaced either.
  EXPECT_EQ(kept->Glyph(0x1234).uL, none.uL);
  std::unique_ptr<FontGx> f(FontGx::MakeNew());
  EXPECT_FALSE(f->InitFromMemory(good.data(), 7));
  EXPECT_EQ(f->texture.object, nullptr);
}

TEST(FontGx, CutsAndFlipsNeverReadPastTheData) {
  const std::string good = LayoutFont();
  // One font takes all the inputs, so reads also run over whatever an earlier accepted one left in
  // it.
  std::unique_ptr<FontGx> f(FontGx::MakeNew());
  // Each input an exact-size heap copy, so that any read past the data is caught by the sanitizer.
  auto read = [&](const std::string& b) {
    std::vector<char> copy(b.begin(), b.end());
    return f->ReadFromMemory(copy.empty() ? nullptr : copy.data(), unsigned(copy.size()));
  };
  // Each cut length up to 48 is tried, then every fifth, which covers the header closely without
  // repeating the long remainder byte by byte.
  for (size_t n = 0; n < good.size(); n += n < 48 ? 1 : 5) EXPECT_FALSE(read(good.substr(0, n))) << n;
  // The fixed seed gives the same inputs on every run, so a failing round can be repeated.
  std::mt19937 rng(59);
  const char* texts[] = {"ABC?\xC3\xA9", "A\nB\rC\x01", ""};
  std::vector<uint32_t> bitmap(40 * 30);
  int accepted = 0;
  for (int round = 0; round < 600; ++round) {
    std::string b = good;
    const int flips = 1 + int(rng() % 4);
    // The mask lies between 1 and 255, never 0, so each flip really changes its byte.
    for (int k = 0; k < flips; ++k) b[rng() % b.size()] ^= char(1 + rng() % 255);
    if (rng() % 3 == 0) b.resize(rng() % b.size());
    if (!read(b)) continue;
    ++accepted;
    // What is accepted draws within its own atlas and the caller's bitmap.
    for (const char* t : texts) {
      int w = 0, h = 0;
      f->GetTextExtent(t, &w, &h, -1);
      f->CalcCharsThatFit(t, 30, 30, -1);
      // The box reaches 5 pixels beyond the 40 x 30 bitmap on every side, so clipping to the box
      // alone would not keep the writes inside.
      f->Draw(bitmap.data(), 40, 30, -5, -5, 45, 35, 0xffffffff, t, Lrc(2), Duc(2));
      f->verts.count = 0;
      f->Draw(0, 0, 100, 100, 0xffffffff, t, Lrc(1), Duc(1), 0.5f);
    }
  }
  // Without an accepted input the drawing calls above would never have run and the test would pass
  // empty.
  EXPECT_GT(accepted, 0);
}

TEST(FontGx, MeasuresText) {
  auto f = Read(LayoutFont());
  struct Case {
    const char* text;
    int count, width, height;
  };
  for (Case c : {Case{"AB", -1, 16, 12}, Case{"A\nB", -1, 8, 26}, Case{"", -1, 0, 0}, Case{"AB", 1, 7, 12},
                 Case{"AB", 0, 0, 12}, Case{"AB", -2, 0, 12}, Case{"A\r\nB", -1, 8, 40},
                 Case{"\nAB\x01", -1, 16, 40}}) {
    // Starting from -9 shows that both outputs are written, even where the answer is 0.
    int w = -9, h = -9;
    f->GetTextExtent(c.text, &w, &h, c.count);
    EXPECT_EQ(w, c.width) << '"' << c.text << "\" " << c.count;
    EXPECT_EQ(h, c.height) << '"' << c.text << "\" " << c.count;
  }
  struct Fit {
    const char* text;
    int maxW, maxH, count, want;
  };
  // A glyph counts only if it fits completely: "AC" needs 7 + 1 + 7 = 15, and the third glyph
  // brings it to 23. A height of 11 cannot hold one 12-high line, and 20 holds one but not the 26
  // of two.
  for (Fit c : {Fit{"ACA", 15, 100, -1, 2}, Fit{"ACA", 23, 100, -1, 3}, Fit{"ABC", 100, 11, -1, 0},
                Fit{"A\nB", 100, 20, -1, 1}, Fit{"ABC", 100, 100, 2, 2}, Fit{"", 100, 100, -1, 0},
                Fit{"ABC", 100, 100, 0, 0}, Fit{"ABC", 6, 100, -1, 0}})
    EXPECT_EQ(f->CalcCharsThatFit(c.text, c.maxW, c.maxH, c.count), c.want) << c.text << " " << c.maxW;
}

TEST(FontGx, AlignsInABoxAndOnAPoint) {
  auto f = Read(LayoutFont());
  // "AC" is 15 wide, "AAC" 23; the line height is 12. Halving truncates toward zero.
  struct Case {
    const char* text;
    int h, v, x, y;  // in the box (0, 0, 20, 30)
    int px, py;      // on the point (0, 0)
  };
  // Value 1 aligns to the far side, 2 centres, and others such as 7 or -1 act as 0. In the box
  // "AC" gives 20 - 15 = 5 and (20 - 15) / 2 = 2. "AAC" is wider than the box: (20 - 23) / 2 is
  // -1, not -2.
  for (Case c :
       {Case{"AC", 0, 0, 0, 0, 0, 0}, Case{"AC", 1, 1, 5, 18, -15, -12}, Case{"AC", 2, 2, 2, 9, -7, -6},
        Case{"AC", 7, -1, 0, 0, 0, 0}, Case{"AAC", 2, 0, -1, 0, -11, 0}}) {
    int x = -99, y = -99;
    f->CalculateLeftTopPositionRect(&x, &y, 0, 0, 20, 30, c.text, Lrc(c.h), Duc(c.v));
    EXPECT_EQ(x, c.x) << c.text << " " << c.h << c.v;
    EXPECT_EQ(y, c.y) << c.text << " " << c.h << c.v;
    f->CalculateLeftTopPositionPivot(&x, &y, 0, 0, c.text, Lrc(c.h), Duc(c.v));
    EXPECT_EQ(x, c.px) << c.text << " " << c.h << c.v;
    EXPECT_EQ(y, c.py) << c.text << " " << c.h << c.v;
  }
}

TEST(FontGx, QuadsAreClippedWholeAndGrowBySix) {
  auto f = Read(LayoutFont());
  // 'A' reaches y 12, 'B' y 10: a clip to 11 drops A and still places B after it.
  EXPECT_TRUE(f->DrawToMemory(0, 0, "AB", 0xff00ff00, 0.25f, 0, 0, 100, 11));
  ASSERT_EQ(f->verts.count, 6);
  EXPECT_EQ(f->verts.capacity, 6);
  const FontGx::s_Character& b = f->Glyph(int('B'));
  // Two triangles sharing the diagonal from top left to bottom right. 'B' starts at 7 + 1 = 8, is
  // 8 wide and covers y 2 to 10.
  const s_GxVert_PosColUV want[6] = {
      {8, 2, 0.25f, 0xff00ff00, b.uL, b.vT},   {16, 2, 0.25f, 0xff00ff00, b.uR, b.vT},
      {16, 10, 0.25f, 0xff00ff00, b.uR, b.vB}, {8, 2, 0.25f, 0xff00ff00, b.uL, b.vT},
      {16, 10, 0.25f, 0xff00ff00, b.uR, b.vB}, {8, 10, 0.25f, 0xff00ff00, b.uL, b.vB}};
  for (int i = 0; i < 6; ++i) {
    const s_GxVert_PosColUV& v = f->verts.items[i];
    EXPECT_TRUE(v.x == want[i].x && v.y == want[i].y && v.z == want[i].z && v.color == want[i].color &&
                v.u == want[i].u && v.v == want[i].v)
        << "vertex " << i;
  }
  // The count is not cleared here, so the quad is appended and the storage grows by exactly six.
  f->DrawToMemory(0, 0, "C", 0xffffffff, 0, 0, 0, 100, 100);
  EXPECT_EQ(f->verts.capacity, 12);
  // In a box the text is clipped to the box; on a point to its own extent.
  f->verts.count = 0;
  // The corners are given in reverse, so the box is (0, 0) to (20, 11). Centring puts the text at
  // (20 - 16) / 2 = 2, and 'B' at 2 + 8 = 10.
  f->Draw(20, 11, 0, 0, 0xffffffff, "AB", Lrc(2), Duc(0), 0);
  ASSERT_EQ(f->verts.count, 6);  // corners ordered; 'A' reaches y 12 and is dropped
  EXPECT_EQ(f->verts.items[0].x, 10.0f);
  f->verts.count = 0;
  f->Draw(50, 50, 0xffffffff, "AB", Lrc(2), Duc(2), 0);
  EXPECT_EQ(f->verts.count, 12);
  // Centred on the point: 50 - 16 / 2 = 42.
  EXPECT_EQ(f->verts.items[0].x, 42.0f);
}

TEST(FontGx, BlendsIntoABitmapOverOneMoreColumnAndRow) {
  auto f = Read(LayoutFont());
  const int w = 12, h = 14;
  std::vector<uint32_t> bmp(w * h, 0xff000000u);
  // The right and bottom edges are filled as well: columns 1 to 8 and rows 1 to 11 take atlas
  // columns 0 to 7 and rows 0 to 10. Expected values follow a product divided by 256: opaque white
  // over black gives 255 * 255 / 256 = 254 (0xfe), and alpha 0x80 gives 128 * 255 / 256 = 127
  // (0x7f).
  f->FillQuadToMemoryBitmap(bmp.data(), w, h, 1, 1, 8, 11, &f->Glyph(int('A')), 0xffffffffu);
  // Glyph texels are opaque; column 7 of the atlas (one past A) holds alpha 0x80 in row 2.
  EXPECT_EQ(bmp[1 * w + 1], 0xfffefefeu);
  EXPECT_EQ(bmp[10 * w + 7], 0xfffefefeu);
  EXPECT_EQ(bmp[3 * w + 8], 0xff7f7f7fu);  // atlas (7, 2)
  EXPECT_EQ(bmp[4 * w + 8], 0xff000000u);
  EXPECT_EQ(bmp[11 * w + 1], 0xff000000u);  // atlas row 10 is clear
  EXPECT_EQ(bmp[0], 0xff000000u);
  EXPECT_EQ(bmp[12 * w + 1], 0xff000000u);
  // Bitmap and atlas bounds: a glyph hanging over the bitmap's corner, and one over the atlas's.
  std::vector<uint32_t> small(4 * 4, 0xff000000u);
  // Bitmap pixel (0, 0) lies 3 columns and rows into the glyph, so it must receive an opaque texel
  // from there, not the glyph's first one.
  f->FillQuadToMemoryBitmap(small.data(), 4, 4, -3, -3, 4, 7, &f->Glyph(int('A')), 0xffffffffu);
  EXPECT_EQ(small[0], 0xfffefefeu);
  // Edited as a copy, so the font's own 'A' stays intact for the text drawn at the end.
  FontGx::s_Character edge = f->Glyph(int('A'));
  // Starts at texel (30, 14) of the 32 x 16 atlas. Four columns and rows are asked for, but only
  // two of each exist before the edge.
  edge.uL = 30.5f / 32;
  edge.vT = 14.5f / 16;
  f->FillQuadToMemoryBitmap(small.data(), 4, 4, 0, 0, 3, 3, &edge, 0xffff0000u);
  f->FillQuadToMemoryBitmap(small.data(), 4, 4, 0, 5, 3, 3, &edge, 0xffff0000u);  // bottom above top
  // Whole texts: clipped to the box as the quads are.
  std::vector<uint32_t> line(40 * 16, 0);
  EXPECT_TRUE(f->Draw(line.data(), 40, 16, 0, 0, 40, 16, 0xffffffffu, "AB", Lrc(0), Duc(0)));
  // The glyph begins two rows down, at its top offset. This bitmap starts at zero, alpha included,
  // so alpha comes out as 0xfe too.
  EXPECT_EQ(line[2 * 40 + 0], 0xfefefefeu);
  EXPECT_EQ(line[2 * 40 + 8], 0xfefefefeu);  // B starts after A's 7 columns and the spacing
}

TEST(FontGx, InitGivesTheAtlasToTheMaterial) {
  const std::string bytes = LayoutFont();
  std::unique_ptr<FontGx> f(FontGx::MakeNew());
  ASSERT_TRUE(f->InitFromMemory(bytes.data(), unsigned(bytes.size())));
  ASSERT_NE(f->texture.object, nullptr);
  // Material and font must refer to the same texture object, not to two equal ones.
  EXPECT_EQ(f->material.object->texture, f->texture.object);
  auto* t = static_cast<SfTextureGx*>(f->texture.object);
  ASSERT_EQ(t->width, 32u);
  // Texel (7, 2), the half-opaque one, shows that the pixels reached the texture with row and
  // column in the right order.
  EXPECT_EQ(t->pixels[2 * 32 + 7], 0x80ffffffu);
}

TEST(FontGx, EmbeddedFontsLoadWithTheirMetrics) {
  struct Case {
    const unsigned char* data;
    unsigned size;
    int side, lineHeight, lineSpacing;
  };
  for (Case c : {Case{FontGxArial10Data, FontGxArial10Size, 2048, 18, 19},
                 Case{FontGxArial12bData, FontGxArial12bSize, 4096, 21, 22}}) {
    // One font goes through the full initialisation and the other only through the read; both must
    // end with identical glyphs and pixels.
    std::unique_ptr<FontGx> f(FontGx::MakeNew()), again(FontGx::MakeNew());
    ASSERT_TRUE(f->InitFromMemory(c.data, c.size)) << c.side;
    ASSERT_TRUE(again->ReadFromMemory(c.data, c.size));
    EXPECT_EQ(f->atlasWidth, c.side);
    EXPECT_EQ(f->atlasHeight, c.side);
    EXPECT_EQ(f->lineHeight, c.lineHeight);
    EXPECT_EQ(f->charSpacing, 1);
    EXPECT_EQ(f->lineSpacing, c.lineSpacing);
    EXPECT_EQ(f->metric4, 0);
    EXPECT_TRUE(f->Glyph(int('?')).defined);
    int defined = 0;
    for (int code = 0; code < FontGx::CHARACTER_COUNT; ++code) {
      const FontGx::s_Character& g = f->Glyph(code);
      if (!g.defined) continue;
      ++defined;
      EXPECT_TRUE(code >= 32 && code <= 65533) << code;
      EXPECT_GE(g.width, 1) << code;
      // A glyph reaching below the line height would be dropped whenever text is clipped to a box
      // one line high.
      EXPECT_LE(g.topOffset + g.height, f->lineHeight) << code;
    }
    EXPECT_GT(defined, 3000);
    for (int code = 'A'; code <= 'Z'; ++code) EXPECT_TRUE(f->Glyph(code).defined) << char(code);
    int listed = 0, differ = 0;
    // Counts a visit only if the callback receives the very object that Glyph returns for that
    // code; a copy or a wrong code would leave the total short.
    f->ForEachDefined([&](unsigned code, const FontGx::s_Character& g) { listed += &g == &f->Glyph(code); });
    EXPECT_EQ(listed, defined);
    // Undefined codes are compared as well, which covers the fallback values they answer with.
    // Differences are summed so that a mismatch gives one failure instead of thousands.
    for (int code = 0; code < FontGx::CHARACTER_COUNT; ++code) {
      const FontGx::s_Character &a = f->Glyph(code), &b = again->Glyph(code);
      differ += a.uL != b.uL || a.vT != b.vT || a.uR != b.uR || a.vB != b.vB || a.width != b.width ||
                a.height != b.height || a.topOffset != b.topOffset || a.defined != b.defined;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(std::memcmp(f->atlas, again->atlas, size_t(c.side) * c.side * 4), 0);
  }
}

}  // namespace font_gx_test
