#include "geometry/surfaces/PolygonIsland.h"

#include "geometry/surfaces/CalcSurfNormFnc.h"
#include "geometry/surfaces/Element.h"
#include "math/CSys.h"

template <class T>
bool PolygonIsland<T>::CalcSurfNorm(Vec3<T>& n) const {
  if (loops.count <= 0 || loops.items[0].count < 3) return false;
  const PntP<T>* p = cps.items + loops.items[0].start;
  return CalcSurfNormFnc(n, p[0].pos, p[1].pos, p[loops.items[0].count - 1].pos);
}

namespace {

// Frame of the island's plane from two store points and a normal; false when an id is not in
// the store.
bool AllocPlaneCSys(CSys<double>& cs, const Points<double>& store, int a, int b, const Vec3<double>& nrm) {
  if (a < 0 || a >= store.Count() || b < 0 || b >= store.Count()) return false;
  cs.AllocOrigin_IPntNorm_Kup(store.Pos(a), store.Pos(b), nrm);
  return true;
}

// A reference without a stored point (id -1) or with an id past the store has no entry to write.
void SetPos2d(DynamicArray<Vec2<double>>& buf, const Points<double>& store, const CSys<double>& cs, int id) {
  if (id < 0 || id >= store.Count()) return;
  Vec3<double> d = store.Pos(id) - cs.O;
  buf.items[id] = Vec2<double>(d.Dot(cs.I), d.Dot(cs.J));
}

}  // namespace

template <>
void PolygonIsland<double>::AllocPolPnt2dBuff() const {
  if (!pnts || loops.count <= 0 || loops.items[0].count < 3) return;
  const PntP<double>* outline = cps.items + loops.items[0].start;
  Vec3<double> nrm;
  if (!CalcSurfNorm(nrm)) return;
  CSys<double> cs;
  if (!AllocPlaneCSys(cs, *pnts, outline[0].pntId, outline[1].pntId, nrm)) return;
  DynamicArray<Vec2<double>>& buf = Element<double>::Pnt2dBuffM();
  buf.ReAlloc(pnts->Count());
  for (int ih = 0; ih < loops.count; ++ih)
    for (int k = 0; k < loops.items[ih].count; ++k)
      SetPos2d(buf, *pnts, cs, cps.items[loops.items[ih].start + k].pntId);
}

template <>
void PolygonIsland<double>::AllocPolPnt2dBuff(const DynamicArray<int>& ids, const Vec3<double>& nrm) const {
  if (!pnts || ids.count < 3) return;
  CSys<double> cs;
  if (!AllocPlaneCSys(cs, *pnts, ids.items[0], ids.items[1], nrm)) return;
  DynamicArray<Vec2<double>>& buf = Element<double>::Pnt2dBuffM();
  buf.ReAlloc(pnts->Count());
  for (int j = 0; j < ids.count; ++j) SetPos2d(buf, *pnts, cs, ids.items[j]);
}

template class PolygonIsland<double>;
template class PolygonIsland<float>;
