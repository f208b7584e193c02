/*
 * Checks how a shape is placed into a model: its polygons and nested instances are stretched,
 * turned and written to an output Polys. Fixed intervals split an axis into pieces, the pieces are
 * fitted to the wanted size, and points and nested pivots follow the piece they lie in. Windows,
 * fences and pivoted elements have placing methods of their own, and a mode number chooses between
 * polygons, instances or both. Nested shapes are saved under the fixture's library root before
 * placing, because an instance refers to its shape by folder and file name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "math/Angles.h"
#include "mesh/ShpInst.h"
#include "tools/library/LibraryRoot.h"
#include "tools/library/ShapeBuild.h"
#include "tools/library/Shape3D.h"

namespace shape3_d_place_test {

using shape_build::AddFlatQuad;
using V = Vec3<double>;

using shape_build::Frame;

// The system's own frame: K along its Cross(I, J).
CSys<double> WellFormed(const V& o = V(0, 0, 0)) { return Frame(V(1, 0, 0), V(0, 1, 0), CrossVec(V(1, 0, 0), V(0, 1, 0)), o); }

Range<double> R(double a, double b) {
  Range<double> r;
  r.min = a;
  r.max = b;
  return r;
}

// The instance has unit size and plain axes and names a shape in folder F. The optional points are
// its pivots, given in the coordinates of the shape that contains it.
ShpInst Inst(int type, const char* part, const VectorArray<V, double>* points = nullptr) {
  return ShpInst(Frame(V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)), V(1, 1, 1), points, nullptr, e_LibType(type), "F", part);
}

// Reads the polygon's corners through their indices into the shared point list and returns the
// smallest x, or the largest when max is set. The polygon needs at least one corner, since the
// first one seeds the result.
double MinX(const Polys& p, int pol, bool max = false) {
  const Pol& q = *p.pols.items[pol];
  double m = p.pnts.Pos(q.points.items[0]).x;
  for (int k = 1; k < q.points.count; ++k) {
    const double x = p.pnts.Pos(q.points.items[k]).x;
    m = max ? std::max(m, x) : std::min(m, x);
  }
  return m;
}

bool HasPoint(const Polys& p, const V& v, double tol) {
  for (int i = 0; i < p.pnts.Count(); ++i)
    if (Coincide(p.pnts.Pos(i), v, tol)) return true;
  return false;
}

class ShapePlace : public LibraryRootTest {
 protected:
  LwElements el;
  void SetUp() override {
    LibraryRootTest::SetUp();
    shape_build::MakeTypeFolders(root);
  }
  // A shape of one quad over the unit square, with the given nested instances, saved as F/name.
  void SaveQuadShape(int type, const std::string& name, const std::vector<ShpInst>& nested) {
    Shape3D s(el, e_LibType(type));
    AddFlatQuad(s.polys, 0, 1, 0, 1, 0);
    for (const ShpInst& i : nested) s.polys.insts.AddOwned(new ShpInst(i), 1);
    ASSERT_TRUE(s.SaveFile(shape_build::ShapePath(root, type, name).c_str()));
  }
  void Quad(Shape3D& s) {
    AddFlatQuad(s.polys, 0, 1, 0, 1, 0);
    s.polys.CalcBox(s.box);
    s.root = root.c_str();
  }
};

struct DestCase {
  const char* name;
  int type;
  std::vector<Range<double>> intervals;  // along the case's axis
  int axis;
  double size;
  const Range<double>* region;  // along the case's axis, the others [0, 1]
  std::vector<std::pair<double, double>> want;
};

// A fixed piece keeps its real length, so its share is that length over the new size: a 0.1 bar in
// an opening of 2 becomes 0.1 / 2 = 0.05 and the middle takes the rest. At a size of 0.1 the two
// bars would need 0.2, so each shrinks to half the opening and the middle has no width. In the
// last case the region 0.7 to 1 becomes 0 to 1, which puts x = 0 at (0 - 0.7) / 0.3.
TEST_F(ShapePlace, DestinationPiecesKeepFixedPartsAtRealSize) {
  const Range<double> endRegion = R(0.7, 1);
  const DestCase cases[] = {
      {"no intervals stretch uniformly", 2, {}, 0, 2, nullptr, {{0, 1}}},
      {"bars in an opening twice as wide", 3, {R(0, 0.1), R(0.9, 1)}, 0, 2, nullptr, {{0, 0.05}, {0.05, 0.95}, {0.95, 1}}},
      {"bars in an opening narrower than both", 3, {R(0, 0.1), R(0.9, 1)}, 0, 0.1, nullptr, {{0, 0.5}, {0.5, 0.5}, {0.5, 1}}},
      {"a window's depth keeps its region [-1, 0]", 3, {}, 2, 0.3, nullptr, {{-1, 1}}},
      {"an anchor inside the region shifts the pieces", 5, {}, 0, 0.6, &endRegion, {{-0.7 / 0.3, 1}}},
  };
  for (const DestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Shape3D s(el, e_LibType(c.type));
    s.box.min = V(0, 0, c.type == 3 ? -1 : 0);
    s.box.max = V(1, 1, c.type == 3 ? 0 : 1);
    s.box.valid = true;
    for (const Range<double>& r : c.intervals) s.intervals[c.axis].Add(r, 2);
    s.CalculateSrcIntervals();
    V size(1, 1, 1);
    size[c.axis] = c.size;
    DynamicArray<Range<double>> region;
    // Axes other than the tested one get the plain region 0 to 1, so a failure points at the
    // case's own axis.
    for (int a = 0; a < 3; ++a) region.Add(a == c.axis && c.region ? *c.region : R(0, 1), 3);
    DynamicArray<Range<double>> dest[3];
    s.CalculateDestIntervals(dest, size, c.region ? &region : nullptr);
    ASSERT_EQ(dest[c.axis].count, int(c.want.size()));
    for (int i = 0; i < dest[c.axis].count; ++i) {
      EXPECT_NEAR(dest[c.axis].items[i].min, c.want[i].first, 1e-12) << "piece " << i;
      EXPECT_NEAR(dest[c.axis].items[i].max, c.want[i].second, 1e-12) << "piece " << i;
    }
  }
}

// Intervals of a damaged file (overlapping, reversed, not a number, outside the box) still leave
// ascending pieces that cover the extent once.
TEST_F(ShapePlace, DamagedIntervalsStillPartitionTheExtent) {
  Shape3D s(el, e_LibType(2));
  Quad(s);
  // The first range is cut at the box edge to 0 to 0.1, and 0.5 to 0.8 survives whole. The range
  // 0.2 to 0.6 overlaps it and leaves no piece of its own, nor do the reversed one, the one with
  // NAN and the one beyond the box. The gaps between the survivors become the stretching pieces.
  for (const Range<double>& r : {R(-1, 0.1), R(0.5, 0.8), R(0.2, 0.6), R(0.9, 0.85), R(NAN, 0.95), R(2, 3)})
    s.intervals[0].Add(r, 8);
  s.CalculateSrcIntervals();
  const std::vector<std::pair<double, bool>> want = {{0.1, true}, {0.5, false}, {0.8, true}, {1, false}};
  ASSERT_EQ(s.pieces[0].count, int(want.size()));
  double at = 0;
  // Each piece must start exactly where the one before ended, beginning at 0, which rules out both
  // gaps and overlaps.
  for (int i = 0; i < s.pieces[0].count; ++i) {
    EXPECT_EQ(s.pieces[0].items[i].min, at) << i;
    EXPECT_EQ(s.pieces[0].items[i].max, want[i].first) << i;
    EXPECT_EQ(s.pieceFixed[0].items[i], want[i].second) << i;
    at = want[i].first;
  }
}

TEST_F(ShapePlace, WindowFrameBarsKeepTheirWidthAndNestedPivotsFollowThePieces) {
  {
    // The knob is written to disk and its object dropped before the window is placed, so the
    // nested shape has to come from the file.
    Shape3D knob(el, e_LibType(8));
    AddFlatQuad(knob.polys, 0, 1, 0, 1, 0);
    knob.pivots.Add(V(0.5, 0.5, 0), 1);
    ASSERT_TRUE(knob.SaveFile(shape_build::ShapePath(root, 8, "knob.s3d").c_str()));
  }
  Shape3D win(el, e_LibType(3));
  AddFlatQuad(win.polys, 0, 0.1, 0, 1, 0);
  AddFlatQuad(win.polys, 0.9, 1, 0, 1, 0);
  AddFlatQuad(win.polys, 0.1, 0.9, 0, 1, -0.5);
  VectorArray<V, double> at;
  // The pivot lies in the middle of the right-hand bar, so it shows whether nested points follow
  // the same pieces as the polygons.
  at.Add(V(0.95, 0.5, 0), 1);
  win.polys.insts.AddOwned(new ShpInst(Inst(8, "knob.s3d", &at)), 1);
  win.intervals[0].Add(R(0, 0.1), 2);
  win.intervals[0].Add(R(0.9, 1), 2);
  win.polys.CalcBox(win.box);
  win.root = root.c_str();

  Polys out(el);
  // In a width of 2 the bars stay 0.1 wide, at 0 to 0.1 and 1.9 to 2, and the pane takes the 1.8
  // between them. The knob's pivot is halfway along the second bar, so it moves to 1.9 + 0.05 =
  // 1.95; a uniform stretch would have put it at 1.9. The returned interval holds the first
  // polygon and the number added.
  const Interval1D r = win._TransfWinDoor(out, WellFormed(), nullptr, V(2, 1, 1), 2, 1e-5);
  EXPECT_EQ(r, Interval1D(0, 3));
  ASSERT_EQ(out.pols.count, 3);
  EXPECT_NEAR(MinX(out, 0, true) - MinX(out, 0), 0.1, 1e-12);
  EXPECT_NEAR(MinX(out, 1), 1.9, 1e-12);
  EXPECT_NEAR(MinX(out, 1, true), 2, 1e-12);
  EXPECT_NEAR(MinX(out, 2, true) - MinX(out, 2), 1.8, 1e-12);
  ASSERT_EQ(out.insts.count, 1);
  ASSERT_EQ(out.insts.items[0]->points.count, 1);
  EXPECT_NEAR(out.insts.items[0]->points.items[0].x, 1.95, 1e-12);
  EXPECT_EQ(int(out.insts.items[0]->libType), 8);
}

struct ModeCase {
  int mode, pols, insts;
};

// The shapes nest as a, b, c with one quad each. Mode 0 writes the quads of all three levels and
// no instances, mode 1 a single instance, mode 2 the outer quad with b left as an instance, and
// mode 3 three quads and three instances.
TEST_F(ShapePlace, ModesWriteWhatTheyNameDownToTheDeepestLevel) {
  SaveQuadShape(2, "c.s3d", {});
  SaveQuadShape(2, "b.s3d", {Inst(2, "c.s3d")});
  Shape3D a(el, e_LibType(2));
  Quad(a);
  a.polys.insts.AddOwned(new ShpInst(Inst(2, "b.s3d")), 1);
  for (const ModeCase c : {ModeCase{0, 3, 0}, ModeCase{1, 0, 1}, ModeCase{2, 1, 1}, ModeCase{3, 3, 3}}) {
    Polys out(el);
    const Interval1D r = a._TransfShape(out, WellFormed(), V(2, 2, 2), c.mode);
    EXPECT_EQ(r.count, c.pols) << "mode " << c.mode;
    EXPECT_EQ(out.pols.count, c.pols) << "mode " << c.mode;
    EXPECT_EQ(out.insts.count, c.insts) << "mode " << c.mode;
  }
  // Both nested levels load once, into the outermost shape's cache.
  EXPECT_EQ(a.instShapes.count, 2);
  // The four calls above share one shape object, so a count of 2 also shows that later calls reuse
  // what was loaded.
  ASSERT_GE(a.instShapes.count, 1);
  EXPECT_EQ(a.instShapes.items[0]->instShapes.count, 0);
}

TEST_F(ShapePlace, MissingNestedShapeIsSkippedButStillRecordedInsideATwoPointElement) {
  Shape3D e(el, e_LibType(8));
  Quad(e);
  e.pivots.Add(V(0, 0.5, 0), 2);
  e.pivots.Add(V(1, 0.5, 0), 2);
  e.polys.insts.AddOwned(new ShpInst(Inst(2, "gone.s3d")), 1);
  Polys frozen(el);
  // Mode 2 leaves out an instance whose file cannot be loaded, while the shape's own quad is still
  // written.
  e._TransfShape(frozen, WellFormed(), V(1, 1, 1), 2);
  EXPECT_EQ(frozen.pols.count, 1);
  EXPECT_EQ(frozen.insts.count, 0);
  Polys placed(el);
  // Mode 3 records the element itself first and the nested instance second, so the missing part's
  // name is expected at index 1.
  e._TransfElement2P(placed, V(0, 0, 0), V(3, 0, 0), WellFormed(), 3);
  EXPECT_EQ(placed.pols.count, 1);
  ASSERT_EQ(placed.insts.count, 2);
  EXPECT_STREQ(placed.insts.items[1]->part.Text(), "gone.s3d");
}

// A shape already being placed further up is not entered again. Starting from a, the quads of a
// and b are written and the step back to a is dropped, giving 2; a shape that names itself gives
// 1.
TEST_F(ShapePlace, NestingCyclesEnd) {
  SaveQuadShape(2, "a.s3d", {Inst(2, "b.s3d")});
  SaveQuadShape(2, "b.s3d", {Inst(2, "a.s3d")});
  SaveQuadShape(2, "self.s3d", {Inst(2, "self.s3d")});
  for (auto [file, pols] : {std::pair{"a.s3d", 2}, std::pair{"self.s3d", 1}}) {
    Shape3D s(el, e_LibType(2));
    ASSERT_TRUE(s.LoadFile(root.c_str(), "F", file));
    Polys out(el);
    s._TransfShape(out, WellFormed(), V(1, 1, 1), 3);
    EXPECT_EQ(out.pols.count, pols) << file;
  }
}

TEST_F(ShapePlace, MirroredFramesReverseThePolygonsAndWellFormedOnesDoNot) {
  struct FrameCase {
    CSys<double> frame;
    bool reversed;
  };
  const V i = UnitVec(V(1, 1, 0)), j = UnitVec(V(-1, 1, 0.5));
  const FrameCase cases[] = {
      {WellFormed(V(1, 2, 3)), false},
      {Frame(i, j, CrossVec(i, j)), false},
      {Frame(V(1, 0, 0), V(0, 1, 0), -CrossVec(V(1, 0, 0), V(0, 1, 0))), true},
      {Frame(i, j, -CrossVec(i, j)), true},
  };
  Shape3D s(el, e_LibType(2));
  Quad(s);
  for (const FrameCase& c : cases) {
    Polys out(el);
    const V size(2, 3, 4);
    s._TransfShape(out, c.frame, size, 0);
    ASSERT_EQ(out.pols.count, 1);
    // The source polygon's points carried by the frame in their own order.
    CSys<double> scaled = c.frame;
    // The size is positive on all axes, so scaling cannot flip the winding and a reversal can come
    // from the frame alone.
    scaled.Scale2(size);
    Polys kept(el);
    kept.AddPolysNurbsUV(s.polys, true, false, false);
    // The point is copied before the call because the result is written over the same point.
    for (int k = 0; k < kept.pnts.Count(); ++k)
      scaled.CalcPntCsToWorld(kept.pnts.pnts.items[k].pos, V(kept.pnts.Pos(k)));
    // The two normals belong to the same quad, so a negative dot product means that the placed
    // corners run the other way round.
    const double d = shape_build::Newell(out, 0).Dot(shape_build::Newell(kept, 0));
    EXPECT_EQ(d < 0, c.reversed) << "reversed " << c.reversed;
  }
}

struct FenceCase {
  const char* name;
  double lo, hi, dimX, length;
  int repeats, pols;
};

// Start and end take 0.25 each and a pattern 0.5, so the count is (length - 0.5) / 0.5 rounded to
// the nearest, with 2.5 going up to 3. The polygon totals add up spanning parts, start and end,
// then repeats. The 1e-10 pattern would fit about 100000 times into the spare 1e-5; such a count
// is refused and the middle is stretched across instead.
TEST_F(ShapePlace, FenceRepeatsThePatternAsOftenAsItFits) {
  const FenceCase cases[] = {
      // The rail spans; so does the middle island where no pattern holds it.
      {"2.4 patterns give 2", 0.25, 0.75, 1, 0.5 + 2.4 * 0.5, 2, 1 + 2 + 2},
      {"2.5 patterns give 3", 0.25, 0.75, 1, 0.5 + 2.5 * 0.5, 3, 1 + 2 + 3},
      {"an empty pattern gives none", 0.5, 0.5, 1, 3, 0, 2 + 2},
      {"a fence without width", 0.25, 0.75, 0, 3, 0, 1},
      {"a pattern 1e-12 wide", 0.5, 0.5 + 1e-12, 1, 10, 0, 2 + 2},
      {"a pattern too narrow to copy that often", 0.5, 0.5 + 1e-10, 1, 1.00001, 0, 2 + 2},
  };
  for (const FenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Shape3D f(el, e_LibType(5));
    AddFlatQuad(f.polys, 0, 0.2, 0, 1, 0);    // start
    AddFlatQuad(f.polys, 0.3, 0.7, 0, 1, 0);  // pattern (spanning when the pattern is empty)
    AddFlatQuad(f.polys, 0.8, 1, 0, 1, 0);    // end
    AddFlatQuad(f.polys, 0, 1, 0, 1, 1);      // a rail along the whole fence
    f.polys.CalcBox(f.box);
    f.patternRange = Vec2<double>(c.lo, c.hi);
    f.dimension = V(c.dimX, 1, 1);
    Polys out(el);
    f._TransfFence(out, WellFormed(), V(c.length, 1, 1), 0);
    EXPECT_EQ(out.pols.count, c.pols);
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k < out.pnts.Count(); ++k) {
      const V& p = out.pnts.Pos(k);
      // An empty pattern or a zero width could lead to a division by zero, which would show up
      // here as an infinite or undefined coordinate.
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    EXPECT_NEAR(lo, 0, 1e-9);
    EXPECT_NEAR(hi, c.length, 1e-9);
    if (c.repeats == 2) {
      // Every part stretched by L / (2 patLen + startLen + endLen).
      const double o = c.length / (2 * 0.5 + 0.25 + 0.25);
      // The length is 1.7, so o = 1.7 / 1.5. The pattern quad begins 0.05 and ends 0.45 after the
      // pattern's start, and the second repeat lies one start and one pattern further on: (0.25 +
      // 0.5 + 0.05) * o is about 0.907, and (0.25 + 0.5 + 0.45) * o = 1.36.
      const int second = 4;  // the rail, start, end, then the repeats
      EXPECT_NEAR(MinX(out, second), 0.25 * o + 0.5 * o + 0.05 / 0.5 * 0.5 * o, 1e-12);
      EXPECT_NEAR(MinX(out, second, true), 0.25 * o + 0.5 * o + 0.45 / 0.5 * 0.5 * o, 1e-12);
    }
  }
}

// One or two pivots decide the group by their own x, even when the box says otherwise: the third
// instance covers the whole width, but its pivot at 0.9 lies past 0.75 and puts it at the end.
// With no pivots the box decides.
TEST_F(ShapePlace, FenceInstancesJoinGroupsByTheirPivotsOrTheirBox) {
  Shape3D f(el, e_LibType(5));
  Quad(f);
  f.patternRange = Vec2<double>(0.25, 0.75);
  auto add = [&](double x, double width, std::vector<double> pivotX) {
    VectorArray<V, double> pts;
    for (double p : pivotX) pts.Add(V(p, 0, 0), 4);
    f.polys.insts.AddOwned(new ShpInst(Frame(V(1, 0, 0), V(0, 1, 0), V(0, 0, 1), V(x, 0, 0)), V(width, 1, 1),
                                       &pts, nullptr, e_LibType(2), "F", "p.s3d"),
                           8);
  };
  add(0.05, 0.1, {0.5, 0.5, 0.5});  // first with three pivots: its box, the start
  // Its box, 0.4 to 0.6, lies within the pattern, yet it joins the start group because it takes
  // over the extent found for the instance before it. The order of these calls is therefore part
  // of the test.
  add(0.4, 0.2, {0.5, 0.5, 0.5});   // three pivots again: the extent before it
  add(0, 1, {0.9});                  // one pivot at the end
  add(0.4, 0.2, {});                 // no pivots: its box, within the pattern
  add(0.5, 0.1, {0.1, 0.9});         // two pivots across the pattern
  f.SortPatternGroups(1e-5);
  // The numbers are positions in the source lists. The five instances appear in the odd groups,
  // for start, end, pattern and spanning; the 0 in group 6 is the quad, which runs the full width.
  const std::vector<std::vector<int>> want = {{}, {0, 1}, {}, {2}, {}, {3}, {0}, {4}};
  for (int g = 0; g < 8; ++g) {
    std::vector<int> got(f.patternGroups[g].items, f.patternGroups[g].items + f.patternGroups[g].count);
    EXPECT_EQ(got, want[g]) << "group " << g;
  }
}

TEST_F(ShapePlace, ElementsPutTheirPivotsOnThePoints) {
  const V i = UnitVec(V(1, 2, 0)), j = UnitVec(V(-2, 1, 0));
  const CSys<double> frames[] = {WellFormed(), Frame(V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)), Frame(i, j, CrossVec(i, j))};
  for (const CSys<double>& frame : frames) {
    Shape3D one(el, e_LibType(8));
    // One corner of this quad coincides with the pivot, so a placed point exactly at the target
    // proves that the pivot landed there. The second quad widens the box to the full unit.
    AddFlatQuad(one.polys, 0.5, 1, 0.5, 1, 0);
    AddFlatQuad(one.polys, 0, 1, 0, 1, 1);
    one.polys.CalcBox(one.box);
    one.dimension = V(2, 1, 0.5);
    one.pivots.Add(V(0.5, 0.5, 0), 1);
    Polys out(el);
    one._TransfElement1P(out, V(3, 4, 5), frame, 3);
    EXPECT_TRUE(HasPoint(out, V(3, 4, 5), 1e-12));
    ASSERT_EQ(out.insts.count, 1);
    EXPECT_EQ(out.insts.items[0]->size, one.dimension);
    EXPECT_EQ(out.insts.items[0]->points.items[0], V(3, 4, 5));

    Shape3D two(el, e_LibType(8));
    // Its two lower corners are the two pivots. They are 0.5 * 2 = 1 apart at the element's own
    // size and must end up 5 apart, the distance from (1, 1) to (4, 5).
    AddFlatQuad(two.polys, 0.25, 0.75, 0.5, 1, 0);
    AddFlatQuad(two.polys, 0, 1, 0, 1, 0);
    two.polys.CalcBox(two.box);
    two.dimension = V(2, 1, 1);
    two.intervals[0].Add(R(0, 0.1), 1);
    two.pivots.Add(V(0.25, 0.5, 0), 2);
    two.pivots.Add(V(0.75, 0.5, 0), 2);
    Polys out2(el);
    two._TransfElement2P(out2, V(1, 1, 0), V(4, 5, 0), frame, 3);
    EXPECT_TRUE(HasPoint(out2, V(1, 1, 0), 1e-12));
    EXPECT_TRUE(HasPoint(out2, V(4, 5, 0), 1e-12));
    // The element keeps the frame's handedness: it is turned, never mirrored.
    ASSERT_EQ(out2.insts.count, 1);
    // The check is made against the given frame, since the frames tried need not share one
    // handedness.
    EXPECT_EQ(out2.insts.items[0]->cs.IsRight(), frame.IsRight());
  }
}

TEST_F(ShapePlace, PivotsOneAboveTheOtherDoNotTurnTheElement) {
  Shape3D s(el, e_LibType(8));
  Quad(s);
  s.pivots.Add(V(0.5, 0.5, 0), 2);
  s.pivots.Add(V(0.5, 0.5, 1), 2);
  Polys out(el);
  s._TransfElement2P(out, V(0, 0, 0), V(0, 3, 0), WellFormed(), 1);
  ASSERT_EQ(out.insts.count, 1);
  EXPECT_EQ(out.pols.count, 0);
  EXPECT_TRUE(Coincide(out.insts.items[0]->cs.I, V(0, 1, 0), 1e-12));
  // Without exactly two pivots nothing is placed.
  s.pivots.count = 1;
  Polys none(el);
  // The empty interval tells the caller that no polygons were added, even though mode 3 asks for
  // both polygons and instances.
  EXPECT_EQ(s._TransfElement2P(none, V(0, 0, 0), V(0, 3, 0), WellFormed(), 3), Interval1D(0, 0));
  EXPECT_EQ(none.insts.count, 0);
}

// A right angle in corners.y mitres the side at x = 1 at half of it, 45 degrees. Points on that
// side must end on the slanted plane, while those at x = 0.5 and x = 0 stay where they are. With
// all angles zero no point may change at all, which is why that branch compares exactly.
TEST_F(ShapePlace, CornerMitresPutTheSideOnItsPlane) {
  const std::vector<V> pts = {V(1, 0.5, 0), V(1, 0.5, -0.5), V(1, 0, -1), V(0.5, 0.5, -0.5), V(0, 0.5, 0)};
  const CSys<double> frame = WellFormed();
  for (const Vec4<double>& corners : {Vec4<double>(0, 0, 0, 0), Vec4<double>(0, kHalfPi, 0, 0)}) {
    Polys out(el);
    for (const V& p : pts) out.pnts.AddNewPoint(p, 8);
    Shape3D::AdjustCorners(out, 0, frame, &corners, V(1, 1, 1), 1e-5);
    // The 45-degree plane through the corner (1, 0, 0): normal halfway between K and the side.
    const V n = UnitVec(frame.K + V(1, 0, 0)), c(1, 0, 0);
    for (int k = 0; k < out.pnts.Count(); ++k) {
      const V& p = out.pnts.Pos(k);
      if (corners.y == 0)
        EXPECT_EQ(p, pts[k]) << k;
      else if (pts[k].x == 1)
        EXPECT_NEAR((p - c).Dot(n), 0, 1e-12) << k;
      else
        EXPECT_TRUE(Coincide(p, pts[k], 1e-12)) << k;
    }
  }
}

// Unlike the placing methods, which give real positions, this result stays between 0 and 1 across
// the opening. The outline bends at the bar's edge, so its middle point shows whether the bar kept
// its real width.
TEST_F(ShapePlace, OutlineInAnOpeningIsInFractionsOfTheOpening) {
  Shape3D win(el, e_LibType(3));
  Quad(win);
  win.intervals[0].Add(R(0, 0.1), 2);
  for (const V& p : {V(0, 0, 0), V(0.1, 0, 0), V(1, 1, 0)}) win.outline.Add(p, 3);
  VectorArray<V, double> out;
  win.CalculatePolyLineInt(out, V(2, 1, 1));
  ASSERT_EQ(out.count, 3);
  EXPECT_NEAR(out.items[1].x, 0.05, 1e-12);  // the bar keeps 0.1 of an opening of 2
  EXPECT_NEAR(out.items[2].x, 1, 1e-12);
}

}  // namespace shape3_d_place_test
