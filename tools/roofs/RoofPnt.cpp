/*
 * Keeps the points of the roof's slope network and the ring of slopes round each point. A ring
 * holds references to the slopes that start or end at the point, in anticlockwise order, and each
 * slope refers back through startPnt and endPnt. The connect methods grow the ring, the searches
 * read the gaps between neighbouring entries, and the last methods delete what lies ahead of a
 * point or fuse two points. The order carries meaning: entry j is paired with j + 1, wrapping at
 * the end, so a slope in the wrong place pairs the wrong surfaces.
 */
#include <vector>

#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/ContFnc.h"
#include "tools/roofs/RoofSurf.h"

RoofPnt::RoofPnt(Vec3<double> const& p, Vec2<double> const& p2D, int i, RoofSlope& slope)
    : thisSM(this), pnt(p), pnt2D(p2D), pntI(i) {
  SSlave<RoofSlope> s;
  s = &slope;
  ConnectStartPntSlope(s);
}

bool RoofPnt::IsThisSM() const { return true; }
SMaster<RoofPnt> const* RoofPnt::ThisSMC() const { return &thisSM; }
SSlave<RoofPnt> const* RoofPnt::ThisSLC() const { return &thisSM; }
SMaster<RoofPnt>* RoofPnt::ThisSM() { return &thisSM; }
SSlave<RoofPnt>* RoofPnt::ThisSL() { return &thisSM; }
RoofPnt::~RoofPnt() = default;

namespace {

void AppendRef(Container<SSlave<RoofSlope>>& list, RoofSlope* s, int step) {
  SSlave<RoofSlope>& r = list.AddEmptyM(step);
  r = s;
}

void InsertRef(Container<SSlave<RoofSlope>>& list, RoofSlope* s, int at, int step) {
  auto* r = new SSlave<RoofSlope>();
  *r = s;
  // The insertion reports no failure of its own, so the unchanged count is the sign that r was not
  // taken over.
  const int had = list.count;
  list.items = InsertItemToCont(list.items, list.count, list.capacity, r, at, step);
  if (list.count == had) delete r;  // no room: the list stays as it was
}

// Null stands for an empty entry as well as for a reference that leads to no slope, so callers
// need one test only.
RoofSlope* At(Container<SSlave<RoofSlope>> const& list, int j) {
  return list.items[j] ? list.items[j]->Obj() : nullptr;
}

}  // namespace

int RoofPnt::FindSlope(RoofSlope const* s) const {
  // Without this test a null s would match the first entry that has no slope.
  if (!s) return -1;
  for (int j = 0; j < slopes.count; ++j)
    if (At(slopes, j) == s) return j;
  return -1;
}

// Appends without looking for the right place, so slopes connected this way must come in
// anticlockwise order.
void RoofPnt::ConnectStartPntSlope(SSlave<RoofSlope>& s) {
  if (!s) return;
  s->startPnt = this;
  AppendRef(slopes, s.Obj(), 16);
}

void RoofPnt::ConnectEndPntSlope(SSlave<RoofSlope>& s) {
  if (!s) return;
  s->endPnt = this;
  AppendRef(slopes, s.Obj(), 16);
}

// Puts b right after a, as its next neighbour anticlockwise: the ring x, a, y becomes x, a, b, y.
// If a is not in the ring or b is empty, nothing changes, b's endPnt included.
void RoofPnt::ConnectEndPntSlopeAcw(SSlave<RoofSlope>& a, SSlave<RoofSlope>& b) {
  const int i = FindSlope(a.Obj());
  if (i < 0 || !b) return;
  b->endPnt = this;
  InsertRef(slopes, b.Obj(), i + 1, 16);
}

void RoofPnt::ConnectEndPntSlopeCw(SSlave<RoofSlope>& a, SSlave<RoofSlope>& b) {
  const int i = FindSlope(a.Obj());
  if (i < 0 || !b) return;
  b->endPnt = this;
  // Taking a's own index puts b before it: x, a, y becomes x, b, a, y. At index 0, b becomes the
  // first entry, which in the ring is the place after the last.
  InsertRef(slopes, b.Obj(), i, 16);
}

