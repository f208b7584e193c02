/*
 * Builds and queries the edge topology of a set of surfaces, matching edges by shared point
 * indices instead of coordinates. AllocPntSurfI records which surface edges pass each point, and
 * AllocEdges keeps one segment per distinct edge and lists it at its end points. FindEdg reads the
 * second result and EdgPntIncidNurbs the first; the neighbour queries and walkers combine both, so
 * both builds must have run for the current points. The unique edges are borrowed pointers into
 * the surfaces' loops and go stale when those segments are replaced or deleted.
 */
#include "mesh/SurfTopo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Surf.h"
#include "mesh/PolTopo.h"

namespace {

// Angle in radians from 0 to pi. A zero-length vector gives 0 instead of a division by zero, and
// the clamp keeps a cosine rounded slightly past 1 from turning acos into NaN.
double AngleBetween(const Vec3<double>& a, const Vec3<double>& b) {
  double la = a.Length(), lb = b.Length();
  if (la == 0 || lb == 0) return 0;
  double c = a.Dot(b) / (la * lb);
  return std::acos(std::clamp(c, -1.0, 1.0));
}

// Written in place, its id left blank: the byte-moving array runs no constructor, and a
// constructed id would own a block that no destructor gives back. Read index and value only.
void AddIdxOrder(DynamicArray<IdxItem<e_Order>>& out, int index, int order, int step) {
  int k = AddEmptyItemToArray(out.items, out.count, out.capacity, step);
  // A negative slot means the array could not grow, so there is nothing to write to.
  if (k < 0) return;
  std::memset(static_cast<void*>(&out.items[k]), 0, sizeof(IdxItem<e_Order>));
  out.items[k].index = index;
  out.items[k].value = e_Order(order);
}

}  // namespace

// Checks the surface, loop and edge index before following them, so callers can pass stored
// records or computed neighbours and test only for null.
template <class T, class S, class G>
const G* SurfTopo<T, S, G>::Seg(int s, int ih, int e) const {
  const S* f = Surf_(s);
  if (!f || ih < 0 || ih >= f->IhCount()) return nullptr;
  const Container<G>& loop = (*f)[ih];
  return e >= 0 && e < loop.count ? loop.items[e] : nullptr;
}

// Compares point indices alone, in order: 4,7,9 equals 4,7,9 but not 9,7,4. Two points at the same
// place with different indices do not match.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::IsSegEqual(G const& a, G const& b) {
  int n = a.Count();
  if (n != b.Count()) return false;
  for (int i = 0; i < n; ++i)
    if (a.Pnt(i) != b.Pnt(i)) return false;
  return true;
}

// Pairs point i of a with point n-1-i of b, so 4,7,9 matches 9,7,4. A closed run such as 4,7,4
// passes this test and IsSegEqual, so the order in which callers try them matters.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::IsSegEqualRev(G const& a, G const& b) {
  int n = a.Count();
  if (n != b.Count()) return false;
  for (int i = 0; i < n; ++i)
    if (a.Pnt(i) != b.Pnt(n - 1 - i)) return false;
  return true;
}

template <class T, class S, class G>
void SurfTopo<T, S, G>::Reset() {
  pntSurfs.Reset();
  pntEdges.Reset();
  // Only the count goes back to 0: the segments belong to the surfaces and must not be deleted
  // here.
  edges.count = 0;
}

// Gives the table one slot per store point before filling it. EdgPntIncidNurbs later compares that
// size with the point count to notice a table built for another set of points.
template <class T, class S, class G>
void SurfTopo<T, S, G>::AllocPntSurfI() {
  if (pnts->Count() == 0) return;
  SizePntTable(pntSurfs, pnts->Count());
  for (int s = 0; s < surfs->count; ++s)
    if (surfs->items[s]) AddSurfPntSurfI(s);
}

