/*
 * Adapts a NURBS surface to the general Surf interface, as one face with a single loop of four
 * edges. Most calls test the owned surface object and pass the work on; picks are first turned
 * into a grid reference, a u, v pair or an edge parameter. Edge segments are copies derived from
 * the control net, so code that changes the net must rebuild them, and new control points must get
 * their stored points before that. IncludePicks, RefineEdge and Patch are the larger operations,
 * which cut, refine or build the net.
 */
#include "geometry/surfaces/NSurf.h"

#include <cmath>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ItemObj.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/Remap.h"
#include "geometry/UniCut.h"
#include "geometry/curves/BEdge.h"
#include "geometry/curves/KnotInsert.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/CutSurface.h"
#include "geometry/surfaces/Merge.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/VectorArray.h"

using NSurface = NurbsSurface<double>;

namespace {

// The grid reference an edge pick names, or none.
PntPw<double>* EdgPickRef(NSurface* s, GeomPick<double> const& pick) {
  // The pointer returned goes straight into the grid, so it lasts only until the grid is
  // reallocated or replaced.
  const int e = pick.EdgI(), k = pick.EdgPntI();
  if (!s || e < 0 || e > 3 || k < 0 || k >= s->grid.EdgLength(e_Edg4(e))) return nullptr;
  return &s->grid.EdgPntM(e_Edg4(e), k);
}

PntPw<double>* GridPickRef(NSurface* s, GeomPick<double> const& pick) {
  if (!s) return nullptr;
  // A control point can be named in two ways, by its grid position or by its place along an edge.
  // Both end in the same kind of reference, so the callers need not tell them apart.
  if (pick.IsGSurfPick() && pick.IsSurfCP()) {
    auto const& g = static_cast<GSurPick<double> const&>(pick);
    if (g.cp.x >= 0 && g.cp.x < s->grid.nU && g.cp.y >= 0 && g.cp.y < s->grid.nV) return &s->grid[g.cp.x][g.cp.y];
    return nullptr;
  }
  if (pick.IsSurfEdgPntI()) return EdgPickRef(s, pick);
  return nullptr;
}

// On false u and v are left as they were. CalcPnt and CalcPntNorm then go on to try the pick as an
// edge parameter.
bool PickUV(GeomPick<double> const& pick, double& u, double& v) {
  if (!pick.IsGSurfPick() || !pick.IsSurfFoot()) return false;
  auto const& g = static_cast<GSurPick<double> const&>(pick);
  u = g.footUV.x;
  v = g.footUV.y;
  return true;
}

}  // namespace

// ---- construction ----

NSurf::NSurf(::Points<double> const& pts) { surf.object = new NSurface(pts); }

NSurf::NSurf(::Points<double> const& pts, NSurf const& other, bool newPnt) {
  CopyAttributes(other);
  // Copying an empty wrapper still makes a surface object, an empty one on pts.
  if (!other.surf.object) {
    surf.object = new NSurface(pts);
    return;
  }
  Element<double>* c = newPnt ? other.surf.object->CloneNewPnt(pts) : other.surf.object->Clone(pts);
  surf.object = static_cast<NSurface*>(c);
}

NSurf::~NSurf() = default;

// Returns the built edge if there is one, otherwise computes it into temp. In the second case temp
// owns the segment, so the result is valid only while temp lives, and the caller must not delete
// it.
BaseSegment<double> const* NSurf::EdgSegC(int e, SObject<BaseSegment<double>>& temp) const {
  NSurface const* s = surf.object;
  if (!s || e < 0 || e > 3) return nullptr;
  if (e < s->edges.count && s->edges.items[e]) return s->edges.items[e];
  temp.ResetObj();
  temp.object = s->CalcGridEdg(e);
  return temp.object;
}

void NSurf::MoveNSurfGrid(Container<Surf>& out, DynamicGrid<SObject<NurbsSurface<double>>>& grid) {
  const int step = grid.nU * grid.nV;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      NSurface* s = grid[i][j].object;
      if (!s) continue;
      // Ownership passes to the new wrapper, so the grid must let go or the surface would be
      // deleted twice.
      grid[i][j].object = nullptr;
      NSurf* n = new NSurf(*s->pnts);
      // The constructor has already made an empty surface, which has to go before the real one
      // takes its place.
      delete n->surf.object;
      n->surf.object = s;
      out.AddOwned(static_cast<Surf*>(n), step);
    }
}

// ---- mechanical slots ----

