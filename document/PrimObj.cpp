/*
 * Builds boxes, pyramids, cylinders, cones, tubes, spheres, arc sections and pipes into the
 * object's mesh, as polygons or as NURBS surfaces. The entry methods check the sizes, set the flat
 * flag and hand two builders to Generate, which runs the one for the output type and then colours
 * the result. Polygon builders add points, then faces, then rebuild the topology, and map UVs
 * last, because the maps need finished faces. NURBS builders either lay control grids directly or
 * draw a profile into curs, turn it into flat surfaces and extrude it. Draw later uses the flat
 * flag left by the builders.
 */
#include "document/PrimObj.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "cells/EnumCells.h"
#include "document/BoxPrim.h"
#include "document/CylPrim.h"
#include "document/PipePrim.h"
#include "document/TCirMode.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/Remap.h"
#include "geometry/curves/CRail.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/Angles.h"
#include "mesh/ops/CalculateDistancesFromPntGrid.h"
#include "options/Options.h"

namespace {

using V3 = Vec3<double>;
constexpr e_PAxis kAxisZ = 2;
const V3 kUp(0, 0, 1);

void Reverse(DynamicArray<int>& list) { std::reverse(list.items, list.items + list.count); }

// NaN compares unequal to zero and infinity passes a lower bound, so the plain size tests of the
// builders would let both through without this check.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// A 2 x 2 grid written as rows (a, b) / (c, d).
void Grid2(DynamicGrid<int>& g, int a, int b, int c, int d) {
  if (!g.Alloc(2, 2)) return;
  g[0][0] = a;
  g[0][1] = b;
  g[1][0] = c;
  g[1][1] = d;
}

// The sphere's radii; false for a mode above 3, mode 3 without radii, or radii that are not finite.
bool SphereRadii(int mode, double r, const double* radii, double zRadius, double& rx, double& ry,
                 double& rz) {
  if (mode > 3 || (mode == 3 && !radii)) return false;
  // Just mode 3 has a second radius; the other modes repeat r. A z radius of 0 means "as the
  // second one": mode 3 with r = 2, radii[0] = -3 and zRadius = 0 gives 2, 3, 3.
  const double second = mode == 3 ? std::fabs(radii[0]) : r;
  rx = r;
  ry = second;
  // A NaN z radius counts as given; it is refused below with the others.
  rz = zRadius != 0 ? std::fabs(zRadius) : std::fabs(second);
  return Finite({rx, ry, rz});
}

// The output type's form, then the sketch colour on everything, whatever the type.
template <class Nurbs, class Polygons>
void Generate(Polys& polys, const ec_PolysType& type, int sketchColor, Nurbs nurbs, Polygons polygons) {
  // Type 1 is the NURBS form and type 0 the polygon form; another value builds nothing.
  if (type.value == 1)
    nurbs();
  else if (type.value == 0)
    polygons();
  polys.SetSketchColor(sketchColor);
}

// The pieces a rail segment becomes when frozen with div divisions: a line stays one, a curve
// gives div per knot span.
double PipeRailPieces(const BaseSegment<double>& seg, int div) {
  // Two control points mean a straight line, which freezing does not divide.
  if (seg.Count() == 2) return 1;
  const BKnot<double>* k = seg.Knot();
  if (!k || k->degree < 1) return 0;
  // Spans are counted from the number of knots, not from their distinct values. A closed curve of
  // degree 3 with 12 knots has 12 - 6 - 1 = 5 spans, so div = 4 gives 20 pieces. The result is a
  // double so that a huge div cannot overflow.
  const int spans = seg.closed ? k->count - 2 * k->degree - 1 : k->count - k->degree - 2;
  return spans > 0 ? double(std::max(div, 1)) * spans : 0;
}

}  // namespace

_PrimObj::~_PrimObj() {}

void _PrimObj::Draw(bool boolean, e_RTBOOL mode, double curveTolerance, int reduce, GObj* target,
                    const CSys<double>& ucs, bool sliceByCurves, double tolerance, st_UV_OPTIONS* uv) {
  // Without a boolean the geometry is written as it is, and a null target is passed on; the
  // boolean path below needs a target and does nothing without one.
  if (!boolean || mode == e_RTBOOL_OFF) {
    WriteLegacy(e_RTBOOL_OFF, false, curveTolerance, reduce, target, ucs, sliceByCurves, tolerance, uv);
    return;
  }
  if (!target) return;
  // The flat flag comes from the last shape built, so the shape has to be allocated before it is
  // drawn.
  WriteBoolean(*store, mode, flat, curveTolerance, reduce, *target, ucs, sliceByCurves, tolerance, uv, false,
               0.001);
}

void _PrimObj::AllocSliceCurve(const Curs& curves, int index) {
  if (index < 0 || index >= curves.curves.count || !curves.curves.items[index]) return;
  // The source curve indexes its own point list; the remap ties those indices to the points of
  // curs, so the copied curve does not refer to the source's list.
  Remap<double> remap(*curs.points, *curves.points, 0);
  curs.AddCurEx(remap, curves.C(index), 1);
}

// ---- shared steps ----

UVMapD* _PrimObj::AllocUvMap(const char* mapName, st_UV_OPTIONS& uv, int stretchMode) {
  // Null is how the callers learn that no UVs are wanted, so each of them wraps its mapping in a
  // test of this result.
  if (!uv.Active) return nullptr;
  UVMapD* map = polys.uvMaps.Map(polys.uvMaps.AddEmptyMap(mapName ? mapName : "1", 0));
  // The empty map is laid out for the polygons present now, so the faces must be added before this
  // call.
  map->AddEmptyUVPolys(polys);
  // This writes into the caller's options and stays set after the build. The box passes 1, the
  // other shapes 2.
  uv.StretchMode = stretchMode;
  return map;
}

void _PrimObj::MapGridUV(UVMapD& map, const DynamicGrid<int>& grid, st_UV_OPTIONS& uv) {
  DynamicGrid<Vec2<double>> distances;
  // The UVs are derived from measured distances between the grid's points and not from row and
  // column numbers, so the point positions must be final here.
  CalculateDistancesFromPntGrid(distances, polys.pnts, grid);
  map.MapQuadGrid(grid, distances, nullptr, polys, uv);
}

void _PrimObj::MapPlanarUV(UVMapD& map, int pol, const V3& origin, const V3& u, const V3& v,
                           st_UV_OPTIONS& uv) {
  // -1 stands for a face that was refused or never made, such as the top of a cone.
  if (pol < 0) return;
  PlanarUVCS<double> cs;
  // The u and v arguments are the end points of the axes and not directions: the cylinder passes
  // three corners of the rectangle round its ring.
  cs.origin = origin;
  cs.uPnt = u;
  cs.vPnt = v;
  cs.pol = pol;
  map.MapPlanar(cs, polys, uv);
}

