/*
 * Scrolls by moving the child's box and clipping what sticks out. Step messages and the wheel go
 * through ProcessScrollPos to ProcessSetPos, which limits and stores the offset; RefreshLayout
 * later places the child from it. The scroll bar writes the offset tag directly, so the layout
 * limits it again. CreateWithControls joins view, buttons and bar.
 */
#include "ui/UiScrollView.h"

#include <cmath>
#include <climits>

#include "ui/UiButton.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"
#include "ui/UiScroll.h"

UiScrollView::UiScrollView() : UiBox() { Alloc(); }
UiScrollView::UiScrollView(const e_UiBoxSize& size) : UiBox(-1, size) { Alloc(); }
UiScrollView::~UiScrollView() {}

KELBO_CELL_KEYS_DEF(UiScrollView, UiBox)

void UiScrollView::AllocTags() {
  if (tags.count < TAG_COUNT) UiBox::AllocTags();
  if (tags.count != TAG_COUNT) return;
  AddTag("ViewOffsetY", new FloatCell());
}

void UiScrollView::DefaultTags() {
  DefaultTagRange(TAG_VIEW_OFFSET_Y, TAG_VIEW_OFFSET_Y);
  UiBox::DefaultTags();
}

void UiScrollView::Alloc() {
  AllocTags();
  TagValue<FloatCell>(TAG_VIEW_OFFSET_Y).value = 0;
  FltParamCell& l = LayoutCell();
  if (l.mode == PARAM_RATIO && l.list.count > 0) l.list.items[0] = ui_options.ObjDefer()->rowHeight;
}

float UiScrollView::ContentHeight() const {
  const UiBox* c = ChildBox(0);
  return c ? c->minSize.y : 0;
}

SSlave<Cell> UiScrollView::Processing(const Cell& message) {
  switch (message.CellSKey()) {
    case UiScrollView_ScrollDown_Msg::SKEY: ProcessScrollPos(1); break;
    case UiScrollView_ScrollUp_Msg::SKEY: ProcessScrollPos(-1); break;
    default: return UiBox::Processing(message);
  }
  return SSlave<Cell>();
}

void UiScrollView::ProcessScrollPos(int steps) {
  const UiOptions& o = *ui_options.ObjDefer();
  // Positive steps move towards the end of the content: from offset 10, two steps ask for 10 + 2 *
  // 25 = 60.
  ProcessSetPos(ViewOffsetY() + float(steps) * (o.rowHeight + o.margin));
}

void UiScrollView::ProcessSetPos(float offset) {
  // NaN would pass both comparisons below and be stored.
  if (children.count != 1 || std::isnan(offset)) return;
  const BBox2D<float>& b = Box();
  if (b.valid) {
    const float most = ContentHeight() - (b.max.y - b.min.y);
    // The upper limit comes first: content of 80 in a view of 100 makes most = -20, and the second
    // test lifts the result to 0. Before the box is valid the offset is stored as given, and the
    // layout limits it later.
    if (offset > most) offset = most;
    if (offset < 0) offset = 0;
  }
  Tag* t = TagAt(TAG_VIEW_OFFSET_Y);
  t->Dirty();
  TagValue<FloatCell>(TAG_VIEW_OFFSET_Y).value = offset;
  TagAt(TAG_BOX)->Dirty();
}

// Content of 300 in a view of 100 shows the buttons; 80, or exactly 100, hides them. Without a
// single child or a valid box the answer is true.
bool UiScrollView::IsButtonVisible() const {
  if (children.count != 1 || !Box().valid) return true;
  const BBox2D<float>& b = Box();
  return ContentHeight() > b.max.y - b.min.y;
}

void UiScrollView::RefreshLayout() {
  UiBox* child = children.count == 1 ? ChildBox(0) : nullptr;
  if (!child) return;
  const BBox2D<float>& b = Box();
  const float h = b.max.y - b.min.y;
  // The child gets at least the view's height, so short content still fills it.
  const float c = child->minSize.y > h ? child->minSize.y : h;
  float& d = TagValue<FloatCell>(TAG_VIEW_OFFSET_Y).value;
  if (d > c - h) d = c - h > 0 ? c - h : 0;
  // The negated test also resets a NaN offset to 0.
  if (!(d >= 0)) d = 0;
  FltBox2 cb;
  // For a view with y from 0 to 100, content of 300 and offset 50, the child runs from -150 to
  // 150: its top 50 units lie above the view.
  cb.value.min = Vec2<float>(b.min.x, b.max.y - c + d);
  cb.value.max = Vec2<float>(b.max.x, b.max.y + d);
  cb.value.valid = true;
  child->SetBox(cb);
}

