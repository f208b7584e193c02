// The fence options and the fence object: tags, defaults and older data, the placement of
// columns and panels along a chain, and the object built from its own views and chain.
#include "tools/stairs/FenceObj.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "nurbs/edits/EditOpt.h"
#include "options/Opt.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/GroundClicks.h"
#include "tools/library/Lib.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild.h"
#include "tools/stairs/StairOpt.h"

namespace fence_obj_test {

using V3 = Vec3<double>;

// The column 0.1 wide, 2 high, 0.1 deep.
void MakeColumn(Shape3D& s) {
  // The polygons are a unit cube; the real size sits apart from them in dimension. Placing scales
  // one to the other, so the tests can work out sizes from dimension alone.
  shape_build::AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1), true);
  s.polys.CalcBox(s.box);
  s.dimension = V3(0.1, 2.0, 0.1);
}

// The panel 2 wide, 0.8 high, 0.05 deep: a start, a repeated middle and an end box.
void MakePanel(Shape3D& s, double lo = 0.25, double hi = 0.75) {
  shape_build::AddBox(s.polys, V3(0, 0, 0), V3(lo, 1, 1), true);
  // The middle box must span exactly the patternRange set below, because that stretch is what gets
  // repeated. With the default 0.25 to 0.75 on a width of 2, the start is 0.5, the repeat 1.0 and
  // the end 0.5 long.
  shape_build::AddBox(s.polys, V3(lo, 0, 0), V3(hi, 1, 1), true);
  shape_build::AddBox(s.polys, V3(hi, 0, 0), V3(1, 1, 1), true);
  s.polys.CalcBox(s.box);
  s.dimension = V3(2, 0.8, 0.05);
  s.patternRange = Vec2<double>(lo, hi);
}

// One placed box: six polygons in a row.
struct Part {
  BBox<double> box;
  // Tells the two parts apart by their thinner horizontal side: 0.1 for a column and 0.05 for a
  // panel, with 0.075 halfway between. This works only while the parts lie along x or y, since a
  // turned panel has a wider bounding box.
  bool column() const { return std::min(box.max.x - box.min.x, box.max.y - box.min.y) > 0.075; }
  V3 centre() const { return (box.min + box.max) * 0.5; }
};

// Cuts the polygon list back into boxes by counting, so it relies on the six faces of a box being
// added one after another. A remainder of fewer than six polygons is dropped silently, which is
// why the placement test checks the count modulo 6 itself.
std::vector<Part> Parts(const Polys& p) {
  std::vector<Part> out;
  for (int i = 0; i + 5 < p.pols.count; i += 6) {
    Part part;
    // The box has to be started empty before points are added, or the origin or old bounds would
    // count as part of it.
    part.box.SetAccumStart();
    for (int k = i; k < i + 6; ++k) {
      const Pol& q = *p.pols.items[k];
      for (int j = 0; j < q.points.count; ++j) part.box.AddPnt(p.pnts.Pos(q.points.items[j]));
    }
    out.push_back(part);
  }
  return out;
}

class FenceOptTest : public OptionsFixture {};

