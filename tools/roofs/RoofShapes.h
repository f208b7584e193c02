#pragma once
// RoofShapes: which library shape serves which part of a shingle roof for one build, by the part
// kind each shape carries; RoofStatistic: what a build laid, per part kind, and the area and
// slope of each roof polygon.

#include "foundation/containers/DynamicArray.h"

class Shape3D;
class _ParamObj;
class ShinglesObj;

class RoofShapes {
 public:
  // Part kinds, the slot numbers below.
  enum {
    KIND_SHINGLE, KIND_LEFT, KIND_RIGHT, KIND_TOP, KIND_TOP_START, KIND_TOP_END, KIND_SLOPE, KIND_SLOPE_END,
    KIND_BARGE_LEFT, KIND_BARGE_RIGHT, KIND_CONNECTOR, KIND_COUNT
  };

  // Not owned; null when there is none.
  Shape3D* shingle = nullptr;
  Shape3D* left = nullptr;
  Shape3D* right = nullptr;
  Shape3D* top = nullptr;
  Shape3D* topStart = nullptr;
  Shape3D* topEnd = nullptr;
  Shape3D* slope = nullptr;
  Shape3D* slopeEnd = nullptr;
  Shape3D* bargeLeft = nullptr;
  Shape3D* bargeRight = nullptr;
  DynamicArray<Shape3D*> connectors;

  RoofShapes() = default;
  // From the object's shape list: kinds 0 to 9 by slot, a later shape replacing an earlier, kind
  // 10 appended to the connectors. The border slots take the regular shingle when empty or when
  // the object's preset shifts its rows.
  explicit RoofShapes(_ParamObj* obj);
  // From the object's switched-on parts, each view's shape with its materials merged into the
  // object's store; a "Left" of kind 8 and a "Right" of kind 9 lay the verges instead. Then the
  // shapes of the connector list, in order.
  explicit RoofShapes(ShinglesObj& obj);

  // The slot of kind 0 to 9; null for any other kind.
  Shape3D** Slot(int kind);
};

// A shape with nothing to place: no points, polygons, surfaces or instances.
bool IsShapeEmpty(const Shape3D* s);

class RoofStatistic {
 public:
  DynamicArray<int> placed;  // per part kind: pieces added
  DynamicArray<int> cut;     // per part kind: slope shingles added in cut form
  DynamicArray<double> areas;        // per roof polygon, in build order
  DynamicArray<double> slopeAngles;  // per roof polygon, radians

  RoofStatistic();
  // Every counter to 0, eleven of each; no areas or slopes.
  void Reset();
  // One more piece of kind k, cut or whole; a kind outside the counters counts nowhere.
  void Count(int k, bool wasCut);
};
