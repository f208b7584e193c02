/*
 * Sorts picked edges into sections (U) and rails (V) by where they cross, and turns them into
 * knot-matched segments and a point grid for a surface. AddPick cuts a new edge against those
 * already held, and the PatchEdg tests then choose its list, place and direction. A crossing is
 * recognised on both edges by a shared link block, and CalcPatchSeg relies on cut k of a section
 * lying on rail k. Missing border sections and rails are made up there and cloned into extras,
 * which Draw shows.
 */
#include "tools/edit/PatchZone.h"

#include <cstdio>

#include "geometry/surfaces/Element.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "nurbs/Nurbs.h"
#include "view/Viewport.h"

namespace {

// The crossing test's tolerance: 1e-5 in single precision.
constexpr double kPatchCutTol = double(1e-5f);
constexpr e_PAxis kNoPlane = 6;

// Takes ownership of e. It is appended first to get a slot, then the items from at onwards move up
// one: [a, b] with at 0 becomes [a, a, b] and then [e, a, b]. at may equal the old count, which
// simply appends.
template <class E>
void InsertEdgAt(Container<E>& list, E* e, int at) {
  list.AddOwned(e, 8);
  for (int i = list.count - 1; i > at; --i) list.items[i] = list.items[i - 1];
  list.items[at] = e;
}

bool SameCrossing(const SegCut<double>& a, const SegCut<double>& b) {
  // Identity is the shared block, not the position. The null test keeps two unlinked cuts from
  // matching each other.
  return a.link.block != nullptr && a.link.block == b.link.block;
}

NurbsSegment<double>* DetachedCopy(const BaseSegment<double>& s) {
  NurbsSegment<double>* c = NurbsSegment<double>::CloneNSeg(s);
  // Cleared on the clone only, so the edge held by the zone keeps its own data.
  if (c) c->ClearPnt();
  return c;
}

// Unifies in the base container, then hands the (now NURBS) items over.
void UnifyInto(Container<NurbsSegment<double>>& segs) {
  Container<BaseSegment<double>> base;
  for (int i = 0; i < segs.count; ++i) base.AddOwned(segs.items[i], 8);
  // Setting the count to 0 lets go of the items without deleting them, because base owns them now.
  // The same is done to base at the end; otherwise two containers would own the same segments.
  segs.count = 0;
  NurbsSegment<double>::UnifyKnots(base);
  for (int i = 0; i < base.count; ++i) segs.AddOwned(static_cast<NurbsSegment<double>*>(base.items[i]), 8);
  base.count = 0;
}

// The edge's crossings with the list, as (edge, cut there) per edge index; false when the edge
// crosses one of them twice.
bool MapCrossings(DynamicArray<int>& cutOn, DynamicArray<int>& firstOwn, const PatchEdg<double>& e,
                  const Container<PatchEdg<double>>& list) {
  if (!cutOn.ReAlloc(list.count)) return false;
  if (!firstOwn.ReAlloc(list.count)) return false;
  cutOn.count = firstOwn.count = list.count;
  // -1 marks an edge that is not crossed.
  for (int j = 0; j < list.count; ++j) cutOn.items[j] = firstOwn.items[j] = -1;
  for (int c = 0; c < e.Cuts().count; ++c) {
    const int64_t f = PatchEdg<double>::FindEdgSegCutI(list, *e.Cuts().items[c]);
    if (f < 0) continue;
    // The low 32 bits are the edge index and the high 32 bits the cut index: 0x200000001 is cut 2
    // of edge 1.
    const int j = int(f & 0xffffffff), k = int(f >> 32);
    if (cutOn.items[j] >= 0) return false;
    cutOn.items[j] = k;
    firstOwn.items[j] = c;
  }
  return true;
}

// The common index of the crossings with every edge of the list, or -1.
int CommonCutIndex(const DynamicArray<int>& cutOn) {
  // {1, 1, 1} gives 1 and {1, 0} gives -1. Only the first entry needs the test for a missing
  // crossing, as a later -1 differs from it anyway.
  if (cutOn.count == 0 || cutOn.items[0] < 0) return -1;
  for (int j = 1; j < cutOn.count; ++j)
    if (cutOn.items[j] != cutOn.items[0]) return -1;
  return cutOn.items[0];
}

}  // namespace

