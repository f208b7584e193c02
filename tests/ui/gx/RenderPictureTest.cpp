// A fixed scene drawn through the whole renderer and compared pixel for pixel with a picture kept
// in the project: a wire cube through an orthographic and a perspective camera, and a pixel-space
// frame of blended lines.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/gx/PictureCompare.h"
#include "ui/gx/CameraGx.h"
#include "ui/gx/DrawGx.h"

namespace render_picture_test {

namespace {

// These must equal the size of the kept PNG, because ReadPng refuses a picture of any other size.
constexpr int kW = 160, kH = 120;

// Builds the 12 edges as vertex pairs, four along each axis, coloured by axis. The two bits of k
// choose the sides on the other two axes: for axis 0 and k = 1 the edge runs from (-0.5, 0.5,
// -0.5) to (0.5, 0.5, -0.5).
std::unique_ptr<SfMeshGx> CubeMesh() {
  const float h = 0.5f;
  const uint32_t axisColour[3] = {0xffff4040, 0xff40ff40, 0xff4080ff};
  std::vector<s_GxVert_PosCol> v;
  for (int axis = 0; axis < 3; ++axis)
    for (int k = 0; k < 4; ++k) {
      float p[3], q[3];
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      p[axis] = -h, q[axis] = h;
      p[u] = q[u] = k & 1 ? h : -h;
      p[w] = q[w] = k & 2 ? h : -h;
      v.push_back({p[0], p[1], p[2], axisColour[axis]});
      v.push_back({q[0], q[1], q[2], axisColour[axis]});
    }
  auto mesh = std::make_unique<SfMeshGx>();
  mesh->SetEdges(v.data(), int(v.size()));
  return mesh;
}

// Each two vertices in a row form one line, so the rectangle repeats its corners. The order
// matters to the picture: where translucent lines cross, the later one blends over the earlier.
std::unique_ptr<SfMeshGx> FrameMesh() {
  const std::vector<s_GxVert_PosCol> v = {
      {2, 2, 0, 0x80ffffff},    {157, 2, 0, 0x80ffffff},    {157, 2, 0, 0x80ffffff},   {157, 117, 0, 0x80ffffff},
      {157, 117, 0, 0x80ffffff}, {2, 117, 0, 0x80ffffff},   {2, 117, 0, 0x80ffffff},   {2, 2, 0, 0x80ffffff},
      {0, 0, 0, 0x80ff0000},    {159, 119, 0, 0x80ff0000},  {0, 119, 0, 0x40ffff00},   {159, 0, 0, 0x40ffff00},
      {10, 60, 0, 0xc000ffff},  {150, 60, 0, 0xc000ffff},   {80, 5, 0, 0xffff00ff},    {80, 115, 0, 0xffff00ff},
  };
  auto mesh = std::make_unique<SfMeshGx>();
  mesh->SetEdges(v.data(), int(v.size()));
  return mesh;
}

std::vector<uint8_t> RenderScene() {
  picture::PictureTarget pic(kW, kH);
  DrawGx* draw = pic.draw.get();

  // Both meshes are handed to the draw list as raw pointers, so they have to live until the
  // drawing is done.
  auto cube = CubeMesh(), frame = FrameMesh();
  std::unique_ptr<CameraGx> ortho(CameraGx::MakeNew()), persp(CameraGx::MakeNew());
  ortho->SetOrthoLookAt(Vec3<float>(2, -3, 1.5f), Vec3<float>(0, 0, 0), Vec3<float>(0, 0, 1), 0.1f, 100, 2.2f, 2.2f);
  persp->SetPerspectiveLookAt(Vec3<float>(2.2f, -2.6f, 1.8f), Vec3<float>(0, 0, 0), Vec3<float>(0, 0, 1), 0.1f, 100,
                              1.7f, 1.7f);
  SfViewportGx left, right, whole;
  left.right = kW / 2, left.bottom = kH;
  right.left = kW / 2, right.right = kW, right.bottom = kH;
  whole.right = kW, whole.bottom = kH;

  draw->AddToList(cube.get(), 1);
  draw->DrawToScreen(left, ortho.get());
  draw->DrawToScreen(right, persp.get());
  // The list survives DrawToScreen, which is how one AddToList serves both cameras; without this
  // reset the cube would be drawn again with the frame.
  draw->ResetList();
  draw->AddToList(frame.get(), 1);
  // With no camera the vertex coordinates are taken as pixels, which is why the frame's corners
  // lie within 160 x 120.
  draw->DrawToScreen(whole, nullptr);

  return pic.Rgb();
}

}  // namespace

TEST(RenderPicture, SceneMatchesTheKeptPicture) { picture::ExpectKeptPicture(RenderScene(), kW, kH, "render_scene"); }

}  // namespace render_picture_test
