// The clone placement: random terms through the seeded seam, rails against their formulas,
// instances and their collisions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/Curs.h"
#include "support/CountingRandom.h"
#include "tools/clone/CloneFixture.h"

namespace clone_place_test {

using clonetest::CloneFixture;
using clonetest::Identity;
using V3 = Vec3<double>;

// The default tolerance suits positions measured along rails; the random term checks pass a
// tighter 1e-12.
void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class ClonePlace : public CloneFixture {
 protected:
  // Owns the curves whose references Rail hands out, so they live as long as the test.
  Curs rails;

  void SetUp() override {
    CloneFixture::SetUp();
    // The top view: source X along world X, source Y along world Z.
    obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_AXIS, 1);
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
  // the data still goes back to the caller.
  SrcCloneDat Data() {
    SrcCloneDat d;
    EXPECT_TRUE(obj->CalcSrcCloneDat(d));
    return d;
  }
  // Copy k of the scene source (eight points each) as world points.
  std::vector<V3> Copy(int k) const {
    // Copies lie one after another, so copy 2 is read from positions 16 to 23. The range is not
    // checked here, and callers should know that the copy exists.
    std::vector<V3> out;
    for (int i = 0; i < 8; ++i) out.push_back(obj->refs.positions.items[8 * k + i]);
    return out;
  }
  // Integer division drops an incomplete copy; a zero here means fewer than eight points.
  int Copies() const { return obj->refs.positions.count / 8; }
  static double MinX(const std::vector<V3>& p) {
    double m = HUGE_VAL;
    for (const V3& v : p) m = std::fmin(m, v.x);
    return m;
  }
  static double ExtentX(const std::vector<V3>& p) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const V3& v : p) lo = std::fmin(lo, v.x), hi = std::fmax(hi, v.x);
    return hi - lo;
  }
  // The tests hold several of these references while adding further rails, so they depend on the
  // container leaving earlier curves where they are.
  Cur& Rail(std::vector<V3> pts, bool closed) {
    VectorArray<V3, double> a;
    for (const V3& p : pts) a.Add(p, 4);
    return rails.C(rails.AddPolyLine(a, closed, 0, 4));
  }
  // Changes the object's own options, so the values last until the next call. Align and Scaling
  // are not touched, and a test that needs another Align sets it separately.
  CloneRailOpt& RailOpt(int spacing, int priority, int count, double gap) {
    CloneRailOpt& r = *obj->Rail();
    *r.TagAt(CloneRailOpt::TAG_SPACING)->IntM() = spacing;
    *r.TagAt(CloneRailOpt::TAG_PRIORITY)->IntM() = priority;
    *r.TagAt(CloneRailOpt::TAG_COPY_COUNT)->IntM() = count;
    TagValueAs<DblCell>(r.TagAt(CloneRailOpt::TAG_GAP))->value = gap;
    return r;
  }
  std::vector<double> GuideStarts() const {
    std::vector<double> out;
    // Guide points come in start and end pairs, so every second point is a start. Only x is kept,
    // and a sloped rail needs its height checked separately.
    for (int k = 0; k < obj->guideSegments.count; k += 2) out.push_back(obj->guideSegments.items[k].x);
    return out;
  }
};

void ExpectStarts(const std::vector<double>& got, const std::vector<double>& want) {
  // The assertion stops the loop from reading past the end of the shorter list, but it leaves this
  // helper only and the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
}

