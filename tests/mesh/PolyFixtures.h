#pragma once
// Planar outlines shared by the polygon, orientation and triangulation tests, all anticlockwise
// in the x-y plane (facing +z), with an area computed apart from the code under test.

#include <cmath>
#include <fstream>
#include <map>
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

// Cases of outlines with holes from a file: 'case NAME LOOPS', then per loop its corner count and
// one 'x y' line per corner, the outline first; lines from '#' on are comments. Empty when the file
// is missing.
using Loops = std::vector<std::vector<P2>>;
inline std::map<std::string, Loops> ReadLoopCases(const std::string& path) {
  std::map<std::string, Loops> out;
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word[0] == '#') {
      std::getline(in, word);
      continue;
    }
    if (word != "case") continue;
    std::string name;
    int loops = 0;
    in >> name >> loops;
    Loops& c = out[name];
    for (int j = 0; j < loops && in; ++j) {
      int n = 0;
      in >> n;
      c.emplace_back();
      for (int k = 0; k < n && in; ++k) {
        P2 q;
        in >> q.x >> q.y;
        c.back().push_back(q);
      }
    }
  }
  return out;
}

// Map data: a stretch of coast around lakes, made to be valid (no crossings) by construction. The
// outline is star-shaped about the origin: corners at rising angles, radii from a sum of waves in
// [0.6, 1] times the radius. The lakes are star-shaped in the cells of a grid inside radius 0.55,
// each in its own cell; with `meet`, a lake and its right or upper neighbour share a corner on the
// cell side between them (the same point, listed by both). With `shore`, every shore-th outline
// corner has a thin triangular lake touching it there, inside the outline. Lakes run clockwise.
// Coordinates are metres at the place, rounded to centimetres.
struct MapIsland {
  Loops loops;   // the outline (anticlockwise), then the lakes
  P2 place;      // added to every corner
  double local;  // the area, from the corners less the place
};
inline MapIsland MakeMapIsland(unsigned seed, int corners, int lakes, bool meet, int shore, P2 place,
                               double radius = 5000) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0, 1);
  MapIsland m;
  m.place = place;
  auto round = [&](P2 q) { return P2(place.x + std::round(q.x * 100) / 100, place.y + std::round(q.y * 100) / 100); };
  // Coast.
  const int waves = 24;
  std::vector<double> amp(static_cast<size_t>(waves)), phase(static_cast<size_t>(waves));
  for (int k = 0; k < waves; ++k) {
    amp[size_t(k)] = u(g) / std::pow(k + 1.0, 1.1);
    phase[size_t(k)] = 2 * M_PI * u(g);
  }
  std::vector<double> ang(static_cast<size_t>(corners)), rad(static_cast<size_t>(corners));
  double lo = 1e300, hi = -1e300;
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * M_PI * (i + 0.4 * (u(g) - 0.5)) / corners;
    double r = 0;
    for (int k = 0; k < waves; ++k) r += amp[size_t(k)] * std::sin((k + 1) * a + phase[size_t(k)]);
    ang[size_t(i)] = a;
    rad[size_t(i)] = r;
    lo = std::fmin(lo, r);
    hi = std::fmax(hi, r);
  }
  std::vector<P2> coast(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i) {
    const double r = radius * (0.6 + 0.4 * (rad[size_t(i)] - lo) / (hi - lo));
    coast[size_t(i)] = P2(r * std::cos(ang[size_t(i)]), r * std::sin(ang[size_t(i)]));
  }
  std::vector<P2> outline;
  for (const P2& q : coast) outline.push_back(round(q));
  m.loops.push_back(outline);
  // Lakes on a grid of side cells, as many as asked where the cells fit in radius 0.55.
  int side = 1;
  auto fits = [&](int sd) {
    int n = 0;
    const double cell = 1.1 * radius / sd;
    for (int i = 0; i < sd; ++i)
      for (int j = 0; j < sd; ++j) {
        const double x0 = -0.55 * radius + i * cell, y0 = -0.55 * radius + j * cell;
        const double fx = std::fmax(std::fabs(x0), std::fabs(x0 + cell)), fy = std::fmax(std::fabs(y0), std::fabs(y0 + cell));
        n += std::hypot(fx, fy) < 0.55 * radius;
      }
    return n;
  };
  while (fits(side) < lakes && side < 1000) ++side;
  const double cell = 1.1 * radius / side;
  std::map<std::pair<int, int>, P2> shared;  // cell side midpoints that two lakes share
  int made = 0;
  for (int i = 0; i < side && made < lakes; ++i)
    for (int j = 0; j < side && made < lakes; ++j) {
      const double x0 = -0.55 * radius + i * cell, y0 = -0.55 * radius + j * cell;
      const double fx = std::fmax(std::fabs(x0), std::fabs(x0 + cell)), fy = std::fmax(std::fabs(y0), std::fabs(y0 + cell));
      if (!(std::hypot(fx, fy) < 0.55 * radius)) continue;
      const P2 c(x0 + cell / 2, y0 + cell / 2);
      // Fixed corners: on the right, upper, left and lower cell sides where a neighbour meets.
      std::vector<std::pair<double, P2>> fixed;
      if (meet) {
        const P2 sides[4] = {P2(c.x + cell / 2, c.y), P2(c.x, c.y + cell / 2), P2(c.x - cell / 2, c.y), P2(c.x, c.y - cell / 2)};
        const std::pair<int, int> keys[4] = {{2 * i + 2, 2 * j + 1}, {2 * i + 1, 2 * j + 2}, {2 * i, 2 * j + 1}, {2 * i + 1, 2 * j}};
        for (int s = 0; s < 4; ++s)
          if ((i + j + s) % 3 == 0) fixed.push_back({s * M_PI / 2, sides[s]});
        for (auto& f : fixed) {
          const auto key = keys[size_t(std::lround(f.first / (M_PI / 2)))];
          auto it = shared.find(key);
          if (it == shared.end()) it = shared.emplace(key, round(f.second)).first;
          f.second = it->second;
        }
      }
      const int n = 5 + int(u(g) * 26);
      std::vector<std::pair<double, P2>> ring = fixed;
      for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * (k + 0.3 + 0.4 * u(g)) / n, r = cell * (0.2 + 0.25 * u(g));
        bool clear = true;
        for (const auto& f : fixed) clear = clear && std::fabs(std::remainder(a - f.first, 2 * M_PI)) > 0.25;
        if (clear) ring.push_back({a, round(P2(c.x + r * std::cos(a), c.y + r * std::sin(a)))});
      }
      std::sort(ring.begin(), ring.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      std::vector<P2> lake;
      for (auto it = ring.rbegin(); it != ring.rend(); ++it) lake.push_back(it->second);
      m.loops.push_back(lake);
      ++made;
    }
  // Lakes touching the coast at its corners, inside the corner's angle and short of its edges.
  for (int i = 0; shore > 0 && i < corners; i += shore) {
    const P2 v = coast[size_t(i)], pv = coast[size_t((i + corners - 1) % corners)], nv = coast[size_t((i + 1) % corners)];
    const double len = 0.3 * std::fmin((v - pv).Length(), (nv - v).Length());
    const P2 in = v * (-1 / v.Length());
    auto turned = [&](double t) { return P2(in.x * std::cos(t) - in.y * std::sin(t), in.x * std::sin(t) + in.y * std::cos(t)); };
    const P2 a = turned(0.2), b = turned(-0.2);
    auto inside = [&](const P2& d) {
      const P2 e1 = nv - v, e2 = pv - v;
      const bool convex = Cross2(e1, e2) > 0;
      const double l = Cross2(e1, d), r = Cross2(d, e2);
      return convex ? (l > 0 && r > 0) : (l > 0 || r > 0);
    };
    if (!inside(a) || !inside(b) || len < 0.5) continue;
    m.loops.push_back({outline[size_t(i)], round(v + a * len), round(v + b * len)});
  }
  // The area, from the corners less the place (exact differences).
  double area = 0;
  for (size_t l = 0; l < m.loops.size(); ++l) {
    std::vector<P2> q;
    for (const P2& p : m.loops[l]) q.push_back(P2(p.x - place.x, p.y - place.y));
    area += l == 0 ? std::fabs(Shoelace(q)) : -std::fabs(Shoelace(q));
  }
  m.local = area;
  return m;
}

}  // namespace polyfix
