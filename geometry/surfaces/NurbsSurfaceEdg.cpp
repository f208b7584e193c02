// Edges and iso-curves of the NURBS surface: iso-curves as exact segments, edge parameter
// conversions, frames and tangents along edges, and the sharing of control points between
// surfaces and segments along common edges. Double only.
#include <algorithm>

#include "geometry/TopoRecords.h"
#include "geometry/curves/EdgSpot.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

// The iso-curve at t of direction U (fixedU) or V: t inserted up to full multiplicity p, then the
// row (column) that the curve point lands on, over the other direction's knots. A knot already
// present s times needs p - s insertions and lands s rows earlier; a closed direction's seam is
// its start.
template <class T>
void IsoSeg(const NurbsSurface<T>& s, NurbsSegment<T>& seg, T t, bool fixedU) {
  const BKnot<T>& k = fixedU ? s.knotU : s.knotV;
  const int p = k.degree;
  // A cubic needs at least 4 rows, which a knot vector of 8 entries spans; anything shorter than
  // 2p + 2 cannot carry a curve of degree p.
  if (s.CountU() == 0 || k.count < 2 * p + 2) return;  // no surface: the segment stays as it was
  if ((fixedU ? s.closedU : s.closedV) && t >= (fixedU ? s.UMax() : s.VMax())) t = fixedU ? s.UMin() : s.VMin();
  const int span = k.FindSpan(t);
  int mult = 0;
  // The match is exact, so a t that differs from a knot by a rounding step counts as a new value
  // and gets all p insertions.
  for (int i = span; i >= 0 && k.items[i] == t; --i) ++mult;
  // A clamped end holds p + 1 equal knots. For a cubic at its start, span is 3 and four copies are
  // counted; without the cap, r would be -1 instead of row 0.
  if (mult > p) mult = p;
  DynamicArray<T> X;
  for (int i = 0; i < p - mult; ++i) X.Add(t, p);
  DynamicGrid<PntPw<T>> net;
  BKnot<T> nk;
  // With t already at full multiplicity the curve's control points are a row or column of the net
  // itself, so a plain copy replaces the refinement.
  if (X.count == 0)
    net = s.grid;
  else if (fixedU)
    RefineSurKnotU_Legacy(net, nk, s.grid, k, X);
  else
    RefineSurKnotV_Legacy(net, nk, s.grid, k, X);
  // For a cubic over 0,0,0,0,0.5,1,1,1,1 and t = 0.5, span is 4 and mult is 1, so two insertions
  // follow and the curve is row 3 of the refined net.
  const int r = span - mult;
  const int n = fixedU ? s.CountV() : s.CountU();
  seg.knot = fixedU ? s.knotV : s.knotU;
  seg.closed = fixedU ? s.closedV : s.closedU;
  seg.AllocP(n);
  // Whole items are copied, weights included, which is what keeps the segment exact for a rational
  // surface.
  for (int j = 0; j < n; ++j) seg.cp.items[j] = fixedU ? net[r][j] : net[j][r];
}

// Mirrors t within lo..hi, the change of direction between an edge and its surface parameter: over
// 2..5, 3 becomes 4. Applying it twice gives t back.
template <class T>
T Rev(T t, T lo, T hi) {
  return hi - (t - lo);
}

}  // namespace

// The four edges form a loop: 0 runs up U at VMin, 1 up V at UMax, 2 down U at VMax, 3 down V at
// UMin. Edges 2 and 3 therefore mirror t before it serves as a surface parameter.
template <class T>
int NurbsSurface<T>::CalcIsoSeg(NurbsSegment<T>& seg, int edge, T t) const {
  switch (edge) {
    case 0:
      CalcIsoSeg_tUfix(seg, t);
      return 0;
    case 1:
      CalcIsoSeg_tVfix(seg, t);
      return 1;
    case 2:
      CalcIsoSeg_tUfix(seg, Rev(t, this->UMin(), this->UMax()));
      return 0;
    case 3:
      CalcIsoSeg_tVfix(seg, Rev(t, this->VMin(), this->VMax()));
      return 1;
    default:
      return -1;
  }
}

template <class T>
void NurbsSurface<T>::CalcIsoSeg_tUfix(NurbsSegment<T>& seg, T u) const {
  IsoSeg(*this, seg, u, true);
}

template <class T>
void NurbsSurface<T>::CalcIsoSeg_tVfix(NurbsSegment<T>& seg, T v) const {
  IsoSeg(*this, seg, v, false);
}

template <class T>
void NurbsSurface<T>::CalcEdgIsoT(DynamicArray<T>& ts, int edge) const {
  if (edge == 0 || edge == 2)
    knotU.IterateIsoT(ts, 0, closedU, false);
  else if (edge == 1 || edge == 3)
    knotV.IterateIsoT(ts, 0, closedV, false);
}

