/*
 * Keeps a string in a tag and turns it into a triangle mesh. Refresh first takes over the string
 * of a linked source, then wraps it in place and rebuilds the mesh; Draw queues that mesh if the
 * label is visible and not clipped away. Wrapping rewrites the stored text with marks, so
 * RefreshTextWordWrap removes the old ones before it sets new ones, and wrapWidth lets it skip a
 * width already done.
 */
#include "ui/UiText.h"

#include <climits>
#include <memory>
#include <string>

#include "cells/ExTag.h"
#include "math/IntSat.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"

UiText::UiText() {
  UiText::AllocTags();
  Alloc("", SSlave<Tag>(), 0, 2, false);
}

UiText::UiText(const char* text, const e_UiBoxSize& size, int32_t alignX, int32_t alignY, bool isTitle)
    : UiBox(-1, size) {
  UiText::AllocTags();
  Alloc(text, SSlave<Tag>(), alignX, alignY, isTitle);
}

UiText::UiText(const SSlave<Tag>& source, const e_UiBoxSize& size, int32_t alignX, int32_t alignY, bool isTitle)
    : UiBox(-1, size) {
  UiText::AllocTags();
  Alloc("", source, alignX, alignY, isTitle);
}

UiText::~UiText() { textMesh.ResetObj(); }

KELBO_CELL_KEYS_DEF(UiText, UiBox)

void UiText::AllocTags() {
  // The base tags come first because TAG_TEXT starts at UiBox::TAG_COUNT. The calls below must
  // keep the order of the enum, since the accessors find a tag by its index.
  UiBox::AllocTags();
  if (tags.count > TAG_TEXT) return;
  AddTag("Text", new StringCell());
  AddExTag(*this, "SrcText");
  AddTag("TextAlignX", new ec_LRC());
  AddTag("TextAlignY", new ec_DUC());
  AddTag("IsTitle", new BoolCell());
  ec_UiTextType* type = new ec_UiTextType();
  type->value = 0;
  AddTag("Type", type);
  AddTag("WordWrapEnabled", new BoolCell());
}

void UiText::DefaultTags() {
  DefaultTagRange(TAG_TEXT_COUNT - 1, TAG_TEXT);
  TypeCell().value = 0;
  UiBox::DefaultTags();
}

ExTag* UiText::SrcTextTag() const {
  BTag* t = TAG_SRC_TEXT < tags.count ? tags.items[TAG_SRC_TEXT] : nullptr;
  return t && t->IsExTag() ? static_cast<ExTag*>(t) : nullptr;
}

void UiText::Alloc(const char* text, const SSlave<Tag>& source, int32_t alignX, int32_t alignY, bool isTitle) {
  TagAt(TAG_TEXT)->Dirty();
  TextCell().value.SetString(text ? text : "");
  AlignXCell().IntM() = alignX;
  AlignYCell().IntM() = alignY;
  IsTitleCell().value = isTitle;
  WordWrapCell().value = false;
  if (Tag* src = source.Obj()) {
    SetSrcText(*src);
    // A change of the source dirties the Text tag, which takes the new string at the next refresh.
    AddTagLink(*src, *TagAt(TAG_TEXT));
  }
  wrapWidth = -1;
  MakeMesh(textMesh);
}

void UiText::SetSrcText(Tag& tag) {
  if (ExTag* ex = SrcTextTag()) ex->Relink(tag);
}

uint32_t UiText::TypeColour(int32_t type) {
  const UiOptions& o = *ui_options.ObjDefer();
  switch (type) {
    case 1: return o.clrText1;
    case 2: return o.clrText2;
    case 3: return o.clrText3;
    default: return o.clrTitle;
  }
}

int32_t UiText::CalculateVisibility() {
  if (!visibilityQuery.object) return Visible();
  // The query runs on a clone, so the attached cell is not the one that processes the source. With
  // no source the clone's own value is the answer.
  std::unique_ptr<Cell> clone(visibilityQuery.object->Clone());
  if (!clone) return Visible();
  if (Cell* source = visibilitySource.Obj()) clone->Processing(*source);
  // Only a plain "no" hides the label; an answer of another class leaves it shown.
  if (IsKindOfKey(clone->CellSKey(), BoolCell::SKEY) && !static_cast<BoolCell&>(*clone).value) return 0;
  return Visible();
}

