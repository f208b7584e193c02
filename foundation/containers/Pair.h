#pragma once
// A plain pair: first, then second. As a hash-table entry, first is the key and second the value.

template <class A, class B>
struct Pair {
  A first;
  B second;
};
