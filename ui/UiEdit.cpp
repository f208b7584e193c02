/*
 * Shows a bound value as one line of text and edits a buffered copy of it. Refresh reads the value
 * into the buffer unless editing is under way, corrects caret and selection, updates the blink and
 * scroll, then rebuilds the background and text meshes that Draw submits. The editing operations
 * change the text they are given and share the cursor and selection tags, whose changes mark the
 * field for redrawing. Selection ends are inclusive character indices, with -1 for none, while the
 * caret is a position between characters from 0 to the text length.
 */
#include "ui/UiEdit.h"

#include <climits>

#include "cells/ExTag.h"
#include "math/IntSat.h"
#include "ui/ClipboardGate.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"
#include "ui/WndGx.h"

UiEdit::UiEdit() : UiEdit(e_UiBoxSize(0), 0) {}

UiEdit::UiEdit(const e_UiBoxSize& size, uint32_t style) : UiBox(0, size) {
  UiEdit::AllocTags();
  Alloc(style);
}

UiEdit::~UiEdit() {
  backMesh.ResetObj();
  textMesh.ResetObj();
}

KELBO_CELL_KEYS_DEF(UiEdit, UiBox)

void UiEdit::AllocTags() {
  UiBox::AllocTags();
  // Tags are found by index, so the calls below must follow the order of the enum. The test keeps
  // a second call from adding them again.
  if (tags.count > TAG_EDIT_STYLE) return;
  AddTag("EditStyle", new fc_UiEditStyle());
  AddTag("CursorPos", new IntCell());
  AddTag("SelStart", new IntCell());
  AddTag("SelEnd", new IntCell());
  AddTag("ScrollX", new IntCell());
  for (const char* name : {"StrValue", "IntValue", "U64Value", "SerialValue"}) AddExTag(*this, name);
}

void UiEdit::DefaultTags() {
  DefaultTagRange(TAG_EDIT_COUNT - 1, TAG_EDIT_STYLE);
  UiBox::DefaultTags();
}

void UiEdit::Alloc(uint32_t style) {
  TagValue<fc_UiEditStyle>(TAG_EDIT_STYLE).value = style;
  TagValue<IntCell>(TAG_CURSOR_POS).value = 0;
  TagValue<IntCell>(TAG_SCROLL_X).value = 0;
  // Both ends at -1 mean no selection; 0 would already select the first character.
  TagValue<IntCell>(TAG_SEL_START).value = -1;
  TagValue<IntCell>(TAG_SEL_END).value = -1;
  MakeMesh(backMesh);
  MakeMesh(textMesh);
  caretOn = false;
  blinkTime = 0;
  editState = EDIT_IDLE;
}

void UiEdit::RefreshMinSize() {
  const float h = ui_options.ObjDefer()->rowHeight;
  minSize = Vec2<float>(h, h);
}

bool UiEdit::ProcessWndEvent(const WndEvent&) { return true; }

void UiEdit::SetTagInt(int tag, int32_t v) {
  IntCell& c = TagValue<IntCell>(tag);
  // Refresh sets the scroll tag on each full pass, so an unchanged value must not mark it dirty
  // again.
  if (c.value == v) return;
  TagAt(tag)->Dirty();
  c.value = v;
}

// Count includes the terminator, so "abc" counts 4 and has length 3; a string with no storage
// gives 0 rather than -1.
int UiEdit::Length(const DynamicString<char>& text) { return text.Count() > 0 ? text.Count() - 1 : 0; }

// ---------------------------------------------------------------- binding

Tag* UiEdit::BoundTag(int tag) const { return ExTagTarget(tag); }

void UiEdit::SetValueTag(int tag, Tag& target) { RelinkExTag(tag, target); }

void UiEdit::SetStrValue(Tag& tag) { SetValueTag(TAG_STR_VALUE, tag); }
void UiEdit::SetIntValue(Tag& tag) { SetValueTag(TAG_INT_VALUE, tag); }
void UiEdit::SetU64Value(Tag& tag) { SetValueTag(TAG_U64_VALUE, tag); }
void UiEdit::SetSerialValue(Tag& tag) { SetValueTag(TAG_SERIAL_VALUE, tag); }

void UiEdit::IniExTag(Tag& tag) {
  // A tag without a value has no class to choose by, so it binds nothing.
  if (!tag.value.object) return;
  switch (tag.value.object->CellSKey()) {
    case U64Cell::SKEY: SetU64Value(tag); break;
    case StringCell::SKEY: SetStrValue(tag); break;
    case SerialCell::SKEY: SetSerialValue(tag); break;
    case IntCell::SKEY: SetIntValue(tag); break;
    default: break;
  }
}

