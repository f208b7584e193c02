/*
 * Shrinks one mesh surface by its corner offsets and cuts it into a remaining part and strips, in
 * a fixed order of steps. Construction works out the moved boundary, CutSharedEdges posts its
 * crossings on the ShaEdg objects that neighbouring surfaces use too, and Divide reads the
 * collected cuts back from those edges. Cuts of the neighbours must therefore be posted before a
 * surface is divided, or the two sides of an edge would be split differently. RoundCorner then
 * edits the divided pieces, and DrawExclude moves them to the output and empties the flat
 * polygon's lists.
 */
#include "mesh/offset/OPol.h"

#include "geometry/Remap.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "mesh/Polys.h"
#include "mesh/offset/OPolSrcObj.h"
#include "mesh/offset/SMesh.h"

namespace {

using Seg = BaseSegment<double>;
using OSeg = OffsetSegCS<double>;

// The corner of loop 0 at position j, or null.
SPnt* Corner0(SPol& p, int j) { return p.At(IhPntI{0, j}); }

}  // namespace

// ---- OPol ----

OPol::OPol(SPol& owner) : spol(owner) {
  // An edge is reached from more than one corner, so its ShaEdg is made on the first visit only
  // and later polygons find the same one.
  for (int m = 0; m < spol.loops.count; ++m)
    for (int i = 0; i < spol.loops.items[m]->count; ++i) {
      SEdg* e = spol.loops.items[m]->items[i]->edg.Obj();
      if (e && !e->shared.object) e->shared.object = new ShaEdg(*e);
    }
}

// A polygon without a surface also becomes an ONurb; that one finds no NURBS surface, gets no
// cutter, and its cutting and dividing steps return at once.
OPol* OPol::Create(SPol& spol, double tol) {
  if (spol.surf && spol.surf->IsFSurf()) return new OFlat(spol, tol);
  return new ONurb(spol, tol);
}

// Walks from shared edge to shared edge, posting one cut on each, until an edge, corner or surface
// is missing, a face surface is reached or the strip closes on itself. The position travels as a
// fraction of the segment's range: t = 3 on a range 2 to 6 gives 0.25, which becomes 2 on an
// opposite segment running 0 to 8.
SSlave<UniCut<double>> OPol::AddShaEdgUCut(double t, SrcObj const& source, SPnt* corner, double tol) {
  SSlave<UniCut<double>> result;
  const Seg* own = corner ? corner->OwnSeg() : nullptr;
  if (!own || !corner->edg) return result;
  const double span = own->EndT() - own->StartT();
  // A segment with an empty parameter range would divide by zero; its cut is carried on at
  // fraction 0.
  const double u = span != 0 ? (t - own->StartT()) / span : 0;
  SPnt* cur = corner;
  double ct = t;
  // Each step enters a new surface of the strip; a ring of them brings us back to corner.
  for (int guard = 0; guard < 1 << 20; ++guard) {
    SEdg* e = cur->edg.Obj();
    if (!e || !e->shared.object) break;
    SSlave<UniCut<double>> r = e->shared.object->AddUniCutT(ct, source, cur, tol);
    // The caller gets the first link that was made, normally the one on its own edge, not the last
    // one of the walk.
    if (!result && r) result = r;
    // Crosses to the corner at the other end record of the same edge, which belongs to the surface
    // next door.
    SPnt* other = e->spnt[cur->side == 0 ? kEdgEnd : kEdgStart].Obj();
    SPol* op = other ? other->pol.Obj() : nullptr;
    if (!op || !op->surf || op->surf->IsFSurf()) break;
    // In a four-sided loop the opposite side is two positions on: from 1 to 3, from 3 back to 1.
    SPnt* opp = op->At(IhPntI{0, (other->at.vert + 2) % 4});
    const Seg* os = opp ? opp->OwnSeg() : nullptr;
    if (!os || !opp->edg) break;
    ct = os->StartT() + u * (os->EndT() - os->StartT());
    cur = opp;
    if (cur == corner) break;
  }
  return result;
}

