/*
 * Checks how panel controls read and write the tagged cells they are linked to: numbers, enums,
 * combos, integer pairs, buttons and hidden data, along with the conditions and item lists they
 * carry. A test hangs cells as tags on a node, links a control by hand through its connector or
 * lets IniTags or IniExTag do it, and then follows a value in both directions. A tag lists its
 * linked controls in its connections, and its dirty flag shows that a call wrote to it. Several
 * reads also repair the stored value, so tests look at the cell itself as well as at the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cells/EnumCells.h"
#include "cells/ExTag.h"
#include "cells/ListCells.h"
#include "cells/ParamCells.h"
#include "cells/Synapser.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "host/panel/PanLayoutControls.h"
#include "host/panel/PanStrItems.h"
#include "host/panel/PanValueControls.h"
#include "options/DistSize1D.h"
#include "support/PanelBinding.h"

namespace pan_controls_test {

using namespace panelfix;

namespace {

// A node with one tag per value, and the checks the value tests repeat.
class Values : public PanelTables {
 protected:
  HCell root;

  Tag& Add(const char* name, Cell* value) { return *root.AddTag(name, value); }
  // The cast is unchecked: C has to be the class given to Add for this tag, or a base of it.
  template <class C>
  C& V(Tag& t) {
    return *static_cast<C*>(t.value.object);
  }
  // Cleared right before the call under test, so that a flag found afterwards can only come from
  // that call.
  static void Clean(Tag& t) { t.flags &= ~Tag::FLAG_DIRTY; }
  static bool Dirty(const Tag& t) { return (t.flags & Tag::FLAG_DIRTY) != 0; }
  // Counts entries instead of answering yes or no, because one control can stand in a tag's list
  // more than once. A tag without a connections object counts as 0, and empty slots are skipped.
  static int Links(const Tag& t, const Cell& c) {
    const Synapser* s = t.connections.object;
    int n = 0;
    for (int i = 0; s && i < s->connections.count; ++i)
      if (s->connections.items[i] && s->connections.items[i]->Obj() == &c) ++n;
    return n;
  }
};

TEST_F(Values, ConnectorRegistersOncePerSetAndReleasesItsEntry) {
  Tag& t = Add("A", new IntCell());
  PanIntControl c(0, TagPath(), IntParamCell(0, 0, 10), "a", ConditionWrapper());
  c.connector.Set(t);
  EXPECT_EQ(Links(t, c), 1);
  c.connector.Release();
  EXPECT_EQ(Links(t, c), 0);
  EXPECT_TRUE(c.connector.IsEmpty());
  // Set adds an entry without looking for one the control already has: the count is 0 after the
  // release, and two calls bring it to 2.
  c.connector.Set(t);
  c.connector.Set(t);
  EXPECT_EQ(Links(t, c), 2);

  // The tag reaches its control: a change marks it dirty.
  c.dirty = false;
  t.Dirty();
  EXPECT_TRUE(c.IsDirty());
}

TEST_F(Values, ConnectorThroughAnExTagFollowsItsTarget) {
  Tag& own = Add("A", new IntCell());
  // Held apart from root so that the target can be destroyed later while the ExTag and the control
  // are still alive.
  auto holder = std::make_unique<HCell>();
  Tag* far = holder->AddTag("X", new AngleCell());
  ExTag ex(root, DynamicString<char>("X"));
  ex.SetTag(*far);

  PanDblControl c(0, TagPath(), UNIT_TYPE_ANGLE, DblParamCell(0, -10, 10), "x", ConditionWrapper());
  EXPECT_TRUE(c.connector.IsEmpty());
  EXPECT_FALSE(c.connector.IsData());
  c.connector.Set(ex);
  EXPECT_TRUE(c.connector.IsData());
  EXPECT_FALSE(c.connector.IsEmpty());
  EXPECT_EQ(c.connector.DataTag(), far);
  // The cell is an AngleCell, which also passes for its base DblCell, so a control for doubles can
  // use it; IntCell is not in its class chain.
  EXPECT_TRUE(c.connector.IsInherited<DblCell>());
  EXPECT_TRUE(c.connector.IsType<AngleCell>());
  EXPECT_FALSE(c.connector.IsInherited<IntCell>());
  Clean(*far);
  // Asking for writable access is what marks the tag, and it marks the far tag that holds the
  // value, not just the ExTag in between.
  c.connector.GetDirt<DblCell>().value = 2;
  EXPECT_TRUE(Dirty(*far));

  holder.reset();  // the target goes
  EXPECT_FALSE(c.connector.IsData());
  EXPECT_TRUE(c.connector.IsEmpty());
  // Without data the read falls back to the lower limit, here -10, and not to the parameter's own
  // value of 0.
  EXPECT_EQ(c.ValueFromData(), -10);

  c.connector.Set(own);  // a plain tag is never empty
  // IsEmpty asks only whether there is a tag; the class of its cell is a separate question. The
  // IntCell below is therefore linked, yet useless to a control for doubles.
  EXPECT_FALSE(c.connector.IsEmpty());
  EXPECT_FALSE(c.connector.IsInherited<DblCell>());
}

TEST_F(Values, CopyTagsLinksSharesTheTagAndTakesTheCondition) {
  Tag& t = Add("A", new IntCell());
  bool on = true;
  PanIntControl from(0, TagPath(), IntParamCell(0, 0, 10), "a", ConditionWrapper());
  from.connector.Set(t);
  PanIntControl to(0, TagPath(), IntParamCell(0, 0, 10), "a", ConditionWrapper());
  to.condition.object = new FixedCondition(&on);
  to.dirty = false;
  // The source has no condition, and that replaces the one set above: the target does not keep its
  // own when the source's is null.
  to.CopyTagsLinks(from);
  EXPECT_EQ(to.condition.object, nullptr);
  EXPECT_EQ(to.connector.tag.Obj(), &t);
  // Only the pointer to the tag is taken over. The copy is not entered in the tag's connections,
  // so a change of the tag is not reported to it through that list.
  EXPECT_EQ(Links(t, to), 0);
  EXPECT_TRUE(to.IsDirty());

  from.condition.object = new FixedCondition(&on);
  to.CopyTagsLinks(from);
  ASSERT_NE(to.condition.object, nullptr);
  // The condition is cloned, since each control frees its own; a shared pointer would be deleted
  // twice.
  EXPECT_NE(to.condition.object, from.condition.object);
}

// A description's condition with state of its own, freed through the base.
class CountedCondition : public ConditionBase {
 public:
  int* freed;
  std::string note = std::string(64, 'c');  // leaks unless the derived destructor runs
  explicit CountedCondition(int* f) : freed(f) {}
  ~CountedCondition() override { ++*freed; }
  // Clones share the counter, so it sums up the deletions of the whole family and has to outlive
  // them all.
  ConditionBase* Clone() const override { return new CountedCondition(freed); }
  bool Condition(NumPanel&) const override { return true; }
};

TEST_F(Values, ConditionsAreFreedWithTheirOwnDestructor) {
  int freed = 0;
  {
    ConditionWrapper w(new CountedCondition(&freed));
    PanBoolControl c(0, TagPath(), "b", w);
    TBool* bound = TBool::Make(TagPath(), w, 0, TagPath(), "b", w);
    // Deleting the bound control frees exactly one condition while w and c still stand. Leaving
    // the block brings the total to two, so a missed deletion and a double one both show in the
    // count.
    delete bound;
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 2);
}

TEST_F(Values, RowSetPanelReachesEveryChildAndTheRow) {
  // Declared before the row so that it is destroyed after it: the row and its children keep links
  // to the panel.
  TestPanel panel;
  PanHGroupControl row;
  auto* a = new PanBoolControl(0, TagPath(), "a", ConditionWrapper());
  auto* b = new PanStaticTextControl(0, "b", ConditionWrapper());
  row.ConnectAdd(a);
  row.ConnectAdd(b);
  row.SetPanel(panel);
  EXPECT_EQ(row.panel.Obj(), &panel);
  EXPECT_EQ(a->panel.Obj(), &panel);
  EXPECT_EQ(b->panel.Obj(), &panel);
}

TEST_F(Values, ClampedReadsRepairUnclampedWritesDoNot) {
  Tag& t = Add("A", new IntCell());
  PanIntControl c(0, TagPath(), IntParamCell(50, 1, 100), "a", ConditionWrapper());
  EXPECT_EQ(c.ValueFromData(), 1);  // no data: min
  c.connector.Set(t);
  struct Case {
    int stored, read;
    bool repaired;
  };
  // Limits are 1 to 100 and both belong to the range. A stored 150 is read as 100, written back as
  // 100 and the tag marked; a stored 1 is already valid, so nothing is written and the tag stays
  // unmarked.
  for (Case k : {Case{0, 1, true}, Case{150, 100, true}, Case{50, 50, false}, Case{1, 1, false}}) {
    V<IntCell>(t).value = k.stored;
    Clean(t);
    EXPECT_EQ(c.ValueFromData(), k.read) << k.stored;
    EXPECT_EQ(V<IntCell>(t).value, k.read) << k.stored;
    EXPECT_EQ(Dirty(t), k.repaired) << k.stored;
  }
  c.dirty = false;
  // Writing does not clamp: 500 lands in the cell although the limit is 100. The cell is inspected
  // directly because ValueFromData would pull it back to 100.
  c.ValueToDataDirt(500);
  EXPECT_EQ(V<IntCell>(t).value, 500);
  EXPECT_TRUE(c.IsDirty());

  // The same rule for doubles with limits -2 to 2: -7 is read as -2, while a written 9 stays 9.
  Tag& d = Add("D", new DistCell());
  PanDblControl f(0, TagPath(), UNIT_TYPE_DIST, DblParamCell(1, -2, 2), "d", ConditionWrapper());
  f.connector.Set(d);
  V<DistCell>(d).value = -7;
  EXPECT_EQ(f.ValueFromData(), -2);
  f.ValueToDataDirt(9);
  EXPECT_EQ(V<DistCell>(d).value, 9);
}

// The parameter's value doubles as the step of the control. Zero or less cannot serve as a step,
// so it becomes 1: 0.25 stays 0.25, while 0 and -3 both give 1.
TEST_F(Values, StepIsTheParameterValueWhenAboveZero) {
  struct Case {
    double value, step;
  };
  for (Case k : {Case{0, 1}, Case{0.25, 0.25}, Case{-3, 1}}) {
    DblParamCell p(0, -10, 10);
    p.value = k.value;
    EXPECT_EQ(PanDblControl(0, TagPath(), UNIT_TYPE_DIST, p, "", ConditionWrapper()).step, k.step) << k.value;
  }
  IntParamCell ip(0, -5, 5);
  ip.value = 0;
  EXPECT_EQ(PanIntControl(0, TagPath(), ip, "", ConditionWrapper()).step, 1);
  ip.value = 3;
  EXPECT_EQ(PanIntControl(0, TagPath(), ip, "", ConditionWrapper()).step, 3);
}

TEST_F(Values, ItemListsHoldNamesAndAngles) {
  PanStrItems plain(3, "Line", "Curve", "Round");
  EXPECT_EQ(plain.names.count, 3);
  EXPECT_STREQ(plain.names.items[2], "Round");
  // A list of names alone reports key 0 and clones nothing, which is how it differs from a list
  // whose entries carry values.
  EXPECT_EQ(plain.ValueShortKey(), 0u);
  EXPECT_EQ(plain.CloneValue(0), nullptr);

  // The first number counts the arguments that follow, not the entries: 4 arguments make two pairs
  // of name and value.
  PanStrValItems<double, AngleCell> angles(4, "A", 0.0, "B", 1.0);
  ASSERT_EQ(angles.names.count, 2);
  ASSERT_EQ(angles.values.count, 2);
  EXPECT_STREQ(angles.names.items[1], "B");
  EXPECT_EQ(angles.ValueShortKey(), AngleCell::SKEY);
  // CloneValue hands over a new cell that the caller must delete. An index past the end, such as 2
  // with two entries, gives null.
  std::unique_ptr<Cell> v(angles.CloneValue(1));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->CellSKey(), AngleCell::SKEY);
  EXPECT_EQ(static_cast<AngleCell*>(v.get())->value, 1.0);
  EXPECT_EQ(angles.CloneValue(2), nullptr);
  using Angles = PanStrValItems<double, AngleCell>;
  // A name without its value is not a pair, so no entry is made from it.
  EXPECT_EQ(Angles(1, "A").names.count, 0);
}

TEST_F(Values, EnumValueModeMatchesAnglesWithinATenthOfADegree) {
  Tag& t = Add("A", new AngleCell());
  PanStrValItems<double, AngleCell> items(4, "A", 0.0, "B", 1.0);
  PanEnumControl c(0, TagPath(), e_EnumControlType(1), items, "a", ConditionWrapper());
  EXPECT_EQ(c.ReadIdxValue(), -1);  // no data
  c.connector.Set(t);
  struct Case {
    double angle;
    int index;
  };
  // A tenth of a degree is about 0.001745 radians. So 0.0017 still matches 0.0 and 0.0018 does
  // not, and 0.9983 is 0.0017 away from 1.0 and matches the second entry. An angle between the
  // entries gives -1.
  for (Case k : {Case{0.0017, 0}, Case{-0.0017, 0}, Case{0.0018, -1}, Case{-0.0018, -1}, Case{1.0, 1},
                 Case{0.9983, 1}, Case{0.5, -1}}) {
    V<AngleCell>(t).value = k.angle;
    EXPECT_EQ(c.ReadIdxValue(), k.index) << k.angle;
  }
  c.WriteIdxValueDirt(1);
  EXPECT_EQ(V<AngleCell>(t).value, 1.0);
  // Index -1 writes nothing, so an angle that matches no entry is not lost when the read index is
  // written back.
  c.WriteIdxValueDirt(-1);
  EXPECT_EQ(V<AngleCell>(t).value, 1.0);
}

TEST_F(Values, EnumIndexModeReadsOnlyIntegerCells) {
  Tag& i = Add("I", new IntCell());
  Tag& e = Add("E", new ec_SetSuggest());
  Tag& d = Add("D", new DblCell());
  V<IntCell>(i).value = 2;
  V<ec_SetSuggest>(e).IntM() = 3;
  V<DblCell>(d).value = 2.0;
  PanStrItems names(4, "a", "b", "c", "d");
  struct Case {
    Tag* tag;
    int read;
    bool written;
  };
  // The integer cell and the enum cell hold the index itself. The double is refused in both
  // directions although 2.0 is a whole number: it reads as -1 and the write neither changes nor
  // marks it.
  for (Case k : {Case{&i, 2, true}, Case{&e, 3, true}, Case{&d, -1, false}}) {
    PanEnumControl c(0, TagPath(), ENUM_CONTROL_INDEX, names, "x", ConditionWrapper());
    c.connector.Set(*k.tag);
    EXPECT_EQ(c.ReadIdxValue(), k.read) << k.tag->name.Text();
    Clean(*k.tag);
    c.WriteIdxValueDirt(1);
    EXPECT_EQ(Dirty(*k.tag), k.written) << k.tag->name.Text();
    if (k.written) {
      EXPECT_EQ(c.ReadIdxValue(), 1) << k.tag->name.Text();
    }
  }
  EXPECT_EQ(V<DblCell>(d).value, 2.0);
}

TEST_F(Values, ComboOverIntegersRepairsIndicesOutOfRange) {
  Tag& t = Add("A", new IntCell());
  PanComboControl c(0, TagPath(), PanStrItems(3, "A", "B", "C"), "a", ConditionWrapper());
  EXPECT_EQ(c.CalcPopupI(), 0);  // nothing linked
  c.connector.Set(t);
  struct Case {
    int stored, shown;
    bool repaired;
  };
  // With three names the valid range is -1 to 2, where -1 means nothing chosen. CalcPopupI writes
  // the repaired index back: 3 and 7 become 2, -5 becomes -1, and only those writes mark the tag.
  for (Case k : {Case{7, 2, true}, Case{-5, -1, true}, Case{1, 1, false}, Case{-1, -1, false}, Case{3, 2, true}}) {
    V<IntCell>(t).value = k.stored;
    Clean(t);
    EXPECT_EQ(c.CalcPopupI(), k.shown) << k.stored;
    EXPECT_EQ(V<IntCell>(t).value, k.shown) << k.stored;
    EXPECT_EQ(Dirty(t), k.repaired) << k.stored;
  }
  c.ChangePopupI(2);
  EXPECT_EQ(V<IntCell>(t).value, 2);
  Container<DynamicString<char> > names;
  c.CalcPopupNames(names);
  ASSERT_EQ(names.count, 3);
  EXPECT_STREQ(names.items[1]->Text(), "B");
}

TEST_F(Values, ComboOverTextClearsNamesNotListed) {
  Tag& t = Add("A", new StringCell());
  PanComboControl c(0, TagPath(), PanStrItems(2, "A", "B"), "a", ConditionWrapper());
  c.connector.Set(t);
  struct Case {
    const char* stored;
    int shown;
    const char* after;
    bool dirty;
  };
  // Names are compared exactly, case included, so "b" does not find "B" and is erased like the
  // unknown "Z". Text that is already empty needs no repair and leaves the tag unmarked.
  for (Case k : {Case{"Z", -1, "", true}, Case{"", -1, "", false}, Case{"B", 1, "B", false}, Case{"b", -1, "", true}}) {
    V<StringCell>(t).value.SetString(k.stored);
    Clean(t);
    EXPECT_EQ(c.CalcPopupI(), k.shown) << k.stored;
    EXPECT_STREQ(V<StringCell>(t).value.Text(), k.after) << k.stored;
    EXPECT_EQ(Dirty(t), k.dirty) << k.stored;
  }
  c.ChangePopupI(1);
  EXPECT_STREQ(V<StringCell>(t).value.Text(), "B");
  c.ChangePopupI(-1);
  EXPECT_TRUE(V<StringCell>(t).value.IsEmpty());
}

TEST_F(Values, ComboTakesItsNamesFromTheItemsCell) {
  StringContCell* list = new StringContCell();
  list->value.AddEmptyM(1).SetString("x");
  list->value.AddEmptyM(1).SetString("y");
  Tag& items = Add("Items", list);
  Tag& sel = Add("Sel", new StringCell());
  V<StringCell>(sel).value.SetString("y");
  TagPath toItems;
  // The step names the class of the node, the tag's index, the class of its value and the tag's
  // name. Index 0 holds because "Items" was added to root before "Sel".
  toItems.AddItem(HCell::SKEY, 0, StringContCell::SKEY, "Items");
  PanComboControl c(0, TagPath(), toItems, "a", ConditionWrapper());
  c.connector.Set(sel);
  EXPECT_EQ(c.CalcPopupI(), -1);  // not bound yet: no names, so the text goes
  // The call above emptied the text because it found no names, so it has to be put back before the
  // bound control is tried.
  V<StringCell>(sel).value.SetString("y");
  // Finds the cell with the names and enters the control in that tag's connections. The control's
  // own path is empty, and the link to "Sel" made by hand stays in use.
  c.IniTags(root);
  EXPECT_EQ(c.itemsTag.Obj(), &items);
  EXPECT_EQ(Links(items, c), 1);
  Container<DynamicString<char> > names;
  c.CalcPopupNames(names);
  ASSERT_EQ(names.count, 2);
  EXPECT_STREQ(names.items[0]->Text(), "x");
  EXPECT_EQ(c.CalcPopupI(), 1);
  c.ChangePopupI(0);
  EXPECT_STREQ(V<StringCell>(sel).value.Text(), "x");
  // Two names end at index 1, so 2 counts as no choice and empties the text.
  c.ChangePopupI(2);
  EXPECT_TRUE(V<StringCell>(sel).value.IsEmpty());
  EXPECT_TRUE(c.IsEnabled());

  // Takes the control out of both lists, that of the names and that of the selection, after which
  // it is disabled.
  c.ReleaseTags();
  EXPECT_EQ(Links(items, c), 0);
  EXPECT_EQ(Links(sel, c), 0);
  EXPECT_FALSE(c.IsEnabled());
}

TEST_F(Values, ComboOverAPopupCellListsItsManagersNames) {
  // The control below gets no names of its own; it lists the entries of the manager inside the
  // linked popup cell, in their order.
  PopupDistSize1D* popup = new PopupDistSize1D();
  popup->popup.entries.AddEmptyM(1).SetString("a.kelbo");
  popup->popup.entries.AddEmptyM(1).SetString(PRESET_SAVE_ENTRY);
  Tag& t = Add("P", popup);
  PanComboControl c(0, TagPath(), "p", ConditionWrapper());
  c.connector.Set(t);
  Container<DynamicString<char> > names;
  c.CalcPopupNames(names);
  ASSERT_EQ(names.count, 2);
  EXPECT_STREQ(names.items[1]->Text(), PRESET_SAVE_ENTRY);
  EXPECT_EQ(c.CalcPopupI(), -1);  // the popup cell shows its own state
  Clean(t);
  c.ChangePopupI(-1);  // a choice of nothing: the manager ignores it, the tag still hears of it
  EXPECT_TRUE(Dirty(t));
}

// The pair message of the tests: built on Vec2ICell; reads and writes the owner's "X" and "Y".
class PairMsg : public Vec2ICell {
 public:
  static constexpr unsigned long long SKEY = 0x7e57000000000300ull;
  unsigned long long CellSKey() const override { return SKEY; }
  unsigned long long BaseCellSKey() const override { return Vec2ICell::SKEY; }
  // Static, like the base key below, because the class registry takes plain function pointers and
  // calls them without an object.
  static Cell* Create() { return new PairMsg(); }
  static unsigned long long BaseCellSKeyStat() { return Vec2ICell::SKEY; }
  // The reading direction: the message fills itself from the node it is given. The cast is
  // unchecked, so the owner must be an HCell with integer cells at tags 0 and 1.
  SSlave<Cell> Processing(const Cell& owner) override {
    const HCell& h = static_cast<const HCell&>(owner);
    value = Vec2<int>(h.TagAt(0)->Int(), h.TagAt(1)->Int());
    return SSlave<Cell>();
  }
};

// The writing side of the pair: a PairMsg sent to this node is spread over its two integers.
class PairOwner : public HCell {
 public:
  int messages = 0;
  PairOwner() {
    AddTag("X", new IntCell());
    AddTag("Y", new IntCell());
  }
  SSlave<Cell> Processing(const Cell& m) override {
    // Counted before the class is looked at, so that a message of a wrong class would be noticed
    // too.
    ++messages;
    if (m.CellSKey() == PairMsg::SKEY) {
      *TagAt(0)->IntM() = static_cast<const PairMsg&>(m).value.x;
      *TagAt(1)->IntM() = static_cast<const PairMsg&>(m).value.y;
    }
    return SSlave<Cell>();
  }
};

TEST_F(Values, IntPairThroughItsTagOrAMessageBuiltOnVec2ICell) {
  // The control knows its message only by key, so the class must be registered before the control
  // can create one.
  Cell::RegisterCell(PairMsg::SKEY, &PairMsg::Create, &PairMsg::BaseCellSKeyStat);
  Tag& t = Add("P", new Vec2ICell());
  V<Vec2ICell>(t).value = Vec2<int>(3, 4);
  // The plain Cell key stands for no message: the control then works directly on the Vec2ICell of
  // its tag.
  PanIntVec2Control own(0, TagPath(), Cell::SKEY, "p", ConditionWrapper());
  EXPECT_FALSE(own.IsValid());
  own.IniExTag(root, t);
  EXPECT_EQ(own.ValueFromData(), Vec2<int>(3, 4));
  own.ValueToDataDirt(Vec2<int>(5, 6));
  EXPECT_EQ(V<Vec2ICell>(t).value, Vec2<int>(5, 6));

  auto owner = std::make_unique<PairOwner>();
  PanIntVec2Control viaMsg(0, TagPath(), PairMsg::SKEY, "p", ConditionWrapper());
  // The linked tag holds a single integer, so the pair can only travel by message: a write sends
  // one to the owner, and a read lets a new one fill itself from the owner.
  viaMsg.IniExTag(*owner, *owner->TagAt(0));
  viaMsg.ValueToDataDirt(Vec2<int>(7, 8));
  EXPECT_EQ(owner->TagAt(1)->Int(), 8);
  EXPECT_EQ(viaMsg.ValueFromData(), Vec2<int>(7, 8));

  // A message class whose chain does not reach Vec2ICell is never made.
  PanIntVec2Control wrong(0, TagPath(), IntCell::SKEY, "p", ConditionWrapper());
  wrong.IniExTag(*owner, *owner->TagAt(0));
  const int before = owner->messages;
  wrong.ValueToDataDirt(Vec2<int>(1, 1));
  EXPECT_EQ(wrong.ValueFromData(), Vec2<int>(0, 0));
  EXPECT_EQ(owner->messages, before);
  EXPECT_EQ(owner->TagAt(0)->Int(), 7);

  viaMsg.ReleaseTags();
  EXPECT_FALSE(viaMsg.IsValid());
  EXPECT_FALSE(viaMsg.IsEnabled());
}

TEST_F(Values, IntPairIndexIsTheIntegerJustBefore) {
  Tag& t = Add("I", new IntCell());
  V<IntCell>(t).value = 4;
  HCell level;
  auto* first = new PanIntVec2Control(0, TagPath(), Cell::SKEY, "p", ConditionWrapper());
  auto* number = new PanIntControl(0, TagPath(), IntParamCell(0, 0, 10), "i", ConditionWrapper());
  number->connector.Set(t);
  auto* afterNumber = new PanIntVec2Control(0, TagPath(), Cell::SKEY, "p", ConditionWrapper());
  auto* afterOther = new PanIntVec2Control(0, TagPath(), Cell::SKEY, "p", ConditionWrapper());
  // The order of adding is what is tested: Index looks at the sibling directly before. The first
  // has none, the third follows the number control and gets 4, and the last follows another pair
  // control, so it gets -1 and not the 4 further up. The list type is spelled out because the
  // pointers differ in type.
  for (HCell* c : std::initializer_list<HCell*>{first, number, afterNumber, afterOther}) level.ConnectAdd(c);
  EXPECT_EQ(first->Index(), -1);
  EXPECT_EQ(afterNumber->Index(), 4);
  EXPECT_EQ(afterOther->Index(), -1);
}

TEST_F(Values, ButtonBindsOnlyToACellOfItsRootsClass) {
  HCell* sub = new HCell();
  Add("Sub", sub);
  SObject<Cell> msg;
  msg.object = new PanGxControl_RefreshMesh();
  // The constructor takes the message out of msg and leaves it null, so the second button below is
  // built without one.
  PanBtnControl b(0, TagPath(), msg, "b", ConditionWrapper());
  EXPECT_EQ(msg.object, nullptr);
  ASSERT_NE(b.message.object, nullptr);

  b.path.AddItem(HCell::SKEY, -1, 0, "");  // the root itself
  EXPECT_FALSE(b.IsEnabled());
  b.IniTags(root);
  EXPECT_EQ(b.target.Obj(), &root);
  EXPECT_TRUE(b.IsEnabled());
  b.ReleaseTags();

  PanBtnControl other(0, TagPath(), msg, "b", ConditionWrapper());
  other.path.AddItem(HCell::SKEY, 0, HCell::SKEY, "Sub");  // a node below: reached, but not the root's own
  other.path.AddItem(HCell::SKEY, -1, 0, "");
  // This tree has a tag of the same name, but its cell is a NumPanelCase where the path asks for
  // an HCell, so the button stays unbound.
  auto foreign = std::make_unique<HCell>();
  foreign->AddTag("Sub", new NumPanelCase());
  other.IniTags(*foreign);
  EXPECT_EQ(other.target.Obj(), nullptr);
  other.IniTags(root);
  EXPECT_EQ(other.target.Obj(), sub);  // same class as root here: bound

  PanBtnControl copy;
  // The message is cloned: both buttons own one of the same class.
  copy.Copy(b);
  ASSERT_NE(copy.message.object, nullptr);
  EXPECT_NE(copy.message.object, b.message.object);
  EXPECT_EQ(copy.message.object->CellSKey(), PanGxControl_RefreshMesh::SKEY);
}

TEST_F(Values, ButtonIsDisabledOnceItsTargetIsGone) {
  auto target = std::make_unique<HCell>();
  SObject<Cell> none;
  PanBtnControl b(0, TagPath(), none, "b", ConditionWrapper());
  b.path.AddItem(HCell::SKEY, -1, 0, "");
  b.IniTags(*target);
  EXPECT_TRUE(b.IsEnabled());
  // The button's link empties itself when the target is destroyed, and IsEnabled looks at it anew.
  // No ReleaseTags is needed in between.
  target.reset();
  EXPECT_FALSE(b.IsEnabled());
}

TEST_F(Values, HiddenDataHoldsOnlyRealValues) {
  Tag& i = Add("I", new IntCell());
  Tag& plain = Add("C", new Cell());
  Tag& files = Add("F", new PFileContCell());
  TagPath p;
  p.AddItem(HCell::SKEY, 0, IntCell::SKEY, "I");
  struct Case {
    Tag* tag;
    bool held;
  };
  for (Case k : {Case{&i, true}, Case{&plain, false}, Case{&files, false}}) {
    PanHiddenDataControl h(0, p);
    // The key comes from the last step of the path and not from the tag bound afterwards; an empty
    // path gives 0, as checked at the end.
    EXPECT_EQ(h.valueKey, IntCell::SKEY);
    h.IniExTag(root, *k.tag);
    // The connection is made in all three cases, while the tag is held only for the integer.
    EXPECT_EQ(Links(*k.tag, h), 1) << k.tag->name.Text();
    EXPECT_EQ(h.tag.Obj() != nullptr, k.held) << k.tag->name.Text();
    h.ReleaseTags();
    EXPECT_EQ(Links(*k.tag, h), k.held ? 0 : 1) << k.tag->name.Text();
  }
  EXPECT_EQ(PanHiddenDataControl(0, TagPath()).valueKey, 0u);
}

}  // namespace

}  // namespace pan_controls_test
