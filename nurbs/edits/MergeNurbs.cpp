/*
 * Merges coincident points, edges and surfaces of a source Nurbs into a new result. Points are
 * grouped by position, then edges and surfaces by their point ids, where ids from one point group
 * count as equal. A grouping is three arrays: the group of each id, a flat member list and one run
 * per group, whose first member is the reference for the others. Alloc, run by the constructors,
 * builds the groups, rebuilds the replaced elements without the merged duplicates, moves grouped
 * points together and remaps the result. Draw reads the source again, so the source has to stay
 * alive.
 */
#include "nurbs/edits/MergeNurbs.h"

#include <cstdio>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/pick/BaseViewport.h"
#include "nurbs/edits/EditFnc.h"
#include "nurbs/edits/ExplodeNurbs.h"

namespace {

// Appends member to group g of a three-array grouping, or opens a group with first when g is
// -1. A run must stay contiguous in the member list, so only the last group may grow.
bool AddGroupMember(DynamicArray<int>& groupOf, DynamicArray<int>& members, DynamicArray<Interval1D>& runs,
                    int first, int member) {
  // The caller makes sure that member is still ungrouped, or it would stand in two runs. With
  // first 4 and member 9 on empty arrays, members becomes 4, 9 with a run of start 0 and count 2.
  // Once another id opens a group behind it, 4 can take no more.
  int g = groupOf.items[first];
  if (g >= 0 && g != runs.count - 1) return false;
  if (g < 0) {
    g = runs.count;
    runs.Add(Interval1D(members.count, 1), 1);
    members.Add(first, 1);
    groupOf.items[first] = g;
  }
  members.Add(member, 1);
  ++runs.items[g].count;
  groupOf.items[member] = g;
  return true;
}

void FillInts(DynamicArray<int>& a, int n, int v) {
  a.Reset();
  if (!a.ReAlloc(n)) return;
  for (int k = 0; k < n; ++k) a.items[k] = v;
}

// Walks the point ids of the element's edges in state 1; visit(p) for each.
template <class T, class F>
void WalkPickedEdgPnts(const Element<T>& e, const DynamicArray<EtpI>& states, F&& visit) {
  // k is both the index in states and the edge number within the element. The first point is
  // visited before any step is made.
  for (int k = 0; k < states.count; ++k) {
    if (states.items[k].state != 1) continue;
    PntTopo t;
    e.CalcElemEdgPT(t, k);
    do visit(e.Pnt(t));
    while (e.IterTpEdgPnt(t));
  }
}

}  // namespace

// ---- MergePnts ----

template <class T>
template <class E>
void MergePnts<T>::Alloc(const Points<T>& pts, const Container<E>& elems, const DynamicArray<int>& list,
                         const Container<DynamicArray<EtpI>>& states, T tol) {
  // Each element's picked points are compared with one another and with those of later elements
  // whose boxes overlap within tol. Earlier elements need no second look, since the pair was
  // handled on their turn.
  const int np = pts.pnts.count;
  FillInts(pntGroups, np, -1);
  groups.Reset();
  members.Reset();
  if (!members.ReAllocMem(np)) return;
  // Keeps a point shared by several edges or elements from entering buf twice.
  DynamicArray<uint8_t> marks;
  if (!marks.ReAlloc(np)) return;
  for (int k = 0; k < np; ++k) marks.items[k] = 0;
  DynamicArray<int> buf;
  if (!buf.ReAllocMem(np)) return;
  auto elemAt = [&](int pos) -> const E* {
    const int i = list.items[pos];
    return i >= 0 && i < elems.count && i < states.count && states.items[i] ? elems.items[i] : nullptr;
  };
  auto addCands = [&](int pos) {
    const int i = list.items[pos];
    WalkPickedEdgPnts(*elems.items[i], *states.items[i], [&](int p) {
      if (p < 0 || p >= np || marks.items[p] || pntGroups.items[p] >= 0) return;
      marks.items[p] = 1;
      buf.Add(p, np);
    });
  };
  for (int i = 0; i < list.count; ++i) {
    const E* e = elemAt(i);
    if (!e) continue;
    buf.Reset();
    addCands(i);
    // Entries below own come from element i and may open groups. The rest serve as partners to
    // compare with.
    const int own = buf.count;
    for (int j = i + 1; j < list.count; ++j) {
      const E* f = elemAt(j);
      if (f && e->box.IsBoxOverlap(f->box, tol)) addCands(j);
    }
    // Clearing just the points in buf avoids a sweep over all np marks for every element.
    for (int k = 0; k < buf.count; ++k) marks.items[buf.items[k]] = 0;
    for (int k = 0; k < own; ++k) {
      const int p = buf.items[k];
      // p may have joined a group earlier in this pass. The comparisons for one p run back to
      // back, so a group it opens is still the last one and AddGroupMember can extend it.
      if (pntGroups.items[p] >= 0) continue;
      for (int q = k + 1; q < buf.count; ++q) Merge2Pnt(pts, p, buf.items[q], tol);
    }
  }
}