TEST_F(FenceOptTest, TagsDefaultsAndLookup) {
  FenceObjOpt o;
  // The order matters: position i must equal the TAG_ constant with that value, as both the lookup
  // by index and the lookup by name are checked against it.
  const char* names[] = {"FenceStep", "FenceStepDist", "FenceStepOffset", "EnabledFen", "HeightFen", "FenView",
                         "EnabledCol", "HeightCol",     "ColView",         "ShowId",     "ShowDist",  "ShowAng"};
  ASSERT_EQ(o.tags.count, FenceObjOpt::TAG_COUNT);
  o.AllocTags();
  EXPECT_EQ(o.tags.count, 12) << "a second allocation adds nothing";
  for (int i = 0; i < FenceObjOpt::TAG_COUNT; ++i) {
    EXPECT_STREQ(o.TagAt(i)->name.Text(), names[i]);
    EXPECT_EQ(FenceObjOpt::StatTagFind(names[i]), i);
  }
  // A name must match in full: "Height" is a part of both HeightFen and HeightCol and still finds
  // nothing. A null name gives -1 too.
  EXPECT_EQ(FenceObjOpt::StatTagFind("Height"), -1);
  EXPECT_EQ(FenceObjOpt::StatTagFind(nullptr), -1);

  *o.TagAt(FenceObjOpt::TAG_FENCE_STEP)->IntM() = 1;
  TagValueAs<DistCell>(o, FenceObjOpt::TAG_HEIGHT_COL)->value = 3;
  TagValueAs<BoolCell>(o, FenceObjOpt::TAG_ENABLED_FEN)->value = false;
  // Moves the column view to library type 2, so that DefaultTags has a wrong type to put back to
  // 6. That repair is what marks the view dirty, as checked further down.
  TAG_CALL_INI<LibTypeView, ec_LibType::E>(TagValueAs<LibTypeView>(o, FenceObjOpt::TAG_COL_VIEW), e_LibType(2));
  o.DefaultTags();
  EXPECT_EQ(o.TagAt(FenceObjOpt::TAG_FENCE_STEP)->Int(), 0);
  EXPECT_DOUBLE_EQ(OptTagDbl(&o, FenceObjOpt::TAG_HEIGHT_FEN, 0), 1.0);
  EXPECT_DOUBLE_EQ(OptTagDbl(&o, FenceObjOpt::TAG_HEIGHT_COL, 0), 1.2);
  EXPECT_DOUBLE_EQ(OptTagDbl(&o, FenceObjOpt::TAG_FENCE_STEP_DIST, 1), 0.0);
  EXPECT_TRUE(TagValueAs<BoolCell>(o, FenceObjOpt::TAG_ENABLED_FEN)->value);
  EXPECT_TRUE(TagValueAs<BoolCell>(o, FenceObjOpt::TAG_ENABLED_COL)->value);
  EXPECT_EQ(int(TagValueAs<LibTypeView>(o, FenceObjOpt::TAG_FEN_VIEW)->LOptM().LType()), 5);
  EXPECT_EQ(int(TagValueAs<LibTypeView>(o, FenceObjOpt::TAG_COL_VIEW)->LOptM().LType()), 6);
  EXPECT_TRUE(o.TagAt(FenceObjOpt::TAG_COL_VIEW)->IsDirty()) << "its type was set again";

  // Defaults again: the views already browse their types and are not marked.
  for (int i = 0; i < FenceObjOpt::TAG_COUNT; ++i) o.TagAt(i)->Refresh();
  o.DefaultTags();
  EXPECT_FALSE(o.TagAt(FenceObjOpt::TAG_FEN_VIEW)->IsDirty());
  EXPECT_FALSE(o.TagAt(FenceObjOpt::TAG_COL_VIEW)->IsDirty());
  // A plain value is marked on each reset, even though the height already was 1.2. The views
  // differ: they are marked only when their type really changes.
  EXPECT_TRUE(o.TagAt(FenceObjOpt::TAG_HEIGHT_COL)->IsDirty());
  EXPECT_EQ(int(TagValueAs<LibTypeView>(o, FenceObjOpt::TAG_COL_VIEW)->LOptM().LType()), 6);
}

// Calls AllocFence directly with shapes built in memory, so that placement is tested apart from
// the library, the views and the clicked chain.
class FencePlace : public OptionsFixture {
 protected:
  LwElements el;
  std::unique_ptr<Shape3D> column, panel;
  std::unique_ptr<FenceObj> obj;
  void SetUp() override {
    OptionsFixture::SetUp();
    column = std::make_unique<Shape3D>(el, e_LibType(6));
    panel = std::make_unique<Shape3D>(el, e_LibType(5));
    MakeColumn(*column);
    MakePanel(*panel);
    // These shapes don't come from a file, so the flag that they are loaded is set by hand.
    column->loaded = panel->loaded = true;
    obj = std::make_unique<FenceObj>();
  }
  void TearDown() override {
    // The object goes first, while the shapes it was built from still exist, and the base fixture
    // goes last.
    obj.reset();
    column.reset();
    panel.reset();
    OptionsFixture::TearDown();
  }
  // AllocFence writes its two step results into the tags it is handed. Handing it the object's own
  // Data tags lets StepValue read them back afterwards.
  Tag& Step(int i) { return *obj->Data()->TagAt(i); }
  double StepValue(int i) { return OptTagDbl(obj->Data(), i, -1); }
};

