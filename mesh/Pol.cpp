#include "mesh/Pol.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/text/DynamicString.h"
#include "foundation/text/DynamicStringPrint.h"
#include "geometry/AlignPolNorm.h"
#include "geometry/IhHoleCheck.h"
#include "geometry/IhToLwPolFnc.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/pick/GeomPick.h"
#include "math/Angles.h"
#include "math/BBtreeImpl.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/repair/TriplePolygon.h"
#include "view/Viewport.h"

namespace {


using Planar = Polygon2D<Points<double>, double>;

// Scratch kept for the whole program (polygons are used on one thread at a time): the point
// counters of SeparateIh and the hole connections of AddPolHoles.
DynamicArray<int>& PointCounters() {
  static DynamicArray<int> counters;
  return counters;
}
DynamicArray<HConnect<double>>& HoleConnects() {
  static DynamicArray<HConnect<double>> connects;
  return connects;
}

// A copy of a hole's planar form over the same index list.
Planar* CopyPlanar(const Planar& hole) {
  Planar* copy = hole.Clone();
  copy->indices = hole.indices;
  return copy;
}

void RotateToFront(DynamicArray<int>& list, int k) {
  int n = list.count;
  if (n < 2 || k <= 0 || k >= n) return;
  DynamicArray<int> tmp(list);
  for (int j = 0; j < n; ++j) list.items[j] = tmp.items[(j + k) % n];
}

// Whether the hole's edge into the corner that touch d names runs back along the outline (n
// corners): from a corner that touches it to one the outline passes before. byCorner holds the
// touches ordered by hole and corner, as IhCheckHolesFnc lists them; m is the hole's corner count.
bool RunsBackAlong(const DynamicArray<IhTouch<double>>& byCorner, const IhTouch<double>& d, int m, int n) {
  const int before = (d.vert + m - 1) % m;
  const IhTouch<double>*begin = byCorner.items, *end = byCorner.items + byCorner.count;
  const IhTouch<double>* at = std::lower_bound(begin, end, before, [&](const IhTouch<double>& a, int v) {
    return a.hole != d.hole ? a.hole < d.hole : a.vert < v;
  });
  for (; at < end && at->hole == d.hole && at->vert == before; ++at)
    if ((at->edge == d.edge && at->t > d.t) || (at->edge == (d.edge + 1) % n && at->t == 0)) return true;
  return false;
}

// How a loop runs: by its area where that tells it, since a loop read back from a bridged loop may
// pass a place twice and turn back on itself, where its turning is half a turn either way.
bool RunsAcw(const Planar& f) {
  const int byArea = CalcOrientByArea2dFnc<double>(f);
  return byArea >= 0 ? byArea == 1 : CalcAcwOrient2dFnc(static_cast<const VectorArray<Vec2<double>, double>&>(f));
}

// Whether an edge of a lies along an edge of b for more than tol: loops that share a stretch.
bool EdgesAlong(const Planar& a, const Planar& b, double tol) {
  for (int i = 0; i < a.count; ++i) {
    const Vec2<double>& p = a.items[i];
    const Vec2<double> d = a.items[(i + 1) % a.count] - p;
    const double len = d.Length();
    if (!(len > tol)) continue;
    const Vec2<double> u = d * (1 / len);
    for (int j = 0; j < b.count; ++j) {
      const Vec2<double> q0 = b.items[j] - p, q1 = b.items[(j + 1) % b.count] - p;
      if (std::fabs(Cross2(u, q0)) > tol || std::fabs(Cross2(u, q1)) > tol) continue;
      const double s0 = u.Dot(q0), s1 = u.Dot(q1);
      if (std::fmin(len, std::fmax(s0, s1)) - std::fmax(0.0, std::fmin(s0, s1)) > tol) return true;
    }
  }
  return false;
}

// When some kept hole has an edge along the outline, the touches of the kept holes that have
// none are dropped: those holes wait for a later walk, in which they may lie along the holes
// walked in now (two holes walked in at once would keep both their edges along each other).
void WalkAlongFirst(DynamicArray<IhTouch<double>>& touches, const DynamicArray<char>& keep,
                    const Container<Planar>& holes, int n) {
  DynamicArray<char> along;
  if (!along.ReAlloc(holes.count)) return;
  for (int h = 0; h < holes.count; ++h) along.items[h] = 0;
  bool any = false;
  for (int k = 0; k < touches.count; ++k) {
    const IhTouch<double>& d = touches.items[k];
    if (keep.items[d.hole] && !along.items[d.hole] && RunsBackAlong(touches, d, holes.items[d.hole]->count, n))
      any = along.items[d.hole] = 1;
  }
  if (!any) return;
  int w = 0;
  for (int k = 0; k < touches.count; ++k)
    if (along.items[touches.items[k].hole]) touches.items[w++] = touches.items[k];
  touches.count = w;
}

}  // namespace

template <class T>
void FlipPolNorm(DynamicArray<T>& list) {
  if (list.count < 3) return;
  list.FlipNorm();
}
template void FlipPolNorm<int>(DynamicArray<int>&);
template void FlipPolNorm<double>(DynamicArray<double>&);
template void FlipPolNorm<float>(DynamicArray<float>&);

void FlipPolNorm(int* list, int n) {
  for (int i = 1, j = n - 1; i < j; ++i, --j) {
    int t = list[i];
    list[i] = list[j];
    list[j] = t;
  }
}

// ---- construction and allocation ----

Pol::Pol(Points<double>& pts, int const* idx, int n) : pnts(&pts) { AllocPol(idx, n); }

