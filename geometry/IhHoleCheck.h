#pragma once
// How the holes of an island lie against its outline and each other, before they are bridged: a
// hole must lie inside the outline, crossing neither the outline, nor another hole, nor itself;
// it may touch them at corners or along edges. A hole inside another hole takes nothing more away
// and is left out. The island is read through IhIslandView<I>.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/RawArray.h"
#include "geometry/IhIslandView.h"
#include "geometry/PolygonFnc2D.h"
#include "math/BBox.h"
#include "math/BoxPairs.h"
#include "math/Vec.h"

namespace ihholecheck_detail {

template <class T>
struct Edge {
  Vec2<T> a, b;
  int loop;
};

// The segments ab and cd cross, each one's ends lying beyond tol on either side of the other's
// line; touching within tol is no crossing.
template <class T>
bool CrossesBeyond(const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c, const Vec2<T>& d, T tol) {
  const Vec2<T> ab = b - a, cd = d - c;
  const T c1 = Cross2(ab, c - a), c2 = Cross2(ab, d - a);
  // Both ends on one side (most pairs) cross at no tolerance: no root needed to tell.
  if (!((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0))) return false;
  const T lab = ab.Length(), lcd = cd.Length();
  if (!(lab > tol) || !(lcd > tol)) return false;
  const T room = tol * lab;
  if (!((c1 > room && c2 < -room) || (c1 < -room && c2 > room))) return false;
  const T c3 = Cross2(cd, a - c), c4 = Cross2(cd, b - c), room2 = tol * lcd;
  return (c3 > room2 && c4 < -room2) || (c3 < -room2 && c4 > room2);
}

template <class T>
T DistToSegment(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b) {
  Vec2<T> f = a;
  if (a != b) p.ProjEdge(f, a, b);
  return (p - f).Length();
}

// The island's edges bucketed in a uniform grid by their boxes widened by tol.
template <class T>
struct HoleGrid {
  DynamicArray<Edge<T>> edges;
  DynamicArray<int> start, list, fill;  // per cell: its edges
  DynamicArray<int> low;                // per edge: its first cell's column and row
  mutable DynamicArray<int> stamp;
  mutable int query = 0;
  Vec2<T> lo, hi;
  T cw = 1, ch = 1, icw = 1, ich = 1, tol = 0;
  int g = 1;

  // By the cells' reciprocal sizes: any rounding keeps the order, and so every box its cells.
  int CellX(T x) const { return Clamp((x - lo.x) * icw); }
  int CellY(T y) const { return Clamp((y - lo.y) * ich); }
  int Clamp(T f) const { return f >= 0 ? (f < T(g - 1) ? int(f) : g - 1) : 0; }

