#include "ui/WndGx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "UiFixture.h"
#include "cells/Chunk.h"
#include "foundation/stream/MemBlock.h"
#include "gx/PictureCompare.h"
#include "support/FakeWnd.h"
#include "ui/UiButton.h"
#include "ui/UiEdit.h"
#include "ui/UiImage.h"
#include "ui/UiPanel.h"
#include "ui/UiSplitter.h"
#include "ui/UiText.h"

namespace wnd_gx_test {

using uitest::UiTest;

namespace {

// A fake window holding a root, unregistered; the test owns it.
struct Window {
  std::unique_ptr<FakeWnd> wnd = std::make_unique<FakeWnd>();
  UiRoot* root = new UiRoot();
  Window() { wnd->ConnectAdd(root); }
  // A titled box of class T under the root, split into n parts.
  template <class T>
  T* AddSplit(int32_t layout, const char* title, int n) {
    auto* b = new T(layout, e_UiBoxSize(0));
    b->TitleCell().value.SetString(title);
    root->ConnectAdd(b);
    b->SplitTo(n);
    return b;
  }
};

// Counts the time steps handed to it.
struct Ticked : HCell {
  int ticks = 0;
  SSlave<Cell> Processing(const Cell& m) override {
    if (m.CellSKey() == UiBox_Process_TimeDelta_Act::SKEY) ++ticks;
    return SSlave<Cell>();
  }
};

}  // namespace

TEST_F(UiTest, EventQueueKeepsAtMostEight) {
  Window w;
  for (int i = 1; i <= 9; ++i) w.wnd->MoveEvent(new WndEvent(WND_EVENT_MOVE, float(i), 0), 0);
  ASSERT_EQ(w.wnd->EventsCount(), 1);
  EXPECT_EQ(w.wnd->EventM(0)->x, 9);
  EXPECT_EQ(w.wnd->EventM(1), nullptr);
  w.wnd->LockEvents();
  w.wnd->ResetEvents();
  w.wnd->UnlockEvents();
  EXPECT_EQ(w.wnd->EventsCount(), 0);
}

TEST_F(UiTest, FrameDrawsOnlyWhenDirty) {
  Window w;
  Ticked listener;
  auto* ref = new SSlave<Cell>();
  *ref = static_cast<const Cell*>(&listener);
  Container<SSlave<Cell>>& c = w.root->timer.connections;
  c.AddOwned(ref, 4);
  w.wnd->Frame();
  EXPECT_EQ(w.wnd->presents, 1);
  EXPECT_FALSE(w.wnd->IsDirty());
  EXPECT_EQ(w.root->Box().max.x, 240);  // the client size
  // Events that dirty nothing: handled, the timer ticks, nothing is drawn.
  w.wnd->script = {WndEvent(WND_EVENT_MOVE, 5, 5), WndEvent(WND_EVENT_WHEEL, 5, 5)};
  uitest::g_micros += 40000;
  w.wnd->Frame();
  EXPECT_EQ(w.wnd->presents, 1);
  EXPECT_EQ(w.wnd->EventsCount(), 0);
  EXPECT_EQ(listener.ticks, 2);
  EXPECT_FLOAT_EQ(w.root->timer.lastStep, 0.04f);
  // A dirtied box draws again.
  w.root->DirtyBox();
  w.wnd->Frame();
  EXPECT_EQ(w.wnd->presents, 2);
  w.wnd->Draw();
  EXPECT_EQ(w.wnd->presents, 3);
}

TEST_F(UiTest, WindowGrowsToTheRootsMinimum) {
  Window w;
  w.wnd->x = 30;
  w.wnd->y = 40;
  w.wnd->clientW = 300;
  w.wnd->clientH = 200;
  auto* band = new UiBox(0, e_UiBoxSize::Fixed(150));
  band->ConnectAdd(new UiBox(-1, e_UiBoxSize::Fixed(320)));
  w.root->ConnectAdd(band);
  w.wnd->Frame();  // learns the minimum and stays dirty to grow
  EXPECT_EQ(w.root->minSize.x, 320);
  EXPECT_EQ(w.root->minSize.y, 150);
  EXPECT_TRUE(w.wnd->IsDirty());
  w.wnd->Frame();
  ASSERT_EQ(w.wnd->rects.size(), 1u);
  EXPECT_EQ(w.wnd->rects[0].min.x, 30);
  EXPECT_EQ(w.wnd->rects[0].max.x, 30 + 321);
  EXPECT_EQ(w.wnd->rects[0].max.y, 40 + 200);  // tall enough: kept
  w.wnd->clientW = 321;
  w.root->DirtyBox();
  w.wnd->Frame();
  EXPECT_EQ(w.wnd->rects.size(), 1u);
  EXPECT_FALSE(w.wnd->IsDirty());
}

TEST_F(UiTest, NewWindowTokenDroppedLaunchesTheProgram) {
  Window w;
  w.wnd->x = 100;
  w.wnd->y = 50;
  w.wnd->Frame();
  WndGx_CreateNew_Msg token;
  Drag(token);
  w.wnd->ProcessWndEvent(WndEvent(WND_EVENT_DROP, 10.7f, 60));
  ASSERT_EQ(uitest::g_launches.size(), 1u);
  const std::vector<std::string>& argv = uitest::g_launches[0];
  ASSERT_EQ(argv.size(), 5u);
  EXPECT_EQ(argv[1], "-drop");
  EXPECT_EQ(argv[2], "-window_pos");
  EXPECT_EQ(argv[3], "110");
  EXPECT_EQ(argv[4], std::to_string(50 + 160 - 60));
  EXPECT_TRUE(DropFileHasData());  // the new process reads it
  // The launch flag set: never a launch; a drop inside the client area empties the file.
  WndEvent flagged(WND_EVENT_DROP, 10.7f, 60);
  flagged.launchFlag = 1;
  w.wnd->ProcessWndEvent(flagged);
  EXPECT_EQ(uitest::g_launches.size(), 1u);
  EXPECT_FALSE(DropFileHasData());
  // Another cell dropped outside the window: no launch, the file stays.
  IntCell other;
  Drag(other);
  w.wnd->ProcessWndEvent(WndEvent(WND_EVENT_DROP, -5, 60));
  EXPECT_EQ(uitest::g_launches.size(), 1u);
  EXPECT_TRUE(DropFileHasData());
  // The root asks for the arrow cursor before a drop.
  EXPECT_EQ(w.wnd->cursors.back(), "arrow");
}

TEST_F(UiTest, WindowChildrenAndLookup) {
  FakeWnd wnd;
  EXPECT_EQ(wnd.UiRootM(), nullptr);
  EXPECT_EQ(WndGx::WndM(), nullptr);  // the plain constructor registers nothing
  std::unique_ptr<UiBox> refused(new UiBox());
  wnd.ConnectAdd(refused.get());
  EXPECT_EQ(wnd.children.count, 0);  // only a root connects
  wnd.ConnectAdd(new UiRoot());
  EXPECT_NE(wnd.UiRootM(), nullptr);
  wnd.ConnectAdd(new UiRoot());
  EXPECT_EQ(wnd.UiRootM(), nullptr);
  FakeWnd* registered = FakeWnd::MakeRegistered();
  EXPECT_EQ(WndGx::WndM(), registered);
  EXPECT_EQ(Cell::CreateByKey(WndGx::SKEY), nullptr);
  EXPECT_EQ(WndGx::MakeNew(HddGateKey(DynamicString<char>("x.kelbo"))), nullptr);
  EXPECT_TRUE(GxInit());
  GxDone();
  GlfwErrorHandler(1, "discarded");
  GlfwErrorHandler(2, nullptr);
  // ProcessIni and SizeChanged give the root the client size.
  Window w;
  w.wnd->clientW = 77;
  w.wnd->SizeChanged();
  EXPECT_EQ(w.root->Box().max.x, 77);
  EXPECT_TRUE(w.root->Box().valid);
}

TEST_F(UiTest, WindowBody) {
  MemBlock m(16);
  MemBlockWriter writer(m);
  for (int32_t v : {-5, 6, 300, 200, 3}) writer.WriteNext(v);
  for (int16_t u : {int16_t('W'), int16_t('i'), int16_t(-23)}) writer.WriteNext(u);
  const unsigned long long size = m.CalcSize();
  FakeWnd wnd;
  {
    MemBlockReader reader(m);
    ASSERT_TRUE(wnd.Import(reader, CELL_DATA_VERSION));
  }
  ASSERT_EQ(wnd.created.size(), 1u);
  EXPECT_EQ(wnd.created[0].x, -5);
  EXPECT_EQ(wnd.created[0].y, 6);
  EXPECT_EQ(wnd.created[0].w, 300);
  EXPECT_EQ(wnd.created[0].h, 200);
  EXPECT_TRUE(wnd.created[0].visible);
  EXPECT_EQ(wnd.created[0].title, std::string("Wi") + char(-23));
  // Written back, byte for byte.
  MemBlock back(16);
  MemBlockWriter w2(back);
  ASSERT_TRUE(wnd.Export(w2));
  ASSERT_EQ(back.CalcSize(), size);
  std::vector<char> a(size), b(size);
  MemBlockReader ra(m), rb(back);
  ASSERT_TRUE(ra.ReadNextRaw(a.data(), size));
  ASSERT_TRUE(rb.ReadNextRaw(b.data(), size));
  EXPECT_EQ(a, b);
  // Every cut fails and creates nothing.
  for (unsigned long long cut = 0; cut < size; ++cut) {
    MemBlock part(16);
    MemBlockWriter pw(part);
    pw.WriteNextRaw(a.data(), cut);
    MemBlockReader pr(part);
    FakeWnd fresh;
    EXPECT_FALSE(fresh.Import(pr, CELL_DATA_VERSION)) << cut;
    EXPECT_TRUE(fresh.created.empty()) << cut;
  }
}

TEST_F(UiTest, EventsFromAnotherThread) {
  Window w;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 0; i < 5000; ++i) w.wnd->MoveEvent(new WndEvent(WND_EVENT_MOVE, float(i % 200), 10), 0);
    done = true;
  });
  int most = 0;
  while (!done) {
    const int n = w.wnd->EventsCount();
    if (n > most) most = n;
    w.wnd->Frame();
  }
  producer.join();
  w.wnd->Frame();
  EXPECT_LE(most, WndGx::MAX_EVENTS);
  EXPECT_EQ(w.wnd->EventsCount(), 0);
}

