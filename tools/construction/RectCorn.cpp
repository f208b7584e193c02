/*
 * Holds the corner and edge switches of a rectangle tool and shows them as buttons attached to its
 * side handles. Three tags carry their own integers; the other five are links that the setters
 * point at tags held elsewhere. Refresh finds the owning tool through the parent tag, makes the
 * buttons still missing, attaches them to the current handles and sets their visibility. Legacy
 * tags lead the old names of the two corner switches to the present ones.
 */
#include "tools/construction/RectCorn.h"

#include "cells/ExTag.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "tools/construction/RectTool.h"
#include "view/UcsBut.h"

namespace {

// The five links are made by AllocTags itself.
const s_TagRow kRectCornRows[RectCorn::TAG_COUNT] = {
    {"Enabled", ROW_INT, &IntCell::Create, 0, false},  {"LeftCorn", ROW_INT, &IntCell::Create, 0, false},
    {"RightCorn", ROW_INT, &IntCell::Create, 0, false}, {"Edg", ROW_TEXT, &NoRowCell, 0, false},
    {"LeftEdg", ROW_TEXT, &NoRowCell, 0, false},           {"RightEdg", ROW_TEXT, &NoRowCell, 0, false},
    {"DownEdg", ROW_TEXT, &NoRowCell, 0, false},           {"UpEdg", ROW_TEXT, &NoRowCell, 0, false},
};

// The order is fixed: AllocLegacyTag takes entry 0 as the left corner and entry 1 as the right.
const s_LegacyTagDesc kRectCornLegacy[] = {{"Left", IntCell::SKEY, RectCorn::LEFT_RIGHT_VERSION},
                                   {"Right", IntCell::SKEY, RectCorn::LEFT_RIGHT_VERSION}};

constexpr double kLegacyTargetVersion = 2018.1;

void Relink(HCell& node, int i, Tag& tag) {
  // A tag slot that holds no link is passed over silently.
  if (ExTag* x = CsTool::ExTagAt(node, i)) x->Relink(tag);
}

void Attach(SSlave<UcsBut>& b, const SSlave<Hnd>& h) {
  // Buttons not made yet are skipped, so Refresh can attach all of them without asking which
  // exist.
  if (UcsBut* u = b.Obj()) u->hnd = h;
}

}  // namespace

RectCorn::RectCorn() { AllocTags(); }
RectCorn::~RectCorn() {}
KELBO_CELL_KEYS_DEF(RectCorn, HCell)

void RectCorn::AllocTags() {
  // A second call finds the full count and does nothing.
  if (tags.count >= TAG_COUNT) return;
  AllocTagRows(*this, kRectCornRows, TAG_EDG);
  // A link is added only when its index is the next free one, so each lands on the index of its
  // table row: after the three value rows, "Edg" takes index 3.
  for (int i = tags.count; i < TAG_COUNT; ++i)
    if (tags.count == i) AddExTag(*this, kRectCornRows[i].name);
}

void RectCorn::DefaultTags() {
  // The links are left out because their values belong to other tags.
  for (int i : {TAG_RIGHT_CORN, TAG_LEFT_CORN, TAG_ENABLED}) DefaultTagRow(*this, kRectCornRows, i);
}

int RectCorn::StatTagFind(const char* name) { return FindTagRow(kRectCornRows, TAG_COUNT, name); }

void RectCorn::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  // The holder is emptied before the check, so an unknown entry leaves it empty instead of keeping
  // an earlier tag.
  holder.ResetObj();
  if (entry != 0 && entry != 1) return;
  TagPath to;
  to.byName = 1;
  to.AddItem(SKEY, -1, 0, entry == 0 ? "LeftCorn" : "RightCorn");
  holder.object = new LegacyTag(*this, LEFT_RIGHT_VERSION, new IntCell(), DynamicString<char>(kRectCornLegacy[entry].name),
                                kLegacyTargetVersion, to);
}

int RectCorn::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  return LegacyTagFindFnc(kRectCornLegacy, 2, version, name, false, 0, maxDelta);
}

