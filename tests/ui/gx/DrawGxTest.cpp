/*
 * Runs the drawing context over a small in-memory target and inspects the resulting pixels. Meshes
 * go into a list along with the depth flag and scissor in force at that moment, and DrawToScreen
 * later runs through that list, with a camera in world space or without one in pixel space. The
 * fixture sets and clears the target before each test, because the pixel checks take any non-zero
 * value as drawn. Other tests cover reading pixels back, the choice of target, and targets that
 * are gone or have no size.
 */
#include "ui/gx/DrawGx.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/gx/CameraGx.h"

namespace draw_gx_test {

namespace {

// The corners are stored just as given, so a test can build a box of zero width.
FltBox2 Box(float x0, float y0, float x1, float y1) {
  FltBox2 b;
  b.value.min = Vec2<float>(x0, y0);
  b.value.max = Vec2<float>(x1, y1);
  return b;
}

// Makes one line from two vertices at z 0. The list is given a bare pointer, so the caller keeps
// the mesh alive until drawing is over.
std::unique_ptr<SfMeshGx> EdgeMesh(float x0, float y0, float x1, float y1, uint32_t colour = 0xffffffff) {
  auto mesh = std::make_unique<SfMeshGx>();
  const s_GxVert_PosCol e[2] = {{x0, y0, 0, colour}, {x1, y1, 0, colour}};
  mesh->SetEdges(e, 2);
  return mesh;
}

// The triangle is 60 units a side, large enough to light many pixels of the target if triangles
// were drawn.
std::unique_ptr<SfMeshGx> TriangleMesh() {
  auto mesh = std::make_unique<SfMeshGx>();
  const s_GxVert_PosCol t[3] = {{0, 0, 0, 0xffffffff}, {60, 0, 0, 0xffffffff}, {0, 60, 0, 0xffffffff}};
  mesh->SetTriangles(t, 3);
  return mesh;
}

// A square 64 x 64 target whose pixel space maps one to one.
struct DrawFixture : ::testing::Test {
  // Must stay ahead of draw, which binds to the object it holds: members are initialised in the
  // order they are declared.
  std::unique_ptr<DrawGx> ctx{DrawGx::MakeNew()};
  SfDrawGx& draw = static_cast<SfDrawGx&>(*ctx);
  SfRenderTargetGx target;
  SfViewportGx viewport;