void OPol::CopyAttributes(Surf& s) const {
  const Surf& src = *spol.surf;
  s.SetElemSketchMat(src.elem, src.sketch, -1);
  Vec3<double> n;
  // Only face surfaces are turned to the source's normal; pieces of a NURBS surface keep the
  // orientation they were cut with.
  if (src.IsFSurf() && src.CalcNorm(n)) s.AlignSurf(n);
}

// ---- OFlat ----

OFlat::OFlat(SPol& owner, double tol) : OPol(owner) {
  // An empty list in offsegs means that the loop could not be offset, and DivideToFSur writes such
  // a loop back unmoved. That happens without a plane, with a missing segment, or when the offset
  // does not give exactly one chain.
  hasPlane = spol.surf->CalcCSys(plane);
  for (int k = 0; k < spol.loops.count; ++k) {
    auto* mine = new Container<OSeg>();
    // Added before any check can skip the loop, so that offsegs and spol.loops stay in step and
    // one index serves both.
    offsegs.AddOwned(mine, spol.loops.count);
    if (!hasPlane) continue;
    const Container<Seg>& segs = *spol.segs.items[k];
    bool full = segs.count > 0;
    for (int i = 0; i < segs.count; ++i) full = full && segs.items[i];
    // A face allocates every edge; a loop with an empty slot is written back unmoved.
    if (!full) continue;
    Container<NOffsetParam<double>> params;
    for (int i = 0; i < segs.count; ++i) {
      NOffsetParam<double>& p = spol.loops.items[k]->items[i]->GetParamDEFER();
      // The parameters are copied because params owns and deletes its items, while the originals
      // belong to the corners.
      params.AddOwned(new NOffsetParam<double>(p.dist, p.tol, p.orient, 0), segs.count);
    }
    Container<Container<OSeg>> chains;
    OSeg::OffsetNSegToOSegCS(chains, segs, params, true, &plane, tol);
    // A loop that falls apart into several chains, or vanishes, is not followed further; its list
    // stays empty.
    if (chains.count != 1) continue;
    Container<OSeg>& chain = *chains.items[0];
    // A single chain without segments still gets one entry per original segment, so the loop does
    // not pass for one that failed.
    if (chain.count == 0) {
      for (int i = 0; i < segs.count; ++i) {
        OSeg* o = new OSeg(*segs.items[i]);
        o->AllocBaseSegCS(&plane);
        mine->AddOwned(o, segs.count);
      }
    } else {
      for (int i = 0; i < chain.count; ++i) {
        mine->AddOwned(chain.items[i], chain.count);
        // The segment now belongs to mine; clearing the slot keeps chains from deleting it at the
        // end of the pass.
        chain.items[i] = nullptr;
      }
    }
  }
}

// Leads from an offset segment back to its mesh corner: the base segment's segId is used as the
// corner's position in the same loop. A bad index or a segment without a base gives null, which
// the three lookups below turn into -1, null and false.
SPnt* OFlat::OSegSPolSPntMP(int loop, int i) const {
  if (loop < 0 || loop >= offsegs.count) return nullptr;
  const Container<OSeg>& l = *offsegs.items[loop];
  if (i < 0 || i >= l.count || !l.items[i] || !l.items[i]->baseSeg) return nullptr;
  return spol.At(IhPntI{loop, l.items[i]->baseSeg->segId});
}

int OFlat::OSegSPolSPntI(int loop, int i) const {
  SPnt* c = OSegSPolSPntMP(loop, i);
  return c ? c->at.vert : -1;
}

ShaEdg* OFlat::OSegShaEdg(int loop, int i) const {
  SPnt* c = OSegSPolSPntMP(loop, i);
  SEdg* e = c ? c->edg.Obj() : nullptr;
  return e ? e->shared.object : nullptr;
}

bool OFlat::IsOSegShaEdg(int loop, int i) const { return OSegShaEdg(loop, i) != nullptr; }

