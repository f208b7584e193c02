/*
 * Turns a panel description into a tree of control cells that tests can inspect without a platform
 * panel. Each supported Add operation of TestPanel makes a Bound control and appends it at the
 * current level, which is the panel or the open row. IniTags later resolves a control's path from
 * a root cell and binds the tag found there. PanelTables has to start the class tables and
 * register the controls before a test clones any of them.
 */
#pragma once
// A panel binding that realises controls, for tests of the panel model: its controls keep their
// path and condition, bind to the tag their path names in IniTags, and note what the panel asks
// of them. Their classes are registered with factories that make them, as Cell::Clone needs.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanLayoutControls.h"
#include "host/panel/PanStrItems.h"
#include "host/panel/PanValueControls.h"
#include "plugin/RegisterAllCells.h"

namespace panelfix {

// Wraps a control family in a concrete class with a key of its own. CellSKey reports Key while
// BaseCellSKey still reports the family's key, and Register files Create under Key, so a clone
// comes out as a Bound and not as its Base.
template <class Base, unsigned long long Key>
class Bound : public Base {
 public:
  static constexpr unsigned long long SKEY = Key;
  bool shownEnabled = false;  // IsEnabled at the last RefreshControlsEnable
  int enableRefreshes = 0;
  int events = 0;

  using Base::Base;
  Bound() = default;

  // A control of the family made with args, then given path and a clone of cond's condition.
  template <class... A>
  static Bound* Make(const TagPath& path, const ConditionWrapper& cond, A&&... args) {
    // Path and condition are set here for every family alike, which also serves a row, whose
    // constructor gets no arguments at all.
    Bound* c = new Bound(std::forward<A>(args)...);
    c->path.Copy(path);
    c->SetConditionClone(cond.condition.object);
    return c;
  }

  unsigned long long BaseCellSKey() const override { return Base::SKEY; }
  unsigned long long CellSKey() const override { return Key; }
  static Cell* Create() { return new Bound(); }
  static unsigned long long BaseCellSKeyStat() { return Base::SKEY; }
  static void Register() { Cell::RegisterCell(Key, &Create, &BaseCellSKeyStat); }

  // The common control part is copied first and the family's Copy runs last, so the family has the
  // final word on what both write. The counters and shownEnabled are not copied here.
  void Copy(const Cell& other) override {
    NumPanelControl::Copy(other);
    Base::Copy(other);
  }
  // Goes straight to HCell and so passes over whatever refresh the family has.
  void Refresh() override { HCell::Refresh(); }
  // After the family's own step, the path is evaluated from root to a node and an index, and the
  // tag at that index is bound. An empty path, a failed evaluation, a null node or a missing tag
  // leaves the control without this binding, and no error is raised. The node is tested only after
  // EvalTagPath has filled it.
  void IniTags(HCell& root) override {
    Base::IniTags(root);
    SSlave<HCell> node;
    Index index;
    if (this->path.count == 0 || !root.EvalTagPath(node, index, this->path, -1) || !node.Obj()) return;
    if (Tag* t = node->TagAt(index.value)) this->IniExTag(*node, *t);
  }
  // The state is read after the family's refresh, so shownEnabled holds what that refresh led to.
  void RefreshControlsEnable() override {
    Base::RefreshControlsEnable();
    shownEnabled = this->IsEnabled();
    ++enableRefreshes;
  }
  // Events are only counted; they do not reach the family's handler.
  void ProcessPanelEvent(NumPanelEvent&) override { ++events; }
};

using TGroup = Bound<PanGroupControl, 0x7e57000000000001ull>;
using TRow = Bound<PanHGroupControl, 0x7e57000000000002ull>;
using TInt = Bound<PanIntControl, 0x7e57000000000003ull>;
using TDbl = Bound<PanDblControl, 0x7e57000000000004ull>;
using TBool = Bound<PanBoolControl, 0x7e57000000000005ull>;
using TString = Bound<PanStringControl, 0x7e57000000000006ull>;
using TEnum = Bound<PanEnumControl, 0x7e57000000000007ull>;
using TCombo = Bound<PanComboControl, 0x7e57000000000008ull>;
using THidden = Bound<PanHiddenDataControl, 0x7e57000000000009ull>;
using TText = Bound<PanStaticTextControl, 0x7e5700000000000aull>;
using TBtn = Bound<PanBtnControl, 0x7e5700000000000bull>;

// Needs the class tables started, as PanelTables::SetUp does. A new alias has to be added here
// too, or cloning it finds no factory.
inline void RegisterBinding() {
  TGroup::Register();
  TRow::Register();
  TInt::Register();
  TDbl::Register();
  TBool::Register();
  TString::Register();
  TEnum::Register();
  TCombo::Register();
  THidden::Register();
  TText::Register();
  TBtn::Register();
}

// The panel of the binding: description operations append controls, into the open row if any.
class TestPanel : public NumPanel {
 public:
  // Where Append puts the next control: the panel itself, or the row between BeginHGroup and
  // EndHGroup.
  HCell* level = this;
  std::vector<std::string> hiddenTexts;  // paths handed to AddHiddenDataControl
  int platfCalls = 0;

