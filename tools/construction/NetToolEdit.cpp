// The chain input's segment editing, width and tangent handles, step snapping, guides and
// exports.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "math/Angles.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/Constr.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"
#include "view/Viewport.h"

namespace {

using V3 = Vec3<double>;


// The x and y of v, zero when not longer than 1e-10, else unit.
Vec2<double> PlaneUnit(const V3& v) {
  // Only the plan direction counts here, so a segment that differs in z alone yields the zero
  // vector.
  Vec2<double> r(v.x, v.y);
  const double l = r.Length();
  if (l <= 1e-10) return Vec2<double>(0, 0);
  return Vec2<double>(r.x / l, r.y / l);
}

// Points from..to (wrapped from the end when negative) all have handles.
bool HasHnds(const NetTool& t, std::initializer_list<int> which) {
  const int n = t.PntCount();
  // With five points, -1 stands for index 4 and -2 for index 3, so callers can name the chain's
  // end without knowing its length.
  for (int i : which)
    if (!t.PntHnd(i < 0 ? n + i : i)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- distance and angle

bool NetTool::IsLastDist() const {
  const int n = PntCount();
  // The active handle is tested for null first, otherwise a missing active handle and a missing
  // point handle would compare equal.
  return IsPhased() && n >= 2 && hnd.Obj() && hnd.Obj() == PntHnd(n - 1);
}

// Measures between the handles' positions, z included. The answer 0 also covers a chain of fewer
// than two points or a missing handle.
double NetTool::DistanceLast() const {
  const int n = PntCount();
  const Hnd* a = PntHnd(n - 2);
  const Hnd* b = PntHnd(n - 1);
  return n >= 2 && a && b ? (b->pos - a->pos).Length() : 0;
}

// Slides the last point along its own segment, so the direction stays and only the length changes.
// From (1,0,0) with the last point at (4,0,0), a distance of 5 puts it at (6,0,0). IsLastDist must
// hold first, because ChangePos is given no point index.
void NetTool::ChangeDistance(double d) {
  if (!IsLastDist() || !HasHnds(*this, {-2})) return;
  const int n = PntCount();
  const V3 from = PntHnd(n - 2)->pos;
  ChangePos(from + UnitVec(PntHnd(n - 1)->pos - from) * d);
}

bool NetTool::IsLastAngle() const {
  const int n = PntCount();
  const Hnd* h = hnd.Obj();
  // An angle needs two segments, hence three points.
  return IsPhased() && n >= 3 && h && h == PntHnd(n - 1) && h->IsCsHnd();
}

// Both directions run outward from the corner point, so a chain that goes straight on gives
// opposite vectors, not equal ones. The answer -1 means that there is no corner to measure.
double NetTool::AngleLast() const {
  const int n = PntCount();
  if (n < 3) return -1;
  const V3 P = Pnt(n - 2)->Pos();
  const Vec2<double> u = PlaneUnit(Pnt(n - 1)->Pos() - P);
  const Vec2<double> v = PlaneUnit(Pnt(n - 3)->Pos() - P);
  return u.Angle(v);
}

// Turns the direction from the corner to the point before it by the wanted angle and sets the last
// point at the old length along the result. With the corner at (0,0), the previous point at (1,0)
// and the last at (0,2), an angle of pi/4 moves the last point to about (1.41, 1.41).
void NetTool::ChangeAngle(double a) {
  const int n = PntCount();
  const Hnd* h = hnd.Obj();
  if (n < 3 || !h || h != PntHnd(n - 1) || !h->IsCsHnd()) return;
  const double L = DistanceLast();
  // Only the size of the angle is taken from the argument; the side comes from the cross product
  // below.
  a = a < 0 ? 0 : (a > kPi ? kPi : a);
  NetPnt* last = Pnt(n - 1);
  const V3 P = Pnt(n - 2)->Pos();
  const Vec2<double> u = PlaneUnit(last->Pos() - P);
  const Vec2<double> v = PlaneUnit(Pnt(n - 3)->Pos() - P);
  const double c = u.x * v.y - u.y * v.x;
  // The sign of the cross product tells on which side the last segment lies now, and the turn
  // keeps to that side. In the example c is -1, so the turn is +a. A straight or folded chain has
  // c = 0 and turns by -a.
  const double s = c < 0 ? a : -a;
  V3 p = last->Pos();
  p.x = P.x + L * (std::cos(s) * v.x - std::sin(s) * v.y);
  p.y = P.y + L * (std::sin(s) * v.x + std::cos(s) * v.y);
  // The z of the last point is carried over unchanged, since the edit works on x and y only.
  last->SetPosDirt(p);
}

// Applies typed numbers to the chain, and only from tags that are dirty. Distance goes first, so
// when both were edited ChangeAngle measures the segment after the length edit and turns that.
void NetTool::RefreshDistAngle() {
  Tag* d = TagAt(TAG_DIST);
  if (d->IsDirty()) {
    d->Refresh();
    ChangeDistance(RectTool::TagNumber(d));
  }
  Tag* a = TagAt(TAG_ANGLE);
  if (a->IsDirty()) {
    a->Refresh();
    ChangeAngle(RectTool::TagNumber(a));
  }
}

// ---------------------------------------------------------------- width handle

namespace {
// The first segment frame: origin p0, X towards p1, Z the work plane's normal.
bool FirstSegFrame(const NetTool& t, CSys<double>& f) {
  const Ucs* u = t.WorkUcs();
  const Hnd* a = t.PntHnd(0);
  const Hnd* b = t.PntHnd(1);
  if (!u || !a || !b) return false;
  f.Alloc2PntIKport(a->pos, b->pos, u->cs.K);
  return true;
}
}  // namespace

// Places the handle from the side and width, the reverse of DragWidthHnd. It is made on first
// need, kept in widthHnd and listed among the tool's handles. A chain that falls below two points
// disables it instead of dropping it.
void NetTool::RefreshWidthHnd() {
  if (!IsSideWidthBound()) return;
  if (!widthHnd.object) {
    widthHnd.object = new CsHnd(V3(0, 0, 0), 0, *this, GRIP_ONLY);
    hnds.AddEmptyM(64) = widthHnd.object;
  }
  Hnd* h = widthHnd.object;
  const bool on = PntCount() >= 2;
  h->SetEnabled(on);
  CSys<double> f;
  if (!on || !FirstSegFrame(*this, f)) return;
  const V3 m = (PntHnd(0)->pos + PntHnd(1)->pos) * 0.5;
  const V3 Y = UnitVec(f.J);
  const double w = Width();
  // The handle marks the far edge of the band, measured from the middle of the first segment. With
  // that middle at (2,0,0), Y = (0,1,0) and a width of 4, centre gives (2,2,0), right (2,-4,0) and
  // left (2,4,0). Any other side leaves the position as it was.
  switch (Side()) {
    case SIDE_CENT: h->pos = m + Y * (w / 2); break;
    case SIDE_RIGHT: h->pos = m - Y * w; break;
    case SIDE_LEFT: h->pos = m + Y * w; break;
    default: break;
  }
}

// Reads the width back from the dragged handle as its distance from the line of the first segment,
// so sliding along the segment changes nothing. With the origin at zero, X = (1,0,0) and the
// handle at (3,-4,0), removing the part along X leaves (0,-4,0), a width of 4 on the right side.
void NetTool::DragWidthHnd() {
  CSys<double> f;
  Hnd* h = widthHnd.object;
  Tag* wt = CsTool::ExTagTarget(*this, TAG_WIDTH);
  Cell* wc = wt ? wt->value.object : nullptr;
  if (!h || !FirstSegFrame(*this, f) || !wc || !IsKindOfKey(wc->CellSKey(), DblCell::SKEY)) return;
  const V3 X = UnitVec(f.I);
  const V3 d = h->pos - f.O;
  const double w = (d - X * d.Dot(X)).Length();
  // The number is written straight into the cell, so the tag has to be marked separately.
  wt->Dirty();
  DblCell& width = *static_cast<DblCell*>(wc);
  width.value = w;
  Tag* st = CsTool::ExTagTarget(*this, TAG_SIDE);
  // A centred band has its handle at half the width, so the distance is doubled and the side stays
  // centred however far the handle is dragged.
  if (Side() == SIDE_CENT) {
    width.value *= 2;
  } else if (int* s = st ? st->IntM() : nullptr) {
    // Only the sign of the projection on J picks the side. A handle exactly on the line counts as
    // left, as does a frame whose J is zero, which also avoids the division.
    const double yy = f.J.Dot(f.J);
    *s = yy == 0 || f.J.Dot(d) / yy >= 0 ? SIDE_LEFT : SIDE_RIGHT;
  }
}

// ---------------------------------------------------------------- tangent handles

int NetTool::WhichTanHnd(const Hnd* h) const {
  if (!h || tanHnds.count != 4) return -1;
  for (int i = 0; i < 4; ++i)
    if (tanHnds.items[i] == h) return i;
  return -1;
}

bool NetTool::HasTangents() const {
  if (tanHnds.count != 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!tanHnds.items[i] || !tanHnds.items[i]->enabled) return false;
  return true;
}

// The order matters: tanHnds owns the handles, so they are released there first, and only then can
// their dead entries be cleared from hnds.
void NetTool::DropTangentHnds() {
  tanHnds.Reset();
  DropDeadSlaves(hnds);
}

// Acts on a change of the tangent switch. Off, or a chain that cannot carry tangents, drops the
// four handles and frees the points again; on creates the handles, or enables the ones already
// there, and freezes the points.
void NetTool::RefreshTangentHnds() {
  Tag* t = TagAt(TAG_TANGENT);
  const int n = PntCount();
  if (t->IsDirty()) {
    t->Refresh();
    // The count is tested before HasHnds so that -2 and -1 resolve to real indexes. With two
    // points the list simply names both of them twice.
    if (t->Int() == 0 || n < 2 || Locked() == 1 || !HasHnds(*this, {0, 1, -2, -1})) {
      // Writing 0 back keeps the switch from staying on when the chain refused the tangents.
      if (int* v = t->IntM()) *v = 0;
      DropTangentHnds();
      for (int i = 0; i < n; ++i)
        if (Hnd* h = PntHnd(i)) h->Enable();
    } else {
      if (tanHnds.count == 0) {
        const Ucs* u = WorkUcs();
        const V3 p0 = PntHnd(0)->pos, p1 = PntHnd(1)->pos;
        const V3 pl = PntHnd(n - 1)->pos, pp = PntHnd(n - 2)->pos;
        // Each arm is 0.3 of its end segment, turned a quarter turn in the work plane. For p0 =
        // (0,0) and p1 = (10,0) the two handles stand 3 to either side of p0, square to the
        // segment. Without a work plane they stay in line with it.
        V3 a = (p0 - p1) * 0.3, b = (pl - pp) * 0.3;
        if (u) {
          u->cs.RotateVectorACW(a, 1.5707963267948966);
          u->cs.RotateVectorACW(b, 1.5707963267948966);
        }
        const V3 at[4] = {p0 + a, p0 - a, pl + b, pl - b};
        for (int i = 0; i < 4; ++i) {
          Hnd* h = new CsHnd(at[i], 0, *this, 0);
          Hnd* end = PntHnd(i < 2 ? 0 : n - 1);
          h->constr.object = new PivConstr(*end);
          // tanHnds holds the ownership while hnds merely lists the handle.
          tanHnds.AddOwned(h, 1);
          hnds.AddEmptyM(16) = h;
        }
      } else {
        for (int i = 0; i < tanHnds.count; ++i) tanHnds.items[i]->Enable();
      }
      // While the tangents show, the points cannot be dragged.
      for (int i = 0; i < n; ++i)
        if (Hnd* h = PntHnd(i)) h->Disable();
    }
  }
  // Done on every call, dirty or not, because adding or moving points can change whether the chain
  // is lockable.
  if (UcsBut* b = butTan.Obj()) b->shown = !IsLockable() && Locked() == 0;
}

// ---------------------------------------------------------------- step snapping

bool NetTool::IsSnapStepPossible() {
  CSys<double> cs;
  const int n = PntCount();
  if (!CsTool::ExTagTarget(*this, TAG_STEP) || !CalcToolCSys(cs) || n < 2) return false;
  // A single segment has no corner, so side and platform do not matter yet.
  if (n == 2) return true;
  if (!HasHnds(*this, {-3, -2, -1})) return false;
  const V3 a = PntHnd(n - 2)->pos - PntHnd(n - 3)->pos;
  const V3 b = PntHnd(n - 1)->pos - PntHnd(n - 2)->pos;
  const int turn = cs.CalcAcwWorld(a, b);
  // Without a linked side every turn may step.
  if (!CsTool::ExTagTarget(*this, TAG_SIDE)) return true;
  if (RectTool::TagNumber(CsTool::ExTagTarget(*this, TAG_PLATFORM)) == 0) return false;
  // Left and right accept complementary turns, so the same corner steps for one of them and not
  // for the other. A centred band does not step once there is a corner.
  switch (Side()) {
    case SIDE_LEFT: return turn != 1;
    case SIDE_RIGHT: return turn == 1;
    default: return false;
  }
}

double NetTool::CalcLastSegSnapDist() const {
  const double L = DistanceLast();
  Tag* sd = CsTool::ExTagTarget(*this, TAG_STEP_DIST);
  const double s = RectTool::TagNumber(sd);
  // Written as !(s > 0) so that a NaN step is refused along with zero and negative ones.
  if (PntCount() < 2 || !sd || !(s > 0)) return L;
  const double o = RectTool::TagNumber(CsTool::ExTagTarget(*this, TAG_STEP_OFFSET));
  // The offset comes off before rounding and goes back after, so the allowed lengths are the
  // offset plus whole steps. With offset 1 and step 2 a length of 9 is already in place, since 9 -
  // 1 = 8 is four steps.
  double d = L - o;
  // A quotient no int holds leaves the length as it is.
  if (!RectTool::StepRound(d, s)) return L;
  return o + d;
}

namespace {
// The step count of the last segment; false when there is none to show (no step, or a quotient
// no int holds).
bool LastSegStepCount(const NetTool& t, int& k) {
  Tag* sd = CsTool::ExTagTarget(t, NetTool::TAG_STEP_DIST);
  const double s = RectTool::TagNumber(sd);
  k = 0;
  if (t.PntCount() < 2 || !sd || !(s > 0)) return false;
  if (RectTool::StepCount(k, t.DistanceLast() - RectTool::TagNumber(CsTool::ExTagTarget(t, NetTool::TAG_STEP_OFFSET)), s)) return true;
  // Cleared again whatever StepCount left in it, because CalcLastSegStepCount ignores the result
  // and returns k.
  k = 0;
  return false;
}
}  // namespace

// Here 0 can mean a true count of zero or none at all; DrawHelpers calls LastSegStepCount itself
// to tell them apart.
int NetTool::CalcLastSegStepCount() const {
  int k = 0;
  LastSegStepCount(*this, k);
  return k;
}

// ---------------------------------------------------------------- guides

void NetTool::DrawHelpers(Viewport& vp, bool f1, bool f2, bool f3, bool f4, bool f5, bool f6) {
  if (!IsPhased()) return;
  const int n = PntCount();
  if (n == 0) return;
  const bool locked = Locked() == 1;
  // A locked chain has one more segment, from the last point back to the first: four points give 4
  // segments locked and 3 open.
  const int segs = locked ? n : n - 1;
  // P below dereferences handles unchecked, so one missing handle cancels all the guides.
  for (int i = 0; i < n; ++i)
    if (!PntHnd(i)) return;
  // Indexes wrap both ways: with four points P(4) is point 0 and P(-1) is point 3, which lets the
  // loops run over the closing segment.
  auto P = [&](int i) { return PntHnd(((i % n) + n) % n)->pos; };
  char text[64];
  int steps = 0;
  if (RectTool::TagNumber(CsTool::ExTagTarget(*this, TAG_STEP)) != 0 && IsSnapStepPossible() && LastSegStepCount(*this, steps)) {
    std::snprintf(text, sizeof text, "s %d", steps);
    vp.DRAW_COMMENT_NORM(P(n - 1), UnitVec(P(n - 1) - P(n - 2)), 1.0, 14, text, 1);
  }
  if (f6)
    for (int i = 0; i < segs; ++i) vp.DRAW_LINE(P(i), P(i + 1), 6);
  if (f2) {
    for (int i = 0; i < segs; ++i) vp.DRAW_DISTANCE(P(i), P(i + 1), nullptr);
    if (depthHnd.object) static_cast<DepthHnd*>(depthHnd.object)->DrawDim(vp);
  }
  if (f3) {
    // An open chain has no corner at its two ends. One point gives -1 and the loop does not run.
    const int corners = locked ? n : n - 2;
    for (int i = 0; i < corners; ++i) vp.DRAW_ANGLE(P(i), P(i + 1), P(i + 2), 1);
  }
  if (f4) {
    for (int i = 0; i < n; ++i) PntHnd(i)->DrawValue(vp);
  } else if (const Hnd* h = hnd.Obj()) {
    // -2 stands for a handle without a value kind and matches neither test below.
    const int adjust = h->val.type.Obj() ? h->val.Adjust() : -2;
    if (adjust == 0 || (adjust == 1 && f1)) h->DrawValue(vp);
  }
  if (f5)
    for (int i = 0; i < n; ++i) {
      std::snprintf(text, sizeof text, "%d", i);
      vp.DRAW_TEXT_UP(P(i), 10, text, 1);
    }
  if (HasTangents()) {
    vp.DRAW_LINE(tanHnds.items[0]->pos, tanHnds.items[1]->pos, 0);
    vp.DRAW_LINE(tanHnds.items[2]->pos, tanHnds.items[3]->pos, 0);
  }
}

// ---------------------------------------------------------------- exports

bool NetTool::ExportCore(VectorArray<V3, double>& points, DynamicArray<double>* values,
                         VectorArray<V3, double>* normals, const CSys<double>* cs, double offset, bool ends,
                         bool zeroNormUp, int growth) {
  // All handles are checked before anything is appended, so a failure leaves the caller's arrays
  // untouched.
  const int n = PntCount();
  for (int i = 0; i < n; ++i)
    if (!PntHnd(i)) return false;
  auto Position = [&](int i) {
    V3 p = PntHnd(i)->pos;
    // The input is a temporary copy because p is also the output.
    if (cs) cs->CalcPntWorldToCs(p, V3(p));
    return p;
  };
  auto Normal = [&](int i) {
    V3 nrm = PntHnd(i)->CalcNorm();
    if (cs) cs->CalcVectorWorldToCs(nrm, V3(nrm));
    // Without this a point with no normal would not move under an offset; with it, an offset of 2
    // raises the point by 2 along z.
    if (zeroNormUp && nrm == V3(0, 0, 0)) nrm = V3(0, 0, 1);
    return nrm;
  };
  auto Value = [&](int i) {
    const double* v = PntHnd(i)->val.ValP();
    return v ? *v : 0.0;
  };
  // Points, values and normals grow together, so one index fits all the arrays the caller passed.
  auto Append = [&](const V3& p, int i, const V3& nrm) {
    points.Add(p, growth);
    if (values) values->Add(Value(i), growth);
    if (normals) normals->Add(nrm, growth);
  };
  // An offset open chain can be tied back to its unshifted ends. Points (0,0) and (10,0) with
  // normal (0,1) and offset 2 come out as (0,0), (0,2), (10,2), (10,0). These two extra points are
  // why the offset exports ask for room for PntCount() + 2.
  const bool withEnds = ends && offset != 0 && Locked() == 0;
  if (withEnds) Append(Position(0), 0, Normal(0));
  for (int i = 0; i < n; ++i) {
    const V3 p = Position(i);
    // With no offset, a point equal to the one just appended is left out with its value and
    // normal, so the result can be shorter than PntCount().
    if (i > 0 && points.count > 0 && points.items[points.count - 1] == p) continue;
    const V3 nrm = Normal(i);
    Append(offset != 0 ? p + nrm * offset : p, i, nrm);
  }
  if (withEnds) Append(Position(n - 1), n - 1, Normal(n - 1));
  return true;
}

bool NetTool::ExportChain(VectorArray<V3, double>& points, DynamicArray<double>* values, VectorArray<V3, double>*,
                          VectorArray<V3, double>* tangents) {
  if (!IsPhased() || PntCount() < 2) return false;
  if (!ExportCore(points, values, nullptr, nullptr, 0, false, false, PntCount())) return false;
  if (tangents && HasTangents()) {
    tangents->Add(tanHnds.items[1]->pos - tanHnds.items[0]->pos, 2);
    tangents->Add(tanHnds.items[3]->pos - tanHnds.items[2]->pos, 2);
  }
  return true;
}

bool NetTool::ExportChainCS(VectorArray<V3, double>& points, DynamicArray<double>* values, VectorArray<V3, double>*,
                            VectorArray<V3, double>* tangents) {
  CSys<double> cs;
  if (!IsPhased() || PntCount() < 2 || !CalcToolCSys(cs)) return false;
  if (!ExportCore(points, values, nullptr, &cs, 0, false, false, PntCount())) return false;
  if (tangents && HasTangents()) {
    V3 a, b;
    // Tangents are differences of positions, so they take the vector conversion and not the point
    // conversion used in ExportCore.
    cs.CalcVectorWorldToCs(a, tanHnds.items[1]->pos - tanHnds.items[0]->pos);
    cs.CalcVectorWorldToCs(b, tanHnds.items[3]->pos - tanHnds.items[2]->pos);
    tangents->Add(a, 2);
    tangents->Add(b, 2);
  }
  return true;
}

// Gives points with a fixed fourth component of 1 and leaves out their values. Unlike the other
// exports, the tangents are unit vectors, the second one runs from handle 3 to handle 2, and both
// are converted by the work plane's system. Without tangent handles the caller's holder keeps what
// it had.
bool NetTool::ExportChainCS(VectorArray<Vec4<double>, double>& points, SObject<VectorArray<V3, double>>& tangents) {
  CSys<double> cs;
  VectorArray<V3, double> own;
  if (!IsPhased() || PntCount() < 2 || !CalcToolCSys(cs)) return false;
  if (!ExportCore(own, nullptr, nullptr, &cs, 0, false, false, PntCount())) return false;
  for (int i = 0; i < own.count; ++i)
    points.Add(Vec4<double>(own.items[i].x, own.items[i].y, own.items[i].z, 1.0), PntCount());
  if (HasTangents()) {
    const Ucs* u = WorkUcs();
    V3 a = tanHnds.items[1]->pos - tanHnds.items[0]->pos;
    V3 b = tanHnds.items[2]->pos - tanHnds.items[3]->pos;
    if (u) {
      u->cs.CalcVectorWorldToCs(a, V3(a));
      u->cs.CalcVectorWorldToCs(b, V3(b));
    }
    tangents.ResetObj();
    tangents.object = new VectorArray<V3, double>();
    tangents.object->Add(UnitVec(a), 2);
    tangents.object->Add(UnitVec(b), 2);
  }
  return true;
}

bool NetTool::ExportChainOffset(VectorArray<V3, double>& points, DynamicArray<double>& values,
                                VectorArray<V3, double>& normals, double offset, bool ends) {
  if (!IsPhased() || PntCount() < 2) return false;
  return ExportCore(points, &values, &normals, nullptr, offset, ends, false, PntCount() + 2);
}

bool NetTool::ExportChainOffsetCS(VectorArray<V3, double>& points, DynamicArray<double>& values,
                                  VectorArray<V3, double>& normals, double offset, bool ends) {
  CSys<double> cs;
  if (!IsPhased() || PntCount() < 2 || !CalcToolCSys(cs)) return false;
  return ExportCore(points, &values, &normals, &cs, offset, ends, true, PntCount() + 2);
}