// Takes over both the pick and the segment; the cut list is built on that same segment.
template <class T>
PatchEdg<T>::PatchEdg(GeomPick<T>* p, BaseSegment<T>* s) {
  pick.object = p;
  seg.object = s;
  cuts.object = new CutSegment<T>(*s);
}

template <class T>
PatchEdg<T>::~PatchEdg() {
  // The cut list goes before the segment it was built on.
  cuts.ResetObj();
  seg.ResetObj();
  pick.ResetObj();
}

// Segment and cuts turn together, so the cuts' parameters and order still fit the curve.
template <class T>
void PatchEdg<T>::ReverseEdg() {
  seg.object->Reverse();
  cuts.object->Reverse();
}

// Makes the end nearer the pick the start. On a range of 0 to 1, a pick at 0.8 reverses the edge,
// while 0.3 or exactly 0.5 leaves it. A pick without an edge parameter changes nothing.
template <class T>
void PatchEdg<T>::AlignToPick() {
  const T t = pick.object->EdgT();
  if (GeomPick<T>::IsSetT(t) && t > S().MidT()) ReverseEdg();
}

template <class T>
int64_t PatchEdg<T>::FindEdgSegCutI(const Container<PatchEdg>& edges, const SegCut<T>& cut) {
  for (int j = 0; j < edges.count; ++j) {
    const Container<SegCut<T>>& cs = edges.items[j]->Cuts();
    for (int k = 0; k < cs.count; ++k)
      if (SameCrossing(*cs.items[k], cut)) return int64_t(uint32_t(j)) | (int64_t(k) << 32);
  }
  return -1;
}

// A further section must be closed or open like the first. It may cross no other section, or meet
// one at a single point that is the start of both, as sections fanning out from one point do.
template <class T>
bool PatchEdg<T>::IsLoftEdgU(const Container<PatchEdg>& U) const {
  if (U.count > 0 && S().closed != U.items[0]->S().closed) return false;
  if (Cuts().count == 0) return true;
  if (Cuts().count > 1 || !IsStartCut(0)) return false;
  const int64_t f = FindEdgSegCutI(U, *Cuts().items[0]);
  if (f < 0) return false;
  return U.items[int(f & 0xffffffff)]->IsStartCut(int(f >> 32));
}

// A rail must cross each section at the same cut index, and that index is its place in V. The new
// cuts are already in the sections' lists: with rails at 0.2 and 0.8, a new one at 0.5 has index 1
// in each section and goes between them.
template <class T>
int PatchEdg<T>::IsPatchEdgV(bool& reverse, const Container<PatchEdg>& U, const Container<PatchEdg>&) const {
  reverse = false;
  if (U.count == 0) return -1;
  DynamicArray<int> cutOn, own;
  if (!MapCrossings(cutOn, own, *this, U)) return -1;
  const int k0 = CommonCutIndex(cutOn);
  if (k0 < 0) return -1;
  const int n = Cuts().count;
  // The first section must be met at one end of the rail. Meeting it at the far end asks for a
  // reversal, so rails run from section 0 onwards.
  if (IsStartCut(0) && own.items[0] == 0) return k0;
  if (IsEndCut(n - 1) && own.items[0] == n - 1) {
    reverse = true;
    return k0;
  }
  return -1;
}

template <class T>
int PatchEdg<T>::IsPatchEdgU(bool& reverse, const Container<PatchEdg>& U, const Container<PatchEdg>& V) const {
  reverse = false;
  if (U.count == 0 || V.count == 0) return -1;
  DynamicArray<int> cutOn, own;
  if (!MapCrossings(cutOn, own, *this, V)) return -1;
  const int k0 = CommonCutIndex(cutOn);
  if (k0 < 0) return -1;
  const int n = Cuts().count;
  // A single rail gives no order to compare, so the direction comes from the ends: if this edge
  // starts on the rail where section 0 ends on it, or the other way round, it is reversed.
  if (V.count == 1) {
    const PatchEdg& u0 = *U.items[0];
    const int m = u0.Cuts().count;
    reverse = (IsStartCut(0) && u0.IsEndCut(m - 1)) || (IsEndCut(n - 1) && u0.IsStartCut(0));
    return k0;
  }
  // With several rails the one at V[0] must be the first cut met. If it is the last, such as cut 2
  // of 3, the section runs backwards and is reversed.
  if (own.items[0] == 0) return k0;
  if (own.items[0] == n - 1) {
    reverse = true;
    return k0;
  }
  return -1;
}

