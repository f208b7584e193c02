// Curve groups: grouping by connection, end incidence sorted anticlockwise, and the outline and
// inner-loop walks over the exploded curves of each group.

#include "geometry/curves/CGroups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/curves/CutCurve.h"
#include "math/Angles.h"
#include "math/Val.h"

namespace {


// A direction reduced to the plane and made unit; (0, 0) when it has no length there.
Vec2<double> PlaneDir(const Vec3<double>& v, e_PAxis axis) {
  // Short vectors come back as exactly (0, 0), which is what lets IsZero compare without a
  // tolerance.
  Vec2<double> d(v[xpaxis[axis]], v[ypaxis[axis]]);
  const double l = d.Length();
  return l <= 1e-10 ? Vec2<double>(0, 0) : d * (1.0 / l);
}

bool IsZero(const Vec2<double>& d) { return d.x == 0 && d.y == 0; }

// The angle from a to b measured anticlockwise, in [0, 2 pi); 0 when either has no direction.
double AcwAngle(const Vec2<double>& a, const Vec2<double>& b) {
  if (IsZero(a) || IsZero(b)) return 0;
  const double g = a.Angle(b);
  if (g < 0) return 0;
  // The sign of the cross product tells which side b lies on: from (1, 0) to (0, -1) the angle is
  // pi / 2 and the cross product -1, giving 3 pi / 2. Nearly equal directions can therefore come
  // out just under 2 pi instead of near 0, which the sort has to allow for.
  return a.x * b.y - a.y * b.x >= 0 ? g : kTwoPi - g;
}

Vec3<double> Unit(const Vec3<double>& v) {
  const double l = v.Length();
  return l > 0 ? v * (1.0 / l) : Vec3<double>(0, 0, 0);
}

// A curve end with its sort key: first the angle from the node's reference end, later, among ends
// leaving in one direction, the signed angle between their bends.
struct SortEnt {
  st_CURPNT p;
  double angle;
};

// Deletes every curve that repeats an earlier one (the same control points, either way round).
// Overlapping inputs (walls drawn as solids that meet) leave such copies after cutting; a copy
// at a node sorts in the arriving direction and turns the walks back along it.
void DropCurveCopies(Curs& work, e_PAxis axis, double tol) {
  // Sweeps the curves by the low side of their boxes. Copies start at nearly the same u, so with
  // tol 0.01 a curve starting at 2.0 is compared only with those starting up to 2.01. The boxes
  // must be fresh, and each curve must hold a single segment, since only segment 0 is compared.
  const int n = work.curves.count;
  const int u = xpaxis[axis];
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return work.C(a).box.min[u] < work.C(b).box.min[u]; });
  std::vector<char> copy(n, 0);
  DynamicArray<int> drop;
  for (int a = 0; a < n; ++a) {
    const int i = order[a];
    // A curve already marked is not used as a reference, so one curve of each set of copies
    // survives.
    if (copy[i]) continue;
    const Cur& ci = work.C(i);
    const BaseSegment<double>& si = *ci.segs.items[0];
    for (int b = a + 1; b < n && work.C(order[b]).box.min[u] <= ci.box.min[u] + tol; ++b) {
      const int j = order[b];
      const Cur& cj = work.C(j);
      if (copy[j] || !ci.box.IsBoxOverlap(cj.box, tol)) continue;
      const BaseSegment<double>& sj = *cj.segs.items[0];
      if (!BaseSegment<double>::IsEqualCp(si, sj, tol) && !BaseSegment<double>::IsEqualCpRev(si, sj, tol)) continue;
      // The control points alone leave the knots out: the middles must meet too.
      Vec3<double> mi, mj;
      // Reversing a curve maps the middle of its range onto itself, so one test serves both
      // directions.
      si.CalcPnt(mi, (si.StartT() + si.EndT()) / 2);
      sj.CalcPnt(mj, (sj.StartT() + sj.EndT()) / 2);
      if (!IsNearAxes(mi, mj, tol)) continue;
      copy[j] = 1;
      drop.Add(j, 8);
    }
  }
  // Deleted together at the end, because order and drop hold indices into the unchanged array.
  if (drop.count > 0) work.curves.Delete(drop);
}

}  // namespace

// ---------------------------------------------------------------- CGroups

CGroups::CGroups(Curs& c, e_PAxis axis, double tol, CgLoops wanted) : curs(&c), loops(wanted) { Alloc(axis, tol); }

