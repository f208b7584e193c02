#pragma once
// Hole bridging: an island (an outline with holes) becomes one point loop for the host, which has
// no holes. Every hole is joined by a bridge edge to the outline or to a hole already joined; the
// loop runs around the outline, enters each hole along its bridge, goes around it and comes back
// along the same bridge. The island is read through IhIslandView<I>.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/containers/DynamicArray.h"
#include "geometry/IhIslandView.h"
#include "geometry/Points.h"
#include "math/Angles.h"
#include "math/BBox.h"
#include "math/Vec.h"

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
  // Processed and bridged: no search offers the hole again.
  bool IsFinal() const { return (flags & kProcessed) && HasBridge(); }

  // Some bridge starts or ends at the point id.
  template <class I>
  static bool IsConnectedPnt(const DynamicArray<HConnect>& connects, int id, const I& island) {
    for (int j = 0; j < connects.count; ++j) {
      const HConnect& c = connects.items[j];
      if (!c.HasBridge()) continue;
      if (IhIslandView<I>::PntId(island, c.loopA, c.vertA) == id ||
          IhIslandView<I>::PntId(island, c.loopB, c.vertB) == id)
        return true;
    }
    return false;
  }

  // The unchecked hole whose circle lies nearest to p and that could still take a bridge from p;
  // loop `excluded` (0 excludes nothing) and processed bridged holes are skipped. -1 when none.
  static int FindNearestUncheckedHoleBB(const DynamicArray<HConnect>& connects, int excluded,
                                        const Vec2<T>& p) {
    int best = -1;
    T bestD = 0;
    for (int j = 0; j < connects.count; ++j) {
      const HConnect& c = connects.items[j];
      if (j + 1 == excluded || (c.flags & kChecked)) continue;
      if (c.IsFinal()) continue;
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

// The cell of v among n cells of the given size from start, clamped; NaN lands in the first cell
// instead of reaching an int, where it would be undefined.
template <class T>
int GridCell(T v, T start, T size, int n) {
  if (!(size > 0)) return 0;
  const double c = std::floor(double((v - start) / size));
  if (!(c >= 0)) return 0;
  return int(std::min(c, double(n - 1)));
}

// A candidate bridge pa (point idA) - pb (point idB) of length len, with what every edge test
// needs of it computed once. bound is at least every coordinate's magnitude in the island.
template <class T>
struct Cand {
  Vec2<T> pa, pb, ab;
  T len, tol, margin;
  T epsB;   // eps times the bound: the scale of a coordinate's rounding
  T off;    // tol and rounding room
  T abLen;  // |ab|
  T room;   // off scaled by |ab|
  bool sure;  // tol is wide enough against rounding for SurelyCrosses to ever answer
  int idA, idB;
  Cand(const Vec2<T>& a, const Vec2<T>& b, int ia, int ib, T l, T t, T bound)
      : pa(a),
        pb(b),
        ab(b - a),
        len(l),
        tol(t),
        margin(CrossMargin(a, b, t)),
        epsB(std::numeric_limits<T>::epsilon() * std::max(bound, T(1))),
        off(t + T(64) * epsB),
        abLen(ab.Length()),
        room(off * abLen),
        sure(T(640) * epsB <= t),
        idA(ia),
        idB(ib) {}
};

// True when c-d lies wholly on one side of the candidate's line, farther than tol from it with
// room for rounding: IntEdges then reports no crossing (its point lies on that line and within
// tol of c-d), and the cross products here cost far less than its intersection.
template <class T>
inline T SideOfLine(const Cand<T>& q, const Vec2<T>& c) {
  return q.ab.x * (c.y - q.pa.y) - q.ab.y * (c.x - q.pa.x);
}

template <class T>
inline bool ApartFromLine(const Cand<T>& q, T cc, T cd) {
  return (cc > q.room && cd > q.room) || (cc < -q.room && cd < -q.room);
}

template <class T>
inline bool ApartFromLine(const Cand<T>& q, const Vec2<T>& c, const Vec2<T>& d) {
  return ApartFromLine(q, SideOfLine(q, c), SideOfLine(q, d));
}

// The same from the other side: the candidate lies wholly on one side of the line through c-d,
// farther than 2 tol from it with room for rounding. IntEdges' point lies within tol of that
// line when it lies within tol of c-d, and then farther than tol from the candidate.
template <class T>
inline bool ApartFromEdgeLine(const Cand<T>& q, const Vec2<T>& c, const Vec2<T>& d) {
  const Vec2<T> cd = d - c;
  const T ca = cd.x * (q.pa.y - c.y) - cd.y * (q.pa.x - c.x);
  const T cb = cd.x * (q.pb.y - c.y) - cd.y * (q.pb.x - c.x);
  const T room = (q.tol + q.off) * cd.Length();
  return (ca > room && cb > room) || (ca < -room && cb < -room);
}

// The largest coordinate magnitude of the island's plane positions.
template <class I>
auto IslandBound(const I& island) {
  decltype(IhIslandView<I>::Pos2d(island, 0, 0).x) m = 0;
  for (int l = 0; l < IhIslandView<I>::LoopCount(island); ++l)
    for (int v = 0; v < IhIslandView<I>::VertCount(island, l); ++v) {
      const auto p = IhIslandView<I>::Pos2d(island, l, v);
      m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
    }
  return m;
}

// True when the full test of the candidate against s-e must report a crossing; cs, ce are the
// cross products of s and e against the candidate's line. The lines meet at an angle whose sine
// S / (|ab| |se|) keeps IntEdges' intersection within tol / 20 of the true one and its determinant
// far from the parallel band. Then either the segments cross properly, each one's ends beyond
// tol and rounding on either side of the other's line, or an end of s-e lies within tol / 2 of
// the crossing, which lies inside the candidate at least tol from its ends (a row of holes whose
// corners line up: the usual way a candidate is blocked there). Either way the crossing lies
// within tol of both segments and nearer to each end of the candidate than its length.
template <class T>
[[gnu::noinline]] bool SurelyCrosses(const Cand<T>& q, const Vec2<T>& s, const Vec2<T>& e, T cs, T ce) {
  constexpr T eps = std::numeric_limits<T>::epsilon();
  if (!q.sure || !(q.len >= q.abLen)) return false;
  const Vec2<T> se = e - s;
  const T el = se.Length(), S = std::fabs(cs - ce);  // S: |ab x se| to within 32 eps B |ab|
  if (!(S >= T(64) * q.epsB * q.abLen && S >= T(4e-10) + T(16) * eps * q.abLen * el &&
        S * q.tol >= T(640) * q.epsB * q.abLen * el))
    return false;
  if ((cs > q.room && ce < -q.room) || (cs < -q.room && ce > q.room)) {
    const T ca = se.x * (q.pa.y - s.y) - se.y * (q.pa.x - s.x);
    const T cb = se.x * (q.pb.y - s.y) - se.y * (q.pb.x - s.x);
    const T room = (q.tol + q.off) * el;
    return (ca > room && cb < -room) || (ca < -room && cb > room);
  }
  const T lo = T(2) * q.tol * q.abLen, hi = q.abLen * q.abLen - lo;
  for (const auto& [c, cc] : {std::pair<Vec2<T>, T>{s, cs}, std::pair<Vec2<T>, T>{e, ce}}) {
    if (!((std::fabs(cc) + T(16) * q.epsB * q.abLen) * el <= T(0.25) * q.tol * S)) continue;
    const T along = (c - q.pa).Dot(q.ab);
    if (along >= lo && along <= hi) return true;
  }
  return false;
}

// Whether the island edge s-e (points i0, i1) blocks the candidate. An edge farther than len
// from either end cannot reach the segment, and one whose box lies apart from the segment's
// cannot cross it.
template <class T>
inline bool EdgeBlocks(const Cand<T>& q, const Vec2<T>& s, const Vec2<T>& e, int i0, int i1) {
  if (i0 == q.idA || i0 == q.idB || i1 == q.idA || i1 == q.idB) return false;
  const T cs = SideOfLine(q, s), ce = SideOfLine(q, e);
  if (ApartFromLine(q, cs, ce)) return false;
  const Vec2<T>&pa = q.pa, &pb = q.pb;
  if (!BoxesNear(pa, pb, s, e, q.margin)) return false;
  if (SurelyCrosses(q, s, e, cs, ce)) return true;
  if (!NearBox(pa, s, e, q.len) || !NearBox(pb, s, e, q.len)) return false;
  if (ApartFromEdgeLine(q, s, e)) return false;
  Vec2<T> fa = s, fb = s;
  if (s != e) {
    pa.ProjEdge(fa, s, e);
    pb.ProjEdge(fb, s, e);
  }
  if ((fa - pa).Length() > q.len || (fb - pb).Length() > q.len) return false;
  return Vec2<T>::IntEdges(pa, pb, s, e, q.tol);
}

// Whether the bridge ca-cb crosses the candidate.
template <class T>
bool BridgeCrosses(const Cand<T>& q, const Vec2<T>& ca, const Vec2<T>& cb) {
  return BoxesNear(q.pa, q.pb, ca, cb, q.margin) && !ApartFromLine(q, ca, cb) &&
         Vec2<T>::IntEdges(q.pa, q.pb, ca, cb, q.tol);
}

template <class T, class I>
bool BridgeBlocks(const I& island, const DynamicArray<HConnect<T>>& connects, const Cand<T>& q) {
  for (int j = 0; j < connects.count; ++j) {
    const HConnect<T>& c = connects.items[j];
    if (!c.HasBridge()) continue;
    if (BridgeCrosses(q, IhIslandView<I>::Pos2d(island, c.loopA, c.vertA),
                      IhIslandView<I>::Pos2d(island, c.loopB, c.vertB)))
      return true;
  }
  return false;
}

// The island's edges, in runs of consecutive edges with a box each, and, once the searches ask
// often enough to repay it, bucketed in a uniform grid over their common box: a candidate bridge
// meets only the edges whose boxes lie near its own. Whether some edge blocks does not depend on
// the order in which edges are asked.
template <class T>
struct EdgeGrid {
  struct Edge {
    Vec2<T> s, e;
    int i0, i1;
  };
  static constexpr int kRun = 32;
  DynamicArray<Edge> edges;
  DynamicArray<BBox2D<T>> runBox;  // per run of kRun edges; a run with a position that is not
  DynamicArray<char> runAll;       // finite is always asked
  bool cellsBuilt = false;
  DynamicArray<int> cellStart;  // g * g + 1 offsets into cellEdges
  DynamicArray<int> cellEdges;
  mutable DynamicArray<int> seen;      // per edge, the query that last visited it
  mutable DynamicArray<int> cellSeen;  // per cell, the walk that last visited it
  mutable int query = 0, cellQuery = 0;
  Vec2<T> lo, hi;
  T cw = 1, ch = 1;
  int g = 1;

  template <class I>
  void Build(const I& island) {
    using View = IhIslandView<I>;
    int total = 0;
    for (int l = 0; l < View::LoopCount(island); ++l) total += View::VertCount(island, l);
    if (total == 0) return;
    if (!edges.ReAlloc(total)) return;
    for (int l = 0, k = 0; l < View::LoopCount(island); ++l) {
      const int n = View::VertCount(island, l), k0 = k;
      for (int v = 0; v < n; ++v, ++k) edges.items[k] = Edge{View::Pos2d(island, l, v), {}, View::PntId(island, l, v), 0};
      // An edge ends where the next one starts.
      for (int j = k0; j < k; ++j) {
        const Edge& nx = edges.items[j + 1 < k ? j + 1 : k0];
        edges.items[j].e = nx.s;
        edges.items[j].i1 = nx.i0;
      }
    }
    const int runs = (total + kRun - 1) / kRun;
    if (!runBox.ReAlloc(runs)) return;
    if (!runAll.ReAlloc(runs)) return;
    for (int r = 0; r < runs; ++r) {
      BBox2D<T> b;
      bool finite = true;
      for (int k = r * kRun, e = std::min(total, k + kRun); k < e; ++k) {
        const Edge& ed = edges.items[k];
        finite = finite && std::isfinite(ed.s.x) && std::isfinite(ed.s.y) && std::isfinite(ed.e.x) &&
                 std::isfinite(ed.e.y);
        if (k == r * kRun)
          b.Set2Pnt(ed.s, ed.e);
        else {
          b.AddPnt(ed.s);
          b.AddPnt(ed.e);
        }
      }
      runBox.items[r] = b;
      runAll.items[r] = !finite;
    }
  }

  // Whether some edge blocks the candidate, asked run by run; an edge whose box lies apart from
  // the candidate's lies in a run whose box does too. by is the edge, when one does.
  bool AnyInRuns(const Cand<T>& q, int& by) const {
    for (int r = 0; r < runBox.count; ++r) {
      const BBox2D<T>& b = runBox.items[r];
      if (!runAll.items[r] && !BoxesNear(q.pa, q.pb, b.min, b.max, q.margin)) continue;
      for (int k = r * kRun, e = std::min(edges.count, k + kRun); k < e; ++k)
        if (EdgeKBlocks(k, q)) {
          by = k;
          return true;
        }
    }
    return false;
  }

  void BuildCells() {
    cellsBuilt = true;
    const int total = edges.count;
    if (total == 0) return;
    // Every vertex starts one edge, so the starts alone give the box.
    lo = hi = edges.items[0].s;
    for (int k = 0; k < total; ++k) {
      const Vec2<T>& p = edges.items[k].s;
      lo = Vec2<T>(std::min(lo.x, p.x), std::min(lo.y, p.y));
      hi = Vec2<T>(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    g = std::clamp(int(std::sqrt(double(total))), 1, 1024);
    cw = (hi.x - lo.x) / T(g);
    ch = (hi.y - lo.y) / T(g);
    // Each edge's cell range, once: Cell is monotone, so a range is its ends' cells ordered; an
    // end that is not finite takes the range of the edge's box as asked.
    struct Span {
      int x0, x1, y0, y1;
    };
    DynamicArray<Span> span;  // per edge
    if (!span.ReAlloc(total)) return;
    const int cells = g * g;
    if (!cellStart.ReAlloc(cells + 1)) return;
    for (int c = 0; c <= cells; ++c) cellStart.items[c] = 0;
    for (int k = 0; k < total; ++k) {
      const Edge& ed = edges.items[k];
      Span& r = span.items[k];
      if (std::isfinite(ed.s.x) && std::isfinite(ed.s.y) && std::isfinite(ed.e.x) && std::isfinite(ed.e.y)) {
        const int xs = Cell(ed.s.x, lo.x, cw), ys = Cell(ed.s.y, lo.y, ch);
        const int xe = Cell(ed.e.x, lo.x, cw), ye = Cell(ed.e.y, lo.y, ch);
        r = Span{std::min(xs, xe), std::max(xs, xe), std::min(ys, ye), std::max(ys, ye)};
      } else {
        CellRange(ed.s, ed.e, 0, r.x0, r.x1, r.y0, r.y1);
      }
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) ++cellStart.items[y * g + x + 1];
    }
    for (int c = 0; c < cells; ++c) cellStart.items[c + 1] += cellStart.items[c];
    // Placed from the last edge back, each cell's run fills from its end and keeps the edges'
    // order; cellStart[c + 1] then holds the start of cell c.
    if (!cellEdges.ReAlloc(cellStart.items[cells])) return;
    for (int k = total - 1; k >= 0; --k) {
      const Span& r = span.items[k];
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) cellEdges.items[--cellStart.items[y * g + x + 1]] = k;
    }
    for (int c = 0; c < cells; ++c) cellStart.items[c] = cellStart.items[c + 1];
    cellStart.items[cells] = cellEdges.count;
    if (!seen.ReAlloc(total)) return;
    for (int k = 0; k < total; ++k) seen.items[k] = -1;
    if (!cellSeen.ReAlloc(cells)) return;
    for (int c = 0; c < cells; ++c) cellSeen.items[c] = -1;
  }

  int Cell(T v, T start, T size) const { return GridCell(v, start, size, g); }

  void CellRange(const Vec2<T>& a, const Vec2<T>& b, T m, int& x0, int& x1, int& y0, int& y1) const {
    x0 = Cell(std::min(a.x, b.x) - m, lo.x, cw);
    x1 = Cell(std::max(a.x, b.x) + m, lo.x, cw);
    y0 = Cell(std::min(a.y, b.y) - m, lo.y, ch);
    y1 = Cell(std::max(a.y, b.y) + m, lo.y, ch);
  }

  // Calls f(cell) for every cell that a point within m of the segment a-b can lie in, nearest to
  // a first, until f answers true; returns whether it did. Along the segment only where the
  // cells are wider than 2 m: a long bridge then meets the edges in its way, not every edge in
  // its box.
  template <class F>
  bool Along(const Vec2<T>& a, const Vec2<T>& b, T m, F&& f) const {
    ++cellQuery;
    auto visit = [&](int c) {
      if (cellSeen.items[c] == cellQuery) return false;
      cellSeen.items[c] = cellQuery;
      return f(c);
    };
    // Samples at most half a cell apart along the segment, each with its neighbours; a short
    // segment's box holds fewer cells than that.
    const double sx = std::fabs(double(b.x - a.x)) / double(cw),
                 sy = std::fabs(double(b.y - a.y)) / double(ch);
    const double want = std::ceil(2 * std::max(sx, sy));
    int x0, x1, y0, y1;
    CellRange(a, b, m, x0, x1, y0, y1);
    if (!(cw > 2 * m) || !(ch > 2 * m) || !(want < double(4 * g)) ||
        double(x1 - x0 + 1) * double(y1 - y0 + 1) <= 9 * (want + 1)) {
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          if (visit(y * g + x)) return true;
      return false;
    }
    // Every cell within m of the segment is a neighbour of the cell of some sample.
    const int steps = int(want);
    for (int k = 0; k <= steps; ++k) {
      const T t = steps > 0 ? T(k) / T(steps) : T(0);
      const Vec2<T> p = a + (b - a) * t;
      const int cx = Cell(p.x, lo.x, cw), cy = Cell(p.y, lo.y, ch);
      for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, g - 1); ++y)
        for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, g - 1); ++x)
          if (visit(y * g + x)) return true;
    }
    return false;
  }

  bool EdgeKBlocks(int k, const Cand<T>& q) const {
    const Edge& ed = edges.items[k];
    return EdgeBlocks(q, ed.s, ed.e, ed.i0, ed.i1);
  }
};

}  // namespace ihtolwpol_detail

// The candidate bridge pa (point idA) - pb (point idB) of length len crosses an island edge that
// does not end in idA or idB, or an existing bridge.
template <class T, class I>
bool IhToLwPol_IsEdgeABIntersectPolFnc(const I& island, const DynamicArray<HConnect<T>>& connects, int idA,
                                       int idB, const Vec2<T>& pa, const Vec2<T>& pb, T len, T tol) {
  const T bound = std::max({ihtolwpol_detail::IslandBound(island), std::fabs(pa.x), std::fabs(pa.y),
                            std::fabs(pb.x), std::fabs(pb.y)});
  const ihtolwpol_detail::Cand<T> q(pa, pb, idA, idB, len, tol, bound);
  for (int l = 0; l < IhIslandView<I>::LoopCount(island); ++l) {
    int n = IhIslandView<I>::VertCount(island, l);
    for (int v = 0; v < n; ++v) {
      int w = (v + 1) % n;
      if (ihtolwpol_detail::EdgeBlocks(
              q, IhIslandView<I>::Pos2d(island, l, v), IhIslandView<I>::Pos2d(island, l, w),
              IhIslandView<I>::PntId(island, l, v), IhIslandView<I>::PntId(island, l, w)))
        return true;
    }
  }
  return ihtolwpol_detail::BridgeBlocks(island, connects, q);
}

namespace ihtolwpol_detail {

// The angle turned anticlockwise from a to b, in [0, 2 pi).
template <class T>
T TurnAcw(const Vec2<T>& a, const Vec2<T>& b) {
  const T t = std::atan2(Cross2(a, b), a.x * b.x + a.y * b.y);
  return t < 0 ? t + T(2 * kPi) : t;
}

// Per loop, whether the face lies left of its edges: the outline runs anticlockwise round it, a
// hole clockwise.
template <class I>
bool FacesOnLeft(const I& island, DynamicArray<char>& left) {
  using View = IhIslandView<I>;
  const int L = View::LoopCount(island);
  if (!left.ReAlloc(L)) return false;
  for (int l = 0; l < L; ++l) {
    const int n = View::VertCount(island, l);
    decltype(View::Pos2d(island, l, 0).x) a = 0;
    for (int v = 0; v < n; ++v) a += Cross2(View::Pos2d(island, l, v), View::Pos2d(island, l, (v + 1) % n));
    left.items[l] = (l == 0) == (a > 0);
  }
  return true;
}

// From vertex v of loop l, the directions to its neighbours along the loop, past points at the
// same place; false when the loop has no other place.
template <class I, class T>
bool ToNeighbours(const I& island, int l, int v, Vec2<T>& toPrev, Vec2<T>& toNext) {
  using View = IhIslandView<I>;
  const int n = View::VertCount(island, l);
  const Vec2<T> p = View::Pos2d(island, l, v);
  toPrev = toNext = Vec2<T>(0, 0);
  for (int k = 1; k < n && toNext.x == 0 && toNext.y == 0; ++k) toNext = View::Pos2d(island, l, (v + k) % n) - p;
  for (int k = 1; k < n && toPrev.x == 0 && toPrev.y == 0; ++k) toPrev = View::Pos2d(island, l, (v - k + n) % n) - p;
  return !(toNext.x == 0 && toNext.y == 0) && !(toPrev.x == 0 && toPrev.y == 0);
}

// How far direction d lies from the edge back along the loop, sweeping through the face at a
// corner towards the edge on: 0 to 2 pi, the face's side of the corner below the edge on's value.
template <class T>
T SweepFromPrev(const Vec2<T>& toPrev, const Vec2<T>& d, bool left) {
  return left ? TurnAcw(d, toPrev) : TurnAcw(toPrev, d);
}

// Direction d from a corner (its edges toPrev, toNext) points strictly into the face.
template <class T>
bool IntoFace(const Vec2<T>& toPrev, const Vec2<T>& toNext, const Vec2<T>& d, bool left) {
  const T a = SweepFromPrev(toPrev, d, left);
  return a > 0 && a < SweepFromPrev(toPrev, toNext, left);
}

// The direction into the loop's side away from the face at a corner: the middle of that angle.
template <class T>
Vec2<T> AwayFromFace(const Vec2<T>& toPrev, const Vec2<T>& toNext, bool left) {
  const Vec2<T>& from = left ? toPrev : toNext;
  const T t = std::atan2(from.y, from.x) + (left ? TurnAcw(toPrev, toNext) : TurnAcw(toNext, toPrev)) / 2;
  return Vec2<T>(std::cos(t), std::sin(t));
}

template <class T>
struct HoleByDist {
  T d;
  int j;
  // The order in which the nearest-hole search offers holes: distance, then index.
  bool operator<(const HoleByDist& o) const { return d < o.d || (d == o.d && j < o.j); }
};

// The bridge searches of one island with the lookups that make them fast, each giving exactly
// what the straightforward step gives:
// - which point ids carry a bridge end: a count per distinct point id;
// - the holes in the order of repeated FindNearestUncheckedHoleBB calls: nothing those calls read
//   changes until a bridge is recorded, which ends the search, so the holes come from a grid of
//   their centres ring by ring, each one offered only when no hole in an unvisited ring can
//   come before it;
// - the bridges a candidate may cross: a grid of the bridges, whose boxes it buckets;
// - the checked marks: a search number per hole, written into the flags at the end.
template <class T, class I>
struct BridgeSearch {
  using HC = HConnect<T>;
  using View = IhIslandView<I>;
  struct Node {
    int hole, version, next;
  };

  DynamicArray<HC>& con;
  const I& island;
  EdgeGrid<T>& edges;
  T tol;
  int H;

  DynamicArray<int> loopStart;  // first vertex slot of each loop
  DynamicArray<Vec2<T>> pos;    // per vertex slot: plane position, in one block
  T bound = 0;                  // the largest coordinate magnitude among them
  DynamicArray<int> cid;        // per vertex slot: index of its point id among the distinct ids
  DynamicArray<int> ends;       // per distinct point id: bridge ends on it
  DynamicArray<int> checked;    // per hole: the search that last tried it
  int search = 0;

  // Hole centres in a hg x hg grid.
  Vec2<T> hlo;
  T hcw = 0, hch = 0, rMax = 0, slack = 0;
  int hg = 1;
  DynamicArray<int> hcellStart, hcellHoles;
  DynamicArray<HoleByDist<T>> heap;

  // Bridges in the cells of the edge grid, stale entries skipped by version.
  DynamicArray<int> bhead, version, seen;
  DynamicArray<Node> nodes;
  int query = 0;
  // Candidates asked before the grid is built: each asks every run of edges and every bridge.
  static constexpr int kPlainAsks = 16;
  int plainAsked = 0;

  int lastEdge = -1, lastBridge = -1;  // the edge and the bridge that blocked last, -1 for none
  // Per hole: what blocked its last candidate, an edge k as k + 1, a bridge of hole j as -(j + 1),
  // 0 for nothing. A vertex's neighbour sees the same hole hidden behind the same obstacle.
  DynamicArray<int> blocker;

  // Hole centres in a k-d tree of buckets, for the searches of finite islands: each node counts
  // the holes under it that can still be offered (not both processed and bridged), so that a
  // search skips the parts of the island where every hole is done, and keeps their longest
  // bridge, so that it skips the parts too far to shorten any.
  struct CentreNode {
    Vec2<T> lo, hi;    // box of the centres under it
    Vec2<T> vlo, vhi;  // box of the vertices of the holes under it
    T r;               // the largest radius under it
    int first, last;   // range in centreOrder
    int left, right, parent;
    int alive;
    T longest;  // the longest bridge of those holes, infinity when one has none
  };
  DynamicArray<CentreNode> cnodes;
  DynamicArray<int> centreOrder;  // hole indices, grouped by node
  DynamicArray<int> centreLeaf;   // per hole: its bucket
  DynamicArray<Vec2<T>> holeLo, holeHi;  // per hole: the box of its vertices
  DynamicArray<HoleByDist<T>> nodeHeap;

  // Holes bridged and not yet processed, lowest index on top: each enters once, at its first
  // bridge, as a processed hole never loses its bridge.
  DynamicArray<int> pending;

  // The vertices of large holes in a k-d order (median by x, then y, alternating), built at a
  // hole's first search; finite positions only, as NaN breaks the order and the pruning.
  static constexpr int kTreeFrom = 48;
  bool finite = true;
  DynamicArray<int> kd;        // per vertex slot: a slot of the same hole, in tree order
  DynamicArray<Vec2<T>> kdLo, kdHi;  // per tree position: the box of the subtree whose middle it is
  DynamicArray<char> kdBuilt;  // per hole

  // The shield of the current search from P: arcs of directions from P (in pseudo-angles, 0 to 4
  // counter-clockwise from +x) in which an island edge or a bridge certainly blocks every point
  // farther from P than its reach. A segment joins the shield only when the tolerance crossing
  // test must report the crossing: its endpoints' point ids are neither P's nor shared by two
  // vertices, and it is seen at an angle steep enough that the test's rounding stays below tol.
  // A ray in a segment's closed arc meets it no farther than its reach, so arcs that overlap, or
  // that touch at one vertex, cover the directions between them. Skipping what the shield covers
  // leaves every answer as it was: a blocked hole is never bridged.
  static constexpr int kSeam = -2;  // arc end at the seam of the pseudo-angle, 0 or 4 exactly
  // A direction along an axis from P has an exact pseudo-angle (0, 1, 2 or 3), and so has the
  // seam: such an end needs no rounding margin against an exact query.
  // Directions just past a vertex end C of a segment C-T, within the end's slack, still meet the
  // segment's line within tol / 7 of C: a point beyond `far` there is blocked by the tolerance
  // test as surely as one inside. Rows of holes in a frame turned off the axes line their corners
  // up with P in directions that no rounding margin reaches otherwise.
  struct Arc {
    T lo, hi;
    int loTag, hiTag;  // point id of the vertex at that end, or kSeam
    bool loExact, hiExact;
    T loSlack = 0, hiSlack = 0;
    T loFar = std::numeric_limits<T>::infinity(), hiFar = std::numeric_limits<T>::infinity();
  };
  struct Seg {
    Vec2<T> s, t;
    T ls, lt;  // distances of s and t from P
    T len;
    int is, it;
  };
  bool shieldOn = false;
  bool sActive = false;  // the current search has gone on long enough to build its shield
  int sTried = 0;        // holes the current search has tried
  static constexpr int kShieldAfter = 2, kSeededAfter = 1;  // tries before the shield is built
  // Up to this many holes a search tries them all for less than its shield costs: a row of
  // windows or a 4 x 4 grid runs faster without, a 5 x 5 grid with.
  static constexpr int kShieldHoles = 16;
  T sErr = 0, sEta = 0, sCond = 0, sRoom = 0;
  Vec2<T> sP;
  int sId = -1, sArcs = 0;
  int sLoop = -1;  // the loop P lies on
  T sReach = 0;  // the largest reach in runs
  DynamicArray<Arc> runs;
  DynamicArray<Seg> segs;
  DynamicArray<HoleByDist<T>> segHeap;  // (reach, seg), nearest on top
  bool segBulk = false;                 // segHeap ordered once the seeds are in
  DynamicArray<int> edgeStamp, bridgeStamp, loopStamp;  // per search: offered to the shield
  DynamicArray<char> edgeLone;  // per edge: both point ids belong to one vertex each
  DynamicArray<int> idSlots;    // per distinct point id: its vertices
  DynamicArray<int> slotLoop;   // per vertex slot: its loop
  DynamicArray<signed char> loopTurn;  // per loop: 1 anticlockwise, -1 clockwise, 0 unsure
  DynamicArray<T> edgeLen;      // per edge: its length once a shield has offered it, else -1
  // The hole and node boxes once more in a frame along the first hole's longest edge: holes in a
  // row turned off the axes fill their axis boxes so thinly that a shield never hides a box.
  bool turned = false;
  Vec2<T> tU;  // the frame's first axis; the second is tU turned a quarter anticlockwise
  DynamicArray<Vec2<T>> holeTLo, holeTHi, nodeTLo, nodeTHi;
  static constexpr int kShieldArcs = 512, kShieldRuns = 96, kShieldLoop = 16, kShieldSeeds = 16;
  // What blocked the searches of the current loop so far: the next vertex of the loop, a step
  // away, is hidden by the same obstacles, which its shield takes once it is built.
  DynamicArray<int> learnt, seeds;
  int learntLoop = -1;

  // The checked marks of the last search, rebuilt at the end as its shield skips holes unseen.
  DynamicArray<int> retireSeq;  // per hole: its place in the order of processing, or -1
  int retired = 0;
  struct LastSearch {
    Vec2<T> p;
    int from = 0, retired = 0, hole = -1;  // hole: the one bridged, -1 when none
    T d = 0;
  } last;

  BridgeSearch(DynamicArray<HC>& c, const I& is, EdgeGrid<T>& g, T t)
      : con(c), island(is), edges(g), tol(t), H(c.count) {
    const int L = View::LoopCount(island);
    if (!loopStart.ReAlloc(L + 1)) return;
    loopStart.items[0] = 0;
    for (int l = 0; l < L; ++l) loopStart.items[l + 1] = loopStart.items[l] + View::VertCount(island, l);
    const int V = loopStart.items[L];
    const int ids = IndexIds(V);
    if (ids < 0 || !pos.ReAlloc(V)) return;
    for (int l = 0; l < L; ++l)
      for (int v = 0; v < View::VertCount(island, l); ++v) {
        const Vec2<T> p = View::Pos2d(island, l, v);
        pos.items[loopStart.items[l] + v] = p;
        bound = std::max({bound, std::fabs(p.x), std::fabs(p.y)});
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      }
    if (!ends.ReAlloc(ids) || !checked.ReAlloc(H) || !version.ReAlloc(H) || !seen.ReAlloc(H) ||
        !kdBuilt.ReAlloc(H))
      return;
    for (int k = 0; k < ids; ++k) ends.items[k] = 0;
    for (int j = 0; j < H; ++j) {
      checked.items[j] = version.items[j] = seen.items[j] = 0;
      kdBuilt.items[j] = 0;
    }
    if (!pending.ReAllocMem(H)) return;
    if (finite)
      BuildCentreTree();
    else
      BuildHoleGrid();
    lastEdge = lastBridge = -1;
    if (!blocker.ReAlloc(H) || !retireSeq.ReAlloc(H)) return;
    for (int j = 0; j < H; ++j) blocker.items[j] = 0;
    for (int j = 0; j < H; ++j) retireSeq.items[j] = -1;
    InitShield(V, ids);
    ready = true;
  }

  // Every table had its room; otherwise the search is not run (the refusal is noted).
  bool ready = false;

  // Numbers the point ids in cid, equal ids alike; returns how many numbers there are. Ids in a
  // narrow range number themselves; others are ranked by a sort.
  // -1 without room.
  int IndexIds(int V) {
    if (!cid.ReAlloc(V)) return -1;
    const int L = View::LoopCount(island);
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    for (int l = 0; l < L; ++l)
      for (int v = 0; v < View::VertCount(island, l); ++v) {
        const int id = View::PntId(island, l, v);
        cid.items[loopStart.items[l] + v] = id;
        lo = std::min(lo, id);
        hi = std::max(hi, id);
      }
    if (V == 0) return 0;
    if (int64_t(hi) - int64_t(lo) < 4 * int64_t(V)) {
      for (int k = 0; k < V; ++k) cid.items[k] -= lo;
      return hi - lo + 1;
    }
    DynamicArray<HoleByDist<int>> byId;  // (point id, slot)
    if (!byId.ReAlloc(V)) return -1;
    for (int k = 0; k < V; ++k) byId.items[k] = HoleByDist<int>{cid.items[k], k};
    std::sort(byId.items, byId.items + V);
    int distinct = 0;
    for (int k = 0; k < V; ++k) {
      if (k > 0 && byId.items[k].d != byId.items[k - 1].d) ++distinct;
      cid.items[byId.items[k].j] = distinct;
    }
    return distinct + 1;
  }

  int Cid(int loop, int v) const { return cid.items[loopStart.items[loop] + v]; }

  void InitShield(int V, int ids) {
    constexpr T eps = std::numeric_limits<T>::epsilon();
    const T B = std::max(bound, T(1));
    // A crossing seen at sine s from P is reported when the rounding of IntEdges, below about
    // 40 eps B / s, stays under tol; the factor leaves room for the filters before it.
    sCond = T(160) * eps * B;
    sErr = T(64) * eps;  // error of a computed pseudo-angle
    sEta = 4 * sErr;
    sRoom = T(1024) * eps * B;
    // On only once its tables have their room.
    shieldOn = false;
    if (!(cnodes.count > 0 && finite && H > kShieldHoles && edges.edges.count == V && sCond < tol)) return;
    if (!idSlots.ReAlloc(ids)) return;
    for (int k = 0; k < ids; ++k) idSlots.items[k] = 0;
    for (int k = 0; k < V; ++k) ++idSlots.items[cid.items[k]];
    if (!edgeLone.ReAlloc(V)) return;
    if (!slotLoop.ReAlloc(V)) return;
    if (!edgeLen.ReAlloc(V)) return;
    for (int k = 0; k < V; ++k) edgeLen.items[k] = -1;
    if (!loopTurn.ReAlloc(View::LoopCount(island))) return;
    for (int l = 0; l < View::LoopCount(island); ++l) {
      const int s0 = loopStart.items[l], n = loopStart.items[l + 1] - s0;
      T area = 0;
      for (int v = 0; v < n; ++v) {
        edgeLone.items[s0 + v] =
            idSlots.items[cid.items[s0 + v]] == 1 && idSlots.items[cid.items[s0 + (v + 1) % n]] == 1;
        slotLoop.items[s0 + v] = l;
        area += Cross2(pos.items[s0 + v], pos.items[s0 + (v + 1) % n]);
      }
      loopTurn.items[l] = area > 0 ? 1 : (area < 0 ? -1 : 0);
    }
    if (!learnt.ReAllocMem(kShieldSeeds)) return;
    if (!seeds.ReAllocMem(kShieldSeeds)) return;
    if (!edgeStamp.ReAlloc(V)) return;
    for (int k = 0; k < V; ++k) edgeStamp.items[k] = 0;
    if (!bridgeStamp.ReAlloc(H)) return;
    for (int j = 0; j < H; ++j) bridgeStamp.items[j] = 0;
    if (!loopStamp.ReAlloc(H + 1)) return;
    for (int l = 0; l <= H; ++l) loopStamp.items[l] = 0;
    if (!BuildTurnedBoxes()) return;
    shieldOn = true;
  }

  Vec2<T> Turned(const Vec2<T>& p) const { return Vec2<T>(tU.x * p.x + tU.y * p.y, tU.x * p.y - tU.y * p.x); }

  // False when the boxes' tables cannot be had; the search then goes without its shield.
  bool BuildTurnedBoxes() {
    const int s0 = loopStart.items[1], n = loopStart.items[2] - s0;
    T longest = 0;
    for (int i = 0; i < n; ++i) {
      const Vec2<T> e = pos.items[s0 + (i + 1) % n] - pos.items[s0 + i];
      const T l = e.Length();
      if (l > longest) {
        longest = l;
        tU = e * (T(1) / l);
      }
    }
    turned = longest > 0 && tU.x != 0 && tU.y != 0;
    if (!turned) return true;
    if (!holeTLo.ReAlloc(H) || !holeTHi.ReAlloc(H)) return false;
    for (int j = 0; j < H; ++j) {
      const int h0 = loopStart.items[j + 1], h1 = loopStart.items[j + 2];
      Vec2<T> lo = Turned(pos.items[h0]), hi = lo;
      for (int i = h0 + 1; i < h1; ++i) {
        const Vec2<T> q = Turned(pos.items[i]);
        lo = Vec2<T>(std::min(lo.x, q.x), std::min(lo.y, q.y));
        hi = Vec2<T>(std::max(hi.x, q.x), std::max(hi.y, q.y));
      }
      holeTLo.items[j] = lo;
      holeTHi.items[j] = hi;
    }
    if (!nodeTLo.ReAlloc(cnodes.count) || !nodeTHi.ReAlloc(cnodes.count)) return false;
    for (int k = 0; k < cnodes.count; ++k) {
      const CentreNode& nd = cnodes.items[k];
      Vec2<T> lo = holeTLo.items[centreOrder.items[nd.first]], hi = holeTHi.items[centreOrder.items[nd.first]];
      for (int i = nd.first + 1; i < nd.last; ++i) {
        const int j = centreOrder.items[i];
        lo = Vec2<T>(std::min(lo.x, holeTLo.items[j].x), std::min(lo.y, holeTLo.items[j].y));
        hi = Vec2<T>(std::max(hi.x, holeTHi.items[j].x), std::max(hi.y, holeTHi.items[j].y));
      }
      nodeTLo.items[k] = lo;
      nodeTHi.items[k] = hi;
    }
    return true;
  }

  // Monotone in the direction's angle, 0 exactly for +x and below 4; within sErr of the value
  // of the exact direction.
  static T Pseudo(T dx, T dy) {
    if (dy == 0 && dx > 0) return 0;
    const T ax = std::fabs(dx), ay = std::fabs(dy), r = ay / (ax + ay);
    if (dx >= 0 && dy > 0) return r;
    if (dx < 0 && dy >= 0) return 2 - r;
    if (dx <= 0 && dy < 0) return 2 + r;
    return 4 - r;
  }

  void ShieldStart(const Vec2<T>& P, int id, int loop) {
    sP = P;
    sId = id;
    sLoop = loop;
    sArcs = 0;
    sReach = -std::numeric_limits<T>::infinity();
    runs.count = segs.count = segHeap.count = 0;
  }

  // The segment s-t (point ids is, it) waits for the shield, nearest reach first; whether it
  // qualifies is asked only when the search gets that far, as most searches stop well before.
  void ShieldSeg(const Vec2<T>& s, const Vec2<T>& t, int is, int it, T len) {
    if (is == sId || it == sId) return;
    const T ls = (s - sP).Length(), lt = (t - sP).Length(), reach = std::max(ls, lt);
    segs.Add(Seg{s, t, ls, lt, len, is, it}, 256);
    segHeap.Add(HoleByDist<T>{reach * (T(1) + T(1e-9)) + sRoom, segs.count - 1}, 256);
    if (!segBulk) std::push_heap(segHeap.items, segHeap.items + segHeap.count, NearerOnTop);
  }

  // A closure, not a function: the heap algorithms inline it.
  static constexpr auto NearerOnTop = [](const HoleByDist<T>& x, const HoleByDist<T>& y) {
    return y.d < x.d;
  };

  // The arcs of a waiting segment, when it qualifies: its endpoints' directions from P.
  bool SegArcs(const Seg& sg, Arc& a0, Arc& a1, int& parts) const {
    const Vec2<T> &s = sg.s, &t = sg.t;
    constexpr T eps = std::numeric_limits<T>::epsilon();
    const Vec2<T> ds = s - sP, dt = t - sP;
    const T ls = sg.ls, lt = sg.lt, cr = ds.x * dt.y - ds.y * dt.x;
    // An arc of a millionth of a radian at least: its sides' order is then certain.
    if (cr == 0 || !(std::fabs(cr) >= T(1e-6) * ls * lt)) return false;
    const T len = sg.len, reach = std::max(ls, lt);
    const T h = std::fabs(cr) / len * (T(1) - T(1e-6));  // P's distance from the line s-t
    // Every crossing in the arc has sine at least h / reach to the segment.
    if (!(sCond * reach <= tol * h)) return false;
    // IntEdges takes |cross| below 1e-10 for parallel; the crossing's is at least len h.
    if (!(len * (h - T(16) * eps * std::max(bound, T(1))) >= T(2e-10))) return false;
    T a = Pseudo(ds.x, ds.y), b = Pseudo(dt.x, dt.y);
    int ta = sg.is, tb = sg.it;
    bool ea = ds.x == 0 || ds.y == 0, eb = dt.x == 0 || dt.y == 0;
    T la = ls, lb = lt;
    if (cr < 0) {
      std::swap(a, b);
      std::swap(ta, tb);
      std::swap(ea, eb);
      std::swap(la, lb);
    }
    const T width = a <= b ? b - a : 4 - a + b;
    // A pseudo-angle moves at least half as fast as the angle; the sine at the end C is
    // |cr| / (|PC| len), and a ray that far off passes within tol sin / 8 of C.
    const auto slack = [&](T l) {
      if (!(T(4) * tol <= l)) return T(0);
      const T w = tol * std::fabs(cr) / (T(16) * l * l * len) * (T(1) - T(1e-6));
      return w * T(4) <= width ? w : T(0);
    };
    const T sa = slack(la), sb = slack(lb);
    const T fa = la * (T(1) + T(1e-9)) + tol + sRoom, fb = lb * (T(1) + T(1e-9)) + tol + sRoom;
    if (a <= b) {
      a0 = Arc{a, b, ta, tb, ea, eb, sa, sb, fa, fb};
      parts = 1;
    } else {
      a0 = Arc{a, T(4), ta, kSeam, ea, true, sa, T(0), fa, std::numeric_limits<T>::infinity()};
      a1 = Arc{T(0), b, kSeam, tb, true, eb, T(0), sb, std::numeric_limits<T>::infinity(), fb};
      parts = 2;
    }
    return true;
  }

  // The edges of loop l as shield segments, once per search; a large loop gives only edge k.
  // Of a loop P is not on, edges whose inner side faces P are left out: a ray from P meets the loop
  // first where it enters, through an edge whose outer side faces P, so they would only raise the
  // reach. Any subset of edges makes a sound shield; this one is as wide for a simple loop.
  void ShieldLoop(int l, int k) {
    const int s0 = loopStart.items[l], n = loopStart.items[l + 1] - s0;
    if (n > kShieldLoop) {
      ShieldEdge(k);
      return;
    }
    if (loopStamp.items[l] == search) return;
    loopStamp.items[l] = search;
    const int turn = l == sLoop ? 0 : loopTurn.items[l];
    for (int i = s0; i < s0 + n; ++i) {
      const Vec2<T>&a = pos.items[i], &b = pos.items[i + 1 < s0 + n ? i + 1 : s0];
      if (turn * Cross2(b - a, sP - a) > 0) continue;
      ShieldEdge(i);
    }
  }

  void ShieldEdge(int k) {
    if (edgeStamp.items[k] == search) return;
    edgeStamp.items[k] = search;
    if (!edgeLone.items[k]) return;
    const auto& ed = edges.edges.items[k];
    T& len = edgeLen.items[k];
    if (len < 0) len = (ed.e - ed.s).Length();
    ShieldSeg(ed.s, ed.e, ed.i0, ed.i1, len);
  }

  // What blocked a candidate (an edge k as k + 1, the bridge of hole j as -(j + 1)) joins the
  // shield, with the small loops it belongs to: a hole hides all it covers, not one edge's part.
  void ShieldLearn(int by) {
    if (learnt.count < kShieldSeeds) learnt.items[learnt.count++] = by;
    if (by > 0) {
      const int k = by - 1;
      ShieldLoop(slotLoop.items[k], k);
      return;
    }
    const int j = -by - 1;
    if (bridgeStamp.items[j] == search) return;
    bridgeStamp.items[j] = search;
    const HC& rec = con.items[j];
    const int sa = loopStart.items[rec.loopA] + rec.vertA, sb = loopStart.items[rec.loopB] + rec.vertB;
    if (idSlots.items[cid.items[sa]] == 1 && idSlots.items[cid.items[sb]] == 1)
      ShieldSeg(pos.items[sa], pos.items[sb], View::PntId(island, rec.loopA, rec.vertA),
                View::PntId(island, rec.loopB, rec.vertB), (pos.items[sb] - pos.items[sa]).Length());
    ShieldLoop(rec.loopA, sa);
    ShieldLoop(rec.loopB, sb);
  }

  static bool Touch(const Arc& x, const Arc& y) {
    return x.hi == y.lo && ((x.hiTag == y.loTag && x.hiTag >= 0) || (x.hiExact && y.loExact && x.hiTag != kSeam));
  }

  static bool Joined(const Arc& x, const Arc& y, T err) {
    if (std::max(x.lo, y.lo) <= std::min(x.hi, y.hi) - 2 * err) return true;
    return Touch(x, y) || Touch(y, x);
  }

  void ShieldAdd(Arc a) {
    for (int i = 0; i < runs.count;) {
      const Arc& r = runs.items[i];
      if (!Joined(r, a, sErr)) {
        ++i;
        continue;
      }
      if (r.lo < a.lo) {
        a.lo = r.lo;
        a.loTag = r.loTag;
        a.loExact = r.loExact;
        a.loSlack = r.loSlack;
        a.loFar = r.loFar;
      } else if (r.lo == a.lo) {
        a.loExact = a.loExact || r.loExact;
        if (r.loSlack > a.loSlack) {
          a.loSlack = r.loSlack;
          a.loFar = r.loFar;
        }
      }
      if (r.hi > a.hi || (r.hi == a.hi && r.hiTag == kSeam)) {
        a.hiExact = r.hiExact || (r.hi == a.hi && a.hiExact);
        a.hi = r.hi;
        a.hiTag = r.hiTag;
        a.hiSlack = r.hiSlack;
        a.hiFar = r.hiFar;
      } else if (r.hi == a.hi) {
        a.hiExact = a.hiExact || r.hiExact;
        if (r.hiSlack > a.hiSlack) {
          a.hiSlack = r.hiSlack;
          a.hiFar = r.hiFar;
        }
      }
      runs.items[i] = runs.items[--runs.count];
      i = 0;
    }
    runs.Add(a, 64);
  }

  // Grows the shield with the segments learnt so far of reach below F.
  void ShieldAdvance(T F) {
    while (segHeap.count > 0 && segHeap.items[0].d < F && sArcs < kShieldArcs && runs.count < kShieldRuns) {
      std::pop_heap(segHeap.items, segHeap.items + segHeap.count, NearerOnTop);
      const HoleByDist<T> top = segHeap.items[--segHeap.count];
      Arc a0, a1;
      int parts = 0;
      if (!SegArcs(segs.items[top.j], a0, a1, parts)) continue;
      sReach = std::max(sReach, top.d);
      ShieldAdd(a0);
      if (parts == 2) ShieldAdd(a1);
      ++sArcs;
    }
  }

  // Some run holds [x, y] (0 <= x <= y <= 4) for points D or farther from P; the seam's ends are
  // exact. An end may be exact (xe, ye): the caller has widened an inexact end by sEta, an exact
  // one is widened here against an inexact run end or a slack.
  bool ShieldPart(T x, T y, T D, bool xe = false, bool ye = false) const {
    for (int i = 0; i < runs.count; ++i) {
      const Arc& r = runs.items[i];
      bool lo, hi;
      if (x <= 0)
        lo = r.lo == 0 && (!xe || r.loExact);
      else if (D > r.loFar)
        lo = r.lo - r.loSlack <= x - (xe ? sEta : T(0));
      else
        lo = r.lo <= x - (xe && !r.loExact ? sEta : T(0));
      if (y >= 4)
        hi = r.hi == 4 && r.hiTag == kSeam;
      else if (D > r.hiFar)
        hi = r.hi + r.hiSlack >= y + (ye ? sEta : T(0));
      else
        hi = r.hi >= y + (ye && !r.hiExact ? sEta : T(0));
      if (lo && hi) return true;
    }
    return false;
  }

  // The directions [x, y] (pseudo-angles, taken modulo 4, less than a turn) are covered.
  bool ShieldCovers(T x, T y, T D, bool xe = false, bool ye = false) const {
    if (x < 0) return ShieldPart(x + 4, 4, D, xe, false) && ShieldPart(0, y, D, false, ye);
    if (y > 4) return ShieldPart(x, 4, D, xe, false) && ShieldPart(0, y - 4, D, false, ye);
    return ShieldPart(x, y, D, xe, ye);
  }

  // The one exact direction a is covered; 0 is also the seam's end 4.
  bool ShieldCoversExact(T a, T D) const {
    return ShieldPart(a, a, D, true, true) || (a == 0 && ShieldPart(4, 4, D, true, false));
  }

  // Every point at distance D or more from P in the direction of q is blocked.
  bool ShieldHidesPoint(const Vec2<T>& q, T D) const {
    if (!(D > sReach) || runs.count == 0) return false;
    const T dx = q.x - sP.x, dy = q.y - sP.y, a = Pseudo(dx, dy);
    // In line with P along an axis: rows of holes on a grid lie there.
    if (dx == 0 || dy == 0) return ShieldCoversExact(a, D);
    return ShieldCovers(a - sEta, a + sEta, D);
  }

  // An end of a box's arc: its value, and whether it is exact. It is only when no inexact
  // corner could lie beyond it.
  struct BoxEnd {
    T exact, loose;
  };

  // Every point of the box lo-hi is blocked.
  bool ShieldHidesBox(const Vec2<T>& lo, const Vec2<T>& hi) const {
    if (runs.count == 0) return false;
    const T dx = std::max({lo.x - sP.x, T(0), sP.x - hi.x}), dy = std::max({lo.y - sP.y, T(0), sP.y - hi.y});
    const T D = std::sqrt(dx * dx + dy * dy) * (T(1) - T(1e-12)) - sRoom;
    if (!(D > sReach)) return false;  // also when P lies in the box
    T a[4];
    bool below[4], ex[4];
    int k4 = 0;
    // The box meets the ray from P along +x: its arc runs across the seam.
    const bool seam = hi.x > sP.x && lo.y < sP.y && hi.y >= sP.y;
    if (!(lo.x == sP.x || hi.x == sP.x || lo.y == sP.y || hi.y == sP.y)) {
      for (const T cx : {lo.x, hi.x})
        for (const T cy : {lo.y, hi.y}) {
          a[k4] = Pseudo(cx - sP.x, cy - sP.y);
          below[k4++] = cy < sP.y;
        }
      if (seam) {
        T from = T(4), to = T(0);
        for (int i = 0; i < 4; ++i) {
          if (below[i])
            from = std::min(from, a[i]);
          else
            to = std::max(to, a[i]);
        }
        return ShieldCovers(from - sEta - 4, to + sEta, D);
      }
      return ShieldCovers(*std::min_element(a, a + 4) - sEta, *std::max_element(a, a + 4) + sEta, D);
    }
    for (const T cx : {lo.x, hi.x})
      for (const T cy : {lo.y, hi.y}) {
        a[k4] = Pseudo(cx - sP.x, cy - sP.y);
        ex[k4] = cx == sP.x || cy == sP.y;
        below[k4++] = cy < sP.y;
      }
    // The least and the largest angle of the corners with a given side, exact and inexact apart.
    const T inf = std::numeric_limits<T>::infinity();
    auto least = [&](int side) {
      BoxEnd e{inf, inf};
      for (int i = 0; i < 4; ++i)
        if (side < 0 || int(below[i]) == side) (ex[i] ? e.exact : e.loose) = std::min(ex[i] ? e.exact : e.loose, a[i]);
      return e;
    };
    auto most = [&](int side) {
      BoxEnd e{-inf, -inf};
      for (int i = 0; i < 4; ++i)
        if (side < 0 || int(below[i]) == side) (ex[i] ? e.exact : e.loose) = std::max(ex[i] ? e.exact : e.loose, a[i]);
      return e;
    };
    const BoxEnd f = least(seam ? 1 : -1), t = most(seam ? 0 : -1);
    const bool fe = f.exact < f.loose - sEta, te = t.exact > t.loose + sEta;
    const T from = fe ? f.exact : f.loose - sEta, to = te ? t.exact : t.loose + sEta;
    return ShieldCovers(seam ? from - 4 : from, to, D, fe, te);
  }

