/*
 * Cuts the primary layer's object along the line between a vector tool's pivot and direction
 * handles, with optional parallel blades on both sides. ReadStores reads the layers and collects
 * the curve loops, and Compute then passes the handles, blade settings and loops to the object's
 * Knife. The loops sit in a static store outside the tool data, so ReadStores must run before
 * Compute for them to match the layer. The panel edits the cut options in place, and both the
 * drawing and the cut read them from there.
 */
#include "tools/edit/KnifeTool.h"

#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/Curs.h"
#include "hostsdk/xpanel.h"
#include "host/LwElements.h"
#include "tools/edit/CutUtilOpt.h"
#include "tools/edit/EditPick.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorFrame.h"
#include "tools/framework/VectorTool.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace {

Tag* CutOptTag(int i) {
  CutUtilOpt* c = CutOpt();
  return c ? c->TagAt(i) : nullptr;
}

int KnifeOptInt(int i) { return OptTagInt(CutOpt(), i, 0); }

// The blades on either side: "KnifeBladeCount" while "KnifeBlades" is on, else none.
int KnifeBladeCount() {
  return KnifeOptInt(CutUtilOpt::TAG_KNIFE_BLADES) != 0 ? KnifeOptInt(CutUtilOpt::TAG_KNIFE_BLADE_COUNT) : 0;
}

double KnifeBladeDist() { return OptTagDbl(CutOpt(), CutUtilOpt::TAG_KNIFE_BLADE_DIST, 0); }

}  // namespace

// One store for the whole program, made on first use and shared by all knife instances.
Curs& KnifeIslandLoops() {
  static Curs scene_iloops;
  return scene_iloops;
}

void st_KnifeData::ReadStores(st_MeshEditOp* op) {
  in->AddLwMesh(0, 0, SnapLayers(), op);
  out->AddLwMesh(1, 0, 0, op);
  snap->AllocObjectTopo(false);
  obj->AllocVolumesUV(true, true);
  Curs& loops = KnifeIslandLoops();
  // The store outlives a single read, so loops from an earlier one are cleared before the new ones
  // are exported.
  loops.Reset();
  CGroups groups(obj->curs, obj->curs.CheckAxis(), EventTolerance());
  groups.ExportIloops(loops);
}

void st_KnifeData::Compute(st_MeshEditOp* op) { BuildKnife(*this, op); }

void st_KnifeData::DrawMore(Viewport& viewport) {
  tool->DrawHelpers(viewport, false);
  const int count = KnifeBladeCount();
  const Ucs* ucs = tool->WorkUcs();
  // Two lines are drawn for each step of the count, hence the doubled budget; 2.0 keeps the
  // product in double, where a large count cannot overflow.
  if (!tool->pivotHnd.object || !tool->dirHnd.object || !ucs || count <= 0 || !FitsBuildBudget(2.0 * count)) return;
  const Vec3<double> p = tool->pivotHnd.object->pos, q = tool->dirHnd.object->pos;
  // A unit vector perpendicular to both the cut line and the work plane's K axis, so the blades
  // shift sideways within the plane. For p = (2,0,0), q = (0,0,0) and K = (0,0,1) it lies along y;
  // with a distance of 0.5 the second pair of blades runs at y = 1 and y = -1.
  const Vec3<double> n = UnitVec(CrossVec(UnitVec(p - q), ucs->cs.K));
  const double dist = KnifeBladeDist();
  // Starts at 1 because a shift of 0 would be the cut line itself.
  for (int j = 1; j <= count; ++j) {
    const Vec3<double> shift = n * (j * dist);
    viewport.DRAW_LINE(p + shift, q + shift, 6);
    viewport.DRAW_LINE(p - shift, q - shift, 6);
  }
}

