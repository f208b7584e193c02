/*
 * Classifies one side of a roof polygon and covers it with copies of preset shapes. The
 * constructor sorts the side by slope and by the roof polygons that share it, and turns sloping
 * hips and verges to run downhill, which the later steps rely on. CreateRidgeStartEndShingle then
 * moves start and end to make room for end pieces, so it has to run before CreateRidgeShingle
 * fills the length between them. Pieces are appended to the output mesh, and an optional budget
 * shared between calls limits how many are placed.
 */
#include "tools/roofs/RoofEdge.h"

#include <cmath>
#include <limits>

#include "math/Angles.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/RoofPolygon.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShinglePlan.h"
#include "tools/roofs/ShinglesPreset.h"

namespace roof_edge_detail {

// The first two lie a thousandth of a radian either side of a right angle, so an edge this close
// to level counts as level. The valley limit lies the same amount below a straight angle.
constexpr double kAboveLevel = 1.5717963267948964;
constexpr double kBelowLevel = 1.5697963267948967;
constexpr double kValleyEdgeAngle = 3.1405926535897932;

// An angle difference folded into [0, pi].
double FoldedDiff(double a, double b) {
  // For angles within one turn: 0.1 and 6.2 differ by 6.1, which folds to about 0.18.
  const double d = std::fabs(a - b);
  return d > kPi ? kTwoPi - d : d;
}

}  // namespace roof_edge_detail

using namespace roof_edge_detail;

// Two roof polygons make a ridge, hip or valley; one makes a verge or plain border. Any other
// number leaves a border with the frame's axis as reference.
RoofEdge::RoofEdge(Polys* mesh, DynamicArray<bool>& roofMark, Container<RoofPolygon>& roofPolygons,
                   DynamicArray<int>& roofNumber, int a, int b, const CSys<double>& frame)
    : polys(mesh), startPnt(a), endPnt(b) {
  if (!mesh->topoPol.IsAlloc()) {
    mesh->topoPol.pntPols.Reset();
    mesh->topoPol.AllocPntPolI();
  }
  mesh->topoPol.TwoPntIncidPolys(a, b, incident, true);
  // Polygons outside the roof are replaced by the last entry. Walking backwards means that the
  // entry moved in has already been checked.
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
    // The fold between the faces overrides the slope's verdict, so a level or sloping side can
    // become a valley. A direction flipped above stays flipped.
    if (mesh->CalculateTwoPolygonsAngle(p.elem, q.elem, p.edg, q.edg) < kValleyEdgeAngle) type = TYPE_VALLEY;
  } else if (incident.count == 1) {
    const int r = roofNumber.items[incident.items[0].elem];
    const RoofPolygon* rp = r >= 0 && r < roofPolygons.count ? roofPolygons.items[r] : nullptr;
    if (rp) {
      ref = rp->cs.K;
      if (rp->isEdgLeft(a, b)) type = TYPE_LEFT_VERGE;
      else if (rp->isEdgRight(a, b)) type = TYPE_RIGHT_VERGE;
    }
    // The verge tests above take a and b in the caller's order, so flipping comes after them.
    if (theta < kBelowLevel) Flip();
  }
}

// Indices, positions and direction change together, so dir keeps pointing from start to end.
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
  // The shifts are real distances and must be applied while the axes still have unit length; after
  // the scaling below they would be multiplied by the piece's size. The piece's length axis is
  // -dir, so it reaches from o back towards start.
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

