/*
 * Exercises the CPU-side graphics resources directly: vertex lists in a mesh, pixel buffers in a
 * texture, the render target that combines colour and depth, and the material and slave that only
 * refer to such objects. Each test builds its own objects, so no state passes between tests. The
 * public counts, capacities and pointers are read after each call, which pins when memory is
 * replaced, kept or released as well as what the calls answer.
 */
#include "ui/gx/MeshGx.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/gx/TextureGx.h"

namespace mesh_gx_test {

TEST(SfMeshGx, EachTriangleFormatKeepsItsOwnArray) {
  SfMeshGx mesh;
  // The last number of each vertex is its colour, so the values 1, 2 and 3 show later that
  // items[2] is really the third vertex.
  const s_GxVert_PosNormCol pnc[3] = {{0, 0, 0, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 1, 2}, {0, 1, 0, 0, 0, 1, 3}};
  const s_GxVert_PosColUV pcu[6] = {};
  int indices[3] = {0, 1, 2};
  EXPECT_TRUE(mesh.SetTriangles(pnc, 3, indices, 3));
  EXPECT_EQ(mesh.triangles.indices.count, 0);  // the indices are not taken
  EXPECT_TRUE(mesh.SetTriangles(pcu, 6));
  EXPECT_EQ(mesh.triangles.posNormCol.count, 3);
  EXPECT_EQ(mesh.triangles.posNormCol.items[2].color, 3u);
  EXPECT_EQ(mesh.triangles.posColUV.count, 6);
  EXPECT_EQ(mesh.triangles.posColUV.capacity, 6);  // raised to exactly the count
  // The format is that of the latest SetTriangles call, although the array filled by the earlier
  // call still holds its 3 vertices.
  EXPECT_EQ(mesh.triangles.format, 13u);
  EXPECT_TRUE(mesh.HasTriangles());
  EXPECT_FALSE(mesh.HasEdges());

  EXPECT_TRUE(mesh.SetTriangles(pcu, 2));  // smaller: the capacity stays
  EXPECT_EQ(mesh.triangles.posColUV.capacity, 6);
  mesh.ResetTriangles();
  EXPECT_FALSE(mesh.HasTriangles());
  EXPECT_EQ(mesh.triangles.posNormCol.capacity, 3);  // memory kept

  // These calls follow a reset, so a HasTriangles that is still false proves that neither refused
  // call stored anything.
  EXPECT_FALSE(mesh.SetTriangles(pcu, -1));  // a negative count changes nothing
  // The cast picks the overload; a bare nullptr would fit several vertex types.
  EXPECT_FALSE(mesh.SetTriangles(static_cast<const s_GxVert_PosCol*>(nullptr), 3));
  EXPECT_FALSE(mesh.HasTriangles());
}

TEST(SfMeshGx, EdgesOfCountZeroEmptyTheEdgeList) {
  SfMeshGx mesh;
  const s_GxVert_PosCol e[2] = {{0, 0, 0, 0xffffffff}, {5, 0, 0, 0xffffffff}};
  EXPECT_TRUE(mesh.SetEdges(e, 2));
  EXPECT_EQ(mesh.edges.format, 5u);
  EXPECT_TRUE(mesh.HasEdges());
  // A count of zero is accepted and empties the list, unlike the negative count that SetTriangles
  // refuses.
  EXPECT_TRUE(mesh.SetEdges(e, 0));
  EXPECT_FALSE(mesh.HasEdges());
  mesh.edges.posColUV.Add(s_GxVert_PosColUV{}, 1);  // edges of another format still count
  EXPECT_TRUE(mesh.HasEdges());
  mesh.ResetEdges();
  EXPECT_FALSE(mesh.HasEdges());
}

TEST(SfTextureGx, CreatesCopiesAndFillsPixels) {
  SfTextureGx tex;
  ASSERT_TRUE(tex.Create32bitARGB(3, 2, nullptr));
  EXPECT_EQ(tex.Width(), 3u);
  EXPECT_EQ(tex.Height(), 2u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tex.pixels[i], 0u);  // no source: zeros
  const uint32_t src[4] = {1, 2, 3, 4};
  // Creating over a live texture replaces the 3 x 2 pixels; index 3 is the last pixel of the new 2
  // x 2 size.
  ASSERT_TRUE(tex.Create32bitARGB(2, 2, src));
  EXPECT_EQ(tex.pixels[3], 4u);
  tex.SetTextureColor(0xff123456);
  EXPECT_EQ(tex.pixels[0], 0xff123456u);
  EXPECT_FALSE(tex.CreateFromFile("any.png"));
  // The answer is false even though the texture is emptied, as the next two checks show, so it
  // can't be read as a sign that nothing happened.
  EXPECT_FALSE(tex.Destroy());
  EXPECT_EQ(tex.Width(), 0u);
  EXPECT_EQ(tex.pixels, nullptr);
  tex.SetTextureColor(1);  // empty: nothing to fill
}

TEST(MaterialGx, NeverDeletesItsTexture) {
  std::unique_ptr<TextureGx> tex(TextureGx::MakeNew());
  tex->Create32bitARGB(16, 16, nullptr);
  {
    std::unique_ptr<MaterialGx> mat(MaterialGx::MakeNew());
    // The material only borrows the pointer: tex keeps ownership and outlives the inner scope.
    mat->texture = tex.get();
  }
  EXPECT_EQ(tex->Width(), 16u);  // still alive (AddressSanitizer would see a double delete)
}

TEST(SfRenderTargetGx, InitClearsAndIsInitialised) {
  SfRenderTargetGx t;
  EXPECT_FALSE(t.IsInitialized());
  EXPECT_EQ(t.GetTexture(), nullptr);
  EXPECT_FALSE(t.Init(0, 5, true));
  EXPECT_FALSE(t.IsInitialized());
  ASSERT_TRUE(t.Init(4, 3, true));
  EXPECT_TRUE(t.IsInitialized());
  EXPECT_FALSE(t.Init(8, 8, true));  // already has buffers
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(t.depth[11], 0.0f);  // new buffers hold zeros
  EXPECT_EQ(t.GetTexture()->pixels[11], 0u);
  t.GetTextureM()->SetTextureColor(0xffffffff);
  // Clear sets depth to 1, while Init leaves it at 0, so a new target is not yet in its cleared
  // state.
  t.Clear();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(t.GetTexture()->pixels[i], 0u);
    EXPECT_EQ(t.depth[i], 1.0f);
  }

