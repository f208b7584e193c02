#pragma once
// Wall: the primitive object into which the wall tool builds one wall run before writing it. Its
// build turns a chain into the wall's outline (two face lines offset from the chain, closed by
// cap lines for an open run, an outer and an inner ring for a closed one) and extrudes it by the
// height along the work plane's normal, with UVs; the faces along each face line may take a
// side surface of their own.

#include "document/PrimObj.h"
#include "math/VectorArray.h"

struct st_UV_OPTIONS;

class Wall : public _PrimObj {
 public:
  // The ids that mark the face lines' segments and the outline points they reach.
  static constexpr int kRightId = 2;
  static constexpr int kLeftId = 8;

  explicit Wall(Elements& store) : _PrimObj(store) {}

  // The wall along points (a closed wall repeats its first point at the end), side 0 left, 1
  // right, 2 centre of the travel, in the plane of work; tangents is empty or the start and end
  // tangents an open run's ends follow. Height 0 leaves the flat outline. With a left (right)
  // surface name the faces of the left (right) face line take that surface, coloured red
  // (green) unless the host has a surface of that name; null names make no surfaces. An empty
  // UV map named mapName ("1" when null) is filled when uv asks for one.
  void AllocWallUV(const VectorArray<Vec3<double>, double>& points,
                   const VectorArray<Vec3<double>, double>& tangents, int side, double width, double height,
                   int sketchColor, const char* leftSurf, const char* rightSurf, const CSys<double>& work,
                   double tolerance, const char* mapName, st_UV_OPTIONS& uv);

  // Each polygon's material by the or of the ids of its points inside ids (a point per entry):
  // left for exactly the left id, right for exactly the right id, other for the rest; a material
  // of -1 leaves the polygon as it is.
  static void SetSideMats(Polys& polys, const DynamicArray<int>& ids, int left, int right, int other);
};