  // The control joins the current level first and is then told its panel, which is this one even
  // when its parent is a row.
  void Append(NumPanelControl* c) {
    level->ConnectAdd(c);
    c->SetPanel(*this);
  }

  // A group does not become the level, so the controls described after it are its siblings and not
  // its children.
  void AddGroup(s_PanGenHelper&, const TagPath& path, bool keep, const char* title, bool second) override {
    Append(TGroup::Make(path, ConditionWrapper(), 0, path, keep, title, second));
  }
  // Makes no control, like the library view and Gx operations below, so these leave no trace in
  // the tree.
  void AddSeparator(s_PanGenHelper&) override {}
  void AddIntControl(s_PanGenHelper&, const TagPath& path, const IntParamCell& limits, const char* label,
                     const ConditionWrapper& cond) override {
    Append(TInt::Make(path, cond, 0, path, limits, label, cond));
  }
  void AddDblControl(s_PanGenHelper&, const TagPath& path, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& cond) override {
    Append(TDbl::Make(path, cond, 0, path, unit, limits, label, cond));
  }
  void AddStringControl(s_PanGenHelper&, const TagPath& path, const char* label, const ConditionWrapper& cond) override {
    Append(TString::Make(path, cond, 0, path, label, cond));
  }
  void AddBoolControl(s_PanGenHelper&, const TagPath& path, const char* label, const ConditionWrapper& cond) override {
    Append(TBool::Make(path, cond, 0, path, label, cond));
  }
  void AddEnumControl(s_PanGenHelper&, const TagPath& path, e_EnumControlType type, const PanStrItems& items,
                      const char* label, const ConditionWrapper& cond) override {
    Append(TEnum::Make(path, cond, 0, path, type, items, label, cond));
  }
  void AddComboControl(s_PanGenHelper&, const TagPath& path, const PanStrItems& items, const char* label,
                       const ConditionWrapper& cond) override {
    Append(TCombo::Make(path, cond, 0, path, items, label, cond));
  }
  void AddComboControl(s_PanGenHelper&, const TagPath& path, const TagPath& items, const char* label,
                       const ConditionWrapper& cond) override {
    Append(TCombo::Make(path, cond, 0, path, items, label, cond));
  }
  // Popup cells share the combo class with the two operations above; this one passes no items.
  void AddPopupCellControl(s_PanGenHelper&, const TagPath& path, const char* label,
                           const ConditionWrapper& cond) override {
    Append(TCombo::Make(path, cond, 0, path, label, cond));
  }
  void AddLibViewControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddBtnControl(s_PanGenHelper&, const TagPath& path, SObject<Cell>& message, const char* label,
                     const ConditionWrapper& cond) override {
    Append(TBtn::Make(path, cond, 0, path, message, label, cond));
  }
  void AddGxControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  // The printable path is noted in call order, repeats included, before the control is made. The
  // Dyn variant comes through here as well.
  void AddHiddenDataControl(s_PanGenHelper&, const TagPath& path) override {
    hiddenTexts.push_back(path.printable.Text());
    Append(THidden::Make(path, ConditionWrapper(), 0, path));
  }
  void AddHiddenDataControlDyn(s_PanGenHelper& gen, const TagPath& path) override { AddHiddenDataControl(gen, path); }
  // The empty path makes Bound::IniTags stop before its lookup.
  void AddStaticTextControl(s_PanGenHelper&, const char* text, const ConditionWrapper& cond) override {
    Append(TText::Make(TagPath(), cond, 0, text, cond));
  }
  // The row is appended while the outer level is still current, and only then becomes the level;
  // the other way round it would be added to itself.
  void BeginHGroup(s_PanGenHelper&) override {
    TRow* row = TRow::Make(TagPath(), ConditionWrapper());
    Append(row);
    level = row;
  }
  // Goes back to the panel, not to the level before: after two begins and one end, the next
  // control lands on the panel.
  void EndHGroup(s_PanGenHelper&) override { level = this; }
  void IniHiddenTagsPlatf() override { ++platfCalls; }
  bool IsPlatfPanelActive() override { return true; }
  void ForceExportToParamMap() override {}
};

// A condition fixed by the test.
class FixedCondition : public ConditionBase {
 public:
  // Held by address, so a test can flip its bool after the controls have cloned the condition, and
  // every clone sees the change. The bool must outlive them all.
  const bool* value;
  explicit FixedCondition(const bool* v) : value(v) {}
  ConditionBase* Clone() const override { return new FixedCondition(value); }
  bool Condition(NumPanel&) const override { return *value; }
};

// The class tables with the binding's controls, per test.
class PanelTables : public ::testing::Test {
 protected:
  // The tables come first because RegisterBinding adds its factories to them.
  void SetUp() override {
    StartupProgramTables();
    StartupGCellTable();
    RegisterBinding();
  }
  // Taken down in the reverse order of SetUp, the GCell table first.
  void TearDown() override {
    ShutdownGCellTable();
    ShutdownCellTables();
  }
};

}  // namespace panelfix
