#pragma once
// RoofEdge: one side of a roof polygon classified as ridge, hip, verge, valley or plain border,
// with the end pieces and the run of pieces that cover it.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/TopoRecords.h"
#include "math/CSys.h"

class Polys;
class RoofPolygon;
class RoofShapes;
class RoofStatistic;
class Shape3D;
class ShinglesPreset;

class RoofEdge {
 public:
  enum { TYPE_BORDER, TYPE_RIDGE, TYPE_HIP, TYPE_LEFT_VERGE, TYPE_RIGHT_VERGE, TYPE_VALLEY };

  Polys* polys;  // not owned
  Vec3<double> ref;  // the pieces' reference axis
  Vec3<double> up;
  int type = TYPE_BORDER;
  DynamicArray<SIEP> incident;  // the roof polygons with this side
  int startPnt, endPnt;
  Vec3<double> start, end;  // moved by the end treatment
  Vec3<double> dir;         // unit, start to end

  RoofEdge(Polys* mesh, DynamicArray<bool>& roofMark, Container<RoofPolygon>& roofPolygons,
           DynamicArray<int>& roofNumber, int a, int b, const CSys<double>& frame);

  void Flip();
  // At point p, where two or more ridges, hips or verges end: the connector whose arms best meet
  // the ridges and hips there, by turn and elevation.
  void CreateConnectShingle(Polys& out, ShinglesPreset& preset, RoofShapes& shapes,
                            Container<DynamicArray<int>>& pointEdges, Container<RoofEdge>& edges, int p,
                            RoofStatistic* stat, int* budget = nullptr);
  // The ends at point p: end pieces and the ends moved by the reaches.
  void CreateRidgeStartEndShingle(Polys& out, ShinglesPreset& preset, RoofShapes& shapes,
                                  Container<DynamicArray<int>>& pointEdges, int p, RoofStatistic* stat,
                                  int* budget = nullptr);
  // The run of pieces from end back to start.
  void CreateRidgeShingle(Polys& out, ShinglesPreset& preset, RoofShapes& shapes, RoofStatistic* stat,
                          int* budget = nullptr);

 private:
  // The piece s through the frame at origin o along the edge, shifted sideways and off the roof.
  void Place(Polys& out, const Shape3D& s, const Vec3<double>& o, double side, double off, double stretch, int kind,
             RoofStatistic* stat, int* budget) const;
};
