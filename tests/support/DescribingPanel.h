/*
 * Records the description calls made on a panel as a flat list, so that a test can check what was
 * described without looking at real controls. Each override turns its arguments into one entry
 * through Note, adds what its kind alone carries, and appends it. A test then finds an entry by
 * label and asks whether it is enabled; that answer is worked out at the time of asking, so it
 * follows the panel's current roots. Nothing here empties the list, so a second description on the
 * same panel adds to the first.
 */
#pragma once
// A panel that notes every description call (kind, label, path text, condition) in order, for
// tests of panel descriptions; conditions are asked against the panel's roots.

#include <memory>
#include <string>
#include <vector>

#include "cells/ParamCells.h"
#include "cells/TagPath.h"
#include "foundation/containers/Index.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanStrItems.h"

namespace panelfix {

// Fields that a kind does not use keep their defaults, so -1 in enumType, unit or messageIndex
// means that none was given.
struct DescribedCall {
  // "group", "row", "end", "bool", "int", "dbl", "string", "enum", "combo", "btn", "sep", "hidden", "gx",
  // "libview", "popupcell"
  std::string kind;
  std::string label;
  std::string path;
  std::string itemsPath;  // a combo whose names a list tag gives
  // Shared, so that entries can be copied while the cloned condition keeps one lifetime.
  std::shared_ptr<ConditionBase> cond;  // null: always enabled
  std::vector<std::string> items;
  int enumType = -1;
  // For a group these are its keep and second arguments.
  bool flag1 = false, flag2 = false;
  // For a button, init holds the low 16 bits of the message's key instead of a starting value.
  double min = 0, max = 0, init = 0;
  int unit = -1;
  int messageIndex = -1;  // a button's message that carries an index
};

class DescribingPanel : public LwNumPanel {
 public:
  std::vector<DescribedCall> calls;

  // Whether call i is enabled now.
  bool Enabled(size_t i) { return !calls[i].cond || calls[i].cond->Condition(*this); }
  // The first call of that label (and kind when given); -1 when none.
  int Find(const std::string& label, const std::string& kind = "", int nth = 0) const {
    // nth goes down only on a match, since && stops at the first false part. With matches at 2 and
    // 5 and nth 1, entry 2 lowers it to 0 and entry 5 is returned.
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].label == label && (kind.empty() || calls[i].kind == kind) && nth-- == 0) return int(i);
    // Check for this before calling Enabled, whose size_t parameter would turn -1 into a huge
    // index.
    return -1;
  }

  void AddGroup(s_PanGenHelper&, const TagPath& p, bool keep, const char* title, bool second) override {
    DescribedCall c = Note("group", title, p, ConditionWrapper());
    c.flag1 = keep, c.flag2 = second;
    calls.push_back(c);
  }
  void AddSeparator(s_PanGenHelper&) override { calls.push_back(Note("sep", "", TagPath(), ConditionWrapper())); }
  void AddIntControl(s_PanGenHelper&, const TagPath& p, const IntParamCell& l, const char* label,
                     const ConditionWrapper& w) override {
    DescribedCall c = Note("int", label, p, w);
    Limits(c, l);
    calls.push_back(c);
  }
  void AddDblControl(s_PanGenHelper&, const TagPath& p, e_UnitType unit, const DblParamCell& l, const char* label,
                     const ConditionWrapper& w) override {
    DescribedCall c = Note("dbl", label, p, w);
    Limits(c, l);
    c.unit = unit;
    calls.push_back(c);
  }
  void AddStringControl(s_PanGenHelper&, const TagPath& p, const char* label, const ConditionWrapper& w) override {
    calls.push_back(Note("string", label, p, w));
  }
  void AddBoolControl(s_PanGenHelper&, const TagPath& p, const char* label, const ConditionWrapper& w) override {
    calls.push_back(Note("bool", label, p, w));
  }
  void AddEnumControl(s_PanGenHelper&, const TagPath& p, e_EnumControlType type, const PanStrItems& items,
                      const char* label, const ConditionWrapper& w) override {
    DescribedCall c = Note("enum", label, p, w);
    c.enumType = type;
    for (int i = 0; i < items.names.count; ++i) c.items.push_back(items.names.items[i]);
    calls.push_back(c);
  }
  void AddComboControl(s_PanGenHelper&, const TagPath& p, const PanStrItems& items, const char* label,
                       const ConditionWrapper& w) override {
    DescribedCall c = Note("combo", label, p, w);
    for (int i = 0; i < items.names.count; ++i) c.items.push_back(items.names.items[i]);
    calls.push_back(c);
  }
  void AddComboControl(s_PanGenHelper&, const TagPath& p, const TagPath& itemsPath, const char* label,
                       const ConditionWrapper& w) override {
    DescribedCall c = Note("combo", label, p, w);
    // Only the path of the list is noted; items stays empty, which tells this form from the combo
    // with fixed names.
    c.itemsPath = itemsPath.printable.Text();
    calls.push_back(c);
  }
  void AddPopupCellControl(s_PanGenHelper&, const TagPath& p, const char* label, const ConditionWrapper& w) override {
    calls.push_back(Note("popupcell", label, p, w));
  }
  void AddLibViewControl(s_PanGenHelper&, const TagPath& p, const char* label, const ConditionWrapper& w) override {
    calls.push_back(Note("libview", label, p, w));
  }
  void AddGxControl(s_PanGenHelper&, const TagPath& p, const char* label, const ConditionWrapper& w) override {
    calls.push_back(Note("gx", label, p, w));
  }
  void AddBtnControl(s_PanGenHelper&, const TagPath& p, SObject<Cell>& message, const char* label,
                     const ConditionWrapper& w) override {
    DescribedCall c = Note("btn", label, p, w);
    // A key of 0x12345 gives 0x2345, that is 9029. The mask keeps the result within 0 to 65535, so
    // -1 can only mean no message.
    c.init = message.object ? double(message.object->CellSKey() & 0xffff) : -1;
    // The cast gives null for a missing message as well as for one of another type, and
    // messageIndex then stays -1.
    if (const auto* index = dynamic_cast<const Index*>(message.object)) c.messageIndex = index->value;
    calls.push_back(c);
  }
  void AddHiddenDataControl(s_PanGenHelper&, const TagPath& p) override {
    calls.push_back(Note("hidden", "", p, ConditionWrapper()));
  }
  // A row has no closing mark of its own: its controls are the entries up to the matching "end".
  void BeginHGroup(s_PanGenHelper&) override { calls.push_back(Note("row", "", TagPath(), ConditionWrapper())); }
  void EndHGroup(s_PanGenHelper&) override { calls.push_back(Note("end", "", TagPath(), ConditionWrapper())); }

 private:
  template <class P>
  static void Limits(DescribedCall& c, const P& l) {
    c.init = l.value;
    // The first two list entries are the minimum and maximum: {1, 10} gives 1 and 10, while a
    // shorter list leaves both at 0.
    if (l.list.count >= 2) c.min = l.list.items[0], c.max = l.list.items[1];
  }
  static DescribedCall Note(const char* kind, const char* label, const TagPath& p, const ConditionWrapper& w) {
    DescribedCall c;
    c.kind = kind;
    // A std::string must not be built from a null pointer, so a missing label becomes an empty
    // one.
    c.label = label ? label : "";
    c.path = p.printable.Text();
    // Cloned because the entry outlives this call and the wrapper belongs to the caller; the entry
    // owns the copy.
    if (w.condition.object) c.cond.reset(w.condition.object->Clone());
    return c;
  }
};

}  // namespace panelfix
