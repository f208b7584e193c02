/*
 * Turns plan input (a rectangle, a drawn chain, an arc, a spiral or picked edges) into cross lines
 * and side curves, then fills the flights between them with steps. Each builder replaces the frame
 * and appends to the path lists without emptying them, so a rebuild needs Reset first. For a
 * negative height the frame drops to the lower level and the path is laid out from there, which
 * lets the later stages work upwards. AllocCurveSteps then pairs cross lines j and j + 1 with side
 * j and hands the flight to Step, or to AddPlatformSteps when landings are on.
 */
#include "tools/stairs/Stair.h"

#include <algorithm>
#include <cmath>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/curves/ArcAnglePnt.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/OffsetSegCS.h"
#include "tools/framework/CsTool.h"
#include "tools/stairs/StepsOpt.h"
#include "document/GObj.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/surfaces/Surf.h"
#include "math/PlanarAxisFnc.h"
#include "view/Zone.h"
#include "view/ZoneKinds.h"

namespace {

using Seg = BaseSegment<double>;
using V3 = Vec3<double>;

// Gives the caller a new two-point curve with its length table ready; it is freed by whichever
// list or SObject takes it.
Seg* NLine(const V3& a, const V3& b) {
  Seg* s = new NurbsSegment<double>(a, b);
  s->AllocLength(Stair::ARC_LENGTH_TOL);
  return s;
}

void AllocLengths(Container<Seg>& list) {
  for (int i = 0; i < list.count; ++i)
    if (list.items[i]) list.items[i]->AllocLength(Stair::ARC_LENGTH_TOL);
}

// The arc of radius over angle from the frame's I axis in world coordinates, approximated by one
// cubic segment of the given control point count; null when the fit has fewer than 2 points.
Seg* ArcSeg(const CSys<double>& cs, double radius, double angle, bool oneMore) {
  // The points are sampled in frame coordinates and moved to world before the fit. The control
  // point count follows the sampling: 9 points give (9 - 1) / 2 = 4, or 5 with oneMore.
  VectorArray<V3, double> pts;
  ArcAnglePnt(pts, angle, radius, Stair::ARC_DIVISIONS);
  for (int i = 0; i < pts.count; ++i) {
    V3 w;
    cs.CalcPntCsToWorld(w, pts.items[i]);
    pts.items[i] = w;
  }
  auto* s = new NurbsSegment<double>();
  DynamicArray<double> params;
  s->AllocAprox(params, pts, 3, (pts.count - 1) / 2 + (oneMore ? 1 : 0));
  if (s->Count() < 2) {
    delete s;
    return nullptr;
  }
  s->RefreshBox();
  return s;
}

// Parameter and foot of q on the line a-b; 0 and a for a line without length.
double ProjectOnLine(V3& foot, const V3& q, const V3& a, const V3& b) {
  // The parameter is a share of a-b and is not clamped: a foot before a comes out negative and one
  // past b above 1, which is what Inside sorts out.
  const V3 d = b - a;
  const double l2 = d.Dot(d);
  const double t = l2 > 0 ? (q - a).Dot(d) / l2 : 0;
  foot = a + d * t;
  return t;
}

bool Inside(double t, double tol) { return tol < t && t < 1 - tol; }

// A loop's offset may come out starting at any piece: turned so that it starts with the offset of
// the chain's first segment, each piece beside the segment it offsets.
void StartAtFirstSeg(Container<Seg>& loop) {
  // Several pieces may carry segId 0, so the start sought is a 0 whose predecessor is not 0. Ids
  // 2, 3, 0, 1 become 0, 1, 2, 3, and 0, 1, 2, 0 become 0, 0, 1, 2; a loop already starting right
  // has no such place and stays.
  auto first = [&](int i) { return loop.items[i] && loop.items[i]->segId == 0; };
  for (int i = 1; i < loop.count; ++i)
    if (first(i) && !first(i - 1)) {
      std::rotate(loop.items, loop.items + i, loop.items + loop.count);
      return;
    }
}

}  // namespace

