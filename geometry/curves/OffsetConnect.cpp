// Connecting offset pieces into chunks in the x-y plane of their coordinate system: gaps at outer
// corners bridged by the extended end tangents, inner corners broken and trimmed back at their
// crossing, connectors that merely continue a piece folded into it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/curves/OffsetSegCS.h"
#include "geometry/curves/SegTol.h"
#include "math/Angles.h"

namespace {

constexpr e_PAxis kPlane = 2;

template <class T>
using Chunk = Container<OffsetSegCS<T>>;

template <class T>
Chunk<T>& AddChunk(Container<Chunk<T>>& chunks, int growBy) {
  chunks.AddOwned(new Chunk<T>(), growBy);
  return *chunks.items[chunks.count - 1];
}

// Removes slot i keeping the order; the item is deleted.
template <class T>
void DeleteAt(Container<T>& c, int i) {
  delete c.items[i];
  std::memmove(static_cast<void*>(c.items + i), static_cast<void*>(c.items + i + 1), sizeof(T*) * (c.count - i - 1));
  --c.count;
}

// Removes the first n slots keeping the order; their items are deleted.
template <class T>
void DeleteFront(Container<T>& c, int n) {
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) delete c.items[i];
  std::memmove(static_cast<void*>(c.items), static_cast<void*>(c.items + n), sizeof(T*) * (c.count - n));
  c.count -= n;
}

// A connector line next to `from`, whose base segment and parameters it takes.
template <class T>
OffsetSegCS<T>* NewConnector(const OffsetSegCS<T>& from, int kind, const Vec3<T>& a, const Vec3<T>& b, T isoAt) {
  auto* c = new OffsetSegCS<T>(*from.baseSeg);
  c->param = from.param;
  c->AllocLine(a, b);
  c->RefreshBox();
  c->kind = kind;
  c->isoT.Add(isoAt, 1);
  return c;
}

template <class T>
T IsoLast(const OffsetSegCS<T>& s) {
  return s.isoT.count > 0 ? s.isoT.items[s.isoT.count - 1] : s.baseSeg->EndT();
}

template <class T>
T IsoFirst(const OffsetSegCS<T>& s) {
  return s.isoT.count > 0 ? s.isoT.items[0] : s.baseSeg->StartT();
}

template <class T>
int SideCode(T c) {
  return c > T(0) ? 1 : (c < T(0) ? 0 : -1);
}

template <class T>
bool IsBubbleApart(OffsetSegCS<T>& a, OffsetSegCS<T>& b, T tol) {
  if (a.bubble.axis != kPlane) a.bubble.SetBox(a.box, kPlane);
  if (b.bubble.axis != kPlane) b.bubble.SetBox(b.box, kPlane);
  const T dx = a.bubble.centre.x - b.bubble.centre.x, dy = a.bubble.centre.y - b.bubble.centre.y;
  return std::sqrt(dx * dx + dy * dy) - a.bubble.radius - b.bubble.radius > tol;
}

// The plane box of the bubbles that IsBubbleApart compares: two pieces whose bounds lie further
// apart than the margin are apart there too, so a pair of bounds that far apart needs no test of
// the pieces within them.
template <class T>
struct PlaneBound {
  T x0 = T(1e300), y0 = T(1e300), x1 = T(-1e300), y1 = T(-1e300);

  void Add(OffsetSegCS<T>& s) {
    if (s.bubble.axis != kPlane) s.bubble.SetBox(s.box, kPlane);
    const T r = s.bubble.radius;
    x0 = std::min(x0, s.bubble.centre.x - r), x1 = std::max(x1, s.bubble.centre.x + r);
    y0 = std::min(y0, s.bubble.centre.y - r), y1 = std::max(y1, s.bubble.centre.y + r);
  }
  void Set(Chunk<T>& c) {
    *this = PlaneBound();
    for (int k = 0; k < c.count; ++k) Add(*c.items[k]);
  }
  // Apart by more than tol with room for the rounding of IsBubbleApart's distance.
  bool Apart(const PlaneBound& o, T tol) const {
    if (x0 > x1 || o.x0 > o.x1) return true;
    const T scale = std::max(std::max(std::fabs(x0), std::fabs(x1)), std::max(std::fabs(y0), std::fabs(y1)));
    const T margin = T(2) * tol + T(1e-9) * (T(1) + scale);
    return o.x0 - x1 > margin || x0 - o.x1 > margin || o.y0 - y1 > margin || y0 - o.y1 > margin;
  }
};

