/*
 * Measures the wall behind a rectangular opening and fits one side of the opening's surfaces to a
 * slanted wall end. The constructor shoots six rays from the opening's plane against its K axis,
 * and WalkWallRay reduces each to front and back polygon identifiers and a distance. The polygons
 * the rays share and the rays along each jamb then give the two edge directions. BuildCorners
 * works from those directions and their flags, so a default-constructed object moves no point.
 */
#include "tools/architecture/WallDepthEdge.h"

#include <cmath>

#include "cells/TagValue.h"
#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/surfaces/Surf.h"
#include "math/BRay.h"
#include "math/Angles.h"
#include "mesh/Polys.h"
#include "mesh/cut/CVolumes.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/construction/RectToolSize.h"

namespace {

constexpr double kFaceAngleTol = 0.001;
// Single-precision 1e-5: how far inside the running limit a point still follows the jamb.
constexpr double kJambFollowTol = 9.999999747378752e-06;

// The first of the jamb rays that reaches an edge of the front polygon gives the direction.
bool CalcJambEdge(Vec3<double>& out, CVolumes const& volumes, int obj, int pol, int otherPol, CRay* const* rays) {
  for (int k = 0; k < 3; ++k)
    if (rays[k]->CalcEdgeNorm(out, volumes, obj, pol, otherPol, *rays[k])) return true;
  return false;
}

// Dot products give the parts along the axes. K points out of the wall, so negating its part makes
// the way into the wall positive: v = -K becomes (0, 0, 1).
Vec3<double> ToOpening(Vec3<double> const& v, CSys<double> const& cs) {
  return Vec3<double>(v.Dot(cs.I), v.Dot(cs.J), -v.Dot(cs.K));
}

}  // namespace

void WalkWallRay(CRay& ray, CVolumes& volumes, Vec3<double> const& k, double tol, DynamicArray<int>& fronts,
                 DynamicArray<int>& backs, DynamicArray<double>& dists) {
  ray.CutRay(volumes, tol);
  if (ray.cuts.count > 1) SortArray(ray.cuts.items, 0, ray.cuts.count - 1);
  // Only the wall the opening is drawn on counts: a front face away from the opening's plane, and
  // every face past it, belongs to another wall that the opening must not drill.
  bool onFace = false;
  for (int j = 0; j < ray.cuts.count; ++j) {
    const RayObjCut& c = ray.cuts.items[j];
    const double a = c.normal.Angle(k);
    if (a < kFaceAngleTol) {
      if (!(c.rayT < tol)) return;
      fronts.Add(c.elem, 6);
      onFace = true;
    } else if (std::fabs(a - kPi) < kFaceAngleTol) {
      // A back face met before a front face means that the ray did not start on a wall, so it
      // records nothing.
      if (!onFace) return;
      backs.Add(c.elem, 6);
      dists.Add(c.rayT, 6);
      return;
    }
  }
}

double SmallestPositive(DynamicArray<double> const& dists) {
  // 0 doubles as the mark for nothing found, which works because zero and negative distances are
  // skipped: {0, 0.3, 0.24} gives 0.24.
  double best = 0;
  for (int j = 0; j < dists.count; ++j)
    if (dists.items[j] > 0 && (best == 0 || dists.items[j] < best)) best = dists.items[j];
  return best;
}

WallDepthEdge::WallDepthEdge(CVolumes& volumes, CSys<double> const& cs, WindowObjOpt const& opt,
                             RectToolSize const& size, double tol) {
  const double w = size.Val(RectToolSize::TAG_X), h = size.Val(RectToolSize::TAG_Y);
  // Bottom, middle and top pairs, left before right, so even indexes lie on the left jamb and odd
  // ones on the right; the jamb arrays further down rely on this order.
  const double at[6][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, 0}, {w / 2, 0}, {-w / 2, h / 2}, {w / 2, h / 2}};
  Vec3<double> down = -cs.K;
  down.Normalize();
  Container<CRay> rays;
  DynamicArray<int> fronts, backs;
  DynamicArray<double> dists;
  for (auto& xy : at) {
    Vec3<double> o;
    cs.CalcPntCsToWorld(o, xy[0], xy[1], 0);
    CRay* ray = new CRay(o, down);
    rays.AddOwned(ray, 9);
    WalkWallRay(*ray, volumes, cs.K, tol, fronts, backs, dists);
  }

  const int mode = OptTagInt(&opt, WindowObjOpt::TAG_DRILL_MODE, -1);
  // Mode 2 takes the depth from the options and mode 1 the thinnest measured wall; in other modes
  // depth stays 0.
  if (mode == 2) {
    depth = OptTagDbl(&opt, WindowObjOpt::TAG_DRILL_DEPTH, 0);
  } else if (mode == 1) {
    depth = SmallestPositive(dists);
  }

  if (ArrayFindCommonItemSorted(fronts, frontPol)) volumes.LocateElemPol(frontObj, frontObjPol, frontPol);
  if (ArrayFindCommonItemSorted(backs, backPol)) volumes.LocateElemPol(backObj, backObjPol, backPol);

  // Jamb rays from top to bottom on the left, bottom to top on the right.
  CRay* const left[3] = {rays.items[4], rays.items[2], rays.items[0]};
  CRay* const right[3] = {rays.items[1], rays.items[3], rays.items[5]};
  Vec3<double> e;
  if (CalcJambEdge(e, volumes, frontObj, frontObjPol, backObjPol, left)) {
    leftValid = true;
    leftEdge = ToOpening(e, cs);
  }
  if (CalcJambEdge(e, volumes, frontObj, frontObjPol, backObjPol, right)) {
    rightValid = true;
    rightEdge = ToOpening(e, cs);
  }
}