// AllocTags has to run before SetSteps, which looks the "Steps" tag up in the tag list and quietly
// binds nothing when it is not there.
Stair::Stair(Elements& elements, Tag& stepsTag) : _PrimObj(elements) {
  flat = true;
  AllocTags();
  SetSteps(stepsTag);
}

Stair::~Stair() {}

unsigned long long Stair::BaseCellSKey() const { return GObj::SKEY; }
unsigned long long Stair::CellSKey() const { return SKEY; }
const char* Stair::CellName() const { return "Stair"; }
unsigned long long Stair::BaseCellSKeyStat() { return GObj::SKEY; }

namespace stair_rows {
constexpr s_TagRow kRows[] = {{"Steps", ROW_EXTAG, &NoRowCell, 0, false}};
constexpr s_TagRows kTags = TagRowsAfter<Stair::TAG_STEPS, Stair::TAG_COUNT>(kRows);
}  // namespace stair_rows

KELBO_TAG_ROWS_OBJ_BUILD_DEF(Stair, _PrimObj, stair_rows::kTags)

void Stair::Reset() {
  crossLines.Reset();
  leftSides.Reset();
  rightSides.Reset();
  steps.Reset();
}

// Null while the tag list is still too short or the tag in that place is not an ExTag, so callers
// test the result.
ExTag* Stair::StepsTag() const {
  BTag* t = TAG_STEPS < tags.count ? tags.items[TAG_STEPS] : nullptr;
  return t && t->IsExTag() ? static_cast<ExTag*>(t) : nullptr;
}

void Stair::SetSteps(Tag& tag) {
  if (ExTag* x = StepsTag()) x->Relink(tag);
}

// Looked up afresh on each call, through the bound tag to the cell it holds now. The key must
// match exactly: a cell of another class gives null, even one derived from StepsOpt.
StepsOpt* Stair::Steps() const {
  ExTag* x = StepsTag();
  Tag* t = x ? x->target.Obj() : nullptr;
  Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == StepsOpt::SKEY ? static_cast<StepsOpt*>(c) : nullptr;
}

// The order of the two tests matters: the cast to CsTool is made only once the options have said
// that their tool is one.
bool Stair::IsTool2d(const StepsOpt& opt) { return opt.IsCsTool() && opt.ToolCastM<CsTool>().DepthType() == 0; }

// Drops any earlier frame. With an origin at height 0 and a height of -3 the new origin lies at -3
// along K, so callers must read the origin after this call, not from cs.
void Stair::AllocFrame(const CSys<double>* cs, double height) {
  frame.ResetObj();
  frame.object = new CSys<double>();
  if (cs)
    *frame.object = *cs;
  else
    frame.object->AllocPAxisLeft(2);
  // Stairs are built upwards from the lower level.
  if (height < 0) frame.object->O = frame.object->O + frame.object->K * height;
}

// The rectangle is centred on the frame's origin. The signs of the sizes do not move it; they
// choose the direction in which the stair climbs.
void Stair::AllocRectangle(int mode, int axis, double sizeX, double sizeY, double height, const CSys<double>* cs) {
  if (!FitsBuildCoord(sizeX) || !FitsBuildCoord(sizeY) || !FitsBuildCoord(height)) return;
  AllocFrame(cs, height);
  const CSys<double>& f = *frame.object;
  const double hx = std::fabs(sizeX) / 2, hy = std::fabs(sizeY) / 2;
  const V3 local[4] = {V3(-hx, -hy, 0), V3(hx, -hy, 0), V3(hx, hy, 0), V3(-hx, hy, 0)};
  // k is the number of corners by which the rectangle is turned before c[0]-c[1] is taken as the
  // lowest edge: 0 climbs along +Y, 1 along +X, 2 along -Y and 3 along -X. Axis 0 with a positive
  // sizeX therefore climbs towards +X.
  int k;
  if (axis == 0)
    k = sizeX > 0 ? 1 : 3;
  else if (mode == 2)
    k = sizeY < 0 ? 2 : 0;
  else
    k = sizeY > 0 ? 2 : 0;
  // Half a turn more, because a descending stair is built from its far, lower end: +X (1) becomes
  // -X (3). k can reach 5 here, which the % 4 below takes back into range.
  if (height < 0) k += 2;
  V3 c[4];
  for (int j = 0; j < 4; ++j) f.CalcPntCsToWorld(c[(j + k) % 4], local[j]);
  // Both cross lines run left to right and both sides front to back; c[3]-c[2] is written in that
  // order to keep this.
  crossLines.AddOwned(NLine(c[0], c[1]), 2);
  crossLines.AddOwned(NLine(c[3], c[2]), 2);
  leftSides.AddOwned(NLine(c[0], c[3]), 1);
  rightSides.AddOwned(NLine(c[1], c[2]), 1);
}

