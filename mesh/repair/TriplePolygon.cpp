#include "mesh/repair/TriplePolygon.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/LegacyArrays.h"
#include "math/PlanarAxisFnc.h"
#include "math/PolygonFnc2D.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// The older form compares in single precision: 1e-5 as a float.
constexpr double kEpsF = double(1e-5f);

template <class T>
T Cross2(const Vec2<T>& a, const Vec2<T>& b) {
  return a.x * b.y - a.y * b.x;
}

}  // namespace

// ---- current form ----

namespace {

// The ring's nodes sorted by the z-order of their positions, so that an ear test visits only the
// nodes whose z lies between those of its box corners (every point inside the box does). Which
// nodes block an ear does not depend on the order they are asked in, so the triangles are those
// of the plain ring walk.
template <class T>
struct ZIndex {
  DynamicArray<uint32_t> z;
  DynamicArray<int> prevZ, nextZ;
  DynamicArray<BStack<int>*> node;  // per corner position
  double minX = 0, minY = 0, inv = 0;

  uint32_t Code(double x, double y) const {
    double fx = (x - minX) * inv, fy = (y - minY) * inv;
    uint32_t ix = uint32_t(fx < 0 ? 0 : (fx > 32767 ? 32767 : fx));
    uint32_t iy = uint32_t(fy < 0 ? 0 : (fy > 32767 ? 32767 : fy));
    auto spread = [](uint32_t v) {
      v = (v | (v << 8)) & 0x00FF00FF;
      v = (v | (v << 4)) & 0x0F0F0F0F;
      v = (v | (v << 2)) & 0x33333333;
      return (v | (v << 1)) & 0x55555555;
    };
    return spread(ix) | (spread(iy) << 1);
  }

  void Build(BStack<int>* ring, const VectorArray<Vec2<T>, T>& pts, int n) {
    double maxX, maxY;
    minX = maxX = double(pts.items[0].x);
    minY = maxY = double(pts.items[0].y);
    for (int k = 1; k < n; ++k) {
      minX = std::fmin(minX, double(pts.items[k].x));
      maxX = std::fmax(maxX, double(pts.items[k].x));
      minY = std::fmin(minY, double(pts.items[k].y));
      maxY = std::fmax(maxY, double(pts.items[k].y));
    }
    double size = std::fmax(maxX - minX, maxY - minY);
    inv = size > 0 ? 32767 / size : 0;
    z.ReAlloc(n);
    prevZ.ReAlloc(n);
    nextZ.ReAlloc(n);
    node.ReAlloc(n);
    BStack<int>* s = ring;
    for (int k = 0; k < n; ++k, s = s->next) node.items[s->index] = s;
    DynamicArray<int> order;
    order.ReAlloc(n);
    for (int k = 0; k < n; ++k) {
      z.items[k] = Code(double(pts.items[k].x), double(pts.items[k].y));
      order.items[k] = k;
    }
    std::sort(order.items, order.items + n, [&](int a, int b) { return z.items[a] < z.items[b]; });
    for (int k = 0; k < n; ++k) {
      prevZ.items[order.items[k]] = k > 0 ? order.items[k - 1] : -1;
      nextZ.items[order.items[k]] = k + 1 < n ? order.items[k + 1] : -1;
    }
  }

