#pragma once
// A root shared by the widget tests of one suite (making a root loads two fonts), driven without a
// window: events go to the root, the timer reads the fake processor clock.

#include "UiFixture.h"
#include "ui/UiRoot.h"

namespace uitest {

class WidgetTest : public UiTest {
 protected:
  static inline UiRoot* root = nullptr;

  static void SetUpTestSuite() { root = new UiRoot(); }
  static void TearDownTestSuite() {
    delete root;
    root = nullptr;
  }
  void SetUp() override {
    UiTest::SetUp();
    root->timer.lastReading = g_micros;
    root->timer.lastStep = 0;
  }
  void TearDown() override {
    while (root->children.count > 0) root->DisconnectChild(root->children.items[0]);
    UiTest::TearDown();
  }
  // The root over (0, 0)-(w, h), refreshed.
  static void Place(float w, float h) {
    FltBox2 b;
    b.value.Set2Pnt(Vec2<float>(0, 0), Vec2<float>(w, h));
    root->SetBox(b);
    root->Refresh();
  }
  static bool Event(int32_t kind, float x, float y, float wheel = 0) {
    WndEvent e(kind, x, y);
    e.wheel = wheel;
    const bool taken = root->ProcessWndEvent(e);
    root->Refresh();
    return taken;
  }
  // One frame's timer step of seconds, then a refresh.
  static void Tick(float seconds) {
    g_micros += int64_t(seconds * 1e6f);
    root->timer.Refresh();
    root->Refresh();
  }
  static bool OnTimer(const Cell& cell) {
    SSlave<Cell> ref;
    ref = &cell;
    return root->timer.Find(ref);
  }
  static FltBox2 BoxOf(float x0, float y0, float x1, float y1) {
    FltBox2 b;
    b.value.Set2Pnt(Vec2<float>(x0, y0), Vec2<float>(x1, y1));
    return b;
  }
};

}  // namespace uitest
