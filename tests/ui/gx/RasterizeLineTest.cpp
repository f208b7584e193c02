/*
 * Checks SfRasterizeLine against hand-written pixel sets, blend results and a slow reference walk.
 * Buffer wraps the pixel memory and the call, and Changed turns the result into a set of
 * coordinates that can be compared and printed. Small cases fix the rules for truncation, ties and
 * the omitted far end; random lines then check direction and clipping, and the last tests cover
 * endpoints and buffers that allow no ordinary walk.
 */
#include "ui/gx/RasterizeLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace rasterize_line_test {

namespace {

using Pixels = std::set<std::pair<int, int>>;

struct Buffer {
  int width, height;
  std::vector<uint32_t> px;
  Buffer(int w, int h, uint32_t fill = 0) : width(w), height(h), px(size_t(w) * size_t(h), fill) {}
  uint32_t& At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
  void Line(float ax, float ay, float bx, float by, uint32_t colour = 0xffffffff) {
    SfRasterizeLine(px.data(), width, height, Vec4<float>(ax, ay, 0, 1), Vec4<float>(bx, by, 0, 1), colour);
  }
  // Finds written pixels by their difference from the fill, so a line that writes the fill value
  // itself would not show up here.
  Pixels Changed(uint32_t fill = 0) const {
    Pixels s;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (px[size_t(y) * size_t(width) + size_t(x)] != fill) s.insert({x, y});
    return s;
  }
};

// Both ends are included, unlike a drawn line: (2, 5)-(6, 5) is expected as Row(5, 2, 5).
Pixels Row(int y, int x0, int x1) {
  Pixels s;
  for (int x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}

// The stepping as written out plainly: the whole major axis a walked, every pixel tested.
void ReferenceLine(Buffer& buf, float ax, float ay, float bx, float by) {
  int64_t p[2][2] = {{int64_t(ax), int64_t(ay)}, {int64_t(bx), int64_t(by)}};
  // The comparison is strict, so equal lengths make y the major axis.
  const int a = std::llabs(p[1][0] - p[0][0]) > std::llabs(p[1][1] - p[0][1]) ? 0 : 1, b = 1 - a;
  // Walking from the smaller major coordinate makes both directions of a line start at the same
  // end, so they round alike.
  if (p[0][a] > p[1][a]) std::swap(p[0], p[1]);
  const int64_t du = p[1][a] - p[0][a], dv = std::llabs(p[1][b] - p[0][b]), step = p[0][b] < p[1][b] ? 1 : -1;
  // For (0, 0)-(7, 2), du is 7, dv is 2 and err starts at 3. It reaches 5 after x = 0 and 7 after
  // x = 1, so y becomes 1 from x = 2 and err returns to 0; the next step up comes after x = 5,
  // when err is 8.
  int64_t err = du / 2, q[2];
  q[b] = p[0][b];
  // The end is excluded, so a line whose endpoints truncate to the same pixel draws nothing and du
  // = 0 never enters the loop.
  for (q[a] = p[0][a]; q[a] < p[1][a]; ++q[a]) {
    if (q[0] >= 0 && q[0] < buf.width && q[1] >= 0 && q[1] < buf.height) buf.At(int(q[0]), int(q[1])) = 0xffffffff;
    err += dv;
    // One subtraction is enough: err is below du before the addition and dv is at most du, so the
    // sum stays below 2 * du.
    if (err >= du) q[b] += step, err -= du;
  }
}

}  // namespace

TEST(SfRasterizeLine, CoversThePixelsOfTheStepping) {
  struct Case {
    float ax, ay, bx, by;
    Pixels want;
  };
  const Case cases[] = {
      {2, 5, 6, 5, Row(5, 2, 5)},                       // the far end is left out
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},           // a tie goes to y
      {6.9f, 1.2f, 2.1f, 1.8f, Row(1, 2, 5)},           // truncated to (6, 1)-(2, 1)
      {-10, 3, 5, 3, Row(3, 0, 4)},                     // clipped per pixel at the left edge
      {3.2f, 4.7f, 3.9f, 4.1f, {}},                     // one pixel: nothing
      {1, 0, 1, 4, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},   // vertical
      {0, 7, 7, 0, {{7, 0}, {6, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 6}}},  // walked from the smaller y
      {0, 0, 7, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}}},  // error from half the major length
  };
  for (const Case& c : cases) {
    Buffer buf(8, 8);
    buf.Line(c.ax, c.ay, c.bx, c.by);
    EXPECT_EQ(buf.Changed(), c.want) << "(" << c.ax << ", " << c.ay << ")-(" << c.bx << ", " << c.by << ")";
  }
}

TEST(SfRasterizeLine, BlendsEachByteByTheColoursAlpha) {
  struct Case {
    uint32_t dst, colour, want;
  };
  // The partial alphas fit (colour * a + dst * (256 - a)) / 256, rounded down, with the alpha byte
  // blended like the others. For 0x80, a byte 0xff over 0 gives 255 * 128 / 256 = 127 (0x7f), and
  // the alpha byte gives (128 * 128 + 255 * 128) / 256 = 191 (0xbf). At alpha 255 that formula
  // would turn the last byte 0xef into 0xee, so the exact result is a case of its own.
  const Case cases[] = {
      {0xff000000, 0x00ffffff, 0xff000000},  // alpha 0 leaves the pixel
      {0x12345678, 0xffabcdef, 0xffabcdef},  // alpha 255 writes the colour exactly
      {0xff000000, 0x80ffffff, 0xbf7f7f7f},
      {0x00ff00ff, 0x40ff8000, 0x10ff20bf},  // no channel carries into its neighbour
  };
  for (const Case& c : cases) {
    Buffer buf(2, 1, c.dst);
    // The line covers only pixel 0, since its far end is left out; pixel 1 must therefore keep
    // dst.
    buf.Line(0, 0, 1, 0, c.colour);
    EXPECT_EQ(buf.At(0, 0), c.want) << std::hex << c.dst << " " << c.colour;
    EXPECT_EQ(buf.At(1, 0), c.dst);
  }
}