// The tests run in a fixed order, so with several bindings live the string wins. WriteValue tests
// in the same order, which returns the text to the cell it came from.
void UiEdit::ReadValue(DynamicString<char>& text) {
  if (Tag* t = BoundTag(TAG_STR_VALUE)) {
    text.SetString(static_cast<StringCell*>(t->value.object)->value);
  } else if (Tag* i = BoundTag(TAG_INT_VALUE)) {
    text.SetString("");
    text.PrintfAdd(16, "%d", static_cast<IntCell*>(i->value.object)->value);
  } else if (Tag* u = BoundTag(TAG_U64_VALUE) ? BoundTag(TAG_U64_VALUE) : BoundTag(TAG_SERIAL_VALUE)) {
    text.SetString("");
    text.PrintfAdd(24, "%llu", static_cast<U64Cell*>(u->value.object)->value);
  }
}

void UiEdit::WriteValue(const DynamicString<char>& text) {
  if (Tag* t = BoundTag(TAG_STR_VALUE)) {
    t->Dirty();
    static_cast<StringCell*>(t->value.object)->value.SetString(text);
  } else if (Tag* i = BoundTag(TAG_INT_VALUE)) {
    i->Dirty();
    static_cast<IntCell*>(i->value.object)->value = text.GetInt();
  } else if (Tag* u = BoundTag(TAG_U64_VALUE)) {
    u->Dirty();
    static_cast<U64Cell*>(u->value.object)->value = text.GetU64();
  } else if (Tag* s = BoundTag(TAG_SERIAL_VALUE)) {
    s->Dirty();
    SerialCell serial;
    serial.value = text.GetU64();
    auto* bound = static_cast<U64Cell*>(s->value.object);
    bound->Copy(serial);
    bound->value = serial.value;
  }
}

// ---------------------------------------------------------------- measuring and scrolling

int UiEdit::CalculateSizePx(const DynamicString<char>& text, int n) {
  // An n past the end is cut to the text length; a zero or negative n, or a missing font, measures
  // 0.
  const int m = n < Length(text) ? n : Length(text);
  UiRoot* r = RootDefer();
  if (m <= 0 || !r || !r->fontRegular.object) return 0;
  int w = 0;
  r->fontRegular.object->GetTextExtent(text.Text(), &w, nullptr, m);
  return w;
}

// Scroll is zero or negative and is added to the text's x position. A caret left of the box is
// brought to its left edge, one past the right to the right edge, and one in the left half towards
// the middle, so that text before it stays visible. With W = 100, caret 250 and scroll 0 give
// -150; moving the caret to 160 then puts it at 10, below 50, so scroll becomes -110.
void UiEdit::UpdateScrolling(int caretPx, int caretWidth) {
  const BBox2D<float>& b = Box();
  const long long W = (long long)TruncToIntSat(double(b.max.x) - double(b.min.x)) - caretWidth;
  long long s = ScrollX();
  const long long at = (long long)caretPx + s;
  if (at < 0) s = -(long long)caretPx;
  else if (at >= W) s = W - caretPx;
  else if (at < W / 2) s = W / 2 - caretPx;
  // Text never starts to the right of the box's left edge: with W = 100 and a caret at 20 the
  // middle rule gives 30, which becomes 0.
  if (s > 0) s = 0;
  SetTagInt(TAG_SCROLL_X, ClampToInt(s));
}

// ---------------------------------------------------------------- refresh and drawing

