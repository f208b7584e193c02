#include "tools/library/OldLibFile.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShinglesPreset.h"

OldLibFile* OldLibFile::FactoryLibFile(Elements& el, e_LibType t) {
  if (int(t) < 0 || int(t) >= LIB_TYPE_COUNT) return nullptr;
  switch (libDesc[int(t)].kind) {
    case 2: return new Shape3D(el, t);
    case 3: return new ShinglesPreset();
    default: return nullptr;  // the one- and two-dimensional shape classes are not built yet
  }
}
