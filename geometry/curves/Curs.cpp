/*
 * Fills a curve set from elements or other sets, moves its points and gathers listings over its
 * curves. Curves refer to points by id in one store, so copying a curve between sets also means
 * bringing its points over and rewriting the ids, by a shift, a remap or fresh points. Transforms
 * change the store first and then refresh the segments and after them the boxes, which would
 * otherwise still describe the old positions.
 */
#include "geometry/curves/Curs.h"

#include <cmath>

#include "geometry/Remap.h"
#include "mesh/Elements.h"

Curs::Curs(Curs& src) : points(&store) { AddCurs(store, src); }

Curs::Curs(Curs& src, CSys<double>& cs, double tol) : points(&store) {
  // A single remap serves all the copies, so a point shared by two kept curves need not be brought
  // over twice.
  Remap<double> remap(store, *src.points, 0);
  for (int i = 0; i < src.curves.count; ++i) {
    const Cur& c = src.C(i);
    if (!c.IsCurveOnCS(cs, tol)) continue;
    Cur* copy = static_cast<Cur*>(c.Clone(*points));
    for (int j = 0; j < copy->segs.count; ++j) copy->segs.items[j]->RemapPLegacy(remap);
    AddCur(copy, src.curves.count);
  }
}

// ---------------------------------------------------------------- filling

void Curs::Reset() {
  // The curves go before the points their ids refer to.
  curves.Reset();
  points->pnts.count = 0;
  points->topos.count = 0;
  points->uvs.count = 0;
}

void Curs::AllocCurs(Elements const& elements) {
  Reset();
  // One map for every element, so a vertex shared by several curves becomes one point.
  DynamicArray<int> map;
  if (!map.ReAlloc(elements.inPnts.count)) return;
  for (int i = 0; i < map.count; ++i) map.items[i] = -1;
  const int n = elements.inElems.count;
  for (int j = 0; j < n; ++j) {
    // Empty slots and elements with fewer than two entries give no curve, so curve indices can
    // differ from element indices; elemIndex is the link back.
    if (!elements.inElems.items[j] || elements.inElems.items[j]->count < 2) continue;
    Cur* c = nullptr;
    if (elements.IsNurbsCurve(j))
      c = elements.AcquireNCurlegacy(*points, j, map);
    else if (elements.IsNurbsCurve2(j))
      c = elements.AcquireNCur2(*points, j, map);
    if (c && AddCur(c, n) < 0) delete c;  // no room (the refusal is noted)
  }
}

int Curs::AddEmptyCur(int colour, int elemIndex, int grow) {
  Cur* c = new Cur(*points);
  c->sketchColor = colour;
  c->elemIndex = elemIndex;
  AddCur(c, grow);
  return curves.count - 1;
}

Cur& Curs::AddEmptyCurM(int grow) {
  AddCur(new Cur(*points), grow);
  return *curves.items[curves.count - 1];
}

void Curs::AddCurs(Points<double>& pts, Curs const& src) {
  if (src.curves.count == 0) return;
  // Taken before the append, because the copied ids shift by this count: with 10 points already
  // here, source id 3 becomes 13. If a curve is refused later, the appended points and the curves
  // added so far stay.
  const int n = points->Count();
  const Points<double>& from = *src.points;
  if (!pts.pnts.ReAllocMem(pts.pnts.count + from.Count())) return;
  for (int i = 0; i < from.Count(); ++i) pts.AddPoint(from.pnts.items[i], from.Count());
  for (int i = 0; i < src.curves.count; ++i) {
    Cur* c = static_cast<Cur*>(src.C(i).Clone(*points));
    if (n > 0) c->PntAddLegacy(n);
    if (AddCur(c, src.curves.count) < 0) {  // no room (the refusal is noted)
      delete c;
      return;
    }
  }
}

int Curs::AddCurEx(Points<double>& pts, Cur const& cur, int grow) {
  Cur* c = static_cast<Cur*>(cur.CloneNewPnt(*points));
  // Set before the refresh, which is passed the closed state.
  c->closed = cur.closed;
  BaseSegment<double>::RefreshNewPnt(pts, c->segs, c->closed);
  AddCur(c, grow);
  return curves.count - 1;
}

