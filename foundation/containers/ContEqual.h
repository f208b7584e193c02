#pragma once
// Item-by-item equality of containers (owned item pointers, null slots allowed) and of arrays.

// Containers of equal count whose items compare equal by eq; two null slots are equal, a null
// slot and an item are not.
template <class C, class Eq>
bool IsEqualCont(C const& a, C const& b, Eq eq) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    auto const* x = a.items[i];
    auto const* y = b.items[i];
    if (!x || !y) {
      if (x != y) return false;
      continue;
    }
    if (!eq(*x, *y)) return false;
  }
  return true;
}

// Arrays of equal count whose items compare equal one by one.
template <class A>
bool IsEqualArray(A const& a, A const& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (!(a.items[i] == b.items[i])) return false;
  return true;
}
