#include "tools/roofs/RoofSurf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/Points.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/FSurf.h"
#include "math/CalcSurfNormFnc.h"
#include "math/LinearSolver.h"
#include "mesh/Polys.h"
#include "tools/roofs/RoofLimits.h"

Vec2<double> RoofPos2D(CSys<double> const& frame, Vec3<double> const& p) {
  const Vec3<double> d = p - frame.O;
  return Vec2<double>(frame.I.Dot(d), frame.J.Dot(d));
}

RoofSurf::RoofSurf(int idx, BaseSegment<double> const& segment, double slope, e_Orient orient,
                   Vec3<double> const& up)
    : thisSM(this), index(idx) {
  seg.object = segment.Clone();
  if (orient == 0) seg.object->Reverse();
  Vec3<double> t;
  seg.object->CalcTan(t, seg.object->StartT());
  rise.Cross(up, t);
  rise.Normalize();
  const double c = std::tan(M_PI / 2 - slope);
  Vec3<double> d = up * c - rise;
  if (!d.Normalize()) d = Vec3<double>();
  plane = BRay<double>(seg.object->StartCP(), d);
}

bool RoofSurf::IsThisSM() const { return true; }
SMaster<RoofSurf> const* RoofSurf::ThisSMC() const { return &thisSM; }
SSlave<RoofSurf> const* RoofSurf::ThisSLC() const { return &thisSM; }
SMaster<RoofSurf>* RoofSurf::ThisSM() { return &thisSM; }
SSlave<RoofSurf>* RoofSurf::ThisSL() { return &thisSM; }
RoofSurf::~RoofSurf() = default;

RoofConnect::RoofConnect(SSlave<RoofSurf>& left, SSlave<RoofSurf>& right) : thisSM(this) {
  leftSurf = left;
  rightSurf = right;
}

bool RoofConnect::IsThisSM() const { return true; }
SMaster<RoofConnect> const* RoofConnect::ThisSMC() const { return &thisSM; }
SSlave<RoofConnect> const* RoofConnect::ThisSLC() const { return &thisSM; }
SMaster<RoofConnect>* RoofConnect::ThisSM() { return &thisSM; }
SSlave<RoofConnect>* RoofConnect::ThisSL() { return &thisSM; }
RoofConnect::~RoofConnect() = default;

namespace {

// A link walk visits each face once at most; a ring of links ends where it started.
constexpr int kLinkWalkBound = 1 << 20;

RoofSurf* LeftLinked(RoofSurf const* f) {
  RoofConnect* c = f->leftConnect.Obj();
  return c ? c->leftSurf.Obj() : nullptr;
}

RoofSurf* RightLinked(RoofSurf const* f) {
  RoofConnect* c = f->rightConnect.Obj();
  return c ? c->rightSurf.Obj() : nullptr;
}

RoofSlope* LastLive(Container<SSlave<RoofSlope>> const& list) {
  if (list.count == 0 || !list.items[list.count - 1]) return nullptr;
  return list.items[list.count - 1]->Obj();
}

}  // namespace

bool RoofSurf::RoofSurfIsEqual(SSlave<RoofSurf> const& a, SSlave<RoofSurf> const& b) {
  RoofSurf* fa = a.Obj();
  RoofSurf* fb = b.Obj();
  if (!fa || !fb) return false;
  if (fa == fb) return true;
  for (int dir = 0; dir < 2; ++dir) {
    RoofSurf* f = fa;
    for (int k = 0; k < kLinkWalkBound; ++k) {
      f = dir == 0 ? LeftLinked(f) : RightLinked(f);
      if (!f || f == fa) break;
      if (f == fb) return true;
    }
  }
  return false;
}

