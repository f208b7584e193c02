#pragma once
// The library shapes of one and two dimensions: Shape1D is one open curve (".s1d" files),
// Shape2D one or more closed curves (".s2d" files). Their curves are normalised into the unit
// square with the real width and height kept in the dimension vector. Both read the file
// versions 1 and 2 and write version 2.

#include <cstdint>
#include <cstdio>

#include "geometry/curves/Curs.h"
#include "tools/library/OldLibFile.h"

class Shape1D : public Shape {
 public:
  int32_t shapeType = 0;  // 0 "Aligned", 1 "Freeform"
  Curs curs;

  Shape1D(Elements& elements, e_LibType type);
  Shape1D(const Shape1D&) = delete;
  Shape1D& operator=(const Shape1D&) = delete;
  ~Shape1D() override;

  bool LoadFile(const char* root, const char* folder, const char* file) override;
  // Only a shape of exactly one curve is written; a failed write keeps the old file.
  bool SaveFile(const char* path) override;
  bool IsGeometry() const override;
  // A curve whose last curve has a segment.
  bool IsPresetValid() const override;
  const char* Ext() const override;
  bool IsSHapeRTBool() const override;
  void DrawGx(BBox<double>& box, Elements& target) const override;
  void DrawHelpersGx(Viewport& vp) const override;
  void drawShapeThumb(BThumbDraw& draw, bool fewRows) const override;
  int getShapeID() const override;
  Curs* CursM() override;
  Curs* CursMP() override;

  // Reads an open file after its path is known; the file is the caller's to close.
  bool LoadStream(FILE* f);
  bool SaveStream(FILE* f) const;
};

class Shape2D : public Shape {
 public:
  int32_t shapeType = 0;  // 0 "Single", 1 "Multiple"
  Curs curs;

  Shape2D(Elements& elements, e_LibType type);
  Shape2D(const Shape2D&) = delete;
  Shape2D& operator=(const Shape2D&) = delete;
  ~Shape2D() override;

  bool LoadFile(const char* root, const char* folder, const char* file) override;
  // A failed write keeps the old file.
  bool SaveFile(const char* path) override;
  bool IsGeometry() const override;
  // At least one curve.
  bool IsPresetValid() const override;
  const char* Ext() const override;
  bool IsSHapeRTBool() const override;
  void DrawGx(BBox<double>& box, Elements& target) const override;
  void DrawHelpersGx(Viewport& vp) const override;
  void drawShapeThumb(BThumbDraw& draw, bool fewRows) const override;
  int getShapeID() const override;
  Curs* CursM() override;
  Curs* CursMP() override;

  bool LoadStream(FILE* f);
  bool SaveStream(FILE* f) const;
};
