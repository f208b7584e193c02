#pragma once
// The text label of the drawn interface: a string drawn in one of four colours, in the root's
// regular or bold font, aligned in its box and optionally wrapped to the box width. The string is
// its own or follows a string tag held elsewhere. While wrapped, the stored text carries the
// marks: a space turned into 13 ends a line there, an inserted 1 ends a line inside a word.

#include "cells/ExTag.h"
#include "ui/UiBox.h"

class UiText : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0xbab0fb33125ac0a0ull;  // "UiText"
  enum : int {
    TAG_TEXT = UiBox::TAG_COUNT,
    TAG_SRC_TEXT,
    TAG_ALIGN_X,
    TAG_ALIGN_Y,
    TAG_IS_TITLE,
    TAG_TYPE,
    TAG_WORD_WRAP,
    TAG_TEXT_COUNT,
  };
  static constexpr char WRAP_SPACE = 13;  // a space that ends a line
  static constexpr char WRAP_SPLIT = 1;   // a line end inside a word
  // A word shorter than this moves to the next line whole; a longer one is split.
  static constexpr int WRAP_WORD_MAX = 16;

  SObject<Cell> visibilityQuery;  // attached from outside
  SSlave<Cell> visibilitySource;
  SObject<MeshGx> textMesh;
  int32_t wrapWidth = -1;  // the width the stored text was last wrapped to

  UiText();
  UiText(const char* text, const e_UiBoxSize& size, int32_t alignX, int32_t alignY, bool isTitle);
  UiText(const SSlave<Tag>& source, const e_UiBoxSize& size, int32_t alignX, int32_t alignY, bool isTitle);
  ~UiText() override;
  void Alloc(const char* text, const SSlave<Tag>& source, int32_t alignX, int32_t alignY, bool isTitle);

  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  void RefreshMinSize() override;
  void SetBox(const FltBox2& box) override;
  void Draw() override;
  int32_t CalculateVisibility() override;
  KELBO_CELL_KEYS_DECL()

  // Rebinds the source: the old registration is dropped.
  void SetSrcText(Tag& tag);
  // Wraps text in place to width pixels of the root's regular font; nothing when wrapping is off,
  // or when width is the last wrap's and force is false.
  void RefreshTextWordWrap(DynamicString<char>& text, bool force, int width);
  static uint32_t TypeColour(int32_t type);

  StringCell& TextCell() const { return TagValue<StringCell>(TAG_TEXT); }
  ExTag* SrcTextTag() const;
  ec_LRC& AlignXCell() const { return TagValue<ec_LRC>(TAG_ALIGN_X); }
  ec_DUC& AlignYCell() const { return TagValue<ec_DUC>(TAG_ALIGN_Y); }
  BoolCell& IsTitleCell() const { return TagValue<BoolCell>(TAG_IS_TITLE); }
  ec_UiTextType& TypeCell() const { return TagValue<ec_UiTextType>(TAG_TYPE); }
  BoolCell& WordWrapCell() const { return TagValue<BoolCell>(TAG_WORD_WRAP); }
};
