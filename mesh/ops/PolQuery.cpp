// Geometric questions asked of one polygon: nearest points and edges, crossings with lines,
// segments and planes, point tests, bridge edges and whether a chord runs inside.

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/sorting/SortArray.h"
#include "geometry/PolygonFnc2D.h"
#include "math/Angles.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Pol.h"
#include "mesh/ops/PolCut.h"

namespace {

constexpr double kPiQ = 3.141592653589793;
using Planar = Polygon2D<Points<double>, double>;

// Parameter of p's projection on the line a-b; 0 for a zero-length line.
double ProjParam(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b) {
  Vec2<double> e = b - a;
  double l2 = e.LengthSq();
  // The result is not clamped, so callers can tell a point beside the segment from one past its
  // end: a = (0,0), b = (4,0), p = (6,0) gives 24 / 16 = 1.5.
  return l2 > 0 ? (p - a).Dot(e) / l2 : 0;
}

double DistLine2D(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b) {
  Vec2<double> e = b - a;
  double l = e.Length();
  Vec2<double> d = p - a;
  if (l == 0) return d.Length();
  // The cross product is the area spanned by e and d, and dividing by the base leaves the height
  // over the infinite line: a = (0,0), b = (4,0), p = (1,3) gives 12 / 4 = 3.
  return std::fabs(e.x * d.y - e.y * d.x) / l;
}

}  // namespace

// Returns a position in idx, not a point index. Squared lengths are enough for comparing, and the
// strict test keeps the first of equally near points. An empty idx gives 0, so the caller has to
// rule that out first.
template <class T, class P>
int CalculateNearestPnt3D(P const& points, DynamicArray<int> const& idx, Vec3<T> const& p) {
  int best = 0;
  T bestD = std::numeric_limits<T>::max();
  for (int k = 0; k < idx.count; ++k) {
    T d = (points.Pos(idx.items[k]) - p).LengthSq();
    if (d < bestD) {
      bestD = d;
      best = k;
    }
  }
  return best;
}
template int CalculateNearestPnt3D<double, Points<double>>(Points<double> const&, DynamicArray<int> const&,
                                                            Vec3<double> const&);

// Reads pol2d.object without a test, so callers check it before coming here.
Vec2<double> Pol::Pnt2D(Vec3<double> const& p) const {
  Vec2<double> out;
  pol2d.object->cs.CalcPntWorldToCs(out, p);
  return out;
}

int Pol::CalcNearestPntI(Vec3<double>& p) const {
  if (points.count == 0) return -1;
  return CalculateNearestPnt3D<double, Points<double>>(*pnts, points, p);
}

// Pairs each edge with its distance from p, sorts the pairs and takes the front one. Edge k runs
// from corner k to corner k + 1, the last one closing back to corner 0. An empty polygon or a
// failed allocation gives -1.
int Pol::calculateNearestEdgIndex(Vec3<double>& p) {
  int n = points.count;
  if (n == 0) return -1;
  DynamicArray<PntT<double>> d;
  if (!d.ReAllocMem(n)) return -1;
  for (int k = 0; k < n; ++k) d.Add(PntT<double>{k, p.DistEdg(Pos(k), Pos((k + 1) % n))}, n);
  SortArray<PntT<double>>(d.items, 0, n - 1);
  return d.items[0].i;
}

// Tries the start corner of the edge before its end, so the start wins when both lie within tol.
// pnt receives the point index and pos the corner position; on false the outputs are left as they
// were.
bool Pol::roundPntToEdgePoints(int& pnt, int& pos, Vec3<double>* at, Vec3<double>& p, int edge, double tol) {
  int n = points.count;
  if (edge < 0 || edge >= n) return false;
  for (int end = 0; end < 2; ++end) {
    int k = (edge + end) % n;
    if (!Coincide(p, Pos(k), tol)) continue;
    pnt = points.items[k];
    pos = k;
    if (at) *at = Pos(k);
    return true;
  }
  return false;
}

