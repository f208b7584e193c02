#pragma once
// Shape3D: the three-dimensional library shape (library types 2 to 9, ".s3d" files): polygons,
// UV maps and nested instances in unit coordinates with the shape's real size, an outline,
// pivots, a pattern range and fixed intervals per axis. Reads the file versions 1 to 4 and writes
// version 4.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "math/Range.h"
#include "math/VectorArray.h"
#include "mesh/Polys.h"
#include "tools/library/OldLibFile.h"

class BFile;

class Shape3D : public Shape {
 public:
  int32_t volumeKind = 0;  // 0 one closed volume, 1 several, 2 other geometry
  int32_t partKind = 0;    // the part of a construction, by library type; -1 when not given
  Polys polys;             // in unit coordinates
  VectorArray<Vec3<double>, double> outline;  // closed: the last point repeats the first
  VectorArray<Vec3<double>, double> pivots;
  Vec2<double> patternRange{0, 1};            // lo, hi along unit X
  DynamicArray<Range<double>> intervals[3];   // per axis the fixed intervals
  Container<Shape3D> instShapes;              // shapes loaded for nested instances; owned
  Container<Shape3D>* instShapesOwner = nullptr;
  bool patternsSorted = false;
  DynamicArray<int32_t> patternGroups[8];
  DynamicArray<Range<double>> pieces[3];
  DynamicArray<bool> pieceFixed[3];

  static constexpr int FILE_VERSION = 4;

  Shape3D(Elements& elements, e_LibType type);
  Shape3D(const Shape3D&) = delete;
  Shape3D& operator=(const Shape3D&) = delete;
  ~Shape3D() override;

  // Empties the geometry lists and the pattern state and clears the loaded flag; keeps the
  // dimension, box, kinds, identifier, pattern groups and the nested-shape cache.
  void Reset();

  bool LoadFile(const char* root, const char* folder, const char* file) override;
  // Writes version 4 beside path and renames it over path, so a failed write keeps the old file.
  bool SaveFile(const char* path) override;
  bool IsGeometry() const override;
  // At least one polygon or one instance.
  bool IsPresetValid() const override;
  const char* Ext() const override;

  bool IsSHapeRTBool() const override;
  int getShapeID() const override;
  Curs* CursM() override;
  Curs* CursMP() override;
  Polys* PolysMP() override;

  // The polygons close into a volume; rebuilds the point-to-polygon table it reads.
  bool isShapeVolume();
  bool isShapeSingleObject() const;
  void thumbXY(int& a, int& b) const;

  // Appends the shape's polygons (with their UV maps) placed by inst. Mode 0 is the plain
  // placement: unit coordinates along the instance's axes scaled by its size.
  void _TransfShpInstPolysOut(Polys& out, const ShpInst& inst, int mode) const;
  // Appends the polygons mapped through cs, whose axes carry the scale.
  void _TransfShape(Polys& out, const CSys<double>& cs) const;

  // Reads the open file after its path is known; the file is the caller's to close.
  bool LoadStream(FILE* f);
  // Writes version 4; false when any write fails.
  bool SaveStream(FILE* f) const;

 private:
  bool ReadV1(BFile& file);
  bool ReadV2to4(BFile& file, int version);
};
