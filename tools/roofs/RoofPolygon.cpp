/*
 * Covers one polygon of a roof mesh with shingles. The constructor lays a frame in the polygon's
 * plane, turns its outline anticlockwise and marks each side by its position and by the roof
 * polygons that meet there. CreateRoofVolume shifts the sides by those marks, measures the result,
 * moves the frame's origin to its corner and makes a closed body of it. CreateRegLeftRighShingles
 * needs that width, height and origin for its columns and rows, so it builds the body first and
 * then intersects each shingle copy with it.
 */
#include "tools/roofs/RoofPolygon.h"

#include <cmath>

#include "math/Angles.h"
#include "geometry/Remap.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"
#include "mesh/cut/CVolumes.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShinglePlan.h"
#include "tools/roofs/ShinglesPreset.h"

namespace roof_polygon_detail {

// Pi less 0.001, so two polygons that are flat to each other within rounding do not count as a
// valley.
constexpr double kValleyAngle = 3.1405926535897932;
// Limit for the cross product of two unit directions, which for small angles is about the angle in
// radians.
constexpr double kParallel = 9.999999747378752e-6;

// The outline's points in the frame's plane.
void OutlineXY(VectorArray<Vec2<double>, double>& out, const Polys& mesh, const Pol& pol, const DynamicArray<int>& loop,
               const CSys<double>& cs) {
  if (!out.ReAlloc(loop.count)) return;
  for (int j = 0; j < loop.count; ++j) cs._TRANSF_XY(out.items[j], mesh.pnts.Pos(pol.points.items[loop.items[j]]));
}

// Positive for an anticlockwise outline: (0,0), (2,0), (2,1), (0,1) sums to 4 and gives 2, the
// reverse order gives -2.
double SignedArea(const VectorArray<Vec2<double>, double>& p) {
  double a = 0;
  for (int j = 0; j < p.count; ++j) {
    const Vec2<double>& u = p.items[j];
    const Vec2<double>& v = p.items[(j + 1) % p.count];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// The shift of one side in the frame's plane. Border comes before valley, and left or right before
// bottom, so a side gets one shift only. A border at the top or on no extreme stays where it is. d
// must have unit length, as InnerOffset scales it.
Vec2<double> SideOffset(int f, const Vec2<double>& d, const ShinglesPreset& preset) {
  if (f & RoofPolygon::SIDE_BORDER) {
    if (f & RoofPolygon::SIDE_LEFT) return Vec2<double>(-preset.OverhangX, 0);
    if (f & RoofPolygon::SIDE_RIGHT) return Vec2<double>(preset.OverhangX, 0);
    return Vec2<double>(0, (f & RoofPolygon::SIDE_BOTTOM) ? -preset.OverhangY : 0);
  }
  // The outline runs anticlockwise, so inward is to the left of each side.
  if (f & RoofPolygon::SIDE_VALLEY) return Vec2<double>(-d.y, d.x) * preset.InnerOffset;
  return Vec2<double>(0, 0);
}

// A side of almost no length gives a zero direction instead of a division by zero; its cross
// product is then 0 and the corner is treated as straight.
Vec2<double> UnitOrZero(const Vec2<double>& v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y);
  return l < 1e-10 ? Vec2<double>(0, 0) : Vec2<double>(v.x / l, v.y / l);
}

double Thickness(const Shape3D* s) { return s ? s->dimension.z : 0; }

}  // namespace roof_polygon_detail

using namespace roof_polygon_detail;

RoofPolygon::RoofPolygon(Polys& mesh, DynamicArray<int>& roofPolys, int index, const CSys<double>& frame, double tol)
    : polys(&mesh), polyIndex(index) {
  const Pol* pol = index >= 0 && index < mesh.pols.count ? mesh.pols.items[index] : nullptr;
  if (!pol || pol->points.count < 3) return;
  Vec3<double> n;
  if (!CalcPolNormFnc(mesh.pnts, pol->points, n)) return;
  // K is the polygon's normal. The origin is the first point only for now, since CreateRoofVolume
  // moves it.
  cs.AllocK(mesh.pnts.Pos(pol->points.items[0]), n, frame.K);
  pol->SeparateIh(loops, false, true);
  if (loops.count == 0 || loops.items[0]->count < 3) {
    // Left empty so the polygon has no sides: OutlinePoint then gives -1 and CreateRoofVolume
    // returns false.
    loops.Reset();
    return;
  }
  DynamicArray<int>& outline = *loops.items[0];
  VectorArray<Vec2<double>, double> p;
  OutlineXY(p, mesh, *pol, outline, cs);
  if (SignedArea(p) < 0) {
    // Both arrays are reversed together, so p's entry j stays the position of outline's entry j.
    // The inward direction in SideOffset depends on this turn.
    for (int a = 0, b = outline.count - 1; a < b; ++a, --b) {
      std::swap(outline.items[a], outline.items[b]);
      std::swap(p.items[a], p.items[b]);
    }
  }
  double x0 = p.items[0].x, x1 = x0, y0 = p.items[0].y, y1 = y0;
  for (int j = 1; j < p.count; ++j) {
    x0 = std::min(x0, p.items[j].x), x1 = std::max(x1, p.items[j].x);
    y0 = std::min(y0, p.items[j].y), y1 = std::max(y1, p.items[j].y);
  }
  // The search for polygons at a side needs this topology; it is built only once for a mesh that
  // several roof polygons may use.
  if (!mesh.topoPol.IsAlloc()) {
    mesh.topoPol.pntPols.Reset();
    mesh.topoPol.AllocPntPolI();
  }
  DynamicArray<SIEP> incid;
  for (int j = 0; j < outline.count; ++j) {
    const int k = (j + 1) % outline.count;
    const Vec2<double>& pj = p.items[j];
    const Vec2<double>& pk = p.items[k];
    int f = 0;
    incid.Reset();
    mesh.topoPol.TwoPntIncidPolys(OutlinePoint(j), OutlinePoint(k), incid, true);
    // Counts only the polygons at this side that belong to the roof; the break keeps one listed
    // twice in roofPolys from counting twice.
    int roofCount = 0;
    for (int i = 0; i < incid.count; ++i)
      for (int r = 0; r < roofPolys.count; ++r)
        if (roofPolys.items[r] == incid.items[i].elem) {
          ++roofCount;
          break;
        }
    // One roof polygon makes a border, even if a polygon outside the roof, such as a wall, meets
    // it there. With two, the side is a valley only if it is not level and the angle between them
    // is below kValleyAngle.
    if (roofCount == 1) f |= SIDE_BORDER;
    else if (roofCount == 2 && incid.count >= 2 && std::fabs(pj.y - pk.y) > tol &&
             mesh.CalculateTwoPolygonsAngle(incid.items[0].elem, incid.items[1].elem, incid.items[0].edg,
                                            incid.items[1].edg) < kValleyAngle)
      f |= SIDE_VALLEY;
    // Both ends must lie on an extreme. For (0,0), (4,0), (4,3), (0,3) the sides 0 to 3 are
    // bottom, right, top and left; a slanted side gets none of these marks.
    if (std::fabs(y0 - pj.y) < tol && std::fabs(y0 - pk.y) < tol) f |= SIDE_BOTTOM, bottomEdges.Add(j, 4);
    if (std::fabs(x1 - pj.x) < tol && std::fabs(x1 - pk.x) < tol) f |= SIDE_RIGHT, rightEdges.Add(j, 4);
    if (std::fabs(y1 - pj.y) < tol && std::fabs(y1 - pk.y) < tol) f |= SIDE_TOP, topEdges.Add(j, 4);
    if (std::fabs(x0 - pj.x) < tol && std::fabs(x0 - pk.x) < tol) f |= SIDE_LEFT, leftEdges.Add(j, 4);
    edgeFlags.Add(f, outline.count);
  }
  slopeAngle = cs.K.Angle(frame.K);
}

int RoofPolygon::OutlinePoint(int j) const {
  const int n = SideCount();
  if (n == 0) return -1;
  // Any j wraps round: with 4 sides, -1 gives 3. The loop holds places in the polygon's point
  // list, so a second lookup is needed to reach the mesh point.
  return polys->pols.items[polyIndex]->points.items[loops.items[0]->items[((j % n) + n) % n]];
}

bool RoofPolygon::SideOn(const DynamicArray<int>& sides, int a, int b) const {
  for (int i = 0; i < sides.count; ++i) {
    const int p = OutlinePoint(sides.items[i]), q = OutlinePoint(sides.items[i] + 1);
    // Compared both ways, because a caller may name the side's ends in either order.
    if ((p == a && q == b) || (p == b && q == a)) return true;
  }
  return false;
}

bool RoofPolygon::isEdgLeft(int a, int b) const { return SideOn(leftEdges, a, b); }
bool RoofPolygon::isEdgRight(int a, int b) const { return SideOn(rightEdges, a, b); }

// A left side shared with another roof polygon is no border, so the flag is tested besides the
// position.
bool RoofPolygon::HasLeftBorder() const {
  for (int i = 0; i < leftEdges.count; ++i)
    if (edgeFlags.items[leftEdges.items[i]] & SIDE_BORDER) return true;
  return false;
}

bool RoofPolygon::HasRightBorder() const {
  for (int i = 0; i < rightEdges.count; ++i)
    if (edgeFlags.items[rightEdges.items[i]] & SIDE_BORDER) return true;
  return false;
}

// Leaves vol untouched when it returns false, though width, height and the frame's origin may have
// changed by then.
bool RoofPolygon::CreateRoofVolume(CVolumes& vol, ShinglesPreset& preset, RoofShapes& shapes, double tol) {
  const int n = SideCount();
  if (n < 3) return false;
  Polys& mesh = *polys;
  const Pol& pol = *mesh.pols.items[polyIndex];
  VectorArray<Vec2<double>, double> p;
  OutlineXY(p, mesh, pol, *loops.items[0], cs);
  Polys slab(mesh.elems);
  DynamicArray<int> ids;
  for (int j = 0; j < n; ++j) {
    const int pi = (j + n - 1) % n, qi = (j + 1) % n;
    const Vec2<double> dp = UnitOrZero(p.items[j] - p.items[pi]), dq = UnitOrZero(p.items[qi] - p.items[j]);
    // Corner j lies between side j - 1, which arrives with direction dp, and side j, which leaves
    // with dq; each brings its own shift.
    const Vec2<double> offP = SideOffset(edgeFlags.items[pi], dp, preset);
    const Vec2<double> offQ = SideOffset(edgeFlags.items[j], dq, preset);
    const double c = dq.x * dp.y - dp.x * dq.y;
    Vec3<double> at;
    // Nearly parallel sides have no usable crossing, so the corner keeps its mesh point without a
    // shift.
    if (c > -kParallel && c < kParallel) {
      at = mesh.pnts.Pos(OutlinePoint(j));
    } else {
      // p_j + offP + s dp = p_j + offQ + t dq
      const Vec2<double> r = offQ - offP;
      // Crossing both sides with dq removes t. At a lower left corner (0,0) with dp (0,-1), dq
      // (1,0) and shifts (-0.2,0) and (0,-0.1), r is (0.2,-0.1), c is -1 and s is 0.1, which gives
      // (-0.2,-0.1).
      const double s = (r.x * dq.y - r.y * dq.x) / -c;
      const Vec2<double> q = p.items[j] + offP + dp * s;
      cs.CalcPntCsToWorld(at, q.x, q.y, 0);
    }
    ids.Add(slab.pnts.AddNewPoint(at, n), n);
  }
  if (!slab.AddPol(ids, 1)) return false;
  // Shifted corners can fall together, so they are merged first; an outline left with fewer than
  // three points cannot carry a body.
  slab.MergePolyPointsUV(0, tol);
  bool degenerate = false;
  if (!slab.FixDegeneratePolyUV(0, degenerate) && degenerate) return false;
  if (degenerate || !slab.pols.items[0] || slab.pols.items[0]->points.count < 3) return false;
  // The polygon has to face cs.K before it is moved back along K and extruded.
  slab.AlignPolygonUV(0, cs.K);
  const Pol& sp = *slab.pols.items[0];
  double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  for (int k = 0; k < sp.points.count; ++k) {
    Vec2<double> q;
    cs._TRANSF_XY(q, slab.pnts.Pos(sp.points.items[k]));
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  width = std::fabs(x1 - x0);
  height = std::fabs(y1 - y0);
  // The corner becomes the origin, so columns and rows count from 0. Coordinates measured before
  // this line, p among them, belong to the old origin.
  cs.CalcPntCsToWorld(cs.O, x0, y0, 0);
  if (IsShapeEmpty(shapes.shingle)) return false;
  // The slab is moved back by 2 D and extruded by 4 D, so the roof plane lies in its middle.
  // Thicknesses 0.02 and 0.03 give D = 0.05 and a body from -0.1 to 0.1.
  const double D = Thickness(shapes.shingle) + Thickness(shapes.left);
  slab.Move(cs.K * (-2 * D));
  slab.ResetTopo();
  slab.topoPol.pntPols.Reset();
  slab.topoPol.AllocPntPolI();
  slab.ExtrudePolysUV(nullptr, nullptr, 4 * D, nullptr, nullptr, false, nullptr, 0);
  const Polys& sm = shapes.shingle->polys;
  const Pol* lastPol = sm.pols.count > 0 ? sm.pols.items[sm.pols.count - 1] : nullptr;
  // The faces that a cut adds to a shingle come from this body, so it carries the material of the
  // shingle's last polygon.
  if (lastPol)
    for (int k = 0; k < slab.pols.count; ++k)
      if (slab.pols.items[k]) slab.pols.items[k]->SetElemSketchMat(-1, slab.pols.items[k]->sketch, lastPol->mat, -1);
  VectorArray<Vec3<double>, double> normals;
  slab.CalculatePointsNormals(normals);
  // Polygons from this index on are the offset copies; only those go into the body.
  const int before = slab.pols.count;
  DynamicArray<int> grown;
  slab.OffsetPolysUV(grown, nullptr, 10 * tol, normals);
  // The copies keep sharing their points: the boolean cuts only a closed body into closed pieces.
  Polys body(mesh.elems);
  Remap<double> shared(body.pnts, slab.pnts, 0);
  DynamicArray<int> corners;
  for (int k = 0; k < grown.count; ++k) {
    const Pol* g = grown.items[k] >= before ? slab.pols.items[grown.items[k]] : nullptr;
    if (!g) continue;
    corners = g->points;
    shared.RemapPntLegacy(corners);
    if (body.AddPol(corners, grown.count)) body.pols.items[body.pols.count - 1]->SetElemSketchMat(*g);
  }
  if (body.pols.count == 0) return false;
  vol.AddObject(body, false, 1, nullptr);
  return true;
}

// Adds the shingles to out, column by column. The budget counts down with each shingle added and
// is shared through its pointer, so it can span several calls; null means no limit.
void RoofPolygon::CreateRegLeftRighShingles(Polys& out, ShinglesPreset& preset, RoofShapes& shapes, double tol,
                                            RoofStatistic* stat, int* budget) {
  if (!shapes.shingle) return;
  CVolumes vol;
  if (!CreateRoofVolume(vol, preset, shapes, tol) || vol.objects.count == 0) return;
  const Shape3D* shingle = shapes.shingle;
  ColumnPlanInput in;
  in.width = width;
  in.wS = shingle->dimension.x;
  in.wL = shapes.left ? shapes.left->dimension.x : 0;
  in.wR = shapes.right ? shapes.right->dimension.x : 0;
  in.overlayX = preset.OverlayX;
  in.driftX = preset.DriftX;
  in.scaling = preset.Scaling();
  in.leftBorder = HasLeftBorder();
  in.rightBorder = HasRightBorder();
  in.hasLeft = shapes.left != nullptr;
  in.hasRight = shapes.right != nullptr;
  ColumnPlan cols;
  LinePlan rows;
  if (!PlanColumns(cols, in, tol)) return;
  if (!PlanLine(rows, height, shingle->dimension.y, preset.OverlayY, in.scaling, preset.OverlayYFix(), tol)) return;
  if (rows.at.count == 0) return;
  const double sx = cols.sx, ox = cols.ox, sy = rows.scale;
  for (int j = 0; j < cols.x.count; ++j) {
    int kind = RoofShapes::KIND_SHINGLE;
    const Shape3D* s = shingle;
    // Side shapes are used only at a border, and with a single column the left one wins. Where a
    // side shape is missing the plain shingle stands in, but kind stays, so the statistic still
    // counts a side piece.
    if (j == 0 && in.leftBorder) kind = RoofShapes::KIND_LEFT, s = shapes.left;
    else if (j == cols.x.count - 1 && in.rightBorder) kind = RoofShapes::KIND_RIGHT, s = shapes.right;
    if (!s) s = shingle;
    if (IsShapeEmpty(s)) continue;
    const double w = s->dimension.x, h = s->dimension.y, t = s->dimension.z;
    for (int k = 0; k < rows.at.count; ++k) {
      if (budget && *budget <= 0) return;
      double x = cols.x.items[j];
      // Shifts row k by a fraction of the column step. With DriftX 0.3, row 4 gives 1.2, of which
      // 0.2 is kept, so the shift stays below one step.
      if (preset.DriftX != 0) x += std::fmod(preset.DriftX * k, 1.0) * (w * sx - ox);
      CSys<double> T;
      T.O = cs.O + cs.I * x + cs.J * rows.at.items[k];
      // The axes carry the shingle's size, so the shape's own points are taken as fractions of it.
      // Only the two directions in the plane can be scaled; the thickness stays.
      T.I = cs.I * (in.scaling ? w * sx : w);
      T.J = cs.J * (in.scaling ? h * sy : h);
      T.K = cs.K * t;
      Polys copy(s->polys, false, nullptr);
      copy.TransfRightCStoPlatfCS(T);
      copy.RefreshBB();
      Polys cut(out.elems);
      DynamicArray<int> cutIds;
      vol.BooleanRT_UV(cut, &cutIds, copy, nullptr, e_RTBOOL_INT, tol);
      // Must run before the loop that resets elemPntI, as the polygons to drop are found by that
      // mark.
      DynamicArray<int> drop;
      for (int q = 0; q < cut.pols.count; ++q) {
        const Pol* cp = cut.pols.items[q];
        if (!cp) continue;
        for (int v = 0; v < cp->points.count; ++v)
          if (cut.pnts.pnts.items[cp->points.items[v]].elemPntI == 0) {
            drop.Add(q, 4);
            break;
          }
      }
      if (drop.count > 0) {
        cut.SetPolNull(drop);
        cut.ShrinkPolNull();
      }
      for (int v = 0; v < cut.pnts.pnts.count; ++v) {
        cut.pnts.pnts.items[v].elemPntI = -1;
        cut.pnts.pnts.items[v].state = 2;
      }
      // Without a cut result the middle of the shingle decides: inside the body the whole copy is
      // kept, outside it the shingle is skipped and uses no budget.
      if (cutIds.count > 0 && cut.pols.count > 0) {
        out.AddPolysNurbsUV(cut, true, false, false);
        if (stat) stat->Count(kind, true);
      } else if (vol.CalcPointInside(0, T.O + T.I * 0.5 + T.J * 0.5, 1e-10)) {
        out.AddPolysNurbsUV(copy, true, false, false);
        if (stat) stat->Count(kind, false);
      } else {
        continue;
      }
      if (budget) --*budget;
    }
  }
}
