/*
 * Collects the cuts that both sides make on one mesh edge and turns them into chunks that either
 * side can export in its own direction. Cuts are stored as a fraction from 0 to 1 along the edge,
 * so each corner's own parameter is converted on the way in and back on the way out. AddUniCutT
 * has to run for both sides before SplitToChunkAndRemapPnts, which sorts the cuts and builds the
 * chunks. The cut index lookups and the chunk exports depend on that sorted order, in which cut j
 * lies between chunks j and j + 1.
 */
#include "mesh/offset/ShaEdg.h"

#include <algorithm>
#include <cmath>

#include "foundation/sorting/SortArray.h"
#include "geometry/Remap.h"
#include "geometry/curves/CutSegment.h"
#include "mesh/offset/SMesh.h"

namespace {

using Seg = BaseSegment<double>;

// Tests a box, not a sphere: with tol 0.1, points 0.09 apart on each axis count as near though
// their distance is about 0.156. The comparison is strict, so a tol of 0 matches nothing.
bool IsNearPerAxis(Vec3<double> const& a, Vec3<double> const& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

}  // namespace

ShaEdg::ShaEdg(SEdg const& owner) : edge(&owner) {
  const SPnt* start = owner.spnt[kEdgStart].Obj();
  const SPnt* end = owner.spnt[kEdgEnd].Obj();
  const Seg* s0 = start ? start->OwnSeg() : nullptr;
  const Seg* s1 = end ? end->OwnSeg() : nullptr;
  // The end corner's segment runs against the edge and is reversed to fit. Working on a clone
  // leaves the corner's own segment as it was.
  if (owner.pol[0] && s0) {
    segment.object = s0->Clone();
  } else if (owner.pol[1] && s1) {
    segment.object = s1->Clone();
    segment.object->Reverse();
  } else if (owner.segment.object) {
    segment.object = owner.segment.object->Clone();
  }
}

Vec3<double> ShaEdg::CalcCutPnt(double t) const {
  Vec3<double> p(0, 0, 0);
  const Seg& s = *segment.object;
  s.CalcPnt(p, s.StartT() + t * (s.EndT() - s.StartT()));
  return p;
}

SSlave<UniCut<double>> ShaEdg::AddUniCutT(double t, SrcObj const& source, SPnt const* corner, double tol) {
  SSlave<UniCut<double>> none;
  const Seg* own = corner ? corner->OwnSeg() : nullptr;
  if (!own || !segment.object) return none;
  const double span = own->EndT() - own->StartT();
  if (!(span != 0)) return none;
  double u = (t - own->StartT()) / span;
  // With an own range of 0 to 4, t = 1 gives 0.25 for the start corner and 0.75 for the end
  // corner, whose segment runs the other way.
  if (CheckOrder(corner) == 1) u = 1 - u;
  Vec3<double> p;
  own->CalcPnt(p, t);
  Vec3<double> a, b;
  segment.object->CalcPnt(a, segment.object->StartT());
  segment.object->CalcPnt(b, segment.object->EndT());
  if (IsNearPerAxis(p, a, tol) || IsNearPerAxis(p, b, tol)) return none;
  for (int i = 0; i < cuts.count; ++i) {
    UniCut<double>& c = *cuts.items[i];
    // A cut at a place already taken adds its source to the existing cut and keeps that cut's t,
    // so two sources meeting at one spot share one point.
    if (!IsNearPerAxis(CalcCutPnt(c.t), p, tol)) continue;
    for (int s = 0; s < c.sources.count; ++s)
      if (c.sources.items[s] && c.sources.items[s]->IsEqual(source)) return none;
    c.sources.AddOwned(source.Clone(), 4);
    none = &c;
    return none;
  }
  auto* c = new UniCut<double>(u, source.Clone());
  cuts.AddOwned(c, 16);
  none = c;
  return none;
}

int ShaEdg::CheckOrder(SPnt const* corner) const {
  if (!corner) return -1;
  if (edge->spnt[kEdgStart].Obj() == corner) return 0;
  if (edge->spnt[kEdgEnd].Obj() == corner) return 1;
  return -1;
}

// One matching point is enough to settle the direction: with the start corner at point 5 and the
// end corner at point 9, (5, 9) gives 0 and (9, 5) gives 1. The end corner is consulted only when
// the start corner settles nothing.
int ShaEdg::CheckOrder(int a, int b) const {
  const SPnt* s = edge->spnt[kEdgStart].Obj();
  const int p = s ? s->PntI() : -1;
  if (p != -1) {
    if (a == p) return 0;
    if (b == p) return 1;
  }
  const SPnt* e = edge->spnt[kEdgEnd].Obj();
  const int q = e ? e->PntI() : -1;
  if (q != -1) {
    if (a == q) return 1;
    if (b == q) return 0;
  }
  return -1;
}

// Against the edge the index is mirrored: of 3 cuts, cut 0 becomes 2. An undecided order leaves it
// unchanged.
int ShaEdg::CalcCutIOriented(int i, int a, int b) const { return CheckOrder(a, b) == 1 ? cuts.count - i - 1 : i; }

int ShaEdg::FindOrientedCutI(SrcObj const& source, int a, int b) const {
  for (int i = 0; i < cuts.count; ++i) {
    const UniCut<double>& c = *cuts.items[i];
    for (int s = 0; s < c.sources.count; ++s)
      if (c.sources.items[s] && c.sources.items[s]->IsEqual(source)) return CalcCutIOriented(i, a, b);
  }
  return -1;
}

void ShaEdg::SplitToChunkAndRemapPnts(Remap<double>& remap, double tol) {
  chunks.Reset();
  if (!segment.object) return;
  if (cuts.count > 1) SortCont(cuts.items, 0, cuts.count - 1);
  const Seg& s = *segment.object;
  CutSegment<double> cutter(s);
  for (int i = 0; i < cuts.count; ++i) cutter.AddCutThresh(s.StartT() + cuts.items[i]->t * (s.EndT() - s.StartT()), tol);
  // A cut that the cutter put on an end would only give a chunk of no length.
  for (int i = cutter.cuts.count - 1; i >= 0; --i) {
    double t = cutter.cuts.items[i]->t;
    if (t <= s.StartT() || t >= s.EndT()) {
      delete cutter.cuts.items[i];
      for (int k = i; k + 1 < cutter.cuts.count; ++k) cutter.cuts.items[k] = cutter.cuts.items[k + 1];
      --cutter.cuts.count;
    }
  }
  if (cutter.cuts.count > 0)
    s.Divide(chunks, cutter.cuts, e_SegDivExact);
  else
    chunks.AddOwned(s.Clone(), 1);
  for (int k = 0; k < chunks.count; ++k) {
    Seg& c = *chunks.items[k];
    c.DirtyOldPnt();
    c.RemapPLegacy(remap);
    // Joined before the new points are made, so neighbours share their joint point exactly.
    if (k > 0) {
      const Seg& b = *chunks.items[k - 1];
      c.MergeP(0, *b.PC(b.Count() - 1));
    }
    c.RefreshNewPnt(remap.target);
  }
}

UniCut<double>* ShaEdg::ExportUniCutOrient(int i, SPnt const* corner) const {
  const int side = CheckOrder(corner);
  if (i < 0 || i >= cuts.count || side < 0) return nullptr;
  const Seg* own = corner->OwnSeg();
  if (!own) return nullptr;
  // Inverse of the conversion in AddUniCutT: a cut at 0.25 comes back to an end corner with range
  // 0 to 4 as 3.
  const double u = side == 1 ? 1 - cuts.items[i]->t : cuts.items[i]->t;
  return new UniCut<double>(own->StartT() + u * (own->EndT() - own->StartT()), cuts.items[i]->sources);
}

int ShaEdg::FindCutI(SSlave<UniCut<double>> const& link) const {
  const UniCut<double>* c = link.Obj();
  if (!c) return -1;
  for (int i = 0; i < cuts.count; ++i)
    if (cuts.items[i]->t == c->t) return i;
  return -1;
}

void ShaEdg::ExportRange(Container<Seg>& out, int side, int from, int to) const {
  // Chunk indices past the list are never read: a cut dropped by the split leaves fewer chunks.
  from = std::max(from, 0);
  to = std::min(to, chunks.count - 1);
  // The range is given in edge order for both sides. Reversal is done on clones, since the other
  // side exports the same chunks.
  if (side == 0) {
    for (int k = from; k <= to; ++k)
      if (chunks.items[k]) out.AddOwned(chunks.items[k]->Clone(), chunks.count);
  } else {
    for (int k = to; k >= from; --k) {
      if (!chunks.items[k]) continue;
      Seg* c = chunks.items[k]->Clone();
      c->Reverse();
      out.AddOwned(c, chunks.count);
    }
  }
}

void ShaEdg::ExportAllBaseChunks(Container<Seg>& out, SPnt const* corner) const {
  const int side = CheckOrder(corner);
  if (side >= 0) ExportRange(out, side, 0, chunks.count - 1);
}

void ShaEdg::ExportStartPartBaseChunk(Container<Seg>& out, OffsetSegCS<double> const& oseg, SPnt const* corner) const {
  const int side = CheckOrder(corner);
  const int j = FindCutI(oseg.startLink);
  if (side < 0 || j < 0) return;
  // With 4 chunks and j = 1, side 0 gets chunks 0 and 1, while side 1, which starts at the edge's
  // far end, gets 3 and 2. ExportEndPartBaseChunk takes the complementary range.
  if (side == 0)
    ExportRange(out, 0, 0, j);
  else
    ExportRange(out, 1, j + 1, chunks.count - 1);
}

void ShaEdg::ExportEndPartBaseChunk(Container<Seg>& out, OffsetSegCS<double> const& oseg, SPnt const* corner) const {
  const int side = CheckOrder(corner);
  const int j = FindCutI(oseg.endLink);
  if (side < 0 || j < 0) return;
  if (side == 0)
    ExportRange(out, 0, j + 1, chunks.count - 1);
  else
    ExportRange(out, 1, 0, j);
}

void ShaEdg::ExportMidPartsBaseChunks(Container<Seg>& out, OffsetSegCS<double> const& oseg, SPnt const* corner) const {
  const int side = CheckOrder(corner);
  if (side < 0) return;
  const bool hasA = oseg.startLink.Obj() != nullptr, hasB = oseg.endLink.Obj() != nullptr;
  const int a = FindCutI(oseg.startLink), b = FindCutI(oseg.endLink);
  const int m = chunks.count;
  // With cuts 0 and 2 linked, both sides export chunks 1 and 2, side 1 in reverse. An absent link
  // extends the range to that end of the edge. A linked cut that is not found exports nothing if
  // it is the upper bound in edge order, and otherwise the range starts at chunk 0.
  if (side == 0) {
    const int from = hasA && a >= 0 ? a + 1 : 0;
    if (hasB && b < 0) return;
    ExportRange(out, 0, from, hasB ? b : m - 1);
  } else {
    if (hasA && a < 0) return;
    const int from = hasA ? a : m - 1;
    const int to = hasB && b >= 0 ? b + 1 : 0;
    ExportRange(out, 1, to, from);
  }
}
