/*
 * Traces the faces of a planar curve graph and turns them into flat surfaces. AllocLoops makes one
 * Branch per element and one angle-sorted run of BranchP records per point, walks unused records
 * into loops, then samples each loop for its box and orientation. AllocSurf splits those loops
 * into outlines and holes and lays out one run of surfLoops per surface, so it has to come second.
 * CalcFlatSur and CalcCur build the geometry from these arrays on request. Loops name their parts
 * by start and count in shared arrays, so those arrays may grow while tracing goes on.
 */
#include "nurbs/edits/Loops.h"

#include <limits>
#include <utility>

#include "foundation/sorting/SortArray.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/Remap.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/FlatSurface.h"
#include "math/IntervalArr.h"

// ---- Branch ----

template <class T>
void Branch<T>::Alloc(const BaseCurve<T>& curve, int index) {
  order = 0;
  closed = curve.closed;
  curI = index;
  start = end = -1;
  if (!closed && curve.SegCount() > 0) {
    // The last point of the backward walk is where the forward walk starts. A closed curve, or one
    // without segments, keeps -1 at both ends.
    start = curve.CalcLastPntI(e_Order(1));
    end = curve.CalcLastPntI(e_Order(0));
  }
}

template <class T>
void Branch<T>::Flip() {
  std::swap(start, end);
  order = order == 0 ? 1 : 0;
}

// ---- BranchP ----

template <class T, class E, class C>
bool BranchP<T, E, C>::operator>(const BranchP& y) const {
  // The window is centred on this record, the one at the lower position; float angles widened.
  const double low = double(angle) + -1e-10, high = double(angle) + 1e-10;
  // Outside the window the first angles decide. Curves leaving a node at 1.0 and 1.00000000005
  // differ by 5e-11, so their second legs tell them apart.
  if (low > double(y.angle) || double(y.angle) > high) return angle > y.angle;
  return angle2 > y.angle2;
}

// Appends the open curve ends that meet at point p, sorted anticlockwise in the plane's axes. The
// returned run has count 0 when no open curve ends there.
template <class T, class E, class C>
Interval1D BranchP<T, E, C>::AllocFormPnt(DynamicArray<BranchP>& list, const Container<E>& elems,
                                          const Points<T>& pnts, const CSys<T>& plane, int p) {
  const Interval1D run(list.count, 0);
  const Interval1D in = pnts.pnts.items[p].topoIntr;
  auto planeAngle = [&](const Vec3<T>& d) { return Vec2<T>(d.Dot(plane.I), d.Dot(plane.J)).AngleAcw(); };
  for (int j = in.start; in.count > 0 && j < in.start + in.count; ++j) {
    const int e = pnts.topos.items[j].elem;
    if (e < 0 || e >= elems.count || !elems.items[e] || elems.items[e]->Type() != 1) continue;
    const auto& c = static_cast<const BaseCurve<T>&>(*elems.items[e]);
    if (c.closed || c.SegCount() == 0) continue;
    BranchP r;
    r.curI = e;
    if (c.CalcEndPntI(0) == p)
      r.end = 0;
    else if (c.CalcEndPntI(1) == p)
      r.end = 1;
    else
      continue;
    // A curve met at several of its positions is listed once per end.
    bool seen = false;
    for (int k = run.start; k < list.count; ++k) seen |= list.items[k].curI == e && list.items[k].end == r.end;
    if (seen) continue;
    Vec3<T> d0, d1;
    c.CalcTanEnd(d0, r.end, 0);
    c.CalcTanEnd(d1, r.end, 1);
    // At the curve's far end the tangents are negated to point away from the node, so every record
    // compares by the direction in which its curve leaves.
    if (r.end == 1) {
      d0 = d0 * T(-1);
      d1 = d1 * T(-1);
    }
    r.angle = planeAngle(d0);
    r.angle2 = planeAngle(d1);
    list.Add(r, elems.count * 2 > 16 ? elems.count * 2 : 16);
  }
  const int n = list.count - run.start;
  if (n > 1) SortArray<BranchP>(list.items, run.start, list.count - 1);
  return Interval1D(run.start, n);
}

// ---- Loop ----

