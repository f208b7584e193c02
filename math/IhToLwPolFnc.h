#pragma once
// Hole bridging: an island (an outline with holes) becomes one point loop for the host, which has
// no holes. Every hole is joined by a bridge edge to the outline or to a hole already joined; the
// loop runs around the outline, enters each hole along its bridge, goes around it and comes back
// along the same bridge. JoinIslandsFnc splices loops that already share a point.
//
// The algorithm reads an island through IhIslandView<I>: its loops (outline 0, hole k at k + 1),
// their vertex counts, each vertex's point id and plane position (all loops in one plane frame),
// and the final turning of the result to face the island's normal.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "math/BBox.h"
#include "math/Polygon2D.h"
#include "math/Vec.h"
#include "math/IntervalArr.h"
#include "mesh/AlignPolNorm.h"
#include "nurbs/Points.h"

// How the algorithm reaches an island: by default through the island's own members
// LoopCount(), VertCount(loop), PntId(loop, vert), Pos2d(loop, vert), Prepare(), AlignLoop(out).
template <class I>
struct IhIslandView {
  static int LoopCount(const I& s) { return s.LoopCount(); }
  static int VertCount(const I& s, int l) { return s.VertCount(l); }
  static int PntId(const I& s, int l, int v) { return s.PntId(l, v); }
  static auto Pos2d(const I& s, int l, int v) { return s.Pos2d(l, v); }
  static void Prepare(I& s) { s.Prepare(); }
  static void AlignLoop(const I& s, DynamicArray<int>& out) { s.AlignLoop(out); }
};

// A surface's polygon island: point references cut into loops, plane positions from its
// per-thread buffer (filled once by Prepare), its normal from its outline.
template <>
struct IhIslandView<PolygonIsland<double>> {
  using I = PolygonIsland<double>;
  static int LoopCount(const I& s) { return s.IhCount(); }
  static int VertCount(const I& s, int l) { return s.EdgCount(l); }
  static int PntId(const I& s, int l, int v) { return s.cps.items[s.loops.items[l].start + v].pntId; }
  static Vec2<double> Pos2d(const I& s, int l, int v) { return s.IhPos2d(l, v); }
  static void Prepare(I& s) { s.AllocPolPnt2dBuff(); }
  static void AlignLoop(const I& s, DynamicArray<int>& out) {
    Vec3<double> n;
    s.CalcSurfNorm(n);
    AlignPolNormFnc(*s.pnts, out, n);
  }
};

// A vertex of an island: its loop and its position in the loop.
struct IhPntI {
  int32_t loop = 0;
  int32_t vert = 0;
};

// The bridge of one hole (record j belongs to loop j + 1).
template <class T>
struct HConnect {
  static constexpr int32_t kChecked = 1;    // seen in the current nearest-hole search
  static constexpr int32_t kProcessed = 2;  // bridges sought from its vertices; its own is final
  static constexpr int32_t kWalkedOnce = 4;
  static constexpr int32_t kWalkedTwice = 8;
  static constexpr T kNoBridge = std::numeric_limits<T>::max();

  int32_t flags = 0;
  int32_t loopA = -1;
  int32_t vertA = -1;
  int32_t loopB = -1;
  int32_t vertB = -1;
  Vec2<T> centre;
  T radius = 0;
  T radiusSq = 0;
  T length = kNoBridge;

  bool HasBridge() const { return length != kNoBridge; }

  // Some bridge starts or ends at the point id.
  template <class I>
  static bool IsConnectedPnt(const DynamicArray<HConnect>& connects, int id, const I& island) {
    for (int j = 0; j < connects.count; ++j) {
      const HConnect& c = connects.items[j];
      if (!c.HasBridge()) continue;
      if (IhIslandView<I>::PntId(island, c.loopA, c.vertA) == id || IhIslandView<I>::PntId(island, c.loopB, c.vertB) == id) return true;
    }
    return false;
  }

