// The point store: appends, queries, index unification, UV intervals and the stream.

#include "geometry/Points.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/containers/ArrayEqual.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/curves/SegTol.h"
#include "math/VectorArray.h"

namespace {

// Point and UV entry sizes in the stream.
template <class T>
constexpr uint64_t kPntBytes = 3 * sizeof(T) + 2 * sizeof(int32_t);
// In double a UV entry takes 2 * 8 + 4 = 20 bytes and a point 3 * 8 + 2 * 4 = 32; Import
// multiplies these by a stored count to see whether the data can hold it.
template <class T>
constexpr uint64_t kUvBytes = 2 * sizeof(T) + sizeof(int32_t);

// Replaces the array's storage by exactly n slots (none for n <= 0), count n.
template <class A>
void SetExactCount(A& a, int n) {
  // The old storage goes first and the fields are reset, so the request below starts from an array
  // without storage and no old element is carried over.
  if (a.capacity > 0) std::free(static_cast<void*>(a.items));
  a.items = nullptr;
  a.count = a.capacity = 0;
  if (!a.ReAlloc(n)) return;
}

}  // namespace

// ---------------------------------------------------------------- adding

template <class T>
void Pnt<T>::Drag(const Vec3<T>& target, e_PAxis axis) {
  if (state != kPntStateElem && state != kPntStateNew) return;
  // An axis outside 0..5 is a free view. For a principal view the two tables name the in-plane
  // coordinates, and the depth coordinate keeps its value.
  if (axis >= 0 && axis < 6) {
    pos[xpaxis[axis]] = target[xpaxis[axis]];
    pos[ypaxis[axis]] = target[ypaxis[axis]];
  } else {
    pos = target;
  }
  // A new point keeps its state: it is still to be created in the host, and pos already holds the
  // place where that happens.
  if (state == kPntStateElem) state = kPntStateMoved;
}

template <class T>
int Points<T>::AddPoint(const Pnt<T>& p, int step) {
  Pnt<T> copy = p;  // p may be an item of this store, which the growth moves
  int i = AddEmptyItemToArray(pnts.items, pnts.count, pnts.capacity, step);
  if (i < 0) return -1;
  pnts.items[i] = copy;
  return i;
}

// State, host point and intervals come from the member defaults of Pnt, so changing a default
// there changes what this method appends.
template <class T>
int Points<T>::AddNewPoint(const Vec3<T>& pos, int step) {
  Pnt<T> p;
  p.pos = pos;
  return AddPoint(p, step);
}

template <class T>
int Points<T>::AddElemPoint(const Vec3<T>& pos, int elemPntI, int step) {
  Pnt<T> p;
  p.pos = pos;
  p.state = kPntStateElem;
  p.elemPntI = elemPntI;
  return AddPoint(p, step);
}

template <class T>
void Points<T>::AddPntPos(const VectorArray<Vec3<T>, T>& list) {
  for (int i = 0; i < list.count; ++i) AddNewPoint(list.items[i], list.count);
}

template <class T>
void Points<T>::AddPntPos(const VectorArray<Vec3<T>, T>& list, const DynamicArray<int>& indices) {
  for (int k = 0; k < indices.count; ++k) AddNewPoint(list.items[indices.items[k]], indices.count);
}

template <class T>
void Points<T>::AddPntsAsNew(const Points& other) {
  // Both counts are taken before anything is written. A store of 3 points appended to itself reads
  // slots 0..2 and writes slots 3..5, so it never reads a copy it has just made.
  int n = other.pnts.count, first = pnts.count;
  // Grown before reading other: when other is this store its items move with the growth.
  if (!pnts.ReAllocMem(first + n)) return;
  for (int i = 0; i < n; ++i) {
    Pnt<T> p = other.pnts.items[i];
    p.state = kPntStateNew;
    p.elemPntI = -1;
    pnts.items[first + i] = p;
  }
  // The count is raised only once all the new slots are filled.
  pnts.count = first + n;
}

// ---------------------------------------------------------------- memory

template <class T>
void Points<T>::AllocMem(int pointCapacity, int uvCapacity) {
  if (!pnts.ReAllocMem(pointCapacity)) return;
  if (!uvs.ReAllocMem(uvCapacity)) return;
}

template <class T>
void Points<T>::EnlargeMem(int morePoints, int moreUvs) {
  if (!pnts.ReAllocMem(pnts.capacity + morePoints)) return;
  if (!uvs.ReAllocMem(uvs.capacity + moreUvs)) return;
}

// ---------------------------------------------------------------- queries

template <class T>
int Points<T>::FindPntPos(const Vec3<T>& pos, T eps) const {
  // A linear scan in index order, so among several near points the lowest index wins.
  for (int i = 0; i < pnts.count; ++i)
    if (segtol::IsNearStrict(pnts.items[i].pos, pos, eps)) return i;
  return -1;
}

