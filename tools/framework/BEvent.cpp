#include "tools/framework/BEvent.h"

#include <cmath>

#include "math/CSys.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "view/Viewport.h"

namespace {
// The view axes of the box tests; free views (6, 7) compare both against the first axis.
int AxisX(e_PAxis a) { return a >= 0 && a < 6 ? xpaxis[a] : 0; }
int AxisY(e_PAxis a) { return a >= 0 && a < 6 ? ypaxis[a] : 0; }
}  // namespace

BEvent::BEvent() : self(this) {}
BEvent::~BEvent() {}

double BEvent::PixSize() const { return view ? view->PixSize() : kNoViewPixSize; }

e_PAxis BEvent::PAxis() const { return view ? view->PAxis() : 6; }

const Vec3<double>& BEvent::CamPnt() const {
  static const Vec3<double> origin;
  return view ? view->CamRay().origin : origin;
}

double BEvent::CalcSelThresh() const {
  int selPix = 1;
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  Tag* t = s ? s->TagAt(SnapOpt::TAG_SEL_PIX) : nullptr;
  if (t && t->value.object && t->value.object->CellSKey() == IntCell::SKEY)
    selPix = static_cast<IntCell*>(t->value.object)->value;
  return PixSize() * selPix;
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
    out = Vec2<double>(xpsign[a] * (p[xpaxis[a]] - cs.O[xpaxis[a]]), ypsign[a] * (p[ypaxis[a]] - cs.O[ypaxis[a]]));
  } else {
    out = Vec2<double>();
  }
}

bool BEvent::IsIntersectBubble(const BBubble<double>& b, double tol2) const {
  const Vec3<double>& o = eventRay.origin;
  const Vec3<double>& d = eventRay.dir;
  const double dd = d.Dot(d);
  const double t = dd > 0 ? (b.centre - o).Dot(d) / dd : 0;
  const Vec3<double> f = o + d * t;
  const Vec3<double> fc = f - b.centre;
  const double dist2 = fc.Dot(fc);
  if (dist2 <= b.radius * b.radius) return true;
  if (tol2 > 0 && b.radius > 0 && view) {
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
