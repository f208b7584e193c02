#pragma once
// Numbering of the four edges and corners of a grid or quad, and the direction in which an
// array is laid along an edge. Corner 0 is left-down with U to the right and V upwards; corners
// run counter-clockwise and edge e runs from corner e to corner e + 1. Values outside 0..3
// (0..1 for an order) name nothing; the operations that take them answer safely.

#include <cstdint>

enum e_Edg4 : int32_t {};
enum e_Corn4 : int32_t {};
// 0: in the edge's own direction, 1: against it.
enum e_Order : int32_t {};

// One item per side of a four-sided boundary, sides 0..3 in edge order. Pointer and number items
// start zeroed (null) so that an absent side reads as such.
template <class T>
struct Edg4 {
  T items[4]{};

  T& operator[](int e) { return items[e]; }
  const T& operator[](int e) const { return items[e]; }
};
