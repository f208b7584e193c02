// The embedded fonts and the preview sink in one picture kept in the project: the alphabet, digits
// and a few accented bytes in both fonts through the bitmap path, and the preview edges of a small
// test shape (a box with a notched face) through an orthographic camera.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mesh/Pol.h"
#include "mesh/UVMap.h"
#include "tests/ui/gx/PictureCompare.h"
#include "ui/gx/CameraGx.h"
#include "ui/gx/DrawGx.h"
#include "ui/gx/FontGx.h"
#include "ui/gx/GxElements.h"

namespace font_picture_test {

namespace {

constexpr int kW = 240, kH = 120;

void AddPol(Container<Pol>& pols, Points<double>& pts, std::initializer_list<int> ids, int sketch) {
  DynamicArray<int> a;
  for (int i : ids) a.Add(i, 8);
  Pol* p = new Pol(pts, a);
  p->sketch = sketch;
  pols.AddOwned(p, 8);
}

// A unit box whose top face has a notch, written into the preview sink as a library shape would.
void WriteShape(GxElements& e, Points<double>& pts) {
  VectorArray<Vec3<double>, double> v;
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (auto& p : c) v.Add(Vec3<double>(p[0], p[1], p[2]), 8);
  v.Add(Vec3<double>(0.5, 0, 1), 8);  // 8: the notch on the top face
  v.Add(Vec3<double>(0.5, 0.5, 1), 8);
  pts.AddPntPos(v);
  Container<Pol> pols;
  AddPol(pols, pts, {0, 3, 2, 1}, 0);
  AddPol(pols, pts, {4, 8, 9, 5, 6, 7}, 4);
  AddPol(pols, pts, {0, 1, 5, 8, 4}, 2);
  AddPol(pols, pts, {1, 2, 6, 5}, 2);
  AddPol(pols, pts, {2, 3, 7, 6}, 9);
  AddPol(pols, pts, {3, 0, 4, 7}, 9);
  e.Reset(true);
  UVMaps maps;
  e.WritePolys(pols, maps, nullptr);
  e.ResetOut();
  e.RenderMesh();
}

std::vector<uint8_t> RenderFontsAndShape() {
  picture::PictureTarget pic(kW, kH);
  DrawGx* draw = pic.draw.get();

  GxElements store;
  Points<double> pts;
  WriteShape(store, pts);
  SfMeshGx mesh;
  mesh.SetTriangles(store.triangles.items, store.triangles.count);
  mesh.SetEdges(store.edges.items, store.edges.count);
  std::unique_ptr<CameraGx> camera(CameraGx::MakeNew());
  camera->SetOrthoLookAt(Vec3<float>(3.4f, -2.0f, 2.6f), Vec3<float>(0.5f, 0.5f, 0.5f), Vec3<float>(0, 0, 1),
                         0.1f, 100, 2.1f, 2.1f);
  SfViewportGx view;
  view.left = 160, view.top = 40, view.right = kW, view.bottom = kH;
  draw->AddToList(&mesh, 1);
  draw->DrawToScreen(view, camera.get());

  std::unique_ptr<FontGx> regular(FontGx::MakeNew()), bold(FontGx::MakeNew());
  EXPECT_TRUE(regular->InitFromMemory(FontGxArial10Data, FontGxArial10Size));
  EXPECT_TRUE(bold->InitFromMemory(FontGxArial12bData, FontGxArial12bSize));
  uint32_t* bitmap = pic.target.GetTextureM()->pixels;
  ec_LRC left;
  left.value = 0;
  ec_DUC top;
  top.value = 0;
  struct Line {
    const FontGx* font;
    int y, width;
    uint32_t colour;
    const char* text;
  };
  const Line lines[] = {
      {regular.get(), 0, kW, 0xffffffff, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {regular.get(), 19, kW, 0xffc0e0ff, "abcdefghijklmnopqrstuvwxyz"},
      {regular.get(), 38, 160, 0xffffe080, "0123456789 \xC3\xA9\xE4\xF6\xFC \xC2\xA9"},
      {bold.get(), 58, 160, 0xffffffff, "ABCDEFGHIJKLM"},
      {bold.get(), 79, 160, 0xff80ff80, "nopqrstuvwxyz"},
      {bold.get(), 100, 160, 0xffff8080, "0123456789 \xC3\xA9?"},
  };
  for (const Line& l : lines)
    EXPECT_TRUE(
        l.font->Draw(bitmap, kW, kH, 2, l.y, l.width, l.y + l.font->lineHeight, l.colour, l.text, left, top));

  return pic.Rgb();
}

}  // namespace

TEST(FontPicture, FontsAndPreviewMatchTheKeptPicture) {
  picture::ExpectKeptPicture(RenderFontsAndShape(), kW, kH, "fonts_preview");
}

}  // namespace font_picture_test