void NSurf::Copy(Surf const& other, bool newPnt) {
  // Attributes are taken over from any kind of surface, the geometry only from another NURBS
  // surface.
  CopyAttributes(other);
  if (!other.IsNSurf()) return;
  NSurface const* o = static_cast<NSurf const&>(other).surf.object;
  if (!o) return;
  if (!surf.object) surf.object = new NSurface(*o->pnts);
  surf.object->Copy(*o);
  // Clears the copied point references, so that the copy does not go on sharing the points of
  // other.
  if (newPnt) surf.object->ClearPnt();
}

Surf* NSurf::Clone(::Points<double> const& pts) const { return new NSurf(pts, *this, false); }
Surf* NSurf::CloneNewPnt(::Points<double> const& pts) const { return new NSurf(pts, *this, true); }

// Throws the edge segments away and derives them again from the net. Pointers to the former
// segments must not be used afterwards.
void NSurf::ReAllocEdgSeg() {
  if (!surf.object) return;
  surf.object->edges.Reset();
  surf.object->AllocEdg();
}

void NSurf::RefreshNewPnt(::Points<double>& pts) {
  if (surf.object) surf.object->RefreshNewPnt(pts);
}
void NSurf::RefreshP() {
  if (surf.object) surf.object->RefreshP();
}
void NSurf::RefreshBoxRecur() {
  if (surf.object) surf.object->RefreshBox();
}
void NSurf::RemapPntLegacy(Remap<double>& remap) {
  if (surf.object) surf.object->RemapPntLegacy(remap);
}

void NSurf::RemapElmPntToPnt(::Points<double> const& pts) {
  if (!surf.object) return;
  DynamicGrid<PntPw<double>>& g = surf.object->grid;
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) {
      int& id = g[i][j].pntId;
      // Replaces each id by the elemPntI entry of the point it names. Ids outside the list stay
      // unchanged, and the weighted positions are not touched.
      if (id >= 0 && id < pts.Count()) id = pts.pnts.items[id].elemPntI;
    }
}

void NSurf::DirtyOldPnt() {
  if (surf.object) surf.object->DirtyOldPnt();
}

void NSurf::ChangeWeight(GeomPick<double> const& pick, double w) {
  PntPw<double>* r = GridPickRef(surf.object, pick);
  if (!r) return;
  r->ChangeWeight(w);
  // The edge segments copy the net's weights: built ones would keep the old one.
  if (surf.object->edges.count > 0) ReAllocEdgSeg();
}

void NSurf::MergeEdg(BaseSegment<double> const& seg, SIEO const& at) {
  if (surf.object) surf.object->MergeEdg(at.edg, seg);
}

// Shifts the ids for a point list that now starts n places later: with n = 100, id 3 becomes 103.
void NSurf::PntAddLegacy(int n) {
  if (!surf.object) return;
  DynamicGrid<PntPw<double>>& g = surf.object->grid;
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) g[i][j].pntId += n;
}

void NSurf::FlipSurf() {
  if (surf.object) surf.object->FlipNormal();
}

// Only reports and changes nothing in the net. A missing surface counts as singular, and the
// result equals the output argument.
bool NSurf::FixSingular(bool& singular) {
  singular = !surf.object || surf.object->grid.IsSingular();
  return singular;
}

bool NSurf::FixDegeneratedNorm(bool& failed) {
  failed = false;
  return false;
}

int NSurf::SubDivide(Container<Surf>&, ::Points<double>&, Container<Container<NurbsSegment<double>>>&,
                     SurfTopoD const&, int, double, int) {
  return 0;
}

void NSurf::Move(Vec3<double> const&) {}

bool NSurf::CalcNorm(Vec3<double>& n) const { return surf.object && surf.object->CalcSurfNorm(n); }

// The frame is taken at the corner where u and v are smallest, not in the middle. IsFlat uses it
// as its reference plane.
bool NSurf::CalcCSys(CSys<double>& cs) const {
  return surf.object && surf.object->CalcPntCSys(cs, surf.object->UMin(), surf.object->VMin());
}

void NSurf::CalcEdgPnt(Vec3<double>& p, IhEdgT<double> const& at) const {
  SObject<BaseSegment<double>> temp;
  // temp must outlive the call on e, since it may own the segment. Without an edge p keeps its old
  // value.
  if (BaseSegment<double> const* e = EdgSegC(at.edg, temp)) e->CalcPnt(p, at.t);
}

void NSurf::CalcEdgTan(BRay<double>& r, IhEdgT<double> const& at) const {
  SObject<BaseSegment<double>> temp;
  if (BaseSegment<double> const* e = EdgSegC(at.edg, temp)) e->CalcTan(r, at.t);
}

void NSurf::CalcEdgNorm(Vec3<double>& n, IhEdgT<double> const& at) const {
  if (!surf.object) return;
  // The normal belongs to the surface, so the edge parameter is first mapped to u and v.
  const double u = surf.object->CalcEdgT_tU(at.edg, at.t), v = surf.object->CalcEdgT_tV(at.edg, at.t);
  BRay<double> r;
  surf.object->CalcRayNorm(r, u, v);
  n = r.dir;
}