// Makes one flight per chain segment: the sides are the chain itself or its offsets, and the cross
// lines join their ends. A false result can come after the frame was replaced and side curves were
// added; they stay until Reset.
bool Stair::AllocChain(const VectorArray<Vec3<double>, double>& points, int align, double width, double height,
                       const CSys<double>* cs, double tol) {
  if (!FitsBuildCoord(width) || !FitsBuildCoord(height)) return false;
  // Besides a chain without a segment, this refuses a width below the tolerance, zero and negative
  // widths included.
  if (tol > width || points.count < 2) return false;
  AllocFrame(cs, height);
  const CSys<double>& f = *frame.object;
  VectorArray<V3, double> pts;
  for (int i = 0; i < points.count; ++i) {
    V3 p = points.items[i];
    // AllocFrame has already lowered the origin, so with a height of -3 a point drawn in the old
    // plane measures 3 above it and drops by 3. For a rising stair the points keep their own
    // elevation.
    if (height < 0) p = p - f.K * (p - f.O).Dot(f.K);  // onto the lowered base plane
    // A repeated point would be a line without length, whose offset is nothing: a side one short.
    if (pts.count > 0 && Coincide(p, pts.items[pts.count - 1], tol)) continue;
    pts.Add(p, points.count);
  }
  // Spikes go first, since the closing test and the segments use the cleaned list. Closing takes
  // at least 4 points: A, B, C, A is a loop, while A, B, A stays an open chain.
  pts.FixScratch(SPIKE_ANGLE);
  // A locked chain comes back to its first point: offset as a loop, its sides meet there too.
  const bool closed = pts.count > 3 && Coincide(pts.items[0], pts.items[pts.count - 1], tol);
  Container<Seg> line;
  LineSegment<double>::PolyLine(line, pts, false);
  // Side 1 offsets to the left of the chain and side 0 to the right.
  auto offset = [&](Container<Seg>& out, double d, int side) {
    OffsetSegCS<double>::Offset(out, line, NOffsetParam<double>(d, 1.0, side, 0), closed, &f, tol);
    if (closed) StartAtFirstSeg(out);
  };
  auto copy = [&](Container<Seg>& out) {
    for (int i = 0; i < line.count; ++i) out.AddOwned(line.items[i]->Clone(), line.count);
  };
  // The alignment decides which side the drawn chain becomes: the left one for 1, the right one by
  // default, neither for 2. With a width of 2, case 2 puts each side 1 away from the chain.
  switch (align) {
    case 1:  // "Right"
      copy(leftSides);
      offset(rightSides, width, 0);
      break;
    case 2:  // "Center"
      offset(leftSides, width / 2, 1);
      offset(rightSides, width / 2, 0);
      break;
    default:  // "Left"
      offset(leftSides, width, 1);
      copy(rightSides);
      break;
  }
  AllocLengths(leftSides);
  AllocLengths(rightSides);
  // Cross lines are drawn between pieces of equal index, so the two sides must have the same
  // number of pieces; the first pair also has to supply the start points of the first cross line.
  if (leftSides.count == 0 || leftSides.count != rightSides.count || !leftSides.items[0] || !rightSides.items[0] ||
      leftSides.items[0]->Count() == 0 || rightSides.items[0]->Count() == 0)
    return false;
  V3 l = leftSides.items[0]->StartCP(), r = rightSides.items[0]->StartCP();
  crossLines.AddOwned(NLine(l, r), line.count + 1);
  // l and r keep their last value when a piece is missing or has no points, so there is still a
  // cross line for each segment: 3 segments give 4 cross lines, and flight j stays between j and j
  // + 1.
  for (int i = 0; i < line.count; ++i) {
    if (i < leftSides.count && leftSides.items[i] && leftSides.items[i]->Count() > 0) l = leftSides.items[i]->EndCP();
    if (i < rightSides.count && rightSides.items[i] && rightSides.items[i]->Count() > 0)
      r = rightSides.items[i]->EndCP();
    crossLines.AddOwned(NLine(l, r), line.count + 1);
  }
  return true;
}