// One call of AllocFence and what it must place. Empty tangents mean that none are passed, and a
// height of 0 means the shape's own height. The panels' extent is compared only when panels is
// above 0.
struct PlaceCase {
  const char* name;
  std::vector<V3> chain;
  std::vector<V3> tangents;
  bool start, end, lastSeg;
  double heightCol, heightFen;
  std::vector<V3> columns;  // centres, in placing order
  int panels;
  double panLo, panHi;  // the panels' extent along x
  double colTop, panTop;
};

TEST_F(FencePlace, ColumnsAtPointsAndPanelsBetween) {
  // Four long, less half a column at both ends, leaves 3.9 from 0.05 to 3.95. The panel fills it
  // with a start, three repeats and an end, hence five boxes. Leaving the start column off doesn't
  // lengthen the panel: it still begins at 0.05.
  const std::vector<V3> line = {V3(0, 0, 0), V3(4, 0, 0)};
  // The closed square has five points but four columns, as its last point repeats the first, and 4
  // * 5 = 20 panel boxes. A given tangent is the direction in which the depth runs: (-1, 0, 0)
  // moves the first centre to (-0.05, 0). With lastSeg the first three segments are passed over
  // and the result is the two-point fence moved by 3. On a chain 0.05 long the columns leave no
  // room between them, so both columns stand but no panel does.
  const PlaceCase cases[] = {
      {"two points", line, {}, true, true, false, 1.2, 1.0, {V3(0, 0.05, 0.6), V3(4, 0.05, 0.6)}, 5, 0.05, 3.95, 1.2, 1.0},
      {"start off", line, {}, false, true, false, 1.2, 1.0, {V3(4, 0.05, 0.6)}, 5, 0.05, 3.95, 1.2, 1.0},
      {"closed square",
       {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(0, 0, 0)},
       {},
       true,
       true,
       false,
       1.2,
       1.0,
       {V3(0, 0.05, 0.6), V3(3.95, 0, 0.6), V3(4, 3.95, 0.6), V3(0.05, 4, 0.6)},
       20,
       0,
       4,
       1.2,
       1.0},
      {"last segment",
       {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(7, 0, 0)},
       {},
       true,
       true,
       true,
       1.2,
       1.0,
       {V3(3, 0.05, 0.6), V3(7, 0.05, 0.6)},
       5,
       3.05,
       6.95,
       1.2,
       1.0},
      {"tangents turn the end columns, not the panel",
       line,
       {V3(-1, 0, 0), V3(0, -1, 0)},
       true,
       true,
       false,
       1.2,
       1.0,
       {V3(-0.05, 0, 0.6), V3(4, -0.05, 0.6)},
       5,
       0.05,
       3.95,
       1.2,
       1.0},
      {"own heights", line, {}, true, true, false, 0, 0, {V3(0, 0.05, 1), V3(4, 0.05, 1)}, 5, 0.05, 3.95, 2.0, 0.8},
      {"a segment narrower than a column", {V3(0, 0, 0), V3(0.05, 0, 0)}, {}, true, true, false, 1.2, 1.0,
       {V3(0, 0.05, 0.6), V3(0.05, 0.05, 0.6)}, 0, 0, 0, 1.2, 1.0},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One object serves the whole table; without the reset the boxes of the previous case would
    // still be counted.
    obj->ResetGeom();
    VectorArray<Vec4<double>, double> chain;
    for (const V3& p : c.chain) chain.Add(Vec4<double>(p.x, p.y, p.z, 1), 1);
    SObject<VectorArray<Vec3<double>, double>> tangents;
    // Without tangents the holder stays empty, which is how the call learns that the columns
    // follow the chain.
    if (!c.tangents.empty()) {
      tangents.object = new VectorArray<Vec3<double>, double>();
      for (const V3& t : c.tangents) tangents.object->Add(t, 2);
    }
    // The last argument chooses the output: 0 copies the shapes in as polygons, which Parts can
    // measure, and 1 places instances instead.
    obj->AllocFence(Step(FenceObjOpt::TAG_FENCE_STEP_DIST), Step(FenceObjOpt::TAG_FENCE_STEP_OFFSET), chain, tangents,
                    column.get(), panel.get(), c.heightCol, c.heightFen, c.start, c.end, c.lastSeg, 0);
    std::vector<V3> columns;
    int panels = 0;
    // Start beyond any real extent, so that the first panel sets both. With no panel they keep
    // these values, hence the check of c.panels before they are compared.
    double lo = 1e300, hi = -1e300;
    for (const Part& p : Parts(obj->polys)) {
      if (p.column()) {
        columns.push_back(p.centre());
        EXPECT_NEAR(p.box.max.z, c.colTop, 1e-9);
        continue;
      }
      ++panels;
      lo = std::min(lo, p.box.min.x);
      hi = std::max(hi, p.box.max.x);
      EXPECT_NEAR(p.box.max.z, c.panTop, 1e-9);
    }
    EXPECT_EQ(obj->polys.pols.count % 6, 0);
    // Must stop the test on a mismatch, because the loop below indexes the expected centres by the
    // number found.
    ASSERT_EQ(columns.size(), c.columns.size());
    for (size_t i = 0; i < columns.size(); ++i) EXPECT_TRUE(Coincide(columns[i], c.columns[i], 1e-9)) << i;
    EXPECT_EQ(panels, c.panels);
    if (c.panels > 0) {
      EXPECT_NEAR(lo, c.panLo, 1e-9);
      EXPECT_NEAR(hi, c.panHi, 1e-9);
    }
    // Both steps follow from the shapes and not from the chain, so they are equal for the whole
    // table. The distance is the repeated part, 2 * 0.5 = 1.0; the offset is the rest of the panel
    // plus one column width, 1.0 + 0.1 = 1.1.
    EXPECT_DOUBLE_EQ(StepValue(FenceObjOpt::TAG_FENCE_STEP_DIST), 1.0);
    EXPECT_DOUBLE_EQ(StepValue(FenceObjOpt::TAG_FENCE_STEP_OFFSET), 1.1);
  }
}