int _PrimObj::AddFace(DynamicArray<int>& list, bool reverse, int fourth, int step) {
  // The caller's list itself is turned round, which is why the builders refill it before each
  // face.
  if (reverse) Reverse(list);
  if (!polys.AddPol(list, step)) return -1;
  const int p = polys.pols.count - 1;
  // The id is set just after the face was accepted; on a refusal the last polygon would be an
  // older one. The returned index lets the caller map UVs onto this very face.
  polys.pols.items[p]->spare = fourth;
  return p;
}

// The grid holds indices into polys.pnts, so the points must exist already. Returns null when the
// grid is refused; otherwise polys.surfs owns the surface and the pointer is for use only.
NSurf* _PrimObj::AddGridSurf(const DynamicGrid<int>& grid, const DynamicGrid<double>* weights) {
  auto* s = new NSurf(polys.pnts);
  if (!s->surf.object->AllocGrid(grid, weights)) {
    delete s;
    return nullptr;
  }
  s->ReAllocEdgSeg();
  s->RefreshP();
  s->RefreshBoxRecur();
  polys.surfs.AddOwned(static_cast<Surf*>(s), 8);
  return s;
}

void _PrimObj::CurvesToFlatNurbs() {
  // The grouping comes first because the conversion works from the groups. Both use the Z axis, as
  // the profiles lie in the XY plane.
  groups.Alloc(kAxisZ, 1e-10);
  CONVERT_Groups_Nurbs(polys, groups, true, kUp, 1e-10);
}

void _PrimObj::FlipAllPolys() {
  // The faces and their UV lists are turned together, so this runs after the UV mapping. The
  // reverse flags in the cylinder and arc builders describe the facing before this turn. The table
  // from points to polygons is rebuilt afterwards.
  polys.FlipPolysUV();
  polys.topoPol.pntPols.Reset();
  polys.topoPol.AllocPntPolI();
}

// ---- box and pyramid ----

void _PrimObj::AllocBox(const ec_PolysType& type, const ec_BoxPrim& kind, double sizeX, double sizeY,
                        double height, int sketchColor, const char* mapName, st_UV_OPTIONS& uv) {
  // Negative sizes are accepted: the builders take absolute widths, while a negative height builds
  // downwards from the base plane.
  if (sizeX == 0 || sizeY == 0 || !Finite({sizeX, sizeY, height})) return;
  flat = std::fabs(height) < kSizeT;
  Generate(
      polys, type, sketchColor, [&] { AllocBoxNurbs(kind, sizeX, sizeY, height, sketchColor); },
      [&] { AllocBoxPolys(kind, sizeX, sizeY, height, sketchColor, mapName, uv); });
}

