// Grid and ruler refinements of the snap result: the work-plane grid, the crossings of the
// constraint ray with grid lines, and ruler steps along the snapped edge or curve segment.

#include <cfloat>
#include <climits>
#include <cmath>

#include "document/GObj.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/surfaces/Surf.h"
#include "math/PlanarAxisFnc.h"
#include "mesh/Pol.h"
#include "options/Options.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/SnapRes.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

// Adds or subtracts half a step and truncates toward zero, which sends halves outward: with g = 1,
// 2.5 gives floor(3) = 3 and -2.5 gives ceil(-3) = -3. Callers may pass a zero step, such as the
// total of a zero-length piece over n, and get x back.
double SnapRes::GridRound(double x, double g) {
  // A step a panel or file left at 0, negative or not finite rounds nothing.
  if (!std::isfinite(g) || !(g > 0) || !std::isfinite(x)) return x;
  const double h = g / 2;
  const double n = x > 0 ? std::floor((x + h) / g) : std::ceil((x - h) / g);
  // A quotient beyond the int range leaves x unrounded.
  if (!(std::fabs(n) <= double(INT_MAX))) return x;
  const double r = n * g;
  // The division can round across a step boundary and land on a neighbouring multiple; a result
  // more than half a step from x is moved back by one step.
  if (x - r > h) return r + g;
  if (x - r < -h) return r - g;
  return r;
}

int SnapRes::MainAxis(const Vec3<double>& normal) {
  const Vec3<double> n = UnitVec(normal);
  int k = 0;
  // The >= lets a later axis win a tie: a normal of (1, 1, 0) gives 1, and (0, 0, 1) gives 2.
  for (int i = 1; i < 3; ++i)
    if (std::fabs(n[i]) >= std::fabs(n[k])) k = i;
  return k;
}

int SnapRes::IntersectAxis(const BEvent& e) const {
  const e_PAxis t = e.PAxis();
  // Values 0 to 5 are the principal views. In other views the plane's normal decides, so the plane
  // is not projected edge-on, and without a plane the axis falls back to 1.
  if (t >= 0 && t <= 5) return t;
  const Ucs* u = ucs.Obj();
  return u ? MainAxis(u->cs.K) : 1;
}

void SnapRes::MoveBest(const BEvent& e, const Vec3<double>& q) {
  SnapPnt* b = Best();
  if (!b) return;
  const e_PAxis t = e.PAxis();
  // A principal view says nothing about depth, so the candidate keeps its own third coordinate
  // instead of taking the one of q.
  if (t >= 0 && t <= 5) {
    b->pnt[xpaxis[t]] = q[xpaxis[t]];
    b->pnt[ypaxis[t]] = q[ypaxis[t]];
  } else {
    b->pnt = q;
  }
}

void SnapRes::CalculateGridEvent(Vec3<double>& p) const {
  const Ucs* u = ucs.Obj();
  if (!u) return;
  Vec3<double> c;
  // Rounding happens in plane coordinates, so the grid turns and shifts with the plane. With
  // gridValue 0.5, plane coordinates (1.3, 0.2, 0) become (1.5, 0, 0).
  u->cs.CalcPntWorldToCs(c, p);
  for (int i = 0; i < 3; ++i) c[i] = GridRound(c[i], opt.gridValue);
  u->cs.CalcPntCsToWorld(p, c);
}

