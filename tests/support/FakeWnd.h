#pragma once
// A window cell over no platform window, for tests: it holds an in-memory clipboard shared by every
// fake (as a system clipboard is), records presents, window rectangles, cursors and created
// bodies, queues scripted events when polled, and gives the root's first draw context a render
// target of its client size as the default target.

#include <memory>
#include <string>
#include <vector>

#include "cells/HddGate.h"
#include "ui/UiRoot.h"
#include "ui/WndGx.h"

class FakeWnd : public WndGx {
 public:
  int x = 0, y = 0;                // screen position
  int clientW = 240, clientH = 160;
  std::string title = "fake";
  int presents = 0;
  int makeCurrents = 0;
  std::vector<BBox2D<int>> rects;  // every SetWindowRect
  std::vector<std::string> cursors;
  std::vector<WndEvent> script;    // queued through MoveEvent by the next PollEvents
  struct Created {
    int x, y, w, h;
    bool visible;
    std::string title;
  };
  std::vector<Created> created;
  std::unique_ptr<SfRenderTargetGx> target;

  // Unregistered.
  FakeWnd() = default;
  // Registered under key; the gate-cell table owns it from then on.
  explicit FakeWnd(const GateKey& key) : WndGx(key) {}
  // Registered as the current window ("window.kelbo").
  static FakeWnd* MakeRegistered() { return new FakeWnd(HddGateKey(DynamicString<char>(WND_GX_KEY_PATH))); }

  static std::string& Clipboard() {
    static std::string text;
    return text;
  }

  bool Create(const Vec2<int>& p, const Vec2<int>& s, bool visible, const char* t) override {
    created.push_back({p.x, p.y, s.x, s.y, visible, t ? t : ""});
    x = p.x;
    y = p.y;
    clientW = s.x;
    clientH = s.y;
    title = t ? t : "";
    return true;
  }

  void Present() override { ++presents; }
  void Show() override {}
  void Hide() override {}
  void SetWindowRect(const BBox2D<int>& r) override { rects.push_back(r); }
  void SetWindowPos(int px, int py) override {
    x = px;
    y = py;
  }
  void SetClientSize(int w, int h) override {
    clientW = w;
    clientH = h;
  }
  void SetCursorArrow() override { cursors.push_back("arrow"); }
  void SetCursorSizingHorizontal() override { cursors.push_back("sizing horizontal"); }
  void SetCursorSizingVertical() override { cursors.push_back("sizing vertical"); }
  void SetCursorText(const DynamicString<char>& text, FontGx*) override {
    cursors.push_back(std::string("text ") + text.Text());
  }
  void MakeCurrent() override {
    ++makeCurrents;
    UiRoot* root = UiRootM();
    if (!root || !root->draw.object) return;
    if (!target || target->width != clientW || target->height != clientH) {
      target = std::make_unique<SfRenderTargetGx>();
      target->Init(clientW, clientH, true);
    }
    SSlave<RenderTargetGx> ref;
    ref = target.get();
    root->draw.object->SetDefaultTarget(ref);
  }
  void ReleaseCurrent() override {}
  void PollEvents() override {
    for (const WndEvent& e : script) MoveEvent(new WndEvent(e), 0);
    script.clear();
  }
  void WaitEvents() override { PollEvents(); }
  void SetWindowTitle(const DynamicString<char>& t) override { title = t.Text(); }
  void Minimize() override {}
  void Maximize() override {}
  void GetClientSize(int& w, int& h) override {
    w = clientW;
    h = clientH;
  }
  void GetWindowPos(int& px, int& py) override {
    px = x;
    py = y;
  }
  void GetWindowRect(BBox2D<int>& r) override {
    r.min = Vec2<int>(x, y);
    r.max = Vec2<int>(x + clientW, y + clientH);
    r.valid = true;
  }
  DynamicString<char> GetWindowTitle() override { return DynamicString<char>(title.c_str()); }
  void SetClipboardText(const DynamicString<char>& text) override { Clipboard() = text.Text(); }
  void GetClipboardText(DynamicString<char>& text) override { text.SetString(Clipboard().c_str()); }
};
