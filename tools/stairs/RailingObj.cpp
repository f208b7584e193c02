/*
 * Turns chains of segments into the curves and surfaces of a railing: rails, sub-rails, posts,
 * sub-posts and filling. AllocRailing cleans and offsets each chain, then runs the member builders
 * in a fixed order, because the filling reads the heights and stations that the earlier ones
 * collect. Stations are lengths measured along the prepared chain. Rails and posts end in
 * AddProfile and panels in AddFilling; both count into members, which limits one build and is
 * cleared by ResetGeom. FreezeRailing comes last and makes polygons of the finished surfaces.
 */
#include "tools/stairs/RailingObj.h"

#include <algorithm>
#include <cmath>

#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/TagValue.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/OffsetSegCS.h"
#include "geometry/surfaces/Surf.h"
#include "math/Angles.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairsOpt.h"
#include "view/Viewport.h"

namespace railing_obj_detail {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

// Presets and documents may hold any count; more divisions than this only cost time.
constexpr int kMaxFreezeDivisions = 1024;

// Growth step for lists that may get long: appends stay amortised.
int GrowStep(int count) { return count / 2 + 16; }

// The stores' own appends grow by a few slots; doubling keeps many members linear. Room only: the
// appends grow, or fail, on their own without it.
void Roomy(Points<double>& p) {
  // With 1000 points in use and fewer than 64 slots free, this asks for 2064 slots.
  if (p.pnts.capacity - p.pnts.count < 64) (void)p.pnts.ReAllocMem(p.pnts.count * 2 + 64);
}
void Roomy(Container<Surf>& s) {
  if (s.capacity - s.count < 16) (void)s.ReAllocMem(s.count * 2 + 16);
}

// Empty slots add nothing to the length.
double ChainLength(const RailChain& chain) {
  double L = 0;
  for (int k = 0; k < chain.count; ++k)
    if (chain.items[k]) L += chain.items[k]->CalcLength();
  return L;
}

// The copies get points of their own, so moving or reshaping them leaves the source chain as it
// was. Empty slots are not carried over.
void CloneChain(RailChain& out, const RailChain& in) {
  for (int k = 0; k < in.count; ++k)
    if (in.items[k]) out.AddOwned(in.items[k]->CloneNewPnt(), in.count);
}

// The chain lengthened (e > 0) or shortened (e < 0) at both ends; the chain itself when closed or
// e is 0.
void RailPath(RailChain& path, const RailChain& chain, double e, bool closed, double L, double tol) {
  // For shortening, e is negative and the crop keeps the part from -e to L + e: a chain of length
  // 10 with e = -0.5 keeps 0.5 to 9.5.
  if (e == 0 || closed)
    CloneChain(path, chain);
  else if (e > 0)
    Seg::Extend(path, chain, e, e);
  else
    Seg::Crop(path, chain, -e, L + e, tol);
}

void MoveChain(RailChain& path, const V3& v) {
  for (int k = 0; k < path.count; ++k)
    if (path.items[k]) path.items[k]->Move(v);
}

double AlongK(const V3& v, const V3& K) {
  // Dividing by K·K gives the answer in multiples of K, whatever its length: v = (3, 0, 6) and K =
  // (0, 0, 2) give 12 / 4 = 3. A zero K gives 0 and avoids the division.
  const double kk = K.Dot(K);
  return kk == 0 ? 0.0 : v.Dot(K) / kk;
}

V3 Tangent(const Seg& s, double t) {
  BRay<double> r;
  s.CalcTan(r, t);
  return UnitVec(r.dir);
}

void AddLine(RailChain& path, const V3& a, const V3& b) { path.AddOwned(new LineSegment<double>(a, b), 2); }

// The sub-posts of one span: positions from the span's start, or false when this and every later
// span get none.
bool SpanPositions(DynamicArray<double>& out, bool along, int divide, double D, double c, double d, double A,
                   double budget, double tol) {
  // The budget is the number of members still allowed. A refusal ends the loops below, which keeps
  // a tiny distance or a huge count from filling memory.
  auto add = [&](double p) {
    if (out.count >= budget) return false;
    out.Add(p, GrowStep(out.count));
    return true;
  };
  if (divide == 0) {
    // A distance below the tolerance would give sub-posts without end.
    if (!(D > 0) || D < tol) return false;
    // The number of gaps is A / D rounded to the nearest whole number, and the gaps are then
    // stretched to fit: A = 10 and D = 3 give m = 3 and a spacing of 3.33. The counters are
    // doubles because m may exceed the int range.
    const double m = std::floor(A / D + 0.5);
    if (!std::isfinite(m)) return false;
    if (along) {
      // With no whole gap there is no A / m to step by, so a single sub-post stands at the span's
      // start.
      if (m == 0) return add(0), true;
      for (double k = 0; k <= m; ++k)
        if (!add(d + k * A / m)) break;
    } else {
      // Both ends are left out here: m = 3 gives two inner positions, where the branch above gives
      // four.
      for (double k = 1; k <= m - 1; ++k)
        if (!add(d + k * A / m)) break;
    }
    return true;
  }
  // An unknown way of dividing returns false, which stops the caller for the remaining spans as
  // well.
  if (divide != 1) return false;
  if (along) {
    // With both ends included, a count below 1 becomes 2, and exactly 1 is handled apart because c
    // - 1 would be a zero divisor. For c = 3 and A = 10 the positions are 0, 5 and 10, each plus
    // d.
    if (c < 1) c = 2;
    if (c == 1) return add(0), true;
    for (double k = 0; k <= c - 1; ++k)
      if (!add(d + k * A / (c - 1))) break;
  } else {
    if (c < 1) c = 1;
    // Inner positions split the span into c + 1 equal gaps: c = 3 and A = 10 give 2.5, 5 and 7.5,
    // each plus d.
    for (double k = 1; k <= c; ++k)
      if (!add(d + k * A / (c + 1))) break;
  }
  return true;
}

// The pieces of the chain between consecutive stations.
void PiecesBetween(Container<RailChain>& pieces, const RailChain& chain, const DynamicArray<double>& st, double d,
                   double tol) {
  // n stations give n - 1 pieces, and fewer than two give none. Each piece is drawn in by d at
  // both ends: stations 0, 4, 10 with d = 0.5 give 0.5 to 3.5 and 4.5 to 9.5.
  for (int i = 0; i + 1 < st.count; ++i) {
    auto* piece = new RailChain();
    Seg::Crop(*piece, chain, st.items[i] + d, st.items[i + 1] - d, tol);
    pieces.AddOwned(piece, GrowStep(pieces.count));
  }
}

}  // namespace railing_obj_detail

