/*
 * Bends the surfaces beside picked shared edges so that they leave those edges inside common
 * tangent planes. Alloc drives the steps in a fixed order: surface normals are gathered from the
 * source into one record per edge point, the touching elements are cloned into the result, and two
 * phases move control points of the clones. The phases find their target normals through pntMap,
 * which is indexed by source point, so the result's points are remapped only after both have run.
 * Draw reads the same records and maps afterwards.
 */
#include "nurbs/edits/SoftNurbs.h"

#include <limits>

#include "geometry/Remap.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Surface.h"
#include "math/BRay.h"
#include "nurbs/edits/EditFnc.h"

namespace {

// The foot of the perpendicular from q onto the line (o, d); q itself for a zero direction.
template <class T>
Vec3<T> FootOnLine(const Vec3<T>& q, const BRay<T>& line) {
  // Dividing by the squared length means the direction need not be a unit vector. With q (3, 4,
  // 0), origin zero and direction (2, 0, 0), the factor is 6 / 4 = 1.5 and the foot is (3, 0, 0).
  const T dd = line.dir.Dot(line.dir);
  if (dd == T(0)) return q;
  return line.origin + line.dir * ((q - line.origin).Dot(line.dir) / dd);
}

// q projected onto the plane through p with normal n; q itself when n is zero.
template <class T>
Vec3<T> OntoPlane(const Vec3<T>& q, const Vec3<T>& p, const Vec3<T>& n) {
  const T nn = n.Dot(n);
  if (nn == T(0)) return q;
  return q - n * ((q - p).Dot(n) / nn);
}

// The point of line a closest to line b; false for exactly parallel lines, which have none.
template <class T>
bool ClosestOnLine(Vec3<T>& out, const BRay<T>& a, const BRay<T>& b) {
  const T t = a.ProjectRayToRay(b);
  // The largest value is the marker for parallel lines, hence the exact comparison. out is left
  // untouched then, and SoftenPhase2 relies on that to keep its fallback point.
  if (t == std::numeric_limits<T>::max()) return false;
  out = a.origin + a.dir * t;
  return true;
}

// Grid point (u, v) of across row r at position k along side `side` of an nu x nv net.
Vec2<int> SidePnt(int side, int k, int r, int nu, int nv) {
  // The sides run round the net head to tail, with k counted from each side's own start and r
  // inwards. In a 4 x 3 net, side 1 with k = 2 and r = 1 gives (2, 2).
  switch (side) {
    case 0:
      return Vec2<int>(k, r);
    case 1:
      return Vec2<int>(nu - 1 - r, k);
    case 2:
      return Vec2<int>(nu - 1 - k, nv - 1 - r);
    default:
      return Vec2<int>(r, nv - 1 - k);
  }
}

}  // namespace

// ---- ShPntNorm ----

template <class T>
void ShPntNorm<T>::Eval() {
  // The mean is not normalised: (0, 0, 1) and (1, 0, 0) give (0.5, 0, 0.5). Users of norm must
  // therefore divide by its length or normalise what they derive from it. The zero left by the
  // early return is what SoftenPhase1 tests for.
  if (softN == 0) return;
  norm = keepN != 0 ? keepSum / T(keepN) : softSum / T(softN);
}

// ---- SoftNurbs ----

template <class T>
SoftNurbs<T>::SoftNurbs(const Nurbs<T>& source, const DynamicArray<ShEdg<T>>& edges, const SoftOpt& options)
    : EditNurbs<T>(&source) {
  // The options and edges must be in place before Alloc, whose steps read both. Called from a
  // constructor, Alloc is this class's own version even when a derived class overrides it.
  opt = &options;
  edgs = edges;
  Alloc();
}

template <class T>
SoftNurbs<T>::~SoftNurbs() = default;

