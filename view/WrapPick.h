#pragma once
// A geometry pick bound to the object it was made on (and, when known, its scene node and
// frame), so that it can be tested and evaluated after the object has changed.

#include <cstdint>

#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "geometry/pick/GeomPick.h"
#include "math/CSys.h"

class GObj;
class Pol;
class Surf;
class Wrap;

class WrapPick {
 public:
  SSlave<Wrap> wrap;                // the picked object's scene node; empty when none
  SSlave<GObj> obj;                 // reads empty once the object is gone
  SObject<CSys<double>> cs;         // object to world; none means identity
  SObject<GeomPick<double>> pick;
  uint64_t crc = 0;                 // checksum of the picked polygon; 0: none compared

  WrapPick(const GeomPick<double>& pick, GObj& obj);
  // Bound to a node alone: no object, so never valid.
  WrapPick(const GeomPick<double>& pick, SSlave<Wrap> wrap);
  WrapPick(const WrapPick& other);
  WrapPick& operator=(const WrapPick&) = delete;
  virtual ~WrapPick();

  // Shares the other's references, copies its frame and checksum, clones its pick.
  void Copy(const WrapPick& other);
  WrapPick* Clone() const { return new WrapPick(*this); }
  void SetEdgT(double t);

  // The picked polygon edge's end points in world; false unless a valid polygon edge pick whose
  // edge lies within the polygon.
  bool CalcEdgPnt(Vec3<double>& a, Vec3<double>& b) const;
  // The picked polygon's unit normal in world, and in the object's own coordinates.
  bool CalcNorm(Vec3<double>& n) const;
  bool CalcNormObj(Vec3<double>& n) const;
  bool IsPolPick() const;
  bool IsSurfPick() const;
  bool IsEdg() const { return pick.object && pick.object->IsEdgT(); }
  Pol* PolP() const;
  // Unchecked: callers test IsPolPick or IsSurfPick first.
  const Pol& PolC() const;
  const Surf& SurfC() const;
  const GObj* SnapObjP() const { return obj.Obj(); }
  GObj* SnapObjMP() const { return obj.Obj(); }
  bool IsEqualWrap(const SSlave<Wrap>& other) const { return wrap.Obj() == other.Obj(); }
  bool IsValidSnap() const;
  // CRC-64/WE of the item and the polygon's point indices, each four bytes, low byte first; 0
  // for any other pick.
  uint64_t CalcCrc() const;
};