TEST_F(FencePlace, PartsStretchEvenlyAndInstancesReplacePolygons) {
  VectorArray<Vec4<double>, double> chain;
  chain.Add(Vec4<double>(0, 0, 0, 1), 2);
  chain.Add(Vec4<double>(4, 0, 0, 1), 2);
  SObject<VectorArray<Vec3<double>, double>> none;
  Tag& dist = Step(FenceObjOpt::TAG_FENCE_STEP_DIST);
  Tag& offset = Step(FenceObjOpt::TAG_FENCE_STEP_OFFSET);
  obj->AllocFence(dist, offset, chain, none, column.get(), panel.get(), 1.2, 1.0, true, true, false, 0);
  std::vector<double> lengths;
  for (const Part& p : Parts(obj->polys))
    if (!p.column()) lengths.push_back(p.box.max.x - p.box.min.x);
  // The unstretched parts come to 0.5 + 3 * 1.0 + 0.5 = 4.0 and the gap between the columns is
  // 3.9, so each part shrinks by 0.975. The repeats become 0.975 long and the two ends 0.4875.
  const double k = 3.9 / 4.0;
  const std::vector<double> want = {0.5 * k, 1.0 * k, 1.0 * k, 1.0 * k, 0.5 * k};
  ASSERT_EQ(lengths.size(), want.size());
  // Sorted on both sides, so the test fixes the lengths but not the order in which the parts are
  // placed.
  std::sort(lengths.begin(), lengths.end());
  std::vector<double> sorted = want;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(lengths[i], sorted[i], 1e-9);

  obj->ResetGeom();
  obj->AllocFence(dist, offset, chain, none, column.get(), panel.get(), 1.2, 1.0, true, true, false, 1);
  EXPECT_EQ(obj->polys.pols.count, 0);
  // An instance stands for a whole shape, so the panel counts once here and not as five boxes.
  EXPECT_EQ(obj->polys.insts.count, 3) << "two columns and one panel";

  // A panel without a repeated part gives no step; one point changes nothing.
  Shape3D flat(el, e_LibType(5));
  // With both bounds at 0.5 the repeat has no width. The step becomes 0 and the whole panel goes
  // into the offset: 2 + 0.1 = 2.1.
  MakePanel(flat, 0.5, 0.5);
  flat.loaded = true;
  obj->ResetGeom();
  obj->AllocFence(dist, offset, chain, none, column.get(), &flat, 1.2, 1.0, true, true, false, 0);
  EXPECT_DOUBLE_EQ(StepValue(FenceObjOpt::TAG_FENCE_STEP_DIST), 0.0);
  EXPECT_DOUBLE_EQ(StepValue(FenceObjOpt::TAG_FENCE_STEP_OFFSET), 2.1);
  VectorArray<Vec4<double>, double> one;
  one.Add(Vec4<double>(1, 1, 0, 1), 1);
  obj->ResetGeom();
  // The values 0 and 2.1 left by the flat panel serve as markers: had this call written the steps
  // for the normal panel, they would read 1.0 and 1.1.
  obj->AllocFence(dist, offset, one, none, column.get(), panel.get(), 1.2, 1.0, true, true, false, 0);
  EXPECT_EQ(obj->polys.pols.count, 0);
  EXPECT_DOUBLE_EQ(StepValue(FenceObjOpt::TAG_FENCE_STEP_DIST), 0.0) << "untouched";
  EXPECT_DOUBLE_EQ(StepValue(FenceObjOpt::TAG_FENCE_STEP_OFFSET), 2.1) << "untouched";
  // Neither shape: nothing placed and both steps 0.
  obj->AllocFence(dist, offset, chain, none, nullptr, nullptr, 1.2, 1.0, true, true, false, 0);
  EXPECT_EQ(obj->polys.pols.count, 0);
  // The offset was 2.1 before this call, so 0 shows that it was really written, unlike with the
  // single point.
  EXPECT_DOUBLE_EQ(StepValue(FenceObjOpt::TAG_FENCE_STEP_OFFSET), 0.0);
}

