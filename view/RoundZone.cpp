/*
 * Holds the two picks of a rounding and the handles that size it. The constructor makes the tags
 * first, then the radius handle, then what the mode needs: two ray handles for open curve ends, or
 * a position for the radius handle at a corner or on an edge. Dragging a ray handle also writes
 * the radius, through the zone both ray handles refer to. Without an object the setup stops after
 * the radius handle, so later code checks the ray handles for null.
 */
#include "view/RoundZone.h"

#include <cfloat>
#include <cmath>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/Surf.h"
#include "mesh/Polys.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/EditTool.h"
#include "view/HPick.h"
#include "view/Viewport.h"

// ---- RoundRayHnd ----

RoundRayHnd::RoundRayHnd(RoundZone& z, const CurPick<double>& pick, const ec_RoundMode& rm, const GObj& obj,
                         Tag& valueTag, Tag& kindTag)
    : RayHnd(pick, obj, valueTag, kindTag), roundMode(rm), zone(z) {
  const BaseSegment<double>* seg = pick.IsCurSegI() ? obj.PickSeg(pick) : nullptr;
  // The ray built by the base class is dropped, because here any end of a segment the two end
  // tests accept will do. The start is tested first, so it wins if both hold, the reverse of
  // RayHnd.
  ray = BRay<double>();
  if (seg && obj.curs.IsSegStartPick(pick)) {
    seg->CalcTan(ray, seg->StartT());
    ray.dir = ray.dir * -1.0;
  } else if (seg && obj.curs.IsSegEndPick(pick)) {
    seg->CalcTan(ray, seg->EndT());
  }
  // The base class placed the handle on its own ray, so both positions are worked out again on the
  // new one.
  const double* v = val.ValP();
  pos = downPos = ray.origin + ray.dir * (v ? *v : 0);
}

RoundRayHnd::~RoundRayHnd() {}

void RoundRayHnd::MoveHnd(const BEvent& ev) {
  RayHnd::MoveHnd(ev);
  const int rm = roundMode.Int();
  if (rm == 2 || !zone.ray0.object || !zone.ray1.object || !zone.radiusHnd.object) return;
  const double theta = zone.ray0.object->ray.dir.Angle(zone.ray1.object->ray.dir);
  if (theta < 0) return;  // a ray without a direction makes no corner
  const double* v = val.ValP();
  // d is what remains between the dragged handle and the radius handle's position, taken as the
  // corner. With the corner 5 from the ray's origin and a value of 2, d is 3. At a right angle a
  // fillet then gets radius 3 * tan(45°) = 3, and a chamfer gets width 3 * 2 * sin(45°), about
  // 4.24.
  const double d = (zone.radiusHnd.object->pos - ray.origin).Length() - (v ? *v : 0);
  if (rm == 0) zone.radiusHnd.object->val.SetValLimitDirt(d * std::tan(theta / 2));
  if (rm == 1) zone.radiusHnd.object->val.SetValLimitDirt(d * 2 * std::sin(theta / 2));
}

// ---- RoundZone ----

RoundZone::RoundZone(EditTool& t, const ec_RoundMode& roundMode, e_FilletHndMode m, const GeomPick<double>& a,
                     const GeomPick<double>& b, Tag& kindTag, Tag& rayKindTag)
    : Zone(t), mode(m) {
  // The tags must exist before the handles are made, since each handle is bound to one of them by
  // reference.
  AllocTags();
  pick0.object = a.Clone();
  pick1.object = b.Clone();
  radiusHnd.object = new Hnd(*TagAt(TAG_RADIUS), kindTag);
  EnterHnd(*radiusHnd.object);
  if (!IsGObj()) return;
  const GObj& obj = GObjC();
  if (mode == 0) {
    // The casts to CurPick below rest on this test.
    if (!a.IsCurPick() || !b.IsCurPick()) return;
    ray0.object = new RoundRayHnd(*this, static_cast<const CurPick<double>&>(*pick0.object), roundMode, obj,
                                  *TagAt(TAG_RAY0), rayKindTag);
    ray1.object = new RoundRayHnd(*this, static_cast<const CurPick<double>&>(*pick1.object), roundMode, obj,
                                  *TagAt(TAG_RAY1), rayKindTag);
    EnterHnd(*ray0.object);
    EnterHnd(*ray1.object);
    ray0.object->val.SetValLimitDirt(1.0);
    ray1.object->val.SetValLimitDirt(1.0);
  } else if (mode == 1) {
    // The corner is the point named by the second pick.
    if (const Pnt<double>* p = obj.PickPntPos(*pick1.object)) radiusHnd.object->pos = radiusHnd.object->downPos = p->pos;
  } else if (mode == 2) {
    if (const BaseSegment<double>* seg = obj.PickSeg(*pick0.object)) {
      Vec3<double> p;
      seg->CalcPnt(p, seg->MidT());
      radiusHnd.object->pos = radiusHnd.object->downPos = p;
    }
  }
}

RoundZone::~RoundZone() {}