// True when each rail stops exactly on the last section: its final cut is at its end and shared
// with that section. An empty V also gives true, so the caller checks the count first.
template <class T>
bool PatchEdg<T>::IsPatchEndSeg(const Container<PatchEdg>& V, const PatchEdg& last) {
  for (int j = 0; j < V.count; ++j) {
    const PatchEdg& v = *V.items[j];
    const int n = v.Cuts().count;
    if (n == 0 || !v.IsEndCut(n - 1)) return false;
    bool onLast = false;
    for (int k = 0; k < last.Cuts().count && !onLast; ++k) onLast = SameCrossing(*last.Cuts().items[k], *v.Cuts().items[n - 1]);
    if (!onLast) return false;
  }
  return true;
}

// Carries the section from the rail's last crossing to the rail's end by writing it in frame a and
// reading it back in frame b. Without alignUp the two frames share their axes, so it is a plain
// shift: a crossing at (1,0,0) and an end at (4,0,0) move it by (3,0,0). The caller owns the
// result.
template <class T>
NurbsSegment<T>* PatchEdg<T>::CloneAlongRail(const PatchEdg& section, const PatchEdg& rail, bool alignUp) {
  const int n = rail.Cuts().count;
  if (n == 0) return nullptr;
  const SegCut<T>& last = *rail.Cuts().items[n - 1];
  Vec3<T> r0, t0, r1, t1, ref(0, 0, 0);
  rail.S().CalcPnt(r0, last.t);
  rail.S().CalcTan(t0, last.t);
  rail.S().CalcPnt(r1, rail.S().EndT());
  rail.S().CalcTan(t1, rail.S().EndT());
  if (t1.Length() > 0) t1 = t1 / t1.Length();
  // Takes the section's own tangent at the shared crossing as the reference direction; it stays
  // zero if the section doesn't have that cut.
  for (int k = 0; k < section.Cuts().count; ++k)
    if (SameCrossing(*section.Cuts().items[k], last)) section.S().CalcTan(ref, section.Cuts().items[k]->t);
  CSys<T> a, b;
  a.AllocK(r0, t0, ref);
  b = a;
  b.O = r1;
  if (alignUp) b.AlignK_upJ(t1, T(0.001));
  SObject<BaseSegment<T>> local;
  local.object = section.S().CloneWorldToCs(a);
  if (!local.object) return nullptr;
  SObject<BaseSegment<T>> moved;
  moved.object = local.object->CloneCsToWorld(b);
  return moved.object ? NurbsSegment<T>::CloneNSeg(*moved.object) : nullptr;
}

template <class T>
NurbsSegment<T>* PatchEdg<T>::CloneAlong2Rail(const PatchEdg& edge, const BaseSegment<T>& rail, const Vec2<T>& range,
                                              const Vec3<T>& from, const Vec3<T>& to) {
  Vec3<T> r0, t0, r1, t1;
  rail.CalcPnt(r0, range.x);
  rail.CalcTan(t0, range.x);
  rail.CalcPnt(r1, range.y);
  rail.CalcTan(t1, range.y);
  if (t0.Length() > 0) t0 = t0 / t0.Length();
  if (t1.Length() > 0) t1 = t1 / t1.Length();
  CSys<T> a, b;
  a.AllocOrigin_IPntNorm_Kup(r0, from, t0);
  b.AllocOrigin_IPntNorm_Kup(r1, to, t1);
  const T d0 = (from - r0).Length();
  if (d0 > 0) b.I = b.I * ((to - r1).Length() / d0);
  SObject<BaseSegment<T>> local;
  local.object = edge.S().CloneWorldToCs(a);
  if (!local.object) return nullptr;
  SObject<BaseSegment<T>> moved;
  moved.object = local.object->CloneCsToWorld(b);
  return moved.object ? NurbsSegment<T>::CloneNSeg(*moved.object) : nullptr;
}