// ---- pivots ----

void RailPostPivot::SetPost(const BaseSegment<double>& seg, double t, const Vec3<double>& K, bool step) {
  BRay<double> r;
  seg.CalcTan(r, t);
  Pnt = r.origin;
  // SideDir is horizontal when K is vertical, being perpendicular to both K and the tangent.
  // OffsetDir starts out equal to it; CalcPostJoints changes it where two segments meet.
  SideDir = OffsetDir = CrossVec(K, UnitVec(r.dir));
  if (step)
    CalcStepPos(StepPnt, K, seg);
  else
    StepPnt = Pnt;
}

void RailPostPivot::CalcStepPos(Vec3<double>& out, const Vec3<double>& K, const BaseSegment<double>& seg) const {
  using railing_obj_detail::AlongK;
  // Both heights are relative to Pnt, so the lower end of the segment wins: for a post at height 1
  // on a segment rising from 0 to 3 they are -1 and 2, and StepPnt lies at height 0 straight below
  // Pnt.
  const double ts = AlongK(seg.StartCP() - Pnt, K), te = AlongK(seg.EndCP() - Pnt, K);
  out = Pnt + K * std::min(ts, te);
}

// ---- the object ----

RailingObj::RailingObj() { RailingObj::AllocTags(); }
RailingObj::RailingObj(Elements& s) : LwGObj(s) { RailingObj::AllocTags(); }
RailingObj::~RailingObj() {}

KELBO_CELL_KEYS_DEF(RailingObj, GObj)

void RailingObj::Refresh() {
  if (IsDirty()) GObj::Refresh();
}

namespace railing_obj_rows {
constexpr s_TagRow kRows[] = {{"Railing", ROW_NODE, &RowCellOf<PopupRailingObjOpt>, 0, false}};
constexpr s_TagRows kTags = TagRowsAfter<RailingObj::TAG_RAILING, RailingObj::TAG_COUNT>(kRows);
}  // namespace railing_obj_rows

void RailingObj::AllocTags() {
  // The base's tags only on a node without tags: a node holding some of them gets nothing.
  if (tags.count == 0) GObj::AllocTags();
  AllocTagRows(*this, railing_obj_rows::kTags);
}

KELBO_TAG_ROWS_OBJ_DEFAULTS_DEF(RailingObj, LwGObj, railing_obj_rows::kTags)

PopupRailingObjOpt* RailingObj::Railing() const { return TagValueAs<PopupRailingObjOpt>(*this, TAG_RAILING); }

KELBO_TAG_ROWS_OBJ_FIND_DEF(RailingObj, LwGObj, railing_obj_rows::kTags)

void RailingObj::IniObj() {
  GObj::IniObj();
  const RailingOpt* theirs = StairOptCell<RailingOpt>("Railing");
  // Nothing is connected if either side is missing. Tags are matched by name here, not by index.
  if (const PopupRailingObjOpt* mine = Railing(); mine && theirs) ConnectByName(*mine, *theirs);
}

void RailingObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  CSys<double> cs;
  // Without a coordinate system the curves are skipped. They come from profile 1; the solid
  // profiles live in polys.
  if (!CalcObjCSys(cs)) return;
  for (int i = 0; i < curs.curves.count; ++i)
    if (const Cur* c = curs.curves.items[i]) viewport.DRAW_CUR(c->segs, c->closed, cs, 1);
}

void RailingObj::ResetGeom() {
  GObj::ResetGeom();
  // The member count has to fall together with the geometry it counts; otherwise repeated builds
  // would use up the limit and stop adding members.
  members = 0;
}

