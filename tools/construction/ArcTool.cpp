/*
 * Keeps an arc in two forms at once, a set of handles and a radius with a signed angle, and
 * derives each from the other. A press or drag moves a handle, and ChangeActiveHnd works out
 * centre, radius and angle by the rule of the current mode, then turns the tool frame so that its
 * X axis meets the start. Typed values and mode changes go through change marks: Refresh rebuilds
 * the handles for a new mode, then places them from the numbers. Radius and Angle live in the
 * record under the Size tag, which the older tag names and the panel paths lead into.
 */
#include "tools/construction/ArcTool.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanStrItems.h"
#include "math/Angles.h"
#include "math/BRay.h"
#include "options/Opt.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "view/Buttons.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

using V3 = Vec3<double>;

// Indexed by the mode value in IniMode; the order has to match the item list in AddArcPanel.
const char* const kArcModeNames[3] = {"3pnt", "tan", "angle"};

// AllocLegacyTag leaves entry 0 to CsTool and sends the others into the Size record.
// kArcLegacyCount must equal the number of rows.
const s_LegacyTagDesc kArcLegacy[] = {
    {"But2d", IntCell::SKEY, CsTool::BUT2D_VERSION},
    {"Radius", DistCell::SKEY, ArcTool::SIZE_VERSION},
    {"Angle", DblCell::SKEY, ArcTool::SIZE_VERSION},
    {"Spiral", IntCell::SKEY, ArcTool::SIZE_VERSION},
    {"RadiusEnd", DblCell::SKEY, ArcTool::SIZE_VERSION},
};
constexpr int kArcLegacyCount = 5;

bool ArcCoincide(const V3& a, const V3& b) { return Coincide(a, b, ArcTool::COINCIDE_TOL); }

bool ArcFinite(const V3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// p rotated anticlockwise by a about the axis of cs through c.
V3 ArcRotated(const CSys<double>& cs, const V3& c, const V3& p, double a) {
  // Only the offset from c is turned, so c need not be the origin of cs.
  V3 d = p - c;
  cs.RotateVectorACW(d, a);
  return c + d;
}

// The angle between a and b in [0, pi]; 0 when either is zero.
double ArcAngleOf(const V3& a, const V3& b) {
  const double la = a.Length(), lb = b.Length();
  if (!(la > 0) || !(lb > 0)) return 0;
  double c = a.Dot(b) / (la * lb);
  // Rounding can leave the cosine of parallel vectors just beyond 1, where acos would give NaN.
  c = c > 1 ? 1 : (c < -1 ? -1 : c);
  return std::acos(c);
}

// The isosceles apex over p1-p3 along dir from p1, whose angle to the base p3 - p1 gives the
// leg; none when the two are square (the apex at infinity) or either is zero.
bool ArcApexAlong(const V3& p1, const V3& p3, const V3& dir, V3& out) {
  const V3 base = p3 - p1;
  const double ld = dir.Length(), lb = base.Length();
  if (!(ld > 0) || !(lb > 0)) return false;
  const double c = dir.Dot(base) / (ld * lb);
  if (!(std::fabs(c) > 0)) return false;
  // The leg is half the base divided by the cosine. For p1 (0, 0), p3 (6, 0) and dir (1, 1) the
  // cosine is 0.707 and the factor 3 / 0.707 / 1.414 = 3, so the apex is (3, 3). An obtuse dir
  // makes the cosine negative and puts the apex behind p1: (-1, 1) gives (3, -3).
  const V3 p = p1 + dir * (lb / 2 / c / ld);
  if (!ArcFinite(p)) return false;
  out = p;
  return true;
}

}  // namespace

bool completeIsoscelesTriangleC_AC(const V3& p1, const V3& p2, const V3& p3, V3& out) {
  if (p1 == p2 || p2 == p3 || p1 == p3) return false;
  return ArcApexAlong(p1, p3, p2 - p1, out);
}

bool completeIsoscelesTriangleC_CA(const V3& p1, const V3& p2, const V3& p3, V3& out) {
  if (p1 == p2 || p2 == p3 || p1 == p3) return false;
  // Here p2 lies on the far side of p1 from the apex, so the direction runs from p2 through p1.
  // The sign cancels in ArcApexAlong, where the cosine flips with it: (1, 1) and (-1, -1) lead to
  // the same apex.
  return ArcApexAlong(p1, p3, p1 - p2, out);
}

ArcTool::ArcTool() {
  AllocTags();
  // Needs the tags made just above; the size record is then connected to its option.
  if (Tag* t = TagAt(TAG_SIZE))
    if (Tag* opt = Opt::OptTag(Opt::TAG_ARC_SIZE)) t->ConnectOptRecur(*opt);
}

