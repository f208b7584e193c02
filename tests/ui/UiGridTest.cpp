#include "ui/UiGrid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "WidgetFixture.h"
#include "cells/Crc64.h"

namespace ui_grid_test {

using uitest::WidgetTest;

namespace {

// A grid under a holder that lays nothing out, so the grid keeps the box a test gives it; the
// root and the holder span (0, 0)-(200, 200).
struct GridTest : WidgetTest {
  UiBox* holder = nullptr;
  UiGrid* grid = nullptr;

  UiGrid& Make(float x0, float x1, int children) {
    holder = new UiBox(-1, e_UiBoxSize(0));
    root->ConnectAdd(holder);
    grid = new UiGrid();
    holder->ConnectAdd(grid);
    for (int i = 0; i < children; ++i) grid->ConnectAdd(new UiBox(-1, e_UiBoxSize(0)));
    Place(200, 200);
    grid->SetBox(BoxOf(x0, 0, x1, 200));
    root->Refresh();
    return *grid;
  }
  // Hovers the point and lets the fade-in run past its half.
  void HoverSettled(float x, float y) {
    Event(WND_EVENT_MOVE, x, y);
    Tick(0.3f);
  }
  const s_GxVert_PosCol* Lines(int& count) const {
    const auto& m = static_cast<const SfMeshGx&>(*grid->lineMesh.object);
    count = m.edges.posCol.count;
    return m.edges.posCol.items;
  }
  Vec2<float> CellSize() const { return grid->CellSizeCell().value; }
};

}  // namespace

TEST_F(GridTest, ColumnsByWidthAndChildrenRowByRowFromTheTop) {
  struct Case {
    float width;
    int columns;
  };
  for (const Case& c : {Case{130, 2}, Case{100, 1}, Case{10, 1}}) {
    UiGrid& g = Make(0, c.width, 3);
    EXPECT_EQ(CellSize().x, 60);
    for (int k = 0; k < 3; ++k) {
      const BBox2D<float>& b = g.ChildBox(k)->Box();
      const float x = float(k % c.columns) * 65, top = 200 - float(k / c.columns) * 65;
      EXPECT_TRUE(b.valid);
      EXPECT_EQ(b.min.x, x) << "width " << c.width << " child " << k;
      EXPECT_EQ(b.max.x, x + 60) << "width " << c.width << " child " << k;
      EXPECT_EQ(b.max.y, top) << "width " << c.width << " child " << k;
      EXPECT_EQ(b.min.y, top - 60) << "width " << c.width << " child " << k;
    }
    root->DisconnectChild(holder);
  }
}

TEST_F(GridTest, LinesInTheVisibleAreaOnPixelCentres) {
  // The grid starts 100 left of its parent: the lines of the hidden part are not made.
  Make(-100, 200, 0);
  ASSERT_EQ(grid->columns.count, 3);
  ASSERT_EQ(grid->rows.count, 3);
  int n = 0;
  const s_GxVert_PosCol* v = Lines(n);
  ASSERT_EQ(n, 12);
  // Column lines at -100 + 130 - 2.5 and on by 65, from the visible bottom to the top.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(v[2 * k].x, 27.5f + 65 * float(k)) << k;
    EXPECT_EQ(v[2 * k].y, 0.5f);
    EXPECT_EQ(v[2 * k + 1].y, 200.5f);
    EXPECT_EQ(v[2 * k].color, UiGrid::IDLE_COLOUR);
  }
  // Row lines 2.5 above 135, 70 and 5.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(v[6 + 2 * k].y, 137.5f - 65 * float(k)) << k;
    EXPECT_EQ(v[6 + 2 * k].x, 0.5f);
    EXPECT_EQ(v[6 + 2 * k + 1].x, 200.5f);
  }
}

TEST_F(GridTest, PressDuringTheFirstHalfOfTheFadeInStartsNoDrag) {
  Make(0, 200, 0);
  Event(WND_EVENT_MOVE, 62, 100);
  ASSERT_EQ(grid->hoverIndex, 0);
  EXPECT_FALSE(grid->hoverIsRow);
  EXPECT_TRUE(OnTimer(*grid));
  Event(WND_EVENT_PRESS, 62, 100);
  EXPECT_FALSE(grid->dragging);
  Tick(0.2f);
  Event(WND_EVENT_PRESS, 62, 100);
  EXPECT_FALSE(grid->dragging);
  Tick(0.1f);
  Event(WND_EVENT_PRESS, 62, 100);
  EXPECT_TRUE(grid->dragging);
  EXPECT_EQ(grid->columns.items[0]->state, UiGrid::SPLIT_PRESSED);
  // Released and pressed again without leaving: the hover colour is at rest, the drag starts.
  Event(WND_EVENT_RELEASE, 62, 100);
  EXPECT_FALSE(grid->dragging);
  Event(WND_EVENT_PRESS, 62, 100);
  EXPECT_TRUE(grid->dragging);
}

