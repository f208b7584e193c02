/*
 * Builds the body that drills an opening into a wall and places the door or window shapes in it.
 * Rays sent into the wall from the first shape's outline give the wall's depth and its front and
 * back polygons; the drill is a prism over that outline, and each shape is then fitted to the
 * frame. The steps hand the outline, depth, polygon indexes and corner angles on as members, so
 * their order matters. At a wall corner, the angle to the neighbouring polygon can tilt the
 * prism's side and narrow the shapes sitting in the front face.
 */
#include "tools/architecture/WinDoor.h"

#include <cfloat>
#include <cmath>

#include "cells/Tag.h"
#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/WrapIndex.h"
#include "math/Angles.h"
#include "mesh/Elements.h"
#include "mesh/cut/CVolumes.h"
#include "tools/architecture/WallDepthEdge.h"
#include "tools/construction/RectCorn.h"
#include "tools/library/Shape3D.h"

namespace windoor_detail {

// A frame with its Z axis of unit length (a zero axis stays zero).
CSys<double> UnitZ(const CSys<double>& f) {
  CSys<double> u = f;
  u.K = UnitVec(f.K);
  return u;
}

// A quarter turn about the unit square's centre.
Vec3<double> TurnUnit(const Vec3<double>& p) { return Vec3<double>(1 - p.y, p.x, p.z); }

// Depths and offsets come from stored settings: one that is not a number counts as 0, so that
// nothing placed or drilled becomes not-a-number.
double FiniteOr0(double v) { return std::isfinite(v) ? v : 0; }

// Placement kinds 0 "front" and -1 (not given) sit in the front face; the others fill the wall.
bool SitsInFront(const Shape3D& s) { return s.partKind == 0 || s.partKind == -1; }

}  // namespace windoor_detail

// The shapes, offsets and turns are kept as pointers to the caller's arrays, so these must outlive
// the object. Offsets and turns are read by shape index and need an entry for each shape.
WinDoor::WinDoor(Elements& store, GObj* doc, RectCorn& corn, DynamicArray<Shape3D*>& layerShapes,
                 double* layerOffsets, int* layerTurns)
    : _PrimObj(store), document(doc), shapes(&layerShapes), offsets(layerOffsets), quarterTurns(layerTurns) {
  uvOptions = st_UV_OPTIONS{};
  uvOptions.SizeU = 1;
  uvOptions.SizeV = 1;
  uvOptions.Ratio = 1;
  corners = &corn;
}

WinDoor::~WinDoor() {}

// Reads as off when there is no corner object or the tag is missing, which turns the corner
// handling off without further tests.
bool WinDoor::CornerSwitch(int tag) const {
  const RectCorn* c = corners.Obj();
  const Tag* t = c ? c->TagAt(tag) : nullptr;
  return t && t->Int() != 0;
}

// Gives the volume only when both the volume and the polygon index are in range and filled, so a
// caller holding a non-null result may use its polygon frontPol directly.
CutEdg* WinDoor::FrontVolume() const {
  if (!document || frontVol < 0 || frontVol >= document->volumes.objects.count) return nullptr;
  CutEdg* v = document->volumes.objects.items[frontVol];
  if (!v || frontPol < 0 || frontPol >= v->pols.count || !v->pols.items[frontPol]) return nullptr;
  return v;
}

// The first shape that is not null decides the depth and the drill for the whole opening; the
// others are only placed in it. With no such shape the result is false and nothing is built.
bool WinDoor::CreateWinDoor(SObject<Polys>& drill, CSys<double>& frame, double tolerance) {
  CSys<double> f = windoor_detail::UnitZ(frame);
  int first = -1;
  for (int j = 0; j < shapes->count && first < 0; ++j)
    if (shapes->items[j]) first = j;
  if (first < 0) return false;
  Shape3D& shape = *shapes->items[first];
  CalculateWallDepth(f, shape, quarterTurns[first], tolerance);
  CalculateWallDrillCorners(drill, f, shape, windoor_detail::FiniteOr0(offsets[first]), quarterTurns[first],
                            tolerance);
  CalculateWindDoors(f, tolerance);
  return true;
}