TEST(SfRasterizeLine, ReverseCoversTheSamePixels) {
  // A fixed seed repeats the same lines on each run. The range reaches past the 40 x 30 buffer on
  // all sides, so clipped lines are compared too.
  std::mt19937 rng(58);
  std::uniform_real_distribution<float> coord(-20, 60);
  for (int i = 0; i < 2000; ++i) {
    float ax = coord(rng), ay = coord(rng), bx = coord(rng), by = coord(rng);
    Buffer fwd(40, 30), rev(40, 30);
    fwd.Line(ax, ay, bx, by);
    rev.Line(bx, by, ax, ay);
    ASSERT_EQ(fwd.px, rev.px) << "(" << ax << ", " << ay << ")-(" << bx << ", " << by << ")";
  }
}

// Endpoints far outside the buffer: the clipped stepping must colour what the full walk does.
TEST(SfRasterizeLine, ClippedSteppingMatchesTheFullWalk) {
  std::mt19937 rng(2058);
  const int w = 64, h = 48;
  int hits = 0, segments = 0;
  for (float reach : {10.0f, 1000.0f, 100000.0f}) {
    std::uniform_real_distribution<float> anywhereX(-reach, w + reach), anywhereY(-reach, h + reach);
    std::uniform_real_distribution<float> insideX(0, w), insideY(0, h), angle(0, 6.2831853f), len(0, reach);
    // The reference walks the whole major axis, which can take some 200000 steps at the largest
    // reach, so fewer lines are tried there.
    const int n = reach > 10000 ? 300 : 1500;
    for (int i = 0; i < n; ++i, ++segments) {
      float ax, ay, bx, by;
      if (i % 2 == 0) {
        ax = anywhereX(rng), ay = anywhereY(rng), bx = anywhereX(rng), by = anywhereY(rng);
      } else {  // through a point of the buffer, reaching out both ways
        float cx = insideX(rng), cy = insideY(rng), t = angle(rng), l0 = len(rng), l1 = len(rng);
        // The angle is cut down to a multiple of a quarter turn: t = 2 gives int(1.27) = 1 and so
        // 1.5707964, an almost exactly vertical line.
        if (i % 6 == 1) t = float(int(t * 4 / 6.2831853f)) * 1.5707964f;  // some along the axes
        ax = cx - l0 * std::cos(t), ay = cy - l0 * std::sin(t), bx = cx + l1 * std::cos(t), by = cy + l1 * std::sin(t);
      }
      Buffer got(w, h), want(w, h);
      got.Line(ax, ay, bx, by);
      ReferenceLine(want, ax, ay, bx, by);
      ASSERT_EQ(got.px, want.px) << "(" << ax << ", " << ay << ")-(" << bx << ", " << by << ")";
      if (!want.Changed().empty()) ++hits;
    }
  }
  // Random endpoints at a long reach seldom cross the buffer; the odd rounds, aimed through it,
  // keep the share of hits above a third.
  EXPECT_GT(hits, segments / 3);  // the comparison is not vacuous
}

TEST(SfRasterizeLine, HugeAndNonFiniteEndpointsReturnAtOnce) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float ax, ay, bx, by;
    Pixels want;
  };
  Pixels diagonal, column;
  for (int i = 0; i < 16; ++i) diagonal.insert({i, i});
  for (int y = 0; y < 16; ++y) column.insert({5, y});
  // The wanted pixels are written out because ReferenceLine can't supply them: 1e30 does not fit
  // int64_t, and 1e9 would take far too many steps. No time is measured, so a full walk would show
  // only as a very slow test.
  const Case cases[] = {
      {-1e9f, 5, 1e9f, 5, Row(5, 0, 23)},
      {5, -1e30f, 5, 1e30f, column},
      {-1e30f, -1e30f, 1e30f, 1e30f, diagonal},
      {1e9f, 1e9f, 2e9f, -1e9f, {}},  // wholly beside the buffer
      {inf, 3, 0, 3, {}},
      {0, 3, -inf, 3, {}},
      {nan, 3, 5, 3, {}},
      {0, 0, 5, nan, {}},
  };
  for (const Case& c : cases) {
    Buffer buf(24, 16);
    buf.Line(c.ax, c.ay, c.bx, c.by);
    EXPECT_EQ(buf.Changed(), c.want) << "(" << c.ax << ", " << c.ay << ")-(" << c.bx << ", " << c.by << ")";
  }
}

TEST(SfRasterizeLine, EmptyBufferDrawsNothing) {
  uint32_t px = 7;
  SfRasterizeLine(nullptr, 4, 4, Vec4<float>(0, 0, 0, 1), Vec4<float>(3, 0, 0, 1), 0xffffffff);
  // A zero width must stop the drawing even though the pointer is valid, so the one pixel keeps
  // its 7.
  SfRasterizeLine(&px, 0, 1, Vec4<float>(0, 0, 0, 1), Vec4<float>(3, 0, 0, 1), 0xffffffff);
  EXPECT_EQ(px, 7u);
}

}  // namespace rasterize_line_test
