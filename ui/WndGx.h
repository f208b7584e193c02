#pragma once
// The window cell of the drawn interface: the parent of one UiRoot. It queues the platform's
// events under a lock (at most 8 waiting), runs one frame at a time (events, timer, refresh,
// layout, drawing, presenting), keeps the window at least as large as the interface needs, and
// launches a new window process when a new-window token is dropped outside. The platform window
// itself (the pure operations) is supplied by a subclass, which this system does not have.

#include "cells/GCell.h"
#include "foundation/containers/Container.h"
#include "foundation/system/Thread.h"
#include "foundation/text/DynamicString.h"
#include "math/BBox.h"
#include "math/Vec.h"
#include "ui/WndEvent.h"

class FontGx;
class UiRoot;

class WndGx : public GCell {
 public:
  static constexpr unsigned long long SKEY = 0xe3e92fc1dca177d9ull;  // "WndGx"
  static constexpr int MAX_EVENTS = 8;

  Mutex eventLock;
  Container<WndEvent> events;  // owned, in arrival order

  // Registers nothing.
  WndGx();
  // Registers in the gate-cell table under key.
  explicit WndGx(const GateKey& key);
  ~WndGx() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  // The window's body: position, client size and title; tags and children are not in it.
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  bool IsConnectable(unsigned long long key) override;
  void Frame() override;

  // Platform subclasses open and close the real window here.
  virtual bool Create(const Vec2<int>& position, const Vec2<int>& size, bool visible, const char* title);
  virtual void Destroy();

  // ---- the platform window, in slot order
  virtual void Present() = 0;  // shows the frame just drawn
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetWindowRect(const BBox2D<int>& rect) = 0;  // moves and sizes the window
  virtual void SetWindowPos(int x, int y) = 0;
  virtual void SetClientSize(int width, int height) = 0;
  virtual void SetCursorArrow() = 0;
  virtual void SetCursorSizingHorizontal() = 0;
  virtual void SetCursorSizingVertical() = 0;
  // A cursor carrying the text, drawn with the font.
  virtual void SetCursorText(const DynamicString<char>& text, FontGx* font) = 0;
  virtual void MakeCurrent() = 0;  // the target of the next drawing
  virtual void ReleaseCurrent() = 0;
  virtual void PollEvents() = 0;  // delivers pending platform events through MoveEvent
  virtual void WaitEvents() = 0;
  virtual void SetWindowTitle(const DynamicString<char>& title) = 0;
  virtual void Minimize() = 0;
  virtual void Maximize() = 0;
  virtual void GetClientSize(int& width, int& height) = 0;  // drawable size in pixels
  virtual void GetWindowPos(int& x, int& y) = 0;           // on the screen
  virtual void GetWindowRect(BBox2D<int>& rect) = 0;
  virtual DynamicString<char> GetWindowTitle() = 0;
  // The platform's clipboard as plain text, which the clipboard gate reads and writes.
  virtual void SetClipboardText(const DynamicString<char>& text) = 0;
  virtual void GetClipboardText(DynamicString<char>& text) = 0;

  // Takes event (owned from now on); a queue already holding 8 or more is emptied first, so
  // input is dropped rather than allowed to pile up. Any thread.
  void MoveEvent(WndEvent* event, int);
  int EventsCount();
  // The i-th queued event; null outside the queue.
  WndEvent* EventM(int i);
  void LockEvents();
  void UnlockEvents();
  // Deletes the queued events; the caller holds the lock.
  void ResetEvents();

  void Draw();
  void ProcessWndEvent(const WndEvent& event);
  void ProcessIni();
  // ProcessIni again after a resize, once the window has its root.
  void SizeChanged();
  // The only child when it is a root, else null.
  UiRoot* UiRootM() const;

  // The window cell registered under the window key, or null.
  static WndGx* WndM();
  // The stored cells of the file at path rebuilt under a gate cell registered for path.
  static SSlave<GCell> CreateWindowFromFile(const DynamicString<char>& path);
  // No window cell is made by class key.
  static WndGx* MakeNew(const GateKey& key);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};

constexpr char const* WND_GX_KEY_PATH = "window.kelbo";
// The arguments of a new-window launch, before the screen position.
constexpr char const* WND_GX_DROP_ARGS = "-drop -window_pos ";

// The software renderer keeps no global state.
bool GxInit();
void GxDone();
// Error callback for a window library: the text is taken and discarded.
void GlfwErrorHandler(int code, const char* text);