void RailingObj::Write() {
  WritePrimObjGeometry(*this);
  GObj::Write();
}

void RailingObj::FreezeRailing(int sidesPerSeg) {
  using railing_obj_detail::kMaxFreezeDivisions;
  // The order counts here: edges are renewed for each surface, the old topology is dropped, the
  // point, surface and edge tables are rebuilt, and only then are the polygons made from them.
  for (int s = 0; s < polys.surfs.count; ++s)
    if (polys.surfs.items[s]) polys.surfs.items[s]->ReAllocEdgSeg();
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();
  // Only the upper end is limited: 5000 divisions become 1024, smaller values pass unchanged.
  polys.SurfToPolys(std::min(sidesPerSeg, kMaxFreezeDivisions));
}

// ---- the build ----

void RailingObj::AllocRailing(const Container<RailChain>& chains, const RailingOpt& opt, const CSys<double>& cs,
                              double tol) {
  using namespace railing_obj_detail;
  const V3 K = cs.K;
  const double offset = opt.Dbl(RailingOpt::TAG_OFFSET);
  for (int c = 0; c < chains.count; ++c) {
    const RailChain* in = chains.items[c];
    if (!in) continue;
    // 1-2. Flat copies in the frame, numbered; those shorter than tol in plan dropped.
    RailChain flat;
    bool lost = false;
    for (int k = 0; k < in->count; ++k) {
      if (!in->items[k]) continue;
      // The copy is owned by this loop until flat takes it, which is why a dropped one is deleted
      // by hand below.
      Seg* s = in->items[k]->CloneWorldToCs(cs);
      if (!s) continue;
      s->Flatten2D();
      // The index in the source chain travels with the flat segment; step 3 uses it to find the
      // original heights and to notice gaps.
      s->segId = k;
      const V3 a = s->StartCP(), b = s->EndCP();
      // The distance is taken between the two ends in plan, so a vertical segment from (1, 1, 0)
      // to (1, 1, 3) measures 0 and is dropped.
      if (std::hypot(a.x - b.x, a.y - b.y) < tol) {
        delete s;
        lost = true;
        continue;
      }
      flat.AddOwned(s, in->count);
    }
    if (flat.count == 0) continue;

    // 3. The prepared chains, split where a dropped segment left a gap.
    Container<RailChain> prepared;
    // A new chain starts at the first segment and wherever an index was skipped: 0, 1, 3 give one
    // chain with 0 and 1 and another with 3.
    auto startsChain = [&](int k, int id, int prev) {
      if (k == 0 || id > prev + 1) prepared.AddOwned(new RailChain(), 4);
    };
    if (offset != 0) {
      RailChain moved;
      // The offset is worked out on the flat copies, so slopes do not distort it; the heights are
      // put back segment by segment below.
      OffsetSegCS<double>::Offset(moved, flat, NOffsetParam<double>(offset, 0.0, 0, 0.0),
                                  Seg::IsClosedLocked(flat, tol), nullptr, tol);
      int prev = -1;
      for (int k = 0; k < moved.count; ++k) {
        if (!moved.items[k]) continue;
        Seg* world = moved.items[k]->CloneCsToWorld(cs);
        if (!world) continue;
        const int id = moved.items[k]->segId;
        // As long as nothing has been prepared, 0 is passed for k, so the first usable segment
        // opens a chain even if earlier slots were skipped. The access to the last prepared chain
        // below depends on that.
        startsChain(prepared.count == 0 ? 0 : k, id, prev);
        prev = id;
        double a = 0, b = 0;
        if (id >= 0 && id < in->count && in->items[id]) {
          // a and b are the heights that flattening took away, measured at the two ends. For an
          // original rising from 0 to 2 over a flat copy at 0 they are 0 and 2, and the slope
          // returns when MoveK applies them.
          a = AlongK(in->items[id]->StartCP() - world->StartCP(), K);
          b = AlongK(in->items[id]->EndCP() - world->EndCP(), K);
        }
        // The segment gets points of its own before its ends are moved by different amounts, and
        // its box is renewed afterwards because the move made it stale.
        Seg* fresh = world->CloneNewPnt();
        delete world;
        fresh->MoveK(K, a, b);
        fresh->RefreshBox();
        RailChain& chain = *prepared.items[prepared.count - 1];
        chain.AddOwned(fresh, moved.count);
      }
    } else if (!lost) {
      // With no offset and nothing dropped, the originals are copied as they are, slopes included;
      // the flat copies served only for the length test.
      prepared.AddOwned(new RailChain(), 1);
      CloneChain(*prepared.items[0], *in);
    } else {
      int prev = -1;
      for (int k = 0; k < flat.count; ++k) {
        const int id = flat.items[k]->segId;
        startsChain(k, id, prev);
        prev = id;
        // The flat copy only supplies the index; what is stored is a copy of the sloped original.
        prepared.items[prepared.count - 1]->AddOwned(in->items[id]->CloneNewPnt(), flat.count);
      }
    }

    // 4. Each prepared chain's members, the collections its own.
    for (int p = 0; p < prepared.count; ++p) {
      RailChain& chain = *prepared.items[p];
      if (chain.count == 0) continue;
      // Lengths are prepared for each segment first, since all the builders below place things by
      // length.
      for (int k = 0; k < chain.count; ++k) chain.items[k]->AllocLength(1e-10);
      // These lists tie the builders together: sub-rails fill heights, posts fill stations and
      // sub-posts fill stationLists. AllocFill only reads them, so it must run last, and a member
      // that is switched off leaves its list empty.
      DynamicArray<double> heights, stations;
      Container<DynamicArray<double>> stationLists;
      if (opt.Int(RailingOpt::TAG_RAIL_PROFILE) != 0) AllocRail(chain, opt, cs, tol);
      if (opt.Int(RailingOpt::TAG_SUB_RAIL_PROFILE) != 0) AllocSubRail(heights, chain, opt, cs, tol);
      if (opt.Int(RailingOpt::TAG_POST) != 0) AllocPost(stations, chain, opt, cs, tol);
      if (opt.Int(RailingOpt::TAG_SUB_POST) != 0) AllocSubPost(stationLists, chain, opt, cs, tol);
      if (opt.Int(RailingOpt::TAG_FILL) != 0) AllocFill(chain, opt, cs, heights, stations, stationLists, tol);
    }
  }
}

