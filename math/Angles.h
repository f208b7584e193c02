#pragma once
// The circle's constants, once for the whole program (file-local copies clash in batched builds).

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kQuarterPi = kPi / 4;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kDeg1 = kPi / 180;
