// Placing a 3D shape: the piecewise mapping of fixed pieces and stretching gaps, the placements
// by frame, opening, fence length and pivots, nested instances through one shape cache, and the
// fence's pattern groups.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "math/Angles.h"
#include "mesh/Elements.h"
#include "mesh/Material.h"
#include "mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

namespace s3place {

using Ranges = DynamicArray<Range<double>>;

// Nested shapes deeper than this are not placed: only a damaged library nests so far.
constexpr int kMaxNesting = 64;
// The tolerance of the dispatch and the pattern groups: 1e-5 in single precision.
constexpr double kPlaceTol = double(1e-5f);

// The piece of an axis holding v, mapped linearly onto its destination; v unchanged in none.
double MapAxisValue(const Ranges& src, const Ranges& dest, double v) {
  // Only pieces present in both lists can be mapped, so the shorter list sets the limit.
  const int n = std::min(src.count, dest.count);
  // Neighbouring pieces share a bound, and the first one holding the value wins. With a piece 0 to
  // 0.5 mapped onto 0 to 0.25, a value of 0.4 becomes 0.2.
  for (int i = 0; i < n; ++i) {
    const Range<double>& s = src.items[i];
    if (!(s.min <= v && v <= s.max)) continue;
    const Range<double>& d = dest.items[i];
    const double len = s.max - s.min;
    // A piece without length has no slope to follow, so its value goes to the start of the
    // destination.
    return len != 0 ? d.min + (v - s.min) * ((d.max - d.min) / len) : d.min;
  }
  return v;
}

// An axis with fewer than minPieces source pieces keeps its coordinate, which also covers an axis
// whose empty box produced none.
void MapPoint(const Ranges* src, const Ranges* dest, Vec3<double>& p, int minPieces) {
  for (int a = 0; a < 3; ++a)
    if (src[a].count >= minPieces) p[a] = MapAxisValue(src[a], dest[a], p[a]);
}

// The frame with unit axes (a zero axis stays zero), as instance records keep it.
CSys<double> UnitAxes(const CSys<double>& f) {
  CSys<double> u = f;
  u.I = UnitVec(f.I);
  u.J = UnitVec(f.J);
  u.K = UnitVec(f.K);
  return u;
}

CSys<double> Scaled(const CSys<double>& f, const Vec3<double>& size) {
  CSys<double> s = f;
  s.Scale2(size);
  return s;
}

// Mode 0 writes geometry throughout, 1 only a record, 2 the shape's own polygons with nested
// instances as records, and 3 both record and geometry. Turning 2 into 1 for the nested level is
// what leaves them as records.
int InnerMode(int mode) { return mode == 2 ? 1 : mode; }
bool WritesRecord(int mode) { return mode == 1 || mode == 3; }

bool IsWinDoor(int type) { return type == 3 || type == 4; }

// A region of three ranges for the destination pieces of a fence part along X.
void FenceRegion(Ranges& region, double a, double b) {
  // The caller reuses one region for successive fence parts, so the ranges of the previous part
  // must go first.
  region.Reset();
  Range<double> x, unit;
  x.min = std::min(a, b);
  x.max = std::max(a, b);
  unit.max = 1;
  region.Add(x, 3);
  region.Add(unit, 3);
  region.Add(unit, 3);
}

// More repeats than any drawn fence holds: a damaged shape file would copy its pattern that
// often until memory runs out.
constexpr double kMaxFenceRepeats = 65536;

// The repeat count of a fence: the nearest whole number of patterns, 0 where it cannot be told.
int FenceCount(double length, double startLen, double patLen, double endLen) {
  // Written as a negated comparison so that a pattern length that is not a number is refused along
  // with zero and negative ones.
  if (!(patLen > 0)) return 0;
  const double n = (length - startLen - endLen) / patLen;
  if (!std::isfinite(n) || n < 0) return 0;
  // Length 10 with start and end of 1 and a pattern of 3 gives 2.67, rounded to 3 repeats;
  // _TransfFence then shrinks the parts to fit.
  const double c = std::floor(n + 0.5);
  // The limit is tested before the conversion, so a huge value never reaches int. Beyond it the
  // count is 0, not the limit, and the fence is left without repeats.
  return c <= kMaxFenceRepeats ? int(c) : 0;
}

}  // namespace s3place

