#include "tools/roofs/AutoRoofObj.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "document/Wrap.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "host/panel/PanStrItems.h"
#include "math/BoxPairs.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/FloorObj.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/roofs/RoofLimits.h"
#include "tools/roofs/RoofObjBind.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/roofs/RoofSurf.h"
#include "view/Viewport.h"

namespace auto_roof_obj_detail {

const s_LegacyTagDesc kAutoRoofLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, kRoofLegacyVersion},
    {"ObjPortAxis", PortAxisOpt::SKEY, kRoofLegacyVersion},
    {"SideSlope", DblCell::SKEY, kRoofLegacyVersion},
    {"MaxIter", IntCell::SKEY, kRoofLegacyVersion},
};
constexpr int kAutoRoofLegacyCount = 5;
const s_RoofLegacyDest kAutoRoofLegacyDest[kAutoRoofLegacyCount] = {
    {-1, 0, 0},
    {-1, 0, 0},
    {AutoRoofObj::TAG_DATA, AutoRoofObjOpt::SKEY, AutoRoofObjOpt::TAG_OBJ_PORT_AXIS},
    {AutoRoofObj::TAG_ROOF, RoofOpt::SKEY, RoofOpt::TAG_SIDE_SLOPE},
    {AutoRoofObj::TAG_DATA, AutoRoofObjOpt::SKEY, AutoRoofObjOpt::TAG_MAX_ITER},
};
const s_RoofLegacy kAutoRoofRules{kAutoRoofLegacy, kAutoRoofLegacyDest, kAutoRoofLegacyCount};
constexpr s_TagRow kRows[] = {
    {"Data", ROW_NODE, &RowCellOf<AutoRoofObjOpt>, 0, false},
    {"Roof", ROW_NODE, &RowCellOf<RoofOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags =
    TagRowsAfter<AutoRoofObj::TAG_DATA, AutoRoofObj::TAG_COUNT>(kRows, kAutoRoofLegacy, kAutoRoofLegacyCount);

int PickAutoParentModeOfRoof() { return AutoParentMode("PickAutoParent"); }

}  // namespace auto_roof_obj_detail

AutoRoofObj::AutoRoofObj() { AutoRoofObj::AllocTags(); }
AutoRoofObj::AutoRoofObj(Elements& s) : LwGObj(s) { AutoRoofObj::AllocTags(); }
AutoRoofObj::~AutoRoofObj() {}

KELBO_CELL_KEYS_DEF(AutoRoofObj, GObj)

KELBO_TAG_ROWS_OBJ_BUILD_DEF(AutoRoofObj, LwGObj, auto_roof_obj_detail::kTags)

KELBO_TAG_ROWS_OBJ_FIND_DEF(AutoRoofObj, LwGObj, auto_roof_obj_detail::kTags)

void AutoRoofObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  AllocRoofLegacyTag(*this, auto_roof_obj_detail::kAutoRoofRules, entry, holder);
}

KELBO_TAG_ROWS_LEGACY_DEF(AutoRoofObj, auto_roof_obj_detail::kTags)

ec_Suggest AutoRoofObj::CalcSuggestSelMethod() {
  return ec_Suggest(auto_roof_obj_detail::PickAutoParentModeOfRoof());
}

bool AutoRoofObj::IsSuggestValid(SSlave<Wrap>& candidate) {
  return IsAutoParentValid("PickAutoParent", candidate.Obj());
}

void AutoRoofObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  CSys<double> cs;
  CalcObjCSys(cs);
  for (int i = 0; i < curs.curves.count; ++i)
    if (curs.curves.items[i]) viewport.DRAW_CUR(curs.C(i).segs, curs.C(i).closed, cs, 1);
}

HCell* AutoRoofObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

bool AutoRoofObj::CalcObjCSys(CSys<double>& out) {
  out = ParentCSys();
  return true;
}

void AutoRoofObj::Write() {
  WritePrimObjGeometry(*this);
  GObj::Write();
}

