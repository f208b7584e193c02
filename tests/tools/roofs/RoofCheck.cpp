/*
 * Lays a footprint into a mesh, runs the roof solver on it, and measures or compares the faces
 * that come out. Solve must start from an empty mesh: the footprint then becomes surface 0 and its
 * corners points 0 to n - 1. CheckShell and MeasureRoof rely on that numbering to find a face's
 * eave, and the functions that read a solved roof start at surface 1. Their shared step is LoopOf,
 * which splits a face's corners into plan (x, z) and height y. The remaining functions carry
 * outlines out to map coordinates and back, and match two roofs face by face.
 */
#include "RoofCheck.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "RoofCorpus.h"
#include "geometry/surfaces/FSurf.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "tools/roofs/RoofSurf.h"

namespace rooftest {

CSys<double> TopFrame() {
  CSys<double> f;
  f.AllocPAxisLeft(1);
  return f;
}

bool Solve(Polys& mesh, std::vector<V2> const& pts, double slope, int maxIter, double tol, bool reversed,
           int* steps, const char** why) {
  // The plan's second coordinate goes into z with height 0, so corner i of pts is point i of an
  // empty mesh.
  for (V2 const& p : pts) mesh.pnts.AddNewPoint(Vec3<double>(p.x, 0, p.y), 64);
  DynamicArray<int> ids;
  const int n = int(pts.size());
  // Only the polygon's order is turned round, not the points: with four corners the loop is 3, 2,
  // 1, 0 while point 0 still stands at pts[0]. The checks can therefore take the same pts for
  // either direction.
  for (int i = 0; i < n; ++i) ids.Add(reversed ? n - 1 - i : i, 8);
  auto* f = new FSurf(mesh.pnts);
  f->AllocPolygon(ids);
  mesh.surfs.AddOwned(f, 16);
  return RoofSurf::SolveLoop(mesh, *f, slope, maxIter, tol, TopFrame(), steps, why);
}

namespace {

struct Loop2 {
  std::vector<int> ids;
  std::vector<V2> p2;
  std::vector<double> h;
};

// Reads loop 0 alone, which must exist, and takes the first point of each segment, so inner points
// of a longer segment are left out. The three lists run in parallel: entry j of each belongs to
// the same corner.
Loop2 LoopOf(Polys const& mesh, FSurf const& s) {
  Loop2 l;
  Container<BaseSegment<double>> const& segs = s[0];
  for (int j = 0; j < segs.count; ++j) {
    const int a = segs.items[j]->Pnt(0);
    l.ids.push_back(a);
    Vec3<double> const& p = mesh.pnts.Pos(a);
    l.p2.emplace_back(p.x, p.z);
    l.h.push_back(p.y);
  }
  return l;
}

// Twice the signed area by the shoelace sum, positive when the loop is anticlockwise in (x, z).
double Area2(std::vector<V2> const& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return a;
}

// Distance from p to the endless line through a and b, without a sign. When a and b coincide there
// is no line, and the distance to a is given instead.
double DistLine(V2 const& p, V2 const& a, V2 const& b) {
  const V2 d = b - a;
  const double l = d.Length();
  return l > 0 ? std::fabs((p.x - a.x) * d.y - (p.y - a.y) * d.x) / l : (p - a).Length();
}

}  // namespace

// Collects findings in one string and goes on after most of them, so a result can name several.
// The corners in pts must run anticlockwise, even if Solve was told to reverse them, because both
// the footprint's edges and its signed area are taken from that order.
std::string CheckShell(Polys& mesh, std::vector<V2> const& pts, double slope, double tol, double merge) {
  std::ostringstream err;
  const int n = int(pts.size());
  // Each point maps to the first earlier point within merge that stands for itself, so chains are
  // not followed: with merge 1 and points at 0, 0.8 and 1.6 on a line, the second joins the first
  // but the third stays its own.
  std::vector<int> same(size_t(mesh.pnts.Count()));
  for (int i = 0; i < mesh.pnts.Count(); ++i) {
    same[size_t(i)] = i;
    for (int j = 0; j < i && same[size_t(i)] == i && merge > 0; ++j)
      if (same[size_t(j)] == j && (mesh.pnts.Pos(i) - mesh.pnts.Pos(j)).Length() <= merge) same[size_t(i)] = j;
  }
  // Counts directed edges. In a closed shell two faces share an edge and run it in opposite
  // directions, so each pair must occur once and its reverse once.
  std::map<std::pair<int, int>, int> edges;
  // With merging on, an edge whose two ends fall together has no length left and is dropped from
  // the count.
  const auto addEdge = [&](int a, int b) {
    if (merge == 0 || same[size_t(a)] != same[size_t(b)]) ++edges[{same[size_t(a)], same[size_t(b)]}];
  };
  // The footprint turned down: anticlockwise in (x, z) is a right-handed normal along -y.
  for (int i = 0; i < n; ++i) addEdge(i, (i + 1) % n);
  double perim = 0;
  for (int i = 0; i < n; ++i) perim += (pts[(i + 1) % n] - pts[i]).Length();
  double roofArea = 0;
  const double tanA = std::tan(slope);
  for (int s = 1; s < mesh.surfs.count; ++s) {
    auto* fs = static_cast<FSurf*>(mesh.surfs.items[s]);
    if (!fs || fs->loops.count != 1) {
      err << "surface " << s << " is not one loop; ";
      continue;
    }
    Container<BaseSegment<double>> const& segs = (*fs)[0];
    for (int j = 0; j < segs.count; ++j) {
      BaseSegment<double> const& g = *segs.items[j];
      const int a = g.Pnt(0), b = g.Pnt(g.Count() - 1);
      const int nx = segs.items[(j + 1) % segs.count]->Pnt(0);
      // Compares the raw point numbers, before merging: a gap within a single loop is reported
      // even where the two points lie within merge.
      if (b != nx) err << "surface " << s << " breaks after segment " << j << "; ";
      addEdge(a, b);
    }
    Loop2 l = LoopOf(mesh, *fs);
    // Negative for a face that points up, hence the minus sign when it is added to the roof area.
    const double a2 = Area2(l.p2);
    // Seen from above the loop runs anticlockwise in (x, z) exactly when the face points up.
    if (!(a2 < 0)) err << "surface " << s << " does not face up; ";
    roofArea += -a2 / 2;
    // The eave is the first edge joining two neighbouring footprint corners, in either direction.
    // The modulo covers the closing edge: with n = 4, corners 3 and 0 are neighbours.
    int eave = -1;
    for (size_t j = 0; j < l.ids.size() && eave < 0; ++j) {
      const int a = l.ids[j], b = l.ids[(j + 1) % l.ids.size()];
      if (a < n && b < n && (b == (a + 1) % n || a == (b + 1) % n)) eave = int(j);
    }
    if (eave < 0) {
      err << "surface " << s << " has no eave; ";
      continue;
    }
    const V2 ea = l.p2[size_t(eave)], eb = l.p2[(size_t(eave) + 1) % l.ids.size()];
    for (size_t j = 0; j < l.ids.size(); ++j) {
      // The height follows from the plan distance to the eave line: where the slope's tangent is
      // 0.5, a corner 3 away must stand at 1.5. The negated comparison below makes a NaN height
      // fail too.
      const double want = DistLine(l.p2[j], ea, eb) * tanA;
      if (!(std::fabs(l.h[j] - want) < tol)) {
        err << "surface " << s << " corner " << j << " at height " << l.h[j] << " not " << want << "; ";
        break;
      }
    }
  }
  // Stops at the first unmatched edge, since one missing face would otherwise report each of its
  // sides.
  for (auto const& [e, c] : edges) {
    auto back = edges.find({e.second, e.first});
    if (c != 1 || back == edges.end() || back->second != 1) {
      err << "edge " << e.first << "-" << e.second << " used " << c << " times, back "
          << (back == edges.end() ? 0 : back->second) << "; ";
      break;
    }
  }
  // The allowance grows with the perimeter, as a shifted outline changes the area in proportion to
  // its length: perimeter 6 and tol 1e-6 allow about 6e-5.
  const double footArea = RoofLoopArea(pts);
  if (!(std::fabs(roofArea - footArea) < 10 * tol * perim + 1e-9))
    err << "projected area " << roofArea << " not " << footArea << "; ";
  return err.str();
}

// Expects surfaces from 1 on to be FSurf with a loop, which it does not test, and a footprint of
// non-zero area, by which it divides. No corners give zero deviations; a face without an eave
// makes plane infinite.
RoofDeviation MeasureRoof(Polys const& mesh, std::vector<V2> const& pts, double slope) {
  RoofDeviation dev;
  const int n = int(pts.size());
  if (n == 0) return dev;
  // Areas about the first corner: the footprints stand up to 400 m from the origin.
  const V2 o = pts[0];
  std::vector<V2> local;
  for (V2 const& p : pts) local.push_back(p - o);
  const double footArea = RoofLoopArea(local);
  const double tanA = std::tan(slope);
  double roofArea = 0;
  for (int s = 1; s < mesh.surfs.count; ++s) {
    Loop2 l = LoopOf(mesh, *static_cast<FSurf*>(mesh.surfs.items[s]));
    for (V2& p : l.p2) p = p - o;
    roofArea += -Area2(l.p2) / 2;
    int eave = -1;
    for (size_t j = 0; j < l.ids.size() && eave < 0; ++j) {
      const int a = l.ids[j], b = l.ids[(j + 1) % l.ids.size()];
      if (a < n && b < n && (b == (a + 1) % n || a == (b + 1) % n)) eave = int(j);
    }
    if (eave < 0) {
      dev.plane = HUGE_VAL;
      continue;
    }
    const V2 ea = l.p2[size_t(eave)], eb = l.p2[(size_t(eave) + 1) % l.ids.size()];
    for (size_t j = 0; j < l.ids.size(); ++j)
      dev.plane = std::max(dev.plane, std::fabs(l.h[j] - DistLine(l.p2[j], ea, eb) * tanA));
  }
  dev.area = std::fabs(roofArea - footArea) / std::fabs(footArea);
  return dev;
}

// Needs at least one point; with none the result is minus infinity.
double FootprintSize(std::vector<V2> const& pts) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (V2 const& p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return std::max(x1 - x0, y1 - y0);
}

std::vector<RoofFace> RoofFaces(Polys const& mesh) {
  std::vector<RoofFace> out;
  for (int s = 1; s < mesh.surfs.count; ++s) {
    Loop2 l = LoopOf(mesh, *static_cast<FSurf*>(mesh.surfs.items[s]));
    RoofFace f;
    f.outline = l.p2;
    // The plane through the loop by Newell's sums.
    const size_t m = l.ids.size();
    // Newell's sums use all corners, so no three of them have to be chosen and collinear runs do
    // no harm. An upward face gets a positive n.y. The mean of the corners serves as the point on
    // the plane.
    for (size_t j = 0; j < m; ++j) {
      Vec3<double> const& a = mesh.pnts.Pos(l.ids[j]);
      Vec3<double> const& b = mesh.pnts.Pos(l.ids[(j + 1) % m]);
      f.n += Vec3<double>((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      f.c += a;
    }
    f.c = f.c * (1.0 / double(m));
    out.push_back(std::move(f));
  }
  return out;
}

bool RoofHeight(std::vector<RoofFace> const& faces, V2 const& q, double& h) {
  for (RoofFace const& f : faces) {
    // A vertical face has no single height over q and would divide by zero. Of several faces
    // holding q the first one wins.
    if (f.n.y == 0 || !RoofIsInside(f.outline, q)) continue;
    // The plane equation solved for y: with n = (-1, 1, 0) and c = (1, 1, 0), q at x = 3 gives 1 +
    // 2 = 3.
    h = f.c.y - (f.n.x * (q.x - f.c.x) + f.n.z * (q.y - f.c.z)) / f.n.y;
    return true;
  }
  return false;
}

std::vector<Vec3<double>> RoofNodes(Polys const& mesh) {
  std::vector<Vec3<double>> out;
  std::map<int, bool> seen;
  for (int s = 1; s < mesh.surfs.count; ++s) {
    Loop2 l = LoopOf(mesh, *static_cast<FSurf*>(mesh.surfs.items[s]));
    for (size_t j = 0; j < l.ids.size(); ++j) {
      // Faces share corners by point number, so a number is listed once; separate points at the
      // same place would each be listed. Heights up to 1e-9 count as eave level.
      if (seen[l.ids[j]] || l.h[j] <= 1e-9) continue;
      seen[l.ids[j]] = true;
      out.emplace_back(l.p2[j].x, l.p2[j].y, l.h[j]);
    }
  }
  return out;
}

std::vector<V2> MapPlaces() {
  return {{300000, -6250000}, {700000, -9000000}, {-2000000, -10000000}, {0, -9000000}};
}

std::vector<V2> MovedTo(std::vector<V2> const& pts, V2 const& at) {
  std::vector<V2> out;
  for (V2 const& p : pts) out.push_back(p + at);
  return out;
}

std::vector<V2> AtOriginOf(std::vector<V2> const& pts, V2 const& at) {
  std::vector<V2> out;
  // Going through MovedTo gives these corners the same rounding as the outline at the place. Near
  // 1e7 doubles are about 1.9e-9 apart, so a corner at 0.1 comes back slightly changed.
  for (V2 const& p : MovedTo(pts, at)) out.push_back(p - at);
  return out;
}

// For (0, -9000000) this is about 4e-9.
double MapRounding(V2 const& at) { return 2 * (std::fabs(at.x) + std::fabs(at.y)) * DBL_EPSILON; }

void MoveBack(Polys& mesh, V2 const& at) {
  for (int i = 0; i < mesh.pnts.Count(); ++i) {
    Vec3<double>& p = mesh.pnts.pnts.items[i].pos;
    // The plan's second coordinate is z, so at.y comes off z and the height stays as it is.
    p = Vec3<double>(p.x - at.x, p.y, p.z - at.y);
  }
}

RoofLoops SurfaceLoops(Polys const& mesh, int first) {
  RoofLoops out;
  for (int s = first; s < mesh.surfs.count; ++s) {
    auto const* fs = dynamic_cast<FSurf const*>(mesh.surfs.items[s]);
    // Surfaces that are no FSurf or have no loop are left out, so a loop's index in the result
    // need not be the surface's.
    if (!fs || fs->loops.count == 0) continue;
    out.emplace_back();
    for (int id : LoopOf(mesh, *fs).ids) out.back().push_back(mesh.pnts.Pos(id));
  }
  return out;
}

RoofLoops PolygonLoops(Polys const& mesh) {
  RoofLoops out;
  for (int k = 0; k < mesh.pols.count; ++k) {
    Pol const* pol = mesh.pols.items[k];
    if (!pol) continue;
    out.emplace_back();
    for (int i = 0; i < pol->points.count; ++i) out.back().push_back(mesh.pnts.Pos(pol->points.items[i]));
  }
  return out;
}

// With equal counts, giving each loop of b its own loop of a pairs them all, so no second pass
// from a to b is needed.
std::string SameLoops(RoofLoops const& a, RoofLoops const& b, double eps) {
  if (a.size() != b.size()) return std::to_string(b.size()) + " faces, not " + std::to_string(a.size());
  const auto near = [&](Vec3<double> const& p, Vec3<double> const& q) {
    return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps && std::fabs(p.z - q.z) <= eps;
  };
  // Corners a few nanometres apart are corners of one roof: a loop matches a loop, corner by
  // corner from some start, not a corner the nearest corner.
  const auto centre = [](std::vector<Vec3<double>> const& l) {
    Vec3<double> c;
    for (Vec3<double> const& p : l) c += p;
    return l.empty() ? c : c * (1.0 / double(l.size()));
  };
  // Sorted by the x of the centre, so that a loop is compared with few others. If corners differ
  // by at most eps, so do their means, which is why a window of eps either side is searched.
  std::vector<std::pair<double, size_t>> byX;
  for (size_t k = 0; k < a.size(); ++k) byX.emplace_back(centre(a[k]).x, k);
  std::sort(byX.begin(), byX.end());
  // A loop of a is used up by its match, so two equal loops in b need two in a.
  std::vector<char> taken(a.size(), 0);
  for (auto const& loop : b) {
    const double x = centre(loop).x;
    bool found = false;
    for (auto it = std::lower_bound(byX.begin(), byX.end(), std::make_pair(x - eps, size_t(0)));
         it != byX.end() && it->first <= x + eps && !found; ++it) {
      std::vector<Vec3<double>> const& l = a[it->second];
      if (taken[it->second] || l.size() != loop.size()) continue;
      const size_t n = l.size();
      // Tries each starting corner but keeps the direction: A B C D matches C D A B at s = 2,
      // while D C B A matches at none.
      for (size_t s = 0; s < n && !found; ++s) {
        size_t i = 0;
        while (i < n && near(l[i], loop[(i + s) % n])) ++i;
        found = i == n;
      }
      if (found) taken[it->second] = 1;
    }
    if (!found) {
      std::ostringstream err;
      err << "a face of " << loop.size() << " corners about (" << x << ", " << centre(loop).z
          << ") is no face of the other roof";
      return err.str();
    }
  }
  return "";
}

}  // namespace rooftest