// Registers a surface under each control point of its edges that pass IsEdgOuterNotSing. It does
// not look for records already there, so call it once per surface after the table has been sized.
template <class T, class S, class G>
void SurfTopo<T, S, G>::AddSurfPntSurfI(int s) {
  const S* f = Surf_(s);
  if (!f) return;
  for (int ih = 0; ih < f->IhCount(); ++ih)
    for (int e = 0; e < f->EdgCount(ih); ++e) {
      const G* g = Seg(s, ih, e);
      if (!g || !f->IsEdgOuterNotSing(ih, e)) continue;
      // The last points repeat the next edge's or the segment's own first ones.
      int m = g->closed ? g->Count() - g->Degree() : g->Count() - 1;
      // An open segment of 4 points registers positions 0 to 2; a closed one of 7 points and
      // degree 3 registers positions 0 to 3.
      for (int i = 0; i < m; ++i) {
        int p = g->Pnt(i);
        if (p >= 0 && p < pntSurfs.count) pntSurfs.Add(p, SIEP{s, ih, e, i});
      }
    }
}

// Surfaces are taken in index order, so the segment kept for a shared edge comes from the
// lowest-numbered surface that has it. The edge list is not emptied here: a rebuild starts with
// Reset.
template <class T, class S, class G>
void SurfTopo<T, S, G>::AllocEdges() {
  if (pnts->Count() == 0) return;
  SizePntTable(pntEdges, pnts->Count());
  for (int s = 0; s < surfs->count; ++s)
    if (surfs->items[s]) AddSurfEdges(s);
}

template <class T, class S, class G>
void SurfTopo<T, S, G>::AddSurfEdges(int s) {
  const S* f = Surf_(s);
  if (!f) return;
  for (int ih = 0; ih < f->IhCount(); ++ih)
    for (int e = 0; e < f->EdgCount(ih); ++e) {
      const G* g = Seg(s, ih, e);
      if (!g || !f->IsEdgOuterNotSing(ih, e) || g->Count() < 2 || g->IsSingularPnt()) continue;
      // The lookup sees the edges added so far, including those of this surface, because each
      // accepted edge is listed at its end points before the next is tested.
      if (FindEdg(*g).index >= 0) continue;
      int first = g->Pnt(0), last = g->Pnt(g->Count() - 1);
      // Both ends are checked before anything is added, so every entry in edges can be reached
      // through pntEdges.
      if (first < 0 || first >= pntEdges.count || last < 0 || last >= pntEdges.count) continue;
      int u = edges.count;
      edges.Add(const_cast<G*>(g), 16);
      pntEdges.Add(first, u);
      // A closed edge starts and ends at one point and is listed there once.
      if (last != first) pntEdges.Add(last, u);
    }
}

// Takes the edges listed at seg's first point, drops those not also listed at its last point, and
// compares only the rest point by point. With 4,7,9 stored as edge 2, seg 9,7,4 gives index 2 and
// order 1.
template <class T, class S, class G>
IdxItem<e_Order> SurfTopo<T, S, G>::FindEdg(G const& seg) const {
  int n = seg.Count();
  if (n > 0) {
    int f = seg.Pnt(0), l = seg.Pnt(n - 1);
    const DynamicArray<int>* lf = PEdges(f);
    const DynamicArray<int>* ll = PEdges(l);
    for (int k = 0; lf && ll && k < lf->count; ++k) {
      int u = lf->items[k];
      if (std::find(ll->items, ll->items + ll->count, u) == ll->items + ll->count) continue;
      const G& c = *edges.items[u];
      if (c.Count() != n) continue;
      if (c.Pnt(0) == f) {
        if (IsSegEqual(c, seg)) return MakeIdxOrder(u, 0);
      } else if (IsSegEqualRev(c, seg)) {
        return MakeIdxOrder(u, 1);
      }
    }
  }
  return MakeIdxOrder(-1, -1);
}

