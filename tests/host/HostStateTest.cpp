/*
 * Checks the sketch colour tables and the functions that look up surfaces, layers and the current
 * texture map, against a host held in memory. Those functions take no host argument: they reach it
 * through the global lookup pointer, so the fixture has to bind that pointer before a test body
 * runs. The tests then add surfaces, switch a function table off or fill the current names, and
 * read the answers back.
 */
#include "host/HostState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "mesh/SketchColor.h"

namespace host_state_test {

namespace {

class HostStateTest : public ::testing::Test {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  void SetUp() override {
    old = globalm;
    globalm = &memhost::Host::Global;
  }
  // The old lookup goes back first. After that a test still fails if the host noted a failure,
  // even where its own checks passed.
  void TearDown() override {
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }
};

TEST(SketchColorTables, RowsAndExactFractions) {
  EXPECT_STREQ(sketchCOLORname[3], "Dark Red");
  EXPECT_STREQ(sketchCOLORname[11], "Orange");
  EXPECT_EQ(sketchCOLORdxf[0], 250);
  EXPECT_EQ(sketchCOLORdxf[7], 163);
  EXPECT_EQ(sketchCOLOR_RGB[3][0], 0.65625);
  EXPECT_EQ(sketchCOLOR_RGB[4][1], 0.390625);
  EXPECT_EQ(sketchCOLOR_RGB[1][2], 0.99609375);
  EXPECT_EQ(sketchCOLOR_RGB[5][0], 197 / 255.0);
  EXPECT_EQ(sketchCOLOR_RGB[11][2], 145 / 255.0);
  // Rows 0 to 4 are fractions of 256 and the later rows of 255: 0.65625 * 256 = 168 is whole, and
  // so is 197 / 255.0 * 255.
  for (int c = 0; c < kSketchColorCount; ++c)
    for (int k = 0; k < 3; ++k) {
      const double scale = c < 5 ? 256 : 255;
      const double v = sketchCOLOR_RGB[c][k] * scale;
      EXPECT_TRUE(v == double(long(v)) || sketchCOLOR_RGB[c][k] == 1.0) << c << " " << k;
    }
}

TEST_F(HostStateTest, ObjectWithoutSurfaces) {
  EXPECT_EQ(get_surfcount(nullptr), 1);
  EXPECT_STREQ(get_surfname(nullptr, 0), "Default");
  EXPECT_EQ(*get_surfindex("Anything"), 0);
}

TEST_F(HostStateTest, SurfaceNamesAndIndices) {
  host.AddSurface("A");
  host.AddSurface("B");
  host.AddSurface("C");
  const int n = get_surfcount(nullptr);
  ASSERT_GE(n, 3);
  EXPECT_STREQ(get_surfname(nullptr, n - 1), "C");
  EXPECT_STREQ(get_surfname(nullptr, -1), "Default");
  EXPECT_STREQ(get_surfname(nullptr, n), "Default");
  EXPECT_STREQ(get_surfname(nullptr, n + 3), "Default");
  EXPECT_EQ(*get_surfindex("C"), n - 1);
  EXPECT_EQ(*get_surfindex(get_surfname(nullptr, 0)), 0);
  // An unknown name answers 0, the same as the first surface, so a 0 alone does not show that the
  // name exists.
  EXPECT_EQ(*get_surfindex("missing"), 0);
  // Names agreeing in their first 1024 characters are one name.
  std::string longA(1024, 'x'), longB = longA + "tail";
  host.AddSurface((longA + "head").c_str());
  EXPECT_EQ(*get_surfindex(longB.c_str()), get_surfcount(nullptr) - 1);
}

TEST_F(HostStateTest, OnlyExistingSketchSurfacesGetTheirColour) {
  memhost::Surface& red = host.AddSurface("Dark Red");
  memhost::Surface& other = host.AddSurface("Mine");
  const int before = get_surfcount(nullptr);
  setSketchSurfacesColor();
  EXPECT_EQ(red.baseColor[0], 0.65625);
  EXPECT_EQ(red.baseColor[1], 0.0);
  EXPECT_EQ(red.baseColor[2], 0.0);
  EXPECT_EQ(other.baseColor[0], 0.78);
  EXPECT_EQ(get_surfcount(nullptr), before);
}

TEST_F(HostStateTest, NothingWithoutSurfaceFunctions) {
  memhost::Surface& red = host.AddSurface("Dark Red");
  // With the function table gone the colour keeps its starting 0.78 and the index lookup falls
  // back to 0.
  host.Disable("Surface Functions 3");
  setSketchSurfacesColor();
  EXPECT_EQ(red.baseColor[0], 0.78);
  EXPECT_EQ(*get_surfindex("Dark Red"), 0);
}

TEST_F(HostStateTest, LayersAndCurrentNames) {
  host.SetLayers(3, {2});
  EXPECT_TRUE(isPrimaryLyrOnlySelcted());
  host.SetLayers(3, {1, 3});
  EXPECT_FALSE(isPrimaryLyrOnlySelcted());
  std::strcpy(host.surfaceBuf, "Current");
  EXPECT_STREQ(get_active_surface_name(), "Current");
  const char* none = get_active_UVmap_name();
  EXPECT_TRUE(none == nullptr || *none == 0);
  host.textureMap = "Texture";
  EXPECT_STREQ(get_active_UVmap_name(), "Texture");
}

}  // namespace

}  // namespace host_state_test