void RailingObj::AllocRail(const RailChain& chain, const RailingOpt& opt, const CSys<double>& cs, double tol) {
  using namespace railing_obj_detail;
  // Whether the path is closed is decided on the chain itself, before any extending or cropping; a
  // closed chain ignores the extension.
  const bool closed = Seg::IsClosedLocked(chain, tol);
  RailChain path;
  RailPath(path, chain, opt.Dbl(RailingOpt::TAG_RAIL_EXTEND), closed, ChainLength(chain), tol);
  MoveChain(path, cs.K * opt.Dbl(RailingOpt::TAG_HIGH));
  Seg::ReduceLines(path, nullptr, closed, kDeg1);
  AddProfile(path, closed, 0, cs.K, cs.I, opt.Int(RailingOpt::TAG_RAIL_PROFILE), opt.Dbl(RailingOpt::TAG_RAIL_SIZE),
             tol);
}

void RailingObj::AllocSubRail(DynamicArray<double>& heights, const RailChain& chain, const RailingOpt& opt,
                              const CSys<double>& cs, double tol) {
  using namespace railing_obj_detail;
  const double low = opt.Dbl(RailingOpt::TAG_LOW) + opt.Dbl(RailingOpt::TAG_SUB_RAIL_LOW_DRIFT);
  const double high = opt.Dbl(RailingOpt::TAG_HIGH) + opt.Dbl(RailingOpt::TAG_SUB_RAIL_HIGH_DRIFT);
  // The count is held as a double so that it mixes with the heights below without integer
  // division; a count below 1 leaves before the division.
  const double n = opt.Int(RailingOpt::TAG_SUB_RAIL_COUNT);
  if (n < 1) return;
  // Dividing by n and not by n - 1 leaves the last sub-rail one step below high: 0.1 to 0.9 with n
  // = 4 gives 0.1, 0.3, 0.5 and 0.7.
  const double step = (high - low) / n;
  const bool closed = Seg::IsClosedLocked(chain, tol);
  const double L = ChainLength(chain);
  for (double i = 0; i < double(opt.Int(RailingOpt::TAG_SUB_RAIL_COUNT)) && !Full(); ++i) {
    RailChain path;
    RailPath(path, chain, opt.Dbl(RailingOpt::TAG_SUB_RAIL_EXTEND), closed, L, tol);
    const double h = low + i * step;
    // The height is recorded for AllocFill, which sets its bands between neighbouring entries.
    heights.Add(h, GrowStep(heights.count));
    MoveChain(path, cs.K * h);
    Seg::ReduceLines(path, nullptr, closed, kDeg1);
    AddProfile(path, closed, 0, cs.K, cs.I, opt.Int(RailingOpt::TAG_SUB_RAIL_PROFILE),
               opt.Dbl(RailingOpt::TAG_SUB_RAIL_SIZE), tol);
  }
}

void RailingObj::AddProfile(const RailChain& path, bool closed, int divisions, const Vec3<double>& up,
                            const Vec3<double>& fallback, int profile, double size, double tol) {
  using namespace railing_obj_detail;
  // Profile 1 is a bare curve, 2 a square and 3 a circle. Other values and empty paths leave
  // before the member is counted.
  if (profile < 1 || profile > 3 || path.count == 0) return;
  members += 1;
  Roomy(*curs.points);
  Roomy(polys.pnts);
  Roomy(polys.surfs);
  if (profile == 1) {
    auto* cur = new Cur(*curs.points);
    // The path belongs to the caller and stays untouched, so the curve receives clones;
    // RefreshNewPnt then gives them points in the object's own store.
    for (int k = 0; k < path.count; ++k)
      if (path.items[k]) cur->MoveSegBB(path.items[k]->Clone(), path.count);
    cur->closed = closed;
    Seg::RefreshNewPnt(*curs.points, cur->segs, closed);
    curs.curves.AddOwned(cur, GrowStep(curs.curves.count));
    return;
  }
  RailChain section;
  if (profile == 2)
    LineSegment<double>::RectCS(section, size);
  else
    NurbsSegment<double>::CircleCS(section, size * 0.5);
  Container<DynamicArray<CSys<double>>> frames;
  // The frames along the path carry the section. The up vector sets its roll, with the fallback
  // direction passed along for the same purpose, so vertical members must not pass K as up.
  NurbsSegment<double>::CreateRail(frames, path, up, fallback, false, divisions, closed);
  const VectorArray<Vec2<double>, double> noScales;
  Surf::CreateRailLoft(polys.surfs, polys.pnts, frames, noScales, closed, section, true, 1.0, Vec2<double>(0, 0));
  (void)tol;
}

