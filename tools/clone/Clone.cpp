/*
 * Computes where copies of a source go and writes them to the element store. The placing methods
 * share one pattern: check the count and mode, ask SourceShape whether the source is a library
 * shape or the store's own geometry, build an offset or a frame for each copy, and pass it to
 * _CloneLibObj or CloneSceneObj. The gap methods do the same spacing arithmetic without writing
 * anything, so they must stay in step with CloneVector and Array. Spraying over a surface also
 * relies on triangles and running areas that UpdateCloneSurf caches between calls.
 */
#include "tools/clone/Clone.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/BRand.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "geometry/surfaces/Surf.h"
#include "math/Angles.h"
#include "math/BRay.h"
#include "math/PAxis.h"
#include "math/RandomSeam.h"
#include "mesh/Elements.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "tools/library/Shape3D.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"
#include "view/WrapPick.h"

namespace clone_ops {

// The shared gate for spacing modes; callers return before writing anything when it fails.
bool IsStepMode(int mode) { return mode == 0 || mode == 1; }

// The first and second handle's positions; false when either handle is empty.
bool HandlePair(const SObject<Hnd>& a, const SObject<Hnd>& b, Vec3<double>& pa, Vec3<double>& pb) {
  if (!a.object || !b.object) return false;
  pa = a.object->pos;
  pb = b.object->pos;
  return true;
}

// Depth is the Y dimension and width the X dimension; depthWise picks the one that lies along the
// copy direction.
double Extent(const Vec3<double>& dims, bool depthWise) { return depthWise ? dims.y : dims.x; }

// A frame with cs's axes and the origin o.
CSys<double> FrameAt(const CSys<double>& cs, const Vec3<double>& o) {
  CSys<double> f = cs;
  f.O = o;
  return f;
}

// Scales only the axes, so a copy grows or shrinks about the frame's origin.
void ScaleAxes(CSys<double>& f, double sx, double sy, double sz) {
  f.I = f.I * sx;
  f.J = f.J * sy;
  f.K = f.K * sz;
}

// The unit vector of v, or zero when v has no length.
Vec3<double> UnitOrZero(const Vec3<double>& v) {
  const double l = v.Length();
  return l > 0 ? v / l : Vec3<double>();
}

}  // namespace clone_ops

using clone_ops::Extent;
using clone_ops::FrameAt;
using clone_ops::HandlePair;
using clone_ops::IsStepMode;
using clone_ops::ScaleAxes;
using clone_ops::UnitOrZero;

Clone::Clone(Elements& s) : GObj(s) {}
Clone::~Clone() {}

// Clears the pick and the area mode along with the triangles; otherwise UpdateCloneSurf could take
// the emptied cache for a current one.
void Clone::ResetGeom() {
  GObj::ResetGeom();
  surfPick.ResetObj();
  areaMode = -1;
  triangles.count = 0;
  cumulAreas.count = 0;
}

// Callers must read fromLibrary as well as the pointer: null with true means a library type is
// chosen but has no shape to give, null with false means the scene is the source.
Shape* Clone::SourceShape(bool& fromLibrary) {
  fromLibrary = library && library->cur && library->cur->libType != -1;
  if (!fromLibrary) return nullptr;
  int index = -1;
  OldLibFile* f = library->ShapeM(index);
  return f ? f->ShapeM() : nullptr;
}

Vec3<double> Clone::GetObjDimensions(const CSys<double>& cs) {
  bool fromLibrary = false;
  if (Shape* shape = SourceShape(fromLibrary)) return shape->dimension;
  // A chosen library without a shape gives zero size rather than falling back to the scene's box.
  if (fromLibrary || store->inPnts.count == 0) return Vec3<double>();
  BBox<double> box = store->CalcPntsBoxCS(cs);
  return box.max - box.min;
}

// Refs gathers the positions of the store's points and elements; they are moved there and written
// out as one copy.
void Clone::CloneSceneObj(double dx, double dy, double dz) {
  Refs refs(*store, store->inPnts, store->inElems);
  const Vec3<double> d(dx, dy, dz);
  for (int k = 0; k < refs.positions.count; ++k) refs.positions.items[k] += d;
  refs.Write();
}