void AutoRoofObj::IniObj() {
  GObj::IniObj();
  int scratch = 0;
  const int data = Opt::StatTagFind910("AutoRoof", scratch);
  if (data >= 0) ConnectOptChild(*this, TAG_DATA, data);
  ConnectOptChild(*this, TAG_ROOF, Opt::TAG_ROOF);
  IniAutoParentPanel(*this, TagValueAs<NumPanel>(*this, TAG_PAN), AutoRoofObj_GetNumPanel());
}

CSys<double> AutoRoofObj::Ground() const { return PortAxisGround(Data(), AutoRoofObjOpt::TAG_OBJ_PORT_AXIS); }

void AutoRoofObj::Refresh() {
  SObject<GObj> parent;
  double tolerance = 0;
  CSys<double> ground;
  if (!BeginParentRebuild(*this, Ground(), parent, ground, tolerance)) return;
  const DblCell* slope = Roof() ? TagValueAs<DblCell>(*Roof(), RoofOpt::TAG_SIDE_SLOPE) : nullptr;
  const IntCell* steps = Data() ? TagValueAs<IntCell>(*Data(), AutoRoofObjOpt::TAG_MAX_ITER) : nullptr;
  if (!AllocAutoRoof(*parent.object, slope ? slope->value : 0, steps ? steps->value : 0, 0, tolerance, ground))
    ShowRoofError(refusal);
  parent.ResetObj();
}

AutoRoofObjOpt* AutoRoofObj::Data() const { return TagValueAs<AutoRoofObjOpt>(*this, TAG_DATA); }
RoofOpt* AutoRoofObj::Roof() const { return TagValueAs<RoofOpt>(*this, TAG_ROOF); }