bool Pol::IntersectPolygonAxis(Vec3<double>& out, Vec3<double> const& a, Vec3<double> const& dir, double tol) {
  if (!pol2d.object || points.count == 0) return false;
  const Vec3<double>& Z = pol2d.object->cs.K;
  double ang = Z.Angle(dir);
  // A direction within 0.001 rad of the polygon's plane is refused, which keeps the divisor below
  // away from zero.
  if (ang < 0 || std::fabs(ang - kPiQ / 2) <= 0.001) return false;
  // t may be negative, as the axis runs both ways from a. With Z = (0,0,1), a corner at height 2,
  // a at height 5 and dir = (0,0,-1), t = -3 / -1 = 3. From here on out is written even if the
  // point then proves to be outside the polygon.
  double t = Z.Dot(Pos(0) - a) / Z.Dot(dir);
  out = a + dir * t;
  return pol2d.object->IsPntInsidePolygon2D(Pnt2D(out), tol);
}

bool Pol::intersectPolygonAbscissa(Vec3<double>& out, Vec3<double> const& a, Vec3<double> const& b, double tol) {
  if (!pol2d.object || points.count == 0) return false;
  const Vec3<double>& Z = pol2d.object->cs.K;
  Vec3<double> d = b - a;
  // A zero direction has no angle; it stands as perpendicular to everything.
  double ang = Z.Angle(UnitVec(d));
  if (ang < 0 || std::fabs(ang - kPiQ / 2) <= 0.001) return false;
  double den = Z.Dot(d);
  if (den == 0) return false;
  double t = Z.Dot(Pos(0) - a) / den;
  out = a + d * t;
  // The start of the segment is excluded and its end included, so in a chain of segments a hit at
  // a joint belongs to the segment that ends there. The negated form also turns away a t that is
  // not a number.
  if (!(t > 1e-10 && t <= 1)) return false;
  return pol2d.object->IsPntInsidePolygon2D(Pnt2D(out), tol);
}

namespace {

// The plane box of a segment widened by the reach of an edge cut (11 tol): an edge (a, b) whose
// box misses it gives no cut.
struct CutReach {
  Vec2<double> min, max;
  CutReach(const Vec2<double>& a, const Vec2<double>& b, double tol) {
    double m = 11 * tol;
    min = Vec2<double>(std::min(a.x, b.x) - m, std::min(a.y, b.y) - m);
    max = Vec2<double>(std::max(a.x, b.x) + m, std::max(a.y, b.y) + m);
  }
  // With tol 0.1, the segment (0,0)-(10,0) reaches from -1.1 to 11.1 in x and from -1.1 to 1.1 in
  // y, so an edge lying at y = 2 misses it. Boxes that merely touch do not count as a miss.
  bool Misses(const Vec2<double>& a, const Vec2<double>& b) const {
    BBox2D<double> eb;
    eb.Set2Pnt(a, b);
    return eb.min.x > max.x || eb.max.x < min.x || eb.min.y > max.y || eb.max.y < min.y;
  }
};

}  // namespace

// Turns one candidate crossing into a record, or drops it. P and E are the length tolerance
// expressed as parameters of the segment and of edge k, so the same distance is allowed on both,
// however long they are.
void intersectPolygonEdge_template_addCut(Points<double> const& points, int const* idx, int n,
                                          DynamicArray<PNTEDGPARAMPARAM>& cuts, int k, double segParam,
                                          double edgeParam, double P, double E) {
  if (segParam < -P || segParam > 1 + P || edgeParam < -E || edgeParam > 1 + E) return;
  PNTEDGPARAMPARAM c;
  c.edg = k;
  c.cutT = segParam;
  int vertex = -1;
  // A crossing near an end of the edge becomes that corner. On an edge of length 10 with tol 0.1,
  // E is 0.01, and 0.995 snaps to corner k + 1 with edgT 1. On an edge so short that both windows
  // overlap, the start corner wins.
  if (edgeParam > -E && edgeParam < E) {
    vertex = k;
    c.edgT = 0;
  } else if (edgeParam > 1 - E && edgeParam < 1 + E) {
    vertex = (k + 1) % n;
    c.edgT = 1;
  }
  if (vertex >= 0) {
    // Both edges at a corner can report it; the first record stays. The comparison is by position,
    // so a point listed at two positions of the outline can still give two cuts.
    for (int j = 0; j < cuts.count; ++j)
      if (cuts.items[j].pos == vertex) return;
    c.pos = vertex;
    c.pnt = idx[vertex];
    c.p = points.Pos(idx[vertex]);
  } else {
    const Vec3<double>& A = points.Pos(idx[k]);
    const Vec3<double>& B = points.Pos(idx[(k + 1) % n]);
    c.edgT = edgeParam;
    // The point is taken on the 3D edge, not on the segment, so that inserting it does not bend
    // the outline.
    c.p = A + (B - A) * edgeParam;
  }
  cuts.Add(c, 4);
}

