// Knot editing of a NURBS segment without change of shape (insertion, removal, degree
// elevation, refinement by a list), cropping between two parameters, and the unification that
// gives several segments one degree, one range and one knot vector.

#include "foundation/containers/ArrayFnc.h"
#include "geometry/curves/DegreeElevateSeg.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/RemoveCurvKnotFnc.h"

// The caller owns the returned segment. Null means the degree is already ph or more, the segment
// cannot be evaluated or the elevation failed. The box is copied, not rebuilt, because elevation
// does not move the curve.
template <class T>
NurbsSegment<T>* NurbsSegment<T>::DegreeElevateClone(int ph) const {
  if (knot.degree >= ph || !IsEvaluable()) return nullptr;
  auto* s = new NurbsSegment();
  if (segId >= 0) s->segId = segId;
  s->box.min = box.min;
  s->box.max = box.max;
  s->box.valid = box.valid;
  s->bubble.axis = -1;
  if (!DegreeElevateSeg<T, PntPw<T>>(s->cp, s->knot, cp, knot, ph)) {
    delete s;
    return nullptr;
  }
  const int p = knot.degree, m = knot.count;
  // Where the outer p + 1 knots are equal, the curve ends exactly on its outer control point and
  // elevation leaves that point in place, so its id still holds. Degree 2 with knots 0 0 0 1 1 1
  // passes both tests.
  if (knot.items[0] == knot.items[p]) s->cp.items[0].pntId = cp.items[0].pntId;
  if (knot.items[m - 1 - p] == knot.items[m - 1]) s->cp.items[s->cp.count - 1].pntId = cp.items[cp.count - 1].pntId;
  return s;
}

template <class T>
NurbsSegment<T>* NurbsSegment<T>::InsertKnotsCloneLegacy(const KnotInsert<T>& list, bool detached) const {
  if (list.count == 0 || !IsEvaluable()) return nullptr;
  auto* s = new NurbsSegment();
  if (!detached && segId >= 0) s->segId = segId;
  RefineKnotCurvSegLegacy(knot, cp, list, s->knot, s->cp);
  const int p = knot.degree;
  // A kink added at an end leaves p surplus control points and p surplus knots outside it. Degree
  // 3 with 10 points, 14 knots and both flags set gives a = 3 and e = -3, which keeps 4 points and
  // 8 knots from index 3.
  const int a = list.startKinkAdded ? p : 0, e = list.endKinkAdded ? -p : 0;
  if (a != 0 || e != 0) {
    CropIntervalArray(s->cp, a, s->cp.count + e - a);
    CropIntervalArray(s->knot, a, s->knot.count + e - a);
  }
  return s;
}

// Builds the refined curve in a temporary and swaps the arrays, so the old ones go away with the
// temporary. False means nothing was changed; segId, box and closed stay as they are in either
// case.
template <class T>
bool NurbsSegment<T>::InsertKnotsLegacy(const KnotInsert<T>& list) {
  NurbsSegment* s = InsertKnotsCloneLegacy(list, true);
  if (!s) return false;
  std::swap(cp.items, s->cp.items);
  std::swap(cp.count, s->cp.count);
  std::swap(cp.capacity, s->cp.capacity);
  std::swap(knot.items, s->knot.items);
  std::swap(knot.count, s->knot.count);
  std::swap(knot.capacity, s->knot.capacity);
  std::swap(knot.degree, s->knot.degree);
  delete s;
  return true;
}