void RoofPnt::ConnectStartPntSlopefAcw(RoofSurf& fa, RoofSurf& fb, RoofSlope& s) {
  const int n = slopes.count;
  if (n <= 0) return;
  SSlave<RoofPnt> self;
  self = this;
  int d = -1, c = -1;
  for (int j = 0; j < n; ++j) {
    RoofSlope* t = At(slopes, j);
    if (!t) continue;
    if (t->CalcPntSurfAcw(self).Obj() == &fa) d = j;
    if (t->CalcPntSurfCw(self).Obj() == &fb) c = j;
  }
  // The slope may only go into the gap between fa and fb, so the two entries found must be
  // neighbours. With 4 entries and d = 3, c must be 0; a single entry may serve as both. Otherwise
  // s stays out and its startPnt is untouched.
  if (d < 0 || c < 0 || c != (d + 1) % n) return;
  InsertRef(slopes, &s, c, 4);
  s.startPnt = this;
}

void RoofPnt::RefreshParallel(double tol) {
  if (slopes.count < 2) return;
  SSlave<RoofPnt> self;
  self = this;
  for (int j = 0; j < slopes.count; ++j) {
    RoofSlope* a = At(slopes, j);
    RoofSlope* b = At(slopes, (j + 1) % slopes.count);
    if (!a || !b || a->endPnt.Obj() != this || b->endPnt.Obj() != this) continue;
    // A slope that ends here runs towards the point, so its right surface lies on its
    // anticlockwise side and its left surface on the clockwise side. These two surfaces therefore
    // face each other across the gap between a and b.
    RoofSurf* fr = a->rightSurf.Obj();
    RoofSurf* fl = b->leftSurf.Obj();
    if (!fr || !fl || fr == fl) continue;
    if (!BRay<double>::IsParallel(fr->plane, fl->plane, tol, 0.001)) continue;
    auto* link = new RoofConnect(b->leftSurf, a->rightSurf);
    // The point's list owns the link; the two surfaces only refer to it.
    connects.AddOwned(link, 4);
    fr->leftConnect = link;
    fl->rightConnect = link;
  }
}

bool RoofPnt::CalcOpenEdges(SSlave<RoofSlope>& l, SSlave<RoofSlope>& r) const {
  const int n = slopes.count;
  for (int j = 0; j < n; ++j) {
    RoofSlope* x = At(slopes, j);
    RoofSlope* y = At(slopes, (j + 1) % n);
    if (!x || !y || x->endPnt.Obj() != this || y->endPnt.Obj() != this) continue;
    if (RoofSurf::RoofSurfIsEqual(y->leftSurf, x->rightSurf)) continue;
    // Seen from the point into the gap, y is on the left and x on the right. Only the first open
    // gap is reported, and l and r stay as they were when there is none.
    l = y;
    r = x;
    return true;
  }
  return false;
}

int RoofPnt::CalcFwdSlopeCount() const {
  int c = 0;
  for (int j = 0; j < slopes.count; ++j) {
    RoofSlope* s = At(slopes, j);
    if (s && s->startPnt.Obj() == this) ++c;
  }
  return c;
}

SSlave<RoofSlope> RoofPnt::FindSlopeFwd() const {
  SSlave<RoofSlope> r;
  for (int j = 0; j < slopes.count; ++j) {
    RoofSlope* s = At(slopes, j);
    if (s && s->startPnt.Obj() == this) {
      r = s;
      break;
    }
  }
  return r;
}

namespace {

void ShrinkRefs(Container<SSlave<RoofSlope>>& list) { ShrinkContEmpty(list, list.items, list.count); }

template <class T>
void DeleteInList(Container<T>& list, T* obj) {
  // The search compares references, so the plain pointer is wrapped first; an object that is not
  // in the list changes nothing.
  SSlave<T> s;
  s = obj;
  const int i = ArrayFindSL(list, s);
  if (i >= 0) SetNullInCont(list.items, list.count, i);
}

}  // namespace

