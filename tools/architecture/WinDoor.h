#pragma once
// WinDoor: fits up to three stacked library windows or doors into a rectangle drawn on a wall's
// face. It finds the wall under the rectangle and its depth, builds the closed drill body the
// caller subtracts from that wall, mitres the opening and the shapes where the wall turns a
// corner at the rectangle's left or right side, and places every layer's shape into its own mesh
// as polygons or as shape instances. One object serves one placement.

#include <cstdint>

#include "document/PrimObj.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SObject.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "options/Options.h"

class RectCorn;
class Shape3D;

class WinDoor : public _PrimObj {
 public:
  int32_t instanceMode = 0;  // an ec_PolInst value: 0 shapes as polygons, 1 as shape instances
  int32_t drillMode = 0;     // an ec_DrillMode value: 0 off, 1 auto, 2 user
  double userDepth = 0;      // the wall depth in drill mode 2
  st_UV_OPTIONS uvOptions;   // of the drill body's extrusion
  GObj* document;            // whose volumes are the walls; not owned, may be null
  SSlave<RectCorn> corners;
  DynamicArray<Shape3D*>* shapes;  // one slot per layer, empty slots allowed; not owned
  double* offsets;                 // one per layer
  int* quarterTurns;               // one per layer, any integer
  double wallDepth = 0;
  int32_t frontPolId = -1;  // the host identifiers of the wall faces the rectangle lies on and
  int32_t backPolId = -1;   // leaves through
  int32_t frontPol = -1;    // the front face within its volume
  int32_t frontVol = -1;    // the wall volume to cut; -1: none
  int32_t backPol = -1;
  int32_t backVol = -1;
  VectorArray<Vec3<double>, double> outline;      // the opening outline, world
  VectorArray<Vec3<double>, double> outlineUnit;  // the same in the frame's unit square
  double leftAngle = 0;   // between the front face and the wall face met at the left side
  double rightAngle = 0;  // the same at the right side

  // The frame's origin is a corner of the rectangle, X and Y span it (their lengths its width and
  // height; the side along Y from the origin is the left one) and Z points out of the front face.
  WinDoor(Elements& store, GObj* document, RectCorn& corners, DynamicArray<Shape3D*>& shapes, double* offsets,
          int* quarterTurns);
  ~WinDoor() override;

  // The whole placement; false, nothing computed, when no layer has a shape. Only the first
  // filled layer drives the depth and the drill; every filled layer is placed. drill receives the
  // drill body when one is made (created over this object's store when empty).
  bool CreateWinDoor(SObject<Polys>& drill, CSys<double>& frame, double tolerance);
  // The outline, the front and back faces and the wall depth.
  void CalculateWallDepth(CSys<double>& frame, Shape3D& shape, int quarterTurns, double tolerance);
  // The corner flags and angles, the mitres and the drill body.
  void CalculateWallDrillCorners(SObject<Polys>& drill, CSys<double>& frame, Shape3D& shape, double offset,
                                 int quarterTurns, double tolerance);
  // Every filled layer placed into this object's mesh.
  void CalculateWindDoors(CSys<double>& frame, double tolerance);
  // The smallest angle between the front face and a face across one of its edges on the line
  // p0-p1, neighbour receiving that face (-1 and 0 when there is none).
  double FindCornerAngle(int& neighbour, CSys<double>& frame, Vec3<double>& p0, Vec3<double>& p1,
                         double tolerance);
  // The mitre direction between the front face and the neighbour face; unchanged without either.
  void FindCornerEdgNorm(Vec3<double>& direction, int neighbour);
  // tan(pi/2 - angle/2) * offset when a neighbour and the front face are known, else 0.
  double FindCornerOffset(int neighbour, double offset, double angle);

 private:
  // The corner switches "Enabled", "LeftCorn" and "RightCorn"; off without the corner cell.
  bool CornerSwitch(int tag) const;
  // The front face's volume, null when the front face is not known.
  CutEdg* FrontVolume() const;
  // The drill body from the outline, extruded through the wall along the point directions.
  void AllocDrill(SObject<Polys>& drill, const CSys<double>& frame, double offset,
                  const VectorArray<Vec3<double>, double>& dirs);
};
