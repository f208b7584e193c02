// The clone object: tags, its source (scene box, scale, pivot, view axis, library presets), the
// predicates, the refresh clamps and the view box.
#include "tools/clone/CloneObj.h"

#include <gtest/gtest.h>

#include "cells/ExTag.h"
#include "document/LwScene.h"
#include "math/Angles.h"
#include "mesh/MeshFixtures.h"
#include "support/PlainViewport.h"
#include "support/RecordingViewport.h"
#include "tools/clone/CloneFixture.h"
#include "tools/framework/ToolSubCells.h"
#include "view/Buttons.h"

namespace clone_obj_test {

using clonetest::CloneFixture;
using V3 = Vec3<double>;

// Compares component by component with an absolute tolerance of 1e-12. The checks are non-fatal
// and report this helper's lines, so a failure has to be traced back to the calling test through
// its name.
void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

class CloneObjTest : public CloneFixture {};

// Fixes the order of the seven tags, which the TAG_ constants index, and then what DefaultTags
// puts back.
TEST_F(CloneObjTest, TagsAndDefaults) {
  const char* names[] = {"SetSuggest", "UV", "Src", "Rail", "Rand", "Coll", "Boolean"};
  ASSERT_EQ(obj->tags.count, 7);
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(obj->TagAt(i)->name.Text(), names[i]);
  EXPECT_EQ(obj->Boolean(), 1);
  // A second allocation on an object that already has its tags must add nothing, or the indices
  // checked above would no longer be the whole list.
  obj->AllocTags();
  EXPECT_EQ(obj->tags.count, 7);
  *obj->TagAt(CloneObj::TAG_BOOLEAN)->IntM() = 0;
  obj->SetInt(CloneObj::TAG_RAIL, CloneRailOpt::TAG_COPY_COUNT, 9);
  // Instance is the exception among the three changed values: DefaultTags takes Boolean from 0
  // back to 1 and the rail count from 9 back to 3, but leaves Instance at 1.
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_INSTANCE, 1);
  obj->DefaultTags();
  EXPECT_EQ(obj->Boolean(), 1);
  EXPECT_EQ(obj->Rail()->TagAt(CloneRailOpt::TAG_COPY_COUNT)->Int(), 3);
  EXPECT_EQ(obj->Src()->TagAt(CloneSrcOpt::TAG_INSTANCE)->Int(), 1);
}

TEST_F(CloneObjTest, SceneSourceSizeScaleAndPivot) {
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_AXIS, 2);
  // With no points in the scene there is nothing to measure, so both the source data and the pivot
  // must report failure instead of giving a zero box.
  SrcCloneDat none;
  EXPECT_FALSE(obj->CalcSrcCloneDat(none));
  V3 pivot;
  EXPECT_FALSE(obj->CalcSrcPivot(pivot));
  SceneBox(V3(0, 0, 0), V3(2, 1, 4));
  SrcCloneDat d;
  ASSERT_TRUE(obj->CalcSrcCloneDat(d));
  ExpectNear(d.size, V3(2, 1, 4));
  // Scale acts on the size and not on the box: (2, 1, 4) at 0.5 gives size (1, 0.5, 2), while the
  // box keeps its corners (0, 0, 0) and (2, 1, 4).
  obj->SetDbl(CloneObj::TAG_SRC, CloneSrcOpt::TAG_SCALE, 0.5);
  SrcCloneDat h;
  ASSERT_TRUE(obj->CalcSrcCloneDat(h));
  ExpectNear(h.size, V3(1, 0.5, 2));
  ExpectNear(h.box.min, V3(0, 0, 0));
  ExpectNear(h.box.max, V3(2, 1, 4));
  ASSERT_TRUE(obj->CalcSrcPivot(pivot));
  // The pivot comes back in world space, so it is taken into the source frame before comparing.
  // Its default fractions (0.5, 0.5, 0) of the unscaled box (2, 1, 4) give (1, 0.5, 0); the scale
  // of 0.5 still set here does not move it.
  V3 local;
  obj->SrcFrame().CalcPntWorldToCs(local, pivot);
  ExpectNear(local, V3(1, 0.5, 0));
  // A source type outside the known ones must fail, even though the scene box is still there to be
  // measured.
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_TYPE, 5);
  EXPECT_FALSE(obj->CalcSrcCloneDat(h));
}

