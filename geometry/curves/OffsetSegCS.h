#pragma once
// Planar offsets of segment chains: each segment is offset by its own distance to its left or
// right side (lines and circular arcs exactly, other curves by fitted pieces split where the
// offset folds), and the pieces are then connected, trimmed and joined into chunks, chains of
// pieces that each start where the previous one ends. Double only, in OffsetSegCS.cpp and
// OffsetConnect.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SObject.h"
#include "geometry/UniCut.h"
#include "geometry/curves/CutSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

// The offset of one segment: positive dist goes to the side orient names (0 right of travel, 1
// left, -1 none), negative to the other. tol is the arc test's and the approximation's
// tolerance; 0 offsets curves at their iso parameters instead of approximating them.
template <class T>
struct NOffsetParam {
  T dist = T(0);
  T tol = T(0);
  e_Orient orient = -1;
  T reserved = T(0);  // copied into every piece; the mesh offset keeps a surface parameter here

  NOffsetParam() = default;
  NOffsetParam(T d, T t, e_Orient o, T r) : dist(d), tol(t), orient(o), reserved(r) {}
  NOffsetParam* Clone() const { return new NOffsetParam(*this); }
};

// What a piece is.
enum : int {
  kOSegNone = -1,     // nothing allocated yet
  kOSegOffset = 0,    // offset of a line, arc or curve interval
  kOSegBase = 1,      // the segment itself (zero offset)
  kOSegToNext = 2,    // connector ending at the start of the following piece
  kOSegFromPrev = 3,  // connector starting at the end of the preceding piece
  kOSegGap = 4,       // straight line between pieces with parallel end tangents
};

template <class T>
class OffsetSegCS : public NurbsSegment<T> {
 public:
  using NurbsSegment<T>::cp;
  using NurbsSegment<T>::knot;

  const BaseSegment<T>* baseSeg;  // not owned; outlives the piece
  NOffsetParam<T> param;
  int kind = kOSegNone;
  DynamicArray<T> isoT;  // parameters on baseSeg that the piece covers
  SSlave<UniCut<T>> startLink, endLink;

  explicit OffsetSegCS(const BaseSegment<T>& base) : baseSeg(&base) {}
  ~OffsetSegCS() override = default;

  // Offsets every segment with the same parameters, connects the pieces and appends those of
  // the first chunk to out, mapped back to world coordinates when cs is given.
  static void Offset(Container<BaseSegment<T>>& out, const Container<BaseSegment<T>>& segs,
                     const NOffsetParam<T>& param, bool closed, const CSys<T>* cs, T tol);
  // One parameter record per segment (a null one copies its segment); all chunks, in cs coordinates.
  static void OffsetNSegToOSegCS(Container<Container<OffsetSegCS>>& chunks, const Container<BaseSegment<T>>& segs,
                                 const Container<NOffsetParam<T>>& params, bool closed, const CSys<T>* cs, T tol);
  static void OffsetLineSegCS(Container<OffsetSegCS>& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& p,
                              const CSys<T>* cs, int growBy);
  static void OffsetArcSegCS(Container<OffsetSegCS>& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& p,
                             const CSys<T>* cs, int growBy);
  static void OffsetCurSegCS(Container<OffsetSegCS>& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& p,
                             const CSys<T>* cs, T tol, int growBy);

  void AllocBaseSegCS(const CSys<T>* cs);
  void AllocOffsetSegLineCS(const Vec3<T>& a, const Vec3<T>& b);
  void AllocOffsetSegArcCS(const VectorArray<Vec3<T>, T>& pnts, const DynamicArray<T>& weights);
  // interval empty: the whole base segment.
  void AllocOffsetSegIsoCS(DynamicArray<T>& scratch, const SObject<DynamicArray<T>>& interval, const CSys<T>* cs,
                           T tol);
  // False, with refined filled for the next attempt, when the fit misses a sample by more than
  // the piece's tol.
  bool AllocOffsetSegAproxCS(DynamicArray<T>& refined, const DynamicArray<T>& interval, const CSys<T>* cs);
  // Reads the piece's own tol, not the argument.
  bool IsOffsetThresholdError(const VectorArray<Vec3<T>, T>& samples, const DynamicArray<T>& knots, T tol) const;

  // -1 without a side (zero or NaN distance, or no orient); a negative distance flips the side.
  e_Orient CalcEffSide() const;
  bool IsSameOffsetSide(const OffsetSegCS& other) const;
  static int CheckLeftRightOffsetOrient(const OffsetSegCS& a, const OffsetSegCS& b);
  // The chunk must not be empty.
  static bool IsClosedChunk(Container<OffsetSegCS>& chunk, T tol);

  // Takes the pieces (their slots are left empty) and appends the chunks to chunks.
  static void ConnectOSeg(Container<Container<OffsetSegCS>>& chunks, Container<OffsetSegCS>& pieces, bool closed,
                          const CSys<T>* cs, T tol);
  // a and b cut lists of two pieces intersected with each other; true when it trimmed them.
  static bool DivideLeftRightOSegCS(CutSegment<T>& a, CutSegment<T>& b, T tol);

 private:
  static void OffsetChain(Container<OffsetSegCS>& pieces, const Container<BaseSegment<T>>& segs,
                          const Container<NOffsetParam<T>>* params, const NOffsetParam<T>* one, const CSys<T>* cs,
                          T tol);
};

extern template class OffsetSegCS<double>;