  void Remove(int k) {
    if (prevZ.items[k] >= 0) nextZ.items[prevZ.items[k]] = nextZ.items[k];
    if (nextZ.items[k] >= 0) prevZ.items[nextZ.items[k]] = prevZ.items[k];
  }
};

// One node h of the ring against the ear at `node`: the rules of TriangleIntersectWithRestPolygon.
// 1 blocks, 0 does not, and the box test is the caller's.
template <class T>
bool NodeBlocks(BStack<int>* h, BStack<int>* node, const VectorArray<Vec2<T>, T>& pts, bool acw) {
  BStack<int>* p = node->prev;
  BStack<int>* q = node->next;
  int v = h->value;
  if (v == p->value || v == q->value) return false;
  const Vec2<T>& a = pts.items[p->index];
  const Vec2<T>& b = pts.items[node->index];
  const Vec2<T>& c = pts.items[q->index];
  if (v == node->value) {
    // The tip's point comes again (a pinch): the ear is closed when the other visit enters
    // the tip's wedge.
    for (BStack<int>* nb : {h->prev, h->next}) {
      if (nb->value == p->value || nb->value == q->value) continue;
      Vec2<T> x = pts.items[nb->index] - b;
      T c1 = Cross2(a - b, x), c2 = Cross2(x, c - b);
      if (acw ? (c1 < 0 && c2 < 0) : (c1 > 0 && c2 > 0)) return true;
    }
    return false;
  }
  return IsPntInTriangleFnc(pts.items[h->index], a, b, c, acw);
}

template <class T>
struct EarBox {
  T lox, hix, loy, hiy;
  EarBox(BStack<int>* node, const VectorArray<Vec2<T>, T>& pts) {
    const Vec2<T>& a = pts.items[node->prev->index];
    const Vec2<T>& b = pts.items[node->index];
    const Vec2<T>& c = pts.items[node->next->index];
    const T m = T(1e-10);
    lox = std::fmin(a.x, std::fmin(b.x, c.x)) - m;
    hix = std::fmax(a.x, std::fmax(b.x, c.x)) + m;
    loy = std::fmin(a.y, std::fmin(b.y, c.y)) - m;
    hiy = std::fmax(a.y, std::fmax(b.y, c.y)) + m;
  }
  bool Outside(const Vec2<T>& x) const { return x.x < lox || x.x > hix || x.y < loy || x.y > hiy; }
};

// The ear test through the index: the nodes in the box's z range, either side of the tip.
template <class T>
bool IndexedEarBlocked(BStack<int>* node, const VectorArray<Vec2<T>, T>& pts, const ZIndex<T>& zi, bool acw) {
  EarBox<T> box(node, pts);
  uint32_t zlo = zi.Code(double(box.lox), double(box.loy)), zhi = zi.Code(double(box.hix), double(box.hiy));
  int self = node->index, pi = node->prev->index, qi = node->next->index;
  auto test = [&](int k) {
    if (k == self || k == pi || k == qi) return false;
    BStack<int>* h = zi.node.items[k];
    // A pinch node sits at the tip, inside the box; any other must lie in the box to count.
    if (h->value != node->value && box.Outside(pts.items[k])) return false;
    return NodeBlocks(h, node, pts, acw);
  };
  for (int k = zi.prevZ.items[self]; k >= 0 && zi.z.items[k] >= zlo; k = zi.prevZ.items[k])
    if (test(k)) return true;
  for (int k = zi.nextZ.items[self]; k >= 0 && zi.z.items[k] <= zhi; k = zi.nextZ.items[k])
    if (test(k)) return true;
  return false;
}

}  // namespace

template <class T>
bool TriangleIntersectWithRestPolygon(BStack<int>* node, VectorArray<Vec2<T>, T> const& pts, DynamicArray<int>* hits,
                                      bool anticlockwise) {
  EarBox<T> box(node, pts);
  for (BStack<int>* h = node->next->next; h != node->prev; h = h->next) {
    if (h->value == node->value) {
      if (NodeBlocks(h, node, pts, anticlockwise)) return true;
      continue;
    }
    if (box.Outside(pts.items[h->index]) || !NodeBlocks(h, node, pts, anticlockwise)) continue;
    if (!hits) return true;
    hits->AddUnique(h->value, 8);
  }
  return hits ? hits->count > 0 : false;
}

namespace triple_detail {

template <class T>
void TriplePolygon(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner,
                   VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& list, bool anticlockwise,
                   int indexFrom) {
  int n = list.count;
  if (pts.count <= 2 || n < 3) return;
  auto emit = [&](BStack<int>* p, BStack<int>* c, BStack<int>* q) {
    if (byPoint) byPoint->Add(Vec3<int>(p->value, c->value, q->value), n);
    if (byCorner) byCorner->Add(Vec3<int>(p->index, c->index, q->index), n);
  };
  const T eps = T(1e-10);
  BStack<int>* c = new BStack<int>(list.items, n);
  ZIndex<T> zi;
  bool indexed = n >= indexFrom;
  if (indexed) zi.Build(c, pts, n);
  auto remove = [&](BStack<int>* node) {
    if (indexed) zi.Remove(node->index);
    node->DeleteItem();
  };
  int nodes = n, counter = 0;
  while (counter <= n && nodes >= 3) {
    BStack<int>* p = c->prev;
    BStack<int>* q = c->next;
    ++counter;
    const Vec2<T>& P = pts.items[p->index];
    const Vec2<T>& C = pts.items[c->index];
    const Vec2<T>& Q = pts.items[q->index];
    T d = Cross2(C - P, Q - C);
    if (std::fabs(d) <= eps) {
      // A collinear tip whose neighbours lie on its same side closes nothing: it goes.
      if (Angle3pnt2D(P, C, Q) < T(kHalfPi)) {
        remove(c);
        c = p;
        --nodes;
        counter = 0;
      } else {
        c = q;
      }
      continue;
    }
    bool convex = anticlockwise ? d > eps : d < -eps;
    if (!convex || (indexed ? IndexedEarBlocked(c, pts, zi, anticlockwise)
                            : TriangleIntersectWithRestPolygon<T>(c, pts, nullptr, anticlockwise))) {
      c = q;
      continue;
    }
    // Three nodes, not three points: a pinched outline repeats points while lobes remain.
    if (p == q->next) {
      emit(p, c, q);
      break;
    }
    if (Angle3pnt2D(P, C, Q) > T(kPi - 0.001)) {
      c = q;
      continue;
    }
    emit(p, c, q);
    remove(c);
    c = p;
    --nodes;
    counter = 0;
  }
  delete c;
}

template void TriplePolygon<double>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, bool, int);
template void TriplePolygon<float>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                   VectorArray<Vec2<float>, float> const&, DynamicArray<int> const&, bool, int);

}  // namespace triple_detail