// Posts a cut wherever a base piece no longer reaches an end of its original segment. A piece
// trimmed from 0 to 10 down to 2 to 10 posts one cut at 2, tagged with the corner of the segment
// before it; a trimmed end is tagged with the segment after it. The comparison is exact, so an
// untouched end has to carry the original parameter bit for bit.
void OFlat::CutSharedEdges(double tol) {
  for (int k = 0; k < offsegs.count; ++k) {
    Container<OSeg>& l = *offsegs.items[k];
    const int n = l.count;
    for (int i = 0; i < n; ++i) {
      OSeg& o = *l.items[i];
      if (o.kind != kOSegBase || !o.baseSeg) continue;
      SPnt* p = OSegSPolSPntMP(k, i);
      if (!p) continue;
      if (o.StartT() != o.baseSeg->StartT()) {
        // Adding n before the modulo lets the first segment find the last one as its predecessor.
        OPolSrcObj src(OSegSPolSPntMP(k, (i + n - 1) % n));
        o.startLink = AddShaEdgUCut(o.StartT(), src, p, tol);
      }
      if (o.EndT() != o.baseSeg->EndT()) {
        OPolSrcObj src(OSegSPolSPntMP(k, (i + 1) % n));
        o.endLink = AddShaEdgUCut(o.EndT(), src, p, tol);
      }
    }
  }
}

void OFlat::AddSeg(NurbsCurve<double>& cur, Seg* seg, OSegType type, int loop, int pos) {
  OPolFSurSegIdData d;
  d.type = type;
  d.loop = loop;
  d.pos = pos;
  // The id is the index the record is about to get, so it must be read before the Add;
  // LocateFSurSegI later uses segId to find the record again.
  seg->segId = segids.count;
  segids.Add(d, 16);
  cur.MoveSegBB(seg, 16);
}

void OFlat::AddChunks(NurbsCurve<double>& cur, Container<Seg>& chunks, int loop, int pos) {
  for (int j = 0; j < chunks.count; ++j) {
    if (chunks.items[j]) AddSeg(cur, chunks.items[j], kOSegBase, loop, pos);
    // The curve has taken the segment over. Clearing the slots and the count leaves the container
    // empty and ready for reuse, as DivideToFSurSide does for both ends of a strip.
    chunks.items[j] = nullptr;
  }
  chunks.count = 0;
}

void OFlat::AddAllChunks(NurbsCurve<double>& cur, SPnt* c, int loop) {
  if (!c) return;
  SEdg* e = c->edg.Obj();
  Container<Seg> chunks;
  if (e && e->shared.object) {
    e->shared.object->ExportAllBaseChunks(chunks, c);
  } else if (const Seg* s = c->OwnSeg()) {
    // Only its points are mapped here; the segment itself stays the mesh's.
    chunks.AddOwned(s->Clone(), 1);
  }
  AddChunks(cur, chunks, loop, c->at.vert);
}

// The closed flag is set first, but RefreshClosed has the last word on it, which is why
// DivideToFSurSide tests the flag again after this call.
void OFlat::FinishCurve(NurbsCurve<double>& cur, Remap<double>& remap) {
  cur.closed = true;
  Seg::Lock(cur.segs, true);
  Seg::RefreshNewPnt(remap.target, cur.segs, true);
  cur.RefreshClosed();
}

void OFlat::AllocUnmovedLoop(Remap<double>& remap, int loop) {
  auto* cur = new NurbsCurve<double>(remap.target);
  const Container<SPnt>& corners = *spol.loops.items[loop];
  for (int i = 0; i < corners.count; ++i) {
    SPnt* c = corners.items[i];
    const bool shared = c->edg && c->edg->shared.object;
    // Marks where this corner's segments begin, so that the remapping below touches these copies
    // and not the chunks of earlier corners.
    const int from = cur->segs.count;
    AddAllChunks(*cur, c, loop);
    // A copied segment still names source points: bring them into the target store.
    if (!shared)
      for (int j = from; j < cur->segs.count; ++j) {
        cur->segs.items[j]->DirtyOldPnt();
        cur->segs.items[j]->RemapPLegacy(remap);
      }
  }
  if (cur->segs.count > 0) {
    FinishCurve(*cur, remap);
    inner.AddOwned(cur, offsegs.count);
  } else {
    delete cur;
    // A null entry holds the place of a loop without a curve, so inner has one entry per loop; its
    // readers have to skip nulls.
    inner.AddOwned(static_cast<NurbsCurve<double>*>(nullptr), offsegs.count);
  }
}

