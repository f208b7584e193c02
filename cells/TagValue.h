#pragma once
// A tag's value read as the class it should hold: null when the tag, its value or the class differs.

#include "cells/Cell.h"
#include "cells/HCell.h"
#include "cells/Tag.h"

template <class T>
T* TagValueAs(const Tag* t) {
  Cell* v = t ? t->value.object : nullptr;
  return v && IsKindOfKey(v->CellSKey(), T::SKEY) ? static_cast<T*>(v) : nullptr;
}

template <class T>
T* TagValueAs(const HCell& node, int i) {
  return TagValueAs<T>(node.TagAt(i));
}
