// The element object: made from the registry with its tags and rules, the placement by the
// shape's pivots in the input's frame, the mode switch between one- and two-pivot shapes, the
// node's name, older data and the panel description.
#include "tools/architecture/ElementObj.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "host/panel/NumPanel.h"
#include "nurbs/edits/EditOpt.h"
#include "support/DescribingPanel.h"
#include "tools/architecture/LibraryToolFixture.h"
#include "tools/framework/GroundClicks.h"
#include "tools/framework/VectorTool.h"
#include "tools/library/Lib.h"
#include "tools/library/LibView.h"
#include "view/Ucs.h"

namespace element_obj_test {

using library_tool_fixture::V3;

// A node that notes every name it is given.
class NamingWrap : public doctest::PlainWrap {
 public:
  // Grows by one entry for each call, repeats included; a name without text is kept as an empty
  // string.
  std::vector<std::string> names;
  NamingWrap(Scene& s, GObj* o) : PlainWrap(s, o) {}
  void SetNodeName(const DynamicString<char>& name) override { names.emplace_back(name.Text() ? name.Text() : ""); }
};

class ElementObjTest : public GroundClicks {
 protected:
  std::string root;
  HCell holder;  // owns the preset path tag the browser tree follows
  LwElements el;
  std::unique_ptr<ElementObj> obj;
  std::unique_ptr<NamingWrap> wrap;

