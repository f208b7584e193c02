#pragma once
// Bitmap fonts of the drawn interface: a glyph atlas and a flat table over the whole 16-bit code
// space, read from the "ASFO" format. Text is laid out as textured quads for a mesh, or blended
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

  uint32_t* atlas = nullptr;  // owned, atlasWidth x atlasHeight pixels, shapes in the alpha byte
  int32_t atlasWidth = 0;
  int32_t atlasHeight = 0;
  int32_t lineHeight = 1;
  int32_t charSpacing = 1;
  int32_t lineSpacing = 1;
  int32_t metric4 = 0;                    // kept from version 6 files; no layout reads it
  s_Character* chars = nullptr;           // owned, CHARACTER_COUNT records indexed by code
  DynamicArray<s_GxVert_PosColUV> verts;  // the glyph quads drawing appends
  SObject<TextureGx> texture;
  SObject<MaterialGx> material;

  FontGx();
  FontGx(const FontGx&) = delete;
  FontGx& operator=(const FontGx&) = delete;
  ~FontGx() override;

  static FontGx* MakeNew();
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
