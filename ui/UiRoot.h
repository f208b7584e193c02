#pragma once
// The root of a tree of boxes: it owns what every box draws through (a plain white material, the
// viewport and two draw contexts; the two fonts are the process's shared ones) and the frame timer
// that feeds animations. Its parent is the window cell; cursor requests go there.

#include "ui/UiBox.h"
#include "ui/UiTimer.h"
#include "ui/gx/CameraGx.h"
#include "ui/gx/DrawGx.h"
#include "ui/gx/FontGx.h"
#include "ui/gx/TextureGx.h"

class WndGx;

class UiRoot : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x159d7c1a56051d5bull;  // "UiRoot"

  SSlave<Cell> focus;  // the box holding the keyboard focus; nothing here sets it
  UiTimer timer;
  SObject<TextureGx> whiteTexture;  // 16 x 16 opaque white, under the plain material
  SObject<MaterialGx> material;
  // Not owned: every root draws through the same two interface fonts.
  struct s_SharedFont {
    FontGx* object = nullptr;
  };
  s_SharedFont fontBold;
  s_SharedFont fontRegular;
  SObject<ViewportGx> viewport;
  SObject<DrawGx> draw;   // the draw list of the whole interface
  SObject<DrawGx> draw2;  // off-screen pictures of 3D view boxes

  UiRoot();
  ~UiRoot() override;
  void Alloc();

  void Refresh() override;
  void Draw() override;
  bool ProcessWndEvent(const WndEvent& event) override;
  KELBO_CELL_KEYS_DECL()

  // Forwarded to the parent window; a root without one does nothing.
  void SetCursorArrow();
  void SetCursorSizingHorizontal();
  void SetCursorSizingVertical();
  void SetCursorText(const DynamicString<char>& text);

  // The parent when it is a window cell, else null.
  WndGx* WindowM() const;
};
