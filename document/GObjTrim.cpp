// Operations on one picked element of a document object, written straight into its store: a
// curve trimmed between its crossings, a polygon's mesh trimmed by the other polygons, and a
// picked curve or volume combined with the rest by a real-time boolean mode.

#include "document/GObj.h"
#include "mesh/Elements.h"

namespace {

// Whether a split polygon came from the source polygon of element e. Split faces carry no element,
// so a face on the source's plane counts as its piece.
bool IsPieceOf(const Pol& piece, const Pol& source, int e, double tol) {
  if (piece.elem != -1) return piece.elem == e;
  for (int k = 0; k < piece.points.count; ++k) {
    double d = 0, unused = 0;
    source.CalculatePnt2PolDist(d, unused, piece.Pos(k), piece.Pos(k));
    if (!(d < tol)) return false;
  }
  return piece.points.count > 0;
}

}  // namespace

bool GObj::TrimCurve(const CurPick<double>& pick, const CSys<double>& ucs, double tolerance) {
  if (!pick.IsCurPick()) return false;
  Curs result;
  curs.Trim(result, pick, Curs::CalcCSAxis(ucs), tolerance);
  if (pick.item >= 0 && pick.item < curs.curves.count) store->Remove(curs.C(pick.item).elemIndex);
  store->WriteCurs(result.curves, *result.points, nullptr);
  return true;
}

void GObj::TrimPolygon(Wrap& node, const PolPick<double>& pick, double tolerance) {
  const int picked = pick.item;
  if (picked < 0 || picked >= polys.pols.count || !polys.pols.items[picked]) return;
  const int e = polys.pols.items[picked]->elem;
  // Every piece would be dropped after the connected mesh left the layer: keep the layer whole.
  if (e == -1) return;

  polys.topoPol.AllocPntPolI();
  DynamicArray<int> listA, listB;
  polys.CalculateConnected_slow(listA, &listB, picked);
  Polys A(*store), B(*store);
  polys.ExportPolysUVslow(A, listA);
  polys.ExportPolysUVslow(B, listB);

  CutEdg cutA(A, false, nullptr), cutB(B, false, nullptr);
  BBtree<Pol> tree(cutB.pols);
  cutA.ReAllocEdgesMem();
  cutB.ReAllocEdgesMem();
  if (cutA.pols.count > 0 && cutB.pols.count > 0) cutA.CUT_A_B(cutB, tree, tolerance);
  Polys split(*store);
  DynamicArray<int> changed;
  cutA.splitPolysUV(changed, split, true, tolerance);

  for (int i = 0; i < cutA.pols.count; ++i)
    if (cutA.pols.items[i]) store->Remove(cutA.pols.items[i]->elem);

  split.topoPol.AllocPntPolI();
  split.topoSurf.AllocPntSurfI();
  split.topoSurf.AllocEdges();
  Container<Polys> pieces;
  DynamicArray2D<int, 1, 1> bounds;
  Container<DynamicArray<int>> edges;
  cutA.explodeSplitPolys(pieces, bounds, edges, split);

  const Pol& source = *polys.pols.items[picked];
  const Vec3<double>& at = pick.foot;
  const bool hasPos = GeomPick<double>::IsSetT(at.x);
  for (int k = 0; k < pieces.count; ++k) {
    Polys& piece = *pieces.items[k];
    DynamicArray<int> unsplit;
    cutA.ExportConnectedPolys_cumulative(unsplit, bounds[k], bounds.Count(k));
    bool drop = false;
    for (int q = 0; q < unsplit.count && !drop; ++q) {
      const int i = unsplit.items[q];
      drop = i >= 0 && i < cutA.pols.count && cutA.pols.items[i] && cutA.pols.items[i]->elem == e;
    }
    for (int i = 0; i < piece.pols.count && !drop && hasPos; ++i) {
      Pol* p = piece.pols.items[i];
      if (!p || !IsPieceOf(*p, source, e, tolerance)) continue;
      p->Alloc2d();
      // The plane test alone holds for every piece of the picked polygon: the pick must lie inside.
      drop = p->IsPntInsidePolygon(at, tolerance) && p->IsPntOnPolygonCS(at, tolerance);
    }
    if (drop) continue;
    store->WritePolys(cutA.pols, cutA.uvMaps, &unsplit);
    store->WriteMat(node);
    store->WritePolys(piece.pols, piece.uvMaps, nullptr);
  }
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
