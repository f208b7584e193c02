/*
 * Implements a planar surface bounded by closed loops of curve segments, where loop 0 is the outer
 * boundary and later loops are holes. The loops own their segments, while the segments name points
 * of a shared store that the surface only refers to. Normal, coordinate system, box and bubble all
 * come from loop 0, so its segment order and its refreshed box matter to the alignment, merging
 * and orientation code. Editing either replaces segments in place or builds new loops and swaps
 * them in. Picks and edge addresses are resolved to a segment first, and one that finds none
 * leaves the geometry alone.
 */
#include "geometry/surfaces/FSurf.h"

#include <algorithm>

#include "foundation/containers/ItemObj.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/Remap.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/CutSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/Merge.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/Angles.h"
#include "math/VectorArray.h"
#include "mesh/Pol.h"
#include "mesh/SurfTopo.h"

namespace {

using Seg = BaseSegment<double>;
using Segs = Container<BaseSegment<double>>;


// Stands for the box and bubble of a surface without loops.
const BBox<double>& NoBox() {
  // A local static lives until the program ends, so the reference handed out stays good for
  // callers that keep it.
  static const BBox<double> b;
  return b;
}
const BBubble<double>& NoBubble() {
  static const BBubble<double> b;
  return b;
}

// Same point ids, in order or read backwards.
bool IsSameIds(const Seg& a, const Seg& b, bool reversed) {
  const int n = a.Count();
  if (n != b.Count()) return false;
  for (int i = 0; i < n; ++i)
    if (a.Pnt(i) != b.Pnt(reversed ? n - 1 - i : i)) return false;
  return true;
}

// A topology edge joining the two ids, with the order that runs from a to b; -1 when none.
IdxItem<e_Order> FindEdgByEnds(const SurfTopoD& topo, int a, int b) {
  IdxItem<e_Order> r;
  r.value = e_Order(-1);
  if (a < 0 || a >= topo.pntEdges.count || !topo.pntEdges.items[a]) return r;
  const DynamicArray<int>& at = *topo.pntEdges.items[a];
  for (int k = 0; k < at.count; ++k) {
    const int u = at.items[k];
    // Slots of the topology's edge list may be empty, so an index found at the point is checked
    // before it is followed.
    if (u < 0 || u >= topo.edges.count || !topo.edges.items[u]) continue;
    const Seg& g = *topo.edges.items[u];
    const int f = g.Pnt(0), l = g.Pnt(g.Count() - 1);
    if (f == a && l == b) {
      r.index = u;
      r.value = e_Order(0);
      return r;
    }
    if (f == b && l == a) {
      r.index = u;
      r.value = e_Order(1);
      return r;
    }
  }
  return r;
}

// A cut on one segment: its parameter and the id of the point that the joint made there will use.
struct TId {
  double t;
  int id;
};

}  // namespace

// ---------------------------------------------------------------- construction

FSurf::FSurf(::Points<double> const& pts) : points(const_cast<::Points<double>*>(&pts)) {}

// The given segments are cloned and stay with the caller; null entries are skipped. The loop is
// declared closed without a test, so the segments have to join up already.
FSurf::FSurf(::Points<double> const& pts, Segs const& segs) : points(const_cast<::Points<double>*>(&pts)) {
  NurbsCurve<double>* c = AddEmptyCurM(1);
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]) c->MoveSegBB(segs.items[j]->Clone(), segs.count);
  c->RefreshBox();
  c->closed = true;
}

FSurf::FSurf(::Points<double> const& pts, FSurf const& other, bool newPnt)
    : points(const_cast<::Points<double>*>(&pts)) {
  Copy(other, newPnt);
}

FSurf::~FSurf() = default;

// The surface owns the new loop and the caller only borrows the pointer. A growth of zero or less
// is raised to 1 so that the list can always grow.
NurbsCurve<double>* FSurf::AddEmptyCurM(int growth) {
  NurbsCurve<double>* c = points ? new NurbsCurve<double>(*points) : new NurbsCurve<double>();
  loops.AddOwned(c, growth > 0 ? growth : 1);
  return c;
}

void FSurf::AddHole(Segs const& segs, int growth) {
  NurbsCurve<double>* c = AddEmptyCurM(growth);
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]) c->MoveSegBB(segs.items[j]->Clone(), segs.count);
}

