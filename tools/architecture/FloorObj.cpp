/*
 * Builds floor or ceiling slabs from the geometry of the parent object. Refresh collects the
 * parent, the ground plane and the options and passes them to AllocFloor. CalcFloorCurs cuts the
 * source at its low or high end and leaves the outer loops in the object's curves; AllocFloor
 * offsets them, turns them into faces, maps and extrudes these and stacks copies through the
 * source's height. The plane must lie along a main axis, since the code works with one coordinate
 * as height and the other two as the plane. Failures leave early, with no slabs added.
 */
#include "tools/architecture/FloorObj.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "document/Wrap.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/CutCurve.h"
#include "host/panel/PanStrItems.h"
#include "mesh/UVMap.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/uv/UVOpt.h"
#include "view/Buttons.h"

namespace floor_obj_detail {

using V3 = Vec3<double>;

// AllocLegacyTag goes by position in this list: entry 0 is handled by Choice, entry 1 is the old
// panel.
const s_LegacyTagDesc kFloorObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, FloorObj::LEGACY_VERSION},
};
constexpr int kFloorObjLegacyCount = 2;
constexpr s_TagRow kRows[] = {
    {"ObjPortAxis", ROW_NODE, &RowCellOf<PortAxisOpt>, 0, false},
    {"Floor", ROW_NODE, &RowCellOf<FloorObjOpt>, 0, false},
    {"FreezeErr", ROW_DBL, &DistCell::Create, 0.05, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
// The rows start at TAG_OBJ_PORT_AXIS, behind the base tags, so their order must match the tag
// enumeration.
constexpr s_TagRows kTags =
    TagRowsAfter<FloorObj::TAG_OBJ_PORT_AXIS, FloorObj::TAG_COUNT>(kRows, kFloorObjLegacy, kFloorObjLegacyCount);

// A box with maximum at or above minimum on every coordinate.
bool HasExtent(const BBox<double>& b) {
  // Equality counts as an extent, so a flat source passes: a curve lying wholly at z = 2 has the
  // range 2 to 2.
  return b.max.x >= b.min.x && b.max.y >= b.min.y && b.max.z >= b.min.z;
}

int PickAutoParentMode() { return AutoParentMode("PickAutoParent"); }

// A closed loop as points in the plane's two axes, each segment at a few parameters so that arcs
// keep their bulge.
void LoopInPlane(const Cur& c, int a, int b, DynamicArray<Vec2<double>>& out) {
  // Eight points for each segment, so a loop of four segments gives 32 points.
  constexpr int kSteps = 8;
  out.Reset();
  for (int i = 0; i < c.segs.count; ++i) {
    const BaseSegment<double>& s = *c.segs.items[i];
    for (int j = 0; j < kSteps; ++j) {
      V3 p;
      // The end point is left out, because the next segment starts there and a doubled point would
      // make an edge of length 0. A straight segment from 0 to 8 gives 0, 1 and so on up to 7.
      s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * j / kSteps);
      out.Add(Vec2<double>(p[a], p[b]), c.segs.count * kSteps);
    }
  }
}

// A point inside the loop near its longest edge: from that edge's middle, half way inwards to the
// nearest edge of any loop in the plane, so it lies in the one region the loop bounds there.
bool PointInLoop(const DynamicArray<Vec2<double>>& loop, const Container<DynamicArray<Vec2<double>>>& all,
                 Vec2<double>& out) {
  const int n = loop.count;
  if (n < 3) return false;
  double area = 0, longest = 0;
  int edge = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2<double>& p = loop.items[i];
    const Vec2<double>& q = loop.items[(i + 1) % n];
    // The sum is twice the signed area, and only its sign is used. For the square (0,0), (2,0),
    // (2,2), (0,2) it is 8, positive, so the walk is anticlockwise.
    area += p.x * q.y - q.x * p.y;
    const double l = std::hypot(q.x - p.x, q.y - p.y);
    if (l > longest) {
      longest = l;
      edge = i;
    }
  }
  // Points that all coincide, or a loop folded flat, have no inside to find.
  if (!(longest > 0) || area == 0) return false;
  const Vec2<double>& p = loop.items[edge];
  const Vec2<double>& q = loop.items[(edge + 1) % n];
  const Vec2<double> m((p.x + q.x) / 2, (p.y + q.y) / 2);
  const double s = area > 0 ? 1.0 : -1.0;  // the inside lies left of an anticlockwise walk
  // A unit vector at right angles to the edge, pointing inwards. For the edge from (0,0) to (2,0)
  // of an anticlockwise loop it is (0, 1).
  const Vec2<double> d(-(q.y - p.y) * s / longest, (q.x - p.x) * s / longest);
  double nearest = DBL_MAX;
  for (int l = 0; l < all.count; ++l) {
    const DynamicArray<Vec2<double>>& o = *all.items[l];
    for (int i = 0; i < o.count; ++i) {
      const Vec2<double>& u = o.items[i];
      const Vec2<double>& v = o.items[(i + 1) % o.count];
      const Vec2<double> e(v.x - u.x, v.y - u.y);
      const double den = d.x * e.y - d.y * e.x;
      // An edge parallel to the ray never crosses it at a single point, and den is the divisor
      // below.
      if (den == 0) continue;
      const Vec2<double> w(u.x - m.x, u.y - m.y);
      // The ray from m meets the edge's line at distance t, and r tells where on that edge: 0 at
      // u, 1 at v. Because d has unit length, t is a true distance.
      const double t = (w.x * e.y - w.y * e.x) / den;
      const double r = (w.x * d.y - w.y * d.x) / den;
      // The small lower limit drops the hit of the ray on its own starting edge, where t is 0 or a
      // rounding error. In the square of side 2 the nearest hit is then 2, and the point found is
      // (1, 1).
      if (t > longest * 1e-9 && r >= 0 && r <= 1 && t < nearest) nearest = t;
    }
  }
  if (nearest == DBL_MAX) return false;
  out = Vec2<double>(m.x + d.x * nearest / 2, m.y + d.y * nearest / 2);
  return true;
}

