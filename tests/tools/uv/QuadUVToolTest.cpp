// The quad grid input tool on small meshes: which side buttons show, how a press grows the grid
// and springs back, where growth stops, the layout buttons and the reset.
#include "tools/uv/QuadUVTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/MeshFixtures.h"
#include "options/Options.h"
#include "support/SnapFixtures.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"

namespace quad_u_v_tool_test {

namespace {

using V3 = Vec3<double>;

// Drives one quad grid tool over small meshes built in memory and checks its buttons, its grid and
// the UVs mapped from it. A test fills the object's polygons, then Click puts a pick on the work
// plane, starts the grid and refreshes; Press sets a button's tag and refreshes again, and that
// refresh is what acts on it. Side numbers depend on how the clicked polygon is wound, so tests
// look a side up by the position of its frame. The last test hands the grown grid to the mapping
// function and compares every corner's UV with a formula in x and y.
class QuadToolTest : public OptionsFixture {
 protected:
  // The options are set up before the tool is made, and TearDown drops the tool before the object
  // and the options.
  void SetUp() override {
    OptionsFixture::SetUp();
    tool = std::make_unique<QuadTool>();
    obj = std::make_unique<GObj>(store);
  }
  void TearDown() override {
    tool.reset();
    obj.reset();
    OptionsFixture::TearDown();
  }

  // Unit quads (i, j) for i < w, j < h on shared points (i, j, 0), where keep says.
  void Patch(int w, int h, const std::function<bool(int, int)>& keep = nullptr) {
    // Points are numbered row by row from the first free index: with w = 3, point (1, 2) is first
    // + 2 * 4 + 1 = first + 9. All points are added even where keep drops a square. Polygons are
    // also numbered row by row, but a dropped square takes no number, so in the L of three squares
    // (0, 1) is polygon 2.
    Polys& m = obj->polys;
    const int first = m.pnts.Count();
    for (int j = 0; j <= h; ++j)
      for (int i = 0; i <= w; ++i) m.pnts.AddNewPoint(V3(i, j, 0), 16);
    auto p = [&](int i, int j) { return first + j * (w + 1) + i; };
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        if (!keep || keep(i, j)) {
          const int ids[4] = {p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1)};
          m.AddPol(ids, 4, 8);
        }
  }

  // The first click's outcome on polygon polygon, the plane lying on XY.
  void Click(int polygon) {
    // The pick lands on the polygon's first corner, not its middle. The plane's frame must be set
    // and marked allocated before StartGrid, and the closing Refresh brings the side buttons up to
    // date.
    Ucs* u = tool->WorkUcs();
    u->cs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    u->allocated = true;
    const Pol& pol = *obj->polys.pols.items[polygon];
    u->SetObjPick(*obj, PolPick<double>(polygon, obj->polys.pnts.Pos(pol.points.items[0])));
    tool->StartGrid();
    tool->Refresh();
  }

  bool Shown(int side) {
    const UcsBut* a = tool->stepBut[side].Obj();
    const UcsBut* b = tool->fillBut[side].Obj();
    EXPECT_TRUE(a && b);
    EXPECT_EQ(a->shown, b->shown) << "a side's two buttons show together";
    return a->shown;
  }
  int ShownSides() {
    int n = 0;
    for (int s = 0; s < 4; ++s) n += Shown(s);
    return n;
  }
  void Press(int tag) {
    *tool->TagAt(tag)->IntDirt() = 1;
    tool->Refresh();
  }
  // The side whose button frame sits at x, y.
  int SideAt(double x, double y) {
    // The frames sit at the middle of a cell's sides, so (1, 0.5) is the right side of the square
    // at the origin. Compare by distance, since the frame origins are computed. A miss records a
    // failure and still returns 0, a valid index, so that callers can go on.
    for (int s = 0; s < 4; ++s)
      if ((tool->sideCSys[s].O - V3(x, y, 0)).Length() < 1e-9) return s;
    ADD_FAILURE() << "no side at " << x << ", " << y;
    return 0;
  }

  // Declared in this order because the object is built on the store, so the store has to outlive
  // it.
  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  std::unique_ptr<QuadTool> tool;
};

}  // namespace

