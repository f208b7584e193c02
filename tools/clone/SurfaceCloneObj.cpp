/*
 * Scatters copies of the source at random over picked surfaces. Refresh empties the triangle cache
 * when the picking tool changes, and the next AllocClone fills it again through AllocSurfCache.
 * CopyCount turns the total area into a number of copies, and each copy then draws a triangle, a
 * point in it and, if asked, a turn and a scale. Points, triangles and running areas index one
 * another, so they are filled and cleared together.
 */
#include "tools/clone/SurfaceCloneObj.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "geometry/BRand.h"
#include "geometry/pick/GeomPick.h"
#include "host/panel/NumPanel.h"
#include "math/Angles.h"
#include "math/RandomSeam.h"
#include "mesh/Pol.h"
#include "options/GlobalOpt.h"
#include "tools/edit/ExtrSurfTool.h"
#include "view/Zone.h"

SurfaceCloneObj::SurfaceCloneObj(Elements& s, BShapeLibrary* lib) : CloneObj(s, lib) { AllocTags(); }
SurfaceCloneObj::~SurfaceCloneObj() {}

unsigned long long SurfaceCloneObj::BaseCellSKey() const { return CloneObj::SKEY; }
unsigned long long SurfaceCloneObj::CellSKey() const { return SKEY; }
const char* SurfaceCloneObj::CellName() const { return "SurfaceCloneObj"; }
unsigned long long SurfaceCloneObj::BaseCellSKeyStat() { return CloneObj::SKEY; }