template <class T, class E, class C>
Interval1D Loop<T, E, C>::CalcLoopBranches(DynamicArray<Branch<T>>& out, const DynamicArray<Branch<T>>& curBranches,
                                           const DynamicArray<Interval1D>& runs, DynamicArray<BP>& nodes, int s) {
  // Walks from record s until a branch ends at the start point again. Taking the neighbour
  // clockwise of the arrival direction keeps the face on the left, so bounded faces come out
  // anticlockwise and the outline around a connected group clockwise.
  const int first = out.count, curves = curBranches.count;
  const int step = curves > 8 ? curves : 8;
  // A record stands for leaving its node, so a curve that ends there is flipped and walked
  // backwards.
  auto take = [&](int rec) {
    BP& r = nodes.items[rec];
    r.used = true;
    Branch<T> b = curBranches.items[r.curI];
    if (r.end == 1) b.Flip();
    out.Add(b, step);
  };
  // Drops the failed walk's branches but leaves their records used, so AllocLoops does not start
  // from them again.
  auto fail = [&] {
    out.count = first;
    return Interval1D(-1, 0);
  };
  if (curves == 0) return fail();
  take(s);
  const int startPnt = out.items[first].start;
  if (out.items[first].end == startPnt) return Interval1D(first, 1);
  for (;;) {
    const Branch<T>& last = out.items[out.count - 1];
    const int q = last.end;
    if (q < 0 || q >= runs.count) return fail();
    const Interval1D run = runs.items[q];
    if (run.count <= 0) return fail();
    int i = -1;
    for (int k = 0; k < run.count && i < 0; ++k)
      if (nodes.items[run.start + k].curI == last.curI) i = k;
    if (i < 0) return fail();
    // The next curve clockwise from the one arrived on.
    const int next = run.start + (i == 0 ? run.count - 1 : i - 1);
    // With records at angles 0.1, 1.5 and 3.0, arriving on index 1 leads to 0, and arriving on 0
    // wraps to 2. At a node with a single curve, next is that same curve's record, so the walk
    // turns back along it.
    if (nodes.items[next].used) return fail();
    take(next);
    if (out.count - first >= 2 * curves) return fail();
    if (out.items[out.count - 1].end == startPnt) return Interval1D(first, out.count - first);
  }
}

// Removes neighbouring passages of the same curve, treating the loop as a ring. Erasing shifts the
// tail of out, so loop must be the last run there, as it is right after tracing.
template <class T, class E, class C>
Interval1D Loop<T, E, C>::CalcLoopScratches(DynamicArray<Branch<T>>& out, Interval1D loop) {
  auto erase = [&](int at) {
    for (int k = at; k + 1 < out.count; ++k) out.items[k] = out.items[k + 1];
    --out.count;
  };
  int i = 0;
  while (loop.count >= 2 && i < loop.count) {
    const int a = i, b = (i + 1) % loop.count;
    if (out.items[loop.start + a].curI != out.items[loop.start + b].curI) {
      ++i;
      continue;
    }
    // Out along a dead end and straight back: both passages go.
    erase(loop.start + (a > b ? a : b));
    // The higher index went first, so this one has not shifted. At the wrap, a is the last entry
    // and b is 0.
    erase(loop.start + (a > b ? b : a));
    loop.count -= 2;
    // For curves 4 7 7 4 9, removing the 7s at i = 1 returns i to 0, where the two 4s now meet and
    // go too, leaving 9.
    i = i > 0 ? i - 1 : 0;
  }
  if (loop.count == 0) return Interval1D(loop.start, 0);
  return loop;
}

template <class T, class E, class C>
bool Loop<T, E, C>::AllocOpenBranches(DynamicArray<Branch<T>>& out, const DynamicArray<Branch<T>>& curBranches,
                                      const DynamicArray<Interval1D>& runs, DynamicArray<BP>& nodes, int s) {
  Interval1D r = CalcLoopBranches(out, curBranches, runs, nodes, s);
  if (r.count <= 0) return false;
  r = CalcLoopScratches(out, r);
  if (r.count <= 0) return false;
  branches = r;
  return true;
}

