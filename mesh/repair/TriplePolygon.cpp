#include "mesh/repair/TriplePolygon.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/containers/LegacyArrays.h"
#include "foundation/containers/RawArray.h"
#include "geometry/PolygonFnc2D.h"
#include "math/Angles.h"
#include "math/PlanarAxisFnc.h"

namespace {

// The older form compares in single precision: 1e-5 as a float.
constexpr double kEpsF = double(1e-5f);

}  // namespace

// ---- current form ----

// Named, not anonymous: the ring walk below is a template whose lambdas hold these types.
namespace triple_detail {

// A ring's nodes bucketed in a uniform grid over their box, rows of cells in order, so that an ear
// test visits only the cells that the triangle's rows cross. Every node that can block an ear lies
// within 1e-10 of its triangle (a repeated point at the tip, which the caller asks for apart), so the
// triangles are those of the plain ring walk. Slots are ring positions; positions that are not
// finite sit in no cell and are asked about at every test, as the walk would.
class EarGrid {
 public:
  struct Item {
    double x, y;
    int slot, value;
  };

  // pos(k) gives the planar position of slot k, value[k] its point; eps is the precision the ear
  // test computes in.
  template <class PosOf>
  void Build(int n, PosOf pos, const int* value, double eps) {
    double maxX = 0, maxY = 0;
    bool any = false;
    for (int k = 0; k < n; ++k) {
      double x = double(pos(k).x), y = double(pos(k).y);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      if (!any) {
        minX_ = maxX = x;
        minY_ = maxY = y;
        any = true;
      }
      minX_ = Min(minX_, x);
      maxX = Max(maxX, x);
      minY_ = Min(minY_, y);
      maxY = Max(maxY, y);
    }
    double w = maxX - minX_, h = maxY - minY_;
    // About four nodes per cell (measured best among one to eight); a flat box gets one row or
    // column.
    double cell = std::sqrt(4 * w * h / double(n > 0 ? n : 1));
    if (!(cell > 0)) cell = 4 * std::fmax(w, h) / double(n > 0 ? n : 1);
    gx_ = cell > 0 ? int(std::fmin(w / cell, double(n))) + 1 : 1;
    gy_ = cell > 0 ? int(std::fmin(h / cell, double(n))) + 1 : 1;
    invW_ = w > 0 ? double(gx_) / w : 0;
    invH_ = h > 0 ? double(gy_) / h : 0;
    cellH_ = h > 0 ? h / double(gy_) : 0;
    // Rounding of the test, of the cell bounds and of the spans below stays under this.
    pad_ = 1e-10 + 64 * eps * (std::fmax(std::fmax(std::fabs(minX_), std::fabs(maxX)),
                                         std::fmax(std::fabs(minY_), std::fabs(maxY))) +
                               std::fmax(w, h));
    moderate_ = std::fmax(std::fmax(std::fabs(minX_), std::fabs(maxX)),
                          std::fmax(std::fabs(minY_), std::fabs(maxY))) < 1e100;
    int cells = gx_ * gy_;
    if (!start_.ReAlloc(cells + 1)) return;
    if (!live_.ReAlloc(cells)) return;
    if (!cellOf_.ReAlloc(n)) return;
    if (!entry_.ReAlloc(n)) return;
    if (!items_.ReAlloc(n)) return;
    for (int c = 0; c <= cells; ++c) start_.items[c] = 0;
    loose_.count = 0;
    for (int k = 0; k < n; ++k) {
      double x = double(pos(k).x), y = double(pos(k).y);
      if (!std::isfinite(x) || !std::isfinite(y)) {
        cellOf_.items[k] = -1;
        entry_.items[k] = loose_.count;
        loose_.Add(Item{x, y, k, value[k]}, 8);
        continue;
      }
      int c = CellY(y) * gx_ + CellX(x);
      cellOf_.items[k] = c;
      ++start_.items[c + 1];
    }
    for (int c = 0; c < cells; ++c) {
      live_.items[c] = start_.items[c + 1];
      start_.items[c + 1] += start_.items[c];
    }
    for (int c = 0; c < cells; ++c) live_.items[c] = 0;
    for (int k = 0; k < n; ++k) {
      int c = cellOf_.items[k];
      if (c < 0) continue;
      int e = start_.items[c] + live_.items[c]++;
      entry_.items[k] = e;
      items_.items[e] = Item{double(pos(k).x), double(pos(k).y), k, value[k]};
    }
  }

  void Remove(int k) {
    int c = cellOf_.items[k];
    if (c < 0) {
      loose_.items[entry_.items[k]].slot = -1;
      return;
    }
    int e = entry_.items[k], last = start_.items[c] + --live_.items[c];
    Item moved = items_.items[last];
    items_.items[e] = moved;
    entry_.items[moved.slot] = e;
  }

  // Rounding allowance of the ear test, as a distance.
  double Pad() const { return pad_; }
  // Whether products of two coordinates stay far from overflow.
  bool Moderate() const { return moderate_; }

  // Whether test(item) holds for a live node within pad of the triangle abc and within the box
  // (lox, loy)-(hix, hiy) that holds it.
  template <class F>
  bool AnyNear(const Vec2<double> (&tri)[3], double lox, double loy, double hix, double hiy, F test) const {
    for (int k = 0; k < loose_.count; ++k)
      if (loose_.items[k].slot >= 0 && test(loose_.items[k])) return true;
    bool finite = hix - lox < kInf && hiy - loy < kInf;
    int r0 = finite ? CellY(loy - pad_) : 0, r1 = finite ? CellY(hiy + pad_) : gy_ - 1;
    // Over one or two rows the box is about as narrow as the triangle. A corner that is not
    // finite leaves the box (which skips it) to bound the search.
    bool spans = finite && r1 - r0 >= 2 &&
                 std::isfinite(tri[0].x + tri[0].y + tri[1].x + tri[1].y + tri[2].x + tri[2].y);
    // Corners by height: the long edge va-vc spans every row, the short chain va-vb-vc the other
    // side.
    const Vec2<double>*va = &tri[0], *vb = &tri[1], *vc = &tri[2];
    if (vb->y < va->y) std::swap(va, vb);
    if (vc->y < vb->y) std::swap(vb, vc);
    if (vb->y < va->y) std::swap(va, vb);
    auto slope = [](const Vec2<double>* u, const Vec2<double>* w) {
      return w->y != u->y ? (w->x - u->x) / (w->y - u->y) : 0.0;
    };
    const double sac = spans ? slope(va, vc) : 0, sab = spans ? slope(va, vb) : 0;
    const double sbc = spans ? slope(vb, vc) : 0;
    int b0 = finite ? CellX(lox) : 0, b1 = finite ? CellX(hix) : gx_ - 1;
    for (int r = r0; r <= r1; ++r) {
      int c0 = b0, c1 = b1;
      if (spans) {
        // The row's bounds, widened past any rounding of CellY.
        double y0 = loy - pad_, y1 = hiy + pad_;
        if (invH_ > 0) {
          y0 = Max(y0, minY_ + double(r) * cellH_ - pad_);
          y1 = Min(y1, minY_ + double(r + 1) * cellH_ + pad_);
        }
        // The triangle's x extent between the heights: the corners within them and the edges'
        // crossings of a height strictly inside the triangle's.
        double lo = kInf, hi = -kInf;
        for (const Vec2<double>* v : {va, vb, vc})
          if (v->y >= y0 && v->y <= y1) {
            lo = Min(lo, v->x);
            hi = Max(hi, v->x);
          }
        for (double yb : {y0, y1})
          if (yb > va->y && yb < vc->y) {
            double xl = va->x + sac * (yb - va->y);
            double xs = yb < vb->y   ? va->x + sab * (yb - va->y)
                        : yb > vb->y ? vb->x + sbc * (yb - vb->y)
                                     : vb->x;
            lo = Min(lo, Min(xl, xs));
            hi = Max(hi, Max(xl, xs));
          }
        if (!(lo <= hi)) continue;
        c0 = CellX(Max(lo - pad_, lox));
        c1 = CellX(Min(hi + pad_, hix));
      }
      const Item* it = items_.items;
      for (int c = r * gx_ + c0, ce = r * gx_ + c1; c <= ce; ++c)
        for (int e = start_.items[c], end = e + live_.items[c]; e < end; ++e)
          if (test(it[e])) return true;
    }
    return false;
  }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  // Finite operands only: plain comparisons, which compile to single instructions.
  static double Min(double a, double b) { return b < a ? b : a; }
  static double Max(double a, double b) { return b > a ? b : a; }

  // Monotone in x and clamped, NaN to 0: a point of x lies in a cell between those of the bounds.
  int CellX(double x) const {
    double f = (x - minX_) * invW_;
    return f >= 0 ? (f < double(gx_ - 1) ? int(f) : gx_ - 1) : 0;
  }
  int CellY(double y) const {
    double f = (y - minY_) * invH_;
    return f >= 0 ? (f < double(gy_ - 1) ? int(f) : gy_ - 1) : 0;
  }

