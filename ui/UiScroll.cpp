/*
 * Converts between a content offset and a thumb on a track. CalcThumb derives the thumb from the
 * linked offset and heights; Refresh draws it, and SetPosFromMouse does the inverse and writes the
 * offset back through its link. ProcessWndEvent moves between the states, which choose the colour,
 * and a timer subscription drives the fade until Refresh sees it end.
 */
#include "ui/UiScroll.h"

#include "cells/ExTag.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"

namespace {
constexpr float MIN_CONTENT = 0.001f;

bool Inside(const BBox2D<float>& b, float x, float y) {
  return x >= b.min.x && x <= b.max.x && y >= b.min.y && y <= b.max.y;
}
}  // namespace

UiScroll::UiScroll() : UiBox() {
  UiScroll::AllocTags();
  Alloc(true);
}

UiScroll::UiScroll(bool vertical) : UiBox(-1, e_UiBoxSize(5)) {
  UiScroll::AllocTags();
  Alloc(vertical);
}

UiScroll::~UiScroll() { thumbMesh.ResetObj(); }

KELBO_CELL_KEYS_DEF(UiScroll, UiBox)

void UiScroll::AllocTags() {
  // The tags are found by index, so they must be added in the order of the header's enum. The
  // count check makes a repeated call add nothing.
  if (tags.count < TAG_COUNT) UiBox::AllocTags();
  if (tags.count != TAG_COUNT) return;
  AddTag("ActiveBox", new FltBox2());
  AddTag("Vertical", new BoolCell());
  for (const char* name : {"PosY", "Range", "View"}) AddExTag(*this, name);
}

void UiScroll::DefaultTags() {
  TagValue<BoolCell>(TAG_VERTICAL).value = false;
  TagValue<FltBox2>(TAG_ACTIVE_BOX).value = BBox2D<float>();
  DefaultTagRange(TAG_VERTICAL, TAG_ACTIVE_BOX);
  UiBox::DefaultTags();
}

// Writes into the Vertical tag, so AllocTags must have run first, as in both constructors.
void UiScroll::Alloc(bool vertical) {
  colour.SetCurrent(ui_options.ObjDefer()->clrScrollBar);
  MakeMesh(thumbMesh);
  state = STATE_HIDDEN;
  grabOffset = 0;
  TagValue<BoolCell>(TAG_VERTICAL).value = vertical;
}

uint32_t UiScroll::HoverColour() {
  const UiOptions& o = *ui_options.ObjDefer();
  return UiUtils::ClrAdd(o.clrScrollBar, o.clrHoverText);
}

// ---------------------------------------------------------------- links

void UiScroll::SetPosY(Tag& tag) { RelinkExTag(TAG_POS_Y, tag); }
void UiScroll::SetView(Tag& tag) { RelinkExTag(TAG_VIEW, tag); }
void UiScroll::SetRange(Tag& tag) { RelinkExTag(TAG_RANGE, tag); }

// A link to a tag of another type counts as no link. With neither height linked, view and range
// are both 1 and the thumb fills the track.
float UiScroll::LinkedHeight(int tag) const {
  Tag* t = ExTagTarget(tag);
  if (!t || !IsKindOfKey(t->value.object->CellSKey(), FltBox2::SKEY)) return 1;
  const BBox2D<float>& b = static_cast<FltBox2*>(t->value.object)->value;
  return b.max.y - b.min.y;
}

float UiScroll::ReadPos() const {
  Tag* t = ExTagTarget(TAG_POS_Y);
  if (!t || !IsKindOfKey(t->value.object->CellSKey(), FloatCell::SKEY)) return 0;
  return static_cast<FloatCell*>(t->value.object)->value;
}

float UiScroll::ReadView() const { return LinkedHeight(TAG_VIEW); }
float UiScroll::ReadRange() const { return LinkedHeight(TAG_RANGE); }