Pol::Pol(Points<double>& pts, DynamicArray<int> const& idx) : pnts(&pts) { AllocPol(idx.items, idx.count); }

Pol::Pol(Points<double>& pts, VectorArray<Vec3<double>, double> const& pos) : pnts(&pts) { AllocPol(pos); }

Pol::Pol(Points<double>& pts, Container<DynamicArray<int>>& loops, double tol) : pnts(&pts) { AllocPol(loops, tol); }

Pol::Pol(Points<double>& pts, Pol const& src)
    : pnts(&pts), elem(src.elem), sketch(src.sketch), mat(src.mat), spare(src.spare), points(src.points),
      box(src.box), bubble(src.bubble) {
  if (src.pol2d.object) {
    pol2d.object = src.pol2d.object->Clone();
    pol2d.object->indices = &points;
  }
}

void Pol::RefreshBox() {
  if (points.count == 0) return;
  // Built aside: growing the member in place stores it at every point.
  BBox<double> b;
  b.Set(*pnts, points);
  box = b;
  bubble.SetBoxPersp(b);
}

bool Pol::AllocPol(int const* idx, int n) {
  if (n < 2) return false;
  if (points.count > 0) {
    points.count = 0;
    pol2d.ResetObj();
    SetElemSketchMat(-1, -1, -1, -1);
  }
  if (!points.ReAllocMem(n)) return false;
  for (int k = 0; k < n; ++k)
    if (points.count == 0 || points.items[points.count - 1] != idx[k]) points.Add(idx[k], n);
  RefreshBox();
  return true;
}

bool Pol::AllocPol(VectorArray<Vec3<double>, double> const& pos) {
  DynamicArray<int> idx;
  if (!idx.ReAllocMem(pos.count)) return false;
  for (int k = 0; k < pos.count; ++k) idx.Add(pnts->AddNewPoint(pos.items[k], pos.count), pos.count);
  return AllocPol(idx.items, idx.count);
}

int Pol::AllocPol(Container<DynamicArray<int>>& loops, double tol) {
  if (loops.count == 0 || !loops.items[0]) return -1;
  if (!AllocPol(loops.items[0]->items, loops.items[0]->count)) return -1;
  Alloc2d();
  if (loops.count < 2 || !pol2d.object) return 0;
  const bool outlineAcw = RunsAcw(*pol2d.object);
  // A count the area overrules was no sure count.
  if (outlineAcw != pol2d.object->isAcw) pol2d.object->orientCounted = false;
  pol2d.object->isAcw = outlineAcw;
  Container<Planar> holes;
  for (int k = 1; k < loops.count; ++k) {
    if (!loops.items[k]) continue;
    const CSys<double>& cs = pol2d.object->cs;
    Planar* h = new Planar(*pnts, *loops.items[k], false, false, false, &cs, pol2d.object->isAcw);
    if (RunsAcw(*h) == pol2d.object->isAcw) {
      delete h;
      loops.items[k]->FlipNorm();
      h = new Planar(*pnts, *loops.items[k], false, false, false, &cs, pol2d.object->isAcw);
    }
    if (h->count > 1)
      holes.AddOwned(h, loops.count);
    else
      delete h;
  }
  return holes.count > 0 ? AddPolHoles(holes, tol) : 0;
}

void Pol::Alloc2d() { AllocPlanar(true); }

void Pol::AllocPlanar(bool turning) {
  pol2d.ResetObj();
  if (points.count < 3) return;
  pol2d.object = new Planar(*pnts, points, true, turning, false, nullptr, false);
}

void Pol::Alloc2d(CSys<double> const& cs) {
  pol2d.ResetObj();
  if (points.count < 2) return;
  pol2d.object = new Planar(*pnts, points, true, true, true, &cs, false);
}

int Pol::AddPolHoles(Container<Planar>& holes, double tol) {
  if (!pol2d.object) Alloc2d();
  if (!pol2d.object) return -1;
  const CSys<double> frame = pol2d.object->cs;
  Pol2DIHWrap<double, Points<double>> island;
  island.pnts = pnts;
  island.outline = pol2d.object;
  island.holes = &holes;
  const double t = HoleTol(island, tol);
  // A hole that crosses the outline or another hole, or lies outside, is refused with the list as
  // it was; a hole inside another hole takes nothing more away.
  DynamicArray<char> keep;
  DynamicArray<IhTouch<double>> touches;
  if (!IhCheckHolesFnc(keep, island, t, &touches)) return -1;
  auto outlineBack = [&](DynamicArray<int>& list) {
    if (list.count > 0) SwapArrayStore(points, list);
    pol2d.ResetObj();
    pol2d.object = new Planar(*pnts, points, true, true, false, &frame, false);
  };
  // A hole whose corner touches an outline edge is walked into the outline there first: the loop
  // then passes through the corner, not a rounding off it.
  Container<Planar> rest;
  DynamicArray<int> original;
  WalkAlongFirst(touches, keep, holes, pol2d.object->count);
  if (TouchOutline(holes, keep, touches, t, rest, original)) {
    // A hole that touches a hole walked in touches the outline now: it is walked in as well, and
    // the loop is the one a walk of it again gives.
    for (;;) {
      Pol2DIHWrap<double, Points<double>> walkedIsland;
      walkedIsland.pnts = pnts;
      walkedIsland.outline = pol2d.object;
      walkedIsland.holes = &rest;
      DynamicArray<char> all;
      DynamicArray<int> before;
      Container<Planar> left;
      if (rest.count == 0 || !IhCheckHolesFnc(all, walkedIsland, t, &touches) || touches.count == 0) break;
      WalkAlongFirst(touches, all, rest, pol2d.object->count);
      if (!TouchOutline(rest, all, touches, t, left, before)) break;
      SwapArrayStore(rest, left);
    }
    DynamicArray<int> walked;
    if (TakeBridgedLoop(rest, walked, t)) return 0;
    if (walked.count > 0) SwapArrayStore(points, walked);
    DynamicArray<int> none;
    outlineBack(none);
    if (TakeBridgedLoopByHole(rest, t, frame)) return 0;
    outlineBack(original);
  }
  Container<Planar> kept;
  Container<Planar>* use = &holes;
  for (int h = 0; h < holes.count; ++h)
    if (!keep.items[h]) use = &kept;
  for (int h = 0; use == &kept && h < holes.count; ++h)
    if (keep.items[h] && holes.items[h]) kept.AddOwned(CopyPlanar(*holes.items[h]), holes.count);
  DynamicArray<int> outline;
  if (TakeBridgedLoop(*use, outline, t)) return 0;
  outlineBack(outline);
  return TakeBridgedLoopByHole(*use, t, frame) ? 0 : -1;
}