// ---------------------------------------------------------------- pieces

void Shape3D::CalculateSrcIntervals() {
  // The pieces are computed once and kept: a later change of box, intervals or type has no effect
  // until pieces[0] is emptied. The placements call this before reading pieces.
  if (pieces[0].count > 0) return;
  const int type = int(identifier.type);
  for (int a = 0; a < 3; ++a) {
    pieces[a].Reset();
    pieceFixed[a].Reset();
    double f = box.min[a], e = box.max[a];
    // For these types the pieces must cover at least 0 to 1, even when the geometry fills less of
    // the axis.
    if (type >= 3 && type <= 6) {
      f = std::min(f, 0.0);
      e = std::max(e, 1.0);
    }
    // An empty box gives the axis no pieces, and MapPoint then leaves its coordinates alone.
    if (!(f <= e)) continue;
    // The most pieces possible: each interval fixed, with a gap before, between and after them.
    const int step = 2 * intervals[a].count + 1;
    double last = f;
    for (int k = 0; k < intervals[a].count; ++k) {
      const Range<double>& r = intervals[a].items[k];
      if (r.max < f || r.min > e) continue;
      // Overlapping or unordered intervals of a damaged file are clipped to what is left.
      const double c0 = std::max({r.min, f, last}), c1 = std::min(r.max, e);
      if (!(c1 > c0)) continue;
      Range<double> piece;
      // What lies between the previous fixed piece and this one stretches. An interval 0.2 to 0.4
      // on an axis 0 to 1 gives gap 0 to 0.2, fixed 0.2 to 0.4 and gap 0.4 to 1.
      if (last < c0) {
        piece.min = last;
        piece.max = c0;
        pieces[a].Add(piece, step);
        pieceFixed[a].Add(false, step);
      }
      piece.min = c0;
      piece.max = c1;
      pieces[a].Add(piece, step);
      // pieceFixed runs parallel to pieces, so an entry must be added to both or to neither.
      pieceFixed[a].Add(true, step);
      last = c1;
    }
    if (last < e) {
      Range<double> piece;
      piece.min = last;
      piece.max = e;
      pieces[a].Add(piece, step);
      pieceFixed[a].Add(false, step);
    }
  }
}

// Lays out the source pieces for a new size, in fractions of that size: fixed pieces keep their
// real length and gaps share the rest. The results are appended, so dest has to arrive empty, and
// CalculateSrcIntervals must have run.
void Shape3D::CalculateDestIntervals(DynamicArray<Range<double>>* dest, const Vec3<double>& size,
                                     const DynamicArray<Range<double>>* region) const {
  const bool winDoor = s3place::IsWinDoor(int(identifier.type));
  for (int j = 0; j < 3; ++j) {
    const double s = size[j];
    // The range that has to fill the size is 0 to 1, or -1 to 0 in depth for types 3 and 4. The
    // anchor is the source value that ends up at 0; a region replaces both.
    double lo = 0, hi = 1, anchor = 0;
    if (region && region->count > j) {
      const Range<double>& r = region->items[j];
      lo = std::min(r.min, r.max);
      hi = std::max(r.min, r.max);
      anchor = r.min;
    } else if (winDoor && j == 2) {
      lo = -1;
      hi = 0;
    }
    const DynamicArray<Range<double>>& src = pieces[j];
    double F = 0;
    for (int i = 0; i < src.count; ++i) {
      const Range<double>& p = src.items[i];
      // Only the part of a fixed piece inside the range takes up room in the new size, so overhang
      // is not counted.
      if (pieceFixed[j].items[i] && p.max > lo && hi > p.min) F += std::min(p.max, hi) - std::max(p.min, lo);
    }
    // The share of the new size that fixed pieces need at real length. With dimension 2, F = 0.2
    // and size 4 it is 0.1, so fixed pieces scale by 0.5 and gaps by 0.9 / 0.8 = 1.125.
    const double phi = s != 0 ? dimension[j] * F / s : 0;
    // When the size is too small for the fixed pieces, they shrink together to fill it and the
    // gaps drop to zero length.
    const double phi1 = std::min(1.0, phi);
    // With F = 0 a fixed piece can still lie outside the range; dimension over size keeps its real
    // length.
    const double fixedScale = F != 0 ? phi1 / F : (s != 0 ? dimension[j] / s : 0);
    const double G = (hi - lo) - F;
    const double gapScale = G != 0 ? (1 - phi1) / G : 0;
    // The pieces are first set end to end from 0, and the loop after this one moves them to the
    // anchor.
    double at = 0;
    for (int i = 0; i < src.count; ++i) {
      const Range<double>& p = src.items[i];
      Range<double> d;
      d.min = at;
      d.max = at + (p.max - p.min) * (pieceFixed[j].items[i] ? fixedScale : gapScale);
      dest[j].Add(d, src.count);
      at = d.max;
    }
    for (int i = 0; i < src.count; ++i) {
      const Range<double>& p = src.items[i];
      if (!(p.min <= anchor && anchor <= p.max)) continue;
      const Range<double>& d = dest[j].items[i];
      const double len = p.max - p.min;
      const double v = len != 0 ? d.min + (anchor - p.min) * ((d.max - d.min) / len) : d.min;
      // Subtracting the anchor's mapped position from the whole row puts it at 0, where the
      // frame's origin lies. For a fence end part this ties the pattern's upper limit to the start
      // of the part.
      if (v != 0)
        for (int k = 0; k < dest[j].count; ++k) {
          dest[j].items[k].min -= v;
          dest[j].items[k].max -= v;
        }
      // An anchor on a shared bound lies in two pieces; stopping at the first prevents a second
      // shift.
      break;
    }
  }
}

