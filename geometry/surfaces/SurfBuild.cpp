// The static builders of Surf: ruled strips between two segments, walls between two surfaces of
// equal structure, the faces filling a four-sided boundary and the sweep of a planar profile
// along rails of frames. Each picks a flat face or a NURBS face by the shape of its input.

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/SObject.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Surf.h"
#include "math/VectorArray.h"

namespace {

using Seg = BaseSegment<double>;
using NSeg = NurbsSegment<double>;
using Segs = Container<Seg>;
using Cps = VectorArray<Vec3<double>, double>;

bool IsInStore(::Points<double> const& pts, int id) { return id >= 0 && id < pts.Count(); }

int EndPnt(Seg const& s) { return s.Pnt(s.Count() - 1); }

NSeg* NCopy(Seg const* s) { return s ? NSeg::CloneNSeg(*s) : nullptr; }

// A segment collapsed onto one end of `at`, with the knot vector of `like`; none without either
// or when that end has no stored point to sit on.
NSeg* Collapsed(::Points<double> const& pts, Seg const* at, bool atEnd, NSeg const* like) {
  if (!at || !like) return nullptr;
  const int id = atEnd ? EndPnt(*at) : at->Pnt(0);
  if (!IsInStore(pts, id)) return nullptr;
  auto* s = new NSeg();
  s->AllocSingular(pts, id, like->knot);
  return s;
}

// One flat face whose single loop holds clones of the given segments that do not collapse.
FSurf* FlatLoop(::Points<double>& pts, Seg const* const* segs, int n, double tol) {
  auto* f = new FSurf(pts);
  NurbsCurve<double>* loop = f->AddEmptyCurM(1);
  for (int k = 0; k < n; ++k)
    if (segs[k] && !segs[k]->IsSingularP(tol)) loop->MoveSegBB(segs[k]->Clone(), n);
  // Every caller hands a boundary that runs around: flagged open it would repeat its start.
  loop->RefreshClosed();
  return f;
}

// The NURBS patch of one strip, loop a, last, b, first: b and first turn to run with a and last,
// missing sides collapse onto their corner, opposite sides share one knot vector. None when the
// sides cannot be paired (unequal control-point counts) or the patch fails.
NSurf* StripPatch(::Points<double>& pts, NSeg*& a, NSeg*& b, NSeg*& first, NSeg const* last, NSeg*& lastOwn) {
  if (b) b->Reverse();
  if (first) first->Reverse();
  Seg const* corner = first ? static_cast<Seg const*>(first) : last;
  if (!a) a = Collapsed(pts, corner, false, b);
  if (!b) b = Collapsed(pts, corner, true, a);
  if (!first) first = Collapsed(pts, b ? b : a, false, last);
  if (!last) last = lastOwn = Collapsed(pts, a ? a : b, true, first);
  if (!a || !b || !first || !last) return nullptr;
  // Another side's knot vector on an unequal count would describe control points that are not there.
  if (a->Count() != b->Count() || first->Count() != last->Count()) return nullptr;
  if (!a->SetKnot(b->knot) || !first->SetKnot(last->knot)) return nullptr;
  auto* s = new NSurf(pts);
  if (!s->surf.object->PatchLegacy(*a, *b, *first, *last, nullptr)) {
    delete s;
    return nullptr;
  }
  s->surf.object->RefreshNewPnt(pts);
  return s;
}

}  // namespace

int Surf::CreateExtrude2Seg(Container<Surf>& out, ::Points<double>& pts, BaseSegment<double> const& s1,
                            BaseSegment<double> const& s2) {
  // Fewer than two control points span no side of a strip.
  if (s1.Count() < 2 || s2.Count() < 2) return -1;
  const bool straight1 = s1.Count() == 2, straight2 = s2.Count() == 2;
  if (straight1 != straight2) return -1;
  if (straight1) {
    DynamicArray<int> ids;
    for (int id : {s1.Pnt(0), s2.Pnt(0), s2.Pnt(1), s1.Pnt(1)}) {
      // The quad's lines read their ends from the store: an id outside it has no position there.
      if (!IsInStore(pts, id)) return -1;
      ids.Add(id, 4);
    }
    auto* f = new FSurf(pts);
    f->AllocPolygon(ids);
    return out.AddOwned(f, 1);
  }
  auto* n = new NSurf(pts);
  // Unequal control-point counts rule no surface; an empty one would stand in the list otherwise.
  if (!n->surf.object->Alloc2SegU(s1, s2)) {
    delete n;
    return -1;
  }
  return out.AddOwned(n, 1);
}