// Builds a wedge whose steps run between the arc and its centre. The centre is a point, not a
// line, so its place in crossLines holds null, and code reading that list has to allow for it.
void Stair::AllocArc(double radius, double angle, double height, const CSys<double>* cs, double tol) {
  if (!FitsBuildCoord(radius) || !FitsBuildCoord(angle) || !FitsBuildCoord(height)) return;
  // An angle of 2 * pi is refused as well as one near 0: there the arc ends where it starts and
  // both sides would be the same line.
  if (tol > std::fabs(radius) || tol > std::fabs(angle) || tol > std::fabs(angle - 2 * M_PI)) return;
  AllocFrame(cs, height);
  const V3 o = frame.object->O;
  Seg* arc = ArcSeg(*frame.object, radius, angle, false);
  if (!arc) return;
  arc->AllocLength(ARC_LENGTH_TOL);
  // Rising stairs go from the arc inwards, so the arc is the first cross line and the sides end at
  // the centre.
  if (height >= 0) {
    crossLines.AddOwned(arc, 2);
    crossLines.AddOwned(nullptr, 2);
    leftSides.AddOwned(NLine(arc->StartCP(), o), 1);
    rightSides.AddOwned(NLine(arc->EndCP(), o), 1);
  } else {
    // Descending stairs have their lowest step at the centre and climb outwards. Seen that way
    // left and right change places, so the arc is reversed to keep its start on the left.
    arc->Reverse();
    arc->AllocLength(ARC_LENGTH_TOL);
    crossLines.AddOwned(nullptr, 2);
    crossLines.AddOwned(arc, 2);
    leftSides.AddOwned(NLine(o, arc->StartCP()), 1);
    rightSides.AddOwned(NLine(o, arc->EndCP()), 1);
  }
}

// The arcs become the two long sides of a single flight, which is closed by a radial line at
// either end.
void Stair::AllocSpiral(double outerRadius, double innerRadius, double angle, double height,
                        const CSys<double>* cs, double tol) {
  if (!FitsBuildCoord(outerRadius) || !FitsBuildCoord(innerRadius) || !FitsBuildCoord(height)) return;
  if (tol > std::fabs(outerRadius) || tol > std::fabs(angle) || tol > std::fabs(outerRadius - innerRadius)) return;
  // Written as a negated <= so that an angle that is not a number is refused too; the comparisons
  // above let it through.
  if (!(std::fabs(angle) <= MAX_SPIRAL_TURNS * 2 * M_PI)) return;
  AllocFrame(cs, height);
  // An inner radius of 0 would shrink the inner side to a point without direction or length. With
  // tol 0.001 it becomes an arc of radius 0.001; negative radii are raised in the same way.
  if (innerRadius < tol) innerRadius = tol;
  Seg* inner = ArcSeg(*frame.object, innerRadius, angle, true);
  Seg* outer = ArcSeg(*frame.object, outerRadius, angle, true);
  // If one fit fails the other curve is freed here, since neither has been handed to a list yet.
  // The path lists stay as they were, but the frame is already the new one.
  if (!inner || !outer) {
    delete inner;
    delete outer;
    return;
  }
  Seg* first = new NurbsSegment<double>(inner->StartCP(), outer->StartCP());
  Seg* last = new NurbsSegment<double>(inner->EndCP(), outer->EndCP());
  if (height < 0) {
    // Walked from the top: the sides change places and every curve turns round.
    Seg* t = inner;
    // From here on inner names the arc with the outer radius, which becomes the left side; the
    // names no longer describe the radii.
    inner = outer;
    outer = t;
    inner->Reverse();
    outer->Reverse();
    first->Reverse();
    last->Reverse();
    // The radial line at the end of the angle now bounds the lowest step, so it has to come first
    // in crossLines.
    t = first;
    first = last;
    last = t;
  }
  inner->AllocLength(ARC_LENGTH_TOL);
  outer->AllocLength(ARC_LENGTH_TOL);
  leftSides.AddOwned(inner, 1);
  rightSides.AddOwned(outer, 1);
  crossLines.AddOwned(first, 2);
  crossLines.AddOwned(last, 2);
}

