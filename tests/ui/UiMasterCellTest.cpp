/*
 * Checks the box trees generated for cell classes: a bundle holds an invisible master cell, a
 * header with a label and drag buttons, and a tag list if the class has tags. The tests reach the
 * parts by child position, so their index chains depend on the order in which the generator
 * connects children. Most work on a bare box without a root; the last one lays out, refreshes and
 * draws the full class list under one.
 */
#include <strings.h>

#include <algorithm>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "cells/Tag.h"
#include "cells/TreeActs.h"
#include "cells/ValueCells.h"
#include "ui/UiButton.h"
#include "ui/UiMasterCell.h"
#include "ui/UiScrollView.h"
#include "ui/UiText.h"
#include "ui/WndGx.h"

using namespace uitest;

namespace {

// A node class with N float tags, entered into the class table by the test that needs it.
template <int N>
class TaggedNode : public HCell {
 public:
  // Adding N gives each instantiation its own key, so the 20 and 21 tag classes can be registered
  // side by side.
  static constexpr unsigned long long SKEY = 0x7e57000000000000ull + N;
  TaggedNode() {
    for (int i = 0; i < N; ++i) AddTag(("t" + std::to_string(i)).c_str(), new FloatCell());
  }
  unsigned long long BaseCellSKey() const override { return HCell::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override { return "TaggedNode"; }
  static Cell* Create() { return new TaggedNode(); }
  // Static twin of BaseCellSKey: the class table is given plain functions, which have no object to
  // ask.
  static unsigned long long BaseCellSKeyStat() { return HCell::SKEY; }
  static void Register() { Cell::RegisterCell(SKEY, &Create, &BaseCellSKeyStat); }
};

// The cast is unchecked, so the node passed in must be a UiText.
std::string TextOf(HCell* c) { return static_cast<UiText*>(c)->TextCell().value.Text(); }
// A child of another class gives null, which the tests can assert on. The index is not checked, so
// the number of children has to be asserted first.
UiButton* ButtonAt(HCell* parent, int i) {
  HCell* c = parent->children.items[i];
  return c->CellSKey() == UiButton::SKEY ? static_cast<UiButton*>(c) : nullptr;
}
std::string TitleOf(UiButton* b) { return b->ButtonTitleCell().value.Text(); }

}  // namespace

TEST_F(UiTest, MasterCellIsAnInvisibleLeafHoldingAnyNode) {
  UiMasterCell m;
  EXPECT_EQ(m.ChildLayoutType(), -1);
  // An entry is added so that the zero sizes below show the layout being ignored, not merely an
  // empty list.
  m.LayoutCell().list.Add(7, 2);
  m.RefreshMinSize();
  EXPECT_EQ(m.minSize.x, 0);
  EXPECT_EQ(m.minSize.y, 0);
  EXPECT_EQ(UiBox::LayoutMin(m.LayoutCell()), 0);
  EXPECT_TRUE(m.IsConnectable(HCell::SKEY));
  EXPECT_TRUE(m.IsConnectable(HCell_AddChild_Act::SKEY));
  EXPECT_FALSE(m.IsConnectable(FloatCell::SKEY));
  EXPECT_FALSE(m.ProcessWndEvent(WndEvent(WND_EVENT_DROP, 0, 0)));
  UiBox_Delete_Msg del;
  EXPECT_EQ(m.Processing(del).Obj(), nullptr);  // ignored: the box still stands
  m.Refresh();
  EXPECT_FALSE(m.IsDirty());
}

TEST_F(UiTest, SlaveCellAddsAPlainCellTag) {
  SObject<Cell> made;
  made.object = Cell::CreateByKey(UiSlaveCell::SKEY);
  ASSERT_NE(made.object, nullptr);
  auto& s = static_cast<UiSlaveCell&>(*made.object);
  ASSERT_EQ(s.tags.count, 6);
  EXPECT_STREQ(s.tags.items[5]->name.Text(), "Slave");
  EXPECT_EQ(s.TagAt(5)->value.object->CellSKey(), Cell::SKEY);
  EXPECT_EQ(s.ChildLayoutType(), 1);
  // The tags already exist after creation, so a further call must not append a second set.
  s.AllocTags();
  EXPECT_EQ(s.tags.count, 6);
  s.DefaultTags();
}

TEST_F(UiTest, ValueClassBundleHasMasterAndHeader) {
  UiBox parent;
  SSlave<Cell> m = UiMasterCell::GenerateBundle(parent, FloatCell::SKEY, e_UiBoxSize(0));
  ASSERT_EQ(parent.children.count, 1);
  auto* a = static_cast<UiBox*>(parent.children.items[0]);
  EXPECT_STREQ(a->TitleCell().value.Text(), "FloatCell");
  ASSERT_EQ(a->children.count, 2);
  // The returned reference leads to the master cell, not to the assembly around it.
  EXPECT_EQ(m.Obj(), a->children.items[0]);
  EXPECT_EQ(a->children.items[0]->CellSKey(), UiMasterCell::SKEY);
  HCell* header = a->children.items[1];
  ASSERT_EQ(header->children.count, 4);
  HCell* label = header->children.items[0];
  // A class without tags has only the text in its label; a class with tags also gets a drop-down
  // button there, as the tag list test checks.
  ASSERT_EQ(label->children.count, 1);
  EXPECT_EQ(TextOf(label->children.items[0]), "FloatCell");
  UiButton* process = ButtonAt(header, 1);
  UiButton* replace = ButtonAt(header, 2);
  UiButton* add = ButtonAt(header, 3);
  ASSERT_TRUE(process && replace && add);
  EXPECT_EQ(TitleOf(process), "Process FloatCell");
  EXPECT_EQ(TitleOf(replace), "Replace with bundle");
  EXPECT_EQ(TitleOf(add), "Add bundle to children");
  // This button drags just the class key, with no source. The other two drag an act and name the
  // whole assembly as source, since that is what gets moved into place.
  ASSERT_EQ(process->dragMsg.object->CellSKey(), U64Cell::SKEY);
  EXPECT_EQ(static_cast<U64Cell*>(process->dragMsg.object)->value, FloatCell::SKEY);
  EXPECT_EQ(process->dragSource.Obj(), nullptr);
  EXPECT_EQ(replace->dragMsg.object->CellSKey(), HCell_Replace_Act::SKEY);
  EXPECT_EQ(replace->dragSource.Obj(), a);
  EXPECT_EQ(add->dragMsg.object->CellSKey(), HCell_AddChild_Act::SKEY);
  EXPECT_EQ(add->dragSource.Obj(), a);
}

TEST_F(UiTest, NoBundleForGlobalOrUnknownClasses) {
  UiBox parent;
  for (unsigned long long key : {WndGx::SKEY, GCell::SKEY, 0x1234ull, 0ull}) {
    // The parent is shared by all four keys, so a refused bundle that left a child behind would
    // fail the count at once.
    EXPECT_EQ(UiMasterCell::GenerateBundle(parent, key, e_UiBoxSize(0)).Obj(), nullptr) << std::hex << key;
    EXPECT_EQ(parent.children.count, 0);
  }
}

TEST_F(UiTest, TagListScrollsFromTwentyOneTags) {
  // Registration has to come first, because a key that is not in the class table yields no bundle.
  TaggedNode<20>::Register();
  TaggedNode<21>::Register();
  struct Case {
    unsigned long long key;
    int tags;
  };
  // The two cases sit on either side of the limit: 20 tags are listed directly, 21 go into a
  // scroll view.
  for (Case c : {Case{TaggedNode<20>::SKEY, 20}, Case{TaggedNode<21>::SKEY, 21}}) {
    SCOPED_TRACE(c.tags);
    UiBox parent;
    ASSERT_NE(UiMasterCell::GenerateBundle(parent, c.key, e_UiBoxSize(0)).Obj(), nullptr);
    HCell* a = parent.children.items[0];
    ASSERT_EQ(a->children.count, 3);
    HCell* label = a->children.items[1]->children.items[0];
    ASSERT_EQ(label->children.count, 2);
    UiButton* drop = ButtonAt(label, 1);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->SymbolCell().value, 4);
    EXPECT_EQ(drop->pressMsg.object, nullptr);
    HCell* list = a->children.items[2];
    // With 21 tags the third child is an assembly of fixed size: its column holds the scroll view
    // as child 1, and the view holds the list. Afterwards list means the same thing in both cases,
    // so the row checks are shared.
    if (c.tags == 21) {
      auto* assembly = static_cast<UiBox*>(list);
      EXPECT_EQ(assembly->LayoutCell().value, 500.0f);
      HCell* column = assembly->children.items[0];
      HCell* view = column->children.items[1];
      ASSERT_EQ(view->CellSKey(), UiScrollView::SKEY);
      // With scrolling, the drop-down button addresses the column around the view, not the inner
      // list.
      EXPECT_EQ(drop->pressReceiver.Obj(), column);
      list = view->children.items[0];
    } else {
      EXPECT_EQ(drop->pressReceiver.Obj(), list);
    }
    ASSERT_EQ(list->children.count, c.tags);
    for (int i = 0; i < c.tags; ++i) {
      HCell* row = list->children.items[i];
      ASSERT_EQ(row->children.count, 2);
      EXPECT_EQ(TextOf(row->children.items[0]), "t" + std::to_string(i));
      EXPECT_EQ(TextOf(row->children.items[1]), "-undefined control-");
    }
  }
}