  void SetUp() override {
    ASSERT_TRUE(target.Init(64, 64, true));
    viewport.right = viewport.bottom = 64;
    SetTarget(&target);
    draw.ClearTarget(true, true, false);
  }
  void SetTarget(RenderTargetGx* t) {
    SSlave<RenderTargetGx> ref;
    ref = t;
    draw.SetTarget(ref);
  }
  // The row stride of 64 is fixed here and in CountLit, so a test that resizes the target has to
  // index the pixels itself.
  uint32_t At(int x, int y) { return target.GetTexture()->pixels[y * 64 + x]; }
  int CountLit() {
    int n = 0;
    for (int i = 0; i < 64 * 64; ++i) n += target.GetTexture()->pixels[i] != 0;
    return n;
  }
  // Looks at column 10 alone, so an edge tested this way has to cross x = 10.
  bool RowLit(int y) { return At(10, y) != 0; }
};

}  // namespace

TEST_F(DrawFixture, NewContextDefaults) {
  EXPECT_EQ(draw.fillMode, 2u);
  EXPECT_FALSE(draw.depthTest);
  EXPECT_EQ(draw.ownTarget.object, nullptr);
}

// A mesh without geometry and a null mesh are both passed over without an entry. The last argument
// is the step by which the list's capacity grows when it is full.
TEST_F(DrawFixture, ListsOnlyMeshesWithGeometryGrowingByTheStep) {
  SfMeshGx empty;
  auto edges = EdgeMesh(0, 5, 20, 5);
  draw.AddToList(&empty, 3);
  draw.AddToList(nullptr, 3);
  EXPECT_EQ(draw.list.count, 0);
  draw.EnableDepthTest(true);
  draw.AddToList(edges.get(), 3);
  EXPECT_EQ(draw.list.capacity, 3);
  EXPECT_TRUE(draw.list.items[0]->depthTest);
  EXPECT_FALSE(draw.list.items[0]->hasScissor);
  draw.UpdateDepthTest(false);
  draw.AddToList(edges.get(), 0);  // a step below 1 still makes room
  EXPECT_EQ(draw.list.count, 2);
  EXPECT_FALSE(draw.list.items[1]->depthTest) << "later entries copy the updated flag";
  EXPECT_TRUE(draw.list.items[0]->depthTest) << "earlier ones keep theirs";
  draw.EnableDepthTest(true);
  // The count goes from 2 to 5: the first addition fills the capacity of 3, the second grows it by
  // the step to 6, and the third fits.
  for (int i = 0; i < 3; ++i) draw.AddToList(edges.get(), 3);
  EXPECT_EQ(draw.list.capacity, 6);
  draw.ResetList();
  EXPECT_EQ(draw.list.count, 0);
  EXPECT_TRUE(edges->HasEdges());  // the meshes are not touched
}

TEST_F(DrawFixture, ScissorsCullWholeEntries) {
  auto hidden = EdgeMesh(0, 10, 40, 10), shown = EdgeMesh(0, 20, 40, 20), cut = EdgeMesh(0, 30, 40, 30);
  draw.PushScissor(Box(5, 5, 5, 50));  // zero width
  draw.AddToList(hidden.get(), 1);
  draw.PopScissor();
  draw.PopScissor();  // an empty stack stays empty
  draw.AddToList(shown.get(), 1);
  draw.PushScissor(Box(0, 0, 10, 10));
  draw.PushIntScissor(Box(20, 20, 30, 30));
  // The intersection takes the larger minimum, 20, and the smaller maximum, 10, so the corners
  // come out crossed while valid stays true. Emptiness has to be judged from the corners, not from
  // that flag. The reference points into the stack, so it is read before ResetScissor.
  const BBox2D<float>& top = draw.scissors.items[1]->value;
  EXPECT_EQ(top.min, Vec2<float>(20, 20));  // disjoint: pushed as it comes out, empty
  EXPECT_EQ(top.max, Vec2<float>(10, 10));
  EXPECT_TRUE(top.valid);
  draw.AddToList(cut.get(), 1);
  // The stack is empty by the time of drawing, yet row 30 stays dark: what counts is the scissor
  // in force when the mesh was added, not when the list is drawn.
  draw.ResetScissor();
  EXPECT_EQ(draw.scissors.count, 0);

  draw.DrawToScreen(viewport, nullptr);
  EXPECT_FALSE(RowLit(10));
  EXPECT_TRUE(RowLit(20));
  EXPECT_FALSE(RowLit(30));
  // A scissor never clips pixels: an entry under a small box draws its whole line.
  draw.ResetList();
  // The box is not empty but lies far from row 30. That row was just found dark, so its pixels can
  // come only from this second draw.
  draw.PushScissor(Box(0, 0, 2, 2));
  draw.AddToList(cut.get(), 1);
  draw.DrawToScreen(viewport, nullptr);
  EXPECT_TRUE(RowLit(30));
}

// With a camera, modes 1 and 2 draw the edges while 0 and 7 draw nothing. Without a camera, even
// mode 7 draws them.
TEST_F(DrawFixture, FillModeChoosesThePassesWithACamera) {
  std::unique_ptr<CameraGx> cam(CameraGx::MakeNew());
  // Looking down -z with y up over a 2 x 2 square: world x, y in [-1, 1] fill the viewport.
  cam->SetOrthoLookAt(Vec3<float>(0, 0, 10), Vec3<float>(0, 0, 0), Vec3<float>(0, 1, 0), 0.1f, 100, 2, 2);
  auto edges = EdgeMesh(-1, 0, 1, 0);
  struct Case {
    uint32_t fillMode;
    bool camera, lit;
  };
  for (Case c : {Case{0, true, false}, Case{1, true, true}, Case{2, true, true}, Case{7, true, false},
                 Case{7, false, true}}) {
    draw.ClearTarget(false, false, false);
    // Drops the entry of the previous case; otherwise the meshes would pile up and be drawn again
    // under the next mode.
    draw.ResetList();
    draw.fillMode = c.fillMode;
    // Both meshes cross the same probe pixel: world y 0 maps to 0 x 31.5 + 31.5 = 31.5, which is
    // row 31, the row this pixel-space edge is given directly.
    auto pixelEdges = EdgeMesh(0, 31, 63, 31);
    draw.AddToList(c.camera ? edges.get() : pixelEdges.get(), 1);
    draw.DrawToScreen(viewport, c.camera ? cam.get() : nullptr);
    EXPECT_EQ(At(20, 31) != 0, c.lit) << "fill mode " << c.fillMode << (c.camera ? " with" : " without") << " camera";
  }
}

TEST_F(DrawFixture, CameraPassUsesTheEntrysMatrix) {
  std::unique_ptr<CameraGx> cam(CameraGx::MakeNew());
  cam->SetOrthoLookAt(Vec3<float>(0, 0, 10), Vec3<float>(0, 0, 0), Vec3<float>(0, 1, 0), 0.1f, 100, 2, 2);
  auto edges = EdgeMesh(-1, 0, 1, 0, 0xff00ff00);
  Mat4<float> up;
  up.At(1, 3) = 0.5f;  // moves the line to y = 0.5: 0.5 x 31.5 + 31.5 = 47.25
  // The first entry has no matrix of its own and stays at y = 0; the second shares the mesh and
  // differs only in its matrix. Both lines showing up proves that one entry's matrix does not leak
  // into the other.
  draw.AddToList(edges.get(), 1);
  draw.AddToList(edges.get(), up, 1);
  draw.DrawToScreen(viewport, cam.get());
  EXPECT_EQ(At(0, 31), 0xff00ff00u);
  EXPECT_EQ(At(62, 31), 0xff00ff00u);
  EXPECT_EQ(At(63, 31), 0u);  // the far end is left out
  EXPECT_EQ(At(30, 47), 0xff00ff00u);
  // World x from -1 to 1 covers columns 0 to 63, and leaving out the end pixel makes 63 for each
  // of the two lines.
  EXPECT_EQ(CountLit(), 2 * 63);
  EXPECT_EQ(draw.modelMatrix, nullptr);  // borrowed only while drawing
  EXPECT_EQ(draw.projMatrix, nullptr);
}

// Both meshes count as having geometry and are listed, but neither pass draws triangles or edges
// that carry texture coordinates.
TEST_F(DrawFixture, TrianglesAloneLeaveTheTargetUnchanged) {
  std::unique_ptr<CameraGx> cam(CameraGx::MakeNew());
  cam->SetOrthoLookAt(Vec3<float>(0, 0, 10), Vec3<float>(0, 0, 0), Vec3<float>(0, 1, 0), 0.1f, 100, 2, 2);
  auto tri = TriangleMesh();
  auto other = std::make_unique<SfMeshGx>();  // edges in a format that is never drawn
  other->edges.posColUV.Add(s_GxVert_PosColUV{0, 0, 0, 0xffffffff, 0, 0}, 2);
  other->edges.posColUV.Add(s_GxVert_PosColUV{60, 60, 0, 0xffffffff, 0, 0}, 2);
  draw.AddToList(tri.get(), 1);
  draw.AddToList(other.get(), 1);
  EXPECT_EQ(draw.list.count, 2);
  draw.DrawToScreen(viewport, cam.get());
  draw.DrawToScreen(viewport, nullptr);
  EXPECT_EQ(CountLit(), 0);
}

TEST_F(DrawFixture, PixelSpaceEdgeStopsAtTheLastRow) {
  ASSERT_TRUE(target.Resize(200, 100));
  target.Clear();
  viewport.right = 200;
  viewport.bottom = 100;
  // The half-size 49.5 serves both axes: x 99.5 is the centre column, y maps one to one.
  auto edge = EdgeMesh(99.5f, 0, 99.5f, 150);
  draw.AddToList(edge.get(), 1);
  draw.DrawToScreen(viewport, nullptr);
  const uint32_t* px = target.GetTexture()->pixels;
  int lit = 0;
  for (int i = 0; i < 200 * 100; ++i) lit += px[i] != 0;
  // The edge runs on to y = 150, but only rows 0 to 99 exist, so one pixel per row makes 100.
  EXPECT_EQ(lit, 100);
  EXPECT_EQ(px[99 * 200 + 99], 0xffffffffu);
}

TEST_F(DrawFixture, ReadPixelsPacksInEitherOrder) {
  target.GetTextureM()->pixels[1 * 64 + 2] = 0xff102030;
  target.GetTextureM()->pixels[2 * 64 + 3] = 0x00405060;
  struct Case {
    int32_t order;
    std::vector<uint8_t> want;
  };
  // Order 0 writes red, green, blue and order 1 the reverse. For any other value, such as 2, the
  // call still returns true but leaves the buffer as it was, which the 0xAA filling shows.
  for (const Case& c : {Case{0, {0x10, 0x20, 0x30}}, Case{1, {0x30, 0x20, 0x10}}, Case{2, {0xAA, 0xAA, 0xAA}}}) {
    std::vector<uint8_t> out(3, 0xAA);
    EXPECT_TRUE(draw.ReadPixels(2, 1, 1, 1, out.data(), e_ColorChannelsOrder(c.order)));
    EXPECT_EQ(out, c.want) << "order " << c.order;
  }
  std::vector<uint8_t> block(12, 0xAA);  // 2 x 2, rows without gaps, alpha dropped
  EXPECT_TRUE(draw.ReadPixels(2, 1, 2, 2, block.data(), e_ColorChannelsRGB));
  // Row 1 comes first, with the set pixel and then a black one; row 2 follows with a black pixel
  // and then the second set one. That makes 2 x 2 x 3 = 12 bytes.
  EXPECT_EQ(block, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0, 0, 0, 0, 0, 0, 0x40, 0x50, 0x60}));
}

