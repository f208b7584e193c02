/*
 * Runs a window cell on top of platform operations that a subclass fills in. Events enter through
 * MoveEvent into a small owned queue; Frame polls, hands them to the single UiRoot child and then,
 * if the cell is dirty, enlarges the window where needed, lays the root out, draws and presents.
 * The queue and its lock are shared by the threads that queue events and the one that runs frames.
 * Drop events get further handling through a transfer gate once the root has seen them.
 */
#include "ui/WndGx.h"

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/system/SysIO.h"
#include "math/IntSat.h"
#include "ui/UiCells.h"
#include "ui/UiRoot.h"

WndEvent::~WndEvent() {}

WndGx::WndGx() { Dirty(); }
WndGx::WndGx(const GateKey& key) : GCell(key) { Dirty(); }

WndGx::~WndGx() {
  LockEvents();
  ResetEvents();
  UnlockEvents();
}

unsigned long long WndGx::BaseCellSKey() const { return GCell::SKEY; }
unsigned long long WndGx::CellSKey() const { return SKEY; }
const char* WndGx::CellName() const { return "WndGx"; }
unsigned long long WndGx::BaseCellSKeyStat() { return GCell::SKEY; }

// WndGx has pure virtual operations and cannot be instantiated, so Create() yields null as well.
WndGx* WndGx::MakeNew(const GateKey&) { return nullptr; }
Cell* WndGx::Create() { return MakeNew(HddGateKey()); }

bool WndGx::IsConnectable(unsigned long long key) { return key == UiRoot::SKEY; }

bool WndGx::Create(const Vec2<int>&, const Vec2<int>&, bool, const char*) { return true; }
void WndGx::Destroy() {}

// ---------------------------------------------------------------- events

void WndGx::MoveEvent(WndEvent* event, int) {
  LockEvents();
  // With eight events waiting, a ninth deletes those eight and is then alone in the queue: the
  // count goes from 8 to 1.
  if (events.count >= MAX_EVENTS) events.Reset();
  events.AddOwned(event, MAX_EVENTS);
  UnlockEvents();
}

int WndGx::EventsCount() {
  LockEvents();
  const int n = events.count;
  UnlockEvents();
  return n;
}

// The queue keeps ownership: the pointer is good only until the queue is next reset, which an
// overflowing MoveEvent also does.
WndEvent* WndGx::EventM(int i) {
  LockEvents();
  WndEvent* e = i >= 0 && i < events.count ? events.items[i] : nullptr;
  UnlockEvents();
  return e;
}

void WndGx::LockEvents() { eventLock._Lock(); }
void WndGx::UnlockEvents() { eventLock.Unlock(); }
void WndGx::ResetEvents() { events.Reset(); }

// ---------------------------------------------------------------- frame

UiRoot* WndGx::UiRootM() const {
  // The class key has to match exactly, which is what makes the static_cast below valid.
  if (children.count != 1 || !children.items[0] || children.items[0]->CellSKey() != UiRoot::SKEY) return nullptr;
  return static_cast<UiRoot*>(children.items[0]);
}

namespace {
// The root's minimum size as whole pixels.
void MinSizeOf(const UiRoot& root, int& w, int& h) {
  w = TruncToIntSat(root.minSize.x);
  h = TruncToIntSat(root.minSize.y);
}
}  // namespace

void WndGx::Frame() {
  MakeCurrent();
  // Polling comes before the loop so that events delivered now are handled in this same frame.
  PollEvents();
  LockEvents();
  // Handlers run on this thread and may queue or drop events themselves: the count is read
  // afresh each step.
  for (int i = 0; i < events.count; ++i)
    if (WndEvent* e = events.items[i]) ProcessWndEvent(*e);
  // Deleted only after the loop, because the handlers get references to events the queue still
  // owns.
  ResetEvents();
  UnlockEvents();
  // An event may have removed the root: it is looked up after them.
  UiRoot* root = UiRootM();
  if (root) root->timer.Refresh();
  // A clean window stops here: its events and timer have been served, but nothing is laid out,
  // drawn or presented.
  if (!dirty) return;
  int minW = 0, minH = 0, w = 0, h = 0;
  if (root) MinSizeOf(*root, minW, minH);
  GetClientSize(w, h);
  if (w < minW || h < minH) {
    BBox2D<int> r;
    GetWindowRect(r);
    // Only the short axis grows and the top-left corner stays: a window starting at x 100 with a
    // minimum width of 300 gets its right edge at 401. The sum is taken in 64 bits so that it
    // cannot wrap before it is clamped.
    if (w < minW) r.max.x = ClampToInt((long long)r.min.x + minW + 1);
    if (h < minH) r.max.y = ClampToInt((long long)r.min.y + minH + 1);
    SetWindowRect(r);
  }
  // The client size is read again because SetWindowRect may just have changed it.
  if (root && root->TagAt(UiBox::TAG_BOX)->IsDirty()) {
    GetClientSize(w, h);
    FltBox2 b;
    b.value.Set2Pnt(Vec2<float>(0, 0), Vec2<float>(float(w), float(h)));
    root->SetBox(b);
  }
  Refresh();
  MakeCurrent();
  if (root) root->Draw();
  Present();
  if (!root) return;
  // Measured once more in case drawing changed the minimum size; a client area that is still too
  // small marks the cell dirty, so the next frame goes through the enlarging step again.
  MinSizeOf(*root, minW, minH);
  GetClientSize(w, h);
  if (w < minW || h < minH) Dirty();
}

