#pragma once
// The abstract geometry pick: a piece of geometry named by indices and parameters. Segment picks
// store their control point index and read the picked curve parameter through these operations;
// kinds without such fields keep the answers here.

#include <limits>
#include <type_traits>

template <class T>
class GeomPick {
 public:
  // An unset parameter: the largest double, stored in T (positive infinity in float).
  static constexpr T UNSET = std::is_same_v<T, float> ? T(std::numeric_limits<float>::infinity())
                                                      : T(std::numeric_limits<double>::max());

  virtual ~GeomPick() {}
  // A curve pick stores i as its control point index; other kinds ignore it.
  virtual void SetEdgPntI(int i) { (void)i; }
  // The picked control point index on the segment; -1 for none.
  virtual int EdgPntI() const { return -1; }
  // True when the pick carries a curve parameter.
  virtual bool IsEdgT() const { return EdgT() != UNSET; }
  virtual T EdgT() const { return UNSET; }
};