ArcTool::~ArcTool() {}
KELBO_CELL_KEYS_DEF(ArcTool, CsTool)

// ---------------------------------------------------------------- tags

void ArcTool::AllocTags() {
  if (tags.count > TAG_SIZE) return;
  if (tags.count < TAG_COUNT) CsTool::AllocTags();
  if (tags.count == TAG_MODE) {
    ec_TArcMode* m = new ec_TArcMode();
    m->value = MODE_3PNT;
    AddTag("Mode", m);
  }
  if (tags.count == TAG_SIZE) AddTag("Size", new ArcToolSize());
}

void ArcTool::DefaultTags() {
  if (ArcToolSize* s = SizeRec()) s->DefaultTags();
  if (Tag* m = TagAt(TAG_MODE))
    if (int* v = m->IntDirt()) *v = MODE_3PNT;
  CsTool::DefaultTags();
}

int ArcTool::StatTagFind1016(const char* name, int& scratch) {
  if (!name) return -1;
  if (std::strcmp(name, "Size") == 0) return TAG_SIZE;
  if (std::strcmp(name, "Mode") == 0) return TAG_MODE;
  return CsTool::StatTagFind969(name, scratch);
}

void ArcTool::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry <= 0 || entry >= kArcLegacyCount) {
    CsTool::AllocLegacyTag(entry, holder);
    return;
  }
  holder.ResetObj();
  const s_LegacyTagDesc& d = kArcLegacy[entry];
  // The cell type has to agree with the row in kArcLegacy: entry 1 is a distance, 3 an integer, 2
  // and 4 plain doubles.
  Cell* value = entry == 1 ? static_cast<Cell*>(new DistCell())
                           : (entry == 3 ? static_cast<Cell*>(new IntCell()) : static_cast<Cell*>(new DblCell()));
  TagPath to;
  to.byName = 1;
  // A value once kept directly on the tool is routed by name to the field of the same name inside
  // the Size record.
  to.AddItem(SKEY, -1, 0, "Size");
  to.AddItem(ArcToolSize::SKEY, -1, 0, d.name);
  holder.object = new LegacyTag(*this, SIZE_VERSION, value, DynamicString<char>(d.name), SIZE_TARGET_VERSION, to);
}

KELBO_CS_TOOL_LEGACY_FIND_DEF(ArcTool, kArcLegacy, kArcLegacyCount)

int ArcTool::Mode() const {
  Tag* t = TagAt(TAG_MODE);
  return t ? t->Int() : MODE_3PNT;
}

ArcToolSize* ArcTool::SizeRec() const {
  Tag* t = TagAt(TAG_SIZE);
  Cell* c = t ? t->value.object : nullptr;
  // The exact key is required before the cast; callers must be ready for null when the tag or its
  // record is absent.
  return c && c->CellSKey() == ArcToolSize::SKEY ? static_cast<ArcToolSize*>(c) : nullptr;
}

namespace {
double ArcSizeVal(const ArcToolSize* s, int i) {
  Tag* t = s ? s->TagAt(i) : nullptr;
  return RectTool::TagNumber(t);
}
}  // namespace

double ArcTool::Radius() const { return ArcSizeVal(SizeRec(), ArcToolSize::TAG_RADIUS); }
double ArcTool::Angle() const { return ArcSizeVal(SizeRec(), ArcToolSize::TAG_ANGLE); }

void ArcTool::SetSizeDirt(int i, double v) {
  ArcToolSize* s = SizeRec();
  Tag* t = s ? s->TagAt(i) : nullptr;
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return;
  t->Dirty();
  static_cast<DblCell*>(c)->value = v;
}

bool ArcTool::IsValidArc() const {
  // The angle is signed, so its size is tested, while the radius has to be positive.
  return Phase() > 0 && Radius() > COINCIDE_TOL && std::fabs(Angle()) > COINCIDE_TOL;
}


CSys<double> ArcTool::WorkCs() const {
  const Ucs* u = WorkUcs();
  return u && u->allocated ? u->cs : Ucs::GroundCSys();
}

// ---------------------------------------------------------------- set-up

void ArcTool::IniMode(Tag& option, bool withButtons) {
  Tag* mode = TagAt(TAG_MODE);
  if (!mode) return;
  mode->ConnectOptRecur(option);
  if (!withButtons) return;
  // The first button group is reused when there is one, so the mode buttons join it instead of
  // opening a second group.
  ButGroup& g = buttons.groups.count > 0 && buttons.groups.items[0] ? *buttons.groups.items[0]
                                                                      : buttons.AddGrpM(0, 2, 2, Vec2<int>(0, 0));
  for (int m = 0; m < 3; ++m) g.AddBut(new ChoiceBut(kArcModeNames[m], *mode, m, Vec2<int>(m + 1, 1)), 4);
}

