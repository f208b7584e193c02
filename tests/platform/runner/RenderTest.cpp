// Pictures of the stand-in's scene, read back pixel by pixel. The top view at 0.01 units a pixel
// puts the world origin at the centre (400, 300) of the 800 x 600 picture, x along +X, y along -Z.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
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
  // A polygon type the host knows without a module: its handler record only.
  void Register(st_LWPolygonHandler& handler) {
    memhost::PolygonTypes::Entry e;
    e.type = handler.type;
    e.handler = &handler;
    host.ptypes->entries.push_back(e);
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

// A face seen from its back is pale and hatched: never a dark slab that hides its edges.
TEST_F(Render, FaceSeenFromBehindIsPaleAndHatched) {
  Poly(HS_FACE, {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}});
  Poly(HS_FACE, {{2, 0, 0}, {2, 0, -1}, {3, 0, -1}, {3, 0, 0}});  // winding reversed: normal down
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  std::set<uint32_t> front, back;
  for (int y = 310; y < 390; ++y)
    for (int x = 10; x < 80; ++x) front.insert(px.At(410 + x, y)), back.insert(px.At(610 + x, y));
  EXPECT_EQ(front.size(), 1u);
  EXPECT_GE(back.size(), 2u);  // the hatching
  EXPECT_GT(Pixels::Lum(*back.rbegin()), Pixels::Lum(*front.begin()));
  EXPECT_FALSE(px.Background(650, 350));
}

