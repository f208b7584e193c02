#pragma once
// The Line Magnet tool: a line laid with the vector tool's two handles pulls the selected points
// of the primary layer that lie nearer than "Threshold" to the plane through the line and the
// work plane's normal onto that plane. The band of attraction is drawn as two guide lines and
// the points that moved are marked where they were.

#include "hostsdk/xpanel.h"
#include "math/VectorArray.h"
#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;
class VectorTool;

struct st_LineMagnetData : LwToolData {
  LwElements* faceStore;  // the selected faces and points of the primary layer: what moves
  LwElements* snapStore;  // what the snapping reads
  GObj* object;           // over faceStore; runs the magnet
  CSnap* snap;            // over snapStore; the scene's current snap while the tool runs
  VectorTool* vectorTool;

  st_LineMagnetData();
  ~st_LineMagnetData() override;
  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return faceStore; }
  LwElements* InStore() override { return snapStore; }
  GObj* LayerObj() override { return object; }
  // The snap store as the measuring tools read theirs, then the selected faces.
  void ReadStores(st_MeshEditOp* op) override;
  // With both handles apart: the magnet run.
  void Compute(st_MeshEditOp* op) override;
  // The guide lines at the threshold on both sides of the line, and the moved points' markers.
  void DrawMore(Viewport& viewport) override;
  const Ucs* EndUcs() override { return nullptr; }
};

// The panel's value id.
enum : unsigned long { MAGNET_THRESHOLD = 0x8000 };

// The positions, before the move, of the points the last run moved; kept across activations.
extern VectorArray<Vec3<double>, double> magnet_movedPntPos;

int Activate_w_LineMagnetTool(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelLineMagnet(void* inst);
void* GetLineMagnet(void* inst, unsigned long vid);
int SetLineMagnet(void* inst, unsigned long vid, void* value);
