/*
 * Turns presses and drags into a centre, a radius and a swept angle, and turns typed numbers back
 * into handle positions. The presses make the handles one phase at a time and end in MouseMove,
 * which lets ChangeActiveHnd read the active handle, store its number and mark the tag changed.
 * Refresh goes the other way and places handles from the tags that are marked. Angle and AngleSeg
 * describe the same sweep, so their two refreshes update each other through SegCount.
 */
#include "tools/construction/AngleTool.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/Container.h"
#include "math/Angles.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Constr.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"
#include "view/Viewport.h"

KELBO_ENUM_CELL_DEF(ec_TAngleMode)

namespace {

using V3 = Vec3<double>;

// p turned anticlockwise by a about the tool axis through the tool origin.
V3 AngleTurned(const CSys<double>& cs, const V3& p, double a) {
  V3 q = p;
  cs.RotatePntACW(q, a);
  return q;
}

// The step count of an arc length: halves away from zero; none without a usable step or for a
// count an int cannot hold.
bool AngleStepCount(int& k, double len, double s) {
  if (!(s > 0) || !std::isfinite(s) || !std::isfinite(len)) return false;
  // The half step is added before cutting towards zero: with s = 2, a length of 7 gives floor(8 /
  // 2) = 4 and -7 gives ceil(-8 / 2) = -4.
  const double q = len > 0 ? std::floor((len + s / 2) / s) : std::ceil((len - s / 2) / s);
  // Converting a double outside the int range is undefined, so the range is tested first; the
  // negated form also turns away NaN.
  if (!(std::fabs(q) <= double(INT_MAX))) return false;
  k = int(q);
  return true;
}

}  // namespace

AngleTool::AngleTool() { AllocTags(); }
AngleTool::~AngleTool() {}
KELBO_CELL_KEYS_DEF(AngleTool, CsTool)

// ---------------------------------------------------------------- tags

void AngleTool::AllocTags() {
  if (tags.count > TAG_SEG_COUNT) return;
  if (tags.count < TAG_COUNT) CsTool::AllocTags();
  // A tag is added only when the count equals its index, so it lands at its enum position and a
  // partly filled list is completed from where it stops.
  if (tags.count == TAG_MODE) {
    ec_TAngleMode* m = new ec_TAngleMode();
    m->value = 0;
    AddTag("Mode", m);
  }
  if (tags.count == TAG_RADIUS) AddTag("Radius", new DistCell());
  if (tags.count == TAG_ANGLE) AddTag("Angle", new DblCell());
  if (tags.count == TAG_ANGLE_SEG) AddTag("AngleSeg", new DblCell());
  if (tags.count == TAG_SCALE) AddTag("Scale", new DblCell());
  if (tags.count == TAG_SEG_COUNT) AddExTag(*this, "SegCount");
}

void AngleTool::DefaultTags() {
  for (int t : {TAG_SCALE, TAG_ANGLE_SEG, TAG_ANGLE, TAG_RADIUS}) SetDblDirt(t, 0);
  if (Tag* m = TagAt(TAG_MODE))
    if (int* v = m->IntDirt()) *v = 0;
  CsTool::DefaultTags();
}

int AngleTool::StatTagFind1012(const char* name, int& scratch) {
  if (!name) return -1;
  static const char* const kNames[] = {"Mode", "Radius", "Angle", "AngleSeg", "Scale", "SegCount"};
  // The name table is indexed by tag minus TAG_MODE, so SegCount is at 20 - 15 = 5; the table must
  // keep the order of the enum.
  for (int i = TAG_SEG_COUNT; i >= TAG_MODE; --i)
    if (std::strcmp(name, kNames[i - TAG_MODE]) == 0) return i;
  return CsTool::StatTagFind969(name, scratch);
}

// Writes without marking the tag. RefreshAngle and RefreshAngleSeg depend on this: a marking write
// would make them call each other without end.
void AngleTool::SetDblPlain(int tag, double v) {
  Tag* t = TagAt(tag);
  Cell* c = t ? t->value.object : nullptr;
  if (c && IsKindOfKey(c->CellSKey(), DblCell::SKEY)) static_cast<DblCell*>(c)->value = v;
}

