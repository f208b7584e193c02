/*
 * Replaces the sloped polygons of the layer's selection with a thickened, overhanging roof.
 * Selection and result are two objects over one element store, so a single build can take out the
 * polygons it used and write the new ones. The constructor sets up both objects, and the build
 * relies on them being there.
 */
#include "tools/roofs/ExtendRoofTool.h"

#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "host/LwElements.h"
#include "math/CSys.h"
#include "tools/roofs/AutoRoofObj.h"
#include "tools/roofs/ExtendRoofObj.h"
#include "view/LwViewport.h"

namespace extend_roof_tool_detail {

// The cast goes through LwToolData because the pointer is taken to hold that base; a direct cast
// to the derived type would skip any base offset.
st_ExtendRoofData& ExtendRoofOf(void* inst) {
  return *static_cast<st_ExtendRoofData*>(static_cast<LwToolData*>(inst));
}

}  // namespace extend_roof_tool_detail

st_ExtendRoofData::st_ExtendRoofData() {
  elements = Own(new LwElements());
  source = Own(new GObj(*elements));
  roof = Own(new ExtendRoofObj(*elements));
  roof->IniObj();
  ResetRoofSel(*this);
  roof->FocusOptTags();
  test = 1;
}


void DrawExtendRoof(void* inst, st_LWWireDrawAccess* access) {
  st_ExtendRoofData& d = extend_roof_tool_detail::ExtendRoofOf(inst);
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  d.redraw = 0;
}

const char* BuildExtendRoof(void* inst, st_MeshEditOp* op) {
  st_ExtendRoofData& d = extend_roof_tool_detail::ExtendRoofOf(inst);
  if (BeginRoofSelBuild(d, op, false)) {
    ExtendRoofObj& roof = *d.roof;
    roof.ResetGeom();
    CSys<double> ground;
    ground.AllocPAxisLeft(GroundAxisCode(d.axis));
    DynamicArray<int> taken;
    roof.AllocExtendRoof(taken, *d.source, roof.Extend(), roof.Thickness(), roof.Reduce(), ground);
    // With no roof built the layer stays as it was: source polygons go only when there is
    // something to put in their place.
    if (roof.polys.pols.count > 0) {
      const Container<Pol>& from = d.source->polys.pols;
      for (int k = 0; k < taken.count; ++k) d.elements->Remove(from.items[taken.items[k]]->elem);
      d.elements->WritePolys(roof.polys.pols, roof.polys.uvMaps, nullptr);
      d.elements->WriteSurfaces(roof.polys.surfs, roof.polys.pnts);
    }
  }
  d.test = 0;
  return nullptr;
}

int Activate_w_ExtendRoof(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_ExtendRoofData>(version, global, local, PanelExtendRoof);
  if (r != 0) return r;
  return ActivateRoofSelTool(*static_cast<st_LWMeshEditTool*>(local), BuildExtendRoof, DrawExtendRoof);
}
