// Corner operations of a curve set: rounding, chamfering or smoothing the corners between the
// segments of whole curves, the fillet between two picked ends and a cubic blend between them.

#include <cmath>
#include <limits>
#include <vector>

#include "cells/EnumCells.h"
#include "geometry/Remap.h"
#include "geometry/curves/Curs.h"
#include "math/PlanarAxisFnc.h"

namespace {

// Replaces corners of curves with an arc, a chord or a quadratic curve, and builds fillets and
// blends between two picked ends. RoundCorn takes one curve at a time: it records two cuts per
// corner in the curve's cut lists, collects the corner curves in a scratch set, divides the curve,
// leaves out the pieces that hold the old corners and joins the rest into dest. The cut lists have
// to be initialised before the corners are visited and reset once the curve is divided. Fillet and
// Blend add new curves to dest and leave the picked curves uncut.
bool IsFinite(const Vec3<double>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A zero vector comes back as zero instead of being divided by its length, so no NaN arises here.
Vec3<double> CornerUnit(const Vec3<double>& v) {
  const double l = v.Length();
  return l > 0 ? v * (1.0 / l) : Vec3<double>(0, 0, 0);
}

// The leg distance of a corner of interior angle g; NaN for a mode without one.
double LegDist(int mode, double r, double g) {
  // With g = 90 degrees and r = 10, mode 0 gives 10 / tan 45 = 10, the tangent length of a circle
  // of radius 10. Mode 1 gives 10 / (2 sin 45) = 7.07, which makes the chord itself 10 long. Mode
  // 2 takes r as the leg.
  switch (mode) {
    case 0: return r / std::tan(g / 2);
    case 1: return r / (2 * std::sin(g / 2));
    case 2: return r;
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

// The middle point m is the sharp corner, or the crossing of the end tangents for curved segments;
// the straight chord ignores it.
void AddCornerCurve(Curs& tmp, int mode, const Vec3<double>& a, const Vec3<double>& m, const Vec3<double>& b,
                    int colour, int grow) {
  if (mode == 0) {
    tmp.AddArc(a, m, b, colour, grow);
  } else if (mode == 1) {
    tmp.AddLine(a, b, colour, grow);
  } else {
    VectorArray<Vec3<double>, double> p;
    for (const Vec3<double>& q : {a, m, b}) p.Add(q, 3);
    tmp.AddNCur2(p, nullptr, 2, false, colour, grow);
  }
}

}  // namespace

// Entry l of a curve's radii belongs to the corner after segment l, and a curve without an array
// stays sharp. When rounded is given it receives the index of each curve with two or more
// segments, even if all its corners stay sharp, and single-segment curves are not copied to dest.
void Curs::RoundCorn(Curs& dest, DynamicArray<int>* rounded, Container<DynamicArray<double>>& radii,
                     ec_RoundMode const& modeCell, double tol) {
  const int mode = modeCell.value;
  int total = 0;
  for (int i = 0; i < curves.count; ++i) total += C(i).segs.count;
  const int grow = 2 * total > 0 ? 2 * total : 1;
  Remap<double> whole(*dest.points, *points, 0);
  std::vector<int> cornerIds;
  for (int i = 0; i < curves.count; ++i) {
    Cur& c = C(i);
    const int n = c.segs.count;
    // One segment has no corner between segments.
    if (n < 2) {
      if (!rounded && n > 0) dest.AddCurEx(whole, c, 1);
      continue;
    }
    if (rounded) rounded->Add(i, curves.count);
    c.IniCutCur();
    Curs tmp;
    cornerIds.clear();
    // A closed curve has one more corner, where the last segment meets the first: four segments
    // give four corners closed, three open.
    const int corners = c.closed ? n : n - 1;
    const DynamicArray<double>* rs = i < radii.count ? radii.items[i] : nullptr;
    for (int l = 0; l < corners; ++l) {
      // Entries past the array are corners without a radius: they stay sharp.
      if (!rs || l >= rs->count) continue;
      const double r = rs->items[l];
      const int a = l, b = (l + 1) % n;
      BaseSegment<double>& sa = *c.segs.items[a];
      BaseSegment<double>& sb = *c.segs.items[b];
      const Vec3<double> V = c.StorePos(*sb.PC(0));
      // The corner's point id is kept so that the piece around it can be recognised after the
      // division.
      const int cornerId = sb.Pnt(0);
      if (sa.Count() == 2 && sb.Count() == 2) {
        const Vec3<double> A = c.StorePos(*sa.PC(0)), B = c.StorePos(*sb.PC(1));
        const double Na = (V - A).Length(), Nb = (B - V).Length();
        Vec3<double> ta, tb;
        sa.CalcTan(ta, sa.EndT());
        sb.CalcTan(tb, sb.StartT());
        // Both unit vectors point away from V, which makes g the interior angle: 180 degrees on a
        // straight run, 0 in a hairpin.
        const Vec3<double> ua = CornerUnit(ta) * -1.0, ub = CornerUnit(tb);
        const double g = ua.Angle(ub);
        // A zero leg, a hairpin or an undefined angle has no finite corner curve: keep it sharp.
        if (!(Na > 0) || !(Nb > 0) || !(g > 0)) continue;
        const double m = LegDist(mode, r, g);
        if (!std::isfinite(m)) continue;
        const Vec3<double> P1 = V + ua * m, P2 = V + ub * m;
        // The cut lies m away from the corner, as a fraction of the leg: with both legs 20 long
        // and m = 5, segment a is cut at 0.75 of its range and segment b at 0.25.
        const double tA = sa.CalcLimitT(sa.StartT() + (sa.EndT() - sa.StartT()) * (Na - m) / Na);
        const double tB = sb.CalcLimitT(sb.StartT() + (sb.EndT() - sb.StartT()) * m / Nb);
        Vec3<double> pa, pb;
        sa.CalcPnt(pa, tA);
        sb.CalcPnt(pb, tB);
        // Cuts are only recorded here, because the next corner still has to read segment b
        // undivided.
        c.cut.object->CutSegDefer(a)->AddCutThresh(SegCut<double>(pa, tA), tol);
        c.cut.object->CutSegDefer(b)->AddCutThresh(SegCut<double>(pb, tB), tol);
        cornerIds.push_back(cornerId);
        AddCornerCurve(tmp, mode, P1, V, P2, c.sketchColor, grow);
        continue;
      }
      if (mode < 0 || mode > 2) continue;
      CSys<double> cs;
      cs.AllocPol(V, c.StorePos(*sb.PC(1)), c.StorePos(*sa.PC(sa.Count() - 2)));
      const e_PAxis p = CalcCSAxis(cs);
      Curs aux;
      aux.AddEmptyCur(-1, -1, 3);
      // Copies of the two segments are offset by r towards the inside of the turn. The joint of
      // the offsets is r away from both segments and serves as the centre, in modes 1 and 2 as
      // well.
      aux.AddCurSeg(0, *this, i, a, false, 2);
      aux.AddCurSeg(0, *this, i, b, false, 2);
      Vec3<double> ta, tb;
      sa.CalcTan(ta, sa.EndT());
      sb.CalcTan(tb, sb.StartT());
      const e_Orient side = cs.CalcAcwWorld(ta, tb) == 1 ? 1 : 0;
      aux.C(0).OffsetCurve(aux.curves, *aux.points, r, nullptr, side, cs, tol, tol);
      const Cur& last = aux.C(aux.curves.count - 1);
      // Without exactly two offset segments there is no single joint to take as centre, so the
      // corner stays sharp.
      if (last.segs.count != 2) continue;
      const BaseSegment<double>& j0 = *last.segs.items[0];
      const Vec3<double> centre = last.StorePos(*j0.PC(j0.Count() - 1));
      SegCut<double> fa, fb;
      const double far = std::numeric_limits<double>::max();
      // The points of the segments nearest to the centre become the cuts; the distance limit is
      // left wide open.
      if (!sa.IteratePnt(fa, centre, far, tol) || !sb.IteratePnt(fb, centre, far, tol)) continue;
      Vec3<double> Fa, Fb, da, db, M;
      sa.CalcPnt(Fa, fa.t);
      sb.CalcPnt(Fb, fb.t);
      sa.CalcTan(da, fa.t);
      sb.CalcTan(db, fb.t);
      if (!intersectStraightLinesNormAxis<void>(M, Fa, da, Fb, db, p)) continue;
      if (!IsFinite(M) || !IsFinite(Fa) || !IsFinite(Fb)) continue;
      c.cut.object->CutSegDefer(a)->AddCutThresh(SegCut<double>(Fa, fa.t), tol);
      c.cut.object->CutSegDefer(b)->AddCutThresh(SegCut<double>(Fb, fb.t), tol);
      cornerIds.push_back(cornerId);
      AddCornerCurve(tmp, mode, Fa, M, Fb, c.sketchColor, grow);
    }
    // Every corner left sharp: nothing to divide or rejoin, the curve goes over as it is.
    if (cornerIds.empty()) {
      c.ResetCutLists();
      dest.AddCurs(*dest.points, tmp);
      dest.AddCurEx(whole, c, 1);
      continue;
    }
    // The pieces go into the same point set as the corner curves, and the map gives the id each
    // old corner received there.
    Remap<double> remap(*tmp.points, *points, 0);
    Container<Cur> pieces;
    c.DivideFromCuts(remap, pieces, kCutCurNewAtCut, tol);
    c.ResetCutLists();
    std::vector<int> cutOut;
    for (int id : cornerIds)
      if (id >= 0 && id < remap.map.count && remap.map.items[id] >= 0) cutOut.push_back(remap.map.items[id]);
    for (int q = 0; q < pieces.count; ++q) {
      Cur* piece = pieces.items[q];
      // The two cuts around a corner leave a piece of two segments, the end of a and the start of
      // b. A two-segment piece whose joint is a corner left sharp fails the id test and is kept.
      if (piece->segs.count == 2) {
        const BaseSegment<double>& s0 = *piece->segs.items[0];
        const int joint = s0.Pnt(s0.Count() - 1);
        bool corner = false;
        for (int id : cutOut) corner = corner || id == joint;
        if (corner) continue;  // the cut-out corner
      }
      piece->elemIndex = -1;
      // The slot is emptied because tmp takes over the piece; two owners would delete it twice.
      pieces.items[q] = nullptr;
      tmp.curves.AddOwned(piece, pieces.count);
    }
    tmp.Join(tol);
    dest.AddCurs(*dest.points, tmp);
  }
}

namespace {

// The picked end of a curve and the ray pointing out of it.
void PickedEnd(const Cur& c, const CurPick<double>& pick, Vec3<double>& e, Vec3<double>& d) {
  BRay<double> r;
  // The tangent at the start runs into the curve, so it is negated to point outwards; any other
  // pick counts as the curve's end.
  if (pick.edgPnt == 0 && pick.edg == 0) {
    const BaseSegment<double>& s = *c.segs.items[0];
    s.CalcTan(r, s.StartT());
    e = c.StartPos();
    d = CornerUnit(r.dir) * -1.0;
  } else {
    c.CalcEndTan(r);
    e = c.EndPos();
    d = CornerUnit(r.dir);
  }
}

}  // namespace

// Returns false, with nothing added to dest, for an invalid pick, for end rays that do not meet
// ahead of both ends, or for a leg that is not finite.
bool Curs::Fillet(Curs& dest, Vec3<double>& corner, double& tA, double& tB, CurPick<double>& pickA,
                  CurPick<double>& pickB, double radius, ec_RoundMode const& mode) {
  for (const CurPick<double>* p : {&pickA, &pickB})
    if (p->item < 0 || p->item >= curves.count || C(p->item).segs.count == 0) return false;
  const Cur& ca = C(pickA.item);
  const Cur& cb = C(pickB.item);
  Vec3<double> EA, EB, dA, dB;
  PickedEnd(ca, pickA, EA, dA);
  PickedEnd(cb, pickB, EB, dB);
  const BRay<double> ra(EA, dA), rb(EB, dB);
  const double s = ra.ProjectRayToRay(rb), t = rb.ProjectRayToRay(ra);
  const double unset = std::numeric_limits<double>::max();
  if (s == unset || t == unset || !(s >= 0) || !(t >= 0)) return false;
  // The rays may pass each other in space, so the corner is midway between their nearest points.
  corner = ((EA + dA * s) + (EB + dB * t)) * 0.5;
  const double g = (dA * -1.0).Angle(dB * -1.0);
  const double k = mode.value == 0 ? radius / std::tan(g / 2) : radius / (2 * std::sin(g / 2));
  if (!std::isfinite(k)) return false;
  const Vec3<double> P1 = corner - dA * k, P2 = corner - dB * k;
  if (mode.value == 0)
    dest.AddArc(P1, corner, P2, ca.sketchColor, 1);
  else
    dest.AddLine(P1, P2, ca.sketchColor, 1);
  // A leg shorter than the distance to the corner leaves a gap, which a line closes: with s = 8
  // and k = 5 it is 3 long.
  if (k >= 0) {
    if (k < s) dest.AddLine(P1, EA, ca.sketchColor, 1);
    if (k < t) dest.AddLine(P2, EB, cb.sketchColor, 1);
  }
  const double la = dA.Dot(dA), lb = dB.Dot(dB);
  // The signed distance from the picked end outwards: 3 in the case above, but -2 for s = 3 and k
  // = 5, where the touching point lies back along the curve.
  tA = la > 0 ? (P1 - EA).Dot(dA) / la : 0;
  tB = lb > 0 ? (P2 - EB).Dot(dB) / lb : 0;
  return true;
}

// The handles are positions, not offsets from the ends: they serve directly as the two inner
// control points.
bool Curs::Blend(Curs& dest, CurPick<double>& pickA, CurPick<double>& pickB, Vec3<double> const& handleA,
                 Vec3<double> const& handleB) {
  Vec3<double> ends[2];
  const CurPick<double>* picks[2] = {&pickA, &pickB};
  for (int q = 0; q < 2; ++q) {
    const BaseSegment<double>* s = PickedSeg(*picks[q]);
    if (!s) return false;
    const bool atEnd = picks[q]->edg != 0 || picks[q]->edgPnt != 0;
    s->CalcPnt(ends[q], atEnd ? s->EndT() : s->StartT());
  }
  VectorArray<Vec3<double>, double> p;
  for (const Vec3<double>& v : {ends[0], handleA, handleB, ends[1]}) p.Add(v, 4);
  dest.AddNCur2(p, nullptr, 3, false, C(pickA.item).sketchColor, 1);
  return true;
}