namespace {

// The last slope of a side when open, else the same of the face linked on that side, and so on.
SSlave<RoofSlope> OpenSlopeWalk(RoofSurf const* start, bool left) {
  SSlave<RoofSlope> r;
  RoofSurf const* f = start;
  for (int k = 0; k < kLinkWalkBound && f; ++k) {
    RoofSlope* s = LastLive(left ? f->leftSlopes : f->rightSlopes);
    if (s && !s->IsClosed()) {
      r = s;
      return r;
    }
    f = left ? LeftLinked(f) : RightLinked(f);
    if (f == start) break;
  }
  return r;
}

}  // namespace

SSlave<RoofSlope> RoofSurf::CalcLeftOpenSlope() const { return OpenSlopeWalk(this, true); }

SSlave<RoofSlope> RoofSurf::CalcRightOpenSlope() const { return OpenSlopeWalk(this, false); }

namespace {

// One boundary piece of a chain of faces: a slope between two point indices, or a face's eave.
struct SurfOutlineEdge {
  int a = -1;
  int b = -1;
  RoofSurf* eave = nullptr;  // the face whose footprint segment this is
  RoofSurf* face = nullptr;  // the face it bounds
  bool leftSlope = false;    // a slope of the chain's first face, on the side of its eave's start
  bool used = false;
};

// Right-handed area normal of a surface's outer loop (not unit), summed about its first corner:
// about the frame's origin, a face of a few centimetres far out would lose its sign.
Vec3<double> NewellNormal(Points<double> const& pts, FSurf const& s) {
  Container<BaseSegment<double>> const& segs = s[0];
  return CalcNewellSumFnc<double>(segs.count, [&](int j) { return pts.Pos(segs.items[j]->Pnt(0)); });
}

}  // namespace