// The pieces of a chunk filed by their bounds in a grid over the plane, so that a piece of another
// chunk meets only the pieces near it: a long wall's trimming would otherwise test every pair.
template <class T>
class PieceGrid {
 public:
  // False (and no grid) when a bound is not finite: then every pair is to be tested.
  bool Build(Chunk<T>& c, T tol) {
    const int n = c.count;
    bounds_.resize(size_t(n));
    PlaneBound<T> all;
    T extent = 0;
    for (int k = 0; k < n; ++k) {
      bounds_[size_t(k)] = PlaneBound<T>();
      bounds_[size_t(k)].Add(*c.items[k]);
      const PlaneBound<T>& b = bounds_[size_t(k)];
      all.x0 = std::min(all.x0, b.x0), all.y0 = std::min(all.y0, b.y0);
      all.x1 = std::max(all.x1, b.x1), all.y1 = std::max(all.y1, b.y1);
      extent += std::max(b.x1 - b.x0, b.y1 - b.y0);
    }
    if (!std::isfinite(all.x0) || !std::isfinite(all.x1) || !std::isfinite(all.y0) || !std::isfinite(all.y1) ||
        !std::isfinite(extent))
      return false;
    tol_ = tol;
    x0_ = all.x0, y0_ = all.y0;
    const T w = all.x1 - all.x0, h = all.y1 - all.y0;
    // Cells about a piece wide, and no more of them than a few per piece.
    cell_ = std::max(extent / T(n), std::sqrt(w * h / T(n)));
    if (!(cell_ > 0)) cell_ = std::max(w, h) > 0 ? std::max(w, h) : T(1);
    nx_ = std::max(1, std::min(4 * n, int(w / cell_) + 1));
    ny_ = std::max(1, std::min(4 * n / nx_ + 1, int(h / cell_) + 1));
    start_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < n; ++k) {
        int i0, i1, j0, j1;
        Span(bounds_[size_t(k)], i0, i1, j0, j1);
        for (int j = j0; j <= j1; ++j)
          for (int i = i0; i <= i1; ++i) {
            const size_t at = size_t(j) * size_t(nx_) + size_t(i);
            if (pass == 0)
              ++start_[at + 1];
            else
              items_[size_t(fill_[at]++)] = k;
          }
      }
      if (pass == 0) {
        for (size_t q = 1; q < start_.size(); ++q) start_[q] += start_[q - 1];
        items_.resize(size_t(start_.back()));
        fill_.assign(start_.begin(), start_.end() - 1);
      }
    }
    seen_.assign(size_t(n), -1);
    queries_ = 0;
    return true;
  }

  // The pieces whose bounds are not apart from q's, ascending.
  void Near(const PlaneBound<T>& q, std::vector<int>& out) {
    out.clear();
    if (!std::isfinite(q.x0) || !std::isfinite(q.x1) || !std::isfinite(q.y0) || !std::isfinite(q.y1)) {
      for (int k = 0; k < int(bounds_.size()); ++k) out.push_back(k);
      return;
    }
    int i0, i1, j0, j1;
    Span(q, i0, i1, j0, j1);
    ++queries_;
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const size_t at = size_t(j) * size_t(nx_) + size_t(i);
        for (int x = start_[at]; x < start_[at + 1]; ++x) {
          const int k = items_[size_t(x)];
          if (seen_[size_t(k)] == queries_) continue;
          seen_[size_t(k)] = queries_;
          if (!q.Apart(bounds_[size_t(k)], tol_)) out.push_back(k);
        }
      }
    std::sort(out.begin(), out.end());
  }

 private:
  // The cells a bound covers, widened past the margin that Apart allows.
  void Span(const PlaneBound<T>& b, int& i0, int& i1, int& j0, int& j1) const {
    const T scale = std::max(std::max(std::fabs(b.x0), std::fabs(b.x1)), std::max(std::fabs(b.y0), std::fabs(b.y1)));
    const T m = T(4) * tol_ + T(1e-8) * (T(1) + scale) + T(1e-6) * cell_;
    auto at = [this](T v, T o, int n) {
      const T f = (v - o) / cell_;
      return !(f > 0) ? 0 : f >= T(n - 1) ? n - 1 : int(f);
    };
    i0 = at(b.x0 - m, x0_, nx_), i1 = at(b.x1 + m, x0_, nx_);
    j0 = at(b.y0 - m, y0_, ny_), j1 = at(b.y1 + m, y0_, ny_);
  }

  std::vector<PlaneBound<T>> bounds_;
  std::vector<int> start_, fill_, items_, seen_;
  int queries_ = 0, nx_ = 1, ny_ = 1;
  T x0_ = 0, y0_ = 0, cell_ = 1, tol_ = 0;
};