// Adds steps flight by flight, in path order; does nothing without steps options or a frame. A
// side list shorter than the number of flights gives null for the missing side.
void Stair::AllocCurveSteps(double height, double tol) {
  StepsOpt* opt = Steps();
  if (!opt || !frame.object) return;
  const V3 up = frame.object->K;
  bool landing = opt->IsPlatform();
  // A failing flight with landings resets the stair: the counts are read again each turn.
  for (int j = 0; j < crossLines.count - 1; ++j) {
    const Seg* left = j < leftSides.count ? leftSides.items[j] : nullptr;
    const Seg* right = j < rightSides.count ? rightSides.items[j] : nullptr;
    if (!landing) {
      // The edges go round the flight: front, right, back, left. The corner pieces in
      // AddPlatformSteps use the same order.
      Edg4<const Seg*> e;
      e[0] = crossLines.items[j];
      e[1] = right;
      e[2] = crossLines.items[j + 1];
      e[3] = left;
      Step::AllocSteps(steps, e, false, *opt, up, tol);
    } else {
      // j counts from 0, so the first flight, an odd one, has an even j. PLATF_ODD makes j = 0, 2,
      // ... whole landings on a rising stair, and j = 1, 3, ... on a descending one.
      const int platf = opt->EnumValue(StepsOpt::TAG_PLATF);
      const bool even = j % 2 == 0;
      const bool whole = (platf == StepsOpt::PLATF_ODD && (height < 0 ? !even : even)) ||
                         (platf == StepsOpt::PLATF_EVEN && (height < 0 ? even : !even));
      AddPlatformSteps(left, right, crossLines.items[j], crossLines.items[j + 1], whole, tol);
    }
    landing = opt->IsPlatform();
  }
  // Runs after the loop so that it sees the landings of neighbouring flights together.
  if (landing) Step::ReducePlatformSteps(steps, tol);
}