// Runs the object the way a tool does: shapes are read from a library folder on disk, chosen in
// the object's own views, and the chain is made by mouse clicks.
class FenceObjTest : public GroundClicks {
 protected:
  std::string root;
  HCell holder;  // owns the preset path tag the browser tree follows
  LwElements el;
  std::unique_ptr<FenceObj> obj;

  void SetUp() override {
    GroundClicks::SetUp();
    // mkdtemp writes the final name into its argument, so this has to be a writable array, and
    // root is copied from it only after the call.
    char tmpl[] = "/tmp/kelbo_fence_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    shape_build::MakeTypeFolders(root);
    Shape3D c(el, e_LibType(6)), p(el, e_LibType(5));
    MakeColumn(c);
    MakePanel(p);
    ASSERT_TRUE(c.SaveFile(shape_build::ShapePath(root, 6, "col.s3d").c_str()));
    ASSERT_TRUE(p.SaveFile(shape_build::ShapePath(root, 5, "pan.s3d").c_str()));
    Tag* preset = holder.AddTag("PresetPath", new StringCell());
    // The path is filled in before the library is built on this tag. The tag belongs to holder, a
    // member of the fixture, so it outlives the library that TearDown releases.
    static_cast<StringCell*>(preset->value.object)->value.SetString(root.c_str());
    g_lib.ResetObj();
    g_lib.object = new Lib(*preset);
    obj.reset(static_cast<FenceObj*>(Cell::CreateByKey(FenceObj::SKEY)));
    ASSERT_NE(obj, nullptr);
    // The order matters: IniObj brings in the settings of the shared options, and defaults set
    // after it would replace them.
    obj->DefaultTags();
    obj->IniObj();
  }
  void TearDown() override {
    // Object, library, folder: what uses something goes before the thing it uses.
    obj.reset();
    g_lib.ResetObj();
    std::system(("rm -rf '" + root + "'").c_str());
    GroundClicks::TearDown();
  }
  // Picks a file in a view as a user would. The strings are written directly, so the tag that
  // holds the choice is marked dirty by hand before Refresh is asked to act on it.
  void Choose(int view, const char* file) {
    LibTypeView& v = *TagValueAs<LibTypeView>(*obj->Data(), view);
    v.LOptM().DirM().SetString("F");
    v.LOptM().FileM().SetString(file);
    v.TagAt(LibTypeView::TAG_LOPT)->Dirty();
    v.Refresh();
  }
  // At sets the event to the point first, since MouseDown takes its position from that event. The
  // Refresh lets the chain settle before the next click.
  void Click(const V3& p) {
    At(p);
    obj->NetT()->MouseDown(e, *scene);
    obj->NetT()->Refresh();
  }
};

TEST_F(FenceObjTest, TagsOptionsAndOlderData) {
  FenceObj& o = *obj;
  // The keys are written out as numbers because saved records carry them, as the record built
  // further down does; a changed key would leave older data without its type.
  EXPECT_EQ(o.CellSKey(), 0x3d8f45c36a4d401bull);
  EXPECT_EQ(o.BaseCellSKey(), 0xe5c5a9c57e4526baull);
  EXPECT_STREQ(o.CellName(), "FenceObj");
  ASSERT_EQ(o.tags.count, FenceObj::TAG_COUNT);
  const char* names[] = {"SetSuggest", "UV", "NetT", "Data", "LastSeg", "Terrain", "Pan"};
  for (int i = 0; i < FenceObj::TAG_COUNT; ++i) {
    EXPECT_STREQ(o.tags.items[i]->name.Text(), names[i]) << i;
    EXPECT_EQ(FenceObj::StatTagFind(names[i]), i);
  }
  // FenceStep is a tag of the options cell under Data, so the object's own lookup must not find
  // it.
  EXPECT_EQ(FenceObj::StatTagFind("FenceStep"), -1);
  EXPECT_STREQ(o.StartNote(), "Create Fence");
  EXPECT_EQ(o.ToolM(), o.NetT());
  EXPECT_TRUE(o.initialised);
  EXPECT_EQ(o.NetT()->Mode(), 1);

  // The object's settings follow the options' "Fence" both ways.
  FenceObjOpt* fence = StairOptCell<FenceObjOpt>("Fence");
  ASSERT_NE(fence, nullptr);
  // Changed before the second object is made. IniObj then has to give it 2.5 and not the default
  // 1.2.
  TagValueAs<DistCell>(*fence, FenceObjOpt::TAG_HEIGHT_COL)->value = 2.5;
  FenceObj other;
  other.DefaultTags();
  other.IniObj();
  EXPECT_DOUBLE_EQ(OptTagDbl(other.Data(), FenceObjOpt::TAG_HEIGHT_COL, 0), 2.5);

  // Each older record is read at its version and dropped; newer data matches no rule.
  struct Rule {
    const char* name;
    unsigned long long key;
    double version;
    int entry;
  };
  for (const Rule& r : {Rule{"ParentName", StringCell::SKEY, 5.5, 0}, Rule{"Pan", ObjPanel::SKEY, 5.5103, 1},
                        Rule{"ShapeInstances", ec_PolInst::SKEY, 5.5103, 2}}) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(o.LegacyTagFindByVerName(r.version, r.name, LEGACY_ANY_DELTA), r.entry);
    EXPECT_EQ(o.LegacyTagFindByVerNameKey(r.version, r.name, r.key, LEGACY_ANY_DELTA), r.entry);
    EXPECT_EQ(o.LegacyTagFindByVerName(2018.1, r.name, LEGACY_ANY_DELTA), -1);
    SObject<LegacyTag> holder;
    o.AllocLegacyTag(r.entry, holder);
    ASSERT_NE(holder.object, nullptr);
    ASSERT_NE(holder.object->value.object, nullptr);
    EXPECT_EQ(holder.object->value.object->CellSKey(), r.key);
  }
  celltest::ByteImage data;
  data.I32(1).Record("ShapeInstances", ec_PolInst::SKEY, celltest::ByteImage().I32(1), "5.510300");
  FenceObj old;
  MemBlock mb(7);
  celltest::Fill(mb, data.b);
  MemBlockReader rb(mb);
  ASSERT_TRUE(old.Import(rb, 5.5103));
  // The record is consumed by a temporary tag, so the import succeeds and the object has no extra
  // tag afterwards.
  EXPECT_EQ(old.tags.count, FenceObj::TAG_COUNT) << "the old switch went nowhere";

  // The object streams back with equal tags.
  TagValueAs<BoolCell>(o, FenceObj::TAG_LAST_SEG)->value = true;
  // The default is 1.0, and the object read back gets no defaults of its own here, so 0.7 can come
  // only from the stream.
  TagValueAs<DistCell>(*o.Data(), FenceObjOpt::TAG_HEIGHT_FEN)->value = 0.7;
  MemBlock out(7);
  MemBlockWriter w(out);
  ASSERT_TRUE(o.Export(w));
  FenceObj back;
  MemBlockReader r(out);
  ASSERT_TRUE(back.Import(r, CELL_DATA_VERSION));
  EXPECT_TRUE(TagValueAs<BoolCell>(back, FenceObj::TAG_LAST_SEG)->value);
  EXPECT_DOUBLE_EQ(OptTagDbl(back.Data(), FenceObjOpt::TAG_HEIGHT_FEN, 0), 0.7);
}