template <class T>
bool MergePnts<T>::Merge2Pnt(const Points<T>& pts, int a, int b, T tol) {
  if (a == b || a < 0 || b < 0 || a >= pntGroups.count || b >= pntGroups.count) return false;
  if (pntGroups.items[b] >= 0) return false;
  // Closeness is measured to the group's first point and does not chain: with tol 0.01 and points
  // at x = 0, 0.008 and 0.016, the first two form a group and the third stays out.
  const Vec3<T> d = pts.Pos(a) - pts.Pos(b);
  // The test is strict and per axis, so tol 0 merges nothing, not even equal positions. A NaN
  // difference fails it too.
  for (int c = 0; c < 3; ++c)
    if (!(d[c] < tol && -d[c] < tol)) return false;
  return AddGroupMember(pntGroups, members, groups, a, b);
}

// ---- MergeNurbs ----

template <class T>
MergeNurbs<T>::MergeNurbs(const Nurbs<T>& source, f_ElemType kinds, f_MergeFlag f, T tol)
    : EtpNurbs<T>(source, kinds), flags(f) {
  Alloc(tol);
}

template <class T>
MergeNurbs<T>::MergeNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, f_MergeFlag f, T tol)
    : EtpNurbs<T>(source, edges), flags(f) {
  Alloc(tol);
}

template <class T>
MergeNurbs<T>::~MergeNurbs() = default;

template <class T>
e_MergeEdgRes MergeNurbs<T>::Is2EdgMerged(const DynamicArray<int>& a, const DynamicArray<int>& b,
                                          bool closed) const {
  // Edges match when their points agree in the same or in reverse order, and closed ones may start
  // at different points. Lists of unequal length give 2, two empty ones 1.
  const int n = a.count;
  if (b.count != n) return 2;
  if (n == 0) return 1;
  // Without point groups ids must be equal, so with kMergePnt off edges match when they already
  // share their points.
  auto match = [&](int x, int y) {
    if (x == y) return true;
    const int gx = x >= 0 && x < points.pntGroups.count ? points.pntGroups.items[x] : -1;
    return gx >= 0 && y >= 0 && y < points.pntGroups.count && points.pntGroups.items[y] == gx;
  };
  int s = 0, back = 0;
  // Where a's first point turns up in b sets the offset for both directions. With n = 4 and s = 1,
  // back is 2: forwards reads b at 1, 2, 3, 0 and backwards at 1, 0, 3, 2. An open edge keeps both
  // at 0.
  if (closed)
    for (int k = 0; k < n; ++k)
      if (match(a.items[0], b.items[k])) {
        s = k;
        back = n - k - 1;
        break;
      }
  // 1 when every pair is the same id, 0 when one matched through a group, 2 on a mismatch.
  auto compare = [&](auto at) {
    bool same = true;
    for (int k = 0; k < n; ++k) {
      const int x = a.items[k], y = b.items[at(k)];
      if (!match(x, y)) return 2;
      same = same && x == y;
    }
    return same ? 1 : 0;
  };
  const int fwd = compare([&](int k) { return (k + s) % n; });
  if (fwd != 2) return fwd;
  return compare([&](int k) { return n - 1 - (k + back) % n; });
}