void ArcTool::ChangeMode(int mode) {
  Tag* t = TagAt(TAG_MODE);
  int* v = t ? t->IntM() : nullptr;
  // RefreshMode skips an unmarked tag, so the mark is what makes the Refresh below rebuild the
  // handles. An unchanged mode leaves them in place.
  if (v && *v != mode) {
    t->Dirty();
    *v = WrapIndex(mode, 3);
    DirtyRecur();
  }
  Refresh();
}

void ArcTool::ChangeRadius(double r) { SetSizeDirt(ArcToolSize::TAG_RADIUS, r); }

// ---------------------------------------------------------------- handles

void ArcTool::ResetArcHnd() {
  for (SObject<Hnd>* h : {&centreHnd, &startHnd, &endHnd, &middleHnd, &startOutHnd, &startInHnd, &endOutHnd, &endInHnd})
    h->ResetObj();
  // The list entries can be dropped only after the slots have destroyed their handles.
  DropDeadSlaves(hnds);
}

void ArcTool::AddHndOf(SObject<Hnd>& slot, int id, int kind, const V3& at) {
  slot.ResetObj();
  slot.object = new CsHnd(at, id, *this, kind);
  hnds.AddEmptyM(16) = slot.object;
}

void ArcTool::Reset() {
  ResetArcHnd();
  CsTool::Reset();
}

void ArcTool::Refresh() {
  if (IsDirty() && IsPhased()) {
    // The order matters: a new mode makes fresh handles and marks Radius and Angle, the radius
    // step then places the start, and the angle step turns that start to find the end.
    RefreshMode();
    RefreshRadius();
    RefreshAngle();
  }
  CsTool::Refresh();
}

void ArcTool::RefreshMode() {
  Tag* t = TagAt(TAG_MODE);
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  // A mode out of range (a damaged options file) is folded in and written back.
  if (int* v = t->IntM()) *v = WrapIndex(*v, 3);
  // The modes use different handle sets, so the old set goes completely before the new one is
  // made.
  ResetArcHnd();
  if (Phase() < 1) SetPhase(1);
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const V3 o = cs.O;
  // The whole set starts on the frame origin. NextMouseClick relies on this: a handle that still
  // coincides with the start counts as not yet placed.
  AddHndOf(centreHnd, 0, KIND_CENTER, o);
  const int m = Mode();
  if (m == MODE_3PNT) {
    AddHndOf(startHnd, 3, 0, o);
    AddHndOf(endHnd, 2, 0, o);
    AddHndOf(middleHnd, 1, 0, o);
    startHnd.object->constr.object = new PivConstr(*endHnd.object);
    endHnd.object->constr.object = new PivConstr(*startHnd.object);
    hnd = endHnd.object;
  } else if (m == MODE_TAN) {
    AddHndOf(startHnd, 7, 0, o);
    AddHndOf(endHnd, 6, 0, o);
    AddHndOf(startOutHnd, 5, 0, o);
    AddHndOf(startInHnd, 4, 0, o);
    AddHndOf(endInHnd, 3, 0, o);
    AddHndOf(endOutHnd, 2, 0, o);
    startHnd.object->constr.object = new PivConstr(*endHnd.object);
    endHnd.object->constr.object = new PivConstr(*startHnd.object);
    // Each tangent handle pivots on its own end of the arc, while the two ends pivot on each
    // other.
    for (SObject<Hnd>* h : {&startOutHnd, &startInHnd}) h->object->constr.object = new PivConstr(*startHnd.object);
    for (SObject<Hnd>* h : {&endOutHnd, &endInHnd}) h->object->constr.object = new PivConstr(*endHnd.object);
    hnd = endHnd.object;
  } else {
    AddHndOf(startHnd, 4, 0, o);
    AddHndOf(endHnd, 3, 0, o);
    AddHndOf(middleHnd, 2, 0, o);
    for (SObject<Hnd>* h : {&startHnd, &endHnd, &middleHnd})
      h->object->constr.object = new PivConstr(*centreHnd.object);
    hnd = startHnd.object;
  }
  // The new handles are still stacked on the origin; these marks make RefreshRadius and
  // RefreshAngle spread them out from the stored numbers.
  if (ArcToolSize* s = SizeRec()) {
    s->TagAt(ArcToolSize::TAG_RADIUS)->Dirty();
    s->TagAt(ArcToolSize::TAG_ANGLE)->Dirty();
  }
}