TEST_F(QuadToolTest, TagsAndHiddenSideButtons) {
  ASSERT_EQ(tool->tags.count, QuadTool::TAG_COUNT_QUAD);
  const char* names[] = {"Mode", "butt_s_val0", "butt_s_val3", "butt_d_val0", "butt_d_val3"};
  // The step tags run from 16 to 19 and the fill tags from 20 to 23, one for each side, so the
  // first and last of each run pin the whole layout. Code elsewhere adds a side number to the
  // first tag of a run.
  const int at[] = {15, 16, 19, 20, 23};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(tool->TagAt(at[i])->name.Text(), names[i]);
    EXPECT_EQ(tool->TagAt(at[i])->Int(), 0);
  }
  EXPECT_EQ(tool->TagAt(QuadTool::TAG_MODE)->value.object->CellSKey(), ec_TQuadMode::SKEY);
  for (int s = 0; s < 4; ++s) {
    ASSERT_NE(tool->stepBut[s].Obj(), nullptr);
    EXPECT_FALSE(tool->stepBut[s].Obj()->shown);
    // The button points at the tool's own frame instead of holding a copy, so moving sideCSys
    // moves the button.
    EXPECT_EQ(tool->stepBut[s].Obj()->frame, &tool->sideCSys[s]);
  }
  EXPECT_STREQ(tool->fillBut[2].Obj()->label.Text(), "%qd2");
  EXPECT_EQ(tool->fillBut[2].Obj()->row, 2);
  std::unique_ptr<Cell> made(Cell::CreateByKey(QuadTool::SKEY));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->CellName(), "QuadTool");
}

TEST_F(QuadToolTest, LonePolygonShowsNoSideButton) {
  Patch(1, 1);
  Click(0);
  // A grid of one cell is a started grid: the tool is phased although no side has a neighbour to
  // grow into.
  ASSERT_EQ(tool->grid.nU * tool->grid.nV, 1);
  EXPECT_TRUE(tool->IsPhased());
  EXPECT_EQ(ShownSides(), 0);
}

TEST_F(QuadToolTest, RepeatPressAtTheCentreAddsOneRowAndSpringsBack) {
  Patch(3, 3);
  // In a 3 x 3 patch polygon 4 is row 1, column 1, the one square with a neighbour on all four
  // sides.
  Click(4);
  EXPECT_EQ(ShownSides(), 4);
  const int below = SideAt(0.5 + 1, 1);  // the centre cell's lower side
  // Sides 0 and 2 are opposite each other and add V lines; 1 and 3 add U lines. The same numbering
  // makes (below + 2) % 4 the far side.
  const bool alongU = below == 0 || below == 2;
  const V3 frame = tool->sideCSys[below].O;
  // The fill button repeats until the border. From the centre there is a single row below, so the
  // grid goes from 1 cell to 2.
  Press(QuadTool::TAG_BUTT_D_VAL0 + below);
  EXPECT_EQ(tool->grid.nU * tool->grid.nV, 2) << "exactly one line of cells";
  EXPECT_EQ(alongU ? tool->grid.nV : tool->grid.nU, 2);
  EXPECT_EQ(tool->TagAt(QuadTool::TAG_BUTT_D_VAL0 + below)->Int(), 0) << "the button springs back";
  EXPECT_FALSE(Shown(below)) << "the patch border is reached";
  EXPECT_TRUE(Shown((below + 2) % 4));
  EXPECT_EQ(tool->sideCSys[below].O, frame) << "the buttons stay on the first cell";
  // Growth at side 0 inserts the new line at V index 0 and shifts the cells already there. Polygon
  // 4, first at [0][0], is then found at [0][1].
  if (below == 0) EXPECT_EQ(tool->grid.grid[0][1]->polI, 4) << "the first cell moved up one V index";
}

TEST_F(QuadToolTest, RaggedBorderDoesNotGrow) {
  // An L: cells (0, 0), (1, 0) and (0, 1).
  Patch(2, 2, [](int i, int j) { return !(i == 1 && j == 1); });
  Click(0);
  const int up = SideAt(0.5, 1);
  EXPECT_TRUE(Shown(up));
  // Before this step the single cell (0, 0) has (0, 1) above it and may grow up. With (1, 0)
  // added, the upper border is two cells long and only one has a neighbour. A line is added whole
  // or not at all, so the call returns 0 and the grid keeps its 2 cells.
  Press(QuadTool::TAG_BUTT_S_VAL0 + SideAt(1, 0.5));
  EXPECT_EQ(tool->grid.nU * tool->grid.nV, 2);
  EXPECT_EQ(tool->_expandGrid(up, 1, true), 0);
  EXPECT_FALSE(Shown(up)) << "one border cell has nothing above it";
  EXPECT_EQ(tool->grid.nU * tool->grid.nV, 2);
}