// Splits a flight into up to three parts, added in climbing order: a corner landing at the front,
// the steps proper, and a corner landing at the back. Missing edges or curved sides return false
// and add nothing; a failure in Step::AllocSteps empties the whole stair.
bool Stair::AddPlatformSteps(const Seg* left, const Seg* right, const Seg* front, const Seg* back, bool landing,
                             double tol) {
  StepsOpt* opt = Steps();
  if (!opt || !frame.object || !front || !back || (!left && !right)) return false;
  const V3 up = frame.object->K;
  // A flight lacking a side cannot be divided, so it becomes one landing as well, without a back
  // edge.
  if (landing || !left || !right) {
    Step* s = new Step(true, left ? left->Clone() : nullptr, right ? right->Clone() : nullptr);
    s->front.object = front->Clone();
    if (left && right) s->back.object = new NurbsSegment<double>(left->EndCP(), right->EndCP());
    steps.AddOwned(s, 16);
    return true;
  }
  if (left->Count() != 2 || right->Count() != 2) return false;
  const V3 P0 = left->StartCP(), P1 = left->EndCP(), Q0 = right->StartCP(), Q1 = right->EndCP();
  V3 Q0f, Q1f, P0f, P1f;
  // Each corner is dropped onto the opposite side to see how far the sides are staggered. With the
  // left side from (0,0) to (0,10) and the right from (2,3) to (2,10), Q0 lands at 0.3 on the
  // left, so a holds, while P0 lands before the right side's start and b does not.
  const double tQ0 = ProjectOnLine(Q0f, Q0, P0, P1), tQ1 = ProjectOnLine(Q1f, Q1, P0, P1);
  const double tP0 = ProjectOnLine(P0f, P0, Q0, Q1), tP1 = ProjectOnLine(P1f, P1, Q0, Q1);
  const bool a = Inside(tQ0, tol), b = Inside(tP0, tol), c = Inside(tQ1, tol), d = Inside(tP1, tol);

  // The corner pieces are landings with the stair's settings, copied tag by tag.
  auto corner = [&](const Seg* f, const Seg* r, const Seg* bk, const Seg* l) {
    StepsOpt copy;
    copy.CopyTags(*opt);
    Edg4<const Seg*> e;
    e[0] = f;
    e[1] = r;
    e[2] = bk;
    e[3] = l;
    return Step::AllocSteps(steps, e, true, copy, up, tol);
  };
  if (a || b) {
    SObject<Seg> A, B, mid;
    // Where a side is not cut its corner edge stays null, so a corner cut on one side only is a
    // triangle. In the example above it is (0,0), (2,3), (0,3).
    if (a) A.object = NLine(P0, Q0f);
    if (b) B.object = NLine(Q0, P0f);
    mid.object = NLine(a ? Q0f : P0, b ? P0f : Q0);
    // Reset also frees the path curves that left, right, front and back point to, so none of them
    // may be read after it.
    if (!corner(front, B.object, mid.object, A.object)) {
      Reset();
      return false;
    }
  }
  {
    SObject<Seg> F, Bk, L, R;
    // The steps start from the back edge of the last step made, be it the front corner or the
    // previous flight, so that both share one edge. front serves when there is no such edge.
    const Seg* lastBack = steps.count > 0 ? steps.items[steps.count - 1]->back.object : nullptr;
    F.object = (lastBack ? lastBack : front)->Clone();
    // A line is drawn anew only where a corner was cut off; untouched edges are cloned and keep
    // their original form.
    Bk.object = !c && !d ? back->Clone() : NLine(c ? Q1f : P1, d ? P1f : Q1);
    L.object = !a && !c ? left->Clone() : NLine(a ? Q0f : P0, c ? Q1f : P1);
    R.object = !b && !d ? right->Clone() : NLine(b ? P0f : Q0, d ? P1f : Q1);
    L.object->AllocLength(ARC_LENGTH_TOL);
    R.object->AllocLength(ARC_LENGTH_TOL);
    Edg4<const Seg*> e;
    e[0] = F.object;
    e[1] = R.object;
    e[2] = Bk.object;
    e[3] = L.object;
    if (!Step::AllocSteps(steps, e, false, *opt, up, tol)) {
      Reset();
      return false;
    }
  }
  if ((c || d) && steps.count > 0) {
    SObject<Seg> C, D, lastBack;
    if (c) C.object = NLine(Q1f, P1);
    if (d) D.object = NLine(P1f, Q1);
    // Taken after the steps proper were added, so this is the upper edge of the last of them,
    // where the closing corner begins.
    const Seg* lb = steps.items[steps.count - 1]->back.object;
    if (lb) lastBack.object = lb->Clone();
    if (!corner(lastBack.object, D.object, back, C.object)) {
      Reset();
      return false;
    }
  }
  return true;
}

