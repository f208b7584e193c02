/*
 * Turns a box into a push, toggle or hover-repeat button that talks to other cells through stored
 * messages. Window events choose the next state and send the press or release message; a changed
 * state marks the Box tag, and the following Refresh rebuilds the meshes in the matching colours.
 * Whether the button is checked or shown is asked of partner cells each time, by letting a clone
 * of a stored query process the partner.
 */
#include "ui/UiButton.h"

#include <memory>

#include "ui/UiOptions.h"
#include "ui/UiRoot.h"
#include "ui/UiUtils.h"

UiButton::UiButton() : UiButton("", e_UiBoxSize(0), 0, 2, 2) {}

UiButton::UiButton(const char* title, const e_UiBoxSize& size, uint32_t mode, int32_t alignX, int32_t alignY)
    : UiBox(0, size) {
  // The base constructor has already created the box tags, so this adds just the button's own.
  // They must be there before Alloc fills them.
  UiButton::AllocTags();
  Alloc(title, mode, alignX, alignY);
}

UiButton::~UiButton() {
  backMesh.ResetObj();
  textMesh.ResetObj();
  symbolMesh.ResetObj();
}

KELBO_CELL_KEYS_DEF(UiButton, UiBox)

void UiButton::AllocTags() {
  UiBox::AllocTags();
  // The base tags come first and the button's follow in the order of their TAG_ constants, on
  // which the typed accessors depend.
  if (tags.count > TAG_TITLE_TEXT) return;
  AddTag("Title", new StringCell());
  AddTag("TitleAlignX", new ec_LRC());
  AddTag("TitleAlignY", new ec_DUC());
  AddTag("Symbol", new ec_UiSymbol());
  AddTag("Flags", new fc_UiButtMode());
}

void UiButton::DefaultTags() {
  DefaultTagRange(TAG_BUTTON_COUNT - 1, TAG_TITLE_TEXT);
  UiBox::DefaultTags();
}

void UiButton::Alloc(const char* title, uint32_t mode, int32_t alignX, int32_t alignY) {
  ButtonTitleCell().value.SetString(title ? title : "");
  AlignXCell().IntM() = alignX;
  AlignYCell().IntM() = alignY;
  SymbolCell().value = 0;
  ModeCell().value = mode;
  MakeMesh(backMesh);
  MakeMesh(textMesh);
  MakeMesh(symbolMesh);
  state = STATE_IDLE;
}

void UiButton::RefreshMinSize() {
  // A square of one row height, whatever the title's length or the children.
  const float h = ui_options.ObjDefer()->rowHeight;
  minSize = Vec2<float>(h, h);
}

// ---------------------------------------------------------------- partners

namespace {
// A clone of query that has read partner; null when the query's class cannot be cloned.
std::unique_ptr<Cell> Ask(const SObject<Cell>& query, const SSlave<Cell>& partner) {
  Cell* p = partner.Obj();
  if (!query.object || !p) return nullptr;
  // The clone does the reading, so the stored query stays unchanged and can be asked again. The
  // caller owns the answer.
  std::unique_ptr<Cell> clone(query.object->Clone());
  if (clone) clone->Processing(*p);
  return clone;
}
}  // namespace

bool UiButton::IsChecked() {
  std::unique_ptr<Cell> answer = Ask(stateQuery, stateSource);
  if (!answer) return false;
  BoolCell checked;
  // The answer is processed as a message rather than cast, so it need not be a BoolCell itself. No
  // answer means unchecked.
  checked.Processing(*answer);
  return checked.value;
}

int32_t UiButton::CalculateVisibility() {
  // With no query or no living source the Visible tag decides alone. Otherwise a missing answer,
  // one that is no BoolCell, or false hides the button, and true still leaves the last word to the
  // tag.
  if (!visibilityQuery.object || !visibilitySource.Obj()) return Visible();
  std::unique_ptr<Cell> answer = Ask(visibilityQuery, visibilitySource);
  const bool shown = answer && IsKindOfKey(answer->CellSKey(), BoolCell::SKEY) && static_cast<BoolCell&>(*answer).value;
  return shown ? Visible() : 0;
}

void UiButton::PressButton(bool press) {
  const SObject<Cell>& msg = press ? pressMsg : releaseMsg;
  Cell* receiver = (press ? pressReceiver : releaseReceiver).Obj();
  if (msg.object && receiver) receiver->Processing(*msg.object);
}

void UiButton::StartDragButton() {
  // The clone that has read the source is what travels; the box it is dropped on receives it as a
  // message.
  std::unique_ptr<Cell> clone = Ask(dragMsg, dragSource);
  if (!clone) return;
  if (UiRoot* r = RootDefer()) r->SetCursorText(ButtonTitleCell().value);
  UiDropGate g;
  g.Gate().WriteCell(*clone);
}