// Interpolates a new section through the rails' end points, using the parameters at which the
// given section crosses them. An overhang beyond the outer rails adds a point at that side: three
// rails and a section overhanging on both sides give five points and five parameters.
template <class T>
NurbsSegment<T>* PatchEdg<T>::CloneAlongNRail(const PatchEdg& section, const Container<PatchEdg>& rails) {
  if (rails.count == 0) return nullptr;
  VectorArray<Vec3<T>, T> pts;
  DynamicArray<T> uk, cutT;
  section.cuts.object->CalcUk(cutT);
  const int n = section.Cuts().count;
  Vec3<T> first, lastEnd;
  rails.items[0]->S().CalcPnt(first, rails.items[0]->S().EndT());
  rails.items[rails.count - 1]->S().CalcPnt(lastEnd, rails.items[rails.count - 1]->S().EndT());
  if (n == 0 || !section.IsStartCut(0)) {
    const Vec3<T> firstCut = n > 0 ? section.Cuts().items[0]->Pnt() : section.S().StartCP();
    // The overhang keeps its length and direction, measured from the first cut and applied at the
    // first rail's end.
    pts.Add(first + (section.S().StartCP() - firstCut), 8);
    uk.Add(section.S().StartT(), 8);
  }
  for (int j = 0; j < rails.count; ++j) {
    Vec3<T> p;
    rails.items[j]->S().CalcPnt(p, rails.items[j]->S().EndT());
    pts.Add(p, 8);
  }
  for (int k = 0; k < cutT.count; ++k) uk.Add(cutT.items[k], 8);
  if (n == 0 || !section.IsEndCut(n - 1)) {
    const Vec3<T> lastCut = n > 0 ? section.Cuts().items[n - 1]->Pnt() : section.S().EndCP();
    pts.Add(lastEnd + (section.S().EndCP() - lastCut), 8);
    uk.Add(section.S().EndT(), 8);
  }
  // Points and parameters must pair up; a section crossed a different number of times than
  // there are rails gives no curve.
  if (uk.count != pts.count) return nullptr;
  auto* out = new NurbsSegment<T>();
  out->AllocInterp(pts, &uk, 3, false);
  return out;
}

template <class T>
void PatchEdg<T>::Draw(BaseViewport<T>& vp) const {
  for (int k = 0; k < Cuts().count; ++k)
    if (Cuts().items[k]->IsPnt()) vp.DRAW_PNT(Cuts().items[k]->Pnt(), 2, 1);
}

template class PatchEdg<double>;

// ---- PatchZone ----

PatchZone::PatchZone(EditTool& t, const GeomPick<double>& pick) : Zone(t) { AddPick(pick); }

PatchZone::~PatchZone() {
  // The edges go first and the crossings their cuts are linked to go last.
  extras.Reset();
  V.Reset();
  U.Reset();
  crossings.Reset();
}

unsigned long long PatchZone::BaseCellSKeyStat() { return Zone::SKEY; }
unsigned long long PatchZone::BaseCellSKey() const { return Zone::SKEY; }
unsigned long long PatchZone::CellSKey() const { return SKEY; }
const char* PatchZone::CellName() const { return "PatchZone"; }

