/*
 * Tests filling the regions outlined by picked edges with flat surfaces that face along a chosen
 * axis. The result contains just the new surfaces; the picked source curves are listed as replaced
 * only when RemCur is set and something was built. Most tests share the Layer scene and vary the
 * axis, the tolerance or the picks. One test replays a case from the recorded vault object, and
 * the last repeats the fill in single precision.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EditFixtures.h"
#include "cells/Crc64.h"
#include "cells/ListCells.h"
#include "cells/VaultObj.h"
#include "geometry/surfaces/FlatSurface.h"
#include "nurbs/edits/FlatPatchNurbs.h"

namespace flat_patch_nurbs_test {

namespace {

using namespace edittest;

using FlatPatchT = EditTest;

// Two unit squares side by side drawn as seven line curves, and a quad whose edge 0 closes a
// third square below the first: picks of all its edges.
struct Layer {
  Nurbs<double> n;
  DynamicArray<EdgTopo> picks;
  // The left outline starts at point 0 and ends at point 6, which lies gap away along x. Even with
  // a gap of 0 these are two indices at one position, so the outline has to close by distance and
  // not by a shared point.
  explicit Layer(double gap = 0) {
    AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0), V3(gap, 0, 0)});
    for (auto ab : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {1, 4}})
      AddCurve(n, {ab.first, ab.second});
    AddPnts(n, {V3(1, -1, 0), V3(0, -1, 0)});
    AddQuad(n, 0, 1, 7, 8);  // a face below; its edge 0 lies on curve 0
    // Only the seven curves are picked at first; the quad is element 7 and takes part when a test
    // puts it into the list.
    for (int c = 0; c < 7; ++c) picks.Add(EdgTopo{c, 0, 0, -1}, 8);
    n.AllocPntTopo();
  }
};

Vec3<double> Normal(const Nurbs<double>& n, int i) {
  Vec3<double> v;
  // ASSERT macros need a void function, so a missing normal is reported with EXPECT and the vector
  // is returned all the same.
  EXPECT_TRUE(static_cast<const FlatSurface<double>&>(*n.elems.items[i]).CalcSurfNorm(v));
  return v;
}

TEST_F(FlatPatchT, RegionsFaceAlongTheViewAxis) {
  Layer l;
  // Axis 5 turns the surfaces towards -z, while 2 and 10 both give +z.
  for (int axis : {2, 5, 10}) {
    FlatPatchOpt opt;
    SetTag(opt, FlatPatchOpt::TAG_AXIS, axis);
    FlatPatchNurbs<double> f(l.n, l.picks, opt, 1e-6);
    ASSERT_EQ(f.elems.count, 2) << axis;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(f.elems.items[i]->Type(), kElemFlatSurface);
      EXPECT_NEAR(Normal(f, i).z, axis == 5 ? -1 : 1, 1e-12) << axis;
    }
    EXPECT_EQ(f.replaced.count, 0);
    EXPECT_EQ(f.uvNames.count, 0);
  }
  EXPECT_EQ(FlatPatchNurbs<double>::CalcFacing(-5).x, -1);
  // An axis without a facing is reported as the zero vector, so a caller has to check the length
  // before using it as a direction.
  EXPECT_EQ(FlatPatchNurbs<double>::CalcFacing(7).LengthSq(), 0);
}

TEST_F(FlatPatchT, RemCurListsThePickedCurvesOnly) {
  Layer l;
  DynamicArray<EdgTopo> picks = l.picks;
  picks.items[0] = EdgTopo{7, 0, 0, -1};  // the quad's edge in place of curve 0
  FlatPatchOpt opt;
  SetTag(opt, FlatPatchOpt::TAG_AXIS, 2);
  SetTag(opt, FlatPatchOpt::TAG_REM_CUR, 1);
  FlatPatchNurbs<double> f(l.n, picks, opt, 1e-6);
  EXPECT_EQ(f.elems.count, 2);
  // Both squares still fill, because the quad's edge 0 spans the same points as curve 0. Neither
  // of those two is listed: curve 0 is no longer picked and element 7 is a surface.
  EXPECT_EQ(Ints(f.replaced), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(FlatPatchT, AxesWithoutAViewPlaneBuildNothingAndKeepTheCurves) {
  Layer l;
  for (int axis : {6, 7, -9, -2}) {
    FlatPatchOpt opt;
    SetTag(opt, FlatPatchOpt::TAG_AXIS, axis);
    // RemCur is on deliberately: with no surface built, removing the curves would lose the outline
    // for nothing.
    SetTag(opt, FlatPatchOpt::TAG_REM_CUR, 1);
    FlatPatchNurbs<double> f(l.n, l.picks, opt, 1e-6);
    EXPECT_EQ(f.elems.count, 0) << axis;
    EXPECT_EQ(f.replaced.count, 0) << axis << ": nothing takes the curves' place";
  }
}

TEST_F(FlatPatchT, GapBelowTheToleranceStillFills) {
  Layer l(1e-7);  // the left square's outline ends 1e-7 short of its start
  FlatPatchOpt opt;
  SetTag(opt, FlatPatchOpt::TAG_AXIS, 2);
  // The gap of 1e-7 is bridged at tolerance 1e-6. At 1e-8 the left outline stays open, and only
  // the right square, which does not use point 6, is filled.
  EXPECT_EQ(FlatPatchNurbs<double>(l.n, l.picks, opt, 1e-6).elems.count, 2);
  EXPECT_EQ(FlatPatchNurbs<double>(l.n, l.picks, opt, 1e-8).elems.count, 1);
}

TEST_F(FlatPatchT, RecordedCaseReplays) {
  Layer l;
  FlatPatchOpt opt;
  SetTag(opt, FlatPatchOpt::TAG_AXIS, 2);
  FlatPatchOpt defaults;
  for (const FlatPatchOpt* o : {&opt, &defaults}) {
    FlatPatchNurbs<double> f(l.n, l.picks, *o, 1e-6);
    // The caller owns the vault object that the edit returns.
    std::unique_ptr<VaultObj> v(f.Vault());
    EXPECT_EQ(v->toolKey, Crc64("FLATPATCHD"));
    EXPECT_EQ(v->tolerance, 1e-6);
    EXPECT_EQ(v->selKey, EtpsCell::SKEY);
    // Variant 0 feeds in all the inputs, variant 1 leaves out the options and variant 2 the
    // source.
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(variant);
      std::unique_ptr<Cell> e(Cell::CreateByKey(v->toolKey));
      ASSERT_NE(e, nullptr);
      auto& edit = static_cast<FlatPatchNurbs<double>&>(*e);
      // The tolerance is not among the cells passed to Processing, so it is set on the edit before
      // Alloc.
      edit.tol = v->tolerance;
      // Working on a streamed copy shows that the replay needs only the recorded data and not the
      // original source object.
      std::unique_ptr<Nurbs<double>> source(StreamCopy(static_cast<const Nurbs<double>&>(*v->sceneIn.object)));
      if (variant != 1) e->Processing(*v->opt.object);
      e->Processing(*v->sel.object);
      if (variant != 2) e->Processing(*source);
      edit.Alloc();
      // Alloc must cope with a missing source and leave an empty result.
      if (variant == 2) {
        EXPECT_EQ(edit.elems.count, 0);
        continue;
      }
      // Without its options the replay runs on the defaults: only a case recorded with them matches.
      if (variant == 1 && o != &defaults) continue;
      double err = -1;
      EXPECT_TRUE(edit.IsEqualErrThresh(err, static_cast<const Nurbs<double>&>(*v->sceneOut.object), 1e-12));
    }
  }
  EXPECT_EQ(FlatPatchNurbs<float>().CellSKey(), Crc64("FLATPATCHF"));
}

TEST_F(FlatPatchT, FloatPrecisionFillsLikeDouble) {
  Nurbs<float> n;
  for (auto p : {Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0), Vec3<float>(1, 1, 0), Vec3<float>(0, 1, 0)})
    n.pnts.AddNewPoint(p, 4);
  DynamicArray<EdgTopo> picks;
  // The four lines form a ring by index: k runs to (k + 1) % 4, so the last one ends at point 0.
  // Unlike in Layer, the outline closes without relying on the tolerance.
  for (int k = 0; k < 4; ++k) {
    DynamicArray<int> ids;
    ids.Add(k, 2);
    ids.Add((k + 1) % 4, 2);
    auto* c = new NurbsCurve<float>(n.pnts, ids, false);
    // The curve is built without the fixture helpers, so its id and box are set by hand before the
    // list takes the pointer over.
    c->elemId = k;
    c->RefreshBox();
    n.elems.AddOwned(static_cast<Element<float>*>(c), 4);
    picks.Add(EdgTopo{k, 0, 0, -1}, 4);
  }
  n.AllocPntTopo();
  FlatPatchOpt opt;
  SetTag(opt, FlatPatchOpt::TAG_AXIS, 5);
  FlatPatchNurbs<float> f(n, picks, opt, 1e-4f);
  ASSERT_EQ(f.elems.count, 1);
  Vec3<float> v;
  ASSERT_TRUE(static_cast<const FlatSurface<float>&>(*f.elems.items[0]).CalcSurfNorm(v));
  EXPECT_NEAR(v.z, -1, 1e-6);
}

}  // namespace

}  // namespace flat_patch_nurbs_test