// The type check guards the cast: without a linked FloatCell the new position is dropped.
void UiScroll::WritePos(float position) {
  Tag* t = ExTagTarget(TAG_POS_Y);
  if (!t || !IsKindOfKey(t->value.object->CellSKey(), FloatCell::SKEY)) return;
  t->Dirty();
  static_cast<FloatCell*>(t->value.object)->value = position;
}

// ---------------------------------------------------------------- geometry

float UiScroll::TrackLength() const {
  const BBox2D<float>& b = Box();
  return IsVertical() ? b.max.y - b.min.y : b.max.x - b.min.x;
}

UiScroll::Thumb UiScroll::CalcThumb(float L) const {
  const float p = ReadPos(), v = ReadView(), rr = ReadRange();
  // Also catches a NaN range: the floor keeps the divisions below finite.
  const float r = rr > MIN_CONTENT ? rr : MIN_CONTENT;
  // With a track of 100, view 200, range 800 and offset 300: e = 200, m = 600, o = 300, so the
  // thumb starts at 37.5 and is 25 long. A view taller than the range is cut to it, which leaves m
  // = 0 and a thumb as long as the track.
  const float e = v < r ? v : r;
  const float m = r - e;
  // Written as a negated test so that a NaN offset becomes 0, like a negative one.
  const float o = !(p > 0) ? 0 : p > m ? m : p;
  return Thumb{o * L / r, e * L / r, m};
}

void UiScroll::SetBox(const FltBox2& box) {
  FltBox2& a = TagValue<FltBox2>(TAG_ACTIVE_BOX);
  // The strip is cut from the right edge: with a width of 8, a box with x from 0 to 200 gets a
  // strip from 192 to 200.
  a.value.min = Vec2<float>(box.value.max.x - ui_options.ObjDefer()->scrollBarWidth, box.value.min.y);
  a.value.max = box.value.max;
  a.value.valid = true;
  UiBox::SetBox(box);
}

void UiScroll::Show(bool show) {
  if (!show) {
    colour.SetCurrent(ui_options.ObjDefer()->clrScrollBar);
    // Only a hidden bar changes state here, so showing a bar again during a drag does not end the
    // drag.
    state = STATE_HIDDEN;
  } else if (state == STATE_HIDDEN) {
    state = STATE_IN_BOX;
  }
  TagAt(TAG_BOX)->Dirty();
}

void UiScroll::SetPosFromMouse(const Vec2<float>& point, bool dragging) {
  const BBox2D<float>& b = Box();
  const float L = TrackLength();
  const Thumb th = CalcThumb(L);
  const float rr = ReadRange();
  const float r = rr > MIN_CONTENT ? rr : MIN_CONTENT;
  // Distance along the track from its start; a vertical track starts at the top, which is max.y.
  const float t = IsVertical() ? b.max.y - point.y : point.x - b.min.x;
  // The offset leads from the pointer to the thumb's start. With the thumb at 37.5 to 62.5, a
  // press at 50 stores -12.5, and dragging to 60 then gives 800 * 47.5 / 100 = 380. A press at 80
  // misses the thumb and also uses -12.5, half the length, so the thumb centres on 80.
  if (!dragging) grabOffset = th.start <= t && t <= th.start + th.length ? th.start - t : -0.5f * th.length;
  float pos = 0;
  if (L > 0) {
    pos = r * (t + grabOffset) / L;
    if (pos > th.maxOffset) pos = th.maxOffset;
    // Besides negative positions this turns NaN into 0, so that none reaches the linked tag.
    if (!(pos >= 0)) pos = 0;
  }
  WritePos(pos);
  TagAt(TAG_BOX)->Dirty();
}

// ---------------------------------------------------------------- refresh and drawing