// Returns the edge's place counted over U and then V, or -1 when refused. The pick is cloned, and
// the new edge ends up either owned by a list or deleted here.
int PatchZone::AddPick(const GeomPick<double>& pick) {
  if (!IsNurbs()) return -1;
  const Nurbs<double>& n = NurbsC();
  const int item = pick.ItemI();
  if (item < 0 || item >= n.elems.count || !n.elems.items[item]) return -1;
  SObject<BaseSegment<double>> picked;
  picked.object = n.elems.items[item]->CalcEdgSeg(pick);
  if (!picked.object) return -1;
  picked.object->NormalizeKnot();
  NurbsSegment<double>* copy = NurbsSegment<double>::CloneNSeg(*picked.object);
  if (!copy) return -1;
  auto* e = new Edg(pick.Clone(), copy);
  // Turned before there are any cuts, so the crossings below are made in the final direction
  // unless a test asks for a reversal.
  e->AlignToPick();
  // Must run before the tests, which read the cuts this leaves on the new edge and on the held
  // ones.
  for (int j = 0; j < U.count; ++j)
    e->cuts.object->IntersectSeg(crossings, *U.items[j]->cuts.object, false, kNoPlane, kPatchCutTol);
  for (int j = 0; j < V.count; ++j)
    e->cuts.object->IntersectSeg(crossings, *V.items[j]->cuts.object, false, kNoPlane, kPatchCutTol);
  // Sections are accepted this way only while there are no rails. The first pick has met no other
  // edge, so it starts U.
  if (V.count == 0 && e->IsLoftEdgU(U)) {
    U.AddOwned(e, 8);
    // A start point shared by two sections is not a rail. Left in the list it would take index 0
    // and shift the numbers by which rails are placed.
    for (int j = 0; j < U.count; ++j) U.items[j]->cuts.object->cuts.Reset();
    DropUnsharedCuts();
    return U.count - 1;
  }
  bool reverse = false;
  // Tried before the section test, so an edge that would fit both lists becomes a rail.
  const int r = e->IsPatchEdgV(reverse, U, V);
  if (r >= 0 && r <= V.count) {
    if (reverse) e->ReverseEdg();
    InsertEdgAt(V, e, r);
    return U.count + r;
  }
  const int c = e->IsPatchEdgU(reverse, U, V);
  if (c >= 0 && c <= U.count) {
    if (reverse) e->ReverseEdg();
    InsertEdgAt(U, e, c);
    return c;
  }
  // The refused edge has left cuts on the held ones. They must go too, or later picks would get
  // wrong cut indexes.
  delete e;
  DropUnsharedCuts();
  return -1;
}

void PatchZone::DropUnsharedCuts() {
  for (int j = 0; j < U.count; ++j) U.items[j]->cuts.object->RemoveNotSharedCuts();
  for (int j = 0; j < V.count; ++j) V.items[j]->cuts.object->RemoveNotSharedCuts();
  // Runs backwards, so a deletion doesn't disturb the lower indexes still to be visited.
  for (int i = crossings.count - 1; i >= 0; --i) {
    const Index* x = crossings.items[i];
    if (!x || !x->thisSM.block || x->thisSM.block->count <= 1) crossings.DeleteFast(i);
  }
}

int PatchZone::RemPick(const GeomPick<double>& pick) {
  // The made-up curves were derived from the old set of edges, so they go before anything else.
  extras.Reset();
  if (!IsNurbs()) return -1;
  const Nurbs<double>& n = NurbsC();
  for (int j = 0; j < V.count; ++j)
    if (n.IsSharedEdg(*V.items[j]->pick.object, pick)) {
      delete V.items[j];
      for (int k = j + 1; k < V.count; ++k) V.items[k - 1] = V.items[k];
      --V.count;
      // The deleted rail's cuts remain on the sections until this call; without it cut k would no
      // longer match rail k.
      DropUnsharedCuts();
      return U.count + V.count;
    }
  for (int j = 0; j < U.count; ++j)
    if (n.IsSharedEdg(*U.items[j]->pick.object, pick)) {
      // The rails are ordered and directed by the first section, so removing it empties the whole
      // zone. Another section goes alone.
      if (j == 0) {
        U.Reset();
        V.Reset();
      } else {
        delete U.items[j];
        for (int k = j + 1; k < U.count; ++k) U.items[k - 1] = U.items[k];
        --U.count;
      }
      DropUnsharedCuts();
      return U.count;
    }
  return -1;
}

// Gives 0 for an edge already held in either list, and 2 for any other pick or without NURBS data.
int PatchZone::CalcPickUsed(const GeomPick<double>& pick) const {
  if (!IsNurbs()) return 2;
  const Nurbs<double>& n = NurbsC();
  for (const Container<Edg>* list : {&U, &V})
    for (int j = 0; j < list->count; ++j)
      if (n.IsSharedEdg(*list->items[j]->pick.object, pick)) return 0;
  return 2;
}

bool PatchZone::ExportPicks(Container<GeomPick<double>>& out) const {
  // Sections come before rails; the picks are clones, so the receiver owns them.
  for (const Container<Edg>* list : {&U, &V})
    for (int j = 0; j < list->count; ++j) out.AddOwned(list->items[j]->pick.object->Clone(), 8);
  return true;
}

