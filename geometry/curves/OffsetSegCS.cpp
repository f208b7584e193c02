// Offsetting single segments: lines and circular arcs exactly, other curves by pieces fitted to
// sampled offset points over the intervals where the offset does not fold.

#include <cmath>

#include "foundation/containers/RawArray.h"
#include "geometry/curves/OffsetSegCS.h"
#include "geometry/curves/SegTol.h"
#include "math/Angles.h"

namespace {

// More parameters than this per approximation attempt and the fit is not going to succeed (NaN
// samples, or a tolerance below what the fit reaches): the interval is offset at its iso
// parameters instead, as a tolerance of 0 asks.
constexpr int kMaxAproxParams = 1024;


// Yields control point i in the coordinates of cs, or as stored in the segment when cs is null.
template <class T>
Vec3<T> CpCS(const BaseSegment<T>& s, int i, const CSys<T>* cs) {
  Vec3<T> p;
  s.CalcCP(p, i);
  if (!cs) return p;
  Vec3<T> q;
  cs->CalcPntWorldToCs(q, p);
  return q;
}

// Takes only the origin of the ray that CalcPerpOffsetCS fills in; the ray's direction is dropped.
template <class T>
Vec3<T> OffsetPntCS(const BaseSegment<T>& s, T t, const NOffsetParam<T>& p, const CSys<T>* cs) {
  BRay<T> r;
  s.CalcPerpOffsetCS(r, t, p.dist, p.orient, cs);
  return r.origin;
}

// Only pieces that hold control points join a chain.
template <class T>
void AddPiece(Container<OffsetSegCS<T>>& pieces, OffsetSegCS<T>* piece, int growBy) {
  // The pointer is taken over in either case, so a caller must not touch the piece afterwards: an
  // empty one is already deleted here.
  if (piece->Count() <= 0) {
    delete piece;
    return;
  }
  pieces.AddOwned(piece, growBy > 0 ? growBy : 1);
}

}  // namespace

// Makes the piece an unoffset copy of its base segment, moved into cs if one is given. The
// kOSegBase kind lets IsSameOffsetSide match it with a neighbour on either side.
template <class T>
void OffsetSegCS<T>::AllocBaseSegCS(const CSys<T>* cs) {
  this->Copy(*baseSeg, false);
  if (cs) this->TransfWorldToCs(*cs);
  kind = kOSegBase;
  // Emptied first so that the list ends up holding exactly the start and end parameters.
  isoT.count = 0;
  isoT.Add(baseSeg->StartT(), 2);
  isoT.Add(baseSeg->EndT(), 2);
}

// Both points must already be offset and in the coordinates of cs, as nothing is transformed here.
// The parameters are appended to isoT, so the piece should be freshly made.
template <class T>
void OffsetSegCS<T>::AllocOffsetSegLineCS(const Vec3<T>& a, const Vec3<T>& b) {
  kind = kOSegOffset;
  isoT.Add(baseSeg->StartT(), 2);
  isoT.Add(baseSeg->EndT(), 2);
  this->AllocLine(a, b);
  this->RefreshBox();
}

// Builds a rational curve of degree 2 from points that are already offset, with one weight per
// point.
template <class T>
void OffsetSegCS<T>::AllocOffsetSegArcCS(const VectorArray<Vec3<T>, T>& pnts, const DynamicArray<T>& weights) {
  kind = kOSegOffset;
  isoT.Add(baseSeg->StartT(), 2);
  isoT.Add(baseSeg->EndT(), 2);
  this->AllocSeg(pnts, &weights, 2, false);
}