void FSurf::AllocPolygon(DynamicArray<int>& ids) {
  NurbsCurve<double>* c = points ? new NurbsCurve<double>(*points, ids, true) : nullptr;
  if (c) loops.AddOwned(c, 1);
}

void FSurf::AllocPolygon(Pol const& pol, SurfTopoD const& topo) {
  if (!points) return;
  Container<DynamicArray<int>> lists;
  pol.SeparateIh(lists, true, false);
  AllocPolygon(lists, topo);
}

// Each list must repeat its first id at the end, because b ids make b - 1 segments. For {3, 7, 9,
// 3} the segments are 3-7, 7-9 and 9-3, the last one taking its end from items[0]. An edge that
// the topology already has is copied with its shape; other pairs of ids get a straight line.
void FSurf::AllocPolygon(Container<DynamicArray<int>> const& lists, SurfTopoD const& topo) {
  if (!points) return;
  for (int i = 0; i < lists.count; ++i) {
    const DynamicArray<int>& ids = *lists.items[i];
    const int b = ids.count;
    NurbsCurve<double>* c = AddEmptyCurM(lists.count);
    for (int j = 0; j + 1 < b; ++j) {
      const int a = ids.items[j], e = j + 1 == b - 1 ? ids.items[0] : ids.items[j + 1];
      Seg* s = nullptr;
      IdxItem<e_Order> u = FindEdgByEnds(topo, a, e);
      if (u.index >= 0) {
        SObject<Seg> copy;
        topo.ExportEdgNSeg(copy, u);
        s = copy.object;
        // The segment is taken out of its holder, so that from here on s alone owns it until the
        // loop takes it over.
        copy.object = nullptr;
      }
      if (!s) s = new LineSegment<double>(*points, a, e);
      c->MoveSegBB(s, b - 1);
    }
    c->RefreshClosed();
  }
}

bool FSurf::AllocPatchRemap(Remap<double>& remap, Segs const& segs) {
  // The patch becomes loop 0: a surface that has loops already keeps them.
  if (loops.count != 0 || segs.count == 0 || (segs.count == 1 && segs.items[0]->Count() == 2)) return false;
  // All entries are checked before a loop is added, so a refusal leaves the surface as it was. A
  // lone segment with two control points was refused above, since a single straight line encloses
  // nothing.
  for (int j = 0; j < segs.count; ++j)
    if (!segs.items[j]) return false;
  // Closure is measured on the source segments, before the clones have their ids remapped; the
  // result decides below whether the loop still needs CloseCurve.
  const bool closed = Seg::IsClosedLocked(segs, 1e-10);
  NurbsCurve<double>* c = AddEmptyCurM(1);
  for (int j = 0; j < segs.count; ++j) {
    Seg* s = segs.items[j]->Clone();
    s->RemapPLegacy(remap);
    c->MoveSegBB(s, segs.count);
  }
  c->closed = closed;
  Seg::RefreshNewPnt(remap.target, c->segs, closed);
  c->RefreshBox();
  if (!closed) c->CloseCurve();
  return true;
}

void FSurf::ExportPnt(Container<DynamicArray<int>>& out) const {
  for (int ih = 0; ih < loops.count; ++ih) {
    DynamicArray<int>* ids = new DynamicArray<int>();
    L(ih).ExportPnt(*ids);
    out.AddOwned(ids, loops.count);
  }
}

bool FSurf::IsPntInsideFSurf(Vec3<double> const& p, e_PAxis axis, double tol) const {
  return IsPntInsideCurLoopsFnc(p, loops, axis, tol);
}