  int gx_ = 1, gy_ = 1;
  double minX_ = 0, minY_ = 0, invW_ = 0, invH_ = 0, cellH_ = 0, pad_ = 0;
  bool moderate_ = true;
  DynamicArray<int> start_, live_, cellOf_, entry_;
  DynamicArray<Item> items_, loose_;
};

// A ring node of the clipping: BStack<int>'s fields, all nodes of a ring in one block.
struct RingNode {
  int index;
  int value;
  RingNode* prev;
  RingNode* next;
};

// One node h of the ring against the ear at `node`: the rules of TriangleIntersectWithRestPolygon.
// 1 blocks, 0 does not, and the box test is the caller's.
template <class T, class Node>
bool NodeBlocks(Node* h, Node* node, const VectorArray<Vec2<T>, T>& pts, bool acw) {
  Node* p = node->prev;
  Node* q = node->next;
  int v = h->value;
  if (v == p->value || v == q->value) return false;
  const Vec2<T>& a = pts.items[p->index];
  const Vec2<T>& b = pts.items[node->index];
  const Vec2<T>& c = pts.items[q->index];
  if (v == node->value) {
    // The tip's point comes again (a pinch): the ear is closed when the other visit enters
    // the tip's wedge.
    for (Node* nb : {h->prev, h->next}) {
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
  template <class Node>
  EarBox(Node* node, const VectorArray<Vec2<T>, T>& pts) {
    const Vec2<T>& a = pts.items[node->prev->index];
    const Vec2<T>& b = pts.items[node->index];
    const Vec2<T>& c = pts.items[node->next->index];
    const T m = T(1e-10);
    lox = Min(a.x, Min(b.x, c.x)) - m;
    hix = Max(a.x, Max(b.x, c.x)) + m;
    loy = Min(a.y, Min(b.y, c.y)) - m;
    hiy = Max(a.y, Max(b.y, c.y)) + m;
  }
  // std::fmin and std::fmax inline: NaN gives way; the sign of a zero is lost in the margin.
  static T Min(T a, T b) { return b < a || a != a ? b : a; }
  static T Max(T a, T b) { return b > a || a != a ? b : a; }
  bool Outside(const Vec2<T>& x) const { return x.x < lox || x.x > hix || x.y < loy || x.y > hiy; }
};

// twin[k]: the next live slot whose point is that of slot k, in a circle (k itself when alone);
// emptied when no point comes twice.
inline void LinkTwins(DynamicArray<int>* twin, const DynamicArray<int>& list) {
  int n = list.count, lo = list.items[0], hi = lo;
  for (int k = 1; k < n; ++k) {
    lo = std::min(lo, list.items[k]);
    hi = std::max(hi, list.items[k]);
  }
  DynamicArray<int>& next = *twin;
  if (!next.ReAlloc(n)) return;
  bool any = false;
  if (int64_t(hi) - lo < 4 * int64_t(n) + 64) {
    // Small point numbers: the last slot of each point by a table.
    DynamicArray<int> last;
    if (!last.ReAlloc(hi - lo + 1)) return;
    for (int v = 0; v <= hi - lo; ++v) last.items[v] = -1;
    for (int k = 0; k < n; ++k) {
      int& l = last.items[list.items[k] - lo];
      next.items[k] = l;
      any |= l >= 0;
      l = k;
    }
    if (!any) {
      next.count = 0;
      return;
    }
    // next holds the previous slot of the same point: close each chain into a circle.
    for (int v = 0; v <= hi - lo; ++v) {
      int top = last.items[v];
      if (top < 0) continue;
      int k = top;
      while (next.items[k] >= 0) k = next.items[k];
      next.items[k] = top;
    }
  } else {
    DynamicArray<int64_t> keys;
    if (!keys.ReAlloc(n)) return;
    for (int k = 0; k < n; ++k) keys.items[k] = (int64_t(list.items[k]) << 32) | uint32_t(k);
    std::sort(keys.items, keys.items + n);
    for (int j = 0; j < n;) {
      int e = j + 1;
      while (e < n && (keys.items[e] >> 32) == (keys.items[j] >> 32)) ++e;
      any |= e - j > 1;
      for (int i = j; i < e; ++i) next.items[int(uint32_t(keys.items[i]))] = int(uint32_t(keys.items[i + 1 < e ? i + 1 : j]));
      j = e;
    }
    if (!any) next.count = 0;
  }
}

// Takes slot k out of its circle of twins (nothing without twins).
inline void UnlinkTwin(int* twin, int k) {
  if (!twin || twin[k] == k) return;
  int j = twin[k];
  while (twin[j] != k) j = twin[j];
  twin[j] = twin[k];
  twin[k] = k;
}

// True when the tip's sides, with cross product d, surely make an angle below pi - 0.001 (the sine
// is above 0.002 with room for rounding), so that no arccosine is needed to know it.
template <class T>
bool FarFromStraight(T d, const Vec2<T>& cp, const Vec2<T>& cq) {
  T prod = cp.Dot(cp) * cq.Dot(cq);
  return prod >= std::numeric_limits<T>::min() * T(1e8) && prod < std::numeric_limits<T>::max() &&
         d * d > T(4e-6) * prod;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The lines of an ear's edges, for a quick rejection of the grid's items. A point beyond an
// edge's line by twice the grid's allowance is no ear's obstacle: the exact test would find it
// outside that edge by more than 1e-10. Inside is left of an edge when acw; the sign goes into the
// edge vectors (a negation is exact). The edge's constant term is folded in once: that rounds
// differently, but by a few units of the coordinates' last place, far below the allowance. Near
// overflow, or with a corner that is not finite, no side rejects and the box alone filters.
struct EarSides {
  double ex0 = 0, ex1 = 0, ex2 = 0, ey0 = 0, ey1 = 0, ey2 = 0;
  double ek0 = kInfinity, ek1 = kInfinity, ek2 = kInfinity;

  EarSides(const Vec2<double> (&tri)[3], bool acw, const EarGrid& grid) {
    if (!grid.Moderate() || !std::isfinite(tri[0].x + tri[0].y + tri[1].x + tri[1].y + tri[2].x + tri[2].y)) return;
    double ex[3], ey[3], ek[3];
    const double side = acw ? -1 : 1;
    for (int k = 0; k < 3; ++k) {
      double dx = tri[k == 2 ? 0 : k + 1].x - tri[k].x, dy = tri[k == 2 ? 0 : k + 1].y - tri[k].y;
      // |dx| + |dy| bounds the edge's length from above: a wider margin, no root.
      double far = 2 * grid.Pad() * (std::fabs(dx) + std::fabs(dy));
      ex[k] = side * dx;
      ey[k] = side * dy;
      ek[k] = ex[k] * tri[k].y - ey[k] * tri[k].x + far;
    }
    ex0 = ex[0], ex1 = ex[1], ex2 = ex[2], ey0 = ey[0], ey1 = ey[1], ey2 = ey[2];
    ek0 = ek[0], ek1 = ek[1], ek2 = ek[2];
  }

  // The three sides joined without branches: nearly every item is beyond one.
  bool Beyond(double x, double y) const {
    return int(ex0 * y - ey0 * x > ek0) | int(ex1 * y - ey1 * x > ek1) | int(ex2 * y - ey2 * x > ek2);
  }
};

// The ear test through the grid; twin[k] is the next slot of the same point (k itself when none).
template <class T, class Node>
bool GridEarBlocked(Node* ring, Node* node, const VectorArray<Vec2<T>, T>& pts, const EarGrid& grid, const int* twin,
                    bool acw) {
  EarBox<T> box(node, pts);
  int pi = node->prev->index, qi = node->next->index;
  auto blocks = [&](int k, const Vec2<T>& x) {
    if (k == pi || k == qi || box.Outside(x)) return false;
    return NodeBlocks(ring + k, node, pts, acw);
  };
  // The tip's other visits may lie anywhere in the box: asked for apart.
  if (twin)
    for (int k = twin[node->index]; k != node->index; k = twin[k])
      if (blocks(k, pts.items[k])) return true;
  const Vec2<double> tri[3] = {Vec2<double>(double(pts.items[pi].x), double(pts.items[pi].y)),
                               Vec2<double>(double(pts.items[node->index].x), double(pts.items[node->index].y)),
                               Vec2<double>(double(pts.items[qi].x), double(pts.items[qi].y))};
  const EarSides sides(tri, acw, grid);
  const double lox = double(box.lox), loy = double(box.loy), hix = double(box.hix), hiy = double(box.hiy);
  const int tip = node->value;
  return grid.AnyNear(tri, lox, loy, hix, hiy, [&](const EarGrid::Item& it) {
    // Nearly every item is beyond an edge; the box, which only the few left need, comes after.
    const double x = it.x, y = it.y;
    if (sides.Beyond(x, y)) return false;
    if (x < lox || x > hix || y < loy || y > hiy) return false;
    // The tip's own point was asked about above, with its twins.
    if (it.value == tip || it.slot == pi || it.slot == qi) return false;
    return NodeBlocks(ring + it.slot, node, pts, acw);
  });
}

// TriangleIntersectWithRestPolygon over either kind of ring node.
template <class T, class Node>
bool WalkEarBlocked(Node* node, VectorArray<Vec2<T>, T> const& pts, DynamicArray<int>* hits, bool anticlockwise) {
  EarBox<T> box(node, pts);
  for (Node* h = node->next->next; h != node->prev; h = h->next) {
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

// A loop the walk could not finish, clipped again with every corner taken by its place: corners
// that lie at one place are one point whichever index they carry (a bridge run out and back through
// separate points, holes meeting at a corner), and a corner on an edge, or off it by no more than
// the allowance, is a place the loop passes twice. Corners repeated next to themselves and spikes
// go first. The side tests are exact; a tip is flat when its triangle is no higher than the
// allowance over its longest side. A ring no ear can be cut from loses its flat corners, or is
// split where it meets itself or along a diagonal, and each part is clipped in turn. Every
// triangle turns as the loop does and every step takes from the ring exactly what it emits, or a
// strip no wider than the allowance; so when every ring is used up the triangles cover the loop
// once, and only the loop (where it does not wind once, no ring is used up).

class RingRescue {
 public:
  // m corners in ring order: planar positions (unit size), corner positions and point values;
  // anticlockwise as the loop turns. emit(a, b, c) takes node ids (see Slot, Value). False when
  // some ring is left.
  // apart: every ring is first split where it passes a place twice, whenever both parts turn as
  // the loop does, so that no part is cut into from two sides (slower; for loops the plain way
  // leaves). rejoin: where the loop passes a place more than once, each way in first goes on along
  // the way out of its own sector of face (for loops neither way leaves).
  template <class Emit>
  bool Clip(int m, const Vec2<double>* at, const int* slots, const int* values, bool anticlockwise, double allowance,
            bool apart, bool rejoin, Emit emit) {
    apart_ = apart;
    rejoin_ = rejoin;
    if (m < 3) return true;
    for (int k = 0; k < m; ++k)
      if (!std::isfinite(at[k].x) || !std::isfinite(at[k].y)) return false;
    // A diagonal split adds two nodes; more splits than corners cannot be needed.
    const int cap = 3 * m + 8;
    if (!pos_.ReAlloc(cap) || !slot_.ReAlloc(cap) || !value_.ReAlloc(cap) || !key_.ReAlloc(cap) ||
        !next_.ReAlloc(cap) || !prev_.ReAlloc(cap) || !dead_.ReAlloc(cap))
      return false;
    for (int k = 0; k < m; ++k) {
      pos_.items[k] = at[k];
      slot_.items[k] = slots[k];
      value_.items[k] = values[k];
      next_.items[k] = k + 1 < m ? k + 1 : 0;
      prev_.items[k] = k > 0 ? k - 1 : m - 1;
      dead_.items[k] = 0;
    }
    used_ = m;
    sign_ = anticlockwise ? 1 : -1;
    allow_ = allowance;
    if (!Keys(m)) return false;
    indexed_ = m >= kIndexFrom;
    extra_.count = 0;
    if (indexed_) BuildGrid();
    if (!OnEdges(m)) return false;
    heads_.count = 0;
    if (!CancelAntiSlits()) return false;
    bool whole = true;
    while (heads_.count > 0) {
      const int h = heads_.items[--heads_.count];
      whole = ClipRing(h, emit) && whole;
    }
    return whole;
  }

  int Slot(int node) const { return slot_.items[node]; }
  int Value(int node) const { return value_.items[node]; }

 private:
  static constexpr int kIndexFrom = 64;

  void BuildGrid() {
    gridCount_ = used_;
    grid_.Build(used_, [&](int k) { return pos_.items[k]; }, key_.items, std::numeric_limits<double>::epsilon());
  }

  // Every corner that lies on an edge of the loop, or off it by no more than the allowance
  // (corners meant to meet an edge, rounded off it), gets a node of its own on that edge, so the
  // loop passes that place twice and no ear can reach past it. The nodes join the grid.
  bool OnEdges(int m) {
    struct On {
      int edge, corner;
      double t;
    };
    DynamicArray<On> on;
    auto near = [&](int a, int w) {
      const int b = next_.items[a];
      if (key_.items[w] == key_.items[a] || key_.items[w] == key_.items[b]) return;
      const Vec2<double>&A = pos_.items[a], &B = pos_.items[b], &W = pos_.items[w];
      const Vec2<double> ab = B - A;
      const double l2 = ab.Dot(ab);
      if (!(l2 > 0)) return;
      const double t = (W - A).Dot(ab) / l2;
      if (t > 0 && t < 1 && (A + ab * t - W).Length() <= allow_ && (W - A).Length() > allow_ &&
          (W - B).Length() > allow_)
        on.Add(On{a, w, t}, 16);
    };
    for (int a = 0; a < m; ++a) {
      const Vec2<double>&A = pos_.items[a], &B = pos_.items[next_.items[a]];
      const double lox = std::fmin(A.x, B.x) - allow_, hix = std::fmax(A.x, B.x) + allow_;
      const double loy = std::fmin(A.y, B.y) - allow_, hiy = std::fmax(A.y, B.y) + allow_;
      if (indexed_) {
        const Vec2<double> tri[3] = {A, B, B};
        grid_.AnyNear(tri, lox, loy, hix, hiy, [&](const EarGrid::Item& it) {
          if (!(it.x < lox || it.x > hix || it.y < loy || it.y > hiy)) near(a, it.slot);
          return false;
        });
      } else {
        for (int w = 0; w < m; ++w) near(a, w);
      }
    }
    if (on.count == 0) return true;
    std::sort(on.items, on.items + on.count,
              [](const On& x, const On& y) { return x.edge != y.edge ? x.edge < y.edge : x.t < y.t; });
    if (used_ + on.count + 2 * m + 8 > pos_.count) {
      const int cap = used_ + on.count + 2 * m + 8;
      if (!pos_.ReAlloc(cap) || !slot_.ReAlloc(cap) || !value_.ReAlloc(cap) || !key_.ReAlloc(cap) ||
          !next_.ReAlloc(cap) || !prev_.ReAlloc(cap) || !dead_.ReAlloc(cap))
        return false;
    }
    // Along each edge in order, each after the last one placed.
    for (int k = 0; k < on.count; ++k) {
      const int after = k > 0 && on.items[k - 1].edge == on.items[k].edge ? used_ - 1 : on.items[k].edge;
      Insert(on.items[k].corner, after);
    }
    extra_.count = 0;
    if (indexed_) BuildGrid();
    return true;
  }

  // Where a hole touches the outline, or another hole, along an edge, the loop runs that edge out
  // and back with no face on either side. Such a pair of edges goes, the loop joining what comes
  // before and after them at their ends; a bridge run out and back, with face on both sides, stays.
  // The rings left are queued.
  bool CancelAntiSlits() {
    std::vector<std::pair<int64_t, int>> edges;  // (the ends' places, lower first; node at the start)
    // The nodes at each place, for the places a cancelled pair leaves passed more than once.
    std::vector<int> placeStart, atPlace;
    // Where the loop passes a place more than once, a bridge may have been joined to the visit
    // whose sector of face it does not lie in (a hole bridged to a corner another hole touches):
    // the loop crosses itself there, though it winds as the face does.
    for (int place = 0; rejoin_ && place < alive_.count; ++place)
      if (alive_.items[place] > 1) Rejoin(place, placeStart, atPlace);
    // A pair cancelled joins edges that may make a pair in turn (holes meeting at a place on the
    // outline): again until none is left.
    for (bool cancelled = true; cancelled;) {
      cancelled = false;
      edges.clear();
      for (int v = 0; v < used_; ++v) {
        if (dead_.items[v]) continue;
        const int64_t a = key_.items[v], b = key_.items[next_.items[v]];
        if (a != b) edges.push_back({a < b ? (a << 32) | b : (b << 32) | a, v});
      }
      std::sort(edges.begin(), edges.end());
      for (size_t j = 0; j < edges.size();) {
        size_t e = j + 1;
        while (e < edges.size() && edges[e].first == edges[j].first) ++e;
        for (size_t x = j; x < e; ++x)
          for (size_t y = x + 1; y < e; ++y) {
            const int u = edges[x].second, w = edges[y].second;
            if (dead_.items[u] || dead_.items[w]) continue;
            const int v = next_.items[u], w2 = next_.items[w];
            // Opposite ways along the same two places.
            if (key_.items[u] != key_.items[w2] || key_.items[v] != key_.items[w]) continue;
            const Vec2<double>&A = pos_.items[u], &B = pos_.items[v];
            const Vec2<double> d = B - A, side(-d.y * sign_, d.x * sign_);
            if (WindsOnce(-1, (A + B) * 0.5 + side * 1e-6)) continue;
            // u runs on where w2 went, w where v went; v and w2 go.
            const int after = next_.items[w2], next = next_.items[v];
            Link(u, after);
            Link(w, next);
            for (int gone : {v, w2}) {
              dead_.items[gone] = 1;
              --alive_.items[key_.items[gone]];
              if (gone < gridCount_) grid_.Remove(gone);
            }
            for (int place : {key_.items[u], key_.items[w]})
              if (alive_.items[place] > 1) Rejoin(place, placeStart, atPlace);
            cancelled = true;
          }
        j = e;
      }
    }
    // The rings that are left.
    DynamicArray<char> seen;
    if (!seen.ReAlloc(used_)) return false;
    for (int v = 0; v < used_; ++v) seen.items[v] = 0;
    for (int v = 0; v < used_; ++v) {
      if (dead_.items[v] || seen.items[v]) continue;
      int r = v;
      do {
        seen.items[r] = 1;
        r = next_.items[r];
      } while (r != v);
      heads_.Add(v, 8);
    }
    return true;
  }

  // At a place the loop passes more than once, each way in goes on along the way out that bounds
  // the same sector of face: the first met turning from the way back against the loop's turn (the
  // way straight back last). A bridge, or a cancelled pair, joined its neighbours at such a place
  // without looking. Left as it is where the ways do not pair off.
  void Rejoin(int place, std::vector<int>& placeStart, std::vector<int>& atPlace) {
    if (placeStart.empty()) {
      placeStart.assign(size_t(alive_.count) + 1, 0);
      atPlace.resize(size_t(used_));
      for (int v = 0; v < used_; ++v) ++placeStart[size_t(key_.items[v]) + 1];
      for (size_t k = 1; k < placeStart.size(); ++k) placeStart[k] += placeStart[k - 1];
      std::vector<int> fill(placeStart.begin(), placeStart.end() - 1);
      for (int v = 0; v < used_; ++v) atPlace[size_t(fill[size_t(key_.items[v])]++)] = v;
    }
    // A visit may stay at the place over several nodes (a corner repeated next to itself): it
    // comes in at the first and leaves at the last.
    std::vector<int> in, leave;
    for (int k = placeStart[size_t(place)]; k < placeStart[size_t(place) + 1]; ++k) {
      const int v = atPlace[size_t(k)];
      if (dead_.items[v]) continue;
      if (key_.items[prev_.items[v]] != place) in.push_back(v);
      if (key_.items[next_.items[v]] != place) leave.push_back(v);
    }
    if (in.size() < 2 || in.size() != leave.size()) return;
    const Vec2<double>& P = pos_.items[in[0]];
    auto angle = [&](int to) {
      const Vec2<double> d = pos_.items[to] - P;
      return std::atan2(d.y, d.x);
    };
    const double turn = 2 * std::acos(-1.0);
    std::vector<int> out(in.size(), -1);
    std::vector<char> taken(in.size(), 0);
    for (size_t i = 0; i < in.size(); ++i) {
      const double back = angle(prev_.items[in[i]]);
      double best = 0;
      for (size_t j = 0; j < leave.size(); ++j) {
        double r = std::fmod(sign_ * (back - angle(next_.items[leave[j]])), turn);
        if (r <= 0) r += turn;
        // Ways at one angle (edges along each other) keep the pairing they had.
        if (out[i] < 0 || r < best || (r == best && leave[j] == LastOfVisit(in[i], place))) {
          best = r;
          out[i] = int(j);
        }
      }
      if (taken[size_t(out[i])]) return;
      taken[size_t(out[i])] = 1;
    }
    std::vector<int> to(leave.size()), last(in.size());
    for (size_t j = 0; j < leave.size(); ++j) to[j] = next_.items[leave[j]];
    for (size_t i = 0; i < in.size(); ++i) last[i] = LastOfVisit(in[i], place);
    for (size_t i = 0; i < in.size(); ++i) {
      next_.items[last[i]] = to[size_t(out[i])];
      prev_.items[to[size_t(out[i])]] = last[i];
    }
  }

  // The node at which the visit to the place that comes in at v leaves it.
  int LastOfVisit(int v, int place) const {
    while (key_.items[next_.items[v]] == place) v = next_.items[v];
    return v;
  }

  // key: one number per place, which the corners there share; alive_ counts the nodes at each.
  bool Keys(int m) {
    DynamicArray<int> order;
    if (!order.ReAlloc(m)) return false;
    for (int k = 0; k < m; ++k) order.items[k] = k;
    const Vec2<double>* p = pos_.items;
    std::sort(order.items, order.items + m, [p](int a, int b) {
      return p[a].x != p[b].x ? p[a].x < p[b].x : (p[a].y != p[b].y ? p[a].y < p[b].y : a < b);
    });
    if (!alive_.ReAlloc(m)) return false;
    alive_.count = 0;
    for (int j = 0; j < m;) {
      int e = j + 1;
      while (e < m && p[order.items[e]] == p[order.items[j]]) ++e;
      for (int i = j; i < e; ++i) key_.items[order.items[i]] = alive_.count;
      alive_.items[alive_.count++] = e - j;
      j = e;
    }
    return true;
  }

  // Whether the ring at r (every ring for -1) winds once, the way the loop runs, around x (off its
  // edges).
  bool WindsOnce(int r, const Vec2<double>& x) const {
    int wind = 0;
    auto edge = [&](int v) {
      const Vec2<double>&a = pos_.items[v], &b = pos_.items[next_.items[v]];
      if ((a.y <= x.y) == (b.y <= x.y)) return;
      const double side = CalcOrient2dFnc(a, b, x);
      if (a.y <= x.y && side > 0) ++wind;
      if (b.y <= x.y && side < 0) --wind;
    };
    if (r < 0) {
      for (int v = 0; v < used_; ++v)
        if (!dead_.items[v]) edge(v);
    } else {
      int v = r;
      do {
        edge(v);
        v = next_.items[v];
      } while (v != r);
    }
    return wind == int(sign_);
  }

  double Turn(int a, int b, int c) const {
    return sign_ * CalcOrient2dFnc(pos_.items[a], pos_.items[b], pos_.items[c]);
  }

  // The triangle abc is no higher than the allowance over its longest side.
  bool Flat(int a, int b, int c, double turn) const {
    const Vec2<double>&A = pos_.items[a], &B = pos_.items[b], &C = pos_.items[c];
    const double l = std::fmax((B - A).Length(), std::fmax((C - B).Length(), (A - C).Length()));
    return !(std::fabs(turn) > allow_ * l);
  }

  void Remove(int c, int& count) {
    next_.items[prev_.items[c]] = next_.items[c];
    prev_.items[next_.items[c]] = prev_.items[c];
    dead_.items[c] = 1;
    --alive_.items[key_.items[c]];
    --count;
    if (c < gridCount_) grid_.Remove(c);
  }

  int Count(int h) const {
    int n = 0;
    int v = h;
    do {
      ++n;
      v = next_.items[v];
    } while (v != h && n <= used_);
    return n;
  }

  // Node r against the ear at c: inside the triangle, or on a side with a neighbour on the
  // triangle's side of it, or at the tip with a neighbour inside the tip's wedge.
  bool Blocks(int r, int p, int c, int q) const {
    if (r == p || r == c || r == q || dead_.items[r]) return false;
    const int kr = key_.items[r];
    if (kr == key_.items[p] || kr == key_.items[q]) return false;
    if (kr == key_.items[c]) {
      for (int nb : {prev_.items[r], next_.items[r]})
        if (key_.items[nb] != kr && Turn(c, q, nb) > 0 && Turn(c, nb, p) > 0) return true;
      return false;
    }
    double o1 = Turn(p, c, r), o2 = Turn(c, q, r), o3 = Turn(q, p, r);
    // A corner off a side by no more than the allowance lies on it (a corner of the loop that a
    // diagonal runs through, rounded off it): the side may not run past it into no face.
    if (o1 != 0 && Flat(p, c, r, o1)) o1 = 0;
    if (o2 != 0 && Flat(c, q, r, o2)) o2 = 0;
    if (o3 != 0 && Flat(q, p, r, o3)) o3 = 0;
    if (o1 < 0 || o2 < 0 || o3 < 0) return false;
    if (o1 > 0 && o2 > 0 && o3 > 0) return true;
    const int a = o1 == 0 ? p : (o2 == 0 ? c : q), b = o1 == 0 ? c : (o2 == 0 ? q : p);
    for (int nb : {prev_.items[r], next_.items[r]})
      if (Turn(a, b, nb) > 0) return true;
    return false;
  }

  bool Blocked(int c, int count) const {
    const int p = prev_.items[c], q = next_.items[c];
    const Vec2<double>&P = pos_.items[p], &C = pos_.items[c], &Q = pos_.items[q];
    // Widened by the allowance: a corner rounded off a side, out of the triangle's box, lies on it.
    const double lox = std::fmin(P.x, std::fmin(C.x, Q.x)) - allow_, hix = std::fmax(P.x, std::fmax(C.x, Q.x)) + allow_;
    const double loy = std::fmin(P.y, std::fmin(C.y, Q.y)) - allow_, hiy = std::fmax(P.y, std::fmax(C.y, Q.y)) + allow_;
    auto near = [&](int r) {
      const Vec2<double>& R = pos_.items[r];
      return !(R.x < lox || R.x > hix || R.y < loy || R.y > hiy) && Blocks(r, p, c, q);
    };
    if (!indexed_ || count < kIndexFrom) {
      for (int r = next_.items[q]; r != p; r = next_.items[r])
        if (near(r)) return true;
      return false;
    }
    for (int k = 0; k < extra_.count; ++k)
      if (near(extra_.items[k])) return true;
    const Vec2<double> tri[3] = {P, C, Q};
    return grid_.AnyNear(tri, lox, loy, hix, hiy, [&](const EarGrid::Item& it) { return near(it.slot); });
  }

  // A corner repeated next to itself, or a spike out to a place and back (the corners before and
  // after it at one place): no area.
  bool Degenerate(int c) const {
    const int kp = key_.items[prev_.items[c]];
    return kp == key_.items[c] || kp == key_.items[next_.items[c]];
  }

  // Removes the degenerate corners of the ring at c, each removal asking again of the corner before.
  void Clean(int& c, int& count) {
    int v = c;
    for (int steps = count; steps > 0 && count >= 3; --steps) {
      while (count >= 3 && Degenerate(v)) {
        const int p = prev_.items[v];
        Remove(v, count);
        v = p;
        steps = count;
      }
      v = next_.items[v];
    }
    c = v;
  }

  template <class Emit>
  bool ClipRing(int h, Emit& emit) {
    int count = Count(h), counter = 0, c = h;
    Clean(c, count);
    while (apart_ && count >= 3 && SplitAtPinch(c, count)) Clean(c, count);
    while (count >= 3) {
      if (counter > count) {
        if (DropFlat(c, count) || SplitAtPinch(c, count) || SplitAtTouch(c, count) ||
            SplitAlongDiagonal(c, count)) {
          Clean(c, count);
          counter = 0;
          continue;
        }
        // Nothing but slits: nothing to cover.
        if (SlitsOnly(c, c)) {
          DropRing(c);
          return true;
        }
        return false;
      }
      const int p = prev_.items[c], q = next_.items[c];
      ++counter;
      if (Degenerate(c)) {
        Remove(c, count);
        c = p;
        counter = 0;
        continue;
      }
      const double d = Turn(p, c, q);
      if (Flat(p, c, q, d)) {
        // Flat with both neighbours on one side: a spike, which closes nothing.
        if ((pos_.items[p] - pos_.items[c]).Dot(pos_.items[q] - pos_.items[c]) > 0) {
          Remove(c, count);
          c = p;
          counter = 0;
        } else {
          c = q;
        }
        continue;
      }
      // An ear beside a spike would take the spike's side for its own. Where a corner of the ear
      // is a place the ring passes again, the ring may run back along the ear's sides: between
      // a hole and the outline it touches along an edge, the ear's inside is then no face.
      if (d < 0 || Degenerate(p) || Degenerate(q) || Blocked(c, count) ||
          ((alive_.items[key_.items[p]] > 1 || alive_.items[key_.items[c]] > 1 || alive_.items[key_.items[q]] > 1) &&
           (MeetsRing(p, q, c) ||
            !WindsOnce(c, pos_.items[c] + (pos_.items[p] - pos_.items[c]) * 0.2371 + (pos_.items[q] - pos_.items[c]) * 0.2143)))) {
        c = q;
        continue;
      }
      emit(p, c, q);
      Remove(c, count);
      c = p;
      counter = 0;
    }
    return true;
  }

  // Removes the ring's flat corners; whether there were any.
  bool DropFlat(int& c, int& count) {
    bool any = false;
    int v = c;
    for (int steps = count; steps > 0 && count >= 3; --steps) {
      const int p = prev_.items[v], q = next_.items[v];
      // A place the ring passes again joins parts of it: its corners stay.
      if (alive_.items[key_.items[v]] == 1 && Flat(p, v, q, Turn(p, v, q))) {
        Remove(v, count);
        any = true;
        v = q;
      } else {
        v = q;
      }
    }
    c = v;
    return any;
  }

  // Splits the ring at a place it passes twice into two rings that both turn as the loop does; the
  // second is queued.
  bool SplitAtPinch(int& c, int& count) {
    DynamicArray<int> order, byKey;
    DynamicArray<double> sum;
    if (!order.ReAlloc(count) || !byKey.ReAlloc(count) || !sum.ReAlloc(count + 1)) return false;
    int v = c;
    sum.items[0] = 0;
    for (int k = 0; k < count; ++k, v = next_.items[v]) {
      order.items[k] = v;
      byKey.items[k] = k;
      sum.items[k + 1] = sum.items[k] + Cross2(pos_.items[v], pos_.items[next_.items[v]]);
    }
    const double total = sum.items[count];
    const int* key = key_.items;
    const int* ord = order.items;
    std::sort(byKey.items, byKey.items + count,
              [key, ord](int a, int b) { return key[ord[a]] != key[ord[b]] ? key[ord[a]] < key[ord[b]] : a < b; });
    double scale = 0;
    for (int k = 0; k < count; ++k) scale = std::fmax(scale, pos_.items[order.items[k]].Length());
    // Areas of parts summed in different orders differ by rounding: a part must clear it.
    const double room = 64 * std::numeric_limits<double>::epsilon() * scale * scale * count;
    for (int j = 0; j + 1 < count; ++j) {
      const int i0 = byKey.items[j], i1 = byKey.items[j + 1];
      if (key[ord[i0]] != key[ord[i1]]) continue;
      const double part = sum.items[i1] - sum.items[i0], rest = total - part;
      if (sign_ * part > room && sign_ * rest > room) {
        Pinch(ord[i0], ord[i1], c, count);
        return true;
      }
      // A part that only runs out and back along itself (holes meeting along edges) covers
      // nothing: it goes.
      if (std::fabs(part) <= room && sign_ * rest > room && SlitsOnly(ord[i0], ord[i1])) {
        Pinch(ord[i1], ord[i0], c, count);
        DropRing(heads_.items[--heads_.count]);
        return true;
      }
      if (std::fabs(rest) <= room && sign_ * part > room && SlitsOnly(ord[i1], ord[i0])) {
        Pinch(ord[i0], ord[i1], c, count);
        DropRing(heads_.items[--heads_.count]);
        return true;
      }
    }
    return false;
  }

  // Whether the ring's nodes from a up to b (all round when b is a), closed back to a, run every
  // way between two places as often back: a tree of slits, which encloses nothing.
  bool SlitsOnly(int a, int b) const {
    std::vector<std::pair<int64_t, int>> ways;
    int v = a;
    do {
      const int w = next_.items[v] == b ? a : next_.items[v];
      const int64_t ka = key_.items[v], kb = key_.items[w];
      if (ka != kb) ways.push_back({ka < kb ? (ka << 32) | uint32_t(kb) : (kb << 32) | uint32_t(ka), ka < kb ? 1 : -1});
      if (int(ways.size()) > used_) return false;
      v = next_.items[v];
    } while (v != b);
    std::sort(ways.begin(), ways.end());
    for (size_t j = 0; j < ways.size();) {
      int run = 0;
      size_t e = j;
      for (; e < ways.size() && ways[e].first == ways[j].first; ++e) run += ways[e].second;
      if (run != 0) return false;
      j = e;
    }
    return true;
  }

  // Takes the ring at h out.
  void DropRing(int h) {
    const int count = Count(h);
    for (int v = h, k = 0; k < count; ++k) {
      const int n = next_.items[v];
      dead_.items[v] = 1;
      --alive_.items[key_.items[v]];
      if (v < gridCount_) grid_.Remove(v);
      v = n;
    }
  }

  // Splits the ring at nodes a and b of one place: a and the nodes after it up to b make one ring,
  // b and the nodes after it up to a the other, which is queued.
  // Makes node y follow node x on its ring.
  void Link(int x, int y) {
    next_.items[x] = y;
    prev_.items[y] = x;
  }

  void Pinch(int a, int b, int& c, int& count) {
    const int pa = prev_.items[a], pb = prev_.items[b];
    Link(pb, a);
    Link(pa, b);
    heads_.Add(b, 8);
    c = a;
    count = Count(a);
  }

  // A new node, on no ring yet, at node v's place and carrying its slot and value.
  int Copy(int v) {
    const int k = used_++;
    pos_.items[k] = pos_.items[v];
    slot_.items[k] = slot_.items[v];
    value_.items[k] = value_.items[v];
    key_.items[k] = key_.items[v];
    dead_.items[k] = 0;
    ++alive_.items[key_.items[k]];
    extra_.Add(k, 8);
    return k;
  }

  // A new node at node v's place, on the ring between a and its next node.
  int Insert(int v, int a) {
    const int k = Copy(v), b = next_.items[a];
    Link(a, k);
    Link(k, b);
    return k;
  }

  // A corner lying on an edge of the ring, or off it by no more than the allowance (points that
  // meet on an edge, rounded apart), made a place the ring passes twice and split there, when both
  // parts turn as the loop does.
  bool SplitAtTouch(int& c, int& count) {
    if (used_ + 1 > pos_.count) return false;
    DynamicArray<int> order;
    if (!order.ReAlloc(count)) return false;
    long long budget = 1LL << 22;
    int v = c;
    for (int k = 0; k < count; ++k, v = next_.items[v]) order.items[k] = v;
    double scale = 0;
    for (int k = 0; k < count; ++k) scale = std::fmax(scale, pos_.items[order.items[k]].Length());
    const double room = 64 * std::numeric_limits<double>::epsilon() * scale * scale * count;
    for (int i = 0; i < count; ++i) {
      budget -= count;
      if (budget < 0) return false;
      const int w = order.items[i];
      const Vec2<double>& W = pos_.items[w];
      // Twice the area of the ring from w up to each node, with the edge back to w.
      double run = 0, total = 0;
      for (int k = 0; k < count; ++k) {
        const Vec2<double>&A = pos_.items[order.items[(i + k) % count]], &B = pos_.items[order.items[(i + k + 1) % count]];
        total += Cross2(A, B);
      }
      for (int k = 1; k + 1 < count; ++k) {
        const int a = order.items[(i + k) % count], b = order.items[(i + k + 1) % count];
        const Vec2<double>&A = pos_.items[a], &B = pos_.items[b];
        run += Cross2(pos_.items[order.items[(i + k - 1) % count]], A);
        if (key_.items[a] == key_.items[w] || key_.items[b] == key_.items[w]) continue;
        const Vec2<double> ab = B - A;
        const double l2 = ab.Dot(ab);
        if (!(l2 > 0)) continue;
        const double t = (W - A).Dot(ab) / l2;
        if (!(t > 0 && t < 1) || (A + ab * t - W).Length() > allow_ || (W - A).Length() <= allow_ ||
            (W - B).Length() <= allow_)
          continue;
        // w ... a, then the new node at w's place; and the new node, b ... back to w.
        const double part = run + Cross2(A, W);
        const double rest = total - Cross2(A, B) + Cross2(A, W) + Cross2(W, B) - part;
        if (!(sign_ * part > room && sign_ * rest > room)) continue;
        const int w2 = Insert(w, a);
        Pinch(w2, w, c, count);
        return true;
      }
    }
    return false;
  }

  // Whether the segment from node a to node b runs inside the ring at both ends and meets none of its
  // edges but at its ends.
  bool IsDiagonal(int a, int b) const {
    if (key_.items[a] == key_.items[b]) return false;
    auto inside = [&](int x, int y) {
      const int px = prev_.items[x], nx = next_.items[x];
      const double corner = Turn(px, x, nx);
      const double l = Turn(x, nx, y), r = Turn(x, y, px);
      return corner > 0 ? (l > 0 && r > 0) : (l > 0 || r > 0);
    };
    if (!inside(a, b) || !inside(b, a) || MeetsRing(a, b, a)) return false;
    // Between a hole and the outline it touches along an edge, both ends may look inside while the
    // segment runs where the ring does not wind.
    const Vec2<double>&A = pos_.items[a], &B = pos_.items[b];
    return WindsOnce(a, A + (B - A) * 0.4873);
  }

  // Whether an edge of the ring at r crosses the open segment from node a to node b, or has an end
  // on it.
  bool MeetsRing(int a, int b, int r) const {
    const int ka = key_.items[a], kb = key_.items[b];
    const Vec2<double>&A = pos_.items[a], &B = pos_.items[b];
    auto between = [&](const Vec2<double>& X) { return (X - A).Dot(B - A) > 0 && (X - B).Dot(A - B) > 0; };
    int x = r;
    do {
      const int y = next_.items[x];
      const int kx = key_.items[x], ky = key_.items[y];
      if (kx != ka && kx != kb && ky != ka && ky != kb) {
        const double o1 = Turn(a, b, x), o2 = Turn(a, b, y);
        if ((o1 == 0 && between(pos_.items[x])) || (o2 == 0 && between(pos_.items[y]))) return true;
        if ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) {
          const double o3 = Turn(x, y, a), o4 = Turn(x, y, b);
          if ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)) return true;
        }
      } else if ((kx == ka || kx == kb) != (ky == ka || ky == kb)) {
        // An edge from one end: only its far end can lie on the segment.
        const int far = kx == ka || kx == kb ? y : x;
        if (Turn(a, b, far) == 0 && between(pos_.items[far])) return true;
      }
      x = y;
    } while (x != r);
    return false;
  }

  // Splits the ring along a diagonal into two rings; the second is queued.
  bool SplitAlongDiagonal(int& c, int& count) {
    if (used_ + 2 > pos_.count) return false;
    // A bound on the tests: a ring that resists this many is left.
    long long budget = 1LL << 22;
    for (int a = c, i = 0; i < count; ++i, a = next_.items[a])
      for (int b = next_.items[next_.items[a]]; b != prev_.items[a]; b = next_.items[b]) {
        budget -= count;
        if (budget < 0) return false;
        if (!IsDiagonal(a, b)) continue;
        // a ... b closes back to a; copies of b and a carry the rest.
        const int a2 = Copy(a), b2 = Copy(b);
        const int pa = prev_.items[a], nb = next_.items[b];
        Link(b, a);
        Link(pa, a2);
        Link(a2, b2);
        Link(b2, nb);
        heads_.Add(b2, 8);
        c = a;
        count = Count(a);
        return true;
      }
    return false;
  }

  DynamicArray<Vec2<double>> pos_;
  DynamicArray<int> slot_, value_, key_, next_, prev_, heads_, extra_;
  DynamicArray<int> alive_;  // per place: how many live nodes lie there
  DynamicArray<char> dead_;
  int used_ = 0, gridCount_ = 0;
  double sign_ = 1, allow_ = 0;
  bool indexed_ = false, apart_ = false, rejoin_ = false;
  EarGrid grid_;
};

}  // namespace triple_detail

template <class T>
bool TriangleIntersectWithRestPolygon(BStack<int>* node, VectorArray<Vec2<T>, T> const& pts, DynamicArray<int>* hits,
                                      bool anticlockwise) {
  return triple_detail::WalkEarBlocked(node, pts, hits, anticlockwise);
}

namespace triple_detail {

// The power of two of UnitScaleOf for a box of the given sides.
template <class T>
T UnitScaleOfExtent(T wide, T high) {
  // The larger, as fmax takes it: a NaN side yields to the other.
  const T extent = high > wide || wide != wide ? high : wide;
  if (!(extent > 0) || !std::isfinite(extent)) return T(1);
  // Read from the exponent where the extent and its inverse power are both normal numbers: the
  // library calls cost a small face as much as a tenth of its clipping.
  using Bits = std::conditional_t<sizeof(T) == sizeof(std::uint64_t), std::uint64_t, std::uint32_t>;
  constexpr int kMantissa = std::numeric_limits<T>::digits - 1;
  constexpr int kBias = std::numeric_limits<T>::max_exponent - 1;
  const int biased = int(std::bit_cast<Bits>(extent) >> kMantissa);
  const int inverse = 2 * kBias - biased;
  if (biased >= 1 && inverse >= 1) return std::bit_cast<T>(Bits(inverse) << kMantissa);
  return std::ldexp(T(1), -std::ilogb(extent));
}

// The power of two that brings the extent of the first n positions into [1, 2): the tolerances
// below are fixed lengths and areas, and a polygon scaled by it is clipped as one of about unit
// size, with every product scaled exactly. 1 when the extent is already there, is zero or is not
// finite. With area, the loop's area over the same positions is summed in the same pass; without,
// a box of the n positions, where given, spares the pass.
template <class T>
T UnitScaleOf(VectorArray<Vec2<T>, T> const& pts, int n, TwiceAreaSum2d<T>* area, const BBox2D<T>* box) {
  if (box && !area) return UnitScaleOfExtent(box->max.x - box->min.x, box->max.y - box->min.y);
  T lox = pts.items[0].x, hix = lox, loy = pts.items[0].y, hiy = loy;
  TwiceAreaSum2d<T> sum{pts.items[0]};
  // Plain comparisons: a NaN takes no part, or makes the extent NaN when it comes first.
  for (int k = 1; k < n; ++k) {
    const Vec2<T>& p = pts.items[k];
    if (p.x < lox) lox = p.x;
    if (p.x > hix) hix = p.x;
    if (p.y < loy) loy = p.y;
    if (p.y > hiy) hiy = p.y;
    if (area && k + 1 < n) sum.Add(p, pts.items[k + 1]);
  }
  if (area) *area = sum;
  return UnitScaleOfExtent(hix - lox, hiy - loy);
}

// Clips the whole loop by the rescue, in place of what the walk made of it; positions at unit
// size, rounding in the given size.
template <class T>
bool Rescue(DynamicArray<int> const& list, VectorArray<Vec2<T>, T> const& pts, T unit, bool anticlockwise,
            const TripleRounding& rounding, DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner) {
  const int nodes = list.count;
  DynamicArray<Vec2<double>> at;
  DynamicArray<int> slots;
  if (!at.ReAlloc(nodes) || !slots.ReAlloc(nodes)) return false;
  double far = 0;
  for (int k = 0; k < nodes; ++k) {
    at.items[k] = Vec2<double>(double(pts.items[k].x), double(pts.items[k].y));
    slots.items[k] = k;
    far = std::fmax(far, std::fmax(std::fabs(at.items[k].x), std::fabs(at.items[k].y)));
  }
  const DynamicArray<int>& values = list;
  // The positions' own rounding, and what the caller says its coordinates carry.
  const double allowance = 64 * double(std::numeric_limits<T>::epsilon()) * (1 + far) + rounding() * double(unit);
  RingRescue rescue;
  const int byPointAt = byPoint ? byPoint->count : 0, byCornerAt = byCorner ? byCorner->count : 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const bool apart = attempt & 1, rejoin = attempt >= 2;
    if (byPoint) byPoint->count = byPointAt;
    if (byCorner) byCorner->count = byCornerAt;
    if (rescue.Clip(nodes, at.items, slots.items, values.items, anticlockwise, allowance, apart, rejoin, [&](int a, int b, int d) {
          if (byPoint) byPoint->Add(Vec3<int>(rescue.Value(a), rescue.Value(b), rescue.Value(d)), nodes + byPointAt);
          if (byCorner) byCorner->Add(Vec3<int>(rescue.Slot(a), rescue.Slot(b), rescue.Slot(d)), nodes);
        }))
      return true;
  }
  return false;
}

template <class T>
bool TriplePolygon(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner,
                   VectorArray<Vec2<T>, T> const& given, DynamicArray<int> const& list, const TripleTurning& turning,
                   int indexFrom, const TripleRounding& rounding, bool* byArea, const BBox2D<T>* box) {
  int n = list.count;
  // Positions are per list position: a shorter array cannot serve the list. Fewer than three
  // corners cover nothing, which is all there is.
  if (given.count < n || given.count <= 2 || n < 3) {
    if (byArea) *byArea = turning();
    return given.count >= n;
  }
  // A face of micrometres or of kilometres is clipped as the same face at unit size.
  TwiceAreaSum2d<T> area;
  const T unit = UnitScaleOf(given, n, byArea ? &area : nullptr, given.count == n ? box : nullptr);
  const int acwByArea = byArea ? area.Orient() : -1;
  const bool anticlockwise = acwByArea >= 0 ? acwByArea == 1 : turning();
  if (byArea) *byArea = anticlockwise;
  // Kept per thread: a fresh copy of a large face would be mapped and faulted in at every call.
  static thread_local VectorArray<Vec2<T>, T> scaled;
  if (unit != T(1)) {
    if (!scaled.ReAlloc(n)) return false;
    for (int k = 0; k < n; ++k) scaled.items[k] = given.items[k] * unit;
  }
  VectorArray<Vec2<T>, T> const& pts = unit != T(1) ? scaled : given;
  const int byPointAt = byPoint ? byPoint->count : 0, byCornerAt = byCorner ? byCorner->count : 0;
  auto emit = [&](RingNode* p, RingNode* c, RingNode* q) {
    if (byPoint) byPoint->Add(Vec3<int>(p->value, c->value, q->value), n);
    if (byCorner) byCorner->Add(Vec3<int>(p->index, c->index, q->index), n);
  };
  const T eps = T(1e-10);
  // Small rings live on the stack.
  constexpr int kSmall = 64;
  RingNode smallRing[kSmall];
  DynamicArray<RingNode> bigRing;
  if (n > kSmall && !bigRing.ReAlloc(n)) return false;
  RingNode* ring = n > kSmall ? bigRing.items : smallRing;
  // The ends apart: the loop body then has no branch.
  ring[0] = RingNode{0, list.items[0], ring + n - 1, ring + 1};
  for (int k = 1; k + 1 < n; ++k) ring[k] = RingNode{k, list.items[k], ring + k - 1, ring + k + 1};
  ring[n - 1] = RingNode{n - 1, list.items[n - 1], ring + n - 2, ring};
  RingNode* c = ring;
  // Made only for a ring that is searched through it: its arrays cost a small face at every call.
  std::optional<EarGrid> grid;
  DynamicArray<int> twin;
  bool indexed = n >= indexFrom;
  if (indexed) {
    grid.emplace();
    grid->Build(n, [&](int k) { return pts.items[k]; }, list.items, double(std::numeric_limits<T>::epsilon()));
    LinkTwins(&twin, list);
  }
  auto remove = [&](RingNode* node) {
    if (indexed) {
      grid->Remove(node->index);
      UnlinkTwin(twin.count ? twin.items : nullptr, node->index);
    }
    node->prev->next = node->next;
    node->next->prev = node->prev;
  };
  int nodes = n, counter = 0;
  // A round of the ring without an ear: every tip is flat by the tolerances, as on a fine circle
  // of many thousand corners. The rest is then clipped by the sign of each tip alone.
  bool relaxed = false;
  while (nodes >= 3) {
    if (counter > n) {
      if (relaxed) {
        if (byPoint) byPoint->count = byPointAt;
        if (byCorner) byCorner->count = byCornerAt;
        return Rescue(list, pts, unit, anticlockwise, rounding, byPoint, byCorner);
      }
      relaxed = true;
      counter = 0;
    }
    RingNode* p = c->prev;
    RingNode* q = c->next;
    ++counter;
    const Vec2<T>& P = pts.items[p->index];
    const Vec2<T>& C = pts.items[c->index];
    const Vec2<T>& Q = pts.items[q->index];
    T d = Cross2(C - P, Q - C);
    if (!relaxed && std::fabs(d) <= eps) {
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
    const T edge = relaxed ? T(0) : eps;
    bool convex = anticlockwise ? d > edge : d < -edge;
    if (!convex || (indexed ? GridEarBlocked(ring, c, pts, *grid, twin.count ? twin.items : nullptr, anticlockwise)
                            : WalkEarBlocked<T>(c, pts, nullptr, anticlockwise))) {
      c = q;
      continue;
    }
    // Three nodes, not three points: a pinched outline repeats points while lobes remain.
    if (p == q->next) {
      emit(p, c, q);
      return true;
    }
    // A tip whose sides meet at a right angle or less is far from flat: its angle needs no
    // arccosine (the cosine is then at least 0, or the sides have no length).
    const Vec2<T> cp = P - C, cq = Q - C;
    if (!relaxed && !(cp.Dot(cq) >= 0) && !FarFromStraight(d, cp, cq) && Angle3pnt2D(P, C, Q) > T(kPi - 0.001)) {
      c = q;
      continue;
    }
    emit(p, c, q);
    remove(c);
    c = p;
    --nodes;
    counter = 0;
  }
  return true;
}

template bool TriplePolygon<double>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&,
                                    const TripleTurning&, int, const TripleRounding&, bool*,
                                    const BBox2D<double>*);
template bool TriplePolygon<float>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                   VectorArray<Vec2<float>, float> const&, DynamicArray<int> const&,
                                   const TripleTurning&, int, const TripleRounding&, bool*,
                                   const BBox2D<float>*);

}  // namespace triple_detail

