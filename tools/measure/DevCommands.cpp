/*
 * Two mesh-edit commands: one lets each element of the foreground layer log itself, the other
 * turns random samples around a polygon island into points. Both open an edit through the host's
 * command record, read the mesh into an LwNurbs, and call the edit's done function last. The
 * stores live in an inner block, so they are destroyed while the edit is still open. The sampling
 * command collects its points in a separate Nurbs, which goes to the mesh in one write.
 */
#include "tools/measure/DevCommands.h"

#include "foundation/containers/DynamicArray.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/command.h"
#include "math/Rand.h"
#include "nurbs/host/LwNurbs.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace dev_commands_detail {

constexpr const char* kDevLayerMessage = "Select only one foreground layer!";
constexpr int kIslandType = 4;

// Null stands for a missing command record, a missing editBegin or an edit the host did not open;
// the callers then leave without calling EndDevEdit.
st_MeshEditOp* BeginDevEdit(void* local, int selMode) {
  auto* cmd = static_cast<st_LWModCommand*>(local);
  return cmd && cmd->editBegin ? cmd->editBegin(0, 0, selMode) : nullptr;
}

void EndDevEdit(st_MeshEditOp* op) {
  if (op->done) op->done(op->state, 0, 0);
}

// The samples outside the island's outline, as new points of result.
void ScatterAround(PolygonIsland<double>& island, Nurbs<double>& result) {
  // The outline keeps x and y only, and only of the island's first loop; further loops play no
  // part in the test.
  DynamicArray<Vec2<double>> outline;
  if (island.loops.count > 0) {
    const Interval1D& loop = island.loops.items[0];
    for (int k = 0; k < loop.count; ++k) {
      const Vec3<double> p = island.cps.items[loop.start + k].CalcCp();
      outline.Add(Vec2<double>(p.x, p.y), loop.count);
    }
  }
  island.RefreshBox();
  const Vec3<double> lo = island.box.min, hi = island.box.max;
  for (int i = 0; i < TEST_SAMPLE_COUNT; ++i) {
    // Two named draws fix the order, x first and then y; as arguments of one call their order
    // would be unspecified. The stretch is measured from the low corner: for a box from 0 to 10, a
    // draw of 0.5 gives 0 + 10 * 0.55 = 5.5.
    const double u1 = Rand::ValT<double>() * TEST_SAMPLE_STRETCH;
    const double u2 = Rand::ValT<double>() * TEST_SAMPLE_STRETCH;
    const Vec2<double> s(lo.x + (hi.x - lo.x) * u1, lo.y + (hi.y - lo.y) * u2);
    if (IsPntInPolygonFnc(s, outline, TEST_SAMPLE_TOLERANCE) == e_BoundEdgeOutside)
      result.pnts.AddNewPoint(Vec3<double>(s.x, s.y, lo.z), TEST_SAMPLE_COUNT);
  }
}

}  // namespace dev_commands_detail

int Activate_w_LogScene(int version, HostGlobalFunc global, void* local, void*) {
  using namespace dev_commands_detail;
  if (version != HS_COMMAND_VERSION) return 1;
  globalm = global;
  LoadOptions(options, g_opt);
  // Checked before the edit opens, so a refusal has nothing to close.
  if (!isPrimaryLyrOnlySelcted()) {
    sys.ObjDefer()->MessageError(kDevLayerMessage, nullptr);
    return 0;
  }
  st_MeshEditOp* op = BeginDevEdit(local, HS_OPSEL_ALL);
  if (!op) return 0;
  {
    LwNurbs scene(op, global, 1);
    scene.AllocUV(op, global);
    scene.AllocMat(op, global);
    // Empty slots are skipped but still counted, so the logged index is the element's place in the
    // store.
    for (int j = 0; j < scene.elems.count; ++j)
      if (const Element<double>* e = scene.elems.items[j]) e->Log("scene", j);
  }
  EndDevEdit(op);
  return 0;
}

// Unlike the other commands it keeps no lookup and loads no options.
int Activate_w_Test(int version, HostGlobalFunc global, void* local, void*) {
  if (version != HS_COMMAND_VERSION) return 1;
  Test_Generate_points(global, static_cast<st_LWModCommand*>(local));
  return 0;
}

void Test_Generate_points(HostGlobalFunc global, st_LWModCommand* cmd) {
  using namespace dev_commands_detail;
  st_MeshEditOp* op = BeginDevEdit(cmd, HS_OPSEL_USER);
  if (!op) return;
  {
    LwNurbs source(op, global, 0);
    Nurbs<double> result;
    // The type test guards the static_cast. With no element, several, or one of another type,
    // result stays empty and the write still follows.
    if (source.elems.count == 1 && source.elems.items[0] && source.elems.items[0]->Type() == kIslandType)
      ScatterAround(static_cast<PolygonIsland<double>&>(*source.elems.items[0]), result);
    LwNurbs::Write(op, result);
  }
  EndDevEdit(op);
}