// ---- posts and sub-posts ----

namespace railing_obj_detail {

// Segment and corner ends: a post at every joint (corners only: where the tangent turns by more
// than 1°), at the start, and at the end of an open chain; the stations end with L.
void CalcPostJoints(DynamicArray<double>& stations, DynamicArray<RailPostPivot>& pivots, const RailingOpt& opt,
                    const V3& K, const RailChain& chain, bool closed, bool corners) {
  const int n = chain.count;
  if (n == 0) return;
  const bool step = opt.Int(RailingOpt::TAG_POST_STEP) != 0;
  // The side direction at a segment's end is needed at joints, because SetPost there looks only at
  // the start of the next segment.
  auto sideAtEnd = [&](const Seg& s) { return CrossVec(K, Tangent(s, s.EndT())); };
  RailPostPivot p;
  const Seg& first = *chain.items[0];
  p.SetPost(first, first.StartT(), K, step);
  pivots.Add(p, GrowStep(pivots.count));
  stations.Add(0.0, GrowStep(stations.count));
  double at = 0;
  for (int j = 1; j < n; ++j) {
    const Seg& prev = *chain.items[j - 1];
    const Seg& s = *chain.items[j];
    // The length is added before the corner test; otherwise every joint that is passed over would
    // shift all later stations towards the start.
    at += prev.CalcLength();
    if (corners && !(Tangent(prev, prev.EndT()).Angle(Tangent(s, s.StartT())) > kDeg1)) continue;
    p.SetPost(s, s.StartT(), K, false);
    // At a joint the offset direction combines the sides of both neighbours, while SideDir stays
    // that of the following segment and orients the profile.
    p.OffsetDir.MeanVecScale(p.SideDir, sideAtEnd(prev));
    pivots.Add(p, GrowStep(pivots.count));
    stations.Add(at, GrowStep(stations.count));
  }
  const Seg& last = *chain.items[n - 1];
  if (closed) {
    // On a closed chain the start is also the last joint, so the first post takes in the last
    // segment's side and no second post is set at the same spot.
    RailPostPivot& f = pivots.items[0];
    f.OffsetDir.MeanVecScale(f.SideDir, sideAtEnd(last));
  } else {
    p.SetPost(last, last.EndT(), K, step);
    pivots.Add(p, GrowStep(pivots.count));
  }
  // The end station is added for closed chains too, so the bay back to the start can be filled: a
  // square with sides of 1 has 4 posts but the 5 stations 0, 1, 2, 3, 4.
  stations.Add(at + last.CalcLength(), GrowStep(stations.count));
}

// A vertical member from top to bottom, with an arm of length arm along dir at the top.
void PostPath(RailChain& path, const V3& top, const V3& bottom, double arm, const V3& dir) {
  // The arm comes first, so the path runs through the top point and then down as one connected
  // chain.
  if (arm != 0) AddLine(path, top - dir * arm, top);
  AddLine(path, top, bottom);
}

}  // namespace railing_obj_detail

void RailingObj::CalcPostSeg(DynamicArray<double>& stations, DynamicArray<RailPostPivot>& pivots,
                             const RailingOpt& opt, const Vec3<double>& K, const RailChain& chain, bool closed) const {
  railing_obj_detail::CalcPostJoints(stations, pivots, opt, K, chain, closed, false);
}

void RailingObj::CalcPostCorn(DynamicArray<double>& stations, DynamicArray<RailPostPivot>& pivots,
                              const RailingOpt& opt, const Vec3<double>& K, const RailChain& chain, bool closed) const {
  railing_obj_detail::CalcPostJoints(stations, pivots, opt, K, chain, closed, true);
}

void RailingObj::CalcPostRail(DynamicArray<double>& stations, DynamicArray<RailPostPivot>& pivots,
                              const RailingOpt& opt, const Vec3<double>& K, const RailChain& chain, bool closed) const {
  // A closed chain has no ends to put posts at, so both lists stay empty and filling between posts
  // finds no pieces.
  if (closed || chain.count == 0) return;
  const bool step = opt.Int(RailingOpt::TAG_POST_STEP) != 0;
  const BaseSegment<double>& first = *chain.items[0];
  const BaseSegment<double>& last = *chain.items[chain.count - 1];
  RailPostPivot p;
  p.SetPost(first, first.StartT(), K, step);
  pivots.Add(p, 2);
  p.SetPost(last, last.EndT(), K, step);
  pivots.Add(p, 2);
  stations.Add(0.0, 2);
  // Only the two ends become stations, which makes a filling between posts span the whole chain.
  stations.Add(railing_obj_detail::ChainLength(chain), 2);
}

