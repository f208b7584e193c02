/*
 * Makes the file object for a library type by its kind in libDesc; a type outside the table, such
 * as -1, gives null before indexing.
 */
#include "tools/library/OldLibFile.h"
#include "tools/library/Shape1D2D.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShinglesPreset.h"

OldLibFile* OldLibFile::FactoryLibFile(Elements& el, e_LibType t) {
  if (int(t) < 0 || int(t) >= LIB_TYPE_COUNT) return nullptr;
  switch (libDesc[int(t)].kind) {
    case 0: return new Shape1D(el, t);
    case 1: return new Shape2D(el, t);
    case 2: return new Shape3D(el, t);
    case 3: return new ShinglesPreset();
    default: return nullptr;
  }
}
