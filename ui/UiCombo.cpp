/*
 * Builds and draws a coloured rectangle with a title laid out inside it. Both constructors add the
 * tags before Alloc fills them, because Alloc reaches the cells by tag index. Refresh turns the
 * State, title and box tags into two meshes, and Draw passes those meshes to the root's draw list
 * before it calls UiBox::Draw.
 */
#include "ui/UiCombo.h"

#include "ui/UiOptions.h"
#include "ui/UiRoot.h"

UiCombo::UiCombo() : UiBox(1, e_UiBoxSize(0)) {
  UiCombo::AllocTags();
  MakeMesh(backMesh);
  MakeMesh(textMesh);
  Alloc("", 2, 2);
}

UiCombo::UiCombo(const char* title, const e_UiBoxSize& size, int32_t alignX, int32_t alignY) : UiBox(1, size) {
  UiCombo::AllocTags();
  MakeMesh(backMesh);
  MakeMesh(textMesh);
  Alloc(title, alignX, alignY);
}

UiCombo::~UiCombo() {
  backMesh.ResetObj();
  textMesh.ResetObj();
}

KELBO_CELL_KEYS_DEF(UiCombo, UiBox)

void UiCombo::AllocTags() {
  UiBox::AllocTags();
  // A count beyond the first own index means these tags exist already, so a repeated call adds no
  // duplicates.
  if (tags.count > TAG_COMBO_TITLE) return;
  AddTag("Title", new StringCell());
  AddTag("TitleAlignX", new ec_LRC());
  AddTag("TitleAlignY", new ec_DUC());
  AddTag("State", new ec_UiComboState());
}

void UiCombo::DefaultTags() {
  DefaultTagRange(TAG_STATE, TAG_COMBO_TITLE);
  UiBox::DefaultTags();
}

void UiCombo::Alloc(const char* title, int32_t alignX, int32_t alignY) {
  // A null title is stored as an empty string.
  ComboTitleCell().value.SetString(title ? title : "");
  AlignXCell().IntM() = alignX;
  AlignYCell().IntM() = alignY;
  StateCell().value = 0;
}

void UiCombo::RefreshMinSize() {
  // The title's length plays no part: the minimum is one row height both ways.
  const float h = ui_options.ObjDefer()->rowHeight;
  minSize = Vec2<float>(h, h);
}

bool UiCombo::ProcessWndEvent(const WndEvent&) { return false; }

Vec2<unsigned int> UiCombo::Colours(int32_t state) {
  const UiOptions& o = *ui_options.ObjDefer();
  switch (state) {
    case 1: return Vec2<unsigned int>(o.clrGroupBack1, o.clrGroupText1);
    case 2: return Vec2<unsigned int>(o.clrPressedBack, o.clrPressedText);
    case 3: return Vec2<unsigned int>(o.clrGroupBack3, o.clrGroupText3);
    // State 0 and values outside 1 to 3 share the plain button colours.
    default: return Vec2<unsigned int>(o.clrButtonBack, o.clrButtonText);
  }
}

void UiCombo::Refresh() {
  if (!dirty) return;
  const Vec2<unsigned int> c = Colours(StateCell().value);
  const bool boxDirty = TagAt(TAG_BOX)->IsDirty();
  if (boxDirty) FillRectMesh(*backMesh.object, Box(), c.x);
  // A title laid out for the old rectangle would stay behind when the box moves.
  if (boxDirty || TagAt(TAG_COMBO_TITLE)->IsDirty()) {
    UiRoot* r = RootDefer();
    DrawTextToMesh(*textMesh.object, r ? r->fontRegular.object : nullptr, Box(), c.y, ComboTitleCell().value.Text(),
                   AlignXCell(), AlignYCell());
  }
  UiBox::Refresh();
}

void UiCombo::Draw() {
  UiRoot* r = RootDefer();
  if (r && r->draw.object) {
    r->draw.object->AddToList(backMesh.object, 2);
    r->draw.object->AddToList(textMesh.object, 1);
  }
  UiBox::Draw();
}