void UiButton::ProcessTime() {
  // Each time message repeats the press while the pointer holds the button down; ProcessWndEvent
  // subscribes and unsubscribes the timer.
  if ((Mode() & MODE_HOVER_REPEAT) && (state == STATE_CHECKED || state == STATE_PRESSED)) PressButton(true);
}

SSlave<Cell> UiButton::Processing(const Cell& message) {
  // Handled here and not passed on, since the base would mark the button dirty at every tick.
  if (message.CellSKey() == UiBox_Process_TimeDelta_Act::SKEY) {
    ProcessTime();
    return SSlave<Cell>();
  }
  return UiBox::Processing(message);
}

// ---------------------------------------------------------------- refresh and drawing

void UiButton::Refresh() {
  if (!dirty) return;
  const UiOptions& o = *ui_options.ObjDefer();
  const bool checked = IsChecked();
  // The partner may have changed since the last event, so idle and checked follow its answer.
  // Hovered and pressed are left to the events.
  if (checked && state == STATE_IDLE) state = STATE_CHECKED;
  else if (!checked && state == STATE_CHECKED) state = STATE_IDLE;

  const uint32_t mode = Mode();
  Vec2<unsigned int> colours(o.clrButtonBack, o.clrButtonText);
  // Clears the top byte and keeps the other three: 0xff336699 becomes 0x00336699.
  if (mode & MODE_TRANSPARENT) colours.x &= 0x00ffffffu;
  const Vec2<unsigned int> hover(o.clrHoverBack, o.clrHoverText), pressed(o.clrPressedBack, o.clrPressedText);
  if (state == STATE_HOVERED) UiUtils::ClrAdd(colours, colours, hover);
  else if (state == STATE_PRESSED) UiUtils::ClrAdd(colours, pressed, hover);
  else if (state == STATE_CHECKED) colours = pressed;

  Tag* titleTag = TagAt(TAG_TITLE_TEXT);
  Tag* symbolTag = TagAt(TAG_SYMBOL);
  if (TagAt(TAG_FLAGS)->IsDirty() && (mode & MODE_BOOL_TITLE)) {
    // The text is replaced before the title tag is tested below, so the new word is drawn in this
    // same pass.
    titleTag->Dirty();
    ButtonTitleCell().value.SetString(state == STATE_CHECKED || state == STATE_PRESSED ? "TRUE" : "FALSE");
  }
  UiRoot* r = RootDefer();
  const BBox2D<float>& b = Box();
  // A state change arrives here as well, because it marks the Box tag. Text and symbol were built
  // for the old rectangle and are marked to follow it.
  if (TagAt(TAG_BOX)->IsDirty()) {
    FillRectMesh(*backMesh.object, b, colours.x);
    titleTag->Dirty();
    symbolTag->Dirty();
  }
  if (titleTag->IsDirty())
    DrawTextToMesh(*textMesh.object, r ? r->fontRegular.object : nullptr, b, colours.y,
                   ButtonTitleCell().value.Text(), AlignXCell(), AlignYCell());
  if (symbolTag->IsDirty()) BuildSymbol();
  // Runs last because the tests above need the tags' dirty flags as they were on entry.
  UiBox::Refresh();
}

void UiButton::BuildSymbol() {
  const BBox2D<float>& b = Box();
  const float x0 = b.min.x, y0 = b.min.y, x1 = b.max.x, y1 = b.max.y, w = x1 - x0, h = y1 - y0;
  const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
  DynamicArray<s_GxVert_PosCol> tris, lines;
  if (!tris.ReAllocMem(8)) return;
  if (!lines.ReAllocMem(8)) return;
  auto put = [](DynamicArray<s_GxVert_PosCol>& a, float x, float y) { a.Add({x, y, 0, SYMBOL_COLOUR}, 8); };
  switch (SymbolCell().value) {
    case 1:
      put(tris, x0 + 0.148f * w, y0 + 0.148f * h);
      put(tris, x0 + 0.852f * w, y0 + 0.148f * h);
      put(tris, x0 + 0.852f * w, y0 + 0.852f * h);
      break;
    case 2:
      put(tris, x0 + 0.25f * w, y1);
      put(tris, x0 + 0.25f * w, y0);
      put(tris, x0 + 0.75f * w, my);
      break;
    case 3:
      // Two parallel lines run along the longer side, one unit to each side of the middle.
      if (w >= h) {
        for (float y : {my - 1, my + 1}) {
          put(lines, x0, y);
          put(lines, x1, y);
        }
      } else {
        for (float x : {mx - 1, mx + 1}) {
          put(lines, x, y0);
          put(lines, x, y1);
        }
      }
      break;
    case 4: {
      // In a box of 100 by 100 at the origin d is 20 and g is 80 - 0.25 * 60 = 65, so the triangle
      // has its base at height 65 and its tip at (50, 20).
      const float d = 0.2f * w, g = (y1 - d) - 0.25f * ((y1 - d) - (y0 + d));
      put(tris, x1 - d, g);
      put(tris, x0 + d, g);
      put(tris, mx, y0 + d);
      break;
    }
    default: break;
  }
  MeshGx& m = *symbolMesh.object;
  // An empty list clears its part of the mesh, so nothing of the former symbol stays when a change
  // goes from triangles to lines or to none.
  if (tris.count > 0) m.SetTriangles(tris.items, tris.count);
  else m.ResetTriangles();
  if (lines.count > 0) m.SetEdges(lines.items, lines.count);
  else m.ResetEdges();
  UiRoot* r = RootDefer();
  m.material = r ? r->material.object : nullptr;
}