void _PrimObj::AllocBoxPolys(const ec_BoxPrim& kind, double sizeX, double sizeY, double height,
                             int sketchColor, const char* mapName, st_UV_OPTIONS& uv) {
  if (sizeX == 0 || sizeY == 0 || !Finite({sizeX, sizeY, height})) return;
  const double hx = std::fabs(sizeX) / 2, hy = std::fabs(sizeY) / 2, h = height;
  flat = std::fabs(h) < kSizeT;
  // The index encodes the corner: 1 for +x, 2 for +y, 4 for the top. Corner 5 is 4 + 1, that is
  // (hx, -hy, h). Entry 8 is the pyramid's apex and shares the height h.
  const V3 corners[9] = {{-hx, -hy, 0}, {hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {-hx, -hy, h},
                         {hx, -hy, h},  {-hx, hy, h}, {hx, hy, h},  {0, 0, h}};
  static const int flatPol[1][4] = {{0, 2, 3, 1}};
  // Each loop runs clockwise as seen from outside the body, for a height above zero.
  static const int boxUp[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                  {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}};
  // The same faces with each loop reversed: with a negative height corners 4 to 7 lie below the
  // base, and the lists above would turn the body inside out.
  static const int boxDown[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                    {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
  static const int pyrUp[5][4] = {{0, 1, 3, 2}, {0, 8, 1}, {1, 8, 3}, {3, 8, 2}, {2, 8, 0}};
  static const int pyrDown[5][4] = {{0, 2, 3, 1}, {0, 1, 8}, {1, 3, 8}, {3, 2, 8}, {2, 0, 8}};
  const bool box = kind.value == 0;
  const int(*pols)[4] = flatPol;
  // The defaults are the flat plate: one quad on the four base corners, whichever kind was asked
  // for.
  int nPols = 1, nPnts = 4;
  if (!flat && box) {
    pols = h > 0 ? boxUp : boxDown;
    nPols = 6;
    nPnts = 8;
  } else if (!flat) {
    pols = h > 0 ? pyrUp : pyrDown;
    nPols = 5;
    nPnts = 9;
  }
  // The mesh may already hold points, so the table's corner numbers are shifted by the count found
  // here.
  const int base = polys.pnts.Count();
  for (int k = 0; k < nPnts; ++k) polys.pnts.AddNewPoint(corners[k], nPnts);
  const int firstPol = polys.pols.count;
  for (int k = 0; k < nPols; ++k) {
    // The first face is the quad base; the pyramid's others are triangles. Their fourth table
    // entry is a zero filled in by the language and must not be read as corner 0.
    const int n = k == 0 || nPols == 6 ? 4 : 3;
    int ids[4];
    for (int j = 0; j < n; ++j) ids[j] = base + pols[k][j];
    if (polys.AddPol(ids, n, nPols)) polys.pols.items[polys.pols.count - 1]->spare = 1;
  }
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();

  if (UVMapD* map = AllocUvMap(mapName, uv, 1)) {
    DynamicGrid<int> g;
    // Negative sizes turn the top and bottom grids, not the points.
    auto cap = [&](int a, int b, int c, int d) {
      // Rows run along x and columns along y, so (0, 2, 1, 3) has the two corners at -x in its
      // first row. Reversing the rows mirrors u, reversing within them mirrors v.
      Grid2(g, base + a, base + b, base + c, base + d);
      if (sizeX < 0) std::reverse(g.rows, g.rows + g.nU);
      if (sizeY < 0) ReverseSlaveArray2D(g.rows, g.nU, g.nV);
      MapGridUV(*map, g, uv);
    };
    if (flat) {
      cap(0, 2, 1, 3);
    } else if (box) {
      cap(4, 6, 5, 7);
      cap(0, 2, 1, 3);
      static const int band[5][2] = {{0, 4}, {1, 5}, {3, 7}, {2, 6}, {0, 4}};
      // The walls are unrolled into a strip of four quads. The first edge stands again as the
      // fifth row, so that the last wall closes on it without wrapping back to the start of the
      // strip.
      if (!g.Alloc(5, 2)) return;
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j) g[i][j] = base + band[i][j];
      MapGridUV(*map, g, uv);
    } else {
      cap(0, 2, 1, 3);
      // The side projections run only over the four triangles the pyramid made.
      static const int frames[4][3] = {{0, 1, 4}, {1, 3, 5}, {3, 2, 7}, {2, 0, 6}};
      // If a face was refused, the indices counted from firstPol would hit the wrong polygons, so
      // all five must be there. The frames use corners 4 to 7, which are positions of the
      // enclosing box and not points of the pyramid.
      if (polys.pols.count == firstPol + 5)
        for (int k = 0; k < 4; ++k)
          MapPlanarUV(*map, firstPol + 1 + k, corners[frames[k][0]], corners[frames[k][1]],
                      corners[frames[k][2]], uv);
    }
  }
  polys.SetSketchColor(sketchColor);
}

void _PrimObj::AllocBoxNurbs(const ec_BoxPrim& kind, double sizeX, double sizeY, double height,
                             int sketchColor) {
  const double hx = std::fabs(sizeX) / 2, hy = std::fabs(sizeY) / 2, h = height;
  auto add = [&](double x, double y, double z) { return polys.pnts.AddNewPoint(V3(x, y, z), 9); };
  // Both flips below start here, so surfaces that were in the mesh before keep their side.
  const int first = polys.surfs.count;
  DynamicGrid<int> B, T, g;
  if (!B.Alloc(2, 2)) return;
  B[0][0] = add(-hx, -hy, 0);
  B[1][0] = add(hx, -hy, 0);
  B[0][1] = add(-hx, hy, 0);
  B[1][1] = add(hx, hy, 0);
  AddGridSurf(B, nullptr);
  if (std::fabs(h) > kSizeT) {
    // The base as laid out serves the flat plate; under a body it has to face the other way. With
    // a negative height the last loop turns it again along with the others, which brings it back
    // to the plate's side.
    for (int s = first; s < polys.surfs.count; ++s) polys.surfs.items[s]->FlipSurf();
    if (!T.Alloc(2, 2)) return;
    if (kind.value == 0) {
      T[0][0] = add(-hx, -hy, h);
      T[1][0] = add(hx, -hy, h);
      T[0][1] = add(-hx, hy, h);
      T[1][1] = add(hx, hy, h);
      AddGridSurf(T, nullptr);
    } else {
      // Every other kind is a pyramid, as in the polygon form.
      const int apex = add(0, 0, h);
      // One shared point fills the whole top grid, so the top edge of each side patch collapses
      // and the patch becomes a triangle.
      T[0][0] = T[1][0] = T[0][1] = T[1][1] = apex;
    }
    // Each side as grid[0][0], grid[1][0] / grid[0][1], grid[1][1].
    auto side = [&](int b0, int b1, int t0, int t1) {
      if (!g.Alloc(2, 2)) return;
      g[0][0] = b0;
      g[1][0] = b1;
      g[0][1] = t0;
      g[1][1] = t1;
      AddGridSurf(g, nullptr);
    };
    // The base corners are taken in one turning direction, (-,-) to (+,-) to (+,+) to (-,+), so
    // all four sides come out facing alike.
    side(B[0][0], B[1][0], T[0][0], T[1][0]);
    side(B[1][1], B[0][1], T[1][1], T[0][1]);
    side(B[1][0], B[1][1], T[1][0], T[1][1]);
    side(B[0][1], B[0][0], T[0][1], T[0][0]);
  }
  if (h < 0)
    for (int s = first; s < polys.surfs.count; ++s) polys.surfs.items[s]->FlipSurf();
  polys.SetSketchColor(sketchColor);
}

// ---- cylinder, cone and tube ----

void _PrimObj::AllocCylinder(const ec_PolysType& type, const ec_CylPrim& kind, const ec_TCirMode& mode,
                             double r, const double* radii, double height, double offset, int sides,
                             int sketchColor, const char* mapName, st_UV_OPTIONS& uv) {
  // Written as a negated comparison so that a NaN radius is refused too. A missing radii array in
  // mode 3 is left to the builders, which refuse it.
  if (!(r >= kSizeT) || !Finite({r, height, offset}) ||
      (mode.value == 3 && radii && !std::isfinite(radii[0])))
    return;
  flat = std::fabs(height) < kSizeT;
  Generate(
      polys, type, sketchColor, [&] { AllocCylinderNurbs(kind, mode, r, radii, height, offset); },
      [&] { AllocCylinderPolys(kind, mode, r, radii, height, offset, sides, mapName, uv); });
}

void _PrimObj::AllocCylinderPolys(const ec_CylPrim& kind, const ec_TCirMode& mode, double r,
                                  const double* radii, double height, double offset, int sides,
                                  const char* mapName, st_UV_OPTIONS& uv) {
  const int m = mode.value;
  if (sides < 1 || m > 3 || (m == 3 && !radii)) return;
  const double rx = r, ry = m == 3 ? radii[0] : r, h = height, o = offset;
  const int k = kind.value;
  // The inner ring needs a tube, a noticeable offset and both radii still positive after it. With
  // rx = 5 and ry = 3 an offset of -2 leaves 3 and 1; an offset of -3 would leave 0, and the shape
  // becomes a plain cylinder.
  const bool inner = k == 2 && std::fabs(o) > kSizeT && std::min(rx, ry) + o > kSizeT;
  const bool solid = std::fabs(h) > kSizeT;
  // The counts in 64 bits before anything is made: rings of 4 sides points, walls per ring.
  const int64_t perRing = 4 * int64_t(sides), bases = inner ? 2 : 1;
  // sides counts the pieces of a quarter turn. A tube with sides = 6 has 24 points per ring, so 48
  // + 48 = 96 points and 48 + 2 = 50 faces. A cone has 24 + 1 points; its face count is one too
  // high, which is harmless for a limit.
  const int64_t points = perRing * bases + (!solid ? 0 : k == 1 ? 1 : perRing * bases);
  const int64_t faces = !solid ? 1 : perRing * bases + 2;
  if (!CountsFit(double(points), double(faces))) return;
  const int N = int(perRing);
  // A quarter turn divided by sides: 6 gives 15 degrees.
  const double d = kPi / (2 * sides);
  auto ring = [&](DynamicArray<int>& out, double ax, double ay, double z) {
    for (int q = 0; q < N; ++q)
      out.Add(polys.pnts.AddNewPoint(V3(ax * std::cos(q * d), ay * std::sin(q * d), z), 4 * N + 1), N);
  };
  DynamicArray<int> B, I, Tr, IT, list;
  ring(B, rx, ry, 0);
  if (inner) ring(I, rx + o, ry + o, 0);
  int apex = -1;
  if (solid) {
    if (k == 1) {
      // An apex of 0 or more marks the cone from here on; Tr stays empty then and must not be
      // indexed.
      apex = polys.pnts.AddNewPoint(V3(0, 0, h), 1);
    } else {
      ring(Tr, rx, ry, h);
      if (inner) ring(IT, rx + o, ry + o, h);
    }
  }
  // A ring, joined to its inner ring (run backwards) through the edge outer[0]-in[0].
  auto capList = [&](const DynamicArray<int>& outer, const DynamicArray<int>& in) {
    // The hole is cut into a single loop. With four points per ring it reads B0 B1 B2 B3 B0 I0 I3
    // I2 I1 I0, which is 2 * 4 + 2 = 10 entries, and the seam B0-I0 is walked once each way.
    list.count = 0;
    for (int q = 0; q < outer.count; ++q) list.Add(outer.items[q], 2 * N + 2);
    if (in.count == 0 || outer.count == 0) return;
    list.Add(outer.items[0], 2 * N + 2);
    list.Add(in.items[0], 2 * N + 2);
    for (int q = in.count - 1; q >= 0; --q) list.Add(in.items[q], 2 * N + 2);
  };
  // An offset above zero puts the second ring outside, so B becomes the edge of the hole and the
  // cap's loop has to run the other way.
  const bool capReversed = !inner || o < 0;
  const int step = 2 * N + 2;
  int bottom = -1, top = -1;
  if (!solid) {
    capList(B, I);
    bottom = AddFace(list, capReversed, 1, 1);
  } else {
    // With the inner ring outside (o > 0) the ring B bounds the body from inside. A tube whose
    // inner ring was not made keeps its walls facing as a cylinder's.
    const bool wallReversed = (h < 0) != (inner && o > 0);
    // Wall q joins ring point q - 1 to point q; the remainder brings the last wall back to point
    // 0.
    for (int q = 1; q <= N; ++q) {
      list.count = 0;
      if (apex >= 0) {
        for (int id : {B.items[q - 1], apex, B.items[q % N]}) list.Add(id, 4);
      } else {
        for (int id : {B.items[q - 1], Tr.items[q - 1], Tr.items[q % N], B.items[q % N]}) list.Add(id, 4);
      }
      AddFace(list, wallReversed, 8, step);
    }
    if (inner) {
      // The opposite of wallReversed whenever there is an inner ring, so the two walls face away
      // from each other. With h > 0 and o < 0 the B wall is not reversed and this one is.
      const bool innerReversed = (h > 0) != (o > 0);
      for (int q = 0; q < N; ++q) {
        list.count = 0;
        for (int id : {I.items[q], IT.items[q], IT.items[(q + 1) % N], I.items[(q + 1) % N]}) list.Add(id, 4);
        AddFace(list, innerReversed, 8, step);
      }
    }
    capList(B, I);
    // The two caps get opposite flags for either sign of h, since they close opposite ends of the
    // body.
    bottom = AddFace(list, capReversed != (h > 0), 1, 1);
    if (apex >= 0) {
      list.count = 0;
      // A cone has no top cap: a single entry fails the count test below, and top stays -1, which
      // the UV mapping skips.
      list.Add(apex, 1);
    } else {
      capList(Tr, IT);
    }
    if (list.count >= 2) top = AddFace(list, (IT.count == 0 || o < 0) != (h < 0), 1, 1);
  }
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();

  if (UVMapD* map = AllocUvMap(mapName, uv, 2)) {
    const V3 origin(-rx, -ry, 0), u(rx, -ry, 0), v(-rx, ry, 0);
    // The frame is the rectangle round the B ring at z = 0 and serves both caps.
    MapPlanarUV(*map, bottom, origin, u, v, uv);
    MapPlanarUV(*map, top, origin, u, v, uv);
    // A flat shape has no walls: a wall grid would fall on the cap and overwrite its UVs.
    if (solid) {
      DynamicGrid<int> g;
      auto walls = [&](const DynamicArray<int>& low, const DynamicArray<int>& high) {
        // One row more than there are ring points: row i holds point (i + 1) % N, so the grid
        // starts at point 1 and ends on it again, and the last wall has its own piece of the
        // strip.
        if (!g.Alloc(N + 1, 2)) return;
        for (int i = 0; i <= N; ++i) {
          g[i][0] = low.items[(i + 1) % N];
          g[i][1] = apex >= 0 ? apex : high.items[(i + 1) % N];
        }
        MapGridUV(*map, g, uv);
      };
      walls(B, Tr);
      if (inner) walls(I, IT);
    }
  }
  // Comes after the mapping, so that the UV lists turn with their faces.
  FlipAllPolys();
}

void _PrimObj::AllocCylinderNurbs(const ec_CylPrim& kind, const ec_TCirMode& mode, double r,
                                  const double* radii, double height, double offset) {
  if (!AllocCylinderNurbsProfile(kind, mode, r, radii, offset)) return;
  if (std::fabs(height) < kSizeT) {
    // A profile without height has no body to face away from, so it is turned to look up.
    polys.Align(kUp);
  } else if (kind.value == 1) {
    // Flipped before the sides are added, so that just the base is turned.
    polys.Flip();
    AddConeNurbsSides(polys.pnts.AddNewPoint(V3(0, 0, height), 1));
  } else {
    ExtrudeUV(nullptr, V3(0, 0, height), 0, 1e-10, nullptr);
  }
}

bool _PrimObj::AllocCylinderNurbsProfile(const ec_CylPrim& kind, const ec_TCirMode& mode, double r,
                                         const double* radii, double offset) {
  const int m = mode.value;
  if (m > 3 || (m == 3 && !radii)) return false;
  if (m == 3)
    curs.AddEllipse(r, radii[0], -1, 1);
  else
    curs.AddCircle(r, -1, 1);
  // Source and target are the same set, so the circle stays beside its offset copy and both
  // together bound the ring that is filled next.
  if (kind.value == 2) curs.OffsetCurs(curs, offset, 0, 0, false, kAxisZ, 1e-10);
  CurvesToFlatNurbs();
  return true;
}

void _PrimObj::AddConeNurbsSides(int apex) {
  if (polys.surfs.count == 0 || !polys.surfs.items[0] || polys.surfs.items[0]->IhCount() < 1) return;
  // The reference outlives the growth of polys.surfs below, since that container holds pointers
  // and surface 0 itself does not move.
  const Surf& base = *polys.surfs.items[0];
  const int edges = base.EdgCount(0);
  for (int e = 0; e < edges; ++e) {
    const BaseSegment<double>* seg = base[0].items[e];
    if (!seg) continue;
    // Each side is ruled between a base edge and a copy of that edge with its points gathered in
    // the apex. Cloning keeps the two segments matched in form, as joining them requires.
    std::unique_ptr<BaseSegment<double>> tip(seg->CloneSingular(polys.pnts, apex));
    auto* s = new NSurf(polys.pnts);
    if (!tip || !s->surf.object->Alloc2SegU(*seg, *tip)) {
      // The surface belongs to this loop until AddOwned; a side that cannot be built is dropped
      // and the others go on.
      delete s;
      continue;
    }
    s->ReAllocEdgSeg();
    s->RefreshP();
    s->RefreshBoxRecur();
    polys.surfs.AddOwned(static_cast<Surf*>(s), edges);
  }
}

bool _PrimObj::CountsFit(double points, double polygons) {
  // The counts come as doubles because their products can exceed an int. NaN fails each comparison
  // and is refused as well; a count equal to the limit still passes.
  if (points >= 0 && polygons >= 0 && points <= kMaxCount && polygons <= kMaxCount) return true;
  // A count typed past it is the user's to hear of, as the budget's other refusals are.
  NoteBuildRefusal(e_BuildRefusal::Budget);
  return false;
}

// ---- sphere and ellipsoid ----

void _PrimObj::AllocSphere(const ec_PolysType& type, const ec_TCirMode& mode, double r, const double* radii,
                           double zRadius, int sides, int sketchColor, const char* mapName,
                           st_UV_OPTIONS& uv) {
  if (!(r >= kSizeT) || !std::isfinite(r)) return;
  flat = false;
  Generate(
      polys, type, sketchColor, [&] { AllocSphereNurbs(mode, r, radii, zRadius, sides); },
      [&] { AllocSpherePolys(mode, r, radii, zRadius, sides, mapName, uv); });
}

void _PrimObj::AllocSpherePolys(const ec_TCirMode& mode, double r, const double* radii, double zRadius,
                                int sides, const char* mapName, st_UV_OPTIONS& uv) {
  double rx, ry, rz;
  // Below one side the grid would have no rows (or negative sizes) and leave stray poles.
  if (sides < 1 || !SphereRadii(mode.value, r, radii, zRadius, rx, ry, rz)) return;
  const double s = sides;
  // Two poles plus 4s meridians of 2s - 1 inner points, and 8s * s faces: sides = 6 gives 2 + 24 *
  // 11 = 266 points and 288 faces. In int, sides = 20000 would already overflow with 3.2 billion
  // faces.
  if (!CountsFit(2 + 4 * s * (2 * s - 1), 8 * s * s)) return;
  const int M = 4 * sides, L = 2 * sides;
  DynamicGrid<int> G;
  if (!G.Alloc(M + 1, L + 1)) return;
  const int total = 2 + M * (L - 1);
  const int south = polys.pnts.AddNewPoint(V3(0, 0, -rz), total);
  const int north = polys.pnts.AddNewPoint(V3(0, 0, rz), total);
  for (int j = 0; j < M; ++j) {
    const double phi = 2 * kPi * j / M, c = std::cos(phi), s = std::sin(phi);
    // Each meridian refers to the same pole point, so the mesh is joined at the poles without
    // duplicates.
    G[j][0] = south;
    for (int k = 1; k < L; ++k) {
      // Latitude runs from -90 to 90 degrees in L steps. With sides = 2, L is 4 and the inner rows
      // lie at -45, 0 and 45 degrees.
      const double lambda = kPi / L * k - kPi / 2, cl = std::cos(lambda);
      G[j][k] = polys.pnts.AddNewPoint(V3(cl * rx * c, cl * ry * s, std::sin(lambda) * rz), total);
    }
    G[j][L] = north;
  }
  // The extra meridian repeats the point indices of the first one, which closes the mesh without
  // new points and gives the UV grid its closing edge.
  for (int k = 0; k <= L; ++k) G[M][k] = G[0][k];
  const int step = (L + 1) * (M + 1);
  DynamicArray<int> list;
  for (int j = 0; j < M; ++j)
    for (int k = 0; k < L; ++k) {
      list.count = 0;
      // A grid cell touching a pole has two equal corners, so it becomes a triangle. L is at least
      // 2, so no cell touches both poles; sides = 1 gives eight triangles on six points.
      if (k == 0) {
        for (int id : {G[j][0], G[j][1], G[j + 1][1]}) list.Add(id, 4);
      } else if (k == L - 1) {
        for (int id : {G[j][k], G[j][k + 1], G[j + 1][k]}) list.Add(id, 4);
      } else {
        for (int id : {G[j][k], G[j][k + 1], G[j + 1][k + 1], G[j + 1][k]}) list.Add(id, 4);
      }
      AddFace(list, false, 1, step);
    }
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  if (UVMapD* map = AllocUvMap(mapName, uv, 2)) MapGridUV(*map, G, uv);
}

void _PrimObj::AllocSphereNurbs(const ec_TCirMode& mode, double r, const double* radii, double zRadius, int) {
  double rx, ry, rz;
  if (!SphereRadii(mode.value, r, radii, zRadius, rx, ry, rz)) return;
  int P[3][3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) P[i][j][k] = polys.pnts.AddNewPoint(V3(i - 1, j - 1, k - 1), 27);
  // Scaled before the patches read their positions; the result is the same as scaling after.
  polys.pnts.Mul(V3(rx, ry, rz));
  // The cosine of 45 degrees, the middle weight of a quadratic quarter circle. A patch is curved
  // that way in both directions, so its centre weight is the product 0.5, which makes the sphere
  // exact and not an approximation.
  constexpr double c = 0.7071067811865476;
  DynamicGrid<double> W;
  if (!W.Alloc(3, 3)) return;
  const double w[3][3] = {{1, c, 1}, {c, 0.5, c}, {1, c, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) W[i][j] = w[i][j];
  // Per patch its three rows of three lattice cells (i, j, k); the poles are (1, 1, 0) and (1, 1, 2).
  static const int patches[8][3][3][3] = {{{{1, 1, 0}, {0, 1, 0}, {0, 1, 1}},
                                           {{1, 1, 0}, {0, 0, 0}, {0, 0, 1}},
                                           {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}}},
                                          {{{1, 1, 0}, {1, 0, 0}, {1, 0, 1}},
                                           {{1, 1, 0}, {2, 0, 0}, {2, 0, 1}},
                                           {{1, 1, 0}, {2, 1, 0}, {2, 1, 1}}},
                                          {{{1, 1, 0}, {2, 1, 0}, {2, 1, 1}},
                                           {{1, 1, 0}, {2, 2, 0}, {2, 2, 1}},
                                           {{1, 1, 0}, {1, 2, 0}, {1, 2, 1}}},
                                          {{{1, 1, 0}, {1, 2, 0}, {1, 2, 1}},
                                           {{1, 1, 0}, {0, 2, 0}, {0, 2, 1}},
                                           {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}}},
                                          {{{0, 1, 1}, {0, 1, 2}, {1, 1, 2}},
                                           {{0, 0, 1}, {0, 0, 2}, {1, 1, 2}},
                                           {{1, 0, 1}, {1, 0, 2}, {1, 1, 2}}},
                                          {{{1, 0, 1}, {1, 0, 2}, {1, 1, 2}},
                                           {{2, 0, 1}, {2, 0, 2}, {1, 1, 2}},
                                           {{2, 1, 1}, {2, 1, 2}, {1, 1, 2}}},
                                          {{{2, 1, 1}, {2, 1, 2}, {1, 1, 2}},
                                           {{2, 2, 1}, {2, 2, 2}, {1, 1, 2}},
                                           {{1, 2, 1}, {1, 2, 2}, {1, 1, 2}}},
                                          {{{1, 2, 1}, {1, 2, 2}, {1, 1, 2}},
                                           {{0, 2, 1}, {0, 2, 2}, {1, 1, 2}},
                                           {{0, 1, 1}, {0, 1, 2}, {1, 1, 2}}}};
  DynamicGrid<int> g;
  // Each patch covers one octant, the first four on the lower half and the last four on the upper.
  // The three control points at the pole are one and the same.
  for (const auto& patch : patches) {
    if (!g.Alloc(3, 3)) return;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        const int* cell = patch[row][col];
        g[row][col] = P[cell[0]][cell[1]][cell[2]];
      }
    AddGridSurf(g, &W);
  }
}