namespace auto_roof_obj_detail {

BBox<double> SourceBox(GObj& source) {
  BBox<double> box;
  source.polys.CalcBox(box);
  BBox<double> curves;
  source.curs.CalcBox(curves);
  if (curves.valid) {
    if (box.valid) box.AddBox(curves);
    else box = curves;
  }
  return box;
}

// Where a source stands farther from the origin than twice its extent, on an axis, its least
// coordinate there: every coordinate of the source less that one is exact, and the roof is built
// as it would be at the origin. Elsewhere 0: there the coordinates keep their digits as they are.
Vec3<double> RoofLocalOrigin(BBox<double> const& box) {
  Vec3<double> o;
  if (!box.valid) return o;
  for (int k = 0; k < 3; ++k) {
    const double lo = box.min[k], extent = box.max[k] - box.min[k];
    if (std::isfinite(lo) && std::isfinite(extent) && std::fabs(lo) >= 2 * extent) o[k] = lo;
  }
  return o;
}

CSys<double> RoofShiftFrame(Vec3<double> const& o) {
  CSys<double> cs;
  cs.I = Vec3<double>(1, 0, 0);
  cs.J = Vec3<double>(0, 1, 0);
  cs.K = Vec3<double>(0, 0, 1);
  cs.O = o;
  return cs;
}

// The footprint loops of the groups, worked out about the local origin, go back with the rest.
void MoveGroupsToWorld(CGroups& groups, CSys<double> const& at) {
  for (int g = 0; g < groups.groups.count; ++g) {
    CurGroup* group = groups.groups.items[g];
    if (!group) continue;
    for (Curs* c : {&group->open, &group->outline, &group->inlines, &group->work}) c->TransfPointsCsToWorld(at);
    if (group->box.valid) {
      group->box.min += at.O;
      group->box.max += at.O;
    }
    for (int e = 0; e < group->ends.count; ++e)
      if (st_CGCUR* end = group->ends.items[e]) {
        end->startRay.origin += at.O;
        end->endRay.origin += at.O;
      }
  }
}

// A footprint position in the ground plane's own coordinates.
Vec2<double> AtGround(CSys<double> const& ground, Vec3<double> const& p) {
  return Vec2<double>(ground.I.Dot(p), ground.J.Dot(p));
}

// Where p lies within tol of the inside of edge ab, its place along the edge (0 to 1, both ends
// out); -1 elsewhere, and for an edge of no length.
double CalcPlaceOnEdge(Vec2<double> const& p, Vec2<double> const& a, Vec2<double> const& b, double tol) {
  const Vec2<double> d = b - a;
  const double l2 = d.LengthSq(), t = l2 > 0 ? (p - a).Dot(d) / l2 : -1;
  return t > 0 && t < 1 && (a + d * t - p).Length() <= tol ? t : -1;
}

// The box of the ground points a and b, for the sweep that pairs what lies within the tolerance.
BBox<double> CalcGroundBox(Vec2<double> const& a, Vec2<double> const& b) {
  BBox<double> box;
  box.Set2Pnt(Vec3<double>(a.x, a.y, 0), Vec3<double>(b.x, b.y, 0));
  return box;
}

// The pairs (i < k in one list, or i in as and k in bs) of ground boxes that overlap within tol.
void CalcGroundPairs(std::vector<std::pair<int, int>>& out, std::vector<BBox<double>> const& as,
                     std::vector<BBox<double>> const* bs, double tol) {
  const std::vector<BBox<double>>& b = bs ? *bs : as;
  CalcBoxOverlapPairs(
      int(as.size()), [&](int i) -> BBox<double> const& { return as[size_t(i)]; }, int(b.size()),
      [&](int k) -> BBox<double> const& { return b[size_t(k)]; }, !bs, tol, out);
}

// Twice the signed area of the loop through the listed ground points.
double CalcLoopTwiceArea(std::vector<int> const& ids, std::vector<Vec2<double>> const& flat) {
  VectorArray<Vec2<double>, double> loop;
  for (int v : ids) loop.Add(flat[size_t(v)], int(ids.size()));
  double total = 0;
  return CalcTwiceArea2dFnc(loop, total);
}

// A footprint loop as given: its corners, and whether it is a hole.
struct FootprintLoop {
  std::vector<Vec3<double>> corners;
  bool hole;
};

// The corners of every loop, outlines first; false where there is none, or a loop is open or not
// made of lines.
bool ReadFootprintLoops(std::vector<FootprintLoop>& in, Curs const& outlines, Curs const& holes) {
  for (Curs const* from : {&outlines, &holes})
    for (int i = 0; i < from->curves.count; ++i) {
      if (!from->curves.items[i]) continue;
      Cur const& c = from->C(i);
      if (!c.closed) return false;
      FootprintLoop l{{}, from == &holes};
      for (int j = 0; j < c.segs.count; ++j) {
        BaseSegment<double> const* sg = c.segs.items[j];
        if (!sg || sg->Count() != 2) return false;
        l.corners.push_back(sg->StartCP());
      }
      in.push_back(std::move(l));
    }
  return !in.empty();
}

// The footprint as places: corners within the tolerance are one place, and every loop lists its
// places once each in a row.
struct FootprintPlaces {
  std::vector<Vec2<double>> flat;       // in the ground plane
  std::vector<Vec3<double>> place;      // in space: the first corner given there
  std::vector<std::vector<int>> loops;  // outlines anticlockwise, holes clockwise
};

// Merges the loops' corners into places; whether any place is passed more than once.
bool MergeFootprintCorners(FootprintPlaces& out, std::vector<FootprintLoop> const& in, CSys<double> const& ground,
                           double tol) {
  std::vector<Vec2<double>> all;
  for (FootprintLoop const& l : in)
    for (Vec3<double> const& p : l.corners) all.push_back(AtGround(ground, p));
  std::vector<BBox<double>> boxes;
  for (Vec2<double> const& p : all) boxes.push_back(CalcGroundBox(p, p));
  std::vector<std::pair<int, int>> near;
  CalcGroundPairs(near, boxes, nullptr, tol);
  // Each corner's place is the first corner of its chain of near ones.
  std::vector<int> same(all.size());
  for (size_t k = 0; k < all.size(); ++k) same[k] = int(k);
  const auto root = [&](int k) {
    while (same[size_t(k)] != k) k = same[size_t(k)] = same[size_t(same[size_t(k)])];
    return k;
  };
  for (auto const& [i, k] : near)
    if ((all[size_t(k)] - all[size_t(i)]).Length() <= tol) {
      const int a = root(i), b = root(k);
      if (a != b) same[size_t(std::max(a, b))] = std::min(a, b);
    }
  bool repeats = false;
  std::vector<int> idOf(all.size(), -1);
  for (size_t li = 0, at = 0; li < in.size(); ++li) {
    FootprintLoop const& l = in[li];
    std::vector<int> ids;
    for (size_t k = 0; k < l.corners.size(); ++k, ++at) {
      const int r = root(int(at));
      if (idOf[size_t(r)] < 0) {
        idOf[size_t(r)] = int(out.flat.size());
        out.flat.push_back(all[size_t(r)]);
        out.place.push_back(l.corners[k]);
      } else {
        repeats = true;
      }
      const int id = idOf[size_t(r)];
      if (ids.empty() || ids.back() != id) ids.push_back(id);
    }
    while (ids.size() > 1 && ids.front() == ids.back()) ids.pop_back();
    // The face lies left of every edge.
    if ((CalcLoopTwiceArea(ids, out.flat) > 0) == l.hole) std::reverse(ids.begin(), ids.end());
    out.loops.push_back(std::move(ids));
  }
  return repeats;
}

// The loops' edges, each parted at the places that lie on it, counted by way (from, to): an edge
// and one running back over it bound nothing, so they cancel.
using FootprintEdges = std::map<std::pair<int, int>, int>;

FootprintEdges CalcFootprintEdges(FootprintPlaces const& fp, double tol) {
  std::vector<Vec2<double>> const& flat = fp.flat;
  std::vector<std::pair<int, int>> ends;
  std::vector<BBox<double>> edgeBoxes, placeBoxes;
  for (std::vector<int> const& ids : fp.loops)
    for (size_t k = 0; k < ids.size(); ++k) {
      const int a = ids[k], b = ids[(k + 1) % ids.size()];
      if (a == b) continue;
      ends.emplace_back(a, b);
      edgeBoxes.push_back(CalcGroundBox(flat[size_t(a)], flat[size_t(b)]));
    }
  for (Vec2<double> const& p : flat) placeBoxes.push_back(CalcGroundBox(p, p));
  std::vector<std::pair<int, int>> near;
  CalcGroundPairs(near, edgeBoxes, &placeBoxes, tol);
  FootprintEdges edges;
  size_t n = 0;
  for (size_t e = 0; e < ends.size(); ++e) {
    const auto [a, b] = ends[e];
    std::vector<std::pair<double, int>> on;
    for (; n < near.size() && near[n].first == int(e); ++n) {
      const int w = near[n].second;
      if (w == a || w == b) continue;
      const double t = CalcPlaceOnEdge(flat[size_t(w)], flat[size_t(a)], flat[size_t(b)], tol);
      if (t > 0) on.emplace_back(t, w);
    }
    std::sort(on.begin(), on.end());
    on.emplace_back(1.0, b);
    int from = a;
    for (auto const& [t, to] : on) {
      auto back = edges.find({to, from});
      if (back != edges.end()) {
        if (--back->second == 0) edges.erase(back);
      } else {
        ++edges[{from, to}];
      }
      from = to;
    }
  }
  return edges;
}

// The walk parted where it comes back to a place: the stretch since is a loop of its own.
void SplitWalkAtReturns(std::vector<std::vector<int>>& parts, std::vector<int> const& walk) {
  std::vector<int> stack;
  for (int v : walk) {
    auto again = std::find(stack.begin(), stack.end(), v);
    if (again != stack.end()) {
      parts.emplace_back(again, stack.end());
      stack.erase(again + 1, stack.end());
    } else {
      stack.push_back(v);
    }
  }
  parts.push_back(stack);
}

// Walks the edges up into loops, each turning as far right as it can: a hole that touches its
// outline at a point is walked apart from it, and parted off. False where a walk does not close.
bool WalkFootprintEdges(std::vector<std::vector<int>>& parts, FootprintEdges& edges,
                        std::vector<Vec2<double>> const& flat) {
  while (!edges.empty()) {
    const int first = edges.begin()->first.first;
    std::vector<int> walk{first};
    int cur = edges.begin()->first.second;
    if (--edges.begin()->second == 0) edges.erase(edges.begin());
    while (cur != first) {
      walk.push_back(cur);
      const Vec2<double> d = flat[size_t(cur)] - flat[size_t(walk[walk.size() - 2])];
      auto best = edges.end();
      double bestTurn = 0;
      for (auto e = edges.lower_bound({cur, INT_MIN}); e != edges.end() && e->first.first == cur; ++e) {
        const Vec2<double> o = flat[size_t(e->first.second)] - flat[size_t(cur)];
        const double turn = std::atan2(Cross2(d, o), d.Dot(o));
        if (best == edges.end() || turn < bestTurn) {
          best = e;
          bestTurn = turn;
        }
      }
      if (best == edges.end()) return false;
      cur = best->first.second;
      if (--best->second == 0) edges.erase(best);
    }
    SplitWalkAtReturns(parts, walk);
  }
  return true;
}

// Takes out the loop's corners that lie on the line between their neighbours, until none is left.
void DropStraightCorners(std::vector<int>& ids, std::vector<Vec2<double>> const& flat, double tol) {
  for (bool again = true; again && ids.size() >= 3;) {
    again = false;
    for (size_t k = 0; k < ids.size() && ids.size() >= 3; ++k) {
      Vec2<double> const &a = flat[size_t(ids[(k + ids.size() - 1) % ids.size()])], &b = flat[size_t(ids[k])],
                         &c = flat[size_t(ids[(k + 1) % ids.size()])];
      if (CalcPlaceOnEdge(b, a, c, tol) > 0) {
        ids.erase(ids.begin() + long(k));
        again = true;
      }
    }
  }
}

// The footprint's loops as the face shows them. A hole may run along its outline, or the outline
// pass one place twice (a face bridged to its hole, a corner doubled): the edges two loops share
// running opposite ways bound nothing and go, each loop is parted where it meets itself or another
// at a point, straight corners go, and every loop starts at a corner no other loop touches. The
// loops that enclose are outlines, the others holes; a hole that touches its outline at a point
// only stays a hole. False, and the loops as they were, where a loop is not made of straight lines
// or its edges do not close into loops.
bool RoofFootprintLoops(Curs& outlines, Curs& holes, CSys<double> const& ground, double tol) {
  std::vector<FootprintLoop> in;
  if (!ReadFootprintLoops(in, outlines, holes)) return false;
  FootprintPlaces fp;
  // Without holes or a place passed twice the loops are as the face shows them already.
  if (!MergeFootprintCorners(fp, in, ground, tol) && holes.curves.count == 0) return false;
  FootprintEdges edges = CalcFootprintEdges(fp, tol);
  std::vector<std::vector<int>> parts;
  if (!WalkFootprintEdges(parts, edges, fp.flat)) return false;
  // How many loops pass each place.
  std::vector<int> passes(fp.flat.size(), 0);
  for (std::vector<int>& ids : parts) {
    DropStraightCorners(ids, fp.flat, tol);
    if (ids.size() >= 3)
      for (int v : ids) ++passes[size_t(v)];
  }
  // The loops run the way the first outline ran.
  VectorArray<Vec2<double>, double> first;
  for (Vec3<double> const& p : in[0].corners) first.Add(AtGround(ground, p), int(in[0].corners.size()));
  double total = 0;
  const double given = CalcTwiceArea2dFnc(first, total);
  outlines.Reset();
  holes.Reset();
  for (std::vector<int>& ids : parts) {
    if (ids.size() < 3) continue;
    const double area2 = CalcLoopTwiceArea(ids, fp.flat);
    if (!(std::fabs(area2) > tol * tol)) continue;
    const bool hole = area2 < 0;
    if ((given < 0) != (area2 < 0)) std::reverse(ids.begin(), ids.end());
    // A start that no other loop touches: where a loop is parted matters to no test of the grouping.
    const auto free = std::find_if(ids.begin(), ids.end(), [&](int v) { return passes[size_t(v)] == 1; });
    if (free != ids.end()) std::rotate(ids.begin(), free, ids.end());
    VectorArray<Vec3<double>, double> pts;
    for (int v : ids) pts.Add(fp.place[size_t(v)], int(ids.size()));
    (hole ? holes : outlines).AddPolyLine(pts, true, -1, 4);
  }
  return true;
}

// An outline's straight runs, each one eave to the solver: the faces over the edges of one run
// would meet in one place (the apex over a hole touching the outline there), where nothing makes
// them one face. The runs with more than one edge, each with the edge that stands for it.
struct RoofEaves {
  Container<BaseSegment<double>> edges;
  std::vector<std::vector<BaseSegment<double> const*>> runs;
};

// The loop's edges with every straight run of lines joined; false where it has none.
bool JoinStraightRuns(RoofEaves& out, Points<double> const& pnts, Container<BaseSegment<double>> const& loop,
                      CSys<double> const& ground, double tol) {
  const int n = loop.count;
  for (int j = 0; j < n; ++j)
    if (!loop.items[j]) return false;
  const auto at2 = [&](int j) { return AtGround(ground, loop.items[(j % n + n) % n]->StartCP()); };
  // Whether corner j, where edge j starts, lies on the line of its neighbours.
  const auto straight = [&](int j) {
    if (loop.items[(j + n - 1) % n]->Count() != 2 || loop.items[j]->Count() != 2) return false;
    return CalcPlaceOnEdge(at2(j), at2(j - 1), at2(j + 1), tol) > 0;
  };
  int first = 0;
  while (first < n && straight(first)) ++first;
  if (first == n) return false;
  std::vector<std::vector<BaseSegment<double> const*>> runs;
  for (int k = 0; k < n; ++k) {
    const int j = (first + k) % n;
    if (k == 0 || !straight(j)) runs.emplace_back();
    runs.back().push_back(loop.items[j]);
  }
  if (int(runs.size()) == n) return false;
  for (auto const& run : runs) {
    if (run.size() == 1) {
      out.edges.AddOwned(run[0]->Clone(), int(runs.size()));
      continue;
    }
    out.edges.AddOwned(new LineSegment<double>(pnts, run.front()->Pnt(0), run.back()->Pnt(1)), int(runs.size()));
    out.runs.push_back(run);
  }
  return true;
}

// The corners of the joined runs back into the eaves of the faces from surface `from` on, either
// way round: each face keeps the footprint's points, and the roof's shell its edges.
void SplitJoinedEaves(Polys& mesh, int from, RoofEaves const& eaves) {
  for (int j = from; j < mesh.surfs.count; ++j) {
    auto* f = dynamic_cast<FSurf*>(mesh.surfs.items[j]);
    if (!f || f->loops.count == 0 || !f->loops.items[0]) continue;
    Container<BaseSegment<double>>& loop = f->loops.items[0]->segs;
    std::vector<BaseSegment<double>*> was(loop.items, loop.items + loop.count);
    loop.count = 0;
    for (BaseSegment<double>* e : was) {
      if (!e) continue;
      std::vector<BaseSegment<double> const*> const* run = nullptr;
      bool back = false;
      for (auto const& r : eaves.runs) {
        const int a = r.front()->Pnt(0), b = r.back()->Pnt(1);
        const bool ahead = e->Pnt(0) == a && e->Pnt(1) == b, behind = e->Pnt(0) == b && e->Pnt(1) == a;
        if (!run && e->Count() == 2 && (ahead || behind)) {
          run = &r;
          back = behind;
        }
      }
      if (!run) {
        loop.AddOwned(e, int(was.size()));
        continue;
      }
      delete e;
      for (size_t i = 0; i < run->size(); ++i) {
        BaseSegment<double> const* part = (*run)[back ? run->size() - 1 - i : i];
        loop.AddOwned(new LineSegment<double>(mesh.pnts, part->Pnt(back ? 1 : 0), part->Pnt(back ? 0 : 1)),
                      int(was.size() + run->size()));
      }
    }
  }
}

}  // namespace auto_roof_obj_detail