  void SetUp() override {
    GroundClicks::SetUp();
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array; each
    // test gets a folder of its own.
    char tmpl[] = "/tmp/kelbo_elem_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    shape_build::MakeTypeFolders(root);
    ASSERT_TRUE(library_tool_fixture::SaveBoxShape(el, root, 8, "one.s3d", V3(0.4, 0.4, 3), {V3(0.5, 0.5, 0)}));
    ASSERT_TRUE(
        library_tool_fixture::SaveBoxShape(el, root, 8, "two.s3d", V3(1, 0.2, 0.3), {V3(0, 0.5, 0.5), V3(1, 0.5, 0.5)}));
    Tag* preset = holder.AddTag("PresetPath", new StringCell());
    static_cast<StringCell*>(preset->value.object)->value.SetString(root.c_str());
    g_lib.ResetObj();
    // Lib is built on the preset tag, so the tag is filled first; holder, a fixture member, still
    // owns it when TearDown resets g_lib.
    g_lib.object = new Lib(*preset);
    // Made by key rather than with new, so a class missing from the registry stops the set-up at
    // the check below.
    obj.reset(static_cast<ElementObj*>(Cell::CreateByKey(ElementObj::SKEY)));
    ASSERT_NE(obj, nullptr);
    // The defaults turn the instance tag from the unset -1 into 0, the value that gives polygons.
    obj->DefaultTags();
    obj->IniObj();
    wrap = std::make_unique<NamingWrap>(*scene, obj.get());
    obj->node = wrap.get();
  }
  void TearDown() override {
    // The object goes before the node it points to, and the library before its folder is removed.
    // GroundClicks, which supplies the scene, was set up first and goes last.
    obj.reset();
    wrap.reset();
    g_lib.ResetObj();
    std::system(("rm -rf '" + root + "'").c_str());
    GroundClicks::TearDown();
  }
  // The view chooses the file; the object recomputes.
  void Choose(const char* file) {
    LibTypeView& v = *obj->Lib();
    v.LOptM().DirM().SetString("F");
    v.LOptM().FileM().SetString(file);
    // The strings above are written in place, so the tag is marked dirty by hand before the view
    // refreshes; the object is recomputed only after that, on the view's new choice.
    v.TagAt(LibTypeView::TAG_LOPT)->Dirty();
    v.Refresh();
    Recompute();
  }
  // Marks everything dirty first, so that values written straight through a pointer, as
  // SetInstances does, are taken up too.
  void Recompute() {
    obj->DirtyRecur();
    obj->Refresh();
  }
  // Places the event on p, then presses. Only the vector tool is refreshed here, so a test calls
  // Recompute before it reads the polygons.
  void Click(const V3& p) {
    At(p);
    obj->VecT()->MouseDown(e, *scene);
    obj->VecT()->Refresh();
  }
  // Writes the value without marking the tag, so a Choose or Recompute must follow: 1 places the
  // shape as an instance, 0 as polygons.
  void SetInstances(int v) { *obj->TagAt(ElementObj::TAG_SHAPE_INSTANCES)->IntM() = v; }
};

TEST_F(ElementObjTest, RegistryMakesItWithItsTagsAndRules) {
  ElementObj& o = *obj;
  EXPECT_EQ(o.CellSKey(), 0xcc6284d50edcee2ull);
  EXPECT_EQ(o.BaseCellSKey(), 0xe5c5a9c57e4526baull);
  EXPECT_STREQ(o.CellName(), "ElementObj");
  ASSERT_EQ(o.tags.count, ElementObj::TAG_COUNT);
  const char* names[] = {"SetSuggest", "UV", "VecT", "Lib", "ShapeInstances", "Pan"};
  int scratch = 0;
  for (int i = 0; i < ElementObj::TAG_COUNT; ++i) {
    EXPECT_STREQ(o.tags.items[i]->name.Text(), names[i]) << i;
    EXPECT_EQ(ElementObj::StatTagFind1144(names[i], scratch), i);
  }
  // A name that is no tag of the class answers -1, where the six real ones answer their index.
  EXPECT_EQ(ElementObj::StatTagFind1144("Data", scratch), -1);
  EXPECT_EQ(o.TagAt(ElementObj::TAG_SHAPE_INSTANCES)->value.object->CellSKey(), ec_PolInst::SKEY);
  EXPECT_EQ(o.TagAt(ElementObj::TAG_SHAPE_INSTANCES)->Int(), 0);
  EXPECT_EQ(int(o.Lib()->LOptM().LType()), 8) << "element shapes";
  EXPECT_EQ(o.VecT()->Mode(), 4);
  EXPECT_TRUE(o.initialised);
  EXPECT_STREQ(o.StartNote(), "Create Element");
  EXPECT_FALSE(o.IsLinkMe());
  EXPECT_EQ(o.CSysOwner(), 0);
  EXPECT_EQ(o.ToolM(), o.VecT());

  // The older panel is read and dropped; the same record of a later version is not matched.
  EXPECT_EQ(o.LegacyTagFindByVerName(5.5103, "Pan", LEGACY_ANY_DELTA), 1);
  EXPECT_EQ(o.LegacyTagFindByVerName(2018.1, "Pan", LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(o.LegacyTagFindByVerName(5.5, "ParentName", LEGACY_ANY_DELTA), 0);
  celltest::ByteImage data;
  // One record, an old panel holding a single zero, whose version text is the same 5.5103 that the
  // lookup above matches and Import is given below.
  data.I32(1).Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300");
  // Built directly and without DefaultTags, so the value the instance tag has before any defaults
  // can be seen after the import.
  ElementObj old;
  MemBlock mb(7);
  celltest::Fill(mb, data.b);
  MemBlockReader rb(mb);
  ASSERT_TRUE(old.Import(rb, 5.5103));
  EXPECT_EQ(old.tags.count, ElementObj::TAG_COUNT);
  EXPECT_EQ(old.TagAt(ElementObj::TAG_SHAPE_INSTANCES)->Int(), -1) << "made unset; only the defaults choose polygons";
  EXPECT_NE(old.TagAt(ElementObj::TAG_PAN)->value.object->CellSKey(), ObjPanel::SKEY) << "the old panel went nowhere";
}

TEST_F(ElementObjTest, PlacementByShapeAndSwitch) {
  struct Case {
    const char* name;
    const char* file;
    int instances;
    V3 second;  // the end point; the start is the origin
    int pols, insts;
  };
  // The 7 and 8 polygons exceed the box's six faces by the shape's number of pivots, one and two.
  // In the third case both clicks fall on the origin, so the two pivots have no length to span and
  // nothing is placed.
  const Case cases[] = {
      {"one pivot as instance", "one.s3d", 1, V3(2, 0, 0), 0, 1},
      {"one pivot as polygons", "one.s3d", 0, V3(2, 0, 0), 7, 0},
      {"two pivots without length", "two.s3d", 0, V3(0, 0, 0), 0, 0},
      {"two pivots as polygons", "two.s3d", 0, V3(3, 0, 0), 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one object, so the clicks of the case before are dropped first. The instance
    // choice is set before Choose, whose recompute then already uses it.
    obj->VecT()->Reset();
    SetInstances(c.instances);
    Choose(c.file);
    Click(V3(0, 0, 0));
    Click(c.second);
    Recompute();
    EXPECT_EQ(obj->polys.pols.count, c.pols);
    EXPECT_EQ(obj->polys.insts.count, c.insts);
  }
}

// A one-pivot shape puts the input in mode 0, complete after one click; a two-pivot shape puts it
// in mode 4, complete after two. IsPhased therefore tells whether a change of shape threw the
// clicks away.
TEST_F(ElementObjTest, ShapesOfTwoPivotsResetTheInputOnceAndNameTheNode) {
  VectorTool& t = *obj->VecT();
  Choose("one.s3d");
  Click(V3(1, 0, 0));
  Recompute();
  EXPECT_EQ(t.Mode(), 0);
  ASSERT_TRUE(t.IsPhased());
  Choose("two.s3d");
  EXPECT_EQ(t.Mode(), 4);
  EXPECT_FALSE(t.IsPhased()) << "the switch to a two-pivot shape resets the input";
  Click(V3(1, 0, 0));
  Click(V3(3, 0, 0));
  // This recompute finds mode 4 already set. If it reset the input again, both clicks would be
  // lost and the 8 polygons below would not appear.
  Recompute();
  EXPECT_EQ(t.Mode(), 4);
  EXPECT_TRUE(t.IsPhased()) << "no second reset while the mode stays";
  EXPECT_EQ(obj->polys.pols.count, 8);
  Choose("one.s3d");
  EXPECT_EQ(t.Mode(), 0);
  EXPECT_TRUE(t.IsPhased()) << "back to one pivot: no reset";
  // Used for its length alone, as the least number of names expected; the checks after it look at
  // the last name and at whether two.s3d occurs, not at the whole order.
  const std::vector<std::string> want = {"one.s3d", "two.s3d", "two.s3d", "one.s3d"};
  ASSERT_GE(wrap->names.size(), want.size());
  EXPECT_EQ(wrap->names.back(), "one.s3d");
  EXPECT_NE(std::find(wrap->names.begin(), wrap->names.end(), "two.s3d"), wrap->names.end());
}

TEST_F(ElementObjTest, PanelDescription) {
  panelfix::DescribingPanel p, head;
  s_PanGenHelper gen(p), g0(head);
  DescribeElementObjPanel(p, gen);
  // Describes the snap panel alone into head, to learn how many calls it makes. The element panel
  // must make that many and three more, so the test holds if the snap panel grows.
  Ucs::AddSnapPanel(head, g0, true, true);
  ASSERT_EQ(p.calls.size(), head.calls.size() + 3);
  const size_t k = head.calls.size();
  EXPECT_EQ(p.calls[k].kind, "group");
  EXPECT_EQ(p.calls[k].label, "Element");
  EXPECT_FALSE(p.calls[k].flag1);
  EXPECT_TRUE(p.calls[k].flag2);
  EXPECT_EQ(p.calls[k].path, "");
  // The hex number in the path is the class key that the registry test checks, here without its
  // 0x.
  const std::string lib = "ElementObj(cc6284d50edcee2)->Lib(9f7d0e96324b3c38)";
  EXPECT_EQ(p.calls[k + 1].kind, "gx");
  EXPECT_EQ(p.calls[k + 2].kind, "libview");
  for (size_t i : {k + 1, k + 2}) {
    EXPECT_EQ(p.calls[i].label, "Lib");
    EXPECT_EQ(p.calls[i].path, lib);
    EXPECT_EQ(p.calls[i].cond, nullptr);
  }
  // Two calls must give the same address: the panel is one shared object, not made anew for each
  // caller.
  EXPECT_EQ(&ElementObj_GetNumPanel(), &ElementObj_GetNumPanel());
}

}  // namespace element_obj_test
