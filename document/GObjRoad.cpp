// Road markings and pedestrian crossings: the stripes of a road line laid along its axis curves
// by arc length, and a crossing's outline, bars and side lines between two points. Both write
// closed outline curves (a crossing also polygons) through the object's store.

#include <cmath>
#include <vector>

#include "document/GObj.h"
#include "mesh/Elements.h"

namespace {

// ---------------------------------------------------------------- road lines

// A road axis curve read by arc length from its start.
class RoadAxis {
 public:
  const Cur& cur;
  double length = 0;

  explicit RoadAxis(Cur& c) : cur(c) {
    c.ReAllocLength();
    length = BaseSegment<double>::CalcLength(c.segs, c.segs.count, 0.0);
  }
  Vec3<double> At(double a) const {
    int i = -1;
    double t = 0;
    BaseSegment<double>::CalcTLength(cur.segs, i, t, a);
    Vec3<double> p;
    if (i >= 0 && cur.segs.items[i]) cur.segs.items[i]->CalcPnt(p, t);
    return p;
  }
};

// The most pieces one line lays along one curve; more (or a count not finite) lay none, so that
// a period just above the tolerance cannot loop for long.
constexpr double kMaxRoadPieces = 65536;

// Whether the starts gap, gap + period, ... below last are few enough to lay.
bool FewPieces(double gap, double last, double period) {
  return (last - gap) / period <= kMaxRoadPieces;
}

// Straight pieces of length piece, the first after gap, one per period while they start before
// L - piece. A period not above tol would never end (or take billions of steps): nothing then.
void AddPieces(Curs& out, const RoadAxis& road, double gap, double piece, double period, int colour, double tol) {
  const double last = road.length - piece;
  if (!(period > tol) || !(gap < last) || !FewPieces(gap, last, period)) return;
  for (long k = 0;; ++k) {
    const double s = gap + double(k) * period;
    if (!(s < last)) break;
    out.AddLine(road.At(s), road.At(s + piece), colour, 16);
  }
}

// A dot and then a dash per period; the dash is one degree-2 curve so that it follows a bend.
void AddDashDots(Curs& out, const RoadAxis& road, double width, double length, double space, int colour,
                 double tol) {
  const double period = width + space + length + space, L = road.length;
  if (!(period > tol) || !(space < L - length) || !FewPieces(space, L - length, period)) return;
  VectorArray<Vec3<double>, double> pts;
  for (long k = 0;; ++k) {
    const double s = space + double(k) * period;
    if (!(s < L - length)) break;
    if (s + width <= L) out.AddLine(road.At(s), road.At(s + width), colour, 16);
    const double h = s + width + space;
    if (!(h + length < L)) continue;
    pts.Reset();
    pts.Add(road.At(h), 3);
    pts.Add(road.At(h + length / 2), 3);
    pts.Add(road.At(h + length), 3);
    out.AddGICur2(pts, 2, false, colour, 0);
  }
}

// ---------------------------------------------------------------- crossings

// A line of a crossing: positions run from its start along dir.
struct Edge {
  Vec3<double> from;
  Vec3<double> dir;
  double length = 0;

