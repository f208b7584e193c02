#include "tools/library/LibView.h"

#include "cells/ExTag.h"
#include "cells/ValueCells.h"

LibView::~LibView() {}
unsigned long long LibView::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long LibView::CellSKey() const { return SKEY; }
const char* LibView::CellName() const { return "LibView"; }
Cell* LibView::Create() { return nullptr; }
unsigned long long LibView::BaseCellSKeyStat() { return HCell::SKEY; }

void LibView::AllocViewTags() {
  if (tags.count <= TAG_OPTI) AddTag("OptI", new IntCell());
  if (tags.count <= TAG_SUBTYPE) static_cast<IntCell*>(AddTag("SubType", new IntCell())->value.object)->value = -1;
  if (tags.count <= TAG_SUBTYPE2) static_cast<IntCell*>(AddTag("SubType2", new IntCell())->value.object)->value = -1;
  if (tags.count <= TAG_POINTER)
    AddExTag(*this, "Pointer");
}

void LibView::SetPointer(Tag& t) {
  if (tags.count <= TAG_POINTER) return;
  static_cast<ExTag*>(tags.items[TAG_POINTER])->Relink(t);
}

LibOpt* LibView::LOptP() const {
  if (tags.count <= TAG_POINTER) return nullptr;
  Tag* t = static_cast<ExTag*>(tags.items[TAG_POINTER])->target.Obj();
  Cell* v = t ? t->value.object : nullptr;
  return v && IsKindOfKey(v->CellSKey(), LibOpt::SKEY) ? static_cast<LibOpt*>(v) : nullptr;
}

// No item of the browser tree holds a loaded shape yet: a file link never answers one.
Shape* LibView::ShapeDeferMP() { return nullptr; }

KELBO_OPT_CELL_DEF(AddLibView, LibView)

LibTypeView::LibTypeView() {
  AllocTags();
  SetPointer(*TagAt(TAG_LOPT));
}

LibTypeView::~LibTypeView() {}
KELBO_CELL_KEYS_DEF(LibTypeView, LibView)

void LibTypeView::AllocTags() {
  AllocViewTags();
  if (tags.count <= TAG_LOPT) AddTag("LOpt", new LibOpt());
}

void LibTypeView::DefaultTags() {
  LibOpt& o = LOptM();
  o.LTypeM().value = -1;
  o.DirM().Reset();
  o.FileM().Reset();
  static_cast<IntCell*>(TagAt(TAG_SUBTYPE2)->value.object)->value = -1;
  static_cast<IntCell*>(TagAt(TAG_SUBTYPE)->value.object)->value = -1;
  static_cast<IntCell*>(TagAt(TAG_OPTI)->value.object)->value = 0;
}

LibOpt& LibTypeView::LOptM() { return *static_cast<LibOpt*>(TagAt(TAG_LOPT)->value.object); }

template <>
bool TAG_CALL_INI<LibTypeView, ec_LibType::E>(LibTypeView* view, const ec_LibType::E& t) {
  Tag* lopt = view->TagAt(LibTypeView::TAG_LOPT);
  lopt->Dirty();
  view->LOptM().LTypeM().value = int32_t(t);
  static_cast<IntCell*>(view->TagAt(LibView::TAG_SUBTYPE)->value.object)->value = -1;
  static_cast<IntCell*>(view->TagAt(LibView::TAG_SUBTYPE2)->value.object)->value = -1;
  return true;
}