TEST_F(CloneObjTest, ViewAxisWrapsAndFreeViewsAreTheTopView) {
  CSys<double> top;
  top.AllocPAxisLeft(1);
  struct Case {
    int axis, want;
  };
  // The stored axis wraps over eight values, and then 6 and 7 fall back to 1. So 9 becomes 1, -3
  // becomes 5, -8 becomes 0, and -1 becomes 7 and from there 1. The negative cases guard against a
  // plain remainder, which would stay negative in C++.
  for (Case c : {Case{-1, 1}, Case{9, 1}, Case{6, 1}, Case{7, 1}, Case{-3, 5}, Case{2, 2}, Case{-8, 0}}) {
    obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_AXIS, c.axis);
    CSys<double> want;
    want.AllocPAxisLeft(c.want);
    // The frames are compared with the exact operator and no tolerance, so SrcFrame has to arrive
    // at the same numbers as AllocPAxisLeft does for the wrapped axis.
    EXPECT_TRUE(obj->SrcFrame() == want) << c.axis;
  }
  EXPECT_EQ(ClonePAxis(-1), 1);
}

TEST_F(CloneObjTest, LibraryPresetIndexWrapsAndIsStoredBack) {
  WriteShape("F", "a", V3(1, 1, 1));
  WriteShape("F", "b", V3(2, 2, 2));
  WriteShape("F", "c", V3(3, 3, 3));
  OpenLibrary(2);
  ASSERT_EQ(lib->PresetCount(), 3);
  // With three presets both stored values wrap to index 2: 5 leaves the remainder 2, and -1 counts
  // back from the end.
  for (int stored : {5, -1}) {
    lib->cur->fileIndex = stored;
    SrcCloneDat d;
    ASSERT_TRUE(obj->CalcSrcCloneDat(d)) << stored;
    // Asking for the source data also repairs the stored index, so a call that looks like a plain
    // query changes the library cell.
    EXPECT_EQ(lib->cur->fileIndex, 2);
    const Shape* s = lib->presets.items[2]->ShapeC();
    ASSERT_NE(s, nullptr);
    ExpectNear(d.size, s->dimension);
  }
  obj->SetDbl(CloneObj::TAG_SRC, CloneSrcOpt::TAG_SCALE, 2);
  SrcCloneDat d;
  ASSERT_TRUE(obj->CalcSrcCloneDat(d));
  ExpectNear(d.size, lib->presets.items[2]->ShapeC()->dimension * 2.0);
  // The predicate wraps and stores the index as well: -2 over three presets becomes 1. This
  // happens without a call to CalcSrcCloneDat in between.
  lib->cur->fileIndex = -2;
  EXPECT_TRUE(obj->IsLib3D());
  EXPECT_EQ(lib->cur->fileIndex, 1);
  EXPECT_TRUE(obj->IsPolys());
  EXPECT_FALSE(obj->IsColl());
  // Instances and polygons exclude each other. Once Instance is 1 the library source stops making
  // polygons, and collision type 2 can then take effect.
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_INSTANCE, 1);
  obj->SetInt(CloneObj::TAG_COLL, CloneCollOpt::TAG_TYPE, 2);
  EXPECT_FALSE(obj->IsPolys());
  EXPECT_TRUE(obj->IsColl());
  EXPECT_FALSE(obj->IsSceneColl());
  obj->SetInt(CloneObj::TAG_COLL, CloneCollOpt::TAG_SCENE, 1);
  EXPECT_FALSE(obj->IsSceneColl());  // no source object
  {
    // The inner scope ends the life of the scene object while the clone lives on. The clone must
    // notice this and not keep a dangling link, which the check after the scope relies on.
    GObj scene(el);
    obj->AllocClone(&scene, 1e-6);
    EXPECT_TRUE(obj->IsSceneColl());
  }
  EXPECT_FALSE(obj->IsSceneColl());  // the source object is gone
}