void RailingObj::AllocPost(DynamicArray<double>& stations, const RailChain& chain, const RailingOpt& opt,
                           const CSys<double>& cs, double tol) {
  using namespace railing_obj_detail;
  const bool closed = BaseSegment<double>::IsClosedLocked(chain, tol);
  DynamicArray<RailPostPivot> pivots;
  switch (opt.Int(RailingOpt::TAG_POST_PLACE)) {
    case 0: CalcPostSeg(stations, pivots, opt, cs.K, chain, closed); break;
    case 1: CalcPostCorn(stations, pivots, opt, cs.K, chain, closed); break;
    case 2: CalcPostRail(stations, pivots, opt, cs.K, chain, closed); break;
    // An unknown placement adds neither posts nor stations.
    default: return;
  }
  const double high = opt.Dbl(RailingOpt::TAG_HIGH), low = opt.Dbl(RailingOpt::TAG_LOW);
  const double offset = opt.Dbl(RailingOpt::TAG_OFFSET);
  // The arm is as long as the chain's offset, so with an offset of 0 PostPath draws no arm even if
  // the L shape is on.
  const double arm = opt.Int(RailingOpt::TAG_POST_L_SHAPE) != 0 ? offset : 0.0;
  // Reaching the member limit stops the posts but leaves the stations complete.
  for (int i = 0; i < pivots.count && !Full(); ++i) {
    const RailPostPivot& p = pivots.items[i];
    RailChain path;
    // The top is measured from StepPnt and the foot from Pnt, so stepping lowers only the top of
    // the post.
    PostPath(path, p.StepPnt + cs.K * high, p.Pnt + cs.K * low, arm, p.OffsetDir);
    // The post runs along K, which therefore cannot serve as its up vector; SideDir is
    // perpendicular to it and turns the profile with the chain.
    AddProfile(path, false, 1, p.SideDir, V3(0, 0, 0), opt.Int(RailingOpt::TAG_POST),
               opt.Dbl(RailingOpt::TAG_POST_SIZE), tol);
  }
}

void RailingObj::CalcSubPost(Container<DynamicArray<double>>& stationLists, DynamicArray<RailPostPivot>& pivots,
                             const RailingOpt& opt, const Vec3<double>& K, const RailChain& chain, double tol) const {
  using namespace railing_obj_detail;
  const int n = chain.count;
  const int place = opt.Int(RailingOpt::TAG_SUB_POST_PLACE);
  if (n == 0 || place < 0 || place > 5) return;
  // Places 0 to 2 leave the span's ends free and 3 to 5 include them. Within each group the span
  // is a single segment, a run without corners, or the whole chain.
  const bool along = place >= 3;
  const int divide = opt.Int(RailingOpt::TAG_SUB_POST_DIVIDE);
  const double D = opt.Dbl(RailingOpt::TAG_SUB_POST_DISTANCE), c = opt.Int(RailingOpt::TAG_SUB_POST_COUNT);
  const double d = opt.Dbl(RailingOpt::TAG_SUB_POST_START_END_DRIFT);
  const bool step = opt.Int(RailingOpt::TAG_SUB_POST_STEP) != 0;

  DynamicArray<double> before;  // chain length before each segment
  double at = 0;
  for (int k = 0; k < n; ++k) {
    before.Add(at, n);
    at += chain.items[k]->CalcLength();
  }
  DynamicArray<double> positions;
  for (int first = 0; first < n;) {
    int last = first;
    if (place == 2 || place == 5) {
      last = n - 1;
    } else if (place == 1 || place == 4) {
      while (last + 1 < n) {
        const Seg& a = *chain.items[last];
        const Seg& b = *chain.items[last + 1];
        // A run grows while the tangents at the joint differ by less than 1 degree; the first
        // sharper turn ends it.
        if (!(Tangent(a, a.EndT()).Angle(Tangent(b, b.StartT())) < kDeg1)) break;
        ++last;
      }
    }
    // The span's length comes from the running sums: for segments of 2, 3 and 4 with first = 1 and
    // last = 2 it is 5 - 2 + 4 = 7.
    const double S = before.items[last] - before.items[first] + chain.items[last]->CalcLength();
    positions.count = 0;
    // Members already built and pivots already collected both count against the limit, so the
    // remaining room shrinks from span to span.
    const double budget = MAX_MEMBERS - members - pivots.count;
    // The span is shortened by the drift at both ends before it is divided. A false result ends
    // the whole search, not just this span.
    if (!SpanPositions(positions, along, divide, D, c, d, S - 2 * d, budget, tol)) return;
    auto* list = new DynamicArray<double>();
    stationLists.AddOwned(list, GrowStep(stationLists.count));
    for (int i = 0; i < positions.count; ++i) {
      double p = positions.items[i];
      int k = first;
      // The walk turns a position in the span into a segment and a length inside it. With segments
      // of 2, 3 and 4, position 5 becomes 3, then 0 on the third one, so a position on a joint
      // belongs to the later segment. It never runs past last.
      if (p > 0)
        while (k < last && !(p < chain.items[k]->CalcLength())) p -= chain.items[k++]->CalcLength();
      const Seg& s = *chain.items[k];
      const double t = s.CalcLengthT(p);
      RailPostPivot pivot;
      pivot.SetPost(s, t, K, step);
      pivots.Add(pivot, GrowStep(pivots.count));
      // The station is recomputed from the parameter actually used, so it matches the point where
      // the sub-post stands.
      list->Add(before.items[k] + s.CalcLength(t), GrowStep(list->count));
    }
    if (pivots.count + members >= MAX_MEMBERS) return;
    // The next span begins after the last segment used; this is the loop's only step forward.
    first = last + 1;
  }
}