// ---- arc section ----

void _PrimObj::AllocArcSection(const ec_PolysType& type, double R, double A, double I, double H, int sides,
                               int sketchColor, const char* mapName, st_UV_OPTIONS& uv) {
  // A and H may be negative: the arc then runs clockwise or the body grows downwards. Near-zero
  // angles are refused, since no area would be left.
  if (!(R >= kSizeT) || !(std::fabs(A) >= kSizeT) || !Finite({R, A, I, H})) return;
  flat = std::fabs(H) < kSizeT;
  Generate(
      polys, type, sketchColor, [&] { AllocArcSectionNurbs(R, A, I, H, sides); },
      [&] { AllocArcSectionPolys(R, A, I, H, sides, mapName, uv); });
}

void _PrimObj::AllocArcSectionPolys(double R, double A, double I, double H, int sides, const char* mapName,
                                    st_UV_OPTIONS& uv) {
  // Below one side there are fewer than two samples, and t = A j / (n - 1) divides by zero.
  if (sides < 1 || !Finite({R, A, I, H})) return;
  // sides counts pieces per started quarter turn: 200 degrees is 2.22 quarters, taken as 3, so
  // sides = 4 gives 12 pieces and n = 13 samples.
  const double quarters = std::ceil(std::fabs(A) / (kPi / 2));
  const bool solid = std::fabs(H) > kSizeT, annulus = I != 0;
  // The counts as doubles first: the angle has no range.
  const double pieces = quarters * sides, rings = annulus ? 2 : 1;
  // A solid pie of 12 pieces has 13 * 2 + 2 = 28 points and 12 walls, 2 caps and 2 end faces, 16
  // in all. This test also protects the conversion of quarters to int in the next line.
  if (!CountsFit(rings * (pieces + 1) * (solid ? 2 : 1) + 2, solid ? rings * pieces + 4 : 1)) return;
  const int n = sides * int(quarters) + 1;
  const int cols = solid ? 2 : 1;
  DynamicGrid<int> Q, O;  // Q is the pie's P
  if (!Q.Alloc(n, cols) || (annulus && !O.Alloc(n, cols))) return;
  const int total = (annulus ? 2 : 1) * n * cols + 2;
  int C0 = -1, C1 = -1;
  auto add = [&](double rad, double c, double s, double z) {
    return polys.pnts.AddNewPoint(V3(rad * c, rad * s, z), total);
  };
  if (!annulus) {
    C0 = polys.pnts.AddNewPoint(V3(0, 0, 0), total);
    C1 = polys.pnts.AddNewPoint(V3(0, 0, H), total);
  }
  for (int j = 0; j < n; ++j) {
    // Both ends are sampled, the last at exactly A. The chain is not closed, so even a full turn
    // keeps separate points for its first and last row.
    const double t = A * j / (n - 1), c = std::cos(t), s = std::sin(t);
    Q[j][0] = add(R, c, s, 0);
    if (annulus) O[j][0] = add(R + I, c, s, 0);
    if (solid) {
      Q[j][1] = add(R, c, s, H);
      if (annulus) O[j][1] = add(R + I, c, s, H);
    }
  }
  DynamicArray<int> list;
  // The cap of one column: Q forward, then O backward, or the pie's centre.
  auto capList = [&](int col, int centre) {
    list.count = 0;
    for (int j = 0; j < n; ++j) list.Add(Q[j][col], 2 * n + 1);
    if (annulus)
      for (int j = n - 1; j >= 0; --j) list.Add(O[j][col], 2 * n + 1);
    else
      list.Add(centre, 2 * n + 1);
  };
  // The face of two rows a, b: (a[0], a[1], b[1], b[0]).
  auto quad = [&](int a0, int a1, int b0, int b1) {
    list.count = 0;
    // The two far points are swapped against the argument order, or the loop would cross itself.
    for (int id : {a0, a1, b1, b0}) list.Add(id, 4);
  };
  // A negative angle reverses the order of the samples and a negative height swaps the ends of the
  // body. Each alone turns the faces round and both together cancel out, hence the flags compared
  // with != below.
  const bool neg = A<0, pos = A> 0, byH = H < 0;
  const int step = cols * n;
  int bottom = -1, top = -1;
  if (!solid) {
    capList(0, C0);
    bottom = AddFace(list, annulus ? neg : pos, 1, 1);
  } else if (annulus) {
    capList(0, -1);
    bottom = AddFace(list, pos != byH, 1, 1);
    capList(1, -1);
    top = AddFace(list, neg != byH, 1, 1);
    for (int k = 0; k + 1 < n; ++k) {
      quad(Q[k][0], Q[k][1], Q[k + 1][0], Q[k + 1][1]);
      AddFace(list, pos != byH, 8, step);
      quad(O[k][0], O[k][1], O[k + 1][0], O[k + 1][1]);
      AddFace(list, neg != byH, 8, step);
    }
    quad(Q[0][0], Q[0][1], O[0][0], O[0][1]);
    AddFace(list, neg != byH, 16, step);
    // The two arcs are passed in the other order than at the start of the arc, so this end faces
    // the other way under the same flag. The pie keeps the order and changes the flag.
    quad(O[n - 1][0], O[n - 1][1], Q[n - 1][0], Q[n - 1][1]);
    AddFace(list, neg != byH, 32, step);
  } else {
    capList(0, C0);
    bottom = AddFace(list, neg != byH, 1, 1);
    capList(1, C1);
    top = AddFace(list, pos != byH, 1, 1);
    for (int k = 0; k + 1 < n; ++k) {
      quad(Q[k][0], Q[k][1], Q[k + 1][0], Q[k + 1][1]);
      AddFace(list, neg != byH, 8, step);
    }
    quad(C0, C1, Q[0][0], Q[0][1]);
    AddFace(list, neg != byH, 16, step);
    quad(C0, C1, Q[n - 1][0], Q[n - 1][1]);
    AddFace(list, pos != byH, 32, step);
  }
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();

  if (UVMapD* map = AllocUvMap(mapName, uv, 2)) {
    if (solid) {
      MapGridUV(*map, Q, uv);
      if (annulus) MapGridUV(*map, O, uv);
      DynamicGrid<int> g;
      if (annulus)
        Grid2(g, Q[0][0], Q[0][1], O[0][0], O[0][1]);
      else
        Grid2(g, C0, C1, Q[0][0], Q[0][1]);
      // The end faces get the same corner order as their polygons, as a one-cell grid.
      MapGridUV(*map, g, uv);
      if (annulus)
        Grid2(g, O[n - 1][0], O[n - 1][1], Q[n - 1][0], Q[n - 1][1]);
      else
        Grid2(g, C0, C1, Q[n - 1][0], Q[n - 1][1]);
      MapGridUV(*map, g, uv);
    }
    // The frame runs from the arc's centre to radius R on both axes. For a flat shape top is still
    // -1, and just the one cap is mapped.
    const V3 origin(0, 0, 0), u(R, 0, 0), v(0, R, 0);
    MapPlanarUV(*map, bottom, origin, u, v, uv);
    MapPlanarUV(*map, top, origin, u, v, uv);
  }
  FlipAllPolys();
}