  SfRenderTargetGx flat;  // without a depth buffer only the colour is cleared
  ASSERT_TRUE(flat.Init(2, 2, false));
  EXPECT_EQ(flat.depth, nullptr);
  flat.GetTextureM()->SetTextureColor(7);
  flat.Clear();
  EXPECT_EQ(flat.GetTexture()->pixels[3], 0u);
}

TEST(SfRenderTargetGx, ResizeToNothingAndBack) {
  SfRenderTargetGx t;
  EXPECT_FALSE(t.Resize(10, 10));  // not initialised
  ASSERT_TRUE(t.Init(10, 10, true));
  // The marked pixel and the saved address show that resizing to the same size keeps both the
  // buffer and its contents.
  t.GetTextureM()->pixels[7] = 0xff00ff00;
  const uint32_t* before = t.GetTexture()->pixels;
  EXPECT_TRUE(t.Resize(10, 10));
  EXPECT_EQ(t.GetTexture()->pixels, before);
  EXPECT_EQ(t.GetTexture()->pixels[7], 0xff00ff00u);

  // An empty size answers false yet still drops both buffers. The target stays initialised, which
  // is what lets a later Resize bring them back.
  EXPECT_FALSE(t.Resize(0, 5));
  EXPECT_TRUE(t.IsInitialized());
  EXPECT_EQ(t.GetTexture(), nullptr);
  EXPECT_EQ(t.depth, nullptr);
  t.Clear();  // nothing to clear, nothing touched
  EXPECT_FALSE(t.Resize(-3, 5));
  EXPECT_TRUE(t.Resize(120, 80));  // the buffers come back, depth included
  ASSERT_NE(t.GetTexture(), nullptr);
  EXPECT_EQ(t.GetTexture()->Width(), 120u);
  EXPECT_EQ(t.GetTexture()->Height(), 80u);
  EXPECT_NE(t.depth, nullptr);
  EXPECT_EQ(t.width, 120);
}

TEST(RenderTargetGx, SlaveReadsEmptyOnceTheTargetIsGone) {
  SSlave<RenderTargetGx> ref;
  RenderTargetGx* t = RenderTargetGx::MakeNew();
  ref = t;
  EXPECT_EQ(ref.Obj(), t);
  delete t;
  EXPECT_EQ(ref.Obj(), nullptr);
}

}  // namespace mesh_gx_test