bool Pol::IsEdgeCutFree(Vec3<double> const& a3, Vec3<double> const& b3, double tol) const {
  return !pol2d.object || IsEdgeCutFree2D(Pnt2D(a3), Pnt2D(b3), tol);
}

// A quick filter for intersectPolygonEdge with the same preconditions and the same box test: true
// means that method would find no cut, while false means just that some edge is near enough to
// need the full test.
bool Pol::IsEdgeCutFree2D(Vec2<double> const& a, Vec2<double> const& b, double tol) const {
  if (!pol2d.object) return true;
  const Planar& f = *pol2d.object;
  int n = points.count;
  if (f.count != n || n < 2) return true;
  CutReach r(a, b, tol);
  for (int k = 0; k < n; ++k)
    if (!r.Misses(f.items[k], f.items[(k + 1) % n])) return false;
  return true;
}

// Handles each edge in turn: first a segment running along it, then a segment end lying on it,
// then a plain crossing. Positions are judged in the plane, lengths and coincidence in 3D. The
// cuts come out in edge order, not sorted along the segment, so a caller that needs that order has
// to use cutT.
bool Pol::intersectPolygonEdge(DynamicArray<PNTEDGPARAMPARAM>& cuts, Vec3<double> const& a3, Vec3<double> const& b3,
                               double tol) {
  cuts.Reset();
  if (!pol2d.object) return false;
  const Planar& f = *pol2d.object;
  int n = points.count;
  if (f.count != n || n < 2) return false;
  Vec2<double> a = Pnt2D(a3), b = Pnt2D(b3);
  double R = tol;
  double segLen = (b3 - a3).Length();
  // A segment of length 50 with tol 0.1 gets P = 0.002. For a zero-length segment the limit is the
  // largest double, so the parameter test does not reject anything finite on it.
  double P = segLen > 0 ? R / segLen : std::numeric_limits<double>::max();
  CutReach reach(a, b, R);
  auto add = [&](int k, double s, double e, double E) {
    intersectPolygonEdge_template_addCut(*pnts, points.items, n, cuts, k, s, e, P, E);
  };
  for (int k = 0; k < n; ++k) {
    int k1 = (k + 1) % n;
    const Vec2<double>& A = f.items[k];
    const Vec2<double>& B = f.items[k1];
    if (reach.Misses(A, B)) continue;
    const Vec3<double>& A3 = Pos(k);
    const Vec3<double>& B3 = Pos(k1);
    double edgLen = (B3 - A3).Length();
    double E = edgLen > 0 ? R / edgLen : std::numeric_limits<double>::max();
    // sa and sb place the segment's ends along the edge; eA and eB place the edge's ends along the
    // segment. The first pair tells how the two overlap, the second supplies cutT where a corner
    // of the edge is the cut.
    double sa = ProjParam(a, A, B), sb = ProjParam(b, A, B);
    double eA = ProjParam(A, a, b), eB = ProjParam(B, a, b);
    bool aOn = sa >= -E && sa <= 1 + E;
    bool bOn = sb >= -E && sb <= 1 + E;
    double ang = (b - a).Angle(B - A);
    double da, db;
    // For lines more than 0.01 rad from parallel, the distances of the segment's ends from the
    // edge's line are used. For nearly parallel ones the branches below measure at the ends of the
    // common stretch instead, since a long segment drifts far from the line beyond the edge.
    if (ang > 0.01 && ang < 3.1315926535897933) {
      da = DistLine2D(a, A, B);
      db = DistLine2D(b, A, B);
    } else if (aOn) {
      da = DistLine2D(a, A, B);
      db = bOn ? DistLine2D(b, A, B) : DistLine2D(sb < 0 ? A : B, a, b);
    } else if (bOn) {
      db = DistLine2D(b, A, B);
      da = DistLine2D(sa < 0 ? A : B, a, b);
    } else {
      da = DistLine2D(A, a, b);
      db = DistLine2D(B, a, b);
    }
    if (da <= R && db <= R) {
      // The segment runs along the edge. Both its ends lie within the edge, so they are the two
      // cuts.
      if (aOn && bOn) {
        add(k, 0, sa, E);
        add(k, 1, sb, E);
      } else if (!aOn && !bOn) {
        // The segment covers the whole edge when its ends lie past opposite corners, and then both
        // corners are cuts. With both ends past the same corner there is no overlap and no cut.
        if ((sa < -E && sb > 1 + E) || (sa > 1 + E && sb < -E)) {
          add(k, eA, 0, E);
          add(k, eB, 1, E);
        }
      } else if (bOn) {
        // b lies on the edge and a beyond a corner, so the cuts are b and that corner. If b
        // coincides with the corner, the two merely touch and this edge adds nothing.
        if (sa < -E && !Coincide(b3, A3, R)) {
          add(k, 1, sb, E);
          add(k, eA, 0, E);
        } else if (sa > 1 + E && !Coincide(b3, B3, R)) {
          add(k, 1, sb, E);
          add(k, eB, 1, E);
        }
      } else {
        // For the edge (0,0)-(10,0) and the segment (4,0)-(15,0), sa = 0.4 and sb = 1.5: the cuts
        // are a at edge parameter 0.4 and corner B at segment parameter 6 / 11.
        if (sb < -E && !Coincide(a3, A3, R)) {
          add(k, 0, sa, E);
          add(k, eA, 0, E);
        } else if (sb > 1 + E && !Coincide(a3, B3, R)) {
          add(k, 0, sa, E);
          add(k, eB, 1, E);
        }
      }
      continue;
    }
    // An end of the segment on the edge's line: the cut sits at that end.
    auto endCut = [&](const Vec3<double>& q, bool on, double s, double segParam) {
      // Corners are tried before the edge's inside, so an end near a corner takes that corner even
      // if its projection falls slightly past the edge. True means the edge is settled, also when
      // the record is dropped as a duplicate.
      if (Coincide(q, A3, R))
        add(k, segParam, 0, E);
      else if (Coincide(q, B3, R))
        add(k, segParam, 1, E);
      else if (on)
        add(k, segParam, s, E);
      else
        return false;
      return true;
    };
    if (da <= R && endCut(a3, aOn, sa, 0)) continue;
    if (db <= R && endCut(b3, bOn, sb, 1)) continue;
    double s, t;
    if (!Vec2<double>::IntSlope(s, a, b - a, t, A, B - A)) continue;
    if (s < -P || s > 1 + P || t < -E || t > 1 + E) continue;
    add(k, s, t, E);
  }
  return cuts.count > 0;
}