void NSurf::CalcEdgPerpOut(BRay<double>& r, e_Orient, IhEdgT<double> const& at) const {
  // r holds the tangent at first; its origin stays, while its direction is replaced below.
  CalcEdgTan(r, at);
  Vec3<double> n;
  CalcEdgNorm(n, at);
  // Normal Sv x Su, edges anticlockwise round the parameter square: N x T leaves the face.
  r.dir = Vec3<double>::CrossRight(n, r.dir);
  r.dir.Normalize();
}

int NSurf::CalcOrient(int) const { return 1; }

void NSurf::CalcCenter(Vec3<double>& c) const {
  if (surf.object) surf.object->CalcCenter(c);
}

void NSurf::ExportCP(VectorArray<Vec3<double>, double>& cps) const {
  if (surf.object) surf.object->ExportCP(cps);
}

bool NSurf::IsValid() const { return surf.object != nullptr; }

// Looks at the weighted control points only, not at the knots. A missing surface is reported as
// free of NaN.
bool NSurf::IsNaN() const {
  if (!surf.object) return false;
  DynamicGrid<PntPw<double>> const& g = surf.object->grid;
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) {
      const Vec4<double>& p = g[i][j].pw;
      if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z) || std::isnan(p.w)) return true;
    }
  return false;
}

bool NSurf::IsEdgAlloc(int e) const {
  return surf.object && e >= 0 && e < surf.object->edges.count && surf.object->edges.items[e] != nullptr;
}

bool NSurf::IsEdgSingular(int, int edg) const {
  // Adding 4 before the remainder maps edge -1 to edge 3.
  return surf.object && IsPGridEdgSingularFnc(*surf.object, (edg + 4) % 4);
}

bool NSurf::IsEdgOuterNotSing(int, int edg) const { return surf.object && surf.object->IsEdgOuterNotSing(edg); }

bool NSurf::IsFSurf() const { return false; }
bool NSurf::IsNSurf() const { return true; }

bool NSurf::IsLinear() const {
  return surf.object && surf.object->knotU.degree == 1 && surf.object->knotV.degree == 1;
}

void NSurf::Log(char const* label, int i) {
  if (surf.object) surf.object->Log(label, i);
}

::Points<double>* NSurf::Points() const {
  return surf.object ? const_cast<::Points<double>*>(surf.object->pnts) : nullptr;
}

int NSurf::IhCount() const { return 1; }
int NSurf::EdgCount(int) const { return 4; }

// These accessors return references and so have no way to report a missing surface. IsValid must
// hold before they are called, and the same goes for the box and bubble accessors below.
Container<BaseSegment<double>> const& NSurf::operator[](int) const { return surf.object->edges; }
Container<BaseSegment<double>>& NSurf::operator[](int) { return surf.object->edges; }

BBox<double> const& NSurf::Box() const { return surf.object->box; }
BBubble<double> const& NSurf::Bubble(e_PAxis) const { return surf.object->bubble; }

BBubble<double> const& NSurf::BubbleDEFER(e_PAxis axis) {
  // The bubble depends on the axis, so it is brought up to date before it is returned; Bubble
  // ignores its axis and returns what was last computed.
  surf.object->RefreshBubble(axis);
  return surf.object->bubble;
}

// Builds the edge segments on first use. An edge index out of range or an edge without a segment
// gets the bubble of the whole surface, so the reference is valid in any case.
BBubble<double> const& NSurf::BubbleDEFER(int, int edg, e_PAxis axis) {
  NSurface& s = *surf.object;
  if (s.edges.count == 0) s.AllocEdg();
  if (edg < 0 || edg >= s.edges.count || !s.edges.items[edg]) return s.bubble;
  BaseSegment<double>& seg = *s.edges.items[edg];
  // The segment keeps one bubble for one axis and makes it anew only when another axis is asked
  // for. It is derived from the box, which must therefore be valid first.
  if (seg.bubble.axis != axis) {
    if (!seg.box.valid) seg.RefreshBox();
    seg.bubble.SetBox(seg.box, axis);
  }
  return seg.bubble;
}

// ---- picks ----

int NSurf::PickPnt(GeomPick<double> const& pick) const {
  PntPw<double> const* r = GridPickRef(surf.object, pick);
  return r ? r->pntId : -1;
}

double NSurf::PickPntWght(GeomPick<double> const& pick) const {
  PntPw<double> const* r = GridPickRef(surf.object, pick);
  return r ? r->pw.w : -1.0;
}

