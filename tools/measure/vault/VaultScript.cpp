/*
 * Turns the folders below a root into cases owned by the list and replays them one at a time
 * through EditNurbs<double>.
 */
#include "tools/measure/vault/VaultScript.h"

#include "foundation/system/SysIO.h"
#include "host/LwSysIO.h"
#include "nurbs/Nurbs.h"
#include "nurbs/edits/EditNurbs.h"

VaultScript vault;

VaultObj* OpenVaultCase(const Path<char>& folder) {
  Path<char> damaged;
  VaultObj* c = VaultObj::Open<Nurbs<double>>(folder, &damaged);
  if (!damaged.IsEmpty()) sys.ObjDefer()->MessageError(VAULT_DAMAGED, damaged.Text());
  return c;
}

void VaultScript::LoadValutObjRecur(const char* root) {
  if (!root || !*root) return;
  Container<WDIR> dirs;
  SysIO::ScanDirectories(dirs, root, "*", true);
  // A folder that is no case gives null and is skipped, so folders that only group cases add
  // nothing.
  for (int i = 0; i < dirs.count; ++i)
    if (VaultObj* c = dirs.items[i] ? OpenVaultCase(Path<char>(dirs.items[i]->path)) : nullptr) AddOwned(c, 1);
}

void VaultScript::TestAll() {
  for (int i = 0; i < count; ++i)
    if (items[i]) Test(*items[i]);
}

e_VaultResult VaultScript::TestActive() {
  VaultObj* c = Active();
  return c ? Test(*c) : VAULT_DIFFERS;
}

e_VaultResult VaultScript::Test(VaultObj& c) {
  // RunTest needs somewhere to put the deviation; only the verdict is passed on.
  double deviation = 0;
  return c.RunTest<EditNurbs<double>>(deviation);
}
