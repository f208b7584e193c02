#pragma once
// The float mesh the instance polygon type keeps per shape instance for display: unshared
// triangles with their normals, the instance's four frame points when the mesh was made (a
// mesh whose polygon's points have moved since is stale), the shape's edges and the part it
// was loaded for.

#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "math/VectorArray.h"

class LWMesh {
 public:
  int polSize = 3;
  int triCount = 0;
  int pntCount = 0;                // 3 per triangle
  DynamicArray<float> positions;   // three per point
  DynamicArray<int> indices;       // three per triangle
  DynamicArray<float> normals;     // three per point
  float refPos[12] = {};           // frame points 0 to 3 when made
  VectorArray<Vec3<float>, float> edgeStarts;
  VectorArray<Vec3<float>, float> edgeEnds;
  DynamicString<char> part;

  LWMesh() = default;
  LWMesh(const LWMesh&) = default;
  LWMesh& operator=(const LWMesh&) = delete;
  ~LWMesh() = default;  // the arrays release themselves
  LWMesh* Clone() const { return new LWMesh(*this); }

  // Whether the frame points p (four, x y z each) are those the mesh was made for.
  bool IsRefPos(const float p[12]) const {
    for (int k = 0; k < 12; ++k)
      if (p[k] != refPos[k]) return false;
    return true;
  }
};