bool NSurf::CalcPnt(Vec3<double>& p, GeomPick<double> const& pick) const {
  if (!surf.object) return false;
  double u = 0, v = 0;
  // A foot on the surface is used directly; only a pick without one is evaluated as a parameter on
  // an edge.
  if (PickUV(pick, u, v)) {
    surf.object->CalcPnt(p, u, v);
    return true;
  }
  if (!pick.IsSurfEdgT()) return false;
  SObject<BaseSegment<double>> temp;
  BaseSegment<double> const* e = EdgSegC(pick.EdgI(), temp);
  if (!e) return false;
  e->CalcPnt(p, pick.EdgT());
  return true;
}

bool NSurf::CalcPntNorm(BRay<double>& r, GeomPick<double> const& pick) const {
  if (!surf.object) return false;
  double u = 0, v = 0;
  if (PickUV(pick, u, v)) return surf.object->CalcRayNorm(r, u, v);
  if (!pick.IsSurfEdgT() || pick.EdgI() < 0 || pick.EdgI() > 3) return false;
  // The origin comes from the edge curve and the direction from the surface at the matching u and
  // v.
  const IhEdgT<double> at{pick.Ih(), pick.EdgI(), pick.EdgT()};
  CalcEdgPnt(r.origin, at);
  CalcEdgNorm(r.dir, at);
  return true;
}

bool NSurf::CalculateOppositeEdgPick(ESurPick<double>& out, ESurPick<double> const& in) const {
  if (!surf.object || !in.IsEdgT()) return false;
  const int e = in.EdgI();
  if (e < 0 || e > 3) return false;
  // Opposite edges differ by two: 0 pairs with 2, and 1 with 3. out is filled before the last
  // tests, so after a false result it must not be used.
  const int o = (e + 2) % 4;
  out.item = in.item;
  out.ih = 0;
  out.edg = o;
  out.edgPnt = -1;
  out.edgT = surf.object->CalcOpposEdgT(e, in.EdgT());
  if (surf.object->IsEdgAbsent(o)) return false;
  return !IsPGridEdgSingularFnc(*surf.object, o);
}

// ---- point merging ----

bool NSurf::MergeSurfPoints(double tol) {
  if (!surf.object) return false;
  return Merge<double>::GPwSelf(*surf.object->pnts, surf.object->grid, tol) > 0;
}

// The box test spares the pairwise comparison for surfaces that lie apart, and it relies on both
// boxes being current. Another NURBS surface offers its whole net, other kinds only the points of
// their boundary segments.
bool NSurf::MergeSurfPointsBB(Surf const& other, double tol) {
  if (!surf.object || !Box().IsBoxOverlap(other.Box(), tol)) return false;
  if (other.IsNSurf()) {
    NSurface const* o = static_cast<NSurf const&>(other).surf.object;
    return o && MergeSurfPointsBB(*o, tol);
  }
  bool changed = false;
  for (int ih = 0; ih < other.IhCount(); ++ih) {
    Container<BaseSegment<double>> const& segs = other[ih];
    for (int k = 0; k < segs.count; ++k)
      if (segs.items[k] && MergeSurfPointsBB(*segs.items[k], tol)) changed = true;
  }
  return changed;
}

bool NSurf::MergeSurfPointsBB(BBox<double> const& box, DynamicArray<int> const& ids, double tol) {
  if (!surf.object || !Box().IsBoxOverlap(box, tol)) return false;
  return Merge<double>::DAiToGPw(*surf.object->pnts, ids, surf.object->grid, tol) > 0;
}

bool NSurf::MergeSurfPointsBB(BaseSegment<double> const& seg, double tol) {
  if (!surf.object || !Box().IsBoxOverlap(seg.box, tol)) return false;
  return Merge<double>::SegToGPw(*surf.object->pnts, seg, surf.object->grid, tol) > 0;
}

bool NSurf::MergeSurfPointsBB(NurbsSurface<double> const& s, double tol) {
  if (!surf.object || !Box().IsBoxOverlap(s.box, tol)) return false;
  return Merge<double>::GPwToGPw(*surf.object->pnts, s.grid, surf.object->grid, tol) > 0;
}

// ---- shape queries ----

void NSurf::AlignSurf(Vec3<double> const& dir) {
  Vec3<double> n;
  if (!surf.object || !surf.object->CalcSurfNorm(n)) return;
  const double ln = n.Length(), ld = dir.Length();
  // Written with negation so that a NaN length is turned away as well as a zero one.
  if (!(ln > 0) || !(ld > 0)) return;
  double c = n.Dot(dir) / (ln * ld);
  // Rounding can carry the quotient just past 1, where acos would return NaN.
  c = c > 1 ? 1 : (c < -1 ? -1 : c);
  // Flips only beyond a right angle. A normal (0, 0, 1) against dir (0, 0, -2) gives c = -1 and is
  // flipped, while a perpendicular dir leaves the surface alone.
  if (std::acos(c) > 1.5707963267948966) FlipSurf();
}

