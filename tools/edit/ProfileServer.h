#pragma once
// The "Profile" server ("MENU_KELBO2018_ProfileTool"): sweeps the current preset of the one- or
// two-dimensional shape library along rails gathered from the layer's selected curves and
// polygon edges. A member of the older servers' frame (LwTool.h).

#include "foundation/containers/DynamicArray.h"
#include "math/CSys.h"
#include "tools/framework/LwTool.h"

class CShapeLibrary;
class CSnap;
class LwElements;
class ProfileTool;
class Tag;
class Vec2DCell;

// The rail frames of the last build; shown while "Show Profiles XY" is on, emptied by every build
// and by the end.
extern DynamicArray<CSys<double>> draw_csys;

class st_ProfileData : public LwToolData {
 public:
  LwElements* store = nullptr;  // the layer, read and written
  CSnap* snap = nullptr;        // over store; also the object holding the layer's geometry
  ProfileTool* tool = nullptr;
  CShapeLibrary* lib = nullptr;
  int32_t flipH = 0, flipV = 0;  // the profile mirrored across x = 0.5, y = 0.5

  // The tool's "Placement" linked with the options'; the library of "Lib Type" scanned; the
  // ground viewport button; test 1.
  st_ProfileData();
  ~st_ProfileData() override;

  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  CSnap* DrawnSnap() override { return nullptr; }
  LwElements* OutStore() override { return store; }
  GObj* LayerObj() override;
  // The layer read again; the zones start over from the selection (picks name segments of the
  // read by index only, so older zones would name other segments now).
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  bool AltSkipsTool() override { return true; }
  bool DrawsValues() override;
  void DrawMore(Viewport& viewport) override;
  void EndMore() override;
  const Ucs* EndUcs() override { return nullptr; }
};

// The options the sweep and its panel read: tag i of the "Profile" child, "ProfileAlign" and the
// ground viewport ("PortAxis" of the global "PickPortAxis"); null without the tree or the tag.
Tag* ProfileOptTag(int i);
Tag* ProfileAlignTag();
Tag* ProfileGroundTag();
// The "Pivot" of the "Profile" child; null without it.
Vec2DCell* ProfilePivotCell();

// The numeric panel: a view panel over the record, read and written by GetProfile and
// SetProfile; a handled set saves the options and asks for a rebuild and a redraw (answer 2), an
// unknown id answers 0.
LWXPanelID PanelProfile(void* inst);
void* GetProfile(void* inst, unsigned long id);
int SetProfile(void* inst, unsigned long id, void* value);
// Every handle sized to the current preset's width ("HndMode" 0); nothing without a loading preset.
void BtnDefaultProfile(st_ProfileData& d);
// A quarter turn added to every handle ("HndMode" 1).
void BtnRot90Profile(st_ProfileData& d);

int Activate_w_ProfileTool(int version, HostGlobalFunc global, void* local, void* serverData);
