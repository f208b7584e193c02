#pragma once
// A stroke of an edit tool over given picks, as one gesture of its own.

#include <initializer_list>

#include "tools/framework/EditTool.h"

// The picks are owned by the stroke.
inline void StrokePicks(EditTool& t, std::initializer_list<GeomPick<double>*> ps) {
  Container<GeomPick<double>> picks;
  for (GeomPick<double>* p : ps) picks.AddOwned(p, 4);
  t.pickMode = 0;
  t.ProcessingPicksToZones(picks);
  t.pickMode = -1;
}
