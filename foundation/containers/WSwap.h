#pragma once
// Generic exchange of two values through a temporary copy, so that reference types
// (slave references) go through their own copy and assignment and keep their counts.

template <class T>
void WSwap(T& a, T& b) {
  T tmp(a);
  a = b;
  b = tmp;
}