// Shared scan of the incidence queries. It returns an absolute index in topos, not an offset in
// the point's run. An interval of {-1, 0} runs the loop zero times and gives -1.
template <class T>
template <class Pred>
int Points<T>::FindTopo(int point, Pred pred) const {
  const Interval1D& r = pnts.items[point].topoIntr;
  for (int k = r.start; k < r.start + r.count; ++k)
    if (pred(topos.items[k])) return k;
  return -1;
}

template <class T>
int Points<T>::FindPntPtTopoI(int point, const PntTopo& t) const {
  return FindTopo(point, [&](const PntTopo& e) {
    return e.elem == t.elem && e.ih == t.ih && e.edg == t.edg && e.pnt == t.pnt;
  });
}

// False also comes back when the point's incidences have not been computed, because its interval
// is then empty.
template <class T>
bool Points<T>::IsPntElemIncid(int point, int elem) const {
  return FindTopo(point, [&](const PntTopo& e) { return e.elem == elem; }) >= 0;
}

template <class T>
bool Points<T>::IsPntElemIhEdgIncid(int point, int elem, int ih, int edg) const {
  return FindTopo(point, [&](const PntTopo& e) { return e.elem == elem && e.ih == ih && e.edg == edg; }) >= 0;
}

template <class T>
int Points<T>::FindUvInIntr(const Interval1D& intr, int uvMapI) const {
  for (int k = intr.start; k < intr.start + intr.count; ++k)
    if (uvs.items[k].uvMapI == uvMapI) return k;
  return -1;
}

template <class T>
void Points<T>::ExportPntPos(VectorArray<Vec3<T>, T>& list) const {
  SetExactCount(list, pnts.count);
  for (int i = 0; i < pnts.count; ++i) list.items[i] = pnts.items[i].pos;
}

template <class T>
bool Points<T>::IsEqualErrThresh(T& err, const Points& other, T eps) const {
  T errP = 0, errUv = 0;
  // Cleared before the comparisons, so both early returns leave 0; the partial errors stay in
  // locals until both lists have matched.
  err = 0;
  if (!ArrayIsEqualErrThresh(errP, pnts, other.pnts, eps)) return false;
  if (!ArrayIsEqualErrThresh(errUv, uvs, other.uvs, eps)) return false;
  err = std::max(errP, errUv);
  return true;
}

// ---------------------------------------------------------------- editing

template <class T>
bool Points<T>::MergeIndex(int x, DynamicArray<int>& b, T eps) const {
  // Slots that already hold x are passed over, so the result reports real changes of index only.
  bool changed = false;
  for (int k = 0; k < b.count; ++k)
    if (b.items[k] != x && segtol::IsNearStrict(Pos(x), Pos(b.items[k]), eps)) {
      b.items[k] = x;
      changed = true;
    }
  return changed;
}

template <class T>
bool Points<T>::Merge(const DynamicArray<int>& a, DynamicArray<int>& b, T eps) const {
  bool changed = false;
  // The |= evaluates the call even when changed is already true, so every point of a gets its
  // turn. A slot taken over by one point is tested against the next at its new position, and may
  // change again.
  for (int i = 0; i < a.count; ++i) changed |= MergeIndex(a.items[i], b, eps);
  return changed;
}

template <class T>
bool Points<T>::Merge(const DynamicGrid<int>& a, DynamicArray<int>& b, T eps) const {
  bool changed = false;
  for (int i = 0; i < a.nU; ++i)
    for (int j = 0; j < a.nV; ++j) changed |= MergeIndex(a[i][j], b, eps);
  return changed;
}

// Nearness is not passed along a chain. With eps 1 and points 4, 7, 9 at x = 0, 0.6, 1.2, slot 7
// becomes 4; 9 is then compared with 4 only, at distance 1.2, and the list ends as 4, 4, 9.
template <class T>
bool Points<T>::MergeArr(DynamicArray<int>& list, T eps) const {
  bool changed = false;
  for (int i = 0; i + 1 < list.count; ++i)
    for (int k = i + 1; k < list.count; ++k)
      if (list.items[k] != list.items[i] && segtol::IsNearStrict(Pos(list.items[i]), Pos(list.items[k]), eps)) {
        list.items[k] = list.items[i];
        changed = true;
      }
  return changed;
}

// The interval cannot grow in place, since the slots behind it may belong to another one. A
// refused growth returns before intr or the list is touched, so the value is then not stored.
template <class T>
void Points<T>::AddUvToUvIntr(Interval1D& intr, const Vec2<T>& uv, int uvMapI, int step) {
  int k = FindUvInIntr(intr, uvMapI);
  if (k >= 0) {
    uvs.items[k].uv = uv;
    return;
  }
  // The moved interval needs len + 1 slots. With len 2 and two slots free, step 4 asks for 12 more
  // and step 0 for the bare 3.
  int len = std::max(intr.count, 0);
  int start = uvs.count;
  if (uvs.capacity - uvs.count <= len)
    // A step below 1 would leave no room for the moved interval.
    if (!uvs.ReAllocMem(uvs.count + std::max(len + 1, (len + 1) * step))) return;
  // The old entries are read by index after the growth, which may have moved the storage.
  for (int j = 0; j < len; ++j) uvs.items[uvs.count++] = uvs.items[intr.start + j];
  PntUv<T>& e = uvs.items[uvs.count++];
  e.uvMapI = uvMapI;
  e.uv = uv;
  intr = Interval1D(start, len + 1);
}