void ArcTool::RefreshRadius() {
  ArcToolSize* s = SizeRec();
  Tag* t = s ? s->TagAt(ArcToolSize::TAG_RADIUS) : nullptr;
  if (!IsPhased() || !t || !t->IsDirty()) return;
  t->Refresh();
  CSys<double> cs;
  if (!CalcToolCSys(cs) || !startHnd.object) return;
  const double r = Radius(), a = Angle();
  const V3 o = cs.O;
  const V3 start = o + UnitVec(cs.I) * r;
  startHnd.object->pos = start;
  const V3 c = centreHnd.object ? centreHnd.object->pos : o;
  // Pulls a turned point back to distance r from the centre handle: an offset of length 12 with r
  // = 10 is scaled by 10 / 12. A point on the centre has no direction and stays where it is.
  auto onCircle = [&](const V3& p) {
    const V3 d = p - c;
    const double l = d.Length();
    return l > 0 ? c + d * (r / l) : p;
  };
  if (middleHnd.object) middleHnd.object->pos = onCircle(ArcRotated(cs, o, start, a / 2));
  if (endHnd.object) endHnd.object->pos = onCircle(ArcRotated(cs, o, start, a));
}

void ArcTool::RefreshAngle() {
  ArcToolSize* s = SizeRec();
  Tag* t = s ? s->TagAt(ArcToolSize::TAG_ANGLE) : nullptr;
  if (!IsPhased() || !t || !t->IsDirty()) return;
  t->Refresh();
  CSys<double> cs;
  if (!CalcToolCSys(cs) || !startHnd.object) return;
  const double a = Angle();
  const V3 start = startHnd.object->pos;
  // Turns the start as it stands now, so the start has to be placed before this runs.
  if (endHnd.object) endHnd.object->pos = ArcRotated(cs, cs.O, start, a);
  if (Mode() == MODE_TAN)
    RefreshTangents();
  else if (middleHnd.object)
    middleHnd.object->pos = ArcRotated(cs, cs.O, start, a / 2);
}

// ---------------------------------------------------------------- the geometry

void ArcTool::CenterFromHandles(const V3& apex) {
  // Finds the centre for the tangent and three-point modes; apex is read only in tangent mode. The
  // result is reported through the enabled flag of the centre handle, which ChangeActiveHnd tests.
  CSys<double> cs;
  Hnd* c = centreHnd.object;
  Hnd* s = startHnd.object;
  Hnd* e = endHnd.object;
  if (!c || !s || !e || !CalcToolCSys(cs)) return;
  const V3 S = s->pos, E = e->pos;
  V3 centre;
  V3 planeO, planeN;
  bool found = false;
  if (Mode() == MODE_TAN) {
    const CSys<double> w = WorkCs();
    planeO = w.O;
    planeN = w.K;
    Hnd* si = startInHnd.object;
    Hnd* ei = endInHnd.object;
    if (!ArcCoincide(S, E) && si && ei) {
      const V3 d1 = UnitVec(si->pos - S), d2 = UnitVec(ei->pos - E);
      // Inner tangents that point the same way belong to a half circle. Their normals never meet
      // in one point, but the centre is then the middle of the chord.
      if (ArcAngleOf(d1, d2) < 0.001) {
        centre = (S + E) * 0.5;
        found = true;
      } else {
        V3 a = apex - S;
        const V3 b = apex - E, wv = V3::CrossRight(a, planeN);
        const double bw = b.Dot(wv);
        if (bw != 0) {
          // The centre lies on the normal to the tangent at S, at the point where its offset from
          // E is square to the tangent at E. For S (0, 0), E (6, 0) and apex (3, 3) the result is
          // (3, -3), equally far from both ends.
          centre = S + wv * (b.Dot(E - S) / bw);
          found = ArcFinite(centre);
        }
      }
    }
  } else {
    planeO = cs.O;
    planeN = UnitVec(cs.K);
    Hnd* m = middleHnd.object;
    if (m && !ArcCoincide(S, E) && !ArcCoincide(S, m->pos) && !ArcCoincide(E, m->pos)) {
      const V3 M = m->pos;
      V3 v = M - E;
      const V3 u = S - M, wv = V3::CrossRight(v, planeN);
      const double uw = u.Dot(wv);
      // Three distinct collinear points have no circumcentre.
      if (uw != 0) {
        const V3 h2 = (E + M) * 0.5;
        // Starts from the middle of E-M and goes along that chord's perpendicular until it meets
        // the one of S-M. For S (0, 0), M (3, 3) and E (6, 0) the factor is 9 / -18 = -0.5, taking
        // (4.5, 1.5) to the centre (3, 0).
        centre = h2 + wv * (u.Dot((S + M) * 0.5 - h2) / uw);
        found = ArcFinite(centre);
      }
    }
  }
  if (!found) {
    // The last position is kept; only the flag tells callers that the present handles define no
    // circle.
    c->enabled = false;
    return;
  }
  V3 projected;
  // Takes out any offset from the plane: the work plane in tangent mode, the tool's own plane
  // otherwise.
  ProjectionPntToPlane(projected, centre, planeO, UnitVec(planeN));
  if (ArcFinite(projected)) c->pos = projected;
  c->enabled = true;
}