// Builds the loop of the shrunken face: base pieces contribute the middle chunks of their shared
// edge, all other kinds are brought from plane coordinates to world. Exactly one entry is added to
// inner, null when the curve is not valid.
void OFlat::DivideToFSur(Remap<double>& remap, int loop) {
  Container<OSeg>& l = *offsegs.items[loop];
  if (l.count == 0) {
    AllocUnmovedLoop(remap, loop);
    return;
  }
  auto* cur = new NurbsCurve<double>(remap.target);
  DynamicArray<Vec2<int>> remembered;
  for (int i = 0; i < l.count; ++i) {
    OSeg& o = *l.items[i];
    const int base = o.baseSeg ? o.baseSeg->segId : -1;
    if (o.kind == kOSegBase) {
      ShaEdg* sh = OSegShaEdg(loop, i);
      if (!sh) continue;
      Container<Seg> chunks;
      sh->ExportMidPartsBaseChunks(chunks, o, OSegSPolSPntMP(loop, i));
      AddChunks(*cur, chunks, loop, base);
    } else {
      Seg* w = o.CloneCsToWorld(plane);
      // Pairs the offset segment with its place in the curve. The two indices drift apart because
      // a base piece adds any number of chunks: segment 1 lands at place 3 if the base piece
      // before it gave three.
      remembered.Add(Vec2<int>(i, cur->segs.count), l.count);
      AddSeg(*cur, w, o.kind, loop, base);
    }
  }
  if (cur->IsValid()) {
    FinishCurve(*cur, remap);
    // The merge needs the points that FinishCurve has settled, and it must come before
    // DivideToFSurSide clones the same offset segments for the strips.
    for (int r = 0; r < remembered.count; ++r)
      l.items[remembered.items[r].x]->MergeP(remap.target, *cur->segs.items[remembered.items[r].y]);
    inner.AddOwned(cur, offsegs.count);
  } else {
    delete cur;
    inner.AddOwned(static_cast<NurbsCurve<double>*>(nullptr), offsegs.count);
  }
}

// Finds each run of moved segments as a pair: the last base piece before it and the first base
// piece after it. With B for base and O for other, the ring B O O B B O gives (0, 3) and (4, 0).
// Starting at a base piece followed by a moved one means that no run is met halfway, even one that
// wraps past the end.
void OFlat::LocateSidePolBoundaryBaseOsegI(VectorArray<Vec2<int>, int>& pairs, int loop) const {
  const Container<OSeg>& l = *offsegs.items[loop];
  const int n = l.count;
  auto type = [&](int i) { return l.items[(i % n + n) % n]->kind; };
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i)
    if (type(i) == kOSegBase && type(i + 1) != kOSegBase) start = i;
  // Without a change from base to moved there is nothing to pair: the loop is all base, has no
  // base at all, or is empty.
  if (start < 0) return;
  int d = -1;
  for (int step = 1; step <= n; ++step) {
    const int j = (start + step) % n, p = (j + n - 1) % n;
    if (type(j) != kOSegBase && type(p) == kOSegBase) d = p;
    if (type(j) == kOSegBase && type(p) != kOSegBase && d >= 0) {
      pairs.Add(Vec2<int>(d, j), n);
      d = -1;
    }
  }
}