  // The unchecked hole whose circle lies nearest to p and that could still take a bridge from p;
  // loop `excluded` (0 excludes nothing) and processed bridged holes are skipped. -1 when none.
  static int FindNearestUncheckedHoleBB(const DynamicArray<HConnect>& connects, int excluded, const Vec2<T>& p) {
    int best = -1;
    T bestD = 0;
    for (int j = 0; j < connects.count; ++j) {
      const HConnect& c = connects.items[j];
      if (j + 1 == excluded || (c.flags & kChecked)) continue;
      if ((c.flags & kProcessed) && c.HasBridge()) continue;
      T d = (p - c.centre).Length() - c.radius;
      if (c.HasBridge() && !(d < c.length)) continue;
      if (best < 0 || d < bestD) {
        best = j;
        bestD = d;
      }
    }
    return best;
  }

  // The next bridge to take from pos: the one whose current side follows pos soonest in its loop.
  template <class I>
  static int FindNext(const DynamicArray<HConnect>& connects, IhPntI pos, const I& island) {
    int best = -1, bestKey = 0;
    int n = IhIslandView<I>::VertCount(island, pos.loop);
    for (int j = 0; j < connects.count; ++j) {
      const HConnect& c = connects.items[j];
      if (!c.HasBridge() || (c.flags & kWalkedTwice)) continue;
      bool sideB = (c.flags & kWalkedOnce) != 0;
      if ((sideB ? c.loopB : c.loopA) != pos.loop) continue;
      int key = (((sideB ? c.vertB : c.vertA) - pos.vert - 1) % n + n) % n;
      if (best < 0 || key < bestKey) {
        best = j;
        bestKey = key;
      }
    }
    return best;
  }

  // The hole touches the loop it is joined to: both ends are one point.
  template <class I>
  bool IsSingular(const I& island) const {
    return IhIslandView<I>::PntId(island, loopA, vertA) == IhIslandView<I>::PntId(island, loopB, vertB);
  }
};

// The island view of a mesh polygon with holes: the outline's and the holes' planar forms (holes
// built in the outline's frame); a vertex's point id is the entry of its loop's index list.
template <class T, class P>
struct Pol2DIHWrap {
  const P* pnts = nullptr;
  const Polygon2D<P, T>* outline = nullptr;
  const Container<Polygon2D<P, T>>* holes = nullptr;
  Vec3<T> norm;

  const Polygon2D<P, T>& Loop(int l) const { return l == 0 ? *outline : *holes->items[l - 1]; }
  int LoopCount() const { return 1 + (holes ? holes->count : 0); }
  int VertCount(int l) const { return Loop(l).count; }
  int PntId(int l, int v) const { return Loop(l).indices->items[v]; }
  Vec2<T> Pos2d(int l, int v) const { return Loop(l).items[v]; }
  void Prepare() {}
  void AlignLoop(DynamicArray<int>& out) const { AlignPolNormFnc(*pnts, out, norm); }
};

namespace ihtolwpol_detail {

// False only when p lies farther than m from the box of s-e on some axis: then it also lies
// farther than m from the segment, so the exact tests can be skipped.
template <class T>
bool NearBox(const Vec2<T>& p, const Vec2<T>& s, const Vec2<T>& e, T m) {
  return !(p.x > std::max(s.x, e.x) + m || p.x < std::min(s.x, e.x) - m || p.y > std::max(s.y, e.y) + m ||
           p.y < std::min(s.y, e.y) - m);
}

// False only when the boxes of the segments ab and cd lie more than m apart.
template <class T>
bool BoxesNear(const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c, const Vec2<T>& d, T m) {
  return !(std::min(a.x, b.x) > std::max(c.x, d.x) + m || std::min(c.x, d.x) > std::max(a.x, b.x) + m ||
           std::min(a.y, b.y) > std::max(c.y, d.y) + m || std::min(c.y, d.y) > std::max(a.y, b.y) + m);
}

// A crossing reported by IntEdges lies within tol of both segments, so their boxes lie within
// 2 tol; the margin is widened by rounding room so that no reported crossing is skipped.
template <class T>
T CrossMargin(const Vec2<T>& a, const Vec2<T>& b, T tol) {
  T scale = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), T(1)});
  return 2 * tol + scale * T(1e-6);
}