void RoofSurf::ExportSurface(Polys& mesh, Vec3<double> const& up) {
  if (exported) return;
  // The chain starts at its leftmost unwritten face: a face whose left neighbour comes later in
  // the face list would otherwise be written alone and leave both boundaries open.
  RoofSurf* first = this;
  for (int k = 0; k < kLinkWalkBound; ++k) {
    RoofSurf* l = LeftLinked(first);
    if (!l || l == this || l->exported) break;
    first = l;
  }
  std::vector<RoofSurf*> chain;
  for (RoofSurf* f = first; f && !f->exported && int(chain.size()) < kLinkWalkBound; f = RightLinked(f)) {
    bool seen = false;
    for (RoofSurf* g : chain) seen = seen || g == f;
    if (seen) break;
    chain.push_back(f);
  }
  std::vector<SurfOutlineEdge> edges;
  bool abandoned = false;
  for (RoofSurf* f : chain) {
    f->exported = true;
    if (abandoned) continue;
    for (int side = 0; side < 2 && !abandoned; ++side) {
      Container<SSlave<RoofSlope>> const& list = side == 0 ? f->leftSlopes : f->rightSlopes;
      for (int j = 0; j < list.count; ++j) {
        RoofSlope* s = list.items[j] ? list.items[j]->Obj() : nullptr;
        if (!s) continue;
        RoofPnt* ps = s->startPnt.Obj();
        RoofPnt* pe = s->endPnt.Obj();
        if (!ps || !pe) {
          abandoned = true;
          break;
        }
        SurfOutlineEdge e;
        e.a = side == 0 ? pe->pntI : ps->pntI;
        e.b = side == 0 ? ps->pntI : pe->pntI;
        e.leftSlope = side == 0 && f == first;
        e.face = f;
        if (e.a != e.b) edges.push_back(e);
      }
    }
    SurfOutlineEdge e;
    e.eave = f;
    e.face = f;
    BaseSegment<double> const* sg = f->seg.object;
    e.a = sg->Pnt(0);
    e.b = sg->Pnt(sg->Count() - 1);
    edges.push_back(e);
  }
  if (abandoned) return;
  // A slope between two faces of one chain lies inside their joint surface. Slopes and edges are
  // found by their points: a face split many times has as many slopes.
  std::vector<std::pair<std::pair<int, int>, size_t>> slopes;
  for (size_t i = 0; i < edges.size(); ++i)
    if (!edges[i].eave) slopes.push_back({{edges[i].a, edges[i].b}, i});
  std::sort(slopes.begin(), slopes.end());
  for (size_t i = 0; i < edges.size(); ++i) {
    if (edges[i].eave || edges[i].used) continue;
    const std::pair<int, int> back(edges[i].b, edges[i].a);
    for (auto it = std::lower_bound(slopes.begin(), slopes.end(), std::make_pair(back, i + 1));
         it != slopes.end() && it->first == back; ++it)
      if (!edges[it->second].used) {
        edges[i].used = edges[it->second].used = true;
        break;
      }
  }
  std::vector<std::pair<int, size_t>> byStart;
  for (size_t i = 0; i < edges.size(); ++i) byStart.emplace_back(edges[i].a, i);
  std::sort(byStart.begin(), byStart.end());
  const int k = int(edges.size()) + 2;
  // Every eave starts a surface unless an earlier surface took it: a surface ends as soon as its
  // boundary closes, so faces that only touch at a point give one surface each.
  for (size_t ei = 0; ei < edges.size(); ++ei) {
    if (!edges[ei].eave || edges[ei].used) continue;
    auto* surf = new FSurf(mesh.pnts);
    NurbsCurve<double>* cur = surf->AddEmptyCurM(1);
    std::vector<SurfOutlineEdge const*> walked;
    const int startPnt = edges[ei].a;
    SurfOutlineEdge* e = &edges[ei];
    bool closed = false;
    for (size_t guard = 0; guard <= edges.size(); ++guard) {
      e->used = true;
      walked.push_back(e);
      if (e->b == startPnt) {
        closed = true;
        break;
      }
      // Where faces of the chain touch at a point, the walk stays on its own face.
      SurfOutlineEdge* next = nullptr;
      for (auto it = std::lower_bound(byStart.begin(), byStart.end(), std::make_pair(e->b, size_t(0)));
           it != byStart.end() && it->first == e->b; ++it) {
        SurfOutlineEdge& c = edges[it->second];
        if (!c.used && (!next || (next->face != e->face && c.face == e->face))) next = &c;
      }
      if (!next) break;
      e = next;
    }
    if (!closed) {
      delete surf;
      continue;
    }
    // Down the left slopes, along the eave, up the right slopes: the loop is turned so that the
    // first face's left slopes come first.
    int lead = 0;
    while (lead < int(walked.size()) - 1 && walked[walked.size() - 1 - lead]->leftSlope) ++lead;
    for (int j = 0; j < int(walked.size()); ++j) {
      SurfOutlineEdge const* w = walked[(j + int(walked.size()) - lead) % int(walked.size())];
      BaseSegment<double>* sg = w->eave ? w->eave->seg.object->Clone() : new LineSegment<double>(mesh.pnts, w->a, w->b);
      cur->MoveSegBB(sg, k);
    }
    cur->RefreshClosed();
    surf->AlignSurf(up);
    // AlignSurf judges by the normal at the loop's first corner, which points the wrong way where
    // that corner is reflex; the whole loop's area normal decides.
    if (NewellNormal(mesh.pnts, *surf).Dot(up) < 0) surf->FlipSurf();
    // The polygon made from the surface is turned by that first-corner normal too: a sliver face
    // starting at a reflex corner came out upside down and left the roof open.
    Container<BaseSegment<double>>& loop = (*surf)[0];
    Vec3<double> corner;
    for (int tries = 1; tries < loop.count && surf->CalcNorm(corner) && corner.Dot(up) < 0; ++tries)
      std::rotate(loop.items, loop.items + 1, loop.items + loop.count);
    mesh.surfs.AddOwned(surf, 16);
  }
}

