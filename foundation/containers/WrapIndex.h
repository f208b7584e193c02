#pragma once
// Stored choices and cyclic positions fold through it.

// v taken into 0 to n - 1 (n > 0) whatever its sign: -1 is n - 1, where the C remainder is -1.
inline constexpr int WrapIndex(int v, int n) { return ((v % n) + n) % n; }