void SnapRes::CalculateConstraintEvent(BEvent& e) const {
  const BRay<double>* cr = constrRay.object;
  if (!cr) return;
  const BRay<double>& er = e.EventRay();
  // The foot on the constraint ray is stored at once; it stays the result when there is no work
  // plane, when gridMode is not 2, or when neither grid line crosses the ray.
  const double t = cr->ProjectRayToRayOrFoot(er);
  e.snapOut = cr->origin + cr->dir * t;
  const Ucs* u = hasUcs ? ucs.Obj() : nullptr;
  if (!u || opt.gridMode != 2) return;
  Vec3<double> c;
  u->cs.CalcPntWorldToCs(c, e.snapOut);
  // Only x and y are rounded. The height over the plane stays that of the foot, so the grid lines
  // run through G at the level of the constrained point.
  c.x = GridRound(c.x, opt.gridValue);
  c.y = GridRound(c.y, opt.gridValue);
  Vec3<double> G;
  u->cs.CalcPntCsToWorld(G, c);
  const e_PAxis axis = MainAxis(u->cs.K);
  Vec3<double> A, B;
  const bool a = intersectStraightLinesNormAxis<void>(A, cr->origin, cr->dir, G, u->cs.I, axis);
  const bool b = intersectStraightLinesNormAxis<void>(B, cr->origin, cr->dir, G, u->cs.J, axis);
  if (a && b)
    e.snapOut = (A - e.snapOut).LengthSq() < (B - e.snapOut).LengthSq() ? A : B;
  else if (a)
    e.snapOut = A;
  else if (b)
    e.snapOut = B;
}

namespace {

// Curves that each own their segments, made from free segments (points of their own).
class FreeCurves {
 public:
  // Declared before curves: members are destroyed in reverse order, so the store outlives the
  // curves that were built on it.
  Points<double> store;
  Container<Cur> curves;

  // Takes ownership of seg through the new curve, so a caller must hand over a clone or give up
  // its own pointer. Null is ignored.
  void Add(BaseSegment<double>* seg) {
    if (!seg) return;
    curves.AddOwned(new Cur(store, seg, -1), 4);
  }
  void AddLine(const Vec3<double>& a, const Vec3<double>& b) { Add(new LineSegment<double>(a, b)); }
  // The piece t0 - r .. t0 + r of the line o + t d, t0 the parameter of m's foot.
  void AddPiece(const Vec3<double>& o, const Vec3<double>& d, const Vec3<double>& m, double r) {
    // Dividing by d.d lets d have a length other than 1, but r then counts in lengths of d. With o
    // = 0, d = (1, 0, 0), m = (3, 4, 0) and r = 5, t0 is 3 and the piece runs from x = -2 to x =
    // 8. A zero direction adds nothing.
    const double dd = d.Dot(d);
    if (!(dd > 0)) return;
    const double t0 = (m - o).Dot(d) / dd;
    AddLine(o + d * (t0 - r), o + d * (t0 + r));
  }
};

// The cut points of every curve of a against every curve of b.
void CutAll(VectorArray<Vec3<double>, double>& out, Container<Cur>& a, Container<Cur>& b, e_PAxis axis, double tol) {
  for (int i = 0; i < a.count; ++i) {
    if (!a.items[i]) continue;
    Container<Index> links;
    for (int j = 0; j < b.count; ++j)
      if (b.items[j]) a.items[i]->CutCurveBB(links, *b.items[j], axis, tol);
    a.items[i]->ExportCutPoints(out, i, nullptr);
    // Cuts are kept in the curves themselves. The lists of a are emptied after each export and
    // those of b at the end, because SetNearConstGridSnap may run the constraint curve through a
    // second CutAll, where old cuts would mix with new ones.
    a.items[i]->ResetCutLists();
  }
  for (int j = 0; j < b.count; ++j)
    if (b.items[j]) b.items[j]->ResetCutLists();
}

// The point of pts nearest to q; false when there is none.
bool Nearest(Vec3<double>& out, const VectorArray<Vec3<double>, double>& pts, const Vec3<double>& q) {
  // The first point is taken without a comparison, as out holds nothing meaningful yet. On equal
  // distances the earlier point stays, and out is untouched when pts is empty.
  for (int k = 0; k < pts.count; ++k)
    if (k == 0 || (pts.items[k] - q).LengthSq() < (out - q).LengthSq()) out = pts.items[k];
  return pts.count > 0;
}

}  // namespace

