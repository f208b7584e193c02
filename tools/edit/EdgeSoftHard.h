#pragma once
// The "Soft Edge" server: a soft tool over the layer's NURBS object collects shared surface
// edges with the sides that may change; every build softens them and writes the edit in place of
// the elements it replaces. Its panel holds the soft options' four switches.

#include "foundation/containers/DynamicArray.h"
#include "nurbs/edits/RefDataCell.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/LwPlugin.h"

class SoftTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0x99d38f123f5b1193ull;  // "SoftTool"

  explicit SoftTool(Nurbs<double>& nurbs);
  ~SoftTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  // A grid surface marks a side of a zone; an edge two surfaces share makes a zone.
  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override { return 0x4480; }

  // One shared edge per zone, in zone order, into an empty array.
  void CalcShEdg(DynamicArray<ShEdg<double>>& out) const;
};

class EdgeSoftHardLwPlugin : public LwPlugin<SoftTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern EdgeSoftHardLwPlugin EdgeSoftHard_lw_plugin;

enum : unsigned long {
  SOFT_RESET_WGHT = 0x8000,
  SOFT_SHOW_NORM = 0x8001,
  SOFT_SHOW_TAN = 0x8002,
  SOFT_SHOW_WGHT = 0x8003,
};

int EdgeSoftHardActivate(int version, HostGlobalFunc global, void* local, void* serverData);

void* GetEdgeSoftHard(void* inst, unsigned long id);
int SetEdgeSoftHard(void* inst, unsigned long id, void* value);