// Whether the island edge s-e (points i0, i1) blocks the candidate bridge pa (idA) - pb (idB) of
// length len. An edge farther than len from either end cannot reach the segment, and one whose
// box lies apart from the segment's cannot cross it.
template <class T>
bool EdgeBlocks(const Vec2<T>& pa, const Vec2<T>& pb, T len, T tol, T margin, const Vec2<T>& s, const Vec2<T>& e,
                int i0, int i1, int idA, int idB) {
  if (!BoxesNear(pa, pb, s, e, margin) || !NearBox(pa, s, e, len) || !NearBox(pb, s, e, len)) return false;
  if (i0 == idA || i0 == idB || i1 == idA || i1 == idB) return false;
  Vec2<T> fa = s, fb = s;
  if (s != e) {
    pa.ProjEdge(fa, s, e);
    pb.ProjEdge(fb, s, e);
  }
  if ((fa - pa).Length() > len || (fb - pb).Length() > len) return false;
  return Vec2<T>::IntEdges(pa, pb, s, e, tol);
}

template <class T, class I>
bool BridgeBlocks(const I& island, const DynamicArray<HConnect<T>>& connects, const Vec2<T>& pa, const Vec2<T>& pb,
                  T tol, T margin) {
  for (int j = 0; j < connects.count; ++j) {
    const HConnect<T>& c = connects.items[j];
    if (!c.HasBridge()) continue;
    Vec2<T> ca = IhIslandView<I>::Pos2d(island, c.loopA, c.vertA), cb = IhIslandView<I>::Pos2d(island, c.loopB, c.vertB);
    if (BoxesNear(pa, pb, ca, cb, margin) && Vec2<T>::IntEdges(pa, pb, ca, cb, tol)) return true;
  }
  return false;
}

// The island's edges bucketed in a uniform grid over their common box, so that a candidate
// bridge meets only the edges whose boxes lie near its own. Whether some edge blocks does not
// depend on the order in which edges are asked.
template <class T>
struct EdgeGrid {
  struct Edge {
    Vec2<T> s, e;
    int i0, i1;
  };
  DynamicArray<Edge> edges;
  DynamicArray<int> cellStart;  // g * g + 1 offsets into cellEdges
  DynamicArray<int> cellEdges;
  mutable DynamicArray<int> seen;  // per edge, the query that last visited it
  mutable int query = 0;
  Vec2<T> lo, hi;
  T cw = 1, ch = 1;
  int g = 1;