void UiText::SetBox(const FltBox2& box) {
  const BBox2D<float> old = Box();
  UiBox::SetBox(box);
  if (wrapWidth == 0) return;
  const BBox2D<float>& now = box.value;
  if (old.valid != now.valid || (old.valid && (old.min.x != now.min.x || old.max.x != now.max.x))) Dirty();
}

namespace {
// The wrap width of a box: its width truncated, less 4; a width of exactly -1 wraps nothing.
int WrapWidthOf(const BBox2D<float>& b) {
  const float w = b.max.x - b.min.x;
  // A box 104.7 wide wraps at 100. The 4 matches the inset of 2 on each side that Refresh gives
  // the text, and the long long keeps the subtraction from overflowing.
  return w == -1.0f ? INT_MAX : ClampToInt((long long)TruncToIntSat(w) - 4);
}
}  // namespace

void UiText::RefreshMinSize() {
  UiRoot* r = RootDefer();
  FontGx* font = r ? r->fontRegular.object : nullptr;
  if (Box().valid && WordWrapCell().value && font) {
    // Measuring wraps a copy, so the stored text and wrapWidth stay as Refresh left them. At a
    // width equal to wrapWidth the marks already in the copy are used as they are.
    DynamicString<char> copy(TextCell().value);
    RefreshTextWordWrap(copy, false, WrapWidthOf(Box()));
    int w = 0, h = 0;
    font->GetTextExtent(copy.Text(), &w, &h, -1);
    minSize = Vec2<float>(float(w), float(h));
    return;
  }
  const float rh = ui_options.ObjDefer()->rowHeight;
  minSize = Vec2<float>(rh, rh);
}

void UiText::RefreshTextWordWrap(DynamicString<char>& text, bool force, int width) {
  if (!WordWrapCell().value || (width == wrapWidth && !force)) return;
  UiRoot* r = RootDefer();
  const FontGx* font = r ? r->fontRegular.object : nullptr;
  if (!font) return;
  std::string s(text.Text());
  // The old marks go first, so wrapping again at one width gives the same string.
  for (size_t i = 0; i < s.size();) {
    if (s[i] == WRAP_SPLIT) {
      s.erase(i, 1);
      continue;
    }
    if (s[i] == WRAP_SPACE) {
      // A 13 next to a newline belongs to a line end such as "\r\n", so it is dropped and leaves
      // no stray space.
      if ((i > 0 && s[i - 1] == '\n') || (i + 1 < s.size() && s[i + 1] == '\n')) {
        s.erase(i, 1);
        ++i;  // the character moved into its place is not examined
        continue;
      }
      s[i] = ' ';
    }
    ++i;
  }
  auto measure = [&](size_t from, size_t to) {
    int w = 0;
    font->GetTextExtent(s.c_str() + from, &w, nullptr, int(to - from));
    return w;
  };
  auto fitting = [&](size_t from, size_t to) {
    return size_t(font->CalcCharsThatFit(s.c_str() + from, width, INT_MAX, int(to - from)));
  };
  // lineStart is the first character of the current line and lastBreak the last space on it that
  // still fitted; equal values mean the line has no space to break at.
  size_t lineStart = 0, lastBreak = 0, i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c != ' ' && c != '\n') {
      ++i;
      continue;
    }
    if (measure(lineStart, i) <= width) {
      if (c == ' ') lastBreak = i;
      else lineStart = lastBreak = i + 1;
      ++i;
      continue;
    }
    // The distance counts the space as well: a word of 14 letters gives 15 and moves down whole,
    // one of 15 gives 16 and goes on to the split below.
    if (lineStart != lastBreak && i - lastBreak < WRAP_WORD_MAX) {
      // The line ends at the previous space; the current character is looked at again for the
      // new line.
      s[lastBreak] = WRAP_SPACE;
      lineStart = lastBreak = lastBreak + 1;
      continue;
    }
    const size_t f = fitting(lineStart, i);
    if (f > 0 && lineStart + f < s.size()) {
      const size_t p = lineStart + f;
      s.insert(p, 1, WRAP_SPLIT);
      lineStart = lastBreak = i = p + 2;
      continue;
    }
    // Reached when no split was possible: the overlong line ends at this space or newline instead.
    // Advancing i here lets the loop finish even if not one character fits.
    if (c == ' ') s[i] = WRAP_SPACE;
    lineStart = lastBreak = ++i;
  }
  // The loop measures only at spaces and newlines, so the last word is checked here. At 10 pixels
  // a character and a width of 50, "ab cd ef" leaves the loop with lastBreak 5, measures 80 and
  // turns that space into a mark.
  if (lineStart < s.size() && measure(lineStart, s.size()) > width) {
    if (lineStart != lastBreak) {
      s[lastBreak] = WRAP_SPACE;
    } else {
      const size_t f = fitting(lineStart, s.size());
      if (f > 0 && lineStart + f < s.size()) s.insert(lineStart + f, 1, WRAP_SPLIT);
    }
  }
  text.SetString(s.c_str());
}