  // Every point of the turned box lo-hi is blocked. The box widened by sRoom holds its points
  // however its corners round back; its arc from P is then that of its corners, less than half
  // a turn as P lies outside.
  bool ShieldHidesTurnedBox(const Vec2<T>& tlo, const Vec2<T>& thi) const {
    if (runs.count == 0) return false;
    const Vec2<T> q = Turned(sP), lo(tlo.x - sRoom, tlo.y - sRoom), hi(thi.x + sRoom, thi.y + sRoom);
    const T dx = std::max({lo.x - q.x, T(0), q.x - hi.x}), dy = std::max({lo.y - q.y, T(0), q.y - hi.y});
    const T D = std::sqrt(dx * dx + dy * dy) * (T(1) - T(1e-12)) - sRoom;
    if (!(D > sReach)) return false;
    T a[4], least = 4, most = 0;
    int k4 = 0;
    for (const T cx : {lo.x, hi.x})
      for (const T cy : {lo.y, hi.y}) {
        const Vec2<T> c(tU.x * cx - tU.y * cy, tU.y * cx + tU.x * cy);
        a[k4] = Pseudo(c.x - sP.x, c.y - sP.y);
        least = std::min(least, a[k4]);
        most = std::max(most, a[k4++]);
      }
    if (most - least < T(2) - T(1e-3)) return ShieldCovers(least - sEta, most + sEta, D);
    if (!(most - least > T(2) + T(1e-3))) return false;
    // Across the seam: the corners below P start the arc, those above end it.
    T from = 4, to = 0;
    for (int i = 0; i < 4; ++i) {
      if (a[i] > 2)
        from = std::min(from, a[i]);
      else
        to = std::max(to, a[i]);
    }
    return ShieldCovers(from - sEta - 4, to + sEta, D);
  }

  const Vec2<T>& Pos(int loop, int v) const { return pos.items[loopStart.items[loop] + v]; }

  void BuildHoleGrid() {
    if (H == 0) return;
    hlo = con.items[0].centre;
    Vec2<T> hhi = hlo;
    T extent = 0;
    for (int j = 0; j < H; ++j) {
      const HC& c = con.items[j];
      hlo = Vec2<T>(std::min(hlo.x, c.centre.x), std::min(hlo.y, c.centre.y));
      hhi = Vec2<T>(std::max(hhi.x, c.centre.x), std::max(hhi.y, c.centre.y));
      rMax = std::max(rMax, c.radius);
      extent = std::max({extent, std::fabs(c.centre.x), std::fabs(c.centre.y)});
    }
    // Room for the rounding of the distances and of the cell bounds.
    slack = (extent + rMax + T(1)) * T(64) * std::numeric_limits<T>::epsilon();
    hg = std::clamp(int(std::sqrt(double(H))), 1, 1024);
    hcw = (hhi.x - hlo.x) / T(hg);
    hch = (hhi.y - hlo.y) / T(hg);
    if (!hcellStart.ReAlloc(hg * hg + 1)) return;
    for (int c = 0; c <= hg * hg; ++c) hcellStart.items[c] = 0;
    for (int j = 0; j < H; ++j) ++hcellStart.items[HoleCell(con.items[j].centre) + 1];
    for (int c = 0; c < hg * hg; ++c) hcellStart.items[c + 1] += hcellStart.items[c];
    DynamicArray<int> cursor;
    cursor.AddArray(hcellStart);
    if (!hcellHoles.ReAlloc(H)) return;
    for (int j = 0; j < H; ++j) hcellHoles.items[cursor.items[HoleCell(con.items[j].centre)]++] = j;
  }

  int BuildCentres(int first, int last, int parent, int depth) {
    const int k = cnodes.count;
    cnodes.Add(CentreNode{}, 2 * H);
    CentreNode nd;
    nd.first = first;
    nd.last = last;
    nd.left = nd.right = -1;
    nd.parent = parent;
    nd.alive = last - first;
    nd.longest = std::numeric_limits<T>::infinity();
    const int j0 = centreOrder.items[first];
    nd.lo = nd.hi = con.items[j0].centre;
    nd.vlo = holeLo.items[j0];
    nd.vhi = holeHi.items[j0];
    nd.r = con.items[j0].radius;
    for (int i = first + 1; i < last; ++i) {
      const int j = centreOrder.items[i];
      const Vec2<T>& c = con.items[j].centre;
      nd.lo = Vec2<T>(std::min(nd.lo.x, c.x), std::min(nd.lo.y, c.y));
      nd.hi = Vec2<T>(std::max(nd.hi.x, c.x), std::max(nd.hi.y, c.y));
      nd.vlo = Vec2<T>(std::min(nd.vlo.x, holeLo.items[j].x), std::min(nd.vlo.y, holeLo.items[j].y));
      nd.vhi = Vec2<T>(std::max(nd.vhi.x, holeHi.items[j].x), std::max(nd.vhi.y, holeHi.items[j].y));
      nd.r = std::max(nd.r, con.items[j].radius);
    }
    if (last - first <= 8) {
      for (int i = first; i < last; ++i) centreLeaf.items[centreOrder.items[i]] = k;
    } else {
      const int mid = first + (last - first) / 2;
      const bool byY = depth & 1;
      std::nth_element(centreOrder.items + first, centreOrder.items + mid, centreOrder.items + last, [&](int a, int b) {
        const Vec2<T>&ca = con.items[a].centre, &cb = con.items[b].centre;
        return byY ? (ca.y < cb.y || (ca.y == cb.y && a < b)) : (ca.x < cb.x || (ca.x == cb.x && a < b));
      });
      nd.left = BuildCentres(first, mid, k, depth + 1);
      nd.right = BuildCentres(mid, last, k, depth + 1);
    }
    cnodes.items[k] = nd;
    return k;
  }

  void BuildCentreTree() {
    if (H == 0) return;
    T extent = 0;
    for (int j = 0; j < H; ++j) {
      const HC& c = con.items[j];
      rMax = std::max(rMax, c.radius);
      extent = std::max({extent, std::fabs(c.centre.x), std::fabs(c.centre.y)});
    }
    // Room for the rounding of the distances and of the box bounds.
    slack = (extent + rMax + T(1)) * T(64) * std::numeric_limits<T>::epsilon();
    if (!centreOrder.ReAlloc(H)) return;
    if (!centreLeaf.ReAlloc(H)) return;
    if (!holeLo.ReAlloc(H)) return;
    if (!holeHi.ReAlloc(H)) return;
    for (int j = 0; j < H; ++j) {
      Vec2<T> lo = View::Pos2d(island, j + 1, 0), hi = lo;
      for (int v = 1; v < View::VertCount(island, j + 1); ++v) {
        const Vec2<T> q = View::Pos2d(island, j + 1, v);
        lo = Vec2<T>(std::min(lo.x, q.x), std::min(lo.y, q.y));
        hi = Vec2<T>(std::max(hi.x, q.x), std::max(hi.y, q.y));
      }
      holeLo.items[j] = lo;
      holeHi.items[j] = hi;
    }
    for (int j = 0; j < H; ++j) centreOrder.items[j] = j;
    if (!cnodes.ReAllocMem(2 * H)) return;
    BuildCentres(0, H, -1, 0);
  }

  // Hole h is processed and bridged: no search offers it again.
  void Retire(int h) {
    retireSeq.items[h] = retired++;
    if (cnodes.count == 0) return;
    for (int k = centreLeaf.items[h]; k >= 0; k = cnodes.items[k].parent) --cnodes.items[k].alive;
    RefreshLongest(h);
  }

  // The longest bridges above hole h's bucket, after its bridge or its state changed.
  void RefreshLongest(int h) {
    if (cnodes.count == 0) return;
    CentreNode& leaf = cnodes.items[centreLeaf.items[h]];
    T m = -std::numeric_limits<T>::infinity();
    for (int i = leaf.first; i < leaf.last; ++i) {
      const HC& c = con.items[centreOrder.items[i]];
      if (!c.IsFinal()) m = std::max(m, c.HasBridge() ? c.length : std::numeric_limits<T>::infinity());
    }
    leaf.longest = m;
    for (int k = leaf.parent; k >= 0; k = cnodes.items[k].parent) {
      CentreNode& nd = cnodes.items[k];
      nd.longest = std::max(cnodes.items[nd.left].longest, cnodes.items[nd.right].longest);
    }
  }

  // Node k, at least bound from p, may hold a hole whose bridge p can shorten: otherwise every
  // hole there lies at least as far as its own bridge and fails Offer's length test.
  bool CanShorten(int k, T bound) const {
    const T longest = cnodes.items[k].longest;
    return longest == std::numeric_limits<T>::infinity() || bound < longest;
  }

  // Below the distance from p of every hole under node k.
  T NodeBound(int k, const Vec2<T>& p) const {
    const CentreNode& nd = cnodes.items[k];
    const T dx = std::max({nd.lo.x - p.x, T(0), p.x - nd.hi.x});
    const T dy = std::max({nd.lo.y - p.y, T(0), p.y - nd.hi.y});
    const T room = slack + T(64) * std::numeric_limits<T>::epsilon() * (std::fabs(p.x) + std::fabs(p.y));
    return std::sqrt(dx * dx + dy * dy) - nd.r - room;
  }

  // Moves the next hole of the search from p into heap, in the order of the ring walk: the least
  // (distance, index) of all holes that Offer takes. False when there is none left.
  bool NextFromTree(int from, const Vec2<T>& p) {
    for (;;) {
      if (nodeHeap.count == 0) return heap.count > 0;
      if (heap.count > 0 && heap.items[0].d < nodeHeap.items[0].d) return true;
      std::pop_heap(nodeHeap.items, nodeHeap.items + nodeHeap.count, NearerOnTop);
      HoleByDist<T> top = nodeHeap.items[--nodeHeap.count];
      // Down the nearer child while it would be the next node taken anyway: the heap only
      // holds the farther ones.
      for (;;) {
        const int k = top.j;
        const CentreNode& nd = cnodes.items[k];
        if (sActive) {
          ShieldAdvance(top.d);
          if (ShieldHidesBox(nd.vlo, nd.vhi) || (turned && ShieldHidesTurnedBox(nodeTLo.items[k], nodeTHi.items[k]))) break;
        }
        if (nd.left < 0) {
          for (int i = nd.first; i < nd.last; ++i) Offer(centreOrder.items[i], from, p);
          break;
        }
        HoleByDist<T> near{0, -1}, far{0, -1};
        for (int c : {nd.left, nd.right})
          if (cnodes.items[c].alive > 0) {
            const HoleByDist<T> cb{NodeBound(c, p), c};
            if (!CanShorten(c, cb.d)) continue;
            if (near.j < 0) {
              near = cb;
            } else if (cb.d < near.d) {
              far = near;
              near = cb;
            } else {
              far = cb;
            }
          }
        if (far.j >= 0) PushNode(far);
        if (near.j < 0) break;
        if ((nodeHeap.count > 0 && nodeHeap.items[0].d < near.d) || (heap.count > 0 && heap.items[0].d < near.d)) {
          PushNode(near);
          break;
        }
        top = near;
      }
    }
  }

  void PushNode(const HoleByDist<T>& n) {
    nodeHeap.Add(n, 64);
    std::push_heap(nodeHeap.items, nodeHeap.items + nodeHeap.count, NearerOnTop);
  }

  int HoleCell(const Vec2<T>& p) const {
    return GridCell(p.y, hlo.y, hch, hg) * hg + GridCell(p.x, hlo.x, hcw, hg);
  }

  // A hole the search from p (loop `from`) would offer: FindNearestUncheckedHoleBB's filter.
  void Offer(int j, int from, const Vec2<T>& p) {
    const HC& c = con.items[j];
    if (j + 1 == from || c.IsFinal()) return;
    const T d = (p - c.centre).Length() - c.radius;
    if (c.HasBridge() && !(d < c.length)) return;
    // A hole the shield hides would only be tried and fail.
    if (sActive && (ShieldHidesBox(holeLo.items[j], holeHi.items[j]) ||
                    (turned && ShieldHidesTurnedBox(holeTLo.items[j], holeTHi.items[j]))))
      return;
    heap.Add(HoleByDist<T>{d, j}, 64);
    std::push_heap(heap.items, heap.items + heap.count, [](const auto& a, const auto& b) { return b < a; });
  }

