// Bitmap fonts: the "ASFO" reader, text measuring and placement, and the two drawing paths.

#include "ui/gx/FontGx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "math/IntSat.h"

namespace {

// Limits an atlas to 4096 x 4096 = 16,777,216 pixels, so its size in bytes, 67,108,864, still fits
// the unsigned counts used below.
constexpr int kMaxSide = 4096;

// The parse target: committed to the font only when the whole read succeeds.
struct s_FontRead {
  uint32_t* atlas = nullptr;
  FontGx::s_Character* chars = nullptr;
  int32_t width = 0, height = 0;
  // Line height, character spacing, line spacing and metric4, in that order; the last keeps its 0
  // for versions below 6.
  int32_t metrics[4] = {1, 1, 1, 0};

  // After a failed read these are the partly filled new buffers. After a successful one they are
  // the font's former buffers, swapped in by ReadFromMemory.
  ~s_FontRead() {
    std::free(atlas);
    std::free(chars);
  }
};

// The data cursor: the first field that does not lie wholly inside the data fails every later one.
struct s_Cursor {
  const void* data;
  unsigned size;
  unsigned pos = 0;

  bool Read(void* dst, unsigned n) {
    if (pos == 0xFFFFFFFFu) return false;
    pos = FontGx::ReadNextMem(data, size, pos, dst, n);
    return pos != 0xFFFFFFFFu;
  }
  template <class T>
  bool Get(T& v) {
    return Read(&v, sizeof v);
  }
  // The bytes at the cursor when n of them remain, and the cursor moved past them.
  const uint8_t* Take(unsigned n) {
    // Summed in 64 bits, since pos + n could wrap in 32 and pass the test.
    if (pos == 0xFFFFFFFFu || uint64_t(pos) + n > size) {
      pos = 0xFFFFFFFFu;
      return nullptr;
    }
    const uint8_t* at = static_cast<const uint8_t*>(data) + pos;
    pos += n;
    return at;
  }
};

// Packed encodings: bits bits per pixel, whole bytes decoded, never past the atlas's last pixel.
bool DecodePacked(s_Cursor& in, uint32_t* atlas, int64_t total, int32_t n, int bits) {
  const int perByte = 8 / bits;
  // Rounded up to whole bytes: 10 pixels at 2 bits, four to a byte, take 3 bytes. The two spare
  // pixels are decoded too unless the atlas ends first.
  const unsigned bytes = unsigned((int64_t(n) + perByte - 1) / perByte);
  const uint8_t* src = in.Take(bytes);
  if (!src) return false;
  // Stretches the largest value to 255: the scale is 255 for 1 bit, 85 for 2 bits and 17 for 4
  // bits.
  const unsigned mask = (1u << bits) - 1, scale = 255 / mask;
  int64_t p = 0;
  for (unsigned b = 0; b < bytes; ++b)
    for (int k = 0; k < perByte && p < total; ++k, ++p) {
      // The lowest bits hold the first pixel. At 2 bits the byte 0xE4 gives the values 0, 1, 2, 3
      // and so the alphas 0, 85, 170, 255, each over white.
      const unsigned a = ((src[b] >> (k * bits)) & mask) * scale;
      atlas[p] = (a << 24) | 0xFFFFFFu;
    }
  return true;
}

bool ReadPixels56(s_Cursor& in, uint8_t encoding, int32_t n, uint32_t* atlas, int64_t total) {
  if (n > total) return false;
  // No pixels or an unknown encoding leaves the atlas as allocated, all zero, and the cursor where
  // it is, so the glyph table is read from this point.
  if (n <= 0 || encoding > 3) return true;
  if (encoding == 0) {
    const uint8_t* src = in.Take(unsigned(n) * 4u);
    if (!src) return false;
    std::memcpy(atlas, src, size_t(n) * 4);
    return true;
  }
  return DecodePacked(in, atlas, total, n, encoding == 1 ? 1 : encoding == 2 ? 2 : 4);
}

bool ReadPixels34(s_Cursor& in, uint32_t flags, uint32_t* atlas, int64_t total) {
  // Bit 0 of the flags means four bytes per pixel, copied as they are. Otherwise each byte is an
  // alpha over white: 0x80 becomes 0x80FFFFFF.
  if (flags & 1) {
    const uint8_t* src = in.Take(unsigned(total * 4));
    if (!src) return false;
    std::memcpy(atlas, src, size_t(total) * 4);
    return true;
  }
  const uint8_t* src = in.Take(unsigned(total));
  if (!src) return false;
  for (int64_t p = 0; p < total; ++p) atlas[p] = (uint32_t(src[p]) << 24) + 0xFFFFFFu;
  return true;
}

bool ReadGlyphs34(s_Cursor& in, unsigned version, s_FontRead& f) {
  uint32_t count = 0;
  if (!in.Get(count) || count > 65536) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    FontGx::s_Character c{};
    if (!in.Get(code) || !in.Get(c.uL) || !in.Get(c.vT) || !in.Get(c.uR) || !in.Get(c.vB) ||
        !in.Get(c.topOffset) || !in.Get(c.width) || !in.Get(c.height))
      return false;
    // Version 4 carries 16 further bytes per glyph, which are stepped over.
    if (version == 4 && !in.Take(16)) return false;
    // Checked before the store because the code is the index into chars. A code that occurs twice
    // keeps its later glyph.
    if (code > 0xFFFF) return false;
    c.defined = true;
    f.chars[code] = c;
  }
  return true;
}

