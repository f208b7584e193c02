/*
 * Breaks picked curve segments at their crossings. AllocIntersect copies surfaces, wraps each
 * touched curve in a CutCurve, collects cuts from pairs of picked segments, then divides the
 * curves into pieces that become result elements. The picks are carried over to the new segments
 * in outEtps, so a following edit can go on with them. cutCurs stays alive after the run because
 * Draw reads the cuts from it.
 */
#include "nurbs/edits/IntersectNurbs.h"

#include "geometry/curves/PRef.h"
#include "geometry/pick/BaseViewport.h"
#include "nurbs/edits/EditFnc.h"

template <class T>
IntersectNurbs<T>::IntersectNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, T tol)
    : EtpNurbs<T>(source, edges) {
  this->tol = tol;
  AllocIntersect();
}

// The cuts refer to the cut segments: they go first.
template <class T>
IntersectNurbs<T>::~IntersectNurbs() {
  cuts.Reset();
  cutCurs.Reset();
}

template <class T>
const char* IntersectNurbs<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "INURBD" : "INURBF";
}

template <class T>
Cell* IntersectNurbs<T>::Create() {
  return new IntersectNurbs<T>();
}

template <class T>
void IntersectNurbs<T>::Alloc() {
  AllocPntTopoIfMissingFnc(this->src);
  EtpNurbs<T>::Alloc();
  AllocIntersect();
}