// Deletes the slopes that lead forward from p and the points they reach; p itself goes only with
// deletePoint set. For p to a to b without it, both slopes and the points a and b go and p stays.
// The parameters slopes and points are the owning lists, not a point's ring.
void RoofPnt::DestroyPathFwd(SSlave<RoofPnt> p, bool deletePoint, Container<RoofSlope>& slopes,
                             Container<RoofPnt>& points) {
  // A loop over a work list with visited marks: a cycle of forward slopes cannot recurse forever.
  struct Item {
    SSlave<RoofPnt> pnt;
    bool del;
  };
  std::vector<Item> work{{p, deletePoint}};
  std::vector<RoofPnt*> visited;
  while (!work.empty()) {
    Item it = work.back();
    work.pop_back();
    RoofPnt* q = it.pnt.Obj();
    if (!q) continue;
    bool seen = false;
    for (RoofPnt* v : visited) seen = seen || v == q;
    if (seen) continue;
    visited.push_back(q);
    for (int j = 0; j < q->slopes.count; ++j) {
      RoofSlope* s = At(q->slopes, j);
      if (!s || s->startPnt.Obj() != q) continue;
      // The end point is queued and the surfaces are copied before the deletion, because s must
      // not be read after it.
      if (s->endPnt) work.push_back({s->endPnt, true});
      SSlave<RoofSurf> lf = s->leftSurf, rf = s->rightSurf;
      DeleteInList(slopes, s);
      for (RoofSurf* f : {lf.Obj(), rf.Obj()}) {
        if (!f) continue;
        ShrinkRefs(f->leftSlopes);
        ShrinkRefs(f->rightSlopes);
      }
    }
    // Closed up only after the loop, so index j stays valid while slopes are being deleted; q
    // itself goes last, since its ring is used until here.
    ShrinkRefs(q->slopes);
    if (it.del) DeleteInList(points, q);
  }
}

// Moves all of a's slopes into b's ring at the place where both points touch surface f. With a's
// ring s0, s1, s2, f clockwise of s1, and b's ring t0, t1, f anticlockwise of t0, the result is
// t0, s1, s2, s0, t1. The point a is left with an empty ring but is not deleted.
void RoofPnt::MergeTwoPntAcw(SSlave<RoofPnt> a, SSlave<RoofPnt> b, SSlave<RoofSurf> f) {
  RoofPnt* pa = a.Obj();
  RoofPnt* pb = b.Obj();
  if (!pa || !pb || pa == pb) return;
  int fa = -1;
  for (int j = 0; j < pa->slopes.count && fa < 0; ++j) {
    RoofSlope* s = At(pa->slopes, j);
    if (s && s->CalcPntSurfCw(a).Obj() == f.Obj()) fa = j;
  }
  int gb = 0;
  for (int j = 0; j < pb->slopes.count; ++j) {
    RoofSlope* s = At(pb->slopes, j);
    if (s && s->CalcPntSurfAcw(b).Obj() == f.Obj()) {
      gb = j + 1;
      break;
    }
  }
  for (int j = 0; j < pa->slopes.count; ++j) {
    RoofSlope* s = At(pa->slopes, j);
    if (!s) continue;
    if (s->startPnt.Obj() == pa) s->startPnt = pb;
    if (s->endPnt.Obj() == pa) s->endPnt = pb;
  }
  // Brings the slope with f on its clockwise side to the front, so the splice stays anticlockwise.
  if (fa > 0) ShiftArrayFnc(pa->slopes.items, pa->slopes.count, -fa);
  const int nb = pb->slopes.count;
  // If f follows b's last slope, gb equals nb and the remainder gives 0, the same spot in a ring.
  const int at = nb > 0 ? gb % nb : 0;
  for (int j = 0; j < pa->slopes.count; ++j) {
    const int had = pb->slopes.count;
    pb->slopes.items =
        InsertItemToCont(pb->slopes.items, pb->slopes.count, pb->slopes.capacity, pa->slopes.items[j], at + j, 16);
    if (pb->slopes.count == had) delete pa->slopes.items[j];  // no room: the reference goes
  }
  // The entries now belong to b or are deleted, so a must no longer count them as its own.
  pa->slopes.count = 0;
}

// The point starts without slopes and belongs to the caller.
RoofPnt* RoofPnt::NewEmpty(Vec3<double> const& p, Vec2<double> const& p2D) {
  auto* n = new RoofPnt();
  n->pnt = p;
  n->pnt2D = p2D;
  return n;
}