// Offsets the base segment over the interval without fitting to samples. No interval object means
// the whole segment. On the paths that find nothing to offset the piece is left without a curve,
// and AddPiece then discards it.
template <class T>
void OffsetSegCS<T>::AllocOffsetSegIsoCS(DynamicArray<T>& scratch, const SObject<DynamicArray<T>>& interval,
                                         const CSys<T>* cs, T tol) {
  kind = kOSegOffset;
  if (!interval.object) {
    this->AllocOffsetIsoSegCS(scratch, param.dist, param.orient, *baseSeg, cs);
    return;
  }
  const DynamicArray<T>& iv = *interval.object;
  isoT.AddArray(iv);
  if (iv.count < 2) return;
  // The whole segment is offset as it is: where its ends meet (one clamped segment round a loop)
  // the cuts at both ends would fold into one and leave nothing.
  if (iv.items[0] <= baseSeg->StartT() && iv.items[iv.count - 1] >= baseSeg->EndT()) {
    this->AllocOffsetIsoSegCS(scratch, param.dist, param.orient, *baseSeg, cs);
    return;
  }
  // Only the first and last parameters of the interval cut the segment; those between are merely
  // recorded in isoT.
  CutSegment<T> cuts(*baseSeg);
  cuts.AddCutThresh(iv.items[0], tol);
  cuts.AddCutThresh(iv.items[iv.count - 1], tol);
  // Ends within tol of each other fold into one cut: there is no part to offset.
  if (cuts.cuts.count < 2) return;
  const Vec3<T>& c0 = cuts.cuts.items[0]->Pnt();
  const Vec3<T>& c1 = cuts.cuts.items[cuts.cuts.count - 1]->Pnt();
  Container<BaseSegment<T>> parts;
  baseSeg->Divide(parts, cuts.cuts, e_SegDivExact);
  for (int j = 0; j < parts.count; ++j) {
    const BaseSegment<T>* part = parts.items[j];
    if (!part || part->Count() == 0) continue;
    // Divide also returns the parts outside the interval, so the wanted one is found by its ends.
    // With cuts at 0.2 and 0.6, it is the part that starts at the point of 0.2 and ends at that of
    // 0.6. Testing start against c0 and end against c1 keeps the direction, which tells apart two
    // parts sharing both cut points.
    if (segtol::IsNearStrict(part->StartCP(), c0, tol) && segtol::IsNearStrict(part->EndCP(), c1, tol)) {
      this->AllocOffsetIsoSegCS(scratch, param.dist, param.orient, *part, cs);
      return;
    }
  }
}

// Fits the piece to sampled offset points. True means the piece is finished, or left empty for an
// empty interval; false means the fit missed param.tol, and refined then holds the parameters for
// another attempt with a new piece.
template <class T>
bool OffsetSegCS<T>::AllocOffsetSegAproxCS(DynamicArray<T>& refined, const DynamicArray<T>& interval,
                                           const CSys<T>* cs) {
  kind = kOSegOffset;
  isoT.AddArray(interval);
  const int n = interval.count;
  if (n == 0) return true;
  // Each parameter gives one sample and each span between neighbours two more: 3 parameters give 3
  // + 2 * 2 = 7.
  const int ns = 3 * n - 2;
  VectorArray<Vec3<T>, T> samples;
  const T* t = interval.items;
  samples.Add(OffsetPntCS(*baseSeg, t[0], param, cs), ns);
  for (int i = 1; i < n; ++i) {
    const T d = t[i] - t[i - 1];
    // The inner samples sit at about a third and two thirds of the span; for 0 to 0.5 they are at
    // 0.165 and 0.33.
    samples.Add(OffsetPntCS(*baseSeg, T(t[i - 1] + T(0.33) * d), param, cs), ns);
    samples.Add(OffsetPntCS(*baseSeg, T(t[i - 1] + T(0.66) * d), param, cs), ns);
    samples.Add(OffsetPntCS(*baseSeg, t[i], param, cs), ns);
  }
  DynamicArray<T> knots;
  this->AllocAprox(knots, samples, baseSeg->Degree(), n);
  if (!IsOffsetThresholdError(samples, knots, param.tol)) return true;
  refined.count = 0;
  AddArrayUniform(refined, interval, n / 2);
  return false;
}

// Projects each inner sample on the fitted curve and reports an error as soon as one is off by
// more than param.tol or cannot be projected. The end samples are not tested, and the two unnamed
// arguments play no part.
template <class T>
bool OffsetSegCS<T>::IsOffsetThresholdError(const VectorArray<Vec3<T>, T>& samples, const DynamicArray<T>&,
                                            T) const {
  if (samples.count < 3) return false;
  SegCut<T> c;
  for (int j = 1; j + 1 < samples.count; ++j) {
    if (!this->IteratePnt(c, samples.items[j], param.tol, T(1e-10))) return true;
    // Written as a negated comparison so that a NaN distance counts as an error too.
    if (!(c.dist <= param.tol)) return true;
  }
  return false;
}

template <class T>
void OffsetSegCS<T>::OffsetLineSegCS(Container<OffsetSegCS>& pieces, const BaseSegment<T>& seg,
                                     const NOffsetParam<T>& p, const CSys<T>* cs, int growBy) {
  const Vec3<T> o0 = OffsetPntCS(seg, seg.StartT(), p, cs), o1 = OffsetPntCS(seg, seg.EndT(), p, cs);
  const Vec3<T> c0 = CpCS(seg, 0, cs), c1 = CpCS(seg, 1, cs);
  const Vec2<T> dc(c1.x - c0.x, c1.y - c0.y), dof(o1.x - o0.x, o1.y - o0.y);
  // Directions are compared in the xy plane only. The line is dropped unless its offset runs
  // within 45 degrees of the original; a NaN angle drops it as well.
  if (!(dc.Angle(dof) < T(kQuarterPi))) return;
  auto* piece = new OffsetSegCS(seg);
  piece->param = p;
  piece->AllocOffsetSegLineCS(o0, o1);
  AddPiece(pieces, piece, growBy);
}

