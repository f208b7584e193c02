/*
 * Binds a cloned geometry pick to an object through a reference that empties when the object goes.
 * Polygon and edge queries first pass through IsValidSnap, which checks the object, the item index
 * and, if one is set, the checksum. Edge points and normals are then read from the object's
 * present geometry and taken to world by the optional frame.
 */
#include "view/WrapPick.h"

#include <vector>

#include "cells/Crc64.h"
#include "document/GObj.h"
#include "document/Wrap.h"
#include "geometry/AlignPolNorm.h"

WrapPick::WrapPick(const GeomPick<double>& p, GObj& o) {
  pick.object = p.Clone();
  obj = &o;
}

WrapPick::WrapPick(const GeomPick<double>& p, SSlave<Wrap> w) : wrap(w) { pick.object = p.Clone(); }

WrapPick::WrapPick(const WrapPick& other) { Copy(other); }

WrapPick::~WrapPick() = default;

void WrapPick::Copy(const WrapPick& other) {
  // Without this test, copying onto itself would reset the frame and the pick before they were
  // read.
  if (this == &other) return;
  wrap = other.wrap;
  obj = other.obj;
  cs.ResetObj();
  if (other.cs.object) cs.object = new CSys<double>(*other.cs.object);
  pick.ResetObj();
  if (other.pick.object) pick.object = other.pick.object->Clone();
  crc = other.crc;
}

void WrapPick::SetEdgT(double t) {
  if (pick.object) pick.object->SetEdgT(t);
}

bool WrapPick::IsValidSnap() const {
  const GObj* o = obj.Obj();
  const GeomPick<double>* p = pick.object;
  if (!o || !p) return false;
  if (p->IsPolPick() && !(p->ItemI() >= 0 && p->ItemI() < o->polys.pols.count)) return false;
  if (p->IsESurfPick() && !(p->ItemI() >= 0 && p->ItemI() < o->polys.surfs.count)) return false;
  // A checksum of 0 switches the comparison off, and the constructors leave it so until one is
  // stored.
  if (crc != 0 && CalcCrc() != crc) return false;
  return true;
}

bool WrapPick::IsPolPick() const { return IsValidSnap() && pick.object->IsPolPick(); }

bool WrapPick::IsSurfPick() const { return IsValidSnap() && pick.object->IsESurfPick(); }

Pol* WrapPick::PolP() const { return IsPolPick() ? obj.Obj()->polys.pols.items[pick.object->ItemI()] : nullptr; }

const Pol& WrapPick::PolC() const { return *obj.Obj()->polys.pols.items[pick.object->ItemI()]; }

const Surf& WrapPick::SurfC() const { return *obj.Obj()->polys.surfs.items[pick.object->ItemI()]; }

bool WrapPick::CalcEdgPnt(Vec3<double>& a, Vec3<double>& b) const {
  // Picks outlive rebuilds: the edge is read only while it still lies within the polygon.
  if (!pick.object || !pick.object->IsPolEdgI() || !IsValidSnap()) return false;
  const Pol* pol = obj.Obj()->polys.pols.items[pick.object->ItemI()];
  const int n = pol ? pol->points.count : 0;
  const int e = pick.object->EdgI();
  if (!pol || !pol->pnts || e < 0 || e >= n) return false;
  a = pol->pnts->Pos(pol->points.items[e]);
  // The modulo closes the outline: in a polygon of four points, edge 3 runs from point 3 to point
  // 0.
  b = pol->pnts->Pos(pol->points.items[(e + 1) % n]);
  if (cs.object) {
    cs.object->CalcPntCsToWorld(a, a);
    cs.object->CalcPntCsToWorld(b, b);
  }
  return true;
}

bool WrapPick::CalcNormObj(Vec3<double>& n) const {
  const Pol* pol = PolP();
  if (!pol || !pol->pnts) return false;
  FacingRef<double> f;
  f.Calc(pol->points.count, [pol](int k) { return pol->pnts->Pos(pol->points.items[k]); });
  const Vec3<double> u = UnitVec(f.newell);
  // A polygon without area has no direction; n is then left untouched.
  if (u == Vec3<double>()) return false;
  n = u;
  return true;
}

bool WrapPick::CalcNorm(Vec3<double>& n) const {
  Vec3<double> u;
  if (!CalcNormObj(u)) return false;
  if (cs.object) cs.object->CalcVectorCsToWorld(u, Vec3<double>(u));
  n = u;
  return true;
}

// Only indices enter the checksum, so moving points keeps a pick valid while reordering the
// outline does not. An index of 258 is stored as bytes 2, 1, 0, 0.
uint64_t WrapPick::CalcCrc() const {
  const GObj* o = obj.Obj();
  if (!o || !pick.object || !pick.object->IsPolPick()) return 0;
  const int item = pick.object->ItemI();
  std::vector<unsigned char> bytes;
  auto put = [&bytes](int32_t v) {
    // Going through unsigned gives negative values defined bytes.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) bytes.push_back((unsigned char)(u >> (8 * i)));
  };
  put(item);
  if (item >= 0 && item < o->polys.pols.count && o->polys.pols.items[item]) {
    const Pol& pol = *o->polys.pols.items[item];
    for (int i = 0; i < pol.points.count; ++i) put(pol.points.items[i]);
  }
  return Crc64(bytes.data(), bytes.size());
}
