/*
 * Tests a text field bound to a value cell: reading and writing the value, scrolling, selection
 * and the clipboard. A tag is bound with IniExTag, and a dirty tag makes the next refresh copy its
 * text into the field's buffer. The editing calls work on a string passed in by the test and share
 * the caret and selection kept in the field's tags, so the order of calls within a test matters.
 */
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
  // Declared after root because it is initialised from it. It is also destroyed before root's
  // other neighbours declared above it, but after values, so bound tags go away before the field
  // does.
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
  // Adds a cell of type C holding v as a named tag and returns the tag, which is what a field
  // binds to. The tag belongs to the fixture's values.
  template <class C, class V>
  Tag* Value(const char* name, V v) {
    auto* c = new C();
    c->value = v;
    return values.AddTag(name, c);
  }
  std::string Buffer() const { return edit->buffer.Text(); }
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
    // A separate field for each type, so that an earlier binding cannot supply the text. The U64
    // case is the largest 64-bit value and would come out as -1 if it were treated as signed.
    UiEdit e;
    e.IniExTag(*c.tag);
    e.ReadValue(e.buffer);
    EXPECT_EQ(std::string(e.buffer.Text()), c.shown);
  }
  Tag* str = values.AddTag("Str", new StringCell());
  static_cast<StringCell*>(str->value.object)->value.SetString("text");
  edit->IniExTag(*str);
  Tag* other = Value<DblCell>("Dbl", 1.5);
  // A type the field has no slot for is ignored and leaves the string binding in place, which is
  // why "text" still appears below.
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

TEST_F(EditTest, WritesIntoTheFirstBoundValue) {
  Tag* i = Value<IntCell>("Int", 7);
  edit->IniExTag(*i);
  // Clears the dirty flag, so that finding it set later shows that WriteValue set it.
  i->Refresh();
  // Text that is not a number overwrites the old 7 with 0; the previous value is not kept.
  edit->WriteValue(DynamicString<char>("abc"));
  EXPECT_EQ(static_cast<IntCell*>(i->value.object)->value, 0);
  EXPECT_TRUE(i->IsDirty());
  edit->WriteValue(DynamicString<char>("-12"));
  EXPECT_EQ(static_cast<IntCell*>(i->value.object)->value, -12);
  UiEdit serialEdit;
  Tag* s = Value<SerialCell>("Serial", 1ull);
  serialEdit.IniExTag(*s);
  serialEdit.WriteValue(DynamicString<char>("77"));
  EXPECT_EQ(static_cast<SerialCell*>(s->value.object)->value, 77u);
  serialEdit.WriteValue(DynamicString<char>("x"));
  EXPECT_EQ(static_cast<SerialCell*>(s->value.object)->value, 0u);
  // Rebinding drops the old registration.
  Tag* j = Value<IntCell>("Int2", 3);
  edit->IniExTag(*j);
  // The connection list has to exist before its count can be read.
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
  // The steps share one field, so each starts from the scroll the last one left. 300 needs 300 + 3
  // - 100 = 203 pixels of shift. 250 is then in view and moves it by just one. 30 lies left of the
  // view and is brought to its edge with -30, and 60 fits without scrolling.
  for (Step s : {Step{300, -203}, Step{250, -202}, Step{30, -30}, Step{0, 0}, Step{60, 0}}) {
    edit->UpdateScrolling(s.caretPx, 3);
    EXPECT_EQ(edit->ScrollX(), s.want) << s.caretPx;
  }
}

