#pragma once
// Two owned objects created together.

#include "foundation/containers/SObject.h"

template <class A, class B>
class PairObj {
 public:
  SObject<A> first;
  SObject<B> second;

  PairObj() {
    first.Alloc();
    second.Alloc();
  }
};
