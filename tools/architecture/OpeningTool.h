#pragma once
// What the window tool and the window-and-door tool share: the record's working objects (the
// stores, the layer's walls, the snap engine and the rectangle tool), their reading, the end,
// the drilling of a wall volume and the tail of a handled panel set. Defined beside the window
// tool (panelWindow.cpp).

#include "tools/framework/LwTool.h"
#include "hostsdk/xpanel.h"

class CSnap;
class CutEdg;
class GObj;
class LwElements;
class Polys;
class RectTool;

// out holds the selected faces of the primary layer, written and drilled; the layer object's
// volumes are the walls.
class st_OpeningData : public LayerToolData {
 public:
  RectTool* tool = nullptr;

  // The layer's working objects, then the tool.
  st_OpeningData();

  BTool* ToolM() override;
  // Both stores, the engine's topology and the layer's volumes with their UV maps.
  void ReadStores(st_MeshEditOp* op) override;
  const Ucs* EndUcs() override { return nullptr; }
};

// The end callback: the layer's geometry and the snap objects freed, the input store emptied,
// the output store emptied keeping nothing of the host, the tool reset and the options saved;
// no work plane kept; test 1.
void EndOpening(void* inst, int keep);
// The activation of an opening tool server whose record is R: the road's, with the server's end
// (EndOpening's work under the server's own name).
template <class R>
int ActivateOpening(int version, HostGlobalFunc global, void* local, LWXPanelID (*panel)(void*),
                    void (*end)(void*, int)) {
  const int r = ActivateLwTool<R>(version, global, local, panel);
  if (r == 0) static_cast<st_LWMeshEditTool*>(local)->end = end;
  return r;
}
// The drill body subtracted from one wall volume of out: the cut host polygons removed, the
// result written in their place.
void DrillWallVolume(LwElements& out, CutEdg& wall, Polys& drill, double tolerance);
// What a handled set of an opening panel leaves: the tool refreshed, the options saved, the
// panel's views refreshed, test 1 and redraw 1; answers HS_XPRC_DRAW.
int OpeningPanelSet(st_OpeningData& d, LWXPanelID panel);
