/*
 * Checks a widget that draws a scene into its own render target and shows the result as a textured
 * picture in its box. Layout sizes the target and the pixel viewport; drawing the root then
 * renders scene, overlay and labels, and the tests inspect the pixels left in the target's
 * texture. A change of selection shows only after the widget is marked dirty and refreshed, while
 * overlay lines are used up by one draw.
 */
#include "ui/UiViewport.h"

#include <gtest/gtest.h>

#include <memory>

#include "WidgetFixture.h"
#include "cells/Crc64.h"
#include "cells/ValueCells.h"

namespace ui_viewport_test {

using uitest::WidgetTest;

namespace {

struct Counter : HCell {
  int got = 0;
  SSlave<Cell> Processing(const Cell& m) override {
    if (m.CellSKey() == IntCell::SKEY) ++got;
    return SSlave<Cell>();
  }
};

struct ViewportTest : WidgetTest {
  UiViewport* view = nullptr;

  void SetUp() override {
    WidgetTest::SetUp();
    view = new UiViewport();
    root->ConnectAdd(view);
    Place(120, 80);
  }
  SfRenderTargetGx& Target() const { return *static_cast<SfRenderTargetGx*>(view->target.object); }
  uint32_t Pixel(int x, int y) const {
    const SfTextureGx* t = Target().GetTexture();
    return t->pixels[y * int(t->width) + x];
  }
  int CountLit() const {
    const SfTextureGx* t = Target().GetTexture();
    int n = 0;
    // Alpha is masked out, so a black pixel does not count as lit whatever its alpha.
    for (unsigned i = 0; i < t->width * t->height; ++i) n += (t->pixels[i] & 0x00ffffffu) != 0;
    return n;
  }
  SfDrawGx& D1() const { return *static_cast<SfDrawGx*>(root->draw.object); }
};

}  // namespace

TEST_F(ViewportTest, MadeWithItsCamera) {
  EXPECT_EQ(Crc64("UiViewport"), UiViewport::SKEY);
  std::unique_ptr<Cell> made(Cell::CreateByKey(UiViewport::SKEY));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->BaseCellSKey(), UiBox::SKEY);
  const CameraGx& c = *static_cast<UiViewport*>(made.get())->camera.object;
  EXPECT_EQ(c.projMode, 1);
  EXPECT_EQ(c.eye.x, 1);
  EXPECT_EQ(c.eye.y, 1);
  EXPECT_EQ(c.eye.z, 0.5f);
  EXPECT_EQ(c.target.x, 0);
  EXPECT_EQ(c.zNear, 0.1f);
  EXPECT_EQ(c.zFar, 50.0f);
  EXPECT_EQ(c.orthoWidth, 1.0f);
  EXPECT_EQ(c.orthoHeight, 1.0f);
  // The target waits for a box: until layout gives a size there is nothing to allocate.
  EXPECT_FALSE(static_cast<UiViewport*>(made.get())->target.object->IsInitialized());
}

TEST_F(ViewportTest, TargetFollowsTheBox) {
  ASSERT_TRUE(Target().IsInitialized());
  EXPECT_EQ(Target().width, 120);
  EXPECT_EQ(Target().height, 80);
  // A resize may bring another texture, so the material has to point at the current one; the check
  // is repeated after the smaller Place below.
  EXPECT_EQ(view->pictureMaterial.object->texture, Target().GetTexture());
  EXPECT_EQ(view->pictureMesh.object->material, view->pictureMaterial.object);
  EXPECT_EQ(view->viewport.object->right, 120);
  EXPECT_EQ(view->viewport.object->bottom, 80);
  auto* pic = static_cast<SfMeshGx*>(view->pictureMesh.object);
  ASSERT_EQ(pic->triangles.posColUV.count, 6);
  EXPECT_EQ(pic->triangles.posColUV.items[2].u, 1);
  EXPECT_EQ(pic->triangles.posColUV.items[2].v, 1);
  EXPECT_EQ(pic->triangles.posColUV.items[5].u, 0);
  EXPECT_EQ(pic->triangles.posColUV.items[5].v, 1);
  EXPECT_EQ(static_cast<SfMeshGx*>(view->backMesh.object)->triangles.posCol.items[0].color, 0xff000000u);
  Place(60, 30);
  EXPECT_EQ(Target().width, 60);
  EXPECT_EQ(Target().height, 30);
  EXPECT_EQ(view->pictureMaterial.object->texture, Target().GetTexture());
  // A box of zero size refreshes and draws without a texture to touch.
  Place(0, 0);
  root->Draw();
  EXPECT_EQ(view->viewport.object->right, 0);
}

