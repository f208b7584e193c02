// What a document object answers about picks of its geometry (the picks of its selection, the
// segment or point a pick names, equal picks, picks moved to a segment end), its boxes, and its
// part of the scene's snapping. Tools keep picks across builds while the object re-reads the
// layer, so every index of a pick is checked against the current geometry before it is read.

#include "document/GObj.h"
#include "document/Wrap.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/Elements.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/WrapEventPick.h"
#include "view/WrapPick.h"

namespace {

constexpr double kUnset = GeomPick<double>::UNSET;

// The segment of curve c, or null when either index lies outside the curves.
const BaseSegment<double>* CurSeg(const Curs& curs, int c, int s) {
  if (c < 0 || c >= curs.curves.count || !curs.curves.items[c]) return nullptr;
  const Cur& cur = *curs.curves.items[c];
  return s >= 0 && s < cur.segs.count ? cur.segs.items[s] : nullptr;
}

// The segment of loop ih of surface s, or null when any index lies outside the surfaces.
const BaseSegment<double>* SurfSeg(const Polys& polys, int s, int ih, int e) {
  if (s < 0 || s >= polys.surfs.count || !polys.surfs.items[s]) return nullptr;
  const Surf& surf = *polys.surfs.items[s];
  if (ih < 0 || ih >= surf.IhCount() || e < 0 || e >= surf.EdgCount(ih)) return nullptr;
  return surf[ih].items[e];
}

bool IsPntOf(const BaseSegment<double>* seg, int k) { return seg && k >= 0 && k < seg->Count(); }

// Segments over the same points, in the same or the reversed order: the one edge of two surfaces.
bool IsSamePnts(const BaseSegment<double>* a, const BaseSegment<double>* b) {
  if (!a || !b || a->Count() != b->Count()) return false;
  const int n = a->Count();
  bool same = true, reversed = true;
  for (int k = 0; k < n && (same || reversed); ++k) {
    same = same && a->Pnt(k) == b->Pnt(k);
    reversed = reversed && a->Pnt(k) == b->Pnt(n - 1 - k);
  }
  return same || reversed;
}

}  // namespace

void GObj::CalcSelCurSegPics(Container<GeomPick<double>>& out) const {
  if (!store) return;
  const auto isSel = [this](const Cur* c) { return c && c->elemIndex >= 0 && store->IsElemSel(c->elemIndex); };
  int sel = 0, segs = 0;
  for (int i = 0; i < curs.curves.count; ++i)
    if (isSel(curs.curves.items[i])) {
      ++sel;
      segs += curs.curves.items[i]->SegCount();
    }
  if (sel == 0 || sel == curs.curves.count) return;
  for (int i = 0; i < curs.curves.count; ++i) {
    const Cur* c = curs.curves.items[i];
    if (!isSel(c)) continue;
    for (int s = 0; s < c->SegCount(); ++s) out.AddOwned(new CurPick<double>(i, s, -1, kUnset), segs);
  }
}

void GObj::CalcSelSurfEdgPics(Container<GeomPick<double>>& out) const {
  if (!store) return;
  const Container<Surf>& surfs = polys.surfs;
  const auto isSel = [this](const Surf* s) { return s && s->elem >= 0 && store->IsElemSel(s->elem); };
  int sel = 0;
  for (int i = 0; i < surfs.count; ++i) sel += isSel(surfs.items[i]);
  if (sel == 0 || sel == surfs.count) return;
  const auto& topo = polys.topoSurf;
  const int edges = topo.edges.count;
  DynamicArray<bool> done;
  for (int k = 0; k < edges; ++k) done.Add(false, edges);
  for (int i = 0; i < surfs.count; ++i) {
    const Surf* s = surfs.items[i];
    if (!isSel(s)) continue;
    for (int ih = 0; ih < s->IhCount(); ++ih)
      for (int e = 0; e < s->EdgCount(ih); ++e) {
        if (!s->IsEdgOuterNotSing(ih, e)) continue;
        const int k = topo.FindEdg(*(*s)[ih].items[e]).index;
        // An edge the topology does not list cannot be shared: it is picked as it stands.
        if (k >= 0 && k < edges) {
          if (done.items[k]) continue;
          done.items[k] = true;
        }
        out.AddOwned(new ESurPick<double>(i, ih, e, -1, kUnset), edges > 0 ? edges : 4);
      }
  }
}

const BaseSegment<double>* GObj::PickSeg(const GeomPick<double>& pick) const {
  if (pick.IsCurSegI()) return CurSeg(curs, pick.ItemI(), pick.EdgI());
  if (pick.IsSurfEdgI()) return SurfSeg(polys, pick.ItemI(), pick.Ih(), pick.EdgI());
  return nullptr;
}

int GObj::PickPnt(const GeomPick<double>& pick) const {
  if (pick.IsCurSegPntI()) {
    const BaseSegment<double>* seg = CurSeg(curs, pick.ItemI(), pick.EdgI());
    return IsPntOf(seg, pick.EdgPntI()) ? seg->Pnt(pick.EdgPntI()) : -1;
  }
  if (pick.IsSurfCP()) {
    const int p = polys.PickPnt(pick);
    return p >= 0 && p < polys.pnts.Count() ? p : -1;
  }
  return -1;
}