// An exact index match decides first. The line test is a fallback for edges divided differently:
// it needs equal end points in the wanted direction, and the two ends must be different points of
// the store.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::IsSegOn(G const& a, G const& b, bool rev, bool alongLine) const {
  if (rev ? IsSegEqualRev(a, b) : IsSegEqual(a, b)) return true;
  const int na = a.Count(), nb = b.Count();
  if (!alongLine || na < 2 || nb < 2 || a.Pnt(0) != b.Pnt(rev ? nb - 1 : 0) || a.Pnt(na - 1) != b.Pnt(rev ? 0 : nb - 1))
    return false;
  const int first = a.Pnt(0), last = a.Pnt(na - 1);
  if (first == last || first < 0 || last < 0 || first >= pnts->Count() || last >= pnts->Count()) return false;
  const Vec3<T> o = pnts->Pos(first);
  const Vec3<T> d = pnts->Pos(last) - o;
  const T dd = d.Dot(d);
  // Written as a negation so that NaN coordinates are refused along with coincident ends.
  if (!(dd > 0)) return false;
  // The tolerance grows with the distance between the ends: at a length of 100, a point may lie
  // 1e-7 off the line.
  const T tol = T(1e-9) * std::sqrt(dd);
  // Every point between the ends, on the segment from the first to the last.
  auto onLine = [&](G const& g) {
    for (int i = 0; i < g.Count(); ++i) {
      const int id = g.Pnt(i);
      if (id < 0 || id >= pnts->Count()) return false;
      const Vec3<T> v = pnts->Pos(id) - o;
      const T t = v.Dot(d) / dd;
      // The parameter t is 0 at the first end and 1 at the last, so a point on the same line but
      // past an end is refused too.
      if (!(t >= -tol && t <= 1 + tol) || !((v - d * t).Length() <= tol)) return false;
    }
    return true;
  };
  return onLine(a) && onLine(b);
}

// Each registered edge has a record at its own first point. An edge running like seg is therefore
// found at seg's first point and a reversed one at seg's last point, which is why the two lists
// are searched with different tests.
template <class T, class S, class G>
void SurfTopo<T, S, G>::EdgPntIncidNurbs(DynamicArray<SIEO>& out, G const& seg, bool alongLine) const {
  if (out.count != 0 || pntSurfs.count != pnts->Count() || seg.Count() == 0) return;
  int f = seg.Pnt(0), l = seg.Pnt(seg.Count() - 1);
  const DynamicArray<SIEP>* lf = Incid(f);
  for (int k = 0; lf && k < lf->count; ++k) {
    const SIEP& r = lf->items[k];
    const G* g = Seg(r.elem, r.ih, r.edg);
    if (g && IsSegOn(*g, seg, false, alongLine)) out.Add(SIEO{r.elem, r.ih, r.edg, 0}, 4);
    // A closed segment ends where it starts: its neighbour running against it is met here too.
    else if (g && f == l && IsSegOn(*g, seg, true, alongLine)) out.Add(SIEO{r.elem, r.ih, r.edg, 1}, 4);
  }
  // For a closed segment both lists are the same one, and a second pass would report the reversed
  // uses again.
  if (f == l) return;
  const DynamicArray<SIEP>* ll = Incid(l);
  for (int k = 0; ll && k < ll->count; ++k) {
    const SIEP& r = ll->items[k];
    const G* g = Seg(r.elem, r.ih, r.edg);
    if (g && IsSegOn(*g, seg, true, alongLine)) out.Add(SIEO{r.elem, r.ih, r.edg, 1}, 4);
  }
}

// Counts edge uses, not surfaces: a surface meeting itself along a seam supplies two uses and
// closes the edge. A table not built for the current point count yields no uses, so the answer is
// then true.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::IsOpenEdg(G const& seg) const {
  DynamicArray<SIEO> uses;
  EdgPntIncidNurbs(uses, seg);
  return uses.count < 2;
}

// Replaces the contents of out and returns whether anything was found. A skip of -1 leaves no edge
// out, as unique edge indices start at 0.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::PntIncidEdg(DynamicArray<IdxItem<e_Order>>& out, int pnt, int skip) const {
  out.count = 0;
  const DynamicArray<int>* l = PEdges(pnt);
  for (int k = 0; l && k < l->count; ++k) {
    int u = l->items[k];
    if (u == skip) continue;
    AddIdxOrder(out, u, edges.items[u]->Pnt(0) == pnt ? 0 : 1, l->count);
  }
  return out.count > 0;
}