double ArcTool::AngleFrom3Pnt(const V3& centre, const V3& start, const V3& through, const V3& end) const {
  if (ArcCoincide(through, end) || ArcCoincide(start, through)) return 0;
  const CSys<double> w = WorkCs();
  const V3 s = UnitVec(start - centre), m = UnitVec(through - centre), e = UnitVec(end - centre);
  // As the branches below use it, 1 means anticlockwise and 0 clockwise, with -1 for directions in
  // one line. The returned sweep is positive when anticlockwise.
  const int o1 = w.CalcAcwWorld(s, m);
  int o2 = w.CalcAcwWorld(s, e);
  // An end opposite the start has no side of its own, so the side is taken from the through point.
  // With the start at 0, through at 90 and end at 180 degrees, this gives 1 and a sweep of +180.
  if (o2 == -1) o2 = w.CalcAcwWorld(m, e);
  const double am = ArcAngleOf(s, m), ae = ArcAngleOf(s, e);
  // ArcAngleOf never exceeds half a turn, so the long way round must be built from it. With the
  // start at 0 degrees, through 30 and end 90 gives +90, but through 90 and end 30 gives -(360 -
  // 30) = -330, because only the clockwise way meets the through point first.
  if (o1 == 1 && o2 == 1) return am < ae ? ae : -(2 * kPi - ae);
  // Start and end lie on different sides of the through point here: through at 30 and end at 270
  // degrees leaves ae at 90, so the sweep is 360 - 90 = 270.
  if (o1 == 1 && o2 == 0) return 2 * kPi - ae;
  if (o1 == 0 && o2 == 0) return am < ae ? -ae : 2 * kPi - ae;
  if (o1 == 0 && o2 == 1) return -(2 * kPi - ae);
  // The through point opposite the start: the sweep still runs through it to the end.
  if (o1 == -1) {
    if (o2 == 1) return -(2 * kPi - ae);
    if (o2 == 0) return 2 * kPi - ae;
    return 2 * kPi;
  }
  return 0;
}

void ArcTool::RefreshTangents() {
  CSys<double> cs;
  Hnd* s = startHnd.object;
  Hnd* e = endHnd.object;
  if (!s || !e || !CalcToolCSys(cs)) return;
  // Tangent handles stand a third of the chord away from their ends: a chord of 6 gives 2.
  const double d = (s->pos - e->pos).Length() / 3;
  const V3 Y = UnitVec(cs.J);
  V3 Y2 = Y;
  cs.RotateVectorACW(Y2, Angle());
  // The start lies on the X axis, so Y is the tangent there for a positive sweep; a negative sweep
  // leaves the start the other way. With this sign the inner handles point along the arc from both
  // ends.
  const double k = Angle() > 0 ? d : -d;
  if (startInHnd.object) startInHnd.object->pos = s->pos + Y * k;
  if (startOutHnd.object) startOutHnd.object->pos = s->pos - Y * k;
  if (endInHnd.object) endInHnd.object->pos = e->pos - Y2 * k;
  if (endOutHnd.object) endOutHnd.object->pos = e->pos + Y2 * k;
}

void ArcTool::RefreshTangents(SObject<Hnd>& keep, const V3& apex, V3* through) {
  Hnd* s = startHnd.object;
  Hnd* e = endHnd.object;
  if (!s || !e || !startInHnd.object || !startOutHnd.object || !endInHnd.object || !endOutHnd.object) return;
  const V3 S = s->pos, E = e->pos;
  double L = (S - E).Length() / 3;
  // An inner handle that points away from the apex means the arc is longer than a half circle, so
  // the lengths turn negative. This has to be measured before the handles are moved.
  if (ArcAngleOf(startInHnd.object->pos - S, apex - S) >= kHalfPi) L = -L;
  auto place = [&](SObject<Hnd>& h, const V3& at) {
    // The handle being dragged stays where the user holds it; slots are compared by address.
    if (&h != &keep) h.object->pos = at;
  };
  place(startOutHnd, S + UnitVec(S - apex) * L);
  place(startInHnd, S + UnitVec(apex - S) * L);
  place(endInHnd, E + UnitVec(apex - E) * L);
  place(endOutHnd, E + UnitVec(E - apex) * L);
  // The sum of the two inner directions points from the chord to the bulge of the arc, so from the
  // centre it leads to the arc's middle. For inner directions (0.7, 0.7) and (-0.7, 0.7) it is (0,
  // 1.4).
  if (through) *through = UnitVec(startInHnd.object->pos - S) + UnitVec(endInHnd.object->pos - E);
}

