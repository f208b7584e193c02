/*
 * Tracks in one integer tag whether a parent is being picked, and passes reset, mouse and draw
 * calls on to the tool of the derived class. A Choice_SetSuggest message moves the tag to 1 and
 * SetSuggestDefault returns it to 0. With the base answers of IsTool and ToolM the forwarding
 * calls do nothing.
 */
#include "document/Choice.h"

#include <cstring>

#include "cells/EnumCells.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"

namespace {
// The row's position is the entry number that AllocLegacyTag tests, and both finders pass the row
// count 1; a new row means changing all three.
const s_LegacyTagDesc kChoiceLegacy[] = {{"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION}};
}  // namespace

Choice::Choice() { Choice::AllocTags(); }
Choice::~Choice() {}

unsigned long long Choice::BaseCellSKeyStat() { return HCell::SKEY; }
unsigned long long Choice::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long Choice::CellSKey() const { return SKEY; }
const char* Choice::CellName() const { return "Choice"; }

// Derived classes call this again through their own AllocTags, so an existing tag is kept and
// "SetSuggest" stays at index 0.
void Choice::AllocTags() {
  if (tags.count >= 1) return;
  ec_SetSuggest* value = new ec_SetSuggest();
  value->value = 0;  // the enumeration cell starts unset; a choice starts idle
  AddTag("SetSuggest", value);
}

void Choice::DefaultTags() { SetSuggestDefault(); }

SSlave<Cell> Choice::Processing(const Cell& message) {
  // The request is set without marking the tag dirty, unlike the reset in SetSuggestDefault.
  if (message.CellSKey() == Choice_SetSuggest::SKEY) SetSuggestValue(1, false);
  return SSlave<Cell>();
}

void Choice::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry != 0) return;
  // Whatever the holder had is released before the new tag is stored.
  holder.ResetObj();
  holder.object = new LegacyTag(*this, PARENT_NAME_VERSION, new StringCell(), DynamicString<char>("ParentName"), 0,
                                TagPath());
}

// Matches by version and name; the variant below also compares the value's class key.
int Choice::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  return LegacyTagFindFnc(kChoiceLegacy, 1, version, name, false, 0, maxDelta);
}

int Choice::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) {
  return LegacyTagFindFnc(kChoiceLegacy, 1, version, name, true, key, maxDelta);
}

void Choice::Reset() {
  // IsTool alone is not enough, as ToolM may still give null.
  if (IsTool() && ToolM()) ToolM()->Reset();
}

bool Choice::IsSuggestValid(SSlave<Wrap>& candidate) { return candidate.Obj() == nullptr; }

// Returns 0 both without a tool and for an event kind outside 0..3, so a caller cannot tell these
// apart.
int Choice::Mouse(Scene& scene) {
  if (!IsTool()) return 0;
  BTool* tool = ToolM();
  if (!tool) return 0;
  BEvent& e = scene.EventM();
  switch (e.kind) {
    case 0:
      return tool->MouseDown(e, scene);
    case 1:
      return tool->MouseUp(e, scene);
    case 2:
      return tool->MouseMove(e, scene);
    case 3:
      return tool->MouseHover(e);
    default:
      return 0;
  }
}

void Choice::Draw(Viewport& viewport, Scene&) {
  if (IsTool() && ToolM()) ToolM()->Draw(viewport, true, false);
}

int Choice::SetSuggest() const {
  Tag* t = TagAt(TAG_SET_SUGGEST);
  return t ? t->Int() : 0;
}

void Choice::SetSuggestValue(int value, bool dirty) {
  Tag* t = TagAt(TAG_SET_SUGGEST);
  int* v = t ? t->IntM() : nullptr;
  // A missing tag or one without an integer is left alone and not marked dirty.
  if (!v) return;
  *v = value;
  if (dirty) t->Dirty();
}

void Choice::SetSuggestDefault() {
  Tag* t = TagAt(TAG_SET_SUGGEST);
  if (!t || !t->value.object) return;
  SetSuggestValue(0, true);
  Cell* v = t->value.object;
  // After the value is zeroed, a cell that has tags of its own gets their defaults too.
  if (IsKindOfKey(v->CellSKey(), HCell::SKEY)) static_cast<HCell*>(v)->DefaultTags();
}

template <class T>
bool Choice::IsToolCast() const {
  const BTool* tool = IsTool() ? Tool() : nullptr;
  return tool && IsKindOfKey(tool->CellSKey(), T::SKEY);
}
// The template body is visible in this file alone, so each tool class asked for elsewhere needs an
// instantiation here and its extern line in the header.
template bool Choice::IsToolCast<CsTool>() const;
template bool Choice::IsToolCast<EditTool>() const;

Choice_SetSuggest::~Choice_SetSuggest() {}
Cell* Choice_SetSuggest::Create() { return new Choice_SetSuggest(); }
unsigned long long Choice_SetSuggest::BaseCellSKeyStat() { return Cell::SKEY; }
unsigned long long Choice_SetSuggest::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long Choice_SetSuggest::CellSKey() const { return SKEY; }
const char* Choice_SetSuggest::CellName() const { return "Choice_SetSuggest"; }