template <class T>
bool SoftNurbs<T>::IsEdgUsable(const EdgTopo& e) const {
  // The tests build on each other: the element must exist before its type is asked, and ih must be
  // in range before EdgCount takes it. The type test also permits the cast to Surface in
  // AllocNormals.
  const Nurbs<T>* s = this->src;
  if (!s || e.elem < 0 || e.elem >= s->elems.count || !s->elems.items[e.elem]) return false;
  const Element<T>& el = *s->elems.items[e.elem];
  return el.Type() >= kElemTriangle && e.ih >= 0 && e.ih < el.IhCount() && e.edg >= 0 && e.edg < el.EdgCount(e.ih);
}

template <class T>
const ShPntNorm<T>* SoftNurbs<T>::Norm(int pnt) const {
  const int i = pnt >= 0 && pnt < pntMap.count ? pntMap.items[pnt] : -1;
  return i >= 0 ? &norms.items[i] : nullptr;
}

template <class T>
void SoftNurbs<T>::AllocNormals() {
  const Nurbs<T>& s = *this->src;
  int room = 0;
  for (int k = 0; k < edgs.count; ++k)
    if (IsEdgUsable(edgs.items[k].etp0)) room += s.elems.items[edgs.items[k].etp0.elem]->EdgPntTpCount(edgs.items[k].etp0);
  norms.Reset();
  if (!norms.ReAllocMem(room)) return;
  if (!pntMap.ReAlloc(s.pnts.pnts.count)) return;
  for (int p = 0; p < pntMap.count; ++p) pntMap.items[p] = -1;
  for (int k = 0; k < edgs.count; ++k) {
    const ShEdg<T>& sh = edgs.items[k];
    // An edge with both sides kept adds no normals at all, although AllocNewElem still clones the
    // elements around it.
    if (!sh.soft0 && !sh.soft1) continue;
    for (int side = 0; side < 2; ++side) {
      const EdgTopo& e = side == 0 ? sh.etp0 : sh.etp1;
      if (!IsEdgUsable(e)) continue;
      const bool soft = side == 0 ? sh.soft0 : sh.soft1;
      const auto& el = static_cast<const Surface<T>&>(*s.elems.items[e.elem]);
      PntTopo t;
      el.CalcPT(t, e.elem, e.ih, e.edg, 0);
      const int type = el.Type();
      const auto* grid = type == kElemBezierSurface || type == kElemNurbsSurface
                             ? static_cast<const GridSurface<T>*>(&el) : nullptr;
      // A continue in this loop jumps to the while condition, so a skipped point still advances t.
      do {
        // A grid surface's point normals are read at its iso parameters; one without them has none.
        if (grid && (t.u >= grid->isoU.count || t.v >= grid->isoV.count)) continue;
        Vec3<T> n;
        el.CalcPntNorm(n, t);
        const int p = el.Pnt(t);
        if (p < 0 || p >= pntMap.count) continue;
        // A point has one record however many picked edges meet there, and each usable side of
        // each such edge adds a normal to it.
        if (pntMap.items[p] == -1) {
          ShPntNorm<T> r;
          r.pnt = p;
          // Appended with a growth step: the room counted from side 0 is only what the tool promises.
          norms.Add(r, room > 16 ? room : 16);
          // An index is stored, not a pointer, because Add may move the records as the array
          // grows. The reference below is taken after the Add for the same reason.
          pntMap.items[p] = norms.count - 1;
        }
        ShPntNorm<T>& r = norms.items[pntMap.items[p]];
        if (soft) {
          r.softSum = r.softSum + n;
          ++r.softN;
        } else {
          r.keepSum = r.keepSum + n;
          ++r.keepN;
        }
      } while (el.IterTpEdgPnt(t));
    }
  }
  // The means wait until every edge has been walked, since a later edge can still add a kept
  // normal that overrides the softened ones.
  for (int i = 0; i < norms.count; ++i) norms.items[i].Eval();
}