// ---------------------------------------------------------------- the mouse

void ArcTool::FirstMouseClick(BEvent& e, Scene& scene) {
  Tag* fix = TagAt(TAG_FIX);
  bool fixed = fix && fix->Int() != 0;
  // A fixed size needs a usable radius; without one the setting is switched off and the arc is
  // drawn freely.
  if (fixed && Radius() < 1e-10) {
    if (int* v = fix->IntDirt()) *v = 0;
    fixed = false;
  }
  if (!fixed) {
    SetSizeDirt(ArcToolSize::TAG_RADIUS, 0);
    SetSizeDirt(ArcToolSize::TAG_ANGLE, 0);
  }
  CsTool::FirstMouseClick(e, scene);
  // The mark is set even for an unchanged mode, because RefreshMode would otherwise return without
  // making handles for this new arc.
  if (Tag* m = TagAt(TAG_MODE)) m->Dirty();
  RefreshMode();
  // An arc of fixed size is held by its centre, instead of the handle RefreshMode chose.
  if (fixed && centreHnd.object) hnd = centreHnd.object;
}

void ArcTool::NextMouseClick(BEvent& e, Scene& scene) {
  CsTool::NextMouseClick(e, scene);
  const V3 p = e.eventRay.origin;
  Hnd* s = startHnd.object;
  Hnd* en = endHnd.object;
  Hnd* m = middleHnd.object;
  const int phase = Phase();
  if (s && en && Mode() == MODE_3PNT && m) {
    const bool c1 = ArcCoincide(s->pos, en->pos), c2 = ArcCoincide(s->pos, m->pos);
    if (c1 || c2) {
      // The end is placed before the middle. While both still sit on the start, the phase stays at
      // 1; once only one is left, this press completes the three points and the phase becomes 2.
      Hnd* active = (c1 && !c2) || (c1 && c2) ? en : m;
      SetPhase(c1 && c2 ? 1 : 2);
      active->pos = p;
      hnd = active;
      // The point farther from the start is the end.
      if ((m->pos - s->pos).Length() > (en->pos - s->pos).Length()) {
        const V3 t = m->pos;
        m->pos = en->pos;
        en->pos = t;
        hnd = ArcCoincide(m->pos, p) ? m : en;
      }
    }
  } else if (s && en && Mode() == MODE_TAN && phase == 1) {
    Hnd* active = en;
    // Once the end is placed, the press takes a tangent handle: the inner one when it is no
    // farther from the start than the end is, the outer one otherwise.
    if (!ArcCoincide(s->pos, en->pos))
      active = (p - s->pos).Length() <= (s->pos - en->pos).Length() ? endInHnd.object : endOutHnd.object;
    if (active) {
      active->pos = p;
      hnd = active;
    }
    SetPhase(phase + 1);
  } else if (s && en && Mode() == MODE_ANGLE && phase == 1) {
    const Hnd* c = centreHnd.object;
    // While start and end both sit on the centre there is no radius yet, so the press places both
    // and the phase stays at 1. A later press places the end and moves on.
    if (ArcCoincide(s->pos, en->pos) && c && ArcCoincide(c->pos, en->pos)) {
      s->pos = p;
      en->pos = p;
      hnd = s;
    } else {
      en->pos = p;
      hnd = en;
      SetPhase(phase + 1);
    }
  }
  // Lets the numbers follow from the handle just placed without waiting for a mouse movement.
  MouseMove(e, scene);
}

int ArcTool::MouseMove(BEvent& e, Scene& scene) {
  CsTool::MouseMove(e, scene);
  // Runs whatever the construction drag returned.
  ChangeActiveHnd();
  return 9;
}