bool ReadGlyphs56(s_Cursor& in, s_FontRead& f) {
  uint16_t count = 0;
  if (!in.Get(count)) return false;
  const float w = float(f.width), h = float(f.height);
  for (unsigned i = 0; i < count; ++i) {
    // Holds the code, left, top, right, bottom and top offset.
    uint16_t r[6];
    if (!in.Read(r, sizeof r)) return false;
    FontGx::s_Character& c = f.chars[r[0]];
    // Coordinates point at pixel centres, hence the half: left 10 in an atlas 256 wide gives 10.5
    // / 256. FillQuadToMemoryBitmap relies on this when it truncates back to a pixel.
    c.uL = (float(r[1]) + 0.5f) / w;
    c.vT = (float(r[2]) + 0.5f) / h;
    c.uR = (float(r[3]) + 0.5f) / w;
    c.vB = (float(r[4]) + 0.5f) / h;
    // Left and right are both part of the glyph, so 10 to 14 is 5 pixels wide.
    c.width = int32_t(r[3]) - int32_t(r[1]) + 1;
    c.height = int32_t(r[4]) - int32_t(r[2]) + 1;
    c.topOffset = r[5];
    c.defined = true;
  }
  return true;
}

// Every undefined slot draws as the fallback: '?' when defined, else the lowest defined code.
bool FillFallback(FontGx::s_Character* chars) {
  int fallback = chars[int('?')].defined ? int('?') : -1;
  for (int c = 0; fallback < 0 && c < FontGx::CHARACTER_COUNT; ++c)
    if (chars[c].defined) fallback = c;
  // A font with no glyph is refused. Past this point WalkText and LayOut can look up a code
  // without testing whether it is defined.
  if (fallback < 0) return false;
  FontGx::s_Character copy = chars[fallback];
  // Filled slots stay marked undefined, so they can still be told from glyphs the font really has.
  copy.defined = false;
  for (int c = 0; c < FontGx::CHARACTER_COUNT; ++c)
    if (!chars[c].defined) chars[c] = copy;
  return true;
}

// Blends colour into d per byte with weight a out of 256.
uint32_t Blend(uint32_t d, uint32_t colour, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t db = (d >> shift) & 0xFF, cb = (colour >> shift) & 0xFF;
    // Old 100 and new 200 at weight 128 give (100 * 128 + 200 * 128) >> 8 = 150. Alpha tops out at
    // 255, not 256, so full coverage of 0 by 255 gives 254.
    out |= (((db * (256 - a) + cb * a) >> 8) & 0xFF) << shift;
  }
  return out;
}

// Box and point placement share these: h and v other than 1 or 2 place at the start.
int64_t PlaceInBox(int a0, int a1, int64_t len, int mode) {
  // In a box from 10 to 110, a length of 40 starts at 70 for mode 1 and at 40 for mode 2. Text
  // longer than the box starts before a0 in both.
  if (mode == 1) return int64_t(a1) - len;
  if (mode == 2) return (int64_t(a0) + a1 - len) / 2;
  return a0;
}

int64_t PlaceOnPoint(int p, int64_t len, int mode) {
  if (mode == 1) return int64_t(p) - len;
  if (mode == 2) return int64_t(p) - len / 2;
  return p;
}

}  // namespace

FontGx::FontGx() {
  // Zeroed, so before a font is read every character is undefined and has no width.
  chars = static_cast<s_Character*>(std::calloc(CHARACTER_COUNT, sizeof(s_Character)));
  material.object = MaterialGx::MakeNew();
}

FontGx::~FontGx() {
  std::free(atlas);
  std::free(chars);
  // The material refers to the texture, so it is released first.
  material.ResetObj();
  texture.ResetObj();
}

FontGx* FontGx::MakeNew() { return new FontGx(); }