TEST_F(FenceObjTest, BuildsFromItsViewsAndSwitchesEndColumnsWithTheColumns) {
  Choose(FenceObjOpt::TAG_COL_VIEW, "col.s3d");
  Choose(FenceObjOpt::TAG_FEN_VIEW, "pan.s3d");
  Click(V3(0, 0, 0));
  Click(V3(4, 0, 0));
  // Marks the whole tree, so that one Refresh rebuilds from both views and the clicked chain.
  obj->DirtyRecur();
  obj->Refresh();
  const std::vector<Part> parts = Parts(obj->polys);
  EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [](const Part& p) { return p.column(); }), 2);
  // Two columns and five panel boxes, as in the two-point case placed directly. The step below
  // also shows that the repeated range survived being saved and read.
  EXPECT_EQ(parts.size(), 7u);
  EXPECT_DOUBLE_EQ(OptTagDbl(obj->Data(), FenceObjOpt::TAG_FENCE_STEP_DIST, 0), 1.0);

  NetTool& t = *obj->NetT();
  TagValueAs<BoolCell>(*obj->Data(), FenceObjOpt::TAG_ENABLED_COL)->value = false;
  obj->Data()->TagAt(FenceObjOpt::TAG_ENABLED_COL)->Dirty();
  obj->Refresh();
  // Switching the columns off reaches beyond the options: the refresh also clears the start and
  // end switches of the chain tool.
  EXPECT_EQ(t.TagAt(NetTool::TAG_START)->Int(), 0);
  EXPECT_EQ(t.TagAt(NetTool::TAG_END)->Int(), 0);
}

}  // namespace fence_obj_test