// Each point is expressed in src and read back in dst, so any turn or scale in dst's axes carries
// over to the copy. A point at local (1, 0, 0) lands one dst X axis away from dst's origin.
void Clone::CloneSceneObj(const CSys<double>& dst, const CSys<double>& src) {
  Refs refs(*store, store->inPnts, store->inElems);
  for (int k = 0; k < refs.positions.count; ++k) {
    Vec3<double> local;
    src.CalcPntWorldToCs(local, refs.positions.items[k]);
    dst.CalcPntCsToWorld(refs.positions.items[k], local);
  }
  refs.Write();
}

void Clone::_CloneLibObj(const CSys<double>& cs, bool turned, const Vec2<double>& pivot) {
  bool fromLibrary = false;
  Shape* shape = SourceShape(fromLibrary);
  if (!shape) return;
  CSys<double> f = cs;
  if (turned) {
    // The origin moves one depth along X, measured in world units through the unit vector, before
    // the axes are swapped so that the shape's width runs along cs's Y.
    f.O = cs.O + UnitOrZero(cs.I) * shape->dimension.y;
    f.I = cs.J;
    f.J = UnitOrZero(CrossVec(cs.J, cs.K));
  }
  // The stored size goes into the axes, so shape coordinates count as fractions of it: with a
  // width of 4, a local x of 0.5 lands 2 units along X.
  ScaleAxes(f, shape->dimension.x, shape->dimension.y, shape->dimension.z);
  // The shift is applied to the points before the scaled frame, so the pivot is in the same
  // fractions: 0.5 moves the shape back by half its width.
  const Vec3<double> shift(-pivot.x, -pivot.y, 0);
  const int kind = shape->getShapeID();
  if (kind == 0 || kind == 1) {
    Curs* src = shape->CursMP();
    if (!src || src->curves.count == 0) return;
    // The shift and transform work on a copy, since the library's shape is used again for the next
    // placement.
    Curs copy(*src);
    copy.TranfsAddCursPoints(shift);
    copy.TransfPointsCsToWorld(f);
    store->WriteCurs(copy.curves, *copy.points, nullptr);
  } else if (kind == 2) {
    Polys* src = shape->PolysMP();
    if (!src || (src->pols.count == 0 && src->surfs.count == 0)) return;
    Polys copy(*store);
    copy.AddPolysNurbsUV(*src, true, true, false);
    for (int k = 0; k < copy.pnts.pnts.count; ++k) copy.pnts.pnts.items[k].pos += shift;
    copy.TransfRightCStoPlatfCS(f);
    store->WritePolys(copy.pols, copy.uvMaps, nullptr);
  }
}

void Clone::CloneVector(const SObject<Hnd>& first, const SObject<Hnd>& second, bool depthWise, int count, int mode,
                        const Vec2<double>& pivot, const CSys<double>& cs) {
  Vec3<double> a, b;
  if (count < 1 || !HandlePair(first, second, a, b) || !IsStepMode(mode) || !store->FitsCopies(count)) return;
  const Vec3<double> d = b - a;
  Vec3<double> step = d;
  if (mode == 1) {
    const double l = d.Length();
    const double e = Extent(GetObjDimensions(cs), depthWise);
    // Fits the copies between the handles with the last one ending at the second: length 10,
    // extent 2 and 5 copies give a step of (10 - 2) / 4 = 2, so they start at 0, 2, 4, 6 and 8. A
    // single copy gets a zero step, which avoids dividing by zero.
    step = count > 1 ? UnitOrZero(d) * ((l - e) / double(count - 1)) : Vec3<double>();
  }
  bool fromLibrary = false;
  SourceShape(fromLibrary);
  for (int j = 0; j < count; ++j) {
    const Vec3<double> off = step * double(j);
    // Library copies start at the first handle, while scene copies are offsets from where the
    // source already lies.
    if (fromLibrary)
      _CloneLibObj(FrameAt(cs, a + off), depthWise, pivot);
    else
      CloneSceneObj(off.x, off.y, off.z);
  }
}

