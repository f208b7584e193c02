#pragma once
// The fixed compare-exchange networks for runs of 2 to 15 items, shared by the value and the pointer
// form. One row per run length, run in the order listed (repeated comparators run every time; the
// order of equal keys and of NaN keys depends on it). Each row is expanded at compile time into
// straight-line code, so a run costs one jump on its length and no loop.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "foundation/containers/WSwap.h"

// Positions (i, j), i < j, counted from the start of the run.
struct SortComparator {
  uint8_t i, j;
};

inline constexpr SortComparator c_sortNet2[] = {{0, 1}};
inline constexpr SortComparator c_sortNet3[] = {{1, 2}, {0, 2}, {0, 1}};
inline constexpr SortComparator c_sortNet4[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
inline constexpr SortComparator c_sortNet5[] = {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3},
                                                {0, 2}, {1, 4}, {1, 3}, {1, 2}};
inline constexpr SortComparator c_sortNet6[] = {{1, 2}, {0, 2}, {0, 1}, {4, 5}, {3, 5}, {3, 4},
                                                {0, 3}, {1, 4}, {2, 5}, {2, 4}, {1, 3}, {2, 3}};
inline constexpr SortComparator c_sortNet7[] = {{1, 2}, {0, 2}, {0, 1}, {3, 4}, {5, 6}, {3, 5},
                                                {4, 6}, {4, 5}, {0, 4}, {0, 3}, {1, 5}, {2, 6},
                                                {2, 5}, {1, 3}, {2, 4}, {2, 3}};
inline constexpr SortComparator c_sortNet8[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}, {4, 5}, {6, 7},
                                                {4, 6}, {5, 7}, {5, 6}, {0, 4}, {1, 5}, {1, 4}, {2, 6},
                                                {3, 7}, {3, 6}, {2, 4}, {3, 5}, {3, 4}};