void ArcTool::ChangeActiveHnd() {
  Hnd* a = hnd.Obj();
  Hnd* c = centreHnd.object;
  Hnd* s = startHnd.object;
  Hnd* e = endHnd.object;
  if (!a || !c || !s || !e) return;
  const int mode = Mode();
  if (mode == MODE_ANGLE) {
    if (a == s) {
      // The start sets the radius only while the arc is being made. Later a drag of it turns the
      // arc: the radius is merely marked, so that RefreshRadius brings the handles back to the
      // stored distance.
      if (Phase() == 1) SetSizeDirt(ArcToolSize::TAG_RADIUS, (s->pos - c->pos).Length());
      if (ArcToolSize* z = SizeRec()) z->TagAt(ArcToolSize::TAG_RADIUS)->Dirty();
    } else if (a == middleHnd.object) {
      double r = (a->pos - c->pos).Length();
      if (IsStepOn()) RectTool::StepRound(r, StepDist());
      SetSizeDirt(ArcToolSize::TAG_RADIUS, r);
    } else if (a == e) {
      CSys<double> cs;
      if (CalcToolCSys(cs)) SetSizeDirt(ArcToolSize::TAG_ANGLE, cs.AngleAcwPntWorld(e->pos, Angle()));
    }
  } else if (mode == MODE_3PNT) {
    // Before phase 2 the three points are not all placed, so no circle is sought.
    if (Phase() != 2 || (a != s && a != e && a != middleHnd.object) || !middleHnd.object) return;
    CenterFromHandles(V3());
    // Without a circle the last good numbers and the tool frame stay as they are.
    if (!c->enabled) return;
    SetSizeDirt(ArcToolSize::TAG_ANGLE, AngleFrom3Pnt(c->pos, s->pos, middleHnd.object->pos, e->pos));
    SetSizeDirt(ArcToolSize::TAG_RADIUS, (s->pos - c->pos).Length());
  } else {
    Hnd* so = startOutHnd.object;
    Hnd* si = startInHnd.object;
    Hnd* eo = endOutHnd.object;
    Hnd* ei = endInHnd.object;
    if (Phase() != 2 || !so || !si || !eo || !ei) return;
    V3 apex;
    bool ok = false;
    SObject<Hnd>* keep = nullptr;
    if (a == s) {
      // The apex is built from the end that is not dragged, so that end keeps its tangent and the
      // moved end gets a new one.
      ok = completeIsoscelesTriangleC_AC(e->pos, ei->pos, s->pos, apex);
    } else if (a == e) {
      ok = completeIsoscelesTriangleC_AC(s->pos, si->pos, e->pos, apex);
    } else if (a == so) {
      // A dragged tangent handle defines the apex from its own end of the arc, and the opposite
      // end adapts.
      ok = completeIsoscelesTriangleC_CA(s->pos, so->pos, e->pos, apex);
      keep = &startOutHnd;
    } else if (a == si) {
      ok = completeIsoscelesTriangleC_AC(s->pos, si->pos, e->pos, apex);
      keep = &startInHnd;
    } else if (a == ei) {
      ok = completeIsoscelesTriangleC_AC(e->pos, ei->pos, s->pos, apex);
      keep = &endInHnd;
    } else if (a == eo) {
      ok = completeIsoscelesTriangleC_CA(e->pos, eo->pos, s->pos, apex);
      keep = &endOutHnd;
    } else {
      return;
    }
    // No finite apex: this move changes nothing.
    if (!ok) return;
    // An empty slot whose address matches no handle, so that all four tangent handles are placed
    // when an arc end is dragged.
    SObject<Hnd> none;
    V3 through;
    // Goes before CenterFromHandles, which reads the inner handles to recognise a half circle.
    RefreshTangents(keep ? *keep : none, apex, &through);
    CenterFromHandles(apex);
    if (!c->enabled) return;
    const double r = (s->pos - c->pos).Length();
    SetSizeDirt(ArcToolSize::TAG_RADIUS, r);
    // A point on the arc is needed to choose between the short and the long way round; it is made
    // by going r from the centre along through.
    if (r != 0)
      SetSizeDirt(ArcToolSize::TAG_ANGLE, AngleFrom3Pnt(c->pos, s->pos, c->pos + UnitVec(through) * r, e->pos));
  }
  // Comes last, once the centre is settled. RefreshRadius places the start on this X axis, so a
  // frame left behind would move the start away from the drag.
  ToolCSysOriginIPntModif(c->pos, s->pos);
}

// ---------------------------------------------------------------- helpers

