/*
 * Places a mouse event in its view and measures scene geometry against it. RefreshSystem derives
 * eventVpt and pressVpt from kind, view and eventRay, so it has to run once those are set.
 * CalcPntVpt brings scene points into the same two-dimensional coordinates, which makes their
 * distance to eventVpt comparable with tolerances built from PixSize. The box tests look at the
 * ray origin alone, while the bubble test uses the whole line of the ray.
 */
#include "tools/framework/BEvent.h"

#include <cmath>

#include "math/CSys.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsTool.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

#include "options/Options.h"

namespace {
// The view axes of the box tests; free views (6, 7) read entry 0 of the tables.
int AxisX(e_PAxis a) { return a >= 0 && a < 8 ? xpaxis[a] : 0; }
int AxisY(e_PAxis a) { return a >= 0 && a < 8 ? ypaxis[a] : 0; }

}  // namespace

BEvent::BEvent() : self(this) {}

BEvent::BEvent(const BEvent& o)
    : self(this), kind(o.kind), flags(o.flags), view(o.view), eventRay(o.eventRay), eventVpt(o.eventVpt),
      pressVpt(o.pressVpt) {}
BEvent::~BEvent() {}

double BEvent::PixSize() const { return view ? view->PixSize() : kNoViewPixSize; }

e_PAxis BEvent::PAxis() const { return view ? view->PAxis() : 6; }

const Vec3<double>& BEvent::CamPnt() const {
  static const Vec3<double> origin;
  return view ? view->CamRay().origin : origin;
}

// The view is tested on its own because PAxis also answers 6 without one.
bool BEvent::HasEye() const { return view && view->PAxis() == 6 && view->CamRay().dir.LengthSq() > 0; }

double BEvent::CalcSelThresh() const { return PixSize() * SnapOpt::OptInt(SnapOpt::TAG_SEL_PIX, 1); }

double BEvent::CalcSnapThreshPersp(int pix, const Vec3<double>& p) const {
  // The tolerance grows in proportion to the distance from the camera. With 5 pixels of size 0.01,
  // p 20 away and the ray origin 10 away, the result is 0.1. The ray origin must differ from the
  // camera point, as that distance is the divisor.
  const Vec3<double>& c = CamPnt();
  return PixSize() * pix * (c - p).Length() / (c - eventRay.origin).Length();
}

bool BEvent::IsPntSnapVpt(const Vec2<double>& vp) const {
  return (eventVpt - vp).Length() <= SnapOpt::OptInt(SnapOpt::TAG_SNAP_PIX, 1) * PixSize();
}

void BEvent::SnapLenght(double& len, const Ucs&) const {
  if (!options.object || options.object->snapOptions.gridMode != 2) return;
  const double step = options.object->snapOptions.gridValue;
  // A step a panel or file left at 0, negative or not finite cannot count lengths.
  if (!(step > 0) || !std::isfinite(step)) return;
  // With a step of 0.25, a length of 0.9 gives 3.6, rounds to 4 and becomes 1.0.
  const double q = len / step;
  // Written as a negation so that a NaN quotient also leaves the length unchanged.
  if (!(std::fabs(q) <= 2147483647.0)) return;
  len = std::round(q) * step;
}

void BEvent::SnapActiveHnd(CsTool& tool) const {
  const Ucs* u = tool.WorkUcs();
  if (!u) return;
  const e_Alignment al = view ? view->CalcAlignment(u->cs) : e_AlignOblique;
  Hnd::CalcSnapToHnd(tool.hnd, tool.hnds, *this, al);
  if (!tool.hnd.Obj()) Hnd::CalcSnapToNearest(tool.hnd, tool.hnds, *this, *u);
}

EventPick<double>* BEvent::CalcPlatfEPick() {
  const Vec3<double> k = view ? view->CSysC().K : Vec3<double>(0, 0, 1);
  return new EventPick<double>(1, SnapPlatfPnt(), k, 0, 0);
}

void BEvent::ResetSnap() {
  picks.Reset();
  bestPick.ResetObj();
  constrainRay.ResetObj();
  gridRayX.ResetObj();
  gridRayY.ResetObj();
  snapCs.ResetObj();
  guidePnts.Reset();
  guideRays.Reset();
  gridIdx = Vec2<int>(0, 0);
}