template <class T>
bool TriplePolygon(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner,
                   VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& list, bool anticlockwise) {
  // Small rings are walked: building the index costs more than it saves.
  return triple_detail::TriplePolygon(byPoint, byCorner, pts, list, anticlockwise, 64);
}

template bool TriplePolygon<double>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, bool);
template bool TriplePolygon<float>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                   VectorArray<Vec2<float>, float> const&, DynamicArray<int> const&, bool);
template bool TriangleIntersectWithRestPolygon<double>(BStack<int>*, VectorArray<Vec2<double>, double> const&,
                                                       DynamicArray<int>*, bool);
template bool TriangleIntersectWithRestPolygon<float>(BStack<int>*, VectorArray<Vec2<float>, float> const&,
                                                      DynamicArray<int>*, bool);

// ---- older form ----

namespace {

// One node h of the ring against the older form's ear at `node`.
bool OlderNodeBlocks(st_StackInt* h, st_StackInt* node, Vec2<double>* planar, bool acw) {
  st_StackInt* p = node->prev;
  st_StackInt* q = node->next;
  int v = h->value;
  if (v == p->value || v == q->value) return false;
  const Vec2<double>& P = planar[p->value];
  const Vec2<double>& C = planar[node->value];
  const Vec2<double>& Q = planar[q->value];
  if (v == node->value) {
    for (st_StackInt* nb : {h->prev, h->next}) {
      Vec2<double> x = planar[nb->value] - C;
      if (Cross2(P - C, x) > 0 && Cross2(x, Q - C) > 0) return true;
    }
    return false;
  }
  return IsPntInTriangleFnc(planar[v], P, C, Q, acw);
}

bool OlderAcw(st_StackInt* node, Vec2<double>* planar) {
  return Cross2(planar[node->value] - planar[node->prev->value], planar[node->next->value] - planar[node->value]) > 0;
}

}  // namespace