// Clones the first surface use of the edge and turns the clone to start at the edge's first point,
// or at its last for order 1: edge 4,7,9 with order 1 comes out as 9,7,4. The surface's own
// segment is not changed.
template <class T, class S, class G>
void SurfTopo<T, S, G>::ExportEdgNSeg(SObject<G>& out, IdxItem<e_Order> const& edge) const {
  if (edge.index < 0 || edge.index >= edges.count) return;
  const G& u = *edges.items[edge.index];
  DynamicArray<SIEO> uses;
  EdgPntIncidNurbs(uses, u);
  if (uses.count == 0) return;
  const G* g = Seg(uses.items[0].surf, uses.items[0].ih, uses.items[0].edg);
  if (!g) return;
  G* c = g->Clone();
  int start = int(edge.value) == 1 ? u.Pnt(u.Count() - 1) : u.Pnt(0);
  if (c->Pnt(0) != start) c->Reverse();
  // Reached after the last early return, so a call that finds nothing leaves the caller's object
  // as it was.
  out.ResetObj();
  out.object = c;
}

// Sets one flag per unique edge, true where a listed surface uses it. Surfaces sharing an edge
// reach the same flag through FindEdg, whichever way each runs along it.
template <class T, class S, class G>
void SurfTopo<T, S, G>::ExportEdgSel(DynamicArray<bool>& flags, DynamicArray<int> const& list) const {
  if (!flags.ReAlloc(edges.count)) return;
  for (int k = 0; k < flags.count; ++k) flags.items[k] = false;
  for (int k = 0; k < list.count; ++k) {
    const S* f = Surf_(list.items[k]);
    if (!f) continue;
    for (int ih = 0; ih < f->IhCount(); ++ih)
      for (int e = 0; e < f->EdgCount(ih); ++e) {
        const G* g = Seg(list.items[k], ih, e);
        if (!g || !f->IsEdgOuterNotSing(ih, e)) continue;
        int u = FindEdg(*g).index;
        if (u >= 0) flags.items[u] = true;
      }
  }
}

// Finds the other surfaces along an edge. It returns false only when the edge itself does not
// qualify; an edge without a unique entry gives true with nothing added. Pass out empty, because
// EdgPntIncidNurbs adds nothing to a filled array.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::SurfEdgIncidNurbs(DynamicArray<SIEO>& out, int s, int ih, int e, bool oriented) const {
  const S* f = Surf_(s);
  const G* g = Seg(s, ih, e);
  if (!f || !g || !f->IsEdgOuterNotSing(ih, e)) return false;
  int u = FindEdg(*g).index;
  if (u < 0) return true;
  EdgPntIncidNurbs(out, *edges.items[u]);
  for (int k = out.count - 1; k >= 0; --k) {
    const SIEO& use = out.items[k];
    bool drop = use.surf == s;
    if (!drop && oriented) {
      const G* o = Seg(use.surf, use.ih, use.edg);
      bool sameStart = o && o->Pnt(0) == g->Pnt(0);
      bool sameOrient = f->CalcOrient(ih) == surfs->items[use.surf]->CalcOrient(use.ih);
      // Neighbours facing the same way run along their common edge in opposite directions. If g
      // runs 4 to 9, a neighbour running 9 to 4 stays when both loops have the same orientation;
      // one running 4 to 9 stays only when the orientations differ.
      drop = sameStart ? sameOrient : !sameOrient;
    }
    // The last entry fills the gap. Going backwards, that entry has already been tested, so none
    // is missed, but the order of the uses changes.
    if (drop) out.items[k] = out.items[--out.count];
  }
  return true;
}

