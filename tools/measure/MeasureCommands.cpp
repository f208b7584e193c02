/*
 * Three one-shot commands over the user's selection. Each checks the version and loads the
 * options, begins an edit, reads the selected polygons into a local store, works on a geometry
 * object built over that store, and shows the result in a message. StartMeasureCommand has to run
 * first, because it sets the host lookup and the options for the rest of the command. Once an edit
 * has begun, each path ends it through EndEdit. The return value is 1 only for a version mismatch;
 * an edit that cannot begin returns 0.
 */
#include "tools/measure/MeasureCommands.h"

#include <memory>

#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/text/DynamicString.h"
#include "geometry/curves/Curs.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/command.h"
#include "math/Units.h"
#include "mesh/ops/MeshRepair.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace {

constexpr char const* LAYER_MESSAGE = "Select only one foreground layer!";
constexpr char const* VOLUME_ERROR = "Volume Error!";
constexpr double FIX_TOLERANCE = 1.5873015873015873e-06;  // 1/630000
constexpr int REPORT_PIECE = 512;

// The command's start: false for another version; else the host's lookup is kept and the
// options loaded. The edit-begin function, or null.
bool StartMeasureCommand(int version, HostGlobalFunc global) {
  // Checked before anything is stored, so a refused call leaves the host lookup and the options as
  // they were.
  if (version != HS_COMMAND_VERSION) return false;
  globalm = global;
  LoadOptions(options, g_opt);
  return true;
}

// Null when there is no command record or it has no begin function, as well as when the host
// itself returns null; callers then stop without an EndEdit.
st_MeshEditOp* BeginUserEdit(void* local) {
  auto* cmd = static_cast<st_LWModCommand*>(local);
  return cmd && cmd->editBegin ? cmd->editBegin(0, 0, HS_OPSEL_USER) : nullptr;
}

void EndEdit(st_MeshEditOp* op) {
  if (op->done) op->done(op->state, 0, 0);
}

// The selected polygons of the primary layer of the type (0 every type) into store.
void ReadSelected(LwElements& store, st_MeshEditOp* op, int type) {
  store.AddLwMesh(1, type, 0, op);
  // The build step needs a current wrap and is skipped without one.
  if (lw_wrap.object) store.BuildBegin(*lw_wrap.object);
}

// Area and divergence-theorem volume of one part's triangles, added to the sums; unsplit counts
// the faces that could not be split into triangles, which add nothing.
void SumTriangles(Polys& part, double& area, double& volume, int& unsplit) {
  // The count is taken before splitting, so pieces appended by a split are not split again; the
  // second loop reads the count afresh and takes them in. A failed split counts only for a polygon
  // of more than three points, since a triangle needs none and a shorter one has no area.
  const int n = part.pols.count;
  for (int k = 0; k < n; ++k)
    if (!part.TriplePolygonUV(k, 1e-10) && part.pols.items[k] && part.pols.items[k]->points.count > 3) ++unsplit;
  const auto& pts = part.pnts.pnts;
  for (int k = 0; k < part.pols.count; ++k) {
    const Pol* p = part.pols.items[k];
    if (!p || p->points.count != 3) continue;
    const Vec3<double>& a = pts.items[p->points.items[0]].pos;
    const Vec3<double>& b = pts.items[p->points.items[1]].pos;
    const Vec3<double>& c = pts.items[p->points.items[2]].pos;
    // Half the length of the cross product of the two edges that meet at b.
    area += 0.5 * Vec3<double>::CrossRight(a - b, c - b).Length();
    // Twice the signed area of the triangle's projection on the XY plane. Times the mean height
    // and halved, it gives the signed prism between the triangle and z = 0, hence the division by
    // 6. For (0,0,1), (1,0,1), (0,1,1) s is 1 and the volume grows by 1 * 3 / 6 = 0.5. Triangles
    // wound the other way subtract, so the sum is the enclosed volume only for a closed,
    // consistently wound surface.
    const double s = a.x * b.y - a.y * b.x + b.x * c.y - b.y * c.x + a.y * c.x - a.x * c.y;
    volume += s * (a.z + b.z + c.z) / 6;
  }
}

}  // namespace

