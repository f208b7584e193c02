#pragma once
// Shape3D: the three-dimensional library shape (library types 2 to 9, ".s3d" files): polygons,
// UV maps and nested instances in unit coordinates with the shape's real size, an outline,
// pivots, a pattern range and fixed intervals per axis. Reads the file versions 1 to 4 and writes
// version 4.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "math/Range.h"
#include "math/VectorArray.h"
#include "mesh/Polys.h"
#include "tools/library/OldLibFile.h"

class BFile;
class GObj;

// What the shape definition tools collected for making a shape from the scene: overrides of the
// measured box, the pattern, intervals (working-frame coordinates), pivots, an opening outline
// and extent points (world).
class Shape3dSettings {
 public:
  bool useZ = false;
  double z = 0;
  double zBack = 0;
  bool useX = false;
  double xMin = 0, xMax = 0;
  bool useYMin = false;
  double yMin = 0;
  bool usePattern = false;
  Vec2<double> patternX{0, 0};
  DynamicArray<Range<double>> intervals[3];
  VectorArray<Vec3<double>, double> pivots;
  VectorArray<Vec3<double>, double> outline;
  VectorArray<Vec3<double>, double> extentPoints;

  Shape3dSettings();
  virtual ~Shape3dSettings();
};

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

  // ---- making from the scene ----
  // Fills this new, empty shape from the object's polygons and instances measured in frame;
  // placed receives the frame that maps the unit box back onto the geometry. selection: 0 one
  // volume (walked by *volumeIndex), 1 all polygons by volumes, 2 all polygons as they are.
  bool CreateFromScene(const char* root, GObj* object, int* volumeIndex, int selection, int partKind,
                       CSys<double>& placed, const CSys<double>& frame, Shape3dSettings& settings, bool report);
  // The closed rectangle round the bounds of polys in frame, at their lowest or highest Z, world.
  static void outlinePolysBottom(VectorArray<Vec3<double>, double>& out, Polys& polys, const CSys<double>& frame);
  static void outlinePolysTop(VectorArray<Vec3<double>, double>& out, Polys& polys, const CSys<double>& frame);

  // ---- placing ----
  // Output modes: 0 polygons (nested shapes frozen too), 1 one instance record, 2 polygons with
  // nested instances as records, 3 record and polygons. The results are (first polygon index,
  // polygons added) of out.
  Interval1D _TransfShape(Polys& out, const CSys<double>& frame, const Vec3<double>& size, int mode);
  // As _TransfShape into an opening, then the corners mitred (corners may be null).
  Interval1D _TransfWinDoor(Polys& out, const CSys<double>& frame, const Vec4<double>* corners,
                            const Vec3<double>& size, int mode, double tolerance);
  // Spanning parts once, then start, as many pattern repeats as fit size.x, and end.
  Interval1D _TransfFence(Polys& out, const CSys<double>& frame, const Vec3<double>& size, int mode);
  // At the shape's own size, its first pivot on point.
  Interval1D _TransfElement1P(Polys& out, const Vec3<double>& point, const CSys<double>& frame, int mode);
  // Its two pivots on the two points; a shape without exactly two pivots writes nothing.
  Interval1D _TransfElement2P(Polys& out, const Vec3<double>& point1, const Vec3<double>& point2,
                              const CSys<double>& frame, int mode);
  // The polygons of range in out take copies of this shape's materials (the shape may build in
  // out's own store, whose list the remapping grows).
  void RemapToOwnMats(Polys& out, Interval1D range) const;
  // One instance of this shape through the placement its library type takes.
  Interval1D _TransfShpInstPolysOut(Polys& out, const ShpInst& inst, int mode);
  // The polygons (all, or those listed) by frame after the piecewise mapping src -> dest, and the
  // nested instances (all, or those listed) written with innerMode.
  Interval1D FreezeShapePolys(Polys& out, const CSys<double>& frame, const DynamicArray<Range<double>>* src,
                              const DynamicArray<Range<double>>* dest, int innerMode, const DynamicArray<int>* polyList,
                              const DynamicArray<int>* instList);

  // The pieces of every axis: fixed intervals and the gaps between them, computed once.
  void CalculateSrcIntervals();
  // Three empty lists receive the destination pieces for size; region is null or three ranges,
  // each giving its region and, by its first number, its anchor.
  void CalculateDestIntervals(DynamicArray<Range<double>>* dest, const Vec3<double>& size,
                              const DynamicArray<Range<double>>* region) const;
  // The destination size of an element between two points; nothing without exactly two pivots.
  void CalculateDestDim2Pivots(Vec3<double>& out, const Vec3<double>& point1, const Vec3<double>& point2);
  // The piecewise mapping: the list form maps an axis with a piece, the single-point form one
  // with at least two.
  static void TransfPntsSrcDest(const DynamicArray<Range<double>>* src, const DynamicArray<Range<double>>* dest,
                                VectorArray<Vec3<double>, double>& points);
  static void TransfPntsSrcDest(const DynamicArray<Range<double>>* src, const DynamicArray<Range<double>>* dest,
                                Vec3<double>& point);
  // Carries a nested instance record from unit coordinates into the placement.
  static void TransfShpInstPivotsCSys(const DynamicArray<Range<double>>* src, const DynamicArray<Range<double>>* dest,
                                      ShpInst& inst, const CSys<double>& frame);
  // The cached shape of a nested instance, loaded on first use into the outermost shape's
  // cache; never null, loaded or not.
  Shape3D* GetInstanceShapeBuffered(const ShpInst& inst);
  // The start, end, pattern and spanning groups of polygons and instances, computed once.
  void SortPatternGroups(double tolerance);
  // Mitres the corners of the points of out from firstPoint on; nothing for null corners.
  static void AdjustCorners(Polys& out, int firstPoint, const CSys<double>& frame, const Vec4<double>* corners,
                            const Vec3<double>& size, double tolerance);
  // Appends the outline and maps every point of out into fractions of an opening of size.
  void CalculatePolyLineInt(VectorArray<Vec3<double>, double>& out, const Vec3<double>& size);

  // The lists of patternGroups.
  enum { GROUP_START_POLS, GROUP_START_INSTS, GROUP_END_POLS, GROUP_END_INSTS, GROUP_PATTERN_POLS,
         GROUP_PATTERN_INSTS, GROUP_SPAN_POLS, GROUP_SPAN_INSTS };

  // ---- drawing ----
  void DrawGx(BBox<double>& box, Elements& target) override;
  void DrawHelpersGx(Viewport& vp) override;
  void drawShapeViewport(Viewport* vp, CSys<double>& placed);
  void drawShapeThumb(BThumbDraw& draw, bool withLabel) override;

  // Reads the open file after its path is known; the file is the caller's to close.
  bool LoadStream(FILE* f);
  // Writes version 4; false when any write fails.
  bool SaveStream(FILE* f) const;

 private:
  // The shape whose placement is placing this one as a nested instance; null otherwise. The
  // chain stops nesting cycles.
  Shape3D* placingUnder = nullptr;

  bool ReadV1(BFile& file);
  Interval1D PlaceFramed(Polys& out, const CSys<double>& frame, const Vec3<double>& size, int mode,
                         const Vec4<double>* corners);
  void AddInstRecord(Polys& out, const CSys<double>& cs, const Vec3<double>& size,
                     const VectorArray<Vec3<double>, double>* points, const Vec4<double>* corners) const;
  // Polygons by frame after the mapping; nested instances, evenUnloaded: also those whose shape
  // did not load.
  Interval1D FreezeCore(Polys& out, const CSys<double>& frame, const DynamicArray<Range<double>>* src,
                        const DynamicArray<Range<double>>* dest, int innerMode, const DynamicArray<int>* polyList,
                        const DynamicArray<int>* instList, bool evenUnloaded);
  // Places the shape at its real size by the identity frame in mode 0 (drawing).
  void PlaceAtRealSize(Polys& out);
  // The label of the part by library type; null for types without labels.
  const char* PartLabel() const;
  bool ReadV2to4(BFile& file, int version);
};
