/*
 * Runs a magnet over the selected faces from a line held by two handles. Each build fills the two
 * stores in ReadStores, then Compute hands the line, the threshold and the work plane's frame to
 * the object, which collects the old positions of the points it moves. DrawMore reads the same
 * handles, threshold and frame, so the guides match the band the run used. The threshold lives in
 * the options record rather than in the tool, and the panel callbacks read and write it there.
 */
#include "tools/measure/LineMagnetTool.h"

#include "document/GObj.h"
#include "host/LwElements.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/VectorTool.h"
#include "tools/measure/Dimension.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

VectorArray<Vec3<double>, double> magnet_movedPntPos;

namespace {

OPTIONS& MagnetRec() { return *options.ObjDefer(); }

// The line's ends when both handles exist apart; false otherwise.
bool MagnetLine(const VectorTool& tool, Vec3<double>& a, Vec3<double>& b) {
  const Hnd* pivot = tool.pivotHnd.object;
  const Hnd* dir = tool.dirHnd.object;
  // Written as a negated comparison so that a NaN distance is refused along with zero.
  if (!pivot || !dir || !(tool.Dist() > 0)) return false;
  a = pivot->pos;
  b = dir->pos;
  return true;
}

// The work plane's frame; the top frame when the tool has none.
CSys<double> MagnetFrame(const VectorTool& tool) {
  if (const Ucs* u = tool.WorkUcs()) return u->cs;
  CSys<double> top{};
  top.I = Vec3<double>(1, 0, 0);
  top.J = Vec3<double>(0, 1, 0);
  top.K = Vec3<double>(0, 0, 1);
  return top;
}

}  // namespace

st_LineMagnetData::st_LineMagnetData() {
  // Both stores come first because the object and the snap are built over references to them.
  faceStore = Own(new LwElements());
  snapStore = Own(new LwElements());
  object = Own(new GObj(*faceStore));
  snap = Own(new CSnap(*snapStore, MagnetRec().snapOptions));
  vectorTool = Own(new VectorTool());
  SetDimensionInputMode(*vectorTool, VectorTool::TAG_MODE, 4);
  vectorTool->FocusOptTags();
  test = 1;
}

BTool* st_LineMagnetData::ToolM() { return vectorTool; }

void st_LineMagnetData::ReadStores(st_MeshEditOp* op) {
  ReadDimensionStores(*snapStore, *snap, op);
  faceStore->AddLwMesh(1, LW_FACE, 0, op);
  object->ResetGeom();
  object->AllocObjectTopo(false);
}

void st_LineMagnetData::Compute(st_MeshEditOp*) {
  Vec3<double> a, b;
  // Returning here leaves the list of moved points as the previous run filled it.
  if (!MagnetLine(*vectorTool, a, b)) return;
  object->Magnet(magnet_movedPntPos, a, b, MagnetRec().d312, MagnetFrame(*vectorTool));
}

void st_LineMagnetData::DrawMore(Viewport& viewport) {
  vectorTool->DrawHelpers(viewport, false);
  Vec3<double> a, b;
  if (MagnetLine(*vectorTool, a, b)) {
    // A unit vector across the line within the work plane. For a line along X, K along Z and a
    // threshold of 0.5 the guides run at y = 0.5 and y = -0.5; the sign of the cross product does
    // not matter, as both sides are drawn.
    const Vec3<double> m = UnitVec(UnitVec(CrossVec(b - a, MagnetFrame(*vectorTool).K)));
    const Vec3<double> off = m * MagnetRec().d312;
    viewport.DRAW_AXIS(a + off, b + off, 0);
    viewport.DRAW_AXIS(a - off, b - off, 0);
  }
  // Outside the test above, so the markers show even while there is no usable line.
  for (int i = 0; i < magnet_movedPntPos.count; ++i) viewport.DRAW_PNT(magnet_movedPntPos.items[i], 0, 1);
}

int Activate_w_LineMagnetTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_LineMagnetData>(version, global, local, PanelLineMagnet);
}

LWXPanelID PanelLineMagnet(void*) {
  static constexpr st_XPControl ctl[] = {{MAGNET_THRESHOLD, "Threshold", "distance"}, {0, nullptr, nullptr}};
  static constexpr auto cdata = PanelRows(ctl);
  return LwTool::MakePanel(ctl, cdata, nullptr, GetLineMagnet, SetLineMagnet);
}

void* GetLineMagnet(void* inst, unsigned long vid) {
  if (!inst || vid != MAGNET_THRESHOLD) return nullptr;
  return &MagnetRec().d312;
}

int SetLineMagnet(void* inst, unsigned long vid, void* value) {
  if (!inst || vid != MAGNET_THRESHOLD) return HS_XPRC_NONE;
  // A null value keeps the threshold but still goes on to PanelSet.
  if (value) MagnetRec().d312 = *static_cast<const double*>(value);
  return LwTool::PanelSet(inst);
}
