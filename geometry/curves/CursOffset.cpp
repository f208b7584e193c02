// Whole-set offsets through curve groups, freezing curves into polylines (by division count or
// adaptively by chord area) and fitting a curve between two points.

#include <cmath>
#include <vector>

#include "geometry/curves/CGroups.h"
#include "geometry/curves/Curs.h"

namespace {

// The single-precision value of 1e-5: intervals below it are not split further.
constexpr double kMinFreezeT = 9.999999747378752e-6;

// Half the length of the cross product of the two edges leaving q. With p (0,0,0), q (1,1,0) and r
// (2,0,0) the cross product is (0,0,2) and the area 1; points on one line give 0.
double Area(const Vec3<double>& p, const Vec3<double>& q, const Vec3<double>& r) {
  const Vec3<double> a = p - q, b = r - q;
  const Vec3<double> c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  return 0.5 * c.Length();
}

}  // namespace

// Every segment of the set gets the same distance: the list handed to MassOffset holds one entry
// per segment, counted over the curves in order.
void Curs::OffsetCurs(Curs& dest, double dist, double approxTol, OffsetMode mode, bool bridge, e_PAxis axis,
                      double tol) {
  // Written as a negated comparison so that a NaN distance also returns here and leaves dest
  // alone.
  if (!(std::fabs(dist) > 1e-10)) return;
  CGroups groups(*this, axis, tol);
  DynamicArray<double> d;
  int n = 0;
  for (int i = 0; i < curves.count; ++i) n += C(i).segs.count;
  for (int i = 0; i < n; ++i) d.Add(dist, n);
  groups.MassOffset(dest, nullptr, mode, bridge, d, approxTol, tol);
}

// Replaces curves in their own slots, so indices held elsewhere still match. A curve that fails to
// freeze, or yields nothing, stays as it was.
void Curs::FreezeCurs(int n) {
  for (int i = 0; i < curves.count; ++i) {
    Container<Cur> made;
    if (!C(i).Freeze(made, *points, n, 1) || made.count == 0) continue;
    delete curves.items[i];
    curves.items[i] = made.items[0];
    // Clearing the slot leaves the new curve with one owner; otherwise the container would delete
    // it on leaving the loop body.
    made.items[0] = nullptr;
  }
}

// The curves of this set keep their slots and the results go to dest. frozen receives indices into
// this set, not into dest.
void Curs::FreezeCurs(Curs& dest, DynamicArray<int>& frozen, int n) {
  for (int i = 0; i < curves.count; ++i)
    if (C(i).Freeze(dest.curves, *dest.points, n, curves.count)) frozen.Add(i, curves.count);
}

// Builds each polyline in a working curve at the end of the set, swaps it into the original's slot
// and then deletes the last curve.
void Curs::FreezeCurs(double tol) {
  // A zero or NaN area bound is never met: the halving would run down to the smallest interval
  // everywhere and append nothing, losing every curved segment.
  if (!(tol > 0)) return;
  // Taken before the loop because working curves are appended while it runs.
  const int count = curves.count;
  DynamicArray<double> params;
  for (int j = 0; j < count; ++j) {
    if (C(j).segs.count == 0) continue;
    // No room for the frozen curve (the refusal is noted): this curve and the rest stay unfrozen.
    Cur* frozen = C(j).CloneEmpty(*points);
    if (AddCur(frozen, 1) < 0) {
      delete frozen;
      return;
    }
    const int k = curves.count - 1;
    const int nseg = C(j).segs.count;
    for (int l = 0; l < nseg; ++l) {
      const BaseSegment<double>& s = *C(j).segs.items[l];
      // A segment of two points is already straight and is copied as it is.
      if (s.Count() == 2) {
        C(k).AddExCurSeg(C(j), l, nseg);
        continue;
      }
      params.Reset();
      const BKnot<double>* knot = s.Knot();
      if (knot) knot->CalcSpanDivT(params, 2, false);
      // Fewer than two parameters enclose no interval, so the start, middle and end stand in and
      // give two.
      if (params.count < 2) {
        params.Reset();
        for (double t : {s.StartT(), s.MidT(), s.EndT()}) params.Add(t, 3);
      }
      // tol is a length and the flatness test compares areas, hence the square: 0.1 becomes a
      // bound of 0.01.
      for (int m = 0; m + 1 < params.count; ++m) FreezeCurSeg(k, j, l, params.items[m], params.items[m + 1], tol * tol);
    }
    if (C(j).closed) C(k).LockCurve();
    // After the swap the last slot holds the original; without a swap it holds the empty working
    // curve. DeleteLast therefore removes the unwanted one in both cases.
    if (C(k).segs.count > 0) {
      Cur* t = curves.items[j];
      curves.items[j] = curves.items[k];
      curves.items[k] = t;
    }
    curves.DeleteLast();
  }
}

