#pragma once
// A knot vector in the form OCCT takes it: the distinct knots, ascending, and their
// multiplicities (arrays from 1).

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>

#include "geometry/curves/BKnot.h"

struct OcctKnots {
  TColStd_Array1OfReal knots;
  TColStd_Array1OfInteger mults;

  explicit OcctKnots(const BKnot<double>& U) : knots(1, Distinct(U)), mults(1, Distinct(U)) {
    int n = 0;
    for (int i = 0; i < U.count; ++i) {
      if (n > 0 && knots(n) == U[i]) {
        ++mults(n);
      } else {
        knots(++n) = U[i];
        mults(n) = 1;
      }
    }
  }

  static int Distinct(const BKnot<double>& U) {
    int n = 0;
    for (int i = 0; i < U.count; ++i) n += i == 0 || U[i] != U[i - 1];
    return n;
  }
};