// Measures every control point against the tangent plane at the first corner. With positive
// weights the surface lies within the hull of its control points, so a flat net means a flat
// surface.
bool NSurf::IsFlat(double tol) const {
  CSys<double> cs;
  if (!CalcCSys(cs)) return false;
  const Vec3<double>& K = cs.K;
  const double kk = K.Dot(K);
  DynamicGrid<PntPw<double>> const& g = surf.object->grid;
  ::Points<double> const& pts = *surf.object->pnts;
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) {
      const int id = g[i][j].pntId;
      const Vec3<double> P = id >= 0 && id < pts.Count() ? pts.Pos(id) : g[i][j].CalcCp();
      // With a unit K this is the height above the plane. A zero K counts as height 0 and so as
      // flat.
      const double d = kk == 0 ? 0 : std::fabs(K.Dot(P - cs.O)) / kk;
      if (tol < d) return false;
    }
  return true;
}

// Two surfaces are equal when their nets use the same point ids, whichever corner each starts
// from. Weights, degrees and knots are not compared.
bool NSurf::IsEqual(Surf const& other) const {
  if (!other.IsNSurf() || !surf.object) return false;
  NSurface const* o = static_cast<NSurf const&>(other).surf.object;
  if (!o) return false;
  DynamicGrid<PntPw<double>> const& a = surf.object->grid;
  DynamicGrid<PntPw<double>> const& b = o->grid;
  if (a.nU == 0 || a.nV == 0 || b.nU == 0 || b.nV == 0) return false;
  const int own0 = a.Corn(e_Corn4(0))->pntId;
  int c = 0;
  while (c < 4 && b.Corn(e_Corn4(c))->pntId != own0) ++c;
  if (c == 4) return false;
  for (int k = 1; k < 4; ++k)
    if (a.Corn(e_Corn4(k))->pntId != b.Corn(e_Corn4((c + k) % 4))->pntId) return false;
  // Seen from an odd corner the other grid runs with its directions exchanged.
  const bool swap = (c & 1) != 0;
  // With an odd c a 4 by 3 net can match only a 3 by 4 one.
  if ((swap ? b.nV : b.nU) != a.nU || (swap ? b.nU : b.nV) != a.nV) return false;
  for (int i = 0; i < a.nU; ++i)
    for (int j = 0; j < a.nV; ++j)
      if (a[i][j].pntId != b.ExGridIndexed(e_Corn4(c), i, j).pntId) return false;
  return true;
}

void NSurf::ExportPnt(DynamicArray<int>& ids, int ih) const {
  if (!surf.object) return;
  NSurface const& s = *surf.object;
  for (int e = 0; e < 4; ++e) {
    if (s.IsEdgNone(EdgTopo{-1, ih, e, -1})) continue;
    SObject<BaseSegment<double>> temp;
    BaseSegment<double> const* seg = EdgSegC(e, temp);
    if (!seg || seg->Count() <= 1) continue;
    const int n = seg->Count();
    // Leaves out the last point of each edge, since the next edge starts with it. Four edges of
    // four points give 12 ids, not 16. The ids are added to what the array already holds.
    for (int k = 0; k + 1 < n; ++k) ids.Add(seg->Pnt(k), 4 * n);
  }
}

void NSurf::CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>& out, int surfIdx) const {
  if (!surf.object) return;
  NSurface const& s = *surf.object;
  // Makes sure that the knot at index degree, read just below, exists.
  if (s.knotU.count <= s.knotU.degree || s.knotV.count <= s.knotV.degree) return;
  DynamicArray<IdxItem<double>> iu, iv;
  // The comparison tells whether the start is unclamped. For degree 2, knots 0 0 0 1 1 1 give
  // false, and 0 1 2 3 4 5 give true.
  s.knotU.LegacyIsoIdxT(iu, s.knotU.items[s.knotU.degree] != s.knotU.items[0], true);
  s.knotV.LegacyIsoIdxT(iv, s.knotV.items[s.knotV.degree] != s.knotV.items[0], true);
  for (int a = 0; a < iu.count; ++a)
    for (int b = 0; b < iv.count; ++b) {
      const int i = iu.items[a].index, j = iv.items[b].index;
      if (i < 0 || i >= s.grid.nU || j < 0 || j >= s.grid.nV) continue;
      const int id = s.grid[i][j].pntId;
      if (id < 0) continue;
      auto* entry = new Pair<SIEP, BRay<double>>();
      s.CalcPnt_SurfPntI(entry->first, i, j, surfIdx);
      s.CalcRayNorm(entry->second, iu.items[a].value, iv.items[b].value);
      // Entries are gathered under the id of the stored point, so surfaces sharing a point add to
      // one list. If the id has no list the entry has no owner and is deleted here.
      if (auto* list = out.GetDeferM(id))
        list->AddOwned(entry, 4);
      else
        delete entry;
    }
}