// The inner loops of the groups that no face of the plane covers (a courtyard between walls):
// faces are polygons of three or more points, whose planar forms the caller has made.
void UncoveredLoops(Curs& holes, CGroups& groups, const Polys& faces, e_PAxis axis, double level, double tolerance) {
  // Axes 3 to 5 run along the same coordinates as 0 to 2, so axis 4 gives k = 1. The sampled loops
  // use a and b; k is the height.
  const int a = xpaxis[axis], b = ypaxis[axis], k = axis % 3;
  // Holds the loops of all groups, for each group the outlines first and then the inner loops. The
  // walk with at below depends on this order.
  Container<DynamicArray<Vec2<double>>> all;
  for (int g = 0; g < groups.groups.count; ++g)
    for (Curs* set : {&groups.groups.items[g]->outline, &groups.groups.items[g]->inlines})
      for (int i = 0; i < set->curves.count; ++i) {
        // One entry is added for each curve, even one without segments, so the positions in all
        // stay in step with the curves.
        DynamicArray<Vec2<double>>* pts = new DynamicArray<Vec2<double>>();
        LoopInPlane(set->C(i), a, b, *pts);
        all.AddOwned(pts, 16);
      }
  int at = 0;
  for (int g = 0; g < groups.groups.count; ++g) {
    // Skips this group's outlines, so at points to its first inner loop.
    at += groups.groups.items[g]->outline.curves.count;
    // A copy to delete from, so the groups keep their own lists.
    Curs loops(groups.groups.items[g]->inlines);
    DynamicArray<int> covered;
    for (int i = 0; i < loops.curves.count; ++i, ++at) {
      Vec2<double> in;
      // A loop in which no inner point can be found counts as covered and is not reported as a
      // hole.
      bool inside = !PointInLoop(*all.items[at], all, in);
      V3 p(0, 0, 0);
      p[a] = in.x;
      p[b] = in.y;
      // The test point must lie at the height of the cut, where the faces are.
      p[k] = level;
      for (int f = 0; f < faces.pols.count && !inside; ++f) {
        const Pol* pol = faces.pols.items[f];
        inside = pol && pol->points.count >= 3 && pol->IsPntInsidePolygon(p, tolerance);
      }
      if (inside) covered.Add(i, 4);
    }
    // Deleted together after the loop; deleting one at a time would shift the rest, and i would no
    // longer match at.
    loops.curves.Delete(covered);
    holes.AddCurs(*holes.points, loops);
  }
}