TEST_F(CloneObjTest, OneAndTwoDimensionalSourcesAnswerEveryPredicateFalse) {
  for (int type : {0, 1}) {
    OpenLibrary(type);
    // These are the settings under which a three-dimensional library source answers IsColl with
    // true, so the false answers below come from the library type alone.
    obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_INSTANCE, 1);
    obj->SetInt(CloneObj::TAG_COLL, CloneCollOpt::TAG_TYPE, 2);
    obj->SetInt(CloneObj::TAG_COLL, CloneCollOpt::TAG_SCENE, 1);
    EXPECT_FALSE(obj->IsLib3D()) << type;
    EXPECT_FALSE(obj->IsColl()) << type;
    EXPECT_FALSE(obj->IsPolys()) << type;
    EXPECT_FALSE(obj->IsAreaPick()) << type;
    EXPECT_FALSE(obj->IsSceneColl()) << type;
  }
  // A scene source makes polygons; without a tool there is no pick area.
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_TYPE, 0);
  // The instance and collision options set in the loop are still on here; a scene source makes
  // polygons regardless of them.
  EXPECT_TRUE(obj->IsPolys());
  EXPECT_FALSE(obj->IsAreaPick());
}

TEST_F(CloneObjTest, RefreshClampsScaleAndRandomTerms) {
  struct Case {
    double rot, rotWant;
  };
  // The rotation is held between 0 and pi: 4.0 comes down to pi, -0.1 goes up to 0, and 1.0 passes
  // unchanged.
  for (Case c : {Case{4.0, kPi}, Case{-0.1, 0}, Case{1.0, 1.0}}) {
    obj->SetDbl(CloneObj::TAG_RAND, CloneRandOpt::TAG_ROT, c.rot);
    obj->SetDbl(CloneObj::TAG_RAND, CloneRandOpt::TAG_SCALE, -0.5);
    obj->SetDbl(CloneObj::TAG_SRC, CloneSrcOpt::TAG_SCALE, -2);
    // The position limits are clamped per component, so (-1, 2, -3) becomes (0, 2, 0) and the
    // valid middle value survives.
    obj->SetVec(CloneObj::TAG_RAND, CloneRandOpt::TAG_POS, V3(-1, 2, -3));
    obj->Refresh();
    EXPECT_EQ(OptTagDbl(obj->Rand(), CloneRandOpt::TAG_ROT, -1), c.rotWant);
    EXPECT_EQ(OptTagDbl(obj->Rand(), CloneRandOpt::TAG_SCALE, -1), 0);
    EXPECT_EQ(OptTagDbl(obj->Src(), CloneSrcOpt::TAG_SCALE, -1), 0);
    ExpectNear(OptTagVec3(obj->Rand(), CloneRandOpt::TAG_POS, V3()), V3(0, 2, 0));
  }
}

TEST_F(CloneObjTest, ViewBoxOnlyInAxisViewsOfASceneSource) {
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_AXIS, 2);
  SceneBox(V3(0, 0, 0), V3(2, 1, 4));
  // View 2 matches the source axis set above, while view 6 is no axis view and must give no box.
  PlainViewport front(2), perspective(6);
  BBox2D<double> box;
  EXPECT_FALSE(obj->CalcVptBox(box, perspective));
  ASSERT_TRUE(obj->CalcVptBox(box, front));
  EXPECT_TRUE(box.valid);
  // The view shows the 2 by 1 face of the box; the depth of 4 does not enter the result.
  EXPECT_NEAR(box.max.x - box.min.x, 2, 1e-12);
  EXPECT_NEAR(box.max.y - box.min.y, 1, 1e-12);
  // The scene box and the view are unchanged, so the source type alone makes the call fail.
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_TYPE, 1);
  EXPECT_FALSE(obj->CalcVptBox(box, front));
}

// The options tree's child of that name.
HCell& OptChild(const char* name) {
  int scratch = 0;
  // The lookup result is dereferenced unchecked, so the name must exist in the options tree and
  // its tag must hold an HCell.
  return *TagValueAs<HCell>(Opt::OptTag(Opt::StatTagFind910(name, scratch)));
}