TEST_F(QuadToolTest, ClosedBandStopsAtItsFirstColumn) {
  // Four walls of a square tube, open at top and bottom, on shared points.
  Polys& m = obj->polys;
  const V3 ring[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  int lo[4], hi[4];
  for (int k = 0; k < 4; ++k) {
    lo[k] = m.pnts.AddNewPoint(ring[k], 16);
    hi[k] = m.pnts.AddNewPoint(ring[k] + V3(0, 0, 1), 16);
  }
  for (int k = 0; k < 4; ++k) {
    // Wall 3 joins points 3 and 0, so walking sideways from wall 0 comes back to it after three
    // steps. Without a stop at the first column the growth would go round for ever.
    const int ids[4] = {lo[k], lo[(k + 1) % 4], hi[(k + 1) % 4], hi[k]};
    m.AddPol(ids, 4, 8);
  }
  Ucs* u = tool->WorkUcs();
  // This plane lies on wall 0, at y = 0, with its normal along -Y like the wall's own winding.
  u->cs = CSys<double>{V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0), V3()};
  u->allocated = true;
  u->SetObjPick(*obj, PolPick<double>(0, V3(0.5, 0, 0.5)));
  tool->StartGrid();
  int around = -1;
  // Called with 0 and false, _expandGrid reports whether a side can grow and leaves the grid as it
  // was. The open top and bottom give 0, so the side found leads around the tube.
  for (int s = 0; s < 4 && around < 0; ++s)
    if (tool->_expandGrid(s, 0, false) > 0) around = s;
  ASSERT_GE(around, 0);
  // The result counts the lines added: 3 new walls and the clicked one make the 4 cells checked
  // next.
  EXPECT_EQ(tool->_expandGrid(around, 1, true), 3);
  EXPECT_EQ(tool->grid.nU * tool->grid.nV, 4);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(tool->_expandGrid(s, 0, false), 0) << s;
}

TEST_F(QuadToolTest, LayoutButtonsAndReset) {
  Patch(3, 1);
  Tag* orient = tool->TagAt(CsTool::TAG_ORIENT_HV);
  *orient->IntDirt() = -1;
  Click(1);
  EXPECT_EQ(tool->horBut.Obj(), nullptr);
  EXPECT_EQ(tool->verBut.Obj(), nullptr);
  *orient->IntDirt() = 0;
  tool->Refresh();
  ASSERT_NE(tool->horBut.Obj(), nullptr);
  ASSERT_NE(tool->verBut.Obj(), nullptr);
  EXPECT_STREQ(tool->verBut.Obj()->label.Text(), "%|");
  EXPECT_EQ(tool->verBut.Obj()->value, 1);
  ASSERT_TRUE(tool->planeBox.valid);
  EXPECT_EQ(tool->planeBox.max - tool->planeBox.min, Vec2<double>(1, 1)) << "the box is the picked polygon's";
  // The middle square of a strip of three has neighbours at its two ends only.
  EXPECT_EQ(ShownSides(), 2);

  tool->Reset();
  EXPECT_EQ(tool->grid.nU, 0);
  EXPECT_FALSE(tool->IsPhased());
  EXPECT_EQ(ShownSides(), 0);
  *tool->TagAt(QuadTool::TAG_BUTT_S_VAL0)->IntDirt() = 1;
  tool->Refresh();
  // With a grid the refresh would have set the tag back to 0, as after a side press; here the
  // press stays at 1.
  EXPECT_EQ(tool->TagAt(QuadTool::TAG_BUTT_S_VAL0)->Int(), 1) << "nothing to refresh without a grid";
  EXPECT_EQ(ShownSides(), 0);
}

// A six-point unit square: extra points on the lower and upper sides at x = 0.25.
void SixPointSquare(Polys& m, double x0) {
  // The corners are entries 0, 2, 3 and 5. The extra points sit at a quarter of their sides, so a
  // mapping that spaced points evenly would give them 0.5 where 0.25 is expected.
  const V3 ring[6] = {V3(0, 0, 0), V3(0.25, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0.25, 1, 0), V3(0, 1, 0)};
  int ids[6];
  for (int k = 0; k < 6; ++k) ids[k] = m.pnts.AddNewPoint(ring[k] + V3(x0, 0, 0), 16);
  m.AddPol(ids, 6, 8);
}