template <class T>
void MergeNurbs<T>::MergeEdgeBtoA(int a, f_ElemType kindA, int b, f_ElemType kindB, e_MergeEdgRes res) {
  if (res == 2 || a == b || a < 0 || b < 0 || a >= edgGroups.count || b >= edgGroups.count) return;
  if (edgGroups.items[b] >= 0) return;
  // Edges with identical ids are still grouped when either kind has a low byte of 3 or less.
  if (res == 1 && (kindA & 0xff) > 3 && (kindB & 0xff) > 3) return;
  // If a already sits in a group that is no longer the last, nothing is recorded.
  AddGroupMember(edgGroups, edgMembers, edgRuns, a, b);
}

template <class T>
void MergeNurbs<T>::MergeEdges(T tol) {
  const Nurbs<T>& s = *this->src;
  const DynamicArray<int>& list = this->replaced;
  // edgGroups is indexed like etps, and edgMembers holds indices into etps.
  FillInts(edgGroups, this->etps.count, -1);
  edgMembers.Reset();
  edgRuns.Reset();
  if (!edgMembers.ReAllocMem(this->etps.count)) return;
  if (!edgRuns.ReAllocMem(this->etps.count)) return;
  DynamicArray<int> cands;
  if (!cands.ReAllocMem(list.count)) return;
  DynamicArray<int> pa, pb;
  auto edgOf = [&](int elem, int k) {
    const EtpI& st = this->elemEtpI.items[elem]->items[k];
    return st.etpI >= 0 && st.etpI < this->etps.count ? st.etpI : -1;
  };
  for (int i = 0; i < list.count; ++i) {
    const int ea = list.items[i];
    const Element<T>& e = *s.elems.items[ea];
    const DynamicArray<EtpI>& sa = *this->elemEtpI.items[ea];
    const f_ElemType k = e.Flag();
    cands.Reset();
    // Looking at later elements alone compares each pair of elements once.
    for (int j = i + 1; j < list.count; ++j)
      if (e.box.IsBoxOverlap(s.elems.items[list.items[j]]->box, tol)) cands.Add(list.items[j], list.count);
    for (int x = 0; x < sa.count; ++x) {
      const int a = edgOf(ea, x);
      if (a < 0) continue;
      const EdgTopo& A = this->etps.items[a];
      const int n = e.EdgPntTpCount(A);
      const bool c = e.IsEdgClosed(A);
      pa.Reset();
      e.CalcEdgPnt(pa, A);
      auto compareWith = [&](const Element<T>& f, int b, f_ElemType kf) {
        const EdgTopo& B = this->etps.items[b];
        // Edges that differ in point count or closedness are dropped before the second one's ids
        // are collected.
        if (f.EdgPntTpCount(B) != n || f.IsEdgClosed(B) != c) return;
        pb.Reset();
        f.CalcEdgPnt(pb, B);
        MergeEdgeBtoA(a, k, b, kf, Is2EdgMerged(pa, pb, c));
      };
      if (e.Type() < kElemTriangle)
        for (int y = x + 1; y < sa.count; ++y) {
          const int b = edgOf(ea, y);
          if (b >= 0) compareWith(e, b, k);
        }
      for (int q = 0; q < cands.count; ++q) {
        const int ec = cands.items[q];
        const Element<T>& f = *s.elems.items[ec];
        const DynamicArray<EtpI>& sc = *this->elemEtpI.items[ec];
        for (int y = 0; y < sc.count; ++y) {
          const int b = edgOf(ec, y);
          if (b >= 0) compareWith(f, b, f.Flag());
        }
      }
    }
  }
}

template <class T>
bool MergeNurbs<T>::IsEtpMergedDel(const EtpI& e) const {
  if (e.state != 1 || e.etpI < 0 || e.etpI >= edgGroups.count) return false;
  const int g = edgGroups.items[e.etpI];
  if (g < 0) return false;
  const Interval1D run = edgRuns.items[g];
  for (int k = 0; k < run.count; ++k) {
    const EdgTopo& m = this->etps.items[edgMembers.items[run.start + k]];
    // With a surface edge in the group, every curve edge gives way, the first member included. In
    // a group 5, 8 of curve edges, 5 stays and 8 goes; if 8 lies on a surface, 5 goes as well.
    if (this->src->elems.items[m.elem]->Flag() & kElemMaskSurfaces) return true;
  }
  return e.etpI != edgMembers.items[run.start];
}

