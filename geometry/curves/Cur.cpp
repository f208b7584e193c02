/*
 * Builds, reshapes, cuts, offsets and compares curves that are chains of segments, whose control
 * points name points of a shared store by id. Cutting runs in steps: the cut object is made on
 * first use, cuts are recorded on it from a parameter or from a crossing with another curve, the
 * division turns them into pieces, and the lists can then be cleared for the next use. Results go
 * into the caller's container as new curves. Some operations clone the segments, while others hand
 * them over and leave the source without them.
 */
#include "geometry/curves/Cur.h"

#include <cmath>
#include <limits>

#include "geometry/Remap.h"
#include "geometry/curves/CurTopo.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/OffsetSegCS.h"
#include "geometry/pick/GeomPick.h"

// Compares axis by axis, so the tolerance is a box, not a sphere: a gap of (0.9, 0.9, 0.9) passes
// at tol 1 though the points are 1.56 apart.
bool IsNearAxes(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

Cur::Cur(const Points<double>& store, BaseSegment<double>* seg, int color) : NurbsCurve<double>(store) {
  MoveSegBB(seg, 1);
  closed = seg->closed || seg->IsLocked();
  sketchColor = color;
}

Element<double>* Cur::Clone(const Points<double>& store) const {
  Cur* c = new Cur(store);
  c->CopyElem(*this);
  c->closed = closed;
  c->CopyNCur(*this);
  c->sketchColor = SketchColor();
  return c;
}

Cur* Cur::CloneEmpty(const Points<double>& store) const {
  Cur* c = new Cur(store);
  c->sketchColor = SketchColor();
  c->elemIndex = elemIndex;
  return c;
}

void Cur::Copy(const Element<double>& src) {
  NurbsCurve<double>::Copy(src);
  sketchColor = src.SketchColor();
}

void Cur::Log(const char* text, int n) const {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->Log(text, j);
}

void Cur::IniCutCur() {
  // An existing cut object is kept, so cuts recorded by several calls add up until the lists are
  // reset.
  if (!cut.object) cut.object = new CutCurve<double>(*this);
}

void Cur::ResetCutLists() {
  if (cut.object) cut.object->cutSegs.ResetItemsNULL();
}

// ---------------------------------------------------------------- adding segments

int Cur::AddCurSeg(const DynamicArray<int>& ids, const DynamicArray<double>& weights, int degree, bool closedSeg,
                   int step) {
  int j = MoveSegBB(new NurbsSegment<double>(*pnts, ids, weights, degree, closedSeg), step);
  RefreshClosed();
  return j;
}

void Cur::AddExCurSeg(const Cur& other) {
  for (int j = 0; j < other.segs.count; ++j) {
    MoveSegBB(other.segs.items[j]->Clone(), other.segs.count);
    RefreshClosed();
  }
}

int Cur::AddExCurSeg(const Cur& other, int j, int step) {
  BaseSegment<double>* s = other.segs.items[j]->Clone();
  int k = MoveSegBB(s, step);
  if (k < 0) delete s;  // no room (the refusal is noted)
  RefreshClosed();
  return k;
}

// ---------------------------------------------------------------- ends

void Cur::MoveEndOnto(BaseSegment<double>& s, int k, int id) {
  // The id goes first, as the refresh reads the position from the store through it, and the box
  // then needs the new position.
  s.PM(k)->pntId = id;
  s.RefreshP(*pnts);
  s.RefreshBox(*pnts);
  AddBox(s.box);
}

void Cur::ExtendCurve(int id, bool atStart, bool atEnd) {
  if (segs.count == 0) return;
  if (atStart) MoveEndOnto(*segs.items[0], 0, id);
  if (atEnd) {
    BaseSegment<double>& s = *segs.items[segs.count - 1];
    MoveEndOnto(s, s.Count() - 1, id);
  }
}

void Cur::ExtendCurve(Points<double>& store, double d, bool atStart, bool atEnd) {
  if (segs.count == 0) return;
  BRay<double> r;
  if (atStart) {
    const BaseSegment<double>& s = *segs.items[0];
    s.CalcTan(r, s.StartT());
    r.dir.Normalize();
    // The start moves against the tangent: a start at (0, 0, 0) heading along x with d = 2 goes to
    // (-2, 0, 0).
    ExtendCurve(store.AddNewPoint(r.origin - r.dir * d, 16), true, false);
  }
  if (atEnd) {
    const BaseSegment<double>& s = *segs.items[segs.count - 1];
    s.CalcTan(r, s.EndT());
    r.dir.Normalize();
    ExtendCurve(store.AddNewPoint(r.origin + r.dir * d, 16), false, true);
  }
}

void Cur::ExtendCurve(Points<double>& store, const BRay<double>& ray, bool atStart, bool atEnd, e_PAxis axis) {
  if (segs.count == 0) return;
  BRay<double> r;
  Vec3<double> p;
  if (atStart) {
    const BaseSegment<double>& s = *segs.items[0];
    s.CalcTan(r, s.StartT());
    if (r.IntersectRayRayAxis(p, ray, axis)) ExtendCurve(store.AddNewPoint(p, 16), true, false);
  }
  if (atEnd) {
    const BaseSegment<double>& s = *segs.items[segs.count - 1];
    s.CalcTan(r, s.EndT());
    if (r.IntersectRayRayAxis(p, ray, axis)) ExtendCurve(store.AddNewPoint(p, 16), false, true);
  }
}

bool Cur::IsCurveLastPntValid() const { return segs.count > 0 && segs.items[segs.count - 1]->Count() > 0; }

void Cur::CalculateEndPick(CurPick<double>& pick, int item) const {
  const BaseSegment<double>& s = *segs.items[segs.count - 1];
  pick.item = item;
  pick.edg = segs.count - 1;
  pick.edgPnt = s.Count() - 1;
  pick.edgT = s.EndT();
}

// The first and last control points of a segment are drawn d inside it, the others in place, so at
// a smooth joint the two coincident points appear 2 * d apart.
Vec3<double> Cur::CalculateCPDrawPosition(int seg, int pnt, double d) const {
  const BaseSegment<double>& s = *segs.items[seg];
  Vec3<double> p = StorePos(*s.PC(pnt));
  BRay<double> r;
  if (pnt == 0) {
    s.CalcTan(r, s.StartT());
    r.dir.Normalize();
    return p + r.dir * d;
  }
  if (pnt == s.Count() - 1) {
    s.CalcTan(r, s.EndT());
    r.dir.Normalize();
    return p - r.dir * d;
  }
  return p;
}

// ---------------------------------------------------------------- cutting and dividing

int Cur::AddCutThreshold(double t, int seg, double tol) {
  IniCutCur();
  return cut.object->CutSegDefer(seg)->AddCutThresh(t, tol);
}

void Cur::CutCurveBB(Container<Index>& links, Cur& other, e_PAxis axis, double tol) {
  IniCutCur();
  other.IniCutCur();
  cut.object->CutCurveBB(links, *other.cut.object, axis, tol);
}

// Puts each piece into out as a new curve, yet returns true only from two pieces on. A single
// piece is still added while the result is false, so false does not mean that out is unchanged.
bool Cur::DivideFromCuts(Remap<double>& remap, Container<Cur>& out, f_CutCurFlag flags, double tol) {
  IniCutCur();
  Container<BaseCurve<double>> pieces;
  cut.object->Divide(remap.target, pieces, flags, tol);
  for (int q = 0; q < pieces.count; ++q) {
    BaseCurve<double>& piece = *pieces.items[q];
    piece.RemapPntLegacy(remap);
    BaseSegment<double>::RefreshNewPnt(remap.target, piece.SegM(), pieces.count == 1 && closed);
    piece.RefreshClosed();
    Cur* c = new Cur(remap.target);
    c->Copy(piece);
    c->sketchColor = sketchColor;
    out.AddOwned(c, pieces.count);
  }
  return pieces.count >= 2;
}

void Cur::SubDivide(Remap<double>& remap, Container<Cur>& out, int n) {
  IniCutCur();
  // n = 0 would cut at 0/0: no cuts then, the curve is copied whole.
  if (n >= 1)
    for (int j = 0; j < segs.count && j < cut.object->cutSegs.count; ++j) {
      BaseSegment<double>& s = *segs.items[j];
      if (!s.IsLength()) s.AllocLength(1e-10);
      const double L = s.CalcLength();
      // n counts divisions per segment, equal in arc length: L = 10 and n = 4 cut at lengths 0,
      // 2.5, 5, 7.5 and 10. Both ends are included, so the joints between segments are cut as
      // well.
      for (int k = 0; k <= n; ++k) AddCutThreshold(s.CalcLengthT(k * L / n), j, 1e-10);
    }
  DivideFromCuts(remap, out, 0, 1e-10);
  ResetCutLists();
}

int Cur::ExportCutPoints(VectorArray<Vec3<double>, double>& pts, int item, Container<CurPick<double>>* picks) {
  if (!cut.object) return pts.count;
  const Container<CutSegment<double>>& cs = cut.object->cutSegs;
  for (int j = 0; j < cs.count; ++j) {
    const CutSegment<double>* c = cs.items[j];
    if (!c) continue;
    const int n = c->cuts.count;
    for (int k = 0; k < n; ++k) {
      const SegCut<double>& sc = *c->cuts.items[k];
      // The link's value names a point only for the picks: the division of the curves reads it as
      // the id of the cut's point, so an export without picks must leave it unset.
      int at = -1;
      if (Index* ix = sc.link.Obj(); ix && picks) {
        // The first export of a link fixes its number: if this crossing becomes point 3, a cut of
        // another curve that shares the link also reports 3.
        if (ix->value < 0) ix->value = pts.count;
        at = ix->value;
      }
      Vec3<double> p;
      if (sc.IsPnt())
        p = sc.Pnt();
      else
        c->seg->CalcPnt(p, sc.t);
      pts.Add(p, n);
      if (picks) picks->AddOwned(new CurPick<double>(item, j, at, std::numeric_limits<double>::max()), n);
    }
  }
  return pts.count;
}

// ---------------------------------------------------------------- offsets and runs

double Cur::DistAt(const DynamicArray<double>& dists, int j) const {
  const int id = segs.items[j]->segId;
  return id >= 0 && id < dists.count ? dists.items[id] : 0.0;
}

int Cur::OffsetCurve(Container<Cur>& out, Points<double>& store, double dist, DynamicArray<double>* dists,
                     e_Orient side, const CSys<double>& cs, double approxTol, double tol) {
  Container<NOffsetParam<double>> params;
  bool any = false;
  for (int j = 0; j < segs.count; ++j) {
    double d = dists ? DistAt(*dists, j) : dist;
    NOffsetParam<double>* p = nullptr;
    // A distance strictly inside the tolerance, or NaN, leaves p null, which marks the segment as
    // not offset; the entry is still added so that params stays in step with segs.
    if (!(-tol < d && d < tol) && !std::isnan(d)) {
      p = new NOffsetParam<double>(d, approxTol, side, 0);
      any = true;
    }
    params.AddOwned(p, segs.count);
  }
  if (!any) return 0;
  Container<Container<OffsetSegCS<double>>> chunks;
  OffsetSegCS<double>::OffsetNSegToOSegCS(chunks, segs, params, closed, &cs, tol);
  for (int k = 0; k < chunks.count; ++k) {
    Container<OffsetSegCS<double>>& chunk = *chunks.items[k];
    Cur* c = new Cur(store);
    c->sketchColor = sketchColor;
    for (int q = 0; q < chunk.count; ++q) {
      const OffsetSegCS<double>* piece = chunk.items[q];
      if (!piece || piece->Count() == 0) continue;
      BaseSegment<double>* s = piece->Clone();
      s->TransfCsToWorld(cs);
      c->MoveSegBB(s, chunk.count);
    }
    if (c->segs.count == 0) {
      delete c;
      continue;
    }
    // closed has to be known before the new points are stored, because RefreshNewPnt is given it.
    c->closed = OffsetSegCS<double>::IsClosedChunk(chunk, tol);
    BaseSegment<double>::RefreshNewPnt(store, c->segs, c->closed);
    out.AddOwned(c, chunks.count);
  }
  return chunks.count;
}

// Splits the curve into runs of neighbouring segments with a distance: 0, 2, 2, 0, 3 gives one
// curve of segments 1 and 2 and one of segment 4. The seam of a closed curve is not bridged, so a
// run across it comes out as two curves.
void Cur::OffsetCurExplode(Points<double>& store, Container<Cur>& out, DynamicArray<double>& dists,
                           DynamicArray<int>&) {
  Cur* run = nullptr;
  for (int j = 0; j < segs.count; ++j) {
    if (DistAt(dists, j) == 0.0) {
      run = nullptr;
      continue;
    }
    if (!run) {
      run = CloneEmpty(store);
      out.AddOwned(run, segs.count);
    }
    run->MoveSegBB(segs.items[j]->Clone(), segs.count);
    run->RefreshClosed();
  }
}

void Cur::ExcludeSegments(Points<double>& store, Container<Cur>& out, DynamicArray<int>& idx,
                          DynamicArray<Interval1D>& ranges) {
  for (int r = 0; r < ranges.count; ++r) {
    const Interval1D& g = ranges.items[r];
    idx.Add(out.count, ranges.count);
    Cur* c = CloneEmpty(store);
    out.AddOwned(c, ranges.count);
    for (int j = g.start; j < g.start + g.count; ++j) {
      c->MoveSegBB(segs.items[j], g.count);
      // The segment now belongs to the new curve; the null keeps it from having two owners. The
      // ranges must not overlap, and this curve is left with holes.
      segs.items[j] = nullptr;
    }
  }
}

int Cur::JoinCurveExclude(Points<double>& store, Container<Cur>& out, Cur& other, const CSP& a, const CSP&,
                          int step) {
  Cur* c = CloneEmpty(store);
  out.AddOwned(c, step);
  // Read before any reversal, since the indices in a refer to the present order.
  const int at = segs.items[a.seg]->Pnt(a.pnt);
  // This curve must end at the joint and the other must start there. With points 1-2-3 and 5-4-3
  // meeting at 3, only the other is reversed and the result runs 1-2-3-4-5.
  if (at == CalcEndPntI(0)) Reverse();
  const int grow = segs.count + other.segs.count;
  for (int j = 0; j < segs.count; ++j) c->MoveSegBB(segs.items[j], grow);
  segs.count = 0;
  if (other.segs.count > 0 && at != other.CalcEndPntI(0) && at == other.CalcEndPntI(1)) other.Reverse();
  for (int j = 0; j < other.segs.count; ++j) c->MoveSegBB(other.segs.items[j], grow);
  other.segs.count = 0;
  c->RefreshClosed();
  return out.count - 1;
}

void Cur::CropSegment(Container<Cur>& out, Points<double>& store, int seg, double t0, double t1) {
  BaseSegment<double>* piece = segs.items[seg]->Crop(t0, t1);
  if (!piece) return;
  Cur* c = CloneEmpty(store);
  c->MoveSegBB(piece, 1);
  BaseSegment<double>::RefreshNewPnt(store, c->segs, false);
  out.AddOwned(c, 1);
}

bool Cur::Freeze(Container<Cur>& out, Points<double>& store, int div, int step) {
  if (segs.count == 0 || IsPolyLine()) return false;
  DynamicArray<Vec3<double>> p;
  BaseSegment<double>::IterateIsoDivPoints(p, segs, div, closed, true);
  Cur* c = CloneEmpty(store);
  for (int i = 0; i + 1 < p.count; ++i)
    c->segs.AddOwned(static_cast<BaseSegment<double>*>(new LineSegment<double>(p.items[i], p.items[i + 1])),
                     p.count);
  // A closed curve needs a line back to the first point: 8 points give 7 lines above and this one.
  // With two points that line would only retrace the first, hence the check.
  if (closed && p.count > 2)
    c->segs.AddOwned(
        static_cast<BaseSegment<double>*>(new LineSegment<double>(p.items[p.count - 1], p.items[0])), 1);
  BaseSegment<double>::RefreshNewPnt(store, c->segs, closed && p.count > 2);
  out.AddOwned(c, step);
  c->RefreshClosed();
  return true;
}

// ---------------------------------------------------------------- queries

bool Cur::IsCurveOnCS(const CSys<double>& cs, double tol) const {
  for (int j = 0; j < segs.count; ++j) {
    const BaseSegment<double>& s = *segs.items[j];
    // Testing control points is enough when the weights are positive, as the curve then lies in
    // their convex hull. cs.K must have unit length for tol to be a distance. A NaN fails the
    // test, and a curve without segments passes.
    for (int k = 0; k < s.Count(); ++k)
      if (!(std::fabs((StorePos(*s.PC(k)) - cs.O).Dot(cs.K)) <= tol)) return false;
  }
  return true;
}

int Cur::CalculateCurveACWOrient(const CSys<double>& cs) const {
  VectorArray<Vec3<double>, double> p;
  for (int j = 0; j < segs.count; ++j) {
    const BaseSegment<double>& s = *segs.items[j];
    // The last control point of each segment is skipped, because the next segment starts with it;
    // an open curve gets its end point added below. The sense found is that of the control
    // polygon.
    for (int k = 0; k + 1 < s.Count(); ++k) p.Add(StorePos(*s.PC(k)), 16);
  }
  if (!closed && segs.count > 0) p.Add(EndPos(), 1);
  return cs.CalcAcwWorld(p);
}

int Cur::IsCurEndsConnectBB(const Cur& other, double tol) const {
  if (segs.count == 0 || !box.IsBoxOverlap(other.box, tol)) return 0;
  const Vec3<double> ends[2] = {StartPos(), EndPos()};
  int bits = 0;
  for (int j = 0; j < other.segs.count && bits != 3; ++j) {
    const BaseSegment<double>& s = *other.segs.items[j];
    const Vec3<double> a = other.StorePos(*s.PC(0)), b = other.StorePos(*s.PC(s.Count() - 1));
    for (int e = 0; e < 2; ++e)
      if (s.box.IsPntInside(ends[e], tol) && (IsNearAxes(ends[e], a, tol) || IsNearAxes(ends[e], b, tol)))
        bits |= 1 << e;
  }
  return bits;
}

bool Cur::IsCurSegEndsConnectBB(const Cur& other, double tol) const {
  if (closed || other.closed || !box.IsBoxOverlap(other.box, tol)) return false;
  for (int j = 0; j < segs.count; ++j) {
    const BaseSegment<double>& s = *segs.items[j];
    const Vec3<double> e[2] = {StorePos(*s.PC(0)), StorePos(*s.PC(s.Count() - 1))};
    for (int k = 0; k < other.segs.count; ++k) {
      const BaseSegment<double>& o = *other.segs.items[k];
      if (!s.box.IsBoxOverlap(o.box, tol)) continue;
      const Vec3<double> f[2] = {other.StorePos(*o.PC(0)), other.StorePos(*o.PC(o.Count() - 1))};
      for (const auto& p : e)
        for (const auto& q : f)
          if (IsNearAxes(p, q, tol)) return true;
    }
  }
  return false;
}

// Counts the crossings of a line from one point of this curve to a point outside the loop: an odd
// count is inside. One point speaks for the whole curve, so the answer holds only if the curve
// does not cross the loop.
bool Cur::IsCurveInsideLoop(Cur& loop, double tol, e_PAxis axis) {
  if (segs.count == 0 || loop.segs.count == 0) return false;
  const int a = xpaxis[axis], b = ypaxis[axis];
  for (int c : {a, b})
    if (loop.box.min[c] - tol > box.max[c] || box.min[c] - tol > loop.box.max[c]) return false;
  // The bubble radii serve below to find the largest segment and must fit this axis.
  if (bubble.axis != axis) RefreshBubble(axis);
  int pick = 0;
  for (int j = 1; j < segs.count; ++j)
    if (segs.items[j]->bubble.radius > segs.items[pick]->bubble.radius) pick = j;
  const BaseSegment<double>& s = *segs.items[pick];
  Vec3<double> P;
  s.CalcPnt(P, (s.StartT() + s.EndT()) / 2);
  Vec3<double> Q = P;
  const double lo = std::min(box.min[a], loop.box.min[a]), hi = std::max(box.max[a], loop.box.max[a]);
  // Twice the joint width takes Q past both boxes: with lo = 0, hi = 10 and P at 4, Q lies at 24.
  // The shift in b slants the line, so it does not run along loop edges parallel to a.
  Q[a] += 2 * (hi - lo);
  Q[b] += 3.141592653589793;
  Points<double> store;
  store.AddNewPoint(P, 2);
  store.AddNewPoint(Q, 2);
  Cur* line = loop.CloneEmpty(store);
  line->AddLineSeg(0, 1, 1);
  bool inside = false;
  {
    Container<Index> links;
    loop.CutCurveBB(links, *line, axis, tol);
    const CutSegment<double>* cs = line->cut.object->cutSegs.items[0];
    inside = cs && cs->cuts.count % 2 == 1;
    // Clears all cuts on the loop, also those recorded before the call, and does so while links
    // still exists, since cuts can refer to its entries.
    loop.ResetCutLists();
    delete line;
  }
  return inside;
}
