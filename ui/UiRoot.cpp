/*
 * Builds the resources the box tree draws with, then drives it: Refresh settles sizes and the
 * viewport, Draw lets the children fill the draw list, sends it to the screen and empties it.
 * Cursor requests look up the parent window afresh at each call.
 */
#include "ui/UiRoot.h"

#include "cells/Tag.h"
#include "math/IntSat.h"
#include "ui/WndGx.h"

UiRoot::UiRoot() { Alloc(); }

UiRoot::~UiRoot() {}

KELBO_CELL_KEYS_DEF(UiRoot, UiBox)

void UiRoot::Alloc() {
  uint32_t white[16 * 16];
  for (uint32_t& p : white) p = 0xffffffff;
  whiteTexture.ResetObj();
  whiteTexture.object = TextureGx::MakeNew();
  whiteTexture.object->Create32bitARGB(16, 16, white);
  material.ResetObj();
  material.object = MaterialGx::MakeNew();
  material.object->texture = whiteTexture.object;
  fontRegular.object = &FontGx::InterfaceRegular();
  fontBold.object = &FontGx::InterfaceBold();
  viewport.ResetObj();
  viewport.object = ViewportGx::MakeNew();
  draw.ResetObj();
  draw.object = DrawGx::MakeNew();
  draw2.ResetObj();
  draw2.object = DrawGx::MakeNew();
}

void UiRoot::Refresh() {
  if (!dirty) return;
  const bool boxDirty = TagAt(TAG_BOX)->IsDirty();
  // The window grows to the root's minimum size; the box refresh computes it only under a box
  // parent, which a root never has.
  RefreshMinSize();
  // A pass can leave the tree dirty again. Three passes are the limit, and what is still dirty
  // then waits for the next Refresh.
  for (int pass = 0; pass < 3 && dirty; ++pass) UiBox::Refresh();
  if (boxDirty) {
    const BBox2D<float>& b = Box();
    viewport.object->left = 0;
    viewport.object->top = 0;
    // Only the extent counts: a box with x from 10 to 810 gives right = 800. Subtracting as
    // doubles keeps huge floats from overflowing to infinity.
    viewport.object->right = TruncToIntSat(double(b.max.x) - double(b.min.x));
    viewport.object->bottom = TruncToIntSat(double(b.max.y) - double(b.min.y));
  }
}

void UiRoot::Draw() {
  DrawGx& d = *draw.object;
  d.EnableDepthTest(false);
  d.SetTarget(SSlave<RenderTargetGx>());
  DrawChildren();
  d.ClearTarget(true, true, false);
  d.DrawToScreen(*viewport.object, nullptr);
  d.ResetList();
}

bool UiRoot::ProcessWndEvent(const WndEvent& event) {
  // The arrow comes back before the boxes see the drop, whether or not one accepts it.
  if (event.kind == WND_EVENT_DROP) SetCursorArrow();
  return UiBox::ProcessWndEvent(event);
}

WndGx* UiRoot::WindowM() const {
  return dynamic_cast<WndGx*>(parent.Obj());
}

void UiRoot::SetCursorArrow() {
  if (WndGx* w = WindowM()) w->SetCursorArrow();
}

void UiRoot::SetCursorSizingHorizontal() {
  if (WndGx* w = WindowM()) w->SetCursorSizingHorizontal();
}

void UiRoot::SetCursorSizingVertical() {
  if (WndGx* w = WindowM()) w->SetCursorSizingVertical();
}

void UiRoot::SetCursorText(const DynamicString<char>& text) {
  if (WndGx* w = WindowM()) w->SetCursorText(text, fontRegular.object);
}