void UiButton::Draw() {
  if (CalculateVisibility() != 1) return;
  UiRoot* r = RootDefer();
  if (r && r->draw.object) {
    DrawGx& d = *r->draw.object;
    if (!((Mode() & MODE_TRANSPARENT) && state == STATE_IDLE)) d.AddToList(backMesh.object, 3);
    d.AddToList(textMesh.object, 2);
    d.AddToList(symbolMesh.object, 1);
  }
  UiBox::Draw();
}

// ---------------------------------------------------------------- events

bool UiButton::ProcessWndEvent(const WndEvent& e) {
  const BBox2D<float>& b = Box();
  if (!b.valid || CalculateVisibility() != 1) return false;
  // The last unit on the right and at the top is left out because neighbours share an edge: of two
  // buttons spanning 0 to 50 and 50 to 100, a pointer at 50 hits just the second.
  const bool inside = e.x >= b.min.x && e.x <= b.max.x - 1 && e.y >= b.min.y && e.y <= b.max.y - 1;
  const bool checked = IsChecked();
  const uint32_t mode = Mode();
  const uint32_t resting = (checked ? STATE_CHECKED : STATE_IDLE) | (inside ? STATE_HOVERED : STATE_IDLE);
  uint32_t next = state;
  if (mode & MODE_HOVER_REPEAT) {
    bool act = true, pressed = false;
    if (e.kind == WND_EVENT_MOVE && inside) {
      // Repeated moves are harmless, since a box already in the timer's list is not added again.
      SubscribeTimer();
      pressed = true;
      next = STATE_PRESSED;
    } else if (e.kind == WND_EVENT_MOVE || e.kind == WND_EVENT_LEAVE) {
      UnsubscribeTimer();
      next = STATE_IDLE;
    } else {
      act = false;
    }
    // A message goes out when the wanted state differs from what the partner reports.
    if (act && pressed != checked) PressButton(pressed);
  } else if (mode & MODE_TOGGLE) {
    if ((e.kind == WND_EVENT_PRESS || e.kind == WND_EVENT_DOUBLE) && inside) {
      next = STATE_PRESSED;
      // Sends the opposite of the partner's present state. A later release or move asks the
      // partner again and settles on its new answer.
      PressButton(!checked);
    } else if (e.kind == WND_EVENT_RELEASE || e.kind == WND_EVENT_MOVE) {
      next = resting;
    } else if (e.kind == WND_EVENT_LEAVE) {
      next = checked ? STATE_CHECKED : STATE_IDLE;
    }
  } else {
    if ((e.kind == WND_EVENT_PRESS || e.kind == WND_EVENT_DOUBLE) && inside) {
      next = STATE_PRESSED;
      PressButton(true);
    } else if (e.kind == WND_EVENT_RELEASE || e.kind == WND_EVENT_DROP) {
      // A release sends its message if the button still counts as pressed, so letting go of a
      // press begun elsewhere does nothing.
      if (state == STATE_PRESSED) PressButton(false);
      next = resting;
    } else if (e.kind == WND_EVENT_MOVE) {
      next = resting;
    } else if (e.kind == WND_EVENT_DRAG_START) {
      StartDragButton();
    } else if (e.kind == WND_EVENT_LEAVE) {
      next = checked ? STATE_CHECKED : STATE_IDLE;
    }
  }
  // Moves that change nothing cause no redraw.
  if (next != state) {
    state = next;
    DirtyBox();
  }
  return true;
}