void _PrimObj::AllocArcSectionNurbs(double R, double A, double I, double H, int) {
  const int arc = curs.AddArc(R, A, -1, 1);
  if (arc < 0) return;
  if (std::fabs(I) > 1e-10) {
    const int before = curs.curves.count;
    curs.OffsetCurs(curs, I, 0, 0, false, kAxisZ, 1e-10);
    // Just when the offset really added a curve is there one at index before; the two open arcs
    // are then joined into a single outline.
    if (curs.curves.count > before) curs.Connect2Curs(arc, before, curs.C(arc).sketchColor, kAxisZ);
  } else if (!curs.C(arc).closed && curs.C(arc).segs.count > 0) {
    const int centre = curs.points->AddNewPoint(V3(0, 0, 0), 16);
    Cur& c = curs.C(arc);
    // Both end points are read before lines are added, because the first new line would become the
    // last segment. The outline then goes from the arc's end to the centre and back to its start.
    // A full circle is closed already and gets no centre.
    const int start = c.segs.items[0]->Pnt(0);
    const BaseSegment<double>& last = *c.segs.items[c.segs.count - 1];
    const int end = last.Pnt(last.Count() - 1);
    c.AddLineSeg(end, centre, 2);
    c.AddLineSeg(centre, start, 2);
  }
  CurvesToFlatNurbs();
  if (std::fabs(H) < kSizeT)
    polys.Align(kUp);
  else
    ExtrudeUV(nullptr, V3(0, 0, H), 0, 1e-10, nullptr);
}