template <class T>
void SoftNurbs<T>::AllocNewElem() {
  const Nurbs<T>& s = *this->src;
  const int n = s.elems.count;
  if (!elemMap.ReAlloc(n)) return;
  for (int i = 0; i < n; ++i) elemMap.items[i] = -1;
  softElems.Reset();
  if (!softElems.ReAllocMem(n)) return;
  for (int k = 0; k < edgs.count; ++k) {
    const ShEdg<T>& sh = edgs.items[k];
    for (int side = 0; side < 2; ++side) {
      const EdgTopo& e = side == 0 ? sh.etp0 : sh.etp1;
      if (!IsEdgUsable(e)) continue;
      const Element<T>& el = *s.elems.items[e.elem];
      PntTopo t;
      el.CalcPT(t, e.elem, e.ih, e.edg, 0);
      do {
        const int p = el.Pnt(t);
        if (p < 0 || p >= s.pnts.pnts.count) continue;
        // The range of topos entries listing the elements at this point. Alloc has the source's
        // point topology built beforehand for this lookup.
        const Interval1D in = s.pnts.pnts.items[p].topoIntr;
        for (int j = in.start; in.count > 0 && j < in.start + in.count; ++j) {
          const int i = s.pnts.topos.items[j].elem;
          // An element touches several points of an edge, and often several edges; the map entry
          // makes sure it is cloned once.
          if (i < 0 || i >= n || !s.elems.items[i] || elemMap.items[i] != -1) continue;
          this->replaced.Add(i, n);
          Element<T>* c = s.elems.items[i]->CloneDirtyPnt(this->pnts);
          // SoftenPhase2 reads the iso parameters of the clone for its tangents and skips
          // candidates without them.
          c->AllocIso(1);
          const int r = AddElemFnc<T>(*this, c, n);
          elemMap.items[i] = r;
          softElems.Add(SoftElem{false, i, r}, n);
        }
      } while (el.IterTpEdgPnt(t));
      const bool soft = side == 0 ? sh.soft0 : sh.soft1;
      // The flag is raised here because the element may already have been cloned as a mere
      // neighbour of an earlier edge. A result index also serves as an index into softElems
      // because both lists start empty and grow together.
      if (soft && elemMap.items[e.elem] >= 0) softElems.items[elemMap.items[e.elem]].soft = true;
    }
  }
}

template <class T>
void SoftNurbs<T>::SoftenPhase1() {
  for (int k = 0; k < softElems.count; ++k) {
    if (!softElems.items[k].soft) continue;
    const int ei = softElems.items[k].newI;
    Element<T>& el = *this->elems.items[ei];
    EdgTopo e{ei, 0, 0, -1};
    do {
      const int a = el.EdgPntTpCount(e);
      if (a <= 2 || el.IsEdgClosed(e)) continue;
      PntTopo t[4];
      // The two ends and their inner neighbours: 0, 1, 4, 5 for six points. With three points it
      // is 0, 1, 1, 2, so the middle one appears twice and gets its own branch below.
      const int at[4] = {0, 1, a - 2, a - 1};
      const ShPntNorm<T>* r[4];
      bool ok = true;
      for (int q = 0; q < 4; ++q) {
        el.CalcPT(t[q], ei, e.ih, e.edg, at[q]);
        r[q] = Norm(el.Pnt(t[q]));
        // All four points need a nonzero target normal, so an edge that merely starts at a picked
        // edge is left alone.
        ok = ok && r[q] && r[q]->norm.LengthSq() != T(0);
      }
      if (!ok) continue;
      auto pos = [&](int q) { return el.TpPC(t[q]).CalcCp(); };
      // A single middle point shapes the tangent at both ends, so it must lie in both end planes.
      // It moves to the nearest point of the line where they meet.
      if (a == 3) {
        BRay<T> line;
        // Parallel end planes meet in no line: the middle point stays.
        if (!line.Intersect2Plane(BRay<T>(pos(0), r[0]->norm), BRay<T>(pos(3), r[3]->norm))) continue;
        el.TpPM(t[1]).ChangeCpOldModif(FootOnLine(pos(1), line));
      } else {
        // Each inner point drops into the plane of its own end. With the end at the origin and
        // normal (0, 0, 1), a point (1, 0, 0.5) goes to (1, 0, 0).
        el.TpPM(t[1]).ChangeCpOldModif(OntoPlane(pos(1), pos(0), r[0]->norm));
        el.TpPM(t[2]).ChangeCpOldModif(OntoPlane(pos(2), pos(3), r[3]->norm));
      }
    } while (el.IterElemEdg(e));
  }
}