template <class T>
int MergeNurbs<T>::MergeSur_CalcBuffSurA(DynamicArray<int>& marks, int a) const {
  // Stamps a on its points and on all members of their groups, so a surface using any of those
  // instead still matches. The stamp is the element id, so marks left by earlier surfaces need no
  // clearing. The returned count includes repeated points.
  const Element<T>& e = *this->src->elems.items[a];
  if (e.CalcPntCount() <= 0) return 0;
  int n = 0;
  PntTopo t;
  do {
    ++n;
    const int p = e.Pnt(t);
    if (p < 0 || p >= marks.count) continue;
    if (points.IsGrouped(p)) {
      const Interval1D run = points.groups.items[points.pntGroups.items[p]];
      for (int k = 0; k < run.count; ++k) marks.items[points.members.items[run.start + k]] = a;
    } else {
      marks.items[p] = a;
    }
  } while (e.IterElemPnt(t));
  return n;
}

template <class T>
bool MergeNurbs<T>::MergeSur_IsEqualPointsSurB(int a, int countA, int b, const DynamicArray<int>& marks) const {
  const Element<T>& e = *this->src->elems.items[b];
  if (e.CalcPntCount() <= 0) return countA == 0;
  int n = 0;
  PntTopo t;
  do {
    const int p = e.Pnt(t);
    if (p < 0 || p >= marks.count || marks.items[p] != a) return false;
    ++n;
  } while (e.IterElemPnt(t));
  // Without the count, a surface using three of a's four points would pass. The order of the
  // points is not compared.
  return n == countA;
}

template <class T>
void MergeNurbs<T>::MergeSur_Merge2Sur(int a, int b) {
  if (surGroups.items[b] >= 0) return;
  AddGroupMember(surGroups, surMembers, surRuns, a, b);
}

template <class T>
void MergeNurbs<T>::MergeSur(T tol) {
  const Nurbs<T>& s = *this->src;
  const DynamicArray<int>& list = this->replaced;
  FillInts(surGroups, s.elems.count, -1);
  surMembers.Reset();
  surRuns.Reset();
  if (!surMembers.ReAllocMem(list.count)) return;
  if (!surRuns.ReAllocMem(list.count)) return;
  DynamicArray<int> marks;
  FillInts(marks, s.pnts.pnts.count, -1);
  for (int i = 0; i < list.count; ++i) {
    const int a = list.items[i];
    const Element<T>& ea = *s.elems.items[a];
    if (ea.Type() < kElemTriangle) continue;
    int countA = -1;
    for (int j = i + 1; j < list.count; ++j) {
      const int b = list.items[j];
      const Element<T>& eb = *s.elems.items[b];
      if (eb.Type() < kElemTriangle || !ea.box.IsBoxOverlap(eb.box, tol)) continue;
      // Stamping waits for the first overlapping partner and happens once per a; the marks then
      // serve the remaining j.
      if (countA < 0) countA = MergeSur_CalcBuffSurA(marks, a);
      if (MergeSur_IsEqualPointsSurB(a, countA, b, marks)) MergeSur_Merge2Sur(a, b);
    }
  }
}

template <class T>
void MergeNurbs<T>::MergeMergedP() {
  const Points<T>& sp = this->src->pnts;
  for (int i = 0; i < this->elems.count; ++i) {
    Element<T>* e = this->elems.items[i];
    if (!e || e->CalcPntCount() <= 0) continue;
    PntTopo t;
    do {
      // pntId still refers to the source here, as do the groups and sp, so this has to run before
      // the remap in Alloc.
      PRef<T>& r = e->PM(t);
      if (r.pntId >= 0 && r.state == 0 && points.IsGrouped(r.pntId))
        r.ChangeCpOldMerged(sp.Pos(points.FirstMember(r.pntId)));
    } while (e->IterElemP(t));
  }
}