void Surf::CreateBridge2Surf(Container<Surf>& out, ::Points<double>& pts, Surf const& a, Surf const& b) {
  const int loops = a.IhCount();
  if (loops < 1 || loops != b.IhCount()) return;
  const int orient = a.CalcOrient(0);
  if (orient == -1 || orient != b.CalcOrient(0)) return;
  for (int j = 0; j < loops; ++j) {
    const int edges = a.EdgCount(j);
    if (edges != b.EdgCount(j)) continue;
    for (int k = 0; k < edges; ++k) {
      if (!a.IsEdgOuterNotSing(j, k) || !b.IsEdgOuterNotSing(j, k)) continue;
      Seg const* sa = a[j].items[k];
      Seg const* sb = b[j].items[k];
      if (!sa || !sb || sa->Count() != sb->Count()) continue;
      const int f = CreateExtrude2Seg(out, pts, *sa, *sb);
      if (f == -1) continue;
      Surf& wall = *out.items[f];
      wall.CopyAttributes(a);
      BRay<double> r;
      IhEdgT<double> at;
      at.ih = j;
      at.edg = k;
      at.t = sa->StartT();
      a.CalcEdgPerpOut(r, orient, at);
      wall.AlignSurf(r.dir);
    }
  }
}

void Surf::CreatePatch(Container<Surf>& out, ::Points<double>& pts, DynamicArray<int>& ids,
                       Edg4<Container<BaseSegment<double>>> const& sides, double tol) {
  Cps cps;
  for (int e = 0; e < 4; ++e)
    if (sides[e].count > 0) Seg::ExportCP(cps, sides[e], false);
  if (cps.IsFlatness(tol) == 0) {
    DynamicArray<Seg const*> all;
    for (int e = 0; e < 4; ++e)
      for (int k = 0; k < sides[e].count; ++k) all.Add(sides[e].items[k], 8);
    ids.Add(out.AddOwned(FlatLoop(pts, all.items, all.count, tol), 1), 1);
    return;
  }

  // Strips run between the chains A and B, from the single side F to the single side L.
  Segs const *F, *L, *A, *B;
  if (sides[1].count == 1 && sides[3].count == 1) {
    F = &sides[3], L = &sides[1], A = &sides[0], B = &sides[2];
  } else if (sides[0].count == 1 && sides[2].count == 1) {
    F = &sides[0], L = &sides[2], A = &sides[1], B = &sides[3];
  } else {
    return;
  }
  const int nA = A->count, nB = B->count, n = nA > nB ? nA : nB;
  if (n < 1 || (nA != nB && nA != 0 && nB != 0)) return;

  NSeg* prevLast = nullptr;
  for (int i = 0; i < n; ++i) {
    NSeg* first = i == 0 ? NCopy(F->items[0]) : prevLast ? static_cast<NSeg*>(prevLast->Clone()->Reverse()) : nullptr;
    NSeg* a = nA > 0 ? NCopy(A->items[i]) : nullptr;
    NSeg* b = nB > 0 ? NCopy(B->items[n - 1 - i]) : nullptr;
    NSeg* last = nullptr;
    if (i == n - 1 && L->items[0]) {
      last = NCopy(L->items[0]);
    } else {
      Seg const* from = a ? a : first;
      const int id1 = from ? EndPnt(*from) : -1;
      const int id2 = b ? b->Pnt(0) : first ? first->Pnt(0) : -1;
      if (IsInStore(pts, id1) && IsInStore(pts, id2)) last = new NSeg(pts, id1, id2);
    }

    Seg const* loop[4] = {a, last, b, first};
    Cps strip;
    for (Seg const* s : loop)
      if (s) s->ExportCP(strip, false);
    const int flat = strip.IsFlatness(tol);
    NSeg* lastOwn = nullptr;
    if (flat == 0) {
      ids.Add(out.AddOwned(FlatLoop(pts, loop, 4, tol), n), n);
    } else if (flat == 1) {
      if (NSurf* s = StripPatch(pts, a, b, first, last, lastOwn)) ids.Add(out.AddOwned(s, n), n);
    }
    delete a;
    delete b;
    delete first;
    delete lastOwn;
    delete prevLast;
    prevLast = last;
  }
  delete prevLast;
}