void Shape3D::TransfPntsSrcDest(const DynamicArray<Range<double>>* src, const DynamicArray<Range<double>>* dest,
                                VectorArray<Vec3<double>, double>& points) {
  // One piece is enough here, whereas the single point overload needs two, so a lone fixed piece
  // moves the points of an array but not a single point.
  for (int k = 0; k < points.count; ++k) s3place::MapPoint(src, dest, points.items[k], 1);
}

void Shape3D::TransfPntsSrcDest(const DynamicArray<Range<double>>* src, const DynamicArray<Range<double>>* dest,
                                Vec3<double>& point) {
  s3place::MapPoint(src, dest, point, 2);
}

// ---------------------------------------------------------------- freezing

void Shape3D::TransfShpInstPivotsCSys(const DynamicArray<Range<double>>* src, const DynamicArray<Range<double>>* dest,
                                      ShpInst& inst, const CSys<double>& frame) {
  // The points are still in the parent's own coordinates, so the piece mapping has to come before
  // the frame.
  TransfPntsSrcDest(src, dest, inst.points);
  frame.CalcPntsCsToWorld(inst.points);
  CSys<double>& cs = inst.cs;
  // Type 8 keeps its size: only its origin follows the pieces, and its axes are turned by a frame
  // without scale.
  if (int(inst.libType) == 8) {
    Vec3<double> o = cs.O;
    TransfPntsSrcDest(src, dest, o);
    frame.CalcPntCsToWorld(cs.O, o);
    const CSys<double> u = s3place::UnitAxes(frame);
    // The axis is both source and result, so a copy is passed in to keep it intact while it is
    // being written.
    for (Vec3<double>* axis : {&cs.I, &cs.J, &cs.K}) u.CalcVectorCsToWorld(*axis, Vec3<double>(*axis));
  } else {
    // Other types stretch with the parent: the origin and the three axis ends are mapped as
    // points, and their differences become the new axes.
    VectorArray<Vec3<double>, double> q;
    q.Add(cs.O, 4);
    q.Add(cs.O + cs.I * inst.size.x, 4);
    q.Add(cs.O + cs.J * inst.size.y, 4);
    q.Add(cs.O + cs.K * inst.size.z, 4);
    TransfPntsSrcDest(src, dest, q);
    frame.CalcPntsCsToWorld(q);
    cs.O = q.items[0];
    cs.I = q.items[1] - q.items[0];
    cs.J = q.items[2] - q.items[0];
    cs.K = q.items[3] - q.items[0];
    // The size must be read from the axes before UnitAxes removes their lengths.
    cs.CalcDim(inst.size);
    cs = s3place::UnitAxes(cs);
  }
  inst.AllocBox();
}

