/*
 * Checks how Shape3D::CreateFromScene turns the polygons, volumes and instances of a GObj into a
 * library shape. The tests build an object from plain boxes, call CreateFromScene directly or
 * through Make, and compare size, unit box, outline, pivots, intervals and placement frame with
 * values worked out by hand. Object and shape are built on the same element table, the fixture's
 * el. The last test needs no scene and calls the two static outline functions on a mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/GObj.h"
#include "host/LwElements.h"
#include "mesh/ShpInst.h"
#include "mesh/cut/CutEdg.h"
#include "tools/library/LibraryRoot.h"
#include "tools/library/ShapeBuild.h"
#include "tools/library/Shape3D.h"

namespace shape3_d_scene_test {

using V = Vec3<double>;

// Sets only the axes. The origin stays as CSys constructs it, and the tests rely on that being
// zero: the outline test expects world coordinates unchanged.
CSys<double> Identity() {
  CSys<double> f;
  f.I = V(1, 0, 0);
  f.J = V(0, 1, 0);
  f.K = V(0, 0, 1);
  return f;
}

class ShapeFromScene : public LibraryRootTest {
 protected:
  LwElements el;
  // A box into the object's polygons and as a volume of its own; open drops its top face.
  static void AddVolume(GObj& o, const V& lo, const V& hi, bool open = false) {
    Polys v(o.polys.elems);
    shape_build::AddBox(v, lo, hi);
    // The last quad of AddBox joins corners 1, 3, 7 and 5, which all lie at hi.x. Only the polygon
    // goes; the eight points stay in the mesh.
    if (open) v.pols.DeleteLast();
    o.polys.AddPolysNurbsUV(v, true, false, false);
    o.volumes.AddObject(v, false, 1, nullptr);
  }
  // Drops the placement frame, so a test that checks placement calls CreateFromScene itself.
  bool Make(Shape3D& s, GObj& o, int selection, Shape3dSettings& settings, int* index = nullptr, int part = 0) {
    CSys<double> placed;
    return s.CreateFromScene(root.c_str(), &o, index, selection, part, placed, Identity(), settings, true);
  }
  size_t Errors(const std::string& text) const {
    size_t n = 0;
    for (const auto& m : host.messages) n += m.kind == "error" && m.line1 == text;
    return n;
  }
};

struct KindCase {
  const char* name;
  int boxes;
  bool open;
  int kind;
};

TEST_F(ShapeFromScene, VolumeKindTellsOneClosedVolumeFromSeveralAndFromOpenGeometry) {
  for (const KindCase& c : {KindCase{"one closed box", 1, false, 0}, KindCase{"two closed boxes", 2, false, 1},
                            KindCase{"an open surface", 1, true, 2}}) {
    GObj o(el);
    // Box b spans x from 3b + 1 to 3b + 3: the first 1 to 3, the second 4 to 6. The gap of 1 keeps
    // them two separate volumes.
    for (int b = 0; b < c.boxes; ++b) AddVolume(o, V(3 * b + 1, 2, 0), V(3 * b + 3, 3, 1), c.open);
    Shape3D s(el, e_LibType(2));
    Shape3dSettings settings;
    CSys<double> placed;
    ASSERT_TRUE(s.CreateFromScene(root.c_str(), &o, nullptr, 1, 0, placed, Identity(), settings, true)) << c.name;
    EXPECT_EQ(s.volumeKind, c.kind) << c.name;
    if (c.boxes != 1 || c.open) continue;
    // Measured in the frame: the size of the box, the unit box filled, the outline on its floor.
    EXPECT_EQ(s.dimension, V(2, 1, 1));
    EXPECT_EQ(s.box.min, V(0, 0, 0));
    EXPECT_EQ(s.box.max, V(1, 1, 1));
    const V want[5] = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0, 0, 0)};
    ASSERT_EQ(s.outline.count, 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.outline.items[k], want[k]) << k;
    V far;
    // The placement frame carries the size in its axes: origin (1, 2, 0) plus the dimension (2, 1,
    // 1) puts the far unit corner back at (3, 3, 1).
    placed.CalcPntCsToWorld(far, V(1, 1, 1));
    EXPECT_EQ(far, V(3, 3, 1));
    EXPECT_TRUE(s.loaded);
  }
}

TEST_F(ShapeFromScene, SelectionZeroWalksTheVolumes) {
  GObj o(el);
  AddVolume(o, V(0, 0, 0), V(1, 1, 1));
  AddVolume(o, V(3, 0, 0), V(4, 1, 2), true);
  int index = 0;
  // Two volumes and three calls: the third gets the first volume again. The heights 1 and 2 tell
  // which volume was taken.
  for (const V& want : {V(1, 1, 1), V(1, 1, 2), V(1, 1, 1)}) {
    Shape3D s(el, e_LibType(2));
    Shape3dSettings settings;
    ASSERT_TRUE(Make(s, o, 0, settings, &index));
    EXPECT_EQ(s.dimension, want);
    EXPECT_EQ(s.volumeKind, want.z == 2 ? 2 : 0);
  }
  // The index counts on past the number of volumes instead of returning to 0.
  EXPECT_EQ(index, 3);
}

TEST_F(ShapeFromScene, InstancesAloneMakeAShapeWhateverTheSelection) {
  GObj o(el);
  o.polys.insts.AddOwned(new ShpInst(Identity(), V(2, 1, 1), nullptr, nullptr, e_LibType(2), "F", "a.s3d"), 1);
  for (int selection : {0, 1, 2}) {
    Shape3D s(el, e_LibType(2));
    Shape3dSettings settings;
    int index = 0;
    ASSERT_TRUE(Make(s, o, selection, settings, &index)) << selection;
    EXPECT_EQ(s.dimension, V(2, 1, 1));
    ASSERT_EQ(s.polys.insts.count, 1);
    const ShpInst& i = *s.polys.insts.items[0];
    // The instance is scaled with the shape: its size (2, 1, 1) divided by the dimension (2, 1, 1)
    // gives (1, 1, 1), while the axes of its frame keep unit length.
    EXPECT_TRUE(Coincide(i.size, V(1, 1, 1), 1e-12));
    EXPECT_TRUE(Coincide(i.cs.I, V(1, 0, 0), 1e-12));
    EXPECT_TRUE(s.IsPresetValid());
  }
}

TEST_F(ShapeFromScene, RefusesWhatItCannotMake) {
  GObj empty(el);
  Shape3D s(el, e_LibType(2));
  Shape3dSettings settings;
  EXPECT_FALSE(Make(s, empty, 1, settings));
  EXPECT_EQ(Errors("No polygons in scene!"), 1u);
  GObj o(el);
  AddVolume(o, V(0, 0, 0), V(1, 1, 1));
  // Selections 0, 1 and 2 are the ones the other tests use; 3 and -1 are the nearest values
  // outside them.
  EXPECT_FALSE(Make(s, o, 3, settings));
  EXPECT_FALSE(Make(s, o, -1, settings));
  EXPECT_EQ(s.polys.pols.count, 0);
  for (int type : {0, 1, 10}) {
    Shape3D other(el, e_LibType(type));
    EXPECT_FALSE(Make(other, o, 1, settings)) << type;
    EXPECT_EQ(other.polys.pols.count, 0);
  }
}

struct PatternCase {
  const char* name;
  double xMin, xMax, a, b;
  Vec2<double> want;
};

// A position becomes (x - xMin) / (xMax - xMin), the smaller one first: 7 and 3 on 0 to 10 give
// 0.3 and 0.7. Likewise -2 and 12 give -0.2 and 1.2, clamped to 0 and 1. Without width there is
// nothing to divide by, and the whole range 0 to 1 is expected.
TEST_F(ShapeFromScene, FencePatternIsInFractionsOfTheFence) {
  const PatternCase cases[] = {
      {"30 % and 70 %", 0, 10, 7, 3, Vec2<double>(0.3, 0.7)},
      {"outside positions are clamped", 0, 10, -2, 12, Vec2<double>(0, 1)},
      {"a fence without width", 5, 5, 4, 6, Vec2<double>(0, 1)},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name);
    GObj o(el);
    AddVolume(o, V(0, 0, 0), V(10, 1, 2));
    Shape3D s(el, e_LibType(5));
    Shape3dSettings settings;
    settings.useX = true;
    settings.xMin = c.xMin;
    settings.xMax = c.xMax;
    settings.usePattern = true;
    settings.patternX = Vec2<double>(c.a, c.b);
    ASSERT_TRUE(Make(s, o, 1, settings));
    EXPECT_NEAR(s.patternRange.x, c.want.x, 1e-12);
    EXPECT_NEAR(s.patternRange.y, c.want.y, 1e-12);
    // The zero width case must not leak a division by zero into the points either.
    for (int k = 0; k < s.polys.pnts.Count(); ++k) {
      const V& p = s.polys.pnts.Pos(k);
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    EXPECT_EQ(s.outline.count, 0);
  }
}

TEST_F(ShapeFromScene, PivotsIntervalsAndFlatShapesInUnitCoordinates) {
  GObj o(el);
  AddVolume(o, V(0, 0, 0), V(2, 1, 4));
  Shape3D s(el, e_LibType(8));
  Shape3dSettings settings;
  settings.pivots.Add(V(0.5, 0.5, 2), 2);
  settings.pivots.Add(V(1.5, 0.5, 3), 2);
  Range<double> r;
  r.min = 0.5;
  r.max = 1;
  settings.intervals[0].Add(r, 1);
  ASSERT_TRUE(Make(s, o, 1, settings));
  ASSERT_EQ(s.pivots.count, 2);
  EXPECT_NEAR(s.pivots.items[0].z, 0, 1e-12);
  // Pivot heights count from the first pivot, so z = 2 becomes 0 and z = 3 becomes (3 - 2) /
  // dimension.z. X is a plain fraction of the width: 1.5 / 2 = 0.75.
  EXPECT_NEAR(s.pivots.items[1].z, 1 / s.dimension.z, 1e-12);
  EXPECT_NEAR(s.pivots.items[1].x, 0.75, 1e-12);
  ASSERT_EQ(s.intervals[0].count, 1);
  // Intervals are scaled by the same width of 2: 0.5 to 1 becomes 0.25 to 0.5.
  EXPECT_NEAR(s.intervals[0].items[0].min, 0.25, 1e-12);
  EXPECT_NEAR(s.intervals[0].items[0].max, 0.5, 1e-12);

  // A flat shape keeps its Z coordinates undivided, and its frame keeps K.
  GObj flat(el);
  shape_build::AddFlatQuad(flat.polys, 0, 2, 0, 1, 5);
  Shape3D f(el, e_LibType(2));
  CSys<double> placed;
  ASSERT_TRUE(f.CreateFromScene(root.c_str(), &flat, nullptr, 2, 0, placed, Identity(), settings, false));
  // The quad lies at z = 5 and has no depth. Its points are moved to z = 0, and dividing them by
  // the dimension would give NaN.
  EXPECT_EQ(f.dimension.z, 0);
  for (int k = 0; k < f.polys.pnts.Count(); ++k) EXPECT_EQ(f.polys.pnts.Pos(k).z, 0);
  EXPECT_EQ(placed.K, V(0, 0, 1));
  EXPECT_EQ(f.volumeKind, 2);
}

TEST_F(ShapeFromScene, WindowHangsFromItsFrontWithTheOpeningOutline) {
  GObj o(el);
  AddVolume(o, V(0, 0, -0.5), V(2, 1, 0));
  Shape3D s(el, e_LibType(3));
  Shape3dSettings settings;
  // Four corners go in without a closing point; the shape's outline has a fifth equal to the
  // first, and is scaled by the box, so (2, 1, 0) becomes (1, 1, 0).
  for (const V& p : {V(0, 0, 0), V(2, 0, 0), V(2, 1, 0), V(0, 1, 0)}) settings.outline.Add(p, 4);
  ASSERT_TRUE(Make(s, o, 1, settings, nullptr, 1));
  EXPECT_EQ(s.partKind, 1);
  // The box runs from z = -0.5 to 0, so in units of its depth it reaches from -1 to 0, behind the
  // front plane.
  EXPECT_EQ(s.box.min.z, -1);
  EXPECT_EQ(s.box.max.z, 0);
  const V want[5] = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0, 0, 0)};
  ASSERT_EQ(s.outline.count, 5);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Coincide(s.outline.items[k], want[k], 1e-12)) << k;
}

TEST_F(ShapeFromScene, OutlinesOfPolysAreTheRectanglesOfTheirBox) {
  Polys p(el);
  shape_build::AddBox(p, V(1, 2, 3), V(4, 6, 8));
  VectorArray<V, double> bottom, top;
  Shape3D::outlinePolysBottom(bottom, p, Identity());
  Shape3D::outlinePolysTop(top, p, Identity());
  ASSERT_EQ(bottom.count, 5);
  ASSERT_EQ(top.count, 5);
  // Item 2 is the corner opposite the start, at the largest x and y; only z differs, 3 for the
  // bottom and 8 for the top.
  EXPECT_EQ(bottom.items[2], V(4, 6, 3));
  EXPECT_EQ(top.items[2], V(4, 6, 8));
  EXPECT_EQ(top.items[4], top.items[0]);
}

}  // namespace shape3_d_scene_test
