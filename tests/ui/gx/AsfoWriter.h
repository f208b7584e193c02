#pragma once
// "ASFO" font files written from the format's layout, byte by byte, for tests and fuzz seeds:
// never through the reader under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace asfo {

struct Glyph56 {
  uint16_t code, x0, y0, x1, y1, top;
};
struct Glyph34 {
  uint32_t code;
  float uL, vT, uR, vB;
  int32_t top, width, height;
};

struct Bytes {
  std::string b;
  template <class T>
  Bytes& Put(T v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    b.append(raw, sizeof v);
    return *this;
  }
  Bytes& Raw(const std::string& s) {
    b += s;
    return *this;
  }
};

// Versions 5 and 6: header, encoding, metrics, pixel count, pixel data, glyph count, records.
inline std::string Font56(uint32_t version, int32_t w, int32_t h, uint8_t encoding, int32_t lineHeight,
                          int32_t charSpacing, int32_t lineSpacing, int32_t n, const std::string& pixels,
                          const std::vector<Glyph56>& glyphs, int32_t metric4 = 0) {
  Bytes o;
  o.Raw("ASFO").Put(version).Put(w).Put(h).Put(encoding).Put(lineHeight).Put(charSpacing).Put(lineSpacing);
  if (version == 6) o.Put(metric4);
  o.Put(n).Raw(pixels).Put(uint16_t(glyphs.size()));
  for (const Glyph56& g : glyphs) o.Put(g.code).Put(g.x0).Put(g.y0).Put(g.x1).Put(g.y1).Put(g.top);
  return o.b;
}

// Versions 3 and 4: flags bit 0 selects 32-bit pixels; version 4 records carry 16 more bytes.
inline std::string Font34(uint32_t version, int32_t w, int32_t h, uint32_t flags, int32_t lineHeight,
                          int32_t charSpacing, int32_t lineSpacing, const std::string& pixels,
                          const std::vector<Glyph34>& glyphs, uint32_t count = ~0u) {
  Bytes o;
  o.Raw("ASFO").Put(version).Put(w).Put(h).Put(flags).Put(lineHeight).Put(charSpacing).Put(lineSpacing);
  o.Raw(pixels).Put(count == ~0u ? uint32_t(glyphs.size()) : count);
  for (const Glyph34& g : glyphs) {
    o.Put(g.code).Put(g.uL).Put(g.vT).Put(g.uR).Put(g.vB).Put(g.top).Put(g.width).Put(g.height);
    if (version == 4) o.Raw(std::string(16, '\x5a'));
  }
  return o.b;
}

// 32-bit pixels as their little-endian bytes.
inline std::string Pixels32(const std::vector<uint32_t>& px) {
  Bytes o;
  for (uint32_t p : px) o.Put(p);
  return o.b;
}

// A version 6 font over a 32 x 16 atlas of encoding 0: 'A' 7 wide and 10 high, 'B' 8 wide and
// 8 high, 'C' 7 wide, '?' 5 wide, all 2 below the line top; line height 12, spacing 1, line
// spacing 14. Glyph texels are opaque white, and column 7 of row 2 holds alpha 0x80.
inline std::string LayoutFont(bool withQuestion = true) {
  std::vector<uint32_t> px(32 * 16, 0x00FFFFFFu);
  auto fill = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) px[y * 32 + x] = 0xFFFFFFFFu;
  };
  fill(0, 0, 6, 9);
  fill(9, 0, 16, 7);
  fill(18, 0, 24, 9);
  fill(26, 0, 30, 9);
  px[2 * 32 + 7] = 0x80FFFFFFu;
  std::vector<Glyph56> g = {{'A', 0, 0, 6, 9, 2}, {'B', 9, 0, 16, 7, 2}, {'C', 18, 0, 24, 9, 2}};
  if (withQuestion) g.push_back({'?', 26, 0, 30, 9, 2});
  return Font56(6, 32, 16, 0, 12, 1, 14, 32 * 16, Pixels32(px), g);
}

}  // namespace asfo