template <class T>
void TriplePolygon(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner,
                   VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& list, bool anticlockwise) {
  // Small rings are walked: building the index costs more than it saves.
  triple_detail::TriplePolygon(byPoint, byCorner, pts, list, anticlockwise, 64);
}

template void TriplePolygon<double>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, bool);
template void TriplePolygon<float>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                   VectorArray<Vec2<float>, float> const&, DynamicArray<int> const&, bool);
template bool TriangleIntersectWithRestPolygon<double>(BStack<int>*, VectorArray<Vec2<double>, double> const&,
                                                       DynamicArray<int>*, bool);
template bool TriangleIntersectWithRestPolygon<float>(BStack<int>*, VectorArray<Vec2<float>, float> const&,
                                                      DynamicArray<int>*, bool);

// ---- older form ----

bool triangleIntersectWithRestPolygon(st_StackInt* node, Vec2<double>* planar, int n) {
  if (n <= 3) return false;
  st_StackInt* p = node->prev;
  st_StackInt* q = node->next;
  const Vec2<double>& P = planar[p->value];
  const Vec2<double>& C = planar[node->value];
  const Vec2<double>& Q = planar[q->value];
  bool acw = Cross2(C - P, Q - C) > 0;
  st_StackInt* h = q->next;
  for (int k = 0; k < n - 3; ++k, h = h->next) {
    int v = h->value;
    if (v == p->value || v == q->value) continue;
    if (v == node->value) {
      for (st_StackInt* nb : {h->prev, h->next}) {
        Vec2<double> x = planar[nb->value] - C;
        if (Cross2(P - C, x) > 0 && Cross2(x, Q - C) > 0) return true;
      }
      continue;
    }
    if (IsPntInTriangleFnc(planar[v], P, C, Q, acw)) return true;
  }
  return false;
}

namespace {

// A working copy of the list, cleaned, turned to a usable start, projected into the first
// corner's frame and turned to run as check_ORIENTAION_POLY_in2D wants. Null when unusable.
int* PrepareOlder(Vec3<double>* pts, Vec2<double>* planar, const int* list, int& n) {
  int* w = static_cast<int*>(std::malloc(sizeof(int) * size_t(n)));
  std::memcpy(w, list, sizeof(int) * size_t(n));
  mergePolyPoints(pts, w, n);
  fixPolygonCracks(nullptr, w, &n);
  if (!fixDegeneratePoly(w, pts, n)) {
    std::free(w);
    return nullptr;
  }
  const Vec3<double>& p0 = pts[w[0]];
  Vec3<double> x = UnitVec(pts[w[n - 1]] - p0);
  Vec3<double> e = pts[w[1]] - p0;
  Vec3<double> y = UnitVec(e - x * e.Dot(x));
  for (int k = 0; k < n; ++k) {
    Vec3<double> d = pts[w[k]] - p0;
    planar[w[k]] = Vec2<double>(d.Dot(x), d.Dot(y));
  }
  if (!check_ORIENTAION_POLY_in2D(planar, w, n)) revArrayInt(w, n);
  return w;
}

bool ValidLastTriangle(st_StackInt* c, Vec2<double>* planar) {
  int tri[3] = {c->prev->value, c->value, c->next->value};
  return check_ORIENTAION_POLY_in2D(planar, tri, 3) && !triangleIntersectWithRestPolygon(c, planar, 3);
}

void EmitOlder(st_MESH* mesh, st_StackInt* c, int grow) {
  int tri[3] = {c->prev->value, c->value, c->next->value};
  addpolytomesh(mesh, tri, 3, 0, grow);
}

void FreeRing(st_StackInt* ring, int nodes) {
  for (int k = 0; k < nodes; ++k) {
    st_StackInt* next = ring->next;
    std::free(ring);
    ring = next;
  }
}

}  // namespace