// Builds the strips between the old boundary and the moved one, either one ring around the whole
// loop or one closed curve per pair. It clones the offset segments, so DivideToFSur has to run
// first on the same loop.
void OFlat::DivideToFSurSide(Remap<double>& remap, int loop) {
  Container<OSeg>& l = *offsegs.items[loop];
  VectorArray<Vec2<int>, int> pairs;
  if (l.count > 0) LocateSidePolBoundaryBaseOsegI(pairs, loop);
  auto addOffsetClone = [&](NurbsCurve<double>& cur, int i) {
    OSeg& o = *l.items[i];
    Seg* c = o.Clone();
    c->RefreshP(remap.target);
    c->RefreshBox();
    AddSeg(cur, c, o.kind, loop, o.baseSeg ? o.baseSeg->segId : -1);
    return c;
  };
  if (pairs.count == 0) {
    // With no pairs the loop is all of one sort, so its first segment tells whether it moved; an
    // unmoved loop leaves no strip.
    if (l.count == 0 || l.items[0]->kind != kOSegOffset) return;
    auto* outer = new NurbsCurve<double>(remap.target);
    const Container<SPnt>& corners = *spol.loops.items[loop];
    for (int i = 0; i < corners.count; ++i) AddAllChunks(*outer, corners.items[i], loop);
    outer->RefreshClosed();
    auto* off = new NurbsCurve<double>(remap.target);
    for (int i = 0; i < l.count; ++i) addOffsetClone(*off, i);
    // The offset line was built running along the boundary; as the other border of the ring it has
    // to run the opposite way.
    off->Reverse();
    off->RefreshClosed();
    auto* side = new Container<NurbsCurve<double>>();
    // The outer boundary moves inwards, so for loop 0 the old line encloses the new one. A hole
    // grows when the face shrinks, so there the offset line is the enclosing curve and goes first.
    side->AddOwned(loop == 0 ? outer : off, 2);
    side->AddOwned(loop == 0 ? off : outer, 2);
    sides.AddOwned(side, 4);
    return;
  }
  const int n = l.count;
  const int nc = spol.loops.items[loop]->count;
  // Each strip runs forward along the old boundary, from the cut on piece d to the cut on piece e,
  // and returns along the offset segments.
  for (int q = 0; q < pairs.count; ++q) {
    const int d = pairs.items[q].x, e = pairs.items[q].y;
    auto* cur = new NurbsCurve<double>(remap.target);
    Container<Seg> chunks;
    if (ShaEdg* sh = OSegShaEdg(loop, d)) {
      sh->ExportEndPartBaseChunk(chunks, *l.items[d], OSegSPolSPntMP(loop, d));
      AddChunks(*cur, chunks, loop, OSegSPolSPntI(loop, d));
    }
    const int pd = OSegSPolSPntI(loop, d), pe = OSegSPolSPntI(loop, e);
    // Adds the corners strictly between the two pieces: with four corners, from 3 to 1 that is
    // corner 0 alone. When both pieces lie on the same edge, the walk goes round through all the
    // other corners.
    if (pd >= 0 && pe >= 0)
      for (int c = (pd + 1) % nc; c != pe; c = (c + 1) % nc) AddAllChunks(*cur, spol.loops.items[loop]->items[c], loop);
    if (ShaEdg* sh = OSegShaEdg(loop, e)) {
      sh->ExportStartPartBaseChunk(chunks, *l.items[e], OSegSPolSPntMP(loop, e));
      AddChunks(*cur, chunks, loop, pe);
    }
    // Steps down from e - 1 to d + 1 and reverses each clone, so the way back joins up end to end;
    // for the pair (0, 3) it takes 2, then 1.
    for (int i = (e + n - 1) % n; i != d; i = (i + n - 1) % n) addOffsetClone(*cur, i)->Reverse();
    if (cur->IsValid()) {
      FinishCurve(*cur, remap);
      if (cur->closed) {
        auto* side = new Container<NurbsCurve<double>>();
        side->AddOwned(cur, 1);
        sides.AddOwned(side, 4);
        continue;
      }
    }
    delete cur;
  }
}

void OFlat::Divide(Remap<double>& remap, double) {
  for (int k = 0; k < offsegs.count; ++k) {
    DivideToFSur(remap, k);
    DivideToFSurSide(remap, k);
  }
}