bool AutoRoofObj::AllocAutoRoof(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                                const CSys<double>& ground) {
  using namespace auto_roof_obj_detail;
  const Vec3<double> o = RoofLocalOrigin(SourceBox(source));
  if (o.x == 0 && o.y == 0 && o.z == 0) return AllocAutoRoofNear(source, slope, maxIter, freezeTolerance, tol, ground);
  // Thousands of kilometres out a coordinate keeps a nanometre's digits or less, where the
  // footprint's and the solver's tolerances of a small outline lie: the roof is built over a copy
  // of the source about its own corner, then moved back.
  const CSys<double> at = RoofShiftFrame(o);
  GObj local(*store);
  local.polys.AddPolysNurbsUV(source.polys, true, true, false);
  local.polys.TransfWORLDtoCS(at);
  local.curs.AddCurs(*local.curs.points, source.curs);
  local.curs.TransfPointsWorldToCs(at);
  CSys<double> localGround = ground;
  localGround.O -= o;
  const bool built = AllocAutoRoofNear(local, slope, maxIter, freezeTolerance, tol, localGround);
  polys.TransfCStoWORLD(at);
  curs.TransfPointsCsToWorld(at);
  MoveGroupsToWorld(groups, at);
  return built;
}

bool AutoRoofObj::AllocAutoRoofNear(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                                    const CSys<double>& ground) {
  refusal = nullptr;
  // Points closer than the tolerance are joined: an outline with edges about that short folds
  // onto itself or vanishes, though it has a roof. A finer tolerance is tried then, down to where
  // the coordinates' rounding begins.
  const BBox<double> box = auto_roof_obj_detail::SourceBox(source);
  const double size = box.valid ? (box.max - box.min).Length() : 0;
  const double finest = std::max(kRoofFinestTol * size, 1e-12);
  const char* why = nullptr;
  const char* first = nullptr;
  for (double at = tol;; at *= 0.1) {
    ResetGeom();
    const int regions = AllocAutoRoofAt(source, slope, maxIter, freezeTolerance, at, ground, why);
    if (regions > 0) return true;
    if (regions < 0 && !first) first = why;
    // The slope and the cycles are no matter of the tolerance.
    if (why == kRoofSlopeText || why == kRoofCyclesText || !(at * 0.1 >= finest)) break;
  }
  ResetGeom();
  if (first) {
    refusal = why ? why : first;
    return false;
  }
  // Nothing to roof at any tolerance: the footprint to draw is the one at the caller's.
  AllocAutoRoofAt(source, slope, maxIter, freezeTolerance, tol, ground, why);
  return true;
}