bool triangleIntersectWithRestPolygon(st_StackInt* node, Vec2<double>* planar, int n) {
  if (n <= 3) return false;
  bool acw = OlderAcw(node, planar);
  st_StackInt* h = node->next->next;
  for (int k = 0; k < n - 3; ++k, h = h->next)
    if (OlderNodeBlocks(h, node, planar, acw)) return true;
  return false;
}

namespace {

bool AllFinite(const Vec2<double>* planar, const int* list, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(planar[list[k]].x) || !std::isfinite(planar[list[k]].y)) return false;
  return true;
}

// The older form's ring, one block of nodes (slot k holds entry k of the prepared list), with
// its ear test: on rings of at least indexFrom nodes through the ear grid, with the same answers
// as the walk, as for the current form. The grid's box drops a NaN corner, which the walk does
// not: a ring with a point that is not finite is walked.
class OlderRing {
 public:
  OlderRing(const int* list, int n, Vec2<double>* planar, int indexFrom)
      : planar_(planar), indexed_(n >= indexFrom && AllFinite(planar, list, n)) {
    if (!ring_.ReAlloc(n)) return;
    st_StackInt* r = ring_.items;
    for (int k = 0; k < n; ++k) r[k] = st_StackInt{list[k], r + (k + 1 < n ? k + 1 : 0), r + (k > 0 ? k - 1 : n - 1)};
    if (indexed_)
      grid_.Build(n, [&](int k) { return planar[list[k]]; }, list, std::numeric_limits<double>::epsilon());
  }

