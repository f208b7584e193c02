/*
 * Closes the gap that rounded edges leave around one vertex. The constructor sorts the case by the
 * number of inner edges and by which of them are rounded; it then joins two strips directly, lets
 * a neighbouring offset polygon cut its corner, or stores a patch in curves or surfaces. It reads
 * the strips' end segments and the divided polygons, so both have to exist beforehand. Draw later
 * passes the stored patches on.
 */
#include "mesh/offset/RoundCorn.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/containers/ArrayFnc.h"
#include "geometry/Remap.h"
#include "geometry/curves/NurbsSegment.h"
#include "mesh/Polys.h"
#include "mesh/offset/SMesh.h"

namespace {

using CornSeg = BaseSegment<double>;
using CornSegPtr = std::unique_ptr<CornSeg>;

// Returns a private copy that may be reversed without touching the strip, or null when the strip
// has no segment at this corner.
CornSegPtr CopyEnd(RoundEdg const& strip, SPnt const& pnt, bool reversed) {
  CornSeg const* s = strip.Seg(pnt);
  if (!s) return nullptr;
  CornSegPtr c(s->Clone());
  if (reversed) c->Reverse();
  return c;
}

int LastPnt(CornSeg const& s) { return s.Pnt(s.Count() - 1); }

}  // namespace

RoundCorn::RoundCorn(Remap<double>& remap, SPnt& pnt, double, int) : master(this), corner(&pnt) {
  pnt.corner = this;
  DynamicArray<SEdg*> E;
  pnt.ExportInnerEdgsAcw(E);
  const int n = E.count;
  const int at = pnt.PntI();
  DynamicArray<bool> rounded;
  DynamicArray<double> radius;
  DynamicArray<RoundEdg*> strip;
  for (int j = 0; j < n; ++j) {
    SEdg& e = *E.items[j];
    // Enters this object at each edge's corner on the vertex; a corner that already has an entry
    // keeps it.
    if (SPnt* end = e.SPntM(at); end && !end->corner) end->corner = this;
    const bool r = e.IsRounded();
    // The three arrays run parallel to the edges, and strip holds null for an edge that is not
    // rounded; isN rejects such an entry before using it.
    rounded.Add(r, n);
    radius.Add(r ? e.HndVal() : 0.0, n);
    strip.Add(r ? e.round.object : nullptr, n);
  }
  auto isN = [&](int j) { return strip.items[j] && strip.items[j]->IsNSeg(pnt); };
  Points<double>& points = remap.target;
  if (n == 2) {
    // Only exactly one rounded edge out of two leaves an end to close; with both or neither, k
    // stays -1.
    const int k = rounded.items[0] != rounded.items[1] ? (rounded.items[0] ? 0 : 1) : -1;
    if (k >= 0 && isN(k)) PatchEdgEnd(remap, *strip.items[k], pnt);
  } else if (n == 3 && rounded.items[0] && rounded.items[1] && rounded.items[2]) {
    // The strip with the smallest radius leads and the others follow in ring order: radii 3, 1, 2
    // give 1, 2, 0. On a tie the first one wins.
    int c = 0;
    for (int j = 1; j < 3; ++j)
      if (radius.items[j] < radius.items[c]) c = j;
    const int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
    if (!isN(c) || !isN(c1) || !isN(c2)) return;
    CornSegPtr Q = CopyEnd(*strip.items[c], pnt, true);
    CornSegPtr S = CopyEnd(*strip.items[c1], pnt, true);
    CornSegPtr V = CopyEnd(*strip.items[c2], pnt, false);
    if (!Q || !S || !V) return;
    // When all three ends have just two points, a triangle of existing points is enough and no
    // surface has to be fitted.
    if (Q->TpCount() == 2 && S->TpCount() == 2 && V->TpCount() == 2) {
      DynamicArray<int> ids;
      for (int id : {Q->Pnt(0), LastPnt(*Q), S->Pnt(0)}) ids.Add(id, 3);
      curves.AddOwned(new NurbsCurve<double>(points, ids, true), 2);
      return;
    }
    // AddPatch wants four sides and there are only three, so a singular copy at the last point of
    // one end serves as the fourth.
    CornSegPtr G(Q->CloneSingular(points, LastPnt(*S)));
    if (G) AddPatch(points, *Q, *G, *V, *S);
  } else if (n == 3) {
    // The search wraps round: with edges 2 and 0 rounded it gives 2, and the partner is (2 + 1) %
    // 3 = 0.
    const int p = ArrayFindItemsSequenceLoop(rounded, true, 2);
    if (p >= 0) {
      const int p1 = (p + 1) % 3;
      if (isN(p) && isN(p1)) RoundEdg::Join(points, *strip.items[p], *strip.items[p1], pnt);
      return;
    }
    const int q = ArrayFindItemsSequenceLoop(rounded, true, 1);
    if (q < 0 || !isN(q)) return;
    SPnt* end = E.items[q]->SPntM(at);
    SPnt* after = end ? end->next.Obj() : nullptr;
    SPol* pol = after ? after->pol.Obj() : nullptr;
    CornSeg const* s = strip.items[q]->Seg(pnt);
    // The neighbouring polygon is asked first, since cutting its corner needs no extra patch; the
    // triangle is the fallback when it declines.
    if (pol && pol->opol.object && s && pol->opol.object->RoundCorner(remap, curves, at, *s)) return;
    PatchEdgEnd(remap, *strip.items[q], pnt);
  } else if (n == 4 && rounded.items[0] && rounded.items[1] && rounded.items[2] && rounded.items[3]) {
    if (!isN(0) || !isN(1) || !isN(2) || !isN(3)) return;
    // Strips 0 and 2 face each other and so do 1 and 3. One of each pair is reversed, so that
    // opposite sides of the patch run the same way.
    CornSegPtr A = CopyEnd(*strip.items[0], pnt, true);
    CornSegPtr B = CopyEnd(*strip.items[2], pnt, false);
    CornSegPtr C = CopyEnd(*strip.items[1], pnt, true);
    CornSegPtr D = CopyEnd(*strip.items[3], pnt, false);
    if (!A || !B || !C || !D) return;
    if (A->TpCount() == 2 && B->TpCount() == 2 && C->TpCount() == 2 && D->TpCount() == 2) {
      DynamicArray<int> ids;
      // Goes along the first side and back along the opposite one, which makes a ring of four
      // points that does not cross itself.
      for (int id : {A->Pnt(0), LastPnt(*A), LastPnt(*B), B->Pnt(0)}) ids.Add(id, 4);
      curves.AddOwned(new NurbsCurve<double>(points, ids, true), 2);
      return;
    }
    AddPatch(points, *A, *B, *D, *C);
  } else if (n == 4) {
    DynamicArray<int> idx;
    rounded.Find(idx, true);
    if (idx.count == 2 && isN(idx.items[0]) && isN(idx.items[1]))
      RoundEdg::Join(points, *strip.items[idx.items[0]], *strip.items[idx.items[1]], pnt);
  }
}

