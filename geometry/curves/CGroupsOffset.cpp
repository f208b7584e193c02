// Offsetting whole curve groups: each group's open curve, outline and inner loops go to the side
// their turning sense and the offset mode call for.

#include <cmath>

#include "geometry/Remap.h"
#include "geometry/curves/CGroups.h"

namespace {

// An id outside the array reads as 0, so a segment without an entry counts as not offset.
double DistOf(const DynamicArray<double>& dists, int id) { return id >= 0 && id < dists.count ? dists.items[id] : 0.0; }

// A per-curve copy of the distances: 0 keeps positive, 1 negative entries only, 2 magnitudes.
void CopyDists(DynamicArray<double>& out, const DynamicArray<double>& in, int keep) {
  out.Reset();
  if (!out.ReAllocMem(in.count)) return;
  for (int i = 0; i < in.count; ++i) {
    const double d = in.items[i];
    // Entries that are filtered out become 0 instead of being dropped, because the index is the
    // segment id. For {2, -3}, keep 0 gives {2, 0}, keep 1 gives {0, -3} and keep 2 gives {2, 3}.
    out.Add(keep == 2 ? std::fabs(d) : keep == 0 ? (d < 0 ? 0 : d) : (d > 0 ? 0 : d), in.count);
  }
}

Vec3<double> SegPnt(const Cur& c, bool atEnd) {
  const BaseSegment<double>& s = *c.segs.items[atEnd ? c.segs.count - 1 : 0];
  Vec3<double> p;
  s.CalcPnt(p, atEnd ? s.EndT() : s.StartT());
  return p;
}

}  // namespace

void CGroups::AllocOffset(DynamicArray<double>& dists, e_PAxis axis, double tol) {
  // The ids must be given out first: the explode step looks up each segment's distance by its id.
  curs->SetUniqueSegID(segCurve);
  if (axis == 6 || axis == 7) axis = curs->CheckAxis();
  Container<Cur> exploded;
  for (int i = 0; i < curs->curves.count; ++i) curs->C(i).OffsetCurExplode(*curs->points, exploded, dists, segCurve);
  for (int i = 0; i < exploded.count; ++i) exploded.items[i]->RefreshBox();
  AllocGroups(exploded, axis, tol);
}

bool CGroups::MassOffset(Curs& out, DynamicArray<int>* offsetCurves, OffsetMode mode, bool bridge,
                         DynamicArray<double>& dists, double approxTol, double tol) {
  DynamicArray<double> d;
  for (int g = 0; g < groups.count; ++g) {
    CurGroup& grp = *groups.items[g];
    if (grp.axis < 0 || grp.axis > 5) continue;
    CSys<double> cs;
    cs.AllocPAxisLeft(grp.axis);
    auto offset = [&](Cur& c, DynamicArray<double>& ds, e_Orient side) {
      return c.OffsetCurve(out.curves, *out.points, 0, &ds, side, cs, approxTol, tol);
    };
    // An open group is offset through its first open curve alone, and its outline and inner loops
    // are skipped. Mode 0 passes the signed distances and picks the side from the turning sense;
    // mode 1 offsets by magnitude to both sides.
    if (grp.open.curves.count > 0) {
      Cur& c = grp.open.C(0);
      const int acw = c.CalculateCurveACWOrient(cs);
      if (mode == 0) {
        offset(c, dists, acw != 1 ? 1 : 0);
      } else if (mode == 1) {
        CopyDists(d, dists, 2);
        // The count before each call is the index of the first curve that call adds; the bridge
        // lines use it to join start to start and end to end.
        const int c1 = out.curves.count;
        const int r1 = offset(c, d, 1);
        const int c2 = out.curves.count;
        const int r2 = offset(c, d, 0);
        if (r1 != 0 && r2 != 0 && bridge) {
          out.AddLine(SegPnt(out.C(c1), false), SegPnt(out.C(c2), false), c.sketchColor, 2);
          out.AddLine(SegPnt(out.C(c1), true), SegPnt(out.C(c2), true), c.sketchColor, 2);
        }
      }
      continue;
    }
    if (mode != 0 && mode != 1) continue;
    for (int i = 0; i < grp.outline.curves.count; ++i) {
      Cur& c = grp.outline.C(i);
      const int acw = c.CalculateCurveACWOrient(cs);
      // In mode 0 the sign sorts the work: positive distances move the outline, negative ones the
      // inner loops. In mode 1 both move by magnitude, the outline to side 0 and the inner loops
      // to side 1.
      CopyDists(d, dists, mode == 0 ? 0 : 2);
      offset(c, d, mode == 0 ? (acw != 1 ? 1 : 0) : 0);
    }
    for (int i = 0; i < grp.inlines.curves.count; ++i) {
      Cur& c = grp.inlines.C(i);
      const int acw = c.CalculateCurveACWOrient(cs);
      CopyDists(d, dists, mode == 0 ? 1 : 2);
      offset(c, d, mode == 0 ? (acw != 1 ? 1 : 0) : 1);
    }
  }
  if (offsetCurves && mode == 1) {
    Remap<double> remap(*out.points, *curs->points, 0);
    for (int j = 0; j < curs->curves.count; ++j) {
      const Cur& c = curs->C(j);
      bool any = false;
      for (int k = 0; k < c.segs.count && !any; ++k) any = DistOf(dists, c.segs.items[k]->segId) != 0;
      if (!any) continue;
      offsetCurves->Add(j, curs->curves.count);
      for (int k = 0; k < c.segs.count; ++k) {
        const double dk = DistOf(dists, c.segs.items[k]->segId);
        // Segments whose distance is within tol go to out as one curve each; the remap then
        // carries their point ids from the set's store to that of out.
        if (dk < -tol || dk > tol) continue;
        const int nc = out.AddEmptyCur(c.sketchColor, c.elemIndex, c.segs.count);
        out.C(nc).AddExCurSeg(c, k, c.segs.count);
        out.C(nc).RemapPntLegacy(remap);
      }
    }
  }
  return true;
}
