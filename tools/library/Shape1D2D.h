#pragma once
// The library shapes of one and two dimensions: Shape1D is one open curve (".s1d" files),
// Shape2D one or more closed curves (".s2d" files). Their curves are normalised into the unit
// square with the real width and height kept in the dimension vector. Both read the file
// versions 1 and 2 and write version 2; CurveShape holds what they share, by kind.

#include <cstdint>
#include <cstdio>

#include "geometry/curves/Curs.h"
#include "tools/library/OldLibFile.h"

class GObj;

template <bool TwoD>
class CurveShape : public Shape {
 public:
  int32_t shapeType = 0;  // 1D: 0 "Aligned", 1 "Freeform"; 2D: 0 "Single", 1 "Multiple"
  Curs curs;

  CurveShape(Elements& elements, e_LibType type);
  CurveShape(const CurveShape&) = delete;
  CurveShape& operator=(const CurveShape&) = delete;
  ~CurveShape() override;

  bool LoadFile(const char* root, const char* folder, const char* file) override;
  // Writes through a temporary file, so a failed write keeps the old file; a 1D shape is written
  // only with exactly one curve.
  bool SaveFile(const char* path) override;
  bool IsGeometry() const override;
  // 1D: the last curve has a segment; 2D: there is a curve.
  bool IsPresetValid() const override;
  const char* Ext() const override;
  bool IsSHapeRTBool() const override;
  void DrawGx(BBox<double>& box, Elements& target) override;
  void DrawHelpersGx(Viewport& vp) override;
  void drawShapeThumb(BThumbDraw& draw, bool fewRows) override;
  int getShapeID() const override;
  Curs* CursM() override;
  Curs* CursMP() override;

  // Takes curves of source (1D: the open curve at *cursor; 2D "Single": the closed curve at
  // *cursor, "Multiple": every curve, all closed) and normalises them; *cursor counts modulo the
  // curve count and advances past a taken curve (1D also past a refused closed one). Shows its
  // own messages; on false the caller deletes the shape.
  bool CreateShape(GObj* source, int* cursor, int type);
  // Outlines in vp what CreateShape(source, cursor, type) would take: the chord of a 1D
  // "Aligned" curve, else the box of the curve (or of all curves for 2D "Multiple").
  void drawShapeViewport(Viewport* vp, int type, GObj* source, int* cursor);

  // Reads an open file after its path is known; the file is the caller's to close.
  bool LoadStream(FILE* f);
  bool SaveStream(FILE* f) const;
};

extern template class CurveShape<false>;
extern template class CurveShape<true>;

class Shape1D : public CurveShape<false> {
 public:
  using CurveShape::CurveShape;
};

class Shape2D : public CurveShape<true> {
 public:
  using CurveShape::CurveShape;
};