// ---- pipe ----

void _PrimObj::CalcPipeCornerRadii(DynamicArray<double>& out, const DynamicArray<double>& weights,
                                   bool closed) {
  // Corners are listed from rail point 1 on. Point 0 is a corner only in a closed rail and comes
  // last there: weights 1, 2, 3, 4 give 2, 3, 4 open and 2, 3, 4, 1 closed.
  out.count = 0;
  for (int i = 1; i < weights.count; ++i) out.Add(weights.items[i], weights.count);
  if (closed && weights.count > 0) out.Add(weights.items[0], weights.count);
}

void _PrimObj::AllocPipe(const ec_PolysType& type, const ec_PipeShape& shape, double width, int sides,
                         const ec_PipePrim& railKind, int railDivisions,
                         VectorArray<Vec3<double>, double>& rail, DynamicArray<double>& weights,
                         const Vec3<double>& unused, bool closed, int sketchColor, const char* mapName,
                         st_UV_OPTIONS& uv, double tolerance) {
  if (!(width >= kSizeT) || !std::isfinite(width) || rail.count < 2) return;
  // Saved before the build, since flat is set at once and the UV mapping writes into the caller's
  // options; the handler below puts both back.
  const bool wasFlat = flat;
  const st_UV_OPTIONS before = uv;
  flat = false;
  // The counts are checked before the rail is frozen; memory running out on the way still
  // leaves no half-built pipe behind.
  try {
    Generate(
        polys, type, sketchColor,
        [&] {
          AllocPipeNurbs(shape, width, railKind, railDivisions, rail, weights, unused, closed, tolerance);
        },
        [&] {
          AllocPipePolys(shape, width, sides, railKind, railDivisions, rail, weights, closed, mapName, uv,
                         tolerance);
        });
  } catch (const std::bad_alloc&) {
    ResetGeom();
    uv = before;
    flat = wasFlat;
  }
}

