#pragma once
// The draw and event callbacks the tools over a picked selection share (the floor and the
// automatic roof): the outline drawn once started, and the host's events that drop what was taken.

#include "hostsdk/tool.h"

class Curs;
class LwToolData;

// The view refreshed; once started, the outline's curves drawn closed; redraw 0.
void DrawChainOutline(LwToolData& d, st_LWWireDrawAccess* access, bool started, const Curs& outline);

// Whether a host event drops the selection: a cancel (0) once started, a drop or a reset (1, 2).
inline bool ChainEventDrops(int code, bool started) { return (code == 0 && started) || code == 1 || code == 2; }

// On an event that drops the selection: test 1, the record reset, redraw 3; else nothing.
template <class D>
void ChainOutlineEvent(D& d, int code, bool started, void (*reset)(D&)) {
  if (!ChainEventDrops(code, started)) return;
  d.test = 1;
  reset(d);
  d.redraw = 3;
}
