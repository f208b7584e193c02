// The tool driver and its pump.
#include "memhost/ToolSession.h"

#include "memhost/Panels.h"

namespace memhost {

// Runs one activation of a tool server from start to finish. The constructor activates the server,
// which gets the record and its function slots; the mouse calls then turn positions into lastEvent
// through the view and pass it to those slots. After each such call the pump redraws, asks the
// tool's test and builds, keeps or reverts accordingly. Build, Keep and TakeBack share one pending
// edit, and op.state follows it. End must settle that edit before Done releases the tool, an order
// that Done and the destructor both enforce.
ToolSession::ToolSession(Host& host, Module& module, const char* server, int version, bool pump)
    : autoPump(pump), host_(host), name_(server) {
  const Server* s = module.Find(server);
  if (!s || !s->activate) {
    host_.Note(true, std::string("no server ") + server);
    // Both flags are set so that the destructor calls no slot of a tool that never started.
    done_ = ended_ = true;
    return;
  }
  if (s->className != HS_CLASS_TOOL) host_.Note(true, std::string("not a tool: ") + server);
  FillMeshEditOp(op);
  // The slot table has to be attached before activation, since the server receives only the
  // record.
  record.tools = &funcs;
  activateResult = s->activate(version, &Host::Global, &record, nullptr);
  if (activateResult != 0) {
    done_ = ended_ = true;
    return;
  }
  AutoPump();
}

ToolSession::~ToolSession() {
  // A session dropped without End discards its pending edit.
  if (!ended_) End(0);
  if (!done_) Done();
}

XPanel* ToolSession::Panel() {
  if (!Active() || !funcs.panel) return nullptr;
  // A host asks a tool for its panel once: later calls show the same one while it lives.
  if (panel_ && host_.FindXPanel(panel_) == panel_ && !panel_->destroyed) return panel_;
  LWXPanelID id = funcs.panel(record.instance);
  panel_ = id ? host_.FindXPanel(id) : nullptr;
  if (panel_) {
    panel_->inst = record.instance;
    // The callback captures this session, so Done has to clear it before the object goes away.
    host_.afterPanelChange = [this] { AutoPump(); };
  }
  return panel_;
}

int ToolSession::DownAt(ScreenPos s, int flags) {
  if (!Active() || !funcs.down) return 0;
  // Set before the event is made, so the press itself has zero drag; later drags are measured from
  // here.
  press_ = s;
  lastEvent = view.Event(s, press_, flags);
  int rc = funcs.down(record.instance, &lastEvent);
  AutoPump();
  return rc;
}

void ToolSession::DragAt(ScreenPos s, int flags) {
  if (!Active()) return;
  lastEvent = view.Event(s, press_, flags);
  // The adjust slot takes precedence, and move serves as the drag for a tool without it.
  if (funcs.adjust)
    funcs.adjust(record.instance, &lastEvent, handleIndex);
  else if (funcs.move)
    funcs.move(record.instance, &lastEvent);
  AutoPump();
}

void ToolSession::UpAt(ScreenPos s, int flags) {
  if (!Active()) return;
  lastEvent = view.Event(s, press_, flags);
  if (funcs.up) funcs.up(record.instance, &lastEvent);
  AutoPump();
}

int ToolSession::Down(const double w[3], int flags) { return DownAt(view.ToScreen(w), flags); }
void ToolSession::Drag(const double w[3], int flags) { DragAt(view.ToScreen(w), flags); }
void ToolSession::Up(const double w[3], int flags) { UpAt(view.ToScreen(w), flags); }

void ToolSession::Move(const double w[3], int flags) {
  if (!Active()) return;
  lastEvent = view.Event(view.ToScreen(w), press_, flags);
  if (funcs.move) funcs.move(record.instance, &lastEvent);
  AutoPump();
}

void ToolSession::Event(int code) {
  if (!Active()) return;
  if (funcs.event) funcs.event(record.instance, code);
  AutoPump();
}

std::vector<std::pair<int, std::array<double, 3>>> ToolSession::Handles() {
  std::vector<std::pair<int, std::array<double, 3>>> r;
  if (!Active() || !funcs.count) return r;
  // Uses the event of the latest mouse call, which is all zero before the first one.
  int n = funcs.count(record.instance, &lastEvent);
  for (int i = 0; i < n && funcs.handle; ++i) {
    std::array<double, 3> p = {0, 0, 0};
    int rc = funcs.handle(record.instance, &lastEvent, i, p.data());
    r.push_back({rc, p});
  }
  return r;
}

void ToolSession::Build() {
  // No edit is opened on this path, so a following Keep or TakeBack has nothing to commit or
  // revert.
  if (buildWithoutState) {
    op.state = nullptr;
    ++builds;
    if (record.build) record.build(record.instance, &op);
    return;
  }
  if (!pending) {
    pending = host_.BeginEdit(HS_OPSEL_USER, true);
    if (!pending) return;
  }
  op.state = pending->state;
  ++builds;
  const char* err = record.build ? record.build(record.instance, &op) : nullptr;
  // An error is only noted: the edit stays pending, and the tool's next test answer decides its
  // fate.
  if (err) host_.Note(false, std::string("build error: ") + err);
}

void ToolSession::Keep() {
  if (pending) host_.CommitEdit(pending);
  pending = nullptr;
  // Cleared together with pending so that op does not point into an edit that is already closed.
  op.state = nullptr;
}

void ToolSession::TakeBack() {
  if (pending) host_.RevertEdit(pending);
  pending = nullptr;
  op.state = nullptr;
}

void ToolSession::Pump() {
  if (!Active()) return;
  // A tool that always answers update is built in rounds 0 to 7; round 8 adds the note and stops,
  // leaving the eighth build pending.
  for (int round = 0;; ++round) {
    if (round == kMaxRounds) {
      // Some tools ask for a rebuild after every build: legal, but capped per event.
      host_.Note(false, "build loop in " + name_);
      return;
    }
    if (funcs.dirty && funcs.dirty(record.instance) && funcs.draw) {
      WireRecorder rec(view);
      funcs.draw(record.instance, &rec.access);
      lastDraw = rec.calls;
      ++draws;
    }
    // A tool without a test slot counts as answering none, which ends the pump.
    int t = record.test ? record.test(record.instance) : HS_TOOLTEST_NONE;
    tests.push_back(t);
    switch (t) {
      case HS_TOOLTEST_NONE: return;
      case HS_TOOLTEST_UPDATE:
        // The previous build is undone first, so repeated updates replace each other instead of
        // piling up.
        TakeBack();
        Build();
        break;
      case HS_TOOLTEST_ACCEPT: Keep(); return;
      case HS_TOOLTEST_REJECT: TakeBack(); return;
      case HS_TOOLTEST_CLONE:
        Keep();
        Build();
        break;
      default: host_.Note(true, "test answered " + std::to_string(t)); return;
    }
  }
}

void ToolSession::End(int keep) {
  if (ended_) return;
  ended_ = true;
  if (activateResult != 0) return;
  // The tool hears of the end while the edit is still open; the commit or revert follows.
  if (record.end) record.end(record.instance, keep);
  if (keep)
    Keep();
  else
    TakeBack();
}

void ToolSession::Done() {
  if (done_) return;
  if (!ended_) End(0);
  // Set before the done slot runs, so a panel change made from inside it finds the session
  // inactive and does not pump.
  done_ = true;
  if (funcs.done) funcs.done(record.instance);
  // The tool's panel ends with the tool (it may have been destroyed, even freed, before).
  if (panel_ && host_.FindXPanel(panel_) == panel_) {
    // Cuts the panel's link to the tool instance before the panel is marked and freed.
    panel_->inst = nullptr;
    panel_->destroyed = true;
    host_.FreeDestroyedPanels();
  }
  panel_ = nullptr;
  host_.afterPanelChange = nullptr;
}

}  // namespace memhost