void _PrimObj::AllocPipePolys(const ec_PipeShape& shape, double width, int sides, const ec_PipePrim& railKind,
                              int railDivisions, VectorArray<Vec3<double>, double>& rail,
                              DynamicArray<double>& weights, bool closed, const char* mapName,
                              st_UV_OPTIONS& uv, double tolerance) {
  const bool circle = shape.value == 1;
  VectorArray<Vec2<double>, double> section;
  if (shape.value != 0 && !circle) return;
  if (railKind.value < 0 || railKind.value > 2) return;
  if (circle) {
    // More sides than that is a count past what a build may make.
    if (sides > 16384) NoteBuildRefusal(e_BuildRefusal::Budget);
    // Past the limit the section stays empty, so the build ends at the empty test below, after the
    // refusal was noted.
    if (sides > 0 && sides <= 16384) {
      // The circle lies in the unit square with its centre at (0.5, 0.5), like the square section,
      // so both are placed and scaled in the same way by the width later.
      const int m = 4 * sides;
      const double d = kPi / (2 * sides);
      for (int k = 0; k < m; ++k)
        section.Add(Vec2<double>(0.5 * std::cos(k * d) + 0.5, 0.5 * std::sin(k * d) + 0.5), m);
    }
  } else {
    for (const Vec2<double>& p :
         {Vec2<double>(0, 0), Vec2<double>(1, 0), Vec2<double>(1, 1), Vec2<double>(0, 1)})
      section.Add(p, 4);
  }
  if (section.count == 0) return;

  Curs working;
  if (railKind.value == 1) {
    working.AddNCur2(rail, &weights, 3, closed, -1, 1);
  } else if (railKind.value == 2) {
    Curs corners;
    corners.AddPolyLine(rail, closed, -1, 1);
    // Closed before the rounding, so that the joint at point 0 counts as a corner as well.
    if (closed && corners.curves.count > 0) corners.C(corners.curves.count - 1).CloseCurve();
    Container<DynamicArray<double>> radii;
    // Ownership of the list passes to radii, which holds one radius list for the one polyline.
    auto* list = new DynamicArray<double>();
    CalcPipeCornerRadii(*list, weights, closed);
    radii.AddOwned(list, 1);
    ec_RoundMode mode;
    mode.value = 0;
    corners.RoundCorn(working, nullptr, radii, mode, tolerance);
  } else {
    working.AddPolyLine(rail, closed, -1, 1);
  }
  // Starts at 1 because a chain of n pieces has n + 1 rows.
  double rows = 1;
  for (int i = 0; i < working.curves.count; ++i)
    if (const Cur* c = working.curves.items[i])
      for (int k = 0; k < c->segs.count; ++k)
        if (c->segs.items[k]) rows += PipeRailPieces(*c->segs.items[k], railDivisions);
  // One more row repeats the first on a closed rail; the ring's closing column repeats too.
  const double columns = section.count + 1.0;
  // An open rail of three lines with a square section is counted as 5 rows of 5 columns, 25
  // points, and 4 * 4 + 2 = 18 faces, slightly more than it needs. The test stands before
  // FreezeCurs, which would already create the points of a huge division count.
  if (!CountsFit((rows + 1) * columns, rows * section.count + 2)) return;
  working.FreezeCurs(railDivisions);
  if (working.curves.count == 0 || !working.curves.items[0]) return;

  CRail frames;
  frames.AllocCoordSys(working.C(0), 1, false);
  Vec2<double> size(width, width);
  frames.SetDimAll(size);
  DynamicGrid<int> grid;
  DynamicArray<PlanarUVCS<double>> capUV;
  // Fills the mesh, the grid of the wall points and one planar frame per mapped cap; the UV step
  // below reads the last two, so it cannot run earlier.
  frames.ExtrudeShapePnts(polys, grid, capUV, section, true, Vec2<double>(0.5, 0.5), true, circle);
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();

  if (UVMapD* map = AllocUvMap(mapName, uv, 2)) {
    if (grid.nU > 0 && grid.nV > 0) MapGridUV(*map, grid, uv);
    for (int i = 0; i < capUV.count; ++i) map->MapPlanar(capUV.items[i], polys, uv);
  }
}