// Trims crossing chunks back to their crossing and joins them. B is A itself when given alone.
// Returns true when A took B's pieces, so that A is to be examined again; kept then tells how many
// of A's first pieces stayed as they were. A full A grows by step slots as it takes them. The pairs go in the order A's pieces from the last,
// each with B's from the first; a pair whose bubbles lie apart fails at once, so a long B gives
// each piece of A only the pieces its grid finds near.
template <class T>
bool TrimPair(Chunk<T>& A, Chunk<T>& B, T tol, bool& cut, int* kept = nullptr, int step = 4) {
  cut = false;
  if (B.count == 0 || A.count == 0) return false;
  if (!A.items[A.count - 1]->IsSameOffsetSide(*B.items[0])) return false;
  const bool self = &A == &B;
  constexpr int kGridFrom = 16;
  PieceGrid<T> grid;
  std::vector<int> near;
  const bool filed = B.count >= kGridFrom && grid.Build(B, tol);
  for (int ia = A.count - 1; ia >= 0; --ia) {
    if (filed) {
      PlaneBound<T> one;
      one.Add(*A.items[ia]);
      grid.Near(one, near);
    }
    const int nb = filed ? int(near.size()) : B.count;
    for (int x = 0; x < nb; ++x) {
      const int ib = filed ? near[size_t(x)] : x;
      OffsetSegCS<T>& a = *A.items[ia];
      OffsetSegCS<T>& b = *B.items[ib];
      if (a.kind == kOSegBase && b.kind == kOSegBase) continue;
      if (self) {
        if (ib >= ia) continue;
        if (ib == 0 && ia == A.count - 1 && BaseSegment<T>::IsLock(a, b, tol)) continue;
      }
      if (a.Count() == 0 || b.Count() == 0 || IsBubbleApart(a, b, tol)) continue;
      CutSegment<T> ca(a, kPlane), cb(b, kPlane);
      Container<Index> links;
      if (ca.IntersectSeg(links, cb, &a == &b, kPlane, tol) == 0) continue;
      // Neighbours of one chunk meet at their joint: that is no crossing.
      if (self && ib + 1 == ia && ca.cuts.count > 0 && cb.cuts.count > 0 && ca.cuts.items[0]->t == a.StartT() &&
          cb.cuts.items[cb.cuts.count - 1]->t == b.EndT()) {
        DeleteAt(ca.cuts, 0);
        DeleteAt(cb.cuts, cb.cuts.count - 1);
      }
      if (!OffsetSegCS<T>::DivideLeftRightOSegCS(ca, cb, tol)) continue;
      cut = true;
      if (kept) *kept = ia;
      while (A.count > ia + 1) DeleteAt(A, A.count - 1);
      DeleteFront(B, ib);
      if (A.count > 0 && A.items[A.count - 1]->Count() == 0) DeleteAt(A, A.count - 1);
      if (B.count > 0 && B.items[0]->Count() == 0) DeleteAt(B, 0);
      if (self) return false;
      for (int k = 0; k < B.count; ++k) {
        A.AddOwned(B.items[k], step);
        B.items[k] = nullptr;
      }
      B.count = 0;
      return true;
    }
  }
  return false;
}