// One pixel too many is enough to refuse the whole read: 63 + 2 and 60 + 5 both reach 65 in a
// target of 64. Negative origins and sizes are refused as well, and a refused read writes nothing
// to the buffer.
TEST_F(DrawFixture, ReadPixelsRefusesARectangleReachingOutside) {
  std::vector<uint8_t> out(3 * 64, 0xAA);
  EXPECT_FALSE(draw.ReadPixels(63, 0, 2, 1, out.data(), e_ColorChannelsRGB));
  EXPECT_FALSE(draw.ReadPixels(-1, 0, 1, 1, out.data(), e_ColorChannelsRGB));
  EXPECT_FALSE(draw.ReadPixels(0, 60, 1, 5, out.data(), e_ColorChannelsRGB));
  EXPECT_FALSE(draw.ReadPixels(0, 0, -2, 1, out.data(), e_ColorChannelsRGB));
  EXPECT_EQ(out, std::vector<uint8_t>(3 * 64, 0xAA));
  EXPECT_TRUE(draw.ReadPixels(0, 63, 64, 1, out.data(), e_ColorChannelsRGB));  // the last row is inside
}

// The context does not own its targets. The fallback is chosen inside SetTarget and not at the
// moment a target dies: after the reset the target reads as null until SetTarget is called again
// with the dead reference.
TEST_F(DrawFixture, TargetFallsBackToTheDefaultThenToNone) {
  auto fallback = std::make_unique<SfRenderTargetGx>();
  ASSERT_TRUE(fallback->Init(8, 8, false));
  SSlave<RenderTargetGx> def;
  def = fallback.get();
  draw.SetDefaultTarget(def);

  auto gone = std::make_unique<SfRenderTargetGx>();
  ASSERT_TRUE(gone->Init(4, 4, false));
  SSlave<RenderTargetGx> ref;
  ref = gone.get();
  draw.SetTarget(ref);
  EXPECT_EQ(draw.target.Obj(), gone.get());
  gone.reset();
  EXPECT_EQ(draw.target.Obj(), nullptr);  // a destroyed target reads as absent
  draw.SetTarget(ref);
  EXPECT_EQ(draw.target.Obj(), fallback.get());

  fallback.reset();
  draw.SetTarget(ref);
  EXPECT_EQ(draw.target.Obj(), nullptr);
  uint8_t out[3] = {1, 2, 3};
  EXPECT_FALSE(draw.ReadPixels(0, 0, 1, 1, out, e_ColorChannelsRGB));
  draw.ClearTarget(true, true, true);  // nothing to clear
  auto edge = EdgeMesh(0, 5, 20, 5);
  draw.AddToList(edge.get(), 1);
  // With no target at all, clearing and drawing must simply return; the test passes by not
  // crashing.
  draw.DrawToScreen(viewport, nullptr);
  EXPECT_EQ(out[0], 1);
}