namespace edge_stair {

// The first segment of list whose end control points are a and b (either way round, in the plane
// of axis), projected into the frame's plane and running from a to b; null without one.
Seg* MatchingSide(const Container<Seg>& list, const V3& a, const V3& b, e_PAxis axis, const CSys<double>& f,
                  double tol) {
  for (int i = 0; i < list.count; ++i) {
    const Seg* s = list.items[i];
    if (!s || s->Count() < 2) continue;
    // Negative means that the ends do not match, and 1 that the segment runs from b to a and needs
    // turning.
    const int way = s->IsEqualEndCP(a, b, axis, tol);
    if (way < 0) continue;
    Seg* c = s->CloneProject(f);
    if (c && way == 1) c->Reverse();
    if (c) return c;
  }
  return nullptr;
}

// The side joining a to b: an edge of the picked object's curves, else of its surfaces (loop by
// loop), else the straight line.
Seg* EdgeStairSide(const GObj* obj, const V3& a, const V3& b, e_PAxis axis, const CSys<double>& f, double tol) {
  if (obj) {
    for (int c = 0; c < obj->curs.curves.count; ++c)
      if (const Cur* cur = obj->curs.curves.items[c])
        if (Seg* s = MatchingSide(cur->segs, a, b, axis, f, tol)) return s;
    for (int k = 0; k < obj->polys.surfs.count; ++k)
      if (const Surf* surf = obj->polys.surfs.items[k])
        for (int ih = 0; ih < surf->IhCount(); ++ih)
          if (Seg* s = MatchingSide((*surf)[ih], a, b, axis, f, tol)) return s;
  }
  return new NurbsSegment<double>(a, b);
}

// The picked segment of a segment zone on a live object; null otherwise.
const Seg* ZoneSeg(const Zone* z) {
  if (!z || !IsKindOfKey(z->CellSKey(), SegZone::SKEY) || !z->IsGObj()) return nullptr;
  const SegZone& sz = *static_cast<const SegZone*>(z);
  return sz.pick.object ? z->GObjC().PickSeg(*sz.pick.object) : nullptr;
}

// ZoneSeg has already checked the kind of zone, which makes the cast valid.
bool ZoneEndCp(const Zone* z, V3& out) {
  return ZoneSeg(z) && static_cast<const SegZone*>(z)->CalcEndCp(out);
}

// The zone's height: the value of its first tag; 0 without one.
double ZoneHeight(const Zone* z) {
  const Tag* t = z ? z->TagAt(0) : nullptr;
  const Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<const DblCell*>(c)->value : 0;
}

// Both lists and all their curves turned round.
void ReverseAll(Container<Seg>& list) {
  // Order and direction must change together: A-B, B-C becomes C-B, B-A, still a connected path,
  // while either change alone would break it.
  list.Reverse();
  for (int i = 0; i < list.count; ++i)
    if (list.items[i]) list.items[i]->Reverse();
}

}  // namespace edge_stair