  Edge(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& along)
      : from(a), dir(along), length((b - a).Length()) {}
  Vec3<double> At(double p) const { return from + dir * p; }
};

// The closed outline p0 p1 p2 p3. An outline with a side shorter than tol (coincident ends, a
// zero width) is no outline: it is left out rather than written as a degenerate curve.
void AddQuad(Curs& out, const Vec3<double>& p0, const Vec3<double>& p1, const Vec3<double>& p2,
             const Vec3<double>& p3, int colour, double tol) {
  if (IsNearAxes(p1, p2, tol) || IsNearAxes(p2, p3, tol) || IsNearAxes(p3, p0, tol)) return;
  const int i = out.AddLine(p0, p1, colour, 16);
  if (i < 0) return;
  out.AddLineSeg(i, p2, 1);
  out.AddLineSeg(i, p3, 1);
  out.AddLineSeg(i, p0, 1);
  out.C(i).LockCurve();
}

// The part of the convex outline pts on the side of the plane through o that n points to.
std::vector<Vec3<double>> ClipToSide(const std::vector<Vec3<double>>& pts, const Vec3<double>& o,
                                     const Vec3<double>& n) {
  std::vector<Vec3<double>> out;
  const size_t count = pts.size();
  for (size_t k = 0; k < count; ++k) {
    const Vec3<double>& p = pts[k];
    const Vec3<double>& q = pts[(k + 1) % count];
    const double dp = (p - o).Dot(n), dq = (q - o).Dot(n);
    if (dp >= 0) out.push_back(p);
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
  }
  return out;
}

// A closed outline through pts, repeated corners dropped; none under three corners.
void AddOutline(Curs& out, const std::vector<Vec3<double>>& pts, int colour, double tol) {
  VectorArray<Vec3<double>, double> corners;
  for (const Vec3<double>& p : pts)
    if (corners.count == 0 || !IsNearAxes(p, corners.items[corners.count - 1], tol)) corners.Add(p, 8);
  while (corners.count > 1 && IsNearAxes(corners.items[0], corners.items[corners.count - 1], tol)) --corners.count;
  if (corners.count == 4) {
    AddQuad(out, corners.items[0], corners.items[1], corners.items[2], corners.items[3], colour, tol);
  } else if (corners.count >= 3) {
    out.AddPolyLine(corners, true, colour, 16);
  }
}

// The stretch of bars and gaps on an edge of length E: E / (divisor x period).
struct Bars {
  int count = 0;
  double divisor = 0;
  double period = 0;
  double bar = 0;
  double gap = 0;

  double Scale(double E) const { return E / (divisor * period); }
};

// The most bars or dashes a crossing lays; a count above it (or not finite) lays none of them,
// so that a period just above the tolerance or a huge zebra offset cannot loop for long.
constexpr double kMaxCrossPieces = 65536;

Bars CountBars(double L, double bar, double gap, bool fit, double tol) {
  Bars b;
  b.bar = bar;
  b.gap = gap;
  b.period = bar + gap;
  // A period not above the tolerance divides by (nearly) zero: no bars.
  if (!(b.period > tol)) return b;
  const double n = L / b.period, whole = std::floor(n);
  b.divisor = fit ? whole : n;
  if (!(b.divisor * b.period > 0)) return b;
  const double count = !fit && L > gap / 2 + whole * b.period + bar ? whole + 1 : whole;
  if (!(count <= kMaxCrossPieces)) return b;
  b.count = int(count);
  return b;
}

// The direction of one end edge: kept when usable, else across the crossing.
void PickEndDirection(Vec3<double>& d, bool keep, const Vec3<double>& u, const Vec3<double>& across) {
  const Vec3<double> unit = UnitVec(d);
  // Along the crossing (within 1e-10 rad) an end edge would need an endless stretch.
  if (keep && CrossVec(unit, u).Length() > std::sin(1e-10)) return;
  d = across;
}

}  // namespace