// ---- cutting at picks ----

void NSurf::IncludePicks(::Points<double>& pts, Container<NurbsSurface<double>>& out,
                         Container<ItemObj<int, ItemObj<int, ESurPick<double>>>> const& picks, double tol) {
  if (!surf.object) return;
  CutSurface<double> plan(*surf.object);
  DynamicArray<int> lists[4];
  for (int k = 0; k < picks.count; ++k) {
    auto const* outer = picks.items[k];
    auto const* inner = outer ? outer->ObjP() : nullptr;
    ESurPick<double> const* pick = inner ? inner->ObjP() : nullptr;
    if (!pick || !pick->IsEdgT()) continue;
    const int e = pick->EdgI();
    if (e < 0 || e > 3) continue;
    // The ids are kept per edge in the order of the picks, which setId later takes as the order of
    // the cuts.
    lists[e].Add(outer->key, 4);
    plan.MoveEdgSegUCutUnique(new UniCut<double>(pick->EdgT(), Container<SrcObj>()), e, tol);
  }
  DynamicGrid<SObject<NSurface>> grid;
  plan.Divide(pts, grid);
  const int nU = grid.nU, nV = grid.nV;
  // Edges 2 and 3 run against rising u and v, while the pieces are numbered with them. Ids 7, 8, 9
  // along edge 2 must be read as 9, 8, 7.
  for (int e : {2, 3})
    for (int a = 0, b = lists[e].count - 1; a < b; ++a, --b) {
      const int t = lists[e].items[a];
      lists[e].items[a] = lists[e].items[b];
      lists[e].items[b] = t;
    }
  auto setId = [&](int i, int j, bool lastU, bool lastV, DynamicArray<int> const& list, int k) {
    NSurface* s = grid[i][j].object;
    if (!s || k >= list.count || s->grid.nU == 0 || s->grid.nV == 0) return;
    s->grid[lastU ? s->grid.nU - 1 : 0][lastV ? s->grid.nV - 1 : 0].pntId = list.items[k];
  };
  // nU pieces have nU - 1 cuts between them, so cut i - 1 is where piece i begins. Its id goes
  // into the starting corner of that piece, on edge 0 and on edge 2.
  for (int i = 1; i < nU; ++i) {
    setId(i, 0, false, false, lists[0], i - 1);
    setId(i, nV - 1, false, true, lists[2], i - 1);
  }
  for (int j = 1; j < nV; ++j) {
    setId(0, j, false, false, lists[3], j - 1);
    setId(nU - 1, j, true, false, lists[1], j - 1);
  }
  // Joins neighbouring pieces across each cut. It has to follow setId, which put the id only into
  // the piece beyond the cut.
  for (int i = 0; i < nU; ++i)
    for (int k = 0; k + 1 < nV; ++k)
      if (grid[i][k + 1].object && grid[i][k].object)
        NSurface::ConnectSurfToSurfLegacy(pts, *grid[i][k + 1].object, e_Edg4(0), *grid[i][k].object, e_Edg4(2),
                                          true);
  for (int k = 0; k < nV; ++k)
    for (int i = 0; i + 1 < nU; ++i)
      if (grid[i + 1][k].object && grid[i][k].object)
        NSurface::ConnectSurfToSurfLegacy(pts, *grid[i + 1][k].object, e_Edg4(3), *grid[i][k].object, e_Edg4(1),
                                          true);
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      NSurface* s = grid[i][j].object;
      grid[i][j].object = nullptr;
      if (s) out.AddOwned(s, nU * nV);
    }
  // Runs after the pieces are joined, so that points are made with the shared references in place.
  // It covers all of out, including surfaces that were there before the call.
  for (int k = 0; k < out.count; ++k)
    if (out.items[k]) out.items[k]->RefreshNewPnt(pts);
}

// ---- edge refinement ----

