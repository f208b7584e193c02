/*
 * Makes the footprints that the roof tests run on: fixed shapes, parametric families, and random
 * outlines that a seed reproduces. Random shapes draw from a RoofRand seeded from their own seed,
 * so the number and order of draws are part of each shape, and an added or moved draw changes the
 * outlines after it. Cell-based shapes grow a set of unit squares without holes or corner-only
 * contacts, trace its border, and then scale, jitter or rotate it. Most outlines leave through
 * Make, which turns them anticlockwise.
 */
#include "RoofCorpus.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using V2 = Vec2<double>;

// The SplitMix64 generator: the state moves on by a fixed step and the mixed value is returned. It
// uses only unsigned 64-bit arithmetic, which wraps by definition, so a seed gives the same
// sequence on any platform.
uint64_t RoofRand::Next() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The upper 53 bits divided by 2^53, which a double holds exactly: the result runs from 0 up to
// but never reaching 1.
double RoofRand::Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

// Gives 0 to n - 1; n must be positive, as it is the divisor.
int RoofRand::Below(int n) { return int(Next() % uint64_t(n)); }

// Signed: positive for an anticlockwise loop, so the rectangle (0,0), (2,0), (2,1), (0,1) gives 2
// and its reverse -2. Make and other callers read the direction from that sign.
double RoofLoopArea(std::vector<V2> const& pts) {
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    V2 const& p = pts[i];
    V2 const& q = pts[(i + 1) % pts.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// Counts the edges crossed by a ray from q towards +x; an odd number means inside. Comparing with
// > at both ends counts a corner at the ray's height for one of two edges passing through it, and
// leaves out horizontal edges, which would divide by zero.
bool RoofIsInside(std::vector<V2> const& pts, V2 const& q) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    V2 const& a = pts[i];
    V2 const& b = pts[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

namespace {

// Reversing also changes the first corner: a clockwise loop starts at what was its last one.
RoofFootprint Make(std::string name, std::vector<V2> pts) {
  if (RoofLoopArea(pts) < 0) std::reverse(pts.begin(), pts.end());
  return {std::move(name), std::move(pts)};
}

RoofFootprint Rect(std::string name, double w, double h) { return Make(std::move(name), {{0, 0}, {w, 0}, {w, h}, {0, h}}); }

// A T: bar [0, 6] × [2, 3] over a stem of width w centred at x = 3.
RoofFootprint Tee(std::string name, double w) {
  const double a = 3 - w / 2, b = 3 + w / 2;
  return Make(std::move(name), {{a, 0}, {b, 0}, {b, 2}, {6, 2}, {6, 3}, {0, 3}, {0, 2}, {a, 2}});
}

// A rectangle whose bottom edge has a corner at x = 2 turned by angle.
RoofFootprint Kinked(std::string name, double angle) {
  // A positive angle turns the bottom wall towards the inside of the rectangle and makes a convex
  // corner at (2, 0); a negative one makes it reflex. At 0.01 the wall ends near (3.9999, 0.02).
  return Make(std::move(name), {{0, 0}, {2, 0}, {2 + 2 * std::cos(angle), 2 * std::sin(angle)}, {4, 2}, {0, 2}});
}

}  // namespace

std::vector<RoofFootprint> RoofNamedFootprints() {
  return {
      Rect("rectangle 2x1", 2, 1),
      Make("ten corners", {{-2, 1}, {-1, 1}, {-1, -3}, {2, -3}, {2, 0}, {1, 0}, {1, 3}, {-1, 3}, {-1, 2}, {-2, 2}}),
      Make("hexagon", {{3, 0}, {6, 7}, {-6, 8}, {-3, 1}, {-4, -9}, {4, -8}}),
      Make("export closing together",
           {{0, 0}, {1, 0}, {1, -1}, {3, -1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 1}, {0, 1}}),
      Make("export touching",
           {{-1, 0}, {0, 0}, {0, -1}, {1, -1}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {2, 3}, {2, 4}, {-1, 4}}),
  };
}

// All corners lie on one circle, so in exact geometry the roof faces meet in a single apex;
// rounding spreads that meeting a little.
RoofFootprint RoofRegularPolygon(int n, double r) {
  std::vector<V2> p;
  for (int k = 0; k < n; ++k) p.emplace_back(r * std::cos(2 * M_PI * k / n), r * std::sin(2 * M_PI * k / n));
  return Make("regular " + std::to_string(n) + "-gon", p);
}

RoofFootprint RoofComb(int teeth) {
  // A spine [0, 2 teeth − 1] × [0, 1] with teeth of width 1 and height 2 above it, gaps of 1.
  std::vector<V2> q{{0, 0}, {2.0 * teeth - 1, 0}};
  // Teeth are visited from right to left, which keeps the outline anticlockwise after the bottom
  // edge. The outermost sides run straight from tooth to ground, so no corner at height 1 is added
  // there: three teeth give 12 corners.
  for (int k = teeth - 1; k >= 0; --k) {
    const double x0 = 2.0 * k, x1 = x0 + 1;
    if (k < teeth - 1) q.emplace_back(x1, 1);
    q.emplace_back(x1, 3);
    q.emplace_back(x0, 3);
    if (k > 0) q.emplace_back(x0, 1);
  }
  return Make("comb " + std::to_string(teeth), q);
}

std::vector<RoofFootprint> RoofParametricFootprints() {
  std::vector<RoofFootprint> out{
      Rect("rectangle 2x1", 2, 1),
      Rect("rectangle 10x1", 10, 1),
      Rect("square", 1, 1),
      Make("L equal arms", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}),
      Make("L unequal arms", {{0, 0}, {5, 0}, {5, 2}, {1, 2}, {1, 3}, {0, 3}}),
      Tee("T narrow stem", 0.5),
      Tee("T equal stem", 1),
      Tee("T wide stem", 2),
      Make("U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}),
      Make("H", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 2}, {1, 2}, {1, 3}, {0, 3}}),
      Make("plus", {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}),
      RoofComb(3),
      RoofComb(4),
      RoofComb(5),
      Make("notched rectangle", {{0, 0}, {4, 0}, {4, 2}, {2.5, 2}, {2.5, 1.5}, {1.5, 1.5}, {1.5, 2}, {0, 2}}),
      Make("collinear corner", {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {0, 2}}),
      Make("skewed quadrilateral", {{0, 0}, {4, 0.5}, {3.2, 2.7}, {0.4, 1.9}}),
      Make("trapezoid", {{0, 0}, {5, 0}, {4, 2}, {1, 2}}),
      Make("parallelogram", {{0, 0}, {4, 0}, {5, 2}, {1, 2}}),
  };
  // From nearly straight to plainly bent, each angle once as a convex and once as a reflex corner.
  for (double a : {1e-9, 1e-7, 1e-5, 1e-4, 1e-3, 1e-2}) {
    out.push_back(Kinked("kink " + std::to_string(a), a));
    out.push_back(Kinked("kink -" + std::to_string(a), -a));
  }
  for (int n : {6, 8, 32, 64, 256}) out.push_back(RoofRegularPolygon(n, 2));
  return out;
}

namespace {

using Tile = std::pair<int, int>;

// Holes and cells that touch only at a corner make a loop that is not simple: refused.
bool IsPlainCellSet(std::set<Tile> const& cells) {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (auto [x, y] : cells) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  // Looks at each block of two by two cells, starting one cell outside the bounds so that the
  // border is covered. Two cells that are diagonal with the other two empty touch at a corner
  // only.
  for (int x = x0 - 1; x <= x1; ++x)
    for (int y = y0 - 1; y <= y1; ++y) {
      const bool a = cells.count({x, y}), b = cells.count({x + 1, y}), c = cells.count({x, y + 1}),
                 d = cells.count({x + 1, y + 1});
      if ((a && d && !b && !c) || (b && c && !a && !d)) return false;
    }
  // Floods the empty cells from outside, in the bounding box widened by one cell on each side so
  // that the flood can pass round the set.
  std::set<Tile> seen;
  std::vector<Tile> stack{{x0 - 1, y0 - 1}};
  seen.insert(stack.back());
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    for (Tile n : {Tile{x + 1, y}, Tile{x - 1, y}, Tile{x, y + 1}, Tile{x, y - 1}}) {
      if (n.first < x0 - 1 || n.first > x1 + 1 || n.second < y0 - 1 || n.second > y1 + 1) continue;
      if (cells.count(n) || seen.count(n)) continue;
      seen.insert(n);
      stack.push_back(n);
    }
  }
  // Flooded and filled cells make up the whole box unless a hole was out of reach. A ring of 8
  // cells round one empty cell has a box of 25, but 16 + 8 is only 24.
  const long box = long(x1 - x0 + 3) * long(y1 - y0 + 3);
  return long(seen.size()) + long(cells.size()) == box;
}

std::vector<V2> TraceCells(std::set<Tile> const& cells) {
  // Maps a border corner to the one after it. A single successor is enough only because
  // IsPlainCellSet has refused cells meeting at a corner, where two border edges would start.
  std::map<Tile, Tile> next;
  std::set<std::pair<Tile, Tile>> edges;
  for (auto [x, y] : cells) {
    const Tile c[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    for (int k = 0; k < 4; ++k) edges.insert({c[k], c[(k + 1) % 4]});
  }
  // Cells are all listed anticlockwise, so a side shared by two cells appears in both directions
  // and is dropped. What is left is the border, anticlockwise too.
  for (auto const& e : edges)
    if (!edges.count({e.second, e.first})) next[e.first] = e.second;
  std::vector<Tile> loop;
  // Starts at the least corner, so the cell set must not be empty. The size test in the loop below
  // ends the walk even if it never comes back to the start.
  Tile start = next.begin()->first, at = start;
  do {
    loop.push_back(at);
    at = next[at];
  } while (at != start && loop.size() <= next.size());
  std::vector<V2> pts;
  const size_t n = loop.size();
  for (size_t i = 0; i < n; ++i) {
    Tile a = loop[(i + n - 1) % n], b = loop[i], c = loop[(i + 1) % n];
    // Zero where the border runs straight on, and such points are left out: two cells side by side
    // have six border points but give four corners.
    const long cross = long(b.first - a.first) * (c.second - b.second) - long(b.second - a.second) * (c.first - b.first);
    if (cross != 0) pts.emplace_back(b.first, b.second);
  }
  return pts;
}

}  // namespace

RoofFootprint RoofGridFootprint(uint64_t seed, int cellCount, double jitter, double angle) {
  std::set<Tile> cells;
  for (uint64_t attempt = 0;; ++attempt) {
    // Each attempt has its own generator, so the result depends on seed and cellCount alone,
    // however many sets are refused before a plain one.
    RoofRand rnd(seed * 1000003 + attempt);
    cells = {{0, 0}};
    std::vector<Tile> list{{0, 0}};
    while (int(cells.size()) < cellCount) {
      // Picks from list, which holds the cells in the order they joined, so the draw has a plain
      // index. A step onto a cell already present changes nothing and the loop draws again.
      auto [x, y] = list[size_t(rnd.Below(int(list.size())))];
      static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      const int d = rnd.Below(4);
      Tile c{x + dx[d], y + dy[d]};
      if (cells.insert(c).second) list.push_back(c);
    }
    if (IsPlainCellSet(cells)) break;
  }
  std::vector<V2> pts = TraceCells(cells);
  // A second generator for the jitter, so that the cells of a seed stay the same with or without
  // it.
  RoofRand rnd(seed ^ 0x5eedull);
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (V2& p : pts) {
    if (jitter > 0) {
      p.x += (2 * rnd.Unit() - 1) * jitter;
      p.y += (2 * rnd.Unit() - 1) * jitter;
    }
    // Turned about the origin after the jitter, so the shifts of up to jitter are along the grid's
    // axes, not the final ones.
    p = V2(ca * p.x - sa * p.y, sa * p.x + ca * p.y);
  }
  std::string name = "grid " + std::to_string(seed) + " of " + std::to_string(cellCount);
  if (jitter > 0) name += " jittered";
  if (angle != 0) name += " rotated";
  return Make(name, pts);
}

RoofFootprint RoofSkyline(uint64_t seed, int columns) {
  RoofRand rnd(seed * 104729 + 3);
  std::vector<int> h;
  for (int k = 0; k < columns; ++k) h.push_back(1 + rnd.Below(8));
  std::vector<V2> pts{{0, 0}, {double(columns), 0}};
  for (int k = columns - 1; k >= 0; --k) {
    // Corners are added only where the height changes, so equal neighbours merge into one top.
    // Heights 3, 3, 5 give (3,5), (2,5), (2,3), (0,3) after the two ground corners.
    if (k == columns - 1 || h[size_t(k)] != h[size_t(k) + 1]) pts.emplace_back(k + 1, h[size_t(k)]);
    if (k == 0 || h[size_t(k)] != h[size_t(k) - 1]) pts.emplace_back(k, h[size_t(k)]);
  }
  return Make("skyline " + std::to_string(seed) + " of " + std::to_string(columns), pts);
}

namespace {

// Teeth 1 wide, 0.7 apart, of the given heights above a bar [0, 1.7 teeth - 0.7] × [0, bar].
std::vector<V2> RoofCombOf(std::vector<double> const& h, double bar) {
  const int teeth = int(h.size());
  const double pitch = 1.7;
  std::vector<V2> q{{0, 0}, {pitch * teeth - 0.7, 0}};
  // Heights count from the ground, not from the bar, so each must exceed bar; the two callers see
  // to that with their ranges. Going right to left keeps the loop anticlockwise.
  for (int k = teeth - 1; k >= 0; --k) {
    const double x0 = pitch * k, x1 = x0 + 1;
    if (k < teeth - 1) q.emplace_back(x1, bar);
    q.emplace_back(x1, h[size_t(k)]);
    q.emplace_back(x0, h[size_t(k)]);
    if (k > 0) q.emplace_back(x0, bar);
  }
  return q;
}

}  // namespace

RoofFootprint RoofRandomComb(uint64_t seed, int teeth) {
  RoofRand rnd(seed * 6151 + 29);
  std::vector<double> h;
  // From 1.5 up to 5.5, over a bar of 1.
  for (int k = 0; k < teeth; ++k) h.push_back(1.5 + 4 * rnd.Unit());
  return Make("random comb " + std::to_string(seed) + " of " + std::to_string(teeth), RoofCombOf(h, 1));
}

RoofFootprint RoofTallComb(uint64_t seed, int teeth) {
  RoofRand rnd(seed * 7727 + 5);
  std::vector<double> h;
  // Seed 0 draws nothing and makes all teeth 16 high, so that they behave alike; other seeds give
  // heights from 8 up to 26, over a bar of 3.
  for (int k = 0; k < teeth; ++k) h.push_back(3 + (seed == 0 ? 13 : 5 + 18 * rnd.Unit()));
  const std::string kind = seed == 0 ? "even tall comb" : "tall comb " + std::to_string(seed);
  return Make(kind + " of " + std::to_string(teeth), RoofCombOf(h, 3));
}

namespace {

// The cells of an orthogonal outline by a key of their place.
using RoofOrthoCells = std::unordered_set<int64_t>;
// The cast to uint32_t keeps a negative y in the lower half: without it the sign bits of y = -1
// would spill over into x.
int64_t RoofOrthoKey(int x, int y) { return (int64_t(x) << 32) ^ int64_t(uint32_t(y)); }

// Whether cell (x, y) joins the set beside a cell of it without closing a hole or touching a cell
// at a corner only: its eight neighbours in the set make one run round it.
bool RoofOrthoCanAdd(RoofOrthoCells const& cells, int x, int y) {
  // The neighbours in order round the cell, from +x anticlockwise: even indices share a side with
  // it, odd ones only a corner.
  static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  bool in[8];
  for (int k = 0; k < 8; ++k) in[k] = cells.count(RoofOrthoKey(x + dx[k], y + dy[k])) > 0;
  if (!in[0] && !in[2] && !in[4] && !in[6]) return false;
  int runs = 0;
  // Counts where a run begins, a filled neighbour after an empty one, wrapping from 0 back to 7.
  // Neighbours on the left and right only make two runs, and a cell joining them is refused.
  for (int k = 0; k < 8; ++k) runs += in[k] && !in[(k + 7) % 8];
  return runs == 1;
}

}  // namespace

RoofFootprint RoofOrthoFootprint(uint64_t seed, int corners, double size) {
  RoofRand rnd(seed * 2654435761u + 11);
  RoofOrthoCells cells;
  std::vector<Tile> list;
  // A grid point is a corner of the outline when one or three of its four cells are in the set.
  const auto corner = [&](int x, int y) {
    const size_t k = cells.count(RoofOrthoKey(x - 1, y - 1)) + cells.count(RoofOrthoKey(x, y - 1)) +
                     cells.count(RoofOrthoKey(x - 1, y)) + cells.count(RoofOrthoKey(x, y));
    return k == 1 || k == 3 ? 1 : 0;
  };
  int count = 0;
  const auto add = [&](Tile c) {
    // A new cell can change only its own four grid points, so their share is taken off before the
    // insert and added again after it. This keeps count right without going over the whole set.
    for (int k = 0; k < 4; ++k) count -= corner(c.first + k % 2, c.second + k / 2);
    cells.insert(RoofOrthoKey(c.first, c.second));
    list.push_back(c);
    for (int k = 0; k < 4; ++k) count += corner(c.first + k % 2, c.second + k / 2);
  };
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y) add({x, y});
  // The test comes between rectangles, so the outline may end with more corners than asked for;
  // the name carries the number it really has.
  while (count < corners) {
    // A rectangle of 1 to 6 by 1 to 12 cells set against a cell of the set, mostly one of the last
    // added so that the outline branches, grown from there.
    const int recent = std::min(int(list.size()), 64);
    // Two times in three one of the last 64 cells, otherwise any cell.
    const size_t from = rnd.Below(3) ? list.size() - 1 - size_t(rnd.Below(recent)) : size_t(rnd.Below(int(list.size())));
    // A copy, not a reference: add appends to list below and may move its storage.
    auto [x, y] = list[from];
    static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    const int d = rnd.Below(4);
    // As shift is less than along, the rectangle's near row includes the cell right beside the
    // chosen one (a = 0, b = shift).
    const int along = 1 + rnd.Below(12), across = 1 + rnd.Below(6), shift = rnd.Below(along);
    for (int a = 0; a < across; ++a)
      for (int b = 0; b < along; ++b) {
        const int u = a + 1, v = b - shift;
        const Tile c = dx[d] != 0 ? Tile{x + dx[d] * u, y + v} : Tile{x + v, y + dy[d] * u};
        // Cells are tested one at a time against the set as it stands, so a rectangle that runs
        // into older cells is filled only in part, and the set stays free of holes and corner
        // contacts throughout.
        if (!cells.count(RoofOrthoKey(c.first, c.second)) && RoofOrthoCanAdd(cells, c.first, c.second)) add(c);
      }
  }
  // Traced as TraceCells does, from the least corner, by the cells' sides that face no cell.
  std::unordered_map<int64_t, Tile> next;
  Tile start{INT_MAX, INT_MAX};
  for (auto [x, y] : list) {
    const Tile c[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    // Cell beside[k] lies across the side from c[k] to c[k + 1]; if it is empty, that side belongs
    // to the border.
    const Tile beside[4] = {{x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}};
    for (int k = 0; k < 4; ++k) {
      if (cells.count(RoofOrthoKey(beside[k].first, beside[k].second))) continue;
      next[RoofOrthoKey(c[k].first, c[k].second)] = c[(k + 1) % 4];
      start = std::min(start, c[k]);
    }
  }
  std::vector<Tile> loop;
  Tile at = start;
  do {
    loop.push_back(at);
    at = next[RoofOrthoKey(at.first, at.second)];
  } while (at != start && loop.size() <= next.size());
  std::vector<V2> pts;
  for (size_t i = 0, n = loop.size(); i < n; ++i) {
    const Tile a = loop[(i + n - 1) % n], b = loop[i], c = loop[(i + 1) % n];
    if ((b.first - a.first) * (c.second - b.second) != (b.second - a.second) * (c.first - b.first))
      pts.emplace_back(b.first, b.second);
  }
  // Grid units of a size that is no round number: many events meet at exactly one offset, up to
  // the rounding of the coordinates.
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (V2 const& p : pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  // The longer side of the bounds becomes size: an outline 40 by 25 units at size 100 gets units
  // of 2.5.
  const double unit = size / std::max(x1 - x0, y1 - y0);
  for (V2& p : pts) p = V2((p.x - x0) * unit, (p.y - y0) * unit);
  return Make("orthogonal " + std::to_string(seed) + " of " + std::to_string(pts.size()), pts);
}

RoofFootprint RoofCollinearRuns(RoofFootprint const& fp, uint64_t seed) {
  RoofRand rnd(seed * 77 + 5);
  std::vector<V2> pts;
  for (size_t i = 0; i < fp.pts.size(); ++i) {
    V2 const& a = fp.pts[i];
    V2 const& b = fp.pts[(i + 1) % fp.pts.size()];
    pts.push_back(a);
    // Up to three extra points for each edge, kept at least a twentieth of its length from the
    // ends. They are sorted because points out of order would make the wall run back over itself.
    // Edge (0,0) to (4,0) with 0.25 and 0.75 gains (1,0) and (3,0).
    std::vector<double> at(size_t(rnd.Below(4)));
    for (double& t : at) t = 0.05 + 0.9 * rnd.Unit();
    std::sort(at.begin(), at.end());
    for (double t : at) pts.push_back(a + (b - a) * t);
  }
  return {fp.name + " in collinear runs", pts};
}

RoofFootprint RoofStar(uint64_t seed, int corners) {
  RoofRand rnd(seed * 7919 + 17);
  std::vector<V2> pts;
  const double sector = 2 * M_PI / corners;
  for (int k = 0; k < corners; ++k) {
    // A corner strays at most a fifth of a sector from its place, so the angles keep their order
    // and the loop cannot cross itself. With six corners, neighbours stay at least 36 degrees
    // apart.
    const double a = sector * (k + (2 * rnd.Unit() - 1) * 0.2);
    const double r = 1 + rnd.Unit();
    pts.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return Make("star " + std::to_string(seed) + " of " + std::to_string(corners), pts);
}

std::vector<RoofFootprint> RoofRandomFootprints(int count) {
  std::vector<RoofFootprint> out;
  // Four families of count outlines each. The first three share seeds and cell counts of 4 to 40,
  // so outline s has the same cells plain, jittered and rotated.
  for (int s = 0; s < count; ++s) out.push_back(RoofGridFootprint(uint64_t(s), 4 + s % 37));
  for (int s = 0; s < count; ++s) out.push_back(RoofGridFootprint(uint64_t(s), 4 + s % 37, 0.1));
  for (int s = 0; s < count; ++s) out.push_back(RoofGridFootprint(uint64_t(s), 4 + s % 37, 0, 0.1 + 0.37 * s));
  for (int s = 0; s < count; ++s) out.push_back(RoofStar(uint64_t(s), 6 + s % 20));
  return out;
}

namespace {

// Spreads the draws evenly over the orders of magnitude: between 1e-3 and 1e-1 half of them fall
// below 1e-2. Both bounds must be positive.
double RoofJogLogUniform(RoofRand& rnd, double lo, double hi) { return lo * std::pow(hi / lo, rnd.Unit()); }

// Positive when c lies to the left of the line from a to b, zero when the three are in line.
double RoofJogCross(V2 const& a, V2 const& b, V2 const& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Touching counts as meeting, even at an end point.
bool RoofJogSegmentsMeet(V2 const& a, V2 const& b, V2 const& c, V2 const& d) {
  const double d1 = RoofJogCross(c, d, a), d2 = RoofJogCross(c, d, b);
  const double d3 = RoofJogCross(a, b, c), d4 = RoofJogCross(a, b, d);
  // Needs its own case, since the sign test at the end would accept any two segments on one line.
  // Spans 0 to 2 and 3 to 5 project to 0..4 and 6..10 and do not overlap.
  if (d1 == 0 && d2 == 0) {
    // On one line: they meet where their spans along it overlap.
    const V2 u = b - a;
    const double ta = 0, tb = u.Dot(u), tc = (c - a).Dot(u), td = (d - a).Dot(u);
    return std::max(std::min(ta, tb), std::min(tc, td)) <= std::min(std::max(ta, tb), std::max(tc, td));
  }
  return ((d1 <= 0 && d2 >= 0) || (d1 >= 0 && d2 <= 0)) && ((d3 <= 0 && d4 >= 0) || (d3 >= 0 && d4 <= 0));
}

// No two edges that are not neighbours meet, and no edge turns straight back onto the last.
bool RoofJogIsSimple(std::vector<V2> const& p) {
  const size_t n = p.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    V2 const& a = p[i];
    V2 const& b = p[(i + 1) % n];
    V2 const& c = p[(i + 2) % n];
    // Also catches two equal corners in a row, as both products are then zero. A corner that runs
    // straight on has a positive dot product and is allowed.
    if (RoofJogCross(a, b, c) == 0 && (b - a).Dot(c - b) <= 0) return false;
    for (size_t j = i + 2; j < n; ++j) {
      // The last edge and edge 0 share corner 0, so they are neighbours and may touch.
      if (i == 0 && j == n - 1) continue;
      if (RoofJogSegmentsMeet(a, b, p[j], p[(j + 1) % n])) return false;
    }
  }
  return true;
}

// Letters in units, each traced once; a unit becomes 2 to 6 m along each axis.
std::vector<V2> RoofJogLetter(RoofRand& rnd) {
  static const std::vector<std::vector<V2>> letters{
      {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 4}, {0, 4}},
      {{1, 0}, {2, 0}, {2, 3}, {3, 3}, {3, 4}, {0, 4}, {0, 3}, {1, 3}},
      {{0, 0}, {3, 0}, {3, 4}, {2, 4}, {2, 1}, {1, 1}, {1, 4}, {0, 4}},
      {{0, 0}, {1, 0}, {1, 1.5}, {2, 1.5}, {2, 0}, {3, 0},  //
       {3, 4}, {2, 4}, {2, 2.5}, {1, 2.5}, {1, 4}, {0, 4}},
      {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 4}, {3, 4}, {3, 5}, {0, 5}},
      {{0, 0}, {4, 0}, {4, 1}, {1.6, 1}, {4, 3}, {4, 4}, {0, 4}, {0, 3}, {2.4, 3}, {0, 1}},
      {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}},
  };
  std::vector<V2> p = letters[size_t(rnd.Below(int(letters.size())))];
  const double sx = 2 + 4 * rnd.Unit(), sy = 2 + 4 * rnd.Unit();
  for (V2& q : p) q = V2(q.x * sx, q.y * sy);
  return p;
}

// The longest edge's index and length, or an edge at least a third as long picked at random.
size_t RoofJogPickEdge(RoofRand& rnd, std::vector<V2> const& p, double& len) {
  const size_t n = p.size();
  double longest = 0;
  for (size_t i = 0; i < n; ++i) longest = std::max(longest, (p[(i + 1) % n] - p[i]).Length());
  // Draws until an edge is at least a third of the longest; after more than 100 failed draws it
  // takes whatever comes, so the loop ends. len belongs to the edge returned.
  for (int tries = 0;; ++tries) {
    const size_t i = size_t(rnd.Below(int(n)));
    len = (p[(i + 1) % n] - p[i]).Length();
    if (len >= longest / 3 || tries > 100) return i;
  }
}

}  // namespace