  st_StackInt* First() { return ring_.items; }

  bool Blocked(st_StackInt* c, int nodes) const {
    if (!indexed_) return triangleIntersectWithRestPolygon(c, planar_, nodes);
    if (nodes <= 3) return false;
    const Vec2<double>& P = planar_[c->prev->value];
    const Vec2<double>& C = planar_[c->value];
    const Vec2<double>& Q = planar_[c->next->value];
    bool acw = OlderAcw(c, planar_);
    const Vec2<double> tri[3] = {P, C, Q};
    const triple_detail::EarSides sides(tri, acw, grid_);
    // A point counts within 1e-10 of the triangle; the box is kept wider than that and the
    // grid's rounding allowance.
    const double m = 1e-9 + grid_.Pad();
    double lox = std::fmin(P.x, std::fmin(C.x, Q.x)) - m, hix = std::fmax(P.x, std::fmax(C.x, Q.x)) + m;
    double loy = std::fmin(P.y, std::fmin(C.y, Q.y)) - m, hiy = std::fmax(P.y, std::fmax(C.y, Q.y)) + m;
    const int self = int(c - ring_.items), pv = c->prev->value, qv = c->next->value;
    return grid_.AnyNear(tri, lox, loy, hix, hiy, [&](const triple_detail::EarGrid::Item& it) {
      const double x = it.x, y = it.y;
      if (sides.Beyond(x, y)) return false;
      // Positions are per point here: a pinch node sits at the tip, inside the box.
      if (x < lox || x > hix || y < loy || y > hiy) return false;
      if (it.slot == self || it.value == pv || it.value == qv) return false;
      return OlderNodeBlocks(ring_.items + it.slot, c, planar_, acw);
    });
  }

