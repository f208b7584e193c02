#include "ui/UiSKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "support/FakeWnd.h"
#include "tests/ui/gx/PictureCompare.h"
#include "ui/UiPanel.h"
#include "cells/Crc64.h"
#include "cells/ValueCells.h"
#include "ui/UiButton.h"
#include "ui/UiMasterCell.h"

namespace ui_s_key_test {

using uitest::WidgetTest;

namespace {

// A key holder that can be referred to weakly, as the box's target must be.
struct KeyHolder : U64Cell {
  SMaster<Cell> self{this};
  bool IsThisSM() const override { return true; }
  SMaster<Cell>* ThisSM() override { return &self; }
  SSlave<Cell>* ThisSL() override { return &self; }
  const SMaster<Cell>* ThisSMC() const override { return &self; }
  const SSlave<Cell>* ThisSLC() const override { return &self; }
};

struct SKeyTest : WidgetTest {
  UiSKey* box = nullptr;
  KeyHolder holder;

  void SetUp() override {
    WidgetTest::SetUp();
    box = new UiSKey();
    root->ConnectAdd(box);
    Place(200, 20);
  }
  void Bind() {
    box->request.object = new U64Cell();
    box->target = static_cast<const Cell*>(&holder);
  }
  std::string Shown() const {
    DynamicString<char> t;
    UiSKey::KeyText(box->ReadKey(), t);
    return t.Text();
  }
};

}  // namespace

TEST_F(SKeyTest, ShowsTheHeldKey) {
  EXPECT_EQ(Shown(), "no cell (0x0000000000000000)");
  // Drawn: a background in the box colour and some glyphs.
  auto* back = static_cast<SfMeshGx*>(box->backMesh.object);
  ASSERT_EQ(back->triangles.posCol.count, 6);
  EXPECT_EQ(back->triangles.posCol.items[0].color, 0xff223344u);
  EXPECT_TRUE(box->textMesh.object->HasTriangles());
  EXPECT_EQ(static_cast<SfMeshGx*>(box->textMesh.object)->triangles.posColUV.items[0].color, 0xffbbbbbbu);

  Bind();
  struct Case {
    unsigned long long key;
    const char* shown;
  };
  for (Case c : {Case{UiBox::SKEY, "UiBox (0x32f319c7f7971a24)"}, Case{0, "no cell (0x0000000000000000)"},
                 Case{0x123456789abcdefull, "invalid key (0x0123456789abcdef)"}}) {
    holder.value = c.key;
    EXPECT_EQ(Shown(), c.shown);
  }
  // A target that is gone reads as no key.
  {
    KeyHolder gone;
    gone.value = UiBox::SKEY;
    box->target = static_cast<const Cell*>(&gone);
  }
  EXPECT_EQ(box->ReadKey(), 0u);
}

TEST_F(SKeyTest, DropSetsTheKeyOfTheDroppedClass) {
  Bind();
  holder.value = 7;
  UiButton button;
  // Outside: taken, nothing changes.
  Drag(button);
  EXPECT_TRUE(box->ProcessWndEvent(WndEvent(WND_EVENT_DROP, 300, 10)));
  EXPECT_EQ(holder.value, 7u);
  // On the edge counts as inside.
  const BBox2D<float> b = box->Box();
  ASSERT_TRUE(b.valid);
  Drag(button);
  EXPECT_TRUE(box->ProcessWndEvent(WndEvent(WND_EVENT_DROP, b.max.x, b.max.y)));
  EXPECT_EQ(holder.value, 0x7bc68cd795ac697full);
  EXPECT_EQ(holder.value, Crc64("UiButton"));
  EXPECT_TRUE(box->IsDirty());
  // Without a target a drop is taken and only dirties the box.
  box->target = static_cast<const Cell*>(nullptr);
  U64Cell cell;
  Drag(cell);
  EXPECT_TRUE(box->ProcessWndEvent(WndEvent(WND_EVENT_DROP, b.min.x + 1, b.min.y + 1)));
  EXPECT_EQ(holder.value, 0x7bc68cd795ac697full);
  // Nothing to read from the gate: still taken.
  EXPECT_TRUE(box->ProcessWndEvent(WndEvent(WND_EVENT_DROP, b.min.x + 1, b.min.y + 1)));
}

TEST_F(SKeyTest, LeafOfRowHeight) {
  EXPECT_EQ(Crc64("UiSKey"), UiSKey::SKEY);
  std::unique_ptr<Cell> made(Cell::CreateByKey(UiSKey::SKEY));
  ASSERT_NE(made, nullptr);
  auto* k = static_cast<UiSKey*>(made.get());
  EXPECT_EQ(k->BaseCellSKey(), UiBox::SKEY);
  EXPECT_EQ(k->tags.count, UiBox::TAG_COUNT);
  EXPECT_EQ(k->ChildLayoutType(), -1);
  k->RefreshMinSize();
  EXPECT_EQ(k->minSize.x, 20);
  EXPECT_EQ(k->minSize.y, 20);
  // Draws its two meshes and no children.
  box->ConnectAdd(new UiBox());
  root->Refresh();
  auto& list = static_cast<SfDrawGx*>(root->draw.object)->list;
  root->draw.object->ResetList();
  box->Draw();
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.items[0]->mesh, box->backMesh.object);
  EXPECT_EQ(list.items[1]->mesh, box->textMesh.object);
  root->draw.object->ResetList();
}