template <class T, class E, class C>
void Loop<T, E, C>::AllocClosedBranch(DynamicArray<Branch<T>>& out, const Branch<T>& branch, int order) {
  // AllocFormPnt skips closed curves, so each is a loop by itself. AllocLoops adds it in both
  // directions, to serve as an outline and as a hole.
  branches = Interval1D(out.count, 1);
  Branch<T> b = branch;
  if (order == 1) b.Flip();
  out.Add(b, 16);
}

template <class T, class E, class C>
void Loop<T, E, C>::AllocPosBB(DynamicArray<Vec2<T>>& positions, const DynamicArray<Branch<T>>& out,
                               const Container<E>& elems, const CSys<T>& plane) {
  pos = Interval1D(positions.count, 0);
  // The limits start inverted so that the first sample replaces them. A loop without samples keeps
  // its minimum above its maximum.
  zMin = std::numeric_limits<T>::max();
  zMax = -zMin;
  box.min = Vec2<T>(zMin, zMin);
  box.max = Vec2<T>(zMax, zMax);
  box.valid = true;
  auto sample = [&](const BaseSegment<T>& s, int i) {
    Vec3<T> p, q;
    s.CalcPnt(p, s.FastIsoT(i));
    plane.CalcPntWorldToCs(q, p);
    const Vec2<T> xy(q.x, q.y);
    positions.Add(xy, 64);
    box.AddPnt(xy);
    if (q.z < zMin) zMin = q.z;
    if (q.z > zMax) zMax = q.z;
  };
  for (int k = branches.start; k < branches.start + branches.count; ++k) {
    const Branch<T>& b = out.items[k];
    const auto* c = static_cast<const BaseCurve<T>*>(elems.items[b.curI]);
    if (!c || c->SegCount() == 0) continue;
    const BaseSegment<T>& s = *c->Seg().items[0];
    const int n = s.LoopCount(false);
    if (b.closed) {
      if (branches.count != 1 || !(s.IsLocked() || s.closed)) continue;
      if (b.order == 0)
        for (int i = 0; i < n; ++i) sample(s, i);
      else
        for (int i = n - 1; i >= 0; --i) sample(s, i);
    } else if (b.order == 0) {
      // An open branch leaves out its final point, because the next branch supplies it as its
      // first. For n = 4 the samples are 0, 1, 2, 3 forwards and 4, 3, 2, 1 backwards.
      for (int i = 0; i < n; ++i) sample(s, i);
    } else {
      for (int i = n; i >= 1; --i) sample(s, i);
    }
  }
  pos.count = positions.count - pos.start;
}

template <class T, class E, class C>
bool Loop<T, E, C>::IsLoopInsideBB(const DynamicArray<Vec2<T>>& positions, const Loop& other, bool onEdgeInside,
                                   T tol) const {
  for (int k = other.pos.start; k < other.pos.start + other.pos.count; ++k) {
    const Vec2<T>& p = positions.items[k];
    if (p.x - tol > box.max.x || p.x < box.min.x - tol || p.y - tol > box.max.y || p.y < box.min.y - tol) return false;
  }
  const IntervalArr<Vec2<T>> mine(pos, positions);
  for (int k = other.pos.start; k < other.pos.start + other.pos.count; ++k) {
    const e_BoundEdge r = IsPntInPolygonFnc(positions.items[k], mine, tol);
    if (r == e_BoundEdgeOutside || (r == e_BoundEdgeOn && !onEdgeInside)) return false;
  }
  return true;
}

// ---- Loops ----

template <class T, class E, class C>
Loops<T, E, C>::Loops(const Container<E>& e, const Points<T>& p, const CSys<T>& plane, bool withHoles, T tol)
    : elems(e), pnts(p) {
  // elems is kept as a reference and read again by CalcCur, so the container must outlive this
  // object.
  AllocLoops(plane);
  AllocSurf(double(tol), withHoles);
}

template <class T, class E, class C>
const BaseCurve<T>* Loops<T, E, C>::Curve(int i) const {
  const E* e = i >= 0 && i < elems.count ? elems.items[i] : nullptr;
  return e && e->Type() == 1 ? static_cast<const BaseCurve<T>*>(e) : nullptr;
}

