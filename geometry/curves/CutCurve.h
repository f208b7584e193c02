#pragma once
// The cut structure of one curve: a cut list per segment, made on first use. Two curves (or a
// curve with itself) are intersected segment by segment in a view plane, the curve is divided
// at its cuts into new curves, and a ray-crossing test tells whether a point lies inside a
// closed curve. Instantiated for double and float in CutCurve.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/Index.h"
#include "geometry/curves/CutSegment.h"
#include "geometry/curves/NurbsCurve.h"

// Bits of Divide: 1 every cut starts a new curve; 2 every piece keeps its source segment's index
// as its segment id. Neither: one curve of all pieces.
using f_CutCurFlag = uint32_t;
enum : uint32_t { kCutCurNewAtCut = 1, kCutCurSegId = 2 };

template <class T>
class CutCurve {
 public:
  const BaseCurve<T>* curve;              // not owned; outlives the structure
  Container<CutSegment<T>> cutSegs;       // one slot per segment, null until first used

  explicit CutCurve(const BaseCurve<T>& c);
  CutCurve(const CutCurve&) = delete;
  CutCurve& operator=(const CutCurve&) = delete;
  virtual ~CutCurve() = default;

  CutSegment<T>* CutSegDefer(int i);
  // The neighbouring slot as it is now (possibly null); wraps on a closed curve.
  CutSegment<T>* NextNCutSegP(int i) const;
  CutSegment<T>* PrevNCutSegP(int i) const;
  void AddCutThreshold(const SegCut<T>& c, int i, T tol);
  // other may be this very structure.
  void CutCurveBB(Container<Index>& links, CutCurve& other, e_PAxis axis, T tol);
  // Appends the curves made by cutting this one to out (passed empty); tol is not used.
  void Divide(Points<T>& pnts, Container<BaseCurve<T>>& out, f_CutCurFlag flags, T tol);
  bool IsPntInsideBB(const Vec3<T>& p, e_PAxis axis, T tol);
  bool IsCurveInsideBB(const BaseCurve<T>& c, e_PAxis axis, T tol);
};

extern template class CutCurve<double>;
extern template class CutCurve<float>;
