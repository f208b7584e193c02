/*
 * Turns a picked curve end, surface edge or polygon edge into a ray and ties a value to a distance
 * along it. The constructor builds the ray once; a drag then goes from mouse ray to ray parameter
 * to value, and the position is worked out again from the value. The value counts in lengths of
 * the direction: origin (0,0,0), direction (2,0,0) and value 3 put the handle at x = 6.
 */
#include "view/RayHnd.h"

#include <cfloat>
#include <cmath>

#include "document/GObj.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/Surf.h"
#include "mesh/Pol.h"
#include "tools/framework/BEvent.h"

namespace {

// The picked curve segment of obj, or null.
const BaseSegment<double>* PickedSeg(const GObj& obj, const GeomPick<double>& pick) {
  const Container<Cur>& curves = obj.curs.curves;
  const int c = pick.ItemI(), s = pick.EdgI();
  if (c < 0 || c >= curves.count || !curves.items[c]) return nullptr;
  const Container<BaseSegment<double>>& segs = curves.items[c]->segs;
  return s >= 0 && s < segs.count ? segs.items[s] : nullptr;
}

}  // namespace

RayHnd::RayHnd(const GeomPick<double>& pick, const GObj& obj, Tag& value, Tag& type) : Hnd(value, type) {
  if (pick.IsCurSegT()) {
    if (const BaseSegment<double>* seg = PickedSeg(obj, pick)) {
      if (obj.curs.IsOpenSegEndPick(pick)) {
        seg->CalcTan(ray, seg->EndT());
      } else if (obj.curs.IsOpenSegStartPick(pick)) {
        seg->CalcTan(ray, seg->StartT());
        // The tangent at the start runs into the curve, so it is turned round to point out of it.
        ray.dir = ray.dir * -1.0;
      }
    }
  }
  if (pick.IsSurfEdgI()) {
    const Container<Surf>& surfs = obj.polys.surfs;
    const int s = pick.ItemI();
    if (s >= 0 && s < surfs.count && surfs.items[s]) {
      const Surf& surf = *surfs.items[s];
      ESurPick<double> mid(pick.ItemI(), pick.Ih(), pick.EdgI(), pick.EdgPntI(), pick.EdgT());
      surf.SnapPickToCenter(mid);
      IhEdgT<double> at;
      at.ih = mid.Ih();
      at.edg = mid.EdgI();
      at.t = mid.EdgT();
      surf.CalcEdgPerpOut(ray, surf.CalcOrient(mid.Ih()), at);
    }
  }
  if (pick.IsPolEdgI()) {
    const Container<Pol>& pols = obj.polys.pols;
    const int f = pick.ItemI(), e = pick.EdgI();
    if (f >= 0 && f < pols.count && pols.items[f] && pols.items[f]->pnts && e >= 0 &&
        e < pols.items[f]->points.count) {
      const Pol& pol = *pols.items[f];
      if (pol.pol2d.object) {
        pol.CalcEdgPerpOut(ray, e, 0.5);
      } else {
        // The outward side needs the polygon's plane form; a copy builds it, the object stays.
        Pol flat(*pol.pnts, pol);
        flat.Alloc2d();
        flat.CalcEdgPerpOut(ray, e, 0.5);
      }
    }
  }
  pos = downPos = ray.origin + ray.dir * Value();
}

RayHnd::~RayHnd() {}

double RayHnd::Value() const {
  // Without a value to read the handle sits at the ray's origin.
  const double* v = val.ValP();
  return v ? *v : 0;
}

bool RayHnd::Draw(Viewport& vp) {
  if (!enabled) return false;
  vp.DRAW_LINE(pos, ray.origin, 0);
  vp.DRAW_PNT(pos, 2, 1);
  return true;
}

void RayHnd::MoveHnd(const BEvent& ev) {
  const double t = ray.ProjectRayToRay(ev.EventRay());
  // Parallel rays, or the handle's ray met behind the eye or past the horizon: it stays.
  if (t == DBL_MAX || !std::isfinite(t) || !ev.IsPntInSight(ray.origin + ray.dir * t)) return;
  const double v = val.SetValLimitDirt(t);
  // The position follows the value as stored, which need not equal t; the result of the set serves
  // only when there is no value to read. downPos is left alone during the move, whereas
  // AdjustValue sets both.
  pos = ray.origin + ray.dir * (val.ValP() ? Value() : v);
}

void RayHnd::AdjustValue(const BEvent& ev) {
  Hnd::AdjustValue(ev);
  pos = downPos = ray.origin + ray.dir * Value();
}