// Collects the ridges and hips leaving p, then tries each connector with the same number of arms,
// turned so that each arm in turn lies on the first axis. Arms are paired one by one with the
// closest unused direction, and the smallest summed angle error wins. With fewer than two
// directions or no fitting connector, nothing is placed.
void RoofEdge::CreateConnectShingle(Polys& out, ShinglesPreset& preset, RoofShapes& shapes,
                                    Container<DynamicArray<int>>& pointEdges, Container<RoofEdge>& edges, int p,
                                    RoofStatistic* stat, int* budget) {
  if (p < 0 || p >= pointEdges.count || (budget && *budget <= 0)) return;
  const DynamicArray<int>& listed = *pointEdges.items[p];
  VectorArray<Vec3<double>, double> dirs;
  int ridgeAt = -1;
  for (int i = 0; i < listed.count; ++i) {
    const RoofEdge& e = *edges.items[listed.items[i]];
    if (e.type != TYPE_RIDGE && e.type != TYPE_HIP) continue;
    if (e.type == TYPE_RIDGE) ridgeAt = dirs.count;
    // Directions must point away from p, so an edge that ends here is reversed.
    dirs.Add(p == e.endPnt ? -e.dir : e.dir, 4);
  }
  const int N = dirs.count;
  if (N < 2) return;
  Vec3<double> r = dirs.items[ridgeAt >= 0 ? ridgeAt : 0];
  const double rr = ref.Dot(ref);
  // Removing the part along ref lays the direction flat, so turns are measured around ref and
  // elevation separately.
  if (rr != 0) r = r - ref * (r.Dot(ref) / rr);
  CSys<double> F;
  const Vec3<double> at = polys->pnts.Pos(p);
  if (!F.AllocI(at, r, ref)) return;
  DynamicArray<double> turn, elev;
  for (int i = 0; i < N; ++i) {
    turn.Add(F.AngleAcwVectorWorld(dirs.items[i]), N);
    elev.Add(dirs.items[i].Angle(ref), N);
  }
  const Shape3D* best = nullptr;
  double bestTotal = std::numeric_limits<double>::max(), bestTurn = 0;
  DynamicArray<double> armTurn, armElev;
  DynamicArray<bool> used;
  for (int c = 0; c < shapes.connectors.count; ++c) {
    const Shape3D* s = shapes.connectors.items[c];
    if (!s || s->pivots.count != N + 1 || s->pivots.count < 3) continue;
    armTurn.Reset(), armElev.Reset();
    for (int i = 1; i <= N; ++i) {
      const Vec3<double> d = s->pivots.items[i] - s->pivots.items[0];
      const Vec3<double> arm(d.x * s->dimension.x, d.y * s->dimension.y, d.z * s->dimension.z);
      double a = Vec2<double>(arm.x, arm.y).Angle();
      if (arm.y < 0) a = kTwoPi - a;
      armTurn.Add(a, N);
      armElev.Add(Vec3<double>(0, 0, 1).Angle(arm), N);
    }
    for (int sArm = 0; sArm < N; ++sArm) {
      used.Reset();
      for (int i = 0; i < N; ++i) used.Add(false, N);
      double total = 0;
      for (int m = 0; m < N; ++m) {
        // With arms at 0, 90 and 180 degrees and the second as base, the wanted turns are 270, 0
        // and 90.
        const double want = std::fmod(armTurn.items[m] + kTwoPi - armTurn.items[sArm], kTwoPi);
        int pick = -1;
        double cost = 0;
        for (int d = 0; d < N; ++d) {
          if (used.items[d]) continue;
          const double k = FoldedDiff(turn.items[d], want) + FoldedDiff(elev.items[d], armElev.items[m]);
          if (pick < 0 || k < cost) pick = d, cost = k;
        }
        used.items[pick] = true;
        total += cost;
      }
      // The strict comparison leaves a tie with the earlier connector and arm.
      if (total < bestTotal) bestTotal = total, best = s, bestTurn = armTurn.items[sArm];
    }
  }
  if (!best) return;
  Polys copy(best->polys, false, nullptr);
  // The pivot is in the shape's unscaled units, so the copy moves before the frame's axes are
  // scaled. Its height is left as it is.
  copy.Move(Vec3<double>(-best->pivots.items[0].x, -best->pivots.items[0].y, 0));
  F._RotateCSys(-bestTurn);
  F.O = F.O + F.K * preset.OffsetTop;
  F.I = F.I * best->dimension.x;
  F.J = F.J * best->dimension.y;
  F.K = F.K * best->dimension.z;
  copy.TransfRightCStoPlatfCS(F);
  out.AddPolysNurbsUV(copy, true, false, false);
  if (stat) stat->Count(RoofShapes::KIND_CONNECTOR, false);
  if (budget) --*budget;
}

// Positions start from the mesh point, not from the current start or end, so treating a point
// again does not add up the reach.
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
      if (pol && CalcPolNormFnc(polys->pnts, pol->points, n)) {
        const Vec3<double> down = -ref;
        const Vec3<double> fall = UnitVec(down - n * down.Dot(n));
        // The overhang is measured down the face's line of fall, and a hip crosses it at an angle,
        // so it must reach further: at 45 degrees, about 1.414 times as far.
        e = preset.OverhangY / std::cos(dir.Angle(fall));
      }
    }
  } else if (type == TYPE_LEFT_VERGE || type == TYPE_RIGHT_VERGE) {
    ov = 0, e = preset.OverhangY, off = preset.OffsetBarge;
  } else {
    return;
  }
  const Vec3<double> at = polys->pnts.Pos(p);
  // Hips and verges are treated at their end point alone, the lower one when they slope.
  if (type != TYPE_RIDGE) {
    if (p != endPnt) return;
    const DynamicArray<int>* listed = p < pointEdges.count ? pointEdges.items[p] : nullptr;
    if (type == TYPE_HIP && !IsShapeEmpty(shapes.slopeEnd) && listed && listed->count == 1) {
      const Shape3D& s = *shapes.slopeEnd;
      Place(out, s, at + dir * e, -s.dimension.x / 2, off, 1, RoofShapes::KIND_SLOPE_END, stat, budget);
      // With reach 0.05, overlay 0.1 and a piece 0.4 long, the end moves to 0.25 before the point.
      // The piece reaches back to 0.35, so the run overlaps it by 0.1.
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
      // Pieces extend backwards from their origin, so this one is set a piece length further in to
      // end e beyond the point.
      Place(out, s, at + dir * (h - e), -s.dimension.x / 2, off, 1, RoofShapes::KIND_TOP_START, stat, budget);
      start = at + dir * (h - e - ov);
    } else if (e != 0) {
      start = at - dir * e;
    }
  }
}

// Lays pieces from end back to start at the distances PlanLine gives, stretched by its scale.
// Borders, valleys, empty shapes and a failed plan add nothing.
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
  // Ridge and hip pieces are centred. For a width of 0.2 and an overhang of 0.05, a left verge
  // shifts by -0.05 and a right one by -0.15, mirroring each other.
  double side = -w / 2;
  if (type == TYPE_LEFT_VERGE) side = -preset.OverhangBarge;
  else if (type == TYPE_RIGHT_VERGE) side = preset.OverhangBarge - w;
  double L = (end - start).Length();
  // Pieces lifted off a sloping edge need a longer run: at 45 degrees downhill it grows by off
  // itself, and on a level edge by nothing.
  if (off != 0) L += std::tan(up.Angle(dir) - kHalfPi) * off;
  LinePlan plan;
  if (!PlanLine(plan, L, h, ov, preset.Scaling(), false, 1e-12)) return;
  for (int i = 0; i < plan.at.count; ++i)
    Place(out, *s, end - dir * plan.at.items[i], side, off, plan.scale, kind, stat, budget);
}