template <class T>
void SoftNurbs<T>::SoftenPhase2() {
  const bool resetW = OptTagInt(opt.Obj(), SoftOpt::TAG_RESET_WGHT, 1) != 0;
  for (int k = 0; k < softElems.count; ++k) {
    if (!softElems.items[k].soft) continue;
    const int ei = softElems.items[k].newI;
    const int type = this->elems.items[ei]->Type();
    if (type != kElemBezierSurface && type != kElemNurbsSurface) continue;
    auto& s = static_cast<GridSurface<T>&>(*this->elems.items[ei]);
    const int nu = s.DU(), nv = s.DV();
    if (nu < 2 || nv < 2) continue;
    EdgTopo e{ei, 0, 0, -1};
    do {
      const int side = e.edg;
      const int along = s.EdgPntTpCountU(side), across = s.EdgPntTpCountV(side);
      // Row 2 is used as a candidate, so fewer than three rows across leave nothing to work with.
      if (along < 2 || across < 3 || s.IsEdgClosed(e)) continue;
      auto ref = [&](const Vec2<int>& g) -> PRef<T>& {
        PntTopo t;
        t.u = g.x;
        t.v = g.y;
        return s.PM(t);
      };
      for (int i = 0; i < along; ++i) {
        PRef<T>& tr = ref(SidePnt(side, i, 1, nu, nv));
        if (tr.state == 2) continue;  // the first move of a control point wins
        // Up to four grid neighbours of the point can constrain it: inwards, on the side itself,
        // and before and after it in the same row. Only those with a normal record yield a line,
        // and their order matters when two lines are combined.
        Vec2<int> cand[4];
        int nc = 0;
        cand[nc++] = SidePnt(side, i, 2, nu, nv);
        cand[nc++] = SidePnt(side, i, 0, nu, nv);
        if (i > 0) cand[nc++] = SidePnt(side, i - 1, 1, nu, nv);
        if (i < along - 1) cand[nc++] = SidePnt(side, i + 1, 1, nu, nv);
        BRay<T> lines[4];
        int m = 0;
        for (int c = 0; c < nc; ++c) {
          PRef<T>& cr = ref(cand[c]);
          const ShPntNorm<T>* r = Norm(cr.pntId);
          if (!r) continue;
          // The candidate's place seen from the side being processed decides the iso tangent.
          int edg = side, pos = 0;
          GridUvToEdgPnt(edg, pos, s, cand[c].x, cand[c].y);
          AlignGridPntToPrefferedEdg(edg, pos, s, side);
          PntTopo pt;
          pt.elem = ei;
          pt.edg = edg;
          pt.pnt = pos;
          pt.u = cand[c].x;
          pt.v = cand[c].y;
          if (pt.u >= s.isoU.count || pt.v >= s.isoV.count) continue;
          // The cross product is perpendicular to the target normal and to the iso tangent. A
          // point on this line through the candidate therefore leaves the candidate within its
          // target plane; the sign of the direction is irrelevant.
          Vec3<T> dir = Vec3<T>::CrossRight(r->norm, s.CalcIsoEdgTan(pt).dir);
          // A normal along the iso tangent leaves no direction: that line says nothing.
          if (!dir.Normalize()) continue;
          if (resetW) cr.ChangeWeight(T(1));
          lines[m++] = BRay<T>(cr.CalcCp(), dir);
        }
        // Without a constraining line the point keeps both its place and its weight.
        if (m == 0) continue;
        const Vec3<T> q = tr.CalcCp();
        Vec3<T> to = FootOnLine(q, lines[0]);
        // The result lies on the first line, not midway. For the x axis and a line along y through
        // (2, 0, 1), it is (2, 0, 0).
        if (m == 2) {
          // Parallel lines have no closest point: the foot on the first one stands.
          ClosestOnLine(to, lines[0], lines[1]);
        } else if (m >= 3) {
          // Three lines make three pairs and four make six, each giving the point on its earlier
          // line. Parallel pairs are left out of the mean, and if all are parallel the foot on the
          // first line stands.
          Vec3<T> sum(0, 0, 0), p;
          int pairs = 0;
          for (int a = 0; a < m; ++a)
            for (int b = a + 1; b < m; ++b)
              if (ClosestOnLine(p, lines[a], lines[b])) {
                sum = sum + p;
                ++pairs;
              }
          if (pairs > 0) to = sum / T(pairs);
        }
        if (resetW) tr.ChangeWeight(T(1));
        tr.ChangeCpOldModif(to);
      }
    } while (s.IterElemEdg(e));
  }
}

