/*
 * Builds, resets and looks up the tags of the railing and fence option cells from row tables whose
 * order matches the tag enums. Plain rows go through the shared row helpers. The fence's two
 * library views are made by hand, because each must be told its library type, and resetting one
 * has to restore that type afterwards.
 */
#include "tools/stairs/StairOpt.h"

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "tools/library/LibView.h"

namespace line_railing_opt_rows {
const s_TagRow kRows[LineRailingOpt::TAG_COUNT] = {
    {"Mode", ROW_ENUM, &ec_LineType::Create, 0, false},
    {"ShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
    {"ShowWght", ROW_INT, &IntCell::Create, 0, false},
};
}  // namespace line_railing_opt_rows

KELBO_TAG_ROWS_OPT_DEF(LineRailingOpt, line_railing_opt_rows::kRows)

namespace {

// The library types of the panel and column views.
constexpr int kFenceLibType = 5;
constexpr int kColumnLibType = 6;

// For the two view rows the number column holds a library type, not a default value, and NoRowCell
// stands where other rows name their cell factory. Rows must stay in enum order, since tags are
// found by index.
const s_TagRow kFenceObjRows[FenceObjOpt::TAG_COUNT] = {
    {"FenceStep", ROW_INT, &IntCell::Create, 0, false},
    {"FenceStepDist", ROW_DBL, &DistCell::Create, 0.0, false},
    {"FenceStepOffset", ROW_DBL, &DistCell::Create, 0.0, false},
    {"EnabledFen", ROW_BOOL, &BoolCell::Create, 1, false},
    {"HeightFen", ROW_DBL, &DistCell::Create, 1.0, false},
    {"FenView", ROW_NODE, &NoRowCell, kFenceLibType, false},
    {"EnabledCol", ROW_BOOL, &BoolCell::Create, 1, false},
    {"HeightCol", ROW_DBL, &DistCell::Create, 1.2, false},
    {"ColView", ROW_NODE, &NoRowCell, kColumnLibType, false},
    {"ShowId", ROW_INT, &IntCell::Create, 0, false},
    {"ShowDist", ROW_INT, &IntCell::Create, 0, false},
    {"ShowAng", ROW_INT, &IntCell::Create, 0, false},
};

bool IsFenceViewRow(int i) { return i == FenceObjOpt::TAG_FEN_VIEW || i == FenceObjOpt::TAG_COL_VIEW; }

}  // namespace

FenceObjOpt::FenceObjOpt() { AllocTags(); }
FenceObjOpt::~FenceObjOpt() {}
KELBO_CELL_KEYS_DEF(FenceObjOpt, HCell)

void FenceObjOpt::AllocTags() {
  // The current tag count is the next row to build, so a partly filled cell resumes where it
  // stopped. Counts 0 to 4 use the row helper, 5 makes "FenView" with type 5, 6 and 7 use the
  // helper again, and 8 makes "ColView" with type 6.
  while (tags.count < TAG_COUNT) {
    const int i = tags.count;
    if (!IsFenceViewRow(i)) {
      AllocTagRows(*this, kFenceObjRows, i + 1);
      continue;
    }
    auto* view = new LibTypeView();
    // The type is set before the view is added, so the tag holds a typed view from the start.
    TAG_CALL_INI<LibTypeView, ec_LibType::E>(view, e_LibType(int(kFenceObjRows[i].value)));
    AddTag(kFenceObjRows[i].name, view);
  }
}

void FenceObjOpt::DefaultTags() {
  for (int i = TAG_COUNT - 1; i >= 0; --i) {
    if (!IsFenceViewRow(i)) {
      DefaultTagRow(*this, kFenceObjRows, i);
      continue;
    }
    Tag* t = TagAt(i);
    Cell* c = t ? t->value.object : nullptr;
    // A tag holding some other class is left alone, since the cast below would be invalid for it.
    if (!c || !IsKindOfKey(c->CellSKey(), LibTypeView::SKEY)) continue;
    auto* view = static_cast<LibTypeView*>(c);
    const int type = int(kFenceObjRows[i].value);
    // The answer is kept from before the view's reset, because the reset drops the type. Testing
    // afterwards would mark the tag on each call.
    const bool changed = TAG_CALL_INI<LibTypeView, ec_LibType::E>(view, e_LibType(type));
    view->DefaultTags();
    // The view's own defaults drop the library type; it is this cell's to keep.
    view->LOptM().LTypeM().value = type;
    if (changed) t->Dirty();
  }
}

int FenceObjOpt::StatTagFind(const char* name) { return FindTagRow(kFenceObjRows, TAG_COUNT, name); }