// Free space between neighbouring copies. In mode 1 with length 18, extent 2 and 5 copies it is
// (18 - 10) / 4 = 2. One copy is treated like mode 0, so the divisor is never zero there.
bool Clone::GetVectorGap(double& gap, const SObject<Hnd>& first, const SObject<Hnd>& second, bool depthWise,
                         int count, int mode, const CSys<double>& cs) {
  Vec3<double> a, b;
  if (!HandlePair(first, second, a, b) || !IsStepMode(mode)) return false;
  const double l = (b - a).Length();
  const double e = Extent(GetObjDimensions(cs), depthWise);
  if (mode == 0 || count == 1)
    gap = l - e;
  else
    gap = (l - count * e) / double(count - 1);
  return true;
}

// The reverse of GetVectorGap: gives the vector from the first handle to the second that produces
// the wanted gap. In mode 1 a gap of 2, 5 copies and extent 2 give 4 * 2 + 5 * 2 = 18. Handles at
// the same point have no direction, so the result is then zero.
bool Clone::SetVectorGap(Vec3<double>& out, const SObject<Hnd>& first, const SObject<Hnd>& second, bool depthWise,
                         double gap, int count, int mode, const CSys<double>& cs) {
  Vec3<double> a, b;
  if (!HandlePair(first, second, a, b) || !IsStepMode(mode)) return false;
  const Vec3<double> u = UnitOrZero(b - a);
  const double e = Extent(GetObjDimensions(cs), depthWise);
  out = mode == 1 ? u * ((count - 1) * gap + count * e) : u * (e + gap);
  return true;
}

void Clone::Array(const Vec3<double>& size, const Vec2<double>& drift, int countX, int countY, int countZ, int mode,
                  const CSys<double>& cs) {
  if (countX < 1 || countY < 1 || countZ < 1 || !IsStepMode(mode)) return;
  // The product is formed in double, so large counts cannot overflow an int before the limit is
  // checked.
  if (!store->FitsCopies(double(countX) * countY * countZ)) return;
  Vec3<double> step = size;
  if (mode == 1) {
    const Vec3<double> e = GetObjDimensions(cs);
    // As in CloneVector, the source's own size comes off first so that the last copy ends at the
    // given size; an axis with one copy is not divided.
    step = size - e;
    if (countX > 1) step.x /= countX - 1;
    if (countY > 1) step.y /= countY - 1;
    if (countZ > 1) step.z /= countZ - 1;
  }
  bool fromLibrary = false;
  SourceShape(fromLibrary);
  for (int i = 0; i < countX; ++i)
    for (int j = 0; j < countY; ++j)
      for (int k = 0; k < countZ; ++k) {
        Vec3<double> local(i * step.x, j * step.y, k * step.z);
        // Drift skews the grid in fractions of a step: with drift.x 0.5, row j = 1 moves half an X
        // step and row j = 2 a whole one. Likewise drift.y moves the columns along Y.
        if (drift.x != 0) local.x += drift.x * j * step.x;
        if (drift.y != 0) local.y += drift.y * i * step.y;
        Vec3<double> v;
        // Converted as a vector, without the frame's origin: a scene copy needs a pure offset, and
        // the library branch adds cs.O itself.
        cs.CalcVectorCsToWorld(v, local);
        // The library shape is placed in every cell, but the scene source already fills cell (0,
        // 0, 0), so that one is skipped.
        if (fromLibrary)
          _CloneLibObj(FrameAt(cs, cs.O + v), false, Vec2<double>());
        else if (i != 0 || j != 0 || k != 0)
          CloneSceneObj(v.x, v.y, v.z);
      }
}

