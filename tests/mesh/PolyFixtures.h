#pragma once
// Planar outlines shared by the polygon, orientation and triangulation tests, all anticlockwise
// in the x-y plane (facing +z), with an area computed apart from the code under test.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "math/Vec.h"

namespace polyfix {

using P2 = Vec2<double>;

struct Outline {
  const char* name;
  std::vector<P2> pts;  // anticlockwise
  P2 inside{};
};

// The L-shaped hexagon; its corner 3 is reflex.
inline std::vector<P2> LHexagon() { return {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}; }

inline std::vector<P2> Comb() {
  return {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
}

// A U of 8 corners; its corners 4 and 5 are reflex.
inline std::vector<P2> UShape() { return {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}; }

// An arrowhead of 4 corners pointing up; its notch, corner 0, is reflex.
inline std::vector<P2> Dart() { return {{0, 0}, {2, -2}, {0, 4}, {-2, -2}}; }

// A T of 8 corners, its stem down; its corners 2 and 7 are reflex.
inline std::vector<P2> TShape() { return {{1, 0}, {2, 0}, {2, 2}, {3, 2}, {3, 3}, {0, 3}, {0, 2}, {1, 2}}; }

// The loop with corner k listed times[k] times (a corner doubled, as a second point at the same
// place or the same point again, is listed twice).
inline std::vector<P2> WithRepeats(const std::vector<P2>& p, const std::vector<int>& times) {
  std::vector<P2> out;
  for (size_t k = 0; k < p.size(); ++k) out.insert(out.end(), size_t(k < times.size() ? times[k] : 1), p[k]);
  return out;
}

// Rectangle with extra corners on its edges.
inline std::vector<P2> CollinearRuns() { return {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {1.5, 1}, {0, 1}}; }

// A star-shaped polygon of n corners with radii in [0.3, 1]: simple, at unit scale.
inline std::vector<P2> RandomStar(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> r(0.3, 1.0), jit(-0.4, 0.4);
  std::vector<P2> out;
  for (int k = 0; k < n; ++k) {
    double a = 2 * M_PI * (k + 0.5 + jit(g)) / n;
    double rad = r(g);
    out.push_back({rad * std::cos(a), rad * std::sin(a)});
  }
  return out;
}

// The loop with the midpoint of each listed edge (edge k from corner k to the next) added: the
// point a knife cut or a joined neighbour leaves on a straight edge.
inline std::vector<P2> WithEdgePoints(const std::vector<P2>& p, const std::vector<int>& edges) {
  std::vector<P2> out;
  for (size_t k = 0; k < p.size(); ++k) {
    out.push_back(p[k]);
    for (int e : edges)
      if (size_t(e) == k) out.push_back((p[k] + p[(k + 1) % p.size()]) * 0.5);
  }
  return out;
}

// A regular polygon of n corners on a circle of radius r; from a few ten thousand corners on,
// every corner is straight by the corner normal's tolerance.
inline std::vector<P2> RegularGon(int n, double r) {
  std::vector<P2> out;
  for (int k = 0; k < n; ++k) out.push_back({r * std::cos(2 * M_PI * k / n), r * std::sin(2 * M_PI * k / n)});
  return out;
}

// A star of n corners (n even), tips on radius 1 and notches on radius rIn.
inline std::vector<P2> Star(int n, double rIn) {
  std::vector<P2> out;
  for (int k = 0; k < n; ++k) {
    const double r = k % 2 ? rIn : 1;
    out.push_back({r * std::cos(2 * M_PI * k / n), r * std::sin(2 * M_PI * k / n)});
  }
  return out;
}

// The concave outlines of the facing tables, each with a point inside: each turns at a reflex
// corner or more.
inline std::vector<Outline> ConcaveShapes() {
  return {{"dart", Dart(), {0, 1}},
          {"L", LHexagon(), {0.5, 0.5}},
          {"U", UShape(), {0.5, 0.5}},
          {"T", TShape(), {1.5, 2.5}},
          {"comb", Comb(), {0.5, 0.5}},
          {"star", Star(10, 0.4), {0, 0}}};
}

// A plane to lay outlines in: an outline anticlockwise in (u, v) faces u x v (right-handed).
struct Plane {
  const char* name;
  Vec3<double> o, u, v;
  Vec3<double> At(const P2& q) const { return o + u * q.x + v * q.y; }
  Vec3<double> Facing() const { return UnitVec(Vec3<double>::CrossRight(u, v)); }
};

inline const Plane kXYPlane{"x-y plane", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
// Tilted, away from the origin; its axes are orthonormal.
inline const Plane kTiltedPlane{"tilted plane", {5, -3, 2}, {2. / 3, 2. / 3, 1. / 3}, {-2. / 3, 1. / 3, 2. / 3}};

// The ground seen from the top view (x-z, facing +y), at the origin and at map coordinates, 300 km
// east and 6,250 km north of it.
inline const Plane kGroundPlane{"ground", {0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
inline const Plane kMapPlane{"ground at map coordinates", {300000, 0, -6250000}, {1, 0, 0}, {0, 0, -1}};

// One listing of an outline in a plane: its corners from corner `start`, the other way round when
// `reversed` (it then faces the other way); `facing` is the unit normal the listing faces.
struct Listing {
  std::string name;
  int start;
  bool reversed;
  std::vector<Vec3<double>> pts;
  Vec3<double> facing, inside;
};

// Every start corner, both windings, in each plane.
inline std::vector<Listing> EveryListing(const Outline& o, const std::vector<Plane>& planes = {kXYPlane, kTiltedPlane}) {
  std::vector<Listing> out;
  const int n = int(o.pts.size());
  for (const Plane& pl : planes)
    for (bool reversed : {false, true})
      for (int start = 0; start < n; ++start) {
        Listing l{std::string(o.name) + ", " + pl.name + (reversed ? ", reversed" : "") + ", start " +
                      std::to_string(start),
                  start, reversed, {}, reversed ? -pl.Facing() : pl.Facing(), pl.At(o.inside)};
        for (int k = 0; k < n; ++k) l.pts.push_back(pl.At(o.pts[size_t(((start + (reversed ? -k : k)) % n + n) % n)]));
        out.push_back(l);
      }
  return out;
}

// The larger side of a loop's box.
inline double Across(const std::vector<P2>& p) {
  double lox = p[0].x, hix = lox, loy = p[0].y, hiy = loy;
  for (const P2& q : p) {
    lox = std::fmin(lox, q.x);
    hix = std::fmax(hix, q.x);
    loy = std::fmin(loy, q.y);
    hiy = std::fmax(hiy, q.y);
  }
  return std::fmax(hix - lox, hiy - loy);
}

// Twice the signed area of a loop (shoelace).
inline double Shoelace(const std::vector<P2>& p) {
  double s = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const P2& a = p[k];
    const P2& b = p[(k + 1) % p.size()];
    s += a.x * b.y - a.y * b.x;
  }
  return s / 2;
}

inline double TriArea(const P2& a, const P2& b, const P2& c) {
  return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

}  // namespace polyfix
