#pragma once
// The "Round" server ("MENU_KELBO2018_RoundTool"): rounds, in place, where two open curves meet,
// the corners of curves and the edges between surfaces, each picked place a zone of the round
// pick tool with its radius handle. The layer's selected segments and edges become zones on top
// of those there whenever the layer changes. Rounded edges are written as polygons tessellated
// with the options' division count, or as NURBS surfaces (the flat ones as polygons). A member of
// the older servers' frame (LwTool.h).

#include "foundation/containers/Container.h"
#include "geometry/curves/NurbsSegment.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class RoundTool;

class st_FilletData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // read and written
  CSnap* snap = nullptr;           // over elements, the scene's snap; also the object holding the layer
  RoundTool* tool = nullptr;
  Container<NurbsSegment<double>> preview;  // drawn; every mesh rounding and the end empty it

  // The tool's "Data" linked with the options' "Round"; test 1.
  st_FilletData();
  ~st_FilletData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  CSnap* DrawnSnap() override { return nullptr; }
  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override;
  void ReadStores(st_MeshEditOp* op) override;
  // BuildFillet.
  void Compute(st_MeshEditOp* op) override;
  bool AltSkipsTool() override { return true; }
  // "ShowRadius" of the tool's options.
  bool DrawsValues() override;
  void DrawMore(Viewport& viewport) override;
  void EndMore() override;
  const Ucs* EndUcs() override { return nullptr; }
};

int Activate_w_RoundTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The curves of the zones rounded in place of their sources, then the picked edges' surfaces
// rounded and written; nothing without zones; test 0.
void BuildFillet(st_FilletData& d, st_MeshEditOp* op);
// The division count a rounded edge is tessellated with: the options' count held to 2..1024.
int RoundDivisions();

LWXPanelID PanelFillet(void* inst);
void* GetFillet(void* inst, unsigned long id);
int SetFillet(void* inst, unsigned long id, void* value);
