// Packed colour arithmetic, gradients over time and the widgets' colour fade.

#include "ui/UiUtils.h"

#include "math/IntSat.h"
#include "ui/UiOptions.h"

namespace {

uint32_t Byte(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

// Truncates before clamping: 254.9 gives 254, -3 gives 0 and 300 gives 255.
uint32_t Clamp255(float v) {
  const int i = TruncToIntSat(v);
  return uint32_t(i < 0 ? 0 : i > 255 ? 255 : i);
}

ColorVec<float> Lerp(const ColorVec<float>& a, const ColorVec<float>& b, float t) {
  return ColorVec<float>(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                         a.w + (b.w - a.w) * t);
}

float FadeTime() { return ui_options.ObjDefer()->fadeTime; }

}  // namespace

uint32_t UiUtils::ClrAdd(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t s = Byte(a, shift) + Byte(b, shift);
    // Saturating keeps a carry out of the next channel: 0xf0 + 0x20 is 0x110, which would
    // otherwise spill into it.
    out |= (s > 255 ? 255u : s) << shift;
  }
  return out;
}

void UiUtils::ClrAdd(Vec2<unsigned int>& result, const Vec2<unsigned int>& a, const Vec2<unsigned int>& b) {
  result.x = ClrAdd(a.x, b.x);
  result.y = ClrAdd(a.y, b.y);
}

uint32_t UiUtils::ClrLerp(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = float(Byte(a, shift)), cb = float(Byte(b, shift));
    out |= Clamp255(ca + (cb - ca) * t) << shift;
  }
  return out;
}

uint32_t UiUtils::PackColor(const ColorVec<float>& c) {
  return (Clamp255(c.w * 255) << 24) | (Clamp255(c.x * 255) << 16) | (Clamp255(c.y * 255) << 8) |
         Clamp255(c.z * 255);
}

ColorVec<float> UiUtils::UnpackColor(uint32_t c) {
  return ColorVec<float>(float(Byte(c, 16)) / 255, float(Byte(c, 8)) / 255, float(Byte(c, 0)) / 255,
                         float(Byte(c, 24)) / 255);
}

template <class T, class V>
int Grad<T, V>::FindSpan(T t) const {
  if (this->count == 0) return -1;
  int lo = 0, hi = this->count - 1;
  // Written as a negation so that a NaN time also ends here, as if it lay before the first stop.
  if (!(this->items[0].time <= t)) return 0;
  // Invariant: stop lo has time <= t; the answer lies in lo..hi.
  while (lo < hi) {
    // Rounds up on purpose: with lo 0 and hi 1, rounding down would give mid 0, and lo = mid would
    // repeat for ever.
    const int mid = lo + (hi - lo + 1) / 2;
    if (this->items[mid].time <= t)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

template <class T, class V>
void Grad<T, V>::Add(T time, const V& value, e_InterpolationType interpolation, int step) {
  const InternalValue stop{time, value, interpolation};
  const int span = FindSpan(time);
  // FindSpan returns 0 both for a time before the first stop and for one inside the first span, so
  // the time is compared again. With stops at 0 and 1, a new 0.5 goes to index 1 and a new -1 to
  // index 0.
  const int at = span < 0 || !(this->items[span].time <= time) ? 0 : span + 1;
  this->items = InsertItemToArray(this->items, this->count, this->capacity, at, stop, step);
}

template <class T, class V>
V Grad<T, V>::Calculate(T t) const {
  const int i = FindSpan(t);
  if (i < 0) return V();
  const InternalValue& s = this->items[i];
  if (i == this->count - 1 || s.interpolation != e_InterpolationLinear || !(s.time <= t)) return s.value;
  const InternalValue& n = this->items[i + 1];
  // The divisor is above zero because FindSpan picks the last stop not later than t, so the next
  // one lies beyond t. Between stops at 0 and 0.2, a t of 0.05 gives a quarter of the way.
  return Lerp(s.value, n.value, (t - s.time) / (n.time - s.time));
}

template class Grad<float, ColorVec<float>>;

UiColorInterp::UiColorInterp() { SetCurrent(0); }

uint32_t UiColorInterp::GetColor() const { return UiUtils::PackColor(Calculate(total)); }

void UiColorInterp::SetCurrent(uint32_t colour) {
  count = 0;
  Add(0, UiUtils::UnpackColor(colour), e_InterpolationHold, 1);
  total = 0;
}

bool UiColorInterp::EndsOn(uint32_t colour) const {
  return this->count > 0 && UiUtils::PackColor(this->items[this->count - 1].value) == colour;
}

void UiColorInterp::SetLinear(uint32_t colour) {
  // Tests where the fade ends, not the colour showing now, so asking again for the same colour
  // does not restart a running fade.
  if (EndsOn(colour)) return;
  // Must be read before the stops are dropped: with count at 0, Calculate would return a zero
  // colour.
  const ColorVec<float> now = Calculate(total);
  count = 0;
  Add(0, now, e_InterpolationLinear, 2);
  // With a fade time of 0 both stops share time 0, and the later one wins, so the colour changes
  // at once.
  Add(FadeTime(), UiUtils::UnpackColor(colour), e_InterpolationHold, 1);
  total = 0;
}

void UiColorInterp::SetStepLinear(uint32_t colour) {
  if (EndsOn(colour)) return;
  const ColorVec<float> now = Calculate(total);
  const ColorVec<float> step = Lerp(now, UiUtils::UnpackColor(colour), 0.2f);
  const float fade = FadeTime();
  count = 0;
  // With a fade time of 0.4 the colour jumps a fifth of the way at 0, stays there until 0.2 and
  // reaches its target at 0.4. The jump gives feedback before the slow part begins.
  Add(0, step, e_InterpolationHold, 3);
  Add(fade * 0.5f, step, e_InterpolationLinear, 1);
  Add(fade, UiUtils::UnpackColor(colour), e_InterpolationHold, 1);
  total = 0;
}

float UiColorInterp::EndTime() const { return this->count > 0 ? this->items[this->count - 1].time : 0; }
