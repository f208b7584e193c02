/*
 * Checks a control that shows library shapes in one to three small 3D views, from the layout of
 * its boxes to the pixels drawn. The fixture builds a node with three shape references and an
 * integer for the selected view; the control is bound to them with IniTags. Handing it the window
 * makes it build its views under the shared UI root, and refreshing the root sends each view's
 * message back to the control, which draws the shape and aims the camera. Binding and layout
 * therefore come before a refresh. The fake window and the root live for the whole suite, so each
 * test must leave the root without children.
 */
#include "host/panel/PanGxControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cells/Crc64.h"
#include "cells/ValueCells.h"
#include "host/panel/PanLayoutControls.h"
#include "mesh/Pol.h"
#include "mesh/UVMap.h"
#include "support/FakeWnd.h"
#include "support/PanelBinding.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/ui/gx/PictureCompare.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "ui/UiRoot.h"
#include "ui/UiViewport.h"

namespace pan_gx_control_test {

using meshfix::Ids;

namespace {

// A library shape that draws the unit square [0,1]^2 at z = 0 as one polygon.
struct SquareShape : Shape3D {
  // Type and sub-type are free to choose because the camera's direction depends on them, while the
  // drawing stays the same square.
  SquareShape(Elements& el, int type, int subType) : Shape3D(el, e_LibType(type)) {
    identifier.type = e_LibType(type);
    partKind = subType;
  }
  bool empty = false;
  // The target is reset first, so an empty shape also wipes what was drawn before. It then returns
  // with the box untouched, which is the case of a shape without any extent. Otherwise the box is
  // 1 by 1 by 0 with its centre at (0.5, 0.5, 0), the numbers the camera checks rely on.
  void DrawGx(BBox<double>& b, Elements& target) override {
    target.Reset(true);
    if (empty) return;
    Points<double> pts;
    VectorArray<Vec3<double>, double> v;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) v.Add(Vec3<double>(x, y, 0), 4);
    pts.AddPntPos(v);
    Container<Pol> pols;
    Pol* p = new Pol(pts, Ids({0, 1, 2, 3}));
    p->sketch = 2;
    pols.AddOwned(p, 1);
    UVMaps maps;
    target.WritePolys(pols, maps, nullptr);
    b.SetAccumStart();
    b.min = Vec3<double>(0, 0, 0);
    b.max = Vec3<double>(1, 1, 0);
  }
};

// A library view whose chosen file is a test shape.
struct ShapeView : LibTypeView {
  // Not owned: the fixture keeps the shapes and must point this at the new one whenever it
  // replaces a shape.
  Shape* shape = nullptr;
  Shape* ShapeDeferMP() override { return shape; }
};

struct Never : ConditionBase {
  ConditionBase* Clone() const override { return new Never(); }
  bool Condition(NumPanel&) const override { return false; }
};

struct GxControlTest : panelfix::PanelTables {
  static inline FakeWnd* wnd = nullptr;
  static inline UiRoot* root = nullptr;
  static void SetUpTestSuite() {
    wnd = new FakeWnd();
    root = new UiRoot();
    wnd->ConnectAdd(root);
  }
  static void TearDownTestSuite() {
    // The window takes the root with it as its child, so the root is only set to null here and not
    // deleted a second time.
    delete wnd;
    wnd = nullptr;
    root = nullptr;
  }

  HCell data;
  Elements* store = nullptr;
  // The shapes are built on this, so it is declared before them and destroyed after them.
  GxElements sink;
  std::unique_ptr<SquareShape> shapes[3];
  TagPath paths[3];
  TagPath own;

