// The curve set's topology edits: joining curves whose ends meet, finding and connecting free
// ends, exploding curves into segments, merging runs of collinear lines, and removing short or
// duplicate curves.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/Remap.h"
#include "geometry/curves/CurTopo.h"
#include "geometry/curves/Curs.h"
#include "geometry/pick/GeomPick.h"

namespace {

using Topo = CurTopo<Cur, BaseSegment<double>>;

bool IsSameIds(const BaseSegment<double>& a, const BaseSegment<double>& b) {
  const int n = a.Count();
  if (n != b.Count()) return false;
  bool fwd = true, rev = true;
  for (int i = 0; i < n && (fwd || rev); ++i) {
    fwd = fwd && a.Pnt(i) == b.Pnt(i);
    rev = rev && a.Pnt(i) == b.Pnt(n - 1 - i);
  }
  return fwd || rev;
}

void Drop(Container<Cur>& curves, int i) {
  delete curves.items[i];
  curves.items[i] = nullptr;
}

// The joins at the points where the ends of exactly two curves meet, point by point in increasing
// id: the first curve listed at the point is turned to end there and the second follows it,
// turned to start there; a joined curve can join again at a later point, so chains join in one
// pass. Moving the segments at every join made an outline of n lines cost n^2: here a join only
// records its two parts and their turns, and each curve left at the end is assembled once.
template <class Mark>
void JoinAtTwoCurvePoints(Points<double>& points, Container<Cur>& curves, Topo& topo, Mark mark) {
  const int base = curves.count, ids = topo.flag.count;
  struct Ends {
    int start = -1, end = -1;
  };
  struct Part {
    int a, b;     // joined curves, a first
    bool ra, rb;  // turned before joining
  };
  std::vector<Ends> ends(base);
  std::vector<int> size(base, 0);
  for (int j = 0; j < base; ++j)
    if (curves.items[j] && curves.items[j]->segs.count > 0) {
      ends[j] = {curves.items[j]->CalcEndPntI(0), curves.items[j]->CalcEndPntI(1)};
      size[j] = curves.items[j]->segs.count;
    }
  // The curves listed at each point of two segment ends, in the topology's order; a point's
  // number of ends never changes, as a joined curve has the ends of its parts.
  std::vector<std::array<int, 2>> two(ids, {-1, -1});
  std::vector<char> isTwo(ids, 0);
  for (int id = 0; id < ids; ++id) {
    const DynamicArray<CSP>& l = *topo.incid.items[id];
    if (l.count == 2) two[id] = {l.items[0].cur, l.items[1].cur};
    isTwo[id] = topo.flag.items[id] == kTopoTwoCurs;
  }
  std::vector<Part> parts;
  std::vector<char> gone(base, 0);
  for (int id = 0; id < ids; ++id) {
    if (!isTwo[id]) continue;
    const int a = two[id][0], b = two[id][1];
    const Ends ea = ends[a], eb = ends[b];
    const bool ra = id == ea.start, rb = id != eb.start && id == eb.end;
    const int joined = base + int(parts.size());
    parts.push_back({a, b, ra, rb});
    ends.push_back({ra ? ea.end : ea.start, rb ? eb.start : eb.end});
    size.push_back(size[a] + size[b]);
    gone.push_back(0);
    gone[a] = gone[b] = 1;
    mark(a);
    mark(b);
    isTwo[id] = 0;
    // At a far end the parts' entries leave (the last entry moving into a freed place) and the
    // joined curve's are appended.
    for (const int q : {ends[joined].start, ends[joined].end}) {
      if (q < 0 || q >= ids || topo.incid.items[q]->count != 2) continue;
      std::array<int, 2>& l = two[q];
      const bool outFirst = l[0] == a || l[0] == b, outSecond = l[1] == a || l[1] == b;
      if (outFirst && outSecond)
        l = {joined, joined};
      else if (outFirst || outSecond)
        l = {outFirst ? l[1] : l[0], joined};
      isTwo[q] = l[0] != l[1];
    }
  }
  // Each curve left assembles its segments: every turn of a part turned all its segments once
  // and reversed their order. A line turned twice is as it was; other segments replay each turn.
  struct Visit {
    int cur, turns;
  };
  std::vector<Visit> stack;
  for (int k = 0; k < int(parts.size()); ++k) {
    const int root = base + k;
    if (gone[root]) continue;
    int first = root;
    while (first >= base) first = parts[first - base].a;
    Cur* c = curves.items[first]->CloneEmpty(points);
    stack.assign(1, {root, 0});
    while (!stack.empty()) {
      const Visit v = stack.back();
      stack.pop_back();
      if (v.cur >= base) {
        const Part& p = parts[v.cur - base];
        const Visit va{p.a, v.turns + p.ra}, vb{p.b, v.turns + p.rb};
        if (v.turns % 2) {
          stack.push_back(va);
          stack.push_back(vb);
        } else {
          stack.push_back(vb);
          stack.push_back(va);
        }
        continue;
      }
      Cur& leaf = *curves.items[v.cur];
      const int m = leaf.segs.count;
      for (int j = 0; j < m; ++j) {
        BaseSegment<double>* s = leaf.segs.items[v.turns % 2 ? m - 1 - j : j];
        const int turns = s->SegType() == kSegLine ? v.turns % 2 : v.turns;
        for (int t = 0; t < turns; ++t) s->Reverse();
        c->MoveSegBB(s, size[root]);
      }
      leaf.segs.count = 0;
    }
    c->RefreshClosed();
    curves.AddOwned(c, curves.count);
  }
  for (int j = 0; j < base; ++j)
    if (gone[j]) Drop(curves, j);
}

}  // namespace