int NSurf::RefineEdge(::Points<double>& pts, BaseSegment<double> const& seg, IhPntI const& at) {
  if (!surf.object) return -1;
  const int edg = at.vert;
  if (edg < 0 || edg > 3) return -1;
  NSurface& s = *surf.object;
  const bool alongU = (edg & 1) == 0;  // edges 0 and 2 are grid columns, running along U
  const int n = seg.TpCount();
  if (n < 2 || s.grid.nU < 2 || s.grid.nV < 2) return -1;
  BKnot<double> const& sk = alongU ? s.knotU : s.knotV;
  // In a closed direction the last degree lines repeat the first ones and are not counted: 7 lines
  // of degree 3 leave 4.
  const int m = (alongU ? s.grid.nU : s.grid.nV) - ((alongU ? s.closedU : s.closedV) ? sk.degree : 0);
  if (m < 1) return -1;
  const int line = alongU ? (edg == 0 ? 0 : s.grid.nV - 1) : (edg == 1 ? s.grid.nU - 1 : 0);
  auto ref = [&](int k) { return alongU ? s.grid[k][line].pntId : s.grid[line][k].pntId; };
  const int a = seg.Pnt(0), b = seg.Pnt(n - 1);
  bool reverse = false;
  // The segment must end at the same stored points as the edge, either way round. They are
  // compared by id, so points that merely coincide have to be merged beforehand.
  if (a == ref(0) && b == ref(m - 1))
    reverse = false;
  else if (a == ref(m - 1) && b == ref(0))
    reverse = true;
  else
    return -1;

  SObject<NurbsSegment<double>> c;
  c.object = NurbsSegment<double>::CloneNSeg(seg);
  if (!c.object || c.object->knot.count < 2) return -1;
  // From here on the segment runs with rising u or v, like the grid line it will replace.
  if (reverse) c.object->Reverse();

  // Work on a copy: the edge is written only when the net and the segment end up compatible.
  SObject<NSurface> w;
  w.object = static_cast<NSurface*>(s.Clone(*s.pnts));
  NSurface& t = *w.object;
  BKnot<double>& tk = alongU ? t.knotU : t.knotV;
  const int cp = c.object->knot.degree, cn = c.object->knot.count;
  // Brings the copy's knots to the valid range of the segment. Without this, knots of a 0 to 1
  // surface and a 0 to 5 segment could not be compared.
  tk.ScaleParamRange(c.object->knot.items[cp], c.object->knot.items[cn - 1 - cp], c.object->closed);
  if (tk.degree < cp && !(alongU ? t.DegreeElevateU(cp) : t.DegreeElevateV(cp))) return -1;
  // A segment of lower degree is raised too, or its points could not stand for a grid line.
  if (cp < tk.degree) {
    NurbsSegment<double>* e = c.object->DegreeElevateClone(tk.degree);
    if (!e) return -1;
    delete c.object;
    c.object = e;
  }
  // Evens out tiny differences before knots are compared, or 0.5 and 0.5 plus a rounding error
  // would count as two knots.
  tk.RoundNumErr(c.object->knot, 1e-10);
  KnotInsert<double> ins;
  if (ins.AddKnotLegacy(tk, c.object->knot) > 0 && !(alongU ? t.InsertKnotU(ins) : t.InsertKnotV(ins))) return -1;
  // Knots of the surface that the segment lacks go into the segment, so both share one vector.
  KnotInsert<double> back;
  if (back.AddKnotLegacy(c.object->knot, alongU ? t.knotU : t.knotV) > 0 && !c.object->InsertKnotsLegacy(back))
    return -1;
  // One control point is needed for each place on the grid line, so the counts must agree before
  // anything is written.
  if (c.object->Count() != (alongU ? t.grid.nU : t.grid.nV)) return -1;
  if (alongU)
    t.grid.SetMaster(c.object->cp, line);
  else
    t.grid.SetSlave(c.object->cp, line);
  const bool hadEdges = s.edges.count > 0;
  s.Copy(t);
  // Inserted control points need stored points first, because the edge segments built next copy
  // their references from the net.
  s.RefreshNewPnt(pts);
  s.edges.Reset();
  if (hadEdges) s.AllocEdg();
  s.RefreshBox();
  // Knots run through the whole net, so the opposite edge was refined as well; its index lets the
  // caller carry on with the neighbour there.
  return (edg + 2) % 4;
}

// ---- patch ----

