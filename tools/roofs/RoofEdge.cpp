#include "tools/roofs/RoofEdge.h"

#include <cmath>

#include "math/Angles.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/RoofPolygon.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShinglePlan.h"
#include "tools/roofs/ShinglesPreset.h"

namespace roof_edge_detail {

constexpr double kAboveLevel = 1.5717963267948964;
constexpr double kBelowLevel = 1.5697963267948967;
constexpr double kValleyEdgeAngle = 3.1405926535897932;

}  // namespace roof_edge_detail

using namespace roof_edge_detail;

RoofEdge::RoofEdge(Polys* mesh, DynamicArray<bool>& roofMark, Container<RoofPolygon>& roofPolygons,
                   DynamicArray<int>& roofNumber, int a, int b, const CSys<double>& frame)
    : polys(mesh), startPnt(a), endPnt(b) {
  if (!mesh->topoPol.IsAlloc()) {
    mesh->topoPol.pntPols.Reset();
    mesh->topoPol.AllocPntPolI();
  }
  mesh->topoPol.TwoPntIncidPolys(a, b, incident, true);
  for (int i = incident.count - 1; i >= 0; --i) {
    const int p = incident.items[i].elem;
    if (p < 0 || p >= roofMark.count || !roofMark.items[p]) {
      incident.items[i] = incident.items[incident.count - 1];
      --incident.count;
    }
  }
  start = mesh->pnts.Pos(a);
  end = mesh->pnts.Pos(b);
  dir = UnitVec(end - start);
  up = frame.K;
  ref = frame.K;
  const double theta = up.Angle(dir);
  if (incident.count == 2) {
    if (theta > kAboveLevel) type = TYPE_HIP;
    else if (theta < kBelowLevel) type = TYPE_HIP, Flip();
    else type = TYPE_RIDGE;
    const SIEP& p = incident.items[0];
    const SIEP& q = incident.items[1];
    if (mesh->CalculateTwoPolygonsAngle(p.elem, q.elem, p.edg, q.edg) < kValleyEdgeAngle) type = TYPE_VALLEY;
  } else if (incident.count == 1) {
    const int r = roofNumber.items[incident.items[0].elem];
    const RoofPolygon* rp = r >= 0 && r < roofPolygons.count ? roofPolygons.items[r] : nullptr;
    if (rp) {
      ref = rp->cs.K;
      if (rp->isEdgLeft(a, b)) type = TYPE_LEFT_VERGE;
      else if (rp->isEdgRight(a, b)) type = TYPE_RIGHT_VERGE;
    }
    if (theta < kBelowLevel) Flip();
  }
}

void RoofEdge::Flip() {
  std::swap(startPnt, endPnt);
  std::swap(start, end);
  dir = -dir;
}

void RoofEdge::Place(Polys& out, const Shape3D& s, const Vec3<double>& o, double side, double off, double stretch,
                     int kind, RoofStatistic* stat, int* budget) const {
  if (budget && *budget <= 0) return;
  CSys<double> T;
  if (!T.AllocJ(o, -dir, ref)) return;
  T.O = T.O + T.I * side + T.K * off;
  T.I = T.I * s.dimension.x;
  T.J = T.J * (s.dimension.y * stretch);
  T.K = T.K * s.dimension.z;
  Polys copy(s.polys, false, nullptr);
  copy.TransfRightCStoPlatfCS(T);
  out.AddPolysNurbsUV(copy, true, false, false);
  if (stat) stat->Count(kind, false);
  if (budget) --*budget;
}

