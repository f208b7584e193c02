#include "mesh/repair/RepairPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "foundation/containers/LegacyArrays.h"
#include "mesh/SketchColor.h"
#include "mesh/repair/FixPolygonHI.h"
#include "mesh/repair/LegacyElements.h"
#include "mesh/repair/TriplePolygon.h"

namespace {

bool Host() { return editm && editm->state; }

void TagColour(st_GCorePolygon* pol, int colour) {
  if (pol && colour >= 0 && colour < kSketchColorCount && Host())
    editm->setPolygonTag(editm->state, pol, kColourTag, sketchCOLOR[colour]);
}

}  // namespace

bool checkMergePnt() {
  const int n = elements.allocated ? elements.pntCount : 0;
  if (n < 2) return false;
  const Vec3<double>* P = elements.pntPos;
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // A total order with NaN last, so the sort stays sound; NaN equals nothing.
  auto less = [](double a, double b) { return std::isnan(a) ? false : (std::isnan(b) ? true : a < b); };
  std::sort(order.begin(), order.end(), [&](int i, int j) {
    if (less(P[i].x, P[j].x) || less(P[j].x, P[i].x)) return less(P[i].x, P[j].x);
    if (less(P[i].y, P[j].y) || less(P[j].y, P[i].y)) return less(P[i].y, P[j].y);
    return less(P[i].z, P[j].z);
  });
  for (int k = 1; k < n; ++k) {
    const Vec3<double>& a = P[order[k - 1]];
    const Vec3<double>& b = P[order[k]];
    if (a.x == b.x && a.y == b.y && a.z == b.z) return true;
  }
  return false;
}

st_GCorePolygon* addFace(st_GCoreVertex** ids, int* list, char const* surface, int n) {
  if (n < 3 || !ids || !Host()) return nullptr;
  std::vector<st_GCoreVertex*> v(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) v[k] = ids[list ? list[k] : k];
  return editm->addFace(editm->state, surface, n, v.data());
}

bool addFaceNonIntersectFix(st_GCoreVertex** ids, int* list, Vec3<double>* pts, st_EDPolygonInfo* info, int n, int nPts,
                            int colour, Vec3<double> dir) {
  if (n < 3 || !pts) return false;
  std::vector<int> l(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) l[k] = list ? list[k] : k;
  st_MESH parts;
  checkPolygonNormal(pts[l[n - 1]], pts[l[0]], pts[l[1]], parts.normal);
  mergePolyPoints(pts, l.data(), n);
  int m = n;
  fixPolygonCracks(ids, l.data(), &m);
  if (m >= 3) fixDegeneratePoly(l.data(), pts, m);
  if (m <= 2) return false;
  char const* surface = info ? info->surface : nullptr;
  if (fixPolygonH_I(ids, l.data(), pts, m, nPts, &parts)) {
    for (int k = 0; k < parts.count; ++k) {
      if (parts.counts[k] < 3) continue;
      alignPolyToNormal(pts, parts.polygons[k], parts.counts[k], dir);
      TagColour(addFace(ids, parts.polygons[k], surface, parts.counts[k]), colour);
    }
    freemesh(&parts);
    return true;
  }
  freemesh(&parts);
  alignPolyToNormal(pts, l.data(), m, dir);
  TagColour(addFace(ids, l.data(), surface, m), colour);
  return false;
}
