#pragma once
// The grid: its children laid out as equal square cells separated by gaps, a separator line in
// the middle of every visible gap, and separators the user drags to change the cell size. Each
// separator fades its colour in and out as the pointer comes and goes, driven by the root timer.

#include "foundation/containers/Container.h"
#include "ui/UiBox.h"
#include "ui/UiUtils.h"

// One visible separator line.
struct s_UiGridSplitter {
  int32_t state = -1;  // 0 idle, 1 hovered, 2 pressed
  UiColorInterp colour;
  BBox2D<float> hitBox;
};

class UiGrid : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0xafffeedecf87d494ull;  // "UiGrid"
  enum : int { TAG_GRID_CELL_SIZE = UiBox::TAG_COUNT, TAG_GRID_COUNT };
  enum : int32_t { SPLIT_IDLE = 0, SPLIT_HOVERED = 1, SPLIT_PRESSED = 2 };
  static constexpr uint32_t IDLE_COLOUR = 0xff031622;
  static constexpr uint32_t PRESSED_COLOUR = 0xffff0000;

  SObject<MeshGx> backMesh;
  SObject<MeshGx> lineMesh;
  Container<s_UiGridSplitter> rows;
  Container<s_UiGridSplitter> columns;
  bool dragging = false;
  int32_t hoverIndex = -1;  // the separator under the pointer, -1 none
  bool hoverIsRow = false;
  float dragStart = 0;
  float dragScale = 0;
  float columnOffset = 0;
  float rowOffset = 0;

  UiGrid();
  ~UiGrid() override;
  void Alloc();

  void Refresh() override;
  void RefreshLayout() override;
  void Draw() override;
  bool ProcessWndEvent(const WndEvent& event) override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  Vec2FCell& CellSizeCell() const { return TagValue<Vec2FCell>(TAG_GRID_CELL_SIZE); }
  // The grid box clipped to its parent's box.
  BBox2D<float> VisibleArea() const;
  static uint32_t HoverColour();

 private:
  s_UiGridSplitter* Hovered() const;
  // The separator at the point, columns first: index, or -1; isRow tells the kind.
  int32_t FindSplitter(float x, float y, bool& isRow) const;
  void BuildLines(const BBox2D<float>& visible);
};
