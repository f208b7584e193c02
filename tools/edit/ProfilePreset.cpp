/*
 * Turns the library's current file into a usable profile shape or null. The file index is wrapped
 * first, then library type, preset, file kind, curves and proportions are checked in that order,
 * so later steps can rely on the earlier ones.
 */
#include "tools/edit/ProfilePreset.h"

#include <cmath>
#include <cstring>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "math/VectorArray.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/OldLibFile.h"

namespace profile_preset_detail {

bool FiniteCurves(Curs& curs) {
  bool segments = false;
  VectorArray<Vec3<double>, double> cps;
  for (int i = 0; i < curs.curves.count; ++i) {
    const Cur* c = curs.curves.items[i];
    if (!c) continue;
    segments = segments || c->segs.count > 0;
    cps.Reset();
    BaseSegment<double>::ExportCP(cps, c->segs, false);
    for (int k = 0; k < cps.count; ++k) {
      const Vec3<double>& p = cps.items[k];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
  }
  // Curves without a single segment give false even though no bad point was found.
  return segments;
}

}  // namespace profile_preset_detail

double ProfileAspect(const Shape& shape) { return shape.dimension.y / shape.dimension.x; }

Shape* ProfilePresetM(BShapeLibrary& lib) {
  st_LIB_OPTIONS* rec = lib.cur;
  if (!rec || lib.files.count == 0) return nullptr;
  const int n = lib.files.count;
  // The second modulo handles negative indices: with n = 5, -1 gives -1, then 4, then 4. The count
  // test above keeps n from being zero.
  rec->fileIndex = ((rec->fileIndex % n) + n) % n;
  const int type = rec->libType;
  if (type != 0 && type != 1) return nullptr;
  if (!lib.IsPresetValid(rec->fileIndex) || rec->fileIndex >= lib.presets.count) return nullptr;
  OldLibFile* f = lib.presets.items[rec->fileIndex];
  if (!f || !f->loaded || int(f->identifier.type) != type) return nullptr;
  if (std::strcmp(f->Ext(), type == 0 ? ".s1d" : ".s2d") != 0) return nullptr;
  Shape* s = f->ShapeM();
  Curs* curs = s ? s->CursM() : nullptr;
  if (!curs || !profile_preset_detail::FiniteCurves(*curs)) return nullptr;
  const double aspect = ProfileAspect(*s);
  // A zero width makes the ratio infinite or NaN. An infinite width gives a ratio of 0, which is
  // finite, so the width needs its own test.
  if (!std::isfinite(aspect) || !std::isfinite(s->dimension.x)) return nullptr;
  return s;
}