  // Takes c out of the ring; its node stays in the block.
  void Remove(st_StackInt* c) {
    if (indexed_) grid_.Remove(int(c - ring_.items));
    c->prev->next = c->next;
    c->next->prev = c->prev;
  }

 private:
  Vec2<double>* planar_;
  bool indexed_;
  DynamicArray<st_StackInt> ring_;
  triple_detail::EarGrid grid_;
};

}  // namespace

namespace {

// A working copy of the list, cleaned, turned to a usable start, projected into the first
// corner's frame and turned to run as check_ORIENTAION_POLY_in2D wants. Null when unusable.
int* PrepareOlder(Vec3<double>* pts, Vec2<double>* planar, const int* list, int& n) {
  if (n <= 3) return nullptr;
  int* w = AllocBuffer<int>(size_t(n), false);
  if (!w) return nullptr;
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
  if (n <= 0) {
    std::free(w);
    return nullptr;
  }
  return w;
}

bool ValidLastTriangle(st_StackInt* c, Vec2<double>* planar) {
  int tri[3] = {c->prev->value, c->value, c->next->value};
  return check_ORIENTAION_POLY_in2D(planar, tri, 3) && !triangleIntersectWithRestPolygon(c, planar, 3);
}

// False when memory is refused.
bool EmitOlder(st_MESH* mesh, st_StackInt* c, int grow) {
  int tri[3] = {c->prev->value, c->value, c->next->value};
  return addpolytomesh(mesh, tri, 3, 0, grow);
}

// The last three nodes: emitted when they make a valid triangle.
bool CloseLastTriangle(st_MESH* mesh, st_StackInt* c, Vec2<double>* planar, int grow) {
  if (!ValidLastTriangle(c, planar)) return false;
  EmitOlder(mesh, c, grow);
  return true;
}

// The triangles of a ring, or null where memory was refused on the way: a part is no answer.
st_MESH* WholeOrNone(st_MESH* mesh, unsigned long refusals) {
  if (!mesh || BuildRefusalCount() == refusals) return mesh;
  freemesh(mesh);
  std::free(mesh);
  return nullptr;
}

}  // namespace