void RoundCorn::AddPatch(Points<double>& points, CornSeg const& u0, CornSeg const& u1, CornSeg const& v0,
                         CornSeg const& v1) {
  // The fit works on NURBS copies of the four sides; if one of them cannot be made, no patch is
  // added.
  std::unique_ptr<NurbsSegment<double>> a(NurbsSegment<double>::CloneNSeg(u0));
  std::unique_ptr<NurbsSegment<double>> b(NurbsSegment<double>::CloneNSeg(u1));
  std::unique_ptr<NurbsSegment<double>> c(NurbsSegment<double>::CloneNSeg(v0));
  std::unique_ptr<NurbsSegment<double>> d(NurbsSegment<double>::CloneNSeg(v1));
  if (!a || !b || !c || !d) return;
  auto* s = new NurbsSurface<double>(points);
  // A patch that could not be filled is dropped, as the strips drop a failed loft.
  if (!s->PatchLegacy(*a, *b, *c, *d, nullptr)) {
    delete s;
    return;
  }
  s->RefreshNewPnt(points);
  surfaces.AddOwned(s, 2);
}

// Closes a strip's end with a triangle to the mapped vertex: an end from 5 to 8 and vertex 2 give
// the sides 5 to 8, 8 to 2 and 2 to 5. Returns the index in curves, or -1 when the segment or the
// mapped point is missing.
int RoundCorn::PatchEdgEnd(Remap<double>& remap, RoundEdg const& strip, SPnt const& pnt) {
  const int at = pnt.PntI();
  const int v = at >= 0 && at < remap.map.count ? remap.map.items[at] : -1;
  CornSeg const* s = strip.Seg(pnt);
  Points<double>& points = remap.target;
  if (!s || v < 0 || v >= points.Count()) return -1;
  auto* cur = new NurbsCurve<double>(points);
  cur->MoveSegBB(s->Clone(), 4);
  cur->MoveSegBB(new NurbsSegment<double>(points, LastPnt(*s), v), 4);
  cur->MoveSegBB(new NurbsSegment<double>(points, v, s->Pnt(0)), 4);
  cur->LockCurve();
  BRay<double> ray;
  Vec3<double> nrm;
  // If either direction cannot be computed, the curve is kept the way it was built.
  if (strip.CalcAlignTan(ray, pnt) && cur->CalcSurfNorm(nrm)) {
    const double cosA = UnitVec(nrm).Dot(UnitVec(ray.dir));
    // Clamping keeps rounding errors such as 1.0000001 from making acos return NaN. A cosine of
    // -0.5 means 120 degrees, so the curve faces away from the strip's direction and is turned
    // round.
    if (std::acos(std::fmax(-1.0, std::fmin(1.0, cosA))) > std::numbers::pi / 2) cur->Reverse();
  }
  curves.AddOwned(cur, 2);
  return curves.count - 1;
}

void RoundCorn::Draw(Polys& polys) {
  // The corner's own surface goes along with the patches, or null when the corner has no polygon.
  SPol* pol = corner ? corner->pol.Obj() : nullptr;
  RoundEdg::MoveToOutput(polys, surfaces, curves, pol ? pol->surf : nullptr);
}
