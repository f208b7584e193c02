#pragma once
// The railing servers: "Railing" lays a railing along a drawn chain, "Edge To Railing" one along
// every picked chain of polygon edges. Both rebuild the whole railing from the options' "Railing"
// at every build on a temporary RailingObj and keep no document object. Their host panels share
// the railing section (panelRailing.cpp).

#include "foundation/containers/SObject.h"
#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class NetTool;
class ProfileTool;
class RailingObj;

// elements: the layer, read for snapping.
class st_RailingData : public SnapStoreData {
 public:
  NetTool* tool = nullptr;

  // The store, the engine over it and the chain input with its mode buttons; test 1.
  st_RailingData();
  BTool* ToolM() override;
  // The store re-read, then the engine's topology without surfaces.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The chain's guides as the options' "LineRailing" asks.
  void DrawMore(Viewport& viewport) override;
};

class st_EdgToRailingData : public SnapStoreData {
 public:
  ProfileTool* tool = nullptr;

  // The store, the engine and the edge picker with its ground-axis button; test 1.
  st_EdgToRailingData();
  BTool* ToolM() override;
  CSnap* DrawnSnap() override { return nullptr; }
  bool AltSkipsTool() override { return true; }
  // Every layer re-read into flat surfaces, on which the edges are picked.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The engine's geometry let go instead of its snap data alone.
  void EndMore() override;
  const Ucs* EndUcs() override { return nullptr; }
};

// The railing along the chain, written into the host edit: nothing before two points; test 0.
void BuildRailing(st_RailingData& d, st_MeshEditOp* op);
// One railing per picked chain in the frame of the ground axis; the host edit is ended, also
// when nothing was built; test 0.
void BuildEdgToRailing(st_EdgToRailingData& d, st_MeshEditOp* op);
// A built railing written through out: flat surfaces into polygons, every curve, polygon and
// surface in the options' sketch colour; curves, polygons with their UV maps, then surfaces.
void WriteRailing(RailingObj& railing, LwElements& out);

int Activate_w_Railing(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_EdgToRailing(int version, HostGlobalFunc global, void* local, void* serverData);

// The panels over "LWXPanel" (null when the host makes none) and their get and set callbacks,
// which take the record as instance: get answers the value shown or null, set answers 2 after a
// handled id (options saved, tool refreshed, test 1, redraw 1) and 0 for any other.
LWXPanelID PanelRailing(void* inst);
void* GetRailing(void* inst, unsigned long id);
int SetRailing(void* inst, unsigned long id, void* value);
LWXPanelID PanelEdgToRailing(void* inst);
void* GetEdgToRailing(void* inst, unsigned long id);
int SetEdgToRailing(void* inst, unsigned long id, void* value);
// The railing section of both panels over the options' "Railing": get yields null while a
// control does not apply; set folds choices into their range and corrects negative sizes and
// counts below 1, also in value. handled / the answer false for an id outside the section.
void* RailingSectionGet(unsigned long id, bool& handled);
bool RailingSectionSet(unsigned long id, void* value);