TEST_F(ClonePlace, RandomTermsFollowTheSeamInOrder) {
  SceneBox(V3(0, 0, 0), V3(2, 1, 4));
  const SrcCloneDat d = Data();
  // One copy without random terms gives the base that the random copies are measured against. It
  // stays as copy 0, so the random ones start at 1.
  obj->AddClone(nullptr, nullptr, d, nullptr, 1e-6, 1);
  const std::vector<V3> base = Copy(0);
  obj->SetInt(CloneObj::TAG_RAND, CloneRandOpt::TAG_ENABLED, 1);
  obj->SetVec(CloneObj::TAG_RAND, CloneRandOpt::TAG_POS, V3(1, 0, 0));
  const int copies = 6;
  {
    SeededSeam seam(17);
    // Seeded like the seam, the replay yields the same numbers in the same order. It must consume
    // as many as AddClone draws, or the two drift apart from the second copy on.
    CountingRandom::Replay replay(17);
    for (int k = 0; k < copies; ++k) {
      obj->AddClone(nullptr, nullptr, d, obj->Rand(), 1e-6, copies);
      // A draw between 0 and 1 is spread over -1 to 1, so 0.75 would give a shift of 0.5. The
      // limit is 1 in x, which makes t the shift itself.
      const double t = 2 * replay.Next() - 1;
      // These draws are made although the y, z and scale limits are 0, so a zero limit does not
      // change the sequence for the terms after it.
      replay.Next(), replay.Next(), replay.Next();  // y, z and the scale
      const std::vector<V3> c = Copy(k + 1);
      EXPECT_LE(std::fabs(t), 1);
      for (int i = 0; i < 8; ++i) ExpectNear(c[i], base[i] + V3(t, 0, 0), 1e-12);
    }
    // Four draws per copy make 24.
    EXPECT_EQ(CountingRandom::draws, 4 * copies);
  }
  {
    obj->SetDbl(CloneObj::TAG_RAND, CloneRandOpt::TAG_ROT, 0.5);
    SeededSeam seam(3);
    for (int k = 0; k < copies; ++k) obj->AddClone(nullptr, nullptr, d, obj->Rand(), 1e-6, copies);
    // A rotation limit other than 0 adds a fifth draw per copy, which makes 30. The count starts
    // anew with each seam, or the 24 from before would be in it.
    EXPECT_EQ(CountingRandom::draws, 5 * copies);
  }
  {
    // Back to no rotation, so a copy takes four draws again and the replay below skips just three
    // before the scale.
    obj->SetDbl(CloneObj::TAG_RAND, CloneRandOpt::TAG_ROT, 0);
    obj->SetVec(CloneObj::TAG_RAND, CloneRandOpt::TAG_POS, V3(0, 0, 0));
    obj->SetDbl(CloneObj::TAG_RAND, CloneRandOpt::TAG_SCALE, 0.25);
    SeededSeam seam(99);
    CountingRandom::Replay replay(99);
    // Earlier copies are still in the list: one base and two runs of six, so this run starts at
    // 13.
    const int first = Copies();
    for (int k = 0; k < copies; ++k) {
      obj->AddClone(nullptr, nullptr, d, obj->Rand(), 1e-6, copies);
      replay.Next(), replay.Next(), replay.Next();
      // The factor lies within 0.25 of 1: a draw of 0 gives 0.75, 0.5 gives 1 and a draw near 1
      // approaches 1.25.
      const double f = 1 - 0.25 + 2 * 0.25 * replay.Next();
      EXPECT_GE(f, 0.75);
      EXPECT_LE(f, 1.25);
      const std::vector<V3> c = Copy(first + k);
      // Scaling is about the copy's origin, where the pivot sits, so each base point is simply
      // multiplied.
      for (int i = 0; i < 8; ++i) ExpectNear(c[i], base[i] * f, 1e-12);
    }
  }
}

TEST_F(ClonePlace, WithoutAFrameOrASourceNothingIsPlaced) {
  const SrcCloneDat empty;
  obj->AddClone(nullptr, nullptr, empty, nullptr, 1e-6, 1);
  EXPECT_EQ(obj->refs.positions.count, 0);
  SceneBox(V3(0, 0, 0), V3(1, 1, 1));
  // The source is valid here and Data succeeds, so the missing frame alone has to stop the
  // placement.
  obj->hasFrame = false;
  obj->AddClone(nullptr, nullptr, Data(), nullptr, 1e-6, 1);
  EXPECT_EQ(obj->refs.positions.count, 0);
  EXPECT_EQ(obj->refs.refs.count, 0);
}

