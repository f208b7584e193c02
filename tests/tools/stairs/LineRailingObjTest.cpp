// The railing along a drawn chain: its tags and lookups, the rebuild that only a scene node
// allows, the path by mode with the chain's value kind following it, the panel description, and
// the object streamed through the cell tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "foundation/stream/MemBlock.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/ValType.h"
#include "tools/stairs/LineRailingObj.h"
#include "tools/stairs/StairOpt.h"
#include "view/Ucs.h"

namespace line_railing_obj_test {

using V3 = Vec3<double>;

// The tag names in stored order, so one comparison checks the names, their number and their
// sequence.
std::vector<std::string> Names(const HCell& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.tags.count; ++i) v.push_back(c.tags.items[i]->name.Text());
  return v;
}

// Sets up a railing ready to take points: made by key, given its defaults, with a ground work
// plane and wrapped in a scene node. The scene is declared first, so it outlives the node and the
// object.
class LineRailing : public OptionsFixture {
 protected:
  LwScene scene;
  std::unique_ptr<LineRailingObj> obj;
  std::unique_ptr<doctest::PlainWrap> node;

  void SetUp() override {
    OptionsFixture::SetUp();
    obj.reset(static_cast<LineRailingObj*>(Cell::CreateByKey(LineRailingObj::SKEY)));
    ASSERT_NE(obj, nullptr);
    obj->DefaultTags();
    obj->IniObj();
    obj->NetT()->WorkUcs()->Alloc(Ucs::GroundCSys());
    obj->NetT()->SetPhase(1);
    // The railing rebuilds only while a node holds it, so without this line the geometry tests
    // would find nothing.
    node = std::make_unique<doctest::PlainWrap>(scene, obj.get());
  }
  void TearDown() override {
    // The node was given a plain pointer to the object, so it has to go first.
    node.reset();
    obj.reset();
    OptionsFixture::TearDown();
  }
  // Adds to the points already there and clears nothing; the rebuild test uses this to grow one
  // point into four.
  void Chain(std::initializer_list<V3> points) {
    for (const V3& p : points) obj->NetT()->AddPnt(p);
  }
  // Refresh works on what is marked, so the object is marked dirty first to force the rebuild.
  void Rebuild() {
    obj->Dirty();
    obj->Refresh();
  }
  // Writing through this reference changes the number and marks nothing. A test that wants the
  // chain to follow the new mode also has to mark the tag dirty.
  int& Mode() { return *obj->Data()->TagAt(LineRailingOpt::TAG_MODE)->IntM(); }
  // The kind of value the chain keeps with its points: -1 when there is none, TYPE_NUMBER when the
  // points carry weights.
  int ValKind() {
    return TagValueAs<ValType>(obj->NetT()->ToolValTypeTag())->TagAt(ValType::TAG_TYPE)->Int();
  }
};

TEST_F(LineRailing, TagsLookupsAndOptions) {
  EXPECT_EQ(Names(*obj), (std::vector<std::string>{"SetSuggest", "UV", "Railing", "NetT", "Data", "Pan"}));
  obj->AllocTags();
  EXPECT_EQ(obj->tags.count, 6);
  const std::vector<std::string> names = Names(*obj);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(LineRailingObj::StatTagFind(names[i].c_str()), int(i));
  // Mode is a tag of the options cell under Data, so the object's own lookup must not find it.
  EXPECT_EQ(LineRailingObj::StatTagFind("Mode"), -1);
  EXPECT_STREQ(obj->StartNote(), "Create Railing");
  EXPECT_TRUE(obj->IsTool() && obj->IsBuild() && !obj->IsModify() && !obj->IsLinkMe());
  EXPECT_EQ(obj->ToolM(), obj->NetT());
  EXPECT_EQ(obj->BaseCellSKey(), RailingObj::SKEY);

  LineRailingOpt& d = *obj->Data();
  EXPECT_EQ(Names(d), (std::vector<std::string>{"Mode", "ShowDist", "ShowAng", "ShowWght"}));
  EXPECT_EQ(d.TagAt(LineRailingOpt::TAG_MODE)->value.object->CellSKey(), ec_LineType::SKEY);
  for (const char* n : {"Mode", "ShowDist", "ShowAng", "ShowWght"}) EXPECT_GE(LineRailingOpt::StatTagFind(n), 0);
  EXPECT_EQ(LineRailingOpt::StatTagFind("High"), -1);
  // The object starts from the options' own "LineRailing".
  int scratch = 0;
  // The entry in the shared options from which a new railing copies its settings. It is set to 2
  // for the check and then back to 0.
  Tag* shared = Opt::OptTag(Opt::StatTagFind910("LineRailing", scratch));
  *TagValueAs<LineRailingOpt>(shared)->TagAt(LineRailingOpt::TAG_MODE)->IntM() = 2;
  LineRailingObj fresh;
  // DefaultTags is left out here, so the 2 read below can only have come from the shared options
  // through IniObj.
  fresh.IniObj();
  EXPECT_EQ(fresh.Data()->TagAt(LineRailingOpt::TAG_MODE)->Int(), 2);
  *TagValueAs<LineRailingOpt>(shared)->TagAt(LineRailingOpt::TAG_MODE)->IntM() = 0;
  d.DefaultTags();
  EXPECT_EQ(d.TagAt(LineRailingOpt::TAG_MODE)->Int(), 0);
}