namespace surface_clone_obj_rows {
constexpr s_TagRow kRows[] = {
    {"ExtrT", ROW_NODE, &RowCellOf<ExtrSurfTool>, 0, false},
    {"Data", ROW_NODE, &RowCellOf<SurfaceCloneOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags = TagRowsAfter<SurfaceCloneObj::TAG_KIND_TOOL, SurfaceCloneObj::TAG_KIND_COUNT>(kRows);
}  // namespace surface_clone_obj_rows

KELBO_TAG_ROWS_OBJ_BUILD_DEF(SurfaceCloneObj, CloneObj, surface_clone_obj_rows::kTags)

ExtrSurfTool* SurfaceCloneObj::ExtrT() const { return TagValueAs<ExtrSurfTool>(*this, TAG_KIND_TOOL); }
SurfaceCloneOpt* SurfaceCloneObj::Data() const { return TagValueAs<SurfaceCloneOpt>(*this, TAG_DATA); }

void SurfaceCloneObj::IniObj() {
  CloneObj::IniObj();
  LinkKindData("SurfaceClone");
}

bool SurfaceCloneObj::CalcObjCSys(CSys<double>& out) {
  out = ParentCSys();
  return true;
}

void SurfaceCloneObj::ResetSurfCache() {
  surfPnts.pnts.count = 0;
  surfPnts.topos.count = 0;
  tris.count = 0;
  cumulAreas.count = 0;
}

void SurfaceCloneObj::Refresh() {
  if (IsDirty()) {
    // The tool is tested and refreshed here, ahead of the base class, so that a change of picks is
    // noticed and the old triangles are dropped.
    if (Tag* t = TagAt(TAG_KIND_TOOL); t && t->IsDirty()) {
      t->Refresh();
      ResetSurfCache();
    }
    SurfaceCloneOpt* d = Data();
    RefreshCount(d, SurfaceCloneOpt::TAG_COPY_COUNT);
    RefreshClamped(d, SurfaceCloneOpt::TAG_RAND_SCALE, 0, HUGE_VAL);
  }
  CloneObj::Refresh();
}

void SurfaceCloneObj::AllocSurfCache(const GObj& from) {
  const ExtrSurfTool* t = ExtrT();
  if (!t) return;
  Container<GeomPick<double>> picks;
  for (int k = 0; k < t->zones.count; ++k)
    if (const Zone* z = t->zones.items[k]) z->ExportPicks(picks);
  if (picks.count == 0) return;
  const Polys& g = from.polys;
  // The scene's points go in first and keep their indexes, so surfaces and topology that refer to
  // them stay valid in surfPnts.
  surfPnts.AddPntsAsNew(g.pnts);
  Container<DynamicArray<int>> edgePnts;
  // There is one list per edge of the topology, and the same lists go to each Freeze call, so they
  // persist from one surface to the next.
  for (int e = 0; e < g.topoSurf.edges.count; ++e) edgePnts.AddEmpty(g.topoSurf.edges.count);
  const int div = OptTagInt(Src(), CloneSrcOpt::TAG_NURBS_DIV, 16);
  Container<Pol> pols;
  for (int k = 0; k < picks.count; ++k) {
    const GeomPick<double>* p = picks.items[k];
    // A pick that is null or not a surface becomes -1, and the range test below skips it together
    // with indexes the scene does not have.
    const int i = p && p->IsESurfPick() ? p->ItemI() : -1;
    if (i >= 0 && i < g.surfs.count && g.surfs.items[i])
      g.surfs.items[i]->Freeze(pols, surfPnts, edgePnts, g.topoSurf, div);
  }
  for (int k = 0; k < pols.count; ++k)
    if (pols.items[k]) pols.items[k]->CalcTriple(&tris, nullptr);
  if (!cumulAreas.ReAlloc(tris.count)) return;
  double sum = 0;
  // Each entry is the sum so far: areas 2, 3 and 5 give 2, 5 and 10. The last one is the total
  // that CopyCount receives, and a larger triangle covers a wider range for the draw.
  for (int k = 0; k < tris.count; ++k) cumulAreas.items[k] = sum += AreaTriangle(surfPnts, tris.items[k]);
}

int SurfaceCloneObj::CopyCount(double total) const {
  const SurfaceCloneOpt* d = Data();
  const int count = OptTagInt(d, SurfaceCloneOpt::TAG_COPY_COUNT, 16);
  double n = 0;
  switch (OptTagInt(d, SurfaceCloneOpt::TAG_COUNT_MODE, 0)) {
    case 0:
      n = count;
      break;
    case 1: {
      const Tag* system = GlobalOpt::UnitsTag(UnitsData::TAG_SYSTEM);
      const double unit = system && system->Int() == 1 ? kSquareFoot : 1.0;
      // Whole units are counted, so an area below one unit gives no copies. With a count of 16, an
      // area of 3.7 in square metres gives 3 * 16 = 48. Under unit system 1, an area of 1.0 is
      // 10.76 square feet and gives 10 * 16 = 160.
      n = std::trunc(total / unit) * count;
      break;
    }
    default:
      return 0;
  }
  // A large area or count can ask for more copies than an int holds: none then.
  if (!std::isfinite(n) || n < 1 || n > INT_MAX) return 0;
  return int(n);
}

void SurfaceCloneObj::AllocClone(const GObj* sourceObject, double tolerance) {
  CloneObj::AllocClone(sourceObject, tolerance);
  SrcCloneDat data;
  if (!sourceObject || !CalcSrcCloneDat(data)) return;
  if (surfPnts.pnts.count == 0) AllocSurfCache(*sourceObject);
  if (cumulAreas.count == 0) return;
  const int n = CopyCount(cumulAreas.items[cumulAreas.count - 1]);
  // The whole batch is checked before the first copy is added, so the result is all of the copies
  // or none, not a part of them.
  if (!store->FitsCopies(n)) return;
  const SurfaceCloneOpt* d = Data();
  const bool turn = OptTagInt(d, SurfaceCloneOpt::TAG_RAND_ROT, 0) != 0;
  const double s = OptTagDbl(d, SurfaceCloneOpt::TAG_RAND_SCALE, 0);
  for (int c = 0; c < n; ++c) {
    // The draws follow a fixed order: triangle, point, turn, scale. Changing it changes the layout
    // that a given random sequence produces. A negative index skips this copy, so fewer than n can
    // result.
    const int k = BRand<double>::RandTriIndex(cumulAreas);
    if (k < 0) continue;
    const Vec3<int>& ids = tris.items[k];
    Vec3<double> p;
    BRand<double>::RandTrianglePnt(p, surfPnts, ids);
    CSys<double> frame;
    // The triangle's corners give the axes, and the origin is then moved to the drawn point.
    frame.AllocPol(surfPnts.Pos(ids.x), surfPnts.Pos(ids.y), surfPnts.Pos(ids.z));
    frame.O = p;
    // The size of the draw over 2^31 is the fraction of a full turn: 1073741824 gives 0.5 and so a
    // turn of -pi. The value becomes a double before fabs, so taking its absolute value cannot
    // overflow an integer.
    if (turn) frame._RotateCSys(-(std::fabs(double(RandomDraw())) / 2147483648.0) * kTwoPi);
    Vec3<double> scale;
    // The pointer stays null when no random scale is set, and AddClone then gets no scale at all.
    const Vec3<double>* by = nullptr;
    if (s != 0) {
      const double f = (1 - s) + 2 * s * RandomUnit();
      scale = Vec3<double>(f, f, f);
      by = &scale;
    }
    AddClone(&frame, by, data, nullptr, tolerance, n);
  }
}

void SurfaceCloneObj::Draw(Viewport& vp, Scene& scene) {
  CloneObj::Draw(vp, scene);
  if (ExtrSurfTool* t = ExtrT()) t->Draw(vp, true, false);
}
