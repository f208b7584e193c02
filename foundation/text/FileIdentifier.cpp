#include "foundation/text/FileIdentifier.h"

void st_FileIdentifier::RenderAbsPath(Path<char>& path, char const* root) const {
  // A type outside the table names no folder; reading past the table would be worse.
  char const* folder = int(type) >= 0 && int(type) < LIB_TYPE_COUNT ? libDesc[type].folder : "";
  int need = path.Count() + int(strlen(root ? root : "")) + int(strlen(folder)) + subfolder.Count() +
             name.Count() + 3;
  if (!path.str.ReAllocMem(need)) return;
  path.AddString(root);
  // The type folder begins with "/" and goes on as it stands, without the join rule.
  path.AddString(folder);
  path.JoinPath(subfolder.Text());
  path.JoinPath(name.Text());
}