int RectCorn::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) {
  return LegacyTagFindFnc(kRectCornLegacy, 2, version, name, true, key, maxDelta);
}

void RectCorn::SetEdg(Tag& tag) { Relink(*this, TAG_EDG, tag); }
void RectCorn::SetLeftEdg(Tag& tag) { Relink(*this, TAG_LEFT_EDG, tag); }
void RectCorn::SetRightEdg(Tag& tag) { Relink(*this, TAG_RIGHT_EDG, tag); }
void RectCorn::SetDownEdg(Tag& tag) { Relink(*this, TAG_DOWN_EDG, tag); }
void RectCorn::SetUpEdg(Tag& tag) { Relink(*this, TAG_UP_EDG, tag); }

// Climbs from this cell to the tag that holds it and on to that tag's owner. The owner's key must
// equal RectTool's exactly; a derived kind gives null.
RectTool* RectCorn::OwnerTool() const {
  const Cell* p = parent.Obj();
  if (!p || !IsKindOfKey(p->CellSKey(), BTag::SKEY)) return nullptr;
  Cell* owner = static_cast<const BTag*>(p)->owner;
  return owner && owner->CellSKey() == RectTool::SKEY ? static_cast<RectTool*>(owner) : nullptr;
}

// A link to a tag without a value cell counts as unbound, so no button is made for it.
Tag* RectCorn::LinkedTag(int i) const {
  Tag* t = CsTool::ExTagTarget(*this, i);
  return t && t->value.object ? t : nullptr;
}

// When switched off or without a rectangle tool, the buttons are neither made nor updated, but the
// base refresh still runs.
void RectCorn::Refresh() {
  Tag* enabled = TagAt(TAG_ENABLED);
  RectTool* tool = OwnerTool();
  if (enabled && enabled->Int() != 0 && tool) {
    Tag* edg = LinkedTag(TAG_EDG);
    auto make = [&](SSlave<UcsBut>& b, int row, int col, const char* label, Tag* tag) {
      // Made once per button and only for a bound tag. It starts hidden, as its handle is attached
      // further down.
      if (!b.Obj() && tag) {
        b = tool->AddBToolButton(row, col, 0, 0, 0, label, *tag);
        UcsBut::Show(b, false);
      }
    };
    make(leftCornBut, 0, -2, "corn", TagAt(TAG_LEFT_CORN));
    make(rightCornBut, 0, 2, "corn", TagAt(TAG_RIGHT_CORN));
    // Without the Edg link the edge buttons are not created at all; with it, its value merely
    // shows or hides them.
    if (edg) {
      make(leftEdgBut, 0, -3, "edge", LinkedTag(TAG_LEFT_EDG));
      make(rightEdgBut, 0, 3, "edge", LinkedTag(TAG_RIGHT_EDG));
      make(upEdgBut, 2, 0, "edge", LinkedTag(TAG_UP_EDG));
      make(downEdgBut, -2, 0, "edge", LinkedTag(TAG_DOWN_EDG));
    }
    // Asked anew each time: the side handles swap with the signs.
    Attach(leftCornBut, tool->LeftEdgHndSL());
    Attach(rightCornBut, tool->RightEdgHndSL());
    UcsBut::Show(leftCornBut, ShowLeftCorn);
    UcsBut::Show(rightCornBut, ShowRightCorn);
    if (edg) {
      Attach(leftEdgBut, tool->LeftEdgHndSL());
      Attach(rightEdgBut, tool->RightEdgHndSL());
      Attach(upEdgBut, tool->UpEdgHndSL());
      Attach(downEdgBut, tool->DownEdgHndSL());
      // Zero hides the four edge buttons but keeps them for the next time.
      const bool on = RectTool::TagNumber(edg) != 0;
      for (SSlave<UcsBut>* b : {&leftEdgBut, &rightEdgBut, &upEdgBut, &downEdgBut}) UcsBut::Show(*b, on);
    }
  }
  HCell::Refresh();
}