void UiEdit::Refresh() {
  if (!dirty) return;
  if (!BoundTag(TAG_STR_VALUE) && !BoundTag(TAG_INT_VALUE) && !BoundTag(TAG_U64_VALUE) &&
      !BoundTag(TAG_SERIAL_VALUE))
    return;
  if (editState == EDIT_HIDDEN) return;
  const UiOptions& o = *ui_options.ObjDefer();
  UiRoot* r = RootDefer();
  FontGx* font = r ? r->fontRegular.object : nullptr;
  int caretWidth = 0;
  if (font) font->GetTextExtent("|", &caretWidth, nullptr, -1);
  // The selection highlight lives in the background mesh, so a changed selection end rebuilds that
  // mesh just as a moved box does.
  bool geometryDirty = TagAt(TAG_BOX)->IsDirty() || TagAt(TAG_SEL_START)->IsDirty() || TagAt(TAG_SEL_END)->IsDirty();
  bool textDirty = dirty;
  // While editing, the buffer holds text not yet written back, and reading the bound value here
  // would overwrite it.
  if (editState != EDIT_EDITING) ReadValue(buffer);
  const int n = Length(buffer);
  // The value may have become shorter since the last pass, so caret and selection are checked
  // against the new length before anything is measured.
  if (CursorPos() > n) SetTagInt(TAG_CURSOR_POS, n);
  if (SelStart() > n || SelEnd() > n) {
    TagAt(TAG_SEL_START)->Dirty();
    TagAt(TAG_SEL_END)->Dirty();
    TagValue<IntCell>(TAG_SEL_START).value = -1;
    TagValue<IntCell>(TAG_SEL_END).value = -1;
    geometryDirty = true;
  }
  if (editState == EDIT_EDITING) {
    if (r && r->focus.Obj() == this) {
      const bool was = caretOn;
      blinkTime += r->timer.lastStep;
      // The caret shows for the first quarter of each half second. At 0.45 a step of 0.1 gives
      // 0.55, which wraps to 0.05 and shows it. A step so long that one subtraction is not enough
      // restarts the cycle with the caret on.
      if (blinkTime > 0.5f) blinkTime -= 0.5f;
      if (blinkTime > 0.5f) {
        blinkTime = 0;
        caretOn = true;
      } else {
        caretOn = blinkTime <= 0.25f;
      }
      textDirty |= caretOn != was;
    } else {
      // Losing the focus ends editing without writing the buffer to the bound value.
      editState = EDIT_IDLE;
    }
  }
  const int caretPx = CalculateSizePx(buffer, CursorPos());
  UpdateScrolling(caretPx, caretWidth);
  uint32_t back = o.clrEditBack, text = o.clrEditText;
  if (editState == EDIT_EDITING) {
    back = o.clrEditingBack;
    text = o.clrEditingText;
  } else if (editState == EDIT_HIGHLIGHTED) {
    back = o.clrHighlightBack;
    text = o.clrHighlightText;
  }
  const BBox2D<float>& b = Box();
  if (geometryDirty) {
    // Room for two quads of six vertices: the background and, when there is one, the selection.
    s_GxVert_PosCol v[12];
    auto quad = [&v](int at, float x0, float y0, float x1, float y1, uint32_t c) {
      const s_GxVert_PosCol q[6] = {{x0, y0, 0, c}, {x1, y0, 0, c}, {x1, y1, 0, c},
                                    {x0, y0, 0, c}, {x1, y1, 0, c}, {x0, y1, 0, c}};
      for (int k = 0; k < 6; ++k) v[at + k] = q[k];
    };
    quad(0, b.min.x, b.min.y, b.max.x, b.max.y, back);
    int count = 6;
    if (editState == EDIT_EDITING && HasSelection()) {
      // The background is drawn outside the scissor, so a highlight scrolled beyond the box must
      // be cut to it here.
      auto clampX = [&b](float x) { return x < b.min.x ? b.min.x : x > b.max.x ? b.max.x : x; };
      const float s0 = clampX(b.min.x + float(ScrollX() + CalculateSizePx(buffer, SelStart())));
      // SelEnd is inclusive, so the right edge is measured one character further: a selection of 2
      // to 4 ends at the width of 5 characters.
      const float s1 = clampX(b.min.x + float(ScrollX() + CalculateSizePx(buffer, SelEnd() + 1)));
      quad(6, s0, b.min.y, s1, b.max.y, o.clrSelection);
      count = 12;
    }
    backMesh.object->SetTriangles(v, count);
    backMesh.object->material = r ? r->material.object : nullptr;
  }
  if (!geometryDirty && !textDirty) {
    UiBox::Refresh();
    return;
  }
  if (font) {
    // The font's vertex list is shared by whatever draws with that font; without the reset,
    // earlier text would end up in this mesh.
    font->verts.Reset();
    ec_LRC left;
    left.IntM() = 0;
    ec_DUC centred;
    centred.IntM() = 2;
    const int y0 = TruncToIntSat(b.min.y), y1 = TruncToIntSat(b.max.y);
    // The sum is made in 64 bits and clamped, since box position plus scroll could overflow an
    // int.
    const int x = ClampToInt((long long)TruncToIntSat(b.min.x) + ScrollX());
    font->Draw(x, y0, INT_MAX, y1, text, buffer.Text(), left, centred, 0.5f);
    if (editState == EDIT_EDITING && caretOn)
      font->Draw(ClampToInt((long long)x + caretPx), y0, INT_MAX, y1, text, "|", left, centred, 0.5f);
  }
  if (font && font->verts.count > 0) {
    textMesh.object->SetTriangles(font->verts.items, font->verts.count);
    textMesh.object->material = font->material.object;
  } else {
    // With no vertices the mesh is emptied, or the previous text would stay on screen.
    textMesh.object->ResetTriangles();
  }
  UiBox::Refresh();
}

void UiEdit::Draw() {
  if (editState == EDIT_HIDDEN) return;
  UiRoot* r = RootDefer();
  if (r && r->draw.object) {
    DrawGx& d = *r->draw.object;
    d.AddToList(backMesh.object, 2);
    // Scrolled text can run past both sides of the box, so the scissor covers the text mesh and
    // must be popped before UiBox::Draw.
    d.PushIntScissor(BoxCell());
    d.AddToList(textMesh.object, 1);
    d.PopScissor();
  }
  UiBox::Draw();
}