template <class T>
void SoftNurbs<T>::Alloc() {
  ResetResultFnc<T>(*this);
  this->replaced.Reset();
  norms.Reset();
  pntMap.Reset();
  elemMap.Reset();
  softElems.Reset();
  const Nurbs<T>* s = this->src;
  if (!s) return;
  AllocPntTopoIfMissingFnc(s);
  AllocNormals();
  AllocNewElem();
  // The order matters: the second phase reads positions on the edge that the first has moved, and
  // skips points already marked as moved.
  SoftenPhase1();
  SoftenPhase2();
  Remap<T> rm(this->pnts, s->pnts);
  rm.AllocRemapFast(this->elems, s->elems, s->uvNames.count);
  CopyUvNamesFnc<T>(*this, s);
}

template <class T>
void SoftNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const Nurbs<T>* s = this->src;
  if (!s) return;
  if (OptTagInt(opt.Obj(), SoftOpt::TAG_SHOW_NORM, 1) != 0) {
    // The length is scaled by the pixel size to keep the arrows' screen size steady under zoom.
    // Averaged normals can be shorter than one, which shortens their arrows.
    const T len = T(100) * vp.PixSize();
    for (int i = 0; i < norms.count; ++i) {
      const ShPntNorm<T>& r = norms.items[i];
      if (r.pnt < 0 || r.pnt >= s->pnts.pnts.count) continue;
      vp.DRAW_ARROW3D(BRay<T>(s->pnts.Pos(r.pnt), r.norm * len), 10, 8, 1);
    }
  }
  for (int k = 0; k < softElems.count; ++k) {
    if (!softElems.items[k].soft) continue;
    const int ei = softElems.items[k].newI;
    const Element<T>& el = *this->elems.items[ei];
    EdgTopo e{ei, 0, 0, -1};
    do el.DrawEdg(vp, e, nullptr, 0);
    while (el.IterElemEdg(e));
    Vec3<T> c;
    static_cast<const Surface<T>&>(el).CalcCenter(c);
    vp.DRAW_PNT(c, 3, 1);
  }
  if (OptTagInt(opt.Obj(), SoftOpt::TAG_SHOW_TAN, 1) != 0) {
    for (int k = 0; k < edgs.count; ++k)
      for (int side = 0; side < 2; ++side) {
        const ShEdg<T>& sh = edgs.items[k];
        const EdgTopo& e = side == 0 ? sh.etp0 : sh.etp1;
        if (!(side == 0 ? sh.soft0 : sh.soft1) || e.elem < 0 || e.elem >= elemMap.count) continue;
        const int ri = elemMap.items[e.elem];
        if (ri < 0) continue;
        const int type = this->elems.items[ri]->Type();
        if (type != kElemBezierSurface && type != kElemNurbsSurface) continue;
        // The clone keeps the edge numbering of its source, so only the element index is
        // exchanged.
        EdgTopo m = e;
        m.elem = ri;
        static_cast<const GridSurface<T>&>(*this->elems.items[ri]).DrawEdgTan(vp, m, true, 0);
      }
  }
  if (OptTagInt(opt.Obj(), SoftOpt::TAG_SHOW_WGHT, 0) != 0)
    for (int i = 0; i < this->elems.count; ++i) this->elems.items[i]->DrawWght(vp, 1);
}

// The template bodies live in this file and the header declares these instances extern, so another
// scalar type needs its own instantiation here.
template struct ShPntNorm<double>;
template class SoftNurbs<double>;