st_MESH* triple_detail::triplePolygon(Vec3<double>* pts, Vec2<double>* planar, int* list, int n, int indexFrom) {
  const unsigned long refusals = BuildRefusalCount();
  int* w = PrepareOlder(pts, planar, list, n);
  if (!w) return nullptr;
  OlderRing ring(w, n, planar, indexFrom);
  std::free(w);
  st_StackInt* c = ring.First();
  st_MESH* mesh = allocmesh(n - 2);
  int nodes = n, counter = 0;
  while (mesh && nodes >= 3 && counter <= nodes && BuildRefusalCount() == refusals) {
    st_StackInt* p = c->prev;
    st_StackInt* q = c->next;
    if (p == q->next) {
      if (CloseLastTriangle(mesh, c, planar, n)) {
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
        ring.Remove(c);
        c = p;
        --nodes;
        counter = 0;
      } else {
        c = q;
        ++counter;
      }
    } else if (ring.Blocked(c, nodes)) {
      c = q;
      ++counter;
    } else {
      EmitOlder(mesh, c, n);
      ring.Remove(c);
      c = p;
      --nodes;
      counter = 0;
    }
  }
  return WholeOrNone(mesh, refusals);
}

st_MESH* triple_detail::triplePolygonMaxEdg(Vec3<double>* pts, Vec2<double>* planar, int* list, int n,
                                             int indexFrom) {
  const unsigned long refusals = BuildRefusalCount();
  int* w = PrepareOlder(pts, planar, list, n);
  if (!w) return nullptr;
  OlderRing ring(w, n, planar, indexFrom);
  std::free(w);
  st_StackInt* c = ring.First();
  st_MESH* mesh = allocmesh(n - 2);
  int nodes = n, idle = 0;
  while (mesh && nodes >= 3 && idle <= 2 * nodes && BuildRefusalCount() == refusals) {
    st_StackInt* best = nullptr;
    double bestLen = 0;
    bool progress = false;
    int sweep = nodes;
    for (int s = 0; s < sweep && !progress; ++s) {
      st_StackInt* p = c->prev;
      st_StackInt* q = c->next;
      if (p == q->next) {
        if (CloseLastTriangle(mesh, c, planar, n)) {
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
        ring.Remove(c);
        c = p;
        --nodes;
        progress = true;
        continue;
      }
      if (d >= kEpsF && !ring.Blocked(c, nodes)) {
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
      ring.Remove(best);
      --nodes;
      idle = 0;
    } else {
      idle += sweep;
    }
  }
  return WholeOrNone(mesh, refusals);
}

st_MESH* triplePolygon(Vec3<double>* pts, Vec2<double>* planar, int* list, int n) {
  return triple_detail::triplePolygon(pts, planar, list, n, 64);
}

st_MESH* triplePolygonMaxEdg(Vec3<double>* pts, Vec2<double>* planar, int* list, int n) {
  return triple_detail::triplePolygonMaxEdg(pts, planar, list, n, 64);
}

st_MESH* makePolyConvex(int* scratch, Vec3<double>* pts, Vec2<double>* planar, st_MESH* triangles) {
  (void)pts;
  int nt = triangles->count;
  const unsigned long refusals = BuildRefusalCount();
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
  int* start = AllocBuffer<int>(size_t(nl) + 1);
  int* fill = AllocBuffer<int>(size_t(nl) + 1, false);
  int* uses = nullptr;
  char* taken = AllocBuffer<char>(size_t(nt) + 1);
  if (start && fill && taken) {
    for (int t = 0; t < nt; ++t)
      for (int k = 0; k < triangles->counts[t]; ++k) ++start[scratch[triangles->polygons[t][k]] + 1];
    for (int l = 0; l < nl; ++l) start[l + 1] += start[l];
    std::memcpy(fill, start, sizeof(int) * (size_t(nl) + 1));
    uses = AllocBuffer<int>(size_t(start[nl]) + 1, false);
  }
  if (uses)
    for (int t = 0; t < nt; ++t)
      for (int k = 0; k < triangles->counts[t]; ++k) uses[fill[scratch[triangles->polygons[t][k]]]++] = t;

  for (int t0 = 0; parts && uses && t0 < nt && BuildRefusalCount() == refusals; ++t0) {
    if (taken[t0] || triangles->counts[t0] != 3) continue;
    taken[t0] = 1;
    st_StackInt* c = createStackInt(triangles->polygons[t0], 3);
    if (!c) break;
    int allowance = 3;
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
          if (!includeStackInt(q, b)) break;
          taken[found] = 1;
          ++allowance;
          continue;
        }
      }
      c = q;
    }
    if (BuildRefusalCount() == refusals && addstacktomesh(parts, c, 0, nt))
      fixDegeneratePoly(parts->polygons[parts->count - 1], pts, parts->counts[parts->count - 1]);
    freeStackInt(c);
  }
  std::free(taken);
  std::free(uses);
  std::free(fill);
  std::free(start);
  freemesh(triangles);
  std::free(triangles);
  // Where memory was refused some triangles are in no part: the parts are no answer.
  if (parts && (!uses || BuildRefusalCount() != refusals)) {
    freemesh(parts);
    std::free(parts);
    parts = nullptr;
  }
  return parts;
}