void WinDoor::CalculateWallDepth(CSys<double>& frame, Shape3D& shape, int turns, double tolerance) {
  if (!document) return;
  const Vec3<double> down = -frame.K;
  VectorArray<Vec3<double>, double> unit;
  // The outline comes in unit square coordinates, while the frame's real side lengths are passed
  // along for the shape to use.
  shape.CalculatePolyLineInt(unit, Vec3<double>(frame.I.Length(), frame.J.Length(), 1));
  // Counts outside 0 to 3 (a raw stored value) would turn the outline billions of times.
  const int q = WrapIndex(turns, 4);
  Container<CRay> rays;
  // The last outline point is left out, so five points give four outline points and, with the
  // centre, five rays.
  for (int k = 0; k + 1 < unit.count; ++k) {
    Vec3<double> u = unit.items[k];
    // One turn takes (1, 0) to (1, 1), a second takes it to (0, 1). The turned unit points are
    // kept too, since the corner step sorts them by x.
    for (int r = 0; r < q; ++r) u = windoor_detail::TurnUnit(u);
    Vec3<double> w;
    frame.CalcPntCsToWorld(w, u);
    rays.AddOwned(new CRay(w, down), unit.count);
    outline.Add(w, unit.count);
    outlineUnit.Add(u, unit.count);
  }
  Vec3<double> centre;
  frame.CalcPntCsToWorld(centre, 0.5, 0.5, 0);
  // The centre ray is sent even when the outline is empty, so the depth can still be measured for
  // such a shape.
  rays.AddOwned(new CRay(centre, down), unit.count + 1);

  DynamicArray<int> fronts, backs;
  DynamicArray<double> dists;
  for (int k = 0; k < rays.count; ++k)
    WalkWallRay(*rays.items[k], document->volumes, frame.K, tolerance, fronts, backs, dists);

  if (drillMode == 2)
    wallDepth = windoor_detail::FiniteOr0(userDepth);
  else if (drillMode == 0 || drillMode == 1)
    wallDepth = SmallestPositive(dists);
  else
    wallDepth = 0;

  if (ArrayFindCommonItemSorted(fronts, frontPolId))
    document->volumes.LocateElemPol(frontVol, frontPol, frontPolId);
  if (ArrayFindCommonItemSorted(backs, backPolId))
    document->volumes.LocateElemPol(backVol, backPol, backPolId);
}

// Relies on the outline, wall depth and front polygon found by CalculateWallDepth. The corner
// flags are cleared before any return, so none survives from an earlier run.
void WinDoor::CalculateWallDrillCorners(SObject<Polys>& drill, CSys<double>& frame, Shape3D&, double offset,
                                        int, double tolerance) {
  if (RectCorn* c = corners.Obj()) c->ShowLeftCorn = c->ShowRightCorn = false;
  if (!document) return;
  bool anyPolygon = false;
  for (int j = 0; j < document->volumes.objects.count && !anyPolygon; ++j)
    anyPolygon = document->volumes.objects.items[j] && document->volumes.objects.items[j]->pols.count > 0;
  if (!anyPolygon) return;

  VectorArray<Vec3<double>, double> dirs;
  DynamicArray<int> left, right;
  // Each outline point starts with the frame's own axis as its extrusion direction. Points at x
  // near 0 or 1 of the unit square are noted as left or right, and only those can be tilted later.
  for (int k = 0; k < outlineUnit.count; ++k) {
    dirs.Add(frame.K, outlineUnit.count);
    const double x = outlineUnit.items[k].x;
    if (-tolerance < x && x < tolerance)
      left.Add(k, outlineUnit.count);
    else if (-tolerance < x - 1 && x - 1 < tolerance)
      right.Add(k, outlineUnit.count);
  }

  if (CornerSwitch(RectCorn::TAG_ENABLED) && frontVol != -1 && frontPol != -1) {
    // Each side: its corner angle, its flag, and the mitre for the side's outline points.
    struct Side {
      Vec3<double> p0, p1;
      double* angle;
      bool RectCorn::*flag;
      int cornTag;
      DynamicArray<int>* points;
    };
    Side sides[2] = {
        {frame.O, frame.O + frame.J, &leftAngle, &RectCorn::ShowLeftCorn, RectCorn::TAG_LEFT_CORN, &left},
        {frame.O + frame.I, frame.O + frame.I + frame.J, &rightAngle, &RectCorn::ShowRightCorn,
         RectCorn::TAG_RIGHT_CORN, &right},
    };
    for (Side& s : sides) {
      if (!CornerSwitch(RectCorn::TAG_ENABLED)) continue;
      int neighbour = -1;
      *s.angle = FindCornerAngle(neighbour, frame, s.p0, s.p1, tolerance);
      if (neighbour == -1) continue;
      // The flag is set before the side's own switch is tested, so it reports a corner that was
      // found even when its mitre is off.
      if (RectCorn* c = corners.Obj()) c->*s.flag = true;
      if (!CornerSwitch(s.cornTag)) continue;
      // Preset to the straight direction because FindCornerEdgNorm leaves its argument alone when
      // it has no usable neighbour.
      Vec3<double> mitre = frame.K;
      FindCornerEdgNorm(mitre, neighbour);
      for (int k = 0; k < s.points->count; ++k) dirs.items[s.points->items[k]] = mitre;
    }
  }

  // A shape without a drill outline opens nothing: its body would be a polygon without points.
  if (drillMode != 0 && wallDepth != 0 && wallDepth != DBL_MAX && outline.count >= 3)
    AllocDrill(drill, frame, offset, dirs);
}