// A missing tag reads as 0, which means floor mode, flat, not reduced; a count of 0 is raised to
// one slab in AllocFloor.
int FloorInt(const FloorObjOpt* f, int i) {
  const Tag* t = f ? f->TagAt(i) : nullptr;
  return t ? t->Int() : 0;
}

double FloorNumber(const HCell* node, int i) {
  const DblCell* c = node ? TagValueAs<DblCell>(*node, i) : nullptr;
  return c ? c->value : 0.0;
}

}  // namespace floor_obj_detail

const char* portAxisName(int i) { return i >= 0 && i < kPortAxisNames ? PAxisBut::AxisName(i) : ""; }

FloorObj::FloorObj() { FloorObj::AllocTags(); }
FloorObj::FloorObj(Elements& s) : LwGObj(s) {}
FloorObj::~FloorObj() {}

KELBO_CELL_KEYS_DEF(FloorObj, GObj)

void FloorObj::AllocTags() {
  // The base tags are made first and only once, so the rows land at their own indexes.
  if (tags.count < TAG_OBJ_PORT_AXIS) LwGObj::AllocTags();
  AllocTagRows(*this, floor_obj_detail::kTags);
}

// Not the rows' defaults: "FreezeErr" takes its value without being marked.
void FloorObj::DefaultTags() {
  if (HCell* h = TagValueAs<HCell>(*this, TAG_PAN)) h->DefaultTags();
  if (DblCell* f = TagValueAs<DblCell>(*this, TAG_FREEZE_ERR)) f->value = 0.05;
  for (int i : {int(TAG_FLOOR), int(TAG_OBJ_PORT_AXIS)})
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  UVDefault();
  SetSuggestDefault();
}

void FloorObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // The holder is emptied before the test, so unknown entries return nothing.
  holder.ResetObj();
  if (entry != 1) return;
  holder.object = new LegacyTag(*this, LEGACY_VERSION, new ObjPanel(), DynamicString<char>("Pan"), 0, TagPath());
}

KELBO_TAG_ROWS_LEGACY_DEF(FloorObj, floor_obj_detail::kTags)

KELBO_TAG_ROWS_OBJ_FIND_DEF(FloorObj, LwGObj, floor_obj_detail::kTags)

ec_Suggest FloorObj::CalcSuggestSelMethod() { return ec_Suggest(floor_obj_detail::PickAutoParentMode()); }

bool FloorObj::IsSuggestValid(SSlave<Wrap>& candidate) {
  return IsAutoParentValid("PickAutoParent", candidate.Obj());
}

HCell* FloorObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }
FloorObjOpt* FloorObj::Floor() const { return TagValueAs<FloorObjOpt>(*this, TAG_FLOOR); }

// The object has no frame of its own and stands in its parent's, so the slabs line up with the
// geometry they were cut from.
bool FloorObj::CalcObjCSys(CSys<double>& out) {
  out = ParentCSys();
  return true;
}

void FloorObj::Write() {
  store->WritePolys(polys.pols, polys.uvMaps, nullptr);
  store->WriteSurfaces(polys.surfs, polys.pnts);
  GObj::Write();
}

void FloorObj::IniObj() {
  GObj::IniObj();
  if (Tag* mine = TagAt(TAG_OBJ_PORT_AXIS)) {
    const GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
    // Ties the object's ground axis to the one in the global options, if both exist.
    if (Tag* pick = g ? g->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS) : nullptr) mine->ConnectOptRecur(*pick);
  }
  ConnectOptChild(*this, TAG_FLOOR, Opt::TAG_FLOOR);
  ConnectOptChild(*this, TAG_FREEZE_ERR, Opt::TAG_FREEZE_ERR);
  ConnectUvByName(*this, Opt::TAG_FLOOR_UV);
  // Done last, when the tags the panel shows have been tied to the options.
  IniAutoParentPanel(*this, TagValueAs<NumPanel>(*this, TAG_PAN), FloorObj_GetNumPanel());
}

