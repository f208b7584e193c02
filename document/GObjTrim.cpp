// Operations on one picked element of a document object, written straight into its store: a
// curve trimmed between its crossings, and a picked curve or volume combined with the rest by a
// real-time boolean mode.

#include "document/GObj.h"
#include "mesh/Elements.h"

bool GObj::TrimCurve(const CurPick<double>& pick, const CSys<double>& ucs, double tolerance) {
  if (!pick.IsCurPick()) return false;
  Curs result;
  curs.Trim(result, pick, Curs::CalcCSAxis(ucs), tolerance);
  if (pick.item >= 0 && pick.item < curs.curves.count) store->Remove(curs.C(pick.item).elemIndex);
  store->WriteCurs(result.curves, *result.points, nullptr);
  return true;
}

bool GObj::BoolCurs(const CurPick<double>& pick, e_RTBOOL mode, double tolerance, const CSys<double>& ucs,
                    e_PAxis viewAxis) {
  // A pick kept from an earlier read of the layer may name no curve now.
  if (pick.item < 0 || pick.item >= curs.curves.count) return true;
  const e_PAxis axis = viewAxis == 6 || viewAxis == 7 ? Curs::CalcCSAxis(ucs) : viewAxis;
  Curs T;
  T.AddCurEx(*T.points, curs.C(pick.item), 1);
  store->Remove(curs.C(pick.item).elemIndex);
  DynamicArray<int> gone;
  gone.Add(pick.item, 1);
  curs.curves.Delete(gone);

  GObj fresh(*store);
  curs.ExportCursOnCS(fresh.curs, ucs, tolerance);
  // The copies forget their host elements, which the removal below needs: the curves the boolean
  // replaces would otherwise stay in the layer beside their pieces.
  for (int i = 0, k = 0; i < curs.curves.count && k < fresh.curs.curves.count; ++i)
    if (curs.C(i).IsCurveOnCS(ucs, tolerance)) fresh.curs.C(k++).elemIndex = curs.C(i).elemIndex;
  CGroups groups(fresh.curs, axis, tolerance);
  Curs regions;
  groups.ExportIloops(regions);
  Curs result;
  DynamicArray<int> removed;
  fresh.RT_CURS_bool(result, &removed, regions, T, mode, tolerance, ucs, nullptr);
  for (int q = 0; q < removed.count; ++q) {
    const int i = removed.items[q];
    if (i >= 0 && i < fresh.curs.curves.count) store->Remove(fresh.curs.C(i).elemIndex);
  }
  // The boolean hands an outline back in the pieces the two curves gave: joined, each outline is
  // one closed curve again. "int" keeps every piece apart.
  if (mode == e_RTBOOL_ADD || mode == e_RTBOOL_SUB) result.Join(tolerance);
  store->WriteCurs(result.curves, *result.points, nullptr);
  return true;
}

void GObj::BoolVolumes(int volume, e_RTBOOL mode, int keepTool, double tolerance) {
  if (volume < 0 || volume >= volumes.objects.count || !volumes.objects.items[volume]) return;
  CutEdg& v = *volumes.objects.items[volume];
  Polys tool(v, false, nullptr);
  for (int i = 0; i < v.pols.count; ++i)
    if (v.pols.items[i]) store->Remove(v.pols.items[i]->elem);
  // Emptied, the volume takes no part as a target.
  v.pols.Reset();
  if (volume < volumes.trees.count && volumes.trees.items[volume]) {
    BBtree<Pol>& t = *volumes.trees.items[volume];
    t.polIndex = -1;
    t.children.Reset();
  }

  Polys result(*store);
  DynamicArray<int> replaced;
  volumes.BooleanRT_UV(result, &replaced, tool, nullptr, mode, tolerance);
  store->Remove(replaced);
  store->WritePolys(result.pols, result.uvMaps, nullptr);

  if (mode == e_RTBOOL_SUB && keepTool != 0) {
    for (int i = 0; i < tool.pnts.Count(); ++i) {
      tool.pnts.pnts.items[i].state = kPntStateNew;
      tool.pnts.pnts.items[i].platfPnt = nullptr;
      tool.pnts.pnts.items[i].elemPntI = -1;
    }
    store->WritePolys(tool.pols, tool.uvMaps, nullptr);
  }
}