void _PrimObj::AllocPipeNurbs(const ec_PipeShape& shape, double width, const ec_PipePrim& railKind,
                              int railDivisions, const VectorArray<Vec3<double>, double>& rail,
                              DynamicArray<double>& weights, const Vec3<double>&, bool closed,
                              double tolerance) {
  Container<BaseSegment<double>> section, path;
  // Unlike the polygon form's unit section, this one is made at full size, and the loft below gets
  // a scale of 1. Another shape value leaves the section empty and ends the build.
  if (shape.value == 1)
    NurbsSegment<double>::CircleCS(section, width * 0.5);
  else if (shape.value == 0)
    LineSegment<double>::RectCS(section, width);
  if (section.count == 0 || railKind.value < 0 || railKind.value > 2) return;
  if (railKind.value == 1)
    // A weight list shorter than the rail would be read past its end: the missing weights are 1,
    // as in the polygon form.
    NurbsSegment<double>::Curve(path, rail, weights.count >= rail.count ? &weights : nullptr, 3, closed);
  else if (railKind.value == 2)
    NurbsSegment<double>::Pipe(path, rail, weights, closed, tolerance);
  else
    LineSegment<double>::PolyLine(path, rail, closed);
  double rows = 1, columns = 0;
  for (int k = 0; k < path.count; ++k)
    if (path.items[k]) rows += PipeRailPieces(*path.items[k], railDivisions);
  for (int k = 0; k < section.count; ++k)
    if (section.items[k]) columns += section.items[k]->Count();
  // Columns add up the control points of the section's segments: a square has 4 lines of 2, so 8.
  // With 4 rows that is 32 points and 4 * 4 = 16 surfaces or faces at most.
  if (!CountsFit(rows * columns, rows * section.count)) return;
  Container<DynamicArray<CSys<double>>> frames;
  // The frames along the path are worked out once and then carry all segments of the section, so
  // the lofted strips meet along their shared edges.
  NurbsSegment<double>::CreateRail(frames, path, V3(0, 1, 0), V3(1, 0, 0), false, railDivisions, closed);
  const VectorArray<Vec2<double>, double> noPositions;
  Surf::CreateRailLoft(polys.surfs, polys.pnts, frames, noPositions, closed, section, true, 1.0,
                       Vec2<double>(0, 0));
}