template <class T>
NurbsSegment<T>* NurbsSegment<T>::InsertKinksCloneLegacy(const DynamicArray<T>& params) const {
  if (cp.count < 2 || params.count == 0 || !IsEvaluable()) return nullptr;
  KnotInsert<T> list;
  list.AddKinks(knot, params);
  return InsertKnotsCloneLegacy(list, false);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::Crop(T a, T b) const {
  if (a > b || !IsEvaluable()) return nullptr;
  // The requested range is clamped to the segment's own, so a or b may lie outside it.
  const T c = a > StartT() ? a : StartT(), d = b < EndT() ? b : EndT();
  DynamicArray<T> cd;
  cd.Add(c, 2);
  cd.Add(d, 2);
  NurbsSegment* K = InsertKinksCloneLegacy(cd);
  // Ends that are kinks already need no insertion: the piece is then cut from a plain copy.
  if (!K && !closed) {
    K = static_cast<NurbsSegment*>(Clone());
    K->closed = false;
  }
  if (!K) return nullptr;
  const int p = knot.degree;
  DynamicArray<int> starts;
  // A piece lies between two neighbouring runs of p + 1 equal knots. Degree 2 with knots 0 0 0 1 1
  // 1 2 2 2 has runs at 0, 3 and 6; cropping to 1..2 takes i = 3, j = 6, hence 3 control points
  // and 6 knots from index 3.
  ArrayFindChunksSorted(K->knot, starts, p + 1);
  for (int r = 0; r + 1 < starts.count; ++r) {
    const int i = starts.items[r], j = starts.items[r + 1];
    if (K->knot.items[i] == c && K->knot.items[j] == d) {
      CropIntervalArray(K->cp, i, j - i);
      CropIntervalArray(K->knot, i, j + p - i + 1);
      break;
    }
  }
  K->RefreshBox();
  return K;
}

// The entries must already be NURBS segments, since the cast is unchecked. Degrees are levelled
// first because knot insertion cannot raise a degree.
template <class T>
void NurbsSegment<T>::UnifyKnots(Container<BaseSegment<T>>& segs) {
  auto seg = [&](int j) { return static_cast<NurbsSegment*>(segs.items[j]); };
  int pmax = 0;
  for (int j = 0; j < segs.count; ++j)
    if (seg(j)->knot.degree > pmax) pmax = seg(j)->knot.degree;
  for (int j = 0; j < segs.count; ++j) {
    if (seg(j)->knot.degree >= pmax) continue;
    NurbsSegment* r = seg(j)->DegreeElevateClone(pmax);
    if (r) segs.Replace(r, j);
  }
  for (int j = 0; j < segs.count; ++j) seg(j)->NormalizeKnot();
  // Nearly equal knots must become equal before the lists are built; otherwise 0.5 and 0.5 + 1e-12
  // would go in as two separate knots. This needs the common range set just above.
  for (int j = 0; j < segs.count; ++j)
    for (int k = j + 1; k < segs.count; ++k) seg(j)->knot.RoundNumErr(seg(k)->knot, T(1e-10));
  for (int j = 0; j < segs.count; ++j) {
    KnotInsert<T> list;
    for (int k = 0; k < segs.count; ++k)
      if (k != j) list.AddKnot(seg(j)->knot, seg(k)->knot);
    // An empty list makes this return false with the segment unchanged, which is right for a
    // segment that lacks no knot, so the result is not checked.
    seg(j)->InsertKnotsLegacy(list);
  }
}

// Segments are converted only if at least one is NURBS already; a container of plain lines is left
// as it is.
template <class T>
void NurbsSegment<T>::Unify(Container<BaseSegment<T>>& segs) {
  bool any = false;
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j] && segs.items[j]->IsNSEG()) any = true;
  if (!any) return;
  for (int j = 0; j < segs.count; ++j) {
    BaseSegment<T>* s = segs.items[j];
    if (!s || s->IsNSEG()) continue;
    // A line becomes a NURBS line without point ids; any other class a NURBS copy of itself.
    NurbsSegment* r = s->IsLSEG() ? new NurbsSegment(s->StartCP(), s->EndCP()) : CloneNSeg(*s);
    segs.Replace(r, j);
  }
  UnifyKnots(segs);
}

#define KELBO_NURBS_KNOT_INSTANCES(T)                                                                             \
  template NurbsSegment<T>* NurbsSegment<T>::DegreeElevateClone(int) const;                                       \
  template NurbsSegment<T>* NurbsSegment<T>::InsertKnotsCloneLegacy(const KnotInsert<T>&, bool) const;            \
  template bool NurbsSegment<T>::InsertKnotsLegacy(const KnotInsert<T>&);                                         \
  template NurbsSegment<T>* NurbsSegment<T>::InsertKinksCloneLegacy(const DynamicArray<T>&) const;                \
  template BaseSegment<T>* NurbsSegment<T>::Crop(T, T) const;                                                     \
  template void NurbsSegment<T>::UnifyKnots(Container<BaseSegment<T>>&);                                          \
  template void NurbsSegment<T>::Unify(Container<BaseSegment<T>>&);

KELBO_NURBS_KNOT_INSTANCES(double)
KELBO_NURBS_KNOT_INSTANCES(float)
