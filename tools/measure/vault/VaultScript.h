#pragma once
// The list of cases read from the vault root, in the order found, and their replay.

#include <cstdint>

#include "cells/VaultObj.h"
#include "foundation/containers/Container.h"

class VaultScript : public Container<VaultObj> {
 public:
  int32_t active = 0;  // the active case; valid only while 0 <= active < count

  // Appends every case folder below root, a folder before the folders inside it; root itself
  // is not looked at. An empty root reads nothing.
  void LoadValutObjRecur(const char* root);
  // Runs every case in list order; the results are dropped.
  void TestAll();
  // Runs the active case; with no valid active case runs nothing and answers VAULT_DIFFERS.
  e_VaultResult TestActive();
  e_VaultResult Test(VaultObj& c);
  bool ActiveValid() const { return active >= 0 && active < count; }
  VaultObj* Active() const { return ActiveValid() ? items[active] : nullptr; }
};

// The one list, empty until the vault tool loads it.
extern VaultScript vault;

// The error box of a damaged case; its second line names the file.
inline constexpr const char* VAULT_DAMAGED = "Damaged vault record!";

// Opens folder as a case; null when it is none. A file of it that exists but does not read is
// named in an error box (a damaged part stays empty).
VaultObj* OpenVaultCase(const Path<char>& folder);
