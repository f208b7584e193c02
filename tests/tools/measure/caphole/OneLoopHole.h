#pragma once
// A hole record of one loop through given positions, as the merge would leave it: edge k runs
// from point k to k + 1 and borders a polygon of the given normal. Shared by the capping tests
// and benchmarks.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/measure/caphole/MergeHole.h"

namespace caphole_fixture {

// Taken with calloc and malloc like the merge's own: freeMH, then free, give it back.
inline st_MH* OneLoopHole(const std::vector<Vec3<double>>& pos, const std::vector<Vec3<double>>& edgeNormals,
                          const std::vector<st_GCoreVertex*>& ids = {}) {
  using V3 = Vec3<double>;
  const int n = int(pos.size());
  st_MH* mh = static_cast<st_MH*>(std::calloc(1, sizeof(st_MH)));
  std::strcpy(mh->surface, "Cap");
  mh->pntCount = n;
  mh->pos = static_cast<V3*>(std::calloc(size_t(n), sizeof(V3)));
  mh->pnts = static_cast<st_GCoreVertex**>(std::calloc(size_t(n), sizeof(st_GCoreVertex*)));
  mh->loopCount = 1;
  mh->loopSize = static_cast<int*>(std::malloc(sizeof(int)));
  mh->loopSize[0] = n;
  mh->loops = static_cast<int**>(std::malloc(sizeof(int*)));
  mh->loops[0] = static_cast<int*>(std::calloc(size_t(n), sizeof(int)));
  mh->edgeNormals = static_cast<V3**>(std::malloc(sizeof(V3*)));
  mh->edgeNormals[0] = static_cast<V3*>(std::calloc(size_t(n), sizeof(V3)));
  for (int k = 0; k < n; ++k) {
    mh->pos[k] = pos[size_t(k)];
    mh->pnts[k] = ids.empty() ? nullptr : ids[size_t(k)];
    mh->loops[0][k] = k;
    mh->edgeNormals[0][k] = edgeNormals[size_t(k)];
  }
  return mh;
}

}  // namespace caphole_fixture
