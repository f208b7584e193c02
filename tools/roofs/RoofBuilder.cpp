/*
 * Builds closed roof meshes from a footprint, slopes and a colour. Each builder resets the mesh,
 * turns away sizes it cannot use, checks the slopes, then adds points in a fixed order and
 * polygons that refer to them by index. Topology is rebuilt after the last polygon, and the UV map
 * follows, since it is filled by polygon number. Unusable sizes return false without a message,
 * while unusable slopes also show the roof error.
 */
#include "tools/roofs/RoofBuilder.h"

#include <cmath>

#include "cells/TagValue.h"
#include "host/LwSysIO.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Options.h"
#include "tools/roofs/RoofLimits.h"
#include "tools/roofs/RoofOpt.h"

void ShowRoofError(const char* why) {
  if (SysIO* s = sys.ObjDefer()) s->MessageError(kRoofErrorText, why);
}

st_RoofShape RoofShapeOf(const RoofOpt& opt) {
  st_RoofShape r;
  r.type = OptTagInt(&opt, RoofOpt::TAG_TYPE, 0);
  r.custFrontBack = OptTagInt(&opt, RoofOpt::TAG_CUST_FRONT_BACK, 0);
  r.sideSlope = OptTagDbl(&opt, RoofOpt::TAG_SIDE_SLOPE, r.sideSlope);
  r.frontSlope = OptTagDbl(&opt, RoofOpt::TAG_FRONT_SLOPE, r.frontSlope);
  r.backSlope = OptTagDbl(&opt, RoofOpt::TAG_BACK_SLOPE, r.backSlope);
  return r;
}