bool SnapRes::SetNearConstGridSnap(GObj& obj, BEvent& e) {
  SnapPnt* best = Best();
  const Ucs* u = hasUcs ? ucs.Obj() : nullptr;
  // Work needs a candidate, a work plane, and at least one source of lines: the constraint ray or
  // the plane grid.
  if (!best || !u || !(constrRay.object || opt.gridMode == 2)) return false;
  // S: the picked curve, or the edges of the picked polygon or surface.
  FreeCurves S;
  const GeomPick<double>* pk = best->pick.object;
  const int item = pk ? pk->ItemI() : -1;
  // The pick stores plain indices, so they are checked against the object's current lists before
  // use.
  if (IsCurSnap() && item >= 0 && item < obj.curs.curves.count && obj.curs.curves.items[item]) {
    const Container<BaseSegment<double>>& segs = obj.curs.curves.items[item]->segs;
    // The segments are cloned because FreeCurves deletes what it is given; the object's own
    // segments must stay with it.
    for (int k = 0; k < segs.count; ++k)
      if (segs.items[k]) S.Add(segs.items[k]->CloneNewPnt());
  } else if (IsPolSnap() && item >= 0 && item < obj.polys.pols.count && obj.polys.pols.items[item]) {
    Container<BaseSegment<double>> edges;
    obj.polys.pols.items[item]->ExportEdges(edges, true);
    // The exported edge passes to S, and its slot is cleared so that the local container does not
    // delete it a second time.
    for (int k = 0; k < edges.count; ++k) S.Add(edges.items[k]), edges.items[k] = nullptr;
  } else if (IsSurfSnap() && item >= 0 && item < obj.polys.surfs.count && obj.polys.surfs.items[item]) {
    Container<BaseSegment<double>> edges;
    obj.polys.surfs.items[item]->ExportEdges(edges, true);
    for (int k = 0; k < edges.count; ++k) S.Add(edges.items[k]), edges.items[k] = nullptr;
  }
  // A bubble around S for the view: its radius bounds the pieces of line that can cross S.
  BBox<double> box;
  bool boxed = false;
  for (int i = 0; i < S.curves.count; ++i)
    for (int k = 0; k < S.curves.items[i]->segs.count; ++k) {
      VectorArray<Vec3<double>, double> pts;
      S.curves.items[i]->segs.items[k]->CalcSpanDivPoints(pts, 8, false);
      if (pts.count == 0) continue;
      // The box is started from the first point found, not from a default corner that would
      // stretch it; the later points extend it.
      if (!boxed) box.Set(pts.items, 1);
      for (int q = 0; q < pts.count; ++q) box.AddPnt(pts.items[q]);
      boxed = true;
    }
  BBubble<double> bubble;
  if (boxed) bubble.SetBox(box, e.PAxis());
  const double r = bubble.radius;
  const Vec3<double> m = bubble.centre;
  FreeCurves C, H;
  // Lines have no ends, but the cutting routine works on segments, so a line is reduced to the
  // stretch around the foot of the bubble's centre.
  if (constrRay.object) C.AddPiece(constrRay.object->origin, constrRay.object->dir, m, r);
  Vec3<double> G = e.CalcSnapOut();
  if (opt.gridMode == 2) {
    // G starts as the event's snapped point and moves to the nearest grid node; the two lines
    // through it stand for the grid near the cursor.
    CalculateGridEvent(G);
    H.AddPiece(G, u->cs.I, m, r);
    H.AddPiece(G, u->cs.J, m, r);
  }
  const e_PAxis axis = IntersectAxis(e);
  // One hundredth of a pixel in world units, so cutting precision follows the zoom; an event
  // without a view uses a fixed pixel size.
  const double tol = 0.01 * (e.view ? e.view->PixSize() : BEvent::kNoViewPixSize);
  VectorArray<Vec3<double>, double> cuts;
  Vec3<double> q;
  if (constrRay.object) {
    // The snapped geometry has priority. The grid lines are tried against the constraint ray only
    // when the ray misses the geometry.
    CutAll(cuts, C.curves, S.curves, axis, tol);
    if (cuts.count == 0) {
      if (H.curves.count == 0) return false;
      CutAll(cuts, H.curves, C.curves, axis, tol);
    }
  } else {
    if (H.curves.count == 0) return false;
    // Without a constraint ray the grid lines are cut with the geometry only if the pick names a
    // segment or edge. Otherwise, for instance on a face, the grid node itself is the target.
    if (S.curves.count == 0 || !(IsCurSegSnap() || IsPolEdgSnap() || IsSurfEdgSnap()))
      cuts.Add(G, 1);
    else
      CutAll(cuts, H.curves, S.curves, axis, tol);
  }
  // Several cuts are normal, for instance a line through a closed polygon; the one closest to the
  // candidate's present position wins. With no cut the candidate is left unmoved.
  if (!Nearest(q, cuts, best->pnt)) return false;
  MoveBest(e, q);
  return true;
}

