#pragma once
// The profile sweep's stored options and its pick tool: picked curve segments and surface edges
// gather into one ProfileZone per connected rail, with size or angle handles along each rail; the
// sweep reads the rails, the handle points and their values back out flat.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "math/Vec.h"
#include "math/VectorArray.h"
#include "tools/framework/EditTool.h"

class Curs;
class ProfileHPick;
class Tag;

// What the profile handles edit: 0 "Diameter" (the size), 1 "Angle" (the turn about the rail).
KELBO_ENUM_CELL(ec_RadAngMode, 0xee7feaf224ddabaull, 2)
extern const char* const ec_RadAngMode_Names[2];

class ProfileObjOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xce0a54621a4f1eb0ull;  // "ProfileObjOpt"
  enum { TAG_PLACEMENT = 0, TAG_PIVOT = 1, TAG_COUNT = 2 };

  ProfileObjOpt();
  ~ProfileObjOpt() override;
  // Only the tags the cell lacks are appended.
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()
};

class ProfileTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0xaef1d56a75ea0506ull;  // "ProfileTool"
  enum { TAG_FIX = 0, TAG_HND_MODE = 1, TAG_PLACEMENT = 2, TAG_PROF_VAL_TYPE = 3, TAG_COUNT = 4 };

  ProfileTool();
  explicit ProfileTool(Snap& snap);
  // Starts from the stored placement and writes changes back to it.
  ProfileTool(Snap& snap, Tag& placementOpt);
  ~ProfileTool() override;

  void Refresh() override;
  KELBO_CELL_KEYS_DECL()
  // Only the tags the tool lacks are appended.
  void AllocTags() override;
  void DefaultTags() override;
  void Reset() override;
  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override { return 1040; }

  // The picked curves' indices, ascending, each once.
  void ExportCurI(DynamicArray<int>& out) const;
  // One curve per zone in rails; the handle points flat over all rails with their size and angle,
  // railHandles[i] naming rail i's points. False without zones.
  bool ExportRailsLegacy(Curs& rails, VectorArray<Vec3<double>, double>& points, DynamicArray<double>& sizes,
                         DynamicArray<double>& angles, Container<DynamicArray<int>>& railHandles);
  // The first node of the first zone with handles; null when none.
  ProfileHPick* ProfileHPickP() const;
};
