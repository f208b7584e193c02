#pragma once
// Small pieces the widgets share: arithmetic on packed colours (0xAARRGGBB), a gradient of values
// over time, and the colour fade on it that separators, splitters and scroll bars use for hover
// and press feedback.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "math/Vec.h"

class UiUtils {
 public:
  // Channel-wise sum, each channel saturated at 255.
  static uint32_t ClrAdd(uint32_t a, uint32_t b);
  static void ClrAdd(Vec2<unsigned int>& result, const Vec2<unsigned int>& a, const Vec2<unsigned int>& b);
  // Channel-wise a + (b - a) t in float, truncated; t is meant to lie in 0 to 1.
  static uint32_t ClrLerp(uint32_t a, uint32_t b, float t);
  // Each channel times 255, truncated (and held to 0 to 255); unpacking divides each byte by 255.
  static uint32_t PackColor(const ColorVec<float>& c);
  static ColorVec<float> UnpackColor(uint32_t colour);
};

enum e_InterpolationType : int32_t {
  e_InterpolationHold = 0,    // the stop's value until the next stop
  e_InterpolationLinear = 1,  // linearly to the next stop's value
};

template <class T, class V>
struct GradStop {
  T time;
  V value;
  e_InterpolationType interpolation;
};

// Stops kept sorted by time.
template <class T, class V>
class Grad : public DynamicArray<GradStop<T, V>> {
 public:
  using InternalValue = GradStop<T, V>;

  // After the span holding time: stops of equal time stay in insertion order.
  void Add(T time, const V& value, e_InterpolationType interpolation, int step);
  // The value at t: the last stop's at or after it, the first stop's before it; a zero value
  // without stops.
  V Calculate(T t) const;
  // The last stop with time <= t, 0 before the first; -1 without stops.
  int FindSpan(T t) const;
};

// A colour fade: always at least one stop, total the time since the fade was set.
class UiColorInterp : public Grad<float, ColorVec<float>> {
 public:
  float total = 0;

  UiColorInterp();
  uint32_t GetColor() const;
  // The colour at once.
  void SetCurrent(uint32_t colour);
  // From the colour showing now to colour over the fade time; nothing when the fade already ends
  // on colour.
  void SetLinear(uint32_t colour);
  // A fifth of the way at once, held for half the fade time, then linearly to colour.
  void SetStepLinear(uint32_t colour);
  // The time of the last stop: the fade moves while total is below it.
  float EndTime() const;

 private:
  bool EndsOn(uint32_t colour) const;
};

extern template class Grad<float, ColorVec<float>>;