bool SnapRes::SetProjConstGridSnap(const BRay<double>& ray, BEvent& e) {
  if (!Best() || !hasUcs || !ucs.Obj() || !(constrRay.object || opt.gridMode == 2)) return false;
  const int axis = IntersectAxis(e);
  // The crossing with the constraint ray is written straight into the candidate, without going
  // through MoveBest, and the grid is not consulted.
  if (constrRay.object) return constrRay.object->IntersectRayRayAxis(Best()->pnt, ray, axis);
  const Ucs& u = *ucs.Obj();
  Vec3<double> G = e.CalcSnapOut();
  CalculateGridEvent(G);
  // Read again because G has been rounded; the choice between the two crossings is made by
  // distance from the unrounded point.
  const Vec3<double> s = e.CalcSnapOut();
  // This local best is a point and hides the member index of the same name; MoveBest still works
  // through the member.
  Vec3<double> best, hit;
  bool found = false;
  for (const Vec3<double>* d : {&u.cs.I, &u.cs.J}) {
    if (!ray.IntersectRayRayAxis(hit, BRay<double>(G, *d), axis)) continue;
    if (!found || (hit - s).LengthSq() < (best - s).LengthSq()) best = hit;
    found = true;
  }
  if (!found) return false;
  MoveBest(e, best);
  return true;
}

bool SnapRes::SetProjRulerSnap(const BRay<double>& ray, BEvent& e) {
  if (!opt.snap || !opt.snapRuler || opt.rulerMode != 0 || !Best()) return false;
  // A ruler step that cannot divide leaves the candidate as it is.
  if (!std::isfinite(opt.rulerAbs) || !(opt.rulerAbs > 0)) return false;
  BRay<double> r = ray;
  const e_PAxis view = e.PAxis();
  if (view >= 0 && view <= 5) {
    // Axis values 3 to 5 repeat the coordinates 0 to 2, hence the modulo. Clearing that coordinate
    // takes depth out of the measurement along the ray.
    r.origin[view % 3] = 0;
    r.dir[view % 3] = 0;
    r.dir = UnitVec(r.dir);
  }
  const double dd = r.dir.Dot(r.dir);
  // Rejects a ray without direction, including one that ran straight along the view axis and lost
  // everything above. The negated form also catches NaN.
  if (!(dd > 0)) return false;
  SnapPnt* b = Best();
  const double t = (b->pnt - r.origin).Dot(r.dir) / dd;
  // The ruler's zero is the ray's origin. With rulerAbs 0.25, t = 1.1 becomes 1.0.
  const double tt = GridRound(t, opt.rulerAbs);
  b->flags |= SnapPnt::FLAG_RULER;
  b->pnt = ray.origin + ray.dir * tt;
  return true;
}

namespace {

// The piece a ruler works on: a curve or surface edge segment (a clone with its lengths built)
// or a straight polygon edge a-b whose parameter is the fraction of the way.
struct RulerPiece {
  // Owned and deleted with the piece, which is why copying is disabled. While it is null, a and b
  // describe the piece.
  BaseSegment<double>* seg = nullptr;
  Vec3<double> a, b;
  double t0 = 0, t1 = 1;

  RulerPiece() = default;
  RulerPiece(const RulerPiece&) = delete;
  RulerPiece& operator=(const RulerPiece&) = delete;
  ~RulerPiece() { delete seg; }