void Surf::CreateRailLoft(Container<Surf>& out, ::Points<double>& pts,
                          Container<DynamicArray<CSys<double>>> const& rails,
                          VectorArray<Vec2<double>, double> const& scaleRot, bool closedSweep,
                          Container<BaseSegment<double>> const& profile, bool closedProfile, double aspect,
                          Vec2<double> const& offset) {
  if (rails.count == 0 || profile.count == 0) return;
  // Rails of fewer than two frames place nothing and loft nothing: counted in lofting they would
  // shift every later rail's sections.
  DynamicArray<int> used;
  int frames = 0;
  for (int r = 0; r < rails.count; ++r) {
    if (!rails.items[r]) continue;
    frames += rails.items[r]->count;
    if (rails.items[r]->count >= 2) used.Add(r, rails.count);
  }
  if (used.count == 0) return;

  Container<Segs> placed;
  auto place = [&](CSys<double> const& frame, double scale, double angle) {
    auto* copy = new Segs(profile);
    for (int k = 0; k < copy->count; ++k) {
      Seg* s = copy->items[k];
      if (!s) continue;
      if (scaleRot.count > 0) {
        s->Move2D(-offset);
        s->Scale2D(Vec2<double>(scale, scale * aspect));
        s->RotateAcw2D(angle);
      }
      s->TransfCsToWorld(frame);
    }
    Seg::RefreshNewPnt(pts, *copy, closedProfile);
    placed.AddOwned(copy, frames);
  };
  // Scale (x) and angle (y) at the rail's first and last frame.
  auto ends = [&](int r, Vec2<double>& from, Vec2<double>& to) {
    const int e = scaleRot.count;
    if (e == 0) return;
    from = scaleRot.items[r % e];
    to = scaleRot.items[(r + 1) % e];
  };

  Vec2<double> from(1, 0), to(1, 0);
  for (int c = 0; c < used.count; ++c) {
    DynamicArray<CSys<double>> const& rail = *rails.items[used.items[c]];
    ends(used.items[c], from, to);
    const int m = rail.count;
    // The profile at a rail's last frame is the next rail's first.
    for (int k = 0; k + 1 < m; ++k) {
      const double f = double(k) / double(m - 1);
      place(rail.items[k], from.x + f * (to.x - from.x), from.y + f * (to.y - from.y));
    }
  }
  DynamicArray<CSys<double>> const& lastRail = *rails.items[used.items[used.count - 1]];
  if (!closedSweep) place(lastRail.items[lastRail.count - 1], to.x, to.y);

  const int rows = profile.count, cols = used.count, P = placed.count;
  DynamicGrid<SObject<NurbsSurface<double>>> grid;
  if (!grid.Alloc(rows, cols)) return;
  const Cps none;
  // A single periodic segment closes on itself: its first and last columns are different points.
  const int seams = !closedProfile ? rows - 1 : (rows == 1 && profile.items[0] && profile.items[0]->closed) ? 0 : rows;
  for (int c = 0, base = 0; c < cols; ++c) {
    const int m = rails.items[used.items[c]]->count;
    for (int j = 0; j < rows; ++j) {
      Container<NSeg> sections;
      for (int k = 0; k < m; ++k) {
        Seg const* s = placed.items[(base + k) % P]->items[j];
        if (s) sections.AddOwned(NSeg::CloneNSeg(*s), m);
      }
      auto* surf = new NurbsSurface<double>(pts);
      if (sections.count == m && surf->AllocLoftSegU(sections, none, none, false))
        grid[j][c].object = surf;
      else
        delete surf;
    }
    for (int j = 0; j < seams; ++j) {
      NurbsSurface<double>* s0 = grid[j][c].object;
      NurbsSurface<double>* s1 = grid[(j + 1) % rows][c].object;
      if (!s0 || !s1) continue;
      NurbsSurface<double>::ConnectSurfToSurfLegacy(pts, *s0, e_Edg4(1), *s1, e_Edg4(3), true);
      s1->knotV = s0->knotV;
    }
    for (int j = 0; j < rows; ++j)
      if (grid[j][c].object) grid[j][c].object->RefreshNewPnt(pts);
    base += m - 1;
  }

  Cps cps;
  Seg::ExportCP(cps, profile, false);
  if (CSys<double>::CalcOrient2D(cps) == 1) NurbsSurface<double>::FlipNormal(grid);
  NSurf::MoveNSurfGrid(out, grid);

  if (closedProfile && !closedSweep) {
    auto* cap0 = new FSurf(pts, *placed.items[0]);
    cap0->AlignSurf(rails.items[used.items[0]]->items[0].K);
    out.AddOwned(cap0, 2);
    auto* cap1 = new FSurf(pts, *placed.items[P - 1]);
    cap1->AlignSurf(-lastRail.items[lastRail.count - 1].K);
    out.AddOwned(cap1, 1);
  }
}
