#include "ui/UiText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "UiFixture.h"
#include "ui/UiRoot.h"

namespace ui_text_test {

using uitest::UiTest;

namespace {

struct TextTest : UiTest {
  UiRoot root;
  UiText* label = nullptr;

  // A wrapping label under the root.
  UiText& Make(const char* text) {
    label = new UiText(text, e_UiBoxSize(0), 0, 2, false);
    label->WordWrapCell().value = true;
    root.ConnectAdd(label);
    return *label;
  }
  int Width(const std::string& s) const {
    int w = 0;
    root.fontRegular.object->GetTextExtent(s.c_str(), &w, nullptr, -1);
    return w;
  }
  std::string Wrap(const std::string& text, int width) {
    DynamicString<char> t(text.c_str());
    label->RefreshTextWordWrap(t, true, width);
    return t.Text();
  }
  static std::string Unmarked(std::string s) {
    std::string out;
    for (char c : s)
      if (c != UiText::WRAP_SPLIT) out += c == UiText::WRAP_SPACE ? ' ' : c;
    return out;
  }
  void Place(float x0, float y0, float x1, float y1) {
    FltBox2 b;
    b.value.Set2Pnt(Vec2<float>(x0, y0), Vec2<float>(x1, y1));
    root.SetBox(b);
  }
};

}  // namespace

TEST_F(TextTest, WordWrapExamples) {
  Make("");
  const int both = Width("abc def");
  EXPECT_EQ(Wrap("abc def", both - 1), "abc\rdef");
  EXPECT_EQ(Wrap("abc\rdef", both), "abc def");  // widened: the space comes back
  // A long word is split where the line is full, the scan going on two characters after the mark.
  const std::string word = "abcdefghijklmnopqrst";
  const int ten = Width(word.substr(0, 10));
  const std::string split = Wrap(word + " xy", ten);
  ASSERT_GE(split.size(), 11u);
  EXPECT_EQ(split[10], UiText::WRAP_SPLIT);
  EXPECT_EQ(split.substr(0, 10), word.substr(0, 10));
  EXPECT_EQ(Unmarked(split), word + " xy");
  // Old marks: 13 next to a line feed goes, a lone 13 is a space again, a 1 is dropped.
  const int wide = 100000;
  EXPECT_EQ(Wrap("ab\r\ncd", wide), "ab\ncd");
  EXPECT_EQ(Wrap("ab\n\rcd", wide), "ab\ncd");
  EXPECT_EQ(Wrap("ab\rcd", wide), "ab cd");
  EXPECT_EQ(Wrap("ab\1cd", wide), "abcd");
  // A line that fits up to a space before a line feed, but not with it: the first wrap turns the
  // space into 13, the second removes it; on a line that fits the space stays.
  const std::string spaced = "abc \ndef";
  const std::string first = Wrap(spaced, Width("abc"));
  EXPECT_EQ(first, "abc\r\ndef");
  EXPECT_EQ(Wrap(first, Width("abc")), "abc\ndef");
  EXPECT_EQ(Wrap(spaced, wide), spaced);
  // Off: nothing; the same width without force: nothing.
  label->WordWrapCell().value = false;
  EXPECT_EQ(Wrap("abc def", 1), "abc def");
}

TEST_F(TextTest, WrapPropertiesOverRandomTexts) {
  Make("");
  std::mt19937 rng(60);
  int widest = 0;
  for (char c = 'a'; c <= 'z'; ++c) widest = std::max(widest, Width(std::string(1, c)));
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int words = 1 + int(rng() % 14);
    for (int k = 0; k < words; ++k) {
      if (k > 0) text += rng() % 5 == 0 ? '\n' : ' ';
      const int n = 1 + int(rng() % 22);
      for (int j = 0; j < n; ++j) text += char('a' + rng() % 26);
    }
    const int width = widest + int(rng() % 150);
    const std::string once = Wrap(text, width);
    EXPECT_EQ(Wrap(once, width), once) << "width " << width << ": " << text;
    EXPECT_EQ(Unmarked(once), text) << "width " << width;
  }
}