  double Total() const { return seg ? seg->CalcLength() : (b - a).Length(); }
  double LengthAt(double t) const { return seg ? seg->CalcLength(t) : (t - t0) * (b - a).Length(); }
  double ParamAt(double len) const {
    if (seg) return seg->CalcLengthT(len);
    const double l = (b - a).Length();
    // An edge whose ends coincide has no usable scale, so every length maps to its start.
    return l > 0 ? len / l : 0;
  }
  Vec3<double> Pnt(double t) const {
    if (!seg) return a + (b - a) * t;
    Vec3<double> p;
    seg->CalcPnt(p, t);
    return p;
  }
};

// The picked segment of obj as a ruler piece; false for other picks or indices past the lists.
bool MakePiece(RulerPiece& out, const GObj& obj, const GeomPick<double>& pick) {
  const int item = pick.ItemI(), e = pick.EdgI();
  auto in = [](int i, int n) { return i >= 0 && i < n; };
  const BaseSegment<double>* seg = nullptr;
  if (pick.IsCurSegT()) {
    const Container<Cur>& curves = obj.curs.curves;
    if (!in(item, curves.count) || !curves.items[item] || !in(e, curves.items[item]->segs.count)) return false;
    seg = curves.items[item]->segs.items[e];
  } else if (pick.IsPolEdgI()) {
    const Container<Pol>& pols = obj.polys.pols;
    if (!in(item, pols.count) || !pols.items[item] || !pols.items[item]->pnts) return false;
    const Pol& pol = *pols.items[item];
    const int n = pol.points.count;
    if (!in(e, n)) return false;
    out.a = pol.Pos(e);
    // The modulo closes the polygon: with 4 points, edge 3 runs from point 3 back to point 0.
    out.b = pol.Pos((e + 1) % n);
    return true;
  } else if (pick.IsSurfEdgI()) {
    const Container<Surf>& surfs = obj.polys.surfs;
    if (!in(item, surfs.count) || !surfs.items[item] || !in(pick.Ih(), surfs.items[item]->IhCount())) return false;
    const Container<BaseSegment<double>>& loop = (*surfs.items[item])[pick.Ih()];
    if (!in(e, loop.count)) return false;
    seg = loop.items[e];
  } else {
    return false;
  }
  if (!seg) return false;
  // The length table is built on a clone, so the const object is not altered, and out deletes the
  // clone. The parameter range comes from the segment, while a polygon edge keeps 0 to 1.
  out.seg = seg->Clone();
  if (!out.seg) return false;
  out.seg->AllocLength(1e-10);
  out.t0 = out.seg->StartT();
  out.t1 = out.seg->EndT();
  return true;
}

}  // namespace

