#include "ui/UiEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiFixture.h"
#include "support/FakeWnd.h"
#include "ui/UiRoot.h"

namespace ui_edit_test {

using uitest::UiTest;

namespace {

struct EditTest : UiTest {
  UiRoot* root = new UiRoot();
  std::unique_ptr<UiRoot> owned{root};  // unless a window takes it
  HCell values;
  UiEdit* edit = nullptr;

  void SetUp() override {
    UiTest::SetUp();
    edit = new UiEdit();
    root->ConnectAdd(edit);
    FltBox2 b;
    b.value.Set2Pnt(Vec2<float>(0, 0), Vec2<float>(100, 20));
    root->SetBox(b);
  }
  template <class C, class V>
  Tag* Value(const char* name, V v) {
    auto* c = new C();
    c->value = v;
    return values.AddTag(name, c);
  }
  std::string Buffer() const { return edit->buffer.Text(); }
  // Characters first..last selected.
  void Select(int first, int last) {
    edit->SetTagInt(UiEdit::TAG_SEL_START, first);
    edit->SetTagInt(UiEdit::TAG_SEL_END, last);
  }
};

}  // namespace

TEST_F(EditTest, ShowsTheBoundValue) {
  root->Refresh();
  EXPECT_TRUE(edit->IsDirty());  // nothing bound: not refreshed at all
  EXPECT_FALSE(edit->backMesh.object->HasTriangles());
  struct Case {
    Tag* tag;
    const char* shown;
  };
  for (Case c : {Case{Value<IntCell>("Int", -5), "-5"},
                 Case{Value<U64Cell>("U64", 18446744073709551615ull), "18446744073709551615"},
                 Case{Value<SerialCell>("Serial", 42ull), "42"}}) {
    UiEdit e;
    e.IniExTag(*c.tag);
    e.ReadValue(e.buffer);
    EXPECT_EQ(std::string(e.buffer.Text()), c.shown);
  }
  Tag* str = values.AddTag("Str", new StringCell());
  static_cast<StringCell*>(str->value.object)->value.SetString("text");
  edit->IniExTag(*str);
  Tag* other = Value<DblCell>("Dbl", 1.5);
  edit->IniExTag(*other);  // binds nothing
  EXPECT_EQ(edit->BoundTag(UiEdit::TAG_INT_VALUE), nullptr);
  root->DirtyBox();  // the field, dirty all along, is reached again
  root->Refresh();
  EXPECT_FALSE(edit->IsDirty());
  EXPECT_EQ(Buffer(), "text");
  EXPECT_TRUE(edit->textMesh.object->HasTriangles());
  auto* back = static_cast<SfMeshGx*>(edit->backMesh.object);
  ASSERT_EQ(back->triangles.posCol.count, 6);
  EXPECT_EQ(back->triangles.posCol.items[0].color, 0xff000000u);
  // The field follows a change of the bound string.
  static_cast<StringCell*>(str->value.object)->value.SetString("changed");
  str->Dirty();
  root->Refresh();
  EXPECT_EQ(Buffer(), "changed");
  // Hidden: neither refreshed nor drawn.
  edit->editState = UiEdit::EDIT_HIDDEN;
  edit->Draw();
  EXPECT_EQ(static_cast<SfDrawGx*>(root->draw.object)->list.count, 0);
  // Editing without the focus ends at the next refresh.
  edit->editState = UiEdit::EDIT_EDITING;
  edit->Dirty();
  root->Refresh();
  EXPECT_EQ(edit->editState, UiEdit::EDIT_IDLE);
}

TEST_F(EditTest, RebindingDropsTheOldRegistration) {
  Tag* i = Value<IntCell>("Int", 7);
  edit->IniExTag(*i);
  Tag* j = Value<IntCell>("Int2", 3);
  edit->IniExTag(*j);
  ASSERT_NE(i->connections.object, nullptr);
  EXPECT_EQ(i->connections.object->connections.count, 0);
  edit->ReadValue(edit->buffer);
  EXPECT_EQ(Buffer(), "3");
}

TEST_F(EditTest, ScrollingKeepsTheCaretInView) {
  root->Refresh();  // the field gets the root's 100-pixel width
  ASSERT_EQ(edit->Box().max.x, 100);
  struct Step {
    int caretPx, want;
  };
  for (Step s : {Step{300, -203}, Step{250, -202}, Step{30, -30}, Step{0, 0}, Step{60, 0}}) {
    edit->UpdateScrolling(s.caretPx, 3);
    EXPECT_EQ(edit->ScrollX(), s.want) << s.caretPx;
  }
}

TEST_F(EditTest, Selection) {
  edit->SelectAll(DynamicString<char>(""));
  EXPECT_FALSE(edit->HasSelection());
  // A bound string shrinking below the selection drops it and clamps the caret.
  Tag* str = values.AddTag("Str", new StringCell());
  static_cast<StringCell*>(str->value.object)->value.SetString("abcdef");
  edit->IniExTag(*str);
  root->Refresh();
  edit->SetTagInt(UiEdit::TAG_CURSOR_POS, 6);
  Select(2, 5);
  static_cast<StringCell*>(str->value.object)->value.SetString("ab");
  str->Dirty();
  root->Refresh();
  EXPECT_FALSE(edit->HasSelection());
  EXPECT_EQ(edit->CursorPos(), 2);
  // Deleting: the selection, else the character at the caret.
  DynamicString<char> t("hello");
  edit->SetTagInt(UiEdit::TAG_CURSOR_POS, 0);
  Select(1, 2);
  edit->EditDelete(t);
  EXPECT_STREQ(t.Text(), "hlo");
  EXPECT_EQ(edit->CursorPos(), 1);
  edit->EditDelete(t);
  EXPECT_STREQ(t.Text(), "ho");
  edit->SetTagInt(UiEdit::TAG_CURSOR_POS, 2);
  edit->EditDelete(t);
  EXPECT_STREQ(t.Text(), "ho");
}

TEST_F(EditTest, ClipboardOnlyUnderAWindow) {
  FakeWnd::Clipboard() = "kept";
  DynamicString<char> t("hello");
  Select(1, 3);
  edit->EditCopy(t);  // a root without a window
  EXPECT_EQ(FakeWnd::Clipboard(), "kept");
  FakeWnd* wnd = FakeWnd::MakeRegistered();
  wnd->ConnectAdd(owned.release());
  edit->EditCopy(t);
  EXPECT_EQ(FakeWnd::Clipboard(), "ell");
  EXPECT_STREQ(t.Text(), "hello");
  edit->DeselectAll();
  edit->EditCopy(t);  // no selection: the whole text
  EXPECT_EQ(FakeWnd::Clipboard(), "hello");
}

TEST_F(EditTest, MadeByKey) {
  std::unique_ptr<Cell> made(Cell::CreateByKey(UiEdit::SKEY));
  ASSERT_NE(made, nullptr);
  auto* m = static_cast<UiEdit*>(made.get());
  ASSERT_EQ(m->tags.count, 14);
  const char* names[] = {"EditStyle", "CursorPos", "SelStart", "SelEnd", "ScrollX",
                         "StrValue", "IntValue", "U64Value", "SerialValue"};
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(m->tags.items[5 + i]->name.Text(), names[i]);
  EXPECT_EQ(m->SelStart(), -1);
  EXPECT_EQ(m->editState, 0);
  EXPECT_EQ(m->ChildLayoutType(), 0);
  EXPECT_TRUE(m->ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 0, 0)));
  m->RefreshMinSize();
  EXPECT_EQ(m->minSize.x, 20);
  std::unique_ptr<Cell> serial(Cell::CreateByKey(SerialCell::SKEY));
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(serial->BaseCellSKey(), U64Cell::SKEY);
}

}  // namespace ui_edit_test
