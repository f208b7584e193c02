/*
 * Checks colour arithmetic from the bottom up: sums and blends of packed colours, conversion to
 * and from float channels, gradients of timed stops, and fades kept as such stops. A fade is read
 * by setting its total time and asking for the colour, so no clock is involved. Expected values
 * follow from channels being cut, not rounded, to whole bytes.
 */
#include "ui/UiUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui_utils_test {

TEST(UiUtils, AddsAndBlendsPackedColours) {
  struct Add {
    uint32_t a, b, sum;
  };
  // Each byte is summed by itself and stops at 0xff: 0x80 + 0x80 is 0x100 and becomes 0xff, with
  // no carry into the next channel.
  for (Add c : {Add{0xff031622, 0xff031622, 0xff062c44}, Add{0x77222222, 0x00223344, 0x77445566},
                Add{0x80ff0180, 0x8001ff80, 0xffffffff}, Add{0, 0, 0}})
    EXPECT_EQ(UiUtils::ClrAdd(c.a, c.b), c.sum) << std::hex << c.a << " + " << c.b;
  Vec2<unsigned int> pair;
  UiUtils::ClrAdd(pair, Vec2<unsigned int>(0xff031622, 0x77222222),
                  Vec2<unsigned int>(0xff031622, 0x00223344));
  EXPECT_EQ(pair.x, 0xff062c44u);
  EXPECT_EQ(pair.y, 0x77445566u);

  struct Lerp {
    uint32_t a, b;
    float t;
    uint32_t want;
  };
  // Half of 0xff is 127.5 and is cut to 0x7f; blending two equal colours must give that colour
  // back.
  for (Lerp c : {Lerp{0xff000000, 0xff0000ff, 0.5f, 0xff00007f}, Lerp{0x00ff0000, 0xff00ff00, 1, 0xff00ff00},
                 Lerp{0x10203040, 0x10203040, 0.3f, 0x10203040}, Lerp{0xff000000, 0xffffffff, 0, 0xff000000}})
    EXPECT_EQ(UiUtils::ClrLerp(c.a, c.b, c.t), c.want) << std::hex << c.a << " " << c.b << " " << c.t;
}

TEST(UiUtils, PacksColoursByTruncation) {
  EXPECT_EQ(UiUtils::PackColor(ColorVec<float>(1, 0.5f, 0, 1)), 0xffff7f00u);
  EXPECT_EQ(UiUtils::PackColor(ColorVec<float>(0.999f, 0, 0, 0.2f)), 0x33fe0000u);
  // Out-of-range and NaN channels stay within their byte.
  EXPECT_EQ(UiUtils::PackColor(ColorVec<float>(2, -1, __builtin_nanf(""), 1)), 0xffff0000u);
  for (uint32_t c : {0x00000000u, 0xff031622u, 0x7f80fe01u, 0xffffffffu})
    EXPECT_EQ(UiUtils::PackColor(UiUtils::UnpackColor(c)), c) << std::hex << c;
}

TEST(Grad, AddsAfterEqualTimesAndFindsTheSpanByBinarySearch) {
  Grad<float, ColorVec<float>> g;
  EXPECT_EQ(g.FindSpan(0), -1);
  EXPECT_EQ(g.Calculate(1), ColorVec<float>());
  const ColorVec<float> a(0, 0, 0, 1), b(1, 1, 1, 1), c(0.5f, 0, 0, 0);
  g.Add(2, b, e_InterpolationHold, 1);
  g.Add(0, a, e_InterpolationLinear, 1);
  g.Add(2, c, e_InterpolationHold, 1);  // after the stop of equal time
  g.Add(1, a, e_InterpolationLinear, 1);
  ASSERT_EQ(g.count, 4);
  const float times[4] = {0, 1, 2, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.items[i].time, times[i]);
  EXPECT_EQ(g.items[3].value, c);
  EXPECT_EQ(g.capacity, 4);  // grown by the step of 1 each time
  struct Span {
    float t;
    int span;
  };
  // At a time shared by two stops the later one wins, so 2 gives span 3 and not span 2; a time
  // before the first stop gives span 0.
  for (Span s : {Span{-5, 0}, Span{0, 0}, Span{0.5f, 0}, Span{1, 1}, Span{1.9f, 1}, Span{2, 3}, Span{7, 3}})
    EXPECT_EQ(g.FindSpan(s.t), s.span) << s.t;
  // Before the first stop its value; linear spans blend; at or after the last stop its value.
  EXPECT_EQ(g.Calculate(-1), a);
  // Halfway from the stop at 1 to the first of the two stops at 2, which holds b and not c.
  EXPECT_EQ(g.Calculate(1.5f), ColorVec<float>(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(g.Calculate(2), c);
  EXPECT_EQ(g.Calculate(9), c);
}

TEST(UiColorInterp, FadesOverTheFadeTime) {
  UiColorInterp f;
  EXPECT_EQ(f.count, 1);
  EXPECT_EQ(f.GetColor(), 0u);
  f.SetCurrent(0xff000000);
  f.SetLinear(0xffffffff);
  struct At {
    float total;
    uint32_t colour;
  };
  for (At a : {At{0, 0xff000000}, At{0.25f, 0xff7f7f7f}, At{0.5f, 0xffffffff}, At{3, 0xffffffff}}) {
    f.total = a.total;
    EXPECT_EQ(f.GetColor(), a.colour) << a.total;
  }
  EXPECT_EQ(f.EndTime(), 0.5f);
  // The same target again keeps the running fade.
  f.total = 0.25f;
  // A restart here would stretch the fade each time the same target is set again.
  f.SetLinear(0xffffffff);
  EXPECT_EQ(f.total, 0.25f);
  EXPECT_EQ(f.GetColor(), 0xff7f7f7fu);
  // A new target starts from the colour showing now.
  f.SetLinear(0xff000000);
  EXPECT_EQ(f.total, 0);
  EXPECT_EQ(f.GetColor(), 0xff7f7f7fu);
}

TEST(UiColorInterp, StepLinearHoldsAFifthForHalfTheFade) {
  UiColorInterp f;
  f.SetCurrent(0xff000000);
  f.SetStepLinear(0xffffffff);
  ASSERT_EQ(f.count, 3);
  EXPECT_EQ(f.capacity, 3);
  std::vector<uint32_t> seen;
  for (float t : {0.0f, 0.1f, 0.2f, 0.2499f}) {
    f.total = t;
    seen.push_back(f.GetColor());
  }
  // The held colour is a fifth of the way: 0.2 * 255 = 51 = 0x33. From 0.25 to 0.5 it rises to
  // 0xff, so 0.375 gives (51 + 255) / 2 = 153 = 0x99.
  for (uint32_t c : seen) EXPECT_EQ(c, 0xff333333u);
  f.total = 0.375f;
  EXPECT_EQ(f.GetColor(), 0xff999999u);
  f.total = 0.5f;
  EXPECT_EQ(f.GetColor(), 0xffffffffu);
  f.SetStepLinear(0xffffffff);
  EXPECT_EQ(f.total, 0.5f);
}

}  // namespace ui_utils_test