st_MESH* triplePolygon(Vec3<double>* pts, Vec2<double>* planar, int* list, int n) {
  if (n <= 3) return nullptr;
  int* w = PrepareOlder(pts, planar, list, n);
  if (!w) return nullptr;
  st_MESH* mesh = allocmesh(n - 2);
  st_StackInt* c = createStackInt(w, n);
  std::free(w);
  int nodes = n, counter = 0;
  while (nodes >= 3 && counter <= nodes) {
    st_StackInt* p = c->prev;
    st_StackInt* q = c->next;
    if (p == q->next) {
      if (ValidLastTriangle(c, planar)) {
        EmitOlder(mesh, c, n);
        FreeRing(c, 3);
        nodes = 0;
        break;
      }
      c = q;
      ++counter;
      continue;
    }
    const Vec2<double>& P = planar[p->value];
    const Vec2<double>& C = planar[c->value];
    const Vec2<double>& Q = planar[q->value];
    double d = Cross2(P - C, Q - C);
    if (d < -kEpsF) {
      c = q;
      ++counter;
    } else if (std::fabs(d) < kEpsF) {
      if (Angle3pnt2D(P, C, Q) < kHalfPi) {
        deleteStackInt(c);
        c = p;
        --nodes;
        counter = 0;
      } else {
        c = q;
        ++counter;
      }
    } else if (triangleIntersectWithRestPolygon(c, planar, nodes)) {
      c = q;
      ++counter;
    } else {
      EmitOlder(mesh, c, n);
      deleteStackInt(c);
      c = p;
      --nodes;
      counter = 0;
    }
  }
  if (nodes > 0) FreeRing(c, nodes);
  return mesh;
}

st_MESH* triplePolygonMaxEdg(Vec3<double>* pts, Vec2<double>* planar, int* list, int n) {
  if (n <= 3) return nullptr;
  int* w = PrepareOlder(pts, planar, list, n);
  if (!w) return nullptr;
  st_MESH* mesh = allocmesh(n - 2);
  st_StackInt* c = createStackInt(w, n);
  std::free(w);
  int nodes = n, idle = 0;
  while (nodes >= 3 && idle <= 2 * nodes) {
    st_StackInt* best = nullptr;
    double bestLen = 0;
    bool progress = false;
    int sweep = nodes;
    for (int s = 0; s < sweep && !progress; ++s) {
      st_StackInt* p = c->prev;
      st_StackInt* q = c->next;
      if (p == q->next) {
        if (ValidLastTriangle(c, planar)) {
          EmitOlder(mesh, c, n);
          FreeRing(c, 3);
          nodes = 0;
          progress = true;
        } else {
          c = q;
        }
        continue;
      }
      const Vec2<double>& P = planar[p->value];
      const Vec2<double>& C = planar[c->value];
      const Vec2<double>& Q = planar[q->value];
      double d = Cross2(P - C, Q - C);
      if (std::fabs(d) < kEpsF && Angle3pnt2D(P, C, Q) < kHalfPi) {
        deleteStackInt(c);
        c = p;
        --nodes;
        progress = true;
        continue;
      }
      if (d >= kEpsF && !triangleIntersectWithRestPolygon(c, planar, nodes)) {
        double len = (pts[p->value] - pts[q->value]).Length();
        if (!best || len <= bestLen) {
          best = c;
          bestLen = len;
        }
      }
      c = q;
    }
    if (nodes == 0) break;
    if (progress) {
      idle = 0;
      continue;
    }
    if (best) {
      EmitOlder(mesh, best, n);
      c = best->prev;
      deleteStackInt(best);
      --nodes;
      idle = 0;
    } else {
      idle += sweep;
    }
  }
  if (nodes > 0) FreeRing(c, nodes);
  return mesh;
}