TEST_F(DrawFixture, ClearIgnoresItsFlags) {
  // Colour and depth get values unlike their cleared state, 0 and 1, so a skipped clear would show
  // even though every flag is false.
  target.GetTextureM()->SetTextureColor(5);
  target.depth[0] = 0.25f;
  draw.ClearTarget(false, false, false);
  EXPECT_EQ(At(0, 0), 0u);
  EXPECT_EQ(target.depth[0], 1.0f);
}

// A view box shrunk to nothing drops the target's buffers; drawing and reading must touch nothing
// until a sound size brings them back.
TEST_F(DrawFixture, TargetResizedToNothingIsSkipped) {
  // A size of zero makes Resize return false, but the target stays set in the context, so the
  // later Resize needs no new SetTarget.
  EXPECT_FALSE(target.Resize(0, 5));
  auto edge = EdgeMesh(0, 5, 20, 5);
  draw.AddToList(edge.get(), 1);
  draw.ClearTarget(true, true, false);
  draw.DrawToScreen(viewport, nullptr);
  uint8_t out[3] = {1, 2, 3};
  EXPECT_FALSE(draw.ReadPixels(0, 0, 1, 1, out, e_ColorChannelsRGB));
  EXPECT_EQ(out[0], 1);
  ASSERT_TRUE(target.Resize(120, 80));
  draw.ClearTarget(true, true, false);
  // The entry listed before the resize is still there. The viewport keeps its 64 x 64 from SetUp,
  // so pixel space stays one to one and the edge crosses (10, 5) in the larger target.
  draw.DrawToScreen(viewport, nullptr);
  EXPECT_TRUE(draw.ReadPixels(10, 5, 1, 1, out, e_ColorChannelsRGB));
  EXPECT_EQ(out[0], 0xff);
}

}  // namespace draw_gx_test
