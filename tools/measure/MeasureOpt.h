#pragma once
// The option cells of the information tool and the test-case vault.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/Points.h"

// The mesh information tool's display switches as tags, and the results of its last build as
// plain members: the tree's export, import, copy and compare see only the tags.
class InfoOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x456211a81dc8d50eull;
  enum { TAG_SHOW_GEOM = 0, TAG_SHOW_MAT = 1, TAG_SHOW_POL_ID = 2, TAG_SHOW_PNT_ID = 3 };
  static constexpr int TAG_COUNT = 4;

  InfoOpt();
  ~InfoOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  // Empties every result.
  void ClearResults();

  int32_t polCount = 0;
  int32_t fsurCount = 0;
  int32_t nsurCount = 0;
  int32_t pntCount = 0;
  Container<DynamicString<char>> materials;
  DynamicArray<int> zonePolCount;
  DynamicArray<int> zoneFSurCount;
  DynamicArray<int> zoneNSurCount;
  DynamicArray<int> zonePntCount;
  Container<Container<DynamicString<char>>> zoneMaterials;
  DynamicArray<Pnt<double>> polLabels;  // position and element number (the number shown)
  DynamicArray<Pnt<double>> pntLabels;
};

// The vault's root folder and the three switches that choose what the vault tool writes: the
// active case's input, its expected output or the output of its last run.
class VaultOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xb82abe694c2edffdull;  // "VaultOpt"
  enum { TAG_PATH, TAG_SCENE_IN, TAG_SCENE_OUT, TAG_TEST_OBJ, TAG_COUNT };

  VaultOpt();
  ~VaultOpt() override;
  void AllocTags() override;
  // No value is a node, so nothing changes.
  void DefaultTags() override;
  // The three switches marked changed and set to 0, in tag order.
  void ResetWrite();
  // The switch at tag i (TAG_SCENE_IN .. TAG_TEST_OBJ), or null.
  int* Switch(int i);
  const char* Root() const;
  KELBO_CELL_KEYS_DECL()
};
