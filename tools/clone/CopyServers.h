#pragma once
// The three copy servers of the clone group ("Vector Clone", "Radial Clone", "Array Clone"):
// members of the older servers' frame (LwTool.h) that copy the host's selection in place
// through the element store's own copy operations, with no document object of their own. The
// counts and the spacing mode live in the options tree; each record owns its objects and deletes
// them in field order (no destructor reaches the store or engine it was built over).

#include "foundation/containers/SObject.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/VectorFrame.h"

class AngleTool;
class ArrayTool;
class CsTool;
class Tag;
class ec_SegFull;

// What the vector and radial servers share over their input's clone child: the binding made at
// activation ("Enabled" and "Cloned" on, "Count" linked both ways to count).
void BindCopyServerClone(CsTool& tool, Tag* count);

// The vector input in "Mode" 1, its clone child on ("Enabled", "Cloned") and its "Count" linked
// to "VectorCloneCount".
class st_VectorCloneData : public VectorFrameData {
 public:
  st_VectorCloneData();
  LwViewport& DownViewportM() override;
  void ReadStores(st_MeshEditOp* op) override { ReadSelection(op); }
  void Compute(st_MeshEditOp* op) override;
  // The arrow and, with "MoveShowDist", the distance.
  void DrawMore(Viewport& viewport) override;
  // The clone child's "Count" when "Enabled" and "Cloned" are on, else 0 (the selection moves).
  int CloneCount() const;
};

// The angle input in "Mode" 0; "DepthType", "Depth" and the clone child's "Count" linked to the
// "RadialClone" options cell.
class st_RadialCloneData : public LwToolData {
 public:
  LwElements* out = nullptr;  // the selection; copied by the build
  LwElements* in = nullptr;   // what the snap engine sees
  GObj* obj = nullptr;        // over out
  CSnap* snap = nullptr;      // over in
  AngleTool* tool = nullptr;

  st_RadialCloneData();
  // In field order.
  ~st_RadialCloneData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
  GObj* LayerObj() override { return obj; }
  LwViewport& DownViewportM() override;
  void ReadStores(st_MeshEditOp* op) override { ReadSelection(op); }
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
  int CloneCount() const;
};

// The grid input without a depth button, its count buttons on "ArrayCloneCountX/Y/Z".
class st_ArrayCloneData : public LwToolData {
 public:
  SObject<LwElements> in;   // what the snap engine sees
  SObject<CSnap> snap;      // over in
  SObject<LwElements> out;  // the selection, read once while empty
  SObject<GObj> obj;        // over out
  SObject<ArrayTool> tool;

  st_ArrayCloneData();
  // In field order.
  ~st_ArrayCloneData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap.object; }
  LwElements* OutStore() override { return out.object; }
  LwElements* InStore() override { return in.object; }
  // None: the end keeps the object's geometry and the build never resets the selection.
  GObj* LayerObj() override { return nullptr; }
  LwViewport& DownViewportM() override;
  // The snap store and engine; the selection only while the mesh store holds no points.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  void DrawMore(Viewport& viewport) override;
  // After the first click: sizes that are exactly 0 become the selection's extent in the frame.
  void SizesFromSelection();
};

int Activate_VectorClone(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_RadialClone(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_ArrayClone(int version, HostGlobalFunc global, void* local, void* serverData);