unsigned long long RoundZone::BaseCellSKeyStat() { return Zone::SKEY; }
unsigned long long RoundZone::BaseCellSKey() const { return Zone::SKEY; }
unsigned long long RoundZone::CellSKey() const { return SKEY; }
const char* RoundZone::CellName() const { return "RoundZone"; }

void RoundZone::AllocTags() {
  // The guard makes a repeated call harmless to the tags already there. The order of the calls
  // below has to match TAG_RADIUS, TAG_RAY0 and TAG_RAY1, by which the tags are looked up.
  if (tags.count > 2) return;
  AddTag("Radius", new DblCell());
  AddTag("Ray0Dist", new DblCell());
  AddTag("Ray1Dist", new DblCell());
}

void RoundZone::DefaultTags() { SetDblTagsDirt(*this, {TAG_RAY1, TAG_RAY0, TAG_RADIUS}, 0); }

int RoundZone::RemPick(const GeomPick<double>& pick) {
  const bool held = (pick0.object && pick0.object->IsEqualItemEdg(pick)) ||
                    (pick1.object && pick1.object->IsEqualItemEdg(pick));
  return held ? 0 : 2;
}

int RoundZone::CalcPickUsed(const GeomPick<double>& pick) const {
  if (!IsGObj()) return 2;
  const GObj& obj = GObjC();
  if (pick.IsCurSegI()) {
    const GeomPick<double>* held[2] = {pick0.object, pick1.object};
    bool matched = false;
    // A match on item and edge is not enough for a curve segment: the end must agree too. If the
    // zone holds end 0 of a segment, a pick nearest to its other end is still free and gives 2.
    for (const GeomPick<double>* h : held) matched |= h && h->IsEqualItemEdg(pick);
    if (!matched) return 2;
    int end;
    if (pick.IsCurSegT())
      end = obj.curs.CalcNearestEndSegPntI(pick);
    else if (pick.IsCurSegPntI())
      end = pick.EdgPntI();
    else
      return 2;
    for (const GeomPick<double>* h : held)
      if (h && h->IsEqualItemEdg(pick) && h->EdgPntI() == end) return 0;
    return 2;
  }
  // The comparison is asked in both orders, so the answer does not hang on which pick comes first.
  if (pick0.object && (obj.IsEqualPickEdg(pick, *pick0.object) || obj.IsEqualPickEdg(*pick0.object, pick))) return 0;
  return 2;
}

bool RoundZone::ExportPicks(Container<GeomPick<double>>& out) const {
  // The list owns what it is given, so it gets clones and the zone keeps its own picks.
  for (const GeomPick<double>* p : {pick0.object, pick1.object})
    if (p) out.AddOwned(p->Clone(), 64);
  return true;
}

void RoundZone::Draw(Viewport& vp, f_DrawZoneFlag, int) const {
  if (!IsGObj()) return;
  const GObj& obj = GObjC();
  if (mode == 0 || mode == 1) {
    for (const GeomPick<double>* p : {pick0.object, pick1.object})
      if (p) vp.DRAW_NSEGEND(obj.curs.curves, *p, 1);
  } else if (mode == 2 && pick0.object) {
    if (const BaseSegment<double>* seg = obj.PickSeg(*pick0.object)) vp.DRAW_NSEG(*seg, 1);
  }
}

double RoundZone::CalcThreshAngle() const {
  // The largest double also stands for an angle that cannot be worked out, so such a zone compares
  // above any ordinary threshold.
  if (mode == 0 || !IsGObj() || !pick0.object || !pick1.object) return DBL_MAX;
  const GObj& obj = GObjC();
  if (mode == 1) {
    const BaseSegment<double>* s0 = obj.PickSeg(*pick0.object);
    const BaseSegment<double>* s1 = obj.PickSeg(*pick1.object);
    if (!s0 || !s1) return DBL_MAX;
    Vec3<double> t0, t1;
    // The first pick has to be the segment that runs into the corner and the second the one that
    // leaves it. Tangents (1,0,0) and (0,1,0) give pi/2, and a smooth joint gives 0.
    s0->CalcTan(t0, s0->EndT());
    s1->CalcTan(t1, s1->StartT());
    return t0.Angle(t1);
  }
  Vec3<double> n[2];
  const GeomPick<double>* picks[2] = {pick0.object, pick1.object};
  const Container<Surf>& surfs = obj.polys.surfs;
  for (int k = 0; k < 2; ++k) {
    const GeomPick<double>& p = *picks[k];
    const int s = p.ItemI();
    const BaseSegment<double>* seg = obj.PickSeg(p);
    if (s < 0 || s >= surfs.count || !surfs.items[s] || !seg) return DBL_MAX;
    // Both normals are taken at the middle of their edge. Faces that continue each other flatly
    // give 0, and two neighbouring sides of a cube give pi/2.
    surfs.items[s]->CalcEdgNorm(n[k], IhEdgT<double>{p.Ih(), p.EdgI(), seg->MidT()});
  }
  return n[0].Angle(n[1]);
}
