#pragma once
// ExtendRoofObj: the sloped faces of a source given a thickness along their point normals, and the
// band of side walls that closes them pushed out by an overhang: the sloped bands (eaves, ridges,
// hips) first, the vertical ones (gable verges) after.

#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "foundation/containers/DynamicArray.h"
#include "host/panel/NumPanel.h"

class ExtendRoofObjOpt;
class Viewport;
class Scene;

class ExtendRoofObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0x642ae32b0008a5cull;  // "ExtendRoofObj"
  enum { TAG_DATA = 2, TAG_PAN = 3, TAG_COUNT = 4 };

  // Over the own store, with every tag.
  ExtendRoofObj();
  // Over a tool's store.
  explicit ExtendRoofObj(Elements& store);
  ~ExtendRoofObj() override;
  KELBO_CELL_KEYS_DECL()

  // When dirty and on a node: rebuilt from the parent node's polygons as new geometry, tied to
  // none of the parent's host elements.
  void Refresh() override;
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  KELBO_TAG_ROWS_LEGACY_DECL()
  ec_Suggest CalcSuggestSelMethod() override;
  bool IsSuggestNecessary() const override { return true; }
  bool IsSuggestValid(SSlave<Wrap>& candidate) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Roof"; }
  HCell* PanelM() override;
  void IniObj() override;
  bool CalcObjCSys(CSys<double>& out) override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return true; }
  void Write() override;
  int CSysOwner() const override { return 1; }
  // "Pan" 3, "Data" 2, then GObj's names.
  static int StatTagFind(const char* name);

  ExtendRoofObjOpt* Data() const;
  // The ground frame of the stored axis code.
  CSys<double> Ground() const;
  double Extend() const;
  double Thickness() const;
  bool Reduce() const;

  // Builds the extended roof into this object's geometry (expected reset) from the sloped
  // polygons of source (its geometry left as it is), seen from the ground frame's K; taken gets their indices in source.
  // Nothing is taken or built when K is not principal or no polygon slopes.
  void AllocExtendRoof(DynamicArray<int>& taken, GObj& source, double extend, double thickness, bool reduce,
                       const CSys<double>& ground);
};

// Describes the extended roof's panel: the auto-parent choice, the ground viewport, then the
// "Extend Roof" group with the overhang, the thickness and the merge switch.
void DescribeExtendRoofObjPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_ExtendRoofObj : public LwNumPanel {
 public:
  LightWavePanel_ExtendRoofObj();
  ~LightWavePanel_ExtendRoofObj() override;
};

// The one static description, built when the library loads.
NumPanel& ExtendRoofObj_GetNumPanel();
