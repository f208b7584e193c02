#pragma once
// The "Quad To Nurbs" server ("MENU_KELBO2018_QuadNurbsTool"): every rectangular grid of the
// selected quads becomes one NURBS surface, its control points the grid's points ("Conversion
// Mode" 0) or passing through them (any other mode). Faces in no grid stay. A member of the older
// servers' frame (LwTool.h) without tool or document object.

#include "tools/framework/LwTool.h"

class CSnap;
class LwElements;

class st_QuadNurbsData : public LwToolData {
 public:
  LwElements* elements = nullptr;  // the selected faces
  CSnap* snap = nullptr;           // over elements; its mesh and topology are read
  int active = 1;                  // the build converts only while 1

  st_QuadNurbsData();
  ~st_QuadNurbsData() override;

  LwElements* OutStore() override { return elements; }
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
};

int Activate_w_QuadNurbsTool(int version, HostGlobalFunc global, void* local, void* serverData);