bool PatchZone::ExportCP(VectorArray<Vec3<double>, double>&) const { return false; }

void PatchZone::CalcLoftSeg(Container<NurbsSegment<double>>& sections) const {
  for (int j = 0; j < U.count; ++j)
    if (NurbsSegment<double>* c = DetachedCopy(U.items[j]->S())) sections.AddOwned(c, 8);
  // Knots are matched on the copies, in pick order, and the zone's own edges stay as picked.
  UnifyInto(sections);
}

void PatchZone::CalcPatchSeg(Container<NurbsSegment<double>>& sections, Container<NurbsSegment<double>>& rails,
                             DynamicGrid<Vec3<double>>& grid) {
  extras.Reset();
  if (U.count == 0) return;
  for (int j = 0; j < U.count; ++j)
    if (NurbsSegment<double>* c = DetachedCopy(U.items[j]->S())) sections.AddOwned(c, 8);
  const Edg& last = *U.items[U.count - 1];
  const Edg& u0 = *U.items[0];
  // The result list takes the segment itself and extras gets a clone, so Draw still has the curve
  // when the caller has disposed of its lists. A null segment is skipped.
  const auto keep = [this](Container<NurbsSegment<double>>& into, NurbsSegment<double>* s) {
    if (!s) return;
    s->ClearPnt();
    into.AddOwned(s, 8);
    extras.AddOwned(NurbsSegment<double>::CloneNSeg(*s), 8);
  };
  // A closing section is needed when there is only one section or when a rail doesn't end on the
  // last. One rail shifts a copy, two fit it between them, and three or more interpolate it.
  if (V.count > 0 && (U.count == 1 || !Edg::IsPatchEndSeg(V, last))) {
    NurbsSegment<double>* end = nullptr;
    if (V.count == 1) {
      end = Edg::CloneAlongRail(last, *V.items[0], false);
    } else if (V.count == 2) {
      const Edg& v0 = *V.items[0];
      const Edg& v1 = *V.items[1];
      if (v0.Cuts().count > 0 && v1.Cuts().count > 0) {
        // Covers the stretch of the first rail from its last crossing to its end.
        const Vec2<double> range(v0.Cuts().items[v0.Cuts().count - 1]->t, v0.S().EndT());
        end = Edg::CloneAlong2Rail(last, v0.S(), range, v1.Cuts().items[v1.Cuts().count - 1]->Pnt(), v1.S().EndCP());
      }
    } else {
      end = Edg::CloneAlongNRail(last, V);
    }
    keep(sections, end);
  }
  int startRow = 0;
  const int m = u0.Cuts().count;
  // No rail runs through the start of section 0, so that border is made up. The section count
  // already includes a closing section added above.
  if (sections.count > 0 && V.count > 0 && !(m > 0 && u0.IsStartCut(0))) {
    NurbsSegment<double>* start = nullptr;
    // Three or more sections give enough start points to interpolate; with fewer, the first rail
    // is copied along section 0 from its first cut back to its start.
    if (sections.count >= 3) {
      VectorArray<Vec3<double>, double> pts;
      for (int j = 0; j < sections.count; ++j) pts.Add(sections.items[j]->StartCP(), 8);
      start = new NurbsSegment<double>();
      start->AllocInterp(pts, nullptr, 3, false);
    } else if (m > 0) {
      Vec3<double> a;
      V.items[0]->S().CalcPnt(a, V.items[0]->S().EndT());
      Vec3<double> b;
      const NurbsSegment<double>& s = *sections.items[sections.count - 1];
      s.CalcPnt(b, s.StartT());
      start = Edg::CloneAlong2Rail(*V.items[0], u0.S(), Vec2<double>(u0.Cuts().items[0]->t, u0.S().StartT()), a, b);
    }
    if (start) {
      keep(rails, start);
      // The made-up rail becomes row 0, so cut k of a section now belongs to row k + 1.
      startRow = 1;
    }
  }
  for (int j = 0; j < V.count; ++j)
    if (NurbsSegment<double>* c = DetachedCopy(V.items[j]->S())) rails.AddOwned(c, 8);
  // The same for the far border, using the end points, or the last rail and the last cut.
  if (sections.count > 0 && V.count > 0 && !(m > 0 && u0.IsEndCut(m - 1))) {
    NurbsSegment<double>* endRail = nullptr;
    if (sections.count >= 3) {
      VectorArray<Vec3<double>, double> pts;
      for (int j = 0; j < sections.count; ++j) pts.Add(sections.items[j]->EndCP(), 8);
      endRail = new NurbsSegment<double>();
      endRail->AllocInterp(pts, nullptr, 3, false);
    } else if (m > 0) {
      const Edg& vl = *V.items[V.count - 1];
      Vec3<double> a;
      vl.S().CalcPnt(a, vl.S().EndT());
      Vec3<double> b;
      const NurbsSegment<double>& s = *sections.items[sections.count - 1];
      s.CalcPnt(b, s.EndT());
      endRail = Edg::CloneAlong2Rail(vl, u0.S(), Vec2<double>(u0.Cuts().items[m - 1]->t, u0.S().EndT()), a, b);
    }
    keep(rails, endRail);
  }
  UnifyInto(sections);
  UnifyInto(rails);
  // Rows are rails and columns are sections. Two sections crossed by one rail in the middle give 3
  // rows and 2 columns, and cut 0 of each goes to row 1.
  const int rows = rails.count, cols = sections.count;
  if (!grid.Alloc(rows, cols)) return;
  if (rows == 0 || cols == 0) return;
  // Only picked sections have cuts; a made-up closing section is the last column, which the rails'
  // ends fill below.
  for (int i = 0; i < U.count && i < cols; ++i) {
    const Container<SegCut<double>>& cs = U.items[i]->Cuts();
    for (int k = 0; k < cs.count; ++k)
      if (k + startRow < rows && cs.items[k]->IsPnt()) grid[k + startRow][i] = cs.items[k]->Pnt();
  }
  for (int j = 0; j < cols; ++j) {
    grid[0][j] = sections.items[j]->StartCP();
    grid[rows - 1][j] = sections.items[j]->EndCP();
  }
  // Runs after the section ends, so in the four corners the rail's value is the one that stays.
  for (int k = 0; k < rows; ++k) {
    grid[k][0] = rails.items[k]->StartCP();
    grid[k][cols - 1] = rails.items[k]->EndCP();
  }
}

