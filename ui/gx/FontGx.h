#pragma once
// Bitmap fonts of the drawn interface: a glyph atlas and a glyph for every 16-bit code, read from
// the "ASFO" format. Text is laid out as textured quads for a mesh, or blended
// straight into a caller's 32-bit bitmap.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SObject.h"
#include "ui/UiCells.h"
#include "ui/gx/MeshGx.h"
#include "ui/gx/TextureGx.h"

class FontGx : public Cell {
 public:
  struct s_Character {
    float uL, vT;  // atlas coordinates of the top-left texel centre
    float uR, vB;  // and of the bottom-right one
    int32_t width;
    int32_t height;
    int32_t topOffset;  // from the top of the line to the top of the glyph
    bool defined;       // false for slots holding a copy of the fallback glyph
  };
  static constexpr int CHARACTER_COUNT = 65536;
  static constexpr int PAGE_SIZE = 256;

  // The code space in pages of PAGE_SIZE records by the code's high byte. Every page without a
  // defined glyph is one shared page of fallback copies, so that a read fills the pages its glyphs
  // fall in rather than a record for every code.
  struct s_GlyphPages {
    s_Character* page[CHARACTER_COUNT / PAGE_SIZE] = {};  // null before a read
    s_Character* fallback = nullptr;                      // owned, as is every page that is not it

    s_GlyphPages() = default;
    s_GlyphPages(const s_GlyphPages&) = delete;
    s_GlyphPages& operator=(const s_GlyphPages&) = delete;
    ~s_GlyphPages();
    void Swap(s_GlyphPages& other);
    // The record of code, its page made on first use; null when there is no memory for it.
    s_Character* Slot(unsigned code);
    // Every undefined slot draws as the fallback: '?' when defined, else the lowest defined code.
    // False when no glyph is defined.
    bool FillFallback();
  };

  uint32_t* atlas = nullptr;  // owned, atlasWidth x atlasHeight pixels, shapes in the alpha byte
  int32_t atlasWidth = 0;
  int32_t atlasHeight = 0;
  int32_t lineHeight = 1;
  int32_t charSpacing = 1;
  int32_t lineSpacing = 1;
  int32_t metric4 = 0;                    // kept from version 6 files; no layout reads it
  DynamicArray<s_GxVert_PosColUV> verts;  // the glyph quads drawing appends
  SObject<TextureGx> texture;
  SObject<MaterialGx> material;

  FontGx();
  FontGx(const FontGx&) = delete;
  FontGx& operator=(const FontGx&) = delete;
  ~FontGx() override;

  static FontGx* MakeNew();

  // The glyph of a code; all fields zero before the first successful read.
  const s_Character& Glyph(unsigned code) const {
    const s_Character* p = glyphs.page[(code >> 8) & 0xFF];
    return p ? p[code & 0xFF] : s_noGlyph;
  }
  // visit(code, glyph) for every defined glyph, in code order.
  template <class Visit>
  void ForEachDefined(Visit visit) const {
    for (unsigned p = 0; p < CHARACTER_COUNT / PAGE_SIZE; ++p) {
      const s_Character* page = glyphs.page[p];
      if (!page || page == glyphs.fallback) continue;
      for (unsigned i = 0; i < PAGE_SIZE; ++i)
        if (page[i].defined) visit(p * PAGE_SIZE + i, page[i]);
    }
  }
  // The interface's two fonts from the compiled-in data, read on first use and kept for the
  // process: a read decodes an atlas of up to 4096 x 4096 pixels and copies it into a texture, too
  // much to repeat for every window.
  static FontGx& InterfaceRegular();
  static FontGx& InterfaceBold();

  bool InitFromMemory(const void* data, unsigned size);
  bool CreateTexture();
  // The font is replaced only by a whole successful read; a refused one leaves it as it was.
  bool ReadFromMemory(const void* data, unsigned size);
  // pos + n, or 0xFFFFFFFF with nothing copied when the bytes run past size.
  static unsigned ReadNextMem(const void* src, unsigned size, unsigned pos, void* dst, unsigned n);

  // count -1 measures up to the terminator.
  void GetTextExtent(const char* text, int* width, int* height, int count) const;
  int CalcCharsThatFit(const char* text, int maxWidth, int maxHeight, int count) const;
  void CalculateLeftTopPositionRect(int* x, int* y, int x0, int y0, int x1, int y1, const char* text,
                                    const ec_LRC& h, const ec_DUC& v) const;
  void CalculateLeftTopPositionPivot(int* x, int* y, int px, int py, const char* text, const ec_LRC& h,
                                     const ec_DUC& v) const;

  // ---- quads appended to verts ----
  bool Draw(int x0, int y0, int x1, int y1, uint32_t colour, const char* text, const ec_LRC& h,
            const ec_DUC& v, float z);
  bool Draw(int x, int y, uint32_t colour, const char* text, const ec_LRC& h, const ec_DUC& v, float z);
  bool DrawToMemory(int x, int y, const char* text, uint32_t colour, float z, int minX, int minY, int maxX,
                    int maxY);
  void FillQuad(int x0, int y0, int x1, int y1, const s_Character* glyph, uint32_t colour, float z);

  // ---- blended into a caller's bitmap ----
  bool Draw(uint32_t* bitmap, int bitmapWidth, int bitmapHeight, int x0, int y0, int x1, int y1,
            uint32_t colour, const char* text, const ec_LRC& h, const ec_DUC& v) const;
  bool DrawToMemoryBitmap(uint32_t* bitmap, int bitmapWidth, int bitmapHeight, int x, int y, const char* text,
                          uint32_t colour, int minX, int minY, int maxX, int maxY) const;
  void FillQuadToMemoryBitmap(uint32_t* bitmap, int bitmapWidth, int bitmapHeight, int x0, int y0, int x1,
                              int y1, const s_Character* glyph, uint32_t colour) const;

  // The glyph slot of one text byte: bytes are signed, so 0x80 to 0xFF select 0xFF80 to 0xFFFF.
  static unsigned CharCode(char c) { return uint16_t(int16_t(static_cast<signed char>(c))); }
  static bool IsLineBreak(char c) { return c == 1 || c == 10 || c == 13; }

 private:
  static const s_Character s_noGlyph;
  s_GlyphPages glyphs;

  // Walks at most count characters (-1: to the terminator), adding line breaks to high and keeping
  // the widest line in wide; stops before the character after which fits(high, wide) fails.
  // Answers the characters walked. 64-bit sums: glyph sizes and metrics of a read font can be any int.
  template <class Fits>
  int WalkText(const char* text, int count, int64_t& high, int64_t& wide, Fits fits) const;
  // Lays the text out from (x, y) and hands each glyph wholly inside the clip to put.
  template <class Put>
  void LayOut(int x, int y, const char* text, int minX, int minY, int maxX, int maxY, Put put) const;
};

// The two fonts compiled into the library, in the "ASFO" format, and their sizes in bytes.
extern "C" const unsigned char FontGxArial10Data[];
extern "C" const unsigned FontGxArial10Size;
extern "C" const unsigned char FontGxArial12bData[];
extern "C" const unsigned FontGxArial12bSize;
