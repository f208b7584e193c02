// Curve set cutting: which curve pairs are cut and in which plane, the cut lists listed and
// cleared, and the division, trim and extend built on them.

#include <cmath>

#include "geometry/Remap.h"
#include "geometry/curves/Curs.h"

// Finds where curves of the set cross and builds division, trim and extend on the result. The
// cutting methods leave their finds in the cut lists of the curves involved; a later division
// reads those lists and writes the pieces to a destination set. The lists outlive the call that
// filled them, so the methods that divide reset them when they are done. Crossings are sought
// along a main axis, which CalcCSAxis picks from the plane's normal.
e_PAxis Curs::CalcCSAxis(CSys<double> const& cs) {
  const double x = std::fabs(cs.K.x), y = std::fabs(cs.K.y), z = std::fabs(cs.K.z);
  // The largest component of K wins, whatever its sign: (0.2, -0.9, 0.3) gives 1. On a tie the
  // later axis is taken, so (1, 1, 0) also gives 1.
  if (x > y) return x > z ? 0 : 2;
  return y > z ? 1 : 2;
}

// Starting k at j visits each pair once and includes the curve against itself. The result is the
// number of curves, not of cuts.
int Curs::CutCurs(Container<Index>& cuts, double tol, e_PAxis axis) {
  for (int j = 0; j < curves.count; ++j)
    for (int k = j; k < curves.count; ++k) C(j).CutCurveBB(cuts, C(k), axis, tol);
  return curves.count;
}

void Curs::CutCursCurs(Container<Index>& cuts, Curs& other, double tol, e_PAxis axis) {
  for (int j = 0; j < other.curves.count; ++j)
    for (int k = 0; k < curves.count; ++k) other.C(j).CutCurveBB(cuts, C(k), axis, tol);
}

// False means that cur itself is off the plane. Curves of the set that are off it are passed over,
// and true does not promise that a cut was found.
bool Curs::CutCurveCursUCS(Container<Index>& cuts, Cur& cur, CSys<double>& cs, double tol) {
  if (!cur.IsCurveOnCS(cs, tol)) return false;
  const e_PAxis axis = CalcCSAxis(cs);
  for (int k = 0; k < curves.count; ++k)
    if (C(k).IsCurveOnCS(cs, tol)) cur.CutCurveBB(cuts, C(k), axis, tol);
  return true;
}

void Curs::CutSubdivide(int n) {
  DynamicArray<double> params;
  for (int i = 0; i < curves.count; ++i) {
    Cur& c = C(i);
    for (int j = 0; j < c.segs.count; ++j) {
      // The parameters belong to one segment, so the list is emptied before the next one.
      params.Reset();
      c.segs.items[j]->CalculateSegLengthSubDivT(params, n);
      for (int k = 0; k < params.count; ++k) c.AddCutThreshold(params.items[k], j, 1e-10);
    }
  }
}

void Curs::ResetCuts() {
  for (int i = 0; i < curves.count; ++i) C(i).ResetCutLists();
}

void Curs::ExportCutPoints(VectorArray<Vec3<double>, double>& positions, Container<CurPick<double>>* picks) {
  for (int j = 0; j < curves.count; ++j) C(j).ExportCutPoints(positions, j, picks);
}

// A cut list may exist without holding a cut, and its segment entries may be null, so only an
// entry with a cut counts.
bool Curs::IsCurCut(int i) const {
  const CutCurve<double>* cc = C(i).cut.object;
  if (!cc) return false;
  for (int j = 0; j < cc->cutSegs.count; ++j)
    if (cc->cutSegs.items[j] && cc->cutSegs.items[j]->cuts.count > 0) return true;
  return false;
}

void Curs::ExportCutsCurI(DynamicArray<int>& out) const {
  if (!out.ReAllocMem(curves.count)) return;
  for (int i = 0; i < curves.count; ++i)
    if (IsCurCut(i)) out.Add(i, curves.count);
}

void Curs::ExportUnCutsCurI(DynamicArray<int>& out) const {
  if (!out.ReAllocMem(curves.count)) return;
  for (int i = 0; i < curves.count; ++i)
    if (!IsCurCut(i)) out.Add(i, curves.count);
}

// With onlyCut, curves without cuts are left out of dest; otherwise they go over too. The lists of
// all curves are cleared afterwards.
void Curs::DivideCutCurs(Curs& dest, bool onlyCut, f_CutCurFlag flag, double tol) {
  Remap<double> remap(*dest.points, *points, 0);
  for (int i = 0; i < curves.count; ++i)
    if (!onlyCut || IsCurCut(i)) C(i).DivideFromCuts(remap, dest.curves, flag, tol);
  ResetCuts();
}