int Curs::Join(double tol) {
  const int n = curves.count;
  if (n == 0) return 0;
  std::vector<char> changed(n, 0);
  auto mark = [&](int i) {
    if (i < n) changed[i] = 1;
  };
  for (int i = 0; i < n; ++i)
    if (C(i).MergeCurPnts(tol)) mark(i);
  for (int i = 0; i < n; ++i)
    for (int k = i + 1; k < n; ++k) {
      Cur& ck = C(k);
      const Cur& ci = C(i);
      // Segment boxes lie inside their curve's box: curves apart cannot merge a point.
      if (ck.box.valid && ci.box.valid && !ck.box.IsBoxOverlap(ci.box, tol)) continue;
      if (ck.MergeCurPnts(ci, tol)) mark(k);
    }
  for (int i = 0; i < n; ++i) {
    if (C(i).DeleteSingularSeg()) mark(i);
    if (C(i).segs.count == 0) Drop(curves, i);
  }

  Topo topo(curves, points->Count());
  DynamicArray<Interval1D> paths;
  DynamicArray<int> added;
  for (int j = 0; j < n; ++j) {
    if (!curves.items[j]) continue;
    paths.count = 0;
    if (!topo.CalculatePaths(paths, j)) continue;
    topo.RemoveCur(j, false);
    added.count = 0;
    C(j).ExcludeSegments(*points, curves, added, paths);
    for (int k = 0; k < added.count; ++k) {
      topo.AddCur(added.items[k]);
      topo.RefreshCurPntsFlag(added.items[k]);
    }
    Drop(curves, j);
    mark(j);
  }

  // Segments with the same ids either way round share their pair of end ids: a cheap first test.
  std::vector<std::pair<int, int>> ends(curves.count, {-1, -1});
  for (int j = 0; j < curves.count; ++j)
    if (curves.items[j] && C(j).segs.count == 1 && C(j).segs.items[0]->Count() > 0) {
      const BaseSegment<double>& s = *C(j).segs.items[0];
      const int a = s.Pnt(0), b = s.Pnt(s.Count() - 1);
      ends[j] = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
  // Sorted by their end ids, each curve's later twins follow it in the order of the set.
  std::vector<int> byEnds(curves.count), at(curves.count);
  for (int j = 0; j < curves.count; ++j) byEnds[j] = j;
  std::sort(byEnds.begin(), byEnds.end(),
            [&](int x, int y) { return std::tie(ends[x], x) < std::tie(ends[y], y); });
  for (int r = 0; r < curves.count; ++r) at[byEnds[r]] = r;
  for (int j = 0; j + 1 < curves.count; ++j) {
    if (!curves.items[j] || C(j).segs.count != 1) continue;
    for (int r = at[j] + 1; r < curves.count && ends[byEnds[r]] == ends[j]; ++r) {
      const int k = byEnds[r];
      if (!curves.items[k] || C(k).segs.count != 1) continue;
      if (!IsSameIds(*C(j).segs.items[0], *C(k).segs.items[0])) continue;
      topo.RemoveCur(k, true);
      Drop(curves, k);
      mark(k);
      break;
    }
  }

  JoinAtTwoCurvePoints(*points, curves, topo, mark);

  int result = 0;
  for (int i = 0; i < n; ++i) result += changed[i];
  if (result == 0) return 0;
  int kept = 0;
  for (int i = 0; i < curves.count; ++i)
    if (curves.items[i]) curves.items[kept++] = curves.items[i];
  curves.count = kept;
  for (int i = 0; i < curves.count; ++i) C(i).RefreshClosed();
  return result;
}

int Curs::CalculateUnconnectedEnds(CurEnds& ends, double tol) const {
  const int n = curves.count;
  for (int j = 0; j < n; ++j) {
    const Cur& c = C(j);
    if (c.closed || c.segs.count == 0) continue;
    int bits = 0;
    for (int k = 0; k < n && bits != 3; ++k)
      if (k != j) bits |= c.IsCurEndsConnectBB(C(k), tol);
    if (!(bits & 1)) {
      PairObj<BRay<double>, CurPick<double>>* e = new PairObj<BRay<double>, CurPick<double>>();
      const BaseSegment<double>& s = *c.segs.items[0];
      s.CalcTan(*e->first.object, s.StartT());
      *e->second.object = CurPick<double>(j, 0, 0, s.StartT());
      ends.AddOwned(e, 2 * n);
    }
    if (!(bits & 2)) {
      PairObj<BRay<double>, CurPick<double>>* e = new PairObj<BRay<double>, CurPick<double>>();
      c.CalcEndTan(*e->first.object);
      e->first.object->dir = -e->first.object->dir;
      c.CalculateEndPick(*e->second.object, j);
      ends.AddOwned(e, 2 * n);
    }
  }
  return n;
}

void Curs::ConnectCurs(DynamicArray<int>& newLines, int colour, double tol) {
  if (curves.count == 0) return;
  CurEnds E;
  CalculateUnconnectedEnds(E, tol);
  std::vector<char> taken(E.count, 0);
  auto pick = [&](int k) -> const CurPick<double>& { return *E.items[k]->second.object; };
  auto pos = [&](int k) -> const Vec3<double>& { return E.items[k]->first.object->origin; };
  auto nearest = [&](int j, double& dist) {
    int best = -1;
    dist = std::numeric_limits<double>::max();
    for (int k = 0; k < E.count; ++k) {
      if (k == j || taken[k]) continue;
      if (pick(k).item == pick(j).item && pick(k).edg == pick(j).edg) continue;
      const double d = (pos(k) - pos(j)).Length();
      if (d < dist) {
        dist = d;
        best = k;
      }
    }
    return best;
  };
  for (int j = 0; j < E.count; ++j) {
    if (taken[j]) continue;
    double d;
    const int b = nearest(j, d);
    if (b < 0) continue;
    if (d < tol) {
      const CurPick<double>& pj = pick(j);
      const CurPick<double>& pb = pick(b);
      BaseSegment<double>& s = *C(pj.item).segs.items[pj.edg];
      s.PM(pj.edgPnt)->pntId = C(pb.item).segs.items[pb.edg]->Pnt(pb.edgPnt);
      s.RefreshP(*points);
      s.RefreshBox(*points);
      taken[j] = taken[b] = 1;
      continue;
    }
    int f = nearest(b, d);
    if (f < 0) f = j;
    taken[f] = taken[b] = 1;
    newLines.Add(AddLine(pos(f), pos(b), colour, E.count), E.count);
  }
}

void Curs::Connect2Curs(int i, int j, int colour, e_PAxis axis) {
  if (i < 0 || j < 0 || i >= curves.count || j >= curves.count) return;
  Cur& a = C(i);
  Cur& b = C(j);
  if (a.segs.count == 0 || b.segs.count == 0) return;
  if (!a.closed && !b.closed) {
    const Vec3<double> ea = a.EndPos(), eb = b.EndPos(), sa = a.StartPos(), sb = b.StartPos();
    AddLine(ea, eb, colour, 2);
    AddLine(sa, sb, colour, 2);
    return;
  }
  if (a.closed && b.closed) return;
  Cur& c = a.closed ? b : a;
  BRay<double> r0, r1;
  const BaseSegment<double>& s = *c.segs.items[0];
  s.CalcTan(r0, s.StartT());
  c.CalcEndTan(r1);
  r1.dir = -r1.dir;
  Vec3<double> p;
  if (r0.IntersectRayRayAxis(p, r1, axis)) c.ExtendCurve(points->AddNewPoint(p, 16), true, true);
}

int Curs::ExplodeCurs(bool detachSingles) {
  const int n = curves.count;
  int total = 0;
  for (int i = 0; i < n; ++i) total += C(i).segs.count;
  int split = 0;
  for (int i = 0; i < n; ++i) {
    Cur& c = C(i);
    if (c.segs.count > 1) {
      ++split;
      for (int k = 1; k < c.segs.count; ++k) {
        const int nc = AddEmptyCur(c.sketchColor, c.elemIndex, total);
        AddCurSeg(nc, *this, i, k, false, 1);
        C(nc).RefreshBox();
      }
      while (c.segs.count > 1) c.segs.DeleteLast();
      c.closed = false;
      c.RefreshBox();
    } else if (c.segs.count == 1 && detachSingles) {
      c.ClearPnt();
      BaseSegment<double>::RefreshNewPnt(*points, c.segs, c.closed);
    }
  }
  return split;
}

int Curs::ExplodeCurve(Curs& dest, int curI) const {
  const Cur& c = C(curI);
  int made = 0;
  for (int k = 0; k < c.segs.count; ++k) {
    const int nc = dest.AddEmptyCur(c.sketchColor, c.elemIndex, c.segs.count);
    if (dest.AddCurSeg(nc, *this, curI, k, false, 1) != -1) ++made;
  }
  return made;
}

void Curs::ReduceLines(Curs& dest, DynamicArray<int>& reduced, double angleTol) {
  const int count = curves.count;
  std::vector<char> merge;
  for (int i = 0; i < count; ++i) {
    const Cur& c = C(i);
    const int n = c.segs.count;
    if (n < 2) continue;
    auto line = [&](int s) { return c.segs.items[s]->Count() == 2; };
    auto dir = [&](int s) {
      const BaseSegment<double>& g = *c.segs.items[s];
      return c.StorePos(*g.PC(1)) - c.StorePos(*g.PC(0));
    };
    auto isZero = [](const Vec3<double>& v) { return v.x == 0 && v.y == 0 && v.z == 0; };
    // A zero-length line has no direction: look through it to the nearest line of some length,
    // so a doubled point at a corner does not carry the run round the corner.
    auto reach = [&](int s, int step) {
      Vec3<double> d = dir(s);
      for (int k = 1; k < n && isZero(d); ++k) {
        const int t = s + step * k;
        if (!c.closed && (t < 0 || t >= n)) break;
        const int w = ((t % n) + n) % n;
        if (!line(w)) break;
        d = dir(w);
      }
      return d;
    };
    merge.assign(n, 0);
    bool any = false;
    const int last = c.closed ? n : n - 1;
    for (int j = 0; j < last; ++j) {
      const int next = (j + 1) % n;
      if (!line(j) || !line(next)) continue;
      Vec3<double> d1 = reach(j, -1), d2 = reach(next, 1);
      d1.Normalize();
      d2.Normalize();
      if (d1.Angle(d2) < angleTol) merge[j] = 1, any = true;
    }
    if (!any) continue;
    const int ni = dest.AddEmptyCur(c.sketchColor, -1, count);
    int m = 0;
    if (c.closed)
      for (int s = 0; s < n; ++s)
        if (!merge[(s + n - 1) % n]) {
          m = s;
          break;
        }
    int first = m;
    for (int k = 0; k < n; ++k) {
      const int s = (k + m) % n;
      if (merge[s]) continue;
      if (first == s) {
        dest.AddCurSeg(ni, *this, i, s, false, n);
      } else {
        const BaseSegment<double>& a = *c.segs.items[first];
        const BaseSegment<double>& b = *c.segs.items[s];
        dest.AddLineSeg(ni, c.StorePos(*a.PC(0)), c.StorePos(*b.PC(b.Count() - 1)), n);
      }
      first = (s + 1) % n;
    }
    if (c.closed) dest.C(ni).LockCurve();
    reduced.Add(i, count);
  }
}

void Curs::ReduceLines(double) {
  DynamicArray<int> reduced;
  ReduceLines(*this, reduced, 0.001);
  curves.Delete(reduced);
}

void Curs::DeleteShortCurs(double tol) {
  for (int i = 0; i < curves.count;) {
    const Cur& c = C(i);
    bool isShort = false;
    if (c.segs.count == 1) {
      const BaseSegment<double>& s = *c.segs.items[0];
      const int n = s.Count();
      auto p = [&](int k) { return c.StorePos(*s.PC(k)); };
      if (n < 2)
        isShort = true;
      else if (n == 2)
        isShort = IsNearAxes(p(0), p(1), tol);
      else
        isShort = IsNearAxes(p(0), p(1), tol) || IsNearAxes(p(n - 2), p(n - 1), tol);
    }
    if (isShort)
      curves.DeleteFast(i);
    else
      ++i;
  }
}

void Curs::ExludeEqualCurs(Curs& dest, Curs& other, double tol) {
  Remap<double> remap(*dest.points, *points, 0);
  for (int j = 0; j < curves.count;) {
    bool twin = false;
    for (int k = 0; k < other.curves.count;) {
      if (C(j).box.IsBoxOverlap(other.C(k).box, tol) && C(j).IsCurveEqual(other.C(k), tol)) {
        other.curves.DeleteFast(k);
        twin = true;
      } else {
        ++k;
      }
    }
    if (!twin) {
      ++j;
      continue;
    }
    dest.AddCurEx(remap, C(j), curves.count);
    curves.DeleteFast(j);
  }
}
