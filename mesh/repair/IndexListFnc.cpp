#include "mesh/repair/IndexListFnc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/LegacyArrays.h"
#include "foundation/containers/RawArray.h"
#include "geometry/AlignPolNorm.h"
#include "math/Angles.h"

namespace {

// Grows the array, its new slots zeroed; false when refused, the array as it was.
template <class T>
bool GrowZeroed(T*& a, int oldCap, int newCap) {
  if (!ReallocBuffer(a, size_t(newCap))) return false;
  std::memset(static_cast<void*>(a + oldCap), 0, sizeof(T) * size_t(newCap - oldCap));
  return true;
}

bool Coincide(const Vec3<double>& a, const Vec3<double>& b) {
  return std::fabs(a.x - b.x) <= 1e-10 && std::fabs(a.y - b.y) <= 1e-10 && std::fabs(a.z - b.z) <= 1e-10;
}

// The unnormalised normal at corner b between a (before) and c (after): (c - b) x (a - b).
Vec3<double> RawCornerNormal(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
  return Vec3<double>::CrossRight(c - b, a - b);
}

// Removes the corners at the given cyclic positions (count m, starting at s) from the list, in
// place: a kept corner only ever moves forward.
void RemoveCyclic(int* list, int& n, int s, int m) {
  int k = 0;
  for (int j = 0; j < n; ++j) {
    int off = ((j - s) % n + n) % n;
    if (off >= m) list[k++] = list[j];
  }
  n = k;
}

// The turning sum of the loop of n planar points at(0) .. at(n - 1): positive when it turns
// clockwise.
template <class At>
double TurnSum(int n, At at) {
  double sum = 0;
  for (int j = 0; j < n; ++j) {
    const Vec2<double> a = at(j), b = at((j + 1) % n), c = at((j + 2) % n);
    Vec2<double> e1 = b - a, e2 = c - b;
    double w = e1.x * e2.y - e1.y * e2.x;
    if (w < 0)
      sum += e1.Angle(e2);
    else if (w > 0)
      sum -= e1.Angle(e2);
  }
  return sum;
}

}  // namespace

st_MESH* allocmesh(int capacity) {
  st_MESH* m = AllocBuffer<st_MESH>(1);
  if (!m || capacity <= 0) return m;
  m->flags = AllocBuffer<int>(size_t(capacity));
  m->counts = AllocBuffer<int>(size_t(capacity));
  m->polygons = AllocBuffer<int*>(size_t(capacity));
  if (m->flags && m->counts && m->polygons) {
    m->capacity = capacity;
    return m;
  }
  freemesh(m);
  std::free(m);
  return nullptr;
}

bool addpolytomesh(st_MESH* mesh, int const* list, int n, int flag, int grow) {
  int* copy = nullptr;
  if (n > 0) {
    copy = AllocBuffer<int>(size_t(n), false);
    if (!copy) return false;
    std::memcpy(copy, list, sizeof(int) * size_t(n));
  }
  if (mesh->count >= mesh->capacity) {
    // A caller that promised room (grow 0) and ran out must not write past the arrays.
    int cap = mesh->capacity + (grow > 0 ? grow : 1);
    if (!GrowZeroed(mesh->flags, mesh->capacity, cap) || !GrowZeroed(mesh->counts, mesh->capacity, cap) ||
        !GrowZeroed(mesh->polygons, mesh->capacity, cap)) {
      std::free(copy);
      return false;
    }
    mesh->capacity = cap;
  }
  mesh->polygons[mesh->count] = copy;
  mesh->counts[mesh->count] = n > 0 ? n : 0;
  mesh->flags[mesh->count] = flag;
  ++mesh->count;
  return true;
}

bool addstacktomesh(st_MESH* mesh, st_StackInt* ring, int flag, int grow) {
  const unsigned long refusals = BuildRefusalCount();
  int n = 0;
  int* buf = releaseStackInt(ring, nullptr, &n);
  const bool added = BuildRefusalCount() == refusals && addpolytomesh(mesh, buf, n, flag, grow);
  std::free(buf);
  return added;
}

