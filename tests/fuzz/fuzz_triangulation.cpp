// Faces with holes built from the bytes on a lattice, so that corners meet, edges run along each
// other and points come twice: an outline with corners along its sides and notches cut into its
// top, holes in the cells of a grid inside it (rectangles, triangles, diamonds, L shapes) that may
// touch the outline and each other at corners and along edges, share points or only places, hold
// a hole of their own, or reach out across the outline; listed from any corner, either way round,
// from a micrometre to kilometres, in the x-y plane or tilted, at the origin or at (300 km E,
// 6,250 km N). The face goes through Pol (holes bridged by AddPolHoles, triangles by CalcTriple),
// and its bridged loop again as a face of its own, its repeated points made separate points.
// Findings: a valid face refused or not covered whole, an area off, a triangle turned over, a
// place covered twice or covered outside the face, a hole across the outline not refused, a
// bridged loop that bridged again from its own loops has other edges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "FuzzDriver.h"
#include "geometry/Points.h"
#include "mesh/Pol.h"
#include "tests/support/LoopEdges.h"

namespace {

struct ByteReader {
  const uint8_t* data;
  size_t size, at = 0;
  int Next(int range) { return range <= 1 ? 0 : (at < size ? data[at++] : 0) % range; }
};

using P2 = Vec2<double>;
using Loop = std::vector<P2>;

// Even-odd, for points off every lattice line the loops run along.
bool Inside(const Loop& l, const P2& p) {
  bool in = false;
  for (size_t k = 0, j = l.size() - 1; k < l.size(); j = k++)
    if ((l[k].y > p.y) != (l[j].y > p.y) &&
        p.x < l[j].x + (l[k].x - l[j].x) * (p.y - l[j].y) / (l[k].y - l[j].y))
      in = !in;
  return in;
}

struct Shape {
  Loop outline;
  std::vector<Loop> holes;     // lattice units; the face is the outline less the holes
  std::vector<bool> nested;    // inside the hole before it: takes nothing more away
  bool crossing = false;       // some hole reaches across the outline
};

// Cell c of g along one side spans lattice [4c, 4c + 4]; the outline spans [0, 4g] both ways.
Shape Build(ByteReader& in) {
  Shape s;
  const int g = 1 + in.Next(4), top = 4 * g;
  // Notches down from the top side, one cell column wide and one to three units deep.
  std::vector<int> notch(size_t(g), 0);
  for (int c = 0; c < g; ++c) notch[size_t(c)] = in.Next(4) == 0 ? 1 + in.Next(3) : 0;
  // Corners along the sides: every lattice point of a side when the byte says so.
  const bool dense = in.Next(2);
  auto side = [&](P2 a, P2 b) {
    const int steps = int(std::lround((b - a).Length()));
    for (int k = 0; k < steps; ++k)
      if (k == 0 || (dense && in.Next(2))) s.outline.push_back(a + (b - a) * (double(k) / steps));
  };
  side(P2(0, 0), P2(top, 0));
  side(P2(top, 0), P2(top, top));
  for (int c = g - 1; c >= 0; --c) {
    const double x1 = 4 * c + 4, x0 = 4 * c;
    if (notch[size_t(c)] == 0) {
      side(P2(x1, top), P2(x0, top));
      continue;
    }
    const double d = top - notch[size_t(c)];
    side(P2(x1, top), P2(x1 - 1, top));
    side(P2(x1 - 1, top), P2(x1 - 1, d));
    side(P2(x1 - 1, d), P2(x0 + 1, d));
    side(P2(x0 + 1, d), P2(x0 + 1, top));
    side(P2(x0 + 1, top), P2(x0, top));
  }
  side(P2(0, top), P2(0, 0));
  for (int i = 0; i < g; ++i)
    for (int j = 0; j < g; ++j) {
      const int kind = in.Next(8);
      if (kind == 0) continue;
      // The cell's corners; the top row under a notch keeps its holes below the notch.
      const double x = 4 * i, y = 4 * j, h = j == g - 1 && notch[size_t(i)] ? 4 - notch[size_t(i)] : 4;
      const int a = in.Next(3), b = in.Next(std::min(3, int(h)));
      double w = 1 + in.Next(4 - a), t = 1 + in.Next(int(h) - b);
      // A hole that fills the only cell would leave no face.
      if (g == 1 && w == 4 && t == h) w = 3;
      Loop hole;
      if (kind == 1 || kind == 5) hole = {P2(x + a, y + b), P2(x + a + w, y + b), P2(x + a + w, y + b + t), P2(x + a, y + b + t)};
      if (kind == 2) hole = {P2(x + a, y + b), P2(x + a + w, y + b), P2(x + a, y + b + t)};
      if (kind == 3) hole = {P2(x + 2, y), P2(x + 4, y + h / 2), P2(x + 2, y + h), P2(x, y + h / 2)};
      if (kind == 4) hole = {P2(x, y), P2(x + 4, y), P2(x + 4, y + 1), P2(x + 1, y + 1), P2(x + 1, y + h), P2(x, y + h)};
      if (kind == 6) {
        // Across the outline: out past a border cell's outer side, or into the notch above.
        const bool border = i == 0 || j == 0 || i == g - 1 || j == g - 1;
        if (!border && !(j == g - 1 && notch[size_t(i)])) continue;
        const double ox = i == 0 ? -2 : (i == g - 1 ? 2 : 0), oy = ox != 0 ? 0 : (j == 0 ? -2 : 2);
        hole = {P2(x + 1 + ox, y + 1 + oy), P2(x + 3 + ox, y + 1 + oy), P2(x + 3 + ox, y + 3 + oy), P2(x + 1 + ox, y + 3 + oy)};
        if (j == g - 1 && notch[size_t(i)] && oy > 0) hole = {P2(x + 1, y + 1), P2(x + 3, y + 1), P2(x + 3, y + 4), P2(x + 1, y + 4)};
        s.crossing = true;
      }
      if (kind == 7) {
        // A hole holding a hole.
        if (h < 3) continue;
        hole = {P2(x, y), P2(x + 4, y), P2(x + 4, y + 3), P2(x, y + 3)};
        s.holes.push_back(hole);
        s.nested.push_back(false);
        hole = {P2(x + 1, y + 1), P2(x + 3, y + 1), P2(x + 2, y + 2)};
        s.holes.push_back(hole);
        s.nested.push_back(true);
        continue;
      }
      if (in.Next(2)) std::reverse(hole.begin(), hole.end());
      s.holes.push_back(hole);
      s.nested.push_back(false);
    }
  return s;
}

struct Laid {
  Points<double> pts;
  Container<DynamicArray<int>> loops;
  Vec3<double> o, u, v, n;  // lattice (x, y) lies at o + u x + v y; n faces the way the outline runs
  double area = 0;          // of a lattice unit square

