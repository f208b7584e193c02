// Curve set shapes and picks: normalising a set into a unit profile or outline for the shape
// libraries, what a curve pick points at, loop counts and the splitting of picked segments.

#include <cmath>
#include <vector>

#include "geometry/Remap.h"
#include "geometry/curves/Curs.h"
#include "math/Angles.h"

namespace {


// Z only when strictly the flattest; ties go to X.
e_PAxis AutoAxis(const BBox<double>& b) {
  const double dx = std::fabs(b.max.x - b.min.x), dy = std::fabs(b.max.y - b.min.y), dz = std::fabs(b.max.z - b.min.z);
  // Extents 4, 3, 1 give 2. Extents 4, 1, 1 give 1, because Z merely ties with Y, and three equal
  // extents give 0.
  if (std::fmin(dx, dy) > dz) return 2;
  return dx > dy ? 1 : 0;
}

// A flat direction is scaled by 1, which avoids dividing by zero and leaves its coordinates
// finite.
double InvExtent(double d) { return d == 0 ? 1 : 1 / std::fabs(d); }

}  // namespace

// The range check behind the pick methods: null means that the pick names no segment of this set.
// The set keeps ownership of the segment.
const BaseSegment<double>* Curs::PickedSeg(GeomPick<double> const& pick) const {
  const int i = pick.ItemI(), e = pick.EdgI();
  if (i < 0 || i >= curves.count || e < 0 || e >= C(i).segs.count) return nullptr;
  return C(i).segs.items[e];
}

// Flattens along the axis and turns the view plane into XY, so later steps can work in x and y
// with z at 0. Axes 3 to 5 fold onto 0 to 2. It moves every point in the store, used by a curve or
// not, and callers must refresh the segments afterwards.
void Curs::ProjectPoints(e_PAxis p) {
  const int a = p % 3;
  for (int i = 0; i < points->Count(); ++i) {
    Vec3<double>& v = points->pnts.items[i].pos;
    v[a] = 0;
    v = Vec3<double>(v[xpaxis[a]], v[ypaxis[a]], 0);
  }
}

// ---------------------------------------------------------------- shapes

bool Curs::NormalizeShape1d(Vec3<double>& size, int mode, e_PAxis axis) {
  // A profile is one open curve with at least one segment. The refusals in this method come before
  // the projection, so a false result leaves the point positions unchanged.
  if (curves.count != 1 || C(0).segs.count == 0 || C(0).closed) return false;
  Cur& c = C(0);
  const BaseSegment<double>& fs = *c.segs.items[0];
  const BaseSegment<double>& ls = *c.segs.items[c.segs.count - 1];
  const int first = fs.Pnt(0), last = ls.Pnt(ls.Count() - 1);
  if (first < 0 || last < 0 || first >= points->Count() || last >= points->Count()) return false;
  if (!c.box.valid) c.RefreshBox();
  // Values 6 and 7 ask for the flattest direction of the box; other values outside 0 to 5 are
  // refused.
  const e_PAxis p = axis == 6 || axis == 7 ? AutoAxis(c.box) : axis;
  if (p < 0 || p > 5) return false;
  Container<Index> cuts;
  // Cutting the curve with itself reveals a self-crossing. The cut lists are reset on both paths
  // so that they do not linger after the test.
  c.CutCurveBB(cuts, c, p, 1e-10);
  if (IsCurCut(0)) {
    c.ResetCutLists();
    return false;
  }
  c.ResetCutLists();
  ProjectPoints(p);
  Points<double>& pts = *points;
  // Mode 0 puts the first point at the origin and turns the chord onto the positive x axis.
  if (mode == 0) {
    const Vec3<double> o = pts.Pos(first);
    for (int i = 0; i < pts.Count(); ++i) {
      pts.pnts.items[i].pos.x -= o.x;
      pts.pnts.items[i].pos.y -= o.y;
    }
    Vec2<double> d(pts.Pos(last).x, pts.Pos(last).y);
    const double l = d.Length();
    // Ends that coincide have no direction, and a zero vector avoids the division.
    d = l <= 1e-10 ? Vec2<double>(0, 0) : d * (1 / l);
    double phi = Vec2<double>(1, 0).Angle(d);
    if (phi < 0) phi = 0;
    // Angle gives no side, so a chord pointing upwards turns by the full circle less phi. For an
    // end at (3, 4) the cosine is 0.6 and the sine -0.8, which takes it to (5, 0).
    const double th = d.y > 0 ? kTwoPi - phi : phi, co = std::cos(th), si = std::sin(th);
    for (int i = 0; i < pts.Count(); ++i) {
      Vec3<double>& v = pts.pnts.items[i].pos;
      v = Vec3<double>(v.x * co - v.y * si, v.y * co + v.x * si, v.z);
    }
  }
  // The points have moved, so segments and box must be brought up to date before the extents are
  // read.
  RefreshP();
  c.RefreshBoxFit();
  const Vec3<double> ext = c.box.max - c.box.min;
  // The caller gets the extents from before the scaling: a box of 5 by 2 is reported as such and
  // then scaled by 0.2 and 0.5.
  size = Vec3<double>(std::fabs(ext.x), std::fabs(ext.y), std::fabs(ext.z));
  const double sx = InvExtent(ext.x), sy = InvExtent(ext.y);
  for (int i = 0; i < pts.Count(); ++i) {
    Vec3<double>& v = pts.pnts.items[i].pos;
    // Mode 1 keeps the orientation and moves the lower box corner to the origin.
    if (mode == 1) {
      v.x -= c.box.min.x;
      v.y -= c.box.min.y;
    }
    v.x *= sx;
    v.y *= sy;
  }
  if (mode == 0) {
    // Sets the ends to exactly 0 and 1 on the x axis, whatever the scaling by the box gave.
    pts.pnts.items[first].pos = Vec3<double>(0, 0, 0);
    pts.pnts.items[last].pos = Vec3<double>(1, 0, 0);
  }
  RefreshP();
  c.RefreshBoxFit();
  return true;
}

