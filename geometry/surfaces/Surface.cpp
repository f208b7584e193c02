/*
 * Builds coordinate frames, normal alignment and edge adjacency from the virtual slots that
 * concrete surfaces supply. The frames combine the surface normal with the ray of the first edge.
 * Adjacency goes through the point store: the uses recorded for an edge's start point lead to
 * candidate surfaces, whose edges are then walked in step. It therefore compares point ids, not
 * coordinates, and needs use records that match the element list.
 */
#include "geometry/surfaces/Surface.h"

#include <cmath>

// Tries the normal, then its reverse, from each loop start in turn, since a start that yields no
// usable normal may be followed by one that does. A normal at 120 degrees is flipped to 60 and
// accepted. Flips and shifts are not undone when the answer is false.
template <class T>
bool Surface<T>::AlignNorm(const Vec3<T>& dir) {
  if (this->EdgCount(0) < 1) return false;
  const double halfPi = 1.5707963267948966;
  Vec3<T> n;
  for (int i = 0;;) {
    if (CalcSurfNorm(n)) {
      if (std::acos(double(Vec3<T>::AngleCos(n, dir))) <= halfPi) return true;
      FlipNorm();
      if (CalcSurfNorm(n) && std::acos(double(Vec3<T>::AngleCos(n, dir))) < halfPi) return true;
    }
    ShiftEdg(0);
    if (++i >= this->EdgCount(0)) return false;
  }
}

template <class T>
bool Surface<T>::CalcSurfCSys(CSys<T>& cs) const {
  Vec3<T> n;
  BRay<T> r;
  if (!CalcSurfNorm(n) || !CalcSurfRayI(r)) return false;
  cs.O = r.origin;
  cs.I = r.dir;
  cs.K = n;
  cs.J.Cross(cs.K, cs.I);
  cs.J.Normalize();
  return true;
}

template <class T>
bool Surface<T>::CalcProjCSys(CSys<T>& cs, const BRay<T>& ray) const {
  BRay<T> r;
  if (!CalcSurfRayI(r)) return false;
  ray.ProjPntToRayNorm(cs.O, bubble.centre);
  cs.K = -ray.dir;
  cs.J.Cross(cs.K, r.dir);
  if (cs.J.x == T(0) && cs.J.y == T(0) && cs.J.z == T(0)) return false;
  cs.J.Normalize();
  cs.I.Cross(cs.J, cs.K);
  cs.I.Normalize();
  return true;
}

template <class T>
bool Surface<T>::CalcIncidEdg(EdgTopo& out, const Container<Element<T>>& elems, const EdgTopo& e) const {
  return CalcElemIncidEdg<T>(*this, out, elems, e);
}

template <class T>
bool CalcElemIncidEdg(const Element<T>& self, EdgTopo& out, const Container<Element<T>>& elems, const EdgTopo& e) {
  out = EdgTopo{-1, 0, 0, -1};
  const Points<T>* pnts = self.pnts;
  const int n = self.EdgPntCount(e);
  if (!pnts || n <= 0) return false;
  const int order = (e.orient == -1 || e.orient == self.Orient()) ? 0 : 1;
  PntTopo a;
  self.CalcPT(a, e.elem, e.ih, e.edg, order == 0 ? 0 : n - 1);
  const int id = self.Pnt(a);
  if (id < 0 || id >= pnts->Count()) return false;
  const Interval1D& in = pnts->pnts.items[id].topoIntr;
  for (int k = 0; k < in.count; ++k) {
    const PntTopo& r = pnts->topos.items[in.start + k];
    if (r.elem == e.elem || r.elem < 0 || r.elem >= elems.count) continue;
    const Element<T>& o = *elems.items[r.elem];
    if (o.Type() < kElemTriangle || o.Type() > kElemNurbsSurface) continue;
    if (o.EdgPntCount(EdgTopo{r.elem, r.ih, r.edg, -1}) != n) continue;
    int orderO;
    if (r.pnt == 0)
      orderO = 0;
    else if (r.pnt == n - 1)
      orderO = 1;
    else
      continue;
    PntTopo x = a, y = r;
    bool match = false;
    // The start points already share an id, so each pass steps first. Both walks ending together
    // proves the match; for n = 2 that is the second pass.
    for (int it = 0; it < n; ++it) {
      const bool s1 = self.IterEdgPntOrder(x, e_Order(order));
      const bool s2 = o.IterEdgPntOrder(y, e_Order(orderO));
      if (!s1 && !s2) {
        match = true;
        break;
      }
      if (self.Pnt(x) != o.Pnt(y)) break;
    }
    if (!match) continue;
    const int oo = o.Orient();
    // The orientation is chosen so that the found edge runs the same way as e.
    out = EdgTopo{r.elem, r.ih, r.edg, orderO == 0 ? oo : (oo == 0 ? 1 : 0)};
    return true;
  }
  return false;
}

template <class T>
bool Surface<T>::CalcOpositeEdg(EdgTopo& out, const EdgTopo& e) const {
  if (this->IhCount() > 1 || this->EdgCount(0) != 4) return false;
  out = e;
  this->IterElemEdg(out);
  this->IterElemEdg(out);
  // Opposite edges run against each other around the loop, so the orientation is turned to keep
  // both parallel; -1 stays unset.
  if (out.orient != -1) out.orient = out.orient == 0 ? 1 : 0;
  return true;
}

template class Surface<double>;
template class Surface<float>;
template bool CalcElemIncidEdg<double>(const Element<double>&, EdgTopo&, const Container<Element<double>>&,
                                       const EdgTopo&);
template bool CalcElemIncidEdg<float>(const Element<float>&, EdgTopo&, const Container<Element<float>>&,
                                      const EdgTopo&);
