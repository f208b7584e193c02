/*
 * Runs Join and Explode as one-shot edits through a shared frame. RunConnectCommand checks the
 * version and the layer, opens the edit, reads the selection into a store with an object over it,
 * and begins the build. The lambda passed as work then removes the old elements, writes the new
 * ones and fills the counts, which the frame shows once the edit is closed.
 */
#include "tools/edit/ConnectCommands.h"

#include <cstdio>

#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/command.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace connect_cmd_detail {

constexpr const char* ONE_LAYER = "Select only one foreground layer!";
constexpr double JOIN_TOLERANCE = 1.5873015873015873e-06;  // 1/630000
constexpr int LINE_SIZE = 64;

struct s_Counts {
  int curves = 0;
  int surfaces = 0;
};

// Null slots are skipped, as are curves with a negative index, which have no element to remove.
void RemoveCurves(LwElements& store, const Curs& curs) {
  for (int i = 0; i < curs.curves.count; ++i)
    if (const Cur* c = curs.curves.items[i]; c && c->elemIndex >= 0) store.Remove(c->elemIndex);
}

// The command's frame: the layer check, the edit over the selection, work between the read and
// the end of the edit, then the box with the two counts. A refused edit changes nothing and
// reports zero counts.
template <class F>
int RunConnectCommand(int version, HostGlobalFunc global, void* local, const char* curLabel, const char* surLabel,
                      F work) {
  // Only a version mismatch returns 1. A refused layer selection returns 0 after its own error
  // box, and so does a refused edit after the box with the counts.
  if (version != HS_COMMAND_VERSION) return 1;
  globalm = global;
  LoadOptions(options, g_opt);
  if (!isPrimaryLyrOnlySelcted()) {
    sys.ObjDefer()->MessageError(ONE_LAYER, nullptr);
    return 0;
  }
  auto* cmd = static_cast<st_LWModCommand*>(local);
  st_MeshEditOp* op = cmd && cmd->editBegin ? cmd->editBegin(0, 0, HS_OPSEL_USER) : nullptr;
  s_Counts counts;
  if (op) {
    if (lw_wrap.object) {
      // Both locals end with this block, before done closes the edit. The object is declared after
      // the store it refers to, so it is destroyed first.
      LwElements store;
      store.AddLwMesh(1, 0, HS_LAYER_PRIMARY, op);
      GObj obj(store);
      obj.AllocObjectTopo(true);
      store.BuildBegin(*lw_wrap.object);
      work(store, obj, counts);
    }
    // Reached even when lw_wrap is empty and no work was done, so that an edit once opened is also
    // closed.
    if (op->done) op->done(op->state, 0, 0);
  }
  char line1[LINE_SIZE], line2[LINE_SIZE];
  // Text beyond 63 characters would be cut to leave room for the ending null; "12 curve(s)
  // modified" takes 20.
  std::snprintf(line1, sizeof line1, "%d %s", counts.curves, curLabel);
  std::snprintf(line2, sizeof line2, "%d %s", counts.surfaces, surLabel);
  sys.ObjDefer()->MessageInfo(line1, line2);
  return 0;
}

}  // namespace connect_cmd_detail

int Activate_JoinCmd(int version, HostGlobalFunc global, void* local, void*) {
  using namespace connect_cmd_detail;
  return RunConnectCommand(version, global, local, "curve(s) modified", "surface(s) modified",
                           [](LwElements& store, GObj& obj, s_Counts& counts) {
                             // All removals come before Join, while the entries still carry the
                             // indices of the elements they were read from.
                             RemoveCurves(store, obj.curs);
                             for (int i = 0; i < obj.polys.pols.count; ++i)
                               if (const Pol* p = obj.polys.pols.items[i]; p && p->elem >= 0) store.Remove(p->elem);
                             for (int i = 0; i < obj.polys.surfs.count; ++i)
                               if (const Surf* s = obj.polys.surfs.items[i]; s && s->elem >= 0) store.Remove(s->elem);
                             counts.curves = obj.curs.Join(JOIN_TOLERANCE);
                             // Polygons and surfaces share one count, shown as "surface(s)
                             // modified".
                             counts.surfaces = obj.polys.Join(JOIN_TOLERANCE);
                             store.WriteCurs(obj.curs.curves, *obj.curs.points, nullptr);
                             store.WritePolys(obj.polys.pols, obj.polys.uvMaps, nullptr);
                             store.WriteSurfaces(obj.polys.surfs, obj.polys.pnts);
                           });
}

int Activate_ExplodeCmd(int version, HostGlobalFunc global, void* local, void*) {
  using namespace connect_cmd_detail;
  return RunConnectCommand(version, global, local, "curves exploded", "surfaces exploded",
                           [](LwElements& store, GObj& obj, s_Counts& counts) {
                             RemoveCurves(store, obj.curs);
                             counts.curves = obj.curs.ExplodeCurs(true);
                             store.WriteCurs(obj.curs.curves, *obj.curs.points, nullptr);
                             Polys out(store);
                             DynamicArray<int> pols, surfs;
                             // Explode puts the new geometry into out and lists the source
                             // polygons and surfaces it took apart. Only the listed sources are
                             // removed, so the others keep their elements. With pols {0, 3} and
                             // surfs {1}, up to three elements go and the count shown is 3.
                             obj.polys.Explode(out, pols, surfs);
                             for (int i = 0; i < pols.count; ++i)
                               if (const Pol* p = obj.polys.pols.items[pols.items[i]]; p && p->elem >= 0)
                                 store.Remove(p->elem);
                             for (int i = 0; i < surfs.count; ++i)
                               if (const Surf* s = obj.polys.surfs.items[surfs.items[i]]; s && s->elem >= 0)
                                 store.Remove(s->elem);
                             store.WritePolys(out.pols, out.uvMaps, nullptr);
                             store.WriteSurfaces(out.surfs, out.pnts);
                             counts.surfaces = pols.count + surfs.count;
                           });
}
