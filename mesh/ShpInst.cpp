/*
 * Derives an instance's snap points, pivots and collision shapes from its frame cs and its size,
 * measured along the frame's axes from the corner cs.O. For collisions, collType selects a bubble
 * (1), a box (2) or a cylinder (3), and CalcCollision orders the pair by kind, then builds both
 * shapes through the small helpers. Pairs with a box are tested in a box's own frame, the others
 * in world coordinates.
 */
#include "mesh/ShpInst.h"

#include "math/BCyl.h"

void ShpInst::CalcSnapPnt(VectorArray<Vec3<double>, double>& out) const {
  const Vec3<double>& o = cs.O;
  switch (int(libType)) {
    case 3:
    case 4:
    case 7:
    case 9:
      out.Add(o, 4);
      out.Add(o + cs.J * size.y, 4);
      out.Add(o + cs.I * size.x, 4);
      out.Add(o + cs.I * size.x + cs.J * size.y, 4);
      break;
    case 5:
      out.Add(o, 2);
      out.Add(o + cs.I * size.x, 2);
      break;
    case 6:
      out.Add(o + cs.I * (size.x * 0.5), 1);
      break;
    case 8:
      CalcPivots(out);
      break;
    default:
      break;
  }
}

void ShpInst::CalcPivots(VectorArray<Vec3<double>, double>& out) const {
  if (points.count == 0) {
    out.Add(cs.O, 1);
    return;
  }
  // Stored points go out as they are, not mapped through cs; the second argument is the size of
  // the set, like the 4, 2 and 1 in CalcSnapPnt.
  for (int k = 0; k < points.count; ++k) out.Add(points.items[k], points.count);
}

void ShpInst::CalcBubCent(Vec3<double>& c) const { cs.CalcPntCsToWorld(c, size.x * 0.5, size.y * 0.5, size.z * 0.5); }

void ShpInst::CalcCylCentDown(Vec3<double>& c) const { cs.CalcPntCsToWorld(c, size.x * 0.5, size.y * 0.5, 0.0); }

// Half the box diagonal, scaled: size (2, 3, 6) with collScale 1 gives 3.5.
double ShpInst::BubRadius() const {
  return collScale * std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z) * 0.5;
}

// Only the radius is scaled; CalcCollision passes the full size.z as the height.
double ShpInst::CylRadius() const { return collScale * std::sqrt(size.x * size.x + size.y * size.y) * 0.5; }

// Corners in the instance's own frame, shrunk about the centre: size.x 10 with collScale 0.8 runs
// from 1 to 9.
void ShpInst::CollBox(Vec3<double>& mn, Vec3<double>& mx) const {
  const double lo = 0.5 - collScale * 0.5, hi = 0.5 + collScale * 0.5;
  mn = Vec3<double>(size.x * lo, size.y * lo, size.z * lo);
  mx = Vec3<double>(size.x * hi, size.y * hi, size.z * hi);
}

bool ShpInst::CalcCollision(const ShpInst& other) const {
  // Kinds outside the four are no collision shape either.
  if (collType < 1 || collType > 3 || other.collType < 1 || other.collType > 3) return false;
  // Every pair is tested with the lower kind first, so the result is symmetric by construction.
  const ShpInst& a = collType <= other.collType ? *this : other;
  const ShpInst& b = collType <= other.collType ? other : *this;
  const int ka = a.collType, kb = b.collType;
  Vec3<double> ca, cb, amin, amax, bmin, bmax, p, d;
  if (ka == 1) {
    a.CalcBubCent(ca);
    const double ra = a.BubRadius();
    if (kb == 1) {
      b.CalcBubCent(cb);
      return (ca - cb).Length() <= ra + b.BubRadius();
    }
    if (kb == 2) {
      // The radius is not converted, so this relies on b.cs having unit axes.
      b.cs.CalcPntWorldToCs(p, ca);
      b.CollBox(bmin, bmax);
      return BBubble<double>::IsBoxColl(p, ra, bmin, bmax);
    }
    b.CalcCylCentDown(cb);
    return BCyl<double>::IsBubColl(cb, b.cs.K, b.size.z, b.CylRadius(), ca, ra);
  }
  if (ka == 2) {
    a.CollBox(amin, amax);
    if (kb == 2) {
      CSys<double> rel;
      a.cs.CalcCSysWorldToCs(rel, b.cs);
      b.CollBox(bmin, bmax);
      return BBox<double>::IsBoxColl(amin, amax, rel.O, rel.I, rel.J, rel.K, bmin, bmax);
    }
    b.CalcCylCentDown(cb);
    a.cs.CalcPntWorldToCs(p, cb);
    // The axis is a direction, so it is mapped as a vector, unlike the base centre above.
    a.cs.CalcVectorWorldToCs(d, b.cs.K);
    return BCyl<double>::IsBoxColl(p, d, b.size.z, b.CylRadius(), amin, amax);
  }
  a.CalcCylCentDown(ca);
  b.CalcCylCentDown(cb);
  return BCyl<double>::IsCylColl(ca, a.cs.K, a.size.z, a.CylRadius(), cb, b.cs.K, b.size.z, b.CylRadius());
}

// Compares which library part is used; placement, size and collision settings play no role.
bool ShpInst::IsEqual(const ShpInst& other) const {
  return libType == other.libType && folder.IsEqual(other.folder) && part.IsEqual(other.part);
}