TEST_F(TextTest, RefreshWrapsToTheBoxAndDraws) {
  UiText& t = Make("abc def");
  const int both = Width("abc def");
  Place(0, 0, float(both + 4 - 1), 40);  // wrap width one pixel short
  root.Refresh();
  EXPECT_STREQ(t.TextCell().value.Text(), "abc\rdef");
  EXPECT_EQ(t.wrapWidth, both - 1);
  EXPECT_TRUE(t.textMesh.object->HasTriangles());
  EXPECT_EQ(t.textMesh.object->material, root.fontRegular.object->material.object);
  // A change of height alone keeps the wrap; a wider box restores the space.
  Place(0, 0, float(both + 4 - 1), 80);
  root.Refresh();
  EXPECT_STREQ(t.TextCell().value.Text(), "abc\rdef");
  Place(0, 0, float(both + 4), 40);
  root.Refresh();
  EXPECT_STREQ(t.TextCell().value.Text(), "abc def");
  // Minimum size: the wrapped copy's extent; without wrapping 20 by 20.
  t.dirty = true;
  t.RefreshMinSize();
  int w = 0, h = 0;
  root.fontRegular.object->GetTextExtent("abc def", &w, &h, -1);
  EXPECT_EQ(t.minSize.x, w);
  EXPECT_EQ(t.minSize.y, h);
  t.WordWrapCell().value = false;
  t.RefreshMinSize();
  EXPECT_EQ(t.minSize.x, 20);
  EXPECT_EQ(t.minSize.y, 20);
}

TEST_F(TextTest, TitleTypeSourceAndVisibility) {
  // A title wraps with the regular font's widths and draws with the bold font.
  auto* title = new UiText("abc def", e_UiBoxSize(0), 0, 2, true);
  title->WordWrapCell().value = true;
  title->TypeCell().value = 7;
  root.ConnectAdd(title);
  Place(0, 0, float(Width("abc def") + 4 - 1), 40);
  root.Refresh();
  EXPECT_STREQ(title->TextCell().value.Text(), "abc\rdef");
  EXPECT_EQ(title->textMesh.object->material, root.fontBold.object->material.object);
  auto* mesh = static_cast<SfMeshGx*>(title->textMesh.object);
  ASSERT_GT(mesh->triangles.posColUV.count, 0);
  EXPECT_EQ(mesh->triangles.posColUV.items[0].color, 0xffffffffu);  // type 7 as 0
  EXPECT_EQ(UiText::TypeColour(1), 0xffff0000u);
  EXPECT_EQ(UiText::TypeColour(2), 0xff00ff00u);
  EXPECT_EQ(UiText::TypeColour(3), 0x3fffffffu);
  // Following a source tag: a change there reaches the label.
  HCell holder;
  Tag* src = holder.AddTag("Name", new StringCell());
  static_cast<StringCell*>(src->value.object)->value.SetString("first");
  SSlave<Tag> ref;
  ref = src;
  auto* follower = new UiText(ref, e_UiBoxSize(0), 0, 2, false);
  root.ConnectAdd(follower);
  root.Refresh();
  EXPECT_STREQ(follower->TextCell().value.Text(), "first");
  static_cast<StringCell*>(src->value.object)->value.SetString("second");
  src->Dirty();
  EXPECT_TRUE(follower->TagAt(UiText::TAG_TEXT)->IsDirty());
  root.Refresh();
  EXPECT_STREQ(follower->TextCell().value.Text(), "second");
  // A label wholly outside the root's box has an empty mesh.
  FltBox2 far;
  far.value.Set2Pnt(Vec2<float>(500, 500), Vec2<float>(600, 520));
  follower->SetBox(far);
  follower->TagAt(UiText::TAG_TEXT)->Dirty();
  follower->UiText::Refresh();
  EXPECT_FALSE(follower->textMesh.object->HasTriangles());
  // Visibility: a plain "no" hides, any other answer leaves it shown.
  follower->visibilityQuery.object = new IntCell();
  EXPECT_EQ(follower->CalculateVisibility(), 1);
  follower->visibilityQuery.ResetObj();
  follower->visibilityQuery.object = new BoolCell();
  EXPECT_EQ(follower->CalculateVisibility(), 0);
  static_cast<BoolCell*>(follower->visibilityQuery.object)->value = true;
  EXPECT_EQ(follower->CalculateVisibility(), 1);
  // Made by key with its seven tags.
  std::unique_ptr<Cell> made(Cell::CreateByKey(UiText::SKEY));
  ASSERT_NE(made, nullptr);
  auto* m = static_cast<UiText*>(made.get());
  ASSERT_EQ(m->tags.count, 12);
  const char* names[] = {"Text", "SrcText", "TextAlignX", "TextAlignY", "IsTitle", "Type", "WordWrapEnabled"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(m->tags.items[5 + i]->name.Text(), names[i]);
  EXPECT_NE(m->SrcTextTag(), nullptr);
  EXPECT_EQ(m->TypeCell().value, 0);
  EXPECT_EQ(m->wrapWidth, -1);
}

}  // namespace ui_text_test