// Returns curve and segment index of the first match, or (-1, -1). An edge split into several
// chunks has one record per chunk with equal type, loop and position, so its first chunk is found.
Vec2<int> OFlat::LocateFSurSegI(OSegType type, IhPntI const& at) const {
  for (int c = 0; c < inner.count; ++c) {
    const NurbsCurve<double>* cur = inner.items[c];
    if (!cur) continue;
    for (int s = 0; s < cur->segs.count; ++s) {
      const int id = cur->segs.items[s]->segId;
      if (id < 0 || id >= segids.count) continue;
      const OPolFSurSegIdData& d = segids.items[id];
      if (d.type == type && d.loop == at.loop && d.pos == at.vert) return Vec2<int>(c, s);
    }
  }
  return Vec2<int>(-1, -1);
}

// Cuts the corner off the face by putting one segment in place of the two that meet there. Points
// are compared by index: if the curve runs 7 to 4 to 9 and the corner maps to 4, a segment 7 to 9
// fits as it is and 9 to 7 fits reversed. Without a match nothing changes and false is returned.
bool OFlat::RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>&, int point, Seg const& segment) {
  if (point < 0 || point >= remap.map.count) return false;
  const int P = remap.map.items[point];
  const int s0 = segment.Pnt(0), s1 = segment.Pnt(segment.Count() - 1);
  for (int c = 0; c < inner.count; ++c) {
    NurbsCurve<double>* cur = inner.items[c];
    if (!cur) continue;
    const int n = cur->segs.count;
    for (int i = 0; i < n; ++i) {
      Seg* cs = cur->segs.items[i];
      if (cs->Pnt(0) != P) continue;
      const int bi = (i + n - 1) % n;
      Seg* b = cur->segs.items[bi];
      const int ce = cs->Pnt(cs->Count() - 1), bs = b->Pnt(0);
      const bool fwd = ce == s1 && bs == s0, rev = ce == s0 && bs == s1;
      if (!fwd && !rev) continue;
      Seg* r = segment.Clone();
      if (rev) r->Reverse();
      cur->segs.Replace(r, i);
      // The replacement comes first because removing the previous segment shifts the positions
      // behind it.
      DeleteContInterval(cur->segs.items, cur->segs.count, bi, bi);
      return true;
    }
  }
  return false;
}

void OFlat::DrawExclude(Polys& out) {
  auto emit = [&](FSurf* f) {
    if (f->IsValid()) {
      f->RefreshBoxRecur();
      CopyAttributes(*f);
      out.surfs.AddOwned(static_cast<Surf*>(f), 16);
    } else {
      delete f;
    }
  };
  // All closed inner curves become loops of one face, while each entry of sides becomes a face of
  // its own.
  if (inner.count > 0) {
    auto* f = new FSurf(out.pnts);
    for (int c = 0; c < inner.count; ++c) {
      NurbsCurve<double>* cur = inner.items[c];
      if (!cur || cur->segs.count == 0 || !cur->closed) continue;
      f->loops.AddOwned(cur, inner.count);
      // The face owns the curve from here on; the slot is cleared so that the Reset at the end
      // frees only curves that were left out.
      inner.items[c] = nullptr;
    }
    emit(f);
  }
  for (int s = 0; s < sides.count; ++s) {
    auto* f = new FSurf(out.pnts);
    Container<NurbsCurve<double>>& l = *sides.items[s];
    for (int c = 0; c < l.count; ++c) {
      f->loops.AddOwned(l.items[c], l.count);
      l.items[c] = nullptr;
    }
    l.count = 0;
    emit(f);
  }
  inner.Reset();
  sides.Reset();
}

// ---- ONurb ----

NurbsSurface<double>* ONurb::Surface() const {
  // The cast also gives null for a missing surface or one of another kind, so callers have to test
  // the result.
  auto* ns = dynamic_cast<NSurf*>(spol.surf);
  return ns ? ns->surf.object : nullptr;
}

ONurb::ONurb(SPol& owner, double tol) : OPol(owner) {
  NurbsSurface<double>* s = Surface();
  if (!s || spol.loops.count == 0) return;
  cutter.MoveObj(new CutSurface<double>(*s));
  const Container<SPnt>& corners = *spol.loops.items[0];
  const int n = corners.count;
  for (int j = 0; j < n; ++j) {
    SPnt* c = corners.items[j];
    if (!c->edg || !c->offset.obj) continue;
    // A corner's offset runs along its neighbour, so the cut is entered on the following side:
    // corner 0 cuts side 1, and corner 3 of four wraps to side 0.
    cutter.obj->MoveEdgSegUCutUnique(new UniCut<double>(c->offset.obj->reserved, new OPolSrcObj(c)), (j + 1) % n, tol);
  }
}