void Curs::Trim(Curs& dest, CurPick<double> const& pick, e_PAxis axis, double tol) {
  const int p = pick.item;
  if (p < 0 || p >= curves.count) return;
  Cur& picked = C(p);
  // Numbers the segments before the division, so that each piece can be traced back to the picked
  // segment by its segId.
  picked.SetSegId123(0);
  Container<Index> cuts;
  // The picked curve is among these curves, so its crossings with itself bound the trimmed part
  // too.
  for (int j = 0; j < curves.count; ++j) C(j).CutCurveBB(cuts, picked, axis, tol);
  // Curves already in dest lie before this index and are not candidates for removal.
  const int first = dest.curves.count;
  {
    Remap<double> remap(*dest.points, *points, 0);
    picked.DivideFromCuts(remap, dest.curves, kCutCurNewAtCut, tol);
  }
  const double t = pick.edgT;
  const BaseSegment<double>* src = pick.edg >= 0 && pick.edg < picked.segs.count ? picked.segs.items[pick.edg] : nullptr;
  DynamicArray<int> drop;
  for (int i = first; i < dest.curves.count && src; ++i) {
    const Cur& c = dest.C(i);
    for (int j = 0; j < c.segs.count; ++j) {
      const BaseSegment<double>& s = *c.segs.items[j];
      if (s.segId != pick.edg) continue;
      double t0 = s.StartT(), t1 = s.EndT();
      if (src->SegType() == kSegLine) {
        // A cut line runs 0 to 1 again: read its interval off the source line.
        const Vec3<double> a = src->StartCP(), d = src->EndCP() - a;
        // Projecting on the source line gives the fraction: on a line from x = 0 to 10, a piece
        // from 4 to 10 gets 0.4 to 1, and a pick at 0.7 removes it.
        const double dd = d.Dot(d);
        if (dd > 0) {
          t0 = (c.StorePos(*s.PC(0)) - a).Dot(d) / dd;
          t1 = (c.StorePos(*s.PC(s.Count() - 1)) - a).Dot(d) / dd;
        }
      }
      if (std::fmin(t0, t1) <= t && t <= std::fmax(t0, t1)) drop.Add(i, 2);
      break;
    }
  }
  if (drop.count > 0) dest.curves.Delete(drop);
  dest.Join(tol);
  // The other curves received cuts as well when they were crossed with the picked one.
  ResetCuts();
}

bool Curs::Extend(Curs& dest, bool moveEnd, CurPick<double> const& pick, CSys<double> const& cs, double tol) {
  if (!pick.IsCurPick()) return false;
  const BaseSegment<double>* s = PickedSeg(pick);
  if (!s) return false;
  BBox<double> box;
  CalcBox(box);
  // The box diagonal is the longest distance within the set, so a ray of this length from a picked
  // end reaches whatever it can cross.
  const double L = (box.max - box.min).Length();
  const bool atStart = IsSegStartPick(pick);
  if (!atStart && !IsSegEndPick(pick)) return false;
  BRay<double> ray;
  s->CalcTan(ray, atStart ? s->StartT() : s->EndT());
  const double len = ray.dir.Length();
  if (!(len > 0) || !std::isfinite(L)) return false;
  // At a start the tangent points into the curve and is turned round to lead away from it.
  const Vec3<double> d = ray.dir * ((atStart ? -1.0 : 1.0) / len);
  Curs line;
  if (line.AddLine(ray.origin, ray.origin + d * L, C(pick.item).sketchColor, 1) < 0) return false;
  Container<Index> cuts;
  const e_PAxis axis = CalcCSAxis(cs);
  for (int j = 0; j < curves.count; ++j) line.C(0).CutCurveBB(cuts, C(j), axis, tol);
  ResetCuts();
  Curs pieces;
  // An uncrossed line yields no pieces here, and the count test below then reports failure.
  line.DivideCutCurs(pieces, true, kCutCurNewAtCut, tol);
  const int n = pieces.curves.count;
  if (n < 2) return false;
  if (!moveEnd) {
    Remap<double> remap(*dest.points, *pieces.points, 0);
    // The last piece is the overshoot past the final crossing, so the one before it is taken: with
    // two pieces, that is the stretch from the picked end to the crossing.
    dest.AddCurEx(remap, pieces.C(n - 2), 1);
    return true;
  }
  int copy;
  {
    Remap<double> remap(*dest.points, *points, 0);
    copy = dest.AddCurEx(remap, C(pick.item), 1);
  }
  Cur& c = dest.C(copy);
  BaseSegment<double>& es = *c.segs.items[atStart ? 0 : c.segs.count - 1];
  PRef<double>& F = *es.PM(atStart ? 0 : es.Count() - 1);
  if (F.pntId < 0) return false;
  const Vec3<double> f = dest.points->Pos(F.pntId);
  for (int k = 0; k + 1 < n; ++k) {
    const Cur& q = pieces.C(k);
    const Vec3<double> a = q.StartPos(), b = q.EndPos();
    // Pieces of no length are skipped; the first real piece that starts at the old end supplies
    // the new position.
    if (IsNearAxes(a, b, tol)) continue;
    if (!IsNearAxes(a, f, tol)) continue;
    // The shared point itself is moved, so the positions held by the segments have to be refreshed
    // afterwards.
    dest.points->pnts.items[F.pntId].pos = b;
    F.state = 3;
    dest.RefreshP();
    return true;
  }
  return false;
}
