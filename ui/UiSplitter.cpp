/*
 * Turns pointer events into a small state machine and a drag position, and draws the bar as a
 * single line. ProcessWndEvent notes where the bar was grabbed and passes a change of state to
 * SetState, which picks the fade and subscribes to the timer. Refresh then advances the fade by
 * the root timer's last step and rebuilds the line. Nothing here moves the box itself: the drag is
 * read out through CalcualteDragRelPos.
 */
#include "ui/UiSplitter.h"

#include "cells/Tag.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"

namespace {
constexpr uint32_t PRESSED_COLOUR = 0xffff0000;
}

UiSplitter::UiSplitter() : UiBox(-1, e_UiBoxSize(5)) { Alloc(); }
UiSplitter::~UiSplitter() { lineMesh.ResetObj(); }

KELBO_CELL_KEYS_DEF(UiSplitter, UiBox)

uint32_t UiSplitter::IdleColour() {
  const UiOptions& o = *ui_options.ObjDefer();
  // Doubles the panel colour channel by channel, so a byte of 0x30 becomes 0x60 and one of 0x90
  // stops at 0xff.
  return UiUtils::ClrAdd(o.clrPanel, o.clrPanel);
}

void UiSplitter::Alloc() {
  state = STATE_IDLE;
  MakeMesh(lineMesh);
  colour.SetCurrent(IdleColour());
}

void UiSplitter::RefreshMinSize() {
  const float s = ui_options.ObjDefer()->margin;
  minSize = Vec2<float>(s, s);
}

bool UiSplitter::IsHorz() const {
  const UiBox* p = ParentBox();
  return p && p->ChildLayoutType() == 1;
}

float UiSplitter::CalcualteDragRelPos() const {
  const UiBox* p = ParentBox();
  if (!p) return 0;
  // With y growing upwards the top edge is max.y: a parent top of 300 and a drag at 260 give 40.
  return IsHorz() ? p->Box().max.y - dragPos : dragPos - p->Box().min.x;
}

void UiSplitter::Refresh() {
  if (!dirty) return;
  // The fade advances on every refresh the timer causes, not only when the bar moved: a fade
  // seen only on layout changes would stop half-way.
  bool moved = false;
  UiRoot* r = RootDefer();
  // SetCurrent leaves a single stop at time 0, so a bar just pressed has nothing to fade and drops
  // the timer at the next refresh.
  if (colour.total < colour.EndTime()) {
    if (r) colour.total += r->timer.lastStep;
    moved = true;
  } else {
    UnsubscribeTimer();
  }
  if (moved || TagAt(TAG_BOX)->IsDirty()) {
    const BBox2D<float>& b = Box();
    const uint32_t c = colour.GetColor();
    s_GxVert_PosCol line[2];
    if (IsHorz()) {
      const float y = (b.min.y + b.max.y) * 0.5f;
      line[0] = {b.min.x, y, 0.5f, c};
      line[1] = {b.max.x, y, 0.5f, c};
    } else {
      const float x = (b.min.x + b.max.x) * 0.5f;
      line[0] = {x, b.min.y, 0.5f, c};
      line[1] = {x, b.max.y, 0.5f, c};
    }
    lineMesh.object->SetEdges(line, 2);
    if (r) lineMesh.object->material = r->material.object;
  }
  UiBox::Refresh();
}

void UiSplitter::Draw() {
  UiRoot* r = RootDefer();
  if (r && r->draw.object) r->draw.object->AddToList(lineMesh.object, 1);
  UiBox::Draw();
}

bool UiSplitter::ProcessWndEvent(const WndEvent& e) {
  const BBox2D<float>& b = Box();
  const bool inside = e.x >= b.min.x && e.x <= b.max.x && e.y >= b.min.y && e.y <= b.max.y;
  int32_t next = state;
  bool taken = false;
  switch (e.kind) {
    case WND_EVENT_PRESS:
    case WND_EVENT_DOUBLE:
      if (inside) {
        next = STATE_DRAGGING;
        if (IsHorz()) {
          // The offset keeps the bar from jumping to the pointer: a press at 205 on an edge at 208
          // stores -3, and a drag to 215 puts the edge at 218.
          grabOffset = e.y - b.max.y;
          dragPos = b.max.y;
        } else {
          grabOffset = e.x - b.min.x;
          dragPos = b.min.x;
        }
        TagAt(TAG_BOX)->Dirty();
      }
      break;
    case WND_EVENT_RELEASE:
      if (state == STATE_DRAGGING) {
        next = inside ? STATE_HOVERED : STATE_IDLE;
        taken = inside;
      }
      break;
    case WND_EVENT_MOVE:
      if (inside) {
        if (state == STATE_IDLE) next = STATE_HOVERED;
        taken = true;
      } else {
        next = STATE_IDLE;
      }
      break;
    case WND_EVENT_DRAG_MOVE:
      if (state == STATE_DRAGGING) {
        dragPos = (IsHorz() ? e.y : e.x) - grabOffset;
        TagAt(TAG_BOX)->Dirty();
      }
      break;
    case WND_EVENT_LEAVE: next = STATE_IDLE; break;
    default: break;
  }
  if (next != state) SetState(next);
  return taken;
}

void UiSplitter::SetState(int32_t next) {
  state = next;
  const UiOptions& o = *ui_options.ObjDefer();
  if (next == STATE_IDLE) colour.SetLinear(IdleColour());
  else if (next == STATE_HOVERED) colour.SetStepLinear(UiUtils::ClrAdd(0xffffffff, o.clrHoverText));
  else if (next == STATE_DRAGGING) colour.SetCurrent(PRESSED_COLOUR);
  // The pressed colour has no fade to cause a redraw, so without this mark the line would keep its
  // old colour.
  TagAt(TAG_BOX)->Dirty();
  SubscribeTimer();
}