// ---------------------------------------------------------------- editing

void UiEdit::DeselectAll() {
  if (!HasSelection()) return;
  SetTagInt(TAG_SEL_START, -1);
  SetTagInt(TAG_SEL_END, -1);
  DirtyBox();
}

void UiEdit::SelectAll(const DynamicString<char>& text) {
  const int n = Length(text);
  // For an empty text the end would be -1, which is the mark for no selection.
  if (n == 0) return;
  SetTagInt(TAG_SEL_START, 0);
  SetTagInt(TAG_SEL_END, n - 1);
  DirtyBox();
}

// The end of the selection where the caret stood follows it. With 3 to 5 selected, a move from 6
// to 8 gives 3 to 7, and from 6 to 5 gives 3 to 4. Jumping over the opposite end flips the
// selection: from 6 to 1 gives 1 to 2, and from 3 to 8 gives 6 to 7.
void UiEdit::UpdateSelection(int from, int to) {
  if (from == to) return;
  int s = SelStart(), e = SelEnd();
  if (!HasSelection()) {
    if (to > from) {
      s = from;
      e = to - 1;
    } else {
      s = to;
      e = from - 1;
    }
  } else if (to < s) {
    const int oldStart = s;
    s = to;
    if (from > e) e = oldStart - 1;  // flipped around the old start
  } else if (to > e) {
    const int oldEnd = e;
    e = to - 1;
    if (from <= s) s = oldEnd + 1;  // flipped around the old end
  } else if (to > from) {
    s = to;
  } else {
    e = to - 1;
  }
  SetTagInt(TAG_SEL_START, s);
  SetTagInt(TAG_SEL_END, e);
  // A caret that returns to the fixed end leaves nothing selected: with 4 to 4, a move from 5 to 4
  // gives end 3 before start 4.
  if (e < s) DeselectAll();
  DirtyBox();
}

void UiEdit::EditDelete(DynamicString<char>& text) {
  if (HasSelection()) {
    // The caret moves to the start before the selection is cleared, as SelStart is -1 afterwards.
    // Deleting 1 to 3 from "abcdef" leaves "aef" with the caret at 1.
    SetTagInt(TAG_CURSOR_POS, SelStart());
    text.DelInterval(SelStart(), SelEnd());
    DeselectAll();
  } else if (CursorPos() < Length(text)) {
    text.DelInterval(CursorPos(), CursorPos());
  }
}

bool UiEdit::IsUnderWindow() {
  UiRoot* r = RootDefer();
  Cell* p = r ? r->parent.Obj() : nullptr;
  return p && p->CellSKey() == WndGx::SKEY;
}

void UiEdit::EditCopy(const DynamicString<char>& text) {
  if (!IsUnderWindow()) return;
  StringCell copied;
  if (HasSelection()) {
    const int n = Length(text);
    // The selection tags may be older than the text passed in, so both ends are clamped to it.
    // Both are inclusive, hence the + 1 in the length.
    const int s = SelStart() < 0 ? 0 : SelStart(), e = SelEnd() >= n ? n - 1 : SelEnd();
    if (e >= s) copied.value.SetString(text.Text() + s, e - s + 1);
  } else {
    copied.value.SetString(text);
  }
  UiGate<ClipboardGate> g;
  if (!g.Gate().Open(RW_WRITE)) return;
  g.Gate().WriteCell(copied);
  g.Gate().Close();
}

void UiEdit::EditCut(DynamicString<char>& text) {
  // Without a selection the whole text is cut. Copying has to come first, because EditDelete
  // removes the characters and clears the selection.
  if (!HasSelection()) SelectAll(text);
  EditCopy(text);
  EditDelete(text);
}

void UiEdit::EditPaste(DynamicString<char>& text) {
  if (!IsUnderWindow()) return;
  if (HasSelection()) EditDelete(text);
  UiGate<ClipboardGate> g;
  if (!g.Gate().Open(RW_READ)) return;
  SMaster<Cell> cell;
  // The class is checked before the cast; a clipboard cell of another class inserts nothing.
  if (g.Gate().ReadCell(cell) && cell.Obj() && cell.Obj()->CellSKey() == StringCell::SKEY) {
    const DynamicString<char>& pasted = static_cast<StringCell*>(cell.Obj())->value;
    text.IncludeString(pasted, CursorPos());
    // The caret ends up behind the inserted text: pasting "XY" at 2 into "abcd" gives "abXYcd" and
    // caret 4.
    SetTagInt(TAG_CURSOR_POS, ClampToInt((long long)CursorPos() + Length(pasted)));
    DirtyBox();
  }
  if (g.Gate().IsOpen()) g.Gate().Close();
}