  template <class I>
  void Build(const I& island) {
    int total = 0;
    for (int l = 0; l < IhIslandView<I>::LoopCount(island); ++l) total += IhIslandView<I>::VertCount(island, l);
    edges.ReAllocMem(total);
    for (int l = 0; l < IhIslandView<I>::LoopCount(island); ++l) {
      int n = IhIslandView<I>::VertCount(island, l);
      for (int v = 0; v < n; ++v) {
        int w = (v + 1) % n;
        edges.Add(Edge{IhIslandView<I>::Pos2d(island, l, v), IhIslandView<I>::Pos2d(island, l, w),
                       IhIslandView<I>::PntId(island, l, v), IhIslandView<I>::PntId(island, l, w)},
                  total);
      }
    }
    if (edges.count == 0) return;
    lo = hi = edges.items[0].s;
    for (int k = 0; k < edges.count; ++k)
      for (const Vec2<T>& p : {edges.items[k].s, edges.items[k].e}) {
        lo = Vec2<T>(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vec2<T>(std::max(hi.x, p.x), std::max(hi.y, p.y));
      }
    g = std::clamp(int(std::sqrt(double(edges.count))), 1, 1024);
    cw = (hi.x - lo.x) / T(g);
    ch = (hi.y - lo.y) / T(g);
    cellStart.ReAllocMem(g * g + 1);
    cellStart.ReAlloc(g * g + 1);
    for (int c = 0; c <= g * g; ++c) cellStart.items[c] = 0;
    // Two passes over the edges' cell ranges: count, then place (a counting sort).
    for (int k = 0; k < edges.count; ++k) {
      int x0, x1, y0, y1;
      CellRange(edges.items[k].s, edges.items[k].e, 0, x0, x1, y0, y1);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ++cellStart.items[y * g + x + 1];
    }
    for (int c = 0; c < g * g; ++c) cellStart.items[c + 1] += cellStart.items[c];
    DynamicArray<int> cursor;
    cursor.AddArray(cellStart);
    cellEdges.ReAllocMem(cellStart.items[g * g]);
    cellEdges.ReAlloc(cellStart.items[g * g]);
    for (int k = 0; k < edges.count; ++k) {
      int x0, x1, y0, y1;
      CellRange(edges.items[k].s, edges.items[k].e, 0, x0, x1, y0, y1);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cellEdges.items[cursor.items[y * g + x]++] = k;
    }
    seen.ReAllocMem(edges.count);
    seen.ReAlloc(edges.count);
    for (int k = 0; k < edges.count; ++k) seen.items[k] = -1;
  }

  int Cell(T v, T start, T size) const {
    if (!(size > 0)) return 0;
    double c = std::floor(double((v - start) / size));
    return int(std::clamp(c, 0.0, double(g - 1)));
  }

  void CellRange(const Vec2<T>& a, const Vec2<T>& b, T m, int& x0, int& x1, int& y0, int& y1) const {
    x0 = Cell(std::min(a.x, b.x) - m, lo.x, cw);
    x1 = Cell(std::max(a.x, b.x) + m, lo.x, cw);
    y0 = Cell(std::min(a.y, b.y) - m, lo.y, ch);
    y1 = Cell(std::max(a.y, b.y) + m, lo.y, ch);
  }

  bool Blocks(const Vec2<T>& pa, const Vec2<T>& pb, int idA, int idB, T len, T tol, T margin) const {
    if (edges.count == 0) return false;
    ++query;
    int x0, x1, y0, y1;
    CellRange(pa, pb, margin, x0, x1, y0, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        int c = y * g + x;
        for (int q = cellStart.items[c]; q < cellStart.items[c + 1]; ++q) {
          int k = cellEdges.items[q];
          if (seen.items[k] == query) continue;
          seen.items[k] = query;
          const Edge& ed = edges.items[k];
          if (EdgeBlocks(pa, pb, len, tol, margin, ed.s, ed.e, ed.i0, ed.i1, idA, idB)) return true;
        }
      }
    return false;
  }
};

}  // namespace ihtolwpol_detail

// The candidate bridge pa (point idA) - pb (point idB) of length len crosses an island edge that
// does not end in idA or idB, or an existing bridge.
template <class T, class I>
bool IhToLwPol_IsEdgeABIntersectPolFnc(const I& island, const DynamicArray<HConnect<T>>& connects, int idA, int idB,
                                       const Vec2<T>& pa, const Vec2<T>& pb, T len, T tol) {
  T margin = ihtolwpol_detail::CrossMargin(pa, pb, tol);
  for (int l = 0; l < IhIslandView<I>::LoopCount(island); ++l) {
    int n = IhIslandView<I>::VertCount(island, l);
    for (int v = 0; v < n; ++v) {
      int w = (v + 1) % n;
      if (ihtolwpol_detail::EdgeBlocks(pa, pb, len, tol, margin, IhIslandView<I>::Pos2d(island, l, v),
                                       IhIslandView<I>::Pos2d(island, l, w), IhIslandView<I>::PntId(island, l, v),
                                       IhIslandView<I>::PntId(island, l, w), idA, idB))
        return true;
    }
  }
  return ihtolwpol_detail::BridgeBlocks(island, connects, pa, pb, tol, margin);
}

