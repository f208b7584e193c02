#pragma once
// The corners of a chain of planar steps, as the turning rules (the orientation of point lists,
// face loops and curve samples) read them: a step of length zero, a point repeated, is no step,
// so that a repeated point changes nothing of their answers.

#include "math/Vec.h"

// Calls turn(before, after) with the steps (Vec2) on either side of each corner of a chain of
// `steps` steps step(k): a zero step joins the steps around it into one corner, where it would
// otherwise have no direction and take that corner's turn with it. closed: the last step turns
// into the first, so every point is a corner; open: the chain's ends are not.
template <class Step, class Turn>
void ForEachTurnFnc(int steps, Step step, bool closed, Turn turn) {
  auto isZero = [](const auto& v) { return v.x == 0 && v.y == 0; };
  decltype(step(0)) prev{};
  bool havePrev = false;
  if (closed)
    for (int k = steps - 1; k >= 0 && !havePrev; --k) {
      prev = step(k);
      havePrev = !isZero(prev);
    }
  for (int k = 0; k < steps; ++k) {
    const auto v = step(k);
    if (isZero(v)) continue;
    if (havePrev) turn(prev, v);
    prev = v;
    havePrev = true;
  }
}