bool splitPoly(Vec2<double>* planar, int* list, int* n, st_MESH* out) {
  int m = *n;
  if (m < 4) return false;
  int* order = createArray123INT(m);
  double* weights = AllocBuffer<double>(size_t(m), false);
  if (!order || !weights) {  // not split: the polygon as it was
    std::free(order);
    std::free(weights);
    return false;
  }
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
  int* second = AllocBuffer<int>(size_t(m - cut + 1), false);
  if (!second) return false;
  std::memcpy(second, list + cut, sizeof(int) * size_t(m - cut));
  second[m - cut] = list[0];
  const bool empty = out->capacity == 0;
  if (empty) {
    st_MESH* fresh = allocmesh(m);
    if (!fresh) {
      std::free(second);
      return false;
    }
    fresh->normal = out->normal;
    fresh->info = out->info;
    *out = *fresh;
    std::free(fresh);
  }
  bool split = addpolytomesh(out, list, cut + 1, 0, m);
  if (split && !addpolytomesh(out, second, m - cut + 1, 0, m)) {
    // Both halves or neither: the first goes again.
    --out->count;
    std::free(out->polygons[out->count]);
    out->polygons[out->count] = nullptr;
    split = false;
  }
  std::free(second);
  if (!split && empty) freemesh(out);  // as it came: no arrays
  if (split) *n = 0;
  return split;
}