void ArcTool::DrawHelpers(Viewport& vp, bool arc, bool radiusDim, bool angleDim) {
  CSys<double> cs;
  if (Phase() <= 0 || !CalcToolCSys(cs)) return;
  Hnd* c = centreHnd.object;
  Hnd* s = startHnd.object;
  Hnd* e = endHnd.object;
  Hnd* m = middleHnd.object;
  const Ucs* u = WorkUcs();
  const int mode = Mode();
  if (!(u && vp.IsUcsSide(u->cs))) {
    if (mode == MODE_ANGLE && c && s && e) {
      vp.DRAW_LINE(c->pos, s->pos, 1);
      vp.DRAW_LINE(c->pos, e->pos, 0);
      int n = 0;
      // The label counts steps along the radius, the length that snaps when the middle handle is
      // dragged.
      if (m && IsStepOn() && RectTool::StepCount(n, Radius(), StepDist())) {
        char text[32];
        std::snprintf(text, sizeof text, "s %d", n);
        vp.DRAW_COMMENT_NORM(m->pos, UnitVec(m->pos - c->pos), 1.0, 14, text, 1);
      }
    }
    if (mode == MODE_TAN && startOutHnd.object && startInHnd.object && endOutHnd.object && endInHnd.object) {
      vp.DRAW_LINE(startOutHnd.object->pos, startInHnd.object->pos, 0);
      vp.DRAW_LINE(endOutHnd.object->pos, endInHnd.object->pos, 0);
    }
    if (arc && Radius() != 0 && Angle() != 0) {
      Container<BaseSegment<double>> segs;
      NurbsSegment<double>::ArcCS(segs, Radius(), Angle());
      for (int k = 0; k < segs.count; ++k) {
        // The segments are built in the local frame, from radius and angle alone, and have to be
        // brought into the world before drawing.
        segs.items[k]->TransfCsToWorld(cs);
        vp.DRAW_NSEG(*segs.items[k], 6);
      }
    }
    if (radiusDim && c && s) {
      if (mode == MODE_TAN) vp.DRAW_LINE(c->pos, s->pos, 0);
      vp.DRAW_DISTANCE(c->pos, s->pos, e ? &e->pos : nullptr);
    }
    if (angleDim && c && s && e) {
      if (mode == MODE_TAN) {
        vp.DRAW_LINE(c->pos, e->pos, 0);
        // The radius branch above has already drawn this line when radiusDim is set.
        if (!radiusDim) vp.DRAW_LINE(c->pos, s->pos, 0);
      }
      vp.DRAW_ANGLE(s->pos, c->pos, e->pos, 0);
    }
  }
  // Not tied to the side-view test, so the depth can be read in the view where the arc guides are
  // hidden.
  if (radiusDim && c && depthHnd.object) vp.DRAW_DISTANCE(c->pos, depthHnd.object->pos, nullptr);
}

// ---------------------------------------------------------------- the panel section

namespace {

void FillArcMode(TagPath& p) {
  p.AddItem(ArcTool::SKEY, ArcTool::TAG_MODE, ec_TArcMode::SKEY, "Mode");
  p.finalName = "Mode";
  p.SetStringPath("ArcTool", ArcTool::SKEY, "Mode", ec_TArcMode::SKEY);
}
void FillArcSize(TagPath& p, int i, const char* name, unsigned long long key) {
  // Two steps are needed, since the number sits in a record: first the tool's Size tag, then the
  // field i inside it.
  p.AddItem(ArcTool::SKEY, ArcTool::TAG_SIZE, ArcToolSize::SKEY, "Size");
  p.AddItem(ArcToolSize::SKEY, i, key, name);
  p.finalName = name;
  p.SetStringPath("ArcTool", ArcTool::SKEY, "Size", ArcToolSize::SKEY, name, key);
}
void FillArcRadius(TagPath& p) { FillArcSize(p, ArcToolSize::TAG_RADIUS, "Radius", DistCell::SKEY); }
void FillArcAngle(TagPath& p) { FillArcSize(p, ArcToolSize::TAG_ANGLE, "Angle", DblCell::SKEY); }
void FillArcDepth(TagPath& p) {
  p.AddItem(ArcTool::SKEY, CsTool::TAG_DEPTH, DistCell::SKEY, "Depth");
  p.finalName = "Depth";
  p.SetStringPath("ArcTool", ArcTool::SKEY, "Depth", DistCell::SKEY);
}


}  // namespace

void ArcTool::AddArcPanel(NumPanel& panel, s_PanGenHelper& gen, bool depth) {
  const ConditionWrapper always;
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  // The control works by index, so the items must stay in the order of the mode values.
  panel.AddEnumControl(gen, PathOf(&FillArcMode), ENUM_CONTROL_INDEX, PanStrItems(3, "3 point", "Tangent", "Angle"),
                       "", always);
  panel.AddDblControl(gen, PathOf(&FillArcRadius), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "Radius",
                      always);
  // The lower bound is negative because the sign of the angle gives the direction of the sweep,
  // whereas the radius starts at 0.
  panel.AddDblControl(gen, PathOf(&FillArcAngle), UNIT_TYPE_ANGLE, DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Angle",
                      always);
  if (!depth) return;
  panel.AddEnumControl(gen, PathOf(&CsTool::FillDepthType), ENUM_CONTROL_INDEX, PanStrItems(2, "2D", "3D"), "", always);
  // The depth type is shown at all times, but the depth itself depends on the condition
  // PanelDepth3D.
  panel.AddDblControl(gen, PathOf(&FillArcDepth), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "Depth",
                      ConditionWrapper(new FnCondition(&CsTool::PanelDepth3D)));
}
