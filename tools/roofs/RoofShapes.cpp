#include "tools/roofs/RoofShapes.h"

#include "document/ParamObj.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShinglesPreset.h"

RoofShapes::RoofShapes(_ParamObj* obj) {
  if (!obj) return;
  for (int i = 0; i < obj->shapes.count; ++i) {
    auto* s = dynamic_cast<Shape3D*>(obj->shapes.items[i]);
    if (!s) continue;
    if (Shape3D** slot = Slot(s->partKind)) *slot = s;
    else if (s->partKind == KIND_CONNECTOR) connectors.Add(s, 4);
  }
  if (!shingle) return;
  const auto* preset = dynamic_cast<const ShinglesPreset*>(obj->preset);
  const bool drift = preset && preset->DriftX != 0;
  if (!left || drift) left = shingle;
  if (!right || drift) right = shingle;
}

Shape3D** RoofShapes::Slot(int kind) {
  Shape3D** slots[] = {&shingle, &left, &right, &top, &topStart, &topEnd, &slope, &slopeEnd, &bargeLeft, &bargeRight};
  return kind >= 0 && kind < KIND_CONNECTOR ? slots[kind] : nullptr;
}

bool IsShapeEmpty(const Shape3D* s) {
  return !s || (s->polys.pnts.Count() == 0 && s->polys.pols.count == 0 && s->polys.surfs.count == 0 &&
                s->polys.insts.count == 0);
}

RoofStatistic::RoofStatistic() { Reset(); }

void RoofStatistic::Reset() {
  placed.ReAlloc(RoofShapes::KIND_COUNT);
  cut.ReAlloc(RoofShapes::KIND_COUNT);
  for (int k = 0; k < RoofShapes::KIND_COUNT; ++k) placed.items[k] = cut.items[k] = 0;
  areas.Reset();
  slopeAngles.Reset();
}

void RoofStatistic::Count(int k, bool wasCut) {
  if (k < 0 || k >= placed.count) return;
  ++placed.items[k];
  if (wasCut && k < cut.count) ++cut.items[k];
}
