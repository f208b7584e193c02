#pragma once
#include "cells/Cell.h"

namespace celltest {

// Cell equality through the base, as callers that do not know the classes compare (and without
// the reversed-operator ambiguity of comparing two cells of one derived class).
inline bool Eq(const Cell& a, const Cell& b) { return a == b; }

}  // namespace celltest