RoofEaveLine RoofEaveLineOf(RoofSurf const& f, CSys<double> const& frame, Vec2<double> const& origin) {
  const Vec2<double> a = RoofPos2D(frame, f.seg.object->StartCP()) - origin;
  const Vec2<double> b = RoofPos2D(frame, f.seg.object->EndCP()) - origin;
  Vec2<double> d = b - a;
  const double l = d.Length();
  RoofEaveLine e;
  if (!(l > 0)) return e;
  e.d = d * (1 / l);
  e.n = Vec2<double>(-e.d.y, e.d.x);
  e.c = e.n.Dot(a);
  return e;
}

namespace {

bool IsFiniteVec(Vec3<double> const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Moves an event point onto the planes of all the faces that meet there, as well as they allow:
// each event placed it from the trajectories of two or three corners, and the rounding of those
// leaves it just off the other faces' planes. Directions the faces hardly fix stay as they are,
// and a move larger than maxMove (faces that do not meet in one point) is not made.
void RoofPolishPoint(RoofPnt& p, std::vector<RoofEaveLine> const& lines, Vec2<double> const& origin,
                     double maxMove, double h0, double tanA, CSys<double> const& frame) {
  if (lines.size() < 3) return;
  const double x0[3] = {p.pnt2D.x - origin.x, p.pnt2D.y - origin.y, p.time};
  double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  double g[3] = {0, 0, 0};
  for (RoofEaveLine const& l : lines) {
    const double row[3] = {l.n.x, l.n.y, -1};
    const double r = l.c - (row[0] * x0[0] + row[1] * x0[1] + row[2] * x0[2]);
    for (int i = 0; i < 3; ++i) {
      g[i] += row[i] * r;
      for (int k = 0; k < 3; ++k) m[i][k] += row[i] * row[k];
    }
  }
  constexpr double kWeak = 1e-18;
  for (int i = 0; i < 3; ++i) m[i][i] += kWeak;
  double l[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  double* mRows[3] = {m[0], m[1], m[2]};
  double* lRows[3] = {l[0], l[1], l[2]};
  if (!LuDecomposeRows<double>(mRows, lRows, 3, nullptr, g)) return;
  double y[3], dx[3];
  ForwardSolveRows(lRows, y, g, 3);
  BackwardSolveRows(mRows, dx, y, 3);
  if (!std::isfinite(dx[0]) || !std::isfinite(dx[1]) || !std::isfinite(dx[2])) return;
  if (!(std::sqrt(dx[0] * dx[0] + dx[1] * dx[1] + dx[2] * dx[2]) <= maxMove)) return;
  const Vec2<double> q(x0[0] + dx[0] + origin.x, x0[1] + dx[1] + origin.y);
  p.time = x0[2] + dx[2];
  p.pnt2D = q;
  p.pnt = frame.O + frame.I * q.x + frame.J * q.y + frame.K * (h0 + p.time * tanA);
}

// Of the outline's size: event points closer than this are one roof point, when the faces of
// all of them pass that point closer than kRoofPointJoinFit; nearly straight corners make points
// this close that their faces tell apart.
constexpr double kRoofPointJoin = 1e-8;
constexpr double kRoofPointJoinFit = 3e-10;

// For every event point (index -1), the lowest-numbered event point it is joined to through a chain
// of event points each within dist of the next; -1 for the other slots. Distances are taken in the
// solve's own frame, where an event point's height is its offset times tanA.
std::vector<int> RoofJoinPoints(Container<RoofPnt> const& points, double dist, double tanA) {
  std::vector<int> same(size_t(points.count), -1);
  std::vector<int> order;
  for (int j = 0; j < points.count; ++j)
    if (points.items[j] && points.items[j]->pntI == -1) {
      same[size_t(j)] = j;
      order.push_back(j);
    }
  const auto root = [&](int j) {
    while (same[size_t(j)] != j) j = same[size_t(j)] = same[size_t(same[size_t(j)])];
    return j;
  };
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return points.items[a]->pnt2D.x < points.items[b]->pnt2D.x; });
  for (size_t i = 0; i < order.size(); ++i) {
    RoofPnt const* p = points.items[order[i]];
    for (size_t k = i + 1; k < order.size(); ++k) {
      RoofPnt const* q = points.items[order[k]];
      if (q->pnt2D.x - p->pnt2D.x > dist) break;
      const Vec2<double> d = q->pnt2D - p->pnt2D;
      const double h = (q->time - p->time) * tanA;
      if (!(std::sqrt(d.LengthSq() + h * h) <= dist)) continue;
      const int a = root(order[i]), b = root(order[k]);
      if (a != b) same[size_t(std::max(a, b))] = std::min(a, b);
    }
  }
  for (int j = 0; j < points.count; ++j)
    if (same[size_t(j)] >= 0) same[size_t(j)] = root(j);
  return same;
}

}  // namespace