// What a build of the grid writes, point by point, against uv(x, y): the grid turned, mirrored,
// stretched and measured as the case says, on a 3 x 2 patch of unit squares, a trapezoid strip
// and a cell of six points. The clicked square's first side runs along Y, so U follows Y.
TEST_F(QuadToolTest, MappingFollowsTheGridLayout) {
  using Uv = std::function<Vec2<double>(double, double)>;
  // The uv function is the expected result in mesh coordinates. On the 3 x 2 patch the far corner
  // (3, 2) gets (2, 3) with tiles of 1, (1, 3) with U stretched, (1, 1) with both stretched and
  // (3, 0) when vertical.
  struct Case {
    const char* name;
    int mesh;  // 0 the 3 x 2 patch, 1 the trapezoid strip, 2 the six-point cell
    int orient, flipU, flipV, mode, stretch;
    Uv uv;
  } cases[] = {
      {"tiles of 1", 0, 0, 0, 0, 0, 0, [](double x, double y) { return Vec2<double>(y, x); }},
      {"stretch U", 0, 0, 0, 0, 0, 3, [](double x, double y) { return Vec2<double>(y / 2, x); }},
      {"stretch both", 0, 0, 0, 0, 0, 5, [](double x, double y) { return Vec2<double>(y / 2, x / 3); }},
      {"vertical", 0, 1, 0, 0, 0, 0, [](double x, double y) { return Vec2<double>(x, 2 - y); }},
      {"flip U", 0, 0, 1, 0, 0, 0, [](double x, double y) { return Vec2<double>(2 - y, x); }},
      {"flip U along the sides", 0, 0, 1, 0, 1, 0, [](double x, double y) { return Vec2<double>(2 - y, x); }},
      {"flip V", 0, 0, 0, 1, 0, 0, [](double x, double y) { return Vec2<double>(y, 3 - x); }},
      // Every line ends at the longest one's length: the upper V line 2.5 long reaches 3, every U
      // line the slanted side's length.
      {"trapezoid strip", 1, 0, 0, 0, 0, 0,
       [](double x, double y) { return Vec2<double>(y * std::sqrt(1.25), y ? x * 3 / 2.5 : x); }},
      {"six points, corner to corner", 2, 0, 0, 0, 0, 0, [](double x, double y) { return Vec2<double>(y, x); }},
      {"six points along the sides", 2, 0, 0, 0, 1, 0, [](double x, double y) { return Vec2<double>(y, x); }},
      {"six points mirrored in U along the sides", 2, 0, 1, 0, 1, 0,
       [](double x, double y) { return Vec2<double>(1 - y, x); }},
      {"six points mirrored in V along the sides", 2, 0, 0, 1, 1, 0,
       [](double x, double y) { return Vec2<double>(y, 1 - x); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The grid refers to polygons of the former mesh by index, so it is dropped before that mesh
    // is replaced.
    tool->Reset();
    obj = std::make_unique<GObj>(store);
    Polys& m = obj->polys;
    if (c.mesh == 0) {
      Patch(3, 2);
    } else if (c.mesh == 1) {
      const V3 lo[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)};
      const V3 hi[4] = {V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0), V3(2.5, 1, 0)};
      int a[4], b[4];
      for (int k = 0; k < 4; ++k) a[k] = m.pnts.AddNewPoint(lo[k], 16), b[k] = m.pnts.AddNewPoint(hi[k], 16);
      for (int k = 0; k < 3; ++k) {
        const int ids[4] = {a[k], a[k + 1], b[k + 1], b[k]};
        m.AddPol(ids, 4, 8);
      }
    } else {
      SixPointSquare(m, 0);
    }
    *tool->TagAt(QuadTool::TAG_MODE)->IntDirt() = c.mode;
    Click(0);
    // The six-point cell has no neighbours and the strip has a single row, so just the 3 x 2 patch
    // needs both fills. The second lookup still works after growth because the frames stay on the
    // first cell.
    if (c.mesh != 2) Press(QuadTool::TAG_BUTT_D_VAL0 + SideAt(1, 0.5));
    if (c.mesh == 0) Press(QuadTool::TAG_BUTT_D_VAL0 + SideAt(0.5, 1));
    ASSERT_EQ(tool->grid.nU * tool->grid.nV, m.pols.count);
    m.topoPol.AllocPntPolI();
    UVMapD& map = EmptiedCurrentUvMap(m);
    st_UV_OPTIONS uv{};
    // With sizes of 1 in real-world measure a UV unit equals a unit of length, so the expected
    // values can be read off the mesh.
    uv.Active = 1, uv.RealWorld = 1, uv.SizeU = 1, uv.SizeV = 1, uv.StretchMode = c.stretch;
    DynamicArray<int> mapped;
    MapQuadGridUV(map, mapped, tool->grid, m, uv, c.orient, c.flipU, c.flipV, c.mode);
    ASSERT_EQ(mapped.count, m.pols.count);
    for (int k = 0; k < m.pols.count; ++k) {
      const Pol& pol = *m.pols.items[k];
      // A polygon's list runs parallel to its points and holds indexes into the map's values; a
      // negative entry would be a corner without a UV. Corners are looked up by position, so a
      // point shared by several polygons is checked in each of them.
      const DynamicArray<int>* l = map.List(k);
      ASSERT_TRUE(l && l->count == pol.points.count) << k;
      for (int q = 0; q < pol.points.count; ++q) {
        const V3 p = m.pnts.Pos(pol.points.items[q]);
        ASSERT_GE(l->items[q], 0) << k << " " << q;
        const Vec2<double> got = map.values.items[l->items[q]], want = c.uv(p.x, p.y);
        EXPECT_NEAR(got.x, want.x, 1e-9) << p.x << ", " << p.y;
        EXPECT_NEAR(got.y, want.y, 1e-9) << p.x << ", " << p.y;
      }
    }
  }
}

}  // namespace quad_u_v_tool_test