void GObj::buildRoadLines(Curs& axes, int mode, double, double lineSpace, int line1, int line2, double width,
                          double length, double dashSpace, double dotSpace, double dashDotSpace, e_PAxis axis,
                          double tolerance) {
  if (axes.curves.count == 0 || axis < 0 || axis > 5) return;
  const double offset = std::fabs((lineSpace + width) / 2);
  if (mode == 1 && !(tolerance < offset)) return;
  auto uses = [&](int type) { return line1 == type || (mode == 1 && line2 == type); };
  CSys<double> frame;
  frame.AllocPAxisLeft(axis);

  for (int r = 0; r < axes.curves.count; ++r) {
    Cur& road = axes.C(r);
    if (road.segs.count == 0) continue;
    const RoadAxis along(road);
    // An endless length would never end a pattern.
    if (!std::isfinite(along.length)) continue;
    const int colour = road.sketchColor;
    Curs dashes, dots, dashDots;
    if (uses(1)) AddPieces(dashes, along, dashSpace, length, length + dashSpace, colour, tolerance);
    if (uses(2)) AddPieces(dots, along, dotSpace, width, width + dotSpace, colour, tolerance);
    if (uses(3)) AddDashDots(dashDots, along, width, length, dashDotSpace, colour, tolerance);

    // The centre lines of the stripes, each taken as is (mode 0) or offset to its side.
    Curs centres;
    auto place = [&](int type, e_Orient side) {
      if (type == 0) {
        if (mode == 0)
          centres.AddCurEx(*centres.points, road, 1);
        else
          road.OffsetCurve(centres.curves, *centres.points, offset, nullptr, side, frame, tolerance, tolerance);
        return;
      }
      Curs* pieces = type == 1 ? &dashes : type == 2 ? &dots : type == 3 ? &dashDots : nullptr;
      if (!pieces) return;
      for (int k = 0; k < pieces->curves.count; ++k) {
        if (mode == 0)
          centres.AddCurEx(*centres.points, pieces->C(k), pieces->curves.count);
        else
          pieces->C(k).OffsetCurve(centres.curves, *centres.points, offset, nullptr, side, frame, tolerance,
                                   tolerance);
      }
    };
    if (mode == 0) {
      place(line1, 1);
    } else if (mode == 1) {
      place(line1, 1);
      place(line2, 0);
    }
    if (centres.curves.count == 0) continue;
    Curs outlines;
    centres.OffsetCurs(outlines, width / 2, 0, 1, true, axis, tolerance);
    // The offset gives each outline as its sides and end lines: one closed curve each.
    outlines.Join(tolerance);
    if (outlines.curves.count > 0) store->WriteCurs(outlines.curves, *outlines.points, nullptr);
  }
}