TEST_F(GridTest, ColumnDragBelowTheMinimumGivesTheGap) {
  Make(0, 200, 4);
  HoverSettled(62, 100);
  Event(WND_EVENT_PRESS, 62, 100);
  ASSERT_TRUE(grid->dragging);
  Event(WND_EVENT_DRAG_MOVE, 3, 100);
  EXPECT_EQ(CellSize().x, 5);
  EXPECT_EQ(CellSize().y, 5);
  // The children keep their boxes until the drag ends.
  EXPECT_EQ(grid->ChildBox(1)->Box().min.x, 65);
  Event(WND_EVENT_RELEASE, 3, 100);
  EXPECT_FALSE(grid->dragging);
  EXPECT_EQ(grid->ChildBox(1)->Box().min.x, 10);
  EXPECT_EQ(grid->ChildBox(1)->Box().max.x, 15);
}

TEST_F(GridTest, RowDragKeepsCellsSquareAndTheLineUnderThePointer) {
  Make(0, 200, 0);
  HoverSettled(100, 137);
  ASSERT_TRUE(grid->hoverIsRow);
  Event(WND_EVENT_PRESS, 100, 137);
  ASSERT_TRUE(grid->dragging);
  Event(WND_EVENT_DRAG_MOVE, 100, 110);
  const float s = 90 / (63.0f / 65) - 5;
  EXPECT_NEAR(CellSize().x, s, 1e-3);
  EXPECT_EQ(CellSize().x, CellSize().y);
  const BBox2D<float>& hit = grid->rows.items[0]->hitBox;
  EXPECT_NEAR((hit.min.y + hit.max.y) * 0.5f, 110.5f, 1e-3);
  // While dragging every other line shows the hover colour, the dragged one its own.
  int n = 0;
  const s_GxVert_PosCol* v = Lines(n);
  ASSERT_GT(n, 0);
  for (int i = 0; i < n; ++i) {
    const bool dragged = i / 2 == grid->columns.count;
    EXPECT_EQ(v[i].color, dragged ? UiGrid::PRESSED_COLOUR : UiGrid::HoverColour()) << i;
  }
}

TEST_F(GridTest, PressOnTheVisibleEdgeKeepsTheCellSize) {
  // The first column line lies at -0.5, its hit box -3 to 2 reaches the visible edge at 0.
  Make(-63, 200, 0);
  HoverSettled(0, 100);
  ASSERT_EQ(grid->hoverIndex, 0);
  Event(WND_EVENT_PRESS, 0, 100);
  ASSERT_TRUE(grid->dragging);
  Event(WND_EVENT_DRAG_MOVE, 30, 100);
  EXPECT_EQ(CellSize().x, 60);
  EXPECT_EQ(CellSize().y, 60);
  int n = 0;
  const s_GxVert_PosCol* v = Lines(n);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y)) << i;
}

TEST_F(GridTest, LeavesTheTimerOnceNoFadeMoves) {
  Make(0, 200, 0);
  Event(WND_EVENT_MOVE, 62, 100);
  EXPECT_TRUE(OnTimer(*grid));
  Tick(0.3f);
  Tick(0.3f);
  EXPECT_EQ(grid->columns.items[0]->colour.GetColor(), UiGrid::HoverColour());
  Tick(0.1f);
  EXPECT_FALSE(OnTimer(*grid));
  // Leaving fades the separator back to idle and joins the timer again.
  Event(WND_EVENT_MOVE, 100, 100);
  EXPECT_EQ(grid->hoverIndex, -1);
  EXPECT_EQ(grid->columns.items[0]->state, UiGrid::SPLIT_IDLE);
  EXPECT_TRUE(OnTimer(*grid));
}

TEST_F(GridTest, MadeByKey) {
  std::unique_ptr<Cell> c(Cell::CreateByKey(UiGrid::SKEY));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Crc64(c->CellName()), UiGrid::SKEY);
  auto& g = static_cast<UiGrid&>(*c);
  EXPECT_STREQ(g.tags.items[UiGrid::TAG_GRID_CELL_SIZE]->name.Text(), "GridCellSize");
  EXPECT_EQ(g.CellSizeCell().value.x, 60);
  EXPECT_EQ(g.hoverIndex, -1);
}

}  // namespace ui_grid_test