TEST_F(CloneObjTest, IniObjLinksTheOptionsTheAreaAndTheAxisButton) {
  *OptChild("CloneSrc").TagAt(CloneSrcOpt::TAG_AXIS)->IntM() = 3;
  int scratch = 0;
  *Opt::OptTag(Opt::StatTagFind910("CloneBoolean", scratch))->IntM() = 0;
  *OptChild("CloneColl").TagAt(CloneCollOpt::TAG_TYPE)->IntM() = 2;
  // The tool has to exist before IniObj runs, because IniObj adds its button group to it and links
  // the tool's area.
  obj->tool = std::make_unique<CsTool>();
  // Counted beforehand so that the new group can be found at this index, whatever groups the tool
  // starts with.
  const int groups = obj->tool->buttons.groups.count;
  obj->IniObj();
  EXPECT_TRUE(obj->initialised);
  // The option values 3, 0 and 2 all differ from the defaults 0, 1 and 0, so a match shows that
  // IniObj took them from the options.
  EXPECT_EQ(obj->Src()->TagAt(CloneSrcOpt::TAG_AXIS)->Int(), 3);
  EXPECT_EQ(obj->Boolean(), 0);
  EXPECT_EQ(obj->Coll()->TagAt(CloneCollOpt::TAG_TYPE)->Int(), 2);

  ASSERT_EQ(obj->tool->buttons.groups.count, groups + 1);
  const ButGroup& g = *obj->tool->buttons.groups.items[groups];
  EXPECT_EQ(g.type, 2);
  EXPECT_EQ(g.anchor, 4);
  EXPECT_EQ(g.pivot, 6);
  EXPECT_EQ(g.offset.x, 0);
  EXPECT_EQ(g.offset.y, -30);
  ASSERT_EQ(g.count, 1);
  const PAxisBut* b = dynamic_cast<const PAxisBut*>(g.items[0]);
  ASSERT_NE(b, nullptr);
  // The button must point at the object's own axis tag and not at the one in the options tree, or
  // pressing it would not change this clone.
  EXPECT_EQ(b->tag.Obj(), obj->Src()->TagAt(CloneSrcOpt::TAG_AXIS));

  CsArea* area = CsArea::Of(obj->tool.get());
  ASSERT_NE(area, nullptr);
  // The count is checked before the index is used, and IsExTag before the static_cast below, since
  // neither access checks anything itself.
  ASSERT_GT(area->tags.count, CsArea::TAG_POL);
  const BTag* pol = area->tags.items[CsArea::TAG_POL];
  ASSERT_TRUE(pol && pol->IsExTag());
  EXPECT_EQ(static_cast<const ExTag*>(pol)->target.Obj(), obj->TagAt(CloneObj::TAG_BOOLEAN));

  // The area boolean is offered only while the clone makes polygons.
  obj->Src()->TagAt(CloneSrcOpt::TAG_AXIS)->Dirty();
  obj->Refresh();
  EXPECT_EQ(area->TagAt(CsArea::TAG_ENABLED)->Int(), 1);
  WriteShape("F", "box", V3(1, 1, 1));
  OpenLibrary(2);
  // A library source placed as instances makes no polygons, so the refresh below has to switch the
  // area boolean from 1 to 0.
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_INSTANCE, 1);
  obj->Src()->TagAt(CloneSrcOpt::TAG_AXIS)->Dirty();
  obj->Refresh();
  EXPECT_EQ(area->TagAt(CsArea::TAG_ENABLED)->Int(), 0);
}

// Writes in order what the object hands over.
class LogStore : public meshfix::FaceStore {
 public:
  std::vector<std::string> log;
  void WriteCurs(Container<Cur>& c, ::Points<double>&, DynamicArray<int>*) override {
    log.push_back("curs " + std::to_string(c.count));
  }
  void WritePolys(Container<Pol>& p, UVMaps const&, DynamicArray<int> const*) override {
    log.push_back("polys " + std::to_string(p.count));
  }
  int WriteShpInst(ShpInst&) override {
    log.push_back("inst");
    return -1;
  }
  // Makes no vertex and returns null. The expected entry "elem 0 of 3" still counts three
  // vertices, so a null result must not shorten the list handed to WriteElem.
  st_GCoreVertex* WritePnt(Vec3<double> const&) override {
    log.push_back("pnt");
    return nullptr;
  }
  st_GCorePolygon* WriteElem(int elem, DynamicArray<st_GCoreVertex*> const& v) override {
    log.push_back("elem " + std::to_string(elem) + " of " + std::to_string(v.count));
    return nullptr;
  }
  void WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const&, DynamicArray<st_GCorePolygon*> const&) override {
    log.push_back("maps");
  }
};