void RailingObj::AllocSubPost(Container<DynamicArray<double>>& stationLists, const RailChain& chain,
                              const RailingOpt& opt, const CSys<double>& cs, double tol) {
  using namespace railing_obj_detail;
  DynamicArray<RailPostPivot> pivots;
  // Stations are complete when this returns, so the filling does not depend on how many sub-posts
  // the loop below manages to build.
  CalcSubPost(stationLists, pivots, opt, cs.K, chain, tol);
  const V3 K = cs.K;
  const double top = opt.Dbl(RailingOpt::TAG_HIGH) + opt.Dbl(RailingOpt::TAG_SUB_POST_LOW_DRIFT);
  const double bottom = opt.Dbl(RailingOpt::TAG_LOW) + opt.Dbl(RailingOpt::TAG_SUB_POST_HIGH_DRIFT);
  const double arm = opt.Int(RailingOpt::TAG_SUB_POST_L_SHAPE) != 0 ? opt.Dbl(RailingOpt::TAG_OFFSET) : 0.0;
  for (int i = 0; i < pivots.count && !Full(); ++i) {
    const RailPostPivot& p = pivots.items[i];
    // As with posts, arm and upright form one path, and SideDir orients the profile because the
    // upright runs along K.
    RailChain path;
    PostPath(path, p.StepPnt + K * top, p.Pnt + K * bottom, arm, p.SideDir);
    AddProfile(path, false, 1, p.SideDir, V3(0, 0, 0), opt.Int(RailingOpt::TAG_SUB_POST),
               opt.Dbl(RailingOpt::TAG_SUB_POST_SIZE), tol);
  }
}

// ---- filling ----

void RailingObj::AllocFill(const RailChain& chain, const RailingOpt& opt, const CSys<double>& cs,
                           const DynamicArray<double>& heights, const DynamicArray<double>& stations,
                           const Container<DynamicArray<double>>& stationLists, double tol) {
  using namespace railing_obj_detail;
  const double L = ChainLength(chain), d = opt.Dbl(RailingOpt::TAG_FILL_START_END_DRIFT);
  Container<RailChain> pieces;
  switch (opt.Int(RailingOpt::TAG_FILL_H)) {
    case 0:
      for (int k = 0; k < chain.count; ++k) {
        const Seg& s = *chain.items[k];
        auto* piece = new RailChain();
        // The drift is a length, so it is converted to curve parameters first: a segment of length
        // 3 with d = 0.1 keeps 0.1 to 2.9.
        Seg* cut = d != 0 ? s.Crop(s.CalcLengthT(d), s.CalcLengthT(s.CalcLength() - d)) : s.CloneNewPnt();
        // A crop that gives nothing leaves an empty piece, which the loop over the pieces skips.
        if (cut) piece->AddOwned(cut, 1);
        pieces.AddOwned(piece, chain.count);
      }
      break;
    case 1: {
      auto* piece = new RailChain();
      if (d != 0)
        Seg::Crop(*piece, chain, d, L - d, tol);
      else
        CloneChain(*piece, chain);
      pieces.AddOwned(piece, 1);
      break;
    }
    case 2: PiecesBetween(pieces, chain, stations, d, tol); break;
    case 3:
      for (int i = 0; i < stationLists.count; ++i)
        if (stationLists.items[i]) PiecesBetween(pieces, chain, *stationLists.items[i], d, tol);
      break;
    case 4: {
      DynamicArray<double> merged;
      for (int i = 0; i < stations.count; ++i) merged.Add(stations.items[i], GrowStep(merged.count));
      for (int l = 0; l < stationLists.count; ++l)
        for (int i = 0; stationLists.items[l] && i < stationLists.items[l]->count; ++i)
          merged.Add(stationLists.items[l]->items[i], GrowStep(merged.count));
      // Post and sub-post stations are appended one list after another, while PiecesBetween needs
      // them in rising order along the chain.
      std::sort(merged.items, merged.items + merged.count);
      PiecesBetween(pieces, chain, merged, d, tol);
      break;
    }
    default: return;
  }
  // Value 0 makes one panel from low to high, 1 makes one panel between each two neighbouring
  // sub-rails.
  const int bands = opt.Int(RailingOpt::TAG_FILL_V);
  if (bands != 0 && bands != 1) return;
  const double thickness = opt.Dbl(RailingOpt::TAG_FILL_THICKNESS);
  const double lowDrift = opt.Dbl(RailingOpt::TAG_FILL_LOW_DRIFT), highDrift = opt.Dbl(RailingOpt::TAG_FILL_HIGH_DRIFT);
  for (int i = 0; i < pieces.count && !Full(); ++i) {
    RailChain& piece = *pieces.items[i];
    Seg::ReduceLines(piece, nullptr, false, kDeg1);
    if (piece.count == 0) continue;
    // Neighbouring segments are joined in place, and the boxes of both are renewed because either
    // may have changed.
    for (int k = 0; k + 1 < piece.count; ++k)
      if (Seg::ConnectPosTan(*piece.items[k], *piece.items[k + 1])) {
        piece.items[k]->RefreshBox();
        piece.items[k + 1]->RefreshBox();
      }
    // The piece is tested and not the chain, since a piece cut from a closed chain is usually
    // open.
    const bool closed = Seg::IsClosedLocked(piece, tol);
    if (bands == 0) {
      AddFilling(piece, closed, thickness, opt.Dbl(RailingOpt::TAG_LOW) + lowDrift,
                 opt.Dbl(RailingOpt::TAG_HIGH) + highDrift, cs, tol);
      continue;
    }
    // Heights 0.1, 0.3 and 0.5 give two bands. Fewer than two sub-rails give none, so this choice
    // needs the sub-rails switched on.
    for (int h = 0; h + 1 < heights.count && !Full(); ++h)
      AddFilling(piece, closed, thickness, heights.items[h] + lowDrift, heights.items[h + 1] + highDrift, cs, tol);
  }
}