Shape3D* Shape3D::GetInstanceShapeBuffered(const ShpInst& inst) {
  // Nested shapes use the cache of the outermost one, so a shape used at several levels is loaded
  // once. The cache owns the returned shape.
  Container<Shape3D>& cache = instShapesOwner ? *instShapesOwner : instShapes;
  for (int k = 0; k < cache.count; ++k)
    if (cache.items[k] && cache.items[k]->IsEqualPresetPath(inst)) return cache.items[k];
  Shape3D* s = new Shape3D(*elements, inst.libType);
  // The shape is cached whether or not loading succeeded, so a missing file is not tried again for
  // each instance; FreezeCore checks loaded.
  s->LoadFile(root, inst.folder.Text(), inst.part.Text());
  s->instShapesOwner = &cache;
  cache.AddOwned(s, 4);
  return s;
}

Interval1D Shape3D::FreezeShapePolys(Polys& out, const CSys<double>& frame, const DynamicArray<Range<double>>* src,
                                     const DynamicArray<Range<double>>* dest, int innerMode,
                                     const DynamicArray<int>* polyList, const DynamicArray<int>* instList) {
  return FreezeCore(out, frame, src, dest, innerMode, polyList, instList, false);
}

Interval1D Shape3D::FreezeCore(Polys& out, const CSys<double>& frame, const DynamicArray<Range<double>>* src,
                               const DynamicArray<Range<double>>* dest, int innerMode,
                               const DynamicArray<int>* polyList, const DynamicArray<int>* instList,
                               bool evenUnloaded) {
  const int first = out.pols.count;
  {
    // A separate buffer holds the shape in its own coordinates, so the mapping and the frame do
    // not touch geometry already in out.
    Polys tmp(*elements);
    if (polyList) {
      tmp.AddPolysNurbsUV(polys, false, false, false);
      tmp.uvMaps.Unify(polys.uvMaps, 0);
      tmp.AddPolysEqualPntsUV(polys, *polyList);
    } else {
      tmp.AddPolysNurbsUV(polys, true, true, false);
    }
    // The shape's own points follow the pieces, so fixed parts keep their real size.
    for (int i = 0; i < tmp.pnts.pnts.count; ++i) s3place::MapPoint(src, dest, tmp.pnts.pnts.items[i].pos, 1);
    tmp.TransfRightCStoPlatfCS(frame);
    out.AddPolysNurbsUV(tmp, true, true, false);
  }
  const int n = instList ? instList->count : polys.insts.count;
  int depth = 0;
  // The chain through placingUnder includes this shape. At the nesting limit its own polygons stay
  // in out and only its instances are left out.
  for (const Shape3D* s = this; s; s = s->placingUnder) ++depth;
  if (depth >= s3place::kMaxNesting) return Interval1D(first, out.pols.count - first);
  for (int k = 0; k < n; ++k) {
    const int i = instList ? instList->items[k] : k;
    if (i < 0 || i >= polys.insts.count || !polys.insts.items[i]) continue;
    // The mapping below overwrites the instance, so it works on a copy and the stored one stays
    // valid for the next placement.
    ShpInst copy(*polys.insts.items[i]);
    Shape3D* shape = GetInstanceShapeBuffered(copy);
    if (!shape->loaded && !evenUnloaded) continue;
    // A shape that contains itself, directly or through others, would recurse without end. The
    // path is compared as well as the pointer, because the outermost shape is not in the cache and
    // a nested copy of it would be another object.
    bool onChain = false;
    for (const Shape3D* s = this; s && !onChain; s = s->placingUnder)
      onChain = s == shape || s->IsEqualPresetPath(copy);
    if (onChain) continue;
    TransfShpInstPivotsCSys(src, dest, copy, frame);
    // The link is set only while the nested shape is being placed; it is cleared again because the
    // cached shape may be placed next under another parent.
    shape->placingUnder = this;
    shape->_TransfShpInstPolysOut(out, copy, innerMode);
    shape->placingUnder = nullptr;
  }
  return Interval1D(first, out.pols.count - first);
}

void Shape3D::AddInstRecord(Polys& out, const CSys<double>& cs, const Vec3<double>& size,
                            const VectorArray<Vec3<double>, double>* points, const Vec4<double>* corners) const {
  out.insts.AddOwned(new ShpInst(cs, size, points, corners, identifier.type, identifier.subfolder.Text(),
                                 identifier.name.Text()),
                     16);
}

// ---------------------------------------------------------------- placements