template <class T>
void OffsetSegCS<T>::OffsetArcSegCS(Container<OffsetSegCS>& pieces, const BaseSegment<T>& seg,
                                    const NOffsetParam<T>& p, const CSys<T>* cs, int growBy) {
  const Vec3<T> o0 = OffsetPntCS(seg, seg.StartT(), p, cs), o2 = OffsetPntCS(seg, seg.EndT(), p, cs);
  const Vec3<T> c0 = CpCS(seg, 0, cs), c1 = CpCS(seg, 1, cs), c2 = CpCS(seg, 2, cs);
  // An arc offset past its centre turns its chord round: no piece.
  if (!((c2 - c0).Angle(o2 - o0) < T(kQuarterPi))) return;
  // Ratio of the offset chord to the original one, which is also the ratio of the radii. A quarter
  // arc of radius 10 offset outwards to 12 gives r = 1.2.
  const T r = (o2 - o0).Length() / (c2 - c0).Length();
  Vec3<T> m = o0;
  // The offset arc keeps its tangent directions, so its middle control point lies from o0 along c0
  // to c1, at the original leg length scaled by r: 10 * 1.2 = 12 in that quarter arc.
  m.MoveOnLine(c0, c1, (c1 - c0).Length() * r);
  VectorArray<Vec3<T>, T> pnts;
  pnts.Add(o0, 3);
  pnts.Add(m, 3);
  pnts.Add(o2, 3);
  DynamicArray<T> w;
  w.Add(T(1), 3);
  // The middle weight of a circular arc is the cosine of half its sweep, which equals the angle
  // between chord and first leg: 45 degrees and about 0.707 for a quarter arc.
  w.Add(std::cos((c2 - c0).Angle(c1 - c0)), 3);
  w.Add(T(1), 3);
  auto* piece = new OffsetSegCS(seg);
  piece->param = p;
  piece->AllocOffsetSegArcCS(pnts, w);
  AddPiece(pieces, piece, growBy);
}

// Works through a list of parameter intervals that starts with the full range. An interval that
// fails the validity check is replaced by its valid sub-intervals, and one whose fit is too coarse
// by a refined copy, both added at the end. Here p.tol governs the fit, while tol is for cutting
// at iso parameters.
template <class T>
void OffsetSegCS<T>::OffsetCurSegCS(Container<OffsetSegCS>& pieces, const BaseSegment<T>& seg,
                                    const NOffsetParam<T>& p, const CSys<T>* cs, T tol, int growBy) {
  Container<DynamicArray<T>> work;
  auto* whole = new DynamicArray<T>();
  seg.IterateIsoT(*whole, 1, false);
  work.AddOwned(whole, 4);
  DynamicArray<bool> flags;
  DynamicArray<T> scratch;
  // The list grows while it is walked; its items stay where they are.
  for (int e = 0; e < work.count; ++e) {
    const DynamicArray<T>& entry = *work.items[e];
    // The check and the split share flags, so the split must directly follow the check on the same
    // entry.
    if (!seg.IsOffsetSubSegValid(flags, entry, p.dist, p.orient, cs)) {
      seg.CalculateValidOffsetSubIntervals(work, entry, flags, p.dist, p.orient, cs);
      continue;
    }
    auto* piece = new OffsetSegCS(seg);
    piece->param = p;
    SObject<DynamicArray<T>> interval;
    if (p.tol != T(0)) {
      auto* refined = new DynamicArray<T>();
      if (piece->AllocOffsetSegAproxCS(*refined, entry, cs)) {
        delete refined;
        AddPiece(pieces, piece, growBy);
        continue;
      }
      // A failed fit has already filled this piece, so the next attempt starts from a new one.
      delete piece;
      if (refined->count <= kMaxAproxParams) {
        work.AddOwned(refined, 4);
        continue;
      }
      delete refined;
      piece = new OffsetSegCS(seg);
      piece->param = p;
      // Copied because entry still belongs to the work list.
      interval.object = new DynamicArray<T>(entry);
    } else if (!(seg.closed && work.count == 1)) {
      // The interval stays unset only for a closed segment whose full range passed undivided; it
      // is then offset whole, without cuts.
      interval.object = new DynamicArray<T>(entry);
    }
    piece->AllocOffsetSegIsoCS(scratch, interval, cs, tol);
    AddPiece(pieces, piece, growBy);
  }
}