TEST_F(UiTest, RootWithoutAWindow) {
  UiRoot root;
  root.SetCursorArrow();
  root.SetCursorSizingHorizontal();
  root.SetCursorSizingVertical();
  root.SetCursorText(DynamicString<char>("t"));
  FltBox2 b;
  b.value.Set2Pnt(Vec2<float>(0, 0), Vec2<float>(50, 50));
  root.SetBox(b);
  WndGx_CreateNew_Msg token;
  Drag(token);
  EXPECT_TRUE(root.ProcessWndEvent(WndEvent(WND_EVENT_DROP, 10, 10)));  // taken, nothing done
  EXPECT_EQ(root.Visible(), 1);
  EXPECT_EQ(root.WindowM(), nullptr);
  // Made as the Part lists: a white 16 x 16 texture under the plain material, two fonts.
  ASSERT_NE(root.whiteTexture.object, nullptr);
  EXPECT_EQ(root.whiteTexture.object->Width(), 16u);
  EXPECT_EQ(static_cast<SfTextureGx*>(root.whiteTexture.object)->pixels[255], 0xffffffffu);
  EXPECT_EQ(root.material.object->texture, root.whiteTexture.object);
  EXPECT_GT(root.fontRegular.object->atlasWidth, 0);
  EXPECT_GT(root.fontBold.object->lineHeight, root.fontRegular.object->lineHeight);
}