void FSurf::IncludePicks(::Points<double>& pts,
                         Container<Container<ItemObj<int, ItemObj<int, ESurPick<double>>>>> const& picks) {
  // The new loops are built beside the old ones. Whatever is moved over leaves a null in its old
  // slot, so that releasing the old loops later does not delete it.
  Container<NurbsCurve<double>> fresh;
  for (int ih = 0; ih < loops.count && ih < picks.count; ++ih) {
    NurbsCurve<double>& old = L(ih);
    const auto* list = picks.items[ih];
    if (!list || list->count == 0) {
      fresh.AddOwned(loops.items[ih], loops.count);
      loops.items[ih] = nullptr;
      continue;
    }
    NurbsCurve<double>* c = new NurbsCurve<double>(pts);
    const int growth = old.segs.count;
    int e = 0;
    // The picks of a loop are read in one pass with e, which never moves back. They must therefore
    // be ordered by segment index, the outer key; the inner key is the id of the point to put at
    // the cut.
    for (int k = 0; k < old.segs.count; ++k) {
      const Seg& s = *old.segs.items[k];
      DynamicArray<TId> cuts;
      // An entry of an earlier segment can match no later one.
      while (e < list->count && list->items[e]->key < k) ++e;
      for (; e < list->count && list->items[e]->key == k; ++e) {
        const ItemObj<int, ESurPick<double>>* at = list->items[e]->ObjP();
        if (!at || !at->ObjP()) continue;
        const double t = at->ObjP()->EdgT();
        // A pick exactly at either end of the segment falls on an existing joint and makes no cut.
        if (t != s.StartT() && t != s.EndT()) cuts.Add(TId{t, at->key}, 4);
      }
      if (cuts.count == 0) {
        c->MoveSegBB(old.segs.items[k], growth);
        old.segs.items[k] = nullptr;
        continue;
      }
      // The sort has to be stable: among picks with equal parameters the list order survives,
      // which is what lets the first one win below.
      std::stable_sort(cuts.items, cuts.items + cuts.count, [](const TId& a, const TId& b) { return a.t < b.t; });
      // Two picks at one parameter make one joint: the first pick's.
      int m = 1;
      // Compacts in place: parameters 0.3, 0.3, 0.7 become 0.3, 0.7 with m = 2.
      for (int j = 1; j < cuts.count; ++j)
        if (cuts.items[j].t != cuts.items[m - 1].t) cuts.items[m++] = cuts.items[j];
      cuts.count = m;
      CutSegment<double> cs(s);
      for (int j = 0; j < cuts.count; ++j) {
        SegCut<double> cut;
        cut.t = cuts.items[j].t;
        cs.AddCutRaw(cut, cuts.count);
      }
      Segs pieces;
      s.Divide(pieces, cs.cuts, e_SegDivExact);
      const int n = pieces.count;
      if (s.closed) {
        // On a closed segment piece j starts at cut j and the piece before it ends there, wrapping
        // round. With two cuts and two pieces, cut 0 joins the end of piece 1 to the start of
        // piece 0. With one cut, both ends of the single piece get the same id.
        for (int j = 0; j < cuts.count && j < n; ++j) {
          Seg& prev = *pieces.items[(j + n - 1) % n];
          prev.PM(prev.Count() - 1)->pntId = cuts.items[j].id;
          pieces.items[j]->PM(0)->pntId = cuts.items[j].id;
        }
      } else {
        // On an open segment the outer ends keep their points and only the inner joints get ids:
        // with cuts 0 and 1 and three pieces, cut 0 joins pieces 0 and 1, and cut 1 joins pieces 1
        // and 2.
        for (int j = 1; j < n && j - 1 < cuts.count; ++j) {
          Seg& prev = *pieces.items[j - 1];
          prev.PM(prev.Count() - 1)->pntId = cuts.items[j - 1].id;
          pieces.items[j]->PM(0)->pntId = cuts.items[j - 1].id;
        }
      }
      for (int j = 0; j < n; ++j) {
        pieces.items[j]->RefreshNewPnt(pts);
        pieces.items[j]->RefreshBox(pts);
        c->MoveSegBB(pieces.items[j], growth);
        // The loop owns the piece now, so the slot is cleared before pieces goes out of scope.
        pieces.items[j] = nullptr;
      }
    }
    c->RefreshClosed();
    fresh.AddOwned(c, loops.count);
  }
  // Releases what remains of the old loops before the new list takes their place; the loops and
  // segments moved across are no longer in it.
  loops.Reset();
  std::swap(loops.items, fresh.items);
  std::swap(loops.count, fresh.count);
  std::swap(loops.capacity, fresh.capacity);
}

// ---------------------------------------------------------------- copies and refresh