// Handles each segment by kind and appends its pieces. If one is given it applies to all segments
// and params is ignored; otherwise params is matched by index, so a null segment still uses up its
// place.
template <class T>
void OffsetSegCS<T>::OffsetChain(Container<OffsetSegCS>& pieces, const Container<BaseSegment<T>>& segs,
                                 const Container<NOffsetParam<T>>* params, const NOffsetParam<T>* one,
                                 const CSys<T>* cs, T tol) {
  const int n = segs.count;
  for (int j = 0; j < n; ++j) {
    const BaseSegment<T>* s = segs.items[j];
    if (!s) continue;
    const NOffsetParam<T>* p = one ? one : (params && j < params->count ? params->items[j] : nullptr);
    // A segment with no parameters or a zero distance still joins the chain, as a plain copy.
    if (!p || p->dist == T(0)) {
      auto* piece = new OffsetSegCS(*s);
      if (p) piece->param = *p;
      piece->AllocBaseSegCS(cs);
      AddPiece(pieces, piece, n);
    } else if (s->Count() == 2) {
      OffsetLineSegCS(pieces, *s, *p, cs, n);
    } else if (s->IsArc(p->tol)) {
      OffsetArcSegCS(pieces, *s, *p, cs, n);
    } else {
      OffsetCurSegCS(pieces, *s, *p, cs, tol, n);
    }
  }
}

// Offsets all segments by the same parameters and appends the pieces of the first connected chunk
// to out, in world coordinates. Further chunks are not passed on, and out is unchanged if there
// are none.
template <class T>
void OffsetSegCS<T>::Offset(Container<BaseSegment<T>>& out, const Container<BaseSegment<T>>& segs,
                            const NOffsetParam<T>& param, bool closed, const CSys<T>* cs, T tol) {
  Container<OffsetSegCS> pieces;
  OffsetChain(pieces, segs, nullptr, &param, cs, tol);
  Container<Container<OffsetSegCS>> chunks;
  ConnectOSeg(chunks, pieces, closed, cs, tol);
  if (chunks.count == 0) return;
  Container<OffsetSegCS>& first = *chunks.items[0];
  for (int j = 0; j < first.count; ++j) {
    OffsetSegCS* p = first.items[j];
    // The slot is cleared because out takes the piece over; otherwise both containers would own
    // it.
    first.items[j] = nullptr;
    if (cs) p->TransfCsToWorld(*cs);
    if (p->baseSeg->segId >= 0) p->segId = p->baseSeg->segId;
    out.AddOwned(p, first.count);
  }
}

// Unlike Offset, takes parameters per segment, hands back all chunks and leaves them in the
// coordinates of cs.
template <class T>
void OffsetSegCS<T>::OffsetNSegToOSegCS(Container<Container<OffsetSegCS>>& chunks,
                                        const Container<BaseSegment<T>>& segs,
                                        const Container<NOffsetParam<T>>& params, bool closed, const CSys<T>* cs,
                                        T tol) {
  Container<OffsetSegCS> pieces;
  OffsetChain(pieces, segs, &params, nullptr, cs, tol);
  ConnectOSeg(chunks, pieces, closed, cs, tol);
}

// Folds the sign of the distance into the side: a distance of -2 with orient 1 gives 0, the same
// as 2 with orient 0. The result is -1 where there is no side.
template <class T>
e_Orient OffsetSegCS<T>::CalcEffSide() const {
  const T d = param.dist;
  if (d == T(0) || std::isnan(d) || param.orient == -1) return -1;
  if (d > T(0)) return param.orient;
  return param.orient == 1 ? 0 : (param.orient == 0 ? 1 : -1);
}

template <class T>
bool OffsetSegCS<T>::IsSameOffsetSide(const OffsetSegCS& other) const {
  if (kind == kOSegBase || other.kind == kOSegBase) return true;
  return CalcEffSide() == other.CalcEffSide();
}

// Combines two sides: the common one if they agree, the known one if the other is -1, and -1 if
// they are opposite. So 0 and -1 give 0, but 0 and 1 give -1.
template <class T>
int OffsetSegCS<T>::CheckLeftRightOffsetOrient(const OffsetSegCS& a, const OffsetSegCS& b) {
  const int sa = a.CalcEffSide(), sb = b.CalcEffSide();
  if (sa == sb || sa == -1) return sb;
  if (sb == -1) return sa;
  return -1;
}

// The chunk must hold at least one piece. With a single piece, its own start and end are compared.
template <class T>
bool OffsetSegCS<T>::IsClosedChunk(Container<OffsetSegCS>& chunk, T tol) {
  const OffsetSegCS& a = *chunk.items[0];
  const OffsetSegCS& b = *chunk.items[chunk.count - 1];
  Vec3<T> p, q;
  a.CalcPnt(p, a.StartT());
  b.CalcPnt(q, b.EndT());
  return segtol::IsNearIncl(p, q, tol);
}

// The member bodies are visible only in this source file, so use with another scalar type needs
// its own instantiation here.
template class OffsetSegCS<double>;