// Folds connectors into the neighbour they continue at less than a quarter turn. The pieces stay
// linked in a ring while the walk folds, and the chunk closes its gaps once at the end, so that a
// long chunk of many folds does not move its tail once per fold.
template <class T>
void FoldConnectors(Chunk<T>& C) {
  const int count = C.count;
  if (count < 2) return;
  std::vector<int> prev(static_cast<size_t>(count)), next(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    prev[size_t(i)] = (i - 1 + count) % count;
    next[size_t(i)] = (i + 1) % count;
  }
  int n = count;
  auto drop = [&](int x) {
    next[size_t(prev[size_t(x)])] = next[size_t(x)];
    prev[size_t(next[size_t(x)])] = prev[size_t(x)];
    delete C.items[x];
    C.items[x] = nullptr;
    --n;
  };
  // x walks the slots in order; after a fold it stays at the slot that now follows.
  for (int x = 0; x < count;) {
    OffsetSegCS<T>& p = *C.items[x];
    if (p.kind == kOSegFromPrev && n > 1) {
      OffsetSegCS<T>& q = *C.items[prev[size_t(x)]];
      if (q.kind != kOSegBase && BaseSegment<T>::CalcConnectAngle(q, p) < T(kQuarterPi)) {
        q.cp.items[q.cp.count - 1] = p.cp.items[p.cp.count - 1];
        q.lenArc.Reset();
        q.RefreshBox();
        const int after = next[size_t(x)];
        drop(x);
        x = after > x ? after : count;
        continue;
      }
    } else if (p.kind == kOSegToNext && n > 1) {
      OffsetSegCS<T>& q = *C.items[next[size_t(x)]];
      if (q.kind != kOSegBase && BaseSegment<T>::CalcConnectAngle(p, q) < T(kQuarterPi)) {
        q.cp.items[0] = p.cp.items[0];
        q.lenArc.Reset();
        q.RefreshBox();
        const int after = next[size_t(x)];
        drop(x);
        x = after > x ? after : count;
        continue;
      }
    }
    x = next[size_t(x)] > x ? next[size_t(x)] : count;
  }
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (C.items[i]) C.items[kept++] = C.items[i];
  C.count = kept;
}

}  // namespace

