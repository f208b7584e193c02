/*
 * Puts a filled rectangle behind an ordinary box: Refresh rebuilds the fill mesh while the Box tag
 * is marked dirty, and Draw queues it ahead of whatever the base box queues.
 */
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
    FillRectMesh(*fillMesh.object, Box(), ui_options.ObjDefer()->clrPanel);
  }
  UiBox::Refresh();
}

void UiPanel::Draw() {
  UiRoot* r = RootDefer();
  if (r && r->draw.object) r->draw.object->AddToList(fillMesh.object, 1);
  UiBox::Draw();
}
