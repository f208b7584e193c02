#include "host/LwPolygon.h"

#include "foundation/containers/ArrayFnc.h"
#include "geometry/AlignPolNorm.h"
#include "geometry/JoinIslandsFnc.h"
#include "math/BRay.h"
#include "math/IntervalArr.h"
#include "nurbs/host/LwPolToLoopsFnc.h"

namespace {

struct FaceScratch {
  DynamicArray<int> loopPoints;
  DynamicArray<Interval1D> loops;
  DynamicArray<PntIncid> work;
  DynamicArray<int> outline;
  DynamicArray<int> holes;  // loop numbers
};
thread_local FaceScratch t_face;

// Twice the signed area of the listed points in the plane buffer.
double CalcArea2d(const DynamicArray<Vec2<double>>& pos, const int* ids, int n) {
  double a = 0;
  for (int j = 0; j < n; ++j) {
    const Vec2<double>& p = pos.items[ids[j]];
    const Vec2<double>& q = pos.items[ids[(j + 1) % n]];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

}  // namespace

template <class T>
bool LwPolygon<T>::AllocLwFace(const DynamicArray<int>& indices)
  requires std::is_same_v<T, double>
{
  const Points<double>& store = *this->pnts;
  Vec3<double> nrm;
  if (indices.count < 3 || !CalcPolNormShiftFnc(store, indices, nrm)) return false;
  this->AllocPolPnt2dBuff(indices, nrm);
  const DynamicArray<Vec2<double>>& pos = Element<double>::Pnt2dBuffM();
  // The bridges add nothing to the area, so the whole list turns the way its outline does.
  const bool acw = CalcArea2d(pos, indices.items, indices.count) >= 0;

  FaceScratch& s = t_face;
  LwPolToLoopsFnc(s.loopPoints, s.loops, s.work, indices, Interval1D(0, indices.count));
  if (s.loopPoints.count < 3) return false;
  s.outline.Reset();
  s.holes.Reset();
  for (int l = 0; l < s.loops.count; ++l) {
    const Interval1D& r = s.loops.items[l];
    if ((CalcArea2d(pos, s.loopPoints.items + r.start, r.count) >= 0) == acw)
      JoinIslandsFnc(s.outline, IntervalArr<int>(r, s.loopPoints));
    else
      s.holes.Add(l, s.loops.count);
  }
  // A list whose loops all turn against it has no outline to hang holes on.
  if (s.outline.count < 3) return false;
  Vec3<double> facing;
  const int k = CalcFacingNormFnc(facing, store, s.outline);
  if (k > 0) ShiftArrayFnc(s.outline, s.outline.count, -k);

  int total = s.outline.count;
  for (int h = 0; h < s.holes.count; ++h) total += s.loops.items[s.holes.items[h]].count;
  this->cps.count = 0;
  if (!this->cps.ReAlloc(total)) return false;
  this->loops.Reset();
  int at = 0;
  // The closure holds no file-local type: g++ warns of one inside a template's lambda.
  const int loopStep = s.holes.count + 1;
  auto addLoop = [&](const int* ids, int n) {
    this->loops.Add(Interval1D(at, n), loopStep);
    for (int j = 0; j < n; ++j, ++at) this->cps.items[at].AllocCp(store.Pos(ids[j]), ids[j]);
  };
  addLoop(s.outline.items, s.outline.count);
  for (int h = 0; h < s.holes.count; ++h) {
    const Interval1D& r = s.loops.items[s.holes.items[h]];
    addLoop(s.loopPoints.items + r.start, r.count);
  }
  this->RefreshBox();
  this->RefreshBubble(6);
  return true;
}

template class LwPolygon<double>;