TEST_F(UiTest, ControlKindsByValueClass) {
  EXPECT_EQ(UiMasterCell::ControlKeyOf(DistCell::SKEY), 0x3362655e8f10fafaull);
  EXPECT_EQ(UiMasterCell::ControlKeyOf(BoolCell::SKEY), UiButton::SKEY);
  EXPECT_EQ(UiMasterCell::ControlKeyOf(U64Cell::SKEY), 0xbde251d06b19b464ull);
  // Zero means that there is no control for the class.
  EXPECT_EQ(UiMasterCell::ControlKeyOf(ec_LayHV::SKEY), 0u);
  EXPECT_EQ(UiMasterCell::ControlKeyOf(ec_DUC::SKEY), 0x3259958af1ef2613ull);
  EXPECT_EQ(UiMasterCell::ControlKeyOf(TaggedNode<20>::SKEY), 0u);
}

// Also a smoke test of every registered factory under the sanitizers.
TEST_F(UiTest, CellListIsSortedIgnoringCase) {
  UiBox b;
  UiBox_Generate_CellsList_Msg msg;
  b.Processing(msg);
  ASSERT_EQ(b.children.count, 3);
  UiButton* create = ButtonAt(&b, 0);
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(TitleOf(create), "Drag to create new Window");
  EXPECT_EQ(create->dragMsg.object->CellSKey(), WndGx_CreateNew_Msg::SKEY);
  UiButton* expand = ButtonAt(b.children.items[1], 0);
  UiButton* collapse = ButtonAt(b.children.items[1], 1);
  ASSERT_TRUE(expand && collapse);
  EXPECT_EQ(TitleOf(expand), "Expand all");
  EXPECT_EQ(TitleOf(collapse), "Collapse all");
  // Both buttons send the same kind of message and differ only in its value: 1 shows, 0 hides.
  EXPECT_EQ(static_cast<UiBox_Visibility*>(expand->pressMsg.object)->visibility.value, 1);
  EXPECT_EQ(static_cast<UiBox_Visibility*>(collapse->pressMsg.object)->visibility.value, 0);

  // The same nesting as for a long tag list: assembly, column, then the scroll view as its child
  // 1.
  HCell* view = b.children.items[2]->children.items[0]->children.items[1];
  ASSERT_EQ(view->CellSKey(), UiScrollView::SKEY);
  HCell* list = view->children.items[0];
  std::vector<std::string> names;
  HCell* lastWithList = nullptr;
  for (int i = 0; i < list->children.count; ++i) {
    auto* bundle = static_cast<UiBox*>(list->children.items[i]);
    // Bundles in the list carry no title, unlike one generated on its own, which is titled with
    // the class name. The name is therefore read from the header's label.
    EXPECT_FALSE(bundle->HasTitle());
    names.push_back(TextOf(bundle->children.items[1]->children.items[0]->children.items[0]));
    // Three children mean that the bundle has a tag list. Each find replaces the one before, so
    // the last in sorted order remains.
    if (bundle->children.count == 3) lastWithList = bundle->children.items[2];
  }
  // Guards the loop below, which would pass without comparing anything on an empty list.
  ASSERT_GT(names.size(), 100u);
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_LE(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0) << names[i - 1] << " / " << names[i];
  EXPECT_NE(std::find(names.begin(), names.end(), "UiButton"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "WndGx"), names.end());
  ASSERT_NE(lastWithList, nullptr);
  EXPECT_EQ(expand->pressReceiver.Obj(), lastWithList);
  EXPECT_EQ(collapse->pressReceiver.Obj(), lastWithList);
}

#include "WidgetFixture.h"

namespace ui_master_cell_test {

namespace {
// GoogleTest requires all tests of a suite to share one fixture class, so the test that needs a
// root gets a suite of its own.
class CellListRootTest : public WidgetTest {};
}  // namespace

// Every bundle laid out, refreshed and drawn under a root: the master cells take no room.
TEST_F(CellListRootTest, CellListLaysOutAndDrawsUnderARoot) {
  auto* host = new UiBox(1, e_UiBoxSize(0));
  root->ConnectAdd(host);
  UiBox_Generate_CellsList_Msg msg;
  host->Processing(msg);
  // Placing comes before drawing because the boxes get their sizes from it.
  Place(800, 600);
  root->Draw();
  HCell* list = host->children.items[2]->children.items[0]->children.items[1]->children.items[0];
  ASSERT_GT(list->children.count, 0);
  auto* first = static_cast<UiBox*>(list->children.items[0]);
  auto* master = static_cast<UiBox*>(first->children.items[0]);
  EXPECT_EQ(master->minSize.y, 0);
  // A master cell left dirty would show that refreshing under a root does not settle.
  EXPECT_FALSE(master->IsDirty());
}

}  // namespace ui_master_cell_test