void AngleTool::SetDblDirt(int tag, double v) {
  Tag* t = TagAt(tag);
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return;
  t->Dirty();
  static_cast<DblCell*>(c)->value = v;
}

int AngleTool::Mode() const {
  Tag* t = TagAt(TAG_MODE);
  return t ? t->Int() : 0;
}

double AngleTool::Radius() const { return RectTool::TagNumber(TagAt(TAG_RADIUS)); }
double AngleTool::Angle() const { return RectTool::TagNumber(TagAt(TAG_ANGLE)); }
double AngleTool::AngleSeg() const { return RectTool::TagNumber(TagAt(TAG_ANGLE_SEG)); }
double AngleTool::Scale() const { return RectTool::TagNumber(TagAt(TAG_SCALE)); }

int AngleTool::SegCount() const {
  const Tag* t = CsTool::ExTagTarget(*this, TAG_SEG_COUNT);
  return t ? t->Int() : 0;
}

bool AngleTool::IsStepOn() const { return RectTool::TagNumber(CsTool::ExTagTarget(*this, TAG_STEP)) != 0; }
double AngleTool::StepDist() const { return RectTool::TagNumber(CsTool::ExTagTarget(*this, TAG_STEP_DIST)); }

double AngleTool::MiddleRadius() const {
  // A radius of 10 with Scale 0.5 gives 2.5 + 5 = 7.5; with Scale 0 the result is half the radius.
  const double r = Radius(), sr = Scale() * r;
  return (r - sr) / 2 + sr;
}

// ---------------------------------------------------------------- set-up

void AngleTool::SetSegCount(Tag& count) {
  if (ExTag* x = CsTool::ExTagAt(*this, TAG_SEG_COUNT)) x->Relink(count);
}

void AngleTool::ChangeRadius(double r) {
  SetDblDirt(TAG_RADIUS, r);
  // The angle handle is the radius handle turned by Angle, so it has to be placed again although
  // the angle keeps its value.
  if (Tag* a = TagAt(TAG_ANGLE)) a->Dirty();
}

void AngleTool::ChangeAngle(double a) { SetDblDirt(TAG_ANGLE, a); }

// ---------------------------------------------------------------- handles

void AngleTool::AddHndOf(SObject<Hnd>& slot, int id, int kind, const V3& at) {
  slot.ResetObj();
  slot.object = new CsHnd(at, id, *this, kind);
  // The slot owns the handle and hnds only lists it, which is why ResetAngHnd destroys the handles
  // before it drops the dead entries.
  hnds.AddEmptyM(16) = slot.object;
}

void AngleTool::ResetAngHnd() {
  for (SObject<Hnd>* h : {&centreHnd, &radiusHnd, &angleHnd, &segHnd, &scaleHnd}) h->ResetObj();
  DropDeadSlaves(hnds);
}

void AngleTool::Reset() {
  ResetAngHnd();
  CsTool::Reset();
}

void AngleTool::Refresh() {
  if (IsDirty() && IsPhased()) {
    const auto dirty = [this](int t) {
      const Tag* tag = TagAt(t);
      return tag && tag->IsDirty();
    };
    // The radius goes first because the angle and segment handles are found by turning the radius
    // handle. Each mark is tested just before its own step, since RefreshAngle may already have
    // cleared the one on AngleSeg.
    if (dirty(TAG_RADIUS)) RefreshRadius();
    if (dirty(TAG_ANGLE)) RefreshAngle();
    if (dirty(TAG_ANGLE_SEG)) RefreshAngleSeg();
    if (dirty(TAG_SCALE)) RefreshScale();
  }
  CsTool::Refresh();
}

void AngleTool::RefreshRadius() {
  Hnd* r = radiusHnd.object;
  Tag* t = TagAt(TAG_RADIUS);
  CSys<double> cs;
  if (!r || !t || !CalcToolCSys(cs)) return;
  t->Refresh();
  r->pos = cs.O + UnitVec(cs.I) * Radius();
}

