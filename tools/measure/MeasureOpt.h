#pragma once
// The option cells of the information tool and the test-case vault.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

KELBO_OPT_CELL(InfoOpt, 0x456211a81dc8d50eull, HCell)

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