template <class T, class E, class C>
void Loops<T, E, C>::AllocLoops(const CSys<T>& plane) {
  const int n = elems.count;
  if (!curBranches.ReAllocMem(n)) return;
  // An open curve has at most one record per end, and a loop uses up at least one record or is one
  // of a closed curve's two directions. So 2 * n bounds nodes, loops and loopBranches alike.
  if (!nodes.ReAllocMem(2 * n)) return;
  if (!loops.ReAllocMem(2 * n)) return;
  if (!loopBranches.ReAllocMem(2 * n)) return;
  for (int i = 0; i < n; ++i) {
    Branch<T> b;
    // Elements that are not curves get a placeholder, so an index into elems also serves for
    // curBranches.
    b.curI = i;
    if (const BaseCurve<T>* c = Curve(i)) b.Alloc(*c, i);
    curBranches.Add(b, n);
  }
  if (!nodeRuns.ReAllocMem(pnts.pnts.count)) return;
  for (int p = 0; p < pnts.pnts.count; ++p)
    nodeRuns.Add(BP::AllocFormPnt(nodes, elems, pnts, plane, p), pnts.pnts.count);
  for (int s = 0; s < nodes.count; ++s) {
    if (nodes.items[s].used) continue;
    L loop;
    if (loop.AllocOpenBranches(loopBranches, curBranches, nodeRuns, nodes, s)) loops.Add(loop, 2 * n);
  }
  for (int i = 0; i < n; ++i) {
    if (!curBranches.items[i].closed) continue;
    for (int order = 0; order < 2; ++order) {
      L loop;
      loop.AllocClosedBranch(loopBranches, curBranches.items[i], order);
      loops.Add(loop, 2 * n);
    }
  }
  int room = 0;
  for (int k = 0; k < loopBranches.count; ++k)
    if (const BaseCurve<T>* c = Curve(loopBranches.items[k].curI)) room += c->CalcPntCount() - 1;
  if (!positions.ReAllocMem(room)) return;
  for (int k = 0; k < loops.count; ++k) {
    L& loop = loops.items[k];
    loop.AllocPosBB(positions, loopBranches, elems, plane);
    loop.orient = CalcAcwOrient2dFnc(IntervalArr<Vec2<T>>(loop.pos, positions)) ? 1 : 0;
  }
}

template <class T, class E, class C>
void Loops<T, E, C>::AllocSurf(double tolD, bool withHoles) {
  const T tol = T(tolD);
  if (!outer.ReAllocMem(loops.count)) return;
  if (!holes.ReAllocMem(loops.count)) return;
  for (int k = 0; k < loops.count; ++k) (loops.items[k].orient == 1 ? outer : holes).Add(k, loops.count);
  auto L_ = [&](int k) -> const L& { return loops.items[k]; };
  auto overlap = [&](const L& a, const L& b) { return a.box.IsBoxOverlap(b.box, tol); };
  auto inside = [&](const L& a, const L& b, bool onEdge) { return a.IsLoopInsideBB(positions, b, onEdge, tol); };
  int* h = holes.items;
  // A hole comes before the holes inside it.
  for (int i = 0; i + 1 < holes.count; ++i) {
    // Slots i + 1 to i + k - 1 hold the holes found inside h[i]. If hole j contains h[i] instead,
    // it takes slot i and the old one joins that group: from s, x, B with s inside B, the first
    // swap gives B, x, s and the second B, s, x.
    int k = 1;
    for (int j = i + 1; j < holes.count; ++j) {
      const L& a = L_(h[i]);
      const L& b = L_(h[j]);
      if (!overlap(a, b)) continue;
      if (inside(a, b, true)) {
        std::swap(h[i + k], h[j]);
        ++k;
      } else if (inside(b, a, true)) {
        std::swap(h[i], h[j]);
        std::swap(h[i + k], h[j]);
        ++k;
      }
    }
  }
  DynamicArray<bool> taken;
  if (!taken.ReAlloc(holes.count)) return;
  for (int k = 0; k < holes.count; ++k) taken.items[k] = false;
  if (!surfLoops.ReAllocMem(2 * loops.count)) return;
  if (!surfRuns.ReAllocMem(outer.count)) return;
  DynamicArray<int> mine;
  if (!mine.ReAllocMem(holes.count)) return;
  for (int o = 0; o < outer.count; ++o) {
    const L& out = L_(outer.items[o]);
    if (withHoles) {
      // A region inside an odd number of outlines is itself a hole of the one around it.
      int around = 0;
      for (int k = 0; k < holes.count; ++k)
        if (overlap(L_(h[k]), out) && inside(L_(h[k]), out, false)) ++around;
      // Of three nested squares, the outermost has 0 outlines around it, the middle 1 and the
      // innermost 2, so the middle one is skipped. Edge contact does not count here, which keeps a
      // region's own clockwise twin out of the number.
      if (around % 2 == 1) continue;
    }
    mine.Reset();
    for (int k = 0; k < holes.count; ++k) {
      if (taken.items[k]) continue;
      const L& hl = L_(h[k]);
      // The clockwise twin of the region's own outline.
      if (hl.box.min == out.box.min && hl.box.max == out.box.max) continue;
      // Here edge contact does count, so a hole may touch its region's border. That is why the
      // twin has to be ruled out first.
      if (!overlap(out, hl) || !inside(out, hl, true)) continue;
      bool inHole = false;
      // Containing holes come first in the list, so a hole nested in one already chosen is caught
      // here. It stays untaken and is left for a later region.
      for (int m = 0; m < mine.count && !inHole; ++m) {
        const L& got = L_(h[mine.items[m]]);
        inHole = overlap(got, hl) && inside(got, hl, true);
      }
      if (inHole) continue;
      mine.Add(k, holes.count);
      taken.items[k] = true;
    }
    surfRuns.Add(Interval1D(surfLoops.count, 1 + mine.count), outer.count);
    surfLoops.Add(out, 2 * loops.count);
    for (int m = 0; m < mine.count; ++m) surfLoops.Add(L_(h[mine.items[m]]), 2 * loops.count);
  }
}