  // Visits the cells at ring distance r around (cx, cy); false when the ring lies wholly outside.
  bool VisitRing(int cx, int cy, int r, int from, const Vec2<T>& p) {
    bool any = false;
    for (int y = cy - r; y <= cy + r; ++y) {
      if (y < 0 || y >= hg) continue;
      const bool edgeRow = y == cy - r || y == cy + r;
      for (int x = cx - r; x <= cx + r; x += edgeRow ? 1 : 2 * r) {
        if (x >= 0 && x < hg) {
          any = true;
          const int c = y * hg + x;
          for (int q = hcellStart.items[c]; q < hcellStart.items[c + 1]; ++q)
            Offer(hcellHoles.items[q], from, p);
        }
        if (r == 0) break;
      }
    }
    return any;
  }

  // Below the distance of every hole outside rings 0..r, or infinity when there is none.
  T RingBound(int cx, int cy, int r, const Vec2<T>& p) const {
    const T inf = std::numeric_limits<T>::infinity();
    T b = inf;
    if (cx - r > 0) b = std::min(b, p.x - (hlo.x + T(cx - r) * hcw));
    if (cx + r < hg - 1) b = std::min(b, hlo.x + T(cx + r + 1) * hcw - p.x);
    if (cy - r > 0) b = std::min(b, p.y - (hlo.y + T(cy - r) * hch));
    if (cy + r < hg - 1) b = std::min(b, hlo.y + T(cy + r + 1) * hch - p.y);
    if (b == inf) return inf;
    const T room = slack + T(64) * std::numeric_limits<T>::epsilon() * (std::fabs(p.x) + std::fabs(p.y));
    return std::max(b, T(0)) - rMax - room;
  }

  bool BridgeHBlocks(int h, const Cand<T>& q) const {
    const HC& rec = con.items[h];
    if (!rec.HasBridge()) return false;
    return BridgeCrosses(q, Pos(rec.loopA, rec.vertA), Pos(rec.loopB, rec.vertB));
  }

  // Whether the candidate crosses an edge or a bridge: exactly the answer of asking every edge
  // and every bridge. The edge and the bridge that blocked last are asked first: a vertex whose
  // near holes are all joined tries the far ones one after the other, and the obstacle nearest it
  // blocks most of them (a longer list of recent ones costs more than it finds). Then the cells
  // along the candidate from its start, edges and bridges together, so that the nearest obstacle
  // ends the walk. by is what blocked, in the blocker encoding, when the answer is true.
  bool Blocked(const Cand<T>& q, int& by) {
    if (lastEdge >= 0 && edges.EdgeKBlocks(lastEdge, q)) {
      by = lastEdge + 1;
      return true;
    }
    if (lastBridge >= 0 && BridgeHBlocks(lastBridge, q)) {
      by = -(lastBridge + 1);
      return true;
    }
    if (edges.edges.count == 0) return false;
    if (!edges.cellsBuilt) {
      if (++plainAsked <= kPlainAsks) {
        int k;
        if (edges.AnyInRuns(q, k)) {
          by = k + 1;
          lastEdge = k;
          return true;
        }
        for (int j = 0; j < H; ++j)
          if (BridgeHBlocks(j, q)) {
            by = -(j + 1);
            lastBridge = j;
            return true;
          }
        return false;
      }
      BuildCells();
    }
    ++query;
    ++edges.query;
    return edges.Along(q.pa, q.pb, q.margin, [&](int c) {
      for (int i = edges.cellStart.items[c]; i < edges.cellStart.items[c + 1]; ++i) {
        const int k = edges.cellEdges.items[i];
        if (edges.seen.items[k] == edges.query) continue;
        edges.seen.items[k] = edges.query;
        if (edges.EdgeKBlocks(k, q)) {
          by = k + 1;
          lastEdge = k;
          return true;
        }
      }
      for (int k = bhead.items[c]; k >= 0; k = nodes.items[k].next) {
        const Node& n = nodes.items[k];
        if (n.version != version.items[n.hole] || seen.items[n.hole] == query) continue;
        seen.items[n.hole] = query;
        if (BridgeHBlocks(n.hole, q)) {
          by = -(n.hole + 1);
          lastBridge = n.hole;
          return true;
        }
      }
      return false;
    });
  }

  void SetBridge(int h, int loopA, int vertA, int vertB, T d) {
    HC& rec = con.items[h];
    if (rec.HasBridge()) {
      --ends.items[Cid(rec.loopA, rec.vertA)];
      --ends.items[Cid(rec.loopB, rec.vertB)];
    } else {
      pending.Add(h, H);
      std::push_heap(pending.items, pending.items + pending.count, std::greater<int>());
    }
    rec.length = d;
    rec.loopA = loopA;
    rec.vertA = vertA;
    rec.loopB = h + 1;
    rec.vertB = vertB;
    ++ends.items[Cid(rec.loopA, rec.vertA)];
    ++ends.items[Cid(rec.loopB, rec.vertB)];
    ++version.items[h];
    RefreshLongest(h);
    if (edges.cellsBuilt) BucketBridge(h);
  }

  // The grid's cells, with the bridges so far; searches that end after a few questions never
  // need them.
  void BuildCells() {
    edges.BuildCells();
    if (!bhead.ReAlloc(edges.g * edges.g)) return;
    for (int k = 0; k < edges.g * edges.g; ++k) bhead.items[k] = -1;
    for (int j = 0; j < H; ++j)
      if (con.items[j].HasBridge()) BucketBridge(j);
  }

  void BucketBridge(int h) {
    const HC& rec = con.items[h];
    const int ver = version.items[h];
    int x0, x1, y0, y1;
    edges.CellRange(Pos(rec.loopA, rec.vertA), Pos(rec.loopB, rec.vertB), 0, x0, x1, y0, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int c = y * edges.g + x;
        nodes.Add(Node{h, ver, bhead.items[c]}, 1024);
        bhead.items[c] = nodes.count - 1;
      }
  }

  // The hole bridged and not yet processed with the lowest index, taken off the list; -1 when
  // there is none.
  int TakePending() {
    if (pending.count == 0) return -1;
    std::pop_heap(pending.items, pending.items + pending.count, std::greater<int>());
    return pending.items[--pending.count];
  }

  void BuildTree(int lo, int hi, int depth) {
    if (hi <= lo) return;
    const int mid = lo + (hi - lo) / 2;
    const bool byY = depth & 1;
    if (hi - lo >= 2)
      std::nth_element(kd.items + lo, kd.items + mid, kd.items + hi, [&](int a, int b) {
        return byY ? pos.items[a].y < pos.items[b].y : pos.items[a].x < pos.items[b].x;
      });
    BuildTree(lo, mid, depth + 1);
    BuildTree(mid + 1, hi, depth + 1);
    Vec2<T> bl = pos.items[kd.items[mid]], bh = bl;
    for (const int c : {mid > lo ? lo + (mid - lo) / 2 : -1, hi > mid + 1 ? mid + 1 + (hi - mid - 1) / 2 : -1})
      if (c >= 0) {
        bl = Vec2<T>(std::min(bl.x, kdLo.items[c].x), std::min(bl.y, kdLo.items[c].y));
        bh = Vec2<T>(std::max(bh.x, kdHi.items[c].x), std::max(bh.y, kdHi.items[c].y));
      }
    kdLo.items[mid] = bl;
    kdHi.items[mid] = bh;
  }

  // The square distance from p to the box of the subtree with middle mid, computed as a point's
  // is: rounding is monotone, so it is no larger than any square distance the subtree holds.
  T BoxSq(int mid, const Vec2<T>& p) const {
    const Vec2<T>&lo = kdLo.items[mid], &hi = kdHi.items[mid];
    const T dx = p.x < lo.x ? lo.x - p.x : (p.x > hi.x ? p.x - hi.x : T(0));
    const T dy = p.y < lo.y ? lo.y - p.y : (p.y > hi.y ? p.y - hi.y : T(0));
    return dx * dx + dy * dy;
  }

  // The least square distance from p to the slots kd[lo, hi): a subtree is skipped only when
  // its splitting line lies farther than best2, so every square it holds is larger.
  void TreeLeast(int lo, int hi, int depth, const Vec2<T>& p, T& best2) const {
    if (hi <= lo) return;
    const int mid = lo + (hi - lo) / 2;
    if (BoxSq(mid, p) > best2) return;
    const Vec2<T>& q = pos.items[kd.items[mid]];
    best2 = std::min(best2, (q - p).LengthSq());
    const T diff = (depth & 1) ? p.y - q.y : p.x - q.x;
    // The side of p first: its near points make the bound that prunes the other side.
    if (diff < 0) {
      TreeLeast(lo, mid, depth + 1, p, best2);
      if (diff * diff <= best2) TreeLeast(mid + 1, hi, depth + 1, p, best2);
    } else {
      TreeLeast(mid + 1, hi, depth + 1, p, best2);
      if (diff * diff <= best2) TreeLeast(lo, mid, depth + 1, p, best2);
    }
  }

  // The lowest slot within near2 of p whose distance's root is d.
  void TreeFirst(int lo, int hi, int depth, const Vec2<T>& p, T near2, T d, int& first) const {
    if (hi <= lo) return;
    const int mid = lo + (hi - lo) / 2;
    if (BoxSq(mid, p) > near2) return;
    const int slot = kd.items[mid];
    const Vec2<T>& q = pos.items[slot];
    const T dq2 = (q - p).LengthSq();
    if (dq2 <= near2 && std::sqrt(dq2) == d && (first < 0 || slot < first)) first = slot;
    const T diff = (depth & 1) ? p.y - q.y : p.x - q.x;
    if (diff <= 0 || diff * diff <= near2) TreeFirst(lo, mid, depth + 1, p, near2, d, first);
    if (diff >= 0 || diff * diff <= near2) TreeFirst(mid + 1, hi, depth + 1, p, near2, d, first);
  }

  // The linear scan's answer for hole h through its tree: the distance, and in o the vertex.
  // Only a distance below `below` matters: o is -1 when every vertex lies that far or farther.
  T NearestInTree(int h, const Vec2<T>& p, T below, int& o) {
    const int lo = loopStart.items[h + 1], hi = loopStart.items[h + 2];
    if (!kdBuilt.items[h]) {
      if (kd.count == 0) {
        const int V = loopStart.items[View::LoopCount(island)];
        if (!kd.ReAlloc(V) || !kdLo.ReAlloc(V) || !kdHi.ReAlloc(V)) {
          kd.count = 0;
          o = -1;
          return std::numeric_limits<T>::infinity();
        }
      }
      for (int k = lo; k < hi; ++k) kd.items[k] = k;
      BuildTree(lo, hi, 0);
      kdBuilt.items[h] = 1;
    }
    // The least square whose root reaches `below`: a square at or above it has a root that does.
    T limit = std::numeric_limits<T>::infinity();
    if (below < std::numeric_limits<T>::max()) {
      limit = below * below;
      while (std::sqrt(limit) < below) limit = std::nextafter(limit, std::numeric_limits<T>::infinity());
    }
    T best2 = limit;
    TreeLeast(lo, hi, 0, p, best2);
    if (!(best2 < limit)) {
      o = -1;
      return below;
    }
    const T d = std::sqrt(best2), near2 = best2 * (T(1) + T(16) * std::numeric_limits<T>::epsilon());
    int first = -1;
    TreeFirst(lo, hi, 0, p, near2, d, first);
    o = first < 0 ? -1 : first - lo;
    return d;
  }