bool Pol::TakeBridgedLoopByHole(Container<Planar>& holes, double tol, const CSys<double>& frame) {
  DynamicArray<int> start(points);
  DynamicArray<char> left;
  if (!left.ReAlloc(holes.count)) return false;
  int count = 0;
  for (int h = 0; h < holes.count; ++h) count += left.items[h] = holes.items[h] != nullptr;
  // The next hole is laid out in frame, as the holes are; the loop's area tells how it runs.
  auto inFrame = [&]() {
    pol2d.ResetObj();
    pol2d.object = new Planar(*pnts, points, true, false, false, &frame, false);
    pol2d.object->isAcw = RunsAcw(*pol2d.object);
    pol2d.object->orientKnown = true;
  };
  // A hole that finds no bridge now may find one once the holes after it are in.
  for (bool more = true; more && count > 0;) {
    more = false;
    for (int h = 0; h < holes.count; ++h) {
      if (!left.items[h]) continue;
      Container<Planar> one;
      one.AddOwned(CopyPlanar(*holes.items[h]), 1);
      DynamicArray<int> before;
      if (TakeBridgedLoop(one, before, tol)) {
        left.items[h] = 0;
        --count;
        more = true;
      } else if (before.count > 0) {
        SwapArrayStore(points, before);
      }
      if (count > 0) inFrame();
    }
  }
  // A bridge taken at a corner another one ends at may leave on the wrong side of it: the area
  // is right, and the loop overlaps itself.
  DynamicArray<Vec3<int>> tris;
  if (count == 0 && CalcTriple(&tris, nullptr)) return true;
  SwapArrayStore(points, start);
  inFrame();
  return false;
}

double Pol::HoleTol(const Pol2DIHWrap<double, Points<double>>& island, double tol) const {
  double extent = 0, bound = 0;
  ihtolwpol_detail::IslandExtent(island, extent, bound);
  // The planar positions are taken from the points, which carry the rounding of their own size.
  return std::fmax(IhIslandTolFnc(tol, extent, bound), 2 * CoordinateRounding());
}

bool Pol::TakeBridgedLoop(Container<Planar>& holes, DynamicArray<int>& outline, double tol) {
  const Planar& form = *pol2d.object;
  Pol2DIHWrap<double, Points<double>> island;
  island.pnts = pnts;
  island.outline = &form;
  island.holes = &holes;
  // The island faces the way the polygon does, whichever corner the list starts at.
  if (CalcFacingNormFnc(island.norm, *pnts, points) < 0) island.norm = form.cs.K;
  DynamicArray<int> loop;
  // A loop from a hole that found no bridge is partial.
  if (!IhToLwPolFnc(loop, HoleConnects(), island, tol)) return false;
  // The face the loop must cover: the outline less its holes, which run against it.
  double total = 0, part = 0;
  double want = CalcTwiceArea2dFnc<double>(form, total);
  for (int k = 0; k < holes.count; ++k)
    if (holes.items[k]) {
      want += CalcTwiceArea2dFnc<double>(*holes.items[k], part);
      total += part;
    }
  // The list and its planar form give way to the loop; the outline's list goes to the caller.
  pol2d.ResetObj();
  SwapArrayStore(points, loop);
  SwapArrayStore(outline, loop);
  Alloc2d();
  if (!pol2d.object) return false;
  Planar& f = *pol2d.object;
  double loopTotal = 0;
  const double area = CalcTwiceArea2dFnc<double>(f, loopTotal);
  const double slack = 1e-9 * (total + loopTotal);
  if (!(std::fabs(std::fabs(area) - std::fabs(want)) <= slack)) return false;
  // The loop turns by half a turn either way at each bridge's U-turn: its area tells how it runs.
  if (std::fabs(area) > slack) {
    f.isAcw = area > 0;
    f.orientKnown = true;
  }
  return true;
}