template <class T>
void OffsetSegCS<T>::ConnectOSeg(Container<Container<OffsetSegCS>>& chunks, Container<OffsetSegCS>& pieces,
                                 bool closed, const CSys<T>* cs, T tol) {
  // Slots may be empty; the chain is what is there.
  int n = 0;
  for (int j = 0; j < pieces.count; ++j)
    if (pieces.items[j]) pieces.items[n++] = pieces.items[j];
  pieces.count = n;
  if (n == 0) return;
  const int chunkStep = n;
  OffsetSegCS* p0 = pieces.items[0];
  if (n == 1 && p0->knot.count > p0->knot.degree && p0->knot.items[p0->knot.degree] != p0->knot.items[0]) {
    AddChunk(chunks, 1).AddOwned(p0, 4);
    pieces.items[0] = nullptr;
    return;
  }
  AddChunk(chunks, chunkStep).AddOwned(p0, 4);
  pieces.items[0] = nullptr;

  // ---- chaining ----
  const int lastPair = closed ? n - 1 : n - 2;
  for (int i = 0; i <= lastPair; ++i) {
    const bool closing = i == n - 1;
    Chunk<T>& tailChunk = *chunks.items[chunks.count - 1];
    OffsetSegCS& H = *tailChunk.items[tailChunk.count - 1];
    OffsetSegCS& G = closing ? *chunks.items[0]->items[0] : *pieces.items[i + 1];
    Vec3<T> Pe, Ps, tH, tG, Be, Bs;
    H.CalcCP(Pe, H.Count() - 1);
    G.CalcCP(Ps, 0);
    H.CalcTan(tH, H.knot.items[H.knot.count - 1 - H.knot.degree]);
    G.CalcTan(tG, G.knot.items[G.knot.degree]);
    const BRay<T> RH(Pe, tH), RG(Ps, -tG);
    H.baseSeg->CalcPntCS(Be, IsoLast(H), cs);
    G.baseSeg->CalcPntCS(Bs, IsoFirst(G), cs);
    const int s = SideCode(tH.x * tG.y - tH.y * tG.x);
    const int o = CheckLeftRightOffsetOrient(H, G);
    auto eq = [tol](const Vec3<T>& a, const Vec3<T>& b) { return segtol::IsNearStrict(a, b, tol); };

    bool connected = false;
    if (!H.IsSameOffsetSide(G)) {
      connected = false;
    } else if ((H.kind == kOSegBase && G.kind == kOSegBase) || (eq(Pe, Ps) && &H != &G)) {
      connected = true;
    } else if (const T ang = tG.Angle(tH);
               (ang > T(kPi - 0.001) && ang < T(kPi + 0.001)) || (ang > T(-0.001) && ang < T(0.001))) {
      tailChunk.AddOwned(NewConnector(H, kOSegGap, Pe, Ps, IsoLast(H)), 4);
      connected = true;
    } else if (s == o) {
      // Inner corner: the pieces cross.
      const T dH = std::fabs(H.param.dist), dG = std::fabs(G.param.dist);
      Vec3<T> X;
      if (dH > dG) {
        BRay<T> ray = RH;
        const bool hit = CutSegment<T>(G, kPlane).IntersectRay2D(X, ray, G.CalcEffSide(), kPlane, tol);
        if (!hit) X = Be;
        if (!(hit && segtol::IsNearIncl(X, Pe, tol)))
          tailChunk.AddOwned(NewConnector(H, kOSegFromPrev, Pe, X, IsoLast(H)), 4);
      } else if (dG > dH) {
        BRay<T> ray = RG;
        const bool hit = CutSegment<T>(H, kPlane).IntersectRay2D(X, ray, H.CalcEffSide(), kPlane, tol);
        if (!(hit && segtol::IsNearIncl(X, Ps, tol))) {
          if (!hit) X = Bs;
          AddChunk(chunks, chunkStep).AddOwned(NewConnector(G, kOSegToNext, X, Ps, IsoFirst(G)), 4);
          connected = true;
        }
      }
    } else {
      // Outer corner: a gap, bridged where the end tangents meet.
      T t1, t2, t, te;
      Vec3<T> X;
      bool found = false;
      if (BRay<T>::IntersectRayRayAxis(t1, t2, RH, RG, kPlane)) {
        if (t1 >= T(0) && t2 >= T(0)) {
          X = Pe + tH * t1;
          found = true;
        } else if (t1 < T(0) && t2 > T(0)) {
          if (RG.IntersectRayEdgAxis(t, te, Pe, Be, kPlane)) {
            X = Ps - tG * t;
            found = true;
          }
        } else if (t1 > T(0) && t2 < T(0)) {
          if (RH.IntersectRayEdgAxis(t, te, Ps, Bs, kPlane)) {
            X = Pe + tH * t;
            found = true;
          }
        }
      }
      if (found) {
        const bool atPe = eq(X, Pe), atPs = eq(X, Ps);
        if (!atPe) tailChunk.AddOwned(NewConnector(H, kOSegFromPrev, Pe, X, IsoLast(H)), 4);
        if (!atPs) tailChunk.AddOwned(NewConnector(G, kOSegToNext, X, Ps, IsoFirst(G)), 4);
        connected = !(t1 >= T(0) && t2 >= T(0) && atPe && atPs);
      }
    }

    if (!closing) {
      OffsetSegCS* g = pieces.items[i + 1];
      pieces.items[i + 1] = nullptr;
      (connected ? *chunks.items[chunks.count - 1] : AddChunk(chunks, chunkStep)).AddOwned(g, 4);
    } else if (connected && chunks.count >= 2) {
      Chunk<T>& head = *chunks.items[0];
      Chunk<T>& tail = *chunks.items[chunks.count - 1];
      for (int k = 0; k < head.count; ++k) {
        tail.AddOwned(head.items[k], 4);
        head.items[k] = nullptr;
      }
      head.count = 0;
      DeleteAt(chunks, 0);
    }
  }

  // ---- trimming ----
  // Every chunk against every other, but a pair whose bounds lie apart is passed over at once:
  // only a crossing's join changes a bound (the taker's, recomputed; the given's, emptied).
  const bool single = chunks.count == 1;
  bool merged = false;
  std::vector<PlaneBound<T>> bounds(size_t(chunks.count));
  // A chunk that takes others grows once by room for every piece, not a few slots per join.
  int pieceCount = 0;
  for (int j = 0; j < chunks.count; ++j) {
    bounds[size_t(j)].Set(*chunks.items[j]);
    pieceCount += chunks.items[j]->count;
  }
  // A's bound over its first pieces, so that a join that keeps most of a long A bounds only what
  // changed: a wall of many inner corners joins its chunks one by one into the first.
  std::vector<PlaneBound<T>> prefix;
  for (int j = 0; j < chunks.count; ++j) {
    Chunk<T>& A = *chunks.items[j];
    prefix.clear();
    bool again = true;
    while (again && A.count > 0) {
      again = false;
      const int cnt = chunks.count;
      const int passes = cnt == 1 ? 1 : cnt - 1;
      for (int g = 0; g < passes && A.count > 0; ++g) {
        const int k = (j + 1 + g) % cnt;
        bool cut;
        if (k != j && bounds[size_t(j)].Apart(bounds[size_t(k)], tol)) continue;
        int kept = 0;
        if (prefix.empty())
          for (int q = 0; q < A.count; ++q) {
            prefix.push_back(q ? prefix.back() : PlaneBound<T>());
            prefix.back().Add(*A.items[q]);
          }
        if (TrimPair(A, *chunks.items[k], tol, cut, &kept, pieceCount)) {
          again = true;
          merged = true;
          prefix.resize(size_t(std::min(kept, A.count)));
          for (int q = int(prefix.size()); q < A.count; ++q) {
            prefix.push_back(q ? prefix.back() : PlaneBound<T>());
            prefix.back().Add(*A.items[q]);
          }
          bounds[size_t(j)] = A.count > 0 ? prefix.back() : PlaneBound<T>();
          bounds[size_t(k)] = PlaneBound<T>();
        }
      }
    }
  }
  // Chunks merged into one: its last piece still overhangs its first, as a single chunk's would.
  if (!single && merged) {
    int live = -1, liveCount = 0;
    for (int j = 0; j < chunks.count; ++j)
      if (chunks.items[j]->count > 0) {
        live = j;
        ++liveCount;
      }
    if (liveCount == 1) {
      bool cut;
      TrimPair(*chunks.items[live], *chunks.items[live], tol, cut);
    }
  }

  // ---- empty chunks go ----
  int live = 0;
  for (int j = 0; j < chunks.count; ++j) {
    if (chunks.items[j]->count == 0)
      delete chunks.items[j];
    else
      chunks.items[live++] = chunks.items[j];
  }
  chunks.count = live;

  for (int j = 0; j < chunks.count; ++j) FoldConnectors(*chunks.items[j]);
}

