#pragma once
// StairRailingObj: a railing along the curves of the object of its node's parent, rebuilt at every
// refresh; a stair parent leaves its rails to it.

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "tools/stairs/RailingObj.h"

class StairRailingObj : public RailingObj {
 public:
  static constexpr unsigned long long SKEY = 0x54e372f4a072884bull;  // "StairRailingObj"
  enum { TAG_DATA = 3, TAG_PAN = 4, TAG_COUNT = 5 };
  // Step options' "Rail" value that leaves the rails to a child railing.
  static constexpr int RAIL_CHILDREN = 4;

  StairRailingObj();
  ~StairRailingObj() override;
  KELBO_CELL_KEYS_DECL()

  // When dirty and on a node: rebuilt along the parent node's curves.
  void Refresh() override;
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  ec_Suggest CalcSuggestSelMethod() override;
  bool IsSuggestNecessary() const override { return true; }
  bool IsSuggestValid(SSlave<Wrap>& candidate) override;
  const char* StartNote() const override { return "Create Railing"; }
  HCell* PanelM() override;
  void IniObj() override;
  bool CalcObjCSys(CSys<double>& out) override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return true; }
  int CSysOwner() const override { return 1; }

  // The build tolerance for a parent of that world box: its diagonal / 10000, at least 1e-10.
  static double ParentTolerance(const BBox<double>& box);
};

class LightWavePanel_StairRailingObj : public LwNumPanel {
 public:
  LightWavePanel_StairRailingObj();
  ~LightWavePanel_StairRailingObj() override;
};

// The one static description, built when the library loads.
NumPanel* StairRailingObj_GetNumPanel();