void UiText::Refresh() {
  if (!dirty) return;
  Tag* textTag = TagAt(TAG_TEXT);
  if (!TagAt(TAG_BOX)->IsDirty() && !textTag->IsDirty()) {
    UiBox::Refresh();
    return;
  }
  if (textTag->IsDirty()) {
    ExTag* src = SrcTextTag();
    Tag* t = src ? src->target.Obj() : nullptr;
    Cell* v = t ? t->value.object : nullptr;
    // Only a string cell is copied; with no source, or one of another class, the label keeps its
    // own text. This has to precede the wrap, because the copy replaces the marked text.
    if (v && IsKindOfKey(v->CellSKey(), StringCell::SKEY)) TextCell().value.SetString(static_cast<StringCell*>(v)->value);
  }
  UiRoot* r = RootDefer();
  const BBox2D<float>& b = Box();
  if (r) {
    const BBox2D<float>& rb = r->Box();
    // A label wholly outside the root gives up its triangles and skips the wrap. The comparisons
    // are strict, so boxes that only touch still count as overlapping.
    if (rb.min.x > b.max.x || b.min.x > rb.max.x || rb.min.y > b.max.y || b.min.y > rb.max.y) {
      textMesh.object->ResetTriangles();
      UiBox::Refresh();
      return;
    }
  }
  const int width = WrapWidthOf(b);
  // New text must be wrapped even at an unchanged width, hence the force flag. wrapWidth is set
  // after the call, which still compares against the old value.
  RefreshTextWordWrap(TextCell().value, textTag->IsDirty(), width);
  wrapWidth = width;
  FontGx* font = r ? (IsTitleCell().value ? r->fontBold.object : r->fontRegular.object) : nullptr;
  BBox2D<float> rect;
  rect.min = Vec2<float>(float(ClampToInt((long long)TruncToIntSat(b.min.x) + 2)), float(TruncToIntSat(b.min.y)));
  rect.max = Vec2<float>(float(ClampToInt((long long)TruncToIntSat(b.max.x) - 2)), float(TruncToIntSat(b.max.y)));
  DrawTextToMesh(*textMesh.object, font, rect, TypeColour(TypeCell().value), TextCell().value.Text(), AlignXCell(),
                 AlignYCell());
  UiBox::Refresh();
}

void UiText::Draw() {
  UiRoot* r = RootDefer();
  if (CalculateVisibility() == 1 && r && r->draw.object) {
    DrawGx& d = *r->draw.object;
    const BBox2D<float>& b = Box();
    bool outside = false;
    // Only the innermost scissor is tested; with an empty stack or a null entry the mesh is queued
    // untested.
    if (d.scissors.count > 0 && d.scissors.items[d.scissors.count - 1]) {
      const BBox2D<float>& s = d.scissors.items[d.scissors.count - 1]->value;
      outside = s.min.x > b.max.x || b.min.x > s.max.x || s.min.y > b.max.y || b.min.y > s.max.y;
    }
    if (!outside) d.AddToList(textMesh.object, 1);
  }
  UiBox::Draw();
}