// Works out the gap per axis. In mode 1, size 18, extent 2 and 5 copies give (18 - 10) / 4 = 2; an
// axis with one copy keeps size minus extent.
bool Clone::GetArrayGap(Vec3<double>& gap, const Vec3<double>& size, int countX, int countY, int countZ, int mode,
                        const CSys<double>& cs) {
  if (!IsStepMode(mode)) return false;
  const Vec3<double> e = GetObjDimensions(cs);
  gap = size - e;
  if (mode == 1) {
    const int n[3] = {countX, countY, countZ};
    for (int a = 0; a < 3; ++a) {
      gap[a] = size[a] - n[a] * e[a];
      if (n[a] > 1) gap[a] /= n[a] - 1;
    }
  }
  return true;
}

// Turns gaps back into sizes. In mode 1, 5 copies of extent 2 with gap 2 need 4 * 2 + 5 * 2 = 18;
// with one copy the gap drops out and the size is the extent alone.
bool Clone::SetArrayGap(Vec3<double>& size, const Vec3<double>& gap, int countX, int countY, int countZ, int mode,
                        const CSys<double>& cs) {
  if (!IsStepMode(mode)) return false;
  const Vec3<double> e = GetObjDimensions(cs);
  size = e + gap;
  if (mode == 1) {
    const int n[3] = {countX, countY, countZ};
    for (int a = 0; a < 3; ++a) size[a] = (n[a] - 1) * gap[a] + n[a] * e[a];
  }
  return true;
}

void Clone::UpdateCloneSurf(int area, GObj& host, const Ucs& ucs) {
  // Without a polygon pick the method returns early and the triangles of the last pick stay in
  // place.
  if (!ucs.pick.object || !ucs.pick.object->pick.object || !ucs.pick.object->pick.object->IsPolPick()) return;
  const GeomPick<double>& pick = *ucs.pick.object->pick.object;
  // The same item in the same area mode keeps the cache, so repeated sprays don't triangulate
  // again.
  if (surfPick.object && surfPick.object->IsEqualItem(pick) && areaMode == area) return;
  triangles.count = 0;
  cumulAreas.count = 0;
  areaMode = area;
  surfPick.ResetObj();
  surfPick.object = pick.Clone();
  if (!ucs.pick.object->IsValidSnap()) return;
  const int p = pick.ItemI();
  // Area 0 chooses no polygon, so its triangle list stays empty; the disc needs none.
  DynamicArray<int> chosen;
  if (area == 2)
    host.polys.CalculateConnected_slow(chosen, nullptr, p);
  else if (area == 1 && p < host.polys.pols.count)
    chosen.Add(p, 1);
  for (int c = 0; c < chosen.count; ++c) {
    const int i = chosen.items[c];
    if (i < 0 || i >= host.polys.pols.count || !host.polys.pols.items[i]) continue;
    Pol& pol = *host.polys.pols.items[i];
    // The polygon's 2D data is allocated on demand before it is split into triangles.
    if (!pol.pol2d.object) pol.Alloc2d();
    pol.CalcTriple(&triangles, nullptr);
  }
  double total = 0;
  for (int k = 0; k < triangles.count; ++k) {
    // Stores running totals, one per triangle: areas 3, 1 and 4 become 3, 4 and 8. The last entry
    // is therefore the whole area, which Spray uses for its density.
    total += AreaTriangle(host.polys.pnts, triangles.items[k]);
    cumulAreas.Add(total, triangles.count);
  }
}

