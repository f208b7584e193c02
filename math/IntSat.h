#pragma once
// Float-to-int truncation that is defined for every input: coordinates read from files and
// streams may be NaN, infinite or beyond the int range, where a plain cast is undefined.

#include <climits>

// NaN gives 0; values beyond the int range give its nearest bound.
inline int TruncToIntSat(double v) {
  if (v != v) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

// An int64 clamped into the int range.
inline int ClampToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }
