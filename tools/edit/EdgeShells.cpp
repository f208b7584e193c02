/*
 * Binds two edge-picking servers to the host and gives them builds that create no geometry. Each
 * build makes sure the layer's NURBS object and the edge tool over it exist, so that picking has
 * something to work on, then drops the previous result. Both servers share one panel description
 * whose getter and setter ignore the id.
 */
#include "tools/edit/EdgeShells.h"

#include "tools/edit/EditPlugin.h"

EdgeReduceLwPlugin EdgeReduce_lw_plugin;
EdgeDivideLwPlugin EdgeDivide_lw_plugin;

namespace {

const st_XPControl kEdgeShellControls[] = {{0, nullptr, nullptr}};
const st_XPData kEdgeShellData[] = {{0, nullptr, nullptr}};
const uintptr_t kEdgeShellHints[] = {0};

const s_EditPanel kEdgeShellPanel = {kEdgeShellControls, kEdgeShellData, kEdgeShellHints, GetEdgeShell,
                                     SetEdgeShell};

}  // namespace

int EdgeReduceActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EdgeTool>::ActivateServer(EdgeReduce_lw_plugin, version, global, local, serverData);
}

int EdgeDivideActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EdgeTool>::ActivateServer(EdgeDivide_lw_plugin, version, global, local, serverData);
}

LWXPanelID EdgeReduceLwPlugin::Panel() { return MakeEditPanel(xpanel, panel, kEdgeShellPanel); }

LWXPanelID EdgeDivideLwPlugin::Panel() { return MakeEditPanel(xpanel, panel, kEdgeShellPanel); }

void EdgeReduceLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  // Without tags the edge choice stays unlinked, so no option here switches curve segments or
  // surface edges on or off.
  StartEditBuild(*this, op);
  ReplaceEditResult(*this, nullptr);
}

void EdgeDivideLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  StartEditBuild(*this, op);
  ReplaceEditResult(*this, nullptr);
}

void* GetEdgeShell(void*, unsigned long) { return nullptr; }

int SetEdgeShell(void*, unsigned long, void*) { return 0; }