TEST_F(ViewportTest, RefreshMessageAndSelectionFrame) {
  Counter receiver;
  view->refreshMsg.object = new IntCell();
  view->refreshReceiver = static_cast<const Cell*>(&receiver);
  view->selected = true;
  for (int i = 1; i <= 3; ++i) {
    view->Dirty();
    root->Refresh();
    // The message goes out once per refresh of a dirty view.
    EXPECT_EQ(receiver.got, i);
  }
  auto* sel = static_cast<SfMeshGx*>(view->selectionMesh.object);
  // Four edges of two points each form the frame, one pixel inside the 120 by 80 box: 1 to 119
  // across and 1 to 79 up.
  ASSERT_EQ(sel->edges.posCol.count, 8);
  float lo = 1e9f, hi = -1e9f, top = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const s_GxVert_PosCol& v = sel->edges.posCol.items[i];
    EXPECT_EQ(v.color, 0xffffffffu);
    lo = std::min(lo, std::min(v.x, v.y));
    hi = std::max(hi, v.x);
    top = std::max(top, v.y);
  }
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 119);
  EXPECT_EQ(top, 79);
  view->selected = false;
  view->Dirty();
  root->Refresh();
  EXPECT_FALSE(sel->HasEdges());
  // A receiver that is gone gets nothing.
  view->refreshReceiver = static_cast<const Cell*>(nullptr);
  view->Dirty();
  root->Refresh();
  // Three refreshes in the loop and the one after deselecting make 4; the last one adds none.
  EXPECT_EQ(receiver.got, 4);
}

TEST_F(ViewportTest, DrawsTheSceneOffScreen) {
  // An empty scene: a cleared picture, and the picture shown over black (an empty selection frame
  // is not listed).
  view->selected = true;
  view->Dirty();
  root->Refresh();
  // Plants a lit pixel, so a count of 0 proves that drawing clears the target.
  Target().GetTextureM()->pixels[0] = 0xffffffffu;
  root->Draw();
  EXPECT_EQ(CountLit(), 0);
  // Drawing the view alone leaves its entries in the root's list for inspection. Their order
  // matters: the picture has to cover the black back, and the frame has to lie over both.
  view->Draw();
  ASSERT_GE(D1().list.count, 3);  // then the frame
  EXPECT_EQ(D1().list.items[0]->mesh, view->backMesh.object);
  EXPECT_EQ(D1().list.items[1]->mesh, view->pictureMesh.object);
  EXPECT_EQ(D1().list.items[2]->mesh, view->selectionMesh.object);
  D1().ResetList();
  // Overlay edges: a line through the middle of the view (the camera looks at the origin), drawn
  // once and consumed.
  view->camera.object->SetOrthoLookAt(Vec3<float>(0, 0, 1), Vec3<float>(0, 0, 0), Vec3<float>(0, 1, 0), 0.1f, 50,
                                      2, 2);
  view->camera.object->Refresh();
  view->overlay.Add(s_GxVert_PosCol{-0.5f, 0, 0, 0xff00ff00u}, 2);
  view->overlay.Add(s_GxVert_PosCol{0.5f, 0, 0, 0xff00ff00u}, 2);
  root->Draw();
  EXPECT_EQ(view->overlay.count, 0);
  const int lit = CountLit();
  EXPECT_GT(lit, 20);
  EXPECT_LT(lit, 120);
  // The limits start inverted, so the first lit pixel replaces all four.
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      if (Pixel(x, y) & 0x00ffffffu) {
        EXPECT_EQ(Pixel(x, y) & 0x00ffffffu, 0x00ff00u);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  // A horizontal segment centred in the picture.
  EXPECT_NEAR(minX + maxX, 120, 4);
  EXPECT_GT(maxX - minX, 20);
  EXPECT_NEAR(minY, 40, 1);
  EXPECT_EQ(minY, maxY);
  root->Draw();
  // The draw before used up the overlay, so lines must be added again for each frame they should
  // appear in.
  EXPECT_EQ(CountLit(), 0);
  // Scene edges with a label: the label's background is drawn in pixel space over the scene.
  const s_GxVert_PosCol edge[2] = {{-0.5f, 0.5f, 0, 0xffff0000u}, {0.5f, 0.5f, 0, 0xffff0000u}};
  view->sceneMesh.object->SetEdges(edge, 2);
  UiViewport::s_TextData& label = view->labels.AddEmptyM(1);
  label.x = 4;
  label.y = 4;
  label.text.SetString("A");
  root->Draw();
  EXPECT_GT(CountLit(), 0);
  EXPECT_TRUE(view->labelTextMesh.object->HasTriangles());
  auto* backs = static_cast<SfMeshGx*>(view->labelBackMesh.object);
  // One label gives one quad of two triangles, and its first corner keeps the label's own x of 4,
  // with no camera mapping applied.
  ASSERT_EQ(backs->triangles.posCol.count, 6);
  EXPECT_EQ(backs->triangles.posCol.items[0].color, 0x33000000u);
  EXPECT_EQ(backs->triangles.posCol.items[0].x, 4);
}

}  // namespace ui_viewport_test
