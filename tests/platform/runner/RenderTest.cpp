// Pictures of the stand-in's scene, read back pixel by pixel. The top view at 0.01 units a pixel
// puts the world origin at the centre (400, 300) of the 800 x 600 picture, x along +X, y along -Z.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Render.h"
#include "memhost/Host.h"
#include "memhost/PolygonTypes.h"

namespace render_test {

namespace {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[size_t(y) * width + x]; }
  static int Lum(uint32_t p) { return int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)); }
  // White or the faint grid: light and grey.
  bool Background(int x, int y) const {
    uint32_t p = At(x, y);
    int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    return r >= 220 && g >= 220 && b >= 220;
  }
};

class Render : public ::testing::Test {
 protected:
  void SetUp() override { host.SetLayers(1, {1}); }

  st_GCorePolygon* Poly(uint32_t type, const std::vector<std::vector<double>>& pts, const char* surface = nullptr) {
    std::vector<st_GCoreVertex*> ids;
    for (auto& p : pts) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    return host.AddPolygon(type, ids, surface);
  }
  // The picture as written, or none when it cannot be read back as PNG.
  Pixels Draw(const memhost::PictureRequest& r = {}) {
    const std::string err = memhost::WritePicture(host, r, path);
    EXPECT_EQ(err, "");
    Pixels px;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(s);
      px.width = cairo_image_surface_get_width(s), px.height = cairo_image_surface_get_height(s);
      const int stride = cairo_image_surface_get_stride(s);
      const unsigned char* data = cairo_image_surface_get_data(s);
      for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
          px.rgb.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(s);
    return px;
  }
  std::string Bytes() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  memhost::Host host;
  std::string path = host.home + "/picture.png";
};

TEST_F(Render, UnitSquareInTheTopViewCoversItsPixels) {
  Poly(HS_FACE, {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}});
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  ASSERT_EQ(px.height, 600);
  for (int y = 290; y < 410; ++y)
    for (int x = 390; x < 510; ++x) {
      const bool inside = x >= 401 && x <= 498 && y >= 301 && y <= 398;
      const bool outside = x < 399 || x > 501 || y < 299 || y > 401;
      if (inside) {
        EXPECT_FALSE(px.Background(x, y)) << x << "," << y;
      } else if (outside) {
        EXPECT_TRUE(px.Background(x, y)) << x << "," << y;
      }
    }
  // Flat shading: one colour inside, darker along the edges.
  EXPECT_EQ(px.At(420, 320), px.At(480, 380));
  EXPECT_LT(Pixels::Lum(px.At(400, 350)), Pixels::Lum(px.At(450, 350)));
}