Interval1D Shape3D::_TransfShpInstPolysOut(Polys& out, const ShpInst& inst, int mode) {
  switch (int(identifier.type)) {
    case 3:
    case 4:
      return _TransfWinDoor(out, inst.cs, &inst.corners, inst.size, mode, s3place::kPlaceTol);
    case 5:
      return _TransfFence(out, inst.cs, inst.size, mode);
    case 8:
      switch (inst.points.count) {
        case 0:
          return _TransfShape(out, inst.cs, inst.size, mode);
        case 1:
          return _TransfElement1P(out, inst.points.items[0], inst.cs, mode);
        case 2:
          return _TransfElement2P(out, inst.points.items[0], inst.points.items[1], inst.cs, mode);
        // Type 8 has rules for zero, one or two points; more of them place nothing and give an
        // empty interval.
        default:
          return Interval1D(out.pols.count, 0);
      }
    default:
      return _TransfShape(out, inst.cs, inst.size, mode);
  }
}

Interval1D Shape3D::PlaceFramed(Polys& out, const CSys<double>& frame, const Vec3<double>& size, int mode,
                                const Vec4<double>* corners) {
  if (s3place::WritesRecord(mode)) AddInstRecord(out, frame, size, nullptr, corners);
  // A record needs no geometry, so mode 1 ends before the pieces are computed.
  if (mode == 1) return Interval1D(out.pols.count, 0);
  CalculateSrcIntervals();
  DynamicArray<Range<double>> dest[3];
  CalculateDestIntervals(dest, size, nullptr);
  // The destination pieces are fractions of the size, so the frame's axes must carry that size.
  return FreezeShapePolys(out, s3place::Scaled(frame, size), pieces, dest, s3place::InnerMode(mode), nullptr,
                          nullptr);
}

Interval1D Shape3D::_TransfShape(Polys& out, const CSys<double>& frame, const Vec3<double>& size, int mode) {
  return PlaceFramed(out, frame, size, mode, nullptr);
}

Interval1D Shape3D::_TransfWinDoor(Polys& out, const CSys<double>& frame, const Vec4<double>* corners,
                                   const Vec3<double>& size, int mode, double tolerance) {
  // Taken before placing, so that the corner adjustment moves only points added by this placement.
  const int firstPoint = out.pnts.Count();
  const Interval1D r = PlaceFramed(out, frame, size, mode, corners);
  AdjustCorners(out, firstPoint, frame, corners, size, tolerance);
  return r;
}

void Shape3D::AdjustCorners(Polys& out, int firstPoint, const CSys<double>& frame, const Vec4<double>* corners,
                            const Vec3<double>& size, double tolerance) {
  if (!corners) return;
  const CSys<double> S = s3place::Scaled(frame, size);
  const double values[4] = {corners->x, corners->y, corners->z, corners->w};
  const Vec3<double>& O = frame.O;
  // Corner k is paired with the direction pointing out of the opening there: at O against J, then
  // along I, along J and against I.
  const Vec3<double> at[4] = {O, O + S.I, O + S.I + S.J, O + S.J};
  const Vec3<double> side[4] = {-frame.J, frame.I, frame.J, -frame.I};
  for (int k = 0; k < 4; ++k) {
    const double c = values[k];
    // A zero angle leaves this side as it is.
    if (c == 0) continue;
    const Vec3<double>& C = at[k];
    const Vec3<double>& D = side[k];
    CSys<double> turn;
    turn.SetIJ(frame.K, D);
    Vec3<double> R = frame.K;
    // The turn amounts to half the corner angle, starting from K towards D. For a right angle R
    // lies 45 degrees between them and is the normal of the mitre plane through C.
    turn.RotateVectorACW(R, (c - kPi) * 0.5 + kHalfPi);
    const double DD = D.Dot(D), DR = D.Dot(R);
    // D then runs parallel to the mitre plane, and no shift along it could reach the plane.
    if (DR == 0) continue;
    for (int i = std::max(0, firstPoint); i < out.pnts.pnts.count; ++i) {
      Vec3<double>& p = out.pnts.pnts.items[i].pos;
      const double h = DD != 0 ? (C - p).Dot(D) / DD : -DBL_MAX;
      // The shift along D that puts the point on the plane. At a right angle, with unit axes, a
      // point level with the side and 0.2 behind it gets t = 0.2.
      const double t = (C - p).Dot(R) / DR;
      // Points at or beyond the side or the plane are moved onto the plane; those further inside
      // stay. Later corners see the positions already moved.
      if (h < tolerance || t < tolerance) p += D * t;
    }
  }
  // The points have moved since they were added, so the boxes have to follow.
  out.RefreshBB();
}