FontGx& FontGx::InterfaceRegular() {
  static FontGx font;
  // A static initialiser, so the data is parsed once, on the first call, and later calls return
  // the same font. The result is not passed on to the caller.
  static const bool read = font.InitFromMemory(FontGxArial10Data, FontGxArial10Size);
  (void)read;
  return font;
}

FontGx& FontGx::InterfaceBold() {
  static FontGx font;
  static const bool read = font.InitFromMemory(FontGxArial12bData, FontGxArial12bSize);
  (void)read;
  return font;
}

// A failed read returns before the texture is touched, so a font that was already loaded keeps its
// pixels, glyphs and texture.
bool FontGx::InitFromMemory(const void* data, unsigned size) {
  if (!ReadFromMemory(data, size)) return false;
  return CreateTexture();
}

bool FontGx::CreateTexture() {
  texture.ResetObj();
  texture.object = TextureGx::MakeNew();
  const bool made = texture.object->Create32bitARGB(unsigned(atlasWidth), unsigned(atlasHeight), atlas);
  // The material has to be pointed at the new texture, since the one it used was released above.
  if (material.object) material.object->texture = texture.object;
  return made;
}

// Copies n bytes and returns the position after them, or 0xFFFFFFFF when they do not all lie
// inside the data: with size 8 and position 6, a read of 4 fails because 10 is past the end.
unsigned FontGx::ReadNextMem(const void* src, unsigned size, unsigned pos, void* dst, unsigned n) {
  if (uint64_t(pos) + n > size) return 0xFFFFFFFFu;
  if (n > 0) std::memcpy(dst, static_cast<const uint8_t*>(src) + pos, n);
  return pos + n;
}

bool FontGx::ReadFromMemory(const void* data, unsigned size) {
  if (!data || size < 8) return false;
  s_Cursor in{data, size};
  char magic[4];
  uint32_t version = 0;
  s_FontRead f;
  if (!in.Get(magic) || std::memcmp(magic, "ASFO", 4) != 0) return false;
  if (!in.Get(version) || version < 3 || version > 6) return false;
  if (!in.Get(f.width) || !in.Get(f.height)) return false;
  if (f.width < 1 || f.width > kMaxSide || f.height < 1 || f.height > kMaxSide) return false;
  const int64_t total = int64_t(f.width) * f.height;
  // Zeroed because a version 5 or 6 font may supply fewer pixels than the atlas holds; the rest
  // stay transparent.
  f.atlas = static_cast<uint32_t*>(std::calloc(size_t(total), sizeof(uint32_t)));
  f.chars = static_cast<s_Character*>(std::calloc(CHARACTER_COUNT, sizeof(s_Character)));
  if (!f.atlas || !f.chars) return false;

  // Versions 3 and 4 start with flags and store finished texture coordinates. Versions 5 and 6
  // start with an encoding byte and a pixel count and store pixel rectangles.
  if (version <= 4) {
    uint32_t flags = 0;
    if (!in.Get(flags) || !in.Get(f.metrics[0]) || !in.Get(f.metrics[1]) || !in.Get(f.metrics[2]))
      return false;
    if (!ReadPixels34(in, flags, f.atlas, total)) return false;
    if (!ReadGlyphs34(in, version, f)) return false;
  } else {
    uint8_t encoding = 0;
    int32_t n = 0;
    if (!in.Get(encoding) || !in.Get(f.metrics[0]) || !in.Get(f.metrics[1]) || !in.Get(f.metrics[2]))
      return false;
    if (version == 6 && !in.Get(f.metrics[3])) return false;
    if (!in.Get(n) || !ReadPixels56(in, encoding, n, f.atlas, total)) return false;
    if (!ReadGlyphs56(in, f)) return false;
  }
  if (!FillFallback(f.chars)) return false;

  // Nothing below can fail, so the font changes as a whole or not at all.
  std::swap(atlas, f.atlas);
  std::swap(chars, f.chars);
  atlasWidth = f.width;
  atlasHeight = f.height;
  lineHeight = f.metrics[0];
  charSpacing = f.metrics[1];
  lineSpacing = f.metrics[2];
  metric4 = f.metrics[3];
  return true;
}