void CGroups::Alloc(e_PAxis axis, double tol) {
  if (axis == -1) return;
  // The ids must be set before the groups copy the segments: a copy keeps its id, and segCurve
  // leads from it back to the source curve in CalculateHoleLoop.
  curs->SetUniqueSegID(segCurve);
  if (axis == 6 || axis == 7) axis = curs->CheckAxis();
  AllocGroups(curs->curves, axis, tol);
}

void CGroups::AllocGroups(Container<Cur>& curves, e_PAxis axis, double tol) {
  if (axis < 0 || axis > 5) return;
  DynamicArray<int> remaining;
  for (int i = 0; i < curves.count; ++i) remaining.Add(i, curves.count);
  // Each pass removes at least its seed from remaining, even an invalid one, so the loop ends; an
  // invalid seed leaves an empty group.
  while (remaining.count > 0) {
    CurGroup* g = new CurGroup();
    g->Alloc(remaining, curves, axis, tol, loops);
    groups.AddOwned(g, 8);
  }
}

void CGroups::ExportOloops(Curs& out) {
  for (int i = 0; i < groups.count; ++i) out.AddCurs(*out.points, groups.items[i]->outline);
}

void CGroups::ExportIloops(Curs& out) {
  for (int i = 0; i < groups.count; ++i) out.AddCurs(*out.points, groups.items[i]->inlines);
}