int AutoRoofObj::AllocAutoRoofAt(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                                 const CSys<double>& ground, const char*& why) {
  why = nullptr;
  ec_FloorMode wallBase;
  wallBase.value = 1;
  Curs holes;
  const BBox<double> box = FloorObj::CalcFloorCurs(*this, source, wallBase, ground, tol, &holes);
  if (!box.valid) return 0;
  const e_PAxis axis = ground.K.RecognizePAxis(tol);
  if (axis < 0 || axis > 5) return 0;
  const Vec3<double> up = ground.K;
  auto_roof_obj_detail::RoofFootprintLoops(curs, holes, ground, tol);
  // The holes join the outlines for the grouping only: the curve set keeps the outlines to draw.
  const int outlines = curs.curves.count;
  curs.AddCurs(*curs.points, holes);
  // Walls meeting along the outline leave points in its straight runs; a hole bridged to such a
  // point keeps it past the polygon reduction, and the solver would split that run's face.
  curs.ReduceLines(tol);
  groups.Alloc(axis, tol);
  DynamicArray<int> added;
  for (int i = outlines; i < curs.curves.count; ++i) added.Add(i, 4);
  // A loop's own face inside a hole is the hole's and goes; an island inside the hole stays. A
  // hole crossing its outline cannot be kept out of the roof's base.
  const bool whole = CONVERT_Groups_Polys(polys, groups, freezeTolerance, true, up, tol, nullptr);
  curs.curves.Delete(added);
  if (!whole) {
    why = kRoofOutlineText;
    return -1;
  }
  polys.Join(1e-10);
  polys.ReducePolysUV(true, true, 1e-10);
  polys.PolysToFSurf(nullptr);

  polys.pols.Reset();
  polys.uvMaps.Reset();
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();

  const int regions = polys.surfs.count;
  int roofed = 0;
  for (int i = 0; i < regions; ++i) {
    FSurf* region = dynamic_cast<FSurf*>(polys.surfs.items[i]);
    if (!region) continue;
    auto_roof_obj_detail::RoofEaves eaves;
    const int before = polys.surfs.count;
    if (region->loops.count > 0 && region->loops.items[0] &&
        auto_roof_obj_detail::JoinStraightRuns(eaves, polys.pnts, (*region)[0], ground, tol)) {
      FSurf joined(polys.pnts, eaves.edges);
      if (!RoofSurf::SolveLoop(polys, joined, slope, maxIter, tol, ground, nullptr, &why)) return -1;
      auto_roof_obj_detail::SplitJoinedEaves(polys, before, eaves);
    } else if (!RoofSurf::SolveLoop(polys, *region, slope, maxIter, tol, ground, nullptr, &why)) {
      return -1;
    }
    region->AlignSurf(up * -1.0);
    ++roofed;
  }
  polys.FSurfToPolys();
  return roofed;
}