Interval1D Shape3D::_TransfElement1P(Polys& out, const Vec3<double>& point, const CSys<double>& frame, int mode) {
  // This placement takes the shape's own dimension; the instance's size plays no part.
  CSys<double> pf = s3place::Scaled(frame, dimension);
  pf.O = point;
  if (pivots.count > 0) {
    const Vec3<double>& b = pivots.items[0];
    // The pivot is a fraction of the size, so it is multiplied by the scaled axes: a pivot at 0.5
    // with dimension 2 puts the origin 1 before the point. Without pivots the origin itself lies
    // on the point.
    pf.O -= pf.I * b.x + pf.J * b.y + pf.K * b.z;
  }
  if (s3place::WritesRecord(mode)) {
    VectorArray<Vec3<double>, double> pts;
    pts.Add(point, 1);
    AddInstRecord(out, s3place::UnitAxes(pf), dimension, &pts, nullptr);
  }
  if (mode == 1) return Interval1D(out.pols.count, 0);
  CalculateSrcIntervals();
  DynamicArray<Range<double>> dest[3];
  CalculateDestIntervals(dest, dimension, nullptr);
  return FreezeShapePolys(out, pf, pieces, dest, s3place::InnerMode(mode), nullptr, nullptr);
}

// Finds the X and Y size at which the two pivots are as far apart as the two points. With any
// other number of pivots the result keeps the caller's value.
void Shape3D::CalculateDestDim2Pivots(Vec3<double>& out, const Vec3<double>& point1, const Vec3<double>& point2) {
  if (pivots.count != 2) return;
  CalculateSrcIntervals();
  const Vec3<double>& b0 = pivots.items[0];
  const Vec3<double>& b1 = pivots.items[1];
  const double L = (point1 - point2).Length();
  const Vec3<double> v(std::fabs(b0.x - b1.x), std::fabs(b0.y - b1.y), std::fabs(b0.z - b1.z));
  const double l = (b0 - b1).Length();
  for (int j = 0; j < 2; ++j) {
    // Pivots level on this axis say nothing about its size, so it keeps the shape's dimension.
    if (v[j] < 1e-10) {
      out[j] = dimension[j];
      continue;
    }
    // The distance is divided between the axes in proportion to the pivots' own offset.
    const double r = L * v[j] / l;
    const double a = std::min(b0[j], b1[j]), b = std::max(b0[j], b1[j]);
    double fixedIn = 0, fixedOut = 0, gapIn = 0, gapOut = 0;
    for (int i = 0; i < pieces[j].count; ++i) {
      if (pieceFixed[j].items[i])
        pieces[j].items[i].CalculatePivotsIntervals(fixedIn, fixedOut, a, b);
      else
        pieces[j].items[i].CalculatePivotsIntervals(gapIn, gapOut, a, b);
    }
    // What is left between the pivots for gaps once the fixed pieces there have their real length.
    const double C = r - fixedIn * dimension[j];
    // Gaps outside the pivots stretch at the same rate as those between. With pivots 0.8 apart, no
    // fixed pieces and r = 4, this gives 4 + 0.2 / 0.8 * 4 = 5, and 0.8 * 5 is 4 again.
    out[j] = fixedIn * dimension[j] + fixedOut * dimension[j] + C + (gapIn != 0 ? gapOut / gapIn * C : 0);
  }
  out.z = dimension.z;
}