// Turns the picked segment into its id, finds the inner loops that contain this id and adds a pick
// for each of their segments that maps back to a source curve. A segment between two inner loops
// brings in both. The result is true for a usable pick even when no loop contains it.
bool CGroups::CalculateHoleLoop(Container<GeomPick<double>>& picks, GeomPick<double>* pick) {
  if (pick == nullptr || !pick->IsCurSegI()) return false;
  const int item = pick->ItemI(), seg = pick->EdgI();
  if (item < 0 || item >= curs->curves.count || seg < 0 || seg >= curs->C(item).segs.count) return false;
  const int id = curs->C(item).segs.items[seg]->segId;
  for (int g = 0; g < groups.count; ++g) {
    Curs& loops = groups.items[g]->inlines;
    for (int l = 0; l < loops.curves.count; ++l) {
      const Cur& loop = loops.C(l);
      if (loop.FindSegI(id) < 0) continue;
      for (int k = 0; k < loop.segs.count; ++k) {
        const int sid = loop.segs.items[k]->segId;
        if (sid < 0 || sid >= segCurve.count) continue;
        const int c = segCurve.items[sid];
        picks.AddOwned(new CurPick<double>(c, curs->C(c).FindSegI(sid), 0, GeomPick<double>::UNSET),
                       loop.segs.count);
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------- CurGroup

CurGroup::CurGroup(CurGroup& other) : allocated(other.allocated), axis(other.axis), box(other.box) {
  // Only the results are copied, into this group's own stores; the working curves, end lists and
  // walk state are not.
  open.AddCurs(open.store, other.open);
  outline.AddCurs(outline.store, other.outline);
  inlines.AddCurs(inlines.store, other.inlines);
}

CurGroup::~CurGroup() { Reset(); }

void CurGroup::Reset() {
  if (!allocated) return;
  for (Curs* s : {&outline, &inlines, &open}) {
    s->curves.Reset();
    s->store.pnts.Reset();
  }
  if (work.curves.count > 0) {
    ends.Reset();
    start.junctions.Reset();
    start.cursor = 0;
    work.curves.Reset();
    work.store.pnts.Reset();
  }
  allocated = 0;
}

int CurGroup::Alloc(DynamicArray<int>& remaining, Container<Cur>& curves, e_PAxis ax, double tol, CgLoops loops) {
  if (allocated) Reset();
  axis = ax;
  allocated = 1;
  // Removes by moving the last index into the gap: taking 0 from {4, 7, 9} leaves {9, 7}. The
  // order is lost, which the search below does not depend on.
  auto take = [&](int j) {
    remaining.items[j] = remaining.items[remaining.count - 1];
    --remaining.count;
  };
  const Cur& seed = *curves.items[remaining.items[0]];
  const bool valid = seed.IsValid();
  if (valid) {
    work.AddCurEx(work.store, seed, 8);
    box = seed.box;
  }
  take(0);
  if (!valid) return 0;
  for (int j = 0; j < remaining.count;) {
    const Cur& c = *curves.items[remaining.items[j]];
    bool joins = false;
    // The box of the whole group rules out distant curves before the ends are compared with each
    // member.
    if (box.IsBoxOverlap(c.box, tol))
      for (int k = 0; k < work.curves.count && !joins; ++k) joins = work.C(k).IsCurSegEndsConnectBB(c, tol);
    if (!joins) {
      ++j;
      continue;
    }
    work.AddCurEx(work.store, c, 8);
    box.AddBox(c.box);
    take(j);
    j = 0;  // a new member may connect curves already passed over
  }
  work.Join(tol);
  if (work.curves.count == 0) return 0;
  if (work.curves.count == 1) {
    const Cur& c = work.C(0);
    // A single open chain encloses nothing, so it is kept apart and no walk is made.
    if (!c.closed) {
      open.AddCurEx(open.store, c, 1);
      return 0;
    }
    // A closed curve of one segment is its own outline and its own inner loop.
    if (c.segs.count == 1) {
      outline.AddCurEx(outline.store, c, 1);
      if (loops == CgLoops::kAll) inlines.AddCurEx(inlines.store, c, 1);
      return 0;
    }
  }
  // From here on a node is where ends of single segments meet; the walks copy only segment 0 of
  // each work curve.
  work.ExplodeCurs(false);
  if (work.curves.count == 0) return 0;
  for (int i = 0; i < work.curves.count; ++i) work.C(i).RefreshBox();
  // Must come before the end records are built, as those are matched to the work curves by index.
  DropCurveCopies(work, axis, tol);
  cgcurSEGInitialize(tol);
  for (int i = 0; i < work.curves.count; ++i) {
    setSEGinidenceItself(i, tol);
    for (int j = i + 1; j < work.curves.count; ++j)
      if (work.C(i).box.IsBoxOverlap(work.C(j).box, tol)) setSEGinidence(i, j, tol);
  }
  // The order matters: the sort needs complete incidence lists, the outline walk needs sorted
  // lists and a start, and the inner walks use the flags and junctions the outline walk leaves.
  sortSEGnormsACW();
  findStartSegPnt();
  findOutlineLoop(tol);
  if (loops == CgLoops::kAll) findInlineLoops(tol);
  return 0;
}

// End 0 is the start of a curve and end 1 its end, here and in each st_CURPNT.
Vec3<double> CurGroup::EndPos(int cur, int end) const {
  return end == 1 ? work.C(cur).EndPos() : work.C(cur).StartPos();
}

void CurGroup::cgcurSEGInitialize(double) {
  ends.Reset();
  const int n = work.curves.count;
  for (int i = 0; i < n; ++i) {
    const Cur& c = work.C(i);
    st_CGCUR* e = new st_CGCUR();
    const BaseSegment<double>& f = *c.segs.items[0];
    const BaseSegment<double>& l = *c.segs.items[c.segs.count - 1];
    const Vec3<double> s0 = c.StorePos(*f.PC(0)), s1 = c.StorePos(*f.PC(1));
    const Vec3<double> e0 = c.StorePos(*l.PC(l.Count() - 1)), e1 = c.StorePos(*l.PC(l.Count() - 2));
    // Both rays point from the end into the curve, so all directions at a node lead away from it
    // and can be compared by angle.
    e->startRay = BRay<double>(s0, Unit(s1 - s0));
    e->endRay = BRay<double>(e0, Unit(e1 - e0));
    // With three or more control points the curve may bend, so the direction to a point further
    // along is kept to separate ends that leave along the same tangent.
    if (f.Count() >= 3) {
      Vec3<double> p;
      f.CalcPnt(p, f.FastIsoT(1));
      e->startDir2 = Unit(p - s0);
    }
    if (l.Count() >= 3) {
      Vec3<double> p;
      l.CalcPnt(p, l.FastIsoT(l.Count() - 2));
      e->endDir2 = Unit(p - e0);
    }
    ends.AddOwned(e, n);
  }
}

void CurGroup::setSEGinidenceItself(int i, double tol) {
  if (!IsNearAxes(EndPos(i, 0), EndPos(i, 1), tol)) return;
  // On a closed curve each end lists the other, so a walk can pass straight through the seam.
  ends.items[i]->startInc.Add(st_CURPNT{i, 1}, 4);
  ends.items[i]->endInc.Add(st_CURPNT{i, 0}, 4);
}

void CurGroup::setSEGinidence(int i, int j, double tol) {
  // All four pairings are tested, since two curves may meet at both ends, as two half circles do.
  // Each meeting is entered on both sides, so the caller visits a pair once.
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      if (IsNearAxes(EndPos(i, a), EndPos(j, b), tol)) {
        ends.items[i]->Inc(a).Add(st_CURPNT{j, b}, 4);
        ends.items[j]->Inc(b).Add(st_CURPNT{i, a}, 4);
      }
}

// Reorders each end's list so that it holds the other ends at the node anticlockwise, beginning
// just after the end itself. The walks rely on this: the first entry is the sharpest right turn
// and the last the sharpest left turn for a walk arriving there.
void CurGroup::sortSEGnormsACW() {
  auto rayDir = [&](const st_CURPNT& p) {
    const st_CGCUR& e = *ends.items[p.cur];
    return PlaneDir(p.end == 1 ? e.endRay.dir : e.startRay.dir, axis);
  };
  auto dir2 = [&](const st_CURPNT& p) {
    const st_CGCUR& e = *ends.items[p.cur];
    return PlaneDir(p.end == 1 ? e.endDir2 : e.startDir2, axis);
  };
  std::vector<SortEnt> ent;
  for (int i = 0; i < ends.count; ++i)
    for (int e = 0; e < 2; ++e) {
      DynamicArray<st_CURPNT>& list = ends.items[i]->Inc(e);
      if (list.count == 0) continue;
      const st_CURPNT own{i, e};
      const Vec2<double> d0 = rayDir(own);
      ent.clear();
      ent.push_back({own, 0.0});
      for (int k = 0; k < list.count; ++k) ent.push_back({list.items[k], AcwAngle(d0, rayDir(list.items[k]))});
      std::stable_sort(ent.begin(), ent.end(), [](const SortEnt& a, const SortEnt& b) { return a.angle < b.angle; });
      // Ends leaving in one direction (within a degree) are told apart by where they bend to.
      const int m = int(ent.size());
      std::vector<char> marked(m, 0);
      for (int k = 0; k < m; ++k) {
        if (marked[k]) continue;
        marked[k] = 1;
        Val<double> ak, al;
        ak.value = ent[k].angle;
        std::vector<int> group;
        for (int l = 0; l < m; ++l) {
          al.value = ent[l].angle;
          // The comparison wraps at 2 pi, so 359.6 and 0.2 degrees count as one direction.
          if (marked[l] || !ak.IsEqualThreshLoop(al, kTwoPi, kDeg1)) continue;
          marked[l] = 1;
          if (group.empty()) group.push_back(k);
          double a = AcwAngle(dir2(ent[k].p), dir2(ent[l].p));
          // The bend angle is made signed around end k, which itself gets 0: a bend of 350 degrees
          // becomes -10 and sorts before k, one of 10 degrees after it.
          ent[l].angle = a <= 3.141592653589793 ? a : a - kTwoPi;
          group.push_back(l);
        }
        if (group.empty()) continue;
        ent[k].angle = 0;
        std::sort(group.begin(), group.end());
        const int g = int(group.size());
        // A group may straddle the start of the list. With 5 entries and the group {0, 1, 4}, the
        // gap before 4 turns it into {4, 0, 1}, so the slots are filled in anticlockwise order
        // across the wrap.
        for (int q = 1; q < g; ++q)
          if (group[q] != group[q - 1] + 1) {
            std::rotate(group.begin(), group.begin() + q, group.end());
            break;
          }
        std::vector<SortEnt> part;
        for (int q : group) part.push_back(ent[q]);
        std::stable_sort(part.begin(), part.end(), [](const SortEnt& a, const SortEnt& b) { return a.angle < b.angle; });
        for (int q = 0; q < g; ++q) ent[group[q]] = part[q];
      }
      // The tie-break may have moved the own end, so it is looked up again. With 4 entries and the
      // own end at 2, the list becomes entries 3, 0, 1.
      int at = 0;
      while (at < m && !(ent[at].p == own)) ++at;
      list.Reset();
      for (int q = 1; q < m; ++q) list.Add(ent[(at + q) % m].p, m);
    }
}

void CurGroup::findStartSegPnt() {
  const int xu = xpaxis[axis], yv = ypaxis[axis];
  double best = std::numeric_limits<double>::infinity();
  st_CURPNT end{-1, 0};
  for (int i = 0; i < work.curves.count; ++i)
    for (int e = 0; e < 2; ++e) {
      const double u = EndPos(i, e)[xu];
      if (u < best) {
        best = u;
        end = st_CURPNT{i, e};
      }
    }
  // A curved segment may reach further out between its ends than any end does.
  int inCur = -1;
  double inT = 0;
  DynamicArray<double> ts;
  for (int i = 0; i < work.curves.count; ++i) {
    const BaseSegment<double>& s = *work.C(i).segs.items[0];
    // A segment with two control points is straight and cannot reach beyond its ends.
    if (s.Count() < 3) continue;
    s.IterateIsoT(ts, 16, false);
    for (int k = 0; k < ts.count; ++k) {
      Vec3<double> p;
      s.CalcPnt(p, ts.items[k]);
      if (p[xu] < best) {
        best = p[xu];
        inCur = i;
        inT = ts.items[k];
      }
    }
  }
  if (inCur >= 0) {
    // Run down through the leftmost point, so that the group lies on the left of the walk.
    Vec3<double> d;
    work.C(inCur).segs.items[0]->CalcTan(d, inT);
    // End 0 walks with rising t and end 1 against it, so a tangent that climbs at this point calls
    // for end 1.
    start.seg = st_CURPNT{inCur, d[yv] <= 0 ? 0 : 1};
    return;
  }
  // Every curve at the extreme end lies in u >= u_min: the most clockwise from straight down is
  // the outside.
  auto candDir = [&](const st_CURPNT& p) {
    const st_CGCUR& e = *ends.items[p.cur];
    Vec2<double> d = PlaneDir(p.end == 1 ? e.endDir2 : e.startDir2, axis);
    // Without a usable bend direction, the direction at the end itself decides.
    if (IsZero(d)) d = PlaneDir(p.end == 1 ? e.endRay.dir : e.startRay.dir, axis);
    return d;
  };
  const Vec2<double> down(0, -1);
  const DynamicArray<st_CURPNT>& list = Inc(end);
  start.seg = end;
  double bestA = std::numeric_limits<double>::infinity();
  // Index -1 stands for the extreme end itself, which its own list does not contain. From straight
  // down, (1, -1) measures 45 degrees and (1, 0) measures 90, so the first would be chosen.
  for (int k = -1; k < list.count; ++k) {
    const st_CURPNT p = k < 0 ? end : list.items[k];
    const Vec2<double> d = candDir(p);
    if (IsZero(d)) continue;
    const double a = AcwAngle(down, d);
    if (a < bestA) {
      bestA = a;
      start.seg = p;
    }
  }
}

// Walks the outside with the group on its left by taking the first entry, the sharpest right turn,
// at each node. The position at names the end where the walk enters a curve; entering at end 1
// adds the curve reversed.
void CurGroup::findOutlineLoop(double) {
  const int n = work.curves.count;
  start.cursor = 0;
  start.junctions.Reset();
  start.junctions.Add(start.seg, n);
  ends.items[start.seg.cur]->flags |= kCgJunction;
  st_CURPNT at = start.seg;
  for (;;) {
    if (outline.curves.count == 0) outline.AddEmptyCur(work.C(at.cur).sketchColor, -1, 1);
    outline.AddCurSeg(0, work, at.cur, 0, at.end == 1, n);
    int& fl = ends.items[at.cur]->flags;
    // A curve passed a second time has the outside on both sides, so the inner walks do not start
    // on it.
    fl |= (fl & kCgOutlineOnce) ? kCgOutlineTwice : kCgOutlineOnce;
    at.end = 1 - at.end;
    const DynamicArray<st_CURPNT>& list = Inc(at);
    // With two or more others at the node the walk has a choice, so the curve it takes is noted as
    // a start for the inner walks.
    if (list.count >= 2) {
      ends.items[list.items[0].cur]->flags |= kCgJunction;
      start.junctions.Add(list.items[0], n);
    }
    // At a dead end the list is empty and at stays on the far end just reached, so the next step
    // goes back along the same curve.
    if (list.count > 0) at = list.items[0];
    // Normally the walk ends on returning to its start. The caps, 2n segments being each curve
    // once in either direction, stop it where the incidence never leads back.
    if (at == start.seg || outline.C(0).segs.count >= 2 * n || start.junctions.count >= n * n) break;
  }
  for (int i = 0; i < outline.curves.count; ++i) outline.C(i).LockCurve();
}

void CurGroup::findInlineLoops(double) {
  const int n = work.curves.count;
  int j = inlines.curves.count;
  DynamicArray<st_CURPNT> walked;
  // The junctions act as a queue that grows while it is worked through: each walk may append
  // further starts, so the count is read anew each time.
  for (; start.cursor < start.junctions.count; ++start.cursor) {
    const st_CURPNT from = start.junctions.items[start.cursor];
    if (ends.items[from.cur]->flags & kCgOutlineTwice) continue;
    st_CURPNT at = from;
    walked.Reset();
    bool closedLoop = false;
    // The flags are kept per direction, so a curve can border one inner loop on each side but not
    // serve two loops in the same direction.
    while (!(ends.items[at.cur]->flags & (at.end == 0 ? kCgInnerFromStart : kCgInnerFromEnd))) {
      if (inlines.curves.count >= 2 * n) break;
      if (j >= inlines.curves.count) inlines.AddEmptyCur(work.C(at.cur).sketchColor, -1, 1);
      inlines.AddCurSeg(j, work, at.cur, 0, at.end == 1, n);
      walked.Add(at, n);
      at.end = 1 - at.end;
      const DynamicArray<st_CURPNT>& list = Inc(at);
      // The last entry is where this walk goes next; the others are queued as starts, unless their
      // curve is already on the outline, in an inner loop or queued.
      for (int q = 0; q + 1 < list.count; ++q) {
        int& fl = ends.items[list.items[q].cur]->flags;
        if (fl & (kCgOutlineOnce | kCgInner | kCgJunction)) continue;
        fl |= kCgJunction;
        start.junctions.Add(list.items[q], n);
      }
      // The last entry is the sharpest left turn, which keeps the walk around the smallest area on
      // its left.
      if (list.count > 0) at = list.items[list.count - 1];
      if (at == from) {
        // Directions are marked as used only once the loop has closed, so an abandoned walk does
        // not block them for a later one.
        for (int q = 0; q < walked.count; ++q)
          ends.items[walked.items[q].cur]->flags |=
              kCgInner | (walked.items[q].end == 1 ? kCgInnerFromEnd : kCgInnerFromStart);
        closedLoop = true;
        ++j;
        break;
      }
      if (inlines.C(j).segs.count > 2 * n || (ends.items[at.cur]->flags & kCgOutlineTwice)) break;
    }
    // An unfinished loop is removed and j is kept, so the next walk fills the same index.
    if (!closedLoop && j < inlines.curves.count) inlines.curves.DeleteLast();
  }
  for (int i = 0; i < inlines.curves.count; ++i) inlines.C(i).LockCurve();
}

// ---------------------------------------------------------------- points in loops

template <class T, class U>
bool IsPntInsideCurLoopsFnc(const Vec3<T>& p, const Container<U>& loops, e_PAxis axis, T tol) {
  // The first loop is the outer boundary and the rest are holes. With a square from 0 to 10 and a
  // hole from 4 to 6, (1, 1) is inside and (5, 5) is not. Missing holes are skipped, but a missing
  // outer loop means nothing is inside.
  if (loops.count == 0 || loops.items[0] == nullptr) return false;
  if (!loops.items[0]->box.IsPntInside(p, tol)) return false;
  if (!CutCurve<T>(*loops.items[0]).IsPntInsideBB(p, axis, tol)) return false;
  for (int i = 1; i < loops.count; ++i)
    if (loops.items[i] != nullptr && CutCurve<T>(*loops.items[i]).IsPntInsideBB(p, axis, tol)) return false;
  return true;
}

template bool IsPntInsideCurLoopsFnc<double, NurbsCurve<double>>(const Vec3<double>&,
                                                                 const Container<NurbsCurve<double>>&, e_PAxis,
                                                                 double);
template bool IsPntInsideCurLoopsFnc<double, BaseCurve<double>>(const Vec3<double>&,
                                                                const Container<BaseCurve<double>>&, e_PAxis, double);
template bool IsPntInsideCurLoopsFnc<float, BaseCurve<float>>(const Vec3<float>&, const Container<BaseCurve<float>>&,
                                                              e_PAxis, float);