namespace {

using V3 = Vec3<double>;

// Ends set back by their own slopes: a hipped roof, or a side roof with its own end slopes.
bool RoofEndsSlope(const st_RoofShape& r) { return r.type == 1 || (r.type == 2 && r.custFrontBack != 0); }

// The side slope builds nothing at or past upright or below flat; an end slope that sets an end
// back divides the height, so it must lie above flat as well.
bool RoofSlopesBuild(const st_RoofShape& r) {
  // The comparisons are negated so that a slope that is not a number counts as bad too. A side
  // slope of 0 passes and gives height 0, but an end slope of 0 would make the set-back divide by
  // tan(0).
  const auto bad = [](double s, bool divides) { return RoofSlopeTooSteep(s) || (divides ? !(s > 0) : !(s >= 0)); };
  const bool ends = RoofEndsSlope(r);
  // End slopes matter only when they set an end back, so a gabled roof builds whatever they hold.
  if (bad(r.sideSlope, false) || (ends && (bad(r.frontSlope, true) || bad(r.backSlope, true)))) {
    ShowRoofError();
    return false;
  }
  return true;
}

// A new map of empty lists, under the name or "1", for the mapping kind 1; null without UVs.
UVMapD* RoofUvMap(Polys& mesh, const char* name, st_UV_OPTIONS& uv) {
  if (!uv.Active) return nullptr;
  UVMapD* map = mesh.uvMaps.Map(mesh.uvMaps.AddEmptyMap(name ? name : "1", 0));
  if (!map) return nullptr;
  map->AddEmptyUVPolys(mesh);
  // This changes the caller's options, and the mapping calls that follow pass the same options on.
  uv.StretchMode = 1;
  return map;
}

void RoofMapPlanar(UVMapD& map, Polys& mesh, int pol, const V3& o, const V3& u, const V3& v, bool fix,
                   const st_UV_OPTIONS& uv) {
  PlanarUVCS<double> cs;
  cs.origin = o;
  cs.uPnt = u;
  cs.vPnt = v;
  cs.pol = pol;
  if (fix) cs.FixVpnt();
  map.MapPlanar(cs, mesh, uv);
}

// The mesh takes ownership of the polygon. The returned number is how the UV mapping addresses it
// later.
int RoofAddPol(Polys& mesh, const int* idx, int n) {
  mesh.pols.AddOwned(new Pol(mesh.pnts, idx, n), 8);
  return mesh.pols.count - 1;
}

bool RoofFinite(const V3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// The roof is laid out with its ridge along x and turned afterwards. For a hipped roof with w 10,
// h 6 and all slopes 45 degrees, a is 5, c is 3, H is 6 / 2 = 3 and both set-backs are 3, so the
// ridge runs from x = -2 to 2. A side roof keeps H = 6, because its one slope spans the full
// width.
bool AllocRectRoofMesh(Polys& mesh, const st_RoofShape& roof, int mode, int orientHV, double w, double h,
                       bool uvAtRidge, int colour, const char* uvMap, st_UV_OPTIONS& uv) {
  mesh.Reset();
  if (!std::isfinite(w) || !std::isfinite(h) || w == 0 || h == 0) return false;
  if (!RoofSlopesBuild(roof)) return false;
  // The double remainder also handles negative modes: -1 becomes 2 and turns the ridge, just as 2
  // and 5 do.
  const bool turned = ((mode % 3) + 3) % 3 == 2 || orientHV != 0;
  const double L = turned ? std::fabs(h) : std::fabs(w);
  // A keeps its sign because it picks the high edge of a side roof; every length below takes the
  // absolute value.
  const double A = turned ? w : h;
  const double a = L / 2, c = std::fabs(A) / 2;
  double H = std::tan(roof.sideSlope) * std::fabs(A);
  if (roof.type != 2) H /= 2;
  const bool ends = RoofEndsSlope(roof);
  const double dF = ends ? H / std::tan(roof.frontSlope) : 0;
  const double dB = ends ? H / std::tan(roof.backSlope) : 0;
  // A set-back longer than half the ridge stops at the middle.
  const double x4 = a > dF ? dF - a : 0;
  const double x5 = a > dB ? a - dB : 0;
  const double y = roof.type != 2 ? 0 : A > 0 ? c : -c;
  const double ridgeUv = uvAtRidge ? H : 0;
  V3 p[10] = {V3(-a, -c, 0), V3(a, -c, 0),       V3(a, c, 0),       V3(-a, c, 0),  V3(x4, y, H),
              V3(x5, y, H),  V3(-a, 0, ridgeUv), V3(a, 0, ridgeUv), V3(x5, -c, H), V3(x4, c, H)};
  // This is a quarter turn, not a swap of x and y, which would mirror the roof and reverse its
  // faces. The UV points must turn with the corners.
  if (turned)
    for (V3& q : p) q = V3(-q.y, q.x, q.z);
  // The last four entries of p only serve the UV frames and do not become mesh points.
  for (int i = 0; i < 6; ++i) mesh.pnts.AddNewPoint(p[i], 6);
  static const int kFaces[5][4] = {{0, 4, 5, 1}, {1, 5, 2, -1}, {2, 5, 4, 3}, {3, 4, 0, -1}, {0, 1, 2, 3}};
  for (const auto& f : kFaces) RoofAddPol(mesh, f, f[3] < 0 ? 3 : 4);
  mesh.ResetTopo();
  mesh.topoPol.AllocPntPolI();
  if (UVMapD* map = RoofUvMap(mesh, uvMap, uv)) {
    RoofMapPlanar(*map, mesh, 0, p[0], p[1], p[6], false, uv);
    RoofMapPlanar(*map, mesh, 2, p[2], p[3], p[7], false, uv);
    if (ends) {
      RoofMapPlanar(*map, mesh, 1, p[1], p[2], p[8], false, uv);
      RoofMapPlanar(*map, mesh, 3, p[3], p[0], p[9], false, uv);
    }
  }
  // When both set-backs stop at the middle, points 4 and 5 coincide and the weld makes them one.
  mesh.Join(1e-10);
  mesh.SetSketchColor(colour);
  return true;
}

// With 4 sides, rA 1 and tipEdge not 0, the first corner sits at 45 degrees and the radius grows
// to 1 / cos(45 degrees), about 1.414. The corners then land on (1, 1), (-1, 1) and so on, which
// leaves the edge middles at distance 1.
bool AllocNGonRoofMesh(Polys& mesh, double sideSlope, int mode, int tipEdge, double rA, const double* rB, int sides,
                       int colour, const char* uvMap, st_UV_OPTIONS& uv) {
  mesh.Reset();
  if (!(rA > 0) || !std::isfinite(rA) || sides < 3 || mode < 0 || mode > 3) return false;
  if (mode == 3 && (!rB || !(*rB > 0) || !std::isfinite(*rB))) return false;
  // The default shape is gabled, so the check below covers the side slope alone.
  st_RoofShape roof;
  roof.sideSlope = sideSlope;
  if (!RoofSlopesBuild(roof)) return false;
  const int n = sides < kRoofMaxSides ? sides : kRoofMaxSides;
  const double r2 = mode == 3 ? *rB : rA;
  const bool tip = tipEdge == 0;
  const double phi0 = tip ? 0 : kPi / n;
  const double scale = tip ? 1 : 1 / std::cos(kPi / n);
  const double RA = rA * scale, RB = r2 * scale;
  // The apex stands over rA, the corners' distance for tips and the edges' for edges.
  const double H = std::tan(sideSlope) * rA;
  for (int i = 0; i < n; ++i) {
    const double t = i * kTwoPi / n + phi0;
    mesh.pnts.AddNewPoint(V3(RA * std::cos(t), RB * std::sin(t), 0), n + 1);
  }
  const V3 apex(0, 0, H);
  mesh.pnts.AddNewPoint(apex, n + 1);
  for (int i = 0; i < n; ++i) {
    const int tri[3] = {i, n, (i + 1) % n};
    RoofAddPol(mesh, tri, 3);
  }
  DynamicArray<int> base;
  for (int i = 0; i < n; ++i) base.Add(i, n);
  mesh.AddPol(base, 8);
  mesh.ResetTopo();
  mesh.topoPol.AllocPntPolI();
  if (UVMapD* map = RoofUvMap(mesh, uvMap, uv)) {
    for (int i = 0; i < n; ++i) {
      const V3 a = mesh.pnts.pnts.items[i].pos;
      const V3 b = mesh.pnts.pnts.items[(i + 1) % n].pos;
      const double e = (a - b).Length();
      const V3 u = e > 0 ? (a - b) / e : V3(0, 0, 0);
      // In a regular polygon the apex stands over each edge's middle, so shifting it half an edge
      // towards a gives a third point square to the edge at a.
      RoofMapPlanar(*map, mesh, i, a, b, apex + u * (e / 2), false, uv);
    }
  }
  mesh.SetSketchColor(colour);
  return true;
}

// Offsets the line into two edge rows, lifts a ridge row above them and joins the rows segment by
// segment. At 45 degrees and width 6 the ridge rises 3, or 6 for a side roof, and a hipped end is
// set back by 3 along the ridge.
bool AllocLineRoofMesh(Polys& mesh, const st_RoofShape& roof, const VectorArray<Vec3<double>, double>& line,
                       const CSys<double>& frame, int side, double width, int colour, const char* uvMap,
                       st_UV_OPTIONS& uv) {
  mesh.Reset();
  const int n = line.count;
  if (n < 2 || !(width > 0) || !std::isfinite(width)) return false;
  for (int j = 0; j < n; ++j)
    if (!RoofFinite(line.items[j])) return false;
  if (!RoofSlopesBuild(roof)) return false;
  const bool closed = line.IsClosed();
  const V3 up = UnitVec(frame.K);
  double h = std::tan(roof.sideSlope) * width;
  if (roof.type != 2) h /= 2;
  const bool ends = RoofEndsSlope(roof) && h > 1e-10;
  double front = ends ? h / std::tan(roof.frontSlope) : 0;
  double back = ends ? h / std::tan(roof.backSlope) : 0;

  VectorArray<V3, double> e1, e2, r;
  frame.Offset(e1, e2, line, side, width);
  if (!r.ReAlloc(n)) return false;
  for (int j = 0; j < n; ++j) {
    // A side roof has its ridge straight above one edge row, so the slope on that side stands
    // upright.
    const V3 base = roof.type != 2 ? (e1.items[j] + e2.items[j]) * 0.5 : side == 0 ? e1.items[j] : e2.items[j];
    r.items[j] = base + up * h;
  }
  if (!closed) {
    // An inset stops at the middle of a lone ridge segment, else at the far end of the end
    // segment: the ridge ends never pass each other.
    const double first = (r.items[1] - r.items[0]).Length();
    const double last = (r.items[n - 1] - r.items[n - 2]).Length();
    const double frontMax = n == 2 ? first / 2 : first;
    const double backMax = n == 2 ? last / 2 : last;
    front = front < frontMax ? front : frontMax;
    back = back < backMax ? back : backMax;
    // Both directions are taken before either end moves, because a two-point line has one segment
    // and moving the first end would alter the second's direction.
    const V3 d0 = r.items[0] - r.items[1], d1 = r.items[n - 1] - r.items[n - 2];
    if (d0.Length() > 0) r.items[0] = r.items[0] - d0 * (front / d0.Length());
    if (d1.Length() > 0) r.items[n - 1] = r.items[n - 1] - d1 * (back / d1.Length());
  }

  const int m = closed ? n - 1 : n;
  DynamicArray<int> i1, i2, ir;
  // A closed line stores its first point once but repeats its index. A square given as 5 points
  // adds 4 per row, with E1 indices 0, 1, 2, 3, 0, so the loops below can use j + 1 without
  // wrapping.
  for (const auto* row : {&e1, &e2, &r}) {
    DynamicArray<int>& ids = row == &e1 ? i1 : row == &e2 ? i2 : ir;
    for (int j = 0; j < m; ++j) ids.Add(mesh.pnts.AddNewPoint(row->items[j], 3 * n), n);
    if (closed) ids.Add(ids.items[0], n);
  }
  DynamicArray<int> slope1, slope2;
  for (int j = 0; j + 1 < n; ++j) {
    const int q1[4] = {i1.items[j], ir.items[j], ir.items[j + 1], i1.items[j + 1]};
    // The second slope runs from j + 1 back to j, since it lies across the ridge and must still
    // face outwards.
    const int q2[4] = {i2.items[j + 1], ir.items[j + 1], ir.items[j], i2.items[j]};
    slope1.Add(RoofAddPol(mesh, q1, 4), n);
    slope2.Add(RoofAddPol(mesh, q2, 4), n);
  }
  int startTri = -1, endTri = -1;
  if (!closed) {
    const int s[3] = {i2.items[0], ir.items[0], i1.items[0]};
    const int e[3] = {i1.items[n - 1], ir.items[n - 1], i2.items[n - 1]};
    startTri = RoofAddPol(mesh, s, 3);
    endTri = RoofAddPol(mesh, e, 3);
  }
  DynamicArray<int> base;
  // Both orders give the same cycle of points and so the same winding; the choice only sets which
  // edge row the base polygon starts with.
  const bool e2First = closed && frame.CalcAcwWorld(line) == 1;
  if (!e2First)
    for (int j = 0; j < n; ++j) base.Add(i1.items[j], 2 * n);
  for (int j = n - 1; j >= 0; --j) base.Add(i2.items[j], 2 * n);
  if (e2First)
    for (int j = 0; j < n; ++j) base.Add(i1.items[j], 2 * n);
  mesh.AddPol(base, 8);
  mesh.ResetTopo();
  mesh.topoPol.AllocPntPolI();
  if (UVMapD* map = RoofUvMap(mesh, uvMap, uv)) {
    // The end triangles of a gabled roof get no mapping here.
    if (!closed && roof.type != 0) {
      RoofMapPlanar(*map, mesh, startTri, e2.items[0], e1.items[0], r.items[0], true, uv);
      RoofMapPlanar(*map, mesh, endTri, e1.items[n - 1], e2.items[n - 1], r.items[n - 1], true, uv);
    }
    for (int j = 0; j + 1 < n; ++j) {
      // A ridge point may be shifted along the edge by a set-back or a corner, so it need not
      // stand square to the edge; these calls therefore ask for FixVpnt.
      RoofMapPlanar(*map, mesh, slope1.items[j], e1.items[j], e1.items[j + 1], r.items[j], true, uv);
      RoofMapPlanar(*map, mesh, slope2.items[j], e2.items[j + 1], e2.items[j], r.items[j + 1], true, uv);
    }
  }
  mesh.SetSketchColor(colour);
  return true;
}