void FSurf::Copy(Surf const& other, bool newPnt) {
  if (!other.IsFSurf()) return;
  const FSurf& o = static_cast<const FSurf&>(other);
  // A store already set is kept and the clones are bound to it. Unless newPnt is set they carry
  // the source's ids, which must then name the same points in this store.
  if (!points) points = o.points;
  // Read the count first: copying from itself appends to the list being walked.
  const int n = o.loops.count;
  for (int ih = 0; ih < n && points; ++ih) {
    const NurbsCurve<double>* src = o.loops.items[ih];
    if (!src) continue;
    Element<double>* c = newPnt ? src->CloneNewPnt(*points) : src->Clone(*points);
    loops.AddOwned(static_cast<NurbsCurve<double>*>(c), n);
  }
  CopyAttributes(other);
}

Surf* FSurf::Clone(::Points<double> const& pts) const { return new FSurf(pts, *this, false); }
Surf* FSurf::CloneNewPnt(::Points<double> const& pts) const { return new FSurf(pts, *this, true); }

void FSurf::ReAllocEdgSeg() {}

void FSurf::RefreshNewPnt(::Points<double>& pts) {
  for (int ih = 0; ih < loops.count; ++ih) {
    L(ih).closed = true;
    Seg::RefreshNewPnt(pts, L(ih).segs, true);
  }
}

void FSurf::RefreshP() {
  if (!points) return;
  for (int ih = 0; ih < loops.count; ++ih)
    for (int j = 0; j < L(ih).segs.count; ++j) L(ih).segs.items[j]->RefreshP(*points);
}

void FSurf::RefreshBoxRecur() {
  for (int ih = 0; ih < loops.count; ++ih) L(ih).RefreshBoxRecur();
}

void FSurf::RemapPntLegacy(Remap<double>& remap) {
  for (int ih = 0; ih < loops.count; ++ih) L(ih).RemapPntLegacy(remap);
}

// Replaces each id by the elemPntI held at that point: if point 5 holds 2, a reference to 5
// becomes a reference to 2. Ids outside the store stay as they are. A second run would translate
// the translated ids again, so it belongs once per numbering.
void FSurf::RemapElmPntToPnt(::Points<double> const& pts) {
  for (int ih = 0; ih < loops.count; ++ih)
    for (int j = 0; j < L(ih).segs.count; ++j) {
      Seg& s = *L(ih).segs.items[j];
      for (int k = 0; k < s.Count(); ++k) {
        PRef<double>& r = *s.PM(k);
        if (r.pntId >= 0 && r.pntId < pts.Count()) r.pntId = pts.pnts.items[r.pntId].elemPntI;
      }
    }
}

void FSurf::DirtyOldPnt() {
  for (int ih = 0; ih < loops.count; ++ih) L(ih).DirtyOldPnt();
}

// Resolves a pick to its segment only when the control point index lies in that segment as well,
// so callers can use EdgPntI without a check of their own.
Seg* FSurf::SegAtPick(GeomPick<double> const& pick) const {
  Seg* s = SegAt(pick.Ih(), pick.EdgI());
  const int k = pick.EdgPntI();
  return s && k >= 0 && k < s->Count() ? s : nullptr;
}

void FSurf::ChangeWeight(GeomPick<double> const& pick, double w) {
  if (Seg* s = SegAtPick(pick)) s->ChangeWeight(pick.EdgPntI(), w);
}

void FSurf::MergeEdg(Seg const& seg, SIEO const& at) {
  if (Seg* s = points ? SegAt(at.ih, at.edg) : nullptr) s->MergeP(*points, seg);
}

void FSurf::PntAddLegacy(int n) {
  for (int ih = 0; ih < loops.count; ++ih) L(ih).PntAddLegacy(n);
}

// ---------------------------------------------------------------- merging

bool FSurf::MergeSurfPoints(double tol) {
  bool any = false;
  // The merge call stands before any in the condition, so it still runs for later loops after one
  // has changed something.
  for (int ih = 0; ih < loops.count; ++ih) any = L(ih).MergeCurPnts(tol) || any;
  // Each pair of loops is met once, the later one merged against the earlier: for three loops that
  // is 1 with 0, 2 with 0, then 2 with 1.
  for (int k = 0; k < loops.count; ++k)
    for (int l = k + 1; l < loops.count; ++l) any = L(l).MergeCurPnts(L(k), tol) || any;
  return any;
}