// The walk shared by measuring and fitting. Callers start high at one line height and wide at 0,
// and both grow as characters are taken. fits is asked after each one, and the first refusal
// returns that character's index, which is the number that fitted. A count of -1 means up to the
// terminator, which also ends the walk for larger counts.
template <class Fits>
int FontGx::WalkText(const char* text, int count, int64_t& high, int64_t& wide, Fits fits) const {
  int64_t line = 0;
  int i = 0;
  for (; text[i] && (count == -1 || i < count); ++i) {
    if (IsLineBreak(text[i])) {
      high += lineSpacing;
      line = 0;
    } else {
      // Spacing goes between glyphs, not before the first on a line: widths 5 and 6 with a spacing
      // of 1 make 5 + 1 + 6 = 12.
      if (line > 0) line += charSpacing;
      line += chars[CharCode(text[i])].width;
    }
    wide = std::max(wide, line);
    if (!fits(high, wide)) return i;
  }
  return i;
}

void FontGx::GetTextExtent(const char* text, int* width, int* height, int count) const {
  int w = 0, h = 0;
  if (text && *text) {
    int64_t high = lineHeight, wide = 0;
    // Any other count skips the walk, so non-empty text then measures 0 wide and one line high.
    // Null or empty text measures 0 by 0.
    if (count == -1 || count > 0) WalkText(text, count, high, wide, [](int64_t, int64_t) { return true; });
    w = ClampToInt(wide);
    h = ClampToInt(high);
  }
  if (width) *width = w;
  if (height) *height = h;
}

int FontGx::CalcCharsThatFit(const char* text, int maxWidth, int maxHeight, int count) const {
  if (!text || !*text || maxHeight < lineHeight || count == 0 || count < -1) return 0;
  int64_t high = lineHeight, wide = 0;
  // With glyphs 5 wide, a spacing of 1 and a maxWidth of 12, the line grows 5, 11, 17 and the
  // result is 2.
  return WalkText(text, count, high, wide,
                  [&](int64_t h, int64_t w) { return h <= maxHeight && w <= maxWidth; });
}

void FontGx::CalculateLeftTopPositionRect(int* x, int* y, int x0, int y0, int x1, int y1, const char* text,
                                          const ec_LRC& h, const ec_DUC& v) const {
  int w = 0, ht = 0;
  // Start placement does not depend on the text size, so the walk is skipped unless an axis is
  // end-aligned or centred.
  const bool measure = h.value == 1 || h.value == 2 || v.value == 1 || v.value == 2;
  if (measure) GetTextExtent(text, &w, &ht, -1);
  *x = ClampToInt(PlaceInBox(x0, x1, w, h.value));
  *y = ClampToInt(PlaceInBox(y0, y1, ht, v.value));
}

void FontGx::CalculateLeftTopPositionPivot(int* x, int* y, int px, int py, const char* text, const ec_LRC& h,
                                           const ec_DUC& v) const {
  int w = 0, ht = 0;
  const bool measure = h.value == 1 || h.value == 2 || v.value == 1 || v.value == 2;
  if (measure) GetTextExtent(text, &w, &ht, -1);
  *x = ClampToInt(PlaceOnPoint(px, w, h.value));
  *y = ClampToInt(PlaceOnPoint(py, ht, v.value));
}

template <class Put>
void FontGx::LayOut(int x, int y, const char* text, int minX, int minY, int maxX, int maxY, Put put) const {
  if (!text) return;
  // 64-bit pen: glyph sizes and metrics of a read font can be any int.
  int64_t penX = x, penY = y;
  for (const char* c = text; *c; ++c) {
    if (IsLineBreak(*c)) {
      penX = x;
      penY += lineSpacing;
      continue;
    }
    const s_Character& g = chars[CharCode(*c)];
    const int64_t left = penX, top = penY + g.topOffset, right = left + g.width, bottom = top + g.height;
    // A glyph is put whole or left out; none is cut at the bounds. The pen moves on either way, so
    // the glyphs after it keep their places.
    if (right <= maxX && bottom <= maxY && left >= minX && top >= minY)
      put(int(left), int(top), int(right), int(bottom), g);
    penX = right + charSpacing;
  }
}

bool FontGx::Draw(int x0, int y0, int x1, int y1, uint32_t colour, const char* text, const ec_LRC& h,
                  const ec_DUC& v, float z) {
  // The corners may come in either order, while LayOut needs the smaller bound first.
  const int minX = std::min(x0, x1), maxX = std::max(x0, x1), minY = std::min(y0, y1),
            maxY = std::max(y0, y1);
  int x = 0, y = 0;
  CalculateLeftTopPositionRect(&x, &y, minX, minY, maxX, maxY, text, h, v);
  return DrawToMemory(x, y, text, colour, z, minX, minY, maxX, maxY);
}