void BEvent::RefreshSystem() {
  const e_PAxis a = PAxis();
  if (a >= 0 && a <= 5) {
    eventRay.origin[a % 3] = 0;
  } else if (a == 7) {
    // Slides the origin along its own ray to the point nearest the camera point. This comes before
    // the intersection below, which reads the moved ray.
    const Vec3<double>& d = eventRay.dir;
    const double dd = d.Dot(d);
    if (dd > 0) eventRay.origin = eventRay.origin + d * ((CamPnt() - eventRay.origin).Dot(d) / dd);
  }
  Vec2<double> v;
  if (view && (kind == 0 || kind == 2 || kind == 3)) view->CSysC().IntersectEventCSysCsFast(v, eventRay, a);
  switch (kind) {
    case 0:
      eventVpt = pressVpt = v;
      break;
    case 2:
      eventVpt = v;
      break;
    case 3:
      eventVpt = v;
      pressVpt = Vec2<double>();
      break;
    default:
      eventVpt = pressVpt = Vec2<double>();
  }
  // Only a press or a drag starts a new snap pass; a hover or release keeps the data of the last
  // one.
  if (kind == 0 || kind == 2) ResetSnap();
}

void BEvent::CalcPerspPntVpt(Vec2<double>& out, const Vec3<double>& p) const {
  const CSys<double>& cs = view->CSysC();
  const Vec3<double> c = view->CamRay().origin;
  BRay<double> r(c, p - c);
  Vec3<double> hit;
  r.IntersectRayPlaneFast(hit, cs.O, cs.K);
  cs.CalcPntWorldToCs(out, hit);
}

void BEvent::CalcPntVpt(Vec2<double>& out, const Vec3<double>& p) const {
  const e_PAxis a = PAxis();
  const CSys<double>& cs = view->CSysC();
  if (a == 7) {
    cs.CalcPntWorldToCs(out, p);
  } else if (a == 6) {
    CalcPerspPntVpt(out, p);
  } else if (a >= 0 && a < 6) {
    // The signs mirror the offset from the view's origin: with p at 5, the origin at 2 and a sign
    // of -1, the coordinate is -3.
    out = Vec2<double>(xpsign[a] * (p[xpaxis[a]] - cs.O[xpaxis[a]]), ypsign[a] * (p[ypaxis[a]] - cs.O[ypaxis[a]]));
  } else {
    out = Vec2<double>();
  }
}

bool BEvent::IsIntersectBubble(const BBubble<double>& b, double tol2) const {
  const Vec3<double>& o = eventRay.origin;
  const Vec3<double>& d = eventRay.dir;
  const double dd = d.Dot(d);
  // The parameter is not clamped, so the line counts on both sides of the ray origin.
  const double t = dd > 0 ? (b.centre - o).Dot(d) / dd : 0;
  const Vec3<double> f = o + d * t;
  const Vec3<double> fc = f - b.centre;
  const double dist2 = fc.Dot(fc);
  if (dist2 <= b.radius * b.radius) return true;
  if (tol2 > 0 && b.radius > 0 && view) {
    // The surface point nearest the ray is compared in view coordinates, against a tolerance
    // passed already squared. The failed radius test above guarantees that dist2 is not zero here.
    const Vec3<double> q = b.centre + fc * (b.radius / std::sqrt(dist2));
    Vec2<double> v;
    CalcPerspPntVpt(v, q);
    const Vec2<double> dv = v - eventVpt;
    return dv.Dot(dv) <= tol2;
  }
  return false;
}

bool BEvent::IsIntersectBox(const BBox<double>& b, double tol) const {
  const e_PAxis a = PAxis();
  const int i = AxisX(a), j = AxisY(a);
  const Vec3<double>& o = eventRay.origin;
  // The tolerance widens the box on both sides: for a box from 0 to 1 and a tolerance of 0.1, an
  // origin at 1.05 hits and one at 1.2 misses.
  if (o[i] - tol > b.max[i] || b.min[i] - tol > o[i]) return false;
  if (o[j] - tol > b.max[j] || b.min[j] - tol > o[j]) return false;
  return true;
}

bool BEvent::IsIntersectBox2D(const BBox2D<double>& b, double tol) const {
  const e_PAxis a = PAxis();
  const int i = AxisX(a), j = AxisY(a);
  const Vec3<double>& o = eventRay.origin;
  if (o[i] - tol > b.max.x || b.min.x - tol > o[i]) return false;
  if (o[j] - tol > b.max.y || b.min.y - tol > o[j]) return false;
  return true;
}