// Works pair by pair: each new edge is turned to run like the one before, then the two sides
// between them are found. All zones are checked before anything is changed, so a zone without an
// edge leaves the old path and frame alone.
bool Stair::AllocEdgToStair(Container<Zone>& zones, e_PAxis axis, double tol) {
  using namespace edge_stair;
  const int n = zones.count;
  if (n < 2) return false;
  for (int i = 0; i < n; ++i)
    if (!ZoneSeg(zones.items[i])) return false;
  V3 origin;
  if (!ZoneEndCp(zones.items[0], origin)) return false;
  const double height = ZoneHeight(zones.items[n - 1]);
  frame.ResetObj();
  frame.object = new CSys<double>();
  frame.object->AllocPAxisLeft(axis);
  frame.object->O = origin;
  if (height < 0) frame.object->O = frame.object->O + frame.object->K * height;
  const CSys<double>& f = *frame.object;

  // The edges are projected into the base plane: the path is a plan, and their own elevations do
  // not reach the steps.
  crossLines.AddOwned(ZoneSeg(zones.items[0])->CloneProject(f), n);
  for (int i = 1; i < n; ++i) {
    Seg* a = crossLines.items[i - 1];
    Seg* b = ZoneSeg(zones.items[i])->CloneProject(f);
    if (!a || !b) {
      delete b;
      return false;
    }
    // Directions are compared in the frame's plane, so they do not depend on which axis the view
    // uses.
    Vec2<double> a0, a1, b0, b1;
    f.CalcPntWorldToCs(a0, a->StartCP());
    f.CalcPntWorldToCs(a1, a->EndCP());
    f.CalcPntWorldToCs(b0, b->StartCP());
    f.CalcPntWorldToCs(b1, b->EndCP());
    double sa = 0, sb = 0;
    const double la = (b0 - a0).Length(), lb = (b1 - a1).Length();
    // Start must join start and end end: joining lines that cross mean b runs the other way.
    if (intersectLines2D_inside<int>(sa, sb, a0, b0, a1, b1, la > 0 ? tol / la : tol, lb > 0 ? tol / lb : tol))
      b->Reverse();
    VectorArray<V3, double> cps;
    b->ExportCP(cps, false);
    // The loop goes back along b and then forward along a. With a from (0,0) to (2,0) and b from
    // (0,3) to (2,3) it is (2,3), (0,3), (0,0), (2,0), which is anticlockwise: a's start is on the
    // left when walking towards b, and nothing is turned.
    DynamicArray<Vec2<double>> loop;
    for (int k = cps.count - 1; k >= 0; --k) {
      Vec2<double> p;
      f.CalcPntWorldToCs(p, cps.items[k]);
      loop.Add(p, cps.count);
    }
    cps.count = 0;
    a->ExportCP(cps, false);
    for (int k = 0; k < cps.count; ++k) {
      Vec2<double> p;
      f.CalcPntWorldToCs(p, cps.items[k]);
      loop.Add(p, cps.count);
    }
    if (!CalcAcwOrient2dFnc(loop)) {
      a->Reverse();
      b->Reverse();
    }
    crossLines.AddOwned(b, n);
    // The joining edges are looked for on the object of the later zone of the pair.
    const GObj* obj = &zones.items[i]->GObjC();
    Container<Seg> pair;
    pair.AddOwned(EdgeStairSide(obj, a->StartCP(), b->StartCP(), axis, f, tol), 2);
    pair.AddOwned(EdgeStairSide(obj, a->EndCP(), b->EndCP(), axis, f, tol), 2);
    NurbsSegment<double>::Unify(pair);
    // The side lists take the curves over; clearing the pair's entries afterwards keeps its
    // destructor from freeing them.
    leftSides.AddOwned(pair.items[0], n - 1);
    rightSides.AddOwned(pair.items[1], n - 1);
    pair.items[0] = pair.items[1] = nullptr;
  }
  // The step lines of a flight are blended between its cross lines: all of one NURBS form.
  for (int i = 0; i < crossLines.count; ++i) {
    Seg* c = crossLines.items[i];
    c->ClearPnt();
    if (!c->IsNSEG())
      crossLines.Replace(c->IsLSEG() ? new NurbsSegment<double>(c->StartCP(), c->EndCP())
                                     : NurbsSegment<double>::CloneNSeg(*c),
                         i);
  }
  NurbsSegment<double>::Unify(crossLines);
  // The zones were picked from the top down, so the path is turned round to begin at the lower
  // end: lists and curves are reversed, and left and right are exchanged.
  if (height < 0) {
    ReverseAll(leftSides);
    ReverseAll(rightSides);
    Container<Seg> t;
    // The pointers move through t, and setting a count to 0 lets go of them without freeing them.
    // Emptying a list in any other way would delete curves its new owner holds.
    for (int i = 0; i < leftSides.count; ++i) t.AddOwned(leftSides.items[i], leftSides.count);
    leftSides.count = 0;
    for (int i = 0; i < rightSides.count; ++i) leftSides.AddOwned(rightSides.items[i], rightSides.count);
    rightSides.count = 0;
    for (int i = 0; i < t.count; ++i) rightSides.AddOwned(t.items[i], t.count);
    t.count = 0;
    ReverseAll(crossLines);
  }
  AllocLengths(leftSides);
  AllocLengths(rightSides);
  return true;
}

void Stair::RefreshEdgHnds(Container<Zone>& zones, bool lastOnly) {
  // The loop covers the earlier zones too, so that one which used to be the last has its handles
  // switched off once another follows it.
  for (int i = 0; i < zones.count; ++i)
    if (Zone* z = zones.items[i]) z->EnableSubHnd(lastOnly && i == zones.count - 1);
}

void Stair::RefreshAutoEdgHeight(Container<Zone>& zones, e_PAxis axis) {
  using namespace edge_stair;
  if (zones.count < 2) return;
  V3 first, last;
  if (!ZoneEndCp(zones.items[0], first) || !ZoneEndCp(zones.items[zones.count - 1], last)) return;
  CSys<double> f;
  f.AllocPAxisLeft(axis);
  // Dividing by K's squared length gives the rise in units of K and guards against a zero axis. A
  // last edge below the first gives a negative value, which AllocEdgToStair takes as a descending
  // stair.
  const double k2 = f.K.Dot(f.K);
  zones.items[zones.count - 1]->SetValues(k2 == 0 ? 0 : (last - first).Dot(f.K) / k2);
}
