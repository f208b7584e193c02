#pragma once
// RoofPolygon: one sloped polygon of a roof mesh in a frame of its own (J up the slope), its
// outline sides classified, and the slope shingles laid over it in rows and columns, each cut to
// a slab grown from the outline by the overhangs.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "math/CSys.h"

class CVolumes;
class Polys;
class ShinglesPreset;
class RoofShapes;
class RoofStatistic;

class RoofPolygon {
 public:
  enum {
    SIDE_BORDER = 1, SIDE_VALLEY = 2, SIDE_LEFT = 4, SIDE_RIGHT = 8, SIDE_BOTTOM = 0x10, SIDE_TOP = 0x20
  };

  Polys* polys;  // not owned
  int polyIndex;
  CSys<double> cs;
  double slopeAngle = 0;
  Container<DynamicArray<int>> loops;  // positions in the polygon's list; the first runs anticlockwise
  DynamicArray<int> edgeFlags;         // per outline side j (vertex j to j + 1)
  DynamicArray<int> bottomEdges, rightEdges, topEdges, leftEdges;
  double width = 0, height = 0;

  RoofPolygon(Polys& mesh, DynamicArray<int>& roofPolys, int polyIndex, const CSys<double>& frame, double tol);

  // The mesh point of outline vertex j, cyclically; -1 without an outline.
  int OutlinePoint(int j) const;
  int SideCount() const { return loops.count > 0 ? loops.items[0]->count : 0; }
  bool HasLeftBorder() const;
  bool HasRightBorder() const;
  bool isEdgLeft(int a, int b) const;
  bool isEdgRight(int a, int b) const;

  // The slab the shingles are cut to, as vol's next object; sets width, height and moves the
  // frame's origin to the outline box's corner. False when the outline forms no slab.
  bool CreateRoofVolume(CVolumes& vol, ShinglesPreset& preset, RoofShapes& shapes, double tol);
  // Appends the slope shingles to out; *budget is the pieces the build may still lay.
  void CreateRegLeftRighShingles(Polys& out, ShinglesPreset& preset, RoofShapes& shapes, double tol,
                                 RoofStatistic* stat, int* budget = nullptr);

 private:
  bool SideOn(const DynamicArray<int>& sides, int a, int b) const;
};