TEST_F(LineRailing, RebuildsOnANodeAlongTheChainByMode) {
  Chain({V3(0, 0, 0)});
  Rebuild();
  EXPECT_EQ(obj->polys.pols.count, 0) << "one point builds nothing";
  EXPECT_EQ(obj->path.count, 0);

  // Together with the point added above this makes a square of four points. Open it would have
  // three lines; Close adds the fourth, which has to end at the first point again.
  Chain({V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2)});
  obj->NetT()->Close();
  Rebuild();
  EXPECT_GT(obj->polys.pols.count, 0) << "the top rail, frozen into polygons";
  ASSERT_EQ(obj->path.count, 4) << "closed: four lines";
  EXPECT_NEAR((obj->path.items[3]->EndCP() - V3(0, 0, 0)).Length(), 0, 1e-12);

  Mode() = 1;
  // Marked by hand, so that the refresh passes the change on to the chain, whose points then carry
  // weights.
  obj->Data()->TagAt(LineRailingOpt::TAG_MODE)->Dirty();
  Rebuild();
  EXPECT_EQ(ValKind(), ValType::TYPE_NUMBER) << "the points' values are weights";
  EXPECT_EQ(obj->path.count, 1) << "one curve through the points";
  Mode() = 0;
  obj->Data()->TagAt(LineRailingOpt::TAG_MODE)->Dirty();
  Rebuild();
  // Going back to lines has to take the weights away again and not leave the kind from the curve
  // mode.
  EXPECT_EQ(ValKind(), -1);

  node.reset();
  // Clears the polygons and the path of the earlier rebuild. Without this the zeros below couldn't
  // show that the rebuild off a node did nothing.
  obj->ResetGeom();
  Rebuild();
  EXPECT_EQ(obj->polys.pols.count, 0) << "off any node nothing is rebuilt";
  EXPECT_EQ(obj->path.count, 0);
}

TEST_F(LineRailing, PanelDescribesItsRows) {
  panelfix::DescribingPanel p;
  // Both root paths are registered before the description runs, because the rows are named by
  // their path from a root; rows of the chain tool need the second one.
  p.AddTagsRootPath(*obj, ROOT_PATH_DATA);
  p.AddTagsRootPath(*obj->NetT(), ROOT_PATH_DATA);
  s_PanGenHelper gen(p);
  DescribeLineRailingObjPanel(p, gen);
  // The mode row comes right after the heading of the Tool group. If the heading were not found,
  // -1 + 1 would give 0, and the next check stops before a wrong row is read.
  const int mode = p.Find("Tool", "group") + 1;
  ASSERT_GT(mode, 0);
  EXPECT_EQ(p.calls[size_t(mode)].path, "LineRailingObj(977692e437319392)->Data(54d09fd69f8882b3)->Mode(3a51e0a58369215a)");
  EXPECT_EQ(p.calls[size_t(mode)].items, (std::vector<std::string>{"Line", "Curve", "Spline"}));
  std::vector<std::string> tail;
  // Takes the last four rows: a separator and the three show switches.
  for (size_t i = p.calls.size() - 4; i < p.calls.size(); ++i) tail.push_back(p.calls[i].kind + ":" + p.calls[i].label);
  EXPECT_EQ(tail, (std::vector<std::string>{"sep:", "bool:Show Distance", "bool:Show Angle", "bool:Show Weight"}));
  EXPECT_EQ(p.calls.back().path, "LineRailingObj(977692e437319392)->Data(54d09fd69f8882b3)->ShowWght(df95f7aa8d070204)");
  const size_t weight = p.calls.size() - 1;
  // The panel is described once and asked again after each change, so the enabled state follows
  // the current mode. Weight is on for mode 1 alone, while the row before it stays on in all
  // three.
  for (int m : {0, 1, 2}) {
    Mode() = m;
    EXPECT_EQ(p.Enabled(weight), m == 1) << m;
    EXPECT_TRUE(p.Enabled(weight - 1));
  }
}

TEST_F(LineRailing, StreamsAndRebuildsAfterReading) {
  Chain({V3(0, 0, 0), V3(3, 0, 0), V3(3, 0, 1)});
  Mode() = 2;
  Rebuild();
  MemBlock m(7);
  MemBlockWriter w(m);
  ASSERT_TRUE(obj->Export(w));
  // Gets neither defaults nor options, so the points and the mode checked below come from the
  // stream.
  std::unique_ptr<LineRailingObj> back(static_cast<LineRailingObj*>(Cell::CreateByKey(LineRailingObj::SKEY)));
  MemBlockReader r(m);
  ASSERT_TRUE(back->Import(r, CELL_DATA_VERSION));
  EXPECT_EQ(back->NetT()->PntCount(), 3);
  EXPECT_EQ(back->Data()->TagAt(LineRailingOpt::TAG_MODE)->Int(), 2);
  // The read object gets its work plane and phase again, just as SetUp does for a new one, before
  // it is rebuilt.
  back->NetT()->WorkUcs()->Alloc(Ucs::GroundCSys());
  back->NetT()->SetPhase(1);
  // A node of its own, as reading doesn't put the object on one and the rebuild needs it. Declared
  // after the object, it is also released before it.
  doctest::PlainWrap other(scene, back.get());
  back->Dirty();
  back->Refresh();
  // Three points would give two lines in mode 0, so a single curve shows that the mode that was
  // read is in use.
  EXPECT_EQ(back->path.count, 1) << "a spline";
  EXPECT_EQ(back->polys.pols.count, obj->polys.pols.count);
}

}  // namespace line_railing_obj_test