// Used together with CalcEdgT_tV to turn an edge parameter into (u, v): the coordinate along the
// edge is t or its mirror, the other is a domain limit. On edge 2 with U over 0..1, t = 0.25 gives
// u = 0.75 and v = VMax.
template <class T>
T NurbsSurface<T>::CalcEdgT_tU(int edge, T t) const {
  switch (edge) {
    case 0:
      return t;
    case 1:
      return this->UMax();
    case 2:
      return Rev(t, this->UMin(), this->UMax());
    case 3:
      return this->UMin();
    default:
      return T(-1);
  }
}

template <class T>
T NurbsSurface<T>::CalcEdgT_tV(int edge, T t) const {
  switch (edge) {
    case 0:
      return this->VMin();
    case 1:
      return t;
    case 2:
      return this->VMax();
    case 3:
      return Rev(t, this->VMin(), this->VMax());
    default:
      return T(-1);
  }
}

template <class T>
T NurbsSurface<T>::CalcOpposEdgT(int edge, T t) const {
  if (edge == 0 || edge == 2) return Rev(t, this->UMin(), this->UMax());
  if (edge == 1 || edge == 3) return Rev(t, this->VMin(), this->VMax());
  return T(-1);
}

// The inverse of CalcEdgT_tU and CalcEdgT_tV along the edge. The coordinate across the edge is
// ignored, so a point away from the edge gets the parameter of the iso-curve through it.
template <class T>
T NurbsSurface<T>::CalcSurCutUV_EdgT(int edge, const Vec2<T>& uv) const {
  switch (edge) {
    case 0:
      return uv.x;
    case 1:
      return uv.y;
    case 2:
      return Rev(uv.x, this->UMin(), this->UMax());
    case 3:
      return Rev(uv.y, this->VMin(), this->VMax());
    default:
      return T(0);
  }
}

// An interior point keeps edge and point index at -1. On a 4 x 5 grid, (2, 4) becomes edge 2,
// point 1, and (0, 4) becomes edge 3, point 0.
template <class T>
void NurbsSurface<T>::CalcPnt_SurfPntI(SIEP& out, int u, int v, int elem) const {
  const int nU = CountU(), nV = CountV();
  out.elem = elem;
  out.ih = 0;
  out.edg = -1;
  out.pnt = -1;
  // The two U borders are tested first and settle all four corners, so the V branches below see
  // only points strictly between them.
  if (u == 0) {
    out.edg = v == 0 ? 0 : 3;
    out.pnt = v == 0 ? 0 : nV - 1 - v;
  } else if (u == nU - 1) {
    out.edg = v == nV - 1 ? 2 : 1;
    out.pnt = v == nV - 1 ? 0 : v;
  } else if (v == 0) {
    out.edg = 0;
    out.pnt = u;
  } else if (v == nV - 1) {
    out.edg = 2;
    out.pnt = nU - 1 - u;
  }
}

template <class T>
void NurbsSurface<T>::CalcEdgCSys(CSys<T>& out, int edge, T t) const {
  CalcPntCSys(out, CalcEdgT_tU(edge, t), CalcEdgT_tV(edge, t));
  const Vec3<T> I = out.I, J = out.J;
  switch (edge) {
    case 1:
      out.I = J, out.J = -I;
      break;
    case 2:
      out.I = -I, out.J = -J;
      break;
    case 3:
      out.I = -J, out.J = I;
      break;
    default:
      break;
  }
}

namespace {

// (B - A) normalised, A and B items a and b of edge e; zero for an edge outside 0..3.
template <class T>
void EdgTan(const NurbsSurface<T>& s, Vec3<T>& out, int e, int a, int b) {
  out = Vec3<T>();
  if (e < 0 || e > 3) return;
  const e_Edg4 ed = e_Edg4(e);
  out = s.grid.EdgPnt(ed, b).CalcCp() - s.grid.EdgPnt(ed, a).CalcCp();
  out.Normalize();
}

}  // namespace

// The direction is that of the first leg of the control polygon, not a derivative of the surface.
// Both this and the end tangent point the way the edge runs.
template <class T>
void NurbsSurface<T>::CalcEdgStartTan(Vec3<T>& out, int edge) const {
  EdgTan(*this, out, edge, 0, 1);
}

template <class T>
void NurbsSurface<T>::CalcEdgEndTan(Vec3<T>& out, int edge) const {
  // Odd edges run along V and even ones along U, so the last leg joins items n - 2 and n - 1 of
  // that direction's count.
  const int n = (edge & 1) ? CountV() : CountU();
  EdgTan(*this, out, edge, n - 2, n - 1);
}