namespace {

// A panel titled "Key" under a root of wnd, headed by a class key box showing the key h holds.
UiPanel* KeyPanel(FakeWnd& wnd, const KeyHolder& h) {
  auto* r = new UiRoot();
  wnd.ConnectAdd(r);
  auto* panel = new UiPanel(1, e_UiBoxSize(0));
  panel->TitleCell().value.SetString("Key");
  r->ConnectAdd(panel);
  auto* key = new UiSKey();
  panel->ConnectAdd(key);
  key->request.object = new U64Cell();
  key->target = static_cast<const Cell*>(&h);
  return panel;
}

// One frame of wnd compared with the kept picture name.
void ExpectFramePicture(FakeWnd& wnd, const char* name) {
  wnd.Frame();
  ASSERT_EQ(wnd.presents, 1);
  const int w = wnd.clientW, h = wnd.clientH;
  std::vector<uint8_t> rgb(size_t(3) * size_t(w) * size_t(h));
  auto* r = static_cast<UiRoot*>(wnd.children.items[0]);
  ASSERT_TRUE(r->draw.object->ReadPixels(0, 0, w, h, rgb.data(), e_ColorChannelsRGB));
  picture::ExpectKeptPicture(rgb, w, h, name);
}

}  // namespace

// A panel with a class key box showing the key of UiBox, drawn by one frame of the fake window.
TEST_F(SKeyTest, PictureOfAKeyBox) {
  FakeWnd wnd;
  KeyHolder h;
  h.value = UiBox::SKEY;
  KeyPanel(wnd, h)->ConnectAdd(new UiBox(-1, e_UiBoxSize(0)));
  ExpectFramePicture(wnd, "ui_skey");
}

// The same panel also holding the small bundle of FloatCell, as a person sees it.
TEST_F(SKeyTest, PictureOfAKeyBoxAndABundle) {
  FakeWnd wnd;
  wnd.clientH = 200;
  KeyHolder h;
  h.value = FloatCell::SKEY;
  UiPanel* panel = KeyPanel(wnd, h);
  ASSERT_NE(UiMasterCell::GenerateBundle(*panel, FloatCell::SKEY, e_UiBoxSize(0)).Obj(), nullptr);
  ExpectFramePicture(wnd, "ui_skey_bundle");
}

}  // namespace ui_s_key_test