TEST_F(ClonePlace, RailsAgainstTheirFormulas) {
  SceneBox(V3(0, 0, 0), V3(2, 1, 1));
  obj->boundX = true;
  const CSys<double> cs = Identity();
  Cur& open = Rail({V3(0, 0, 0), V3(10, 0, 0)}, false);
  Cur& openFlat = Rail({V3(0, 0, 0), V3(10, 0, 0)}, false);

  // Bound spacing keeping the count: step (10 - 3 * 2) / 2 + 2 = 4.
  obj->AllocRailClone(open, openFlat, cs, RailOpt(1, 0, 3, 0.5), 1, 1e-6);
  ExpectStarts(GuideStarts(), {0, 4, 8});
  ASSERT_EQ(Copies(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(MinX(Copy(k)), 4.0 * k, 1e-9);
    EXPECT_NEAR(ExtentX(Copy(k)), 2, 1e-9);
  }

  // Bound spacing keeping the gap: n = floor((3 / 2 + 11) / 3) = 4, stretched to step 11 / 4.
  obj->ResetGeom();
  obj->AllocRailClone(open, openFlat, cs, RailOpt(1, 1, 3, 1), 1, 1e-6);
  // Each step of 2.75 holds a gap of 1 and a copy narrowed from 2 to 1.75. Four copies and three
  // gaps give 4 * 1.75 + 3 = 10, the whole rail.
  ExpectStarts(GuideStarts(), {0, 2.75, 5.5, 8.25});
  ASSERT_EQ(Copies(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(ExtentX(Copy(k)), 1.75, 1e-9) << k;

  // Pivots on a closed rail of length 12: 0, 3, 6, 9.
  obj->ResetGeom();
  Cur& square = Rail({V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0)}, true);
  // A closed rail divides its length by the count and not by the count less one, 12 / 4 = 3;
  // otherwise the last copy would fall on the first.
  obj->AllocRailClone(square, square, cs, RailOpt(0, 0, 4, 0), 1, 1e-6);
  ASSERT_EQ(obj->guideRays.count, 4);
  const V3 corners[] = {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0)};
  for (int k = 0; k < 4; ++k) ExpectNear(obj->guideRays.items[k].origin, corners[k]);
  EXPECT_EQ(Copies(), 4);

  // End scale 2 over three copies: 1, 1.5, 2.
  obj->ResetGeom();
  obj->AllocRailClone(open, openFlat, cs, RailOpt(0, 0, 3, 0), 2, 1e-6);
  ASSERT_EQ(Copies(), 3);
  const double scales[] = {1, 1.5, 2};
  // The source is 2 wide, so the extents are 2, 3 and 4.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ExtentX(Copy(k)), 2 * scales[k], 1e-9) << k;
}

TEST_F(ClonePlace, SlopedAndBentRails) {
  SceneBox(V3(0, 0, 0), V3(2, 1, 1));
  obj->boundX = true;
  const CSys<double> cs = Identity();
  // Length 10 on the slope, 8 on the plan: with Align 1 the plan gives step (8 - 6) / 2 + 2 = 3.
  Cur& slope = Rail({V3(0, 0, 0), V3(8, 0, 6)}, false);
  // The same rail flattened to z = 0; it supplies the spacing while the copies still sit on the
  // slope.
  Cur& plan = Rail({V3(0, 0, 0), V3(8, 0, 0)}, false);
  obj->AllocRailClone(slope, plan, cs, RailOpt(1, 0, 3, 0), 1, 1e-6);
  ExpectStarts(GuideStarts(), {0, 3, 6});
  // The second start is at x = 3 on a slope that rises 6 over 8, so its height is 3 * 6 / 8 =
  // 2.25.
  EXPECT_NEAR(obj->guideSegments.items[2].z, 2.25, 1e-9);
  obj->ResetGeom();
  obj->SetInt(CloneObj::TAG_RAIL, CloneRailOpt::TAG_ALIGN, 0);
  // Now the sloped length of 10 counts: the step is (10 - 6) / 2 + 2 = 4 along the rail, and 4 *
  // 0.8 = 3.2 in x.
  obj->AllocRailClone(slope, plan, cs, RailOpt(1, 0, 3, 0), 1, 1e-6);
  ExpectStarts(GuideStarts(), {0, 3.2, 6.4});
  obj->SetInt(CloneObj::TAG_RAIL, CloneRailOpt::TAG_ALIGN, 1);

  // The last copy straddles the bend and is moved back so that it ends at the rail's end.
  obj->ResetGeom();
  Cur& bent = Rail({V3(0, 0, 0), V3(9, 0, 0), V3(9, 1, 0)}, false);
  obj->AllocRailClone(bent, bent, cs, RailOpt(1, 0, 3, 0), 1, 1e-6);
  ASSERT_EQ(Copies(), 3);
  // Unmoved, the last copy would start at (8, 0, 0), from where the rail's end is about 1.41 away
  // in direction (1, 1, 0). The copy is 2 wide, so its start backs off along that line to about
  // (7.59, -0.41, 0).
  const V3 d = V3(1, 1, 0) * (1 / std::sqrt(2.0));
  ExpectNear(obj->guideSegments.items[4] + d * 2.0, V3(9, 1, 0));
  const std::vector<V3> last = Copy(2);
  double far = -HUGE_VAL;
  // Measured along the copy's own direction, the farthest point must be 2 from the start, so the
  // copy was moved and not squeezed.
  for (const V3& p : last) far = std::fmax(far, (p - obj->guideSegments.items[4]).Dot(d));
  EXPECT_NEAR(far, 2, 1e-9);
}

TEST_F(ClonePlace, DegenerateRailsPlaceOneCopyOrNothing) {
  const CSys<double> cs = Identity();
  Cur& open = Rail({V3(0, 0, 0), V3(10, 0, 0)}, false);
  obj->AllocRailClone(open, open, cs, RailOpt(0, 0, 3, 0), 1, 1e-6);
  EXPECT_EQ(Copies(), 0);  // no source
  EXPECT_EQ(obj->guideRays.count, 0);
  EXPECT_EQ(obj->guideSegments.count, 0);

  SceneBox(V3(0, 0, 0), V3(2, 1, 1));
  obj->boundX = true;
  struct Case {
    int spacing, priority, count;
  };
  // One copy leaves no interval to divide by, as the step formula uses the count less one. The
  // copy stays at the start, and the end scale of 2 does not apply to it.
  for (Case c : {Case{0, 0, 1}, Case{1, 0, 1}}) {
    obj->ResetGeom();
    obj->AllocRailClone(open, open, cs, RailOpt(c.spacing, c.priority, c.count, 0), 2, 1e-6);
    ASSERT_EQ(Copies(), 1) << c.spacing;
    EXPECT_NEAR(MinX(Copy(0)), 0, 1e-9);
    EXPECT_NEAR(ExtentX(Copy(0)), 2, 1e-9);
  }
  // A count of zero or below places nothing, and must not be read as one copy or run on.
  for (Case c : {Case{0, 0, 0}, Case{1, 0, -4}}) {
    obj->ResetGeom();
    obj->AllocRailClone(open, open, cs, RailOpt(c.spacing, c.priority, c.count, 0), 1, 1e-6);
    EXPECT_EQ(Copies(), 0);
  }
  // Pivots on a closed rail of no length never move on.
  obj->ResetGeom();
  Cur& dot = Rail({V3(1, 1, 0), V3(1, 1, 0), V3(1, 1, 0)}, true);
  obj->AllocRailClone(dot, dot, cs, RailOpt(0, 0, 5, 0), 1, 1e-6);
  EXPECT_EQ(Copies(), 0);

  // A source of no width with no gap: spacing-first has no step.
  el.inPnts.count = 0;
  // The elements refer to the old points, so both are emptied before the new box is added.
  el.inElems.Reset();
  SceneBox(V3(1, 0, 0), V3(1, 1, 1));
  obj->ResetGeom();
  // The number of copies comes from dividing by width plus gap, here 0 + 0, so the call has to
  // give up before that division.
  obj->AllocRailClone(open, open, cs, RailOpt(1, 1, 3, 0), 1, 1e-6);
  EXPECT_EQ(Copies(), 0);
  EXPECT_EQ(obj->guideSegments.count, 0);
}

class CloneInstances : public CloneFixture {
 protected:
  void SetUp() override {
    CloneFixture::SetUp();
    WriteShape("F", "box", V3(1, 1, 1));
    OpenLibrary(2);
    obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_INSTANCE, 1);
  }
  void Place(const CSys<double>* frame) {
    SrcCloneDat d;
    // A failure here returns from Place only; the calling test runs on and fails at its own
    // counts.
    ASSERT_TRUE(obj->CalcSrcCloneDat(d));
    obj->AddClone(frame, nullptr, d, nullptr, 1e-6, 4);
  }
};

