/*
 * Moves a class key between a target cell and the screen. Refresh gets it from ReadKey and turns
 * it into text with KeyText; a drop takes the other direction, from the dropped cell's class
 * through a clone of the request into the target.
 */
#include "ui/UiSKey.h"

#include <cstdio>
#include <memory>

#include "cells/ValueCells.h"
#include "ui/UiOptions.h"
#include "ui/UiRoot.h"

UiSKey::UiSKey() : UiBox(-1, e_UiBoxSize(0)) { Alloc(); }
UiSKey::~UiSKey() {
  backMesh.ResetObj();
  textMesh.ResetObj();
  request.ResetObj();
  target = static_cast<const Cell*>(nullptr);
}

KELBO_CELL_KEYS_DEF(UiSKey, UiBox)

void UiSKey::Alloc() {
  MakeMesh(backMesh);
  MakeMesh(textMesh);
}

// The clone processes the target first and the U64Cell then processes the clone, so the stored
// request is not the cell that gets filled.
unsigned long long UiSKey::ReadKey() const {
  if (!request.object) return 0;
  std::unique_ptr<Cell> copy(request.object->Clone());
  Cell* t = target.Obj();
  if (!copy || !t) return 0;
  copy->Processing(*t);
  U64Cell key;
  key.Processing(*copy);
  return key.value;
}

void UiSKey::KeyText(unsigned long long key, DynamicString<char>& text) {
  char buf[96];
  const char* name = "no cell";
  // Declared outside the branch so that the instance asked for its name lives until snprintf has
  // used it.
  std::unique_ptr<Cell> made;
  if (key != 0) {
    made.reset(Cell::CreateByKey(key));
    name = made ? made->CellName() : "invalid key";
  }
  // The longest text is 60 + 4 + 16 + 1 = 81 characters plus the terminator, which fits the 96
  // bytes.
  snprintf(buf, sizeof buf, "%.60s (0x%016llx)", name, key);
  text = DynamicString<char>(buf);
}

void UiSKey::Refresh() {
  if (!dirty) return;
  if (TagAt(TAG_BOX)->IsDirty()) {
    DynamicString<char> text;
    KeyText(ReadKey(), text);
    FillRectMesh(*backMesh.object, Box(), BACK_COLOUR);
    UiRoot* r = RootDefer();
    const BBox2D<float>& b = Box();
    BBox2D<float> rect = b;
    // The text rectangle takes its y edges swapped: a box from 100 to 120 gives min.y = 120 and
    // max.y = 100.
    rect.min.y = b.max.y;
    rect.max.y = b.min.y;
    ec_LRC centredX;
    centredX.IntM() = 2;
    ec_DUC centredY;
    centredY.IntM() = 2;
    DrawTextToMesh(*textMesh.object, r ? r->fontRegular.object : nullptr, rect, TEXT_COLOUR, text.Text(), centredX,
                   centredY);
  }
  UiBox::Refresh();
}

void UiSKey::RefreshMinSize() {
  const float h = ui_options.ObjDefer()->rowHeight;
  minSize = Vec2<float>(h, h);
}

void UiSKey::Draw() {
  UiRoot* r = RootDefer();
  if (!r || !r->draw.object) return;
  r->draw.object->AddToList(backMesh.object, 2);
  r->draw.object->AddToList(textMesh.object, 1);
}

bool UiSKey::IsDropPossible(const WndEvent& e) {
  const BBox2D<float>& b = Box();
  return e.x >= b.min.x && e.x <= b.max.x && e.y >= b.min.y && e.y <= b.max.y;
}

bool UiSKey::ProcessWndEvent(const WndEvent& e) {
  if (e.kind != WND_EVENT_DROP) return UiBox::ProcessWndEvent(e);
  // A drop outside the box changes nothing but still answers true.
  if (!IsDropPossible(e)) return true;
  unsigned long long droppedKey = 0;
  {
    // The gate lives only in this block, so it is gone before the target processes the key. When
    // neither a cell nor a tree can be read, the target stays untouched.
    UiDropGate g;
    SMaster<Cell> dropped;
    // A dragged box or other node comes as a tree: only its class matters here.
    SObject<HCell> tree;
    if (g.Gate().ReadCell(dropped) && dropped.Obj()) droppedKey = dropped.Obj()->CellSKey();
    else if (g.Gate().ReadTree(tree) && tree.object) droppedKey = tree.object->CellSKey();
    else return true;
  }
  if (request.object) {
    std::unique_ptr<Cell> copy(request.object->Clone());
    Cell* t = target.Obj();
    if (copy && t) {
      U64Cell key;
      key.value = droppedKey;
      copy->Processing(key);
      t->Processing(*copy);
    }
  }
  Dirty();
  return true;
}