template <class T>
void NurbsSurface<T>::CalcEdgSpots(Container<EdgSpot<T>>& spots, int edge, const NurbsSurface* neighbour) const {
  DynamicArray<T> ts;
  CalcEdgIsoT(ts, edge);
  // Spots are appended, so the end directions below must go to the first and last spot added here,
  // not to those the caller already had.
  const int first = spots.count;
  for (int k = 0; k < ts.count; ++k) {
    CSys<T> cs;
    CalcEdgCSys(cs, edge, ts.items[k]);
    EdgSpot<T>& s = spots.AddEmptyM(ts.count);
    s.t = ts.items[k];
    s.pnt = cs.O;
    s.X = cs.I;
    s.Y = cs.J;
    s.Z = cs.K;
  }
  // An invalid edge yields no parameters and leaves here too, so the edge arithmetic below only
  // sees 0..3.
  if (!neighbour || spots.count == first) return;
  // The previous edge ends where this one starts and the next begins where it ends; for edge 0
  // they are 3 and 1. Adding 3 rather than subtracting 1 keeps the remainder from going negative.
  const int prev = (edge + 3) % 4, next = (edge + 1) % 4;
  // A collapsed edge has no direction to give, so the neighbour's edge of the same number is read
  // instead. This relies on both surfaces numbering their edges alike.
  const NurbsSurface* a = IsPntGridEdgSingularFnc(grid, prev) ? neighbour : this;
  const NurbsSurface* b = IsPntGridEdgSingularFnc(grid, next) ? neighbour : this;
  EdgSpot<T>& s0 = *spots.items[first];
  s0.hasDir = true;
  a->CalcEdgEndTan(s0.dir, prev);
  EdgSpot<T>& s1 = *spots.items[spots.count - 1];
  s1.hasDir = true;
  b->CalcEdgStartTan(s1.dir, next);
}

// ---- sharing control points ----

template <class T>
void NurbsSurface<T>::MergeEdg(int edge, const BaseSegment<T>& seg) {
  switch (edge) {
    case 0:
      return MergeEdg0(seg);
    case 1:
      return MergeEdg1(seg);
    case 2:
      return MergeEdg2(seg);
    case 3:
      return MergeEdg3(seg);
    default:
      return;
  }
}

namespace {

// The edge's items take the segment's point ids and positions, as far as both reach.
template <class T>
void MergeEdgItems(NurbsSurface<T>& s, int e, const BaseSegment<T>& seg) {
  if (s.IsEdgAbsent(e)) return;
  // When the counts differ, edge items past the shorter one keep their own references.
  const int n = std::min(seg.Count(), s.grid.EdgLength(e_Edg4(e)));
  // Items are paired in edge order with no reversal, so the segment must run the way the edge
  // does. A corner lies on two edges, and the edge merged last decides it.
  for (int j = 0; j < n; ++j) s.grid.EdgPntM(e_Edg4(e), j).ChangeP(*seg.PC(j));
}

}  // namespace

template <class T>
void NurbsSurface<T>::MergeEdg0(const BaseSegment<T>& seg) {
  MergeEdgItems(*this, 0, seg);
}
template <class T>
void NurbsSurface<T>::MergeEdg1(const BaseSegment<T>& seg) {
  MergeEdgItems(*this, 1, seg);
}
template <class T>
void NurbsSurface<T>::MergeEdg2(const BaseSegment<T>& seg) {
  MergeEdgItems(*this, 2, seg);
}
template <class T>
void NurbsSurface<T>::MergeEdg3(const BaseSegment<T>& seg) {
  MergeEdgItems(*this, 3, seg);
}

// Makes both sides share point ids. The segment's id wins: with 7 on the segment and 12 on the
// edge, both end as 7. Only ids are written here; the positions held in the items are left alone.
template <class T>
void NurbsSurface<T>::ConnectSegToSurfLegacy(Points<T>& store, e_Edg4 edge, BaseSegment<T>& seg, bool reversed) {
  if (int(edge) < 0 || int(edge) > 3) return;
  const int n = std::min(grid.EdgLength(edge), seg.Count());
  for (int j = 0; j < n; ++j) {
    PRef<T>& S = *seg.PM(j);
    PntPw<T>& E = grid.EdgPntM(edge, reversed ? n - 1 - j : j);
    if (S.pntId >= 0) {
      E.pntId = S.pntId;
    } else if (E.pntId >= 0) {
      S.pntId = E.pntId;
    } else {
      // Neither side has a stored point, so one is created at the segment's control point and both
      // refer to it.
      Vec3<T> p;
      seg.CalcCP(p, j);
      S.pntId = E.pntId = store.AddNewPoint(p, n);
    }
  }
}

