// A filled stair path into geometry: steps and heights, step faces, side rails and beams.

#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/OffsetSegCS.h"
#include "geometry/surfaces/FSurf.h"
#include "tools/stairs/RailingObj.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StepsOpt.h"

namespace stair_build_detail {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

// A missing or differently typed value reads as 0, which for the offset means that the rail is not
// moved sideways.
double RailDbl(const RailingOpt& r, int tag) {
  Tag* t = r.TagAt(tag);
  Cell* v = t ? t->value.object : nullptr;
  return v && IsKindOfKey(v->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(v)->value : 0.0;
}

// Compares axis by axis rather than by distance, and a difference of exactly tol already counts as
// a gap.
bool Differs(const V3& a, const V3& b, double tol) {
  return std::fabs(a.x - b.x) >= tol || std::fabs(a.y - b.y) >= tol || std::fabs(a.z - b.z) >= tol;
}

// Appends the pieces to cur, bridging each gap of tol or more by a line.
void JoinInto(Cur& cur, Container<Seg>& pieces, int from, int to, double tol) {
  // Moves the pieces from index from up to, but not including, to. Their slots are set to null
  // because cur owns them afterwards and the container would otherwise free them again.
  for (int k = from; k < to; ++k) {
    Seg* s = pieces.items[k];
    pieces.items[k] = nullptr;
    if (cur.segs.count > 0 && Differs(cur.segs.items[cur.segs.count - 1]->EndCP(), s->StartCP(), tol))
      cur.segs.AddOwned(new NurbsSegment<double>(cur.segs.items[cur.segs.count - 1]->EndCP(), s->StartCP()), 8);
    cur.segs.AddOwned(s, 8);
  }
}

// The beams' points run by run: a run ends at a landing and at the last step.
struct BeamRun {
  // One point list per beam, filled in step so that the lists stay equally long.
  std::vector<std::vector<V3>> beams;
  bool fromFirstStep = false;
};

}  // namespace stair_build_detail

// The order is fixed by what each stage reads: the number of steps settles the step height or the
// total height, the faces need that height, and the rails and beams need both steps and height.
void Stair::BuildStair(bool fromHeight, Tag& height, e_Orient orient, const RailingOpt& railing, double tol) {
  StepsOpt* opt = Steps();
  if (!opt || !frame.object || tol > opt->Dbl(StepsOpt::TAG_STEP_DEPTH)) return;
  Cell* hv = height.value.object;
  DblCell* heightCell = hv && IsKindOfKey(hv->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(hv) : nullptr;
  const double heightValue = heightCell ? heightCell->value : 0.0;
  // Typed sizes that no scene holds are refused before any step is made.
  for (double v : {heightValue, opt->Dbl(StepsOpt::TAG_STEP_HEIGHT), opt->Dbl(StepsOpt::TAG_STEP_DEPTH),
                   opt->Dbl(StepsOpt::TAG_STEP_OFFSET), opt->Dbl(StepsOpt::TAG_THICKNESS)})
    if (!FitsBuildCoord(v)) return;
  AllocCurveSteps(heightValue, tol);

  // A two-dimensional tool gets only the plan curves; the return leaves both height values
  // untouched and makes no faces, rails or beams.
  if (IsTool2d(*opt)) {
    for (int i = 0; i < steps.count; ++i) steps.items[i]->ExportCurs2D(curs);
    curs.Join(tol);
    return;
  }

  if (steps.count > 0) {
    // A total height of 3 over 15 steps gives a step height of 0.2. Without fromHeight, or with a
    // total of 0, it goes the other way: 15 steps of 0.2 set the total to 3. Landings count as
    // steps here.
    if (fromHeight && heightValue != 0) {
      if (DistCell* stepHeight = opt->StepHeightDirtSynap()) stepHeight->value = heightValue / steps.count;
    } else if (heightCell) {
      heightCell->value = steps.count * opt->Dbl(StepsOpt::TAG_STEP_HEIGHT);
      height.Dirty();
    }
  }
  // The sign is dropped because the frame already lies at the lower level: a descending stair is
  // built upwards like a rising one.
  const double h = std::fabs(opt->Dbl(StepsOpt::TAG_STEP_HEIGHT));
  Step::ExtrudeToPolys(polys, steps, *opt, *frame.object, h, orient, tol);

  if (opt->EnumValue(StepsOpt::TAG_RAIL) != 0) {
    if (opt->Int(StepsOpt::TAG_RIGHT_RAIL) != 0) BuildRail(1, railing, tol);
    if (opt->Int(StepsOpt::TAG_LEFT_RAIL) != 0) BuildRail(0, railing, tol);
  }
  BuildBeam(tol);
}

// Collects the plan curves of one side of all steps, offsets them, and then lifts each to its
// step. Kind 2 ends as surfaces; the other kinds leave a curve, and kind 3 adds a railing built
// along it.
void Stair::BuildRail(e_LRC side, const RailingOpt& railing, double tol) {
  using namespace stair_build_detail;
  StepsOpt* opt = Steps();
  if (!opt || !frame.object || (side != 0 && side != 1)) return;
  const int kind = opt->EnumValue(StepsOpt::TAG_RAIL);
  const double h = std::fabs(opt->Dbl(StepsOpt::TAG_STEP_HEIGHT));
  const double high = RailDbl(railing, RailingOpt::TAG_HIGH), low = RailDbl(railing, RailingOpt::TAG_LOW);
  const double offset = RailDbl(railing, RailingOpt::TAG_OFFSET);
  const V3 K = frame.object->K;

  // 1. The side pieces, each knowing its step.
  Container<Seg> path;
  for (int j = 0; j < steps.count; ++j) {
    Container<Seg>& list = side == 1 ? steps.items[j]->right : steps.items[j]->left;
    for (int k = 0; k < list.count; ++k) {
      Seg* s = list.items[k];
      if (!s || s->Count() == 0) continue;
      // The step index is written before cloning, so that a piece can still be traced to its step
      // after the offset, which may change the number of pieces.
      s->segId = j;
      path.AddOwned(s->CloneNewPnt(), 8);
    }
  }
  // 2. Offset sideways.
  if (offset != 0 && kind != 3 && kind != 4 && path.count > 0) {
    Container<Seg> moved;
    OffsetSegCS<double>::Offset(moved, path, NOffsetParam<double>(offset, 0.0, side == 1 ? 0 : 1, 0), false,
                                frame.object, tol);
    path.Reset();
    for (int k = 0; k < moved.count; ++k) {
      path.AddOwned(moved.items[k]->CloneNewPnt(), 8);
    }
  }
  if (path.count == 0) return;

  // 3. Lifted per step; a piece without a step rises as the piece before it, the first as step 0.
  const double base = kind == 1 || kind == 2 ? high : 0.0;
  int step = 0;
  for (int k = 0; k < path.count; ++k) {
    Seg* s = path.items[k];
    if (s->segId >= 0 && s->segId < steps.count) step = s->segId;
    const bool landing = steps.items[step]->platform;
    // With h 0.2 and base 0.9, step 0 rises from 1.1 to 1.3 and step 1 goes on from 1.3 to 1.5. A
    // landing at step 2 stays level at 1.5, and step 3 starts at 1.7; that jump of one step is
    // bridged later by JoinInto.
    const double a = (step + 1) * h + base, b = landing ? a : (step + 2) * h + base;
    path.items[k] = Step::CloneSheared(*s, K, a, b);
    path.items[k]->segId = step;
    delete s;
  }

  if (kind == 2) {
    // 5. Curves split at gaps, hung down to the lower edge.
    Curs rails;
    int start = 0;
    // The loop runs one past the last piece so that the final run is closed too. Only pieces
    // before k are handed over, so the next comparison still finds path.items[k].
    for (int k = 1; k <= path.count; ++k) {
      if (k < path.count && !Differs(path.items[k - 1]->EndCP(), path.items[k]->StartCP(), tol)) continue;
      Cur& c = rails.AddEmptyCurM(4);
      JoinInto(c, path, start, k, tol);
      Seg::RefreshNewPnt(*rails.points, c.segs, false);
      c.closed = false;
      start = k;
    }
    // Marks where this rail's surfaces begin, so that the flip for the right side leaves the
    // surfaces already in the stair alone.
    const int first = polys.surfs.count;
    // The curves lie at the upper edge, so the extrusion points down: high 0.9 and low 0.1 give
    // -0.8 along K.
    ExtrudeOpenCurs_Nurbs(rails, K * (low - high));
    if (side == 1)
      for (int k = first; k < polys.surfs.count; ++k) polys.surfs.items[k]->FlipSurf();
    return;
  }
  // 4. One curve with bridges; the left rail runs backwards.
  auto* cur = new Cur(*curs.points);
  JoinInto(*cur, path, 0, path.count, tol);
  Seg::RefreshNewPnt(*curs.points, cur->segs, false);
  cur->closed = false;
  if (!cur->IsValid()) {
    delete cur;
    return;
  }
  if (side == 0) cur->Reverse();
  curs.curves.AddOwned(cur, 4);
  if (kind != 3) return;
  // 6. A preset railing along this rail: its surfaces and its curves join the stair's.
  Container<RailChain> groups;
  auto* group = new RailChain();
  groups.AddOwned(group, 1);
  // The railing gets clones, because cur now belongs to the stair's curves.
  for (int k = 0; k < cur->segs.count; ++k)
    if (cur->segs.items[k]) group->AddOwned(cur->segs.items[k]->Clone(), cur->segs.count);
  RailingObj preset(*store);
  preset.AllocRailing(groups, railing, *frame.object, tol);
  polys.AddPolysNurbsUV(preset.polys, false, true, false);
  curs.AddCurs(*curs.points, preset.curs);
}

// Gathers one point per beam under each tread and, at a landing or the last step, turns the
// gathered points into polylines (kind 1) or upright faces reaching down to the base plane.
void Stair::BuildBeam(double tol) {
  using namespace stair_build_detail;
  StepsOpt* opt = Steps();
  if (!opt || !frame.object) return;
  const int kind = opt->EnumValue(StepsOpt::TAG_BEAM);
  const int n = opt->Int(StepsOpt::TAG_BEAM_COUNT);
  if (kind == 0 || opt->EnumValue(StepsOpt::TAG_TYPE) != StepsOpt::TYPE_STEPS || n < 1) return;
  // A count typed past the bound refuses the stair, as every count past the budget does.
  if (n > MAX_BEAMS) {
    NoteBuildRefusal(e_BuildRefusal::Budget);
    return;
  }
  const double o = opt->Dbl(StepsOpt::TAG_BEAM_OFFSET), thickness = opt->Dbl(StepsOpt::TAG_THICKNESS);
  const double h = std::fabs(opt->Dbl(StepsOpt::TAG_STEP_HEIGHT));
  const CSys<double>& cs = *frame.object;
  const V3 K = cs.K;

  BeamRun run;
  run.beams.resize(size_t(n));
  run.fromFirstStep = true;
  for (int i = 0; i < steps.count; ++i) {
    Step& st = *steps.items[i];
    if (!st.platform) {
      // The underside of the tread: with h 0.2 and thickness 0.05 the first step gives 0.15 and
      // the second 0.35.
      const V3 lift = K * ((i + 1) * h - thickness);
      Seg* e = st.backExt.object ? st.backExt.object : st.back.object;
      if (e && e->Count() > 0) {
        if (!e->IsLength()) e->AllocLength(tol);
        const double L = e->CalcLength(), W = o != 0 ? L + 2 * o : L;
        for (int b = 0; b < n; ++b) {
          // Spreads the beams over the edge widened by o at both ends. With L 1, o -0.1 and three
          // beams, W is 0.8 and s is 0.1, 0.5 and 0.9; a single beam lands at L / 2 whatever o is.
          const double s = (n == 1 ? W / 2 : b * W / (n - 1)) - o;
          V3 p, d;
          // A positive offset puts the outer beams beyond the edge, where the curve has no points,
          // so it is continued straight along its end tangent.
          if (s < 0) {
            e->CalcTan(d, e->StartT());
            p = e->StartCP() + d * s;
          } else if (s > L) {
            e->CalcTan(d, e->EndT());
            p = e->EndCP() + d * (s - L);
          } else {
            e->CalcPnt(p, e->CalcLengthT(s));
          }
          run.beams[size_t(b)].push_back(p + lift);
        }
      } else {
        // Without a back edge the beams run together at the end of the side curve.
        const Container<Seg>& side = st.left.count > 0 ? st.left : st.right;
        const Seg* last = side.count > 0 ? side.items[side.count - 1] : nullptr;
        if (last && last->Count() > 0)
          for (auto& beam : run.beams) beam.push_back(last->EndCP() + lift);
      }
    }
    if (!st.platform && i != steps.count - 1) continue;
    // Close the run off.
    for (auto& pts : run.beams) {
      if (pts.size() > 1 && thickness < h) {
        V3 d = pts[1] - pts[0];
        d = d * (1 / d.Length());
        // The piece added in front should follow the bend of the stair, so the first direction is
        // turned back by the angle between the first two segments. If they head 30 and then 40
        // degrees in plan, the added piece heads about 20.
        if (pts.size() > 2) {
          V3 u = pts[1] - pts[2], w = pts[0] - pts[1];
          u = u * (1 / u.Length());
          w = w * (1 / w.Length());
          // Rounding can push the product of two unit vectors slightly past 1, where acos has no
          // value; hence the clamp.
          const double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, u.Dot(w))));
          const V3 p0 = pts[0] - cs.O, p1 = pts[1] - cs.O, p2 = pts[2] - cs.O;
          const bool acw = V3::CrossRight(p1 - p0, p2 - p1).Dot(K) > 0;
          const double turn = acw ? -angle : angle;
          // d turned about K.
          d = d * std::cos(turn) + V3::CrossRight(K, d) * std::sin(turn) + K * (K.Dot(d) * (1 - std::cos(turn)));
        }
        const double c = d.Dot(K);
        if (c > 0) {
          // Going back h / c along d drops exactly one step height. From 0.15 with h 0.2 that is
          // -0.05, and the first run is then slid along d until it ends on the base plane at 0.
          V3 q = pts[0] - d * (h / c);
          if (run.fromFirstStep) q = q - d * ((q - cs.O).Dot(K) / c);
          pts.insert(pts.begin(), q);
          // The last point belongs to the step below the landing, so one more step height is
          // needed to reach the landing's underside.
          if (st.platform) pts.push_back(pts.back() + d * (h / c));
        }
      }
      if (pts.size() > 1) {
        if (kind == 1) {
          VectorArray<V3, double> line;
          for (const V3& p : pts) line.Add(p, int(pts.size()));
          curs.AddPolyLine(line, false, -1, 4);
        } else {
          // Neighbouring faces share their two common points through these indices; -1 means that
          // there is no previous face to share with.
          int prevGround = -1, prevTop = -1;
          for (size_t k = 0; k + 1 < pts.size(); ++k) {
            const V3 top0 = pts[k], top1 = pts[k + 1];
            const double z0 = (top0 - cs.O).Dot(K), z1 = (top1 - cs.O).Dot(K);
            // A quad while the near end stands up, a triangle while only the far end does.
            const bool quad = z0 > tol, tri = !quad && z1 > tol;
            // A piece that does not rise above the base plane gives no face, and the next one must
            // start with new points.
            if (!quad && !tri) {
              prevGround = prevTop = -1;
              continue;
            }
            // The ground point is the top point dropped by its height along K. A triangle has no
            // upper point at its near end, so t0 stays -1 and is left out of the polygon.
            const int g0 = prevGround >= 0 ? prevGround : polys.pnts.AddNewPoint(top0 - K * z0, 64);
            const int t0 = quad ? (prevTop >= 0 ? prevTop : polys.pnts.AddNewPoint(top0, 64)) : -1;
            const int g1 = polys.pnts.AddNewPoint(top1 - K * z1, 64), t1 = polys.pnts.AddNewPoint(top1, 64);
            DynamicArray<int> ids;
            for (int id : {g0, g1, t1, t0})
              if (id >= 0) ids.Add(id, 4);
            prevGround = g1, prevTop = t1;
            auto* f = new FSurf(polys.pnts);
            f->AllocPolygon(ids);
            V3 along = top1 - top0;
            along = along * (1 / along.Length());
            f->AlignSurf(V3::CrossRight(K, along));
            polys.surfs.AddOwned(f, 8);
          }
        }
      }
      pts.clear();
    }
    // Reached only when a run is closed, so the whole first run counts as starting on the ground;
    // later runs begin at a landing and keep their full step of extension.
    run.fromFirstStep = false;
  }
}

void Stair::FreezeSurfaces(int divisions) {
  for (int s = 0; s < polys.surfs.count; ++s)
    if (polys.surfs.items[s]) polys.surfs.items[s]->ReAllocEdgSeg();
  // The topology is emptied and rebuilt from the refreshed edges before the conversion, and the
  // NURBS data goes last because SurfToPolys still works from it.
  polys.topoSurf.Reset();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();
  polys.SurfToPolys(divisions);
  polys.ResetNurbs();
}

void Stair::ReduceAsAsked(double angle) {
  // Without steps options nothing is merged, as if "Reduce" were off.
  const StepsOpt* opt = Steps();
  if (opt && opt->Int(StepsOpt::TAG_REDUCE) != 0) polys.ReducePolysUV(true, true, angle);
}