  // Seeks a bridge for every free vertex of loop `from`.
  void FromLoop(int from) {
    const auto later = [](const HoleByDist<T>& a, const HoleByDist<T>& b) { return b < a; };
    const int nv = View::VertCount(island, from);
    for (int e = 0; e < nv; ++e) {
      if (ends.items[Cid(from, e)] > 0) continue;
      const int f = View::PntId(island, from, e);
      const Vec2<T> P = Pos(from, e);
      ++search;
      heap.count = 0;
      nodeHeap.count = 0;
      last = LastSearch{P, from, retired, -1, T(0)};
      sActive = false;
      sTried = 0;
      if (shieldOn) {
        if (learntLoop != from) learnt.count = 0;
        learntLoop = from;
        // The seeds are what was learnt; learning starts again from none.
        std::copy(learnt.items, learnt.items + learnt.count, seeds.items);
        seeds.count = learnt.count;
        learnt.count = 0;
      }
      const bool tree = cnodes.count > 0;
      if (tree && cnodes.items[0].alive > 0) {
        const T b = NodeBound(0, P);
        if (CanShorten(0, b)) nodeHeap.Add(HoleByDist<T>{b, 0}, 64);
      }
      const int cx = tree ? 0 : GridCell(P.x, hlo.x, hcw, hg), cy = tree ? 0 : GridCell(P.y, hlo.y, hch, hg);
      int r = 0;
      bool more = H > 0 && !tree && VisitRing(cx, cy, 0, from, P);
      T bound = tree ? T(0) : RingBound(cx, cy, 0, P);
      for (;;) {
        if (tree) {
          if (!NextFromTree(from, P)) break;
        } else if (heap.count == 0 || !(heap.items[0].d < bound)) {
          if (!more || bound == std::numeric_limits<T>::infinity()) {
            if (heap.count == 0) break;
          } else {
            ++r;
            more = VisitRing(cx, cy, r, from, P);
            bound = RingBound(cx, cy, r, P);
            continue;
          }
        }
        std::pop_heap(heap.items, heap.items + heap.count, later);
        const HoleByDist<T> top = heap.items[--heap.count];
        const int h = top.j;
        HC& rec = con.items[h];
        // A short search costs less than a shield: most searches end at one of the first holes.
        // Seeds from the last vertices make a shield pay sooner.
        if (shieldOn && !sActive && ++sTried > (seeds.count > 0 ? kSeededAfter : kShieldAfter)) {
          ShieldStart(P, f, from);
          sActive = true;
          segBulk = true;
          for (int i = 0; i < seeds.count; ++i) ShieldLearn(seeds.items[i]);
          segBulk = false;
          std::make_heap(segHeap.items, segHeap.items + segHeap.count, NearerOnTop);
          seeds.count = 0;
        }
        if (sActive) ShieldAdvance(top.d);
        checked.items[h] = search;
        const int hl = h + 1, hn = loopStart.items[hl + 1] - loopStart.items[hl];
        const Vec2<T>* hp = pos.items + loopStart.items[hl];
        // The first vertex of the least distance: the least square, and only squares that near
        // it can share its root; everything else rounds to a longer distance.
        int o = -1;
        T d;
        if (hn >= kTreeFrom && finite) {
          d = NearestInTree(h, P, rec.HasBridge() ? rec.length : HC::kNoBridge, o);
        } else {
          T best2 = std::numeric_limits<T>::infinity();
          for (int v = 0; v < hn; ++v) best2 = std::min(best2, (hp[v] - P).LengthSq());
          d = std::sqrt(best2);
          const T near2 = best2 * (T(1) + T(16) * std::numeric_limits<T>::epsilon());
          for (int v = 0; v < hn && o < 0; ++v) {
            const T dv2 = (hp[v] - P).LengthSq();
            if (dv2 <= near2 && std::sqrt(dv2) == d) o = v;
          }
        }
        if (o < 0) continue;
        if (rec.HasBridge() && !(d < rec.length)) continue;
        if (ends.items[Cid(hl, o)] > 0) continue;
        // The same question as IhToLwPol_IsEdgeABIntersectPolFnc, with edges and bridges from grids.
        const int u = View::PntId(island, hl, o);
        const Vec2<T> Q = hp[o];
        if (sActive && ShieldHidesPoint(Q, d)) continue;
        const Cand<T> q(P, Q, f, u, d, tol, bound);
        // The hole's last obstacle first: any obstacle that blocks gives the full test's answer.
        int& by = blocker.items[h];
        if ((by > 0 ? edges.EdgeKBlocks(by - 1, q) : by < 0 && BridgeHBlocks(-by - 1, q)) || Blocked(q, by)) {
          if (sActive)
            ShieldLearn(by);
          else if (shieldOn && learnt.count < kShieldSeeds)
            learnt.items[learnt.count++] = by;
          continue;
        }
        last.hole = h;
        last.d = top.d;
        SetBridge(h, from, e, o, d);
        break;
      }
      // Seeds a search ended too soon to use are still the next vertex's best guess.
      for (int i = 0; i < seeds.count && learnt.count < kShieldSeeds; ++i) learnt.items[learnt.count++] = seeds.items[i];
    }
  }

  // A hole the searches left without a bridge, though one runs from a joined loop: the nearest
  // hole of each free vertex hid it, or its only way in is a corner a bridge already ends at. Each
  // such hole takes its shortest bridge from a vertex of the outline or of a bridged hole, ends
  // already there allowed: the bridge leaves both corners into the face, crosses no edge and no
  // bridge, and runs along no bridge at its ends. True when some hole was bridged.
  bool Rescue() {
    const int L = View::LoopCount(island), V = loopStart.items[L];
    DynamicArray<char> left;
    DynamicArray<HoleByDist<int>> byId;  // (point id number, slot)
    if (!FacesOnLeft(island, left) || !byId.ReAlloc(V)) return false;
    for (int k = 0; k < V; ++k) byId.items[k] = HoleByDist<int>{cid.items[k], k};
    std::sort(byId.items, byId.items + V);
    auto slotLoop = [&](int k) { return int(std::upper_bound(loopStart.items, loopStart.items + L + 1, k) - loopStart.items) - 1; };
    // Into the face at every corner the point of slot k stands at.
    auto intoFace = [&](int k, const Vec2<T>& d) {
      const HoleByDist<int> from{cid.items[k], std::numeric_limits<int>::min()};
      for (const HoleByDist<int>* it = std::lower_bound(byId.items, byId.items + V, from);
           it < byId.items + V && it->d == cid.items[k]; ++it) {
        const int l = slotLoop(it->j);
        Vec2<T> toPrev, toNext;
        if (!ToNeighbours(island, l, it->j - loopStart.items[l], toPrev, toNext) ||
            !IntoFace(toPrev, toNext, d, left.items[l] != 0))
          return false;
      }
      return true;
    };
    // The nearest joined corners of each corner of the hole are tried, shortest bridge first.
    constexpr int kNearest = 64;
    DynamicArray<HoleByDist<T>> near;   // (length, joined slot)
    DynamicArray<HoleByDist<T>> cand;   // (length, pair index)
    DynamicArray<Vec2<int>> pairs;      // (joined slot, hole vertex)
    bool any = false;
    for (int h = 0; h < H; ++h) {
      if (con.items[h].HasBridge()) continue;
      const int hl = h + 1, hs = loopStart.items[hl], hn = loopStart.items[hl + 1] - hs;
      cand.count = pairs.count = 0;
      for (int b = 0; b < hn; ++b) {
        near.count = 0;
        for (int l = 0; l < L; ++l) {
          if (l > 0 && !con.items[l - 1].HasBridge()) continue;
          for (int a = loopStart.items[l]; a < loopStart.items[l + 1]; ++a) {
            const T d = (pos.items[hs + b] - pos.items[a]).Length();
            if (d > 0 && std::isfinite(d)) near.Add(HoleByDist<T>{d, a}, 64);
          }
        }
        const int keep = std::min(near.count, kNearest);
        std::nth_element(near.items, near.items + keep - (keep > 0), near.items + near.count);
        for (int k = 0; k < keep; ++k) {
          cand.Add(HoleByDist<T>{near.items[k].d, pairs.count}, 64);
          pairs.Add(Vec2<int>(near.items[k].j, b), 64);
        }
      }
      std::sort(cand.items, cand.items + cand.count);
      for (int c = 0; c < cand.count; ++c) {
        const int a = pairs.items[cand.items[c].j].x, b = pairs.items[cand.items[c].j].y, la = slotLoop(a);
        const Vec2<T> P = pos.items[a], Q = pos.items[hs + b];
        if (!intoFace(a, Q - P) || !intoFace(hs + b, P - Q)) continue;
        const int idA = View::PntId(island, la, a - loopStart.items[la]), idB = View::PntId(island, hl, b);
        const Cand<T> q(P, Q, idA, idB, cand.items[c].d, tol, bound);
        bool blocked = false;
        for (int k = 0; k < edges.edges.count && !blocked; ++k) blocked = edges.EdgeKBlocks(k, q);
        for (int j = 0; j < H && !blocked; ++j) {
          const HC& r = con.items[j];
          if (!r.HasBridge()) continue;
          const Vec2<T> ra = Pos(r.loopA, r.vertA), rb = Pos(r.loopB, r.vertB);
          const int ia = View::PntId(island, r.loopA, r.vertA), ib = View::PntId(island, r.loopB, r.vertB);
          // A bridge from the same point: only one along the candidate blocks it.
          const bool atA = ia == idA || ib == idA, atB = ia == idB || ib == idB;
          if (atA || atB) {
            const Vec2<T> at = atA ? P : Q, d = atA ? Q - P : P - Q;
            const Vec2<T> other = (atA ? ia == idA : ia == idB) ? rb - at : ra - at;
            blocked = Cross2(d, other) == 0 && d.x * other.x + d.y * other.y > 0;
          } else {
            blocked = BridgeCrosses(q, ra, rb);
          }
        }
        if (blocked) continue;
        SetBridge(h, la, a - loopStart.items[la], b, cand.items[c].d);
        any = true;
        break;
      }
    }
    return any;
  }

  // The checked marks as the last search left them.
  void WriteChecked() {
    if (search == 0) return;
    if (shieldOn) {
      // The holes that search would have tried, also those its shield skipped unseen: those it
      // offers before the one it bridged, or all of them when it bridged none. Only that bridge
      // changed since, and processing marks.
      for (int j = 0; j < H; ++j) {
        const HC& c = con.items[j];
        bool tried = j == last.hole;
        if (!tried && j + 1 != last.from) {
          const bool processed = retireSeq.items[j] >= 0 && retireSeq.items[j] < last.retired;
          const T d = (last.p - c.centre).Length() - c.radius;
          tried = !(processed && c.HasBridge()) && !(c.HasBridge() && !(d < c.length)) &&
                  (last.hole < 0 || HoleByDist<T>{d, j} < HoleByDist<T>{last.d, last.hole});
        }
        if (tried) checked.items[j] = search;
        else if (checked.items[j] == search) checked.items[j] = 0;
      }
    }
    for (int j = 0; j < H; ++j) {
      HC& c = con.items[j];
      c.flags = (c.flags & ~HC::kChecked) | (checked.items[j] == search ? HC::kChecked : 0);
    }
  }
};

// FindNext's answers for the walk without a scan of every record: per loop, the side A ends
// sorted by (vertex, record) with the walked ones skipped through next-live links; side B of a
// hole loop is its own record's alone.
template <class T>
struct WalkIndex {
  using HC = HConnect<T>;
  DynamicArray<int> start;              // per loop, its first entry; one past the end last
  DynamicArray<HoleByDist<int>> entry;  // (vertA, record)
  DynamicArray<int> live;               // per entry: itself when live, else a later entry
  DynamicArray<int> at;                 // per record: its entry

  void Build(const DynamicArray<HC>& con, int loops) {
    if (!start.ReAlloc(loops + 1)) return;
    for (int l = 0; l <= loops; ++l) start.items[l] = 0;
    for (int j = 0; j < con.count; ++j)
      if (con.items[j].HasBridge()) ++start.items[con.items[j].loopA + 1];
    for (int l = 0; l < loops; ++l) start.items[l + 1] += start.items[l];
    const int n = start.items[loops];
    if (!entry.ReAlloc(n)) return;
    if (!live.ReAlloc(n + 1)) return;
    if (!at.ReAlloc(con.count)) return;
    DynamicArray<int> cursor;
    cursor.AddArray(start);
    for (int j = 0; j < con.count; ++j)
      if (con.items[j].HasBridge()) entry.items[cursor.items[con.items[j].loopA]++] = HoleByDist<int>{con.items[j].vertA, j};
    for (int l = 0; l < loops; ++l) std::sort(entry.items + start.items[l], entry.items + start.items[l + 1]);
    for (int k = 0; k < n; ++k) at.items[entry.items[k].j] = k;
    for (int k = 0; k <= n; ++k) live.items[k] = k;
  }

  // The first live entry at k or after it.
  int Live(int k) {
    int r = k;
    while (live.items[r] != r) r = live.items[r];
    while (live.items[k] != r) {
      const int nx = live.items[k];
      live.items[k] = r;
      k = nx;
    }
    return r;
  }

  // Record j's side A has been walked.
  void Walked(int j) {
    const int k = at.items[j];
    live.items[k] = k + 1;
  }