void BuildKnife(st_KnifeData& d, st_MeshEditOp*) {
  VectorTool& t = *d.tool;
  const Ucs* ucs = t.WorkUcs();
  // A cut needs both handles, the work plane and the document; lacking any of them, the layer
  // stays as it is.
  if (t.pivotHnd.object && t.dirHnd.object && ucs && lw_wrap.object) {
    d.out->BuildBegin(*lw_wrap.object);
    d.obj->Knife(t.pivotHnd.object->pos, t.dirHnd.object->pos, KnifeBladeCount(), KnifeBladeDist(),
                 KnifeIslandLoops(), EventTolerance(), ucs->cs);
  }
  // Cleared whether or not a cut was made.
  d.test = 0;
}

// The numeric panel; its names are the knife's own.
namespace knife_tool_panel {

enum : unsigned long { ID_BLADES = 0x8000, ID_COUNT = 0x8001, ID_DIST = 0x8002 };

constexpr st_XPControl kControls[] = {
    {ID_BLADES, "Side Blades", "iBoolean"},
    {ID_COUNT, "Count", "integer"},
    {ID_DIST, "Distance", "distance"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

st_KnifeData& Data(void* inst) { return *static_cast<st_KnifeData*>(inst); }

void* GetKnife(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  // While the side blades are off, the count and distance rows get null and only the switch itself
  // has an address.
  const bool blades = KnifeOptInt(CutUtilOpt::TAG_KNIFE_BLADES) != 0;
  Tag* t = nullptr;
  switch (id) {
    case ID_BLADES: t = CutOptTag(CutUtilOpt::TAG_KNIFE_BLADES); break;
    case ID_COUNT: t = blades ? CutOptTag(CutUtilOpt::TAG_KNIFE_BLADE_COUNT) : nullptr; break;
    case ID_DIST:
      // The distance is held as a double, so its address is returned from here and does not pass
      // through the integer access at the end.
      if (DblCell* dist = blades ? TagValueAs<DblCell>(CutOptTag(CutUtilOpt::TAG_KNIFE_BLADE_DIST)) : nullptr)
        return &dist->value;
      return nullptr;
    default: return nullptr;
  }
  return t ? t->IntM() : nullptr;
}

// Negative counts and distances are 0, in the host's value as well; the tags are not marked.
int SetKnife(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  switch (id) {
    case ID_BLADES:
    case ID_COUNT: {
      int& v = *static_cast<int*>(value);
      // The switch shares this branch but is stored as it comes; only the count is raised to 0, so
      // -3 becomes 0.
      if (id == ID_COUNT && v < 0) v = 0;
      Tag* t = CutOptTag(id == ID_BLADES ? CutUtilOpt::TAG_KNIFE_BLADES : CutUtilOpt::TAG_KNIFE_BLADE_COUNT);
      if (int* p = t ? t->IntM() : nullptr) *p = v;
      break;
    }
    case ID_DIST: {
      double& v = *static_cast<double*>(value);
      if (v < 0) v = 0;
      Tag* t = CutOptTag(CutUtilOpt::TAG_KNIFE_BLADE_DIST);
      if (t && t->value.object) {
        // A temporary cell carries the distance into the tag's existing cell, which is overwritten
        // in place and not exchanged for another.
        DistCell c;
        c.Ini(v);
        t->value.object->Copy(c);
      }
      break;
    }
    default: return HS_XPRC_NONE;
  }
  // Reached only for the three known ids, and also when the options are missing and nothing could
  // be stored.
  return LwTool::PanelChanged(Data(inst));
}

LWXPanelID PanelKnife(void*) { return LwTool::MakePanel(kControls, kData, nullptr, GetKnife, SetKnife); }

}  // namespace knife_tool_panel

int Activate_w_KnifeTool(int version, HostGlobalFunc global, void* local, void*) {
  // The frame's activation comes first, and the press handler is replaced only if it succeeded; a
  // failure code is returned unchanged.
  const int r = ActivateLwFrame<st_KnifeData>(version, global, local, knife_tool_panel::PanelKnife);
  // The press leaves the tool unrefreshed.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->down = LwTool::Down;
  return r;
}