inline constexpr SortComparator c_sortNet9[] = {
    {0, 1}, {3, 4}, {6, 7}, {1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {0, 3}, {3, 6}, {0, 3}, {1, 4},
    {4, 7}, {1, 4}, {2, 5}, {5, 8}, {2, 5}, {1, 3}, {5, 7}, {2, 6}, {4, 6}, {2, 4}, {2, 3}, {5, 6}};
inline constexpr SortComparator c_sortNet10[] = {
    {4, 9}, {3, 8}, {2, 7}, {1, 6}, {0, 5}, {1, 4}, {6, 9}, {0, 3}, {5, 8}, {0, 2},
    {3, 6}, {7, 9}, {0, 1}, {2, 4}, {5, 7}, {8, 9}, {1, 2}, {4, 6}, {7, 8}, {3, 5},
    {2, 5}, {6, 8}, {1, 3}, {4, 7}, {2, 3}, {6, 7}, {3, 4}, {5, 6}, {4, 5}};
inline constexpr SortComparator c_sortNet11[] = {
    {0, 1},  {2, 3}, {4, 5},  {6, 7}, {8, 9}, {1, 3}, {5, 7},  {0, 2}, {4, 6}, {8, 10}, {1, 2}, {5, 6},
    {9, 10}, {1, 5}, {6, 10}, {5, 9}, {2, 6}, {1, 5}, {6, 10}, {0, 4}, {3, 7}, {4, 8},  {0, 4}, {1, 4},
    {7, 10}, {3, 8}, {2, 3},  {8, 9}, {2, 4}, {7, 9}, {3, 5},  {6, 8}, {3, 4}, {5, 6},  {7, 8}};
inline constexpr SortComparator c_sortNet12[] = {
    {0, 1},  {2, 3},  {4, 5},  {6, 7}, {8, 9},  {10, 11}, {1, 3},  {5, 7}, {9, 11}, {0, 2},
    {4, 6},  {8, 10}, {1, 2},  {5, 6}, {9, 10}, {1, 5},   {6, 10}, {5, 9}, {2, 6},  {1, 5},
    {6, 10}, {0, 4},  {7, 11}, {3, 7}, {4, 8},  {0, 4},   {7, 11}, {1, 4}, {7, 10}, {3, 8},
    {2, 3},  {8, 9},  {2, 4},  {7, 9}, {3, 5},  {6, 8},   {3, 4},  {5, 6}, {7, 8}};
inline constexpr SortComparator c_sortNet13[] = {
    {1, 7},   {9, 11}, {3, 4},  {5, 8},  {0, 12}, {2, 6},   {0, 1},   {2, 3},  {4, 6},
    {8, 11},  {7, 12}, {5, 9},  {0, 2},  {3, 7},  {10, 11}, {1, 4},   {6, 12}, {7, 8},
    {11, 12}, {4, 9},  {6, 10}, {3, 4},  {5, 6},  {8, 9},   {10, 11}, {1, 7},  {2, 6},
    {9, 11},  {1, 3},  {4, 7},  {8, 10}, {0, 5},  {2, 5},   {6, 8},   {9, 10}, {1, 2},
    {3, 5},   {7, 8},  {4, 6},  {2, 3},  {4, 5},  {6, 7},   {8, 9},   {3, 4},  {5, 6}};
inline constexpr SortComparator c_sortNet14[] = {
    {0, 1},  {2, 3},  {4, 5},  {6, 7},  {8, 9},   {10, 11}, {12, 13}, {0, 2}, {4, 6},   {8, 10}, {1, 3},
    {5, 7},  {9, 11}, {0, 4},  {8, 12}, {1, 5},   {9, 13},  {2, 6},   {3, 7}, {0, 8},   {1, 9},  {2, 10},
    {3, 11}, {4, 12}, {5, 13}, {5, 10}, {6, 9},   {3, 12},  {7, 11},  {1, 2}, {4, 8},   {1, 4},  {7, 13},
    {2, 8},  {2, 4},  {5, 6},  {9, 10}, {11, 13}, {3, 8},   {7, 12},  {6, 8}, {10, 12}, {3, 5},  {7, 9},
    {3, 4},  {5, 6},  {7, 8},  {9, 10}, {11, 12}, {6, 7},   {8, 9}};
inline constexpr SortComparator c_sortNet15[] = {
    {0, 1},   {2, 3},   {4, 5},   {6, 7},   {8, 9},  {10, 11}, {12, 13}, {0, 2},  {4, 6},   {8, 10},
    {12, 14}, {1, 3},   {5, 7},   {9, 11},  {0, 4},  {8, 12},  {1, 5},   {9, 13}, {2, 6},   {10, 14},
    {3, 7},   {0, 8},   {1, 9},   {2, 10},  {3, 11}, {4, 12},  {5, 13},  {6, 14}, {5, 10},  {6, 9},
    {3, 12},  {13, 14}, {7, 11},  {1, 2},   {4, 8},  {1, 4},   {7, 13},  {2, 8},  {11, 14}, {2, 4},
    {5, 6},   {9, 10},  {11, 13}, {3, 8},   {7, 12}, {6, 8},   {10, 12}, {3, 5},  {7, 9},   {3, 4},
    {5, 6},   {7, 8},   {9, 10},  {11, 12}, {6, 7},  {8, 9}};

// Exchanges x and y whole when x, the element at the lower position, orders after y; equal and
// unordered keys (NaN) never exchange.
template <class Order, class X>
inline void SortCompareExchange(X& x, X& y) {
  if (Order::Greater(x, y)) WSwap(x, y);
}

template <auto& Row, class Order, class X, std::size_t... K>
inline void SortNetworkRowSeq(X* a, std::index_sequence<K...>) {
  (SortCompareExchange<Order>(a[Row[K].i], a[Row[K].j]), ...);
}

template <auto& Row, class Order, class X>
inline void SortNetworkRow(X* a) {
  SortNetworkRowSeq<Row, Order>(a, std::make_index_sequence<std::size(Row)>{});
}

// Sorts a[lo..hi] when hi - lo is 1 to 14; any other span returns without reading the array.
template <class Order, class X>
void SortNetworkRun(X* a, int lo, int hi) {
  switch (hi - lo) {
    case 1:
      return SortNetworkRow<c_sortNet2, Order>(a + lo);
    case 2:
      return SortNetworkRow<c_sortNet3, Order>(a + lo);
    case 3:
      return SortNetworkRow<c_sortNet4, Order>(a + lo);
    case 4:
      return SortNetworkRow<c_sortNet5, Order>(a + lo);
    case 5:
      return SortNetworkRow<c_sortNet6, Order>(a + lo);
    case 6:
      return SortNetworkRow<c_sortNet7, Order>(a + lo);
    case 7:
      return SortNetworkRow<c_sortNet8, Order>(a + lo);
    case 8:
      return SortNetworkRow<c_sortNet9, Order>(a + lo);
    case 9:
      return SortNetworkRow<c_sortNet10, Order>(a + lo);
    case 10:
      return SortNetworkRow<c_sortNet11, Order>(a + lo);
    case 11:
      return SortNetworkRow<c_sortNet12, Order>(a + lo);
    case 12:
      return SortNetworkRow<c_sortNet13, Order>(a + lo);
    case 13:
      return SortNetworkRow<c_sortNet14, Order>(a + lo);
    case 14:
      return SortNetworkRow<c_sortNet15, Order>(a + lo);
    default:
      return;
  }
}