TEST_F(UiTest, BoxesBeyondRangeRefreshDrawAndRunAFrame) {
  Window w;
  w.AddSplit<UiBox>(0, "Far", 2);
  w.wnd->Frame();
  // A stored Box holding NaN and 1e30 corners, as a rebuilt window may carry.
  MemBlock m(16);
  MemBlockWriter writer(m);
  const unsigned char valid = 1;
  writer.WriteNext(valid);
  for (float v : {std::numeric_limits<float>::quiet_NaN(), -1e30f, 1e30f, std::numeric_limits<float>::infinity()})
    writer.WriteNext(v);
  MemBlockReader reader(m);
  ASSERT_TRUE(w.root->BoxCell().Import(reader, CELL_DATA_VERSION));
  w.root->TagAt(UiBox::TAG_BOX)->Dirty();
  w.root->Refresh();
  w.root->Draw();
  w.root->minSize = Vec2<float>(1e30f, std::numeric_limits<float>::quiet_NaN());
  w.wnd->Dirty();
  w.wnd->Frame();
  w.root->minSize = Vec2<float>(-1e30f, 3e9f);
  w.wnd->Dirty();
  w.wnd->Frame();
  EXPECT_GE(w.wnd->presents, 2);
  w.root->DirtyBox();
  w.wnd->Frame();
  EXPECT_EQ(w.root->viewport.object->right, 240);
}