// Collects the surfaces reachable from the seeds through shared points; touching at one registered
// corner is enough. The seeds come first in out, without duplicates or invalid indices.
template <class T, class S, class G>
void SurfTopo<T, S, G>::SurfConnectNurbs(DynamicArray<int>& out, DynamicArray<int> const& seeds) const {
  DynamicArray<bool> marked;
  if (!marked.ReAlloc(surfs->count)) return;
  for (int k = 0; k < marked.count; ++k) marked.items[k] = false;
  out.count = 0;
  for (int k = 0; k < seeds.count; ++k) {
    int s = seeds.items[k];
    if (s < 0 || s >= surfs->count || marked.items[s]) continue;
    marked.items[s] = true;
    out.Add(s, seeds.count);
  }
  // The list doubles as the work queue: surfaces appended inside the loop are visited later by it.
  // From seed 2, which touches 5, which touches 7, out becomes 2, 5, 7. Marking a surface when it
  // is appended keeps it from entering twice.
  for (int k = 0; k < out.count; ++k) {
    const S* f = Surf_(out.items[k]);
    if (!f) continue;
    for (int ih = 0; ih < f->IhCount(); ++ih)
      for (int e = 0; e < f->EdgCount(ih); ++e) {
        const G* g = Seg(out.items[k], ih, e);
        for (int i = 0; g && i < g->Count(); ++i) {
          const DynamicArray<SIEP>* l = Incid(g->Pnt(i));
          for (int j = 0; l && j < l->count; ++j) {
            int o = l->items[j].elem;
            if (o < 0 || o >= marked.count || marked.items[o]) continue;
            marked.items[o] = true;
            out.Add(o, surfs->count);
          }
        }
      }
  }
}

// Finds the surface edges that join a and b, with order 0 for a to b and 1 for b to a. Equal
// points ask for every record at that point instead, with order 0 where it starts the edge and 1
// where it lies further along. Results are appended to out.
template <class T, class S, class G>
void SurfTopo<T, S, G>::TwoPntIncidNurbs(int a, int b, DynamicArray<SIEO>& out) const {
  const DynamicArray<SIEP>* la = Incid(a);
  if (!la) return;
  if (a == b) {
    for (int k = 0; k < la->count; ++k) {
      const SIEP& r = la->items[k];
      out.Add(SIEO{r.elem, r.ih, r.edg, r.pnt != 0 ? 1 : 0}, la->count);
    }
    return;
  }
  const DynamicArray<SIEP>* lb = Incid(b);
  for (int i = 0; lb && i < la->count; ++i) {
    const SIEP& ra = la->items[i];
    // Only edge starts matter here. An open edge is not registered under its own last point, so b
    // is found through the edge that starts there.
    if (ra.pnt != 0) continue;
    const G* ga = Seg(ra.elem, ra.ih, ra.edg);
    for (int j = 0; j < lb->count; ++j) {
      const SIEP& rb = lb->items[j];
      if (rb.pnt != 0 || rb.elem != ra.elem) continue;
      const G* gb = Seg(rb.elem, rb.ih, rb.edg);
      if (ga && ga->Pnt(ga->Count() - 1) == b) out.Add(SIEO{ra.elem, ra.ih, ra.edg, 0}, 4);
      if (gb && gb->Pnt(gb->Count() - 1) == a) out.Add(SIEO{ra.elem, ra.ih, rb.edg, 1}, 4);
    }
  }
}

template <class T, class S, class G>
void SurfTopo<T, S, G>::PntIncidEdgSeg(int pnt, Container<G>& out) const {
  const DynamicArray<SIEP>* l = Incid(pnt);
  // Tells whether out already holds the segment in the direction it would be added, so a candidate
  // to be reversed is tested with rev before it is cloned.
  auto held = [&](const G& g, bool rev) {
    for (int k = 0; k < out.count; ++k)
      if (out.items[k] && (rev ? IsSegEqualRev(*out.items[k], g) : IsSegEqual(*out.items[k], g))) return true;
    return false;
  };
  for (int k = 0; l && k < l->count; ++k) {
    const SIEP& r = l->items[k];
    const S* f = Surf_(r.elem);
    if (!f) continue;
    const G* g = Seg(r.elem, r.ih, r.edg);
    if (g && f->IsEdgAlloc(r.edg) && !g->IsSingularPnt() && !held(*g, false)) out.AddOwned(g->Clone(), 4);
    int n = f->EdgCount(r.ih);
    if (n <= 0) continue;
    // Adding n keeps the remainder from going negative: in a loop of 4, the edge before 0 is 3.
    // That edge runs towards the start of r.edg, so its clone is reversed to leave from there.
    int pe = (r.edg - 1 + n) % n;
    const G* p = Seg(r.elem, r.ih, pe);
    if (p && f->IsEdgAlloc(pe) && !p->IsSingularPnt() && !held(*p, true)) {
      G* c = p->Clone();
      c->Reverse();
      out.AddOwned(c, 4);
    }
  }
}

