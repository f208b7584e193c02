#pragma once
// The one-line field of the drawn interface: bound through an external tag to one value cell held
// elsewhere (a string, an integer, an unsigned 64-bit integer or a serial number), it shows the
// value as text and keeps an editing buffer with a caret, a selection and a horizontal scroll.
// The editing operations are for whatever holds the keyboard focus; the box takes no events.

#include "cells/EnumCells.h"
#include "cells/ExTag.h"
#include "ui/UiBox.h"

class UiEdit : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x3362655e8f10fafaull;  // "UiEdit"
  enum : int {
    TAG_EDIT_STYLE = UiBox::TAG_COUNT,
    TAG_CURSOR_POS,
    TAG_SEL_START,
    TAG_SEL_END,
    TAG_SCROLL_X,
    TAG_STR_VALUE,
    TAG_INT_VALUE,
    TAG_U64_VALUE,
    TAG_SERIAL_VALUE,
    TAG_EDIT_COUNT,
  };
  enum : int32_t { EDIT_IDLE = 0, EDIT_EDITING = 1, EDIT_HIGHLIGHTED = 2, EDIT_HIDDEN = 3 };

  DynamicString<char> buffer;
  SObject<MeshGx> backMesh;
  SObject<MeshGx> textMesh;
  bool caretOn = false;
  float blinkTime = 0;    // seconds
  int32_t editState = -1;  // -1 during construction

  UiEdit();
  UiEdit(const e_UiBoxSize& size, uint32_t style);
  ~UiEdit() override;
  void Alloc(uint32_t style);

  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  void RefreshMinSize() override;
  void Draw() override;
  // Takes every event without acting.
  bool ProcessWndEvent(const WndEvent& event) override;
  KELBO_CELL_KEYS_DECL()

  // Binds by the class of the tag's value; a class other than the four binds nothing.
  void IniExTag(Tag& tag);
  void SetStrValue(Tag& tag);
  void SetIntValue(Tag& tag);
  void SetU64Value(Tag& tag);
  void SetSerialValue(Tag& tag);
  // The first bound value as text (string, then integer, U64, serial); nothing bound leaves it.
  void ReadValue(DynamicString<char>& text);
  // Into the first bound value, its tag marked dirty first; a text that does not scan gives 0.
  void WriteValue(const DynamicString<char>& text);
  // Pixel width of the first min(n, length) characters in the root's regular font.
  int CalculateSizePx(const DynamicString<char>& text, int n);
  // Keeps the caret in view.
  void UpdateScrolling(int caretPx, int caretWidth);

  void DeselectAll();
  void SelectAll(const DynamicString<char>& text);
  // Extends the selection by a caret move from from to to.
  void UpdateSelection(int from, int to);
  void EditDelete(DynamicString<char>& text);
  // Copy and paste reach the clipboard only under a window cell.
  void EditCopy(const DynamicString<char>& text);
  void EditCut(DynamicString<char>& text);
  void EditPaste(DynamicString<char>& text);

  int32_t CursorPos() const { return TagValue<IntCell>(TAG_CURSOR_POS).value; }
  int32_t SelStart() const { return TagValue<IntCell>(TAG_SEL_START).value; }
  int32_t SelEnd() const { return TagValue<IntCell>(TAG_SEL_END).value; }
  int32_t ScrollX() const { return TagValue<IntCell>(TAG_SCROLL_X).value; }
  bool HasSelection() const { return SelStart() != -1 && SelEnd() != -1; }
  // Sets an integer tag, marking it dirty when the value changes.
  void SetTagInt(int tag, int32_t v);
  // The tag an external tag refers to when it is live and holds a value, else null.
  Tag* BoundTag(int tag) const;
  static int Length(const DynamicString<char>& text);

 private:
  void SetValueTag(int tag, Tag& target);
  bool IsUnderWindow();
};