bool FSurf::MergeSurfPointsBB(Surf const& other, double tol) {
  // The stored boxes are compared, grown by tol, to reject distant surfaces cheaply. They are not
  // refreshed here, so an outdated box can hide points that would merge.
  if (loops.count == 0 || !Box().IsBoxOverlap(other.Box(), tol)) return false;
  if (other.IsNSurf()) {
    const NSurf& n = static_cast<const NSurf&>(other);
    return n.surf.object && MergeSurfPointsBB(*n.surf.object, tol);
  }
  bool any = false;
  for (int ih = 0; ih < other.IhCount(); ++ih) {
    const Segs& segs = other[ih];
    for (int j = 0; j < segs.count; ++j)
      if (segs.items[j]) any = MergeSurfPointsBB(*segs.items[j], tol) || any;
  }
  return any;
}

bool FSurf::MergeSurfPointsBB(BBox<double> const& box, DynamicArray<int> const& ids, double tol) {
  if (!points || loops.count == 0 || !Box().IsBoxOverlap(box, tol)) return false;
  int changed = 0;
  for (int ih = 0; ih < loops.count; ++ih) {
    // Loop 0's box let the call through, but a hole may still be too far away to matter, so each
    // loop is tested on its own.
    if (!L(ih).box.IsBoxOverlap(box, tol)) continue;
    for (int j = 0; j < L(ih).segs.count; ++j) changed += Seg::Merge(*points, *L(ih).segs.items[j], ids, tol);
  }
  return changed > 0;
}

bool FSurf::MergeSurfPointsBB(Seg const& seg, double tol) {
  if (!points || loops.count == 0 || !Box().IsBoxOverlap(seg.box, tol)) return false;
  int changed = 0;
  for (int ih = 0; ih < loops.count; ++ih) {
    if (!L(ih).box.IsBoxOverlap(seg.box, tol)) continue;
    for (int j = 0; j < L(ih).segs.count; ++j) changed += Seg::Merge(*points, *L(ih).segs.items[j], seg, tol);
  }
  return changed > 0;
}

bool FSurf::MergeSurfPointsBB(NurbsSurface<double> const& s, double tol) {
  if (!points || loops.count == 0 || !Box().IsBoxOverlap(s.box, tol)) return false;
  int changed = 0;
  for (int ih = 0; ih < loops.count; ++ih) {
    if (!L(ih).box.IsBoxOverlap(s.box, tol)) continue;
    for (int j = 0; j < L(ih).segs.count; ++j)
      changed += Merge<double>::NSurToSeg(*points, s, *L(ih).segs.items[j], tol);
  }
  return changed > 0;
}

// ---------------------------------------------------------------- orientation and repair

void FSurf::FlipSurf() {
  // Holes are flipped along with the outer loop, so their direction relative to it is unchanged.
  for (int ih = 0; ih < loops.count; ++ih) L(ih).FlipNorm();
}

// Moves the last segment of loop 0 to the front, so {a, b, c} becomes {c, a, b}. The boundary is
// the same ring with another starting segment. Loop 0 must exist.
void FSurf::RotateOuterSeg() {
  Segs& s = L(0).segs;
  if (s.count < 2) return;
  Seg* last = s.items[s.count - 1];
  for (int j = s.count - 1; j > 0; --j) s.items[j] = s.items[j - 1];
  s.items[0] = last;
}

void FSurf::AlignSurf(Vec3<double> const& dir) {
  if (loops.count == 0 || L(0).segs.count == 0) return;
  Vec3<double> n;
  // After SegCount failed tries the order is back where it began.
  for (int tries = 0; !CalcNorm(n);) {
    RotateOuterSeg();
    if (++tries >= L(0).segs.count) return;
  }
  // Only a normal more than a quarter turn away from dir is flipped: 120 degrees flips, exactly 90
  // does not.
  if (n.Angle(dir) > kHalfPi) FlipSurf();
}

// False means the normal could be computed at once and nothing was touched. True means that the
// outer loop was rotated to look for a start that yields a normal, or that no start did, which
// failed tells apart.
bool FSurf::FixDegeneratedNorm(bool& failed) {
  failed = false;
  Vec3<double> n;
  if (CalcNorm(n)) return false;
  const int k = loops.count > 0 ? L(0).segs.count : 0;
  for (int j = 1; j < k; ++j) {
    RotateOuterSeg();
    if (CalcNorm(n)) return true;
  }
  failed = true;
  return true;
}