// Fits the whole set into the unit square, with one common box so the curves keep their places
// relative to one another. The projection precedes the crossing test, so a false result from that
// test leaves the points flattened.
bool Curs::NormalizeShape2d(Vec3<double>& size, int, e_PAxis axis) {
  e_PAxis p = axis;
  if (axis == 6 || axis == 7) {
    BBox<double> b;
    CalcBox(b);
    p = AutoAxis(b);
  }
  if (p < 0 || p > 5) return false;
  ProjectPoints(p);
  RefreshP();
  for (int i = 0; i < curves.count; ++i) {
    Cur& c = C(i);
    c.RefreshBoxFit();
    // Open curves are not tested for self-crossing.
    if (!c.closed) continue;
    Container<Index> cuts;
    // View 2 is right for any chosen axis here, because ProjectPoints has already laid the set
    // into XY.
    c.CutCurveBB(cuts, c, 2, 1e-10);
    const bool crossed = IsCurCut(i);
    c.ResetCutLists();
    if (crossed) return false;
  }
  BBox<double> b;
  CalcBox(b);
  const Vec3<double> ext = b.max - b.min;
  size = Vec3<double>(std::fabs(ext.x), std::fabs(ext.y), 0);
  const double sx = InvExtent(ext.x), sy = InvExtent(ext.y);
  for (int i = 0; i < points->Count(); ++i) {
    Vec3<double>& v = points->pnts.items[i].pos;
    // For a box from 2 to 6, x = 3 becomes 0.25.
    v.x = (v.x - b.min.x) * sx;
    v.y = (v.y - b.min.y) * sy;
  }
  RefreshP();
  for (int i = 0; i < curves.count; ++i) C(i).RefreshBoxFit();
  return true;
}

// ---------------------------------------------------------------- picks

bool Curs::IsSegStartPick(GeomPick<double> const& pick) const {
  const BaseSegment<double>* s = PickedSeg(pick);
  if (!s) return false;
  if (pick.EdgPntI() == 0) return true;
  return GeomPick<double>::IsSetT(pick.EdgT()) && pick.EdgT() < s->MidT();
}

bool Curs::IsSegEndPick(GeomPick<double> const& pick) const {
  const BaseSegment<double>* s = PickedSeg(pick);
  if (!s) return false;
  if (pick.EdgPntI() == s->Count() - 1) return true;
  // An unset parameter is the largest double: it names no side of the segment.
  return GeomPick<double>::IsSetT(pick.EdgT()) && pick.EdgT() > s->MidT();
}

// Despite the name it does not look at whether the curve is closed; IsOpenCurPick adds that test.
// A parameter close to the start is not enough: the pick must name point 0.
bool Curs::IsOpenSegStartPick(GeomPick<double> const& pick) const {
  return PickedSeg(pick) && pick.EdgI() == 0 && pick.EdgPntI() == 0;
}

bool Curs::IsOpenSegEndPick(GeomPick<double> const& pick) const {
  const BaseSegment<double>* s = PickedSeg(pick);
  return s && pick.EdgI() == C(pick.ItemI()).segs.count - 1 && pick.EdgPntI() == s->Count() - 1;
}

bool Curs::IsOpenCurPick(GeomPick<double> const& pick) const {
  if (!PickedSeg(pick) || C(pick.ItemI()).closed) return false;
  return IsOpenSegStartPick(pick) || IsOpenSegEndPick(pick);
}

bool Curs::IsCornPick(GeomPick<double> const& pick) const {
  const BaseSegment<double>* s = PickedSeg(pick);
  if (!s) return false;
  const Cur& c = C(pick.ItemI());
  // On an open curve the two free ends have no neighbour to form a corner with. On a closed one
  // every segment has neighbours, unless a single closed segment makes up the loop.
  if (!c.closed) return !IsOpenSegStartPick(pick) && !IsOpenSegEndPick(pick);
  return !(c.segs.count == 1 && s->closed);
}

