#pragma once
// A library shape's mesh for the placement benchmarks: the unit box with each face split into
// side x side quads, facing out.

#include "math/Vec.h"
#include "mesh/Polys.h"

namespace benchgrid {

// The unit box, each face split into side x side quads.
inline void AddGridBox(Polys& p, int side) {
  for (int axis = 0; axis < 3; ++axis)
    for (int face = 0; face < 2; ++face)
      for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
          const double u0 = double(i) / side, u1 = double(i + 1) / side;
          const double v0 = double(j) / side, v1 = double(j + 1) / side;
          const double uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
          int ids[4];
          for (int k = 0; k < 4; ++k) {
            Vec3<double> q;
            q[axis] = face;
            q[(axis + 1) % 3] = uv[face ? k : 3 - k][0];
            q[(axis + 2) % 3] = uv[face ? k : 3 - k][1];
            ids[k] = p.pnts.Count();
            p.pnts.AddNewPoint(q, 1024);
          }
          p.AddPol(ids, 4, 1024);
        }
}

}  // namespace benchgrid
