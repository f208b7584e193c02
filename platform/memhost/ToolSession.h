#pragma once
// One activation of a tool server, driven as the host would: panel, mouse down, drag, up and
// move, events, then after each of them the pump (draw when dirty, then test: 1 takes back the
// pending edit and builds again, 2 keeps it as last built, 3 takes it back, 4 keeps it, opens a
// new edit and builds into it, 0 stops). One mesh-edit record serves the whole activation.
#include <string>
#include <vector>

#include "hostsdk/tool.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/View.h"

namespace memhost {

class XPanel;

class ToolSession {
 public:
  // With pump false no driver call pumps, activation included; the test calls Pump itself.
  ToolSession(Host& host, Module& module, const char* server, int version = HS_TOOL_VERSION,
              bool pump = true);
  ~ToolSession();
  ToolSession(const ToolSession&) = delete;
  ToolSession& operator=(const ToolSession&) = delete;

  int activateResult = -1;
  bool Active() const { return activateResult == 0 && !done_; }

  View view = View::Axis(1, 0.01);
  int handleIndex = 0;  // the handle a drag adjusts
  bool autoPump = true;
  bool buildWithoutState = false;  // builds get the op with a null state (no edit)

  // Calls the panel slot; the panel's get and set then reach the tool instance.
  XPanel* Panel();
  int Down(const double world[3], int flags = 0);
  void Drag(const double world[3], int flags = 0);
  void Up(const double world[3], int flags = 0);
  void Move(const double world[3], int flags = 0);  // mouse move without a press
  int DownAt(ScreenPos s, int flags = 0);
  void DragAt(ScreenPos s, int flags = 0);
  void UpAt(ScreenPos s, int flags = 0);
  void Event(int code);
  // Handle positions as the tool reports them, with the handle answer of each.
  std::vector<std::pair<int, std::array<double, 3>>> Handles();
  void End(int keep);
  void Done();
  void Pump();

  st_LWMeshEditTool record{};
  st_LWToolFuncs funcs{};
  st_MeshEditOp op{};
  Edit* pending = nullptr;
  std::vector<int> tests;            // every test answer, in order
  int builds = 0;
  std::vector<WireCall> lastDraw;    // calls of the last redraw
  int draws = 0;
  st_LWToolEvent lastEvent{};
  static const int kMaxRounds = 8;

 private:
  void Build();
  void AutoPump() {
    if (autoPump) Pump();
  }
  void Keep();
  void TakeBack();
  Host& host_;
  std::string name_;
  ScreenPos press_;
  bool ended_ = false, done_ = false;
  XPanel* panel_ = nullptr;
};

}  // namespace memhost
