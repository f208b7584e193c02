#pragma once
// The element tool server ("MENU_KELBO2018_ElementTool"): a column, beam or post of the element
// library placed on one clicked point (a shape of one pivot or none) or stretched between two
// (a shape of two pivots), written as polygons or as one shape instance. The record follows the
// shared road of LwTool.h; its end is its own: the store is emptied without its host ids.
// What the furniture tool shares with it (the library's current shape, the write) is here too.

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class BShapeLibrary;
class CShapeLibrary;
class CSnap;
class Elements;
class LwElements;
class Polys;
class Shape3D;
class VectorTool;

// Its store is snapped (every active layer with background snapping) and written; the snap
// engine over it is the scene's.
class st_ElementData : public SnapStoreData {
 public:
  VectorTool* tool = nullptr;   // "Mode" 4: pivot = start, direction handle = end
  CShapeLibrary* lib = nullptr; // on the options' element library block

  // Every working object made and bound to the options; test 1.
  st_ElementData();

  BTool* ToolM() override;
  LwElements* OutStore() override { return elements; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The guides, then the shape's materials while the library names a valid one.
  void DrawMore(Viewport& viewport) override;
};

int Activate_w_ElementTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The place or stretch of the current shape by its pivots; test 0.
void BuildElement(st_ElementData& d, st_MeshEditOp* op);
// The snap objects freed, the store emptied keeping nothing of the host, the tool reset, its
// work plane kept in the scene and the options saved; test 1.
void EndElement(void* inst, int keep);

LWXPanelID PanelElement(void* inst);
void* GetElement(void* inst, unsigned long id);
int SetElement(void* inst, unsigned long id, void* value);
extern const st_LWXPanelFuncs* xpanfElement;

// The library's current shape index replaced by itself modulo the file count (the C remainder:
// a negative index stays negative and names nothing) and stored back; true when it names a
// shape that loads. False without files.
bool WrapLibShape(BShapeLibrary& lib);
// The current preset as a three-dimensional shape; null for none or another kind of file.
Shape3D* LibShape3D(BShapeLibrary& lib);
// The placed polygons with their UV maps, then every shape instance, written through store.
void WritePlaced(Elements& store, Polys& mesh);