  bool Build(DynamicArray<Edge<T>>& from, T t) {
    tol = t;
    SwapArrayStore(edges, from);
    const int n = edges.count;
    if (n == 0) return true;
    lo = hi = edges.items[0].a;
    for (int k = 0; k < n; ++k) {
      const Vec2<T>& p = edges.items[k].a;
      lo = Vec2<T>(std::min(lo.x, p.x), std::min(lo.y, p.y));
      hi = Vec2<T>(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    g = std::clamp(int(std::sqrt(double(n) / 2)), 1, 1024);
    cw = (hi.x - lo.x) / T(g);
    ch = (hi.y - lo.y) / T(g);
    if (!(cw > 0)) cw = 1;
    if (!(ch > 0)) ch = 1;
    icw = 1 / cw;
    ich = 1 / ch;
    const int cells = g * g;
    if (!start.ReAlloc(cells + 1) || !stamp.ReAlloc(n) || !low.ReAlloc(2 * n)) return false;
    for (int c = 0; c <= cells; ++c) start.items[c] = 0;
    for (int k = 0; k < n; ++k) stamp.items[k] = 0;
    auto each = [&](int k, auto f) {
      const Edge<T>& e = edges.items[k];
      const int x0 = CellX(std::min(e.a.x, e.b.x) - tol), x1 = CellX(std::max(e.a.x, e.b.x) + tol);
      const int y0 = CellY(std::min(e.a.y, e.b.y) - tol), y1 = CellY(std::max(e.a.y, e.b.y) + tol);
      low.items[2 * k] = x0;
      low.items[2 * k + 1] = y0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) f(y * g + x);
    };
    for (int k = 0; k < n; ++k) each(k, [&](int c) { ++start.items[c + 1]; });
    for (int c = 0; c < cells; ++c) start.items[c + 1] += start.items[c];
    if (!list.ReAlloc(start.items[cells])) return false;
    if (!fill.ReAlloc(cells)) return false;
    for (int c = 0; c < cells; ++c) fill.items[c] = start.items[c];
    for (int k = 0; k < n; ++k) each(k, [&](int c) { list.items[fill.items[c]++] = k; });
    return true;
  }

  // Whether p lies within tol of an outline edge: such edges share p's cell.
  bool OnOutline(const Vec2<T>& p) const {
    const int c = CellY(p.y) * g + CellX(p.x);
    for (int i = start.items[c]; i < start.items[c + 1]; ++i) {
      const Edge<T>& e = edges.items[list.items[i]];
      if (e.loop == 0 && DistToSegment(p, e.a, e.b) <= tol) return true;
    }
    return false;
  }

  // Whether p, off the outline, lies inside it: the outline edges that the ray from p towards +x
  // passes, counted once each, half-open at their ends' levels.
  bool InsideOutline(const Vec2<T>& p) const {
    ++query;
    const int y = CellY(p.y);
    int crossings = 0;
    for (int x = CellX(p.x); x < g; ++x) {
      const int c = y * g + x;
      for (int i = start.items[c]; i < start.items[c + 1]; ++i) {
        const int k = list.items[i];
        const Edge<T>& e = edges.items[k];
        if (e.loop != 0 || stamp.items[k] == query) continue;
        stamp.items[k] = query;
        if ((e.a.y > p.y) == (e.b.y > p.y)) continue;
        const T at = e.a.x + (e.b.x - e.a.x) * (p.y - e.a.y) / (e.b.y - e.a.y);
        if (at > p.x) ++crossings;
      }
    }
    return crossings % 2 == 1;
  }
};

// Loop l's edges added to edges (each position read once: an edge ends where the next starts).
// False when a position is not finite.
template <class T, class I>
bool AddLoopEdges(DynamicArray<Edge<T>>& edges, const I& island, int l) {
  using View = IhIslandView<I>;
  const int n = View::VertCount(island, l), s = edges.count;
  if (!edges.ReAlloc(s + n)) return false;
  for (int v = 0; v < n; ++v) {
    const auto a = View::Pos2d(island, l, v);
    if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
    Edge<T>& e = edges.items[s + v];
    e.a = Vec2<T>(T(a.x), T(a.y));
    e.loop = l;
    if (v > 0) edges.items[s + v - 1].b = e.a;
  }
  if (n > 0) edges.items[s + n - 1].b = edges.items[s].a;
  return true;
}

// Twice the signed area of the loop of edges [s, e); around, where given, gets its length.
template <class T>
T EdgesTwiceArea(const DynamicArray<Edge<T>>& edges, int s, int e, T* around = nullptr) {
  T length = 0;
  if (around) *around = 0;
  if (s >= e) return 0;
  TwiceAreaSum2d<T> area{edges.items[s].a};
  for (int k = s; k < e; ++k) {
    area.Add(edges.items[k].a, edges.items[k].b);
    if (around) length += (edges.items[k].b - edges.items[k].a).Length();
  }
  if (around) *around = length;
  return area.sum;
}

// Whether the loop of edges [s, e) encloses something wider than tol.
template <class T>
bool EnclosesWide(const DynamicArray<Edge<T>>& edges, int s, int e, T tol) {
  T around = 0;
  const T area = EdgesTwiceArea(edges, s, e, &around);
  return std::fabs(area) > tol * around;
}

// Whether the loop of n edges winds once round the mean of its corners, every edge turning the same
// way about it by more than the rounding: its edges then lie in separate wedges about the point,
// and no two meet but at a shared corner. With tol above the rounding of its corners (as the
// tolerance of an island is), no pair of its edges crosses beyond tol either.
template <class T>
bool SimpleAboutMean(const Edge<T>* e, int n, const BBox2D<T>& box, T tol) {
  constexpr T eps = std::numeric_limits<T>::epsilon();
  const T far = std::max({std::fabs(box.min.x), std::fabs(box.max.x), std::fabs(box.min.y), std::fabs(box.max.y)});
  if (n < 3 || !(tol >= 16 * eps * far)) return false;
  T sx = 0, sy = 0;
  for (int k = 0; k < n; ++k) {
    sx += e[k].a.x;
    sy += e[k].a.y;
  }
  const Vec2<T> c(sx / T(n), sy / T(n));
  int sign = 0, around = 0;
  for (int k = 0; k < n; ++k) {
    const Vec2<T> a = e[k].a - c, b = e[k].b - c;
    const T l = a.x * b.y, r = a.y * b.x, det = l - r, sum = std::fabs(l) + std::fabs(r);
    // The sign of det is exact beyond this bound (the orientation test's own error bound, doubled),
    // while nothing underflows.
    if (!(sum >= std::numeric_limits<T>::min() / eps)) return false;
    const int s = det > 4 * eps * sum ? 1 : (-det > 4 * eps * sum ? -1 : 0);
    if (s == 0 || (sign != 0 && s != sign)) return false;
    sign = s;
    // Each turn about the point passes its level once to the right of it, upwards when the turning
    // is positive, downwards else.
    if (s > 0 ? (e[k].a.y <= c.y && e[k].b.y > c.y) : (e[k].a.y > c.y && e[k].b.y <= c.y)) ++around;
  }
  return around == 1;
}

// Whether the one hole (its edges in own, which the grid takes; the outline read from the island)
// surely passes: its box, widened, meets no outline edge's box, so it neither crosses nor touches
// the outline; it does not cross itself (a crossing pair shares a cell of any grid); and its first
// corner lies inside the outline (the ray's crossings counted as the full grid counts them). False
// says nothing.
template <class T, class I>
bool LoneHoleApart(const I& island, T tol, HoleGrid<T>& grid, DynamicArray<Edge<T>>& own) {
  using View = IhIslandView<I>;
  const int n = own.count, m = View::VertCount(island, 0);
  if (m < 3 || n < 3) return false;
  BBox2D<T> box;
  box.SetPntArray(&own.items[0].a, 1);
  for (int k = 0; k < n; ++k) box.AddPnt(own.items[k].a);
  const T room = 2 * tol;
  const Vec2<T> lo(box.min.x - room, box.min.y - room), hi(box.max.x + room, box.max.y + room);
  const Vec2<T> p = own.items[0].a;
  // Each outline corner read once, as bits: beyond the box's sides (an edge whose ends share one
  // lies clear of it, else their boxes meet), and above the first hole corner (an edge whose ends
  // differ there meets the ray's level).
  auto code = [&](const Vec2<T>& q) {
    return int(q.x < lo.x) | int(q.x > hi.x) << 1 | int(q.y < lo.y) << 2 | int(q.y > hi.y) << 3 | int(q.y > p.y) << 4;
  };
  auto at = [&](int v) {
    const auto q = View::Pos2d(island, 0, v);
    return Vec2<T>(T(q.x), T(q.y));
  };
  int crossings = 0;
  const Vec2<T> first = at(0);
  const int firstCode = code(first);
  Vec2<T> b = first;
  int cb = firstCode;
  for (int k = 0; k < m; ++k) {
    const Vec2<T> a = b;
    const int ca = cb;
    if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
    if (k + 1 < m) {
      b = at(k + 1);
      cb = code(b);
    } else {
      b = first;
      cb = firstCode;
    }
    if ((ca & cb & 15) == 0) return false;
    if (!((ca ^ cb) & 16)) continue;
    const T x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
    if (x > p.x) ++crossings;
  }
  if (crossings % 2 == 0) return false;
  if (SimpleAboutMean(own.items, n, box, tol)) return true;
  if (!grid.Build(own, tol)) return false;
  const int* low = grid.low.items;
  for (int c = 0; c < grid.g * grid.g; ++c) {
    const int cx = c % grid.g, cy = c / grid.g;
    for (int x = grid.start.items[c]; x < grid.start.items[c + 1]; ++x)
      for (int y = x + 1; y < grid.start.items[c + 1]; ++y) {
        const int i = grid.list.items[x], j = grid.list.items[y], d = j >= i ? j - i : j - i + n;
        if (d == 1 || d == n - 1) continue;
        // A pair of long edges shares many cells: it is tried in the first of them alone.
        if (std::max(low[2 * i], low[2 * j]) != cx || std::max(low[2 * i + 1], low[2 * j + 1]) != cy) continue;
        const Edge<T>&a = grid.edges.items[i], &b = grid.edges.items[j];
        if (CrossesBeyond(a.a, a.b, b.a, b.b, tol)) return false;
      }
  }
  return true;
}

// A point strictly inside the loop of edges [s, e) that take(p) accepts: from the middle of each
// edge in turn, inward by the loop's turning, halfway to the nearest edge of the loop there. For a
// loop whose corners and edge middles all lie on another loop, where they tell nothing.
template <class T, class F>
bool InsideProbe(const DynamicArray<Edge<T>>& E, int s, int e, T tol, F take) {
  const T area = EdgesTwiceArea(E, s, e);
  for (int k = s; k < e; ++k) {
    const Vec2<T> m = (E.items[k].a + E.items[k].b) * T(0.5), d = E.items[k].b - E.items[k].a;
    const T len = d.Length();
    if (!(len > tol)) continue;
    const Vec2<T> n = Vec2<T>(-d.y, d.x) * ((area > 0 ? T(1) : T(-1)) / len);
    T near = -1;
    for (int j = s; j < e; ++j) {
      if (j == k) continue;
      const Vec2<T> c = E.items[j].a - m, w = E.items[j].b - E.items[j].a;
      const T den = Cross2(n, w);
      if (den == 0) continue;
      const T u = Cross2(c, n) / den, at = Cross2(c, w) / den;
      if (u >= 0 && u <= 1 && at > -tol && (near < 0 || at < near)) near = std::max(at, T(0));
    }
    if (near > 2 * tol && take(m + n * (near / 2))) return true;
  }
  return false;
}

// What the sorting works in, kept per thread and type from call to call: fresh blocks for a large
// island at every call would be mapped and faulted in each time.
template <class T>
struct Scratch {
  DynamicArray<Edge<T>> edges;
  DynamicArray<int> loopStart;
  HoleGrid<T> grid, lone;
  DynamicArray<Edge<T>> loneEdges;
  DynamicArray<char> touches;
  std::vector<BBox<T>> boxes;
  std::vector<std::pair<int, int>> pairs;
  VectorArray<Vec2<T>, T> other;
};

}  // namespace ihholecheck_detail

// A hole corner within the tolerance of an outline edge: the edge (outline vertex at its start)
// and the parameter along it, 0 at the start vertex (a corner within the tolerance of it).
template <class T>
struct IhTouch {
  int hole, vert, edge;
  T t;
};

// Sorts the holes of the island (loops 1 on) at the tolerance tol: keep receives 1 for a hole to
// bridge, 0 for one inside another hole (or the same as an earlier one). touches, when given,
// receives every hole corner that touches an outline edge inside its ends, ordered by hole, corner
// and edge. False when some hole crosses the outline, another hole or itself, lies outside the
// outline, takes all of it, encloses nothing wider than tol, or has a position that is not finite.
template <class T, class I>
bool IhCheckHolesFnc(DynamicArray<char>& keep, const I& island, T tol, DynamicArray<IhTouch<T>>* touchList = nullptr) {
  using namespace ihholecheck_detail;
  using View = IhIslandView<I>;
  const int loops = View::LoopCount(island), H = loops - 1;
  if (!keep.ReAlloc(H > 0 ? H : 0)) return false;
  if (touchList) touchList->count = 0;
  for (int h = 0; h < H; ++h) keep.items[h] = 1;
  if (H <= 0) return true;
  static thread_local Scratch<T> scratch;
  DynamicArray<Edge<T>>& edges = scratch.edges;
  DynamicArray<int>& loopStart = scratch.loopStart;
  // One hole standing clear of the outline, as most are, needs neither the outline's edges nor
  // their grid.
  if (H == 1) {
    DynamicArray<Edge<T>>& own = scratch.loneEdges;
    own.count = 0;
    if (!AddLoopEdges(own, island, 1) || !EnclosesWide(own, 0, own.count, tol)) return false;
    if (LoneHoleApart(island, tol, scratch.lone, own)) return true;
  }
  edges.count = 0;
  if (!loopStart.ReAlloc(loops + 1)) return false;
  int total = 0;
  for (int l = 0; l < loops; ++l) total += View::VertCount(island, l);
  if (!edges.ReAllocMem(total)) return false;
  loopStart.items[0] = 0;
  for (int l = 0; l < loops; ++l) {
    if (!AddLoopEdges(edges, island, l)) return false;
    loopStart.items[l + 1] = edges.count;
  }
  // A hole that encloses nothing wider than the tolerance is no hole.
  for (int h = 0; h < H; ++h)
    if (!EnclosesWide(edges, loopStart.items[h + 1], loopStart.items[h + 2], tol)) return false;
  HoleGrid<T>& grid = scratch.grid;
  grid.query = 0;
  if (!grid.Build(edges, tol)) return false;
  const DynamicArray<Edge<T>>& E = grid.edges;
  // Crossings, and the holes that come within tol of the outline.
  DynamicArray<char>& touches = scratch.touches;
  if (!touches.ReAlloc(H)) return false;
  for (int h = 0; h < H; ++h) touches.items[h] = 0;
  auto adjacent = [&](int i, int j) {
    const int l = E.items[i].loop;
    if (E.items[j].loop != l) return false;
    const int s = loopStart.items[l], n = loopStart.items[l + 1] - s;
    const int d = ((j - i) % n + n) % n;
    return d == 1 || d == n - 1 || n <= 2;
  };
  for (int c = 0; c < grid.g * grid.g; ++c) {
    // A cell lists its edges in loop order, the outline's first: two of those make no pair.
    const int end = grid.start.items[c + 1];
    int firstHole = grid.start.items[c];
    while (firstHole < end && E.items[grid.list.items[firstHole]].loop == 0) ++firstHole;
    for (int x = grid.start.items[c]; x < end; ++x)
      for (int y = std::max(x + 1, firstHole); y < end; ++y) {
        int i = grid.list.items[x], j = grid.list.items[y];
        const Edge<T>&a = E.items[i], &b = E.items[j];
        if (a.loop == 0 && b.loop == 0) continue;
        if (adjacent(i, j)) continue;
        if (CrossesBeyond(a.a, a.b, b.a, b.b, tol)) return false;
        if (a.loop == 0 || b.loop == 0) {
          const int oi = a.loop == 0 ? i : j, hi = a.loop == 0 ? j : i;
          const Edge<T>&o = E.items[oi], &h = E.items[hi];
          // Either way: a hole corner on the outline, or an outline corner on a hole edge.
          if (DistToSegment(h.b, o.a, o.b) <= tol || DistToSegment(o.a, h.a, h.b) <= tol ||
              DistToSegment(o.b, h.a, h.b) <= tol)
            touches.items[h.loop - 1] = 1;
          if (!(DistToSegment(h.a, o.a, o.b) <= tol)) continue;
          touches.items[h.loop - 1] = 1;
          const Vec2<T> ab = o.b - o.a;
          // At the edge's end: the touch of the next edge's start.
          if (!touchList || !((h.a - o.b).Length() > tol)) continue;
          const T t = (h.a - o.a).Length() > tol ? (h.a - o.a).Dot(ab) / ab.Dot(ab) : T(0);
          if (t >= 0 && t < 1) touchList->Add(IhTouch<T>{h.loop - 1, hi - loopStart.items[h.loop], oi, t}, 16);
        }
      }
  }
  if (touchList) {
    IhTouch<T>* tl = touchList->items;
    std::sort(tl, tl + touchList->count, [](const IhTouch<T>& x, const IhTouch<T>& y) {
      return x.hole != y.hole ? x.hole < y.hole : (x.vert != y.vert ? x.vert < y.vert : x.edge < y.edge);
    });
    // A pair met in several cells is listed once.
    int w = 0;
    for (int k = 0; k < touchList->count; ++k)
      if (w == 0 || tl[w - 1].hole != tl[k].hole || tl[w - 1].vert != tl[k].vert || tl[w - 1].edge != tl[k].edge)
        tl[w++] = tl[k];
    touchList->count = w;
  }
  // Inside the outline: a hole apart from it by one of its corners, a touching one by every corner
  // and every edge's middle that lies off the outline (it may pass the outline at corners only).
  for (int h = 0; h < H; ++h) {
    const int s = loopStart.items[h + 1], e = loopStart.items[h + 2];
    bool probed = false;
    for (int k = s; k < e; ++k)
      for (const Vec2<T>& p : {E.items[k].a, (E.items[k].a + E.items[k].b) * T(0.5)}) {
        if (probed && !touches.items[h]) break;
        if (grid.OnOutline(p)) continue;
        if (!grid.InsideOutline(p)) return false;
        probed = true;
      }
    if (probed) continue;
    // Along the outline all round: a point inside the hole tells. A hole that takes all of the
    // outline (the same loop) leaves no face.
    bool inside = false;
    if (!InsideProbe(E, s, e, tol, [&](const Vec2<T>& p) {
          if (grid.OnOutline(p)) return false;
          inside = grid.InsideOutline(p);
          return true;
        }) ||
        !inside)
      return false;
    T around = 0;
    const T hole = EdgesTwiceArea(E, s, e), outline = EdgesTwiceArea(E, 0, loopStart.items[1], &around);
    if (!(std::fabs(outline) - std::fabs(hole) > tol * around)) return false;
  }
  // Holes against holes whose boxes meet: a hole with corners or edge middles both inside and
  // outside another crosses it (at corners, or it would have crossed an edge); one with some inside
  // and none outside lies in it; one with all on the other's boundary is the same hole when the
  // other lies all on its boundary too, and else lies where a point inside it lies.
  std::vector<BBox<T>>& boxes = scratch.boxes;
  boxes.resize(static_cast<size_t>(H));
  for (int h = 0; h < H; ++h) {
    const int s = loopStart.items[h + 1], e = loopStart.items[h + 2];
    BBox<T>& b = boxes[size_t(h)];
    for (int k = s; k < e; ++k) {
      const Vec3<T> p(E.items[k].a.x, E.items[k].a.y, 0);
      if (k == s)
        b.Set2Pnt(p, p);
      else
        b.AddPnt(p);
    }
  }
  std::vector<std::pair<int, int>>& pairs = scratch.pairs;
  CalcBoxOverlapPairs(
      H, [&](int i) -> const BBox<T>& { return boxes[size_t(i)]; }, H,
      [&](int k) -> const BBox<T>& { return boxes[size_t(k)]; }, true, tol, pairs);
  // 1 inside, 0 outside, -1 on the other's boundary all round, -2 both inside and outside.
  VectorArray<Vec2<T>, T>& other = scratch.other;
  auto lies = [&](int h, int o) {
    const int s = loopStart.items[h + 1], e = loopStart.items[h + 2];
    const int os = loopStart.items[o + 1], oe = loopStart.items[o + 2];
    other.count = 0;
    for (int k = os; k < oe; ++k) other.Add(E.items[k].a, oe - os);
    bool in = false, out = false;
    for (int k = s; k < e && !(in && out); ++k)
      for (const Vec2<T>& p : {E.items[k].a, (E.items[k].a + E.items[k].b) * T(0.5)}) {
        const e_BoundEdge at = IsPntInPolygonFnc(p, other, tol);
        in = in || at == e_BoundEdgeInside;
        out = out || at == e_BoundEdgeOutside;
      }
    return in && out ? -2 : (in ? 1 : (out ? 0 : -1));
  };
  // One along the other's boundary all round, the other not along its: a point inside it tells.
  auto liesBy = [&](int h, int o) {
    const int os = loopStart.items[o + 1], oe = loopStart.items[o + 2];
    other.count = 0;
    for (int k = os; k < oe; ++k) other.Add(E.items[k].a, oe - os);
    e_BoundEdge at = e_BoundEdgeOn;
    InsideProbe(E, loopStart.items[h + 1], loopStart.items[h + 2], tol, [&](const Vec2<T>& p) {
      at = IsPntInPolygonFnc(p, other, tol);
      return at != e_BoundEdgeOn;
    });
    return at == e_BoundEdgeInside ? 1 : (at == e_BoundEdgeOutside ? 0 : -1);
  };
  for (const auto& [i, k] : pairs) {
    int ik = lies(i, k), ki = lies(k, i);
    if (ik == -1 && ki == 0) ik = liesBy(i, k);
    if (ki == -1 && ik == 0) ki = liesBy(k, i);
    if (ik == -2 || ki == -2) return false;
    if (ik == 1) keep.items[i] = 0;
    if (ki == 1) keep.items[k] = 0;
    // The same hole twice: the later one goes.
    if (ik == -1 && ki == -1) keep.items[std::max(i, k)] = 0;
  }
  return true;
}
