/*
 * Turns the triangles of a finished capping into host polygons, either one by one or as larger
 * flat outlines. For the latter, a seed facet's outline is walked corner by corner, and an unused
 * facet with a similar normal that shares an edge there is merged into it. The finished outline is
 * then repaired, aligned to the seed's normal and added with the cap surface.
 */
#include "tools/measure/caphole/CapFacets.h"

#include <cstdlib>
#include <vector>

#include "foundation/containers/LegacyArrays.h"
#include "foundation/containers/RawArray.h"
#include "mesh/repair/IndexListFnc.h"
#include "mesh/repair/RepairPasses.h"
#include "tools/measure/caphole/MergeHole.h"

void faceTtoPoly(st_MH* mh, st_faceT* faces, int* n) {
  for (int k = 0; k < *n; ++k) {
    int list[3] = {faces[k].a, faces[k].b, faces[k].c};
    addFace(mh->pnts, list, mh->surface, 3);
  }
}

int joinFaceNpol(int* outline, int* size, int a, int b, int c, int i) {
  const int d = *size;
  auto at = [&](int k) { return outline[((k % d) + d) % d]; };
  int f = 0, l = 0;
  if (c == at(i + 1)) {
    f = 1;
    if (b == at(i + 2)) {
      f = 2;
      if (a == at(i + 3)) f = 3;
    }
  }
  if (b == at(i - 1)) {
    l = 1;
    if (c == at(i - 2)) {
      l = 2;
      if (a == at(i - 3)) l = 3;
    }
  }
  // Neighbours run along a shared edge in opposite directions, so c must follow a, or b precede
  // it. With outline 0 1 2 3, i = 1 and facet (1, 5, 2), f = 1 and g = 2, so 5 goes in between 1
  // and 2. At g = 3 two edges are shared, and the point between them becomes interior and is
  // removed.
  const int g = 1 + f + l;
  if (g == 1) return 0;
  if (g == 2) {
    if (f == 1)
      includeItempIntStatic(outline, size, i + 1, b);
    else
      includeItempIntStatic(outline, size, i, c);
  } else if (g == 3) {
    int at3 = i;
    if (f == 2)
      at3 = (i + 1) % d;
    else if (l == 2)
      at3 = i == 0 ? d - 1 : i - 1;
    *size = remitempint(outline, d, at3);
  } else if (g == 4) {
    const int first = ((i + d - l) % d + 1) % d;
    *size = remitempint(outline, *size, first);
    *size = remitempint(outline, *size, first % *size);
  }
  return 1;
}

void faceToPlanarPoly(st_MH* mh, st_faceT* faces, int* n, double maxAngle) {
  const int count = *n;
  if (count <= 0) return;
  std::vector<Vec3<double>> nrm(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k)
    if (!checkPolygonNormal(mh->pos[faces[k].a], mh->pos[faces[k].b], mh->pos[faces[k].c], nrm[size_t(k)]))
      nrm[size_t(k)] = Vec3<double>();
  std::vector<char> used(static_cast<size_t>(count), 0);
  int* outline = AllocBuffer<int>(size_t(count) * 3 + 3, false);
  if (!outline) return;
  std::vector<int> group;
  for (int k = 0; k < count; ++k) {
    if (used[size_t(k)]) continue;
    group.clear();
    // Angles are taken against the seed, not the neighbouring facet, so a gently curved cap cannot
    // drift past maxAngle.
    for (int m = k + 1; m < count; ++m)
      if (!used[size_t(m)] && nrm[size_t(k)].Angle(nrm[size_t(m)]) <= maxAngle) group.push_back(m);
    const st_faceT& seed = faces[k];
    outline[0] = seed.a, outline[1] = seed.b, outline[2] = seed.c;
    int size = 3;
    for (int i = 0; i < size;) {
      bool joined = false;
      for (int m : group) {
        if (used[size_t(m)]) continue;
        const st_faceT& f = faces[m];
        const int p = outline[i];
        int r = 0;
        // The three tries rotate the facet so that p comes first, which keeps its winding.
        if (p == f.a) r = joinFaceNpol(outline, &size, p, f.b, f.c, i);
        if (!r && p == f.c) r = joinFaceNpol(outline, &size, p, f.a, f.b, i);
        if (!r && p == f.b) r = joinFaceNpol(outline, &size, p, f.c, f.a, i);
        if (r) {
          used[size_t(m)] = 1;
          joined = true;
          break;
        }
      }
      // After a join the scan starts again behind the first corner.
      i = joined ? 1 : i + 1;
    }
    fixPolygonCracks(mh->pnts, outline, &size);
    fixDegeneratePoly(outline, mh->pos, size);
    alignPolyToNormal(mh->pos, outline, size, nrm[size_t(k)]);
    addFace(mh->pnts, outline, mh->surface, size);
  }
  std::free(outline);
}