namespace {

// Whether two edges of the loop that do not follow each other come closer than tol: the loop
// crosses or touches itself.
bool RoofLoopTouchesItself(std::vector<Vec2<double>> const& c, double tol) {
  const size_t n = c.size();
  const auto pointToEdge = [](Vec2<double> const& p, Vec2<double> const& a, Vec2<double> const& b) {
    const Vec2<double> d = b - a;
    const double l = d.LengthSq();
    const double t = l > 0 ? std::clamp((p - a).Dot(d) / l, 0.0, 1.0) : 0.0;
    return (a + d * t - p).Length();
  };
  const auto side = [](Vec2<double> const& a, Vec2<double> const& b, Vec2<double> const& p) {
    const double v = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return (v > 0) - (v < 0);
  };
  // Edges by their least x; an edge meets only those that start before it ends.
  std::vector<std::pair<double, size_t>> byX;
  for (size_t i = 0; i < n; ++i) byX.emplace_back(std::min(c[i].x, c[(i + 1) % n].x), i);
  std::sort(byX.begin(), byX.end());
  for (size_t u = 0; u < n; ++u) {
    const size_t i = byX[u].second;
    Vec2<double> const &a = c[i], &b = c[(i + 1) % n];
    const double xEnd = std::max(a.x, b.x) + tol;
    for (size_t w = u + 1; w < n && byX[w].first <= xEnd; ++w) {
      const size_t j = byX[w].second;
      if (j == (i + 1) % n || i == (j + 1) % n) continue;
      Vec2<double> const &p = c[j], &q = c[(j + 1) % n];
      if (side(a, b, p) * side(a, b, q) < 0 && side(p, q, a) * side(p, q, b) < 0) return true;
      if (std::min({pointToEdge(a, p, q), pointToEdge(b, p, q), pointToEdge(p, a, b), pointToEdge(q, a, b)}) < tol)
        return true;
    }
  }
  return false;
}

}  // namespace