void PatchZone::Draw(Viewport& vp, f_DrawZoneFlag flags, int) const {
  for (const Container<Edg>* list : {&U, &V})
    for (int j = 0; j < list->count; ++j) list->items[j]->S().Draw(vp, nullptr, 1);
  // Thirty pixels in world units, so the arrows keep their screen length when the view is zoomed.
  const double len = 30 * vp.PixSize();
  const char* const names[2] = {"U%d", "V%d"};
  const Container<Edg>* lists[2] = {&U, &V};
  for (int l = 0; l < 2; ++l)
    for (int j = 0; j < lists[l]->count; ++j) {
      const Edg& e = *lists[l]->items[j];
      e.Draw(vp);
      if (flags & 1) {
        // Enough for a letter, the longest int with its sign (11 characters) and the final zero:
        // 13 of 16.
        char text[16];
        std::snprintf(text, sizeof text, names[l], j);
        Vec3<double> p;
        e.S().CalcPnt(p, e.S().MidT());
        vp.DRAW_TEXT(p, text, 1);
      }
      if (flags & 2) {
        BRay<double> ray;
        e.S().CalcPnt(ray.origin, e.S().StartT());
        e.S().CalcTan(ray.dir, e.S().StartT());
        const double l2 = ray.dir.Length();
        // A zero tangent is left unscaled to avoid a division by zero.
        ray.dir = l2 > 0 ? ray.dir * (len / l2) : ray.dir;
        vp.DRAW_ARROW3D_SCR(ray, 10, 8, 1);
      }
    }
  // The made-up borders are drawn last, with a different final argument from the picked edges and
  // without labels or arrows.
  for (int j = 0; j < extras.count; ++j)
    if (extras.items[j]) extras.items[j]->Draw(vp, nullptr, 0);
}
