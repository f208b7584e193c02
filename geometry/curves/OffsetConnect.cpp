// Connecting offset pieces into chunks in the x-y plane of their coordinate system: gaps at outer
// corners bridged by the extended end tangents, inner corners broken and trimmed back at their
// crossing, connectors that merely continue a piece folded into it.

#include <cmath>
#include <cstring>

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

// Trims crossing chunks back to their crossing and joins them. B is A itself when given alone.
// Returns true when A took B's pieces, so that A is to be examined again.
template <class T>
bool TrimPair(Chunk<T>& A, Chunk<T>& B, T tol, bool& cut) {
  cut = false;
  if (B.count == 0 || A.count == 0) return false;
  if (!A.items[A.count - 1]->IsSameOffsetSide(*B.items[0])) return false;
  const bool self = &A == &B;
  for (int ia = A.count - 1; ia >= 0; --ia) {
    for (int ib = 0; ib < B.count; ++ib) {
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
      while (A.count > ia + 1) DeleteAt(A, A.count - 1);
      for (int k = 0; k < ib; ++k) DeleteAt(B, 0);
      if (A.count > 0 && A.items[A.count - 1]->Count() == 0) DeleteAt(A, A.count - 1);
      if (B.count > 0 && B.items[0]->Count() == 0) DeleteAt(B, 0);
      if (self) return false;
      for (int k = 0; k < B.count; ++k) {
        A.AddOwned(B.items[k], 4);
        B.items[k] = nullptr;
      }
      B.count = 0;
      return true;
    }
  }
  return false;
}

// Folds connectors into the neighbour they continue at less than a quarter turn.
template <class T>
void FoldConnectors(Chunk<T>& C) {
  for (int x = 0; x < C.count;) {
    OffsetSegCS<T>& p = *C.items[x];
    const int n = C.count;
    if (p.kind == kOSegFromPrev && n > 1) {
      OffsetSegCS<T>& q = *C.items[(x - 1 + n) % n];
      if (q.kind != kOSegBase && BaseSegment<T>::CalcConnectAngle(q, p) < T(kQuarterPi)) {
        q.cp.items[q.cp.count - 1] = p.cp.items[p.cp.count - 1];
        q.lenArc.Reset();
        q.RefreshBox();
        DeleteAt(C, x);
        continue;
      }
    } else if (p.kind == kOSegToNext && n > 1) {
      OffsetSegCS<T>& q = *C.items[(x + 1) % n];
      if (q.kind != kOSegBase && BaseSegment<T>::CalcConnectAngle(p, q) < T(kQuarterPi)) {
        q.cp.items[0] = p.cp.items[0];
        q.lenArc.Reset();
        q.RefreshBox();
        DeleteAt(C, x);
        continue;
      }
    }
    ++x;
  }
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
  const bool single = chunks.count == 1;
  bool merged = false;
  for (int j = 0; j < chunks.count; ++j) {
    Chunk<T>& A = *chunks.items[j];
    bool again = true;
    while (again && A.count > 0) {
      again = false;
      const int cnt = chunks.count;
      const int passes = cnt == 1 ? 1 : cnt - 1;
      for (int g = 0; g < passes && A.count > 0; ++g) {
        bool cut;
        if (TrimPair(A, *chunks.items[(j + 1 + g) % cnt], tol, cut)) {
          again = true;
          merged = true;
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
  for (int j = 0; j < chunks.count;)
    if (chunks.items[j]->count == 0)
      DeleteAt(chunks, j);
    else
      ++j;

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