  template <class I>
  int Next(const DynamicArray<HC>& con, IhPntI pos, const I& island) {
    const int n = IhIslandView<I>::VertCount(island, pos.loop);
    const int s = start.items[pos.loop], e = start.items[pos.loop + 1];
    int best = -1, bestKey = 0;
    if (e > s) {
      const HoleByDist<int> from{pos.vert + 1, std::numeric_limits<int>::min()};
      int k = Live(int(std::lower_bound(entry.items + s, entry.items + e, from) - entry.items));
      if (k >= e) k = Live(s);
      if (k < e) {
        best = entry.items[k].j;
        bestKey = ((entry.items[k].d - pos.vert - 1) % n + n) % n;
      }
    }
    if (pos.loop > 0) {
      const HC& c = con.items[pos.loop - 1];
      if (c.HasBridge() && (c.flags & HC::kWalkedOnce) && !(c.flags & HC::kWalkedTwice) && c.loopB == pos.loop) {
        const int key = ((c.vertB - pos.vert - 1) % n + n) % n;
        if (best < 0 || key < bestKey || (key == bestKey && pos.loop - 1 < best)) best = pos.loop - 1;
      }
    }
    return best;
  }
};

// The walk when some corner carries several bridge ends. At a corner the loop arrives by the edge
// before it, takes the ends there in their order sweeping through the face from that edge to the
// edge after it, and leaves by that edge; back over a bridge it goes on with the ends after that
// bridge's. The loop then passes each corner without crossing itself. False when some hole has
// no bridge.
template <class T, class I>
bool WalkByCorners(DynamicArray<int>& out, DynamicArray<HConnect<T>>& connects, const I& island) {
  using HC = HConnect<T>;
  using View = IhIslandView<I>;
  const int H = connects.count, L = View::LoopCount(island);
  DynamicArray<int> loopStart, rank;  // rank per end: 2 j side A, 2 j + 1 side B
  DynamicArray<HoleByDist<int>> at;   // (slot, end)
  DynamicArray<char> faceLeft;
  if (!loopStart.ReAlloc(L + 1) || !rank.ReAlloc(2 * H) || !at.ReAllocMem(2 * H) || !FacesOnLeft(island, faceLeft))
    return false;
  loopStart.items[0] = 0;
  for (int l = 0; l < L; ++l) loopStart.items[l + 1] = loopStart.items[l] + View::VertCount(island, l);
  for (int j = 0; j < H; ++j) {
    rank.items[2 * j] = rank.items[2 * j + 1] = 1;
    const HC& c = connects.items[j];
    if (!c.HasBridge()) return false;
    at.Add(HoleByDist<int>{loopStart.items[c.loopA] + c.vertA, 2 * j}, 2 * H);
    at.Add(HoleByDist<int>{loopStart.items[c.loopB] + c.vertB, 2 * j + 1}, 2 * H);
  }
  std::sort(at.items, at.items + at.count);
  DynamicArray<HoleByDist<T>> sweep;  // (sweep from the edge before, end)
  for (int g = 0, e; g < at.count; g = e) {
    for (e = g + 1; e < at.count && at.items[e].d == at.items[g].d; ++e) {}
    if (e - g < 2) continue;
    const HC& c0 = connects.items[at.items[g].j / 2];
    const int l = at.items[g].j % 2 ? c0.loopB : c0.loopA, v = at.items[g].j % 2 ? c0.vertB : c0.vertA;
    const bool left = faceLeft.items[l] != 0;
    Vec2<T> toPrev, toNext;
    if (!ToNeighbours(island, l, v, toPrev, toNext)) return false;
    const Vec2<T> p = View::Pos2d(island, l, v);
    sweep.count = 0;
    for (int k = g; k < e; ++k) {
      const HC& c = connects.items[at.items[k].j / 2];
      const bool b = at.items[k].j % 2;
      const int ol = b ? c.loopA : c.loopB, ov = b ? c.vertA : c.vertB;
      Vec2<T> d = View::Pos2d(island, ol, ov) - p;
      // A bridge of no length leads into the other loop's corner here.
      if (d.x == 0 && d.y == 0) {
        Vec2<T> oPrev, oNext;
        if (!ToNeighbours(island, ol, ov, oPrev, oNext)) return false;
        d = AwayFromFace(oPrev, oNext, faceLeft.items[ol] != 0);
      }
      sweep.Add(HoleByDist<T>{SweepFromPrev(toPrev, d, left), at.items[k].j}, 8);
    }
    std::sort(sweep.items, sweep.items + sweep.count);
    for (int k = 0; k < sweep.count; ++k) rank.items[sweep.items[k].j] = k + 1;
  }
  IhPntI pos;
  int posRank = std::numeric_limits<int>::max();  // the walk starts leaving vertex 0 by its edge
  for (int step = 0; step < 2 * H; ++step) {
    const int n = View::VertCount(island, pos.loop);
    int r = -1;
    int64_t bestKey = 0;
    for (int j = 0; j < H; ++j) {
      const HC& c = connects.items[j];
      if (c.flags & HC::kWalkedTwice) continue;
      const bool sideB = (c.flags & HC::kWalkedOnce) != 0;
      if ((sideB ? c.loopB : c.loopA) != pos.loop) continue;
      const int v = sideB ? c.vertB : c.vertA, rk = rank.items[2 * j + sideB];
      const int dist = v == pos.vert ? (rk > posRank ? -1 : n - 1) : ((v - pos.vert - 1) % n + n) % n;
      const int64_t key = (int64_t(dist + 1) << 32) + rk;
      if (r < 0 || key < bestKey) {
        r = j;
        bestKey = key;
      }
    }
    if (r < 0) return false;
    HC& c = connects.items[r];
    const bool back = (c.flags & HC::kWalkedOnce) != 0;
    const int end = back ? c.vertB : c.vertA, endRank = rank.items[2 * r + back];
    const IhPntI next = back ? IhPntI{c.loopA, c.vertA} : IhPntI{c.loopB, c.vertB};
    const int nextRank = rank.items[2 * r + !back];
    c.flags |= back ? HC::kWalkedTwice : HC::kWalkedOnce;
    if (!(end == pos.vert && endRank > posRank)) {
      int m = pos.vert;
      do {
        out.Add(View::PntId(island, pos.loop, m), 16);
        m = (m + 1) % n;
      } while (m != end);
    }
    if (!c.IsSingular(island)) out.Add(View::PntId(island, pos.loop, end), 16);
    pos = next;
    posRank = nextRank;
  }
  const int n0 = View::VertCount(island, 0);
  for (int k = pos.vert; k > 0 && k < n0; ++k) out.Add(View::PntId(island, 0, k), 16);
  return true;
}

}  // namespace ihtolwpol_detail

// An island seen at another size: its plane positions times a power of two, so every comparison
// the bridging makes gives what it gives at the island's own size, but for its fixed thresholds,
// which then measure against the island's size.
template <class T, class I>
struct IhScaledIsland {
  I& base;
  T scale;
};

template <class T, class I>
struct IhIslandView<IhScaledIsland<T, I>> {
  using S = IhScaledIsland<T, I>;
  static int LoopCount(const S& s) { return IhIslandView<I>::LoopCount(s.base); }
  static int VertCount(const S& s, int l) { return IhIslandView<I>::VertCount(s.base, l); }
  static int PntId(const S& s, int l, int v) { return IhIslandView<I>::PntId(s.base, l, v); }
  static Vec2<T> Pos2d(const S& s, int l, int v) {
    const auto p = IhIslandView<I>::Pos2d(s.base, l, v);
    return Vec2<T>(T(p.x) * s.scale, T(p.y) * s.scale);
  }
  static void Prepare(S& s) { IhIslandView<I>::Prepare(s.base); }
  static void AlignLoop(const S& s, DynamicArray<int>& out) { IhIslandView<I>::AlignLoop(s.base, out); }
};

// The tolerance an island of the given extent (the larger side of its box) and bound (the largest
// coordinate magnitude) is worked at: the caller's, but no more than a billionth of the extent,
// where it would take in the island's own detail, and no less than the rounding of its coordinates.
template <class T>
T IhIslandTolFnc(T tol, T extent, T bound) {
  T t = tol;
  if (extent > 0 && std::isfinite(extent)) t = std::min(t, extent * T(1e-9));
  if (std::isfinite(bound)) t = std::max(t, T(64) * std::numeric_limits<T>::epsilon() * bound);
  return t;
}

namespace ihtolwpol_detail {

// The larger side of the island's box and its largest coordinate magnitude.
template <class I, class T>
void IslandExtent(const I& island, T& extent, T& bound) {
  T lox = 0, hix = 0, loy = 0, hiy = 0;
  const int loops = IhIslandView<I>::LoopCount(island);
  int l = 0;
  while (l < loops && IhIslandView<I>::VertCount(island, l) == 0) ++l;
  if (l < loops) {
    const auto p = IhIslandView<I>::Pos2d(island, l, 0);
    lox = hix = T(p.x);
    loy = hiy = T(p.y);
  }
  for (; l < loops; ++l) {
    const int n = IhIslandView<I>::VertCount(island, l);
    for (int v = 0; v < n; ++v) {
      const auto p = IhIslandView<I>::Pos2d(island, l, v);
      const T x = T(p.x), y = T(p.y);
      lox = std::min(lox, x);
      hix = std::max(hix, x);
      loy = std::min(loy, y);
      hiy = std::max(hiy, y);
    }
  }
  extent = std::max(hix - lox, hiy - loy);
  // The largest magnitude lies at a side of the box, unless a first coordinate that is not a
  // number has held the box: then the magnitudes one by one, passing over such coordinates.
  bound = std::max({T(0), std::fabs(lox), std::fabs(hix), std::fabs(loy), std::fabs(hiy)});
  if (!std::isnan(lox) && !std::isnan(loy)) return;
  bound = 0;
  for (int j = 0; j < loops; ++j) {
    const int n = IhIslandView<I>::VertCount(island, j);
    for (int v = 0; v < n; ++v) {
      const auto p = IhIslandView<I>::Pos2d(island, j, v);
      bound = std::max({bound, std::fabs(T(p.x)), std::fabs(T(p.y))});
    }
  }
}

template <class T, class I>
bool BridgeIsland(DynamicArray<int>& out, DynamicArray<HConnect<T>>& connects, I& island, T tol);

}  // namespace ihtolwpol_detail

// One loop of point ids that covers the island. False when some hole has no bridge; out then
// holds a partial loop and must not be used. out is expected empty on entry. The island is bridged
// as one of about unit size, at the tolerance IhIslandTolFnc gives.
template <class T, class I>
bool IhToLwPolFnc(DynamicArray<int>& out, DynamicArray<HConnect<T>>& connects, I& island, T tol) {
  int H = IhIslandView<I>::LoopCount(island) - 1;
  IhIslandView<I>::Prepare(island);
  if (H <= 0) {
    for (int v = 0; v < IhIslandView<I>::VertCount(island, 0); ++v)
      out.Add(IhIslandView<I>::PntId(island, 0, v), IhIslandView<I>::VertCount(island, 0));
    return true;
  }
  T extent = 0, bound = 0;
  ihtolwpol_detail::IslandExtent(island, extent, bound);
  const T t = IhIslandTolFnc(tol, extent, bound);
  const T scale = extent > 0 && std::isfinite(extent) ? std::ldexp(T(1), -std::ilogb(extent)) : T(1);
  if (scale == T(1)) return ihtolwpol_detail::BridgeIsland(out, connects, island, t);
  IhScaledIsland<T, I> scaled{island, scale};
  const bool ok = ihtolwpol_detail::BridgeIsland(out, connects, scaled, t * scale);
  // The records in the island's own units: a power of two scales back exactly.
  const T back = T(1) / scale;
  for (int j = 0; j < connects.count; ++j) {
    HConnect<T>& c = connects.items[j];
    c.centre = c.centre * back;
    c.radius *= back;
    c.radiusSq *= back * back;
    if (c.HasBridge()) c.length *= back;
  }
  return ok;
}

template <class T, class I>
bool ihtolwpol_detail::BridgeIsland(DynamicArray<int>& out, DynamicArray<HConnect<T>>& connects, I& island, T tol) {
  using HC = HConnect<T>;
  int H = IhIslandView<I>::LoopCount(island) - 1;
  connects.count = 0;
  if (!connects.ReAllocMem(H)) return false;
  if (!connects.ReAlloc(H)) return false;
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
  // The searches alone never end two bridges at one point; a rescued hole's bridge may.
  bool rescued = false;
  {
    ihtolwpol_detail::BridgeSearch<T, I> search(connects, island, grid, tol);
    if (!search.ready) return false;
    search.FromLoop(0);
    for (int pass = 0; pass <= H; ++pass) {
      for (int round = 0; round < H; ++round) {
        const int k = search.TakePending();
        if (k < 0) break;
        connects.items[k].flags |= HC::kProcessed;
        search.Retire(k);
        search.FromLoop(k + 1);
      }
      bool all = true;
      for (int j = 0; j < H && all; ++j) all = connects.items[j].HasBridge();
      if (all || !search.Rescue()) break;
      rescued = true;
    }
    search.WriteChecked();
  }
  int total = 2 * H;
  for (int l = 0; l <= H; ++l) total += IhIslandView<I>::VertCount(island, l);
  if (!out.ReAllocMem(out.count + total)) return false;

  if (rescued) {
    if (!ihtolwpol_detail::WalkByCorners(out, connects, island)) return false;
    IhIslandView<I>::AlignLoop(island, out);
    return true;
  }
  IhPntI pos;
  bool walkedOnce = false;
  // A few holes are walked by the plain scan.
  const bool indexed = H > 8;
  ihtolwpol_detail::WalkIndex<T> walkIndex;
  if (indexed) walkIndex.Build(connects, H + 1);
  for (int step = 0; step < 2 * H; ++step) {
    int r = indexed ? walkIndex.Next(connects, pos, island) : HC::FindNext(connects, pos, island);
    if (r < 0) return false;
    HC& c = connects.items[r];
    int end;
    IhPntI next;
    if (!(c.flags & HC::kWalkedOnce)) {
      end = c.vertA;
      next = IhPntI{c.loopB, c.vertB};
      c.flags |= HC::kWalkedOnce;
      if (indexed) walkIndex.Walked(r);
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
  // Back at the first vertex the outline has been walked whole; an outline that passes a point
  // twice (a loop bridged before) still needs its tail after a later pass of its first point.
  int n0 = IhIslandView<I>::VertCount(island, 0);
  for (int k = pos.vert; k > 0 && k < n0; ++k) out.Add(IhIslandView<I>::PntId(island, 0, k), 16);
  IhIslandView<I>::AlignLoop(island, out);
  return true;
}

extern template bool IhToLwPolFnc<double, PolygonIsland<double>>(DynamicArray<int>&,
                                                                 DynamicArray<HConnect<double>>&,
                                                                 PolygonIsland<double>&, double);
extern template bool IhToLwPolFnc<double, Pol2DIHWrap<double, Points<double>>>(
    DynamicArray<int>&, DynamicArray<HConnect<double>>&, Pol2DIHWrap<double, Points<double>>&, double);
extern template bool IhToLwPolFnc<float, Pol2DIHWrap<float, VectorArray<Vec3<float>, float>>>(
    DynamicArray<int>&, DynamicArray<HConnect<float>>&, Pol2DIHWrap<float, VectorArray<Vec3<float>, float>>&,
    float);