bool Pol::intersectPolygonPlanePrecise(DynamicArray<PNTEDGPARAMPARAM>& cuts, CSys<double> const& plane, double tol) {
  cuts.Reset();
  int n = points.count;
  if (n == 0) return false;
  const Vec3<double>& Z = plane.K;
  double z2 = Z.LengthSq();
  // Each corner's height is found once, carried from one edge to the next: no array per call.
  auto height = [&](int k) { return z2 > 0 ? (Pos(k) - plane.O).Dot(Z) / z2 : 0; };
  const double h0 = height(0);
  double hk = h0;
  for (int k = 0; k < n; ++k) {
    int k1 = k + 1 < n ? k + 1 : 0;
    const double h = hk, h1 = k1 == 0 ? h0 : height(k1);
    hk = h1;
    // Most corners of a large polygon give no cut: the record is made only for one that does.
    bool on = std::fabs(h) < tol;
    // A corner on the plane is reported by the edge starting there, so an edge merely ending on
    // the plane is skipped and the corner is not doubled. Heights 0, 3, -1 give corner 0, a
    // crossing on edge 1, and nothing for edge 2.
    if (!on && (std::fabs(h1) < tol || !(h * h1 < 0))) continue;
    PNTEDGPARAMPARAM c;
    c.edg = k;
    if (on) {
      c.pnt = points.items[k];
      c.pos = k;
      c.p = Pos(k);
      c.edgT = 0;
    } else {
      const Vec3<double>& A = Pos(k);
      Vec3<double> e = Pos(k1) - A;
      double den = Z.Dot(e);
      // With no measurable slope there is nothing to divide by: the record repeats the previous
      // cut's point and carries the lowest double as its edge parameter.
      if (den == 0) {
        c.edgT = -std::numeric_limits<double>::max();
        c.p = cuts.count > 0 ? cuts.items[cuts.count - 1].p : Vec3<double>();
      } else {
        // Heights 3 and -1 at the ends of the edge give -3 / -4 = 0.75.
        c.edgT = Z.Dot(plane.O - A) / den;
        c.p = A + e * c.edgT;
      }
    }
    cuts.Add(c, 4);
  }
  if (cuts.count == 0) return false;
  Vec3<double> D;
  // D follows the line in which the two planes meet. cutT below is the position along it counted
  // from the first cut, so it may be negative; the list itself stays in edge order. If D is zero,
  // each cutT is 0.
  if (pol2d.object) D = UnitVec(CrossVec(pol2d.object->cs.K, Z));
  double d2 = D.LengthSq();
  Vec3<double> first = cuts.items[0].p;
  for (int j = 0; j < cuts.count; ++j) cuts.items[j].cutT = d2 > 0 ? (cuts.items[j].p - first).Dot(D) / d2 : 0;
  return true;
}