void FloorObj::Refresh() {
  using namespace floor_obj_detail;
  if (!IsDirty()) return;
  GObj::Refresh();
  Wrap* w = node.Obj();
  // Without a node there is no parent to cut, and the geometry is left as it was.
  if (!w) return;
  RefreshSetSuggest(true);
  // Emptied before the parent is looked up, so an object that has lost its parent ends up without
  // slabs.
  ResetGeom();
  SObject<GObj> parent;
  double tolerance = 0;
  w->CalcParentGObjCs_npol(parent, false, tolerance);
  const st_UV_OPTIONS uv = UvOptionsOf(*this);
  if (!parent.object) return;
  const PortAxisOpt* axis = TagValueAs<PortAxisOpt>(*this, TAG_OBJ_PORT_AXIS);
  const Tag* a = axis ? axis->TagAt(0) : nullptr;
  CSys<double> ground;
  // Brings any stored number into 0 to 7: -1 becomes 7 and 9 becomes 1. Without the tag the axis
  // is 1.
  ground.AllocPAxisLeft(((a ? a->Int() : 1) % 8 + 8) % 8);
  CSys<double> plane;
  // The axis is chosen in world directions, but the cut is made in the object's platform frame, so
  // the plane is converted first.
  w->GetPlatfObjCSys().CalcCSysWorldToCs(plane, ground);
  const FloorObjOpt* f = Floor();
  ec_FloorMode mode;
  mode.value = FloorInt(f, FloorObjOpt::TAG_MODE);
  // Type 0 asks for polygons, and the null map name lets AllocFloor use its default.
  AllocFloor(*parent.object, 0, mode, FloorInt(f, FloorObjOpt::TAG_REDUCE), FloorInt(f, FloorObjOpt::TAG_SLABS),
             FloorNumber(f, FloorObjOpt::TAG_OFFSET), FloorInt(f, FloorObjOpt::TAG_MODE_2D3D),
             FloorNumber(f, FloorObjOpt::TAG_THICKNESS), FloorNumber(this, TAG_FREEZE_ERR), 1.0, tolerance, plane,
             nullptr, uv);
  parent.ResetObj();
}