bool RoofSurf::SolveLoop(Polys& mesh, FSurf const& footprint, double slope, int maxIter, double tol,
                         CSys<double> const& given, int* steps, const char** why) {
  if (steps) *steps = 0;
  const char* whyNot = kRoofOutlineText;
  if (!why) why = &whyNot;
  *why = kRoofSlopeText;
  if (!(slope > kRoofSlopeMargin && slope < kRoofMaxSlope)) return false;
  *why = kRoofOutlineText;
  if (!(tol > 0) || !std::isfinite(tol)) return false;
  if (footprint.loops.count == 0 || !footprint.loops.items[0]) return false;
  Container<BaseSegment<double>> const& edges = footprint[0];
  const int n = edges.count;
  if (n < 3 || !edges.items[0]) return false;
  // The roof is solved about the loop's first corner and placed back once: thousands of
  // kilometres from the frame's origin a position keeps a millimetre's digits or less, and the
  // same outline gives the same roof wherever it stands.
  CSys<double> frame = given;
  frame.O = edges.items[0]->StartCP();
  // The turning sense in the work frame decides the face order; a loop without area has none.
  double area2 = 0, perim = 0;
  Vec2<double> prevDir, lo(HUGE_VAL, HUGE_VAL), hi(-HUGE_VAL, -HUGE_VAL);
  std::vector<Vec2<double>> corners;
  for (int j = 0; j <= n; ++j) {
    BaseSegment<double> const* sg = edges.items[j % n];
    if (!sg) return false;
    const Vec3<double> s = sg->StartCP(), e = sg->EndCP();
    if (!IsFiniteVec(s) || !IsFiniteVec(e)) return false;
    const Vec2<double> a = RoofPos2D(frame, s), b = RoofPos2D(frame, e);
    const double len = (b - a).Length();
    // A segment without length has no face; a loop that turns straight back overlaps itself.
    if (!(len >= tol)) return false;
    const Vec2<double> d = (b - a) * (1 / len);
    if (j > 0 && d.Dot(prevDir) < 0 && std::fabs(d.x * prevDir.y - d.y * prevDir.x) < 1e-12) return false;
    prevDir = d;
    if (j == n) break;
    corners.push_back(a);
    area2 += a.x * b.y - b.x * a.y;
    perim += len;
    lo = Vec2<double>(std::min(lo.x, a.x), std::min(lo.y, a.y));
    hi = Vec2<double>(std::max(hi.x, a.x), std::max(hi.y, a.y));
  }
  const double size = std::max(hi.x - lo.x, hi.y - lo.y);
  if (!std::isfinite(area2) || std::fabs(area2) <= tol * tol) return false;
  const e_Orient o = area2 > 0 ? 1 : 0;
  const Vec3<double> up = frame.K;

  const int pntCount0 = mesh.pnts.Count();
  const int surfCount0 = mesh.surfs.count;
  Container<RoofSurf> faces;
  Container<RoofSlope> slopeList;
  Container<RoofPnt> pointList;
  if (o == 1) {
    for (int j = 0; j < n; ++j) faces.AddOwned(new RoofSurf(j, *edges.items[j], slope, 1, up), n);
  } else {
    for (int j = n - 1; j >= 0; --j) faces.AddOwned(new RoofSurf(j, *edges.items[j], slope, o, up), n);
  }
  for (int j = 0; j < n; ++j)
    slopeList.AddOwned(
        new RoofSlope(slopeList.count, pointList, *faces.items[j], *faces.items[(j + 1) % n], frame), n);
  bool stopped = false;
  // Each step lowers the open corners plus twice the reflex ones: a solve that has not closed
  // by then runs in a circle, and more steps would not close it.
  const int bound = 3 * n + kRoofStepSlack;
  const int k = RoofSlope::EliminateSteps(slopeList, pointList, frame, tol, std::min(maxIter, bound), stopped);
  if (steps) *steps = k;
  // A slope left open or without a start leaves a face without a boundary.
  bool solved = true;
  for (int j = 0; j < slopeList.count && solved; ++j) {
    RoofSlope* s = slopeList.items[j];
    if (s && (!s->startPnt || !s->endPnt)) solved = false;
  }
  // Event points that coincide within the tolerance are one roof point, at the event points of
  // a nearly regular outline's apex as well as at a single event.
  std::vector<int> same;
  const double join = std::min(tol, kRoofPointJoin * size);
  if (solved) same = RoofJoinPoints(pointList, join, std::tan(slope));
  if (solved) {
    const Vec2<double> origin = RoofPos2D(frame, faces.items[0]->seg.object->StartCP());
    const Vec3<double>& kAxis = frame.K;
    const double kk = kAxis.Dot(kAxis);
    const double h0 = kk == 0 ? 0 : (faces.items[0]->seg.object->StartCP() - frame.O).Dot(kAxis) / kk;
    std::vector<std::vector<int>> members(size_t(pointList.count));
    for (int j = 0; j < pointList.count; ++j)
      if (same[size_t(j)] >= 0) members[size_t(same[size_t(j)])].push_back(j);
    const double tanA = std::tan(slope);
    std::vector<RoofEaveLine> lines;
    std::vector<RoofSurf const*> met;
    // Settles p onto the faces of the points in group; false when one of them stays farther off
    // than bound.
    const auto settle = [&](RoofPnt& p, std::vector<int> const& group, double bound) {
      lines.clear();
      met.clear();
      for (int m : group) {
        RoofPnt const* q = pointList.items[m];
        for (int i = 0; i < q->slopes.count; ++i) {
          RoofSlope* s = q->slopes.items[i] ? q->slopes.items[i]->Obj() : nullptr;
          if (!s) continue;
          for (RoofSurf const* f : {s->leftSurf.Obj(), s->rightSurf.Obj()}) {
            if (!f || std::find(met.begin(), met.end(), f) != met.end()) continue;
            met.push_back(f);
            lines.push_back(RoofEaveLineOf(*f, frame, origin));
          }
        }
      }
      RoofPolishPoint(p, lines, origin, tol, h0, tanA, frame);
      const Vec2<double> q = p.pnt2D - origin;
      for (RoofEaveLine const& l : lines)
        if (!(std::fabs(l.n.Dot(q) - l.c - p.time) <= bound)) return false;
      return true;
    };
    for (int j = 0; j < pointList.count; ++j) {
      RoofPnt* p = pointList.items[j];
      if (!p || same[size_t(j)] != j) continue;
      const std::vector<int> group = members[size_t(j)];
      if (group.size() < 2) {
        settle(*p, group, HUGE_VAL);
        continue;
      }
      // Points that the faces of all of them do not meet at stay apart.
      const Vec3<double> pnt = p->pnt;
      const Vec2<double> pnt2D = p->pnt2D;
      const double time = p->time;
      if (settle(*p, group, kRoofPointJoinFit * size)) continue;
      p->pnt = pnt;
      p->pnt2D = pnt2D;
      p->time = time;
      for (int m : group) {
        same[size_t(m)] = m;
        members[size_t(m)] = {m};
      }
      settle(*p, {j}, HUGE_VAL);
    }
  }
  if (solved) {
    for (int j = 0; j < pointList.count && solved; ++j) {
      RoofPnt* p = pointList.items[j];
      if (!p || same[size_t(j)] != j) continue;
      if (!IsFiniteVec(p->pnt)) solved = false;
      else p->pntI = mesh.pnts.AddNewPoint(p->pnt, 64);
    }
    for (int j = 0; j < pointList.count && solved; ++j) {
      RoofPnt* p = pointList.items[j];
      if (!p || same[size_t(j)] < 0 || same[size_t(j)] == j) continue;
      RoofPnt const* r = pointList.items[same[size_t(j)]];
      p->pnt = r->pnt;
      p->pnt2D = r->pnt2D;
      p->time = r->time;
      p->pntI = r->pntI;
    }
  }
  if (solved) {
    for (int j = 0; j < n; ++j) faces.items[j]->ExportSurface(mesh, up);
    for (int j = 0; j < n && solved; ++j) solved = faces.items[j]->exported;
    for (int j = surfCount0; j < mesh.surfs.count && solved; ++j) {
      auto* fs = static_cast<FSurf*>(mesh.surfs.items[j]);
      solved = fs && fs->loops.count == 1 && fs->loops.items[0]->closed;
    }
    solved = solved && mesh.surfs.count > surfCount0;
    // One closed shell with the footprint turned down: every edge between two points runs once
    // each way, each eave against the footprint's own edge. Faces folded over one another, or
    // written twice, do not close it. An edge is kept by its points, least first, then whether it
    // is the footprint's and whether it runs from the greater point.
    std::vector<uint64_t> shell;
    shell.reserve(size_t(5 * n));
    const auto edgeKey = [](int a, int b, bool footprint) {
      const uint64_t lo = uint64_t(uint32_t(std::min(a, b))), hi = uint64_t(uint32_t(std::max(a, b)));
      return lo << 33 | hi << 2 | uint64_t(footprint) << 1 | uint64_t(a > b);
    };
    for (int j = 0; j < n; ++j) {
      BaseSegment<double> const& e = *faces.items[j]->seg.object;
      shell.push_back(edgeKey(e.Pnt(0), e.Pnt(e.Count() - 1), true));
    }
    for (int j = surfCount0; j < mesh.surfs.count && solved; ++j) {
      Container<BaseSegment<double>> const& loop = (*static_cast<FSurf*>(mesh.surfs.items[j]))[0];
      for (int i = 0; i < loop.count; ++i) {
        BaseSegment<double> const& e = *loop.items[i];
        if (e.Pnt(0) != e.Pnt(e.Count() - 1)) shell.push_back(edgeKey(e.Pnt(0), e.Pnt(e.Count() - 1), false));
      }
    }
    std::sort(shell.begin(), shell.end());
    // Each edge comes twice: once each way between faces, or once along an eave and once as the
    // footprint's edge, the eaves all running the same way against it.
    int eaveTurn = -1;
    for (size_t i = 0; i < shell.size() && solved; i += 2) {
      const uint64_t a = shell[i], b = i + 1 < shell.size() ? shell[i + 1] : 0;
      solved = i + 1 < shell.size() && a >> 2 == b >> 2 && (i + 2 == shell.size() || shell[i + 2] >> 2 != a >> 2);
      if (!solved) break;
      const bool aFoot = a & 2, bFoot = b & 2;
      if (!aFoot && !bFoot) {
        solved = (a & 1) != (b & 1);
      } else {
        const int turn = int((a ^ b) & 1);
        solved = aFoot != bFoot && (eaveTurn < 0 || eaveTurn == turn);
        eaveTurn = turn;
      }
    }
    // Seen from above the faces cover the footprint once: a face turned over or two faces over
    // one place show as more area.
    double cover2 = 0;
    const Vec3<double> k = UnitVec(up);
    for (int j = surfCount0; j < mesh.surfs.count && solved; ++j)
      cover2 += std::fabs(NewellNormal(mesh.pnts, *static_cast<FSurf*>(mesh.surfs.items[j])).Dot(k));
    solved = solved && std::fabs(cover2 - std::fabs(area2)) <= 1e-9 * std::fabs(area2) + 4 * tol * perim;
  }
  if (solved) {
    // Every corner of a face stands on the face's plane: its offset from the eave's line is its
    // height over the eave by tan(slope).
    for (int j = 0; j < n && solved; ++j) {
      RoofSurf const* f = faces.items[j];
      const RoofEaveLine l = RoofEaveLineOf(*f, frame);
      for (auto const* list : {&f->leftSlopes, &f->rightSlopes})
        for (int i = 0; i < list->count && solved; ++i) {
          RoofSlope const* sl = list->items[i] ? list->items[i]->Obj() : nullptr;
          if (!sl) continue;
          for (RoofPnt const* p : {sl->startPnt.Obj(), sl->endPnt.Obj()})
            if (p && !(std::fabs(l.n.Dot(p->pnt2D) - l.c - p->time) <= tol)) solved = false;
        }
    }
  }
  if (!solved) {
    // A loop that crosses or touches itself has no roof; out of steps below the bound, it may
    // need more; otherwise the faces did not close over it.
    *why = RoofLoopTouchesItself(corners, tol) ? kRoofOutlineText
           : k >= maxIter && maxIter < bound   ? kRoofCyclesText
                                               : kRoofOpenText;
    // Nothing of a failed loop stays in the mesh.
    for (int j = surfCount0; j < mesh.surfs.count; ++j) delete mesh.surfs.items[j];
    mesh.surfs.count = surfCount0;
    mesh.pnts.pnts.count = pntCount0;
  }
  pointList.Reset();
  slopeList.Reset();
  faces.Reset();
  if (solved) *why = nullptr;
  return solved;
}