int Pol::intersectPolygonOpenEdge2D(Vec2<double> const& a, Vec2<double> const& b, double paramTol, double tol) {
  if (!pol2d.object) return 0;
  return IntersectPolygonOpenEdge2D<double>(*pol2d.object, pol2d.object->edgeBoxes, a, b, tol, paramTol);
}

int Pol::intersectPolygonOpenEdge(Vec3<double> const& a, Vec3<double> const& b, double tol) {
  if (!pol2d.object) return 0;
  double l = (b - a).Length();
  if (l == 0) return 0;
  // The length tolerance becomes a segment parameter, which is why a zero length is turned away
  // above: tol 0.01 on a segment of length 5 gives 0.002.
  return intersectPolygonOpenEdge2D(Pnt2D(a), Pnt2D(b), tol / l, tol);
}

// Looks at the plane coordinates alone, so a point high above the face can still count as inside;
// IsPntOnPolygonCS tests the height.
bool Pol::IsPntInsidePolygon(Vec3<double> const& p, double tol) const {
  if (!pol2d.object) return false;
  return pol2d.object->IsPntInsidePolygon2D(Pnt2D(p), tol);
}

bool Pol::IsPntOnPolygonCS(Vec3<double> const& p, double tol) const {
  if (!pol2d.object) return false;
  const CSys<double>& cs = pol2d.object->cs;
  double l = cs.K.Length();
  if (l == 0) return false;
  return std::fabs((p - cs.O).Dot(cs.K)) / l < tol;
}

bool Pol::IsPntOnEdgePolygon(Vec3<double> const& p, double tol) {
  int e;
  double t;
  return IsPntOnEdgePolygon(p, e, t, tol);
}

// Takes the first edge within tol in list order, not the nearest. A point on the corner between
// edges 2 and 3 therefore comes back as edge 2 with t = 1, and one on corner 0 as edge 0 with t =
// 0. Without a match both outputs are -1.
bool Pol::IsPntOnEdgePolygon(Vec3<double> const& p, int& edge, double& t, double tol) {
  edge = -1;
  t = -1;
  int n = points.count;
  for (int k = 0; k < n; ++k) {
    const Vec3<double>& A = Pos(k);
    const Vec3<double>& B = Pos((k + 1) % n);
    if (!(p.DistEdg(A, B) < tol)) continue;
    edge = k;
    Vec3<double> e = B - A;
    double l2 = e.LengthSq();
    t = l2 > 0 ? std::clamp((p - A).Dot(e) / l2, 0.0, 1.0) : 0;
    auto near = [&](const Vec3<double>& q) {
      return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol && std::fabs(p.z - q.z) < tol;
    };
    // Snapping to a corner is done per axis, after the projection. If both corners are that close,
    // the end corner wins, as it is tested last.
    if (near(A)) t = 0;
    if (near(B)) t = 1;
    return true;
  }
  return false;
}

bool Pol::checkEdgeDirection(int a, int b, int k) const {
  int n = points.count;
  if (k < 0 || k >= n) return false;
  return points.items[k] == a && points.items[(k + 1) % n] == b;
}