int Curs::AddCurEx(Remap<double>& remap, Cur const& cur, int grow) {
  Cur* c = static_cast<Cur*>(cur.CloneDirtyPnt(*points));
  c->RemapPntLegacy(remap);
  AddCur(c, grow);
  return curves.count - 1;
}

int Curs::AddCurSeg(int curI, int srcCurI, int segI, int grow) {
  return C(curI).AddExCurSeg(C(srcCurI), segI, grow);
}

// Appends a copy of a segment from another set. When the curve already has a valid last point, the
// copy starts on that very point and its own start position is dropped, so a segment of 4 control
// points adds 3 points to the store instead of 4.
int Curs::AddCurSeg(int curI, Curs const& src, int srcCurI, int segI, bool reverse, int grow) {
  BaseSegment<double>* s = src.C(srcCurI).segs.items[segI]->Clone();
  // Reversed before the join, so that control point 0 is the end that meets the curve.
  if (reverse) s->Reverse();
  Cur& c = C(curI);
  int from = 0;
  if (c.IsCurveLastPntValid()) {
    const BaseSegment<double>& last = *c.segs.items[c.segs.count - 1];
    s->PM(0)->pntId = last.Pnt(last.Count() - 1);
    from = 1;
  }
  const int n = s->Count();
  for (int k = from; k < n; ++k) {
    PRef<double>& r = *s->PM(k);
    // Read through the source set's store while the id still belongs to it; the next line replaces
    // it with an id of this set. A reference without a point computes its own position.
    const Vec3<double> p = r.pntId >= 0 ? src.points->Pos(r.pntId) : r.CalcCp();
    r.pntId = points->AddNewPoint(p, n);
  }
  s->RefreshP(*points);
  s->RefreshBox();
  return c.MoveSegBB(s, grow);
}

// ---------------------------------------------------------------- transforms

void Curs::TransfPointsCsToWorld(CSys<double> const& cs) {
  if (points->Count() == 0) return;
  cs.CalcPntsCsToWorld(*points);
  RefreshP();
}

void Curs::TransfPointsWorldToCs(CSys<double> const& cs) {
  if (points->Count() == 0) return;
  cs.CalcPntsWorldToCs(*points);
  RefreshP();
}

void Curs::TranfsAddCursPoints(Vec3<double> const& v) {
  if (points->Count() == 0) return;
  for (int i = 0; i < points->pnts.count; ++i) points->pnts.items[i].pos += v;
  RefreshP();
}

// Moves just the points of one curve. A point shared with another curve moves as well, but only
// this curve's segments and box are refreshed here.
void Curs::TransfCurve(CSys<double> const& cs, int curI) {
  Cur& c = C(curI);
  auto move = [&](int id) {
    if (id < 0) return;
    Vec3<double>& p = points->pnts.items[id].pos;
    // The input is a copy because the result is written over the same point.
    cs.CalcPntCsToWorld(p, Vec3<double>(p));
  };
  // A segment's last point is the next one's first: each point moves once.
  for (int j = 0; j < c.segs.count; ++j) {
    const BaseSegment<double>& s = *c.segs.items[j];
    if (s.Count() > 1)
      for (int k = 0; k + 1 < s.Count(); ++k) move(s.Pnt(k));
  }
  // In a closed curve the last point is the first one, already moved by the loop. Three two-point
  // lines thus move 3 points when closed and 3 + 1 when open.
  if (!c.closed && c.segs.count > 0) {
    const BaseSegment<double>& s = *c.segs.items[c.segs.count - 1];
    move(s.Pnt(s.Count() - 1));
  }
  for (int j = 0; j < c.segs.count; ++j) c.segs.items[j]->RefreshP(*points);
  c.RefreshBoxRecur();
}

void Curs::RefreshP() {
  for (int i = 0; i < curves.count; ++i) {
    Cur& c = C(i);
    for (int j = 0; j < c.segs.count; ++j) c.segs.items[j]->RefreshP(*points);
    c.RefreshBoxRecur();
  }
}