// Leaves the outer loops of the cut in target.curs and returns the source's box. The box is not
// valid when the plane is off axis or the source is empty, and target is then untouched. The
// polygons of target serve as working space and end up empty. A caller that passes holes gets the
// openings as well.
BBox<double> FloorObj::CalcFloorCurs(GObj& target, GObj& source, const ec_FloorMode& mode, const CSys<double>& plane,
                                     double tolerance, Curs* holes) {
  using namespace floor_obj_detail;
  BBox<double> none;
  // A tilted plane is not recognised as an axis and gives no floor.
  const e_PAxis a = plane.K.RecognizePAxis(tolerance);
  if (a < 0 || a > 5) return none;
  const int k = a % 3;
  BBox<double> polyBox, curveBox;
  source.polys.CalcBox(polyBox);
  source.curs.CalcBox(curveBox);
  // Either kind of geometry is enough; an empty one is kept out so that its box cannot distort the
  // sum.
  const bool polysIn = polyBox.valid && HasExtent(polyBox);
  const bool cursIn = curveBox.valid && HasExtent(curveBox);
  if (!polysIn && !cursIn) return none;
  BBox<double> box;
  box.SetAccumStart();
  if (polysIn) box.AddBox(polyBox);
  if (cursIn) box.AddBox(curveBox);

  const bool ceiling = mode.value == 1;
  const bool positive = a < 3;
  CSys<double> cut = plane;
  // The low end is seen along the plane's direction. For a positive axis the floor is cut at the
  // minimum and the ceiling at the maximum; for a negative one it is the other way round.
  cut.O[k] = positive != ceiling ? box.min[k] : box.max[k];

  for (int i = 0; i < source.polys.surfs.count; ++i)
    if (Surf* s = source.polys.surfs.items[i]) s->BubbleDEFER(6);
  source.polys.ExportSurfOnCS(target.polys, cut, tolerance);
  Curs work;
  source.curs.ExportCursOnCS(work, cut, tolerance);
  Curs converted;
  GObj::CONVERT_Polys_Curs(converted, target.polys);
  // Lines cut from faces and curves cut from curves go into one set, so that together they can
  // close a loop.
  work.AddCurs(*work.points, converted);

  Container<Index> cuts;
  // Crossing lines are cut where they meet and divided there, so the grouping finds pieces joined
  // end to end.
  work.CutCurs(cuts, tolerance, a);
  Curs pieces;
  work.DivideCutCurs(pieces, false, kCutCurNewAtCut, tolerance);
  // Inner loops are gathered only when the caller asks for holes.
  CGroups groups(pieces, a, tolerance, holes ? CgLoops::kAll : CgLoops::kOutlineOnly);
  // Sections can also be polygons of one or two points; only those with three or more can cover an
  // area.
  int faces = 0;
  for (int i = 0; i < target.polys.pols.count; ++i)
    if (target.polys.pols.items[i] && target.polys.pols.items[i]->points.count >= 3) ++faces;
  // Surfaces have no planar form to test: their holes come as loops of their own, below.
  const bool byFaces = faces > 0 && target.polys.surfs.count == 0;
  if (holes) {
    holes->Reset();
    // Has to run before the reset below, since it tests the loops against the faces held in
    // target.
    if (byFaces) UncoveredLoops(*holes, groups, target.polys, a, cut.O[k], tolerance);
  }
  target.polys.Reset();
  Curs outer;
  groups.ExportOloops(outer);
  // Loops are grouped by connection only: a closed loop inside another (a hole drawn as a curve
  // of its own) comes out as an outer loop too, and would lay a second slab over the first.
  DynamicArray<int> inner;
  for (int i = 0; i < outer.curves.count; ++i)
    for (int j = 0; j < outer.curves.count; ++j) {
      if (j == i || !outer.C(i).IsCurveInsideLoop(outer.C(j), tolerance, a)) continue;
      // Of two loops each inside the other (the same loop twice) the first stays.
      if (j < i || !outer.C(j).IsCurveInsideLoop(outer.C(i), tolerance, a)) {
        // Leaving the inner loop at once enters each index a single time and in rising order,
        // which the walk for the holes relies on.
        inner.Add(i, 4);
        break;
      }
    }
  if (holes && !byFaces) {
    // Without faces to test, a loop drawn inside another is the hole it bounds.
    Curs nested(outer);
    DynamicArray<int> kept;
    // Collects the indexes that are not in inner, with j moving along that sorted list. Of four
    // loops with inner 1 and 3, kept becomes 0 and 2, and deleting those leaves the nested ones.
    for (int i = 0, j = 0; i < nested.curves.count; ++i)
      if (j < inner.count && inner.items[j] == i)
        ++j;
      else
        kept.Add(i, 4);
    nested.curves.Delete(kept);
    holes->AddCurs(*holes->points, nested);
  }
  outer.curves.Delete(inner);
  target.curs.Reset();
  target.curs.AddCurs(*target.curs.points, outer);
  box.valid = true;
  return box;
}