// Takes a base shape by seed % 3, tries a few jogs and then slight bends on it, and finally turns
// it and moves it off the origin. Each change is made on a copy and kept only if the outline stays
// simple, so the name gives the numbers that succeeded, not those tried.
RoofFootprint RoofJogFootprint(uint64_t seed) {
  RoofRand rnd(seed * 2654435761ull + 99);
  const int kind = int(seed % 3);
  std::vector<V2> p;
  if (kind == 0) {
    p = RoofJogLetter(rnd);
  } else if (kind == 1) {
    p = RoofGridFootprint(seed, 4 + rnd.Below(20)).pts;
    const double cell = 3 + 3 * rnd.Unit();
    for (V2& q : p) q = q * cell;
  } else {
    p = RoofStar(seed, 5 + rnd.Below(8)).pts;
    const double r = 6 + 9 * rnd.Unit();
    for (V2& q : p) q = q * r;
  }
  if (RoofLoopArea(p) < 0) std::reverse(p.begin(), p.end());
  const int jogTries = rnd.Below(5), bendTries = rnd.Below(7);
  int jogs = 0, bends = 0;
  for (int k = 0; k < jogTries; ++k) {
    std::vector<V2> q = p;
    const size_t n = q.size();
    double len = 0;
    const size_t i = RoofJogPickEdge(rnd, q, len);
    const V2 a = q[i], b = q[(i + 1) % n];
    const V2 d = (b - a) * (1 / len), nrm(-d.y, d.x);
    if (rnd.Below(2) == 0) {
      // A step: the rest of the wall moves sideways, the next wall takes up the difference.
      const double h = len * RoofJogLogUniform(rnd, 1e-3, 1e-1) * (rnd.Below(2) ? 1 : -1);
      const V2 m = a + (b - a) * (0.3 + 0.4 * rnd.Unit());
      // The end corner is set before the insert, which would shift its index. For the wall (0,0)
      // to (10,0) with m at 5 and h = 0.1 the points become (0,0), (5,0), (5,0.1), (10,0.1).
      q[(i + 1) % n] = b + nrm * h;
      q.insert(q.begin() + long(i) + 1, {m, m + nrm * h});
    } else {
      // A cut across the corner at the edge's end.
      const V2 c = q[(i + 2) % n];
      const double lc = (c - b).Length();
      // Measured against the shorter of the two walls, so the cut takes at most a tenth of either.
      // Lengths 10 and 4 with a factor of 0.05 put the new corners 0.2 from the old one on both
      // walls.
      const double cut = std::min(len, lc) * RoofJogLogUniform(rnd, 1e-3, 1e-1);
      // Never across a short jog made before: its edge would shrink below any sensible wall.
      if (lc < len * 1e-2) continue;
      q[(i + 1) % n] = b + (c - b) * (cut / lc);
      q.insert(q.begin() + long(i) + 1, b - d * cut);
    }
    if (RoofJogIsSimple(q)) {
      p = q;
      ++jogs;
    }
  }
  for (int k = 0; k < bendTries; ++k) {
    std::vector<V2> q = p;
    double len = 0;
    const size_t i = RoofJogPickEdge(rnd, q, len);
    const V2 a = q[i], b = q[(i + 1) % q.size()];
    const V2 d = (b - a) * (1 / len), nrm(-d.y, d.x);
    const double turn = RoofJogLogUniform(rnd, 1e-6, 1e-3) * (rnd.Below(2) ? 1 : -1);
    // A wall drawn in two strokes, often of equal length: the bend where symmetric events meet.
    const double s = rnd.Below(3) == 0 ? 0.5 : 0.3 + 0.4 * rnd.Unit();
    // The sideways offset is chosen so that the two strokes differ in direction by turn, wherever
    // s lies: their slopes against the old wall are turn × (1 - s) and -turn × s. With length 10,
    // s = 0.5 and turn 1e-3 the new corner stands 0.0025 off the wall.
    q.insert(q.begin() + long(i) + 1, a + d * (s * len) + nrm * (turn * s * (1 - s) * len));
    if (RoofJogIsSimple(q)) {
      p = q;
      ++bends;
    }
  }
  const double angle = 2 * M_PI * rnd.Unit(), ca = std::cos(angle), sa = std::sin(angle);
  const V2 shift((2 * rnd.Unit() - 1) * 400, (2 * rnd.Unit() - 1) * 400);
  // Turned about the origin first and then moved, so the shift of up to 400 on each axis is not
  // turned with it.
  for (V2& q : p) q = V2(ca * q.x - sa * q.y, sa * q.x + ca * q.y) + shift;
  static const char* const kinds[3] = {"letter", "rectangles", "star"};
  return Make("jog " + std::to_string(seed) + " " + kinds[kind] + " (" + std::to_string(jogs) + " jogs, " +
                  std::to_string(bends) + " bends)",
              p);
}

