#pragma once
// How the sorts read the order of their elements. This is the one hook an element type needs:
// a value type orders through its own operator< and operator>; the networks ask
// `lower > higher` (the element at the lower position on the left), smoothsort asks each test
// as it reads. Pointer values are ordered by address, pointer arrays of objects by the objects.

#include <cstdint>
#include <type_traits>

// Values: T's own operators. Pointer values (host point ids) are never dereferenced; they order
// by their unsigned address, which built-in pointer comparison does not promise across objects.
struct SortValueOrder {
  template <class T>
  static bool Less(const T& x, const T& y) {
    if constexpr (std::is_pointer_v<T>)
      return reinterpret_cast<uintptr_t>(x) < reinterpret_cast<uintptr_t>(y);
    else
      return x < y;
  }
  template <class T>
  static bool Greater(const T& x, const T& y) {
    if constexpr (std::is_pointer_v<T>)
      return reinterpret_cast<uintptr_t>(x) > reinterpret_cast<uintptr_t>(y);
    else
      return x > y;
  }
};

// Arrays of object pointers: the objects behind the pointers are compared, only pointers move.
struct SortPointerOrder {
  template <class T>
  static bool Less(T* const& x, T* const& y) {
    return *x < *y;
  }
  template <class T>
  static bool Greater(T* const& x, T* const& y) {
    return *x > *y;
  }
};