void Clone::Spray(const Vec3<double>& centre, double radius, bool byDensity, int count, bool randomRotation,
                  bool randomScale, double minScale, double maxScale, int area, GObj& host, const Ucs& ucs) {
  // Must come first, because both the density count and the choice of triangles read the cache it
  // fills.
  UpdateCloneSurf(area, host, ucs);
  if (byDensity) {
    double a = 0;
    if (area == 0)
      a = kPi * radius * radius;
    else if (cumulAreas.count > 0)
      a = cumulAreas.items[cumulAreas.count - 1];
    // With density, count means copies per unit of area: 3 on a disc of radius 2 gives 3 * 12.57,
    // cut down to 37.
    const double n = std::trunc(double(count) * a);
    // A count that is not a number or beyond an int places nothing.
    if (!std::isfinite(n) || n > double(std::numeric_limits<int>::max()) || n < 0) return;
    count = int(n);
  }
  bool fromLibrary = false;
  const Shape* shape = SourceShape(fromLibrary);
  if (fromLibrary && !shape) return;
  CSys<double> source = ucs.cs;
  if (!fromLibrary && store->inPnts.count > 0) {
    BBox<double> box = store->CalcPntsBoxCS(ucs.cs);
    // The scene source is taken from the middle of its box's base in the work plane's frame, so
    // that point lands on each sprayed position.
    ucs.cs.CalcPntCsToWorld(source.O, (box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z);
  }
  if (count < 1 || !store->FitsCopies(count)) return;
  for (int n = 0; n < count; ++n) {
    CSys<double> f = ucs.cs;
    if (area == 0) {
      Vec3<double> r;
      BRand<double>::RandCirclePnt(r, radius);
      f.O = centre + ucs.cs.I * r.x + ucs.cs.J * r.y;
    } else if (area == 1 || area == 2) {
      // The index is drawn from the running areas. One outside the triangle list skips this copy,
      // and no other is placed instead.
      const int t = BRand<double>::RandTriIndex(cumulAreas);
      if (t < 0 || t >= triangles.count) continue;
      const Vec3<int>& ids = triangles.items[t];
      Vec3<double> at;
      BRand<double>::RandTrianglePnt(at, host.polys.pnts, ids);
      // The frame comes from the triangle's three corners, so the copy follows the surface; the
      // origin is then moved to the random point.
      f.AllocPol(host.polys.pnts.Pos(ids.x), host.polys.pnts.Pos(ids.y), host.polys.pnts.Pos(ids.z));
      f.O = at;
    } else {
      continue;
    }
    if (randomRotation) f._RotateCSys(-kTwoPi * RandomFraction());
    if (randomScale) {
      // One factor for all three axes keeps the proportions: between 0.5 and 1.5, a random 0.25
      // gives 0.75.
      const double s = minScale + RandomUnit() * (maxScale - minScale);
      ScaleAxes(f, s, s, s);
    }
    if (fromLibrary)
      _CloneLibObj(f, false, Vec2<double>());
    else
      CloneSceneObj(f, source);
  }
}

void Clone::RadialClone(double radius, double angle, double height, bool grow, double endRadius, double endScale,
                        int count, int mode, const Vec2<double>& pivot, const CSys<double>& cs) {
  if (angle == 0 || count < 1 || !IsStepMode(mode) || !store->FitsCopies(count)) return;
  // In mode 0 the angle is the step itself; in mode 1 it is the whole sweep, so 4 copies over a
  // half turn step by an eighth of a turn.
  const double step = mode == 0 ? angle : angle / count;
  bool fromLibrary = false;
  const Shape* shape = SourceShape(fromLibrary);
  if (fromLibrary ? !shape : store->inPnts.count == 0) return;
  CSys<double> source = cs;
  // The scene source is taken to stand at the given radius on the X axis, and each copy is carried
  // from that frame to its own.
  cs.CalcPntCsToWorld(source.O, radius, 0, 0);
  // Growth is linear and reaches the end values at j = count: radius 10 to 20 over 5 steps adds 2
  // each time, and the scale runs from 1 to endScale in the same way.
  const double dr = (endRadius - radius) / count, ds = (endScale - 1) / count;
  // Position j = 0 is where the scene source already stands, so only a library shape is written
  // there.
  for (int j = fromLibrary ? 0 : 1; j <= count; ++j) {
    CSys<double> f = cs;
    // Each frame starts afresh from cs and turns by the full j * step, so rounding does not build
    // up from copy to copy.
    f._RotateCSys(j * step);
    const Vec3<double> x = f.I;
    if (grow) {
      f.O += x * (radius + j * dr);
      const double s = 1 + j * ds;
      ScaleAxes(f, s, s, s);
    } else {
      f.O += x * radius;
    }
    // The rise uses cs's own K, so the growing scale does not stretch it; the full height is
    // reached at j = count.
    if (height != 0) f.O += cs.K * (j * height / count);
    if (fromLibrary)
      _CloneLibObj(f, false, pivot);
    else
      CloneSceneObj(f, source);
  }
}

namespace clone_ops {

// The axes of the view: the view's frame for a principal view, else the world's.
CSys<double> ViewAxes(const Viewport& vp) {
  const e_PAxis ax = vp.PAxis();
  CSys<double> f;
  if (ax >= 0 && ax < 6) {
    f = vp.CSysC();
  } else {
    // A frame left at zero would fold every point onto the origin.
    f.I = Vec3<double>(1, 0, 0);
    f.J = Vec3<double>(0, 1, 0);
    f.K = Vec3<double>(0, 0, 1);
  }
  // Only the directions are wanted; callers set their own origin.
  f.O = Vec3<double>();
  return f;
}

double RailLength(const Cur& rail) {
  double l = 0;
  const Container<BaseSegment<double>>& segs = rail.Seg();
  for (int i = 0; i < segs.count; ++i) l += segs.items[i]->CalcLength();
  return l;
}

// The point and tangent at arc length len along the rail.
void RailAt(const Cur& rail, double len, Vec3<double>& p, Vec3<double>& tan) {
  int i = 0;
  double t = 0;
  // Finds the segment index and the parameter in it for the length. The rail must have a segment,
  // which Rail checks before calling.
  BaseSegment<double>::CalcTLength(rail.Seg(), i, t, len);
  const BaseSegment<double>& s = *rail.Seg().items[i];
  s.CalcPnt(p, t);
  s.CalcTan(tan, t);
}

}  // namespace clone_ops

void Clone::Rail(const Cur& rail, const Vec3<double>& source, const Vec2<double>& pivot, const Vec3<double>& start,
                 bool align, int count, const Viewport& viewport) {
  if (rail.Seg().count == 0) return;
  const int n = count < 1 ? 1 : count;
  if (!store->FitsCopies(n)) return;
  const double l = clone_ops::RailLength(rail);
  double spacing = 0;
  // A closed rail of length 12 with 4 copies puts them at 0, 3, 6 and 9, because 12 would meet the
  // first again. An open one uses both ends: 0, 4, 8 and 12. A single copy on an open rail stays
  // at the start.
  if (rail.closed)
    spacing = l / n;
  else if (n > 1)
    spacing = l / (n - 1);
  bool fromLibrary = false;
  const Shape* shape = SourceShape(fromLibrary);
  if (fromLibrary && !shape) return;
  const CSys<double> view = clone_ops::ViewAxes(viewport);
  const CSys<double> src = FrameAt(view, source);
  const e_PAxis ax = viewport.PAxis();
  Vec3<double> first;
  const BaseSegment<double>& s0 = *rail.Seg().items[0];
  s0.CalcPnt(first, s0.StartT());
  // Shifts the whole row so that the first copy lands on start rather than on the rail's own first
  // point.
  const Vec3<double> offset = start - first;
  for (int i = 0; i < n; ++i) {
    Vec3<double> p, tan;
    clone_ops::RailAt(rail, i * spacing, p, tan);
    // In a principal view one world component of the tangent, picked by zpaxis, is cleared before
    // it becomes the copy's X axis.
    if (align && ax >= 0 && ax < 6) tan[zpaxis[ax]] = 0;
    CSys<double> f = view;
    f.O = p + offset;
    if (align) {
      f.I = tan;
      f.J = UnitOrZero(CrossVec(tan, view.K));
    }
    if (fromLibrary) {
      _CloneLibObj(f, false, pivot);
    } else {
      store->RemoveAll();
      CloneSceneObj(f, src);
    }
  }
}

// Fills out with positions and writes nothing to the store. The aligned case uses the tangent at
// the rail's start, matching the first copy's place at start.
void Clone::RailObjPnts(VectorArray<Vec3<double>, double>& out, const Vec3<double>& source, const Vec3<double>& start,
                        bool align, const Cur& rail, const CurPick<double>&, const Viewport& viewport) {
  if (store->inPnts.count == 0) return;
  // A rail without segments has no tangent to align to: the points are only moved.
  if (!align || rail.Seg().count == 0) {
    for (int k = 0; k < store->inPnts.count; ++k) out.Add(store->inPnts.items[k] + (start - source), store->inPnts.count);
    return;
  }
  const CSys<double> view = clone_ops::ViewAxes(viewport);
  const BaseSegment<double>& s0 = *rail.Seg().items[0];
  Vec3<double> t;
  s0.CalcTan(t, s0.StartT());
  const Vec3<double> b = UnitOrZero(CrossVec(t, view.K));
  for (int k = 0; k < store->inPnts.count; ++k) {
    const Vec3<double> d = store->inPnts.items[k] - source;
    // Splits each point's offset from source along the view axes and rebuilds it on the rail's: a
    // point one unit along the view's X from source lands at start + t.
    out.Add(t * d.Dot(view.I) + b * d.Dot(view.J) + view.K * d.Dot(view.K) + start, store->inPnts.count);
  }
}

bool Clone::Mirror(const Vec3<double>& p0, const Vec3<double>& p1, const Ucs& ucs) {
  // The normal of the mirror plane. It is not made unit length, so the projection below divides by
  // its squared length mm.
  const Vec3<double> m = CrossVec(p1 - p0, ucs.cs.K);
  const double mm = m.Dot(m);
  // Two points on the work plane's normal, or one point, give no plane.
  if (!(mm > 0) || !std::isfinite(mm)) return false;
  Polys scratch(*store);
  DynamicArray<st_GCoreVertex*> verts;
  if (!verts.ReAllocMem(store->inPnts.count)) return false;
  for (int k = 0; k < store->inPnts.count; ++k) {
    const Vec3<double>& p = store->inPnts.items[k];
    // q is the point's foot on the plane and 2q - p its image: for the plane x = 0, a point at x =
    // 3 has its foot at 0 and its image at -3.
    const Vec3<double> q = p + m * (m.Dot(p0 - p) / mm);
    const int i = scratch.pnts.AddNewPoint(q * 2.0 - p, store->inPnts.count);
    // One entry per source point in the same order, so the elements' point indices can look up the
    // mirrored vertices directly.
    verts.Add(store->WritePnt(scratch.pnts, i), store->inPnts.count);
  }
  DynamicArray<st_GCorePolygon*> written;
  DynamicArray<st_GCoreVertex*> h;
  for (int e = 0; e < store->inElems.count; ++e) {
    if (store->IsNurbsSurface(e) || !store->inElems.items[e]) continue;
    const DynamicArray<int>& ids = *store->inElems.items[e];
    h.count = 0;
    for (int k = 0; k < ids.count; ++k) {
      const int p = ids.items[k];
      // An index outside the point list becomes a null vertex, which keeps the element's other
      // corners in their positions.
      h.Add(p >= 0 && p < verts.count ? verts.items[p] : nullptr, ids.count);
    }
    // Mirroring reverses the winding, so faces and patches have their corners turned round with
    // the first kept: 0, 1, 2, 3 becomes 0, 3, 2, 1. Other elements keep their order.
    if (store->IsFace(e) || store->IsPatch(e))
      for (int a = 1, b = h.count - 1; a < b; ++a, --b) {
        st_GCoreVertex* t = h.items[a];
        h.items[a] = h.items[b];
        h.items[b] = t;
      }
    written.Add(store->WriteElem(e, h), store->inElems.count);
  }
  // NURBS surfaces, passed over in the element loop, are cloned against the mirrored points here
  // and flipped for the same reason as the faces.
  for (int s = 0; s < polys.surfs.count; ++s) {
    const Surf* surf = polys.surfs.items[s];
    if (!surf || !store->IsNurbsSurface(surf->elem)) continue;
    Surf* c = surf->Clone(scratch.pnts);
    c->RemapElmPntToPnt(polys.pnts);
    c->FlipSurf();
    scratch.surfs.AddOwned(c, polys.surfs.count);
  }
  if (scratch.surfs.count > 0) store->WriteSurfaces(scratch.surfs, scratch.pnts);
  // Comes last because it needs the complete lists of written vertices and elements.
  store->WriteOldPntMaps(verts, written);
  return true;
}