void freemesh(st_MESH* mesh) {
  if (!mesh) return;
  int m = mesh->capacity > mesh->count ? mesh->capacity : mesh->count;
  if (mesh->polygons)
    for (int j = 0; j < m; ++j) std::free(mesh->polygons[j]);
  std::free(mesh->polygons);
  std::free(mesh->flags);
  std::free(mesh->counts);
  mesh->polygons = nullptr;
  mesh->flags = mesh->counts = nullptr;
  mesh->capacity = mesh->count = 0;
}

bool check_ORIENTAION_POLY_in2D(Vec2<double>* pts, int* list, int n) {
  return TurnSum(n, [&](int k) { return pts[list[k]]; }) > 0;
}

bool check_ORIENTAION_POLY_in3D(Vec3<double>* pts, int* list, int n) {
  if (n < 3) return false;
  const Vec3<double>& p0 = pts[list[0]];
  Vec3<double> x = UnitVec(pts[list[n - 1]] - p0);
  Vec3<double> e = pts[list[1]] - p0;
  Vec3<double> y = UnitVec(e - x * e.Dot(x));
  // Each corner in the first corner's frame, taken as the sum reads it.
  return TurnSum(n, [&](int k) {
           const Vec3<double> d = pts[list[k]] - p0;
           return Vec2<double>(d.Dot(x), d.Dot(y));
         }) > 0;
}

bool checkPolygonNormal(Vec3<double>& a, Vec3<double>& b, Vec3<double>& c, Vec3<double>& out) {
  Vec3<double> u = a - b, v = c - b;
  double ang = u.Angle(v);
  if (ang == 0 || ang == kPi) return false;
  out = Vec3<double>::CrossRight(v, u);
  if (out.Length() == 0) return false;
  out.Normalize();
  return true;
}

bool isplanar(Vec3<double>* pts, int* list, int n, double maxAngle) {
  if (n < 3) return false;
  // Corner k's normal, zero where it has none.
  auto normal = [&](int k) {
    Vec3<double> c;
    if (!checkPolygonNormal(pts[list[(k + n - 1) % n]], pts[list[k]], pts[list[(k + 1) % n]], c)) return Vec3<double>();
    return c;
  };
  Vec3<double> ref;
  for (int k = 0; k < n && ref.LengthSq() == 0; ++k) ref = normal(k);
  bool planar = ref.LengthSq() != 0;
  for (int k = 0; planar && k < n; ++k) {
    const Vec3<double> c = normal(k);
    if (c.LengthSq() == 0) continue;
    double a = ref.Angle(c);
    // Anti-parallel normals (reflex corners) count as parallel.
    if (std::fmin(a, kPi - a) > maxAngle) planar = false;
  }
  return planar;
}

namespace {

// Whether two corners of different indices coincide. Every value a corner takes while merging is
// one of the original indices, so without such a pair the pairwise merge changes nothing: the
// sort and sweep spare it on ordinary polygons.
bool HasCoincidentPair(Vec3<double>* pts, int* list, int n) {
  if (n < 2) return false;
  int* order = createArray123INT(n);
  if (!order) return true;  // the pairwise merge finds the same without the sort
  // NaN sorts last, so that the order stays strict; it coincides with nothing.
  auto key = [&](int c) { return std::isnan(pts[list[c]].x) ? HUGE_VAL : pts[list[c]].x; };
  std::sort(order, order + n, [&](int a, int b) { return key(a) < key(b); });
  bool found = false;
  for (int a = 0; a < n && !found; ++a)
    for (int b = a + 1; b < n && key(order[b]) - key(order[a]) <= 1e-10 && !found; ++b)
      found = list[order[a]] != list[order[b]] && Coincide(pts[list[order[a]]], pts[list[order[b]]]);
  std::free(order);
  return found;
}

}  // namespace

void mergePolyPoints(Vec3<double>* pts, int* list, int n) {
  if (!HasCoincidentPair(pts, list, n)) return;
  for (int j = 0; j < n; ++j)
    for (int k = j + 1; k < n; ++k)
      if (Coincide(pts[list[j]], pts[list[k]])) list[k] = list[j];
}