  void SetUp() override {
    PanelTables::SetUp();
    for (int i = 0; i < 3; ++i) {
      shapes[i] = std::make_unique<SquareShape>(sink, 1, 0);
      auto* v = new ShapeView();
      v->shape = shapes[i].get();
      LibOpt& o = v->LOptM();
      o.LTypeM().value = 1;
      o.DirM().SetString("d");
      // No file is opened, since ShapeView hands out its shape directly. The name only has to be
      // there: a reference without one counts as no shape.
      o.FileM().SetString("f.s2d");
      const char* name[3] = {"V0", "V1", "V2"};
      data.AddTag(name[i], v);
      paths[i].AddItem(HCell::SKEY, i, LibTypeView::SKEY, name[i]);
    }
    IntCell* sel = new IntCell();
    sel->value = 1;
    data.AddTag("Sel", sel);
    // Index 3 because the three views were added first; the order of the AddTag calls and the
    // indices in the paths must agree.
    own.AddItem(HCell::SKEY, 3, IntCell::SKEY, "Sel");
    FltBox2 b;
    b.value.Set2Pnt(Vec2<float>(0, 0), Vec2<float>(240, 160));
    root->SetBox(b);
  }
  // The root outlives the test, so any boxes still in it are taken out, always the first one until
  // none is left.
  void TearDown() override {
    while (root->children.count > 0) root->DisconnectChild(root->children.items[0]);
    PanelTables::TearDown();
  }
  std::unique_ptr<PanGxControl> Three() {
    auto c = std::make_unique<PanGxControl>(0, TagPath(), paths[0], paths[1], paths[2], "g", ConditionWrapper(),
                                            ConditionWrapper(), ConditionWrapper());
    // The constructor got an empty path for the control's own integer. It is set here, before
    // IniTags, which looks the path up.
    c->path.Copy(own);
    c->IniTags(data);
    return c;
  }
  // Lays the control's views out in the window and refreshes them, which fills them.
  static void Show(PanGxControl& c) {
    c.Processing(*wnd);
    root->Refresh();
  }
  // Valid only after the control has been given the window; until then there is no view to
  // dereference.
  static UiViewport& View(PanGxControl& c, int i) { return *c.previews.items[i]->viewLink.Obj(); }
};

}  // namespace

TEST_F(GxControlTest, ClassRowAndLayout) {
  // The key is the CRC-64 of the class name, so a new name would need a new key.
  EXPECT_EQ(Crc64("PanGxControl"), PanGxControl::SKEY);
  const s_CellDesc* d = Cell::FindCellDesc(PanGxControl::SKEY);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->BaseCellSKeyStat(), NumPanelControl::SKEY);
  // The class is registered, with its base, but cannot be created from its key alone.
  EXPECT_EQ(Cell::CreateByKey(PanGxControl::SKEY), nullptr);

  // One, two and three previews: views in a row, the last two of three in a column.
  PanGxControl one(0, paths[0], "a", ConditionWrapper());
  one.Processing(*wnd);
  ASSERT_EQ(root->children.count, 1);
  UiBox* row = root->ChildBox(0);
  ASSERT_EQ(row->children.count, 1);
  EXPECT_EQ(row->children.items[0], one.previews.items[0]->viewLink.Obj());
  PanGxControl two(0, TagPath(), paths[0], paths[1], "a", ConditionWrapper(), ConditionWrapper());
  two.Processing(*wnd);
  // Still one child: the second control's row has replaced the first one's instead of joining it.
  ASSERT_EQ(root->children.count, 1);
  EXPECT_EQ(root->ChildBox(0)->children.count, 2);
  auto three = Three();
  three->Processing(*wnd);
  row = root->ChildBox(0);
  ASSERT_EQ(row->children.count, 2);
  UiBox* column = row->ChildBox(1);
  ASSERT_EQ(column->children.count, 2);
  EXPECT_EQ(column->ChildLayoutType(), 0);
  EXPECT_EQ(column->children.items[1], three->previews.items[2]->viewLink.Obj());
  UiViewport& v = View(*three, 0);
  ASSERT_NE(v.refreshMsg.object, nullptr);
  EXPECT_EQ(v.refreshMsg.object->CellSKey(), PanGxControl_RefreshMesh::SKEY);
  // This pair is how a refresh of the view gets back to the control that fills it.
  EXPECT_EQ(v.refreshReceiver.Obj(), three.get());

  // Four previews (copied from a control holding four): the root is emptied and shows nothing.
  auto four = Three();
  // Added by hand, since the constructors used here take one to three paths.
  four->previews.AddOwned(new s_PanGxControlData(paths[0], ConditionWrapper()), 1);
  PanGxControl copy(0, paths[0], "c", ConditionWrapper());
  copy.Copy(*four);
  EXPECT_EQ(copy.previews.count, 4);
  copy.Processing(*wnd);
  EXPECT_EQ(root->children.count, 0);
  // Anything else is ignored, a window's subclass key included.
  IntCell other;
  copy.Processing(other);
}

