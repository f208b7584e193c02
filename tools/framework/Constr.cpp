/*
 * Bends an event ray into the ray or point a dragged handle must follow. The three ray classes
 * override CalcRay and the chain overrides CalcPoint, so the base's null answer covers the
 * question a class does not handle. Apart from the fixed ray, they first intersect the event ray
 * with the frame, then snap the direction from a stored handle to that point, and so answer null
 * without a frame or handle.
 */
#include "tools/framework/Constr.h"

#include <cmath>

#include "cells/Tag.h"
#include "options/SnapOpt.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/OldLibFile.h"

Constr::Constr() {}
Constr::~Constr() {}
KELBO_CELL_KEYS_DEF(Constr, Cell)
RayConstr::~RayConstr() {}
KELBO_CELL_KEYS_DEF(RayConstr, Constr)
PivConstr::~PivConstr() {}
KELBO_CELL_KEYS_DEF(PivConstr, Constr)
CornUcsConstr::~CornUcsConstr() {}
KELBO_CELL_KEYS_DEF(CornUcsConstr, Constr)
ChainUcsConstr::~ChainUcsConstr() {}
KELBO_CELL_KEYS_DEF(ChainUcsConstr, Constr)

const BRay<double>* Constr::CalcRay(const BRay<double>&, bool, const CSys<double>*) const { return nullptr; }
const Vec3<double>* Constr::CalcPoint(const BRay<double>&, bool, const CSys<double>*) const { return nullptr; }

bool Constr::IsActive(bool constrain) { return SnapOpt::OptBool(SnapOpt::TAG_ANGLE_CTRL, false) != constrain; }

// The fallback step is pi/4, or 45 degrees.
double Constr::AngleStep() { return SnapOpt::OptDbl(SnapOpt::TAG_ANGLE_VAL, 0.7853981633974483); }

Vec3<double> Constr::SnapDir(const CSys<double>& frame, const Vec3<double>& from, const Vec3<double>& to) {
  const double step = AngleStep();
  // A step of 0 (the record's angleStep may hold one) or not finite would give a NaN direction.
  if (!std::isfinite(step) || !(step > 0)) return UnitVec(to - from);
  Vec3<double> d;
  frame.AngleSnap(d, to, from, step);
  return d;
}

CornUcsConstr::CornUcsConstr(Hnd& h, Tag* tag, BShapeLibrary* library) : lib(library) {
  corner = &h;
  swapTag = tag;
}

const BRay<double>* RayConstr::CalcRay(const BRay<double>& r, bool constrain, const CSys<double>*) const {
  static BRay<double> shared;
  if (!IsActive(constrain)) return nullptr;
  // The turn below is made on this copy, so the stored ray keeps its own direction and each call
  // decides the side afresh.
  shared = ray;
  const double t = shared.ProjectRayToRay(r);
  if (t < 0) shared.dir = shared.dir * -1.0;
  return &shared;
}

const BRay<double>* PivConstr::CalcRay(const BRay<double>& r, bool constrain, const CSys<double>* frame) const {
  static BRay<double> shared;
  if (!frame || !IsActive(constrain) || !pivot) return nullptr;
  Vec3<double> v;
  frame->IntersectEventCSys(v, r);
  shared.origin = pivot->pos;
  shared.dir = SnapDir(*frame, pivot->pos, v);
  return &shared;
}

const BRay<double>* CornUcsConstr::CalcRay(const BRay<double>& r, bool constrain, const CSys<double>* frame) const {
  static BRay<double> shared;
  if (!frame || !IsActive(constrain) || !corner) return nullptr;
  Vec3<double> v;
  frame->IntersectEventCSys(v, r);
  shared.origin = corner->pos;
  // The current shape's proportions when the library holds a valid one (its index wrapped and
  // stored back), else the plain diagonal of the quadrant.
  int index = -1;
  const OldLibFile* file = lib && lib->PresetCount() > 0 ? lib->ShapeM(index) : nullptr;
  const Shape* shape = file ? file->ShapeC() : nullptr;
  if (shape) {
    const Tag* t = swapTag.Obj();
    frame->CrossSnapShape(shared.dir, v, corner->pos, shape->dimension, t ? t->Int() : 0);
  } else {
    frame->CrossSnap(shared.dir, v, corner->pos);
  }
  shared.dir = UnitVec(shared.dir);
  return &shared;
}

const Vec3<double>* ChainUcsConstr::CalcPoint(const BRay<double>& r, bool constrain, const CSys<double>* frame) const {
  static Vec3<double> shared;
  if (!frame || !IsActive(constrain) || !prev || !next) return nullptr;
  const Vec3<double> A = prev->pos, B = next->pos;
  Vec3<double> v;
  frame->IntersectEventCSys(v, r);
  const Vec3<double> da = SnapDir(*frame, A, v), db = SnapDir(*frame, B, v);
  const double ang = da.Angle(db);
  // Within 0.001 radian of 0 or pi the two rays are nearly parallel: db.Dot(n) tends to zero and s
  // would run off to infinity, so the plane point under the mouse is answered instead.
  if (ang <= 0.001 || ang >= 3.1405926535897932) {
    shared = v;
    return &shared;
  }
  const Vec3<double> n = CrossVec(frame->K, da);
  // n is perpendicular to da, so the crossing is where (B + db * s - A).Dot(n) is 0; the sign of n
  // cancels out. With A (0,0), B (4,0), the mouse at (2.1,1.9) and 45-degree steps, the rays leave
  // at 45 and 135 degrees, s is about 2.83 and the point is (2,2).
  const double s = (A - B).Dot(n) / db.Dot(n);
  shared = B + db * s;
  return &shared;
}