void SnapRes::SetNearRulerSnap(GObj& obj, BEvent& e) {
  if (pnts.count == 0 || !Best()) return;
  const e_PAxis view = e.PAxis();
  const bool principal = view >= 0 && view <= 5;
  auto take = [&](SnapPnt& c, const Vec3<double>& q) {
    if (principal) {
      c.pnt[xpaxis[view]] = q[xpaxis[view]];
      c.pnt[ypaxis[view]] = q[ypaxis[view]];
    } else {
      c.pnt = q;
    }
    c.flags |= SnapPnt::FLAG_RULER;
  };
  // Copied before the loop, because the loop moves candidates, the best one among them, and the
  // choice of anchor must not depend on their order.
  const Vec3<double> bestPnt = Best()->pnt;
  for (int i = 0; i < pnts.count; ++i) {
    SnapPnt& c = *pnts.items[i];
    GeomPick<double>* pk = c.pick.object;
    if (!pk) continue;
    RulerPiece s;
    if (!MakePiece(s, obj, *pk)) continue;
    const double t = pk->EdgT();
    // A pick can name an edge without a parameter on it; there is then no position to round.
    if (!std::isfinite(t) || t == GeomPick<double>::UNSET) continue;
    if (opt.rulerMode == 0) {
      if (!std::isfinite(opt.rulerAbs) || !(opt.rulerAbs > 0)) continue;
      const Vec3<double> a = s.Pnt(s.t0), b = s.Pnt(s.t1);
      const int axis = principal ? view : 6;
      bool fromEnd = false;
      // An end that already matches the anchor keeps its role, so the ruler does not jump to the
      // other end while the cursor moves along the edge. The anchor takes the end's exact
      // coordinates.
      if (a.IsEqualAxis(rulerAnchor, axis)) {
        rulerAnchor = a;
      } else if (b.IsEqualAxis(rulerAnchor, axis)) {
        rulerAnchor = b;
        fromEnd = true;
      } else {
        rulerAnchor = (a - bestPnt).LengthSq() < (b - bestPnt).LengthSq() ? a : b;
      }
      const double total = s.Total();
      // With fromEnd, steps count back from the far end. For a total of 10, a length of 7.2 at t
      // and rulerAbs 1, l is 2.8 and l2 is 3, so t2 lies at length 7.
      const double l = fromEnd ? total - s.LengthAt(t) : s.LengthAt(t);
      const double l2 = GridRound(l, opt.rulerAbs);
      const double t2 = s.ParamAt(fromEnd ? total - l2 : l2);
      // The pick's parameter is changed along with the point, so that DrawRuler, which reads the
      // parameter, marks the same place.
      pk->SetEdgT(t2);
      take(c, s.Pnt(t2));
    } else if (opt.rulerMode == 1) {
      const int n = opt.rulerRel;
      if (n < 1) continue;
      double t2;
      if (!s.seg) {
        const double f = 1.0 / n;
        // Rounds to the nearest of n equal parts. With n = 4, f is 0.25; t = 0.4 gives floor(1.6)
        // = 1 with remainder 0.15, at least 0.125, so t2 is 0.5. The clamp then keeps it on the
        // edge.
        t2 = (std::floor(t / f) + (std::fmod(t, f) >= f / 2 ? 1 : 0)) * f;
        t2 = t2 < 0 ? 0 : t2 > 1 ? 1 : t2;
      } else {
        // Curve parameters need not run evenly, so the parts are equal in length. A total of 12
        // with n = 4 makes steps of 3, and a length of 7 goes to 6.
        t2 = s.ParamAt(GridRound(s.LengthAt(t), s.Total() / n));
      }
      pk->SetEdgT(t2);
      take(c, s.Pnt(t2));
    }
  }
}

void SnapRes::DrawRuler(Viewport& vp, GObj& obj) {
  const SnapPnt* b = Best();
  if (!b || !b->pick.object) return;
  RulerPiece s;
  if (!MakePiece(s, obj, *b->pick.object)) return;
  if (opt.rulerMode == 1) {
    const int n = opt.rulerRel;
    if (n < 1) return;
    const double total = s.Total();
    // Both ends are marked, so n parts draw n + 1 points.
    for (int k = 0; k <= n; ++k) vp.DRAW_PNT(s.Pnt(s.seg ? s.ParamAt(total * k / n) : double(k) / n), 0, 1);
    return;
  }
  if (opt.rulerMode != 0) return;
  const double t = b->pick.object->EdgT();
  // At either end there is no stretch to show; NaN fails the test as well.
  if (!(t > s.t0 && t < s.t1)) return;
  const double tol = 0.01 * vp.PixSize();
  auto near = [tol](const Vec3<double>& p, const Vec3<double>& q) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && std::fabs(p.z - q.z) <= tol;
  };
  double from, to;
  // The stretch is drawn from whichever end holds the anchor. Both branches keep from below to, so
  // the length shown is positive.
  if (near(s.Pnt(s.t0), rulerAnchor)) {
    from = s.t0, to = t;
  } else if (near(s.Pnt(s.t1), rulerAnchor)) {
    from = t, to = s.t1;
  } else {
    return;
  }
  if (s.seg)
    vp.DRAW_NSEG(*s.seg, from, to, 1);
  else
    vp.DRAW_LINE(s.Pnt(from), s.Pnt(to), 1);
  const double l0 = s.LengthAt(from), l1 = s.LengthAt(to);
  // The label stands at the middle by length, not by parameter, which can differ on a curve.
  vp.DRAW_DISTANCE(s.Pnt(s.ParamAt((l0 + l1) / 2)), l1 - l0);
}