// Redraws with the box the root already has: no events, no layout and no look at the dirty flag.
void WndGx::Draw() {
  MakeCurrent();
  if (UiRoot* root = UiRootM()) root->Draw();
  Present();
}

void WndGx::ProcessWndEvent(const WndEvent& event) {
  if (UiRoot* root = UiRootM()) root->ProcessWndEvent(event);
  if (event.kind != WND_EVENT_DROP) return;
  UiDropGate g;
  int w = 0, h = 0;
  if (event.launchFlag == 0) {
    SMaster<Cell> cell;
    if (g.Gate().ReadCell(cell) && cell.Obj() && cell.Obj()->CellSKey() == WndGx_CreateNew_Msg::SKEY) {
      int wx = 0, wy = 0;
      GetClientSize(w, h);
      GetWindowPos(wx, wy);
      // The root's y grows toward the title side, the screen's downward.
      const int x = ClampToInt((long long)TruncToIntSat(event.x) + wx);
      // With the window at y 50, a client height of 600 and a drop at y 580, the screen position
      // is 50 + 600 - 580 = 70.
      const int y = ClampToInt((long long)wy + h - TruncToIntSat(event.y));
      DynamicString<char> args(WND_GX_DROP_ARGS);
      args.PrintfAdd(24, "%d %d", x, y);
      Path<char> exe;
      // The new process reads the dropped cell from the gate.
      if (SysIO::PathToCurrentExe(exe) && SysIO::Execute(exe, args, false)) return;
    }
  }
  GetClientSize(w, h);
  // The client edges count as inside, so x equal to w still empties the file; a drop beyond them
  // leaves it as it is.
  const int x = TruncToIntSat(event.x), y = TruncToIntSat(event.y);
  // Emptying the transfer file keeps the drop from being seen again.
  if (x >= 0 && x <= w && y >= 0 && y <= h && g.Gate().Open(RW_WRITE)) g.Gate().Close();
}

void WndGx::ProcessIni() {
  UiRoot* root = UiRootM();
  if (!root) return;
  int w = 0, h = 0;
  GetClientSize(w, h);
  FltBox2 b;
  b.value.Set2Pnt(Vec2<float>(0, 0), Vec2<float>(float(w), float(h)));
  root->SetBox(b);
}

void WndGx::SizeChanged() {
  if (children.count > 0) ProcessIni();
}

// ---------------------------------------------------------------- body and lookup

bool WndGx::Export(MemBlockWriter& writer) const {
  WndGx& self = const_cast<WndGx&>(*this);  // the platform answers through non-const calls
  // The body is x, y, width, height and then the title; Import reads the same order, so the two
  // must change together.
  int32_t v[4] = {0, 0, 0, 0};
  self.GetWindowPos(v[0], v[1]);
  self.GetClientSize(v[2], v[3]);
  for (int32_t x : v)
    if (!writer.WriteNext(x)) return false;
  return self.GetWindowTitle().Export(writer);
}

bool WndGx::Import(MemBlockReader& reader, double version) {
  int32_t v[4] = {0, 0, 0, 0};
  for (int32_t& x : v)
    if (!reader.ReadNext(x)) return false;
  DynamicString<char> title;
  if (!title.Import(reader, version)) return false;
  // Reached only when all fields have been read, so a truncated body opens no window.
  return Create(Vec2<int>(v[0], v[1]), Vec2<int>(v[2], v[3]), true, title.Text());
}

WndGx* WndGx::WndM() {
  GCellEntry* e = GCell::s_gcelltable.FindMP(HddGateKey(DynamicString<char>(WND_GX_KEY_PATH)));
  // Subclasses are accepted by kind, since a registered window is necessarily an instance of one.
  if (!e || !e->second.object || !IsKindOfKey(e->second.object->CellSKey(), SKEY)) return nullptr;
  return static_cast<WndGx*>(e->second.object);
}

SSlave<GCell> WndGx::CreateWindowFromFile(const DynamicString<char>& path) {
  SSlave<GCell> out;
  HddGateKey key(path);
  GCell* holder = new GCell(key);
  // The constructor tries to register holder under key. If the entry is missing or belongs to
  // another object, the path is already taken or was refused, and the result stays empty.
  GCellEntry* e = GCell::s_gcelltable.FindMP(key);
  if (!e || e->second.object != holder) {
    delete holder;  // not registered: it stays with its maker
    return out;
  }
  Container<Chunk> list;
  VirtualGate* gate = holder->GateP();
  if (gate && gate->LoadChunks(list)) GCell::Create(e->second, list);
  // Read back from the entry, which Create was given, rather than from holder. When the chunks
  // cannot be loaded the result is still the registered gate cell.
  out = e->second.object;
  return out;
}

bool GxInit() { return true; }
void GxDone() {}

void GlfwErrorHandler(int, const char* text) {
  DynamicString<char> discarded(text ? text : "");
  (void)discarded;
}