void WinDoor::AllocDrill(SObject<Polys>& drill, const CSys<double>& frame, double offset,
                         const VectorArray<Vec3<double>, double>& dirs) {
  if (!drill.object) drill.object = new Polys(*store);
  Polys& d = *drill.object;
  d.Reset();
  d.pols.AddOwned(new Pol(d.pnts, outline), 1);
  for (int j = 0; j < d.pols.count; ++j) {
    if (!d.pols.items[j]) continue;
    if (frontVol != -1 && frontPol != -1) d.pols.items[j]->elem = frontPolId;
    d.AlignPolygonUV(j, frame.K);
  }
  d.ResetTopo();
  d.topoPol.AllocPntPolI();
  d.topoSurf.AllocPntSurfI();
  // Directions point out along the frame's axis, so a negative length goes into the wall.
  if (offset >= 0) {
    d.ExtrudePolysUV(nullptr, nullptr, -wallDepth, nullptr, &dirs, false, &uvOptions, 0);
    return;
  }
  // Recessed: the prism down to the offset, then its floor moved on to the full depth, so that
  // no face is left inside the prism.
  DynamicArray<int> copies;
  // With an offset of -0.1 and a wall depth of 0.3, this step goes down 0.1 and the second one
  // -0.3 + 0.1 = -0.2, together the full 0.3.
  d.ExtrudePolysUV(&copies, nullptr, offset, nullptr, &dirs, false, &uvOptions, 0);
  if (backVol != -1 && backPol != -1)
    for (int k = 0; k < copies.count; ++k)
      if (Pol* p = d.pols.items[copies.items[k]]) p->elem = backPolId;
  d.ResetTopo();
  d.topoPol.AllocPntPolI(copies);
  // The directions hold one entry per outline point; the first extrusion has added a second set of
  // points, so the list is repeated to cover both.
  VectorArray<Vec3<double>, double> twice;
  twice.AddArray(dirs);
  twice.AddArray(dirs);
  d.ExtrudePolysUV(nullptr, nullptr, -wallDepth - offset, &copies, &twice, true, &uvOptions, 0);
  d.ShrinkPolNull();
}

// Looks through the front polygon's edges lying on the line p0 to p1 and takes the polygon across
// them with the smallest angle. Without one, neighbour stays -1 and the angle is 0, which later
// steps read as no corner.
double WinDoor::FindCornerAngle(int& neighbour, CSys<double>&, Vec3<double>& p0, Vec3<double>& p1,
                                double tolerance) {
  neighbour = -1;
  if (!CornerSwitch(RectCorn::TAG_ENABLED)) return 0;
  CutEdg* v = FrontVolume();
  if (!v) return 0;
  const Pol& front = *v->pols.items[frontPol];
  const int n = front.points.count;
  if (n == 0) return 0;
  if (!v->topoPol.IsAlloc()) {
    v->topoPol.pntPols.Reset();
    v->topoPol.AllocPntPolI();
  }
  double best = 0;
  DynamicArray<SIEP> across;
  for (int j = 0; j < n; ++j) {
    if (!front.IsPolEdgOnLine(j, p0, p1, tolerance)) continue;
    across.count = 0;
    // The remainder closes the loop: in a polygon of four points, edge 3 runs from point 3 back to
    // point 0.
    v->topoPol.TwoPntIncidPolys(front.points.items[j], front.points.items[(j + 1) % n], across, false);
    for (int k = 0; k < across.count; ++k) {
      if (across.items[k].elem == frontPol) continue;
      const double a = v->CalculateTwoPolygonsAngle(frontPol, across.items[k].elem, j, across.items[k].edg);
      // The first candidate is taken whatever its angle, since best starts at 0 and nothing could
      // be smaller than that in a plain comparison of positive angles.
      if (neighbour == -1 || a < best) {
        best = a;
        neighbour = across.items[k].elem;
      }
    }
  }
  return neighbour == -1 ? 0 : best;
}

