// The clone object's pick area: closed bodies extruded from the picked faces of the scene, and
// the cut of a copy against them.

#include <cmath>
#include <memory>

#include "cells/TagValue.h"
#include "geometry/Remap.h"
#include "mesh/cut/CutEdg.h"
#include "tools/clone/CloneObj.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "view/Ucs.h"
#include "view/WrapPick.h"
#include "view/Zone.h"

namespace clone_area {

using PickList = Container<GeomPick<double>>;

// An index of -1 can match no array entry, so points marked here no longer refer to an existing
// element point.
void MarkPntsNew(Points<double>& pts) {
  for (int k = 0; k < pts.pnts.count; ++k) {
    pts.pnts.items[k].state = kPntStateNew;
    pts.pnts.items[k].elemPntI = -1;
  }
}

// The edge segments of each surface come first, then the old topology is dropped, and only then
// are the point and edge tables built. It has to run again whenever the surface set changes, so
// both the picked faces and the extruded body pass through it.
void RebuildSurfTopo(Polys& m) {
  for (int s = 0; s < m.surfs.count; ++s)
    if (m.surfs.items[s]) m.surfs.items[s]->ReAllocEdgSeg();
  m.ResetTopo();
  m.topoSurf.AllocPntSurfI();
  m.topoSurf.AllocEdges();
}

// The picked polygons and surfaces of from, on points of their own, as face surfaces.
bool PickedFaces(Polys& set, const PickList& picks, const GObj& from) {
  const Polys& src = from.polys;
  for (int k = 0; k < picks.count; ++k) {
    const GeomPick<double>* p = picks.items[k];
    // A null pick gets -1 like a pick without an item, and both are skipped. The index is also
    // checked against the arrays of from below, so a pick beyond their end adds nothing.
    const int i = p ? p->ItemI() : -1;
    if (!p || i < 0) continue;
    if (p->IsPolPick()) {
      if (i < src.pols.count && src.pols.items[i])
        set.pols.AddOwned(new Pol(set.pnts, *src.pols.items[i]), picks.count);
    } else if (p->IsESurfPick()) {
      if (i < src.surfs.count && src.surfs.items[i])
        set.surfs.AddOwned(src.surfs.items[i]->Clone(set.pnts), picks.count);
    }
  }
  if (set.pols.count == 0 && set.surfs.count == 0) return false;
  // The remap waits until every pick is in, so one pass against the source points covers polygons
  // and surfaces together.
  set.RemapPnt(src.pnts);
  MarkPntsNew(set.pnts);
  set.PolysToFSurf(nullptr);
  set.NSurfToFSurf(1e-10);
  // The polygons have been turned into surfaces by now; they go, with their uv maps, so that only
  // surfaces reach the extrusion.
  set.pols.Reset();
  set.uvMaps.Reset();
  RebuildSurfTopo(set);
  return set.surfs.count > 0;
}

}  // namespace clone_area

using namespace clone_area;

void CloneObj::AllocArea(const GObj* from) {
  // Each list becomes a body of its own: the work plane gives one list with one pick, and each
  // non-null zone gives one list with all its picks.
  Container<PickList> lists;
  if (IsToolCast<CsTool>()) {
    const Ucs* u = static_cast<const CsTool*>(Tool())->WorkUcs();
    if (u && u->IsPickPol() && u->pick.object->pick.object) {
      auto* l = new PickList();
      // The list owns its picks, so it gets a clone and the work plane keeps the original.
      l->AddOwned(u->pick.object->pick.object->Clone(), 1);
      lists.AddOwned(l, 1);
    }
  } else if (IsToolCast<EditTool>()) {
    const EditTool* e = static_cast<const EditTool*>(Tool());
    for (int k = 0; k < e->zones.count; ++k)
      if (const Zone* z = e->zones.items[k]) {
        auto* l = new PickList();
        z->ExportPicks(*l);
        lists.AddOwned(l, e->zones.count);
      }
  }
  const double scale = OptTagDbl(Src(), CloneSrcOpt::TAG_SCALE, 1.0);
  // For a scene source the height is the diagonal of the points' box times the scale: a 3 by 4 by
  // 12 box at scale 2 gives 13 * 2 = 26. The diagonal is at least as long as the box in any
  // direction. A library shape gives twice its scaled z size. Without points or a valid preset the
  // height stays 0.
  double h = 0;
  if (OptTagInt(Src(), CloneSrcOpt::TAG_TYPE, 0) == 0) {
    BBox<double> box;
    box.SetAccumStart();
    for (int k = 0; k < store->inPnts.count; ++k) box.AddPnt(store->inPnts.items[k]);
    if (store->inPnts.count > 0) h = (box.max - box.min).Length() * scale;
  } else {
    int i = -1;
    // WrapPreset fills i, so it must stay the first operand; the validity test and the array
    // access both read i.
    const OldLibFile* f = WrapPreset(i) && library->IsPresetValid(i) ? library->presets.items[i] : nullptr;
    if (const Shape* shape = f ? f->ShapeC() : nullptr) h = shape->dimension.z * scale * 2;
  }
  // The new area is in place before the source test, so a null from leaves an area without
  // volumes, not a null one.
  area = std::make_unique<GObj>(*store);
  if (!from) return;
  const int div = OptTagInt(Src(), CloneSrcOpt::TAG_NURBS_DIV, 16);
  for (int k = 0; k < lists.count; ++k) {
    Polys set(*store);
    if (!PickedFaces(set, *lists.items[k], *from)) continue;
    auto body = std::make_unique<CutEdg>(*store);
    Remap<double> remap(body->pnts, set.pnts, 0);
    DynamicArray<int> faces;
    set.ExtrudeNurbs(*body, remap, faces, 1, h);
    // A body without surfaces, or later without polygons, is skipped and freed by its unique_ptr;
    // the other lists still get theirs.
    if (body->surfs.count == 0) continue;
    RebuildSurfTopo(*body);
    body->SurfToPolys(div);
    if (body->pols.count == 0) continue;
    // SurfToPolys has just added polygons, so the topology is reset before the point tables for
    // polygons and surfaces are built.
    body->ResetTopo();
    body->topoPol.AllocPntPolI();
    body->topoSurf.AllocPntSurfI();
    for (int p = 0; p < body->pols.count; ++p)
      if (body->pols.items[p]) body->pols.items[p]->Alloc2d();
    body->ReAllocEdgesMem();
    // release hands the body over to the volumes list, so it must not be used after this line.
    area->volumes.MoveObject(body.release(), lists.count);
  }
}

void CloneObj::AddCutCopy(Polys& copy, const CSys<double>& objFrame, double tolerance) {
  const bool csTool = IsToolCast<CsTool>();
  // The cut happens in world, where the area lies, so a copy made in the object frame is moved
  // there first and the kept part is moved back below. The box is refreshed after the move because
  // the points have changed place.
  if (csTool) copy.TransfRightCStoPlatfCS(objFrame);
  copy.RefreshBB();
  if (!area) return;
  Polys cut(*store);
  area->volumes.BooleanRT_UV(cut, nullptr, copy, nullptr, e_RTBOOL_INT, tolerance);
  if (csTool)
    for (int k = 0; k < cut.pnts.pnts.count; ++k) {
      Vec3<double>& p = cut.pnts.pnts.items[k].pos;
      // p is also the output, so the input is a temporary copy that stays whole while p is being
      // written.
      objFrame.CalcPntWorldToCs(p, Vec3<double>(p));
    }
  polys.AddPolysNurbsUV(cut, true, false, false);
}