// A small face in front of a large tilted one whose centre is nearer than the small face's: an
// order by centres draws the large face over it; the depth of each pixel shows it, in every view.
TEST_F(Render, SmallFaceInFrontOfALargerOneIsSeenInEveryView) {
  struct Case {
    const char* what;
    int axis;  // -1: perspective
    bool fit;
    memhost::Framing::Kind framing;
    double offset;  // the scene moved along (1, 0, 1)
  };
  const Case cases[] = {
      {"top", 1, false, memhost::Framing::kNone, 0},
      {"front", 2, false, memhost::Framing::kNone, 0},
      {"side", 0, false, memhost::Framing::kNone, 0},
      {"top framed around the scene", 1, false, memhost::Framing::kFit, 20},
      {"perspective", -1, false, memhost::Framing::kNone, 0},
      {"perspective framed from the upper front right", -1, true, memhost::Framing::kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.NewObject();
    host.SetLayers(1, {1});
    host.AddSurface("Small", 0, 0, 1);
    host.AddSurface("Large", 1, 0, 0);
    memhost::PictureRequest r;
    r.fit = c.fit;
    r.framing.kind = c.framing;
    if (c.axis >= 0) {
      r.view = memhost::View::Axis(c.axis, 0.01);
    } else {
      // The fit looks from the upper front right; the plain perspective from elsewhere.
      const double eye[3] = {c.fit ? -6.0 : 3.0, c.fit ? 5.0 : 4.0, c.fit ? 6.2 : 8.0}, target[3] = {0, 0, 0};
      r.view = memhost::View::Perspective(eye, target, 800);
    }
    const memhost::View& v = r.view;
    // Corners given across, up and toward the viewer.
    auto at = [&](double a, double b, double t) {
      std::vector<double> p(3);
      for (int k = 0; k < 3; ++k) p[size_t(k)] = a * v.I[k] + b * v.J[k] + t * v.K[k] + (k == 1 ? 0 : c.offset);
      return p;
    };
    // The large face leans toward the viewer on its right; the small one floats over its left.
    Poly(HS_FACE, {at(-1.8, -0.3, -0.6), at(-1.2, -0.3, -0.6), at(-1.2, 0.3, -0.6), at(-1.8, 0.3, -0.6)}, "Small");
    Poly(HS_FACE, {at(-2, -1.5, -1), at(2, -1.5, 1), at(2, 1.5, 1), at(-2, 1.5, -1)}, "Large");
    const Pixels px = Draw(r);
    ASSERT_EQ(px.width, 800);
    int blue = 0, red = 0;
    for (uint32_t p : px.rgb) {
      const int R = p >> 16 & 255, G = p >> 8 & 255, B = p & 255;
      blue += B > R + 60 && B > G + 60;
      red += R > B + 60 && R > G + 60;
    }
    EXPECT_GT(blue, 800);
    EXPECT_GT(red, blue);
  }
}

// Lines are hidden where a face stands in front of them, as faces are.
TEST_F(Render, LineBehindAFaceIsHiddenThere) {
  Poly(HS_FACE, {{0, 1, 0}, {1, 1, 0}, {1, 1, -1}, {0, 1, -1}});
  Poly(HS_FACE, {{-1, 0, -0.5}, {2, 0, -0.5}});
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  EXPECT_FALSE(px.Background(350, 350));  // the line beside the face
  EXPECT_EQ(px.At(450, 350), px.At(450, 320));  // over it: the face's own colour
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

// A floor reaching past the eye at (0, 1.5, 10) that looks level along -z: the part before the
// eye is drawn, down to the picture's bottom row; the sky above the horizon stays empty.
TEST_F(Render, FaceReachingBehindThePerspectiveEyeIsDrawnBeforeIt) {
  Poly(HS_FACE, {{-5, 0, 20}, {5, 0, 20}, {5, 0, -20}, {-5, 0, -20}});
  memhost::PictureRequest r;
  const double eye[3] = {0, 1.5, 10}, target[3] = {0, 1.5, 0};
  r.view = memhost::View::Perspective(eye, target, 800);
  const Pixels px = Draw(r);
  ASSERT_EQ(px.width, 800);
  EXPECT_FALSE(px.Background(400, 420)) << "the origin, 120 pixels below the centre";
  EXPECT_FALSE(px.Background(400, 599));
  EXPECT_TRUE(px.Background(400, 250));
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

// Each curve its own colour, a dot at its start and a ring at its end: two lines meeting read
// as two, not as one line of three points.
TEST_F(Render, CurvesTakeDistinctColoursAndMarkTheirEnds) {
  Poly(HS_FACE, {{0, 0, 0}, {1, 0, 0}});
  Poly(HS_CURV, {{1, 0, 0}, {2, 0, 0}});
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  EXPECT_NE(px.At(450, 300), px.At(550, 300));
  EXPECT_FALSE(px.Background(450, 300));
  EXPECT_FALSE(px.Background(550, 300));
  for (int x : {400, 500, 600}) EXPECT_FALSE(px.Background(x, 303)) << x;  // the ends' marks
  EXPECT_TRUE(px.Background(450, 303));
}

// A dimension shows its measure as text over its line: "3 m" beside a line three units long.
TEST_F(Render, DimensionShowsItsValueAsText) {
  Poly(HS_WDIM, {{0, 0, 0}, {3, 0, 0}}, "Dimension");
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  int ink = 0;
  for (int y = 288; y < 312; ++y)
    for (int x = 520; x < 580; ++x) ink += (y < 298 || y > 302) && Pixels::Lum(px.At(x, y)) < 3 * 160;
  EXPECT_GT(ink, 20);
  EXPECT_TRUE(px.Background(350, 294));  // no text beside the dimension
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
  Register(handler);
  Poly(handler.type, {{0, 0, -2}, {1, 0, -2}, {1, 0, -3}});
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  for (int x = 405; x <= 495; x += 10) EXPECT_LT(Pixels::Lum(px.At(x, 300)), 3 * 120) << x;
  EXPECT_TRUE(px.Background(450, 310));
  EXPECT_TRUE(px.Background(450, 500));  // its own points are not drawn
}

// A polygon type whose handler hands the host one unit quad as its mesh and draws nothing.
int UnitQuadMesh(void*, st_GCorePolygon*, st_LWGPolMeshInfo* m, st_LWPolygonTypeAccess*) {
  static const int32_t polys[4] = {0, 1, 2, 3};
  static const float points[12] = {0, 0, 0, 1, 0, 0, 1, 0, -1, 0, 0, -1};
  m->vertsPerPoly = 4, m->numPnts = 4, m->numPols = 1, m->polys = polys, m->points = points;
  return 0;
}

TEST_F(Render, TypedSurfaceIsShadedFromTheMeshItsHandlerMakes) {
  static st_LWPolygonHandler handler{};
  handler.type = HS_ID('M', 'E', 'S', 'H');
  handler.genMesh = UnitQuadMesh;
  Register(handler);
  Poly(handler.type, {{3, 0, -2}, {3, 0, -3}});
  const Pixels px = Draw();
  ASSERT_EQ(px.width, 800);
  EXPECT_FALSE(px.Background(450, 350));
  EXPECT_TRUE(px.Background(700, 500));  // its own points are not drawn
}

// An axis view framed around the scene, or around a centre with a size across the shorter side.
TEST_F(Render, AxisViewFramesTheSceneOrABox) {
  Poly(HS_FACE, {{10, 0, -10}, {14, 0, -10}, {14, 0, -13}, {10, 0, -13}});
  Poly(HS_FACE, {{4.5, 0, -4.5}, {5.5, 0, -4.5}, {5.5, 0, -5.5}, {4.5, 0, -5.5}});
  memhost::PictureRequest r;
  r.framing.kind = memhost::Framing::kFit;
  Pixels px = Draw(r);
  ASSERT_EQ(px.width, 800);
  int shaded = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x)
      if (!px.Background(x, y)) {
        ++shaded;
        EXPECT_TRUE(x >= 38 && x <= 762 && y >= 28 && y <= 572) << x << "," << y;
      }
  EXPECT_GT(shaded, 40000);
  // Two units across 600 pixels about the small square's centre: it spans 300 of them.
  r.framing = {memhost::Framing::kBox, {5, 0, -5}, 2};
  px = Draw(r);
  ASSERT_EQ(px.width, 800);
  for (int d : {0, 140, -140}) EXPECT_FALSE(px.Background(400 + d, 300)) << d;
  for (int d : {160, -160}) EXPECT_TRUE(px.Background(400 + d, 300)) << d;
  EXPECT_TRUE(px.Background(400, 300 - 160));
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