st_MESH* makePolyConvex(int* scratch, Vec3<double>* pts, Vec2<double>* planar, st_MESH* triangles) {
  (void)pts;
  int nt = triangles->count;
  st_MESH* parts = allocmesh(nt);
  // Local numbering of the used points, and per local point the triangles that use it.
  int nl = 0;
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < triangles->counts[t]; ++k) scratch[triangles->polygons[t][k]] = -1;
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < triangles->counts[t]; ++k) {
      int v = triangles->polygons[t][k];
      if (scratch[v] < 0) scratch[v] = nl++;
    }
  int* start = static_cast<int*>(std::calloc(size_t(nl) + 1, sizeof(int)));
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < triangles->counts[t]; ++k) ++start[scratch[triangles->polygons[t][k]] + 1];
  for (int l = 0; l < nl; ++l) start[l + 1] += start[l];
  int* fill = static_cast<int*>(std::malloc(sizeof(int) * (size_t(nl) + 1)));
  std::memcpy(fill, start, sizeof(int) * (size_t(nl) + 1));
  int* uses = static_cast<int*>(std::malloc(sizeof(int) * (size_t(start[nl]) + 1)));
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < triangles->counts[t]; ++k) uses[fill[scratch[triangles->polygons[t][k]]]++] = t;
  char* taken = static_cast<char*>(std::calloc(size_t(nt) + 1, 1));

  for (int t0 = 0; t0 < nt; ++t0) {
    if (taken[t0] || triangles->counts[t0] != 3) continue;
    taken[t0] = 1;
    st_StackInt* c = createStackInt(triangles->polygons[t0], 3);
    int nodes = 3, allowance = 3;
    for (int step = 0; step < allowance; ++step) {
      st_StackInt* p = c->prev;
      st_StackInt* q = c->next;
      int cv = c->value, qv = q->value, found = -1, b = -1;
      int lc = scratch[cv];
      for (int u = start[lc]; u < start[lc + 1] && found < 0; ++u) {
        int t = uses[u];
        if (taken[t] || triangles->counts[t] != 3) continue;
        const int* tri = triangles->polygons[t];
        for (int k = 0; k < 3; ++k)
          if (tri[k] == qv && tri[(k + 1) % 3] == cv) {
            found = t;
            b = tri[(k + 2) % 3];
          }
      }
      if (found >= 0) {
        const Vec2<double>& P = planar[p->value];
        const Vec2<double>& C = planar[cv];
        const Vec2<double>& B = planar[b];
        const Vec2<double>& Q = planar[qv];
        const Vec2<double>& Q2 = planar[q->next->value];
        if (Cross2(C - P, B - C) < 1e-10 && Cross2(Q - B, Q2 - Q) < 1e-10) {
          includeStackInt(q, b);
          taken[found] = 1;
          ++nodes;
          ++allowance;
          continue;
        }
      }
      c = q;
    }
    addstacktomesh(parts, c, 0, nt);
    fixDegeneratePoly(parts->polygons[parts->count - 1], pts, parts->counts[parts->count - 1]);
    FreeRing(c, nodes);
  }
  std::free(taken);
  std::free(uses);
  std::free(fill);
  std::free(start);
  freemesh(triangles);
  std::free(triangles);
  return parts;
}

bool splitPoly(Vec2<double>* planar, int* list, int* n, st_MESH* out) {
  int m = *n;
  if (m < 4) return false;
  int* order = createArray123INT(m);
  double* weights = static_cast<double*>(std::malloc(sizeof(double) * size_t(m)));
  const Vec2<double>& p0 = planar[list[0]];
  for (int j = 0; j < m; ++j) {
    if (j < 2 || j > m - 2)
      weights[j] = DBL_MAX;
    else
      weights[j] = (planar[list[j]] - p0).Length() / double(j < m - j ? j : m - j);
  }
  sortPntArrayT(order, weights, m);
  Vec2<double> e1 = planar[list[1]] - p0, eLast = planar[list[m - 1]] - p0;
  int cut = -1;
  for (int k = 0; k < m - 3 && cut < 0; ++k) {
    int c = order[k];
    if (c < 2 || c > m - 2) continue;
    Vec2<double> pc = planar[list[c]] - p0;
    if (Cross2(e1, pc) < 0 && Cross2(eLast, pc) > 0 && !isConectionEdgePoly2D(p0, planar[list[c]], planar, list, m))
      cut = c;
  }
  std::free(order);
  std::free(weights);
  if (cut < 0) return false;
  if (out->capacity == 0) {
    st_MESH* fresh = allocmesh(m);
    fresh->normal = out->normal;
    fresh->info = out->info;
    *out = *fresh;
    std::free(fresh);
  }
  addpolytomesh(out, list, cut + 1, 0, m);
  int* second = static_cast<int*>(std::malloc(sizeof(int) * size_t(m - cut + 1)));
  std::memcpy(second, list + cut, sizeof(int) * size_t(m - cut));
  second[m - cut] = list[0];
  addpolytomesh(out, second, m - cut + 1, 0, m);
  std::free(second);
  *n = 0;
  return true;
}