// Makes one slab at the cut level and repeats it through the source's height. It works on the
// object's own curves and adds to its polygons, so both should be empty at the start, as after
// ResetGeom.
void FloorObj::AllocFloor(GObj& source, int type, const ec_FloorMode& mode, int reduce, int count, double offset,
                          int mode2D3D, double thickness, double freezeTolerance, double offsetTolerance,
                          double tolerance, const CSys<double>& plane, const char* uvMapName,
                          const st_UV_OPTIONS& uvOptions) {
  using namespace floor_obj_detail;
  const BBox<double> box = CalcFloorCurs(*this, source, mode, plane, tolerance);
  if (!box.valid) return;
  const e_PAxis a = plane.K.RecognizePAxis(tolerance);
  if (a < 0 || a > 5) return;
  const int k = a % 3;
  const bool ceiling = mode.value == 1;
  V3 v(0, 0, 0);
  // The thickness grows away from the source, so the slab does not eat into the room. With a
  // positive axis and a thickness of 0.2, a floor gets -0.2 and a ceiling +0.2; a negative axis
  // turns both signs.
  v[k] = thickness * (a < 3 ? 1.0 : -1.0) * (mode.value == 0 ? -1.0 : 1.0);

  // The curve offset empties an outline for a NaN, a negative or a tiny distance.
  if (std::isfinite(offset) && offset > kTinyOffset) {
    // The offset goes into a second set, because curs is its input and can be replaced only
    // afterwards.
    Curs moved;
    curs.OffsetCurs(moved, offset, offsetTolerance, 0, false, a, tolerance);
    if (reduce != 0) moved.ReduceLines(tolerance);
    curs.Reset();
    curs.AddCurs(*curs.points, moved);
  }
  if (type != 0 && type != 1) return;
  CGroups outline(curs, a, tolerance);
  GObj faces(*store);
  if (type == 1)
    GObj::CONVERT_Groups_Nurbs(faces.polys, outline, false, plane.K, tolerance);
  else if (!GObj::CONVERT_Groups_Polys(faces.polys, outline, freezeTolerance, false, v, tolerance, nullptr))
    return;  // a slab over holes it cannot keep would cover them
  Polys& mesh = faces.polys;
  mesh.topoPol.AllocPntPolI();
  mesh.topoSurf.AllocPntSurfI();
  mesh.topoSurf.AllocEdges();

  st_UV_OPTIONS uv = uvOptions;
  if (uv.Active) {
    // Without a given name the map is called "1".
    UVMapD* map = mesh.uvMaps.Map(mesh.uvMaps.AddEmptyMap(uvMapName ? uvMapName : "1", 0));
    map->AddEmptyUVPolys(mesh);
    BBox<double> inPlane;
    mesh.CalcBoxCS(inPlane, plane);
    PlanarUVCS<double> frame;
    frame.origin = V3(0, 0, 0);
    frame.uPnt = plane.I * (inPlane.max.x - inPlane.min.x);
    frame.vPnt = plane.J * (inPlane.max.y - inPlane.min.y);
    for (int i = 0; i < mesh.pols.count; ++i) {
      // The frame stays the same for all faces; only the polygon number changes, so the mapping
      // runs on across them.
      frame.pol = i;
      map->MapPlanar(frame, mesh, uv);
    }
  }
  for (int i = 0; i < mesh.pols.count; ++i)
    if (mesh.pols.items[i]) mesh.AlignPolygonUV(i, plane.K);
  mesh.Join(tolerance);

  GObj slab(*store);
  // In 3D the faces are extruded along v; in 2D they are taken over flat and the thickness has no
  // effect.
  if (mode2D3D != 0)
    slab.ExtrudeUV(&mesh, v, 0, tolerance, &uv);
  else
    slab.polys.AddPolysNurbsUV(mesh, true, true, false);
  // Reduced while there is one slab, so the work is done once and each copy gets the result.
  if (reduce != 0) slab.polys.ReducePolysUV(true, true, tolerance);

  // Keeps the divisor below at 1 or more and the memory within bounds.
  const int slabs = std::clamp(count, 1, kMaxSlabs);
  // The height is divided by the number of slabs, not by the gaps between them. A height of 9 with
  // three slabs gives steps of 3: floors at 0, 3 and 6, ceilings at 9, 6 and 3.
  const V3 step = plane.K * (std::fabs(box.max[k] - box.min[k]) / slabs * (ceiling ? -1.0 : 1.0));
  // Room for every slab at once: growing by one slab each time copies the set over and over.
  const Polys& one = slab.polys;
  // If memory cannot be had, the method returns before the first slab is added, so no partial
  // stack is left.
  if (!polys.pnts.pnts.ReAllocMem(polys.pnts.pnts.count + slabs * one.pnts.pnts.count)) return;
  if (!polys.pnts.uvs.ReAllocMem(polys.pnts.uvs.count + slabs * one.pnts.uvs.count)) return;
  if (!polys.pnts.topos.ReAllocMem(polys.pnts.topos.count + slabs * one.pnts.topos.count)) return;
  if (!polys.pols.ReAllocMem(polys.pols.count + slabs * one.pols.count)) return;
  if (!polys.surfs.ReAllocMem(polys.surfs.count + slabs * one.surfs.count)) return;
  polys.AddPolysNurbsUV(slab.polys, true, true, false);
  for (int i = 1; i < slabs; ++i) {
    // The same slab is moved further each time, so the steps add up and slab i lies i steps from
    // the first.
    slab.polys.Move(step);
    polys.AddPolysNurbsUV(slab.polys, true, true, false);
  }
}