bool Pol::checkEdgeDirection(int k, int pos) const {
  int n = points.count;
  if (k < 0 || k >= n || pos < 0 || pos >= n) return false;
  return points.items[(k + 1) % n] == points.items[pos];
}

// Two edges match when they join the same two points in either direction, as the two passes over a
// bridge to a hole do. An edge matches itself, which is why the single-edge form starts its search
// at the next edge.
bool Pol::IsJumperEdg(int e1, int e2) const {
  int n = points.count;
  if (e1 < 0 || e2 < 0 || e1 >= n || e2 >= n) return false;
  int a = points.items[e1], b = points.items[(e1 + 1) % n];
  int c = points.items[e2], d = points.items[(e2 + 1) % n];
  return (a == c && b == d) || (a == d && b == c);
}

bool Pol::IsJumperEdg(int e) const {
  int n = points.count;
  if (e < 0 || e >= n) return false;
  for (int j = 1; j < n; ++j)
    if (IsJumperEdg(e, (e + j) % n)) return true;
  return false;
}

// Appends to out without clearing it, and includes the edge itself.
void Pol::GetEdgMultiEdg(DynamicArray<int>& out, int edge) {
  int n = points.count;
  if (edge < 0 || edge >= n) return;
  for (int k = 0; k < n; ++k)
    if (k == edge || IsJumperEdg(edge, k)) out.Add(k, 2);
}

// Takes the corner positions as cutting the outline into arcs and looks for the arc whose first or
// last inner point is key. With 8 corners and positions 1 and 5, the arcs have the inner corners
// 2..4 and 6..0, so first and last are the points at 2 and 4, or at 6 and 0.
bool Pol::GetEdgPnt0_PolPnt_next_previous(DynamicArray<int>& positions, int, int key, int& first, int& last) {
  int n = points.count, m = positions.count;
  if (m < 2 || n == 0) return false;
  for (int j = 0; j < m; ++j) {
    int a = ((positions.items[j] % n) + n) % n;
    int b = ((positions.items[(j + 1) % m] % n) + n) % n;
    int len = (b - a + n) % n;
    // Equal positions stand for the full way round. Arcs of length 1 have no inner corner and are
    // skipped.
    if (len == 0) len = n;
    if (len < 2) continue;
    int second = points.items[(a + 1) % n];
    int lastPnt = points.items[(a + len - 1) % n];
    if (key == second || key == lastPnt) {
      first = second;
      last = lastPnt;
      return true;
    }
  }
  return false;
}

// Finds the edge that carries both cuts, or -1. Two corners have to be neighbours, and the lower
// end of the pair in walking order names the edge: with 5 corners, positions 0 and 4 give the
// closing edge 4.
int Pol::checkPointsEdge(PNTEDGPARAMPARAM& c1, PNTEDGPARAMPARAM& c2) {
  int n = points.count;
  if (n == 0) return -1;
  if (c1.pos != -1) {
    if (c2.pos != -1) {
      if (c2.pos == (c1.pos + 1) % n) return c1.pos;
      if (c2.pos == (c1.pos + n - 1) % n) return c2.pos;
      return -1;
    }
    if (c2.edg != -1 && (c2.edg == c1.pos || (c2.edg + 1) % n == c1.pos)) return c2.edg;
    return -1;
  }
  if (c1.edg != -1) {
    if (c2.pos != -1) return (c2.pos == c1.edg || c2.pos == (c1.edg + 1) % n) ? c1.edg : -1;
    if (c2.edg == c1.edg) return c1.edg;
  }
  return -1;
}