// Keeps the first record of each surface at the point. Surfaces already in out count as held, so
// several points can be gathered into one list.
template <class T, class S, class G>
void SurfTopo<T, S, G>::PntIncidUniqueNurbs(int pnt, DynamicArray<SIEP>& out) const {
  const DynamicArray<SIEP>* l = Incid(pnt);
  for (int k = 0; l && k < l->count; ++k) {
    bool held = false;
    for (int j = 0; j < out.count && !held; ++j) held = out.items[j].elem == l->items[k].elem;
    if (!held) out.Add(l->items[k], l->count);
  }
}

// Answers true at the first point that another surface also registers, so a shared corner
// suffices. The last point of an edge is left out because it opens the next edge of the loop.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::IsTopoSurf(int s) const {
  const S* f = Surf_(s);
  if (!f) return false;
  for (int ih = 0; ih < f->IhCount(); ++ih)
    for (int e = 0; e < f->EdgCount(ih); ++e) {
      const G* g = Seg(s, ih, e);
      if (!g || !f->IsEdgOuterNotSing(ih, e) || g->Count() < 2) continue;
      for (int i = 0; i + 1 < g->Count(); ++i) {
        const DynamicArray<SIEP>* l = Incid(g->Pnt(i));
        for (int j = 0; l && j < l->count; ++j)
          if (l->items[j].elem != s) return true;
      }
    }
  return false;
}

template <class T, class S, class G>
SIEO SurfTopo<T, S, G>::CalcNextSurfEdgI(IdxItem<e_Order>& out, IdxItem<e_Order> cur, SIEO const& at) const {
  out.index = -1;
  out.value = e_Order(-1);
  const S* f = Surf_(at.surf);
  if (!f || at.ih < 0 || at.ih >= f->IhCount()) return SIEO{};
  int n = f->EdgCount(at.ih);
  if (n <= 0) return SIEO{};
  // cur.value is the direction walked along the unique edge and at.order the direction in which
  // the surface's edge runs along it. Equal values mean walking with the loop: in a loop of 4,
  // edge 3 leads to 0, while walking against it edge 0 leads to 3.
  bool forward = int(cur.value) == at.order;
  int e = forward ? (at.edg + 1) % n : (at.edg - 1 + n) % n;
  const G* g = Seg(at.surf, at.ih, e);
  if (g && f->IsEdgOuterNotSing(at.ih, e)) {
    IdxItem<e_Order> found;
    if (forward) {
      found = FindEdg(*g);
    } else {
      // Walking against the loop passes the segment backwards, so a reversed copy is looked up to
      // get the order as walked.
      SObject<G> rev;
      rev.object = g->Clone();
      rev.object->Reverse();
      found = FindEdg(*rev.object);
    }
    out.index = found.index;
    out.value = found.value;
  }
  // The edge stepped to is returned even when it has no unique edge; out.index is then -1.
  return SIEO{at.surf, at.ih, e, int(out.value)};
}

// Turns around the end point of the start edge, from surface to surface within one group. uses is
// indexed by unique edge, and a complete entry marks a boundary edge. Each round steps to the next
// edge of the current surface, returns it if it is on the boundary, and otherwise crosses it into
// the neighbour. An unknown edge, or no neighbour in the group, gives index -1.
template <class T, class S, class G>
IdxItem<e_Order> SurfTopo<T, S, G>::CalcNextGrEdg(IdxItem<e_Order> const& start, Container<SIEO> const& uses,
                                                 DynamicArray<int> const& group) const {
  auto use = [&](int u) -> const SIEO* { return u >= 0 && u < uses.count ? uses.items[u] : nullptr; };
  auto complete = [](const SIEO* s) { return s && s->surf >= 0 && s->ih >= 0 && s->edg >= 0 && s->order >= 0; };
  auto grp = [&](int s) { return s >= 0 && s < group.count ? group.items[s] : -1; };
  IdxItem<e_Order> cur = MakeIdxOrder(start.index, int(start.value));
  const SIEO* u0 = use(cur.index);
  if (!u0) return MakeIdxOrder(-1, -1);
  SIEO at = *u0;
  // Every step moves to another edge use of the group: more steps than uses means a loop.
  int limit = 4 * (edges.count + 1) * (surfs->count + 1);
  for (int step = 0; step < limit; ++step) {
    IdxItem<e_Order> next;
    SIEO reached = CalcNextSurfEdgI(next, cur, at);
    if (next.index < 0) return MakeIdxOrder(-1, -1);
    if (complete(use(next.index))) return MakeIdxOrder(next.index, int(next.value));
    // A fresh array each round, since SurfEdgIncidNurbs relies on getting an empty one.
    DynamicArray<SIEO> across;
    SurfEdgIncidNurbs(across, reached.surf, reached.ih, reached.edg, true);
    int k = 0;
    while (k < across.count && grp(across.items[k].surf) != grp(reached.surf)) ++k;
    if (k == across.count) return MakeIdxOrder(-1, -1);
    at = across.items[k];
    // The edge was walked away from the common point. Turning the order round walks it back
    // towards that point, so the next step in the neighbour leaves from there again.
    cur = MakeIdxOrder(next.index, 1 - int(next.value));
  }
  return MakeIdxOrder(-1, -1);
}

