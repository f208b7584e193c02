#pragma once
// The scroll bar: a semi-transparent thumb along a strip at the box's right edge showing how much
// of a content range a view shows, and where; dragging it moves the view. It owns no scroll
// state: external tags link it to the view offset, the view box and the content box.

#include "ui/UiBox.h"
#include "ui/UiUtils.h"

class UiScroll : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x314baec43882e100ull;  // "UiScroll"
  enum : int {
    TAG_ACTIVE_BOX = UiBox::TAG_COUNT,
    TAG_VERTICAL,
    TAG_POS_Y,
    TAG_RANGE,
    TAG_VIEW,
    TAG_SCROLL_COUNT,
  };
  enum : int32_t { STATE_HIDDEN = 0, STATE_OUTSIDE = 1, STATE_IN_BOX = 2, STATE_IN_STRIP = 3, STATE_DRAGGING = 4 };

  UiColorInterp colour;
  SObject<MeshGx> thumbMesh;
  int32_t state = -1;  // -1 during construction
  float grabOffset = 0;

  UiScroll();
  explicit UiScroll(bool vertical);
  ~UiScroll() override;
  void Alloc(bool vertical);

  void Refresh() override;
  void SetBox(const FltBox2& box) override;
  void Draw() override;
  bool ProcessWndEvent(const WndEvent& event) override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  void SetPosY(Tag& tag);
  void SetView(Tag& tag);
  void SetRange(Tag& tag);
  // The linked values; without a link 0, 1 and 1.
  float ReadPos() const;
  float ReadView() const;
  float ReadRange() const;
  void WritePos(float position);
  void Show(bool show);
  // Moves the view to follow the pointer: a drag keeps the grab offset; a press on the thumb
  // keeps the grabbed point under the pointer, elsewhere the thumb centres on it.
  void SetPosFromMouse(const Vec2<float>& point, bool dragging);

  // The thumb's start and length along a track of length L.
  struct Thumb {
    float start, length, maxOffset;
  };
  Thumb CalcThumb(float trackLength) const;
  float TrackLength() const;

  const BBox2D<float>& ActiveBox() const { return TagValue<FltBox2>(TAG_ACTIVE_BOX).value; }
  bool IsVertical() const { return TagValue<BoolCell>(TAG_VERTICAL).value; }

  static uint32_t HoverColour();

 private:
  float LinkedHeight(int tag) const;
  void FadeTo(int32_t next, uint32_t target);
};