// Welds two edges item by item by copying whole items, weights included. An item of b with a
// stored point overrides a's; a's is used only where b has none.
template <class T>
void NurbsSurface<T>::ConnectSurfToSurfLegacy(Points<T>& store, NurbsSurface& a, e_Edg4 edgeA, NurbsSurface& b,
                                              e_Edg4 edgeB, bool reversed) {
  if (int(edgeA) < 0 || int(edgeA) > 3 || int(edgeB) < 0 || int(edgeB) > 3) return;
  const int n = b.grid.EdgLength(edgeB);
  if (a.grid.EdgLength(edgeA) != n) return;
  const BKnot<T>& k = (int(edgeA) & 1) ? a.knotV : a.knotU;
  const int p = k.degree;
  // A clamped knot vector starts with p + 1 equal knots; a difference between the first and the
  // one at p marks a periodic direction, whose last p items repeat the first p.
  const bool closed = k.count > p && k.items[0] != k.items[p];
  for (int j = 0; j < n; ++j) {
    PntPw<T>& B = b.grid.EdgPntM(edgeB, j);
    PntPw<T>& A = a.grid.EdgPntM(edgeA, reversed ? n - 1 - j : j);
    if (A.pntId < 0 && B.pntId < 0) {
      // With 7 items and degree 3, items 0 to 3 get new points, while 4, 5 and 6 reuse items 0, 1
      // and 2 of b. Ascending j guarantees those are already welded, and the seam gets no
      // duplicate points.
      if (!closed || j < n - p) {
        const Vec3<T> M = (A.CalcCp() + B.CalcCp()) * T(0.5);
        // The new point is the midpoint of the two positions, under b's weight for both. Positions
        // are stored multiplied by the weight: midpoint (2, 4, 0) with w = 0.5 becomes (1, 2, 0,
        // 0.5).
        const T w = B.pw.w;
        const int id = store.AddNewPoint(M, n);
        for (PntPw<T>* q : {&A, &B}) {
          q->pntId = id;
          q->state = -1;
          q->uv = Interval1D();
          q->pw = Vec4<T>(M.x * w, M.y * w, M.z * w, w);
        }
      } else {
        // A wrapped item repeats the distinct one p places earlier, welded already.
        A = b.grid.EdgPnt(edgeB, (j + p) % n);
        B = A;
      }
    } else if (B.pntId < 0) {
      B = A;
    } else {
      A = B;
    }
  }
}

// The members are instantiated one by one because their bodies are visible only here, while the
// class itself is instantiated in NurbsSurface.cpp. A member added to this file needs its own
// line, or callers elsewhere fail to link.
#define KELBO_EDG_INST(T)                                                                                     \
  template int NurbsSurface<T>::CalcIsoSeg(NurbsSegment<T>&, int, T) const;                                 \
  template void NurbsSurface<T>::CalcIsoSeg_tUfix(NurbsSegment<T>&, T) const;                               \
  template void NurbsSurface<T>::CalcIsoSeg_tVfix(NurbsSegment<T>&, T) const;                               \
  template void NurbsSurface<T>::CalcEdgIsoT(DynamicArray<T>&, int) const;                                  \
  template T NurbsSurface<T>::CalcEdgT_tU(int, T) const;                                                    \
  template T NurbsSurface<T>::CalcEdgT_tV(int, T) const;                                                    \
  template T NurbsSurface<T>::CalcOpposEdgT(int, T) const;                                                  \
  template T NurbsSurface<T>::CalcSurCutUV_EdgT(int, const Vec2<T>&) const;                                 \
  template void NurbsSurface<T>::CalcPnt_SurfPntI(SIEP&, int, int, int) const;                              \
  template void NurbsSurface<T>::CalcEdgCSys(CSys<T>&, int, T) const;                                       \
  template void NurbsSurface<T>::CalcEdgStartTan(Vec3<T>&, int) const;                                      \
  template void NurbsSurface<T>::CalcEdgEndTan(Vec3<T>&, int) const;                                        \
  template void NurbsSurface<T>::CalcEdgSpots(Container<EdgSpot<T>>&, int, const NurbsSurface<T>*) const;   \
  template void NurbsSurface<T>::MergeEdg(int, const BaseSegment<T>&);                                      \
  template void NurbsSurface<T>::MergeEdg0(const BaseSegment<T>&);                                          \
  template void NurbsSurface<T>::MergeEdg1(const BaseSegment<T>&);                                          \
  template void NurbsSurface<T>::MergeEdg2(const BaseSegment<T>&);                                          \
  template void NurbsSurface<T>::MergeEdg3(const BaseSegment<T>&);                                          \
  template void NurbsSurface<T>::ConnectSegToSurfLegacy(Points<T>&, e_Edg4, BaseSegment<T>&, bool);         \
  template void NurbsSurface<T>::ConnectSurfToSurfLegacy(Points<T>&, NurbsSurface<T>&, e_Edg4, NurbsSurface<T>&, \
                                                         e_Edg4, bool);

KELBO_EDG_INST(double)