TEST_F(GxControlTest, BindsAndReleasesTheViewTags) {
  auto c = Three();
  for (int i = 0; i < 3; ++i) {
    Tag* t = data.TagAt(i);
    ASSERT_EQ(c->previews.items[i]->tagLink.Obj(), t);
    ASSERT_NE(t->connections.object, nullptr);
  }
  EXPECT_EQ(c->connector.tag.Obj(), data.TagAt(3));
  PanGxControl copy(0, paths[0], "c", ConditionWrapper());
  copy.Copy(*c);
  // Copy comes first because it brings the three previews; the links are then filled in preview by
  // preview.
  copy.CopyTagsLinks(*c);
  EXPECT_EQ(copy.previews.items[2]->tagLink.Obj(), data.TagAt(2));
  c->ReleaseTags();
  EXPECT_EQ(c->previews.items[0]->tagLink.Obj(), nullptr);
  EXPECT_EQ(c->connector.tag.Obj(), nullptr);
}

TEST_F(GxControlTest, FillsTheViewsAndAimsTheCameras) {
  auto c = Three();
  Show(*c);
  // The control's integer 1 selects only the second view.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(View(*c, i).selected, i == 1) << i;
    EXPECT_TRUE(View(*c, i).sceneMesh.object->HasEdges()) << i;
  }
  // A type-1 shape is viewed straight down z with y up, the whole square in view.
  const CameraGx& cam = *View(*c, 0).camera.object;
  EXPECT_FLOAT_EQ(cam.target.x, 0.5f);
  EXPECT_FLOAT_EQ(cam.target.y, 0.5f);
  EXPECT_FLOAT_EQ(cam.eye.z - cam.target.z, 1);
  EXPECT_FLOAT_EQ(cam.eye.x, cam.target.x);
  EXPECT_FLOAT_EQ(cam.up.y, 1);
  // The width is the diagonal of the shape's box, the square root of 1 + 1, so the square fits
  // however it is turned.
  EXPECT_NEAR(cam.orthoWidth, std::sqrt(2.0), 1e-6);
  EXPECT_EQ(cam.orthoWidth, cam.orthoHeight);

  // A reference that names no file: the view stays empty.
  static_cast<ShapeView*>(data.TagAt(0)->value.object)->LOptM().FileM().Reset();
  // Called directly here, without a refresh of the root: the views already exist and only their
  // content changes.
  c->RefreshMesh();
  EXPECT_FALSE(View(*c, 0).sceneMesh.object->HasEdges());
  EXPECT_TRUE(View(*c, 1).sceneMesh.object->HasEdges());
  // A false condition: an empty view whose camera is still aimed at the shape.
  PanGxControl never(0, paths[2], "n", ConditionWrapper(new Never()));
  never.IniTags(data);
  Show(never);
  UiViewport& v = View(never, 0);
  EXPECT_FALSE(v.sceneMesh.object->HasEdges());
  EXPECT_FALSE(v.sceneMesh.object->HasTriangles());
  EXPECT_FLOAT_EQ(v.camera.object->target.x, 0.5f);
  EXPECT_NEAR(v.camera.object->orthoWidth, std::sqrt(2.0), 1e-6);

}

TEST_F(GxControlTest, CameraTable) {
  struct Row {
    int type, sub;
    Vec3<float> offset, up;
  };
  // Each up vector lies on y or z, so comparing those two components below is enough.
  const Vec3<float> Y(0, 1, 0), Z(0, 0, 1);
  // The offset runs from the target to the eye. Types 2 and 7 mirror each other in y, and type 9
  // depends on its sub-type: 1 and 0 have directions of their own, 2 looks straight down.
  for (Row r : {Row{0, 0, {0, 0, 1}, Y}, Row{1, 0, {0, 0, 1}, Y}, Row{2, 0, {1, 0.75f, 1}, Z},
                Row{5, 0, {-0.2f, 0.2f, 1}, Y}, Row{7, 0, {1, -0.75f, 1}, Z}, Row{8, 0, {-0.6f, 0.4f, 1}, Y},
                Row{9, 1, {-0.3f, 0.5f, 0.8f}, Y}, Row{9, 0, {0.3f, -0.8f, 0.5f}, Z}, Row{9, 2, {0, 0, 1}, Y},
                Row{10, 0, {1, 0.75f, 1}, Z}}) {
    Vec3<float> o, u;
    PanGxControl::CameraPlacement(r.type, r.sub, o, u);
    EXPECT_EQ(o.x, r.offset.x) << r.type << " " << r.sub;
    EXPECT_EQ(o.y, r.offset.y) << r.type << " " << r.sub;
    EXPECT_EQ(o.z, r.offset.z) << r.type << " " << r.sub;
    EXPECT_EQ(u.y, r.up.y) << r.type << " " << r.sub;
    EXPECT_EQ(u.z, r.up.z) << r.type << " " << r.sub;
  }
  // Type 9 of sub-type 2 through the control: up (0, 1, 0).
  shapes[0] = std::make_unique<SquareShape>(sink, 9, 2);
  // The assignment above destroyed the old shape, so the view must get the new pointer before
  // anything draws.
  static_cast<ShapeView*>(data.TagAt(0)->value.object)->shape = shapes[0].get();
  PanGxControl c(0, paths[0], "a", ConditionWrapper());
  c.IniTags(data);
  Show(c);
  EXPECT_FLOAT_EQ(View(c, 0).camera.object->up.y, 1);
  EXPECT_FLOAT_EQ(View(c, 0).camera.object->eye.z - View(c, 0).camera.object->target.z, 1);
  // A shape that writes nothing: an empty view, the camera left where it was.
  shapes[0]->empty = true;
  c.RefreshMesh();
  EXPECT_FALSE(View(c, 0).sceneMesh.object->HasEdges());
  EXPECT_EQ(View(c, 0).camera.object->up.y, 1);
  // An empty shape has no box to measure, and a width taken from it might not be a finite number.
  EXPECT_TRUE(std::isfinite(View(c, 0).camera.object->orthoWidth));
}