namespace ihtolwpol_detail {

template <class T>
struct HoleByDist {
  T d;
  int j;
};

// Seeks a bridge for every free vertex of loop `from` to the nearest hole that takes it. The
// holes are tried in the order that repeated FindNearestUncheckedHoleBB calls give (distance to
// the hole's circle, then index): nothing those calls read changes until a bridge is recorded,
// which ends the search, so one sorted list per vertex serves them all.
template <class T, class I>
void BridgeFromLoop(DynamicArray<HConnect<T>>& connects, const I& island, const EdgeGrid<T>& grid, int from, T tol) {
  using HC = HConnect<T>;
  DynamicArray<HoleByDist<T>> order;
  order.ReAllocMem(connects.count);
  int nv = IhIslandView<I>::VertCount(island, from);
  for (int e = 0; e < nv; ++e) {
    int f = IhIslandView<I>::PntId(island, from, e);
    if (HC::IsConnectedPnt(connects, f, island)) continue;
    Vec2<T> P = IhIslandView<I>::Pos2d(island, from, e);
    order.count = 0;
    for (int j = 0; j < connects.count; ++j) {
      HC& c = connects.items[j];
      c.flags &= ~HC::kChecked;
      if (j + 1 == from || ((c.flags & HC::kProcessed) && c.HasBridge())) continue;
      T d = (P - c.centre).Length() - c.radius;
      if (c.HasBridge() && !(d < c.length)) continue;
      order.Add(HoleByDist<T>{d, j}, connects.count);
    }
    std::sort(order.items, order.items + order.count,
              [](const HoleByDist<T>& a, const HoleByDist<T>& b) { return a.d < b.d || (a.d == b.d && a.j < b.j); });
    for (int k = 0; k < order.count; ++k) {
      int h = order.items[k].j;
      HC& rec = connects.items[h];
      rec.flags |= HC::kChecked;
      int hl = h + 1, hn = IhIslandView<I>::VertCount(island, hl);
      int o = -1;
      T d = 0;
      for (int v = 0; v < hn; ++v) {
        T dv = (IhIslandView<I>::Pos2d(island, hl, v) - P).Length();
        if (o < 0 || dv < d) {
          o = v;
          d = dv;
        }
      }
      if (o < 0) continue;
      if (rec.HasBridge() && !(d < rec.length)) continue;
      int u = IhIslandView<I>::PntId(island, hl, o);
      if (HC::IsConnectedPnt(connects, u, island)) continue;
      // The same question as IhToLwPol_IsEdgeABIntersectPolFnc, with the edges taken from the grid.
      Vec2<T> Q = IhIslandView<I>::Pos2d(island, hl, o);
      T margin = CrossMargin(P, Q, tol);
      if (grid.Blocks(P, Q, f, u, d, tol, margin) || BridgeBlocks(island, connects, P, Q, tol, margin)) continue;
      rec.length = d;
      rec.loopA = from;
      rec.vertA = e;
      rec.loopB = hl;
      rec.vertB = o;
      break;
    }
  }
}

}  // namespace ihtolwpol_detail