bool Pol::TouchOutline(Container<Planar>& holes, const DynamicArray<char>& keep,
                       const DynamicArray<IhTouch<double>>& touches, double tol, Container<Planar>& rest,
                       DynamicArray<int>& original) {
  if (touches.count == 0) return false;
  const Planar& outline = *pol2d.object;
  // Holes walked in at once share no stretch of edge: a hole along one walked in now waits for a
  // later walk, which finds that stretch along the outline and folds it away. Two holes walked in
  // at once would each keep their own corners on the stretch they share, and a walk of the loops
  // parted from that loop again, which meets one of them first, would split it elsewhere.
  DynamicArray<BBox2D<double>> taken;
  DynamicArray<int> takenHole;
  DynamicArray<char> now;
  if (!now.ReAlloc(holes.count)) return false;
  for (int h = 0; h < holes.count; ++h) now.items[h] = 0;
  for (int k = 0; k < touches.count; ++k) {
    const int h = touches.items[k].hole;
    if (!keep.items[h] || now.items[h] || !holes.items[h]) continue;
    BBox2D<double> b;
    b.SetPntArray(holes.items[h]->items, holes.items[h]->count);
    bool apart = true;
    for (int j = 0; j < taken.count && apart; ++j)
      apart = b.min.x > taken.items[j].max.x + tol || b.max.x < taken.items[j].min.x - tol ||
              b.min.y > taken.items[j].max.y + tol || b.max.y < taken.items[j].min.y - tol ||
              !EdgesAlong(*holes.items[h], *holes.items[takenHole.items[j]], tol);
    if (!apart) continue;
    now.items[h] = 1;
    taken.Add(b, 8);
    takenHole.Add(h, 8);
  }
  DynamicArray<IhTouch<double>> kept;
  for (int k = 0; k < touches.count; ++k)
    if (now.items[touches.items[k].hole]) kept.Add(touches.items[k], 8);
  if (kept.count == 0) return false;
  for (int h = 0, j = 0; h < holes.count; ++h) {
    while (j < kept.count && kept.items[j].hole < h) ++j;
    if (!keep.items[h] || !holes.items[h] || (j < kept.count && kept.items[j].hole == h)) continue;
    rest.AddOwned(CopyPlanar(*holes.items[h]), holes.count);
  }
  const int n = outline.count;
  const DynamicArray<int>& ids = *outline.indices;
  // The walk starts at an outline corner no hole touches, nor the edge before it: no hole's edges
  // along the outline then run across the place where the list closes.
  DynamicArray<char> touched;
  if (!touched.ReAlloc(n)) return false;
  for (int k = 0; k < n; ++k) touched.items[k] = 0;
  for (int k = 0; k < kept.count; ++k) {
    const IhTouch<double>& t = kept.items[k];
    touched.items[(t.edge + 1) % n] = 1;
    if (t.t == 0) touched.items[t.edge] = 1;
  }
  int from = 0;
  while (from < n && touched.items[from]) ++from;
  if (from == n) from = 0;
  const DynamicArray<IhTouch<double>> byCorner(kept);
  // In the order the outline runs past them from there.
  const auto along = [&](const IhTouch<double>& t) { return (t.edge - from + n) % n; };
  std::sort(kept.items, kept.items + kept.count, [&](const IhTouch<double>& x, const IhTouch<double>& y) {
    return along(x) != along(y) ? along(x) < along(y) : (x.t != y.t ? x.t < y.t : x.hole < y.hole);
  });
  // A hole is walked in at the end of its first edge that runs back along the outline (from a
  // touching corner to one the outline passes before it), else at the touch the outline meets
  // first: the walk then comes back along that edge, and the outline going on along it from there
  // undoes that step.
  auto backAlong = [&](int k) {
    const IhTouch<double>& d = kept.items[k];
    return RunsBackAlong(byCorner, d, holes.items[d.hole]->count, n);
  };
  DynamicArray<int> enter;  // per hole: its entry among the kept touches, -1 for none
  if (!enter.ReAlloc(holes.count)) return false;
  for (int h = 0; h < holes.count; ++h) enter.items[h] = -1;
  for (int k = 0; k < kept.count; ++k)
    if (enter.items[kept.items[k].hole] < 0 && backAlong(k)) enter.items[kept.items[k].hole] = k;
  // Else at a corner the outline has there already: the walk then adds no point to an outline
  // edge, and a loop walked before (its holes parted from it again where it passed a point twice)
  // is walked into the same loop, so faces built from its loops and from its walk meet edge to edge.
  for (int k = 0; k < kept.count; ++k)
    if (enter.items[kept.items[k].hole] < 0 && kept.items[k].t == 0) enter.items[kept.items[k].hole] = k;
  for (int k = 0; k < kept.count; ++k)
    if (enter.items[kept.items[k].hole] < 0) enter.items[kept.items[k].hole] = k;
  DynamicArray<char> entry;
  if (!entry.ReAlloc(kept.count)) return false;
  for (int k = 0; k < kept.count; ++k) entry.items[k] = enter.items[kept.items[k].hole] == k;
  // At one place (within the tolerance along the edge), a hole walked in before is passed again
  // before another is walked in there: else the walk would leave the place by the later hole and
  // come back to it.
  for (int k = 0; k < kept.count;) {
    const IhTouch<double>& a = kept.items[k];
    const double len = (outline.items[(a.edge + 1) % n] - outline.items[a.edge]).Length();
    int e = k + 1;
    while (e < kept.count && kept.items[e].edge == a.edge && (kept.items[e].t - a.t) * len <= tol) ++e;
    for (int i = k + 1; i < e; ++i)
      for (int j = i; j > k && entry.items[j - 1] && !entry.items[j]; --j) {
        std::swap(kept.items[j - 1], kept.items[j]);
        std::swap(entry.items[j - 1], entry.items[j]);
      }
    k = e;
  }
  // Each touching hole is walked from the corner it is entered at back to it. A point again, or a
  // step out to a point and back (a hole's edge along the outline, walked both ways), covers
  // nothing and goes: where the outline passes a touching corner right after the walk came back
  // along that edge from it, the loop goes on from there. The hole's other touching corners stay
  // on the outline's edges, where the triangulation finds the loop touching itself.
  DynamicArray<int> out;
  // A hole's corner and the outline's corner it touches may be two points at one place.
  const auto same = [&](int a, int b) { return a == b || (pnts->Pos(a) - pnts->Pos(b)).Length() <= tol; };
  // A step from b to c back along the step from a to b, to a's place or short of it or past it,
  // covers nothing: a hole's edge along outline edges that have corners between its ends.
  const auto foldsBack = [&](int a, int b, int c) {
    if (same(a, c)) return true;
    const Vec3<double> ab = pnts->Pos(b) - pnts->Pos(a), bc = pnts->Pos(c) - pnts->Pos(b);
    return ab.Dot(bc) < 0 && Vec3<double>::CrossRight(ab, bc).Length() <= tol * ab.Length();
  };
  auto add = [&](int id) {
    if (out.count > 0 && same(out.items[out.count - 1], id)) return;
    while (out.count > 1 && foldsBack(out.items[out.count - 2], out.items[out.count - 1], id)) {
      --out.count;
      if (same(out.items[out.count - 1], id)) return;
    }
    out.Add(id, n);
  };
  for (int step = 0, j = 0; step < n; ++step) {
    const int k = (from + step) % n;
    add(ids.items[k]);
    for (; j < kept.count && kept.items[j].edge == k; ++j) {
      const IhTouch<double>& t = kept.items[j];
      const Planar& hole = *holes.items[t.hole];
      const int m = hole.count, id = hole.indices->items[t.vert];
      if (!entry.items[j]) {
        if (out.count > 1 && same(out.items[out.count - 2], id)) --out.count;
        continue;
      }
      for (int s = 0; s <= m; ++s) add(hole.indices->items[(t.vert + s) % m]);
    }
  }
  // The same where the list closes.
  for (bool again = true; again && out.count > 2;) {
    const int c = out.count;
    if (same(out.items[c - 1], out.items[0]) || foldsBack(out.items[c - 2], out.items[c - 1], out.items[0])) {
      --out.count;
    } else if (foldsBack(out.items[c - 1], out.items[0], out.items[1])) {
      for (int i = 0; i + 1 < c; ++i) out.items[i] = out.items[i + 1];
      --out.count;
    } else {
      again = false;
    }
  }
  // In the outline's own frame, in which the holes were laid out.
  const CSys<double> frame = outline.cs;
  SwapArrayStore(original, points);
  SwapArrayStore(points, out);
  pol2d.ResetObj();
  pol2d.object = new Planar(*pnts, points, true, true, false, &frame, false);
  return true;
}

