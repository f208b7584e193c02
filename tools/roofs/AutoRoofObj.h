#pragma once
// AutoRoofObj: a hipped roof at one slope over the outline found at the top of a source object,
// closed by that outline's faces turned downwards as its base.

#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "host/panel/NumPanel.h"

class AutoRoofObjOpt;
class Viewport;
class Scene;
class RoofOpt;

class AutoRoofObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0xb161a9c9f02138b4ull;  // "AutoRoofObj"
  enum { TAG_DATA = 2, TAG_ROOF = 3, TAG_PAN = 4, TAG_COUNT = 5 };

  // Over the own store, with every tag.
  AutoRoofObj();
  // Over a tool's store.
  explicit AutoRoofObj(Elements& store);
  ~AutoRoofObj() override;
  KELBO_CELL_KEYS_DECL()

  // When dirty and on a node: rebuilt from the parent node's polygons; a roof that cannot be
  // built leaves the node empty and shows the roof error.
  void Refresh() override;
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  KELBO_TAG_ROWS_LEGACY_DECL()
  ec_Suggest CalcSuggestSelMethod() override;
  bool IsSuggestNecessary() const override { return true; }
  bool IsSuggestValid(SSlave<Wrap>& candidate) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  HCell* PanelM() override;
  void IniObj() override;
  bool CalcObjCSys(CSys<double>& out) override;
  void Write() override;
  const char* StartNote() const override { return "Create Roof"; }
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return true; }
  int CSysOwner() const override { return 1; }
  // "Pan" 4, "Roof" 3, "Data" 2, then GObj's names.
  static int StatTagFind(const char* name);

  AutoRoofObjOpt* Data() const;
  // The ground frame of the stored axis code.
  CSys<double> Ground() const;
  RoofOpt* Roof() const;

  // Builds the roof into this object's geometry (expected reset). False when a footprint region
  // cannot be roofed: the geometry is then left empty, also of the regions that did close, and
  // refusal says why. An empty footprint (nothing at the top plane, a ground axis not principal)
  // is no failure.
  bool AllocAutoRoof(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                     const CSys<double>& ground);
  // The second line of the roof error for the last refused build; null after one that was not.
  const char* refusal = nullptr;

 private:
  // AllocAutoRoof over a source near the origin, against its size.
  bool AllocAutoRoofNear(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                         const CSys<double>& ground);
  // One build at one tolerance: the regions roofed, or -1 with why set.
  int AllocAutoRoofAt(GObj& source, double slope, int maxIter, double freezeTolerance, double tol,
                      const CSys<double>& ground, const char*& why);
};

// Describes the automatic roof's panel: the auto-parent choice, the ground viewport, then the
// "Auto Roof" group with the slope and the most elimination steps.
void DescribeAutoRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_AutoRoofObj : public LwNumPanel {
 public:
  LightWavePanel_AutoRoofObj();
  ~LightWavePanel_AutoRoofObj() override;
};

// The one static description, built when the library loads.
NumPanel& AutoRoofObj_GetNumPanel();
