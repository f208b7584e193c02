#pragma once
// LineStairObj: the stored stair along the chain of its chain input ("NetT"), on one side of the
// chain or centred on it ("ChainSide", "ChainWidth"), with the chain's display switches and its
// numeric panel. It rebuilds itself when dirty; the two button messages close the chain and drop
// its last point.

#include "cells/TagRows.h"
#include "host/panel/NumPanel.h"
#include "tools/stairs/StairObj.h"

class NetTool;

// The messages of the object's "Close" and "Delete last" buttons.
class LineStairObj_Close : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x98af7e190b804789ull;  // "LineStairObj_Close"
  ~LineStairObj_Close() override;
  KELBO_CELL_KEYS_DECL()
};

class LineStairObj_DeleteLast : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xde210b1e0560b789ull;  // "LineStairObj_DeleteLast"
  ~LineStairObj_DeleteLast() override;
  KELBO_CELL_KEYS_DECL()
};

class LineStairObj : public StairObj {
 public:
  static constexpr unsigned long long SKEY = 0x96d55c701af44720ull;  // "LineStairObj"
  enum {
    TAG_NET_T = 3, TAG_FORCE_HEIGHT, TAG_CHAIN_SIDE, TAG_CHAIN_WIDTH, TAG_SHOW_DIST, TAG_SHOW_ANG, TAG_PAN,
    TAG_COUNT_LINE
  };

  // The tags, and the steps options reading the chain input.
  LineStairObj();
  ~LineStairObj() override;
  KELBO_CELL_KEYS_DECL()

  // When dirty: "ForceHeight" from whether the input's "Depth" changed, then the rebuild.
  void Refresh() override;
  // "DeleteLast" drops the chain's last point, "Close" closes it; any other message is ignored.
  SSlave<Cell> Processing(const Cell& message) override;
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  bool IsTool() const override { return true; }
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Stairs"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // The options' "Stairs" and "Steps" joined, the chain input bound, its buttons and the panel.
  void IniObj() override;
  int CSysOwner() const override { return 0; }

  NetTool* NetT() const;
  // The stair along the chain in the input's work plane; false without a chain of two points or
  // a layout.
  bool AllocLineStair();
  // "Pan" 9 down to "NetT" 3 (levels 1153 to 1147), else StairObj's answer with level 1147.
  static int StatTagFind1153(const char* name, int& level);

 protected:
  s_StairLegacy StairLegacy() const override;
};

void DescribeLineStairObjPanel(NumPanel& panel, s_PanGenHelper& gen);
class LightWavePanel_LineStairObj : public LwNumPanel {
 public:
  LightWavePanel_LineStairObj();
  ~LightWavePanel_LineStairObj() override;
};
NumPanel* LineStairObj_GetNumPanel();