void Pol::SetElemSketchMat(int e, int s, int m, int sp) {
  elem = e;
  sketch = s;
  mat = m;
  spare = sp;
}

void Pol::SetElemSketchMat(Pol const& o) { SetElemSketchMat(o.elem, o.sketch, o.mat, o.spare); }

// ---- shape changes ----

bool Pol::AlignPol(Vec3<double> const& dir) {
  int n = points.count;
  if (n < 3) return false;
  pol2d.ResetObj();
  FacingRef<double> ref;
  ref.Calc(n, [&](int k) { return Pos(k); });
  int best = 0;
  double bestVal = kPi;
  for (int r = 0; r < n; ++r) {
    Vec3<double> c;
    // A reflex corner's normal points against the polygon: only facing corners may start it.
    if (!CalcSurfNormFnc(c, Pos(r), Pos((r + 1) % n), Pos((r + n - 1) % n)) || !ref.Faces(c)) continue;
    double a = c.Angle(dir);
    if (a > kHalfPi) a = std::fabs(a - kPi);
    if (a < bestVal) {
      bestVal = a;
      best = r;
    }
  }
  RotateToFront(points, best);
  Vec3<double> c;
  if (CalcPolNormFnc(*pnts, points, c) && c.Angle(dir) > kHalfPi) FlipPolNorm(points);
  return true;
}

bool Pol::FacingAcw() const {
  const Planar& f = *pol2d.object;
  bool acw = f.orientKnown ? f.isAcw : CalcAcwOrient2dFnc(static_cast<const VectorArray<Vec2<double>, double>&>(f));
  Vec3<double> nrm;
  if (CalcFacingNormFnc(nrm, *pnts, points) < 0) return acw;
  // A frame whose Z axis lies on the other side of the plane sees the turning mirrored.
  return nrm.Dot(f.cs.K) >= 0 ? acw : !acw;
}

int Pol::AlignPolToPol(Pol const& other, int edge, int otherEdge) {
  if (!pol2d.object || !other.pol2d.object) return 0;
  int n = points.count, m = other.points.count;
  if (n == 0 || m == 0) return 0;
  bool same = other.points.items[otherEdge % m] == points.items[edge % n] &&
              other.points.items[(otherEdge + 1) % m] == points.items[(edge + 1) % n];
  if (!(same ^ FacingAcw() ^ other.FacingAcw())) return 0;
  pol2d.ResetObj();
  FlipPolNorm(points);
  return 1;
}

void Pol::FlattenPolygon() {
  if (!pol2d.object) return;
  const CSys<double>& cs = pol2d.object->cs;
  for (int k = 0; k < points.count; ++k) {
    Vec3<double>& p = pnts->pnts.items[points.items[k]].pos;
    p -= cs.K * (p - cs.O).Dot(cs.K);
  }
  pol2d.ResetObj();
}

