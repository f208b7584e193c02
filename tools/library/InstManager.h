#pragma once
// The Instance Manager tool ("MENU_KELBO2018_InstManager"): reads the selected shape instances of
// the primary layer and, on every build, writes them again turned by quarter turns, mirrored
// along their I or J axis, and swapped for the shape chosen in the panel's library browser when
// that shape has as many pivots as the instance has points. The counters act on the instances
// as read, so the effect is live and absolute.

#include <cstdint>

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CShapeLibrary;
struct st_LIB_OPTIONS;
class Shape3D;
class ShpInst;

// The manager's panel ids beside the browser block.
constexpr unsigned long INST_ROTATE_ID = 0x8000;
constexpr unsigned long INST_FLIP_H_ID = 0x8001;
constexpr unsigned long INST_FLIP_V_ID = 0x8002;
constexpr unsigned long INST_LIB_TYPE_ID = 0x8010;
// Window to Furniture: the manager's library records.
constexpr int kInstLibTypes = 7;

// The architectural library index (options byte 976, shared with "add to VaviZor") folded into
// 0 to 6, as the records take it.
int FoldLibIndex(int v);
// Record i (0 to 6) of the options' architectural libraries; null without options.
st_LIB_OPTIONS* ArchLibRecord(int i);

class st_InstManagerData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selected instances of the primary layer
  CSnap* snap = nullptr;           // on elements; holds the instances as read
  CShapeLibrary* library = nullptr;
  int32_t rotate = 0;  // quarter turns, 0 to 3
  int32_t flipH = 0;   // mirror along each instance's I axis
  int32_t flipV = 0;   // mirror along each instance's J axis
  LWXPanelID panel = nullptr;

  // The store, the snap engine and the library on the seven records, on the record the options
  // name (folded into 0 to 6 and stored back); test 1.
  st_InstManagerData();
  // The button slot forgets this record.
  ~st_InstManagerData() override;

  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return elements; }
  GObj* LayerObj() override;
  // The selected instances read again; the library points at the first one's shape, and the
  // options' library type index at the record the library shows.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildInstManager.
  void Compute(st_MeshEditOp* op) override;
};

// The instance turned `rotate` quarter turns about K keeping its footprint, then mirrored.
void TurnInstance(ShpInst& inst, int rotate, int flipH, int flipV);
// What the instance becomes with shape chosen: its frame, size, points and corners with the
// shape's library type, folder and name, the size fitted by type, when the point count equals
// the shape's pivot count; otherwise itself.
ShpInst SwapInstance(const ShpInst& inst, const Shape3D& shape);

// The build: with a valid preset chosen, the instances read are removed and written again
// turned, mirrored and swapped; test 0.
void BuildInstManager(st_InstManagerData& d, st_MeshEditOp* op);

int Activate_InstManager(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelInstManager(void* inst);
void* GetInstManager(void* inst, unsigned long id);
int SetInstManager(void* inst, unsigned long id, void* value);
// The three buttons: they act on the record of the panel shown last; none after its done.
void BtnInstManagerClickFunc(LWXPanelID panel, int id);