void AngleTool::RefreshAngle() {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  if (angleHnd.object && radiusHnd.object) angleHnd.object->pos = AngleTurned(cs, radiusHnd.object->pos, Angle());
  const int n = SegCount();
  if (n < 2) return;
  // A count of n encloses n - 1 segments: a sweep of 1.2 with SegCount 4 gives 1.2 / 3 = 0.4 each.
  // When both numbers were changed, Angle wins, because its refresh comes first and overwrites
  // AngleSeg here.
  SetDblPlain(TAG_ANGLE_SEG, Angle() / (n - 1));
  // Each side clears its own mark before it runs the other, so the pair ends.
  Tag* a = TagAt(TAG_ANGLE);
  if (a && a->IsDirty()) {
    a->Refresh();
    RefreshAngleSeg();
  }
}

void AngleTool::RefreshAngleSeg() {
  const int n = SegCount();
  if (n < 2) {
    if (segHnd.object) segHnd.object->SetEnabled(false);
    return;
  }
  SetDblPlain(TAG_ANGLE, (n - 1) * AngleSeg());
  Tag* s = TagAt(TAG_ANGLE_SEG);
  if (s && s->IsDirty()) {
    s->Refresh();
    RefreshAngle();
  }
  CSys<double> cs;
  Hnd* a = angleHnd.object;
  Hnd* r = radiusHnd.object;
  if (!a || !r || !CalcToolCSys(cs)) return;
  // Made on first need, since the count may reach 2 only after the presses; the position given
  // here is replaced below.
  if (!segHnd.object) {
    AddHndOf(segHnd, 2, 0, a->pos);
    if (Hnd* c = centreHnd.object) segHnd.object->constr.object = new PivConstr(*c);
  }
  segHnd.object->SetEnabled(true);
  segHnd.object->pos = AngleTurned(cs, r->pos, AngleSeg());
}

void AngleTool::RefreshScale() {
  Hnd* h = scaleHnd.object;
  Tag* t = TagAt(TAG_SCALE);
  CSys<double> cs;
  if (!h || !t || !CalcToolCSys(cs)) return;
  t->Refresh();
  const double s = Scale();
  // A non-finite scale (a damaged stream) counts as none.
  const double clamped = s > 1 ? 1 : (s >= 0 ? s : 0);
  // NaN differs from every number, so this test also replaces a NaN scale. The plain write keeps
  // the tag from being marked changed again.
  if (clamped != s) SetDblPlain(TAG_SCALE, clamped);
  h->pos = cs.O + UnitVec(cs.I) * (clamped * Radius());
}

// ---------------------------------------------------------------- the mouse

void AngleTool::FirstMouseClick(BEvent& e, Scene& scene) {
  // Numbers left from an earlier use are cleared before the new centre is taken.
  SetDblDirt(TAG_RADIUS, 0);
  SetDblDirt(TAG_ANGLE, 0);
  CsTool::FirstMouseClick(e, scene);
  AddHndOf(centreHnd, 1, KIND_CENTER, e.CalcSnapOut());
  SetPhase(1);
  hnd = centreHnd.object;
}

void AngleTool::NextMouseClick(BEvent& e, Scene& scene) {
  CsTool::NextMouseClick(e, scene);
  Hnd* active = hnd.Obj();
  Hnd* c = centreHnd.object;
  if ((!active || active->IsCsHnd()) && c) {
    const V3 p = e.CalcSnapOut();
    const int phase = Phase();
    if (phase == 1) {
      AddHndOf(radiusHnd, 2, KIND_RADIUS, p);
      // The centre can get this pivot only now, because it refers to the radius handle just made;
      // the two then pivot on each other.
      c->constr.ResetObj();
      c->constr.object = new PivConstr(*radiusHnd.object);
      radiusHnd.object->constr.object = new PivConstr(*c);
      SetPhase(2);
      hnd = radiusHnd.object;
    } else if (phase == 2 && radiusHnd.object) {
      // Without a radius there is no angle to take yet.
      if (!Coincide(radiusHnd.object->pos, c->pos, 0.01 * e.PixSize())) {
        AddHndOf(angleHnd, 3, 0, p);
        angleHnd.object->constr.object = new PivConstr(*c);
        if (Mode() == MODE_SCALE) {
          AddHndOf(scaleHnd, 3, KIND_SCALE, p);
          SetDblDirt(TAG_SCALE, 0.5);
        }
        SetPhase(3);
        hnd = angleHnd.object;
      } else {
        // While the radius handle still sits on the centre, within a hundredth of a pixel, the
        // phase stays at 2 and the next press tries again.
        hnd = radiusHnd.object;
      }
    }
  }
  MouseMove(e, scene);
}