Interval1D Shape3D::_TransfElement2P(Polys& out, const Vec3<double>& point1, const Vec3<double>& point2,
                                     const CSys<double>& frame, int mode) {
  const int first = out.pols.count;
  if (pivots.count != 2) return Interval1D(first, 0);
  CalculateSrcIntervals();
  Vec3<double> s2 = dimension;
  CalculateDestDim2Pivots(s2, point1, point2);
  DynamicArray<Range<double>> dest[3];
  CalculateDestIntervals(dest, s2, nullptr);
  VectorArray<Vec3<double>, double> q;
  q.AddArray(pivots);
  // At the new size the pivots no longer sit at their stored fractions, so the angle and the
  // origin below use the mapped ones.
  TransfPntsSrcDest(pieces, dest, q);
  const CSys<double> identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  double alpha = identity.AngleAcwVectorWorld(q.items[1] - q.items[0]);
  // A direction without a part in the plane answers -1: such pivots do not turn the element.
  if (alpha < 0) alpha = 0;
  CSys<double> pf;
  pf.K = UnitVec(frame.K);
  pf.I = UnitVec(point2 - point1);
  // Either way J keeps the handedness of the given frame, so the element is not mirrored.
  pf.J = frame.IsRight() ? UnitVec(Vec3<double>::CrossRight(pf.K, pf.I)) : UnitVec(Vec3<double>::CrossRight(pf.I, pf.K));
  pf.O = point1;
  pf._RotateCSys(-alpha);
  pf.Scale2(s2);
  // The origin moves back so that the first mapped pivot lands on point1.
  pf.O -= pf.I * q.items[0].x + pf.J * q.items[0].y + pf.K * q.items[0].z;
  if (s3place::WritesRecord(mode)) {
    VectorArray<Vec3<double>, double> pts;
    pts.Add(point1, 2);
    pts.Add(point2, 2);
    AddInstRecord(out, s3place::UnitAxes(pf), s2, &pts, nullptr);
  }
  if (mode == 1) return Interval1D(first, 0);
  // Nested shapes that failed to load are visited here too, so their records can still be written
  // in modes that keep them.
  FreezeCore(out, pf, pieces, dest, s3place::InnerMode(mode), nullptr, nullptr, true);
  return Interval1D(first, out.pols.count - first);
}

void Shape3D::RemapToOwnMats(Polys& out, Interval1D range) const {
  Container<CMaterial> mats;
  // Null entries are kept as null, so positions in the list stay the same as in elements.
  if (const Elements* from = elements)
    for (int k = 0; k < from->mats.count; ++k)
      mats.AddOwned(from->mats.items[k] ? from->mats.items[k]->Clone() : nullptr, from->mats.count);
  out.RemapMat(range, mats);
}

Interval1D Shape3D::_TransfFence(Polys& out, const CSys<double>& frame, const Vec3<double>& size, int mode) {
  const int first = out.pols.count;
  if (s3place::WritesRecord(mode)) AddInstRecord(out, frame, size, nullptr, nullptr);
  if (mode == 1) return Interval1D(first, 0);
  const int inner = s3place::InnerMode(mode);
  const CSys<double> S = s3place::Scaled(frame, size);
  CalculateSrcIntervals();
  // The groups must be filled before the first FreezeShapePolys call, which takes its polygons and
  // instances from them.
  SortPatternGroups(s3place::kPlaceTol);
  {
    DynamicArray<Range<double>> dest[3];
    CalculateDestIntervals(dest, size, nullptr);
    // Parts crossing a pattern limit are placed once over the full length, without a region.
    FreezeShapePolys(out, S, pieces, dest, inner, &patternGroups[GROUP_SPAN_POLS], &patternGroups[GROUP_SPAN_INSTS]);
  }
  const double lo = patternRange.x, hi = patternRange.y, d = dimension.x;
  const double startLen = d * lo, patLen = (hi - lo) * d, endLen = (1 - hi) * d, L = size.x;
  const int count = s3place::FenceCount(L, startLen, patLen, endLen);
  const double denom = patLen * count + startLen + endLen;
  // The rounded count rarely fits exactly, so start, pattern and end share one correction. For
  // length 10 with 1 + 3 * 3 + 1 = 11 it is 10 / 11, giving 0.909, 2.727 and 0.909, which add up
  // to 10.
  const double o = denom != 0 ? L / denom : 1;
  const double start = startLen * o, end = endLen * o, pat = count > 0 ? patLen * o : 0;
  DynamicArray<Range<double>> region;
  // One part of the fence: its length along I from the origin offset, its region of unit X.
  auto part = [&](double length, double offset, double a, double b, int polsGroup) {
    CSys<double> f = S;
    // Y and Z keep the fence's scale; only the X axis takes the length of this part.
    f.I = frame.I * length;
    f.O = frame.O + frame.I * offset;
    s3place::FenceRegion(region, a, b);
    DynamicArray<Range<double>> dest[3];
    // The part's own length is the X size here, so fixed pieces inside it keep their real length
    // up to the shared fit.
    CalculateDestIntervals(dest, Vec3<double>(length, size.y, size.z), &region);
    // The instance group is expected directly after its polygon group, hence the + 1.
    FreezeShapePolys(out, f, pieces, dest, inner, &patternGroups[polsGroup], &patternGroups[polsGroup + 1]);
  };
  if (start != 0) part(start, 0, 0, lo, GROUP_START_POLS);
  if (end != 0) part(end, count * pat + start, hi, 1, GROUP_END_POLS);
  // Repeats follow the start part without gaps; with a count of 0 only the start, the end and the
  // spanning parts are placed.
  for (int r = 0; r < count; ++r) part(pat, r * pat + start, lo, hi, GROUP_PATTERN_POLS);
  return Interval1D(first, out.pols.count - first);
}