TEST_F(CloneInstances, SelfCollisionsKeepTheFirst) {
  struct Case {
    int type, self, kept, keptType;
  };
  // Two copies at the same spot: type 2 with Self on keeps one, type 0 keeps both, and so does
  // type 2 with Self off. Type 7 is outside the table and acts as type 0, which is also what the
  // kept instance stores.
  for (Case c : {Case{2, 1, 1, 2}, Case{0, 1, 2, 0}, Case{7, 1, 2, 0}, Case{2, 0, 2, 2}}) {
    obj->ResetGeom();
    obj->SetInt(CloneObj::TAG_COLL, CloneCollOpt::TAG_TYPE, c.type);
    obj->SetInt(CloneObj::TAG_COLL, CloneCollOpt::TAG_SELF, c.self);
    Place(nullptr);
    Place(nullptr);
    ASSERT_EQ(obj->polys.insts.count, c.kept) << c.type;
    EXPECT_EQ(obj->polys.insts.items[0]->collType, c.keptType);
    // Instances carry the preset by name, so neither polygons nor scene points may appear beside
    // them.
    EXPECT_EQ(obj->polys.pols.count, 0);
    EXPECT_EQ(obj->refs.positions.count, 0);
  }
  // The instance sits with its pivot at the copy's origin and carries the preset's names.
  const ShpInst& i = *obj->polys.insts.items[0];
  // The pivot fractions (0.5, 0.5, 0) of a unit box put the instance's origin half a unit back in
  // x and y.
  ExpectNear(i.cs.O, V3(-0.5, -0.5, 0));
  ExpectNear(i.size, V3(1, 1, 1));
  EXPECT_TRUE(lib->presets.items[0]->IsEqualPresetPath(i));
  EXPECT_EQ(int(i.libType), 2);
}

