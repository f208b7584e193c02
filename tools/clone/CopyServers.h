#pragma once
// The three copy servers of the clone group ("Vector Clone", "Radial Clone", "Array Clone"):
// members of the older servers' frame (LwTool.h) that copy the host's selection in place
// through the element store's own copy operations, with no document object of their own. The
// counts and the spacing mode live in the options tree; each record hands its objects to the
// frame in field order, the order they are deleted in (no destructor reaches the store or engine
// it was built over).

#include "tools/framework/LwTool.h"
#include "tools/framework/VectorFrame.h"
#include "tools/modify/RotTool.h"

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

// The rotate server's radial row (tools/modify/RotTool.h): "DepthType", "Depth" and the clone
// child's "Count" linked to the "RadialClone" options cell.
class st_RadialCloneData : public st_RotData {
 public:
  st_RadialCloneData();
};

// The grid input without a depth button, its count buttons on "ArrayCloneCountX/Y/Z".
class st_ArrayCloneData : public LwToolData {
 public:
  LwElements* in = nullptr;   // what the snap engine sees
  CSnap* snap = nullptr;      // over in
  LwElements* out = nullptr;  // the selection, read once while empty
  GObj* obj = nullptr;        // over out
  ArrayTool* tool = nullptr;

  st_ArrayCloneData();

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return out; }
  LwElements* InStore() override { return in; }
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