void Pol::IncludePicks(Container<ItemObj<int, ItemObj<int, PolPick<double>>>> const& picks) {
  pol2d.ResetObj();
  int n = points.count;
  DynamicArray<int> out;
  if (!out.ReAllocMem(n + picks.count)) return;
  struct OnEdge {
    double t;
    int pnt;
  };
  DynamicArray<OnEdge> edge;
  int it = 0;
  for (int e = 0; e < n; ++e) {
    out.Add(points.items[e], n);
    edge.count = 0;
    // Items of earlier edges are out of order: they are passed over.
    while (it < picks.count && (!picks.items[it] || picks.items[it]->key < e)) ++it;
    for (; it < picks.count && picks.items[it] && picks.items[it]->key == e; ++it) {
      const ItemObj<int, PolPick<double>>* inner = picks.items[it]->ObjP();
      if (!inner || !inner->ObjP()) continue;
      double t = inner->ObjP()->EdgT();
      // The edge's own ends and unset parameters add no point.
      if (t == 0 || t == 1 || t == -1 || t == std::numeric_limits<double>::max()) continue;
      edge.Add(OnEdge{t, inner->key}, 4);
    }
    // Stable, so equal parameters keep their order.
    for (int a = 1; a < edge.count; ++a)
      for (int b = a; b > 0 && edge.items[b].t < edge.items[b - 1].t; --b) {
        OnEdge tmp = edge.items[b];
        edge.items[b] = edge.items[b - 1];
        edge.items[b - 1] = tmp;
      }
    for (int k = 0; k < edge.count; ++k) out.Add(edge.items[k].pnt, n);
  }
  points = out;
}

bool Pol::MergePolPointsBB(BBox<double> const& b, DynamicArray<int> const& list, double tol) {
  if (!b.IsBoxOverlap(box, tol)) return false;
  bool changed = pnts->Merge(list, points, tol);
  if (changed) pol2d.ResetObj();
  return changed;
}

bool Pol::MergePolPointsBB(BBox<double> const& b, DynamicGrid<int> const& grid, double tol) {
  if (!b.IsBoxOverlap(box, tol)) return false;
  bool changed = pnts->Merge(grid, points, tol);
  if (changed) pol2d.ResetObj();
  return changed;
}

// ---- measures ----

void Pol::CalculatePolCenter(Vec3<double>& out) const {
  if (points.count == 0) return;
  Vec3<double> s;
  for (int k = 0; k < points.count; ++k) s += Pos(k);
  out = s / double(points.count);
}

bool Pol::CalculatePolCorner(Vec3<double>& out, CSys<double> const& cs) const {
  if (points.count == 0) return false;
  Vec3<double> d = cs.I + cs.J;
  int best = 0;
  double bestV = 0;
  for (int k = 0; k < points.count; ++k) {
    double v = (Pos(k) - cs.O).Dot(d);
    if (k == 0 || v < bestV) {
      best = k;
      bestV = v;
    }
  }
  out = Pos(best);
  return true;
}

double Pol::CalcPlanarDist() const {
  int n = points.count;
  if (n < 4) return 0;
  Vec3<double> nrm;
  if (!CalcPolNormFnc(*pnts, points, nrm)) return 0;
  double d = 0;
  for (int k = 2; k <= n - 2; ++k) d = std::fmax(d, std::fabs((Pos(k) - Pos(0)).Dot(nrm)));
  return d;
}

double Pol::CalcEdgCent(int edge, Vec3<double>& out) const {
  int n = points.count;
  out = (Pos(edge) + Pos((edge + 1) % n)) * 0.5;
  return out.z;
}

void Pol::CalcEdgTan(Vec3<double>& out, int edge) const {
  out = UnitVec(Pos((edge + 1) % points.count) - Pos(edge));
}

double Pol::CalculateEdg_t(int edge, Vec3<double> const& p) const {
  const Vec3<double>& a = Pos(edge);
  Vec3<double> e = Pos((edge + 1) % points.count) - a;
  double l2 = e.LengthSq();
  if (l2 == 0) return 0;
  double t = (p - a).Dot(e) / l2;
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}

void Pol::CalcEdgPerpOut(BRay<double>& out, int edge, double t) const {
  if (!pol2d.object) return;
  const Vec3<double>& a = Pos(edge);
  const Vec3<double>& b = Pos((edge + 1) % points.count);
  Vec3<double> tan = UnitVec(b - a);
  const Vec3<double>& nrm = pol2d.object->cs.K;
  out.origin = a + (b - a) * t;
  out.dir = pol2d.object->isAcw ? Vec3<double>::CrossRight(nrm, tan) : Vec3<double>::CrossRight(tan, nrm);
  out.dir.Normalize();
}

// ---- loop structure ----

