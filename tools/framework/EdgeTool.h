#pragma once
// The edge tools: EdgeTool gathers the picked edges of a NURBS object's curves and surfaces into
// edge zones; EdgeSelect links the two option switches that say which edges may be picked.

#include "cells/CellDecl.h"
#include "tools/framework/EditTool.h"

class Tag;

class EdgeSelect : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xaf026c7635037da2ull;  // "EdgeSelect"
  enum { TAG_CUR_EDG = 0, TAG_SUR_EDG = 1 };

  EdgeSelect();
  ~EdgeSelect() override;
  KELBO_CELL_KEYS_DECL()
  void AllocTags() override;
  void DefaultTags() override {}

  // Links the switch to an integer option tag, leaving the tag linked before.
  void SetCurEdg(Tag& tag);
  void SetSurEdg(Tag& tag);
  // A switch that is not linked counts as on.
  bool IsCurEdg() const;
  bool IsSurEdg() const;
};

class EdgeTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0x131939f824648439ull;  // "EdgeTool"
  enum { TAG_SELECT = 1 };

  explicit EdgeTool(Nurbs<double>& nurbs);
  ~EdgeTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();
  void AllocTags() override;

  // Edges switched off since the last refresh leave every zone.
  void Refresh() override;
  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  // 0x10 for curve edges, 0x4400 for surface edges, each while its switch is on.
  f_SnapMask PickMask() const override;

  EdgeSelect* Select() const;
};