TEST_F(Render, FaceTurnedAwayFromTheLightIsDarker) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> lit, away;
  };
  const Case cases[] = {
      {"normal up versus down (winding reversed)",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}},
       {{2, 0, 0}, {2, 0, -1}, {3, 0, -1}, {3, 0, 0}}},
      // The light comes from the upper left: a face tilted toward -X catches more of it.
      {"tilted toward the left versus the right",
       {{0, 0, 0}, {1, 0.5, 0}, {1, 0.5, -1}, {0, 0, -1}},
       {{2, 0.5, 0}, {3, 0, 0}, {3, 0, -1}, {2, 0.5, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.NewObject();
    host.SetLayers(1, {1});
    Poly(HS_FACE, c.lit);
    Poly(HS_FACE, c.away);
    const Pixels px = Draw();
    ASSERT_EQ(px.width, 800);
    EXPECT_GT(Pixels::Lum(px.At(450, 350)), Pixels::Lum(px.At(650, 350)));
    EXPECT_FALSE(px.Background(650, 350));
  }
}

TEST_F(Render, NearFaceHidesFarFaceWhereTheyOverlap) {
  host.AddSurface("Near", 0, 0, 1);
  host.AddSurface("Far", 1, 0, 0);
  // The near one is made first, so that creation order alone would draw it underneath.
  Poly(HS_FACE, {{0, 1, 0}, {1, 1, 0}, {1, 1, -1}, {0, 1, -1}}, "Near");
  Poly(HS_FACE, {{0.5, 0, 0}, {1.5, 0, 0}, {1.5, 0, -1}, {0.5, 0, -1}}, "Far");
  for (bool perspective : {false, true}) {
    memhost::PictureRequest r;
    if (perspective) {
      const double eye[3] = {0.75, 10, -0.5}, target[3] = {0.75, 0, -0.5};
      r.view = memhost::View::Perspective(eye, target, 1000);
    }
    const Pixels px = Draw(r);
    ASSERT_EQ(px.width, 800);
    // Screen x of world X 0.75 (both faces) and 1.25 (the far face only) on the row of Z -0.5.
    auto at = [&](double x) {
      const double w[3] = {x, perspective ? 1.0 : 0.0, -0.5};
      memhost::ScreenPos s = r.view.ToScreen(w);
      return px.At(int(400 + s.x), int(300 + s.y));
    };
    const uint32_t overlap = at(0.75), farOnly = at(1.25 + (perspective ? 0.1 : 0));
    EXPECT_GT(overlap & 255, overlap >> 16 & 255) << std::hex << overlap << " perspective " << perspective;
    EXPECT_GT(farOnly >> 16 & 255, farOnly & 255) << std::hex << farOnly << " perspective " << perspective;
  }
}

TEST_F(Render, LinesAreDrawnWithoutFill) {
  struct Case {
    const char* what;
    uint32_t type;
    std::vector<std::vector<double>> pts;
  };
  const Case cases[] = {
      {"two-point face", HS_FACE, {{0, 0, 0}, {1, 0, 0}}},
      {"open curve", HS_CURV, {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.NewObject();
    host.SetLayers(1, {1});
    Poly(c.type, c.pts);
    const Pixels px = Draw();
    ASSERT_EQ(px.width, 800);
    for (int x = 405; x <= 495; x += 10) EXPECT_LT(Pixels::Lum(px.At(x, 300)), 3 * 120) << x;
    EXPECT_TRUE(px.Background(470, 330));  // inside the open curve's corner
    EXPECT_TRUE(px.Background(450, 305));
  }
}

TEST_F(Render, OnePointPolygonIsASmallDot) {
  Poly(HS_FACE, {{1, 0, -1}});
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  EXPECT_FALSE(px.Background(500, 400));
  EXPECT_TRUE(px.Background(506, 400));
}

// A polygon type whose handler draws one line from the origin to (1, 0, 0), wherever its points are.
void DrawUnitLine(void*, st_GCorePolygon*, st_LWPtypeWireDrawAccess* draw, st_LWPolygonTypeAccess*) {
  const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  draw->moveTo(draw->data, a, 0);
  draw->lineTo(draw->data, b, 0, 0);
}

TEST_F(Render, TypedPolygonIsDrawnFromItsDisplayCalls) {
  static st_LWPolygonHandler handler{};
  handler.type = HS_ID('T', 'E', 'S', 'T');
  handler.display = DrawUnitLine;
  memhost::PolygonTypes::Entry e;
  e.type = handler.type;
  e.handler = &handler;
  host.ptypes->entries.push_back(e);
  Poly(handler.type, {{0, 0, -2}, {1, 0, -2}, {1, 0, -3}});
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  for (int x = 405; x <= 495; x += 10) EXPECT_LT(Pixels::Lum(px.At(x, 300)), 3 * 120) << x;
  EXPECT_TRUE(px.Background(450, 310));
  EXPECT_TRUE(px.Background(450, 500));  // its own points are not drawn
}

TEST_F(Render, SelectedPolygonTakesTheSelectionColour) {
  host.SelectPolygon(Poly(HS_FACE, {{0, 0, 0}, {1, 0, 0}}), true);
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  const uint32_t p = px.At(450, 300);
  EXPECT_GT(p >> 16 & 255, 200u) << std::hex << p;  // yellow: red and green high, blue low
  EXPECT_LT(p & 255, 80u) << std::hex << p;
}

TEST_F(Render, EmptySceneIsBackgroundOnly) {
  const double eye[3] = {0, 0, 10}, target[3] = {0, 0, 0};
  memhost::PictureRequest r;
  r.view = memhost::View::Perspective(eye, target, 800);
  r.width = 64, r.height = 48;
  const Pixels px = Draw(r);
  ASSERT_EQ(px.width, 64);
  ASSERT_EQ(px.height, 48);
  for (uint32_t p : px.rgb) ASSERT_EQ(p, 0xFFFFFFu);
}

TEST_F(Render, FitFramesTheSceneAndRepeatsItsBytes) {
  Poly(HS_FACE, {{10, 0, 10}, {14, 0, 10}, {14, 3, 10}, {10, 3, 10}});
  memhost::PictureRequest r;
  r.fit = true;
  const Pixels px = Draw(r);
  ASSERT_EQ(px.width, 800);
  int shaded = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      if (px.Background(x, y)) continue;
      ++shaded;
      EXPECT_TRUE(x > 40 && x < 760 && y > 40 && y < 560) << x << "," << y;
    }
  EXPECT_GT(shaded, 20000);
  const std::string first = Bytes();
  Draw(r);
  EXPECT_EQ(Bytes(), first);
}

TEST_F(Render, UnwritablePathIsReportedAndWritesNothing) {
  const std::string bad = host.home + "/missing/picture.png";
  const std::string err = memhost::WritePicture(host, {}, bad);
  EXPECT_NE(err.find("cannot write " + bad), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(host.home + "/missing"));
}

}  // namespace

}  // namespace render_test