// Drops singular segments and then the loops left without any. When the outer loop goes, lost is
// set and the list is not closed up, so its emptied slots are still null.
bool FSurf::FixSingular(bool& lost) {
  lost = false;
  bool any = false;
  for (int ih = 0; ih < loops.count; ++ih) {
    if (!loops.items[ih]) continue;
    any = L(ih).DeleteSingularSeg() || any;
    if (L(ih).segs.count == 0) SetNullInCont(loops.items, loops.count, ih);
  }
  if (loops.count == 0 || !loops.items[0]) {
    lost = true;
    return any;
  }
  // Closes the gaps in order: {A, null, C} becomes {A, C}. Loop numbers behind a gap shift down, C
  // going from 2 to 1, so loop indices kept from before no longer fit.
  int m = 0;
  for (int ih = 0; ih < loops.count; ++ih)
    if (loops.items[ih]) loops.items[m++] = loops.items[ih];
  loops.count = m;
  return any;
}

int FSurf::RefineEdge(::Points<double>&, Seg const& seg, IhPntI const& at) {
  const Seg* cur = SegAt(at.loop, at.vert);
  if (!cur || seg.Count() == 0) return -1;
  // Only a segment joining the same two points may take the edge's place, otherwise the loop would
  // break open. If the edge runs 4 to 9 and seg runs 9 to 4, the copy is reversed to keep the
  // loop's direction.
  const int a = seg.Pnt(0), b = seg.Pnt(seg.Count() - 1);
  const int f = cur->Pnt(0), l = cur->Pnt(cur->Count() - 1);
  Seg* copy = nullptr;
  if (f == a && l == b) {
    copy = seg.Clone();
  } else if (f == b && l == a) {
    copy = seg.Clone();
    copy->Reverse();
  } else {
    return -1;
  }
  L(at.loop).segs.Replace(copy, at.vert);
  return -1;
}

int FSurf::SubDivide(Container<Surf>&, ::Points<double>&, Container<Container<NurbsSegment<double>>>&,
                     SurfTopoD const&, int, double, int) {
  return 0;
}

void FSurf::Move(Vec3<double> const& v) {
  for (int ih = 0; ih < loops.count; ++ih) L(ih).Move(v);
}

// ---------------------------------------------------------------- evaluation

bool FSurf::CalcPnt(Vec3<double>& p, GeomPick<double> const& pick) const {
  if (!pick.IsSurfEdgT()) return false;
  const Seg* s = SegAt(pick.Ih(), pick.EdgI());
  if (!s) return false;
  s->CalcPnt(p, pick.EdgT());
  return true;
}

bool FSurf::CalcPntNorm(BRay<double>& r, GeomPick<double> const& pick) const {
  // A pick on an edge is evaluated at its parameter, while a pick on the face brings its own foot
  // point. The direction is the surface normal in both cases, since a plane has just one.
  if (pick.IsSurfEdgT()) {
    if (!CalcPnt(r.origin, pick)) return false;
  } else if (pick.IsFSurfPick() && pick.IsSurfFoot()) {
    r.origin = static_cast<const FSurPick<double>&>(pick).foot;
  } else {
    return false;
  }
  CalcNorm(r.dir);
  return true;
}

bool FSurf::CalcNorm(Vec3<double>& n) const { return loops.count > 0 && L(0).CalcSurfNorm(n); }
bool FSurf::CalcCSys(CSys<double>& cs) const { return loops.count > 0 && L(0).CalcCSys(cs); }

void FSurf::CalcEdgPnt(Vec3<double>& p, IhEdgT<double> const& at) const {
  if (const Seg* s = SegAt(at.ih, at.edg)) s->CalcPnt(p, at.t);
}

void FSurf::CalcEdgTan(BRay<double>& r, IhEdgT<double> const& at) const {
  if (const Seg* s = SegAt(at.ih, at.edg)) s->CalcTan(r, at.t);
}

void FSurf::CalcEdgNorm(Vec3<double>& n, IhEdgT<double> const&) const { CalcNorm(n); }