TEST_F(CloneInstances, GeometryWhenNotInstances) {
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_INSTANCE, 0);
  // The same preset is now turned into geometry: one polygon object and no instance.
  Place(nullptr);
  EXPECT_EQ(obj->polys.insts.count, 0);
  EXPECT_EQ(obj->polys.pols.count, 1);
}

TEST_F(CloneInstances, SceneCollisionsCompareInWorld) {
  GObj scene(el);
  ShpInst* there = new ShpInst(Identity(), V3(1, 1, 1), nullptr, nullptr, e_LibType(2), "F", "box");
  // Half a unit back from world (10, 0, 0), just where a copy with its pivot at that point has its
  // origin.
  there->cs.O = V3(9.5, -0.5, 0);
  there->AllocBox();
  there->collType = 2;
  // The scene takes ownership of the instance, so the test must not delete it.
  scene.polys.insts.AddOwned(there, 1);
  obj->AllocClone(&scene, 1e-6);
  obj->SetInt(CloneObj::TAG_COLL, CloneCollOpt::TAG_TYPE, 2);
  obj->SetInt(CloneObj::TAG_COLL, CloneCollOpt::TAG_SCENE, 1);
  // Moving the tool frame makes its coordinates differ from world ones, without which the two
  // cases below could not be told apart.
  obj->frame.O = V3(10, 0, 0);
  // At the tool frame's origin the copy lies on the scene instance: dropped.
  Place(nullptr);
  EXPECT_EQ(obj->polys.insts.count, 0);
  // Tool-frame coordinates (10, 0, 0) are world (20, 0, 0): kept, in the object's frame.
  CSys<double> m = Identity();
  m.O = V3(10, 0, 0);
  Place(&m);
  ASSERT_EQ(obj->polys.insts.count, 1);
  // These stored numbers equal the scene instance's world origin although the copy lies 10 further
  // on. Comparing them without going to world space would drop this copy by mistake.
  ExpectNear(obj->polys.insts.items[0]->cs.O, V3(9.5, -0.5, 0));
}

}  // namespace clone_place_test