bool NSurf::Patch(Remap<double>& remap, Container<BEdge>& edges) {
  if (!surf.object) return false;
  const int count = edges.count;
  Container<BaseSegment<double>> S;
  for (int k = 0; k < count; ++k) {
    BEdge* e = edges.items[k];
    BaseSegment<double> const* seg = e ? e->EdgeSeg() : nullptr;
    if (!seg) return false;
    S.AddOwned(static_cast<BaseSegment<double>*>(NurbsSegment<double>::CloneNSeg(*seg)), 4);
  }
  if (count == 1 && S.items[0]->Count() == 2) return false;
  for (int k = 0; k < count; ++k) {
    // An edge with new points drops its ids and gets fresh ones below; otherwise the ids are
    // translated to the target's point list.
    if (edges.items[k]->IsNewPnt())
      S.items[k]->ClearPnt();
    else
      edges.items[k]->RemapSeg(*S.items[k], remap);
  }
  for (int k = 0; k + 1 < count; ++k)
    if (!BaseSegment<double>::Align(*S.items[k], *S.items[k + 1]) &&
        !BaseSegment<double>::Align(*S.items[k], *S.items[k + 1], 1e-10))
      return false;
  ::Points<double>& dest = remap.target;
  BaseSegment<double>::Lock(S, true);
  BaseSegment<double>::RefreshNewPnt(dest, S, true);
  BaseSegment<double>::Lock(S, true);

  // Tells for each input edge which side of the patch it became. Only the case of two edges
  // changes it.
  int map[4] = {0, 1, 2, 3};
  if (count == 4) {
    // In a closed chain sides 2 and 3 run back against 0 and 1. Reversed, opposite sides start at
    // matching ends.
    S.items[2]->Reverse();
    S.items[3]->Reverse();
  } else if (count == 3) {
    // With corners P0, P1, P2 the third edge, once reversed, starts at P0 like the first. The
    // missing fourth side is collapsed into P0, opposite the edge from P1 to P2.
    S.items[2]->Reverse();
    const int id = S.items[2]->Pnt(0);
    S.items[0]->PM(0)->ChangeP(*S.items[2]->PC(0));
    S.AddOwned(S.items[1]->CloneSingular(dest, id), 4);
  } else if (count == 2) {
    S.items[1]->Reverse();
    BaseSegment<double>& s0 = *S.items[0];
    BaseSegment<double>& s1 = *S.items[1];
    // After the reversal both edges run from the same start to the same end, so their end
    // references are made identical too.
    s0.PM(0)->ChangeP(*s1.PC(0));
    s0.PM(s0.Count() - 1)->ChangeP(*s1.PC(s1.Count() - 1));
    const int first = s1.Pnt(0), last = s1.Pnt(s1.Count() - 1);
    BKnot<double> line;
    line.degree = 1;
    for (double v : {0.0, 0.0, 1.0, 1.0}) line.Add(v, 4);
    // Chain order S0, collapsed end, S1, collapsed start: the four sides of a square.
    BaseSegment<double>* a = S.items[0];
    BaseSegment<double>* b = S.items[1];
    // The slots are emptied before the count is reset, so that the two segments move to their new
    // places and stay alive.
    S.items[0] = S.items[1] = nullptr;
    S.count = 0;
    S.AddOwned(a, 4);
    S.AddOwned(static_cast<BaseSegment<double>*>(new NurbsSegment<double>(dest, last, line, -1)), 4);
    S.AddOwned(b, 4);
    S.AddOwned(static_cast<BaseSegment<double>*>(new NurbsSegment<double>(dest, first, line, -1)), 4);
    // The second edge now stands at index 2, behind the collapsed side.
    map[1] = 2;
  } else {
    return false;
  }

  // Opposite sides are paired, since the two sides along one direction must share degree and knots
  // to span a common net. The copies leave S as it is.
  Container<BaseSegment<double>> u, v;
  u.AddOwned(S.items[0]->Clone(), 2);
  u.AddOwned(S.items[2]->Clone(), 2);
  v.AddOwned(S.items[1]->Clone(), 2);
  v.AddOwned(S.items[3]->Clone(), 2);
  NurbsSegment<double>::UnifyKnots(u);
  NurbsSegment<double>::UnifyKnots(v);
  for (Container<BaseSegment<double>>* c : {&u, &v})
    for (int k = 0; k < 2; ++k)
      if (!c->items[k] || !c->items[k]->IsNSEG()) return false;
  auto N = [](Container<BaseSegment<double>>& c, int k) -> NurbsSegment<double> const& {
    return *static_cast<NurbsSegment<double> const*>(c.items[k]);
  };
  // The surface must refer to the same point list as the new segments, or their ids would mean
  // other points.
  if (surf.object->pnts != &dest) {
    delete surf.object;
    surf.object = new NSurface(dest);
  }
  NSurface& p = *surf.object;
  if (!p.PatchLegacy(N(u, 0), N(u, 1), N(v, 1), N(v, 0), nullptr)) return false;
  // As in RefineEdge, points come before edges, so that the segments copied into patchSeg carry
  // valid ids.
  p.RefreshNewPnt(dest);
  p.edges.Reset();
  p.AllocEdg();
  for (int k = 0; k < count; ++k) {
    // With two edges, edge 1 takes side 2 through map. Each edge owns its clone, so a later
    // rebuild of the surface's edges does not affect it.
    BaseSegment<double> const* e = p.edges.count > map[k] ? p.edges.items[map[k]] : nullptr;
    edges.items[k]->patchSeg.ResetObj();
    if (e) edges.items[k]->patchSeg.object = e->Clone();
  }
  return true;
}