void FSurf::CalcEdgPerpOut(BRay<double>& r, e_Orient orient, IhEdgT<double> const& at) const {
  CalcEdgTan(r, at);
  // Negating the tangent negates the cross product, so the two orientations give perpendiculars on
  // opposite sides of the same edge.
  if (orient == 0) r.dir = -r.dir;
  Vec3<double> n;
  CalcNorm(n);
  r.dir = UnitVec(Vec3<double>::CrossRight(n, r.dir));
}

// Fills lists indexed by point id; a null slot marks a point that is not asked for. A point where
// two edges meet gets an entry from each of them.
void FSurf::CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>& out, int surfIdx) const {
  Vec3<double> n;
  CalcNorm(n);
  DynamicArray<double> ts;
  for (int ih = 0; ih < loops.count; ++ih)
    for (int edg = 0; edg < L(ih).segs.count; ++edg) {
      const Seg& s = *L(ih).segs.items[edg];
      ts.Reset();
      s.IterateIsoT(ts, 1, true);
      // Parameter l is paired with control point l, so the walk stops at the shorter of the two
      // counts.
      for (int l = 0; l < ts.count && l < s.Count(); ++l) {
        const int id = s.Pnt(l);
        if (id < 0 || id >= out.count || !out.items[id]) continue;
        Pair<SIEP, BRay<double>>* p = new Pair<SIEP, BRay<double>>();
        p->first = SIEP{surfIdx, ih, edg, id};
        s.CalcPnt(p->second.origin, ts.items[l]);
        p->second.dir = n;
        Container<Pair<SIEP, BRay<double>>>& list = *out.items[id];
        list.AddOwned(p, 4);
      }
    }
}

bool FSurf::CalculateOppositeEdgPick(ESurPick<double>&, ESurPick<double> const&) const { return false; }

// Answers 1 or 0 for the two directions of loop ih and -1 when undecided. The frame comes from the
// outer loop, so a hole is judged from the same side as the boundary and the answers can be
// compared.
int FSurf::CalcOrient(int ih) const {
  if (ih < 0 || ih >= loops.count) return -1;
  VectorArray<Vec3<double>, double> samples;
  Seg::CalcSpanDivPoints(samples, L(ih).segs, 4, true, true);
  CSys<double> cs;
  if (!CalcCSys(cs)) return -1;
  VectorArray<Vec2<double>, double> flat;
  if (!flat.ReAllocMem(samples.count)) return -1;
  for (int k = 0; k < samples.count; ++k) {
    const Vec3<double> d = samples.items[k] - cs.O;
    flat.Add(Vec2<double>(d.Dot(cs.I), d.Dot(cs.J)), samples.count);
  }
  // By its area: a loop run out and back along a spike or a bridge turns by half a turn either way
  // at each U-turn.
  if (const int byArea = CalcOrientByArea2dFnc(flat); byArea >= 0) return byArea;
  // Reached only when the area gives no answer; the sign of the turning value then decides, and
  // zero stays undecided.
  const double v = CalculateArrayACWvalue(flat);
  return v > 0 ? 1 : (v < 0 ? 0 : -1);
}

void FSurf::CalcCenter(Vec3<double>& c) const {
  const BBox<double>& b = Box();
  c = (b.min + b.max) * 0.5;
  CSys<double> cs;
  // The centre of a box need not lie in a tilted plane. For the triangle (1,0,0), (0,1,0), (0,0,1)
  // it is (0.5, 0.5, 0.5), which projects to a third on each axis. The input is passed as a copy
  // because c is also the output.
  if (CalcCSys(cs)) ProjectionPntToPlane(c, Vec3<double>(c), cs.O, cs.K);
}

void FSurf::ExportPnt(DynamicArray<int>& ids, int ih) const {
  if (ih >= 0 && ih < loops.count) L(ih).ExportPnt(ids);
}

void FSurf::ExportCP(VectorArray<Vec3<double>, double>& cps) const {
  for (int ih = 0; ih < loops.count; ++ih) Seg::ExportCP(cps, L(ih).segs, L(ih).closed);
}

// ---------------------------------------------------------------- tests

bool FSurf::IsValid() const { return loops.count > 0 && L(0).segs.count > 0; }

bool FSurf::IsNaN() const {
  for (int ih = 0; ih < loops.count; ++ih)
    if (L(ih).IsNaN()) return true;
  return false;
}

bool FSurf::IsEdgAlloc(int) const { return true; }