TEST_F(UiTest, WindowRebuiltFromAFile) {
  // A stored tree: a gate cell holding a root whose box is titled.
  const std::string path = home + "/stored.kelbo";
  {
    GCell holder;
    auto* root = new UiRoot();
    holder.ConnectAdd(root);
    auto* box = new UiBox();
    box->TitleCell().value.SetString("Stored");
    root->ConnectAdd(box);
    Container<Chunk> list;
    ASSERT_TRUE(holder.ExportHierarchy(list));
    HddGate gate;
    gate.IniKey(HddGateKey(DynamicString<char>(path.c_str())));
    ASSERT_TRUE(gate.SaveChunks(list));
  }
  SSlave<GCell> got = WndGx::CreateWindowFromFile(DynamicString<char>(path.c_str()));
  ASSERT_NE(got.Obj(), nullptr);
  ASSERT_EQ(got.Obj()->children.count, 1);
  auto* root = static_cast<UiRoot*>(got.Obj()->children.items[0]);
  ASSERT_EQ(root->CellSKey(), UiRoot::SKEY);
  ASSERT_EQ(root->children.count, 1);
  EXPECT_STREQ(static_cast<UiBox*>(root->children.items[0])->TitleCell().value.Text(), "Stored");
  // A missing file leaves the registered holder empty.
  SSlave<GCell> none = WndGx::CreateWindowFromFile(DynamicString<char>((home + "/none.kelbo").c_str()));
  ASSERT_NE(none.Obj(), nullptr);
  EXPECT_EQ(none.Obj()->children.count, 0);
}

// Frames and lines of a titled panel split in three (a hidden child, an image box), drawn by one
// frame of the fake window.
TEST_F(UiTest, PictureOfABoxTree) {
  Window w;
  UiPanel* panel = w.AddSplit<UiPanel>(0, "Panel", 3);
  UiBox* left = panel->ChildBox(0);
  auto* shown = new UiBox(-1, e_UiBoxSize(0));
  shown->TitleCell().value.SetString("Shown");
  left->ConnectAdd(shown);
  auto* hidden = new UiBox(1, e_UiBoxSize(0));
  hidden->VisibleCell().value = 0;
  hidden->ConnectAdd(new UiBox(-1, e_UiBoxSize(0)));  // not drawn
  left->ConnectAdd(hidden);
  panel->ChildBox(2)->ConnectAdd(new UiImage());
  UiBox* right = panel->ChildBox(4);
  right->SplitTo(2);
  w.wnd->Frame();
  ASSERT_EQ(w.wnd->presents, 1);
  ASSERT_NE(w.wnd->target, nullptr);
  const SfTextureGx* tex = w.wnd->target->GetTexture();
  ASSERT_NE(tex, nullptr);
  std::vector<uint8_t> rgb(size_t(3) * 240 * 160);
  ASSERT_TRUE(w.root->draw.object->ReadPixels(0, 0, 240, 160, rgb.data(), e_ColorChannelsRGB));
  picture::ExpectKeptPicture(rgb, 240, 160, "ui_boxes");
}

// The widgets in a panel: a row of buttons with each symbol, a wrapping label and a bound field,
// drawn by one frame of the fake window. Edges only: the frames and the two-line symbol show.
TEST_F(UiTest, PictureOfWidgets) {
  Window w;
  UiPanel* panel = w.AddSplit<UiPanel>(1, "Widgets", 0);
  auto* row = new UiBox(0, e_UiBoxSize::Fixed(40));
  panel->ConnectAdd(row);
  for (int symbol = 0; symbol <= 4; ++symbol) {
    auto* b = new UiButton(std::to_string(symbol).c_str(), e_UiBoxSize(0), 0, 2, 2);
    b->SymbolCell().value = symbol;
    row->ConnectAdd(b);
  }
  auto* label = new UiText("a label that wraps to its box", e_UiBoxSize(0), 0, 2, false);
  label->WordWrapCell().value = true;
  panel->ConnectAdd(label);
  HCell values;
  Tag* str = values.AddTag("Str", new StringCell());
  static_cast<StringCell*>(str->value.object)->value.SetString("edit me");
  auto* edit = new UiEdit(e_UiBoxSize(2), 0);
  edit->IniExTag(*str);
  panel->ConnectAdd(edit);
  w.wnd->Frame();
  ASSERT_EQ(w.wnd->presents, 1);
  EXPECT_STREQ(edit->buffer.Text(), "edit me");
  std::vector<uint8_t> rgb(size_t(3) * 240 * 160);
  ASSERT_TRUE(w.root->draw.object->ReadPixels(0, 0, 240, 160, rgb.data(), e_ColorChannelsRGB));
  picture::ExpectKeptPicture(rgb, 240, 160, "ui_widgets");
}

}  // namespace wnd_gx_test