template <class T>
void MergeNurbs<T>::Alloc(T tol) {
  ResetResultFnc<T>(*this);
  this->outEtps.Reset();
  this->tol = tol;
  const Nurbs<T>* s = this->src;
  if (!s) return;
  // Points come first because edges and surfaces are compared through their groups.
  if (flags & kMergePnt) points.Alloc(s->pnts, s->elems, this->replaced, this->elemEtpI, tol);
  if (flags & kMergeEdg) MergeEdges(tol);
  if (flags & kMergeSur) MergeSur(tol);

  const int step = this->replaced.count;
  DynamicArray<EtpI> states;
  for (int k = 0; k < this->replaced.count; ++k) {
    const int a = this->replaced.items[k];
    const Element<T>& e = *s->elems.items[a];
    if (e.Type() < kElemTriangle) {
      states = *this->elemEtpI.items[a];
      // Merged edges are set to state 2 in states rather than in elemEtpI, which keeps the record
      // of what was picked.
      if (flags & kMergeEdg)
        for (int j = 0; j < states.count; ++j)
          if (IsEtpMergedDel(states.items[j])) states.items[j].state = 2;
      ExplodeCurveFnc<T>(*this, this->outEtps, nullptr, static_cast<const BaseCurve<T>&>(e), a, states, 3, step);
      continue;
    }
    // In a group of equal surfaces the first member is cloned and the later ones are skipped.
    const bool later = (flags & kMergeSur) && surGroups.items[a] >= 0 &&
                       surMembers.items[surRuns.items[surGroups.items[a]].start] != a;
    if (later) continue;
    Element<T>* c = e.CloneDirtyPnt(this->pnts);
    c->elemId = a;  // the remapping reads the source element through it
    const int idx = AddElemFnc<T>(*this, c, step);
    this->AddElemOutEtp(idx, a, step);
  }
  MergeMergedP();
  RemapResultFnc<T>(*this, *s, &points, true);
}

template <class T>
void MergeNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const Nurbs<T>* s = this->src;
  if (!s) return;
  // A 32-bit int prints in at most 11 characters plus the terminator, so the buffer holds any
  // count.
  char text[16];
  for (int g = 0; g < points.groups.count; ++g) {
    const Interval1D run = points.groups.items[g];
    const Vec3<T>& p = s->pnts.Pos(points.members.items[run.start]);
    vp.DRAW_PNT(p, 2, 1);
    if (run.count <= 1) continue;
    std::snprintf(text, sizeof text, "%d", run.count);
    vp.DRAW_TEXT_UP(p, 10, text, 1);
  }
  for (int g = 0; g < edgRuns.count; ++g) {
    const Interval1D run = edgRuns.items[g];
    if (run.count <= 1) continue;
    const EdgTopo& e = this->etps.items[edgMembers.items[run.start]];
    std::snprintf(text, sizeof text, "%d", run.count);
    s->elems.items[e.elem]->DrawEdg(vp, e, text, 1);
  }
  for (int g = 0; g < surRuns.count; ++g) {
    const Interval1D run = surRuns.items[g];
    if (run.count <= 1) continue;
    const BBox<T>& b = s->elems.items[surMembers.items[run.start]]->box;
    std::snprintf(text, sizeof text, "%d", run.count);
    vp.DRAW_TEXT((b.min + b.max) * T(0.5), text, 1);
  }
}

template class MergePnts<double>;
template class MergePnts<float>;
// Instantiating the class does not instantiate its member templates, so Alloc needs its own line
// for each element type.
template void MergePnts<double>::Alloc(const Points<double>&, const Container<Element<double>>&,
                                       const DynamicArray<int>&, const Container<DynamicArray<EtpI>>&, double);
template void MergePnts<float>::Alloc(const Points<float>&, const Container<Element<float>>&,
                                      const DynamicArray<int>&, const Container<DynamicArray<EtpI>>&, float);
template class MergeNurbs<double>;
template class MergeNurbs<float>;