// ---------------------------------------------------------------- fence groups and outlines

void Shape3D::SortPatternGroups(double tolerance) {
  // Sorted once: a later change of patternRange or polygons is ignored until patternsSorted is
  // cleared.
  if (patternsSorted) return;
  for (auto& g : patternGroups) g.Reset();
  const double lo = patternRange.x, hi = patternRange.y;
  // The pattern is tested first, so a part touching a limit within tolerance still repeats. With
  // limits 0.25 and 0.75, 0.3 to 0.7 is pattern, 0 to 0.2 start, and 0.2 to 0.5 crosses a limit
  // and spans.
  auto groupOf = [&](double f, double F) {
    if (f > lo - tolerance && F < hi + tolerance) return int(GROUP_PATTERN_POLS);
    if (F < lo + tolerance) return int(GROUP_START_POLS);
    if (f > hi - tolerance) return int(GROUP_END_POLS);
    return int(GROUP_SPAN_POLS);
  };
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  DynamicArray<int> all;
  for (int i = 0; i < polys.pols.count; ++i)
    if (polys.pols.items[i]) all.Add(i, polys.pols.count);
  Container<DynamicArray<int>> islands;
  // Connected polygons are sorted as one body by their joint X extent; sorted singly, a body could
  // be torn between groups that stretch differently.
  polys.CalculateConnectedGroups(islands, all);
  for (int g = 0; g < islands.count; ++g) {
    const DynamicArray<int>& island = *islands.items[g];
    double f = DBL_MAX, F = -DBL_MAX;
    for (int k = 0; k < island.count; ++k) {
      const Pol& p = *polys.pols.items[island.items[k]];
      f = std::min(f, p.box.min.x);
      F = std::max(F, p.box.max.x);
    }
    DynamicArray<int32_t>& to = patternGroups[groupOf(f, F)];
    for (int k = 0; k < island.count; ++k) to.Add(island.items[k], island.count);
  }
  // These live outside the loop because an instance with points but neither one nor two pivots
  // takes the extent of the instance before it.
  double f = 0, F = 0;
  bool first = true;
  for (int i = 0; i < polys.insts.count; ++i) {
    const ShpInst* inst = polys.insts.items[i];
    if (!inst) continue;
    VectorArray<Vec3<double>, double> piv;
    if (inst->points.count > 0) inst->CalcPivots(piv);
    if (piv.count == 2) {
      f = std::min(piv.items[0].x, piv.items[1].x);
      F = std::max(piv.items[0].x, piv.items[1].x);
    } else if (piv.count == 1) {
      f = F = piv.items[0].x;
    } else if (inst->points.count == 0 || first) {
      // The first instance without one or two pivots has no earlier extent: it takes its box's.
      f = inst->box.min.x;
      F = inst->box.max.x;
    }
    first = false;
    patternGroups[groupOf(f, F) + 1].Add(i, polys.insts.count);
  }
  patternsSorted = true;
}

void Shape3D::CalculatePolyLineInt(VectorArray<Vec3<double>, double>& out, const Vec3<double>& size) {
  // The mapping below runs over the whole array, so points already in out would be moved too. The
  // result is in fractions of size, before any frame.
  out.AddArray(outline);
  CalculateSrcIntervals();
  DynamicArray<Range<double>> dest[3];
  CalculateDestIntervals(dest, size, nullptr);
  TransfPntsSrcDest(pieces, dest, out);
}
