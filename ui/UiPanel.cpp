#include "ui/UiPanel.h"

#include "cells/Tag.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"

UiPanel::UiPanel() { Alloc(); }
UiPanel::UiPanel(int32_t layout, const e_UiBoxSize& size) : UiBox(layout, size) { Alloc(); }
UiPanel::~UiPanel() { fillMesh.ResetObj(); }

KELBO_CELL_KEYS_DEF(UiPanel, UiBox)

void UiPanel::Alloc() {
  MakeMesh(fillMesh);
}

void UiPanel::Refresh() {
  if (!dirty) return;
  if (TagAt(TAG_BOX)->IsDirty()) {
    const BBox2D<float>& b = Box();
    const uint32_t c = ui_options.ObjDefer()->clrPanel;
    const s_GxVert_PosCol fill[6] = {{b.min.x, b.min.y, 0, c}, {b.max.x, b.min.y, 0, c}, {b.max.x, b.max.y, 0, c},
                                     {b.min.x, b.min.y, 0, c}, {b.max.x, b.max.y, 0, c}, {b.min.x, b.max.y, 0, c}};
    fillMesh.object->SetTriangles(fill, 6);
    UiRoot* r = RootDefer();
    fillMesh.object->material = r ? r->material.object : nullptr;
  }
  UiBox::Refresh();
}

void UiPanel::Draw() {
  UiRoot* r = RootDefer();
  if (r && r->draw.object) r->draw.object->AddToList(fillMesh.object, 1);
  UiBox::Draw();
}
