// Renders a TrueType face in one-bit mode into an "ASFO" version 6 font (pixel encoding 1): one
// glyph per code from 32 to 65533 that the face maps, at the largest pixel size at which every
// glyph fits the line height, packed row by row into the atlas with one blank texel between
// neighbours (the bitmap path reads one column and one row past each glyph).
// Usage: fontgen <face.ttf> <out.asfo> <atlas side> <line height> <char spacing> <line spacing>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Glyph {
  unsigned code;
  int width, height, top;  // the cell: advance-wide box, ink rows, offset below the line top
  int inkX;                // where the ink starts inside the cell
  int rows, cols, pitch;
  std::vector<uint8_t> bits;  // FreeType's mono rows, most significant bit first
  int x0 = 0, y0 = 0;         // atlas corner
};

bool Render(FT_Face face, unsigned code, Glyph& g) {
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) return false;
  const FT_GlyphSlot s = face->glyph;
  if (s->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && s->bitmap.rows > 0) return false;
  g.code = code;
  g.rows = int(s->bitmap.rows);
  g.cols = int(s->bitmap.width);
  g.pitch = std::abs(s->bitmap.pitch);
  g.bits.assign(s->bitmap.buffer, s->bitmap.buffer + size_t(g.pitch) * g.rows);
  const int advance = int((s->advance.x + 32) >> 6);
  const int left = s->bitmap_left;
  const int start = std::min(0, left);
  g.inkX = left - start;
  g.width = std::max(1, std::max(advance, left + g.cols) - start);
  g.height = std::max(1, g.rows);
  g.top = s->bitmap_top;  // above the baseline until the baseline is known
  return true;
}

// The glyphs at one pixel size with their tops made line-relative; false when one does not fit.
bool RenderAll(FT_Face face, int pixels, int lineHeight, std::vector<Glyph>& out) {
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) return false;
  out.clear();
  int baseline = 0;
  for (unsigned code = 32; code <= 65533; ++code) {
    if (!FT_Get_Char_Index(face, code)) continue;
    Glyph g;
    if (!Render(face, code, g)) continue;
    if (g.rows > 0) baseline = std::max(baseline, g.top);
    out.push_back(std::move(g));
  }
  for (Glyph& g : out) {
    g.top = g.rows > 0 ? baseline - g.top : std::max(0, baseline - 1);
    if (g.top + g.height > lineHeight) return false;
  }
  return !out.empty();
}

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, unsigned v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: fontgen face.ttf out.asfo side lineHeight charSpacing lineSpacing\n");
    return 2;
  }
  const int side = std::atoi(argv[3]), lineHeight = std::atoi(argv[4]);
  const int charSpacing = std::atoi(argv[5]), lineSpacing = std::atoi(argv[6]);
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face)) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<Glyph> glyphs;
  int pixels = lineHeight;
  while (pixels > 1 && !RenderAll(face, pixels, lineHeight, glyphs)) --pixels;
  if (glyphs.empty()) {
    std::fprintf(stderr, "no glyph fits\n");
    return 1;
  }

  // Shelves of the line height, one blank texel right of and below every glyph.
  int x = 0, y = 0;
  for (Glyph& g : glyphs) {
    if (x + g.width + 1 > side) {
      x = 0;
      y += lineHeight + 1;
    }
    if (y + lineHeight + 1 > side) {
      std::fprintf(stderr, "the atlas is full\n");
      return 1;
    }
    g.x0 = x;
    g.y0 = y;
    x += g.width + 1;
  }
  int lastRow = 0;
  for (const Glyph& g : glyphs) lastRow = std::max(lastRow, g.y0 + g.height - 1);
  const size_t count = size_t(lastRow + 1) * size_t(side);
  std::vector<uint8_t> packed((count + 7) / 8, 0);
  for (const Glyph& g : glyphs)
    for (int r = 0; r < g.rows; ++r)
      for (int c = 0; c < g.cols; ++c)
        if (g.bits[size_t(r) * g.pitch + c / 8] & (0x80 >> (c % 8))) {
          const size_t p = size_t(g.y0 + r) * side + size_t(g.x0 + g.inkX + c);
          packed[p / 8] |= uint8_t(1u << (p % 8));
        }

  std::string file = "ASFO";
  Put32(file, 6);
  Put32(file, uint32_t(side));
  Put32(file, uint32_t(side));
  file.push_back(char(1));
  Put32(file, uint32_t(lineHeight));
  Put32(file, uint32_t(charSpacing));
  Put32(file, uint32_t(lineSpacing));
  Put32(file, 0);
  Put32(file, uint32_t(count));
  file.append(reinterpret_cast<const char*>(packed.data()), packed.size());
  Put16(file, unsigned(glyphs.size()));
  for (const Glyph& g : glyphs) {
    Put16(file, g.code);
    Put16(file, unsigned(g.x0));
    Put16(file, unsigned(g.y0));
    Put16(file, unsigned(g.x0 + g.width - 1));
    Put16(file, unsigned(g.y0 + g.height - 1));
    Put16(file, unsigned(g.top));
  }
  FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %zu glyphs at %d pixels, %zu bytes\n", argv[2], glyphs.size(), pixels, file.size());
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