// Gives the two picks that meet at a corner: the end of one segment and the start of the next. A
// pick that is not at an end is treated as a start, and an invalid pick leaves both results
// untouched.
void Curs::CalcCornPicks(CurPick<double>& before, CurPick<double>& after, CurPick<double> const& pick) const {
  if (!PickedSeg(pick)) return;
  const Cur& c = C(pick.item);
  const int n = c.segs.count, e = pick.edg;
  if (IsSegEndPick(pick)) {
    before.Copy(pick);
    // The index wraps round: with four segments, the end of segment 3 is followed by the start of
    // segment 0.
    after = CurPick<double>(pick.item, (e + 1) % n, 0, GeomPick<double>::UNSET);
  } else {
    after.Copy(pick);
    const int b = (e + n - 1) % n;
    before = CurPick<double>(pick.item, b, c.segs.items[b]->Count() - 1, GeomPick<double>::UNSET);
  }
}

int Curs::CalcNearestEndSegPntI(GeomPick<double> const& pick) const {
  const BaseSegment<double>* s = PickedSeg(pick);
  if (!s || !GeomPick<double>::IsSetT(pick.EdgT())) return -1;
  // A parameter exactly at the middle goes to the end point.
  return pick.EdgT() < s->MidT() ? 0 : s->Count() - 1;
}

bool Curs::PickSegTanStart(Vec3<double>& tan, GeomPick<double> const& pick) const {
  const BaseSegment<double>* s = pick.IsCurSegI() ? PickedSeg(pick) : nullptr;
  if (!s) return false;
  s->CalcTan(tan, s->StartT());
  return true;
}

bool Curs::PickSegTanEnd(Vec3<double>& tan, GeomPick<double> const& pick) const {
  const BaseSegment<double>* s = pick.IsCurSegI() ? PickedSeg(pick) : nullptr;
  if (!s) return false;
  s->CalcTan(tan, s->EndT());
  return true;
}

// ---------------------------------------------------------------- loops and picked segments

void Curs::CalculateInsideLoopCurs(DynamicArray<int>& depth, Curs& loops, double tol, e_PAxis axis) {
  DynamicArray<int> all;
  for (int j = 0; j < curves.count; ++j) all.Add(j, curves.count);
  CalculateInsideLoopCurs(depth, all, loops, tol, axis);
}

// Counts, for each selected curve, the loops that contain it. depth has an entry for every curve
// of the set, 0 for those not selected; indices out of range are skipped, and a curve listed twice
// is counted twice.
void Curs::CalculateInsideLoopCurs(DynamicArray<int>& depth, DynamicArray<int> sel, Curs& loops, double tol,
                                   e_PAxis axis) {
  if (!depth.ReAlloc(curves.count)) return;
  for (int j = 0; j < curves.count; ++j) depth.items[j] = 0;
  for (int q = 0; q < sel.count; ++q) {
    const int j = sel.items[q];
    if (j < 0 || j >= curves.count) continue;
    for (int k = 0; k < loops.curves.count; ++k)
      if (C(j).IsCurveInsideLoop(loops.C(k), tol, axis)) ++depth.items[j];
  }
}

// Copies the unpicked segments of each picked curve into dest, one new curve per segment, and
// leaves this set as it is. Curves without a valid pick are neither copied nor listed in touched.
void Curs::RemoveUsedPicks(Curs& dest, DynamicArray<int>& touched, Container<GeomPick<double>>& picks) {
  // A flag per segment makes repeated picks harmless and keeps the copies in segment order.
  std::vector<std::vector<char>> marked(curves.count);
  for (int i = 0; i < curves.count; ++i) marked[i].assign(C(i).segs.count, 0);
  for (int k = 0; k < picks.count; ++k) {
    const GeomPick<double>* p = picks.items[k];
    if (p && p->IsCurSegI() && PickedSeg(*p)) marked[p->ItemI()][p->EdgI()] = 1;
  }
  Remap<double> remap(*dest.points, *points, 0);
  const int n = curves.count;
  for (int i = 0; i < n; ++i) {
    bool any = false;
    for (char m : marked[i]) any = any || m;
    if (!any) continue;
    touched.Add(i, n);
    const Cur& c = C(i);
    for (int j = 0; j < c.segs.count; ++j) {
      // One picked segment out of four gives three new curves; when all four are picked, the curve
      // is listed in touched but adds nothing.
      if (marked[i][j]) continue;
      const int nc = dest.AddEmptyCur(c.sketchColor, c.elemIndex, n);
      dest.C(nc).AddExCurSeg(c, j, c.segs.count);
      dest.C(nc).RemapPntLegacy(remap);
    }
  }
}