// ---- the static panel ----

namespace floor_obj_detail {

// Every floor setting is reached in two steps, from the object to its "Floor" cell and from there
// to the tag; the key must be that of the tag's own cell class.
void FillFloorTag(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "FloorObj", FloorObj::SKEY, {{FloorObj::TAG_FLOOR, "Floor", FloorObjOpt::SKEY}, {tag, name, key}});
}

void FillGroundAxis(TagPath& p) {
  FillPanelPath(p, "FloorObj", FloorObj::SKEY,
                {{FloorObj::TAG_OBJ_PORT_AXIS, "ObjPortAxis", PortAxisOpt::SKEY}, {0, "PortAxis", IntCell::SKEY}});
}
void FillFloorMode(TagPath& p) { FillFloorTag(p, FloorObjOpt::TAG_MODE, "Mode", ec_FloorMode::SKEY); }
void FillFloorReduce(TagPath& p) { FillFloorTag(p, FloorObjOpt::TAG_REDUCE, "Reduce", IntCell::SKEY); }
void FillFloorCount(TagPath& p) { FillFloorTag(p, FloorObjOpt::TAG_SLABS, "Count", IntCell::SKEY); }
void FillFloorOffset(TagPath& p) { FillFloorTag(p, FloorObjOpt::TAG_OFFSET, "Offset", DistCell::SKEY); }
void FillFloor2D3D(TagPath& p) { FillFloorTag(p, FloorObjOpt::TAG_MODE_2D3D, "Mode2D3D", IntCell::SKEY); }
void FillFloorThickness(TagPath& p) { FillFloorTag(p, FloorObjOpt::TAG_THICKNESS, "Thickness", DistCell::SKEY); }

// The panel uses this as the condition of the thickness control, which has a meaning only for
// extruded slabs. A path that finds nothing counts as 2D.
bool FloorSolid(NumPanel& panel) { return PathInt(panel, &FillFloor2D3D, 0) == 1; }

}  // namespace floor_obj_detail

void DescribeFloorObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace floor_obj_detail;
  const ConditionWrapper always;
  const DblParamCell distance(0.0, 0.0, DBL_MAX);
  AutoParentOpt::AddPanel_Choice(panel, gen);
  panel.AddComboControl(gen, PathOf(&FillGroundAxis),
                        PanStrItems(6, portAxisName(0), portAxisName(1), portAxisName(2), portAxisName(3),
                                    portAxisName(4), portAxisName(5)),
                        "Ground Viewport", always);
  panel.AddGroup(gen, TagPath(), false, "Floor", true);
  // The items stand in the order of the stored numbers: 0 is the floor, 1 the ceiling.
  panel.AddEnumControl(gen, PathOf(&FillFloorMode), ENUM_CONTROL_INDEX, PanStrItems(2, "Floor", "Ceiling"), "",
                       always);
  panel.AddBoolControl(gen, PathOf(&FillFloorReduce), "Reduce", always);
  // The control allows counts up to INT_MAX; AllocFloor holds them to kMaxSlabs when it builds.
  panel.AddIntControl(gen, PathOf(&FillFloorCount), IntParamCell(1, 1, INT_MAX), "Count", always);
  panel.AddDblControl(gen, PathOf(&FillFloorOffset), UNIT_TYPE_DIST, distance, "Offset", always);
  panel.AddEnumControl(gen, PathOf(&FillFloor2D3D), ENUM_CONTROL_INDEX, PanStrItems(2, "2D", "3D"), "", always);
  panel.AddDblControl(gen, PathOf(&FillFloorThickness), UNIT_TYPE_DIST, distance, "Thickness", When(&FloorSolid));
}

LightWavePanel_FloorObj::LightWavePanel_FloorObj() {
  s_PanGenHelper gen(*this);
  DescribeFloorObjPanel(*this, gen);
}

LightWavePanel_FloorObj::~LightWavePanel_FloorObj() {}

namespace floor_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_FloorObj s_panel_FloorObj;
}  // namespace floor_obj_detail

NumPanel& FloorObj_GetNumPanel() { return floor_obj_detail::s_panel_FloorObj; }