// Gathers the distinct normals, then seeks a direction whose projection on each of them is 1 when
// they are unit vectors. One normal is used as it is, two and three are solved directly, and more
// than three, or three nearly in one plane, get an average.
template <class T, class S, class G>
void SurfTopo<T, S, G>::CalcPntObjNorm(BRay<T>& out, Container<Pair<SIEP, BRay<T>>> const& normals, int) const {
  DynamicArray<Vec3<double>> dirs;
  const BRay<T>* first = nullptr;
  for (int k = 0; k < normals.count; ++k) {
    if (!normals.items[k]) continue;
    const BRay<T>& r = normals.items[k]->second;
    if (!first) first = &r;
    bool known = false;
    for (int j = 0; j < dirs.count && !known; ++j) known = AngleBetween(dirs.items[j], r.dir) < 1e-10;
    if (!known) dirs.Add(r.dir, 4);
  }
  if (!first) return;
  Vec3<double> d;
  const int n = dirs.count;
  bool done = false;
  if (n == 1) {
    d = dirs.items[0];
    done = true;
  } else if (n == 2) {
    Vec3<double> m = UnitVec(dirs.items[0] + dirs.items[1]);
    double c = std::cos(AngleBetween(dirs.items[1], m));
    // The bisector is lengthened by the cosine of half the angle: normals (1,0,0) and (0,1,0) give
    // a bisector of 0.707 in x and y, a cosine of 0.707 and the result (1,1,0).
    d = c != 0 ? m * (1.0 / c) : m;
    done = true;
  } else if (n == 3) {
    // The planes through the tips of the three normals, each with that normal as its normal.
    const Vec3<double>& a = dirs.items[0];
    const Vec3<double>& b = dirs.items[1];
    const Vec3<double>& c = dirs.items[2];
    Vec3<double> bc = Vec3<double>::CrossRight(b, c), ca = Vec3<double>::CrossRight(c, a),
                 ab = Vec3<double>::CrossRight(a, b);
    double det = a.Dot(bc);
    // A determinant near 0 means the three planes have no single common point, and the average
    // below takes over.
    if (std::fabs(det) > 1e-12) {
      // For the three axis directions this gives (1,1,1). The handedness of CrossRight cancels
      // out, since it enters both the sum and det.
      d = (bc * a.LengthSq() + ca * b.LengthSq() + ab * c.LengthSq()) * (1.0 / det);
      done = std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z);
    }
  }
  if (!done) {
    Vec3<double> sum;
    for (int j = 0; j < n; ++j) sum = sum + dirs.items[j];
    Vec3<double> m = UnitVec(sum * (1.0 / n));
    double a = 0;
    for (int j = 0; j < n; ++j) a += AngleBetween(m, dirs.items[j]);
    a /= n;
    double c = std::cos(a);
    d = c != 0 ? m * (1.0 / c) : m;
  }
  out.origin = first->origin;
  out.dir = d;
}

// The member definitions are in this source file, so another combination of types needs its own
// instantiation here.
template class SurfTopo<double, Surf, BaseSegment<double>>;