bool FontGx::Draw(int px, int py, uint32_t colour, const char* text, const ec_LRC& h, const ec_DUC& v,
                  float z) {
  int x = 0, y = 0, w = 0, ht = 0;
  CalculateLeftTopPositionPivot(&x, &y, px, py, text, h, v);
  GetTextExtent(text, &w, &ht, -1);
  // The bounds are the measured text itself, so a glyph reaching below the measured height is left
  // out.
  return DrawToMemory(x, y, text, colour, z, x, y, ClampToInt(int64_t(x) + w), ClampToInt(int64_t(y) + ht));
}

bool FontGx::DrawToMemory(int x, int y, const char* text, uint32_t colour, float z, int minX, int minY,
                          int maxX, int maxY) {
  // Appends quads to verts and puts nothing on screen; repeated calls add up there.
  LayOut(x, y, text, minX, minY, maxX, maxY,
         [&](int l, int t, int r, int b, const s_Character& g) { FillQuad(l, t, r, b, &g, colour, z); });
  return true;
}

void FontGx::FillQuad(int x0, int y0, int x1, int y1, const s_Character* g, uint32_t colour, float z) {
  const float l = float(x0), t = float(y0), r = float(x1), b = float(y1);
  // Two triangles that share the diagonal from top left to bottom right.
  const s_GxVert_PosColUV quad[6] = {
      {l, t, z, colour, g->uL, g->vT}, {r, t, z, colour, g->uR, g->vT}, {r, b, z, colour, g->uR, g->vB},
      {l, t, z, colour, g->uL, g->vT}, {r, b, z, colour, g->uR, g->vB}, {l, b, z, colour, g->uL, g->vB},
  };
  for (const s_GxVert_PosColUV& q : quad) verts.Add(q, 6);
}

bool FontGx::Draw(uint32_t* bitmap, int bitmapWidth, int bitmapHeight, int x0, int y0, int x1, int y1,
                  uint32_t colour, const char* text, const ec_LRC& h, const ec_DUC& v) const {
  const int minX = std::min(x0, x1), maxX = std::max(x0, x1), minY = std::min(y0, y1),
            maxY = std::max(y0, y1);
  int x = 0, y = 0;
  CalculateLeftTopPositionRect(&x, &y, minX, minY, maxX, maxY, text, h, v);
  return DrawToMemoryBitmap(bitmap, bitmapWidth, bitmapHeight, x, y, text, colour, minX, minY, maxX, maxY);
}

bool FontGx::DrawToMemoryBitmap(uint32_t* bitmap, int bitmapWidth, int bitmapHeight, int x, int y,
                                const char* text, uint32_t colour, int minX, int minY, int maxX,
                                int maxY) const {
  // The same LayOut as the quad path, so both place the glyphs alike. Here the pixels are blended
  // at once and verts is left alone.
  LayOut(x, y, text, minX, minY, maxX, maxY, [&](int l, int t, int r, int b, const s_Character& g) {
    FillQuadToMemoryBitmap(bitmap, bitmapWidth, bitmapHeight, l, t, r, b, &g, colour);
  });
  return true;
}

void FontGx::FillQuadToMemoryBitmap(uint32_t* bitmap, int bitmapWidth, int bitmapHeight, int x0, int y0,
                                    int x1, int y1, const s_Character* g, uint32_t colour) const {
  if (!bitmap || !g || y1 < y0) return;
  // Turns the texture coordinate back into an atlas pixel: 256 * (10.5 / 256) is 10.5, cut to 10.
  const int64_t ax0 = TruncToIntSat(double(float(atlasWidth) * g->uL));
  const int64_t ay0 = TruncToIntSat(double(float(atlasHeight) * g->vT));
  // Pixels outside the bitmap are skipped, so the walk covers only the part inside it.
  const int64_t xs = std::max<int64_t>(x0, 0), xe = std::min<int64_t>(x1, int64_t(bitmapWidth) - 1);
  const int64_t ys = std::max<int64_t>(y0, 0), ye = std::min<int64_t>(y1, int64_t(bitmapHeight) - 1);
  for (int64_t y = ys; y <= ye; ++y) {
    // Counted from y0 and not from the clipped start, so a glyph partly above the bitmap keeps its
    // rows in place: with y0 at -3, bitmap row 0 shows the glyph's row 3. Atlas pixels map one to
    // one, without scaling.
    const int64_t ay = ay0 + y - y0;
    if (ay < 0 || ay >= atlasHeight) continue;
    for (int64_t x = xs; x <= xe; ++x) {
      const int64_t ax = ax0 + x - x0;
      if (ax < 0 || ax >= atlasWidth) continue;
      uint32_t& d = bitmap[y * bitmapWidth + x];
      // The atlas supplies only its alpha as the weight; its own colour is not used.
      d = Blend(d, colour, atlas[ay * atlasWidth + ax] >> 24);
    }
  }
}