void RoofEdge::CreateRidgeStartEndShingle(Polys& out, ShinglesPreset& preset, RoofShapes& shapes,
                                          Container<DynamicArray<int>>& pointEdges, int p, RoofStatistic* stat,
                                          int* budget) {
  double ov, e, off;
  if (type == TYPE_RIDGE) {
    ov = preset.OverlayTop, e = preset.OverhangTop, off = preset.OffsetTop;
  } else if (type == TYPE_HIP) {
    ov = preset.OverlaySlope, off = preset.OffsetSlope;
    e = preset.OverhangY;
    if (incident.count > 0) {
      const Pol* pol = polys->pols.items[incident.items[0].elem];
      Vec3<double> n;
      if (pol && CalcSurfNormFnc(polys->pnts, pol->points, n)) {
        const Vec3<double> down = -ref;
        const Vec3<double> fall = UnitVec(down - n * down.Dot(n));
        e = preset.OverhangY / std::cos(dir.Angle(fall));
      }
    }
  } else if (type == TYPE_LEFT_VERGE || type == TYPE_RIGHT_VERGE) {
    ov = 0, e = preset.OverhangY, off = preset.OffsetBarge;
  } else {
    return;
  }
  const Vec3<double> at = polys->pnts.Pos(p);
  if (type != TYPE_RIDGE) {
    if (p != endPnt) return;
    const DynamicArray<int>* listed = p < pointEdges.count ? pointEdges.items[p] : nullptr;
    if (type == TYPE_HIP && !IsShapeEmpty(shapes.slopeEnd) && listed && listed->count == 1) {
      const Shape3D& s = *shapes.slopeEnd;
      Place(out, s, at + dir * e, -s.dimension.x / 2, off, 1, RoofShapes::KIND_SLOPE_END, stat, budget);
      end = at + dir * (e + ov - s.dimension.y);
    } else if (e != 0) {
      end = at + dir * e;
    }
    return;
  }
  if (p == endPnt) {
    if (!IsShapeEmpty(shapes.topEnd)) {
      const Shape3D& s = *shapes.topEnd;
      Place(out, s, at + dir * e, -s.dimension.x / 2, off, 1, RoofShapes::KIND_TOP_END, stat, budget);
      end = at + dir * (e + ov - s.dimension.y);
    } else if (e != 0) {
      end = at + dir * e;
    }
  } else if (p == startPnt) {
    if (!IsShapeEmpty(shapes.topStart)) {
      const Shape3D& s = *shapes.topStart;
      const double h = s.dimension.y;
      Place(out, s, at + dir * (h - e), -s.dimension.x / 2, off, 1, RoofShapes::KIND_TOP_START, stat, budget);
      start = at + dir * (h - e - ov);
    } else if (e != 0) {
      start = at - dir * e;
    }
  }
}

void RoofEdge::CreateRidgeShingle(Polys& out, ShinglesPreset& preset, RoofShapes& shapes, RoofStatistic* stat,
                                  int* budget) {
  const Shape3D* s;
  double ov, off;
  int kind;
  switch (type) {
    case TYPE_RIDGE: s = shapes.top, ov = preset.OverlayTop, off = preset.OffsetTop, kind = RoofShapes::KIND_TOP; break;
    case TYPE_HIP:
      s = shapes.slope, ov = preset.OverlaySlope, off = preset.OffsetSlope, kind = RoofShapes::KIND_SLOPE;
      break;
    case TYPE_LEFT_VERGE:
      s = shapes.bargeLeft, ov = preset.OverlayBarge, off = preset.OffsetBarge, kind = RoofShapes::KIND_BARGE_LEFT;
      break;
    case TYPE_RIGHT_VERGE:
      s = shapes.bargeRight, ov = preset.OverlayBarge, off = preset.OffsetBarge, kind = RoofShapes::KIND_BARGE_RIGHT;
      break;
    default: return;
  }
  if (IsShapeEmpty(s)) return;
  const double w = s->dimension.x, h = s->dimension.y;
  double side = -w / 2;
  if (type == TYPE_LEFT_VERGE) side = -preset.OverhangBarge;
  else if (type == TYPE_RIGHT_VERGE) side = preset.OverhangBarge - w;
  double L = (end - start).Length();
  if (off != 0) L += std::tan(up.Angle(dir) - kHalfPi) * off;
  LinePlan plan;
  if (!PlanLine(plan, L, h, ov, preset.Scaling(), false, 1e-12)) return;
  for (int i = 0; i < plan.at.count; ++i)
    Place(out, *s, end - dir * plan.at.items[i], side, off, plan.scale, kind, stat, budget);
}