// The order of entries inside an interval is not kept. Removing slot 10 from slots 10..12 swaps it
// with 12 and leaves 10..11; the dropped entry stays in uvs just behind the interval, and the
// list's count does not change.
template <class T>
void Points<T>::RemoveUvFromUvIntr(Interval1D& intr, int uvMapI) {
  int k = FindUvInIntr(intr, uvMapI);
  if (k < 0) return;
  int last = intr.start + intr.count - 1;
  if (k != last) std::swap(uvs.items[k], uvs.items[last]);
  --intr.count;
}

template <class T>
void Points<T>::AritmeticMul(const Vec3<T>& v) {
  AritmeticMul(v, Interval1D(0, pnts.count));
}

template <class T>
void Points<T>::AritmeticSub(const Vec3<T>& v) {
  AritmeticSub(v, Interval1D(0, pnts.count));
}

template <class T>
void Points<T>::AritmeticMul(const Vec3<T>& v, const Interval1D& range) {
  for (int i = range.start; i < range.start + range.count; ++i) {
    Vec3<T>& p = pnts.items[i].pos;
    p = Vec3<T>(p.x * v.x, p.y * v.y, p.z * v.z);
  }
}

// Subtracting v makes v the new origin of the points in range; an empty range changes nothing.
template <class T>
void Points<T>::AritmeticSub(const Vec3<T>& v, const Interval1D& range) {
  for (int i = range.start; i < range.start + range.count; ++i) pnts.items[i].pos -= v;
}

// ---------------------------------------------------------------- stream

template <class T>
bool Points<T>::Export(MemBlockWriter& w) const {
  // Only positions, UV intervals and UV entries are written. States, host points, incidences and
  // element indices are not, so imported points start with the defaults of Pnt. The order must
  // match Import.
  if (!w.WriteNext(int32_t(pnts.count))) return false;
  for (int i = 0; i < pnts.count; ++i)
    if (!pnts.items[i].pos.Export(w) || !pnts.items[i].uvIntr.Export(w)) return false;
  if (!w.WriteNext(int32_t(uvs.count))) return false;
  for (int i = 0; i < uvs.count; ++i)
    if (!uvs.items[i].uv.Export(w) || !w.WriteNext(uvs.items[i].uvMapI)) return false;
  return true;
}

template <class T>
bool Points<T>::Import(MemBlockReader& r, double version) {
  // Everything is read and checked aside first: a half-read store would hold intervals that
  // point outside its UV list.
  int32_t n = 0, m = 0;
  if (!r.ReadNext(n)) return false;
  // A count larger than the bytes left cannot be honest: refuse it before allocating.
  if (n > 0 && uint64_t(n) * kPntBytes<T> > r.CalcRemaining()) return false;
  DynamicArray<Pnt<T>> read;
  if (!read.ReAllocMem(n)) return false;
  for (int i = 0; i < n; ++i) {
    Pnt<T> p;
    if (!p.pos.Import(r, version) || !p.uvIntr.Import(r, version)) return false;
    read.items[read.count++] = p;
  }
  if (!r.ReadNext(m)) return false;
  // The count is widened before the product, so even 2147483647 entries of 20 bytes cannot wrap
  // around and slip past the check. A count of zero or less skips it and leads to no slots.
  if (m > 0 && uint64_t(m) * kUvBytes<T> > r.CalcRemaining()) return false;
  DynamicArray<PntUv<T>> readUv;
  SetExactCount(readUv, m);
  for (int i = 0; i < readUv.count; ++i)
    if (!readUv.items[i].uv.Import(r, version) || !r.ReadNext(readUv.items[i].uvMapI)) return false;
  // The intervals can be checked only now, as the UV list follows the points in the stream. Start
  // 4 with count 2 needs at least 6 entries; the sum is formed in 64 bits so it cannot overflow.
  // An empty interval passes with any start, including the default -1.
  for (int i = 0; i < read.count; ++i) {
    const Interval1D& u = read.items[i].uvIntr;
    if (u.count > 0 && (u.start < 0 || int64_t(u.start) + u.count > readUv.count)) return false;
  }
  for (int i = 0; i < read.count; ++i) AddPoint(read.items[i], read.count);
  // Swapping the three fields takes over the exact-size buffer without copying and leaves the old
  // one to readUv.
  std::swap(uvs.items, readUv.items);
  std::swap(uvs.count, readUv.count);
  std::swap(uvs.capacity, readUv.capacity);
  return true;
}

// The method bodies live in this source file, so these instantiations are what other sources link
// against; a further scalar type needs its own lines here.
template struct Pnt<double>;
template struct Pnt<float>;
template class Points<double>;
template class Points<float>;