// ---- the static panel ----

namespace auto_roof_obj_detail {

void FillAutoRoofData(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "AutoRoofObj", AutoRoofObj::SKEY,
                {{AutoRoofObj::TAG_DATA, "Data", AutoRoofObjOpt::SKEY}, {tag, name, key}});
}
void FillAutoRoofAxis(TagPath& p) {
  FillPanelPath(p, "AutoRoofObj", AutoRoofObj::SKEY,
                {{AutoRoofObj::TAG_DATA, "Data", AutoRoofObjOpt::SKEY},
                 {AutoRoofObjOpt::TAG_OBJ_PORT_AXIS, "ObjPortAxis", PortAxisOpt::SKEY},
                 {0, "PortAxis", IntCell::SKEY}});
}
void FillAutoRoofSlope(TagPath& p) {
  FillPanelPath(p, "AutoRoofObj", AutoRoofObj::SKEY,
                {{AutoRoofObj::TAG_ROOF, "Roof", RoofOpt::SKEY}, {RoofOpt::TAG_SIDE_SLOPE, "SideSlope", DblCell::SKEY}});
}
void FillAutoRoofSteps(TagPath& p) { FillAutoRoofData(p, AutoRoofObjOpt::TAG_MAX_ITER, "MaxIter", IntCell::SKEY); }

}  // namespace auto_roof_obj_detail

void DescribeAutoRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace auto_roof_obj_detail;
  const ConditionWrapper always;
  AutoParentOpt::AddPanel_Choice(panel, gen);
  panel.AddComboControl(gen, PathOf(&FillAutoRoofAxis),
                        PanStrItems(6, portAxisName(0), portAxisName(1), portAxisName(2), portAxisName(3),
                                    portAxisName(4), portAxisName(5)),
                        "Ground Viewport", always);
  panel.AddGroup(gen, TagPath(), false, "Auto Roof", true);
  panel.AddDblControl(gen, PathOf(&FillAutoRoofSlope), UNIT_TYPE_ANGLE, DblParamCell(0.0, 0.0, kHalfPi), "Slope",
                      always);
  panel.AddIntControl(gen, PathOf(&FillAutoRoofSteps), IntParamCell(1, 1, INT_MAX), "Max. Cycles", always);
}

LightWavePanel_AutoRoofObj::LightWavePanel_AutoRoofObj() {
  s_PanGenHelper gen(*this);
  DescribeAutoRoofObjPanel(*this, gen);
}

LightWavePanel_AutoRoofObj::~LightWavePanel_AutoRoofObj() {}

namespace auto_roof_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_AutoRoofObj s_panel_AutoRoofObj;
}  // namespace auto_roof_obj_detail

NumPanel& AutoRoofObj_GetNumPanel() { return auto_roof_obj_detail::s_panel_AutoRoofObj; }