// Judges the chord by its direction at one of the cuts: it must leave between the two outline
// edges meeting there, on the inner side. Edges the chord may meet further along are not looked
// at.
bool Pol::IsCutEdgInsidePolygon(PNTEDGPARAMPARAM const& c1, PNTEDGPARAMPARAM const& c2, double tol) {
  if (!pol2d.object) return false;
  const Planar& f = *pol2d.object;
  int n = points.count;
  if (f.count != n || n < 2) return false;
  auto posOf = [&](int pnt) {
    if (pnt < 0) return -1;
    for (int k = 0; k < n; ++k)
      if (points.items[k] == pnt) return k;
    return -1;
  };
  auto isFree = [&](const PNTEDGPARAMPARAM& c) { return c.pos == -1 && c.edg == -1 && posOf(c.pnt) < 0; };
  bool free1 = isFree(c1), free2 = isFree(c2);
  if (free1 && free2) return false;
  // The face lies on both sides of a bridge edge, so a chord from it to a free point starts inside
  // either way.
  if (free1 && IsJumperEdg(c2.edg)) return true;
  if (free2 && IsJumperEdg(c1.edg)) return true;
  const PNTEDGPARAMPARAM& anchor = free1 ? c2 : c1;
  const PNTEDGPARAMPARAM& target = free1 ? c1 : c2;
  Vec2<double> prev, at, next;
  int vertex = anchor.pos != -1 ? anchor.pos : (anchor.edg == -1 ? posOf(anchor.pnt) : -1);
  if (vertex >= 0 && vertex < n) {
    // Both neighbours are the same point, so the outline turns back on itself here and the face
    // surrounds the corner.
    if (points.items[(vertex + n - 1) % n] == points.items[(vertex + 1) % n]) return true;
    prev = f.items[(vertex + n - 1) % n];
    at = f.items[vertex];
    next = f.items[(vertex + 1) % n];
  } else if (anchor.edg >= 0 && anchor.edg < n) {
    prev = f.items[anchor.edg];
    at = Pnt2D(anchor.p);
    next = f.items[(anchor.edg + 1) % n];
  } else {
    return false;
  }
  Vec2<double> tgt = Pnt2D(target.p);
  auto within = [&](const Vec2<double>& q) { return std::fabs(q.x - at.x) <= tol && std::fabs(q.y - at.y) <= tol; };
  auto unit = [](Vec2<double> v) {
    double l = v.Length();
    return l < 1e-10 ? Vec2<double>() : v * (1 / l);
  };
  // A cut lying almost on the previous or next corner would leave no direction to it, so the
  // direction of the whole edge between prev and next is used instead.
  Vec2<double> vp = unit(within(prev) ? prev - next : prev - at);
  Vec2<double> vt = unit(tgt - at);
  Vec2<double> vn = unit(within(next) ? next - prev : next - at);
  bool acw = f.orientKnown ? f.isAcw : CalcAcwOrient2dFnc(static_cast<const VectorArray<Vec2<double>, double>&>(f));
  // Turns from the previous edge through the inner side, from 0 up to a full turn. In an
  // anticlockwise square with a corner at (0,0), prev (0,1) and next (1,0), the next edge is at 90
  // degrees; a target at (1,1) is at 45 and inside, one at (-1,0) is at 270 and outside.
  auto sweep = [&](const Vec2<double>& v) {
    double h = vp.Angle(v);
    double c = Cross2(vp, v);
    return (acw ? c > 0 : c < 0) ? kTwoPi - h : h;
  };
  double o = sweep(vt), t = sweep(vn);
  // A chord along the previous edge may round to just under a full turn; it is taken as 0, so that
  // running along either edge counts as inside.
  if (o > 6.283185307079586) o = 0;
  return o > -1e-10 && o < t + 1e-10;
}

// An empty polygon passes, while a frame without a normal does not.
bool Pol::IsPolOnCS(CSys<double> const& cs, double tol) const {
  double l = cs.K.Length();
  if (l == 0) return false;
  for (int k = 0; k < points.count; ++k)
    if (std::fabs((Pos(k) - cs.O).Dot(cs.K)) / l > tol) return false;
  return true;
}

bool Pol::IsPolEdgOnLine(int edge, Vec3<double> const& a, Vec3<double> const& b, double tol) const {
  int n = points.count;
  if (edge < 0 || edge >= n || a == b) return false;
  return Pos(edge).DistLine(a, b) < tol && Pos((edge + 1) % n).DistLine(a, b) < tol;
}

// Both heights are measured from the plane through corner 0. If no normal can be found, both
// results are 0, the same as for points on the plane.
void Pol::CalculatePnt2PolDist(double& d1, double& d2, Vec3<double> const& p1, Vec3<double> const& p2) const {
  Vec3<double> nrm;
  if (!CalcPolNormFnc(*pnts, points, nrm)) {
    d1 = d2 = 0;
    return;
  }
  d1 = std::fabs((p1 - Pos(0)).Dot(nrm));
  d2 = std::fabs((p2 - Pos(0)).Dot(nrm));
}