void Pol::PartAtRepeats(Container<DynamicArray<int>>& islands, Container<DynamicArray<int>>& holes) const {
  int n = points.count;
  if (n == 0) return;
  DynamicArray<int>& counter = PointCounters();
  if (counter.count < pnts->Count()) {
    if (!counter.ReAllocMem(pnts->Count())) return;
    if (!counter.ReAlloc(pnts->Count())) return;
  }
  for (int k = 0; k < n; ++k) counter.items[points.items[k]] = 0;
  bool repeats = false;
  for (int k = 0; k < n; ++k) repeats |= ++counter.items[points.items[k]] > 1;
  if (!repeats) {
    DynamicArray<int>& out = islands.AddEmptyM(4);
    for (int k = 0; k < n; ++k) out.Add(k, n);
    return;
  }
  // The planar form is a cache, built when missing.
  if (!pol2d.object) const_cast<Pol*>(this)->Alloc2d();
  if (!pol2d.object) return;
  const Planar& f = *pol2d.object;
  // A loop that meets itself turns by half a turn either way at each U-turn: its parts and the
  // loop run the way their areas say, where these are more than rounding.
  const auto acw = [](const VectorArray<Vec2<double>, double>& p, bool turning) {
    const int byArea = CalcOrientByArea2dFnc(p);
    return byArea >= 0 ? byArea == 1 : turning;
  };
  const bool faceAcw = acw(f, f.isAcw);

  DynamicArray<int> next, prev;
  if (!next.ReAlloc(n)) return;
  if (!prev.ReAlloc(n)) return;
  for (int k = 0; k < n; ++k) {
    next.items[k] = (k + 1) % n;
    prev.items[k] = (k + n - 1) % n;
  }
  int alive = n;
  auto unlink = [&](int v) {
    next.items[prev.items[v]] = next.items[v];
    prev.items[next.items[v]] = prev.items[v];
    --counter.items[points.items[v]];
    --alive;
  };
  auto pnt = [&](int v) { return points.items[v]; };

  auto classify = [&](DynamicArray<int> const& sub) {
    // What is left of a spike or a bridge walked out and back is no loop.
    if (sub.count < 3) return;
    VectorArray<Vec2<double>, double> p2;
    for (int k = 0; k < sub.count; ++k) p2.Add(f.items[sub.items[k]], sub.count);
    DynamicArray<int>& out = acw(p2, CalcAcwOrient2dFnc(p2)) != faceAcw ? holes.AddEmptyM(4) : islands.AddEmptyM(4);
    out = sub;
  };

  int start = 0, cur = 0;
  // Every step removes a vertex or advances; a bound keeps a malformed loop from spinning.
  for (int guard = 0; guard < 4 * n + 8 && alive > 0; ++guard) {
    int nx = next.items[cur];
    if (nx == start) {
      DynamicArray<int> sub;
      int v = start;
      for (int k = 0; k < alive; ++k, v = next.items[v]) sub.Add(v, alive);
      classify(sub);
      break;
    }
    if (pnt(cur) == pnt(nx)) {
      bool wasStart = cur == start;
      unlink(cur);
      cur = nx;
      if (wasStart) start = nx;
    } else if (pnt(nx) == pnt(prev.items[cur])) {
      int pv = prev.items[cur];
      unlink(cur);
      unlink(pv);
      cur = start = nx;
    } else if (counter.items[pnt(cur)] < 2) {
      if (pnt(nx) == pnt(start)) {
        DynamicArray<int> sub;
        for (int v = start;; v = next.items[v]) {
          sub.Add(v, 16);
          if (v == cur) break;
        }
        int after = next.items[nx];
        alive -= sub.count - 1;
        --counter.items[pnt(nx)];
        --alive;
        next.items[start] = after;
        prev.items[after] = start;
        classify(sub);
        cur = start;
      } else {
        cur = nx;
      }
    } else {
      start = cur;
      cur = nx;
    }
  }
}

void Pol::WriteLoop(DynamicArray<int>& out, const DynamicArray<int>& sub, bool closed, bool positions) const {
  for (int k = 0; k < sub.count; ++k)
    out.Add(positions ? sub.items[k] : points.items[sub.items[k]], sub.count + 1);
  if (closed && sub.count > 0) out.Add(positions ? sub.items[0] : points.items[sub.items[0]], sub.count + 1);
}

void Pol::SeparateIh(Container<DynamicArray<int>>& loops, bool closed, bool positions) const {
  Container<DynamicArray<int>> islands, holes;
  PartAtRepeats(islands, holes);
  if (islands.count == 0) return;
  WriteLoop(loops.AddEmptyM(4), *islands.items[0], closed, positions);
  for (int k = 0; k < holes.count; ++k) WriteLoop(loops.AddEmptyM(4), *holes.items[k], closed, positions);
}

void Pol::SeparateIslands(Container<Container<DynamicArray<int>>>& faces, bool closed, bool positions) const {
  Container<DynamicArray<int>> islands, holes;
  PartAtRepeats(islands, holes);
  if (islands.count == 0) return;
  // Each hole goes with the smallest island that holds its corners and edge middles, none of them
  // outside it; one that lies on islands' edges only goes with the first, as the outline's holes.
  DynamicArray<int> owner;
  if (!owner.ReAlloc(holes.count)) return;
  for (int h = 0; h < holes.count; ++h) owner.items[h] = 0;
  if (islands.count > 1) {
    const Planar& f = *pol2d.object;
    BBox2D<double> box;
    box.SetPntArray(f.items, f.count);
    const double tol = 1e-9 * std::fmax(box.max.x - box.min.x, box.max.y - box.min.y);
    Container<VectorArray<Vec2<double>, double>> rings;
    DynamicArray<double> area;
    for (int i = 0; i < islands.count; ++i) {
      VectorArray<Vec2<double>, double>& r = rings.AddEmptyM(islands.count);
      for (int k = 0; k < islands.items[i]->count; ++k)
        r.Add(f.items[islands.items[i]->items[k]], islands.items[i]->count);
      double total = 0;
      area.Add(std::fabs(CalcTwiceArea2dFnc(r, total)), islands.count);
    }
    for (int h = 0; h < holes.count; ++h) {
      const DynamicArray<int>& hole = *holes.items[h];
      double best = -1;
      for (int i = 0; i < islands.count; ++i) {
        bool in = false, out = false;
        for (int k = 0; k < hole.count && !out; ++k) {
          const Vec2<double>& a = f.items[hole.items[k]];
          const Vec2<double>& b = f.items[hole.items[(k + 1) % hole.count]];
          for (const Vec2<double>& q : {a, (a + b) * 0.5}) {
            const e_BoundEdge at = IsPntInPolygonFnc(q, *rings.items[i], tol);
            in |= at == e_BoundEdgeInside;
            out |= at == e_BoundEdgeOutside;
          }
        }
        if (in && !out && (best < 0 || area.items[i] < best)) {
          best = area.items[i];
          owner.items[h] = i;
        }
      }
    }
  }
  for (int i = 0; i < islands.count; ++i) {
    Container<DynamicArray<int>>& face = faces.AddEmptyM(islands.count);
    WriteLoop(face.AddEmptyM(4), *islands.items[i], closed, positions);
    for (int h = 0; h < holes.count; ++h)
      if (owner.items[h] == i) WriteLoop(face.AddEmptyM(4), *holes.items[h], closed, positions);
  }
}