void WinDoor::FindCornerEdgNorm(Vec3<double>& direction, int neighbour) {
  CutEdg* v = FrontVolume();
  if (neighbour == -1 || !v || neighbour < 0 || neighbour >= v->pols.count || !v->pols.items[neighbour])
    return;
  v->EdgeNormal(direction, v->PolNormal(frontPol), v->PolNormal(neighbour), nullptr);
}

// The result equals offset / tan(angle / 2): a right angle gives the offset itself, a straight
// angle gives 0.
double WinDoor::FindCornerOffset(int neighbour, double offset, double angle) {
  if (neighbour == -1 || frontPol == -1) return 0;
  return std::tan(kHalfPi - angle / 2) * offset;
}

void WinDoor::CalculateWindDoors(CSys<double>& frame, double tolerance) {
  const bool enabled = CornerSwitch(RectCorn::TAG_ENABLED);
  const bool leftOn = enabled && CornerSwitch(RectCorn::TAG_LEFT_CORN);
  const bool rightOn = enabled && CornerSwitch(RectCorn::TAG_RIGHT_CORN);
  for (int j = 0; j < shapes->count; ++j) {
    Shape3D* shape = shapes->items[j];
    if (!shape) continue;
    const double offset = windoor_detail::FiniteOr0(offsets[j]);
    // An angle of 0 means no corner was found; it must not reach the tangent, which would be
    // enormous at a quarter turn.
    const double leftAllow = leftOn && leftAngle != 0 ? std::tan(kHalfPi - leftAngle / 2) * offset : 0;
    const double rightAllow = rightOn && rightAngle != 0 ? std::tan(kHalfPi - rightAngle / 2) * offset : 0;
    CSys<double> f = frame;
    const bool front = windoor_detail::SitsInFront(*shape);
    // With a width of 2, an offset of 0.1 and right angles on both sides, each allowance is 0.1:
    // the origin moves in by 0.1 and the width is scaled by 0.9 to 1.8.
    if (front && offset != 0) {
      f.O += f.K * offset;
      const double width = f.I.Length();
      if (leftAllow != 0) f.O += UnitVec(f.I) * leftAllow;
      // A rectangle without width has no side to move.
      if ((leftAllow != 0 || rightAllow != 0) && width != 0) f.I *= (width - rightAllow - leftAllow) / width;
    }
    const int q = WrapIndex(quarterTurns[j], 4);
    for (int r = 0; r < q; ++r) {
      const Vec3<double> x = f.I;
      f.O += x;
      f.I = f.J;
      f.J = -x;
    }
    double depth = wallDepth;
    if (front) depth = shape->dimension.z != 0 ? shape->dimension.z : f.K.Length();
    // The lengths must be read before the axes are made unit vectors below, or the shape's width
    // and height would be lost.
    const Vec3<double> size(f.I.Length(), f.J.Length(), depth);
    f.I = UnitVec(f.I);
    f.J = UnitVec(f.J);
    f.K = UnitVec(f.K);
    double side[4] = {0, 0, 0, 0};
    // The wall's sides keep their place while the frame turns, so their slots shift: unturned,
    // right is 1 and left is 3; after one turn, right is 0 and left is 2.
    if (rightOn) side[WrapIndex(5 - q, 4)] = rightAngle;
    if (leftOn) side[WrapIndex(7 - q, 4)] = leftAngle;
    const Vec4<double> angles(side[0], side[1], side[2], side[3]);
    // The returned interval marks what this shape added, so the material remap below is limited to
    // it and leaves earlier shapes alone.
    const Interval1D added = shape->_TransfWinDoor(polys, f, &angles, size, instanceMode, tolerance);
    if (shape->elements) polys.RemapMat(added, shape->elements->mats);
  }
}