bool mergePolyPointspntID(st_GCoreVertex** ids, Vec3<double>* pts, int* list, int n) {
  if (!HasCoincidentPair(pts, list, n)) return false;
  bool changed = false;
  for (int j = 0; j < n; ++j)
    for (int k = j + 1; k < n; ++k)
      if (ids[j] != ids[k] && list[k] != list[j] && Coincide(pts[list[j]], pts[list[k]])) {
        list[k] = list[j];
        changed = true;
      }
  return changed;
}

namespace {

bool SamePnt(st_GCoreVertex** ids, int a, int b) { return ids ? ids[a] == ids[b] : a == b; }

}  // namespace

bool checkRepeatedPntInPolygon(st_GCoreVertex** ids, int* list, int n) {
  for (int j = 0; j < n; ++j)
    for (int k = j + 1; k < n; ++k)
      if (SamePnt(ids, list[j], list[k])) return true;
  return false;
}

int fixPolygonCracks(st_GCoreVertex** ids, int* list, int* n) {
  if (*n < 3) return 0;
  int m = *n, repairs = 0;
  for (int j = m - 1; j >= 0 && m > 1; --j) {
    if (j >= m) continue;
    if (SamePnt(ids, list[j], list[(j + 1) % m])) {
      RemoveCyclic(list, m, j, 1);
      ++repairs;
    }
  }
  // A crack goes out to a tip and back over the same points: its tip and all but the outermost
  // returning point go, so ... W X A B A X Z ... becomes ... W X Z ....
  bool removed = true;
  while (removed && m >= 4) {
    removed = false;
    for (int i = 0; i < m && m >= 4; ++i) {
      if (!SamePnt(ids, list[(i + m - 1) % m], list[(i + 1) % m])) continue;
      int k = 0;
      while (2 * (k + 1) + 3 <= m && SamePnt(ids, list[((i - k - 2) % m + m) % m], list[(i + k + 2) % m])) ++k;
      RemoveCyclic(list, m, ((i - k - 1) % m + m) % m, 2 * k + 2);
      ++repairs;
      removed = true;
      break;
    }
  }
  if (m <= 2) m = 0;
  *n = m;
  return repairs;
}

bool fixDegeneratePoly(int* list, Vec3<double>* pts, int n) {
  if (n < 3) return false;
  for (int t = 0; t <= n; ++t) {
    Vec3<double> c;
    if (checkPolygonNormal(pts[list[n - 1]], pts[list[0]], pts[list[1]], c)) return true;
    shiftArrayInt(list, n, n - 1);
  }
  return false;
}

bool alignPolyToNormal(Vec3<double>* pts, int* list, int n, Vec3<double>& dir) {
  if (n < 3 || dir.Length() == 0) return false;
  auto normalAt = [&](int r) {
    return RawCornerNormal(pts[list[(r + n - 1) % n]], pts[list[r]], pts[list[(r + 1) % n]]);
  };
  FacingRef<double> ref;
  ref.Calc(n, [&](int k) { return pts[list[k]]; });
  int best = -1, firstFacing = 0;
  double bestVal = kHalfPi;
  for (int r = n - 1; r >= 0; --r) {
    Vec3<double> c = normalAt(r);
    // A reflex corner's normal points against its polygon: it cannot tell the facing.
    if (c.Length() >= 1e-10 && ref.Faces(c)) firstFacing = r;
  }
  for (int r = 0; r < n; ++r) {
    Vec3<double> c = normalAt(r);
    if (c.Length() < 1e-10 || !ref.Faces(c)) continue;
    double a = c.Angle(dir);
    if (a > kHalfPi) a -= kHalfPi;
    if (a < bestVal) {
      bestVal = a;
      best = r;
    }
  }
  // A polygon facing straight away qualifies nowhere: it keeps its start, unless that is a
  // reflex corner, and is judged at its first facing corner.
  if (best < 0) {
    Vec3<double> c0 = normalAt(0);
    best = c0.Length() >= 1e-10 && !ref.Faces(c0) ? firstFacing : 0;
  }
  if (best != 0) shiftArrayInt(list, n, n - best);
  Vec3<double> c = normalAt(0);
  if (c.Length() == 0) return false;
  if (c.Angle(dir) > kHalfPi) flipnormArrayInt(list, n);
  return true;
}