void UiScroll::Refresh() {
  if (!dirty) return;
  // A fade is running while total is below EndTime. Each refresh adds the root timer's last step,
  // and the one that reaches the end gives up the subscription.
  if (colour.total < colour.EndTime()) {
    if (UiRoot* r = RootDefer()) colour.total += r->timer.lastStep;
    if (!(colour.total < colour.EndTime())) UnsubscribeTimer();
    TagAt(TAG_BOX)->Dirty();
  }
  const uint32_t c = colour.GetColor();
  if ((c >> 24) == 0) state = STATE_HIDDEN;
  // Rebuilt on every refresh, not only with the Box tag: the linked offset and boxes change
  // elsewhere (wheel, step buttons) and only mark the bar dirty, and the thumb must follow.
  {
    const BBox2D<float>& b = Box();
    const BBox2D<float>& a = ActiveBox();
    const Thumb th = CalcThumb(TrackLength());
    BBox2D<float> q;
    if (IsVertical()) {
      // The thumb takes the middle 40% of the strip's width: a strip from 192 to 200 gives 194.4
      // to 197.6.
      q.min = Vec2<float>(0.7f * a.min.x + 0.3f * a.max.x, b.max.y - th.start - th.length);
      q.max = Vec2<float>(0.3f * a.min.x + 0.7f * a.max.x, b.max.y - th.start);
    } else {
      q.min = Vec2<float>(b.min.x + th.start, 0.7f * a.min.y + 0.3f * a.max.y);
      q.max = Vec2<float>(b.min.x + th.start + th.length, 0.3f * a.min.y + 0.7f * a.max.y);
    }
    FillRectMesh(*thumbMesh.object, q, c);
  }
  UiBox::Refresh();
}

void UiScroll::Draw() {
  UiRoot* r = RootDefer();
  if ((colour.GetColor() >> 24) != 0 && r && r->draw.object) r->draw.object->AddToList(thumbMesh.object, 1);
  UiBox::Draw();
}

// ---------------------------------------------------------------- events

void UiScroll::FadeTo(int32_t next, uint32_t target) {
  // Repeated moves within one state must not restart the fade.
  if (state == next) return;
  state = next;
  colour.SetLinear(target);
}

bool UiScroll::ProcessWndEvent(const WndEvent& e) {
  const BBox2D<float>& b = Box();
  // Without a valid box there is no geometry to test against. With one, the answer is true even
  // for events that miss the bar.
  if (!b.valid) return false;
  const UiOptions& o = *ui_options.ObjDefer();
  const bool inStrip = Inside(ActiveBox(), e.x, e.y);
  const int32_t before = state;
  switch (e.kind) {
    case WND_EVENT_PRESS:
      if (inStrip) {
        SetPosFromMouse(Vec2<float>(e.x, e.y), false);
        state = STATE_DRAGGING;
        colour.SetCurrent(o.clrPressed);
      }
      break;
    case WND_EVENT_RELEASE:
      if (state == STATE_DRAGGING) {
        if (inStrip) FadeTo(STATE_IN_STRIP, HoverColour());
        else FadeTo(STATE_IN_BOX, o.clrScrollBar);
      }
      break;
    case WND_EVENT_MOVE:
      if (!Inside(b, e.x, e.y)) FadeTo(STATE_OUTSIDE, o.clrScrollBar);
      else if (!inStrip) FadeTo(STATE_IN_BOX, o.clrScrollBar);
      else FadeTo(STATE_IN_STRIP, HoverColour());
      break;
    case WND_EVENT_DRAG_MOVE:
      // Tests the state, not the strip, so a drag keeps following a pointer that has left the bar.
      if (state == STATE_DRAGGING) {
        SetPosFromMouse(Vec2<float>(e.x, e.y), true);
        colour.SetCurrent(o.clrPressed);
      }
      break;
    default: break;
  }
  if (state != before) {
    TagAt(TAG_BOX)->Dirty();
    SubscribeTimer();
  }
  // Runs on every event that gets this far, so a subscription just taken is dropped at once when
  // there is no fade to play.
  if (!(colour.total < colour.EndTime())) UnsubscribeTimer();
  return true;
}