template <class T>
bool OffsetSegCS<T>::DivideLeftRightOSegCS(CutSegment<T>& a, CutSegment<T>& b, T tol) {
  auto& pa = static_cast<OffsetSegCS&>(*a.seg);
  auto& pb = static_cast<OffsetSegCS&>(*b.seg);
  const int sa = pa.CalcEffSide(), sb = pb.CalcEffSide();
  if (sa != -1 && sb != -1 && sa != sb) return false;
  const int o = CheckLeftRightOffsetOrient(pa, pb);
  const SegCut<T>* ca = nullptr;
  const SegCut<T>* cb = nullptr;
  for (int x = a.cuts.count - 1; x >= 0 && !ca; --x) {
    const SegCut<T>& u = *a.cuts.items[x];
    const Index* ix = u.link.Obj();
    if (!ix) continue;
    for (int y = 0; y < b.cuts.count; ++y) {
      const SegCut<T>& v = *b.cuts.items[y];
      if (v.link.Obj() != ix) continue;
      Vec3<T> ta, tb;
      pa.CalcTan(ta, u.t);
      pb.CalcTan(tb, v.t);
      if (SideCode(ta.x * tb.y - ta.y * tb.x) != o) continue;
      ca = &u;
      cb = &v;
      break;
    }
  }
  if (!ca) return false;
  // Keeps the part of s before (keepStart) or after the crossing.
  auto cutAt = [tol](OffsetSegCS& s, const SegCut<T>& c, bool keepStart) {
    CutSegment<T> fresh(s);
    const int at = fresh.AddCutThresh(SegCut<T>(c.Pnt(), c.t), tol);
    const T t = fresh.cuts.items[at]->t;
    if (t == (keepStart ? s.StartT() : s.EndT())) {
      s.Reset();
      return;
    }
    if (t == (keepStart ? s.EndT() : s.StartT())) return;
    Container<BaseSegment<T>> parts;
    s.Divide(parts, fresh.cuts, e_SegDivExact);
    if (parts.count == 0) return;
    const BaseSegment<T>& part = *parts.items[keepStart ? 0 : parts.count - 1];
    s.Copy(part, false);
    s.RefreshBox();
  };
  cutAt(pa, *ca, true);
  cutAt(pb, *cb, false);
  return true;
}

template void OffsetSegCS<double>::ConnectOSeg(Container<Container<OffsetSegCS<double>>>&,
                                               Container<OffsetSegCS<double>>&, bool, const CSys<double>*, double);
template bool OffsetSegCS<double>::DivideLeftRightOSegCS(CutSegment<double>&, CutSegment<double>&, double);