// Changes x by -slope * z, so points at z 0 stay and deeper ones follow the wall's side face. For
// side 0, width 2 and an edge of (0.6, 0, 0.8), slope is 0.6 / -0.8 = -0.75, and a jamb point at x
// -1, z 0.2 moves to x -0.85.
void WallDepthEdge::BuildCorners(Polys& polys, double width, int side) const {
  if (side != 0 && side != 1) return;
  for (int j = 0; j < polys.surfs.count; ++j)
    if (Surf* s = polys.surfs.items[j]; s && s->IsFSurf()) s->ReAllocEdgSeg();
  if (polys.topoSurf.pntSurfs.count != polys.pnts.Count()) {
    polys.topoSurf.Reset();
    polys.topoSurf.AllocPntSurfI();
    polys.topoSurf.AllocEdges();
  }
  if (side == 0 ? !leftValid : !rightValid) return;
  const Vec3<double>& e = side == 0 ? leftEdge : rightEdge;
  // Takes back the Z reversal of ToOpening; the y part is dropped because the shear works in the
  // X-Z plane.
  double dx = e.x, dz = -e.z;
  const double len = std::sqrt(dx * dx + dz * dz);
  if (len > 1e-10) {
    dx /= len;
    dz /= len;
  } else {
    dx = dz = 0;
  }
  const double s = side == 0 ? 1.0 : -1.0;
  // An edge without depth component cannot bound an opening: its slope is undefined.
  if (std::fabs(s * dz) < 1e-10) return;
  const double jamb = side == 0 ? -width / 2 : width / 2;
  const double slope = dx / dz;
  const Vec3<double> axis(s, 0, 0);

  const int n = polys.pnts.Count();
  DynamicArray<double> inside, shift;
  DynamicArray<bool> chosen;
  if (!inside.ReAllocMem(n)) return;
  if (!shift.ReAllocMem(n)) return;
  if (!chosen.ReAllocMem(n)) return;
  for (int i = 0; i < n; ++i) {
    const Vec3<double>& p = polys.pnts.Pos(i);
    inside.Add(s * (p.x - jamb), n);
    shift.Add(-s * slope * p.z, n);
    chosen.Add(false, n);
  }
  // The chosen set only grows and the limit only rises, so choosing a whole pass at a time ends
  // where choosing one point and starting again would.
  double limit = 0;
  for (bool more = true; more;) {
    more = false;
    double next = limit;
    for (int i = 0; i < n; ++i) {
      if (chosen.items[i]) continue;
      const double a = inside.items[i];
      // A point is taken when the moved jamb reaches it, or when it lies no farther in than one
      // already taken. With inside 0.05 and shift 0.1 a point is chosen and limit becomes 0.05; a
      // point at 0.04 with shift 0 then follows in the next pass.
      if (a - shift.items[i] <= 0 || a < limit + kJambFollowTol) {
        chosen.items[i] = true;
        if (a > next) next = a;
        more = true;
      }
    }
    limit = next;
  }

  // Collected apart from the points, so that edge directions read for later points still come from
  // the old positions.
  VectorArray<Vec3<double>, double> moved;
  if (!moved.ReAllocMem(n)) return;
  for (int i = 0; i < n; ++i) {
    Vec3<double> p = polys.pnts.Pos(i);
    if (chosen.items[i]) {
      const Vec3<double> old = p;
      p.x += s * shift.items[i];
      Container<BaseSegment<double>> edges;
      polys.topoSurf.PntIncidEdgSeg(i, edges);
      double best = -1;
      Vec3<double> bestDir;
      for (int k = 0; k < edges.count; ++k) {
        if (!edges.items[k]) continue;
        Vec3<double> d = edges.items[k]->EndCP() - edges.items[k]->StartCP();
        if (!d.Normalize()) continue;
        double a = d.Angle(axis);
        if (a > kHalfPi) a = kPi - a;
        if (best < 0 || a < best) {
          best = a;
          bestDir = d;
        }
      }
      Vec3<double> slid;
      // Slides the point along its edge closest to X until it has the shifted x, so a sloping
      // border keeps its line. If that edge is nearly parallel to X, or the intersection fails,
      // the plain shift stands.
      if (best > kDeg1 && BRay<double>(old, bestDir).IntersectRayPlane(slid, p, axis)) p = slid;
    }
    moved.Add(p, n);
  }
  for (int i = 0; i < n; ++i)
    if (chosen.items[i]) polys.pnts.pnts.items[i].pos = moved.items[i];
  for (int j = 0; j < polys.surfs.count; ++j) {
    Surf* f = polys.surfs.items[j];
    if (!f || !f->IsFSurf()) continue;
    bool touched = false;
    for (int i = 0; i < n && !touched; ++i) {
      if (!chosen.items[i] || i >= polys.topoSurf.pntSurfs.count || !polys.topoSurf.pntSurfs.items[i]) continue;
      const DynamicArray<SIEP>& l = *polys.topoSurf.pntSurfs.items[i];
      for (int k = 0; k < l.count && !touched; ++k) touched = l.items[k].elem == j;
    }
    if (!touched) continue;
    f->RefreshP();
    f->RefreshBoxRecur();
  }
}
