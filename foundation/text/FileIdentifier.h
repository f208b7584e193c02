#pragma once
// Names one file of a shape library: its library type, the folder inside the type's folder
// and the file name with its extension.

#include "foundation/text/LibDesc.h"
#include "foundation/text/Path.h"

struct st_FileIdentifier {
  e_LibType type = e_LibType(-1);
  DynamicString<char> subfolder;
  DynamicString<char> name;

  // Appends root, the type's folder, then subfolder and name by the join rule.
  void RenderAbsPath(Path<char>& path, char const* root) const;
};
