// Snapping to a polygon mesh: the mesh offers the polygons near a tool event, each polygon its
// vertices and edge points within the snap radius in the event's view, or the face under the
// cursor when neither is near.

#include <algorithm>

#include "document/Wrap.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SMaster.h"
#include "geometry/PlanePolygonFnc.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/pick/GeomPick.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "view/WrapPick.h"

namespace {

// 2 / pi: a normal nearer than this to the event ray's direction is turned around.
constexpr double kNormFlipAngle = 0.6366197723675814;

bool IsFreeView(e_PAxis a) { return a == 6 || a == 7; }

}  // namespace

void Pol::CalcNearSnap(BEvent& event, SSlave<Hnd> const& hnd, SSlave<Wrap>& wrap, CSys<double> const& cs, int pol,
                       f_SnapMask mask, double threshold) const {
  const int n = points.count;
  // Projection needs the event's view.
  if (!pnts || n == 0 || !event.view) return;

  DynamicArray<Vec3<double>> world;
  DynamicArray<Vec2<double>> vpt;
  if (!world.ReAllocMem(n) || !vpt.ReAllocMem(n)) return;
  bool behind = false;  // a corner behind the eye, whose view point is its mirror image
  for (int k = 0; k < n; ++k) {
    Vec3<double> w;
    cs.CalcPntCsToWorld(w, Pos(k));
    Vec2<double> v;
    event.CalcPntVpt(v, w);
    world.Add(w, n);
    vpt.Add(v, n);
    if (!event.IsPntInFront(w)) behind = true;
  }

  Vec3<double> local, norm;
  CalcPolNormFnc(*pnts, points, local);
  cs.CalcVectorCsToWorld(norm, local);
  const BRay<double>& ray = event.EventRay();
  if (norm.Angle(ray.dir) < kNormFlipAngle) norm = -norm;

  const Vec2<double>& at = event.EventVpt();
  DynamicArray<int> near;  // vertex positions within the threshold, ascending
  if (mask & kSnapPnt)
    for (int k = 0; k < n; ++k)
      if ((vpt.items[k] - at).LengthSq() <= threshold) near.Add(k, 4);
  const auto isNear = [&near](int k) { return std::binary_search(near.items, near.items + near.count, k); };

  for (int i = 0; i < near.count; ++i) {
    const int k = near.items[i];
    // A point the loop visits twice (a bridge to a hole) is offered once, for its last position.
    bool later = false;
    for (int j = i + 1; j < near.count && !later; ++j) later = points.items[near.items[j]] == points.items[k];
    if (later) continue;
    PolPick<double> p(pol, 0, k, 0, PolPick<double>::UNSET);
    event.AddSnapPnt(hnd, kSnapPnt, new WrapPick(p, wrap), world.items[k], norm);
  }

  int edges = 0;
  if (mask & kSnapEdg)
    for (int k = 0; k < n; ++k) {
      const int k1 = (k + 1) % n;
      const Vec3<double>& a = world.items[k];
      const Vec3<double>& b = world.items[k1];
      const double w = ray.ProjectRayToEdge(a, b);
      if (!(w > 0 && w < 1)) continue;
      Vec3<double> q;
      q.EvalOnEdge(a, b, w);
      Vec2<double> v;
      event.CalcPntVpt(v, q);
      if (!((v - at).LengthSq() <= threshold) || isNear(k) || isNear(k1)) continue;
      ++edges;
      PolPick<double> p(pol, 0, k, -1, w);
      event.AddSnapPnt(hnd, kSnapEdg, new WrapPick(p, wrap), q, norm);
    }

  if (!(mask & kSnapPol) || near.count > 0 || edges > 0) return;
  Vec3<double> hit;
  // A face seen edge-on has no point under the cursor.
  if (!ray.IntersectRayPlane(hit, world.items[0], norm)) return;
  // A face reaching behind the eye is tested in its own plane: its corners' images are mirrored.
  const auto corner = [&](int k) { return world.items[k]; };
  const bool inside = behind ? IsPntInPlanePolygonFnc(hit, n, corner, 1e-10)
                             : IsPntInPolygonFnc(at, vpt, 1e-10) == e_BoundEdgeInside;
  if (!inside) return;
  event.AddSnapPnt(hnd, kSnapPol, new WrapPick(PolPick<double>(pol, hit), wrap), hit, norm);
}

void Polys::CalcNearSnap(BEvent& event, SSlave<Hnd> const& hnd, SSlave<Wrap>& wrap, CSys<double> cs,
                         f_SnapMask mask) const {
  if (!(mask & (kSnapPnt | kSnapEdg | kSnapPol)) || pols.count == 0) return;
  const double r = SnapOpt::OptInt(SnapOpt::TAG_SNAP_PIX, 1) * event.PixSize();
  const e_PAxis axis = event.PAxis();
  const bool free = IsFreeView(axis);
  const bool known = axis >= 0 && axis < 8;
  const int i = known ? xpaxis[axis] : 0, j = known ? ypaxis[axis] : 0;
  for (int k = 0; k < pols.count; ++k) {
    const Pol* pol = pols.items[k];
    if (!pol) continue;
    BBubble<double> b = pol->bubble;
    cs.CalcPntCsToWorld(b.centre, pol->bubble.centre);
    if (free) {
      if (!event.IsIntersectBubble(b, r * r)) continue;
    } else {
      BBox2D<double> sq;
      sq.min = Vec2<double>(b.centre[i] - b.radius, b.centre[j] - b.radius);
      sq.max = Vec2<double>(b.centre[i] + b.radius, b.centre[j] + b.radius);
      sq.valid = true;
      if (!event.IsIntersectBox2D(sq, r)) continue;
    }
    pol->CalcNearSnap(event, hnd, wrap, cs, k, mask, r * r);
  }
}
