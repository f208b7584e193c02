#pragma once
// A tag's value read as the class it should hold: null when the tag, its value or the class differs.

#include "cells/Cell.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"

template <class T>
T* TagValueAs(const Tag* t) {
  Cell* v = t ? t->value.object : nullptr;
  return v && IsKindOfKey(v->CellSKey(), T::SKEY) ? static_cast<T*>(v) : nullptr;
}

template <class T>
T* TagValueAs(const HCell& node, int i) {
  return TagValueAs<T>(node.TagAt(i));
}

// The integer of tag i of an options node; def when the node, the tag or its integer is missing.
inline int OptTagInt(const HCell* node, int i, int def) {
  const Tag* t = node ? node->TagAt(i) : nullptr;
  const int* v = t ? t->IntMP() : nullptr;
  return v ? *v : def;
}

// The number of a DblCell tag (or a kind of it); def likewise.
inline double OptTagDbl(const HCell* node, int i, double def) {
  const DblCell* c = node ? TagValueAs<DblCell>(*node, i) : nullptr;
  return c ? c->value : def;
}

// The point of a Vec3DCell tag; def likewise.
inline Vec3<double> OptTagVec3(const HCell* node, int i, const Vec3<double>& def) {
  const Vec3DCell* c = node ? TagValueAs<Vec3DCell>(*node, i) : nullptr;
  return c ? c->value : def;
}