// One loop of point ids that covers the island. False when some hole has no bridge; out then
// holds a partial loop and must not be used. out is expected empty on entry.
template <class T, class I>
bool IhToLwPolFnc(DynamicArray<int>& out, DynamicArray<HConnect<T>>& connects, I& island, T tol) {
  using HC = HConnect<T>;
  int H = IhIslandView<I>::LoopCount(island) - 1;
  IhIslandView<I>::Prepare(island);
  if (H <= 0) {
    for (int v = 0; v < IhIslandView<I>::VertCount(island, 0); ++v) out.Add(IhIslandView<I>::PntId(island, 0, v), IhIslandView<I>::VertCount(island, 0));
    return true;
  }
  connects.count = 0;
  connects.ReAllocMem(H);
  connects.ReAlloc(H);
  for (int j = 0; j < H; ++j) {
    HC& c = connects.items[j];
    c = HC();
    BBox2D<T> b;
    int n = IhIslandView<I>::VertCount(island, j + 1);
    for (int v = 0; v < n; ++v) {
      if (v == 0)
        b.Set2Pnt(IhIslandView<I>::Pos2d(island, j + 1, 0), IhIslandView<I>::Pos2d(island, j + 1, 0));
      else
        b.AddPnt(IhIslandView<I>::Pos2d(island, j + 1, v));
    }
    c.centre = Vec2<T>((b.min.x + b.max.x) * T(0.5), (b.min.y + b.max.y) * T(0.5));
    c.radiusSq = (c.centre - b.min).LengthSq();
    c.radius = std::sqrt(c.radiusSq);
  }
  ihtolwpol_detail::EdgeGrid<T> grid;
  grid.Build(island);
  ihtolwpol_detail::BridgeFromLoop(connects, island, grid, 0, tol);
  for (int round = 0; round < H; ++round) {
    int k = -1;
    for (int j = 0; j < H && k < 0; ++j)
      if (connects.items[j].HasBridge() && !(connects.items[j].flags & HC::kProcessed)) k = j;
    if (k < 0) break;
    connects.items[k].flags |= HC::kProcessed;
    ihtolwpol_detail::BridgeFromLoop(connects, island, grid, k + 1, tol);
  }
  int total = 2 * H;
  for (int l = 0; l <= H; ++l) total += IhIslandView<I>::VertCount(island, l);
  out.ReAllocMem(out.count + total);

  IhPntI pos;
  bool walkedOnce = false;
  for (int step = 0; step < 2 * H; ++step) {
    int r = HC::FindNext(connects, pos, island);
    if (r < 0) return false;
    HC& c = connects.items[r];
    int end;
    IhPntI next;
    if (!(c.flags & HC::kWalkedOnce)) {
      end = c.vertA;
      next = IhPntI{c.loopB, c.vertB};
      c.flags |= HC::kWalkedOnce;
    } else {
      end = c.vertB;
      next = IhPntI{c.loopA, c.vertA};
      c.flags |= HC::kWalkedTwice;
    }
    bool walk = true;
    if (pos.loop == 0 && pos.vert == end) {
      if (walkedOnce)
        walk = false;
      else
        walkedOnce = true;
    }
    if (walk) {
      int n = IhIslandView<I>::VertCount(island, pos.loop);
      int m = pos.vert;
      do {
        out.Add(IhIslandView<I>::PntId(island, pos.loop, m), 16);
        m = (m + 1) % n;
      } while (m != end);
      if (!c.IsSingular(island)) out.Add(IhIslandView<I>::PntId(island, pos.loop, end), 16);
    }
    pos = next;
  }
  int n0 = IhIslandView<I>::VertCount(island, 0);
  for (int k = pos.vert; k < n0; ++k) {
    int id = IhIslandView<I>::PntId(island, 0, k);
    if (out.count > 0 && id == out.items[0]) break;
    out.Add(id, 16);
  }
  IhIslandView<I>::AlignLoop(island, out);
  return true;
}

// Splices loop into out at the first point they share: the loop, rotated to start there, is
// inserted before that point's first place in out. No shared point leaves out unchanged; an
// empty out takes the loop as it is.
template <class L>
void JoinIslandsFnc(DynamicArray<int>& out, const L& loop) {
  int n = loop.Count();
  if (out.count == 0) {
    for (int j = 0; j < n; ++j) out.Add(loop[j], n);
    return;
  }
  if (n < 1) return;
  for (int j = 0; j < n; ++j) {
    int k = -1;
    for (int i = 0; i < out.count && k < 0; ++i)
      if (out.items[i] == loop[j]) k = i;
    if (k < 0) continue;
    DynamicArray<int> joined;
    joined.ReAllocMem(out.count + n);
    for (int i = 0; i < k; ++i) joined.Add(out.items[i], 1);
    for (int i = 0; i < n; ++i) joined.Add(loop[(j + i) % n], 1);
    for (int i = k; i < out.count; ++i) joined.Add(out.items[i], 1);
    out = joined;
    return;
  }
}

extern template bool IhToLwPolFnc<double, PolygonIsland<double>>(DynamicArray<int>&, DynamicArray<HConnect<double>>&,
                                                                 PolygonIsland<double>&, double);
extern template bool IhToLwPolFnc<double, Pol2DIHWrap<double, Points<double>>>(
    DynamicArray<int>&, DynamicArray<HConnect<double>>&, Pol2DIHWrap<double, Points<double>>&, double);
extern template bool IhToLwPolFnc<float, Pol2DIHWrap<float, VectorArray<Vec3<float>, float>>>(
    DynamicArray<int>&, DynamicArray<HConnect<float>>&, Pol2DIHWrap<float, VectorArray<Vec3<float>, float>>&, float);