  // The area a loop of the laid points encloses, seen along n: from the points themselves, which
  // at a map place carry the rounding of their coordinates.
  double AreaOf(int loop) const { return AreaOf(*loops.items[loop]); }
  double AreaOf(const DynamicArray<int>& ids) const {
    double a = 0;
    for (int k = 0; k < ids.count; ++k)
      a += Vec3<double>::CrossRight(pts.Pos(ids.items[k]) - o, pts.Pos(ids.items[(k + 1) % ids.count]) - o).Dot(n);
    return std::fabs(a) / 2;
  }
};

void Lay(Laid& l, const Shape& s, ByteReader& in) {
  const int e = in.Next(12) - 7;
  const double unit = std::pow(10.0, e);
  const bool far = e >= 0 && in.Next(2), tilted = in.Next(2), reversed = in.Next(2), sharePoints = in.Next(2);
  l.o = far ? Vec3<double>(300000, 6250000, 0) : Vec3<double>(0, 0, 0);
  l.u = tilted ? Vec3<double>(2. / 3, 2. / 3, 1. / 3) * unit : Vec3<double>(unit, 0, 0);
  l.v = tilted ? Vec3<double>(-2. / 3, 1. / 3, 2. / 3) * unit : Vec3<double>(0, unit, 0);
  l.area = unit * unit;
  const Vec3<double> facing = UnitVec(Vec3<double>::CrossRight(l.u, l.v));
  l.n = reversed ? -facing : facing;
  // Points at one place are one point when sharePoints says so.
  std::vector<std::pair<P2, int>> placed;
  auto add = [&](const P2& q) {
    if (sharePoints)
      for (const auto& [p, id] : placed)
        if (p == q) return id;
    const int id = l.pts.AddNewPoint(l.o + l.u * q.x + l.v * q.y, 256);
    placed.push_back({q, id});
    return id;
  };
  auto loop = [&](const Loop& lp) {
    DynamicArray<int>& ids = l.loops.AddEmptyM(8);
    const int m = int(lp.size()), start = in.Next(m);
    for (int k = 0; k < m; ++k) ids.Add(add(lp[size_t(((start + (reversed ? -k : k)) % m + m) % m)]), m);
  };
  loop(s.outline);
  for (const Loop& h : s.holes) loop(h);
}

// The triangles' check against the face: each turns as the face faces, they cover its area, and
// at sample points off the lattice lines as many cover a point as the face holds it (once or not).
void CheckCover(const Laid& l, Pol& p, const Shape& s, bool holesToo, double want, const char* notWhole) {
  DynamicArray<Vec3<int>> tris;
  if (!p.CalcTriple(&tris, nullptr)) FuzzFinding(notWhole);
  double area = 0;
  for (int t = 0; t < tris.count; ++t) {
    const Vec3<double>& a = l.pts.Pos(tris.items[t].x);
    const double w = Vec3<double>::CrossRight(l.pts.Pos(tris.items[t].y) - a, l.pts.Pos(tris.items[t].z) - a).Dot(l.n) / 2;
    if (!(w > 0)) FuzzFinding("a triangle is turned over");
    area += w;
  }
  if (!(std::fabs(area - want) <= 1e-9 * want)) FuzzFinding("the triangles' area is off");
  // Sample points at (k + 0.37, m + 0.61) in lattice units, off every lattice line but not off
  // every diagonal.
  const double uu = l.u.Dot(l.u), vv = l.v.Dot(l.v);
  double top = 0;
  for (const P2& q : s.outline) top = std::fmax(top, std::fmax(q.x, q.y));
  for (int k = 0; k < int(top); ++k)
    for (int m = 0; m < int(top); ++m) {
      const P2 q(k + 0.37, m + 0.61);
      bool in = Inside(s.outline, q);
      for (size_t h = 0; holesToo && in && h < s.holes.size(); ++h) in = !Inside(s.holes[h], q);
      int covered = 0;
      bool onEdge = false;
      for (int t = 0; t < tris.count; ++t) {
        P2 c[3];
        for (int j = 0; j < 3; ++j) {
          const Vec3<double> d = l.pts.Pos(tris.items[t][j]) - l.o;
          c[j] = P2(d.Dot(l.u) / uu, d.Dot(l.v) / vv);
        }
        const double s0 = Cross2(c[1] - c[0], q - c[0]), s1 = Cross2(c[2] - c[1], q - c[1]), s2 = Cross2(c[0] - c[2], q - c[2]);
        covered += (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
        // A sample on a diagonal between lattice points lies on the edge of two triangles, and
        // rounding may put it in neither: such a sample tells nothing.
        const double d0 = s0 / (c[1] - c[0]).Length(), d1 = s1 / (c[2] - c[1]).Length(), d2 = s2 / (c[0] - c[2]).Length();
        const double near = 1e-6;
        onEdge = onEdge || (std::fmin(std::fabs(d0), std::fmin(std::fabs(d1), std::fabs(d2))) < near &&
                            ((d0 > -near && d1 > -near && d2 > -near) || (d0 < near && d1 < near && d2 < near)));
      }
      if (onEdge) continue;
      if (covered != (in ? 1 : 0)) FuzzFinding(covered > 1 ? "a place is covered twice" : "a place is covered wrongly");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in{data, size};
  const Shape s = Build(in);
  Laid l;
  Lay(l, s, in);
  double want = l.AreaOf(0);
  for (size_t h = 0; h < s.holes.size(); ++h)
    if (!s.nested[h]) want -= l.AreaOf(int(h) + 1);
  const double outline = l.AreaOf(0);
  Pol p;
  p.pnts = &l.pts;
  const int bridged = p.AllocPol(l.loops, 1e-10);
  if (s.crossing) {
    // Refused, and the outline kept whole.
    if (bridged != -1) FuzzFinding("a hole across the outline is not refused");
    CheckCover(l, p, s, false, outline, "the outline of a refused face is not covered whole");
    return 0;
  }
  if (bridged != 0) FuzzFinding("holes inside the outline are refused");
  // Holes that fill the outline leave no face to cover.
  if (!(want > 1e-9 * outline)) return 0;
  CheckCover(l, p, s, true, want, "a face with holes is not covered whole");
  // Parted into its pieces and their holes and each bridged again, as a tool that reads the face
  // back builds it, the loop keeps its area and its edges: the faces and walls built on the parted
  // loops meet edge to edge.
  Container<Container<DynamicArray<int>>> pieces;
  p.SeparateIslands(pieces, false, false);
  double partedArea = 0;
  loopedges::Edges again;
  for (int i = 0; i < pieces.count; ++i) {
    Container<DynamicArray<int>>& piece = *pieces.items[i];
    for (int k = 0; k < piece.count; ++k) partedArea += (k == 0 ? 1 : -1) * l.AreaOf(*piece.items[k]);
    loopedges::AddEdgesLeft(again, l.pts, Pol(l.pts, piece, 1e-10).points);
  }
  // (A loop that passes two points twice each, one between the other's passes, is not parted
  // whole: such a face is left out.)
  if (std::fabs(partedArea - want) <= 1e-9 * want && again != loopedges::EdgesLeft(l.pts, p.points))
    FuzzFinding("a bridged loop bridged again changes its edges");
  // The bridged loop as a face of its own, a point repeated on it a point of its own each time.
  DynamicArray<int> loop;
  for (int k = 0; k < p.points.count; ++k) {
    const int id = p.points.items[k];
    bool seen = false;
    for (int j = 0; j < k && !seen; ++j) seen = p.points.items[j] == id;
    loop.Add(seen && in.Next(2) ? l.pts.AddNewPoint(l.pts.Pos(id), 256) : id, p.points.count);
  }
  Pol face(l.pts, loop);
  CheckCover(l, face, s, true, want, "a bridged loop is not covered whole");
  return 0;
}