// UpdateSelection takes the caret's old and new positions, while SelStart and SelEnd name the
// first and last selected characters, both included. Moving from 5 to 3 therefore selects
// characters 3 and 4. The calls build on each other, so changing one alters what the later ones
// start from.
TEST_F(EditTest, Selection) {
  edit->SelectAll(DynamicString<char>(""));
  EXPECT_FALSE(edit->HasSelection());
  edit->UpdateSelection(5, 3);
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->SelEnd(), 4);
  edit->UpdateSelection(5, 1);  // across the start: flipped
  // The caret stood at 5, just after the selection 3 to 4, and went to 1. The old start becomes
  // the far edge, leaving characters 1 and 2.
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelEnd(), 2);
  edit->UpdateSelection(1, 5);  // across the end again
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->SelEnd(), 4);
  edit->UpdateSelection(5, 4);  // inside, leftward
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->SelEnd(), 3);
  edit->UpdateSelection(4, 3);  // nothing left
  EXPECT_FALSE(edit->HasSelection());
  edit->UpdateSelection(2, 2);
  EXPECT_FALSE(edit->HasSelection());
  // A move from the selection's last character to before its start began inside the selection,
  // not after it: the start moves and the end stays, no flip.
  edit->UpdateSelection(3, 5);
  ASSERT_EQ(edit->SelStart(), 3);
  ASSERT_EQ(edit->SelEnd(), 4);
  edit->UpdateSelection(4, 1);
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelEnd(), 4);
  edit->DeselectAll();
  // A bound string shrinking below the selection drops it and clamps the caret.
  Tag* str = values.AddTag("Str", new StringCell());
  static_cast<StringCell*>(str->value.object)->value.SetString("abcdef");
  edit->IniExTag(*str);
  root->Refresh();
  edit->SetTagInt(UiEdit::TAG_CURSOR_POS, 6);
  // Selects characters 2 to 5 with the caret at the end of "abcdef". Shortened to "ab", the string
  // no longer reaches either.
  edit->UpdateSelection(2, 6);
  static_cast<StringCell*>(str->value.object)->value.SetString("ab");
  str->Dirty();
  root->Refresh();
  EXPECT_FALSE(edit->HasSelection());
  EXPECT_EQ(edit->CursorPos(), 2);
  // Deleting: the selection, else the character at the caret.
  DynamicString<char> t("hello");
  // The caret is put at 0, away from the selection, so the 1 expected after deleting shows that it
  // moves to where the selection began.
  edit->SetTagInt(UiEdit::TAG_CURSOR_POS, 0);
  edit->UpdateSelection(1, 3);
  edit->EditDelete(t);
  EXPECT_STREQ(t.Text(), "hlo");
  EXPECT_EQ(edit->CursorPos(), 1);
  edit->EditDelete(t);
  EXPECT_STREQ(t.Text(), "ho");
  edit->SetTagInt(UiEdit::TAG_CURSOR_POS, 2);
  // The caret stands at the end of "ho", with no character after it, so nothing is deleted.
  edit->EditDelete(t);
  EXPECT_STREQ(t.Text(), "ho");
}

TEST_F(EditTest, ClipboardOnlyUnderAWindow) {
  FakeWnd::Clipboard() = "kept";
  DynamicString<char> t("hello");
  // Selects characters 1 to 3, the "ell" of "hello".
  edit->UpdateSelection(1, 4);
  edit->EditCopy(t);  // a root without a window
  EXPECT_EQ(FakeWnd::Clipboard(), "kept");
  edit->EditPaste(t);
  EXPECT_STREQ(t.Text(), "hello");
  FakeWnd* wnd = FakeWnd::MakeRegistered();
  // release gives up the fixture's ownership as the window takes the root; keeping both would
  // delete it twice.
  wnd->ConnectAdd(owned.release());
  edit->EditCopy(t);
  EXPECT_EQ(FakeWnd::Clipboard(), "ell");
  EXPECT_STREQ(t.Text(), "hello");
  edit->DeselectAll();
  edit->SetTagInt(UiEdit::TAG_CURSOR_POS, 5);
  edit->EditPaste(t);
  EXPECT_STREQ(t.Text(), "helloell");
  EXPECT_EQ(edit->CursorPos(), 8);
  // Pasting over a selection replaces it; cutting without one takes everything.
  edit->SetTagInt(UiEdit::TAG_CURSOR_POS, 0);
  // Selects the first five characters of "helloell". Replacing them with "ell" leaves "ellell",
  // and the paste also ends the selection, so the cut below takes the whole text.
  edit->UpdateSelection(0, 5);
  edit->EditPaste(t);
  EXPECT_STREQ(t.Text(), "ellell");
  edit->EditCut(t);
  EXPECT_STREQ(t.Text(), "");
  EXPECT_EQ(FakeWnd::Clipboard(), "ellell");
}

TEST_F(EditTest, MadeByKey) {
  std::unique_ptr<Cell> made(Cell::CreateByKey(UiEdit::SKEY));
  ASSERT_NE(made, nullptr);
  auto* m = static_cast<UiEdit*>(made.get());
  ASSERT_EQ(m->tags.count, 14);
  const char* names[] = {"EditStyle", "CursorPos", "SelStart", "SelEnd", "ScrollX",
                         "StrValue", "IntValue", "U64Value", "SerialValue"};
  // The field's nine own tags come after five others, at indices 5 to 13, and the order is part of
  // what is checked.
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(m->tags.items[5 + i]->name.Text(), names[i]);
  EXPECT_EQ(m->SelStart(), -1);
  EXPECT_EQ(m->editState, 0);
  EXPECT_EQ(m->ChildLayoutType(), 0);
  // The press is accepted even though this field has no root and nothing bound.
  EXPECT_TRUE(m->ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 0, 0)));
  m->RefreshMinSize();
  EXPECT_EQ(m->minSize.x, 20);
  std::unique_ptr<Cell> serial(Cell::CreateByKey(SerialCell::SKEY));
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(serial->BaseCellSKey(), U64Cell::SKEY);
}

}  // namespace ui_edit_test
