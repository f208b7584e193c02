#pragma once
// The one record of sizes and colours that every box and widget of the drawn interface reads.
// Created with its values on first use (ui_options.ObjDefer()) and never changed at run time.

#include <cstdint>

#include "foundation/containers/SObject.h"

// Sizes are floats in interface units; colours are 0xAARRGGBB. Fields marked unread are kept
// so that the record keeps its layout of 41 four-byte fields.
struct UiOptions {
  float margin = 5;
  float rowHeight = 20;
  float size3 = 3;  // unread
  float size4 = 18;  // unread
  float scrollBarWidth = 8;
  float size6 = 10;  // unread
  float size7 = 180;  // unread
  float fadeTime = 0.5f;  // seconds
  uint32_t clrPanel = 0xff031622;
  uint32_t clrTitle = 0xffffffff;
  uint32_t clr11 = 0xff112233;  // unread
  uint32_t clrText1 = 0xffff0000;
  uint32_t clr13 = 0xff112233;  // unread
  uint32_t clrText2 = 0xff00ff00;
  uint32_t clr15 = 0xff112233;  // unread
  uint32_t clrText3 = 0x3fffffff;
  uint32_t clrGridBack = 0xff001122;
  uint32_t clr18 = 0xffffffff;  // unread
  // (background, text) pairs from here on, as the widgets read them.
  uint32_t clrButtonBack = 0xff223344;
  uint32_t clrButtonText = 0xffbbbbbb;
  uint32_t clrGroupBack1 = 0xff334455;
  uint32_t clrGroupText1 = 0xffeeeeee;
  uint32_t clrPressedBack = 0xff667788;
  uint32_t clrPressedText = 0xffffffff;
  uint32_t clrGroupBack3 = 0xff333333;
  uint32_t clrGroupText3 = 0xff666666;
  uint32_t clrEditBack = 0xff000000;
  uint32_t clrEditText = 0xffaabbcc;
  uint32_t clrEditingBack = 0xff111111;
  uint32_t clrEditingText = 0xffbbccdd;
  uint32_t clrHighlightBack = 0xff001122;
  uint32_t clrHighlightText = 0xff777777;
  uint32_t clrSelection = 0xff888888;
  uint32_t clr34 = 0xffffffff;  // unread
  uint32_t clr35 = 0x11223344;  // unread
  uint32_t clrScrollBar = 0x77ffffff;
  uint32_t clrHoverBack = 0x77222222;
  uint32_t clrHoverText = 0x77333333;
  uint32_t clrPressed = 0xffff0000;
  uint32_t clr40 = 0xffffffff;  // unread
  uint32_t clr41 = 0x77000000;  // unread

  UiOptions() = default;
  ~UiOptions() = default;
};

static_assert(sizeof(UiOptions) == 41 * 4, "UiOptions is 41 four-byte fields");

// Empty at load; the record goes with the library at unload.
extern SObject<UiOptions> ui_options;