template <class T, class E, class C>
NurbsCurve<T>* Loops<T, E, C>::CalcCur(Remap<T>& remap, const L& loop, const DynamicArray<Branch<T>>& branches) const {
  auto* out = new NurbsCurve<T>(remap.target);
  for (int k = loop.branches.start; k < loop.branches.start + loop.branches.count; ++k) {
    const Branch<T>& b = branches.items[k];
    const BaseCurve<T>* c = Curve(b.curI);
    if (!c) continue;
    const int n = b.closed ? (c->SegCount() > 0 ? 1 : 0) : c->SegCount();
    for (int j = 0; j < n; ++j) {
      // Walked against the curve, its segments come last to first.
      const int si = b.order == 1 && !b.closed ? n - 1 - j : j;
      // The segment itself is cloned in walking direction as well. Reversing just their sequence
      // would leave neighbouring segments joined at the wrong ends.
      BaseSegment<T>* s = c->Seg().items[si]->CloneDirtyPnt(e_Order(b.order));
      out->segs.AddOwned(s, n);
    }
  }
  out->RemapPntLegacy(remap);
  out->RefreshClosed();
  // The surface's box is the union of its loops' boxes.
  out->RefreshBox();
  return out;
}

template <class T, class E, class C>
FlatSurface<T>* Loops<T, E, C>::CalcFlatSur(Remap<T>& remap, int i) const {
  // i must be a valid index into surfRuns. The run lists the outline before its holes, and
  // f->loops keeps that order.
  auto* f = new FlatSurface<T>(remap.target);
  f->orient = -1;
  const Interval1D run = surfRuns.items[i];
  for (int k = run.start; k < run.start + run.count; ++k) {
    BaseCurve<T>* c = CalcCur(remap, surfLoops.items[k], loopBranches);
    f->loops.AddOwned(c, run.count);
  }
  f->RefreshBox();
  return f;
}

// The template bodies are visible in this source file alone, so another number type needs its own
// lines here.
template struct Branch<double>;
template struct Branch<float>;
template struct BranchP<double, Element<double>, NurbsCurve<double>>;
template struct BranchP<float, Element<float>, NurbsCurve<float>>;
template struct Loop<double, Element<double>, NurbsCurve<double>>;
template struct Loop<float, Element<float>, NurbsCurve<float>>;
template class Loops<double>;
template class Loops<float>;