void RailingObj::AddFilling(const RailChain& piece, bool closed, double thickness, double low, double high,
                            CSys<double> cs, double tol) {
  using namespace railing_obj_detail;
  if (piece.count == 0) return;
  // A panel counts as one member however many surfaces it needs.
  members += 1;
  Roomy(polys.pnts);
  Roomy(polys.surfs);
  const V3 lowVec = cs.K * low, highVec = cs.K * high;
  auto copyMoved = [](RailChain& out, const RailChain& in, const V3& v) {
    CloneChain(out, in);
    MoveChain(out, v);
  };
  auto extrude = [&](DynamicArray<int>& ids, const RailChain& a, const RailChain& b) {
    for (int i = 0; i < std::min(a.count, b.count); ++i) {
      // The id is the surface's index in polys.surfs; a negative one means that no surface was
      // made, and it is not recorded.
      const int id = Surf::CreateExtrude2Seg(polys.surfs, polys.pnts, *a.items[i], *b.items[i]);
      if (id >= 0) ids.Add(id, a.count);
    }
  };
  DynamicArray<int> s1, s2;
  // Without thickness the panel is a single sheet between the low and the high copy of the piece.
  if (thickness <= 0) {
    RailChain a, b;
    copyMoved(a, piece, lowVec);
    copyMoved(b, piece, highVec);
    Seg::RefreshNewPnt(polys.pnts, a, closed);
    Seg::RefreshNewPnt(polys.pnts, b, closed);
    extrude(s1, a, b);
    return;
  }
  RailChain o1, o2, o1High, o2High;
  // The two sides lie half the thickness away from the piece, told apart by the third parameter: a
  // thickness of 0.04 puts each 0.02 off the middle.
  OffsetSegCS<double>::Offset(o1, piece, NOffsetParam<double>(thickness / 2, 0.0, 0, 0.0), closed, &cs, tol);
  OffsetSegCS<double>::Offset(o2, piece, NOffsetParam<double>(thickness / 2, 0.0, 1, 0.0), closed, &cs, tol);
  // The high copies are taken before the low chains are moved; otherwise they would be raised by
  // low and high together.
  copyMoved(o1High, o1, highVec);
  copyMoved(o2High, o2, highVec);
  MoveChain(o1, lowVec);
  MoveChain(o2, lowVec);
  // The four outlines get their points in the shared store before the surfaces between them are
  // made.
  for (RailChain* c : {&o1, &o1High, &o2, &o2High}) Seg::RefreshNewPnt(polys.pnts, *c, closed);
  extrude(s1, o1, o1High);
  extrude(s2, o2, o2High);
  // Surfaces are paired by position, so the two sides are bridged only when both gave the same
  // number of surfaces.
  if (s1.count == s2.count && s1.count != 0)
    for (int k = 0; k < s1.count; ++k) {
      // The references stay valid while bridges are added, because the container holds pointers
      // and only the pointer array can move.
      Surf& a = *polys.surfs.items[s1.items[k]];
      Surf& b = *polys.surfs.items[s2.items[k]];
      a.ReAllocEdgSeg();
      b.ReAllocEdgSeg();
      Surf::CreateBridge2Surf(polys.surfs, polys.pnts, a, b);
    }
  // The second side is turned round so that the two sheets face opposite ways. It happens after
  // bridging, which works on the edges as they were extruded.
  for (int k = 0; k < s2.count; ++k) polys.surfs.items[s2.items[k]]->FlipSurf();
}