bool FSurf::IsEdgSingular(int ih, int edg) const {
  const Seg* s = SegAt(ih, edg);
  return s && s->IsSingularPnt();
}

// Not the plain negation of IsEdgSingular: for an edge that does not exist both answer false.
bool FSurf::IsEdgOuterNotSing(int ih, int edg) const {
  const Seg* s = SegAt(ih, edg);
  return s && !s->IsSingularPnt();
}

bool FSurf::IsFSurf() const { return true; }
bool FSurf::IsNSurf() const { return false; }

bool FSurf::IsLinear() const {
  for (int ih = 0; ih < loops.count; ++ih)
    if (!L(ih).IsPolyLine()) return false;
  return true;
}

bool FSurf::IsFlat(double) const { return false; }

// Compares the outer loops alone, by point ids and not by position or holes. They are equal when
// they form the same ring, whatever the starting segment and direction. A surface without segments
// equals nothing, itself included.
bool FSurf::IsEqual(Surf const& other) const {
  if (!other.IsFSurf()) return false;
  const FSurf& o = static_cast<const FSurf&>(other);
  if (loops.count == 0 || o.loops.count == 0) return false;
  const Segs& a = L(0).segs;
  const Segs& b = o.L(0).segs;
  const int n = a.count;
  if (n != b.count || n == 0) return false;
  for (int j = 0; j < n; ++j) {
    if (IsSameIds(*a.items[0], *b.items[j], false)) {
      // With n = 4 and a[0] found at b[2], a[1], a[2] and a[3] are checked against b[3], b[0] and
      // b[1].
      for (int k = 1; k < n; ++k)
        if (!IsSameIds(*a.items[k], *b.items[(j + k) % n], false)) return false;
      return true;
    }
    if (IsSameIds(*a.items[0], *b.items[j], true)) {
      // Read backwards, b is walked downwards: from b[2], a[1], a[2] and a[3] meet b[1], b[0] and
      // b[3]. Adding n keeps the index from going negative.
      for (int k = 1; k < n; ++k)
        if (!IsSameIds(*a.items[k], *b.items[(j - k + n) % n], true)) return false;
      return true;
    }
  }
  return false;
}

void FSurf::Log(char const* label, int) {
  for (int ih = 0; ih < loops.count; ++ih) L(ih).Log(label, ih);
}

// ---------------------------------------------------------------- access

::Points<double>* FSurf::Points() const { return points; }

int FSurf::PickPnt(GeomPick<double> const& pick) const {
  const Seg* s = SegAtPick(pick);
  return s ? s->Pnt(pick.EdgPntI()) : -1;
}

double FSurf::PickPntWght(GeomPick<double> const& pick) const {
  const Seg* s = SegAtPick(pick);
  // Without a control point the answer is 1, the weight that has no effect on a rational curve's
  // unweighted points.
  return s ? s->Weight(pick.EdgPntI()) : 1.0;
}

int FSurf::IhCount() const { return loops.count; }
int FSurf::EdgCount(int ih) const { return ih >= 0 && ih < loops.count ? L(ih).segs.count : 0; }
// Unlike EdgCount, the index is not checked, so ih must be below IhCount.
Segs const& FSurf::operator[](int ih) const { return L(ih).segs; }
Segs& FSurf::operator[](int ih) { return L(ih).segs; }

BBox<double> const& FSurf::Box() const { return loops.count > 0 ? L(0).box : NoBox(); }
// Hands out the stored bubble whatever axis is asked for; BubbleDEFER is the call that builds it
// for an axis first.
BBubble<double> const& FSurf::Bubble(e_PAxis) const { return loops.count > 0 ? L(0).bubble : NoBubble(); }

BBubble<double> const& FSurf::BubbleDEFER(e_PAxis axis) {
  if (loops.count == 0) return NoBubble();
  L(0).RefreshBubble(axis);
  return L(0).bubble;
}

BBubble<double> const& FSurf::BubbleDEFER(int ih, int edg, e_PAxis axis) {
  Seg* s = SegAt(ih, edg);
  if (!s) return NoBubble();
  // A bubble already on the asked axis is reused as it is, so code that changes the segment's box
  // must also make the bubble's axis stale.
  if (s->bubble.axis != axis) s->bubble.SetBox(s->box, axis);
  return s->bubble;
}