TEST_F(CloneObjTest, WritesOnlyWhilePhasedInItsOrder) {
  LogStore store;
  clonetest::TestClone o(store, nullptr);
  o.SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_AXIS, 1);
  // Three points and one triangle are the smallest source that exercises the point, element and
  // map steps.
  store.inPnts.Add(V3(0, 0, 0), 3);
  store.inPnts.Add(V3(1, 0, 0), 3);
  store.inPnts.Add(V3(0, 0, 1), 3);
  store.AddFace({0, 1, 2});
  SrcCloneDat d;
  ASSERT_TRUE(o.CalcSrcCloneDat(d));
  o.AddClone(nullptr, nullptr, d, nullptr, 1e-6, 1);
  // Added by hand, since a scene source makes no instance of its own; it puts the instance step
  // into the log.
  o.polys.insts.AddOwned(new ShpInst(), 1);
  o.Write();
  EXPECT_TRUE(store.log.empty());  // no tool
  o.tool = std::make_unique<CsTool>();
  o.Write();
  EXPECT_TRUE(store.log.empty());  // not phased
  *o.tool->TagAt(CsTool::TAG_PHASE)->IntM() = 1;
  // The two refused calls before this one must leave the geometry in place, because the same copy
  // is written now.
  o.Write();
  // Points come before the element that joins them, and the maps come last because they take both
  // the vertices and the polygons.
  EXPECT_EQ(store.log, (std::vector<std::string>{"curs 0", "polys 0", "inst", "pnt", "pnt", "pnt",
                                                 "elem 0 of 3", "maps"}));
  o.ResetGeom();
  EXPECT_EQ(o.refs.positions.count, 0);
  EXPECT_EQ(o.refs.refs.count, 0);
  EXPECT_EQ(o.polys.insts.count, 0);
}

// Whether a line of that colour joins a and b.
bool HasLine(const RecordingViewport& vp, const V3& a, const V3& b, e_Col col) {
  // A line may run in either direction. Both ends must lie within 1e-9, and the colour must be
  // equal.
  for (const RecordingViewport::Line& l : vp.lines)
    if (l.col == col && (((l.a - a).Length() < 1e-9 && (l.b - b).Length() < 1e-9) ||
                         ((l.a - b).Length() < 1e-9 && (l.b - a).Length() < 1e-9)))
      return true;
  return false;
}

TEST_F(CloneObjTest, DrawsThePivotTheBoundLineAndTheGuidesWhilePhased) {
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_AXIS, 1);
  SceneBox(V3(0, 0, 0), V3(2, 1, 4));
  obj->tool = std::make_unique<CsTool>();
  // The ray is added directly, so the ruler is tested without laying out a rail.
  obj->guideRays.Add(BRay<double>(V3(5, 5, 0), V3(0, 1, 0)), 1);
  LwScene scene;
  RecordingViewport vp(1, 0.1);
  const CSys<double> f = obj->SrcFrame();
  V3 pivot, lo, hi;
  // In source coordinates the pivot is at half of the box's 2 and 1. The bound line runs through
  // it at the same height, from x = 0 to x = 2.
  f.CalcPntCsToWorld(pivot, 1, 0.5, 0);
  f.CalcPntCsToWorld(lo, 0, 0.5, 0);
  f.CalcPntCsToWorld(hi, 2, 0.5, 0);
  const V3 crossI = UnitVec(f.I) * 0.6;
  obj->Draw(vp, scene);
  EXPECT_FALSE(HasLine(vp, pivot + crossI, pivot - crossI, 1));  // not phased
  *obj->tool->TagAt(CsTool::TAG_PHASE)->IntM() = 1;
  // The recorder keeps the lines of earlier draws, so it is cleared to let the checks see one draw
  // at a time.
  vp.Clear();
  obj->Draw(vp, scene);
  EXPECT_TRUE(HasLine(vp, pivot + crossI, pivot - crossI, 1));
  EXPECT_FALSE(HasLine(vp, lo, hi, 1));
  EXPECT_TRUE(HasLine(vp, V3(5, 5.5, 0), V3(5, 4.5, 0), 1));  // the ruler of the guide ray
  // With boundX set the line across the box takes the place of the pivot cross, so the two
  // expectations swap.
  obj->boundX = true;
  vp.Clear();
  obj->Draw(vp, scene);
  EXPECT_TRUE(HasLine(vp, lo, hi, 1));
  EXPECT_FALSE(HasLine(vp, pivot + crossI, pivot - crossI, 1));
}

}  // namespace clone_obj_test