void UiScrollView::RefreshMinSize() {
  const float h = ui_options.ObjDefer()->rowHeight;
  // One row is enough however tall the content, which lets the view be smaller than it. The
  // children are still measured, because the layout and the limits read their minSize.
  minSize = Vec2<float>(h, h);
  for (int i = 0; i < children.count; ++i)
    if (UiBox* c = ChildBox(i)) c->RefreshMinSize();
}

void UiScrollView::Draw() {
  UiRoot* r = RootDefer();
  DrawGx* d = r ? r->draw.object : nullptr;
  // The push and the pop hang on the same pointer, so they stay paired when there is no root.
  if (d) d->PushIntScissor(BoxCell());
  UiBox::Draw();
  if (d) d->PopScissor();
}

bool UiScrollView::ProcessWndEvent(const WndEvent& e) {
  const BBox2D<float>& b = Box();
  const bool inside = b.valid && e.x >= b.min.x && e.x <= b.max.x && e.y >= b.min.y && e.y <= b.max.y;
  switch (e.kind) {
    case 1: case 3: case 5: case 8: case 9: case 12: case 13: case 14:
      // Content scrolled out of the view must not react to these kinds, so they are passed on only
      // when the pointer is inside.
      return inside ? UiBox::ProcessWndEvent(e) : false;
    // A positive amount scrolls up and fractions are cut: 2.7 gives -2 steps, 0.5 gives none.
    // Inside the view the wheel is taken even when nothing moves, and the children do not get it.
    case WND_EVENT_WHEEL:
      if (!inside) return false;
      // The amount comes from the platform: one that no int can hold scrolls nothing.
      if (std::isfinite(e.wheel) && e.wheel > float(INT_MIN) && e.wheel < float(INT_MAX))
        ProcessScrollPos(-int(e.wheel));
      return true;
    default: return UiBox::ProcessWndEvent(e);
  }
}

UiScrollView* UiScrollView::CreateWithControls(const e_UiBoxSize& size, UiBox& parent, UiBox& content) {
  // Box a holds the column b and the bar; b holds the up button, the view and the down button.
  auto* a = new UiBox(0, size);
  parent.ConnectAdd(a);
  auto* b = new UiBox(1, e_UiBoxSize(0));
  a->ConnectAdd(b);
  constexpr uint32_t mode = UiButton::MODE_HOVER_REPEAT | UiButton::MODE_TRANSPARENT;
  auto* up = new UiButton("[ up ]", e_UiBoxSize(2), mode, 2, 2);
  b->ConnectAdd(up);
  auto* view = new UiScrollView(e_UiBoxSize(0));
  b->ConnectAdd(view);
  view->ConnectAdd(&content);
  auto* down = new UiButton("[ down ]", e_UiBoxSize(2), mode, 2, 2);
  b->ConnectAdd(down);
  auto* bar = new UiScroll(true);
  a->ConnectAdd(bar);
  // The bar writes this tag itself, without passing through ProcessSetPos.
  bar->SetPosY(*view->TagAt(TAG_VIEW_OFFSET_Y));
  bar->SetView(*view->TagAt(TAG_BOX));
  bar->SetRange(*content.TagAt(TAG_BOX));
  auto wire = [view](UiButton* button, Cell* message) {
    button->pressMsg.object = message;
    button->pressReceiver = static_cast<const Cell*>(view);
    button->visibilityQuery.object = new UiScrollView_Button_Vis_Act();
    button->visibilitySource = static_cast<const Cell*>(view);
  };
  wire(up, new UiScrollView_ScrollUp_Msg());
  wire(down, new UiScrollView_ScrollDown_Msg());
  return view;
}

// ---------------------------------------------------------------- messages

UiScrollView_ScrollUp_Msg::~UiScrollView_ScrollUp_Msg() {}
KELBO_CELL_KEYS_DEF(UiScrollView_ScrollUp_Msg, Cell)
UiScrollView_ScrollDown_Msg::~UiScrollView_ScrollDown_Msg() {}
KELBO_CELL_KEYS_DEF(UiScrollView_ScrollDown_Msg, Cell)

UiScrollView_Button_Vis_Act::~UiScrollView_Button_Vis_Act() {}
KELBO_CELL_KEYS_DEF(UiScrollView_Button_Vis_Act, BoolCell)

SSlave<Cell> UiScrollView_Button_Vis_Act::Processing(const Cell& source) {
  // The view is matched by its exact key, a BoolCell also by derived classes. Any other source
  // leaves the value as it was.
  if (source.CellSKey() == UiScrollView::SKEY) value = static_cast<const UiScrollView&>(source).IsButtonVisible();
  else if (IsKindOfKey(source.CellSKey(), BoolCell::SKEY)) value = static_cast<const BoolCell&>(source).value;
  return SSlave<Cell>();
}
