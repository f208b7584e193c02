/*
 * Checks the curve shapes Shape1D and Shape2D from their text files through to what they draw.
 * Most cases build a file's text, load it from memory through AnyShape and read back curves,
 * weights and flags; the parameterised ones run once for each kind. The drawing cases use
 * recorders in place of real output, so scales, anchors and line counts can be compared as
 * numbers. Loads into the same object depend on their order, since a failed load or a version 1
 * file can leave earlier state in place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/LibDesc.h"
#include "geometry/curves/NurbsSegment.h"
#include "support/RecordingViewport.h"
#include "host/LwElements.h"
#include "tools/library/BThumbDraw.h"
#include "tools/library/Shape1D2D.h"
#include "tools/library/Shape3D.h"
#include "ui/gx/GxElements.h"

namespace shape1_d2_d_test {

namespace {

// Draws into lists: every line with its colour, every text with its anchor.
struct RecordingThumb : BThumbDraw {
  struct Line {
    Vec3<double> a, b;
    int colour;
  };
  std::vector<Line> lines;
  std::vector<std::pair<std::string, Vec3<double>>> texts;
  // The end points arrive as references the caller may reuse, so they are stored by value.
  void DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int colour) override { lines.push_back({a, b, colour}); }
  void DRAW_TEXT(char* text, Vec3<double>& p, int colour) override {
    // Letters come in colour 10 whatever the colour of the curves.
    EXPECT_EQ(colour, 10);
    texts.emplace_back(text, p);
  }
};

// A shape of either kind behind one face, for the tables.
struct AnyShape {
  // Declared before the shapes, which are constructed with it, so that it is destroyed after them.
  LwElements el;
  // The constructor fills exactly one of the two pointers, and the accessors test this one to tell
  // the kind.
  std::unique_ptr<Shape1D> one;
  std::unique_ptr<Shape2D> two;
  explicit AnyShape(bool twoD) {
    if (twoD)
      two = std::make_unique<Shape2D>(el, e_LibType(1));
    else
      one = std::make_unique<Shape1D>(el, e_LibType(0));
  }
  Shape& S() { return one ? static_cast<Shape&>(*one) : *two; }
  Curs& C() { return one ? one->curs : two->curs; }
  int Type() const { return one ? one->shapeType : two->shapeType; }
  bool Load(const std::string& text) {
    // Mode "r" does not write to the buffer, which is why the const can be cast away. LoadStream
    // leaves closing the stream to its caller.
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    const bool ok = one ? one->LoadStream(f) : two->LoadStream(f);
    fclose(f);
    return ok;
  }
};

std::string Header(bool twoD, int version) {
  return std::string("shape library ") + (twoD ? "2D" : "1D") + " version " + std::to_string(version) + "\n";
}

// A version 2 body of one curve (colour 5) with the given segments of point lines.
std::string V2(bool twoD, int type, const std::vector<std::vector<std::string>>& segs, const char* size = "2 0.5 0") {
  // A 2D body has a line with the number of curves, here 1, between size and colour. A 1D body has
  // no such line, as it holds a single curve.
  std::string s = Header(twoD, 2) + std::to_string(type) + "\n" + size + "\n" + (twoD ? "1\n" : "") + "5\n" +
                  std::to_string(segs.size()) + "\n";
  for (const auto& seg : segs) {
    s += std::to_string(seg.size()) + "\n";
    for (const auto& line : seg) s += line + "\n";
  }
  return s;
}

std::string TempDir() {
  char tmpl[] = "/tmp/kelbo_s12_XXXXXX";
  // An ASSERT returns without a value, so it cannot be used in a function that returns a string.
  EXPECT_NE(mkdtemp(tmpl), nullptr);
  return tmpl;
}

bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

// The parameter is true for 2D and false for 1D.
class ShapeFiles : public ::testing::TestWithParam<bool> {};

TEST_P(ShapeFiles, RoundTripKeepsTypeSizeColourSegmentsPointsAndWeights) {
  const bool twoD = GetParam();
  AnyShape a(twoD);
  ASSERT_TRUE(a.Load(V2(twoD, 1,
                        {{"0 0 0 1", "0.25 0.125 0 1"},
                         {"0.25 0.125 0 1", "0.5 1 0 0.5", "0.75 0.333333 0 2", "1 0.5 0 1"}})));
  EXPECT_TRUE(a.S().loaded);
  EXPECT_EQ(a.S().state, 1);
  const std::string dir = TempDir(), path = dir + (twoD ? "/s.s2d" : "/s.s1d");
  ASSERT_TRUE(a.S().SaveFile(path.c_str()));
  AnyShape b(twoD);
  ASSERT_TRUE(b.S().LoadFile("", nullptr, nullptr) == false);  // no root: nothing to open
  FILE* f = fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(twoD ? b.two->LoadStream(f) : b.one->LoadStream(f));
  fclose(f);
  EXPECT_EQ(b.Type(), 1);
  EXPECT_EQ(b.S().dimension.x, 2);
  EXPECT_EQ(b.S().dimension.y, 0.5);
  ASSERT_EQ(b.C().curves.count, 1);
  const Cur& ca = a.C().C(0);
  const Cur& cb = b.C().C(0);
  EXPECT_EQ(cb.sketchColor, 5);
  // The file has no line for this: a 2D curve loads as closed, a 1D curve as open.
  EXPECT_EQ(cb.closed, twoD);
  ASSERT_EQ(cb.segs.count, 2);
  for (int j = 0; j < 2; ++j) {
    // Equal counts are asserted first, because the loop indexes both segments with the same k.
    ASSERT_EQ(cb.segs.items[j]->Count(), ca.segs.items[j]->Count());
    for (int k = 0; k < cb.segs.items[j]->Count(); ++k) {
      const Vec3<double> pa = a.C().points->Pos(ca.segs.items[j]->Pnt(k));
      const Vec3<double> pb = b.C().points->Pos(cb.segs.items[j]->Pnt(k));
      EXPECT_NEAR(pa.x, pb.x, 1e-6);
      EXPECT_NEAR(pa.y, pb.y, 1e-6);
      EXPECT_NEAR(ca.segs.items[j]->Weight(k), cb.segs.items[j]->Weight(k), 1e-6);
    }
  }
  // 0.5 and 2 are exact both in binary and in six decimals, so plain equality holds here.
  EXPECT_EQ(cb.segs.items[1]->Weight(1), 0.5);
  EXPECT_EQ(cb.segs.items[1]->Weight(2), 2);
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST_P(ShapeFiles, WeightSitsFirstInVersion1AndLastInVersion2) {
  const bool twoD = GetParam();
  // In version 1 the line "0.5 1.0 2.0 3.0" is weight 0.5 at the point (1, 2, 3). The same line in
  // version 2 is the point (0.5, 1, 2) with weight 3.
  const std::string v1 = Header(twoD, 1) + "origin dim 3 4\nsketch color 7\nsegcount 1\nsegpntcount 2\n"
                         "0 4 4 4\n0.5 1.0 2.0 3.0\n";
  AnyShape a(twoD);
  if (twoD) a.two->shapeType = 1;
  ASSERT_TRUE(a.Load(v1));
  // The last point: a 2D curve's closing lock makes the first point share it.
  auto expectLast = [](AnyShape& s, Vec3<double> p, double w) {
    const BaseSegment<double>& seg = *s.C().C(0).segs.items[0];
    EXPECT_EQ(s.C().points->Pos(seg.Pnt(1)), p);
    EXPECT_EQ(seg.Weight(1), w);
  };
  // This refers into a's curves and is used again further down, so a must not be loaded again in
  // between.
  const BaseSegment<double>& s1 = *a.C().C(0).segs.items[0];
  expectLast(a, Vec3<double>(1, 2, 3), 0.5);
  EXPECT_EQ(a.S().dimension.x, 3);
  EXPECT_EQ(a.C().C(0).sketchColor, 7);
  // A version 1 load makes a 1D shape "Aligned" and leaves a 2D shape's type.
  EXPECT_EQ(a.Type(), twoD ? 1 : 0);

  AnyShape b(twoD);
  ASSERT_TRUE(b.Load(V2(twoD, 0, {{"4 4 4 0", "0.5 1.0 2.0 3.0"}})));
  const BaseSegment<double>& s2 = *b.C().C(0).segs.items[0];
  expectLast(b, Vec3<double>(0.5, 1, 2), 3);
  if (!twoD) {
    EXPECT_EQ(s1.Weight(0), 1);  // weight 0 reads 1
    EXPECT_EQ(s2.Weight(0), 1);
  }
  // So does a weight too small for six decimals: a save would write it as 0.
  AnyShape c(false);
  // 0.0000001 and the negative weight read as 1, while 0.000001, the smallest step of six
  // decimals, is kept.
  ASSERT_TRUE(c.Load(V2(false, 0, {{"0 0 0 0.0000001", "1 1 0 -2", "2 2 0 0.000001"}})));
  EXPECT_EQ(c.C().C(0).segs.items[0]->Weight(0), 1);
  EXPECT_EQ(c.C().C(0).segs.items[0]->Weight(1), 1);
  EXPECT_EQ(c.C().C(0).segs.items[0]->Weight(2), 0.000001);
}

TEST_P(ShapeFiles, PointCountsGiveDegreesUpToThree) {
  const bool twoD = GetParam();
  // The degree is the point count less one, capped at 3: 3 points give 2, and 7 points give 3
  // instead of 6.
  for (auto [n, degree] : std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {4, 3}, {7, 3}}) {
    std::vector<std::string> pts;
    for (int k = 0; k < n; ++k) pts.push_back(std::to_string(k) + " " + std::to_string(k % 2) + " 0 1");
    AnyShape a(twoD);
    ASSERT_TRUE(a.Load(V2(twoD, 0, {pts}))) << n;
    EXPECT_EQ(a.C().C(0).segs.items[0]->Degree(), degree) << n;
  }
}

TEST_P(ShapeFiles, BrokenFilesFail) {
  const bool twoD = GetParam();
  // 1e308 with weight 10 would be 1e309, beyond the largest double of about 1.8e308. The cut at 70
  // characters falls inside the second segment for both kinds: in 2D right after its first point,
  // in 1D, where the text is 2 characters shorter, one digit into its second point. The count of
  // 2000000000 segments is followed by only one, so the load has to fail when the data runs out.
  const std::vector<std::string> bad = {
      Header(twoD, 3) + "0\n1 1 0\n",                               // unknown version
      Header(!twoD, 2) + "0\n1 1 0\n1\n5\n0\n",                     // the other kind
      V2(twoD, 0, {{"0 0 0 1"}}),                                   // a one-point segment
      V2(twoD, 0, {{"0 0 0 1", "x 1 0 1"}}),                        // a line that is no number
      V2(twoD, 0, {{"0 0 0 1", "1 1 0"}}),                          // a point line short of its weight
      V2(twoD, 0, {{"0 0 0 1", "1e308 1 0 10"}}),                   // the weighted point overflows
      V2(twoD, 0, {{"0 0 0 1", "1 1 0 1"}, {"1 1 0 1", "2 1 0 1"}}).substr(0, 70),  // cut short
      Header(twoD, 2) + "0\n1 1 0\n" + (twoD ? "1\n" : "") + "5\n2000000000\n2\n0 0 0 1\n1 1 0 1\n",
      Header(twoD, 1) + "origin dim 1 1\nsketch color 0\nsegcount 1\nsegpntcount 1\n1 0 0 0\n",
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    // A new shape for each text, because a failed load does not clear a loaded flag set by an
    // earlier one.
    AnyShape a(twoD);
    EXPECT_FALSE(a.Load(bad[i])) << i;
    EXPECT_FALSE(a.S().loaded) << i;
    EXPECT_EQ(a.S().state, 0) << i;
  }
}

TEST_P(ShapeFiles, EmptyShapesLoadButAreNoValidPresets) {
  const bool twoD = GetParam();
  AnyShape a(twoD);
  // An empty 2D file gives 0 as its number of curves. The 1D file has no such number, so it gives
  // a colour and then 0 segments.
  const std::string empty = twoD ? Header(true, 2) + "0\n1 1 0\n0\n" : Header(false, 2) + "0\n1 1 0\n5\n0\n";
  ASSERT_TRUE(a.Load(empty));
  EXPECT_FALSE(a.S().IsPresetValid());
  ASSERT_TRUE(a.Load(V2(twoD, 0, {{"0 0 0 1", "1 1 0 1"}})));
  EXPECT_TRUE(a.S().IsPresetValid());
}

TEST_P(ShapeFiles, SavesThatCannotBeWrittenFailAndChangeNothing) {
  const bool twoD = GetParam();
  AnyShape a(twoD);
  ASSERT_TRUE(a.Load(V2(twoD, 0, {{"0 0 0 1", "1 1 0 1"}})));
  const std::string dir = TempDir(), target = dir + "/taken";
  // A folder with something in it can be neither opened for writing nor replaced by a renamed
  // file, even by root, so the save has to fail.
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((target + "/inside").c_str(), 0700), 0);
  EXPECT_FALSE(a.S().SaveFile(target.c_str()));
  EXPECT_TRUE(Exists(target + "/inside"));
  // A temporary file left beside the target would show up under this name.
  EXPECT_FALSE(Exists(target + ".tmp"));
  // Here the parent folder does not exist, and the save does not create it.
  EXPECT_FALSE(a.S().SaveFile((dir + "/missing/s").c_str()));
  if (!twoD) {
    // Only one curve makes a 1D shape; a second one is refused before any file is made.
    a.C().AddCurEx(*a.C().points, a.C().C(0), 1);
    EXPECT_FALSE(a.S().SaveFile((dir + "/two.s1d").c_str()));
    EXPECT_FALSE(Exists(dir + "/two.s1d"));
    EXPECT_FALSE(Exists(dir + "/two.s1d.tmp"));
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(OneAndTwoD, ShapeFiles, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TwoD" : "OneD"; });

TEST(Shape2DFile, AFailedLoadKeepsTheCurvesCompletedBeforeIt) {
  AnyShape a(true);
  ASSERT_TRUE(a.Load(Header(true, 2) + "1\n1 1 0\n1\n3\n1\n2\n0 0 0 1\n1 0 0 1\n"));
  const std::string text =
      Header(true, 2) + "0\n1 1 0\n3\n4\n1\n2\n0 0 0 1\n1 0 0 1\n4\n1\n2\n0 1 0 1\n1 1 0 1\n4\n1\n1\n0 0 0 1\n";
  // The text announces three curves, and the third has a one-point segment. The two complete ones
  // stay, and the count of 2 instead of 3 shows that the curve of the first load was dropped.
  EXPECT_FALSE(a.Load(text));
  EXPECT_EQ(a.C().curves.count, 2);
  EXPECT_EQ(a.C().C(1).sketchColor, 4);
  EXPECT_TRUE(a.S().loaded);  // from the earlier load
  // A version 1 file appends its curve to what the set holds.
  ASSERT_TRUE(a.Load(Header(true, 1) + "origin dim 1 1\nsketch color 9\nsegcount 1\nsegpntcount 2\n1 0 0 0\n1 1 1 0\n"));
  // The two curves kept above and the one just read make 3.
  EXPECT_EQ(a.C().curves.count, 3);
}

TEST(ShapeFactory, KindsZeroAndOneGiveTheCurveShapes) {
  LwElements el;
  // The factory hands over ownership, so each result goes straight into a unique_ptr.
  std::unique_ptr<OldLibFile> one(OldLibFile::FactoryLibFile(el, e_LibType(0)));
  std::unique_ptr<OldLibFile> two(OldLibFile::FactoryLibFile(el, e_LibType(1)));
  ASSERT_NE(dynamic_cast<Shape1D*>(one.get()), nullptr);
  ASSERT_NE(dynamic_cast<Shape2D*>(two.get()), nullptr);
  EXPECT_STREQ(one->Ext(), ".s1d");
  EXPECT_STREQ(two->Ext(), ".s2d");
  EXPECT_EQ(one->ShapeC()->getShapeID(), 0);
  EXPECT_EQ(two->ShapeC()->getShapeID(), 1);
  EXPECT_EQ(one->ShapeC()->dimension.z, 0);
  // A newly made shape is no valid preset until a load gives it something to draw.
  EXPECT_FALSE(one->IsPresetValid());
}

// Every library type's file: geometry for the shapes, not for the roof presets; curve shapes can
// always cut in real time, a 3D shape only while it is one closed volume.
TEST(ShapeFactory, GeometryAndRealTimeCutFlagsFollowTheKind) {
  LwElements el;
  for (int t = 0; t < LIB_TYPE_COUNT; ++t) {
    std::unique_ptr<OldLibFile> f(OldLibFile::FactoryLibFile(el, e_LibType(t)));
    ASSERT_NE(f, nullptr) << t;
    // Kinds 0 to 2 are the shapes, and the higher ones are the roof presets, for which ShapeM()
    // returns null.
    const unsigned kind = libDesc[t].kind;
    EXPECT_EQ(f->IsGeometry(), kind <= 2) << t;
    Shape* s = f->ShapeM();
    ASSERT_EQ(s != nullptr, kind <= 2) << t;
    if (!s) continue;
    EXPECT_TRUE(s->IsSHapeRTBool()) << t << " as made";
    if (kind != 2) continue;
    // The cast is unchecked and relies on the kind test just above, since only kind 2 is a
    // Shape3D.
    auto* solid = static_cast<Shape3D*>(s);
    for (int v : {1, 2}) {
      // The kind is set by hand, so the flag is tested without building a solid that is open or in
      // several parts.
      solid->volumeKind = v;
      EXPECT_FALSE(s->IsSHapeRTBool()) << t << " volume kind " << v;
    }
  }
}

// ---------------------------------------------------------------- thumbnails

Cur* Seg(Curs& c, int n, int degree) {
  const int i = c.AddEmptyCur(3, -1, 1);
  VectorArray<Vec3<double>, double> pts;
  // The points zigzag with x from 0 to n - 1, so the drawn curve must start at x = 0 and end at x
  // = n - 1.
  for (int k = 0; k < n; ++k) pts.Add(Vec3<double>(k, k % 2, 0), n);
  auto* s = new NurbsSegment<double>();
  s->AllocSeg(pts, nullptr, degree, false);
  Cur& cur = c.C(i);
  cur.segs.AddOwned(static_cast<BaseSegment<double>*>(s), 1);
  BaseSegment<double>::RefreshNewPnt(*c.points, c.C(i).segs, false);
  return &c.C(i);
}

TEST(ThumbDraw, CurvesDrawAsPolylinesOfTheirPieceCount) {
  Curs c;
  // Two points make one straight line. Otherwise each span is drawn as 8 lines: 4 points of degree
  // 3 have 4 - 3 = 1 span, and 7 points have 7 - 3 = 4 spans, so 4 * 8 = 32.
  for (auto [n, lines] : std::vector<std::pair<int, size_t>>{{2, 1}, {4, 8}, {7, 32}}) {
    RecordingThumb t;
    t.DRAW_CURVE(*Seg(c, n, 3));
    ASSERT_EQ(t.lines.size(), lines) << n;
    EXPECT_EQ(t.lines.front().colour, 3);
    EXPECT_EQ(t.lines.front().a.x, 0);
    EXPECT_NEAR(t.lines.back().b.x, n - 1, 1e-12);
  }
  RecordingThumb t;
  // A curve without segments draws nothing.
  t.DRAW_CURVE(c.C(c.AddEmptyCur(3, -1, 1)));
  EXPECT_TRUE(t.lines.empty());
}

TEST(ThumbDraw, ShapesFitTheirProportionsAndDrawTheirLetter) {
  struct Case {
    bool twoD;
    int type;
    const char* size;
    const char* letter;
    double sx, sy, ox, oy;
  };
  // The longer side fills the thumbnail and the shorter one is centred: 2 by 1 gives a y scale of
  // 1 / 2 = 0.5 and an offset of (1 - 0.5) / 2 = 0.25, and 1 by 4 gives an x scale of 0.25 and an
  // offset of 0.375. A size of 0 by 0 must not divide by zero and gives scale 1. Type 5 has no
  // letter, so no text is drawn.
  for (const Case& k : {Case{false, 1, "2 1 0", "f", 1, 0.5, 0, 0.25}, Case{true, 1, "1 4 0", "m", 0.25, 1, 0.375, 0},
                        Case{false, 0, "1 1 0", "a", 1, 1, 0, 0}, Case{true, 0, "0 0 0", "s", 1, 1, 0, 0},
                        Case{true, 5, "2 1 0", nullptr, 1, 0.5, 0, 0.25}}) {
    AnyShape a(k.twoD);
    std::string text = V2(k.twoD, k.type, {{"0 0 0 1", "1 1 0 1"}}, k.size);
    // The 2D text holds two curves of one line each, so the line count at the end shows whether
    // both were drawn.
    if (k.twoD) text = Header(true, 2) + std::to_string(k.type) + "\n" + k.size + "\n2\n1\n1\n2\n0 0 0 1\n1 1 0 1\n"
                                                                                    "1\n1\n2\n0 0 0 1\n1 0 0 1\n";
    ASSERT_TRUE(a.Load(text));
    RecordingThumb t;
    // A scale left from an earlier drawing must be replaced, not multiplied.
    t.scaleX = 7;
    a.S().drawShapeThumb(t, false);
    EXPECT_EQ(t.scaleX, k.sx);
    EXPECT_EQ(t.scaleY, k.sy);
    EXPECT_EQ(t.offsetX, k.ox);
    EXPECT_EQ(t.offsetY, k.oy);
    if (k.letter) {
      ASSERT_EQ(t.texts.size(), 1u);
      EXPECT_EQ(t.texts[0].first, k.letter);
      // The letter stays at (0, 1) whatever the scale and offset of the curves.
      EXPECT_EQ(t.texts[0].second.x, 0);
      EXPECT_EQ(t.texts[0].second.y, 1);
    } else {
      EXPECT_TRUE(t.texts.empty());
    }
    EXPECT_EQ(t.lines.size(), k.twoD ? 2u : 1u);  // a 2D shape draws every curve
  }
}

TEST(ShapeDrawGx, WritesTheCurvesWithTheLongerSideOne) {
  AnyShape a(true);
  ASSERT_TRUE(a.Load(Header(true, 2) + "0\n4 2 0\n1\n1\n4\n2\n0 0 0 1\n1 0 0 1\n2\n1 0 0 1\n1 1 0 1\n2\n"
                                       "1 1 0 1\n0 1 0 1\n2\n0 1 0 1\n0 0 0 1\n"));
  a.el.mats.AddOwned(new CMaterial(), 1);
  GxElements target;
  BBox<double> box;
  a.S().DrawGx(box, target);
  EXPECT_EQ(target.records.count, 1);
  EXPECT_EQ(target.mats.count, 1);
  ASSERT_TRUE(box.valid);
  // The size 4 by 2 is divided by its longer side, so the unit square of the file is scaled by 4 /
  // 4 = 1 and 2 / 4 = 0.5.
  EXPECT_NEAR(box.max.x, 1, 1e-12);
  EXPECT_NEAR(box.max.y, 0.5, 1e-12);
  EXPECT_NEAR(box.min.x, 0, 1e-12);
  // The shape's own curves are untouched.
  EXPECT_EQ(a.C().points->Pos(a.C().C(0).segs.items[0]->Pnt(1)).x, 1);

  AnyShape empty(false);
  BBox<double> untouched;
  // The box starts with known corners, so the checks show that a shape without curves changes
  // neither the box nor the records.
  untouched.Set2Pnt(Vec3<double>(1, 2, 3), Vec3<double>(4, 5, 6));
  empty.S().DrawGx(untouched, target);
  EXPECT_EQ(untouched.max.x, 4);
  EXPECT_EQ(target.records.count, 1);
}

}  // namespace

namespace {

// Records the texts with their world anchors.
struct LabelVp : RecordingViewport {
  // Kept in drawing order, so for a 2D shape the type's letter is at the front and the file name
  // at the back.
  std::vector<std::pair<std::string, Vec3<double>>> labels;
  void DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) override {
    EXPECT_EQ(col, 0);
    labels.emplace_back(text, p);
  }
};

TEST(ShapeLabels, TheFileNameSitsSixteenPixelsBelowTheTopAndA2DShapeNamesItsType) {
  for (bool twoD : {false, true}) {
    AnyShape a(twoD);
    if (twoD) a.two->shapeType = 1;
    LabelVp vp;
    // The box starts at y = 10, not 0, so its height and its upper edge differ. The name's anchor
    // comes from the height: 110 - 10 = 100, and 100 - 16 = 84.
    vp.pixBox.min = Vec2<int>(0, 10);
    vp.pixBox.max = Vec2<int>(80, 110);
    a.S().DrawHelpersGx(vp);
    ASSERT_EQ(vp.labels.size(), twoD ? 2u : 1u);
    EXPECT_EQ(vp.labels.back(), std::make_pair(std::string(""), Vec3<double>(0, 84, 0)));
    if (twoD) { EXPECT_EQ(vp.labels.front(), std::make_pair(std::string("m"), Vec3<double>(0, 0, 0))); }
    a.S().LoadFile("/nowhere", "F", "name.s1d");  // fails, but names the shape
    // The recorder only appends, so the labels of the first drawing have to go.
    vp.labels.clear();
    a.S().DrawHelpersGx(vp);
    EXPECT_EQ(vp.labels.back().first, "name.s1d");
  }
}

}  // namespace

}  // namespace shape1_d2_d_test