void Pol::ExportEdges(Container<BaseSegment<double>>& out, bool freeCopies) const {
  // Every piece of a face that falls into pieces where its loop passes a point twice.
  Container<Container<DynamicArray<int>>> faces;
  SeparateIslands(faces, false, false);
  for (int i = 0; i < faces.count; ++i)
    for (int l = 0; l < faces.items[i]->count; ++l) {
      const DynamicArray<int>& lp = *faces.items[i]->items[l];
      for (int k = 0; k < lp.count; ++k) {
        int a = lp.items[k], b = lp.items[(k + 1) % lp.count];
        BaseSegment<double>* s = freeCopies ? new LineSegment<double>(pnts->Pos(a), pnts->Pos(b))
                                            : new LineSegment<double>(*pnts, a, b);
        out.AddOwned(s, lp.count);
      }
    }
}

bool Pol::ExportPolPntChain(VectorArray<Vec3<double>, double>& out) const {
  int n = points.count;
  if (n < 3) return false;
  if (!out.ReAllocMem(n)) return false;
  if (!out.ReAlloc(n)) return false;
  for (int k = 0; k < n; ++k) out.items[k] = Pos(k);
  return true;
}

bool Pol::CalcTriple(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner) {
  // Built here without its turning, which the clipping settles.
  if (!pol2d.object) AllocPlanar(false);
  if (!pol2d.object) return points.count < 3;
  Planar& f = *pol2d.object;
  const int byPointAt = byPoint ? byPoint->count : 0, byCornerAt = byCorner ? byCorner->count : 0;
  // The rounding only for a loop that meets itself; the turning by the area where that tells it,
  // settled in the pass that scales the loop, and counted only where the area does not tell. A
  // turning counted from sure turns has no U-turn for the area to settle.
  const auto rounding = [this] { return CoordinateRounding(); };
  const auto turning = [&f] { return CalcAcwOrient2dFnc(static_cast<const VectorArray<Vec2<double>, double>&>(f)); };
  const bool known = f.orientKnown;
  f.orientKnown = true;
  if (triple_detail::TriplePolygon<double>(
          byPoint, byCorner, f, points, known ? triple_detail::TripleTurning(f.isAcw) : triple_detail::TripleTurning(turning),
          64, triple_detail::TripleRounding(rounding), known && f.orientCounted ? nullptr : &f.isAcw,
          f.box.valid ? &f.box : nullptr))
    return true;
  if (byPoint) byPoint->count = byPointAt;
  if (byCorner) byCorner->count = byCornerAt;
  return false;
}

double Pol::CoordinateRounding() const {
  // Plain comparisons, not fmax (a call per coordinate): a coordinate that is not a number is
  // passed over all the same.
  double far = 0;
  for (int k = 0; k < points.count; ++k) {
    const Vec3<double>& p = Pos(k);
    for (const double c : {std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)})
      if (c > far) far = c;
  }
  return 8 * std::numeric_limits<double>::epsilon() * far;
}

bool Pol::IsEqual(Pol const& other, PPI const& at, PPI const& otherAt) const {
  int n = points.count;
  if (n != other.points.count || n == 0) return false;
  auto loopEqual = [&](int dir) {
    for (int k = 0; k < n; ++k)
      if (points.items[((at.pos + k) % n + n) % n] != other.points.items[((otherAt.pos + dir * k) % n + n) % n])
        return false;
    return true;
  };
  if (!loopEqual(1) && !loopEqual(-1)) return false;
  Vec3<double> a, b;
  CalcFacingNormFnc(a, *pnts, points);
  CalcFacingNormFnc(b, *other.pnts, other.points);
  return a.Angle(b) <= 0.7853981633974483;
}

void Pol::Draw(Viewport& vp, e_Col col, CSys<double> const* cs) const {
  int n = points.count;
  if (n == 0) return;
  auto world = [&](const Vec3<double>& p) {
    Vec3<double> w = p;
    if (cs) cs->CalcPntCsToWorld(w, p);
    return w;
  };
  Vec3<double> centre, nrm;
  CalculatePolCenter(centre);
  CalcPolNormFnc(*pnts, points, nrm);
  if (cs) cs->CalcVectorCsToWorld(nrm, Vec3<double>(nrm));
  vp.DRAW_RAY(BRay<double>(world(centre), nrm), 1, 20, col);
  for (int k = 0; k < n; ++k) {
    Vec3<double> a = world(Pos(k)), b = world(Pos((k + 1) % n));
    vp.DRAW_PNT(a, 2, col);
    vp.DRAW_LINE(a, b, col);
  }
}

void Pol::Log(char const* name, int index) {
  DynamicString<char> s;
  s.PrintfDAI(points);
  if (pol2d.object) s.PrintfDAV2(*pol2d.object);
  (void)name;
  (void)index;
}

template class BBtree<Pol>;
