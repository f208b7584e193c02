#pragma once
// Tool curves over a store of their own for the curve and curve set tests: polylines, circles
// from the quarter-arc builder, and the distance of samples from an analytic circle.

#include <cmath>
#include <initializer_list>

#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace curfix {

using V = Vec3<double>;

inline CSys<double> World() {
  CSys<double> cs;
  cs.I = V(1, 0, 0);
  cs.J = V(0, 1, 0);
  cs.K = V(0, 0, 1);
  cs.O = V(0, 0, 0);
  return cs;
}

inline Cur* Poly(Points<double>& pts, std::initializer_list<V> corners, bool closedCurve) {
  DynamicArray<int> ids;
  for (const V& p : corners) ids.Add(pts.AddNewPoint(p, 16), 16);
  Cur* c = new Cur(pts);
  c->AllocPolyLine(ids, closedCurve);
  c->RefreshBox();
  return c;
}

// Four quarter arcs round centre, their points registered in pts.
inline Cur* Circle(Points<double>& pts, const V& centre, double r) {
  Container<BaseSegment<double>> q;
  NurbsSegment<double>::CircleCS(q, r);
  Cur* c = new Cur(pts);
  for (int k = 0; k < q.count; ++k) {
    q.items[k]->Move(centre);
    q.items[k]->RefreshBox();
    c->MoveSegBB(q.items[k], 4);
    q.items[k] = nullptr;
  }
  q.count = 0;
  c->closed = true;
  BaseSegment<double>::RefreshNewPnt(pts, c->segs, true);
  c->RefreshBoxRecur();
  return c;
}

// The largest distance from the circle of any of n samples per segment.
inline double CircleDev(const BaseCurve<double>& c, const V& centre, double r, int n = 64) {
  double dev = 0;
  for (int j = 0; j < c.SegCount(); ++j) {
    const BaseSegment<double>& s = *c.Seg().items[j];
    for (int k = 0; k <= n; ++k) {
      V p;
      s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * k / n);
      dev = std::fmax(dev, std::fabs((p - centre).Length() - r));
    }
  }
  return dev;
}

inline V CP(const BaseCurve<double>& c, int seg, int k) {
  const BaseSegment<double>& s = *c.Seg().items[seg];
  return c.pnts->Pos(s.Pnt(k < 0 ? s.Count() + k : k));
}

}  // namespace curfix
