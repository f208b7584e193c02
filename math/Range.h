#pragma once
// A numeric range [min, max] and its split into the length an interval covers and the rest.

template <class T>
struct Range {
  T min = 0;
  T max = 0;

  // Adds to covered the length of [min, max] inside [a, b] and to uncovered the length of the
  // rest. The outputs accumulate over calls; touching intervals count as no overlap.
  void CalculatePivotsIntervals(T& covered, T& uncovered, T a, T b) const {
    T len = max - min;
    if (a >= max || min >= b) {
      uncovered += len;
    } else if (a >= min) {
      if (b >= max) {
        covered += max - a;
        uncovered += a - min;
      } else {
        covered += b - a;
        uncovered += (max - b) + (a - min);
      }
    } else if (b >= max) {
      covered += len;
    } else {
      covered += b - min;
      uncovered += max - b;
    }
  }
};