// Posts the cutter's cuts on all four sides. Sides 0 and 2 are crossed by the cuts in U, sides 1
// and 3 by those in V.
void ONurb::CutSharedEdges(double tol) {
  if (!cutter.obj) return;
  const Container<SPnt>& corners = *spol.loops.items[0];
  for (int j = 0; j < corners.count && j < 4; ++j) {
    SPnt* c = corners.items[j];
    if (!c->edg) continue;
    const int n = (j & 1) == 0 ? cutter.obj->cutU.count : cutter.obj->cutV.count;
    for (int k = 0; k < n; ++k) {
      SObject<UniCut<double>> cut;
      cut.object = cutter.obj->ExportEdgUCut(j, k);
      if (!cut.object) continue;
      // A cut that several corners share is posted once per source, so each source is on record at
      // the edge.
      for (int s = 0; s < cut.object->sources.count; ++s)
        if (cut.object->sources.items[s]) AddShaEdgUCut(cut.object->t, *cut.object->sources.items[s], c, tol);
    }
  }
}

void ONurb::Divide(Remap<double>& remap, double tol) {
  if (!cutter.obj) return;
  // One side per direction is enough, since AddShaEdgUCut carries cuts across to the opposite
  // side. Side 0 or 1 is read, and side 2 or 3 stands in when the first has no shared edge.
  for (int j = 0; j < 2; ++j) {
    SPnt* c = Corner0(spol, j);
    if (!c || !c->edg || !c->edg->shared.object) {
      c = Corner0(spol, j + 2);
      if (!c || !c->edg || !c->edg->shared.object) continue;
    }
    const ShaEdg& sh = *c->edg->shared.object;
    for (int i = 0; i < sh.cuts.count; ++i) cutter.obj->MoveEdgSegUCutUnique(sh.ExportUniCutOrient(i, c), c->at.vert, tol);
  }
  cutter.obj->Divide(remap.target, grid);
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j)
      if (NurbsSurface<double>* p = grid[i][j].object) {
        // The pieces must refer to the target store before ConnectDivNSur ties them to edges and
        // to one another there.
        p->DirtyOldPnt();
        p->RemapPntLegacy(remap);
      }
  ConnectDivNSur(remap.target);
}

// Ties the border pieces to the chunks of the shared edges first, then the inner neighbours to
// each other, so that adjoining pieces meet without gaps.
void ONurb::ConnectDivNSur(Points<double>& points) {
  const Container<SPnt>& corners = *spol.loops.items[0];
  for (int j = 0; j < corners.count && j < 4; ++j) {
    SPnt* c = corners.items[j];
    if (!c->edg || !c->edg->shared.object) continue;
    Container<Seg> chunks;
    c->edg->shared.object->ExportAllBaseChunks(chunks, c);
    // Sides 0 and 2 run along U: a grid of 3 by 2 has three pieces on each of them and two on each
    // of sides 1 and 3.
    const int pieces = (j & 1) == 0 ? grid.nU : grid.nV;
    // The surface may hold more pieces than the edge has chunks: read only what exists.
    for (int k = 0; k < pieces && k < chunks.count; ++k) {
      NurbsSurface<double>* p = grid.EdgPntM(e_Edg4(j), k).object;
      if (p && chunks.items[k]) p->ConnectSegToSurfLegacy(points, e_Edg4(j), *chunks.items[k], false);
    }
  }
  // Neighbours in V meet with side 0 of the higher piece against side 2 of the lower one.
  for (int i = 0; i < grid.nU; ++i)
    for (int k = 0; k + 1 < grid.nV; ++k) {
      NurbsSurface<double>* a = grid[i][k + 1].object;
      NurbsSurface<double>* b = grid[i][k].object;
      if (a && b) NurbsSurface<double>::ConnectSurfToSurfLegacy(points, *a, e_Edg4(0), *b, e_Edg4(2), true);
    }
  // Neighbours in U meet with side 3 of the higher piece against side 1 of the lower one.
  for (int i = 0; i + 1 < grid.nU; ++i)
    for (int k = 0; k < grid.nV; ++k) {
      NurbsSurface<double>* a = grid[i + 1][k].object;
      NurbsSurface<double>* b = grid[i][k].object;
      if (a && b) NurbsSurface<double>::ConnectSurfToSurfLegacy(points, *a, e_Edg4(3), *b, e_Edg4(1), true);
    }
}

// Replaces the grid piece at the given corner by a closed curve that leaves the corner out. The
// segment has to join the two corners next to it, in either direction; otherwise the grid stays as
// it is and false is returned.
bool ONurb::RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int point, Seg const& segment) {
  NurbsSurface<double>* s = Surface();
  if (!s || grid.nU == 0 || grid.nV == 0 || point < 0 || point >= remap.map.count) return false;
  const int nU = s->CountU(), nV = s->CountV();
  // Corners are numbered round the surface: (0, 0), (max, 0), (max, max), (0, max). The tables for
  // the grid and the piece use the same order, so one j fits all three.
  const int cu[4] = {0, nU - 1, nU - 1, 0}, cv[4] = {0, 0, nV - 1, nV - 1};
  const int gu[4] = {0, grid.nU - 1, grid.nU - 1, 0}, gv[4] = {0, 0, grid.nV - 1, grid.nV - 1};
  int j = 0;
  while (j < 4 && s->PntLegacy(cu[j], cv[j]) != point) ++j;
  if (j == 4) return false;
  NurbsSurface<double>* piece = grid[gu[j]][gv[j]].object;
  if (!piece) return false;
  const int pu[4] = {0, piece->CountU() - 1, piece->CountU() - 1, 0};
  const int pv[4] = {0, 0, piece->CountV() - 1, piece->CountV() - 1};
  // The piece must still carry the mapped point at this corner, as the neighbour indices below are
  // compared with the segment's ends.
  if (piece->PntLegacy(pu[j], pv[j]) != remap.map.items[point]) return false;
  const int h = piece->PntLegacy(pu[(j + 3) % 4], pv[(j + 3) % 4]);
  const int m = piece->PntLegacy(pu[(j + 1) % 4], pv[(j + 1) % 4]);
  const int a = segment.Pnt(0), b = segment.Pnt(segment.Count() - 1);
  const bool fwd = a == h && b == m, rev = a == m && b == h;
  if (!fwd && !rev) return false;
  auto* cur = new NurbsCurve<double>(remap.target);
  cur->MoveSegBB(segment.Clone(), 3);
  // These are the two sides that do not touch the corner. For corner 0 they lead from corner 1
  // over 2 to 3, closing a segment that runs from 3 to 1; a segment running the other way needs
  // both reversed and in swapped order.
  Seg* e1 = piece->CalcGridEdg((j + 1) % 4);
  Seg* e2 = piece->CalcGridEdg((j + 2) % 4);
  if (fwd) {
    if (e1) cur->MoveSegBB(e1, 3);
    if (e2) cur->MoveSegBB(e2, 3);
  } else {
    if (e2) cur->MoveSegBB(e2->Reverse(), 3);
    if (e1) cur->MoveSegBB(e1->Reverse(), 3);
  }
  cur->closed = true;
  // The curve now stands for this piece, so the piece is dropped from the grid or DrawExclude
  // would write it as well.
  grid[gu[j]][gv[j]].ResetObj();
  curves.AddOwned(cur, 4);
  return true;
}

void ONurb::DrawExclude(Polys& out) {
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j)
      if (NurbsSurface<double>* p = grid[i][j].object) p->RefreshNewPnt(out.pnts);
  // Surfaces already in the output belong to others; only those appended by the move get this
  // surface's attributes.
  const int from = out.surfs.count;
  NSurf::MoveNSurfGrid(out.surfs, grid);
  for (int i = from; i < out.surfs.count; ++i) CopyAttributes(*out.surfs.items[i]);
}