std::vector<RoofFootprint> RoofJogFootprints(int count) {
  std::vector<RoofFootprint> out;
  for (int s = 0; s < count; ++s) out.push_back(RoofJogFootprint(uint64_t(s)));
  return out;
}

std::vector<RoofBand> RoofBands() {
  // The three numbers at the end agree with the lengths of the band's left edge, right edge and
  // line: for the L with width 2 these are 7 + 5, 9 + 7 and 8 + 6.
  return {
      {"L band", {{0, 0}, {8, 0}, {8, 6}}, false, 2, {12, 16, 14}},
      {"U band", {{0, 0}, {8, 0}, {8, 6}, {0, 6}}, false, 2, {18, 26, 22}},
      {"courtyard", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 2, {32, 48, 40}},
  };
}

RoofFootprint RoofBandOutline(RoofBand const& band) {
  RoofFootprint f;
  f.name = band.name + " outline";
  const std::vector<V2>& p = band.line;
  const size_t n = p.size();
  // A closed band has two separate loops, which one outline cannot hold, and a single point has no
  // direction: both come back with a name and no points.
  if (band.closed || n < 2) return f;
  const double h = band.width / 2;
  // The offset of point i to the left of the line: the mitre of its two segments' normals.
  auto left = [&](size_t i) {
    const auto normal = [&](size_t a, size_t b) {
      V2 d = p[b] - p[a];
      d = d * (1 / d.Length());
      return V2(-d.y, d.x);
    };
    // An end point has one segment only and uses its normal for both sides, which makes the end
    // square to the line.
    const V2 in = i > 0 ? normal(i - 1, i) : normal(0, 1);
    const V2 out = i + 1 < n ? normal(i, i + 1) : normal(n - 2, n - 1);
    // The sum points along the bisector, and dividing by m.Dot(out) stretches it until it reaches
    // both offset lines. At the L's corner (8, 0) with h = 1 the offset is (-1, 1). Repeated
    // points or a line that doubles straight back would give a zero length to divide by.
    V2 m = in + out;
    m = m * (1 / m.Length());
    return m * (h / m.Dot(out));
  };
  // Out along the right side and back along the left, which makes one loop: the L band gives
  // (0,-1), (9,-1), (9,6), (7,6), (7,1), (0,1).
  for (size_t i = 0; i < n; ++i) f.pts.push_back(p[i] - left(i));
  for (size_t i = n; i-- > 0;) f.pts.push_back(p[i] + left(i));
  if (RoofLoopArea(f.pts) < 0) std::reverse(f.pts.begin(), f.pts.end());
  return f;
}