int AngleTool::MouseMove(BEvent& e, Scene& scene) {
  if (CsTool::MouseMove(e, scene) == 0) ChangeActiveHnd();
  return 9;
}

void AngleTool::ChangeActiveHnd() {
  Hnd* a = hnd.Obj();
  Hnd* c = centreHnd.object;
  CSys<double> cs;
  if (!a || !c || !CalcToolCSys(cs)) return;
  if (a == radiusHnd.object) {
    SetDblDirt(TAG_RADIUS, (c->pos - a->pos).Length());
    // The dragged handle already stands at this radius, so its mark is cleared at once; Angle and
    // Scale are marked instead, so that their handles follow.
    if (Tag* t = TagAt(TAG_RADIUS)) t->Refresh();
    for (int t : {TAG_ANGLE, TAG_SCALE})
      if (Tag* tag = TagAt(t)) tag->Dirty();
    ToolCSysOriginIPntModif(c->pos, a->pos);
  } else if (a == angleHnd.object) {
    SetDblDirt(TAG_ANGLE, cs.AngleAcwPntWorld(a->pos, Angle()));
    if (!IsStepOn()) return;
    // The sweep goes by whole steps of arc length on the middle circle.
    const double m = MiddleRadius();
    double len = Angle() * m;
    // StepRound changes len in place: on a middle circle of 5, a length rounded to 8 gives an
    // angle of 8 / 5 = 1.6. Testing m first keeps a zero circle from becoming the divisor.
    if (!(m > 0) || !RectTool::StepRound(len, StepDist()) || !std::isfinite(len / m)) return;
    SetDblDirt(TAG_ANGLE, len / m);
    V3 x = UnitVec(cs.I);
    cs.RotateVectorACW(x, Angle());
    a->pos = cs.O + UnitVec(x) * m;
  } else if (a == segHnd.object) {
    SetDblDirt(TAG_ANGLE_SEG, cs.AngleAcwPntWorld(a->pos, AngleSeg()));
  } else if (a == scaleHnd.object && radiusHnd.object) {
    const V3 u = radiusHnd.object->pos - c->pos;
    const double uu = u.Dot(u);
    // Projects the handle onto the line from centre to radius handle: with the radius handle at
    // (10, 0) from the centre, a drag to (4, 3) gives 40 / 100 = 0.4 and puts the handle at (4,
    // 0). The range is limited later, in RefreshScale.
    const double t = uu > 0 ? (a->pos - c->pos).Dot(u) / uu : 0;
    a->pos = c->pos + u * t;
    SetDblDirt(TAG_SCALE, t);
  }
}

// ---------------------------------------------------------------- helpers

void AngleTool::DrawHelpers(Viewport& vp, bool radiusDim, bool angleDim) {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  Hnd* c = centreHnd.object;
  Hnd* r = radiusHnd.object;
  Hnd* a = angleHnd.object;
  int k = 0;
  const double m = MiddleRadius();
  if (c && a && IsStepOn() && m > 0 && AngleStepCount(k, m * Angle(), StepDist())) {
    V3 along = UnitVec(a->pos - c->pos);
    // A quarter turn from the arm gives the tangent at the handle; its sign makes the label run
    // the way the sweep goes.
    cs.RotateVectorACW(along, Angle() > 0 ? kHalfPi : -kHalfPi);
    char text[32];
    std::snprintf(text, sizeof text, "s %d", k);
    vp.DRAW_COMMENT_NORM(a->pos, along, 1.0, 14, text, 1);
  }
  const Ucs* u = WorkUcs();
  if (c && !(u && vp.IsUcsSide(u->cs))) {
    if (r) vp.DRAW_LINE(c->pos, r->pos, 1);
    if (a) vp.DRAW_LINE(c->pos, a->pos, 0);
    if (radiusDim && r) vp.DRAW_DISTANCE(c->pos, r->pos, nullptr);
    if (angleDim && a && r) vp.DRAW_ANGLE(r->pos, c->pos, a->pos, 1);
  }
  // This stands outside the side-view test, so the depth dimension is drawn there too, where the
  // flat guides are left out.
  if (radiusDim && c && depthHnd.object) vp.DRAW_DISTANCE(c->pos, depthHnd.object->pos, nullptr);
}