const Pnt<double>* GObj::PickPntPos(const GeomPick<double>& pick) const {
  const Points<double>& cp = *curs.points;
  const Points<double>& pp = polys.pnts;
  int k = -1;
  const Points<double>* in = nullptr;
  if (pick.IsCurSegPntI()) {
    k = PickPnt(pick);
    in = &cp;
  } else if (pick.IsSurfCP()) {
    k = polys.PickPnt(pick);
    in = &pp;
  } else if (pick.IsPntCurPick()) {
    k = pick.ItemI();
    in = &cp;
  } else if (pick.IsPntSurfPick()) {
    k = pick.ItemI();
    in = &pp;
  }
  return in && k >= 0 && k < in->Count() ? &in->pnts.items[k] : nullptr;
}

bool GObj::IsEqualPick(const GeomPick<double>& a, const GeomPick<double>& b) const {
  if (a.IsEqualItem(b)) {
    if (a.IsCurPick()) {
      const BaseSegment<double>* seg = CurSeg(curs, a.ItemI(), a.EdgI());
      return seg && a.EdgI() == b.EdgI() && a.EdgPntI() == b.EdgPntI() &&
             (a.EdgPntI() == -1 || IsPntOf(seg, a.EdgPntI()));
    }
    if (a.IsESurfPick()) {
      const BaseSegment<double>* seg = SurfSeg(polys, a.ItemI(), a.Ih(), a.EdgI());
      return seg && a.EdgPntI() == b.EdgPntI() && a.EdgI() == b.EdgI() && a.Ih() == b.Ih() &&
             (a.EdgPntI() == -1 || IsPntOf(seg, a.EdgPntI()));
    }
    if (a.IsPolPick()) {
      const int p = a.ItemI();
      if (p < 0 || p >= polys.pols.count || !polys.pols.items[p]) return false;
      const int e = a.EdgI();
      return e == b.EdgI() && (e == -1 || e < polys.pols.items[p]->points.count);
    }
    return false;
  }
  if (a.IsSurfEdgI() && b.IsSurfEdgI()) return IsSamePnts(PickSeg(a), PickSeg(b));
  return false;
}

bool GObj::IsEqualPickEdg(const GeomPick<double>& a, const GeomPick<double>& b) const {
  if (a.IsCurPick()) return PickSeg(a) && a.IsEqualItemEdg(b);
  if (a.IsSurfEdgI() && b.IsSurfEdgI()) return IsSamePnts(PickSeg(a), PickSeg(b));
  return false;
}

bool GObj::FlipEndSegPntI(GeomPick<double>& pick) const {
  if (pick.IsCurSegPntI()) {
    const BaseSegment<double>* seg = PickSeg(pick);
    if (!IsPntOf(seg, pick.EdgPntI())) return false;
    seg->CalcPickFlipEnd(pick);
    return true;
  }
  if (pick.IsSurfCP()) {
    if (!SurfSeg(polys, pick.ItemI(), pick.Ih(), pick.EdgI())) return false;
    polys.FlipEndSegPntI(pick);
    return true;
  }
  return false;
}

bool GObj::AlignToEndSegPntI(GeomPick<double>& pick) const {
  if (pick.IsCurSegI()) {
    const BaseSegment<double>* seg = PickSeg(pick);
    if (!seg) return false;
    seg->CalcPickAlignToEnd(pick);
    return true;
  }
  if (pick.IsSurfEdgI()) {
    if (!PickSeg(pick)) return false;
    polys.AlignToEndSegPntI(pick);
    return true;
  }
  return false;
}

bool GObj::CalcOutBoxLocal(BBox<double>& out) const {
  if (store && store->IsOutBoxValid() && store->OutBox()) {
    out = *store->OutBox();
    return true;
  }
  out.Set2Pnt(Vec3<double>(), Vec3<double>());
  return false;
}

bool GObj::CalcOutBoxWorld(BBox<double>& out, const CSys<double>& cs) const {
  BBox<double> local;
  if (!CalcOutBoxLocal(local)) {
    out.Set2Pnt(cs.O, cs.O);
    return false;
  }
  DynamicArray<Vec3<double>> corners;
  for (int k = 0; k < 8; ++k)
    corners.Add(Vec3<double>(k & 1 ? local.max.x : local.min.x, k & 2 ? local.max.y : local.min.y,
                             k & 4 ? local.max.z : local.min.z),
                8);
  cs.CalcBoxCsToWorld(out, corners);
  out.valid = true;
  return true;
}

void GObj::CalcNearSnap(BEvent& event, const SSlave<Hnd>& handle, SSlave<Wrap> node, f_SnapMask mask) const {
  if (!node) return;
  const CSys<double> cs = Wrap::CalcWrapCSys();
  if (mask & kSnapPivot) {
    const double limit = SnapOpt::OptInt(SnapOpt::TAG_SNAP_PIX, 1) * event.PixSize();
    Vec2<double> v;
    if (event.view) event.CalcPntVpt(v, cs.O);
    event.guidePnts.Add(cs.O, 16);
    if (event.view && (v - event.EventVpt()).LengthSq() <= limit * limit)
      event.AddSnapPnt(handle, kSnapPivot, nullptr, cs.O, cs.K);
  }
  const int first = event.picks.count;
  polys.CalcNearSnap(event, handle, node, cs, mask);
  // The mesh binds its picks to the node alone; bound to this object and its frame as well they
  // stay valid for the snap pass's edge snaps and the pick of a polygon.
  for (int i = first; i < event.picks.count; ++i) {
    auto* e = dynamic_cast<WrapEventPick*>(event.picks.items[i]);
    WrapPick* w = e ? e->pick.object : nullptr;
    if (!w || w->obj) continue;
    w->obj = this;
    w->cs.ResetObj();
    w->cs.object = new CSys<double>(cs);
  }
}