template <class T>
void IntersectNurbs<T>::AllocIntersect() {
  ResetResultFnc<T>(*this);
  this->outEtps.Reset();
  cuts.Reset();
  cutCurs.Reset();
  const Nurbs<T>* s = this->src;
  if (!s) return;
  const T tol = this->tol;
  const int e = this->etps.count;
  // Guards against a state list and an element list of different lengths; elements past the
  // shorter one are not processed.
  const int slots = this->elemEtpI.count < s->elems.count ? this->elemEtpI.count : s->elems.count;
  if (!cutCurs.ReAllocMem(slots)) return;
  // Null entries keep cutCurs indexed by source element. Surfaces and elements without edge states
  // stay null, and the loops below skip them.
  for (int j = 0; j < slots; ++j) cutCurs.AddOwned(static_cast<CutCurve<T>*>(nullptr), slots);

  for (int j = 0; j < slots; ++j) {
    const Element<T>* el = s->elems.items[j];
    if (!el || !this->elemEtpI.items[j]) continue;
    if (el->Type() >= kElemTriangle) {
      Element<T>* c = el->CloneDirtyPnt(this->pnts);
      c->elemId = j;
      const int idx = AddElemFnc<T>(*this, c, e);
      this->AddElemOutEtp(idx, j, e);
    } else {
      cutCurs.items[j] = new CutCurve<T>(static_cast<const BaseCurve<T>&>(*el));
    }
  }

  // The picked segments of a curve with their segment indices.
  auto pickedSeg = [&](int elem, int k) {
    // Gives -1 unless the entry is marked picked, refers to an existing pick, and that pick names
    // a segment this curve has.
    const EtpI& st = this->elemEtpI.items[elem]->items[k];
    if (st.state != 1 || st.etpI < 0 || st.etpI >= e) return -1;
    const int seg = this->etps.items[st.etpI].edg;
    return seg >= 0 && seg < cutCurs.items[elem]->cutSegs.count ? seg : -1;
  };
  for (int a = 0; a < slots; ++a) {
    CutCurve<T>* A = cutCurs.items[a];
    if (!A) continue;
    const BBox<T>& boxA = s->elems.items[a]->box;
    const DynamicArray<EtpI>& sa = *this->elemEtpI.items[a];
    // Starting at 0 pairs a curve with itself too, which is how self-crossings are found. Two
    // different curves meet in both orders, once as (a, b) and once as (b, a).
    for (int b = 0; b < slots; ++b) {
      CutCurve<T>* B = cutCurs.items[b];
      if (!B) continue;
      const BBox<T>& boxB = s->elems.items[b]->box;
      // Boxes reject pairs cheaply in three steps: curve against curve, segment against curve,
      // segment against segment. Each test allows for tol, so curves that only nearly touch still
      // reach the intersection.
      if (!boxA.IsBoxOverlap(boxB, tol)) continue;
      const DynamicArray<EtpI>& sb = *this->elemEtpI.items[b];
      for (int x = 0; x < sa.count; ++x) {
        const int ia = pickedSeg(a, x);
        if (ia < 0) continue;
        CutSegment<T>* SA = A->CutSegDefer(ia);
        if (!SA->seg->box.IsBoxOverlap(boxB, tol)) continue;
        for (int y = 0; y < sb.count; ++y) {
          const int ib = pickedSeg(b, y);
          if (ib < 0) continue;
          CutSegment<T>* SB = B->CutSegDefer(ib);
          if (!SB->seg->box.IsBoxOverlap(SA->seg->box, tol)) continue;
          SA->IntersectSeg(cuts, *SB, A == B, 6, tol);
          // A crossing at a joint can show up on both neighbouring segments, so each side is
          // reduced against its previous and next cut segment.
          SA->ReduceDupliciteStartEndCuts(A->PrevNCutSegP(ia), A->NextNCutSegP(ia));
          SB->ReduceDupliciteStartEndCuts(B->PrevNCutSegP(ib), B->NextNCutSegP(ib));
        }
      }
    }
  }

  Container<BaseCurve<T>> pieces;
  int weld = 0;
  for (int j = 0; j < slots; ++j) {
    CutCurve<T>* cc = cutCurs.items[j];
    if (!cc) continue;
    const DynamicArray<EtpI>& st = *this->elemEtpI.items[j];
    pieces.Reset();
    // The segId of each resulting segment is read below as the index of the source segment it came
    // from.
    cc->Divide(this->pnts, pieces, kCutCurSegId, tol);
    for (int q = 0; q < pieces.count; ++q) {
      BaseCurve<T>* c = pieces.items[q];
      // Taking the piece out of the container keeps the next Reset from deleting it once the
      // result holds it.
      pieces.items[q] = nullptr;
      if (!c) continue;
      c->elemId = j;  // the remapping reads the source element through it
      // The pieces of a cut segment meet at the cut: one new point, or the curve falls apart there.
      Container<BaseSegment<T>>& segs = c->SegM();
      for (int l = 0; l < segs.count; ++l) {
        // For l = 0 the previous segment is the last one: with 4 segments, (0 + 3) % 4 = 3. That
        // joint exists only on a closed source curve.
        if (l == 0 && !cc->curve->closed) continue;
        BaseSegment<T>& prev = *segs.items[(l + segs.count - 1) % segs.count];
        PRef<T>::WeldP(weld, *prev.PM(prev.Count() - 1), *segs.items[l]->PM(0));
      }
      // The count before the piece is added is the index it will get, so the new picks can already
      // name it.
      const int idx = this->elems.count;
      for (int l = 0; l < c->SegCount(); ++l) {
        const int from = c->Seg().items[l]->segId;
        // Every part of a picked segment stays picked: if segment 2 was picked and cut in two,
        // both parts carry segId 2 and both are listed.
        if (from >= 0 && from < st.count && st.items[from].state == 1)
          this->outEtps.Add(EdgTopo{idx, 0, l, -1}, e > 0 ? e : 1);
      }
      AddElemFnc<T>(*this, c, slots);
    }
  }
  RemapResultFnc<T>(*this, *s, nullptr, true);
}

template <class T>
void IntersectNurbs<T>::Draw(BaseViewport<T>& vp) const {
  for (int j = 0; j < cutCurs.count; ++j) {
    const CutCurve<T>* cc = cutCurs.items[j];
    if (!cc) continue;
    for (int k = 0; k < cc->cutSegs.count; ++k) {
      const CutSegment<T>* cs = cc->cutSegs.items[k];
      if (!cs) continue;
      for (int c = 0; c < cs->cuts.count; ++c) {
        const SegCut<T>& cut = *cs->cuts.items[c];
        // The comparison is exact, so a cut merely close to an end is still drawn.
        if (cut.t == cs->seg->StartT() || cut.t == cs->seg->EndT()) continue;
        Vec3<T> p;
        if (cut.IsPnt())
          p = cut.Pnt();
        else
          cs->seg->CalcPnt(p, cut.t);
        vp.DRAW_CROSS(p, 6, 1);
      }
    }
  }
}

template class IntersectNurbs<double>;
template class IntersectNurbs<float>;
