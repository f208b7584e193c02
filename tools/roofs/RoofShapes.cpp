/*
 * Sorts the library shapes of a shingle roof into one slot per part kind and counts the pieces
 * laid. Both constructors write through Slot, the one mapping from kind number to member, and then
 * adjust the border slots: one fills them from the regular shingle, the other moves barge shapes
 * out of them. RoofStatistic indexes its counters by the same kind numbers.
 */
#include "tools/roofs/RoofShapes.h"

#include "document/ParamObj.h"
#include "tools/library/LibOpt.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShinglesObj.h"
#include "tools/roofs/ShinglesPreset.h"

RoofShapes::RoofShapes(_ParamObj* obj) {
  if (!obj) return;
  for (int i = 0; i < obj->shapes.count; ++i) {
    auto* s = dynamic_cast<Shape3D*>(obj->shapes.items[i]);
    // A shape that did not read holds no part: its kind is only the initial one.
    if (!s || !s->loaded) continue;
    if (Shape3D** slot = Slot(s->partKind)) *slot = s;
    else if (s->partKind == KIND_CONNECTOR) connectors.Add(s, 4);
  }
  // Without a regular shingle the border slots stay as the list filled them, whatever the preset's
  // shift.
  if (!shingle) return;
  const auto* preset = dynamic_cast<const ShinglesPreset*>(obj->preset);
  const bool drift = preset && preset->DriftX != 0;
  if (!left || drift) left = shingle;
  if (!right || drift) right = shingle;
}

RoofShapes::RoofShapes(ShinglesObj& obj) {
  // Switch order of the slots; the part index gives the switch and its view.
  struct Entry {
    int part, kind;
  };
  // Part indices and kinds number the parts differently: part 5 fills slot 3 (KIND_TOP), part 3
  // fills slot 6 (KIND_SLOPE). The materials enter the store in this order too.
  static constexpr Entry kOrder[] = {{0, KIND_SHINGLE}, {1, KIND_LEFT},      {2, KIND_RIGHT},
                                     {5, KIND_TOP},     {6, KIND_TOP_START}, {7, KIND_TOP_END},
                                     {3, KIND_SLOPE},   {4, KIND_SLOPE_END}};
  for (const Entry& e : kOrder) {
    if (!obj.PartOn(e.part)) continue;
    LibTypeView* view = obj.View(ShinglesObj::PartViewTag(e.part));
    auto* shape = view ? dynamic_cast<Shape3D*>(view->ShapeDeferMP()) : nullptr;
    *Slot(e.kind) = shape;
    if (shape && shape->elements && shape->elements != obj.store) {
      DynamicArray<int> remap;
      obj.store->UnifyMaterials(remap, *shape->elements);
    }
  }
  // The border slot is emptied, with no fall back to the regular shingle, so one shape does not
  // serve as both border and verge.
  if (left && left->partKind == KIND_BARGE_LEFT) {
    bargeLeft = left;
    left = nullptr;
  }
  if (right && right->partKind == KIND_BARGE_RIGHT) {
    bargeRight = right;
    right = nullptr;
  }
  LibOptContCell* list = obj.ConnectorList();
  for (int i = 0; list && i < list->value.count; ++i) {
    if (!list->value.items[i]) continue;
    // A copy: the look-up moves its reference, the stored entry stays as chosen.
    LibOpt ref(*list->value.items[i]);
    if (Shape3D* s = ShinglesObj::FindShape(ref)) connectors.Add(s, 4);
  }
}

Shape3D** RoofShapes::Slot(int kind) {
  // In enum order, since the kind is the index; a kind added before KIND_CONNECTOR needs its entry
  // here.
  Shape3D** slots[] = {&shingle, &left, &right, &top, &topStart, &topEnd, &slope, &slopeEnd, &bargeLeft, &bargeRight};
  return kind >= 0 && kind < KIND_CONNECTOR ? slots[kind] : nullptr;
}

bool IsShapeEmpty(const Shape3D* s) {
  return !s || (s->polys.pnts.Count() == 0 && s->polys.pols.count == 0 && s->polys.surfs.count == 0 &&
                s->polys.insts.count == 0);
}

RoofStatistic::RoofStatistic() { Reset(); }

void RoofStatistic::Reset() {
  // Eleven counters against ten slots: connectors have a counter but no slot.
  if (!placed.ReAlloc(RoofShapes::KIND_COUNT)) return;
  if (!cut.ReAlloc(RoofShapes::KIND_COUNT)) return;
  for (int k = 0; k < RoofShapes::KIND_COUNT; ++k) placed.items[k] = cut.items[k] = 0;
  areas.Reset();
  slopeAngles.Reset();
}

void RoofStatistic::Count(int k, bool wasCut) {
  if (k < 0 || k >= placed.count) return;
  // A cut piece counts in both arrays, so 10 placed and 3 cut means 7 whole.
  ++placed.items[k];
  if (wasCut && k < cut.count) ++cut.items[k];
}