TEST_F(GxControlTest, PictureShowsTheWholeSquare) {
  PanGxControl c(0, paths[0], "a", ConditionWrapper());
  c.IniTags(data);
  Show(c);
  root->Draw();
  UiViewport& v = View(c, 0);
  const auto* tex = static_cast<SfRenderTargetGx*>(v.target.object)->GetTexture();
  ASSERT_NE(tex, nullptr);
  const int w = v.viewport.object->right, h = v.viewport.object->bottom;
  ASSERT_GT(w, 20);
  ASSERT_GT(h, 20);
  // Taken from the edges the control has drawn, so the test does not depend on a particular
  // colour.
  const uint32_t colour = c.previews.items[0]->elements.edges.items[0].color;
  // Orthographic top view of the square: x and y map by 2 / diameter around the centre (0.5,
  // 0.5); the draw maps normalised units by half the smaller side around the picture's middle.
  const double r = std::sqrt(0.5), half = 0.5 * std::min(w - 1, h - 1);
  const double cx = 0.5 * (w - 1), cy = 0.5 * (h - 1);
  // For a picture of 240 by 160, half is 79.5 and the centre (119.5, 79.5). The left side at x = 0
  // then lies at -0.5 / 0.7071 * 79.5 + 119.5, about 63.3, and the right side at about 175.7. The
  // square is symmetric, so the direction of y in the picture does not matter.
  auto px = [&](double x) { return (x - 0.5) / r * half + cx; };
  auto py = [&](double y) { return (y - 0.5) / r * half + cy; };
  // Accepts a hit one pixel away in any direction, as the line drawing may round differently from
  // this calculation.
  auto litNear = [&](double x, double y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int ix = int(std::lround(x)) + dx, iy = int(std::lround(y)) + dy;
        // Rows are stepped by the texture's own width, which need not equal that of the viewport.
        if (ix >= 0 && iy >= 0 && ix < w && iy < h && tex->pixels[iy * int(tex->width) + ix] == colour) return true;
      }
    return false;
  };
  EXPECT_TRUE(litNear(px(0), py(0.5)));
  EXPECT_TRUE(litNear(px(1), py(0.5)));
  EXPECT_TRUE(litNear(px(0.5), py(0)));
  EXPECT_TRUE(litNear(px(0.5), py(1)));
  // Only the outline carries the edge colour; the middle of the square must not.
  EXPECT_FALSE(litNear(px(0.5), py(0.5)));
  // The whole square inside the picture.
  for (double e : {px(0), px(1)}) EXPECT_TRUE(e > 0 && e < w - 1);
  for (double e : {py(0), py(1)}) EXPECT_TRUE(e > 0 && e < h - 1);
  // The picture as a person sees it.
  std::vector<uint8_t> rgb(size_t(3) * w * h);
  // Three bytes per pixel in rows without gaps, the size the buffer was given above.
  ASSERT_TRUE(root->draw2.object->ReadPixels(0, 0, w, h, rgb.data(), e_ColorChannelsRGB));
  // Compared with the picture kept under this name, so an intended change of the drawing also
  // needs a new kept picture.
  picture::ExpectKeptPicture(rgb, w, h, "preview_square");
}

}  // namespace pan_gx_control_test
