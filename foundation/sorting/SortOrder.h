#pragma once
// How the sorts read the order of their elements; the one hook an element type needs. A value
// type orders through its own operator< and operator> (either alone will do: the missing one is
// read with its arguments swapped). The networks ask `lower > higher`, the element at the lower
// position on the left; smoothsort asks each test as it reads. A type whose test is not symmetric
// (a tolerance window centred on one side) therefore defines operator> for the networks itself.
// Pointer values order by address; arrays of object pointers by the objects behind them.

#include <cstdint>
#include <type_traits>

struct SortValueOrder {
  template <class T>
  static bool Less(const T& x, const T& y) {
    // Host point ids are never dereferenced; built-in pointer order is not promised across objects.
    if constexpr (std::is_pointer_v<T>)
      return reinterpret_cast<uintptr_t>(x) < reinterpret_cast<uintptr_t>(y);
    else if constexpr (requires { x < y; })
      return x < y;
    else
      return y > x;
  }
  template <class T>
  static bool Greater(const T& x, const T& y) {
    if constexpr (std::is_pointer_v<T>)
      return reinterpret_cast<uintptr_t>(x) > reinterpret_cast<uintptr_t>(y);
    else if constexpr (requires { x > y; })
      return x > y;
    else
      return y < x;
  }
};

// Only the pointers move; the objects are read, never written.
struct SortPointerOrder {
  template <class T>
  static bool Less(T* const& x, T* const& y) {
    return SortValueOrder::Less(*x, *y);
  }
  template <class T>
  static bool Greater(T* const& x, T* const& y) {
    return SortValueOrder::Greater(*x, *y);
  }
};
