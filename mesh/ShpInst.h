#pragma once
// ShpInst: one placement of a library shape in the model: a frame with a size that says where
// the shape's unit box goes, the library type, folder and file name of the shape, extra points
// (an element's pivots), the corner values of a window or door opening and a collision shape.
// A plain copyable value.

#include <cmath>
#include <cstdint>

#include "foundation/containers/WrapIndex.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/LibDesc.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

class ShpInst {
 public:
  int32_t polIndex = -1;  // the host polygon it was read from, -1 otherwise
  CSys<double> cs;        // the instance frame in world coordinates: unit axes and origin
  Vec3<double> size{0, 0, 0};
  VectorArray<Vec3<double>, double> points;  // extra points in world coordinates
  Vec4<double> corners{0, 0, 0, 0};          // window and door openings only
  e_LibType libType = e_LibType(-1);
  DynamicString<char> folder;  // host tag "SDIR"
  DynamicString<char> part;    // host tag "PART"
  BBox<double> box;            // the placed shape's bounds in world coordinates; invalid until computed
  int32_t collType = 0;        // an ec_CollType value: 0 none, 1 bubble, 2 box, 3 cylinder
  double collScale = 1.0;

  ShpInst() = default;
  ShpInst(const CSys<double>& frame, const Vec3<double>& sz, const VectorArray<Vec3<double>, double>* pts,
          const Vec4<double>* crn, e_LibType type, const char* fold, const char* prt)
      : cs(frame), size(sz), libType(type) {
    if (pts) points.AddArray(*pts);
    SetCorners(crn);
    SetNames(fold, prt);
    AllocBox();
  }
  // From a polygon's points: origin and the three axis ends first (their lengths the size), any
  // further point an extra one. Fewer than four indices leave an instance of no type.
  ShpInst(const VectorArray<Vec3<double>, double>& pnts, const DynamicArray<int>& ids, int index,
          const Vec4<double>* crn, e_LibType type, const char* fold, const char* prt) {
    if (ids.count < 4) return;
    polIndex = index;
    libType = type;
    const Vec3<double>& o = pnts.items[ids.items[0]];
    Vec3<double> ax[3];
    for (int k = 0; k < 3; ++k) ax[k] = pnts.items[ids.items[k + 1]] - o;
    size = Vec3<double>(ax[0].Length(), ax[1].Length(), ax[2].Length());
    for (int k = 0; k < 3; ++k)
      if (ax[k].Length() > 0) ax[k] = ax[k] * (1.0 / ax[k].Length());
    cs.O = o;
    cs.I = ax[0];
    cs.J = ax[1];
    cs.K = ax[2];
    for (int k = 4; k < ids.count; ++k) points.Add(pnts.items[ids.items[k]], ids.count - 4);
    SetCorners(crn);
    SetNames(fold, prt);
    AllocBox();
  }
  ShpInst(const ShpInst&) = default;
  ShpInst& operator=(const ShpInst&) = default;
  ShpInst* Clone() const { return new ShpInst(*this); }

  // The bounds of the eight corners of [0, size] mapped through the frame.
  void AllocBox() {
    Vec3<double> c[8];
    for (int k = 0; k < 8; ++k)
      cs.CalcPntCsToWorld(c[k], (k & 1) ? size.x : 0, (k & 2) ? size.y : 0, (k & 4) ? size.z : 0);
    box.Set(c, 8);
  }

  // Treats the instance as given in frame coordinates and moves it to world: the frame applied to
  // cs and the points, the box the bounds of its eight corners mapped.
  void TransfCStoWorld(CSys<double> const& frame) {
    frame.CalcCSysCsToWorld(cs, CSys<double>(cs));
    for (int k = 0; k < points.count; ++k) frame.CalcPntCsToWorld(points.items[k], Vec3<double>(points.items[k]));
    if (!box.valid) return;
    Vec3<double> c[8];
    for (int k = 0; k < 8; ++k)
      frame.CalcPntCsToWorld(c[k], (k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                             (k & 4) ? box.max.z : box.min.z);
    box.Set(c, 8);
  }

  // The snap points by library type: footprint corners (origin, J end, I end, far corner) of
  // windows, doors, shingles and furniture, a fence's two ends, a column's I middle, an
  // element's pivots; nothing for any other type.
  void CalcSnapPnt(VectorArray<Vec3<double>, double>& out) const;
  // The extra points, or the origin alone when there are none.
  void CalcPivots(VectorArray<Vec3<double>, double>& out) const;
  // The centre of the unit box placed, the bubble's centre.
  void CalcBubCent(Vec3<double>& c) const;
  // The centre of the placed footprint, the cylinder's base centre.
  void CalcCylCentDown(Vec3<double>& c) const;
  // The collision shapes overlap (touching counts); type 0 on either side never collides.
  bool CalcCollision(const ShpInst& other) const;
  // The same shape: equal type and exactly equal folder and part names.
  bool IsEqual(const ShpInst& other) const;

 private:
  double BubRadius() const;
  double CylRadius() const;
  // The collision box in the instance frame: [0, size] scaled by collScale about its centre.
  void CollBox(Vec3<double>& mn, Vec3<double>& mx) const;

  void SetCorners(const Vec4<double>* crn) {
    corners = crn && (libType == 3 || libType == 4) ? *crn : Vec4<double>(0, 0, 0, 0);
  }
  void SetNames(const char* fold, const char* prt) {
    folder.Reset();
    part.Reset();
    if (fold) folder.AddString(fold);
    if (prt) part.AddString(prt);
  }
};