// Tries one line, then two, then three, and otherwise halves the interval and recurses. Lines must
// be appended in rising t, because AddLineSeg continues from the curve's last point.
void Curs::FreezeCurSeg(int outCurI, int curI, int segI, double t0, double t1, double areaTol) {
  const double D = t1 - t0;
  if (!(D >= kMinFreezeT)) return;
  const Cur& c = C(curI);
  auto P = [&](double t) {
    Vec3<double> p;
    c.CalcPnt(p, segI, t);
    return p;
  };
  auto flat = [&](const Vec3<double>& p, const Vec3<double>& q, const Vec3<double>& r) { return areaTol > Area(p, q, r); };
  auto line = [&](const Vec3<double>& a, const Vec3<double>& b) { AddLineSeg(outCurI, a, b, 16); };
  const Vec3<double> P0 = P(t0), Pm = P(t0 + D / 2), P1 = P(t1);
  if (flat(P0, Pm, P1)) {
    line(P0, P1);
    return;
  }
  const Vec3<double> Q1 = P(t0 + D / 4), Q3 = P(t0 + 3 * D / 4);
  const bool left = flat(P0, Q1, Pm), right = flat(Pm, Q3, P1);
  if (left && right) {
    line(P0, Pm);
    line(Pm, P1);
    return;
  }
  // Thirds of the interval, tested at their middles: for t from 0 to 6 the samples are 1, 2, 4 and
  // 5, with Pm at 3.
  const Vec3<double> S1 = P(t0 + D / 6), S2 = P(t0 + 2 * D / 6), S4 = P(t0 + 4 * D / 6), S5 = P(t0 + 5 * D / 6);
  if (flat(P0, S1, S2) && flat(S2, Pm, S4) && flat(S4, S5, P1)) {
    line(P0, S2);
    line(S2, S4);
    line(S4, P1);
    return;
  }
  if (left)
    line(P0, Pm);
  else
    FreezeCurSeg(outCurI, curI, segI, t0, t0 + D / 2, areaTol);
  if (right)
    line(Pm, P1);
  else
    FreezeCurSeg(outCurI, curI, segI, t0 + D / 2, t1, areaTol);
}

// Rotates, scales and moves the curve in the plane of cs so that its first point lands on a and
// its last on b.
void Curs::FitCurveToLine(CSys<double>& cs, int curI, Vec3<double> const& a, Vec3<double> const& b) {
  if (curI < 0 || curI >= curves.count) return;
  Cur& c = C(curI);
  if (c.segs.count == 0) return;
  const BaseSegment<double>& fs = *c.segs.items[0];
  const BaseSegment<double>& ls = *c.segs.items[c.segs.count - 1];
  const int first = fs.Pnt(0), last = ls.Pnt(ls.Count() - 1);
  if (first < 0 || last < 0) return;
  const Vec3<double> P0 = points->Pos(first), Pn = points->Pos(last);
  const Vec3<double> u = b - a, v = Pn - P0;
  // A curve whose ends coincide has no chord to fit: scaling by |u| / 0 would spoil every point.
  if (!(v.Length() > 0)) return;
  // Angle carries no direction, so CalcAcwWorld decides the sign of the rotation.
  const double alpha = u.Angle(v), rot = cs.CalcAcwWorld(u, v) == 1 ? -alpha : alpha;
  const double s = u.Length() / v.Length(), co = std::cos(rot), si = std::sin(rot);
  DynamicArray<int> ids;
  c.ExportPnt(ids);
  // A point shared by two segments must move once; a second pass would transform its new position
  // again.
  std::vector<char> done(points->Count(), 0);
  for (int q = 0; q < ids.count; ++q) {
    const int id = ids.items[q];
    if (id < 0 || id >= points->Count() || done[id]) continue;
    done[id] = 1;
    Vec3<double>& p = points->pnts.items[id].pos;
    const Vec3<double> d = p - P0;
    const double x = d.Dot(cs.I), y = d.Dot(cs.J);
    p = a + cs.I * (s * (x * co - y * si)) + cs.J * (s * (y * co + x * si));
  }
  // Set outright, so rounding in the rotation and scaling cannot leave the end beside b.
  points->pnts.items[last].pos = b;
  for (int j = 0; j < c.segs.count; ++j) c.segs.items[j]->RefreshP(*points);
  c.RefreshBoxRecur();
}