void GObj::buildCrossWalk(int geometryType, const Vec3<double>& start, const Vec3<double>& end,
                          Vec3<double>& startDirection, Vec3<double>& endDirection, int mode, int fitToLength,
                          int alignToSidewalk, double width, double crossLineWidth, double crossLineSpace,
                          double zebraOffset, double sideLineLength, double sideLineWidth, double sideLineSpace,
                          CSys<double>& ucs, int sketchColour, double tolerance) {
  const Vec3<double> u = UnitVec(end - start);
  const double L = (end - start).Length();
  const Vec3<double> K = ucs.K;
  const Vec3<double> across = CrossVec(K, u);
  const bool keep = mode != 4 && alignToSidewalk != 0;
  PickEndDirection(startDirection, keep, u, across);
  PickEndDirection(endDirection, keep, u, across);
  if (startDirection.Dot(endDirection) < 0) endDirection = -endDirection;

  const Vec3<double> ds = UnitVec(startDirection), de = UnitVec(endDirection);
  const double ss = CrossVec(ds, u).Length(), se = CrossVec(de, u).Length();
  // Coincident ends, or no direction across the crossing: there is nothing to lay.
  if (!(L > 0) || !(ss > 0) || !(se > 0)) return;
  // 1 / cos(|pi/2 - angle|) = 1 / sin(angle): the end edge spans the width measured across u.
  const double fs = 1 / ss, fe = 1 / se;
  const double W = width, t = sideLineWidth;
  const Vec3<double> A0 = start - ds * (W / 2 * fs), A1 = start + ds * (W / 2 * fs);
  const Vec3<double> B0 = end - de * (W / 2 * fe), B1 = end + de * (W / 2 * fe);
  const Vec3<double> a0 = start + ds * ((-W / 2 + t) * fs), a1 = start + ds * ((W / 2 - t) * fs);
  const Vec3<double> b0 = end + de * ((-W / 2 + t) * fe), b1 = end + de * ((W / 2 - t) * fe);
  const Vec3<double> dirA = UnitVec(B0 - A0), dirB = UnitVec(B1 - A1);
  const Edge outA(A0, B0, dirA), outB(A1, B1, dirB), inA(a0, b0, dirA), inB(a1, b1, dirB);
  const Bars bars = CountBars(L, crossLineWidth, crossLineSpace, fitToLength != 0, tolerance);

  Curs out;
  const double tol = tolerance;
  auto sideLines = [&]() {
    AddQuad(out, A0, a0, b0, B0, sketchColour, tol);
    AddQuad(out, a1, A1, B1, b1, sketchColour, tol);
  };
  // The slanted zebra bars are cut at the crossing's end edges, inside the plane.
  Vec3<double> inStart = CrossVec(K, ds), inEnd = CrossVec(K, de);
  if (inStart.Dot(u) < 0) inStart = -inStart;
  if (inEnd.Dot(u) > 0) inEnd = -inEnd;
  // Bar m between two edges, each at its own stretch, shifted by shiftB on the second.
  auto barBetween = [&](const Edge& ea, const Edge& eb, double m, double start0, double shiftB, bool clip) {
    const double ka = bars.Scale(ea.length), kb = bars.Scale(eb.length);
    const double pa = m * bars.period * ka + start0 * ka, pb = m * bars.period * kb + start0 * kb + shiftB;
    const Vec3<double> p0 = ea.At(pa), p1 = ea.At(pa + bars.bar * ka), p2 = eb.At(pb + bars.bar * kb), p3 = eb.At(pb);
    if (!clip) {
      AddQuad(out, p0, p1, p2, p3, sketchColour, tol);
      return;
    }
    AddOutline(out, ClipToSide(ClipToSide({p0, p1, p2, p3}, start, inStart), end, inEnd), sketchColour, tol);
  };
  // Dashes of one side line between its outer and inner edge; innerFirst orders the corners.
  auto dashedSide = [&](const Edge& outer, const Edge& inner, bool innerFirst) {
    const double l = sideLineLength, g = sideLineSpace, lg = l + g;
    if (!(lg > tol)) return;
    const double N = std::floor((inner.length + l) / lg);
    if (!(N > 0) || !(N <= kMaxCrossPieces)) return;
    const double po = outer.length / N, pi = inner.length / N;
    for (long k = 0; k < long(N); ++k) {
      const double o0 = k * po + po * g / lg / 2, o1 = o0 + po * l / lg;
      const double i0 = k * pi + pi * g / lg / 2, i1 = i0 + pi * l / lg;
      if (innerFirst)
        AddQuad(out, inner.At(i0), outer.At(o0), outer.At(o1), inner.At(i1), sketchColour, tol);
      else
        AddQuad(out, outer.At(o0), inner.At(i0), inner.At(i1), outer.At(o1), sketchColour, tol);
    }
  };

  switch (mode) {
    case 0:
      AddQuad(out, A0, A1, B1, B0, sketchColour, tol);
      break;
    case 1:
      sideLines();
      break;
    case 2:
      for (int m = 0; m < bars.count; ++m) barBetween(outA, outB, m, bars.gap / 2, 0, false);
      break;
    case 3:
      dashedSide(outA, inA, false);
      dashedSide(outB, inB, true);
      break;
    case 4:
      // Extra bars beyond each end let the slanted bars reach the ends; all of them counted.
      if (const double e = std::ceil(zebraOffset / bars.period);
          bars.count > 0 && double(bars.count) + 2 * std::fabs(e) <= kMaxCrossPieces) {
        const long extra = long(e);
        for (long j = -extra; j < bars.count + extra; ++j) barBetween(inA, inB, double(j), 0, zebraOffset, true);
      }
      sideLines();
      break;
    case 5:
      sideLines();
      for (int m = 0; m < bars.count; ++m) barBetween(inA, inB, m, bars.gap / 2, 0, false);
      break;
    default:
      return;
  }

  if (geometryType == 0) {
    if (out.curves.count > 0) store->WriteCurs(out.curves, *out.points, nullptr);
    return;
  }
  if (geometryType != 1) return;
  Polys pols(*store);
  CONVERT_PolyLines_Polys(pols, out, tolerance, nullptr);
  const int mat = store->AddMatNameUniq("CrossWalk", Vec3<double>(1, 1, 1), 16);
  for (int i = 0; i < pols.pols.count; ++i) {
    if (!pols.pols.items[i]) continue;
    pols.AlignPolygonUV(i, K);
    Pol& p = *pols.pols.items[i];
    p.elem = -1;
    p.mat = mat;
    p.spare = -1;
  }
  if (pols.pols.count > 0) store->WritePolys(pols.pols, pols.uvMaps, nullptr);
}