void Curs::RefreshNewPnt(bool closed) {
  for (int i = 0; i < curves.count; ++i) {
    Cur& c = C(i);
    c.closed = closed;
    BaseSegment<double>::RefreshNewPnt(*points, c.segs, closed);
  }
}

// ---------------------------------------------------------------- boxes, plane, ids

void Curs::CalcBox(BBox<double>& box) const {
  box.SetAccumStart();
  for (int i = 0; i < curves.count; ++i) box.AddBox(C(i).box);
}

// Gives the axis, 0 to 2 for x to z, along which the joint box is thinnest, or -1 for an empty
// set. Extents 10, 4, 0 give 2; three equal extents give 0.
int Curs::CheckAxis() const {
  if (curves.count == 0) return -1;
  BBox<double> b;
  if (C(0).box.valid)
    b = C(0).box;
  else
    b.Set2Pnt(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0));
  for (int i = 1; i < curves.count; ++i) b.AddBox(C(i).box);
  const double ex = std::fabs(b.max.x - b.min.x), ey = std::fabs(b.max.y - b.min.y),
               ez = std::fabs(b.max.z - b.min.z);
  if (ex > ey) return ey > ez ? 2 : 1;
  return ex > ez ? 2 : 0;
}

void Curs::SetId(int id) {
  if (id < 0) return;
  for (int i = 0; i < curves.count; ++i)
    for (int j = 0; j < C(i).segs.count; ++j) C(i).segs.items[j]->segId = id;
}

// Numbers the segments through the whole set and records the curve of each id. Curves of 3 and 2
// segments take ids 0 to 4, and curOfSeg becomes 0, 0, 0, 1, 1. If the array can't be sized, no id
// changes.
void Curs::SetUniqueSegID(DynamicArray<int>& curOfSeg) {
  int total = 0;
  for (int i = 0; i < curves.count; ++i) total += C(i).segs.count;
  if (!curOfSeg.ReAlloc(total)) return;
  int first = 0;
  for (int i = 0; i < curves.count; ++i) {
    C(i).SetSegId123(first);
    for (int j = 0; j < C(i).segs.count; ++j) curOfSeg.items[first + j] = i;
    first += C(i).segs.count;
  }
}

void Curs::ExportCursOnCS(Curs& dest, CSys<double> const& cs, double tol) {
  Remap<double> remap(*dest.points, *points, 0);
  for (int i = 0; i < curves.count; ++i)
    if (C(i).IsCurveOnCS(cs, tol)) dest.AddCurEx(remap, C(i), curves.count);
}

void Curs::Log(char const* text) const {
  for (int i = 0; i < curves.count; ++i) C(i).Log(text, i);
}

// Lists the start of each segment, plus the end of an open curve; a closed curve's end would
// repeat its start. An open curve of 2 segments gives positions 0 to 2, and a closed one of 3
// after it gives 3 to 5, with 1, 4 and 5 going to segStarts. That array is appended to, not reset.
void Curs::CalculateCursHndPos(VectorArray<Vec3<double>, double>& pos, DynamicArray2D<int, 1, 1>& rows,
                               DynamicArray<int>& curOf, DynamicArray<int>& segStarts) const {
  // One position per segment and one more per curve is the upper bound, used as the growth step.
  int step = curves.count;
  for (int i = 0; i < curves.count; ++i) step += C(i).segs.count;
  rows.Free();
  if (!rows.ReAllocMem(curves.count)) return;
  rows.nRows = curves.count;
  pos.Reset();
  curOf.Reset();
  auto add = [&](int k, const Vec3<double>& p) {
    // Must come before the position is added, since the count is then still the index it will get.
    rows.Add(k, pos.count, step, step);
    pos.Add(p, step);
    curOf.Add(k, step);
  };
  for (int k = 0; k < curves.count; ++k) {
    const Cur& c = C(k);
    for (int l = 0; l < c.segs.count; ++l) {
      if (l > 0) segStarts.Add(pos.count, step);
      add(k, c.StorePos(*c.segs.items[l]->PC(0)));
    }
    if (!c.closed && c.segs.count > 0) add(k, c.EndPos());
  }
}