int Activate_w_AreaVolume(int version, HostGlobalFunc global, void* local, void*) {
  if (!StartMeasureCommand(version, global)) return 1;
  st_MeshEditOp* op = BeginUserEdit(local);
  if (!op) return 0;
  LwElements store;
  ReadSelected(store, op, HS_FACE);
  double area = 0, volume = 0;
  bool volumeError = false;
  int unsplit = 0;
  {
    GObj obj(store);
    obj.AllocVolumesUV(false, false);
    for (int i = 0; i < obj.volumes.objects.count; ++i) {
      CutEdg* part = obj.volumes.objects.items[i];
      if (!part) continue;
      // One bad part spoils the volume but not the area, so the loop goes on summing.
      if (!part->IsPolVolumeObj()) volumeError = true;
      SumTriangles(*part, area, volume, unsplit);
    }
  }
  ec_DistUnits unit;
  int digits;
  GlobalOpt::ReadUnits(unit, digits);
  DynamicString<char> areaLine, volumeLine;
  Units::PrintfArea(areaLine, area, unit, digits);
  // Neither sum holds a face that could not be split: the volume is not the solid's.
  if (volumeError || unsplit > 0)
    volumeLine.SetString(VOLUME_ERROR);
  else
    Units::PrintfVolume(volumeLine, volume, unit, digits);
  sys.ObjDefer()->MessageInfo(areaLine.Text(), volumeLine.Text());
  EndEdit(op);
  return 0;
}

int Activate_w_Length(int version, HostGlobalFunc global, void* local, void*) {
  if (!StartMeasureCommand(version, global)) return 1;
  st_MeshEditOp* op = BeginUserEdit(local);
  if (!op) return 0;
  LwElements store;
  // Type 0 because the curves wanted here are not faces, which the other two commands ask for.
  ReadSelected(store, op, 0);
  double total = 0;
  {
    Curs curs;
    curs.AllocCurs(store);
    for (int i = 0; i < curs.curves.count; ++i) {
      Cur& c = curs.C(i);
      c.ReAllocLength();
      double length = 0;
      // Empty segment slots are skipped and add no length.
      for (int k = 0; k < c.segs.count; ++k)
        if (c.segs.items[k]) length += c.segs.items[k]->CalcLength();
      total += length;
    }
  }
  DynamicString<char> text;
  GlobalOpt::PrintfDist(text, total);
  sys.ObjDefer()->MessageInfo(text.Text(), nullptr);
  EndEdit(op);
  return 0;
}

int Activate_w_FixPolygons(int version, HostGlobalFunc global, void* local, void*) {
  if (!StartMeasureCommand(version, global)) return 1;
  // Tested before the edit begins, so this refusal has no edit to end.
  if (!isPrimaryLyrOnlySelcted()) {
    sys.ObjDefer()->MessageError(LAYER_MESSAGE, nullptr);
    return 0;
  }
  st_MeshEditOp* op = BeginUserEdit(local);
  if (!op) return 0;
  LwElements store;
  ReadSelected(store, op, HS_FACE);
  st_FIXPOLYS tally;
  {
    GObj obj(store);
    obj.polys.AddFromElem(true, true, false, false);
    DynamicArray<int> removal, change;
    obj.polys.FixPolysUV(removal, change, tally, FIX_TOLERANCE);
    // Takes the listed polygons' elements out of the store; the lists hold indices into obj.polys,
    // while the store is addressed by each polygon's own element.
    auto removeElems = [&](const DynamicArray<int>& list) {
      for (int j = 0; j < list.count; ++j) {
        const Pol* p = obj.polys.pols.items[list.items[j]];
        if (p) store.Remove(p->elem);
      }
    };
    // The old elements of both lists go before anything is written. WritePolys is then given the
    // change list alone, so repaired polygons come back in their new form and those in the removal
    // list do not.
    removeElems(removal);
    removeElems(change);
    // Held until the end of the block, so the wrap is in place during WritePolys and gone before
    // the edit ends.
    std::unique_ptr<LwWrap> wrap;
    if (lw_scene.object) wrap = std::make_unique<LwWrap>(*lw_scene.object);
    store.WritePolys(obj.polys.pols, obj.polys.uvMaps, &change);
  }
  EndEdit(op);
  // The order must match kFixPolysLabels, as the report loop uses one index for both. With pnt0 at
  // 2, degenerate at 1 and the rest 0, the heading reports 3.
  const int32_t counts[7] = {tally.pnt0,    tally.pnt1,       tally.pnt2,   tally.redundant,
                             tally.scratch, tally.degenerate, tally.invalid};
  int total = 0;
  for (int32_t c : counts) total += c;
  DynamicString<char> report;
  report.Printf(REPORT_PIECE, "%s %d %s\n.............................................\n", "Total result:", total,
                "problem(s) fixed");
  for (int i = 0; i < 7; ++i)
    report.PrintfAdd(REPORT_PIECE, i < 6 ? "%s %d \n" : "%s %d \n.............................................",
                     kFixPolysLabels[i], counts[i]);
  sys.ObjDefer()->MessageInfo(report.Text(), nullptr);
  return 0;
}
